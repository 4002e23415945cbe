// The bus-monitor history window offscreen: day files as the writer saves
// them, the repair of older files, filters and the member search, the day
// list, a day from the fake home server, and what it must never do (write
// a day file back, or break on a name with an apostrophe).
#include "bus/BusDecoderKVS.h"
#include "bus/uBusMonReadFMX.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "fakes/remote/FakeHomeServer.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DayFiles.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace trv::test;

namespace {

// One row of a day file: group, address (or data), function code.
struct Row {
    // Group and address together pick the member: 3 and 17 is Keuken in SetUp's list.
    int group;
    int address;
    // An index into ZavCStuff's FunctionList, not the text itself; 2 gives "Toggle", as the filter
    // test relies on.
    int fct;
};

// A Monday, so the day list must name the day before it "zondag".
const QDateTime kNow(QDate(2026, 3, 9), QTime(10, 30, 0));

// A day file as the writer saves it; without Origin when old.
void writeDay(const QString &file, const std::vector<Row> &rows, bool old = false)
{
    // Taking the definitions from the application keeps these files in step with its format.
    // Dropping the last one yields an older file only as long as Origin stays at the end of the
    // list.
    trv::FieldDefList defs = trv::busMonitorFieldDefs();
    if (old)
        defs.removeLast();
    trv::DataSet ds(QStringLiteral("day"));
    ds.setFieldDefs(defs);
    ds.createDataSet();
    // Raised before use, so the first row has Nr 1 and time 10:01:00. The minute wraps at 60: row
    // 60 is back at 10:00:00, so in a long day only Nr keeps rising.
    int nr = 0;
    for (const Row &r : rows) {
        ds.append();
        ds.fieldByName("Nr").setValue(++nr);
        ds.fieldByName("Date").setValue(QStringLiteral("2026/03/09"));
        ds.fieldByName("Time").setValue(QStringLiteral("10:%1:00").arg(nr % 60, 2, 10, QLatin1Char('0')));
        ds.fieldByName("Aad").setValue(r.address);
        ds.fieldByName("Agr").setValue(r.group);
        ds.fieldByName("AFct").setValue(ZavCStuff::instance().FunctionList.at(r.fct));
        ds.post();
    }
    ds.saveToFile(file);
}

// Fixture for the window without a home server: a fixed clock, logging on, three known members,
// and prompts and splash caught instead of shown. The settings, hooks and clock it touches are
// global, so whatever SetUp or a test changes there has to be put back in TearDown.
class BusMonRead : public ProjectDataModuleTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that whatever is dated from there on falls on kNow and
        // today() names the same day file the window opens.
        clock = std::make_shared<trv::ManualClock>(kNow);
        trv::setClock(clock);
        ProjectDataModuleTest::SetUp();
        TKVSXEAppIniSettings::SetLogging(true);
        TKVSXEAppIniSettings::SetServerActive(false);
        TOpenDataSets::MembersOpen();
        // The members go in before CreateDictionaries, so the dictionaries are made with all three
        // present. Tests expect these names for group and address: 3 and 17 is Keuken, 3 and 5 is
        // Hal.
        appendMember(*DataModuleKVS->cdsMembers, "M317", 3, 17, "Keuken");
        appendMember(*DataModuleKVS->cdsMembers, "M35", 3, 5, "Hal");
        appendMember(*DataModuleKVS->cdsMembers, "M12", 1, 2, "O'Brien lamp");
        DataModuleKVS->CreateDictionaries();
        // The hooks are static and capture this fixture, so they must be cleared before it is
        // gone.
        TBusMonReadFMX::ShowSplash = [this](const QString &t) {
            splashShown = true;
            splashTexts << t;
        };
        TBusMonReadFMX::HideSplash = [this] { splashShown = false; };
    }
    void TearDown() override
    {
        // The window goes first, while the hooks, the data module and the clock it may use on
        // closing still exist.
        window.reset();
        TBusMonReadFMX::ShowSplash = nullptr;
        TBusMonReadFMX::HideSplash = nullptr;
        // Static as well: ASilentHomeServer lowers it to 300, and without this line the next test
        // would inherit that.
        TBusMonReadFMX::ServerAnswerTimeoutMs = 30000;
        ZavDSConnectionRemote::instance().sqlHGW.clearParams();
        TKVSXEAppIniSettings::SetLogging(false);
        ProjectDataModuleTest::TearDown();
        trv::setClock(nullptr);
    }
    QString today() const { return TBusMonReadFMX::DayFileName(kNow.date()); }
    // Counts back from kNow: 3 gives the file of 6 March 2026.
    QString dayFile(int daysBack) const { return TBusMonReadFMX::DayFileName(kNow.date().addDays(-daysBack)); }
    TBusMonReadFMX &open()
    {
        // The size is fixed before showing because the scroll and column width checks depend on
        // the layout. The window must really be shown, since isVisible() is false for any child of
        // a hidden one.
        window = std::make_unique<TBusMonReadFMX>();
        window->resize(1100, 720);
        window->ShowWindow();
        return *window;
    }
    // Opens a file through btnLoadOther.
    void loadOther(const QString &file)
    {
        // The answer has to be queued before the click, as the file prompt takes it while the
        // click is being handled.
        prompts->fileAnswers.push_back(file);
        QTest::mouseClick(window->btnLoadOther, Qt::LeftButton);
    }
    // Counts the rows the grid's model offers, thus after filtering, not the records in the file.
    int rows() const { return window->Model()->rowCount(); }
    QVariant cell(int row, int column) const { return window->Model()->index(row, column).data(); }
    // The window's own dataset; the writer fills cdsBusMonitor, a different one.
    trv::DataSet &ds() const { return *DataModuleKVS->cdsReadBusMonitor; }
    // findText gives -1 for a text that is not in the list, and index -1 means no choice. A
    // misspelt text therefore clears the filter instead of failing here.
    void choose(QComboBox *c, const QString &text) { c->setCurrentIndex(c->findText(text)); }

    std::shared_ptr<trv::ManualClock> clock;
    PromptScope prompts;
    std::unique_ptr<TBusMonReadFMX> window;
    bool splashShown = false;
    QStringList splashTexts;
};

