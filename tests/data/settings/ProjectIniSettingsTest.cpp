// "ProjSett.ini": creation on opening, write-through setters, the section of
// DBPassword, and writers that go around the class variables.
#include "SettingsTestSupport.h"
#include "data/uProjectIniSettings.h"

#include <functional>

using namespace trv::test;
using P = TProjectIniSettings;

namespace {

// Tests how project settings travel between memory and the project's ini file. A test makes a
// folder under the fixture's temporary home; opening it points the shared locations object at that
// folder and loads the static settings class from the folder's ini object. After that, getters
// answer from values held in memory while setters change both memory and file, so results are
// checked through the getters and again through the file, read as lines or by a second ini object.
// The locations and settings outlive a single test, so a project has to be set before its settings
// are loaded or written.
class ProjectIniSettings : public SettingsFixture {
protected:
    QString projectFolder(const QString &name = QStringLiteral("Villa"))
    {
        const QString dir = home() + QStringLiteral("/Korvanel/") + name;
        QDir().mkpath(dir);
        return dir;
    }
    // What the opening of a local project does.
    QString open(const QString &dir)
    {
        auto &loc = ZavTheLocations::instance();
        // SetProject has to come first: the ini object that is loaded and the file name that is
        // returned both belong to the project set here.
        loc.SetProject(dir);
        P::LoadProjectSettings(loc.TheProjectIni.get());
        return loc.TheProjectIniFileName;
    }
};

TEST_F(ProjectIniSettings, OpeningAFolderWithoutTheFileCreatesItWithAllDefaults)
{
    const QString dir = projectFolder();
    const QString file = open(dir);
    EXPECT_EQ(file, dir + QStringLiteral("/ProjSett.ini"));
    EXPECT_EQ(fileLines(file), fileLines(goldenFile(QStringLiteral("ProjSett.ini"))));

    // Summed over the sections, so a key that slips into both the program and the golden file
    // still upsets the total.
    int keys = 0;
    trv::IniFile disk(file);
    for (const QString &section : disk.readSections())
        keys += disk.readSection(section).size();
    EXPECT_EQ(keys, 27);
    EXPECT_EQ(P::Land(), QStringLiteral("Belgie"));
    EXPECT_EQ(P::BusPort(), 10012);
    EXPECT_TRUE(P::BusPortIP4());
    EXPECT_EQ(P::DemopanelKey(), 0);
}

TEST_F(ProjectIniSettings, SettersWriteOnlyTheirKeyAtOnce)
{
    const QString file = open(projectFolder());
    struct Case {
        const char *what;
        std::function<void()> set;
        std::function<bool()> held;
        QString line;
    };
    const std::vector<Case> cases = {
        {"guid", [] { P::SetGuid(QStringLiteral("{A1B2}")); }, [] { return P::Guid() == QStringLiteral("{A1B2}"); },
         QStringLiteral("Guid={A1B2}")},
        {"bool", [] { P::SetServerActive(true); }, [] { return P::ServerActive(); }, QStringLiteral("ServerActive=1")},
        {"int", [] { P::SetDemopanelKey(3); }, [] { return P::DemopanelKey() == 3; }, QStringLiteral("DemopanelKey=3")},
        {"user section", [] { P::SetDBPassword(QStringLiteral("geheim")); },
         [] { return P::DBPassword() == QStringLiteral("geheim"); }, QStringLiteral("DBPassword=geheim")},
        {"client", [] { P::SetNaam(QStringLiteral("Janssens")); }, [] { return P::Naam() == QStringLiteral("Janssens"); },
         QStringLiteral("naam=Janssens")},
        {"installer", [] { P::SetIImage(QStringLiteral("/pics/logo.png")); },
         [] { return P::IImage() == QStringLiteral("/pics/logo.png"); }, QStringLiteral("iImage=/pics/logo.png")},
    };
    // The lines are read afresh for each case, so what earlier setters changed is not in the
    // difference. The comparison goes by position: SetDemopanelKey(3) must give just
    // "DemopanelKey=3", and a setter that added a line would give the line count text instead.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = fileLines(file);
        c.set();
        EXPECT_TRUE(c.held());
        EXPECT_EQ(changedLines(before, fileLines(file)), QStringList{c.line});
    }
}

