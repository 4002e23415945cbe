/*
 * Keeps the test lines in static arrays and writes each change through to the ini file. The four
 * setters share store(), which checks the line number, updates the array and writes the key;
 * LoadSettings sends every value through them, so the ini object must be open before it starts.
 */
#include "data/uTestStringsAppIniSettings.h"

#include "data/IniSettingsValue.h"
#include "data/TRV_TheLocations.h"

namespace uTestStringsAppIniSettings {

namespace {
const QString kSection = QStringLiteral("St");

QString keyName(const char *prefix, int line)
{
    return QString::fromLatin1(prefix) + QString::number(line);
}

template <typename T>
void store(std::array<T, TTestStrings::Lines> &values, const char *prefix, int line, T value)
{
    // A line outside 1..24 is dropped without a trace, whereas the getters throw for it through
    // at().
    if (line < 1 || line > TTestStrings::Lines)
        return;
    values[size_t(line - 1)] = value;
    trv::settings::writeValue(TTestStrings::IniFile(), QStringLiteral("TTestStrings.Set") + keyName(prefix, line),
                              kSection, keyName(prefix, line), value);
}
} // namespace

QString TTestStrings::FileName()
{
    return ZavTheLocations::instance().DataFolderFile(QStringLiteral("TestStrings.ini"));
}

void TTestStrings::OpenIniFile()
{
    // Replaces an object that is already open, so pointers obtained from IniFile() earlier are no
    // longer valid.
    s_ini = std::make_unique<trv::IniFile>(FileName());
}

void TTestStrings::CloseIniFile()
{
    s_ini.reset();
}

trv::IniFile *TTestStrings::IniFile()
{
    return s_ini.get();
}

void TTestStrings::LoadSettings()
{
    // The file stays open after loading, because the setters write to this object.
    if (!s_ini)
        OpenIniFile();
    const trv::settings::FileState state = trv::settings::CheckSettingsFile(
        s_ini->fileName(), trv::settings::iniSections({kSection}), QStringLiteral("TTestStrings.LoadSettings"));
    const bool useFile = state != trv::settings::FileState::LeftAlone;
    if (useFile)
        s_ini->reload();
    for (int n = 1; n <= Lines; ++n)
        SetF(n, trv::settings::loadValue(*s_ini, useFile, kSection, keyName("F", n), DefaultF(n)));
    for (int n = 1; n <= Lines; ++n)
        SetGr(n, trv::settings::loadValue(*s_ini, useFile, kSection, keyName("Gr", n), 0));
    for (int n = 1; n <= Lines; ++n)
        SetAd(n, trv::settings::loadValue(*s_ini, useFile, kSection, keyName("Ad", n), DefaultAd(n)));
    for (int n = 1; n <= Lines; ++n)
        SetCk(n, trv::settings::loadValue(*s_ini, useFile, kSection, keyName("Ck", n), false));
}

void TTestStrings::SetF(int line, int value) { store(s_F, "F", line, value); }
void TTestStrings::SetGr(int line, int value) { store(s_Gr, "Gr", line, value); }
void TTestStrings::SetAd(int line, int value) { store(s_Ad, "Ad", line, value); }
void TTestStrings::SetCk(int line, bool value) { store(s_Ck, "Ck", line, value); }

} // namespace uTestStringsAppIniSettings
