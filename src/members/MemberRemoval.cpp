#include "members/MemberRemoval.h"
#include "members/TableWalk.h"

#include "bus/BusDataAccess.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/ToSyncWriter.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"

using Step = TMemberRemoval::TWalkStep;
using Kind = TMemberRemoval::TStepKind;
using tablewalk::failure;
using tablewalk::allRows;
using tablewalk::rowsWhere;
using tablewalk::opened;

namespace {

// The switches of the walk: clear ActionID, Function and On_Off (and Flank
// where the table holds flanks); Module programs the cleared lines.
constexpr Step lines(const char *ds, bool module, bool flank = false)
{
    return Step{ds, Kind::Lines, module, flank};
}
constexpr Step side(const char *ds) { return Step{ds, Kind::Side}; }
// Lines whose target stays named: only Function and On_Off are cleared.
constexpr Step offOnly(const char *ds) { return Step{ds, Kind::Lines, false, false, true, false, true}; }
// A button: only its target is emptied.
constexpr Step button(const char *ds) { return Step{ds, Kind::Lines, false, false, false, true, false}; }

void setIfPresent(trv::DataSet &ds, const char *field, const QVariant &value)
{
    if (trv::Field *f = ds.findField(QLatin1String(field)))
        f->setValue(value);
}

// Deletes every row of the view and writes the deletions through.
int deleteAll(trv::DataSet &view, trv::DataSet &shared)
{
    int n = 0;
    view.first();
    while (!view.isEmpty()) {
        view.remove();
        ++n;
    }
    if (n)
        TDataModuleKVS::ApplyUpdates(shared);
    return n;
}

// What the user calls the lines of a table in the progress list: the kind
// of module that holds them (the member type's description), or the part
// of the project they belong to; in the user's language, never the
// dataset's own name.
QString placeName(const QString &dataSet)
{
    static const struct {
        const char *dataSet;
        const char *typeCode; // the member type whose lines these are
        const char *place;    // else: what the user calls them
    } kPlaces[] = {
        {"cdsAQPC", "AQP", nullptr},
        {"cdsEXTMSG", nullptr, "Externe berichten"},
        {"cdsReact", nullptr, "Reacties op de bus"},
        {"cdsQTHDiff", nullptr, "Temperatuurverschillen"},
        {"cdsMTBut", nullptr, "App: knoppen"},
        {"cdsMTAct", nullptr, "App: acties"},
        {"cdsMTReact", nullptr, "App: reacties"},
        {"cdsMTSpeedBut", nullptr, "App: snelknoppen"},
        {"cdsMTSpeedAct", nullptr, "App: acties van de snelknoppen"},
        {"cdsMTCommBut", nullptr, "App: communicatieknoppen"},
        {"cdsMTCommAct", nullptr, "App: acties van de communicatieknoppen"},
        {"cdsInOld", nullptr, "Oudere ingangsmodules"},
        {"cdsOldLogic", nullptr, "Oudere logica"},
        {"cdsOldRC5", nullptr, "Oudere infraroodmodules"},
        {"cdsOldDim", nullptr, "Oudere dimmers"},
    };
    QString code = dataSet.startsWith(QLatin1String("cds"), Qt::CaseInsensitive) ? dataSet.mid(3) : dataSet;
    for (const auto &p : kPlaces) {
        if (dataSet.compare(QLatin1String(p.dataSet), Qt::CaseInsensitive) != 0)
            continue;
        if (p.place)
            return trv::promptText(QString::fromUtf8(p.place));
        code = QLatin1String(p.typeCode);
    }
    const ZavCStuff &types = ZavCStuff::instance();
    const int type = types.FindMemberTypeTypeByMemberTypeText(code.toUpper());
    const QString desc = type == ZavCStuff::UnknownMemberType ? QString() : types.FindMemberTypeDescNLByMemberTypeType(type);
    // A table no one named yet: its code, as the module lists show it.
    return desc.isEmpty() ? code.toUpper() : trv::promptText(desc);
}

} // namespace

