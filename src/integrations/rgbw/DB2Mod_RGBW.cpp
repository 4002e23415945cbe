#include "integrations/rgbw/DB2Mod_RGBW.h"

#include "bus/ModuleMemoryWriter.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

#include <optional>
#include <vector>

using trv::DataSet;
using W = TModuleMemoryWriter;

namespace {

// The light settings in bank 1 of the RGBW module (n: the record's number).
// Every data word is a memory write of its own; positions advance by 2 per
// word, and 144 and 145 are never written.
//
//   record            position          data word (LSB, MSB)
//   colour n (0-35)   4n                (RED, GREEN)
//                     4n + 2            (BLUE, WHITE)
//   scene n (0-8)     146 + 6n          (RED, GREEN)
//                     148 + 6n          (BLUE, WHITE)
//                     150 + 6n          (INTENSITY, 0)
//   flash n (1-4)     200 + 8(n - 1)    (ONTIME, OFFTIME)
//                     202 + 8(n - 1)    (COLOR1, COLOR2)
//                     204 + 8(n - 1)    (FLASHES1, FLASHES2)
//                     206 + 8(n - 1)    (INTENSITY1, INTENSITY2)
//   Cameleon          232               (OVERFLOW, LEVELTIME)
//                     234               (INTENSITY, RANDOM)
//   Surprise          236               (INTENSITY, WHITEFLOWING)
//                     238               (MINTIME, MAXTIME)
//   configuration     240               (STARTCOLOR, STARTINTENSITY)
//                     242               (NIGHTINTENSITY, MAXCOLOR)
//   DMX channel map   244               (RED + 16 GREEN, BLUE + 16 WHITE): a channel (0-15) per nibble
//                     246               (EXTRACHANNEL, EXTRAVALUE)
//
// The action lines are in bank 0, each at its own line number (2-127).

// One byte of a data word: a column (0-255), nothing (0), or two DMX
// channel numbers (0-15) packed as low + 16 × high.
struct TByteDef {
    const char *field = nullptr;
    const char *high = nullptr;

    int value(DataSet &row) const
    {
        if (!field)
            return 0;
        if (!high)
            return W::Byte(row, field);
        return W::Byte(row, field, 15) + 16 * W::Byte(row, high, 15);
    }
};

struct TWordDef {
    int offset;
    TByteDef lsb, msb;
};

struct TBlockDef {
    const char *writer;
    const char *table;
    const char *key;         // null: one row per member
    const char *numberName;
    int first, last;         // the numbers (0, 0 for one row)
    int base, stride;        // position of the first word of record `first`, step per record
    std::vector<TWordDef> words;
};

const TBlockDef kColour{"TDB2Mod_RGBWC.ProgramDB2Mod_RGBWC", "cdsRGBWC", "COLORNR", "colour", 0, 35, 0, 4,
                        {{0, {"RED"}, {"GREEN"}}, {2, {"BLUE"}, {"WHITE"}}}};
const TBlockDef kScene{"TDB2Mod_RGBWS.ProgramDB2Mod_RGBWS", "cdsRGBWS", "SFEERNR", "scene", 0, 8, 146, 6,
                       {{0, {"RED"}, {"GREEN"}}, {2, {"BLUE"}, {"WHITE"}}, {4, {"INTENSITY"}, {}}}};
const TBlockDef kFlash{"TDB2Mod_RGBWFlash.ProgramDB2Mod_RGBWFlash", "cdsRGBWF", "FLASHNR", "flash", 1, 4, 200, 8,
                       {{0, {"ONTIME"}, {"OFFTIME"}},
                        {2, {"COLOR1"}, {"COLOR2"}},
                        {4, {"FLASHES1"}, {"FLASHES2"}},
                        {6, {"INTENSITY1"}, {"INTENSITY2"}}}};
const TBlockDef kCameleon{"TDB2Mod_RGBWCameleon.ProgramDB2Mod_RGBWCameleon", "cdsRGBWCameleon", nullptr, "", 0, 0, 232, 0,
                          {{0, {"OVERFLOW"}, {"LEVELTIME"}}, {2, {"INTENSITY"}, {"RANDOM"}}}};
const TBlockDef kSurprise{"TDB2Mod_RGBWSurprise.ProgramDB2Mod_RGBWSurprise", "cdsRGBWSurprise", nullptr, "", 0, 0, 236, 0,
                          {{0, {"INTENSITY"}, {"WHITEFLOWING"}}, {2, {"MINTIME"}, {"MAXTIME"}}}};
const TBlockDef kConfig{"TDB2Mod_RGBWConfig.ProgramDB2Mod_RGBWConfig", "cdsRGBWConfig", nullptr, "", 0, 0, 240, 0,
                        {{0, {"STARTCOLOR"}, {"STARTINTENSITY"}}, {2, {"NIGHTINTENSITY"}, {"MAXCOLOR"}}}};
const TBlockDef kRGBWDMXBlock{"TDB2Mod_RGBWDMX.ProgramDB2Mod_RGBWDMX", "cdsRGBWDMX", nullptr, "", 0, 0, 244, 0,
                     {{0, {"RED", "GREEN"}, {"BLUE", "WHITE"}}, {2, {"EXTRACHANNEL"}, {"EXTRAVALUE"}}}};

QString program(const TBlockDef &b, const QString &memberId, std::optional<int> number)
{
    return W::Program(memberId,
                      {.writer = QLatin1String(b.writer),
                       .table = QLatin1String(b.table),
                       .keyField = b.key ? QLatin1String(b.key) : QString(),
                       .numberName = QLatin1String(b.numberName),
                       .first = b.first,
                       .last = b.last,
                       .words =
                           [&b](DataSet &row, int n) {
                               std::vector<W::TMemoryWord> out;
                               const int at = b.base + b.stride * (n - b.first);
                               for (const TWordDef &w : b.words)
                                   out.push_back({w.lsb.value(row), w.msb.value(row), at + w.offset, 1});
                               return out;
                           }},
                      number);
}

} // namespace

