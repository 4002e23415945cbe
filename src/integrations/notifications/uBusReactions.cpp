/*
 * Edits the reactions that tie a bus action to an e-mail and a text message, for a sending and a
 * receiving mode, and keeps them in one XML file in the project folder. A reaction is the set of
 * rows sharing a SelectionID, told apart by Register. FormActivate must come first: it opens the
 * dataset, publishes it as DataModuleKVS->SelDataSet and fills the grid, after which a selected
 * row feeds the edits and typing goes back through writeCurrent. Posts and deletes save the file
 * unless m_holdSave is set. Choosing an action leaves for the member picker with DoRefill set, and
 * the next FormActivate finishes or undoes that pick. The test mail runs on a pool thread and
 * reports back to the window thread.
 */
#include "integrations/notifications/uBusReactions.h"

#include "actions/frInsertMember.h"
#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/EndpointSettings.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/net/SmtpMail.h"
#include "shell/MainNavigation.h"
#include "platform/core/Threads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

using trv::DataSet;
using trv::FieldDef;
using trv::ui::button;
using trv::ui::label;
namespace F = trv::filters;

namespace {

const QString kSend = QStringLiteral("Send");
const QString kReceive = QStringLiteral("Receive");
const QString kReactionsIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");

// The row layout of the reactions file. EXTMSGID is the key of one row, while SelectionID with
// Register names a row within its reaction. The last four fields are calculated: the onCalcFields
// hook set in OpenReactions fills them, and GridFill shows them.
trv::FieldDefList reactionFields()
{
    return {FieldDef::integer(QStringLiteral("EXTMSGID")).asRequired(),
            FieldDef::string(QStringLiteral("ACTIONID"), 20),
            FieldDef::integer(QStringLiteral("ON_OFF")),
            FieldDef::integer(QStringLiteral("FUNCTION")),
            FieldDef::string(QStringLiteral("SelectionID"), 20),
            FieldDef::integer(QStringLiteral("Register")),
            FieldDef::string(QStringLiteral("InOut"), 10),
            FieldDef::string(QStringLiteral("TheString"), 500),
            FieldDef::string(QStringLiteral("MRecipients"), 1000),
            FieldDef::string(QStringLiteral("MSubject"), 250),
            FieldDef::string(QStringLiteral("MBody"), 4000),
            FieldDef::string(QStringLiteral("AName"), 40).calculated(),
            FieldDef::string(QStringLiteral("Afct"), 20).calculated(),
            FieldDef::integer(QStringLiteral("Agr")).calculated(),
            FieldDef::integer(QStringLiteral("Aad")).calculated()};
}

QString reactionText(DataSet &ds, const char *field)
{
    return ds.fieldByName(QLatin1String(field)).asString();
}

// The flags leave out Qt::ItemIsEditable, so a cell can be selected but not typed in. Nothing
// carries a cell's text back to the dataset, and Grid1SelectCell reads columns 0 and 1 as the
// row's key.
QTableWidgetItem *cell(const QString &t)
{
    auto *i = new QTableWidgetItem(t);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return i;
}

} // namespace

