/*
 * Builds the window in which an export of buttons is chosen, renamed, copied, deleted and sent
 * out, either through a QR code or to the home server. One stack holds the designer, naming and
 * export pages; three pop-ups open over a cover that closes them when the pointer moves onto it.
 * CreateTheForm sets the starting state, then EnterDesigner fills the list of exports and applies
 * one. ExportNr, ActiveExport and m_storedName describe the current export. Work that changes the
 * set of exports refills the list with GetExports first, because applyExport finds an export's
 * place in that list by its row number.
 */
#include "app/frMTMain.h"

#include "app/MTButtonList.h"
#include "app/MTExportList.h"
#include "bus/DSClientClassesHGW.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteTask.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/WrapLabel.h"
#include "platform/ui/EscapeCloses.h"
#include "shell/MainNavigation.h"
#include "shell/uSplashScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using trv::DataSet;

// ------------------------------------------------------------------ cover

TMTCover::TMTCover(QWidget *parent) : QWidget(parent)
{
    // Without tracking Qt reports moves only while a mouse button is held down, and a plain hover
    // over the cover would close nothing.
    setMouseTracking(true);
}

// A cover that appears beneath a resting pointer can receive an enter event at once. The position
// noted here lets pointerAt ignore that event, so the pop-up does not close the moment it opens.
void TMTCover::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_shownUnder = QCursor::pos();
}

void TMTCover::pointerAt(const QPointF &global)
{
    if (OnMouseOver && global.toPoint() != m_shownUnder)
        OnMouseOver();
}

void TMTCover::mouseMoveEvent(QMouseEvent *e)
{
    pointerAt(e->globalPosition());
}

// A pointer that leaves the pop-up for the cover is reported here first, before it moves on within
// the cover.
void TMTCover::enterEvent(QEnterEvent *e)
{
    pointerAt(e->globalPosition());
}

// An alpha of 110 out of 255 darkens the page by somewhat less than half, so it stays readable
// behind the pop-up.
void TMTCover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 40, 110));
}

// ------------------------------------------------------------------ frame

namespace {

// The position in this array is the index handed to m_export, and CreateTheForm picks entry 3,
// "ISO-8859-1". Putting an entry in between shifts the meaning of the later indexes.
const char *const kEncodings[] = {"Auto", "Numeric", "Alphanumeric", "ISO-8859-1", "UTF-8 without BOM",
                                  "UTF-8 with BOM"};

// The extra members' groups: header, member types listed.
struct AddGroup {
    const char *header;
    // Values of MEMBERTYPE. A member whose type is in none of the groups does not appear in the
    // list of extra modules, and a type put in two groups would list its members twice.
    QList<int> types;
};
// Built on the first call and then shared by reference. The order here is the order of the groups
// in the list.
const QList<AddGroup> &addGroups()
{
    static const QList<AddGroup> g{{"Klokken", {12}},
                                   {"Thermostaten", {7, 31, 34}},
                                   {"DMX - RGBW modules", {18}},
                                   {"Codeklavieren", {62, 6, 61, 10}}};
    return g;
}

// Gives the page a vertical layout without margins. namePage and buildExportPage cast the layout
// back to QVBoxLayout and use the result unchecked, so its type must not change here alone.
QWidget *blankPage(QStackedWidget *tc, const char *name)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    tc->addWidget(w);
    return w;
}

QPushButton *popupButton(QWidget *parent, QVBoxLayout *l, const char *name, const QString &text,
                         const QString &hint = QString())
{
    QPushButton *b = trv::ui::button(parent, QLatin1String(name), text, hint);
    b->setMinimumHeight(32);
    l->addWidget(b);
    return b;
}

// The callers test the pointer before they use it, so a frame without navigation still switches
// its own pages.
TMainNavigation *nav()
{
    return TMainNavigation::Instance();
}

} // namespace

