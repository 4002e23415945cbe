/*
 * Builds the start page on which a project is chosen, created, converted, deleted or fetched from
 * a home server, and hands the choice to the main form. Opening a folder first saves the project
 * that is open, then sets the shared project folder in ZavTheLocations, then has the main form
 * load it. The task pages, the two extra list pages and the favourite buttons are made at first
 * need, so their pointers are null until then. FillProjectLists() refreshes the lists, the client
 * names and the buttons that depend on them.
 */
#include "shell/frBaseNavigation.h"
#include "platform/ui/ElideLabel.h"

#include "bus/TRV_BusConnection.h"
#include "bus/TRV_FindServers.h"
#include "data/DataMod.h"
#include "data/Firebird.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uCreateDB.h"
#include "data/uFileNames.h"
#include "data/uFirebirdSettings.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "data/uProjectIniSettings.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"
#include "shell/AwaitRemote.h"
#include "shell/ProjectFolders.h"
#include "shell/ScreenTranslator.h"
#include "platform/ui/DeferredIcon.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/uInstallDatabase.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"
#include "shell/uSplashScreen.h"
#include "shell/udbLogin.h"
#include "platform/ui/NamedWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using trv::ui::button;

namespace {

const QString kProblemText = QStringLiteral("Probleem met databases(s) ontdekt !!! Service vereist");
// Takes the place of the client where a folder gives no client name. It is offered in cbSelect
// like a real name, so several folders can share it.
const QString kDefaultClient = QStringLiteral("Gelieve de naam in te vullen");

// Fixed client and installer data of a training project.
struct TrainingData {
    // NewProject() writes the street, number, postcode, town, telephone and e-mail to both the
    // client and the installer columns; the two names differ, and the country goes to the client
    // alone.
    const char *name = "Korvanel Trainee";
    const char *street = "Industrieweg";
    const char *nr = "12";
    const char *pc = "9000";
    const char *town = "Gent";
    const char *country = "Belgie";
    const char *tel = "+32 9 000 00 00";
    const char *email = "training@korvanel.be";
    const char *installer = "Korvanel Opleidingen";
};

// A standard picture of the application's style, made once per style: the
// style reads and converts its picture file at every call, which for a data
// folder of many projects was most of the chooser's start. Read when first
// drawn: the chooser shows before it.
QIcon standardIcon(QStyle::StandardPixmap sp)
{
    // A QPointer becomes null when the style is deleted, so a new style that happens to get the
    // same address still counts as a change and empties the cache.
    static QPointer<QStyle> madeFor;
    static QHash<int, QIcon> icons;
    QStyle *style = QApplication::style();
    if (madeFor != style) {
        icons.clear();
        madeFor = style;
    }
    auto it = icons.find(int(sp));
    // The icon may be drawn after the style is gone. The guarded pointer in the lambda then gives
    // an empty icon instead of a call on a deleted object.
    if (it == icons.end())
        it = icons.insert(int(sp), trv::ui::deferredIcon([style = QPointer<QStyle>(style), sp] {
                              return style ? style->standardIcon(sp) : QIcon();
                          }));
    return *it;
}

// The picture of a list entry (ImageRole) and, for a folder with a
// problem, its detail line in red.
void setImage(QListWidgetItem *item, int image)
{
    // lvProjectsXMLDblClick() reads this role back to refuse an entry, so the number decides more
    // than the picture.
    item->setData(TframeBaseNavigation::ImageRole, image);
    const QStyle::StandardPixmap sp = image == TframeBaseNavigation::ImgProblem ? QStyle::SP_MessageBoxWarning
        : image == TframeBaseNavigation::ImgXmlProject                          ? QStyle::SP_FileIcon
                                                                                : QStyle::SP_DirIcon;
    item->setIcon(standardIcon(sp));
    // No colour is stored for the other pictures, and an earlier one is not cleared: an item
    // marked again with another picture would stay red. The callers mark each new item once.
    if (image == TframeBaseNavigation::ImgProblem)
        item->setData(TframeBaseNavigation::DetailColorRole, QColor(0xB0, 0x20, 0x20));
}

const QString kRequiredField = QStringLiteral("Verplicht veld");
const QString kNoEmailAddress = QStringLiteral("Geen geldig e-mailadres (bv. naam@bedrijf.be)");

// Makes the error picture that stands next to a required field. It carries the required-field hint
// at first; the e-mail checks replace that hint when the address is filled in but wrong. The label
// is not hidden here, so ensureTaskPages() has to do that.
QLabel *errorIcon(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
    l->setToolTip(kRequiredField);
    return l;
}

} // namespace

TframeBaseNavigation::TframeBaseNavigation(TMainform &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    // The data folder is read on a worker while the page is built; the
    // first filling of the lists takes what it read.
    m_readAheadRoot = ZavTheLocations::instance().TheDataFolder;
    // m_readAheadRoot keeps the folder the worker was started for, so that FillProjectLists() can
    // tell whether the result still applies. With no data folder set, m_readAhead stays invalid
    // and the first filling reads the folder itself.
    if (!m_readAheadRoot.isEmpty())
        m_readAhead = ReadProjectFoldersAhead(m_readAheadRoot);
    setObjectName(QStringLiteral("fBaseNavigation"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 8, 12, 8);
    tcMain = new QStackedWidget(this);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    tiNewOpen = buildOpenPage();
    tcMain->addWidget(tiNewOpen);
    // The other pages stand empty until one is needed (ensureTaskPages).
    for (QWidget **page : {&tiNewProject, &tiOpenHGW, &tiTraining}) {
        *page = new QWidget(tcMain);
        tcMain->addWidget(*page);
    }
    tiNewProject->setObjectName(QStringLiteral("tiNewProject"));
    tiOpenHGW->setObjectName(QStringLiteral("tiOpenHGW"));
    tiTraining->setObjectName(QStringLiteral("tiTraining"));
    // By whatever way a task page comes to the front, its content is built then. tiNewOpen is left
    // out, so that showing the chooser does not cost the building of the other pages.
    connect(tcMain, &QStackedWidget::currentChanged, this, [this] {
        if (tcMain->currentWidget() != tiNewOpen)
            ensureTaskPages();
    });
    lay->addWidget(tcMain, 1);
    // A long folder or project name ends in "…" rather than widen the window.
    lblTheProject = new trv::ui::ElideLabel(this, QStringLiteral("lblTheProject"));
    lay->addWidget(lblTheProject);
}

// Builds the content of the three task pages together, once; edProjectName being set is the mark
// that it has been done. The methods that use the wizard, home server or training controls call
// this first, because those pointers are null until then. edProjectName is set early in
// buildWizardPage(), so a nested call during the rest of the building returns at once.
void TframeBaseNavigation::ensureTaskPages()
{
    if (edProjectName)
        return;
    buildWizardPage(tiNewProject);
    buildHGWPage(tiOpenHGW);
    buildTrainingPage(tiTraining);
    // These four are hidden explicitly, and the loop below leaves them alone for that reason: it
    // shows just the widgets that carry no explicit show or hide.
    imgProjectNameError->hide();
    imgInstNaamError->hide();
    imgInstEmailError->hide();
    lblNewProjectWarning->hide();
    setErrorFrame(edProjectName, false);
    // Built while its page shows (the page control switched to it): its
    // controls show at once rather than when the event loop turns.
    for (QWidget *page : {tiNewProject, tiOpenHGW, tiTraining})
        if (page->isVisible())
            for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    w->show();
    // In the configured language, as the rest of the chooser.
    trv::shell::TranslateScreen(window());
}

// Makes a list with rows of two lines: the item's text is the folder name and DetailRole holds the
// second line. The opening methods build the folder's path from the item's text, so that text must
// stay the bare folder name, without decoration.
QListWidget *TframeBaseNavigation::makeList(const QString &name, QWidget *parent)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    // A view does not take ownership of its delegate, so the list is given as the parent and
    // deletes it.
    auto *delegate = new trv::ui::TwoLineItemDelegate(32 + 12, l);
    delegate->setDetailRole(DetailRole);
    delegate->setDetailColorRole(DetailColorRole);
    delegate->setIconSide(32);
    l->setItemDelegate(delegate);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setAlternatingRowColors(true);
    return l;
}

// Makes one page of tcLocal_Server with a title and a list. The page is the return value; the list
// comes back through the reference parameter. An empty backName leaves out the button that leads
// back to the standard list, as the standard page itself needs none. tcLocal_Server must exist
// before the call, since it is the parent of the page.
QWidget *TframeBaseNavigation::listPage(const QString &pageName, const QString &title, const QString &listName,
                                        QListWidget *&list, const QString &backName)
{
    auto *p = new QWidget(tcLocal_Server);
    p->setObjectName(pageName);
    auto *pl = new QVBoxLayout(p);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    pl->addLayout(head);
    auto *t = new QLabel(title, p);
    t->setObjectName(QStringLiteral("lbl") + pageName);
    QFont f = t->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    t->setFont(f);
    head->addWidget(t);
    head->addStretch();
    if (!backName.isEmpty()) {
        auto *back = button(p, backName, QStringLiteral("Standaard Project"));
        head->addWidget(back);
        connect(back, &QPushButton::clicked, this, [this] { showListPage(tiLocal); });
    }
    list = makeList(listName, p);
    // The projects by the names of their folders, as the installer named them.
    trv::ui::showsData(list);
    pl->addWidget(list, 1);
    tcLocal_Server->addWidget(p);
    return p;
}

