#pragma once
// Flipping a condition line of a sensor: the lines that must hold before a
// sensor acts (the heating and cooling sensor's hibernate conditions, the
// wind sensor's conditions) name a target with Set (48) or Reset (16), and
// the sensor reports for each whether it holds. The installer flips one by
// switching its target: the target gets the word that makes a holding
// condition stop holding, and one that does not hold start to.
//
//   holds  FUNCTION   word sent to the target
//   yes    48 Set     Reset (Aad, 0x10 + Agr)
//   no     16 Reset   Reset
//   yes    16 Reset   Set   (Aad, 0x30 + Agr)
//   no     48 Set     Set
//   any    other      Set
//
// Window thread only; sends through the shared bus link.
#include <QString>

namespace trv {
class DataSet;
}

enum class TConditionWord { Reset, Set };

// The word that flips a condition: holds is the sensor's last report of it,
// function the line's FUNCTION.
TConditionWord InvertingWord(bool holds, int function);

// On the current row of lines (the condition line, focused by the caller):
// opens the where-used search of its target, then sends the flipping word
// to the target with the bus monitor cleared. A row without a target sends
// nothing. False, logged under where ("TframeHCQ.InvertCondition"), when
// nothing was sent. The caller asks the sensor for its new state.
bool InvertCondition(trv::DataSet *lines, bool holds, const QString &where);
