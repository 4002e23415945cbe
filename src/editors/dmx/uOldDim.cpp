/*
 * Builds and runs the editor for the older dimmer modules: ten parameter boxes, a short press
 * time, a list of scene rows, and buttons that test channels, scenes and the whole group. Refill
 * copies the shared member record and its action rows into the controls under the Loading flag,
 * and edits of the short press time go back into the record as they are typed. The checked radio
 * button decides which scene row is current; FocusTheLine turns it into RetLine and moves the row
 * helper there, so it has to run before work on a single row and after a walk over the rows.
 * Programming sends parameters, press time and scene rows in that order, while the test buttons
 * put single words on the bus for the member's group.
 */
#include "editors/dmx/uOldDim.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "editors/ModuleEditorSteps.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::lineEdit;
using trv::ui::named;

namespace {

// Stands in wherever no usable press time exists, both on screen and when programming. The title
// of gbShortPress spells out the same 20 as plain text, so a change here needs one there too.
constexpr int kStandardShortPress = 20;
constexpr int kShortPressLine = 2;
// Fixed codes for the test buttons. The numbered buttons calculate theirs: scene n sends 3 + n and
// channel n sends 13 + n, so scene 1 sends 4, directly after group off at 3, and channel 1 sends
// 14.
constexpr int kChannelRelease = 22, kGroupOn = 26, kGroupOff = 3, kRecord = 2;

// A width of 0 leaves the field free to grow; the scene name uses that, because its grid column
// takes the spare width.
QLineEdit *readOnly(QWidget *parent, const QString &name, int width)
{
    QLineEdit *e = lineEdit(parent, name);
    e->setReadOnly(true);
    if (width)
        e->setFixedWidth(width);
    return e;
}

} // namespace

TOldDim::TOldDim(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("OldDim"));
    setWindowTitle(QStringLiteral("ana_ Oude Dimmodules"));
    hide(); // a form whose controls live on the main window's page
    // The controls must exist before FormCreate runs, since it writes their captions and checks
    // the first radio button through the pointers that build() fills.
    build();
    FormCreate();
}

TOldDim::~TOldDim() = default;

QString TOldDim::MemberFilter()
{
    return VersionFilter({QStringLiteral("GLW1K*"), QStringLiteral("DMX*"), QStringLiteral("ana_*")});
}

// Gives the number that is programmed, whatever the field holds: " 45 " gives 45, while "", "0",
// "256" and "abc" all fall back to 20.
int TOldDim::ShortPressTime(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 255 ? n : kStandardShortPress;
}

// Gives the text to show for a stored press time. Only a missing or blank value turns into 20;
// anything else appears as stored, without a range check, so a stored 300 shows as 300 although
// ShortPressTime would program 20 for it.
QString TOldDim::ShortPressText(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull() || stored.toString().trimmed().isEmpty())
        return QString::number(kStandardShortPress);
    return stored.toString();
}

// ---------------------------------------------------------------------------
// Building

