/*
 * Changes one member's name, version, group and address from a modal dialog, then reprograms its
 * module and the lines that target it. FormShow fills the fields, and btnChangeClick either goes
 * straight to ChangeIt or first asks on the bus whether the new place is in use. The bus decoder
 * answers through IsBusy, which ends on a message, or StartChange, which opens the confirmation
 * page whose button runs ChangeIt. ChangeIt writes the member's row at once and puts the bus work
 * as small steps in m_work; runWork takes them in order, with timer pauses in between, and
 * finishChange is the last step. Closing the dialog during a run makes done() work off the
 * remaining steps without pauses.
 */
#include "members/uChangeMember.h"
#include "members/TableWalk.h"

#include "bus/BusDataAccess.h"
#include "bus/BusDecoder.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <algorithm>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using tablewalk::failure;
using tablewalk::opened;

// Milliseconds runWork waits after a step that returned true, which programLine does for the first
// line it sends to another module than the one before.
constexpr int kPauseMs = 900;
// A follow-up line that resolves to this address carries the dimmer's group, so queueChangeR2Item
// rewrites its DATAGR when the dimmer moves.
constexpr int kStopDimAddress = 220;

// A cursor of its own on every member, on one member's row.
std::unique_ptr<trv::DataSet> memberRow(const QString &id)
{
    trv::DataSet *m = SharedMembers();
    // Null also stands for a missing or closed members table, not just for an unknown id, so
    // callers have to test the result before reading from it.
    if (!m || !m->active())
        return nullptr;
    std::unique_ptr<trv::DataSet> c = m->clone(true);
    if (!c->locate(QStringLiteral("MEMBERID"), {id}))
        return nullptr;
    return c;
}

// A field the table does not have reads as 0, so the same code can walk tables with and without
// columns such as DATAGR.
int intOf(trv::DataSet &ds, const char *field)
{
    trv::Field *f = ds.findField(QLatin1String(field));
    return f ? f->asInteger() : 0;
}
// An absent field reads as empty text; for MEMBERID that makes programLine skip the line, as it
// has no owning module.
QString textOf(trv::DataSet &ds, const char *field)
{
    trv::Field *f = ds.findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

// Builds one "current value, new value" column and hands both edit controls back through the
// reference parameters. The range is enforced by the spin box itself: setValue clamps, so with 1
// to 252 a stored address of 254 shows as 252 while the current box still reads 254.
QWidget *column(QWidget *parent, const QString &name, const QString &oldCaption, QLineEdit *&old,
                const QString &oldName, const QString &newCaption, QSpinBox *&spin, const QString &spinName, int low,
                int high)
{
    auto *w = trv::ui::named<QWidget>(parent, name);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(oldCaption, w));
    old = trv::ui::lineEdit(w, oldName);
    l->addWidget(old);
    l->addWidget(new QLabel(newCaption, w));
    spin = trv::ui::named<QSpinBox>(w, spinName);
    spin->setRange(low, high);
    l->addWidget(spin);
    return w;
}

} // namespace

// The address of each entry is what FactoryButtonClick puts in the current address box; the
// caption also yields the button's object name, so a changed caption changes that name too.
const std::vector<TChangeMember::TFactoryButton> &TChangeMember::FactoryButtons()
{
    static const std::vector<TFactoryButton> b{
        {"SWC/GLW1K", 1}, {"PQN", 2},  {"MVD", 3},         {"AKQ", 4},        {"QTH", 5},  {"QPT", 6},
        {"QPM", 7},       {"RTC", 8},  {"PHQ", 9},         {"ANQ", 11},       {"HGQ", 12}, {"CJ8", 14},
        {"QNV", 15},      {"QAX", 35}, {"VSN", 44},        {"DMX", 45},       {"PB6X6LKnop", 46},
        {"PB6X6LLed", 47}, {"QAD", 48}, {"QAJ24", 49},
    };
    return b;
}

// Tells FormShow for which member types to fetch versions to choose from. A type that is not
// listed here gets an empty list and the label saying there is nothing to select.
bool TChangeMember::HasVersionList(int t)
{
    static const QList<int> types{1,  20, 2,  3,  5,  6,  7,  8,   9,   10,  11,  12,  13,  14,  15,  16, 17,
                                  18, 21, 22, 23, 24, 27, 29, 31, 62, 121, 123, 219, 222, 223, 228, 229};
    return types.contains(t);
}

