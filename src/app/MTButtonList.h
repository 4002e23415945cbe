#pragma once
// What the app's three button editors (the page buttons, the speed buttons
// and the communication buttons) share of their lists of buttons: the tile
// of a page or a button, and the steps every list takes the same way.
//
// Every refresh builds the tiles anew from the tables: a new scroll box
// (NewScrollBox), the rows renumbered 0, 1, 2 ... with their automatic names
// posted (Renumber), one tile per row named after its NAME (CheckTileName
// refuses an empty or repeated one) showing TileCaption. A tile's press and
// release are the editor's; in move mode a left press starts a drag
// (DragStart) and the release drops it on the tile under the mouse
// (DropTarget), whose INDEXER the editor hands to mtlayout::MoveRow.
//
// Window thread only.
#include "app/MTActionPanel.h"
#include "shell/EditorPage.h"

#include <QColor>
#include <QPointer>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class TMTGlyph;
class TframeMTMain;
namespace trv {
class DataSet;
}

// A page or button tile: a rounded rectangle with a glyph and a text, named
// after its row's NAME, its Tag the row's INDEXER.
//   Page           40 high, glyph 50 wide on the left, text beside it
//   Button         the designer's grid tile (glyph under the text)
//   MonitorButton  the monitor view's tile (glyph on top, text centred)
//   SpeedButton    90 high, stacked, glyph 70 wide on the left, text beside it
//   CommButton     160 wide, side by side, the text centred, no glyph
class TMTTile : public QWidget {
public:
    enum class TKind { Page, Button, MonitorButton, SpeedButton, CommButton };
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
    void resizeEvent(QResizeEvent *e) override;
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

// The button tiles of an editor with the selected button's action lines,
// as the three button editors share them: the selection, the press and
// release of a tile with the live test, move mode and the drag of a tile.
// An editor derives from it beside QWidget and sets its controls.
class TMTButtonSide {
public:
    virtual ~TMTButtonSide() = default;

    // Rebuilds the tiles, then the details.
    virtual void SetButtons() = 0;
    // The details of the selected button.
    virtual void SetButtonDetails() = 0;
    // The drop of the tile with INDEXER s on the tile with INDEXER t.
    virtual void btnButButtonDragDrop(int s, int t) = 0;

    // Selecting by hand, as a press on a tile does: the button becomes
    // current, line 1 selected, and with the switch on its lines are sent.
    void ButtonPressed(const QString &name, Qt::MouseButton button = Qt::LeftButton);
    void ButtonReleased(Qt::MouseButton button = Qt::LeftButton);
    // The operation switch.
    void imgUseButtonClick();
    // Asks, and on Yes deletes the selected button with its lines.
    void imgDeleteButClick();
    // Shows or hides the details.
    void imgEditButClick();
    // Highlight of line n (1..4) of the selected button.
    void SelectLine(int n) { Actions->SelectLine(n); }

    QList<TMTTile *> ButTiles() const;
    TMTTile *ButTile(const QString &name) const;
    bool MoveMode() const { return m_butMove; }

    // ---- state ----
    QPointer<TMTTile> ClickBut, FirstButton;
    QString ClickButName, StartDragBut, StopDragBut;
    bool Loading = false;

