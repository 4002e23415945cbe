/*
 * Shows a recorded day of bus traffic in a grid, with filters and a search for the rows of one
 * member. A day comes from a local file or from the home server, whose answer is first written to
 * a file; both go through openFile into the shared cdsReadBusMonitor, and ShowBusMonitor then
 * brings the window in line with it. The filters work on that dataset, and the grid's model shows
 * the resulting view. The search starts from the dataset's cursor and looks for RememberID, which
 * a click on a row sets. Grid rows count from 0, the dataset's record numbers from 1.
 */
#include "bus/uBusMonReadFMX.h"

#include "bus/DSClientClassesHGW.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteTask.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/WrappingButton.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kDateWidth = 80;
constexpr int kMemberIDWidth = 110;
// How many rows stay visible above a row that selectGridRow scrolls to, so that the traffic before
// it can be read too.
constexpr int kRowsAboveFound = 10;
// Used by FillServerDays when the box does not hold a number.
constexpr int kDefaultDaysBack = 8;

// The dataset fields in column order. kHeaders and kWidths run parallel to this list and the col
// constants index it, so a column has to be added or moved in all of them together.
const QStringList kColumns = {QStringLiteral("Nr"),  QStringLiteral("Date"),  QStringLiteral("Time"),
                              QStringLiteral("Agr"), QStringLiteral("Aad"),   QStringLiteral("AName"),
                              QStringLiteral("AFct"), QStringLiteral("MemberID")};
const QStringList kHeaders = {QStringLiteral("Nr"),  QStringLiteral("Datum"),  QStringLiteral("Tijd"),
                              QStringLiteral("Gr."), QStringLiteral("Ad."),    QStringLiteral("Member"),
                              QStringLiteral("Functie"), QStringLiteral("MemberID")};
// The member column has 0 here because SizeMemberColumn gives it the width the others leave.
const int kWidths[] = {60, kDateWidth, 70, 40, 40, 0, 90, kMemberIDWidth};

// Roles of a member in the selection list.
constexpr int kMemberIdRole = Qt::UserRole + 1;
// Group and address are kept as integers, so that lvSelectionItemClick can write them in the same
// form as the items of the filter boxes.
constexpr int kGroupRole = Qt::UserRole + 2;
constexpr int kAddressRole = Qt::UserRole + 3;

// Includes last, so monitorNumbers(15) gives the 16 items "0" to "15".
QStringList monitorNumbers(int last)
{
    QStringList l;
    for (int i = 0; i <= last; ++i)
        l << QString::number(i);
    return l;
}

// Falls back on the data folder while no project folder is set. The file names are put straight
// behind the result, so the folder has to carry its own closing separator.
QString projectFolder()
{
    const ZavTheLocations &loc = ZavTheLocations::instance();
    return loc.ProjDir.isEmpty() ? loc.TheDataFolder : loc.ProjDir;
}

bool localDatabase()
{
    return ZavDSConnection::instance().LocalConnected();
}

} // namespace

