// Opening a dataset (from its provider, a file or given rows), closing it,
// and reading its rows again.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetTable.h"
#include "platform/dataset/FetchSink.h"
#include "platform/core/Memory.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <utility>

namespace trv {

void DataSet::attach(std::shared_ptr<DataSetTable> t)
{
    detach();
    m_table = std::move(t);
    m_table->cursors.push_back(this);
    forgetNamedFields();
}

void DataSet::detach()
{
    if (!m_table)
        return;
    auto &c = m_table->cursors;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    if (m_table->owner == this)
        m_table->owner = nullptr;
    m_table.reset();
    forgetNamedFields();
}

struct DataSetTable::Loader {
    // What does not make it into the rows, per field: the first row and how many.
    struct Loss {
        qint64 firstRow = 0, count = 0;
        QString why;
    };

    FieldDefList src, defs;
    QString source;
    bool refuseLoss;
    std::shared_ptr<DataSetTable> table;
    int n = 0;
    std::vector<int> map;
    bool identity = false;
    std::vector<Loss> notConverted, notKept;
    int maxAuto = 0;
    std::vector<int> autoIncs; // the AutoInc fields
    qint64 rowNo = 0;
    // Typed rows: the row being filled. Both ways in: the texts read so
    // far, so that a text read again (the member of a run of its action
    // lines, an action id) shares the stored copy.
    DataSetRow *pending = nullptr;
    std::optional<Utf8Texts> texts;

    // persistent: the dataset's own fields, which the rows go into; null:
    // the rows' fields become the dataset's. Nothing of the dataset itself
    // is kept until finish: the rows may be read on another thread.
    Loader(const FieldDefList *persistent, const FieldDefList &srcFields, const QString &src_, bool refuse)
        : src(srcFields), source(src_), refuseLoss(refuse)
    {
        defs = persistent ? *persistent : src;
        if (!persistent) {
            FieldDefList clean;
            for (const FieldDef &x : defs)
                addFieldDef(clean, x);
            defs = clean;
        }
        table = std::make_shared<DataSetTable>(defs);
        n = defs.size();
        map.assign(size_t(src.size()), -1);
        identity = src.size() == n;
        for (int j = 0; j < src.size(); ++j) {
            const int i = indexOfField(defs, src[j].name);
            if (i >= 0 && defs[i].kind != FieldKind::Calculated)
                map[size_t(j)] = i;
            // A provider that fetched in this layout leaves the calculated
            // fields empty in their places: its rows are taken as they are.
            const bool samePlace = map[size_t(j)] == j || (i == j && defs[i].kind == FieldKind::Calculated);
            if (!samePlace || (i >= 0 && defs[i].type != src[j].type))
                identity = false;
        }
        for (int i = 0; i < n; ++i)
            if (defs[i].type == FieldType::AutoInc)
                autoIncs.push_back(i);
        notConverted.resize(size_t(n));
        notKept.resize(size_t(src.size()));
    }

    void add(std::vector<QVariant> &in)
    {
        ++rowNo;
        RowLayout &layout = table->layout;
        DataSetRow *row = table->newRow();
        if (identity && int(in.size()) == n) {
            for (int i = 0; i < n; ++i) {
                QVariant &x = in[size_t(i)];
                if (!putString(row, i, x))
                    layout.set(row, i, std::move(x));
            }
        } else {
            for (size_t j = 0; j < in.size() && j < map.size(); ++j) {
                if (!in[j].isValid())
                    continue;
                const int i = map[j];
                if (i < 0) {
                    Loss &l = notKept[j];
                    if (l.count++ == 0)
                        l.firstRow = rowNo;
                    continue;
                }
                // Text is kept whole: a field's size limits what is typed,
                // not what was stored.
                if (defs[i].type == FieldType::String && in[j].typeId() == QMetaType::QString) {
                    if (!putString(row, i, in[j]))
                        layout.set(row, i, std::move(in[j]));
                    continue;
                }
                QVariant out;
                QString err;
                if (coerceValue(defs[i], in[j], out, &err)) {
                    layout.set(row, i, std::move(out));
                } else {
                    Loss &l = notConverted[size_t(i)];
                    if (l.count++ == 0) {
                        l.firstRow = rowNo;
                        l.why = err;
                    }
                }
            }
        }
        keep(row);
    }

