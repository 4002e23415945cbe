#pragma once
// The application settings: everything the program remembers between runs
// that does not belong to one project (bus link, last and favourite project
// folders, window geometry and style, bus-monitor logging, language).
//
// One class variable per key of the application settings file. Readers call
// the getter named after the key (TKVSXEAppIniSettings::ServerActive());
// every change goes through the setter named "Set" + key, which stores the
// value, writes the key into the file and flushes it before it returns.
// LoadKVSXEAppSettings reads every key through its setter, so a load also
// completes the file with the defaults of missing or unreadable keys; a key
// whose text is in the file already is not written again. A damaged file
// (none of the sections below, not text) is moved aside first and the user
// told (SettingsFileGuard.h).
//
// The file is the locations' TheAppIni (data folder + "Tramvelo.ini").
// Everything runs on the GUI thread; nothing here locks.
#include "platform/ini/IniFile.h"

#include <QString>

// X(section, Name, "key", type, default), in the order the loader reads the
// keys (also the order a new file receives them).
#define TRV_APP_INI_KEYS(X)                                                          \
    X(Com, FBInstalled, "FBInstalled", bool, false)                                  \
    X(Com, LocalIP, "LocalIP", QString, QStringLiteral("192.168.1.200"))             \
    X(Com, LocalPort, "LocalPort", int, 10013)                                       \
    X(Com, LocalIPV4, "LocalIPV4", bool, true)                                       \
    X(Com, UseLocalIP, "UseLocalIP", bool, false)                                    \
    X(Com, ConnLAN_PP, "ConnLAN_PP", bool, false)                                    \
    X(Com, ConnUSB, "ConnUSB", bool, false)                                          \
    X(Com, ConnUSBName, "ConnUSBName", QString, DefaultSerialPort())                 \
    X(Com, ConnUSB_PP, "ConnUSB_PP", bool, true)                                     \
    X(Path, Logging, "Logging", bool, false)                                         \
    X(Path, ProjDir, "ProjDir", QString, QString())                                  \
    X(Path, AutoBackup, "AutoBackup", bool, true)                                    \
    X(Path, ServerActive, "ServerActive", bool, false)                               \
    X(Path, ServerIP, "ServerIP", QString, QStringLiteral("192.168.1.100"))          \
    X(Path, ServerBusPort, "ServerBusPort", int, 10012)                              \
    X(Path, ServerTCP, "ServerTCP", int, 10013)                                      \
    X(Path, ServerHTTP, "ServerHTTP", int, 10014)                                    \
    X(Path, CloudProject, "CloudProject", bool, false)                               \
    X(Screen, Left, "Left", int, 0)                                                  \
    X(Screen, Top, "Top", int, 0)                                                    \
    X(Screen, Height, "Height", int, 768)                                            \
    X(Screen, Width, "Width", int, 1024)                                             \
    X(Screen, BusMonWidth, "BusMonWidth", int, 220)                                  \
    X(Screen, AccentColor, "AccentColor", QString, QStringLiteral("#FF00A57D"))      \
    X(Screen, StyleLight, "StyleLight", QString, QStringLiteral("WedgewoodLight"))   \
    X(Screen, StyleDark, "StyleDark", QString, QStringLiteral("MaterialOxfordBlue")) \
    X(Screen, Startup, "Startup", QString, QStringLiteral("WedgewoodLight"))         \
    X(Screen, Auto, "Auto", bool, true)                                              \
    X(Screen, SunTime, "SunTime", bool, true)                                        \
    X(Screen, BackGnd, "BackGnd", bool, true)                                        \
    X(Screen, BackGndImg, "BackGndImg", QString, QString())                          \
    X(Screen, BackGndOpacity, "BackGndOpacity", double, 0.007)                       \
    X(Screen, Language, "Language", QString, QStringLiteral("nl"))                   \
    X(Training, TrainingNr, "TrainingNr", int, 0)                                    \
    X(Favorite, Dir1, "Dir1", QString, QString())                                    \
    X(Favorite, Dir2, "Dir2", QString, QString())                                    \
    X(Favorite, Dir3, "Dir3", QString, QString())                                    \
    X(Favorite, Dir4, "Dir4", QString, QString())                                    \
    X(Favorite, Dir5, "Dir5", QString, QString())                                    \
    X(TestSt, TestSt11, "11", int, 14)                                               \
    X(TestSt, TestSt12, "12", int, 13)                                               \
    X(TestSt, TestSt13, "13", int, 14)                                               \
    X(TestSt, TestSt14, "14", int, 13)                                               \
    X(TestSt, TestSt15, "15", int, 14)                                               \
    X(TestSt, TestSt16, "16", int, 13)                                               \
    X(TestSt, TestSt17, "17", int, 14)                                               \
    X(TestSt, TestSt18, "18", int, 13)                                               \
    X(TestSt, Gr1, "Gr1", int, 0)                                                    \
    X(TestSt, Gr2, "Gr2", int, 0)                                                    \
    X(TestSt, Gr3, "Gr3", int, 0)                                                    \
    X(TestSt, Gr4, "Gr4", int, 0)                                                    \
    X(TestSt, Gr5, "Gr5", int, 0)                                                    \
    X(TestSt, Gr6, "Gr6", int, 0)                                                    \
    X(TestSt, Gr7, "Gr7", int, 0)                                                    \
    X(TestSt, Gr8, "Gr8", int, 0)                                                    \
    X(TestSt, Ad1, "Ad1", int, 0)                                                    \
    X(TestSt, Ad2, "Ad2", int, 0)                                                    \
    X(TestSt, Ad3, "Ad3", int, 0)                                                    \
    X(TestSt, Ad4, "Ad4", int, 0)                                                    \
    X(TestSt, Ad5, "Ad5", int, 0)                                                    \
    X(TestSt, Ad6, "Ad6", int, 0)                                                    \
    X(TestSt, Ad7, "Ad7", int, 0)                                                    \
    X(TestSt, Ad8, "Ad8", int, 0)                                                    \
    X(TestSt, Ck1, "Ck1", bool, false)                                               \
    X(TestSt, Ck2, "Ck2", bool, false)                                               \
    X(TestSt, Ck3, "Ck3", bool, false)                                               \
    X(TestSt, Ck4, "Ck4", bool, false)                                               \
    X(TestSt, Ck5, "Ck5", bool, false)                                               \
    X(TestSt, Ck6, "Ck6", bool, false)                                               \
    X(TestSt, Ck7, "Ck7", bool, false)                                               \
    X(TestSt, Ck8, "Ck8", bool, false)                                               \
    X(DMXPreset, P1, "P1", QString, QStringLiteral("#FF00A500"))                     \
    X(DMXPreset, P2, "P2", QString, QStringLiteral("#FFFF4900"))                     \
    X(DMXPreset, P3, "P3", QString, QStringLiteral("#FF007A93"))                     \
    X(DMXPreset, P4, "P4", QString, QStringLiteral("#FF291C08"))                     \
    X(DMXPreset, P5, "P5", QString, QStringLiteral("#FF29A5EB"))                     \
    X(DMXPreset, P6, "P6", QString, QStringLiteral("#FF607741"))                     \
    X(DMXPreset, P7, "P7", QString, QStringLiteral("#FFC8DF41"))                     \
    X(DMXPreset, P8, "P8", QString, QStringLiteral("#FFC8DFFF"))                     \
    X(DMXPreset, P9, "P9", QString, QStringLiteral("#FFFF9FFF"))                     \
    X(DMXPreset, P10, "P10", QString, QStringLiteral("#FF83FF30"))

class TKVSXEAppIniSettings {
public:
    TKVSXEAppIniSettings() = delete;

    // Reads every key from the application settings file, with its default,
    // and stores it through its setter.
    static void LoadKVSXEAppSettings();

    // The USB bus interface's port until one is chosen: the first serial
    // device the system has (by its path), or none. Asked of the system
    // once per run.
    static QString DefaultSerialPort();

#define TRV_DECLARE_APP_KEY(section, Name, key, Type, def) \
    static const Type &Name() { return s_##Name; }         \
    static void Set##Name(const Type &value);
    TRV_APP_INI_KEYS(TRV_DECLARE_APP_KEY)
#undef TRV_DECLARE_APP_KEY

private:
    static trv::IniFile *iniFile();

    // Until the load, every key holds its type's zero value.
#define TRV_DECLARE_APP_VAR(section, Name, key, Type, def) static inline Type s_##Name{};
    TRV_APP_INI_KEYS(TRV_DECLARE_APP_VAR)
#undef TRV_DECLARE_APP_VAR
};
