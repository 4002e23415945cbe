#pragma once
// The AND logic editor (key "AndLogic"): the logic editor of
// frLogicFunction.h with the AND row of the table of differences.
#include "actions/frLogicFunction.h"

class TframeAndLogic : public TframeLogicFunction {
public:
    explicit TframeAndLogic(QWidget *owner) : TframeLogicFunction(owner, Table) {}
    static const TLogicTraits Table;

    // Called when the decoder stored an answer in the fields below.
    void ProcessAnd() { Process(); }

    TAskFlag &SWCAskAnd = AskOut;
    TAskFlag &SWCAskAndIn = AskIn;
    TAskFlag &OldLogicAskAndIn = OldAskIn;
    int &SWCAskAndVal = AskOutVal;
    int &SWCAskAndInVAL = AskInVal;
    int &OldLogicAskAndInVal = OldAskInVal;
};
