// The one-channel dimmer editor on a project database with its bus on the
// fake bus: the features by firmware, the settings and the words they send,
// the relay and night lines through the program's picker, the programming
// order, the press-and-release tests and the night-function question.
#include "bus/AskFlag.h"
#include "editors/relay/RelayHarness.h"
#include "shell/EditorDispatch.h"

#include "editors/dimmer/uGlw1K.h"

#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

using namespace trv::test;

namespace {

// Adds five dimmers at 3.1 to 3.5 to the relay family's project, alike in settings but with
// different firmware names, and drives their editor as a user would. Results are checked on two
// sides: the words sent on the fake bus and the columns stored in the database. The tests count on
// Written() handing over the words gathered since its last call, so each expectation covers just
// the steps before it and their order matters. D15 has no lines filled and serves most tests,
// while D20 starts with both its relay line and its night trigger in use.
class DimmerEditor : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        const char *settings = "MODINFO1 = 30, MODINFO2 = 7, MODINFO3 = 5, MODINFO12 = 80, MODINFO13 = 10";
        m.push_back({"D13", 3, 1, 2, "GLW1K_13", "Dimmer 13", settings});
        m.push_back({"D14", 3, 2, 2, "GLW1K_14", "Dimmer 14", settings});
        m.push_back({"D15", 3, 3, 2, "GLW1K_15", "Dimmer eetkamer", settings});
        m.push_back({"D20", 3, 4, 2, "GLW1K_20", "Dimmer zithoek",
                     "MODINFO1 = 30, MODINFO2 = 7, MODINFO3 = 5, MODINFO12 = 80, MODINFO13 = 10, PARAM2 = 0, PARAM9 = -1"});
        m.push_back({"D0", 3, 5, 2, "GLW1K", "Dimmer zonder nummer", settings});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (const char *m : {"D13", "D14", "D15", "D20", "D0"})
            for (int n = 2; n <= 20; ++n)
                l.push_back({"GLW1K", m, n, "", 0, 0});
        // ACTIONNR 10 is the relay line, which the editor shows as Line(1), and ACTIONNR 16 is the
        // night trigger, its Line(2).
        setLineRow(l, {"GLW1K", "D20", 10, "R1", 48, -1});
        setLineRow(l, {"GLW1K", "D20", 16, "V", 48, -1});
        return l;
    }

    TGlw1K *open(const QString &member)
    {
        return OpenEditor<TGlw1K>(member, QStringLiteral("GLW1K"), QStringLiteral("TGlw1K"));
    }
    // Reads a line back from the database, past the editor's own state, as target, function and
    // ON_OFF. An emptied line gives " 0 0", with the leading space left by its blank target;
    // anything but exactly one row gives "missing".
    QString StoredGLW1K(const QString &member, int nr)
    {
        const auto r = Db().select(
            QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM GLW1K WHERE MEMBERID = ? AND ACTIONNR = ?"), {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toInt());
    }
    // Presses and releases a button as a held-down test button is.
    std::pair<std::vector<TWord>, std::vector<TWord>> hold(QPushButton *b)
    {
        QTest::mousePress(b, Qt::LeftButton);
        // Taken while the button is still down, so the words of the press are kept apart from
        // those of the release.
        std::vector<TWord> pressed = Written();
        QTest::mouseRelease(b, Qt::LeftButton);
        return {pressed, Written()};
    }
};

} // namespace

