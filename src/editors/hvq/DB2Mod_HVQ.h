#pragma once
// The air-conditioning module (HVQ, member type 34) memory writers: each
// reads one piece of a member's configuration from the project database and
// programs it into the member's module; the module's memory map is here
// (DB2Mod_HVQ.cpp) and nowhere else.
//
// Callers:
//   - the data module's after-post hooks of HVQ, HVQPRESET and HVQSETT,
//     through TDataModuleKVS::ModuleWriters(), filled by RegisterHVQWriters();
//   - the HVQ editor's whole-module programming, in this order: the
//     settings, presets 1 to 8, each action row it holds, then the member's
//     parameters; one call per step of a bus series, e.g.
//
//       seq.Call([id] { TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(id); return true; });
//       for (int p = 1; p <= 8; ++p)
//           seq.Call([id, p] { TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, p); return true; });
//
// Every writer sends its words at once and returns "OK" in every case;
// failures are logged, never raised (bus/ModuleMemoryWriter.h has the
// common frame: the HoldBusProgramming silence, the private data-module
// instance, the checks). Classes without instance data; window thread.
#include <QString>

class TDB2Mod_HVQ {
public:
    TDB2Mod_HVQ() = delete;
    // Action line AActionNr (2 to 127) at that line of bank 0.
    static QString ProgramDB2Mod_HVQ(const QString &AMemberId, int AActionNr);
};

class TDB2Mod_HVQPRESET {
public:
    TDB2Mod_HVQPRESET() = delete;
    // Preset APresetNr (1 to 8): three lines of bank 0.
    static QString ProgramDB2Mod_HVQPRESET(const QString &AMemberId, int APresetNr);
};

class TDB2Mod_HVQSETT {
public:
    TDB2Mod_HVQSETT() = delete;
    // The member's settings row: three lines of bank 1.
    static QString ProgramDB2Mod_HVQSETT(const QString &AMemberId);
};

// Puts the three writers into the data module's after-post slots. Called
// from RegisterModuleEditors().
void RegisterHVQWriters();