// Builds the four pages and their connections only; no member is read here. The data arrives with
// FormShow, which runs again each time the dialog is opened through FormActivate.
TChangeMember::TChangeMember(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ChangeMember"));
    setWindowTitle(QStringLiteral("Wijzig Member"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint);
    // Single shot: each pause is started by runWork itself, and the timeout resumes the queue
    // where it stopped.
    m_timer = new trv::Timer(this);
    m_timer->setSingleShot(true);
    m_timer->onTimeout = [this] { runWork(); };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Wijzig Member"), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    top->addWidget(title, 1);
    imgMenu = trv::ui::button(this, QStringLiteral("imgMenu"), QStringLiteral("…"));
    imgMenu->setFlat(true);
    auto *menu = new QMenu(imgMenu);
    QAction *adv = menu->addAction(QStringLiteral("Toon geavanceerde functies"));
    adv->setObjectName(QStringLiteral("mShowAdvanced"));
    imgMenu->setMenu(menu);
    imgMenu->setContextMenuPolicy(Qt::ActionsContextMenu);
    top->addWidget(imgMenu);
    imgHelp = trv::ui::button(this, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    imgHelp->setFlat(true);
    top->addWidget(imgHelp);
    root->addLayout(top);

    tcMain = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMain"));
    root->addWidget(tcMain, 1);

    // ---- tiMain
    tiMain = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiMain"));
    auto *mainRow = new QHBoxLayout(tiMain);
    mainRow->setContentsMargins(0, 0, 0, 0);
    auto *form = new QVBoxLayout;
    form->addWidget(new QLabel(QStringLiteral("Omschrijving:"), tiMain));
    rectName = trv::ui::named<QFrame>(tiMain, QStringLiteral("rectName"));
    rectName->setAutoFillBackground(true);
    auto *rn = new QVBoxLayout(rectName);
    rn->setContentsMargins(3, 3, 3, 3);
    edMemberName = trv::ui::lineEdit(rectName, QStringLiteral("edMemberName"));
    rn->addWidget(edMemberName);
    form->addWidget(rectName);
    lblStringWarning = trv::ui::label(tiMain, QStringLiteral("lblStringWarning"),
                                      QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +"));
    lblStringWarning->setWordWrap(true);
    form->addWidget(lblStringWarning);
    auto *details = new QHBoxLayout;
    details->addStretch();
    imgShowMemberDetails = trv::ui::button(tiMain, QStringLiteral("imgShowMemberDetails"), QStringLiteral("▼"),
                                           QStringLiteral("Toon groep en adres details: GEAVANCEERD"));
    imgHideMemberDetails = trv::ui::button(tiMain, QStringLiteral("imgHideMemberDetails"), QStringLiteral("▲"),
                                           QStringLiteral("Verberg groep en adres details"));
    details->addWidget(imgShowMemberDetails);
    details->addWidget(imgHideMemberDetails);
    form->addLayout(details);
    auto *columns = new QHBoxLayout;
    // A member's group is 0 to 15 and its address 1 to 252; the "current"
    // boxes take any address a module may sit at (its factory address).
    loGroup = column(tiMain, QStringLiteral("loGroup"), QStringLiteral("Huidige groep:"), edOldGroup,
                     QStringLiteral("edOldGroup"), QStringLiteral("Groep (0-15)"), spbNewGroup,
                     QStringLiteral("spbNewGroup"), 0, 15);
    loAddress = column(tiMain, QStringLiteral("loAddress"), QStringLiteral("Huidig adres:"), edOldAddress,
                       QStringLiteral("edOldAddress"), QStringLiteral("Adres (1-252)"), spbNewAddress,
                       QStringLiteral("spbNewAddress"), 1, 252);
    columns->addWidget(loGroup);
    columns->addWidget(loAddress);
    form->addLayout(columns);
    loWarning = trv::ui::named<QWidget>(tiMain, QStringLiteral("loWarning"));
    auto *lw = new QVBoxLayout(loWarning);
    lw->setContentsMargins(0, 0, 0, 0);
    lblWarning = trv::ui::label(loWarning, QStringLiteral("lblWarning"), QStringLiteral("Deze combinatie bestaat reeds!"));
    lblWarning->setWordWrap(true);
    lblWarning->setStyleSheet(QStringLiteral("color: crimson;"));
    lw->addWidget(lblWarning);
    form->addWidget(loWarning);
    form->addStretch();
    btnChange = trv::ui::button(tiMain, QStringLiteral("btnChange"), QStringLiteral("Wijzigen"),
                                QStringLiteral("Wijzig: pas de gegevens van de Member aan"));
    form->addWidget(btnChange);
    mainRow->addLayout(form, 1);

    loVersions = trv::ui::named<QWidget>(tiMain, QStringLiteral("loVersions"));
    auto *lv = new QVBoxLayout(loVersions);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(QStringLiteral("Versie"), loVersions));
    lv->addWidget(new QLabel(QStringLiteral("Huidge versie:"), loVersions));
    edCurrVersion = trv::ui::lineEdit(loVersions, QStringLiteral("edCurrVersion"));
    edCurrVersion->setReadOnly(true);
    lv->addWidget(edCurrVersion);
    tvVersion = trv::ui::named<QListWidget>(loVersions, QStringLiteral("tvVersion"));
    lv->addWidget(tvVersion, 1);
    lblNoVersion = trv::ui::label(loVersions, QStringLiteral("lblNoVersion"), QStringLiteral("Geen versie te selecteren"));
    lv->addWidget(lblNoVersion);
    mainRow->addWidget(loVersions);

    panFactory = trv::ui::named<QWidget>(tiMain, QStringLiteral("panFactory"));
    auto *pf = new QGridLayout(panFactory);
    pf->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const TFactoryButton &b : FactoryButtons()) {
        const QString caption = QLatin1String(b.caption);
        // The slash is dropped for the object name: "SWC/GLW1K" becomes btnSWCGLW1K.
        QString name = QStringLiteral("btn") + QString(caption).remove(QLatin1Char('/'));
        QPushButton *p = trv::ui::button(panFactory, name, caption,
                                         QStringLiteral("Module op fabrieksadres %1").arg(b.address));
        const int address = b.address;
        connect(p, &QPushButton::clicked, this, [this, address] { FactoryButtonClick(address); });
        // Two buttons to a row: the sixth one (i = 5) lands in row 2, column 1, both counted from
        // 0.
        pf->addWidget(p, i / 2, i % 2);
        ++i;
    }
    mainRow->addWidget(panFactory);

    // ---- tiWait, tiBusy, tiProgress
    tiWait = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiWait"));
    {
        auto *l = new QVBoxLayout(tiWait);
        auto *t = new QLabel(QStringLiteral("Een ogenblik geduld. We zoeken wat dingen op..."), tiWait);
        t->setWordWrap(true);
        l->addWidget(t);
        l->addStretch();
    }
    tiBusy = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiBusy"));
    {
        auto *l = new QVBoxLayout(tiBusy);
        lblBusy = trv::ui::label(tiBusy, QStringLiteral("lblBusy"), QStringLiteral("Brute pech!"));
        lblBusy->setWordWrap(true);
        l->addWidget(lblBusy);
        l->addStretch();
    }
    tiProgress = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiProgress"));
    {
        auto *l = new QVBoxLayout(tiProgress);
        auto *t = new QLabel(QStringLiteral("Ok, we zijn nu klaar om de wijziging door te voeren. "
                                            "Bevestig met de knop 'Wijzigen'"),
                             tiProgress);
        t->setWordWrap(true);
        l->addWidget(t);
        lbProgress = trv::ui::named<QListWidget>(tiProgress, QStringLiteral("lbProgress"));
        l->addWidget(lbProgress, 1);
        cbAutoClose = trv::ui::checkBox(tiProgress, QStringLiteral("cbAutoClose"),
                                        QStringLiteral("Automatisch afsluiten na het verwijderen"));
        l->addWidget(cbAutoClose);
        auto *row = new QHBoxLayout;
        row->addStretch();
        btnChangeClose = trv::ui::button(tiProgress, QStringLiteral("btnChangeClose"), QStringLiteral("Afsluiten"));
        btnChangeOK = trv::ui::button(tiProgress, QStringLiteral("btnChangeOK"), QStringLiteral("Wijzigen"));
        row->addWidget(btnChangeClose);
        row->addWidget(btnChangeOK);
        l->addLayout(row);
    }
    for (QWidget *p : {tiMain, tiWait, tiBusy, tiProgress})
        tcMain->addWidget(p);

    // textEdited fires for typing and not for setText, which is why FormShow has to run the name
    // check itself after filling the box.
    connect(edMemberName, &QLineEdit::textEdited, this, [this] {
        btnChange->setDefault(true);
        edMemberNameTyping();
    });
    // valueChanged also fires when code sets a value, so FormShow raises Loading while it fills
    // the boxes; without that the place check would run on a half-filled form.
    connect(spbNewGroup, &QSpinBox::valueChanged, this, [this] { spbNewAddressChange(); });
    connect(spbNewAddress, &QSpinBox::valueChanged, this, [this] { spbNewAddressChange(); });
    // The choice is kept in CurrentVersion and reaches the row in ChangeIt; edCurrVersion goes on
    // showing the version the member had when the dialog opened.
    connect(tvVersion, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        if (it)
            CurrentVersion = it->text();
    });
    connect(imgShowMemberDetails, &QPushButton::clicked, this, [this] { imgShowMemberDetailsClick(); });
    connect(imgHideMemberDetails, &QPushButton::clicked, this, [this] { imgHideMemberDetailsClick(); });
    connect(adv, &QAction::triggered, this, [this] { mShowAdvancedClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    connect(btnChangeOK, &QPushButton::clicked, this, [this] { btnChangeOKClick(); });
    connect(btnChangeClose, &QPushButton::clicked, this, [this] { close(); });
    connect(imgHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Memberwijzigen.html")); });

    // FormCreate
    for (QWidget *w : {loWarning, static_cast<QWidget *>(btnChangeClose), static_cast<QWidget *>(lblStringWarning),
                       static_cast<QWidget *>(imgHideMemberDetails), loVersions, panFactory, loGroup, loAddress})
        w->hide();
    // Has to follow the hiding above, because sizeTo measures the parts that are shown.
    sizeTo(290, 300);
}

void TChangeMember::sizeTo(int width, int height)
{
    // At least this size, and as large as the shown parts need: a panel
    // that opens makes the dialog grow rather than cut it off (the program
    // keeps it on the screen, scrolling where the screen is too small).
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Showing or hiding a part only marks the layout as outdated; activating it now makes the size
    // hint below count the change.
    if (layout())
        layout()->activate();
    // The larger value wins per direction: a request for 290 by 300 with a need of 340 by 280
    // gives 340 by 300.
    const QSize need = sizeHint();
    resize(std::max(width, need.width()), std::max(height, need.height()));
}

// Lowers the decoder's copy of the flag as well, so it does not go on waiting for an answer on
// behalf of a dialog that is gone.
TChangeMember::~TChangeMember()
{
    setCheckedBeforeGo(false);
}

// The flag says that the question about the new place is still open. The dialog and the decoder
// each hold a copy, so change it through this method only, or the two disagree.
void TChangeMember::setCheckedBeforeGo(bool on)
{
    CheckedBeforeGo = on;
    if (BusDecoder)
        BusDecoder->ChangeMemberCheckedBeforeGo = on;
}

// Opens the dialog for the member named in the main window's ScreenArgument; without a main window
// the id already set is used. A call while the dialog is visible does nothing, so it cannot reload
// the fields under the user's hands.
void TChangeMember::FormActivate()
{
    if (isVisible())
        return;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        ChangeMemberID = nav->ScreenArgument;
    // The two possible answers to the question of btnChangeClick. They are registered before the
    // user can ask it, and done() releases them.
    if (BusDecoder) {
        m_busyRoute = BusDecoder->Handle(TRoute::ChangeMember_IsBusy, [this](const TRouteArgs &) { IsBusy(); });
        m_startRoute = BusDecoder->Handle(TRoute::ChangeMember_StartChange, [this](const TRouteArgs &) { StartChange(); });
    }
    if (!isVisible())
        open(); // modal, without a nested event loop
    // open() returns at once, so the dialog is already visible here. If the member's row is
    // missing, FormShow closes it again, and that goes through done(), which releases the routes.
    FormShow();
}

// Resets what an earlier use left behind and loads the member's row. Loading stays up until the
// fields are complete and must be lowered on each way out, or the spin boxes would stop checking
// the place.
void TChangeMember::FormShow()
{
    Loading = true;
    loWarning->hide();
    btnChange->setEnabled(true);
    btnChange->setDefault(true);
    btnChangeOK->setEnabled(true);
    btnChangeClose->hide();
    lbProgress->clear();
    tcMain->setCurrentWidget(tiWait);
    std::unique_ptr<trv::DataSet> row = memberRow(ChangeMemberID);
    if (!row) {
        Loading = false;
        close();
        trv::prompts().message(QStringLiteral("Het wijzigen kan nu niet uitgevoerd worden.\r KVSXE-Error 003"));
        return;
    }
    CurrentVersion = textOf(*row, "VERSION");
    edCurrVersion->setText(CurrentVersion);
    m_memberType = intOf(*row, "MEMBERTYPE");
    tvVersion->clear();
    // For these types and versions the list itself is hidden. A type that is merely absent from
    // HasVersionList keeps a visible but empty list; lblNoVersion appears in both cases, since the
    // count is 0.
    const bool noList = m_memberType == 4 || m_memberType == 19 || m_memberType == 25 || m_memberType == 26
                        || CurrentVersion == QLatin1String("QAX") || CurrentVersion == QLatin1String("QNV")
                        || CurrentVersion == QLatin1String("QAD");
    if (!noList && HasVersionList(m_memberType))
        tvVersion->addItems(ZavCStuff::instance().VersionsListByMemberType(m_memberType));
    tvVersion->setVisible(!noList);
    lblNoVersion->setVisible(tvVersion->count() == 0);
    // A stored version that is not in the list leaves nothing selected. CurrentVersion still holds
    // it, so the change writes the same version back unless the user clicks another.
    const QList<QListWidgetItem *> same = tvVersion->findItems(CurrentVersion, Qt::MatchExactly);
    tvVersion->setCurrentItem(same.isEmpty() ? nullptr : same.first());
    spbNewGroup->setValue(intOf(*row, "GROUP"));
    spbNewAddress->setValue(intOf(*row, "ADDRESS"));
    // The stored place, kept as text. sameAsCurrent compares with it, and ChangeIt reads it back
    // as the place where the module can be reached now; a factory button may overwrite it in
    // between.
    edOldGroup->setText(textOf(*row, "GROUP"));
    edOldAddress->setText(textOf(*row, "ADDRESS"));
    edMemberName->setText(textOf(*row, "NAME"));
    edMemberNameTyping();
    tcMain->setCurrentWidget(tiMain);
    Loading = false;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ShowBlurrInsert(true);
}

// Decides whether the change button may be used: the name must pass the character check and the
// warning about a taken place must be down. Both the name box and the place check end here, so
// neither enables the button over the other's objection.
void TChangeMember::edMemberNameTyping()
{
    const bool ok = ZavCStuff::ValidString(edMemberName->text(), QStringLiteral("MemberName"));
    rectName->setStyleSheet(ok ? QString() : QStringLiteral("#rectName { background: crimson; }"));
    lblStringWarning->setVisible(!ok);
    btnChange->setEnabled(ok && !loWarning->isVisible());
}

// Compares text, not numbers: an emptied current box, or "05" against 5, counts as a move and
// leads to the bus question.
bool TChangeMember::sameAsCurrent() const
{
    return QString::number(spbNewGroup->value()) == edOldGroup->text()
           && QString::number(spbNewAddress->value()) == edOldAddress->text();
}

// Looks up the place in the spin boxes in the project and blocks the change when another member
// has it. This covers the members table only; whether a module answers there is asked in
// btnChangeClick.
void TChangeMember::spbNewAddressChange()
{
    if (Loading)
        return;
    // Yields a cursor on the member in the way, or null when the place can be used. It hands back
    // the cursor because the warning needs that member's name and version.
    auto taken = [&]() -> std::unique_ptr<trv::DataSet> {
        trv::DataSet *m = SharedMembers();
        if (sameAsCurrent() || !m || !m->active())
            return nullptr;
        std::unique_ptr<trv::DataSet> c = m->clone(true);
        if (!c->locate(QStringLiteral("GROUP;ADDRESS"), {spbNewGroup->value(), spbNewAddress->value()}))
            return nullptr;
        // Matters after a factory button. For a member stored at 3.40, the RTC button makes the
        // current place 0.8 while the new one stays 3.40; the search then finds the member's own
        // row, which is no conflict.
        if (c->fieldByName(QStringLiteral("MEMBERID")).asString() == ChangeMemberID)
            return nullptr; // its own place
        return c;
    };
    std::unique_ptr<trv::DataSet> other = taken();
    if (other) {
        loWarning->show();
        btnChange->setEnabled(false);
        lblWarning->setText(trv::promptText(QStringLiteral("Deze combinatie bestaat reeds voor: %1, (%2)"))
                                .arg(textOf(*other, "NAME"), textOf(*other, "VERSION")));
        return;
    }
    // Hide the warning first: edMemberNameTyping looks at its visibility to decide on the button.
    loWarning->hide();
    edMemberNameTyping();
    btnChange->setDefault(true);
}

void TChangeMember::imgShowMemberDetailsClick()
{
    loGroup->show();
    loAddress->show();
    imgHideMemberDetails->show();
    imgShowMemberDetails->hide();
    sizeTo(width(), 700);
}

void TChangeMember::imgHideMemberDetailsClick()
{
    loGroup->hide();
    loAddress->hide();
    imgHideMemberDetails->hide();
    imgShowMemberDetails->show();
    sizeTo(width(), 300);
}

void TChangeMember::mShowAdvancedClick()
{
    loVersions->show();
    panFactory->show();
    sizeTo(600, height());
}

// For a module that still sits at its factory address: only the current place changes, to group 0
// and that address, while the new place stays as it was. With RTC and a new place of 3.40,
// ChangeIt then reaches the module at 0.8 and gives it 3.40. setText does not trigger the place
// check, so it is called here.
void TChangeMember::FactoryButtonClick(int address)
{
    edOldAddress->setText(QString::number(address));
    edOldGroup->setText(QStringLiteral("0"));
    spbNewAddressChange();
}

// Either writes the row alone or first asks the bus about the new place. The wanted place is
// copied to m_newGroup and m_newAddress here, and everything after it uses those copies, so the
// question, the message and the programmed words agree.
void TChangeMember::btnChangeClick()
{
    lbProgress->clear();
    m_newGroup = spbNewGroup->value();
    m_newAddress = spbNewAddress->value();
    // A member without a module of its own moves by its row only. The
    // member changed decides, whatever member the main window shows.
    std::unique_ptr<trv::DataSet> row = memberRow(ChangeMemberID);
    const QString version = row ? textOf(*row, "VERSION") : QString();
    // The stored version counts here, not the one just picked in the list. With Zenden off,
    // ChangeIt queues no bus work and finishChange closes the dialog straight away.
    if (sameAsCurrent() || version == QLatin1String("VirtM") || version == QLatin1String("QMBR_0")
        || version == QLatin1String("SDim")) {
        Zenden = false;
        ChangeIt();
        return;
    }
    Zenden = true;
    tcMain->setCurrentWidget(tiWait);
    ZavBusConnection *link = dmBusConnection;
    // The decoder is prepared and the flag raised before anything is sent, because IsBusy and
    // StartChange ignore an answer that comes while the flag is down.
    if (BusDecoder)
        BusDecoder->PrepareVersionQuestion();
    setCheckedBeforeGo(true);
    try {
        // A missing link takes the same road as a failed send: it is logged and the flag stays up,
        // so StartChange can still bring the user to the confirmation page.
        if (!link)
            throw trv::Error(QStringLiteral("EIdNotConnected"), QStringLiteral("no bus link"));
        if (link->ClearLedVersionEvent)
            link->ClearLedVersionEvent();
        if (link->EraseBusMonitor)
            link->EraseBusMonitor();
        link->SendData(15, 224, true);
        // The question goes to the new place: for 3.40 it sends 40 and 211 (208 + 3). Groups 0 to
        // 15 keep the second value between 208 and 223.
        link->SendData(m_newAddress, 208 + m_newGroup, false);
    } catch (const std::exception &e) {
        trv::logError(QStringLiteral("ChangeMember.btnChange\rKnown issue, happens when not connected.\r")
                          + trv::exceptionClassName(e) + QStringLiteral(", "),
                      trv::exceptionMessage(e));
    }
    if (!BusDecoder)
        StartChange(); // nobody to time the question out
}

// Ends the attempt on the message page. No row has been written and no module programmed at this
// point, so nothing needs undoing. Lowering the flag makes the first answer count; a later IsBusy
// or StartChange is ignored.
void TChangeMember::IsBusy()
{
    if (!CheckedBeforeGo)
        return;
    setCheckedBeforeGo(false);
    lblBusy->setText(QStringLiteral("We detecteren een module met de groep (%1) en adres (%2)\nop de bus. "
                                    "De wijziging kan niet doorgaan!")
                         .arg(m_newGroup)
                         .arg(m_newAddress));
    tcMain->setCurrentWidget(tiBusy);
}

// The other outcome of the question, behind the same flag. It changes nothing itself: the user
// still has to confirm on this page, and btnChangeOKClick then starts the work.
void TChangeMember::StartChange()
{
    if (!CheckedBeforeGo)
        return;
    setCheckedBeforeGo(false);
    tcMain->setCurrentWidget(tiProgress);
    btnChangeOK->setEnabled(true);
    btnChangeOK->setDefault(true);
}

void TChangeMember::btnChangeOKClick()
{
    // The run returns to the event loop during its pauses, so the button would otherwise stay
    // clickable; m_running in ChangeIt guards the same thing.
    btnChangeOK->setEnabled(false);
    ChangeIt();
}

void TChangeMember::progress(const QString &line)
{
    lbProgress->addItem(line);
    lbProgress->scrollToBottom();
}

// Writes the member's row directly, then queues the bus work and starts it. It can return while
// steps are still waiting for the timer, so what must follow the whole change belongs in
// finishChange, not after the call.
void TChangeMember::ChangeIt()
{
    if (m_running)
        return;
    // State of the previous run. An old m_lastOwner would suppress the pause after the first line
    // when that line has the same owner.
    m_work.clear();
    m_hurry = false;
    m_lastOwner.clear();
    std::unique_ptr<trv::DataSet> row = memberRow(ChangeMemberID);
    if (!row) {
        finishChange();
        return;
    }
    // From here on, closing the dialog makes done() finish the queue; finishChange lowers the flag
    // again.
    m_running = true;
    // a. The member's row.
    try {
        trv::writeRow(*row, trv::RowWrite::Edit, [&] {
            row->fieldByName(QStringLiteral("ADDRESS")).setAsInteger(m_newAddress);
            row->fieldByName(QStringLiteral("GROUP")).setAsInteger(m_newGroup);
            row->fieldByName(QStringLiteral("NAME")).setAsString(edMemberName->text());
            row->fieldByName(QStringLiteral("VERSION")).setAsString(CurrentVersion);
        });
        TDataModuleKVS::ApplyUpdates(*SharedMembers());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ChangeMember.ChangeIt"), e);
    }
    if (Zenden) {
        // Taken after the row is written: programLine looks up the owning module here, so a
        // changed module that has lines of its own receives them at its new place.
        m_members = SharedMembers()->clone(true);
        // b. The module itself: Program word at its current place, then its
        // new group and address.
        const int oldGroup = edOldGroup->text().toInt();
        const int oldAddress = edOldAddress->text().toInt();
        // The old place is captured by value, so the step does not depend on the edit boxes. Being
        // first in the queue, it runs within ChangeIt's own call to runWork, before any pause.
        m_work.push_back([this, oldGroup, oldAddress] {
            if (ZavBusConnection *link = dmBusConnection; link && !m_hurry) {
                // Moving from 2.16 to 3.40 sends 16 with 0xF2, then 40 with 0xB3, then 1 with 0.
                // The order matters: the first word goes to the old place, the second carries the
                // new one.
                link->SendData(oldAddress, 0xF0 + oldGroup, true);
                link->SendData(m_newAddress, 0xB0 + m_newGroup, false);
                link->SendData(1, 0, false);
            }
            return false;
        });
        // c. Every line that targets it.
        for (const char *t : {"cdsSWC", "cdsGlw1K", "cdsPQN", "cdsMVD", "cdsHQI", "cdsVSN", "cdsRTC", "cdsPHQ",
                              "cdsQTH", "cdsQPT", "cdsQPM", "cdsDMX", "cdsANQ", "cdsAKQ", "cdsAQP", "cdsRGBW",
                              "cdsQSX", "cdsCJ8", "cdsInOld", "cdsOldLogic", "cdsOldRC5", "cdsOldDim"})
            queueChangeAnItem(t);
        // d. A dimmer: the group follow-up lines after those lines.
        if (m_memberType == 2)
            for (const char *t : {"cdsPQN", "cdsHQI", "cdsHCQ", "cdsHVQ", "cdsEXTMSG", "cdsMTAct", "cdsMTSpeedAct",
                                  "cdsMTCommAct", "cdsInOld", "cdsOldRC5"})
                queueChangeR2Item(t);
    }
    // Stays last although tables add steps while the queue runs, because those are inserted at the
    // front. Without bus work it is the only step.
    m_work.push_back([this] {
        finishChange();
        return false;
    });
    runWork();
}

// Runs steps until the queue is empty or one asks for a pause by returning true; the timer then
// calls this again for the rest.
void TChangeMember::runWork()
{
    // A call that arrives while a step is still running returns at once. If it came from done(),
    // the outer loop carries on with m_hurry set and makes no more pauses.
    if (m_inRun)
        return;
    m_inRun = true;
    while (!m_work.empty()) {
        // Taken out of the queue before it runs, since a table step inserts new steps at the
        // front.
        std::function<bool()> step = std::move(m_work.front());
        m_work.pop_front();
        const bool sent = step();
        // Pauses only make sense while words really go out, so a closed link lets the whole queue
        // run through in one go.
        if (sent && !m_hurry && dmBusConnection && dmBusConnection->linkOpen()) {
            m_timer->start(kPauseMs);
            break;
        }
    }
    m_inRun = false;
}

// Sends one line to the module that owns it, with the given group and address as the line's
// target. Returns true when it was sent and the line before belonged to another owner: for owners
// A, A, B the results are true, false, true, so the pause comes after the first line for each
// change of module.
bool TChangeMember::programLine(trv::DataSet &rows, const QString &owner, int targetGroup, int targetAddress)
{
    if (owner.isEmpty() || !m_members || !m_members->locate(QStringLiteral("MEMBERID"), {owner}))
        return false; // a table without owning modules: nothing to program
    TBusLine ln;
    ln.ActionNr = intOf(rows, "ACTIONNR");
    ln.Function = intOf(rows, "FUNCTION");
    ln.On_Off = intOf(rows, "ON_OFF");
    ln.Agr = targetGroup;
    ln.Aad = targetAddress;
    const bool firstToOwner = owner != m_lastOwner;
    m_lastOwner = owner;
    ZavBusConnection *link = dmBusConnection;
    // Nothing is sent while the dialog is closing or without a link. If the link offers an offline
    // queue, the owner's id is put there instead, once, however many of its lines are affected.
    if (m_hurry || !link) {
        IBusOfflineQueue *queue = link ? link->offlineQueue() : nullptr;
        try {
            if (queue && !queue->Contains(owner))
                queue->Append(owner);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ChangeMember.ChangeAnItem/ToSync"), e);
        }
        return false;
    }
    // A line switched off is programmed empty, as the upload does.
    const TBusWord w = ZavBusConnection::LineWord(ln);
    link->SendDataSetDetailACTAG(intOf(*m_members, "ADDRESS"), intOf(*m_members, "GROUP"), w.Lsb, w.Msb, ln.ActionNr);
    return firstToOwner;
}

// Handles one table in two stages. The first step collects the keys of the lines concerned, the
// steps it adds then run perRow on one line each. The dataSet pointer is kept until its step runs,
// so pass text that outlives the queue, such as the literals in ChangeIt.
void TChangeMember::queueTable(const char *dataSet, const QString &place, TCollect collect, TPerRow perRow)
{
    m_work.push_back([this, dataSet, place, collect, perRow] {
        trv::DataSet *ds = opened(dataSet);
        if (!ds)
            return false;
        progress(QStringLiteral("Gegevens opzoeken in: ") + ds->name());
        std::vector<QVariant> keys;
        try {
            keys = collect(*ds);
        } catch (const std::exception &e) {
            // A table that cannot be read is logged and passed over; the steps of the other tables
            // still run.
            trv::logError(place, failure(ds->name(), e));
            return false;
        }
        // One step per line, so the pauses fall between lines.
        auto cursor = std::shared_ptr<trv::DataSet>(tablewalk::allRows(*ds));
        // The row steps share one cursor, which is freed with the last of them.
        std::deque<std::function<bool()>> rows;
        for (const QVariant &key : keys)
            rows.push_back([ds, cursor, key, place, perRow] {
                try {
                    // Time may have passed in a pause, so the table can have been closed or the
                    // line deleted since its key was collected; such a line is skipped.
                    if (!ds->active() || !tablewalk::seek(*cursor, ds->keyFieldName(), key))
                        return false;
                    return perRow(*ds, *cursor);
                } catch (const std::exception &e) {
                    trv::logError(place, failure(ds->name(), e));
                    return false;
                }
            });
        // At the front and in order: with lines a and b found and [table 2, finish] waiting, the
        // queue becomes [a, b, table 2, finish].
        m_work.insert(m_work.begin(), rows.begin(), rows.end());
        return false;
    });
}

// Sends the lines that target the changed member again with its new place. The rows themselves
// stay as they are, because they name their target by id; only the word programmed in the owning
// module holds the group and address.
void TChangeMember::queueChangeAnItem(const char *dataSet)
{
    queueTable(
        dataSet, QStringLiteral("ChangeMember.ChangeAnItem"),
        [this](trv::DataSet &ds) {
            std::vector<QVariant> keys;
            std::unique_ptr<trv::DataSet> c = tablewalk::rowsWhere(ds, "ACTIONID", ChangeMemberID);
            if (!c)
                return keys;
            if (!c->isEmpty())
                progress(QStringLiteral("--> Te wijzigen record: ") + QString::number(c->recordCount()));
            for (c->first(); !c->eof(); c->next())
                keys.push_back(c->fieldByName(ds.keyFieldName()).value());
            return keys;
        },
        [this](trv::DataSet &, trv::DataSet &row) {
            return programLine(row, textOf(row, "MEMBERID"), m_newGroup, m_newAddress);
        });
}

// Some lines that follow a line for the dimmer carry the dimmer's group as data. This finds those
// follow-up lines, corrects the stored group where needed and programs them again.
void TChangeMember::queueChangeR2Item(const char *dataSet)
{
    queueTable(
        dataSet, QStringLiteral("ChangeMember.ChangeR2Item"),
        [this](trv::DataSet &ds) {
            // The line after each line that targets the dimmer, in the
            // table's own order; in a module's table only a line of the
            // same module.
            std::vector<QVariant> keys;
            std::unique_ptr<trv::DataSet> c = tablewalk::allRows(ds);
            // Tables without MEMBERID have no modules to keep apart, so there the next line is
            // taken whatever it is.
            const bool owned = c->findField(QStringLiteral("MEMBERID")) != nullptr;
            for (c->first(); !c->eof(); c->next()) {
                if (textOf(*c, "ACTIONID").compare(ChangeMemberID, Qt::CaseInsensitive) != 0)
                    continue;
                const QString owner = textOf(*c, "MEMBERID");
                c->next();
                if (c->eof())
                    break;
                if (!owned || textOf(*c, "MEMBERID") == owner)
                    keys.push_back(c->fieldByName(ds.keyFieldName()).value());
            }
            return keys;
        },
        [this](trv::DataSet &ds, trv::DataSet &row) {
            const QString target = textOf(row, "ACTIONID");
            const bool data = target.compare(QLatin1String("DATAW"), Qt::CaseInsensitive) == 0
                              || target.compare(QLatin1String("MISCW"), Qt::CaseInsensitive) == 0;
            // For DATAW and MISCW the place is in the line itself. Any other target is looked up
            // as a member, and an unknown one gives 0.0.
            int group = intOf(row, "DATAGR"), address = intOf(row, "DATAAD");
            if (!data) {
                std::unique_ptr<trv::DataSet> t = memberRow(target);
                group = t ? intOf(*t, "GROUP") : 0;
                address = t ? intOf(*t, "ADDRESS") : 0;
            }
            // With a dimmer moved to group 3, a DATAW line holding 2 and 220 is stored and sent as
            // 3 and 220. For a member target the stored DATAGR changes too, but the line is sent
            // with that member's own group. The field test keeps tables without DATAGR out.
            if (address == kStopDimAddress && row.findField(QStringLiteral("DATAGR"))) {
                trv::writeRow(row, trv::RowWrite::Edit,
                              [&] { row.fieldByName(QStringLiteral("DATAGR")).setAsInteger(m_newGroup); });
                TDataModuleKVS::ApplyUpdates(ds);
                if (data)
                    group = m_newGroup;
            }
            return programLine(row, textOf(row, "MEMBERID"), group, address);
        });
}

// Last step of each run, also called directly when the member's row is gone. It lowers m_running
// before anything else, so that the close() below passes through done() without starting the queue
// again.
void TChangeMember::finishChange()
{
    m_running = false;
    m_timer->stop();
    m_members.reset();
    try {
        TOpenDataSets::SaveAllXML(false);
        if (TMainNavigation *nav = TMainNavigation::Instance()) {
            nav->LocateTheMember();
            const QString selected = ZavCStuff::instance().SelectedMember;
            if (!selected.isEmpty())
                nav->LaunchTheSearch(selected, false);
            nav->RefreshAfterAddDelChange();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ChangeMember.ChangeIt/Refresh"), e);
    }
    btnChangeClose->show();
    // A change of the row alone has no progress worth reading, so it closes without looking at the
    // check box.
    if (cbAutoClose->isChecked() || !Zenden)
        close();
}

// Closing, Escape and close() from code come through here, which makes it the place to release
// what FormActivate and FormShow set up.
void TChangeMember::done(int r)
{
    // Closed mid-way: the rest at once, nothing half done.
    if (m_running) {
        // Must be set before runWork: it drops the pauses and makes programLine note the owners
        // instead of sending. The queue ends with finishChange, so the tables are saved before the
        // dialog goes.
        m_hurry = true;
        m_timer->stop();
        runWork();
    }
    setCheckedBeforeGo(false);
    // Released so that a late answer from the decoder does not reach a closed dialog; FormActivate
    // registers them anew.
    m_busyRoute.Release();
    m_startRoute.Release();
    btnChangeOK->setEnabled(true);
    // The counterpart of ShowBlurrInsert(true) at the end of FormShow.
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ShowBlurrInsert(false);
    QDialog::done(r);
}
