#pragma once
// Reading a ZIP archive (over libzip): its entries and their contents.
// Every call opens the archive, does its work and closes it again.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace trv::zip {

struct Entry {
    QString name;         // as stored, '/' between folders; folders end in '/'
    qint64 size = 0;      // uncompressed bytes
    qint64 packedSize = 0;
    quint32 crc = 0;
    bool deflated = false;
    bool isFolder() const { return name.endsWith(QLatin1Char('/')); }
};

// The entries in archive order. False with a reason when the file is not a
// readable, consistent ZIP archive.
bool entries(const QString &archive, QList<Entry> &out, QString *error = nullptr);

// The contents of one entry; false with a reason when it is missing or
// damaged (a CRC that does not match counts as damaged).
bool read(const QString &archive, const QString &name, QByteArray &out, QString *error = nullptr);

} // namespace trv::zip
