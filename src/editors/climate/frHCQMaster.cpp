// The heating and cooling sensor as master of an air-conditioning
// interface (HVQ): linking and unlinking it, the cooling captions in
// master mode and the automatic release through a new software member.
//
// Changes to the HVQ go through a private data-module instance, so the
// shared cursors stay on the sensor; the shared members, HCQ and HVQ
// datasets are applied and reopened afterwards. The HVQ's words follow
// 2000 ms after the sensor's, on a bus series that leaves the window free.
// While this editor posts the HVQ's rows the shared instance holds
// HoldBusProgramming, so the HVQ's line writer does not program a posted
// row a second time.
#include "bus/BusSequence.h"
#include "editors/climate/frHCQ.h"

#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uFrameHelper.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/PagesOnFirstShow.h"
#include "shell/StructureData.h"

#include <algorithm>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

// Links the heating and cooling sensor to an air-conditioning interface, unlinks it again and sets
// up the automatic release. The link is stored on both sides: SCREENID of each member holds the
// other's MEMBERID, with PARAM3 set on the sensor and PARAM2 on the interface. The three handlers
// that change it share one path: a guarded part edits rows, sends the sensor's own words and
// queues the interface's steps in a list. afterPause then runs that list on m_master, and its
// closing callback calls refreshShared before Refill, so the screen is filled from reopened
// tables.
constexpr int kHVQType = 34;
constexpr int kReleaseLine = 15;       // the HVQ's line that follows the release
constexpr int kStopRelease = 44, kStartRelease = 48, kLastRelease = 51;
constexpr int kReleaseGroup = 10;
constexpr int kPause = 2000;
const QString kReleaseName = QStringLiteral("Vrijgave HVQ");

QString memberText(const QString &field)
{
    return trv::currentText(SharedMembers(), field);
}

QString memberLabel(trv::DataSet *m)
{
    return trv::currentText(m, QStringLiteral("GROUP")) + QStringLiteral(".") + trv::currentText(m, QStringLiteral("ADDRESS"))
           + QStringLiteral(" ") + trv::currentText(m, QStringLiteral("NAME"));
}

// A private instance with its members open (no master links).
std::shared_ptr<TDataModuleKVS> privateModule()
{
    // The instance is shared because queued steps capture it: it has to outlive the handler that
    // made it, until the last step has run.
    std::shared_ptr<TDataModuleKVS> p = structure::PrivateModule();
    structure::Open(p->cdsMembers, structure::Links::Off);
    return p;
}

// The HVQ's action row of a line in a private instance; false when the
// member has no such row.
bool locateLine(trv::DataSet *ds, const QString &memberId, int line)
{
    // Both keys are needed: opened without master links, the table isn't narrowed to one member,
    // and the line number alone could hit another member's row.
    return ds->locate(QStringLiteral("MEMBERID;ACTIONNR"), {memberId, line});
}

// The parameter word of a member of the private instance, at its turn.
std::function<bool()> sendParametersOf(std::shared_ptr<TDataModuleKVS> p, const QString &memberId)
{
    // The captures are copies, since the step runs long after the handler has returned. The member
    // is located again at that moment because the instance's cursor may have moved since the step
    // was queued. If the row is gone the step returns false and SendParameters isn't called.
    return [p, memberId] {
        TBusDataKVS local(p.get());
        return p->cdsMembers->locate(QStringLiteral("MEMBERID"), {memberId}) && dmBusConnection->SendParameters(&local);
    };
}

void openHVQ()
{
    // A table that is already open is left as it is, so its cursor and filter aren't disturbed.
    if (!DataModuleKVS->cdsHVQ->active())
        TOpenDataSets::HVQOpen();
}

} // namespace

// ---------------------------------------------------------------------------
// The panel

void TframeHCQ::cbMasterSlaveChange()
{
    // Filling the editor also changes the box. Without this test, showing a member would write
    // parameter 3 back to it.
    if (!Loading)
        TFrameHelper::ChangeParameter(3, cbMasterSlave->isChecked());
    // The pages follow the box also while the editor fills it.
    tcMasterMode->setVisible(cbMasterSlave->isChecked());
}

