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
        // dynamic_cast, not findChild<T *>: a screen class without its own
        // meta object would match the first dialog of any kind.
        for (QObject *o : main->findChildren<QObject *>())
            if (T *screen = dynamic_cast<T *>(o))
                return screen;
        return nullptr;
    }
    int Count(const QString &sql) { return Db().scalar(sql).toInt(); }
    QString Text(const QString &sql) { return Db().scalar(sql).toString(); }
};

} // namespace trv::test
