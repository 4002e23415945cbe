#include "data/uCreateDB.h"

#include "data/Firebird.h"
#include "data/uFirebirdSettings.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/db/FirebirdApi.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const kNeededTables[] = {"BUILDING", "FLOOR", "ROOM", "PASSWD", "PROJS", "DBVERSIE"};
}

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
    if (OpenHelpPage)
        OpenHelpPage(QStringLiteral("Conversie.html"));
    else
        trv::logError(QStringLiteral("TCreateDB.Button2Click"), QStringLiteral("no help viewer registered for Conversie.html"));
}

QString TCreateDB::SchemaFileName()
{
    return SchemaFile.isEmpty() ? trv::paths::resourceFile(QStringLiteral("EmbedFB.ini")) : SchemaFile;
}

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
        for (const auto &t : tables)
            found = found || t.name.compare(QLatin1String(needed), Qt::CaseInsensitive) == 0;
        if (!found)
            return bad(QStringLiteral("table %1 is missing").arg(QLatin1String(needed)));
    }
    return true;
}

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

void TCreateDB::paint()
{
    if (isVisible())
        QApplication::processEvents();
}

void TCreateDB::buildTables(trv::db::Database &db, const std::vector<TableDef> &tables)
{
    pbTables->setRange(0, int(tables.size()));
    pbTables->setValue(0);
    int n = 0;
    for (const auto &t : tables) {
        try {
            db.exec(CreateStatement(t));
        } catch (const trv::Error &e) {
            throw trv::Error(e.className(), QStringLiteral("table %1: %2").arg(t.name, e.message()));
        }
        pbTables->setValue(++n);
        paint();
    }
}

void TCreateDB::insertRow(trv::db::Database &db, const QString &sql, const QVariantList &values)
{
    db.exec(sql, values);
    pbRecords->setValue(pbRecords->value() + 1);
    lblRecords->setText(QString::number(pbRecords->value()));
}

