#include "platform/ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>

namespace trv::ui {

namespace {

// The made icon is shared by the engine's clones (a copy of the icon that
// is changed gets a clone), so it is made once for all of them.
struct Made {
    std::function<QIcon()> make;
    QIcon icon;
    bool done = false;

    const QIcon &get()
    {
        if (!done) {
            done = true;
            icon = make();
            make = nullptr;
        }
        return icon;
    }
};

class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<Made> made) : m_made(std::move(made)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_made->get().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_made->get().pixmap(size, mode, state);
    }
    // Asked with the size in device pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return m_made->get().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_made->get().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_made->get().availableSizes(mode, state);
    }
    bool isNull() override { return m_made->done && m_made->icon.isNull(); }
    QString key() const override { return QStringLiteral("trv::ui::DeferredIcon"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(m_made); }

private:
    std::shared_ptr<Made> m_made;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make)
{
    auto made = std::make_shared<Made>();
    made->make = std::move(make);
    return QIcon(new DeferredIconEngine(std::move(made)));
}

} // namespace trv::ui
