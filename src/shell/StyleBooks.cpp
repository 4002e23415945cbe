#include "shell/StyleBooks.h"

#include "platform/core/DesktopTheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

double luminance(const QColor &c)
{
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

TStyleBook book(const char *name, bool dark, const char *window, const char *surface, const char *base, const char *text,
                const char *button, const char *accent, const char *border)
{
    return {QString::fromLatin1(name), dark,           QColor(QLatin1String(window)), QColor(QLatin1String(surface)),
            QColor(QLatin1String(base)), QColor(QLatin1String(text)), QColor(QLatin1String(button)),
            QColor(QLatin1String(accent)), QColor(QLatin1String(border))};
}

} // namespace

const std::vector<TStyleBook> &TStyleBooks::All()
{
    //                                   window     surface    base       text       button     accent     border
    static const std::vector<TStyleBook> books = {
        book("MaterialOxfordBlue", true, "#1a2233", "#222c41", "#253047", "#e4eaf4", "#2c3852", "#5b8def", "#3a4764"),
        book("MaterialPatternsBlue", false, "#edf1f7", "#ffffff", "#ffffff", "#1b2430", "#e1e8f2", "#1565c0", "#c3cedd"),
        book("UbuntuClearFantasy", false, "#f3f0ed", "#fbfaf8", "#ffffff", "#2c2a28", "#e6e0da", "#c94216", "#cfc7bf"),
        book("CalypsoSe", false, "#e8f3f4", "#f7fbfb", "#ffffff", "#16313a", "#d4e7e9", "#11707a", "#b6d3d6"),
        book("Diamond", false, "#f2f3f5", "#ffffff", "#ffffff", "#1f2328", "#e4e7eb", "#4a5d85", "#c9ced6"),
        book("EmeraldDark", true, "#13201b", "#1a2b24", "#1e322a", "#dff0e7", "#23392f", "#2fb884", "#335246"),
        book("MaterialOxfordBlueSE", false, "#eef1f6", "#ffffff", "#ffffff", "#14213d", "#dce3ee", "#1d3461", "#bcc6d6"),
        book("PuertoRico", false, "#ebf7f3", "#f8fdfb", "#ffffff", "#133a33", "#d3ede5", "#1a7a6a", "#b3d9cd"),
        book("Radiant", false, "#f5f2fa", "#ffffff", "#ffffff", "#241b38", "#e7e0f3", "#6a35c9", "#cec3e2"),
        book("Vapor", true, "#1c1530", "#251b3f", "#2a2046", "#eee6ff", "#30245a", "#e040c0", "#4a3a7a"),
        book("WedgewoodLight", false, "#ecf2f7", "#f9fbfd", "#ffffff", "#1e2d3d", "#d9e4ee", "#3f6f96", "#b9cad9"),
        book("Sterling", false, "#efeff0", "#f9f9fa", "#ffffff", "#222326", "#dddee1", "#5a6472", "#c4c6cb"),
        book("Copper", false, "#f7f0ea", "#fcf8f5", "#ffffff", "#36241a", "#ebdccf", "#a5552c", "#d6c1b0"),
        book("Calypso", false, "#e7f1f5", "#f6fafc", "#ffffff", "#13303d", "#d2e4ec", "#23708f", "#b3cedb"),
        book("CopperDark", true, "#221a16", "#2c221d", "#32271f", "#f0e4db", "#3a2d25", "#d07a45", "#4e3c31"),
    };
    return books;
}

const TStyleBook *TStyleBooks::Find(const QString &styleName)
{
    for (const TStyleBook &b : All())
        if (b.StyleName == styleName)
            return &b;
    return nullptr;
}

