#include "data/uKVSXEAppIniSettings.h"
#include "data/IniSettingsValue.h"
#include "data/TRV_TheLocations.h"

#include <QSerialPortInfo>

QString TKVSXEAppIniSettings::DefaultSerialPort()
{
    static const QString first = [] {
        QStringList ports;
        for (const QSerialPortInfo &i : QSerialPortInfo::availablePorts())
            ports << i.systemLocation();
        ports.sort();
        return ports.isEmpty() ? QString() : ports.first();
    }();
    return first;
}

trv::IniFile *TKVSXEAppIniSettings::iniFile()
{
    return ZavTheLocations::instance().TheAppIni.get();
}

void TKVSXEAppIniSettings::LoadKVSXEAppSettings()
{
    trv::IniFile *ini = iniFile();
    if (!ini) {
        trv::logError(QStringLiteral("TKVSXEAppIniSettings.LoadKVSXEAppSettings"),
                      QStringLiteral("no settings file is open; defaults are used"));
#define TRV_DEFAULT_APP_KEY(section, Name, key, Type, def) s_##Name = Type(def);
        TRV_APP_INI_KEYS(TRV_DEFAULT_APP_KEY)
#undef TRV_DEFAULT_APP_KEY
        return;
    }
    // A file that holds none of these sections is kept aside, not overwritten.
    const trv::settings::FileState state = trv::settings::CheckSettingsFile(
        ini->fileName(),
        trv::settings::iniSections({QStringLiteral("Com"), QStringLiteral("Path"), QStringLiteral("Screen"),
                                    QStringLiteral("Training"), QStringLiteral("Favorite"), QStringLiteral("TestSt"),
                                    QStringLiteral("DMXPreset")}),
        QStringLiteral("TKVSXEAppIniSettings.LoadKVSXEAppSettings"));
    const bool useFile = state != trv::settings::FileState::LeftAlone;
    if (useFile)
        ini->reload();
    // Every value goes through its setter, so a file that lacks keys (or
    // does not exist yet) is completed with the defaults as it is read;
    // keys whose text is in the file already are not written again.
    // The keys the file lacks are completed in one write of the file. A
    // default is made only for a key the file lacks: the serial-port scan
    // behind ConnUSBName's takes longer than the whole file.
    trv::IniFile::Batch batch(*ini);
#define TRV_LOAD_APP_KEY(section, Name, key, Type, def) \
    Set##Name(trv::settings::loadValue(*ini, useFile, QStringLiteral(#section), QStringLiteral(key), [] { return Type(def); }));
    TRV_APP_INI_KEYS(TRV_LOAD_APP_KEY)
#undef TRV_LOAD_APP_KEY
}

#define TRV_DEFINE_APP_SETTER(section, Name, key, Type, def)                                          \
    void TKVSXEAppIniSettings::Set##Name(const Type &value)                                           \
    {                                                                                                  \
        s_##Name = value;                                                                              \
        trv::settings::writeValue(iniFile(), QStringLiteral("TKVSXEAppIniSettings.Set" #Name),        \
                                  QStringLiteral(#section), QStringLiteral(key), value);               \
    }
TRV_APP_INI_KEYS(TRV_DEFINE_APP_SETTER)
#undef TRV_DEFINE_APP_SETTER
