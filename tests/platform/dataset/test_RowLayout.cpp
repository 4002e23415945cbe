// Rows are held in typed slots, not one QVariant per field, and calculated
// fields are computed when read: values of every type must come back as
// they went in (NULL and odd types included), calculated values must equal
// what the handler gives for the row's data at every step of editing, and
// filters on the slots must select what they select on plain values.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/MemoryProvider.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {

FieldDefList rowLayoutTypes()
{
    return {FieldDef::integer("ID"),         FieldDef::autoInc("SEQ"),      FieldDef::floating("LOAD"),
            FieldDef::string("NAME", 10),    FieldDef::boolean("LIVE"),     FieldDef::dateTime("STAMP"),
            FieldDef::date("DAY"),           FieldDef::time("AT"),          FieldDef::blob("IMAGE"),
            FieldDef::string("NOTE", 0)};
}

// Two values that compare equal only with the same type and value.
void expectSame(const QVariant &got, const QVariant &want, const char *where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(got.isValid(), want.isValid());
    EXPECT_EQ(got.typeId(), want.typeId());
    EXPECT_EQ(got, want);
}

} // namespace

TEST(RowLayout, EveryFieldTypeAndNullRoundTripsThroughTheRows)
{
    const QVariant N;
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 7));
    // One row per case: every field set (or NULL), read back as the same value.
    const QList<QVariantList> rows = {
        {1, 10, 2.5, QStringLiteral("Keuken"), true, stamp, QDate(1999, 12, 31), QTime(6, 30), QByteArray("\x00\xff", 2), QStringLiteral("x")},
        {2, 11, -0.0, QString(""), false, N, N, N, QByteArray(), QString(QStringLiteral("lang ").repeated(40))},
        {3, 12, N, N, N, N, N, N, N, N},
        {-2147483647 - 1, 2147483647, 1e300, QStringLiteral("é€𝄞"), N, stamp.addYears(-2000), QDate(1, 1, 1), QTime(0, 0), N, QString("")},
    };
    DataSet ds(QStringLiteral("cdsAll"));
    ds.setFieldDefs(rowLayoutTypes());
    ds.createDataSet();
    for (const auto &r : rows)
        ds.appendRecord(r);
    ds.mergeChangeLog(); // as stored
    ASSERT_EQ(ds.recordCount(), rows.size());

    auto check = [&](DataSet &d, const char *step) {
        SCOPED_TRACE(step);
        int i = 0;
        for (d.first(); !d.eof(); d.next(), ++i) {
            for (int f = 0; f < d.fieldCount(); ++f) {
                SCOPED_TRACE(d.fieldDefs()[f].name.toStdString());
                QVariant want;
                ASSERT_TRUE(coerceValue(d.fieldDefs()[f], rows[i][f], want));
                expectSame(d.field(f).value(), want, "current row");
                expectSame(d.valueAt(i, f), want, "valueAt");
                EXPECT_EQ(d.field(f).isNull(), !want.isValid());
            }
        }
        EXPECT_EQ(i, rows.size());
    };
    check(ds, "as appended");
    // The largest number is taken: a new row cannot be numbered, and says
    // so instead of wrapping round to a negative number.
    EXPECT_THROW(ds.appendRecord({5}), Error);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), rows.size());

    // Editing a row and cancelling leaves it as it was; posting new values
    // over every field and back again too.
    ds.first();
    ds.edit();
    for (int f = 0; f < ds.fieldCount(); ++f)
        ds.field(f).clear();
    ds.cancel();
    check(ds, "after cancel");
    ds.first();
    ds.edit();
    for (int f = 0; f < ds.fieldCount(); ++f)
        ds.field(f).clear();
    ds.fieldByName("ID").setAsInteger(1);
    ds.fieldByName("SEQ").setAsInteger(10);
    ds.post();
    EXPECT_TRUE(ds.fieldByName("NAME").isNull());
    ds.cancelUpdates();
    check(ds, "after cancelUpdates");

    // A clone reads the same rows; a packet written and read again holds them.
    auto clone = ds.clone();
    check(*clone, "clone");
    DataSet again(QStringLiteral("cdsAll"));
    again.setFieldDefs(rowLayoutTypes());
    again.loadFromXml(ds.saveToXml());
    check(again, "packet");
}