TEST_F(ProjectIniSettings, DBPasswordIsReadFromSectionUserOnly)
{
    const QString dir = projectFolder();
    // The port "abc" is no number, so the default 10012 is taken; the 7 reads as true. The load
    // writes both back in plain form, 10012 and 1.
    writeFile(dir + QStringLiteral("/ProjSett.ini"), "[Com]\r\nDBPassword=oud\r\nBusPort=abc\r\nBusPortIP4=7\r\n");
    const QString file = open(dir);
    EXPECT_TRUE(P::DBPassword().isEmpty());
    EXPECT_EQ(P::BusPort(), 10012);
    EXPECT_TRUE(P::BusPortIP4());

    trv::IniFile disk(file);
    // The load adds the key under User and leaves the old one in Com as it was.
    EXPECT_TRUE(disk.valueExists(QStringLiteral("User"), QStringLiteral("DBPassword")));
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("DBPassword")), QStringLiteral("oud"));
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("BusPort")), QStringLiteral("10012"));
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("BusPortIP4")), QStringLiteral("1"));
}

TEST_F(ProjectIniSettings, EditsByAnotherWriterSurviveLaterSetters)
{
    const QString file = open(projectFolder());
    P::SetNaam(QStringLiteral("Oud"));

    // The problem report writes the client's name with an ini object of its own.
    trv::IniFile report(file);
    report.writeString(QStringLiteral("Client"), QStringLiteral("Naam"), QStringLiteral("Peeters"));
    // The getter still answers from memory; a write by another ini object does not reach it.
    EXPECT_EQ(P::Naam(), QStringLiteral("Oud"));

    // Must write its own key and nothing else: if the held name went along, "Oud" would replace
    // "Peeters" in the file.
    P::SetTel(QStringLiteral("012 34 56 78"));

    // The project chooser reads the folder's file with its own ini object.
    trv::IniFile chooser(file);
    EXPECT_EQ(chooser.readString(QStringLiteral("Client"), QStringLiteral("Naam"), QStringLiteral("Gelieve de naam in te vullen")),
              QStringLiteral("Peeters"));
    EXPECT_EQ(chooser.readString(QStringLiteral("Client"), QStringLiteral("tel")), QStringLiteral("012 34 56 78"));
}

TEST_F(ProjectIniSettings, NewProjectWithoutLoadHoldsOnlyTheKeysSet)
{
    // The new-project wizard stores the ini object and calls single setters.
    const QString dir = projectFolder(QStringLiteral("Nieuw"));
    auto &loc = ZavTheLocations::instance();
    loc.SetProject(dir);
    // Setting the project creates no file; the first setter does.
    ASSERT_FALSE(QFileInfo::exists(loc.TheProjectIniFileName));
    P::SetGuid(QStringLiteral("{0F}"));
    P::SetNaam(QStringLiteral("Klant"));
    // A blank line closes each section, and the last empty string is what the split leaves after
    // the final line end.
    EXPECT_EQ(fileLines(loc.TheProjectIniFileName),
              (QStringList{QStringLiteral("[Project]"), QStringLiteral("Guid={0F}"), QString(), QStringLiteral("[Client]"),
                           QStringLiteral("naam=Klant"), QString(), QString()}));

    // Opening it later completes it and keeps what the wizard wrote.
    P::LoadProjectSettings(loc.TheProjectIni.get());
    trv::IniFile disk(loc.TheProjectIniFileName);
    EXPECT_EQ(disk.readString(QStringLiteral("Client"), QStringLiteral("naam")), QStringLiteral("Klant"));
    EXPECT_EQ(disk.readString(QStringLiteral("Client"), QStringLiteral("land")), QStringLiteral("Belgie"));
    EXPECT_EQ(P::Guid(), QStringLiteral("{0F}"));
}

TEST_F(ProjectIniSettings, ANewProjectReplacesEveryValue)
{
    open(projectFolder(QStringLiteral("Een")));
    P::SetNaam(QStringLiteral("Eerste"));
    P::SetDemopanelKey(2);
    open(projectFolder(QStringLiteral("Twee")));
    // The new file has no name, so the load must put the empty default over "Eerste" rather than
    // keep it.
    EXPECT_TRUE(P::Naam().isEmpty());
    EXPECT_EQ(P::DemopanelKey(), 0);
    // The first project's file is untouched by the second's load.
    trv::IniFile first(home() + QStringLiteral("/Korvanel/Een/ProjSett.ini"));
    EXPECT_EQ(first.readString(QStringLiteral("Client"), QStringLiteral("naam")), QStringLiteral("Eerste"));
}

} // namespace
