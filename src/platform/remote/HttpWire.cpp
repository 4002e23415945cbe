/*
 * Reads one HTTP message from bytes that arrive in pieces of any size. feed collects them in
 * m_buf; parseHead waits for the blank line, splits the head and settles how the body is
 * delimited, then parseBody moves body bytes from m_buf to m_body. The state goes from Head to
 * Body to Complete, or to Bad with an error text. For an answer delimited by the end of the
 * stream, the caller must call finish when the connection closes.
 */
#include "platform/remote/HttpWire.h"

namespace trv::remote {

// With repeated headers the first one wins.
QByteArray HttpMessageReader::header(const QByteArray &name) const
{
    for (const auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

HttpMessageReader::State HttpMessageReader::feed(const QByteArray &bytes)
{
    // Both states are final: later bytes are dropped, so each message needs its own reader.
    if (m_state == State::Complete || m_state == State::Bad)
        return m_state;
    m_buf.append(bytes);
    if (m_state == State::Head) {
        if (!parseHead())
            return m_state;
    }
    // Runs in the same call that finished the head, since body bytes may already be buffered and a
    // body of length 0 has to complete without further input.
    if (m_state == State::Body)
        parseBody();
    return m_state;
}

HttpMessageReader::State HttpMessageReader::finish()
{
    if (m_state == State::Body && m_toEnd) {
        m_body.append(m_buf);
        m_buf.clear();
        m_state = State::Complete;
    }
    return m_state;
}

bool HttpMessageReader::parseHead()
{
    const int end = m_buf.indexOf("\r\n\r\n");
    // False with the state still Head means that more bytes are needed; false with Bad means
    // failure.
    if (end < 0) {
        if (m_buf.size() > 64 * 1024) {
            m_state = State::Bad;
            m_error = QStringLiteral("header too long");
        }
        return false;
    }
    const QList<QByteArray> lines = m_buf.left(end).split('\n');
    m_buf.remove(0, end + 4);
    const QByteArray startLine = lines.value(0).trimmed();
    m_start.clear();
    const int s1 = startLine.indexOf(' ');
    // Only the first two blanks separate: "HTTP/1.1 404 Not Found" gives "HTTP/1.1", "404" and
    // "Not Found".
    const int s2 = s1 < 0 ? -1 : startLine.indexOf(' ', s1 + 1);
    if (s1 < 0) {
        m_state = State::Bad;
        m_error = QStringLiteral("bad start line");
        return false;
    }
    m_start << startLine.left(s1);
    if (s2 < 0) {
        m_start << startLine.mid(s1 + 1) << QByteArray();
    } else {
        m_start << startLine.mid(s1 + 1, s2 - s1 - 1) << startLine.mid(s2 + 1);
    }
    if (!m_isRequest && !startLine.startsWith("HTTP/")) {
        m_state = State::Bad;
        m_error = QStringLiteral("not an HTTP answer");
        return false;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, is skipped and does not fail the
        // message.
        if (colon <= 0)
            continue;
        m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Chunked takes precedence over Content-Length: m_contentLength then stays -1, which is what
    // steers parseBody to the chunk loop.
    m_chunked = header("Transfer-Encoding").toLower().contains("chunked");
    const QByteArray cl = header("Content-Length");
    if (!m_chunked && !cl.isEmpty()) {
        bool ok = false;
        m_contentLength = cl.toLongLong(&ok);
        if (!ok || m_contentLength < 0) {
            m_state = State::Bad;
            m_error = QStringLiteral("bad Content-Length");
            return false;
        }
        // Refuses on the announced size, before any of the body is stored.
        if (m_contentLength > maxBody) {
            m_state = State::Bad;
            m_error = QStringLiteral("message of %1 bytes is too large").arg(m_contentLength);
            return false;
        }
    } else if (!m_chunked) {
        if (m_isRequest)
            m_contentLength = 0;
        else
            m_toEnd = true;
    }
    m_state = State::Body;
    return true;
}

void HttpMessageReader::parseBody()
{
    if (m_contentLength >= 0) {
        // Takes no more than is missing; bytes behind the announced length stay in m_buf.
        const qint64 need = m_contentLength - m_body.size();
        m_body.append(m_buf.left(int(qMin<qint64>(need, m_buf.size()))));
        m_buf.remove(0, int(qMin<qint64>(need, m_buf.size())));
        if (m_body.size() == m_contentLength)
            m_state = State::Complete;
        return;
    }
    if (m_toEnd) {
        m_body.append(m_buf);
        m_buf.clear();
        if (m_body.size() > maxBody) {
            m_state = State::Bad;
            m_error = QStringLiteral("message is too large");
        }
        return;
    }
    // chunked
    for (;;) {
        const int eol = m_buf.indexOf("\r\n");
        if (eol < 0)
            return;
        bool ok = false;
        // The size is hexadecimal and anything after ';' is ignored: "1A;x" means 26 bytes.
        const QByteArray sizeText = m_buf.left(eol).split(';').value(0).trimmed();
        const qint64 size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0) {
            m_state = State::Bad;
            m_error = QStringLiteral("bad chunk size");
            return;
        }
        if (size == 0) {
            // last chunk; trailers are not used
            m_state = State::Complete;
            return;
        }
        if (m_body.size() + size > maxBody) {
            m_state = State::Bad;
            m_error = QStringLiteral("message is too large");
            return;
        }
        // Waits until the chunk and its closing line break are there, leaving m_buf untouched for
        // the next feed. For "5\r\nhello\r\n", eol is 1 and 1 + 2 + 5 + 2 = 10 bytes are needed.
        if (m_buf.size() < eol + 2 + size + 2)
            return;
        m_body.append(m_buf.mid(eol + 2, int(size)));
        m_buf.remove(0, int(eol + 2 + size + 2));
    }
}

} // namespace trv::remote
