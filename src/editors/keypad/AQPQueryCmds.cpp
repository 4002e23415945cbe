/*
 * Asks the access keypad for words of its memory over the bus and applies the answers to the
 * project's code rows and the attached view. A question notes what it asked in QueryPending and,
 * for a code, also the keypad and line. The decoder's route later brings the answer bytes to
 * ProcessQuery, which picks the handler from QueryPending. As time passes in between, the code
 * handlers locate the asked row again instead of relying on the current one. One question is
 * tracked at a time, so a newer one overwrites this shared state. The erased-code map keeps itself
 * going, each answer asking for the next word.
 */
#include "editors/keypad/AQPQueryCmds.h"

#include "editors/keypad/AQPCSett.h"

#include "bus/BusDecoder.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/EditorPage.h"

#include <memory>

using trv::DataSet;

namespace {

const QString kQueryClass = QStringLiteral("TAQPCQueryCmds.");

// 221 is 13 + 16 * 13: two characters that are not digits, packed in one byte.
constexpr int kEmptyCode = 221;     // (221, 221): the keypad holds no code
constexpr int kFirstMapCommand = 80; // the erased-code map: commands 80 .. 94
constexpr int kLastMapCommand = 94;
constexpr int kMapArea = 8;
constexpr int kBackLightVersion = 254;
constexpr int kBackLightVersionArea = 7;

// Not owned. Attach sets it and Detach clears it; while it is null, answers are logged and
// dropped.
IAQPQueryView *g_view = nullptr;
// The code that was asked last: its keypad and line.
QString g_askedMember;
// Only QueryCode sets these two; the other questions leave them as they were.
int g_askedLine = -1;

// Sets the ask flag, ReadData and QueryPending, then asks. Chained: the
// link sends the question right after the word being handled.
bool ask(const QString &where, int pending, int value, int area, bool chained)
{
    // The refusals come before the ask flag and QueryPending are touched, so a refused question
    // leaves an earlier one's marks intact.
    if (!BusDecoder || !dmBusConnection) {
        trv::logError(where, QStringLiteral("no bus link"));
        return false;
    }
    // A chained question is only left for the link to pick up and gives no send result, so a
    // closed link has to be noticed here.
    if (chained && !dmBusConnection->linkOpen()) {
        trv::logError(where, QStringLiteral("the bus link is closed; question %1 is not asked").arg(pending));
        return false;
    }
    // These marks are set before anything is sent, so the answer finds the question it belongs to.
    BusDecoder->AQPAskBlock = true;
    BusDecoder->ReadData = 0;
    TAQPCQueryCmds::QueryPending = pending;
    if (chained) {
        // The value and area are in place before PendingRequestOn announces them.
        dmBusConnection->PendingRequest = value;
        dmBusConnection->PendingRequestGrp = area;
        dmBusConnection->PendingRequestOn = true;
        return true;
    }
    // A failed send withdraws the ask flag only; QueryPending keeps the number of the failed
    // question.
    if (dmBusConnection->SendDS(value, false, area))
        return true;
    // Nothing went out: no answer to wait for.
    BusDecoder->AQPAskBlock = false;
    return false;
}

// The keypad editor; null (logged) when none is attached.
IAQPQueryView *attachedView(const QString &where)
{
    if (!g_view)
        trv::logError(where, QStringLiteral("the keypad editor is not open; the answer is passed over"));
    return g_view;
}

// The shared cdsAQPC on the row of the code that was asked; null (logged)
// when that keypad's row is not among its rows now.
DataSet *askedRow(const QString &where)
{
    DataSet *ds = DataModuleKVS ? DataModuleKVS->cdsAQPC : nullptr;
    // A successful locate also moves the shared cursor, and callers rely on it: they read and
    // write the current row right afterwards. The member is empty before the first code question,
    // or when there was no data module at that time.
    if (ds && ds->active() && !g_askedMember.isEmpty()
        && ds->locate(QStringLiteral("MemberID;ActionNr"), {g_askedMember, g_askedLine}))
        return ds;
    trv::logError(where, QStringLiteral("code line %1 of keypad %2 is not among the code rows; the answer changes nothing")
                             .arg(g_askedLine)
                             .arg(g_askedMember));
    return nullptr;
}

void setFlag(DataSet &ds, const QString &field, bool on)
{
    ds.fieldByName(field).setAsInteger(on ? -1 : 0);
}

void digitsAnswer(IAQPQueryView *view, int lsb, int msb)
{
    const QString where = kQueryClass + QStringLiteral("ProcessQuery/digits");
    if (lsb != kEmptyCode || msb != kEmptyCode)
        return; // the digits are not compared with the project
    // Checked before the user is bothered with a question that could change nothing. It also puts
    // cdsAQPC on the asked row, from which ACTIONID is read next.
    if (!askedRow(where))
        return;
    const bool withCondition = !trv::currentText(DataModuleKVS->cdsAQPC, QStringLiteral("ACTIONID")).isEmpty();
    const int buttons = int(trv::PromptButton::Yes) | int(trv::PromptButton::No) | int(trv::PromptButton::Cancel);
    const trv::PromptButton answer = trv::prompts().ask(TAQPCQueryCmds::EmptyCodeQuestion(withCondition), buttons,
                                                        trv::PromptButton::No, trv::PromptKind::Confirmation);
    // The question waited for the user: the editor may have gone, or moved.
    if (g_view != view) {
        trv::logError(where, QStringLiteral("the keypad editor closed while the question was open"));
        return;
    }
    // Only the two buttons that change the code act: No, and a question
    // closed without a choice, keep everything.
    if (answer != trv::PromptButton::Yes && answer != trv::PromptButton::Cancel)
        return;
    // Located a second time, because the cursor may have moved or the rows may have been replaced
    // while the question was open.
    DataSet *ds = askedRow(where);
    if (!ds)
        return;
    if (answer == trv::PromptButton::Yes) {
        // The code asked about, not the one the list shows now: the user may
        // have selected another while the keypad answered.
        view->EraseCodeLine(g_askedLine);
        return;
    }
    // Cancel: the name and the digits go, the condition, outputs and flags stay.
    const TLoadingScope loading(view->Loading());
    // The loading guard is created before the write and lives until the function returns, so it
    // covers the refill of the list as well.
    trv::tryWriteRow(ds, where, trv::RowWrite::Edit, [&] {
        ds->fieldByName(QStringLiteral("CODENAME")).setAsString(QString());
        ds->fieldByName(QStringLiteral("CODEDIGITS")).setAsString(QString());
    });
    view->LoadCodes();
}

void conditionAnswer(IAQPQueryView *view, int lsb, int msb)
{
    const QString where = kQueryClass + QStringLiteral("ProcessQuery/condition");
    DataSet *ds = askedRow(where);
    if (!ds)
        return;
    // The high byte carries group and function added together, as ConditionWord in CodeRows.cpp
    // packs them; this takes them apart again. The low byte is the address.
    const TFunctionAndGroup fg = ZavCStuff::GetFunctionAndGroup(msb);
    QString found;
    {
        // The search runs on a clone, so the shared members dataset stays on the open keypad,
        // which QueryCode reads as the member to ask.
        std::unique_ptr<DataSet> members = DataModuleKVS->cdsMembers->clone(true);
        if (members->locate(QStringLiteral("GROUP;ADDRESS"), {fg._Grp, lsb}))
            found = members->fieldByName(QStringLiteral("MEMBERID")).asString();
    }
    // An unknown member leaves the row's condition as it is; the user only gets the message.
    if (found.isEmpty()) {
        trv::prompts().message(TAQPCQueryCmds::ConditionNotFound(fg._FctNr, fg._Grp, lsb), trv::PromptKind::Warning);
        return;
    }
    if (found == trv::currentText(ds, QStringLiteral("ACTIONID"))) {
        trv::prompts().message(QStringLiteral("OK"));
        return;
    }
    trv::tryWriteRow(ds, where, trv::RowWrite::Edit, [&] {
        ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(found);
        // The field takes _Fct, while the message above uses _FctNr, the index into the list of
        // function names.
        ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(fg._Fct);
        ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
    });
    view->LoadCodeDetails();
}

void timerAnswer(IAQPQueryView *view, int lsb)
{
    DataSet *ds = askedRow(kQueryClass + QStringLiteral("ProcessQuery/timer"));
    // When the row already holds the keypad's value, the slider is left alone.
    if (!ds || trv::currentInt(ds, QStringLiteral("SELFERASEVAL")) == lsb)
        return;
    // Shown only: the project keeps its own value.
    const TLoadingScope loading(view->Loading());
    view->ShowSelfEraseTimer(lsb);
}

// A code slot is eight bytes and a question reads two, hence the even offsets.
bool isCodeBlock(int block)
{
    return block == 0 || block == 2 || block == 4 || block == 6;
}

} // namespace

