/*
 * Creates a project's Firebird database and, when an import folder is given, fills it from the
 * table files of an older project. CreateNewDatabase checks schema, target and folder, then makes
 * the file, the tables and the default rows. A new project does its engine work off the window
 * thread on a connection of its own, while a conversion uses FDConnection and runs convert between
 * building the tables and adding defaults. Rows reach the tables through copyRows, which notes
 * what it leaves out in ConversionProblems. A failure that ends the creation goes through
 * failCreate, which removes the half-made file.
 */
#include "data/uCreateDB.h"

#include "data/Firebird.h"
#include "data/uFileNames.h"
#include "data/uFirebirdSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/NestedWait.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/Threads.h"
#include "platform/dataset/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/FirebirdServices.h"
#include "platform/db/Metadata.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {
// LoadSchema refuses a schema without one of these. The first five are the tables writeDefaultRows
// inserts into, so a gap shows up before a database file exists instead of halfway through filling
// it.
const char *const kNeededTables[] = {"BUILDING", "FLOOR", "ROOM", "PASSWD", "PROJS", "DBVERSIE"};

// The window is repainted after this many records.
constexpr int kPaintEvery = 37;
// At most this many lines of what could not be copied are shown; the log
// holds them all.
constexpr int kShownProblems = 20;

// A table file of an older project that could not be copied: it stops the
// conversion.
struct LegacyFileError {
    // The path travels with the error because the message shown to the user names the file. The
    // struct does not derive from std::exception, so a handler for that type does not catch it.
    QString path;
    QString cls;
    QString message;
};

// A table file of an older project is read whole or not at all: what the
// reader would step over (a value of the wrong kind, a column of an unknown
// type) would be missing from the new database without a word.
trv::DataPacket loadTableFile(const QString &path)
{
    // An incomplete packet becomes an exception carrying the reader's problems, one per line. What
    // follows depends on the caller: under MigrateTable it ends the whole conversion, under
    // ImportMTFiles it costs that one export.
    trv::DataPacket p = trv::datapacket::loadFile(path);
    if (!p.complete)
        throw trv::Error(QStringLiteral("EDataPacketError"), p.problems.join(QStringLiteral("\r\n")));
    return p;
}

// Firebird's SQLCODEs of a row whose values the table refuses (a value
// missing, too long, of the wrong kind, a key used twice): that row is left
// out and named. Any other failure (a full disk, a lost connection) stops
// the copy, so that no half-filled database passes for a converted one.
bool isRowError(const QSqlError &e)
{
    // Firebird hands its code over as text. Text that is no number, or a code outside this list,
    // counts as a failure of the connection or the engine, and copyRows then throws instead of
    // going on to the next row.
    static const int rowCodes[] = {-625, -803, -802, -413, -530, -297, -303};
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    if (!ok)
        return false;
    for (int c : rowCodes)
        if (c == code)
            return true;
    return false;
}

// Prefers what the server said over what the driver said. Runs of white space, line breaks
// included, become single spaces, so the text fits on one line of a log or problems list.
QString sqlErrorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t.simplified();
}

// A quoted name is matched by exact case in Firebird, while CreateStatement writes table names
// unquoted, which stores them in upper case. Table names passed in here must therefore be in upper
// case already.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Decides which columns are cut to their width and may get an export id appended. A BLOB holding
// text is not among them.
bool isTextColumn(const trv::db::ColumnInfo &c)
{
    return c.type == QLatin1String("VARCHAR") || c.type == QLatin1String("CHAR");
}