TBusReactions::TBusReactions(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TBusReactions"));
    auto *l = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *modes = new QHBoxLayout;
    rbSendMsg = trv::ui::named<QRadioButton>(this, QStringLiteral("rbSendMsg"));
    rbSendMsg->setText(QStringLiteral("Berichten versturen"));
    rbReceiveMsg = trv::ui::named<QRadioButton>(this, QStringLiteral("rbReceiveMsg"));
    rbReceiveMsg->setText(QStringLiteral("Berichten ontvangen"));
    // Checked before the toggled signals are connected, so building the form does not start a grid
    // fill.
    rbSendMsg->setChecked(true);
    modes->addWidget(rbSendMsg);
    modes->addWidget(rbReceiveMsg);
    modes->addStretch();
    left->addLayout(modes);
    Grid1 = trv::ui::named<QTableWidget>(this, QStringLiteral("Grid1"));
    Grid1->setColumnCount(6);
    Grid1->setHorizontalHeaderLabels({QStringLiteral("SelectionID"), QStringLiteral("R"), QStringLiteral("Gr"),
                                      QStringLiteral("Ad"), QStringLiteral("AName"), QStringLiteral("Functie")});
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->verticalHeader()->hide();
    // The hidden column carries the SelectionID; Grid1SelectCell reads it together with the
    // register in column 1 to find the dataset row.
    Grid1->setColumnHidden(0, true);
    Grid1->setColumnWidth(1, 15 + 10);
    Grid1->setColumnWidth(2, 25 + 10);
    Grid1->setColumnWidth(3, 35 + 10);
    Grid1->setColumnWidth(5, 60 + 20);
    Grid1->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    left->addWidget(Grid1, 1);
    l->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    gbMail = trv::ui::named<QGroupBox>(this, QStringLiteral("gbMail"));
    gbMail->setTitle(QStringLiteral("E-Mail gegevens"));
    auto *ml = new QVBoxLayout(gbMail);
    ml->addWidget(label(gbMail, QStringLiteral("lblRecipients"), QStringLiteral("Verzenden aan:")));
    edRecipients = trv::ui::lineEdit(gbMail, QStringLiteral("edRecipients"));
    ml->addWidget(edRecipients);
    ml->addWidget(label(gbMail, QStringLiteral("lblSubject"), QStringLiteral("Onderwerp:")));
    edSubject = trv::ui::lineEdit(gbMail, QStringLiteral("edSubject"));
    ml->addWidget(edSubject);
    ml->addWidget(label(gbMail, QStringLiteral("lblBody"), QStringLiteral("Boodschap:")));
    edBody = trv::ui::named<QPlainTextEdit>(gbMail, QStringLiteral("edBody"));
    edBody->setMaximumHeight(90);
    ml->addWidget(edBody);
    auto *test = new QHBoxLayout;
    lblTestEmail = label(gbMail, QStringLiteral("lblTestEmail"), QStringLiteral("<a href=\"test\">Test...</a>"),
                         QStringLiteral("Stuur een test e-mail"));
    btnSendEmail = button(gbMail, QStringLiteral("btnSendEmail"), QStringLiteral("Stuur test e-mail"));
    test->addWidget(lblTestEmail);
    test->addWidget(btnSendEmail);
    test->addStretch();
    ml->addLayout(test);
    right->addWidget(gbMail);

    gbTextMsg = trv::ui::named<QGroupBox>(this, QStringLiteral("gbTextMsg"));
    gbTextMsg->setTitle(QStringLiteral("Tekstbericht"));
    auto *tl = new QVBoxLayout(gbTextMsg);
    memTheString = trv::ui::named<QPlainTextEdit>(gbTextMsg, QStringLiteral("memTheString"));
    memTheString->setMaximumHeight(70);
    tl->addWidget(memTheString);
    btnSaveTxtMsg = button(gbTextMsg, QStringLiteral("btnSaveTxtMsg"), QStringLiteral("Opslaan"));
    tl->addWidget(btnSaveTxtMsg, 0, Qt::AlignRight);
    right->addWidget(gbTextMsg);

    gbAction = trv::ui::named<QGroupBox>(this, QStringLiteral("gbAction"));
    gbAction->setTitle(QStringLiteral("Actie gegevens"));
    auto *gl = new QGridLayout(gbAction);
    btnInsert = button(gbAction, QStringLiteral("btnInsert"), QStringLiteral("Actie wijzigen"));
    btnEraseLine = button(gbAction, QStringLiteral("btnEraseLine"), QStringLiteral("Actie wissen"));
    Button1 = button(gbAction, QStringLiteral("Button1"), QStringLiteral("Actie toevoegen"));
    btnDeleteAction = button(gbAction, QStringLiteral("btnDeleteAction"), QStringLiteral("Actie verwijderen"));
    gl->addWidget(btnInsert, 0, 0);
    gl->addWidget(btnEraseLine, 0, 1);
    gl->addWidget(Button1, 1, 0);
    gl->addWidget(btnDeleteAction, 1, 1);
    right->addWidget(gbAction);
    right->addStretch();
    l->addLayout(right, 2);

    // A switch of mode toggles both radio buttons, one on and one off. Acting on the one that goes
    // on gives a single refill per switch.
    connect(rbSendMsg, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbSendMsgChange();
    });
    connect(rbReceiveMsg, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbReceiveMsgChange();
    });
    connect(Grid1, &QTableWidget::itemSelectionChanged, this, [this] {
        if (Grid1->currentRow() >= 0)
            Grid1SelectCell(Grid1->currentRow());
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnEraseLine, &QPushButton::clicked, this, [this] { btnEraseLineClick(); });
    connect(btnDeleteAction, &QPushButton::clicked, this, [this] { btnDeleteActionClick(); });
    // Typing only: the fill sets the edits without writing them back.
    connect(edRecipients, &QLineEdit::textEdited, this, [this] { edRecipientsTyping(); });
    connect(edSubject, &QLineEdit::textEdited, this, [this] { edSubjectTyping(); });
    // QPlainTextEdit has no signal for typing alone: textChanged also comes when code sets the
    // text. For this edit and memTheString it is the Loading flag, tested in writeCurrent, that
    // keeps a fill from being written back.
    connect(edBody, &QPlainTextEdit::textChanged, this, [this] { edBodyTyping(); });
    connect(memTheString, &QPlainTextEdit::textChanged, this, [this] { memTheStringChange(); });
    connect(btnSaveTxtMsg, &QPushButton::clicked, this, [this] { btnSaveTxtMsgClick(); });
    connect(lblTestEmail, &QLabel::linkActivated, this, [this] { lblTestEmailClick(); });
    connect(btnSendEmail, &QPushButton::clicked, this, [this] { btnSendEmailClick(); });
    // Must follow the building of the controls, because it hides btnSendEmail.
    FormCreate();
}

