/*
 * Shows all action lines of the old infrared module in one grid, edits their target and on/off
 * state, and programs or erases them over the bus. FormActivate opens the dataset and ends in
 * RefillRC5Grid, which rebuilds the grid in one of two sort orders. A line is identified by its
 * ACTIONNR, kept in LoopLine, and not by its grid row; actions on a single line locate that number
 * in cdsOldRC5 before they touch the row. Changes to a line stay in the database until the program
 * button sends every line. DoRefill marks the return from the picker.
 */
#include "editors/legacyinput/uOldRC5.h"

#include "bus/TRV_BusConnection.h"
#include "editors/InsertPicker.h"
#include "editors/LineGrid.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// Index fields for the two views. With kBySwitch the lines of a switch stand together; with
// kByLine they follow ACTIONNR.
const QString kBySwitch = QStringLiteral("MEMBERID;SWITCH;ACTIONNR");
const QString kByLine = QStringLiteral("MEMBERID;ACTIONNR;SWITCH");

// Used by both the help button and mCreateDataSetClick. The filter is taken off afterwards because
// the grid shows the lines of all switches together.
void createRows(const QString &id)
{
    CreateOldRC5DataSet(id);
    if (DataModuleKVS && DataModuleKVS->cdsOldRC5)
        DataModuleKVS->cdsOldRC5->setFiltered(false);
}

} // namespace

TOldRC5::TOldRC5(QWidget *owner) : QWidget(owner)
{
    build();
}

TOldRC5::~TOldRC5() = default;