// Creates the widgets first and connects them afterwards. No export is read here: the list stays
// empty until GetExports runs, and what is hidden or preset at the start is settled in
// CreateTheForm.
TframeMTMain::TframeMTMain(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeMTMain"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    auto *bar = new QHBoxLayout;
    btnBack = trv::ui::button(this, QStringLiteral("btnBack"), QStringLiteral("<"),
                              QStringLiteral("Keer terug naar het hoofdscherm"));
    // The title gives way to the controls on a narrow window and takes a
    // second line then: a caption reads whole.
    lblMTOrigin = new trv::ui::WrapLabel(this, QStringLiteral("lblMTOrigin"));
    lblMTOrigin->setText(kTitle);
    QFont tf = lblMTOrigin->font();
    tf.setPointSize(tf.pointSize() + 3);
    tf.setBold(true);
    lblMTOrigin->setFont(tf);
    lblMTOrigin->setMinimumWidth(60);
    cbeExportNr = trv::ui::comboBox(this, QStringLiteral("cbeExportNr"), {},
                                    QStringLiteral("Selecteer een mobiel en touch configuratie"));
    // A name may be typed as well as chosen. NoInsert below keeps Enter from adding the typed text
    // as an item, which would be an item without an export key.
    cbeExportNr->setEditable(true);
    cbeExportNr->setInsertPolicy(QComboBox::NoInsert);
    cbeExportNr->setMinimumWidth(120);
    lblExportNr = trv::ui::label(this, QStringLiteral("lblExportNr"));
    btnAddMembers = trv::ui::button(this, QStringLiteral("btnAddMembers"), QStringLiteral("Extra modules"),
                                    QStringLiteral("Extra modules (Klok, thermostaat of DMX) toevoegen of verwijderen"));
    btnEditButtons = trv::ui::button(this, QStringLiteral("btnEditButtons"), QStringLiteral("Export bewerken"),
                                     QStringLiteral("Export bewerken"));
    btnTouchscreen = trv::ui::button(this, QStringLiteral("btnTouchscreen"), QStringLiteral("Touchscreen"),
                                     QStringLiteral("Instellingen voor touchscreen"));
    btnShowButtons = trv::ui::button(this, QStringLiteral("btnShowButtons"), QStringLiteral("Knoppen"),
                                     QStringLiteral("Navigatie- en knoppenscherm tonen"));
    btnGenerateQR = trv::ui::button(this, QStringLiteral("btnGenerateQR"), QStringLiteral("QR- code genereren"),
                                    QStringLiteral("QR- code genereren"));
    btnCreateHGWExport = trv::ui::button(this, QStringLiteral("btnCreateHGWExport"), QStringLiteral("Update HGW"),
                                         QStringLiteral("Update de export op de HGW"));
    lblUpdateReady = trv::ui::label(this, QStringLiteral("lblUpdateReady"), QStringLiteral("Update Ready!!"));
    lblUpdateReady->setStyleSheet(QStringLiteral("color: #d04020; font-weight: bold;"));
    btnHelp = trv::ui::button(this, QStringLiteral("btnHelp"), QStringLiteral("?"));
    btnInfo = trv::ui::button(this, QStringLiteral("btnInfo"), QStringLiteral("i"),
                              QStringLiteral("Mee info over mobiele toepassingen"));
    for (QPushButton *b : {btnBack, btnHelp, btnInfo})
        b->setFixedWidth(32);
    bar->addWidget(btnBack);
    bar->addWidget(lblMTOrigin, 1);
    bar->addWidget(lblUpdateReady);
    bar->addWidget(cbeExportNr);
    bar->addWidget(lblExportNr);
    for (QPushButton *b : {btnAddMembers, btnEditButtons, btnTouchscreen, btnShowButtons, btnGenerateQR,
                           btnCreateHGWExport, btnHelp, btnInfo})
        bar->addWidget(b);
    root->addLayout(bar);

    tcTouchMob = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcTouchMob"));
    root->addWidget(tcTouchMob, 1);
    // The first page added to a stack becomes its current one, so the frame starts on the button
    // designer.
    tiMTButtons = blankPage(tcTouchMob, "tiMTButtons");
    tiMTCommButtons = blankPage(tcTouchMob, "tiMTCommButtons");
    tiMTSpeedBut = blankPage(tcTouchMob, "tiMTSpeedBut");
    tiMTReact = blankPage(tcTouchMob, "tiMTReact");
    // The edit, label and button members are passed by reference and filled in by namePage. The
    // strings become the object names.
    tiMTSettings = namePage("tiMTSettings", QStringLiteral("Wijzig de naam:"), edChangeExportName, lblChangeNameWarning,
                            btnChangeNameOK, btnChangeNameCancel, "edChangeExportName", "lblChangeNameWarning",
                            "btnChangeNameOK", "btnChangeNameCancel");
    tiMTSaveAs = namePage("tiMTSaveAs", QStringLiteral("Sla op als..."), edMTSaveAs, lblSaveAsWarning, btnSaveAsOK,
                          btnSaveAsCancel, "edMTSaveAs", "lblSaveAsWarning", "btnSaveAsOK", "btnSaveAsCancel");
    tiNewExport = namePage("tiNewExport", QStringLiteral("Maak een nieuwe Export aan"), edNewExport,
                           lblNewExportWarning, btnNewExportOK, btnNewExportCancel, "edNewExport",
                           "lblNewExportWarning", "btnNewExportOK", "btnNewExportCancel");
    buildExportPage();
    // Cancel and Escape on a naming page lead here until showDialogPage records another page.
    MTReturn = tiMTButtons;

    rectBlurrMain = new TMTCover(this);
    rectBlurrMain->setObjectName(QStringLiteral("rectBlurrMain"));
    rectBlurrMain->OnMouseOver = [this] { HidePopups(); };
    buildPopups();

    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so refilling
    // the list in code does not apply an export halfway.
    connect(cbeExportNr, &QComboBox::activated, this, [this] { cbeExportNrChange(); });
    connect(btnAddMembers, &QPushButton::clicked, this, [this] { FillMTAddMembersList(); });
    connect(btnEditButtons, &QPushButton::clicked, this, [this] { showPopup(coEditButtons, btnEditButtons); });
    connect(btnTouchscreen, &QPushButton::clicked, this, [this] { showPopup(coTouchScreen, btnTouchscreen); });
    connect(btnShowButtons, &QPushButton::clicked, this, [this] {
        ShowDesignerPage(QStringLiteral("MTButtons"));
        cbeExportNrChange();
        // Comes last for a reason: cbeExportNrChange can end in FillMTAddMembersList, which opens
        // the pop-up of extra modules. Hidden any earlier, that pop-up would be left standing over
        // the page.
        HidePopups();
    });
    connect(btnGenerateQR, &QPushButton::clicked, this, [this] { OpenExportPage(); });
    connect(btnCreateHGWExport, &QPushButton::clicked, this, [this] { CreateHGWExport(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("PCTouchscreenMobile.html")); });
    connect(btnInfo, &QPushButton::clicked, this, [] { THelpFiles::ShowSite(THelpFiles::SiteBase + QStringLiteral("/mobiel")); });
}

// OnMTUpdateReady is static and captures this frame. Left in place it would outlive the frame and
// reach for a label that is gone. The export is stopped first, while the widgets its callbacks
// write to still exist.
TframeMTMain::~TframeMTMain()
{
    m_export.Stop();
    TDataModuleKVS::OnMTUpdateReady = nullptr;
}

