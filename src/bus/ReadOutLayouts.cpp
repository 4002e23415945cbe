/*
 * Unpacks a module's memory image into the action rows and MODINFO fields of the current member.
 * Process() picks a layout by type, and the layout starts with table(), which opens the dataset,
 * remembers its filter and makes it m_lines.Actions. row() or rowNr() then moves to a row, and
 * line(), input(), text() or writePair() fill the row the dataset stands on, so the move has to
 * succeed first. Fixed bytes are only collected by store(); finish() has to run last, since it
 * posts them and puts the filters back. A read past the image's end sets m_ended, which
 * clearRemaining() uses to empty rows.
 */
#include "bus/ReadOutLayouts.h"

#include "bus/uMod2Soft_HVQ.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

using trv::DataSet;

namespace {
const QString kReadOutLayoutsWhere = QStringLiteral("TModToSoft");

// The data-pair rows of the sensors' tables.
bool isSensorDataRow(int actionNr)
{
    // One row in every eleven, from 4 up to 81. ProcessPHQ reads these as a raw address and group
    // pair instead of decoding them as an action line.
    switch (actionNr) {
    case 4: case 15: case 26: case 37: case 48: case 59: case 70: case 81: return true;
    default: return false;
    }
}
} // namespace

TReadOutLayouts::TReadOutLayouts(TDataModuleKVS &dm, TReadOutLines &lines, const QByteArray &image)
    : m_dm(dm), m_lines(lines), m_image(image)
{
}

bool TReadOutLayouts::HasLayout(int memberType)
{
    // Has to list the same types as the switch in Process(); a type added to only one of them
    // makes the two answers disagree.
    switch (memberType) {
    case 1: case 2: case 3: case 21: case 24: case 5: case 6: case 10: case 7: case 8: case 9: case 11: case 12:
    case 13: case 17: case 18: case 28: case 29: case 31: case 33: case 34: case 62:
        return true;
    default:
        return false;
    }
}

bool TReadOutLayouts::Process(int memberType)
{
    switch (memberType) {
    case 1: ProcessSWC(); break;
    case 2: ProcessGLW1K(); break;
    case 3: case 21: case 24: ProcessPQN(); break;
    case 5: ProcessMVD(); break;
    case 6: case 10: ProcessAKQ(); break;
    case 7: ProcessQTH(); break;
    case 8: ProcessQPT(); break;
    case 9: ProcessQPM(); break;
    case 11: ProcessPHQ(m_dm.cdsPHQ, QStringLiteral("PHQ")); break;
    case 12: ProcessRTC(); break;
    case 13: ProcessANQ(); break;
    case 17: ProcessVSN(); break;
    case 18: ProcessDMX(); break;
    case 28: ProcessCJ8(); break;
    case 29: ProcessHQI(); break;
    case 31: ProcessHCQ(); break;
    case 33: ProcessPHQ(m_dm.cdsAN10V, QStringLiteral("AN10V")); break;
    case 34: ProcessHVQ(); break;
    case 62: ProcessAQP(); break;
    default: return false;
    }
    return true;
}

// ---------------------------------------------------------------- helpers

DataSet *TReadOutLayouts::table(DataSet *ds, const QString &shortName)
{
    // Clearing Actions makes row() and rowNr() fail, so that nothing is written into the table of
    // an earlier layout.
    if (!ds) {
        trv::logError(kReadOutLayoutsWhere + QStringLiteral(".Process") + shortName, QStringLiteral("no dataset"));
        m_lines.Actions = nullptr;
        return nullptr;
    }
    try {
        if (!ds->active()) {
            if (shortName == QLatin1String("HQI"))
                TOpenDataSets::HQIOpen();
            else
                TOpenDataSets::Open(shortName);
        }
        // A dataset is saved only the first time it comes by. Saving it again would record the
        // filter state set here, and finish() would put that back instead of the user's.
        bool known = false;
        for (const Saved &s : m_saved)
            known |= s.ds == ds;
        if (!known)
            m_saved.push_back(Saved{ds, ds->filter(), ds->filtered()});
        // Rows are counted by position, so a filter left on would hide rows and shift every later
        // byte into the wrong one.
        ds->setFiltered(false);
    } catch (const std::exception &e) {
        trv::logException(kReadOutLayoutsWhere + QStringLiteral(".Process") + shortName, e);
    }
    m_dm.SelDataSet = ds;
    m_lines.Actions = ds;
    m_lines.SWCTable = ds == m_dm.cdsSWC;
    // After a logged failure the dataset may still be closed; the null result makes the layout
    // skip its decoding and go straight to finish().
    return ds->active() ? ds : nullptr;
}

