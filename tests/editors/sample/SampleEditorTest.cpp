// The sample editor through the whole path: registered from its folder's
// function, opened by its key, filled under Loading, written through to
// the project database.
#include "SampleEditor.h"

#include "support/EditorHarness.h"

#include <QCheckBox>
#include <QLabel>

using namespace trv::test;

namespace {

class SampleEditor : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"}, {"M2", 3, 5, 3, "PQN_21", "Drukknop hal"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        return {{"SWC", "M1", 1, "M2", 48, -1}, {"SWC", "M1", 2, "M2", 16, 0}, {"SWC", "M2", 1, "M1", 32, -1}};
    }
    void RegisterEditors() override { RegisterSampleEditors(); }

    TframeSample *open(const QString &member)
    {
        SelectMember(member);
        Open(QStringLiteral("Sample"));
        return Editor<TframeSample>(QStringLiteral("TframeSample"));
    }
};

} // namespace

TEST_F(SampleEditor, OpensByItsKeyFillsUnderLoadingAndWritesThrough)
{
    TframeSample *f = open(QStringLiteral("M1"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SetUps, 1);
    EXPECT_EQ(f->Activations, 1);
    EXPECT_EQ(main->Navigation->Dispatcher().tcModules->currentWidget()->objectName(), QStringLiteral("tiModSample"));
    EXPECT_EQ(f->lblName->text(), QStringLiteral("Relais keuken"));
    EXPECT_EQ(f->lblLines->text(), QStringLiteral("2"));
    EXPECT_FALSE(f->Loading);

    // The user ticks the box: the handler posts, and the row reaches the file.
    f->cbParam1->click();
    EXPECT_EQ(f->Changes, QStringList{"posted"});
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PARAM1 FROM MEMBERS WHERE MEMBERID = 'M1'")).toInt(), -1);

    // Shown again for another member: set up once, the fill sets the box
    // (the handler fires and sees Loading), nothing is written.
    open(QStringLiteral("M2"));
    EXPECT_EQ(f->SetUps, 1);
    EXPECT_EQ(f->Activations, 2);
    EXPECT_EQ(f->lblName->text(), QStringLiteral("Drukknop hal"));
    EXPECT_EQ(f->lblLines->text(), QStringLiteral("1"));
    EXPECT_EQ(f->Changes, (QStringList{"posted", "while loading"}));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PARAM1 FROM MEMBERS WHERE MEMBERID = 'M2'")).toInt(), 0);
}

TEST_F(SampleEditor, AWriteThatFailsLeavesNoRowInEditState)
{
    TframeSample *f = open(QStringLiteral("M1"));
    ASSERT_NE(f, nullptr);
    LogCapture log;
    DataModuleKVS->cdsMembers->close(); // the project closed under the editor
    f->cbParam1->click();
    EXPECT_EQ(f->Changes, QStringList{"refused"});
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSample.cbParam1Change: EDatabaseError")));
}
