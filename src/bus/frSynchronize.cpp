#include "bus/frSynchronize.h"

#include "bus/BusScreenHooks.h"
#include "bus/uSoftToMod.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/WrappingButton.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kClass = QStringLiteral("TframeSynchronize");

// An item: its picture, the member's name and under it the detail line.
class MemberItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString name = o.text;
        o.text.clear();
        // Background, selection and picture; the texts are drawn below.
        QStyle *style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QRect r = option.rect.adjusted(o.decorationSize.width() + 16, 6, -8, -6);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        p->save();
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        // A long name ends in "…" rather than at the item's edge.
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop, QFontMetrics(f).elidedText(name, Qt::ElideRight, r.width()));
        f.setBold(false);
        p->setFont(f);
        QColor dim = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        dim.setAlpha(170);
        p->setPen(dim);
        p->drawText(r, Qt::AlignLeft | Qt::AlignBottom, index.data(TframeSynchronize::DetailRole).toString());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(qMax(s.height(), 56));
        return s;
    }
};

QIcon ModuleIcon(int memberType, trv::DataSet *members)
{
    ZavPictures &pics = ZavPictures::instance();
    const QImage img = pics.ilModules.Bitmap(pics.FindModuleBitmap(ZavPictures::GetImage(memberType, members)));
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

} // namespace

TframeSynchronize::TframeSynchronize(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frameSynchronize"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 16);
    root->setSpacing(10);

    auto *bar = new QHBoxLayout;
    btnRefresh = trv::ui::button(this, QStringLiteral("btnRefresh"), QStringLiteral("Refresh"));
    // The same as "Wis Item" in the help picture's menu, where nobody finds
    // it: a member whose data its editor sent again is taken off by hand.
    btnWisItem = new trv::ui::WrappingButton(this, QStringLiteral("btnWisItem"), QStringLiteral("Wis van de lijst"),
                                             QStringLiteral("Wis de geselecteerde member van de te synchroniseren members"));
    imgHelp = trv::ui::button(this, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    imgHelp->setFixedSize(28, 28);
    imgHelp->setFlat(true);
    imgHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    bar->addWidget(btnRefresh);
    bar->addWidget(btnWisItem);
    bar->addStretch(1);
    bar->addWidget(imgHelp);
    root->addLayout(bar);

    lvMembers = trv::ui::named<QListWidget>(this, QStringLiteral("lvMembers"));
    lvMembers->setIconSize(QSize(40, 40));
    lvMembers->setItemDelegate(new MemberItemDelegate(lvMembers));
    lvMembers->setSelectionMode(QAbstractItemView::SingleSelection);
    root->addWidget(lvMembers, 1);

    loButtons = trv::ui::named<QWidget>(this, QStringLiteral("loButtons"));
    loButtons->setMinimumHeight(64);
    auto *bl = new QHBoxLayout(loButtons);
    bl->setContentsMargins(0, 0, 0, 0);
    // Half the page each: a caption longer than that (in French, beside the
    // where-used results) takes a second line instead of losing its ends.
    btnModToSoft = new trv::ui::WrappingButton(loButtons, QStringLiteral("btnModToSoft"),
                                               QStringLiteral("Haal de gegevens uit de module"),
                                               QStringLiteral("Haal alle gegevens UIT de module en laad ze in de software"));
    btnSoftToMod = new trv::ui::WrappingButton(loButtons, QStringLiteral("btnSoftToMod"),
                                               QStringLiteral("Stuur gegevens uit de software naar de module"),
                                               QStringLiteral("Zet alle gegevens uit de software IN de module"));
    // Each takes half the row less a gap; neither holds the page at a width
    // it once had, so the page narrows with the window.
    for (QPushButton *b : {btnModToSoft, btnSoftToMod}) {
        b->setMinimumHeight(56);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    bl->setSpacing(0);
    bl->addWidget(btnModToSoft, 1);
    bl->addSpacing(40);
    bl->addWidget(btnSoftToMod, 1);
    root->addWidget(loButtons);
    loButtons->installEventFilter(this);

    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    mWisItem = pmHelp->addAction(QStringLiteral("Wis Item"));
    mWisItem->setObjectName(QStringLiteral("mWisItem"));

    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnSoftToMod, &QPushButton::clicked, this, [this] { btnSoftToModClick(); });
    connect(btnModToSoft, &QPushButton::clicked, this, [this] { btnModToSoftClick(); });
    connect(imgHelp, &QPushButton::clicked, this, [this] { imgHelpClick(); });
    connect(imgHelp, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmHelp->popup(imgHelp->mapToGlobal(at)); });
    connect(mWisItem, &QAction::triggered, this, [this] { mWisItemClick(); });
    connect(btnWisItem, &QPushButton::clicked, this, [this] { mWisItemClick(); });
    connect(lvMembers, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { lvMembersItemClick(i); });
    connect(lvMembers, &QListWidget::currentItemChanged, this, [this] { lvMembersChange(); });
}

