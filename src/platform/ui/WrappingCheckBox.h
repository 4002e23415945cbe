#pragma once
// A check box whose text wraps onto further lines where its place is narrow
// (a QCheckBox cuts its text off). The box itself is `box` and carries the
// control's object name; the text is the label "<name>Text"; a click on the
// text toggles the box, as on a check box's own text. Window thread only.
//
//   auto *row = new trv::ui::WrappingCheckBox(page, "cbAutoErase", "Bij manuele ...");
//   layout->addWidget(row);
//   cbAutoErase = row->box;
#include <QWidget>

class QCheckBox;
class QLabel;

namespace trv::ui {

class WrappingCheckBox : public QWidget {
public:
    WrappingCheckBox(QWidget *parent, const QString &name, const QString &text, const QString &hint = QString());

    QCheckBox *box = nullptr;
    QLabel *label = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace trv::ui
