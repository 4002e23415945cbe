#include "platform/ui/ScreenFit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace trv::ui {

namespace {

const char *const kScrollable = "trvMadeScrollable";
const char *const kSizedToPage = "trvSizedToPage";
const char *const kOwnPolicy = "trvOwnSizePolicy";
const char *const kFrameSeen = "trvFrameSeen";

// The hidden pages ignore their size, the shown one has its own again.
void followCurrentPage(QStackedWidget *pages)
{
    QWidget *shown = pages->currentWidget();
    bool changed = false;
    for (int i = 0; i < pages->count(); ++i) {
        QWidget *page = pages->widget(i);
        QVariant own = page->property(kOwnPolicy);
        if (!own.isValid()) {
            own = QVariant::fromValue(page->sizePolicy());
            page->setProperty(kOwnPolicy, own);
        }
        const QSizePolicy want = page == shown ? own.value<QSizePolicy>()
                                               : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        if (page->sizePolicy() != want) {
            page->setSizePolicy(want);
            changed = true;
        }
    }
    if (changed)
        pages->updateGeometry();
}

// The frame's extra size around the window's own area (0 before the window
// system has given it a frame).
QSize frameExtra(const QWidget *w)
{
    const QRect frame = w->frameGeometry();
    const QRect own = w->geometry();
    return QSize(std::max(0, frame.width() - own.width()), std::max(0, frame.height() - own.height()));
}

// Ordinary windows and dialogs; not menus, combo lists, tool tips, the
// splash or a window the desktop shows as a whole screen.
bool isFittedWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QScrollArea *newScrollArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("scrWindowContents"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// A drop-down list as wide as its longest item needs (the list's own
// padding included, which the box's width hint leaves out): an item is read
// whole, not "Eve…day", and the list stays on the screen.
void fitDropDownList(QComboBox *box, QWidget *list)
{
    QAbstractItemView *view = box->view();
    const int scrollBar = view->verticalScrollBar()->isVisible() ? view->verticalScrollBar()->width() : 0;
    const int need = view->sizeHintForColumn(0) + (list->width() - view->viewport()->width()) + scrollBar;
    if (need <= list->width())
        return;
    QRect r = list->geometry();
    r.setWidth(need);
    list->setGeometry(FitRect(r, AvailableArea(box)));
}

class TWindowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::Polish) {
            if (auto *pages = qobject_cast<QStackedWidget *>(o))
                SizeToCurrentPage(pages);
        }
        // A window manager gives a window its frame after the window is
        // shown (the client area then moves down by the title bar): the
        // frame, not the client area, must fit. Refitted when the frame
        // turns up or changes, not at every move the user makes.
        if (t == QEvent::Move && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            const QSize extra = frameExtra(w);
            if (isFittedWindow(w) && w->isVisible() && !m_busy && w->property(kFrameSeen).toSize() != extra) {
                w->setProperty(kFrameSeen, extra);
                fit(w);
            }
        }
        if (t == QEvent::Show && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            if (auto *box = qobject_cast<QComboBox *>(static_cast<QWidget *>(o)->parentWidget()))
                fitDropDownList(box, static_cast<QWidget *>(o));
        if ((t == QEvent::Show || t == QEvent::Resize) && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (isFittedWindow(w) && w->isVisible() && !m_busy) {
                w->setProperty(kFrameSeen, frameExtra(w));
                fit(w);
                if (t == QEvent::Show) {
                    // A window that places itself when it is shown does so
                    // after this event: fitted again once that is done.
                    QPointer<QWidget> later(w);
                    QTimer::singleShot(0, this, [this, later] {
                        if (later && later->isVisible() && isFittedWindow(later))
                            fit(later);
                    });
                }
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    void fit(QWidget *w)
    {
        m_busy = true;
        const QRect area = AvailableArea(w);
        if (!area.isEmpty()) {
            const QSize room = area.size() - frameExtra(w);
            const QSize need = MinimumWindowSize(w);
            if (need.width() > room.width() || need.height() > room.height())
                MakeScrollable(w);
            FitOnScreen(w);
        }
        m_busy = false;
    }

    bool m_busy = false;
};

} // namespace

QRect AvailableArea(const QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect FitRect(const QRect &want, const QRect &area)
{
    if (area.isEmpty())
        return want;
    QRect r = want;
    r.setWidth(std::min(std::max(r.width(), 0), area.width()));
    r.setHeight(std::min(std::max(r.height(), 0), area.height()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QSize MinimumWindowSize(const QWidget *window)
{
    QSize need = window->minimumSize();
    if (QLayout *l = window->layout()) {
        if (l->sizeConstraint() != QLayout::SetNoConstraint)
            need = need.expandedTo(l->totalMinimumSize());
    }
    return need;
}

QSize ContentsMinimumSize(const QWidget *window)
{
    if (IsMadeScrollable(window)) {
        const auto *main = qobject_cast<const QMainWindow *>(window);
        const QWidget *holder = main ? main->centralWidget() : window->findChild<QScrollArea *>(QStringLiteral("scrWindowContents"), Qt::FindDirectChildrenOnly);
        if (const auto *area = qobject_cast<const QScrollArea *>(holder); area && area->widget()) {
            const QWidget *contents = area->widget();
            QSize need = contents->minimumSizeHint().expandedTo(contents->minimumSize());
            // A main window's menu bar above the contents.
            if (main && main->menuWidget() && main->menuWidget()->isVisible())
                need.rheight() += main->menuWidget()->sizeHint().height();
            return need;
        }
    }
    return MinimumWindowSize(window);
}

bool FitOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return false;
    const QSize extra = frameExtra(window);
    const QRect frame(window->frameGeometry().topLeft(), window->size() + extra);
    const QRect fitted = FitRect(frame, area);
    if (fitted == frame)
        return false;
    const QSize size = (fitted.size() - extra).expandedTo(QSize(1, 1));
    if (size != window->size())
        window->resize(size);
    // A top-level window's place is its frame's.
    MoveFrameTo(window, fitted.topLeft());
    return true;
}

void MoveFrameTo(QWidget *window, const QPoint &pos)
{
    if (!window)
        return;
    if (window->isWindow() && window->isVisible() && window->windowHandle()) {
        // The widget's move gives the window its new place at once (where
        // the platform places windows itself, as the offscreen one does);
        // the frame's place is the request a window manager follows.
        window->move(pos);
        window->windowHandle()->setFramePosition(pos);
        return;
    }
    window->move(pos);
}

bool MakeScrollable(QWidget *window)
{
    if (!window || IsMadeScrollable(window))
        return false;
    bool moved = false;
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        if (QWidget *contents = main->takeCentralWidget()) {
            window->setMinimumSize(0, 0);
            QScrollArea *area = newScrollArea(main);
            area->setWidget(contents);
            main->setCentralWidget(area);
            // Shown now, not when the event loop next turns.
            area->show();
            moved = true;
        }
    } else if (QLayout *l = window->layout()) {
        const QMargins margins = l->contentsMargins();
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("wndBody"));
        // Takes the layout off the window, with the controls it holds.
        body->setLayout(l);
        // The window's own minimum came from that layout.
        window->setMinimumSize(0, 0);
        QScrollArea *area = newScrollArea(window);
        area->setWidget(body);
        auto *outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(area);
        area->show();
        l->setContentsMargins(margins);
        moved = true;
    }
    // A minimum size set on the window itself no longer than the screen.
    const QRect avail = AvailableArea(window);
    if (!avail.isEmpty()) {
        const QSize room = avail.size() - frameExtra(window);
        const QSize min = window->minimumSize();
        window->setMinimumSize(std::min(min.width(), room.width()), std::min(min.height(), room.height()));
    }
    window->setProperty(kScrollable, true);
    return moved;
}

void SizeToCurrentPage(QStackedWidget *pages)
{
    if (!pages || pages->property(kSizedToPage).toBool())
        return;
    pages->setProperty(kSizedToPage, true);
    QObject::connect(pages, &QStackedWidget::currentChanged, pages, [pages] { followCurrentPage(pages); });
    // A page added later: its place in the list is known once it is in.
    class TPageAdded : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::ChildAdded) {
                auto *pages = static_cast<QStackedWidget *>(o);
                QTimer::singleShot(0, pages, [pages] { followCurrentPage(pages); });
            }
            return false;
        }
    };
    pages->installEventFilter(new TPageAdded(pages));
    followCurrentPage(pages);
}

bool IsMadeScrollable(const QWidget *window)
{
    return window && window->property(kScrollable).toBool();
}

void KeepWindowsOnScreen()
{
    static QPointer<TWindowWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new TWindowWatcher(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace trv::ui
