/*
 * Edits the reactions in cdsMTReact: the PC function to run and the files to start when a member
 * comes on the bus. The dataset's own cursor is the shared state: ShowDetails moves it to the
 * record of the chosen grid row, and the edit handlers and buttons act on the record it stands on.
 * Loading keeps the handlers quiet while code fills the controls. Members are chosen in a separate
 * picker: New and Change prepare the record, set DoRefill and open it, and ActivateTheForm
 * completes or undoes the change afterwards. CreateTheForm has to run first, because ShowDetails
 * needs the filled function list.
 */
#include "app/frMTReact.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using trv::DataSet;

namespace {

// Null while there is no data module, so a caller outside a page guard tests the result before
// using it.
DataSet *reactions()
{
    return DataModuleKVS ? DataModuleKVS->cdsMTReact : nullptr;
}

} // namespace

TframeMTReact::TframeMTReact(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeMTReact"));
    setMinimumWidth(760);
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lblTitle = trv::ui::label(this, QStringLiteral("lblTitle"),
                              QStringLiteral("Bepaal welke reactie er moet volgen op een actie op de bus"));
    QFont tf = lblTitle->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    lblTitle->setFont(tf);
    top->addWidget(lblTitle, 1);
    btnNew = trv::ui::button(this, QStringLiteral("btnNew"), QStringLiteral("+"), QStringLiteral("Nieuwe bedieningsknop toevoegen"));
    btnChange = trv::ui::button(this, QStringLiteral("btnChange"), QStringLiteral("Wijzig"), QStringLiteral("Bedieningsknop wijzigen"));
    btnDelete = trv::ui::button(this, QStringLiteral("btnDelete"), QStringLiteral("-"), QStringLiteral("Bedieningsknop verwijderen"));
    for (QPushButton *b : {btnNew, btnChange, btnDelete})
        top->addWidget(b);
    root->addLayout(top);

    grdMembers = trv::ui::named<QTableWidget>(this, QStringLiteral("grdMembers"));
    grdMembers->setColumnCount(5);
    // Both built-in headers are hidden because FillMembersGrid writes the captions into row 0.
    // Record k, counted from 1, is therefore on grid row k.
    grdMembers->horizontalHeader()->hide();
    grdMembers->verticalHeader()->hide();
    grdMembers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMembers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMembers->setSelectionMode(QAbstractItemView::SingleSelection);
    root->addWidget(grdMembers, 1);

    auto *react = new QGroupBox(QStringLiteral("Reactie van de PC"), this);
    react->setToolTip(QStringLiteral("Reactie die de PC zal uitvoeren als geselecteerde member op de bus komt"));
    auto *rl = new QHBoxLayout(react);
    lbSelectReact = trv::ui::comboBox(react, QStringLiteral("lbSelectReact"));
    lbSelectReact->setEditable(true);
    // PCFUNCT stores a position in this list, so typed text must not be added to it as a new
    // entry.
    lbSelectReact->setInsertPolicy(QComboBox::NoInsert);
    btnClearReact = trv::ui::button(react, QStringLiteral("btnClearReact"), QStringLiteral("X"), QStringLiteral("Wis de geselecteerde actie"));
    rl->addWidget(lbSelectReact, 1);
    rl->addWidget(btnClearReact);
    root->addWidget(react);

    auto *files = new QGroupBox(QStringLiteral("Bestanden starten"), this);
    files->setToolTip(QStringLiteral("Bestanden die uitgevoerd worden als het adres op de bus gezet is."));
    auto *fl = new QVBoxLayout(files);
    for (int i = 0; i < 4; ++i) {
        auto *row = new QHBoxLayout;
        edStartIt[i] = trv::ui::lineEdit(files, QStringLiteral("edStartIt%1").arg(i + 1));
        edStartIt[i]->setMaxLength(200);
        btnClearStartIt[i] = trv::ui::button(files, QStringLiteral("btnClearStartIt%1").arg(i + 1), QStringLiteral("X"));
        btnStartIt[i] = trv::ui::button(files, QStringLiteral("btnStartIt%1").arg(i + 1), QStringLiteral("..."),
                                        QStringLiteral("Speel een bestand af"));
        row->addWidget(edStartIt[i], 1);
        row->addWidget(btnClearStartIt[i]);
        row->addWidget(btnStartIt[i]);
        fl->addLayout(row);
        // textChanged also fires for setText and clear, so the X button and the file dialog save
        // through this same handler. For the same reason, code that only displays a record has to
        // hold Loading.
        connect(edStartIt[i], &QLineEdit::textChanged, this, [this, i] { startItChange(i); });
        connect(btnClearStartIt[i], &QPushButton::clicked, this, [this, i] { edStartIt[i]->clear(); });
        connect(btnStartIt[i], &QPushButton::clicked, this, [this, i] { fileClick(i); });
    }
    root->addWidget(files);

    connect(lbSelectReact, &QComboBox::currentIndexChanged, this, [this](int i) { pcFunctChange(i); });
    // Typed text counts only when it equals an entry exactly; anything else gives -1. Picking an
    // entry may fire both signals, which is harmless because both write the same index.
    connect(lbSelectReact, &QComboBox::editTextChanged, this,
            [this](const QString &t) { pcFunctChange(lbSelectReact->findText(t, Qt::MatchExactly)); });
    connect(btnClearReact, &QPushButton::clicked, this, [this] { lbSelectReact->setCurrentIndex(0); });
    connect(grdMembers, &QTableWidget::cellClicked, this, [this](int r, int) { ShowDetails(r); });
    // Covers moves by keyboard, which cellClicked does not report. The row is -1 when no cell is
    // current, and during a refill the Loading test keeps this from moving the cursor that
    // FillMembersGrid is looping with.
    connect(grdMembers, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (!Loading && r >= 0)
            ShowDetails(r);
    });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
}

