// The software member page: only software members in the selection list,
// the member's name and the explanation, and one word per test button
// without clearing the bus monitor.
#include "actions/ActionEditors.h"
#include "actions/frSelection.h"
#include "data/DataMod.h"
#include "editors/ModuleEditors.h"
#include "editors/frVirtM.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"

#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace trv::test;

namespace {

class SoftwareMember : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"V1", 4, 1, 4, "VirtM", "Donker"},
                {"V2", 4, 2, 4, "VirtM", "Iemand thuis"},
                {"R1", 2, 17, 1, "SWC_4", "Relais keuken"}};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterModuleEditors();
    }
    TframeVirtM *open(const QString &member)
    {
        SelectMember(member);
        Open(QStringLiteral("VirtM"));
        Quiet();
        return Editor<TframeVirtM>(QStringLiteral("TframeVirtM"));
    }
};

} // namespace

TEST_F(SoftwareMember, ListsTheSoftwareMembersAndNamesTheMember)
{
    TframeSelection *s = TframeSelection::Instance();
    ASSERT_NE(s, nullptr);
    s->BasicFilter = QStringLiteral("MemberType='1'");
    TframeVirtM *f = open(QStringLiteral("V2"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblModuleName->text(), QStringLiteral("Iemand thuis"));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("VirtM"));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("version = 'VirtM*'"));
    EXPECT_TRUE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(DataModuleKVS->cdsMembers->recordCount(), 2);
    // The selection list's basic filter is not this page's.
    EXPECT_EQ(s->BasicFilter, QStringLiteral("MemberType='1'"));
    const QStringList info = f->memInfo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(info.size(), 9);
    EXPECT_EQ(info[0], QStringLiteral("Een SoftwareMember is geen echte module."));
    EXPECT_TRUE(info[2].isEmpty());
    EXPECT_TRUE(info[6].isEmpty());
    EXPECT_TRUE(f->memInfo->isReadOnly());
    EXPECT_TRUE(Written().empty());
}

TEST_F(SoftwareMember, EachTestButtonSendsOneWordWithoutClearing)
{
    TframeVirtM *f = open(QStringLiteral("V2"));
    ASSERT_NE(f, nullptr);
    // With automatic clearing on, a word sent with the clear request would
    // empty the bus monitor.
    main->Navigation->cbAutoErase->setChecked(true);
    const struct {
        const char *button;
        std::uint8_t msb;
    } cases[] = {{"btnSendReset", 0x14}, {"btnSendSet", 0x34}, {"btnSendStatus", 0x54}, {"btnSendTimer", 0x64},
                 {"btnSendToggle", 0x24}};
    for (const auto &c : cases) {
        // A line in the bus monitor that a clearing would take away.
        main->AddBusMonitorLines({QStringLiteral("keep")});
        QPushButton *b = f->findChild<QPushButton *>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr) << c.button;
        b->click();
        EXPECT_EQ(Written(), (std::vector<TWord>{{2, c.msb}})) << c.button;
        EXPECT_TRUE(BusMonitor().contains(QStringLiteral("keep"))) << c.button;
    }
}