// Converts a value of a table file to what the column holds. Returns false
// with a reason when it does not fit (the value is then left empty); a
// text cut to the column's width is kept and reported through *note. With
// a suffix (the new export's id) a text gets it appended, cutting the text
// before it rather than the suffix.
bool toColumn(const trv::db::ColumnInfo &c, const QVariant &in, QVariant &out, QString *note, const QString &suffix = QString())
{
    // The caller reuses one value and one note for column after column, so both are cleared first.
    // An empty input returns true with an empty result before the suffix is looked at, so a
    // missing name stays missing and does not turn into a bare export id.
    out = QVariant();
    note->clear();
    if (!in.isValid() || in.isNull())
        return true;
    const int type = in.typeId();
    const QString &t = c.type;
    if (isTextColumn(c)) {
        QString s;
        if (type == QMetaType::QDateTime)
            s = in.toDateTime().toString(Qt::ISODate);
        else if (type == QMetaType::QByteArray)
            s = QString::fromUtf8(in.toByteArray());
        else
            s = in.toString();
        // The suffix counts towards the width. With a column of 10 characters and suffix "12", the
        // text "Slaapkamer1" (11 characters) is cut to its first 8 and stored as "Slaapkam12". A
        // length of zero or less means no limit is applied.
        if (c.length > 0 && s.size() + suffix.size() > c.length) {
            *note = QStringLiteral("ingekort tot %1 tekens").arg(c.length);
            s = s.left(qMax(0, c.length - int(suffix.size())));
        }
        out = s + suffix;
        return true;
    }
    if (t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT") || t == QLatin1String("BIGINT")) {
        // True is stored as -1, not 1. Other values that are no whole number type go through their
        // text: "12.0" is no integer text but reads as the double 12 and is accepted, while "12.5"
        // differs from its floor and is refused.
        qint64 v = 0;
        bool ok = true;
        if (type == QMetaType::Bool) {
            v = in.toBool() ? -1 : 0;
        } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong) {
            v = in.toLongLong(&ok);
        } else {
            const QString text = in.toString().trimmed();
            v = text.toLongLong(&ok);
            if (!ok) {
                const double d = text.toDouble(&ok);
                // The bound of 9.2e18 lies just under the largest 64-bit integer, so the cast on
                // the next line stays within range. Infinity and NaN are dropped by the isfinite
                // test.
                ok = ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18;
                v = ok ? qint64(d) : 0;
            }
        }
        // The range follows the column and not the value: 40000 fits an INTEGER but is refused for
        // a SMALLINT, whose highest value is 32767. Refusing it here gives a readable note and
        // leaves the field empty, so the row can still be copied.
        const qint64 lo = t == QLatin1String("SMALLINT") ? std::numeric_limits<qint16>::min()
            : t == QLatin1String("INTEGER")              ? std::numeric_limits<qint32>::min()
                                                         : std::numeric_limits<qint64>::min();
        const qint64 hi = t == QLatin1String("SMALLINT") ? std::numeric_limits<qint16>::max()
            : t == QLatin1String("INTEGER")              ? std::numeric_limits<qint32>::max()
                                                         : std::numeric_limits<qint64>::max();
        if (!ok || v < lo || v > hi) {
            *note = QStringLiteral("'%1' is geen geheel getal dat past").arg(in.toString());
            return false;
        }
        out = t == QLatin1String("BIGINT") ? QVariant(v) : QVariant(int(v));
        return true;
    }
    if (t == QLatin1String("FLOAT") || t == QLatin1String("DOUBLE PRECISION") || t == QLatin1String("NUMERIC")) {
        bool ok = false;
        // A bool skips the text conversion and leaves ok at false, which is why the check below
        // leaves bools out. As in the whole number branch, true becomes -1.
        const double d = type == QMetaType::Bool ? (in.toBool() ? -1.0 : 0.0) : in.toString().trimmed().toDouble(&ok);
        if (type != QMetaType::Bool && (!ok || !std::isfinite(d))) {
            *note = QStringLiteral("'%1' is geen getal").arg(in.toString());
            return false;
        }
        out = d;
        return true;
    }
    if (t == QLatin1String("TIMESTAMP") || t == QLatin1String("DATE") || t == QLatin1String("TIME")) {
        // A plain date is taken at the start of its day and a plain time gets a fixed date, so
        // that each forms a valid QDateTime. A DATE or TIME column then keeps just its own half,
        // while a TIMESTAMP keeps both, the fixed date included. Text is accepted in ISO form
        // only.
        QDateTime dt;
        if (type == QMetaType::QDateTime)
            dt = in.toDateTime();
        else if (type == QMetaType::QDate)
            dt = in.toDate().startOfDay();
        else if (type == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), in.toTime());
        else
            dt = QDateTime::fromString(in.toString().trimmed(), Qt::ISODateWithMs);
        if (!dt.isValid()) {
            *note = QStringLiteral("'%1' is geen datum of tijd").arg(in.toString());
            return false;
        }
        out = t == QLatin1String("DATE") ? QVariant(dt.date()) : t == QLatin1String("TIME") ? QVariant(dt.time()) : QVariant(dt);
        return true;
    }
    if (t == QLatin1String("BLOB")) {
        // Bytes are stored as they come; anything else is written as the UTF-8 bytes of its text.
        out = type == QMetaType::QByteArray ? in.toByteArray() : in.toString().toUtf8();
        return true;
    }
    if (t == QLatin1String("BOOLEAN")) {
        out = in.toBool();
        return true;
    }
    // A column type not handled above gets the value unchanged, and it is then up to the insert
    // whether the row is accepted.
    out = in;
    return true;
}
} // namespace

// What one copy of a table file does.
struct TCreateDB::CopyJob {
    QString label;                     // the file as the messages name it
    QString table;                     // the table, as Firebird stores its name
    // Borrowed, not owned: it points at a local of the caller, which lives until copyRows returns.
    const trv::DataPacket *packet = nullptr;
    bool keepKeys = true;              // rows keep the key the file gives them
    int exportId = 0;                  // > 0: an app export's rows
};

// These names serve twice: with ".xml" added they are the files looked for in an export's folder,
// and in upper case they are the tables the rows go to. ImportMTFiles copies them in this order.
const QStringList &TCreateDB::AppExportTables()
{
    static const QStringList tables{QStringLiteral("MTAct"),     QStringLiteral("MTAddMembers"), QStringLiteral("MTBut"),
                                    QStringLiteral("MTCommAct"), QStringLiteral("MTCommBut"),    QStringLiteral("MTNav"),
                                    QStringLiteral("MTReact"),   QStringLiteral("MTSpeedAct"),   QStringLiteral("MTSpeedBut")};
    return tables;
}

// The labels, bars and button are children of the dialog, so Qt deletes them with it. The other
// methods use these pointers unchecked and rely on them being set here.
TCreateDB::TCreateDB(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CreateDB"));
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("We doen even wat aanpassingen..."), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    pbTables = new QProgressBar(this);
    pbTables->setObjectName(QStringLiteral("pbTables"));
    pbRecords = new QProgressBar(this);
    pbRecords->setObjectName(QStringLiteral("pbRecords"));
    lblRecords = new QLabel(this);
    lblRecords->setObjectName(QStringLiteral("lblRecords"));
    Button2 = new QPushButton(QStringLiteral("Meer info over deze conversie"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    layout->addWidget(lblTitle);
    layout->addWidget(pbTables);
    layout->addWidget(pbRecords);
    layout->addWidget(lblRecords);
    layout->addWidget(Button2);
    connect(Button2, &QPushButton::clicked, this, &TCreateDB::Button2Click);
    resize(420, 160);
}

TCreateDB::~TCreateDB() = default;

void TCreateDB::Button2Click()
{
    // The page is opened through a callback that the owner of the dialog may leave unset; calling
    // an empty std::function would throw, so that case is logged instead.
    if (OpenHelpPage)
        OpenHelpPage(QStringLiteral("Conversie.html"));
    else
        trv::logError(QStringLiteral("TCreateDB.Button2Click"), QStringLiteral("no help viewer registered for Conversie.html"));
}

// A SchemaFile set on the object wins over the EmbedFB.ini among the program's resources.
QString TCreateDB::SchemaFileName()
{
    return SchemaFile.isEmpty() ? trv::paths::resourceFile(QStringLiteral("EmbedFB.ini")) : SchemaFile;
}

// Reads one table per section, in the order the ini reader returns them, which is also the order
// buildTables creates them in. On false, the reason is in error when the caller passed one, and
// tables may hold what was read so far, so it must not be used.
bool TCreateDB::LoadSchema(const QString &fileName, std::vector<TableDef> &tables, QString *error)
{
    auto bad = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    tables.clear();
    if (!QFileInfo::exists(fileName))
        return bad(QStringLiteral("schema file %1 not found").arg(fileName));
    // The file is opened once by hand because the ini reader is given no more than a name; this
    // way a file that exists but cannot be opened is reported with the system's reason and not as
    // a schema without tables.
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly))
        return bad(QStringLiteral("schema file %1 cannot be read: %2").arg(fileName, probe.errorString()));
    probe.close();
    trv::IniFile ini(fileName);
    const QStringList sections = ini.readSections();
    if (sections.isEmpty())
        return bad(QStringLiteral("schema file %1 holds no tables").arg(fileName));
    for (const QString &s : sections) {
        bool ok = false;
        // FieldCount fixes which entries must exist: with FieldCount 3, Field0, Field1 and Field2
        // are read and each must hold text. A gap stops the load, since a column left out would
        // only show later, when data has no place to go.
        const int count = ini.readString(s, QStringLiteral("FieldCount")).trimmed().toInt(&ok);
        if (!ok || count <= 0)
            return bad(QStringLiteral("table %1: FieldCount is not a positive number").arg(s));
        TableDef t{s, {}};
        for (int i = 0; i < count; ++i) {
            const QString f = ini.readString(s, QStringLiteral("Field%1").arg(i)).trimmed();
            if (f.isEmpty())
                return bad(QStringLiteral("table %1: Field%2 is missing").arg(s).arg(i));
            t.fields << f;
        }
        tables.push_back(std::move(t));
    }
    for (const char *needed : kNeededTables) {
        bool found = false;
        // Case does not matter here, because the names end up unquoted in the SQL and Firebird
        // folds those to upper case.
        for (const auto &t : tables)
            found = found || t.name.compare(QLatin1String(needed), Qt::CaseInsensitive) == 0;
        if (!found)
            return bad(QStringLiteral("table %1 is missing").arg(QLatin1String(needed)));
    }
    return true;
}

