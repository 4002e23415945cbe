// The unknown-members screen in the running program: opened from the
// member list on a project with placeholders, asking their modules on the
// fake bus through the main window's version question (time on the manual
// clock), opening the preset single-member dialog, and deleting every
// placeholder left together with the lines that targeted them.
#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "members/MemberScreenHarness.h"
#include "members/frMemberList.h"
#include "members/frQMBR.h"
#include "members/uAddMember.h"
#include "platform/dataset/DataSet.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTimer>
#include <functional>

using namespace trv::test;

namespace {

const QString kForeign =
    QStringLiteral("Het antwoord is van een niet Korvanel module en moet daarom manueel behandeld worden");
const QString kAskDelete = QStringLiteral("Mogen alle overgebleven \"Onbekende Members\" gewist worden?");

TEST(UnknownMemberType, ByVersionRange)
{
    const std::pair<int, const char *> cases[] = {
        {1, "SWC"},     {7, "SWC"},     {10, "SWC"},     {11, "GLW1K"}, {24, "PQN"},  {40, "MVD"},  {43, "AKQ"},
        {51, "QTH"},    {61, "QPT"},    {80, "QPM"},     {84, "RTC"},   {91, "PHQ"},  {120, "ANQ"}, {125, "QSX"},
        {131, "HQI"},   {160, "QNV"},   {161, "QAD"},    {171, "QAX"},  {182, "QAJ24"}, {199, "VSN"}, {204, "DMX"},
        // Between and beyond the ranges: a software member.
        {0, "VirtM"},   {44, "VirtM"},  {45, "VirtM"},   {50, "VirtM"}, {55, "VirtM"}, {60, "VirtM"}, {85, "VirtM"},
        {101, "VirtM"}, {110, "VirtM"}, {126, "VirtM"},  {141, "VirtM"}, {165, "VirtM"}, {183, "VirtM"},
        {190, "VirtM"}, {205, "VirtM"}, {255, "VirtM"},
    };
    for (const auto &[version, code] : cases)
        EXPECT_EQ(TframeQMBR::CodeOfVersion(version), QLatin1String(code)) << version;
}

class UnknownMembers : public MemberScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"R1", 2, 17, 1, "SWC_4", "Relais keuken"},
            {"P1", 1, 5, 3, "PQN_24", "Drukknop hal", "PINS = 4"},
            {"U1", 3, 7, 25, "QMBR_0", "3.7:UnKnownMember"},
            {"U2", 10, 4, 25, "QMBR_0", "10.4:UnKnownMember"},
            {"U3", 5, 9, 25, "QMBR_0", "5.9:UnKnownMember"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        return {{"SWC", "R1", 3, "U1", 48, -1}, {"SWC", "R1", 4, "U3", 16, -1}, {"SWC", "R1", 5, "P1", 48, -1},
                {"PQN", "P1", 21, "U2", 48, -1}};
    }

    // The member list's unknown-members button; the screen on its page.
    TframeQMBR *Open()
    {
        main->Navigation->ShowMembersList();
        TframeMemberList *list = TframeMemberList::Instance();
        if (!list)
            return nullptr;
        list->btnUnknownMemberClick();
        return list->tiQMBR->findChild<TframeQMBR *>();
    }
    // Makes a placeholder the current row of the (filtered) members.
    bool Current(const QString &id) { return DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {id}); }
    // Runs act on the add dialog once it is shown modally.
    void WhenDialog(std::function<void(TAddMember *)> act)
    {
        auto *t = new QTimer(main.get());
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, t, [t, act] {
            if (auto *d = dynamic_cast<TAddMember *>(QApplication::activeModalWidget())) {
                t->stop();
                t->deleteLater();
                act(d);
            }
        });
        t->start();
    }
    static trv::fake::FakeBusModule Module(int group, int address, int firmware, int answerGroup = 0)
    {
        trv::fake::FakeBusModule m;
        m.group = group;
        m.address = address;
        m.firmware = firmware;
        m.answerGroup = answerGroup;
        return m;
    }
    QString Name(const QString &id) { return Text(QStringLiteral("SELECT NAME FROM MEMBERS WHERE MEMBERID = '%1'").arg(id)); }
    bool Idle(TframeQMBR *f) const
    {
        return !BusDecoder->Search4QMBR && !BusDecoder->AskLedVersion && f->loMain->isEnabled()
               && f->panWaiting->isHidden();
    }
};

