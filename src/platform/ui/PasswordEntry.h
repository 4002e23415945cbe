#pragma once
// A password entry with a show button beside it. The entry itself is
// `edit` and carries the control's object name; the button is the checkable
// "<name>Show", which shows the typed text while it is down. Window thread
// only.
//
//   auto *row = new trv::ui::PasswordEntry(this, "edKey", "Voer een code in");
//   layout->addWidget(row);
//   edKey = row->edit;
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace trv::ui {

class PasswordEntry : public QWidget {
public:
    PasswordEntry(QWidget *parent, const QString &name, const QString &hint = QString());

    QLineEdit *edit = nullptr;
    QToolButton *btnShow = nullptr;
};

} // namespace trv::ui
