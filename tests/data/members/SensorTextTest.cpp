// Display texts of the sensors' home-server states.
#include "data/HCQSett.h"
#include "data/PHQSett.h"
#include "data/QTHSett.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Switches the default QLocale for the length of a scope. m_old is filled before the constructor
// body changes the default, and the destructor puts it back. The default is process-wide, so later
// tests would otherwise inherit it.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale &l) : m_old(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

TEST(SensorTexts, LightValueIsHighTimes256PlusLow)
{
    LocaleScope c(QLocale::c());
    struct Case {
        const char *state;
        const char *text;
    };
    // 1@10 is 1 * 256 + 10 = 266, and 266 / 1024 is 25.98%: 1024 counts as 100% and higher values
    // are not capped. At most two decimals appear, without trailing zeros.
    const Case cases[] = {
        {"0@1024", "1024 (100%)"}, {"4@0", "1024 (100%)"},   {"1@10", "266 (25.98%)"},
        {"0@0", "0 (0%)"},         {"255@255", "65535 (6399.9%)"}, {"0@512", "512 (50%)"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(TPHQSett::TranslateHGWData(QLatin1String(k.state)), QLatin1String(k.text)) << k.state;
    EXPECT_EQ(TPHQSett::TranslateDecimal(100), QStringLiteral("100 (9.77%)"));
    EXPECT_EQ(TPHQSett::TranslateDecimal(10.5), QStringLiteral("10.5 (1.03%)"));
}

TEST(SensorTexts, TemperatureStates)
{
    LocaleScope c(QLocale::c());
    struct Case {
        const char *state;
        const char *qth;
        const char *hcq;
    };
    // A null text stands for the error message. The second and fourth numbers are half degrees: 41
    // gives 20.5 and 40 gives 20. A first number of 12 puts a minus in front, 0 does not. The QTH
    // states have four parts and the HCQ state five, and a state good for one is an error for the
    // other.
    const Case cases[] = {
        {"12@41@3@40", "-20.5°C, C:3 (20°C)", nullptr},
        {"0@41@3@40@7", nullptr, "20.5°C, C:3 (20°C)"},
        {"0@40@1@45", "20°C, C:1 (22.5°C)", nullptr},
        {"5@abc@1@2", nullptr, nullptr},
        {"0@41@3", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case &k : cases) {
        const QString s = QString::fromUtf8(k.state);
        EXPECT_EQ(TQTHSett::TranslateHGWData(s), k.qth ? QString::fromUtf8(k.qth) : QStringLiteral("Error reading ") + s)
            << k.state;
        EXPECT_EQ(THCQSett::TranslateHGWData(s), k.hcq ? QString::fromUtf8(k.hcq) : QStringLiteral("Error reading ") + s)
            << k.state;
    }
}

TEST(SensorTexts, LocaleDecimalSeparatorAndErrorsLogged)
{
    LocaleScope nl(QLocale(QLocale::Dutch, QLocale::Belgium));
    EXPECT_EQ(TPHQSett::TranslateHGWData(QStringLiteral("1@10")), QStringLiteral("266 (25,98%)"));
    EXPECT_EQ(TQTHSett::TranslateHGWData(QStringLiteral("12@41@3@41")), QStringLiteral("-20,5°C, C:3 (20,5°C)"));
    // From here on, a bad state must give the error text and also be logged under its class, with
    // the state itself.
    trv::test::LogCapture log;
    EXPECT_EQ(TPHQSett::TranslateHGWData(QStringLiteral("1-10")), QStringLiteral("Error reading 1-10"));
    EXPECT_TRUE(log.contains(QStringLiteral("TPHQSett.TranslateHGWData/1-10")));
    EXPECT_EQ(THCQSett::TranslateHGWData(QStringLiteral("x")), QStringLiteral("Error reading x"));
    EXPECT_TRUE(log.contains(QStringLiteral("THCQSett.TranslateHGWData/x")));
}

} // namespace