TBusReactions::~TBusReactions()
{
    // A test mail still on its way ends within a second; its result has
    // nobody to go to.
    m_abort = true;
    m_task.waitForFinished();
    // SelDataSet is a plain pointer into m_reactions. It is cleared only when it still points
    // here, so a dataset that another screen has put there stays in place.
    if (DataModuleKVS && m_reactions && DataModuleKVS->SelDataSet == m_reactions.get())
        DataModuleKVS->SelDataSet = nullptr;
}

void TBusReactions::FormCreate()
{
    btnSendEmail->hide();
    Loading = false;
    DoRefill = false;
}

// Joins the two parts without a separator, so projDir has to end with one.
QString TBusReactions::FileName(const QString &projDir)
{
    return projDir + QStringLiteral("BusReactions.xml");
}

// Strings second, minute and millisecond together without padding, then counts up until no
// reaction has the result. At 12 min 5 s 345 ms the id is 512345, or 512346 when that is taken.
QString TBusReactions::NewSelectionID(const QDateTime &now, DataSet &reactions)
{
    const QTime t = now.time();
    QString id = QString::number(t.second()) + QString::number(t.minute()) + QString::number(t.msec());
    // The search runs on an unfiltered clone: the filter of GridFill hides the reactions of the
    // other mode, whose ids count as taken too, and the cursor of the list itself is left alone.
    std::unique_ptr<DataSet> all = reactions.clone(true);
    all->setFiltered(false);
    auto taken = [&](const QString &candidate) {
        return all->locate(QStringLiteral("SelectionID"), {candidate});
    };
    // Two times can give one id (5 s 12 min and 51 s 2 min both begin
    // with 512), and two adds can come within one clock reading.
    qint64 n = id.toLongLong();
    // Counting up works on the number, so a leading zero is lost: 07250 (0 s, 7 min, 250 ms) is
    // followed by 7251. That does no harm, as each candidate is looked up again before it is used.
    while (taken(id))
        id = QString::number(++n);
    return id;
}

