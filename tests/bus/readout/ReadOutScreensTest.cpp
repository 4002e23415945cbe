// Not a test: the screenshot driver of the read-out window. Run by hand
// under Xvfb to look at it:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -a -s "-screen 0 1280x800x24"
//       test_bus_readout --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
#include "bus/uModToSoft.h"

#include "bus/readout/ReadOutFixture.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

using namespace trv::test;

namespace {

class ReadOutScreens : public BusScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"CJ", 2, 17, 28, "CJ8_102", "Poort garage"}, {"T1", 3, 9, 1, "SWC_4", "Licht oprit"}};
    }
    std::vector<TLineRow> Rows() const override { return DefaultRows("CJ8", "CJ"); }

    QString dir;
    void save(QWidget *w, const char *name)
    {
        ShownAndDrawn();
        w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    std::unique_ptr<TModToSoft> shown(bool details)
    {
        select(QStringLiteral("CJ"));
        auto dlg = std::make_unique<TModToSoft>(nullptr, decoder.get());
        if (details)
            dlg->mShowDetails->trigger();
        dlg->FormActivate();
        return dlg;
    }
};

TEST_F(ReadOutScreens, DISABLED_SavePictures)
{
    dir = qEnvironmentVariable("TRAMVELO_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS not set";
    QDir().mkpath(dir);
    ASSERT_TRUE(connectTcp());
    trv::fake::FakeBusModule &m = module(2, 17, 102);
    m.readoutBytes = 48;
    m.memory[0][8] = {9, 0x33};
    m.memory[0][9] = {77, 0x35};
    m.memory[0][10] = {254, 0xD3};

    auto idle = shown(false);
    save(idle.get(), "readout-idle");
    idle->close();

    // A module that stops half-way: the progress bar stands still.
    m.readoutStopAfter = 22;
    auto busy = shown(false);
    busy->btnCheckMember->click();
    ASSERT_TRUE(waitFor([&] { return decoder->DownloadByte == 22; }));
    save(busy.get(), "readout-waiting");
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    busy->close();

    // With details: the window stays open with the image's bytes.
    m.readoutStopAfter.reset();
    auto done = shown(true);
    done->btnCheckMember->click();
    ASSERT_TRUE(waitFor([&] { return done->Succeedded() && !done->Running(); }));
    save(done.get(), "readout-bytes");
}

} // namespace
