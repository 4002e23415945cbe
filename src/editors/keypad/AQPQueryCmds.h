#pragma once
// The access keypad's questions and answers: one block of a code, the map
// of codes the keypad holds as erased, the backlight level with the
// firmware version. The keypad editor shows the answers through a small
// view interface (IAQPQueryView) that it attaches; with none attached no
// answer is processed.
//
// A question is a Data word (value, 0xE0 + n) and the Select word of the
// current member (ZavBusConnection::SendDS); n picks the memory area:
//
//   n        value          asks
//   4 .. 7   p + block      block 0, 2, 4 or 6 of a code (bank n - 3, p its
//                           slot position, AQPCSett.h)
//   7        254            backlight level (low byte) and version (high)
//   8        0, 2 .. 14     the erased-code map, two bytes a question, asked
//                           as the commands 80, 82 .. 94 (value = command - 80)
//
// The keypad answers with four Readout words; the decoder keeps the data
// bytes of the first and third and hands them over with the fourth
// (bus/BusDecoder.h: the ask flag AQPAskBlock, stale after 2 s and when a
// newer question goes out, and the count ReadData; every question here
// sets both). What an answer does, by the question (QueryPending):
//
//   0     digits    (221, 221), no code in the keypad: asks whether to erase
//                   the code asked about (Yes: EraseCodeLine; Cancel: only
//                   its name and digits are cleared; No, and closing the
//                   question: nothing). Other digits: nothing.
//   2     condition the member at (group, address) of the answer becomes the
//                   code's condition; "OK" when it is already; a message
//                   when the project has no such member.
//   4     flags     outputs, self-erase (bit 5 of the low byte) and the
//                   start-up flags into the row; the condition's state and
//                   the three "Is ..." boxes shown.
//   6     timer     the timer slider shows the keypad's value; the row keeps its own.
//   80-94 map       the erased codes of one word (bit k of word j: line
//                   16j + k) shown as erased, except line 0 and lines 125
//                   to 127; the next word is asked right after (until 94),
//                   so a walk from 80 asks eight words and ends by itself,
//                   or when an answer does not come.
//   254   version   the backlight test slider shows the level, the version
//                   label the version.
//
// A code's answer applies to the code line that was asked, of the keypad
// that was asked (located again in the shared cdsAQPC); when that keypad's
// rows are no longer there (another member was opened) it changes nothing.
//
// What the keypad editor calls here and beside it:
//   question buttons "?"        QueryCode(selected line, 0 / 2 / 4 / 6)
//   header button "..."         QueryCommand(80, 8)       (AskBlock_Erased)
//   btnAskTPVersion, Instellingen tab   QueryBackLightVersion()   (AskBlockBL_Ver)
//   ProgTheCode, EraseCode      TAQPCSett::SendCodeBlock0 .. 3 (AQPCSett.h), with
//                               cdsAQPC on the row of the line first
//   typed codes                 TEnDeCryptString::EncodePWDEx(text,
//                               TEnDeCryptString::SecurityString(), 0, 5);
//                               shown codes DecodePWDEx (uEnDeCryptString.h)
//   btnOpenSecretKey            TMainNavigation::Instance()->OpenScreen("TSecretKey")
//   edCode, edMasterCode        trv::ui::PasswordEntry (platform/ui/PasswordEntry.h)
//   questions with No preselected   trv::prompts().ask(text, buttons, PromptButton::No, kind)
//
// Window thread only; everything is class-level (one keypad editor).
#include <QString>

class TEditorPage;

// What the keypad editor shows of the answers. The keypad editor (the code
// frame and the backlight frame) implements it and attaches itself once it
// exists: a frame in its set-up, with the page it holds:
//
//   class TframeAQP : public QWidget, public IAQPQueryView { ... };
//   void TframeAQP::CreateTheForm()
//   {
//       ...
//       TAQPCQueryCmds::Attach(*this, page);   // released when the editor goes
//   }
//
// The calls come in the order the answer's rules give (the flags answer:
// the state picture and the three boxes, then LoadCodeDetails). The
// current row of the shared cdsAQPC is the asked code's row during each
// call. Every call may throw; the answer is then logged and dropped.
class IAQPQueryView {
public:
    virtual ~IAQPQueryView() = default;

    // The code frame's Loading flag: set while an answer is applied, so its
    // change handlers store and send nothing.
    virtual bool &Loading() = 0;
    // Refill the code list and then the details of the selected code
    // (TfAQPCodes.LoadCodes).
    virtual void LoadCodes() = 0;
    // Refill the details of the selected code (TfAQPCodes.LoadCodeDetails).
    virtual void LoadCodeDetails() = 0;
    // Show list entry CodeNr (code line - 1) with the erased picture.
    virtual void Set2Unused(int CodeNr) = 0;
    // The condition's present state: the on or the off picture in the
    // condition area, made visible.
    virtual void ShowConditionState(bool on) = 0;
    // The read-only boxes "Is gebruikt" (cbUsed), "Is gewist" (cbErased)
    // and "Is gebruikt_updaten" (cbUpdAct).
    virtual void ShowIsUsed(bool on) = 0;
    virtual void ShowIsErased(bool on) = 0;
    virtual void ShowIsUsedUpdate(bool on) = 0;
    // The self-erase timer slider (tbSelfEraseTimer) shows value; called
    // with Loading set: nothing is stored or sent.
    virtual void ShowSelfEraseTimer(int value) = 0;
    // The version label (lblTPVersion) shows the number in decimal.
    virtual void ShowVersion(int version) = 0;
    // The backlight frame's test slider shows level; nothing is sent back
    // to the keypad.
    virtual void ShowBackLightTest(int level) = 0;
    // Erase code line `line` of the open keypad without a further question
    // (the code that was asked, whichever is selected now): clears the row,
    // writes its four blocks, refills the list.
    virtual void EraseCodeLine(int line) = 0;
};

class TAQPCQueryCmds {
public:
    TAQPCQueryCmds() = delete;

    // What the last question asked: a block offset 0, 2, 4 or 6, a command
    // 80 .. 94, or 254; -1 before the first.
    static inline int QueryPending = -1;

    // ---- the keypad editor --------------------------------------------------
    // Attaches view: its page holds the decoder's handler for the answers
    // (TRoute::AQP_ProcessQuery) and detaches the view when the editor
    // closes or goes. A second Attach replaces the first.
    static void Attach(IAQPQueryView &view, TEditorPage &page);
    static void Detach(const IAQPQueryView *view);
    static IAQPQueryView *AttachedView();

    // ---- questions (each true when it went out) --------------------------------
    // One block (0, 2, 4, 6) of code line ActionNr (0 .. 124) of the current
    // member.
    static bool QueryCode(int ActionNr, int Block);
    // A register by command: the value Command - 80 for a command of 80 or
    // more, else Command, in area Block; the erased-code map is asked with
    // Block 8.
    static bool QueryCommand(int Command, int Block);
    // The backlight level and the version (TfAQPCodes.AskBlockBL_Ver).
    static bool QueryBackLightVersion();

    // ---- answers -------------------------------------------------------------
    // The decoder's handler: lsb the first answer byte, msb the third.
    static void ProcessQuery(int lsb, int msb);
    // A flags answer into the asked code's row.
    static void ProcessParameters(int lsb, int msb);
    // One word of the erased-code map; asks the next.
    static void ProcessErasedCodes(int lsb, int msb);

    // ---- texts ---------------------------------------------------------------
    // The question for a code the keypad does not hold.
    static QString EmptyCodeQuestion(bool withCondition);
    // The message for a condition member the project does not hold.
    static QString ConditionNotFound(int function, int group, int address);
};