// A placeholder answering 7 becomes a relay: the dialog is preset with its
// place and "SWC"/"SWC_7", and "Toevoegen" rewrites the row with its id.
TEST_F(UnknownMembers, AnswerOpensThePresetDialog)
{
    bus.addModule(Module(3, 7, 7));
    TframeQMBR *f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->panFoundData->isHidden());
    ASSERT_TRUE(Current(QStringLiteral("U1")));
    bool shown = false;
    WhenDialog([&](TAddMember *d) {
        shown = true;
        EXPECT_EQ(d->ACVersion, "SWC");
        EXPECT_EQ(d->ACMemberType, "SWC_7");
        EXPECT_EQ(d->ACID, "U1");
        EXPECT_EQ(d->CreatingMember, "SWC");
        EXPECT_EQ(d->edMemberGroup->value(), 3);
        EXPECT_EQ(d->edMemberAddress->value(), 7);
        EXPECT_TRUE(BusDecoder->Search4QMBR);
        EXPECT_FALSE(f->loMain->isEnabled());
        d->edMemberName->setText(QStringLiteral("Licht berging"));
        d->btnCreateNNext->click();
    });
    f->btnUpload->click();
    EXPECT_FALSE(f->loMain->isEnabled());
    EXPECT_FALSE(f->panWaiting->isHidden());
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {7, 211}}));
    ASSERT_TRUE(waitFor([&] { return shown && Idle(f); }, 5000));
    EXPECT_EQ(f->UnknownVersion, "SWC");
    EXPECT_EQ(f->UnknownVersionPlus, "SWC_7");
    const auto r = Db().select(QStringLiteral("SELECT NAME, MEMBERTYPE, \"GROUP\", ADDRESS FROM MEMBERS WHERE MEMBERID = 'U1'"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(0).toString(), "Licht berging");
    EXPECT_EQ(r[0].value(1).toInt(), 1);
    EXPECT_EQ(r[0].value(2).toInt(), 3);
    EXPECT_EQ(r[0].value(3).toInt(), 7);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" LIKE 'QMBR%'")), 2);
    // The firmware the module answered, not the type's usual one.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"VERSION\" FROM MEMBERS WHERE MEMBERID = 'U1'")), QStringLiteral("SWC_7"));
    // The line that targeted the placeholder targets the member now.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'U1'")), 1);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
}

// The list shows what its filter says, before and after a placeholder is
// taken in: the unknown members alone (its filter boxes emptied, as they
// no longer describe it), then the ones still left.
TEST_F(UnknownMembers, TheListKeepsShowingTheUnknownMembers)
{
    bus.addModule(Module(3, 7, 7));
    main->Navigation->ShowMembersList();
    TframeMemberList *list = TframeMemberList::Instance();
    ASSERT_NE(list, nullptr);
    QTest::keyClicks(list->edSearchName, QStringLiteral("Relais"));
    ASSERT_EQ(list->Model()->ItemCount(), 1);
    list->btnUnknownMemberClick();
    TframeQMBR *f = list->tiQMBR->findChild<TframeQMBR *>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(list->edSearchName->text().isEmpty());
    EXPECT_EQ(list->Model()->ItemCount(), 3);
    ASSERT_TRUE(Current(QStringLiteral("U1")));
    WhenDialog([&](TAddMember *d) {
        d->edMemberName->setText(QStringLiteral("Licht berging"));
        d->btnCreateNNext->click();
    });
    f->btnUpload->click();
    ASSERT_TRUE(waitFor([&] { return Idle(f); }, 5000));
    EXPECT_TRUE(list->edSearchName->text().isEmpty());
    EXPECT_EQ(list->Model()->ItemCount(), 2) << "the unknown members still left";
    EXPECT_EQ(list->lblNofMembers->text(), QStringLiteral("2 st"));
    // Stopping the filter shows every member again.
    list->btnStopFilter->click();
    EXPECT_EQ(list->Model()->ItemCount(), Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")));
}

// What the module's answer or its silence leads to.
TEST_F(UnknownMembers, AnswersAndSilence)
{
    struct Case {
        const char *what;
        const char *placeholder;
        std::optional<trv::fake::FakeBusModule> module;
        bool dialog;          // the add dialog opens
        const char *version;  // UnknownVersion then
        QString message;      // or this message
    };
    const Case cases[] = {
        {"a keypad's number", "U3", Module(5, 9, 45), true, "VirtM", {}},
        {"silence in the software group", "U2", std::nullopt, true, "VirtM", {}},
        {"silence elsewhere", "U3", std::nullopt, false, nullptr, QStringLiteral("Er komt geen antwoord van de bus met 5, 9.")},
        {"another maker's module", "U1", Module(3, 7, 7, 7), false, nullptr, kForeign},
    };
    TframeQMBR *f = Open();
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bus.modules().clear();
        if (c.module)
            bus.addModule(*c.module);
        prompts->shown.clear();
        ASSERT_TRUE(Current(QLatin1String(c.placeholder)));
        bool shown = false;
        QString chosen;
        if (c.dialog)
            WhenDialog([&](TAddMember *d) {
                shown = true;
                chosen = d->CreatingMember;
                d->reject(); // closed without adding
            });
        f->btnUpload->click();
        Sent(2);
        quiet();
        if (!c.module)
            Advance(2000); // the version question's time-out
        ASSERT_TRUE(waitFor([&] { return Idle(f) && (!c.dialog || shown); }, 5000));
        if (c.dialog) {
            EXPECT_EQ(f->UnknownVersion, QLatin1String(c.version));
            EXPECT_EQ(chosen, QLatin1String(c.version));
        } else {
            EXPECT_FALSE(shown);
        }
        // The decoder's own note of an unreachable module aside, only the
        // screen's message.
        QStringList messages = prompts->shown;
        messages.removeAll(QStringLiteral("De module antwoordt niet"));
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        Advance(5000);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" = 'QMBR_0'")), 3);
}

