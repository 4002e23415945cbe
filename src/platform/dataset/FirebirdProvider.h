#pragma once
// A dataset provider on one table of a Firebird database:
//   fetch:  SELECT * FROM "T" [ORDER BY the table's own order], every row at
//           once, read through the client library where the table has no
//           blobs (a read-only transaction of its own); in the dataset's
//           field layout; the dataset puts them in its index order
//   apply:  INSERT ... RETURNING "key" / UPDATE ... WHERE "key" = ? /
//           DELETE ... WHERE "key" = ?, all in one transaction; a failing row
//           is reported and the others are committed.
// Every identifier is quoted exactly as the database stores it, so columns
// named GROUP, FUNCTION, LEFT, MIN, DAY, USER ... and the mixed-case
// "Function" of AQPC work alike. The key column (the table's identity) is
// never written; the value the database assigns comes back to the dataset.
// A table without a key (DBVERSIE) is updated where all old values match.
//
// The Database must outlive the provider and be open on the calling thread.
#include "platform/dataset/FetchSink.h"
#include "platform/db/Database.h"

namespace trv {

class FirebirdProvider : public DataProvider, public StreamingProvider, public OffThreadReading {
public:
    // orderBy: columns of the query's own ORDER BY ("MEMBERID;ACTIONNR"),
    // the order of a dataset without an index; empty: the table's order.
    FirebirdProvider(db::Database &db, QString table, QString providerName = QString(), QString orderBy = QString());

    QString providerName() const override { return m_providerName; }
    FetchResult fetch(const FetchRequest &request) override;
    void fetchInto(const FetchRequest &request, FetchSink &sink) override;
    // Through the client library on the connection's own attachment, which
    // the library lets another thread use; none inside an open transaction
    // of the connection (its rows are read in it, by Qt's driver).
    Read prepareRead(const FetchRequest &request) override;
    std::vector<UpdateResult> applyUpdates(const FieldDefList &fields, int keyField,
                                           const std::vector<UpdateRecord> &records) override;

    // "NAME" with inner quotes doubled.
    static QString quote(const QString &identifier);

    // The table's columns as field definitions (types and widths of the database).
    FieldDefList tableFields();

private:
    struct Column {
        QString stored;   // the name as the database stores it
        FieldType type;
        bool identity;
    };
    void resolve();
    // The rows through the client library on the connection's own
    // attachment (read-only, its own transaction); false when that can't
    // be done here (Qt's driver then reads them).
    bool fetchDirect(const QString &sql, const FieldDefList &fields, bool ownOrder, FetchSink &sink);
    // The same on an attachment handle taken before, named in its errors
    // as providerName: no provider's, so that it may run on another thread
    // and outlive the provider. reads: the connection's reads on other
    // threads, when this is one of them (it stops, throwing, when the
    // connection closes); readSince: what its begin() returned.
    static bool fetchDirect(const QString &providerName, unsigned attachment, const QString &sql,
                            const FieldDefList &fields, bool ownOrder, FetchSink &sink,
                            const db::OffThreadReads *reads = nullptr, quint64 readSince = 0);
    // The query of a fetch and whether the dataset sorts the rows itself.
    QString selectFor(const FetchRequest &request, bool &ownOrder) const;
    const Column *columnOf(const QString &fieldName) const;
    QString orderClause(const QString &fieldNames) const;

    db::Database &m_db;
    QString m_table;
    QString m_storedTable;
    QString m_providerName;
    QString m_orderBy;
    QString m_key; // stored name of the primary key / identity column
    std::vector<Column> m_columns;
    FieldDefList m_fields;
    bool m_resolved = false;
};

} // namespace trv
