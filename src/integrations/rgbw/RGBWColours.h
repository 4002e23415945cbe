#pragma once
// The palette screens of the RGBW editor: the colour selector (four parts
// on track bars and a preview), the palette sub-frame (36 swatches, the
// colour's name, the series of factory or random colours and scenes), and
// the read-only palette strip that other sub-frames embed.
//
// A palette colour is four parts 0-255: red, green, blue and white. It is
// shown as a colour whose alpha is 255 - white over a white background
// (TRGBWSett::ExampleColor packs it), so more white shows paler; taking a
// colour back from a swatch gives white = 255 - alpha.
//
// Window thread only; the palette sub-frame works on the shared data
// module's colour rows (cdsRGBWC), the strip on a private instance.
#include "integrations/rgbw/RGBWSubFrame.h"

#include <QColor>
#include <QFrame>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace trv {
class DataSet;
}

// The displayed colour of a packed palette colour (TRGBWSett::ExampleColor).
QColor DisplayedColour(qint64 packed);
// The packed colour of a row's RED, GREEN, BLUE and WHITE (a colour or a
// scene); -1 when a part lies outside 0-255.
qint64 PackedRowColour(trv::DataSet *row);

// A square of colour over white, with its number centred on it (none for a
// preview); reports clicks and double-clicks.
class TColourSwatch : public QFrame {
public:
    TColourSwatch(QWidget *parent, const QString &name, int number, int size, int fontSize);
    void SetFill(const QColor &colour);
    const QColor &Fill() const { return m_fill; }
    int Number() const { return m_number; }
    QLabel *Label() const { return m_label; }
    std::function<void(int)> onClick, onDoubleClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QColor m_fill = Qt::white;
    int m_number;
    QLabel *m_label = nullptr;
};

// The colour selector: red, green, blue and white on track bars 0-255 that
// report when released, each with its value label, and the preview of the
// colour they make. Shared by the palette, the toggle colour and the
// editor's "Test kleur ": whichever set it last defines the colour.
class TframeRGBWColorSelector : public QWidget {
public:
    explicit TframeRGBWColorSelector(QWidget *owner);
    void CreateTheFrame() {}
    // Sets the four bars (their change handler refreshes the preview).
    void SetColour(int red, int green, int blue, int white);
    // The same from a row's RED, GREEN, BLUE and WHITE.
    void ShowRow(trv::DataSet *row);
    // Puts the four values into RED, GREEN, BLUE and WHITE of a row being edited.
    void StoreInto(trv::DataSet *row) const;
    int Red() const;
    int Green() const;
    int Blue() const;
    int White() const;
    // Change handler of the four bars: the preview and the value labels.
    void tbRedChange();

    TColourSwatch *rectColors = nullptr;
    QSlider *tbRed = nullptr, *tbGreen = nullptr, *tbBlue = nullptr, *tbWhite = nullptr;
    QLabel *lblColorRedVal = nullptr, *lblColorGreenVal = nullptr, *lblColorBlueVal = nullptr, *lblColorWhiteVal = nullptr;
};

// The palette sub-frame: swatches rectCol0 to rectCol35 (6 rows of 6,
// colour 0 top left); a click selects the colour and puts it on the
// selector, a double-click also shows it on the module. Saving the
// selector's colour or the name posts the colour's row (the hook writes the
// colour into the module). A series chosen in cbStandardColors, once
// confirmed, gives the colours or scenes factory or random values.
class TframeRGBW_Colors : public TRGBWSubFrame {
public:
    explicit TframeRGBW_Colors(QWidget *owner);
    void CreateTheFrame() override;
    void ActivateTheFrame() override { LoadTheColors(); }
    // Fills the swatches from the member's colour rows: swatch n shows
    // COLORNR n. A row that is missing or a part outside 0-255 stops the
    // filling there (logged). The first load selects colour 0.
    void LoadTheColors();
    // Covers the sub-frame with the waiting panel / takes it away.
    void ShowWaiting();
    void HideWaiting();

    void rectCol0Click(int number);
    void rectCol0DblClick(int number);
    void btnbtnSaveColorClick();
    void btnSaveColorNameClick();
    void cbStandardColorsChange(int index);

    int SelectedColor = -1;
    // The editor's: the colour selector (null before the editor made it),
    // its ShowTestIntensity, and whether its colour series is running (a
    // series of colours or scenes then waits).
    TframeRGBWColorSelector *Selector = nullptr;
    std::function<void()> ShowTestIntensity;
    std::function<bool()> ColourTaskRunning;
    // The editor's bus series that writes the generated colours (scenes
    // false) or scenes from number first on into the module, one record at
    // a time with the window free between them, and takes the waiting
    // panel away at its end; false when it could not start. While it is
    // set, the rows a series of colours or scenes stores are saved together
    // and not written one by one as they are posted (36 writer calls and
    // saves on the window thread in one go).
    std::function<bool(bool scenes, int first)> WriteGenerated;

    std::array<TColourSwatch *, 36> rectCol{};
    QPushButton *btnbtnSaveColor = nullptr, *btnSaveColorName = nullptr;
    QComboBox *cbStandardColors = nullptr;
    QLineEdit *edColorName = nullptr;
    TColourSwatch *rectExample = nullptr;
    QLabel *lblRectExample = nullptr;
    QFrame *rectWaiting = nullptr;

private:
    // The colour row of the number lblRectExample shows, located; false logged.
    bool locateExample(const QString &method);
    // Reopens the colour rows from the database and fills the swatches again.
    void reload();
};

// The palette strip: 36 swatches of 20 by 20 in two rows of 18, each with
// its number and the colour's name as hint; no events. Filled from a
// private data-module instance, so the shared cursors stay where they are.
class TframeRGBW_ColorPicker : public QWidget {
public:
    explicit TframeRGBW_ColorPicker(QWidget *owner);
    void CreateTheFrame() {}
    // Fills the strip with that member's palette (swatch n: COLORNR n); a
    // failure is logged and ends the filling.
    void LoadTheColors(const QString &memberId);

    std::array<TColourSwatch *, 36> rectCol{};
};
