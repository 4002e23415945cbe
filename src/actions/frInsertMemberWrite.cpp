// The picker's writing: the return modes that put the chosen member into
// the caller's lines, the shutter pairing, the series into a step machine
// and the closing (see frInsertMember.h).
#include "actions/frInsertMember.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uKVSXEAppIniSettings.h"
#include "members/ShutterPairing.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The fills of writeLine and the page.Edit blocks use this. It sets the field directly, so the row
// must already be in edit state.
void set(trv::DataSet &ds, const char *field, const QVariant &value)
{
    ds.fieldByName(QLatin1String(field)).setValue(value);
}

// Moves to the next row of the view; false (nothing moved) on the last one.
bool nextRow(trv::DataSet &ds)
{
    // recNo counts from 1. With three rows, row 3 gives 3 >= 3 and the cursor stays, while row 2
    // moves on to 3.
    if (ds.recNo() >= ds.recordCount())
        return false;
    ds.next();
    return true;
}

} // namespace

// Looked up afresh at each call, because the data module decides which table of action lines is
// selected. Null without a data module or without a selected table, so callers test it before use.
trv::DataSet *TframeInsertMember::sel() const
{
    return DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
}

// Only queues the write for the row the cursor stands on; postLines stores it later. True
// therefore means "queued", not "stored". Many fills capture locals of their caller by reference,
// so the caller has to reach postLines, holdLines or CloseTheForm before it returns.
bool TframeInsertMember::writeLine(const char *method, const std::function<void(trv::DataSet &)> &fill)
{
    trv::DataSet *ds = sel();
    if (!ds || !ds->active() || ds->isEmpty()) {
        trv::logError(page.Where(QLatin1String(method)), QStringLiteral("no action line to write into"));
        return false;
    }
    // A line is known by its dataset and its position in the view. Rows must not be inserted,
    // removed or reordered between this call and the post, or the position points at another line.
    const int at = ds->recNo();
    auto same = [&](const TPendingLine &p) { return p.ds == ds && p.recNo == at; };
    // Two writes into one row become one entry and so one post. The fills run in the order they
    // were queued, so where both set a field the later value stays.
    auto it = std::find_if(m_pending.begin(), m_pending.end(), same);
    if (it == m_pending.end())
        it = m_pending.insert(m_pending.end(), TPendingLine{ds, at, QLatin1String(method), {}});
    else
        it->method = QLatin1String(method); // the last step names the post
    it->fills.push_back(fill);
    // A preset queued for this row becomes a real write once a choice touches the line. Its values
    // are filled in first and the choice's values go over them.
    it->presetOnly = false;
    return true;
}

// Queues values for the caller's line that count only if a choice follows on that same row. Until
// writeLine clears presetOnly, postLines skips the entry, so cancelling the picker leaves the line
// alone.
void TframeInsertMember::presetLine(const QList<QPair<QString, QVariant>> &values)
{
    trv::DataSet *ds = sel();
    if (!ds || !ds->active() || ds->isEmpty()) {
        trv::logError(page.Where(QStringLiteral("Pick")), QStringLiteral("no action line to preset"));
        return;
    }
    // The values are captured by copy, since this fill runs long after the call that passed them
    // in.
    auto fill = [values](trv::DataSet &d) {
        for (const auto &[field, value] : values)
            d.fieldByName(field).setValue(value);
    };
    m_pending.push_back(TPendingLine{ds, ds->recNo(), QStringLiteral("Pick"), {fill}, true});
}

// Stores the queued lines as one batch and puts the cursors back. An empty queue counts as
// success. False means that none of the batch was stored; the queue is empty by then too, so a
// failed batch is not tried again by the next call.
bool TframeInsertMember::postLines()
{
    if (m_pending.empty())
        return true;
    // The queue is emptied before anything is written, so that a call arriving during the posts
    // cannot store the same lines a second time.
    std::vector<TPendingLine> pending;
    pending.swap(m_pending);
    // Where each dataset's cursor stands now: the return modes leave it
    // where the caller expects it.
    std::vector<std::pair<QPointer<trv::DataSet>, int>> cursors;
    // One entry per dataset, however many of its lines are queued. The QPointer turns null if the
    // dataset is destroyed meanwhile, and the restore below then skips it.
    for (const TPendingLine &p : pending)
        if (p.ds && std::none_of(cursors.begin(), cursors.end(), [&](const auto &c) { return c.first == p.ds; }))
            cursors.emplace_back(p.ds, p.ds->recNo());
    // The lines of one choice (a set and its reset, a switch's two or
    // three lines) are stored together or not at all.
    const int countBefore = m_linesWritten;
    // NoteLineWritten changes the count and the list while the batch is still running. Both are
    // kept here and put back together, because WrittenSince works out positions from the
    // difference between them.
    const QList<TWrittenLine> writtenBefore = m_written;
    const bool stored = page.StoreTogether(QStringLiteral("postLines"), [&] {
        for (const TPendingLine &p : pending) {
            if (p.presetOnly)
                continue; // closed without a choice: the caller's line stays as it was
            // Failures in this block are thrown rather than skipped: the exception is what makes
            // StoreTogether give up the whole batch instead of keeping half a choice.
            if (!p.ds)
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the action lines went before their post"));
            trv::DataSet &ds = *p.ds;
            ds.setRecNo(p.recNo);
            // The view may have become shorter since the line was queued. Checking where the
            // cursor really landed keeps the values out of a neighbouring row.
            if (ds.recNo() != p.recNo)
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 of the view is gone").arg(p.recNo));
            // page.Edit reports failure by its result, which is turned into an exception here so
            // that the lines already posted in this batch go as well.
            if (!page.Edit(&ds, p.method, [&] {
                    for (const auto &fill : p.fills)
                        fill(ds);
                }))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 was not written").arg(p.recNo));
            NoteLineWritten(ds);
        }
    });
    if (!stored) {
        // Nothing of the choice reached the database: nothing was written.
        m_linesWritten = countBefore;
        m_written = writtenBefore;
    }
    // Runs after a failed batch too. Each cursor has its own guard, so one dataset that refuses
    // does not keep the others from returning to their row. The init-captures copy the pair for
    // the lambda.
    for (const auto &[ds, recNo] : cursors)
        if (ds && recNo > 0)
            page.Guard(QStringLiteral("postLines"), [ds = ds, recNo = recNo] { ds->setRecNo(recNo); });
    return stored;
}

