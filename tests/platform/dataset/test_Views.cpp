// Indexes, locate, master-detail links and the grid model.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/MemoryProvider.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <QHash>
#include <functional>

using namespace trv;

namespace {

std::unique_ptr<DataSet> members()
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsMembers"));
    ds->setFieldDefs({FieldDef::integer("MEMBERKEY"), FieldDef::string("MEMBERID", 20), FieldDef::string("NAME", 100),
                      FieldDef::integer("GROUP"), FieldDef::integer("ADDRESS"), FieldDef::string("VERSION", 20)});
    ds->createDataSet();
    const QList<QVariantList> rows = {
        {1, "100", "keuken", 1, 5, "SWC_3"}, {2, "200", "Hal", 0, 7, "GLW1K_14"}, {3, "300", "bureau", 1, 2, "PQN_9"},
        {4, "400", "Zolder", 0, 7, "SWC_2"}, {5, "500", "Berging", 2, 1, "QTH_1"},
    };
    for (const auto &r : rows)
        ds->appendRecord(r);
    ds->first();
    return ds;
}

QStringList column(DataSet &ds, const char *field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(QString::fromLatin1(field)).asString();
    return out;
}

std::unique_ptr<DataSet> actions()
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsSWC"));
    ds->setFieldDefs({FieldDef::integer("SWCID"), FieldDef::string("MEMBERID", 20), FieldDef::integer("ACTIONNR"),
                      FieldDef::string("ACTIONID", 20)});
    ds->createDataSet();
    int id = 1;
    for (const char *m : {"300", "100", "200", "100", "300", "100"})
        ds->appendRecord({id++, m, 10 - id, QStringLiteral("A%1").arg(id)});
    ds->setIndexFieldNames("MemberID; ActionNr");
    return ds;
}

} // namespace

