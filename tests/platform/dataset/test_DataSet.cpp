// Cursor, states, fields, events, calculated fields and clones.
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {

FieldDefList actionFields()
{
    return {FieldDef::integer("SWCID"), FieldDef::string("MEMBERID", 20), FieldDef::string("ACTIONID", 20),
            FieldDef::integer("FUNCTION"), FieldDef::integer("ON_OFF"), FieldDef::integer("ACTIONNR"),
            FieldDef::string("DATANAME", 5), FieldDef::floating("LOAD"), FieldDef::boolean("LIVE"),
            FieldDef::dateTime("STAMP"), FieldDef::time("AT"), FieldDef::blob("IMAGE"),
            FieldDef::string("AName", 40).calculated(), FieldDef::integer("Aad").calculated()};
}

std::unique_ptr<DataSet> openActions(int rows)
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsSWC"));
    ds->setFieldDefs(actionFields());
    ds->createDataSet();
    for (int i = 1; i <= rows; ++i)
        ds->appendRecord({i, QStringLiteral("M%1").arg((i + 1) / 2), QStringLiteral("T%1").arg(i), 48, -1, i});
    ds->first();
    return ds;
}

int nr(DataSet &ds) { return ds.fieldByName("ACTIONNR").asInteger(); }

} // namespace

TEST(DataSetCursor, MovesAndEnds)
{
    auto ds = openActions(3);
    struct Step {
        const char *op;
        int nr;
        bool bof, eof;
    } steps[] = {
        {"first", 1, true, false}, {"next", 2, false, false}, {"next", 3, false, false},
        {"next", 3, false, true},  // next at the end stays on the last row
        {"prior", 2, false, false}, {"prior", 1, false, false}, {"prior", 1, true, false},
        {"last", 3, false, true}, {"first", 1, true, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.op);
        const QString op = QString::fromLatin1(s.op);
        if (op == "first") ds->first();
        if (op == "next") ds->next();
        if (op == "prior") ds->prior();
        if (op == "last") ds->last();
        EXPECT_EQ(nr(*ds), s.nr);
        EXPECT_EQ(ds->bof(), s.bof);
        EXPECT_EQ(ds->eof(), s.eof);
        EXPECT_EQ(ds->recNo(), s.nr);
    }
    int walked = 0;
    for (ds->first(); !ds->eof(); ds->next())
        ++walked;
    EXPECT_EQ(walked, 3);
    EXPECT_EQ(ds->moveBy(-5), -2);
    EXPECT_TRUE(ds->bof());
    ds->setRecNo(2);
    EXPECT_EQ(nr(*ds), 2);

    auto empty = openActions(0);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->recNo(), 0);
    empty->next();
    EXPECT_TRUE(empty->fieldByName("ACTIONNR").isNull());
}

TEST(DataSetCursor, StatesOfEditing)
{
    auto ds = openActions(2);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    ds->edit();
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    ds->fieldByName("ACTIONID").setAsString("changed");
    ds->cancel();
    EXPECT_EQ(ds->fieldByName("ACTIONID").asString(), QStringLiteral("T1"));

    ds->edit();
    ds->fieldByName("ACTIONID").setAsString("changed");
    ds->post();
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->fieldByName("ACTIONID").asString(), QStringLiteral("changed"));

    // Moving the cursor posts an open edit.
    ds->edit();
    ds->fieldByName("ON_OFF").setAsInteger(0);
    ds->next();
    ds->first();
    EXPECT_EQ(ds->fieldByName("ON_OFF").asInteger(), 0);

    ds->append();
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_EQ(ds->recordCount(), 2);
    ds->fieldByName("ACTIONNR").setAsInteger(7);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(nr(*ds), 7);

    // An insert without any value set is dropped by a move, not posted.
    ds->append();
    ds->first();
    EXPECT_EQ(ds->recordCount(), 3);

    ds->last();
    ds->remove();
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(nr(*ds), 2);
    ds->first();
    ds->remove();
    EXPECT_EQ(nr(*ds), 2);
    ds->remove();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_THROW(ds->remove(), Error);
    // Edit on an empty dataset starts an insert.
    ds->edit();
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    ds->cancel();

    // Insert without an index puts the row before the current one.
    auto ins = openActions(3);
    ins->next();
    ins->insert();
    ins->fieldByName("ACTIONNR").setAsInteger(99);
    ins->post();
    QList<int> order;
    for (ins->first(); !ins->eof(); ins->next())
        order << nr(*ins);
    EXPECT_EQ(order, (QList<int>{1, 99, 2, 3}));
}

