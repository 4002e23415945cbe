#pragma once
// The delete-and-change data module: a headless erase of a member's traces.
// DelChangeMember("Erase") clears, on every action and app-designer table
// of its list, the lines that target DeleteMemberID (programming each
// cleared module line at once, without pauses) and deletes the member's own
// lines; the members row itself stays. No screen calls it; other modes are
// refused (logged). Window thread; it runs to its end before it returns.
#include <QObject>
#include <QString>

class TMemberRemoval;

class ZavDelChange : public QObject {
public:
    explicit ZavDelChange(QObject *parent = nullptr);
    QString DeleteMemberID;
    // False for an unknown mode, no project, or a walk running already.
    bool DelChangeMember(const QString &funct);

private:
    TMemberRemoval *m_walk = nullptr;
};
