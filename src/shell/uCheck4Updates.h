#pragma once
// The update check, once per start: the maker's release page names the
// current release (the text after its first ":"); when it differs from the
// running one, the new program file is downloaded beside the running one
// (P + ".New") and swapped in (P -> P + ".old", P + ".New" -> P), so the
// next start runs it. A program file that this user may not replace (a
// package-managed installation) is left alone: the window only says that a
// new release exists. The check ends by fetching the installer list.
//
// Threads: the network work runs on a pool thread; the swap and the window's
// notification run on the window thread, in a queued call.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class TCheck4Updates {
public:
    // What the check found.
    struct TResult {
        bool released = false;  // a release text was read from the page
        QString RemoteRelease;
        bool newer = false;     // it differs from the running release
        bool ready = false;     // the new program file waits as P + ".New"
        bool replaceable = true; // this user may replace P
    };

    // The window's notification: whether a new release is in place for the
    // next start (ready), or exists but must be installed otherwise
    // (notifyOnly), and the release text. Runs on the window thread.
    using Notify = std::function<void(bool ready, bool notifyOnly, const QString &RemoteRelease)>;

    // Starts the check on a pool thread and returns at once. Dept is the
    // maker's domain ("www." is put before it); the settings may send the
    // release page and the patch elsewhere. The notification is dropped when
    // context is gone by then.
    static void Check4Update(const QString &Dept, const QString &LocalRelease, const QString &AppName,
                             QObject *context, Notify notify);

    // The maker's domain and the program file (P) the swap replaces; tests
    // point the latter at a file of their own.
    static inline QString DefaultDept = QStringLiteral("korvanel.be");
    static inline QString ProgramFileOverride;
    static QString ProgramFile();

    static QUrl ReleaseUrl(const QString &Dept, const QString &AppName);
    static QUrl PatchUrl(const QString &Dept, const QString &AppName);

    // The release named by a release page: the text after the first ":"
    // (all of it without one), without surrounding blanks and control
    // characters. Empty when that is no release text (an HTML page, an
    // error text, garbage): such a page is logged and changes nothing.
    static QString ReleaseFromPage(const QByteArray &page);

    // The network part (blocking, for the pool thread): reads the release,
    // and when it differs and P may be replaced, downloads the patch into
    // P + ".New" through a temporary file (only a complete 200 answer is
    // kept). Failures are logged; released stays false on a failed read.
    static TResult CheckNow(const QUrl &releaseUrl, const QUrl &patchUrl, const QString &LocalRelease,
                            const QString &programFile, int timeoutMs);

    // Puts P + ".New" in place of P, keeping P as P + ".old" (an older
    // P + ".old" goes first). When the new file cannot take P's place, P
    // comes back from P + ".old". True when the new file is P.
    static bool SwapProgramFile(const QString &programFile);
    // The file moves of the swap: 0, or the system's error number. Tests
    // replace it to see a move fail.
    static inline std::function<int(const QString &from, const QString &to)> RenameFile;

    // Whether this user may replace the program file: the file and its
    // folder are writable.
    static bool CanReplace(const QString &programFile);
};