// Makes m_reactions the dataset of the current project and returns true when it is ready for use.
// With the same project file still open it keeps the existing object, so pointers handed out as
// SelDataSet stay valid across a pick. On false both m_reactions and m_file are empty, the state
// that save, GridFill and onSelected test for.
bool TBusReactions::OpenReactions()
{
    const QString dir = ZavTheLocations::instance().ProjDir;
    if (dir.isEmpty()) {
        if (DataModuleKVS && DataModuleKVS->SelDataSet == m_reactions.get())
            DataModuleKVS->SelDataSet = nullptr;
        m_reactions.reset();
        m_file.clear();
        trv::prompts().message(QStringLiteral("Er is geen projectmap geopend. De busreacties worden in de projectmap bewaard."));
        return false;
    }
    const QString file = FileName(dir);
    if (m_reactions && m_reactions->active() && file == m_file)
        return true;
    // The shared pointer has to go before the dataset it points to is destroyed two statements
    // further on.
    if (DataModuleKVS && DataModuleKVS->SelDataSet == m_reactions.get())
        DataModuleKVS->SelDataSet = nullptr;
    m_reactions.reset();
    m_file.clear();
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsBusReactions"));
    ds->setFieldDefs(reactionFields());
    ds->setKeyFieldName(QStringLiteral("EXTMSGID"));
    ds->setLogChanges(false);
    ds->onCalcFields = [](DataSet &x) {
        if (DataModuleKVS)
            DataModuleKVS->CalcFields(x, datamod::CalcRule::Action);
    };
    // Each posted row writes the whole file, so an edit needs no separate save. Button1Click sets
    // m_holdSave to add several rows with one save.
    ds->afterPost = [this](DataSet &) {
        if (!m_holdSave)
            save(QStringLiteral("AfterPost"));
    };
    ds->afterDelete = [this](DataSet &) {
        if (!m_holdSave)
            save(QStringLiteral("AfterDelete"));
    };
    if (QFileInfo::exists(file)) {
        try {
            ds->loadFromFile(file);
        } catch (const std::exception &e) {
            trv::logException(page.Where(QStringLiteral("FormActivate/load")), e);
            // A file that cannot be read whole is kept aside, never written
            // over; the screen starts on an empty list.
            const QString aside = file + QStringLiteral(".damaged-")
                                + trv::clock().now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            if (!QFile::rename(file, aside)) {
                trv::logError(page.Where(QStringLiteral("FormActivate/aside")), QStringLiteral("cannot rename ") + file);
                trv::prompts().message(QStringLiteral("Het bestand met de busreacties kan niet gelezen worden:\r") + file,
                                       trv::PromptKind::Error);
                return false;
            }
            trv::prompts().message(QStringLiteral("Het bestand met de busreacties is beschadigd en werd opzij gezet:\r")
                                       + aside,
                                   trv::PromptKind::Error);
        }
    }
    // There was no file yet, or it has just been put aside, so the dataset starts empty. The file
    // itself appears at the first save.
    if (!ds->active())
        ds->createDataSet();
    // The members are set last, once the dataset is usable; a failure further up leaves them empty
    // instead of half set.
    m_reactions = std::move(ds);
    m_file = file;
    return true;
}

// Writes all rows to m_file and turns an exception into a log entry, a message to the user and
// false. The dataset keeps the change that could not be written, so a caller that needs file and
// list to agree has to take it back itself, as Button1Click does.
bool TBusReactions::save(const QString &method)
{
    if (!m_reactions || m_file.isEmpty())
        return false;
    try {
        m_reactions->saveToFile(m_file);
        return true;
    } catch (const std::exception &e) {
        trv::logException(page.Where(method), e);
        trv::prompts().message(QStringLiteral("De busreacties konden niet bewaard worden in %1.\rKijk na of je in deze map "
                                              "mag schrijven en of er genoeg schijfruimte is.")
                                   .arg(QDir::toNativeSeparators(m_file)),
                               trv::PromptKind::Error);
        return false;
    }
}

// Entry point on showing the screen, both for a first visit and for the return from the picker.
// The pick is settled before GridFill, so the grid shows the outcome: a cancelled new reaction is
// deleted, a cancelled change is restored.
void TBusReactions::FormActivate()
{
    if (!OpenReactions())
        return;
    if (DataModuleKVS)
        DataModuleKVS->SelDataSet = m_reactions.get();
    if (DoRefill) {
        // Back from the picker: the reaction it filled is the one shown. A
        // pick closed without a choice leaves no reaction without an action
        // behind, and an existing one as it was.
        DoRefill = false;
        // GridFill looks for SelectedAction, so this puts the selection back on the reaction the
        // picker was opened for.
        SelectedAction = m_picked;
        if (m_pick.Cancelled()) {
            if (m_pickedNew) {
                if (deleteReaction(m_picked, QStringLiteral("FormActivate/cancelled")))
                    SelectedAction.clear();
            } else {
                m_pick.Restore(page.Where(QStringLiteral("FormActivate/cancelled")));
            }
        }
        // Ends the pick whatever its outcome, so that a later visit to the screen cannot restore
        // or delete on the strength of an old one.
        m_pick.Forget();
        m_pickedNew = false;
    }
    GridFill();
}

