#pragma once
// The real-time clock module's switches as data: its variants, the texts of
// its day codes and day masks, its memory layout and the BCD coding of the
// clock words. Pure functions, no datasets.
//
// Module memory of the clock (line: word as (LSB, MSB)):
//
//   2            (pulse time 1..250, 0)               module-wide pulse time
//   3            (seconds BCD, minutes BCD)           the module's clock
//   4            (hours BCD, day of week 1..7)        1 = Monday
//   5            (day BCD, month BCD)
//   b            first action of switch s             b = 6 + 5 (s - 1)
//   b + 1        second action of switch s            (Aad, Agr + FUNCTION)
//   b + 2        (minute, hour + flags)               64 on, 128 pulse
//   b + 3        (days of the week, day of month)     day 0: every day
//   b + 4        (month, 0)                           month 0: every month
//   105 + s      condition of switch s                "RTC_83"/"RTC_84", s = 1..20
//
// So switches 1 to 24 fill lines 6 to 125 on "RTC_81" and "RTC_82"; on the
// others switches 1 to 20 fill lines 6 to 105 and their conditions 106 to 125.
#include <QString>
#include <QStringList>

namespace rtc {

// What a VERSION of the clock has: "RTC_81" and "RTC_82" keep 24 switches
// with a day code (the index of the day list) and a pulse option; every
// other version ("RTC_83", "RTC_84") 20 switches with a day bit mask and a
// condition line.
struct TVariant {
    int switches = 20;
    bool dayCodes = false;   // DOW is a code 0..10, else a bit mask (bit 0 Monday .. bit 6 Sunday)
    bool pulseOption = false;
    bool conditionLine = true;
};
TVariant VariantOf(const QString &version);

// The module lines of switch s (1-based).
struct TSwitchLines {
    int first, second, time, days, month, condition;
};
constexpr TSwitchLines SwitchLines(int s)
{
    const int b = 6 + 5 * (s - 1);
    return {b, b + 1, b + 2, b + 3, b + 4, 105 + s};
}
constexpr int PulseTimeLine = 2, ClockSecondsLine = 3, ClockHoursLine = 4, ClockDateLine = 5;
// The switch a line of the module belongs to (its action, time or
// condition line); 0 for the pulse and clock lines and lines beyond.
int SwitchOfLine(const TVariant &v, int line);

// Flag bits of a switch's time word (b + 2, MSB).
constexpr int TimeOnFlag = 64, TimePulseFlag = 128;

// The days text of the switch list: the day list's entry for a day code
// (empty outside it), for a bit mask its name ("Alle dagen", "Elke maandag",
// "Weekend", "Nooit", ...) or the days set ("ma,wo").
QString DaysText(const TVariant &v, int dow);
// The day codes' items of the day combo box ("Alle dagen" .. "Za / Zo").
QStringList DayCodeItems();
// The month combo box: "Elke maand", "januari" .. "december".
QStringList MonthItems();
// The day-of-month list: "Elke dag", "1" .. the days of month (1..12) in
// year; 31 days for month 0 ("Elke maand").
QStringList DayItems(int month, int year);

// Two-digit BCD (tens x 16 + units) of 0..99 (59 gives 0x59); 0 for
// anything else. The clock edits hold only values in their ranges, so
// every value sent is coded.
int ToBcd(int value);

} // namespace rtc
