#include "shell/BusMonitorList.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"
#include "shell/ScreenTranslator.h"
#include "shell/uMainform.h"
#include "shell/uOpenForms.h"

#include "bus/TRV_BusConnection.h"
#include "bus/frSynchronize.h"
#include "bus/uVersionCheck.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uFrameHelper.h"
#include "data/uHelpFiles.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/GiveWayArea.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/WrappingCheckBox.h"
#include "shell/uSplashScreen.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/StackPage.h"
#include "platform/ui/UpDownScroll.h"

#include <QBoxLayout>
#include <algorithm>
#include <QCheckBox>
#include <QEvent>
#include <QMouseEvent>
#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>

using trv::ui::button;

namespace {

constexpr int kMultiviewMax = 220;
constexpr int kMultiviewMin = 50;

QFrame *popup(const char *name, const QString &title, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    auto *l = new QVBoxLayout(f);
    auto *t = new QLabel(title, f);
    QFont tf = t->font();
    tf.setBold(true);
    t->setFont(tf);
    l->addWidget(t);
    f->hide();
    return f;
}

// A link that a frame built on first use fills in its set-up: until the
// frame exists, the link builds it and hands the call over to the link the
// frame put in. A copy of the link made before (the tiles keep one) does
// the same.
template <class... A>
void linkOnFirstUse(TMainNavigation *nav, const QString &editorClass, std::function<void(A...)> TMainNavigation::TLinks::*link)
{
    if (!TEditorRegistry::Find(editorClass))
        return;
    nav->Links.*link = [nav, editorClass, link](A... args) {
        // Copies: the frame's set-up replaces this very link.
        TMainNavigation *n = nav;
        const QString cls = editorClass;
        const auto l = link;
        if (!n->Dispatcher().exists(cls)) {
            n->Links.*l = nullptr;
            n->BuildOnFirstUse(cls);
        }
        if (!(n->Links.*l))
            throw trv::Error(QStringLiteral("EAccessViolation"), cls + QStringLiteral(" is not available"));
        (n->Links.*l)(args...);
    };
}

// The search's own loading label and indicator replace the placeholders
// of its panel once it is built.
void takeSearchIndicators(TMainNavigation &nav, QWidget *frame)
{
    auto *ownLabel = frame ? frame->findChild<QLabel *>(QStringLiteral("lblLoading")) : nullptr;
    auto *ownBusy = frame ? frame->findChild<QWidget *>(QStringLiteral("aiWaiting")) : nullptr;
    if (!ownLabel || !ownBusy)
        return;
    delete nav.lblLoading;
    delete nav.aiWaiting;
    nav.lblLoading = ownLabel;
    nav.aiWaiting = ownBusy;
    if (QLayout *l = nav.rectSearch->layout())
        l->setContentsMargins(0, 0, 0, 0);
}

} // namespace

TMainNavigation::TMainNavigation(const TMainHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    s_instance = this;
    m_dispatch = std::make_unique<TEditorDispatcher>(host.window, host.tcMaster, host.tiMain, host.tcMain);
    tiNotAvailable = m_dispatch->ensurePage(host.tcMain, QStringLiteral("tiNotAvailable"));
    lblNotAvailable = new QLabel(tiNotAvailable);
    lblNotAvailable->setObjectName(QStringLiteral("lblNotAvailable"));
    lblNotAvailable->setAlignment(Qt::AlignCenter);
    tiNotAvailable->layout()->addWidget(lblNotAvailable);

    buildNavigationPage();
    buildWorkRow();
    buildRightPanel();
    buildSelectionPanel();
    buildInsertMemberPanel();
    wireDispatcher();
    connect(host.tcMain, &QStackedWidget::currentChanged, this, [this] { tcMainChange(); });
    Links.MembersSave = [] { TOpenDataSets::MembersSave(true); };
    if (TEditorRegistry::Find(QStringLiteral("ZavSelPermissions")))
        Links.RecomputePermissions = [this] { OpenScreen(QStringLiteral("ZavSelPermissions")); };
    Links.CheckVersions = [] { TVersionCheck::CheckVersions(); };
    Links.FillSyncGrid = [this] {
        if (auto *f = qobject_cast<TframeSynchronize *>(m_dispatch->editor(QStringLiteral("TframeSynchronize"))))
            f->FillMembersGrid();
    };
    if (host.window)
        host.window->installEventFilter(this);
    // The mouse over the window's background closes the pop-ups.
    host.tiMain->setMouseTracking(true);
    host.tiMain->installEventFilter(this);
}

bool TMainNavigation::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_host.window && e->type() == QEvent::Resize && m_dispatch) {
        ArrangeSearchPanel();
        if (RectBlurrInsert && RectBlurrInsert->isVisible())
            placeBlurrInsert();
    } else if (loSearchUnpinned && o == loSearchUnpinned->parentWidget() && e->type() == QEvent::LayoutRequest) {
        // Another screen (or page) in the working area may need more room:
        // the results beside it move under the bus monitor when it does.
        ArrangeSearchPanel();
    } else if (o == m_host.tiBusMonitor && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) {
        // The page's layout has placed the list and the results by now.
        FitPinnedSearch();
    } else if (m_pickerOver && o == m_pickerOver && e->type() == QEvent::Resize) {
        placeBlurrInsert();
    } else if (o == m_host.rectRight && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) {
        // The picker's panel widens after the overlay was laid: the overlay
        // follows its edge, so it never lies over the picker.
        if (RectBlurrInsert && RectBlurrInsert->isVisible())
            placeBlurrInsert();
    }
    else if (o == m_host.tiMain && e->type() == QEvent::Show) {
        BuildMainArea();
    } else if (o == m_host.tiMain && e->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
        bool overPopup = false;
        for (QFrame *p : {rectInstallerDetails, rectQRHelp, rectHelp, rectLogicFunctions})
            overPopup = overPopup || (p && p->isVisible() && p->geometry().contains(at));
        if (!overPopup)
            HidePopups();
    } else if ((o == loSelection && e->type() == QEvent::Resize)
               || (m_dispatch && o == m_dispatch->tcModules && e->type() == QEvent::LayoutRequest)) {
        // Also when the editor shown, or a page of it, asks for other room:
        // the panel kept open must never push the window past the screen.
        placeMultiView();
        loSelectionResize();
    }
    else if (o == rectBlurr && (e->type() == QEvent::Enter || e->type() == QEvent::MouseButtonPress))
        rectMultiViewClose();
    else if (rectBlurr && o == rectBlurr->parentWidget() && e->type() == QEvent::Resize)
        rectBlurr->setGeometry(rectBlurr->parentWidget()->rect());
    return QObject::eventFilter(o, e);
}

