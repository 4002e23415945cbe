// The DMX editor's live colour: channel words 200 ms apart on the manual
// clock (the window never waits), presets, quick colours, the copied colour,
// the level report, and the presets file.
#include "editors/dmx/DMXHarness.h"

#include "data/TRV_TheLocations.h"
#include "platform/ini/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace trv::test;
using dmx::TDMXColour;
using dmx::TDMXPresets;

namespace {

class DMXLiveColour : public DMXHarness {
protected:
    // A presets file of the test's own in the data folder, and no installed copy.
    TDMX *openLive(const QString &member)
    {
        TDMX *f = open(member);
        if (f) {
            f->PresetFiles = TDMXPresets(data() + QStringLiteral("DMXPresets.txt"), QString());
            f->LoadPresets();
        }
        return f;
    }
    // The words of the series that runs now, the clock moved 200 ms after
    // each channel: channel by channel.
    std::vector<std::vector<TWord>> runSeries(int channels)
    {
        std::vector<std::vector<TWord>> out;
        for (int i = 0; i < channels; ++i) {
            out.push_back(Written());
            Advance(200);
        }
        return out;
    }
};

// The file's keys, as a sorted list of "key=value".
QStringList fileKeys(const QString &file)
{
    trv::IniFile ini(file);
    QStringList out = ini.readSectionValues(QStringLiteral("DMXPreset"));
    out.sort();
    return out;
}

} // namespace