void TReadOutLayouts::finish()
{
    // The member's fields, in one post.
    DataSet *m = m_dm.cdsMembers;
    // Nothing is posted when no byte was collected or when there is no member record to take the
    // values; the collected values are then dropped.
    if (!m_storeOrder.isEmpty() && m && m->active() && !m->isEmpty()) {
        try {
            m->edit();
            // Fields are set in the order they were first stored, which the map alone would not
            // keep, as it sorts by name: MODINFO10 comes before MODINFO2 there.
            for (const QString &f : m_storeOrder)
                m->fieldByName(f).setValue(m_stores.value(f));
            m->post();
        } catch (const std::exception &e) {
            // A failed edit or post can leave the record in edit state, so it is cancelled. None
            // of the collected fields is then kept, as they share one post.
            if (m->active() && m->state() != trv::DataSetState::Browse)
                m->cancel();
            trv::logException(kReadOutLayoutsWhere + QStringLiteral(".Process/ModInfo"), e);
        }
    }
    // Each dataset has its own try block, so a failure with one does not keep the others from
    // getting their filters back.
    for (const Saved &s : m_saved) {
        try {
            if (!s.ds->active())
                continue;
            // Rows posted while their table's hook held back (the
            // air-conditioning table during a read-out) are stored now; a
            // refused row stays pending and is logged by the dataset.
            if (s.ds->changeCount() > 0)
                TDataModuleKVS::ApplyUpdates(*s.ds);
            // Put back only after the pending rows are stored, so the updates run while the filter
            // set by the layout is still in place.
            s.ds->setFilter(s.filter);
            s.ds->setFiltered(s.filtered);
        } catch (const std::exception &e) {
            trv::logException(kReadOutLayoutsWhere + QStringLiteral(".Process/Filter ") + s.ds->name(), e);
        }
    }
}

bool TReadOutLayouts::has(int n, int count)
{
    // With an image of 135 bytes, has(134, 2) fails because 136 > 135, although byte 134 exists.
    // The failure is remembered for the rest of the run, even if later reads fit.
    if (n >= 0 && n + count <= m_image.size())
        return true;
    m_ended = true;
    return false;
}

bool TReadOutLayouts::row(int k)
{
    DataSet *ds = m_lines.Actions;
    if (!ds || !ds->active() || k < 0 || k >= ds->recordCount())
        return false;
    try {
        // Record numbers start at 1 while k starts at 0. Reading the number back confirms that the
        // move took place before a caller writes.
        ds->setRecNo(k + 1);
        return ds->recNo() == k + 1;
    } catch (const std::exception &e) {
        trv::logException(kReadOutLayoutsWhere + QStringLiteral(".row"), e);
        return false;
    }
}

bool TReadOutLayouts::rowNr(int nr)
{
    DataSet *ds = m_lines.Actions;
    try {
        return ds && TReadOutLines::LocateActionNr(*ds, nr);
    } catch (const std::exception &e) {
        trv::logException(kReadOutLayoutsWhere + QStringLiteral(".rowNr"), e);
        return false;
    }
}

