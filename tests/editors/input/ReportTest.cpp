// The input-module list "PQN Details lijst": its rows (which lines are
// printed, where the separating lines stand), its title, footer and PDF, the
// print image's preview from the project, and a computer without a printer.
#include "InputHarness.h"

#include "data/TRV_TheLocations.h"
#include "editors/input/PQNReport.h"
#include "platform/report/Report.h"
#include "shell/ZavPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

using namespace trv::test;

namespace {

// Target 3.12 and both texts are fixed, so a test line differs only in what the row rules look at:
// member, line number, switch, register, target and name.
TPQNReportLine line(const char *member, int nr, int sw, int reg, const char *target, const char *name = "Lamp")
{
    return {QString::fromLatin1(member), nr, sw, reg, QString::fromLatin1(target), 3, 12, QString::fromLatin1(name),
            QStringLiteral("Indrukken"), QStringLiteral("Toggle")};
}

// The printed counterpart of line(): the same 3, 12 and texts, so an expected row needs only the
// switch, the register and the name.
QStringList cells(int sw, int reg, const char *name = "Lamp")
{
    return {QString::number(sw), QString::number(reg), "3", "12", QString::fromLatin1(name), "Indrukken", "Toggle"};
}

} // namespace

// A line is printed when its member is listed, it has a target, and its number belongs to a
// connection from 1 to 6 that the module has, or to a multi-push slot. Each line marked in the
// table breaks one of these rules, apart from the slot line, which has to stay.
TEST(InputReport, RowsLeaveOutEmptyLinesConnectionsSevenAndEightAndThoseTheModuleLacks)
{
    const std::vector<TPQNReportMember> members = {
        {"M2", "Drukknop hal", "3", "5", "PQN_24", 2},
        {"M6", "Drukknop keuken", "3", "6", "PQN_24", 6},
    };
    // Out of ActionNr order on purpose; the rows follow ActionNr.
    const std::vector<TPQNReportLine> lines = {
        line("M2", 11, 2, 1, "R1", "Gang"),
        line("M2", 3, 1, 1, "R1"),
        line("M2", 5, 1, 2, "R1"),
        line("M2", 13, 2, 2, ""),           // no target
        line("M2", 19, 3, 1, "R1"),         // a connection the two-pin module lacks
        line("M2", 51, 7, 1, "R1"),         // connection 7
        line("M2", 71, 7, 6, "R1"),         // its second set
        line("M2", 101, 0, 0, "R1", "Slot"), // a multi-push slot: no switch
        line("M6", 35, 5, 1, "R1"),
        line("M6", 59, 8, 1, "R1"),
        line("M6", 2, 9, 9, "DATAW"),       // line 2 is no connection
        line("M6", 67, 10, 10, "BLK"),      // nor is the block address
        line("XX", 3, 1, 1, "R1"),          // a member not listed
    };
    const std::vector<TPQNReportRow> expected = {
        {true, true, {"Drukknop hal", "", "3", "5", "PQN_24", "Aansluitingen: 2", ""}},
        {false, false, cells(1, 1)},
        {false, false, cells(1, 2)},
        {false, true, cells(2, 1, "Gang")},
        {false, false, cells(0, 0, "Slot")},
        {true, true, {"Drukknop keuken", "", "3", "6", "PQN_24", "Aansluitingen: 6", ""}},
        {false, true, cells(5, 1)},
    };
    EXPECT_EQ(PQNDetailRows(members, lines), expected);
    // Lines are printed under a member only; without members none of them may appear on its own.
    EXPECT_TRUE(PQNDetailRows({}, lines).empty());
}