    // A string into a Text slot of the new row, shared with an equal text
    // stored before; false for any other value or slot.
    bool putString(DataSetRow *row, int i, const QVariant &x)
    {
        RowLayout &layout = table->layout;
        if (x.typeId() != QMetaType::QString || layout.kind(i) != SlotKind::Text)
            return false;
        if (!texts)
            texts.emplace(layout.texts(), n);
        layout.putText(row, i, texts->add(i, *static_cast<const QString *>(x.constData())));
        return true;
    }

    // Typed rows (see TypedRows), where the rows come in the fields' own
    // layout: each value straight into its slot.
    bool takesTyped() const { return identity; }
    void startRow()
    {
        ++rowNo;
        pending = table->newRow();
    }
    void putInt(int f, int v)
    {
        RowLayout &layout = table->layout;
        if (layout.kind(f) == SlotKind::Int)
            layout.putInt(pending, f, v);
        else
            layout.set(pending, f, QVariant(v));
    }
    void putText(int f, const char *utf8, size_t bytes)
    {
        RowLayout &layout = table->layout;
        if (layout.kind(f) != SlotKind::Text) {
            layout.set(pending, f, QVariant(QString::fromUtf8(utf8, qsizetype(bytes))));
            return;
        }
        if (!texts)
            texts.emplace(layout.texts(), n);
        layout.putText(pending, f, texts->add(f, utf8, bytes));
    }
    void putValue(int f, QVariant &&v) { table->layout.set(pending, f, std::move(v)); }
    void endRow()
    {
        DataSetRow *row = pending;
        pending = nullptr;
        keep(row);
    }

    ~Loader()
    {
        // A row begun when the read failed.
        if (pending && table)
            table->freeRow(pending);
    }
    Loader(const Loader &) = delete;
    Loader &operator=(const Loader &) = delete;

    // A row complete: added to the table.
    void keep(DataSetRow *row)
    {
        const RowLayout &layout = table->layout;
        for (const int i : autoIncs)
            if (!layout.isNull(row, i))
                maxAuto = std::max(maxAuto, layout.value(row, i).toInt());
        row->order = table->nextOrder++;
        row->slot = quint32(table->rows.size());
        table->rows.push_back(row);
    }

    // Opens the dataset on the rows; see openWith.
    bool finish(DataSet &ds)
    {
        const QString from = source.isEmpty() ? QString() : QStringLiteral("'%1' ").arg(source);
        auto rowsText = [](const Loss &l) {
            return l.count > 1 ? QStringLiteral("row %1 and %2 more").arg(l.firstRow).arg(l.count - 1)
                               : QStringLiteral("row %1").arg(l.firstRow);
        };
        // What would not be kept, per field: the class a log line names, what,
        // and what becomes of it when the source is opened all the same.
        struct Lost {
            QString cls, what, then;
        };
        std::vector<Lost> losses;
        for (int i = 0; i < n; ++i) {
            const Loss &l = notConverted[size_t(i)];
            if (l.count > 0)
                losses.push_back({QStringLiteral("EConvertError"),
                                  QStringLiteral("field '%1': %2 (%3)").arg(defs[i].name, l.why, rowsText(l)),
                                  QStringLiteral("left empty")});
        }
        if (!source.isEmpty())
            for (int j = 0; j < src.size(); ++j) {
                const Loss &l = notKept[size_t(j)];
                if (l.count > 0)
                    losses.push_back({QStringLiteral("EDatabaseError"),
                                      QStringLiteral("field '%1' is not a field of this dataset (%2)").arg(src[j].name, rowsText(l)),
                                      QStringLiteral("its values are not kept")});
            }
        if (refuseLoss && !losses.empty()) {
            // The rows made so far go with the table; the dataset stays as it was.
            QStringList what;
            for (const Lost &l : losses)
                what << l.what;
            ds.raise(QStringLiteral("%1is not opened, it cannot be kept whole: %2").arg(from, what.join(QStringLiteral("; "))),
                     QStringLiteral("EDataPacketError"));
        }
        for (const Lost &l : losses)
            logError(ds.name() + QStringLiteral(".Open"), QStringLiteral("%1: %2%3; %4").arg(l.cls, from, l.what, l.then));
        const bool lost = !losses.empty();
        settle();
        ds.m_fileInStep.clear();
        table->nextAutoInc = qint64(maxAuto) + 1;
        table->logChanges = ds.m_logChanges;
        table->provider = ds.m_provider;
        table->owner = &ds;
        const size_t rows = table->rows.size();
        ds.attach(std::move(table));
        ds.finishOpen();
        if (rows >= kGiveBackRows) {
            if (givenBack < 0)
                givenBack = memory::giveBackFreed();
            logInfo(QStringLiteral("%1.Open: %2 rows, %3 KiB freed by the read given back to the system")
                        .arg(ds.name()).arg(rows).arg(givenBack / 1024));
        }
        return lost;
    }

