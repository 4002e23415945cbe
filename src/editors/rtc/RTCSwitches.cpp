/*
 * Translates clock versions, module lines, day values and small numbers into what the clock editor
 * shows or sends. VariantOf() comes first: its result decides which lines SwitchOfLine() accepts
 * and whether DaysText() reads a day value as code or as mask. Nothing is stored here; only the
 * day-code text is looked up in a shared list.
 */
#include "editors/rtc/RTCSwitches.h"

#include "data/TRV_CStuff.h"

#include <QDate>

namespace rtc {

TVariant VariantOf(const QString &version)
{
    if (version == QLatin1String("RTC_81") || version == QLatin1String("RTC_82"))
        return {24, true, true, false};
    // An empty or unknown version ends here too and is treated as a clock with condition lines.
    return {20, false, false, true};
}

int SwitchOfLine(const TVariant &v, int line)
{
    if (line >= 6 && line < 6 + 5 * v.switches)
        return (line - 6) / 5 + 1;
    if (v.conditionLine && line >= 106 && line < 106 + v.switches)
        return line - 105;
    return 0;
}

QString DaysText(const TVariant &v, int dow)
{
    if (v.dayCodes) {
        const QStringList &days = ZavCStuff::instance().DOWListNL;
        return dow >= 0 && dow < days.size() ? days.at(dow) : QString();
    }
    struct TNamed {
        int mask;
        const char *text;
    };
    // Tested in this order: a single day before the weekend's pair.
    static constexpr TNamed kNamed[] = {{127, "Alle dagen"},    {1, "Elke maandag"},  {2, "Elke dinsdag"},
                                        {4, "Elke woensdag"},   {8, "Elke donderdag"}, {16, "Elke vrijdag"},
                                        {32, "Elke zaterdag"},  {64, "Elke zondag"},   {96, "Weekend"},
                                        {0, "Nooit"}};
    // Only the low byte counts. Mask 5 has no name of its own and builds "ma,wo," first.
    const int bits = dow & 0xFF;
    for (const TNamed &n : kNamed)
        if (bits == n.mask)
            return QString::fromUtf8(n.text);
    static const char *const kShort[] = {"ma,", "di,", "wo,", "do,", "vr,", "za,", "zo"};
    QString out;
    for (int d = 0; d < 7; ++d)
        if (bits & (1 << d))
            out += QLatin1String(kShort[d]);
    // "zo" carries no comma, so a list that ends on Sunday keeps its last character.
    if (out.endsWith(QLatin1Char(',')))
        out.chop(1);
    return out;
}

QStringList DayCodeItems()
{
    return {QStringLiteral("Alle dagen"), QStringLiteral("Maandag"),  QStringLiteral("Dinsdag"),
            QStringLiteral("Woensdag"),   QStringLiteral("Donderdag"), QStringLiteral("Vrijdag"),
            QStringLiteral("Zaterdag"),   QStringLiteral("Zondag"),    QStringLiteral("Ma t/m vr"),
            QStringLiteral("Ma t/m za"),  QStringLiteral("Za / Zo")};
}

QStringList MonthItems()
{
    return {QStringLiteral("Elke maand"), QStringLiteral("januari"),   QStringLiteral("februari"),
            QStringLiteral("maart"),      QStringLiteral("april"),     QStringLiteral("mei"),
            QStringLiteral("juni"),       QStringLiteral("juli"),      QStringLiteral("augustus"),
            QStringLiteral("september"),  QStringLiteral("oktober"),   QStringLiteral("november"),
            QStringLiteral("december")};
}

QStringList DayItems(int month, int year)
{
    // The year matters for February: 2024 gives 29 days and, with "Elke dag", 30 items.
    const int days = month >= 1 && month <= 12 ? QDate(year, month, 1).daysInMonth() : 31;
    QStringList out{QStringLiteral("Elke dag")};
    for (int d = 1; d <= days; ++d)
        out << QString::number(d);
    return out;
}

int ToBcd(int value)
{
    if (value < 0 || value > 99)
        return 0;
    return value / 10 * 16 + value % 10;
}

} // namespace rtc