TEST_F(BusMonRead, TodayWithoutTrafficShowsNoData)
{
    // The writer's day file exists, empty.
    ASSERT_TRUE(DataModuleKVS->OpenLocalDataSet(DataModuleKVS->cdsBusMonitor));
    // Makes sure the note below comes from a day without rows and not from an absent file.
    ASSERT_TRUE(QFile::exists(today()));
    open();
    EXPECT_TRUE(window->lblNodata->isVisible());
    EXPECT_EQ(window->lblNodata->text(), "Geen data beschikbaar");
    EXPECT_FALSE(window->strgMembers->isVisible());
    EXPECT_FALSE(window->gbFilter->isEnabled());
    EXPECT_FALSE(window->gbPrevNext->isEnabled());
    // isHidden() looks at the label's own state, so it can't pass merely because a parent is not
    // visible.
    EXPECT_TRUE(window->lblNoLogging->isHidden());
    EXPECT_EQ(window->lblShown->text(), "Data: " + today());
    EXPECT_FALSE(splashShown);
}

TEST_F(BusMonRead, TodayShowsWhatTheWriterHasNotSavedYet)
{
    TBusDecoderDataKVS writer;
    // Address comes before group here, the reverse of Row: 17, 3 is Keuken.
    ASSERT_TRUE(writer.AppendBusMonitorRow("Toggle", 17, 3, kNow));
    ASSERT_TRUE(writer.AppendBusMonitorRow("Set", 5, 3, kNow));
    // Saved once, with one row; the second is only in the writer's dataset.
    open();
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, TBusMonReadFMX::colMember).toString(), "Keuken");
    EXPECT_EQ(cell(1, TBusMonReadFMX::colMember).toString(), "Hal");
    EXPECT_EQ(cell(0, TBusMonReadFMX::colFct).toString(), "Toggle");
    EXPECT_TRUE(window->gbFilter->isEnabled());

    // The writer goes on; closing the window writes nothing back.
    ASSERT_TRUE(writer.AppendBusMonitorRow("Reset", 2, 1, kNow));
    ASSERT_TRUE(DataModuleKVS->SaveLocalDataSet(DataModuleKVS->cdsBusMonitor, true));
    // By now the file holds three rows while the window loaded two. Had closing saved the window's
    // data, the count below would be 2.
    window.reset();
    trv::DataSet check;
    check.loadFromFile(today());
    EXPECT_EQ(check.recordCount(), 3);
}

