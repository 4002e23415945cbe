#pragma once
// Tells the screens that the project's members changed, so every place that
// shows members (Home's count and tiles, the strip beside the list, the
// member list and its details) follows without the project being opened
// again.
//
// The shared data module sends membersStored after rows of the members
// table were stored (added, changed, deleted; also through a private
// instance) and after it read them anew. One instance for the program run;
// window thread only. A screen queues its refresh (Qt::QueuedConnection or a
// zero timer): a store may be one step of a longer one.
//
//   connect(&TMemberEvents::instance(), &TMemberEvents::membersStored, this, [this] { refresh(); },
//           Qt::QueuedConnection);
#include <QObject>

class TMemberEvents : public QObject {
    Q_OBJECT
public:
    static TMemberEvents &instance();

signals:
    void membersStored();

private:
    TMemberEvents() = default;
};