void TOldDim::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    TEditorHelp help;
    help.createRowsText = QStringLiteral("DataSet aanmaken");
    help.createRows = [](const QString &id) { CreateOldDimDataSet(id); };
    header = BuildEditorHeader(this, QStringLiteral("ana_ Oude Dimmodules"), help);
    header.imgProgSection->hide(); // "Programmeer" stands with the action buttons
    v->addWidget(header.row);

    auto *top = new QHBoxLayout;
    auto *gbParams = named<QGroupBox>(this, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Module Parameters"));
    auto *pg = new QGridLayout(gbParams);
    pg->setVerticalSpacing(2);
    for (int n = 1; n <= 10; ++n) {
        QCheckBox *box = checkBox(gbParams, QStringLiteral("cbparameter%1").arg(n));
        cbparameter[size_t(n - 1)] = box;
        // Fills two columns of five, top to bottom: parameter 5 lands in row 4 of column 0,
        // parameter 6 in row 0 of column 1.
        pg->addWidget(box, (n - 1) % 5, (n - 1) / 5);
        WireParameterBox(box, n, Loading);
    }
    top->addWidget(gbParams, 3);

    auto *gbShort = named<QGroupBox>(this, QStringLiteral("gbShortPress"));
    gbShort->setTitle(QStringLiteral("Kortdruk tijd (Standaard 20)"));
    gbShort->setMinimumWidth(gbShort->fontMetrics().horizontalAdvance(gbShort->title()) + 24); // the whole title shows
    auto *sl = new QVBoxLayout(gbShort);
    edShortPress = lineEdit(gbShort, QStringLiteral("edShortPress"), QString(), QStringLiteral("Kortdruk tijd"));
    // The validator still lets a lone 0 or an empty field stand while typing, so storeShortPress
    // and ShortPressTime each check the range themselves.
    edShortPress->setValidator(new QIntValidator(1, 255, edShortPress)); // whole numbers 1..255
    edShortPress->setMaximumWidth(80);
    btnDefaults = button(gbShort, QStringLiteral("btnDefaults"), QStringLiteral("Standaard instellingen"));
    sl->addWidget(edShortPress);
    sl->addWidget(btnDefaults);
    sl->addStretch();
    top->addWidget(gbShort, 1);
    v->addLayout(top);
    connect(edShortPress, &QLineEdit::textChanged, this, [this](const QString &t) { storeShortPress(t); });
    connect(btnDefaults, &QPushButton::clicked, this, [this] {
        // Without a bus link nothing happens at all: the field keeps its value too, so the screen
        // does not show defaults that were never sent.
        ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("btnDefaultsClick")));
        if (!b)
            return;
        for (int request : {4, 7, 9})
            b->SendDS(request, false, 0);
        // Storing goes through textChanged and storeShortPress. If the field already reads 20 Qt
        // emits no signal and the record stays as it is; an empty MODINFO1 then remains empty,
        // which still shows and programs as 20.
        edShortPress->setText(QString::number(kStandardShortPress));
    });

    v->addWidget(buildScenes());
    v->addWidget(buildTests());
    v->addStretch();
}

