#pragma once
// Older projects for the tests: a folder with one XML data packet per table,
// written by hand the way the older program's datasets wrote them (no
// encoding declaration, autoincrement keys, PARAMS), plus "ProjSett.ini" and
// app exports under "Touch".
//
// LegacyProject::writeGarage(folder) writes the project "Garage":
//   Members.xml   3 members, keys 4, 9, 12; member 4 ("Lamp garage") sits in
//                 building 7 ("Garagegebouw") on fuse box 3 ("Kast Bé")
//   swc.xml       5 action lines (keys 3, 4, 5, 8, 11), name in lower case
//   BUILDING.xml  buildings 2 "Woning" and 7 "Garagegebouw"
//   FuseBox.xml   fuse boxes 1 "Kast A" and 3 "Kast Bé", in Windows-1252
//   Passwd.xml    "Admin" (key 1) and "Jan" (key 2)
//   MTExport.xml  exports 1 "Tablet" and 2 "Gsm"
//   ToSync.xml    one member to synchronise (not carried over)
//   Members.bak   a backup copy, archived with the table files
//   ProjSett.ini  client and installer keys
//   Touch/Export1 the nine app tables; button "Knop" on screen "Scherm"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace trv::test {

class LegacyProject {
public:
    // A field: "Name:type" or "Name:string:width"; "Key:autoinc" for an
    // autoincrement key. A row holds one text per field; "" leaves the value
    // out (null).
    static QByteArray packet(const QStringList &fields, const QList<QStringList> &rows)
    {
        QString x = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
        QStringList names;
        for (const QString &f : fields) {
            const QStringList p = f.split(QLatin1Char(':'));
            names << p[0];
            const QString type = p.value(1, QStringLiteral("string"));
            x += QStringLiteral("<FIELD attrname=\"%1\"").arg(p[0]);
            if (type == QLatin1String("autoinc"))
                x += QStringLiteral(" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"");
            else
                x += QStringLiteral(" fieldtype=\"%1\"").arg(type);
            if (p.size() > 2)
                x += QStringLiteral(" WIDTH=\"%1\"").arg(p[2]);
            x += QStringLiteral("/>");
        }
        x += QStringLiteral("</FIELDS><PARAMS AUTOINCVALUE=\"%1\"/></METADATA><ROWDATA>").arg(rows.size() + 1);
        for (const QStringList &r : rows) {
            x += QStringLiteral("<ROW");
            for (int i = 0; i < names.size() && i < r.size(); ++i)
                if (!r[i].isEmpty())
                    x += QStringLiteral(" %1=\"%2\"").arg(names[i], r[i].toHtmlEscaped());
            x += QStringLiteral("/>");
        }
        x += QStringLiteral("</ROWDATA></DATAPACKET>");
        return x.toUtf8();
    }

    // The same text in Windows-1252, as older files on Windows often are.
    static QByteArray cp1252(const QByteArray &utf8)
    {
        QStringEncoder enc("windows-1252");
        return enc.encode(QString::fromUtf8(utf8));
    }

    static QByteArray members()
    {
        return packet({"MemberKey:autoinc", "MemberID:string:20", "Name:string:100", "Group:i4", "Address:i4", "Version:string:20",
                       "MemberType:i4", "BuildingID:i4", "FuseBoxID:i4", "Selectable:boolean"},
                      {{"4", "M004", "Lamp garage", "0", "5", "SWC_3.1", "1", "7", "3", "TRUE"},
                       {"9", "M009", "Poort", "0", "6", "SWC_3.1", "1", "2", "1", "FALSE"},
                       {"12", "M012", "Drukknop", "1", "7", "PQN_2.0", "3", "7", "3", "TRUE"}});
    }
    static QByteArray swc()
    {
        return packet({"SWCID:autoinc", "MemberID:string:20", "ActionID:string:20", "Function:i4", "On_Off:i4", "ActionNr:i4",
                       "DataAd:i4", "DataGr:i4", "DataName:string:20"},
                      {{"3", "M004", "M009", "1", "1", "0", "", "", ""},
                       {"4", "M004", "M012", "2", "0", "1", "", "", ""},
                       {"5", "M009", "M004", "1", "1", "0", "", "", ""},
                       {"8", "M009", "DATAW", "7", "1", "1", "12", "3", "Data"},
                       {"11", "M012", "M004", "3", "1", "2", "", "", ""}});
    }

    static void writeGarage(const QString &folder)
    {
        const QString d = QDir(folder).absolutePath() + QLatin1Char('/');
        QDir().mkpath(d);
        writeFile(d + "Members.xml", members());
        writeFile(d + "swc.xml", swc());
        writeFile(d + "BUILDING.xml", packet({"BuildingID:autoinc", "Building:string:30"}, {{"2", "Woning"}, {"7", "Garagegebouw"}}));
        writeFile(d + "FuseBox.xml", cp1252(packet({"FuseBoxID:autoinc", "RoomID:i4", "FuseBox:string:30"},
                                                   {{"1", "", "Kast A"}, {"3", "", "Kast Bé"}})));
        writeFile(d + "Passwd.xml", packet({"PasswdID:autoinc", "Username:string:64", "PasswordHashed:string:64", "UserRole:string:64"},
                                           {{"1", "Admin", "0123456789ABCDEF0123456789ABCDEF", "admin"},
                                            {"2", "Jan", "FEDCBA9876543210FEDCBA9876543210", "user"}}));
        writeFile(d + "MTExport.xml", packet({"MTExportID:autoinc", "Naam:string:64", "PasswdHash:string:64"},
                                             {{"1", "Tablet", "AA"}, {"2", "Gsm", "BB"}}));
        writeFile(d + "ToSync.xml", packet({"ToSyncID:autoinc", "MemberID:string:20", "ActionNr:i4"}, {{"1", "M004", "0"}}));
        writeFile(d + "Members.bak", members());
        writeFile(d + "ProjSett.ini",
                  "[Project]\r\nGuid=OUDE-GUID\r\n[Client]\r\nnaam=Garage Peeters\r\nstraat=Dorpstraat\r\nnr=12\r\npc=9000\r\n"
                  "gemeente=Gent\r\nland=Belgie\r\ntel=091234567\r\ngsm=0475123456\r\nemail=peeters@voorbeeld.be\r\n"
                  "[Inst]\r\ninaam=Elektro Jan\r\nistraat=Kerkstraat\r\nitel=093333333\r\niemail=jan@elektro.be\r\n");
        writeExport(d + "Touch/Export1/");
    }

    // One app export folder with the nine tables (some file names in other case).
    static void writeExport(const QString &dir)
    {
        QDir().mkpath(dir);
        auto act = [](const char *key) {
            return QStringList{QString::fromLatin1(key) + ":autoinc", "MTExportID:i4", "Name:string:20", "Button:string:20",
                               "Screen:string:20", "ActionID:string:20", "Function:i4"};
        };
        auto but = [](const char *key) {
            return QStringList{QString::fromLatin1(key) + ":autoinc", "MTExportID:i4", "Name:string:20", "Screen:string:20",
                               "Caption:string:50", "Group:i4", "Address:i4"};
        };
        writeFile(dir + "MTAct.xml", packet(act("MTActID"), {{"1", "1", "Act1", "Knop", "Scherm", "M004", "1"}}));
        writeFile(dir + "MTAddMembers.xml", packet({"MTAddMembersID:autoinc", "MTExportID:i4", "MemberID:string:20", "Name:string:100"},
                                                   {{"1", "1", "M004", "Lamp garage"}}));
        writeFile(dir + "mtbut.XML", packet(but("MTButID"), {{"1", "1", "Knop", "Scherm", "Garagepoort", "0", "6"}}));
        writeFile(dir + "MTCommAct.xml", packet(act("MTCommActID"), {{"1", "1", "Comm", "KnopC", "Scherm", "M009", "2"}}));
        writeFile(dir + "MTCommBut.xml", packet(but("MTCommButID"), {{"1", "1", "KnopC", "Scherm", "Comm", "0", "6"}}));
        writeFile(dir + "MTNav.xml", packet({"MTNavID:autoinc", "MTExportID:i4", "Name:string:20", "Screen:string:20", "Caption:string:40", "Button:i4"},
                                            {{"1", "1", "Nav", "Scherm", "Start", "5"}}));
        writeFile(dir + "MTReact.xml", packet({"MTReactID:autoinc", "MTExportID:i4", "ActionID:string:20", "PCFunct:string:100"},
                                              {{"1", "1", "M004", "Melding"}}));
        writeFile(dir + "MTSpeedAct.xml", packet(act("MTSpeedActID"), {{"1", "1", "Snel", "KnopS", "Scherm", "M012", "1"}}));
        writeFile(dir + "MTSpeedBut.xml", packet(but("MTSpeedButID"), {{"1", "1", "KnopS", "Scherm", "Snel", "1", "7"}}));
    }

    // Every file below folder (relative path -> bytes), to show that nothing
    // changed.
    static QMap<QString, QByteArray> snapshot(const QString &folder)
    {
        QMap<QString, QByteArray> out;
        const QDir base(folder);
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            out.insert(base.relativeFilePath(f), readFile(f));
        }
        return out;
    }

    // What differs between two snapshots, one line per file ("" when none).
    static QString differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
    {
        QStringList out;
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!after.contains(it.key()))
                out << QStringLiteral("gone: ") + it.key();
            else if (after.value(it.key()) != it.value())
                out << QStringLiteral("changed: ") + it.key();
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.contains(it.key()))
                out << QStringLiteral("new: ") + it.key();
        return out.join(QLatin1Char('\n'));
    }
};

} // namespace trv::test
