/*
 * Ties an editable combo box to a stored number: a picked item and a finished edit both run one
 * check, which commits, restores the stored number or does nothing.
 */
#include "platform/ui/NumberCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace trv::ui {

void ShowComboNumber(QComboBox *box, int value)
{
    const QSignalBlocker quiet(box);
    const QString text = QString::number(value);
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    // An index of -1 (no such item) clears the edit text, so the text is set after it.
    box->setEditText(text);
}

void WireNumberCombo(QComboBox *box, const bool &loading, TNumberComboValue value)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // loading is captured by reference: it is read anew at each signal and must outlive these
    // connections.
    auto take = [box, &loading, v = std::move(value)] {
        if (loading)
            return;
        bool ok = false;
        const int typed = box->currentText().trimmed().toInt(&ok);
        const int stored = v.stored();
        if (!ok || typed < v.low || typed > v.high) {
            ShowComboNumber(box, stored);
            return;
        }
        if (typed != stored)
            v.commit(typed);
    };
    QObject::connect(box, &QComboBox::currentIndexChanged, box, take);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, take);
}

} // namespace trv::ui