// Qt::Window makes this a window of its own even when it has a parent. All controls and
// connections are made here, and FormCreate fills them at the end.
TBusMonReadFMX::TBusMonReadFMX(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("BusMonReadFMX"));
    setWindowTitle(QStringLiteral("BusMonitor Historiek"));
    trv::ui::closeOnEscape(this);
    resize(1100, 720);
    auto *root = new QVBoxLayout(this);
    auto *body = new QHBoxLayout();
    root->addLayout(body, 1);

    // The grid with its "no data" note.
    auto *left = new QVBoxLayout();
    strgMembers = trv::ui::named<QTableView>(this, QStringLiteral("strgMembers"));
    strgMembers->setSelectionBehavior(QAbstractItemView::SelectRows);
    strgMembers->setSelectionMode(QAbstractItemView::SingleSelection);
    strgMembers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling per item makes the scroll bar's value a row number, which selectGridRow relies on.
    strgMembers->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // No horizontal bar is needed, as SizeMemberColumn fits the member column to the space that is
    // left.
    strgMembers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strgMembers->verticalHeader()->hide();
    strgMembers->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    strgMembers->verticalHeader()->setDefaultSectionSize(strgMembers->fontMetrics().height() + 6);
    strgMembers->horizontalHeader()->setHighlightSections(false);
    strgMembers->setAlternatingRowColors(true);
    // The model is tied to the dataset once, here. Opening another day loads new rows into that
    // same dataset, so the model need not be set again.
    m_model = new trv::DataSetModel(this);
    m_model->setDataSet(dataSet(), kColumns);
    m_model->setHeaders(kHeaders);
    strgMembers->setModel(m_model);
    lblNodata = trv::ui::label(this, QStringLiteral("lblNodata"), QStringLiteral("Geen data beschikbaar"));
    lblNodata->setAlignment(Qt::AlignCenter);
    QFont big = lblNodata->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblNodata->setFont(big);
    lblNodata->hide();
    left->addWidget(strgMembers, 1);
    left->addWidget(lblNodata, 1);
    body->addLayout(left, 1);

    // The panel: where the data comes from, filters, search.
    pnlRight = trv::ui::named<QWidget>(this, QStringLiteral("pnlRight"));
    pnlRight->setFixedWidth(340);
    auto *panel = new QVBoxLayout(pnlRight);
    panel->setContentsMargins(0, 0, 0, 0);

    auto *helpRow = new QHBoxLayout();
    imgHelp = trv::ui::named<QToolButton>(pnlRight, QStringLiteral("imgHelp"), QStringLiteral("Help bij de historiek"));
    imgHelp->setText(QStringLiteral("?"));
    // Splits the button: the button itself opens the help page, the arrow beside it opens the menu
    // with the column switches.
    imgHelp->setPopupMode(QToolButton::MenuButtonPopup);
    pmHelp = new QMenu(imgHelp);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    mShowDate = pmHelp->addAction(QStringLiteral("Toon datum"));
    mShowDate->setObjectName(QStringLiteral("mShowDate"));
    mShowDate->setCheckable(true);
    mShowMemberID = pmHelp->addAction(QStringLiteral("Toon MemberID"));
    mShowMemberID->setObjectName(QStringLiteral("mShowMemberID"));
    mShowMemberID->setCheckable(true);
    imgHelp->setMenu(pmHelp);
    helpRow->addStretch(1);
    helpRow->addWidget(imgHelp);
    panel->addLayout(helpRow);

    tcMain = trv::ui::named<QStackedWidget>(pnlRight, QStringLiteral("tcMain"));
    tiLocal = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiLocal"));
    auto *local = new QVBoxLayout(tiLocal);
    local->setContentsMargins(0, 0, 0, 0);
    btnBMToday = trv::ui::button(tiLocal, QStringLiteral("btnBMToday"), QStringLiteral("Open de gegevens van vandaag"));
    // Its caption is wider than the panel: it wraps.
    btnLoadOther = new trv::ui::WrappingButton(tiLocal, QStringLiteral("btnLoadOther"),
                                               QStringLiteral("Laad gegevens van een andere datum (Geavanceerd)"));
    lblNoLogging = trv::ui::label(tiLocal, QStringLiteral("lblNoLogging"),
                                  QStringLiteral("Logging is niet actief, dus kunnen er geen gegevens van vandaag getoond worden."));
    lblNoLogging->setWordWrap(true);
    local->addWidget(btnBMToday);
    local->addWidget(btnLoadOther);
    local->addWidget(lblNoLogging);
    local->addStretch(1);
    tiServer = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiServer"));
    auto *server = new QVBoxLayout(tiServer);
    server->setContentsMargins(0, 0, 0, 0);
    lbHGWDate = trv::ui::named<QListWidget>(tiServer, QStringLiteral("lbHGWDate"));
    auto *daysRow = new QHBoxLayout();
    edDaysToRemember = trv::ui::lineEdit(tiServer, QStringLiteral("edDaysToRemember"), QStringLiteral("8"),
                                         QStringLiteral("Aantal dagen terug"));
    btnDaysToRembmer = trv::ui::button(tiServer, QStringLiteral("btnDaysToRembmer"), QStringLiteral("Go"));
    daysRow->addWidget(trv::ui::label(tiServer, QStringLiteral("lblDaysToRemember"), QStringLiteral("Dagen:")));
    daysRow->addWidget(edDaysToRemember, 1);
    daysRow->addWidget(btnDaysToRembmer);
    server->addWidget(lbHGWDate, 1);
    server->addLayout(daysRow);
    tcMain->addWidget(tiLocal);
    tcMain->addWidget(tiServer);
    panel->addWidget(tcMain, 1);

    gbFilter = trv::ui::named<QGroupBox>(pnlRight, QStringLiteral("gbFilter"));
    gbFilter->setTitle(QStringLiteral("Filter de gegevens"));
    auto *filter = new QVBoxLayout(gbFilter);
    auto *choices = new QHBoxLayout();
    cbGroup = trv::ui::comboBox(gbFilter, QStringLiteral("cbGroup"), {}, QStringLiteral("Groep"));
    cbAddress = trv::ui::comboBox(gbFilter, QStringLiteral("cbAddress"), {}, QStringLiteral("Adres"));
    combFilFct = trv::ui::comboBox(gbFilter, QStringLiteral("combFilFct"), {}, QStringLiteral("Functie"));
    // The bus's function names, the same in every language.
    trv::ui::showsData(combFilFct);
    cbGroup->setPlaceholderText(QStringLiteral("Gr."));
    cbAddress->setPlaceholderText(QStringLiteral("Ad."));
    combFilFct->setPlaceholderText(QStringLiteral("Functie"));
    choices->addWidget(cbGroup);
    choices->addWidget(cbAddress);
    choices->addWidget(combFilFct, 1);
    filter->addLayout(choices);
    edFilName = trv::ui::lineEdit(gbFilter, QStringLiteral("edFilName"), QString(), QStringLiteral("Naam van de member"));
    edFilName->setPlaceholderText(QStringLiteral("Member naam"));
    filter->addWidget(edFilName);
    btnShowList = trv::ui::button(gbFilter, QStringLiteral("btnShowList"), QStringLiteral("Toon lijst met members"));
    filter->addWidget(btnShowList);
    lvSelection = trv::ui::named<QListWidget>(gbFilter, QStringLiteral("lvSelection"));
    lvSelection->setMinimumHeight(140);
    filter->addWidget(lvSelection, 1);
    btnEmptyFilters = trv::ui::button(gbFilter, QStringLiteral("btnEmptyFilters"), QStringLiteral("Filters wissen"));
    filter->addWidget(btnEmptyFilters);
    panel->addWidget(gbFilter);

    gbPrevNext = trv::ui::named<QGroupBox>(pnlRight, QStringLiteral("gbPrevNext"));
    gbPrevNext->setTitle(QStringLiteral("Zoek vorig/volgend item"));
    auto *search = new QVBoxLayout(gbPrevNext);
    lblRememberName = trv::ui::label(gbPrevNext, QStringLiteral("lblRememberName"));
    search->addWidget(lblRememberName);
    auto *moves = new QHBoxLayout();
    btnFirst = trv::ui::button(gbPrevNext, QStringLiteral("btnFirst"), QStringLiteral("|<"), QStringLiteral("Eerste"));
    btnPrior = trv::ui::button(gbPrevNext, QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("Vorige"));
    btnNext = trv::ui::button(gbPrevNext, QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Volgende"));
    btnLast = trv::ui::button(gbPrevNext, QStringLiteral("btnLast"), QStringLiteral(">|"), QStringLiteral("Laatste"));
    for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast})
        moves->addWidget(b);
    search->addLayout(moves);
    panel->addWidget(gbPrevNext);
    body->addWidget(pnlRight);

    lblShown = trv::ui::label(this, QStringLiteral("lblShown"));
    lblShown->setFrameShape(QFrame::StyledPanel);
    root->addWidget(lblShown);

    // Handlers.
    connect(btnBMToday, &QPushButton::clicked, this, [this] { OpenToday(); });
    connect(btnLoadOther, &QPushButton::clicked, this, [this] { btnLoadOtherClick(); });
    connect(btnDaysToRembmer, &QPushButton::clicked, this, [this] { FillServerDays(); });
    connect(edDaysToRemember, &QLineEdit::returnPressed, this, [this] { FillServerDays(); });
    // The row number goes on as the number of days back, as FillServerDays puts today in row 0.
    connect(lbHGWDate, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *it) { lbHGWDateItemClick(lbHGWDate->row(it)); });
    connect(strgMembers, &QTableView::clicked, this, [this](const QModelIndex &i) { strgMembersCellClick(i.row()); });
    for (QComboBox *c : {cbGroup, cbAddress, combFilFct})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // While m_applyingChoice is set the boxes are being changed together, and the code
            // that does so refreshes the view itself.
            if (!m_applyingChoice)
                ApplyFilters();
        });
    // textEdited reports typing but not changes made by the program, so clearing the box in
    // btnEmptyFiltersClick does not open the member list.
    connect(edFilName, &QLineEdit::textEdited, this, [this] {
        FillMemberSelection();
        lvSelection->show();
    });
    connect(btnShowList, &QPushButton::clicked, this, [this] { lvSelection->show(); });
    connect(lvSelection, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { lvSelectionItemClick(it); });
    connect(btnEmptyFilters, &QPushButton::clicked, this, [this] { btnEmptyFiltersClick(); });
    connect(btnFirst, &QPushButton::clicked, this, [this] { btnFirstClick(); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { btnPriorClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnLast, &QPushButton::clicked, this, [this] { btnLastClick(); });
    connect(imgHelp, &QToolButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Historiek.html")); });
    connect(mShowDate, &QAction::toggled, this, [this] { ShowBusMonitor(); });
    connect(mShowMemberID, &QAction::toggled, this, [this] { ShowBusMonitor(); });
    connect(strgMembers->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        // SizeMemberColumn resizes the member column itself. Reacting to that section as well
        // would make it call itself through this signal.
        if (section != colMember)
            SizeMemberColumn();
    });
    // The viewport can change width while the window does not, for example when the vertical
    // scroll bar appears, so its own resize events are watched too.
    strgMembers->viewport()->installEventFilter(this);

    // Comes last, because it fills and disables controls that must all exist by now.
    FormCreate();
}

TBusMonReadFMX::~TBusMonReadFMX()
{
    FormDestroy();
}

// Looked up anew at each use and null while there is no data module, so callers test it first. The
// dataset belongs to the data module; this window just opens and closes it.
trv::DataSet *TBusMonReadFMX::dataSet() const
{
    return DataModuleKVS ? DataModuleKVS->cdsReadBusMonitor : nullptr;
}

// ------------------------------------------------------------------ life cycle

void TBusMonReadFMX::FormCreate()
{
    lvSelection->hide();
    combFilFct->addItems(ZavCStuff::instance().FunctionList);
    cbGroup->addItems(monitorNumbers(15));
    cbAddress->addItems(monitorNumbers(255));
    // An index of -1 means no choice, and ApplyFilters adds no condition for such a box.
    for (QComboBox *c : {cbGroup, cbAddress, combFilFct})
        c->setCurrentIndex(-1);
    // Both groups stay disabled until ShowBusMonitor has rows to show.
    gbFilter->setEnabled(false);
    gbPrevNext->setEnabled(false);
    for (int c = 0; c < colCount; ++c)
        strgMembers->setColumnWidth(c, kWidths[c]);
    showColumns();
    FillServerDays();
}

void TBusMonReadFMX::FormShow()
{
    // With the home server active, the user picks a day from the list and nothing is loaded yet.
    // Otherwise today is opened at once, provided that its file exists and logging is on; if not,
    // the note appears and the button for today is disabled.
    if (TKVSXEAppIniSettings::ServerActive()) {
        tcMain->setCurrentWidget(tiServer);
    } else {
        tcMain->setCurrentWidget(tiLocal);
        if (QFile::exists(DayFileName(trv::clock().now().date())) && TKVSXEAppIniSettings::Logging()) {
            lblNoLogging->hide();
            btnBMToday->setEnabled(true);
            OpenToday();
        } else {
            lblNoLogging->show();
            btnBMToday->setEnabled(false);
        }
    }
    // Done at each showing, so that the list follows the members of the project that is open now.
    FillMemberSelection();
}

void TBusMonReadFMX::FormActivate()
{
    // Just selects the page and loads nothing, so ShowWindow can call it for a window that is
    // already on screen.
    tcMain->setCurrentWidget(TKVSXEAppIniSettings::ServerActive() ? tiServer : tiLocal);
}

void TBusMonReadFMX::FormDestroy()
{
    // The dataset is closed before its file goes. The server's day is a temporary copy, removed
    // with the window; the local day files stay.
    closeDataSet();
    const QString serverDay = ServerDayFileName();
    if (QFile::exists(serverDay) && !QFile::remove(serverDay))
        trv::logError(QStringLiteral("TBusMonReadFMX.FormDestroy"), QStringLiteral("cannot delete ") + serverDay);
}

void TBusMonReadFMX::ShowWindow()
{
    // show() leads to FormShow through showEvent only when the window was hidden. For a visible
    // window the remaining calls bring it to the front and keep the data it shows.
    show();
    raise();
    activateWindow();
    FormActivate();
}

void TBusMonReadFMX::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored. Running FormShow then would load today again and lose the day and row the user was
    // looking at.
    if (!event->spontaneous())
        FormShow();
}