// Makes one page with a name field, a warning and OK and Cancel, and hands the four widgets back
// through the reference parameters. The three naming pages share all behaviour except what OK
// does.
QWidget *TframeMTMain::namePage(const char *pageName, const QString &caption, QLineEdit *&edit, QLabel *&warning,
                                QPushButton *&ok, QPushButton *&cancel, const char *editName, const char *warningName,
                                const char *okName, const char *cancelName)
{
    QWidget *pg = blankPage(tcTouchMob, pageName);
    auto *box = new QFrame(pg);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFixedWidth(420);
    auto *l = new QVBoxLayout(box);
    l->addWidget(new QLabel(caption, box));
    edit = trv::ui::lineEdit(box, QLatin1String(editName));
    edit->setMaxLength(64);
    l->addWidget(edit);
    warning = trv::ui::label(box, QLatin1String(warningName), kNameWarning);
    warning->setStyleSheet(QStringLiteral("color: #d04020;"));
    l->addWidget(warning);
    auto *row = new QHBoxLayout;
    ok = trv::ui::button(box, QLatin1String(okName), QStringLiteral("OK"));
    cancel = trv::ui::button(box, QLatin1String(cancelName), QStringLiteral("Annuleer"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    l->addLayout(row);
    auto *outer = qobject_cast<QVBoxLayout *>(pg->layout());
    outer->addSpacing(40);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(box);
    h->addStretch();
    outer->addLayout(h);
    outer->addStretch();

    // Copies of the pointers, for the lambdas below: those outlive this call and the reference
    // parameters with it.
    QLineEdit *e = edit;
    QLabel *w = warning;
    QPushButton *o = ok;
    connect(e, &QLineEdit::textChanged, this, [this, e, w, o] { checkName(e, w, o); });
    // Enter goes through the OK button, so it runs the handler of this page and is refused as long
    // as checkName keeps the button disabled.
    connect(e, &QLineEdit::returnPressed, this, [o] {
        if (o->isEnabled())
            o->click();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { returnFromDialog(); });
    // Escape on the page is its Cancel.
    trv::ui::closeOnEscape(pg, [this] { returnFromDialog(); });
    // The object name decides what OK does. Any page other than the first two gets newExportOK, so
    // a further naming page needs a branch of its own before the last else.
    if (pg->objectName() == QLatin1String("tiMTSettings"))
        connect(ok, &QPushButton::clicked, this, [this] { changeNameOK(); });
    else if (pg->objectName() == QLatin1String("tiMTSaveAs"))
        connect(ok, &QPushButton::clicked, this, [this] { saveAsOK(); });
    else
        connect(ok, &QPushButton::clicked, this, [this] { newExportOK(); });
    return pg;
}

// Lays out the progress list, the QR image and the port and encoding fields, and connects them to
// m_export. That object knows no widgets: it reports through the callbacks set here and receives
// the edits as calls.
void TframeMTMain::buildExportPage()
{
    tiExport = blankPage(tcTouchMob, "tiExport");
    auto *outer = qobject_cast<QVBoxLayout *>(tiExport->layout());
    auto *h = new QHBoxLayout;
    lbProgress = trv::ui::named<QListWidget>(tiExport, QStringLiteral("lbProgress"));
    lbProgress->setMinimumWidth(320);
    h->addWidget(lbProgress, 1);

    auto *right = new QVBoxLayout;
    imgQRCode = trv::ui::label(tiExport, QStringLiteral("imgQRCode"));
    imgQRCode->setFixedSize(272, 274);
    imgQRCode->setAlignment(Qt::AlignCenter);
    imgQRCode->setStyleSheet(QStringLiteral("background: white;"));
    right->addWidget(imgQRCode, 0, Qt::AlignHCenter);
    auto *form = new QHBoxLayout;
    form->addWidget(new QLabel(QStringLiteral("Poort"), tiExport));
    edQRPort = trv::ui::lineEdit(tiExport, QStringLiteral("edQRPort"), QStringLiteral("8080"),
                                 QStringLiteral("Deze poort wordt enkel gebruikt om de export te downloaden. Als dit "
                                                "scherm afgesloten wordt, wordt ook de poort gesloten."));
    edQRPort->setFixedWidth(70);
    form->addWidget(edQRPort);
    QStringList enc;
    for (const char *e : kEncodings)
        enc << QLatin1String(e);
    cmbEncoding = trv::ui::comboBox(tiExport, QStringLiteral("cmbEncoding"), enc);
    form->addWidget(cmbEncoding, 1);
    btnRefreshQR = trv::ui::button(tiExport, QStringLiteral("btnRefreshQR"), QStringLiteral("Refresh QR"));
    form->addWidget(btnRefreshQR);
    right->addLayout(form);
    right->addStretch();
    h->addLayout(right);
    outer->addLayout(h, 1);

    // setFixedSize has already resized the label, so 272 by 274 is known here although no layout
    // has run yet. Setting this before the fixed size would pass on a default size.
    m_export.ImageSize = imgQRCode->size();
    m_export.ClearProgress = [this] { lbProgress->clear(); };
    m_export.AddProgress = [this](const QString &line) {
        lbProgress->addItem(line);
        lbProgress->scrollToBottom();
    };
    m_export.ShowQRCode = [this](const QImage &img) {
        // The scale keeps the proportions: a square code of 400 by 400 becomes 272 by 272 and is
        // centred in the label of 272 by 274.
        imgQRCode->setPixmap(QPixmap::fromImage(img.scaled(imgQRCode->size(), Qt::KeepAspectRatio)));
    };
    // The export page can ask for the home server's copy too; it takes the same route as the
    // button in the bar.
    m_export.CreateHGWExport = [this] { CreateHGWExport(); };

    // The port restarts the server: taken when the edit is finished.
    connect(edQRPort, &QLineEdit::editingFinished, this, [this] { m_export.PortEdited(edQRPort->text()); });
    connect(cmbEncoding, &QComboBox::currentIndexChanged, this, [this](int i) {
        // CreateTheForm selects an encoding in code while Loading is set. That is no edit by the
        // user and is not passed on.
        if (!Loading)
            m_export.EncodingChanged(i);
    });
    connect(btnRefreshQR, &QPushButton::clicked, this, [this] { m_export.RefreshQR(); });
}

// The pop-ups are child frames and not windows of their own. They have no place in the layout, so
// showPopup sizes, places and raises them each time.
void TframeMTMain::buildPopups()
{
    auto popup = [this](const char *name, const QString &title) {
        auto *f = new QFrame(this);
        f->setObjectName(QLatin1String(name));
        f->setFrameShape(QFrame::StyledPanel);
        // A child widget normally lets its parent show through. Without its own background the
        // pop-up would have the darkened page behind its buttons.
        f->setAutoFillBackground(true);
        auto *l = new QVBoxLayout(f);
        auto *t = new QLabel(title, f);
        QFont ft = t->font();
        ft.setBold(true);
        t->setFont(ft);
        l->addWidget(t);
        // Escape hides it, and the cover under it, as the cover does.
        trv::ui::closeOnEscape(f, [this] { HidePopups(); });
        return f;
    };
    coEditButtons = popup("coEditButtons", QStringLiteral("Export bewerken"));
    auto *el = qobject_cast<QVBoxLayout *>(coEditButtons->layout());
    btnChangeName = popupButton(coEditButtons, el, "btnChangeName", QStringLiteral("Wijzig de naam..."),
                                QStringLiteral("Wijzig de naam de van Export"));
    btnExportChoise = popupButton(coEditButtons, el, "btnExportChoise", QStringLiteral("Exporteren"));
    btnNewExport = popupButton(coEditButtons, el, "btnNewExport", QStringLiteral("Lege export"),
                               QStringLiteral("Nieuwe export (zonder knoppen) maken"));
    btnSaveAs = popupButton(coEditButtons, el, "btnSaveAs", QStringLiteral("Opslaan als..."),
                            QStringLiteral("Sla deze versie van mobiel en touch instellingen op als..."));
    btnDeleteExport = popupButton(coEditButtons, el, "btnDeleteExport", QStringLiteral("Export verwijderen"),
                                  QStringLiteral("De huidige export verwijderen"));
    coEditButtons->setFixedWidth(240);

    coTouchScreen = popup("coTouchScreen", QStringLiteral("Touchscreen"));
    auto *tl = qobject_cast<QVBoxLayout *>(coTouchScreen->layout());
    btnCommButtons = popupButton(coTouchScreen, tl, "btnCommButtons", QStringLiteral("Communicatie toetsen"));
    btnReact = popupButton(coTouchScreen, tl, "btnReact", QStringLiteral("Reacties op de bus"));
    btnSpeedButtons = popupButton(coTouchScreen, tl, "btnSpeedButtons", QStringLiteral("Sneltoetsen"));
    coTouchScreen->setFixedWidth(240);

    coMTAddMod = popup("coMTAddMod", QStringLiteral("Extra modules"));
    auto *al = qobject_cast<QVBoxLayout *>(coMTAddMod->layout());
    cbAllMTAddMod = trv::ui::checkBox(coMTAddMod, QStringLiteral("cbAllMTAddMod"), QStringLiteral("Alle"));
    al->addWidget(cbAllMTAddMod);
    lbMTAddMod = trv::ui::named<QListWidget>(coMTAddMod, QStringLiteral("lbMTAddMod"));
    lbMTAddMod->setMinimumHeight(380);
    lbMTAddMod->setSpacing(4);
    al->addWidget(lbMTAddMod, 1);
    btnMTAddModOK = trv::ui::button(coMTAddMod, QStringLiteral("btnMTAddModOK"), QStringLiteral("OK"));
    al->addWidget(btnMTAddModOK, 0, Qt::AlignRight);
    coMTAddMod->setFixedWidth(380);

    connect(btnChangeName, &QPushButton::clicked, this, [this] { btnChangeNameClick(); });
    connect(btnExportChoise, &QPushButton::clicked, this, [this] {
        // OpenExportPage leaves the pop-ups alone, so this one is closed before the page changes.
        HidePopups();
        OpenExportPage();
    });
    connect(btnNewExport, &QPushButton::clicked, this, [this] { btnNewExportClick(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { btnSaveAsClick(); });
    connect(btnDeleteExport, &QPushButton::clicked, this, [this] { btnDeleteExportClick(); });
    connect(btnCommButtons, &QPushButton::clicked, this, [this] { ShowDesignerPage(QStringLiteral("MTCommButtons")); });
    connect(btnReact, &QPushButton::clicked, this, [this] { ShowDesignerPage(QStringLiteral("MTReact")); });
    connect(btnSpeedButtons, &QPushButton::clicked, this, [this] { ShowDesignerPage(QStringLiteral("MTSpeedBut")); });
    // OK has nothing left to store: lbMTAddModChange has already written each tick when it was
    // made.
    connect(btnMTAddModOK, &QPushButton::clicked, this, [this] { HidePopups(); });
    // This signal also comes from changes made in code. m_filling marks those made while the list
    // is being built, and lbMTAddModChange skips them.
    connect(lbMTAddMod, &QListWidget::itemChanged, this, [this](QListWidgetItem *it) { lbMTAddModChange(it); });
    // A click on an item's text ticks or unticks it; a click on its box is
    // toggled by the list itself, and toggling it again here would take the
    // member out at once.
    connect(lbMTAddMod, &QListWidget::itemPressed, this, [this](QListWidgetItem *it) { m_pressedTick = it->checkState(); });
    connect(lbMTAddMod, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        // For a click on the text the tick is unchecked at the press and still unchecked now, so
        // it is set here. For a click on the box the list has made it checked in between; the two
        // differ and it is left alone.
        if ((it->flags() & Qt::ItemIsUserCheckable) && it->checkState() == m_pressedTick)
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // toggled is also emitted when code calls setChecked, so code that only resets the box has to
    // block its signals.
    connect(cbAllMTAddMod, &QCheckBox::toggled, this, [this] { cbAllMTAddModChange(); });
}

void TframeMTMain::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The cover is in no layout and has to follow the size of the frame by hand.
    rectBlurrMain->setGeometry(coverArea());
}

// The result is in the frame's own coordinates. With the stack starting at y 44 in a frame of 800
// by 600 the cover is 800 wide and 556 high.
QRect TframeMTMain::coverArea() const
{
    // The pages, not the button bar: the pointer goes from a button of the
    // bar straight into the pop-up below it without passing the cover, and
    // leaves the pop-up onto the cover towards the page.
    return rect().adjusted(0, tcTouchMob->geometry().top(), 0, 0);
}

// Puts the frame in its starting state: warnings, pop-ups, cover and the update notice are hidden,
// the port and encoding preset and the callbacks set. The destructor takes the static one away
// again.
void TframeMTMain::CreateTheForm()
{
    const TLoadingScope loading(Loading);
    for (QWidget *w : std::initializer_list<QWidget *>{lblChangeNameWarning, lblSaveAsWarning, lblNewExportWarning,
                                                       lbProgress, coEditButtons, coTouchScreen, coMTAddMod,
                                                       btnShowButtons, rectBlurrMain, lblUpdateReady})
        w->hide();
    // The port the page serves on; the encoding the app reads.
    edQRPort->setText(QStringLiteral("8787"));
    // setText emits no editingFinished, so the port does not reach m_export by way of the
    // connection and is handed over directly.
    m_export.PortText = edQRPort->text();
    cmbEncoding->setCurrentIndex(3);
    // Loading holds back the combo box's handler during this method, which is why the index is
    // also set here.
    m_export.EncodingIndex = 3;
    TDataModuleKVS::OnMTUpdateReady = [this] { lblUpdateReady->show(); };
    // A link that was put in place earlier is kept. The default one is asked again at each use, so
    // it follows the state at that moment: it gives null when the server is switched off in the
    // settings or the connection is down.
    if (!HomeServerLink)
        HomeServerLink = []() -> trv::remote::RemoteConnection * {
            auto &r = ZavDSConnectionRemote::instance();
            return TKVSXEAppIniSettings::ServerActive() && r.sqlHGW.connected() ? &r.sqlHGW : nullptr;
        };
}

// The list has to be filled first, because ActivateTheForm ends by looking up the export that the
// combo box shows.
void TframeMTMain::EnterDesigner()
{
    GetExports();
    ActivateTheForm();
}

void TframeMTMain::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        // With an open local database the QR export is offered, otherwise the update of the home
        // server; one of the two buttons is shown at a time. Each pointer is tested before the
        // next step uses it.
        const bool local = DataModuleKVS && DataModuleKVS->fdcLocal() && DataModuleKVS->fdcLocal()->isOpen();
        btnGenerateQR->setVisible(local);
        btnCreateHGWExport->setVisible(!local);
        ZavCStuff::instance().SelectedMember.clear();
        MTReturn = tiMTButtons;
    });
    // Has guarded steps of its own, so it stands outside the block above.
    cbeExportNrChange();
}

// Refills the combo box from the export table and keeps the export that was shown if it can still
// be found. A project without exports gets one named "UnNamed", so that the designer has something
// to work on.
void TframeMTMain::GetExports()
{
    try {
        TOpenDataSets::MTExportOpen();
        QList<TMTExportRow> rows = mtexports::Exports();
        if (rows.isEmpty()) {
            const int id = mtexports::AddExport(QStringLiteral("UnNamed"), page.Where(QStringLiteral("GetExports")));
            // The new export is saved together with the button and action tables of the designer,
            // so that these are stored from the start as well.
            for (const char *t : {"MTNav", "MTBut", "MTAct", "MTCommBut", "MTCommAct", "MTSpeedBut", "MTSpeedAct"})
                TOpenDataSets::Save(QLatin1String(t), true);
            mtexports::LocateExport(id);
            const TLoadingScope loading(Loading);
            cbeExportNr->clear();
            cbeExportNr->addItem(QStringLiteral("UnNamed"), id);
            selectExport({id, QStringLiteral("UnNamed")});
            return;
        }
        const TLoadingScope loading(Loading);
        // Taken before the clear, which empties the edit text too.
        const QString text = cbeExportNr->currentText();
        cbeExportNr->clear();
        // Each item carries its export's key: two exports may show one name
        // (an unnamed one shows "UnNamed", and names may repeat).
        for (const TMTExportRow &r : rows)
            cbeExportNr->addItem(mtexports::ShownName(r.name), r.id);
        int keep = -1;
        if (!text.isEmpty()) {
            // The key goes before the name. With two exports "Hal", keys 3 and 7, and 7 current,
            // the row of 7 is kept, where a search by name alone would stop at 3. The name decides
            // when the current key is not listed or its name is no longer the text shown.
            const int current = cbeExportNr->findData(ExportNr);
            keep = current >= 0 && cbeExportNr->itemText(current).compare(text, Qt::CaseInsensitive) == 0
                ? current
                : cbeExportNr->findText(text, Qt::MatchFixedString);
        }
        if (keep >= 0) {
            cbeExportNr->setCurrentIndex(keep);
            // setCurrentIndex writes the item's own spelling in the field. This puts back the text
            // as it stood, for instance "hal" for the item "Hal". ExportNr is not changed on this
            // path.
            cbeExportNr->setEditText(text);
            return;
        }
        // Reached when there was no text or no item fits it: the first export becomes the current
        // one. btnDeleteExportClick empties the text to get here.
        cbeExportNr->setCurrentIndex(0);
        selectExport(rows.first());
    } catch (const std::exception &e) {
        // The failure is logged and goes no further, so the window stays usable when the table
        // cannot be opened or read.
        trv::logError(QStringLiteral("MTMain.GetExports"),
                      QStringLiteral("\r") + trv::exceptionClassName(e) + QStringLiteral(", ") + trv::exceptionMessage(e));
    }
}

// Makes a row the current export. For an export without a name ActiveExport becomes "UnNamed", the
// text for the user, while m_storedName stays empty as in the table; m_export gets the stored
// form.
void TframeMTMain::selectExport(const TMTExportRow &row)
{
    ExportNr = row.id;
    ActiveExport = mtexports::ShownName(row.name);
    m_storedName = row.name;
    lblExportNr->setText(QString::number(row.id));
    cbeExportNr->setEditText(ActiveExport);
    m_export.SetExportName(row.name);
}

void TframeMTMain::cbeExportNrChange()
{
    int id = 0;
    page.Guard(QStringLiteral("cbeExportNrChange"), [&] {
        // An item chosen in the list is its export, by key; a name typed is
        // looked up.
        const int index = cbeExportNr->currentIndex();
        // The comparison is exact. Choosing "Hal" gives the key held by that item; typing "hal"
        // leaves the texts unequal, and the lookup below finds the export whatever its case.
        if (index >= 0 && cbeExportNr->itemText(index) == cbeExportNr->currentText())
            id = cbeExportNr->itemData(index).toInt();
        else
            id = mtexports::FindExport(cbeExportNr->currentText(), Qt::CaseInsensitive);
    });
    // With no match id is still 0. ShowExport then finds no row to select and puts the table back
    // on the current export, and no page is refreshed.
    applyExport(id);
}

void TframeMTMain::ShowExport(int id)
{
    page.Guard(QStringLiteral("ShowExport"), [&] {
        const QList<TMTExportRow> rows = mtexports::Exports();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) {
                const TLoadingScope loading(Loading);
                // The row number serves as the list index, because GetExports added the items in
                // the order of Exports(). After an export is added or removed the list must be
                // refilled before this runs.
                cbeExportNr->setCurrentIndex(i);
                selectExport(rows[i]);
            }
        // Done whether or not the id was found: for an unknown id ExportNr is unchanged and the
        // table returns to the export that was current.
        mtexports::LocateExport(ExportNr);
    });
}

void TframeMTMain::applyExport(int id)
{
    // The shared export table stands on the current export: the designer's
    // datasets show its rows.
    ShowExport(id);
    page.Guard(QStringLiteral("cbeExportNrChange"), [&] {
        if (id) {
            // The designer page on show is refreshed for the new export. On a naming page or the
            // export page none of the four fits, and just the list of extra modules is rebuilt.
            QWidget *shown = tcTouchMob->currentWidget();
            if (shown == tiMTButtons)
                activateKey(QStringLiteral("MTButtons"));
            else if (shown == tiMTSpeedBut)
                activateKey(QStringLiteral("MTSpeedBut"));
            else if (shown == tiMTCommButtons)
                activateKey(QStringLiteral("MTCommButtons"));
            else if (shown == tiMTReact)
                activateKey(QStringLiteral("MTReact")); // the reaction editor refills its grid when shown
            FillMTAddMembersList();
        }
    });
}

// RetForm is set before the navigation is called, so that it already names the wanted page when
// ActivateAFrame runs.
void TframeMTMain::activateKey(const QString &key)
{
    if (DataModuleKVS)
        DataModuleKVS->RetForm = key;
    if (TMainNavigation *n = nav())
        n->ActivateAFrame();
}

// Switches to one of the four designer pages, with its title. A key that is not in the table
// changes nothing.
void TframeMTMain::ShowDesignerPage(const QString &key)
{
    struct P {
        const char *key;
        const char *title;
        // A pointer to a member and not to a widget: the table is static and shared by all frames,
        // and this->* below picks the page of the frame at hand.
        QWidget *TframeMTMain::*page;
    };
    static const P pages[] = {{"MTSpeedBut", "Touchscreen sneltoetsen", &TframeMTMain::tiMTSpeedBut},
                              {"MTCommButtons", "Touchscreen communicatie toetsen", &TframeMTMain::tiMTCommButtons},
                              {"MTReact", "Touchscreen recties op de bus", &TframeMTMain::tiMTReact},
                              {"MTButtons", "Navigatie- en bedieningsknoppen", &TframeMTMain::tiMTButtons}};
    for (const P &p : pages) {
        if (key != QLatin1String(p.key))
            continue;
        HidePopups();
        lblMTOrigin->setText(QString::fromUtf8(p.title));
        tcTouchMob->setCurrentWidget(this->*p.page);
        // The button leads back to the button designer, so it is not shown on that page itself.
        btnShowButtons->setVisible(key != QLatin1String("MTButtons"));
        // The frame is activated after the switch, when its page is already the current one.
        activateKey(key);
        return;
    }
}

// ---------------------------------------------------------------- pop-ups

void TframeMTMain::HidePopups()
{
    // Hiding what is hidden already does nothing, so callers need not know which pop-up is open.
    coEditButtons->hide();
    coTouchScreen->hide();
    coMTAddMod->hide();
    rectBlurrMain->hide();
}

// Opens one pop-up under its button and closes the other two. The cover is raised first and the
// pop-up after it; in the other order the cover would lie over the pop-up and take its clicks.
void TframeMTMain::showPopup(QFrame *popup, QPushButton *under)
{
    for (QFrame *f : {coEditButtons, coTouchScreen, coMTAddMod})
        if (f != popup)
            f->hide();
    const QRect area = coverArea();
    // Set before show, so the cover has its full size when its showEvent notes where the pointer
    // is.
    rectBlurrMain->setGeometry(area);
    rectBlurrMain->show();
    rectBlurrMain->raise();
    mtbuttons::PaintPopup(popup);
    // The width is needed for the sum below, so the pop-up is sized before it is placed.
    popup->adjustSize();
    const QPoint at = under->mapTo(this, QPoint(0, 0));
    // Centres the pop-up under the button, shifted 4 pixels to the right. A button 100 wide at x
    // 500 and a pop-up of 240 give 500 + 50 - 120 + 4 = 434.
    int left = at.x() + under->width() / 2 - popup->width() / 2 + 4;
    // Keeps the pop-up inside the frame: in one 600 wide the 434 becomes 360. The inner max holds
    // the upper bound at 0 when the pop-up is wider than the frame, since std::clamp requires a
    // lower bound no greater than the upper one.
    left = std::clamp(left, 0, std::max(0, width() - popup->width()));
    // Right under the bar that holds its button, on top of the cover.
    popup->move(left, area.top());
    popup->show();
    popup->raise();
}

// ------------------------------------------------------------ dialog pages

void TframeMTMain::checkName(QLineEdit *edit, QLabel *warning, QPushButton *ok)
{
    // The warning and the OK button move in opposite directions: a refused name shows the one and
    // disables the other, and Enter in the field is stopped along with it.
    const bool valid = ZavCStuff::ValidString(edit->text(), QStringLiteral("FileName"));
    warning->setVisible(!valid);
    ok->setEnabled(valid);
}

void TframeMTMain::showDialogPage(QWidget *pg, QLineEdit *edit, const QString &text)
{
    HidePopups();
    // A page to return to is recorded when it is a designer page. Going from the reactions page to
    // "Sla op als..." and from there to the rename page keeps the reactions page, so Cancel does
    // not lead from one dialog to another.
    if (tcTouchMob->currentWidget() != tiMTSettings && tcTouchMob->currentWidget() != tiMTSaveAs
        && tcTouchMob->currentWidget() != tiNewExport && tcTouchMob->currentWidget() != tiExport)
        MTReturn = tcTouchMob->currentWidget();
    edit->setText(text);
    edit->textChanged(edit->text()); // the check also for an unchanged text
    tcTouchMob->setCurrentWidget(pg);
    edit->setFocus();
    // The proposed name is selected whole, so that typing replaces it.
    edit->selectAll();
}

void TframeMTMain::returnFromDialog()
{
    tcTouchMob->setCurrentWidget(MTReturn ? MTReturn : tiMTButtons);
}

void TframeMTMain::btnNewExportClick()
{
    int n = 0;
    // The count is read under the guard and starts at 0, so a proposal can be made even when the
    // exports cannot be read.
    page.Guard(QStringLiteral("btnNewExportClick"), [&] { n = int(mtexports::Exports().size()); });
    // With two exports the proposal is "NewExport3". It is a suggestion made from the count and is
    // not checked against existing names.
    showDialogPage(tiNewExport, edNewExport, QStringLiteral("NewExport") + QString::number(n + 1));
}

void TframeMTMain::newExportOK()
{
    const QString name = edNewExport->text();
    const int id = mtexports::AddExport(name, page.Where(QStringLiteral("btnNewExportOKClick")));
    returnFromDialog();
    // The list must hold the new export before applyExport looks for its row. If AddExport gave 0,
    // the refreshed list is all that happens.
    GetExports();
    // The new export is current, also when its name exists already (later
    // lookups by name find the first export of it).
    if (id)
        applyExport(id);
}

// Starts from the current name. For a named export saveAsOK refuses that same name, so the user
// has to alter it first.
void TframeMTMain::btnSaveAsClick()
{
    showDialogPage(tiMTSaveAs, edMTSaveAs, ActiveExport);
}

// Copies the current export under a new name. An empty or existing name keeps the page open for
// another try; a failed copy is removed and the source made current again; a good copy becomes the
// current export.
void TframeMTMain::saveAsOK()
{
    const QString name = edMTSaveAs->text();
    if (name.isEmpty())
        return;
    // Case counts here: "hal" is accepted beside "Hal", the exact same name is not.
    if (mtexports::FindExport(name, Qt::CaseSensitive)) {
        trv::prompts().message(kDuplicateName);
        return;
    }
    const QString where = page.Where(QStringLiteral("btnSaveAsOKClick"));
    // Kept apart because ExportNr takes the new key below, while the failure path still has to
    // return to the source.
    const int source = ExportNr;
    int id = 0;
    bool copied = false;
    // The export and every row of its copy in one commit: one wait for the
    // disk, however large the export.
    const bool stored = page.StoreTogether(QStringLiteral("btnSaveAsOKClick"), [&] {
        id = mtexports::AddExport(name, where);
        if (!id)
            return;
        // id and copied are captured by reference: the code after the commit tells from them how
        // far the work came.
        copied = mtexports::CopyExportRows(source, id, where);
        if (!copied) {
            // Half a copy is no export: it goes.
            mtexports::DeleteExportRows(id, where);
            mtexports::DeleteExportRow(id, where);
        }
    });
    // No export row was made, so there is nothing to undo and the current export stays as it was.
    if (!id) {
        returnFromDialog();
        return;
    }
    ExportNr = id;
    ActiveExport = name;
    m_storedName = name;
    // Both tests are needed. When the copying fails and the half copy is cleaned up, the commit
    // itself can succeed: stored is then true and copied false.
    if (!stored || !copied) {
        // The source stays current.
        trv::prompts().message(QStringLiteral("De export \"%1\" kon niet gemaakt worden.").arg(name),
                               trv::PromptKind::Error);
        returnFromDialog();
        GetExports();
        applyExport(source);
        return;
    }
    returnFromDialog();
    GetExports();
    // The copy is current, also when its name differs from another's in case only.
    applyExport(id);
}

void TframeMTMain::btnChangeNameClick()
{
    showDialogPage(tiMTSettings, edChangeExportName, ActiveExport);
}

void TframeMTMain::changeNameOK()
{
    const QString name = edChangeExportName->text();
    DataSet *e = DataModuleKVS ? DataModuleKVS->cdsMTExport : nullptr;
    // The edit writes to the row on which the shared table stands, so the table is first put on
    // the current export. If that row is not found, or there is no data module, nothing is edited.
    if (e && mtexports::LocateExport(ExportNr))
        page.Edit(e, QStringLiteral("btnChangeNameOKClick"), [&] { e->fieldByName(QStringLiteral("NAAM")).setAsString(name); });
    returnFromDialog();
    GetExports();
    applyExport(ExportNr);
}

void TframeMTMain::btnDeleteExportClick()
{
    HidePopups();
    QList<TMTExportRow> rows;
    page.Guard(QStringLiteral("btnDeleteExportClick"), [&] { rows = mtexports::Exports(); });
    // One export must remain for the designer to work on. An empty list, as after a failed read,
    // ends here as well, before anything is deleted.
    if (rows.size() <= 1) {
        trv::prompts().message(kLastExport);
        return;
    }
    const QString q = QStringLiteral("Ben je zeker dat je deze export wil verwijderen.\r") + ActiveExport
                      + QStringLiteral(" zal verwijderd worden uit je project.\rDeze actie kan niet ongedaan gemaakt worden.");
    if (trv::prompts().question(q, int(trv::PromptButton::Yes) | int(trv::PromptButton::No)) != trv::PromptButton::Yes)
        return;
    const QString where = page.Where(QStringLiteral("btnDeleteExportClick"));
    // The key is fixed before the deletion, so both steps act on the same export.
    const int id = ExportNr;
    // Its rows in every table and the export itself in one commit.
    page.StoreTogether(QStringLiteral("btnDeleteExportClick"), [&] {
        // The rows that belong to the export go before the export row itself.
        mtexports::DeleteExportRows(id, where);
        mtexports::DeleteExportRow(id, where);
    });
    {
        const TLoadingScope loading(Loading);
        // With the text gone GetExports does not try to keep the deleted name, which another
        // export may also carry, and it selects the first one left.
        cbeExportNr->setEditText(QString());
    }
    GetExports();
    cbeExportNr->setCurrentIndex(0);
    cbeExportNrChange();
}

// ------------------------------------------------------------ export page

QImage TframeMTMain::hourglass() const
{
    // Drawn at the size of the label, so it takes the exact place of the code that follows.
    QImage img(imgQRCode->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 4));
    p.setBrush(QColor(230, 200, 120));
    // For 272 by 274 this gives cx 136, top 60 and bottom 214. The glass runs from x 76 to 196 and
    // narrows to a point at y 137.
    const int cx = img.width() / 2, top = 60, bottom = img.height() - 60, w = 60;
    // The centre comes twice, once on the way down and once on the way up, which makes a single
    // outline of two triangles that touch.
    const QPointF glass[] = {{qreal(cx - w), qreal(top)},
                             {qreal(cx + w), qreal(top)},
                             {qreal(cx), qreal((top + bottom) / 2)},
                             {qreal(cx + w), qreal(bottom)},
                             {qreal(cx - w), qreal(bottom)},
                             {qreal(cx), qreal((top + bottom) / 2)}};
    p.drawPolygon(glass, 6);
    return img;
}

