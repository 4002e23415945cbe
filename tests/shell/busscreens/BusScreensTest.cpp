// The bus screens opened from the main window's menu, registered as the
// program registers them: the history window and the test-string tool as
// windows of their own (made once), the module scan on the member list's
// page, scanning through the window's decoder on the fake bus.
#include "bus/frFindModules.h"
#include "bus/uBusMonReadFMX.h"
#include "bus/uTestStrings.h"
#include "data/uKVSXEAppIniSettings.h"
#include "shell/BusScreens.h"
#include "support/EditorHarness.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace trv::test;

namespace {

class BusScreens : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override { return {{"M4", 0, 4, 1, "SWC_4", "Relais"}}; }
    void RegisterEditors() override { RegisterBusScreens(); }
    void TearDown() override
    {
        TKVSXEAppIniSettings::SetLogging(false);
        EditorHarness::TearDown();
    }
    void trigger(const char *item)
    {
        QAction *a = main->findChild<QAction *>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }
    template <class W>
    QList<W *> windows()
    {
        QList<W *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<W *>(w))
                out << x;
        return out;
    }
};

TEST_F(BusScreens, MenuOpensTheWindowsOnce)
{
    TKVSXEAppIniSettings::SetLogging(true);
    trigger("mBusMonRead");
    trigger("mBusMonRead");
    ASSERT_EQ(windows<TBusMonReadFMX>().size(), 1);
    TBusMonReadFMX *viewer = windows<TBusMonReadFMX>().first();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "BusMonitor Historiek");

    trigger("mSendTestStrings");
    trigger("mSendTestStrings");
    ASSERT_EQ(windows<TTestStrings>().size(), 1);
    EXPECT_TRUE(windows<TTestStrings>().first()->isVisible());
}

TEST_F(BusScreens, ScanFromTheMenuThroughTheWindowsDecoder)
{
    trv::fake::FakeBusModule found;
    found.group = 0;
    found.address = 9;
    bus.addModule(found);
    trigger("mFindFloating");
    auto *scan = Editor<TframeFindModules>(QStringLiteral("TframeFindModules"));
    ASSERT_NE(scan, nullptr);
    scan->cbeFindGroup->setCurrentIndex(0);
    scan->btnStartFind->click(); // the main window is not shown here
    ASSERT_TRUE(scan->Scanning());
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{16, 0xE0}, {255, 0xD0}}));
    ASSERT_TRUE(WaitDecoded(9, 0xB0)); // group 0 answers at once
    for (int t = 1; t <= 10; ++t)
        Advance(1000);
    EXPECT_FALSE(scan->Scanning());
    ASSERT_EQ(scan->lvFoundAll->count(), 1);
    EXPECT_EQ(scan->lvFoundAll->item(0)->text(), "9");
    EXPECT_EQ(scan->lvFound->count(), 1);
    ASSERT_EQ(scan->lvNoResponse->count(), 1);
    EXPECT_EQ(scan->lvNoResponse->item(0)->text(), "4 - Relais - SWC_4");
}

} // namespace
