// The member list's controls: the list with its filters on the left, the
// page buttons and the detail pages on the right, the test buttons that
// follow the page shown, and the frame's hidden state pictures.
#include "members/frMemberList.h"

#include "bus/BusDecoder.h"
#include "data/TRV_CStuff.h"
#include "data/uUpdateControls.h"
#include "members/uAddMember.h"
#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/ui/WrappingButton.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/StackPage.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rules find their widgets by object name below TframeMemberList, or by the card property, so
// renaming a widget silently takes its look away. The round test buttons are 38 by 38 pixels with
// a radius of 19, half the side. The rule for btnSendDimmer names one more id than the general one
// and therefore wins over it: that button becomes 52 wide and keeps the height of 38.
const char *const kStyle = R"(
#TframeMemberList QFrame[card="true"], #TframeMemberList QGroupBox {
    border: 1px solid palette(mid); border-radius: 8px; background: palette(base);
}
#TframeMemberList QGroupBox { margin-top: 14px; padding: 10px 8px 8px 8px; font-weight: bold; }
#TframeMemberList QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }
#TframeMemberList QGroupBox QCheckBox, #TframeMemberList QGroupBox QLabel, #TframeMemberList QGroupBox QPushButton,
#TframeMemberList QGroupBox QLineEdit { font-weight: normal; }
#TframeMemberList QLabel#lblPageTitle { font-size: 15pt; font-weight: bold; }
#TframeMemberList QLabel#lblDescription { font-size: 17pt; font-weight: bold; }
#TframeMemberList QLabel#lblToolTitle { font-weight: bold; }
#TframeMemberList QFrame#rectTop QPushButton {
    border: none; border-bottom: 3px solid transparent; padding: 6px 10px; background: transparent;
}
#TframeMemberList QFrame#rectTop QPushButton:checked { border-bottom: 3px solid palette(highlight); color: palette(highlight); }
#TframeMemberList QFrame#rectTop QPushButton:hover { background: palette(alternate-base); }
#TframeMemberList QFrame#rectTop QPushButton#btnDeleteMember { color: #c62828; }
#TframeMemberList QFrame#rectTop QPushButton#btnUnknownMember, #TframeMemberList QFrame#rectTop QPushButton#btnDeleteMember {
    border: 1px solid palette(mid); border-radius: 4px; padding: 4px 10px;
}
#TframeMemberList QWidget#loTestButtons QPushButton {
    min-width: 38px; max-width: 38px; min-height: 38px; max-height: 38px; border-radius: 19px;
    border: 1px solid palette(mid); background: palette(button); font-weight: bold; font-size: 11pt;
}
#TframeMemberList QWidget#loTestButtons QPushButton:disabled { color: palette(mid); background: palette(window); }
#TframeMemberList QWidget#loTestButtons QPushButton#btnSendDimmer { min-width: 52px; max-width: 52px; }
#TframeMemberList QFrame#rectAdvancedNote {
    background: #fdecea; border: 1px solid #e57373; border-radius: 6px; color: #b71c1c; font-weight: bold;
}
)";

// Every title gets the same object name, because one style rule serves them all. Looking a title
// up by that name alone finds just one of several, so a search has to start from its page.
QLabel *pageTitle(QWidget *parent, const QString &text)
{
    auto *l = trv::ui::label(parent, QStringLiteral("lblPageTitle"), text);
    return l;
}

QFrame *card(QWidget *parent, const QString &name)
{
    auto *f = trv::ui::named<QFrame>(parent, name);
    // This property, not the object name, selects the bordered look, so cards can have different
    // names. It is set right at creation: a style sheet does not follow a property changed after
    // the widget was styled unless the widget is polished again.
    f->setProperty("card", true);
    f->setObjectName(name);
    return f;
}

// A page of tcMain (tab text as the frame names it) with its layout and,
// when given, its title.
QVBoxLayout *addPage(QStackedWidget *tc, QWidget *&page, const char *name, const QString &tabText,
                     const QString &title, int spacing = 10)
{
    // At rest while another detail page is shown: the details' page
    // control asks only the page it shows for its room (the others' texts
    // are not laid out for it).
    page = trv::ui::named<trv::ui::StackPage>(tc, QString::fromLatin1(name));
    // A stacked widget has no tab captions, so the page carries its tab text as window title. The
    // page pointer is handed back through the reference parameter and is set before the layout is
    // returned, so a builder can use both at once.
    page->setWindowTitle(tabText);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    // An empty title leaves the heading out, for pages that bring a heading of their own or that
    // show none.
    if (!title.isEmpty())
        l->addWidget(pageTitle(page, title));
    // The order of the addPage calls is the order of the pages in the stack. The first one added
    // becomes the current page, so buildGeneral has to stay the first page builder as long as the
    // general page is the one to start with.
    tc->addWidget(page);
    return l;
}

// The card of a page that takes the test buttons when the page is shown.
QFrame *testCard(QWidget *page, const char *name)
{
    // The title goes in first, so whatever is added to this card's layout later lands below it.
    // The name passed in serves to tell the cards of the pages apart; the border comes from the
    // card property.
    QFrame *c = card(page, QString::fromLatin1(name));
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(12, 8, 12, 8);
    l->addWidget(trv::ui::label(c, QStringLiteral("lblTestTitle"), QStringLiteral("Testen")));
    return c;
}

// Draws a filled circle with a ring on a 36 by 36 picture. The pen of 3 is centred on the circle's
// edge, which runs from 3 to 33, so the ring covers 1.5 to 34.5 and is not cut off at the border.
// A thicker ring needs a smaller circle.
QPixmap dot(const QColor &fill, const QColor &ring)
{
    QPixmap pm(36, 36);
    // A new pixmap has undefined contents; without this fill the corners around the circle would
    // show them.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, 3));
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 30, 30));
    return pm;
}

// Draws a filled circle with a white mark: a tick when check is true, a question mark otherwise.
// There is no ring here, so the circle can run from 1 to 35 and still keep its smoothed edge
// inside the 36 pixels.
QPixmap badge(const QColor &fill, bool check)
{
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 34, 34));
    // Set before the branch because both marks use it: the tick takes its width, round ends and
    // colour, the question mark only its colour. The circle above had to be drawn without a pen.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (check) {
        p.drawPolyline(QPolygonF({QPointF(10, 18), QPointF(16, 24), QPointF(26, 12)}));
    } else {
        QFont f = p.font();
        f.setBold(true);
        // A size in pixels, not points, keeps the question mark in proportion to the fixed 36
        // pixel picture whatever the resolution of the screen.
        f.setPixelSize(22);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 36, 36), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pm;
}

