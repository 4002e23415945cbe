// The audio members' pages on a project database with their bus on the
// fake bus: each page's buttons and the words they send, the member lists,
// the Nuvo player's favourite titles and its settings button.
#include "support/ModuleEditorHarness.h"

#include "data/DataMod.h"
#include "editors/audio/frAudioDevice.h"
#include "platform/dataset/DataSet.h"
#include "support/Screenshots.h"

#include <QLabel>
#include <QPushButton>

using namespace trv::test;

namespace {

// Each test opens a member's page through the harness and compares what the page shows, and what
// it puts on the fake bus, with the rows set up here. Members() and MoreSql() supply the database
// content, open() yields the page as a TframeAudioDevice, and titles(), captions() and
// miscSelect() turn a page or an expected command into a value that one EXPECT_EQ can compare. The
// expected values in the tests follow from these rows, so a changed number or name here has to be
// changed there too.
class AudioPage : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // The second and third numbers of a row return in the tests as the group and address of
        // the words sent: X1 has 5 and 51, P3 has 6 and 62. R1 is the one row whose version fits
        // none of the audio filters checked below.
        return {
            {"N1", 5, 50, 15, "QNV_1", "Nuvo interface"},     {"X1", 5, 51, 16, "QAX_1", "ArtSound 8.8"},
            {"D1", 5, 52, 22, "QAD_1", "Audac matrix"},       {"J1", 5, 53, 23, "QAJ24_1", "ArtSound 2.4"},
            {"P1", 6, 60, 26, "NuVoP_1", "Speler living"},    {"P2", 6, 61, 26, "NuVoP_1", "Speler zonder rij"},
            {"P3", 6, 62, 26, "NuVoP_1", "Speler keuken"},    {"P4", 6, 63, 26, "NuVoP_1", "Speler zonder favorieten"},
            {"R1", 1, 5, 1, "SWC_4", "Buitenlamp"},
        };
    }
    QStringList MoreSql() const override
    {
        // P2 gets no player row and P4 gets a row but no favourites, so the two ways to end up
        // without titles can be tested apart.
        QStringList sql = {
            QStringLiteral("INSERT INTO NUVOPLAYERS (NUVOPLAYERSID, MAC, IP, NUVONAME, MEMBERID) VALUES (1, 'AA:01', '10.0.0.5', 'Living', 'P1')"),
            QStringLiteral("INSERT INTO NUVOPLAYERS (NUVOPLAYERSID, MAC, IP, NUVONAME, MEMBERID) VALUES (3, 'AA:03', '10.0.0.6', 'Keuken', 'P3')"),
            QStringLiteral("INSERT INTO NUVOPLAYERS (NUVOPLAYERSID, MAC, IP, NUVONAME, MEMBERID) VALUES (4, 'AA:04', '10.0.0.7', 'Bureau', 'P4')"),
        };
        const char *living[] = {"Radio 1", "Jazz", "Nieuws"};
        // The id runs on through both loops: 1 to 3 for the first player, 4 to 12 for the third,
        // so no favourite reuses a number.
        int id = 1;
        for (const char *t : living)
            sql << QStringLiteral("INSERT INTO NUVOFAVORITES (NUVOFAVORITESID, NUVOPLAYERSID, MAC, TITLE1) VALUES (%1, 1, 'AA:01', '%2')")
                       .arg(id++)
                       .arg(QString::fromLatin1(t));
        // Nine favourites, one more than the eight titles the page test expects, so the ninth must
        // be left out.
        for (int n = 1; n <= 9; ++n)
            sql << QStringLiteral("INSERT INTO NUVOFAVORITES (NUVOFAVORITESID, NUVOPLAYERSID, MAC, TITLE1) VALUES (%1, 3, 'AA:03', 'Keuken %2')")
                       .arg(id++)
                       .arg(n);
        return sql;
    }

    TframeAudioDevice *open(const QString &member, const QString &key, const QString &editorClass)
    {
        return OpenEditor<TframeAudioDevice>(member, key, editorClass);
    }
    QStringList titles(const TframeAudioDevice *f) const
    {
        QStringList t;
        for (const QLabel *l : f->lblSource)
            t << l->text();
        return t;
    }
    // The order of the buttons list is kept, so a comparison also fails when the right buttons
    // stand in the wrong order.
    static QStringList captions(const TframeAudioDevice *f)
    {
        QStringList c;
        for (const QPushButton *b : f->buttons)
            c << b->text();
        return c;
    }
    // Builds the two words expected for one click. For code 5, group 5 and address 51 they are {5,
    // 0x40} and {51, 0xD5}; a member of group 6 gets 0xD6 instead. The casts are needed because an
    // int variable may not narrow to a byte inside braces.
    static std::vector<TWord> miscSelect(int code, int group, int address)
    {
        return {{std::uint8_t(code), 0x40}, {std::uint8_t(address), std::uint8_t(0xD0 + group)}};
    }
};

