// Typed values on the wire and the HTTP message reader.
#include "platform/remote/HttpWire.h"
#include "platform/remote/RemoteError.h"
#include "platform/remote/RemoteValue.h"
#include "platform/remote/RestTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace trv::remote;

TEST(RemoteValue, RoundTripsEveryType)
{
    // The 89 ms are there on purpose: a wire format that drops milliseconds would fail the
    // comparison.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    // The length is given because the first byte is zero and would otherwise end the string. The
    // space after \x80 matters too: without it, the letters that follow would be read as part of
    // the hex escape.
    const QByteArray bytes("\x00\x01\xff\x80 abc", 8);

    EXPECT_EQ(Value::fromJson(Value::text(QStringLiteral("Pïng")).toJson(), ValueType::Text, "p").toText(), QStringLiteral("Pïng"));
    // The smallest 32-bit integer. It is written as a subtraction because 2147483648 does not fit
    // an int before the minus sign is applied.
    EXPECT_EQ(Value::fromJson(Value::int32(-2147483647 - 1).toJson(), ValueType::Int32, "p").toInt32(), -2147483647 - 1);
    EXPECT_TRUE(Value::fromJson(Value::boolean(true).toJson(), ValueType::Boolean, "p").toBoolean());
    EXPECT_EQ(Value::fromJson(Value::dateTime(when).toJson(), ValueType::DateTime, "p").toDateTime(), when);
    EXPECT_EQ(Value::fromJson(Value::stream(bytes).toJson(), ValueType::Stream, "p").toStream(), Stream(bytes));
    EXPECT_EQ(Value::fromJson(Value::stream(QByteArray()).toJson(), ValueType::Stream, "p").toStream(), Stream(QByteArray()));
    // No stream is not the same as an empty one.
    EXPECT_FALSE(Value::fromJson(Value::stream(std::nullopt).toJson(), ValueType::Stream, "p").toStream().has_value());
    EXPECT_FALSE(Value::fromJson(Value::object(std::nullopt).toJson(), ValueType::Object, "p").toObject().has_value());
    const QJsonObject o{{"a", 1}};
    EXPECT_EQ(Value::fromJson(Value::object(o).toJson(), ValueType::Object, "p").toObject(), std::optional<QJsonObject>(o));
    // A variant keeps its JSON as it is, here an array mixing a number and a string.
    EXPECT_EQ(Value::fromJson(Value::variant(QJsonArray{1, "x"}).toJson(), ValueType::Variant, "p").toVariant(), QJsonValue(QJsonArray{1, "x"}));
}

// There are two ways to JSON: toJson() builds a value, writeJson() appends text directly. The test
// parses the written text and requires both to agree for each value.
TEST(RemoteValue, WireTextMatchesTheJsonForm)
{
    // Covers every byte value once, so a mistake in writing a one-, two- or three-digit number
    // shows up.
    const QByteArray allBytes = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    // The text holds a quote, a backslash, a non-ASCII letter and a line break, which the direct
    // writer must escape or encode correctly.
    const Value values[] = {Value::text("a\"b\\c\u00e9\n"), Value::int32(-5), Value::boolean(false),
                            Value::dateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), Value::stream(allBytes),
                            Value::stream(QByteArray()), Value::stream(std::nullopt), Value::variant(QJsonObject{{"k", 1}}),
                            Value::object(std::nullopt)};
    QByteArray text = "[";
    for (const auto &v : values) {
        // Only the opening bracket is there before the first value, so a comma is added from the
        // second value on.
        if (text.size() > 1)
            text += ',';
        v.writeJson(text);
    }
    text += ']';
    QJsonParseError err{};
    const QJsonArray parsed = QJsonDocument::fromJson(text, &err).array();
    ASSERT_EQ(err.error, QJsonParseError::NoError) << text.left(200).constData();
    // Checked before the loop, so that a lost or extra element cannot go unnoticed or shift the
    // comparison.
    ASSERT_EQ(parsed.size(), int(std::size(values)));
    for (int i = 0; i < parsed.size(); ++i)
        EXPECT_EQ(parsed[i], values[i].toJson()) << i;
    // Index 4 is the stream with all the byte values; keep it in step with the order of the list
    // above.
    EXPECT_EQ(Value::fromJson(parsed[4], ValueType::Stream, "p").toStream(), Stream(allBytes));
}