// Makes one button of the row that switches the detail pages. Being checkable gives it the
// highlighted underline of the style sheet's checked rule.
QPushButton *pageButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = trv::ui::button(parent, QString::fromLatin1(name), text, hint);
    b->setCheckable(true);
    // The buttons do not uncheck each other. A click toggles just the button clicked, also when
    // its page is already shown, so the code that shows a page has to set the checked state of the
    // whole row.
    b->setAutoExclusive(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Builds the whole frame before connecting anything: the connects dereference the widgets that the
// build steps create. A widget added to a build step can be wired below, but a wiring line must
// not move above the step that makes its sender.
TframeMemberList::TframeMemberList(QWidget *owner) : QWidget(owner)
{
    // The name comes before the style sheet because every rule in it starts from this name.
    setObjectName(QStringLiteral("TframeMemberList"));
    setStyleSheet(QString::fromUtf8(kStyle));
    // The frame made last is the one registered; the destructor takes that into account before it
    // clears the pointer.
    s_instance = this;

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(4, 6, 4, 4);
    root->setSpacing(6);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("loList"));
    // Bounded on both sides: the details keep their room at the start size.
    left->setMinimumWidth(230);
    // Together with the stretch of 0 given below, this sends the extra width of a wide window to
    // the details, whose stretch is 1, once the list has the width it asks for.
    left->setMaximumWidth(420);
    // Creates m_model and m_delegate besides the widgets. TUpdateControls and buildImages use them
    // further on, so this step stays ahead of both.
    buildTop(left);
    root->addWidget(left, 0);
    // The single-member add dialog stands right of the list, over the
    // details, so the list stays in sight while members are added.
    TAddMember::MemberListLeftWidth = [list = QPointer<QWidget>(left)] {
        // Gives the list's right edge in the coordinates of its window. With the frame at 100 in
        // the window, the list at 4 in the frame and 300 wide, the result is 404. The guarded
        // pointer makes it 0 once the list is gone, as this function is stored outside the frame.
        return list ? list->mapTo(list->window(), QPoint(list->width(), 0)).x() : 0;
    };

    auto *right = new QWidget(this);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    // The style sheet gives push buttons inside a frame of this name their flat look with an
    // underline, so a button moved out of it turns into an ordinary one.
    rectTop = trv::ui::named<QFrame>(right, QStringLiteral("rectTop"));
    // The page buttons wrap onto a second row where the details are narrow.
    auto *tl = new trv::ui::FlowLayout(rectTop, 2, 2);
    btnInfo = pageButton(rectTop, "btnInfo", QStringLiteral("Algemeen"), QStringLiteral("Algemene info over de member"));
    btnParameters = pageButton(rectTop, "btnParameters", QStringLiteral("Parameters"),
                               QStringLiteral("Geef een overzicht van de parameters van de Member"));
    btnAddress = pageButton(rectTop, "btnAddress", QStringLiteral("Adresseren"),
                            QStringLiteral("Adresseer een MODULAIR toestel"));
    btnRols = pageButton(rectTop, "btnRols", QStringLiteral("Rolluik"), QStringLiteral("Rolluik koppeling"));
    btnBuilding = pageButton(rectTop, "btnBuilding", QStringLiteral("Gebouw"),
                             QStringLiteral("Gebouwgegevens van de member"));
    btnDivers = pageButton(rectTop, "btnDivers", QStringLiteral("Geavanceerd"),
                           QStringLiteral("Open de meest geavanceerde instellingen voor de Members."));
    // This list alone decides the order in which the page buttons stand; the order of creation
    // above does not matter for it.
    for (QPushButton *b : {btnInfo, btnParameters, btnAddress, btnRols, btnBuilding, btnDivers})
        tl->addWidget(b);
    btnUnknownMember = trv::ui::button(rectTop, QStringLiteral("btnUnknownMember"), QStringLiteral("Onbekende members"),
                                       QStringLiteral("Verwerk de onbekende members"));
    btnDeleteMember = trv::ui::button(rectTop, QStringLiteral("btnDeleteMember"), QStringLiteral("Verwijderen"),
                                      QStringLiteral("Verwijder een member uit de software"));
    // These two start an action and stand for no page, so they must not stay pressed in after a
    // click as the page buttons can.
    btnUnknownMember->setCheckable(false);
    btnDeleteMember->setCheckable(false);
    tl->addWidget(btnUnknownMember);
    tl->addWidget(btnDeleteMember);
    rl->addWidget(rectTop);

    // The detail pages scroll where the window is lower than they are.
    auto *details = trv::ui::named<QScrollArea>(right, QStringLiteral("sbDetails"));
    // Lets the scroll area stretch its content to the visible width. Without it the pages would
    // keep their preferred size, and wrapped texts would not follow the window.
    details->setWidgetResizable(true);
    details->setFrameShape(QFrame::NoFrame);
    tcMain = trv::ui::named<QStackedWidget>(details, QStringLiteral("tcMain"));
    // The scroll area takes ownership of the stack here. It is still empty: the build steps below
    // add the pages to it.
    details->setWidget(tcMain);
    rl->addWidget(details, 1);
    root->addWidget(right, 1);

    // Makes the row of test buttons as a child of the frame and puts it in no layout, so it
    // belongs to no page yet when the pages are built.
    buildTestButtons();
    buildGeneral();
    buildParams();
    buildAddress();
    buildAdvanced();
    buildRol();
    buildBuilding();
    buildOtherPages();
    // Runs after buildTop because it copies its pictures into the delegate created there.
    buildImages();

    tiUpdateTimers = new trv::Timer(this);
    tiUpdateTimers->setObjectName(QStringLiteral("tiUpdateTimers"));
    // In milliseconds: the refresh comes round five times a second, so what tiUpdateTimersTimer
    // does has to stay short to keep the window responsive.
    tiUpdateTimers->setInterval(200);
    tiUpdateTimers->onTimeout = [this] { tiUpdateTimersTimer(); };
    timerAutoVersion = new trv::Timer(this);
    timerAutoVersion->setObjectName(QStringLiteral("timerAutoVersion"));
    timerAutoVersion->setInterval(2000);
    // Fires once, two seconds after it is started, and is not started here, unlike tiUpdateTimers
    // at the end of this constructor.
    timerAutoVersion->setSingleShot(true);
    timerAutoVersion->onTimeout = [this] { timerAutoVersionTimer(); };

    m_stateConn = std::make_shared<trv::remote::RemoteConnection>();
    // A pointer to this frame's model is now held outside the frame. The destructor has to
    // withdraw it before the model is deleted along with the frame's other children.
    TUpdateControls::MemberList = m_model;

    // Wiring.
    connect(btnInfo, &QPushButton::clicked, this, [this] { ShowTab(tiGeneral); });
    connect(btnParameters, &QPushButton::clicked, this, [this] { ShowTab(tiParams); });
    connect(btnAddress, &QPushButton::clicked, this, [this] { ShowTab(tiAddress); });
    connect(btnDivers, &QPushButton::clicked, this, [this] { ShowTab(tiAdvanced); });
    // The shutter and building buttons go through click methods of their own, while the four
    // connected above open their page directly.
    connect(btnRols, &QPushButton::clicked, this, [this] { btnRolsClick(); });
    connect(btnBuilding, &QPushButton::clicked, this, [this] { btnBuildingClick(); });
    connect(btnUnknownMember, &QPushButton::clicked, this, [this] { btnUnknownMemberClick(); });
    connect(btnDeleteMember, &QPushButton::clicked, this, [this] { btnDeleteMemberClick(); });
    connect(btnPrintList, &QPushButton::clicked, this, [this] { btnPrintListClick(); });
    connect(btnVersionList, &QPushButton::clicked, this, [this] { btnVersionListClick(); });
    // This signal also comes when code changes the selection, so resetting a box in code runs its
    // filter too unless its signals are blocked. Both boxes were filled before this point, which
    // is why putting in their first entries did not start a filter.
    connect(cmbSelGroup, &QComboBox::currentIndexChanged, this, [this] { FilterByGroup(); });
    connect(cmbVersions, &QComboBox::currentIndexChanged, this, [this] { FilterByVersion(); });
    // Sent for editing by the user and not for setText, so code can change the search text without
    // starting the filter; it then has to call FilterByName itself where the list should follow.
    connect(edSearchName, &QLineEdit::textEdited, this, [this] { FilterByName(); });
    connect(btnStopFilter, &QPushButton::clicked, this, [this] { btnStopFilterClick(); });
    connect(mFilterSelectable, &QAction::triggered, this, [this] { mFilterSelectableClick(); });
    connect(lvMembers, &QListView::clicked, this, [this](const QModelIndex &i) { lvMembersItemClick(i.row()); });
    connect(lvMembers, &QListView::doubleClicked, this, [this](const QModelIndex &i) { lvMembersDblClick(i.row()); });
    connect(edAdditionalInfoInfo, &QLineEdit::textEdited, this, [this] { edAdditionalInfoInfoChange(); });
    connect(edPowerInfoInfo, &QLineEdit::textEdited, this, [this] { edPowerInfoInfoChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(btnResetAllCounters, &QPushButton::clicked, this, [this] { btnResetAllCountersClick(); });
    connect(btnResetThisCounter, &QPushButton::clicked, this, [this] { btnResetThisCounterClick(); });
    connect(btnConsumptionInfo, &QPushButton::clicked, this, [this] { ShowTab(tiConsumption); });
    connect(btnConsumptionBack, &QPushButton::clicked, this, [this] { ShowTab(tiGeneral); });
    // The handler counts parameters from 1: box 0 reports as 1 and box 15 as 16. The signal
    // toggled also comes when code checks or unchecks a box, so cbParameterChange can run without
    // a click by the user. The index is captured by value, because the loop variable is gone when
    // the signal arrives.
    for (int i = 0; i < 16; ++i)
        connect(cbParameter[i], &QCheckBox::toggled, this, [this, i] { cbParameterChange(i + 1); });
    connect(btnSendParameters, &QPushButton::clicked, this, [this] { btnSendParametersClick(); });
    connect(btnAskParameters, &QPushButton::clicked, this, [this] { btnAskParametersClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(mpopReleaseAllParams, &QAction::triggered, this, [this] { mpopReleaseAllParamsClick(); });
    connect(btnSendToggle, &QPushButton::clicked, this, [this] { btnSendToggleClick(); });
    connect(btnSendSet, &QPushButton::clicked, this, [this] { btnSendSetClick(); });
    connect(btnSendReset, &QPushButton::clicked, this, [this] { btnSendResetClick(); });
    connect(btnSendStatus, &QPushButton::clicked, this, [this] { btnSendStatusClick(); });
    connect(btnSendTimer, &QPushButton::clicked, this, [this] { btnSendTimerClick(); });
    connect(btnSendReboot, &QPushButton::clicked, this, [this] { btnSendRebootClick(); });
    // Press and release are taken separately, not as one click, because a dimmer test depends on
    // how long the button is held: short switches, long dims.
    connect(btnSendDimmer, &QPushButton::pressed, this, [this] { btnSendDimmerMouseDown(); });
    connect(btnSendDimmer, &QPushButton::released, this, [this] { btnSendDimmerMouseUp(); });
    connect(btnAddressIt, &QPushButton::clicked, this, [this] { btnAddressItClick(); });
    // The picture button and the captioned button do the same, so a change to btnAddressItClick
    // reaches both.
    connect(imgAddressIt, &QPushButton::clicked, this, [this] { btnAddressItClick(); });
    connect(btnRolDelete1, &QPushButton::clicked, this, [this] { btnRolDelete1Click(); });
    connect(btnRolEdit1, &QPushButton::clicked, this, [this] { btnRolEdit1Click(); });
    // Coupling a first member and changing an existing one share a single handler, which therefore
    // has to cope with either state.
    connect(imgRolInsertStart, &QPushButton::clicked, this, [this] { btnRolEdit1Click(); });
    connect(btnResetToFactory, &QPushButton::clicked, this, [this] { btnResetToFactoryClick(); });
    connect(btnEmptyModule, &QPushButton::clicked, this, [this] { EmptyModule(); });
    connect(btnSetMemberTypes, &QPushButton::clicked, this, [this] { RepairMemberTypes(); });
    connect(btnEmptyMemberIDs, &QPushButton::clicked, this, [this] { btnEmptyMemberIDsClick(); });
    connect(btnGlw1KComplete, &QPushButton::clicked, this, [this] { btnGlw1KCompleteClick(); });
    connect(btnGlw1KRemove, &QPushButton::clicked, this, [this] { btnGlw1KRemoveClick(); });
    connect(btnOrtelComplete, &QPushButton::clicked, this, [this] { btnOrtelCompleteClick(); });
    connect(btnOrtelRemove, &QPushButton::clicked, this, [this] { btnOrtelRemoveClick(); });
    connect(btnDemoProject, &QPushButton::clicked, this, [this] { btnDemoProjectClick(); });
    connect(btnBusLoad, &QPushButton::clicked, this, [this] { btnBusLoadClick(); });

    // The state refresh runs from creation.
    tiUpdateTimers->start();
}

TframeMemberList::~TframeMemberList()
{
    // A sweep that goes with the frame ends without calling back.
    if (SweepRunning() && BusDecoder)
        BusDecoder->AskingVersions = false;
    // Withdrawn only while it is still this frame's model: a frame created later may have put in
    // its own. The comparison can still use m_model, because child objects are deleted after this
    // body has run.
    if (TUpdateControls::MemberList == m_model)
        TUpdateControls::MemberList = nullptr;
    // These callbacks are emptied so that the navigation, where it still exists, does not call
    // into a frame that is gone.
    if (TMainNavigation *nav = TMainNavigation::Instance()) {
        nav->Links.FillMembersGrid = nullptr;
        nav->Links.ReapplyMemberFilter = nullptr;
        nav->Links.TakeShownMember = nullptr;
    }
    // The same guard as for the model: when a newer frame has registered itself, its instance
    // pointer and its width function must stay in place.
    if (s_instance == this) {
        s_instance = nullptr;
        TAddMember::MemberListLeftWidth = nullptr;
    }
}

// Fills the left column from top to bottom: filters, search field, list, and a last row with the
// count and two buttons. The list alone has a stretch, so it takes all the height the other rows
// leave.
void TframeMemberList::buildTop(QWidget *left)
{
    auto *l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);

    auto *filters = new QHBoxLayout;
    lblFilters = trv::ui::label(left, QStringLiteral("lblFilters"), QStringLiteral("Filters:"),
                                QStringLiteral("Rechts klikken: meer filters"));
    // Without this policy the label never sends customContextMenuRequested, and the menu connected
    // below would not open.
    lblFilters->setContextMenuPolicy(Qt::CustomContextMenu);
    pmFilters = new QMenu(lblFilters);
    pmFilters->setObjectName(QStringLiteral("pmFilters"));
    mFilterSelectable = pmFilters->addAction(QStringLiteral("Filter op niet selecteerbare members"));
    mFilterSelectable->setObjectName(QStringLiteral("mFilterSelectable"));
    // The position arrives relative to the label while popup expects screen coordinates, hence the
    // conversion.
    connect(lblFilters, &QLabel::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmFilters->popup(lblFilters->mapToGlobal(pos)); });
    // The caption is an entry of the box itself, at index 0. Group numbers therefore sit one place
    // further on: group 0 at index 1, group 15 at index 16. Code that turns an index into a group
    // has to subtract 1.
    QStringList groups{QStringLiteral("Group")};
    for (int g = 0; g <= 15; ++g)
        groups << QString::number(g);
    cmbSelGroup = trv::ui::comboBox(left, QStringLiteral("cmbSelGroup"), groups, QStringLiteral("Filter op groep"));
    // Never narrower than "Group" in the language of the screens: the
    // translated caption asks for its width again, and the row gives it.
    cmbSelGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // With this policy the preferred width is also the least width; the vertical policy is passed
    // on unchanged.
    cmbSelGroup->setSizePolicy(QSizePolicy::Minimum, cmbSelGroup->sizePolicy().verticalPolicy());
    // Only the caption is put in here, at index 0 as in the group box, so real entries start at
    // index 1.
    cmbVersions = trv::ui::comboBox(left, QStringLiteral("cmbVersions"), {QStringLiteral("Version")},
                                    QStringLiteral("Filter op type"));
    cmbVersions->setMaxVisibleItems(20);
    filters->addWidget(lblFilters);
    filters->addWidget(cmbSelGroup, 1);
    // Of the width left over in this row the version box gets two parts and the group box one.
    filters->addWidget(cmbVersions, 2);
    l->addLayout(filters);

    auto *search = new QHBoxLayout;
    edSearchName = trv::ui::lineEdit(left, QStringLiteral("edSearchName"), QString(), QStringLiteral("Zoek op naam"));
    edSearchName->setPlaceholderText(QStringLiteral("Zoek op naam..."));
    edSearchName->setClearButtonEnabled(true);
    btnStopFilter = trv::ui::button(left, QStringLiteral("btnStopFilter"), QStringLiteral("Alles tonen"),
                                    QStringLiteral("Stop het filteren. Toon alle Members"));
    search->addWidget(edSearchName, 1);
    search->addWidget(btnStopFilter);
    l->addLayout(search);

    lvMembers = trv::ui::named<QListView>(left, QStringLiteral("lvMembers"));
    // A view does not own its model or delegate, so both get a parent that deletes them: the frame
    // for the model, the list for the delegate.
    m_model = new TMemberListModel(this);
    m_delegate = new TMemberListDelegate(lvMembers);
    // Setting a model gives the view a new selection model. The connection to selectionModel below
    // must therefore come after this line, or it would listen to one no longer in use.
    lvMembers->setModel(m_model);
    lvMembers->setItemDelegate(m_delegate);
    // The view measures one item and uses that size for all, which keeps long lists quick. It
    // holds only while the delegate gives every row the same size.
    lvMembers->setUniformItemSizes(true);
    lvMembers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMembers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Otherwise the view would get mouse moves only while a button is held down, and nothing could
    // follow the pointer over the rows.
    lvMembers->setMouseTracking(true);
    lvMembers->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // There is no scrolling sideways, so whatever is wider than the list is out of reach; the
    // delegate has to fit its contents to the width of the row.
    lvMembers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->addWidget(lvMembers, 1);
    connect(lvMembers->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur) {
                // A keyboard move acts as a click on the item now current.
                if (cur.isValid())
                    lvMembersItemClick(cur.row());
            });

    auto *bottom = new QHBoxLayout;
    lblNofMembers = trv::ui::label(left, QStringLiteral("lblNofMembers"), QStringLiteral("0 st"));
    btnVersionList = trv::ui::button(left, QStringLiteral("btnVersionList"), QStringLiteral("Versie lijst"),
                                     QStringLiteral("Vraag de versie van alle members in de lijst op"));
    btnPrintList = trv::ui::button(left, QStringLiteral("btnPrintList"), QStringLiteral("Print"),
                                   QStringLiteral("Print de lijst van members"));
    bottom->addWidget(lblNofMembers, 1);
    bottom->addWidget(btnVersionList);
    bottom->addWidget(btnPrintList);
    l->addLayout(bottom);
}

// Creates the seven test buttons once, as a single group that can move from page to page. One set
// means one set of connections and one enabled state, however many pages show it.
void TframeMemberList::buildTestButtons()
{
    loTestButtons = trv::ui::named<QWidget>(this, QStringLiteral("loTestButtons"));
    // A layout that wraps, because the cards that receive the group can be narrower than the seven
    // cells side by side.
    auto *l = new trv::ui::FlowLayout(loTestButtons, 8, 4);
    btnSendToggle = trv::ui::button(loTestButtons, QStringLiteral("btnSendToggle"), QStringLiteral("T"),
                                    QStringLiteral("Test de module door er een Toggle naar toe te sturen. Ze zal aan/uit schakelen"));
    btnSendSet = trv::ui::button(loTestButtons, QStringLiteral("btnSendSet"), QStringLiteral("S"),
                                 QStringLiteral("Test de module door er een Set naar toe te sturen. Ze zal aan schakelen"));
    btnSendReset = trv::ui::button(loTestButtons, QStringLiteral("btnSendReset"), QStringLiteral("R"),
                                   QStringLiteral("Test de module door er een Set naar toe te sturen. Ze zal uit schakelen"));
    btnSendStatus = trv::ui::button(loTestButtons, QStringLiteral("btnSendStatus"), QStringLiteral("?"),
                                    QStringLiteral("Vraag de toestand van de module op. Ze antwoordt met Set of Reset"));
    btnSendTimer = trv::ui::button(loTestButtons, QStringLiteral("btnSendTimer"), QStringLiteral("T"),
                                   QStringLiteral("Test de module door ze met een timer aan te spreken. Ze zal eerst aan "
                                                  "gaan en vervolgens uit gaan"));
    btnSendReboot = trv::ui::button(loTestButtons, QStringLiteral("btnSendReboot"), QStringLiteral("R"),
                                    QStringLiteral("Herstart de module"));
    btnSendDimmer = trv::ui::button(loTestButtons, QStringLiteral("btnSendDimmer"), QStringLiteral("Dim"),
                                    QStringLiteral("Test de module als dimmer. Kort drukken is aan/uit. Lang drukken is "
                                                   "dimmen (tenzij anders ingesteld)"));
    // A small caption under each round button says what it does.
    const std::pair<QPushButton *, const char *> captions[] = {
        {btnSendToggle, "Toggle"}, {btnSendSet, "Set"},     {btnSendReset, "Reset"},  {btnSendStatus, "Status"},
        {btnSendTimer, "Timer"},   {btnSendReboot, "Herstart"}, {btnSendDimmer, "Dimmer"}};
    // Each button moves into a small cell with its caption below, so that a wrapped row keeps the
    // two together. A new test button needs an entry in the table above, otherwise it stays
    // outside the layout.
    for (const auto &[b, text] : captions) {
        auto *cell = new QWidget(loTestButtons);
        auto *cl = new QVBoxLayout(cell);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(2);
        // The button was created directly under loTestButtons and now becomes a child of the cell.
        // The style rules still reach it, since they match at any depth below loTestButtons.
        b->setParent(cell);
        b->setCursor(Qt::PointingHandCursor);
        auto *cap = new QLabel(QString::fromLatin1(text), cell);
        QFont f = cap->font();
        // The caption is sized relative to the font in use: 10 points become 8.5.
        f.setPointSizeF(f.pointSizeF() * 0.85);
        cap->setFont(f);
        cap->setAlignment(Qt::AlignHCenter);
        cl->addWidget(b, 0, Qt::AlignHCenter);
        cl->addWidget(cap, 0, Qt::AlignHCenter);
        l->addWidget(cell);
    }
}

// Builds the page shown first: a card with picture, texts and the place for the test buttons, then
// the activity group and the link to the page about consumption. Much of it holds only starting
// texts here.
void TframeMemberList::buildGeneral()
{
    auto *l = addPage(tcMain, tiGeneral, "tiGeneral", QStringLiteral("General"), QString());

    auto *head = card(tiGeneral, QStringLiteral("card"));
    // The picture and the texts side by side, the test buttons under both.
    auto *cardLayout = new QVBoxLayout(head);
    cardLayout->setContentsMargins(10, 10, 10, 10);
    auto *hl = new QHBoxLayout;
    hl->setSpacing(10);
    cardLayout->addLayout(hl);
    auto *photoCol = new QVBoxLayout;
    rectPhoto = trv::ui::named<QFrame>(head, QStringLiteral("rectPhoto"));
    // The layout's margins of 6 on each side leave 120 by 120 pixels for the picture itself.
    rectPhoto->setFixedSize(132, 132);
    rectPhoto->setAutoFillBackground(true);
    rectPhoto->setStyleSheet(QStringLiteral("QFrame#rectPhoto { border-radius: 10px; background: #f8f8ff; }"));
    auto *pl = new QGridLayout(rectPhoto);
    pl->setContentsMargins(6, 6, 6, 6);
    imgPicture = trv::ui::named<QLabel>(rectPhoto, QStringLiteral("imgPicture"));
    imagePicture = trv::ui::named<QLabel>(rectPhoto, QStringLiteral("imagePicture"));
    imgPicture->setAlignment(Qt::AlignCenter);
    imagePicture->setAlignment(Qt::AlignCenter);
    pl->addWidget(imgPicture, 0, 0);
    // Both picture labels share one grid cell. With one of them hidden the other fills the frame,
    // so switching between them moves nothing else on the page.
    pl->addWidget(imagePicture, 0, 0);
    imagePicture->hide();
    photoCol->addWidget(rectPhoto);
    // Under each other where side by side they are wider than the picture
    // (a longer translation): the texts beside it keep their room.
    auto *picButtons = new trv::ui::FlowLayout(nullptr, 4, 4);
    Button1 = trv::ui::button(head, QStringLiteral("Button1"), QStringLiteral("Wijzig"), QStringLiteral("Wijzig de afbeelding"));
    Button5 = trv::ui::button(head, QStringLiteral("Button5"), QStringLiteral("Standaard"), QStringLiteral("Wijzig de afbeelding"));
    picButtons->addWidget(Button1);
    picButtons->addWidget(Button5);
    // The flow layout was made without a parent widget; adding it here gives it one. Its buttons
    // were created with the card as parent, so they were never loose windows.
    photoCol->addLayout(picButtons);
    photoCol->addStretch(1);
    hl->addLayout(photoCol);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // A long name ends in "…" (the whole name is the tool tip).
    lblDescription = new trv::ui::ElideLabel(head, QStringLiteral("lblDescription"));
    lblMemberTypeText = trv::ui::label(head, QStringLiteral("lblMemberTypeText"));
    lblMemberTypeText->setWordWrap(true);
    lblDetails = trv::ui::label(head, QStringLiteral("lblDetails"));
    // Lets the user select the details with the mouse and copy them.
    lblDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(lblDescription);
    texts->addWidget(lblMemberTypeText);
    texts->addWidget(lblDetails);
    rectSelectable = trv::ui::named<QFrame>(head, QStringLiteral("rectSelectable"));
    auto *sl = new QVBoxLayout(rectSelectable);
    sl->setContentsMargins(8, 6, 8, 6);
    lblSelectable = trv::ui::label(rectSelectable, QStringLiteral("lblSelectable"));
    lblSelectable->setWordWrap(true);
    sl->addWidget(lblSelectable);
    // Starts hidden, so the box takes no room among the texts until it is shown.
    rectSelectable->hide();
    texts->addSpacing(6);
    texts->addWidget(rectSelectable);
    texts->addStretch(1);
    // The place for the test buttons on this page. It is put together here instead of by testCard,
    // which would draw a bordered card inside the card.
    rectGeneral = trv::ui::named<QFrame>(head, QStringLiteral("rectGeneral"));
    auto *gl = new QVBoxLayout(rectGeneral);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(trv::ui::label(rectGeneral, QStringLiteral("lblTestTitle"), QStringLiteral("Testen")));
    cardLayout->addWidget(rectGeneral);
    // The stretch gives the texts all the width beside the picture column, which the fixed frame
    // of 132 keeps narrow.
    hl->addLayout(texts, 1);
    l->addWidget(head);

    rectVerbruik = trv::ui::named<QGroupBox>(tiGeneral, QStringLiteral("rectVerbruik"));
    rectVerbruik->setTitle(QStringLiteral("Activiteit"));
    auto *vl = new QGridLayout(rectVerbruik);
    vl->setHorizontalSpacing(16);
    auto *lblVerbruikCaption = trv::ui::label(rectVerbruik, QStringLiteral("lblVerbruikCaption"), QStringLiteral("Verbruik (W):"));
    lblVerbruik = trv::ui::label(rectVerbruik, QStringLiteral("lblVerbruik"), QStringLiteral("0"));
    lblStateDateTime = trv::ui::label(rectVerbruik, QStringLiteral("lblStateDateTime"), QStringLiteral("Meting sinds: "));
    lblVerbruikUren = trv::ui::label(rectVerbruik, QStringLiteral("lblVerbruikUren"), QStringLiteral("00:00:00"));
    lblNOfSet = trv::ui::label(rectVerbruik, QStringLiteral("lblNOfSet"), QStringLiteral("Aantal 'Set': 0"));
    vl->addWidget(lblVerbruikCaption, 0, 0);
    vl->addWidget(lblVerbruik, 0, 1);
    vl->addWidget(lblStateDateTime, 1, 0, 1, 2);
    vl->addWidget(lblVerbruikUren, 2, 0, 1, 2);
    vl->addWidget(lblNOfSet, 3, 0, 1, 2);
    // Nested in the activity group, so hiding that group hides the two reset buttons with it.
    gbCounters = trv::ui::named<QGroupBox>(rectVerbruik, QStringLiteral("gbCounters"));
    gbCounters->setTitle(QStringLiteral("Teller(s) wissen"));
    auto *cl = new QVBoxLayout(gbCounters);
    // Captions that wrap: a longer translation takes a second line rather
    // than widen the details past the room beside the list.
    btnResetAllCounters = new trv::ui::WrappingButton(gbCounters, QStringLiteral("btnResetAllCounters"),
                                                      QStringLiteral("Tellers van alle members wissen"));
    btnResetThisCounter = new trv::ui::WrappingButton(gbCounters, QStringLiteral("btnResetThisCounter"),
                                                      QStringLiteral("Enkel de tellers van deze member wissen"));
    cl->addWidget(btnResetAllCounters);
    cl->addWidget(btnResetThisCounter);
    vl->addWidget(gbCounters, 4, 0, 1, 2);
    vl->setColumnStretch(1, 1);
    l->addWidget(rectVerbruik);
    btnConsumptionInfo = trv::ui::button(tiGeneral, QStringLiteral("btnConsumptionInfo"), QStringLiteral("Meer over verbruik"),
                                         QStringLiteral("Waarom zie ik geen verbruik?"));
    btnConsumptionInfo->setFlat(true);
    btnConsumptionInfo->setCursor(Qt::PointingHandCursor);
    // A sheet set on the widget itself takes precedence over the frame's, which makes this button
    // look like a link whatever the rules for push buttons say.
    btnConsumptionInfo->setStyleSheet(QStringLiteral("QPushButton { color: palette(highlight); text-decoration: underline; border: none; }"));
    // The alignment keeps the button at its own width; without it the clickable area would run
    // across the whole page.
    l->addWidget(btnConsumptionInfo, 0, Qt::AlignLeft);
    l->addStretch(1);
}

void TframeMemberList::buildParams()
{
    // No title is passed, because the heading shares its line with the menu button and is added to
    // that row by hand.
    auto *l = addPage(tcMain, tiParams, "tiParams", QStringLiteral("Params"), QString());
    auto *head = new QHBoxLayout;
    head->addWidget(pageTitle(tiParams, QStringLiteral("Parameters")), 1);
    imgParamsHelp = trv::ui::named<QToolButton>(tiParams, QStringLiteral("imgParamsHelp"), QStringLiteral("Meer"));
    imgParamsHelp->setText(QStringLiteral("\u22EE"));
    // The menu opens as soon as the button is pressed; the button has no action of its own.
    imgParamsHelp->setPopupMode(QToolButton::InstantPopup);
    // Setting a menu on a tool button does not hand over ownership, so the button is made the
    // parent and deletes the menu with itself.
    pmParams = new QMenu(imgParamsHelp);
    mpopReleaseAllParams = pmParams->addAction(QStringLiteral("Alle parameters vrijgeven"));
    mpopReleaseAllParams->setObjectName(QStringLiteral("mpopReleaseAllParams"));
    // The action switches its check mark before it sends triggered, so the handler finds the new
    // state when it asks for it.
    mpopReleaseAllParams->setCheckable(true);
    imgParamsHelp->setMenu(pmParams);
    head->addWidget(imgParamsHelp);
    l->addLayout(head);

    gbParameters = trv::ui::named<QGroupBox>(tiParams, QStringLiteral("gbParameters"));
    gbParameters->setTitle(QStringLiteral("Parameters van de Member"));
    auto *grid = new QGridLayout(gbParameters);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    // The array counts from 0, but the object names and the numbers shown count from 1:
    // cbParameter[0] is named cbParameter1 and stands beside the number 1. The caption is only a
    // dot at this point.
    for (int i = 0; i < 16; ++i) {
        cbParameter[i] = trv::ui::checkBox(gbParameters, QStringLiteral("cbParameter%1").arg(i + 1), QStringLiteral("."));
        auto *nr = new QLabel(QString::number(i + 1), gbParameters);
        nr->setMinimumWidth(18);
        nr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette pal = nr->palette();
        // The colour comes from the label's own palette, so the numbers stay subdued in a light
        // and in a dark theme; the changed copy is set on this label alone.
        pal.setColor(QPalette::WindowText, pal.color(QPalette::Mid));
        nr->setPalette(pal);
        // One column: a parameter's caption can be long.
        grid->addWidget(nr, i, 0);
        grid->addWidget(cbParameter[i], i, 1);
    }
    // The captions get all the spare width, and the numbers stay close to their boxes.
    grid->setColumnStretch(1, 1);
    l->addWidget(gbParameters);

    auto *buttons = new QHBoxLayout;
    btnSendParameters = trv::ui::button(tiParams, QStringLiteral("btnSendParameters"), QStringLiteral("Verstuur"),
                                        QStringLiteral("Verstuur de parameters naar de module"));
    btnAskParameters = trv::ui::button(tiParams, QStringLiteral("btnAskParameters"), QStringLiteral("Vraag"),
                                       QStringLiteral("Vraag de parameters van de module op"));
    Button3 = trv::ui::button(tiParams, QStringLiteral("Button3"), QStringLiteral("Vraag 2"),
                              QStringLiteral("Stuur de datavraag 2 naar de module"));
    buttons->addWidget(btnSendParameters);
    buttons->addWidget(btnAskParameters);
    buttons->addWidget(Button3);
    buttons->addStretch(1);
    l->addLayout(buttons);

    // An empty card but for its title; the test buttons are to be added to its layout.
    rectParams = testCard(tiParams, "rectParams");
    l->addWidget(rectParams);
    l->addStretch(1);
}

void TframeMemberList::buildAddress()
{
    auto *l = addPage(tcMain, tiAddress, "tiAddress", QStringLiteral("Address"), QStringLiteral("Adresseren"));
    auto *c = card(tiAddress, QStringLiteral("card"));
    auto *cl = new QHBoxLayout(c);
    cl->setContentsMargins(14, 14, 14, 14);
    // A button rather than a label, so it can be clicked and reached with the keyboard. It has
    // neither text nor icon at this point; the sizes below leave 6 pixels on each side of a 48
    // pixel icon.
    imgAddressIt = trv::ui::button(c, QStringLiteral("imgAddressIt"), QString(),
                                   QStringLiteral("Klik op deze knop om de module te adresseren"));
    imgAddressIt->setFlat(true);
    imgAddressIt->setIconSize(QSize(48, 48));
    imgAddressIt->setFixedSize(60, 60);
    auto *texts = new QVBoxLayout;
    auto *lbl = trv::ui::label(c, QStringLiteral("lblAddressIt"),
                               QStringLiteral("Adresseren: Klik hier om de module te adresseren"));
    lbl->setWordWrap(true);
    btnAddressIt = trv::ui::button(c, QStringLiteral("btnAddressIt"), QStringLiteral("Adresseer"),
                                   QStringLiteral("Klik op deze knop om de module te adresseren"));
    texts->addWidget(lbl);
    texts->addWidget(btnAddressIt, 0, Qt::AlignLeft);
    cl->addWidget(imgAddressIt, 0, Qt::AlignTop);
    cl->addLayout(texts, 1);
    l->addWidget(c);
    rectAddress = testCard(tiAddress, "rectAddress");
    l->addWidget(rectAddress);
    l->addStretch(1);
}

// Builds the page with a warning on top and one card per tool below it. Each card comes from the
// local function tool, which also creates the tool's buttons; the constructor connects them
// afterwards, so a tool taken out here needs its connect taken out too.
void TframeMemberList::buildAdvanced()
{
    auto *outer = addPage(tcMain, tiAdvanced, "tiAdvanced", QStringLiteral("Advanced"), QStringLiteral("Geavanceerd"), 8);
    auto *note = trv::ui::named<QFrame>(tiAdvanced, QStringLiteral("rectAdvancedNote"));
    auto *nl = new QHBoxLayout(note);
    nl->setContentsMargins(10, 6, 10, 6);
    nl->addWidget(trv::ui::label(note, QStringLiteral("lblAdvancedNote"), QStringLiteral("Dit scherm bevat geavanceerde functies!!")));
    outer->addWidget(note);

    // The warning was added outside this inner scroll area, so scrolling through the tools does
    // not move it out of sight.
    auto *scroll = trv::ui::named<QScrollArea>(tiAdvanced, QStringLiteral("sbAdvanced"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *cl = new QVBoxLayout(content);
    // The margin on the right keeps the cards clear of the vertical scroll bar.
    cl->setContentsMargins(0, 0, 6, 0);
    cl->setSpacing(8);
    // Placed while still empty: placed full, the scroll area would measure
    // every wrapped text of the page now, long before the page is shown.
    scroll->setWidget(content);
    // Each call of tool leaves its column of texts here, so that a caller can add something below
    // them. It has to be used before the next call, which replaces it.
    QVBoxLayout *lastTexts = nullptr;
    // Takes the addresses of the button members and fills them in. The two lists run side by side:
    // the first pair, object name and caption, belongs to the first button. There must be at least
    // as many pairs as buttons, as the loop does not check for the end of the pairs.
    auto tool = [&](const QString &title, const QString &text, std::initializer_list<QPushButton **> buttons,
                    std::initializer_list<std::pair<const char *, const char *>> names, const QString &note2 = QString()) {
        auto *c = card(content, QStringLiteral("card"));
        auto *row = new QHBoxLayout(c);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        // Titles and texts wrap: the page scrolls up and down, never
        // sideways, also beside the where-used results.
        auto *head = trv::ui::label(c, QStringLiteral("lblToolTitle"), title);
        head->setWordWrap(true);
        texts->addWidget(head);
        auto *t = trv::ui::label(c, QStringLiteral("lblToolText"), text);
        t->setWordWrap(true);
        texts->addWidget(t);
        // The note in italics is optional; of the tools below only the demo project passes one.
        if (!note2.isEmpty()) {
            auto *n = trv::ui::label(c, QStringLiteral("lblToolNote"), note2);
            n->setWordWrap(true);
            QFont f = n->font();
            f.setItalic(true);
            n->setFont(f);
            texts->addWidget(n);
        }
        row->addLayout(texts, 1);
        lastTexts = texts;
        auto *bl = new QVBoxLayout;
        auto nameIt = names.begin();
        for (QPushButton **b : buttons) {
            *b = trv::ui::button(c, QString::fromLatin1(nameIt->first), QString::fromUtf8(nameIt->second));
            (*b)->setMinimumWidth(120);
            bl->addWidget(*b);
            // Moves on together with the buttons: for the GLW1K tool the first round gives
            // btnGlw1KComplete its name and caption, the second btnGlw1KRemove.
            ++nameIt;
        }
        // Pushes the buttons to the top, level with the title, when the texts beside them are
        // higher.
        bl->addStretch(1);
        row->addLayout(bl);
        cl->addWidget(c);
        return c;
    };
    tool(QStringLiteral("Member/module naar fabrieksinstellingen brengen"),
         QStringLiteral("GEAVANCEERD:  deze functie maakt een module leeg. Alle instellingen (ook groep en adres) worden "
                        "naar fabrieksinstellingen gebracht.  De database wordt niet aangepast! Het is de bedoeling dat de "
                        "module van de installatie wordt losgekoppeld."),
         {&btnResetToFactory}, {{"btnResetToFactory", "Fabrieksinstellingen"}});
    tool(QStringLiteral("Member/module leegmaken."),
         QStringLiteral("GEAVANCEERD:  deze functie maakt een module leeg. Alle gegevens worden uit de database en de "
                        "module zelf verwijderd. De module behoudt haar groep en adres en blijft in de memberslijst "
                        "aanwezig."),
         {&btnEmptyModule}, {{"btnEmptyModule", "Leegmaken"}});
    // The returned card is kept because this tool gets an extra label, which needs the card as its
    // parent.
    QFrame *types = tool(QStringLiteral("Membertype aanpassen"),
                         QStringLiteral("Voor oudere installaties. Als niet alle tegels zichtbaar zijn, zet je de "
                                        "membertypes automatisch correct."),
                         {&btnSetMemberTypes}, {{"btnSetMemberTypes", "Aanpassen"}});
    lblProcessSetMemberType = trv::ui::label(types, QStringLiteral("lblProcessSetMemberType"));
    // lastTexts still points to the card just made, so the label, empty for now, comes below that
    // tool's explanation. A call of tool placed in between would send it to another card.
    lastTexts->addWidget(lblProcessSetMemberType);
    tool(QStringLiteral("Lege MemberID's herstellen"), QStringLiteral("Geavanceerd. Voor gebruik bij lege members"),
         {&btnEmptyMemberIDs}, {{"btnEmptyMemberIDs", "Herstellen"}});
    tool(QStringLiteral("GLW1K Dimmer stuuradressen vervolledigen / verwijderen"),
         QStringLiteral("Vervolledig of verwijderd de stuuradressen voor de dimmer (geselecteerde groep) aan."),
         {&btnGlw1KComplete, &btnGlw1KRemove}, {{"btnGlw1KComplete", "Vervolledigen"}, {"btnGlw1KRemove", "Verwijderen"}});
    tool(QStringLiteral("Ortelmax dimmer stuuradressen vervolledigen / verwijderen"),
         QStringLiteral("Voor oudere installaties. Vervollledig de stuuradressen. (Dimmer moet adres '1' hebben!)"),
         {&btnOrtelComplete, &btnOrtelRemove}, {{"btnOrtelComplete", "Vervolledigen"}, {"btnOrtelRemove", "Verwijderen"}});
    tool(QStringLiteral("Members voor demoproject aanmaken."),
         QStringLiteral("Geavanceerd. Gebruik deze functie om het bestaande softwareproject leeg te maken en modules voor "
                        "een demoproject aan te maken."),
         {&btnDemoProject}, {{"btnDemoProject", "Demoproject"}},
         QStringLiteral("Deze functie is enkel voor gebruik tijdens de Korvanel traning of TOVU (Brakeldonk) onderwijs "
                        "projecten"));
    tool(QStringLiteral("Busload aanpassen"),
         QStringLiteral("Experimentele fase waarin rekening gehouden wordt met busload. (Enkel gebruik door ons)"),
         {&btnBusLoad}, {{"btnBusLoad", "Busload"}});
    cl->addStretch(1);
    outer->addWidget(scroll, 1);
}

// Builds two rows for the two states of a coupling: one button to couple a member, or the coupled
// member with buttons to change and remove it. Only one row is meant to be visible at a time.
void TframeMemberList::buildRol()
{
    auto *l = addPage(tcMain, tiRol, "tiRol", QStringLiteral("Rol"), QStringLiteral("Rolluik"));
    gbRol = trv::ui::named<QGroupBox>(tiRol, QStringLiteral("gbRol"));
    gbRol->setTitle(QStringLiteral("Member die aan deze module gekoppeld is"));
    auto *gl = new QVBoxLayout(gbRol);
    loimgRolInsertStart = trv::ui::named<QWidget>(gbRol, QStringLiteral("loimgRolInsertStart"));
    auto *il = new QHBoxLayout(loimgRolInsertStart);
    il->setContentsMargins(0, 0, 0, 0);
    imgRolInsertStart = trv::ui::button(loimgRolInsertStart, QStringLiteral("imgRolInsertStart"), QStringLiteral("+  Koppel een member"),
                                        QStringLiteral("Voeg een Member toe aan deze actie"));
    il->addWidget(imgRolInsertStart);
    il->addStretch(1);
    loRolDetails1 = trv::ui::named<QWidget>(gbRol, QStringLiteral("loRolDetails1"));
    auto *dl = new QHBoxLayout(loRolDetails1);
    dl->setContentsMargins(0, 0, 0, 0);
    lblRolDetail1 = trv::ui::label(loRolDetails1, QStringLiteral("lblRolDetail1"));
    btnRolEdit1 = trv::ui::button(loRolDetails1, QStringLiteral("btnRolEdit1"), QStringLiteral("Wijzig"),
                                  QStringLiteral("Voeg een andere member toe aan deze actie"));
    btnRolDelete1 = trv::ui::button(loRolDetails1, QStringLiteral("btnRolDelete1"), QStringLiteral("Verwijder"),
                                    QStringLiteral("Verwijder deze Member uit de actie"));
    dl->addWidget(lblRolDetail1, 1);
    dl->addWidget(btnRolEdit1);
    dl->addWidget(btnRolDelete1);
    // The page starts in the state without a coupled member; hiding a whole row also frees its
    // space.
    loRolDetails1->hide();
    gl->addWidget(loimgRolInsertStart);
    gl->addWidget(loRolDetails1);
    l->addWidget(gbRol);
    l->addStretch(1);
}

void TframeMemberList::buildBuilding()
{
    auto *l = addPage(tcMain, tiBuilding, "tiBuilding", QStringLiteral("Building"), QStringLiteral("Gebouw"));
    auto *gb = trv::ui::named<QGroupBox>(tiBuilding, QStringLiteral("gbExtraInfo"));
    gb->setTitle(QStringLiteral("Extra info (Optioneel)"));
    auto *gl = new QGridLayout(gb);
    edAdditionalInfoInfo = trv::ui::lineEdit(gb, QStringLiteral("edAdditionalInfoInfo"));
    // The field itself enforces the limit and cuts off longer text, typed or pasted. The numbers
    // 100 here and 30 below are repeated in the captions, so a limit has to be changed in both
    // places.
    edAdditionalInfoInfo->setMaxLength(100);
    edPowerInfoInfo = trv::ui::lineEdit(gb, QStringLiteral("edPowerInfoInfo"));
    edPowerInfoInfo->setMaxLength(30);
    lblAdditionalInfoInfoN = trv::ui::label(gb, QStringLiteral("lblAdditionalInfoInfoN"), QStringLiteral("0"));
    lblPowerInfoInfoN = trv::ui::label(gb, QStringLiteral("lblPowerInfoInfoN"), QStringLiteral("0"));
    // The captions wrap: the details' column is narrower than they are long.
    QLabel *generalCaption = trv::ui::label(gb, QStringLiteral("lblAdditionalInfoInfo"),
                                            QStringLiteral("Algemeen (bv over de locatie van de module - max 100 karakters)"));
    QLabel *powerCaption = trv::ui::label(gb, QStringLiteral("lblPowerInfoInfo"),
                                          QStringLiteral("Power info (bv over de automaten/voeding - max 30 karakters)"));
    generalCaption->setWordWrap(true);
    powerCaption->setWordWrap(true);
    gl->addWidget(generalCaption, 0, 0, 1, 2);
    gl->addWidget(edAdditionalInfoInfo, 1, 0);
    gl->addWidget(lblAdditionalInfoInfoN, 1, 1);
    gl->addWidget(powerCaption, 2, 0, 1, 2);
    gl->addWidget(edPowerInfoInfo, 3, 0);
    gl->addWidget(lblPowerInfoInfoN, 3, 1);
    gl->setColumnStretch(0, 1);
    l->addWidget(gb);
    // Left empty here, with a layout ready to take contents. Its stretch gives it all the height
    // under the optional fields, which is why this page does not end in a stretch of its own as
    // most others do.
    rectBuilding = trv::ui::named<QWidget>(tiBuilding, QStringLiteral("rectBuilding"));
    auto *bl = new QHBoxLayout(rectBuilding);
    bl->setContentsMargins(0, 0, 0, 0);
    l->addWidget(rectBuilding, 1);
}

void TframeMemberList::buildOtherPages()
{
    // This page and the next are made empty. They exist so that their pointers are valid and
    // ShowTab can be given them; the layout addPage returns is not kept, but can be had from the
    // page itself.
    addPage(tcMain, tiQMBR, "tiQMBR", QStringLiteral("QMBR"), QString());
    addPage(tcMain, tiFindModules, "tiFindModules", QStringLiteral("FindModules"), QString());
    auto *l = addPage(tcMain, tiConsumption, "tiConsumption", QStringLiteral("Consumption"), QString());
    auto *c = card(tiConsumption, QStringLiteral("card"));
    auto *cl = new QVBoxLayout(c);
    cl->setContentsMargins(14, 14, 14, 14);
    auto *note = trv::ui::label(c, QStringLiteral("lblConsumption"),
                                QStringLiteral("In deze software kan het verbruik, gemeten gedurende deze sessie, weergegeven "
                                               "worden. Als je 24/7 gegevens wil monitoren, dan heb je de HGW (Korvanel "
                                               "Home Server) nodig."));
    note->setWordWrap(true);
    // This page has no button in the row at the top. The constructor connects this one to the
    // general page, from where the consumption link leads here.
    btnConsumptionBack = trv::ui::button(c, QStringLiteral("btnConsumptionBack"), QStringLiteral("Terug"));
    cl->addWidget(note);
    cl->addWidget(btnConsumptionBack, 0, Qt::AlignLeft);
    l->addWidget(c);
    l->addStretch(1);
}

void TframeMemberList::buildImages()
{
    // The hidden images the list items show.
    imgListHelper = trv::ui::named<QLabel>(this, QStringLiteral("imgListHelper"));
    imgOn = trv::ui::named<QLabel>(this, QStringLiteral("imgOn"), QStringLiteral("De status van deze member is 'Set' (Aan)"));
    imgOff = trv::ui::named<QLabel>(this, QStringLiteral("imgOff"), QStringLiteral("De status van deze member is 'Reset' (Uit)"));
    imgVersionOn = trv::ui::named<QLabel>(this, QStringLiteral("imgVersionOn"), QStringLiteral("De versie is correct"));
    imgVersionOff = trv::ui::named<QLabel>(this, QStringLiteral("imgVersionOff"), QStringLiteral("Geen antwoord op de versievraag"));
    imgOn->setPixmap(dot(QColor(0x4c, 0xaf, 0x50), QColor(0x2e, 0x7d, 0x32)));
    imgOff->setPixmap(dot(QColor(0xe0, 0xe0, 0xe0), QColor(0x9e, 0x9e, 0x9e)));
    imgVersionOn->setPixmap(badge(QColor(0x1e, 0x88, 0xe5), true));
    imgVersionOff->setPixmap(badge(QColor(0xbd, 0xbd, 0xbd), false));
    // These labels are in no layout; left visible, they would lie on top of each other in the
    // frame's upper left corner.
    for (QLabel *i : {imgListHelper, imgOn, imgOff, imgVersionOn, imgVersionOff})
        i->hide();
    // The delegate gets its pictures once, at this point. A picture set on one of the labels later
    // does not reach the list unless it is copied to the delegate again.
    m_delegate->imgOn = imgOn->pixmap();
    m_delegate->imgOff = imgOff->pixmap();
    m_delegate->imgVersionOn = imgVersionOn->pixmap();
    m_delegate->imgVersionOff = imgVersionOff->pixmap();
}
