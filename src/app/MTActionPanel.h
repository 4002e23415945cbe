#pragma once
// The four action lines of an app button, as the three button editors of
// the designer show them (the page buttons, the speed buttons and the
// communication buttons; what differs between them is a row of
// TMTActionTraits), and the live test that sends a button's lines on the
// bus when its tile is pressed and released.
//
// The action dataset is a detail of the editor's button dataset, so it
// holds the four lines (REGISTER 1..4) of the button that is current. Each
// line shows its text (the target, function and flank), a delete, an edit,
// a function and a flank icon and an on/off box; a line without a target
// collapses. A target is chosen with the action-target picker: the line is
// handed over (TPickHandOver) and comes back whole when the picker closes
// without a choice. The function list and the flank panel lie over the
// editor, whose main layout is disabled while either is open.
//
// Live test: a left press on a tile with the operation switch on sends
// every line the press filter lets through as (Aad, Agr + FUNCTION), the
// bus monitor cleared first, then opens the button's file; the release
// sends what the release filter lets through. The filters run on a cursor
// of their own over the button's lines, so the editor's dataset keeps its
// filter and position; the words are built from the targets as they are at
// that moment (never from the stored LSB and MSB).
//
// Window thread only.
#include "actions/frInsertMember.h"
#include "shell/EditorPage.h"

#include <QFrame>
#include <QUrl>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace trv {
class DataSet;
}

// What one button editor's panel differs in.
struct TMTActionTraits {
    QString editorKey;        // "MTButtons", "MTSpeedBut", "MTCommButtons"
    trv::DataSet *(*actions)(); // the action dataset of the shared data module
    QString pressFilter;      // the lines a press sends
    bool clearsLaterLines;    // choosing a target empties the lines after it
    bool functionIcons;       // the function icons may be shown
};

class TMTActionPanel : public QFrame {
public:
    // owner: the editor, over which the function list and the flank panel
    // open; layout: its main layout, disabled while they are open.
    TMTActionPanel(QWidget *owner, QWidget *layout, TEditorPage &page, const TMTActionTraits &traits);

    static inline const QString kIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
    static inline const QString kNoLines = QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop");
    static inline const QString kReleaseFilter = QStringLiteral("On_Off <> 0 and ((Flank = 0)or(Flank = 2))");

    trv::DataSet *Actions() const { return m_traits.actions(); }
    const TMTActionTraits &Traits() const { return m_traits; }

    // Fills the four lines from the current button and positions on RetLine.
    void Fill();
    // Highlights line n and makes it the action dataset's current row.
    void SelectLine(int n);
    // Chooses a target for line n through the picker. made: what was made
    // for this pick and how to take it away (a new button), undone when
    // the pick is cancelled or the picker cannot be opened.
    void ChooseTarget(int n, std::function<bool()> made = {});
    // A target for the first line without one.
    void NewAction(std::function<bool()> made = {});
    void DeleteLine(int n);
    void ShowFunctions(int n);
    // Entry k of the function list (0..15; 15, or none, changes nothing).
    void ChooseFunction(int k);
    void ShowFlanks(int n);
    void ChooseFlank(int flank);
    void OnOffChange(int n);
    // The editor shown again: a line handed to the picker that came back
    // without a choice is put back as it was, and what was made for the
    // pick is taken away.
    void Returned();
    // Whether the function icons show (the page editor's "Functie aanpassen").
    void SetFunctionsAllowed(bool allowed);
    // Closes the function list and the flank panel.
    void ClosePanels();

    // ---- live test (the operation switch is the editor's) ----
    // Sends the lines of button `button` (a row of the button dataset, by
    // NAME) that the press filter lets through, then opens its file.
    void LivePress(const QString &button);
    // Sends the lines the release filter lets through.
    void LiveRelease(const QString &button);

    int RetLine = 1;
    bool Loading = false;
    bool DoRefill = false;
    // Runs when a line was changed here (the editor refreshes its details).
    std::function<void()> OnChanged;

    // How a button's file is opened (QDesktopServices in the program; tests
    // record). False when it could not be opened.
    static inline std::function<bool(const QUrl &)> StartItOpener;

    // ---- controls (component names) ----
    std::array<QFrame *, 4> rectLine{};
    std::array<QLabel *, 4> lblAction{};
    std::array<QPushButton *, 4> imgDelete{}, imgEdit{}, imgFunction{}, imgFlank{};
    std::array<QCheckBox *, 4> cbOnOff{};
    QPushButton *imgNewAction;
    QLabel *lblNoActions;
    QFrame *rectFunctions;
    QListWidget *lbFunctions;
    QPushButton *imgCloseFunctions;
    QFrame *rectFlank;
    QStackedWidget *tcFlank;
    QPushButton *btnFlankPress, *btnFlankPressRelease, *btnFlankRelease, *btnFlankOutput, *btnFlankInvers,
        *imgCloseFlank;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFunctions(QWidget *owner);
    void buildFlanks(QWidget *owner);
    void openOver(QFrame *panel);
    void closeOver(QFrame *panel);
    bool position(int n);
    void changed();
    void send(const QString &button, const QString &filter, bool erase);

    QWidget *m_owner;
    QWidget *m_layout;
    TEditorPage &m_page;
    TMTActionTraits m_traits;
    TPickHandOver m_pick;
    // The lines after the chosen one as they were before it emptied them:
    // a pick closed without a choice puts them back too.
    std::vector<TPickHandOver> m_later;
    bool m_functionsAllowed = false;
};