bool TBusReactions::receiving() const
{
    return rbReceiveMsg->isChecked();
}

QString TBusReactions::mode() const
{
    return receiving() ? kReceive : kSend;
}

void TBusReactions::rbSendMsgChange()
{
    GridFill();
}

void TBusReactions::rbReceiveMsgChange()
{
    GridFill();
}

// Rebuilds the grid from the rows of the current mode and puts the selection back where
// SelectedAction and m_register say. The filter stays set afterwards; code that needs the rows of
// both modes uses an unfiltered clone or, like deleteReaction, switches it off and relies on a
// later GridFill to set it again.
void TBusReactions::GridFill()
{
    // Holds back itemSelectionChanged until the method ends. Clearing and inserting rows would
    // otherwise run Grid1SelectCell on a half-filled grid and change the SelectedAction this fill
    // is searching for.
    const QSignalBlocker block(Grid1);
    Grid1->setRowCount(0);
    if (!m_reactions)
        return;
    int selectRow = -1;
    page.Guard(QStringLiteral("GridFill"), [&] {
        DataSet &r = *m_reactions;
        r.setFilter(F::equals(QStringLiteral("InOut"), mode()));
        r.setFiltered(true);
        for (r.first(); !r.eof(); r.next()) {
            const int row = Grid1->rowCount();
            Grid1->insertRow(row);
            const QString id = reactionText(r, "SelectionID");
            const QString reg = reactionText(r, "Register");
            Grid1->setItem(row, 0, cell(id));
            Grid1->setItem(row, 1, cell(reg));
            Grid1->setItem(row, 2, cell(reactionText(r, "Agr")));
            Grid1->setItem(row, 3, cell(reactionText(r, "Aad")));
            Grid1->setItem(row, 4, cell(reactionText(r, "AName")));
            Grid1->setItem(row, 5, cell(reactionText(r, "Afct")));
            // The first row of the reaction is taken as a fallback and replaced by the one with
            // the remembered register. With m_register 3 and rows 1 to 4, row 1 is chosen first
            // and row 3 ends up selected; if register 3 is gone, row 1 stays.
            if (id == SelectedAction && (selectRow < 0 || reg.toInt() == m_register))
                selectRow = row;
        }
    });
    if (selectRow >= 0) {
        Grid1->selectRow(selectRow);
        // Called by hand because the blocked signal does not bring it.
        Grid1SelectCell(selectRow);
    } else {
        // Nothing to select: the remembered reaction is not in this mode or no longer exists.
        // Clearing SelectedAction makes onSelected fail, so ShowTexts leaves the edits empty and
        // typing in them is written nowhere.
        SelectedAction.clear();
        m_register = 1;
        ShowTexts();
    }
}

// Moves the cursor of m_reactions to the selected reaction's row with this register; callers then
// read or write the current row. On false they must not touch the dataset, as the cursor may stand
// on another reaction.
bool TBusReactions::onSelected(int reg)
{
    if (!m_reactions || SelectedAction.isEmpty())
        return false;
    return m_reactions->locate(QStringLiteral("SelectionID;Register"), {SelectedAction, reg});
}

