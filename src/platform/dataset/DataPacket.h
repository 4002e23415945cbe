#pragma once
// XML data packets: the file form of a dataset.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="AFct" fieldtype="string" WIDTH="20"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW Nr="1" AFct="Set"/> ...</ROWDATA></DATAPACKET>
//
// NULL values are left out of a ROW. Field types: i4 (SUBTYPE="Autoinc" for
// auto-increment; i1, i2, i8, ui1, ui2, ui4 read into 32-bit integers),
// r8 (r4, fixed), string (WIDTH), boolean (TRUE/FALSE), date (yyyymmdd),
// dateTime (yyyymmddThh:nn:sszzz), time (hh:nn:sszzz), bin.hex (base64).
// A column read from a packet keeps its declared type when written again.
//
// Writing: every file written reads back with the same values. A string
// field's WIDTH holds its longest value. Characters an XML document cannot
// carry (control characters other than tab, line feed and carriage return,
// U+FFFE, U+FFFF, a lone surrogate) are written, in a field marked
// ESCAPED="true", as \uXXXX, with a backslash doubled. Field names that are
// no XML names, duplicate names, and dates outside the years 1..9999 are
// refused with an error before anything is written. The writer streams rows
// to a temporary file and renames it over the target, so a failed save
// leaves the old file whole.
//
// Reading: undeclared text that is not UTF-8 is Windows-1252; change-log
// rows (RowState) are resolved to the current rows. A packet whose
// structure is broken (not XML, cut off, no field list, rows before the
// field list) or whose field list cannot be read as declared (a column of
// unknown type, a FIELD without name, with a name no row can carry or with
// a name used before) is refused with an EDataPacketError that names the
// source and the field. Faults in the rows the reader can step over are
// logged with source, field and row and leave the packet incomplete: a ROW
// attribute that names no field, a value that does not fit its type (that
// field of that row stays null).
// A string longer than its WIDTH is kept whole and widens the column.
//
// Datasets use this through DataSet::saveToFile / loadFromFile / setFileName;
// a dataset refuses a packet that is not complete, so that nothing it
// stepped over is lost by writing the dataset back.
#include "platform/dataset/FieldDefs.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace trv {

struct DataPacket {
    FieldDefList fields; // calculated fields are never part of a packet
    std::vector<std::vector<QVariant>> rows; // each with one value per field
    // False when the reader stepped over something it could not keep; then
    // writing this packet over its source would lose data.
    bool complete = true;
    QStringList problems; // what was logged, one line per field and fault
};

namespace datapacket {

// How the rows stand in the text: all on the line of the packet's head (the
// form other programs write and read), or each row on a line of its own, for
// a table kept under version control whose changes should read row by row.
// Readers take both.
enum class RowLayout { Packed, LinePerRow };

// Writes the packet to dev. rowAt(i) gives the values of row i, one per
// field of `fields`, for i in [0, rowCount). Throws trv::Error
// ("EDataPacketError") for what no packet can hold, before writing a byte,
// and for a write error.
void write(QIODevice &dev, const FieldDefList &fields, size_t rowCount,
           const std::function<const QVariant *(size_t)> &rowAt, RowLayout layout = RowLayout::Packed);
QByteArray toXml(const DataPacket &p);

// Writes to a temporary file beside path and renames it over path.
void saveFile(const QString &path, const FieldDefList &fields, size_t rowCount,
              const std::function<const QVariant *(size_t)> &rowAt, RowLayout layout = RowLayout::Packed);
void saveFile(const QString &path, const DataPacket &p);

// Throws trv::Error("EDataPacketError") naming the file (when given) and
// the line for a truncated or malformed packet.
DataPacket fromXml(const QByteArray &bytes, const QString &source = QString());
DataPacket loadFile(const QString &path);
// The same reader with its fast scanner of the rows switched off, so that
// tests can check that both read every packet alike.
DataPacket fromXmlThroughFullParser(const QByteArray &bytes, const QString &source = QString());

// Text decoding used by the reader: the declared encoding, else UTF-8 when
// the bytes are valid UTF-8, else Windows-1252.
QString decodeText(const QByteArray &bytes);

// True for a name an XML attribute can carry (and that is not the reader's
// own RowState).
bool isFieldNameStorable(const QString &name);

} // namespace datapacket
} // namespace trv