void TReadOutLayouts::store(int n, const QString &field, int add)
{
    if (!has(n, 1))
        return;
    if (!m_stores.contains(field))
        m_storeOrder << field;
    // A field stored twice keeps its first place in the order and takes the later value. The bound
    // matters when add is negative: byte 0 with add -1 gives 0.
    m_stores[field] = std::max(0, at(n) + add);
    if (StepBack)
        StepBack();
}

void TReadOutLayouts::line(int n)
{
    if (has(n, 2))
        m_lines.DecodeLine2(at(n), at(n + 1));
}

void TReadOutLayouts::input(int n, bool pulse)
{
    if (has(n, 3))
        m_lines.DecodeLine3(at(n), at(n + 1), at(n + 2), pulse);
}

void TReadOutLayouts::text(int n)
{
    if (has(n, 8))
        m_lines.ReadTextLine(m_image.mid(n, 8));
}

void TReadOutLayouts::linesToEnd(int k, int n)
{
    // The rows end this loop, not the image. Once the bytes run out, line() does nothing and the
    // remaining rows keep their values.
    for (; row(k); ++k, n += 2)
        line(n);
}

bool TReadOutLayouts::clearRemaining(int k, int cursor)
{
    // Catches an image that ends exactly where the next block would begin, when no read has failed
    // yet: with 134 bytes, cursor 134 already counts as used up.
    if (cursor >= m_image.size())
        m_ended = true;
    // row(k) also places the dataset on the first row to be emptied, which is where
    // ClearRemainingRows() has to start.
    if (!m_ended || !row(k))
        return false;
    return m_lines.ClearRemainingRows();
}

void TReadOutLayouts::writePair(int n, bool actionId)
{
    if (!has(n, 2))
        return;
    const int ad = at(n), gr = at(n + 1);
    // The DATAW marker goes into ACTIONID or DATANAME depending on the table: ProcessPHQ asks for
    // the first, ProcessDMX for the second.
    m_lines.WriteRow(QStringLiteral("DataPair"), [&](DataSet &ds) {
        if (actionId)
            ds.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
        else
            ds.fieldByName(QStringLiteral("DATANAME")).setValue(QStringLiteral("DATAW"));
        ds.fieldByName(QStringLiteral("DATAAD")).setValue(ad);
        ds.fieldByName(QStringLiteral("DATAGR")).setValue(gr);
    });
}

// ---------------------------------------------------------------- layouts

void TReadOutLayouts::ProcessSWC()
{
    if (table(m_dm.cdsSWC, QStringLiteral("SWC"))) {
        storeModInfo(4, 1);
        // Rows 1 to 3 take the byte pairs at 6, 8 and 10. The two fixed bytes at 12 and 13 follow,
        // and the walk resumes with row 12 at byte 28.
        for (int k = 1; k <= 3; ++k)
            if (row(k))
                line(4 + 2 * k);
        storeModInfo(12, 2);
        storeModInfo(13, 3);
        linesToEnd(12, 28);
    }
    finish();
}

void TReadOutLayouts::ProcessGLW1K()
{
    if (table(m_dm.cdsGlw1K, QStringLiteral("GLW1K"))) {
        for (int i = 0; i < 3; ++i)
            storeModInfo(4 + i, 1 + i);
        for (int i = 0; i < 8; ++i)
            storeModInfo(8 + i, 4 + i);
        // Rows 6, 7 and 8 take bytes 16 to 21, which ends just before the fixed bytes 22 and 23.
        for (int k = 6; k <= 8; ++k)
            if (row(k))
                line(16 + 2 * (k - 6));
        storeModInfo(22, 12);
        storeModInfo(23, 13);
        if (row(14))
            line(32);
    }
    finish();
}

