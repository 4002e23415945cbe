// What the chooser reads of each project folder: its databases, the older
// members file, the client and the home server of its settings file, in any
// mix of what a folder may hold.
#include "shell/ProjectFolders.h"

#include "support/TestSupport.h"

#include <QDir>
#include <algorithm>
#include <iterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FolderCase {
    const char *name;
    QStringList files;    // made with a few bytes each
    QByteArray settings;  // ProjSett.ini's text; null: no settings file
    QStringList databases;
    bool legacyXml;
    bool hasClientName;
    const char *clientName;
    const char *clientTown;
    bool homeServer;
};

TEST(ProjectFolders, EachFolderIsReadForItsDatabasesMembersFileAndSettings)
{
    const FolderCase cases[] = {
        {"Keuken", {"a.fdb"}, "[Client]\r\nNaam=Jansen\r\nGemeente=Gent\r\n", {"a.fdb"}, false, true, "Jansen", "Gent",
         false},
        // Names as Windows wrote them; a hidden copy is no database.
        {"Hoofdletters", {"B.FDB", "a.Fdb", ".verborgen.fdb", "notes.txt"}, QByteArray(), {"B.FDB", "a.Fdb"}, false,
         false, "", "", false},
        {"Oud", {"members.XML"}, "[Client]\r\nNaam=\r\n[HGW]\r\nServerID=7\r\n", {}, true, true, "", "", true},
        {"OudExact", {"Members.xml", "x.fdb"}, QByteArray(), {"x.fdb"}, true, false, "", "", false},
        // A folder named like a database and a members file is neither.
        {"Mappen", {}, QByteArray(), {}, false, false, "", "", false},
        {"Leeg", {}, "", {}, false, false, "", "", false},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const FolderCase &c : cases) {
        const QString dir = root.path() + QLatin1Char('/') + QLatin1String(c.name) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(dir));
        for (const QString &f : c.files) {
            ASSERT_TRUE(trv::test::writeFile(dir + f, "x"));
        }
        if (!c.settings.isNull()) {
            ASSERT_TRUE(trv::test::writeFile(dir + QStringLiteral("ProjSett.ini"), c.settings));
        }
    }
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Mappen/c.fdb")));
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Mappen/Members.xml")));
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Mappen/ProjSett.ini")));

    const QList<TProjectFolder> folders = ReadProjectFolders(root.path());
    ASSERT_EQ(folders.size(), qsizetype(std::size(cases)));
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = std::find_if(folders.begin(), folders.end(),
                                     [&](const TProjectFolder &f) { return f.name == QLatin1String(c.name); });
        ASSERT_NE(it, folders.end());
        EXPECT_EQ(it->path, root.path() + QLatin1Char('/') + QLatin1String(c.name) + QLatin1Char('/'));
        QStringList databases = it->databases;
        QStringList expected = c.databases;
        databases.sort();
        expected.sort();
        EXPECT_EQ(databases, expected);
        EXPECT_EQ(it->legacyXml, c.legacyXml);
        EXPECT_EQ(it->hasClientName, c.hasClientName);
        EXPECT_EQ(it->clientName, QLatin1String(c.clientName));
        EXPECT_EQ(it->clientTown, QLatin1String(c.clientTown));
        EXPECT_EQ(it->homeServer, c.homeServer);
    }
}

TEST(ProjectFolders, AFolderThatIsGoneReadsAsNoProjects)
{
    EXPECT_TRUE(ReadProjectFolders(QStringLiteral("/nonexistent/tramvelo/data")).isEmpty());
}

} // namespace