void TCreateDB::writeDefaultRows(trv::db::Database &db, const QString &guid)
{
    static const char *const buildings[] = {"Hoofdgebouw", "Tuinhuis", "Poolhouse"};
    static const char *const mainFloors[] = {"Gelijkvloers", "Kelder", "Verdiep1", "Verdiep2", "Zolder", "Buiten"};
    static const char *const rooms[] = {"Inkom", "Zithoek", "Eethoek", "Keuken", "Gang", "Slaapkamer1", "Slaapkamer2", "Badkamer", "Garage", "Veranda"};
    static const char *const poolFloors[] = {"Gelijkvloers", "Kelder", "Verdiep1"};
    static const char *const presets[] = {"Nacht", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herst", "Hibernate"};
    pbRecords->setRange(0, 3 + 6 + 10 + 3 + 1 + 1);
    pbRecords->setValue(0);

    for (const char *b : buildings)
        insertRow(db, QStringLiteral("INSERT INTO BUILDING (BUILDING) VALUES (?)"), {QString::fromUtf8(b)});
    auto idOf = [&db](const QString &sql, const QString &value) {
        const QVariant id = db.scalar(sql, {value});
        if (!id.isValid() || id.isNull())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("default row %1 not found").arg(value));
        return id.toInt();
    };
    const int mainId = idOf(QStringLiteral("SELECT FIRST 1 BUILDINGID FROM BUILDING WHERE BUILDING = ? ORDER BY BUILDINGID"), QStringLiteral("Hoofdgebouw"));
    for (const char *f : mainFloors)
        insertRow(db, QStringLiteral("INSERT INTO \"FLOOR\" (BUILDINGID, \"FLOOR\") VALUES (?, ?)"), {mainId, QString::fromUtf8(f)});
    const int floorId = idOf(QStringLiteral("SELECT FIRST 1 FLOORID FROM \"FLOOR\" WHERE \"FLOOR\" = ? ORDER BY FLOORID"), QStringLiteral("Gelijkvloers"));
    for (const char *r : rooms)
        insertRow(db, QStringLiteral("INSERT INTO ROOM (FLOORID, ROOM) VALUES (?, ?)"), {floorId, QString::fromUtf8(r)});
    const int poolId = idOf(QStringLiteral("SELECT FIRST 1 BUILDINGID FROM BUILDING WHERE BUILDING = ? ORDER BY BUILDINGID"), QStringLiteral("Poolhouse"));
    for (const char *f : poolFloors)
        insertRow(db, QStringLiteral("INSERT INTO \"FLOOR\" (BUILDINGID, \"FLOOR\") VALUES (?, ?)"), {poolId, QString::fromUtf8(f)});
    insertRow(db, QStringLiteral("INSERT INTO PASSWD (USERNAME, PASSWORDHASHED) VALUES (?, ?)"), {QStringLiteral("Admin"), DefaultAdminHash()});

    QStringList cols{QStringLiteral("GUID"), QStringLiteral("REGISTRATION"), QStringLiteral("TCPPORT"), QStringLiteral("HTTPPORT"),
                     QStringLiteral("BUSPORT"), QStringLiteral("RESTPORT"), QStringLiteral("LANPORT"), QStringLiteral("WANPORT")};
    QVariantList values{guid, QDateTime::currentDateTime(), 10013, 10013, 10012, 10015, 10001, 10001};
    for (int i = 0; i < 8; ++i) {
        cols << QStringLiteral("PRESET%1").arg(i + 1);
        values << QString::fromUtf8(presets[i]);
    }
    for (int i = 0; i < 16; ++i) {
        cols << QStringLiteral("SFEERGROEP%1").arg(i);
        values << QStringLiteral("SfeerGroep%1").arg(i);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    insertRow(db, QStringLiteral("INSERT INTO PROJS (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), values);
}

void TCreateDB::failCreate(const QString &file, bool created, const QString &cls, const QString &message, const QString &userText)
{
    trv::errorLog().error(trv::reportText(QStringLiteral("TCreateDB.CreateNewDatabase"), cls, message));
    trv::generalLog().error(trv::reportText(QStringLiteral("TCreateDB.CreateNewDatabase"), cls, message));
    FDConnection.close();
    QString text = userText;
    if (created) {
        // The file is ours and only half made: it goes, so nobody opens it.
        if (QFile::exists(file) && !QFile::remove(file)) {
            trv::logError(QStringLiteral("TCreateDB.CreateNewDatabase"), QStringLiteral("cannot remove the half-made database %1").arg(file));
            text += QStringLiteral("\r\rHet half aangemaakte bestand kon niet verwijderd worden:\r") + file;
        }
    }
    LastError = text + QStringLiteral("\r\rTech info:\r") + cls + QLatin1Char('\r') + message;
    hide();
    if (!Quiet)
        trv::prompts().message(LastError, trv::PromptKind::Error);
}

bool TCreateDB::CreateNewDatabase(const QString &TheLocation, const QString &TheGuid)
{
    LastError.clear();
    const QString file = trv::paths::withDelimiter(TheLocation) + TheGuid + QStringLiteral(".fdb");
    trv::logInfo(QStringLiteral("CreateNew database: ") + TheLocation + TheGuid);

    std::vector<TableDef> tables;
    QString why;
    if (!LoadSchema(SchemaFileName(), tables, &why)) {
        failCreate(file, false, QStringLiteral("EIniFileException"), why,
                   QStringLiteral("Het schemabestand EmbedFB.ini ontbreekt of is beschadigd. Er is geen nieuw project aangemaakt."));
        return false;
    }
    if (QFileInfo::exists(file)) {
        failCreate(file, false, QStringLiteral("EFileExists"), QStringLiteral("database file already exists: ") + file,
                   QStringLiteral("Er bestaat al een projectdatabase met deze naam:\r%1\rDie wordt niet overschreven.").arg(file));
        return false;
    }

    if (parentWidget()) {
        show();
        raise();
        QApplication::processEvents();
    }
    QString database = file;
    if (!TFirebird::Server.isEmpty())
        database = TFirebird::Server + QLatin1Char(':') + file;
    FDConnection.setParams({database, FBUser, FBPassword});
    QString err;
    if (!trv::db::createDatabase(FDConnection.params(), 16384, &err)) {
        failCreate(file, false, QStringLiteral("EIBNativeException"), err,
                   QStringLiteral("Kan de projectdatabase niet aanmaken in de map:\r%1\rIs de map er en mag er in geschreven worden?").arg(TheLocation));
        return false;
    }
    // The tables are built with synchronous writes off (many small DDL
    // commits); they are switched on again before the project is handed over.
    trv::db::setForcedWrites(FDConnection.params(), false);
    try {
        FDConnection.open();
        buildTables(FDConnection, tables);
        writeDefaultRows(FDConnection, TheGuid);
        FDConnection.close();
        if (!trv::db::setForcedWrites(FDConnection.params(), true, &err))
            throw trv::Error(QStringLiteral("EIBNativeException"), QStringLiteral("forced writes: ") + err);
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
    hide();
    return true;
}
