#pragma once
// The two panels the editors of input lines draw over themselves to change
// one line: the flank panel ("Kies een flank", flank buttons on one or more
// pages reached with arrow buttons) and the function panel for experienced
// users ("Pas de functie aan", the sixteen function names). While a panel is
// shown the editor's main area is disabled; a choice, the panel's close
// image or Escape hides the panel and enables the area again. A closed panel changed
// nothing, and neither does a choice made after the installer chose another
// member in the selection list (the panel belongs to the member it opened
// on). Window thread only.
//
//   flankPanel = new TFlankPanel(this, loBase, {
//       {"tiFlankIn", "Aansluiting als ingang:", {{"btnFlankPress", "Indrukken contact", flank::Press}, ...}}});
//   flankPanel->Chosen = [this](int v) { SetFlank(v); ProgramSwitchLine(); };
//   flankPanel->Open(flankPanel->PageOf(flank));   // or Open() for the page shown last
//
//   functionPanel = new TFunctionPanel(this, loBase);
//   functionPanel->Chosen = [this](int f) { ... FUNCTION := 16 f ... };
#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// Shows a panel centred over its parent, raised, with base disabled.
void ShowOverEditor(QFrame *panel, QWidget *base);
// Hides it and enables base.
void HideOverEditor(QFrame *panel, QWidget *base);

struct TFlankButton {
    QString name;    // component name
    QString caption; // "Indrukken contact"
    int flank = 0;   // the FLANK it sets
};
struct TFlankPage {
    QString name;  // component name of the page
    QString title; // "Aansluiting als ingang:"
    std::vector<TFlankButton> buttons;
};

class TFlankPanel : public QFrame {
public:
    // parent: the editor (the panel is centred over it); base: its main
    // area, disabled while the panel is shown.
    TFlankPanel(QWidget *parent, QWidget *base, std::vector<TFlankPage> pages);

    // Shows the panel on a page (-1: the page it showed last).
    void Open(int page = -1);
    void Close();
    // The page with a button for the flank; -1 when none has one.
    int PageOf(int flank) const;
    QPushButton *Button(int flank) const;
    int PageCount() const { return int(m_pages.size()); }
    int CurrentPage() const;

    // A flank button was pressed (the panel is hidden already).
    std::function<void(int flank)> Chosen;

    QLabel *lblTitle = nullptr;
    QStackedWidget *tcFlank = nullptr;
    QPushButton *btnFlankPrev = nullptr, *btnFlankNext = nullptr, *imgCancelFlank = nullptr;

private:
    struct TPageWidgets {
        QWidget *page = nullptr;
        std::vector<std::pair<int, QPushButton *>> buttons;
    };
    void turn(int by);

    QPointer<QWidget> m_base;
    std::vector<TPageWidgets> m_pages;
    QString m_member; // shown when the panel opened
};

class TFunctionPanel : public QFrame {
public:
    TFunctionPanel(QWidget *parent, QWidget *base);

    // Shows the panel with no function selected.
    void Open();
    void Close();
    // An entry 0 to 14 was clicked (the panel is hidden already). No entry,
    // or entry 15 (Program), changes nothing and leaves the panel open.
    std::function<void(int function)> Chosen;
    // What a click on list row `row` does (-1: none selected).
    void Choose(int row);

    QListWidget *lbFunctions = nullptr;
    QPushButton *imgCancelFunct = nullptr;

private:
    QPointer<QWidget> m_base;
    QString m_member; // shown when the panel opened
};