// The cases fix where features change: the night function is there at 14 but not at 13,
// cbparameter1 is enabled only below 14, the change label shows for 14 alone, and cbparameter10
// comes in at 15, where the recovery speed box goes out of use.
TEST_F(DimmerEditor, TheFirmwareNumberGatesTheFeatures)
{
    const struct {
        const char *member;
        bool night;
        const char *caption;
        bool status, change14, shortPress;
    } cases[] = {
        {"D13", false, "Deze versie heeft geen nacht functie", true, false, false},
        {"D14", true, "Nacht functie", false, true, false},
        {"D15", true, "Nacht functie", false, false, true},
        {"D20", true, "Nacht functie", false, false, true},
        {"D0", false, "Deze versie heeft geen nacht functie", true, false, false}, // no number reads as 11
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        TGlw1K *f = open(QLatin1String(c.member));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->gbNightFunct->isEnabled(), c.night);
        EXPECT_EQ(f->gbMinVal->isEnabled(), c.night);
        EXPECT_EQ(f->gbNightFunct->title(), QLatin1String(c.caption));
        EXPECT_EQ(f->btnDimUp->isEnabled(), c.night);
        EXPECT_EQ(f->btnDimDown->isEnabled(), c.night);
        EXPECT_EQ(f->cbparameter1->isEnabled(), c.status);
        // isVisibleTo() asks whether the label itself is hidden within its parent, so the answer
        // does not depend on the window being on screen.
        EXPECT_EQ(f->lblChange14->isVisibleTo(f->lblChange14->parentWidget()), c.change14);
        EXPECT_EQ(f->cbparameter10->isEnabled(), c.shortPress);
        EXPECT_EQ(f->spbRecSpeed->isEnabled(), !c.shortPress);
        EXPECT_EQ(f->lblRecSpeed->isEnabled(), !c.shortPress);
        EXPECT_EQ(f->lblAskNF->text(), QStringLiteral("..."));
    }
    // A name without a suffix and one whose suffix is no number both fall back to 11, which puts
    // them below the night function.
    EXPECT_EQ(TGlw1K::VersionNr(QStringLiteral("GLW1K")), 11);
    EXPECT_EQ(TGlw1K::VersionNr(QStringLiteral("GLW1K_x")), 11);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(),
              QStringLiteral("Version='GLW1K*'or Version='DMX*'or Version='RGBW_*'or Version='ana_*'"));
    // Nothing has read the words since the start, so this covers all five openings at once.
    EXPECT_TRUE(Written().empty());
}

