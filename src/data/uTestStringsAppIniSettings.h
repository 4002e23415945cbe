#pragma once
// The stored lines of the test-string tool: 24 prepared bus words, each a
// function, a group and an address byte, and whether the line is selected
// for sending. Kept in "TestStrings.ini" (section St) in the data folder, so
// a set of test words is still there at the next start.
//
// Same pattern as the other settings classes: one class value per key, read
// through getters named after the key (F1() ... Ck24()), changed through
// setters "Set" + key that write the key and flush the file at once.
// LoadSettings reads every key with its default through its setter; a key
// whose text is in the file already is not written again, and a damaged file
// is moved aside first and the user told (SettingsFileGuard.h).
//
// The ini object is unit-level: OpenIniFile/CloseIniFile are called by the
// tool's frame when it is made and freed (LoadSettings opens it when needed).
//
// The tool's window is also called TTestStrings; this class lives in the
// namespace named after its unit so the two never meet.
//
// GUI thread only.
#include "platform/ini/IniFile.h"

#include <QString>
#include <array>
#include <memory>

namespace uTestStringsAppIniSettings {

#define TRV_TEST_STRING_LINES(X)                                                                                   \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) \
        X(21) X(22) X(23) X(24)

class TTestStrings {
public:
    TTestStrings() = delete;
    static constexpr int Lines = 24;

    // Data folder + "TestStrings.ini".
    static QString FileName();
    static void OpenIniFile();
    static void CloseIniFile();
    static trv::IniFile *IniFile();

    // Reads every key with its default and stores it through its setter.
    static void LoadSettings();

    // Defaults: F 14 (odd lines) / 13 (even), Gr 0, Ad 15 (odd) / n / 2
    // (even), Ck false: twelve version questions, a Data word and a Select.
    static int DefaultF(int line) { return line % 2 ? 14 : 13; }
    static int DefaultAd(int line) { return line % 2 ? 15 : line / 2; }

    // By line number 1..24, for the frame's loops.
    static int F(int line) { return s_F.at(size_t(line - 1)); }
    static int Gr(int line) { return s_Gr.at(size_t(line - 1)); }
    static int Ad(int line) { return s_Ad.at(size_t(line - 1)); }
    static bool Ck(int line) { return s_Ck.at(size_t(line - 1)); }
    static void SetF(int line, int value);
    static void SetGr(int line, int value);
    static void SetAd(int line, int value);
    static void SetCk(int line, bool value);

#define TRV_DECLARE_TEST_LINE(n)                                \
    static int F##n() { return F(n); }                          \
    static int Gr##n() { return Gr(n); }                        \
    static int Ad##n() { return Ad(n); }                        \
    static bool Ck##n() { return Ck(n); }                       \
    static void SetF##n(int value) { SetF(n, value); }          \
    static void SetGr##n(int value) { SetGr(n, value); }        \
    static void SetAd##n(int value) { SetAd(n, value); }        \
    static void SetCk##n(bool value) { SetCk(n, value); }
    TRV_TEST_STRING_LINES(TRV_DECLARE_TEST_LINE)
#undef TRV_DECLARE_TEST_LINE

private:
    static inline std::array<int, Lines> s_F{};
    static inline std::array<int, Lines> s_Gr{};
    static inline std::array<int, Lines> s_Ad{};
    static inline std::array<bool, Lines> s_Ck{};
    static inline std::unique_ptr<trv::IniFile> s_ini;
};

} // namespace uTestStringsAppIniSettings