TEST(RowLayout, ValuesOfOtherTypesFromAStoreComeBackAsTheyWere)
{
    // A store that hands over a type the field's slot does not hold (a
    // 64-bit integer, a number for a text column) keeps it as given.
    const FieldDefList defs = {FieldDef::integer("ID"), FieldDef::string("NAME", 20), FieldDef::floating("LOAD"),
                               FieldDef::boolean("LIVE")};
    auto store = std::make_shared<MemoryProvider>(QStringLiteral("dsp"), defs, -1);
    store->rows().push_back({QVariant(qlonglong(5)), QVariant(7), QVariant(3), QVariant(1)});
    store->rows().push_back({QVariant(6), QVariant(QStringLiteral("b")), QVariant(1.5), QVariant(false)});
    DataSet ds(QStringLiteral("cds"));
    ds.setProvider(store);
    ds.open();
    ASSERT_EQ(ds.recordCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(r * 10 + f);
            expectSame(ds.valueAt(r, f), store->rows()[size_t(r)][size_t(f)], "valueAt");
        }
    // Sorting, locating and filtering read them by their value.
    ds.setIndexFieldNames(QStringLiteral("ID"));
    EXPECT_TRUE(ds.locate(QStringLiteral("ID"), {5}));
    ASSERT_TRUE(ds.setFilter(QStringLiteral("ID >= 5 and LIVE = TRUE")));
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("NAME").value(), QVariant(7));
}

namespace {

// The calculation under test: AName from a dictionary that can change, Aad
// from the row's own number.
struct Calc {
    QHash<QString, QString> names{{"T1", "Keuken"}, {"T2", "Hal"}, {"T3", "Zolder"}};
    QVariant name(const QVariant &id) const
    {
        return id.isValid() && names.contains(id.toString()) ? QVariant(names.value(id.toString())) : QVariant();
    }
    void attach(DataSet &ds)
    {
        ds.onCalcFields = [this](DataSet &d) {
            d.fieldByName("AName").setValue(name(d.fieldByName("ACTIONID").value()));
            const QVariant nr = d.fieldByName("NR").value();
            d.fieldByName("Aad").setValue(nr.isValid() ? QVariant(nr.toInt() * 10) : QVariant());
        };
    }
};

// Every way a calculated value is read gives what the calculation gives for
// the row's data, in every cursor.
void expectCalcFollowsData(DataSet &ds, const Calc &calc, const char *step)
{
    SCOPED_TRACE(step);
    for (int i = 0; i < ds.recordCount(); ++i) {
        const QVariant id = ds.valueAt(i, 1), nr = ds.valueAt(i, 2);
        const QVariant aad = nr.isValid() ? QVariant(nr.toInt() * 10) : QVariant();
        EXPECT_EQ(ds.valueAt(i, 3), calc.name(id)) << i;
        EXPECT_EQ(ds.valueAt(i, 4), aad) << i;
        if (nr.isValid()) {
            EXPECT_EQ(ds.lookup(QStringLiteral("NR"), {nr}, QStringLiteral("Aad")), aad) << i;
        }
    }
    for (ds.first(); !ds.eof(); ds.next()) {
        const QVariant nr = ds.fieldByName("NR").value();
        EXPECT_EQ(ds.fieldByName("AName").value(), calc.name(ds.fieldByName("ACTIONID").value()));
        EXPECT_EQ(ds.fieldByName("Aad").value(), nr.isValid() ? QVariant(nr.toInt() * 10) : QVariant());
    }
}

} // namespace