void TBusMonReadFMX::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SizeMemberColumn();
}

bool TBusMonReadFMX::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == strgMembers->viewport() && event->type() == QEvent::Resize)
        SizeMemberColumn();
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------ day files

QString TBusMonReadFMX::DayFileName(const QDate &day)
{
    // Year first and with leading zeros, so the files of a folder sort by day when sorted by name.
    return projectFolder() + QStringLiteral("BusMonitor") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xml");
}

QString TBusMonReadFMX::ServerDayFileName()
{
    // Without a date in its name the server's copy cannot overwrite a local day file, and each
    // fetch uses the same file again.
    return projectFolder() + QStringLiteral("BusMonitor.xml");
}

// RepairOrigin searches for exactly these bytes, so attribute order, capitals and quotes matter.
const QByteArray &TBusMonReadFMX::AFctFieldElement()
{
    static const QByteArray e("<FIELD attrname=\"AFct\" fieldtype=\"string\" WIDTH=\"20\"/>");
    return e;
}

const QByteArray &TBusMonReadFMX::OriginFieldElement()
{
    static const QByteArray e("<FIELD attrname=\"Origin\" fieldtype=\"string\" WIDTH=\"15\"/>");
    return e;
}

// Adds the Origin field to the field list of a file that lacks it, directly behind AFct. It works
// on the raw bytes and leaves the rows as they are. True means the file was repaired or had
// nothing to add; false means it could not be read or written.
bool TBusMonReadFMX::RepairOrigin(const QString &file)
{
    const QString where = QStringLiteral("TBusMonReadFMX.btnLoadOther");
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        trv::logError(where, QStringLiteral("EFOpenError: cannot read %1: %2").arg(file, in.errorString()));
        return false;
    }
    QByteArray text = in.readAll();
    in.close();
    if (text.contains(OriginFieldElement()) || !text.contains(AFctFieldElement()))
        return true; // nothing to add (a file of another kind is refused when it is opened)
    text.replace(AFctFieldElement(), AFctFieldElement() + OriginFieldElement());
    // Beside the file, then renamed over it: a failed write leaves it whole.
    QSaveFile out(file);
    // All three steps must succeed: a short write counts as a failure, and commit() is what
    // replaces the old file.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        trv::logError(where, QStringLiteral("EFCreateError: cannot repair %1: %2").arg(file, out.errorString()));
        return false;
    }
    return true;
}