void TReadOutLayouts::ProcessPQN()
{
    if (table(m_dm.cdsPQN, QStringLiteral("PQN"))) {
        storeModInfo(4, 1);
        storeModInfo(5, 2);
        // Each input takes four bytes, of which input() reads the first three. Row 32 starts at
        // 130, so the block ends at 133 and the blocking line follows at 134.
        for (int k = 1; k <= 32; ++k)
            if (row(k))
                input(6 + 4 * (k - 1), true);
        // Older modules end here or after the blocking line.
        if (!clearRemaining(33, 134)) {
            if (row(33))
                line(134);
            storeModInfo(136, 5);
            // The second check covers images that stop after byte 136. Otherwise eight more inputs
            // fill 138 to 169, and plain lines run from 170.
            if (!clearRemaining(34, 137)) {
                for (int k = 34; k <= 41; ++k)
                    if (row(k))
                        input(138 + 4 * (k - 34), true);
                linesToEnd(42, 170);
            }
        }
    }
    finish();
}

void TReadOutLayouts::ProcessMVD()
{
    if (table(m_dm.cdsMVD, QStringLiteral("MVD"))) {
        storeModInfo(4, 1);
        linesToEnd(1, 8);
    }
    finish();
}

void TReadOutLayouts::ProcessAKQ()
{
    if (table(m_dm.cdsAKQ, QStringLiteral("AKQ"))) {
        const bool pairs = TReadOutLines::VersionTail(m_lines.Version, 41) >= 42;
        // Both formats fill the same space: 45 codes of 4 bytes or 30 of 6 make 180 bytes, and 45
        // times 2 rows or 30 times 3 make 90 rows. That is why the lines after the codes start at
        // byte 226 and row 110 either way.
        const int codes = pairs ? 45 : 30, size = pairs ? 4 : 6, rows = pairs ? 2 : 3;
        storeModInfo(4, 1);
        for (int k = 0; k <= 19; ++k)
            if (row(k))
                line(6 + 2 * k);
        for (int j = 1; j <= codes; ++j) {
            // For the second code, j = 2, the pair format gives byte 50 and row 22, the other one
            // byte 52 and row 23.
            const int n = 46 + size * (j - 1), k = 20 + rows * (j - 1);
            if (!has(n, 3))
                continue;
            const int X = at(n), Y = at(n + 1), third = at(n + 2);
            // A first byte of 0 or a second byte of 221 marks an unused code, so the name and
            // action of its first two rows are cleared.
            if (X == 0 || Y == 221) {
                for (int r = k; r <= k + 1; ++r)
                    if (row(r))
                        m_lines.WriteRow(QStringLiteral("ProcessAKQ"), [](DataSet &ds) {
                            ds.fieldByName(QStringLiteral("DATANAME")).clear();
                            ds.fieldByName(QStringLiteral("ACTIONID")).clear();
                        });
                continue;
            }
            if (row(k))
                m_lines.WriteRow(QStringLiteral("ProcessAKQ"), [&](DataSet &ds) {
                    ds.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
                    ds.fieldByName(QStringLiteral("DATANAME")).setValue(TReadOutLines::CodeText(X, Y));
                });
            if (row(k + 1))
                m_lines.WriteRow(QStringLiteral("ProcessAKQ"), [&](DataSet &ds) {
                    ds.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
                    ds.fieldByName(QStringLiteral("DATAAD")).setValue(third);
                    trv::Field &name = ds.fieldByName(QStringLiteral("DATANAME"));
                    // A name already in the row is kept; only an empty one gets a default, such as
                    // Code7 for the seventh code.
                    if (name.asString().isEmpty())
                        name.setValue(QStringLiteral("Code") + QString::number(j));
                });
        }
        for (int k = 110; k <= 117; ++k)
            if (row(k))
                line(226 + 2 * (k - 110));
    }
    finish();
}

void TReadOutLayouts::ProcessQTH()
{
    if (table(m_dm.cdsQTH, QStringLiteral("QTH"))) {
        storeModInfo(5, 5);
        // The five bytes from 7 on are not in field order: byte 7 goes to MODINFO10, byte 8 to
        // MODINFO9, and bytes 9 to 11 to MODINFO6 to 8.
        const int fields[] = {10, 9, 6, 7, 8};
        for (int i = 0; i < 5; ++i)
            storeModInfo(7 + i, fields[i]);
        for (int i = 0; i < 4; ++i)
            storeModInfo(12 + i, 1 + i);
        linesToEnd(0, 16);
    }
    finish();
}

