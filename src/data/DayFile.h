#pragma once
// A per-day log file of the project folder ("BusMonitor" + date + ".xml"):
// an XML data packet that only ever grows at its end.
//
// New rows are written over the packet's closing tags together with new
// closing tags, in one write at the end of the file, so a save costs the new
// rows only, however long the day already is. A file cut off in the middle
// of such a write (the program or the machine stopped) is mended when it is
// opened again: it is cut back to its last whole row and closed, so every
// row written before is still there. A file whose beginning is no packet of
// these fields is moved aside (kept) and a new one is started.
//
// The dataset that collects the rows (cdsBusMonitor) holds only what is not
// written yet. GUI thread; the flush to disk after a write runs on the
// thread pool.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldDefs.h"

#include <QString>

class TDayFile {
public:
    // Opens the file for appending, making a new empty one when there is
    // none; mends or moves aside as above. Returns false (logged under
    // `where`) when no file can be written.
    bool Open(const QString &path, const trv::FieldDefList &fields, const QString &where);
    void Close();
    bool IsOpen() const { return !m_path.isEmpty(); }
    const QString &Path() const { return m_path; }
    // The rows in the file (the last row's Nr).
    int RowCount() const { return m_rows; }

    // Appends the rows of `rows` (in their order) and returns whether they
    // are in the file. On failure the file is as before and the rows stay
    // for the next try.
    bool Append(trv::DataSet &rows, const QString &where);

    // The packet's last bytes, as the writer ends it.
    static const QByteArray &Tail();

private:
    bool mend(const QString &where);
    bool startNew(const QString &where);

    QString m_path;
    trv::FieldDefList m_fields;
    qint64 m_tailAt = 0; // where the closing tags begin
    int m_rows = 0;
};
