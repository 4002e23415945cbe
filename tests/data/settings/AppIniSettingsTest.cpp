// The application settings file: first run, write-through setters, and the
// read rules for missing, bad and foreign content.
#include "SettingsTestSupport.h"
#include "data/uKVSXEAppIniSettings.h"

#include <functional>

using namespace trv::test;
using S = TKVSXEAppIniSettings;

namespace {

// Exercises the static application settings against a real ini file in the fixture's folder.
// Loading fills the values in memory and writes back what was absent or unreadable, while a setter
// changes both memory and disk before it returns. The tests therefore check each side apart: the
// getters for memory, and a fresh IniFile or the raw lines for disk. As the values are static, a
// test loads first to start from a known state.
class AppIniSettings : public SettingsFixture {};

TEST_F(AppIniSettings, FirstRunWritesEveryKeyWithItsDefault)
{
    ASSERT_FALSE(QFileInfo::exists(appIniPath()));
    S::LoadKVSXEAppSettings();

    EXPECT_EQ(appIniPath(), home() + QStringLiteral("/Korvanel/Tramvelo.ini"));
    // The serial port is the system's first (none here is fine): never a
    // Windows name.
    QStringList golden = fileLines(goldenFile(QStringLiteral("Tramvelo.ini")));
    // The port name depends on the machine, so the golden file holds a placeholder that is filled
    // in before comparing.
    golden.replaceInStrings(QStringLiteral("@SERIAL@"), S::DefaultSerialPort());
    EXPECT_EQ(fileLines(appIniPath()), golden);

    EXPECT_FALSE(S::FBInstalled());
    EXPECT_EQ(S::LocalPort(), 10013);
    EXPECT_EQ(S::ConnUSBName(), S::DefaultSerialPort());
    EXPECT_FALSE(S::ConnUSBName().startsWith(QStringLiteral("COM")));
    // Empty is accepted for a machine without a serial port.
    EXPECT_TRUE(S::ConnUSBName().isEmpty() || S::ConnUSBName().startsWith(QStringLiteral("/dev/")));
    EXPECT_TRUE(S::ConnUSB_PP());
    EXPECT_EQ(S::ServerBusPort(), 10012);
    EXPECT_EQ(S::Height(), 768);
    EXPECT_EQ(S::Width(), 1024);
    EXPECT_EQ(S::AccentColor(), QStringLiteral("#FF00A57D"));
    EXPECT_DOUBLE_EQ(S::BackGndOpacity(), 0.007);
    EXPECT_EQ(S::Language(), QStringLiteral("nl"));
    EXPECT_EQ(S::TestSt11(), 14);
    EXPECT_EQ(S::TestSt18(), 13);
    EXPECT_EQ(S::P10(), QStringLiteral("#FF83FF30"));
}

TEST_F(AppIniSettings, EverySetterWritesOnlyItsOwnKeyAtOnce)
{
    S::LoadKVSXEAppSettings();
    // `set` calls one setter, `held` asks the matching getter, and `line` is the exact text that
    // must appear in the file.
    struct Case {
        const char *what;
        std::function<void()> set;
        std::function<bool()> held;
        QString line;
    };
    // The values differ from those already in the file, since setting an equal value would leave
    // no changed line to compare. Note that TestSt15 is stored under the bare key 15.
    const std::vector<Case> cases = {
        {"bool", [] { S::SetServerActive(true); }, [] { return S::ServerActive(); }, QStringLiteral("ServerActive=1")},
        {"bool off", [] { S::SetAuto(false); }, [] { return !S::Auto(); }, QStringLiteral("Auto=0")},
        {"int", [] { S::SetLocalPort(4242); }, [] { return S::LocalPort() == 4242; }, QStringLiteral("LocalPort=4242")},
        {"negative int", [] { S::SetLeft(-1680); }, [] { return S::Left() == -1680; }, QStringLiteral("Left=-1680")},
        {"string", [] { S::SetProjDir(QStringLiteral("/data/Villa Ütrecht/")); },
         [] { return S::ProjDir() == QStringLiteral("/data/Villa Ütrecht/"); },
         QStringLiteral("ProjDir=/data/Villa Ütrecht/")},
        {"double", [] { S::SetBackGndOpacity(0.25); }, [] { return S::BackGndOpacity() == 0.25; },
         QStringLiteral("BackGndOpacity=0.25")},
        {"numeric key", [] { S::SetTestSt15(3); }, [] { return S::TestSt15() == 3; }, QStringLiteral("15=3")},
        {"favourite", [] { S::SetDir3(QStringLiteral("Klant 3")); }, [] { return S::Dir3() == QStringLiteral("Klant 3"); },
         QStringLiteral("Dir3=Klant 3")},
        {"preset", [] { S::SetP1(QStringLiteral("#FF000000")); }, [] { return S::P1() == QStringLiteral("#FF000000"); },
         QStringLiteral("P1=#FF000000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Read again for each case, because the cases run on the same file and build on one
        // another's changes.
        const QStringList before = fileLines(appIniPath());
        c.set();
        EXPECT_TRUE(c.held());
        // On disk before the setter returned: read by a second reader.
        EXPECT_EQ(changedLines(before, fileLines(appIniPath())), QStringList{c.line});
    }
}

TEST_F(AppIniSettings, BadValuesReadAsDefaultsAndAreWrittenBack)
{
    // One bad value for each read rule. Text that is no number gives the default, and so does
    // 99999999999, which is beyond the 32-bit maximum of 2147483647. For switches, 2 and yes count
    // as on and an empty value as off. Left and Top are absent, and Height is valid.
    writeFile(appIniPath(),
              "[Com]\r\nLocalPort=abc\r\nConnUSB=2\r\nUseLocalIP=\r\nLocalIPV4=yes\r\n"
              "[Screen]\r\nHeight=900\r\nBackGndOpacity=half\r\nWidth=99999999999\r\n");
    S::LoadKVSXEAppSettings();

    EXPECT_EQ(S::LocalPort(), 10013);
    EXPECT_TRUE(S::ConnUSB());
    EXPECT_FALSE(S::UseLocalIP());
    EXPECT_TRUE(S::LocalIPV4());
    EXPECT_EQ(S::Left(), 0);
    EXPECT_EQ(S::Top(), 0);
    EXPECT_EQ(S::Height(), 900);
    EXPECT_EQ(S::Width(), 1024);
    EXPECT_DOUBLE_EQ(S::BackGndOpacity(), 0.007);

    // A new reader sees the file itself and not the values in memory. Switches come back
    // normalised: 2 and yes as 1, empty as 0. The valid Height stays 900.
    trv::IniFile disk(appIniPath());
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("LocalPort")), QStringLiteral("10013"));
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("ConnUSB")), QStringLiteral("1"));
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("UseLocalIP")), QStringLiteral("0"));
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("LocalIPV4")), QStringLiteral("1"));
    EXPECT_EQ(disk.readString(QStringLiteral("Screen"), QStringLiteral("Left")), QStringLiteral("0"));
    EXPECT_EQ(disk.readString(QStringLiteral("Screen"), QStringLiteral("Height")), QStringLiteral("900"));
    EXPECT_EQ(disk.readString(QStringLiteral("Screen"), QStringLiteral("Width")), QStringLiteral("1024"));
}