TEST_F(BusMonRead, LoggingOffOrNoDatabase)
{
    TKVSXEAppIniSettings::SetLogging(false);
    // A day with a row in it, so that the empty grid can only be due to logging being off.
    writeDay(today(), {{3, 17, 2}});
    open();
    EXPECT_TRUE(window->lblNoLogging->isVisible());
    EXPECT_FALSE(window->btnBMToday->isEnabled());
    EXPECT_EQ(rows(), 0);
    // Called directly because the button for it is disabled.
    window->OpenToday();
    EXPECT_EQ(prompts->shown.last(), "Logging is niet geactiveerd");
    EXPECT_TRUE(ds().active() == false);
}

TEST_F(BusMonRead, OlderFileGetsOriginOnceByteForByte)
{
    const QString file = dayFile(3);
    writeDay(file, {{3, 17, 2}, {3, 5, 3}, {1, 2, 1}}, true);
    const QByteArray before = readFile(file);
    // Spelled out to the byte, as the repair is judged on the file's text and not on its parsed
    // fields.
    const QByteArray afct("<FIELD attrname=\"AFct\" fieldtype=\"string\" WIDTH=\"20\"/>");
    const QByteArray origin("<FIELD attrname=\"Origin\" fieldtype=\"string\" WIDTH=\"15\"/>");
    ASSERT_TRUE(before.contains(afct));
    ASSERT_FALSE(before.contains(origin));

    open();
    loadOther(file);
    QByteArray want = before;
    // The only difference allowed is the Origin definition directly behind AFct; the rows stay
    // without a value for it.
    want.replace(afct, afct + origin);
    EXPECT_EQ(readFile(file), want);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(window->lblShown->text(), "Data: " + file);
    EXPECT_EQ(prompts->shown.first(), "Kies in je projectdirectory een Busmonitor logbestand.\n"
                                      "Deze bestanden beginnen met ' BusMonitor', gevolgd door de datum");

    // A second opening changes nothing; no file is left beside it.
    const QDateTime stamp = QFileInfo(file).lastModified();
    loadOther(file);
    EXPECT_EQ(readFile(file), want);
    EXPECT_EQ(QFileInfo(file).lastModified(), stamp);
    // The pattern would also match today's day file, so this shows as well that opening the window
    // did not create one.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({"BusMonitor*"}, QDir::Files),
              QStringList{QFileInfo(file).fileName()});
}

// Files that can't be shown are left as they are, the reason logged.
TEST_F(BusMonRead, FilesThatCannotBeShown)
{
    const QString foreign = tdb().folder() + "notes.xml";
    const QString missing = tdb().folder() + "BusMonitor2020-01-01.xml";
    const QString empty = dayFile(1);
    ASSERT_TRUE(writeFile(foreign, "<html>no packet</html>"));
    ASSERT_TRUE(writeFile(empty, ""));
    open();
    for (const QString &file : {foreign, missing, empty}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = readFile(file);
        // A new capture for each file, so that the message about one can't satisfy the check for
        // the next.
        LogCapture log;
        loadOther(file);
        EXPECT_TRUE(log.contains("TBusMonReadFMX.btnLoadOther"));
        EXPECT_EQ(readFile(file), before);
        // The missing file must stay missing: trying to open it may not create it.
        EXPECT_EQ(QFile::exists(file), file != missing);
        EXPECT_TRUE(window->lblNodata->isVisible());
        EXPECT_EQ(rows(), 0);
    }
}

TEST_F(BusMonRead, DayList)
{
    open();
    // Today is listed on top of the number asked, so 12 gives 13 lines and 0 leaves only today.
    // Text that is no number, or none at all, falls back to 8 days and gives 9.
    const struct {
        const char *days;
        int lines;
    } cases[] = {{"12", 13}, {"abc", 9}, {"0", 1}, {"", 9}};
    for (const auto &c : cases) {
        window->edDaysToRemember->setText(c.days);
        QTest::mouseClick(window->btnDaysToRembmer, Qt::LeftButton);
        ASSERT_EQ(window->lbHGWDate->count(), c.lines) << c.days;
        EXPECT_EQ(window->lbHGWDate->item(0)->text(), "vandaag 9-3-2026");
    }
    window->edDaysToRemember->setText("2");
    // Return in the edit must do the same as the button.
    QTest::keyClick(window->edDaysToRemember, Qt::Key_Return);
    ASSERT_EQ(window->lbHGWDate->count(), 3);
    EXPECT_EQ(window->lbHGWDate->item(1)->text(), "zondag 8-3-2026");
    EXPECT_EQ(window->lbHGWDate->item(2)->text(), "zaterdag 7-3-2026");
}

