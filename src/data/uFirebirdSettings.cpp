#include "data/uFirebirdSettings.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {
const QString kDefUser = QStringLiteral("sysdba");
const QString kDefPassword = QStringLiteral("plumtower");
const QString kDefAdmin = QStringLiteral("907381");

QString complement(const QString &s)
{
    QString r(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        r[i] = QChar(char16_t(0xFFFF - s[i].unicode()));
    return r;
}
} // namespace

QString TFirebirdSettings::FileName()
{
    QString folder = ZavTheLocations::instance().TheDataFolder;
    if (folder.isEmpty())
        folder = trv::paths::withDelimiter(trv::paths::baseFolder()) + QStringLiteral("Korvanel/");
    return folder + QStringLiteral("FBSettings.ini");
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
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList values = plain.split(QLatin1Char('\n'));
    if (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    while (values.size() > 3)
        values.removeLast();
    return values;
}

bool TFirebirdSettings::LoadFirebirdSettings()
{
    const QString where = QStringLiteral("TFirebirdSettings.LoadFirebirdSettings");
    FBUser = kDefUser;
    FBPassword = kDefPassword;
    FBAdminPassword = kDefAdmin;
    QFile f(FileName());
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        trv::logError(where, QStringLiteral("EFOpenError: cannot read %1: %2").arg(f.fileName(), f.errorString()));
        trv::prompts().message(QStringLiteral("FBSettings.ini kan niet gelezen worden; de standaard database-login wordt gebruikt."),
                               trv::PromptKind::Warning);
        return false;
    }
    const QStringList v = Decode(f.readAll());
    if (v.size() >= 1 && !v[0].isEmpty())
        FBUser = v[0];
    if (v.size() >= 2)
        FBPassword = v[1];
    if (v.size() >= 3)
        FBAdminPassword = v[2];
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
    trv::paths::ensureFolder(ZavTheLocations::instance().TheDataFolder, where);
    QSaveFile f(FileName());
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        trv::logError(where, QStringLiteral("EFCreateError: cannot write %1: %2").arg(FileName(), f.errorString()));
        return false;
    }
    return true;
}
