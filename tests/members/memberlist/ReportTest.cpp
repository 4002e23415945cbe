// The printed member list: its rows from the listed members (the filter
// applies, the dimmer groups' control addresses above 228 are left out),
// its title and columns, the preview the print button opens, and the PDF
// written into a temporary folder.
#include "members/MemberListHarness.h"
#include "members/MemberListReport.h"

#include "data/DataMod.h"
#include "data/TRV_TheLocations.h"
#include "platform/report/Report.h"
#include "shell/ZavPrinter.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <optional>

using namespace memberlisttest;

namespace {

class MemberListReport : public MemberListHarness {
protected:
    // Runs after a failed ASSERT too, so a test that stops halfway cannot leave its hook to the
    // next one.
    void TearDown() override
    {
        // The hook is static and outlives the test, while the lambda set below captures a local of
        // the test body by reference. Left in place, a later print would write to a variable that
        // is gone.
        ZavPrinter::PreviewHook = nullptr;
        MemberListHarness::TearDown();
    }
};

TEST_F(MemberListReport, RowsOfTheListedMembers)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    // The rows come straight from the shared data set, the expected names from the frame's model,
    // so the two paths check each other, order included.
    const std::vector<TMembersReportRow> rows = MembersReportRows(*DataModuleKVS->cdsMembers);
    // Every listed member in list order except the group control at 254.
    std::vector<QString> expectedNames;
    for (int i = 0; i < f->Model()->ItemCount(); ++i)
        if (f->Model()->ItemMemberID(i) != QLatin1String("SD254"))
            expectedNames.push_back(f->Model()->Item(i)->TheName);
    std::vector<QString> names;
    for (const auto &r : rows)
        names.push_back(r.Name);
    EXPECT_EQ(names, expectedNames);
    const auto a1 = std::find_if(rows.begin(), rows.end(), [](const auto &r) { return r.Name == QLatin1String("Relais keuken"); });
    ASSERT_NE(a1, rows.end());
    // A row keeps its last two texts as separate fields; they are joined only when the report's
    // bands are made.
    EXPECT_EQ(*a1, (TMembersReportRow{"2", "17", "Relais keuken", "SWC_4", "Automaat 3", "Kelder links"}));

    // The list's filter applies; the shared cursor does not move.
    f->cmbSelGroup->setCurrentIndex(4); // group 3
    // Puts the shared cursor on a known member before the rows are built, so that the last check
    // can tell whether building them moved it.
    click(f, QStringLiteral("SD221"));
    const std::vector<TMembersReportRow> group3 = MembersReportRows(*DataModuleKVS->cdsMembers);
    // The names of the unfiltered pass are still in here and would spoil the count.
    names.clear();
    for (const auto &r : group3)
        names.push_back(r.Name);
    EXPECT_EQ(names.size(), 3u); // the dimmer, 220 and 221
    EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("Groepssturing Dim")), 0);
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), QStringLiteral("SD221"));
}

TEST_F(MemberListReport, ThePrintButtonPreviewsTheListUnderTheProjectsName)
{
    // Stays empty if the hook is never called, which tells that case from a report without
    // content.
    std::optional<trv::report::TReport> shown;
    ZavPrinter::PreviewHook = [&](const trv::report::TReport &r) { shown = r; };
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    f->btnPrintList->click();
    ASSERT_TRUE(shown.has_value());
    // The variable holds a quoted text, 'Name', and expandTitle takes the quotes off, so the title
    // below carries the bare name.
    EXPECT_EQ(shown->variables.value(QStringLiteral("RepName")), QStringLiteral("'") + ZavTheLocations::instance().ProjDirName
                                                                    + QStringLiteral("'"));
    EXPECT_EQ(trv::report::expandTitle(*shown), QStringLiteral("Members lijst ") + ZavTheLocations::instance().ProjDirName);
    QStringList captions;
    for (const auto &c : shown->columns)
        captions << c.caption;
    EXPECT_EQ(captions, (QStringList{"Gr", "Ad", "Omschrijving", "Versie", "Info:"}));
    EXPECT_EQ(shown->bands.size(), 10);
    // A band is a list of cells in column order; cell 2 is the one under "Omschrijving".
    const auto band = std::find_if(shown->bands.begin(), shown->bands.end(),
                                   [](const QStringList &b) { return b.value(2) == QLatin1String("Relais keuken"); });
    ASSERT_NE(band, shown->bands.end());
    // Six row fields fill five columns: the last two share the "Info:" cell, parted by a line
    // break.
    EXPECT_EQ(*band, (QStringList{"2", "17", "Relais keuken", "SWC_4", "Automaat 3\nKelder links"}));
}

