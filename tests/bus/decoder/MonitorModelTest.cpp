// The bus monitor's list model: lines appended per word, cleared at once.
#include "bus/BusMonitorModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(BusMonitorModel, AppendsTheLinesOfAWordInOneInsertion)
{
    TBusMonitorModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.addLines({QStringLiteral("--------------"), QStringLiteral("Value 3 1 -  (12:00:00)")});
    model.addLines({});
    model.addLines({QStringLiteral("System 2 17 - Relais (12:00:01)")});
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    EXPECT_EQ(inserted[1][1].toInt(), 2);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2)).toString(), QStringLiteral("System 2 17 - Relais (12:00:01)"));
    EXPECT_FALSE(model.data(model.index(3)).isValid());
    EXPECT_EQ(model.line(-1), QString());

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    model.clear();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}
