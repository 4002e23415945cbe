// Opening from a provider: rows stored as they are read, texts kept exactly
// (repeats shared, neighbours that differ never merged), a read that fails
// part way, and memory that stays flat over many open/change/close rounds.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FetchSink.h"
#include "platform/dataset/MemoryProvider.h"
#include "platform/dataset/OffThreadOpen.h"
#include "platform/log/Log.h"
#include "support/HeapInUse.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace trv;
using trv::test::heapInUse;

namespace {

FieldDefList lineFields()
{
    return {FieldDef::integer("SWCID"), FieldDef::string("MEMBERID", 20), FieldDef::integer("ACTIONNR"),
            FieldDef::string("DATANAME", 20), FieldDef::string("AName", 40).calculated()};
}

std::shared_ptr<MemoryProvider> lineStore()
{
    return std::make_shared<MemoryProvider>(QStringLiteral("dspSWC"), lineFields());
}

std::unique_ptr<DataSet> openLines(const std::shared_ptr<DataProvider> &store, const QString &index = QString())
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsSWC"));
    ds->setFieldDefs(lineFields());
    ds->setIndexFieldNames(index);
    ds->setProvider(store);
    ds->afterPost = [](DataSet &d) { d.applyUpdates(0); };
    ds->open();
    return ds;
}

// Hands some rows of an inner store, then fails as a dropped connection does.
class FailingPartWay : public DataProvider, public StreamingProvider {
public:
    FailingPartWay(std::shared_ptr<MemoryProvider> inner, int rowsBeforeFailing)
        : m_inner(std::move(inner)), m_rows(rowsBeforeFailing)
    {
    }
    QString providerName() const override { return m_inner->providerName(); }
    FetchResult fetch(const FetchRequest &request) override { return m_inner->fetch(request); }
    void fetchInto(const FetchRequest &request, FetchSink &sink) override
    {
        if (!failing) {
            fetchRows(*m_inner, request, sink);
            return;
        }
        FetchResult r = m_inner->fetch(request);
        sink.begin(r.fields, r.inIndexOrderOnly, r.rows.size());
        for (int i = 0; i < m_rows && i < int(r.rows.size()); ++i)
            sink.row(r.rows[size_t(i)]);
        throw Error(QStringLiteral("EIBNativeException"), QStringLiteral("connection lost"));
    }
    std::vector<UpdateResult> applyUpdates(const FieldDefList &fields, int keyField,
                                           const std::vector<UpdateRecord> &records) override
    {
        return m_inner->applyUpdates(fields, keyField, records);
    }
    bool failing = false;

private:
    std::shared_ptr<MemoryProvider> m_inner;
    int m_rows;
};

// Reads on the thread that runs its read, and hands the rows only once the
// thread that opens has run a call queued before the open, which it does
// only while it turns its event loop during the read (or after 5 s).
// readHere: it declines, and the rows are read where the open runs.
class WaitsForTheOpener : public DataProvider, public StreamingProvider, public OffThreadReading {
public:
    explicit WaitsForTheOpener(std::shared_ptr<MemoryProvider> inner) : m_inner(std::move(inner)) {}
    QString providerName() const override { return m_inner->providerName(); }
    FetchResult fetch(const FetchRequest &request) override { return m_inner->fetch(request); }
    void fetchInto(const FetchRequest &request, FetchSink &sink) override
    {
        readOn = QThread::currentThread();
        fetchRows(*m_inner, request, sink);
    }
    Read prepareRead(const FetchRequest &request) override
    {
        Read r;
        r.rows = [this, request](FetchSink &sink) {
            if (readHere)
                return false;
            readOn = QThread::currentThread();
            QDeadlineTimer deadline(5000);
            while (!openerTurned.load() && !deadline.hasExpired())
                QThread::msleep(1);
            sawTurn = openerTurned.load();
            fetchRows(*m_inner, request, sink);
            return true;
        };
        r.done = [this] { doneOn = QThread::currentThread(); };
        return r;
    }
    std::vector<UpdateResult> applyUpdates(const FieldDefList &fields, int keyField,
                                           const std::vector<UpdateRecord> &records) override
    {
        return m_inner->applyUpdates(fields, keyField, records);
    }
    bool readHere = false;
    std::atomic<bool> openerTurned{false};
    bool sawTurn = false;
    QThread *readOn = nullptr, *doneOn = nullptr;

private:
    std::shared_ptr<MemoryProvider> m_inner;
};

} // namespace

