#include "editors/hvq/DB2Mod_HVQ.h"

#include "bus/ModuleMemoryWriter.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

#include <vector>

using trv::DataSet;
using W = TModuleMemoryWriter;

// The HVQ module's memory as these writers fill it (a line holds one data
// word; p = preset 1-8):
//
//   bank  line       data word (LSB, MSB)                    row
//   0     n          the action word below                   HVQ row with ACTIONNR n (2-127)
//   0     4p + 20    (ONOFF, MODE)                           HVQPRESET row with PRESETNR p
//   0     4p + 21    (2 × SETTMP, AIRFLOW)                   same
//   0     4p + 22    (1 when ACTIVE = -1, else 0; 0)         same
//   1     0          (UNITS, measurement mask)               the member's HVQSETT row
//   1     2          (BROADCAST, RESPONSE)                   same
//   1     4          (UPDATET, MODBERRORT)                   same
//
// Lines 4p + 23 and bank-1 lines 1, 3 and 5 are not written. The action word
// of a row that is on (ON_OFF -1) is its raw data (DATAAD, DATAGR) when
// DATANAME is "DATAW" (lines 6 and 7, the presets recalled on Reset and
// Set), else its target (Aad, Agr + FUNCTION); a row that is off is (0, 0).
// The measurement mask has bit n - 1 set for each MEASUREn that is -1.

QString TDB2Mod_HVQ::ProgramDB2Mod_HVQ(const QString &AMemberId, int AActionNr)
{
    W::TRecord r = W::ActionLine(QStringLiteral("TDB2Mod_HVQ.ProgramDB2Mod_HVQ"), QStringLiteral("cdsHVQ"));
    r.words = [](DataSet &row, int n) {
        const bool on = row.fieldByName(QStringLiteral("ON_OFF")).asInteger() == -1;
        if (on && row.fieldByName(QStringLiteral("DATANAME")).asString() == QLatin1String("DATAW"))
            return std::vector<W::TMemoryWord>{{W::Byte(row, "DATAAD"), W::Byte(row, "DATAGR"), n, 0}};
        return std::vector<W::TMemoryWord>{W::LineWord(row, n)};
    };
    return W::Program(AMemberId, r, AActionNr);
}

QString TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(const QString &AMemberId, int APresetNr)
{
    const auto words = [](DataSet &row, int p) {
        const int setTmp = row.fieldByName(QStringLiteral("SETTMP")).asInteger();
        const int active = row.fieldByName(QStringLiteral("ACTIVE")).asInteger() == -1 ? 1 : 0;
        return std::vector<W::TMemoryWord>{
            {W::Byte(row, "ONOFF"), W::Byte(row, "MODE"), 4 * p + 20, 0},
            {W::Checked(2 * setTmp, QStringLiteral("SETTMP × 2")), W::Byte(row, "AIRFLOW"), 4 * p + 21, 0},
            {active, 0, 4 * p + 22, 0},
        };
    };
    return W::Program(AMemberId,
                      {.writer = QStringLiteral("TDB2Mod_HVQPRESET.ProgramDB2Mod_HVQPRESET"),
                       .table = QStringLiteral("cdsHVQPRESET"),
                       .keyField = QStringLiteral("PRESETNR"),
                       .numberName = QStringLiteral("preset"),
                       .first = 1,
                       .last = 8,
                       .words = words},
                      APresetNr);
}

QString TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(const QString &AMemberId)
{
    const auto words = [](DataSet &row, int) {
        int mask = 0;
        for (int unit = 1; unit <= 8; ++unit)
            if (row.fieldByName(QStringLiteral("MEASURE%1").arg(unit)).asInteger() == -1)
                mask |= 1 << (unit - 1);
        return std::vector<W::TMemoryWord>{
            {W::Byte(row, "UNITS"), mask, 0, 1},
            {W::Byte(row, "BROADCAST"), W::Byte(row, "RESPONSE"), 2, 1},
            {W::Byte(row, "UPDATET"), W::Byte(row, "MODBERRORT"), 4, 1},
        };
    };
    return W::Program(AMemberId,
                      {.writer = QStringLiteral("TDB2Mod_HVQSETT.ProgramDB2Mod_HVQSETT"),
                       .table = QStringLiteral("cdsHVQSETT"),
                       .exactlyOneRow = true,
                       .words = words});
}

void RegisterHVQWriters()
{
    TModuleWriters &w = TDataModuleKVS::ModuleWriters();
    w.ProgramDB2Mod_HVQ = &TDB2Mod_HVQ::ProgramDB2Mod_HVQ;
    w.ProgramDB2Mod_HVQPRESET = &TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET;
    w.ProgramDB2Mod_HVQSETT = &TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT;
}
