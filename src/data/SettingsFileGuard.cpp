#include "data/SettingsFileGuard.h"

#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace trv::settings {

namespace {

// Files already reported this run (told once), and files left alone.
QSet<QString> &toldDamaged()
{
    static QSet<QString> s;
    return s;
}
QSet<QString> &blocked()
{
    static QSet<QString> s;
    return s;
}
QSet<QString> &toldUnwritable()
{
    static QSet<QString> s;
    return s;
}

QString key(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Characters a text file of settings does not hold: NUL and the C0 controls
// other than tab and line ends, DEL, and the replacement character of bytes
// that decode to nothing.
bool isBinaryChar(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F || c == 0xFFFD;
}

QString uniqueAsidePath(const QString &path)
{
    const QString stamp = trv::clock().now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString candidate = base;
    for (int n = 1; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

bool LooksLikeText(const QByteArray &raw)
{
    // Decoded as the ini files read it (UTF-8, UTF-16 with or without its
    // mark, Windows-1252), so that a file the loader can read is not set aside.
    const QString text = IniFile::decodeText(raw);
    qsizetype odd = 0;
    for (QChar c : std::as_const(text))
        if (c.unicode() == 0)
            return false;
        else if (isBinaryChar(c.unicode()))
            ++odd;
    // A stray control character in a hand-edited file is no reason to throw
    // it away; a file of them is not text.
    return odd * 100 <= text.size();
}

ContentCheck iniSections(const QStringList &knownSections)
{
    return [knownSections](const QString &path, const QByteArray &content) -> QString {
        if (!LooksLikeText(content))
            return QStringLiteral("geen tekst");
        // Read as the settings class will read it, so that what counts as a
        // section here is what the loader finds.
        const IniFile probe(path);
        for (const QString &s : probe.readSections())
            for (const QString &k : knownSections)
                if (s.compare(k, Qt::CaseInsensitive) == 0)
                    return QString();
        return QStringLiteral("geen gekende instellingen");
    };
}

FileState CheckSettingsFile(const QString &path, const ContentCheck &check, const QString &where, const FileKind &kind)
{
    const QFileInfo fi(path);
    const QString id = key(path);
    blocked().remove(id);
    QString reason;
    QString logClass = QStringLiteral("EIniFileException");
    if (fi.isSymLink() && !fi.exists()) {
        reason = QStringLiteral("verwijst naar %1, dat niet bestaat").arg(fi.symLinkTarget());
        logClass = QStringLiteral("EFOpenError");
    } else if (!fi.exists()) {
        return FileState::Missing;
    } else if (fi.isDir()) {
        reason = QStringLiteral("is een map");
        logClass = QStringLiteral("EFOpenError");
    } else if (fi.size() == 0) {
        return FileState::Missing;
    } else if (fi.size() > kind.maxBytes) {
        reason = QStringLiteral("te groot voor een instellingenbestand: %1 bytes").arg(fi.size());
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("kan niet gelezen worden: %1").arg(f.errorString());
            logClass = QStringLiteral("EFOpenError");
        } else {
            reason = check(path, f.readAll());
            if (reason.isEmpty())
                return FileState::Usable;
        }
    }

    // Damaged: keep it beside under another name, never overwrite it.
    const QString aside = uniqueAsidePath(fi.absoluteFilePath());
    const bool moved = QDir().rename(fi.absoluteFilePath(), aside);
    const bool firstTime = !toldDamaged().contains(id);
    toldDamaged().insert(id);
    if (moved) {
        trv::logError(where, logClass + QStringLiteral(": %1 %2; kept as %3, defaults used").arg(path, reason, aside));
        if (firstTime)
            trv::prompts().message(kind.what
                                       + QStringLiteral(" %1 is beschadigd (%2).\nHet is bewaard als %3.\n")
                                             .arg(fileName(path), reason, aside)
                                       + kind.fallback + QLatin1Char('.'),
                                   trv::PromptKind::Warning);
        return FileState::MovedAside;
    }
    blocked().insert(id);
    trv::logError(where, logClass + QStringLiteral(": %1 %2; cannot be moved aside, left as it is and not written")
                                        .arg(path, reason));
    if (firstTime)
        trv::prompts().message(kind.what
                                   + QStringLiteral(" %1 is beschadigd (%2) en kan niet opzij gezet worden.\n").arg(path, reason)
                                   + kind.fallback
                                   + QStringLiteral("; het bestand blijft zoals het is en wordt niet overschreven."),
                               trv::PromptKind::Warning);
    return FileState::LeftAlone;
}

bool WritesBlocked(const QString &path)
{
    return blocked().contains(key(path));
}

QString settingsText(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString settingsText(int v) { return QString::number(v); }
QString settingsText(double v) { return QString::number(v, 'g', 15); }
QString settingsText(const QString &v) { return v; }

bool WriteSettingsKey(IniFile &ini, const QString &where, const QString &section, const QString &key_,
                      const QString &text)
{
    const QString path = ini.fileName();
    const QString id = key(path);
    if (blocked().contains(id))
        return false;
    if (ini.valueExists(section, key_) && ini.readString(section, key_) == text)
        return true;
    // Ask the folder first: a read-only project folder then gives one line
    // here rather than one per key from the ini file as well.
    const QFileInfo fi(path);
    const QFileInfo dir(fi.absolutePath());
    QString why;
    if (!dir.exists())
        why = QStringLiteral("folder %1 does not exist").arg(fi.absolutePath());
    else if (!dir.isWritable())
        why = QStringLiteral("folder %1 is read-only").arg(fi.absolutePath());
    else if (fi.exists() && !fi.isWritable())
        why = QStringLiteral("the file is read-only");
    bool ok = false;
    if (why.isEmpty()) {
        ok = ini.writeString(section, key_, text);
        if (!ok)
            why = QStringLiteral("write failed");
    }
    if (ok) {
        WriteSucceeded(path);
        return true;
    }
    ReportUnwritable(path, where, QStringLiteral("EFCreateError: cannot write [%1] %2 to %3: %4").arg(section, key_, path, why),
                     true);
    return false;
}

bool ReportUnwritable(const QString &path, const QString &where, const QString &detail, bool tell)
{
    const QString id = key(path);
    if (toldUnwritable().contains(id))
        return false;
    toldUnwritable().insert(id);
    trv::logError(where, detail);
    if (tell)
        trv::prompts().message(QStringLiteral("De instellingen kunnen niet bewaard worden in %1.\n"
                                              "Wijzigingen gaan verloren wanneer het programma sluit.")
                                   .arg(path),
                               trv::PromptKind::Warning);
    return true;
}

void WriteSucceeded(const QString &path)
{
    toldUnwritable().remove(key(path));
}

void ResetSettingsFileReports()
{
    toldDamaged().clear();
    blocked().clear();
    toldUnwritable().clear();
}

} // namespace trv::settings