TEST(DataSetLoading, AnOpenOffTheWindowThreadReadsElsewhereWhileTheWindowTurns)
{
    auto store = lineStore();
    {
        auto writer = openLines(store);
        for (int nr = 1; nr <= 3; ++nr) {
            writer->append();
            writer->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("1001"));
            writer->fieldByName(QStringLiteral("ACTIONNR")).setValue(nr);
            writer->post();
        }
    }
    for (const bool readHere : {false, true}) {
        SCOPED_TRACE(readHere ? "the provider declines" : "read on a worker");
        auto provider = std::make_shared<WaitsForTheOpener>(store);
        provider->readHere = readHere;
        DataSet ds(QStringLiteral("cdsSWC"));
        ds.setFieldDefs(lineFields());
        ds.setProvider(provider);
        bool openedMeanwhile = false, refusedMeanwhile = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                provider->openerTurned = true;
                // Opening it again meanwhile leaves it to the read under way.
                openedMeanwhile = true;
                try {
                    openOffWindowThread(ds);
                } catch (const Error &) {
                    refusedMeanwhile = true;
                }
            },
            Qt::QueuedConnection);
        openOffWindowThread(ds);
        EXPECT_TRUE(ds.active());
        EXPECT_EQ(ds.recordCount(), 3);
        if (readHere) {
            EXPECT_EQ(provider->readOn, QThread::currentThread());
        } else {
            EXPECT_TRUE(openedMeanwhile);
            EXPECT_NE(provider->readOn, QThread::currentThread());
            EXPECT_TRUE(provider->sawTurn);
            EXPECT_EQ(provider->doneOn, QThread::currentThread());
            EXPECT_TRUE(refusedMeanwhile);
        }
        QCoreApplication::processEvents();
    }
}

TEST(DataSetLoading, TextsComeBackExactlyAsStoredWhereNeighboursDifferOrRepeat)
{
    // One column's values in row order; an invalid QVariant is NULL.
    const QVariantList values = {QVariant(), QString(""), QString(""), QVariant(), QStringLiteral("x"), QStringLiteral("X"),
                                 QStringLiteral("x"), QStringLiteral("x "), QStringLiteral("x"), QStringLiteral("é"),
                                 QStringLiteral("e"), QStringLiteral("twintig tekens lang!"), QString("")};
    for (const QString &index : {QString(), QStringLiteral("DATANAME;SWCID")}) {
        SCOPED_TRACE(index.toStdString());
        auto store = lineStore();
        for (int i = 0; i < values.size(); ++i)
            store->addRow({i + 1, QStringLiteral("M%1").arg(i / 4), i, values[i]});
        auto ds = openLines(store);
        ASSERT_EQ(ds->recordCount(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {i + 1}));
            Field &f = ds->fieldByName(QStringLiteral("DATANAME"));
            EXPECT_EQ(f.isNull(), !values[i].isValid());
            EXPECT_EQ(f.asString(), values[i].toString());
            EXPECT_EQ(ds->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("M%1").arg(i / 4));
        }
        // A shared text changed in one row stays as it was in the others.
        ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {8}));
        ds->edit();
        ds->fieldByName(QStringLiteral("MEMBERID")).setAsString(QStringLiteral("ander"));
        ds->post();
        ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {7}));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("M1"));
        ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {8}));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("ander"));
    }
}

TEST(DataSetLoading, AReadThatFailsPartWayLeavesTheDataSetAsItWas)
{
    auto store = lineStore();
    for (int i = 1; i <= 10; ++i)
        store->addRow({i, QStringLiteral("M1"), i, QStringLiteral("lijn %1").arg(i)});
    auto failing = std::make_shared<FailingPartWay>(store, 4);
    auto ds = openLines(failing, QStringLiteral("ACTIONNR"));
    ASSERT_EQ(ds->recordCount(), 10);
    ds->last();

    // Reading again: the rows on screen stay, where they were.
    store->addRow({11, QStringLiteral("M1"), 11, QStringLiteral("lijn 11")});
    failing->failing = true;
    EXPECT_THROW(ds->reload(), Error);
    EXPECT_TRUE(ds->active());
    EXPECT_EQ(ds->recordCount(), 10);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DATANAME")).asString(), QStringLiteral("lijn 10"));

    // Opening: it stays closed, with none of the rows read before the failure.
    ds->close();
    EXPECT_THROW(ds->open(), Error);
    EXPECT_FALSE(ds->active());

    // Once the store answers again, every row is there.
    failing->failing = false;
    ds->open();
    EXPECT_EQ(ds->recordCount(), 11);
}