TEST_F(DMXLiveColour, APresetSendsItsChannels200msApartWithoutBlockingTheWindow)
{
    TDMX *f = openLive(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    QElapsedTimer wall;
    wall.start();
    f->btnPreset[3]->click(); // preset 4: 41, 28, 8, 0
    EXPECT_EQ(f->tbLiveRed->value(), 41);
    EXPECT_EQ(f->tbLiveGreen->value(), 28);
    EXPECT_EQ(f->tbLiveBlue->value(), 8);
    EXPECT_EQ(f->lblLiveRed->text(), QStringLiteral("Rood (41)"));
    // Red went at once; green waits for the clock.
    EXPECT_EQ(Written(), channel(11, 41, 5, 1));
    Advance(199);
    EXPECT_TRUE(Written().empty());
    Advance(1);
    EXPECT_EQ(Written(), channel(12, 28, 5, 1));

    // A click meanwhile is taken at once and its words queue behind.
    f->btnRed->click();
    EXPECT_EQ(f->tbLiveRed->value(), 255);
    EXPECT_EQ(f->tbLiveGreen->value(), 0);
    EXPECT_TRUE(Written().empty());
    Advance(200);
    EXPECT_EQ(Written(), channel(13, 8, 5, 1));
    Advance(200);
    EXPECT_EQ(Written(), channel(14, 0, 5, 1)); // the fourth channel is on
    Advance(200);
    // The quick colour: red, green, blue, and white at the level it had.
    EXPECT_EQ(runSeries(4), (std::vector<std::vector<TWord>>{channel(11, 255, 5, 1), channel(12, 0, 5, 1),
                                                             channel(13, 0, 5, 1), channel(14, 0, 5, 1)}));
    EXPECT_TRUE(Written().empty());
    // Eight channels with their pauses took no wall time worth the name.
    EXPECT_LT(wall.elapsed(), 1500);
    EXPECT_TRUE(f->rectLiveExample->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)")));
}

TEST_F(DMXLiveColour, WithoutTheFourthChannelNoWhiteWordGoes)
{
    TDMX *f = openLive(QStringLiteral("X3"));
    ASSERT_NE(f, nullptr);
    f->btnPreset[3]->click();
    EXPECT_EQ(runSeries(4), (std::vector<std::vector<TWord>>{channel(11, 41, 5, 2), channel(12, 28, 5, 2),
                                                             channel(13, 8, 5, 2), {}}));
    f->btnBlue->click();
    EXPECT_EQ(runSeries(4), (std::vector<std::vector<TWord>>{channel(11, 0, 5, 2), channel(12, 0, 5, 2),
                                                             channel(13, 255, 5, 2), {}}));
    // A slider sends its own channel.
    f->tbLiveGreen->setValue(128);
    EXPECT_EQ(f->lblLiveGreen->text(), QStringLiteral("Groen (128)"));
    EXPECT_EQ(Written(), channel(12, 128, 5, 2));
    Advance(200);
    EXPECT_TRUE(Written().empty());
}

TEST_F(DMXLiveColour, TheLevelReportSetsTheSlidersAndSendsNothing)
{
    TDMX *f = openLive(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    // The report of X4's module (5.1), closed by its own System word.
    const std::pair<int, int> report[] = {{10, 0x71}, {20, 0x72}, {30, 0x73}, {40, 0x74}, {1, 0xB5}};
    for (const auto &[lsb, msb] : report)
        bus.inject(std::uint8_t(lsb), std::uint8_t(msb));
    ASSERT_TRUE(WaitDecoded(1, 0xB5));
    EXPECT_EQ((std::vector<int>{f->AskRed, f->AskGreen, f->AskBlue, f->AskWhite}), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ((std::vector<int>{f->tbLiveRed->value(), f->tbLiveGreen->value(), f->tbLiveBlue->value(), f->tbLiveWhite->value()}),
              (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(f->lblLiveWhite->text(), QStringLiteral("Wit (40)"));
    Advance(1000);
    quiet();
    EXPECT_TRUE(Written().empty());

    // While another editor is shown the report is not this editor's.
    Open(QStringLiteral("SWC"));
    bus.inject(99, 0x71);
    bus.inject(1, 0xB5);
    ASSERT_TRUE(WaitDecoded(1, 0xB5));
    EXPECT_EQ(f->AskRed, 10);
    EXPECT_EQ(f->tbLiveRed->value(), 10);
}

TEST_F(DMXLiveColour, ACopiedColourIsSentPastedIntoAStepAndSavedAsAPreset)
{
    TDMX *f = openLive(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->btnSendCopy->isEnabled());
    EXPECT_FALSE(f->Steps[2].btnPaste->isEnabled());
    EXPECT_EQ(f->CopyR, QStringLiteral("300"));

    // A step's colour copied, sent, and pasted into another step.
    const TDMX::TStepControls &s1 = f->Steps[0], &s3 = f->Steps[2];
    s1.edR->setValue(1);
    s1.edG->setValue(2);
    s1.edB->setValue(3);
    s1.edW->setValue(4);
    s1.btnCopy->click();
    EXPECT_TRUE(f->btnSendCopy->isEnabled());
    EXPECT_TRUE(f->rectCopyExample->styleSheet().contains(QStringLiteral("rgb(1, 2, 3)")));
    s3.btnPaste->click();
    EXPECT_EQ((std::vector<int>{s3.edR->value(), s3.edG->value(), s3.edB->value(), s3.edW->value()}),
              (std::vector<int>{1, 2, 3, 4}));
    f->btnSendCopy->click();
    EXPECT_EQ(runSeries(4), (std::vector<std::vector<TWord>>{channel(11, 1, 5, 1), channel(12, 2, 5, 1),
                                                             channel(13, 3, 5, 1), channel(14, 4, 5, 1)}));

    // Saved into slot 4: the file holds that slot's four keys only.
    const QString file = data() + QStringLiteral("DMXPresets.txt");
    ASSERT_FALSE(QFile::exists(file));
    f->btnSaveAsPreset->click();
    EXPECT_TRUE(f->pnlSavePreset->isVisibleTo(f->pnlSavePreset->parentWidget()));
    f->btnSavePreset[3]->click();
    EXPECT_FALSE(f->pnlSavePreset->isVisibleTo(f->pnlSavePreset->parentWidget()));
    EXPECT_EQ(fileKeys(file), (QStringList{"P4B=3", "P4G=2", "P4R=1", "P4W=4"}));
    EXPECT_EQ(f->Presets[3], (TDMXColour{1, 2, 3, 4}));
    EXPECT_TRUE(f->btnPreset[3]->styleSheet().contains(QStringLiteral("rgb(1, 2, 3)")));
    // Another slot's swatch keeps its default.
    EXPECT_TRUE(f->btnPreset[1]->styleSheet().contains(QStringLiteral("rgb(255, 73, 0)")));
    EXPECT_TRUE(Written().empty());
}

TEST_F(DMXLiveColour, NothingCopiedYetSaveTakesTheSliders)
{
    TDMX *f = openLive(QStringLiteral("X3"));
    ASSERT_NE(f, nullptr);
    f->btnPreset[6]->click(); // 200, 223, 65
    runSeries(3);
    f->btnSaveAsPreset->setEnabled(true); // enabled once a colour is copied; the click itself copies
    f->btnSaveAsPreset->click();
    EXPECT_EQ(f->CopyR, QStringLiteral("200"));
    f->btnSavePreset[0]->click();
    EXPECT_EQ(fileKeys(data() + QStringLiteral("DMXPresets.txt")), (QStringList{"P1B=65", "P1G=223", "P1R=200", "P1W=0"}));
}

TEST_F(DMXLiveColour, AnUnwritableDataFolderKeepsThePresetsAndSaysSo)
{
    TDMX *f = openLive(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    const QString folder = data() + QStringLiteral("presets-ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    f->PresetFiles = TDMXPresets(folder + QStringLiteral("/DMXPresets.txt"), QString());
    ReadOnlyFolder ro(folder);
    if (!ro.ok())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    f->btnCopyExample->click();
    const QString copied = f->CopyR;
    f->btnSaveAsPreset->click();
    f->btnSavePreset[4]->click();
    ASSERT_FALSE(prompts->shown.isEmpty());
    EXPECT_TRUE(prompts->shown.last().startsWith(QStringLiteral("De preset kon niet bewaard worden in ")));
    EXPECT_EQ(f->Presets[4], TDMXPresets::Defaults()[4]);
    EXPECT_EQ(f->CopyR, copied);
}

TEST_F(DMXLiveColour, TheLinkDownDuringChannelWordsIsLoggedAndEndsTheSeries)
{
    TDMX *f = openLive(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    LogCapture log;
    f->btnPreset[1]->click();
    EXPECT_EQ(Written(), channel(11, 255, 5, 1));
    link->ResetConnection(false);
    Advance(200);
    Advance(200);
    EXPECT_TRUE(log.contains(QStringLiteral("the colour did not reach the module")));
    // The form takes the next click; its words cannot go either, and say so.
    log.lines.clear();
    f->btnGreen->click();
    Advance(200);
    EXPECT_TRUE(log.contains(QStringLiteral("TDMX.SendChannel")));
    EXPECT_TRUE(Written().empty());
}

// ---- the presets file ---------------------------------------------------------

TEST(DMXPresetsFile, DefaultsInstalledCopyAndTheUsersCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString user = dir.filePath(QStringLiteral("data/DMXPresets.txt"));
    const QString installed = dir.filePath(QStringLiteral("resources/DMXPresets.txt"));

    // No file: every preset its default; a save makes a file of four keys.
    TDMXPresets none(user, installed);
    EXPECT_EQ(none.Load(), TDMXPresets::Defaults());
    EXPECT_TRUE(none.SourceFile().isEmpty());
    ASSERT_TRUE(none.Save(4, {41, 28, 8, 250}, QStringLiteral("test")));
    EXPECT_EQ(fileKeys(user), (QStringList{"P4B=8", "P4G=28", "P4R=41", "P4W=250"}));
    QFile::remove(user);

    // An installed copy is read, and seeds the user's copy on the first save.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("resources"))));
    {
        QFile f(installed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DMXPreset]\r\nP1R=10\r\nP1G=300\r\nP1B=abc\r\nP2R=12.6\r\nP2G=-5\r\n");
    }
    TDMXPresets both(user, installed);
    EXPECT_EQ(both.SourceFile(), installed);
    {
        const dmx::TPresetList p = both.Load();
        EXPECT_EQ(p[0], (TDMXColour{10, 255, TDMXPresets::Defaults()[0].b, 0})); // 300 clamped, "abc" the default
        EXPECT_EQ(p[1], (TDMXColour{13, 0, 0, 0}));
        EXPECT_EQ(p[9], TDMXPresets::Defaults()[9]);
    }
    ASSERT_TRUE(both.Save(3, {1, 2, 3, 4}, QStringLiteral("test")));
    EXPECT_EQ(both.SourceFile(), user);
    EXPECT_EQ(fileKeys(user), (QStringList{"P1B=abc", "P1G=300", "P1R=10", "P2G=-5", "P2R=12.6", "P3B=3", "P3G=2", "P3R=1", "P3W=4"}));
    EXPECT_EQ(both.Load()[2], (TDMXColour{1, 2, 3, 4}));
    EXPECT_EQ(both.Load()[0].r, 10);
    // The installed copy stays as it was.
    EXPECT_EQ(fileKeys(installed).size(), 5);

    // Slots outside 1..10 are refused.
    EXPECT_FALSE(both.Save(0, {}, QStringLiteral("test")));
    EXPECT_FALSE(both.Save(11, {}, QStringLiteral("test")));
}

TEST(DMXPresetsFile, LevelsAreWholeNumbers0To255)
{
    const struct {
        const char *text;
        int level;
    } cases[] = {{"147", 147}, {" 12.4 ", 12}, {"255.6", 255}, {"300", 255}, {"-1", 0}, {"abc", 7}, {"", 7}, {"nan", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TDMXPresets::Level(QLatin1String(c.text), 7), c.level);
    }
}
