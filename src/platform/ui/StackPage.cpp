#include "platform/ui/StackPage.h"

namespace trv::ui {

StackPage::StackPage(QWidget *parent) : QWidget(parent) {}

QSize StackPage::sizeHint() const
{
    return resting() ? QSize(0, 0) : QWidget::sizeHint();
}

QSize StackPage::minimumSizeHint() const
{
    return resting() ? QSize(0, 0) : QWidget::minimumSizeHint();
}

int StackPage::heightForWidth(int width) const
{
    return resting() ? -1 : QWidget::heightForWidth(width);
}

void StackPage::setVisible(bool visible)
{
    if (visible) {
        // On before showing: with the page control's updates off (a page
        // change), they come on with the page control's, for all it holds.
        setUpdatesEnabled(true);
        QWidget::setVisible(true);
    } else {
        QWidget::setVisible(false);
        setUpdatesEnabled(false);
    }
}

} // namespace trv::ui
