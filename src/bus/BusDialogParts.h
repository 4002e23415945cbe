#pragma once
// Parts the bus link's member dialogs (upload, read-out) share: the title
// row with its help button, the "Geselecteerde module" box and the
// member's caption. Window thread.
#include <QString>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
namespace trv {
class DataSet;
}

namespace busdialog {
// A bold, larger, wrapping title (object name titleName) and the flat "?"
// help button imgHelp, in one row.
QHBoxLayout *TitleRow(QWidget *parent, const QString &titleName, const QString &text, QLabel *&title, QPushButton *&help);
// The box gbSelectedMember with the bold caption label lblSelectedMember.
QGroupBox *SelectedMemberBox(QWidget *parent, QLabel *&caption);
// "group.address name" of the current member.
QString MemberCaption(trv::DataSet *members);
} // namespace busdialog
