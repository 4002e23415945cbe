#pragma once
// The flank of an input line and how the module's memory codes it. Input
// modules (push-button inputs, touchscreen buttons) keep the flank of an
// action in the module line after the action's target line: 128 + the flank
// code when the action is on, (0, 0) when it is off. The reactions share
// the codes of a press (6 and 7) and of a release (8).
//
//   FLANK  name                    code     FLANK  name                 code
//   0      Loslaten                1        6      Reactie pulsen       2
//   1      Indrukken               2        7      Reactie bij Set      2
//   2      Indrukken en loslaten   3        8      Reactie bij Reset    1
//   3      Kort drukken            4        9      Uitgang              64
//   4      Lang drukken            8        10     Invers volgen        68
//   5      Pulsen                  32       other                       0
namespace flank {

// The flank values with a name.
constexpr int Release = 0, Press = 1, PressAndRelease = 2, ShortPress = 3, LongPress = 4, Pulses = 5,
              ReactionPulses = 6, ReactionSet = 7, ReactionReset = 8, Output = 9, OutputInverse = 10;

// The code of a flank value; 0 for a value without one.
constexpr int Code(int flank)
{
    constexpr int codes[] = {1, 2, 3, 4, 8, 32, 2, 2, 1, 64, 68};
    return flank >= 0 && flank < int(sizeof codes / sizeof codes[0]) ? codes[flank] : 0;
}

// The low byte of the flank line of an action that is on.
constexpr int LineByte(int flank) { return 128 + Code(flank); }

} // namespace flank
