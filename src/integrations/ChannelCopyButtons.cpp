/*
 * Makes the two named buttons on parent and hands them back through the reference arguments; the
 * row returned has no parent yet, so the caller must put it into a layout of its own.
 */
#include "integrations/ChannelCopyButtons.h"

#include "platform/ui/NamedWidgets.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *ChannelCopyButtons(QWidget *parent, QPushButton *&copy, QPushButton *&paste)
{
    auto *row = new QHBoxLayout;
    copy = trv::ui::button(parent, QStringLiteral("btnCopyLinks"), QStringLiteral("Kopieer"),
                           QStringLiteral("Kopieer de gegevens van de 8 kanalen"));
    paste = trv::ui::button(parent, QStringLiteral("btnPasteLinks"), QStringLiteral("Plak"),
                            QStringLiteral("Plak de gegevens voor 8 kanalen"));
    paste->setEnabled(false);
    row->addWidget(copy);
    row->addWidget(paste);
    row->addStretch();
    return row;
}