    // ---- controls (the editor makes them) ----
    QScrollArea *fsbButtons = nullptr;
    QCheckBox *cbDragDropBut = nullptr, *cbUse = nullptr;
    QLabel *lblUse = nullptr, *lblBadButton = nullptr, *lblButStart = nullptr;
    TMTActionPanel *Actions = nullptr;
    QFrame *rectSwitchData = nullptr; // the details

protected:
    // The editor's page (for its log lines) and its button dataset.
    virtual const TEditorPage &buttonPage() const = 0;
    virtual trv::DataSet *buttonSet() const = 0;
    // A button tile wired to the steps below.
    TMTTile *newButTile(QWidget *parent, TMTTile::TKind kind, const QString &name, int indexer);
    void butTilePressed(TMTTile *t, QMouseEvent *e);
    void butTileReleased(TMTTile *t, QMouseEvent *e);
    // Adds to v the modes (move mode, operation switch and its label), the
    // repair warning and the start hint.
    void buildModes(QWidget *parent, QBoxLayout *v, const QString &startHint);
    // The tile of ClickButName becomes ClickBut, in the accent colour.
    void highlightButtons();
    // The details of the selected button (ClickButName, or the first button
    // when that one is gone or none was chosen): shown, its tile
    // highlighted, its lines filled and its glyph, when it has one, shown.
    // Hidden without a button or when listed is false (no list shown).
    // Returns whether a button is selected.
    bool fillDetails(bool listed, TMTGlyph *glyph);
    void showUseLabel();
    // Move mode on (details hidden, the tiles dragged) or off (the tiles
    // drawn again).
    void switchButMove();
    // Edits the selected button's row (fill sets its fields), posts it and
    // draws the buttons again; nothing when the button is gone.
    void editClickedButton(const QString &method, const std::function<void(trv::DataSet *)> &fill);
    // A glyph chosen for the selected button: stored in DIM, unless Loading.
    void storeButtonGlyph(int glyph);
    // A new button made and drawn: its glyph (when it has one) becomes the
    // one shown before, glyph 0 giving 1, stored through the glyph's change;
    // then the picker opens on its first line. A pick cancelled (Escape, the
    // picker's close) takes the button and its lines away again: a button
    // the user gave no target is not left behind, stored or exported.
    void newButtonShown(TMTGlyph *glyph, int shownBefore);
    // Deletes the button named name with its lines, unasked, in one commit;
    // the selection leaves it.
    bool dropNewButton(const QString &name);

