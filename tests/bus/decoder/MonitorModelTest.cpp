// The bus monitor's list model: the lines of a turn shown in one insertion,
// the newest kept in order within the bound, cleared at once.
#include "bus/BusMonitorModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(BusMonitorModel, ShowsTheLinesOfATurnInOneInsertion)
{
    TBusMonitorModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.addLines({QStringLiteral("--------------"), QStringLiteral("Value 3 1 -  (12:00:00)")});
    model.addLines({});
    model.addLines({QStringLiteral("System 2 17 - Relais (12:00:01)")});
    // Kept, not shown until the event loop turns.
    EXPECT_EQ(model.count(), 3);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.line(2), QStringLiteral("System 2 17 - Relais (12:00:01)"));
    QCoreApplication::processEvents();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2)).toString(), QStringLiteral("System 2 17 - Relais (12:00:01)"));
    EXPECT_EQ(model.data(model.index(2), Qt::ToolTipRole).toString(), QStringLiteral("System 2 17 - Relais (12:00:01)"));
    EXPECT_FALSE(model.data(model.index(3)).isValid());
    EXPECT_EQ(model.line(-1), QString());
    model.addLines({QStringLiteral("Toggle 1 1 -  (12:00:02)")});
    model.flush(); // at once, as the view asks before it scrolls
    model.flush();
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(model.rowCount(), 4);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.addLines({QStringLiteral("not shown yet")});
    model.clear();
    model.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.count(), 0);
}

TEST(BusMonitorModel, KeepsTheNewestLinesInOrderWithinTheBound)
{
    // Bound 100: up to 110 lines shown, then the oldest go down to 100, in
    // one removal; turns of different sizes, a turn larger than the bound.
    TBusMonitorModel model(100);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    int next = 0;
    for (int turnSize : {7, 60, 43, 1, 9, 250, 3, 30, 0, 11}) {
        for (int w = 0; w < turnSize; ++w)
            model.addLines({QStringLiteral("line %1").arg(next++)});
        const int removalsBefore = int(removed.size());
        QCoreApplication::processEvents();
        SCOPED_TRACE(next);
        ASSERT_LE(model.rowCount(), 110);
        ASSERT_EQ(model.rowCount(), model.count());
        ASSERT_LE(int(removed.size()), removalsBefore + 1);
        if (next > 110) {
            ASSERT_GE(model.rowCount(), 100);
        }
        const int first = next - model.rowCount();
        for (int r = 0; r < model.rowCount(); ++r)
            ASSERT_EQ(model.data(model.index(r)).toString(), QStringLiteral("line %1").arg(first + r));
    }
    EXPECT_FALSE(removed.isEmpty());
}
