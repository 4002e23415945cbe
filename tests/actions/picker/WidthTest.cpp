// The picker takes its room from the working area, never from the screen:
// opening it, choosing a member with a long name and closing it leave the
// main window as wide as it was, and the bus monitor comes back as wide as
// it was.
#include "PickerFixture.h"

#include <QSplitter>

using namespace trv::test;

namespace {

class PickerWidth : public PickerFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m = PickerFixture::Members();
        m.push_back({"LONG", 2, 40, 1, "SWC_4",
                     "Relais voor de buitenverlichting langs de oprit en de garage aan de achterkant van het huis"});
        return m;
    }
};

TEST_F(PickerWidth, OpeningAndClosingThePickerKeepsTheWindowsWidth)
{
    main->resize(1024, 768);
    quiet();
    const int window = main->width();
    const int minimum = main->minimumSizeHint().width();
    const int monitor = main->Navigation->RightPanelWidth();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
        quiet();
        EXPECT_EQ(main->width(), window) << "opened";
        // The pointer over the family column widens it.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(pick->rectFamilies, &enter);
        quiet();
        EXPECT_EQ(main->width(), window) << "the family column widened";
        EXPECT_LE(main->minimumSizeHint().width(), std::max(minimum, window));
        ASSERT_TRUE(pick.Choose(QStringLiteral("LONG")));
        quiet();
        EXPECT_EQ(main->width(), window) << "a member with a long name chosen";
        EXPECT_LE(main->minimumSizeHint().width(), std::max(minimum, window));
        pick.Close();
        quiet();
        EXPECT_EQ(main->width(), window) << "closed";
        EXPECT_EQ(main->Navigation->RightPanelWidth(), monitor);
    }
}

} // namespace