// ------------------------------------------------------------ selection panel

void TMainNavigation::buildSelectionPanel()
{
    // The module page: the selection panel left of the module editors, and
    // a blur layer over the editors while the panel is open on demand.
    QWidget *mods = m_dispatch->tiModules;
    QStackedWidget *tcModules = m_dispatch->tcModules;
    auto *ml = qobject_cast<QBoxLayout *>(mods->layout());
    loSelection = new QWidget(mods);
    loSelection->setObjectName(QStringLiteral("loSelection"));
    auto *row = new QHBoxLayout(loSelection);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The panel keeps its place in the row at the width it holds for good
    // (closed, or kept open); opened on demand it lies over the editors
    // instead of pushing them aside, so a wide editor neither squeezes nor
    // makes the window grow, and the panel stays open until the user leaves
    // it.
    rectMultiViewPlace = new QWidget(loSelection);
    rectMultiViewPlace->setObjectName(QStringLiteral("rectMultiViewPlace"));
    rectMultiView = new QFrame(loSelection);
    rectMultiView->setObjectName(QStringLiteral("rectMultiView"));
    rectMultiView->setFrameShape(QFrame::StyledPanel);
    auto *vl = new QVBoxLayout(rectMultiView);
    vl->setContentsMargins(2, 2, 2, 2);
    tbMultiView = new QWidget(rectMultiView);
    tbMultiView->setObjectName(QStringLiteral("tbMultiView"));
    auto *tl = new QHBoxLayout(tbMultiView);
    tl->setContentsMargins(0, 0, 0, 0);
    btnMultiView = button(tbMultiView, "btnMultiView", QStringLiteral("≡"), QStringLiteral("Toon de members"));
    tl->addWidget(btnMultiView);
    vl->addWidget(tbMultiView);
    // Without the selection list there is no panel: its "not available"
    // page would stand beside the editor's own, two such pages at once.
    // The list is built when the module page is first shown, or before when
    // it is asked for (TframeSelection::Instance(), its link).
    if (TEditorRegistry::Find(QStringLiteral("TframeSelection"))) {
        linkOnFirstUse(this, QStringLiteral("TframeSelection"), &TLinks::SelectFirstItem);
        connect(m_dispatch->tcMain, &QStackedWidget::currentChanged, this, [this] {
            if (m_dispatch->tcMain->currentWidget() == m_dispatch->tiModules)
                BuildOnFirstUse(QStringLiteral("TframeSelection"));
            else if (!MVStayopen)
                // Opened on demand (the pointer passed its strip on the way
                // to Home, say), the panel closes with the page: the next
                // editor is not shown under its cover.
                rectMultiViewClose();
        });
    } else {
        rectMultiView->hide();
        rectMultiViewPlace->hide();
    }
    if (ml)
        ml->removeWidget(tcModules);
    auto *editors = new QWidget(loSelection);
    editors->setObjectName(QStringLiteral("rectModules"));
    auto *el = new QVBoxLayout(editors);
    el->setContentsMargins(0, 0, 0, 0);
    // An editor taller than the room the window leaves it scrolls in its
    // own place: the window keeps a height that a screen of 768 pixels
    // holds with a title bar and a panel.
    auto *scroll = new trv::ui::UpDownScroll(editors, QStringLiteral("scrModules"));
    scroll->setContents(tcModules);
    el->addWidget(scroll);
    tcModules->installEventFilter(this);
    rectBlurr = new QFrame(editors);
    rectBlurr->setObjectName(QStringLiteral("rectBlurr"));
    rectBlurr->setStyleSheet(QStringLiteral("QFrame#rectBlurr { background: rgba(0,0,0,128); }"));
    rectBlurr->setAttribute(Qt::WA_Hover);
    rectBlurr->hide();
    rectBlurr->installEventFilter(this);
    // Opened on demand, the panel lies over the editors with this cover
    // under it: Escape closes it as moving onto the cover does.
    trv::ui::closeOnEscape(rectBlurr, [this] { rectMultiViewClose(); });
    row->addWidget(rectMultiViewPlace);
    row->addWidget(editors, 1);
    if (ml)
        ml->addWidget(loSelection, 1);
    // The blur layer covers the editors whatever their size.
    editors->installEventFilter(this);
    connect(btnMultiView, &QPushButton::clicked, this, [this] {
        if (MVStayopen)
            return;
        if (rectMultiView->width() == kMultiviewMin)
            rectMultiViewOpen();
        else
            rectMultiViewClose();
    });
    loSelection->installEventFilter(this);
    rectMultiView->setFixedWidth(kMultiviewMin);
    placeMultiView();
}

void TMainNavigation::placeMultiView()
{
    rectMultiViewPlace->setFixedWidth(MVStayopen ? rectMultiView->width() : kMultiviewMin);
    rectMultiView->setGeometry(0, 0, rectMultiView->width(), loSelection->height());
    rectMultiView->raise();
}

// ------------------------------------------------------------ picker place

namespace {
// The picker's panel over another page: as wide as in the right-hand
// panel, leaving the page's left part in view under the cover.
constexpr int kPickerOverWidth = 500;
constexpr int kPickerOverLeft = 200;
} // namespace

void TMainNavigation::buildInsertMemberPanel()
{
    QStackedWidget *right = tcRight();
    if (!right)
        return;
    tiInsertMember = new QWidget;
    tiInsertMember->setObjectName(QStringLiteral("tiInsertMember"));
    auto *pl = new QVBoxLayout(tiInsertMember);
    pl->setContentsMargins(0, 0, 0, 0);
    rectInsertMember = new QFrame(tiInsertMember);
    rectInsertMember->setObjectName(QStringLiteral("rectInsertMember"));
    // Opaque: over another page (ShowPickerPage) nothing shows through it.
    rectInsertMember->setAutoFillBackground(true);
    auto *rl = new QVBoxLayout(rectInsertMember);
    rl->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    imgCloseInsertMember = button(rectInsertMember, "imgCloseInsertMember", QStringLiteral("✕"),
                                  QStringLiteral("Sluiten zonder te kiezen"));
    imgCloseInsertMember->setFlat(true);
    bar->addWidget(imgCloseInsertMember);
    rl->addLayout(bar);
    pl->addWidget(rectInsertMember);
    right->addWidget(tiInsertMember);
    // The picker lives here for the whole run, built the first time it is
    // asked for (BuildOnFirstUse); without it the page stays empty.
    const auto closePicker = [this] {
        if (Links.CloseInsertMember)
            Links.CloseInsertMember();
    };
    connect(imgCloseInsertMember, &QPushButton::clicked, this, closePicker);
    // Escape closes it too, as the close image does: the line handed to it
    // comes back whole and the cover goes.
    trv::ui::closeOnEscape(rectInsertMember, closePicker);

    QWidget *over = m_host.tiMain;
    RectBlurrInsert = new QFrame(over);
    RectBlurrInsert->setObjectName(QStringLiteral("RectBlurrInsert"));
    RectBlurrInsert->setStyleSheet(QStringLiteral("QFrame#RectBlurrInsert { background: rgba(0,0,0,110); }"));
    RectBlurrInsert->hide();
    if (m_host.rectRight)
        m_host.rectRight->installEventFilter(this);
    if (m_host.tiBusMonitor)
        m_host.tiBusMonitor->installEventFilter(this);
}

