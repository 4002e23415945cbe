#pragma once
// The selection list beside the module editors: the members of the shown
// editor's family (name, address, version and input variant, picture and,
// when the home server reports one, the on/off state); choosing one makes
// it the member being edited and shows its editor.
//
// One instance for the program run, made on first use in the main window's
// selection panel (TMainNavigation::loSelection / rectMultiView) through
// the factory RegisterActionEditors() registers. Window thread only; it
// moves the cursor of the shared members dataset.
//
// An editor's activation, for a family of members:
//   DataModuleKVS->cdsMembers->setFilter(filter);      // built with trv::filters
//   if (TframeSelection *s = TframeSelection::Instance()) s->BasicFilter = filter;
//   DataModuleKVS->cdsMembers->setFiltered(true);
//   if (s) s->SetTheLVItems();   // opens on ZavCStuff::SelectedMember
#include "actions/MemberListItems.h"
#include "shell/EditorPage.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace trv {
class DataSet;
}

class QKeyEvent;

class TframeSelection : public QWidget {
public:
    explicit TframeSelection(QWidget *owner);
    ~TframeSelection() override;

    // The list; the main window builds it on this first call (or when its
    // module page is first shown).
    static TframeSelection *Instance();

    // The filter the editor put on the members; the name search is added to it.
    QString BasicFilter;
    // 1 from a choice until the panel opens again (then only from its left edge).
    int Tag = 0;

    void CreateTheForm();
    // Fills the list from the members as the editor filtered them and
    // selects the member being edited.
    void SetTheLVItems();
    // Selects the item of ZavCStuff::SelectedMember (or the first item, which
    // then becomes the member being edited) and locates that member.
    void GetTheLVItem();
    // Makes the member the one being edited and shows its editor.
    void SelectAnItem(const QString &memberId);
    // Chooses the first item (a navigation tile opened the editor).
    void SelectFirstItem();
    // Puts the editor's filter (BasicFilter) on the members with the
    // family's own search added, and fills the list. Each family keeps
    // what the user searched for in it (another family's search never
    // follows into it: the box shows the family's own text); a search that
    // would hide the member the editor opens on gives way, so that an
    // editor always shows with its member.
    void ApplyTheSearch();

    // The selection layout is this narrow or narrower: the list stays empty.
    static constexpr int MinimumListWidth = 180;

    // Item data: "MemberID", "TheName", "TheDetail"; "TheOnOff" holds "set",
    // "reset" or nothing.
    static constexpr int MemberIDRole = MemberListItems::MemberIDRole;
    static constexpr int TheNameRole = MemberListItems::NameRole;
    static constexpr int TheDetailRole = MemberListItems::DetailRole;
    static constexpr int TheOnOffRole = Qt::UserRole + 3;
    static constexpr int TheImgRole = Qt::UserRole + 4; // "standard", "custom" or nothing

    QWidget *loSearch = nullptr; // the search row
    QLineEdit *edFilter = nullptr;
    QPushButton *SearchEditButton1 = nullptr, *ClearEditButton1 = nullptr;
    QListWidget *lvSelection = nullptr;
    QLabel *imgOn = nullptr, *imgOff = nullptr, *imgListHelper = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void edFilterTyping();
    void ClearEditButton1Click();
    void lvSelectionChange();
    // A click, double click or Enter on an item: opens its member when the
    // choice did not open it already (an item current before the click, as
    // the one item left by a search is).
    void lvSelectionChosen(QListWidgetItem *item);
    // Enter in the search box opens the item the list shows as current
    // (the first when none is); Down and Up take the keys into the list.
    void searchReturn();
    bool searchKey(QKeyEvent *key);
    int layoutWidth() const;
    void applyNameSearch(const QString &typed);

    TEditorPage page{this, QStringLiteral("TframeSelection")};
    QHash<int, QIcon> m_icons;
    QPixmap m_on, m_off;
    // The member the user's last choice opened; empty after the list made
    // an item current by itself.
    QString m_opened;
    // What was searched for in each family (by its BasicFilter), and the
    // family whose search the box shows.
    QHash<QString, QString> m_searches;
    QString m_searchFamily;
    bool listed(const QString &memberId) const;
    static inline TframeSelection *s_instance = nullptr;
};
