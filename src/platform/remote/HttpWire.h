#pragma once
// A small incremental HTTP/1.1 message reader, enough for the remote-method
// calls and for the loopback fakes: start line, headers, and a body given by
// Content-Length, chunked transfer, or (answers only) the end of the stream.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace trv::remote {

class HttpMessageReader {
public:
    enum class State { Head, Body, Complete, Bad };

    // isRequest: a request has no body without Content-Length; an answer
    // without one runs until the connection closes.
    explicit HttpMessageReader(bool isRequest) : m_isRequest(isRequest) {}

    // Feeds received bytes; returns the state afterwards.
    State feed(const QByteArray &bytes);
    // The peer closed the connection: completes an answer that runs to the
    // end of the stream; anything else incomplete stays incomplete.
    State finish();

    State state() const { return m_state; }
    QString error() const { return m_error; }

    // Start line split in three ("POST", "/path", "HTTP/1.1" or "HTTP/1.1", "200", "OK").
    QByteArray part(int i) const { return i < m_start.size() ? m_start[i] : QByteArray(); }
    int statusCode() const { return part(1).toInt(); }
    QByteArray header(const QByteArray &name) const; // case-insensitive, empty when absent
    const QByteArray &body() const { return m_body; }
    // Body bytes received so far, and how many were announced (-1: unknown).
    qint64 received() const { return m_body.size(); }
    qint64 expected() const { return m_contentLength; }

    qint64 maxBody = 512ll * 1024 * 1024;

private:
    bool parseHead();
    void parseBody();

    bool m_isRequest;
    State m_state = State::Head;
    QString m_error;
    QByteArray m_buf;
    QList<QByteArray> m_start;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    bool m_toEnd = false;
};

} // namespace trv::remote