QWidget *TOldDim::buildScenes()
{
    auto *box = named<QWidget>(this, QStringLiteral("rectScenes"));
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto *gb = named<QGroupBox>(box, QStringLiteral("gbScenes"));
    gb->setTitle(QStringLiteral("Sfeeracties"));
    auto *g = new QGridLayout(gb);
    g->setVerticalSpacing(2);
    g->addWidget(label(gb, QStringLiteral("lblHeadName"), QStringLiteral("Member")), 0, 1);
    g->addWidget(label(gb, QStringLiteral("lblHeadGroup"), QStringLiteral("Groep")), 0, 2);
    g->addWidget(label(gb, QStringLiteral("lblHeadAddress"), QStringLiteral("Adres")), 0, 3);
    g->addWidget(label(gb, QStringLiteral("lblHeadOnOff"), QStringLiteral("Aan")), 0, 4);
    std::vector<TLineSetup> setups;
    for (int n = 1; n <= kScenes; ++n) {
        TSceneControls &s = Scenes[size_t(n - 1)];
        s.rbAction = named<QRadioButton>(gb, QStringLiteral("rbAction%1").arg(n));
        s.rbAction->setText(QStringLiteral("Sfeer %1").arg(n));
        s.edName = readOnly(gb, QStringLiteral("edName%1").arg(n), 0);
        s.edGroup = readOnly(gb, QStringLiteral("edGroup%1").arg(n), 40);
        s.edAddress = readOnly(gb, QStringLiteral("edAddress%1").arg(n), 40);
        s.cbOnOff = checkBox(gb, QStringLiteral("cbOnOff%1").arg(n));
        g->addWidget(s.rbAction, n, 0);
        g->addWidget(s.edName, n, 1);
        g->addWidget(s.edGroup, n, 2);
        g->addWidget(s.edAddress, n, 3);
        g->addWidget(s.cbOnOff, n, 4);
        // The on/off box is left out of the event filter, because its toggled signal selects the
        // row instead. A press on one of these four widgets is handled in eventFilter.
        for (QWidget *w : std::initializer_list<QWidget *>{s.rbAction, s.edName, s.edGroup, s.edAddress})
            w->installEventFilter(this);
        TLineSetup setup;
        setup.controls.cbOnOff = s.cbOnOff;
        // The same picker request is written out again in insertData; keep the two equal, or the
        // row helper and the insert button would ask the picker for different things.
        setup.pick = {0, TPickRequest::SelectSet, {}, 128};
        setups.push_back(setup);
    }
    g->setColumnStretch(1, 1);
    h->addWidget(gb, 1);
    // Every row of the member, first eight in ACTIONNR order, whatever their numbers.
    lines.AddSection(3, 10, setups, TDetailText{false, false});
    // Section 0 is the only section of this form, and the literal 0 in the calls that filter,
    // focus, insert and delete refers to it. A second section would have to be added after this
    // one to keep those calls right.
    lines.SetSectionFilter(0, QStringLiteral("ActionNr >= 0"));
    lines.Refill = [this] { Refill(); };
    for (int n = 1; n <= kScenes; ++n)
        connect(Scenes[size_t(n - 1)].cbOnOff, &QCheckBox::toggled, this, [this, n] {
            // Refill also toggles these boxes. Without this test each change it makes would check
            // another radio button and move the row cursor in the middle of its walk over the
            // rows.
            if (!Loading)
                selectScene(n);
        });

    auto *gbAction = named<QGroupBox>(box, QStringLiteral("gbActionData"));
    gbAction->setTitle(QStringLiteral("Actie gegevens"));
    auto *al = new QVBoxLayout(gbAction);
    btnInsert = button(gbAction, QStringLiteral("btnInsert"), QStringLiteral("Data invoegen"));
    btnProgram = button(gbAction, QStringLiteral("btnProgSection"), QStringLiteral("Programmeer"),
                        QStringLiteral("Stuur de gegevens naar de module"));
    btnDelete = button(gbAction, QStringLiteral("btnDelete"), QStringLiteral("Wis actie"));
    al->addWidget(btnInsert);
    al->addWidget(btnProgram);
    al->addWidget(btnDelete);
    al->addStretch();
    h->addWidget(gbAction);
    connect(btnInsert, &QPushButton::clicked, this, [this] { insertData(); });
    connect(btnProgram, &QPushButton::clicked, this, [this] { btnProgSectionClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        // A radio button can also be changed from the keyboard, which does not pass through
        // eventFilter, so RetLine is brought up to date before it is used to delete.
        FocusTheLine();
        lines.DeleteALine(RetLine, 0);
    });
    return box;
}

