#pragma once
// XML data packets: the file form of a dataset.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="AFct" fieldtype="string" WIDTH="20"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW Nr="1" AFct="Set"/> ...</ROWDATA></DATAPACKET>
//
// NULL values are left out of a ROW. Field types: i4 (SUBTYPE="Autoinc" for
// auto-increment), r8, string (WIDTH), boolean (TRUE/FALSE), date
// (yyyymmdd), dateTime (yyyymmddThh:nn:sszzz), time (hh:nn:sszzz), bin.hex
// (base64). The writer streams rows to a temporary file and renames it over
// the target, so a failed save leaves the old file whole. The reader takes
// undeclared text that is not UTF-8 as Windows-1252, skips unknown
// attributes, and resolves change-log rows (RowState) to the current rows.
//
// Datasets use this through DataSet::saveToFile / loadFromFile / setFileName.
#include "platform/dataset/FieldDefs.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

namespace trv {

struct DataPacket {
    FieldDefList fields; // calculated fields are never part of a packet
    std::vector<std::vector<QVariant>> rows;
};

namespace datapacket {

// Writes the packet to dev. rowAt(i) gives the values of row i, one per
// field of `fields`, for i in [0, rowCount). Throws trv::Error on a write error.
void write(QIODevice &dev, const FieldDefList &fields, size_t rowCount,
           const std::function<const QVariant *(size_t)> &rowAt);
QByteArray toXml(const DataPacket &p);

// Writes to a temporary file beside path and renames it over path.
void saveFile(const QString &path, const FieldDefList &fields, size_t rowCount,
              const std::function<const QVariant *(size_t)> &rowAt);
void saveFile(const QString &path, const DataPacket &p);

// Throws trv::Error("EDataPacketError") naming the file (when given) and
// the line for a truncated or malformed packet.
DataPacket fromXml(const QByteArray &bytes, const QString &source = QString());
DataPacket loadFile(const QString &path);

// Text decoding used by the reader: the declared encoding, else UTF-8 when
// the bytes are valid UTF-8, else Windows-1252.
QString decodeText(const QByteArray &bytes);

} // namespace datapacket
} // namespace trv