void TframeMTMain::OpenExportPage()
{
    lblUpdateReady->hide();
    // The hourglass stands until m_export delivers the code through ShowQRCode.
    imgQRCode->setPixmap(QPixmap::fromImage(hourglass()));
    tcTouchMob->setCurrentWidget(tiExport);
    lbProgress->show();
    // Reads the field as it is now, so the page starts with the port that is shown.
    m_export.PortText = edQRPort->text();
    // Passes the name as stored, which is empty for an export shown as "UnNamed".
    m_export.OpenExportPage(ExportNr, m_storedName);
}

// ------------------------------------------------------------ home server

void TframeMTMain::startHGWExport(const QString &where, std::function<void(bool)> done)
{
    // Starts the build on the home server and returns without waiting for it. Without a connection
    // done(false) is called before this method returns, and OnHGWExportEnded is not called.
    trv::remote::RemoteConnection *conn = HomeServerLink ? HomeServerLink() : nullptr;
    if (!conn) {
        if (done)
            done(false);
        return;
    }
    // The remote work uses this copy and not the member, since the user may choose another export
    // while it runs.
    const int nr = ExportNr;
    // Counted up before the call starts and down in its result handler, for success and failure
    // alike.
    ++m_hgwRunning;
    trv::remote::runRemote<bool>(
        this,
        [conn, nr] {
            TServerMethodsHGWClient c(*conn, false);
            c.CreateExport(nr);
            // This only says that the call came back. A failure shows as an outcome that is not
            // ok, and is logged below with its class and message.
            return true;
        },
        [this, nr, where, done](const trv::remote::Outcome<bool> &r) {
            --m_hgwRunning;
            if (!r.ok())
                trv::logError(where + QStringLiteral(" ") + QString::number(nr),
                              QStringLiteral("\r") + r.errorClass + QStringLiteral(", ") + r.errorMessage);
            // The caller's own continuation runs before the general notification, so
            // OnHGWExportEnded finds its work done.
            if (done)
                done(r.ok());
            if (OnHGWExportEnded)
                OnHGWExportEnded(r.ok());
        });
}