QColor TStyleBooks::TextOn(const QColor &fill)
{
    return contrast(fill, Qt::white) >= contrast(fill, Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
}

QPalette TStyleBooks::Palette(const TStyleBook &b)
{
    QPalette p;
    const QColor muted = mix(b.Text, b.Window, 0.55);
    const QColor hover = mix(b.Button, b.Accent, b.Dark ? 0.25 : 0.15);
    const QColor link = b.Dark ? b.Accent.lighter(125) : b.Accent;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, b.Window);
        p.setColor(g, QPalette::WindowText, off ? muted : b.Text);
        p.setColor(g, QPalette::Base, off ? b.Window : b.Base);
        p.setColor(g, QPalette::AlternateBase, mix(b.Base, b.Window, 0.6));
        p.setColor(g, QPalette::Text, off ? muted : b.Text);
        p.setColor(g, QPalette::PlaceholderText, mix(b.Text, b.Base, 0.5));
        p.setColor(g, QPalette::Button, b.Button);
        p.setColor(g, QPalette::ButtonText, off ? muted : b.Text);
        p.setColor(g, QPalette::BrightText, QColor(0xff, 0x55, 0x55));
        p.setColor(g, QPalette::Highlight, off ? mix(b.Accent, b.Window, 0.5) : b.Accent);
        p.setColor(g, QPalette::HighlightedText, TextOn(b.Accent));
        p.setColor(g, QPalette::ToolTipBase, b.Surface);
        p.setColor(g, QPalette::ToolTipText, b.Text);
        p.setColor(g, QPalette::Link, link);
        p.setColor(g, QPalette::LinkVisited, link.darker(115));
        // The style sheet reads its colours from the palette (see
        // StyleSheet): the bars and pop-ups from Light, a hovered button
        // from Midlight, the borders from Mid and disabled text from Dark.
        p.setColor(g, QPalette::Light, b.Surface);
        p.setColor(g, QPalette::Midlight, hover);
        p.setColor(g, QPalette::Mid, b.Border);
        p.setColor(g, QPalette::Dark, muted);
        p.setColor(g, QPalette::Shadow, b.Dark ? QColor(0, 0, 0) : b.Button.darker(250));
    }
    return p;
}

namespace {

QString makeStyleSheet()
{
    QString s = QStringLiteral(
        "QMainWindow, QDialog { background: @window; }"
        "QToolTip { background: @surface; color: @text; border: 1px solid @border; padding: 4px; }"
        "QMenuBar { background: @surface; color: @text; border-bottom: 1px solid @border; }"
        "QMenuBar::item { padding: 4px 10px; background: transparent; }"
        "QMenuBar::item:selected { background: @accent; color: @accentText; }"
        "QMenu { background: @surface; color: @text; border: 1px solid @border; padding: 4px 0; }"
        "QMenu::item { padding: 5px 24px 5px 24px; }"
        "QMenu::item:selected { background: @accent; color: @accentText; }"
        "QMenu::item:disabled { color: @muted; }"
        "QMenu::separator { height: 1px; background: @border; margin: 4px 8px; }"
        "QPushButton, QToolButton { background: @button; color: @text; border: 1px solid @border;"
        " border-radius: 5px; padding: 4px 10px; }"
        "QPushButton:hover, QToolButton:hover { background: @hover; border-color: @accent; }"
        "QPushButton:pressed, QToolButton:pressed, QPushButton:checked, QToolButton:checked"
        " { background: @accent; color: @accentText; border-color: @accent; }"
        "QPushButton:disabled, QToolButton:disabled { color: @muted; background: @window; }"
        // A flat button is a picture or a symbol in a small fixed room: the
        // padding of a text button would leave it none to draw in.
        "QPushButton:flat { background: transparent; border: none; padding: 0; }"
        // So is a button whose caption is one symbol, with its frame: no
        // room at its sides, its height as a text button's.
        "QPushButton[trvSymbol=\"true\"] { padding-left: 0; padding-right: 0; }"
        "QPushButton:focus, QToolButton:focus { border-color: @accent; }"
        "QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit, QPlainTextEdit, QTextEdit"
        " { background: @base; color: @text; border: 1px solid @border; border-radius: 4px; padding: 2px 4px;"
        " selection-background-color: @accent; selection-color: @accentText; }"
        "QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus"
        " { border-color: @accent; }"
        "QLineEdit:disabled, QComboBox:disabled { color: @muted; background: @window; }"
        // A spin box with a border of its own keeps only a sliver of room for
        // its step buttons, too little for the arrows: with a width and an
        // arrow size they are drawn again.
        "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 18px; }"
        "QAbstractSpinBox::up-arrow, QAbstractSpinBox::down-arrow { width: 8px; height: 8px; }"
        "QComboBox QAbstractItemView { background: @base; color: @text; selection-background-color: @accent;"
        " selection-color: @accentText; border: 1px solid @border; }"
        "QListView, QTreeView, QTableView { background: @base; color: @text; border: 1px solid @border;"
        " border-radius: 4px; alternate-background-color: @alt; selection-background-color: @accent;"
        " selection-color: @accentText; }"
        "QHeaderView::section { background: @button; color: @text; border: none; border-right: 1px solid @border;"
        " border-bottom: 1px solid @border; padding: 3px 6px; }"
        "QTabBar::tab { background: @button; color: @text; border: 1px solid @border; padding: 5px 12px;"
        " border-top-left-radius: 4px; border-top-right-radius: 4px; }"
        "QTabBar::tab:selected { background: @surface; border-bottom-color: @surface; }"
        // The scroll arrows of a tab bar too narrow for its tabs: as wide as
        // an arrow needs, with no text button's padding around it.
        "QTabBar::scroller { width: 40px; }"
        "QTabBar QToolButton { padding: 0; border-radius: 3px; }"
        "QGroupBox { border: 1px solid @border; border-radius: 5px; margin-top: 10px; padding-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: @text; }"
        "QFrame#rectHome { background: @surface; border-bottom: 1px solid @border; }"
        "QSplitter::handle { background: @border; }"
        "QSplitter::handle:horizontal { width: 1px; }");
    // Every colour is a role of the palette Palette() makes of the book.
    const std::pair<const char *, const char *> roles[] = {
        {"@window", "palette(window)"},        {"@surface", "palette(light)"}, {"@base", "palette(base)"},
        {"@text", "palette(text)"},             {"@button", "palette(button)"},
        {"@accentText", "palette(highlighted-text)"}, {"@accent", "palette(highlight)"},
        {"@border", "palette(mid)"},            {"@muted", "palette(dark)"},    {"@hover", "palette(midlight)"},
        {"@alt", "palette(alternate-base)"}};
    for (const auto &[key, role] : roles)
        s.replace(QLatin1String(key), QLatin1String(role));
    return s;
}

} // namespace

