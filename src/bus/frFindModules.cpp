/*
 * Runs a timed scan of one bus group and sorts the outcome into three lists: answered but unknown
 * to the project, answered at all, and known but silent. The start handler fixes the group, opens
 * the decoder's route into AddressList and sends the restart request. A one-second timer then
 * steps two counters until finish() closes the route, compares AddressList with the project's
 * members and fills the lists. From then on m_listedGroup tells which group the entries belong to,
 * and the buttons that work on an entry use it. The decoder, the bus connection and the data
 * module may each be null.
 */
#include "bus/frFindModules.h"

#include "bus/BusDecoder.h"
#include "bus/MemberCreationHooks.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kTickMs = 1000;
// Counted in ticks of kTickMs, so the find phase lasts 10 x 1000 ms = 10 s.
constexpr int kFindTicks = 10;

// The groups 0 to 15 in order. An item's index equals its group number, and chosenGroup() relies
// on that.
QStringList groupItems()
{
    QStringList g;
    for (int i = 0; i <= 15; ++i)
        g << QString::number(i);
    return g;
}

// A result list in its titled panel.
QGroupBox *listPanel(QWidget *parent, const char *panelName, const QString &title, const char *listName,
                     QListWidget **list)
{
    auto *box = trv::ui::named<QGroupBox>(parent, QString::fromLatin1(panelName));
    box->setTitle(title);
    auto *l = new QVBoxLayout(box);
    *list = trv::ui::named<QListWidget>(box, QString::fromLatin1(listName));
    // The layout makes the list a child of the box, so enabling or disabling the panel does the
    // same to the list.
    l->addWidget(*list);
    return box;
}

// The text before " - " (a "Wel in lijst" entry), else the whole text.
QString addressOf(const QString &entry)
{
    // "12 - Pump - 3" gives "12". Only the first separator counts, so a name may contain one too.
    const int cut = entry.indexOf(QStringLiteral(" - "));
    return cut < 0 ? entry : entry.left(cut);
}

} // namespace

