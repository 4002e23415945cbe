#pragma once
// A widget that acts on a mouse press, as a label that stands for a button
// (a hint that inserts, an output's name that selects it). Window thread.
//
//   trv::ui::onPress(lblPlusHint, [this] { InsertTarget(0, FirstFreeRow(0)); });
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace trv::ui {

class PressFilter : public QObject {
public:
    PressFilter(QObject *parent, std::function<void()> press) : QObject(parent), m_press(std::move(press)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        m_press();
        return true;
    }

private:
    std::function<void()> m_press;
};

// Calls press on every mouse press on w (the filter goes with w).
inline void onPress(QWidget *w, std::function<void()> press)
{
    w->installEventFilter(new PressFilter(w, std::move(press)));
}

} // namespace trv::ui
