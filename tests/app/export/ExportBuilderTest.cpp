// The app export builder on a real project database: the files and the
// archive it writes (compared with golden packets written from the
// column lists the app and the touch panel read), what the preparation
// stores, the settings file, and the failures it must survive.
#include "ExportFixture.h"

#include "app/ExportLayouts.h"
#include "app/TRV_CreateExport.h"
#include "data/DataModTables.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataPacket.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlRecord>
#include <gtest/gtest.h>

using exporttest::entry;
using exporttest::entryNames;

namespace {

class ExportBuilder : public exporttest::ExportFixture {
protected:
    // Builds the export and returns how it ended (a local build ends
    // within the call).
    TExportResult build(int exportId)
    {
        std::optional<TExportResult> got;
        ZavCreateExport::Instance().CreateQRExport(exportId, [&](const TExportResult &r) { got = r; });
        EXPECT_TRUE(got.has_value()) << "a build on the local database ends within the call";
        return got.value_or(TExportResult{});
    }
    QString folder() const { return tdb().folder(); }
    QVariant value(const QString &sql, const QVariantList &v = {}) { return db().scalar(sql, v); }
};

QString golden(const QString &name)
{
    return trv::test::sourcePath(QStringLiteral("tests/app/export/golden/") + name);
}

// Equal bytes, or the first element that differs (a packet is one line).
void expectSameText(const QByteArray &got, const QByteArray &want, const QString &what)
{
    if (got == want)
        return;
    auto elements = [](QByteArray b) { return b.replace("><", ">\n<").split('\n'); };
    const QList<QByteArray> g = elements(got), w = elements(want);
    for (qsizetype i = 0; i < std::max(g.size(), w.size()); ++i) {
        const QByteArray a = i < g.size() ? g[i] : QByteArray("<none>"), b = i < w.size() ? w[i] : QByteArray("<none>");
        if (a != b) {
            ADD_FAILURE() << what.toStdString() << ", element " << i + 1 << "\n got:  " << a.toStdString()
                          << "\n want: " << b.toStdString();
            return;
        }
    }
}

// The settings entry: EF BB BF, one scrambled line, CR LF.
QString unscrambled(const QByteArray &bytes)
{
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QString line = QString::fromUtf8(bytes.mid(3, bytes.size() - 5));
    EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << "one line";
    return ZavCreateExport::InvertText(line);
}

} // namespace