void TframeMTMain::CreateHGWExport()
{
    lblUpdateReady->hide();
    // Nothing waits for this build, so no continuation is given; an error still reaches the log.
    startHGWExport(QStringLiteral("MTMain.CreateHGWExport"), {});
}

// Saves the designer's tables and leaves. When there are changes and a home server is connected,
// its copy is built first and finishBack follows from the result; otherwise finishBack runs at
// once.
void TframeMTMain::btnBackClick()
{
    HidePopups();
    // Changes are applied as they are made, so the indicator shown now
    // counts as much as one the save below shows again.
    const bool changed = !lblUpdateReady->isHidden();
    // Hidden before the save, so that a visible notice afterwards can only have come from the
    // save.
    lblUpdateReady->hide();
    lblMTOrigin->setText(kTitle);
    page.Guard(QStringLiteral("btnBackClick/SaveAll"), [] { TOpenDataSets::SaveAll_MT_XML(false); });
    if (HomeServerLink && HomeServerLink()) {
        TSplashScreen::ShowMessage(kHGWBusy);
        if (changed || !lblUpdateReady->isHidden()) {
            lblUpdateReady->hide();
            TSplashScreen::ShowMessage(kHGWChanges);
            // A second click during the build would start another save and another build.
            btnBack->setEnabled(false);
            // The window goes on while the home server builds its copy.
            startHGWExport(QStringLiteral("MTMain.CreateExport"), [this](bool) {
                // Runs on failure too, so the button comes back and the user can leave whatever
                // the result. If the connection drops between the test above and the start, this
                // is called at once with false.
                btnBack->setEnabled(true);
                finishBack();
            });
            return;
        }
    }
    finishBack();
}

