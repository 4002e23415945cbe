#pragma once
// The voice-control frame (key "IOT_VoiceCtrl", on the IoT page): composes
// the web address through which an outside voice service commands one
// member with one bus function on the home server's REST interface, and
// tries that address. It stores nothing; the installer copies the address
// from the memo (its password shown with the password entry's show button).
//
//   +--------------------+----------------------------------------------+
//   | lvMembers          | Welke functie wil je gebruiken?  [cbeFunction]|
//   |                    | Hoe wil je de HGW bereiken?                   |
//   |                    |  (o) Intern IP [edInternIP] ( ) Extern IP ... |
//   |                    | gebruikersnaam en wachtwoord [edUser][edPass] |
//   | [x] Alle members   | URL [memURL]                                  |
//   |                    | [Test]  lblTestResult                         |
//   +--------------------+----------------------------------------------+
//
// The address is
//   http://<user>:<password>@<host>:<port>/datasnap/rest/TServerMethodsHGW/CommandMemberID/<MEMBERID>/<word>
// with the port typed after the host ("192.168.1.20:8082"), else the home
// server's REST port (as it answered, else two above the bus port the
// settings name). A test's result stands beside the address it tested
// only: a new address clears it.
// and the home server answers {"<MEMBERID>": "<word>"}.
//
// Window thread only. Nothing here waits: the public address comes from a
// pool task (TMyIP::GetInfo blocks), the home server's port from a remote
// task, and the test's request answers on the event loop.
#include "actions/MemberListItems.h"
#include "shell/EditorPage.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QUrl;
namespace trv::net {
struct HttpResult;
}

class TframeIOT_VoiceCtrl : public QWidget {
public:
    explicit TframeIOT_VoiceCtrl(QWidget *owner);

    void CreateTheForm();
    void ActivateTheForm();
    void cbShowAllChange();
    void FillMembersGrid();
    void lvMembersItemClick();
    void cbeFunctionChange();
    void rbInternIPChange();
    void rbExternIPChange();
    void btnSendTestClick();

    // The address for the selected member and function; rebuilt by every
    // choice, and by every change of the host, user or password once a
    // member is chosen. Shows "Selecteer een Member" when no member is
    // chosen. The memo shows the password as the password entry does
    // (hidden until its show button is down); the test requests the
    // address built.
    void BuildTheURL();
    // The host and port of a typed host: "host:port" gives its own port,
    // a host alone knownPort.
    struct THostPort {
        QString host;
        int port = 0;
    };
    static THostPort HostAndPort(const QString &typed, int knownPort);
    // The address the test requests (with the password).
    const QString &Address() const { return m_address; }
    // The word the address carries for the chosen function ("Timer" for
    // "Timer/Direct").
    QString FunctionWord() const;
    // What the home server's answer to the test means, as the result label
    // shows it.
    QString JudgeAnswer(const QByteArray &answer);
    // A test that got no usable answer, as the result label says it after
    // "Test mislukt: ": what happened and what to check, without the
    // address's user and password.
    static QString VoiceTestFailure(const trv::net::HttpResult &r, const QUrl &url);

    // The home server's REST port (its bus port + 2); 0 while unknown.
    int ThePort = 0;
    // The port an address without one of its own gets: ThePort, or while
    // that is unknown the settings' bus port of the home server + 2.
    int RestPort() const;
    bool Loading = false;
    // A request of the test is under way.
    bool Testing() const { return m_testing; }

    QListWidget *lvMembers;
    QCheckBox *cbShowAll;
    QComboBox *cbeFunction;
    QRadioButton *rbInternIP, *rbExternIP;
    QLineEdit *edInternIP, *edExternIP;
    QLineEdit *edUser, *edPassword;
    QAbstractButton *btnShowPassword;
    QPlainTextEdit *memURL;
    QPushButton *btnSendTest;
    QLabel *lblTestResult;

    static constexpr int MemberIDRole = MemberListItems::MemberIDRole;

private:
    void addMember(trv::DataSet &row);
    void showAddress();

    TEditorPage page{this, QStringLiteral("TframeIOT_VoiceCtrl")};
    QHash<int, QIcon> m_icons; // the members' pictures

    // The member whose address was built last, and the address (with the
    // password, and with it hidden).
    QString m_builtMember;
    QString m_address, m_hiddenAddress;
    bool m_testing = false;
};

// The Philips Hue placeholder (key "IOT_HUE"): a text and an image that
// does nothing yet.
class TframeIOT_Hue : public QWidget {
public:
    explicit TframeIOT_Hue(QWidget *owner);
    void CreateTheForm() {}
    void ActivateTheForm();

    QLabel *lblNotActive;
    QLabel *imgHue;

private:
    TEditorPage page{this, QStringLiteral("TframeIOT_Hue")};
};

// Registers the voice-control frame and the Hue placeholder.
void RegisterIoTEditors();