QString TStyleBooks::StyleSheet()
{
    static const QString sheet = makeStyleSheet();
    return sheet;
}

namespace {

// Marks a widget whose colours are those of a book that was replaced while
// it was not shown: it takes the new ones when it is shown.
const char *const kStale = "trvStyleStale";

// The style sheet's colours are read from the palette when a widget is
// polished: polishing it again gives it the palette in place now.
void repolish(QWidget *w)
{
    QStyle *style = w->style();
    style->unpolish(w);
    style->polish(w);
    w->setProperty(kStale, QVariant());
    w->update();
}

// Polishes a stale widget again when it is shown.
class TStaleWidgets : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && o->property(kStale).toBool())
            repolish(static_cast<QWidget *>(o));
        return false;
    }
};

} // namespace

void TStyleBooks::UseBaseStyle()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Before the first palette of ours: the desktop's look answers the
    // dark-mode question from now on.
    trv::desktop::captureDesktopPalette();
    // Once a style sheet is in place the application's style is a wrapper
    // without a name: asking it again would set Fusion (and polish every
    // widget) at every change of book. The application remembers it.
    static const char *const kFusionSet = "trvFusionSet";
    if (!app->property(kFusionSet).toBool()) {
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setProperty(kFusionSet, true);
    }
}

void TStyleBooks::Apply(const TStyleBook &book)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    UseBaseStyle();
    // The style sheet is the same for every book (its colours are the
    // palette's): set once, it polishes and lays out every widget; a change
    // of book after that sets the palette, and polishes again only what is
    // on screen now, the rest when it is shown. The same book again
    // changes nothing.
    const QPalette palette = Palette(book);
    const QString sheet = StyleSheet();
    if (app->styleSheet() != sheet) {
        QApplication::setPalette(palette);
        app->setStyleSheet(sheet);
        return;
    }
    if (QApplication::palette() == palette)
        return;
    QApplication::setPalette(palette);
    static const char *const kWatched = "trvStaleWatch";
    if (!app->property(kWatched).toBool()) {
        app->installEventFilter(new TStaleWidgets(app));
        app->setProperty(kWatched, true);
    }
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->isVisible())
            repolish(w);
        else
            w->setProperty(kStale, true);
    }
}

void TStyleBooks::Remove()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    trv::desktop::captureDesktopPalette();
    app->setStyleSheet(QString());
    QApplication::setPalette(trv::desktop::desktopPalette());
}
