/*
 * Reads the current release from a web page, downloads a differing one beside the program file and
 * swaps it in by renaming. Check4Update collects addresses, time-out and program path on the
 * calling thread, then runs CheckNow on a pool thread. The TResult travels back in a queued call
 * on the context object, where SwapProgramFile does the renames and the window is notified.
 * CheckNow sets the flags of the result one by one and returns at the first step that fails, so
 * the flags tell how far the check came. Failures are logged and do not reach the caller as
 * exceptions.
 */
#include "shell/uCheck4Updates.h"

#include "data/TRV_CStuff.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/core/Threads.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kCheck4UpdatesWhere = QStringLiteral("Check4Updates.Check4Update");

// A release page is short; anything longer is not one.
constexpr qsizetype kMaxPage = 4096;
// In characters: a release text of 40 still passes, one of 41 is refused.
constexpr qsizetype kMaxRelease = 40;
// The program file is large; its download may take this long in all (each
// silence is still bounded by the settings' time-out).
constexpr int kPatchDeadlineMs = 10 * 60 * 1000;

// Wraps the message in an Error just to log it with a class name; nothing is thrown, so the caller
// has to return by itself.
void fail(const QString &cls, const QString &message)
{
    trv::logException(kCheck4UpdatesWhere, trv::Error(cls, message));
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

} // namespace

QString TCheck4Updates::ProgramFile()
{
    return ProgramFileOverride.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramFileOverride;
}

QUrl TCheck4Updates::ReleaseUrl(const QString &Dept, const QString &AppName)
{
    return QUrl(QStringLiteral("https://www.") + Dept + QStringLiteral("/Software/UpdateCheckers/") + AppName
                + QStringLiteral(".html"));
}

QUrl TCheck4Updates::PatchUrl(const QString &Dept, const QString &AppName)
{
    // Over https: a program file fetched in the clear could be anybody's.
    return QUrl(QStringLiteral("https://www.") + Dept + QStringLiteral("/Software/") + AppName
                + QStringLiteral("_Patch.exe"));
}

// Cuts at the first colon and trims: "Release: 2.10.5" followed by a line end gives "2.10.5", and
// "Release: 2.10.5:b" keeps its second colon. A label is needed when the release itself holds a
// colon: the bare text "2.10.5:b" is cut to "b", which begins with no digit and is refused.
QString TCheck4Updates::ReleaseFromPage(const QByteArray &page)
{
    if (page.size() > kMaxPage)
        return {};
    const QString text = QString::fromUtf8(page);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    QString release = colon < 0 ? text : text.mid(colon + 1);
    // Blanks and control characters at both ends go.
    qsizetype b = 0, e = release.size();
    while (b < e && release.at(b).unicode() <= 32)
        ++b;
    // The test against b stops a text of blanks only at an empty range, which the next check
    // refuses.
    while (e > b && release.at(e - 1).unicode() <= 32)
        --e;
    release = release.mid(b, e - b);
    // A release is one short word of printable characters that begins
    // with a digit ("2.10.5", "2.10.5:b"); a page of HTML or an error text
    // is none.
    if (release.isEmpty() || release.size() > kMaxRelease || !release.at(0).isDigit())
        return {};
    // isDigit() also accepts the digits of other scripts; the upper limit of 127 refuses them
    // here, like all other characters outside ASCII. A blank inside the text is refused too, so
    // "2.10 beta" is no release.
    for (const QChar c : release)
        if (c.unicode() <= 32 || c.unicode() >= 127 || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('"') || c == QLatin1Char('\''))
            return {};
    return release;
}

// The folder counts as much as the file: the download, the ".New" file and both renames of the
// swap make or change entries in it. A program file that does not exist gives false.
bool TCheck4Updates::CanReplace(const QString &programFile)
{
    const QFileInfo p(programFile);
    const QFileInfo folder(p.absolutePath());
    return p.isFile() && p.isWritable() && folder.isWritable();
}

