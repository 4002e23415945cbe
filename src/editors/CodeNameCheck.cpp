/*
 * Judges a typed code name by the member-name rule and shows the verdict on the two widgets,
 * either of which may be null.
 */
#include "editors/CodeNameCheck.h"

#include "data/TRV_CStuff.h"

#include <QVariant>
#include <QWidget>

bool ShowCodeNameCheck(QWidget *rect, QWidget *warning, const QString &name)
{
    const bool valid = ZavCStuff::ValidString(name, QStringLiteral("MemberName"));
    if (rect) {
        rect->setProperty("fill", valid ? QString() : QStringLiteral("#FFDC143C"));
        // Selecting by object name keeps the crimson off child widgets.
        rect->setStyleSheet(valid ? QString() : QStringLiteral("#%1 { background-color: #DC143C; }").arg(rect->objectName()));
    }
    if (warning)
        warning->setVisible(!valid);
    return valid;
}
