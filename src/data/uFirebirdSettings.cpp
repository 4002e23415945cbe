/*
 * Keeps the database login in a small settings file and falls back to built-in defaults for what
 * the file doesn't supply. Encode joins user, password and administrator password with line breaks
 * and complements each UTF-16 unit; Decode reverses this. Loading sets the defaults first, has the
 * file checked by loginFileProblem, and only then decodes it over them. Saving encodes before it
 * touches the disk, so a value that can't be stored leaves the existing file as it was.
 */
#include "data/uFirebirdSettings.h"
#include "data/SettingsFileGuard.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SaveWhole.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace {
const QString kDefUser = QStringLiteral("sysdba");
const QString kDefPassword = QStringLiteral("plumtower");
const QString kDefAdmin = QStringLiteral("907381");

// Its own inverse, so the same call encodes and decodes: "a" (0x61) becomes 0xFF9E, and 0xFFFF -
// 0xFF9E is 0x61 again. CR and LF become U+FFF2 and U+FFF5, which is why the three values form a
// single line in the file.
QString complement(const QString &s)
{
    QString r(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        r[i] = QChar(char16_t(0xFFFF - s[i].unicode()));
    return r;
}
// Why the content is not a login file as SaveFireBirdSettings writes it (a
// first line of complemented text ending in a complemented line break), or
// empty. Lines after the first are ignored, as the reader ignores them.
QString loginFileProblem(const QString &, const QByteArray &raw)
{
    QByteArray data = raw.startsWith("\xEF\xBB\xBF") ? raw.mid(3) : raw;
    // Stateless makes a sequence cut off at the end of the data count as an error, where a
    // stateful decoder would wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError() || text.contains(QChar(0)))
        return QStringLiteral("geen tekst");
    text = text.section(QLatin1Char('\n'), 0, 0);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const QString plain = complement(text);
    // Encode ends the last value with a line break too, so a copy that lost its tail fails here,
    // as does an empty file.
    if (!plain.endsWith(QStringLiteral("\r\n")))
        return QStringLiteral("onvolledig of geen login");
    for (QChar c : plain) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n')
            continue;
        // Ordinary text in the file complements to units near the top of the range, and random
        // data often to control characters or surrogates.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c.isSurrogate() || u >= 0xFFFE)
            return QStringLiteral("geen geldige login");
    }
    return QString();
}
} // namespace

QString TFirebirdSettings::FileName()
{
    return ZavTheLocations::instance().DataFolderFile(QStringLiteral("FBSettings.ini"));
}

QByteArray TFirebirdSettings::Encode(const QString &user, const QString &password, const QString &admin, bool *ok)
{
    const QString text = user + QStringLiteral("\r\n") + password + QStringLiteral("\r\n") + admin + QStringLiteral("\r\n");
    bool good = true;
    for (QChar c : text)
        if (c.unicode() >= 0x2000 && c.unicode() <= 0x27FF)
            good = false;
    if (ok)
        *ok = good;
    if (!good)
        return {};
    // The final line break is not complemented; it is the only real one in the file, and both
    // readers split on it.
    return QByteArray("\xEF\xBB\xBF") + complement(text).toUtf8() + "\r\n";
}

