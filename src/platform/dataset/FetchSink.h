#pragma once
// Fetching row by row: a provider that reads its rows one at a time hands
// each to a sink, so that a dataset stores each row where it stays and no
// copy of all of them is held on the way. A dataset reads through it when
// its provider offers it, and through DataProvider::fetch otherwise.
#include "platform/dataset/DataProvider.h"

#include <functional>

namespace trv {

// A row handed value by value, as a reader that holds the values in its own
// buffers has them: each goes straight into the row's place, with no
// variant (nor, for a text read before, a decoded string) on the way.
// Fields are numbered as in the begin call's field list; a field that gets
// no value stays NULL, and none gets two.
class TypedRows {
public:
    virtual ~TypedRows() = default;
    virtual void startRow() = 0;
    // An Integer or AutoInc field.
    virtual void putInt(int field, int value) = 0;
    // A String field: UTF-8 of no more characters than the field's size.
    virtual void putText(int field, const char *utf8, size_t bytes) = 0;
    // Any other value, already of the field's type.
    virtual void putValue(int field, QVariant &&value) = 0;
    virtual void endRow() = 0;
};

class FetchSink {
public:
    virtual ~FetchSink() = default;
    // Once, before the first row: the columns of every row (see FetchResult),
    // and how many rows come when that is known (0: unknown).
    virtual void begin(const FieldDefList &fields, bool inIndexOrderOnly, size_t rowsExpected) = 0;
    // One row, one value per column; the sink may move the values out.
    virtual void row(std::vector<QVariant> &values) = 0;
    // After begin: where the rows may go value by value instead of through
    // row(); nullptr when they can't (the default).
    virtual TypedRows *typedRows() { return nullptr; }
};

// Implemented beside DataProvider by providers that read row by row.
class StreamingProvider {
public:
    virtual ~StreamingProvider() = default;
    // The rows fetch() would give, handed to the sink as they are read.
    // Throws like fetch; the rows handed before a failure are then to be
    // dropped.
    virtual void fetchInto(const FetchRequest &request, FetchSink &sink) = 0;
};

// Implemented beside DataProvider by providers whose rows can be read on
// another thread than the one that owns the provider (and its connection),
// so that a large read need not hold the window thread.
class OffThreadReading {
public:
    struct Read {
        // Runs on the other thread: hands the rows to the sink, touching
        // nothing else of the owner's. False when it read nothing and the
        // rows can only be read on the owner's thread (fetchInto there).
        // Throws like fetchInto. It owns what it uses (copies, shared
        // parts): the wait for it may end first, and the owner go.
        std::function<bool(FetchSink &)> rows;
        // Runs on the owner's thread once rows has handed every row.
        std::function<void()> done;
        // Runs on the owner's thread before rows starts, with what ends
        // the wait for the rows: the owner calls it (on its thread) should
        // it give the read up, its connection closed without it. Empty:
        // the read is never given up.
        std::function<void(std::function<void()>)> whenGivenUp;
    };
    virtual ~OffThreadReading() = default;
    // On the owner's thread: does all that needs that thread (the
    // connection's metadata and handle). An empty rows: read here.
    virtual Read prepareRead(const FetchRequest &request) = 0;
};

// Through the provider's own fetchInto when it has one; else all rows are
// fetched first and handed on one by one.
inline void fetchRows(DataProvider &provider, const FetchRequest &request, FetchSink &sink)
{
    if (auto *streaming = dynamic_cast<StreamingProvider *>(&provider)) {
        streaming->fetchInto(request, sink);
        return;
    }
    FetchResult r = provider.fetch(request);
    sink.begin(r.fields, r.inIndexOrderOnly, r.rows.size());
    for (std::vector<QVariant> &row : r.rows) {
        sink.row(row);
        std::vector<QVariant>().swap(row);
    }
}

} // namespace trv
