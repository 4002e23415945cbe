/*
 * Copies and pastes the loop rows of a DMX table, fills rows with random bytes and checks typed
 * bytes. Copy() gathers the rows in a map keyed by ACTIONNR, and Paste() edits the rows with the
 * same numbers in the table it is given; neither adds or deletes rows. Both walk under a
 * FilterScope, while FillRandom() takes the rows the caller's filter leaves visible. The walks
 * move the table's cursor and do not put it back.
 */
#include "editors/dmx/DMXLoops.h"

#include "editors/ModuleEditorSteps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <QRandomGenerator>
#include <algorithm>
#include <set>

namespace dmx {

namespace {

const QString kDataWord = QStringLiteral("DATAW");

// Puts the table's filter back however the walk ends.
class FilterScope {
public:
    // The old filter text and switch are saved in the initialiser list, before the body overwrites
    // them.
    FilterScope(trv::DataSet &ds, const QString &filter) : m_ds(ds), m_text(ds.filter()), m_on(ds.filtered())
    {
        m_ds.setFilter(filter);
        m_ds.setFiltered(true);
        m_ds.first();
    }
    ~FilterScope()
    {
        m_ds.setFilter(m_text);
        m_ds.setFiltered(m_on);
    }
    // A copy would restore the filter a second time, at the end of its own life.
    FilterScope(const FilterScope &) = delete;
    FilterScope &operator=(const FilterScope &) = delete;

private:
    trv::DataSet &m_ds;
    QString m_text;
    bool m_on;
};

// Called inside the callers' try blocks, so a null or closed table ends as a logged failure and
// not as an exception in the editor.
void requireOpen(trv::DataSet *ds)
{
    if (!ds || !ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the DMX table is not open"));
}

} // namespace

QString LoopFilter(int loop)
{
    return SectionFilter(LoopFirstRow(loop), LoopLastRow(loop));
}

QString AllLoopsFilter()
{
    return SectionFilter(kFirstLoopRow, kLastLoopRow);
}

// Accepts whole decimal numbers from 0 to 255, with spaces around them: " 12 " gives 12, while
// "256", "-1" and "1.5" give false and leave *value as it was. value may be null when only the
// check is wanted.
bool StepByte(const QString &text, int *value)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 255)
        return false;
    if (value)
        *value = n;
    return true;
}

bool TLoopClipboard::Copy(trv::DataSet *ds, const QString &where)
{
    try {
        requireOpen(ds);
        // Collected apart and moved into m_rows at the end, so a copy that throws halfway leaves
        // the previous one intact.
        std::map<int, TLoopRow> rows;
        {
            const FilterScope scope(*ds, AllLoopsFilter());
            for (; !ds->eof() && !ds->isEmpty(); ds->next()) {
                const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
                rows[nr] = TLoopRow{trv::currentInt(ds, QStringLiteral("DATAAD")), trv::currentInt(ds, QStringLiteral("DATAGR")),
                                    trv::currentText(ds, QStringLiteral("DATANAME"))};
            }
        }
        // A gap is logged but does not fail the copy; Paste() then leaves the row of that number
        // unchanged.
        for (int nr = kFirstLoopRow; nr <= kLastLoopRow; ++nr)
            if (!rows.count(nr))
                trv::logError(where, QStringLiteral("loop row %1 is missing; it is not copied").arg(nr));
        m_rows = std::move(rows);
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

// Returns the number of rows written. An exception gives -1 only if nothing was written yet; after
// three rows it still gives 3.
int TLoopClipboard::Paste(trv::DataSet *ds, const QString &where) const
{
    int written = 0;
    try {
        requireOpen(ds);
        std::set<int> present;
        {
            const FilterScope scope(*ds, AllLoopsFilter());
            for (; !ds->eof() && !ds->isEmpty(); ds->next()) {
                const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
                // Noted before the row can be skipped or refused, so the check after the walk
                // reports only rows the table really lacks.
                present.insert(nr);
                const auto it = m_rows.find(nr);
                if (it == m_rows.end()) {
                    trv::logError(where, QStringLiteral("the copied loops have no row %1; it stays as it was").arg(nr));
                    continue;
                }
                const TLoopRow &r = it->second;
                // A refused row is not counted and the walk goes on, unlike in FillRandom().
                if (trv::tryWriteRow(ds, where, trv::RowWrite::Edit, [&] {
                        ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(r.dataAd);
                        ds->fieldByName(QStringLiteral("DATAGR")).setAsInteger(r.dataGr);
                        ds->fieldByName(QStringLiteral("DATANAME")).setAsString(r.dataName);
                    }))
                    ++written;
            }
        }
        for (const auto &[nr, row] : m_rows)
            if (!present.count(nr))
                trv::logError(where, QStringLiteral("loop row %1 is missing in this member; it is not pasted").arg(nr));
        return written;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return written ? written : -1;
    }
}

TRandomSource SystemRandom()
{
    // The bound is exclusive: 255 yields 0 to 254.
    return [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

// Stops with -1 at the first refused row, and the rows before it keep their new values. A table
// without visible rows gives 0.
int FillRandom(trv::DataSet *ds, const TRandomSource &random, const QString &where)
{
    int written = 0;
    try {
        requireOpen(ds);
        // Each byte 0..254, whatever the source hands back.
        auto draw = [&] { return std::clamp(random(255), 0, 254); };
        for (ds->first(); !ds->eof() && !ds->isEmpty(); ds->next()) {
            // DATAAD is drawn before DATAGR: a source that hands back 300 and then -4 stores 254
            // and 0.
            const int ad = draw(), gr = draw();
            if (!trv::tryWriteRow(ds, where, trv::RowWrite::Edit, [&] {
                    ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(ad);
                    ds->fieldByName(QStringLiteral("DATAGR")).setAsInteger(gr);
                    ds->fieldByName(QStringLiteral("DATANAME")).setAsString(kDataWord);
                }))
                return -1;
            ++written;
        }
        return written;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return -1;
    }
}

} // namespace dmx