// Loads a file into the dataset without touching the grid, so the caller runs ShowBusMonitor
// afterwards. The previous day is closed first: after a failure no rows of another day remain
// under the new choice.
bool TBusMonReadFMX::openFile(const QString &file, const QString &where)
{
    closeDataSet();
    trv::DataSet *ds = dataSet();
    if (!ds)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        trv::logError(where, QStringLiteral("EFOpenError: cannot read %1: %2").arg(file, f.errorString()));
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    try {
        // Read from the bytes, never bound to the file: this window saves
        // nothing over a day file.
        ds->setFileName(QString());
        ds->loadFromXml(bytes);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        // A load that threw may have left something behind, so the dataset is closed and counts as
        // having no rows.
        closeDataSet();
        return false;
    }
    // Set only after a successful load, so the line at the bottom names the file the rows really
    // came from.
    m_shownFile = file;
    return true;
}

void TBusMonReadFMX::closeDataSet()
{
    trv::DataSet *ds = dataSet();
    if (!ds)
        return;
    try {
        // The file name is cleared before closing, so the dataset is bound to no file when it
        // closes.
        ds->setFileName(QString());
        ds->close();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBusMonReadFMX.CloseDataSet"), e);
    }
    // Cleared even when closing threw; the line at the bottom then names no file.
    m_shownFile.clear();
}