void TBusReactions::Grid1SelectCell(int row)
{
    QTableWidgetItem *idItem = Grid1->item(row, 0);
    QTableWidgetItem *regItem = Grid1->item(row, 1);
    if (!idItem || !regItem || !m_reactions)
        return;
    SelectedAction = idItem->text();
    m_register = regItem->text().toInt();
    try {
        if (!onSelected(m_register))
            return;
        if (TMainNavigation *nav = TMainNavigation::Instance(); nav && nav->imgledVersion)
            nav->imgledVersion->hide();
        // A receiving reaction has several rows, and its text can be edited on register 1 alone.
        // Any of its rows can be emptied. A sending reaction is made with a single row, so its
        // text stays open and emptying is switched off.
        if (receiving()) {
            gbTextMsg->setEnabled(m_register == 1);
            btnEraseLine->setEnabled(true);
        } else {
            gbTextMsg->setEnabled(true);
            btnEraseLine->setEnabled(false);
        }
        ShowTexts();
    } catch (const std::exception &) {
        // A selection that cannot be shown leaves the texts as they are.
    }
}

// Empties the edits first, so a selection without a row leaves no text of the previous one behind.
// The loading scope covers both the clearing and the filling; without it the text signals would
// write empty strings into the row being shown.
void TBusReactions::ShowTexts()
{
    const TLoadingScope loading(Loading);
    edRecipients->clear();
    edBody->clear();
    edSubject->clear();
    memTheString->clear();
    if (!onSelected(m_register))
        return;
    DataSet &r = *m_reactions;
    edRecipients->setText(reactionText(r, "MRecipients"));
    edBody->setPlainText(reactionText(r, "MBody"));
    edSubject->setText(reactionText(r, "MSubject"));
    memTheString->setPlainText(reactionText(r, "TheString"));
}

// The single way from the edits to the dataset. It finds the row again for each change, because
// the cursor may have moved since the selection, and drops the change while a fill is running or
// when no row is selected.
void TBusReactions::writeCurrent(const char *method, const char *field, const QString &value)
{
    if (Loading || !onSelected(m_register))
        return;
    DataSet *r = m_reactions.get();
    page.Edit(r, QLatin1String(method), [&] { r->fieldByName(QLatin1String(field)).setValue(value); });
}

void TBusReactions::edRecipientsTyping()
{
    writeCurrent("edRecipientsTyping", "MRecipients", edRecipients->text());
}

void TBusReactions::edSubjectTyping()
{
    writeCurrent("edSubjectTyping", "MSubject", edSubject->text());
}

void TBusReactions::edBodyTyping()
{
    writeCurrent("edBodyTyping", "MBody", edBody->toPlainText());
}

void TBusReactions::memTheStringChange()
{
    writeCurrent("memTheStringChange", "TheString", memTheString->toPlainText());
}

// The text has already been written while typing; this writes the same field once more, which
// gives another attempt when an earlier save failed.
void TBusReactions::btnSaveTxtMsgClick()
{
    writeCurrent("btnSaveTxtMsgClick", "TheString", memTheString->toPlainText());
}

