#pragma once
// The where-used search: given one member (frameSearchReturn.FindMemberID),
// it lists every action line, keypad code, and app designer button that
// names it as its target, each with the role of its line (the register map,
// members/RegisterMap.h) and the member that owns it. A click on a result
// opens the owner's editor on that line.
//
// One instance (frameSearch) for the program run: the main window makes it
// on its first use in its panel rectSearch (TMainNavigation), through the factory
// RegisterMemberEditors() registers; its set-up fills the main window's
// StartSearch link, so TMainNavigation::LaunchTheSearch starts it. The
// search state that editors read (FindMemberID, RFSearch, ReturnValue and
// the three RFMT fields) is the shell's one frameSearchReturn.
//
// Every table is read through a private cursor of its own: no shared
// dataset changes filter, master link or position, so the editor that
// started the search finds its SelDataSet as it left it. A table that fails
// is logged under its routine's name ("TframeSearch.AddSWCData") and the
// search goes on with the next. Window thread; a table not open yet has its
// rows read on a worker while the window keeps painting (clicks and keys
// wait), so the search returns once all is listed.
#include <QHash>
#include <QIcon>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace trv {
class DataSet;
}
namespace regmap {
class TProjectLookups;
struct TTable;
} // namespace regmap

// The delete dialog while it waits for a search it started: the search tells
// it when that search has finished.
class ISearchFollower {
public:
    virtual ~ISearchFollower() = default;
    // Its DeleteProcedure flag: it waits for the search.
    virtual bool &DeleteProcedure() = 0;
    // Moves its page control one page on and takes its next step (StepNext).
    virtual void StepNext() = 0;
};

class TframeSearch : public QWidget {
public:
    explicit TframeSearch(QWidget *owner);
    ~TframeSearch() override;

    // The program's search frame (null before the main window made it).
    // The search; the main window builds it on this first call (or the
    // first search).
    static TframeSearch *Instance();

    // ---- hooks of the screens that work with the search --------------------
    // Opens the action-target picker to choose the member to search for (the
    // picker's search mode). The actions folder registers it; without it the
    // "not available yet" page shows.
    static inline std::function<void()> OpenPicker;
    // The delete dialog while it exists.
    static inline ISearchFollower *DeleteDialog = nullptr;

    // ---- operations ---------------------------------------------------------
    // Once, after the main window placed the frame.
    void CreateTheForm();
    // Searches for frameSearchReturn.FindMemberID. ViaSelection: started by
    // the member selection list (the search moves no cursor either way).
    // Throws what it cannot handle itself (no members dataset); the frame is
    // then usable again and shows its loading panel.
    void StartSearch(bool ViaSelection);
    void lvMembersItemClick(QListWidgetItem *item);
    void imgResultClick();

    // ---- what a search leaves ------------------------------------------------
    QString FindMemberName;
    // The results in list order, each with its named values: "ActionNr",
    // "MemberID", "Location", "LocationDetail", "Origin", "MT" (member
    // results), or "Origin", "MT" = "MT", "Button", "Screen", "Export"
    // (app designer buttons).
    int ResultCount() const;
    QVariantMap Result(int index) const;
    static constexpr int ValuesRole = Qt::UserRole + 1;

    // ---- controls --------------------------------------------------------------
    QWidget *loBase = nullptr;
    QFrame *rectTop = nullptr;
    QPushButton *imgResult = nullptr;
    // Closes the results, wherever their panel stands.
    QPushButton *imgCloseSearch = nullptr;
    QLabel *lblResult = nullptr;
    QLabel *lblResultDetail = nullptr;
    QListWidget *lvMembers = nullptr;
    QFrame *panLoading = nullptr;
    QLabel *lblLoading = nullptr;
    QWidget *aiWaiting = nullptr;
    QLabel *imgMT = nullptr;
    QLabel *imgSearch = nullptr;

private:
    void searchOnce();
    bool m_searching = false, m_searchAgain = false;
    // A module picture as a result's icon, scaled once: a member named in a
    // thousand lines gets a thousand results.
    QHash<QString, QIcon> m_resultIcons;
    void walkTable(const regmap::TTable &table, regmap::TProjectLookups &lookups);
    void walkButtons(const regmap::TTable &table);
    void AddSearchResult(const QString &Location, const QString &LocationDetail, const QString &Origin,
                         const QString &ownerId, int actionNr, const QString &functionText,
                         regmap::TProjectLookups &lookups);
    void AddMTSearchResult(const QString &Button, const QString &Screen, const QVariant &ExportID,
                           const QString &Origin, int Function, const QString &caption, trv::DataSet &exports,
                           const QString &routine);
    void showLabels(int results, const QString &group, const QString &address);
    void setBusy(bool busy);
    void handOverToDelete();

    static inline TframeSearch *s_instance = nullptr;
};
