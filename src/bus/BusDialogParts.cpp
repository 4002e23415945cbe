/*
 * Builds the widgets that the member dialogs have in common and formats the caption they show. New
 * labels and buttons are handed back through reference parameters, so that the dialog can fill and
 * connect them itself.
 */
#include "bus/BusDialogParts.h"

#include "platform/dataset/RowAccess.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/NamedWidgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace busdialog {

QHBoxLayout *TitleRow(QWidget *parent, const QString &titleName, const QString &text, QLabel *&title, QPushButton *&help)
{
    // The row is created without a parent; the caller has to put it into a layout.
    auto *row = new QHBoxLayout;
    title = trv::ui::label(parent, titleName, text);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setBold(true);
    title->setFont(f);
    title->setWordWrap(true);
    help = trv::ui::button(parent, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    help->setFixedSize(28, 28);
    help->setFlat(true);
    // The title takes all spare width, while the button keeps its fixed size and stays at the top
    // when the title wraps over several lines.
    row->addWidget(title, 1);
    row->addWidget(help, 0, Qt::AlignTop);
    return row;
}

QGroupBox *SelectedMemberBox(QWidget *parent, QLabel *&caption)
{
    auto *box = trv::ui::named<QGroupBox>(parent, QStringLiteral("gbSelectedMember"));
    box->setTitle(QStringLiteral("Geselecteerde module"));
    auto *l = new QVBoxLayout(box);
    // A long member name ends in "…" (whole in the tool tip).
    caption = new trv::ui::ElideLabel(box, QStringLiteral("lblSelectedMember"));
    QFont f = caption->font();
    f.setBold(true);
    // font() gave a copy, so the bold version has to be set back.
    caption->setFont(f);
    l->addWidget(caption);
    return box;
}

QString MemberCaption(trv::DataSet *members)
{
    // Group and address as every other screen writes them: "2.17".
    return trv::currentText(members, QStringLiteral("GROUP")) + QLatin1Char('.')
           + trv::currentText(members, QStringLiteral("ADDRESS")) + QLatin1Char(' ')
           + trv::currentText(members, QStringLiteral("NAME"));
}

} // namespace busdialog