// Moves the queued lines to m_held, to be posted later by the data-word dialog or by CloseTheForm.
// Each line is edited on trial, the resulting field values are noted and the edit is cancelled, so
// the database is not touched for the lines that convert.
void TframeInsertMember::holdLines()
{
    std::vector<TPendingLine> pending;
    pending.swap(m_pending);
    // The writes refer to what the choice's step had at hand: they are
    // made values now, each row's fields as its writes leave them (an
    // edit given up again), so that they outlive the step.
    std::vector<std::pair<QPointer<trv::DataSet>, int>> cursors;
    for (TPendingLine &p : pending) {
        // A line without a dataset cannot be tried out, and a preset may never be written; both
        // are passed on as they are.
        if (!p.ds || p.presetOnly) {
            m_held.push_back(std::move(p));
            continue;
        }
        trv::DataSet &ds = *p.ds;
        if (std::none_of(cursors.begin(), cursors.end(), [&](const auto &c) { return c.first == p.ds; }))
            cursors.emplace_back(p.ds, ds.recNo());
        QList<QPair<QString, QVariant>> values;
        const bool made = page.Guard(p.method, [&] {
            ds.setRecNo(p.recNo);
            if (ds.recNo() != p.recNo)
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 of the view is gone").arg(p.recNo));
            // Values before the edit, to compare with afterwards. Only fields that differ are
            // held: if ON_OFF is -1 already and a fill sets -1 again, no pair is kept for it.
            QVariantList before;
            for (int i = 0; i < ds.fieldCount(); ++i)
                before << ds.field(i).value();
            ds.edit();
            try {
                for (const auto &fill : p.fills)
                    fill(ds);
                for (int i = 0; i < ds.fieldCount(); ++i)
                    if (ds.field(i).value() != before[i])
                        values.append({ds.field(i).fieldName(), ds.field(i).value()});
            } catch (...) {
                // The edit is given up before the exception goes on, otherwise the dataset would
                // stay in edit state with half of the fills in it.
                ds.cancel();
                throw;
            }
            ds.cancel();
        });
        if (!made) {
            // Posted now as before: the dialog then writes the line again.
            m_pending.push_back(std::move(p));
            continue;
        }
        // The fills with their references are replaced by a single one that owns plain values.
        // From here on the entry no longer depends on locals of ApplyTheChoice.
        p.fills = {[values](trv::DataSet &d) {
            for (const auto &[field, value] : values)
                d.fieldByName(field).setValue(value);
        }};
        m_held.push_back(std::move(p));
    }
    for (const auto &[ds, recNo] : cursors)
        if (ds && recNo > 0)
            page.Guard(QStringLiteral("holdLines"), [ds = ds, recNo = recNo] { ds->setRecNo(recNo); });
    // Only lines that could not be turned into values are left in m_pending. They must be posted
    // now, while the locals their fills refer to still exist. Usually the queue is empty and this
    // does nothing.
    postLines();
}

// Puts the held values into the row the cursor stands on, which must be in edit state, so that
// they go out in the same post as the dialog's word. The entry stays in m_held; without a
// ReleaseHeldLine afterwards CloseTheForm writes the line once more.
void TframeInsertMember::ApplyHeldLine(trv::DataSet &ds) const
{
    const int at = ds.recNo();
    for (const TPendingLine &p : m_held)
        if (p.ds == &ds && p.recNo == at && !p.presetOnly)
            for (const auto &fill : p.fills)
                fill(ds);
}

// Drops what is held for the current row, once that row has been posted with its values. The match
// is by position, so the cursor must still be on that row.
void TframeInsertMember::ReleaseHeldLine(trv::DataSet &ds)
{
    const int at = ds.recNo();
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [&](const TPendingLine &p) { return p.ds == &ds && p.recNo == at; }),
                 m_held.end());
}

