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

// A page or button tile: a rounded rectangle with a glyph and a text, named
// after its row's NAME, its Tag the row's INDEXER.
class TMTTile : public QWidget {
public:
    enum class TKind { Page, Button, MonitorButton };
    TMTTile(QWidget *parent, TKind kind, const QString &name, int indexer);

    TKind Kind() const { return m_kind; }
    int Tag() const { return m_tag; }
    QString TagString() const { return QString::number(m_tag); }
    QLabel *Label() const { return m_label; }
    int Glyph() const { return m_glyph; }
    void SetGlyph(int glyph);
    QColor Fill() const { return m_fill; }
    void SetFill(const QColor &fill);
    // Dragging starts on a left press (move mode) instead of a press.
    bool DragAuto = false;
    // Lays out the glyph and the text for the tile's size at scale.
    void Arrange(double scale);

    std::function<void(TMTTile *, QMouseEvent *)> OnPress, OnRelease;
    std::function<void(TMTTile *, bool entered)> OnHover;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QRectF glyphRect() const;
    TKind m_kind;
    int m_tag;
    int m_glyph = 0;
    QColor m_fill;
    QLabel *m_label;
    double m_scale = 1.0;
};

class TframeMTButtons : public QWidget {
public:
    explicit TframeMTButtons(QWidget *owner);
    ~TframeMTButtons() override;

    static inline const QString kNavStart = QStringLiteral("Maak een nieuwe navigatieknop aan met de 'Plus'-knop");
    static inline const QString kButStart = QStringLiteral("Maak een nieuwe bedieningsknop aan met de 'Plus'-knop");
    static inline const QString kBadButton = QStringLiteral("Een of meer knoppen in deze navigatie moet hersteld worden!!");
    static inline const QString kCaptionWarning =
        QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +");
    static inline const QString kUseOn = QStringLiteral("Bediening ingeschakeld. Knoppen sturen nu WEL informatie op de bus");
    static inline const QString kUseOff = QStringLiteral("Bediening uitgeschakeld. Knoppen sturen nu GEEN informatie op de bus");
    static inline const QString kUseStart =
        QStringLiteral("De bediening is uitgeschakeld. De knoppen sturen nu geen informatie op de bus");
    static inline const QString kMoveBut = QStringLiteral("Bediening uitgeschakeld. Je kan de knoppen verplaatsen");
    static inline const QString kNoData = QStringLiteral("NO DATA");
    static inline const QString kEmptyButton = QStringLiteral("EmptyButton");
    // How long the lists wait after a drop before they are drawn again.
    static constexpr int kDragDelayMs = 600;

    void CreateTheForm();
    void ActivateTheForm();
    // Rebuilds the page column, then the buttons.
    void SetNavigation();
    // Rebuilds the buttons of the selected page for the current view, then
    // the details.
    void SetButtons();
    // The details of the selected button.
    void SetButtonDetails();

    // ---- what the controls do (also for the tests) ----
    void imgNewNavClick();
    void imgDeleteNavClick();
    void imgCopyNavClick();
    void imgEditNavClick();
    void imgMoveNavClick();
    void SaveNavigation(); // the page's caption and glyph
    void imgNewButtonClick();
    void imgDeleteButClick();
    void imgEditButClick();
    void imgMoveButClick();
    void imgUseButtonClick();
    void SaveButCap();       // Image8
    void SaveActivateFile(); // Image9
    void btnActivateFileClick();
    void imgViewPhoneClick();
    // A view of the chooser ("Phone", "TabletH", "TabletV", "TC").
    void ChooseView(const QString &view);
    void ScaleTrackChange();
    // Selecting by hand, as a press on a tile does.
    void NavigationPressed(const QString &name);
    void ButtonPressed(const QString &name, Qt::MouseButton button = Qt::LeftButton);
    void ButtonReleased(Qt::MouseButton button = Qt::LeftButton);
    // The drop of the tile with INDEXER s on the tile with INDEXER t.
    void btnNavButtonDragDrop(int s, int t);
    void btnButButtonDragDrop(int s, int t);
    // Highlight of line n (1..4) of the selected button.
    void SelectLine(int n) { Actions->SelectLine(n); }
    // The press filter of the page buttons' live test.
    static inline const QString kPressFilter = QStringLiteral("(On_Off <> 0) and ((Flank = 1)or(Flank = 2))");

    // ---- frame state ----
    QString View;
    QPointer<TMTTile> ClickNav, FirstNavigation, ClickBut, FirstButton;
    QString ClickNavName, ClickButName;
    QString StartDragNav, StopDragNav, StartDragBut, StopDragBut;
    bool Loading = false;

    // The tiles now shown, in order.
    QList<TMTTile *> NavTiles() const;
    QList<TMTTile *> ButTiles() const;
    TMTTile *NavTile(const QString &name) const;
    TMTTile *ButTile(const QString &name) const;
    bool DragDelayRunning() const { return timerDragDrop.isActive(); }

    // ---- controls (component names) ----
    QWidget *loMain;
    QWidget *rectNavigation, *rectNavHolder, *rectButtons, *rectPreviewArea, *rectPreview;
    QScrollArea *fsbNavigation = nullptr, *fsbButtons = nullptr;
    QPushButton *imgNewNav, *imgDeleteNav, *imgMoveNav, *imgEditNav, *imgCopyNav, *imgHelpNav;
    QPushButton *imgNewButton, *imgDeleteBut, *imgEditBut, *imgMoveBut, *imgUseButton, *imgViewPhone, *imgCBVisible,
        *imgCBInvisible, *imgHelpBut;
    QCheckBox *cbDragDropNav, *cbDragDropBut, *cbUse, *cbColor;
    QLabel *lblNavStart, *lblButStart, *lblBadButton, *lblMoveNav, *lblUse;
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
    // Details panel.
    QFrame *rectSwitchData;
    // The four lines of the selected button (RetLine is its selected line).
    TMTActionPanel *Actions;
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
    QScrollArea *newScrollBox(QWidget *holder, const char *name, QScrollArea *old);
    // The tiles: made, and wired to the frame's handlers.
    TMTTile *newTile(QWidget *parent, TMTTile::TKind kind, const QString &name, int indexer);
    // Places the preview in its area and the tiles in the box, at scale.
    void layoutPreview();
    void paintPreview();
    void highlightNavigation();
    void highlightButtons();
    void setPageIcons(bool enabled);
    void setButtonIcons(bool enabled);
    void showUseLabel();
    void navTextChange();
    void navGlyphChange();
    void butGlyphChange();
    // Edits the selected button's row (fill sets its fields), posts it and
    // draws the buttons again; nothing when the button is gone.
    void editClickedButton(const QString &method, const std::function<void(trv::DataSet *)> &fill);
    void openPicker(TMTGlyph *glyph);
    void tilePressed(TMTTile *t, QMouseEvent *e);
    void tileReleased(TMTTile *t, QMouseEvent *e);
    void tileHover(TMTTile *t, bool entered);
    TMTTile *tileAt(TMTTile *from, const QPointF &globalPos) const;
    void startDragDelay(QWidget *area);
    void dragDelayDone();
    void placeOverlays();

    TEditorPage page{this, QStringLiteral("TframeMTButtons")};
    trv::Timer timerDragDrop;
    bool m_navMove = false, m_butMove = false;
    double m_scale = 1.0;
};
