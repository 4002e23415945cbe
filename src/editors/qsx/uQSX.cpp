/*
 * Shows and programs the action lines of a status module on six tabs that share one dataset,
 * cdsQSX. A tab is a set of ACTIONNR values from TabLines, which becomes the dataset's filter; the
 * status list fills a grid, the other tabs fill edit rows that move between them. RetLine and
 * LoopLine hold the selection, and onSelectedLine must put the dataset on that line before it is
 * changed or sent. An On/Off change is stored and then sent at once, while an insert goes through
 * the picker and returns in FormActivate, which programs the whole tab. Loading keeps a refill
 * from being taken for user input.
 */
#include "editors/qsx/uQSX.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "editors/InsertPicker.h"
#include "editors/LineGrid.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::named;

namespace qsx {

namespace {

// A toggle's lines: its followed member, then six on Set and six on Reset.
std::vector<int> toggleLines(int toggle)
{
    // Toggle 1 gives 48 and 64..75, toggle 2 gives 49 and 76..87, toggle 4 gives 51 and 100..111,
    // so the blocks adjoin without overlap. The order counts: TabFilter reads the first entry as
    // the loose line and the second as the start of the block.
    std::vector<int> lines{47 + toggle};
    const int first = 64 + 12 * (toggle - 1);
    for (int k = 0; k < 12; ++k)
        lines.push_back(first + k);
    return lines;
}

// Both ends are included; a last below first gives an empty list.
std::vector<int> range(int first, int last)
{
    std::vector<int> lines;
    for (int n = first; n <= last; ++n)
        lines.push_back(n);
    return lines;
}

} // namespace

// The one table of which ACTIONNR stands on which tab; the filters, the search return and the
// check in onSelectedLine derive from it. Numbers 52 to 63, below 16 and above 117 belong to no
// tab.
std::vector<int> TabLines(TTab tab)
{
    switch (tab) {
    case TTab::StatusList: return range(16, 47);
    case TTab::Toggle1: return toggleLines(1);
    case TTab::Toggle2: return toggleLines(2);
    case TTab::Toggle3: return toggleLines(3);
    case TTab::Toggle4: return toggleLines(4);
    case TTab::Startup: return range(112, 117);
    }
    return {};
}

// Toggle2 becomes (ActionNr = 49) or (ActionNr >= 76 and ActionNr <= 87). The list is read without
// a check for empty, so a new tab needs its lines in TabLines first.
QString TabFilter(TTab tab)
{
    const std::vector<int> lines = TabLines(tab);
    if (tab == TTab::StatusList || tab == TTab::Startup)
        return QStringLiteral("(ActionNr >= %1 and ActionNr <= %2)").arg(lines.front()).arg(lines.back());
    return QStringLiteral("(ActionNr = %1) or (ActionNr >= %2 and ActionNr <= %3)").arg(lines[0]).arg(lines[1]).arg(lines.back());
}

std::optional<TTab> TabOfLine(int line)
{
    for (int t = 0; t < TabCount; ++t) {
        const std::vector<int> lines = TabLines(TTab(t));
        if (std::find(lines.begin(), lines.end(), line) != lines.end())
            return TTab(t);
    }
    return std::nullopt;
}

} // namespace qsx

using qsx::TTab;

namespace {

const QString kQSXKey = QStringLiteral("QSX");
const QString kResetTitle = QStringLiteral("Acties te sturen bij 'Reset':");
const QString kStartupTitle = QStringLiteral("Te versturen bij het opstarten van de module:");
const QString kTestFailed = QStringLiteral("De testfunctie kan nu niet uitgevoerd worden.");
// One followed member, six Set and six Reset rows; the start-up tab borrows the last six.
constexpr int kQSXRows = 13;
constexpr int kStartupMargin = 30;

// Null while there is no data module. The fill methods need a dataset, so FormActivate opens it
// before it refills.
trv::DataSet *lines()
{
    return DataModuleKVS ? DataModuleKVS->cdsQSX : nullptr;
}

void createQSXRows(const QString &id)
{
    CreateQSXDataSet(id);
}

// Moves a widget into another box layout at a place, keeping it shown.
void moveInto(QWidget *w, QBoxLayout *into, int at)
{
    // The widget leaves its old layout before it is inserted, so the place counts the items that
    // remain, spacings and stretches included, and a repeated move to the same place changes
    // nothing. Qt hides a widget that gets a new parent, hence the show() at the end.
    if (QWidget *from = w->parentWidget(); from && from->layout())
        from->layout()->removeWidget(w);
    into->insertWidget(at, w);
    w->show();
}

} // namespace