TEST_F(BusMonRead, FiltersAndTheMemberChoice)
{
    // Five rows are of group 3, and three of those have function 2. Address 17 occurs three times,
    // once with function 1.
    writeDay(dayFile(2), {{3, 17, 2}, {3, 5, 3}, {1, 2, 2}, {3, 17, 1}, {3, 40, 2}, {3, 17, 2}, {0, 15, 14}});
    open();
    loadOther(dayFile(2));
    ASSERT_EQ(rows(), 7);

    choose(window->cbGroup, "3");
    EXPECT_EQ(rows(), 5);
    // Filters add up: group 3 leaves five rows, and Toggle within those leaves three.
    choose(window->combFilFct, "Toggle");
    ASSERT_EQ(rows(), 3);
    for (int r = 0; r < rows(); ++r) {
        EXPECT_EQ(cell(r, TBusMonReadFMX::colGr).toInt(), 3);
        EXPECT_EQ(cell(r, TBusMonReadFMX::colFct).toString(), "Toggle");
    }
    // A filter that leaves nothing: the note instead of the grid.
    choose(window->cbAddress, "99");
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(window->lblNodata->isVisible());

    QTest::mouseClick(window->btnEmptyFilters, Qt::LeftButton);
    EXPECT_EQ(rows(), 7);
    EXPECT_EQ(window->cbGroup->currentIndex(), -1);
    EXPECT_TRUE(window->strgMembers->isVisible());

    // The member list: typing shows it; choosing filters on group and address.
    ASSERT_TRUE(window->lvSelection->isHidden());
    // Real key strokes, since it is typing that must bring up the list. Lower case "keu" has to
    // find "Keuken".
    QTest::keyClicks(window->edFilName, "keu");
    ASSERT_TRUE(window->lvSelection->isVisible());
    ASSERT_EQ(window->lvSelection->count(), 1);
    EXPECT_EQ(window->lvSelection->item(0)->text(), "3. 17, Keuken");
    QListWidgetItem *keuken = window->lvSelection->item(0);
    // Item views take their mouse events on the viewport, so the click goes there, at the item's
    // centre.
    QTest::mouseClick(window->lvSelection->viewport(), Qt::LeftButton, {},
                      window->lvSelection->visualItemRect(keuken).center());
    EXPECT_EQ(window->cbGroup->currentText(), "3");
    EXPECT_EQ(window->cbAddress->currentText(), "17");
    // All three rows of 3.17 count, whatever their function, because the function filter was
    // emptied before.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(window->lblRememberName->text(), "Keuken");
}

// A typed name is a value: an apostrophe is looked for, not parsed.
TEST_F(BusMonRead, NameWithAnApostrophe)
{
    writeDay(dayFile(1), {{1, 2, 2}});
    open();
    loadOther(dayFile(1));
    // A match may start anywhere in the name and ignores case: "n lamp" runs across the space,
    // "o'brien" differs in capitals.
    for (const char *typed : {"O'B", "'", "n lamp", "o'brien"}) {
        LogCapture log;
        window->edFilName->clear();
        QTest::keyClicks(window->edFilName, typed);
        ASSERT_EQ(window->lvSelection->count(), 1) << typed;
        EXPECT_EQ(window->lvSelection->item(0)->text(), "1. 2, O'Brien lamp");
        EXPECT_FALSE(log.contains("filter")) << typed;
    }
    window->edFilName->clear();
    // Read as an expression, the part after "or" would hold for all three members. Looked for as
    // plain text it is in no name, so the list stays empty.
    QTest::keyClicks(window->edFilName, "x' or '1'='1");
    EXPECT_EQ(window->lvSelection->count(), 0);
}

