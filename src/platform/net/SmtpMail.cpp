/*
 * Sends one mail over SMTP with libcurl and blocks the calling thread until the transfer has
 * succeeded, failed, timed out or been stopped. sendMail checks its input first, then obtains the
 * library's function table, which is filled at run time and shared by later mails. Each mail gets
 * its own curl handle, recipient list, header list and MIME tree, held by one owner that frees
 * them on whichever path sendMail leaves. Transfer options, envelope, headers and body must all be
 * set before the single perform call. The curl code that comes back is turned into an error class
 * and a text naming the server.
 */
#include "platform/net/SmtpMail.h"

#include "platform/core/LazyLibrary.h"
#include "platform/core/Termination.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

// The functions are called through pointers looked up when the first mail
// goes (the library and what it pulls in are not mapped at start).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#undef CURL_DISABLE_TYPECHECK
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace trv::net {

namespace {

const QString kSmtpMailWhere = QStringLiteral("trv::net::sendMail");

SmtpResult failure(const QString &cls, const QString &message)
{
    return SmtpResult{false, cls, message};
}

// Header values come from what people typed: no line break may end a
// header early and start one of its own.
QString oneLine(const QString &text)
{
    // The pair goes first so that it becomes one space: "a\r\nb" gives "a b", where replacing the
    // single characters first would leave two spaces.
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// True for an empty string. Control characters, a tab among them, count as not plain, so a subject
// holding one is sent encoded.
bool plainAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Trimming comes after oneLine, so a line break at either end of a typed address disappears as
// well. An empty address gives "<>".
QByteArray angle(const QString &address)
{
    return "<" + oneLine(address).trimmed().toUtf8() + ">";
}

// Sorts curl's codes into the class names that callers and the log see; a code without a case of
// its own ends as ESmtpError.
QString classOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("ETimeout");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("ESmtpLoginError");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("ESmtpTlsError");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("ESslError");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("ENetworkError");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("EAborted");
    case CURLE_READ_ERROR:
        return QStringLiteral("EArgumentError");
    default:
        return QStringLiteral("ESmtpError");
    }
}

// curl calls this from within easy_perform, on the sending thread. A return other than 0 makes the
// transfer end with CURLE_ABORTED_BY_CALLBACK. clientp is null when the caller gave no stop flag;
// then only the program's end counts.
int progressAbort(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // The caller's own stop, and the program's end: a mail under way is
    // given up rather than holding the closing program.
    const auto *abort = static_cast<const std::atomic<bool> *>(clientp);
    return (abort && abort->load()) || trv::closing() ? 1 : 0;
}

// One list feeds both the pointer members of CurlApi and the lookups in curlApi, so a curl
// function added here gets its pointer and its lookup together.
#define TRV_CURL_FUNCTIONS(X)                                                                         \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_perform) X(easy_strerror) X(easy_cleanup)          \
        X(slist_append) X(slist_free_all) X(mime_init) X(mime_addpart) X(mime_data) X(mime_filedata)     \
            X(mime_filename) X(mime_type) X(mime_encoder) X(mime_free)

struct CurlApi {
// decltype takes the exact signature from curl's header without using the function itself, so no
// link-time reference to the library arises here.
#define TRV_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    TRV_CURL_FUNCTIONS(TRV_CURL_POINTER)
#undef TRV_CURL_POINTER
};

// The library, opened and set up once, from the first sending thread;
// nullptr (and the reason) when it cannot be used.
const CurlApi *curlApi(QString *why)
{
    // Both statics are initialised once, even if two threads send their first mail together. The
    // lambda writes into api, so api has to be declared before library.
    static CurlApi api;
    static trv::LazyLibrary library(QStringLiteral("curl"), 4, [](trv::LazyLibrary &l) {
#define TRV_CURL_RESOLVE(name) l.resolve(api.name, "curl_" #name);
        TRV_CURL_FUNCTIONS(TRV_CURL_RESOLVE)
#undef TRV_CURL_RESOLVE
#undef TRV_CURL_FUNCTIONS
        if (api.global_init)
            api.global_init(CURL_GLOBAL_DEFAULT);
    });
    // sendMail calls through the pointers without testing them one by one, so this answer is its
    // only gate.
    return library.ready(why) ? &api : nullptr;
}

// Owns all that curl allocates for one mail. curl keeps only the pointers to the recipient and
// header lists, so they must live until the transfer is over. The MIME tree belongs to the handle
// and is freed before it. The lists need no test, since slist_free_all accepts null.
struct Easy {
    explicit Easy(const CurlApi &api) : cu(api), h(api.easy_init()) {}
    const CurlApi &cu;
    CURL *h;
    curl_slist *rcpt = nullptr;
    curl_slist *headers = nullptr;
    curl_mime *mime = nullptr;
    ~Easy()
    {
        if (mime)
            cu.mime_free(mime);
        cu.slist_free_all(rcpt);
        cu.slist_free_all(headers);
        if (h)
            cu.easy_cleanup(h);
    }
};

} // namespace

