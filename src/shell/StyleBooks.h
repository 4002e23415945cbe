#pragma once
// The main window's fifteen style books: each a set of colours from which
// one Qt palette and one style sheet are made, keyed by the name the
// settings store (StyleLight, StyleDark, Startup). Four are dark
// ("MaterialOxfordBlue", "EmeraldDark", "CopperDark", "Vapor"), the others
// light.
//
// Applying a book sets the application's palette and style sheet (Fusion
// style), so dialogs and menus match the window; the desktop's own palette
// is kept first for the dark-mode question (trv::desktop). The style sheet
// takes its colours from the palette and stays the same from book to book:
// a change of book sets the palette and polishes again only the widgets on
// screen (each other widget when it is next shown), rather than every
// widget the program has made. Window thread.
#include <QColor>
#include <QPalette>
#include <QString>
#include <vector>

struct TStyleBook {
    QString StyleName;
    bool Dark = false;
    QColor Window;  // background of the window and its panels
    QColor Surface; // bars, menus, pop-ups
    QColor Base;    // lists, edits
    QColor Text;
    QColor Button;
    QColor Accent;  // selection, pressed and checked buttons, focus
    QColor Border;
};

class TStyleBooks {
public:
    // The fifteen books in their order.
    static const std::vector<TStyleBook> &All();
    // The book of that name (exact), or nullptr.
    static const TStyleBook *Find(const QString &styleName);

    static QPalette Palette(const TStyleBook &book);
    // One style sheet for every book: its colours are roles of the palette
    // (palette(window), palette(highlight), ...), so a change of book is a
    // change of palette.
    static QString StyleSheet();
    // Black or white, whichever reads better on the colour.
    static QColor TextOn(const QColor &fill);

    // The style every book is drawn in (Fusion), the desktop's palette
    // kept first. Apply puts it in place; the program's start does so
    // before its first window, which a change of style would otherwise
    // polish and lay out again.
    static void UseBaseStyle();
    // Makes the book the application's look.
    static void Apply(const TStyleBook &book);
    // Gives the application the desktop's look back (no book).
    static void Remove();
};
