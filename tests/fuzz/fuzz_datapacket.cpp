// Fuzz target of the data-packet reader and writer. For any input: the
// reader's scanner of rows and the full XML reader agree. For any input that
// the reader takes: every row has one value per field, the packet can be
// written, and what is written reads back complete with the same fields and
// values; a dataset opened on it writes the same bytes again.
#include "FuzzCheck.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "support/SameValue.h"

#include <cmath>
#include <cstdint>

using namespace trv;
using trv::test::sameValue;

namespace {

// The reader's scanner of rows and the full XML reader read alike.
void sameAsFullParser(const QByteArray &bytes, const DataPacket *fast, const QString &fastError)
{
    DataPacket full;
    QString fullError;
    try {
        full = datapacket::fromXmlThroughFullParser(bytes, QStringLiteral("input"));
    } catch (const Error &e) {
        fullError = e.message();
    }
    if (fullError != fastError)
        fuzz::fail(QStringLiteral("the scanner says '%1', the XML reader '%2'").arg(fastError, fullError));
    if (!fast)
        return;
    fuzz::check(fast->fields == full.fields, "the scanner and the XML reader give the same fields");
    fuzz::check(fast->problems == full.problems && fast->complete == full.complete, "and the same faults");
    fuzz::check(fast->rows.size() == full.rows.size(), "and the same number of rows");
    for (size_t r = 0; r < full.rows.size(); ++r)
        for (size_t i = 0; i < full.rows[r].size(); ++i)
            if (!sameValue(fast->rows[r][i], full.rows[r][i]))
                fuzz::fail(QStringLiteral("row %1, field %2: the scanner reads '%3', the XML reader '%4'")
                               .arg(r + 1)
                               .arg(i)
                               .arg(fast->rows[r][i].toString(), full.rows[r][i].toString()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    DataPacket p;
    try {
        p = datapacket::fromXml(bytes, QStringLiteral("input"));
    } catch (const Error &e) {
        fuzz::check(e.className() == QLatin1String("EDataPacketError"), "the reader throws only EDataPacketError");
        sameAsFullParser(bytes, nullptr, e.message());
        return 0;
    }
    sameAsFullParser(bytes, &p, QString());
    for (const auto &row : p.rows)
        fuzz::check(qsizetype(row.size()) == p.fields.size(), "every row has one value per field");

    QByteArray written;
    try {
        written = datapacket::toXml(p);
    } catch (const Error &e) {
        fuzz::fail(QStringLiteral("a packet that was read cannot be written: ") + e.message());
    }
    DataPacket back;
    try {
        back = datapacket::fromXml(written, QStringLiteral("written"));
    } catch (const Error &e) {
        fuzz::fail(QStringLiteral("what was written does not read back: ") + e.message());
    }
    fuzz::check(back.complete, "what was written reads back complete");
    fuzz::check(back.fields.size() == p.fields.size(), "the same fields");
    for (int i = 0; i < p.fields.size(); ++i) {
        fuzz::check(back.fields[i].name == p.fields[i].name, "the same field names");
        fuzz::check(back.fields[i].type == p.fields[i].type, "the same field types");
    }
    fuzz::check(back.rows.size() == p.rows.size(), "the same number of rows");
    for (size_t r = 0; r < p.rows.size(); ++r)
        for (size_t i = 0; i < p.rows[r].size(); ++i)
            if (!sameValue(back.rows[r][i], p.rows[r][i]))
                fuzz::fail(QStringLiteral("row %1, field '%2': '%3' came back as '%4'")
                               .arg(r + 1)
                               .arg(p.fields[int(i)].name, p.rows[r][i].toString(), back.rows[r][i].toString()));

    DataSet ds(QStringLiteral("cdsFuzz"));
    try {
        ds.loadFromXml(written);
        fuzz::check(ds.saveToXml() == written, "a dataset writes what it read byte for byte");
    } catch (const Error &e) {
        fuzz::fail(QStringLiteral("a dataset refuses what was written: ") + e.message());
    }
    return 0;
}