const std::vector<Step> &TMemberRemoval::DeleteWalk()
{
    static const std::vector<Step> walk{
        lines("cdsSWC", true), lines("cdsGlw1K", true), lines("cdsPQN", true, true), lines("cdsMVD", true),
        lines("cdsVSN", true), lines("cdsRTC", true), lines("cdsPHQ", true), lines("cdsHCQ", true, true),
        lines("cdsHVQ", true, true), side("cdsHVQSETT"), side("cdsHVQPRESET"), lines("cdsQTH", true),
        lines("cdsQPT", true), lines("cdsQPM", true), lines("cdsDMX", true), lines("cdsANQ", true),
        lines("cdsAKQ", true), lines("cdsAQP", true), lines("cdsAQPC", true), lines("cdsRGBW", true),
        side("cdsRGBWC"), side("cdsRGBWS"), side("cdsRGBWF"), side("cdsRGBWCameleon"), side("cdsRGBWSurprise"),
        side("cdsRGBWConfig"), side("cdsRGBWDMX"), lines("cdsSWQ", true), lines("cdsAN10V", true),
        lines("cdsQSX", true), lines("cdsCJ8", true), lines("cdsEXTMSG", false, true), lines("cdsHQI", true),
        offOnly("cdsReact"), offOnly("cdsQTHDiff"), button("cdsMTBut"), lines("cdsMTAct", false, true),
        lines("cdsMTReact", false, true), button("cdsMTSpeedBut"), lines("cdsMTSpeedAct", false, true),
        button("cdsMTCommBut"), lines("cdsMTCommAct", false, true), Step{"cdsMTAddMembers", Kind::AppEntries},
        lines("cdsInOld", true, true), lines("cdsOldLogic", true), lines("cdsOldRC5", true), lines("cdsOldDim", true),
    };
    return walk;
}

const std::vector<Step> &TMemberRemoval::EraseWalk()
{
    static const std::vector<Step> walk{
        lines("cdsSWC", true), lines("cdsGlw1K", true), lines("cdsPQN", true, true), lines("cdsMVD", true),
        lines("cdsHQI", true), lines("cdsVSN", true), lines("cdsRTC", true), lines("cdsPHQ", true),
        lines("cdsQTH", true), lines("cdsQPT", true), lines("cdsQPM", true), lines("cdsDMX", true),
        lines("cdsANQ", true), lines("cdsAKQ", true), lines("cdsQSX", true), lines("cdsCJ8", true),
        lines("cdsEXTMSG", false, true), button("cdsMTBut"), lines("cdsMTAct", false, true),
        lines("cdsMTReact", false, true), button("cdsMTSpeedBut"), lines("cdsMTSpeedAct", false, true),
        button("cdsMTCommBut"), lines("cdsMTCommAct", false, true), lines("cdsInOld", true, true),
        lines("cdsOldLogic", true), lines("cdsOldRC5", true), lines("cdsOldDim", true),
    };
    return walk;
}

TMemberRemoval::TMemberRemoval(QObject *parent) : QObject(parent)
{
    m_timer = new trv::Timer(this);
    m_timer->setSingleShot(true);
    m_timer->onTimeout = [this] { run(); };
}

TMemberRemoval::~TMemberRemoval() = default;

bool TMemberRemoval::RemoveIt(const QString &memberId, TDone done)
{
    return start(TMode::Delete, memberId, std::move(done));
}

bool TMemberRemoval::RemoveEach(const QStringList &ids, std::function<bool(const QString &)> before,
                                std::function<void(bool)> done)
{
    if (m_running || m_eachActive) {
        trv::logError(QStringLiteral("TDeleteMember.RemoveIt"), QStringLiteral("a deletion runs already"));
        return false;
    }
    m_each = ids;
    m_eachBefore = std::move(before);
    m_eachDone = std::move(done);
    m_eachActive = true;
    m_eachStopped = false;
    eachNext();
    return true;
}

void TMemberRemoval::StopEach()
{
    if (!m_eachActive)
        return;
    m_each.clear();
    m_eachStopped = true;
}

void TMemberRemoval::eachNext()
{
    while (m_eachActive && !m_each.isEmpty()) {
        const QString id = m_each.takeFirst();
        if (m_eachBefore && !m_eachBefore(id))
            continue;
        m_eachEndedAtOnce = false;
        m_eachStarting = true;
        const bool started = RemoveIt(id, [this](const TResult &) {
            if (m_eachStarting)
                m_eachEndedAtOnce = true;
            else
                eachNext();
        });
        m_eachStarting = false;
        if (!started) {
            m_each.clear();
            finishEach(false);
            return;
        }
        if (!m_eachEndedAtOnce)
            return;
    }
    if (m_eachActive)
        finishEach(!m_eachStopped);
}