// The early returns matter to Check4Update: after a failed read released is false and nobody is
// notified, while after a failed download released and newer stay true and ready stays false.
// replaceable keeps its default of true until the releases are found to differ.
TCheck4Updates::TResult TCheck4Updates::CheckNow(const QUrl &releaseUrl, const QUrl &patchUrl,
                                                 const QString &LocalRelease, const QString &programFile,
                                                 int timeoutMs)
{
    TResult r;
    const trv::net::HttpResult page = trv::net::httpGetBlocking(releaseUrl, timeoutMs);
    if (!page.ok) {
        fail(page.errorClass, page.error);
        return r;
    }
    // At most 4096 bytes go into the log, however long the answer is.
    trv::logInfo(QStringLiteral("RemoteRelease := ") + QString::fromUtf8(page.body.left(kMaxPage)));
    r.RemoteRelease = ReleaseFromPage(page.body);
    if (r.RemoteRelease.isEmpty()) {
        fail(QStringLiteral("EConvertError"),
             releaseUrl.toString() + QStringLiteral(": the page names no release: ")
                 + QString::fromUtf8(page.body.left(200)));
        return r;
    }
    r.released = true;
    // Any other release counts, an older one too: the site may go back.
    r.newer = r.RemoteRelease != LocalRelease;
    // The comparison is plain text, without any idea of version order: "2.10" and "2.10.0" count
    // as different releases.
    if (!r.newer)
        return r;
    r.replaceable = CanReplace(programFile);
    if (!r.replaceable) {
        trv::logInfo(kCheck4UpdatesWhere + QStringLiteral(": release ") + r.RemoteRelease
                     + QStringLiteral(" exists; the program file is not ours to replace: ") + programFile);
        return r;
    }
    // The settings may supply any address for the patch, so the scheme is tested here and not just
    // in PatchUrl. Plain http is accepted for a server on this machine only.
    if (patchUrl.scheme() != QLatin1String("https") && !isLoopback(patchUrl)) {
        fail(QStringLiteral("EHTTPProtocolException"),
             patchUrl.toString() + QStringLiteral(": a program file is only fetched over https"));
        return r;
    }
    // Into a temporary file beside P; it becomes P + ".New" only when the
    // whole answer arrived, so no half file is ever swapped in.
    const QString target = programFile + QStringLiteral(".New");
    // The temporary file lies in the program's own folder, so the later rename stays within one
    // file system and does not have to copy. Until auto-remove is switched off, each return below
    // deletes it.
    QTemporaryFile tmp(programFile + QStringLiteral(".download-XXXXXX"));
    if (!tmp.open()) {
        fail(QStringLiteral("EInOutError"), tmp.fileName() + QStringLiteral(": ") + tmp.errorString());
        return r;
    }
    const trv::net::HttpResult patch = trv::net::httpDownloadBlocking(patchUrl, timeoutMs, kPatchDeadlineMs, tmp);
    // An answer with another status may come without an error text, so the log line then names the
    // address and the status instead.
    if (!patch.ok || patch.status != 200) {
        fail(patch.errorClass.isEmpty() ? QStringLiteral("EHTTPProtocolException") : patch.errorClass,
             patch.error.isEmpty() ? patchUrl.toString() + QStringLiteral(": HTTP status ") + QString::number(patch.status)
                                   : patch.error);
        return r;
    }
    // flush() brings write errors such as a full disk to light before the file gets its final
    // name. The size test refuses a 200 answer without a body.
    if (!tmp.flush() || tmp.size() <= 0) {
        fail(QStringLiteral("EInOutError"), tmp.fileName() + QStringLiteral(": the download is empty or unwritten"));
        return r;
    }
    // QTemporaryFile makes files that only their owner can read and write. Without the permissions
    // of the present program file, the new one could not be started on Unix.
    tmp.setPermissions(QFileInfo(programFile).permissions());
    tmp.close();
    // A ".New" file may be left from an earlier check. QFile's rename does not overwrite an
    // existing file, so it has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        fail(QStringLiteral("EInOutError"), QStringLiteral("cannot replace ") + target);
        return r;
    }
    if (!tmp.rename(target)) {
        fail(QStringLiteral("EInOutError"), QStringLiteral("cannot make ") + target + QStringLiteral(": ") + tmp.errorString());
        return r;
    }
    // The object now goes by the target name, and its destructor would delete the ".New" file if
    // this were left on.
    tmp.setAutoRemove(false);
    r.ready = true;
    return r;
}

