/*
 * Reads and writes the ten colours as levels in an ini file, with a fixed list behind them. Load
 * starts from that list and lets the keys of the one chosen file replace its levels, so its result
 * is complete even without a file. Save works on one slot of the user file, and a later Load finds
 * the change because that file is chosen first. Nothing is cached: a call looks at the disk again.
 */
#include "editors/dmx/DMXPresets.h"

#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace dmx {

namespace {

const QString kFileName = QStringLiteral("DMXPresets.txt");
const QString kSection = QStringLiteral("DMXPreset");
constexpr char kChannels[] = {'R', 'G', 'B', 'W'};

QString key(int slot, char channel)
{
    return QLatin1Char('P') + QString::number(slot) + QLatin1Char(channel);
}

bool exists(const QString &file)
{
    return !file.isEmpty() && QFileInfo(file).isFile();
}

} // namespace

TDMXPresets::TDMXPresets(QString userFile, QString installedFile) : m_user(std::move(userFile)), m_installed(std::move(installedFile)) {}

TDMXPresets TDMXPresets::ProgramFiles()
{
    return TDMXPresets(ZavTheLocations::instance().DataFolderFile(kFileName), trv::paths::resourceFile(kFileName));
}

const TPresetList &TDMXPresets::Defaults()
{
    static const TPresetList d{{{0, 165, 0, 0},
                                {255, 73, 0, 0},
                                {0, 122, 147, 0},
                                {41, 28, 8, 0},
                                {41, 165, 235, 0},
                                {96, 119, 65, 0},
                                {200, 223, 65, 0},
                                {200, 223, 255, 0},
                                {255, 159, 255, 0},
                                {131, 255, 48, 0}}};
    return d;
}

int TDMXPresets::Level(const QString &text, int def)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return def;
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

QString TDMXPresets::SourceFile() const
{
    if (exists(m_user))
        return m_user;
    if (exists(m_installed))
        return m_installed;
    return QString();
}

TPresetList TDMXPresets::Load() const
{
    TPresetList out = Defaults();
    const QString file = SourceFile();
    if (file.isEmpty())
        return out;
    const trv::IniFile ini(file);
    for (int n = 1; n <= kPresets; ++n) {
        TDMXColour &c = out[size_t(n - 1)];
        // Same order as kChannels, so index i names one channel in both arrays. The level already
        // in out serves as the fallback for a missing key and for text that is no number.
        int *levels[] = {&c.r, &c.g, &c.b, &c.w};
        for (int i = 0; i < 4; ++i)
            *levels[i] = Level(ini.readString(kSection, key(n, kChannels[i]), QString::number(*levels[i])), *levels[i]);
    }
    return out;
}

bool TDMXPresets::Save(int slot, const TDMXColour &colour, const QString &where) const
{
    if (slot < 1 || slot > kPresets) {
        trv::logError(where, QStringLiteral("no preset %1").arg(slot));
        return false;
    }
    if (m_user.isEmpty()) {
        trv::logError(where, QStringLiteral("no presets file"));
        return false;
    }
    if (!trv::paths::ensureFolder(QFileInfo(m_user).absolutePath(), where))
        return false;
    // The copy must precede the first write: a user file made by the write alone would hold just
    // this slot, and SourceFile would then prefer it over the installed one.
    if (!exists(m_user) && exists(m_installed) && !QFile::copy(m_installed, m_user)) {
        trv::logError(where, QStringLiteral("cannot copy %1 to %2").arg(m_installed, m_user));
        return false;
    }
    trv::IniFile ini(m_user);
    const int levels[] = {colour.r, colour.g, colour.b, colour.w};
    // The four keys reach the disk together, when the batch ends.
    ini.beginBatch();
    bool ok = true;
    // The write stands before "&& ok", so the remaining keys are still tried after one has failed.
    for (int i = 0; i < 4; ++i)
        ok = ini.writeInteger(kSection, key(slot, kChannels[i]), std::clamp(levels[i], 0, 255)) && ok;
    ok = ini.endBatch() && ok;
    if (!ok)
        trv::logError(where, QStringLiteral("preset %1 could not be written into %2").arg(slot).arg(m_user));
    return ok;
}

} // namespace dmx