QWidget *TOldDim::buildTests()
{
    auto *gb = named<QGroupBox>(this, QStringLiteral("gbTest"));
    gb->setTitle(QStringLiteral("Test"));
    auto *h = new QHBoxLayout(gb);
    // Makes one titled column of the test box and returns its grid. The buttons are created with
    // gb as parent, but adding them to the grid reparents them to the column's own group box.
    auto column = [&](const QString &name, const QString &title) {
        auto *c = named<QGroupBox>(gb, name);
        c->setTitle(title);
        auto *l = new QGridLayout(c);
        l->setSpacing(3);
        h->addWidget(c, 1);
        return l;
    };
    QGridLayout *channels = column(QStringLiteral("gbChannels"), QStringLiteral("Kanaal"));
    for (int n = 1; n <= kChannels; ++n) {
        QPushButton *b = button(gb, QStringLiteral("btnChannel%1").arg(n), QStringLiteral("Kanaal %1").arg(n));
        btnChannel[size_t(n - 1)] = b;
        channels->addWidget(b, n - 1, 0);
        // Held down: the press starts the channel, the release stops it.
        connect(b, &QPushButton::pressed, this, [this, n] { sendTestWord(13 + n, QStringLiteral("btnChannelMouseDown")); });
        // One release code serves all channels, so it carries no channel number. Qt also emits
        // released when the pointer is dragged off a held button, and pressed again when it comes
        // back, so the channel stops and restarts with it.
        connect(b, &QPushButton::released, this, [this] { sendTestWord(kChannelRelease, QStringLiteral("btnChannelMouseUp")); });
    }
    QGridLayout *scenes = column(QStringLiteral("gbScenesTest"), QStringLiteral("Sfeer"));
    for (int n = 1; n <= kScenes; ++n) {
        QPushButton *b = button(gb, QStringLiteral("btnScene%1").arg(n), QStringLiteral("Sfeer %1").arg(n));
        btnScene[size_t(n - 1)] = b;
        scenes->addWidget(b, (n - 1) % 4, (n - 1) / 4);
        connect(b, &QPushButton::clicked, this, [this, n] {
            // SfeerVal carries the code to SendGroupCommand, which takes no argument, so it must
            // be set first. Scene 1 sends 4 and scene 8 sends 11.
            SfeerVal = 3 + n;
            SendGroupCommand();
        });
    }
    QGridLayout *general = column(QStringLiteral("gbGeneral"), QStringLiteral("Algemeen"));
    btnGroupOn = button(gb, QStringLiteral("btnGroupOn"), QStringLiteral("Groep aan"));
    btnGroupOff = button(gb, QStringLiteral("btnGroupOff"), QStringLiteral("Groep uit"));
    btnRecord = button(gb, QStringLiteral("btnRecord"), QStringLiteral("Record"));
    general->addWidget(btnGroupOn, 0, 0);
    general->addWidget(btnGroupOff, 1, 0);
    general->addWidget(btnRecord, 2, 0);
    general->setRowStretch(3, 1);
    connect(btnGroupOn, &QPushButton::clicked, this, [this] {
        SfeerVal = kGroupOn;
        SendGroupCommand();
    });
    connect(btnGroupOff, &QPushButton::clicked, this, [this] {
        SfeerVal = kGroupOff;
        SendGroupCommand();
    });
    connect(btnRecord, &QPushButton::clicked, this, [this] {
        SfeerVal = kRecord;
        // The record word goes out before the prompt asks for a scene; the scene button clicked
        // afterwards sends its usual 3 + n, with nothing on this side remembering that a recording
        // was started.
        SendGroupCommand();
        trv::prompts().message(QStringLiteral("Klik nu op de sfeer die je wil opnemen."));
    });
    return gb;
}

// ---------------------------------------------------------------------------
// Life cycle

void TOldDim::FormCreate()
{
    RetLine = 1;
    DoRefill = false;
    const char *captions[] = {"Kanaal 1 niet gebruiken in sfeer", "Kanaal 2 niet gebruiken in sfeer",
                              "Kanaal 3 niet gebruiken in sfeer", "Kanaal 4 niet gebruiken in sfeer",
                              "Kanaal 5 niet gebruiken in sfeer", "Stijglijn 2",
                              "Stijglijn 3",                      "Set/Reset actief",
                              "Sfeer aan/uit",                    "Memo aan"};
    for (int i = 0; i < 10; ++i)
        cbparameter[size_t(i)]->setText(QString::fromUtf8(captions[i]));
    // Gives FocusTheLine a checked button to find from the start, in step with RetLine = 1 above.
    Scenes[0].rbAction->setChecked(true);
    header.lblOrigin->setText(QStringLiteral("ana_ Oude Dimmodules"));
}

// Coming back from the picker skips SetTheTiles, so the member list is not filtered again and the
// member is not selected anew; only a plain activation does that. If the lines cannot be opened
// the form is left untouched.
void TOldDim::FormActivate()
{
    if (!lines.OpenLines())
        return;
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        // Programmed at once, then shown with the chosen target.
        btnProgSectionClick();
        Refill();
        return;
    case TPickerReturn::Cancelled: Refill(); return;
    case TPickerReturn::None: break;
    }
    SetTheTiles();
}

void TOldDim::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

void TOldDim::SelectTheMember()
{
    BeginSelectTheMember(page, lines.Lines());
    Refill();
}

