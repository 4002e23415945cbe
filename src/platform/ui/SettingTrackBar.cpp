/*
 * Ties a slider, its value text and its optional step buttons to one commit callback. Each value
 * change refreshes the text and, unless the slider is held down, goes on to commitIfNew; releasing
 * the slider goes there too. m_committed holds the last value loaded or handed on, so an equal
 * value is not sent again.
 */
#include "platform/ui/SettingTrackBar.h"

#include <QPushButton>
#include <QSlider>
#include <algorithm>

TSettingTrackBar::TSettingTrackBar(QSlider *bar, const bool &loading, std::function<void(int)> showText,
                                   std::function<void(int)> commit, QPushButton *minus, QPushButton *plus)
    : QObject(bar), m_bar(bar), m_loading(loading), m_show(std::move(showText)), m_commit(std::move(commit))
{
    connect(bar, &QSlider::valueChanged, this, [this] { changed(); });
    connect(bar, &QSlider::sliderReleased, this, [this] { commitIfNew(); });
    // "-" and "+" move the bar by the button step; its change commits.
    if (minus)
        connect(minus, &QPushButton::clicked, this, [this] { m_bar->setValue(m_bar->value() - m_buttonStep); });
    if (plus)
        connect(plus, &QPushButton::clicked, this, [this] { m_bar->setValue(m_bar->value() + m_buttonStep); });
}

void TSettingTrackBar::Load(int value)
{
    // Set before the bar moves: setValue emits valueChanged, and commitIfNew must then find the
    // value equal. Clamped as the slider clamps: on a bar of 0 to 10, Load(15) records 10.
    m_committed = std::clamp(value, m_bar->minimum(), m_bar->maximum());
    m_bar->setValue(value);
    ShowText();
}

int TSettingTrackBar::Value() const
{
    return m_bar ? m_bar->value() : 0;
}

void TSettingTrackBar::ShowText()
{
    if (m_bar && m_show)
        m_show(m_bar->value());
}

void TSettingTrackBar::changed()
{
    ShowText();
    // While the mouse drags the bar only the text follows; the value is
    // committed when it is released.
    if (!m_bar->isSliderDown())
        commitIfNew();
}

void TSettingTrackBar::commitIfNew()
{
    if (m_loading || !m_bar || m_bar->value() == m_committed)
        return;
    m_committed = m_bar->value();
    if (m_commit)
        m_commit(m_committed);
}