void TBusMonReadFMX::OpenToday()
{
    // Today's file is written on this computer only with a local database and with logging on, so
    // without either the user gets a message and the data shown stays.
    if (!localDatabase() || !TKVSXEAppIniSettings::Logging()) {
        trv::prompts().message(QStringLiteral("Logging is niet geactiveerd"));
        return;
    }
    closeDataSet();
    QString file = DayFileName(trv::clock().now().date());
    trv::DataSet *writer = DataModuleKVS ? DataModuleKVS->cdsBusMonitor : nullptr;
    if (writer) {
        // An error here is logged and the file is opened all the same; it then shows what had
        // reached the disk.
        try {
            // Today's file becomes the one written, and the rows the
            // writer holds reach its end before it is read.
            if (DataModuleKVS->OpenLocalDataSet(writer))
                DataModuleKVS->SaveLocalDataSet(writer, true);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TBusMonReadFMX.OpenToday/Save"), e);
        }
    }
    // The result is not needed: after a failure the dataset is closed, and ShowBusMonitor shows
    // the note instead of the grid.
    openFile(file, QStringLiteral("TBusMonReadFMX.OpenToday"));
    ShowBusMonitor();
}

void TBusMonReadFMX::btnLoadOtherClick()
{
    trv::prompts().message(QStringLiteral("Kies in je projectdirectory een Busmonitor logbestand.\n"
                                          "Deze bestanden beginnen met ' BusMonitor', gevolgd door de datum"));
    const QString file = trv::prompts().openFile(QStringLiteral("Select a BusMon"), projectFolder(), QStringLiteral("*.xml"));
    // Cancelling leaves the day that is shown in place, as nothing has been closed yet.
    if (file.isEmpty())
        return;
    closeDataSet();
    // Must come before openFile, which loads the bytes as they are on disk. When the repair fails
    // the file is still tried in its old form.
    RepairOrigin(file);
    openFile(file, QStringLiteral("TBusMonReadFMX.btnLoadOther"));
    ShowBusMonitor();
}

// ------------------------------------------------------------------ home server

void TBusMonReadFMX::FillServerDays()
{
    // Row i of this list stands for i days back, and lbHGWDateItemClick sends that number to the
    // server. Extra rows or another order would therefore fetch the wrong day.
    lbHGWDate->clear();
    const QDate today = trv::clock().now().date();
    lbHGWDate->addItem(trv::promptText(QStringLiteral("vandaag %1")).arg(today.toString(QStringLiteral("d-M-yyyy"))));
    bool ok = false;
    // A text that is not a number gives 8 days. With 3 the list has four rows, today and three
    // days back; with 0 or less just today.
    int n = edDaysToRemember->text().trimmed().toInt(&ok);
    if (!ok)
        n = kDefaultDaysBack;
    const QLocale nl(QLocale::Dutch, QLocale::Belgium);
    for (int i = 1; i <= n; ++i) {
        // The day's name in the language of the screens ("maandag" as ever
        // in Dutch, "Monday" in English).
        const QDate day = today.addDays(-i);
        // The lookup uses the capitalised Dutch name, "Maandag". If that comes back unchanged it
        // equals "maandag" apart from case, and the lower-case form is shown; "Monday" differs and
        // is shown as it came.
        const QString dutch = nl.toString(day, QStringLiteral("dddd"));
        const QString name = trv::promptText(dutch.left(1).toUpper() + dutch.mid(1));
        lbHGWDate->addItem((name.compare(dutch, Qt::CaseInsensitive) == 0 ? dutch : name) + QLatin1Char(' ')
                           + day.toString(QStringLiteral("d-M-yyyy")));
    }
}

