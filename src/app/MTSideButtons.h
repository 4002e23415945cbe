#pragma once
// The two fixed rows of buttons the app shows on every screen of an export:
// the speed buttons, a column along the right edge (each with a glyph), and
// the communication buttons, a row along the bottom edge. One editor class
// serves both, set up by a row of TMTSideTraits; TframeMTSpeedButtons and
// TframeMTCommButtons are that class with their rows (the communication
// editor adds the buttons that only open an address, frMTCommButtons.h).
//
// They work as the page designer's button side (frMTButtons.h), on buttons
// that belong to the export itself (MTSPEEDBUT / MTCOMMBUT, a detail of the
// current export) with four action lines each (MTSPEEDACT / MTCOMMACT):
// every refresh builds the tiles anew, renumbers INDEXER 0, 1, 2 ... and
// posts each button's automatic name; the details show the selected
// button's four lines through the shared action panel (MTActionPanel.h),
// whose live test runs on a press and release of a tile. These buttons
// have no page: SCREEN is written empty into them and their lines.
//
// Move mode: a left press on a tile starts a drag; the drop re-orders the
// list (mtlayout::MoveRow), the waiting panel shows, and 600 ms later (a
// trv::Timer: the window goes on meanwhile) move mode ends and the list is
// drawn again. A second drop during those 600 ms is not taken.
//
// Window thread only.
#include "app/MTActionPanel.h"
#include "app/MTButtonList.h"
#include "platform/core/Clock.h"
#include "shell/EditorPage.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QBoxLayout;
class TMTGlyph;
class TframeMTMain;
namespace trv {
class DataSet;
}

// What the speed and the communication editor differ in.
struct TMTSideTraits {
    QString frameName;     // "TframeMTSpeedButtons", "TframeMTCommButtons"
    QString editorKey;     // "MTSpeedBut", "MTCommButtons"
    QString butTable, actTable, idColumn;
    trv::DataSet *(*buttons)();
    trv::DataSet *(*actions)();
    QString title;         // what the row is, above the icons
    QString startHint;     // shown while the export has none
    QString detailsTitle;  // heading of the details panel
    QString helpTopic;
    TMTTile::TKind tile;   // SpeedButton: a column on the right; CommButton: a row at the bottom
    bool glyphs;           // each button has a glyph of its own
    bool addressButtons;   // a button with ACTIONID "NOID" keeps its name
};

class TframeMTSideButtons : public QWidget, public TMTButtonSide {
public:
    TframeMTSideButtons(QWidget *owner, const TMTSideTraits &traits);
    ~TframeMTSideButtons() override;

    static inline const QString kNoId = QStringLiteral("NOID");
    const TMTSideTraits &Traits() const { return m_traits; }

    void CreateTheForm();
    void ActivateTheForm();
    // Rebuilds the tiles, then the details.
    void SetButtons() override;
    void SetButtonDetails() override;

    // ---- what the controls do (also for the tests) ----
    void imgNewButtonClick();
    void imgMoveButClick();
    void btnButButtonDragDrop(int s, int t) override;

    bool DragDelayRunning() const { return timerDragDrop.isActive(); }

    // ---- controls (component names) ----
    QWidget *loMain;
    // The strip that holds the tiles: right (speed) or bottom (communication).
    QWidget *rectButtons;
    QPushButton *imgNewButton, *imgDeleteBut, *imgEditBut, *imgMoveBut, *imgUseButton, *imgHelpBut;
    QLabel *lblTitle;
    // Speed buttons only (null otherwise).
    TMTGlyph *gpButImage = nullptr;
    QPushButton *btnButImage = nullptr;
    QFrame *rectWaiting;

protected:
    void resizeEvent(QResizeEvent *e) override;
    // The icon bar, for an editor's own icons.
    QBoxLayout *icons() const { return m_icons; }
    TEditorPage &editorPage() { return page; }
    const TEditorPage &buttonPage() const override { return page; }
    trv::DataSet *buttonSet() const override { return buts(); }
    trv::DataSet *buts() const;
    trv::DataSet *acts() const;
    TframeMTMain *mtMain() const;
    void makeCurrentExport();
    // Centres an overlay of the editor.
    void centre(QWidget *overlay);

private:
    void buildDetails(QWidget *parent);
    void dragDelayDone();

    TMTSideTraits m_traits;
    TEditorPage page;
    trv::Timer timerDragDrop;
    QBoxLayout *m_icons = nullptr;
};

class TframeMTSpeedButtons : public TframeMTSideButtons {
public:
    explicit TframeMTSpeedButtons(QWidget *owner);
    static const TMTSideTraits &SpeedTraits();
};