void TOldRC5::build()
{
    setObjectName(QStringLiteral("OldRC5"));
    setWindowTitle(QStringLiteral("IR - Oude infrarood module"));
    auto *v = new QVBoxLayout(this);
    TEditorHelp help;
    help.createRowsText = QStringLiteral("DataSet aanmaken");
    help.createRows = &createRows;
    header = BuildEditorHeader(this, QStringLiteral("InfraRood"), help);
    header.imgProgSection->hide(); // "Programmeer" stands with the other buttons
    v->addWidget(header.row);
    lblManual = label(this, QStringLiteral("lblManual"),
                      QStringLiteral("Het automatisch versturen voor dit scherm gebeurt NIET automatisch. Je moet alle regels "
                                     "manueel versturen"));
    lblManual->setWordWrap(true);
    v->addWidget(lblManual);

    auto *body = new QHBoxLayout;
    grdData = BuildLineGrid(this, colCount, colActionNr);
    // A rebuild moves the current cell too. Without the Loading test, clearing the grid would
    // overwrite LoopLine and the selection could not be put back.
    connect(grdData, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!Loading)
            grdDataSelectCell(row);
    });
    connect(grdData, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { GridDblClick(row, column); });
    body->addWidget(grdData, 1);

    auto *side = new QVBoxLayout;
    auto *gbButtons = named<QGroupBox>(this, QStringLiteral("gbButtons"));
    auto *bl = new QVBoxLayout(gbButtons);
    btnInsert = button(gbButtons, QStringLiteral("btnInsert"), QStringLiteral("Data invoegen"));
    btnProgSection = button(gbButtons, QStringLiteral("btnProgSection"), QStringLiteral("Programmeer"));
    btnEraseLine = button(gbButtons, QStringLiteral("btnEraseLine"), QStringLiteral("Wis actie"));
    btnPerSwitch = button(gbButtons, QStringLiteral("btnPerSwitch"), QStringLiteral("Per Schakelaar"));
    btnOldList = button(gbButtons, QStringLiteral("btnOldList"), QStringLiteral("Oude weergave"));
    for (QPushButton *b : {btnInsert, btnProgSection, btnEraseLine, btnPerSwitch, btnOldList})
        bl->addWidget(b);
    // Of the two order buttons, the visible one leads to the order not shown now; setOrder swaps
    // them.
    btnPerSwitch->hide(); // the editor starts in the order by command
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnProgSection, &QPushButton::clicked, this, [this] { btnProgSectionClick(); });
    connect(btnEraseLine, &QPushButton::clicked, this, [this] { btnEraseLineClick(); });
    connect(btnPerSwitch, &QPushButton::clicked, this, [this] { btnPerSwitchClick(); });
    connect(btnOldList, &QPushButton::clicked, this, [this] { btnOldListClick(); });
    side->addWidget(gbButtons);

    auto *gbModule = named<QGroupBox>(this, QStringLiteral("gbModuleParameters"));
    gbModule->setTitle(QStringLiteral("Module Parameters"));
    auto *ml = new QVBoxLayout(gbModule);
    const char *options[] = {"Indruk/los", "Groep RC5", "RC5 bus"};
    // cbparameter holds boxes 1 to 3 and cbParameter boxes 12 to 16. The two names differ in one
    // capital letter, and each array needs its own offset.
    for (int n = 1; n <= 3; ++n) {
        QCheckBox *b = checkBox(gbModule, QStringLiteral("cbparameter%1").arg(n), QString::fromLatin1(options[n - 1]));
        cbparameter[size_t(n - 1)] = b;
        WireParameterBox(b, n, Loading);
        ml->addWidget(b);
    }
    side->addWidget(gbModule);

    auto *gbGroup = named<QGroupBox>(this, QStringLiteral("gbRC5Group"));
    gbGroup->setTitle(QStringLiteral("RC5 groep bepalen"));
    auto *gl = new QVBoxLayout(gbGroup);
    for (int n = 12; n <= 16; ++n) {
        // The weight halves with each step: box 12 adds 1 << 4 = 16, box 13 adds 8, and box 16
        // adds 1.
        QCheckBox *b = checkBox(gbGroup, QStringLiteral("cbParameter%1").arg(n), QStringLiteral("Voeg %1 toe").arg(1 << (16 - n)));
        cbParameter[size_t(n - 12)] = b;
        // Written and sent unless filling; the value shown either way.
        WireParameterBox(b, n, Loading);
        // A second handler beside the one from WireParameterBox, so the label follows the box
        // during a fill as well.
        connect(b, &QCheckBox::toggled, this, [this] { ShowRC5Group(); });
        gl->addWidget(b);
    }
    lblRC5Group = label(gbGroup, QStringLiteral("lblRC5Group"), QStringLiteral("Groepwaarde RC5: 0"));
    gl->addWidget(lblRC5Group);
    side->addWidget(gbGroup);
    side->addStretch();
    body->addLayout(side);
    v->addLayout(body, 1);
}

// Null while there is no data module. selectFirstFreeRow and grdDataSelectCell test for that;
// other callers rely on the dataset opened by FormActivate.
trv::DataSet *TOldRC5::rc5() const
{
    return DataModuleKVS ? DataModuleKVS->cdsOldRC5 : nullptr;
}

// ---------------------------------------------------------------------------
// Activation and the grid

void TOldRC5::FormActivate()
{
    // Claims the shared SelDataSet and RetForm for this editor on each activation. If that fails,
    // neither the picker's return nor the fill is handled.
    const bool open = page.Guard(QStringLiteral("FormActivate"), [&] {
        if (!rc5()->active())
            TOpenDataSets::OldRC5Open();
        DataModuleKVS->SelDataSet = rc5();
        DataModuleKVS->RetForm = QStringLiteral("ir_");
    });
    if (!open)
        return;
    if (DoRefill) {
        // Back from the picker: nothing is sent, but the grid shows what
        // the line holds now (a chosen target, or the line put back).
        DoRefill = false;
        // Restore has to run before Forget, which drops what btnInsertClick remembered. Both come
        // before the refill, so the grid is read from the final state of the line.
        if (m_pick.Cancelled())
            m_pick.Restore(page.Where(QStringLiteral("FormActivate")));
        m_pick.Forget();
        RefillRC5Grid();
        return;
    }
    m_pick.Forget();
    SetTheRC5Tiles();
}

