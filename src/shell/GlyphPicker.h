#pragma once
// The glyph pickers' shared part: a glyph control that shows picture i of
// one image list, and the modal picker window that lists that list's
// pictures by name. The touchscreen's picker and the app designer's picker
// are each a thin class over these two, with their own window name, title
// and image list.
//
// The picker lists the pictures whose name begins with the search text
// (case-insensitive, an empty text lists all), shows the picture under the
// pointer enlarged and, when the installer chooses one (a click, or Enter
// on the selected item), sets the glyph control ReturnVal (whose change
// runs the caller's step), reports the number by Chosen and closes. Arrow
// keys in the search edit move the selection. Closing the window without a
// choice leaves ReturnVal as it was; the search text stays for the next
// opening. Window thread only.
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TImageList;

// Picture i of an image list, shown at the control's size; Changed runs when
// the number changes.
class TGlyphControl : public QLabel {
public:
    TGlyphControl(QWidget *parent, int side, const TImageList &images, const QStringList &names);
    int Glyph() const { return m_glyph; }
    // Shows glyph i (0 .. the number of names - 1; out of range: nothing
    // changes); Changed runs when i differs.
    void SetGlyph(int i);
    // How many glyphs there are: as many as have both a picture and a name.
    int Count() const;
    std::function<void(int glyph)> Changed;

    const TImageList &Images() const { return m_images; }
    const QStringList &Names() const { return m_names; }

private:
    int m_glyph = 0;
    int m_side;
    const TImageList &m_images;
    const QStringList &m_names;
};

// The main window, over which the program's pickers open (null without one).
QWidget *GlyphPickerOwner();

// The program's picker of class P (one for the program run), made on first
// use over the main window.
template <class P>
P *ProgramGlyphPicker()
{
    static QPointer<P> picker;
    if (!picker)
        picker = new P(GlyphPickerOwner());
    return picker;
}

class TGlyphPicker : public QDialog {
    Q_OBJECT
public:
    TGlyphPicker(QWidget *parent, const TImageList &images, const QStringList &names, const QString &objectName,
                 const QString &title, const QString &searchHint);
    ~TGlyphPicker() override;

    // Fills the list with the glyphs whose name begins with the search
    // text; selects list position Selected (-1: none; below -1: 0) and shows
    // glyph Selected (below -1: 0) in the sample.
    void ShowImages(int Selected);
    // Shows the picker window-modal over its parent, centred and as high as
    // it; returns at once.
    void ShowModal();
    // The glyph number of a list item (its "Index").
    static int IndexOf(const QListWidgetItem *item);
    // Chooses the item: the sample and ReturnVal take its glyph, the window
    // closes, Chosen is reported. Nothing without an item.
    void Choose(QListWidgetItem *item);

    // The glyph control that receives the choice.
    QPointer<TGlyphControl> ReturnVal;

    QLineEdit *edSearchName = nullptr;
    QPushButton *btnClearSearch = nullptr;
    QListWidget *lvSelection = nullptr;
    TGlyphControl *gpExample = nullptr;

    // The role under which an item keeps its glyph number ("Index").
    static constexpr int IndexRole = Qt::UserRole + 1;

signals:
    void Chosen(int glyph);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const TImageList &m_images;
    const QStringList &m_names;
};