QWidget *TMainNavigation::BuildOnFirstUse(const QString &editorClass)
{
    const std::pair<const char *, QWidget *> places[] = {
        {"TframeInsertMember", rectInsertMember}, {"TframeSelection", rectMultiView}, {"TframeSearch", rectSearch}};
    QWidget *place = nullptr;
    for (const auto &[name, at] : places)
        if (editorClass == QLatin1String(name))
            place = at;
    if (!place || !TEditorRegistry::Find(editorClass))
        return nullptr;
    // Once: a frame that is gone (the window closing) is not made again.
    const bool made = !m_dispatch->exists(editorClass);
    QWidget *frame = m_dispatch->ensureEditor(editorClass, place).widget;
    if (made && place == rectSearch)
        takeSearchIndicators(*this, frame);
    return frame;
}


QStackedWidget *TMainNavigation::tcRight() const
{
    return m_host.tiBusMonitor ? qobject_cast<QStackedWidget *>(m_host.tiBusMonitor->parentWidget()) : nullptr;
}

int TMainNavigation::RightPanelWidth() const
{
    return m_host.rectRight ? m_host.rectRight->width() : 0;
}

void TMainNavigation::SetRightPanelWidth(int width)
{
    QSplitter *split = m_host.splitMain;
    QWidget *panel = m_host.rectRight;
    if (!panel)
        return;
    const int at = split ? split->indexOf(panel) : -1;
    if (at <= 0) {
        panel->resize(width, panel->height());
        return;
    }
    QList<int> sizes = split->sizes();
    const int diff = width - sizes[at];
    sizes[at] = width;
    sizes[at - 1] = std::max(0, sizes[at - 1] - diff);
    split->setSizes(sizes);
    // Shown or not, the panel has the width asked for at once.
    panel->resize(width, panel->height());
}

void TMainNavigation::placeBlurrInsert()
{
    QWidget *over = RectBlurrInsert->parentWidget();
    QRect r = over->rect();
    if (m_pickerOver && over == m_pickerOver) {
        // Over another page: the panel at its right edge, the cover left of it.
        const int width = std::min(kPickerOverWidth, std::max(0, over->width() - kPickerOverLeft));
        rectInsertMember->setGeometry(over->width() - width, 0, width, over->height());
        r.setRight(over->width() - width - 1);
        RectBlurrInsert->setGeometry(r);
        RectBlurrInsert->raise();
        rectInsertMember->raise();
        return;
    }
    if (m_host.rectRight && m_host.rectRight->isVisible()) {
        const int left = m_host.rectRight->mapTo(over, QPoint(0, 0)).x();
        if (left > 0)
            r.setRight(left - 1);
    }
    RectBlurrInsert->setGeometry(r);
    RectBlurrInsert->raise();
}

void TMainNavigation::ShowBlurrInsert(bool show)
{
    if (!RectBlurrInsert)
        return;
    // While the picker is open the working area lies under the overlay and
    // takes no input: it gives way, so the picker gets the width it asks for
    // also where the screen shown there needs more (at 1024 px the picker
    // was squeezed until its list lay over its family buttons). What the
    // working area shows keeps its least width (its captions whole, no
    // scroll bar): its right part lies under the picker. Closed, the working
    // area's own minimum holds again.
    if (m_host.workArea)
        m_host.workArea->setGivingWay(show);
    if (show) {
        placeBlurrInsert();
        RectBlurrInsert->show();
    } else {
        RectBlurrInsert->hide();
        // Closed over another page: back in the right-hand panel.
        dockPicker();
    }
}

void TMainNavigation::ShowPickerPage()
{
    QWidget *shown = m_host.tcMaster ? m_host.tcMaster->currentWidget() : nullptr;
    if (shown && shown != m_host.tiMain && rectInsertMember && RectBlurrInsert)
        floatPickerOver(shown);
    else
        dockPicker();
}

void TMainNavigation::floatPickerOver(QWidget *page)
{
    if (m_pickerOver == page)
        return;
    dockPicker();
    m_pickerOver = page;
    // Taken out of the right-hand panel (and its layout) onto the page,
    // over what the page shows; the page's resizing moves them along.
    RectBlurrInsert->setParent(page);
    rectInsertMember->setParent(page);
    page->installEventFilter(this);
    placeBlurrInsert();
    rectInsertMember->show();
}

void TMainNavigation::dockPicker()
{
    if (!m_pickerOver) {
        m_pickerOver = nullptr;
        return;
    }
    m_pickerOver->removeEventFilter(this);
    m_pickerOver = nullptr;
    const bool covering = RectBlurrInsert->isVisible();
    RectBlurrInsert->setParent(m_host.tiMain);
    RectBlurrInsert->setVisible(covering);
    if (auto *l = tiInsertMember ? tiInsertMember->layout() : nullptr) {
        rectInsertMember->setParent(tiInsertMember);
        l->addWidget(rectInsertMember);
        rectInsertMember->show();
    }
    if (covering)
        placeBlurrInsert();
}

bool TMainNavigation::MultiViewOpen() const
{
    return rectMultiView && rectMultiView->maximumWidth() >= kMultiviewMax;
}

void TMainNavigation::rectMultiViewOpen()
{
    rectMultiView->setFixedWidth(kMultiviewMax);
    placeMultiView();
    if (MVStayopen) {
        tbMultiView->hide();
        rectBlurr->hide();
    } else {
        rectBlurr->setGeometry(rectBlurr->parentWidget()->rect());
        rectBlurr->raise();
        rectBlurr->show();
        rectMultiView->raise();
    }
}