// Shows the stored link of the member on screen. It has to run with Loading set, because
// cbMasterSlaveChange would otherwise store the parameter that was just read.
void TframeHCQ::FillMasterMode()
{
    cbMasterSlave->setChecked(trv::currentInt(SharedMembers(), QStringLiteral("PARAM3")) != 0);
    // Called by hand because Qt signals a toggle only when the state changes: a box that already
    // stood right would leave the pages' visibility as it was for the member before.
    cbMasterSlaveChange();
    const QString slave = memberText(QStringLiteral("SCREENID"));
    if (cbMasterSlave->isChecked() && !slave.isEmpty()) {
        // The search runs on an unfiltered clone: the interface may fall outside the shared
        // filter, and locating it on the shared dataset would move the cursor off the sensor,
        // whose fields are still read below.
        std::unique_ptr<trv::DataSet> all = SharedMembers()->clone(true);
        all->setFiltered(false);
        if (all->locate(QStringLiteral("MEMBERID"), {slave}))
            lblSlaveModule->setText(memberLabel(all.get()));
        else
            trv::logError(QStringLiteral("TframeHCQ.Refill/Locate Master/Slave fail"), slave);
    }
    lblConnectionWarning->setVisible(trv::currentInt(SharedMembers(), QStringLiteral("PARAM2")) != 0 && slave.isEmpty());
    // Exactly one of the two images shows: adding is offered without a link, deleting with one.
    imgAddSlaveConnection->setVisible(slave.isEmpty());
    imgDelSlaveConnection->setVisible(!slave.isEmpty());
    // Without this the label would keep the name of an interface shown earlier.
    if (slave.isEmpty())
        lblSlaveModule->clear();
}

// Returns the ids of the interfaces and, as a side effect, refills labelsOfSlaves in the same
// order. Index i in both lists means the same module, which cbSlavesChange relies on to turn a
// chosen label into a MEMBERID.
QStringList TframeHCQ::SlaveIds()
{
    // By group and address: the rows' own order is the database's, which
    // changes from one opening to the next.
    struct Slave {
        int group, address;
        QString id, label;
    };
    std::vector<Slave> slaves;
    std::unique_ptr<trv::DataSet> all = SharedMembers()->clone(true);
    // Interfaces outside the filter of the shared members have to be offered too.
    all->setFiltered(false);
    for (all->first(); !all->eof(); all->next()) {
        if (trv::currentInt(all.get(), QStringLiteral("MEMBERTYPE")) != kHVQType)
            continue;
        slaves.push_back({trv::currentInt(all.get(), QStringLiteral("GROUP")), trv::currentInt(all.get(), QStringLiteral("ADDRESS")),
                          trv::currentText(all.get(), QStringLiteral("MEMBERID")), memberLabel(all.get())});
    }
    // Group and address are compared as numbers: 2.5, 1.10 and 1.9 become 1.9, 1.10, 2.5, where a
    // text sort would put 1.10 before 1.9.
    std::stable_sort(slaves.begin(), slaves.end(), [](const Slave &a, const Slave &b) {
        return std::pair(a.group, a.address) < std::pair(b.group, b.address);
    });
    QStringList ids;
    labelsOfSlaves.clear();
    for (const Slave &s : slaves) {
        ids << s.id;
        labelsOfSlaves << s.label;
    }
    return ids;
}

void TframeHCQ::FillSlaveList()
{
    page.Guard(QStringLiteral("FillSlaveList"), [&] {
        // Adding items to an empty combo box makes Qt select the first one. Loading keeps
        // cbSlavesChange from taking that as a choice and linking the first interface.
        const TLoadingScope filling(Loading);
        cbSlaves->clear();
        // SlaveIds has to run before the labels are added, as it is what fills them.
        idsOfSlaves = SlaveIds();
        cbSlaves->addItems(labelsOfSlaves);
        // With nothing selected, picking the first entry is a change of index as well and gets
        // signalled.
        cbSlaves->setCurrentIndex(-1);
    });
}

void TframeHCQ::imgAddSlaveConnectionClick()
{
    // Opens the list page and stores nothing; the link is made when an entry is picked, in
    // cbSlavesChange.
    tcMasterMode->setCurrentWidget(tiSlaveChoice);
}

void TframeHCQ::SetCoolingCaptions()
{
    // Applied to the actions when they are made (their tab's fill).
    if (!tcCooling)
        return;
    // In master mode the first two cooling steps serve as stop and start of the release, and steps
    // 2 to 4 have no use, so their tabs are hidden.
    const bool master = cbMasterSlave->isChecked();
    tcCooling->setTabText(0, master ? QStringLiteral("Stop vrijgave") : QStringLiteral("Uit"));
    tcCooling->setTabText(1, master ? QStringLiteral("Start vrijgave") : QStringLiteral("-0.5°C"));
    for (int step = 2; step < 5; ++step)
        tcCooling->setTabVisible(step, !master);
    // The header and text are shared with the other action pages. They are touched only while the
    // cooling page is in front at step 0 or 1, or the words of another section would be
    // overwritten.
    const bool cooling = tcMain->currentWidget() == tiActions && tcActions->currentWidget() == tiCooling;
    const int step = tcCooling->currentIndex();
    if (!cooling || step > 1)
        return;
    if (master) {
        lblActionHeader->setText(step == 0 ? QStringLiteral("Stop vrijgave") : QStringLiteral("Start vrijgave"));
        lblActionText->setText(step == 0 ? QStringLiteral("Te verzenden waneer vrijgave koelen moet gestopt worden:")
                                         : QStringLiteral("Te verzenden waneer vrijgave koelen moet gestart worden:"));
    } else {
        lblActionText->setText(StepText(true, step));
    }
}

