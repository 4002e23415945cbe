#pragma once
// Checks that a screen can be used on the screen it stands on: every
// visible, enabled control that its screen names (setObjectName) lies inside
// the screen's available area and inside the controls that hold it, and a
// click on it reaches it (nothing lies over it); texts of buttons and
// one-line labels are not cut; no window needs more room than the screen
// has; no shown text holds a character its font cannot draw
// (UndrawableTexts); no page that scrolls up and down needs more width than
// its view shows (SidewaysScrolls). Controls inside a scroll area count as reachable when
// the scroll area is.
//
//   const QStringList faults = trv::test::ScreenFaults(main.get());
//   EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
//
// WindowCatcher checks each window the program opens (a dialog, modal or
// not) once it has settled, and closes it.
//
// Header-only; it needs Qt's widgets.
#include "platform/ui/ScreenFit.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QScrollArea>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace trv::test {

// A widget and the path of names above it, for a fault's text.
inline QString WidgetPath(const QWidget *w)
{
    QStringList names;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(p->objectName());
        if (p->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

// The controls a user works with (a click or typing reaches them).
inline bool IsInteractive(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractItemView *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// Shown on screen: visible, not collapsed to nothing.
inline bool IsShown(const QWidget *w)
{
    return w->isVisible() && w->width() > 0 && w->height() > 0;
}

// scope, then every widget below it that is shown, each before what it
// holds: in scope's window only (Windows::Own) or in the windows below it
// too (Windows::Every). A hidden widget and everything below it are left
// out: walking them cost the screen checks more than the program's work.
enum class Windows { Own, Every };
inline QList<QWidget *> ShownWidgets(QWidget *scope, Windows which = Windows::Own)
{
    QList<QWidget *> out{scope};
    const std::function<void(QWidget *)> below = [&](QWidget *parent) {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || !w->isVisible() || (which == Windows::Own && w->isWindow()))
                continue;
            out << w;
            below(w);
        }
    };
    below(scope);
    return out;
}

namespace detail {

// The part of w that must be reachable, in the coordinates of its window:
// w itself, or (inside a scroll area) the scroll area that holds it.
// `scrolled` is set when a scroll area stood in for it.
inline QRect reachRect(const QWidget *w, bool *scrolled, QString *clippedBy)
{
    *scrolled = false;
    const QWidget *cur = w;
    QRect r(QPoint(0, 0), w->size());
    while (cur && !cur->isWindow()) {
        const QWidget *parent = cur->parentWidget();
        if (!parent)
            break;
        QRect inParent = r.translated(cur->pos());
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
            area && parent == area->viewport()) {
            // Contents of a scroll area: reachable by scrolling when the
            // area itself is.
            *scrolled = true;
            cur = area;
            r = QRect(QPoint(0, 0), area->size());
            continue;
        }
        // A control that its holder cuts off (with a pixel of slack).
        if (!parent->rect().adjusted(-1, -1, 1, 1).contains(inParent) && clippedBy->isEmpty())
            *clippedBy = WidgetPath(parent);
        r = inParent;
        cur = parent;
    }
    return r;
}

} // namespace detail

// The smallest size a widget can be given.
inline QSize LeastSize(const QWidget *w)
{
    QSize s = w->minimumSizeHint();
    if (w->minimumWidth() > 0)
        s.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0)
        s.setHeight(w->minimumHeight());
    return s;
}

// Where a too large minimum comes from: the shown widgets of scope that need
// more than 60 % of width (or of height; 0: not checked) while none of the
// widgets they hold does.
inline QStringList TooLarge(QWidget *scope, int width, int height)
{
    QStringList out;
    // Below the largest share of the room: a widget that alone takes more
    // than 60 % of it, none of its children doing so.
    const int w6 = width * 6 / 10, h6 = height * 6 / 10;
    auto large = [&](const QWidget *w) {
        const QSize s = LeastSize(w);
        return (width > 0 && s.width() > w6) || (height > 0 && s.height() > h6);
    };
    for (QWidget *w : ShownWidgets(scope)) {
        if (w == scope || !large(w))
            continue;
        bool childLarge = false;
        for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && !c->isWindow() && large(c))
                childLarge = true;
        if (!childLarge)
            out << QStringLiteral("  %1 (%2) needs %3x%4")
                       .arg(WidgetPath(w), QString::fromLatin1(w->metaObject()->className()))
                       .arg(LeastSize(w).width())
                       .arg(LeastSize(w).height());
    }
    return out;
}