TframeFindModules::TframeFindModules(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameFindModules"));
    auto *root = new QVBoxLayout(this);

    auto *top = new QHBoxLayout();
    cbeFindGroup = trv::ui::comboBox(this, QStringLiteral("cbeFindGroup"), groupItems(),
                                     QStringLiteral("De groep waarvan de modules herstart worden"));
    // Index 1 is group 1, as the items start at group 0. No handler is connected yet, so
    // cbeFindGroupChange() does not run while spReservedGroup is still null.
    cbeFindGroup->setCurrentIndex(1);
    btnStartFind = trv::ui::button(this, QStringLiteral("btnStartFind"), QStringLiteral("Start"),
                                   QStringLiteral("Herstart de modules van de groep en verzamel hun aanmelding"));
    lblTimerVal = trv::ui::label(this, QStringLiteral("lblTimerVal"), QStringLiteral("Wachttijd: 10sec"));
    top->addWidget(trv::ui::label(this, QStringLiteral("lblFindGroup"), QStringLiteral("Groep:")));
    top->addWidget(cbeFindGroup);
    top->addWidget(btnStartFind);
    top->addWidget(lblTimerVal, 1);
    root->addLayout(top);

    auto *bars = new QGridLayout();
    progressWait = trv::ui::named<QProgressBar>(this, QStringLiteral("progressWait"));
    progressFind = trv::ui::named<QProgressBar>(this, QStringLiteral("progressFind"));
    for (QProgressBar *b : {progressWait, progressFind}) {
        // Only a starting value for progressWait: each scan sets its range again to 10 x the
        // group.
        b->setRange(0, kFindTicks);
        b->setValue(0);
        b->setTextVisible(false);
        b->setEnabled(false);
    }
    lblProgressWait = trv::ui::label(this, QStringLiteral("lblProgressWait"));
    lblProgressFind = trv::ui::label(this, QStringLiteral("lblProgressFind"));
    bars->addWidget(lblProgressWait, 0, 0);
    bars->addWidget(progressWait, 0, 1);
    bars->addWidget(lblProgressFind, 1, 0);
    bars->addWidget(progressFind, 1, 1);
    bars->setColumnStretch(1, 1);
    bars->setColumnMinimumWidth(0, 150);
    root->addLayout(bars);

    auto *lists = new QHBoxLayout();
    pnlFound = listPanel(this, "pnlFound", QStringLiteral("Niet in lijst:"), "lvFound", &lvFound);
    pnlFoundAll = listPanel(this, "pnlFoundAll", QStringLiteral("Gevonden:"), "lvFoundAll", &lvFoundAll);
    pnlNoResponse = listPanel(this, "pnlNoResponse", QStringLiteral("Wel in lijst niet gevonden:"), "lvNoResponse",
                              &lvNoResponse);
    Button2 = trv::ui::button(pnlFound, QStringLiteral("Button2"), QStringLiteral("Opnemen als QMBR"),
                              QStringLiteral("Neem de gekozen module op als onbekende member"));
    // Inside pnlFound the button is disabled together with the list, so finish() needs no separate
    // rule for it.
    pnlFound->layout()->addWidget(Button2);
    lists->addWidget(pnlFound);
    lists->addWidget(pnlFoundAll);
    lists->addWidget(pnlNoResponse, 2);
    root->addLayout(lists, 1);

    auto *bottom = new QHBoxLayout();
    Button1 = trv::ui::button(this, QStringLiteral("Button1"), QStringLiteral("Versie?"),
                              QStringLiteral("Vraag de versie van de gekozen module; het antwoord staat in de busmonitor"));
    bottom->addWidget(Button1);
    gbReserved = trv::ui::named<QGroupBox>(this, QStringLiteral("gbReserved"));
    gbReserved->setTitle(QStringLiteral("Is deze combinatie vrij?"));
    auto *res = new QHBoxLayout(gbReserved);
    spReservedGroup = trv::ui::named<QSpinBox>(gbReserved, QStringLiteral("spReservedGroup"));
    spReservedGroup->setRange(0, 15);
    spReservedAddress = trv::ui::named<QSpinBox>(gbReserved, QStringLiteral("spReservedAddress"));
    spReservedAddress->setRange(0, 255);
    btnReservedAskVersion = trv::ui::button(gbReserved, QStringLiteral("btnReservedAskVersion"), QStringLiteral("Versie?"),
                                            QStringLiteral("Vraag de versie van deze groep en dit adres"));
    res->addWidget(trv::ui::label(gbReserved, QStringLiteral("lblReservedGroup"), QStringLiteral("Groep")));
    res->addWidget(spReservedGroup);
    res->addWidget(trv::ui::label(gbReserved, QStringLiteral("lblReservedAddress"), QStringLiteral("Adres")));
    res->addWidget(spReservedAddress);
    res->addWidget(btnReservedAskVersion);
    bottom->addStretch(1);
    bottom->addWidget(gbReserved);
    root->addLayout(bottom);

    // Connected last, because the handlers use controls from all over the form and these must
    // exist by then.
    connect(btnStartFind, &QPushButton::clicked, this, [this] { btnStartFindClick(); });
    connect(cbeFindGroup, &QComboBox::currentIndexChanged, this, [this] { cbeFindGroupChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnReservedAskVersion, &QPushButton::clicked, this, [this] { btnReservedAskVersionClick(); });
    // The filter goes on the viewport because that is the widget inside a list that receives the
    // mouse presses.
    for (QListWidget *l : {lvFound, lvFoundAll, lvNoResponse})
        l->viewport()->installEventFilter(this);
}

// Qt deletes children such as tiFind in the base destructor, when this class's own members such as
// AddressList are already gone. The timer and the route both call back into this object, so both
// are shut here first.
TframeFindModules::~TframeFindModules()
{
    if (tiFind)
        tiFind->stop();
    setCollecting(false);
}

// Sets the state before a first scan: nothing is collected, and the result panels stay disabled
// until finish() has entries for them.
void TframeFindModules::CreateTheForm()
{
    setCollecting(false);
    pnlFound->setEnabled(false);
    pnlFoundAll->setEnabled(false);
    pnlNoResponse->setEnabled(false);
}

int TframeFindModules::chosenGroup() const
{
    // currentIndex() is -1 when nothing is chosen; that counts as group 0.
    return std::max(0, cbeFindGroup->currentIndex());
}

// Switches collecting on or off, here and in the decoder together. Set m_group before switching
// on, because it is passed to the decoder. Check4Modules changes even when there is no decoder.
void TframeFindModules::setCollecting(bool on)
{
    Check4Modules = on;
    // Released in both directions, so switching on twice does not leave an old registration beside
    // the new one.
    m_addAddress.Release();
    if (!BusDecoder)
        return;
    BusDecoder->FindModulesCheck4Modules = on;
    // -1 lies outside the groups 0 to 15, so it matches none of them while no scan runs.
    BusDecoder->FindModulesGroup = on ? m_group : -1;
    if (on)
        m_addAddress = BusDecoder->Handle(TRoute::FindModules_AddAddress, [this](const TRouteArgs &a) { AddAddress(a.text); });
}

void TframeFindModules::btnStartFindClick()
{
    // A second start would replace AddressList and change m_group under the running scan.
    if (Scanning())
        return;
    // Read once: the scan works with this value up to finish(), whatever the chooser shows.
    m_group = chosenGroup();
    // 1. Lists and choices.
    AddressList = std::make_unique<QStringList>();
    // m_listedGroup still names the previous group until finish(); with the lists empty no button
    // can act on it.
    lvFound->clear();
    lvFoundAll->clear();
    lvNoResponse->clear();
    cbeFindGroup->setEnabled(false);
    btnStartFind->setEnabled(false);
    pnlFound->setEnabled(false);
    pnlFoundAll->setEnabled(false);
    pnlNoResponse->setEnabled(false);
    // 2. The wait phase (none for group 0), then the find phase.
    progressWait->setRange(0, m_group * 10);
    progressWait->setValue(0);
    progressWait->setEnabled(true);
    lblProgressWait->setText(QStringLiteral("Wachten..."));
    TimerWait = 0;
    progressFind->setRange(0, kFindTicks);
    progressFind->setValue(0);
    progressFind->setEnabled(false);
    lblProgressFind->clear();
    TimerFind = 0;
    lblTimerVal->setText(QStringLiteral("0"));
    // 3. Collect from now on.
    if (!tiFind) {
        // Made once and kept for later scans; as a child of the form it is deleted with it.
        tiFind = new trv::Timer(this);
        tiFind->setObjectName(QStringLiteral("tiFind"));
        tiFind->setInterval(kTickMs);
        tiFind->onTimeout = [this] { tiFindTimer(); };
    }
    tiFind->start();
    // Switched on before the request goes out, so that no reply is missed. Collecting also covers
    // the wait phase, which means an early announcement counts as well.
    setCollecting(true);
    // 4. Every module of the group restarts and announces itself.
    if (dmBusConnection) {
        // Without a connection nothing is sent, but the scan still runs its full time and ends in
        // finish().
        dmBusConnection->SendData(16, 224, true);
        // The second number carries the group: 208 + 0 = 208 for group 0, 211 for group 3, 223 for
        // group 15.
        dmBusConnection->SendData(255, 208 + m_group, true);
    }
}

// Copies the chosen group to the question about a free combination. It does not work the other
// way, so the spin box can be set apart from the chooser.
void TframeFindModules::cbeFindGroupChange()
{
    spReservedGroup->setValue(chosenGroup());
}

// Takes the text as it comes and does not look for duplicates: an address handed in twice is
// listed twice. Outside a scan the call is dropped.
void TframeFindModules::AddAddress(const QString &address)
{
    if (Check4Modules && AddressList)
        AddressList->append(address);
}

// One step per second. No flag marks the phase: once TimerWait has reached 10 x m_group, each
// further tick falls through to the find part.
void TframeFindModules::tiFindTimer()
{
    ++TimerWait;
    // For group 1, ticks 1 to 9 return here. Tick 10 fails the test (10 < 10) and already counts
    // as find tick 1, so the scan ends on tick 19.
    if (TimerWait < 10 * m_group) {
        lblTimerVal->setText(QString::number(TimerWait));
        progressWait->setValue(TimerWait);
        return;
    }
    progressWait->setEnabled(false);
    progressWait->setValue(0);
    lblProgressWait->clear();
    progressFind->setEnabled(true);
    lblProgressFind->setText(QStringLiteral("Wachten op modules"));
    ++TimerFind;
    lblTimerVal->setText(QString::number(TimerFind));
    progressFind->setValue(TimerFind);
    if (TimerFind >= kFindTicks)
        finish();
}

// Ends the scan and turns the collected addresses into the three lists. With no address collected
// the comparison is skipped altogether, so lvNoResponse stays empty too.
void TframeFindModules::finish()
{
    // 1. Stop collecting.
    setCollecting(false);
    tiFind->stop();
    progressFind->setEnabled(false);
    progressFind->setValue(0);
    lblProgressFind->clear();
    lblTimerVal->setText(QStringLiteral("Groep %1 afgesloten").arg(m_group));
    // Kept until the next scan ends; after the first scan it never returns to -1.
    m_listedGroup = m_group;

    // 2. Compare with the members of the group.
    if (AddressList && !AddressList->isEmpty()) {
        // An error in the comparison must not get past this block: the steps after it give the
        // chooser and the start button back.
        try {
            AddressList->sort(Qt::CaseInsensitive);
            struct Member {
                QString address, name, version;
            };
            std::vector<Member> members;
            trv::DataSet *all = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
            // With no open member dataset, members stays empty and every address that answered
            // also lands in lvFound.
            if (all && all->active()) {
                // The filter and the walk go on a clone rather than on cdsMembers itself, which
                // belongs to the data module.
                auto c = all->clone(true);
                c->setFilter(trv::filters::equals(QStringLiteral("GROUP"), m_group));
                c->setFiltered(true);
                for (c->first(); !c->eof(); c->next())
                    members.push_back({c->fieldByName(QStringLiteral("ADDRESS")).asString(),
                                       c->fieldByName(QStringLiteral("NAME")).asString(),
                                       c->fieldByName(QStringLiteral("VERSION")).asString()});
            }
            // Example: 5 and 9 answered, the members are 5 and 12. lvFoundAll gets 5 and 9,
            // lvFound gets 9, and lvNoResponse gets 12 with its name and version.
            for (const QString &a : *AddressList) {
                lvFoundAll->addItem(a);
                // Addresses are compared as exact text, here and in contains() below: "7" and "07"
                // count as different.
                const bool known = std::any_of(members.begin(), members.end(),
                                               [&](const Member &m) { return m.address == a; });
                if (!known)
                    lvFound->addItem(a);
            }
            for (const Member &m : members)
                if (!AddressList->contains(m.address))
                    lvNoResponse->addItem(m.address + QStringLiteral(" - ") + m.name + QStringLiteral(" - ") + m.version);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TframeFindModules.tiFindTimer/Compare"), e);
        }
    } else {
        // 3. Nobody answered.
        lblTimerVal->setText(lblTimerVal->text() + QStringLiteral(" Er hebben geen modules aangemeld."));
    }
    // 4., 5. The next start makes a new list; numbers in numeric order.
    AddressList.reset();
    // lvNoResponse is left out; it keeps the order in which the dataset gave the members.
    sortEntries(lvFound);
    sortEntries(lvFoundAll);
    // 6. Choices back; a panel with entries to work on.
    cbeFindGroup->setEnabled(true);
    btnStartFind->setEnabled(true);
    pnlFound->setEnabled(lvFound->count() > 0);
    pnlFoundAll->setEnabled(lvFoundAll->count() > 0);
    pnlNoResponse->setEnabled(lvNoResponse->count() > 0);
}

// A text compared with a number weighs 0: "9" comes before "10", "0" before "abc", and "abc"
// before "5". The order must stay consistent over mixed entries, because std::stable_sort requires
// it.
bool TframeFindModules::EntryLess(const QString &a, const QString &b)
{
    bool na = false, nb = false;
    const int ia = a.toInt(&na);
    const int ib = b.toInt(&nb);
    if (na || nb) {
        const int ka = na ? ia : 0, kb = nb ? ib : 0;
        if (ka != kb)
            return ka < kb;
        if (na != nb)
            return na; // a number before a text of equal weight
        return false;
    }
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Sorts the texts and refills the list. clear() deletes the old items, so pointers to them and the
// selection are gone afterwards.
void TframeFindModules::sortEntries(QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    std::stable_sort(entries.begin(), entries.end(), &TframeFindModules::EntryLess);
    list->clear();
    list->addItems(entries);
}

// Address 12 in group 3, at 7 seconds past the minute in November: 12 + 3000 = 3012, then "7",
// "11" and "7", which gives "30127117".
QString TframeFindModules::QMBRMemberID(int group, int address, const QDateTime &now)
{
    return QString::number(address + 1000 * group) + now.toString(QStringLiteral("s")) + now.toString(QStringLiteral("M"))
           + now.toString(QStringLiteral("s"));
}

void TframeFindModules::sendVersionQuestion(int address, int group)
{
    if (!dmBusConnection)
        return;
    // An optional callback. It runs before anything is sent, so it cannot wipe the answer.
    if (dmBusConnection->EraseBusMonitor)
        dmBusConnection->EraseBusMonitor();
    // No ask flag: the answer is only shown in the bus monitor.
    dmBusConnection->SendData(15, 224, true);
    // The same form as in btnStartFindClick(), with one address where the scan sends 255.
    dmBusConnection->SendData(address, 208 + group, true);
}

// Asks for the version of the module selected in one of the three lists. Without a selection, or
// with an address that is not a number, nothing is sent.
void TframeFindModules::Button1Click()
{
    QListWidgetItem *entry = nullptr;
    for (QListWidget *l : {lvNoResponse, lvFoundAll, lvFound}) {
        QListWidgetItem *it = l->currentItem();
        // clearSelection() leaves the current item in place, so currentItem() alone could name an
        // entry in a list the user has left.
        if (it && it->isSelected()) {
            entry = it;
            break;
        }
    }
    if (!entry)
        return;
    bool ok = false;
    const int address = addressOf(entry->text()).toInt(&ok);
    if (!ok)
        return;
    sendVersionQuestion(address, m_listedGroup >= 0 ? m_listedGroup : chosenGroup());
}

// Needs no scan: the spin boxes supply both values and limit them to 0 to 255 and 0 to 15.
void TframeFindModules::btnReservedAskVersionClick()
{
    sendVersionQuestion(spReservedAddress->value(), spReservedGroup->value());
}

// Makes an unknown member of the selected lvFound entry through the CreateQMBR hook, then has the
// members grid refilled and removes the entry. If the hook throws, the entry stays in the list.
void TframeFindModules::Button2Click()
{
    QListWidgetItem *it = lvFound->currentItem();
    if (!it || !it->isSelected() || m_listedGroup < 0)
        return;
    // The entries belong to the group that was scanned, also when the
    // chooser shows another one by now.
    const int group = m_listedGroup;
    if (group == 0) {
        // Group 0 holds modules at their factory address: no member is made
        // there, so the entry stays.
        trv::prompts().message(QStringLiteral("In groep 0 worden geen onbekende members gemaakt."));
        return;
    }
    if (!TMemberCreationHooks::CreateQMBR) {
        trv::logError(QStringLiteral("TframeFindModules.Button2Click"), QStringLiteral("unknown members cannot be made here"));
        return;
    }
    // Row and text are read before the hook runs; the removal afterwards goes by row, not by the
    // item pointer.
    const int row = lvFound->row(it);
    const QString address = it->text();
    try {
        TMemberCreationHooks::CreateQMBR(QString::number(group), address,
                                         QMBRMemberID(group, address.toInt(), trv::clock().now()));
        if (BusDecoder && BusDecoder->Registered(TRoute::MemberList_FillMembersGrid))
            BusDecoder->CallRoute(TRoute::MemberList_FillMembersGrid);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeFindModules.Button2Click"), e);
        return;
    }
    // takeItem() hands the item over to the caller, hence the delete.
    delete lvFound->takeItem(row);
    // The next entry has moved up into this row and becomes current, ready for another click. With
    // 3 entries, removing row 2 leaves a count of 2, so no row is set.
    if (row < lvFound->count())
        lvFound->setCurrentRow(row);
}

void TframeFindModules::clearOtherSelections(QListWidget *clicked)
{
    for (QListWidget *l : {lvFound, lvFoundAll, lvNoResponse})
        if (l != clicked)
            l->clearSelection();
}

// A mouse press in one list clears the selection in the other two, even when it hits an empty
// spot. The event still goes to the base class, so the pressed list makes its own selection as
// usual.
bool TframeFindModules::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (QListWidget *l : {lvFound, lvFoundAll, lvNoResponse})
            if (watched == l->viewport())
                clearOtherSelections(l);
    return QWidget::eventFilter(watched, event);
}