// Adds a reaction for the current mode, saves it and opens the picker to choose its action. The
// rows are in the file before the picker opens, which is why FormActivate has to delete them again
// when the pick is cancelled.
void TBusReactions::Button1Click()
{
    TframeInsertMember *picker = TframeInsertMember::Instance();
    if (!DataModuleKVS || !picker || !OpenReactions())
        return;
    DataSet &r = *m_reactions;
    DataModuleKVS->SelDataSet = &r;
    // The completeness check is for a member's line table; a reaction
    // brings its own rows, so an empty list takes its first reaction.
    if (!r.isEmpty() && !DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(kReactionsIncomplete);
        return;
    }
    const QString id = NewSelectionID(trv::clock().now(), r);
    DataModuleKVS->RetForm = QStringLiteral("BusReactions");
    const bool added = page.Guard(QStringLiteral("Button1Click"), [&] {
        int key = 0;
        {
            // Looks for the highest key over both modes; under the filter of the grid a key of the
            // other mode could be given out twice.
            std::unique_ptr<DataSet> all = r.clone(true);
            all->setFiltered(false);
            for (all->first(); !all->eof(); all->next())
                key = std::max(key, all->fieldByName(QStringLiteral("EXTMSGID")).asInteger());
        }
        // Receiving makes four rows, registers 1 to 4, and sending makes one. With 7 as the
        // highest key a receiving reaction gets keys 8 to 11, with ON_OFF -1 on register 1 and 0
        // on the other three.
        const int lines = receiving() ? 4 : 1;
        // The reaction's rows reach the file together: one save when they
        // are all there; a save that fails takes them away again.
        m_holdSave = true;
        const auto held = qScopeGuard([this] { m_holdSave = false; });
        for (int reg = 1; reg <= lines; ++reg) {
            trv::writeRow(r, trv::RowWrite::Append, [&] {
                r.fieldByName(QStringLiteral("EXTMSGID")).setValue(++key);
                r.fieldByName(QStringLiteral("SelectionID")).setValue(id);
                r.fieldByName(QStringLiteral("Register")).setValue(reg);
                r.fieldByName(QStringLiteral("InOut")).setValue(mode());
                r.fieldByName(QStringLiteral("ON_OFF")).setValue(reg == 1 ? -1 : 0);
                r.fieldByName(QStringLiteral("FUNCTION")).setValue(0);
            });
        }
        // Leaves the cursor on the first row, as SelDataSet is what the picker works on. The
        // exception turns a missing row into a failed guard, so the clean-up below runs.
        if (!r.locate(QStringLiteral("SelectionID;Register"), {id, 1}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the new reaction is not there"));
    });
    if (!added || !save(QStringLiteral("Button1Click"))) {
        // Not in the file whole: not made (the file is as it was), and the
        // list shows what the file holds.
        m_holdSave = true;
        deleteReaction(id, QStringLiteral("Button1Click"));
        m_holdSave = false;
        GridFill();
        return;
    }
    // m_picked is kept apart from SelectedAction because the grid selection can change before the
    // screen comes back; FormActivate relies on m_picked to know which reaction to finish.
    SelectedAction = m_picked = id;
    m_register = 1;
    DoRefill = true;
    m_pickedNew = true;
    // No fields are named here: a cancelled new reaction is deleted as a whole, so there are no
    // old values to put back.
    m_pick.Remember({});
    picker->Pick(TPickRequest::SelectSetReset, 0);
}

// Opens the picker on the selected row, to give an existing reaction another action. Unlike
// Button1Click it has no exception for an empty list, since there must be a row to change.
void TBusReactions::btnInsertClick()
{
    TframeInsertMember *picker = TframeInsertMember::Instance();
    if (!DataModuleKVS || !picker || !OpenReactions())
        return;
    DataSet *r = m_reactions.get();
    DataModuleKVS->SelDataSet = r;
    if (!DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(kReactionsIncomplete);
        return;
    }
    if (!onSelected(m_register))
        return;
    DataModuleKVS->RetForm = QStringLiteral("BusReactions");
    // Has to come before the edit below, so that a cancelled pick can return the row to its state
    // from before this click. If the edit fails there is no pick, and the memory is dropped at
    // once.
    m_pick.Remember({"InOut"});
    if (!page.Edit(r, QStringLiteral("btnInsertClick"), [&] { r->fieldByName(QStringLiteral("InOut")).setValue(mode()); })) {
        m_pick.Forget();
        return;
    }
    m_picked = SelectedAction;
    m_pickedNew = false;
    DoRefill = true;
    picker->Pick(TPickRequest::SelectSetReset, 0);
}

void TBusReactions::btnEraseLineClick()
{
    // Only the row is emptied: the reactions live in their own file, and
    // the member whose lines happen to be current has nothing to do with
    // them, so nothing goes on the bus.
    if (!onSelected(m_register))
        return;
    DataSet *r = m_reactions.get();
    // The row itself stays, with its register and texts, so a receiving reaction keeps its full
    // set of lines and the emptied one can be given an action again.
    page.Edit(r, QStringLiteral("btnEraseLineClick"), [&] {
        r->fieldByName(QStringLiteral("ACTIONID")).setValue(QString());
        r->fieldByName(QStringLiteral("FUNCTION")).setValue(0);
        r->fieldByName(QStringLiteral("ON_OFF")).setValue(0);
    });
    GridFill();
}

void TBusReactions::btnDeleteActionClick()
{
    {
        // The reaction is still selected at this point. Without the loading scope, clearing the
        // two multi-line edits would write empty texts into its row.
        const TLoadingScope loading(Loading);
        edRecipients->clear();
        edBody->clear();
        edSubject->clear();
        memTheString->clear();
    }
    if (!m_reactions || SelectedAction.isEmpty())
        return;
    deleteReaction(SelectedAction, QStringLiteral("btnDeleteActionClick"));
    SelectedAction.clear();
    m_register = 1;
    GridFill();
}

// Walks all rows of both modes and deletes those with this SelectionID; it returns false when
// page.Delete refuses one, leaving the rest in place. Each delete saves the file unless the caller
// has set m_holdSave. The filter is left off, so the grid needs a GridFill afterwards.
bool TBusReactions::deleteReaction(const QString &id, const QString &method)
{
    if (!m_reactions)
        return false;
    // Exactly the rows of the reaction, wherever they stand.
    DataSet &r = *m_reactions;
    bool all = true;
    page.Guard(method, [&] {
        r.setFiltered(false);
        r.first();
        while (!r.eof()) {
            if (reactionText(r, "SelectionID") == id) {
                if (!page.Delete(&r, method)) {
                    all = false;
                    break;
                }
                // After a delete the cursor already stands on the following row; calling next here
                // would skip it, and with it the next line of the same reaction.
                continue;
            }
            r.next();
        }
    });
    return all;
}

// Swaps the link for the real button, so sending a test mail takes two deliberate clicks.
void TBusReactions::lblTestEmailClick()
{
    lblTestEmail->hide();
    btnSendEmail->show();
}

// Sends what the edits show to the addresses typed, split on commas, semicolons and white space.
// One invalid address stops the whole mail before anything is sent. m_sending and the disabled
// button allow one mail at a time, until mailDone resets them.
void TBusReactions::btnSendEmailClick()
{
    if (m_sending)
        return;
    QStringList to;
    const QStringList parts = edRecipients->text().split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString &a : parts) {
        if (!ZavCStuff::IsEmailValid(a)) {
            trv::prompts().message(QStringLiteral("Dit is geen geldig e-mailadres: ") + a);
            return;
        }
        to << a;
    }
    if (to.isEmpty()) {
        trv::prompts().message(QStringLiteral("Vul minstens één e-mailadres in bij \"Verzenden aan:\"."));
        return;
    }
    trv::net::SmtpServer server = MailEndpoint();
    server.connectTimeoutMs = MailTimeouts.connectMs;
    server.totalTimeoutMs = MailTimeouts.totalMs;
    server.stallTimeoutMs = MailTimeouts.stallMs;
    trv::net::MailMessage m;
    m.from = ZavCStuff::endpoints().mailFrom;
    m.to = to;
    m.subject = edSubject->text();
    m.body = edBody->toPlainText();
    m_sending = true;
    m_abort = false;
    btnSendEmail->setEnabled(false);
    // Server and message are captured by value, so the pool thread touches no widget. Of the form
    // it uses m_abort, which the destructor sets to end the transfer early, and this, as the
    // target of the queued call.
    m_task = QtConcurrent::run(&trv::peerThreads(), [this, server, m] {
        const trv::net::SmtpResult r = trv::net::sendMail(server, m, &m_abort);
        // The form outlives the task (its destructor waits), and a call
        // still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, r] { mailDone(r.ok, r.errorClass, r.error); }, Qt::QueuedConnection);
    });
}

// Runs on the window thread through the queued call, so it may touch the widgets. The log gets the
// full error, while the user sees a text chosen by its class.
void TBusReactions::mailDone(bool ok, const QString &errorClass, const QString &error)
{
    m_sending = false;
    btnSendEmail->setEnabled(true);
    if (ok) {
        trv::prompts().message(QStringLiteral("De test e-mail is verzonden."));
        return;
    }
    trv::logError(page.Where(QStringLiteral("btnSendEmailClick")), errorClass + QStringLiteral(": ") + error);
    trv::prompts().message(QStringLiteral("De test e-mail is niet verzonden:\r") + MailFailureText(errorClass),
                           trv::PromptKind::Error);
}

// Ties the form's name to its class, with FormActivate as the activation method; the constructor
// opens no dataset, so the list stays empty until that method has run.
void RegisterBusReactionsEditor()
{
    TEditorRegistry::Register(QStringLiteral("TBusReactions"), TEditorRegistry::Form<TBusReactions>(&TBusReactions::FormActivate));
}