TEST_F(ExportBuilder, WritesEveryFileAsTheAppAndThePanelReadThem)
{
    trv::test::LogCapture log;
    const TExportResult r = build(id);
    ASSERT_TRUE(r.ArchiveWritten);
    EXPECT_EQ(r.Name, QStringLiteral("UnNamed"));
    EXPECT_EQ(r.Archive, folder() + QStringLiteral("MobExports/UnNamed.zip"));

    // Each file against its golden packet; the touch folder's copies of a
    // mobile file are the same packet under the panel's name.
    const struct {
        const char *file;
        const char *golden;
    } files[] = {
        {"mobile/UnNamed/iPhoneNav.xml", "pages.xml"},
        {"mobile/UnNamed/iPhoneBut.xml", "buttons.xml"},
        {"mobile/UnNamed/iPhoneAct.xml", "actions.xml"},
        {"mobile/UnNamed/RTC.xml", "clock.xml"},
        {"mobile/UnNamed/Members.xml", "extra-members.xml"},
        {"mobile/UnNamed/iPhoneSettings.xml", "settings.xml"},
        {"touch/UnNamed/MTNav.xml", "pages.xml"},
        {"touch/UnNamed/MTBut.xml", "buttons.xml"},
        {"touch/UnNamed/iPhoneNav.xml", "actions.xml"},
        {"touch/UnNamed/RTC.xml", "clock.xml"},
        {"touch/UnNamed/MTAddMembers.xml", "extra-members.xml"},
        {"touch/UnNamed/Members.xml", "members.xml"},
        {"touch/UnNamed/MTSpeedBut.xml", "speed-buttons.xml"},
        {"touch/UnNamed/MTSpeedAct.xml", "speed-actions.xml"},
        {"touch/UnNamed/MTCommActS.xml", "comm-buttons.xml"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        const QString path = folder() + QLatin1String(f.file);
        ASSERT_TRUE(QFileInfo::exists(path));
        expectSameText(trv::test::readFile(path), trv::test::readFile(golden(QLatin1String(f.golden))),
                       QLatin1String(f.file));
    }
    // Nothing else in the folders: the communication action lines have no
    // file of their own.
    EXPECT_EQ(QDir(folder() + QStringLiteral("touch/UnNamed")).entryList(QDir::Files).size(), 9);
    EXPECT_EQ(QDir(folder() + QStringLiteral("mobile/UnNamed")).entryList(QDir::Files).size(), 6);

    // The archive: the app folder's files under their bare names, then the
    // settings file; the settings file is nowhere on disk.
    const QStringList names = entryNames(r.Archive);
    EXPECT_EQ(names, (QStringList{"iPhoneAct.xml", "iPhoneBut.xml", "iPhoneNav.xml", "iPhoneSettings.xml", "Members.xml",
                                  "RTC.xml", "UnNamed.ProjSett.ini"}));
    for (const QString &n : names.mid(0, 6))
        EXPECT_EQ(entry(r.Archive, n), trv::test::readFile(folder() + QStringLiteral("mobile/UnNamed/") + n)) << n.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("MobExports/UnNamed.ProjSett.ini")));

    // The settings text, unscrambled, with the whole client name.
    EXPECT_EQ(unscrambled(entry(r.Archive, QStringLiteral("UnNamed.ProjSett.ini"))), expectedSettings());

    // What the log says of the rows it could not match.
    EXPECT_TRUE(log.contains(QStringLiteral("Locate fail cdsMembersID from MX")));
    EXPECT_TRUE(log.contains(QStringLiteral("MTAddMembers Locate fail of: MGONE")));
    EXPECT_TRUE(log.contains(QStringLiteral("Delete unexisting button weg")));
}

