#include "platform/ui/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace trv::ui {

namespace {

// Sees the window's first paint event, then leaves; the work goes to the
// event queue, so it runs after the paint that is under way has ended.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, QObject *context, std::function<void()> work)
        : QObject(window), m_context(context), m_work(std::move(work))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->type() != QEvent::Paint || m_fired)
            return false;
        m_fired = true;
        parent()->removeEventFilter(this);
        if (m_context)
            QTimer::singleShot(0, m_context.data(), std::move(m_work));
        deleteLater();
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
    bool m_fired = false;
};

} // namespace

void AfterFirstPaint(QWidget *window, QObject *context, std::function<void()> work)
{
    if (!window || !context || !work)
        return;
    window->installEventFilter(new FirstPaintWatch(window, context, std::move(work)));
}

} // namespace trv::ui