TEST_F(BusMonRead, SearchOfOneMember)
{
    // Keuken (3.17) at rows 0, 25, 40; the others elsewhere.
    std::vector<Row> day;
    // Rows count from 0 in the grid but records from 1, so the matches at 0, 25 and 40 are records
    // 1, 26 and 41.
    for (int i = 0; i < 200; ++i)
        day.push_back(i == 0 || i == 25 || i == 40 ? Row{3, 17, 2} : Row{3, 5, 3});
    writeDay(dayFile(1), day);
    open();
    loadOther(dayFile(1));
    ASSERT_EQ(rows(), 200);

    // The click sets the member that First, Prior, Next and Last then look for.
    window->strgMembersCellClick(25);
    EXPECT_EQ(window->RememberID, "M317");
    EXPECT_EQ(window->lblRememberName->text(), "Keuken");
    EXPECT_EQ(ds().recNo(), 26);

    QTest::mouseClick(window->btnNext, Qt::LeftButton);
    EXPECT_EQ(ds().recNo(), 41);
    EXPECT_EQ(window->strgMembers->currentIndex().row(), 40);
    // The found row is placed with ten rows above it: 40 - 10 = 30, and for row 25 it is 15. Row 0
    // would give -10, which ends up as 0.
    EXPECT_EQ(window->strgMembers->verticalScrollBar()->value(), 30) << "ten rows below the top";
    // On the last match: the cursor stays.
    QTest::mouseClick(window->btnNext, Qt::LeftButton);
    EXPECT_EQ(ds().recNo(), 41);

    QTest::mouseClick(window->btnPrior, Qt::LeftButton);
    EXPECT_EQ(ds().recNo(), 26);
    EXPECT_EQ(window->strgMembers->verticalScrollBar()->value(), 15);
    QTest::mouseClick(window->btnFirst, Qt::LeftButton);
    EXPECT_EQ(ds().recNo(), 1);
    EXPECT_EQ(window->strgMembers->verticalScrollBar()->value(), 0) << "near the top: at the top";
    // Already on the first match, so Prior leaves the cursor where it is.
    QTest::mouseClick(window->btnPrior, Qt::LeftButton);
    EXPECT_EQ(ds().recNo(), 1);
    QTest::mouseClick(window->btnLast, Qt::LeftButton);
    EXPECT_EQ(ds().recNo(), 41);

    // A row without a member (a Data word) follows nothing.
    window->strgMembersCellClick(1);
    EXPECT_EQ(window->RememberID, "M35");
}

TEST_F(BusMonRead, DateAndMemberIDColumns)
{
    writeDay(dayFile(1), {{3, 17, 2}});
    open();
    loadOther(dayFile(1));
    EXPECT_TRUE(window->strgMembers->isColumnHidden(TBusMonReadFMX::colDate));
    EXPECT_TRUE(window->strgMembers->isColumnHidden(TBusMonReadFMX::colMemberID));
    window->mShowDate->setChecked(true);
    window->mShowMemberID->setChecked(true);
    EXPECT_FALSE(window->strgMembers->isColumnHidden(TBusMonReadFMX::colDate));
    EXPECT_EQ(window->strgMembers->columnWidth(TBusMonReadFMX::colDate), 80);
    EXPECT_EQ(window->strgMembers->columnWidth(TBusMonReadFMX::colMemberID), 110);
    EXPECT_EQ(cell(0, TBusMonReadFMX::colMemberID).toString(), "M317");
    EXPECT_EQ(cell(0, TBusMonReadFMX::colDate).toString(), "2026/03/09");
    // The member column takes what the others leave.
    int others = 0;
    // Summed after both extra columns were switched on, because a hidden column has width 0 and
    // would be missed.
    for (int c = 0; c < TBusMonReadFMX::colCount; ++c)
        if (c != TBusMonReadFMX::colMember)
            others += window->strgMembers->columnWidth(c);
    EXPECT_EQ(window->strgMembers->columnWidth(TBusMonReadFMX::colMember),
              window->strgMembers->viewport()->width() - others);
    window->resize(1300, 720);
    // The new layout arrives through the event loop, so it is waited for. On a timeout the check
    // after it still runs and reports the actual widths.
    waitFor([&] {
        return window->strgMembers->columnWidth(TBusMonReadFMX::colMember) == window->strgMembers->viewport()->width() - others;
    }, 2000);
    EXPECT_EQ(window->strgMembers->columnWidth(TBusMonReadFMX::colMember),
              window->strgMembers->viewport()->width() - others)
        << "the member column follows the window";
}

