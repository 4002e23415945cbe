#pragma once
// What the parts of the translation table share inside the data folder:
// the table's cursor and language columns (TRV_Languages.cpp), the walk
// over a screen's texts (LanguageTranslator.cpp), the read of the table
// files at start (LanguageReadAhead.cpp) and the look-ups kept beside the
// table (LanguageLookupFile.cpp). Not for use outside src/data.
#include "data/TRV_Languages.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace trv::languages {

// The table's key and index.
inline const QString kLookupKey = QStringLiteral("FormName;ObjName;isHint");
inline const QString kIndex = QStringLiteral("FormName;ObjName");
// The language columns, in their order.
inline const QStringList kLanguages = {QStringLiteral("nl"), QStringLiteral("en"), QStringLiteral("fr"),
                                       QStringLiteral("ge")};

// A cursor of its own on the table, so that lookups neither move the
// editor's current row nor depend on its filter. Raises when the table
// is not open.
std::unique_ptr<trv::DataSet> lookupCursor(const trv::DataSet &table);

// Texts that are no words to translate: fillers, numbers and times.
bool isUntranslatable(const QString &value);

// A screen's own texts (a window's title, a menu's items) and those of
// every control below it; with shownOnly, of every control shown (a hidden
// control and everything below it left out).
void walkScreen(QWidget *root, const QString &formName, const std::function<void(const TScreenText &)> &visit,
                bool shownOnly = false);

// A file's size and time, empty when it is missing.
QString fileStamp(const QString &file);
// Keeps beside the table the stamp of the shipped table it took last.
void rememberTaken(const QString &table, const QString &stamp);

// What a start reads of the table files, on a worker or at first use.
struct TTableRead {
    QString file, shipped;
    bool ok = false;               // the table file read whole (packet, or its rows' look-ups)
    bool rowsUnread = false;       // ok from the look-ups kept beside it; packet is empty
    bool seeded = false;           // the shipped table was copied into its place
    trv::DataPacket packet;
    QString shippedNow;            // the shipped table's stamp now
    bool shippedNew = false;       // not the one the table took last
    std::optional<trv::DataPacket> shippedPacket; // read when new and readable
    // The translator's look-ups, when nothing is to be taken and the rows
    // fit the table's columns: the table is then used as read.
    std::optional<ZavLanguages::TIndex> index;
    QStringList problems; // what could not be read, logged by the window thread
};
// Reads the table file (seeding it from the shipped one when missing),
// from the look-ups kept beside it when they are in step.
TTableRead readTable(const QString &file, const QString &shipped);
// The translator's look-ups of a table file as it is, read only: from the
// look-ups kept beside it when they are in step, else from its rows;
// nothing when it is missing, unreadable or no table. Nothing is made,
// seeded or written.
std::optional<ZavLanguages::TIndex> readIndexAsItIs(const QString &file);
// What the worker set going by ZavLanguages::ReadAhead read for file,
// when it was asked to read that file; nothing otherwise.
std::optional<TTableRead> takeReadAhead(const QString &file);

// The look-ups kept beside the table ("<table>.index").
QString keyedRowsFile(const QString &table);
// A packet's rows as the translator keys them, in the table's index order
// (form, then object).
std::vector<ZavLanguages::TKeyedRow> keyedRows(const trv::DataPacket &p);
// The translator's look-ups built from those kept beside the table, or
// nothing when they are missing, out of step (stamp) or damaged.
std::optional<ZavLanguages::TIndex> readKeptIndex(const QString &table, const QString &stamp);
// Writes them, stamped with the table file's stamp; a failure goes to
// problems.
void writeKeyedRows(const QString &table, const QString &stamp, const std::vector<ZavLanguages::TKeyedRow> &rows,
                    QStringList *problems);

} // namespace trv::languages
