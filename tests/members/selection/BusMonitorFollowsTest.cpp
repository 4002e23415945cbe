// The bus monitor keeps following the newest line after a burst of words
// (a module's read-out): the last line is selected and in sight.
#include "bus/uModToSoft.h"
#include "shell/BusMonitorList.h"
#include "SelectionHarness.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>

using namespace trv::test;

namespace {

class BusMonitorFollows : public SelectionHarness {
protected:
    // The newest line is selected, wholly in sight, and the list scrolled to its end.
    ::testing::AssertionResult Following()
    {
        TBusMonitorList *list = main->lbBusMonitor;
        if (list->currentRow() != list->count() - 1)
            return ::testing::AssertionFailure() << "row " << list->currentRow() << " of " << list->count();
        const QModelIndex newest = list->model()->index(list->model()->rowCount() - 1, 0);
        const QRect shown = list->visualRect(newest);
        const QRect view = list->viewport()->rect();
        if (!shown.isValid() || shown.top() < view.top() || shown.bottom() > view.bottom())
            return ::testing::AssertionFailure() << "newest at " << shown.y() << "+" << shown.height() << " in "
                                                 << view.height();
        if (list->verticalScrollBar()->value() != list->verticalScrollBar()->maximum())
            return ::testing::AssertionFailure() << "scrolled to " << list->verticalScrollBar()->value() << " of "
                                                 << list->verticalScrollBar()->maximum();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(BusMonitorFollows, AfterAReadOut)
{
    RelayModule();
    main->resize(1024, 768);
    main->show();
    SelectMember(QStringLiteral("R"));
    // A monitor that has been running for a while: nearly full.
    QStringList earlier;
    for (int i = 0; i < 21900; ++i)
        earlier << QStringLiteral("Toggle 1 %1 - Lamp met een lange naam in de keuken boven het aanrecht (10:11:12)").arg(i);
    main->AddBusMonitorLines(earlier);
    quiet();
    for (int i = 0; i < 60; ++i)
        bus.inject(std::uint8_t(i), 0x21);
    ASSERT_TRUE(WaitDecoded(59, 0x21));
    EXPECT_TRUE(waitFor([&] { return bool(Following()); }, 2000)) << Following().message();

    main->Navigation->cbAutoErase->setChecked(true); // the questions clear the monitor
    main->Navigation->btnModToSoft->click();
    auto *ro = main->findChild<TModToSoft *>();
    ASSERT_NE(ro, nullptr);
    ro->btnCheckMember->click();
    ASSERT_TRUE(waitFor([&] { return ro->Succeedded() && !ro->isVisible(); }, 10000));
    quiet();
    // Words after the burst: followed.
    for (int i = 0; i < 5; ++i)
        bus.inject(std::uint8_t(100 + i), 0x21);
    ASSERT_TRUE(WaitDecoded(104, 0x21));
    EXPECT_TRUE(waitFor([&] { return bool(Following()); }, 2000)) << Following().message();
}

} // namespace