TEST_F(ExportBuilder, StoresWhatThePreparationRefreshed)
{
    build(id);
    auto row = [&](const QString &sql, const QVariantList &v) {
        const auto rows = db().select(sql, v);
        EXPECT_EQ(rows.size(), 1) << sql.toStdString();
        return rows.value(0);
    };
    // Buttons: member name unless a caption is set; group and address.
    QSqlRecord b1 = row(QStringLiteral("SELECT BTNNAME, \"GROUP\", ADDRESS FROM MTBUT WHERE \"NAME\" = 'bt1'"), {});
    EXPECT_EQ(b1.value(0).toString(), QStringLiteral("Licht keuken"));
    EXPECT_EQ(b1.value(1).toInt(), 1);
    EXPECT_EQ(b1.value(2).toInt(), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT BTNNAME FROM MTBUT WHERE \"NAME\" = 'bt2'")).toString(), QStringLiteral("Mijn rolluik"));
    // A button whose page is gone is deleted with its lines; one whose
    // member is gone stays as it was.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE \"NAME\" = 'bt3'")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE BUTTON = 'bt3'")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(BTNNAME, '<null>') FROM MTBUT WHERE \"NAME\" = 'bt4'")).toString(),
              QStringLiteral("<null>"));

    // Action lines: flank, LSB and MSB as the app sends them.
    const struct {
        int reg, flank, lsb, msb;
    } lines[] = {{1, 0, 10, 49}, {2, 1, 77, 229}, {3, 0, 0, 32}, {4, 2, 30, 19}};
    for (const auto &l : lines) {
        SCOPED_TRACE(l.reg);
        QSqlRecord a = row(QStringLiteral("SELECT FLANK, LSB, MSB FROM MTACT WHERE BUTTON = 'bt1' AND REGISTER = ?"), {l.reg});
        EXPECT_EQ(a.value(0).toInt(), l.flank);
        EXPECT_EQ(a.value(1).toInt(), l.lsb);
        EXPECT_EQ(a.value(2).toInt(), l.msb);
    }

    // Speed and communication buttons.
    QSqlRecord sb = row(QStringLiteral("SELECT BTNNAME, \"GROUP\", ADDRESS FROM MTSPEEDBUT WHERE \"NAME\" = 'sb1'"), {});
    EXPECT_EQ(sb.value(0).toString(), QStringLiteral("Poort"));
    EXPECT_EQ(sb.value(1).toInt(), 3);
    EXPECT_EQ(sb.value(2).toInt(), 30);
    QSqlRecord cb = row(QStringLiteral("SELECT BTNNAME, \"GROUP\", ADDRESS FROM MTCOMMBUT WHERE \"NAME\" = 'cb1'"), {});
    EXPECT_EQ(cb.value(0).toString(), QStringLiteral("Bel"));
    EXPECT_EQ(cb.value(1).toInt(), 2);
    EXPECT_EQ(cb.value(2).toInt(), 20);

    // Pages, extra members and clock lines.
    EXPECT_EQ(value(QStringLiteral("SELECT IMAGE FROM MTNAV WHERE SCREEN = 'scr1'")).toString(), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT \"NAME\" FROM MTADDMEMBERS WHERE MEMBERID = 'M1'")).toString(),
              QStringLiteral("Licht keuken"));
    EXPECT_EQ(value(QStringLiteral("SELECT ACTIONINFO FROM RTC WHERE ACTIONNR = 1")).toString(), QStringLiteral("Licht keuken"));
    EXPECT_EQ(value(QStringLiteral("SELECT ACTIONINFO FROM RTC WHERE ACTIONNR = 2")).toString(), QStringLiteral("Wekker"));
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(ACTIONINFO, '<null>') FROM RTC WHERE ACTIONNR = 3")).toString(), QString());
    // The preset names got their defaults in the database too.
    EXPECT_EQ(value(QStringLiteral("SELECT PRESET1 FROM PROJS")).toString(), QStringLiteral("Nacht"));

    // The other export's rows and the exports' VERSION are untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(BTNNAME, '<null>') FROM MTBUT WHERE \"NAME\" = 'bt9'")).toString(),
              QStringLiteral("<null>"));
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(VERSION) FROM MTEXPORT")).toInt(), 14);
}

TEST_F(ExportBuilder, ABuildThatChangesNothingStoresNothing)
{
    const TExportResult first = build(id);
    auto files = [&] {
        QMap<QString, QByteArray> out;
        for (const QString &dir : {first.AppFolder, first.TouchFolder})
            for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files))
                out.insert(f.filePath(), trv::test::readFile(f.filePath()));
        return out;
    };
    const QMap<QString, QByteArray> before = files();
    ASSERT_EQ(before.size(), 15);
    const int counter = dm->UpdateNrMT;
    build(id);
    EXPECT_EQ(dm->UpdateNrMT, counter) << "no app table changed, so none is stored";
    EXPECT_EQ(files(), before);
}

TEST_F(ExportBuilder, AnExportWithoutPagesStillWritesEveryFile)
{
    exec(QStringLiteral("DELETE FROM MTNAV WHERE MTEXPORTID = ?"), {id});
    const TExportResult r = build(id);
    ASSERT_TRUE(r.ArchiveWritten);
    // Its buttons and their lines are gone from the database ...
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE MTEXPORTID = ?"), {id}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE MTEXPORTID = ?"), {id}).toInt(), 0);
    // ... and the files hold the column lists without rows.
    for (const char *f : {"mobile/UnNamed/iPhoneNav.xml", "mobile/UnNamed/iPhoneBut.xml", "mobile/UnNamed/iPhoneAct.xml",
                          "touch/UnNamed/MTNav.xml", "touch/UnNamed/MTBut.xml", "touch/UnNamed/iPhoneNav.xml"}) {
        const trv::DataPacket p = trv::datapacket::loadFile(folder() + QLatin1String(f));
        EXPECT_FALSE(p.fields.isEmpty()) << f;
        EXPECT_TRUE(p.rows.empty()) << f;
    }
    EXPECT_EQ(entryNames(r.Archive).size(), 7);
}

