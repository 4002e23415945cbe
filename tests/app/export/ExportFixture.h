#pragma once
// A project with one app export ("UnNamed") whose rows hold the cases the
// builder must handle, a second export whose rows must never show in the
// first one's files, and the helpers to read the archive.
//
// Members: M1 "Licht keuken" (1.10, a picture name of 40 characters), M2
// "Rolluik living" (2.20), M3 "Poort" (3.30), M4 "Zolder" (4.40, only in
// the other export).
// Pages: "scr1" (no image), "scr2" (image "Keuken").
// Buttons: bt1 on scr1 -> M1, no caption; bt2 on scr2 -> M2, caption "Mijn
// rolluik"; bt3 on page "weg" that does not exist; bt4 on scr1 -> "MX", a
// member that does not exist.
// Action lines of bt1: M1 Set with flank -3; DATAW 5.77 function 224;
// empty target function 32 without flank; M3 Reset with flank 2. Of bt3:
// one line (deleted with its button).
// Speed button sb1 -> M3 without caption, one line; communication button
// cb1 -> M2 with caption "Bel", one line.
// Extra members: M1 (with an old name), M3, and "MGONE" that does not exist.
// Clock lines: to M1 without ACTIONINFO, with ACTIONINFO "Wekker", without
// target nor ACTIONINFO.
// Project row: a client name of 31 characters, preset 3 "Weg" (the others
// get their defaults), LAN and WAN host and port.
#include "platform/zip/ZipReader.h"
#include "support/ProjectDataModule.h"
#include "support/ProjectRows.h"

#include "data/uOpenDataSets.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace exporttest {

inline const QString kClientName = QStringLiteral("Familie Van Den Broeck-Janssens");

class ExportFixture : public trv::test::ProjectDataModuleTest {
protected:
    void SetUp() override
    {
        ProjectDataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        fill();
    }

    int exec(const QString &sql, const QVariantList &values = {}) { return db().exec(sql, values); }
    int exportId(const QString &name)
    {
        return db().scalar(QStringLiteral("SELECT MTEXPORTID FROM MTEXPORT WHERE NAAM = ?"), {name}).toInt();
    }
    int newExport(const QString &name)
    {
        exec(QStringLiteral("INSERT INTO MTEXPORT (NAAM, VERSION) VALUES (?, 7)"), {name});
        return exportId(name);
    }
    void page(int e, const char *name, const char *screen, int indexer, const QVariant &image)
    {
        exec(QStringLiteral("INSERT INTO MTNAV (MTEXPORTID, \"NAME\", SCREEN, CAPTION, BUTTON, INDEXER, \"TOP\", \"LEFT\","
                            " WIDTH, HEIGHT, IMAGE) VALUES (?, ?, ?, ?, -1, ?, 10, 20, 300, 400, ?)"),
             {e, name, screen, QStringLiteral("Pagina ") + QLatin1String(name), indexer, image});
    }
    void button(const char *table, int e, const char *name, const char *screen, int indexer, const QVariant &target,
                const QVariant &caption)
    {
        exec(QStringLiteral("INSERT INTO %1 (MTEXPORTID, \"NAME\", SCREEN, CAPTION, BUTCAP, ACTIONID, INDEXER, STARTIT,"
                            " \"GROUP\", ADDRESS, DIM, \"LEFT\", \"TOP\", WIDTH, HEIGHT, GLYPHON, GLYPHOFF, ACTIVE)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, '', 0, 0, 0, 5, 6, 70, 80, 'Lamp', 'Lamp uit', -1)")
                 .arg(QLatin1String(table)),
             {e, name, screen, QStringLiteral("Knop ") + QLatin1String(name), caption, target, indexer});
    }
    void line(const char *table, int e, const char *button, const char *screen, int reg, const QVariant &target,
              int function, const QVariant &flank, const QVariantList &data = {QVariant(), QVariant(), QVariant()})
    {
        exec(QStringLiteral("INSERT INTO %1 (MTEXPORTID, \"NAME\", BUTTON, SCREEN, REGISTER, ACTIONID, \"FUNCTION\","
                            " FLANK, ON_OFF, DATAAD, DATAGR, DATANAME, LSB, MSB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, -1, ?, ?, ?, 0, 0)")
                 .arg(QLatin1String(table)),
             QVariantList{e, QStringLiteral("%1_%2").arg(QLatin1String(button)).arg(reg), button, screen, reg, target,
                          function, flank}
                 + data);
    }
    void addMember(int e, const char *id, const char *name)
    {
        exec(QStringLiteral("INSERT INTO MTADDMEMBERS (MTEXPORTID, MEMBERID, \"NAME\", \"GROUP\", ADDRESS) VALUES (?, ?, ?, 0, 0)"),
             {e, id, name});
    }
    void clock(int nr, const QVariant &target, const QVariant &info)
    {
        exec(QStringLiteral("INSERT INTO RTC (MEMBERID, SWITCH, REGISTER, ACTIONID, \"FUNCTION\", ON_OFF, ACTIONNR, \"MIN\","
                            " HRS, DOW, \"DAY\", MON, ACTIONINFO, ADOW, FLANK) VALUES ('CLK', 1, ?, ?, 48, -1, ?, 30, 7, 127,"
                            " 0, 0, ?, 'ma-vr', 0)"),
             {nr, target, nr, info});
    }

