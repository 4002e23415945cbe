#pragma once
// The access keypad's code memory (member type 62, "AQP_44" .. "AQP_50"):
// where each code line lives in the keypad, the four blocks that program
// it, and three operations that change one code of a keypad named by its
// member id.
//
// The project keeps one row per code line in the table AQPC (cdsAQPC, a
// detail of the members): line 0 the master code (its digits in plain
// text), lines 1 to 124 the user codes (their digits enciphered under the
// security string, uEnDeCryptString.h). The keypad keeps them in four banks
// of 256 bytes, eight bytes per line:
//
//   line n     bank b                      position p
//   0 .. 31    1                           8n
//   32 .. 63   2                           8n - 256
//   64 .. 95   3                           8n - 512
//   96 ..      4                           8n - 768      (124: bank 4, 224)
//
//   block  at     low byte                          high byte
//   0      p      char 1 + 16 * char 2              char 3 + 16 * char 4
//   1      p + 2  Aad of the condition              Agr + FUNCTION of the condition
//   2      p + 4  bits 0-3 OUTPUT1-4, bit 4         bit 0 C_ACTIVE, bit 5 C_BOOT_RESET,
//                 SELFERASE                         bit 6 C_BOOT_SET, bit 7 C_UPDATE
//   3      p + 6  SELFERASEVAL                      0
//
// A code character counts as its digit 1 to 9, the digit 0 as 11, anything
// else (or a missing one) as 13: the empty code is (221, 221), "no code".
// A flag bit is 1 exactly when its field holds -1. Writing a block is one
// programming step: Program word, the block's word, (position, bank).
//
// A class without instance data; window thread only. Every operation logs
// its failures ("TAQPCSett.Method: ...") and returns false; none throws.
#include <QString>

class TDataModuleKVS;

struct TCodeLocation {
    int Code_Pos = 0;  // p
    int Code_Bank = 0; // b, 1 to 4
};

class TAQPCSett {
public:
    TAQPCSett() = delete;

    static constexpr int MasterCodeLine = 0;
    static constexpr int LastCodeLine = 124;

    // Whether a plain code text may be programmed: the empty text, or four
    // characters of which at least one is one of "0123456789#".
    static bool IsCodeValid(const QString &CodeDigits);
    // The slot of a code line.
    static TCodeLocation GetCodeLocation(int ActionNr);

    // Write one block of the current row of the shared cdsAQPC into the
    // current member of the shared members dataset; the caller positions
    // both, and the row must be the one of line ActionNr (0 .. 124), else
    // nothing is sent (logged). False when nothing was sent or a step failed.
    //   0: the digits, deciphered with the security string; a result that
    //      IsCodeValid refuses is not sent ("TAQPCSett.SendCodeBlock0.IsValid
    //      Fails for ActionNr: n").
    //   1: the condition.
    //   2: the outputs and flags; first settles the row's state flags and
    //      posts it: without a condition C_ACTIVE, C_UPDATE and C_BOOT_SET
    //      -1 and C_BOOT_RESET 0, with one C_UPDATE and C_BOOT_SET 0.
    //   3: the self-erase time.
    static bool SendCodeBlock0(int ActionNr);
    static bool SendCodeBlock1(int ActionNr);
    static bool SendCodeBlock2(int ActionNr);
    static bool SendCodeBlock3(int ActionNr);

    // Change one code of the keypad with member id MemberID, in the shared
    // data module (SetAQPUserCode: in dm, the shared one when null), on
    // cursors of their own; true on success. A member id that names no
    // member, or a code line its keypad does not have, changes nothing and
    // returns false (logged).
    // The code's name only; nothing is sent.
    static bool SetAQPUserName(const QString &MemberID, const QString &Naam, int CodeNr);
    // Stores Code enciphered under the security string and Naam, then
    // programs Code as block 0 into that keypad. A Code that IsCodeValid
    // refuses, or that the security string cannot encipher, changes nothing.
    static bool SetAQPUserCode(TDataModuleKVS *dm, const QString &MemberID, const QString &Naam, const QString &Code,
                               int CodeNr);
    // Clears the code line and writes the cleared slot into that keypad:
    // the empty code, then blocks 1 to 3 of a code without condition.
    static bool SetAQPDeleteCode(const QString &MemberID, int CodeNr);
};
