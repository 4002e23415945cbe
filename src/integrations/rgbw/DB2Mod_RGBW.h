#pragma once
// The RGBW module memory writers: each reads one row of one RGBW table of a
// member from the project database and programs it into the member's
// module (RGBW LED controller, member types 121 and 123). These writers are
// the only code that knows the module's RGBW memory map (DB2Mod_RGBW.cpp).
//
// Callers:
//   - the data module's after-post hooks of the eight tables, through
//     TDataModuleKVS::ModuleWriters(), filled by RegisterRGBWWriters();
//   - the RGBW editor, to write a section again, the toggle colour (scene
//     0), and the 36 colours one per step of a bus series:
//
//       for (int n = 0; n <= 35; ++n)
//           seq.Call([id, n] { TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(id, n); return true; },
//                    QStringLiteral("colour %1").arg(n));
//
//     (the series checks the link before every step, so a link that drops
//     during one colour ends the series at the next).
//
// Every writer takes the member's MEMBERID (and the record's number), sends
// its words at once and returns "OK" in every case; failures are logged,
// never raised (see bus/ModuleMemoryWriter.h for the common frame: the
// HoldBusProgramming silence, the private data-module instance, the checks).
// Classes without instance data; window thread.
#include <QString>

class TDB2Mod_RGBW {
public:
    TDB2Mod_RGBW() = delete;
    // Action line AActionNr (2 to 127) at that line of bank 0.
    static QString ProgramDB2Mod_RGBW(const QString &AMemberId, int AActionNr);
};

class TDB2Mod_RGBWC {
public:
    TDB2Mod_RGBWC() = delete;
    // Palette colour AColorNr (0 to 35): two data words.
    static QString ProgramDB2Mod_RGBWC(const QString &AMemberId, int AColorNr);
};

class TDB2Mod_RGBWS {
public:
    TDB2Mod_RGBWS() = delete;
    // Scene ASfeerNr (0 to 8; 0 is the toggle colour): three data words.
    static QString ProgramDB2Mod_RGBWS(const QString &AMemberId, int ASfeerNr);
};

class TDB2Mod_RGBWFlash {
public:
    TDB2Mod_RGBWFlash() = delete;
    // Flash program AFlashNr (1 to 4): four data words.
    static QString ProgramDB2Mod_RGBWFlash(const QString &AMemberId, int AFlashNr);
};

class TDB2Mod_RGBWCameleon {
public:
    TDB2Mod_RGBWCameleon() = delete;
    static QString ProgramDB2Mod_RGBWCameleon(const QString &AMemberId);
};

class TDB2Mod_RGBWSurprise {
public:
    TDB2Mod_RGBWSurprise() = delete;
    static QString ProgramDB2Mod_RGBWSurprise(const QString &AMemberId);
};

class TDB2Mod_RGBWConfig {
public:
    TDB2Mod_RGBWConfig() = delete;
    static QString ProgramDB2Mod_RGBWConfig(const QString &AMemberId);
};

class TDB2Mod_RGBWDMX {
public:
    TDB2Mod_RGBWDMX() = delete;
    static QString ProgramDB2Mod_RGBWDMX(const QString &AMemberId);
};

// Puts the eight writers into the data module's after-post slots. Called
// from RegisterIntegrationEditors().
void RegisterRGBWWriters();