// The faults of every shown, enabled, named control of scope (scope
// included) and of scope's window, as lines of text; empty when there are
// none. area: the screen's available area (default: the window's screen).
inline QStringList ScreenFaults(QWidget *scope, QRect area = QRect())
{
    QStringList out;
    if (!scope)
        return {QStringLiteral("no screen")};
    QWidget *window = scope->window();
    if (area.isEmpty())
        area = trv::ui::AvailableArea(window);
    const QRect frame = window->frameGeometry();
    if (!area.adjusted(-1, -1, 1, 1).contains(frame))
        out << QStringLiteral("window %1 at %2,%3 %4x%5 does not lie on the screen's area %6x%7")
                   .arg(WidgetPath(window))
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(area.width())
                   .arg(area.height());
    const QSize need = trv::ui::ContentsMinimumSize(window);
    if (need.width() > area.width() || need.height() > area.height()) {
        out << QStringLiteral("window %1 needs at least %2x%3").arg(WidgetPath(window)).arg(need.width()).arg(need.height());
        out << TooLarge(window, need.width() > area.width() ? area.width() : 0,
                        need.height() > area.height() ? area.height() : 0);
    }

    for (QWidget *w : ShownWidgets(scope)) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->isWindow() != (w == window))
            continue;
        if (w->window() != window || !IsShown(w) || !w->isEnabled())
            continue;
        bool scrolled = false;
        QString clippedBy;
        const QRect r = detail::reachRect(w, &scrolled, &clippedBy);
        const QRect global(window->mapToGlobal(r.topLeft()), r.size());
        if (!clippedBy.isEmpty() && !scrolled) {
            out << QStringLiteral("%1 is cut off by %2").arg(WidgetPath(w), clippedBy);
            continue;
        }
        if (!area.adjusted(-1, -1, 1, 1).contains(global)) {
            out << QStringLiteral("%1 at %2,%3 %4x%5 lies outside the screen's area")
                       .arg(WidgetPath(w))
                       .arg(global.x())
                       .arg(global.y())
                       .arg(global.width())
                       .arg(global.height());
            continue;
        }
        // A click reaches it: no other control lies over all of it. A control
        // that lets clicks through on purpose (a state shown as a check box)
        // needs no click.
        if (IsInteractive(w) && !w->testAttribute(Qt::WA_TransparentForMouseEvents) && !scrolled) {
            const QRect own = QRect(QPoint(0, 0), w->size()).adjusted(2, 2, -2, -2);
            bool reached = false;
            for (const QPoint &p : {own.center(), own.topLeft(), own.topRight(), own.bottomLeft(), own.bottomRight()}) {
                QWidget *hit = window->childAt(w->mapTo(window, p));
                if (hit == w || (hit && w->isAncestorOf(hit))) {
                    reached = true;
                    break;
                }
            }
            if (!reached) {
                QWidget *hit = window->childAt(w->mapTo(window, own.center()));
                out << QStringLiteral("%1 lies under %2").arg(WidgetPath(w), hit ? WidgetPath(hit) : QStringLiteral("nothing"));
            }
        }
    }
    return out;
}