// Fills the form from the member and its rows. The row cursor doubles as the loop position: each
// scene reads the current row and then steps on, so with three rows scenes 1 to 3 are filled and
// scenes 4 to 8 find the end and are cleared.
void TOldDim::Refill()
{
    // Covers the whole refill, because setText and setChecked fire the same signals as the user's
    // own edits and would otherwise select rows or write back to the record.
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("Refill"), [this] {
        trv::DataSet *m = SharedMembers();
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        const bool rows = lines.FilterSection(0);
        TMainNavigation *nav = TMainNavigation::Instance();
        // A member with fewer than eight rows shows the rest empty and disabled.
        for (TSceneControls &s : Scenes) {
            const bool onRow = rows && !ds->isEmpty() && !ds->eof();
            s.edName->setText(onRow ? trv::currentText(ds, QStringLiteral("AName")) : QString());
            // Group and address belong to the target, so a row without an ACTIONID shows them
            // blank. Its controls stay enabled, so that a target can still be picked for it.
            s.edGroup->setText(onRow && !trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty()
                                   ? trv::currentText(ds, QStringLiteral("Agr"))
                                   : QString());
            s.edAddress->setText(onRow && !trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty()
                                     ? trv::currentText(ds, QStringLiteral("Aad"))
                                     : QString());
            s.cbOnOff->setChecked(onRow && trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0);
            s.cbOnOff->setVisible(!nav || nav->HideShowCheckBoxes());
            for (QWidget *w : std::initializer_list<QWidget *>{s.rbAction, s.edName, s.edGroup, s.edAddress, s.cbOnOff})
                w->setEnabled(onRow);
            if (onRow)
                ds->next();
        }
        for (int n = 1; n <= 10; ++n)
            cbparameter[size_t(n - 1)]->setChecked(trv::currentInt(m, QStringLiteral("PARAM") + QString::number(n)) != 0);
        edShortPress->setText(ShortPressText(m && m->active() && !m->isEmpty() ? m->fieldValue(QStringLiteral("MODINFO1")) : QVariant()));
        fillCaptions();
        // Has to follow the loop above, which leaves the cursor beyond the last row it showed;
        // this puts it back on the line of the checked radio button.
        FocusTheLine();
        DataModuleKVS->IsDataSetComplete();
    });
}

// Labels the test buttons with the names of the members they address. The addresses are the codes
// the buttons send, 13 + n for channels and 3 + n for scenes: in group 5, channel 1 takes the name
// of the member at address 14. Change these sums together with those in buildTests, or a button
// would carry another member's name.
void TOldDim::fillCaptions()
{
    trv::DataSet *m = SharedMembers();
    const QString group = trv::currentText(m, QStringLiteral("GROUP"));
    std::unique_ptr<trv::DataSet> c;
    if (m && m->active())
        c = m->clone(true); // a private cursor: the shared one stays on the member shown
    // Each call replaces the filter on the private copy and reads the first match. No open member
    // set, or no match, gives an empty name, and the caller then uses the numbered caption.
    auto nameAt = [&](int address) -> QString {
        if (!c)
            return QString();
        c->setFilter(QStringLiteral("Group= ") + trv::filters::quoted(group) + QStringLiteral(" and Address=")
                     + trv::filters::quoted(QString::number(address)));
        c->setFiltered(true);
        c->first();
        return c->isEmpty() ? QString() : trv::currentText(c.get(), QStringLiteral("NAME"));
    };
    for (int n = 1; n <= kChannels; ++n) {
        const QString name = nameAt(13 + n);
        btnChannel[size_t(n - 1)]->setText(name.isEmpty() ? QStringLiteral("Kanaal %1").arg(n) : name);
    }
    for (int n = 1; n <= kScenes; ++n) {
        const QString name = nameAt(3 + n);
        btnScene[size_t(n - 1)]->setText(name.isEmpty() ? QStringLiteral("Sfeer %1").arg(n) : name);
    }
}

// ---------------------------------------------------------------------------
// Scene actions

void TOldDim::FocusTheLine()
{
    for (int n = 1; n <= kScenes; ++n)
        if (Scenes[size_t(n - 1)].rbAction->isChecked())
            RetLine = n;
    lines.SetCurrentSection(0);
    lines.FocusTheLine();
}

void TOldDim::selectScene(int n)
{
    // The radio buttons share one parent and exclude each other, so checking this one clears the
    // rest, and FocusTheLine then finds n as the only checked line.
    Scenes[size_t(n - 1)].rbAction->setChecked(true);
    FocusTheLine();
}