void TframeMTReact::CreateTheForm()
{
    Loading = false;
    const TLoadingScope loading(Loading);
    lbSelectReact->clear();
    // The order is part of the stored data: PCFUNCT holds the index, so "Herstarten" is saved as
    // 2. New entries belong at the end.
    lbSelectReact->addItems({QStringLiteral("Geen actie"), QStringLiteral("Afsluiten"), QStringLiteral("Herstarten")});
}

// Runs on each entry to the page, including the return from the picker, which DoRefill marks. A
// cancelled pick is undone before the grid is filled, so the grid never shows the half-made row.
void TframeMTReact::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        if (!reactions()->active())
            TOpenDataSets::MTReactOpen();
        DataModuleKVS->SelDataSet = reactions();
    });
    if (DoRefill && m_pick.Cancelled()) {
        // The picker closed without a choice: the row as it was, and a row
        // appended for it goes again.
        const bool back = m_pick.Restore(page.Where(QStringLiteral("ActivateTheForm")));
        // The delete acts on the cursor's record, so it is done only if Restore succeeded;
        // otherwise some other reaction could be removed.
        if (back && m_newRow)
            page.Delete(reactions(), QStringLiteral("ActivateTheForm"));
    }
    // Both are cleared on every activation, so a later visit cannot undo or delete on the strength
    // of an old pick.
    m_pick.Forget();
    m_newRow = false;
    FillMembersGrid();
    if (DoRefill) {
        DoRefill = false;
        const int last = grdMembers->rowCount() - 1;
        {
            // The selection is made quietly and the details are shown once, by the call below.
            // With no records, last is 0, the caption row, and ShowDetails blanks the fields.
            const TLoadingScope loading(Loading);
            grdMembers->setCurrentCell(last, 1);
        }
        ShowDetails(last);
    }
}

// Rebuilds the grid from the dataset. The loop leaves the cursor past the last record, so the
// closing ShowDetails(1) is needed to put it back on a real one before anything can be edited.
void TframeMTReact::FillMembersGrid()
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("FillMembersGrid"), [&] {
        DataSet *ds = reactions();
        if (!ds->active())
            TOpenDataSets::MTReactOpen();
        const int n = ds->recordCount();
        grdMembers->clearContents();
        // One row more than there are records, for the captions: 3 reactions give 4 rows.
        grdMembers->setRowCount(n + 1);
        const QStringList header{QString(), QStringLiteral("Gr"), QStringLiteral("Ad"),
                                 trv::promptText(QStringLiteral("Member (%1 st)")).arg(n),
                                 trv::promptText(QStringLiteral("Functie"))};
        for (int c = 0; c < 5; ++c) {
            auto *it = new QTableWidgetItem(header[c]);
            QFont f = it->font();
            f.setBold(true);
            it->setFont(f);
            it->setBackground(palette().button());
            grdMembers->setItem(0, c, it);
        }
        int k = 1;
        for (ds->first(); !ds->eof(); ds->next(), ++k) {
            grdMembers->setItem(k, 1, new QTableWidgetItem(ds->fieldByName(QStringLiteral("Agr")).asString()));
            grdMembers->setItem(k, 2, new QTableWidgetItem(ds->fieldByName(QStringLiteral("Aad")).asString()));
            grdMembers->setItem(k, 3, new QTableWidgetItem(ds->fieldByName(QStringLiteral("AName")).asString()));
            grdMembers->setItem(k, 4, new QTableWidgetItem(ds->fieldByName(QStringLiteral("AFct")).asString()));
        }
    });
    setWidths();
    ShowDetails(1);
}

