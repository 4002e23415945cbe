#pragma once
// A standard line decoded by its line number instead of the read-out's
// row cursor, for layouts that find their rows by ACTIONNR (the
// air-conditioning interface). The rules are those of the read-out's
// standard lines (ReadOutLines.h), with one difference: a target that is
// not in the project becomes an unknown member at once.
//
// Window thread, on the shared data module.
#include <QString>

namespace trv {
class DataSet;
}

class TMod2Soft_ProcessStandardLines {
public:
    // Decodes (A, B) into the row of dataset numbered lineNr. Empty lines
    // ((0, 0), (255, 255)) are emptied unless keepData (Flank too with
    // flank); a missing row is logged and skipped.
    static void Process(int A, int B, int lineNr, trv::DataSet *dataset, bool keepData, bool flank,
                        const QString &unused = QString());
};
