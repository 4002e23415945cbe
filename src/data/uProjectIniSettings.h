#pragma once
// The project settings: "ProjSett.ini" in the project folder, with the
// project's identity, a few connection values and the client's and the
// installer's names and addresses.
//
// One class variable per key. Readers call the getter named after the key
// with a capital first letter (TProjectIniSettings::Naam()); every change
// goes through the setter "Set" + that name, which stores the value, writes
// the key into the locations' TheProjectIni and flushes it at once.
// LoadProjectSettings reads every key through its setter, so loading a
// folder without the file creates it with all keys and their defaults; keys
// whose text is in the file already are not written again. A damaged file is
// moved aside first and the user told (SettingsFileGuard.h).
//
// Everything runs on the GUI thread; nothing here locks.
#include "platform/ini/IniFile.h"

#include <QString>

namespace trv {
class DataSet;
}

// X(section, Name, "key", type, default), in the order the loader reads the
// keys (also the order a new file receives them).
#define TRV_PROJECT_INI_KEYS(X)                                        \
    X(Project, Guid, "Guid", QString, QString())                       \
    X(HGW, ServerActive, "ServerActive", bool, false)                  \
    X(Com, ServerIP, "ServerIP", QString, QString())                   \
    X(Com, ServerPublicIP, "ServerPublicIP", QString, QString())       \
    X(Com, BusPort, "BusPort", int, 10012)                             \
    X(Com, BusPortIP4, "BusPortIP4", bool, true)                       \
    X(Com, DemopanelKey, "DemopanelKey", int, 0)                       \
    X(Com, UserName, "UserName", QString, QString())                   \
    X(Com, Password, "Password", QString, QString())                   \
    X(User, DBPassword, "DBPassword", QString, QString())              \
    X(Client, Naam, "naam", QString, QString())                        \
    X(Client, Straat, "straat", QString, QString())                    \
    X(Client, Nr, "nr", QString, QString())                            \
    X(Client, Pc, "pc", QString, QString())                            \
    X(Client, Gemeente, "gemeente", QString, QString())                \
    X(Client, Land, "land", QString, QStringLiteral("Belgie"))         \
    X(Client, Tel, "tel", QString, QString())                          \
    X(Client, Gsm, "gsm", QString, QString())                          \
    X(Client, Email, "email", QString, QString())                      \
    X(Inst, Inaam, "inaam", QString, QString())                        \
    X(Inst, Istraat, "istraat", QString, QString())                    \
    X(Inst, Inr, "inr", QString, QString())                            \
    X(Inst, Ipc, "ipc", QString, QString())                            \
    X(Inst, Igemeente, "igemeente", QString, QString())                \
    X(Inst, Itel, "itel", QString, QString())                          \
    X(Inst, Iemail, "iemail", QString, QString())                      \
    X(Inst, IImage, "iImage", QString, QString())

class TProjectIniSettings {
public:
    TProjectIniSettings() = delete;

    // Reads every key from `ini` (the open project's TheProjectIni) with its
    // default and stores it through its setter. A null ini loads the
    // defaults into the class variables and logs.
    static void LoadProjectSettings(trv::IniFile *ini);

#define TRV_DECLARE_PROJECT_KEY(section, Name, key, Type, def) \
    static const Type &Name() { return s_##Name; }             \
    static void Set##Name(const Type &value);
    TRV_PROJECT_INI_KEYS(TRV_DECLARE_PROJECT_KEY)
#undef TRV_DECLARE_PROJECT_KEY

    // The client's and the installer's data are kept in the project row
    // (PROJS, UNAAM .. IEMAIL); the file repeats them because the project
    // chooser reads the files of every folder, not their databases.
    // TakeIntoProjectRow fills the row's empty fields from the file (a
    // project whose data reached only the file: an older project, the
    // problem report's form) and posts it; true when it changed the row.
    // FollowProjectRow writes the row's fields into the file.
    static bool TakeIntoProjectRow(trv::DataSet &projs);
    static void FollowProjectRow(trv::DataSet &projs);

private:
    static trv::IniFile *iniFile();

#define TRV_DECLARE_PROJECT_VAR(section, Name, key, Type, def) static inline Type s_##Name{};
    TRV_PROJECT_INI_KEYS(TRV_DECLARE_PROJECT_VAR)
#undef TRV_DECLARE_PROJECT_VAR
};
