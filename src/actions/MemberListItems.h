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

// The item of the current row of a members dataset (not yet in a list).
// permissionColours: the orange of the selection class applies (red always
// does). icons: the caller's pictures by index, filled as they are made. A
// picture that cannot be had is logged under where.
QListWidgetItem *Make(trv::DataSet &row, bool permissionColours, const QString &where, QHash<int, QIcon> &icons);

} // namespace MemberListItems
