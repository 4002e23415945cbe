#include "data/uProjectIniSettings.h"
#include "data/IniSettingsValue.h"
#include "data/TRV_TheLocations.h"

trv::IniFile *TProjectIniSettings::iniFile()
{
    return ZavTheLocations::instance().TheProjectIni.get();
}

void TProjectIniSettings::LoadProjectSettings(trv::IniFile *ini)
{
    if (!ini) {
        trv::logError(QStringLiteral("TProjectIniSettings.LoadProjectSettings"),
                      QStringLiteral("no project settings file is open; defaults are used"));
#define TRV_DEFAULT_PROJECT_KEY(section, Name, key, Type, def) s_##Name = Type(def);
        TRV_PROJECT_INI_KEYS(TRV_DEFAULT_PROJECT_KEY)
#undef TRV_DEFAULT_PROJECT_KEY
        return;
    }
    // A file that holds none of these sections is kept aside, not overwritten.
    const trv::settings::FileState state = trv::settings::CheckSettingsFile(
        ini->fileName(),
        trv::settings::iniSections({QStringLiteral("Project"), QStringLiteral("HGW"), QStringLiteral("Com"),
                                    QStringLiteral("User"), QStringLiteral("Client"), QStringLiteral("Inst")}),
        QStringLiteral("TProjectIniSettings.LoadProjectSettings"));
    const bool useFile = state != trv::settings::FileState::LeftAlone;
    // The file may have been changed by another writer since it was opened.
    if (useFile)
        ini->reload();
    // The keys the file lacks are completed in one write of the file.
    trv::IniFile::Batch batch(*ini);
#define TRV_LOAD_PROJECT_KEY(section, Name, key, Type, def) \
    Set##Name(trv::settings::loadValue(*ini, useFile, QStringLiteral(#section), QStringLiteral(key), Type(def)));
    TRV_PROJECT_INI_KEYS(TRV_LOAD_PROJECT_KEY)
#undef TRV_LOAD_PROJECT_KEY
}

#define TRV_DEFINE_PROJECT_SETTER(section, Name, key, Type, def)                                      \
    void TProjectIniSettings::Set##Name(const Type &value)                                            \
    {                                                                                                  \
        s_##Name = value;                                                                              \
        trv::settings::writeValue(iniFile(), QStringLiteral("TProjectIniSettings.Set" #Name),         \
                                  QStringLiteral(#section), QStringLiteral(key), value);               \
    }
TRV_PROJECT_INI_KEYS(TRV_DEFINE_PROJECT_SETTER)
#undef TRV_DEFINE_PROJECT_SETTER
