/*
 * Shows and edits the actions of a push-button board, five lines per switch, and sends them over
 * the bus. FormActivate opens the rows and leads through SelectInOldMember to RefillInOld, which
 * fills the widgets from cdsInOld filtered on the shown switch. Line edits follow one path: select
 * the line so that the dataset stands on its row, store the field, then call ProgramInOldLine,
 * which sends whatever row is current. The dataset cursor, RetLine, Loading and DoRefill are
 * shared state: Loading mutes the line and pin handlers during a fill, and DoRefill marks the next
 * activation as a return from the picker.
 */
#include "editors/legacyinput/uInOld.h"

#include "bus/TRV_BusConnection.h"
#include "editors/InsertPicker.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uFrameHelper.h"
#include "data/uOpenDataSets.h"
#include "editors/input/frPQN.h"
#include "editors/legacyinput/InOldLines.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::lineEdit;
using trv::ui::named;

TInOld::TInOld(QWidget *owner) : QWidget(owner)
{
    build();
    // FormCreate.
    RetLine = 1;
    DoRefill = false;
}

TInOld::~TInOld() = default;

// Signals are connected after the widget concerned has its starting value, so building the page
// neither refills from nor writes to the dataset.
void TInOld::build()
{
    setObjectName(QStringLiteral("InOld"));
    auto *v = new QVBoxLayout(this);
    TEditorHelp help;
    help.createRowsText = QStringLiteral("DataSet aanmaken");
    help.createRows = [](const QString &id) { CreateInOldDataSet(id); };
    header = BuildEditorHeader(this, QStringLiteral("Drukknopprint"), help);
    header.imgProgSection->hide(); // "Programmeer" stands beside the lines
    v->addWidget(header.row);

    // The body holds the main layout and, in front of it while open, the
    // flank list (outside the main layout, so that it stays enabled).
    loBody = named<QWidget>(this, QStringLiteral("loBody"));
    auto *bl = new QVBoxLayout(loBody);
    bl->setContentsMargins(0, 0, 0, 0);
    loMain = named<QWidget>(loBody, QStringLiteral("loMain"));
    bl->addWidget(loMain);
    auto *ml = new QVBoxLayout(loMain);
    ml->setContentsMargins(0, 0, 0, 0);
    pcInOld = named<QTabWidget>(loMain, QStringLiteral("pcInOld"));
    ml->addWidget(pcInOld);
    v->addWidget(loBody, 1);

    // ---- switches ----
    tsSwitches = named<QWidget>(pcInOld, QStringLiteral("tsSwitches"));
    auto *sl = new QHBoxLayout(tsSwitches);
    auto *left = new QVBoxLayout;
    auto *tabs = new QHBoxLayout;
    tbcSettings = named<QTabBar>(tsSwitches, QStringLiteral("tbcSettings"));
    for (int s = 1; s <= inold::Switches; ++s) {
        tbcSettings->addTab(QString::number(s));
        // Tabs 1 and 2 are the starting state; enableSwitches sets the real range once a member's
        // PINS is known.
        tbcSettings->setTabEnabled(s - 1, s <= 2);
    }
    // Connected after the tabs are added: the first tab added becomes current and emits
    // currentChanged, which would reach line[0].rb while it is still null. Code that moves the tab
    // itself blocks this signal and refills on its own terms.
    connect(tbcSettings, &QTabBar::currentChanged, this, [this] {
        line[0].rb->setChecked(true);
        RefillInOld();
    });
    tabs->addWidget(tbcSettings);
    cbVirtualAccess = checkBox(tsSwitches, QStringLiteral("cbVirtualAccess"), QStringLiteral("Virt"),
                               QStringLiteral("Alle schakelaars tonen, ook die de print niet heeft"));
    connect(cbVirtualAccess, &QCheckBox::toggled, this, [this] { RefillInOld(); });
    tabs->addWidget(cbVirtualAccess);
    tabs->addStretch();
    left->addLayout(tabs);

    auto *grid = new QGridLayout;
    const char *heads[] = {"", "Gr", "Adr", "Member", "Functie", "Flank", ""};
    for (int c = 0; c < 7; ++c)
        grid->addWidget(label(tsSwitches, QStringLiteral("lblHead%1").arg(c), QString::fromLatin1(heads[c])), 0, c);
    // Widget names, grid rows and the n handed to the handlers count from 1, while the line array
    // counts from 0. Grid row 0 holds the headings.
    for (int n = 1; n <= inold::Registers; ++n) {
        TLine &l = line[size_t(n - 1)];
        const QString s = QString::number(n);
        l.rb = named<QRadioButton>(tsSwitches, QStringLiteral("rbLine") + s);
        l.rb->setText(s);
        l.edGr = lineEdit(tsSwitches, QStringLiteral("edGr") + s);
        l.edAd = lineEdit(tsSwitches, QStringLiteral("edAd") + s);
        l.edMember = lineEdit(tsSwitches, QStringLiteral("edMember") + s);
        l.edFct = lineEdit(tsSwitches, QStringLiteral("edFct") + s);
        l.edFL = lineEdit(tsSwitches, QStringLiteral("edFL") + s);
        l.cb = checkBox(tsSwitches, QStringLiteral("cb") + s, QString(), QStringLiteral("Actie aan of uit"));
        for (QLineEdit *e : {l.edGr, l.edAd, l.edMember, l.edFct, l.edFL}) {
            // The fields display dataset values and take no typing. The event filter turns mouse
            // presses on them into line selection.
            e->setReadOnly(true);
            e->installEventFilter(this);
        }
        l.edGr->setMaximumWidth(36);
        l.edAd->setMaximumWidth(44);
        l.edMember->setMinimumWidth(110);
        l.edFct->setMinimumWidth(60);
        l.edFct->setMaximumWidth(90);
        l.edFL->setMinimumWidth(100);
        l.rb->installEventFilter(this);
        // toggled also fires when fillLines sets the box, so LineOnOff has to ignore calls made
        // while Loading is set.
        connect(l.cb, &QCheckBox::toggled, this, [this, n] { LineOnOff(n); });
        grid->addWidget(l.rb, n, 0);
        grid->addWidget(l.edGr, n, 1);
        grid->addWidget(l.edAd, n, 2);
        grid->addWidget(l.edMember, n, 3);
        grid->addWidget(l.edFct, n, 4);
        grid->addWidget(l.edFL, n, 5);
        grid->addWidget(l.cb, n, 6);
    }
    grid->setColumnStretch(3, 1);
    line[0].rb->setChecked(true);
    left->addLayout(grid);
    left->addStretch();
    sl->addLayout(left, 1);

    gbActie = named<QGroupBox>(tsSwitches, QStringLiteral("gbActie"));
    gbActie->setTitle(QStringLiteral("Actie gegevens"));
    auto *al = new QVBoxLayout(gbActie);
    btnInsert = button(gbActie, QStringLiteral("btnInsert"), QStringLiteral("Data invoegen"));
    btnProgSwitch = button(gbActie, QStringLiteral("btnProgSwitch"), QStringLiteral("Programmeer"));
    btnEraseAction = button(gbActie, QStringLiteral("btnEraseAction"), QStringLiteral("Wis actie"));
    btnFlank = button(gbActie, QStringLiteral("btnFlank"), QStringLiteral("Flank aanpassen"));
    for (QPushButton *b : {btnInsert, btnProgSwitch, btnEraseAction, btnFlank})
        al->addWidget(b);
    al->addStretch();
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnProgSwitch, &QPushButton::clicked, this, [this] { btnProgSwitchClick(); });
    connect(btnEraseAction, &QPushButton::clicked, this, [this] { btnEraseActionClick(); });
    connect(btnFlank, &QPushButton::clicked, this, [this] { btnFlankClick(); });
    sl->addWidget(gbActie);
    pcInOld->addTab(tsSwitches, QStringLiteral("Drukkn"));

    // ---- timers ----
    tsTimers = named<QWidget>(pcInOld, QStringLiteral("tsTimers"));
    auto *tl = new QGridLayout(tsTimers);
    tl->addWidget(label(tsTimers, QStringLiteral("lblPush"), QStringLiteral("Druktimer")), 0, 0);
    sbPush = named<QSpinBox>(tsTimers, QStringLiteral("sbPush"));
    sbPush->setRange(0, 10);
    sbPush->setValue(3);
    // Connected after setValue, so that the starting 3 is not stored as the member's press time.
    connect(sbPush, &QSpinBox::valueChanged, this, [this] { storePush(); });
    tl->addWidget(sbPush, 0, 1);
    tl->addWidget(label(tsTimers, QStringLiteral("lblPins"), QStringLiteral("Aantal aansluitingen")), 1, 0);
    comMemberPins = trv::ui::comboBox(tsTimers, QStringLiteral("comMemberPins"),
                                      {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")});
    connect(comMemberPins, &QComboBox::currentTextChanged, this, [this] { storePins(); });
    tl->addWidget(comMemberPins, 1, 1);
    tl->setColumnStretch(2, 1);
    tl->setRowStretch(2, 1);
    pcInOld->addTab(tsTimers, QStringLiteral("Timers"));

    // ---- tests ----
    tsTest = named<QWidget>(pcInOld, QStringLiteral("tsTest"));
    auto *xl = new QGridLayout(tsTest);
    xl->addWidget(label(tsTest, QStringLiteral("lblTestCaption"), QStringLiteral("Controleer de schakelaars")), 0, 0, 1, 2);
    for (int n = 1; n <= inold::Switches; ++n) {
        QPushButton *b = button(tsTest, QStringLiteral("btnOC%1").arg(n), QString::number(n),
                                QStringLiteral("Druk om schakelaar %1 te testen").arg(n));
        b->setEnabled(n <= 2);
        btnOC[size_t(n - 1)] = b;
        // Press and release are wired separately because TestSwitch sends a different code for
        // each, which lets the test follow how long the button is held.
        connect(b, &QPushButton::pressed, this, [this, n] { TestSwitch(n, true); });
        connect(b, &QPushButton::released, this, [this, n] { TestSwitch(n, false); });
        xl->addWidget(b, n, 0);
        xl->addWidget(label(tsTest, QStringLiteral("lblOC%1").arg(n), QStringLiteral("Ingang/uitgang")), n, 1);
    }
    auto *gbID = named<QGroupBox>(tsTest, QStringLiteral("gbSendID"));
    gbID->setTitle(QStringLiteral("Zend ID"));
    auto *il = new QHBoxLayout(gbID);
    btnSendIDOn = button(gbID, QStringLiteral("btnSendIDOn"), QStringLiteral("On"));
    btnSendIDOff = button(gbID, QStringLiteral("btnSendIDOff"), QStringLiteral("Off"));
    connect(btnSendIDOn, &QPushButton::clicked, this, [this] { SendID(true); });
    connect(btnSendIDOff, &QPushButton::clicked, this, [this] { SendID(false); });
    il->addWidget(btnSendIDOn);
    il->addWidget(btnSendIDOff);
    xl->addWidget(gbID, 1, 2, 2, 1);
    xl->setColumnStretch(3, 1);
    xl->setRowStretch(inold::Switches + 1, 1);
    pcInOld->addTab(tsTest, QStringLiteral("Test"));

    // The flank list, in front of the main layout while it is open.
    Flankbox = named<QListWidget>(loBody, QStringLiteral("Flankbox"));
    // The row number of an item is what ChooseFlank uses as index into inold::FlankChoices, so
    // OldFlankList must keep the same order as that table.
    for (const QString &t : ZavCStuff::instance().OldFlankList)
        Flankbox->addItem(t);
    Flankbox->hide();
    connect(Flankbox, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { ChooseFlank(Flankbox->row(item)); });
    // The list has no close of its own: Escape closes it choosing nothing.
    trv::ui::closeOnEscape(Flankbox, [this] { ChooseFlank(-1); });
}

// Null while the data module does not exist. The write paths call it inside a Guard or after an
// activation that has already opened the dataset.
trv::DataSet *TInOld::inOld() const
{
    return DataModuleKVS ? DataModuleKVS->cdsInOld : nullptr;
}

int TInOld::ShownSwitch() const
{
    return tbcSettings->currentIndex() + 1;
}

// Needs both member type 222 and a version below FirstLineVersion. TheVersionNr is set by
// SelectInOldMember, so the answer belongs to the member last selected there and must not be asked
// for a newly chosen member before that call.
bool TInOld::OldProtocol() const
{
    return trv::currentInt(SharedMembers(), QStringLiteral("MEMBERTYPE")) == 222 && TheVersionNr < inold::FirstLineVersion;
}

// ---------------------------------------------------------------------------
// Activation and filling

void TInOld::FormActivate()
{
    // SelDataSet and RetForm are shared with the other editors, so each activation claims them
    // again. When this step fails the rest is skipped, because the fill needs an open dataset.
    const bool open = page.Guard(QStringLiteral("FormActivate"), [&] {
        if (!inOld()->active())
            TOpenDataSets::InOldOpen();
        DataModuleKVS->SelDataSet = inOld();
        DataModuleKVS->RetForm = QStringLiteral("in_");
    });
    if (!open)
        return;
    if (frameSearchReturn.RFSearch) {
        // A search result names a line, and SwitchOfLine gives the switch it belongs to, with 0 or
        // less meaning none. The tab is enabled here for the moment; RefillInOld works out the
        // enabled range again and falls back to tab 1 when the switch lies above it.
        const int s = inold::SwitchOfLine(frameSearchReturn.ReturnValue);
        if (s > 0) {
            // Without the blocker the tab change would start a refill before the member and its
            // version number have been selected.
            const QSignalBlocker quiet(tbcSettings);
            tbcSettings->setTabEnabled(s - 1, true);
            tbcSettings->setCurrentIndex(s - 1);
        }
    }
    // Set by btnInsertClick, so this activation is the return from the picker. The flag is cleared
    // first, to make the next activation an ordinary one again.
    if (DoRefill) {
        DoRefill = false;
        if (m_pick.Cancelled()) {
            // Closed without a choice: the line as it was, nothing sent.
            m_pick.Restore(page.Where(QStringLiteral("FormActivate")));
            RefillInOld();
        } else {
            m_pick.Forget();
            // After a choice the whole shown switch is programmed, not just the changed line; this
            // call also refills the page.
            btnProgSwitchClick();
        }
        return;
    }
    m_pick.Forget();
    SetTheInOldTiles();
}

void TInOld::SetTheInOldTiles()
{
    ShowMemberFamily(TframePQN::MemberFilter());
    SelectInOldMember();
}

// Works out the version number before the fill, because OldProtocol and the bus link both depend
// on it for later writes.
void TInOld::SelectInOldMember()
{
    HideVersionIndicator();
    TheVersionNr = ZavCStuff::VersionNrFromText(trv::currentText(SharedMembers(), QStringLiteral("VERSION")));
    // The link's line clearing decides the protocol by it.
    SelectedVersionNr = TheVersionNr;
    // Drops the filter left by the previous member. RefillInOld sets a new one for the shown
    // switch.
    if (trv::DataSet *ds = inOld(); ds && ds->active())
        ds->setFiltered(false);
    RefillInOld();
}

// Tab index 2 gives the filter Switch=3. The move to the first row matters to the callers:
// fillLines and btnProgSwitchClick read forward from the current row until the end.
void TInOld::filterSwitch()
{
    trv::DataSet *ds = inOld();
    DataModuleKVS->SelDataSet = ds;
    ds->setFilter(QStringLiteral("Switch=%1").arg(ShownSwitch()));
    ds->setFiltered(true);
    ds->first();
}

// The order counts: filter and fill, settle the pin count, enable the tabs that count allows, then
// fill again if the shown tab is no longer allowed. Selecting the line comes last because filling
// moves the dataset cursor.
void TInOld::RefillInOld()
{
    page.Guard(QStringLiteral("RefillInOld"), [&] {
        // Held for the whole fill, so that setting the on/off boxes and the pin list does not
        // store values or program the board.
        const TLoadingScope loading(Loading);
        trv::DataSet *m = SharedMembers();
        filterSwitch();
        fillLines();
        // A count of 0 is replaced by 8 and stored, so enableSwitches, which reads PINS again from
        // the dataset, finds a usable number.
        int pins = trv::currentInt(m, QStringLiteral("PINS"));
        if (pins == 0) {
            pins = 8;
            page.Edit(m, QStringLiteral("RefillInOld/pins"), [&] { m->fieldByName(QStringLiteral("PINS")).setAsInteger(pins); });
        }
        comMemberPins->setCurrentText(QString::number(pins));
        // The box holds 0 to 10, so a stored 15 is shown as 10. storePush does not look at
        // Loading, so if that changes the box's value, the 10 is written back to MODINFO2.
        sbPush->setValue(trv::currentInt(m, QStringLiteral("MODINFO2")));
        // The tab bar would move off a tab it disables by itself; the
        // editor goes to tab "1" instead.
        const int shown = tbcSettings->currentIndex();
        {
            // Disabling the current tab makes the bar emit currentChanged, and its handler would
            // call RefillInOld again from within this fill.
            const QSignalBlocker quiet(tbcSettings);
            enableSwitches();
        }
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        if (!tbcSettings->isTabEnabled(shown) || tbcSettings->currentIndex() != shown) {
            const QSignalBlocker quiet(tbcSettings);
            tbcSettings->setCurrentIndex(0);
            line[0].rb->setChecked(true);
            // The filter still names the lost switch, so it has to be set again before the lines
            // are read.
            filterSwitch();
            fillLines(); // switch 1's lines instead
        }
        // fillLines leaves the cursor behind the rows it read; this puts it back on the chosen
        // line, which the action buttons work from.
        SelectInOldLine();
        DataModuleKVS->IsDataSetComplete();
    });
}

void TInOld::fillLines()
{
    trv::DataSet *ds = inOld();
    for (TLine &l : line) {
        const bool row = !ds->eof();
        l.edGr->setText(row ? trv::currentText(ds, QStringLiteral("Agr")) : QString());
        l.edAd->setText(row ? trv::currentText(ds, QStringLiteral("Aad")) : QString());
        l.edMember->setText(row ? trv::currentText(ds, QStringLiteral("AName")) : QString());
        l.edFct->setText(row ? trv::currentText(ds, QStringLiteral("Afct")) : QString());
        l.edFL->setText(row ? trv::currentText(ds, QStringLiteral("AFlank")) : QString());
        // On is stored as -1 and off as 0, so the test is for non-zero, not for 1.
        l.cb->setChecked(row && trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0);
        if (row)
            ds->next();
    }
}

// Sets the tabs and the test buttons to the same range. With PINS at 4, switches 1 to 4 are
// enabled and 5 to 8 disabled; the Virt box enables all eight whatever the count.
void TInOld::enableSwitches()
{
    const int pins = trv::currentInt(SharedMembers(), QStringLiteral("PINS"));
    int enabled = -1;
    if (cbVirtualAccess->isChecked())
        enabled = inold::Switches;
    else if (pins == 2 || pins == 4 || pins == 6 || pins == 8)
        enabled = pins;
    if (enabled < 0)
        return; // another count: the tabs as they were
    for (int s = 1; s <= inold::Switches; ++s) {
        tbcSettings->setTabEnabled(s - 1, s <= enabled);
        btnOC[size_t(s - 1)]->setEnabled(s <= enabled);
    }
}

void TInOld::SelectInOldLine()
{
    for (int n = 1; n <= inold::Registers; ++n)
        if (line[size_t(n - 1)].rb->isChecked())
            RetLine = n;
    trv::DataSet *ds = inOld();
    DataModuleKVS->SelDataSet = ds;
    ds->first();
    ds->moveBy(RetLine - 1);
}

// The radio button is checked first because SelectInOldLine reads the line number back from the
// buttons.
void TInOld::SelectLine(int n, bool search)
{
    line[size_t(n - 1)].rb->setChecked(true);
    SelectInOldLine();
    if (!search)
        return;
    const QString target = trv::currentText(inOld(), QStringLiteral("ACTIONID"));
    // A line without a target has no ACTIONID, and then there is nothing to search for.
    if (!target.isEmpty())
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LaunchTheSearch(target, false);
}

// A press selects the line and starts the search for its target. A double click on the member
// field opens the picker and on the flank field the flank list; on the other fields it does
// nothing. Since a press comes before the double click, the search has already been launched by
// then, which is why the second selection passes false.
bool TInOld::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (int n = 1; n <= inold::Registers; ++n) {
            const TLine &l = line[size_t(n - 1)];
            if (watched != l.rb && watched != l.edGr && watched != l.edAd && watched != l.edMember && watched != l.edFct
                && watched != l.edFL)
                continue;
            if (event->type() == QEvent::MouseButtonPress) {
                SelectLine(n, true);
            } else if (watched == l.edMember) {
                SelectLine(n, false);
                btnInsertClick();
            } else if (watched == l.edFL) {
                SelectLine(n, false);
                btnFlankClick();
            }
            // Events on the text fields stop here. The radio button must still receive its own, or
            // it would not react to the mouse as a button does.
            return watched != l.rb;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Writing

void TInOld::ProgramInOldLine()
{
    // Sends the row the dataset stands on, without looking at RetLine or the radio buttons, so the
    // caller must position the cursor. Nothing is stored in the dataset here.
    page.Guard(QStringLiteral("ProgramInOldLine"), [&] {
        trv::DataSet *m = SharedMembers();
        trv::DataSet *ds = inOld();
        if (!ds || ds->isEmpty() || ds->eof())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line to write"));
        const bool on = trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0;
        // A line that is off is sent with target 0, 0. For a line that is on, Aad 5, Agr 2 and
        // FUNCTION 16 give lsb 5 and msb 18.
        const int lsb = on ? trv::currentInt(ds, QStringLiteral("Aad")) : 0;
        const int msb = on ? trv::currentInt(ds, QStringLiteral("Agr")) + trv::currentInt(ds, QStringLiteral("FUNCTION")) : 0;
        const int fl = trv::currentInt(ds, QStringLiteral("FLANK"));
        if (OldProtocol()) {
            // The switch and register travel in the words.
            const int sw = trv::currentInt(ds, QStringLiteral("SWITCH"));
            const int reg = trv::currentInt(ds, QStringLiteral("REGISTER"));
            const int group = trv::currentInt(m, QStringLiteral("GROUP"));
            // Three words in fixed order: the module with its switch, the target, then the flank
            // with group and register. Switch 3 makes 0xF2 in the first word; group 2 and register
            // 3 make 16 * 2 + 3 - 1 = 34 in the last. The flank is sent for an off line too.
            BusLink().SendData(trv::currentInt(m, QStringLiteral("ADDRESS")), 0xF0 + sw - 1, true);
            BusLink().SendData(lsb, msb, false);
            BusLink().SendData(128 + inold::FlankCode(fl, false), 16 * group + reg - 1, false);
            return;
        }
        // A line takes two consecutive details: the target at ACTIONNR and the flank at the number
        // after it. A line with ACTIONNR 11 writes 11 and 12.
        const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
        BusLink().SendParameters();
        BusLink().SendDataSetDetailACT(lsb, msb, nr);
        if (!on) {
            // The flank detail is zeroed as well, so that an off line keeps nothing from its
            // earlier setting.
            BusLink().SendDataSetDetailACT(0, 0, nr + 1);
            return;
        }
        // The second argument selects the newer protocol's codes; the three-word branch passes
        // false. A timed code also carries the module's settings: with MODINFO1 at 1 the first
        // value is 129 plus the code, and MODINFO2, the press time, is the second. Other codes
        // send 0 there.
        const int code = inold::FlankCode(fl, true);
        if (inold::IsTimedCode(code))
            BusLink().SendDataSetDetailACT(128 + code + trv::currentInt(m, QStringLiteral("MODINFO1")),
                                        trv::currentInt(m, QStringLiteral("MODINFO2")), nr + 1);
        else
            BusLink().SendDataSetDetailACT(128 + code, 0, nr + 1);
    });
}

void TInOld::btnProgSwitchClick()
{
    page.Guard(QStringLiteral("btnProgSwitchClick"), [&] {
        // Filters again to get back to the first row, since the cursor normally stands on the
        // selected line.
        filterSwitch();
        trv::DataSet *ds = inOld();
        // Stops at five rows or at the end of the dataset, whichever comes first, so a switch with
        // missing rows sends just what it has.
        for (int r = 1; r <= inold::Registers && !ds->eof(); ++r) {
            ProgramInOldLine();
            ds->next();
        }
    });
    // Runs even if programming failed, and returns the cursor from the end of the rows to the
    // selected line.
    RefillInOld();
}

// Returns true when the line was handed to the picker. The work is finished later by FormActivate,
// which finds DoRefill set and either restores the line or programs the switch.
bool TInOld::btnInsertClick()
{
    bool handedOver = false;
    page.Guard(QStringLiteral("btnInsertClick"), [&] {
        TframeInsertMember *picker = InsertPicker();
        if (!picker)
            return;
        trv::DataSet *ds = inOld();
        DataModuleKVS->SelDataSet = ds;
        DataModuleKVS->RetForm = QStringLiteral("in_");
        SelectInOldLine();
        if (ds->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line %1 on switch %2").arg(RetLine).arg(ShownSwitch()));
        // Must come before Pick and with the cursor on the line: these are the fields the preset
        // below overwrites, and cancelling has to bring them back.
        m_pick.Remember({"ON_OFF", "FLANK"});
        DoRefill = true;
        handedOver = true;
        TPickOptions options;
        // The line's preset is posted with the choice, not before the pick.
        options.preset = {{QStringLiteral("ON_OFF"), -1}, {QStringLiteral("FLANK"), 1}};
        options.SelectOneLine = trv::currentInt(ds, QStringLiteral("REGISTER")) == inold::Registers;
        picker->Pick(TPickRequest::Line, 0, options);
    });
    return handedOver;
}

void TInOld::btnEraseActionClick()
{
    page.Guard(QStringLiteral("btnEraseActionClick"), [&] {
        // ClearADataLine is given no line number, so the cursor has to be on the chosen line
        // before the call.
        SelectInOldLine();
        if (inOld()->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line %1 on switch %2").arg(RetLine).arg(ShownSwitch()));
        if (OldProtocol()) {
            // The old board takes a switch as a whole.
            BusLink().ClearADataLine(true, false, true);
            // The remaining lines of the switch are therefore written again after the clearing. On
            // newer boards the clearing alone is enough.
            btnProgSwitchClick();
        } else {
            BusLink().ClearADataLine(true, true, false);
        }
    });
    RefillInOld();
}

// The main layout is disabled while the list is open, so the line cannot change between opening
// and choosing. ChooseFlank is what enables it again, so every way of closing the list has to go
// through there.
void TInOld::btnFlankClick()
{
    SelectInOldLine();
    loMain->setEnabled(false);
    // Tall enough for all items without scrolling: ten rows of 18 pixels with a frame of 1 give
    // 180 + 2 + 2 = 184. The size is set before the move because centring uses it.
    Flankbox->resize(220, Flankbox->sizeHintForRow(0) * Flankbox->count() + 2 * Flankbox->frameWidth() + 2);
    Flankbox->move((loBody->width() - Flankbox->width()) / 2, (loBody->height() - Flankbox->height()) / 2);
    Flankbox->show();
    Flankbox->raise();
}

void TInOld::ChooseFlank(int item)
{
    // Hiding and enabling come before the range check, so that Escape, which passes -1, also
    // leaves the page usable.
    Flankbox->hide();
    loMain->setEnabled(true);
    if (item < 0 || item >= inold::FlankChoiceCount)
        return;
    SelectInOldLine();
    trv::DataSet *ds = inOld();
    // The board is programmed only if the edit succeeded; otherwise it would be sent the old flank
    // again.
    if (page.Edit(ds, QStringLiteral("FlankboxItemClick"),
                  [&] { ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(inold::FlankChoices[item].flank); }))
        ProgramInOldLine();
    RefillInOld();
}

// Selecting the line moves the cursor to row n. Without that the new value would land on the line
// selected before, since the box can be clicked without touching the radio button.
void TInOld::LineOnOff(int n)
{
    if (Loading)
        return;
    SelectLine(n, false);
    trv::DataSet *ds = inOld();
    const bool on = line[size_t(n - 1)].cb->isChecked();
    if (page.Edit(ds, QStringLiteral("cb%1Change").arg(n), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
        ProgramInOldLine();
}

void TInOld::storePush()
{
    // Stored also while the editor fills itself; the board gets it with
    // the next short or long press written.
    trv::DataSet *m = SharedMembers();
    const int v = sbPush->value();
    // Filling sets the box to the value just read, and this comparison keeps that from becoming a
    // needless edit.
    if (trv::currentInt(m, QStringLiteral("MODINFO2")) == v)
        return;
    page.Edit(m, QStringLiteral("sbPushChangeTracking"), [&] { m->fieldByName(QStringLiteral("MODINFO2")).setAsInteger(v); });
}

// Stores the count and leaves the tabs alone; enableSwitches applies it at the next RefillInOld.
void TInOld::storePins()
{
    if (Loading)
        return;
    trv::DataSet *m = SharedMembers();
    const int pins = comMemberPins->currentText().toInt();
    page.Edit(m, QStringLiteral("comMemberPinsChange"), [&] { m->fieldByName(QStringLiteral("PINS")).setAsInteger(pins); });
}

// ---------------------------------------------------------------------------
// Tests

void TInOld::TestSwitch(int n, bool down)
{
    // Switch 3 sends 9 when pressed and 19 when released. For eight switches the codes run from 7
    // to 14 and from 17 to 24, so the two ranges do not overlap.
    page.Guard(QString::fromLatin1(down ? "btnOCMouseDown" : "btnOCMouseUp"),
               [&] { BusLink().SendDS(down ? 6 + n : 16 + n, false, 0); });
}

void TInOld::SendID(bool on)
{
    page.Guard(QString::fromLatin1(on ? "btnSendIDOnClick" : "btnSendIDOffClick"), [&] {
        // Every module of the group answers.
        BusLink().SendData(on ? 4 : 5, 0xE0, true);
        // The group number is added to the high value: group 2 sends 0xD2. The first word carries
        // on or off as 4 or 5.
        BusLink().SendData(255, 0xD0 + trv::currentInt(SharedMembers(), QStringLiteral("GROUP")), false);
    });
}

void TInOld::mCreateDataSetClick()
{
    // The refill follows because new rows would otherwise stay unseen until the next activation or
    // tab change.
    CreateMissingRows([](const QString &id) { CreateInOldDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
    RefillInOld();
}
