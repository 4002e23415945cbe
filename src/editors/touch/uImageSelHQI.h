#pragma once
// The touchscreen's glyphs: the glyph control of a button tile and the glyph
// picker. Glyph i is picture i of ZavPictures::ilHQI, named
// ZavCStuff::imgHQIList[i]; i is also the number the module shows.
//
// The picker (one instance for the program run) lists the glyphs whose name
// begins with the search text (case-insensitive), shows the glyph under the
// pointer enlarged and, when the installer chooses one, sets the glyph
// control ReturnVal (whose change runs the caller's step) and reports the
// number by Chosen. It opens window-modal and returns at once:
//
//   TImageSelHQI *p = TImageSelHQI::Instance();
//   p->ReturnVal = gpPicker1;
//   p->ShowImages(gpPicker1->Glyph());
//   p->ShowModal();
//
// Window thread only.
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// A glyph shown at the control's size; Changed runs when the number changes.
class TGlyphView : public QLabel {
public:
    explicit TGlyphView(QWidget *parent, int side = 44);
    int Glyph() const { return m_glyph; }
    // Shows glyph i (0..32; out of range: nothing changes); Changed runs
    // when i differs.
    void SetGlyph(int i);
    std::function<void(int glyph)> Changed;

private:
    int m_glyph = 0;
    int m_side;
};

class TImageSelHQI : public QDialog {
    Q_OBJECT
public:
    // The program's picker, made on first use over the main window.
    static TImageSelHQI *Instance();
    explicit TImageSelHQI(QWidget *parent);
    ~TImageSelHQI() override;

    // Fills the list with the glyphs whose name begins with the search
    // text; selects item Selected (-1: none; below -1: 0) and shows glyph
    // Selected (below -1: 0) in the sample.
    void ShowImages(int Selected);
    // Shows the picker window-modal over its parent; returns at once.
    void ShowModal();
    // The glyph number of a list item (its "Index").
    static int IndexOf(const QListWidgetItem *item);
    // Chooses the item: the sample and ReturnVal take its glyph, the window
    // closes, Chosen is reported. Nothing without an item.
    void Choose(QListWidgetItem *item);

    // The glyph control that receives the choice.
    QPointer<TGlyphView> ReturnVal;

    QLineEdit *edSearchName = nullptr;
    QPushButton *btnClearSearch = nullptr;
    QListWidget *lvSelection = nullptr;
    TGlyphView *gpExample = nullptr;

    // The role under which an item keeps its glyph number ("Index").
    static constexpr int IndexRole = Qt::UserRole + 1;

signals:
    void Chosen(int glyph);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
