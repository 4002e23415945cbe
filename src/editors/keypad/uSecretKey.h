#pragma once
// The installation-key dialog ("De sleutel"), opened modally from the main
// menu's "Secret Key" (and from the keypad code editor's key button). The
// installer enters six characters; OK makes the security string the fixed
// prefix followed by them (an empty entry: the default key), Cancel leaves
// it as it was. Nothing is saved: the key lives in memory only
// (uEnDeCryptString.h).
//
// OK is enabled only for an empty entry or for six characters whose whole
// key the cipher accepts (no character twice, none outside the alphabet or
// in the prefix): a key the cipher refuses would store every code typed
// afterwards empty.
//
// One instance, made on first use with the main window as owner and shown
// with open() (modal, no nested event loop); while it shows the main
// window's layout is blurred. Window thread only.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSecretKey : public QDialog {
public:
    explicit TSecretKey(QWidget *owner);

    // The ten characters before the entry (capital letters and one hyphen,
    // all different, no digit).
    static inline const QString KeyPrefix = QStringLiteral("GJXW-PDKFY");
    static constexpr int EntryLength = 6;
    // The security string an entry gives: the default key for an empty
    // entry, else the prefix followed by the entry.
    static QString KeyFor(const QString &entry);
    // Whether OK takes the entry.
    static bool Acceptable(const QString &entry);

    // The registry's activation: shows the dialog modally.
    void FormActivate();
    // Fills the entry with the key in use (empty for the default key).
    void FormShow();
    void edKeyChange();
    void btnOKClick();

    QLabel *lblTitle = nullptr, *lblPrompt = nullptr, *lblInfo = nullptr;
    QLineEdit *edKey = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    QCheckBox *cbSummary = nullptr;

private:
    void centreOnOwner();
};