// Without a stand-in the print button opens Qt's preview from the
// program's print part, titled as the report, its pages painted.
TEST_F(MemberListReport, ThePrintButtonOpensThePreviewFromThePrintPart)
{
    TframeMemberList *f = openList();
    ASSERT_NE(f, nullptr);
    QString previewClass, previewTitle;
    // Remains -1 when the dialog has no preview widget, which fails the page check at the end.
    int pages = -1;
    QTimer poll;
    poll.setInterval(20);
    // The click blocks in the dialog's own event loop, so the dialog can only be inspected from a
    // timer that runs inside that loop. The timer must therefore be started before the click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // One look is enough; stopping first keeps another tick from handling the dialog again.
        poll.stop();
        previewClass = QString::fromLatin1(modal->metaObject()->className());
        previewTitle = modal->windowTitle();
        if (auto *view = modal->findChild<QPrintPreviewWidget *>())
            pages = view->pageCount();
        // Ends the modal loop, which lets the click below return.
        modal->close();
    });
    poll.start();
    f->btnPrintList->click();
    EXPECT_EQ(previewClass, QStringLiteral("QPrintPreviewDialog"));
    EXPECT_EQ(previewTitle, QStringLiteral("Members lijst ") + ZavTheLocations::instance().ProjDirName);
    EXPECT_GE(pages, 1);
}

TEST(Report, TitleFieldsAndVariables)
{
    struct Case {
        const char *title, *value, *expected;
    };
    // Outer quotes go and a doubled quote becomes one, so 'Bob''s huis' gives Bob's huis. A value
    // without quotes is used as it is; an unknown name or an unclosed bracket stays in the title
    // literally.
    const Case cases[] = {{"Members lijst [RepName]", "'Huis'", "Members lijst Huis"},
                          {"Members lijst [RepName]", "'Bob''s huis'", "Members lijst Bob's huis"},
                          {"[RepName]: lijst", "Plain", "Plain: lijst"},
                          {"Lijst [Other]", "'x'", "Lijst [Other]"},
                          {"Open [RepName", "'x'", "Open [RepName"}};
    for (const Case &c : cases) {
        trv::report::TReport r;
        r.title = QString::fromUtf8(c.title);
        r.variables[QStringLiteral("RepName")] = QString::fromUtf8(c.value);
        EXPECT_EQ(trv::report::expandTitle(r), QString::fromUtf8(c.expected)) << c.title;
    }
}

TEST(Report, PrintsToAPdfFileInPages)
{
    QTemporaryDir dir;
    std::vector<TMembersReportRow> rows;
    // Counts from 0 in the name but from 1 in the address: the first row is address 1, "Lamp 0".
    for (int i = 0; i < 3; ++i)
        rows.push_back({"1", QString::number(i + 1), QStringLiteral("Lamp %1").arg(i), "SWC_4", "", "Gang"});
    const trv::report::TReport small = MembersListReport(rows, QStringLiteral("Huis"));
    const QString file = dir.filePath(QStringLiteral("leden.pdf"));
    ASSERT_TRUE(ZavPrinter::instance().PrintToPdf(small, file));
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
    // No file with the .part suffix may remain beside the finished PDF.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));

    // One page for a few members, more for many, each counted.
    for (int i = 3; i < 400; ++i)
        rows.push_back({"1", QString::number(i % 250 + 1), QStringLiteral("Lamp %1").arg(i), "SWC_4", "Automaat", "Gang"});
    const trv::report::TReport big = MembersListReport(rows, QStringLiteral("Huis"));
    // Here paint draws on a writer directly, without PrintToPdf, because its return value is the
    // page count under test.
    QPdfWriter w1(dir.filePath(QStringLiteral("a.pdf")));
    EXPECT_EQ(trv::report::paint(small, w1), 1);
    QPdfWriter w2(dir.filePath(QStringLiteral("b.pdf")));
    // Only a lower bound, so the exact number of rows on a page is not fixed here.
    EXPECT_GT(trv::report::paint(big, w2), 5);

    // A folder that does not exist: no file, a logged failure.
    EXPECT_FALSE(ZavPrinter::instance().PrintToPdf(small, dir.filePath(QStringLiteral("nope/leden.pdf"))));
}

} // namespace