TEST(DataSetLoading, OpenChangeAndCloseAThousandTimesHoldsNoMoreMemoryAndLosesNothing)
{
    // Every text different from every other: nothing to share.
    auto store = lineStore();
    for (int i = 1; i <= 2000; ++i)
        store->addRow({i, QStringLiteral("lid %1").arg(i), i % 100, QStringLiteral("naam %1").arg(i * 7919)});
    auto round = [&](int n) {
        auto ds = openLines(store, QStringLiteral("MEMBERID;ACTIONNR"));
        ASSERT_EQ(ds->recordCount(), 2000);
        const int key = 1 + n % 2000;
        ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {key}));
        ds->edit();
        ds->fieldByName(QStringLiteral("DATANAME")).setAsString(QStringLiteral("ronde %1").arg(n));
        ds->post();
        EXPECT_EQ(ds->changeCount(), 0);
        ds->close();
    };
    for (int n = 0; n < 50; ++n)
        round(n);
    const size_t before = heapInUse();
    for (int n = 50; n < 1000; ++n)
        round(n);
    const size_t after = heapInUse();
    // The store's own texts are as long as they were (same digits); a leak
    // of even a few bytes a round would show well above this.
    EXPECT_LT(after, before + 32 * 1024) << "heap grew from " << before << " to " << after;

    // The last change of each row is in the store.
    auto ds = openLines(store);
    for (int n : {998, 999}) {
        ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {1 + n % 2000}));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("DATANAME")).asString(), QStringLiteral("ronde %1").arg(n));
    }
    ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {1500}));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DATANAME")).asString(), QStringLiteral("naam %1").arg(1500 * 7919));
}

TEST(DataSetLoading, ManyRowsComeInTheOrderOfTheirIndexLikeFewDo)
{
    // Enough rows for the open to sort them its faster way; values that
    // repeat, differ in case only, are NULL or negative, in no order.
    constexpr int kRows = 6000;
    struct Line {
        int key;
        QVariant member, nr;
    };
    std::vector<Line> lines;
    QRandomGenerator random(81);
    auto store = lineStore();
    for (int i = 1; i <= kRows; ++i) {
        const int m = int(random.bounded(300));
        QVariant member = m % 37 == 0 ? QVariant() : QVariant(QString::fromLatin1(m % 2 ? "lid %1" : "LID %1").arg(m / 2));
        QVariant nr = m % 41 == 0 ? QVariant() : QVariant(int(random.bounded(-50, 50)));
        store->addRow({i, member, nr, QStringLiteral("lijn %1").arg(i)});
        lines.push_back({i, member, nr});
    }
    auto compareText = [](const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs) {
        if (!a.isValid() || !b.isValid())
            return int(a.isValid()) - int(b.isValid());
        return QString::compare(a.toString(), b.toString(), cs);
    };
    auto compareNumber = [](const QVariant &a, const QVariant &b) {
        if (!a.isValid() || !b.isValid())
            return int(a.isValid()) - int(b.isValid());
        return a.toInt() < b.toInt() ? -1 : (a.toInt() > b.toInt() ? 1 : 0);
    };
    const struct {
        const char *fields;
        IndexOptions options;
        const char *desc;
        Qt::CaseSensitivity cs;
        bool memberFirst, nrDescending;
        int deleted; // rows deleted before the rows are sorted again (the first ones)
    } cases[] = {
        {"MEMBERID;ACTIONNR", {}, "", Qt::CaseSensitive, true, false, 0},
        {"MEMBERID;ACTIONNR", IndexOption::CaseInsensitive, "", Qt::CaseInsensitive, true, false, 0},
        {"ACTIONNR;MEMBERID", {}, "ACTIONNR", Qt::CaseSensitive, false, true, 0},
        // The last rows take the deleted ones' places: the rows are no
        // longer in their own order when they are sorted again.
        {"MEMBERID;ACTIONNR", {}, "", Qt::CaseSensitive, true, false, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + c.desc);
        auto ds = std::make_unique<DataSet>(QStringLiteral("cdsSWC"));
        ds->setFieldDefs(lineFields());
        ds->addIndex(QStringLiteral("order"), QString::fromLatin1(c.fields), c.options, QString::fromLatin1(c.desc));
        ds->setIndexName(QStringLiteral("order"));
        ds->setProvider(store);
        ds->open();
        std::vector<Line> want = lines;
        if (c.deleted) {
            for (int key = 1; key <= c.deleted; ++key) {
                ASSERT_TRUE(ds->locate(QStringLiteral("SWCID"), {key}));
                ds->remove();
            }
            ds->setIndexName(QString());
            ds->setIndexName(QStringLiteral("order"));
            want.erase(want.begin(), want.begin() + c.deleted);
        }
        std::stable_sort(want.begin(), want.end(), [&](const Line &a, const Line &b) {
            int byMember = compareText(a.member, b.member, c.cs);
            int byNr = compareNumber(a.nr, b.nr);
            if (c.nrDescending)
                byNr = -byNr;
            const int first = c.memberFirst ? byMember : byNr, second = c.memberFirst ? byNr : byMember;
            return first != 0 ? first < 0 : second < 0;
        });
        ASSERT_EQ(ds->recordCount(), int(want.size()));
        int at = 0;
        for (ds->first(); !ds->eof(); ds->next(), ++at)
            ASSERT_EQ(ds->fieldByName(QStringLiteral("SWCID")).asInteger(), want[size_t(at)].key) << "row " << at;
        // A search by the index finds the first of equal keys as before.
        const Line &probe = want[want.size() / 3];
        if (c.memberFirst && c.cs == Qt::CaseSensitive && probe.member.isValid() && probe.nr.isValid()) {
            ASSERT_TRUE(ds->locate(QStringLiteral("MEMBERID;ACTIONNR"), {probe.member, probe.nr}));
            const auto first = std::find_if(want.begin(), want.end(), [&](const Line &l) {
                return l.member == probe.member && l.nr == probe.nr;
            });
            EXPECT_EQ(ds->fieldByName(QStringLiteral("SWCID")).asInteger(), first->key);
        }
    }
}

