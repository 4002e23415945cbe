/*
 * Decides whose report a System word closes and hands the words to an editor's routes.
 * ListenForReports registers the word listeners and one System listener on the page; the latter
 * compares the sender with the member's address, read afresh each time, so a change of row counts
 * at once.
 */
#include "shell/MemberReports.h"

#include "bus/AskFlag.h"
#include "bus/AnswerPlaces.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "shell/EditorPage.h"

#include <memory>

TModuleAddress MemberAddress(trv::DataSet *members)
{
    if (!members || !members->active() || members->isEmpty())
        return {};
    return {trv::currentInt(members, QStringLiteral("GROUP"), -1), trv::currentInt(members, QStringLiteral("ADDRESS"), -1)};
}

TModuleAddress MemberShownAddress()
{
    return MemberAddress(SharedMembers());
}

bool ReportOfMemberShown(int group, int address)
{
    const TModuleAddress shown = MemberShownAddress();
    // Without a row the shown address is (-1, -1); the group test keeps that from matching an
    // equal argument.
    return shown.group >= 0 && shown == TModuleAddress{group, address};
}

bool TakeColourLevel(const TAnswerWord &w, int &red, int &green, int &blue, int &white)
{
    if (w.fct != 7 || w.group < 1 || w.group > 4)
        return false;
    // Group 2 with low byte 200 sets green to 200 and leaves the other three as they were.
    int *levels[] = {&red, &green, &blue, &white};
    *levels[w.group - 1] = w.lsb;
    return true;
}

void ListenForReports(TEditorPage &page, const QString &name, std::initializer_list<TAnswerPlace> places,
                      TReportRoutes routes)
{
    // All listeners share this one set of routes, which lives as long as any of them.
    auto r = std::make_shared<TReportRoutes>(std::move(routes));
    // An unset active counts as always active.
    auto active = [r] { return !r->active || r->active(); };
    int n = 0;
    for (const TAnswerPlace &place : places)
        page.Listen(place, name + QStringLiteral("Word") + QString::number(++n), [r, active](const TAnswerWord &w) {
            if (r->word && active())
                r->word(w);
        });
    page.Listen(TAnswerPlaces::AfterSystem, name, [r, active](const TAnswerWord &w) {
        // Group 15 answers a question: it names no sender.
        if (w.group != 15 && active()) {
            const TModuleAddress sender{w.group, w.lsb};
            const TModuleAddress mine = r->member ? r->member() : TModuleAddress{};
            if (mine.group >= 0 && mine == sender) {
                if (r->taken)
                    r->taken(sender);
            } else if (r->other) {
                r->other(sender);
            }
        }
        // Outside the test above, so it also runs for group 15 and while inactive.
        if (r->ended)
            r->ended();
    });
}