    bool m_butMove = false;
};

namespace mtbuttons {

// Tile fills: normal, hovered; the selected tile has the accent colour.
inline const QColor kGainsboro{0xDC, 0xDC, 0xDC};
inline const QColor kDimGrey{0x69, 0x69, 0x69};
QColor Accent();
// Paints one of the designer's pop-ups in the accent colour, as its other
// parts are; called at each showing, so a colour changed in the settings
// is taken.
void PaintPopup(QFrame *popup);

inline const QString kBadButton = QStringLiteral("Een of meer knoppen in deze navigatie moet hersteld worden!!");
inline const QString kNoData = QStringLiteral("NO DATA");
// The operation switch's label; until the switch is first used, kUseStart.
inline const QString kUseOn = QStringLiteral("Bediening ingeschakeld. Knoppen sturen nu WEL informatie op de bus");
inline const QString kUseOff = QStringLiteral("Bediening uitgeschakeld. Knoppen sturen nu GEEN informatie op de bus");
inline const QString kUseStart = QStringLiteral("De bediening is uitgeschakeld. De knoppen sturen nu geen informatie op de bus");
inline const QString kMoveBut = QStringLiteral("Bediening uitgeschakeld. Je kan de knoppen verplaatsen");
inline const QString kDeleteButton = QStringLiteral("Bevestig dat je deze knop wil wissen.");
// How long a list waits after a drop before it is drawn again.
constexpr int kDragDelayMs = 600;

QString Text(trv::DataSet *ds, const char *field);
int RandomNumber();
// A text within the size of its column (the dataset would cut it as well;
// cut here so that what is stored is what was meant).
QString Fitted(trv::DataSet *ds, const char *field, const QString &value);
// The keys of the rows ds shows, in their order.
QList<QVariant> RowKeys(trv::DataSet *ds, const QString &key);
// Every tile drawn is named after its row; an empty or repeated name is a
// row that must be repaired (it would make two tiles one). Throws.
void CheckTileName(QSet<QString> &seen, const QString &name);

// Renumbers the INDEXER of the buttons but shows (key: their id column) to
// 0, 1, 2 ... and posts each button's automatic name and the target it was
// taken from (its action lines, act, are a detail of but); a button for
// which keepsName says so keeps its name and target. A row whose order and
// name stand already is left alone. The rows written reach the database in
// one commit (TEditorPage::StoreTogether); a failure is logged under where.
void Renumber(const TEditorPage &page, const QString &where, trv::DataSet &but, trv::DataSet &act, const QString &key,
              const std::function<bool(trv::DataSet &)> &keepsName = {});
// The current button's glyph: DIM, or 0 when the list has no such glyph.
int GlyphOf(trv::DataSet *but);
// The text of the current button's tile: "NO DATA" without a target, else
// its caption, its automatic name or the name of its target.
QString TileCaption(trv::DataSet *but);

// A new button at the end of but ("bt_", the number of buttons plus one
// and a random number), with SCREEN screen, and its four action lines in
// act (REGISTER 1..4, NAME the screen followed by the button's name); both
// tables saved in one commit. Returns its NAME, empty when it could not be
// made or the database refused the commit (logged).
QString NewButton(const TEditorPage &page, trv::DataSet *but, trv::DataSet *act, const QString &screen,
                  const QString &butTable, const QString &actTable);
// Asks, and on Yes deletes the button named name with its action lines in
// one commit.
void DeleteButton(const TEditorPage &page, trv::DataSet *act, trv::DataSet *but, const QString &name);

// ---- the export ----
// The designer's frame that holds from (or the program's one).
TframeMTMain *MTMain(const QWidget *from);
// Makes the export that the designer shows the current row of MTEXPORT, so
// that the button tables show its rows.
void MakeCurrentExport(TframeMTMain *m);
// An entry from a search result (the search's RFSearch set): clears it, and
// when its export exists makes it the designer's export and hands back the
// page (RFMTScreen) and button (RFMTButton) it names. False otherwise.
bool EnterFromSearch(const TEditorPage &page, TframeMTMain *m, QString &screen, QString &button);

// ---- the tiles ----
// One tile per row of ds, from the first: made by make (named after the
// row's NAME, its INDEXER the tag), put into list when there is one (and
// shown), then filled by fill from its row; first gets the first tile. A row
// that must be repaired stops the drawing: logged under where, false
// returned; the tiles before it stay.
bool DrawTiles(const TEditorPage &page, const QString &where, trv::DataSet *ds, QBoxLayout *list,
               const std::function<TMTTile *(const QString &name, int indexer)> &make,
               const std::function<void(TMTTile *)> &fill, QPointer<TMTTile> &first, bool dragAuto);
QScrollArea *NewScrollBox(QWidget *holder, const char *name, QScrollArea *old);
QList<TMTTile *> Tiles(QScrollArea *box);
TMTTile *FindTile(QScrollArea *box, const QString &name);
// The selected tile in the accent colour, the others plain (not in move mode).
void Highlight(const QList<TMTTile *> &tiles, TMTTile *selected, bool moveMode);
// A pressed tile: the others plain (not in move mode), itself in the accent
// colour on a left press.
void PressFill(const QList<TMTTile *> &tiles, TMTTile *pressed, Qt::MouseButton button, bool moveMode);
// Hovering: a tile that is not the selected one turns dim grey, outside move mode.
void Hover(TMTTile *t, bool entered, bool moveMode, TMTTile *selected);
// Move mode's left press: records t's INDEXER in start and returns true.
bool DragStart(TMTTile *t, QMouseEvent *e, QString &start);
// Move mode's release: the visible tile of tiles under the mouse (stop gets
// its INDEXER), or nullptr.
TMTTile *DropTarget(const QList<TMTTile *> &tiles, TMTTile *from, QMouseEvent *e, QString &stop);

// ---- controls ----
QPushButton *Icon(QWidget *parent, QBoxLayout *l, const char *name, const QString &glyph, const QString &hint);
QLabel *BoldLabel(QWidget *parent, const QString &caption);
// The app's glyph picker, for glyph.
void OpenGlyphPicker(TMTGlyph *glyph);
// A glyph with its "Kies..." button (which opens the picker for it), as a
// row added to into.
TMTGlyph *GlyphRow(QWidget *parent, QBoxLayout *into, const char *glyphName, const char *buttonName, QPushButton *&button);

} // namespace mtbuttons