namespace {

// Gives its rows in no order of their own for an index that is the table's
// own order, as the project database gives the line tables.
class InIndexOrderOnly : public DataProvider {
public:
    explicit InIndexOrderOnly(std::shared_ptr<MemoryProvider> inner) : m_inner(std::move(inner)) {}
    QString providerName() const override { return m_inner->providerName(); }
    FetchResult fetch(const FetchRequest &request) override
    {
        FetchResult r = m_inner->fetch(request);
        r.inIndexOrderOnly = true;
        return r;
    }
    std::vector<UpdateResult> applyUpdates(const FieldDefList &fields, int keyField,
                                           const std::vector<UpdateRecord> &records) override
    {
        return m_inner->applyUpdates(fields, keyField, records);
    }

private:
    std::shared_ptr<MemoryProvider> m_inner;
};

} // namespace

// Rows opened in an index's order are numbered in it: a cursor without an
// index (a private one made for one look) walks them in that order, with the
// rows added since at their places, as they were opened, after rows went,
// and with a row put between two.
TEST(DataSetLoading, ACursorWithoutAnIndexWalksRowsInTheOrderTheyWereOpenedIn)
{
    auto inner = lineStore();
    constexpr int kRows = 5000;
    QRandomGenerator random(7);
    std::vector<std::pair<QString, int>> keys; // SWCID - 1 -> its index key
    for (int i = 1; i <= kRows; ++i) {
        const QString member = QStringLiteral("lid %1").arg(random.bounded(400), 3, 10, QLatin1Char('0'));
        const int nr = int(random.bounded(100));
        inner->addRow({i, member, nr, QString()});
        keys.emplace_back(member, nr);
    }
    std::vector<int> opened(kRows); // SWCIDs in the index's order
    for (int i = 0; i < kRows; ++i)
        opened[size_t(i)] = i + 1;
    std::stable_sort(opened.begin(), opened.end(), [&](int a, int b) { return keys[size_t(a - 1)] < keys[size_t(b - 1)]; });
    auto walk = [](DataSet &ds) {
        std::vector<int> ids;
        auto c = ds.clone(true);
        for (c->first(); !c->eof(); c->next())
            ids.push_back(c->fieldByName(QStringLiteral("SWCID")).asInteger());
        return ids;
    };
    const struct {
        const char *what;
        std::function<void(DataSet &, std::vector<int> &)> change;
    } cases[] = {
        {"as opened", [](DataSet &, std::vector<int> &) {}},
        {"a row added",
         [](DataSet &ds, std::vector<int> &want) {
             ds.appendRecord({kRows + 1, QStringLiteral("lid 000"), 0, QString()});
             want.push_back(kRows + 1);
         }},
        {"rows deleted",
         [](DataSet &ds, std::vector<int> &want) {
             for (int id : {want[0], want[10], want[want.size() / 2]}) {
                 ASSERT_TRUE(ds.locate(QStringLiteral("SWCID"), {id}));
                 ds.remove();
                 want.erase(std::find(want.begin(), want.end(), id));
             }
         }},
        {"a row put between two",
         [](DataSet &ds, std::vector<int> &want) {
             ds.setIndexFieldNames(QString());
             ds.first();
             ds.moveBy(99);
             ds.insert();
             ds.fieldByName(QStringLiteral("SWCID")).setAsInteger(kRows + 2);
             ds.post();
             want.insert(want.begin() + 99, kRows + 2);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = std::make_unique<DataSet>(QStringLiteral("cdsSWC"));
        ds->setFieldDefs(lineFields());
        ds->setIndexFieldNames(QStringLiteral("MEMBERID;ACTIONNR"));
        ds->setProvider(std::make_shared<InIndexOrderOnly>(inner));
        ds->setLogChanges(false);
        ds->open();
        std::vector<int> want = opened;
        c.change(*ds, want);
        EXPECT_EQ(walk(*ds), want);
    }
}