TQSX::TQSX(QWidget *owner) : QWidget(owner)
{
    // FormCreate checks a radio button and selects a tab, so the widgets must exist by then.
    build();
    FormCreate();
}

TQSX::~TQSX() = default;

// ---------------------------------------------------------------------------
// Screen

void TQSX::build()
{
    setObjectName(QStringLiteral("QSX"));
    setWindowTitle(QStringLiteral("QSX - Status module"));
    auto *v = new QVBoxLayout(this);
    TEditorHelp help;
    help.createRows = &createQSXRows;
    header = BuildEditorHeader(this, QStringLiteral("Status module"), help);
    header.imgProgSection->hide(); // "Program-meer" stands with the other buttons
    v->addWidget(header.row);
    // The rows on screen are copies, so a new set of lines shows only after a refill.
    connect(header.mCreateDataSet, &QAction::triggered, this, [this] { RefillTab(); });

    tcMain = named<QTabWidget>(this, QStringLiteral("tcMain"));
    // Both arrays follow the order of TTab, because a tab's index is cast to TTab and back
    // throughout.
    const char *names[qsx::TabCount] = {"tbStatusList", "tbTog1", "tbTog2", "tbTog3", "tbTog4", "tbOpstart"};
    const char *captions[qsx::TabCount] = {"Statuslijst", "Toggle1", "Toggle2", "Toggle3", "Toggle4", "Opstart"};
    for (int t = 0; t < qsx::TabCount; ++t) {
        tabs[size_t(t)] = named<QWidget>(tcMain, QString::fromLatin1(names[t]));
        new QVBoxLayout(tabs[size_t(t)]);
        tcMain->addTab(tabs[size_t(t)], QString::fromLatin1(captions[t]));
    }

    grdData = BuildLineGrid(tabs[0], colCount, colActionNr);
    // The member's name takes what the other columns leave.
    grdData->horizontalHeader()->setSectionResizeMode(colMember, QHeaderView::Stretch);
    tabs[0]->layout()->addWidget(grdData);
    // fillGrid sets the current cell itself. Without the test on Loading, each such refill would
    // count as a click and launch a search for the line's target.
    connect(grdData, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!Loading)
            grdDataSelectCell(row);
    });
    connect(grdData, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { GridDblClick(row, column); });

    // The toggles' shared edit area: row 0, then the Set and Reset blocks.
    loEdit = named<QWidget>(tabs[1], QStringLiteral("loEdit"));
    m_editLayout = new QVBoxLayout(loEdit);
    m_editLayout->setContentsMargins(0, 0, 0, 0);
    // Qt makes radio buttons exclusive by themselves only among siblings, and here each one sits
    // in its own row widget. The group spans the three boxes and still holds when gbReset moves to
    // the start-up tab.
    auto *radios = new QButtonGroup(this);
    radios->setExclusive(true);
    auto box = [&](const char *name, const QString &title, int from, int to) {
        auto *gb = named<QGroupBox>(loEdit, QString::fromLatin1(name));
        gb->setTitle(title);
        auto *l = new QVBoxLayout(gb);
        for (int row = from; row <= to; ++row) {
            l->addWidget(buildRow(gb, row));
            radios->addButton(rbS[size_t(row)], row);
        }
        m_editLayout->addWidget(gb);
        return gb;
    };
    gbFollow = box("gbFollow", QStringLiteral("Te volgen member"), 0, 0);
    gbSet = box("gbSet", QStringLiteral("Acties te sturen bij 'Set':"), 1, 6);
    gbReset = box("gbReset", kResetTitle, 7, 12);
    m_editLayout->addStretch();
    tabs[1]->layout()->addWidget(loEdit);

    auto *startup = static_cast<QVBoxLayout *>(tabs[size_t(TTab::Startup)]->layout());
    // This box and the spacing are items 0 and 1 of the layout, which is why placeResetBox inserts
    // at 2. Another item put above the stretch shifts that place.
    cbparameter1 = checkBox(tabs[size_t(TTab::Startup)], QStringLiteral("cbparameter1"), QStringLiteral("Verzenden bij opstart"));
    startup->addWidget(cbparameter1);
    startup->addSpacing(kStartupMargin);
    startup->addStretch();
    connect(cbparameter1, &QCheckBox::toggled, this, [this] { cbparameter1Change(); });

    // The buttons in a row above the tabs, so every tab fits beside them.
    auto *side = new QHBoxLayout;
    btnInsert = button(this, QStringLiteral("btnInsert"), QStringLiteral("Data invoegen"));
    btnProgSection = button(this, QStringLiteral("btnProgSection"), QStringLiteral("Program-meer"),
                            QStringLiteral("Programmeer de parameters en elke regel van deze tab"));
    btnEraseLine = button(this, QStringLiteral("btnEraseLine"), QStringLiteral("Wis actie"));
    btnSendStatus = button(this, QStringLiteral("btnSendStatus"), QStringLiteral("Status"),
                           QStringLiteral("Stuur een Status naar het member van deze regel"));
    for (QPushButton *b : {btnInsert, btnProgSection, btnEraseLine, btnSendStatus})
        side->addWidget(b);
    side->addStretch();
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnProgSection, &QPushButton::clicked, this, [this] { btnProgSectionClick(); });
    connect(btnEraseLine, &QPushButton::clicked, this, [this] { btnEraseLineClick(); });
    connect(btnSendStatus, &QPushButton::clicked, this, [this] { btnSendStatusClick(); });
    v->addLayout(side);
    v->addWidget(tcMain, 1);

    // Connected after the tabs were added, since adding the first tab already changes the current
    // index and would start a refill on a half-built form.
    connect(tcMain, &QTabWidget::currentChanged, this, [this] {
        if (!Loading)
            RefillTab();
    });
}

