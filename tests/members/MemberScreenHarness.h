#pragma once
// The editor harness for the member-management dialogs: the folder's
// screens registered, a dialog opened as the main window opens it (its
// member or client name handed in ScreenArgument), and one-value queries of
// what reached the project database.
#include "members/MemberEditors.h"
#include "support/EditorHarness.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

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
    // For the screenshot drivers: the folder TRAMVELO_SCREENSHOTS names
    // (made), with the window shown at 1280 x 800; empty when none is named.
    QString PicturesFolder()
    {
        const QString dir = qEnvironmentVariable("TRAMVELO_SCREENSHOTS");
        if (dir.isEmpty())
            return dir;
        QDir().mkpath(dir);
        main->resize(1280, 800);
        main->show();
        return dir;
    }
    // Saves the widget's picture as <dir>/<name>.png once its window is
    // shown and its layouts have settled.
    static void SavePicture(QWidget *w, const QString &dir, const char *name)
    {
        if (w->window()->isVisible() && !QTest::qWaitForWindowExposed(w->window()))
            ADD_FAILURE() << "the window of " << name << " was not shown";
        QCoreApplication::sendPostedEvents(); // the layout requests
        QCoreApplication::processEvents();
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
    QString Text(const QString &sql) { return Db().scalar(sql).toString(); }
};

} // namespace trv::test