void TOldRC5::SetTheRC5Tiles()
{
    ShowMemberFamily(VersionFilterInBrackets({QStringLiteral("ir_*")}));
    SelectRC5Member();
}

void TOldRC5::SelectRC5Member()
{
    // Prepares the shared member selection for this dataset before the grid reads the member's
    // name and parameters.
    BeginSelectTheMember(page, rc5());
    RefillRC5Grid();
}

void TOldRC5::setColumnWidths()
{
    // The module column takes the space the others leave: in a grid 600 pixels wide it gets 340,
    // and below a width of 340 it stays at 80. The last column, colActionNr, is not given a width
    // here.
    const int widths[] = {30, 25, 25, 30, 40, qMax(80, grdData->width() - 260), 60, 25};
    // Never narrower than the column's heading ("On/Off" wants more than 25).
    for (int c = 0; c < colActionNr; ++c)
        grdData->setColumnWidth(c, qMax(widths[c], grdData->horizontalHeader()->sectionSizeHint(c)));
}

// The module column's width depends on the grid, so it is worked out again whenever the editor
// changes size.
void TOldRC5::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setColumnWidths();
}

// Rebuilds the grid from scratch and then puts back the selection by ACTIONNR, so it also works
// after a change of order. The parameter boxes are filled in the same pass, while Loading keeps
// their handlers from storing or sending.
void TOldRC5::RefillRC5Grid()
{
    page.Guard(QStringLiteral("RefillRC5Grid"), [&] {
        const TLoadingScope loading(Loading);
        trv::DataSet *m = SharedMembers();
        trv::DataSet *ds = rc5();
        ds->setFiltered(false);
        // The order is set before reading, because grid rows are simply numbered as the dataset
        // delivers them.
        ds->setIndexFieldNames(m_perSwitch ? kBySwitch : kByLine);
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        const int rows = ds->recordCount();
        grdData->clearContents();
        grdData->setRowCount(rows);
        // The first heading is the number of lines, so it has to be set again at each rebuild.
        grdData->setHorizontalHeaderLabels({QString::number(rows), QStringLiteral("S"), QStringLiteral("R"), QStringLiteral("Gr"),
                                            QStringLiteral("Ad"), QStringLiteral("Module"), QStringLiteral("Functie"),
                                            QStringLiteral("On/Off"), QString()});
        setColumnWidths();
        int k = 0;
        int selected = -1;
        // Bounded by both the end of the dataset and the counted rows, so no cell is set outside
        // the grid.
        for (ds->first(); !ds->eof() && k < rows; ds->next(), ++k) {
            const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
            // The cells must stay in the order of the column constants: clicks are compared with
            // colOnOff and colModule, and the line number is read back from colActionNr.
            const QString cells[colCount] = {
                QString::number(k + 1),
                trv::currentText(ds, QStringLiteral("SWITCH")),
                trv::currentText(ds, QStringLiteral("REGISTER")),
                trv::currentText(ds, QStringLiteral("Agr")),
                trv::currentText(ds, QStringLiteral("Aad")),
                trv::currentText(ds, QStringLiteral("AName")),
                trv::currentText(ds, QStringLiteral("Afct")),
                trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0 ? QStringLiteral("On") : QStringLiteral("Off"),
                QString::number(nr),
            };
            for (int c = 0; c < colCount; ++c)
                grdData->setItem(k, c, new QTableWidgetItem(cells[c]));
            if (nr == LoopLine)
                selected = k;
        }
        // The selection survives the rebuild.
        if (LoopLine > 0)
            ds->locate(QStringLiteral("ACTIONNR"), {LoopLine});
        // Loading is still set, so moving the current cell does not reach grdDataSelectCell and
        // RetLine has to be set by hand. When the line no longer exists, no row is selected and
        // RetLine keeps its value.
        if (selected >= 0) {
            grdData->setCurrentCell(selected, colModule);
            RetLine = selected + 1;
        }
        for (int n = 1; n <= 3; ++n)
            cbparameter[size_t(n - 1)]->setChecked(trv::currentInt(m, QStringLiteral("PARAM%1").arg(n)) != 0);
        for (int n = 12; n <= 16; ++n)
            cbParameter[size_t(n - 12)]->setChecked(trv::currentInt(m, QStringLiteral("PARAM%1").arg(n)) != 0);
        // Called explicitly because toggled does not fire when no box changes, and the label must
        // be right in that case too.
        ShowRC5Group();
        DataModuleKVS->IsDataSetComplete();
    });
}

