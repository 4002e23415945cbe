#pragma once
// The page and button designer of the app: for the current export of the
// designer's frame (TframeMTMain) a column of pages (the app's navigation
// buttons) and, for the selected page, a preview of its buttons as one of
// four devices shows them (app/MTButtonLayout.h), with the details of the
// selected button: its four action lines, glyph, caption and external file.
//
// Pages are rows of MTNAV, buttons rows of MTBUT (a detail of the page by
// SCREEN), each with four rows of MTACT (a detail of the button by NAME).
// Everything on screen is rebuilt from the tables at each refresh: the
// pages' and the buttons' INDEXER are renumbered 0, 1, 2 ... in their order
// and every button's automatic name is worked out and posted; every change
// is written through at once, so nothing waits to be saved.
//
// Move modes: while a list's move mode is on, a left press on a tile starts
// a drag (no selection); the drop re-orders the list (mtlayout::MoveRow),
// and 600 ms later (a trv::Timer, the window goes on meanwhile) the waiting
// panel goes, both move modes end and the lists are drawn again.
//
// Shown on tiMTButtons of the designer by the key "MTButtons"; the
// dispatcher runs CreateTheForm once and ActivateTheForm each time. Window
// thread only.
#include "app/MTActionPanel.h"
#include "app/MTButtonList.h"
#include "app/MTButtonLayout.h"
#include "platform/core/Clock.h"
#include "shell/EditorPage.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QFrame;
class TMTGlyph;
namespace trv {
class DataSet;
}
class TframeMTMain;

class TframeMTButtons : public QWidget, public TMTButtonSide {
public:
    explicit TframeMTButtons(QWidget *owner);
    ~TframeMTButtons() override;

    static inline const QString kNavStart = QStringLiteral("Maak een nieuwe navigatieknop aan met de 'Plus'-knop");
    static inline const QString kButStart = QStringLiteral("Maak een nieuwe bedieningsknop aan met de 'Plus'-knop");
    static inline const QString kCaptionWarning =
        QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +");
    static inline const QString kEmptyButton = QStringLiteral("EmptyButton");

    void CreateTheForm();
    void ActivateTheForm();
    // Rebuilds the page column, then the buttons.
    void SetNavigation();
    // Rebuilds the buttons of the selected page for the current view, then
    // the details.
    void SetButtons() override;
    // The details of the selected button.
    void SetButtonDetails() override;

    // ---- what the controls do (also for the tests) ----
    void imgNewNavClick();
    void imgDeleteNavClick();
    void imgCopyNavClick();
    void imgEditNavClick();
    void imgMoveNavClick();
    void SaveNavigation(); // the page's caption and glyph
    void imgNewButtonClick();
    void imgMoveButClick();
    void SaveButCap();       // Image8
    void SaveActivateFile(); // Image9
    void btnActivateFileClick();
    void imgViewPhoneClick();
    // A view of the chooser ("Phone", "TabletH", "TabletV", "TC").
    void ChooseView(const QString &view);
    void ScaleTrackChange();
    // Selecting by hand, as a press on a tile does.
    void NavigationPressed(const QString &name);
    // The drop of the tile with INDEXER s on the tile with INDEXER t.
    void btnNavButtonDragDrop(int s, int t);
    void btnButButtonDragDrop(int s, int t) override;
    // The press filter of the page buttons' live test.
    static inline const QString kPressFilter = QStringLiteral("(On_Off <> 0) and ((Flank = 1)or(Flank = 2))");

    // ---- frame state ----
    QString View;
    QPointer<TMTTile> ClickNav, FirstNavigation;
    QString ClickNavName;
    QString StartDragNav, StopDragNav;

    // The tiles now shown, in order.
    QList<TMTTile *> NavTiles() const;
    TMTTile *NavTile(const QString &name) const;
    bool DragDelayRunning() const { return timerDragDrop.isActive(); }

    // ---- controls (component names) ----
    QWidget *loMain;
    QWidget *rectNavigation, *rectNavHolder, *rectButtons, *rectPreviewArea, *rectPreview;
    QScrollArea *fsbNavigation = nullptr;
    QPushButton *imgNewNav, *imgDeleteNav, *imgMoveNav, *imgEditNav, *imgCopyNav, *imgHelpNav;
    QPushButton *imgNewButton, *imgDeleteBut, *imgEditBut, *imgMoveBut, *imgUseButton, *imgViewPhone, *imgCBVisible,
        *imgCBInvisible, *imgHelpBut;
    QCheckBox *cbDragDropNav, *cbColor;
    QLabel *lblNavStart, *lblMoveNav;
    // Page edit panel.
    QFrame *rectNavEdit;
    QWidget *rectNavText;
    QLineEdit *edNavText;
    QPushButton *imgNavTextSave, *btnNavImage, *Image5;
    QLabel *lblNavTextWarning;
    TMTGlyph *gpNavImage;
    // Scale bar.
    QWidget *loScale;
    QSlider *ScaleTrack;
    QLabel *lblScale;
    // Details panel: rectSwitchData.
    QAction *mFunctieAanpassen;
    TMTGlyph *gpButImage;
    QPushButton *btnButImage;
    QWidget *rectButCap, *rectActivateFile;
    QLabel *lblAutoCaption;
    QLineEdit *edButCap, *edActivateFile;
    QPushButton *Image8, *Image9, *btnActivateFile;
    // Waiting panel and view chooser.
    QFrame *rectWaiting;
    QFrame *rectViews;
    QPushButton *btnViewPhone, *btnViewTabletH, *btnViewTabletV, *btnViewTC, *imgCloseViews;

protected:
    const TEditorPage &buttonPage() const override { return page; }
    trv::DataSet *buttonSet() const override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildNavigationSide(QWidget *parent);
    void buildButtonSide(QWidget *parent);
    void buildDetails(QWidget *parent);
    void buildOverlays();
    TframeMTMain *mtMain() const;
    int exportNr() const;
    void enterFromSearch();
    void makeCurrentExport();
    // The tiles: made, and wired to the frame's handlers.
    TMTTile *newTile(QWidget *parent, TMTTile::TKind kind, const QString &name, int indexer);
    // Places the preview in its area and the tiles in the box, at scale.
    void layoutPreview();
    void paintPreview();
    void highlightNavigation();
    void setPageIcons(bool enabled);
    void setButtonIcons(bool enabled);
    void navTextChange();
    void navGlyphChange();
    void tilePressed(TMTTile *t, QMouseEvent *e);
    void tileReleased(TMTTile *t, QMouseEvent *e);
    void tileHover(TMTTile *t, bool entered);
    void startDragDelay(QWidget *area);
    void dragDelayDone();
    void placeOverlays();

    TEditorPage page{this, QStringLiteral("TframeMTButtons")};
    trv::Timer timerDragDrop;
    bool m_navMove = false;
    // The installer closed the page edit panel (its ×, Escape, or its
    // icon): a refresh of the pages (the designer shown again after the
    // picker) leaves it closed until it is opened again.
    bool m_navEditClosed = false;
    void closeNavEdit();
    double m_scale = 1.0;
};
