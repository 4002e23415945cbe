#pragma once
// The program as the installer meets it, for journeys through the main
// window: every folder's screens registered as the main block registers
// them (editors, picker, selection list and search built on first use, as
// in the program), the window shown at the program's start size
// (1024 x 768) on the offscreen screen, on a real project database with
// its bus on the fake bus (EditorHarness).
//
// A journey acts as a user does: it clicks only what the user can see and
// reach (Click fails the test for a control that is hidden, disabled or
// under another widget), moves the mouse onto covers, and checks what is
// shown rather than what the code was asked to do.
//
//   class DesignerJourney : public trv::test::MainWindowJourney {};
//   TEST_F(DesignerJourney, APickerForANewAction)
//   {
//       Click(main->Navigation->btnTouchMob);
//       auto *panel = Shown<QWidget>(QStringLiteral("rectActions"));
//       ...
//   }
//
// Header-only, for test folders that link every library (tests/program/).
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "editors/ModuleEditors.h"
#include "integrations/IntegrationEditors.h"
#include "members/MemberEditors.h"
#include "shell/ShellEditors.h"
#include "support/EditorHarness.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace trv::test {

// Every folder's screens, registered as the main block registers them.
inline void RegisterEveryScreen()
{
    RegisterShellEditors();
    RegisterMemberEditors();
    RegisterActionEditors();
    RegisterModuleEditors();
    RegisterIntegrationEditors();
    RegisterAppEditors();
}

// The client's and installer's data complete, so that the project opens
// on its home page rather than on the settings' client page.
inline QString CompleteClientSql()
{
    return QStringLiteral("UPDATE PROJS SET UNAAM = 'Familie Peeters', USTRAAT = 'Kerkstraat', UNR = '12', "
                          "UPC = '2000', UGEMEENTE = 'Antwerpen', UTEL = '031234567', "
                          "UEMAIL = 'peeters@voorbeeld.be', INAAM = 'Elektro Janssens'");
}

class MainWindowJourney : public EditorHarness {
protected:
    void RegisterEditors() override { RegisterEveryScreen(); }
    // A journey's MoreSql adds its own rows to these.
    QStringList MoreSql() const override { return {CompleteClientSql()}; }

    void SetUp() override
    {
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        main->resize(1024, 768);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle(50);
    }

    // Whether the user sees w: shown on the pages shown, with room, and
    // not under another widget of its window at its centre.
    static bool Seen(QWidget *w)
    {
        if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->visibleRegion().isEmpty())
            return false;
        QWidget *win = w->window();
        const QPoint centre = w->mapTo(win, w->rect().center());
        QWidget *top = win->childAt(centre);
        return top && (top == w || w->isAncestorOf(top));
    }
    // Why the user cannot click w, or empty when the user can.
    static QString WhyNotClickable(QWidget *w)
    {
        if (!w)
            return QStringLiteral("there is no such control");
        if (!w->isVisible())
            return w->objectName() + QStringLiteral(" is not shown");
        if (!w->isEnabled())
            return w->objectName() + QStringLiteral(" is greyed");
        if (!Seen(w)) {
            QWidget *win = w->window();
            QWidget *top = win->childAt(w->mapTo(win, w->rect().center()));
            return w->objectName() + QStringLiteral(" lies under ") + (top ? top->objectName() : QStringLiteral("nothing"));
        }
        return {};
    }
    // A click on w as the user clicks it, then the event loop turns.
    void Click(QWidget *w)
    {
        const QString why = WhyNotClickable(w);
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        settle(30);
    }
    // A key typed where the focus is in the active window (the main window
    // when no window is active).
    void Type(Qt::Key key)
    {
        QWidget *at = QApplication::focusWidget();
        if (!at)
            at = QApplication::activeWindow() ? QApplication::activeWindow() : main.get();
        QTest::keyClick(at, key);
        settle(30);
    }
    // The mouse moved onto every cover (an overlay named rectBlurr...)
    // shown in scope, as a user moving towards what lies under it.
    static void MoveOntoCovers(QWidget *scope)
    {
        for (QWidget *cover : scope->findChildren<QWidget *>())
            if (cover->objectName().startsWith(QLatin1String("rectBlurr")) && cover->isVisible()) {
                QTest::mouseMove(cover, QPoint(2, 2));
                QTest::mouseMove(cover, QPoint(4, 4));
            }
        settle(20);
    }
    // The control named name in the main window, or null.
    template <class T = QWidget>
    T *Find(const QString &name) const
    {
        return main->findChild<T *>(name);
    }
};

} // namespace trv::test
