#pragma once
// The OR logic editor (key "OrLogic"): the logic editor of
// frLogicFunction.h with the OR row of the table of differences.
#include "actions/frLogicFunction.h"

class TframeOrLogic : public TframeLogicFunction {
public:
    explicit TframeOrLogic(QWidget *owner) : TframeLogicFunction(owner, Table) {}
    static const TLogicTraits Table;

    // Called when the decoder stored an answer in the fields below.
    void ProcessOr() { Process(); }

    TAskFlag &SWCAskOr = AskOut;
    TAskFlag &SWCAskOrIn = AskIn;
    TAskFlag &OldLogicAskOrIn = OldAskIn;
    int &SWCAskOrVal = AskOutVal;
    int &SWCAskOrInVAL = AskInVal;
    int &OldLogicAskOrInVal = OldAskInVal;
};
