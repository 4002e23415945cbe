#pragma once
// The question whether a connection's actions move into a multi-push slot
// when the connection goes into multi-push mode: "Ja" with the number of
// presses chosen in cmbStandardToMulti (1 to 8), or "Nee".
//
// Opened window-modal without an event loop of its own: the caller connects
// to accepted() (read ChosenIndex() there) and finished() (either answer,
// also closing the window).
#include <QDialog>

class QComboBox;
class QPushButton;

class TStandardToMulti : public QDialog {
public:
    explicit TStandardToMulti(QWidget *owner);

    // The index of the chosen number: 0 for "1" .. 7 for "8".
    int ChosenIndex() const;

    QComboBox *cmbStandardToMulti = nullptr;
    QPushButton *btnOK = nullptr, *btnNo = nullptr;
};