TEST(RemoteValue, RefusesJsonOfTheWrongType)
{
    struct Case {
        QJsonValue json;
        ValueType type;
    };
    // Nothing is converted to fit: "5" is not an integer and 1 is not a boolean. The numbers test
    // the edges: 4294967296 is 2^32, beyond 32 bits, and 256 and -1 lie just outside a byte. Even
    // a variant refuses an undefined value.
    const Case cases[] = {
        {QJsonValue(5), ValueType::Text},
        {QJsonValue("5"), ValueType::Int32},
        {QJsonValue(1.5), ValueType::Int32},
        {QJsonValue(4294967296.0), ValueType::Int32},
        {QJsonValue(1), ValueType::Boolean},
        {QJsonValue("yesterday"), ValueType::DateTime},
        {QJsonValue("AAEC"), ValueType::Stream},
        {QJsonValue(QJsonArray{1, 256}), ValueType::Stream},
        {QJsonValue(QJsonArray{-1}), ValueType::Stream},
        {QJsonValue(QJsonArray{}), ValueType::Object},
        {QJsonValue(QJsonValue::Undefined), ValueType::Variant},
    };
    for (const auto &c : cases) {
        try {
            // The last argument says where the value came from; the error must return it unchanged
            // as its place.
            Value::fromJson(c.json, c.type, QStringLiteral("Cls.Meth/result"));
            ADD_FAILURE() << "accepted " << typeName(c.type).toStdString();
        } catch (const RemoteError &e) {
            EXPECT_EQ(e.kind(), RemoteError::Kind::Malformed);
            EXPECT_EQ(e.place(), QStringLiteral("Cls.Meth/result"));
            EXPECT_EQ(e.className(), QStringLiteral("ERemoteProtocol"));
        }
    }
}

TEST(RestTransport, RequestPathQuotesTheMethod)
{
    // The base path may have its slash at the end or at the front, and both give the same path.
    // %22 is the quotation mark, percent-encoded.
    EXPECT_EQ(RestTransport::requestPath("datasnap/", "TServerMethodsHGW", "PingPong"),
              QByteArray("/datasnap/rest/TServerMethodsHGW/%22PingPong%22"));
    EXPECT_EQ(RestTransport::requestPath("/datasnap", "DSAdmin", "GetPlatformName"),
              QByteArray("/datasnap/rest/DSAdmin/%22GetPlatformName%22"));
}

TEST(HttpMessageReader, ReadsBodiesOfEveryFraming)
{
    // Each piece is fed separately, like data arriving in several reads. closeAtEnd says whether
    // the other side then closes the stream.
    struct Case {
        const char *name;
        bool request;
        QList<QByteArray> pieces;
        bool closeAtEnd;
        HttpMessageReader::State state;
        QByteArray body;
    };
    // The first case breaks inside a header name, and the chunked one carries an extension
    // (";x=1") that must not reach the body. Without a length, the close ends the body; with 10
    // bytes announced and 3 received, the close must leave the state at Body, so a cut answer is
    // not taken for a complete one.
    const Case cases[] = {
        {"content-length in pieces", false, {"HTTP/1.1 200 OK\r\nContent-Le", "ngth: 5\r\n\r\nab", "cde"}, false,
         HttpMessageReader::State::Complete, "abcde"},
        {"chunked", false, {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=1\r\nde\r\n0\r\n\r\n"}, false,
         HttpMessageReader::State::Complete, "abcde"},
        {"to the end of the stream", false, {"HTTP/1.0 200 OK\r\n\r\nabc", "de"}, true, HttpMessageReader::State::Complete, "abcde"},
        {"cut short", false, {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}, true, HttpMessageReader::State::Body, "abc"},
        {"request without body", true, {"GET / HTTP/1.1\r\nHost: x\r\n\r\n"}, false, HttpMessageReader::State::Complete, ""},
        {"not HTTP", false, {"SSH-2.0-OpenSSH\r\n\r\n"}, false, HttpMessageReader::State::Bad, ""},
        {"negative length", false, {"HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n"}, false, HttpMessageReader::State::Bad, ""},
        {"bad chunk", false, {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}, false, HttpMessageReader::State::Bad, ""},
    };
    for (const auto &c : cases) {
        // A new reader for each case, since it gathers state and body over all the pieces fed to
        // it.
        HttpMessageReader r(c.request);
        for (const auto &p : c.pieces)
            r.feed(p);
        // Tells the reader that no more bytes will come, which completes a body that has no
        // announced length.
        if (c.closeAtEnd)
            r.finish();
        EXPECT_EQ(r.state(), c.state) << c.name;
        EXPECT_EQ(r.body(), c.body) << c.name;
    }
}

TEST(HttpMessageReader, RefusesAnAnnouncedBodyOverTheLimit)
{
    HttpMessageReader r(false);
    r.maxBody = 100;
    // One byte over the limit of 100, and only the head is fed: the reader must refuse on the
    // announced length, before a body byte arrives.
    r.feed("HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n");
    EXPECT_EQ(r.state(), HttpMessageReader::State::Bad);
}