void TMainNavigation::rectMultiViewClose()
{
    rectMultiView->setFixedWidth(kMultiviewMin);
    placeMultiView();
    if (!MVStayopen)
        tbMultiView->show();
    rectBlurr->hide();
    IDStayopen = false;
}

void TMainNavigation::loSelectionResize()
{
    QWidget *editor = m_dispatch->tcModules->currentWidget();
    // What the editor asks for and what it needs at the least, on the page
    // it shows now (an editor's pages differ).
    const int editorWidth = editor ? std::max(editor->sizeHint().width(), editor->minimumSizeHint().width()) : 0;
    const bool openOnDemand = MultiViewOpen() && !MVStayopen;
    if (loSelection->width() > editorWidth + kMultiviewMax) {
        MVStayopen = true;
        rectMultiViewOpen();
        // Kept open, the panel adds its width to what the window needs: on
        // a window that then no longer fits its screen (a window whose
        // contents scroll is as wide as they need, so the width above proves
        // nothing there) it opens on demand instead.
        QWidget *window = loSelection->window();
        const QRect area = trv::ui::AvailableArea(window);
        const int frame = window->frameGeometry().width() - window->geometry().width();
        if (!area.isEmpty() && trv::ui::ContentsMinimumSize(window).width() > area.width() - frame) {
            MVStayopen = false;
            if (openOnDemand) {
                tbMultiView->show();
                rectMultiViewOpen();
            } else
                rectMultiViewClose();
        }
    } else if (MVStayopen) {
        // No longer room to keep it open: it closes to its strip. A panel
        // the user opened on demand lies over the editors, needs no room,
        // and stays open until the user leaves it.
        MVStayopen = false;
        rectMultiViewClose();
    }
}

TMainNavigation *TMainNavigation::Made()
{
    if (s_instance)
        return s_instance;
    TMainform *window = TMainform::Instance();
    return window ? window->Navigation.get() : nullptr;
}

TMainNavigation::~TMainNavigation()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void TMainNavigation::MoveFormToTab(QWidget *page, QWidget *form)
{
    TEditorDispatcher::MoveFormToTab(page, form);
}

void TMainNavigation::CreateMTMain()
{
    m_dispatch->CreateMTMain();
}

QWidget *TMainNavigation::DispatchedEditor(const QString &editorClass) const
{
    return m_dispatch->editor(editorClass);
}

QString TMainNavigation::ThePrevRetForm() const
{
    return m_dispatch->ThePrevRetForm;
}

// ------------------------------------------------------------------ building

void TMainNavigation::buildNavigationPage()
{
    QWidget *place = m_host.tilePlace;
    auto *l = place->layout() ? qobject_cast<QBoxLayout *>(place->layout()) : new QVBoxLayout(place);
    if (l)
        l->setContentsMargins(0, 0, 0, 0);
    tcNavigation = new QStackedWidget(place);
    tcNavigation->setObjectName(QStringLiteral("tcNavigation"));
    tiNavigationOriginal = new trv::ui::StackPage;
    tiNavigationOriginal->setObjectName(QStringLiteral("tiNavigationOriginal"));
    tiNavigationScreens = new trv::ui::StackPage;
    tiNavigationScreens->setObjectName(QStringLiteral("tiNavigationScreens"));
    tcNavigation->addWidget(tiNavigationOriginal);
    tcNavigation->addWidget(tiNavigationScreens);
    if (l)
        l->addWidget(tcNavigation, 1);

    rectNavNavigation = new QFrame(place);
    rectNavNavigation->setObjectName(QStringLiteral("rectNavNavigation"));
    auto *nl = new QHBoxLayout(rectNavNavigation);
    nl->setContentsMargins(0, 0, 0, 0);
    Button4 = button(rectNavNavigation, "Button4", QStringLiteral("Vorige"));
    Button8 = button(rectNavNavigation, "Button8", QStringLiteral("Moduleoverzicht openen"));
    Button9 = button(rectNavNavigation, "Button9", QStringLiteral("Tekening overzicht"));
    Button7 = button(rectNavNavigation, "Button7", QStringLiteral("Volgende"));
    for (QPushButton *b : {Button4, Button8, Button9, Button7})
        nl->addWidget(b);
    if (l)
        l->addWidget(rectNavNavigation);
    // The drawing pages (the drawing navigation's tcNavScreens) slide
    // within tiNavigationScreens before Back leaves it.
    auto navScreens = [this] {
        auto *screens = tiNavigationScreens->findChild<QStackedWidget *>(QStringLiteral("tcNavScreens"));
        return tcNavigation->currentWidget() == tiNavigationScreens ? screens : nullptr;
    };
    connect(Button4, &QPushButton::clicked, this, [this, navScreens] {
        if (QStackedWidget *screens = navScreens(); screens && screens->currentIndex() > 0)
            screens->setCurrentIndex(screens->currentIndex() - 1);
        else if (tcNavigation->currentIndex() > 0)
            tcNavigation->setCurrentIndex(tcNavigation->currentIndex() - 1);
    });
    connect(Button7, &QPushButton::clicked, this, [this, navScreens] {
        if (m_host.tcMain->currentWidget() != m_host.tcMain->findChild<QWidget *>(QStringLiteral("tiNavigation")))
            return;
        if (tcNavigation->currentIndex() < tcNavigation->count() - 1)
            tcNavigation->setCurrentIndex(tcNavigation->currentIndex() + 1);
        else if (QStackedWidget *screens = navScreens(); screens && screens->currentIndex() < screens->count() - 1)
            screens->setCurrentIndex(screens->currentIndex() + 1);
    });
    connect(Button8, &QPushButton::clicked, this, [this] { tcNavigation->setCurrentWidget(tiNavigationOriginal); });
    connect(Button9, &QPushButton::clicked, this, [this] { tcNavigation->setCurrentWidget(tiNavigationScreens); });
    connect(tcNavigation, &QStackedWidget::currentChanged, this, [this] {
        const bool tiles = tcNavigation->currentWidget() == tiNavigationOriginal
            && m_host.tcMain->currentWidget()
                == m_host.tcMain->findChild<QWidget *>(QStringLiteral("tiNavigation"), Qt::FindDirectChildrenOnly);
        if (m_tiles)
            m_tiles->SetModuleSelectionWidth(tiles);
    });
}

