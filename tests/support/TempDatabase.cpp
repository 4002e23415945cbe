/*
 * Gives each test its own database file by copying a template, so the cost of building one is paid
 * once per key and process. Both constructors go through init to copyOf, which finds the template
 * or makes it on first use and copies it into the object's own folder. The connection is opened
 * later, on the first call of db(). Failures up to the copy end up as text in m_error with m_ok
 * false.
 */
#include "support/TempDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <memory>

namespace trv::test {

namespace {
struct Templates {
    QTemporaryDir dir;
    QHash<QString, QString> files;   // key -> template file ("" when building failed)
    QHash<QString, QString> errors;
};

Templates &templates()
{
    // Shared by every TempDatabase of the process; the folder with the templates is removed when
    // the process ends.
    static Templates t;
    return t;
}

bool buildEmpty(const QString &path, QString *error)
{
    trv::db::ConnectionParams p;
    p.database = path;
    p.user = TempDatabase::user();
    p.password = TempDatabase::password();
    return trv::db::createDatabase(p, 16384, error);
}

// Test databases are thrown away: synchronous writes only slow them down.
void fastWrites(const QString &path)
{
    trv::db::setForcedWrites({path, TempDatabase::user(), TempDatabase::password()}, false);
}
} // namespace

TempDatabase::TempDatabase()
{
    init(QStringLiteral("empty"), buildEmpty);
}

TempDatabase::TempDatabase(const QString &templateKey, const DatabaseBuilder &build)
{
    init(templateKey, build);
}

void TempDatabase::init(const QString &templateKey, const DatabaseBuilder &build)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_folder = m_dir.path() + QLatin1Char('/');
    m_path = m_folder + QStringLiteral("test.fdb");
    m_ok = copyOf(templateKey, build, m_path, &m_error);
}

bool TempDatabase::copyOf(const QString &templateKey, const DatabaseBuilder &build, const QString &path, QString *error)
{
    Templates &t = templates();
    if (!t.dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // A failed build is entered too, with an empty path, so later calls with that key get the
    // stored error without building again.
    if (!t.files.contains(templateKey)) {
        // Numbered by the entries so far: the first key gets tpl-0.fdb, the second tpl-1.fdb,
        // whatever characters the keys hold.
        const QString file = QDir(t.dir.path()).filePath(QStringLiteral("tpl-%1.fdb").arg(t.files.size()));
        const QString made = builtTemplates().isEmpty() ? QString() : builtTemplates() + templateKey + QStringLiteral(".fdb");
        QString err;
        // A ready-made file is preferred; when it is missing or cannot be copied, the builder
        // runs.
        const bool built = (!made.isEmpty() && QFile::exists(made) && QFile::copy(made, file))
                           || buildTemplate(build, file, &err);
        t.files.insert(templateKey, built ? file : QString());
        t.errors.insert(templateKey, built ? QString() : QStringLiteral("template '%1': %2").arg(templateKey, err));
    }
    const QString tpl = t.files.value(templateKey);
    if (tpl.isEmpty()) {
        *error = t.errors.value(templateKey);
        return false;
    }
    if (!QFile::copy(tpl, path)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(tpl, path);
        return false;
    }
    // QFile::copy carries over the source's permissions, so a copy of a read-only template could
    // not be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}

bool TempDatabase::buildTemplate(const DatabaseBuilder &build, const QString &path, QString *error)
{
    // A builder that reports success but leaves no file counts as failed.
    if (!build(path, error) || !QFile::exists(path))
        return false;
    // Firebird keeps this setting in the database file, so copies of the template inherit it.
    fastWrites(path);
    return true;
}

QString TempDatabase::builtTemplates()
{
    const QString build = qEnvironmentVariable("TRAMVELO_BINARY_DIR");
    return build.isEmpty() ? QString() : QDir(build).filePath(QStringLiteral("test-templates")) + QLatin1Char('/');
}

TempDatabase::~TempDatabase()
{
    // Drops the connection before the members, m_dir among them, are destroyed.
    m_db.reset();
}

trv::db::ConnectionParams TempDatabase::params() const
{
    trv::db::ConnectionParams p;
    p.database = m_path;
    p.user = user();
    p.password = password();
    return p;
}

trv::db::Database &TempDatabase::db()
{
    if (!m_db)
        m_db = std::make_unique<trv::db::Database>(params());
    // Also reopens after closeDb(), which keeps the object, so references handed out earlier stay
    // valid.
    if (!m_db->isOpen())
        m_db->open();
    return *m_db;
}

void TempDatabase::closeDb()
{
    if (m_db)
        m_db->close();
}

} // namespace trv::test