void TframeSynchronize::CreateTheForm() {}

void TframeSynchronize::ActivateTheForm()
{
    FillMembersGrid();
}

bool TframeSynchronize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == loButtons && event->type() == QEvent::Resize)
        loButtonsResize();
    return QWidget::eventFilter(watched, event);
}

void TframeSynchronize::loButtonsResize()
{
    // The height the longer caption needs at the width each gets.
    const int w = qMax(0, loButtons->width() / 2 - 20);
    int high = 56;
    for (QPushButton *b : {btnModToSoft, btnSoftToMod})
        high = qMax(high, b->heightForWidth(w));
    for (QPushButton *b : {btnModToSoft, btnSoftToMod})
        b->setFixedHeight(high);
}

void TframeSynchronize::FillMembersGrid()
{
    // Not while an upload sends (it refreshes the list when it ends), and
    // not inside itself (the badge's refresh asks for the list again).
    if (m_filling || TSoftToMod::Uploading())
        return;
    m_filling = true;
    struct Done {
        TframeSynchronize *f;
        ~Done()
        {
            f->lvMembers->setUpdatesEnabled(true);
            f->lvMembers->blockSignals(false);
            f->m_filling = false;
        }
    } done{this};
    lvMembers->setUpdatesEnabled(false);
    lvMembers->blockSignals(true);
    lvMembers->clear();
    // Only the page the user looks at chooses the member the program works
    // on. Refreshed behind another page (an upload that ended, a word queued
    // while the link is down), the list changes neither the selected member,
    // nor the members' cursor or filter, nor the page shown.
    const bool shown = isWindow() || isVisibleTo(window());

    const QString where = kClass + QStringLiteral(".FillMembersGrid");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm || !dm->cdsToSync || !dm->cdsMembers || !dm->cdsToSync->active() || !dm->cdsMembers->active()) {
        trv::logError(where, QStringLiteral("no open project"));
        return;
    }
    trv::DataSet &ts = *dm->cdsToSync;
    trv::DataSet &members = *dm->cdsMembers;
    bool removed = false;
    try {
        if (shown) {
            members.setFiltered(false);
            members.first();
        }
        // The members are looked up on a cursor of their own.
        std::unique_ptr<trv::DataSet> look = members.clone();
        look->setFiltered(false);
        auto memberExists = [&](const QString &id) {
            return !id.isEmpty() && look->locate(QStringLiteral("MEMBERID"), {id});
        };

        // Rows without a member, or of a member that was deleted since.
        QList<QVariant> stale;
        for (ts.first(); !ts.eof(); ts.next())
            if (!memberExists(trv::currentText(&ts, QStringLiteral("MEMBERID"))))
                stale << ts.fieldByName(QStringLiteral("TOSYNCID")).value();
        for (const QVariant &key : stale)
            if (ts.locate(QStringLiteral("TOSYNCID"), {key}) && trv::tryDeleteRow(&ts, where))
                removed = true;

        if (ts.isEmpty()) {
            if (removed && TBusScreenHooks::UpdateToSync)
                TBusScreenHooks::UpdateToSync();
            if (shown && TBusScreenHooks::ShowHome)
                TBusScreenHooks::ShowHome();
            return;
        }
        for (ts.first(); !ts.eof(); ts.next()) {
            const QString id = trv::currentText(&ts, QStringLiteral("MEMBERID"));
            if (!memberExists(id))
                continue; // a row whose removal was refused
            auto *item = new QListWidgetItem(lvMembers);
            item->setText(trv::currentText(look.get(), QStringLiteral("NAME")));
            item->setData(MemberIDRole, id);
            item->setData(DetailRole, trv::currentText(look.get(), QStringLiteral("GROUP")) + QLatin1Char('.')
                                          + trv::currentText(look.get(), QStringLiteral("ADDRESS")) + QStringLiteral(" (")
                                          + trv::currentText(look.get(), QStringLiteral("VERSION")) + QLatin1Char(')'));
            item->setIcon(ModuleIcon(trv::currentInt(look.get(), QStringLiteral("MEMBERTYPE")), look.get()));
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }

    // The selected member's item, else the first.
    ZavCStuff &cs = ZavCStuff::instance();
    QListWidgetItem *pick = nullptr;
    for (int i = 0; i < lvMembers->count() && !pick; ++i)
        if (lvMembers->item(i)->data(MemberIDRole).toString() == cs.SelectedMember)
            pick = lvMembers->item(i);
    if (!pick && lvMembers->count() > 0)
        pick = lvMembers->item(0);
    if (pick) {
        lvMembers->setCurrentItem(pick);
        if (shown)
            selectItem(pick);
    }
    if (removed && TBusScreenHooks::UpdateToSync)
        TBusScreenHooks::UpdateToSync();
}