void TMainNavigation::BuildMainArea()
{
    if (m_mainAreaMade)
        return;
    m_mainAreaMade = true;
    buildLeftBar();
    buildHomeBar();
    buildPopups();
    // Made on a page already shown: a child made after its parent was shown
    // stays hidden until it is shown itself.
    for (QWidget *w : std::initializer_list<QWidget *>{panLNav, rectModuleSelection, btnAssistant, btnTouchMob, btnSferen,
                                                       btnSoftwareSettings, btnHelpScreens, btnIOT, btnLogicScreens,
                                                       btnNotifications, Button1, Image14, rectIOT})
        if (w->parentWidget() && w->parentWidget()->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    UpdateToSync();
    if (MainAreaBuilt)
        MainAreaBuilt();
    // A window already shown was translated without them.
    if (m_host.window && m_host.window->isVisible() && trv::shell::TranslatesScreens())
        trv::shell::TranslateScreen(m_host.window);
}

// The row of the main page's working area: the left bar's place, the work
// (splitter) and the place of the search results when they are not pinned.
// Made at start (the work is moved into it once, before anything is shown);
// the bar itself comes with BuildMainArea.
void TMainNavigation::buildWorkRow()
{
    leftArea = new QWidget;
    leftArea->setObjectName(QStringLiteral("loLeft"));
    auto *row = new QHBoxLayout(leftArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The bar and the strip stand left of the working area, outside its
    // splitter (whose sizes the window keeps for the bus monitor).
    QWidget *work = m_host.splitMain ? static_cast<QWidget *>(m_host.splitMain) : m_host.tcMain;
    auto *outer = work->parentWidget() ? qobject_cast<QBoxLayout *>(work->parentWidget()->layout()) : nullptr;
    if (outer) {
        const int at = outer->indexOf(work);
        const int stretch = at >= 0 ? outer->stretch(at) : 1;
        auto *rowHost = new QWidget(work->parentWidget());
        rowHost->setObjectName(QStringLiteral("loWorkArea"));
        auto *rl = new QHBoxLayout(rowHost);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(0);
        outer->removeWidget(work);
        rl->addWidget(leftArea);
        rl->addWidget(work, 1);
        loSearchUnpinned = new QWidget(rowHost);
        loSearchUnpinned->setObjectName(QStringLiteral("loSearchUnpinned"));
        // Its share of the room left (up to its maximum width): with a size
        // policy that ignores its hint it would otherwise get none.
        rl->addWidget(loSearchUnpinned, 1);
        rowHost->installEventFilter(this);
        outer->insertWidget(at >= 0 ? at : outer->count(), rowHost, stretch);
    } else {
        leftArea->setParent(work->parentWidget());
        loSearchUnpinned = new QWidget(work->parentWidget());
        loSearchUnpinned->setObjectName(QStringLiteral("loSearchUnpinned"));
    }
    (new QVBoxLayout(loSearchUnpinned))->setContentsMargins(0, 0, 0, 0);
    loSearchUnpinned->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    loSearchUnpinned->setMinimumWidth(0);
    loSearchUnpinned->setMaximumWidth(0);
    leftArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TMainNavigation::buildLeftBar()
{
    auto *row = static_cast<QBoxLayout *>(leftArea->layout());
    panLNav = new QFrame(leftArea);
    panLNav->setObjectName(QStringLiteral("panLNav"));
    auto *l = new QVBoxLayout(panLNav);
    l->setContentsMargins(4, 4, 4, 4);
    btnMembersList = button(panLNav, "btnMembersList", QStringLiteral("Members"), QStringLiteral("Toon de lijst van de members"));
    btnAddMember = button(panLNav, "btnAddMember", QStringLiteral("Nieuw"), QStringLiteral("Voeg een member toe"));
    btnChangeMember = button(panLNav, "btnChangeMember", QStringLiteral("Wijzig"), QStringLiteral("Wijzig de member"));
    btnSearchMod = button(panLNav, "btnSearchMod", QStringLiteral("Zoek"), QStringLiteral("Waar wordt deze member gebruikt?"));
    btnModToSoft = button(panLNav, "btnModToSoft", QStringLiteral("M > S"), QStringLiteral("Van Module naar Software"));
    btnSoftToMod = button(panLNav, "btnSoftToMod", QStringLiteral("S > M"), QStringLiteral("Van Software naar Module"));
    imgCBInvisible = button(panLNav, "imgCBInvisible", QStringLiteral("[ ]"), QStringLiteral("Verberg de checkboxes"));
    imgCBVisible = button(panLNav, "imgCBVisible", QStringLiteral("[x]"), QStringLiteral("Toon checkboxes"));
    btnQRHelp = button(panLNav, "btnQRHelp", QStringLiteral("QR"));
    for (QPushButton *b : {btnMembersList, btnAddMember, btnChangeMember, btnSearchMod, btnModToSoft, btnSoftToMod,
                           imgCBInvisible, imgCBVisible})
        l->addWidget(b);
    l->addStretch();
    l->addWidget(btnQRHelp);
    imgCBVisible->hide();
    btnSearchMod->hide();
    btnQRHelp->hide();
    row->addWidget(panLNav);

    rectModuleSelection = new QWidget(leftArea);
    row->addWidget(rectModuleSelection);
    m_tiles = std::make_unique<TNavigationTiles>(tiNavigationOriginal, rectModuleSelection);
    // The strip's width follows the page shown (tcMainChange).
    const bool onTiles = m_host.tcMain->currentWidget()
            == m_host.tcMain->findChild<QWidget *>(QStringLiteral("tiNavigation"), Qt::FindDirectChildrenOnly)
        && tcNavigation->currentWidget() == tiNavigationOriginal;
    m_tiles->SetModuleSelectionWidth(onTiles);
    panLNav->setFixedWidth(112);

    connect(btnMembersList, &QPushButton::clicked, this, [this] {
        if (Links.RecomputePermissions)
            Links.RecomputePermissions();
        ShowMembersList();
    });
    connect(btnAddMember, &QPushButton::clicked, this, [this] {
        if (projectFolderSet())
            OpenScreen(QStringLiteral("TAddNewMember"));
    });
    connect(btnChangeMember, &QPushButton::clicked, this, [this] {
        if (!projectFolderSet())
            return;
        ScreenArgument = DataModuleKVS ? trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID") : QString();
        OpenScreen(QStringLiteral("TChangeMember"));
    });
    connect(btnSearchMod, &QPushButton::clicked, this, [this] {
        if (projectFolderSet() && DataModuleKVS)
            LaunchTheSearch(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), false);
    });
    connect(btnModToSoft, &QPushButton::clicked, this, [this] { btnModToSoftClick(); });
    connect(btnSoftToMod, &QPushButton::clicked, this, [this] { btnSoftToModClick(); });
    connect(btnQRHelp, &QPushButton::clicked, this, [this] { ShowQR(); });
    connect(imgCBInvisible, &QPushButton::clicked, this, [this] {
        imgCBInvisible->hide();
        imgCBVisible->show();
        ActivateAFrame();
    });
    connect(imgCBVisible, &QPushButton::clicked, this, [this] {
        imgCBVisible->hide();
        imgCBInvisible->show();
        ActivateAFrame();
    });
}

void TMainNavigation::buildHomeBar()
{
    QWidget *parent = m_host.homeBar ? m_host.homeBar->parentWidget() : m_host.tiMain;
    btnAssistant = button(parent, "btnAssistant", QStringLiteral("Assistent"));
    btnTouchMob = button(parent, "btnTouchMob", QStringLiteral("App"), QStringLiteral("Touchpanel en mobiele app"));
    btnSferen = button(parent, "btnSferen", QStringLiteral("Sferen"));
    btnSoftwareSettings = button(parent, "btnSoftwareSettings", QStringLiteral("Instellingen"));
    badgeDosgeg = new QLabel(QStringLiteral("!"), parent);
    badgeDosgeg->setObjectName(QStringLiteral("badgeDosgeg"));
    badgeDosgeg->setToolTip(QStringLiteral("Vul alsjeblieft de projectgegevens aan!"));
    badgeDosgeg->setStyleSheet(QStringLiteral("QLabel { background: #d32f2f; color: white; border-radius: 8px; padding: 0 5px; font-weight: bold; }"));
    badgeDosgeg->hide();
    btnHelpScreens = button(parent, "btnHelpScreens", QStringLiteral("Help"));
    btnIOT = button(parent, "btnIOT", QStringLiteral("IoT"));
    btnToSync = button(parent, "btnToSync", QStringLiteral("Sync"), QStringLiteral("Members die nog gesynchroniseerd moeten worden"));
    lblbadgeToSync = new QLabel(parent);
    lblbadgeToSync->setObjectName(QStringLiteral("lblbadgeToSync"));
    lblbadgeToSync->setStyleSheet(QStringLiteral("QLabel { background: #f57c00; color: white; border-radius: 8px; padding: 0 5px; }"));
    btnToSync->hide();
    lblbadgeToSync->hide();
    btnLogicScreens = button(parent, "btnLogicScreens", QStringLiteral("Logica"));
    btnNotifications = button(parent, "btnNotifications", QStringLiteral("Berichten"));
    Button1 = button(parent, "Button1", QStringLiteral("Tellers"));
    Image14 = button(parent, "Image14", QString(), QStringLiteral("Naar de website"));
    Image14->setFlat(true);
    {
        // The logo drawn for the bar's height, at that size: the large one
        // scaled down to an icon is a smudge.
        ZavPictures &pics = ZavPictures::instance();
        const int at = pics.ilLogo.IndexOfExact(QStringLiteral("Korvanel-24"));
        const QImage logo = at >= 0 ? pics.ilLogo.Bitmap(at) : QImage();
        if (!logo.isNull()) {
            Image14->setIcon(QIcon(QPixmap::fromImage(logo)));
            Image14->setIconSize(logo.size());
        } else {
            Image14->setText(QStringLiteral("www"));
        }
    }
    connect(Image14, &QPushButton::clicked, this, [] { THelpFiles::GoToHomePage(); });
    if (m_host.homeBar) {
        int at = 1; // after btnHome
        for (QWidget *w : std::initializer_list<QWidget *>{btnAssistant, btnTouchMob, btnSferen, btnSoftwareSettings,
                                                           badgeDosgeg, btnHelpScreens, btnIOT, btnToSync, lblbadgeToSync,
                                                           btnLogicScreens, btnNotifications, Button1})
            m_host.homeBar->insertWidget(at++, w);
        m_host.homeBar->addWidget(Image14);
    }

    connect(btnAssistant, &QPushButton::clicked, this, [this] {
        TOpenForms::OpenAssistant(false);
        rectActions->setFixedHeight(0);
    });
    connect(btnTouchMob, &QPushButton::clicked, this, [this] { btnTouchMobClick(); });
    connect(btnSferen, &QPushButton::clicked, this, [this] {
        if (!projectFolderSet() || !DataModuleKVS)
            return;
        DataModuleKVS->PreviousRetForm = DataModuleKVS->RetForm;
        setKeyAndActivate(QStringLiteral("Sferen"));
    });
    connect(btnSoftwareSettings, &QPushButton::clicked, this, [this] { OpenConfig(); });
    connect(btnHelpScreens, &QPushButton::clicked, this, [this] { showPopup(rectHelp, btnHelpScreens); });
    connect(btnIOT, &QPushButton::clicked, this, [this] {
        btnVersion->setEnabled(false);
        rectIOT->show();
        m_dispatch->tcIOT->hide();
        setKeyAndActivate(QStringLiteral("IOT"));
    });
    connect(btnToSync, &QPushButton::clicked, this, [this] { setKeyAndActivate(QStringLiteral("ToSync")); });
    connect(btnLogicScreens, &QPushButton::clicked, this, [this] {
        if (projectFolderSet())
            showPopup(rectLogicFunctions, btnLogicScreens);
    });
    connect(btnNotifications, &QPushButton::clicked, this, [this] {
        btnVersion->setEnabled(false);
        if (localDatabase())
            trv::prompts().message(QStringLiteral(
                "Voor pushberichten of e-mail berichten als gevolg van een busactie heb je een HGW nodig."));
        else
            setKeyAndActivate(QStringLiteral("Notifications"));
    });
    connect(Button1, &QPushButton::clicked, this, [] {
        if (localDatabase())
            trv::prompts().message(QStringLiteral("Voor tellers heb je een HGW nodig."));
    });
}

void TMainNavigation::buildRightPanel()
{
    QWidget *page = m_host.tiBusMonitor;
    auto *l = qobject_cast<QBoxLayout *>(page->layout());
    auto *conn = new QWidget(page);
    conn->setObjectName(QStringLiteral("rectBusConnectionArea"));
    auto *cl = new QHBoxLayout(conn);
    cl->setContentsMargins(0, 0, 0, 0);
    btnEraseMonitor = button(conn, "btnEraseMonitor", QStringLiteral("Wis"), QStringLiteral("Maak de busmonitor leeg"));
    btnVersion = button(conn, "btnVersion", QStringLiteral("Versie"), QStringLiteral("Vraag de versie van de module op"));
    imgledVersion = new QLabel(QStringLiteral("OK"), conn);
    imgledVersion->setObjectName(QStringLiteral("imgledVersion"));
    imgledVersion->hide();
    cl->addWidget(btnEraseMonitor);
    cl->addWidget(btnVersion);
    cl->addWidget(imgledVersion);
    cl->addStretch();
    // The panel is narrow: the text wraps rather than being cut off.
    auto *autoErase = new trv::ui::WrappingCheckBox(page, QStringLiteral("cbAutoErase"),
                                                    QStringLiteral("Bij manuele commando's het scherm altijd leegmaken."));
    cbAutoErase = autoErase->box;

    rectActions = new QFrame(page);
    rectActions->setObjectName(QStringLiteral("rectActions"));
    rectActions->setFrameShape(QFrame::StyledPanel);
    auto *rl = new QVBoxLayout(rectActions);
    rl->setContentsMargins(4, 4, 4, 4);
    // The line's target by name: a long name ends in "…" in the narrow
    // column (the whole name is its tool tip).
    auto *lblTestActions = new trv::ui::ElideLabel(rectActions, QStringLiteral("lblTestActions"));
    rl->addWidget(lblTestActions);
    auto *al = new QHBoxLayout;
    al->setContentsMargins(0, 0, 0, 0);
    rl->addLayout(al);
    btnTestActionReset = button(rectActions, "btnTestActionReset", QStringLiteral("R"));
    btnTestActionSet = button(rectActions, "btnTestActionSet", QStringLiteral("S"));
    btnTestActionToggle = button(rectActions, "btnTestActionToggle", QStringLiteral("T"));
    btnTestActionStatus = button(rectActions, "btnTestActionStatus", QStringLiteral("?"));
    btnChangeAction = button(rectActions, "btnChangeAction", QStringLiteral("Wijzig"));
    btnEditAction = button(rectActions, "btnEditAction", QStringLiteral("Ga naar"), QStringLiteral("Ga naar de instellingen van de member in deze actie"));
    for (QPushButton *b : {btnTestActionReset, btnTestActionSet, btnTestActionToggle, btnTestActionStatus}) {
        b->setFixedWidth(32);
        al->addWidget(b);
    }
    al->addStretch();
    // "Wijzig" and "Ga naar" on a row of their own: beside the four test
    // buttons a narrow bus monitor would cut their captions.
    auto *lineRow = new QHBoxLayout;
    lineRow->setContentsMargins(0, 0, 0, 0);
    rl->addLayout(lineRow);
    lineRow->addWidget(btnChangeAction);
    lineRow->addWidget(btnEditAction);
    lineRow->addStretch();
    rectActions->setFixedHeight(0);

    rectSearch = new QFrame(page);
    rectSearch->setObjectName(QStringLiteral("rectSearch"));
    rectSearch->setFrameShape(QFrame::StyledPanel);
    auto *sl = new QVBoxLayout(rectSearch);
    lblLoading = new QLabel(rectSearch);
    lblLoading->setObjectName(QStringLiteral("lblLoading"));
    lblLoading->setWordWrap(true);
    aiWaiting = new QLabel(QStringLiteral("..."), rectSearch);
    aiWaiting->setObjectName(QStringLiteral("aiWaiting"));
    sl->addWidget(lblLoading);
    sl->addWidget(aiWaiting);
    rectSearch->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rectSearch->hide();
    // The where-used search lives here for the whole run, built on its
    // first use (Links.StartSearch, which it then fills itself).
    linkOnFirstUse(this, QStringLiteral("TframeSearch"), &TLinks::StartSearch);

    if (l) {
        l->insertWidget(0, conn);
        l->addWidget(autoErase);
        l->addWidget(rectActions);
        l->addWidget(rectSearch);
    }

    if (m_host.lbBusMonitor) {
        mAddSeparator = new QAction(QStringLiteral("Voeg scheidingslijn toe"), m_host.lbBusMonitor);
        mAddSeparator->setObjectName(QStringLiteral("mAddSeparator"));
        m_host.lbBusMonitor->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_host.lbBusMonitor->addAction(mAddSeparator);
        connect(mAddSeparator, &QAction::triggered, this, [this] {
            m_host.lbBusMonitor->addLine(QStringLiteral("----------------------------"));
            m_host.lbBusMonitor->lineModel()->flush();
            m_host.lbBusMonitor->scrollToBottom();
        });
    }
    connect(btnEraseMonitor, &QPushButton::clicked, this, [this] {
        if (m_host.lbBusMonitor)
            m_host.lbBusMonitor->clear();
    });
    connect(btnVersion, &QPushButton::clicked, this, [] {
        if (dmBusConnection)
            dmBusConnection->SendVersion(true);
    });
    connect(btnTestActionReset, &QPushButton::clicked, this, [this] { TestAction(16); });
    connect(btnTestActionSet, &QPushButton::clicked, this, [this] { TestAction(48); });
    connect(btnTestActionToggle, &QPushButton::clicked, this, [this] { TestAction(32); });
    connect(btnTestActionStatus, &QPushButton::clicked, this, [this] { TestAction(80); });
    connect(btnEditAction, &QPushButton::clicked, this, [this] {
        if (DataModuleKVS && DataModuleKVS->SelDataSet)
            LaunchTheEdit(trv::currentText(DataModuleKVS->SelDataSet, "ActionID"));
    });
    connect(btnChangeAction, &QPushButton::clicked, this, [this] {
        try {
            ScreenArgument = DataModuleKVS ? trv::currentText(DataModuleKVS->SelDataSet, "ActionID") : QString();
            OpenScreen(QStringLiteral("TChangeMember"));
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TMainform.btnChangeActionClick"), e);
            trv::prompts().message(QStringLiteral("Het wijzigen kan hier niet uitgevoerd worden"));
        }
    });
}

void TMainNavigation::buildPopups()
{
    QWidget *over = m_host.tiMain;
    rectHelp = popup("rectHelp", QStringLiteral("Help"), over);
    btnHelp = button(rectHelp, "btnHelp", QStringLiteral("Help"));
    btnAnyDesk = button(rectHelp, "btnAnyDesk", QStringLiteral("AnyDesk"));
    btnInstallerDetails = button(rectHelp, "btnInstallerDetails", QStringLiteral("Installateur"));
    btnYouTube = button(rectHelp, "btnYouTube", QStringLiteral("Video's"));
    for (QPushButton *b : {btnHelp, btnAnyDesk, btnInstallerDetails, btnYouTube})
        rectHelp->layout()->addWidget(b);

    rectLogicFunctions = popup("rectLogicFunctions", QStringLiteral("Logische functies"), over);
    btnAndLogic = button(rectLogicFunctions, "btnAndLogic", QStringLiteral("EN (AND)"));
    btnOrLogic = button(rectLogicFunctions, "btnOrLogic", QStringLiteral("OF (OR)"));
    btnVirtSturing = button(rectLogicFunctions, "btnVirtSturing", QStringLiteral("Virt. Sturing"));
    btnSALogic = button(rectLogicFunctions, "btnSALogic", QStringLiteral("St. Automaat"));
    for (QPushButton *b : {btnAndLogic, btnOrLogic, btnVirtSturing, btnSALogic})
        rectLogicFunctions->layout()->addWidget(b);

    rectInstallerDetails = popup("rectInstallerDetails", QStringLiteral("Je installateur"), over);
    lblInstallerDetails = new QLabel(rectInstallerDetails);
    lblInstallerDetails->setObjectName(QStringLiteral("lblInstallerDetails"));
    imgInstallerDetails = new QLabel(rectInstallerDetails);
    imgInstallerDetails->setObjectName(QStringLiteral("imgInstallerDetails"));
    rectInstallerDetails->layout()->addWidget(lblInstallerDetails);
    rectInstallerDetails->layout()->addWidget(imgInstallerDetails);

    rectQRHelp = popup("rectQRHelp", QStringLiteral("Help"), over);
    imgQRHelp = new QLabel(rectQRHelp);
    imgQRHelp->setObjectName(QStringLiteral("imgQRHelp"));
    lblQRString = new QLabel(rectQRHelp);
    lblQRString->setObjectName(QStringLiteral("lblQRString"));
    auto *go = button(rectQRHelp, "btnrectQRHelpGo", QStringLiteral("Open"));
    rectQRHelp->layout()->addWidget(imgQRHelp);
    rectQRHelp->layout()->addWidget(lblQRString);
    rectQRHelp->layout()->addWidget(go);
    connect(go, &QPushButton::clicked, this, [this] { openLink(QUrl(QRString), "TMainform.btnrectQRHelpGoClick"); });

    for (QFrame *p : {rectHelp, rectLogicFunctions, rectInstallerDetails, rectQRHelp}) {
        auto *close = button(p, "imgClose", QStringLiteral("Sluiten"));
        close->setObjectName(p->objectName() + QStringLiteral("Close"));
        p->layout()->addWidget(close);
        connect(close, &QPushButton::clicked, this, [this] { HidePopups(); });
        trv::ui::closeOnEscape(p, [this] { HidePopups(); });
    }

    // The IoT overview on its page, over the IoT page control.
    QWidget *iot = m_dispatch->tiIOT;
    rectIOT = new QFrame(iot);
    rectIOT->setObjectName(QStringLiteral("rectIOT"));
    auto *il = new QHBoxLayout(rectIOT);
    btnIOT_Nuvo = button(rectIOT, "btnIOT_Nuvo", QStringLiteral("Nuvo"));
    btnIOT_Sonos = button(rectIOT, "btnIOT_Sonos", QStringLiteral("Sonos"));
    btnIOT_Hue = button(rectIOT, "btnIOT_Hue", QStringLiteral("Hue"));
    btnVoiceCtrl = button(rectIOT, "btnVoiceCtrl", QStringLiteral("Spraakbesturing"));
    for (QPushButton *b : {btnIOT_Nuvo, btnIOT_Sonos, btnIOT_Hue, btnVoiceCtrl})
        il->addWidget(b);
    static_cast<QBoxLayout *>(iot->layout())->insertWidget(0, rectIOT);

    // Shown by the receive decoder when a module in factory state announces itself.
    rectNewModule = popup("rectNewModule", QStringLiteral("Nieuwe module ontdekt"), over);
    auto *start = button(rectNewModule, "btnrectNewModule", QStringLiteral("Klik hier om te starten"));
    auto *stop = button(rectNewModule, "imgRectNewModuleClose", QStringLiteral("Sluiten"));
    rectNewModule->layout()->addWidget(start);
    rectNewModule->layout()->addWidget(stop);
    connect(start, &QPushButton::clicked, this, [this] { rectNewModuleClick(); });
    connect(stop, &QPushButton::clicked, this, [this] {
        rectNewModule->hide();
        if (Links.ResetSearch4NewFloating)
            Links.ResetSearch4NewFloating(false);
    });
    trv::ui::closeOnEscape(rectNewModule, [stop] { stop->click(); });

    rectBlurrMain = new QFrame(over);
    rectBlurrMain->setObjectName(QStringLiteral("rectBlurrMain"));
    rectBlurrMain->setStyleSheet(QStringLiteral("background: rgba(0,0,0,128);"));
    rectBlurrMain->hide();

    connect(btnHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Hoofdscherm.html")); });
    connect(btnYouTube, &QPushButton::clicked, this, [] { THelpFiles::GoToYouTubeChannel(); });
    connect(btnAnyDesk, &QPushButton::clicked, this, [this] { btnAnyDeskClick(); });
    connect(btnInstallerDetails, &QPushButton::clicked, this, [this] { btnInstallerDetailsClick(); });
    auto logic = [this](QPushButton *b, const char *key) {
        connect(b, &QPushButton::clicked, this, [this, key] {
            if (projectFolderSet())
                setKeyAndActivate(QString::fromLatin1(key));
        });
    };
    logic(btnAndLogic, "AndLogic");
    logic(btnOrLogic, "OrLogic");
    logic(btnVirtSturing, "VirtSturing");
    logic(btnSALogic, "StLogic");
    // Every IoT button shows the IoT pages with its own page on top: the
    // overview hid them, and the lights' placeholder (or a page that says
    // its screen is not built) would otherwise leave an empty page.
    auto iotKey = [this](QPushButton *b, const char *key) {
        connect(b, &QPushButton::clicked, this, [this, key] {
            rectIOT->hide();
            m_dispatch->tcIOT->show();
            setKeyAndActivate(QString::fromLatin1(key));
        });
    };
    iotKey(btnIOT_Nuvo, "IOT_NOVU");
    iotKey(btnIOT_Sonos, "IOT_SONOS");
    iotKey(btnVoiceCtrl, "IOT_VoiceCtrl");
    iotKey(btnIOT_Hue, "IOT_HUE");
}
