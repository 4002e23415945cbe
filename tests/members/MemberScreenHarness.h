#pragma once
// The editor harness for the member-management dialogs: the folder's
// screens registered, a dialog opened as the main window opens it (its
// member or client name handed in ScreenArgument), and one-value queries of
// what reached the project database.
#include "members/MemberEditors.h"
#include "support/EditorHarness.h"

namespace trv::test {

class MemberScreenHarness : public EditorHarness {
protected:
    void RegisterEditors() override { RegisterMemberEditors(); }

    template <class T>
    T *OpenScreen(const QString &screenClass, const QString &argument)
    {
        main->Navigation->ScreenArgument = argument;
        main->Navigation->OpenScreen(screenClass);
        return main->findChild<T *>();
    }
    int Count(const QString &sql) { return Db().scalar(sql).toInt(); }
    QString Text(const QString &sql) { return Db().scalar(sql).toString(); }
};

} // namespace trv::test
