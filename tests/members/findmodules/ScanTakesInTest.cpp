// The module scan in the running program: opened from the menu, scanning
// group 3 through the main window's decoder on the fake bus (modules 3.5
// and 3.9, members 3.5 and 3.7), and the module the project lacks taken in
// as an unknown member of the project database.
#include "bus/MemberCreationHooks.h"
#include "bus/frFindModules.h"
#include "members/MemberBusHooks.h"
#include "shell/BusScreens.h"
#include "support/EditorHarness.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace trv::test;

namespace {

class ScanTakesIn : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M5", 3, 5, 1, "SWC_4", "Relais keuken"}, {"M7", 3, 7, 1, "SWC_3", "Relais berging"}};
    }
    void RegisterEditors() override
    {
        RegisterBusScreens();
        RegisterMemberBusHooks();
    }
    void TearDown() override
    {
        TMemberCreationHooks::CreateQMBR = nullptr;
        TMemberCreationHooks::ExtendPQNDataSet = nullptr;
        TMemberCreationHooks::SoftToMod = nullptr;
        EditorHarness::TearDown();
    }
};

TEST_F(ScanTakesIn, GroupThreeEndToEnd)
{
    for (int address : {5, 9}) {
        trv::fake::FakeBusModule m;
        m.group = 3;
        m.address = address; // restarts and announces itself 30 s after the request
        bus.addModule(m);
    }
    QAction *menu = main->findChild<QAction *>(QStringLiteral("mFindFloating"));
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    auto *scan = Editor<TframeFindModules>(QStringLiteral("TframeFindModules"));
    ASSERT_NE(scan, nullptr);

    scan->cbeFindGroup->setCurrentIndex(3);
    scan->btnStartFind->click(); // (the main window is not shown here)
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{16, 0xE0}, {255, 0xD3}}));
    for (int t = 1; t <= 30; ++t)
        Advance(1000);
    ASSERT_TRUE(WaitDecoded(5, 0xB3));
    ASSERT_TRUE(WaitDecoded(9, 0xB3));
    bus.inject(11, 0xB4); // another group's announcement
    ASSERT_TRUE(WaitDecoded(11, 0xB4));
    for (int t = 31; t <= 38; ++t)
        Advance(1000);
    EXPECT_TRUE(scan->Scanning());
    Advance(1000); // tick 39
    EXPECT_FALSE(scan->Scanning());
    EXPECT_EQ(scan->lblTimerVal->text(), "Groep 3 afgesloten");
    EXPECT_EQ(itemTexts(scan->lvFoundAll), (QStringList{"5", "9"}));
    EXPECT_EQ(itemTexts(scan->lvFound), (QStringList{"9"}));
    EXPECT_EQ(itemTexts(scan->lvNoResponse), (QStringList{"7 - Relais berging - SWC_3"}));

    scan->lvFound->setCurrentRow(0);
    scan->Button2->click();
    EXPECT_EQ(scan->lvFound->count(), 0);
    const auto row = Db().select(QStringLiteral("SELECT NAME, \"VERSION\", MEMBERTYPE, MEMBERID FROM MEMBERS"
                                                " WHERE \"GROUP\" = 3 AND ADDRESS = 9"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0].value(0).toString(), "3.9:UnKnownMember");
    EXPECT_EQ(row[0].value(1).toString(), "QMBR_0");
    EXPECT_EQ(row[0].value(2).toInt(), 25);
    EXPECT_TRUE(row[0].value(3).toString().startsWith("3009"));
}

} // namespace