QStringList TFirebirdSettings::Decode(const QByteArray &fileContent)
{
    QByteArray data = fileContent;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Read as lines, joined again with a line break after each line.
    QString text = QString::fromUtf8(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString joined;
    for (const auto &l : lines)
        joined += l + QStringLiteral("\r\n");
    QString plain = complement(joined);
    // The line break appended by the join comes back as two garbage units.
    const QString appended = complement(QStringLiteral("\r\n"));
    if (plain.endsWith(appended))
        plain.chop(appended.size());
    // Pairs go first: replacing single CRs before them would turn each pair into two breaks and
    // put an empty value between the real ones.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList values = plain.split(QLatin1Char('\n'));
    // Removes just the piece after the final break. An empty administrator password therefore
    // survives: "u", "p", "" still counts as three values.
    if (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    // The third value ends in a break, so anything decoded from further lines of the file lands in
    // the fourth value or later and is dropped here.
    while (values.size() > 3)
        values.removeLast();
    return values;
}

bool TFirebirdSettings::LoadFirebirdSettings()
{
    const QString where = QStringLiteral("TFirebirdSettings.LoadFirebirdSettings");
    // Set before anything can fail, so that each return below leaves a complete login, also when
    // the result is false.
    FBUser = kDefUser;
    FBPassword = kDefPassword;
    FBAdminPassword = kDefAdmin;
    // A file that is not a login file (random bytes, a cut copy, a folder) is
    // kept aside: the defaults are used as without a file.
    switch (trv::settings::CheckSettingsFile(FileName(), loginFileProblem, where)) {
    case trv::settings::FileState::Usable:
        break;
    case trv::settings::FileState::Missing:
        // Having no file is a normal state, not a failure: the defaults simply stay.
        return true;
    case trv::settings::FileState::MovedAside:
    case trv::settings::FileState::LeftAlone:
        return false;
    }
    QFile f(FileName());
    if (!f.open(QIODevice::ReadOnly)) {
        trv::logError(where, QStringLiteral("EFOpenError: cannot read %1: %2").arg(f.fileName(), f.errorString()));
        trv::prompts().message(QStringLiteral("FBSettings.ini kan niet gelezen worden; de standaard database-login wordt gebruikt."),
                               trv::PromptKind::Warning);
        return false;
    }
    const QStringList v = Decode(f.readAll());
    // An empty user keeps the default, whereas an empty password or administrator password from
    // the file does replace it.
    if (v.size() >= 1 && !v[0].isEmpty())
        FBUser = v[0];
    if (v.size() >= 2)
        FBPassword = v[1];
    if (v.size() >= 3)
        FBAdminPassword = v[2];
    // With two values in the file, user and password are taken, the administrator password stays
    // the default, and the result is false. The size test must come first, since v may be empty.
    if (v.size() < 3 || v[0].isEmpty()) {
        trv::logError(where, QStringLiteral("EStringListError: %1 holds fewer than three values").arg(f.fileName()));
        trv::prompts().message(QStringLiteral("FBSettings.ini is onvolledig; de ontbrekende waarden krijgen de standaard database-login."),
                               trv::PromptKind::Warning);
        return false;
    }
    return true;
}

bool TFirebirdSettings::SaveFireBirdSettings()
{
    const QString where = QStringLiteral("TFirebirdSettings.SaveFireBirdSettings");
    bool ok = false;
    const QByteArray content = Encode(FBUser, FBPassword, FBAdminPassword, &ok);
    if (!ok) {
        trv::logError(where, QStringLiteral("EEncodingError: a value holds a character that cannot be stored"));
        return false;
    }
    if (trv::settings::WritesBlocked(FileName())) {
        trv::logError(where, QStringLiteral("EFCreateError: %1 is a damaged file that is kept; not overwritten").arg(FileName()));
        return false;
    }
    // QSaveFile creates its temporary file beside the target, so the folder has to exist before
    // open.
    trv::paths::ensureFolder(ZavTheLocations::instance().TheDataFolder, where);
    QSaveFile f(FileName());
    QString why;
    // A short write counts as a failure and is never committed. When open or write fails,
    // commitWhole isn't reached and why stays empty, so the text is taken from the file object.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !trv::commitWhole(f, &why)) {
        if (why.isEmpty())
            why = f.errorString();
        f.cancelWriting();
        // Logged once while the folder stays unwritable; the caller tells.
        trv::settings::ReportUnwritable(FileName(), where,
                                        QStringLiteral("EFCreateError: cannot write %1: %2").arg(FileName(), why),
                                        false);
        return false;
    }
    trv::settings::WriteSucceeded(FileName());
    return true;
}