// Keeps the two records callers use to see what a pick did: a running count that tells whether
// anything was written, and a short list that tells which lines. Called inside the batch of
// postLines, which takes both back if the batch fails.
void TframeInsertMember::NoteLineWritten(trv::DataSet &ds)
{
    ++m_linesWritten;
    TWrittenLine w;
    w.ds = &ds;
    try {
        if (trv::Field *f = ds.findField(QStringLiteral("MEMBERID")))
            w.member = f->asString();
        // A table without line numbers (the notifications' picked action,
        // the bus reactions) has its rows told apart by key, not by line.
        if (trv::Field *nr = ds.findField(QStringLiteral("ACTIONNR")))
            w.line = nr->asInteger();
    } catch (const std::exception &e) {
        // Counted all the same: the caller sees that something was written.
        trv::logException(page.Where(QStringLiteral("NoteLineWritten")), e);
        // Without its dataset the entry matches no hand-over, so Written() passes over a line
        // whose member or number could not be read.
        w.ds = nullptr;
    }
    m_written.append(w);
    // The where-used panel that shows the member just made a target lists
    // this line too: searched again once the pick is written, so that it
    // no longer says "Geen resultaten voor" the member just used.
    try {
        const trv::Field *target = ds.findField(QStringLiteral("ACTIONID"));
        // The flag makes one search of a batch that writes the same target into several lines.
        if (target && !target->asString().isEmpty() && target->asString() == frameSearchReturn.FindMemberID
            && !m_researchQueued) {
            m_researchQueued = true;
            // A zero timer waits for the event loop, so the search runs after the current batch
            // instead of in the middle of it. With this as context the call is dropped if the
            // picker is destroyed first. The panel is tested inside, as it may be hidden by then.
            QTimer::singleShot(0, this, [this] {
                m_researchQueued = false;
                TMainNavigation *nav = TMainNavigation::Instance();
                if (nav && nav->rectSearch && !nav->rectSearch->isHidden() && !frameSearchReturn.FindMemberID.isEmpty())
                    nav->LaunchTheSearch(frameSearchReturn.FindMemberID, false);
            });
        }
    } catch (const std::exception &e) {
        trv::logException(page.Where(QStringLiteral("NoteLineWritten/search")), e);
    }
    // One pick writes a few lines; the last ones are all a caller asks for.
    constexpr qsizetype keep = 64;
    // Only the list is shortened; m_linesWritten counts on, and WrittenSince relies on that
    // difference.
    if (m_written.size() > keep)
        m_written.remove(0, m_written.size() - keep);
}

// Takes an earlier value of the count and returns the lines written after it. With 70 lines
// written and the last 64 kept, first is 6: since 68 starts at entry 62 and gives two lines, since
// 3 would give -3, is raised to 0 and gives all 64.
QList<TframeInsertMember::TWrittenLine> TframeInsertMember::WrittenSince(int since) const
{
    const int first = m_linesWritten - int(m_written.size());
    return m_written.mid(qMax(0, since - first));
}

void TframeInsertMember::setFlank(trv::DataSet &ds, int flank)
{
    // Only the tables of inputs, clocks and touchscreens have a flank.
    if (trv::Field *f = ds.findField(QStringLiteral("FLANK")))
        f->setValue(flank);
}

