// The temperature editors' shared pieces: the deviation's two fields, the
// texts of half degrees in the locale's notation, the preset names.
#include "editors/climate/ClimateSteps.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Checks how temperatures held as whole numbers of half degrees are split into fields and written
// as text, and how presets are named. LocaleScope makes a locale the default for one case and then
// sets the C locale, not the one in force before.
struct LocaleScope {
    explicit LocaleScope(const QString &name) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(ClimateSteps, TheDeviationIsOneSignedValueInTwoFields)
{
    struct Case {
        int halves, below, above;
    };
    // Only one of the two fields is filled, chosen by the sign: -5 gives below 5 and above 0, and
    // above minus below gives -5 back.
    const Case cases[] = {{-20, 20, 0}, {-5, 5, 0}, {-1, 1, 0}, {0, 0, 0}, {1, 0, 1}, {5, 0, 5}, {20, 0, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.halves);
        const climate::TDeviation d = climate::EncodeDeviation(c.halves);
        EXPECT_EQ(d.below, c.below);
        EXPECT_EQ(d.above, c.above);
        EXPECT_EQ(climate::DecodeDeviation(d.below, d.above), c.halves);
    }
}

TEST(ClimateSteps, HalfDegreesReadInTheLocalesNotation)
{
    struct Case {
        const char *locale;
        int halves;
        const char *plain, *setpoint;
    };
    // Setpoints keep at least two digits before the separator and one after it, behind the sign:
    // 10 halves are 5 degrees, plain "5" but "05.0" as a setpoint.
    const Case cases[] = {{"C", 43, "21.5", "21.5"},     {"C", 10, "5", "05.0"},      {"C", -5, "-2.5", "-02.5"},
                          {"C", 150, "75", "75.0"},      {"nl_NL", 43, "21,5", "21,5"}, {"nl_NL", 10, "5", "05,0"},
                          {"nl_NL", -3, "-1,5", "-01,5"}, {"de_DE", 1, "0,5", "00,5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.halves));
        const LocaleScope locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(climate::HalfDegreeText(c.halves), QString::fromLatin1(c.plain));
        EXPECT_EQ(climate::SetpointText(c.halves), QString::fromLatin1(c.setpoint));
    }
}

TEST(ClimateSteps, PresetDefaultNames)
{
    EXPECT_EQ(climate::PresetDefaultName(1), QStringLiteral("Nacht"));
    EXPECT_EQ(climate::PresetDefaultName(4), QStringLiteral("Vakantie"));
    EXPECT_EQ(climate::PresetDefaultName(7), QStringLiteral("Herst"));
    EXPECT_EQ(climate::PresetDefaultName(8), QStringLiteral("Hibernate"));
    // Presets run from 1 to 8; the numbers just outside give an empty text.
    EXPECT_TRUE(climate::PresetDefaultName(0).isEmpty());
    EXPECT_TRUE(climate::PresetDefaultName(9).isEmpty());
}
