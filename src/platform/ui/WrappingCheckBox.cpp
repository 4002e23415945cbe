/*
 * Builds a row of a check box without text and a word-wrapped label that stands in for it. The
 * label's events pass through this widget's filter, which turns a left-button release into a click
 * of the box.
 */
#include "platform/ui/WrappingCheckBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace trv::ui {

WrappingCheckBox::WrappingCheckBox(QWidget *parent, const QString &name, const QString &text, const QString &hint)
    : QWidget(parent)
{
    setObjectName(name + QStringLiteral("Row"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    box = new QCheckBox(this);
    box->setObjectName(name);
    // The box has no text of its own, so a screen reader gets it from here.
    box->setAccessibleName(text);
    label = new QLabel(text, this);
    label->setObjectName(name + QStringLiteral("Text"));
    label->setWordWrap(true);
    label->setBuddy(box);
    label->installEventFilter(this);
    if (!hint.isEmpty()) {
        box->setToolTip(hint);
        label->setToolTip(hint);
    }
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(label, 1);
}

bool WrappingCheckBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label && event->type() == QEvent::MouseButtonRelease && box->isEnabled()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // click() toggles the box and emits its signals as a user's click does.
        box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace trv::ui