// The order keeps the way back open: the present program is moved aside before the new file takes
// its name, and it is not deleted. Between the two moves no file has the program's name, which is
// why a failing second move is undone at once.
bool TCheck4Updates::SwapProgramFile(const QString &programFile)
{
    trv::logInfo(QStringLiteral("Update is ready for use"));
    const QString old = programFile + QStringLiteral(".old");
    const QString fresh = programFile + QStringLiteral(".New");
    // Returns 0 for success and an error number otherwise, so callers read a non-zero value as
    // failure. A replacement in RenameFile must keep to that.
    auto move = [](const QString &from, const QString &to) {
        if (RenameFile)
            return RenameFile(from, to);
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
    };
    // Tested before anything is moved or deleted, so a missing download costs neither the program
    // nor the ".old" copy.
    if (!QFileInfo(fresh).isFile()) {
        trv::logError(kCheck4UpdatesWhere, fresh + QStringLiteral(" is no file; the program stays as it is"));
        return false;
    }
    // The name must be free for the first move, because std::rename does not replace an existing
    // file on Windows.
    if (QFileInfo::exists(old) && !QFile::remove(old)) {
        trv::logError(kCheck4UpdatesWhere, QStringLiteral("cannot delete ") + old + QStringLiteral("; the program stays as it is"));
        return false;
    }
    // When this move fails the program still has its own name, and the ".New" file stays where it
    // is.
    if (const int error = move(programFile, old)) {
        trv::logError(kCheck4UpdatesWhere, QStringLiteral("Rename file failed.Error: ") + QString::number(error));
        return false;
    }
    if (const int error = move(fresh, programFile)) {
        trv::logError(kCheck4UpdatesWhere, QStringLiteral("Rename file failed.Error: ") + QString::number(error));
        // The program file must not stay missing: the old one comes back.
        if (const int back = move(old, programFile))
            trv::logError(kCheck4UpdatesWhere, QStringLiteral("Rename file failed.Error: ") + QString::number(back)
                                      + QStringLiteral("; the program is at ") + old);
        return false;
    }
    return true;
}

void TCheck4Updates::Check4Update(const QString &Dept, const QString &LocalRelease, const QString &AppName,
                                  QObject *context, Notify notify)
{
    // Settings and program path are read here, on the calling thread, and copied into the job.
    // Changes made while the check runs do not affect it. An empty address in the settings means
    // the one built from Dept and AppName.
    const ZavCStuff::Endpoints e = ZavCStuff::endpoints();
    const QUrl release = e.updateCheckUrl.isEmpty() ? ReleaseUrl(Dept, AppName) : e.updateCheckUrl;
    const QUrl patch = e.updatePatchUrl.isEmpty() ? PatchUrl(Dept, AppName) : e.updatePatchUrl;
    const QString program = ProgramFile();
    const int timeoutMs = e.timeoutMs;
    QPointer<QObject> guard(context);
    (void)QtConcurrent::run(&trv::peerThreads(), [=] {
        TResult r;
        // An exception resets the result, so a half-filled one is not acted on, and the job still
        // goes on to the installer list.
        try {
            r = CheckNow(release, patch, LocalRelease, program, timeoutMs);
        } catch (const std::exception &ex) {
            trv::logException(kCheck4UpdatesWhere, ex);
            r = TResult();
        }
        // Any release that was read leads to a notification, also when it equals the running one;
        // ready and notifyOnly are then both false. A page that could not be read leads to none.
        if (r.released && guard) {
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, r, program, notify] {
                    // Tested again because the window can be closed between posting the call and
                    // running it. In that case the swap does not happen either, and the ".New"
                    // file stays.
                    if (!guard)
                        return;
                    // The window says "restart" only when the new file is in place.
                    const bool ready = r.ready && SwapProgramFile(program);
                    // notifyOnly needs both conditions: a release that differs and a program file
                    // this user cannot replace. A failed download or swap gives false for both
                    // flags.
                    if (notify)
                        notify(ready, r.newer && !r.replaceable, r.RemoteRelease);
                },
                Qt::QueuedConnection);
        }
        // Has a try of its own so that a failure is logged under its own name. It runs whatever
        // the update check found, and does not wait for the queued swap.
        try {
            ZavCStuff::GetInstallerData();
        } catch (const std::exception &ex) {
            trv::logException(QStringLiteral("ZavCStuff.GetInstallerData"), ex);
        }
    });
}
