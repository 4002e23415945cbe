#pragma once
// One list item per member, as the member lists of the picker and the
// integrations show it: the NAME over "group.address (VERSION)", the
// member's module picture, the member id in MemberIDRole, and the colours
// of its selection class (SELECTABLE 1 to 99 orange while the selection
// level is 0, 100 and more red). Window thread only.
#include <QHash>
#include <QIcon>
#include <QString>

class QListWidgetItem;

namespace trv {
class DataSet;
}

namespace MemberListItems {

constexpr int MemberIDRole = Qt::UserRole;   // "MemberID"
constexpr int NameRole = Qt::UserRole + 1;   // NAME
constexpr int DetailRole = Qt::UserRole + 2; // GROUP.ADDRESS (VERSION)

// How a list shows its members' items.
struct Look {
    bool classColours = true;      // the colours of the selection class at all
    bool permissionColours = true; // its orange too (red always applies with classColours)
    bool standardIcon = true;      // the member type's module picture
    QString detailTail;            // added after VERSION inside the detail's brackets
};

// The item of the current row of a members dataset (not yet in a list).
// icons: the caller's pictures by index, filled as they are made. A
// picture that cannot be had is logged under where.
QListWidgetItem *Make(trv::DataSet &row, const Look &look, const QString &where, QHash<int, QIcon> &icons);
// permissionColours: the orange of the selection class applies.
QListWidgetItem *Make(trv::DataSet &row, bool permissionColours, const QString &where, QHash<int, QIcon> &icons);

} // namespace MemberListItems
