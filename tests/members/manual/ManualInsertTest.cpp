// "Manuele ingave" from the main window's menu: a raw bus word written into
// the open editor's current line, refusals and failures.
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/MemberEditors.h"
#include "members/uManualInsert.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/EditorHarness.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTimer>
#include <functional>

using namespace trv::test;

namespace {

// The editor whose line is written: counts how often it is shown.
class TframeLineOwner : public QWidget {
public:
    explicit TframeLineOwner(QWidget *owner) : QWidget(owner) { new QLabel(QStringLiteral("owner"), this); }
    void CreateTheFrame() {}
    void ActivateTheFrame() { ++Activations; }
    // Static, so that tests can read it without a pointer to the frame. It therefore outlives a
    // test, and SetUp has to clear it.
    static inline int Activations = 0;
};

class ManualInsert : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"R", 3, 10, 1, "SWC_4", "Relais keuken"}, {"E", 3, 11, 1, "SWC_4", "Relais zonder lijnen"}};
    }
    std::vector<TLineRow> Lines() const override { return {{"SWC", "R", 3, "R", 48, 0}, {"SWC", "R", 4, nullptr, 0, 0}}; }
    void RegisterEditors() override
    {
        RegisterMemberEditors();
        RegisterTestFrame(QStringLiteral("LineOwner"), QStringLiteral("TframeLineOwner"), &TframeLineOwner::CreateTheFrame,
                          &TframeLineOwner::ActivateTheFrame);
    }
    void SetUp() override
    {
        EditorHarness::SetUp();
        TframeLineOwner::Activations = 0;
        SelectMember(QStringLiteral("R"));
        Open(QStringLiteral("LineOwner"));
        TOpenDataSets::SWCOpen();
        // The tests treat SelDataSet and its current row as the dialog's target, so both are set
        // here. A test that wants another line moves the cursor first.
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsSWC;
        ASSERT_TRUE(DataModuleKVS->cdsSWC->locate(QStringLiteral("ACTIONNR"), {3}));
        // Cleared a second time because opening the editor above can count as an activation; the
        // tests count only those after SetUp.
        TframeLineOwner::Activations = 0;
    }

    // Opens the dialog from the menu; act runs inside it while it is shown.
    // Returns whether the dialog was still open after act.
    bool RunDialog(const std::function<void(TManualInsert &)> &act)
    {
        bool stillOpen = false;
        bool ran = false;
        // Queued before the menu item is triggered, because a modal dialog keeps trigger() from
        // returning until it closes. The zero timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *d = dynamic_cast<TManualInsert *>(QApplication::activeModalWidget());
            if (!d)
                return;
            ran = true;
            act(*d);
            // Read before the reject() below, so the caller learns whether act itself closed the
            // dialog.
            stillOpen = d->isVisible();
            if (stillOpen)
                d->reject();
        });
        auto *item = main->findChild<QAction *>(QStringLiteral("mManualInsert"));
        EXPECT_TRUE(item);
        if (item)
            item->trigger();
        EXPECT_TRUE(ran) << "the dialog was not shown modally";
        return stillOpen;
    }
    // The SWC line of member R as stored in the database.
    QVariantList StoredLine(int nr)
    {
        // Reads the database and not cdsSWC, so an edit that was never posted does not show up.
        // The column order fixes the indexes tests use: 0 is the function, 1 the group, 2 the
        // address.
        const QList<QSqlRecord> rows = Db().select(
            QStringLiteral("SELECT \"FUNCTION\", DATAGR, DATAAD, ACTIONID, DATANAME, ON_OFF FROM SWC"
                           " WHERE MEMBERID = 'R' AND ACTIONNR = ?"),
            {nr});
        QVariantList out;
        // Unless exactly one row matches, the list stays empty, and a comparison with expected
        // values fails.
        if (rows.size() == 1)
            for (int i = 0; i < rows[0].count(); ++i)
                out << rows[0].value(i);
        return out;
    }
};