// Looks at the current row of the members dataset. The series use the answer to choose their wait:
// PAUZE81 with FUNCTION 224, or PAUZE11 with FUNCTION 0.
bool TframeInsertMember::hostIsVintrelais() const
{
    return DataModuleKVS && trv::currentInt(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERTYPE")) == 228;
}

// ------------------------------------------------------------ return modes

void TframeInsertMember::ApplyTheChoice()
{
    using trv::DataSet;
    DataSet *ds = sel();
    // Target and its details are copied into locals that last until this method returns. The fills
    // refer to them and run only when the form closes or the lines are held.
    const QString target = ChoosenMember;
    const TTarget t = m_target;
    auto targetOn = [&](DataSet &d) {
        set(d, "ACTIONID", target);
        set(d, "ON_OFF", -1);
    };
    auto close = [this] { CloseTheForm(); };
    // Mode 20 only starts a search and writes no action line, so it is the one mode that can do
    // without a dataset.
    if (!ds && RetVal != 20) {
        trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice"), QStringLiteral("no action dataset"));
        close();
        return;
    }
    switch (RetVal) {
    case 1: {
        writeLine("ApplyTheChoice", [&](DataSet &d) {
            set(d, "ACTIONID", target);
            // The condition lines of the AND and OR functions become Set
            // conditions unless they ask for Reset.
            const int nr = d.fieldByName(QStringLiteral("ACTIONNR")).asInteger();
            if (nr >= 14 && nr <= 25 && d.fieldByName(QStringLiteral("FUNCTION")).asInteger() != 16) {
                set(d, "FUNCTION", 48);
                set(d, "ON_OFF", -1);
            }
        });
        return close();
    }
    case 2:
    case 3:
        writeLine("ApplyTheChoice", targetOn);
        // The dialog has to open on the line above the one that got the target. holdLines brings
        // the cursor back to this row after its trial edits.
        ds->prior();
        return handOverToDataWord(RetVal);
    case 4:
        writeLine("ApplyTheChoice", [&](DataSet &d) { set(d, "ACTIONID", target); });
        ds->next();
        return close();
    case 5:
        writeLine("ApplyTheChoice", targetOn);
        ds->next();
        // The line below gets the matching stop command for the target's group. The address
        // depends on the target's type: type 2 gives 220, type 5 gives 22.
        writeLine("ApplyTheChoice", [&](DataSet &d) {
            set(d, "FUNCTION", 128);
            set(d, "ON_OFF", -1);
            set(d, "ACTIONID", QStringLiteral("DATAW"));
            set(d, "DATANAME", QStringLiteral("Stop Dimmer"));
            set(d, "DATAGR", t.group);
            set(d, "DATAAD", (t.type == 2 || t.type == 121 || t.type == 123) ? 220 : 22);
        });
        ds->next();
        return close();
    case 6:
    case 7: {
        // Mode 7 sets the partner line to 48, mode 6 to 16. Starting on row 5, the target goes
        // into row 5 and its screenId into row 4, and moveBy(2) ends on row 6.
        const int partnerFunction = RetVal == 7 ? 48 : 16;
        writeLine("ApplyTheChoice", targetOn);
        ds->prior();
        writeLine("ApplyTheChoice", [&](DataSet &d) {
            set(d, "FUNCTION", partnerFunction);
            set(d, "ON_OFF", -1);
            set(d, "ACTIONID", t.screenId);
        });
        ds->moveBy(2);
        return close();
    }
    case 9:
        writeLine("ApplyTheChoice", targetOn);
        ds->next();
        // Both lines get the same target. The first keeps the FUNCTION it had, the second is made
        // 16.
        writeLine("ApplyTheChoice", [&](DataSet &d) {
            set(d, "FUNCTION", 16);
            targetOn(d);
        });
        ds->next();
        return close();
    case 10:
        // Works upwards from the last of three lines: from row 6 it writes 6, 5 and 4. There is no
        // step back after the third write, so moveBy(3) lands on row 7, just below the group.
        for (int i = 0; i < 3; ++i) {
            writeLine("ApplyTheChoice", targetOn);
            if (i < 2)
                ds->prior();
        }
        ds->moveBy(3);
        return close();
    case 11:
        ds->moveBy(-2);
        writeLine("ApplyTheChoice", targetOn);
        // This mode returns without closing, so nothing else would post the line while the locals
        // its fill refers to still exist. The form then opens again for a second choice, with
        // SetFollowing telling it which.
        postLines();
        SetFollowing = true;
        trv::prompts().message(QStringLiteral("Selecteer het adres dat moet volgen"));
        ActivateTheForm();
        return;
    case 12:
        // The current line is left alone; the two below it get the target. From row 3 that is rows
        // 4 and 5, with the cursor ending on row 6.
        for (int i = 0; i < 2; ++i) {
            ds->next();
            writeLine("ApplyTheChoice", targetOn);
        }
        ds->next();
        return close();
    case 13:
        pairShutter();
        return close();
    case 14:
        writeLine("ApplyTheChoice", [&](DataSet &d) {
            targetOn(d);
            set(d, "FUNCTION", 96);
        });
        ds->prior();
        return handOverToDataWord(14);
    case 20: {
        frameSearchReturn.FindMemberID = target;
        TMainNavigation *nav = TMainNavigation::Instance();
        try {
            // A missing search is thrown into the catch just below, so that it is logged the same
            // way as a search that fails. The form closes in both cases.
            if (!nav || !nav->Links.StartSearch)
                throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("the search is not available"));
            nav->Links.StartSearch(false);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TframeInsertMember.ApplyTheChoice/StartSearch"), e);
        }
        return close();
    }
    case 22:
        writeLine("ApplyTheChoice", [&](DataSet &d) { set(d, "ACTIONID", target); });
        return close();
    case 23:
        // The two series modes do not close after a successful write: the picker stays open for
        // the next step, and RetVal keeps its value.
        return writeSeriesLine();
    case 24:
        return writeShutterSeriesLine();
    case 25:
    case 26:
        writeLine("ApplyTheChoice", [&](DataSet &d) { set(d, "MEMBERID", target); });
        return close();
    default:
        trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice"), QStringLiteral("no return mode %1").arg(RetVal));
        return close();
    }
}

// Passes the choice on to the data-word dialog with the details of the target. Mode 2 asks for
// "Timer", mode 3 passes the first three characters of the version and the type, and mode 14
// leaves both at their defaults.
void TframeInsertMember::handOverToDataWord(int mode)
{
    // The dialog writes its word into the lines of this choice: they are
    // held, and each is posted once, with the dialog's word or when the
    // picker closes (see ApplyHeldLine).
    holdLines();
    // Keeps CloseTheForm from setting RetForm to one of the MT forms.
    ReturnToForm = false;
    TDataWordRequest r;
    r.RetVal = mode;
    if (mode == 2) {
        r.ModVer = QStringLiteral("Timer");
    } else if (mode == 3) {
        r.ModVer = m_target.version.left(3);
        r.ModType = m_target.type;
    }
    r.MemberID = m_target.id;
    r.Version = m_target.version;
    r.Group = m_target.group;
    r.Address = m_target.address;
    if (!ShowDataWord) {
        // The lines stay as written, the data line without its word.
        trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice"), QStringLiteral("no data-word dialog"));
        // Closing posts what holdLines has just put aside, so the choice is not lost without a
        // dialog.
        CloseTheForm();
        return;
    }
    page.Guard(QStringLiteral("ApplyTheChoice/DataWord"), [&] { ShowDataWord(r); });
}

