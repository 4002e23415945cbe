#pragma once
// The voice-control frame (key "IOT_VoiceCtrl", on the IoT page): composes
// the web address through which an outside voice service commands one
// member with one bus function on the home server's REST interface, and
// tries that address. It stores nothing; the installer copies the address
// from the memo.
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
// and the home server answers {"<MEMBERID>": "<word>"}.
//
// Window thread only. Nothing here waits: the public address comes from a
// pool task (TMyIP::GetInfo blocks), the home server's port from a remote
// task, and the test's request answers on the event loop.
#include "actions/MemberListItems.h"
#include "shell/EditorPage.h"

#include <QWidget>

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
    // choice. Shows "Selecteer een Member" when no member is chosen.
    void BuildTheURL();
    // The word the address carries for the chosen function ("Timer" for
    // "Timer/Direct").
    QString FunctionWord() const;
    // What the home server's answer to the test means, as the result label
    // shows it.
    QString JudgeAnswer(const QByteArray &answer);
    // A test that got no usable answer, as the result label says it after
    // "Test failed: ": what happened and what to check, without the
    // address's user and password.
    static QString VoiceTestFailure(const trv::net::HttpResult &r, const QUrl &url);

    // The home server's REST port (its bus port + 2); 0 while unknown.
    int ThePort = 0;
    bool Loading = false;
    // A request of the test is under way.
    bool Testing() const { return m_testing; }

    QListWidget *lvMembers;
    QCheckBox *cbShowAll;
    QComboBox *cbeFunction;
    QRadioButton *rbInternIP, *rbExternIP;
    QLineEdit *edInternIP, *edExternIP;
    QLineEdit *edUser, *edPassword;
    QPlainTextEdit *memURL;
    QPushButton *btnSendTest;
    QLabel *lblTestResult;

    static constexpr int MemberIDRole = MemberListItems::MemberIDRole;

private:
    void addMember(trv::DataSet &row);

    TEditorPage page{this, QStringLiteral("TframeIOT_VoiceCtrl")};
    QHash<int, QIcon> m_icons; // the members' pictures

    // The member whose address was built last.
    QString m_builtMember;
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