TEST_F(ManualInsert, DataWordIsWrittenAndTheEditorShownAgain)
{
    const bool open = RunDialog([](TManualInsert &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Manuele ingave (Geavanceerd!)"));
        EXPECT_EQ(d.cbeFunction->count(), 16);
        EXPECT_EQ(d.cbeFunction->currentText(), QStringLiteral("Data")); // preselected
        d.spbGroup->setValue(3);
        d.spbAddress->setValue(200);
        d.btnInsert->click();
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
    // A function is stored as 16 times its place in the list: Data is entry 14, and 14 * 16 = 224.
    // The group is stored in its own column and not added in.
    EXPECT_EQ(StoredLine(3), (QVariantList{224, 3, 200, "DATAW", "Manueel ingevoerd", -1}));
    EXPECT_EQ(DataModuleKVS->cdsSWC->state(), trv::DataSetState::Browse);
    EXPECT_EQ(TframeLineOwner::Activations, 1);
}

// The line reaches its module as the editors program theirs; without the
// network link its member waits on the to-synchronise list instead.
TEST_F(ManualInsert, TheLineReachesTheModuleOrTheSynchronisationList)
{
    Quiet();
    RunDialog([](TManualInsert &d) {
        d.cbeFunction->setCurrentIndex(3); // Set
        d.spbGroup->setValue(2);
        d.spbAddress->setValue(78);
        d.btnInsert->click();
    });
    // Set is entry 3, so 3 * 16 = 48 is stored. On the bus the group is added to that code: 48 + 2
    // = 50 is the high byte of the second word, with address 78 as the low byte. The first word is
    // built the same way from Program, entry 15, and R's own group: 240 + 3 = 0xF3.
    EXPECT_EQ(StoredLine(3), (QVariantList{48, 2, 78, "DATAW", "Manueel ingevoerd", -1}));
    // R at 3.10, line 3: Set to 2.78.
    EXPECT_EQ(Written(), (std::vector<TWord>{{10, 0xF3}, {78, 2 + 48}, {3, 0}}));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC")).toInt(), 0);

    link->ResetConnection(false);
    // The link must be seen closed before the next insert, or that line could still go out over
    // the bus.
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }));
    ASSERT_TRUE(DataModuleKVS->cdsSWC->locate(QStringLiteral("ACTIONNR"), {4}));
    RunDialog([](TManualInsert &d) {
        d.cbeFunction->setCurrentIndex(2); // Toggle
        d.spbGroup->setValue(5);
        d.spbAddress->setValue(9);
        d.btnInsert->click();
    });
    EXPECT_EQ(StoredLine(4), (QVariantList{32, 5, 9, "DATAW", "Manueel ingevoerd", -1}));
    // Polled, since the entry need not be there yet when the dialog closes.
    EXPECT_TRUE(waitFor([&] {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")).toInt() == 1;
    })) << "the member waits to be synchronised";
    EXPECT_FALSE(main->Navigation->btnToSync->isHidden());
}

TEST_F(ManualInsert, EveryFunctionButProgramGivesItsCode)
{
    for (int fct : {0, 1, 3, 13}) {
        RunDialog([fct](TManualInsert &d) {
            d.cbeFunction->setCurrentIndex(fct);
            d.spbGroup->setValue(15);
            d.spbAddress->setValue(255);
            d.btnInsert->click();
        });
        EXPECT_EQ(StoredLine(3).value(0).toInt(), fct * 16) << fct;
        EXPECT_EQ(StoredLine(3).value(1).toInt(), 15) << fct;
    }
}

