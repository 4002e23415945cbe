#pragma once
// The navigation tiles of the main window: one tile per kind of member the
// project holds (found by the members' VERSION patterns), drawn four to a
// row on the tile panel, with a matching strip of small rectangles on the
// left of the working area. A click filters the members on the tile's kind
// and opens the editor of the first one.
#include <QFrame>
#include <QHash>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
namespace trv {
class DataSet;
}

struct TNavTileDef {
    QString Name;
    QString Description;
    QString Picture;
    QStringList Patterns; // VERSION patterns, "SWC*"
};

// The tiles in their order.
const std::vector<TNavTileDef> &NavigationTileTable();
// "Version='A*'or Version='B*'": the filter of a tile's patterns.
QString NavigationTileFilter(const QStringList &patterns);

// Where the tiles go on a panel of a given size.
struct TTileGeometry {
    int Count = 0;
    int Width = 0;  // tile width w
    int Height = 0; // tile height h (not more than w)
    int Rows = 0;
    int NameFontSize = 18;
    // The tile at index i (0-based, filled row by row, 4 to a row).
    QRect TileRect(int i) const;
};
TTileGeometry ComputeTileGeometry(int count, int panelWidth, int panelHeight);

// One tile or strip rectangle: clickable, filled with the accent colour
// while the mouse is over it.
class TNavTile : public QFrame {
    Q_OBJECT
public:
    TNavTile(int tagNr, const QColor &accent, QWidget *parent);
    int TagNr() const { return m_tag; }
    std::function<void(int)> OnClick;
    bool Hovered() const { return m_hover; }
    QColor Accent() const { return m_accent; }
    void SetAccent(const QColor &accent);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void paintFill();
    int m_tag;
    QColor m_accent;
    bool m_hover = false;
};

class TNavigationTiles : public QObject {
    Q_OBJECT
public:
    // tilePage: tiNavigationOriginal (the tile panel is made on it);
    // strip: the side strip's place on the left of the working area.
    TNavigationTiles(QWidget *tilePage, QWidget *strip, QObject *parent = nullptr);
    ~TNavigationTiles() override;

    // The tile list: Filter, Count, Name, Description, TagNr, Picture.
    trv::DataSet *cdsNavigation() const { return m_list.get(); }

    // Rebuilds the tile list from the members (a private data module, so
    // the shared cursors stay), then draws the tiles.
    void UpdateNavigation();
    // Draws the tiles from the tile list. Tiles already drawn from the same
    // list, at the same size, in the same language and colour stay as they
    // are: the open of a project asks for them several times over.
    void SetNavigation();
    // The Dutch description of a member-type code; "" when unknown.
    static QString GetTileNote(const QString &code);
    // Whether the client and installer data of the project row are complete.
    static bool IsDosGegComplete(trv::DataSet *projS);
    // A tile or strip rectangle was clicked.
    void NavigationTileClick(int tagNr);

    QWidget *panNavigation() const { return m_panel; }
    QWidget *rectModuleSelection() const { return m_strip; }
    std::vector<TNavTile *> Tiles() const;
    TTileGeometry Geometry() const { return m_geo; }

    QColor TheAccentColor = QColor(0x00, 0xA5, 0x7D);
    // Whether the strip is shown (width 60) or collapsed (0).
    void SetModuleSelectionWidth(bool tilesShown);

    // Main-window steps around the tiles.
    struct THooks {
        std::function<void()> FindLoops;          // the logic-loop list
        std::function<void()> UpdateToSync;       // the to-synchronise badge
        std::function<void(bool)> ShowDosGegBadge; // badgeDosgeg
        std::function<void()> ActivateAFrame;     // shows the editor RetForm names
        std::function<void()> SelectFirstItem;    // first item of the selection list
        std::function<void()> HideBlurr;          // rectBlurrMain
    } Hooks;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void addTile(trv::DataSet &members, const TNavTileDef &t);
    // All that the drawn tiles depend on: the list, the sizes of the panel
    // and the strip, the texts as shown, the colour and the font.
    QString drawingInputs();
    // False when a failure left the tiles drawn in part.
    bool drawTiles();
    // A group's picture scaled smoothly to fit side x side, kept for the
    // next drawing (the tiles are drawn anew at every change of the page's
    // size, at the same few sizes).
    QPixmap scaledPicture(const QImage &image, int side);

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_strip;
    std::unique_ptr<trv::DataSet> m_list;
    TTileGeometry m_geo;
    QString m_drawnFor; // drawingInputs() of the tiles on the panel
    QHash<QPair<qint64, int>, QPixmap> m_scaled; // by the picture's cache key and the side
    bool m_drawing = false;
    // The panel's resizes while a window is laid out come several to an
    // event: the tiles follow once, in an event of their own.
    bool m_resizeQueued = false;
};