// ------------------------------------------------------------ shutter pairing

void TframeInsertMember::pairShutter()
{
    // The flag is cleared as it is read, so the old link is removed once only. This must come
    // before the new SCREENID is written, as the removal works on the link that stands in the row.
    if (std::exchange(m_unpairFirst, false)) {
        // The link the installer chose to remove goes now that a partner is
        // chosen; the members dataset ends on the edited relay again.
        RemoveShutterPairing(QStringLiteral("TframeInsertMember.ApplyTheChoice/Unpair"));
    }
    TDataModuleKVS &dm = *DataModuleKVS;
    trv::DataSet *m = dm.cdsMembers;
    const QString target = ChoosenMember;
    // Kept because the search for the partner replaces the filter. NOFILTER marks that filtering
    // was off, which differs from an active filter that has to be set again.
    const QString filterWas = m->filtered() ? m->filter() : QStringLiteral("NOFILTER");
    const QString self = trv::currentText(m, QStringLiteral("MEMBERID"));
    // SendParameters is not told which relay is meant, so each call is made while its relay is the
    // current row: the edited one before the filter changes, the chosen one before it is restored.
    auto sendParameters = [](const char *who) {
        if (!dmBusConnection || !dmBusConnection->SendParameters())
            trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice/SendParameters"),
                          QStringLiteral("the parameters of the %1 relay were not sent").arg(QLatin1String(who)));
    };
    bool sendSelf = false;
    page.Edit(m, QStringLiteral("ApplyTheChoice/Pair"), [&] {
        set(*m, "SCREENID", target);
        const int type = m->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
        if (type == 1) {
            set(*m, "MEMBERTYPE", 20);
            set(*m, "PARAM4", -1);
        } else if (TDataModuleKVS::IsRelayModuleType(type)) {
            // A relay of a four-relay module stays what it is (so its own
            // editor opens); the bit of its box position makes it a shutter.
            set(*m, TDataModuleKVS::ShutterParamName(type, m->fieldByName(QStringLiteral("BOXNR")).asInteger())
                        .toLatin1().constData(),
                -1);
        }
        // Read again, because type 1 has just become 20 in this same edit and the decision to send
        // depends on the new type.
        const int now = m->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
        sendSelf = now == 20 || TDataModuleKVS::IsRelayModuleType(now);
    });
    if (sendSelf)
        sendParameters("edited");

    // Filtering on the id reaches the partner even when the caller's own filter hides it. An empty
    // result means that there is no such member.
    m->setFilter(trv::filters::equals(QStringLiteral("MEMBERID"), target));
    m->setFiltered(true);
    if (!m->isEmpty()) {
        bool sendTarget = false;
        page.Edit(m, QStringLiteral("ApplyTheChoice/PairTarget"), [&] {
            if (m->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger() == 1) {
                set(*m, "PARAM4", -1);
                set(*m, "MEMBERTYPE", 20);
            }
            set(*m, "SCREENID", self);
            sendTarget = m->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger() == 20;
        });
        if (sendTarget)
            sendParameters("chosen");
    } else {
        trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice/Pair"), QStringLiteral("member ") + target
                                                                                    + QStringLiteral(" not found"));
    }
    if (filterWas == QLatin1String("NOFILTER")) {
        m->setFiltered(false);
    } else {
        m->setFilter(filterWas);
        m->setFiltered(true);
    }
    // Changing the filter can move the cursor, so the edited relay is looked up again by the id
    // read at the start.
    m->locate(QStringLiteral("MEMBERID"), {self});
}

// ------------------------------------------------------------ series

void TframeInsertMember::writeSeriesLine()
{
    trv::DataSet *ds = sel();
    if (!StepEditor) {
        trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice"), QStringLiteral("no step-machine editor"));
        CloseTheForm();
        return;
    }
    const TTarget t = m_target;
    // This one address of an SDim gets FUNCTION 128; other targets get the function chosen for the
    // series.
    const bool groupReset = t.version == QLatin1String("SDim") && t.address == 219;
    writeLine("ApplyTheChoice", [&](trv::DataSet &d) {
        set(d, "ACTIONID", t.id);
        set(d, "ON_OFF", -1);
        set(d, "FUNCTION", groupReset ? 128 : SerieFunctVal);
    });
    static const QList<int> slowTargets = {5, 17, 7, 31, 34, 8, 9, 18, 29, 121, 123};
    const QString key = DataModuleKVS->RetForm;
    if (key == QLatin1String("StLogic") && (slowTargets.contains(t.type) || groupReset)) {
        // A module that needs a moment gets a one-second wait after it.
        if (nextRow(*ds)) {
            const bool vint = hostIsVintrelais();
            writeLine("ApplyTheChoice", [&](trv::DataSet &d) {
                set(d, "ACTIONID", vint ? QStringLiteral("PAUZE81") : QStringLiteral("PAUZE11"));
                set(d, "FUNCTION", vint ? 224 : 0);
                set(d, "ON_OFF", -1);
            });
            StepEditor->LoopLine() += 1;
        } else {
            trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice"),
                          QStringLiteral("no line left for the wait after ") + t.id);
        }
    }
    // Posted before the editor refills, so that it reads stored lines, and before the locals used
    // by the fills go.
    postLines();
    StepEditor->LoopLine() += 1;
    StepEditor->EndInsert() = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
    StepEditor->Refill();
    showMembersTab();
}

