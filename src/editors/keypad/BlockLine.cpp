/*
 * Builds one action line with the shared BuildLine and adapts it to a block that has its own
 * insert image.
 */
#include "editors/keypad/BlockLine.h"

#include <QLabel>
#include <QPushButton>

TLineSetup BlockLine(QWidget *parent, int nr, const QString &deleteHint, const TLinePick &pick)
{
    const QString n = QString::number(nr);
    TLineSetup s;
    s.controls = BuildLine(parent, {QStringLiteral("cb") + n, n}, QString(), QString());
    s.controls.lblCaption->hide();
    s.controls.imgEdit->setObjectName(QStringLiteral("btnEdit") + n);
    s.controls.imgEdit->setToolTip(QStringLiteral("Voeg een andere member toe aan deze actie"));
    s.controls.imgDelete->setObjectName(QStringLiteral("btnDelete") + n);
    s.controls.imgDelete->setToolTip(deleteHint);
    // The pointer is cleared along with the delete, so later code finds null instead of a deleted
    // widget.
    delete s.controls.imgInsert;
    s.controls.imgInsert = nullptr;
    s.pick = pick;
    return s;
}