// Plain ASCII is returned as it is; a single other character makes the whole text go out as base64
// encoded words.
QByteArray encodeHeaderText(const QString &text)
{
    const QString line = oneLine(text);
    if (plainAscii(line))
        return line.toLatin1();
    // Encoded words of at most 75 characters ("=?UTF-8?B?" + 60 + "?="),
    // each holding whole characters: 45 bytes of UTF-8 or fewer.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Mail readers drop the space between two neighbouring encoded words, so it separates them
        // without showing up in the text.
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < line.size();) {
        // A surrogate pair is taken as one character, since its halves cannot be converted to
        // UTF-8 separately.
        int n = (line.at(i).isHighSurrogate() && i + 1 < line.size()) ? 2 : 1;
        const QByteArray bytes = line.mid(i, n).toUtf8();
        // With 30 Cyrillic letters of 2 bytes each, 22 letters fill 44 bytes; the 23rd would make
        // 46, so the word is closed at 60 base64 characters and the other 8 letters go into a
        // second one.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += n;
    }
    flush();
    return out;
}

// abort may be null; otherwise it must stay valid until the call returns, and another thread may
// set it meanwhile. Input errors are only returned, while a call on the window thread, an unusable
// library and a failed transfer are logged too.
SmtpResult sendMail(const SmtpServer &server, const MailMessage &message, const std::atomic<bool> *abort)
{
    if (trv::onGuiThread()) {
        trv::logError(kSmtpMailWhere, QStringLiteral("called on the window thread; nothing sent"));
        return failure(QStringLiteral("EArgumentError"), QStringLiteral("a mail is not sent from the window thread"));
    }
    const QString hostText = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    if (server.host.trimmed().isEmpty())
        return failure(QStringLiteral("EArgumentError"), QStringLiteral("no mail server is set"));
    if (message.to.isEmpty() && message.cc.isEmpty())
        return failure(QStringLiteral("EArgumentError"), QStringLiteral("the mail has no recipient"));
    // Checked before any connection is made, so that a wrong path is reported by its name. A
    // folder is refused as well.
    for (const MailAttachment &a : message.attachments) {
        const QFileInfo fi(a.path);
        if (!fi.isFile() || !fi.isReadable())
            return failure(QStringLiteral("EArgumentError"), QStringLiteral("cannot read the attachment %1").arg(a.path));
    }

    QString noLibrary;
    const CurlApi *api = curlApi(&noLibrary);
    if (!api) {
        trv::logError(kSmtpMailWhere, QStringLiteral("ESmtpError: the mail library cannot be used: ") + noLibrary);
        return failure(QStringLiteral("ESmtpError"), QStringLiteral("the mail library cannot be used: ") + noLibrary);
    }
    const CurlApi &cu = *api;
    Easy c(cu);
    if (!c.h)
        return failure(QStringLiteral("ESmtpError"), QStringLiteral("the mail library could not start"));
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(server.host.trimmed()).arg(server.port).toUtf8();
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toUtf8();
    const QByteArray from = angle(message.from);

    cu.easy_setopt(c.h, CURLOPT_ERRORBUFFER, errbuf);
    cu.easy_setopt(c.h, CURLOPT_URL, url.constData());
    // Sending happens off the window thread, and curl's signal-based time-outs do not suit a
    // program with several threads.
    cu.easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS is required: without it neither the login nor the mail goes.
    cu.easy_setopt(c.h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // The certificate must come from a known authority, and with the value 2 it must also match
    // the host name.
    cu.easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
    cu.easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        cu.easy_setopt(c.h, CURLOPT_CAINFO, caFile.constData());
    // Without a user name no login is set up, and a password given alone is ignored.
    if (!user.isEmpty()) {
        cu.easy_setopt(c.h, CURLOPT_USERNAME, user.constData());
        cu.easy_setopt(c.h, CURLOPT_PASSWORD, password.constData());
    }
    // curl reads 0 as its default connect time-out or as no overall limit, so the smallest value
    // passed is 1 ms.
    cu.easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, server.connectTimeoutMs)));
    cu.easy_setopt(c.h, CURLOPT_TIMEOUT_MS, long(std::max(1, server.totalTimeoutMs)));
    cu.easy_setopt(c.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Gives up when less than a byte per second moves for this long. curl wants whole seconds, so
    // 1500 ms is rounded up to 2; at least 1 is passed because 0 would switch the check off.
    cu.easy_setopt(c.h, CURLOPT_LOW_SPEED_TIME, long(std::max(1, (server.stallTimeoutMs + 999) / 1000)));
    // Every wait for a server's answer is bounded too, the one for the
    // closing QUIT included: that one runs after a time-out has already
    // ended the transfer and would otherwise wait two minutes more.
    const int answerMs = std::max(1000, std::min(server.stallTimeoutMs, server.totalTimeoutMs));
    // The shorter of the two limits counts, but at least one second: a stall of 20000 ms with a
    // total of 5000 ms gives 5 seconds.
    cu.easy_setopt(c.h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((answerMs + 999) / 1000));
    // curl calls the progress function only while NOPROGRESS is 0; without this line neither the
    // stop flag nor the closing program would end a transfer.
    cu.easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);
    cu.easy_setopt(c.h, CURLOPT_XFERINFOFUNCTION, progressAbort);
    cu.easy_setopt(c.h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(abort));

    cu.easy_setopt(c.h, CURLOPT_MAIL_FROM, from.constData());
    QList<QByteArray> toHeader, ccHeader;
    // Each address is used twice: the envelope list decides who receives the mail, the header only
    // shows it. slist_append copies its string, so the temporary may go.
    for (const QString &t : message.to) {
        c.rcpt = cu.slist_append(c.rcpt, angle(t).constData());
        toHeader << angle(t);
    }
    for (const QString &t : message.cc) {
        c.rcpt = cu.slist_append(c.rcpt, angle(t).constData());
        ccHeader << angle(t);
    }
    cu.easy_setopt(c.h, CURLOPT_MAIL_RCPT, c.rcpt);

    // A sender without "@" gives an empty domain, and the Message-ID then ends in "localhost".
    const QByteArray domain = message.from.section(QLatin1Char('@'), 1).trimmed().toUtf8();
    const QDateTime now = QDateTime::currentDateTime();
    // Minutes east of UTC. The sign is written separately, hence the absolute values: -210 becomes
    // "-0330".
    const int offset = now.offsetFromUtc() / 60;
    const QByteArray zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                              std::abs(offset) % 60)
                                .toLatin1();
    // The date uses the C locale because mail headers need English day and month names whatever
    // the user's language.
    const QList<QByteArray> headerLines{
        "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() + zone,
        "From: " + from,
        "To: " + toHeader.join(", "),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
            + (domain.isEmpty() ? QByteArray("localhost") : domain) + ">",
        "Subject: " + encodeHeaderText(message.subject),
    };
    for (const QByteArray &h : headerLines)
        c.headers = cu.slist_append(c.headers, h.constData());
    if (!ccHeader.isEmpty())
        c.headers = cu.slist_append(c.headers, ("Cc: " + ccHeader.join(", ")).constData());
    cu.easy_setopt(c.h, CURLOPT_HTTPHEADER, c.headers);

    c.mime = cu.mime_init(c.h);
    curl_mimepart *text = cu.mime_addpart(c.mime);
    QString body = message.body;
    // Breaks are first reduced to "\n" and then widened; widening directly would turn an existing
    // "\r\n" into "\r\r\n".
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bodyBytes = body.toUtf8();
    cu.mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
    cu.mime_type(text, "text/plain; charset=UTF-8");
    cu.mime_encoder(text, "quoted-printable");
    std::vector<QByteArray> keep; // the file names and paths live until the transfer ends
    for (const MailAttachment &a : message.attachments) {
        curl_mimepart *part = cu.mime_addpart(c.mime);
        keep.push_back(QFile::encodeName(a.path));
        cu.mime_filedata(part, keep.back().constData());
        // Set after mime_filedata, which itself puts the path's last part in as the name; the
        // later call replaces it.
        keep.push_back(oneLine(a.fileName.isEmpty() ? QFileInfo(a.path).fileName() : a.fileName).toUtf8());
        cu.mime_filename(part, keep.back().constData());
        cu.mime_type(part, "application/octet-stream");
        cu.mime_encoder(part, "base64");
    }
    cu.easy_setopt(c.h, CURLOPT_MIMEPOST, c.mime);

    const CURLcode code = cu.easy_perform(c.h);
    if (code == CURLE_OK)
        return SmtpResult{true, {}, {}};
    // The error buffer holds the more exact text but may stay empty; then curl's general text for
    // the code is used. A stopped transfer gets a fixed wording instead of either.
    QString why = QString::fromUtf8(errbuf).trimmed();
    if (why.isEmpty())
        why = QString::fromUtf8(cu.easy_strerror(code));
    if (code == CURLE_ABORTED_BY_CALLBACK)
        why = QStringLiteral("sending was stopped");
    SmtpResult r = failure(classOf(code), QStringLiteral("%1: %2").arg(hostText, why));
    trv::logError(kSmtpMailWhere, r.errorClass + QStringLiteral(": ") + r.error);
    return r;
}

} // namespace trv::net
