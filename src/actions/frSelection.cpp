/*
 * Fills the list beside the editors from the filtered members and turns a choice in it into the
 * member being edited. SetTheLVItems builds the items and ends in GetTheLVItem, which selects the
 * item of ZavCStuff's SelectedMember without opening it. Choices by mouse or keyboard reach
 * SelectAnItem, which moves the members' cursor and shows the editor. Signal blockers part the
 * selections made in code from the user's, and m_opened holds the member last opened by a choice
 * until the next fill. BasicFilter must be set before a search is applied, as it is both the base
 * of the filter and the key under which the search text is kept.
 */
#include "actions/frSelection.h"

#include "data/DataMod.h"
#include "data/PQNSett.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"

#include <QBoxLayout>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <memory>

namespace {

constexpr int kImageSize = 32;

// Draws an item as usual, with its on/off picture (50 by 16) at the right.
class TStateDelegate : public QStyledItemDelegate {
public:
    TStateDelegate(const QPixmap &on, const QPixmap &off, QObject *parent)
        : QStyledItemDelegate(parent), m_on(on), m_off(off)
    {
    }
    // The base class paints first, so the picture lies on top of the row. In a row 200 wide and 40
    // high at the origin, right() is 199, so the picture starts at x 147 and y 12 and leaves three
    // pixels free at the right.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        const QString state = index.data(TframeSelection::TheOnOffRole).toString();
        const QPixmap &pm = state == QLatin1String("set") ? m_on : state == QLatin1String("reset") ? m_off : m_none;
        if (pm.isNull())
            return;
        const QRect r(option.rect.right() - 52, option.rect.top() + (option.rect.height() - 16) / 2, 50, 16);
        p->drawPixmap(r, pm.scaled(50, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

private:
    // m_none is never given a picture: it stays null and stands for an item without a state, which
    // paint() then leaves as the base class drew it.
    QPixmap m_on, m_off, m_none;
};

// A name that is not in the list gives a null pixmap instead of an error; paint() tests for that
// before it scales.
QPixmap iconPicture(const char *name)
{
    ZavPictures &pics = ZavPictures::instance();
    const int at = pics.ilIcns.IndexOfExact(QLatin1String(name));
    const QImage img = at >= 0 ? pics.ilIcns.Bitmap(at) : QImage();
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

} // namespace

TframeSelection::TframeSelection(QWidget *owner) : QWidget(owner)
{
    // Registers itself here, so that Instance() finds the frame as soon as the main window's
    // factory has constructed it.
    s_instance = this;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    loSearch = trv::ui::named<QWidget>(this, QStringLiteral("loSearch"));
    auto *search = new QHBoxLayout(loSearch);
    search->setContentsMargins(0, 0, 0, 0);
    edFilter = trv::ui::lineEdit(this, QStringLiteral("edFilter"), QString(), QStringLiteral("Zoek op naam"));
    edFilter->setPlaceholderText(QStringLiteral("Zoek"));
    SearchEditButton1 = trv::ui::button(this, QStringLiteral("SearchEditButton1"), QStringLiteral("⌕"), QStringLiteral("Zoek"));
    ClearEditButton1 = trv::ui::button(this, QStringLiteral("ClearEditButton1"), QStringLiteral("✕"), QStringLiteral("Wis de zoektekst"));
    // Symbols in a small room: flat, without a text button's padding.
    for (QPushButton *b : {SearchEditButton1, ClearEditButton1}) {
        b->setFlat(true);
        b->setFixedWidth(26);
    }
    search->addWidget(edFilter, 1);
    search->addWidget(SearchEditButton1);
    search->addWidget(ClearEditButton1);
    // The search row keeps its height while the narrow panel hides it: the
    // rows must not move under the mouse that opens the panel.
    QSizePolicy keepRoom = loSearch->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    loSearch->setSizePolicy(keepRoom);
    l->addWidget(loSearch);
    lvSelection = trv::ui::named<QListWidget>(this, QStringLiteral("lvSelection"));
    lvSelection->setIconSize(QSize(kImageSize, kImageSize));
    lvSelection->setUniformItemSizes(true);
    // Without tracking, Qt sends mouse moves only while a button is down, and hovering could not
    // open the panel. The filter goes on the viewport because that is the widget that receives the
    // list's mouse events.
    lvSelection->setMouseTracking(true);
    lvSelection->viewport()->setMouseTracking(true);
    lvSelection->viewport()->installEventFilter(this);
    l->addWidget(lvSelection, 1);

    m_on = iconPicture("On");
    m_off = iconPicture("Off");
    imgOn = trv::ui::label(this, QStringLiteral("imgOn"), QString(), QStringLiteral("De status van deze member is 'Set' (Aan)"));
    imgOff = trv::ui::label(this, QStringLiteral("imgOff"), QString(), QStringLiteral("De status van deze member is 'Reset' (Uit)"));
    imgListHelper = trv::ui::label(this, QStringLiteral("imgListHelper"));
    imgOn->setPixmap(m_on);
    imgOff->setPixmap(m_off);
    for (QLabel *i : {imgOn, imgOff, imgListHelper})
        l->addWidget(i);
    // The delegate copies both pixmaps, so they have to be loaded before it is made.
    lvSelection->setItemDelegate(new TStateDelegate(m_on, m_off, lvSelection));

    connect(edFilter, &QLineEdit::textChanged, this, [this] { edFilterTyping(); });
    connect(edFilter, &QLineEdit::returnPressed, this, [this] { searchReturn(); });
    // The filter sees Up and Down before the edit box does, which lets searchKey() hand them to
    // the list.
    edFilter->installEventFilter(this);
    connect(SearchEditButton1, &QPushButton::clicked, this, [this] { edFilterTyping(); });
    connect(ClearEditButton1, &QPushButton::clicked, this, [this] { ClearEditButton1Click(); });
    // A click on another item changes the current item first and reports the click later; the two
    // other signals are needed for an item that was current already, where no change is reported.
    // All three end in SelectAnItem, and lvSelectionChosen skips an id still in m_opened.
    connect(lvSelection, &QListWidget::currentItemChanged, this, [this] { lvSelectionChange(); });
    connect(lvSelection, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { lvSelectionChosen(item); });
    connect(lvSelection, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { lvSelectionChosen(item); });
}

// Reads s_instance again after the build, since the constructor fills it. The result is null when
// there is no main window yet or the build made no frame, so callers have to test it.
TframeSelection *TframeSelection::Instance()
{
    if (!s_instance)
        if (TMainNavigation *nav = TMainNavigation::Made())
            nav->BuildOnFirstUse(QStringLiteral("TframeSelection"));
    return s_instance;
}

TframeSelection::~TframeSelection()
{
    // Clears the pointer only when it is its own, so that destroying one frame cannot unregister
    // another made after it.
    if (s_instance == this)
        s_instance = nullptr;
}

void TframeSelection::CreateTheForm()
{
    // The three labels are holders of pictures and not part of the visible layout; imgListHelper
    // carries each custom picture on its way to an item's icon.
    imgOn->hide();
    imgOff->hide();
    imgListHelper->hide();
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->Links.SelectFirstItem = [this] { SelectFirstItem(); };
}

// Measures the main window's panel, and falls back on the frame's own width when there is no
// window or panel.
int TframeSelection::layoutWidth() const
{
    TMainNavigation *nav = TMainNavigation::Instance();
    return nav && nav->loSelection ? nav->loSelection->width() : width();
}

// The returns inside the guarded lambda leave only the lambda: updates are switched on again and
// GetTheLVItem() runs for an empty list too.
void TframeSelection::SetTheLVItems()
{
    // One update bracket around the whole fill, however it ends.
    lvSelection->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(lvSelection);
        lvSelection->clear();
    }
    page.Guard(QStringLiteral("SetTheLVItems"), [&] {
        trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        if (!m || !m->active())
            return;
        m->first();
        // At 179 pixels the list stays empty, at 180 it is filled. The zero icon size set here is
        // why a later, wider fill sets the size again.
        if (layoutWidth() < MinimumListWidth) {
            lvSelection->setIconSize(QSize(0, 0));
            return;
        }
        lvSelection->setIconSize(QSize(kImageSize, kImageSize));

        // The member states, when they can be read.
        QHash<QString, QString> states;
        // A failure here is logged and costs only the on/off pictures: the members are still
        // listed. The states are lower-cased to match the "set" and "reset" tested below, and for
        // a member with several rows the last one counts.
        try {
            trv::DataSet *ms = DataModuleKVS->cdsMState;
            if (ms && !ms->active())
                TOpenDataSets::Open(QStringLiteral("MState"));
            if (!ms || !ms->active())
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the member states cannot be opened"));
            auto c = ms->clone(true);
            for (c->first(); !c->eof(); c->next())
                states.insert(c->fieldByName(QStringLiteral("MEMBERID")).asString(),
                              c->fieldByName(QStringLiteral("STATE")).asString().toLower());
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TframeSelection.SetTheLVItems MemberState data"), e);
        }

        // The rows are walked on a second cursor with the members' filter
        // and order: moving the members themselves would make every action
        // table that follows them (as details) find that member's lines,
        // row after row. The members stand on the member shown afterwards.
        const std::unique_ptr<trv::DataSet> rows = m->clone(false);
        trv::DataSet *r = rows.get();
        const QSignalBlocker quiet(lvSelection);
        for (r->first(); !r->eof(); r->next()) {
            const QString id = r->fieldByName(QStringLiteral("MEMBERID")).asString();
            const int type = r->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
            const bool variant = type == 3 || type == 21 || type == 24;
            const QByteArray custom = r->fieldByName(QStringLiteral("IMAGE")).asBytes();
            // This list shows no selection-class colours; a member with a
            // picture of its own shows that instead of its module's.
            MemberListItems::Look look;
            look.classColours = false;
            look.standardIcon = custom.isEmpty();
            look.detailTail = QStringLiteral(", ") + (variant ? TPQNSett::GetPQNTypeSettings(*r) : QString());
            auto *item = MemberListItems::Make(*r, look, QStringLiteral("TframeSelection.SetTheLVItems standard icon"), m_icons);
            if (custom.isEmpty()) {
                if (!item->icon().isNull())
                    item->setData(TheImgRole, QStringLiteral("standard"));
            } else {
                // Caught for each item, so an unreadable picture leaves that one member without an
                // icon and without TheImgRole, while its row is still added.
                try {
                    QImage img;
                    if (!img.loadFromData(custom))
                        throw trv::Error(QStringLiteral("EInvalidGraphic"),
                                         QStringLiteral("the picture of member ") + id + QStringLiteral(" cannot be read"));
                    imgListHelper->setPixmap(QPixmap::fromImage(img));
                    item->setIcon(QIcon(imgListHelper->pixmap()));
                    item->setData(TheImgRole, QStringLiteral("custom"));
                } catch (const std::exception &e) {
                    trv::logException(QStringLiteral("TframeSelection.SetTheLVItems custom icon"), e);
                }
            }
            // A member without a state row gives an empty string here. That, like any other text
            // than the two tested, leaves the role unset.
            const QString state = states.value(id);
            if (state == QLatin1String("set") || state == QLatin1String("reset"))
                item->setData(TheOnOffRole, state);
            lvSelection->addItem(item);
        }
    });
    lvSelection->setUpdatesEnabled(true);
    GetTheLVItem();
}

void TframeSelection::GetTheLVItem()
{
    // Forgets the last choice, so that a click or Enter on the item selected below opens it
    // although it is current already.
    m_opened.clear();
    ZavCStuff &cs = ZavCStuff::instance();
    const int n = lvSelection->count();
    {
        // Selecting in code is no choice of the user.
        const QSignalBlocker quiet(lvSelection);
        bool matched = false;
        for (int i = 0; i < n; ++i)
            if (lvSelection->item(i)->data(MemberIDRole).toString() == cs.SelectedMember) {
                lvSelection->setCurrentRow(i);
                lvSelection->scrollToItem(lvSelection->item(i));
                matched = true;
            }
        // With items A, B and C and SelectedMember X, row 0 is selected and SelectedMember becomes
        // A. An empty list leaves X as it was.
        if ((!matched && n > 0) || n == 1) {
            lvSelection->setCurrentRow(0);
            cs.SelectedMember = lvSelection->item(0)->data(MemberIDRole).toString();
        }
    }
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
}

// The order matters: SelectedMember and the cursor are set first, then the type is read from the
// current row, then RetForm is chosen, and only then is the frame activated. Errors are logged and
// not passed on, so after one SelectedMember may already name the new member while the old editor
// still shows.
void TframeSelection::SelectAnItem(const QString &memberId)
{
    try {
        TMainNavigation *nav = TMainNavigation::Instance();
        if (!nav || !DataModuleKVS)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no main window"));
        nav->rectMultiViewClose();
        Tag = 1;
        ZavCStuff::instance().SelectedMember = memberId;
        nav->LaunchTheSearch(memberId, true);
        nav->LocateTheMember();
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        // The search may not find the member; without this test the type of whatever row is
        // current would choose the editor.
        if (trv::currentText(m, QStringLiteral("MEMBERID")) != memberId)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the member is not in the members"));
        // A group-control member has no editor of its own: the editor stays.
        const int type = trv::currentInt(m, QStringLiteral("MEMBERTYPE"));
        if (type != 19)
            DataModuleKVS->RetForm = ZavCStuff::instance().GetRetForm(type);
        nav->ActivateAFrame();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeSelection.SelectAnItem ") + memberId, e);
    }
}

void TframeSelection::SelectFirstItem()
{
    if (lvSelection->count() == 0)
        return;
    const QString id = lvSelection->item(0)->data(MemberIDRole).toString();
    {
        // Blocked because the current row changes only if it was not 0 already; the call below
        // opens the member once in both cases.
        const QSignalBlocker quiet(lvSelection);
        lvSelection->setCurrentRow(0);
    }
    SelectAnItem(id);
}

void TframeSelection::lvSelectionChange()
{
    // There is no current item when the list has lost its selection, and nothing to open then.
    QListWidgetItem *item = lvSelection->currentItem();
    if (!item)
        return;
    m_opened = item->data(MemberIDRole).toString();
    SelectAnItem(m_opened);
}

void TframeSelection::lvSelectionChosen(QListWidgetItem *item)
{
    // searchReturn() passes null for an empty list.
    if (!item)
        return;
    const QString id = item->data(MemberIDRole).toString();
    if (id == m_opened)
        return;
    m_opened = id;
    SelectAnItem(id);
}

void TframeSelection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel closed to its narrow strip shows the list's edge: not a
    // search row cut off behind it, nor scroll bars that leave the members'
    // pictures no room (the strip opens the panel as the pointer reaches it;
    // a wheel still scrolls it).
    const bool strip = width() < loSearch->minimumSizeHint().width();
    loSearch->setVisible(!strip);
    const Qt::ScrollBarPolicy bars = strip ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    lvSelection->setVerticalScrollBarPolicy(bars);
    lvSelection->setHorizontalScrollBarPolicy(bars);
}

bool TframeSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edFilter && event->type() == QEvent::KeyPress && searchKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == lvSelection->viewport() && event->type() == QEvent::MouseMove) {
        // Right after a choice the panel opens again only from its left edge.
        TMainNavigation *nav = TMainNavigation::Instance();
        const int x = static_cast<QMouseEvent *>(event)->position().toPoint().x();
        // With Tag 0 a move anywhere over the list opens the panel; with Tag 1 a move at x 49 does
        // and one at x 50 does not. Opening resets Tag, and the move itself still goes on to the
        // list.
        if (nav && !nav->MultiViewOpen() && (Tag == 0 || x < 50)) {
            nav->rectMultiViewOpen();
            Tag = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sets the filter on the shared members dataset, not on a copy, and then refills the list. An
// empty text puts back BasicFilter alone; otherwise a member must meet both conditions.
void TframeSelection::applyNameSearch(const QString &typed)
{
    namespace F = trv::filters;
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!m)
        return;
    // The filter stays switched on or off as the editor left it.
    m->setFilter(typed.isEmpty() ? BasicFilter : F::allOf({BasicFilter, F::contains(QStringLiteral("Name"), typed)}));
    SetTheLVItems();
}

// Also run by the search button, which thus repeats the search with the text in the box.
void TframeSelection::edFilterTyping()
{
    // What is typed is the search of the family shown.
    m_searchFamily = BasicFilter;
    m_searches.insert(BasicFilter, edFilter->text());
    applyNameSearch(edFilter->text());
}

// Looks at the items of the last fill and not at the dataset, so it answers for a new filter only
// after the list has been refilled.
bool TframeSelection::listed(const QString &memberId) const
{
    for (int i = 0; i < lvSelection->count(); ++i)
        if (lvSelection->item(i)->data(MemberIDRole).toString() == memberId)
            return true;
    return false;
}

void TframeSelection::ApplyTheSearch()
{
    // Another family: the box shows that family's own search.
    if (BasicFilter != m_searchFamily) {
        m_searchFamily = BasicFilter;
        // Otherwise the changed text would run edFilterTyping() and fill the list once more. A
        // family without a stored search gets an empty box.
        const QSignalBlocker quiet(edFilter);
        edFilter->setText(m_searches.value(BasicFilter));
    }
    ZavCStuff &cs = ZavCStuff::instance();
    // Copied before the fill, because GetTheLVItem() replaces SelectedMember when the search hides
    // it. If M7 is to open and the search leaves M2 and M3, SelectedMember becomes M2; M7 is not
    // listed, so the search is dropped, M7 is put back and the second fill selects it.
    const QString opening = cs.SelectedMember;
    const QString typed = edFilter->text();
    applyNameSearch(typed);
    if (typed.isEmpty() || opening.isEmpty() || listed(opening))
        return;
    // The search hides the member the editor opens on (or leaves nothing):
    // it gives way rather than leave the editor without its member.
    {
        const QSignalBlocker quiet(edFilter);
        edFilter->clear();
    }
    m_searches.remove(BasicFilter);
    cs.SelectedMember = opening;
    applyNameSearch(QString());
}

void TframeSelection::searchReturn()
{
    QListWidgetItem *item = lvSelection->currentItem();
    if (!item && lvSelection->count() > 0)
        item = lvSelection->item(0);
    lvSelectionChosen(item);
}

// True means the key is used up, also when the list is empty, so the edit box does not get Up or
// Down.
bool TframeSelection::searchKey(QKeyEvent *key)
{
    if (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up)
        return false;
    if (lvSelection->count() == 0)
        return true;
    lvSelection->setFocus(Qt::TabFocusReason);
    // The first Down lands on the item the list shows as current (the one a
    // search left); from an item the user opened, Down and Up move on as
    // they do in the list.
    QListWidgetItem *current = lvSelection->currentItem();
    const bool opened = current && current->data(MemberIDRole).toString() == m_opened;
    const int row = lvSelection->currentRow();
    // These row changes are not blocked, so lvSelectionChange() opens the member reached. In a
    // list of five, Down on row 4 is bounded to 4 and changes nothing. An item that is current but
    // not opened stays where it is and only gets the focus; Enter can then open it.
    if (!current)
        lvSelection->setCurrentRow(0);
    else if (opened)
        lvSelection->setCurrentRow(qBound(0, row + (key->key() == Qt::Key_Down ? 1 : -1), lvSelection->count() - 1));
    return true;
}

void TframeSelection::ClearEditButton1Click()
{
    {
        // The blocker keeps this to one fill, and the call below also restores BasicFilter when
        // the box was empty already and would have reported no change.
        const QSignalBlocker quiet(edFilter);
        edFilter->clear();
    }
    m_searchFamily = BasicFilter;
    m_searches.remove(BasicFilter);
    applyNameSearch(QString());
}