// Deleting goes through the member removal: every line that targeted a
// placeholder is cleared and programmed into its module, one placeholder
// after the other.
TEST_F(UnknownMembers, DeletingClearsTheLinesThatTargetedThem)
{
    trv::fake::FakeBusModule relay = Module(2, 17, 4);
    bus.addModule(relay);
    bus.addModule(Module(1, 5, 24));
    TframeQMBR *f = Open();
    ASSERT_NE(f, nullptr);

    // "No" deletes nothing and lifts the filter.
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->btnCancel->click();
    EXPECT_EQ(prompts->shown, QStringList{kAskDelete});
    EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" = 'QMBR_0'")), 3);
    EXPECT_TRUE(Sent().empty());

    prompts->shown.clear();
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnCancel->click();
    EXPECT_EQ(prompts->shown, QStringList{kAskDelete});
    EXPECT_TRUE(f->Deleting());
    EXPECT_FALSE(f->loMain->isEnabled());
    for (int i = 0; i < 20 && f->Deleting(); ++i) {
        quiet();
        Advance(900);
    }
    ASSERT_FALSE(f->Deleting());
    EXPECT_TRUE(f->loMain->isEnabled());
    EXPECT_TRUE(f->panWaiting->isHidden());
    EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE \"VERSION\" = 'QMBR_0'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")), 2);
    // No line points at a removed member; the others stay.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE ACTIONID IN ('U1', 'U2', 'U3')")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE ACTIONID IN ('U1', 'U2', 'U3')")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE ACTIONID = 'P1' AND ACTIONNR = 5")), 1);
    // The cleared lines went into the modules that own them.
    const std::vector<TWord> sent = Sent();
    auto programmed = [&](int group, int address, int line) {
        for (size_t i = 0; i + 2 < sent.size(); ++i)
            if (sent[i] == TWord(std::uint8_t(address), std::uint8_t(240 + group)) && sent[i + 1] == TWord(0, 0)
                && sent[i + 2] == TWord(std::uint8_t(line), 0))
                return true;
        return false;
    };
    EXPECT_TRUE(programmed(2, 17, 3));
    EXPECT_TRUE(programmed(2, 17, 4));
    EXPECT_TRUE(programmed(1, 5, 21));

    // With none left nothing is asked; the filter is lifted all the same.
    prompts->shown.clear();
    f->btnCancel->click();
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
    EXPECT_FALSE(f->Deleting());
}

} // namespace

namespace {

// Not a test: the screenshot driver of the unknown-members screen. Run by
// hand under Xvfb:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1280x800x24"
//       test_members_unknown --gtest_also_run_disabled_tests --gtest_filter=*Pictures*
// (one command line)
TEST_F(UnknownMembers, DISABLED_SavePictures)
{
    const QString dir = PicturesFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    auto save = [&](QWidget *w, const char *name) { SavePicture(w, dir, name); };
    bus.addModule(Module(3, 7, 7));
    TframeQMBR *f = Open();
    ASSERT_NE(f, nullptr);
    save(main.get(), "unknown-screen");
    ASSERT_TRUE(Current(QStringLiteral("U1")));
    bool shown = false;
    WhenDialog([&](TAddMember *d) {
        quiet();
        save(main.get(), "unknown-asking");
        save(d, "unknown-preset-dialog");
        shown = true;
        d->reject();
    });
    f->btnUpload->click();
    ASSERT_TRUE(waitFor([&] { return shown; }, 5000));
}

} // namespace