// Back takes two steps from a running download server: the first stops the server and shows the
// button designer, the next goes to the home screen. Both ways take down the splash message that
// btnBackClick may have put up.
void TframeMTMain::finishBack()
{
    if (m_export.Server().Running()) {
        m_export.Stop();
        ShowDesignerPage(QStringLiteral("MTButtons"));
        TSplashScreen::Hide();
        return;
    }
    m_export.Stop();
    if (TMainNavigation *n = nav())
        n->btnHomeClick();
    TSplashScreen::Hide();
}

// ------------------------------------------------------------ extra members

void TframeMTMain::FillMTAddMembersList()
{
    // Rebuilds the list in groups, ticks the members that the current export already has, and then
    // opens the pop-up. It therefore opens on each refill, also when applyExport asked for one.
    page.Guard(QStringLiteral("FillMTAddMembersList"), [&] {
        DataSet *add = DataModuleKVS->cdsMTAddMembers;
        if (!add->active())
            TOpenDataSets::MTAddMembersOpen();
        trv::logInfo(QStringLiteral("TframeMTMain.FillMTAddMembersList/MTAddMembers.Filter := ") + add->filter()
                     + QStringLiteral(" RecordCount: ") + QString::number(add->recordCount()));
        QSet<QString> chosen;
        {
            // The walk is made on a clone, so the position of the shared table does not move.
            auto c = add->clone(true);
            for (c->first(); !c->eof(); c->next())
                if (c->fieldByName(QStringLiteral("MTEXPORTID")).asInteger() == ExportNr)
                    chosen.insert(c->fieldByName(QStringLiteral("MEMBERID")).asString());
        }
        // Ticks set from here on describe what is stored. Without this flag lbMTAddModChange could
        // take them for choices by the user and append rows a second time.
        m_filling = true;
        const QSignalBlocker quiet(cbAllMTAddMod);
        lbMTAddMod->clear();
        auto members = DataModuleKVS->cdsMembers->clone(true);
        QFont hf = lbMTAddMod->font();
        hf.setPointSize(14);
        hf.setBold(true);
        hf.setUnderline(true);
        for (const AddGroup &g : addGroups()) {
            // The items wait here because the header stands above them and its number is known
            // only after the walk.
            QList<QListWidgetItem *> items;
            int n = 0;
            for (members->first(); !members->eof(); members->next()) {
                if (!g.types.contains(members->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger()))
                    continue;
                // Counted before the version test, so the header's number includes members that
                // are not listed: three clocks of which one is "RTC_81" give "(3)" above two rows.
                ++n;
                const QString version = members->fieldByName(QStringLiteral("VERSION")).asString();
                if (version == QLatin1String("RTC_81"))
                    continue;
                const QString id = members->fieldByName(QStringLiteral("MEMBERID")).asString();
                auto *it = new QListWidgetItem(members->fieldByName(QStringLiteral("GROUP")).asString() + QLatin1Char('.')
                                               + members->fieldByName(QStringLiteral("ADDRESS")).asString()
                                               + QLatin1Char('-') + members->fieldByName(QStringLiteral("NAME")).asString()
                                               + QStringLiteral(" (") + version + QLatin1Char(')'));
                // The key travels with the item, since the text shown is no reliable way back to
                // the member. lbMTAddModChange reads it from here.
                it->setData(Qt::UserRole, id);
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                it->setCheckState(chosen.contains(id) ? Qt::Checked : Qt::Unchecked);
                items << it;
            }
            auto *header = new QListWidgetItem(trv::promptText(QString::fromUtf8(g.header)) + QStringLiteral(" (")
                                               + QString::number(n) + QLatin1Char(')'));
            header->setFont(hf);
            // A header has no checkable flag. The click handler, lbMTAddModChange and "Alle" all
            // use that flag to tell members from headers.
            header->setFlags(Qt::ItemIsEnabled);
            lbMTAddMod->addItem(header);
            for (QListWidgetItem *it : items)
                lbMTAddMod->addItem(it);
        }
        m_filling = false;
    });
    // Repeated outside the guarded block, for when that block ends early. A flag left on would
    // make the list ignore later ticks.
    m_filling = false;
    showPopup(coMTAddMod, btnAddMembers);
}