// Writes the Reset of the chosen shutter's partner and only remembers the shutter itself.
// finishShutterSeries writes the shutters behind one shared wait when the form closes.
void TframeInsertMember::writeShutterSeriesLine()
{
    trv::DataSet *ds = sel();
    if (ChoosenRolMember.isEmpty()) {
        trv::prompts().message(QStringLiteral("Deze member heeft geen rolluikkoppeling"));
        CloseTheForm();
        return;
    }
    if (!StepEditor) {
        trv::logError(QStringLiteral("TframeInsertMember.ApplyTheChoice"), QStringLiteral("no step-machine editor"));
        CloseTheForm();
        return;
    }
    writeLine("ApplyTheChoice", [&](trv::DataSet &d) {
        set(d, "ACTIONID", ChoosenRolMember);
        set(d, "ON_OFF", -1);
        set(d, "FUNCTION", 16);
    });
    postLines();
    // Remembered in the order of choosing, which is the order the shutters are written in later.
    RolSerie << ChoosenMember;
    StepEditor->LoopLine() += 1;
    StepEditor->EndInsert() = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
    StepEditor->Refill();
    showMembersTab();
}

// Completes the shutter series: a wait in the current row, then one row per remembered shutter.
// Two shutters thus need three rows. Does nothing when no shutter was chosen.
void TframeInsertMember::finishShutterSeries()
{
    if (RolSerie.isEmpty())
        return;
    trv::DataSet *ds = sel();
    const QStringList shutters = RolSerie;
    // Emptied before the writing, so that a second CloseTheForm does not add the same lines again.
    RolSerie.clear();
    if (!ds)
        return;
    // The partners' Reset lines are written; after a second the shutters
    // themselves.
    const bool vint = hostIsVintrelais();
    writeLine("CloseTheForm", [&](trv::DataSet &d) {
        set(d, "ACTIONID", vint ? QStringLiteral("PAUZE81") : QStringLiteral("PAUZE11"));
        set(d, "FUNCTION", vint ? 224 : 0);
        set(d, "ON_OFF", -1);
    });
    // The partners were set to 16, so a series with 16 gives the shutters 48 instead; another
    // function is used unchanged.
    const int function = SerieFunctVal == 16 ? 48 : SerieFunctVal;
    bool room = nextRow(*ds);
    for (const QString &id : shutters) {
        // Tested before each write: without a fresh row the next shutter would be merged into the
        // line of the one before. The shutters that did fit are still posted.
        if (!room) {
            trv::logError(QStringLiteral("TframeInsertMember.CloseTheForm"),
                          QStringLiteral("no line left for shutter ") + id);
            break;
        }
        writeLine("CloseTheForm", [&](trv::DataSet &d) {
            set(d, "ACTIONID", id);
            set(d, "ON_OFF", -1);
            set(d, "FUNCTION", function);
        });
        room = nextRow(*ds);
    }
    // Posted here, as the fills refer to the local list of shutters.
    postLines();
    if (StepEditor)
        StepEditor->EndInsert() = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
}

// Adds a wait of the entered length to the step machine, sends the line to the module and moves
// the editor on. A dataset from sel() also means that the data module exists, so it is used below
// without another test.
void TframeInsertMember::writeWaitStep(bool minutes)
{
    trv::DataSet *ds = sel();
    if (!StepEditor || !ds) {
        trv::logError(QStringLiteral("TframeInsertMember.btnWTSecClick"), QStringLiteral("no step machine to wait in"));
        return;
    }
    const QString count = cbeWTTime->currentText();
    const bool vint = trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("VERSION")).startsWith(QLatin1String("P_1"));
    // The wait's id is this prefix followed by the text of the box: seconds with "5" give PAUZE15,
    // or PAUZE85 when the version starts with P_1.
    const QString prefix = vint ? (minutes ? QStringLiteral("PAUZE9") : QStringLiteral("PAUZE8"))
                                : (minutes ? QStringLiteral("PAUZE2") : QStringLiteral("PAUZE1"));
    writeLine("btnWTSecClick", [&](trv::DataSet &d) {
        set(d, "ACTIONID", prefix + count);
        set(d, "FUNCTION", vint ? 224 : 0);
        set(d, "ON_OFF", -1);
    });
    // The order of the tests matters: the line is sent to the module only after it has been
    // stored.
    if (!postLines() || !dmBusConnection || !dmBusConnection->ProgramALine(true))
        trv::logError(QStringLiteral("TframeInsertMember.btnWTSecClick"), QStringLiteral("the wait line was not programmed"));
    StepEditor->LoopLine() += 1;
    StepEditor->EndInsert() = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
    StepEditor->Refill();
    showMembersTab();
}

