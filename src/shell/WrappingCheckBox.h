#pragma once
// A check box whose text wraps onto further lines where the panel is narrow
// (a QCheckBox cuts its text off). The box itself is `box` (give it the
// control's object name); a click on the text toggles it, as on a check
// box's own text. GUI thread.
#include <QWidget>

class QCheckBox;
class QLabel;

class TWrappingCheckBox : public QWidget {
public:
    TWrappingCheckBox(const QString &objectName, const QString &text, QWidget *parent = nullptr);

    QCheckBox *box = nullptr;
    QLabel *label = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