QString TDB2Mod_RGBW::ProgramDB2Mod_RGBW(const QString &AMemberId, int AActionNr)
{
    return W::Program(AMemberId, W::ActionLine(QStringLiteral("TDB2Mod_RGBW.ProgramDB2Mod_RGBW"), QStringLiteral("cdsRGBW")),
                      AActionNr);
}

QString TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(const QString &AMemberId, int AColorNr)
{
    return program(kColour, AMemberId, AColorNr);
}

QString TDB2Mod_RGBWS::ProgramDB2Mod_RGBWS(const QString &AMemberId, int ASfeerNr)
{
    return program(kScene, AMemberId, ASfeerNr);
}

QString TDB2Mod_RGBWFlash::ProgramDB2Mod_RGBWFlash(const QString &AMemberId, int AFlashNr)
{
    return program(kFlash, AMemberId, AFlashNr);
}

QString TDB2Mod_RGBWCameleon::ProgramDB2Mod_RGBWCameleon(const QString &AMemberId)
{
    return program(kCameleon, AMemberId, std::nullopt);
}

QString TDB2Mod_RGBWSurprise::ProgramDB2Mod_RGBWSurprise(const QString &AMemberId)
{
    return program(kSurprise, AMemberId, std::nullopt);
}

QString TDB2Mod_RGBWConfig::ProgramDB2Mod_RGBWConfig(const QString &AMemberId)
{
    return program(kConfig, AMemberId, std::nullopt);
}

QString TDB2Mod_RGBWDMX::ProgramDB2Mod_RGBWDMX(const QString &AMemberId)
{
    return program(kRGBWDMXBlock, AMemberId, std::nullopt);
}

void RegisterRGBWWriters()
{
    TModuleWriters &w = TDataModuleKVS::ModuleWriters();
    w.ProgramDB2Mod_RGBW = &TDB2Mod_RGBW::ProgramDB2Mod_RGBW;
    w.ProgramDB2Mod_RGBWC = &TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC;
    w.ProgramDB2Mod_RGBWS = &TDB2Mod_RGBWS::ProgramDB2Mod_RGBWS;
    w.ProgramDB2Mod_RGBWFlash = &TDB2Mod_RGBWFlash::ProgramDB2Mod_RGBWFlash;
    w.ProgramDB2Mod_RGBWCameleon = &TDB2Mod_RGBWCameleon::ProgramDB2Mod_RGBWCameleon;
    w.ProgramDB2Mod_RGBWSurprise = &TDB2Mod_RGBWSurprise::ProgramDB2Mod_RGBWSurprise;
    w.ProgramDB2Mod_RGBWConfig = &TDB2Mod_RGBWConfig::ProgramDB2Mod_RGBWConfig;
    w.ProgramDB2Mod_RGBWDMX = &TDB2Mod_RGBWDMX::ProgramDB2Mod_RGBWDMX;
}