// Builds the widgets of one row and stores them under the row's number, the index that the fill,
// select and event code shares. The edits are read-only: the filter installed on them turns a
// click into a row selection.
QWidget *TQSX::buildRow(QWidget *parent, int row)
{
    const size_t i = size_t(row);
    const QString n = QString::number(row);
    auto *w = named<QWidget>(parent, QStringLiteral("loRow") + n);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    rbS[i] = named<QRadioButton>(w, QStringLiteral("rbS") + n);
    cb[i] = checkBox(w, QStringLiteral("cb") + n, QString(), QStringLiteral("Aan of uit"));
    auto edit = [&](const QString &name, int width) {
        QLineEdit *e = trv::ui::lineEdit(w, name);
        e->setReadOnly(true);
        if (width)
            e->setFixedWidth(width);
        e->installEventFilter(this);
        return e;
    };
    edGr[i] = edit(QStringLiteral("edGr") + n, 36);
    edAd[i] = edit(QStringLiteral("edAd") + n, 40);
    // Row 0 shows the followed member, whose line carries no function. It gets no edFct, so code
    // that goes through the fields tests that pointer first.
    if (row > 0)
        edFct[i] = edit(QStringLiteral("edFct") + n, 90);
    edMember[i] = edit(QStringLiteral("edMember") + n, 0);
    rbS[i]->installEventFilter(this);
    for (QWidget *c : std::initializer_list<QWidget *>{rbS[i], cb[i], edGr[i], edAd[i]})
        l->addWidget(c);
    if (edFct[i])
        l->addWidget(edFct[i]);
    l->addWidget(edMember[i], 1);
    // fillRows and clearRows also flip this box; without the test on Loading a refill would write
    // and send lines.
    connect(cb[i], &QCheckBox::toggled, this, [this, row] {
        if (!Loading)
            RowOnOff(row);
    });
    return w;
}

