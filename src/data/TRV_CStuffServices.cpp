// The small services of the utility module: hashing, text checks, files,
// running a program, build information, dark mode, local IP and the copy
// of remote result streams. The network services are in TRV_CStuffNet.cpp.
#include "data/TRV_CStuff.h"
#include "platform/core/NestedWait.h"
#include "data/TRV_BuildInfo.h"

#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/core/DesktopTheme.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QUuid>

namespace {

// Compares code units instead of using QChar::isLetterOrNumber(), which would also accept letters
// such as "é" and digits of other scripts.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// The dot is not in the set, so a name with an extension such as "log.txt" is refused; check the
// base name only.
bool allowedInFileName(QChar c)
{
    return isAsciiLetterOrDigit(c) || c == QLatin1Char('@') || c == QLatin1Char('_');
}

bool allowedInMemberName(QChar c)
{
    static const QString extra = QStringLiteral(" &()+,-./:@_");
    return isAsciiLetterOrDigit(c) || extra.contains(c);
}

bool allowedInMail(QChar c)
{
    return isAsciiLetterOrDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('.')
        || c == QLatin1Char('_');
}

} // namespace

QString ZavCStuff::HashPassw(const QString &Passw)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(Passw.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString ZavCStuff::EnDeCrypt(const QString &Value)
{
    QString out(Value.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Value.size(); ++i)
        out[i] = QChar(char16_t(0xFFFF - Value.at(i).unicode()));
    return out;
}

// The result is 38 characters long: 32 hex digits, four hyphens and the two braces, with the
// letters in upper case.
QString ZavCStuff::GenerateGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// An unknown TheType accepts any text, so a misspelt type name switches the check off without a
// message. An empty TheString passes for the known types too, as there is no character to refuse.
bool ZavCStuff::ValidString(const QString &TheString, const QString &TheType)
{
    bool (*allowed)(QChar) = nullptr;
    if (TheType == QLatin1String("FileName"))
        allowed = allowedInFileName;
    else if (TheType == QLatin1String("MemberName"))
        allowed = allowedInMemberName;
    else
        return true;
    for (QChar c : TheString)
        if (!allowed(c))
            return false;
    return true;
}

bool ZavCStuff::IsEmailValid(const QString &MailAddress)
{
    const qsizetype at = MailAddress.indexOf(QLatin1Char('@'));
    // Covers both a missing "@" (-1) and an empty name before it (0).
    if (at <= 0)
        return false;
    const QString name = MailAddress.left(at);
    const QString domain = MailAddress.mid(at + 1);
    if (domain.size() < 5)
        return false;
    // 1-based position of the first "." at most length - 2: at least two
    // characters follow it.
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 > domain.size() - 2)
        return false;
    for (QChar c : name)
        if (!allowedInMail(c))
            return false;
    // A second "@" ends up in the domain and is refused here, because allowedInMail() does not
    // accept it.
    for (QChar c : domain)
        if (!allowedInMail(c))
            return false;
    return true;
}

// Splits a text for two lines. Up to eight characters stay whole in part1; a longer text is cut at
// a separator, and the parts may then be shorter or longer than eight.
void ZavCStuff::SplitTekst2maal8(const QString &text, QString &part1, QString &part2)
{
    if (text.size() <= 8) {
        part1 = text;
        part2.clear();
        return;
    }
    // Each separator found after the first character overrides the cut of
    // the separators tried before it.
    static const QString separators = QStringLiteral("-_, *@'!(");
    qsizetype cut = -1;
    // The order of the separators decides, not their place in the text. In "AB CD-EFGH" the hyphen
    // first sets the cut to 5, then the space, which is later in the list, moves it to 2, giving
    // "AB" and "CD-EFGH". A separator at index 0 is passed over, as it would leave part1 empty.
    for (QChar sep : separators) {
        const qsizetype p = text.indexOf(sep);
        if (p > 0)
            cut = p;
    }
    if (cut < 0) {
        // No separator to cut at: fill the first line, the rest goes below.
        part1 = text.left(8);
        part2 = text.mid(8);
        return;
    }
    // The separator itself is dropped: it appears in neither part.
    part1 = text.left(cut);
    part2 = text.mid(cut + 1);
}