void TReadOutLayouts::ProcessQPT()
{
    if (table(m_dm.cdsQPT, QStringLiteral("QPT"))) {
        if (row(0))
            line(4);
        if (row(1))
            line(6);
        storeModInfo(8, 1);
        // The six texts are 8 bytes each from byte 32, but their rows lie four apart: 14, 18, and
        // so on up to 34, which takes bytes 72 to 79.
        for (int i = 0; i < 6; ++i)
            if (row(14 + 4 * i))
                text(32 + 8 * i);
    }
    finish();
}

void TReadOutLayouts::ProcessQPM()
{
    if (table(m_dm.cdsQPM, QStringLiteral("QPM"))) {
        if (row(0))
            line(4);
        storeModInfo(6, 1);
        storeModInfo(7, 2);
        for (int i = 0; i < 8; ++i)
            storeModInfo(16 + i, 3 + i);
        // The display's texts and channel lines sit at the module's own line
        // numbers: the rows are found by ACTIONNR, so that what the upload
        // wrote comes back into the row it came from.
        for (int k = 0; k <= 8; ++k) {
            // Each block spans 24 bytes and 12 line numbers. For k = 2 the texts at 80 and 88 go
            // to rows 40 and 41, and the lines at 96 and 98 to rows 48 and 49.
            const int n = 32 + 24 * k, nr = 16 + 12 * k;
            if (rowNr(nr))
                text(n);
            if (rowNr(nr + 1))
                text(n + 8);
            if (rowNr(nr + 8))
                line(n + 16);
            if (rowNr(nr + 9))
                line(n + 18);
        }
        if (rowNr(124))
            line(248);
        if (rowNr(125))
            line(250);
    }
    finish();
}

void TReadOutLayouts::ProcessPHQ(DataSet *ds, const QString &shortName)
{
    if (table(ds, shortName)) {
        storeModInfo(4, 17);
        // row(k) has already moved the dataset when ACTIONNR is read, so the choice between pair
        // and line is made for the row about to be written. Both kinds use two bytes, so n
        // advances alike.
        for (int k = 2, n = 8; row(k); ++k, n += 2) {
            if (isSensorDataRow(ds->fieldByName(QStringLiteral("ACTIONNR")).asInteger()))
                writePair(n, true);
            else
                line(n);
        }
    }
    finish();
}