void TframeSynchronize::selectItem(QListWidgetItem *item)
{
    if (!item)
        return;
    ZavCStuff::instance().SelectedMember = item->data(MemberIDRole).toString();
    if (TBusScreenHooks::LocateTheMember)
        TBusScreenHooks::LocateTheMember();
}

void TframeSynchronize::lvMembersItemClick(QListWidgetItem *item)
{
    selectItem(item);
}

void TframeSynchronize::lvMembersChange()
{
    selectItem(lvMembers->currentItem());
}

void TframeSynchronize::btnRefreshClick()
{
    FillMembersGrid();
}

void TframeSynchronize::btnSoftToModClick()
{
    // The member the list shows selected, wherever the cursor went since.
    selectItem(lvMembers->currentItem());
    if (TBusScreenHooks::SoftToMod)
        TBusScreenHooks::SoftToMod();
}

void TframeSynchronize::btnModToSoftClick()
{
    selectItem(lvMembers->currentItem());
    if (TBusScreenHooks::ModToSoft)
        TBusScreenHooks::ModToSoft();
}

void TframeSynchronize::mWisItemClick()
{
    const QString where = kClass + QStringLiteral(".mWisItemClick");
    TDataModuleKVS *dm = DataModuleKVS;
    trv::DataSet *ts = dm ? dm->cdsToSync : nullptr;
    try {
        const QString id = ZavCStuff::instance().SelectedMember;
        if (ts && ts->active() && !id.isEmpty() && ts->locate(QStringLiteral("MEMBERID"), {id})) {
            trv::tryDeleteRow(ts, where);
            TOpenDataSets::ToSyncSave();
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    FillMembersGrid();
    if (TBusScreenHooks::UpdateToSync)
        TBusScreenHooks::UpdateToSync();
}

void TframeSynchronize::imgHelpClick()
{
    THelpFiles::ShowHelp(QStringLiteral("Synchroniseren.html"));
}