// Each field text goes into the statement as it stands, name and type together, and the first one
// becomes the primary key except in dbversie. Fields "A INTEGER" and "B INTEGER" of table T give
// "RECREATE TABLE T (A INTEGER primary key, B INTEGER)", with a line break after the bracket and
// after each field. RECREATE drops a table of that name first.
QString TCreateDB::CreateStatement(const TableDef &table)
{
    const QString crlf = QStringLiteral("\r\n");
    const bool keyed = table.name.compare(QLatin1String("dbversie"), Qt::CaseInsensitive) != 0;
    QString sql = QStringLiteral("RECREATE TABLE ") + table.name + QStringLiteral(" (") + crlf;
    for (int i = 0; i < table.fields.size(); ++i) {
        sql += table.fields[i];
        if (i == 0 && keyed)
            sql += QStringLiteral(" primary key");
        sql += (i == table.fields.size() - 1) ? crlf : QStringLiteral(", ") + crlf;
    }
    return sql + QLatin1Char(')');
}

// Does nothing while the form is hidden, so a run without a visible window handles no events in
// between. When it does run, pending clicks and timers are handled too, so code calling this must
// be ready for other code to run at that point.
void TCreateDB::paint()
{
    if (isVisible())
        QApplication::processEvents();
}

// Lets the same table and row code run on either thread. Widgets may only be touched on the window
// thread, so calls from elsewhere are queued there. A queued change runs after its sender has
// moved on, so it must capture values and not references to the sender's locals.
void TCreateDB::showProgress(std::function<void()> change)
{
    if (trv::onGuiThread()) {
        change();
        paint();
    } else {
        // A new project's tables are made off the window thread; the bars
        // move on it, in order, while it waits.
        QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
    }
}

void TCreateDB::buildTables(trv::db::Database &db, const std::vector<TableDef> &tables)
{
    showProgress([this, count = int(tables.size())] {
        pbTables->setRange(0, count);
        pbTables->setValue(0);
    });
    int n = 0;
    for (const auto &t : tables) {
        try {
            db.exec(CreateStatement(t));
        } catch (const trv::Error &e) {
            // The error keeps its class but gains the table's name, since the engine's own message
            // need not say which of the statements failed.
            throw trv::Error(e.className(), QStringLiteral("table %1: %2").arg(t.name, e.message()));
        }
        // The counter is raised here and its new value captured, so a change that runs late still
        // shows the number that belonged to its table.
        showProgress([this, done = ++n] { pbTables->setValue(done); });
    }
}

// The bar's own value serves as the row counter, read and raised inside the change itself. That
// keeps the count right when several changes are still queued.
void TCreateDB::insertRow(trv::db::Database &db, const QString &sql, const QVariantList &values)
{
    db.exec(sql, values);
    showProgress([this] {
        pbRecords->setValue(pbRecords->value() + 1);
        lblRecords->setText(QString::number(pbRecords->value()));
    });
}

