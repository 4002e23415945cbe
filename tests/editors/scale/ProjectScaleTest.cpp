// A project of a few thousand action lines, every line with a name of its
// own, taken through the program's own paths while modules keep talking on
// the bus: the window opens it, the relay editor reads the action table and
// shows a member's lines through its filter, a line is switched with its
// on/off box, texts and numbers are edited, a line deleted and one added,
// Home saves, the program is closed and started again on it. The file and
// the reopened tables hold exactly the generated lines with those edits;
// every telegram the bus sent reached the decoder, in order; and no event
// kept the window thread busy for long.
#include "actions/ActionEditors.h"
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "editors/ModuleEditors.h"
#include "editors/relay/frSWC.h"
#include "platform/core/StallWatch.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "shell/EditorDispatch.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"
#include "support/ScaleProject.h"

#include <QCheckBox>
#include <QLabel>

using namespace trv::test;

namespace {

class ProjectScale : public MainWindowFixture {
protected:
    // 4,000 lines whose names are all different.
    const ScaleShape shape{40, 100, true};

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ResetEditorState();
        RegisterActionEditors();
        RegisterModuleEditors();
        ASSERT_NE(traffic.port(), 0);
        link = std::make_unique<ZavBusConnection>();
        WireBusLink(*link, busData);
        const QString file = makeRealProject(QStringLiteral("Groot"));
        ASSERT_FALSE(file.isEmpty());
        try {
            trv::db::Database d({file, FBUser, FBPassword});
            d.open();
            fillScaleProject(d, shape);
        } catch (const std::exception &e) {
            FAIL() << "the project's rows: " << e.what();
        }
    }
    void TearDown() override
    {
        traffic.stop();
        if (link)
            link->ResetConnection(false);
        main.reset();
        link.reset();
        own.reset();
        ResetEditorState();
        MainWindowFixture::TearDown();
    }

    // The window made as the program makes it, on the project (started
    // again when it ran before), its decoder on the link, connected.
    void startProgram()
    {
        if (main)
            restart();
        else
            startOn(QStringLiteral("Groot"), traffic.port());
        ASSERT_TRUE(projectShown());
        main->resize(1024, 768);
        main->show();
        WireMainformDecoder(*main, *link);
        auto decode = link->TranslateData;
        decoded.clear();
        link->TranslateData = [this, decode](std::uint8_t lsb, std::uint8_t msb) {
            decoded.emplace_back(lsb, msb);
            if (decode)
                decode(lsb, msb);
        };
        ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && traffic.clients() == 1; }, 5000));
    }
    // The relay editor on a member, opened as a click on the member does.
    TframeSWC *openRelayEditor(int m)
    {
        ZavCStuff::instance().SelectedMember = ScaleShape::memberId(m);
        main->Navigation->LocateTheMember();
        DataModuleKVS->RetForm = QStringLiteral("SWC");
        main->Navigation->ActivateAFrame();
        return dynamic_cast<TframeSWC *>(main->Navigation->Dispatcher().editor(QStringLiteral("TframeSWC")));
    }
    // Starts the telegrams; stopTraffic then waits until every one sent
    // since reached the decoder and checks they came in order.
    void startTraffic()
    {
        trafficFrom = traffic.sent();
        traffic.start(words, 1);
        ASSERT_TRUE(waitFor([&] { return decoded.size() >= 10; }, 5000)) << "no telegrams";
    }
    void stopTraffic()
    {
        traffic.stop();
        const size_t sent = size_t(traffic.sent() - trafficFrom);
        EXPECT_GT(sent, 0u);
        EXPECT_TRUE(waitFor([&] { return decoded.size() >= sent; }, 10000));
        ASSERT_EQ(decoded.size(), sent);
        for (size_t i = 0; i < sent; ++i)
            ASSERT_EQ(decoded[i], words[(size_t(trafficFrom) + i) % words.size()]) << "telegram " << i;
    }
    // No event of the window thread took long on its own processor time
    // (time spent waiting for a busy machine does not count).
    static void expectNoLongWork(trv::StallWatch &watch)
    {
        watch.stop();
        for (const auto &s : watch.stalls())
            EXPECT_LT(s.cpuMs, 500.0) << "during " << s.during.toStdString() << ": " << s.lengthMs << " ms";
    }
    trv::db::Database &file()
    {
        if (!own) {
            own = std::make_unique<trv::db::Database>(ZavDSConnection::instance().fdcLocal.params());
            own->open();
        }
        return *own;
    }

    BusTraffic traffic;
    const std::vector<BusTraffic::Word> words = BusTraffic::memberWords(shape);
    int trafficFrom = 0;
    TBusDataKVS busData;
    std::unique_ptr<ZavBusConnection> link;
    std::vector<BusTraffic::Word> decoded;
    std::unique_ptr<trv::db::Database> own;
};

} // namespace

TEST_F(ProjectScale, OpensFiltersEditsAndClosesUnderBusTrafficWithNothingLost)
{
    ScaleExpected expected(shape);
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(startTraffic());
    trv::StallWatch watch(100);

    // The editor reads the whole table and shows the member's lines 3 to 5
    // through its filter.
    watch.setLabel(QStringLiteral("relay editor"));
    const int m = 7;
    TframeSWC *f = openRelayEditor(m);
    ASSERT_NE(f, nullptr);
    trv::DataSet &lines = *DataModuleKVS->cdsSWC;
    EXPECT_TRUE(lines.filtered());
    EXPECT_EQ(lines.recordCount(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(f->Line(n).lblDetail->text().contains(ScaleShape::memberName((m + 2 + n) % shape.members)))
            << f->Line(n).lblDetail->text().toStdString();
    // Line 5 switched off with its box: stored (and programmed).
    ASSERT_TRUE(f->Line(3).cbOnOff->isChecked());
    f->Line(3).cbOnOff->click();
    ScaleLine five = generatedLine(shape, m, 5);
    five.onOff = 0;
    expected.set(m, 5, five);

    // Home saves; edits as editors post them; a filter on another member.
    watch.setLabel(QStringLiteral("edits"));
    main->Navigation->btnHomeClick();
    applyScaleEdits(*DataModuleKVS, expected);
    EXPECT_EQ(scaleFilterDifferences(*DataModuleKVS, expected, shape.members / 3, 45), QStringList());
    main->Navigation->btnHomeClick();
    EXPECT_EQ(expected.differences(file()), QStringList());
    expectNoLongWork(watch);
    ASSERT_NO_FATAL_FAILURE(stopTraffic());

    // Closed and started again: the table read afresh holds the same.
    own.reset();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(startTraffic());
    trv::StallWatch again(100);
    again.setLabel(QStringLiteral("reopened"));
    f = openRelayEditor(m);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Line(3).cbOnOff->isChecked());
    EXPECT_EQ(expected.differences(*DataModuleKVS->cdsMembers, *DataModuleKVS->cdsSWC), QStringList());
    EXPECT_EQ(expected.differences(file()), QStringList());
    expectNoLongWork(again);
    ASSERT_NO_FATAL_FAILURE(stopTraffic());
}