// Adds a fake home server on this machine and puts the application in home-server mode, so that
// days are fetched over a connection instead of read from the project folder.
class BusMonReadServer : public BusMonRead {
protected:
    void SetUp() override
    {
        // The base SetUp switches the server off, so it must run before the mode is turned on.
        BusMonRead::SetUp();
        TKVSXEAppIniSettings::SetServerActive(true);
        ZavDSConnection::instance().fdcLocal.close(); // home-server mode: no local database
        // Listening comes before the parameters are set, as port() is read for them below.
        ASSERT_TRUE(server.listen());
        trv::remote::RemoteConnection &c = ZavDSConnectionRemote::instance().sqlHGW;
        c.setParam("HostName", "127.0.0.1");
        c.setParam("Port", QString::number(server.port()));
        c.setParam("DSAuthenticationUser", "HGW");
        // The connection is given the MD5 hex of the password, not its plain text.
        c.setParam("DSAuthenticationPassword", trv::remote::md5Hex("QZT8264"));
    }
    void TearDown() override
    {
        TKVSXEAppIniSettings::SetServerActive(false);
        BusMonRead::TearDown();
    }
    // Runs until the window stops fetching, whether by an answer or by its own timeout. These 10 s
    // are shorter than the default 30 s, so a test that expects silence must lower
    // ServerAnswerTimeoutMs.
    bool fetched() { return waitFor([&] { return !window->Fetching(); }, 10000); }

    trv::fake::FakeHomeServer server;
};

TEST_F(BusMonReadServer, ADayOfTheHomeServer)
{
    const QString made = tdb().folder() + "made.xml";
    writeDay(made, {{3, 17, 2}, {3, 5, 3}});
    server.busMonitorDays[2] = readFile(made);
    open();
    EXPECT_EQ(window->tcMain->currentWidget(), window->tiServer);
    window->lbHGWDateItemClick(2);
    // Checked before anything waits: the click only starts the fetch, and until it ends the panel
    // is disabled and the splash is up.
    EXPECT_FALSE(window->pnlRight->isEnabled());
    EXPECT_TRUE(splashShown);
    ASSERT_TRUE(fetched());
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(cell(1, TBusMonReadFMX::colMember).toString(), "Hal");
    EXPECT_TRUE(window->pnlRight->isEnabled());
    EXPECT_FALSE(splashShown);
    EXPECT_TRUE(splashTexts.contains("Gegevens van de server laden..."));
    const QString file = TBusMonReadFMX::ServerDayFileName();
    // The day is kept byte for byte as the server sent it.
    EXPECT_EQ(readFile(file), readFile(made));

    // A day the server does not keep: nothing to show, the old file gone.
    window->lbHGWDateItemClick(5);
    ASSERT_TRUE(fetched());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(window->pnlRight->isEnabled());

    // Fetched again because the empty day removed the file; without one on disk the last check
    // would prove nothing.
    window->lbHGWDateItemClick(2);
    ASSERT_TRUE(fetched());
    ASSERT_TRUE(QFile::exists(file));
    window.reset();
    EXPECT_FALSE(QFile::exists(file)) << "the server's day goes with the window";
}

TEST_F(BusMonReadServer, ASilentHomeServer)
{
    server.setFault(trv::fake::FakeRemoteServer::Fault::NeverAnswer);
    // Must stay well below the 10 s of fetched(), or the wait would give up before the window
    // does.
    TBusMonReadFMX::ServerAnswerTimeoutMs = 300;
    open();
    LogCapture log;
    window->lbHGWDateItemClick(1);
    ASSERT_TRUE(fetched());
    EXPECT_TRUE(log.contains("TBusMonReadFMX.lbHGWDateItem"));
    EXPECT_FALSE(splashShown);
    // A timeout has to release the window just as an answer does, or no other day could be chosen.
    EXPECT_TRUE(window->pnlRight->isEnabled());
    EXPECT_EQ(rows(), 0);
}

// With a local database the server's days are not asked.
TEST_F(BusMonRead, ServerDaysNeedHomeServerMode)
{
    open();
    window->lbHGWDateItemClick(1);
    // Looked at straight after the click: no fetch may even have been started.
    EXPECT_FALSE(window->Fetching());
    EXPECT_TRUE(window->pnlRight->isEnabled());
}

} // namespace