// Makes the pages for the xml projects and for lvProjectsBagger at first need. The result is true
// when this call made them, which tells EnsureListPages() that the new lists still have to be
// filled.
bool TframeBaseNavigation::buildListPages()
{
    if (tiXML)
        return false;
    tiXML = listPage(QStringLiteral("tiXML"), QStringLiteral("Te converteren projecten:"), QStringLiteral("lvProjectsXML"),
                     lvProjectsXML, QStringLiteral("btnStandardXML"));
    tibagger = listPage(QStringLiteral("tibagger"), QStringLiteral("Bagger projecten:"),
                        QStringLiteral("lvProjectsBagger"), lvProjectsBagger, QStringLiteral("btnStandardBagger"));
    connect(lvProjectsXML, &QListWidget::itemDoubleClicked, this, [this] { lvProjectsXMLDblClick(); });
    connect(lvProjectsBagger, &QListWidget::itemDoubleClicked, this, [this] { lvProjectsBaggerDblClick(); });
    // In the configured language, as the rest of the chooser.
    trv::shell::TranslateScreen(window());
    return true;
}

// Makes the extra lists available without changing the page that shows. When they were already
// there, nothing is read again.
void TframeBaseNavigation::EnsureListPages()
{
    if (buildListPages())
        FillProjectLists();
}

void TframeBaseNavigation::showListPage(QWidget *const &page)
{
    // The page is named by reference: tiXML and tibagger exist only after
    // this. The lists are filled once, with the page shown.
    buildListPages();
    tcLocal_Server->setCurrentWidget(page);
    // Filled after the switch, because FillProjectLists() offers the client names and picks the
    // row for the list that shows at that moment.
    FillProjectLists();
}

QWidget *TframeBaseNavigation::buildOpenPage()
{
    // Every widget is made on the widget it stays on. Under the program's
    // style sheet a widget given another parent takes its style again, and
    // so do all its children, each told of the change (a combo box makes
    // its pop-up list for it): the page built apart and then placed went
    // through that once for every level it was placed on.
    auto *page = new QWidget(tcMain);
    page->setObjectName(QStringLiteral("tiNewOpen"));
    auto *lay = new QHBoxLayout(page);

    // Left: the lists.
    auto *left = new QVBoxLayout;
    tcLocal_Server = new QStackedWidget(page);
    tcLocal_Server->setObjectName(QStringLiteral("tcLocal_Server"));
    tiLocal = listPage(QStringLiteral("tiLocal"), QStringLiteral("Projecten:"), QStringLiteral("lvProjects"), lvProjects,
                       QString());
    left->addWidget(tcLocal_Server, 1);

    auto *filterRow = new QHBoxLayout;
    edFilter = new QLineEdit(page);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    edFilter->setPlaceholderText(QStringLiteral("Zoek een project op map-naam"));
    edFilter->setClearButtonEnabled(true);
    btnRefresh = button(page, QStringLiteral("btnRefresh"), QStringLiteral("⟳"), QStringLiteral("Ververs de lijsten"));
    cbSelect = new QComboBox(page);
    cbSelect->setObjectName(QStringLiteral("cbSelect"));
    cbSelect->setPlaceholderText(QStringLiteral("Selecteer een project op klantnaam"));
    cbSelect->setMinimumWidth(220);
    filterRow->addWidget(edFilter, 1);
    filterRow->addWidget(btnRefresh);
    filterRow->addWidget(cbSelect, 1);
    left->addLayout(filterRow);

    // Its title and buttons are made when there is a favourite to show
    // (ensureFavoriteButtons); most installers keep none.
    rectFavorites = new QFrame(page);
    rectFavorites->setObjectName(QStringLiteral("rectFavorites"));
    rectFavorites->hide();
    left->addWidget(rectFavorites);
    lay->addLayout(left, 1);

    // Right: the tasks.
    auto *right = new QVBoxLayout;
    btnBack = button(page, QStringLiteral("btnBack"), QStringLiteral("<"), QStringLiteral("Keer terug naar het hoofdscherm"));
    btnBack->setFixedWidth(40);
    btnAddProject = button(page, QStringLiteral("btnAddProject"), QStringLiteral("Project toevoegen"));
    btnDeleteProject = button(page, QStringLiteral("btnDeleteProject"), QStringLiteral("Project verwijderen"));
    btnActivateServer = button(page, QStringLiteral("btnActivateServer"), QStringLiteral("Project vd HGW laden"));
    btnShowProjectsInFinder = button(page, QStringLiteral("btnShowProjectsInFinder"), QStringLiteral("Projectmap in verkenner"));
    btnShowProjectsInFinder->setIcon(standardIcon(QStyle::SP_DirOpenIcon));
    btnOpenKVSXEProject = button(page, QStringLiteral("btnOpenKVSXEProject"), QStringLiteral("KVSXE Project"));
    // The help picture: its click opens the help page "Nieuwrecentproject.html"
    // once the help links exist; its context menu shows the set-aside projects.
    auto *imgHelp = button(page, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    imgHelp->setFixedWidth(34);
    imgHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgHelp, &QPushButton::customContextMenuRequested, this, [this, imgHelp](const QPoint &pos) {
        QMenu menu(this);
        QAction *a = menu.addAction(QStringLiteral("Toon bagger projecten"));
        a->setObjectName(QStringLiteral("mShowBagger"));
        connect(a, &QAction::triggered, this, [this] { showListPage(tibagger); });
        menu.exec(imgHelp->mapToGlobal(pos));
    });
    auto *topRow = new QHBoxLayout;
    topRow->addWidget(btnBack);
    topRow->addStretch();
    topRow->addWidget(imgHelp);
    right->addLayout(topRow);
    right->addSpacing(12);
    for (QPushButton *b : {btnAddProject, btnDeleteProject, btnActivateServer, btnShowProjectsInFinder, btnOpenKVSXEProject}) {
        b->setMinimumHeight(34);
        right->addWidget(b);
    }
    right->addStretch();
    lay->addLayout(right);

    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnAddProject, &QPushButton::clicked, this, [this] { btnAddProjectClick(); });
    connect(btnDeleteProject, &QPushButton::clicked, this, [this] { btnDeleteProjectClick(); });
    connect(btnActivateServer, &QPushButton::clicked, this, [this] { btnActivateServerClick(); });
    // The data folder is looked up at the click rather than captured, so a folder changed in the
    // meantime is the one that opens.
    connect(btnShowProjectsInFinder, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(ZavTheLocations::instance().TheDataFolder));
    });
    connect(btnOpenKVSXEProject, &QPushButton::clicked, this, [this] { showListPage(tiXML); });
    connect(lvProjects, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedLocalProject(); });
    // Every change of the text refills the lists, and each filling after the first reads the
    // project folders from disk again. Work added to FillProjectLists() is therefore paid for at
    // each keystroke.
    connect(edFilter, &QLineEdit::textChanged, this, [this] { FillProjectLists(); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { FillProjectLists(); });
    // activated() comes from a choice by the user, not from changes made in code.
    // FillProjectLists() clears and refills this box, and that must not move the selection in the
    // list.
    connect(cbSelect, &QComboBox::activated, this, [this] { cbSelectChange(); });

    lvProjects->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvProjects, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu lives on the stack: exec() blocks until a choice is made, and the menu goes
        // with its actions when the lambda ends.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("pmProjects"));
        QAction *open = menu.addAction(QStringLiteral("Open dit project nu"));
        connect(open, &QAction::triggered, this, [this] { OpenSelectedLocalProject(); });
        menu.addSeparator();
        for (int n = 1; n <= 5; ++n) {
            QAction *a = menu.addAction(QStringLiteral("Sla op als favoriet %1").arg(n));
            // n is captured by value, because the action is triggered after the loop has moved on.
            connect(a, &QAction::triggered, this, [this, n] { SaveFavorite(n); });
        }
        // For a scrolling view the requested position is in the coordinates of its viewport, so
        // the viewport does the mapping; the list's own frame would shift the menu.
        menu.exec(lvProjects->viewport()->mapToGlobal(pos));
    });
    return page;
}