    void fill()
    {
        trv::test::fillProjectRows(
            db(),
            {{"M1", 1, 10, 1, "SWC_4", "Licht keuken",
              "PICTURE = 'Lamp boven het kookeiland in de keuken', PARAM1 = -1, PARAM2 = 5, SELECTABLE = 2"},
             {"M2", 2, 20, 1, "SWC_4", "Rolluik living"},
             {"M3", 3, 30, 1, "SWC_4", "Poort"},
             {"M4", 4, 40, 1, "SWC_4", "Zolder"}},
            {});
        id = newExport(QStringLiteral("UnNamed"));
        other = newExport(QStringLiteral("Ander"));

        page(id, "Start", "scr1", 1, QVariant());
        page(id, "Keuken", "scr2", 2, QStringLiteral("Keuken"));
        page(other, "Elders", "scr9", 1, QStringLiteral("0"));

        button("MTBUT", id, "bt1", "scr1", 1, QStringLiteral("M1"), QVariant());
        button("MTBUT", id, "bt2", "scr2", 2, QStringLiteral("M2"), QStringLiteral("Mijn rolluik"));
        button("MTBUT", id, "bt3", "weg", 4, QStringLiteral("M3"), QVariant());
        button("MTBUT", id, "bt4", "scr1", 3, QStringLiteral("MX"), QVariant());
        button("MTBUT", other, "bt9", "scr9", 1, QStringLiteral("M4"), QVariant());

        line("MTACT", id, "bt1", "scr1", 1, QStringLiteral("M1"), 48, -3);
        line("MTACT", id, "bt1", "scr1", 2, QStringLiteral("DATAW"), 224, 1, {77, 5, QStringLiteral("Dag")});
        line("MTACT", id, "bt1", "scr1", 3, QVariant(), 32, QVariant());
        line("MTACT", id, "bt1", "scr1", 4, QStringLiteral("M3"), 16, 2);
        line("MTACT", id, "bt3", "weg", 1, QStringLiteral("M3"), 48, 1);
        line("MTACT", other, "bt9", "scr9", 1, QStringLiteral("M4"), 48, 1);

        button("MTSPEEDBUT", id, "sb1", "", 1, QStringLiteral("M3"), QVariant());
        line("MTSPEEDACT", id, "sb1", "", 1, QStringLiteral("M3"), 32, 0);
        button("MTCOMMBUT", id, "cb1", "", 1, QStringLiteral("M2"), QStringLiteral("Bel"));
        line("MTCOMMACT", id, "cb1", "", 1, QStringLiteral("M2"), 48, 0);

        addMember(id, "M1", "Oude naam");
        addMember(id, "M3", "Poort");
        addMember(id, "MGONE", "Weg");
        addMember(other, "M4", "Zolder");

        clock(1, QStringLiteral("M1"), QVariant());
        clock(2, QStringLiteral("M2"), QStringLiteral("Wekker"));
        clock(3, QVariant(), QVariant());

        exec(QStringLiteral("UPDATE PROJS SET UNAAM = ?, USTRAAT = 'Kerkstraat', UNR = '12', UPC = '9000',"
                            " UGEMEENTE = 'Gent', UTEL = '09 123 45 67', UGSM = '0470 12 34 56', UEMAIL = 'klant@example.org',"
                            " ULAND = 'Belgie', INAAM = 'Elektro Peeters', ISTRAAT = 'Nijverheidslaan', INR = '3',"
                            " IPC = '2800', IGEMEENTE = 'Mechelen', ITEL = '015 11 22 33', IEMAIL = 'info@example.org',"
                            " LANHOST = '192.168.1.50', LANPORT = 10001, WANHOST = 'thuis.example.org', WANPORT = 20001,"
                            " PRESET1 = NULL, PRESET2 = NULL, PRESET3 = 'Weg', PRESET4 = NULL, PRESET5 = NULL,"
                            " PRESET6 = NULL, PRESET7 = NULL, PRESET8 = NULL"),
             {kClientName});
        // The shared project row as the database now holds it.
        TOpenDataSets::ProjSOpen();
    }

    // The settings text the archive must carry for this project.
    QString expectedSettings(const QString &client = kClientName)
    {
        const QString guid = db().scalar(QStringLiteral("SELECT GUID FROM PROJS")).toString();
        QStringList l{"[Project]", "Guid= " + guid, "[Client]", "naam= " + client, "straat= Kerkstraat", "nr= 12",
                      "pc= 9000", "gemeente= Gent", "tel= 09 123 45 67", "gsm= 0470 12 34 56",
                      "email= klant@example.org", "land= Belgie", "[Inst]", "naam= Elektro Peeters",
                      "straat= Nijverheidslaan", "nr= 3", "pc= 2800", "gemeente= Mechelen", "tel= 015 11 22 33",
                      "email= info@example.org", "[hgw]", "ServerActive= 0", "[Com]", "lanhost= 192.168.1.50",
                      "lanport= 10001", "wanhost= thuis.example.org", "wanport= 20001", "[Comforts]", "preset1= Nacht",
                      "preset2= Dag", "preset3= Weg", "preset4= Vakantie", "preset5= Lente", "preset6= Zomer",
                      "preset7= Herst", "preset8= Hibernate"};
        return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }

    int id = 0;
    int other = 0;
};

// The archive's entry names in order.
inline QStringList entryNames(const QString &archive)
{
    QList<trv::zip::Entry> entries;
    QString error;
    EXPECT_TRUE(trv::zip::entries(archive, entries, &error)) << error.toStdString();
    QStringList names;
    for (const auto &e : entries)
        names << e.name;
    return names;
}

inline QByteArray entry(const QString &archive, const QString &name)
{
    QByteArray out;
    QString error;
    EXPECT_TRUE(trv::zip::read(archive, name, out, &error)) << error.toStdString();
    return out;
}

} // namespace exporttest