TEST(InputReport, TitleFooterAndBandsOfTheReport)
{
    // One row of each kind: a member's heading, a plain line and a line with a separator.
    const std::vector<TPQNReportRow> rows = {{true, true, {"Drukknop hal", "", "3", "5", "PQN_24", "Aansluitingen: 2", ""}},
                                             {false, false, cells(1, 1)},
                                             {false, true, cells(2, 1)}};
    trv::report::TReport r = PQNDetailsReport(rows, QStringLiteral("Huis 't Hof"));
    EXPECT_EQ(trv::report::expandTitle(r), QStringLiteral("PQN Details lijst"));
    EXPECT_EQ(trv::report::expandFields(r, r.subtitle), QStringLiteral("Huis 't Hof"));
    EXPECT_EQ(r.bands.size(), 3);
    // Asserted because the styles are indexed next. Each row gives one band and one style in the
    // same order: the heading solid and bold, the plain line without a rule, the flagged line
    // dotted.
    ASSERT_EQ(r.styles.size(), 3);
    EXPECT_EQ(r.styles[0], (trv::report::TBandStyle{trv::report::TBandRule::Solid, true}));
    EXPECT_EQ(r.styles[1], (trv::report::TBandStyle{trv::report::TBandRule::None, false}));
    EXPECT_EQ(r.styles[2], (trv::report::TBandStyle{trv::report::TBandRule::Dotted, false}));
    // The footer: page n of m, the date and the time.
    r.date = QDate(2026, 3, 7);
    r.time = QTime(14, 5, 9);
    EXPECT_EQ(trv::report::footerDateText(r), QStringLiteral("07-03-2026 14:05:09"));
    // The page text keeps two placeholders, filled in the order page number, page count.
    EXPECT_EQ(r.pageText.arg(1).arg(2), QStringLiteral("Pagina 1 van 2"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pqn.pdf"));
    ASSERT_TRUE(ZavPrinter::instance().PrintToPdf(r, file));
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with "%PDF", so this tells a real document from an empty or broken file
    // without comparing its contents.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

namespace {

// Two members with lines that must be printed and lines that must not. P6 and P21 print different
// lines of connection 2, which lets the test tell their rows apart.
class InputPrint : public InputHarness {
protected:
    std::vector<TLineRow> MoreLines() const override
    {
        return {
            {"PQN", "P6", 3, "R1", 32, -1, "FLANK = 1"},
            {"PQN", "P6", 13, "R2", 48, -1, "FLANK = 0"},
            {"PQN", "P6", 51, "R2", 48, -1, "FLANK = 0"}, // connection 7: left out
            {"PQN", "P21", 19, "R1", 32, -1, "FLANK = 1"}, // a two-pin module's connection 3: left out
            {"PQN", "P21", 11, "R2", 16, -1, "FLANK = 4"},
        };
    }
    void TearDown() override
    {
        // The hooks are static and the tests' lambdas hold references to local variables. Left in
        // place they would be called in a later test after those variables are gone, so they are
        // cleared before the harness closes down.
        ZavPrinter::PreviewHook = nullptr;
        ZavPrinter::PrinterAvailable = nullptr;
        InputHarness::TearDown();
    }
};

} // namespace

TEST_F(InputPrint, ThePrintImagePreviewsTheInputMembersWithTheirLines)
{
    // The hook copies the report, so it can be examined after the click has returned. An empty
    // optional means that the preview was never asked for.
    std::optional<trv::report::TReport> shown;
    ZavPrinter::PreviewHook = [&](const trv::report::TReport &r) { shown = r; };
    ZavPrinter::PrinterAvailable = [] { return true; };
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    f->imgPrint->click();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(trv::report::expandFields(*shown, shown->subtitle), ZavTheLocations::instance().ProjDirName);
    QStringList printed;
    for (const QStringList &b : shown->bands)
        printed << b.mid(0, 5).join(QLatin1Char(' ')).trimmed();
    // Input members only (the relays are not listed), in the list's order.
    EXPECT_TRUE(printed.contains(QStringLiteral("1 1 3 12 Lamp keuken")));
    EXPECT_TRUE(printed.contains(QStringLiteral("2 2 2 18 Lamp hal")));
    EXPECT_TRUE(printed.contains(QStringLiteral("2 1 2 18 Lamp hal")));
    EXPECT_FALSE(printed.contains(QStringLiteral("7 1 2 18 Lamp hal")));
    EXPECT_FALSE(printed.contains(QStringLiteral("3 1 3 12 Lamp keuken")));
    int memberBands = 0;
    // Only a member's heading is bold, so counting bold styles counts the listed members; any
    // member that is no input module would raise the number.
    for (const auto &s : shown->styles)
        memberBands += s.bold ? 1 : 0;
    EXPECT_EQ(memberBands, int(std::size(kInputs)));
    // Nothing sent, the editor as it was.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(f->Line(1).lblDetail->text().left(18), QStringLiteral("(3.12) Lamp keuken"));
}

TEST_F(InputPrint, WithoutAPrinterTheListCanStillBeSavedAsAPdf)
{
    // Without a printer the same image must take the other road: a message, then the question for
    // a file name, and no preview.
    ZavPrinter::PrinterAvailable = [] { return false; };
    bool previewed = false;
    ZavPrinter::PreviewHook = [&](const trv::report::TReport &) { previewed = true; };
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lijst.pdf"));
    // Queued before the click because the file question is answered during it.
    prompts->fileAnswers.push_back(file);
    prompts->shown.clear();
    f->imgPrint->click();
    EXPECT_FALSE(previewed);
    EXPECT_EQ(prompts->shown.value(0), ZavPrinter::NoPrinterText);
    ASSERT_TRUE(QFile::exists(file));
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    // A place that cannot be written: said so.
    prompts->fileAnswers.push_back(dir.filePath(QStringLiteral("nope/lijst.pdf")));
    prompts->shown.clear();
    f->imgPrint->click();
    // The prompts come in this order: 0 is the message about the printer, 1 the file question, 2
    // the failure with the full path. The folder "nope" does not exist, so the file cannot be
    // made.
    EXPECT_EQ(prompts->shown.value(2), ZavPrinter::PdfFailedText + dir.filePath(QStringLiteral("nope/lijst.pdf")));
    // Cancelled: nothing more.
    prompts->shown.clear();
    f->imgPrint->click();
    // No file answer is queued any more, which counts as cancelling. The whole list is compared,
    // so a failure message after a cancel would be noticed.
    EXPECT_EQ(prompts->shown, (QStringList{ZavPrinter::NoPrinterText, "PDF bewaren"}));
}