// Puts the cursor on the record of grid row r and fills the fields from it. Row 3 is reached by
// first and then moveBy(2), the third record; rows 0 and 1 both give the first.
void TframeMTReact::ShowDetails(int r)
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("ShowDetails"), [&] {
        DataSet *ds = reactions();
        if (!ds->active())
            return;
        ds->first();
        if (r > 1)
            ds->moveBy(r - 1);
        const bool any = !ds->isEmpty();
        for (int i = 0; i < 4; ++i)
            edStartIt[i]->setText(any ? ds->fieldByName(QStringLiteral("STARTIT%1").arg(i + 1)).asString() : QString());
        bool ok = false;
        const int f = any ? ds->fieldByName(QStringLiteral("PCFUNCT")).asString().toInt(&ok) : 0;
        // An empty or non-numeric PCFUNCT shows entry 0, "Geen actie". A number outside the list
        // gives -1 and a blank line: with three entries, "1" selects "Afsluiten" and "7" selects
        // nothing.
        lbSelectReact->setCurrentIndex(ok ? (f >= 0 && f < lbSelectReact->count() ? f : -1) : 0);
        if (lbSelectReact->currentIndex() < 0)
            lbSelectReact->setEditText(QString());
    });
}

void TframeMTReact::startItChange(int i)
{
    if (Loading)
        return;
    DataSet *ds = reactions();
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    page.Edit(ds, QStringLiteral("edStartIt%1Change").arg(i + 1),
              [&] { ds->fieldByName(QStringLiteral("STARTIT%1").arg(i + 1)).setAsString(edStartIt[i]->text()); });
}

// Text that matches no entry arrives as -1 and is stored as such; ShowDetails shows it as a blank
// line again.
void TframeMTReact::pcFunctChange(int index)
{
    if (Loading)
        return;
    DataSet *ds = reactions();
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    page.Edit(ds, QStringLiteral("lbSelectReactChange"),
              [&] { ds->fieldByName(QStringLiteral("PCFUNCT")).setAsString(QString::number(index)); });
}

void TframeMTReact::fileClick(int i)
{
    if (i == 0) {
        m_dlgFile = QStringLiteral("*.*");
        m_dlgTitle = QStringLiteral("Selecteer een bestand");
        m_dlgFilter = QStringLiteral("*.*");
    }
    const QString file = trv::prompts().openFile(m_dlgTitle, QString(), m_dlgFilter);
    // An empty name means the dialog gave no file, and the old path stays. Otherwise setText
    // itself triggers the save.
    if (!file.isEmpty())
        edStartIt[i]->setText(file);
}

void TframeMTReact::openPicker()
{
    TframeInsertMember *p = TframeInsertMember::Instance();
    if (!p) {
        trv::logError(page.Where(QStringLiteral("openPicker")), QStringLiteral("no action-target picker"));
        // With no picker to return from, the next activation must be an ordinary one.
        DoRefill = false;
        return;
    }
    p->Pick(TPickRequest::SelectSetReset);
}

void TframeMTReact::btnNewClick()
{
    // The completeness check would refuse an export's first reaction (it
    // asks for rows): a new one needs none.
    DataSet *ds = reactions();
    if (!ds)
        return;
    if (!ds->active())
        page.Guard(QStringLiteral("btnNewClick"), [] { TOpenDataSets::MTReactOpen(); });
    DataModuleKVS->SelDataSet = ds;
    DataModuleKVS->RetForm = QStringLiteral("MTReact");
    // If the append fails, DoRefill is still unset and no picker opens.
    if (!page.Append(ds, QStringLiteral("btnNewClick"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1); }))
        return;
    DoRefill = true;
    m_pick.Remember({"ON_OFF"});
    m_newRow = true;
    openPicker();
}

void TframeMTReact::btnChangeClick()
{
    DataSet *ds = reactions();
    if (!ds)
        return;
    DataModuleKVS->SelDataSet = ds;
    if (!DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(kIncomplete);
        return;
    }
    DataModuleKVS->RetForm = QStringLiteral("MTReact");
    // Has to come before the edit below, which overwrites ON_OFF; a cancelled pick needs the
    // earlier value.
    m_pick.Remember({"ON_OFF"});
    m_newRow = false;
    if (!page.Edit(ds, QStringLiteral("btnChangeClick"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1); })) {
        m_pick.Forget();
        return;
    }
    DoRefill = true;
    ZavCStuff::instance().SelectedMember.clear();
    openPicker();
}

// Deletes the record whose details are shown. The refill then renumbers the rows, updates the
// count in the caption and moves to the first record.
void TframeMTReact::btnDeleteClick()
{
    DataSet *ds = reactions();
    if (ds && ds->active() && !ds->isEmpty())
        page.Delete(ds, QStringLiteral("btnDeleteClick"));
    FillMembersGrid();
}

void TframeMTReact::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    setWidths();
}

void TframeMTReact::setWidths()
{
    const int w = grdMembers->viewport()->width();
    // The member column takes what the fixed ones leave, but at least 40: a viewport of 500 gives
    // it 350, one of 180 gives 40 rather than 30. Column 0 has no record data and gets no width.
    const int widths[] = {0, 25, 35, std::max(40, w - 150), 60};
    for (int c = 0; c < 5; ++c)
        grdMembers->setColumnWidth(c, widths[c]);
}
