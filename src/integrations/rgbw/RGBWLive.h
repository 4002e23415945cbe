#pragma once
// The RGBW module's live registers: data-select requests that drive the
// module at once without touching its memory. Each command is the Data word
// (value, 0xE0 + register) followed by the Select word of the current member
// of the members dataset (ZavBusConnection::SendDS).
//
//   register  value
//   8         intensity 0-100 %; 254 off ("Uit", "Reset"); 255 on at full ("Set")
//   9         palette colour 0-35; 254 previous colour, 255 next colour
//   10        scene: 1-8 recall ("Load"), 129-136 store ("Save")
//   11-14     red, green, blue, white part 0-255
//   15        program: 0 normal, 128 >> (n - 1) flash n (1-4), 8 Cameleon,
//             4 Surprise, 1 night function on, 2 night function off
//
// Window thread; without a bus link the command goes nowhere (logged by the
// link).
#include <array>

namespace rgbw {

enum class TRegister {
    Intensity = 8,
    Colour = 9,
    Scene = 10,
    Red = 11,
    Green = 12,
    Blue = 13,
    White = 14,
    Program = 15,
};

constexpr int kOff = 254;        // on Intensity
constexpr int kFullOn = 255;     // on Intensity
constexpr int kPrevColour = 254; // on Colour
constexpr int kNextColour = 255; // on Colour
constexpr int kSceneSave = 128;  // on Scene: + the scene number
constexpr int kProgramNormal = 0;
constexpr int kProgramCameleon = 8;
constexpr int kProgramSurprise = 4;
constexpr int kNightOn = 1;
constexpr int kNightOff = 2;

// The Program value of flash n (1-4); -1 for any other n.
constexpr int FlashProgram(int n)
{
    return n >= 1 && n <= 4 ? 128 >> (n - 1) : -1;
}

// The registers of the four colour parts, red first.
constexpr std::array<TRegister, 4> kPartRegisters{TRegister::Red, TRegister::Green, TRegister::Blue, TRegister::White};

// Sends value on the register to the member shown; false when it did not go out.
bool SendLive(TRegister reg, int value);

} // namespace rgbw
