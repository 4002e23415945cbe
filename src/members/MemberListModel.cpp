/*
 * Holds the rows of the member list and paints each one as a card with picture, name, detail line
 * and status icons. SetItems swaps the whole vector and rebuilds the lookup from member id to row;
 * the SetItem... methods change one row in place and report it with dataChanged, so the view
 * repaints it. The delegate reads its row through ItemRole as a raw pointer into the model's
 * vector, so that pointer must not be kept across a SetItems.
 */
#include "members/MemberListModel.h"

#include "data/TRV_Pictures.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPicture = 48;
constexpr int kMargin = 8;
} // namespace

TMemberListModel::TMemberListModel(QObject *parent) : QAbstractListModel(parent) {}

int TMemberListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows have no children in a flat list.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TMemberListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which Item gives null, so the caller gets an empty value.
    const TMemberListItem *it = Item(index.row());
    if (!it || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole: return it->TheName;
    case Qt::ToolTipRole: return it->TheName + QLatin1Char('\n') + it->TheDetail;
    case MemberIDRole: return it->MemberID;
    case DetailRole: return it->TheDetail;
    case ItemRole: return QVariant::fromValue(static_cast<const void *>(it));
    default: return {};
    }
}

void TMemberListModel::SetItems(std::vector<TMemberListItem> items)
{
    // A member's version answer stays shown when the list is filled again
    // (a filter, a refill while the version sweep runs).
    QHash<QString, TMemberListItem::TVersion> versions;
    // Read from the old rows, so this has to come before m_items is replaced. When a member has
    // several rows, the last one that is not Hidden supplies the answer.
    for (const TMemberListItem &it : m_items)
        if (it.TheVersion != TMemberListItem::TVersion::Hidden)
            versions.insert(it.MemberID, it.TheVersion);
    // Only an incoming Hidden is filled in; a row that arrives with On or Off keeps it. A member
    // that was On and comes back Hidden is On again, and one that was not in the old list stays
    // Hidden.
    for (TMemberListItem &it : items)
        if (it.TheVersion == TMemberListItem::TVersion::Hidden)
            it.TheVersion = versions.value(it.MemberID, TMemberListItem::TVersion::Hidden);
    // The lookup is rebuilt inside the reset too, so a view that reads the model again at
    // endResetModel finds rows and lookup in step.
    beginResetModel();
    m_items = std::move(items);
    m_first.clear();
    m_first.reserve(int(m_items.size()));
    // From the end, so the first item of a member wins.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        m_first[m_items[i].MemberID] = i;
    endResetModel();
}

const TMemberListItem *TMemberListModel::Item(int row) const
{
    return row >= 0 && row < int(m_items.size()) ? &m_items[row] : nullptr;
}

int TMemberListModel::IndexOf(const QString &memberId) const
{
    // With rows for members A, B, A this gives 0 for A and 1 for B. An unknown id gives -1, which
    // Item and the SetItem... methods ignore as out of range.
    return m_first.value(memberId, -1);
}

QString TMemberListModel::ItemMemberID(int item) const
{
    const TMemberListItem *it = Item(item);
    return it ? it->MemberID : QString();
}

void TMemberListModel::changed(int item)
{
    const QModelIndex i = index(item);
    emit dataChanged(i, i);
}

void TMemberListModel::SetItemOnOff(int item, bool on)
{
    if (item < 0 || item >= int(m_items.size()))
        return;
    m_items[item].TheOnOff = on ? TMemberListItem::TOnOff::On : TMemberListItem::TOnOff::Off;
    changed(item);
}

void TMemberListModel::SetItemPowerTime(int item, const QString &text)
{
    // An unchanged text stops here, so setting the same on-time again causes no repaint.
    if (item < 0 || item >= int(m_items.size()) || m_items[item].PowerTime == text)
        return;
    m_items[item].PowerTime = text;
    changed(item);
}

void TMemberListModel::SetItemVersion(int item, TMemberListItem::TVersion v)
{
    if (item < 0 || item >= int(m_items.size()))
        return;
    m_items[item].TheVersion = v;
    changed(item);
}

// A custom picture that is not null wins over imageIndex when the row is painted; with a null one
// and a negative index the row has no picture.
void TMemberListModel::SetItemImage(int item, int imageIndex, const QImage &custom)
{
    if (item < 0 || item >= int(m_items.size()))
        return;
    m_items[item].ImageIndex = imageIndex;
    m_items[item].CustomImage = custom;
    changed(item);
}

// ------------------------------------------------------------ delegate

QSize TMemberListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No width of its own: the list lays its rows out at the view's width,
    // names and details end in "…" rather than scroll. (The option's
    // rectangle is the whole list's, frame and scroll bar included: as a
    // row's width it put the right-hand column partly under the scroll bar.)
    return QSize(1, ItemHeight);
}