TEST_F(ExportBuilder, NothingOfAnEarlierBuildOfAnotherExportLeaks)
{
    build(id);
    const TExportResult r = build(other);
    ASSERT_TRUE(r.ArchiveWritten);
    EXPECT_EQ(r.Archive, folder() + QStringLiteral("MobExports/Ander.zip"));
    const trv::DataPacket buttons = trv::datapacket::loadFile(folder() + QStringLiteral("mobile/Ander/iPhoneBut.xml"));
    ASSERT_EQ(buttons.rows.size(), 1u);
    EXPECT_EQ(buttons.rows[0][0].toString(), QStringLiteral("bt9"));
    const trv::DataPacket members = trv::datapacket::loadFile(folder() + QStringLiteral("mobile/Ander/Members.xml"));
    ASSERT_EQ(members.rows.size(), 1u);
    EXPECT_EQ(members.rows[0][1].toString(), QStringLiteral("M4"));
    EXPECT_TRUE(trv::datapacket::loadFile(folder() + QStringLiteral("touch/Ander/MTSpeedBut.xml")).rows.empty());
}

TEST_F(ExportBuilder, ThePanelsMemberFileFollowsTheMemberKeyNotTheDatabasesRowOrder)
{
    // The database hands rows back in the order it keeps them, which an
    // update can change; the file must not change with it.
    exec(QStringLiteral("UPDATE MEMBERS SET MEMBERKEY = 20 WHERE MEMBERID = 'M2'"));
    ASSERT_TRUE(build(id).ArchiveWritten);
    const trv::DataPacket members = trv::datapacket::loadFile(folder() + QStringLiteral("touch/UnNamed/Members.xml"));
    const int column = trv::indexOfField(members.fields, "MemberID");
    ASSERT_GE(column, 0);
    QStringList ids;
    for (const auto &row : members.rows)
        ids << row[size_t(column)].toString();
    EXPECT_EQ(ids, (QStringList{"M1", "M3", "M4", "M2"}));
}

