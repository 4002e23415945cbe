#pragma once
// A setting shown on a track bar (QSlider) with its value text and, where
// the screen has them, "-" and "+" buttons: what the editors store from a
// bar is the committed value, never each step of a drag. Window thread.
#include <QObject>
#include <QPointer>
#include <functional>

class QPushButton;
class QSlider;

// A setting on a track bar, with "-" and "+" buttons where the editor has
// them. Moving the bar with the mouse only shows the value's text; a
// committed value (the bar released, a key, "-" or "+") is handed to commit
// once, and not while loading. "-" at the minimum and "+" at the maximum
// change nothing and send nothing.
class TSettingTrackBar : public QObject {
public:
    TSettingTrackBar(QSlider *bar, const bool &loading, std::function<void(int)> showText,
                     std::function<void(int)> commit, QPushButton *minus = nullptr, QPushButton *plus = nullptr);
    // Shows a stored value without committing it.
    void Load(int value);
    int Value() const;
    // How far "-" and "+" move the bar (1; a bar of half degrees moves a
    // whole degree, 2).
    void SetButtonStep(int step) { m_buttonStep = step; }
    // Shows the text of the value shown again (a unit box changed).
    void ShowText();

private:
    void changed();
    void commitIfNew();

    QPointer<QSlider> m_bar;
    const bool &m_loading;
    std::function<void(int)> m_show, m_commit;
    int m_committed = -1;
    int m_buttonStep = 1;
};