void TBusMonReadFMX::lbHGWDateItemClick(int daysBack)
{
    // One fetch at a time, and none with a local database. A negative number would be a row that
    // is not in the list.
    if (localDatabase() || m_fetching || daysBack < 0)
        return;
    // The panel stays disabled until the answer or an error arrives, so no filter, search or other
    // day can interfere with the closed dataset.
    pnlRight->setEnabled(false);
    splash(QStringLiteral("Info wordt verzameld. Een ogenblik geduld..."));
    closeDataSet();
    const QString file = ServerDayFileName();
    // The old copy goes first, because the answer's handler takes the presence of the file as the
    // sign that there is a day to open.
    if (QFile::exists(file) && !QFile::remove(file))
        trv::logError(QStringLiteral("TBusMonReadFMX.lbHGWDateItem"), QStringLiteral("cannot delete ") + file);
    splash(QStringLiteral("Gegevens van de server laden..."));
    m_fetching = true;

    // The call runs on its own connection with the home server's login.
    QList<QPair<QString, QString>> params;
    // The login is copied here into plain values. The task gets copies of params, timeout and
    // daysBack, and uses neither this window nor the shared connection.
    const trv::remote::RemoteConnection &hgw = ZavDSConnectionRemote::instance().sqlHGW;
    for (const QString &name : hgw.paramNames())
        params.append({name, hgw.param(name)});
    const int timeout = ServerAnswerTimeoutMs;
    trv::remote::runRemote<trv::remote::Stream>(
        this,
        [params, timeout, daysBack]() -> trv::remote::Stream {
            trv::remote::RemoteConnection c;
            for (const auto &p : params)
                c.setParam(p.first, p.second);
            // Set after the copied parameters, so that this call's time limit replaces one that
            // was among them.
            c.setParam(QStringLiteral("CommunicationTimeout"), QString::number(timeout));
            c.open();
            trv::remote::Stream s = TServerMethodsHGWClient(c, false).GetBusMonitor(daysBack);
            c.close();
            return s;
        },
        [this, file](const trv::remote::Outcome<trv::remote::Stream> &o) {
            // Reset before the outcome is examined, so a failed fetch does not block the next one.
            m_fetching = false;
            // There are three outcomes: an error is logged, an answer without a stream writes
            // nothing, and an answer with a stream is stored as the server's day file.
            if (!o.ok()) {
                trv::logError(QStringLiteral("TBusMonReadFMX.lbHGWDateItem"), o.errorClass + QStringLiteral(": ") + o.errorMessage);
            } else if (o.value->has_value()) {
                // The file takes its final name on commit, so a half-written answer is not found
                // by the check below.
                QSaveFile out(file);
                const QByteArray &bytes = **o.value;
                if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                    trv::logError(QStringLiteral("TBusMonReadFMX.lbHGWDateItem"),
                                  QStringLiteral("EFCreateError: cannot write %1: %2").arg(file, out.errorString()));
            }
            if (QFile::exists(file) && openFile(file, QStringLiteral("TBusMonReadFMX.lbHGWDateItem")))
                ShowBusMonitor();
            // Reached after each of the outcomes, so the splash goes and the panel can be used
            // again after a failure too.
            hideSplash();
            pnlRight->setEnabled(true);
        });
}

// ------------------------------------------------------------------ the grid

void TBusMonReadFMX::ShowBusMonitor()
{
    trv::DataSet *ds = dataSet();
    // A missing or closed dataset counts as 0 rows. Under a filter, the count decides between grid
    // and note in the same way.
    const int rows = ds && ds->active() ? ds->recordCount() : 0;
    splash(QStringLiteral("Gegevens opbouwen... %1 sorteren").arg(rows));
    // The filter group is not disabled here: when a filter leaves no rows, the user must still be
    // able to change or clear it.
    if (rows == 0) {
        lblNodata->show();
        strgMembers->hide();
    } else {
        lblNodata->hide();
        strgMembers->show();
        splash(QStringLiteral("Info wordt verzameld. Een ogenblik geduld..."));
        // The model shows the dataset's view as it is; only the columns
        // that the menu switches change here.
        showColumns();
        gbPrevNext->setEnabled(true);
        gbFilter->setEnabled(true);
    }
    hideSplash();
    lblShown->setText(QStringLiteral("Data: ") + m_shownFile);
    // Comes after the columns are shown or hidden, since the space left for the member column
    // depends on them.
    SizeMemberColumn();
}

void TBusMonReadFMX::showColumns()
{
    // The two optional columns follow the ticks of the menu. Their widths are set again each time,
    // so a width dragged by the user lasts until the next refresh.
    strgMembers->setColumnHidden(colDate, !mShowDate->isChecked());
    strgMembers->setColumnWidth(colDate, kDateWidth);
    strgMembers->setColumnHidden(colMemberID, !mShowMemberID->isChecked());
    strgMembers->setColumnWidth(colMemberID, kMemberIDWidth);
}

void TBusMonReadFMX::SizeMemberColumn()
{
    // With date and MemberID hidden, the other columns take 60 + 70 + 40 + 40 + 90 = 300, so a
    // viewport of 700 leaves 400. At 350 just 50 would be left, and the minimum of 80 applies.
    int others = 0;
    for (int c = 0; c < colCount; ++c)
        if (c != colMember && !strgMembers->isColumnHidden(c))
            others += strgMembers->columnWidth(c);
    // (The viewport's width leaves the scroll bar out already.)
    strgMembers->setColumnWidth(colMember, std::max(80, strgMembers->viewport()->width() - others));
}