TEST(RowLayout, CalculatedFieldsReadOnDemandFollowEditsPostsAndCancels)
{
    Calc calc;
    DataSet ds(QStringLiteral("cdsSWC"));
    ds.setFieldDefs({FieldDef::integer("ID"), FieldDef::string("ACTIONID", 20), FieldDef::integer("NR"),
                     FieldDef::string("AName", 40).calculated(), FieldDef::integer("Aad").calculated()});
    calc.attach(ds);
    ds.createDataSet();
    for (int i = 1; i <= 6; ++i)
        ds.appendRecord({i, QStringLiteral("T%1").arg(i % 4), 7 - i});
    ds.mergeChangeLog(); // as stored
    auto clone = ds.clone(true);
    expectCalcFollowsData(ds, calc, "appended");
    expectCalcFollowsData(*clone, calc, "clone");

    // In an edit the calculated fields follow the buffer; a cancel brings
    // back the row's own.
    ds.first();
    ds.edit();
    ds.fieldByName("ACTIONID").setAsString("T2");
    ds.fieldByName("NR").setAsInteger(40);
    EXPECT_EQ(ds.fieldByName("AName").asString(), QStringLiteral("Hal"));
    EXPECT_EQ(ds.fieldByName("Aad").asInteger(), 400);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("AName").asString(), QStringLiteral("Keuken"));
    expectCalcFollowsData(ds, calc, "cancelled");

    // A post through one cursor shows in the other at once.
    clone->locate(QStringLiteral("ID"), {2});
    EXPECT_EQ(clone->fieldByName("AName").asString(), QStringLiteral("Hal"));
    ds.locate(QStringLiteral("ID"), {2});
    ds.edit();
    ds.fieldByName("ACTIONID").setAsString("T3");
    ds.post();
    EXPECT_EQ(clone->fieldByName("AName").asString(), QStringLiteral("Zolder"));
    expectCalcFollowsData(ds, calc, "posted");
    expectCalcFollowsData(*clone, calc, "posted, clone");

    // The data behind the calculation changes: a recalculation shows it
    // everywhere, also in rows read by position.
    calc.names["T0"] = "Tuin";
    ds.recalculateAll();
    expectCalcFollowsData(ds, calc, "recalculated");

    // Deleting, undoing every change, and clearing a field to NULL.
    ds.locate(QStringLiteral("ID"), {5});
    ds.remove();
    ds.cancelUpdates();
    EXPECT_EQ(ds.recordCount(), 6);
    ds.first();
    ds.edit();
    ds.fieldByName("NR").clear();
    ds.fieldByName("ACTIONID").clear();
    ds.post();
    EXPECT_TRUE(ds.fieldByName("AName").isNull());
    EXPECT_TRUE(ds.fieldByName("Aad").isNull());
    expectCalcFollowsData(ds, calc, "cleared");

    // Indexes and filters on calculated fields order and select by the
    // computed values.
    clone->setIndexFieldNames(QStringLiteral("Aad"));
    QList<QVariant> aads;
    for (clone->first(); !clone->eof(); clone->next())
        aads << clone->fieldByName("Aad").value();
    QList<QVariant> sorted = aads;
    // NULL first, then by number.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QVariant &a, const QVariant &b) {
        return a.isValid() != b.isValid() ? !a.isValid() : (a.isValid() && a.toInt() < b.toInt());
    });
    EXPECT_EQ(aads, sorted);
    EXPECT_FALSE(aads.first().isValid());
    ASSERT_TRUE(ds.setFilter(QStringLiteral("AName = 'Hal' or Aad >= 50")));
    ds.setFiltered(true);
    for (ds.first(); !ds.eof(); ds.next())
        EXPECT_TRUE(ds.fieldByName("AName").asString() == QStringLiteral("Hal") || ds.fieldByName("Aad").asInteger() >= 50);
    int expected = 0;
    for (int i = 0; i < clone->recordCount(); ++i)
        expected += clone->valueAt(i, 3) == QVariant(QStringLiteral("Hal")) || clone->valueAt(i, 4).toInt() >= 50;
    EXPECT_EQ(ds.recordCount(), expected);
    EXPECT_GT(expected, 0);
}