// Pages that scroll up and down but must not sideways: the shown scroll
// areas of scope (resizing their contents to their view) whose contents need
// more width than the view shows, so that texts and buttons lie behind a
// scroll bar at the bottom.
inline QStringList SidewaysScrolls(QWidget *scope)
{
    QStringList out;
    for (QScrollArea *scroll : scope->findChildren<QScrollArea *>()) {
        QWidget *content = scroll->widget();
        if (!content || !scroll->widgetResizable() || !IsShown(scroll) || scroll->window() != scope->window())
            continue;
        const int need = LeastSize(content).width();
        if (need <= scroll->viewport()->width() + 1)
            continue;
        out << QStringLiteral("%1 needs %2 px wide, shows %3: it scrolls sideways")
                   .arg(WidgetPath(scroll).isEmpty() ? QString::fromLatin1(scroll->metaObject()->className()) : WidgetPath(scroll))
                   .arg(need)
                   .arg(scroll->viewport()->width());
        // Where the width comes from.
        out << TooLarge(content, scroll->viewport()->width(), 0);
    }
    return out;
}

// The width a push button's style gives its caption: under the program's
// style sheet a text button keeps its padding (10 pixels a side), a flat
// one or one with a symbol caption none.
inline int CaptionRoom(QPushButton *b)
{
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.features = b->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
}

// That room against what the caption needs. Empty when it fits.
inline QString CaptionCut(QPushButton *b)
{
    const int room = CaptionRoom(b);
    const int need = b->fontMetrics().horizontalAdvance(b->text());
    if (need <= room)
        return QString();
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(b->objectName(), b->text()).arg(need).arg(room);
}