void TMemberRemoval::finishEach(bool complete)
{
    m_eachActive = false;
    m_eachStopped = false;
    m_eachBefore = nullptr;
    std::function<void(bool)> cb = std::move(m_eachDone);
    m_eachDone = nullptr;
    if (cb)
        cb(complete);
}

bool TMemberRemoval::Erase(const QString &memberId)
{
    return start(TMode::Erase, memberId, TDone());
}

void TMemberRemoval::Hurry()
{
    if (!m_running || m_hurry)
        return;
    m_hurry = true;
    m_result.hurried = true;
    if (m_timer->isActive()) {
        m_timer->stop();
        run();
    }
}

QString TMemberRemoval::where(const char *delPlace, const char *erasePlace) const
{
    return QLatin1String(m_mode == TMode::Delete ? delPlace : erasePlace);
}

void TMemberRemoval::progress(const QString &line)
{
    if (m_mode == TMode::Delete && Progress)
        Progress(line);
}

bool TMemberRemoval::pauses() const
{
    return m_mode == TMode::Delete && !m_hurry && dmBusConnection && dmBusConnection->linkOpen();
}

bool TMemberRemoval::start(TMode mode, const QString &memberId, TDone done)
{
    if (m_running) {
        trv::logError(QStringLiteral("TDeleteMember.RemoveIt"), QStringLiteral("a deletion runs already"));
        return false;
    }
    m_mode = mode;
    m_steps = mode == TMode::Delete ? &DeleteWalk() : &EraseWalk();
    m_id = memberId;
    m_done = std::move(done);
    m_result = TResult();
    m_result.memberId = memberId;
    m_keep.clear();
    m_ended = false;
    m_step = -1;
    m_stepOpen = false;
    m_rows.clear();
    m_row = 0;
    m_unwritten = false;
    m_ownSteps.clear();
    m_ownFailed = false;
    m_hurry = false;

    trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (mode == TMode::Delete) {
        // The member must exist; the one after it in the members list (the
        // one before it for the last) is selected afterwards.
        bool found = false;
        try {
            // The neighbour in the list as shown; a member hidden by the
            // list's filter takes its neighbour among all members.
            auto pick = [&](std::unique_ptr<trv::DataSet> view) {
                if (!view->locate(QStringLiteral("MEMBERID"), {memberId}))
                    return false;
                view->next();
                if (view->eof()) {
                    view->locate(QStringLiteral("MEMBERID"), {memberId});
                    view->prior();
                }
                const QString other = view->fieldByName(QStringLiteral("MEMBERID")).asString();
                m_keep = other == memberId ? QString() : other;
                return true;
            };
            if (members && members->active())
                found = pick(members->clone(false)) || pick(members->clone(true));
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("DeleteMember.RemoveIt"), e);
            found = false;
        }
        if (!found) {
            trv::logError(QStringLiteral("TDeleteMember.RemoveIt"),
                          QStringLiteral("Unable to delete the member. MemberID not found: ") + memberId);
            TDone cb = std::move(m_done);
            m_done = nullptr;
            if (cb)
                cb(m_result);
            return true;
        }
    } else if (!members || !members->active()) {
        trv::logError(QStringLiteral("ZavDelChange, Delete action"), QStringLiteral("no project open"));
        return false;
    }
    m_running = true;
    if (mode == TMode::Delete && Busy)
        Busy(true);
    run();
    return true;
}

void TMemberRemoval::run()
{
    if (m_inRun || !m_running)
        return;
    m_inRun = true;
    while (m_running) {
        if (m_stepOpen && m_row < m_rows.size()) {
            const size_t i = m_row++;
            if (clearRow(m_rows[i], int(i) + 1) && pauses()) {
                // Nothing cleared is left unwritten while the walk waits.
                writeCleared();
                m_timer->start(LinePauseMs);
                break;
            }
            continue;
        }
        if (m_stepOpen)
            endStep();
        if (++m_step >= int(m_steps->size())) {
            finishWalk();
            break;
        }
        beginStep();
    }
    m_inRun = false;
    // After the loop, so that the callback may start the next walk.
    if (m_ended) {
        m_ended = false;
        TDone cb = std::move(m_done);
        m_done = nullptr;
        if (cb)
            cb(m_result);
    }
}

