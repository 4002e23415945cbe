#pragma once
// The reports a module sends on its own (levels, measurements, its state),
// as an editor takes them from the window's decoder. Window thread only.
//
// A report is a run of Value and Settings words, which name no sender,
// closed by the sender's System word: its group nibble is the module's
// group and its low byte the module's address. Any module on the bus may
// report while an editor is shown, so what the words hold is shown only
// when the closing System word names the editor's member; the words are
// kept as they come (a later one replaces an earlier), so another module's
// report that came meanwhile shows nothing and the member's own next
// report replaces its words. A System word of group 15 answers a question
// and closes no report.
//
//   ListenForReports(page, QStringLiteral("DMXAskVal"), {TAnswerPlaces::Value},
//       {.active = shown,
//        .word = [this](const TAnswerWord &w) { TakeColourLevel(w, AskRed, AskGreen, AskBlue, AskWhite); },
//        .taken = [this](const TModuleAddress &) { ProcessAskVal(); }});
//
// The routes are the page's: released when the editor closes or goes.
#include "bus/AnswerRoute.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class TEditorPage;
namespace trv {
class DataSet;
}

// Where a module sits on the bus.
struct TModuleAddress {
    int group = -1;
    int address = -1;
    bool operator==(const TModuleAddress &) const = default;
};

// The module of members' current row; none (-1, -1) without a row.
TModuleAddress MemberAddress(trv::DataSet *members);
// The member shown: the current row of the shared members table.
TModuleAddress MemberShownAddress();
// Whether a report whose System word came from group and address is of
// the member shown.
bool ReportOfMemberShown(int group, int address);

// What an editor does with the reports' words (each runs only while
// active() holds, except ended).
struct TReportRoutes {
    std::function<bool()> active{};                        // the editor takes reports now
    std::function<TModuleAddress()> member = MemberShownAddress; // whose reports count
    std::function<void(const TAnswerWord &)> word{};       // a word of a report, as it comes
    std::function<void(const TModuleAddress &)> taken{};   // the member's System word closed a report
    std::function<void(const TModuleAddress &)> other{};   // another module's System word closed one
    std::function<void()> ended{};                         // every System word, after the above
};

// A colour module's level word (the DMX controller's, the DMX sliders'):
// the Value words of groups 1..4 carry red, green, blue and white. Sets the
// level the word carries; false for any other word.
bool TakeColourLevel(const TAnswerWord &w, int &red, int &green, int &blue, int &white);

// Listens on page for reports: the words at the places given, then the
// System words that close them.
void ListenForReports(TEditorPage &page, const QString &name, std::initializer_list<TAnswerPlace> places,
                      TReportRoutes routes);
