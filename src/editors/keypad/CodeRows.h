#pragma once
// One row of the keypad's code table AQPC as the code operations read and
// write it, and the words of its blocks 1 to 3 (the slot layout is drawn
// in AQPCSett.h, the one place that describes it). Window thread only.
#include "bus/BusFraming.h"

#include <QString>
#include <array>

namespace trv {
class DataSet;
}

namespace keypad {

// Block offsets within a code's slot.
constexpr int kDigitsBlock = 0, kConditionBlock = 2, kFlagsBlock = 4, kTimeBlock = 6;

struct TCodeRow {
    QString CodeName;
    QString CodeDigits;
    QString ActionID; // the condition member; empty: none
    int Function = 0; // function code x 16
    int On_Off = 0;
    int Aad = 0, Agr = 0; // the condition member's address and group (calculated)
    std::array<bool, 4> Output{};
    bool SelfErase = false;
    int SelfEraseVal = 0;
    bool C_Active = false, C_Update = false, C_Boot_Set = false, C_Boot_Reset = false;
};

// The current row of ds (a null field reads as 0 or empty).
TCodeRow ReadCodeRow(trv::DataSet &ds);
// Writes every stored field of row into the current row of ds, which is in
// edit state (the calculated Aad and Agr are left alone).
void WriteCodeRow(trv::DataSet &ds, const TCodeRow &row);
// Writes the four state flags only.
void WriteFlags(trv::DataSet &ds, const TCodeRow &row);

// The state flags a code gets when its block 2 is written: without a
// condition active, updated and set at start-up, not reset at start-up;
// with one not updated and not set at start-up (the others kept).
void SettleFlags(TCodeRow &row);

// (Aad, Agr + FUNCTION)
TBusWord ConditionWord(const TCodeRow &row);
// Outputs and self-erase in the low byte, the state flags in the high byte.
TBusWord FlagsWord(const TCodeRow &row);
// (SELFERASEVAL, 0)
TBusWord TimeWord(const TCodeRow &row);

} // namespace keypad
