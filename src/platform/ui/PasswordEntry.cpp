/*
 * Builds a row of a masked line edit and a checkable button, whose toggled state switches only the
 * edit's echo mode and leaves the typed text as it is.
 */
#include "platform/ui/PasswordEntry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace trv::ui {

PasswordEntry::PasswordEntry(QWidget *parent, const QString &name, const QString &hint) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    if (!hint.isEmpty())
        edit->setToolTip(hint);
    btnShow = new QToolButton(this);
    btnShow->setObjectName(name + QStringLiteral("Show"));
    btnShow->setText(QStringLiteral("Toon"));
    btnShow->setToolTip(QStringLiteral("Toon de tekst"));
    btnShow->setCheckable(true);
    // A click on the button leaves the focus in the entry, so typing goes on, and Tab skips the
    // button.
    btnShow->setFocusPolicy(Qt::NoFocus);
    connect(btnShow, &QToolButton::toggled, edit,
            [this](bool on) { edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    row->addWidget(edit, 1);
    row->addWidget(btnShow);
}

} // namespace trv::ui