void TMemberRemoval::beginStep()
{
    const TWalkStep &s = (*m_steps)[size_t(m_step)];
    m_rows.clear();
    m_row = 0;
    m_cursor.reset();
    m_ds = nullptr;
    m_stepOpen = true;
    try {
        m_ds = opened(s.dataSet);
        if (s.kind == Kind::Side || s.kind == Kind::AppEntries) {
            // The member's own rows: at the end, with the rest of them.
            m_ownSteps.push_back(m_step);
            return;
        }
        if (!m_ds || !m_ds->active()) {
            trv::logError(where("DeleteMember.RemoveAnItem/Action", "ZavDelChange, Delete action "),
                          QStringLiteral("DataSet not open: ") + QLatin1String(s.dataSet));
            return;
        }
        progress(trv::promptText(QStringLiteral("Gegevens verwijderen in: %1")).arg(placeName(m_ds->name())));
        // The row keys first: a cleared row leaves the view, so walking the
        // view while clearing would skip every other row.
        m_cursor = rowsWhere(*m_ds, "ACTIONID", m_id);
        if (!m_cursor)
            return; // a table without targets
        trv::Field &key = m_cursor->fieldByName(m_ds->keyFieldName());
        trv::Field *owner = m_cursor->findField(QStringLiteral("MEMBERID"));
        trv::Field *nr = m_cursor->findField(QStringLiteral("ACTIONNR"));
        for (m_cursor->first(); !m_cursor->eof(); m_cursor->next())
            m_rows.push_back({key.value(), owner ? owner->asString() : QString(), nr ? nr->asInteger() : 0});
        // Cleared through a cursor of its own, which keeps no filter.
        m_cursor = allRows(*m_ds);
        if (s.module && DataModuleKVS)
            m_members = DataModuleKVS->cdsMembers->clone(true);
    } catch (const std::exception &e) {
        m_rows.clear();
        trv::logError(where("DeleteMember.RemoveAnItem/Action", "ZavDelChange, Delete action "),
                      failure(m_ds ? m_ds->name() : QLatin1String(s.dataSet), e));
    }
}

bool TMemberRemoval::clearRow(const TRowRef &row, int recordNr)
{
    const TWalkStep &s = (*m_steps)[size_t(m_step)];
    try {
        // The table may have been closed or reloaded during the pause.
        if (!m_ds || !m_ds->active() || !m_cursor || !m_cursor->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), m_ds ? m_ds->name() + QStringLiteral(" is closed")
                                                                     : QStringLiteral("no dataset"));
        if (!tablewalk::seek(*m_cursor, m_ds->keyFieldName(), row.key))
            return false; // gone meanwhile
        if (m_cursor->fieldByName(QStringLiteral("ACTIONID")).asString().compare(m_id, Qt::CaseInsensitive) != 0)
            return false; // given another target meanwhile
        trv::writeRow(*m_cursor, trv::RowWrite::Edit, [&] {
            if (s.onOff)
                setIfPresent(*m_cursor, "ON_OFF", 0);
            if (s.flank)
                setIfPresent(*m_cursor, "FLANK", 0);
            if (s.function)
                setIfPresent(*m_cursor, "FUNCTION", 0);
            if (s.actionId)
                setIfPresent(*m_cursor, "ACTIONID", QString());
        });
        // Written through with the rest of the stretch up to the next pause
        // or the end of the table: one commit instead of one per line.
        m_unwritten = true;
    } catch (const std::exception &e) {
        // A database error ends this table's lines; its own rows still go.
        m_rows.clear();
        trv::logError(where("DeleteMember.RemoveAnItem/Action", "ZavDelChange, Delete action "),
                      failure(m_ds ? m_ds->name() : QLatin1String(s.dataSet), e));
        return false;
    }
    // Tables without an owning module (bus reactions, app designer) are
    // only cleared.
    if (!s.module || row.owner.isEmpty() || !m_members)
        return false;
    if (!m_members->locate(QStringLiteral("MEMBERID"), {row.owner})) {
        trv::logInfo(QStringLiteral("DeleteMember.RemoveAnItem: owner %1 of a line of %2 not found")
                         .arg(row.owner, m_ds->name()));
        return false;
    }
    const int group = m_members->fieldByName(QStringLiteral("GROUP")).asInteger();
    const int address = m_members->fieldByName(QStringLiteral("ADDRESS")).asInteger();
    ZavBusConnection *link = dmBusConnection;
    // A link lost mid-walk: this line and those after it are not sent.
    const bool linkDown = link && !link->linkOpen();
    if (linkDown && !m_hurry && !m_result.linkLost) {
        m_result.linkLost = true;
        trv::logError(QStringLiteral("DeleteMember.RemoveAnItem"),
                      QStringLiteral("the bus link is gone after %1 lines: the other modules go on the synchronisation list")
                          .arg(m_result.linesProgrammed));
    }
    if (m_hurry || !link || linkDown) {
        // Not sent now: the module gets the cleared line with its next upload.
        IBusOfflineQueue *queue = link ? link->offlineQueue() : nullptr;
        try {
            if (queue && !queue->Contains(row.owner))
                queue->Append(row.owner);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("DeleteMember.RemoveAnItem/ToSync"), e);
        }
        ++m_result.linesQueued;
        return false;
    }
    link->SendDataSetDetailACTAG(address, group, 0, 0, row.actionNr);
    if (s.flank)
        link->SendDataSetDetailACTAG(address, group, 0, 0, row.actionNr + 1);
    ++m_result.linesProgrammed;
    progress(trv::promptText(QStringLiteral("Verwijderen: %1.%2, in record: %3")).arg(group).arg(address).arg(recordNr));
    return true;
}