// Makes a click anywhere on a scene row select it, and then starts a search for the row's target.
// A double click on the name opens the picker instead; the first press of that double click has
// already run the search.
bool TOldDim::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        for (int n = 1; n <= kScenes; ++n) {
            const TSceneControls &s = Scenes[size_t(n - 1)];
            if (watched != s.rbAction && watched != s.edName && watched != s.edGroup && watched != s.edAddress)
                continue;
            // An event filter sees mouse events of disabled widgets as well, so rows without data
            // must be turned away here.
            if (!static_cast<QWidget *>(watched)->isEnabled())
                break;
            selectScene(n);
            if (t == QEvent::MouseButtonDblClick && watched == s.edName) {
                insertData();
                // Consumes the double click so that the name field does not handle it as well. In
                // the other cases the event travels on, which the radio button needs for its own
                // press handling.
                return true;
            }
            // Read after selectScene, since that call is what puts the cursor on the clicked row;
            // read earlier, it would give the target of the row selected before.
            const QString target = trv::currentText(lines.Lines(), QStringLiteral("ACTIONID"));
            if (TMainNavigation *nav = TMainNavigation::Instance(); nav && !target.isEmpty())
                nav->LaunchTheSearch(target, false);
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TOldDim::insertData()
{
    FocusTheLine();
    // The guard, the row preset (on, Dimmer) and the hand-over to the picker.
    lines.InsertALine(RetLine, {0, TPickRequest::SelectSet, {}, 128}, 0);
}

// ---------------------------------------------------------------------------
// Settings and programming

void TOldDim::storeShortPress(const QString &text)
{
    // Refill shows an empty MODINFO1 as 20. Without this test merely displaying such a member
    // would write that 20 into its record.
    if (Loading)
        return;
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // Whole numbers 1..255 are stored; an empty field stores nothing (it
    // shows and programs as 20); a number on its way (a 0 typed first) waits.
    if (!t.isEmpty() && !(ok && n >= 1 && n <= 255))
        return;
    trv::DataSet *m = SharedMembers();
    // Runs for each accepted change of the text, so typing 255 stores 2, then 25, then 255.
    page.Edit(m, QStringLiteral("edShortPressChange"), [&] {
        trv::Field &f = m->fieldByName(QStringLiteral("MODINFO1"));
        if (t.isEmpty())
            f.clear();
        else
            f.setAsInteger(n);
    });
}

// Programs the whole module, not just the selected scene. Also called by FormActivate once a
// target has been chosen in the picker.
void TOldDim::btnProgSectionClick()
{
    page.Guard(QStringLiteral("btnProgSectionClick"), [this] {
        ZavBusConnection *b = LinkOrLog(page.Where(QStringLiteral("btnProgSectionClick")));
        // Leaves only the guarded lambda; FocusTheLine below still runs without a link.
        if (!b)
            return;
        b->SendParameters();
        // Takes the time from the field, not from the record, so text that was never stored counts
        // too: a lone 0 on screen is programmed as 20.
        b->SendDataSetDetailACT(ShortPressTime(edShortPress->text()), 0, kShortPressLine);
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        if (lines.FilterSection(0))
            while (!ds->isEmpty() && !ds->eof() && b->ProgramALine(true)) {
            }
    });
    // The loop above has walked the cursor away from the selected scene, so it is put back before
    // anything else uses the current row.
    FocusTheLine();
}

void TOldDim::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreateOldDimDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

// ---------------------------------------------------------------------------
// Tests

void TOldDim::sendTestWord(int code, const QString &method)
{
    // The group is read at the moment of sending, so the word follows the member now shown. Its
    // second value is 0x80 plus the group: group 5 gives 0x85. Without a link nothing is sent.
    if (ZavBusConnection *b = LinkOrLog(page.Where(method)))
        b->SendData(code, 0x80 + trv::currentInt(SharedMembers(), QStringLiteral("GROUP")), true);
}

void TOldDim::SendGroupCommand()
{
    sendTestWord(SfeerVal, QStringLiteral("SendGroupCommand"));
}