const QStringList kSources = {"Bron 1", "Bron 2", "Bron 3", "Bron 4", "Bron 5", "Bron 6", "Bron 7", "Bron 8"};

} // namespace

TEST_F(AudioPage, EachPageHasItsButtonsAndEachButtonSendsItsCodeToTheMemberShown)
{
    struct Case {
        const char *member, *key, *editorClass;
        const char *caption;
        int code, group, address;
    };
    // The same code carries a different caption per page: 11 is "Mute aan" on QAD and "Play" on
    // NuVoP. P3 follows P1 on the same kind of page, so a button still tied to the earlier member
    // would send address 60 instead of 62.
    const Case cases[] = {
        {"X1", "QAX", "TframeQAX", "Bron 5", 5, 5, 51},         {"X1", "QAX", "TframeQAX", "Off", 0, 5, 51},
        {"D1", "QAD", "TframeQAD", "Scrol op", 15, 5, 52},      {"D1", "QAD", "TframeQAD", "Scrol neer", 14, 5, 52},
        {"D1", "QAD", "TframeQAD", "Mute aan", 11, 5, 52},      {"D1", "QAD", "TframeQAD", "Mute uit", 12, 5, 52},
        {"N1", "QNV", "TframeQNV", "Vol +", 9, 5, 50},          {"N1", "QNV", "TframeQNV", "Vol -", 10, 5, 50},
        {"J1", "QAJ24", "TframeQaj24", "Bron 2", 2, 5, 53},     {"P1", "NuVoP", "TframeNuVoPlayer", "Play", 11, 6, 60},
        {"P1", "NuVoP", "TframeNuVoPlayer", "Mute", 12, 6, 60}, {"P1", "NuVoP", "TframeNuVoPlayer", "MuteOff", 13, 6, 60},
        {"P3", "NuVoP", "TframeNuVoPlayer", "Stop", 0, 6, 62},  {"P3", "NuVoP", "TframeNuVoPlayer", "Bron 8", 8, 6, 62},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.caption);
        TframeAudioDevice *f = open(QString::fromLatin1(c.member), QString::fromLatin1(c.key), QString::fromLatin1(c.editorClass));
        ASSERT_NE(f, nullptr);
        QPushButton *b = f->Button(QString::fromLatin1(c.caption));
        ASSERT_NE(b, nullptr);
        b->click();
        // The whole list is compared, so an extra word, such as one sent while opening, fails the
        // case as much as a wrong one.
        EXPECT_EQ(Written(), miscSelect(c.code, c.group, c.address));
    }
}