QPixmap TMemberListDelegate::modulePicture(int index) const
{
    // Scaled pictures are kept by index, empty ones included, so repainting a row does not fetch
    // and scale again.
    auto it = m_pictures.constFind(index);
    if (it != m_pictures.constEnd())
        return *it;
    const QImage img = ZavPictures::instance().ilModules.Bitmap(index);
    QPixmap pm = img.isNull() ? QPixmap()
                              : QPixmap::fromImage(img.scaled(kPicture, kPicture, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
    m_pictures.insert(index, pm);
    return pm;
}

void TMemberListDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *it = static_cast<const TMemberListItem *>(index.data(TMemberListModel::ItemRole).value<const void *>());
    if (!it)
        return;
    // Comes after the early return above, so each save is matched by the restore at the end and
    // the fonts, pens and clip set here do not leak into the next row.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = option.rect;
    const QPalette &pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hover = option.state & QStyle::State_MouseOver;

    // Card background with a thin separator.
    QColor bg = pal.color(QPalette::Base);
    if (selected)
        bg = pal.color(QPalette::Highlight).lighter(175);
    else if (hover)
        bg = pal.color(QPalette::AlternateBase);
    p->fillRect(r, bg);
    if (selected) {
        p->fillRect(QRect(r.left(), r.top(), 4, r.height()), pal.color(QPalette::Highlight));
    }
    p->setPen(QPen(pal.color(QPalette::Mid).lighter(130), 1));
    p->drawLine(r.bottomLeft() + QPoint(kMargin, 0), r.bottomRight() - QPoint(kMargin, 0));

    // Picture.
    const QRect picRect(r.left() + kMargin + 2, r.top() + (r.height() - kPicture) / 2, kPicture, kPicture);
    QPixmap pic;
    if (!it->CustomImage.isNull())
        pic = QPixmap::fromImage(it->CustomImage.scaled(kPicture, kPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else if (it->ImageIndex >= 0)
        pic = modulePicture(it->ImageIndex);
    if (!pic.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(picRect, 7, 7);
        p->setClipPath(clip);
        // Keeping the aspect ratio can leave one side shorter than 48: a 48 by 24 picture is drawn
        // 12 pixels down, in the middle of its square.
        p->drawPixmap(picRect.left() + (kPicture - pic.width()) / 2, picRect.top() + (kPicture - pic.height()) / 2, pic);
        // The icons and texts lie outside picRect and would be cut away if the clip stayed on.
        p->setClipping(false);
    }

    // Right-hand column: on/off picture, version icon, on-time.
    int right = r.right() - kMargin;
    const int iconSize = 18;
    // Icons are placed from right to left, each moving right by 24. With r.right() at 399 the
    // first starts at x 373 and the second at 349; a null pixmap takes no room.
    auto drawIcon = [&](const QPixmap &pm) {
        if (pm.isNull())
            return;
        const QRect ir(right - iconSize, r.top() + 10, iconSize, iconSize);
        p->drawPixmap(ir, pm);
        right -= iconSize + 6;
    };
    if (it->TheOnOff == TMemberListItem::TOnOff::On)
        drawIcon(imgOn);
    else if (it->TheOnOff == TMemberListItem::TOnOff::Off)
        drawIcon(imgOff);
    if (it->TheVersion == TMemberListItem::TVersion::On)
        drawIcon(imgVersionOn);
    else if (it->TheVersion == TMemberListItem::TVersion::Off)
        drawIcon(imgVersionOff);

    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.9);
    if (!it->PowerTime.isEmpty()) {
        p->setFont(small);
        p->setPen(pal.color(QPalette::Text));
        const QRect tr(r.right() - kMargin - 120, r.top() + 34, 120, 20);
        p->drawText(tr, Qt::AlignRight | Qt::AlignVCenter, it->PowerTime);
    }

    // Name and detail.
    const int textLeft = picRect.right() + 12;
    // The name shares its line with the icons and ends where they begin: with r.right() at 399
    // that is 387 without icons and 367 with one.
    const int textRight = qMin(right, r.right() - kMargin - 4);
    QFont bold = option.font;
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.05);
    p->setFont(bold);
    p->setPen(pal.color(QPalette::Text));
    const QRect nameRect(textLeft, r.top() + 10, textRight - textLeft, 22);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(it->TheName, Qt::ElideRight, nameRect.width()));
    p->setFont(small);
    QColor dim = pal.color(QPalette::Text);
    dim.setAlpha(150);
    p->setPen(dim);
    // The detail shares its line with the on-time, not the icons, so it gives up 124 pixels, the
    // 120 of the on-time's box and a gap of 4, only when there is an on-time.
    const int detailRight = it->PowerTime.isEmpty() ? r.right() - kMargin : r.right() - kMargin - 124;
    const QRect detailRect(textLeft, r.top() + 34, detailRight - textLeft, 20);
    p->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(it->TheDetail, Qt::ElideRight, detailRect.width()));
    p->restore();
}