// Lays out the new-project form and connects it. The edits for the project name, the installer's
// name and the e-mail report each change to CheckRequiredFields(), which alone decides whether the
// button to go on is enabled. The training button leads to a page of its own, which ends in the
// same NewProject() with a board number.
void TframeBaseNavigation::buildWizardPage(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("Nieuw project"), page);
    title->setObjectName(QStringLiteral("lblNewProject"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    outer->addWidget(title);

    auto edit = [&](const QString &name, const QString &prompt = QString()) {
        auto *e = new QLineEdit(page);
        e->setObjectName(name);
        e->setPlaceholderText(prompt);
        return e;
    };
    auto withIcon = [&](QLineEdit *e, QLabel *icon) {
        auto *h = new QHBoxLayout;
        h->addWidget(e, 1);
        h->addWidget(icon);
        return h;
    };

    auto *form = new QFormLayout;
    edProjectName = edit(QStringLiteral("edProjectName"), QStringLiteral("Omschrijving voor het project (verplicht veld)"));
    edProjectName->installEventFilter(this);
    imgProjectNameError = errorIcon(page, QStringLiteral("imgProjectNameError"));
    form->addRow(QStringLiteral("Project:*"), withIcon(edProjectName, imgProjectNameError));
    lblNewProjectWarning = new QLabel(QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @ en _ "), page);
    lblNewProjectWarning->setObjectName(QStringLiteral("lblNewProjectWarning"));
    lblNewProjectWarning->setStyleSheet(QStringLiteral("color: #DC143C;"));
    form->addRow(QString(), lblNewProjectWarning);

    auto *client = new QGroupBox(QStringLiteral("Klant"), page);
    client->setObjectName(QStringLiteral("gbClient"));
    auto *cf = new QFormLayout(client);
    naambox = edit(QStringLiteral("naambox"));
    straatbox = edit(QStringLiteral("straatbox"));
    nrbox = edit(QStringLiteral("nrbox"));
    gemeentebox = edit(QStringLiteral("gemeentebox"));
    cf->addRow(QStringLiteral("Naam:"), naambox);
    cf->addRow(QStringLiteral("Straat:"), straatbox);
    cf->addRow(QStringLiteral("Nr:"), nrbox);
    cf->addRow(QStringLiteral("Gemeente:"), gemeentebox);

    auto *inst = new QGroupBox(QStringLiteral("Installateur"), page);
    inst->setObjectName(QStringLiteral("gbInstaller"));
    auto *inf = new QFormLayout(inst);
    instnaambox = edit(QStringLiteral("instnaambox"));
    insttelefoonbox = edit(QStringLiteral("insttelefoonbox"));
    instemailbox = edit(QStringLiteral("instemailbox"));
    imgInstNaamError = errorIcon(page, QStringLiteral("imgInstNaamError"));
    imgInstEmailError = errorIcon(page, QStringLiteral("imgInstEmailError"));
    inf->addRow(QStringLiteral("Naam:*"), withIcon(instnaambox, imgInstNaamError));
    inf->addRow(QStringLiteral("Telefoon:"), insttelefoonbox);
    inf->addRow(QStringLiteral("E-mail:*"), withIcon(instemailbox, imgInstEmailError));

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(client);
    boxes->addWidget(inst);

    auto *kind = new QGroupBox(QStringLiteral("Soort project"), page);
    kind->setObjectName(QStringLiteral("New"));
    auto *kl = new QVBoxLayout(kind);
    // None of the three kinds is checked here. NewProject() tests the training and the experiment
    // button, so no choice at all is handled as a real installation.
    cbRealProjet = new QRadioButton(QStringLiteral("Dit is een 'echte' installatie"), kind);
    cbRealProjet->setObjectName(QStringLiteral("cbRealProjet"));
    cbExperimentProject = new QRadioButton(QStringLiteral("Dit is een experiment (bv starterskit, of andere test)"), kind);
    cbExperimentProject->setObjectName(QStringLiteral("cbExperimentProject"));
    cbTrainingProject = new QRadioButton(QStringLiteral("Dit is een training project (enkel tijdens trainingsdagen)"), kind);
    cbTrainingProject->setObjectName(QStringLiteral("cbTrainingProject"));
    grpNew = new QButtonGroup(kind);
    grpNew->setObjectName(QStringLiteral("grpNew"));
    grpNew->addButton(cbRealProjet);
    grpNew->addButton(cbExperimentProject);
    grpNew->addButton(cbTrainingProject);
    btnTrainingProject = button(kind, QStringLiteral("btnTrainingProject"), QStringLiteral("Training project aanmaken"));
    auto *trRow = new QHBoxLayout;
    trRow->addWidget(cbTrainingProject);
    trRow->addWidget(btnTrainingProject);
    trRow->addStretch();
    kl->addWidget(cbRealProjet);
    kl->addWidget(cbExperimentProject);
    kl->addLayout(trRow);

    auto *btns = new QHBoxLayout;
    btns->addStretch();
    btnCancelNewProject = button(page, QStringLiteral("btnCancelNewProject"), QStringLiteral("Annuleer"));
    btnCreateNewProject = button(page, QStringLiteral("btnCreateNewProject"), QStringLiteral("Ga door"));
    btnCreateNewProject->setDefault(true);
    // Disabled until CheckRequiredFields() has found the three required fields in order; a new
    // page starts with all of them empty.
    btnCreateNewProject->setEnabled(false);
    btns->addWidget(btnCancelNewProject);
    btns->addWidget(btnCreateNewProject);

    outer->addLayout(form);
    outer->addLayout(boxes);
    outer->addWidget(kind);
    outer->addStretch();
    outer->addLayout(btns);

    // textChanged also comes when the program sets the text, so fields filled by
    // btnCreateTrainingProjectClick() or emptied by NewProject() go through the check as well.
    connect(edProjectName, &QLineEdit::textChanged, this, [this] { edProjectNameChange(); });
    connect(instnaambox, &QLineEdit::textChanged, this, [this] { CheckRequiredFields(); });
    connect(instemailbox, &QLineEdit::textChanged, this, [this] { CheckRequiredFields(); });
    connect(btnCancelNewProject, &QPushButton::clicked, this, [this] { ShowPage(tiNewOpen); });
    // Board number 0 stands for no training board: the folder name and the project row then follow
    // the fields of the form.
    connect(btnCreateNewProject, &QPushButton::clicked, this, [this] { NewProject(0); });
    connect(btnTrainingProject, &QPushButton::clicked, this, [this] { ShowPage(tiTraining); });
}

void TframeBaseNavigation::buildTrainingPage(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    auto *t = new QLabel(QStringLiteral("Kies het nummer van het demobord:"), page);
    t->setObjectName(QStringLiteral("lblTraining"));
    cbDemoPanelNr = new QComboBox(page);
    cbDemoPanelNr->setObjectName(QStringLiteral("cbDemoPanelNr"));
    for (int i = 1; i <= 10; ++i)
        cbDemoPanelNr->addItem(QString::number(i));
    // No board is chosen at first, so that btnCreateTrainingProjectClick() can insist on a choice.
    // Without this line the box would stand on board 1 and a wrong board could slip through
    // unnoticed.
    cbDemoPanelNr->setCurrentIndex(-1);
    auto *btns = new QHBoxLayout;
    btnCancelTraining = button(page, QStringLiteral("btnCancelTraining"), QStringLiteral("Annuleer"));
    btnCreateTrainingProject = button(page, QStringLiteral("btnCreateTrainingProject"), QStringLiteral("Ga door"));
    btns->addStretch();
    btns->addWidget(btnCancelTraining);
    btns->addWidget(btnCreateTrainingProject);
    lay->addWidget(t);
    lay->addWidget(cbDemoPanelNr);
    lay->addStretch();
    lay->addLayout(btns);
    // Goes back to the wizard, from which this page was opened, and not to the list of projects.
    connect(btnCancelTraining, &QPushButton::clicked, this, [this] { ShowPage(tiNewProject); });
    connect(btnCreateTrainingProject, &QPushButton::clicked, this, [this] { btnCreateTrainingProjectClick(); });
}

void TframeBaseNavigation::buildHGWPage(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    auto *t = new QLabel(QStringLiteral("Project vd HGW laden"), page);
    t->setObjectName(QStringLiteral("lblOpenHGW"));
    QFont f = t->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    t->setFont(f);
    lay->addWidget(t);
    auto *form = new QFormLayout;
    cbeHGW_IP = new QComboBox(page);
    cbeHGW_IP->setObjectName(QStringLiteral("cbeHGW_IP"));
    // Editable, so that an address can be typed when the discovery has found no server, or not the
    // one wanted.
    cbeHGW_IP->setEditable(true);
    btnFindHGW = button(page, QStringLiteral("btnFindHGW"), QStringLiteral("?"), QStringLiteral("Zoek een HGW op dit netwerk"));
    btnFindHGW->setFixedWidth(30);
    auto *ipRow = new QHBoxLayout;
    ipRow->addWidget(cbeHGW_IP, 1);
    ipRow->addWidget(btnFindHGW);
    form->addRow(QStringLiteral("Server:"), ipRow);
    edBusConn = new QLineEdit(page);
    edBusConn->setObjectName(QStringLiteral("edBusConn"));
    // The hint shows the port that btnOKClick() falls back on when this field holds no number, so
    // the two must be changed together.
    edBusConn->setPlaceholderText(QStringLiteral("10012"));
    form->addRow(QStringLiteral("Poort:"), edBusConn);
    cbSaveServerData = new QCheckBox(QStringLiteral("Hou de inloggegevens bij voor volgende keer"), page);
    cbSaveServerData->setObjectName(QStringLiteral("cbSaveServerData"));
    cbSaveServerData->setChecked(true);
    form->addRow(QString(), cbSaveServerData);
    lay->addLayout(form);
    auto *ident = new QGroupBox(QStringLiteral("Identificatie"), page);
    ident->setObjectName(QStringLiteral("gbIdentification"));
    auto *idf = new QFormLayout(ident);
    edHGWUser = new QLineEdit(ident);
    edHGWUser->setObjectName(QStringLiteral("edHGWUser"));
    edHGWPassword = new QLineEdit(ident);
    edHGWPassword->setObjectName(QStringLiteral("edHGWPassword"));
    edHGWPassword->setEchoMode(QLineEdit::Password);
    idf->addRow(QStringLiteral("Gebruiker:"), edHGWUser);
    idf->addRow(QStringLiteral("Paswoord:"), edHGWPassword);
    lay->addWidget(ident);
    lay->addStretch();
    auto *btns = new QHBoxLayout;
    btnCancelHGW = button(page, QStringLiteral("btnCancelHGW"), QStringLiteral("Annuleer"));
    btnOK = button(page, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btns->addStretch();
    btns->addWidget(btnCancelHGW);
    btns->addWidget(btnOK);
    lay->addLayout(btns);
    connect(btnFindHGW, &QPushButton::clicked, this, [this] { FindHGW(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(edBusConn, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    connect(btnCancelHGW, &QPushButton::clicked, this, [this] { ShowPage(tiNewOpen); });
}

bool TframeBaseNavigation::eventFilter(QObject *watched, QEvent *event)
{
    // A space typed in the project name becomes an underscore.
    if (watched == edProjectName && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Space) {
            // insert() works at the cursor and replaces a selection, as typing does, and returning
            // true keeps the space itself from reaching the field. Pasted text does not come
            // through here as key presses; CheckRequiredFields() judges it with ValidString().
            edProjectName->insert(QStringLiteral("_"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- life cycle

void TframeBaseNavigation::CreateTheForm()
{
    // Sets the pages that show and fills nothing; ActivateTheForm() does the filling.
    tcLocal_Server->setCurrentWidget(tiLocal);
    tcMain->setCurrentWidget(tiNewOpen);
}

void TframeBaseNavigation::ActivateTheForm()
{
    // Set before the filling, so that the client names and the selected row belong to the standard
    // list even if another list was showing when the chooser was left.
    tcLocal_Server->setCurrentWidget(tiLocal);
    FillProjectLists();
    RefreshFavorites();
    const QString dir = ZavTheLocations::instance().ProjDir;
    // An empty folder and "/" both count as no project. The chooser then returns to its first
    // page; with a project open, the page that shows is left as it is.
    if (!dir.isEmpty() && dir != QStringLiteral("/")) {
        lblTheProject->setText(QStringLiteral("Huidig: %1").arg(dir));
    } else {
        lblTheProject->setText(QStringLiteral("Start een taak..."));
        tcMain->setCurrentWidget(tiNewOpen);
    }
}

void TframeBaseNavigation::ShowPage(QWidget *page)
{
    // The task pages exist as empty widgets from the constructor on, so their pointers can be
    // passed here before their content is made; the switch itself sets off the building through
    // currentChanged.
    tcMain->setCurrentWidget(page);
}

void TframeBaseNavigation::SetProjectLabel(const QString &text)
{
    lblTheProject->setText(text);
}

// ---------------------------------------------------------------- lists

QString TframeBaseNavigation::ClientText(const QString &name, const QString &town)
{
    // "@" joins the town only when there is one: no stray separator.
    return town.trimmed().isEmpty() ? name : name + QLatin1Char('@') + town;
}

namespace {

// The text for a folder's client, used both in the second line of its row and in cbSelect, which
// is what lets cbSelectChange() match the two exactly. The name "Jan" with town "Gent" gives
// "Jan@Gent"; with a blank town it gives "Jan".
QString folderClient(const TProjectFolder &f)
{
    return TframeBaseNavigation::ClientText(f.hasClientName ? f.clientName : kDefaultClient, f.clientTown);
}

} // namespace

// Adds a row for each database of a folder, not one for each folder. The first database with a
// guid name becomes the project row; any other database gets a problem row. A folder with two guid
// databases thus gives one project row and one problem row, and a folder without databases gives
// none. Only project rows add to clients. Neither the list nor clients is emptied here, so the
// caller must do that first.
void TframeBaseNavigation::fillFolderList(QListWidget *list, const QList<TProjectFolder> &folders, const QString &root,
                                          bool skipHGW, QStringList &clients)
{
    // Both sides are compared in lower case, so the filter ignores capitals; an empty filter lets
    // all folders through.
    const QString filter = edFilter->text().toLower();
    for (const TProjectFolder &d : folders) {
        if (!filter.isEmpty() && !d.path.toLower().contains(filter))
            continue;
        // The standard list leaves out the HGW_ folders; the filling of lvProjectsBagger passes
        // false for skipHGW and keeps them.
        if (skipHGW && d.name.startsWith(QStringLiteral("HGW_")))
            continue;
        const QString client = folderClient(d);
        int guidCount = 0;
        for (const QString &f : d.databases) {
            if (TMainform::IsGuidDatabaseName(f))
                ++guidCount;
            auto *item = new QListWidgetItem(d.name);
            // The count was raised just above, so the first guid name sees 1 and a second one sees
            // 2. The name is tested again because a database of another name that follows the
            // first guid name also finds the count at 1.
            if (guidCount == 1 && TMainform::IsGuidDatabaseName(f)) {
                item->setData(DetailRole, QStringLiteral("Korvanel Project - ") + client);
                setImage(item, ImgProject);
                clients << client;
            } else {
                item->setData(DetailRole, kProblemText + QStringLiteral(" - ") + trv::paths::withDelimiter(root) + d.name);
                setImage(item, ImgProblem);
            }
            item->setToolTip(d.path + f);
            list->addItem(item);
        }
    }
}

// Rebuilds the lists that exist, the client names, the state of two buttons and the selection. The
// order matters: rows and names are gathered first, then the names are sorted, then cbSelect is
// filled for the list that shows, and the row is picked last. An exception is logged and ends the
// filling where it was, so the lists can then be incomplete.
void TframeBaseNavigation::FillProjectLists()
{
    ZavTheLocations &loc = ZavTheLocations::instance();
    try {
        m_localClients.clear();
        m_xmlClients.clear();
        m_baggerClients.clear();
        lvProjects->clear();
        if (lvProjectsXML)
            lvProjectsXML->clear();
        // The data folder as read ahead when the chooser was made, the
        // first time; read again at every later filling.
        QList<TProjectFolder> folders;
        // The data folder can have been changed since the constructor started the reading, so the
        // result is used just when it was made for the folder that is set now.
        if (m_readAhead.isValid() && m_readAheadRoot == loc.TheDataFolder)
            folders = m_readAhead.result();
        else
            folders = ReadProjectFolders(loc.TheDataFolder);
        // Emptied also when it was not used, so that a result for another folder cannot be taken
        // at a later filling.
        m_readAhead = {};
        fillFolderList(lvProjects, folders, loc.TheDataFolder, true, m_localClients);

        const QString filter = edFilter->text().toLower();
        // Counted even while lvProjectsXML does not exist, because the button that opens that list
        // depends on the number. Folders that the filter leaves out are not counted, so typing a
        // filter can disable the button.
        int xmlProjects = 0;
        for (const TProjectFolder &d : folders) {
            if (!filter.isEmpty() && !d.path.toLower().contains(filter))
                continue;
            // Older projects come from Windows: "members.xml" counts too.
            if (d.name.startsWith(QStringLiteral("HGW_")) || !d.legacyXml)
                continue;
            ++xmlProjects;
            const QString client = folderClient(d);
            // A home server's project cannot be opened from this list, so its client is not
            // offered in cbSelect.
            if (!d.homeServer)
                m_xmlClients << client;
            // The count and the client name are taken by now; what follows needs the list itself.
            if (!lvProjectsXML)
                continue;
            auto *item = new QListWidgetItem(d.name);
            if (d.homeServer) {
                item->setData(DetailRole, QStringLiteral("Korvanel Home Server Project - ") + client);
                // This mark makes lvProjectsXMLDblClick() refuse the entry with an explanation,
                // besides giving it the warning picture and the red line.
                setImage(item, ImgProblem);
            } else {
                item->setData(DetailRole, QStringLiteral("Korvanel xml Project - ") + client);
                setImage(item, ImgXmlProject);
            }
            lvProjectsXML->addItem(item);
        }
        btnOpenKVSXEProject->setEnabled(xmlProjects > 0);
        // Problem rows count too, so a folder that holds nothing but a wrong database can still be
        // removed from here.
        btnDeleteProject->setEnabled(lvProjects->count() > 0);

        if (lvProjectsBagger && QFileInfo(loc.ThebaggerFolder).isDir()) {
            // This folder has no part in the read-ahead, so it is read from disk at each filling
            // once its list exists.
            lvProjectsBagger->clear();
            fillFolderList(lvProjectsBagger, ReadProjectFolders(loc.ThebaggerFolder), loc.ThebaggerFolder, false,
                           m_baggerClients);
        }

        m_localClients.sort();
        m_xmlClients.sort();
        m_baggerClients.sort();
        QListWidget *list = shownList();
        const QStringList &clients = list == lvProjectsXML ? m_xmlClients
            : list == lvProjectsBagger                     ? m_baggerClients
                                                           : m_localClients;
        cbSelect->clear();
        cbSelect->addItems(clients);
        // No client is chosen by the program, so the box shows its hint until the user picks a
        // name.
        cbSelect->setCurrentIndex(-1);
        // The first row is the default, and -1 stands for an empty list. The loop does not stop at
        // a match, so when rows 2 and 3 both carry the name of the current project folder, row 3
        // is selected.
        int pick = list->count() > 0 ? 0 : -1;
        for (int i = 0; i < list->count(); ++i)
            if (!loc.ProjDirName.isEmpty() && list->item(i)->text() == loc.ProjDirName)
                pick = i;
        list->setCurrentRow(pick);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeBaseNavigation.FillProjectLists"), e);
    }
}

// Before the extra pages exist, tiXML and tibagger are null while tiLocal is the current page.
// Both comparisons then fail and lvProjects is returned, so callers do not get a null list.
QListWidget *TframeBaseNavigation::shownList() const
{
    if (tcLocal_Server->currentWidget() == tiXML)
        return lvProjectsXML;
    if (tcLocal_Server->currentWidget() == tibagger)
        return lvProjectsBagger;
    return lvProjects;
}

// Finds the row of the chosen client by building the second line again and comparing the whole
// text. The wording must therefore stay equal to that in fillFolderList() and FillProjectLists().
// Problem rows and home server rows have another text and cannot match. lvProjectsBagger uses the
// wording of the standard list. When several folders share a client, the last of them is selected.
void TframeBaseNavigation::cbSelectChange()
{
    QListWidget *list = shownList();
    const QString kind = list == lvProjectsXML ? QStringLiteral("Korvanel xml Project") : QStringLiteral("Korvanel Project");
    const QString want = kind + QStringLiteral(" - ") + cbSelect->currentText();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(DetailRole).toString() == want)
            list->setCurrentRow(i);
}

// ---------------------------------------------------------------- favourites

void TframeBaseNavigation::ensureFavoriteButtons()
{
    // The first button marks that the row has been made. A widget takes one layout, so the rest
    // must not run a second time.
    if (btnFavoritePr[0])
        return;
    auto *favLay = new QHBoxLayout(rectFavorites);
    favLay->setContentsMargins(0, 4, 0, 0);
    auto *favTitle = new QLabel(QStringLiteral("Favorieten:"), rectFavorites);
    favTitle->setObjectName(QStringLiteral("lblFavorites"));
    favLay->addWidget(favTitle);
    for (int i = 0; i < 5; ++i) {
        auto *box = new QHBoxLayout;
        box->setSpacing(0);
        btnFavoritePr[i] = button(rectFavorites, QStringLiteral("btnFavoritePr%1").arg(i + 1), QString());
        btnFavoriteDel[i] = button(rectFavorites, QStringLiteral("btnFavoriteDel%1").arg(i + 1), QStringLiteral("×"),
                                   QStringLiteral("Verwijder dit project uit de reeks met favorieten"));
        // A symbol in a small room: flat, without a text button's padding.
        btnFavoriteDel[i]->setFlat(true);
        btnFavoriteDel[i]->setFixedWidth(22);
        box->addWidget(btnFavoritePr[i]);
        box->addWidget(btnFavoriteDel[i]);
        favLay->addLayout(box);
        // Buttons are numbered 0 to 4 and favourites 1 to 5: button 0 opens favourite 1, button 4
        // opens favourite 5.
        connect(btnFavoritePr[i], &QPushButton::clicked, this, [this, i] { OpenFavorite(i + 1); });
        connect(btnFavoriteDel[i], &QPushButton::clicked, this, [this, i] { ClearFavorite(i + 1); });
    }
    favLay->addStretch();
    // In the configured language, as the rest of the chooser.
    trv::shell::TranslateScreen(window());
}

// Reads the five stored folder names, drops those whose folder is gone and shows a pair of buttons
// for each one left; the result is the number left. While there is no favourite the buttons are
// not even made. Once made, they are updated at zero as well, so that no button of a removed
// favourite stays behind.
int TframeBaseNavigation::RefreshFavorites()
{
    // The stored names are joined to this folder without a separator between them, so
    // TheDataFolder is taken to end in one.
    const QString data = ZavTheLocations::instance().TheDataFolder;
    using Getter = const QString &(*)();
    using Setter = void (*)(const QString &);
    static const Getter get[5] = {&TKVSXEAppIniSettings::Dir1, &TKVSXEAppIniSettings::Dir2, &TKVSXEAppIniSettings::Dir3,
                                  &TKVSXEAppIniSettings::Dir4, &TKVSXEAppIniSettings::Dir5};
    static const Setter set[5] = {&TKVSXEAppIniSettings::SetDir1, &TKVSXEAppIniSettings::SetDir2,
                                  &TKVSXEAppIniSettings::SetDir3, &TKVSXEAppIniSettings::SetDir4,
                                  &TKVSXEAppIniSettings::SetDir5};
    QString dirs[5];
    int usable = 0;
    for (int i = 0; i < 5; ++i) {
        QString &dir = dirs[i];
        dir = get[i]();
        // A name whose folder no longer exists is cleared in the settings too, not just left out
        // of the row. This makes the refresh after a deleted project tidy up its favourite.
        if (!dir.isEmpty() && !QFileInfo(data + dir).isDir()) {
            set[i](QString());
            dir.clear();
        }
        if (!dir.isEmpty() && dir != QStringLiteral("/"))
            ++usable;
    }
    if (usable == 0 && !btnFavoritePr[0]) {
        rectFavorites->hide();
        return 0;
    }
    ensureFavoriteButtons();
    for (int i = 0; i < 5; ++i) {
        const QString &dir = dirs[i];
        const bool on = !dir.isEmpty() && dir != QStringLiteral("/");
        QString caption = dir;
        // Trailing slashes go first, as the part after the last slash would otherwise be empty.
        // "a/b/" becomes "a/b" and shows as "b"; an empty name stays empty.
        while (caption.endsWith(QLatin1Char('/')))
            caption.chop(1);
        btnFavoritePr[i]->setText(caption.section(QLatin1Char('/'), -1));
        btnFavoritePr[i]->setEnabled(on);
        btnFavoritePr[i]->setVisible(on);
        btnFavoriteDel[i]->setVisible(on);
    }
    rectFavorites->setVisible(usable > 0);
    return usable;
}

// Keeps the folder of the selected row as favourite n, from 1 to 5, and replaces what was there.
// The bare folder name is stored, not the path: RefreshFavorites() and OpenFavorite() join it to
// the data folder again. Without a selected row or with another n nothing changes.
void TframeBaseNavigation::SaveFavorite(int n)
{
    QListWidgetItem *item = lvProjects->currentItem();
    if (!item || n < 1 || n > 5)
        return;
    const QString name = item->text();
    switch (n) {
    case 1: TKVSXEAppIniSettings::SetDir1(name); break;
    case 2: TKVSXEAppIniSettings::SetDir2(name); break;
    case 3: TKVSXEAppIniSettings::SetDir3(name); break;
    case 4: TKVSXEAppIniSettings::SetDir4(name); break;
    // Stands for 5, as the range was checked above. ClearFavorite() has no such check and uses its
    // default to leave instead.
    default: TKVSXEAppIniSettings::SetDir5(name); break;
    }
    RefreshFavorites();
}

// An empty name marks a free place, and the refresh then hides its two buttons. The shortcut alone
// goes; the project folder is not touched.
void TframeBaseNavigation::ClearFavorite(int n)
{
    switch (n) {
    case 1: TKVSXEAppIniSettings::SetDir1(QString()); break;
    case 2: TKVSXEAppIniSettings::SetDir2(QString()); break;
    case 3: TKVSXEAppIniSettings::SetDir3(QString()); break;
    case 4: TKVSXEAppIniSettings::SetDir4(QString()); break;
    case 5: TKVSXEAppIniSettings::SetDir5(QString()); break;
    default: return;
    }
    RefreshFavorites();
}

// ---------------------------------------------------------------- opening

void TframeBaseNavigation::saveAndCloseOpenProject(const QString &where)
{
    // The bus link first, while the project it carried words for is open:
    // the modules it did not hear back from go on that project's
    // to-synchronise list as it stands, not through a connection of their
    // own each (on the window thread, a second or more after a long
    // series).
    try {
        if (dmBusConnection)
            dmBusConnection->ResetConnection(true);
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/ResetConnection"), e);
    }
    // In a try of its own: trouble with the bus link above must not keep the data from being
    // saved. A failure here is logged too, and the caller goes on with its switch of project.
    try {
        // An active members dataset is how this page tells that a project is open; without one
        // there is nothing to save. btnBackClick() and lvProjectsXMLDblClick() use the same test.
        if (DataModuleKVS && DataModuleKVS->cdsMembers && DataModuleKVS->cdsMembers->active())
            TOpenDataSets::SaveAllXML(true);
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

// Opens the project of the selected row. The open project is saved before ProjDir changes, so that
// the saving still finds the old folder there. The new path ends in a slash, as file names are
// joined to it directly: data folder "/d/" and row "Huis" give "/d/Huis/".
void TframeBaseNavigation::OpenSelectedLocalProject()
{
    QListWidgetItem *item = lvProjects->currentItem();
    if (!item)
        return;
    saveAndCloseOpenProject(QStringLiteral("TframeBaseNavigation.OpenSelectedLocalProject"));
    ZavTheLocations &loc = ZavTheLocations::instance();
    loc.ProjDir = loc.TheDataFolder + item->text() + QLatin1Char('/');
    TKVSXEAppIniSettings::SetProjDir(loc.ProjDir);
    TKVSXEAppIniSettings::SetCloudProject(false);
    m_main.LoadTheProject();
    ShowPage(tiNewOpen);
}

// Opens favourite n, from 1 to 5, held at index n - 1. An empty place returns before anything is
// saved or disconnected. When the folder turns out not to exist, ProjDir keeps its value and
// nothing is loaded.
void TframeBaseNavigation::OpenFavorite(int n)
{
    static const std::array<const QString &(*)(), 5> get = {&TKVSXEAppIniSettings::Dir1, &TKVSXEAppIniSettings::Dir2,
                                                            &TKVSXEAppIniSettings::Dir3, &TKVSXEAppIniSettings::Dir4,
                                                            &TKVSXEAppIniSettings::Dir5};
    if (n < 1 || n > 5)
        return;
    const QString dir = get[n - 1]();
    if (dir.isEmpty())
        return;
    saveAndCloseOpenProject(QStringLiteral("TframeBaseNavigation.OpenFavorite"));
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString path = loc.TheDataFolder + dir + QLatin1Char('/');
    if (QFileInfo(path).isDir()) {
        loc.ProjDir = path;
        m_main.LoadTheProject();
    }
}

// Takes the same steps as OpenSelectedLocalProject() with ThebaggerFolder as the root. The project
// is opened where it lies; it is not moved to the data folder.
void TframeBaseNavigation::lvProjectsBaggerDblClick()
{
    if (!lvProjectsBagger)
        return;
    QListWidgetItem *item = lvProjectsBagger->currentItem();
    if (!item)
        return;
    saveAndCloseOpenProject(QStringLiteral("TframeBaseNavigation.lvProjectsBaggerDblClick"));
    ZavTheLocations &loc = ZavTheLocations::instance();
    loc.ProjDir = loc.ThebaggerFolder + item->text() + QLatin1Char('/');
    TKVSXEAppIniSettings::SetProjDir(loc.ProjDir);
    m_main.LoadTheProject();
    ShowPage(tiNewOpen);
}

// Converts a project of the older xml kind to a database and opens it. The two refusals come
// first, for a home server's project and for a folder that already holds a database. After that
// the open project is saved and ProjDir is pointed at the folder, because ImportXMLProject() is
// not told the folder in its call. A failed import puts the former folder back.
void TframeBaseNavigation::lvProjectsXMLDblClick()
{
    if (!lvProjectsXML)
        return;
    QListWidgetItem *item = lvProjectsXML->currentItem();
    if (!item)
        return;
    if (item->data(ImageRole).toInt() == ImgProblem) {
        trv::prompts().message(QStringLiteral("Dit is een oud HGW project en kan niet geopend worden op deze machine\r"
                                              "Open het nieuwe HGW project of start de import op de HGW zelf"));
        return;
    }
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString dir = loc.TheDataFolder + item->text() + QLatin1Char('/');
    // Refused before the open project is closed: a refusal leaves it open.
    if (!QDir(dir).entryList({QStringLiteral("*.fdb")}, QDir::Files | QDir::Hidden).isEmpty()) {
        trv::prompts().message(QStringLiteral("Er bestaat al een database in deze directory!"), trv::PromptKind::Warning);
        return;
    }
    // Noted before the saving and closing, so that it tells how things stood when the user
    // clicked. The failure branch needs it to know whether there is a project to open again.
    const bool hadProject = DataModuleKVS && DataModuleKVS->cdsMembers && DataModuleKVS->cdsMembers->active();
    saveAndCloseOpenProject(QStringLiteral("TframeBaseNavigation.lvProjectsXMLDblClick"));
    // Read before ProjDir is overwritten in the lines below, or the way back to the former project
    // would be lost.
    const QString previous = loc.ProjDir;
    // Copied now, while the row is known to exist: a refilling of the lists deletes its items, and
    // the text is needed after the import.
    const QString name = item->text();
    loc.ProjDir = dir;
    if (TInstallDatabase::ImportXMLProject(this)) {
        m_main.LoadTheProject();
        ShowPage(tiNewOpen);
    } else {
        // Nothing points at the folder that was not converted; the project
        // that was open is opened again, and the chooser stays.
        loc.SetProject(previous);
        trv::prompts().message(QStringLiteral("Het project ") + name
                                   + QStringLiteral(" is niet omgezet. De oude projectbestanden staan nog ongewijzigd in de "
                                                    "projectmap, zodat je het later opnieuw kunt proberen."),
                               trv::PromptKind::Warning);
        if (hadProject && !previous.isEmpty()) {
            m_main.LoadTheProject();
            m_main.OpenBaseNavigation();
        }
        FillProjectLists();
    }
    RefreshFavorites();
}

void TframeBaseNavigation::btnBackClick()
{
    // The main screen is shown just when a project is open. The chooser is put back on its first
    // page as well, ready for the next visit.
    if (DataModuleKVS && DataModuleKVS->cdsMembers && DataModuleKVS->cdsMembers->active()) {
        m_main.ShowMain();
        ShowPage(tiNewOpen);
    } else {
        trv::prompts().message(QStringLiteral("Het hoofdscherm kan niet geopend worden. Selecteer eerst een project"));
    }
}

// Deletes the whole folder of the selected row from disk, with all that is in it, after one
// confirmation. The deletion does not go through a recycle bin. The project that is open is
// refused, so that its database is not removed while in use.
void TframeBaseNavigation::btnDeleteProjectClick()
{
    QListWidgetItem *item = lvProjects->currentItem();
    // An empty name must not get past this line: the path would then be the data folder itself,
    // and removeRecursively() below would delete all projects in it.
    if (!item || item->text().isEmpty())
        return;
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString dir = loc.TheDataFolder + item->text() + QLatin1Char('/');
    // cleanPath() takes off a trailing slash and doubled ones, so "/d/Huis" and "/d/Huis/" compare
    // as equal. ProjDir is tested for being empty because cleaning an empty path says nothing
    // about an open project.
    if (QDir::cleanPath(dir) == QDir::cleanPath(loc.ProjDir) && !loc.ProjDir.isEmpty()) {
        trv::prompts().message(QStringLiteral("Het geselecteerde project kan niet verwijderd worden omdat het nog actief is."));
        return;
    }
    if (trv::prompts().question(QStringLiteral("Bevestig dat je het geselecteerde project wil verwijderen!"),
                                int(trv::PromptButton::Yes) | int(trv::PromptButton::No))
        != trv::PromptButton::Yes)
        return;
    // removeRecursively() goes on after a file it cannot delete and reports false at the end, so
    // the folder can be partly gone. The lists are read again in both cases to show what is left.
    if (!QDir(dir).removeRecursively()) {
        trv::logError(QStringLiteral("TframeBaseNavigation.btnDeleteProjectClick"), QStringLiteral("cannot delete ") + dir);
        trv::prompts().message(QStringLiteral("Het project kan niet (volledig) verwijderd worden:\r") + dir,
                               trv::PromptKind::Warning);
    }
    FillProjectLists();
    RefreshFavorites();
}

// ---------------------------------------------------------------- home server

void TframeBaseNavigation::btnActivateServerClick()
{
    // Comes before the switch of page: it builds the controls and fills in the port and the
    // addresses, so the page appears complete.
    FindHGW();
    ShowPage(tiOpenHGW);
}

// Puts the stored port and the addresses of the home servers found so far in the form. The port
// field is overwritten at each call, also when the user pressed the search button after typing
// another port.
void TframeBaseNavigation::FindHGW()
{
    ensureTaskPages();
    edBusConn->setText(QString::number(TKVSXEAppIniSettings::ServerBusPort()));
    // The servers the discovery found so far; it is not started here.
    if (!dmFindServers)
        return;
    trv::DataSet &found = *dmFindServers->cdsFindServers;
    // Nothing found leaves the address box as it is, with an address the user may have typed; it
    // is cleared after this test.
    if (found.isEmpty())
        return;
    cbeHGW_IP->clear();
    for (found.first(); !found.eof(); found.next()) {
        const QString type = found.fieldByName(QStringLiteral("Type")).asString();
        if (type == QStringLiteral("HGW2") || type == QStringLiteral("HGW_PP"))
            cbeHGW_IP->addItem(found.fieldByName(QStringLiteral("IP")).asString());
    }
    // The list can be empty although servers were found, when none of them is of the two types
    // above.
    if (cbeHGW_IP->count() > 0)
        cbeHGW_IP->setCurrentIndex(0);
}

// Opens the project on a home server: save what is open, set up the connection, open it, keep the
// address if asked, then load. The end is reached with a live connection; a failure shows the
// reason and goes back to the project in the project folder.
void TframeBaseNavigation::btnOKClick()
{
    ensureTaskPages();
    saveAndCloseOpenProject(QStringLiteral("TframeBaseNavigation.btnOKClick"));
    bool ok = false;
    int port = edBusConn->text().trimmed().toInt(&ok);
    // An empty field or text that is no whole number gives this port; "10020" with spaces around
    // it is trimmed and used as 10020.
    if (!ok)
        port = 10012;
    const QString host = cbeHGW_IP->currentText().trimmed();
    ZavDSConnectionRemote &remote = ZavDSConnectionRemote::instance();
    try {
        remote.Connect2DS_HGW(host, port, ZavCStuff::HashPassw(ZavDSConnectionRemote::HGWPassPhrase),
                              ZavDSConnectionRemote::HGWUser);
    } catch (const std::exception &e) {
        // Logged and not shown: whether the connection works is decided by the opening that
        // follows, and the user is told about that one.
        trv::logException(QStringLiteral("TframeBaseNavigation.btnOKClick/Connect2DS_HGW"), e);
    }
    const auto opened = awaitRemote<bool>(&m_main, [&remote] {
        remote.sqlHGW.open();
        // The value itself is not used; success is read from opened.ok() and from connected().
        return true;
    });
    // The program ends meanwhile: nothing opened, nobody to tell.
    if (opened.cutShort)
        return;
    // There is no return here. The chooser comes up after the message, and the test on the
    // connection below then takes care of the way back.
    if (!opened.ok()) {
        ZavDSConnection::ShowConnectionException(QStringLiteral("btnOK"), opened.errorClass, opened.errorMessage);
        m_main.OpenBaseNavigation();
    }
    // Tested apart from opened.ok(), so that an opening that ended without an error but left no
    // connection does not go on to the loading.
    if (!remote.sqlHGW.connected()) {
        // Back to the project of the project folder, when there is one.
        if (!ZavTheLocations::instance().ProjDir.isEmpty() && QFileInfo(ZavTheLocations::instance().ProjDir).isDir())
            m_main.LoadTheProject();
        return;
    }
    // Stored after a connection that worked, so a mistyped address is not kept. The port stored is
    // the one used, which is 10012 when the field held no number.
    if (cbSaveServerData->isChecked()) {
        TKVSXEAppIniSettings::SetServerActive(true);
        TKVSXEAppIniSettings::SetServerIP(host);
        TKVSXEAppIniSettings::SetServerBusPort(port);
        TKVSXEAppIniSettings::SetCloudProject(false);
    }
    m_main.LoadTheProjectDetails(QString());
    ShowPage(tiNewOpen);
}

// ---------------------------------------------------------------- wizard

void TframeBaseNavigation::setErrorFrame(QLineEdit *edit, bool error)
{
    // The empty style sheet takes the frame away again and gives the field back the look it
    // inherits.
    edit->setStyleSheet(error ? QStringLiteral("QLineEdit { background: #FFDC143C; border: 1px solid #DC143C; }")
                              : QString());
}

void TframeBaseNavigation::btnAddProjectClick()
{
    ensureTaskPages();
    // Asked before the wizard shows, so that the installer does not fill in a form that could not
    // end in a database.
    if (!TInstallDatabase::EnsureDatabaseEngine())
        return;
    btnCreateNewProject->setEnabled(false);
    ShowPage(tiNewProject);
    edProjectName->setFocus();
    // The fields may still hold text from an earlier visit, as NewProject() empties them after a
    // project was made and not on cancelling. The check brings the button and the marks in line
    // with that text.
    CheckRequiredFields();
    // A project made here opens on its member list: that list is made while
    // the installer fills in the wizard, in a turn of its own once the
    // wizard's page has been painted, rather than in the turn that opens the
    // new project.
    QTimer::singleShot(50, &m_main, [main = &m_main] { main->MakeMembersList(); });
}

void TframeBaseNavigation::edProjectNameChange()
{
    CheckRequiredFields();
}

// Decides from three fields whether the wizard can go on, and which marks show. An empty field
// holds the button back without being marked as wrong from the start: the project name gets its
// marks when it has text that is not valid, the installer's two fields once they were edited.
// NewProject() repeats the checks, because it is also reached without this button.
void TframeBaseNavigation::CheckRequiredFields()
{
    ensureTaskPages();
    const QString name = edProjectName->text();
    const bool nameOk = !name.isEmpty() && ZavCStuff::ValidString(name, QStringLiteral("FileName"));
    imgProjectNameError->setVisible(!nameOk && !name.isEmpty());
    lblNewProjectWarning->setVisible(!nameOk && !name.isEmpty());
    setErrorFrame(edProjectName, !nameOk && !name.isEmpty());
    const bool instOk = !instnaambox->text().trimmed().isEmpty();
    // The installer's e-mail is required, and one that is given must be an
    // e-mail address: the icon's hint says which is wrong.
    const QString mail = instemailbox->text().trimmed();
    const bool mailOk = !mail.isEmpty() && ZavCStuff::IsEmailValid(mail);
    // isModified() is true after an edit by the user and is reset by setText(), so a field that
    // nobody has touched yet is not marked.
    imgInstNaamError->setVisible(!instOk && instnaambox->isModified());
    imgInstEmailError->setToolTip(mail.isEmpty() ? kRequiredField : kNoEmailAddress);
    // Unlike the name above, an address that is filled in but wrong is marked whoever put it
    // there; an empty one is marked after an edit.
    imgInstEmailError->setVisible(!mailOk && (instemailbox->isModified() || !mail.isEmpty()));
    btnCreateNewProject->setEnabled(nameOk && instOk && mailOk);
    btnCreateNewProject->setDefault(true);
}

void TframeBaseNavigation::btnCreateTrainingProjectClick()
{
    ensureTaskPages();
    // Index -1 means that no board was chosen yet.
    if (cbDemoPanelNr->currentIndex() < 0) {
        trv::prompts().message(QStringLiteral("Selecteer een bordnummer"));
        return;
    }
    cbTrainingProject->setChecked(true);
    // These texts are there to pass the checks on required fields in NewProject(). They do not
    // name the folder, which gets the date and the board number, and the project row takes its
    // values from TrainingData. Setting them runs CheckRequiredFields(), which finds "TT" to be no
    // e-mail address and disables the wizard's button; this has no effect here, as NewProject() is
    // called directly.
    edProjectName->setText(QStringLiteral("TT"));
    instnaambox->setText(QStringLiteral("TT"));
    instemailbox->setText(QStringLiteral("TT"));
    // The list starts at board 1, so index 0 gives 1 and index 9 gives 10. The number is thus
    // above 0, which NewProject() needs to treat this as a training project.
    NewProject(cbDemoPanelNr->currentIndex() + 1);
}

// Makes a project from the wizard's fields and opens it: check the fields, make the folder, save
// and close what is open, write the settings, create and connect the database, fill the project
// row, load. APanelNr above 0 together with the training button makes it a training project. The
// result is true when the local database is connected after the loading; a false one comes with a
// message or an error icon, apart from that last test.
bool TframeBaseNavigation::NewProject(int APanelNr)
{
    ensureTaskPages();
    ZavTheLocations &loc = ZavTheLocations::instance();
    const QString name = edProjectName->text().trimmed();
    // Required fields, in this order; the first empty one shows its icon.
    if (name.isEmpty() || !ZavCStuff::ValidString(name, QStringLiteral("FileName"))) {
        imgProjectNameError->show();
        return false;
    }
    if (instnaambox->text().trimmed().isEmpty()) {
        imgInstNaamError->show();
        return false;
    }
    // A training project's installer is "TT", no e-mail address.
    const QString mail = instemailbox->text().trimmed();
    // Both conditions count: with the training button chosen but the wizard's own button pressed,
    // APanelNr is 0, and the address must be valid as for any other project.
    const bool training = cbTrainingProject->isChecked() && APanelNr > 0;
    if (mail.isEmpty() || (!training && !ZavCStuff::IsEmailValid(mail))) {
        imgInstEmailError->setToolTip(mail.isEmpty() ? kRequiredField : kNoEmailAddress);
        imgInstEmailError->show();
        return false;
    }
    // A client name left empty becomes the project name. It is written in the field itself, so the
    // project settings, which are filled from that field, get it as well.
    if (naambox->text().trimmed().isEmpty())
        naambox->setText(name);

    const QString data = loc.TheDataFolder;
    QString dir;
    // A training folder is named after the day and the board, so board 3 gives a name that starts
    // with "Test" and ends in "_3". The typed project name plays no part in it.
    if (cbTrainingProject->isChecked() && APanelNr > 0) {
        dir = data + QStringLiteral("Test") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
            + QLatin1Char('_') + QString::number(APanelNr);
        // A second project for the same board on the same day gets a random number behind the
        // name: "_3" and 528 give "_3528".
        if (QFileInfo::exists(dir))
            dir += QString::number(QRandomGenerator::global()->bounded(2147483647));
    } else if (cbExperimentProject->isChecked()) {
        // An experiment is recognisable by its folder name. "demoHuis" and "TESTHuis" stay as they
        // are, as the first four letters are compared in lower case; "Huis" becomes "TestHuis".
        const QString head = name.left(4).toLower();
        dir = (head == QStringLiteral("test") || head == QStringLiteral("demo")) ? data + name
                                                                                 : data + QStringLiteral("Test") + name;
    } else {
        dir = data + name;
    }
    // The separator is added last, because the steps above still add text to the name itself.
    dir = trv::paths::withDelimiter(dir);

    // The folder is made, and checked free of a database, before the open
    // project is closed: a failure leaves that project open.
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isWritable()) {
        trv::logError(QStringLiteral("TBaseNavigation NewProject"), QStringLiteral("cannot create ") + dir);
        trv::prompts().message(QStringLiteral("De projectmap kan niet aangemaakt worden:\r") + dir
                                   + QStringLiteral("\rKijk na of je in deze map mag schrijven."),
                               trv::PromptKind::Error);
        return false;
    }
    // mkpath() also succeeds on a folder that already exists, so this is the test that keeps a new
    // database out of the folder of an existing project.
    if (!QDir(dir).entryList({QStringLiteral("*.fdb")}, QDir::Files).isEmpty()) {
        trv::prompts().message(QStringLiteral("Er bestaat al een database in deze directory!"), trv::PromptKind::Warning);
        return false;
    }

    saveAndCloseOpenProject(QStringLiteral("TBaseNavigation NewProject/SaveAllXML"));
    // A remote connection that does not close properly is logged and does not stop the making of a
    // local project.
    try {
        ZavDSConnectionRemote::instance().sqlHGW.close();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TBaseNavigation NewProject/sqlHGW"), e);
    }
    // The local connection is one object shared through instance(), used further down for the new
    // database, so the former database is let go here first.
    ZavDSConnection::instance().CloseLocal();

    // One guid goes into the project settings, the new database, the connection and the loading.
    // They must all get this same value, or the project would not find its own database.
    const QString guid = TInstallDatabase::NewGuid();
    try {
        TSplashScreen::ShowMessage(trv::promptText(QStringLiteral("Nieuw project %1 wordt aangemaakt...")).arg(name));
        TKVSXEAppIniSettings::SetProjDir(dir);
        TKVSXEAppIniSettings::SetServerActive(false);
        // The location is switched first, then TheProjectIni is taken from it and loaded, and the
        // values are set last; setting them earlier would put them in the settings of the former
        // project.
        loc.SetProject(dir);
        TProjectIniSettings::LoadProjectSettings(loc.TheProjectIni.get());
        TProjectIniSettings::SetGuid(guid);
        TProjectIniSettings::SetNaam(naambox->text());
        TProjectIniSettings::SetStraat(straatbox->text());
        TProjectIniSettings::SetNr(nrbox->text());
        TProjectIniSettings::SetGemeente(gemeentebox->text());
        TProjectIniSettings::SetInaam(instnaambox->text());
        TProjectIniSettings::SetItel(insttelefoonbox->text());
        TProjectIniSettings::SetIemail(instemailbox->text());
        // Without a board the key is left as it was loaded, not set to 0.
        if (APanelNr > 0)
            TProjectIniSettings::SetDemopanelKey(APanelNr);
        RefreshFavorites();

        bool created = false;
        {
            // The block around the form ends its life before the database is connected.
            TCreateDB form(this);
            form.Quiet = true;
            created = form.CreateNewDatabase(dir, guid);
            if (!created) {
                // Each way out of this try block, the catch included, hides the splash message,
                // which would otherwise stay on the screen.
                TSplashScreen::Hide();
                trv::prompts().message(QStringLiteral("Fout bij de installatie van de database: ") + form.LastError,
                                       trv::PromptKind::Error);
                m_main.OpenBaseNavigation();
                return false;
            }
        }
        ZavDSConnection &con = ZavDSConnection::instance();
        // Tried without asking first; the login dialog comes up just when this fails.
        bool connected = TdbLogin::ConnectDatabase(guid);
        if (!connected) {
            trv::logError(QStringLiteral("TBaseNavigation NewProject"), con.LastErrorClass + QStringLiteral(": ") + con.LastErrorMessage);
            // The connection that failed is closed before the dialog makes a new attempt.
            con.fdcLocal.close();
            TSplashScreen::Hide();
            TdbLogin login(&m_main);
            login.edFBUserName->setText(FBUser);
            login.edFBUserPasw->setText(FBPassword);
            login.TheGuid = guid;
            // Accepting the dialog is not enough: its Connected field tells whether the login led
            // to a connection.
            if (login.showModal() == QDialog::Accepted)
                connected = login.Connected;
        }
        if (!connected) {
            TSplashScreen::Hide();
            trv::prompts().message(QStringLiteral("We kunnen niet met de lokale database verbinden."), trv::PromptKind::Error);
            m_main.OpenBaseNavigation();
            return false;
        }

        // The values are set between EditProjectRow() and post(); ProjSSave() then saves the
        // posted row. If that fails it is logged, and the project opens all the same.
        trv::DataSet &p = TInstallDatabase::EditProjectRow();
        auto set = [&](const char *f, const QString &v) { p.fieldByName(QLatin1String(f)).setValue(v); };
        // A training project gets the fixed data for client and installer. The others take what
        // was put in the project settings above, not the fields directly; the wizard has no
        // postcode or country, so those columns are left alone.
        if (cbTrainingProject->isChecked() && APanelNr > 0) {
            const TrainingData t;
            set("UNAAM", QString::fromUtf8(t.name));
            set("USTRAAT", QString::fromUtf8(t.street));
            set("UNR", QString::fromUtf8(t.nr));
            set("UPC", QString::fromUtf8(t.pc));
            set("UGEMEENTE", QString::fromUtf8(t.town));
            set("ULAND", QString::fromUtf8(t.country));
            set("UTEL", QString::fromUtf8(t.tel));
            set("UEMAIL", QString::fromUtf8(t.email));
            set("INAAM", QString::fromUtf8(t.installer));
            set("ISTRAAT", QString::fromUtf8(t.street));
            set("INR", QString::fromUtf8(t.nr));
            set("IPC", QString::fromUtf8(t.pc));
            set("IGEMEENTE", QString::fromUtf8(t.town));
            set("ITEL", QString::fromUtf8(t.tel));
            set("IEMAIL", QString::fromUtf8(t.email));
        } else {
            set("UNAAM", TProjectIniSettings::Naam());
            set("USTRAAT", TProjectIniSettings::Straat());
            set("UNR", TProjectIniSettings::Nr());
            set("UGEMEENTE", TProjectIniSettings::Gemeente());
            set("INAAM", TProjectIniSettings::Inaam());
            set("ITEL", TProjectIniSettings::Itel());
            set("IEMAIL", TProjectIniSettings::Iemail());
        }
        p.post();
        if (!TOpenDataSets::ProjSSave())
            trv::logError(QStringLiteral("TBaseNavigation NewProject"), QStringLiteral("project row not saved"));
        // Emptied once the project has been made, so that after a failure further up the installer
        // finds his entries again and can retry. Each clear() runs the checks where the field is
        // connected to them, which disables the button for the next visit.
        for (QLineEdit *e : {edProjectName, naambox, straatbox, nrbox, gemeentebox, instnaambox, insttelefoonbox, instemailbox})
            e->clear();
        TSplashScreen::Hide();
        // The database is connected by now, so the connected project is loaded by its guid, where
        // opening an existing folder goes through LoadTheProject().
        m_main.LoadTheConnectedProject(guid);
        m_main.ShowMembersList();
        // The installer starts on the members of the new project: the
        // add-member form, blocking until it is closed; nothing is read
        // back from it.
        const bool opened = ZavDSConnection::instance().LocalConnected();
        // opened was read before the form blocks, so the return value tells about the loading and
        // not about what was done in the form. Without a navigation object the form is skipped and
        // the result is the same.
        if (opened && m_main.Navigation)
            m_main.Navigation->OpenScreenModal(QStringLiteral("TAddNewMember"));
        ShowPage(tiNewOpen);
        return opened;
    } catch (const std::exception &e) {
        TSplashScreen::Hide();
        // The exception's own text goes to the log; the user gets a general message with two
        // things to look at.
        trv::logException(QStringLiteral("TBaseNavigation Installing Database"), e);
        trv::prompts().message(QStringLiteral("Fout bij de installatie van de database: het project kon niet aangemaakt "
                                              "worden. Kijk na of je in de projectmap mag schrijven en of er genoeg "
                                              "schijfruimte is, en probeer opnieuw."),
                               trv::PromptKind::Error);
        return false;
    }
}
