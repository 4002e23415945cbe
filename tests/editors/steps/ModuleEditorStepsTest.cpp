// The shared steps of the module editors that stand on their own: the
// member filters, the section filter, the firmware number, the timer texts
// a setting's track bar with its "-" and "+", and the word that flips a
// sensor's condition.
#include "editors/ConditionInvert.h"
#include "editors/ModuleEditorSteps.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

TEST(ModuleEditorFilters, TheThreeShapesOfAMemberFilter)
{
    const struct {
        QString got;
        const char *expected;
    } cases[] = {
        {MemberTypeFilter({1, 32}), "MemberType='1'or MemberType='32'"},
        {MemberTypeFilter({4}), "MemberType='4'"},
        {VersionFilter({QStringLiteral("SWC*"), QStringLiteral("SWQ*")}), "Version='SWC*'or Version='SWQ*'"},
        {VersionFilterInBrackets({QStringLiteral("QTH*"), QStringLiteral("HCQ*")}), "(version = 'QTH*') or (version = 'HCQ*')"},
        {VersionFilterInBrackets({QStringLiteral("VirtM*")}), "version = 'VirtM*'"},
        // A quote in a pattern stays a quote.
        {VersionFilter({QStringLiteral("O'B*")}), "Version='O''B*'"},
        {SectionFilter(3, 5), "ActionNr >=3 and ActionNr <= 5"},
        {SectionFilter(10, 10), "ActionNr = 10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

TEST(ModuleEditorFirmware, TheNumberAtTheEndOfTheVersion)
{
    const struct {
        const char *version;
        int number;
    } cases[] = {{"SWC_4", 4}, {"SWC_10", 10}, {"SWC_192", 192}, {"P_1.13", 13}, {"SWC", 1}, {"SWC_", 1}, {"SWC_x", 1}, {"", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(FirmwareNumber(QLatin1String(c.version)), c.number) << c.version;
}

TEST(ModuleEditorTimerText, SecondsAndMinutes)
{
    const struct {
        int value;
        bool minutes;
        const char *unit; // null: the default " min."
        const char *text;
    } cases[] = {
        {1, false, nullptr, "1 sec."},        {60, false, nullptr, "60 sec."},    {61, false, nullptr, "1:01 min."},
        {255, false, nullptr, "4:15 min."},   {60, true, nullptr, "60 min."},     {61, true, nullptr, "1:01 uur"},
        {255, true, nullptr, "4:15 uur"},     {60, true, " minuten", "60 minuten"}, {61, true, " minuten", "1:01 uur"},
        {60, false, " minuten", "60 sec."},
    };
    for (const auto &c : cases) {
        const QString got = c.unit ? ShowTimerText(c.value, c.minutes, QLatin1String(c.unit)) : ShowTimerText(c.value, c.minutes);
        EXPECT_EQ(got, QString::fromUtf8(c.text)) << c.value << " " << c.minutes;
    }
}

TEST(ConditionInvert, AHoldingConditionIsMadeToStopAndAnotherToStart)
{
    const struct {
        bool holds;
        int function;
        TConditionWord word;
    } cases[] = {
        {true, 48, TConditionWord::Reset}, {false, 16, TConditionWord::Reset}, {true, 16, TConditionWord::Set},
        {false, 48, TConditionWord::Set},  {true, 32, TConditionWord::Set},    {false, 0, TConditionWord::Set},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InvertingWord(c.holds, c.function), c.word) << c.holds << " " << c.function;
}

namespace {

// A setting's bar with its buttons, recording the texts shown and the
// values committed.
struct TBarFixture {
    QWidget page;
    QSlider *bar = new QSlider(Qt::Horizontal, &page);
    QPushButton *minus = new QPushButton(QStringLiteral("-"), &page);
    QPushButton *plus = new QPushButton(QStringLiteral("+"), &page);
    bool loading = false;
    QStringList shown;
    std::vector<int> committed;
    TSettingTrackBar *setting = nullptr;

    TBarFixture()
    {
        bar->setRange(1, 255);
        setting = new TSettingTrackBar(
            bar, loading, [this](int v) { shown << QString::number(v); }, [this](int v) { committed.push_back(v); }, minus,
            plus);
    }
};

} // namespace

TEST(ModuleEditorTrackBar, OneCommitPerCommittedValue)
{
    TBarFixture f;
    f.setting->Load(1);
    EXPECT_TRUE(f.committed.empty());
    EXPECT_EQ(f.shown.last(), QStringLiteral("1"));

    // "-" at the minimum: the same value, nothing committed, same text.
    f.minus->click();
    EXPECT_TRUE(f.committed.empty());
    EXPECT_EQ(f.bar->value(), 1);
    EXPECT_EQ(f.shown.last(), QStringLiteral("1"));

    f.plus->click();
    EXPECT_EQ(f.committed, std::vector<int>{2});

    // A key commits; dragging shows text only, the release commits once.
    QTest::keyClick(f.bar, Qt::Key_Right);
    EXPECT_EQ(f.committed, (std::vector<int>{2, 3}));
    f.bar->setSliderDown(true);
    f.bar->setValue(40);
    f.bar->setValue(50);
    EXPECT_EQ(f.shown.last(), QStringLiteral("50"));
    EXPECT_EQ(f.committed, (std::vector<int>{2, 3}));
    f.bar->setSliderDown(false);
    EXPECT_EQ(f.committed, (std::vector<int>{2, 3, 50}));

    // "+" at the maximum commits nothing more.
    f.setting->Load(255);
    f.plus->click();
    EXPECT_EQ(f.committed, (std::vector<int>{2, 3, 50}));

    // While loading nothing is committed.
    f.loading = true;
    f.minus->click();
    EXPECT_EQ(f.committed, (std::vector<int>{2, 3, 50}));
}