void TframeHCQ::showAutoRelease()
{
    // The release fills the first line of "Start vrijgave": offered while
    // that line is empty.
    if (!btnAutoUnlockSlave)
        return;
    // Tab 1 of the cooling steps is the one captioned "Start vrijgave" in master mode.
    const bool startRelease = tcMain->currentWidget() == tiActions && tcActions->currentWidget() == tiCooling
                              && tcCooling->currentIndex() == 1;
    btnAutoUnlockSlave->setVisible(cbMasterSlave->isChecked() && startRelease && Line(1).lblDetail->text().isEmpty());
}

// ---------------------------------------------------------------------------
// The shared datasets after a change through a private instance

void TframeHCQ::refreshShared(const QString &method)
{
    // Saves and reopens the shared tables so that they take in rows posted through a private
    // instance. The caller's member filter and the selected member are put back.
    page.Guard(method + QStringLiteral("/Refresh"), [&] {
        trv::DataSet *m = SharedMembers();
        const QString filter = m->filter();
        const bool filtered = m->filtered();
        // Pending changes are saved before the reopening, which would otherwise drop them.
        for (const char *table : {"Members", "HCQ", "HVQ"})
            TOpenDataSets::Save(QLatin1String(table));
        TOpenDataSets::MembersOpen();
        m->setFilter(filter);
        m->setFiltered(filtered);
        // Reopening loses the position. The cursor returns to the selected member before the HCQ
        // and HVQ tables are opened; if that member isn't found, the block ends here with an
        // error.
        if (!m->locate(QStringLiteral("MEMBERID"), {ZavCStuff::instance().SelectedMember}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("member not found: ") + ZavCStuff::instance().SelectedMember);
        TOpenDataSets::HCQOpen();
        TOpenDataSets::HVQOpen();
        // The line operations work on SelDataSet, which may still point at another table after the
        // reopening.
        DataModuleKVS->SelDataSet = lines.Lines();
    });
}

// Runs the steps after the pause and then done. With no steps, done runs at once and the result is
// true. When a sequence is already running or can't start, the reason is logged, done still runs
// and the result is false. A result of true after a start says only that the sequence began, not
// that the words arrived.
bool TframeHCQ::afterPause(const QString &method, TSlaveSteps steps, std::function<void()> done)
{
    if (steps.empty()) {
        done();
        return true;
    }
    // Tested before anything is queued, so the new steps don't mix with those of a sequence under
    // way.
    if (m_master.Running()) {
        trv::logError(page.Where(method), QStringLiteral("another link change is still running"));
        done();
        return false;
    }
    m_master.Wait(kPause);
    // Each step programs the interface it names: one kept back by a link
    // that is down lists that interface to synchronise.
    for (auto &[member, step] : steps)
        m_master.Program(member, std::move(step), method);
    // The callback holds copies of method and done, because it is called after this function has
    // returned.
    const bool started = m_master.Start([this, method, done](const TBusSequence::TResult &r) {
        // The rows stay as posted; what the module missed is said here.
        if (r.end != TBusSequence::TEnd::Completed)
            trv::logError(page.Where(method), QStringLiteral("the air-conditioning interface's words were not sent (step '%1')").arg(r.step));
        done();
    });
    if (!started) {
        trv::logError(page.Where(method), QStringLiteral("no bus link: the air-conditioning interface's words were not sent"));
        done();
    }
    return started;
}

// ---------------------------------------------------------------------------
// Linking and unlinking

void TframeHCQ::cbSlavesChange(int index)
{
    // An index below zero is the cleared list, not a choice.
    if (Loading || index < 0)
        return;
    const QString method = QStringLiteral("cbSlavesChange");
    // Declared outside the guarded part: an early return leaves it empty, and afterPause then goes
    // straight to the refresh, so the screen shows what is really stored.
    TSlaveSteps later;
    page.Guard(method, [&] {
        openHVQ();
        // The member whose label was chosen, as the list was filled.
        if (index >= idsOfSlaves.size())
            throw trv::Error(QStringLiteral("ERangeError"), QStringLiteral("no air-conditioning interface at %1").arg(index));
        const QString slave = idsOfSlaves[index];
        const QString self = memberText(QStringLiteral("MEMBERID"));
        trv::DataSet *m = SharedMembers();
        // The sensor's half of the link comes first. The value -1 stands for on; FillMasterMode
        // tests PARAM3 for anything but zero.
        if (!page.Edit(m, method, [&] {
                m->fieldByName(QStringLiteral("SCREENID")).setAsString(slave);
                m->fieldByName(QStringLiteral("PARAM3")).setAsInteger(-1);
            }))
            return;
        // The sensor's parameters go out now, those of the interface as a queued step after the
        // pause.
        dmBusConnection->SendParameters();

        std::shared_ptr<TDataModuleKVS> p = privateModule();
        if (!p->cdsMembers->locate(QStringLiteral("MEMBERID"), {slave}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("air-conditioning interface not found: ") + slave);
        {
            DataModuleKVS->HoldBusProgramming = true;
            // The scope guard lifts the hold also when the edit throws; a hold left on would keep
            // later edits from being programmed.
            const auto release = qScopeGuard([] { DataModuleKVS->HoldBusProgramming = false; });
            structure::EditRow(*p->cdsMembers, [&] {
                p->cdsMembers->fieldByName(QStringLiteral("SCREENID")).setAsString(self);
                p->cdsMembers->fieldByName(QStringLiteral("PARAM2")).setAsInteger(-1);
            });
        }
        later.push_back({slave, sendParametersOf(p, slave)});
    });
    afterPause(method, std::move(later), [this, method] {
        refreshShared(method);
        {
            const TLoadingScope showing(Loading);
            // The actions page is made first: until then tcCooling is null, as SetCoolingCaptions
            // tests, and the calls below would use it.
            pages->Make(tiActions);
            tcMasterMode->setCurrentWidget(tiConnection);
            tcCooling->setCurrentIndex(1);
            tcActions->setCurrentWidget(tiCooling);
            tcMain->setCurrentWidget(tiActions);
        }
        RetLine = 1;
        Refill();
    });
}

void TframeHCQ::imgDelSlaveConnectionClick()
{
    const QString method = QStringLiteral("imgDelSlaveConnectionClick");
    TSlaveSteps later;
    page.Guard(method, [&] {
        openHVQ();
        // Read before the edit below empties the field; afterwards nothing on the sensor tells
        // which interface to unlink.
        const QString slave = memberText(QStringLiteral("SCREENID"));
        trv::DataSet *m = SharedMembers();
        if (!page.Edit(m, method, [&] {
                m->fieldByName(QStringLiteral("PARAM3")).setAsInteger(0);
                m->fieldByName(QStringLiteral("SCREENID")).setAsString(QString());
            }))
            return;
        dmBusConnection->SendParameters();

        // Both release sections empty, in the table and in the module.
        trv::DataSet *ds = lines.Lines();
        // ClearADataLine gets no dataset or line number, so SelDataSet and its cursor have to be
        // on the row to clear.
        DataModuleKVS->SelDataSet = ds;
        ds->setFilter(SectionFilter(kStopRelease, kLastRelease));
        ds->setFiltered(true);
        for (int line = kStopRelease; line <= kLastRelease; ++line) {
            if (!ds->locate(QStringLiteral("ACTIONNR"), {line}))
                continue;
            dmBusConnection->ClearADataLine(false, true, false);
        }

        if (slave.isEmpty())
            return;
        std::shared_ptr<TDataModuleKVS> p = privateModule();
        // An interface that no longer exists is logged only: the sensor's side is already unlinked
        // and there is nothing left to send.
        if (!p->cdsMembers->locate(QStringLiteral("MEMBERID"), {slave})) {
            trv::logError(page.Where(method) + QStringLiteral("/Locate Master/Slave fail"), slave);
            return;
        }
        structure::Open(p->cdsHVQ, structure::Links::Off);
        const bool lineFound = locateLine(p->cdsHVQ, slave, kReleaseLine);
        {
            DataModuleKVS->HoldBusProgramming = true;
            const auto release = qScopeGuard([] { DataModuleKVS->HoldBusProgramming = false; });
            structure::EditRow(*p->cdsMembers, [&] {
                p->cdsMembers->fieldByName(QStringLiteral("SCREENID")).setAsString(QString());
                p->cdsMembers->fieldByName(QStringLiteral("PARAM2")).setAsInteger(0);
            });
            if (lineFound)
                structure::EditRow(*p->cdsHVQ, [&] { p->cdsHVQ->fieldByName(QStringLiteral("ACTIONID")).setAsString(QString()); });
        }
        later.push_back({slave, sendParametersOf(p, slave)});
        // Queued whether or not the table held that row, so the module's line is cleared in both
        // cases. The member is located first because the step reads its data through the private
        // instance.
        later.push_back({slave, [p, slave] {
                             TBusDataKVS local(p.get());
                             return p->cdsMembers->locate(QStringLiteral("MEMBERID"), {slave})
                                    && dmBusConnection->SendDataSetDetailACT(0, 0, kReleaseLine, &local);
                         }});
    });
    afterPause(method, std::move(later), [this, method] {
        refreshShared(method);
        Refill();
    });
}

// ---------------------------------------------------------------------------
// The automatic release

void TframeHCQ::btnAutoUnlockSlaveClick()
{
    const QString method = QStringLiteral("btnAutoUnlockSlaveClick");
    TSlaveSteps later;
    page.Guard(method, [&] {
        openHVQ();
        const QString self = memberText(QStringLiteral("MEMBERID"));
        // An empty id means no member was made. The handler stops there, before a line refers to
        // it.
        const QString release = DataModuleKVS->CreateANewVirtM(kReleaseName, false, kReleaseGroup);
        if (release.isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no software member made"));
        // The new member is saved and the tables reopened before the private instance is opened,
        // since that instance has to find it by its id.
        refreshShared(method);

        std::shared_ptr<TDataModuleKVS> p = privateModule();
        p->CreateDictionaries();
        if (!p->cdsMembers->locate(QStringLiteral("MEMBERID"), {release}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("software member not found: ") + release);

        // a. The first line of "Start vrijgave": Set.
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        ds->setFilter(SectionFilter(kStartRelease, kStartRelease + 3));
        ds->setFiltered(true);
        ds->first();
        if (!page.Edit(ds, method, [&] {
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(release);
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(48);
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
            }))
            return;
        dmBusConnection->ProgramALine(false);

        // b. The first line of "Stop vrijgave": Reset.
        if (!p->cdsMembers->locate(QStringLiteral("MEMBERID"), {self}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("sensor not found: ") + self);
        // Read while the private cursor is on the sensor; the search for the interface moves it
        // away.
        const QString slave = trv::currentText(p->cdsMembers, QStringLiteral("SCREENID"));
        structure::Open(p->cdsHCQ, structure::Links::Off);
        if (!locateLine(p->cdsHCQ, self, kStopRelease))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 not found").arg(kStopRelease));
        structure::EditRow(*p->cdsHCQ, [&] {
            p->cdsHCQ->fieldByName(QStringLiteral("ACTIONID")).setAsString(release);
            p->cdsHCQ->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16);
            p->cdsHCQ->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        });
        // ProgramALocalLine takes its row from the instance's own SelDataSet, so it is set before
        // the call. This is a line of the sensor, so it needs no pause.
        p->SelDataSet = p->cdsHCQ;
        TBusDataKVS local(p.get());
        dmBusConnection->ProgramALocalLine(local);

        // c. The linked HVQ follows the release at its line 15.
        if (slave.isEmpty() || !p->cdsMembers->locate(QStringLiteral("MEMBERID"), {slave}))
            return;
        structure::Open(p->cdsHVQ, structure::Links::Off);
        if (!locateLine(p->cdsHVQ, slave, kReleaseLine))
            return;
        {
            DataModuleKVS->HoldBusProgramming = true;
            const auto hold = qScopeGuard([] { DataModuleKVS->HoldBusProgramming = false; });
            structure::EditRow(*p->cdsHVQ, [&] {
                p->cdsHVQ->fieldByName(QStringLiteral("ACTIONID")).setAsString(release);
                p->cdsHVQ->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(48);
                p->cdsHVQ->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
            });
        }
        // Both cursors are set again when the step runs; if either row is gone, it returns false
        // and programs nothing.
        later.push_back({slave, [p, slave] {
                             if (!p->cdsMembers->locate(QStringLiteral("MEMBERID"), {slave})
                                 || !locateLine(p->cdsHVQ, slave, kReleaseLine))
                                 return false;
                             p->SelDataSet = p->cdsHVQ;
                             TBusDataKVS local(p.get());
                             return dmBusConnection->ProgramALocalLine(local);
                         }});
    });
    afterPause(method, std::move(later), [this, method] {
        refreshShared(method);
        Refill();
    });
}