TEST(DataSetIndex, OrdersByFieldsDescendingAndCase)
{
    auto ds = members();
    struct Case {
        const char *name, *fields;
        IndexOptions opts;
        const char *desc, *ci;
        const char *column;
        QStringList expected;
    } cases[] = {
        {"GA", "Group;Address", {}, "", "", "MEMBERID", {"200", "400", "300", "100", "500"}},
        {"GA desc", "Group;Address", IndexOption::Descending, "", "", "MEMBERID", {"500", "100", "300", "200", "400"}},
        {"Name exact", "Name", {}, "", "", "NAME", {"Berging", "Hal", "Zolder", "bureau", "keuken"}},
        {"Name ci", "Name", IndexOption::CaseInsensitive, "", "", "NAME", {"Berging", "bureau", "Hal", "keuken", "Zolder"}},
        {"blanks + desc field", " Group ; Address ", {}, "Address", "", "MEMBERID", {"200", "400", "100", "300", "500"}},
        {"Version", "Version", {}, "", "", "VERSION", {"GLW1K_14", "PQN_9", "QTH_1", "SWC_2", "SWC_3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ds->addIndex(QString::fromLatin1(c.name), QString::fromLatin1(c.fields), c.opts, QString::fromLatin1(c.desc),
                     QString::fromLatin1(c.ci));
        ds->setIndexName(QString::fromLatin1(c.name));
        EXPECT_EQ(column(*ds, c.column), c.expected);
    }
    // Equal keys keep the order the rows came in; no index is that order.
    ds->setIndexFieldNames("GROUP");
    EXPECT_EQ(column(*ds, "MEMBERID"), (QStringList{"200", "400", "100", "300", "500"}));
    ds->setIndexFieldNames("");
    EXPECT_EQ(column(*ds, "MEMBERID"), (QStringList{"100", "200", "300", "400", "500"}));
    // Changing the index keeps the current row.
    ds->locate("MEMBERID", {"300"});
    ds->setIndexFieldNames("Name");
    EXPECT_EQ(ds->fieldByName("MEMBERID").asString(), QStringLiteral("300"));
    // A posted row moves to its place in the index.
    ds->setIndexFieldNames("ADDRESS");
    ds->locate("MEMBERID", {"500"});
    ds->edit();
    ds->fieldByName("ADDRESS").setAsInteger(9);
    ds->post();
    EXPECT_EQ(ds->recNo(), 5);
    EXPECT_THROW(ds->setIndexName("nope"), Error);
}

// An index chosen again keeps the rows as they are sorted (a large table is
// not sorted anew for it), but one on a calculated field, whose values move
// without a change of the row, sorts them by what they are now.
TEST(DataSetIndex, ChosenAgainSortsByCalculatedValuesAsTheyAreNow)
{
    DataSet ds(QStringLiteral("cdsSWC"));
    ds.setFieldDefs({FieldDef::integer("SWCID"), FieldDef::string("ACTIONID", 20),
                     FieldDef::string("AName", 40).calculated()});
    QHash<QString, QString> names{{"T1", "b"}, {"T2", "a"}, {"T3", "c"}};
    ds.onCalcFields = [&](DataSet &d) {
        d.fieldByName("AName").setAsString(names.value(d.fieldByName("ACTIONID").asString()));
    };
    ds.createDataSet();
    for (int i = 1; i <= 3; ++i)
        ds.appendRecord({i, QStringLiteral("T%1").arg(i)});
    ds.addIndex("byName", "AName");
    ds.setIndexName("byName");
    EXPECT_EQ(column(ds, "ACTIONID"), (QStringList{"T2", "T1", "T3"}));
    names["T1"] = "z";
    const struct {
        const char *how;
        std::function<void()> choose;
    } cases[] = {
        {"by name", [&] { ds.setIndexName("byName"); }},
        {"by fields", [&] { ds.setIndexFieldNames("AName"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        c.choose();
        EXPECT_EQ(column(ds, "ACTIONID"), (QStringList{"T2", "T3", "T1"}));
    }
    // On a data field chosen again: the same rows in the same order.
    ds.setIndexFieldNames("SWCID");
    ds.setIndexFieldNames("SWCID");
    EXPECT_EQ(column(ds, "ACTIONID"), (QStringList{"T1", "T2", "T3"}));
}

TEST(DataSetLocate, KeysOptionsAndIndexUse)
{
    auto ds = members();
    struct Case {
        const char *fields;
        QVariantList values;
        LocateOptions opts;
        const char *found; // MEMBERID, or nullptr for not found
    } cases[] = {
        {"MEMBERID", {"300"}, {}, "300"},
        {"memberid", {300}, {}, "300"},
        {"NAME", {"hal"}, {}, nullptr},
        {"NAME", {"hal"}, LocateOption::CaseInsensitive, "200"},
        {"NAME", {"Ber"}, LocateOption::PartialKey, "500"},
        {"NAME", {"ber"}, LocateOption::PartialKey, nullptr},
        {"NAME", {"bu"}, LocateOption::PartialKey | LocateOption::CaseInsensitive, "300"},
        {"Group;Address", {0, 7}, {}, "200"},
        {"Group;Address", {"1", "2"}, {}, "300"},
        {"Group;Address", {3, 7}, {}, nullptr},
        {"GROUP", {"x"}, {}, nullptr},
    };
    for (int pass = 0; pass < 2; ++pass) {
        // Once scanning, once through an index that starts with the keys.
        ds->setIndexFieldNames(pass == 0 ? QString() : QStringLiteral("Group;Address"));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.fields) + " pass " + std::to_string(pass));
            ds->locate("MEMBERID", {"100"});
            const bool ok = ds->locate(QString::fromLatin1(c.fields), c.values, c.opts);
            EXPECT_EQ(ok, c.found != nullptr);
            EXPECT_EQ(ds->fieldByName("MEMBERID").asString(), QString::fromLatin1(c.found ? c.found : "100"));
        }
    }
    // Locate finds the first row in the view's order and honours the filter.
    ds->setIndexFieldNames("Group;Address");
    ASSERT_TRUE(ds->setFilter("Version = 'SWC*'"));
    ds->setFiltered(true);
    EXPECT_TRUE(ds->locate("Group;Address", {0, 7}));
    EXPECT_EQ(ds->fieldByName("MEMBERID").asString(), QStringLiteral("400"));
    EXPECT_FALSE(ds->locate("MEMBERID", {"200"}));
    EXPECT_EQ(ds->lookup("ADDRESS", {5}, "NAME;GROUP").toList(), (QVariantList{"keuken", 1}));
    EXPECT_EQ(ds->fieldByName("MEMBERID").asString(), QStringLiteral("400")); // lookup does not move
}

// A locate through the index finds what a walk over the rows finds, for
// texts of every kind (empty, NULL, a value of another type kept as it was
// given, letters past ASCII, a character beyond the basic plane), after
// edits, inserts and deletes have moved the rows in the index, and with
// every index the keys can be searched in (exact, case-insensitive,
// descending).
TEST(DataSetLocate, ThroughTheIndexAsAWalkFindsAfterEdits)
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E: two code units
    const QString highBmp = QString(QChar(0xFF21));               // a letter above the surrogates
    const QVariantList ids = {"b", "B", "a", "ab", "", QVariant(), QString::fromUtf8("é"), QString::fromUtf8("É"),
                              clef, highBmp, "a" + clef, "a" + highBmp, "1000", "999"};
    auto store = std::make_shared<MemoryProvider>(
        QStringLiteral("dspSWC"), FieldDefList{FieldDef::integer("SWCID"), FieldDef::string("MEMBERID", 20), FieldDef::integer("ACTIONNR")}, -1);
    int key = 0;
    for (const QVariant &id : ids)
        for (int nr : {2, 0, 1})
            store->rows().push_back({++key, id, nr});
    // Numbers of a larger type than the field's, kept as they came (boxed).
    for (qlonglong nr : {qlonglong(4) << 33, qlonglong(1), qlonglong(3) << 33, qlonglong(2), qlonglong(5) << 33})
        store->rows().push_back({++key, "boxed", nr < 100 ? QVariant(int(nr)) : QVariant(nr)});
    DataSet ds(QStringLiteral("cdsSWC"));
    ds.setProvider(store);
    ds.open();

    // What a walk over the view finds first, as MEMBERID/ACTIONNR.
    auto walk = [&](const QVariantList &k, bool ci, bool both) -> QString {
        for (ds.first(); !ds.eof(); ds.next()) {
            const QVariant v = ds.fieldByName("MEMBERID").value();
            const bool idMatches = k[0].isValid() ? QString::compare(v.toString(), k[0].toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0
                                                  : !v.isValid();
            if (idMatches && (!both || ds.fieldByName("ACTIONNR").value().toLongLong() == k[1].toLongLong()))
                return ds.fieldByName("MEMBERID").asString() + "/" + ds.fieldByName("ACTIONNR").asString();
        }
        return QStringLiteral("-");
    };
    auto located = [&](const QVariantList &k, bool ci, bool both) -> QString {
        const bool found = ds.locate(both ? QStringLiteral("MemberID;ActionNr") : QStringLiteral("MemberID"),
                                     both ? k : QVariantList{k[0]}, ci ? LocateOptions(LocateOption::CaseInsensitive) : LocateOptions());
        return found ? ds.fieldByName("MEMBERID").asString() + "/" + ds.fieldByName("ACTIONNR").asString() : QStringLiteral("-");
    };
    struct Index {
        const char *name;
        IndexOptions opts;
    } indexes[] = {{"exact", {}}, {"ci", IndexOption::CaseInsensitive}, {"desc", IndexOption::Descending},
                   {"ci desc", IndexOption::CaseInsensitive | IndexOption::Descending}};
    auto checkAll = [&](const char *after) {
        for (const Index &ix : indexes) {
            ds.addIndex(QString::fromLatin1(ix.name), QStringLiteral("MEMBERID;ACTIONNR"), ix.opts);
            ds.setIndexName(QString::fromLatin1(ix.name));
            QVariantList probes = ids;
            probes << "c" << "A" << "boxed" << QString::fromUtf8("Ａ") << "a" + clef.left(1);
            for (const QVariant &id : probes)
                for (const int nr : {0, 1, 2, 3, 5})
                    for (const bool ci : {false, true})
                        for (const bool both : {false, true}) {
                            SCOPED_TRACE(std::string(after) + ", index " + ix.name + ", key '" + id.toString().toStdString() + "'/" +
                                         std::to_string(nr) + (ci ? " ci" : "") + (both ? " both" : ""));
                            const QVariantList k = {id, nr};
                            const QString expected = walk(k, ci, both);
                            EXPECT_EQ(located(k, ci, both), expected);
                        }
        }
    };
    checkAll("opened");
    // Edits that move rows within the index, an insert and a delete.
    ASSERT_TRUE(ds.locate("MEMBERID;ACTIONNR", {"b", 1}));
    ds.edit();
    ds.fieldByName("MEMBERID").setAsString("A");
    ds.post();
    ASSERT_TRUE(ds.locate("MEMBERID;ACTIONNR", {"", 2}));
    ds.edit();
    ds.fieldByName("MEMBERID").clear();
    ds.post();
    ASSERT_TRUE(ds.locate("MEMBERID;ACTIONNR", {"999", 0}));
    ds.remove();
    ds.appendRecord({++key, "c", 3});
    checkAll("edited");
}

// The fields a list of names stands for follow the dataset's fields: after
// they change (another layout on reopening, fields added), a locate by the
// same names searches the fields now called so.
TEST(DataSetLocate, NamesFollowTheFieldsAsTheyChange)
{
    DataSet ds(QStringLiteral("cdsMembers"));
    ds.setFieldDefs({FieldDef::string("MEMBERID", 20), FieldDef::string("NAME", 20)});
    ds.createDataSet();
    ds.appendRecord({"1", "Hal"});
    ds.appendRecord({"2", "Keuken"});
    ASSERT_TRUE(ds.locate("NAME", {"Keuken"}));
    EXPECT_EQ(ds.fieldByName("MEMBERID").asString(), QStringLiteral("2"));
    const QString names = QStringLiteral("NAME");
    struct Step {
        const char *what;
        FieldDefList fields;
        QList<QVariantList> rows;
        QVariant key;
        const char *found;
    } steps[] = {
        {"the same names in another order", {FieldDef::string("NAME", 20), FieldDef::string("MEMBERID", 20)},
         {{"Zolder", "3"}, {"Hal", "4"}}, "Hal", "4"},
        {"a field before them", {FieldDef::integer("NR"), FieldDef::string("MEMBERID", 20), FieldDef::string("NAME", 20)},
         {{1, "5", "Berging"}, {2, "6", "Hal"}}, "Hal", "6"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        ds.close();
        ds.setFieldDefs(s.fields);
        ds.createDataSet();
        for (const QVariantList &r : s.rows)
            ds.appendRecord(r);
        ds.first();
        ASSERT_TRUE(ds.locate(names, {s.key}));
        EXPECT_EQ(ds.fieldByName("MEMBERID").asString(), QString::fromLatin1(s.found));
        EXPECT_EQ(ds.fieldValues("MEMBERID;NAME"), (QVariantList{QString::fromLatin1(s.found), s.key}));
    }
}

TEST(DataSetMasterDetail, DetailFollowsTheMaster)
{
    auto m = members();
    m->setIndexFieldNames("MEMBERID");
    auto d = actions();
    int detailScrolls = 0;
    d->afterScroll = [&](DataSet &) { ++detailScrolls; };
    d->setMasterSource(m.get(), "MEMBERID", "MEMBERID");
    struct Step {
        const char *member;
        QStringList actionNrs;
    } steps[] = {{"200", {"6"}}, {"100", {"3", "5", "7"}}, {"300", {"4", "8"}}, {"400", {}}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.member);
        detailScrolls = 0;
        ASSERT_TRUE(m->locate("MEMBERID", {s.member}));
        EXPECT_GT(detailScrolls, 0);
        EXPECT_EQ(column(*d, "ACTIONNR"), s.actionNrs);
    }
    // New detail rows take the master's values.
    m->locate("MEMBERID", {"200"});
    d->append();
    EXPECT_EQ(d->fieldByName("MEMBERID").asString(), QStringLiteral("200"));
    d->fieldByName("ACTIONNR").setAsInteger(1);
    d->post();
    EXPECT_EQ(column(*d, "ACTIONNR"), (QStringList{"1", "6"}));
    // A detail filter applies inside the master's range.
    ASSERT_TRUE(d->setFilter("ACTIONNR > 1"));
    d->setFiltered(true);
    EXPECT_EQ(column(*d, "ACTIONNR"), (QStringList{"6"}));
    d->setFiltered(false);
    // The link can be removed (all rows) and restored.
    d->clearMasterSource();
    EXPECT_EQ(d->recordCount(), 7);
    d->setMasterSource(m.get(), "MEMBERID");
    EXPECT_EQ(d->recordCount(), 2);
    // The master's key edited: the detail follows the new value.
    m->edit();
    m->fieldByName("MEMBERID").setAsString("100");
    m->post();
    EXPECT_EQ(d->recordCount(), 3);
    // Without an index that starts with the link fields the link still holds.
    d->setIndexFieldNames("ACTIONNR");
    EXPECT_EQ(column(*d, "ACTIONNR"), (QStringList{"3", "5", "7"}));
    // A closed master: the detail shows all rows.
    m->close();
    EXPECT_EQ(d->recordCount(), 7);
    // A master that goes away leaves the detail usable.
    m.reset();
    d->first();
    EXPECT_EQ(d->masterSource(), nullptr);
}

TEST(DataSetModelAdapter, FollowsRowsWithoutResetForOneRow)
{
    auto ds = members();
    ds->setIndexFieldNames("ADDRESS");
    DataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataSet(ds.get(), {"NAME", "ADDRESS"});
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Berging"));

    int resets = 0, changed = 0, inserted = 0, removed = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });

    ds->first();
    ds->edit();
    ds->fieldByName("NAME").setAsString("Kelder");
    ds->post();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Kelder"));
    ds->appendRecord({6, "600", "Garage", 3, 3, "SWC_1"});
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("Garage"));
    ds->remove();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model.rowCount(), 5);
    // A filter changes the whole view: one reset.
    ASSERT_TRUE(ds->setFilter("GROUP = 0"));
    ds->setFiltered(true);
    EXPECT_GE(resets, 1);
    EXPECT_EQ(model.rowCount(), 2);
    // Editing through the model posts to the dataset.
    model.setEditable(true);
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("Zolder 2")));
    EXPECT_EQ(ds->lookup("MEMBERID", {"400"}, "NAME").toString(), QStringLiteral("Zolder 2"));
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("not a number")));
    EXPECT_EQ(ds->state(), DataSetState::Browse);
}
