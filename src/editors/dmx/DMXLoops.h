#pragma once
// The colour loops of the DMX controller as its action rows hold them, and
// the loop clipboard that carries them from one DMX member to another.
//
// Memory of one loop step (loop L 1..4, step s 1..8), three rows from
// LoopStepRow(L, s) on, each a data word (DATAAD low byte, DATAGR high byte)
// with DATANAME "DATAW":
//
//   row          DATAAD  DATAGR
//   first        Fade    Tijd (step time)
//   second       R       G
//   third        B       W
//
// Loop 1 takes rows 32..55, loop 2 56..79, loop 3 80..103, loop 4 104..127.
#include <QString>
#include <functional>
#include <map>

namespace trv {
class DataSet;
}

namespace dmx {

constexpr int kLoops = 4, kSteps = 8, kRowsPerStep = 3, kRowsPerLoop = kSteps * kRowsPerStep;
constexpr int kFirstLoopRow = 32, kLastLoopRow = kFirstLoopRow + kLoops * kRowsPerLoop - 1; // 32..127

// The first row of step s of loop L: 32 + 24(L - 1) + 3(s - 1).
constexpr int LoopStepRow(int loop, int step)
{
    return kFirstLoopRow + kRowsPerLoop * (loop - 1) + kRowsPerStep * (step - 1);
}
constexpr int LoopFirstRow(int loop) { return LoopStepRow(loop, 1); }
constexpr int LoopLastRow(int loop) { return LoopFirstRow(loop) + kRowsPerLoop - 1; }
// "ActionNr >=32 and ActionNr <= 55" for loop 1, and so on.
QString LoopFilter(int loop);
// Every loop row: "ActionNr >=32 and ActionNr <= 127".
QString AllLoopsFilter();

// A step field's text as the byte it stands for: a whole number 0..255;
// anything else (empty, not a number, out of range) is nothing.
bool StepByte(const QString &text, int *value);

// One loop row's data word.
struct TLoopRow {
    int dataAd = 0;
    int dataGr = 0;
    QString dataName;
};

// The loop rows of one member, by ACTIONNR, kept across members.
class TLoopClipboard {
public:
    // Takes rows 32..127 of the member ds holds (the table's own filter is
    // set for the walk and put back). A loop row the member lacks is logged
    // under where and left out. False (logged) when the table cannot be read.
    bool Copy(trv::DataSet *ds, const QString &where);
    // Writes the rows held into the member's rows of the same ACTIONNR
    // (DATAAD, DATAGR, DATANAME), each posted; a row on one side only is
    // skipped and logged, so no step moves to another row. The filter is
    // put back. The number of rows written; -1 when the table cannot be
    // written at all.
    int Paste(trv::DataSet *ds, const QString &where) const;
    bool Empty() const { return m_rows.empty(); }
    const std::map<int, TLoopRow> &Rows() const { return m_rows; }

private:
    std::map<int, TLoopRow> m_rows;
};

// Random loop data: bound -> a number 0..bound-1. The editor's default
// draws from the system's generator; tests give their own.
using TRandomSource = std::function<int(int bound)>;
TRandomSource SystemRandom();

// Every row ds shows (under its current filter) gets DATAAD and DATAGR from
// random 0..254 and DATANAME "DATAW", each posted. The rows written; -1 on
// a failure (logged under where).
int FillRandom(trv::DataSet *ds, const TRandomSource &random, const QString &where);

} // namespace dmx