QString ZavCStuff::GetRangeFromIP(const QString &IP)
{
    const qsizetype dot = IP.lastIndexOf(QLatin1Char('.'));
    // "." after the sixth character: 0-based index 6 or more.
    return dot >= 6 ? IP.left(dot) : QString();
}

// Each name is followed by a line feed, the last one too, so folders "a" and "b" give "a\nb\n".
// Hidden folders are included, and a folder that does not exist gives an empty string.
QString ZavCStuff::GetSubDirectories(const QString &TheLocation)
{
    const QStringList dirs = QDir(TheLocation).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                         QDir::Name);
    QString out;
    for (const QString &d : dirs)
        out += d + QLatin1Char('\n');
    return out;
}

namespace {

// Splits "folder/mask" into the folder and the mask (the folder may also be
// given without a trailing delimiter when the mask holds no path).
void splitPathMask(const QString &path, const QString &mask, QString &folder, QString &pattern)
{
    const QString joined = path + mask;
    const qsizetype slash = joined.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        folder = QStringLiteral(".");
        // With no slash in either part, the joined text is taken as a mask in the working folder.
        pattern = joined;
    } else if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || mask.contains(QLatin1Char('/'))) {
        folder = joined.left(slash + 1);
        pattern = joined.mid(slash + 1);
    } else {
        // Here the path holds a slash but does not end in one: "data/logs" with "*.txt" must not
        // be joined to "data/logs*.txt", which would search "data" instead.
        folder = path;
        pattern = mask;
    }
}

} // namespace