// Texts cut short: buttons (one whose caption wraps, property "trvWraps",
// by its lines), check boxes and labels of scope that show less than their
// text (a one-line label that elides on purpose carries the
// property "trvElided"; a wrapping label must have the height its lines
// need), and the column headers of tables. Also what hides part of a
// caption another way: the text a combo box shows wider than its field, a
// tab bar whose tabs need its scroll arrows, a picture larger than the
// label that draws it, a button's picture shown at less than a third of the
// size it was drawn for, and a text the program cut itself ("…" at its end)
// on a control that does not say it cuts names on purpose.
inline QStringList CutTexts(QWidget *scope)
{
    QStringList out;
    for (QWidget *w : ShownWidgets(scope)) {
        if (!IsShown(w) || w->property("trvElided").toBool() || w->window() != scope->window())
            continue;
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (w->objectName().isEmpty() || c->currentText().isEmpty())
                continue;
            // The width Qt itself gives a combo box for that text (as it
            // sizes one to its contents), against the width it has.
            QStyleOptionComboBox o;
            o.initFrom(c);
            o.editable = c->isEditable();
            o.currentText = c->currentText();
            o.currentIcon = c->itemIcon(c->currentIndex());
            o.iconSize = c->iconSize();
            QSize text(c->fontMetrics().boundingRect(c->currentText()).width(), c->fontMetrics().height());
            if (!o.currentIcon.isNull())
                text.rwidth() += c->iconSize().width() + 4;
            const int need = c->style()->sizeFromContents(QStyle::CT_ComboBox, &o, text, c).width();
            if (need > c->width() + 1)
                out << QStringLiteral("%1 shows \"%2\": needs %3 px, has %4")
                           .arg(WidgetPath(w), c->currentText())
                           .arg(need)
                           .arg(c->width());
            continue;
        }
        if (auto *t = qobject_cast<QTabBar *>(w)) {
            // Qt shows the arrows only when the tabs do not fit side by side.
            for (QToolButton *arrow : t->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
                if (arrow->isVisible()) {
                    QStringList tabs;
                    for (int i = 0; i < t->count(); ++i)
                        if (t->isTabVisible(i))
                            tabs << t->tabText(i);
                    const QString path = WidgetPath(t->parentWidget()).isEmpty() ? WidgetPath(t) : WidgetPath(t->parentWidget());
                    out << QStringLiteral("%1 tabs \"%2\" need scroll arrows in %3 px")
                               .arg(path, tabs.join(QStringLiteral("\", \"")))
                               .arg(t->width());
                    break;
                }
            continue;
        }
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->pixmap().isNull() && !l->hasScaledContents()) {
            if (w->objectName().isEmpty())
                continue;
            const QSize picture = l->pixmap().deviceIndependentSize().toSize();
            const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (picture.width() > room.width() + 1 || picture.height() > room.height() + 1)
                out << QStringLiteral("%1 picture %2x%3 drawn in %4x%5")
                           .arg(WidgetPath(w))
                           .arg(picture.width())
                           .arg(picture.height())
                           .arg(room.width())
                           .arg(room.height());
            continue;
        }
        {
            QString shown;
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                shown = b->text();
            else if (auto *l = qobject_cast<QLabel *>(w))
                shown = l->text();
            if (!w->objectName().isEmpty() && shown.endsWith(QChar(0x2026)) && shown.size() > 1)
                out << QStringLiteral("%1 \"%2\" was cut short when it was set").arg(WidgetPath(w), shown);
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && !w->objectName().isEmpty() && !b->icon().isNull()) {
            // A picture drawn with words or details for a larger size, shown
            // at less than a third of it: what it says no longer reads.
            const QList<QSize> drawn = b->icon().availableSizes();
            const QSize shown = b->iconSize();
            if (!drawn.isEmpty()) {
                const QSize least = *std::min_element(drawn.begin(), drawn.end(), [](const QSize &a, const QSize &c) {
                    return a.width() * a.height() < c.width() * c.height();
                });
                if (shown.width() * 3 < least.width() || shown.height() * 3 < least.height())
                    out << QStringLiteral("%1 picture drawn %2x%3 shown at %4x%5")
                               .arg(WidgetPath(w))
                               .arg(least.width())
                               .arg(least.height())
                               .arg(shown.width())
                               .arg(shown.height());
            }
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (w->objectName().isEmpty() || b->text().isEmpty() || b->text().contains(QLatin1Char('\n')))
                continue;
            // A caption that wraps: its longest word in the width, its lines
            // in the height.
            if (b->property("trvWraps").toBool()) {
                if (b->minimumSizeHint().width() > b->width() + 1 || b->heightForWidth(b->width()) > b->height() + 1)
                    out << QStringLiteral("%1 \"%2\" needs %3 px wide and %4 high, has %5x%6")
                               .arg(WidgetPath(w), b->text())
                               .arg(b->minimumSizeHint().width())
                               .arg(b->heightForWidth(b->width()))
                               .arg(b->width())
                               .arg(b->height());
                continue;
            }
            // The text against the room the button draws it in (a button
            // may well be narrower than its style would make it).
            QString text = b->text();
            text.remove(QLatin1Char('&'));
            int need = b->fontMetrics().horizontalAdvance(text);
            int room = b->width() - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            if (auto *pb = qobject_cast<QPushButton *>(b))
                room = std::min(room, CaptionRoom(pb));
            if (!b->icon().isNull())
                need += b->iconSize().width() + 4;
            if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) {
                need = b->sizeHint().width();
                room = b->width();
            }
            if (need > room + 1)
                out << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(WidgetPath(w), b->text()).arg(need).arg(room);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (w->objectName().isEmpty() || l->text().isEmpty() || !l->pixmap().isNull()
                || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
                continue;
            if (l->wordWrap()) {
                const int need = l->heightForWidth(l->width());
                if (need > l->height() + 1)
                    out << QStringLiteral("%1 \"%2\" needs %3 px high, has %4").arg(WidgetPath(w), l->text()).arg(need).arg(l->height());
                // Its longest word on a line of its own.
                const int wide = l->minimumSizeHint().width();
                if (wide > l->width() + 1)
                    out << QStringLiteral("%1 \"%2\" needs %3 px wide, has %4").arg(WidgetPath(w), l->text()).arg(wide).arg(l->width());
            } else if (!l->text().contains(QLatin1Char('\n'))) {
                const int need = l->fontMetrics().horizontalAdvance(l->text());
                const int room = l->contentsRect().width() - 2 * l->margin();
                if (need > room + 1)
                    out << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(WidgetPath(w), l->text()).arg(need).arg(room);
            }
        } else if (auto *h = qobject_cast<QHeaderView *>(w)) {
            auto *view = qobject_cast<QAbstractItemView *>(h->parentWidget());
            if (!view || view->objectName().isEmpty() || !h->model())
                continue;
            const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
                    continue;
                const QString text = h->model()->headerData(i, h->orientation()).toString();
                if (text.isEmpty())
                    continue;
                // The room the header's style gives the title (its style
                // sheet's font and padding) or, without one, its font's.
                const int need = std::max(h->fontMetrics().horizontalAdvance(text) + margin, h->sectionSizeHint(i));
                if (h->orientation() == Qt::Horizontal && need > h->sectionSize(i) + 1)
                    out << QStringLiteral("%1 column \"%2\" needs %3 px, has %4")
                               .arg(WidgetPath(view), text)
                               .arg(need)
                               .arg(h->sectionSize(i));
            }
        }
    }
    return out;
}