TEST_F(ExportBuilder, AnUnknownExportWritesNothing)
{
    trv::test::LogCapture log;
    const TExportResult r = build(4711);
    EXPECT_FALSE(r.ArchiveWritten);
    EXPECT_TRUE(r.Name.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Locate fail from ExportID4711")));
    EXPECT_FALSE(QDir(folder() + QStringLiteral("MobExports")).exists());
    EXPECT_TRUE(QDir(folder() + QStringLiteral("mobile")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ExportBuilder, ANameThatLeavesItsFolderIsRefused)
{
    for (const QString &name : {QStringLiteral("../buiten"), QStringLiteral("a/b"), QStringLiteral(".."), QString()}) {
        SCOPED_TRACE(name.toStdString());
        exec(QStringLiteral("UPDATE MTEXPORT SET NAAM = ? WHERE MTEXPORTID = ?"), {name, id});
        trv::test::LogCapture log;
        const TExportResult r = build(id);
        EXPECT_FALSE(r.ArchiveWritten);
        EXPECT_TRUE(log.contains(QStringLiteral("cannot name a folder")));
        EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("buiten")));
        EXPECT_FALSE(QDir(folder() + QStringLiteral("MobExports")).exists());
    }
}

TEST_F(ExportBuilder, UnwritableFoldersKeepTheEarlierFiles)
{
    const TExportResult first = build(id);
    ASSERT_TRUE(first.ArchiveWritten);
    const QByteArray archive = trv::test::readFile(first.Archive);
    const QByteArray buttons = trv::test::readFile(first.AppFolder + QStringLiteral("iPhoneBut.xml"));
    // A change the next build would write.
    exec(QStringLiteral("UPDATE MTBUT SET CAPTION = 'Nieuw' WHERE \"NAME\" = 'bt1'"));

    trv::test::LogCapture log;
    {
        trv::test::ReadOnlyFolder app(first.AppFolder);
        trv::test::ReadOnlyFolder archives(folder() + QStringLiteral("MobExports"));
        ASSERT_TRUE(app.ok() && archives.ok()) << "the folders could not be made read-only here";
        const TExportResult r = build(id);
        EXPECT_FALSE(r.ArchiveWritten);
    }
    EXPECT_EQ(trv::test::readFile(first.Archive), archive) << "the earlier archive stays whole";
    EXPECT_EQ(trv::test::readFile(first.AppFolder + QStringLiteral("iPhoneBut.xml")), buttons);
    EXPECT_TRUE(log.contains(QStringLiteral("ZavCreateExport.ZipExportFiles: EInOutError")));
    EXPECT_TRUE(log.contains(QStringLiteral("iPhoneBut.xml")));
    // The touch folder could be written, and was.
    EXPECT_TRUE(trv::test::readFile(first.TouchFolder + QStringLiteral("MTBut.xml")).contains("Nieuw"));
}

TEST_F(ExportBuilder, CharactersTheScrambledFileCannotCarryBecomeQuestionMarks)
{
    // U+2014 and U+2713 complement into surrogates.
    const QString name = QStringLiteral("Dupont \u2014 Martin \u2713");
    exec(QStringLiteral("UPDATE PROJS SET UNAAM = ?"), {name});
    TOpenDataSets::ProjSOpen();
    trv::test::LogCapture log;
    const TExportResult r = build(id);
    ASSERT_TRUE(r.ArchiveWritten);
    EXPECT_EQ(unscrambled(entry(r.Archive, QStringLiteral("UnNamed.ProjSett.ini"))),
              expectedSettings(QStringLiteral("Dupont ? Martin ?")));
    EXPECT_TRUE(log.contains(QStringLiteral("[Client] naam holds characters from U+2000 to U+27FF")));
    EXPECT_EQ(value(QStringLiteral("SELECT UNAAM FROM PROJS")).toString(), name) << "the database keeps the name";
    // The settings packet carries the name as it is (cut to 20).
    const trv::DataPacket s = trv::datapacket::loadFile(r.AppFolder + QStringLiteral("iPhoneSettings.xml"));
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0][0].toString(), name.left(20));
}

TEST(ExportSettings, InvertTextComplementsEveryCodeUnit)
{
    const QString inverted = ZavCreateExport::InvertText(QStringLiteral("abc"));
    ASSERT_EQ(inverted.size(), 3);
    EXPECT_EQ(inverted[0].unicode(), 0xFF9E);
    EXPECT_EQ(inverted[1].unicode(), 0xFF9D);
    EXPECT_EQ(inverted[2].unicode(), 0xFF9C);
    for (const QString &t : {QStringLiteral("[Project]\r\nGuid= x\r\n"), QStringLiteral("\U0001F600 \u00e9"), QString()})
        EXPECT_EQ(ZavCreateExport::InvertText(ZavCreateExport::InvertText(t)), t);
}

TEST(ExportSettings, TheMemberLayoutIsTheMembersTablesFirstColumns)
{
    const QList<datamod::ColumnDef> stored = datamod::findTable(QStringLiteral("MEMBERS"))->storedColumns();
    const trv::FieldDefList &layout = appexport::LayoutFields(appexport::Layout::Member);
    ASSERT_EQ(layout.size(), 75);
    ASSERT_GE(stored.size(), 75);
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ(layout[i].name.toUpper(), stored[i].name) << "column " << i + 1;
}