// Only files directly in the folder are considered; subfolders are neither entered nor removed.
// One file that can't be deleted is logged and the rest are still tried.
void ZavCStuff::DeleteOldFiles(const QString &Path, const QString &RFiles, int DaysOld)
{
    try {
        QString folder, pattern;
        splitPathMask(Path, RFiles, folder, pattern);
        const QDir dir(folder);
        if (!dir.exists() || pattern.isEmpty())
            return;
        // The limit is the present time minus DaysOld days, to the moment and not to midnight.
        // With 7, a file changed exactly seven days ago stays, since the test below is a strict
        // "earlier than".
        const QDateTime limit = trv::clock().now().addDays(-qint64(DaysOld));
        const QFileInfoList files =
            dir.entryInfoList(QStringList{pattern}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &fi : files) {
            if (fi.lastModified() < limit && !QFile::remove(fi.absoluteFilePath()))
                trv::logError(QStringLiteral("ZavCStuff.DeleteOldFiles"),
                              QStringLiteral("cannot delete %1").arg(fi.absoluteFilePath()));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavCStuff.DeleteOldFiles"), e);
    }
}

void ZavCStuff::DeleteFiles(const QString &APath, const QString &AFileSpec)
{
    try {
        const QDir dir(APath);
        // The empty path needs its own test: QDir takes it as the working folder, which exists, so
        // the files there would be deleted.
        if (APath.isEmpty() || !dir.exists() || AFileSpec.isEmpty())
            return;
        for (const QFileInfo &fi :
             dir.entryInfoList(QStringList{AFileSpec}, QDir::Files | QDir::Hidden | QDir::System)) {
            if (!QFile::remove(fi.absoluteFilePath()))
                trv::logError(QStringLiteral("ZavCStuff.DeleteFiles"),
                              QStringLiteral("cannot delete %1").arg(fi.absoluteFilePath()));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavCStuff.DeleteFiles"), e);
    }
}

// Deletes the actions first and the button last, so a failure on the way leaves a button with some
// of its actions rather than actions that belong to no button. An unknown button name changes
// nothing.
void ZavCStuff::DeleteButtonNActions(trv::DataSet &ActDataSet, trv::DataSet &ButDataSet,
                                     const QString &ButtonName)
{
    const QString where = QStringLiteral("ZavCStuff.DeleteButtonNActions");
    try {
        if (!ButDataSet.locate(QStringLiteral("Name"), {ButtonName}))
            return;
        // The button is current now, so a linked action dataset shows its
        // rows; the name test also holds when the link is not there.
        ActDataSet.setFiltered(false);
        if (!ActDataSet.findField(QStringLiteral("Button"))) {
            trv::logError(where, QStringLiteral("%1 has no field Button; button %2 kept")
                                     .arg(ActDataSet.name(), ButtonName));
            return;
        }
        while (ActDataSet.locate(QStringLiteral("Button"), {ButtonName})) {
            // The count must fall with each deletion; otherwise locate() would find the same row
            // again and the loop would never end.
            const int before = ActDataSet.recordCount();
            ActDataSet.remove();
            if (ActDataSet.recordCount() >= before) {
                trv::logError(where, QStringLiteral("an action of %1 was not deleted; button kept").arg(ButtonName));
                return;
            }
        }
        // Located anew, so the removal hits the named button even if the current row changed while
        // the actions were deleted.
        if (ButDataSet.locate(QStringLiteral("Name"), {ButtonName}))
            ButDataSet.remove();
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

void ZavCStuff::GetBuildInfo(quint16 &V1, quint16 &V2, quint16 &V3, quint16 &V4)
{
    V1 = trv::buildinfo::Major;
    V2 = trv::buildinfo::Minor;
    V3 = trv::buildinfo::Release;
    V4 = trv::buildinfo::Build;
}

QString ZavCStuff::GetBuildInfoAsString()
{
    quint16 a = 0, b = 0, c = 0, d = 0;
    GetBuildInfo(a, b, c, d);
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

QString ZavCStuff::GetBuildInfoAsString3()
{
    quint16 a = 0, b = 0, c = 0, d = 0;
    GetBuildInfo(a, b, c, d);
    return QStringLiteral("%1.%2.%3").arg(a).arg(b).arg(c);
}

bool ZavCStuff::DarkModeIsEnabled()
{
    return trv::desktop::prefersDark();
}

// Returns the first IPv4 address of an interface that is up, running and not loopback, in the
// order the system lists them. With several network adapters that order decides. A machine with
// only IPv6 gets the loopback address, as does one without a network.
QString ZavCStuff::GetIP()
{
    for (const QNetworkInterface &ni : QNetworkInterface::allInterfaces()) {
        const auto flags = ni.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : ni.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

// Runs a program without a shell, so pipes, redirection and wildcards in the command are not
// interpreted. Returning normally means that the program started and ended in time; its exit code
// is not examined. A failed start or a time-out throws trv::Error.
void ZavCStuff::ExecuteAndWait(const QString &aCommando, int timeoutMs)
{
    // Double quotes keep an argument with spaces together, so a program path that holds a space
    // must be quoted.
    const QStringList args = QProcess::splitCommand(aCommando.trimmed());
    if (args.isEmpty())
        throw trv::Error(QStringLiteral("EOSError"), QStringLiteral("empty command line"));

    QProcess proc;
    // Like an inherited console: the program writes where we write, so a
    // talkative program can never fill a pipe nobody reads.
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.setProgram(args.first());
    proc.setArguments(args.mid(1));
    proc.start();
    if (!proc.waitForStarted(kStartTimeoutMs)) {
        // The reason is read before kill(), so that stopping the process can't alter the text
        // reported.
        const QString why = proc.errorString();
        proc.kill();
        throw trv::Error(QStringLiteral("EOSError"), QStringLiteral("%1: %2").arg(args.first(), why));
    }
    // Nothing will be sent to the program, so its input is closed; one that reads its input then
    // meets the end instead of waiting for more.
    proc.closeWriteChannel();

    bool ended = true;
    if (trv::onGuiThread()) {
        // The window keeps painting while the program runs; clicks wait, and
        // so does other work that would change what the caller is doing.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
            ended = false;
            loop.quit();
        });
        // The program may have ended before `finished` was connected. That signal would not come
        // again, and the loop would run until the time-out, so the state is checked after
        // connecting.
        if (proc.state() != QProcess::NotRunning) {
            limit.start(timeoutMs);
            trv::NestedWait waiting;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    } else {
        ended = proc.waitForFinished(timeoutMs);
    }
    // Both conditions are needed: waitForFinished() also returns false for a process that has
    // already ended, and a program may end just as the timer fires. Neither case is a time-out.
    if (!ended && proc.state() != QProcess::NotRunning) {
        proc.kill();
        // Gives the killed process up to five seconds to go, so that it is normally gone before
        // the QProcess object is destroyed.
        proc.waitForFinished(5000);
        throw trv::Error(QStringLiteral("EOSError"),
                         QStringLiteral("%1 did not end within %2 s; stopped").arg(args.first()).arg(timeoutMs / 1000));
    }
}

namespace {

// Reads blocks until a short read at the end of the stream; what was read
// goes to `into`. False when the source reported an error.
bool readBlocks(QIODevice &src, QIODevice &into, QString &error)
{
    QByteArray block(ZavCStuff::StreamBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = src.read(block.data(), block.size());
        if (n < 0) {
            error = src.errorString();
            return false;
        }
        // A write that takes fewer bytes than were read counts as an error; the rest is not tried
        // again.
        if (n > 0 && into.write(block.constData(), n) != n) {
            error = into.errorString();
            return false;
        }
        // A full block says nothing about the end, so another read follows. A source of exactly
        // one block ends when that next read gives 0.
        if (n == block.size())
            continue;
        // A short read ends the stream unless the source says more follows
        // (a sequential source may hand out less than was asked before its
        // end).
        if (n == 0 || src.atEnd())
            return true;
    }
}

void logStreamError(const char *which, const QString &message)
{
    trv::logException(QStringLiteral("dmCStuff Error in %1").arg(QLatin1String(which)),
                      trv::Error(QStringLiteral("EStreamError"), message));
}

} // namespace

// Reads the whole source into memory before the first write, so the memory needed grows with the
// stream. The result is true only when both the reading and the writing succeeded, yet the target
// may hold a part of the data after false.
bool ZavCStuff::DataSnapStream2FileStream(QIODevice &DataSnapStream, QIODevice &FileStream)
{
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    QString error;
    bool ok = false;
    try {
        if (!DataSnapStream.isReadable())
            error = QStringLiteral("source stream is not open for reading");
        else
            ok = readBlocks(DataSnapStream, memory, error);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // What was read is kept, also after a failure.
    const QByteArray &data = memory.data();
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 chunk = qMin<qint64>(StreamBlockSize, data.size() - done);
        const qint64 w = FileStream.write(data.constData() + done, chunk);
        // Zero is treated as a failure as well, because `done` would not advance and the loop
        // would never end. A partial write is fine: the next round goes on from where it stopped.
        if (w <= 0) {
            // A read error found earlier is kept, since it came first and explains the incomplete
            // data.
            if (error.isEmpty())
                error = FileStream.errorString();
            ok = false;
            break;
        }
        done += w;
    }
    if (!error.isEmpty()) {
        logStreamError("DataSnapStream2FileStream", error);
        return false;
    }
    return ok;
}

// Unlike DataSnapStream2FileStream, this writes each block straight to the target without a buffer
// between. Blocks written before a failure stay there, so the caller must go by the result and not
// by the size.
bool ZavCStuff::DataSnapStream2MemoryStream(QIODevice &DataSnapStream, QIODevice &MemoryStream)
{
    QString error;
    bool ok = false;
    try {
        if (!DataSnapStream.isReadable())
            error = QStringLiteral("source stream is not open for reading");
        else
            ok = readBlocks(DataSnapStream, MemoryStream, error);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        logStreamError("DataSnapStream2MemoryStream", error);
        return false;
    }
    return ok;
}
