// A drop-down list shown under the window watcher is as wide as its longest
// item needs (in the program's style the list's items need more than the
// box's width hint gives), and stays on the screen; a list wide enough
// already keeps its width.
#include "platform/ui/ScreenFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyleFactory>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The list of box while it is open.
QWidget *OpenList(QComboBox *box)
{
    box->showPopup();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return box->view()->window();
}

TEST(DropDownList, ShowsItsLongestItemWholeAndStaysOnTheScreen)
{
    trv::ui::KeepWindowsOnScreen();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    struct TCase {
        const char *what;
        int boxWidth;
        int left; // the box's place in its window
    };
    const TCase cases[] = {
        {"a narrow box", 78, 10},
        {"a narrow box at the screen's right edge", 78, 0},
        {"a box wider than its items", 400, 10},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        // As the program's style books draw a box and its list.
        window.setStyleSheet(QStringLiteral("QComboBox { border: 1px solid gray; border-radius: 4px; padding: 2px 4px; }"
                                            "QComboBox QAbstractItemView { border: 1px solid gray; }"));
        auto *box = new QComboBox(&window);
        // A day of the month, as the schedules offer it.
        box->addItem(QStringLiteral("Every day"));
        for (int d = 1; d <= 31; ++d)
            box->addItem(QString::number(d));
        box->setFixedWidth(c.boxWidth);
        window.resize(c.boxWidth + 20, 60);
        window.move(c.left > 0 ? area.left() + c.left : area.right() - window.width(), area.top() + 100);
        box->move(10, 10);
        window.show();
        QWidget *list = OpenList(box);
        EXPECT_GE(box->view()->viewport()->width(), box->view()->sizeHintForColumn(0));
        EXPECT_GE(list->width(), c.boxWidth);
        EXPECT_TRUE(area.contains(list->geometry())) << list->geometry().x() << " " << list->geometry().width();
        box->hidePopup();
    }
}

} // namespace
