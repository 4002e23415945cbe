/*
 * Sets a check box without a caption beside a word-wrapping label, and filters the label's events
 * so that a click on the text works the box.
 */
#include "shell/WrappingCheckBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

TWrappingCheckBox::TWrappingCheckBox(const QString &objectName, const QString &text, QWidget *parent) : QWidget(parent)
{
    // The plain name is left for the box, so a lookup by it finds the check box, not this row.
    setObjectName(objectName + QStringLiteral("Row"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    box = new QCheckBox(this);
    box->setObjectName(objectName);
    box->setAccessibleName(text);
    label = new QLabel(text, this);
    label->setObjectName(objectName + QStringLiteral("Text"));
    label->setWordWrap(true);
    label->setBuddy(box);
    label->installEventFilter(this);
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(label, 1);
}

bool TWrappingCheckBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label && event->type() == QEvent::MouseButtonRelease && box->isEnabled()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // click() toggles the box and emits its signals, as a click on the box itself does.
        box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