// Nr identifies a row independently of its position, so it can be found again after a filter
// changes. The result is -1 when there is no current row, and locateNr ignores that value.
int TBusMonReadFMX::currentNr() const
{
    trv::DataSet *ds = dataSet();
    if (!ds || !ds->active() || ds->isEmpty())
        return -1;
    try {
        return ds->fieldByName(QStringLiteral("Nr")).asInteger();
    } catch (const std::exception &) {
        return -1;
    }
}

void TBusMonReadFMX::locateNr(int nr)
{
    trv::DataSet *ds = dataSet();
    if (!ds || !ds->active() || nr < 0)
        return;
    try {
        ds->locate(QStringLiteral("Nr"), {nr});
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBusMonReadFMX.LocateNr"), e);
    }
}

void TBusMonReadFMX::selectGridRow(int row)
{
    // Row numbers outside the model are ignored, such as the -1 that results from a record number
    // of 0.
    if (row < 0 || row >= m_model->rowCount())
        return;
    strgMembers->selectRow(row);
    // Row 25 puts row 15 at the top; row 4 would give -6 and is held at 0.
    strgMembers->verticalScrollBar()->setValue(std::max(0, row - kRowsAboveFound));
}

void TBusMonReadFMX::strgMembersCellClick(int gridRow)
{
    trv::DataSet *ds = dataSet();
    if (!ds || !ds->active() || gridRow < 0)
        return;
    try {
        // valueAt reads by position without moving the cursor. The locate below then moves the
        // cursor to the clicked row, which is where the next search starts and what the two fields
        // after it are read from.
        const QVariant nr = ds->valueAt(gridRow, m_model->fieldOfColumn(colNr));
        if (!ds->locate(QStringLiteral("Nr"), {nr})) {
            trv::logError(QStringLiteral("TBusMonReadFMX.strgMembersCellClick/Selected row not found"), nr.toString());
            return;
        }
        // The member the search buttons look for; findAndSelect does nothing while it is empty.
        RememberID = ds->fieldByName(QStringLiteral("MemberID")).asString();
        lblRememberName->setText(ds->fieldByName(QStringLiteral("AName")).asString());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBusMonReadFMX.strgMembersCellClick"), e);
    }
}

// ------------------------------------------------------------------ search

namespace {
// Where a search starts: the current row, the one after (before) it, or the
// first (last) row.
constexpr int kFromCurrent = -1;
// The markers are negative so that they cannot be confused with a row position, which starts at 0.
constexpr int kFromNext = -2;
constexpr int kFromEnd = -3;

// The view position of the first row from `from` in direction `step` whose
// MemberID is id; -1 when none.
int findMember(trv::DataSet &ds, int from, int step, const QString &id)
{
    // Looks the field up once and then compares by its index. Reading through valueAt leaves the
    // cursor alone, so an unsuccessful search changes nothing.
    const trv::Field *f = ds.findField(QStringLiteral("MemberID"));
    if (!f)
        return -1;
    const int n = ds.recordCount();
    // A start outside the view ends the loop at once, so callers may step past either end.
    for (int i = from; i >= 0 && i < n; i += step)
        if (ds.valueAt(i, f->index()).toString() == id)
            return i;
    return -1;
}
} // namespace

bool TBusMonReadFMX::findAndSelect(int from, int step)
{
    trv::DataSet *ds = dataSet();
    if (!ds || !ds->active() || ds->isEmpty() || RememberID.isEmpty())
        return false;
    // Turns the marker into a position from 0. On the first row with step -1, kFromNext gives 1 -
    // 1 - 1 = -1; the marker has been handled by then, so findMember takes it as outside the view
    // and finds nothing.
    if (from == kFromCurrent)
        from = ds->recNo() - 1;
    else if (from == kFromNext)
        from = ds->recNo() - 1 + step;
    else if (from == kFromEnd)
        from = step > 0 ? 0 : ds->recordCount() - 1;
    const int found = findMember(*ds, from, step, RememberID);
    if (found < 0)
        return false; // the cursor stays where it was
    // The position counts from 0 and the record number from 1. Cursor and grid selection move
    // together, so the next search goes on from the row that is shown.
    ds->setRecNo(found + 1);
    selectGridRow(found);
    return true;
}

void TBusMonReadFMX::FindNextOfMember(bool startOnCurrent)
{
    // With startOnCurrent the current row itself may be the result; without it the search starts
    // one row further, so that repeated clicks move on.
    findAndSelect(startOnCurrent ? kFromCurrent : kFromNext, 1);
}

void TBusMonReadFMX::FindPriorOfMember(bool startOnCurrent)
{
    findAndSelect(startOnCurrent ? kFromCurrent : kFromNext, -1);
}

