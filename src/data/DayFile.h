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
// written yet. Owned by the data module, used on the GUI thread: Append
// copies the rows' values there and hands them to a writer thread that
// turns them into XML, writes them and flushes them to disk, one save at a
// time, in the order of the saves. Rows a write could not place stay with
// the writer and go first at the next save. Open, Close, Flush and the
// destructor wait until every save handed over is written.
#include "platform/dataset/FieldDefs.h"

#include <QString>
#include <memory>

namespace trv {
class DataSet;
}

class TDayFile {
public:
    TDayFile();
    ~TDayFile();
    TDayFile(const TDayFile &) = delete;
    TDayFile &operator=(const TDayFile &) = delete;

    // Opens the file for appending, making a new empty one when there is
    // none; mends or moves aside as above. Returns false (logged under
    // `where`) when no file can be written.
    bool Open(const QString &path, const trv::FieldDefList &fields, const QString &where);
    void Close();
    bool IsOpen() const { return !m_path.isEmpty(); }
    const QString &Path() const { return m_path; }
    // The rows of the day: those in the file and those on their way to it
    // (the last row's Nr).
    int RowCount() const { return m_rows; }

    // Takes the rows of `rows` (in their order) for the file and returns
    // whether they were taken; the caller may then empty the dataset. On
    // false nothing was taken and the rows stay for the next try.
    bool Append(trv::DataSet &rows, const QString &where);
    // Waits until every row taken is written; returns whether all of them
    // are in the file (rows a failed write kept are tried once more first).
    bool Flush();
    // Whether rows of a write that failed wait for the next try.
    bool Waiting() const;

    // The packet's last bytes, as the writer ends it.
    static const QByteArray &Tail();

    struct Writer;

private:
    QString m_path;
    int m_rows = 0;
    std::shared_ptr<Writer> m_writer;
};
