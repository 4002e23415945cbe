/*
 * Compares the tables of a real database with a written description, and hands out projects to
 * test on. expectedSchema() reads the description and actualSchema() the database into the same
 * Schema map, so compare() only has to compare strings. A BaseProject gets its file when it is
 * constructed; check created first, then let db() open the connection and upgradeTo() bring it to
 * the wanted version. The SchemaFile setting of TCreateDB is static and shared with the tests, so
 * it has to be set before a project is made.
 */
#pragma once
// Shared helpers of the project-database tests.
#include "data/KVD_DSConnection.h"
#include "data/uCreateDB.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "data/uFuseSett.h"
#include "platform/db/Database.h"
#include "platform/db/Metadata.h"
#include "platform/db/FirebirdApi.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace dbtest {

inline QString sourceDir()
{
    return trv::test::sourcePath(QStringLiteral("tests/data/db"));
}

// Points the program at the shipped schema script when ctest didn't.
inline void useShippedResources()
{
    if (qgetenv("TRAMVELO_RESOURCES").isEmpty())
        qputenv("TRAMVELO_RESOURCES", QDir(sourceDir() + QStringLiteral("/../../../resources")).absolutePath().toUtf8());
    TCreateDB::SchemaFile.clear();
}

struct TableShape {
    QStringList columns;   // ColumnInfo::describe() per column, in order
    QStringList key;       // primary key columns
};
using Schema = QMap<QString, TableShape>;

// The schema as the expected-table file describes it.
inline Schema expectedSchema()
{
    Schema out;
    QFile f(sourceDir() + QStringLiteral("/schema_v15.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    // Matches a numbered run of columns: 'PRESET1 .. PRESET8 VARCHAR(20)', for instance, stands
    // for PRESET1 VARCHAR(20) up to PRESET8 VARCHAR(20). \1 demands the same name on both sides of
    // the dots; an item that doesn't match is taken as one column.
    static const QRegularExpression range(QStringLiteral("^([A-Z_]+?)(\\d+) \\.\\. \\1(\\d+) (.+)$"));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int colon = line.indexOf(QStringLiteral(": "));
        QString head = line.left(colon);
        const bool nokey = head.endsWith(QStringLiteral(" nokey"));
        if (nokey)
            head.chop(6);
        TableShape shape;
        // Splits only at a comma with a space, so the comma inside a type such as NUMERIC(9,2)
        // stays.
        for (const QString &item : line.mid(colon + 2).split(QStringLiteral(", "))) {
            const auto m = range.match(item.trimmed());
            if (m.hasMatch()) {
                for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
                    shape.columns << m.captured(1) + QString::number(i) + QLatin1Char(' ') + m.captured(4);
            } else {
                shape.columns << item.trimmed();
            }
        }
        // A keyed table has its key in the first column, and the description leaves out what
        // follows from that. 'ROOMID INTEGER' becomes 'ROOMID INTEGER NOT NULL IDENTITY', to equal
        // the text of describe(), and its first word gives the key.
        if (!nokey) {
            shape.columns[0] += QStringLiteral(" NOT NULL IDENTITY");
            shape.key << shape.columns[0].section(QLatin1Char(' '), 0, 0);
        }
        out.insert(head, shape);
    }
    return out;
}

inline Schema actualSchema(trv::db::Database &db)
{
    Schema out;
    for (const QString &t : trv::db::tables(db)) {
        TableShape shape;
        for (const auto &c : trv::db::columns(db, t))
            shape.columns << c.describe();
        shape.key = trv::db::primaryKey(db, t);
        out.insert(t, shape);
    }
    return out;
}

// Differences, one line each ("" when equal).
inline QStringList compare(const Schema &expected, const Schema &actual)
{
    QStringList diff;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key())) {
            diff << QStringLiteral("missing table ") + it.key();
            continue;
        }
        const TableShape &a = actual[it.key()];
        // Columns are compared by position, up to the longer list; '-' stands for a column one
        // side lacks. One extra column in the middle therefore makes the later ones differ too.
        const int n = std::max(it->columns.size(), a.columns.size());
        for (int i = 0; i < n; ++i) {
            const QString e = i < it->columns.size() ? it->columns[i] : QStringLiteral("-");
            const QString g = i < a.columns.size() ? a.columns[i] : QStringLiteral("-");
            if (e != g)
                diff << QStringLiteral("%1 column %2: expected '%3', got '%4'").arg(it.key()).arg(i).arg(e, g);
        }
        if (it->key != a.key)
            diff << QStringLiteral("%1 key: expected %2, got %3").arg(it.key(), it->key.join(QLatin1Char(',')), a.key.join(QLatin1Char(',')));
    }
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()))
            diff << QStringLiteral("unexpected table ") + it.key();
    return diff;
}

// A project database made by the schema script only (version 0). Copied
// from a template made once, unless `fresh` asks for a creation of its own
// (with the schema file in use at that moment).
struct BaseProject {
    QString guid = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    bool created = false;
    QString error;

    explicit BaseProject(bool fresh = false)
    {
        if (fresh) {
            created = make(m_dir.path() + QStringLiteral("/made.fdb"), &error);
            m_path = m_dir.path() + QStringLiteral("/made.fdb");
        } else {
            m_copy = std::make_unique<trv::test::TempDatabase>(QStringLiteral("project-v0"), &make);
            created = m_copy->ok();
            error = m_copy->error();
            m_path = m_copy->path();
        }
    }
    // Members are destroyed in reverse order, so conn, declared before m_dir and m_copy, would
    // still be open when they go. The reset drops the connection while the file is there.
    ~BaseProject() { conn.reset(); }
    QString path() const { return m_path; }

    // Creates the database with TCreateDB at `path`.
    static bool make(const QString &path, QString *error)
    {
        // CreateNewDatabase names the file after the GUID, so it works in a folder of its own and
        // the result is moved to path. QFile::rename doesn't overwrite: an existing file at path
        // makes this fail.
        QTemporaryDir work;
        const QString guid = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        TCreateDB form;
        form.Quiet = true;
        if (!form.CreateNewDatabase(work.path() + QLatin1Char('/'), guid)) {
            *error = form.LastError;
            return false;
        }
        if (!QFile::rename(work.path() + QLatin1Char('/') + guid + QStringLiteral(".fdb"), path)) {
            *error = QStringLiteral("cannot move the new database to ") + path;
            return false;
        }
        trv::db::setForcedWrites({path, FBUser, FBPassword}, false);
        return true;
    }

    trv::db::Database &db()
    {
        if (!conn)
            conn = std::make_unique<trv::db::Database>(trv::db::ConnectionParams{path(), FBUser, FBPassword});
        if (!conn->isOpen())
            conn->open();
        return *conn;
    }
    // Runs the steps up to the given version, as an older program left it.
    bool upgradeTo(int version)
    {
        // Starts at 0 whatever the version is, so it fits a project that hasn't been upgraded yet.
        // upgradeTo(3) runs the steps from 0, 1 and 2; the first that fails ends it.
        for (int v = 0; v < version; ++v)
            if (!TDataBaseVersions::UpgradeDB(db(), v))
                return false;
        return TDataBaseVersions::ReadVersion(db()) == version;
    }

    std::unique_ptr<trv::db::Database> conn;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<trv::test::TempDatabase> m_copy;
};

} // namespace dbtest
