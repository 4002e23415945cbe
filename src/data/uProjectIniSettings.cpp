/*
 * Keeps the project settings in static variables, writes each change through to the settings file,
 * and matches the client's and installer's part with the project row. The key list macro is
 * expanded here for the defaults, the loading and the setters, so a key added to the list gets all
 * three. The two row methods walk one table of columns, getters and setters, in opposite
 * directions. FollowProjectRow copies empty fields as well, blanking the key, so
 * TakeIntoProjectRow has to run first where only the file holds the data.
 */
#include "data/uProjectIniSettings.h"
#include "data/IniSettingsValue.h"
#include "data/TRV_TheLocations.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <vector>

// A borrowed pointer, asked for anew on each call because another project brings another file;
// null while none is held. The locations object keeps the ownership.
trv::IniFile *TProjectIniSettings::iniFile()
{
    return ZavTheLocations::instance().TheProjectIni.get();
}

void TProjectIniSettings::LoadProjectSettings(trv::IniFile *ini)
{
    if (!ini) {
        trv::logError(QStringLiteral("TProjectIniSettings.LoadProjectSettings"),
                      QStringLiteral("no project settings file is open; defaults are used"));
// Assigns the variables directly instead of going through the setters, so this branch writes to no
// file.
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
    // When the file is left alone it is not reloaded, and each loadValue call below is told so
    // through this flag.
    const bool useFile = state != trv::settings::FileState::LeftAlone;
    // The file may have been changed by another writer since it was opened.
    if (useFile)
        ini->reload();
    // The keys the file lacks are completed in one write of the file.
    trv::IniFile::Batch batch(*ini);
// The BusPort entry, for example, becomes SetBusPort(loadValue(*ini, useFile, "Com", "BusPort",
// int(10012))). The setter writes to iniFile(), not to the ini passed in, so the two must be the
// same object for the batch to cover these writes.
#define TRV_LOAD_PROJECT_KEY(section, Name, key, Type, def) \
    Set##Name(trv::settings::loadValue(*ini, useFile, QStringLiteral(#section), QStringLiteral(key), Type(def)));
    TRV_PROJECT_INI_KEYS(TRV_LOAD_PROJECT_KEY)
#undef TRV_LOAD_PROJECT_KEY
}

// The variable is set before the file is written, so the getter gives the new value even when no
// file is open.
#define TRV_DEFINE_PROJECT_SETTER(section, Name, key, Type, def)                                      \
    void TProjectIniSettings::Set##Name(const Type &value)                                            \
    {                                                                                                  \
        s_##Name = value;                                                                              \
        trv::settings::writeValue(iniFile(), QStringLiteral("TProjectIniSettings.Set" #Name),         \
                                  QStringLiteral(#section), QStringLiteral(key), value);               \
    }
TRV_PROJECT_INI_KEYS(TRV_DEFINE_PROJECT_SETTER)
#undef TRV_DEFINE_PROJECT_SETTER

namespace {

// A column of the project row and the key of the file that repeats it.
struct TClientKey {
    const char *column;
    // Hands out a reference to the class variable itself, so a text kept past a later set must be
    // copied.
    const QString &(*get)();
    void (*set)(const QString &);
};

// A line added here takes part in both directions. The columns are looked up with findField, so
// one that the dataset lacks is passed over.
const TClientKey kClientKeys[] = {
    {"UNAAM", &TProjectIniSettings::Naam, &TProjectIniSettings::SetNaam},
    {"USTRAAT", &TProjectIniSettings::Straat, &TProjectIniSettings::SetStraat},
    {"UNR", &TProjectIniSettings::Nr, &TProjectIniSettings::SetNr},
    {"UPC", &TProjectIniSettings::Pc, &TProjectIniSettings::SetPc},
    {"UGEMEENTE", &TProjectIniSettings::Gemeente, &TProjectIniSettings::SetGemeente},
    {"ULAND", &TProjectIniSettings::Land, &TProjectIniSettings::SetLand},
    {"UTEL", &TProjectIniSettings::Tel, &TProjectIniSettings::SetTel},
    {"UGSM", &TProjectIniSettings::Gsm, &TProjectIniSettings::SetGsm},
    {"UEMAIL", &TProjectIniSettings::Email, &TProjectIniSettings::SetEmail},
    {"INAAM", &TProjectIniSettings::Inaam, &TProjectIniSettings::SetInaam},
    {"ISTRAAT", &TProjectIniSettings::Istraat, &TProjectIniSettings::SetIstraat},
    {"INR", &TProjectIniSettings::Inr, &TProjectIniSettings::SetInr},
    {"IPC", &TProjectIniSettings::Ipc, &TProjectIniSettings::SetIpc},
    {"IGEMEENTE", &TProjectIniSettings::Igemeente, &TProjectIniSettings::SetIgemeente},
    {"ITEL", &TProjectIniSettings::Itel, &TProjectIniSettings::SetItel},
    {"IEMAIL", &TProjectIniSettings::Iemail, &TProjectIniSettings::SetIemail},
};

bool hasRow(trv::DataSet &projs)
{
    // The order matters: only an open dataset is asked whether it has rows. Both row methods then
    // work on the row it currently stands on.
    return projs.active() && !projs.isEmpty();
}

} // namespace

bool TProjectIniSettings::TakeIntoProjectRow(trv::DataSet &projs)
{
    const QString where = QStringLiteral("TProjectIniSettings.TakeIntoProjectRow");
    try {
        if (!hasRow(projs) || !iniFile())
            return false;
        // Gathered before anything is written, so the row is put into edit only when there is
        // something to fill. The values are copies.
        std::vector<std::pair<const char *, QString>> fill;
        for (const TClientKey &k : kClientKeys) {
            trv::Field *f = projs.findField(QLatin1String(k.column));
            // The country alone (the file's default) tells nothing.
            if (f && f->asString().trimmed().isEmpty() && !k.get().trimmed().isEmpty()
                && QLatin1String(k.column) != QLatin1String("ULAND"))
                fill.emplace_back(k.column, k.get());
        }
        // An empty row beside a file with nothing but its default land "Belgie" ends here: ULAND
        // is not gathered, and the row stays untouched.
        if (fill.empty())
            return false;
        trv::writeRow(projs, trv::RowWrite::Edit, [&] {
            for (const auto &[column, value] : fill)
                projs.fieldByName(QLatin1String(column)).setAsString(value);
        });
        trv::logInfo(where + QStringLiteral(": %1 fields of the client and installer taken from ProjSett.ini").arg(fill.size()));
        // Reached only when the write did not throw; a failed one is logged and answers false.
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

void TProjectIniSettings::FollowProjectRow(trv::DataSet &projs)
{
    const QString where = QStringLiteral("TProjectIniSettings.FollowProjectRow");
    try {
        if (!hasRow(projs) || !iniFile())
            return;
        // Each setter below writes its key; the batch joins them into one write of the file and
        // must therefore outlive the loop.
        trv::IniFile::Batch batch(*iniFile());
        // Equal values are passed over. The comparison does not trim, unlike the one in
        // TakeIntoProjectRow: a field holding a single space replaces an empty key, although the
        // other method counts it as empty.
        for (const TClientKey &k : kClientKeys)
            if (trv::Field *f = projs.findField(QLatin1String(k.column)); f && f->asString() != k.get())
                k.set(f->asString());
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}
