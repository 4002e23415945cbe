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

} // namespace trv::ui