TEST_F(ManualInsert, ProgramIsRefusedAndNothingWritten)
{
    const QVariantList before = StoredLine(3);
    const bool open = RunDialog([](TManualInsert &d) {
        d.cbeFunction->setCurrentIndex(15);
        d.btnInsert->click();
    });
    EXPECT_TRUE(open) << "a refused choice leaves the dialog for another";
    // Choosing entry 15 and clicking the button together give the message twice.
    EXPECT_EQ(prompts->shown, (QStringList{"Functie Program is not allowed", "Functie Program is not allowed"}));
    EXPECT_EQ(StoredLine(3), before);
    EXPECT_EQ(TframeLineOwner::Activations, 0);
}

TEST_F(ManualInsert, GroupsStopAtFifteenAndTypedNamesMustBeFunctions)
{
    const QVariantList before = StoredLine(3);
    const bool open = RunDialog([](TManualInsert &d) {
        // QSpinBox clamps a value above its maximum, so 16 becomes 15 without a message.
        d.spbGroup->setValue(16);
        EXPECT_EQ(d.spbGroup->value(), 15);
        // Text that matches no entry is refused silently, unlike Program, which brings up a
        // message.
        d.cbeFunction->setEditText(QStringLiteral("Datax"));
        d.btnInsert->click(); // no function chosen: nothing happens
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(StoredLine(3), before);
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(ManualInsert, WithoutALineToWriteIntoItIsRefusedWithOneMessage)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // Each case spoils one thing in the good state that the loop sets up again, so the refusal can
    // be put down to that one thing.
    const std::vector<Case> cases{
        {"the members dataset", [] { DataModuleKVS->SelDataSet = DataModuleKVS->cdsMembers; }},
        {"no dataset", [] { DataModuleKVS->SelDataSet = nullptr; }},
        {"a member without lines",
         [this] {
             SelectMember(QStringLiteral("E"));
             DataModuleKVS->SelDataSet = DataModuleKVS->cdsSWC;
         }},
        {"a closed table", [] { DataModuleKVS->cdsSWC->close(); }},
        // The line's editor left for the member list: its line is not there
        // to write into.
        {"the member list shown", [this] { main->Navigation->ShowMembersList(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The closed-table case leaves cdsSWC closed, and the case after it needs it open again.
        if (!DataModuleKVS->cdsSWC->active())
            TOpenDataSets::SWCOpen();
        Open(QStringLiteral("LineOwner"));
        SelectMember(QStringLiteral("R"));
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsSWC;
        c.arrange();
        prompts->shown.clear();
        TframeLineOwner::Activations = 0;
        // These values are taken after arrange(), which may select another member: in the case
        // without lines the current name is that of E, not R.
        const int membersBefore = DataModuleKVS->cdsMembers->recordCount();
        const QString nameBefore = DataModuleKVS->cdsMembers->fieldByName(QStringLiteral("NAME")).asString();
        const QVariantList before = StoredLine(3);
        const bool open = RunDialog([](TManualInsert &d) { d.btnInsert->click(); });
        // Refused with the message: the dialog stays (for another screen or
        // to be closed), nothing is shown in its place.
        EXPECT_TRUE(open);
        EXPECT_EQ(prompts->shown, QStringList{"Deze functie heeft hier geen zin"});
        EXPECT_EQ(TframeLineOwner::Activations, 0);
        EXPECT_EQ(DataModuleKVS->cdsMembers->state(), trv::DataSetState::Browse);
        // In the closed-table case there is no browse state to expect, so the check applies only
        // while the table is open.
        if (DataModuleKVS->cdsSWC->active()) {
            EXPECT_EQ(DataModuleKVS->cdsSWC->state(), trv::DataSetState::Browse);
        }
        EXPECT_EQ(DataModuleKVS->cdsMembers->recordCount(), membersBefore);
        EXPECT_EQ(DataModuleKVS->cdsMembers->fieldByName(QStringLiteral("NAME")).asString(), nameBefore);
        EXPECT_EQ(StoredLine(3), before);
        EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'E'")).toInt(), 0);
        EXPECT_TRUE(Written().empty()) << "nothing written, nothing programmed";
    }
}

} // namespace