// ---------------------------------------------------------------------------
// The keypad editor

void TAQPCQueryCmds::Attach(IAQPQueryView &view, TEditorPage &page)
{
    g_view = &view;
    page.Handle(TRoute::AQP_ProcessQuery, [](const TRouteArgs &a) { ProcessQuery(a.lsb, a.value2); });
    // The page keeps the view's address, so a late close of an earlier editor reaches Detach with
    // its own view and cannot release a newer one.
    page.OnClose([v = &view] { Detach(v); });
}

void TAQPCQueryCmds::Detach(const IAQPQueryView *view)
{
    // The pointer is only compared, not used, so a view that is already being destroyed may be
    // passed.
    if (g_view == view)
        g_view = nullptr;
}

IAQPQueryView *TAQPCQueryCmds::AttachedView()
{
    return g_view;
}

// ---------------------------------------------------------------------------
// Questions

bool TAQPCQueryCmds::QueryCode(int ActionNr, int Block)
{
    const QString where = kQueryClass + QStringLiteral("QueryCode");
    if (ActionNr < TAQPCSett::MasterCodeLine || ActionNr > TAQPCSett::LastCodeLine || !isCodeBlock(Block)) {
        trv::logError(where, QStringLiteral("there is no block %1 of code line %2").arg(Block).arg(ActionNr));
        return false;
    }
    // Noted at the moment of asking, since another member may be current when the answer comes.
    g_askedMember = DataModuleKVS ? trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")) : QString();
    g_askedLine = ActionNr;
    const TCodeLocation at = TAQPCSett::GetCodeLocation(ActionNr);
    return ask(where, Block, at.Code_Pos + Block, at.Code_Bank + 3, false);
}

