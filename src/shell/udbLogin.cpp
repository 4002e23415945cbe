/*
 * Asks for the Firebird login and tries it at once. The constructor builds the form; OK runs
 * Button2Click, which copies the fields to FBUser and FBPassword, has them saved, connects to
 * TheGuid and closes the dialog. The caller sets TheGuid before showModal and reads Connected
 * after it. Two static hooks can stand in for the modal loop and for the connection.
 */
#include "shell/udbLogin.h"
#include "platform/core/Prompt.h"

#include "data/KVD_DSConnection.h"
#include "data/uFirebirdSettings.h"
#include "platform/log/Log.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdbLogin::TdbLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dbLogin"));
    setWindowTitle(QStringLiteral("Firebird Database"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *heading = new QLabel(
        QStringLiteral("Je gebruikersnaam en of wachtwoord voor de Firebird Database zijn niet correct!"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setWordWrap(true);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    lay->addWidget(heading);

    auto *form = new QFormLayout;
    edFBUserName = new QLineEdit(this);
    edFBUserName->setObjectName(QStringLiteral("edFBUserName"));
    // Only a hint: a field left empty gives an empty FBUser, not this text.
    edFBUserName->setPlaceholderText(QStringLiteral("sysdba"));
    auto *lblUser = new QLabel(QStringLiteral("Gebruikersnaam:"), this);
    lblUser->setObjectName(QStringLiteral("Label2"));
    form->addRow(lblUser, edFBUserName);

    auto *pwRow = new QHBoxLayout;
    edFBUserPasw = new QLineEdit(this);
    edFBUserPasw->setObjectName(QStringLiteral("edFBUserPasw"));
    edFBUserPasw->setEchoMode(QLineEdit::Password);
    edFBUserPasw->setPlaceholderText(QStringLiteral("plumtower"));
    btnShowPassword = new QPushButton(QStringLiteral("👁"), this);
    btnShowPassword->setObjectName(QStringLiteral("PasswordEditButton1"));
    btnShowPassword->setCheckable(true);
    btnShowPassword->setFixedWidth(32);
    // Switches the display only; the text typed so far stays in the field.
    connect(btnShowPassword, &QPushButton::toggled, this,
            [this](bool on) { edFBUserPasw->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    pwRow->addWidget(edFBUserPasw);
    pwRow->addWidget(btnShowPassword);
    auto *lblPw = new QLabel(QStringLiteral("Paswoord: "), this);
    lblPw->setObjectName(QStringLiteral("Label3"));
    form->addRow(lblPw, pwRow);
    lay->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter in a field presses OK.
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    lay->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Goes past Button2Click, so the login values and Connected keep what they had.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 180);
}

// Saving takes no arguments, so both values must be assigned before it. A failed save is only
// logged, and the connection is still tried.
void TdbLogin::Button2Click()
{
    FBUser = edFBUserName->text();
    FBPassword = edFBUserPasw->text();
    if (!TFirebirdSettings::SaveFireBirdSettings())
        trv::logError(QStringLiteral("TdbLogin.Button2Click/SaveFireBirdSettings"), QStringLiteral("login not stored"));
    // The opening of the project checks the result and asks again when the
    // database still refuses.
    Connected = ConnectDatabase(TheGuid);
    // Closes as accepted even when the connection failed: the dialog's result tells that OK was
    // pressed, Connected tells whether it worked.
    accept();
}

int TdbLogin::showModal()
{
    // The hook gets the dialog itself, so it can fill the fields and call Button2Click before it
    // returns a result.
    if (RunModal)
        return RunModal(*this);
    // Has to be a named local: it then lives until exec() returns and spans the whole time the
    // dialog is open.
    trv::ModalDialogTime counted;
    return exec();
}

bool TdbLogin::ConnectDatabase(const QString &guid)
{
    if (ConnectHook)
        return ConnectHook(guid);
    return ZavDSConnection::instance().Connect2LocalDataBase(guid, QString(), true);
}