TEST(RowLayout, FiltersOnTheRowsSelectWhatTheyDoOnPlainValues)
{
    const QVariant N;
    const FieldDefList defs = {FieldDef::integer("ID"), FieldDef::integer("NR"), FieldDef::floating("LOAD"),
                               FieldDef::string("NAME", 20), FieldDef::boolean("LIVE"), FieldDef::dateTime("STAMP"),
                               FieldDef::time("AT")};
    const QDateTime t0(QDate(2024, 5, 1), QTime(12, 0));
    const QList<QVariantList> rows = {
        {1, 5, 1.5, "Keuken", true, t0, QTime(8, 0)},
        {2, -1, N, "keuken 2", false, t0.addDays(1), N},
        {3, N, 0.0, N, N, N, QTime(22, 15)},
        {4, 12, -3.25, "", true, t0.addDays(-1), QTime(0, 0)},
        {5, 0, 100.0, "O'Brien", false, N, QTime(12, 0)},
    };
    const char *texts[] = {
        "NR >= 0 and NR <= 5", "NR <> 5", "NR = -1", "LOAD > 1", "LOAD <= 0", "NAME = 'keuken'", "NAME = 'Keu*'",
        "NAME LIKE '%ien'", "NAME <> ''", "NAME IS NULL", "NR IS NOT NULL", "LIVE = TRUE", "LIVE = FALSE", "LIVE",
        "STAMP >= '2024-05-01'", "AT < '12:00:00'", "NR > LOAD", "NAME = 'O''Brien' or NR = 12", "NR = '5'",
        "(NR < 1 or LOAD >= 100) and not (ID = 5)",
    };
    DataSet ds(QStringLiteral("cds"));
    ds.setFieldDefs(defs);
    ds.createDataSet();
    for (const auto &r : rows)
        ds.appendRecord(r);
    std::vector<std::vector<QVariant>> plain;
    for (ds.first(); !ds.eof(); ds.next()) {
        std::vector<QVariant> v;
        for (int f = 0; f < ds.fieldCount(); ++f)
            v.push_back(ds.field(f).value());
        plain.push_back(v);
    }
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        QString err;
        auto expr = FilterExpr::parse(QString::fromLatin1(text), defs, &err);
        ASSERT_TRUE(expr) << err.toStdString();
        QList<int> want;
        for (const auto &v : plain)
            if (expr->matches(v.data()))
                want << v[0].toInt();
        ASSERT_TRUE(ds.setFilter(QString::fromLatin1(text)));
        ds.setFiltered(true);
        QList<int> got;
        for (ds.first(); !ds.eof(); ds.next())
            got << ds.fieldByName("ID").asInteger();
        ds.setFiltered(false);
        EXPECT_EQ(got, want);
    }
}

TEST(RowLayout, RowsSharingATextEachKeepTheirOwnThroughEditsDeletesAndReuse)
{
    // A store hands one string to many rows (a member's id on each of its
    // lines), and the rows keep it once. A row's text changed, emptied or
    // deleted leaves the other rows' texts as they were, also after the
    // places of released texts went to new ones; and a value boxed for its
    // odd type does the same.
    const FieldDefList defs = {FieldDef::integer("ID"), FieldDef::string("MEMBERID", 20), FieldDef::string("NOTE", 20),
                               FieldDef::integer("NR")};
    auto store = std::make_shared<MemoryProvider>(QStringLiteral("dsp"), defs, -1);
    const QString member = QStringLiteral("M1");
    std::map<int, QVariantList> model;
    for (int i = 0; i < 40; ++i) {
        const QVariant note = i % 3 == 0 ? QVariant() : QVariant(i % 3 == 1 ? QString(QStringLiteral("")) : member);
        const QVariant nr = i % 5 == 0 ? QVariant(qlonglong(i) << 33) : QVariant(i);
        model[i] = {i, member, note, nr};
        store->rows().push_back({i, member, note, nr});
    }
    DataSet ds(QStringLiteral("cds"));
    ds.setProvider(store);
    ds.open();
    store.reset();

    auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(ds.recordCount(), int(model.size()));
        for (int r = 0; r < ds.recordCount(); ++r) {
            const auto it = model.find(ds.valueAt(r, 0).toInt());
            ASSERT_NE(it, model.end());
            for (int f = 1; f < 4; ++f) {
                const QVariant got = ds.valueAt(r, f), &want = it->second[f];
                EXPECT_EQ(got, want) << it->first << "/" << f;
                EXPECT_EQ(got.typeId(), want.typeId()) << it->first << "/" << f;
                if (want.typeId() == QMetaType::QString) {
                    EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << it->first << "/" << f;
                }
            }
        }
    };
    check(0);
    int next = 40;
    for (int step = 1; step <= 300; ++step) {
        const int id = (step * 7) % next;
        const bool there = model.count(id) > 0 && ds.locate(QStringLiteral("ID"), {id});
        if (there && step % 4 == 0) {
            ds.remove();
            model.erase(id);
        } else if (there) {
            // A new string each time: some equal to texts held, some not.
            const QVariant text = step % 3 == 0 ? QVariant() : QVariant(QStringLiteral("M%1").arg(step % 6));
            ds.edit();
            ds.fieldByName("MEMBERID").setValue(text);
            if (step % 2)
                ds.fieldByName("NR").setValue(step);
            ds.post();
            model[id][1] = text;
            if (step % 2)
                model[id][3] = step;
        } else {
            const QVariant text(QStringLiteral("N%1").arg(step % 4));
            ds.appendRecord({next, text, member, step});
            model[next] = {next, text, member, step};
            ++next;
        }
        if (step % 25 == 0)
            check(step);
    }
    check(301);
}
