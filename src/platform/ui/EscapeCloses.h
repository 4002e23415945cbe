#pragma once
// Escape closes what lies over a window (a pop-up, a panel that disables
// the page under it, a page that waits for OK or Cancel, the picker beside
// an editor) the way its own close or cancel does.
//
// The key belongs to the widget that is shown over the window: it acts
// only while that widget is shown and enabled and its window is the active
// one, wherever the focus is in that window (a panel opened by a button
// that keeps the focus closes as well). With two such widgets shown at once
// in one window (a panel of an editor under a pop-up of its frame), each
// press closes one of them. Window thread only.
//
//   trv::ui::closeOnEscape(rectFlank, [this] { closeOver(rectFlank); });
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <functional>
#include <utility>

namespace trv::ui {

inline QShortcut *closeOnEscape(QWidget *shown, std::function<void()> close)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_Escape), shown);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, shown, close);
    QObject::connect(key, &QShortcut::activatedAmbiguously, shown, std::move(close));
    return key;
}

} // namespace trv::ui