TEST(DataSetFields, ValuesConvertAndNullDiffersFromEmpty)
{
    auto ds = openActions(1);
    ds->edit();
    Field &name = ds->fieldByName("dataname"); // names are case-insensitive
    name.setAsString("abcdefgh");
    EXPECT_EQ(name.asString(), QStringLiteral("abcde")); // cut to its size
    name.setAsString("");
    EXPECT_FALSE(name.isNull());
    name.clear();
    EXPECT_TRUE(name.isNull());
    EXPECT_EQ(name.asString(), QString());

    Field &live = ds->fieldByName("LIVE");
    live.setValue(-1);
    EXPECT_TRUE(live.asBoolean());
    EXPECT_EQ(live.asInteger(), -1);
    live.setAsBoolean(false);
    EXPECT_EQ(live.asInteger(), 0);
    live.setAsString("True");
    EXPECT_TRUE(live.asBoolean());

    Field &f = ds->fieldByName("FUNCTION");
    f.setAsString(" 64 ");
    EXPECT_EQ(f.asInteger(), 64);
    EXPECT_EQ(f.asString(), QStringLiteral("64"));
    f.setValue(true);
    EXPECT_EQ(f.asInteger(), -1);
    ds->fieldByName("LOAD").setAsString("1.5");
    EXPECT_DOUBLE_EQ(ds->fieldByName("LOAD").asFloat(), 1.5);
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 1, 250));
    ds->fieldByName("STAMP").setAsDateTime(when);
    EXPECT_EQ(ds->fieldByName("STAMP").asDateTime(), when);
    ds->fieldByName("AT").setValue(QTime(8, 49, 55, 656));
    EXPECT_EQ(ds->fieldByName("AT").asTime(), QTime(8, 49, 55, 656));
    ds->fieldByName("IMAGE").setAsBytes(QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(ds->fieldByName("IMAGE").asBytes().size(), 3);
    ds->post();

    // Text that is no number reads as an error, like the code expects to catch.
    ds->edit();
    ds->fieldByName("ACTIONID").setAsString("PAUZE1x");
    EXPECT_THROW(ds->fieldByName("ACTIONID").asInteger(), Error);
    ds->cancel();

    // A field kept by the caller stays usable after the dataset is reopened.
    Field &kept = ds->fieldByName("ACTIONNR");
    ds->close();
    EXPECT_TRUE(kept.isNull());
    ds->createDataSet();
    ds->appendRecord({1, "M1", "T1", 0, 0, 77});
    EXPECT_EQ(kept.asInteger(), 77);
}

TEST(DataSetFields, BadUseRaisesAClearErrorAndKeepsTheDataSet)
{
    auto ds = openActions(2);
    struct Case {
        const char *what;
        std::function<void()> act;
        const char *mustContain;
    } cases[] = {
        {"unknown field", [&] { ds->fieldByName("NOPE"); }, "cdsSWC: Field 'NOPE' not found"},
        {"write in browse", [&] { ds->fieldByName("ACTIONNR").setAsInteger(1); }, "cdsSWC: Dataset not in edit or insert mode (field 'ACTIONNR')"},
        {"type mismatch", [&] { ds->edit(); ds->fieldByName("ACTIONNR").setAsString("abc"); }, "'abc' is not a valid integer value for field 'ACTIONNR'"},
        {"bad index", [&] { ds->setIndexFieldNames("MEMBERID;NOPE"); }, "cdsSWC: Field 'NOPE' not found"},
        {"bad locate", [&] { ds->locate("NOPE", {1}); }, "Field 'NOPE' not found"},
        {"locate count", [&] { ds->locate("MEMBERID;ACTIONNR", {1}); }, "needs 2 value(s)"},
        {"closed", [&] { DataSet c(QStringLiteral("cdsX")); c.first(); }, "cdsX: Cannot perform this operation on a closed dataset"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mustContain))) << e.message().toStdString();
        }
        if (ds->state() != DataSetState::Browse)
            ds->cancel();
    }
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->indexFieldNames(), QString());

    // A required field left empty: the post fails, the row stays in insert.
    DataSet req(QStringLiteral("cdsMTExport"));
    req.setFieldDefs({FieldDef::integer("MTEXPORTID"), FieldDef::string("NAAM", 64).asRequired()});
    req.createDataSet();
    req.append();
    try {
        req.post();
        ADD_FAILURE() << "posted without NAAM";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("cdsMTExport: Field 'NAAM' must have a value"));
    }
    EXPECT_EQ(req.state(), DataSetState::Insert);
    req.fieldByName("NAAM").setAsString("x");
    req.post();
    EXPECT_EQ(req.recordCount(), 1);
}