// Texts whose characters the control's font cannot draw: an installer sees
// an empty box where a symbol was meant. Looks at what scope shows (button
// and label texts, tab captions, group-box titles, the items of combo boxes
// and of an open menu)
// and asks the control's own font, with the fall-backs the font system
// offers for it, for each character that is not a space or a control code.
inline QStringList UndrawableTexts(QWidget *scope)
{
    QStringList out;
    const auto check = [&](const QWidget *w, const QString &text, const QString &what) {
        const QFontMetrics fm(w->font());
        for (const char32_t c : text.toUcs4()) {
            if (c < 0x20 || QChar::isSpace(c) || (c >= 0x7f && c < 0xa0) || c == 0x200b || c == 0xfeff)
                continue;
            if (!fm.inFontUcs4(uint(c))) {
                out << QStringLiteral("%1%2 \"%3\": its font (%4) draws no U+%5")
                           .arg(WidgetPath(w).isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : WidgetPath(w),
                                what, text, w->font().family())
                           .arg(uint(c), 4, 16, QLatin1Char('0'));
                return;
            }
        }
    };
    for (QWidget *w : ShownWidgets(scope)) {
        if (!IsShown(w) || w->window() != scope->window())
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            check(w, b->text(), QString());
        else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (!l->pixmap().isNull())
                continue;
            QString text = l->text();
            if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                QTextDocument doc;
                doc.setHtml(text);
                text = doc.toPlainText();
            }
            check(w, text, QString());
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    check(w, t->tabText(i), QStringLiteral(" tab %1").arg(i));
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            check(w, g->title(), QStringLiteral(" title"));
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < c->count(); ++i)
                check(w, c->itemText(i), QStringLiteral(" item %1").arg(i));
        } else if (auto *m = qobject_cast<QMenu *>(w)) {
            const QList<QAction *> items = m->actions();
            for (int i = 0; i < items.size(); ++i)
                if (items[i]->isVisible() && !items[i]->isSeparator())
                    check(w, items[i]->text(), QStringLiteral(" item %1").arg(i));
        }
    }
    return out;
}

// Checks every window the program opens while it lives (other than the
// windows it was told to leave alone): once the window has been shown and
// has settled, check(window) runs and the window is closed (a dialog is
// rejected, so a modal one returns).
class WindowCatcher : public QObject {
public:
    explicit WindowCatcher(std::function<void(QWidget *)> check, QList<QWidget *> leave = {})
        : m_check(std::move(check)), m_leave(std::move(leave))
    {
        qApp->installEventFilter(this);
    }
    ~WindowCatcher() override { qApp->removeEventFilter(this); }
    // Names of the windows checked so far (object name, else class name).
    QStringList seen;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !m_leave.contains(w)) {
                QPointer<QWidget> later(w);
                // After its own showEvent and the layouts' requests.
                QTimer::singleShot(50, this, [this, later] {
                    if (!later || !later->isVisible())
                        return;
                    QCoreApplication::processEvents();
                    if (!later || !later->isVisible())
                        return;
                    seen << (later->objectName().isEmpty() ? QString::fromLatin1(later->metaObject()->className())
                                                           : later->objectName());
                    m_check(later);
                    if (auto *d = qobject_cast<QDialog *>(later.data()))
                        d->reject();
                    if (later)
                        later->close();
                });
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(QWidget *)> m_check;
    QList<QWidget *> m_leave;
};

} // namespace trv::test