TEST_F(DimmerEditor, SettingsSendTheirModuleLines)
{
    TGlw1K *f = open(QStringLiteral("D15"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->spbPushTime->value(), 30);
    EXPECT_EQ(f->lblNightFunctVal->text(), QStringLiteral("80%"));
    EXPECT_EQ(f->lblMinVal->text(), QStringLiteral("10%"));

    f->spbPushTime->setValue(40);
    // A change sends the whole module line, so the untouched 7 of MODINFO2 goes along with the new
    // 40.
    EXPECT_EQ(Written(), programStep(3, 3, 40, 7, 2));
    EXPECT_EQ(Column(QStringLiteral("D15"), QStringLiteral("MODINFO1")).toInt(), 40);
    f->spbRecSpeed->setValue(9);
    EXPECT_EQ(Written(), programStep(3, 3, 9, 0, 3));
    f->btntbMinValPlus->click();
    EXPECT_EQ(Written(), programStep(3, 3, 80, 11, 11));
    EXPECT_EQ(f->lblMinVal->text(), QStringLiteral("11%"));
    f->btntbNightFunctValMin->click();
    EXPECT_EQ(Written(), programStep(3, 3, 79, 11, 11));

    // The defaults send only what they change.
    f->btnDefaults->click();
    EXPECT_EQ(Written(), programStep(3, 3, 30, 7, 2) + programStep(3, 3, 5, 0, 3));
    f->btnDefaults->click();
    EXPECT_TRUE(Written().empty());
}

TEST_F(DimmerEditor, TheLinesPresenceIsStoredInItsParameterWithoutSending)
{
    // Makes sure the stored value starts out wrong, or the -1 expected after opening would prove
    // nothing.
    ASSERT_EQ(Column(QStringLiteral("D20"), QStringLiteral("PARAM2")).toInt(), 0);
    TGlw1K *f = open(QStringLiteral("D20"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Line(1).lblDetail->text(), QStringLiteral("(2.17) Relais keuken"));
    EXPECT_EQ(f->Line(2).lblDetail->text(), QStringLiteral("(4.1) Donker"));
    EXPECT_EQ(Column(QStringLiteral("D20"), QStringLiteral("PARAM2")).toInt(), -1);
    EXPECT_TRUE(f->cbparameter2->isChecked());
    EXPECT_TRUE(Written().empty());
    // A dimmer without lines keeps its parameters as they are.
    open(QStringLiteral("D15"));
    EXPECT_EQ(Column(QStringLiteral("D15"), QStringLiteral("PARAM2")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("D15"), QStringLiteral("PARAM9")).toInt(), 0);
}

TEST_F(DimmerEditor, DeletingTheNightTriggerSendsTheEmptyLineThenTheParameters)
{
    TGlw1K *f = open(QStringLiteral("D20"));
    ASSERT_NE(f, nullptr);
    f->Line(2).imgDelete->click();
    // Line 16 empty, then PARAM2 (the relay line) without PARAM9.
    EXPECT_EQ(Written(), programStep(3, 4, 0, 0, 16) + programStep(3, 4, 2, 0, 0));
    EXPECT_EQ(StoredGLW1K(QStringLiteral("D20"), 16), QStringLiteral(" 0 0"));
    EXPECT_EQ(Column(QStringLiteral("D20"), QStringLiteral("PARAM9")).toInt(), 0);
    EXPECT_TRUE(f->Line(2).imgInsert->isVisibleTo(f->Line(2).row));
}

TEST_F(DimmerEditor, ARelayTargetIsASetLineProgrammedWithEverything)
{
    TGlw1K *f = open(QStringLiteral("D15"));
    ASSERT_NE(f, nullptr);
    f->Line(1).imgInsert->click();
    // Nothing before the choice: PARAM2 follows the line once it has a target.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("D15"), QStringLiteral("PARAM2")).toInt(), 0);
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 102);
    // Choosing the relay is enough: no function button is pressed, the picker closes and the line
    // is stored as Set, function 48.
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredGLW1K(QStringLiteral("D15"), 10), QStringLiteral("R2 48 -1"));
    // Parameters (PARAM2 now set), line 10, line 16, then lines 2, 3 and 11.
    EXPECT_EQ(Column(QStringLiteral("D15"), QStringLiteral("PARAM2")).toInt(), -1);
    EXPECT_EQ(Written(), programStep(3, 3, 2, 0, 0) + programStep(3, 3, 18, 50, 10) + programStep(3, 3, 0, 0, 16)
                             + programStep(3, 3, 30, 7, 2) + programStep(3, 3, 5, 0, 3) + programStep(3, 3, 80, 10, 11));
    EXPECT_EQ(f->Line(1).lblDetail->text(), QStringLiteral("(2.18) Relais living"));

    // The night trigger: class 0, PARAM9.
    f->Line(2).imgInsert->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    pick.Close();
    // Closed without a choice: the line stands as it was and nothing is programmed.
    EXPECT_EQ(StoredGLW1K(QStringLiteral("D15"), 16), QStringLiteral(" 0 0"));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("D15"), QStringLiteral("PARAM9")).toInt(), 0);
}

// The three dim buttons act while held: each sends its own words on press and the same stop word
// on release. The others send one word per click. D15 is 3.3, so 0x13 and 0x33 are 16 and 48 plus
// group 3, while the group reset word does not carry the dimmer's address.
TEST_F(DimmerEditor, TheTestButtonsSendOnPressAndOnRelease)
{
    TGlw1K *f = open(QStringLiteral("D15"));
    ASSERT_NE(f, nullptr);
    using W = std::vector<TWord>;
    const W stop{{220, 0x83}};
    EXPECT_EQ(hold(f->btnDimDown), std::make_pair(W{{63, 0xE0}, {3, 0xD3}}, stop));
    EXPECT_EQ(hold(f->btnDimUp), std::make_pair(W{{62, 0xE0}, {3, 0xD3}}, stop));
    EXPECT_EQ(hold(f->btnDim), std::make_pair(W{{3, 0x83}}, stop));
    f->btnOff->click();
    EXPECT_EQ(Written(), (W{{3, 0x13}}));
    f->btnOn->click();
    EXPECT_EQ(Written(), (W{{3, 0x33}}));
    f->btnGroupReset->click();
    EXPECT_EQ(Written(), (W{{219, 0x83}}));
}

