// Reading the current row without surprises and writing one row without
// ever leaving the dataset in edit or insert state.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {

// Builds an open in-memory dataset with the cursor on its first row, so a caller can read or edit
// M1 at once. With rows = 0 the loop adds nothing and the dataset is open but has no current row.
// VERSION is required, which lets a test make a post fail by leaving it out.
std::unique_ptr<DataSet> members(int rows)
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsMembers"));
    ds->setFieldDefs({FieldDef::string("MEMBERID", 20), FieldDef::string("NAME", 40), FieldDef::integer("PARAM1"),
                      FieldDef::string("VERSION", 20).asRequired()});
    ds->createDataSet();
    // Only the first row gets -1 in PARAM1; the others hold 0.
    for (int i = 1; i <= rows; ++i)
        ds->appendRecord({QStringLiteral("M%1").arg(i), QStringLiteral("Naam %1").arg(i), i == 1 ? -1 : 0,
                          QStringLiteral("SWC_4")});
    ds->first();
    return ds;
}

} // namespace

// Runs each reader over one table of datasets and fields. The fallback -7 is stored in no row, so
// getting it back shows that no number was read.
TEST(RowAccess, ReadsGiveEmptyOrTheFallbackInsteadOfThrowing)
{
    auto full = members(2);
    auto empty = members(0);
    // This one has a row before it is closed, so the empty result comes from its being closed and
    // not from a lack of rows.
    auto closed = members(1);
    closed->close();
    auto text = std::make_unique<DataSet>(QStringLiteral("t"));
    text->setFieldDefs({FieldDef::string("NR", 10)});
    text->createDataSet();
    text->appendRecord({QStringLiteral("twaalf")});
    struct Case {
        const char *name;
        DataSet *ds;
        const char *field;
        QString text;
        int number;
        bool flag;
    };
    // The cases hold raw pointers, so the owners above must outlive the loop.
    const Case cases[] = {
        {"a value", full.get(), "NAME", QStringLiteral("Naam 1"), -7, false},
        {"field names ignore case", full.get(), "name", QStringLiteral("Naam 1"), -7, false},
        {"a -1 parameter", full.get(), "PARAM1", QStringLiteral("-1"), -1, true},
        {"no such field", full.get(), "NOPE", QString(), -7, false},
        {"an empty dataset", empty.get(), "NAME", QString(), -7, false},
        {"a closed dataset", closed.get(), "NAME", QString(), -7, false},
        {"no dataset", nullptr, "NAME", QString(), -7, false},
        {"text that is no number", text.get(), "NR", QStringLiteral("twaalf"), -7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(currentText(c.ds, QLatin1String(c.field)), c.text);
        EXPECT_EQ(currentInt(c.ds, QLatin1String(c.field), -7), c.number);
        EXPECT_EQ(currentBool(c.ds, QLatin1String(c.field)), c.flag);
    }
}

TEST(RowAccess, AWriteThatFailsIsCancelledAndReported)
{
    struct Case {
        const char *name;
        RowWrite how;
        // Takes the dataset as a parameter because the table is built before any case has its own.
        std::function<void(DataSet &)> fill;
        bool ok;
        int rows;          // afterwards
        QString firstName; // afterwards
        const char *logged;
    };
    const Case cases[] = {
        {"edit", RowWrite::Edit, [](DataSet &d) { d.fieldByName("NAME").setAsString("Keuken"); }, true, 2, "Keuken", nullptr},
        {"append", RowWrite::Append,
         [](DataSet &d) {
             // A new row must have VERSION to be posted; NAME may stay unset.
             d.fieldByName("MEMBERID").setAsString("M9");
             d.fieldByName("VERSION").setAsString("PQN_21");
         },
         true, 3, "Naam 1", nullptr},
        {"unknown field while editing", RowWrite::Edit,
         [](DataSet &d) {
             // NAME is changed before the unknown field throws, so the cancel has something to
             // undo: "Naam 1" afterwards shows that "Half" was dropped.
             d.fieldByName("NAME").setAsString("Half");
             d.fieldByName("NOPE").setAsString("x");
         },
         false, 2, "Naam 1", "TframeX.edNameChange: EDatabaseError"},
        {"required value missing on append", RowWrite::Append, [](DataSet &d) { d.fieldByName("NAME").setAsString("Nieuw"); },
         false, 2, "Naam 1", "TframeX.edNameChange: EDatabaseError"},
        {"the filler's own failure", RowWrite::Edit,
         [](DataSet &) { throw Error(QStringLiteral("EConvertError"), QStringLiteral("'x' is not a number")); }, false, 2,
         "Naam 1", "TframeX.edNameChange: EConvertError: 'x' is not a number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh rows for each case: an append gives 2 + 1 = 3, and a failed one must stay at 2.
        auto ds = members(2);
        test::LogCapture log;
        EXPECT_EQ(tryWriteRow(ds.get(), QStringLiteral("TframeX.edNameChange"), c.how, [&] { c.fill(*ds); }), c.ok);
        EXPECT_EQ(ds->state(), DataSetState::Browse);
        EXPECT_EQ(ds->recordCount(), c.rows);
        // An append may leave the cursor on the new row, while firstName is about row one.
        ds->first();
        EXPECT_EQ(ds->fieldByName("NAME").asString(), c.firstName);
        if (c.logged) {
            EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << log.lines.join('\n').toStdString();
        }
        // The plain form throws what the fill threw, after the cancel.
        if (!c.ok) {
            // The same dataset serves a second attempt, which works because the first one left it
            // browsing with its rows unchanged.
            EXPECT_ANY_THROW(writeRow(*ds, c.how, [&] { c.fill(*ds); }));
            EXPECT_EQ(ds->state(), DataSetState::Browse);
        }
    }
}

TEST(RowAccess, NoDatasetOrAClosedOneIsReportedNotCrashed)
{
    // One capture serves all four failures; the endings a to d tell them apart.
    test::LogCapture log;
    EXPECT_FALSE(tryWriteRow(nullptr, QStringLiteral("TframeX.a"), RowWrite::Edit, [] {}));
    auto closed = members(1);
    closed->close();
    EXPECT_FALSE(tryWriteRow(closed.get(), QStringLiteral("TframeX.b"), RowWrite::Edit, [] {}));
    EXPECT_FALSE(tryDeleteRow(closed.get(), QStringLiteral("TframeX.c")));
    // Open but without rows, so the delete fails for want of a current row.
    auto empty = members(0);
    EXPECT_FALSE(tryDeleteRow(empty.get(), QStringLiteral("TframeX.d")));
    for (const char *where : {"TframeX.a: EDatabaseError", "TframeX.b: EDatabaseError", "TframeX.c: EDatabaseError",
                              "TframeX.d: EDatabaseError"})
        EXPECT_TRUE(log.contains(QLatin1String(where))) << where;
    // The counterpart: with a row to delete the call succeeds, and one of two remains.
    auto two = members(2);
    EXPECT_TRUE(tryDeleteRow(two.get(), QStringLiteral("TframeX.e")));
    EXPECT_EQ(two->recordCount(), 1);
}