// ------------------------------------------------------------ closing

void TframeInsertMember::CloseTheForm()
{
    if (HideDataWord)
        page.Guard(QStringLiteral("CloseTheForm/DataWord"), [&] { HideDataWord(); });
    page.Guard(QStringLiteral("CloseTheForm"), [&] { finishShutterSeries(); });
    // Every line of the choice is posted before the caller is shown again,
    // also those the data-word dialog left as the picker wrote them.
    m_pending.insert(m_pending.begin(), std::make_move_iterator(m_held.begin()), std::make_move_iterator(m_held.end()));
    m_held.clear();
    // The form closes whatever the result. After a failed batch the written count is unchanged by
    // it, which is what TPickHandOver::Cancelled looks at.
    postLines();
    // The picker is used again for the next choice, so no mode of this one may remain. The guarded
    // part below can fail without keeping these from being cleared.
    SelectSetReset = SelectSet = SelectOneLine = GotoRetVal13 = GotoRetVal20 = GotoRetVal22 = false;
    StepperSeries = StepperSeriesRol = SelectOnlyLed = SelectOldLogicIN = SetFollowing = RolInAutomation = false;
    RetVal = 0;
    page.Guard(QStringLiteral("CloseTheForm"), [&] {
        // Only these three tables set the form to return to; for another dataset RetForm stays as
        // it was.
        if (ReturnToForm && DataModuleKVS && sel()) {
            trv::DataSet *ds = sel();
            if (ds == DataModuleKVS->cdsMTAct)
                DataModuleKVS->RetForm = QStringLiteral("MTButtons");
            else if (ds == DataModuleKVS->cdsMTSpeedAct)
                DataModuleKVS->RetForm = QStringLiteral("MTSpeedBut");
            else if (ds == DataModuleKVS->cdsMTCommAct)
                DataModuleKVS->RetForm = QStringLiteral("MTCommButtons");
        }
        showMembersTab();
        TMainNavigation *nav = TMainNavigation::Instance();
        if (!nav)
            return;
        if (QStackedWidget *right = nav->tcRight())
            if (QWidget *monitor = right->findChild<QWidget *>(QStringLiteral("tiBusMonitor"), Qt::FindDirectChildrenOnly))
                right->setCurrentWidget(monitor);
        nav->ShowBlurrInsert(false);
        if (TMainform *mf = TMainform::Instance())
            mf->loMain->setEnabled(true);
        // A remembered width under 200 is replaced by the stored bus monitor width: 180 is not
        // used, 350 is.
        nav->SetRightPanelWidth(nav->RetrectRight < 200 ? TKVSXEAppIniSettings::BusMonWidth() : nav->RetrectRight);
        nav->ActivateAFrame();
    });
}

// ------------------------------------------------------------ hand-over

void TPickHandOver::Remember(std::initializer_list<const char *> fields)
{
    Forget();
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
    try {
        if (!ds || !ds->active() || ds->isEmpty())
            return;
        if (trv::Field *nr = ds->findField(QStringLiteral("ACTIONNR"))) {
            m_line = nr->asInteger();
            if (trv::Field *f = ds->findField(QStringLiteral("MEMBERID")))
                m_member = f->asString();
            // The key is noted besides the line number so that Restore can find this very row
            // first. Without a key field name the first field serves as key.
            m_rowKeyField = ds->keyFieldName().isEmpty() ? ds->field(0).fieldName() : ds->keyFieldName();
            m_rowKey = ds->fieldByName(m_rowKeyField).value();
        } else {
            // A table of lines without numbers (the app's reactions): the row's key.
            m_keyField = ds->keyFieldName().isEmpty() ? ds->field(0).fieldName() : ds->keyFieldName();
            m_key = ds->fieldByName(m_keyField).value();
        }
        for (const char *name : fields)
            m_fields.append({QLatin1String(name), ds->fieldByName(QLatin1String(name)).value()});
        // Set last, since a set dataset is what marks the row as remembered for the other methods.
        // An early return or a failed read leaves it null.
        m_ds = ds;
        // The count at this moment is the starting point: Cancelled compares with it and Written
        // lists what came after it.
        if (TframeInsertMember *p = TframeInsertMember::Instance())
            m_written = p->LinesWritten();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TPickHandOver.Remember"), e);
        Forget();
    }
}

// True when a row is remembered and the picker has written nothing since: 12 lines then and 12 now
// is a cancel, 13 is not. A picker that no longer exists counts as a cancel too.
bool TPickHandOver::Cancelled() const
{
    const TframeInsertMember *p = TframeInsertMember::Instance();
    return m_ds && (!p || p->LinesWritten() == m_written);
}

// For a caller that created something just for this pick. Restore then runs the undo instead of
// putting field values back. Without a remembered row the undo is ignored.
void TPickHandOver::MadeForThePick(std::function<bool()> undo)
{
    if (Remembered())
        m_undo = std::move(undo);
}