TEST_F(AppIniSettings, ForeignContentIsKeptAndReadable)
{
    // Lower-case names, an unknown section, a duplicate key (the first one
    // counts), a value in the Windows code page and a line without a value.
    QByteArray raw = "[extra]\r\nwho=me\r\n"
                     "[com]\r\nlocalip=10.0.0.7\r\nLocalIP=10.9.9.9\r\nConnUSBName\r\nSomethingElse=keep\r\n"
                     "[Path]\r\nProjDir=C:\\Projecten\\Caf\xE9\\\r\n";
    // The byte E9 is é in the Windows code page but is not valid UTF-8 in this place, so the
    // reader has to recognise the encoding to return Café.
    writeFile(appIniPath(), raw);
    S::LoadKVSXEAppSettings();

    EXPECT_EQ(S::LocalIP(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(S::ProjDir(), QStringLiteral("C:\\Projecten\\Café\\"));
    EXPECT_TRUE(S::ConnUSBName().isEmpty()); // a key without a value is an empty text

    trv::IniFile disk(appIniPath());
    EXPECT_EQ(disk.readString(QStringLiteral("extra"), QStringLiteral("who")), QStringLiteral("me"));
    // The key was written under [com] and is asked for under Com, so section names match without
    // regard to case, and a key the settings class doesn't use survives the load.
    EXPECT_EQ(disk.readString(QStringLiteral("Com"), QStringLiteral("SomethingElse")), QStringLiteral("keep"));
    EXPECT_EQ(disk.readString(QStringLiteral("Path"), QStringLiteral("ProjDir")), QStringLiteral("C:\\Projecten\\Café\\"));
    // This section was absent from the file, so its value shows that the load adds defaults to
    // foreign content.
    EXPECT_EQ(disk.readString(QStringLiteral("DMXPreset"), QStringLiteral("P5")), QStringLiteral("#FF29A5EB"));
    // The file stays in the code page it was written in.
    EXPECT_TRUE(readFile(appIniPath()).contains("Caf\xE9\\"));
}

TEST_F(AppIniSettings, LaterLoadReadsWhatIsOnDisk)
{
    S::LoadKVSXEAppSettings();
    // A non-default value, so that the second load can show it was kept on disk along with the
    // other writer's change.
    S::SetCloudProject(true);
    trv::IniFile other(appIniPath()); // a second program run, or a hand edit
    other.writeString(QStringLiteral("Screen"), QStringLiteral("Language"), QStringLiteral("fr"));
    // Taken after both writes. The second load must leave the lines as they are, as nothing in a
    // complete file needs adding or correcting.
    const QStringList written = fileLines(appIniPath());

    S::LoadKVSXEAppSettings();
    EXPECT_EQ(S::Language(), QStringLiteral("fr"));
    EXPECT_TRUE(S::CloudProject());
    EXPECT_EQ(fileLines(appIniPath()), written);
}

TEST_F(AppIniSettings, WithoutSettingsFileDefaultsAreUsedAndLogged)
{
    // Without the ini object there is nothing to read from or write to, so the calls below can
    // only work in memory.
    ZavTheLocations::instance().TheAppIni.reset();
    LogCapture log;
    // Gives the port a value other than its default, so that the 10013 below proves the load put
    // the default back.
    S::SetLocalPort(1);
    S::LoadKVSXEAppSettings();
    EXPECT_EQ(S::LocalPort(), 10013);
    EXPECT_EQ(S::StyleDark(), QStringLiteral("MaterialOxfordBlue"));
    S::SetLanguage(QStringLiteral("ge"));
    // The setter still takes effect in memory, though the value can't be stored; the log names the
    // method concerned.
    EXPECT_EQ(S::Language(), QStringLiteral("ge"));
    EXPECT_TRUE(log.contains(QStringLiteral("TKVSXEAppIniSettings.LoadKVSXEAppSettings")));
    EXPECT_TRUE(log.contains(QStringLiteral("TKVSXEAppIniSettings.SetLanguage")));
}

} // namespace