void TMemberRemoval::writeCleared()
{
    if (!m_unwritten)
        return;
    m_unwritten = false;
    try {
        if (m_ds && m_ds->active())
            TDataModuleKVS::ApplyUpdates(*m_ds);
    } catch (const std::exception &e) {
        trv::logError(where("DeleteMember.RemoveAnItem/Action", "ZavDelChange, Delete action "),
                      failure(m_ds ? m_ds->name() : QStringLiteral("no dataset"), e));
    }
}

void TMemberRemoval::endStep()
{
    writeCleared();
    m_stepOpen = false;
    const TWalkStep &s = (*m_steps)[size_t(m_step)];
    if (s.kind == Kind::Lines && s.module)
        m_ownSteps.push_back(m_step);
    m_rows.clear();
    m_cursor.reset();
    m_members.reset();
    m_ds = nullptr;
}

void TMemberRemoval::removeOwnRows()
{
    if (!m_ds || !m_ds->active())
        return;
    try {
        std::unique_ptr<trv::DataSet> own = rowsWhere(*m_ds, "MEMBERID", m_id);
        if (!own || own->isEmpty())
            return;
        progress(trv::promptText(QStringLiteral("%1 Recordcount: %2 Moduleregisters to delete"))
                     .arg(placeName(m_ds->name()))
                     .arg(own->recordCount()));
        deleteAll(*own, *m_ds);
    } catch (const std::exception &e) {
        m_ownFailed = true;
        trv::logError(where("DeleteMember.RemoveAnItem/Module", "ZavDelChange, Delete module "),
                      failure(m_ds->name(), e));
    }
}

void TMemberRemoval::removeSideRows()
{
    const char *name = (*m_steps)[size_t(m_step)].dataSet;
    if (!m_ds || !m_ds->active()) {
        trv::logError(QStringLiteral("TDeleteMember.RemoveSideTable"),
                      QStringLiteral("DataSet not open: ") + QLatin1String(name));
        return;
    }
    try {
        std::unique_ptr<trv::DataSet> own = rowsWhere(*m_ds, "MEMBERID", m_id);
        if (!own)
            return;
        const int n = own->recordCount();
        for (int i = 1; i <= n; ++i) {
            own->first();
            own->remove();
            trv::logInfo(QStringLiteral("RemoveSideTable: Deleting %1 record: %2/%3 (for: %4)")
                             .arg(m_ds->name()).arg(i).arg(n).arg(m_id));
        }
        if (n)
            TDataModuleKVS::ApplyUpdates(*m_ds);
    } catch (const std::exception &e) {
        m_ownFailed = true;
        trv::logError(QStringLiteral("TDeleteMember.RemoveSideTable(") + m_ds->name() + QStringLiteral(", MemberID"),
                      trv::exceptionClassName(e) + QStringLiteral(", ") + trv::exceptionMessage(e));
    }
}

void TMemberRemoval::removeAppEntries()
{
    if (!m_ds || !m_ds->active())
        return;
    try {
        if (std::unique_ptr<trv::DataSet> own = rowsWhere(*m_ds, "MEMBERID", m_id))
            deleteAll(*own, *m_ds);
    } catch (const std::exception &e) {
        m_ownFailed = true;
        trv::logError(QStringLiteral("DeleteMember.RemoveIt"), failure(m_ds->name(), e));
    }
}