// Puts the remembered row back and forgets it, so it works once per Remember. False means that
// nothing was remembered, the row was not found, or the write or undo failed.
bool TPickHandOver::Restore(const QString &where)
{
    if (m_undo) {
        // Taken out before Forget clears it, and forgotten before it runs, so that the undo cannot
        // be started a second time from within.
        const std::function<bool()> undo = std::move(m_undo);
        Forget();
        try {
            return undo();
        } catch (const std::exception &e) {
            trv::logException(where, e);
            return false;
        }
    }
    trv::DataSet *ds = m_ds;
    const QString member = m_member;
    const int line = m_line;
    const auto fields = m_fields;
    const QString keyField = m_keyField;
    const QVariant key = m_key;
    const QString rowKeyField = m_rowKeyField;
    const QVariant rowKey = m_rowKey;
    Forget();
    if (!ds)
        return false;
    try {
        // The remembered row itself while it still holds the line; a row
        // stored meanwhile under a new key is found by its line.
        auto sameRow = [&] {
            // The key alone is not enough: the row must also still have the same line number and,
            // if known, the same member.
            return !rowKeyField.isEmpty() && !rowKey.isNull() && ds->locate(rowKeyField, {rowKey})
                   && ds->fieldByName(QStringLiteral("ACTIONNR")).asInteger() == line
                   && (member.isEmpty() || ds->fieldByName(QStringLiteral("MEMBERID")).asString() == member);
        };
        // A table without line numbers is searched by key only. Otherwise the remembered row is
        // tried first, then the line number, together with the member if there is one.
        const bool found = !keyField.isEmpty() ? ds->locate(keyField, {key})
                           : sameRow()         ? true
                           : member.isEmpty()  ? ds->locate(QStringLiteral("ACTIONNR"), {line})
                                               : ds->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, line});
        if (!found) {
            trv::logError(where, QStringLiteral("line %1 of member %2 not found; not put back").arg(line).arg(member));
            return false;
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
    // A line that holds its remembered values already is not posted again:
    // where a post programs the module, that would send it for nothing.
    bool same = true;
    try {
        for (const auto &f : fields) {
            const QVariant now = ds->fieldByName(f.first).value();
            // Null is compared separately, so that an empty field and one holding 0 or an empty
            // text count as different.
            if (now.isNull() != f.second.isNull() || (!now.isNull() && now != f.second))
                same = false;
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
        // If the present values cannot be read, the row is written after all rather than taken as
        // unchanged.
        same = false;
    }
    if (same)
        return true;
    return trv::tryWriteRow(ds, where, trv::RowWrite::Edit, [&] {
        for (const auto &f : fields)
            ds->fieldByName(f.first).setValue(f.second);
    });
}

// The line numbers the pick wrote for the remembered dataset and member, in rising order. A line
// posted twice appears once.
QList<int> TPickHandOver::Written() const
{
    QList<int> lines;
    const TframeInsertMember *p = TframeInsertMember::Instance();
    if (!m_ds || !p)
        return lines;
    for (const auto &w : p->WrittenSince(m_written))
        if (w.ds == m_ds && w.member == m_member && !lines.contains(w.line))
            lines.append(w.line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Sends the lines of the pick to the module one by one and returns how many were accepted, which
// can be fewer than were written.
int TPickHandOver::ProgramWritten(const QString &where)
{
    trv::DataSet *ds = m_ds;
    const QList<int> lines = Written();
    if (!ds || lines.isEmpty())
        return 0;
    if (!dmBusConnection) {
        trv::logError(where, QStringLiteral("no bus link; %1 line(s) not programmed").arg(lines.size()));
        return 0;
    }
    // ProgramALine is not given a line, so the cursor has to stand on the right row before each
    // call.
    auto standOn = [&](int line) {
        return m_member.isEmpty() ? ds->locate(QStringLiteral("ACTIONNR"), {line})
                                  : ds->locate(QStringLiteral("MEMBERID;ACTIONNR"), {m_member, line});
    };
    int programmed = 0;
    for (int line : lines) {
        try {
            if (!standOn(line)) {
                trv::logError(where, QStringLiteral("line %1 of member %2 not found; not programmed").arg(line).arg(m_member));
                // A line that cannot be found is logged and passed over; the remaining lines are
                // still sent.
                continue;
            }
        } catch (const std::exception &e) {
            trv::logException(where, e);
            continue;
        }
        if (dmBusConnection->ProgramALine(false))
            ++programmed;
    }
    try {
        // Back to the line the caller was on, as the loop leaves the cursor on the last line it
        // found.
        standOn(m_line);
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    return programmed;
}

// With the dataset null, Cancelled gives false, Written an empty list and Restore false, until the
// next Remember.
void TPickHandOver::Forget()
{
    m_ds = nullptr;
    m_member.clear();
    m_line = 0;
    m_keyField.clear();
    m_key.clear();
    m_rowKeyField.clear();
    m_rowKey.clear();
    m_fields.clear();
    m_written = 0;
    m_undo = nullptr;
}
