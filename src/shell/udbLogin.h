#pragma once
// The database login dialog: shown when a project database refuses the
// stored login. OK stores the entered login (FBSettings.ini) and connects to
// the database TheGuid in the project folder; Cancel changes nothing.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TdbLogin : public QDialog {
    Q_OBJECT
public:
    explicit TdbLogin(QWidget *parent = nullptr);

    QLineEdit *edFBUserName = nullptr;
    QLineEdit *edFBUserPasw = nullptr;
    QPushButton *btnShowPassword = nullptr;
    QPushButton *Button2 = nullptr; // OK
    QPushButton *Button1 = nullptr; // Cancel
    QString TheGuid;
    // Whether the last OK connected the database.
    bool Connected = false;

    void Button2Click();

    // Shows the dialog modally; tests replace it to answer without a person.
    static inline std::function<int(TdbLogin &)> RunModal;
    int showModal();

    // Connects the project database TheGuid of the project folder, quietly:
    // the caller reports. Tests replace the connection through ConnectHook.
    static bool ConnectDatabase(const QString &guid);
    static inline std::function<bool(const QString &guid)> ConnectHook;
};