// A press on a row's radio button or edits selects the row and is passed on, so the widget still
// reacts to it. A double click on the member edit opens the picker and is consumed. Qt delivers a
// press before the double click, so the row has already been selected once by then.
bool TQSX::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress, twice = event->type() == QEvent::MouseButtonDblClick;
    if (press || twice) {
        for (int row = 0; row < kQSXRows; ++row) {
            const size_t i = size_t(row);
            if (twice && watched == edMember[i]) {
                RowPressed(row, true);
                return true;
            }
            if (press && (watched == rbS[i] || watched == edGr[i] || watched == edAd[i] || watched == edFct[i] || watched == edMember[i])) {
                RowPressed(row, false);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TQSX::setColumnWidths()
{
    // Never narrower than a heading ("On/Off" wants more than 40).
    const int widths[] = {30, 30, 40, 0, 40};
    // The 0 stands at colMember, which stretches and is skipped; colActionNr has no entry in
    // widths, so the loop stops before it.
    for (int c = 0; c < colActionNr; ++c)
        if (c != colMember)
            grdData->setColumnWidth(c, qMax(widths[c], grdData->horizontalHeader()->sectionSizeHint(c)));
}

// ---------------------------------------------------------------------------
// Life cycle

void TQSX::FormCreate()
{
    RetLine = 1;
    DoRefill = false;
    {
        // The rows are filled when the form is shown.
        const TLoadingScope creating(Loading);
        rbS[1]->setChecked(true);
        cbparameter1->setText(QStringLiteral("Verzenden bij opstart"));
        tcMain->setCurrentWidget(tabs[size_t(TTab::Toggle1)]);
    }
    Loading = false;
}

// Runs both on a first showing and on the return from the picker; DoRefill, set by btnInsertClick,
// tells the two apart. When the dataset does not open, it returns with DoRefill and the remembered
// pick untouched.
void TQSX::FormActivate()
{
    const bool open = page.Guard(QStringLiteral("FormActivate"), [&] {
        if (!lines()->active())
            TOpenDataSets::QSXOpen();
        DataModuleKVS->SelDataSet = lines();
        DataModuleKVS->RetForm = kQSXKey;
    });
    if (!open)
        return;
    if (DoRefill) {
        // Back from the picker: a choice programs the tab; none puts the
        // line back and sends nothing.
        DoRefill = false;
        if (m_pick.Cancelled()) {
            // Restore needs what Remember kept, so Forget comes after it.
            m_pick.Restore(page.Where(QStringLiteral("FormActivate")));
            m_pick.Forget();
            RefillTab();
        } else {
            m_pick.Forget();
            btnProgSectionClick();
        }
    } else {
        m_pick.Forget();
        ShowMemberFamily(VersionFilterInBrackets({QStringLiteral("QSX*")}));
        BeginSelectTheMember(page, lines());
        RefillTab();
    }
    // A search that ended on one of this member's lines opens the tab of that line: 113 opens
    // Startup. If that tab is already current there is no change signal, but the refill has been
    // done above.
    if (frameSearchReturn.RFSearch)
        if (const std::optional<TTab> tab = qsx::TabOfLine(frameSearchReturn.ReturnValue))
            tcMain->setCurrentIndex(int(*tab)); // the change refills
}

// Qt reports -1 when no tab is current; that counts as the status list.
TTab TQSX::CurrentTab() const
{
    const int i = tcMain->currentIndex();
    return i >= 0 && i < qsx::TabCount ? TTab(i) : TTab::StatusList;
}

// Without a checked button the first Set row counts as selected.
int TQSX::CheckedRow() const
{
    for (int row = 0; row < kQSXRows; ++row)
        if (rbS[size_t(row)]->isChecked())
            return row;
    return 1;
}

// ---------------------------------------------------------------------------
// Filling

void TQSX::RefillTab()
{
    // Loading is set for the whole fill, so that setting check boxes and the current cell neither
    // writes nor sends. PARAM1 goes into its box first, because the enabling of gbReset below
    // reads that box.
    page.Guard(QStringLiteral("RefillTab"), [&] {
        const TLoadingScope loading(Loading);
        trv::DataSet *m = SharedMembers();
        cbparameter1->setChecked(trv::currentInt(m, QStringLiteral("PARAM1")) != 0);
        const TTab tab = CurrentTab();
        if (tab == TTab::StatusList)
            fillGrid();
        else
            fillRows(tab);
        // Start-up actions are off while the member does not send them; the
        // toggles' Reset actions in the same box are not.
        gbReset->setEnabled(tab != TTab::Startup || cbparameter1->isChecked());
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        DataModuleKVS->IsDataSetComplete();
    });
}

// Call it with Loading set, as RefillTab does. The filter goes on before recordCount, so the count
// is that of the status lines alone.
void TQSX::fillGrid()
{
    trv::DataSet *ds = lines();
    ds->setFilter(qsx::TabFilter(TTab::StatusList));
    ds->setFiltered(true);
    const int rows = ds->recordCount();
    grdData->clearContents();
    grdData->setRowCount(rows);
    grdData->setHorizontalHeaderLabels(
        {QString::number(rows), QStringLiteral("Gr"), QStringLiteral("Ad"), QStringLiteral("Member"), QStringLiteral("On/Off"), QString()});
    setColumnWidths();
    int k = 0;
    for (ds->first(); !ds->eof() && k < rows; ds->next(), ++k) {
        const QString cells[colCount] = {
            QString::number(k + 1),
            trv::currentText(ds, QStringLiteral("Agr")),
            trv::currentText(ds, QStringLiteral("Aad")),
            trv::currentText(ds, QStringLiteral("AName")),
            trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0 ? QStringLiteral("On") : QStringLiteral("Off"),
            trv::currentText(ds, QStringLiteral("ACTIONNR")),
        };
        for (int c = 0; c < colCount; ++c)
            grdData->setItem(k, c, new QTableWidgetItem(cells[c]));
    }
    if (RetLine >= 1 && RetLine <= rows) {
        if (grdData->currentRow() != RetLine - 1) {
            grdData->setCurrentCell(RetLine - 1, colMember);
            grdData->scrollToItem(grdData->item(RetLine - 1, colMember));
        }
        // The row selected is the line worked on.
        LoopLine = grdData->item(RetLine - 1, colActionNr)->text().toInt();
    }
    if (LoopLine > 0)
        ds->locate(QStringLiteral("ACTIONNR"), {LoopLine});
}

// Leaves rows blank for which the dataset has no line. Unchecking a box emits toggled, so Loading
// must be set.
void TQSX::clearRows()
{
    for (size_t i = 0; i < size_t(kQSXRows); ++i) {
        for (QLineEdit *e : {edAd[i], edGr[i], edMember[i], edFct[i]})
            if (e)
                e->clear();
        cb[i]->setChecked(false);
    }
}

// gbReset serves as the toggles' Reset box and as the start-up list, so title and place change
// together. In the edit area place 2 comes after gbFollow and gbSet and before the stretch.
void TQSX::placeResetBox(bool startup)
{
    if (startup) {
        gbReset->setTitle(kStartupTitle);
        // Under the start-up box and its margin.
        auto *l = static_cast<QVBoxLayout *>(tabs[size_t(TTab::Startup)]->layout());
        moveInto(gbReset, l, 2);
    } else {
        gbReset->setTitle(kResetTitle);
        moveInto(gbReset, m_editLayout, 2);
    }
}

// The toggles share one edit area, which moves to the tab being filled. On the start-up tab only
// gbReset is needed, so loEdit stays where it was.
void TQSX::fillRows(TTab tab)
{
    trv::DataSet *ds = lines();
    ds->setFilter(qsx::TabFilter(tab));
    ds->setFiltered(true);
    const bool startup = tab == TTab::Startup;
    if (!startup) {
        auto *into = static_cast<QVBoxLayout *>(tabs[size_t(tab)]->layout());
        if (loEdit->parentWidget() != tabs[size_t(tab)])
            moveInto(loEdit, into, 0);
    }
    placeResetBox(startup);
    clearRows();
    // Records go to rows by position, not by ACTIONNR: on the start-up tab the first record,
    // normally 112, lands in row 7 and 117 in row 12. The bound on row ends the loop if there are
    // more records than rows.
    int row = startup ? qsx::StartupFirstRow : 0;
    for (ds->first(); !ds->eof() && row < kQSXRows; ds->next(), ++row) {
        const size_t i = size_t(row);
        edGr[i]->setText(trv::currentText(ds, QStringLiteral("Agr")));
        edAd[i]->setText(trv::currentText(ds, QStringLiteral("Aad")));
        edMember[i]->setText(trv::currentText(ds, QStringLiteral("AName")));
        if (edFct[i])
            edFct[i]->setText(trv::currentText(ds, QStringLiteral("Afct")));
        cb[i]->setChecked(trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0);
    }
    SelectRow();
}

// ---------------------------------------------------------------------------
// Selecting

void TQSX::SelectRow()
{
    // Turns the checked radio button into RetLine and moves the dataset there. The status list
    // keeps its own selection through grdDataSelectCell and is left alone.
    const TTab tab = CurrentTab();
    if (tab == TTab::StatusList)
        return;
    int row = CheckedRow();
    if (tab == TTab::Startup) {
        // Only rows 7..12 stand on the start-up tab.
        if (row < qsx::StartupFirstRow) {
            row = qsx::StartupFirstRow;
            rbS[size_t(row)]->setChecked(true);
        }
        RetLine = row - qsx::StartupFirstRow;
    } else {
        RetLine = row;
    }
    trv::DataSet *ds = lines();
    if (!ds || !ds->active())
        return;
    // Counts from the first record under the current filter, so the tab's filter must be in force.
    // On Toggle2, row 3 passes 49, 76 and 77 and ends on 78 when the lines are complete and in
    // order.
    ds->first();
    ds->moveBy(RetLine);
}

bool TQSX::onSelectedLine()
{
    // To be called before a line is read, edited or sent, since searches, the picker and
    // programming can leave the dataset elsewhere. It also moves the dataset and, outside the
    // status list, renews RetLine. False means there is no line to work on, and callers then stop.
    trv::DataSet *ds = lines();
    if (!ds || !ds->active() || ds->isEmpty())
        return false;
    const TTab tab = CurrentTab();
    if (tab == TTab::StatusList)
        return LoopLine > 0 && ds->locate(QStringLiteral("ACTIONNR"), {LoopLine});
    SelectRow();
    // A member missing rows has fewer than the tab's lines.
    const std::vector<int> tabLines = qsx::TabLines(tab);
    return std::find(tabLines.begin(), tabLines.end(), trv::currentInt(ds, QStringLiteral("ACTIONNR"))) != tabLines.end();
}

// Keeps both the row (RetLine, from 1) and its ACTIONNR (LoopLine): fillGrid finds the row again
// by the first, onSelectedLine the record by the second. A missing or non-numeric cell gives
// LoopLine 0, which counts as no selection.
void TQSX::grdDataSelectCell(int row)
{
    if (row < 0 || row >= grdData->rowCount())
        return;
    RetLine = row + 1;
    const QTableWidgetItem *item = grdData->item(row, colActionNr);
    bool ok = false;
    const int nr = item ? item->text().toInt(&ok) : 0;
    LoopLine = ok ? nr : 0;
    trv::DataSet *ds = lines();
    // A row without its line selects nothing.
    if (LoopLine <= 0 || !ds || !ds->active() || !ds->locate(QStringLiteral("ACTIONNR"), {LoopLine}))
        return;
    const QString target = trv::currentText(ds, QStringLiteral("ACTIONID"));
    if (!target.isEmpty())
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LaunchTheSearch(target, false);
}

// A double click on the member opens the picker, one on On/Off flips the line; other columns only
// select. The row is selected first, so that onSelectedLine finds the line clicked on.
void TQSX::GridDblClick(int row, int column)
{
    grdDataSelectCell(row);
    if (column == colMember) {
        btnInsertClick();
        return;
    }
    if (column != colOnOff)
        return;
    trv::DataSet *ds = lines();
    if (!onSelectedLine())
        return;
    // On is stored as -1 and off as 0; any value other than 0 reads as on and flips to 0. The cell
    // and the module follow only after the edit has succeeded.
    const bool on = trv::currentInt(ds, QStringLiteral("ON_OFF")) == 0;
    if (!page.Edit(ds, QStringLiteral("GridDblClick"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
        return;
    if (QTableWidgetItem *cell = grdData->item(row, colOnOff))
        cell->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
    page.Guard(QStringLiteral("GridDblClick"), [&] {
        DataModuleKVS->SelDataSet = ds;
        BusLink().ProgramALine(true);
    });
}

void TQSX::RowPressed(int row, bool twice)
{
    // SelectRow looks for the checked button, so the button is set before the call.
    rbS[size_t(row)]->setChecked(true);
    SelectRow();
    if (twice) {
        btnInsertClick();
        return;
    }
    const QString target = trv::currentText(lines(), QStringLiteral("ACTIONID"));
    if (!target.isEmpty())
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LaunchTheSearch(target, false);
}

void TQSX::RowOnOff(int row)
{
    if (Loading)
        return;
    // The check box may stand in a row that is not selected. Selecting its row first makes
    // onSelectedLine land on that line; otherwise the new value would go to the line selected
    // before.
    rbS[size_t(row)]->setChecked(true);
    trv::DataSet *ds = lines();
    if (!onSelectedLine())
        return;
    const bool on = cb[size_t(row)]->isChecked();
    if (!page.Edit(ds, QStringLiteral("RowOnOff"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
        return;
    page.Guard(QStringLiteral("RowOnOff"), [&] {
        DataModuleKVS->SelDataSet = ds;
        BusLink().ProgramALine(false);
    });
}

// ---------------------------------------------------------------------------
// Writing

bool TQSX::btnInsertClick()
{
    // True tells the caller that the picker has taken over. Without a picker or a selected line it
    // stays false, and the error thrown below ends in Guard.
    bool handedOver = false;
    page.Guard(QStringLiteral("btnInsertClick"), [&] {
        TframeInsertMember *picker = InsertPicker();
        if (!picker)
            return;
        trv::DataSet *ds = lines();
        DataModuleKVS->RetForm = kQSXKey;
        DataModuleKVS->SelDataSet = ds;
        if (!onSelectedLine())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line selected"));
        // Done once the dataset stands on the selected line, so that a cancelled pick can put that
        // line's ON_OFF back.
        m_pick.Remember({"ON_OFF"});
        const TTab tab = CurrentTab();
        const int row = CheckedRow();
        TPickRequest request = TPickRequest::Line;
        TPickOptions options;
        // The line's preset is posted with the choice, not before the pick.
        options.preset = {{QStringLiteral("ON_OFF"), -1}};
        // A status line and a toggle's followed member take only a target, hence SelectSet. Toggle
        // row 0 is meant here; the start-up tab has no row 0.
        if (tab == TTab::StatusList || (tab != TTab::Startup && row == 0))
            request = TPickRequest::SelectSet;
        else if (qsx::OneLineRow(row))
            // A second line would land in the next block.
            options.SelectOneLine = true;
        // Set before the picker opens, so that the next FormActivate handles the outcome instead
        // of starting afresh.
        DoRefill = true;
        handedOver = true;
        picker->Pick(request, 0, options);
    });
    return handedOver;
}

// Works in three steps: collect the tab's line numbers, correct the stored lines, then send the
// parameters and each line. Any error before the sending leaves the module as it was.
void TQSX::programTab()
{
    trv::DataSet *ds = lines();
    DataModuleKVS->SelDataSet = ds;
    ds->setFilter(qsx::TabFilter(CurrentTab()));
    ds->setFiltered(true);
    // The numbers are gathered first because the edits and the programming below work on the
    // dataset's current record; each line is then found again by its number rather than by
    // stepping on.
    std::vector<int> nrs;
    for (ds->first(); !ds->eof(); ds->next())
        nrs.push_back(trv::currentInt(ds, QStringLiteral("ACTIONNR")));
    // The lines that follow a member carry no function: those that do are
    // stored so in one commit before anything is sent. A tab the database
    // did not take whole (a line refused) is not programmed.
    if (!page.StoreTogether(QStringLiteral("btnProgSectionClick"), [&] {
            for (int nr : nrs)
                if (qsx::TargetOnly(nr) && ds->locate(QStringLiteral("ACTIONNR"), {nr})
                    && trv::currentInt(ds, QStringLiteral("FUNCTION")) != 0
                    && !page.Edit(ds, QStringLiteral("btnProgSectionClick"),
                                  [&] { ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(0); }))
                    throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 was not written").arg(nr));
        }))
        return;
    BusLink().SendParameters();
    for (int nr : nrs)
        if (ds->locate(QStringLiteral("ACTIONNR"), {nr}))
            BusLink().ProgramALine(false);
}

// The refill stands outside Guard, so the tab shows what is stored even when programming broke
// off.
void TQSX::btnProgSectionClick()
{
    page.Guard(QStringLiteral("btnProgSectionClick"), [&] { programTab(); });
    RefillTab();
}

// Erases the selected line through the bus link, then refills, since the row on screen still holds
// the old target.
void TQSX::btnEraseLineClick()
{
    page.Guard(QStringLiteral("btnEraseLineClick"), [&] {
        DataModuleKVS->SelDataSet = lines();
        if (!onSelectedLine())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line selected"));
        BusLink().ClearADataLine(false, true, false);
    });
    RefillTab();
}

void TQSX::btnSendStatusClick()
{
    // Only with a link open; otherwise nothing happens.
    if (!dmBusConnection || !dmBusConnection->linkOpen())
        return;
    const bool sent = page.Guard(QStringLiteral("btnSendStatusClick"), [&] {
        trv::DataSet *ds = lines();
        if (!onSelectedLine() || trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no target on the line selected"));
        // An empty or non-numeric address would convert to 0 and reach the wrong member; the two
        // flags turn that into an error.
        bool okAd = false, okGr = false;
        const int ad = trv::currentText(ds, QStringLiteral("Aad")).toInt(&okAd);
        const int gr = trv::currentText(ds, QStringLiteral("Agr")).toInt(&okGr);
        if (!okAd || !okGr)
            throw trv::Error(QStringLiteral("EConvertError"), QStringLiteral("the target has no address"));
        // The group is added to 80, so a target in group 3 with address 12 is sent as 12 and 83.
        if (!dmBusConnection->SendData(ad, 80 + gr, true))
            throw trv::Error(QStringLiteral("EIdSocketError"), QStringLiteral("the word was not sent"));
    });
    if (!sent)
        trv::prompts().message(kTestFailed);
}

// Runs during a refill as well: Loading then stops the write to PARAM1, but gbReset still follows
// the box. On a toggle tab gbReset stays enabled whatever the box says.
void TQSX::cbparameter1Change()
{
    if (!Loading)
        SetMemberFlag(page, QStringLiteral("PARAM1"), cbparameter1->isChecked(), QStringLiteral("cbparameter1Change"));
    gbReset->setEnabled(CurrentTab() != TTab::Startup || cbparameter1->isChecked());
}

// Goes through the menu action, so a call from code takes the same path as the menu, the refill
// connected in build included.
void TQSX::mCreateDataSetClick()
{
    header.mCreateDataSet->trigger();
}