bool TMemberRemoval::removeOwnData()
{
    // The member's own rows in every table and its members row go in one
    // commit: when the database refuses one of them (or a removal fails),
    // none of them goes and the member stays whole, its rows too; the lines
    // of other modules that named it were cleared on the way, each stretch
    // written before its pause (and programmed, or left on the
    // to-synchronise list).
    if (!DataModuleKVS)
        return false;
    m_ownFailed = false;
    bool memberGone = m_mode != TMode::Delete;
    TStoreTogether together(*DataModuleKVS);
    const int last = m_step;
    for (const int step : m_ownSteps) {
        m_step = step;
        const TWalkStep &s = (*m_steps)[size_t(step)];
        try {
            m_ds = opened(s.dataSet);
        } catch (const std::exception &e) {
            m_ds = nullptr;
            trv::logError(QStringLiteral("DeleteMember.RemoveIt"), failure(QLatin1String(s.dataSet), e));
        }
        if (s.kind == Kind::Side)
            removeSideRows();
        else if (s.kind == Kind::AppEntries)
            removeAppEntries();
        else
            removeOwnRows();
    }
    m_step = last;
    m_ds = nullptr;
    if (m_mode == TMode::Delete) {
        trv::DataSet *members = DataModuleKVS->cdsMembers;
        try {
            if (members && members->active()) {
                std::unique_ptr<trv::DataSet> row = rowsWhere(*members, "MEMBERID", m_id);
                memberGone = row && deleteAll(*row, *members) > 0;
            }
        } catch (const std::exception &e) {
            m_ownFailed = true;
            trv::logError(QStringLiteral("DeleteMember.RemoveIt"),
                          trv::exceptionClassName(e) + QStringLiteral(", ") + trv::exceptionMessage(e));
        }
    }
    if (m_ownFailed)
        together.Fail();
    return together.Commit() && memberGone;
}

void TMemberRemoval::finishWalk()
{
    m_running = false;
    m_timer->stop();
    if (m_result.linesQueued > 0)
        trv::logInfo(QStringLiteral("DeleteMember.RemoveIt: %1 cleared lines of %2 left to the synchronisation list (%3)")
                         .arg(m_result.linesQueued)
                         .arg(m_id, m_result.linkLost ? QStringLiteral("the bus link was gone")
                                    : m_result.hurried ? QStringLiteral("ended early")
                                                       : QStringLiteral("no bus link")));
    const bool ownGone = removeOwnData();
    if (m_mode == TMode::Delete)
        m_result.removed = ownGone;
    try {
        TOpenDataSets::SaveAllXML(false);
    } catch (const std::exception &e) {
        trv::logException(where("DeleteMember.RemoveIt/SaveAllXML", "ZavDelChange, Delete action"), e);
    }
    if (m_mode == TMode::Erase) {
        m_ended = true;
        return;
    }

    TMainNavigation *nav = TMainNavigation::Instance();
    // The deleted member's own entry of the synchronisation list; a member
    // the database kept keeps its entry too.
    try {
        if (trv::DataSet *toSync = opened("cdsToSync"); ownGone && toSync && toSync->active()) {
            // Rows the offline queue is still storing get their keys first:
            // a second cursor deletes them, without the list's own wait.
            if (TToSyncWriter *writer = DataModuleKVS ? DataModuleKVS->ToSyncWriter() : nullptr)
                writer->Drain();
            if (std::unique_ptr<trv::DataSet> rows = rowsWhere(*toSync, "MEMBERID", m_id))
                deleteAll(*rows, *toSync);
        }
        if (nav)
            nav->UpdateToSync();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DeleteMember.RemoveIt/ToSync"), e);
    }
    try {
        // A member that stays stays selected: the window goes on showing it,
        // its where-used results as the cleared lines left them.
        const QString selected = ownGone ? m_keep : m_id;
        ZavCStuff::instance().SelectedMember = selected;
        m_result.selected = selected;
        if (nav) {
            nav->LocateTheMember();
            if (ownGone && !m_keep.isEmpty())
                nav->LaunchTheSearch(m_keep, false);
            nav->RefreshAfterAddDelChange();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DeleteMember.RemoveIt/Refresh"), e);
    }
    if (Busy)
        Busy(false);
    m_ended = true; // the callback runs when run() has left its loop
}
