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
#include "ProgramScreens.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/ui/ScreenFit.h"
#include "shell/ScreenTranslator.h"
#include "support/EditorHarness.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineF>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace trv::test {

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
    void RegisterEditors() override { RegisterProgramScreens(); }
    // A journey's MoreSql adds its own rows to these.
    QStringList MoreSql() const override { return {CompleteClientSql()}; }

    // The window at the program's start size (1024 x 768, or the screen
    // when smaller) at the screen's top left, in the language the run asks
    // for (TRAMVELO_LANGUAGE), its screens translated as the program's are.
    void SetUp() override
    {
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        trv::ui::KeepWindowsOnScreen();
        trv::shell::InstallScreenTranslator();
        const QString lang = qEnvironmentVariable("TRAMVELO_LANGUAGE");
        if (!lang.isEmpty())
            TKVSXEAppIniSettings::SetLanguage(lang);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        main->resize(std::min(1024, area.width()), std::min(768, area.height()));
        main->move(area.topLeft());
        // The pointer starts where no journey acts, whatever the test before
        // left it on.
        QCursor::setPos(area.topLeft());
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        quiet();
    }
    void TearDown() override
    {
        EditorHarness::TearDown();
        trv::shell::ReleaseLanguageTable();
    }

    // What the user's pointer meets at the point at of w (its centre when
    // at is not given): the widget of w's window on top there.
    static QWidget *OnTopAt(QWidget *w, std::optional<QPoint> at = {})
    {
        QWidget *win = w->window();
        return win->childAt(w->mapTo(win, at.value_or(w->rect().center())));
    }
    // Whether the user sees w: shown on the pages shown, with room, and
    // not under another widget of its window at its centre (or at at).
    static bool Seen(QWidget *w, std::optional<QPoint> at = {})
    {
        if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->visibleRegion().isEmpty())
            return false;
        if (at && !w->visibleRegion().contains(*at))
            return false;
        QWidget *top = OnTopAt(w, at);
        return top && (top == w || w->isAncestorOf(top));
    }
    // Why the user cannot click w (at its centre, or at at), or empty when
    // the user can.
    static QString WhyNotClickable(QWidget *w, std::optional<QPoint> at = {})
    {
        if (!w)
            return QStringLiteral("there is no such control");
        if (!w->isVisible())
            return w->objectName() + QStringLiteral(" is not shown");
        if (!w->isEnabled())
            return w->objectName() + QStringLiteral(" is greyed");
        if (!Seen(w, at)) {
            if (at && !w->visibleRegion().contains(*at))
                return w->objectName() + QStringLiteral(" does not show the place clicked");
            QWidget *top = OnTopAt(w, at);
            if (top)
                return w->objectName() + QStringLiteral(" lies under ") + top->objectName();
            // Nothing of the window there: the point lies outside it, or the
            // control was laid out where nothing of the window is.
            QWidget *win = w->window();
            const QPoint p = w->mapTo(win, at.value_or(w->rect().center()));
            const QRect shown = w->visibleRegion().boundingRect();
            return w->objectName()
                   + QStringLiteral(" lies under nothing: the point (%1, %2) of a %3 x %4 window; %5 x %6 at (%7, %8) in its parent, "
                                    "%9 of it in sight")
                         .arg(p.x())
                         .arg(p.y())
                         .arg(win->width())
                         .arg(win->height())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(w->x())
                         .arg(w->y())
                         .arg(shown.isEmpty() ? QStringLiteral("nothing")
                                              : QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height()));
        }
        return {};
    }
    // The pointer moved from where it is to the point at of w in a straight
    // line, in steps, as a hand moves it: what it passes over on the way
    // (a cover that closes its pop-up) sees it pass.
    static void MovePointer(QWidget *w, QPoint at)
    {
        const QPoint from = QCursor::pos(), to = w->mapToGlobal(at);
        const int steps = std::clamp(int(QLineF(from, to).length() / 20), 1, 60);
        for (int i = 1; i <= steps; ++i) {
            QCursor::setPos(from + (to - from) * i / steps);
            QCoreApplication::processEvents();
        }
    }
    // A click on w (at its centre, or at at) as the user clicks it: the
    // pointer brought there and left there, then the event loop turns until
    // what the click set going is done; the test fails when the user could
    // not click there.
    void Click(QWidget *w, std::optional<QPoint> at = {})
    {
        ASSERT_TRUE(w) << "there is no such control";
        const QPoint point = at.value_or(w->rect().center());
        if (w->isVisible())
            MovePointer(w, point);
        const QString why = WhyNotClickable(w, at);
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, point);
        quiet();
    }
    // A check box clicked on its box, as a user clicks it: the box may be
    // laid out wider than its caption, and its middle is then no target.
    void ClickBox(QCheckBox *box)
    {
        ASSERT_TRUE(box) << "there is no such check box";
        QStyleOptionButton opt;
        opt.initFrom(box);
        const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        Click(box, mark.isEmpty() ? QPoint(std::min(8, box->width() / 2), box->height() / 2) : mark.center());
    }
    // The item at index chosen in a drop-down's open list, as the mouse
    // chooses it: its arrow clicked, the pointer brought onto the item,
    // the item clicked.
    void ChooseInCombo(QComboBox *combo, int index)
    {
        ASSERT_TRUE(combo && combo->isVisible() && combo->isEnabled()) << "no drop-down to choose in";
        ASSERT_TRUE(index >= 0 && index < combo->count()) << combo->objectName().toStdString() << " has no item " << index;
        const std::string name = combo->objectName().toStdString();
        // Its arrow, which opens the list also where the box can be typed in.
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
        const QPoint pressedAt = arrow.isEmpty() ? combo->rect().center() : arrow.center();
        Click(combo, pressedAt);
        if (HasFatalFailure())
            return;
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(waitFor([&] { return list->isVisible(); }, 2000)) << "the list of " << name << " does not open";
        const QModelIndex i = list->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
        list->scrollTo(i);
        // The part of the item in sight (an item may be laid out wider than
        // the list).
        const QRect item = list->visualRect(i).intersected(list->viewport()->rect());
        ASSERT_FALSE(item.isEmpty()) << "item " << index << " of " << name << " is not in sight";
        // An open list takes no release while the pointer stays within 9
        // pixels of the press that opened it, until the double-click timer
        // that press started has had its turn in the event loop: a loaded
        // machine lets the time pass without giving it that turn. The
        // pointer moved away onto the item, as a hand moves it, ends that
        // wait at once; where the item's middle lies under the press, its
        // farther end is aimed at.
        const QPoint pressed = combo->mapToGlobal(pressedAt);
        const auto away = [&](QPoint p) { return (list->viewport()->mapToGlobal(p) - pressed).manhattanLength(); };
        QPoint at = item.center();
        for (const QPoint end : {QPoint(item.left() + 2, item.center().y()), QPoint(item.right() - 2, item.center().y())})
            if (away(at) <= 9 && away(end) > away(at))
                at = end;
        ASSERT_GT(away(at), 9) << "item " << index << " of " << name << " lies under the press that opened its list";
        MovePointer(list->viewport(), at);
        ASSERT_TRUE(waitFor([&] { return list->currentIndex() == i; }, 2000))
            << "the list of " << name << " does not follow the pointer onto item " << index;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(waitFor([&] { return combo->currentIndex() == index && !list->isVisible(); }, 2000))
            << name << " shows item " << combo->currentIndex() << " \"" << combo->currentText().toStdString()
            << "\" after a click on item " << index << (list->isVisible() ? ", its list still open" : "");
    }
    // The text of an edit (a line or a text box) replaced by typing, as
    // the user does: a click into it, all selected and deleted, the text
    // typed.
    void TypeInto(QWidget *edit, const QString &text)
    {
        Click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        quiet();
    }
    // A key typed as the user types it: into the active window, at its
    // focus. A user's window is active, and only an active window's
    // shortcuts take a key: when no window is (the offscreen screen gives
    // none back once a drop-down's list has closed), the main window is
    // made the active one, as the window system makes it for the user.
    void Type(Qt::Key key)
    {
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(main.get());
        QWidget *at = QApplication::focusWidget();
        if (!at)
            at = QApplication::activeWindow() ? QApplication::activeWindow() : main.get();
        QTest::keyClick(at, key);
        quiet();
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
        quiet();
    }
    // Opens the menu bar's menu and clicks its item, as the mouse does.
    void ChooseMenu(const QString &menuName, const QString &itemName)
    {
        QMenuBar *bar = main->menuBar();
        auto *menu = main->findChild<QMenu *>(menuName);
        ASSERT_TRUE(bar && menu) << "no menu " << menuName.toStdString();
        const QRect at = bar->actionGeometry(menu->menuAction());
        ASSERT_FALSE(at.isEmpty()) << "the menu " << menuName.toStdString() << " is not on the bar";
        QTest::mouseClick(bar, Qt::LeftButton, {}, at.center());
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }, 2000)) << "the menu does not open";
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == itemName)
                item = a;
        ASSERT_TRUE(item && item->isVisible() && item->isEnabled()) << "no item " << itemName.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        EXPECT_TRUE(waitFor([&] { return !menu->isVisible(); }, 2000)) << "the menu stays open";
    }
    // The control named name in the main window, or null.
    template <class T = QWidget>
    T *Find(const QString &name) const
    {
        return main->findChild<T *>(name);
    }
};

} // namespace trv::test