void TBusMonReadFMX::btnFirstClick()
{
    // Goes forward from the first row, so it finds the member's first row in the filtered view,
    // not the first row of the day.
    findAndSelect(kFromEnd, 1);
}

void TBusMonReadFMX::btnNextClick()
{
    FindNextOfMember(false);
}

void TBusMonReadFMX::btnPriorClick()
{
    FindPriorOfMember(false);
}

void TBusMonReadFMX::btnLastClick()
{
    // Goes backwards from the last row of the view.
    findAndSelect(kFromEnd, -1);
}

// ------------------------------------------------------------------ filters

void TBusMonReadFMX::ApplyFilters()
{
    trv::DataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    // Each box with a choice adds one condition, and a row has to meet them all. Group 3 and
    // address 12 together leave the rows with Agr 3 and Aad 12; the function needs to be just a
    // part of AFct.
    QStringList parts;
    if (cbGroup->currentIndex() >= 0)
        parts << trv::filters::equals(QStringLiteral("Agr"), cbGroup->currentText());
    if (cbAddress->currentIndex() >= 0)
        parts << trv::filters::equals(QStringLiteral("Aad"), cbAddress->currentText());
    if (combFilFct->currentIndex() >= 0 && !combFilFct->currentText().isEmpty())
        parts << trv::filters::contains(QStringLiteral("AFct"), combFilFct->currentText());
    const QString text = trv::filters::allOf(parts);
    try {
        // No conditions means no filter. Otherwise filtering is switched on only when the dataset
        // accepts the filter text.
        if (text.isEmpty()) {
            ds->setFiltered(false);
        } else if (ds->setFilter(text)) {
            ds->setFiltered(true);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBusMonReadFMX.ApplyFilters"), e);
    }
    ShowBusMonitor();
}

void TBusMonReadFMX::btnEmptyFiltersClick()
{
    trv::DataSet *ds = dataSet();
    // Read before the filter goes, so that the row the user was on can be found again among all
    // rows.
    const int nr = currentNr();
    // Without the flag each of the three boxes would run ApplyFilters and rebuild the view with a
    // part of the old choice.
    m_applyingChoice = true;
    cbGroup->setCurrentIndex(-1);
    cbAddress->setCurrentIndex(-1);
    combFilFct->setCurrentIndex(-1);
    edFilName->clear();
    m_applyingChoice = false;
    if (!ds || !ds->active())
        return;
    try {
        ds->setFiltered(false);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBusMonReadFMX.btnEmptyFiltersClick"), e);
    }
    // The order matters: first the cursor returns to the remembered row, then the grid is
    // refreshed, and only then can the row be selected at its new position.
    locateNr(nr);
    ShowBusMonitor();
    selectGridRow(ds->recNo() - 1);
}

void TBusMonReadFMX::FillMemberSelection()
{
    lvSelection->clear();
    trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!members || !members->active())
        return;
    try {
        // Works on a clone, so neither the cursor nor the filter of the shared members dataset
        // changes.
        auto c = members->clone(true);
        const QString typed = edFilName->text();
        if (!typed.isEmpty()) {
            // The typed text is a value, never filter syntax.
            c->setFilter(trv::filters::contains(QStringLiteral("NAME"), typed));
            c->setFiltered(true);
        }
        for (c->first(); !c->eof(); c->next()) {
            const QString group = c->fieldByName(QStringLiteral("GROUP")).asString();
            const QString address = c->fieldByName(QStringLiteral("ADDRESS")).asString();
            auto *it = new QListWidgetItem(group + QStringLiteral(". ") + address + QStringLiteral(", ")
                                               + c->fieldByName(QStringLiteral("NAME")).asString(),
                                           lvSelection);
            it->setData(kMemberIdRole, c->fieldByName(QStringLiteral("MEMBERID")).asString());
            it->setData(kGroupRole, group.toInt());
            it->setData(kAddressRole, address.toInt());
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBusMonReadFMX.FillMemberSelection"), e);
    }
}

void TBusMonReadFMX::lvSelectionItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    // Choosing a member sets the filter boxes, and each change runs ApplyFilters through their
    // signal. A stored group of "07" was kept as 7 and so finds item "7"; a number without an item
    // gives -1, which means no condition.
    cbGroup->setCurrentIndex(cbGroup->findText(QString::number(item->data(kGroupRole).toInt())));
    cbAddress->setCurrentIndex(cbAddress->findText(QString::number(item->data(kAddressRole).toInt())));
    trv::DataSet *ds = dataSet();
    // By now the filters have run, so the name comes from the cursor's row in the filtered view.
    // When the view is empty the old name stays.
    if (ds && ds->active() && !ds->isEmpty())
        lblRememberName->setText(ds->fieldByName(QStringLiteral("AName")).asString());
}

// ------------------------------------------------------------------ splash

void TBusMonReadFMX::splash(const QString &text)
{
    // The splash functions are optional; without them the window works the same and shows no
    // progress text.
    if (ShowSplash)
        ShowSplash(text);
}

void TBusMonReadFMX::hideSplash()
{
    if (HideSplash)
        HideSplash();
}
