#include "platform/ui/EscapeCloses.h"

#include <QEvent>
#include <QKeySequence>
#include <QWidget>

#include <utility>

namespace trv::ui {

namespace {

// Counts showings, so that the key knows which of two widgets was shown
// last.
quint64 s_showings = 0;

class TEscapeKey : public QShortcut {
public:
    TEscapeKey(QWidget *shown, std::function<void()> close)
        : QShortcut(QKeySequence(Qt::Key_Escape), shown), m_close(std::move(close))
    {
        setObjectName(QLatin1String(kEscapeKeyName));
        setContext(Qt::WindowShortcut);
        if (shown->isVisible())
            m_shownAt = ++s_showings;
        shown->installEventFilter(this);
    }
    QWidget *shown() const { return qobject_cast<QWidget *>(parent()); }
    // As Qt decides whether the key acts for it: shown, enabled, and on
    // the window asked about.
    bool acts(const QWidget *window) const
    {
        const QWidget *w = shown();
        return w && w->window() == window && w->isVisible() && w->isEnabled();
    }
    void close() const
    {
        if (m_close)
            m_close();
    }
    quint64 shownAt() const { return m_shownAt; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            m_shownAt = ++s_showings;
        return QShortcut::eventFilter(watched, event);
    }

private:
    std::function<void()> m_close;
    quint64 m_shownAt = 0;
};

// The ancestor of w (or w) that is a child of parent.
const QWidget *childOn(const QWidget *w, const QWidget *parent)
{
    while (w && w->parentWidget() != parent)
        w = w->parentWidget();
    return w;
}

// Whether key a closes before key b: a's widget lies inside b's, or was
// shown after it (pop-ups are peeled off in the order they were opened,
// also where they lie side by side), or at once and raised after it.
bool over(const TEscapeKey *ka, const TEscapeKey *kb)
{
    const QWidget *a = ka->shown(), *b = kb->shown();
    if (b->isAncestorOf(a))
        return true;
    if (a->isAncestorOf(b))
        return false;
    if (ka->shownAt() != kb->shownAt())
        return ka->shownAt() > kb->shownAt();
    const QWidget *common = b->parentWidget();
    while (common && !common->isAncestorOf(a))
        common = common->parentWidget();
    if (!common)
        return false;
    const QObjectList &order = common->children();
    return order.indexOf(childOn(a, common)) > order.indexOf(childOn(b, common));
}

TEscapeKey *keyOnTop(QWidget *window)
{
    TEscapeKey *top = nullptr;
    if (!window)
        return top;
    for (QShortcut *s : window->findChildren<QShortcut *>(QLatin1String(kEscapeKeyName))) {
        auto *key = dynamic_cast<TEscapeKey *>(s);
        if (key && key->acts(window) && (!top || over(key, top)))
            top = key;
    }
    return top;
}

} // namespace

QShortcut *closeOnEscape(QWidget *shown, std::function<void()> close)
{
    auto *key = new TEscapeKey(shown, std::move(close));
    QObject::connect(key, &QShortcut::activated, key, [key] { key->close(); });
    // Two shown at once: whichever of them Qt hands the press to, the one
    // on top closes.
    QObject::connect(key, &QShortcut::activatedAmbiguously, key, [key] {
        if (TEscapeKey *top = keyOnTop(key->shown() ? key->shown()->window() : nullptr))
            top->close();
    });
    return key;
}

QShortcut *closeOnEscape(QWidget *window)
{
    return closeOnEscape(window, [window] { window->close(); });
}

} // namespace trv::ui