    // Once every row is in: what only the reading needed (the texts read so
    // far) let go, and with many rows what the read freed given back to the
    // system. On the thread that read them when that is another than the
    // window's (it touches the new table only), else in finish.
    void settle()
    {
        texts.reset();
        // The list grew by doubling while the rows came: up to half of it
        // unused (a copy of a million pointers takes a few milliseconds).
        if (table && table->rows.capacity() - table->rows.size() >= kGiveBackRows)
            table->rows.shrink_to_fit();
        if (table && table->rows.size() >= kGiveBackRows && givenBack < 0 && !onGuiThread())
            givenBack = memory::giveBackFreed();
    }
    qint64 givenBack = -1; // bytes given back by settle; -1: not yet

    // From this many rows on, an open gives what its reading freed back to
    // the system (the time that takes is small beside the read's).
    static constexpr size_t kGiveBackRows = 20000;
};

bool DataSet::openWith(const FieldDefList &src, std::vector<std::vector<QVariant>> &&rows, const QString &source,
                       bool refuseLoss)
{
    DataSetTable::Loader loader(m_persistentFields ? &m_defs : nullptr, src, source, refuseLoss);
    loader.table->reserve(rows.size());
    for (auto &in : rows) {
        loader.add(in);
        // What was read is let go as it is stored, not all at the end.
        std::vector<QVariant>().swap(in);
    }
    return loader.finish(*this);
}

void DataSetTable::openFromProvider(DataSet &ds, bool closeFirst, bool offWindowThread)
{
    // Something the waiting window thread ran meanwhile opens it again:
    // the read under way opens it.
    if (beingReadOffWindowThread(ds))
        ds.raise(QStringLiteral("its rows are being read"));
    // The sink fills a table of its own, with the dataset's fields as they
    // are now: the dataset itself is not touched until the rows are all
    // there. Shared with a read on another thread, which owns it as long as
    // it runs: a wait that gives the read up leaves the sink to it.
    struct Sink : FetchSink {
        std::optional<FieldDefList> persistent;
        std::optional<Loader> loader;
        bool inIndexOrderOnly = false;
        explicit Sink(const DataSet &d)
        {
            if (d.m_persistentFields)
                persistent = d.m_defs;
        }
        void begin(const FieldDefList &fields, bool inOrder, size_t rowsExpected) override
        {
            loader.emplace(persistent ? &*persistent : nullptr, fields, QString(), false);
            inIndexOrderOnly = inOrder;
            if (rowsExpected)
                loader->table->reserve(rowsExpected);
        }
        void row(std::vector<QVariant> &values) override { loader->add(values); }
        TypedRows *typedRows() override { return loader && loader->takesTyped() ? &typed : nullptr; }
        struct Typed : TypedRows {
            Sink &s;
            explicit Typed(Sink &sink) : s(sink) {}
            void startRow() override { s.loader->startRow(); }
            void putInt(int field, int value) override { s.loader->putInt(field, value); }
            void putText(int field, const char *utf8, size_t bytes) override { s.loader->putText(field, utf8, bytes); }
            void putValue(int field, QVariant &&value) override { s.loader->putValue(field, std::move(value)); }
            void endRow() override { s.loader->endRow(); }
        } typed{*this};
    };
    const auto sink = std::make_shared<Sink>(ds);
    FetchRequest req;
    req.indexFieldNames = ds.indexFieldNames();
    if (ds.m_persistentFields)
        req.fields = ds.m_defs;
    const bool read = offWindowThread && readOffWindowThread(ds, req, sink, [sink] {
        if (sink->loader)
            sink->loader->settle();
    });
    if (!read)
        fetchRows(*ds.m_provider, req, *sink);
    if (!sink->loader)
        sink->begin(req.fields.isEmpty() ? ds.m_defs : req.fields, false, 0);
    if (closeFirst)
        ds.close();
    ds.m_orderFromIndex = sink->inIndexOrderOnly && !ds.indexFieldNames().isEmpty();
    sink->loader->finish(ds);
}

void DataSet::finishOpen()
{
    m_isClone = false;
    m_state = DataSetState::Browse;
    buildFields();
    try {
        resolveIndex();
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".Open/Index"), e);
        m_index.clear();
    }
    resolveFilter();
    try {
        resolveMasterLink();
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".Open/MasterLink"), e);
    }
    if (m_table->hasCalc && onCalcFields)
        storeInternalCalc(*m_table, [this](QVariant *v) { calcRow(v); });
    m_sortedValid = false;
    rebuildView(false);
    if (m_orderFromIndex) {
        // Rows fetched unsorted for an index in the table's own order: that
        // sort is their order too (as if the store had sorted them).
        m_orderFromIndex = false;
        double order = 1;
        if (!m_sortedValid)
            rebuildSorted();
        for (DataSetRow *r : m_sorted)
            r->order = order++;
        m_table->nextOrder = order;
    }
    m_bof = true;
    m_eof = m_view.empty();
    emit stateChanged();
    fire(afterOpen);
    afterMove(true);
}

