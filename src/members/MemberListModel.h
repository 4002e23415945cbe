#pragma once
// The items of the member list (lvMembers): one per member row, each with
// the data value "MemberID" and the drawable objects TheName, TheDetail,
// TheImg, TheOnOff, TheVersion and PowerTime; a model over them and the
// delegate that draws an item 64 high (picture, name, detail, on/off
// picture, version icon and on-time).
//
// The model is the list the live-state display writes to
// (IMemberStateList): the bus decoder's Set and Reset words and the
// background refresh of the on-times reach the items through it. Window
// thread only.
#include "data/uUpdateControls.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <vector>

struct TMemberListItem {
    enum class TOnOff { None, On, Off };
    enum class TVersion { Hidden, Off, On };

    QString MemberID;
    QString TheName;
    QString TheDetail;
    int MemberType = 0;
    int ImageIndex = -1;   // in the module image list; -1: no picture
    QImage CustomImage;    // the member's own picture (IMAGE), when it has one
    TOnOff TheOnOff = TOnOff::None;
    TVersion TheVersion = TVersion::Hidden;
    QString PowerTime;
};

class TMemberListModel : public QAbstractListModel, public IMemberStateList {
    Q_OBJECT
public:
    static constexpr int MemberIDRole = Qt::UserRole;
    static constexpr int DetailRole = Qt::UserRole + 1;
    static constexpr int ItemRole = Qt::UserRole + 2; // a const TMemberListItem *

    explicit TMemberListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Replaces every item (one model reset).
    void SetItems(std::vector<TMemberListItem> items);
    const TMemberListItem *Item(int row) const;
    // The first item of a member; -1 when none.
    int IndexOf(const QString &memberId) const;

    // IMemberStateList
    int ItemCount() const override { return int(m_items.size()); }
    QString ItemMemberID(int item) const override;
    void SetItemOnOff(int item, bool on) override;
    void SetItemPowerTime(int item, const QString &text) override;

    void SetItemVersion(int item, TMemberListItem::TVersion v);
    void SetItemImage(int item, int imageIndex, const QImage &custom);

private:
    void changed(int item);

    std::vector<TMemberListItem> m_items;
    QHash<QString, int> m_first;
};

// Draws an item: the module picture (or own picture) on the left, the name
// bold with the detail under it, and on the right the on-time, the version
// icon and the on/off picture.
class TMemberListDelegate : public QStyledItemDelegate {
public:
    static constexpr int ItemHeight = 64;

    explicit TMemberListDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    // The frame's hidden images imgOn, imgOff, imgVersionOn, imgVersionOff.
    QPixmap imgOn, imgOff, imgVersionOn, imgVersionOff;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap modulePicture(int index) const;
    mutable QHash<int, QPixmap> m_pictures; // module pictures scaled for the list
};
