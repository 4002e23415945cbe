#pragma once
// Controls made with their component name set (setObjectName), so that the
// translation table (keyed by form and object name) and the tests (which
// find controls by name) reach them. Every control of a screen is made
// through one of these; the hint is the control's tool tip.
//
//   auto *btnStart = trv::ui::button(this, "btnStart", "Start", "Start de test");
//   auto *cbeGroups = trv::ui::named<QComboBox>(this, "cbeGroups");
//
// Window thread only, like every widget.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace trv::ui {

// Any control whose constructor takes its parent.
template <class W>
W *named(QWidget *parent, const QString &name, const QString &hint = QString())
{
    auto *w = new W(parent);
    w->setObjectName(name);
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

// A control that shows a text (setText).
template <class W>
W *withText(QWidget *parent, const QString &name, const QString &text, const QString &hint = QString())
{
    auto *w = named<W>(parent, name, hint);
    w->setText(text);
    return w;
}

// A control whose text is data: a name the user typed (a scene member's
// name on its button), a language code. The translator leaves its text as
// it is, however much it looks like a program text ("Ontbijt" stays
// "Ontbijt"); its hint is translated as any other.
inline constexpr const char *kShowsData = "trvShowsData";
inline void showsData(QWidget *w)
{
    w->setProperty(kShowsData, true);
}
inline bool isShowingData(const QWidget *w)
{
    return w->property(kShowsData).toBool();
}
// The same for one cell of a list, tree or table (true under this role):
// a type code beside its description.
inline constexpr int kShowsDataRole = Qt::UserRole + 1000;

// Whether a caption is one symbol ("+", "✎", "⇅"): such a button is small,
// and the program's style gives it no padding at its sides (property
// "trvSymbol"), so that the whole symbol shows; it is as wide as a small
// square button at the least, as its padding made it before.
inline constexpr int kSymbolButtonWidth = 28;

inline bool isSymbolCaption(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty() || t.size() > 2)
        return false;
    const uint c = t.size() == 2 && QChar::isHighSurrogate(t[0].unicode()) ? QChar::surrogateToUcs4(t[0], t[1])
                                                                          : (t.size() == 1 ? t[0].unicode() : 0);
    return c && !QChar::isLetterOrNumber(c);
}

inline QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &hint = QString())
{
    auto *b = withText<QPushButton>(parent, name, text, hint);
    if (isSymbolCaption(text)) {
        b->setProperty("trvSymbol", true);
        b->setMinimumWidth(kSymbolButtonWidth);
    }
    return b;
}

inline QLabel *label(QWidget *parent, const QString &name, const QString &text = QString(), const QString &hint = QString())
{
    return withText<QLabel>(parent, name, text, hint);
}

inline QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text = QString(),
                           const QString &hint = QString())
{
    return withText<QCheckBox>(parent, name, text, hint);
}

inline QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &text = QString(),
                           const QString &hint = QString())
{
    return withText<QLineEdit>(parent, name, text, hint);
}

inline QComboBox *comboBox(QWidget *parent, const QString &name, const QStringList &items = QStringList(),
                           const QString &hint = QString())
{
    auto *c = named<QComboBox>(parent, name, hint);
    c->addItems(items);
    return c;
}

} // namespace trv::ui