void TReadOutLayouts::ProcessRTC()
{
    DataSet *ds = table(m_dm.cdsRTC, QStringLiteral("RTC"));
    if (ds) {
        storeModInfo(4, 1);
        // A switch line: both bytes set, or the row emptied (nothing sent).
        auto clockLine = [&](int n) {
            if (!has(n, 2))
                return;
            const int a = at(n), b = at(n + 1);
            m_lines.WriteRow(QStringLiteral("ProcessRTC"), [&](DataSet &r) {
                // The second byte carries the function and the rest of the address together.
                // FunctionOf() gives the function, and what remains after subtracting it goes to
                // FindTargetMember() with the first byte.
                if (a != 0 && b != 0) {
                    r.fieldByName(QStringLiteral("FUNCTION")).setValue(TReadOutLines::FunctionOf(b));
                    r.fieldByName(QStringLiteral("ACTIONID")).setValue(
                        m_lines.FindTargetMember(a, b - TReadOutLines::FunctionOf(b)));
                } else {
                    for (const char *f : {"FUNCTION", "FLANK", "ACTIONID", "ON_OFF", "DATANAME", "DATAAD", "DATAGR"})
                        r.fieldByName(QLatin1String(f)).clear();
                }
            });
        };
        auto field = [&](int n, const char *name) {
            if (has(n, 1))
                m_lines.WriteRow(QStringLiteral("ProcessRTC"),
                                 [&](DataSet &r) { r.fieldByName(QLatin1String(name)).setValue(at(n)); });
        };
        // Each switch has 10 bytes from byte 12 on, so switch 3 starts at 32. The filter narrows
        // the table to one switch, which makes row(0) and row(1) that switch's own rows.
        for (int s = 1; s <= 24; ++s) {
            const int n = 12 + 10 * (s - 1);
            try {
                ds->setFilter(QStringLiteral("SWITCH = %1").arg(s));
                ds->setFiltered(true);
            } catch (const std::exception &e) {
                trv::logException(kReadOutLayoutsWhere + QStringLiteral(".ProcessRTC"), e);
                // Without its filter the positions would refer to other rows, so this switch is
                // skipped.
                continue;
            }
            if (!row(0))
                continue;
            // Has to come before the hours byte is decoded: an empty switch line clears FLANK and
            // ON_OFF, which that byte then sets again in the same row.
            clockLine(n);
            if (row(1))
                clockLine(n + 2);
            // Back to the first row, since the second clock line may have moved on and the time
            // fields belong to the first.
            row(0);
            field(n + 4, "MIN");
            if (has(n + 5, 1)) {
                const int h = at(n + 5);
                m_lines.WriteRow(QStringLiteral("ProcessRTC"), [&](DataSet &r) {
                    // The hours byte packs three values. For 200, which is 128 + 64 + 8, HRS
                    // becomes 8, ON_OFF -1 and FLANK 1.
                    r.fieldByName(QStringLiteral("HRS")).setValue(h % 64);
                    r.fieldByName(QStringLiteral("ON_OFF")).setValue((h / 64) % 2 ? -1 : 0);
                    r.fieldByName(QStringLiteral("FLANK")).setValue(h >= 128 ? 1 : 0);
                });
            }
            field(n + 6, "DOW");
            field(n + 7, "DAY");
            field(n + 8, "MON");
        }
    }
    finish();
}

void TReadOutLayouts::ProcessANQ()
{
    if (table(m_dm.cdsANQ, QStringLiteral("ANQ"))) {
        storeModInfo(4, 5);
        storeModInfo(8, 1);
        storeModInfo(9, 2);
        linesToEnd(6, 16);
    }
    finish();
}

void TReadOutLayouts::ProcessVSN()
{
    trv::logInfo(QStringLiteral("Start PRocessing VSN at record  %1").arg(5));
    if (table(m_dm.cdsVSN, QStringLiteral("VSN"))) {
        storeModInfo(4, 1);
        linesToEnd(2, 8);
    }
    finish();
}

void TReadOutLayouts::ProcessDMX()
{
    if (table(m_dm.cdsDMX, QStringLiteral("DMX"))) {
        for (int i = 0; i < 4; ++i)
            storeModInfo(4 + i, 2 + i);
        storeModInfo(8, 1);
        storeModInfo(9, 6);
        if (row(3))
            line(10);
        // From row 14 on, every two bytes are an address and group pair, not an action line, so
        // writePair() stores them undecoded until the rows run out.
        for (int k = 14, n = 32; row(k); ++k, n += 2)
            writePair(n, false);
    }
    finish();
}

void TReadOutLayouts::ProcessCJ8()
{
    if (table(m_dm.cdsCJ8, QStringLiteral("CJ8")))
        linesToEnd(5, 16);
    finish();
}