// Turns a grid row into the selected line: RetLine gets the row counted from 1, LoopLine the
// ACTIONNR from the last column, and the dataset moves to that line.
void TOldRC5::grdDataSelectCell(int row)
{
    // The grid reports row -1 when no cell is current; the earlier selection then remains.
    if (row < 0 || row >= grdData->rowCount())
        return;
    RetLine = row + 1;
    const QTableWidgetItem *item = grdData->item(row, colActionNr);
    bool ok = false;
    const int nr = item ? item->text().toInt(&ok) : 0;
    // 0 stands for no line selected. btnInsertClick tests for it, and an empty or unreadable cell
    // ends up there.
    LoopLine = ok ? nr : 0;
    // A line that cannot be found leaves the dataset where it is.
    if (trv::DataSet *ds = rc5(); ds && ds->active())
        ds->locate(QStringLiteral("ACTIONNR"), {LoopLine});
}

// Searches in grid order, so which free line is found depends on the sort order shown. Free means
// that ACTIONID is empty. The search moves the dataset cursor, and without a free line it stays at
// the last line located.
bool TOldRC5::selectFirstFreeRow()
{
    trv::DataSet *ds = rc5();
    if (!ds || !ds->active())
        return false;
    for (int row = 0; row < grdData->rowCount(); ++row) {
        const QTableWidgetItem *item = grdData->item(row, colActionNr);
        bool ok = false;
        const int nr = item ? item->text().toInt(&ok) : 0;
        if (!ok || !ds->locate(QStringLiteral("ACTIONNR"), {nr})
            || !trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            continue;
        grdData->setCurrentCell(row, colModule);
        // Called directly as well, because currentCellChanged does not fire when that cell was
        // already the current one.
        grdDataSelectCell(row);
        return LoopLine > 0;
    }
    return false;
}

// Selects the row first, so that both branches work on the line clicked. On/Off flips the stored
// state, Module opens the picker, and other columns do nothing more.
void TOldRC5::GridDblClick(int row, int column)
{
    grdDataSelectCell(row);
    if (column == colOnOff) {
        trv::DataSet *ds = rc5();
        if (!ds->locate(QStringLiteral("ACTIONNR"), {LoopLine}))
            return;
        // This is the new state, the opposite of the stored one: 0 becomes on and is stored as -1,
        // anything else becomes off and is stored as 0.
        const bool on = trv::currentInt(ds, QStringLiteral("ON_OFF")) == 0;
        // The database only: "Programmeer" sends it.
        if (page.Edit(ds, QStringLiteral("GridDblClick"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
            if (QTableWidgetItem *cell = grdData->item(row, colOnOff))
                cell->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
    } else if (column == colModule) {
        btnInsertClick();
    }
}

// ---------------------------------------------------------------------------
// Writing

bool TOldRC5::btnInsertClick()
{
    // Stays false when there is no picker, no line to fill or an error before the hand-over.
    // FormActivate completes the action once DoRefill is set.
    bool handedOver = false;
    page.Guard(QStringLiteral("btnInsertClick"), [&] {
        TframeInsertMember *picker = InsertPicker();
        if (!picker)
            return;
        trv::DataSet *ds = rc5();
        DataModuleKVS->SelDataSet = ds;
        DataModuleKVS->RetForm = QStringLiteral("ir_");
        // Without a chosen row the click fills the first row without a
        // target, shown selected, rather than doing nothing.
        if (LoopLine < 1 && !selectFirstFreeRow()) {
            trv::prompts().message(QStringLiteral("Selecteer eerst een regel in de lijst."));
            return;
        }
        // Located again because the cursor is shared and may have moved since the row was clicked,
        // for instance to the first line after programming.
        if (!ds->locate(QStringLiteral("ACTIONNR"), {LoopLine}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line %1 selected").arg(LoopLine));
        // ON_OFF is the one field the preset changes, so it is the one to remember for a cancelled
        // pick. It has to be taken while the cursor is on the line.
        m_pick.Remember({"ON_OFF"});
        DoRefill = true;
        handedOver = true;
        TPickOptions options;
        // The line's preset is posted with the choice, not before the pick.
        options.preset = {{QStringLiteral("ON_OFF"), -1}};
        // False for register 1 and true for the other registers of a switch.
        options.SelectOneLine = trv::currentInt(ds, QStringLiteral("REGISTER")) != 1;
        picker->Pick(TPickRequest::Line, 0, options);
    });
    return handedOver;
}

void TOldRC5::btnProgSectionClick()
{
    page.Guard(QStringLiteral("btnProgSectionClick"), [&] {
        trv::DataSet *ds = rc5();
        DataModuleKVS->SelDataSet = ds;
        // With a filter left on, the loop below would skip lines.
        ds->setFiltered(false);
        // The module parameters go out once, before the lines.
        BusLink().SendParameters();
        // Every line, every time.
        for (ds->first(); !ds->eof(); ds->next())
            BusLink().ProgramALine(false);
        // The cursor goes to the first line while LoopLine keeps the user's selection. Later
        // actions are unaffected, since they locate LoopLine themselves.
        ds->first();
    });
}

void TOldRC5::btnEraseLineClick()
{
    page.Guard(QStringLiteral("btnEraseLineClick"), [&] {
        trv::DataSet *ds = rc5();
        DataModuleKVS->SelDataSet = ds;
        // ClearADataLine works without a line number, so it must not be reached with the cursor on
        // another line. With nothing selected LoopLine is 0, and the error is raised if no line
        // has that number.
        if (!ds->locate(QStringLiteral("ACTIONNR"), {LoopLine}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line %1 selected").arg(LoopLine));
        BusLink().ClearADataLine(false, true, false);
    });
    // Outside the Guard, so the grid is read again after a failed erase too.
    RefillRC5Grid();
}

// Keeps one of the two order buttons visible and rebuilds the grid. The selected line stays
// selected although its row number may change, since RefillRC5Grid finds it by ACTIONNR.
void TOldRC5::setOrder(bool perSwitch)
{
    m_perSwitch = perSwitch;
    btnPerSwitch->setVisible(!perSwitch);
    btnOldList->setVisible(perSwitch);
    RefillRC5Grid();
}

void TOldRC5::btnPerSwitchClick()
{
    setOrder(true);
}

void TOldRC5::btnOldListClick()
{
    setOrder(false);
}

void TOldRC5::ShowRC5Group()
{
    // Box numbers run from 12 to 16 and array positions from 0 to 4. By their labels, boxes 12 and
    // 14 together stand for 16 + 4 = 20.
    auto on = [this](int n) { return cbParameter[size_t(n - 12)]->isChecked(); };
    lblRC5Group->setText(QStringLiteral("Groepwaarde RC5: %1").arg(oldrc5::GroupValue(on(12), on(13), on(14), on(15), on(16))));
}

void TOldRC5::mCreateDataSetClick()
{
    // Goes through the same createRows as the help button, so the filter is off before the grid is
    // rebuilt.
    CreateMissingRows(&createRows, page.Where(QStringLiteral("mCreateDataSetClick")));
    RefillRC5Grid();
}
