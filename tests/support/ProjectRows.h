#pragma once
// Compact tables of a test project's members and action lines, one line
// per row, and the function that writes them into a project database.
//
//   std::vector<TMemberRow> m{{"M1", 2, 17, 1, "SWC_4", "Relais keuken", "MODINFO1 = 5"}};
//   std::vector<TLineRow> l{{"SWC", "M1", 3, "M2", 48, -1}, {"PQN", "M2", 3, "M1", 48, -1, "FLANK = 1"}};
//   fillProjectRows(db, m, l);
//
// Header-only: it needs the platform's database access.
#include "platform/db/Database.h"

#include <QSqlError>
#include <QString>
#include <QVariant>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace trv::test {

// One member: {id, group, address, member type, VERSION, name (default: the
// id), more columns as SQL assignments ("MODINFO1 = 5, PARAM1 = -1")}.
struct TMemberRow {
    const char *id;
    int group;
    int address;
    int type;
    const char *version;
    const char *name = nullptr;
    const char *more = nullptr;
};

// One action line of a member's table ("SWC", "PQN", ...): {table, member,
// ACTIONNR, ACTIONID (the target member; null: NULL), FUNCTION, ON_OFF, more
// columns ("FLANK = 1, DATANAME = 'Dag'"; reserved names quoted)}.
struct TLineRow {
    const char *table;
    const char *memberId;
    int actionNr;
    const char *actionId = nullptr;
    int function = 0;
    int onOff = 0;
    const char *more = nullptr;
};

// Gives the row of lines with row's table, member and line number row's
// target, function, on/off and further columns: fixtures make a host's
// lines empty first, then fill some. A line not in lines is left out.
inline void setLineRow(std::vector<TLineRow> &lines, const TLineRow &row)
{
    for (TLineRow &r : lines)
        if (!strcmp(r.table, row.table) && !strcmp(r.memberId, row.memberId) && r.actionNr == row.actionNr)
            r = row;
}

// Writes the rows, all or none; throws what the database throws. The rows
// go in one transaction (unless the caller has one open) through one
// prepared insert a table: a statement compiled and committed for each row
// took a tenth of an editor case's CPU.
inline void fillProjectRows(db::Database &d, const std::vector<TMemberRow> &members, const std::vector<TLineRow> &lines)
{
    auto text = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    std::map<QString, std::unique_ptr<db::Query>> inserts;
    const auto insert = [&](const QString &sql, const QVariantList &values) {
        std::unique_ptr<db::Query> &q = inserts[sql];
        if (!q) {
            q = std::make_unique<db::Query>(d);
            if (!q->prepare(sql))
                throw std::runtime_error((sql + QStringLiteral(": ") + q->lastError().text()).toStdString());
        }
        for (int i = 0; i < values.size(); ++i)
            q->bindValue(i, values[i]);
        if (!q->exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + q->lastError().text()).toStdString());
    };
    const bool own = !d.inTransaction();
    if (own)
        d.startTransaction();
    try {
        for (const TMemberRow &m : members) {
            insert(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, \"GROUP\", ADDRESS, MEMBERTYPE, \"VERSION\", NAME)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {text(m.id), m.group, m.address, m.type, text(m.version), text(m.name ? m.name : m.id)});
            if (m.more)
                d.exec(QStringLiteral("UPDATE MEMBERS SET %1 WHERE MEMBERID = ?").arg(QString::fromUtf8(m.more)), {text(m.id)});
        }
        for (const TLineRow &l : lines) {
            const QString table = QString::fromUtf8(l.table);
            insert(QStringLiteral("INSERT INTO %1 (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF) VALUES (?, ?, ?, ?, ?)").arg(table),
                   {text(l.memberId), l.actionNr, text(l.actionId), l.function, l.onOff});
            // The row just inserted has the highest key (the table's name + ID).
            if (l.more)
                d.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %1ID = (SELECT MAX(%1ID) FROM %1)").arg(table, QString::fromUtf8(l.more)));
        }
        inserts.clear();
        if (own)
            d.commit();
    } catch (...) {
        inserts.clear();
        if (own && d.inTransaction())
            d.rollback();
        throw;
    }
}

} // namespace trv::test