TEST(DataSetEvents, OrderOfEventsAndReplacingHandlers)
{
    auto ds = openActions(2);
    QStringList seen;
    auto rec = [&](const char *n) { return [&seen, n](DataSet &) { seen << QString::fromLatin1(n); }; };
    ds->beforeInsert = rec("beforeInsert");
    ds->onNewRecord = rec("onNewRecord");
    ds->afterInsert = rec("afterInsert");
    ds->beforePost = rec("beforePost");
    ds->afterPost = rec("afterPost");
    ds->beforeEdit = rec("beforeEdit");
    ds->afterEdit = rec("afterEdit");
    ds->beforeDelete = rec("beforeDelete");
    ds->afterDelete = rec("afterDelete");
    ds->afterScroll = rec("afterScroll");
    ds->afterCancel = rec("afterCancel");
    ds->beforeClose = rec("beforeClose");
    ds->afterClose = rec("afterClose");
    ds->afterOpen = rec("afterOpen");

    struct Case {
        const char *op;
        QStringList expected;
    } cases[] = {
        {"append+post", {"beforeInsert", "onNewRecord", "afterInsert", "afterScroll", "beforePost", "afterPost"}},
        {"edit+post", {"beforeEdit", "afterEdit", "beforePost", "afterPost"}},
        {"edit+cancel", {"beforeEdit", "afterEdit", "afterCancel"}},
        {"delete", {"beforeDelete", "afterDelete", "afterScroll"}},
        {"next", {"afterScroll"}},
        {"next at end", {}},
        {"close+open", {"beforeClose", "afterClose", "afterOpen", "afterScroll"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        const QString op = QString::fromLatin1(c.op);
        if (op == "next at end")
            ds->last();
        seen.clear();
        if (op == "append+post") {
            ds->append();
            ds->fieldByName("ACTIONNR").setAsInteger(5);
            ds->post();
        } else if (op == "edit+post") {
            ds->edit();
            ds->post();
        } else if (op == "edit+cancel") {
            ds->edit();
            ds->cancel();
        } else if (op == "delete") {
            ds->remove();
        } else if (op == "next") {
            ds->first();
            seen.clear();
            ds->next();
        } else if (op == "next at end") {
            ds->next();
        } else if (op == "close+open") {
            ds->setProvider(nullptr);
            ds->close();
            ds->createDataSet();
        }
        EXPECT_EQ(seen, c.expected);
    }

    // A beforePost that throws stops the post; the row stays in edit.
    ds->appendRecord({1, "M1", "T1", 0, 0, 1});
    ds->beforePost = [](DataSet &) { throw Error("EAbort", "no"); };
    ds->edit();
    ds->fieldByName("ACTIONNR").setAsInteger(50);
    EXPECT_THROW(ds->post(), Error);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    ds->cancel();
    // Handlers are replaceable and clearable per instance.
    ds->beforePost = nullptr;
    seen.clear();
    ds->clearHandlers();
    ds->edit();
    ds->post();
    ds->next();
    EXPECT_TRUE(seen.isEmpty());
}

TEST(DataSetCalc, CalculatedFieldsOnFetchScrollAndPost)
{
    DataSet ds(QStringLiteral("cdsSWC"));
    ds.setFieldDefs(actionFields());
    QHash<QString, QString> names{{"T1", "Keuken"}, {"T2", "Hal"}};
    int calls = 0;
    ds.onCalcFields = [&](DataSet &d) {
        ++calls;
        const QString id = d.fieldByName("ACTIONID").asString();
        if (id.isEmpty())
            return; // calculated fields start empty
        d.fieldByName("AName").setAsString(names.value(id, QStringLiteral("Undefined Member")));
        d.fieldByName("Aad").setAsInteger(d.fieldByName("ACTIONNR").asInteger() + 100);
    };
    ds.createDataSet();
    ds.appendRecord({1, "M1", "T1", 0, 0, 1});
    ds.appendRecord({2, "M1", "T9", 0, 0, 2});
    EXPECT_GT(calls, 0);
    ds.first();
    EXPECT_EQ(ds.fieldByName("AName").asString(), QStringLiteral("Keuken"));
    EXPECT_EQ(ds.fieldByName("Aad").asInteger(), 101);
    ds.next();
    EXPECT_EQ(ds.fieldByName("AName").asString(), QStringLiteral("Undefined Member"));
    // The data behind a calculation changes: the next scroll shows it.
    names["T9"] = "Zolder";
    ds.first();
    ds.next();
    EXPECT_EQ(ds.fieldByName("AName").asString(), QStringLiteral("Zolder"));
    // Posting recalculates; a cleared target empties the fields.
    ds.edit();
    ds.fieldByName("ACTIONID").setAsString("");
    ds.post();
    EXPECT_TRUE(ds.fieldByName("AName").isNull());
    // While editing, calculated fields follow every change (beforePost reads them).
    QString seenBeforePost;
    ds.beforePost = [&](DataSet &d) { seenBeforePost = d.fieldByName("AName").asString(); };
    ds.edit();
    ds.fieldByName("ACTIONID").setAsString("T2");
    EXPECT_EQ(ds.fieldByName("AName").asString(), QStringLiteral("Hal"));
    ds.post();
    EXPECT_EQ(seenBeforePost, QStringLiteral("Hal"));
    ds.beforePost = nullptr;
    ds.edit();
    ds.fieldByName("ACTIONID").setAsString("");
    ds.post();
    // Filters see calculated values.
    ASSERT_TRUE(ds.setFilter("AName = 'Keuken'"));
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 1);
    // Calculated fields cannot be written in browse, data fields not while calculating.
    EXPECT_THROW(ds.fieldByName("AName").setAsString("x"), Error);

    // A calculated field shadows a stored column of the same name.
    DataSet sh(QStringLiteral("cdsMTSpeedBut"));
    sh.setFieldDefs({FieldDef::integer("MTSPEEDBUTID"), FieldDef::integer("ACTIVE"), FieldDef::boolean("Active").calculated()});
    EXPECT_EQ(sh.fieldDefs().size(), 2);
    EXPECT_TRUE(sh.fieldDefs()[1].isCalculated());
}

namespace {
std::vector<int> order(DataSet &ds)
{
    std::vector<int> nrs;
    for (ds.first(); !ds.eof(); ds.next())
        nrs.push_back(nr(ds));
    return nrs;
}
} // namespace

// A clone in its source's order takes over the source's sorted rows; it must
// hold the same rows in the same order as sorting them afresh would, also
// after deletions (which reshuffle the stored rows), edits that move a row,
// and when it is made while the cursors are still being told of a change.
TEST(DataSetClone, InItsSourcesOrderHoldsTheRowsAFreshSortGives)
{
    auto ds = openActions(8);
    ds->setIndexFieldNames("ACTIONID");
    ds->locate("ACTIONNR", {2});
    ds->remove();
    ds->locate("ACTIONNR", {5});
    ds->edit();
    ds->fieldByName("ACTIONID").setAsString("A0"); // to the front
    ds->post();
    const std::vector<int> want{5, 1, 3, 4, 6, 7, 8};
    ASSERT_EQ(order(*ds), want);
    EXPECT_EQ(order(*ds->clone(false)), want);
    auto fresh = ds->clone(true);
    fresh->setIndexFieldNames("ACTIONID");
    EXPECT_EQ(order(*fresh), want);

    // Made while the cursors are told that the table was emptied, from a
    // cursor told before the source: the source's sorted rows are gone
    // already, so the clone must not take them over.
    auto toldFirst = ds->clone(true);
    auto source = ds->clone(false);
    std::unique_ptr<DataSet> madeMeanwhile;
    QObject::connect(toldFirst.get(), &DataSet::currentChanged, [&] {
        if (!madeMeanwhile)
            madeMeanwhile = source->clone(false);
    });
    ds->emptyDataSet();
    ASSERT_TRUE(madeMeanwhile);
    EXPECT_EQ(madeMeanwhile->recordCount(), 0);
    EXPECT_EQ(order(*madeMeanwhile), std::vector<int>{});
}

// A clone filtered from the start picks its rows from the table, whose
// stored order a deletion or an insert in the middle leaves unlike the
// rows' own order: it must hold what a plain clone filtered afterwards
// holds, in that order, and stay so as rows are added and its filter is
// switched off.
TEST(DataSetClone, FilteredFromTheStartHoldsWhatAFilteredPlainCloneHolds)
{
    auto ds = openActions(8);
    ds->locate("ACTIONNR", {2});
    ds->remove(); // the last row takes the freed place in the table
    ds->locate("ACTIONNR", {4});
    ds->insert(); // before row 4, stored last
    ds->fieldByName("ACTIONNR").setAsInteger(9);
    ds->fieldByName("MEMBERID").setAsString("M4");
    ds->post();
    ASSERT_EQ(order(*ds), (std::vector<int>{1, 3, 9, 4, 5, 6, 7, 8}));

    struct Case {
        const char *filter;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"MEMBERID = 'M4'", {9, 7, 8}}, // one text: answered per text
        {"ACTIONNR >= 4", {9, 4, 5, 6, 7, 8}},
        {"ACTIONNR = 99", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        auto plain = ds->clone(true);
        ASSERT_TRUE(plain->setFilter(QString::fromLatin1(c.filter)));
        plain->setFiltered(true);
        ASSERT_EQ(order(*plain), c.want);
        auto picked = ds->cloneFiltered(QString::fromLatin1(c.filter));
        EXPECT_EQ(order(*picked), c.want);
        EXPECT_EQ(picked->recordCount(), int(c.want.size()));
    }

    auto picked = ds->cloneFiltered(QStringLiteral("MEMBERID = 'M4'"));
    ds->locate("ACTIONNR", {3});
    ds->insert(); // between 1 and 3
    ds->fieldByName("ACTIONNR").setAsInteger(10);
    ds->fieldByName("MEMBERID").setAsString("M4");
    ds->post();
    EXPECT_EQ(order(*picked), (std::vector<int>{10, 9, 7, 8}));
    picked->setFiltered(false);
    EXPECT_EQ(order(*picked), order(*ds->clone(true)));

    EXPECT_THROW(ds->cloneFiltered(QStringLiteral("MEMBERID = = 'M4'")), trv::Error);
}

TEST(DataSetClone, SharesRowsButNotPositionIndexFilterOrHandlers)
{
    auto ds = openActions(4);
    int afterPosts = 0;
    ds->afterPost = [&](DataSet &) { ++afterPosts; };
    ds->setIndexFieldNames("ACTIONNR");
    auto c = ds->clone();
    EXPECT_TRUE(c->isClone());
    EXPECT_EQ(c->indexFieldNames(), QStringLiteral("ACTIONNR"));
    c->setIndexFieldNames("ACTIONID");
    ASSERT_TRUE(c->setFilter("ACTIONNR >= 3"));
    c->setFiltered(true);
    EXPECT_EQ(c->recordCount(), 2);
    EXPECT_EQ(ds->recordCount(), 4);

    ds->locate("ACTIONNR", {2});
    c->last();
    EXPECT_EQ(nr(*ds), 2); // own positions

    // A post through the clone: every cursor sees it at once, no handler runs.
    c->edit();
    c->fieldByName("ACTIONID").setAsString("ZZ");
    c->post();
    EXPECT_EQ(afterPosts, 0);
    EXPECT_EQ(ds->lookup("ACTIONNR", {4}, "ACTIONID").toString(), QStringLiteral("ZZ"));
    c->append();
    c->fieldByName("ACTIONNR").setAsInteger(10);
    c->post();
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(c->recordCount(), 3);
    EXPECT_EQ(ds->changeCount(), c->changeCount()); // one change log
    // And the other way round.
    ds->first();
    ds->remove();
    EXPECT_EQ(afterPosts, 0);
    EXPECT_EQ(c->recordCount(), 3);
    ds->locate("ACTIONNR", {3});
    ds->edit();
    ds->fieldByName("ACTIONNR").setAsInteger(1);
    ds->post();
    EXPECT_EQ(afterPosts, 1);
    EXPECT_EQ(c->recordCount(), 2);
    // A reset clone starts plain.
    auto plain = ds->clone(true);
    EXPECT_EQ(plain->indexFieldNames(), QString());
    EXPECT_EQ(plain->recordCount(), 4);
}

TEST(DataSetControls, DisableControlsMutesViewsOnly)
{
    auto ds = openActions(3);
    int resets = 0, changes = 0, scrolls = 0;
    QObject::connect(ds.get(), &DataSet::viewReset, [&] { ++resets; });
    QObject::connect(ds.get(), &DataSet::rowChanged, [&](int) { ++changes; });
    ds->afterScroll = [&](DataSet &) { ++scrolls; };
    ds->disableControls();
    ds->edit();
    ds->fieldByName("ON_OFF").setAsInteger(1);
    ds->post();
    ds->next();
    EXPECT_EQ(resets + changes, 0);
    EXPECT_EQ(scrolls, 1); // events still run
    ds->enableControls();
    EXPECT_EQ(resets, 1);
    ds->edit();
    ds->fieldByName("ON_OFF").setAsInteger(2);
    ds->post();
    EXPECT_EQ(changes, 1);
}