void TReadOutLayouts::ProcessHQI()
{
    if (table(m_dm.cdsHQI, QStringLiteral("HQI"))) {
        for (int i = 0; i < 7; ++i)
            storeModInfo(4 + i, 1 + i);
        for (int k = 0; k < 8; ++k) {
            // A group is five rows and 18 bytes: four inputs spaced 4 bytes apart, then a line at
            // offset 16. Group 1 starts at byte 30 and fills rows 5 to 9.
            const int n = 12 + 18 * k;
            for (int i = 0; i < 4; ++i)
                if (row(5 * k + i))
                    input(n + 4 * i, false);
            if (row(5 * k + 4))
                line(n + 16);
        }
        if (row(42))
            line(160);
        storeModInfo(162, 8);
        for (int i = 0; i < 8; ++i)
            storeModInfo(164 + i, 9 + i);
        if (row(52))
            line(180);
        if (row(53))
            line(182);
    }
    finish();
}

void TReadOutLayouts::ProcessHCQ()
{
    if (table(m_dm.cdsHCQ, QStringLiteral("HCQ"))) {
        // The upload sends this byte one higher than the field holds.
        store(4, QStringLiteral("MODINFO9"), -1); // 0 stays 0
        for (int i = 1; i < 4; ++i)
            storeModInfo(4 + i, 9 + i);
        for (int k = 0; k < 8; ++k) {
            // Eight codes of 4 bytes fill 16 to 47, two rows each from row 6 on. Code k = 3 sits
            // at byte 28 and fills rows 12 and 13, and the lines continue at row 22, byte 48.
            const int n = 16 + 4 * k;
            if (!has(n, 1))
                continue;
            const int X = at(n);
            // A zero first byte is enough to empty both rows, so the two bytes after it are asked
            // for only when the code is in use.
            if (X == 0) {
                for (int r = 6 + 2 * k; r <= 7 + 2 * k; ++r)
                    if (row(r))
                        m_lines.WriteRow(QStringLiteral("ProcessHCQ"), [](DataSet &ds) {
                            ds.fieldByName(QStringLiteral("ACTIONID")).clear();
                            ds.fieldByName(QStringLiteral("ON_OFF")).setValue(0);
                        });
                continue;
            }
            if (!has(n, 3))
                continue;
            const int gr = at(n + 1), second = at(n + 2);
            if (row(6 + 2 * k))
                m_lines.WriteRow(QStringLiteral("ProcessHCQ"), [&](DataSet &ds) {
                    ds.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
                    ds.fieldByName(QStringLiteral("DATAAD")).setValue(X);
                    ds.fieldByName(QStringLiteral("DATAGR")).setValue(gr);
                    ds.fieldByName(QStringLiteral("ON_OFF")).setValue(-1);
                });
            // The second row shares the code's group byte, which is written to the first row only;
            // here just the address is set.
            if (row(7 + 2 * k))
                m_lines.WriteRow(QStringLiteral("ProcessHCQ"), [&](DataSet &ds) {
                    ds.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
                    ds.fieldByName(QStringLiteral("DATAAD")).setValue(second);
                    ds.fieldByName(QStringLiteral("ON_OFF")).setValue(-1);
                });
        }
        linesToEnd(22, 48);
    }
    finish();
}

void TReadOutLayouts::ProcessAQP()
{
    if (table(m_dm.cdsAQP, QStringLiteral("AQP"))) {
        for (int i = 0; i < 8; ++i)
            storeModInfo(4 + i, 1 + i);
        // Unlike linesToEnd(), this walk stops as soon as the image has no full pair left; the
        // failed has() also marks the image as used up.
        for (int k = 6, n = 16; row(k) && has(n, 2); ++k, n += 2)
            line(n);
    }
    finish();
}

void TReadOutLayouts::ProcessHVQ()
{
    if (table(m_dm.cdsHVQ, QStringLiteral("HVQ"))) {
        QString result;
        // This type is decoded from the whole image by TMod2Soft_HVQ, for the member named by
        // MEMBERID. table() and finish() still open the dataset, lift its filter and put it back
        // around the call.
        TMod2Soft_HVQ::Process_HVQ(m_image, trv::currentText(m_dm.cdsMembers, QStringLiteral("MEMBERID")), false, result);
    }
    finish();
}