bool TAQPCQueryCmds::QueryCommand(int Command, int Block)
{
    const QString where = kQueryClass + QStringLiteral("QueryCommand");
    // Command 82 goes out as value 2, command 10 as 10. QueryPending keeps the command itself, by
    // which the answer is recognised. A command 254 would become value 174 here, so the backlight
    // question calls ask directly.
    const int value = Command >= kFirstMapCommand ? Command - kFirstMapCommand : Command;
    if (Block < 0 || Block > 15 || value < 0 || value > 255) {
        trv::logError(where, QStringLiteral("command %1 in area %2 cannot be asked").arg(Command).arg(Block));
        return false;
    }
    return ask(where, Command, value, Block, false);
}

bool TAQPCQueryCmds::QueryBackLightVersion()
{
    return ask(kQueryClass + QStringLiteral("QueryBackLightVersion"), kBackLightVersion, kBackLightVersion,
               kBackLightVersionArea, false);
}

// ---------------------------------------------------------------------------
// Answers

void TAQPCQueryCmds::ProcessQuery(int lsb, int msb)
{
    const QString where = kQueryClass + QStringLiteral("ProcessQuery");
    IAQPQueryView *view = attachedView(where);
    if (!view)
        return;
    // Failures in the view or the dataset end here in the log and do not reach the decoder.
    try {
        switch (QueryPending) {
        case 0: digitsAnswer(view, lsb, msb); break;
        case 2: conditionAnswer(view, lsb, msb); break;
        case 4: ProcessParameters(lsb, msb); break;
        case 6: timerAnswer(view, lsb); break;
        case kBackLightVersion:
            view->ShowBackLightTest(lsb);
            view->ShowVersion(msb);
            break;
        default:
            // Answers to other commands, and one that comes before the first question, match
            // nothing and are ignored.
            if (QueryPending >= kFirstMapCommand && QueryPending <= kLastMapCommand)
                ProcessErasedCodes(lsb, msb);
            break;
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

void TAQPCQueryCmds::ProcessParameters(int lsb, int msb)
{
    const QString where = kQueryClass + QStringLiteral("ProcessParameters");
    // View and row are checked here again, because this method is public and can be called without
    // ProcessQuery.
    IAQPQueryView *view = attachedView(where);
    if (!view)
        return;
    try {
        DataSet *ds = askedRow(where);
        if (!ds)
            return;
        {
            const TLoadingScope loading(view->Loading());
            // A failure cancels the edit; the details then show the row as it was.
            trv::tryWriteRow(ds, where, trv::RowWrite::Edit, [&] {
                // For example, a low byte with bits 0 and 2 set stores -1 in OUTPUT1 and OUTPUT3
                // and 0 in OUTPUT2 and OUTPUT4.
                for (int i = 0; i < 4; ++i)
                    setFlag(*ds, QStringLiteral("OUTPUT%1").arg(i + 1), lsb & (1 << i));
                setFlag(*ds, QStringLiteral("SELFERASE"), lsb & 0x20);
                // These four states are only shown; C_ACTIVE and C_UPDATE in the row stay as they
                // are.
                view->ShowConditionState(msb & 0x01);
                view->ShowIsUsed(msb & 0x02);
                view->ShowIsErased(msb & 0x04);
                view->ShowIsUsedUpdate(msb & 0x80);
                setFlag(*ds, QStringLiteral("C_BOOT_RESET"), msb & 0x20);
                setFlag(*ds, QStringLiteral("C_BOOT_SET"), msb & 0x40);
            });
        }
        view->LoadCodeDetails();
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

void TAQPCQueryCmds::ProcessErasedCodes(int lsb, int msb)
{
    const QString where = kQueryClass + QStringLiteral("ProcessErasedCodes");
    IAQPQueryView *view = attachedView(where);
    if (!view)
        return;
    // The word number and the next command are both derived from QueryPending, so a value outside
    // the map would mark the wrong lines.
    if (QueryPending < kFirstMapCommand || QueryPending > kLastMapCommand) {
        trv::logError(where, QStringLiteral("no word of the erased-code map was asked"));
        return;
    }
    try {
        const int j = (QueryPending - kFirstMapCommand) / 2;
        const int word = (lsb & 0xFF) | ((msb & 0xFF) << 8);
        for (int k = 0; k < 16; ++k) {
            const int line = 16 * j + k;
            // Line 0 is the master code; lines above 124 do not exist.
            if ((word >> k & 1) && line > TAQPCSett::MasterCodeLine && line <= TAQPCSett::LastCodeLine)
                view->Set2Unused(line - 1);
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
        // A failure in the view also ends the walk: the next word is not asked.
        return;
    }
    if (QueryPending < kLastMapCommand) {
        // ask stores this command in QueryPending, so the next answer comes back here for the
        // following word. After 94 nothing more is asked.
        const int next = QueryPending + 2;
        ask(where, next, next - kFirstMapCommand, kMapArea, true);
    }
}

// ---------------------------------------------------------------------------
// Texts

QString TAQPCQueryCmds::EmptyCodeQuestion(bool withCondition)
{
    // The last line explains the three buttons and must agree with what digitsAnswer does for each
    // of them.
    return QStringLiteral("Volgens de gegevens van de module is deze code niet (meer) in gebruik. \r")
        + (withCondition ? QStringLiteral("Wil je alle instellingen, inclusief de voorwaarde wissen?")
                         : QStringLiteral("Wil je alle instellingen wissen?"))
        + QStringLiteral("\rJa om alles te wissen, Cancel om de voorwaarde NIET te wissen, Nee om te annuleren.");
}

QString TAQPCQueryCmds::ConditionNotFound(int function, int group, int address)
{
    const QStringList &names = ZavCStuff::instance().FunctionList;
    // A function number outside the list is shown as the number itself.
    const QString name = function >= 0 && function < names.size() ? names.at(function) : QString::number(function);
    return QStringLiteral("De voorwaarde uit de module wordt niet teruggevonden in de database.\r%1 %2 %3")
        .arg(name)
        .arg(group)
        .arg(address);
}