// The flags choose which groups are written; the PROJS row with the project's GUID is inserted in
// every case. A new project asks for everything. A conversion asks for buildings and the login
// only where their tables stayed empty, and gets a PROJS row with just GUID and REGISTRATION.
void TCreateDB::writeDefaultRows(trv::db::Database &db, const QString &guid, bool projectDefaults, bool buildings, bool admin)
{
    static const char *const kBuildings[] = {"Hoofdgebouw", "Tuinhuis", "Poolhouse"};
    static const char *const mainFloors[] = {"Gelijkvloers", "Kelder", "Verdiep1", "Verdiep2", "Zolder", "Buiten"};
    static const char *const rooms[] = {"Inkom", "Zithoek", "Eethoek", "Keuken", "Gang", "Slaapkamer1", "Slaapkamer2", "Badkamer", "Garage", "Veranda"};
    static const char *const poolFloors[] = {"Gelijkvloers", "Kelder", "Verdiep1"};
    static const char *const presets[] = {"Nacht", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herst", "Hibernate"};
    showProgress([this] {
        // The sum is the full set: 3 buildings, 6 floors, 10 rooms, 3 Poolhouse floors, the login
        // and the PROJS row, 24 in all. With groups switched off the bar stops short of its end.
        pbRecords->setRange(0, 3 + 6 + 10 + 3 + 1 + 1);
        pbRecords->setValue(0);
    });

    if (buildings)
        for (const char *b : kBuildings)
            insertRow(db, QStringLiteral("INSERT INTO BUILDING (BUILDING) VALUES (?)"), {QString::fromUtf8(b)});
    // The tables number their own rows, so the ids that floors and rooms refer to are read back by
    // name. A missing row throws, because going on would attach children to an id that does not
    // exist.
    auto idOf = [&db](const QString &sql, const QString &value) {
        const QVariant id = db.scalar(sql, {value});
        if (!id.isValid() || id.isNull())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("default row %1 not found").arg(value));
        return id.toInt();
    };
    if (buildings) {
        const int mainId = idOf(QStringLiteral("SELECT FIRST 1 BUILDINGID FROM BUILDING WHERE BUILDING = ? ORDER BY BUILDINGID"), QStringLiteral("Hoofdgebouw"));
        for (const char *f : mainFloors)
            insertRow(db, QStringLiteral("INSERT INTO \"FLOOR\" (BUILDINGID, \"FLOOR\") VALUES (?, ?)"), {mainId, QString::fromUtf8(f)});
        // This lookup names no building, and the Poolhouse gets a floor called Gelijkvloers as
        // well. Running it before the Poolhouse floors are inserted makes the rooms land on a
        // floor of the Hoofdgebouw; keep that order.
        const int floorId = idOf(QStringLiteral("SELECT FIRST 1 FLOORID FROM \"FLOOR\" WHERE \"FLOOR\" = ? ORDER BY FLOORID"), QStringLiteral("Gelijkvloers"));
        for (const char *r : rooms)
            insertRow(db, QStringLiteral("INSERT INTO ROOM (FLOORID, ROOM) VALUES (?, ?)"), {floorId, QString::fromUtf8(r)});
        const int poolId = idOf(QStringLiteral("SELECT FIRST 1 BUILDINGID FROM BUILDING WHERE BUILDING = ? ORDER BY BUILDINGID"), QStringLiteral("Poolhouse"));
        for (const char *f : poolFloors)
            insertRow(db, QStringLiteral("INSERT INTO \"FLOOR\" (BUILDINGID, \"FLOOR\") VALUES (?, ?)"), {poolId, QString::fromUtf8(f)});
    }
    if (admin)
        insertRow(db, QStringLiteral("INSERT INTO PASSWD (USERNAME, PASSWORDHASHED) VALUES (?, ?)"), {QStringLiteral("Admin"), DefaultAdminHash()});

    // Columns and values grow side by side and are matched by position, so each column added needs
    // its value at the same place. With the project defaults there are 2 + 6 + 8 + 16 = 32 of
    // them.
    QStringList cols{QStringLiteral("GUID"), QStringLiteral("REGISTRATION")};
    QVariantList values{guid, trv::clock().now()};
    if (projectDefaults) {
        cols << QStringLiteral("TCPPORT") << QStringLiteral("HTTPPORT") << QStringLiteral("BUSPORT") << QStringLiteral("RESTPORT")
             << QStringLiteral("LANPORT") << QStringLiteral("WANPORT");
        values << 10013 << 10013 << 10012 << 10015 << 10001 << 10001;
        // Presets are numbered from 1 and the SFEERGROEP columns from 0: PRESET1 holds "Nacht" and
        // PRESET8 "Hibernate", while SFEERGROEP0 holds "SfeerGroep0" and the last is SFEERGROEP15.
        // The 8 must match the length of the presets array.
        for (int i = 0; i < 8; ++i) {
            cols << QStringLiteral("PRESET%1").arg(i + 1);
            values << QString::fromUtf8(presets[i]);
        }
        for (int i = 0; i < 16; ++i) {
            cols << QStringLiteral("SFEERGROEP%1").arg(i);
            values << QStringLiteral("SfeerGroep%1").arg(i);
        }
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    insertRow(db, QStringLiteral("INSERT INTO PROJS (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), values);
}

// Common exit for failures of CreateNewDatabase. created tells whether the file may be deleted: it
// must be false while the file on disk could be someone else's, such as an existing project of the
// same name. The class and message go to both logs, and to the user only with techInfo.
void TCreateDB::failCreate(const QString &file, bool created, const QString &cls, const QString &message, const QString &userText,
                           bool techInfo)
{
    trv::errorLog().error(trv::reportText(QStringLiteral("TCreateDB.CreateNewDatabase"), cls, message));
    trv::generalLog().error(trv::reportText(QStringLiteral("TCreateDB.CreateNewDatabase"), cls, message));
    // The order matters: an open transaction is rolled back, then the connection is closed, and
    // only then is the file removed, since a file still held open may refuse deletion. A failed
    // rollback is logged and does not keep the rest from running.
    if (FDConnection.inTransaction()) {
        try {
            FDConnection.rollback();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TCreateDB.CreateNewDatabase/rollback"), e);
        }
    }
    FDConnection.close();
    QString text = userText;
    if (created) {
        // The file is ours and only half made: it goes, so nobody opens it.
        if (QFile::exists(file) && !QFile::remove(file)) {
            trv::logError(QStringLiteral("TCreateDB.CreateNewDatabase"), QStringLiteral("cannot remove the half-made database %1").arg(file));
            text += QStringLiteral("\r\rHet half aangemaakte bestand kon niet verwijderd worden:\r") + file;
        }
    }
    LastError = techInfo ? text + QStringLiteral("\r\rTech info:\r") + cls + QLatin1Char('\r') + message : text;
    // The form stays on top of other windows, so it is hidden before the message appears. With
    // Quiet set nothing is shown and the caller finds the text in LastError.
    hide();
    if (!Quiet)
        trv::prompts().message(LastError, trv::PromptKind::Error);
}

// Collects what was left out without stopping the conversion. The list starts empty with each
// creation and is logged and shown at its end.
void TCreateDB::problem(const QString &text)
{
    ConversionProblems << text;
}

// Returns true when the project is ready to use, even if a conversion had to leave things out;
// ConversionProblems then tells what. On false, LastError holds the text for the user.
bool TCreateDB::CreateNewDatabase(const QString &TheLocation, const QString &TheGuid, const QString &TheImportDir)
{
    LastError.clear();
    ConversionProblems.clear();
    const QString file = trv::paths::withDelimiter(TheLocation) + TheGuid + QStringLiteral(".fdb");
    trv::logInfo(QStringLiteral("CreateNew database: ") + TheLocation + TheGuid);

    std::vector<TableDef> tables;
    QString why;
    if (!LoadSchema(SchemaFileName(), tables, &why)) {
        failCreate(file, false, QStringLiteral("EIniFileException"), why,
                   QStringLiteral("Het schemabestand EmbedFB.ini ontbreekt of is beschadigd. Er is geen nieuw project aangemaakt."));
        return false;
    }
    // Besides protecting an existing project, this check is what later allows a file of this name
    // to be treated as our own and deleted after a failure.
    if (QFileInfo::exists(file)) {
        failCreate(file, false, QStringLiteral("EFileExists"), QStringLiteral("database file already exists: ") + file,
                   QStringLiteral("Er bestaat al een projectdatabase met deze naam:\r%1\rDie wordt niet overschreven.").arg(file));
        return false;
    }
    if (!TheImportDir.isEmpty() && !QFileInfo(TheImportDir).isDir()) {
        failCreate(file, false, QStringLiteral("EFOpenError"), QStringLiteral("import folder not found: ") + TheImportDir,
                   QStringLiteral("De map van het om te zetten project bestaat niet:\r") + TheImportDir);
        return false;
    }

    // Without a parent the form stays hidden, and paint then does nothing for the whole run.
    if (parentWidget()) {
        // Modal while it works: the window paints between records, but a
        // click elsewhere must not start a second creation meanwhile.
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        QApplication::processEvents();
    }
    // With a server set, the engine gets "server:path", while the checks and the clean-up go on
    // using the plain file path.
    QString database = file;
    if (!TFirebird::Server.isEmpty())
        database = TFirebird::Server + QLatin1Char(':') + file;
    FDConnection.setParams({database, FBUser, FBPassword});
    QString err;
    bool made = false;
    // A new project is made on a connection of its own off the window
    // thread: the file and its tables take seconds of synchronous engine
    // work. A conversion stays here: it reads the older project's files
    // with the form (and its problems list) as it goes, and paints between
    // records.
    const bool offThread = TheImportDir.isEmpty();
    // The tables are built with synchronous writes off (many small DDL
    // commits); they are switched on again before the project is handed over.
    auto create = [&] {
        made = trv::db::createDatabase(FDConnection.params(), 16384, &err);
        if (made) {
            // This result is not checked, unlike the switch back on later, where a failure ends
            // the creation.
            trv::db::setForcedWrites(FDConnection.params(), false);
            // Without it the project still works, with the engine's larger cache.
            QString why;
            if (!trv::db::setPageBuffers(FDConnection.params(), PageBuffers, &why))
                trv::logError(QStringLiteral("TCreateDB.CreateNewDatabase"), QStringLiteral("EIBNativeException: page buffers: ") + why);
        }
    };
    try {
        if (offThread)
            trv::awaitOffWindowThread(create);
        else
            create();
    } catch (const std::exception &e) {
        // An exception may come after the file was made, so made is reset. Both a false return and
        // an exception then meet in the one failure branch below, with the reason in err.
        made = false;
        err = QString::fromUtf8(e.what());
    }
    if (!made) {
        // The name was free before; whatever a failed creation left there
        // (a full disk leaves a cut-off file) is ours to remove.
        failCreate(file, QFileInfo::exists(file), QStringLiteral("EIBNativeException"), err,
                   QStringLiteral("Kan de projectdatabase niet aanmaken in de map:\r%1\rIs de map er en mag er in geschreven worden?").arg(TheLocation));
        return false;
    }
    try {
        if (offThread) {
            // The thread gets a copy of the parameters and opens its own connection; FDConnection
            // stays closed on this path. Tables and guid are captured by reference and must stay
            // alive until the call returns.
            const trv::db::ConnectionParams params = FDConnection.params();
            trv::awaitOffWindowThread([this, &params, &tables, &TheGuid] {
                trv::db::Database db(params);
                db.open();
                buildTables(db, tables);
                writeDefaultRows(db, TheGuid, true, true, true);
                db.close();
                QString why;
                // With forced writes off, a crash could lose or damage pages the system had not
                // written yet. A project is therefore not handed over until they are on again, and
                // failing to do so counts as a failed creation.
                if (!trv::db::setForcedWrites(params, true, &why))
                    throw trv::Error(QStringLiteral("EIBNativeException"), QStringLiteral("forced writes: ") + why);
            });
        } else {
            FDConnection.open();
            buildTables(FDConnection, tables);
            convert(TheImportDir);
            // Default rows only where the older project brought none.
            const bool noBuildings = FDConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILDING")).toInt() == 0;
            const bool noLogins = FDConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWD")).toInt() == 0;
            writeDefaultRows(FDConnection, TheGuid, false, noBuildings, noLogins);
            FDConnection.close();
            if (!trv::db::setForcedWrites(FDConnection.params(), true, &err))
                throw trv::Error(QStringLiteral("EIBNativeException"), QStringLiteral("forced writes: ") + err);
        }
    } catch (const LegacyFileError &e) {
        // Techinfo is off here because the text already contains the file and the message. This
        // handler is needed next to the others, which do not catch LegacyFileError.
        failCreate(file, true, e.cls, e.message, QStringLiteral("Probleem bij ") + e.path + QStringLiteral("\r\n") + e.message, false);
        return false;
    } catch (const trv::Error &e) {
        failCreate(file, true, e.className(), e.message(),
                   QStringLiteral("Het aanmaken van de projectdatabase is mislukt. Er is geen nieuw project aangemaakt."));
        return false;
    } catch (const std::exception &e) {
        failCreate(file, true, trv::exceptionClassName(e), QString::fromUtf8(e.what()),
                   QStringLiteral("Het aanmaken van de projectdatabase is mislukt. Er is geen nieuw project aangemaakt."));
        return false;
    }
    pbTables->setValue(pbTables->maximum());
    paint();
    hide();
    if (!ConversionProblems.isEmpty()) {
        QString text = QStringLiteral("Niet alles uit het oude project kon overgenomen worden (%1):").arg(ConversionProblems.size());
        // With 25 problems the user sees 20 lines and "... en nog 5"; the log entry below joins
        // the complete list.
        for (int i = 0; i < ConversionProblems.size() && i < kShownProblems; ++i)
            text += QLatin1Char('\r') + ConversionProblems[i];
        if (ConversionProblems.size() > kShownProblems)
            text += QStringLiteral("\r... en nog %1 (zie het foutenlogboek)").arg(ConversionProblems.size() - kShownProblems);
        trv::logError(QStringLiteral("TCreateDB.CreateNewDatabase"),
                      QStringLiteral("conversion of %1 left out: %2").arg(TheImportDir, ConversionProblems.join(QStringLiteral("; "))));
        if (!Quiet)
            trv::prompts().message(text, trv::PromptKind::Warning);
    }
    return true;
}

// ---------------------------------------------------------------- conversion

void TCreateDB::convert(const QString &importDir)
{
    // Two stages with different rules: a failing table file ends the conversion with a
    // LegacyFileError, while a failing app export is reported and the next one is tried. The
    // tables must exist already, as buildTables leaves them.
    pbTables->setRange(0, 44);
    pbTables->setValue(0);
    for (int i = 1; i <= 43; ++i) {
        if (i == 18)
            continue; // the to-synchronise list belongs to the old installation
        // A file that is not there is skipped without a note.
        const QString path = FindLegacyFile(importDir, GetXMLImportFileName(i));
        if (path.isEmpty())
            continue;
        pbTables->setValue(i);
        paint();
        try {
            MigrateTable(path);
        } catch (const trv::Error &e) {
            throw LegacyFileError{path, e.className(), e.message()};
        } catch (const std::exception &e) {
            throw LegacyFileError{path, trv::exceptionClassName(e), QString::fromUtf8(e.what())};
        }
    }

    const QString touch = FindLegacyFolder(importDir, QStringLiteral("touch"));
    if (!touch.isEmpty()) {
        // Sorted by name without regard to case, so the exports are inserted, and thereby
        // numbered, in an order that does not depend on the file system.
        const QStringList exports = QDir(touch).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString &name : exports) {
            if (name.startsWith(QLatin1Char('.')))
                continue;
            pbTables->setRange(0, 10);
            pbTables->setValue(0);
            pbRecords->setRange(0, 1);
            pbRecords->setValue(1);
            try {
                // An export that fails is undone as a whole by ImportMTFiles before the exception
                // arrives here. Problems noted for single rows before that remain in the list.
                ImportMTFiles(QDir(touch).filePath(name));
            } catch (const std::exception &e) {
                const QString cls = trv::exceptionClassName(e);
                const QString msg = dynamic_cast<const trv::Error *>(&e) ? static_cast<const trv::Error &>(e).message()
                                                                         : QString::fromUtf8(e.what());
                trv::errorLog().error(QStringLiteral("CreateDB.CreateNewDB\r") + cls + QStringLiteral(", ") + msg);
                trv::generalLog().error(QStringLiteral("CreateDB.CreateNewDB\r") + cls + QStringLiteral(", ") + msg);
                if (!Quiet)
                    trv::prompts().message(QStringLiteral("Er is wat mis met het importeren van de mobiele en touch bestanden. "
                                                          "Neem gerust contact met ons op.\r\n") + msg,
                                           trv::PromptKind::Error);
                problem(QStringLiteral("touch/%1: export niet overgenomen (%2)").arg(name, msg));
            }
        }
    }
    pbTables->setValue(pbTables->maximum());
    paint();
}

// The table's name comes from the file's name, so "Room.xml" goes to ROOM. The file is read before
// the table is looked up, which means an unreadable file stops the conversion even if the new
// database has no table for it.
void TCreateDB::MigrateTable(const QString &path)
{
    const QString where = QStringLiteral("MigrateTable: ") + path;
    trv::logInfo(QStringLiteral("> ") + where);
    lblRecords->setText(QStringLiteral("Starten..."));
    const QString table = QFileInfo(path).completeBaseName().toUpper();
    const trv::DataPacket packet = loadTableFile(path);
    if (!trv::db::tableExists(FDConnection, table)) {
        // A table this version does not have at its base: the file stays in
        // the archive, the rest of the project is converted.
        trv::logError(QStringLiteral("TCreateDB.MigrateTable"), QStringLiteral("no table %1 for %2").arg(table, path));
        problem(QStringLiteral("%1: geen tabel %2 in de nieuwe database, niet overgenomen").arg(QFileInfo(path).fileName(), table));
        trv::logInfo(QStringLiteral("< ") + where);
        return;
    }
    FDConnection.startTransaction();
    try {
        copyRows({QFileInfo(path).fileName(), table, &packet, true, 0});
        FDConnection.commit();
    } catch (...) {
        // Asked first because copyRows briefly ends this transaction to change the key numbering;
        // if that step fails there is nothing open to roll back.
        if (FDConnection.inTransaction())
            FDConnection.rollback();
        throw;
    }
    trv::logInfo(QStringLiteral("< ") + where);
}

// Imports one app export folder under a new MTEXPORT row and returns its id. The row and the
// records of its tables share one transaction. copyRows does not commit in between here, since it
// does that only when keys are kept, so a failure leaves nothing of the export behind.
int TCreateDB::ImportMTFiles(const QString &DirName)
{
    const QString name = QFileInfo(DirName).fileName();
    const QString where = QStringLiteral("ImportMTFiles: ") + name;
    trv::logInfo(QStringLiteral("> ") + where);
    int id = 0;
    FDConnection.startTransaction();
    try {
        // The new export's id comes back from its own insert.
        trv::db::Query q(FDConnection);
        if (!q.prepare(QStringLiteral("INSERT INTO MTEXPORT (NAAM) VALUES (?) RETURNING MTEXPORTID")))
            throw trv::Error(QStringLiteral("EIBNativeException"), sqlErrorText(q.lastError()));
        q.addBindValue(name.left(64));
        if (!q.exec() || !q.next())
            throw trv::Error(QStringLiteral("EIBNativeException"), QStringLiteral("MTEXPORT: ") + sqlErrorText(q.lastError()));
        id = q.value(0).toInt();
        // Releases the insert's result before the same connection is used for the copying.
        q.finish();
        if (id <= 0)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no id for the new export ") + name);
        for (const QString &t : AppExportTables()) {
            pbTables->setValue(pbTables->value() + 1);
            paint();
            const QString file = FindLegacyFile(DirName, t + QStringLiteral(".xml"));
            if (file.isEmpty()) {
                trv::logInfo(QStringLiteral("ImportMTFiles: %1 has no %2.xml").arg(name, t));
                continue;
            }
            const trv::DataPacket packet = loadTableFile(file);
            trv::logInfo(QStringLiteral("> Copy %1 records").arg(packet.rows.size()));
            // With folder "Tablet" and table MTBut the messages speak of "Tablet/MTBut.xml", and
            // the rows go to MTBUT with new keys and this export's id.
            copyRows({name + QLatin1Char('/') + QFileInfo(file).fileName(), t.toUpper(), &packet, false, id});
            trv::logInfo(QStringLiteral("< Copy %1 records").arg(packet.rows.size()));
        }
        FDConnection.commit();
    } catch (...) {
        if (FDConnection.inTransaction())
            FDConnection.rollback();
        trv::logInfo(QStringLiteral("< ") + where);
        throw;
    }
    trv::logInfo(QStringLiteral("< ") + where);
    return id;
}

// Works in four steps: match the file's fields to the table's columns, set the key numbering,
// prepare the inserts, then convert and insert row by row. Returns the number of rows inserted;
// the others are named in ConversionProblems. The caller opens the transaction and rolls it back
// if this throws.
int TCreateDB::copyRows(const CopyJob &job)
{
    const QList<trv::db::ColumnInfo> cols = trv::db::columns(FDConnection, job.table);
    if (cols.isEmpty())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table %1 does not exist").arg(job.table));
    const trv::DataPacket &p = *job.packet;

    struct Target {
        trv::db::ColumnInfo col;
        int src = -1;          // field of the packet; -1 for the export id
        bool suffix = false;   // gets the export id appended
    };
    std::vector<Target> targets;
    int keyTarget = -1;
    // The first column counts as the key only if the table numbers it itself. Otherwise it is
    // copied like an ordinary column.
    const bool keyed = cols[0].identity;
    QStringList used;
    for (int i = 0; i < cols.size(); ++i) {
        const trv::db::ColumnInfo &c = cols[i];
        const bool isKey = i == 0 && keyed;
        if (isKey && !job.keepKeys)
            continue; // rows of an app export are new rows
        if (job.exportId > 0 && c.name == QLatin1String("MTEXPORTID")) {
            targets.push_back({c, -1, false});
            continue;
        }
        const int src = trv::indexOfField(p.fields, c.name);
        // A column the file does not have is left out of the insert, so the table fills it by its
        // own default.
        if (src < 0)
            continue;
        used << p.fields[src].name.toUpper();
        // Names of buttons and screens are made unique per export. A number
        // stays a number: appending digits to it would change its value.
        const QString lower = c.name.toLower();
        // With export id 7 the button "Start" becomes "Start7". Equal texts in these columns get
        // the same ending, so a reference from one table to another still matches, provided
        // neither column had to cut it.
        const bool suffix = job.exportId > 0 && isTextColumn(c)
            && (lower == QLatin1String("name") || lower == QLatin1String("button") || lower == QLatin1String("screen"));
        if (isKey)
            keyTarget = int(targets.size());
        targets.push_back({c, src, suffix});
    }
    // Columns of the file that no column of the table takes. An export's
    // own key and export id are replaced on purpose.
    QStringList extra;
    for (const auto &f : p.fields) {
        const bool replaced = job.exportId > 0
            && (f.name.compare(QLatin1String("MTEXPORTID"), Qt::CaseInsensitive) == 0
                || (keyed && f.name.compare(cols[0].name, Qt::CaseInsensitive) == 0));
        if (!used.contains(f.name.toUpper()) && !replaced)
            extra << f.name;
    }
    if (!extra.isEmpty()) {
        trv::logError(QStringLiteral("TCreateDB.MigrateTable"), QStringLiteral("%1: no column in %2 for %3").arg(job.label, job.table, extra.join(QStringLiteral(", "))));
        problem(QStringLiteral("%1: kolommen zonder plaats in de tabel %2: %3").arg(job.label, job.table, extra.join(QStringLiteral(", "))));
    }

    // Rows keep their keys; the table then numbers new rows above the
    // highest of them (a row without a key gets one from there).
    const int keySrc = keyTarget >= 0 ? targets[size_t(keyTarget)].src : -1;
    if (keySrc >= 0) {
        qint64 highest = 0;
        for (const auto &row : p.rows) {
            bool ok = false;
            // Keys 3, 7 and an empty one give 7. Keys of zero or less, or above the 32-bit range,
            // do not take part; if no key remains, the numbering is left alone.
            const qint64 k = row[size_t(keySrc)].toLongLong(&ok);
            if (ok && k > highest && k <= std::numeric_limits<qint32>::max())
                highest = k;
        }
        if (highest > 0) {
            const bool inTx = FDConnection.inTransaction();
            // The numbering is changed outside the caller's transaction, which is ended and
            // started again around it. This has to stay ahead of the first insert: later on, the
            // commit would make rows permanent that a rollback is meant to undo.
            if (inTx)
                FDConnection.commit();
            FDConnection.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3")
                                  .arg(quoted(job.table), quoted(cols[0].name))
                                  .arg(highest));
            if (inTx)
                FDConnection.startTransaction();
        }
    }

    // Builds one insert over the targets, with or without the key column. The row loop must skip
    // the same targets in the same order, because the question marks are filled by position. With
    // no column left, the row is inserted from defaults alone.
    auto prepare = [&](trv::db::Query &q, bool withKey) {
        QStringList names, marks;
        for (int t = 0; t < int(targets.size()); ++t) {
            if (t == keyTarget && !withKey)
                continue;
            names << quoted(targets[size_t(t)].col.name);
            marks << QStringLiteral("?");
        }
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(job.table))
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(quoted(job.table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        if (!q.prepare(sql))
            throw trv::Error(QStringLiteral("EIBNativeException"), job.table + QStringLiteral(": ") + sqlErrorText(q.lastError()));
    };
    // Two statements are needed because the table numbers a row only when its key column is not
    // named in the insert. withKey stays unprepared without a key target, and in that case no row
    // chooses it.
    trv::db::Query withKey(FDConnection), withoutKey(FDConnection);
    if (keyTarget >= 0)
        prepare(withKey, true);
    prepare(withoutKey, false);

    const int total = int(p.rows.size());
    pbRecords->setRange(0, qMax(total, 1));
    pbRecords->setValue(0);
    lblRecords->setText(QStringLiteral("0 / %1").arg(total));
    const QString suffix = QString::number(job.exportId);
    int copied = 0;
    QString note;
    QVariant value;
    for (int r = 0; r < total; ++r) {
        const auto &row = p.rows[size_t(r)];
        // A row keeps its key only if it is a whole number in the 32-bit range. An empty or
        // unreadable key sends the row to the statement without key, where the table numbers it.
        bool ownKey = false;
        if (keySrc >= 0 && row[size_t(keySrc)].isValid() && !row[size_t(keySrc)].isNull()) {
            const qint64 k = row[size_t(keySrc)].toLongLong(&ownKey);
            ownKey = ownKey && k >= std::numeric_limits<qint32>::min() && k <= std::numeric_limits<qint32>::max();
        }
        trv::db::Query &q = ownKey ? withKey : withoutKey;
        // Counts the values bound, not the targets: with targets key, A and B and no own key, A
        // goes to position 0 and B to 1.
        int pos = 0;
        QString missing;
        for (int t = 0; t < int(targets.size()); ++t) {
            if (t == keyTarget && !ownKey)
                continue;
            const Target &tg = targets[size_t(t)];
            if (tg.src < 0) {
                q.bindValue(pos++, job.exportId);
                continue;
            }
            // A value that does not fit leaves value empty and the row goes on, unless the column
            // requires one. A true return with a note means the text was cut but kept.
            if (!toColumn(tg.col, row[size_t(tg.src)], value, &note, tg.suffix ? suffix : QString())) {
                trv::logError(QStringLiteral("TCreateDB.MigrateTable"),
                              QStringLiteral("%1 Rec #%2 Field Error: %3\rEConvertError, %4").arg(job.label).arg(r + 1).arg(tg.col.name, note));
                problem(QStringLiteral("%1 record %2, kolom %3: %4, leeg gelaten").arg(job.label).arg(r + 1).arg(tg.col.name, note));
            } else if (!note.isEmpty()) {
                trv::logError(QStringLiteral("TCreateDB.MigrateTable"),
                              QStringLiteral("%1 Rec #%2 Field Error: %3\rEConvertError, %4").arg(job.label).arg(r + 1).arg(tg.col.name, note));
                problem(QStringLiteral("%1 record %2, kolom %3: %4").arg(job.label).arg(r + 1).arg(tg.col.name, note));
            }
            // Only the first empty required column is remembered. Binding goes on regardless, and
            // the next row overwrites every position of the statement it uses.
            if (value.isNull() && tg.col.notNull && missing.isEmpty())
                missing = tg.col.name;
            q.bindValue(pos++, value);
        }
        // The driver would put an empty text or a zero where a required
        // value is missing; such a row is left out and named instead.
        if (!missing.isEmpty()) {
            const QString text = QStringLiteral("%1 is leeg").arg(missing);
            trv::logError(QStringLiteral("TCreateDB.MigrateTable"),
                          QStringLiteral("%1 Rec #%2 Error veld: %3\rEDatabaseError, %4").arg(job.label).arg(r + 1).arg(missing, text));
            problem(QStringLiteral("%1 record %2: niet overgenomen (%3)").arg(job.label).arg(r + 1).arg(text));
        } else if (q.exec()) {
            ++copied;
        } else {
            const QSqlError e = q.lastError();
            const QString text = sqlErrorText(e);
            // Leaving by exception makes the caller roll back the rows already inserted, so a
            // table is not left partly copied.
            if (!isRowError(e))
                throw trv::Error(QStringLiteral("EIBNativeException"), QStringLiteral("%1 record %2: %3").arg(job.label).arg(r + 1).arg(text));
            // Looks for the first target whose quoted name occurs in the engine's message. It
            // serves the log only; -1 with an empty name means the message named none of them.
            int col = -1;
            for (int t = 0; t < int(targets.size()) && col < 0; ++t)
                if (text.contains(QLatin1Char('"') + targets[size_t(t)].col.name + QLatin1Char('"')))
                    col = t;
            trv::logError(QStringLiteral("TCreateDB.MigrateTable"),
                          QStringLiteral("%1 Rec #%2 Error veld: %3: %4\rEIBNativeException, %5")
                              .arg(job.label)
                              .arg(r + 1)
                              .arg(col)
                              .arg(col >= 0 ? targets[size_t(col)].col.name : QString(), text));
            problem(QStringLiteral("%1 record %2: niet overgenomen (%3)").arg(job.label).arg(r + 1).arg(text));
        }
        if ((r + 1) % kPaintEvery == 0) {
            pbRecords->setValue(r + 1);
            lblRecords->setText(QStringLiteral("%1 / %2").arg(r + 1).arg(total));
            paint();
        }
    }
    // An empty file has a range of 0 to 1 and is set to 1, so its bar shows as finished. This also
    // covers the last records after the final multiple of kPaintEvery: with 80 rows the loop
    // painted at 37 and 74.
    pbRecords->setValue(qMax(total, 1));
    lblRecords->setText(QStringLiteral("%1 / %2").arg(total).arg(total));
    paint();
    return copied;
}