TEST_F(DimmerEditor, TheNightQuestionReadsAanOnlyFor48)
{
    // The fake module answers question 6 with 48; the expected words below show the question
    // number going out before the module's address.
    AddModule(3, 3, {{6, {{48, 0xBF}}}});
    TGlw1K *f = open(QStringLiteral("D15"));
    ASSERT_NE(f, nullptr);
    f->btnAskNF->click();
    ASSERT_TRUE(WaitDecoded(48, 0xBF));
    EXPECT_EQ(f->lblAskNF->text(), QStringLiteral("Aan"));
    EXPECT_EQ(Written(), (std::vector<TWord>{{6, 0xE0}, {3, 0xD3}}));
    EXPECT_FALSE(f->GLW1KAskNF);

    // Swaps the prepared answer for 5 and lets a full answer window pass before asking again. Any
    // value other than 48 is expected to read as "Uit", and the raw answer stays available in
    // GLW1KAskNFVal.
    bus.module(3, 3)->dsAnswers[6] = {{5, 0xBF}};
    Advance(TAskFlag::AnswerWindowMs);
    f->btnAskNF->click();
    ASSERT_TRUE(WaitDecoded(5, 0xBF));
    EXPECT_EQ(f->lblAskNF->text(), QStringLiteral("Uit"));
    EXPECT_EQ(f->GLW1KAskNFVal, 5);
}

TEST_F(DimmerEditor, ASilentModuleLeavesTheDotsAndTheFlagGoesStale)
{
    AddModule(3, 3).silent = true;
    TGlw1K *f = open(QStringLiteral("D15"));
    ASSERT_NE(f, nullptr);
    f->btnAskNF->click();
    EXPECT_TRUE(f->GLW1KAskNF);
    Advance(TAskFlag::AnswerWindowMs);
    // The window includes its last millisecond: the flag still stands at exactly AnswerWindowMs
    // and drops one millisecond later.
    EXPECT_TRUE(f->GLW1KAskNF);
    Advance(1);
    EXPECT_FALSE(f->GLW1KAskNF);
    // A late answer is not taken.
    bus.inject(48, 0xBF);
    // Waiting until the late word is decoded gives the editor its chance to take it, so the
    // unchanged dots mean it was ignored.
    ASSERT_TRUE(WaitDecoded(48, 0xBF));
    EXPECT_EQ(f->lblAskNF->text(), QStringLiteral("..."));
}

TEST_F(DimmerEditor, ProgrammingSendsParametersLinesThenSettings)
{
    TGlw1K *f = open(QStringLiteral("D20"));
    ASSERT_NE(f, nullptr);
    f->header.imgProgSection->click();
    // PARAM2 and PARAM9; R1 is 2.17 (Set), V is 4.1 (Set).
    EXPECT_EQ(Written(), programStep(3, 4, 2, 1, 0) + programStep(3, 4, 17, 50, 10) + programStep(3, 4, 1, 52, 16)
                             + programStep(3, 4, 30, 7, 2) + programStep(3, 4, 5, 0, 3) + programStep(3, 4, 80, 10, 11));
}

TEST_F(DimmerEditor, MoreAboutScenesOpensTheScenesScreen)
{
    TGlw1K *f = open(QStringLiteral("D15"));
    ASSERT_NE(f, nullptr);
    f->btnScenes->click();
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("Sferen"));
    // The page is looked up by name in the dispatcher and must exist before its visibility within
    // the main window can be checked.
    QWidget *page = main->Navigation->Dispatcher().page(QStringLiteral("tiSferen"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisibleTo(main.get()));
}

TEST_F(DimmerEditor, HelpAndDataSheet)
{
    std::vector<QUrl> opened;
    // The hook catches the addresses instead of opening them, and returns true to report success.
    THelpFiles::Opener = [&](const QUrl &u) {
        opened.push_back(u);
        return true;
    };
    TGlw1K *f = open(QStringLiteral("D15"));
    ASSERT_NE(f, nullptr);
    f->header.imgHelp->click();
    f->imgDataSheet->click();
    // The hook is shared by the whole program and refers to the local list, so it has to be taken
    // out before the test ends.
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("/GLW1K.html")));
    EXPECT_EQ(opened[1].toString(), THelpFiles::DataSheetAddress(QStringLiteral("GLW1K.pdf")));
}