void DataSet::open()
{
    if (active())
        return;
    if (m_provider) {
        // The rows go into the new table as they are read.
        DataSetTable::openFromProvider(*this, false);
        return;
    }
    if (!m_fileName.isEmpty() && QFile::exists(m_fileName)) {
        loadFromFile(m_fileName);
        return;
    }
    if (m_defs.isEmpty())
        raise(QStringLiteral("Missing data provider or data packet"));
    createDataSet();
}

void DataSet::createDataSet()
{
    if (m_defs.isEmpty())
        raise(QStringLiteral("Missing field definitions"));
    if (active())
        close();
    std::vector<std::vector<QVariant>> none;
    openWith(m_defs, std::move(none));
}

void DataSet::close()
{
    if (!active())
        return;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        try {
            post();
        } catch (const std::exception &e) {
            logException(name() + QStringLiteral(".Close/Post"), e);
            cancel();
        }
    }
    try {
        fire(beforeClose);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".BeforeClose"), e);
    }
    if (!m_isClone && m_table && m_table->owner == this) {
        if (!m_table->log.empty() && m_table->provider) {
            try {
                applyUpdates(0);
            } catch (const std::exception &e) {
                logException(name() + QStringLiteral(".Close/ApplyUpdates"), e);
            }
            if (!m_table->log.empty())
                logError(name() + QStringLiteral(".Close"),
                         QStringLiteral("%1 change(s) could not be applied and are dropped with the cached rows")
                             .arg(m_table->log.size()));
        }
        // Rows that hold what the file holds are not written again: an
        // unchanged file stays byte for byte as it is.
        const bool inStep = !m_fileInStep.isEmpty() && m_editsInStep == m_table->edits
                            && QFileInfo(m_fileInStep).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
        if (!m_fileName.isEmpty() && !inStep) {
            try {
                saveToFile(m_fileName);
            } catch (const std::exception &e) {
                logException(name() + QStringLiteral(".Close/SaveToFile"), e);
            }
        }
    }
    detach();
    m_fileInStep.clear();
    m_isClone = false;
    m_state = DataSetState::Inactive;
    m_buf.clear();
    m_editRow = nullptr;
    m_view.clear();
    m_sorted.clear();
    m_sortedValid = false;
    m_cur = nullptr;
    m_pos = -1;
    m_eof = m_bof = true;
    buildFields();
    emit stateChanged();
    emitReset();
    try {
        fire(afterClose);
    } catch (const std::exception &e) {
        logException(name() + QStringLiteral(".AfterClose"), e);
    }
    notifyDetails(true);
}

void DataSet::emptyDataSet()
{
    checkActive();
    if (m_state != DataSetState::Browse)
        cancel();
    m_table->clearRows();
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    QVariant key;
    const QString keyName = keyFieldName();
    if (m_cur && !keyName.isEmpty())
        key = fieldByName(keyName).value();
    reload();
    if (key.isValid())
        locate(keyName, {key});
}

void DataSet::reload()
{
    if (!active() || !m_provider || m_isClone) {
        close();
        open();
        return;
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    if (m_table && !m_table->log.empty()) {
        applyUpdates(0);
        if (!m_table->log.empty())
            raise(QStringLiteral("%1 change(s) could not be applied; the rows are kept").arg(m_table->log.size()));
    }
    // Read before closing: when the read fails the rows on screen stay, with
    // nothing pending, and a later read can try again.
    DataSetTable::openFromProvider(*this, true);
}

} // namespace trv