TEST_F(AudioPage, TheButtonsOfEachPage)
{
    struct Case {
        const char *member, *key, *editorClass;
        QStringList captions;
        const char *origin;
    };
    // Shared by the four interface pages. The player has its own ending, with "Stop" where these
    // have "Off".
    const QStringList interfaceEnd = {"Off", "Vol +", "Vol -"};
    const std::vector<Case> cases = {
        {"J1", "QAJ24", "TframeQaj24", QStringList{"Bron 1", "Bron 2"} + interfaceEnd, "ArtSound 2.4 Multiroom"},
        {"X1", "QAX", "TframeQAX", kSources + interfaceEnd, "ArtSound 8.8 Multiroom"},
        {"N1", "QNV", "TframeQNV", kSources + interfaceEnd, "Nuvo Multiroom"},
        {"D1", "QAD", "TframeQAD",
         kSources + interfaceEnd + QStringList{"Mute aan", "Mute uit", "Scrol neer", "Scrol op"},
         "Audac Multi-zone audio matrix systeem"},
        {"P1", "NuVoP", "TframeNuVoPlayer", kSources + QStringList{"Stop", "Vol +", "Vol -", "Play", "Mute", "MuteOff"},
         "Nuvo player"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        TframeAudioDevice *f = open(QString::fromLatin1(c.member), QString::fromLatin1(c.key), QString::fromLatin1(c.editorClass));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(captions(f), c.captions);
        EXPECT_EQ(f->lblOrigin->text(), QString::fromLatin1(c.origin));
        EXPECT_EQ(DataModuleKVS->RetForm, QString::fromLatin1(c.key));
        // Opening sends nothing.
        EXPECT_TRUE(Written().empty());
    }
}

TEST_F(AudioPage, AnInterfacePageListsEveryAudioMemberAndOpensNoTable)
{
    // Taken before the page opens, since the test compares it afterwards to show that opening left
    // the selected dataset alone.
    trv::DataSet *before = DataModuleKVS->SelDataSet;
    TframeAudioDevice *f = open(QStringLiteral("D1"), QStringLiteral("QAD"), QStringLiteral("TframeQAD"));
    ASSERT_NE(f, nullptr);
    // The filter is compared as literal text, spacing included, so even a rewrite that selects the
    // same members fails here.
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(),
              QStringLiteral("Version='QAX*'or Version='QAJ24*'or Version='QAD*'or Version='QNV*'or Version='NuVoP*'"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, before);
    EXPECT_EQ(f->lblModuleName->text(), QStringLiteral("Audac matrix"));
    // isVisibleTo(f) asks whether the label would show if the page itself were shown, so the
    // result does not depend on the window being on screen.
    EXPECT_TRUE(f->lblNoSettings->isVisibleTo(f));
    EXPECT_TRUE(f->imgHelp->isVisibleTo(f));
    EXPECT_EQ(f->btnSettings, nullptr);
}

TEST_F(AudioPage, ThePlayerPageShowsThePlayerItselfAndOnlyItsOwnFavourites)
{
    TframeAudioDevice *f = open(QStringLiteral("P1"), QStringLiteral("NuVoP"), QStringLiteral("TframeNuVoPlayer"));
    ASSERT_NE(f, nullptr);
    // This text differs from the interface pages' filter in wording and in using QAJ* where they
    // use QAJ24*.
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(),
              QStringLiteral("(version = 'QNV*') or (version = 'QAJ*') or (version = 'QAX*') or (version = 'QAD*') or (version = 'NuVoP*')"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsNuvoPlayers);
    EXPECT_EQ(f->lblModuleName->text(), QStringLiteral("Speler living"));
    EXPECT_FALSE(f->imgHelp->isVisibleTo(f));
    // Three favourites: three titles, then "..." for the other sources.
    EXPECT_EQ(titles(f), (QStringList{"Radio 1", "Jazz", "Nieuws", "...", "...", "...", "...", "..."}));

    struct Case {
        const char *member;
        QStringList titles;
    };
    const QStringList none = {"...", "...", "...", "...", "...", "...", "...", "..."};
    // The order matters: P3 fills all eight titles just before P2 and P4, which must show none, so
    // a title left from the previous player would be noticed. P1 comes back last to show that its
    // titles return after empty pages.
    const std::vector<Case> cases = {
        {"P3", {"Keuken 1", "Keuken 2", "Keuken 3", "Keuken 4", "Keuken 5", "Keuken 6", "Keuken 7", "Keuken 8"}},
        {"P2", none}, // no player row: nothing of the player shown before
        {"P4", none}, // a player without favourites
        {"P1", {"Radio 1", "Jazz", "Nieuws", "...", "...", "...", "...", "..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        f = open(QString::fromLatin1(c.member), QStringLiteral("NuVoP"), QStringLiteral("TframeNuVoPlayer"));
        EXPECT_EQ(titles(f), c.titles);
    }
    // The favourites dataset keeps its own filter and position.
    EXPECT_FALSE(DataModuleKVS->cdsNuvoFavorites->filtered());
}

TEST_F(AudioPage, TheSettingsButtonLeadsToTheNuvoSettings)
{
    TframeAudioDevice *f = open(QStringLiteral("P1"), QStringLiteral("NuVoP"), QStringLiteral("TframeNuVoPlayer"));
    ASSERT_NE(f, nullptr);
    // Shown first, because otherwise the check after the click could pass for a panel that had
    // never been shown.
    main->Navigation->rectIOT->show();
    f->btnSettings->click();
    // Opening the page leaves the page's own key, NuVoP, in RetForm, so this value can only come
    // from the click.
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("IOT_NOVU"));
    EXPECT_FALSE(main->Navigation->rectIOT->isVisible());
    EXPECT_TRUE(Written().empty());
}

// A picture of the player page for a person to look at (run by hand under
// Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
TEST_F(AudioPage, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    ASSERT_NE(open(QStringLiteral("P1"), QStringLiteral("NuVoP"), QStringLiteral("TframeNuVoPlayer")), nullptr);
    SaveScreenshot(main.get(), dir, "nuvo-player");
    // Measured while the player page is open: its contents must not push the main window wider
    // than 1024.
    EXPECT_LE(main->width(), 1024);
    ASSERT_NE(open(QStringLiteral("D1"), QStringLiteral("QAD"), QStringLiteral("TframeQAD")), nullptr);
    SaveScreenshot(main.get(), dir, "qad");
}
