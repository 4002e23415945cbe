/*
 * Arithmetic and fixed tables behind the code keyboard's row numbers, screens and timer texts. The
 * firmware number read from the version decides stride and count, and from these follows the row
 * of each code and its name. The functions keep no state, so they can be called in any order.
 */
#include "editors/keypad/AKQLayout.h"

namespace akq {

int Firmware(const QString &version)
{
    bool ok = false;
    const int n = version.right(2).toInt(&ok);
    // The size check rejects a one-character version: right(2) would return that single digit and
    // it would parse as a number.
    return ok && version.size() >= 2 ? n : 41;
}

int CodeStride(int firmware)
{
    return firmware <= 41 ? 3 : 2;
}

int CodeCount(int firmware)
{
    return firmware <= 41 ? 30 : 45;
}

int CodeRow(int firmware, int k)
{
    // Both layouts end before row 113: the last code is row 23 + 3 x 29 = 110 for stride 3 and 23
    // + 2 x 44 = 111 for stride 2, each with its name one row on.
    return FirstCodeRow + CodeStride(firmware) * (k - 1);
}

int NameRow(int firmware, int k)
{
    return CodeRow(firmware, k) + 1;
}

const TCodeSetting CodeSettings[CodeSettingCount] = {
    {"cbCSett1", "Uitgang 1 aansturen", 1},
    {"cbCSett2", "Uitgang 2 aansturen", 2},
    {"cbCSett3", "Uitgang 3 aansturen", 4},
    {"cbCSett4", "Uitgang 4 aansturen", 8},
    {"cbCSett5", "Wist zichzelf na gebruik", SelfErases},
    {"cbCSett6", "Moet een uitgang aanduiden (#)", 32},
    {"cbCSett7", "Moet identificatie verzenden", 64},
};

namespace {

// Screen() indexes this table by the enum's value, so the rows must keep the order of TScreen.
const TScreenRow kScreens[ScreenCount] = {
    {TScreen::Output1, "rbU1", "Uitgang1", 3, 224, "Output 1", " Active "},
    {TScreen::Output2, "rbU2", "Uitgang2", 7, 232, "Output 2", " Active "},
    {TScreen::Output3, "rbU3", "Uitgang3", 11, 240, "Output 3", " Active "},
    {TScreen::Output4, "rbU4", "Uitgang4", 15, 248, "Output 4", " Active "},
    {TScreen::Bell, "rbU5", "Belknop (*)", 19, 264, "Doorbell", " Active "},
    {TScreen::Welcome, "rbWelcome", "Welkom", 0, 216, "Korvanel", " Klavron"},
};

} // namespace

const TScreenRow &Screen(TScreen s)
{
    return kScreens[int(s)];
}

int ScreenOfActionRow(int row)
{
    for (const TScreenRow &s : kScreens)
        if (s.firstAction && row >= s.firstAction && row <= s.firstAction + 3)
            return int(s.screen);
    return -1;
}

QString TimerText(int value)
{
    if (value <= 6)
        return QStringLiteral("%1sec.").arg(value * 10);
    // One minute is six steps: 45 gives 45 / 6 = 7 and (45 % 6) x 10 = 30, so "7:30 min."; the
    // zero padding turns 6 x 7 = 42 into "7:00 min.".
    return QStringLiteral("%1:%2 min.").arg(value / 6).arg((value % 6) * 10, 2, 10, QLatin1Char('0'));
}

QString RunningTimerText(int value, int answer)
{
    // An answer equal to the set value, or 1, counts as not running.
    if (answer == value || answer == 1)
        return QString();
    if (value < 7)
        return QStringLiteral("De timer loopt nog : %1 sec").arg(answer * 10);
    // The set value, not the answer, picks the unit. Whole minutes are cut off, hence the plus
    // sign: answer 20 is 200 s and shows 3+.
    return QStringLiteral("De timer loopt nog : %1+ minuten.").arg(answer * 10 / 60);
}

} // namespace akq
