#pragma once
// The places of the answers the receive decoder routes, in its order of
// routing (the input module's questions in group 2, the old logic in group
// 0, the first parameter byte in group 1, the ask-flag table of group 15 in
// its order, then routes of editors the table does not name, and the
// Value, Readout and Settings words). A screen that registers an answer
// route names its place here (see bus/BusDecoder.h).
#include "bus/AnswerRoute.h"
#include "bus/AskFlag.h"

#include <cstdint>

// A place's groups default to group 15 (AnswerRoute.h cannot name the flag).
static_assert(TAnswerPlace{}.groups == TAskFlag::Group(15));

// The places of the answers the decoder routes, in its order of routing.
namespace TAnswerPlaces {
constexpr std::uint16_t AnyGroup = 0xFFFF;
constexpr std::uint16_t G(int g) { return std::uint16_t(TAskFlag::Group(g)); }
// A System word of any group, before the decoder's own handling: the DMX
// slider form, which takes the colour values asked of its module.
constexpr TAnswerPlace BeforeSystem{11, AnyGroup, 100};
// System words of group 2: the input module's questions; the first route
// whose flag is set takes the word (only while no version question waits).
constexpr TAnswerPlace PQNAskPins{11, G(2), 500}, PQNAskOC{11, G(2), 501}, PQNAskIO{11, G(2), 502};
// System words of group 0 that announce no module: the old logic; the
// first route whose flag is set takes the word (the AND editor's, else the
// OR editor's).
constexpr TAnswerPlace OldLogicAskAndIn{11, G(0), 600}, OldLogicAskOrIn{11, G(0), 601};
// System words of group 1: the first parameter byte.
constexpr TAnswerPlace AskParam18Group1{11, G(1), 700};
// System words of group 15: the ask-flag table, every route in turn.
constexpr TAnswerPlace PQNAskBlock{11, G(15), 800}, RTCAskVW{11, G(15), 801}, SWCAskAnd{11, G(15), 802},
    SWCAskAndIn{11, G(15), 803}, SWCAskOr{11, G(15), 804}, SWCAskOrIn{11, G(15), 805},
    SWCAskLoopTyp{11, G(15), 806}, SWCAskLoopPos{11, G(15), 807}, SWCAskLoopTimSec{11, G(15), 808},
    SWCAskLoopTimMin{11, G(15), 809}, SWCAskTimSec{11, G(15), 810}, SWQAskTimSec{11, G(15), 811},
    SWCAskTimMin{11, G(15), 812}, SWQAskTimMin{11, G(15), 813}, AskParam916{11, G(15), 814},
    AskParam18{11, G(15), 815}, GLW1KAskNF{11, G(15), 816}, MVDAskAnd{11, G(15), 817}, MVDAskAndIn{11, G(15), 818},
    ANQAskAndIn{11, G(15), 819}, AKQAskUsedCode{11, G(15), 820}, AKQAskUsedMember{11, G(15), 821},
    AKQAskETimer{11, G(15), 822}, CJ8AskAndIn{11, G(15), 823}, VSNAskAnd{11, G(15), 824},
    VSNAskAndIn{11, G(15), 825}, QTHAskVW{11, G(15), 826}, HVQAskQuestion{11, G(15), 827},
    HVQAskDoubleQuestion2{11, G(15), 828}, HVQAskDoubleQuestion1{11, G(15), 829};
// A System word of any group, after all of the above: for editors whose
// answers the table does not name (give the groups they come in).
constexpr TAnswerPlace AfterSystem{11, AnyGroup, 900};
// Value, Readout and Settings words, after the decoder's own handling.
constexpr TAnswerPlace Value{7, AnyGroup, 0}, Readout{9, AnyGroup, 0}, Settings{12, AnyGroup, 0};
} // namespace TAnswerPlaces