// Stores one tick as it changes: a checked member is appended to the current export, an unchecked
// one deleted. It serves clicks in the list as well as the changes made by "Alle".
void TframeMTMain::lbMTAddModChange(QListWidgetItem *item)
{
    if (m_filling || !item || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const QString id = item->data(Qt::UserRole).toString();
    DataSet *add = DataModuleKVS->cdsMTAddMembers;
    if (item->checkState() == Qt::Checked) {
        DataSet *m = DataModuleKVS->cdsMembers;
        auto members = m->clone(true);
        // The member is no longer in the table, so there is nothing to copy and no row is added.
        if (!members->locate(QStringLiteral("MEMBERID"), {id}))
            return;
        trv::logInfo(QStringLiteral("Checked so append: ") + item->text());
        mtexports::LocateExport(ExportNr);
        page.Append(add, QStringLiteral("lbMTAddModChangeCheck"), [&] {
            // Copies by field name whatever both tables have in common. The row's own key and the
            // export key are left out because they must not come from the member, and calculated
            // fields because they are not stored. A field that the member lacks is left as the
            // append made it.
            for (const trv::FieldDef &f : add->fieldDefs()) {
                if (f.isCalculated() || f.name == QLatin1String("MTADDMEMBERSID") || f.name == QLatin1String("MTEXPORTID"))
                    continue;
                if (trv::Field *src = members->findField(f.name); src && !src->isCalculated())
                    add->fieldByName(f.name).setValue(src->value());
            }
            add->fieldByName(QStringLiteral("MTEXPORTID")).setAsInteger(ExportNr);
        });
        page.Guard(QStringLiteral("lbMTAddModChangeCheck"), [] { TOpenDataSets::MTAddMembersSave(); });
        return;
    }
    trv::logInfo(QStringLiteral("Not Checked, so delete: ") + item->text());
    page.Guard(QStringLiteral("lbMTAddModChangeCheck"), [&] {
        auto c = add->clone(true);
        // There is no step in the loop header because the walk ends at the first row removed, and
        // c->next() moves on from the others. The test on the export leaves the same member in
        // other exports untouched.
        for (c->first(); !c->eof();) {
            if (c->fieldByName(QStringLiteral("MTEXPORTID")).asInteger() == ExportNr
                && c->fieldByName(QStringLiteral("MEMBERID")).asString() == id) {
                c->remove();
                break;
            }
            c->next();
        }
        c.reset();
        TOpenDataSets::MTAddMembersSave();
    });
}

void TframeMTMain::cbAllMTAddModChange()
{
    const Qt::CheckState state = cbAllMTAddMod->isChecked() ? Qt::Checked : Qt::Unchecked;
    // Each member checked appends its row, each unchecked deletes it: all of
    // them in one commit. When the database refuses it the list shows what
    // the database holds.
    const bool stored = page.StoreTogether(QStringLiteral("cbAllMTAddModChange"), [&] {
        // setCheckState signals a real change only. A member that is already ticked therefore runs
        // no handler and gets no second row when "Alle" is ticked.
        for (int i = 0; i < lbMTAddMod->count(); ++i) {
            QListWidgetItem *it = lbMTAddMod->item(i);
            if (it->flags() & Qt::ItemIsUserCheckable)
                it->setCheckState(state);
        }
        if (state == Qt::Checked)
            return;
        // Unticking the items removes the rows of the listed members. What follows clears the rows
        // that have no item, such as those of a member whose version is left out of the list.
        DataSet *add = DataModuleKVS->cdsMTAddMembers;
        auto c = add->clone(true);
        // For export 7 the filter reads MTEXPORTID = '7'. The loop below removes rows until none
        // is left, so the filter is what keeps the other exports' rows out of it.
        c->setFilter(QStringLiteral("MTEXPORTID = '") + QString::number(ExportNr) + QLatin1Char('\''));
        c->setFiltered(true);
        c->first();
        while (!c->isEmpty())
            c->remove();
        c.reset();
        TOpenDataSets::MTAddMembersSave();
    });
    if (!stored) {
        // The list and "Alle" show what the database holds, as when the
        // designer is opened: "Alle" is no state of its own.
        FillMTAddMembersList();
        // Resetting the box would otherwise emit toggled and run this method again with the box
        // off, deleting the rows that the refused commit left in place.
        const QSignalBlocker quiet(cbAllMTAddMod);
        cbAllMTAddMod->setChecked(false);
    }
}
