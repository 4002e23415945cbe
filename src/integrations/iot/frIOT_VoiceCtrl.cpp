/*
 * Composes the web address that commands one member with one bus function, and tries it against
 * the home server. The choices and typed fields lead to BuildTheURL, which keeps two forms of the
 * address, one with the password and one with it hidden; showAddress picks the form for the memo,
 * and btnSendTestClick requests the first. The public host and the REST port arrive later from
 * tasks and renew an address already built. CreateTheForm fills the function list, each activation
 * the member list. A placeholder frame for Hue and the registration of both frames close the code.
 */
#include "integrations/iot/frIOT_VoiceCtrl.h"

#include "bus/BusEndpoint.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uMyIP.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteTask.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/PasswordEntry.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/EditorRegistry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The bus functions offered, in this order, by code.
constexpr int kFunctions[] = {3, 8, 1, 2, 6, 4};
// The home server answers a few dozen bytes.
constexpr qint64 kVoiceCtrlMaxAnswer = 64 * 1024;
// Stands in the result label from the press of the test button until an answer, a failure or a
// refused address replaces it.
const QString kWaiting = QStringLiteral("Een ogenblik geduld. De test wordt uitgevoerd...");
// The result label's words, in the program's language.
const QString kTestFailed = QStringLiteral("Test mislukt: ");
// These three tell at which step JudgeAnswer stopped: no separator between id and word, another
// word than the address carries, or an id that no member has. The whole answer follows each of
// them.
const QString kWrongAnswer = QStringLiteral("Fout antwoord: ");
const QString kWrongFunction = QStringLiteral("Verkeerde functie: ");
const QString kWrongMember = QStringLiteral("Verkeerde member: ");
// What the memo shows of the password while the password entry hides it.
constexpr QChar kHidden = QChar(0x2022);

// A question over its answer; it wraps rather than widen the window (in
// another language it can be longer).
QLabel *question(QWidget *parent, const QString &name, const QString &text)
{
    QLabel *l = trv::ui::label(parent, name, text);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Puts in the default texts first and connects the signals last, so that setting a default starts
// no handler. No project data is read here; CreateTheForm and ActivateTheForm do that.
TframeIOT_VoiceCtrl::TframeIOT_VoiceCtrl(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeIOT_VoiceCtrl"));
    auto *h = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    lvMembers = trv::ui::named<QListWidget>(this, QStringLiteral("lvMembers"));
    auto *delegate = new trv::ui::TwoLineItemDelegate(40, lvMembers);
    delegate->setDetailRole(MemberListItems::DetailRole);
    lvMembers->setItemDelegate(delegate);
    lvMembers->setMinimumWidth(260);
    lvMembers->setMaximumWidth(320);
    cbShowAll = trv::ui::checkBox(this, QStringLiteral("cbShowAll"), QStringLiteral("Alle members tonen"),
                                  QStringLiteral("Uit: enkel de stappenautomaten en de sferen worden getoond"));
    left->addWidget(lvMembers, 1);
    left->addWidget(cbShowAll);
    h->addLayout(left);

    auto *box = trv::ui::named<QGroupBox>(this, QStringLiteral("gbVoiceCtrl"));
    box->setTitle(QStringLiteral("Genereer een URL voor voice control"));
    auto *v = new QVBoxLayout(box);
    v->addWidget(question(box, QStringLiteral("lblFunction"), QStringLiteral("Welke functie wil je gebruiken?")));
    cbeFunction = trv::ui::named<QComboBox>(box, QStringLiteral("cbeFunction"));
    v->addWidget(cbeFunction);

    v->addWidget(question(box, QStringLiteral("lblHost"), QStringLiteral("Hoe wil je de HGW bereiken?")));
    auto *g = new QGridLayout;
    rbInternIP = trv::ui::withText<QRadioButton>(box, QStringLiteral("rbInternIP"), QStringLiteral("Intern IP gebruiken"));
    rbExternIP = trv::ui::withText<QRadioButton>(box, QStringLiteral("rbExternIP"), QStringLiteral("Extern IP gebruiken"));
    // One group makes the two choices exclusive, so BuildTheURL needs to look at rbInternIP alone:
    // not checked means the external host.
    auto *hosts = new QButtonGroup(this);
    hosts->addButton(rbInternIP);
    hosts->addButton(rbExternIP);
    rbExternIP->setChecked(true);
    edInternIP = trv::ui::lineEdit(box, QStringLiteral("edInternIP"));
    edExternIP = trv::ui::lineEdit(box, QStringLiteral("edExternIP"));
    g->addWidget(rbInternIP, 0, 0);
    g->addWidget(edInternIP, 0, 1);
    g->addWidget(rbExternIP, 1, 0);
    g->addWidget(edExternIP, 1, 1);
    v->addLayout(g);

    v->addWidget(question(box, QStringLiteral("lblCredentials"), QStringLiteral("Welke gebruikersnaam en wachtwoord gebruik je?")));
    edUser = trv::ui::lineEdit(box, QStringLiteral("edUser"), QStringLiteral("app_user"));
    auto *password = new trv::ui::PasswordEntry(box, QStringLiteral("edPassword"));
    edPassword = password->edit;
    btnShowPassword = password->btnShow;
    edPassword->setText(QStringLiteral("VOSKUL"));
    auto *creds = new QHBoxLayout;
    creds->addWidget(edUser);
    creds->addWidget(password);
    v->addLayout(creds);

    v->addWidget(new QLabel(QStringLiteral("URL"), box));
    memURL = trv::ui::named<QPlainTextEdit>(box, QStringLiteral("memURL"));
    memURL->setMaximumHeight(90);
    // Built from the choices above; the password in it shows as the
    // password entry shows it.
    memURL->setReadOnly(true);
    v->addWidget(memURL);
    btnSendTest = trv::ui::button(box, QStringLiteral("btnSendTest"), QStringLiteral("Test"));
    lblTestResult = trv::ui::label(box, QStringLiteral("lblTestResult"), QStringLiteral("..."));
    lblTestResult->setWordWrap(true);
    auto *test = new QHBoxLayout;
    test->addWidget(btnSendTest);
    test->addWidget(lblTestResult, 1);
    v->addLayout(test);
    v->addStretch(1);
    h->addWidget(box, 1);

    connect(cbShowAll, &QCheckBox::toggled, this, [this] { cbShowAllChange(); });
    connect(lvMembers, &QListWidget::itemClicked, this, [this] { lvMembersItemClick(); });
    connect(cbeFunction, &QComboBox::currentIndexChanged, this, [this] {
        // CreateTheForm fills the combo box with Loading raised. Without this test the first
        // addItem, which makes index 0 current, would run BuildTheURL and bring up its prompt to
        // select a member.
        if (!Loading)
            cbeFunctionChange();
    });
    // clicked comes from the button pressed, and not from setChecked; toggled would come from both
    // buttons of the group and build the address twice.
    connect(rbInternIP, &QRadioButton::clicked, this, [this] { rbInternIPChange(); });
    connect(rbExternIP, &QRadioButton::clicked, this, [this] { rbExternIPChange(); });
    connect(btnSendTest, &QPushButton::clicked, this, [this] { btnSendTestClick(); });
    // What is typed counts at once: the address follows the host, user and
    // password as they are typed, once a member is chosen.
    for (QLineEdit *e : {edInternIP, edExternIP, edUser, edPassword})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // The host fields are also filled by code, when the addresses become known. With no
            // member built yet, BuildTheURL would answer that, and each key typed, with its
            // prompt.
            if (!m_builtMember.isEmpty())
                BuildTheURL();
        });
    // Showing or hiding the password only swaps which of the two stored addresses the memo holds.
    // Nothing is rebuilt, so a test result stays.
    connect(btnShowPassword, &QAbstractButton::toggled, this, [this] { showAddress(); });
}

// Starts the lookups and goes on without waiting for their answers, then fills the function list.
// The frame is usable meanwhile: RestPort falls back on the port of the settings, and the external
// host stays as typed until an answer overwrites it.
void TframeIOT_VoiceCtrl::CreateTheForm()
{
    // The public address, when the internet answers.
    ZavCStuff::HasInternetAsync(this, [this](bool online) {
        if (!online)
            return;
        using Answer = std::pair<bool, QString>;
        // The lookup's own success flag travels with the text: a task that ran to its end can
        // still have found no address, so both out.ok() and the flag must hold before the field is
        // overwritten.
        trv::remote::runRemote<Answer>(
            this,
            [] {
                TIPInfo info;
                const bool ok = TMyIP::GetInfo(info);
                return Answer{ok, info.query};
            },
            [this](const trv::remote::Outcome<Answer> &out) {
                if (out.ok() && out.value->first)
                    edExternIP->setText(out.value->second);
            });
    });

    // The home server's address and REST port, when a home-server project is open.
    trv::remote::RemoteConnection &hgw = ZavDSConnectionRemote::instance().sqlHGW;
    if (hgw.connected()) {
        // Shared because the task's lambda holds a copy: the object lives until the task is done
        // with it, after this method has returned.
        auto server = std::make_shared<THGWBusPort>(hgw);
        edInternIP->setText(server->Host());
        trv::remote::runRemote<int>(
            this, [server] { return server->GetServerBusPort(); },
            [this](const trv::remote::Outcome<int> &out) {
                if (!out.ok()) {
                    trv::logError(page.Where(QStringLiteral("CreateTheForm/GetServerBusPort")),
                                  out.errorClass + QStringLiteral(": ") + out.errorMessage);
                    return;
                }
                // The REST interface is two above the bus port: an answer of 8080 makes ThePort
                // 8082. A failed request has returned above and leaves ThePort at 0, which
                // RestPort takes as unknown.
                ThePort = *out.value + 2;
                // An address built meanwhile gets the port.
                const QListWidgetItem *item = lvMembers->currentItem();
                // The selection is tested here too, so that a port arriving after the list was
                // refilled does not raise BuildTheURL's prompt for something the user did not do.
                if (!m_builtMember.isEmpty() && item && item->isSelected())
                    BuildTheURL();
            });
    }

    const TLoadingScope loading(Loading);
    const QStringList &names = ZavCStuff::instance().FunctionList;
    cbeFunction->clear();
    // The text is the name from FunctionList and the code goes along as item data. A code beyond
    // the end of that list gives an empty name, as QStringList::value does. The address is made
    // from the text, not from the code.
    for (int code : kFunctions)
        cbeFunction->addItem(names.value(code), code);
    cbeFunction->setCurrentIndex(0);
}

void TframeIOT_VoiceCtrl::ActivateTheForm()
{
    // The refill drops the list's selection, so a member must be clicked again before a choice
    // builds a new address. The memo keeps the address built last.
    FillMembersGrid();
}

void TframeIOT_VoiceCtrl::cbShowAllChange()
{
    FillMembersGrid();
}

void TframeIOT_VoiceCtrl::addMember(trv::DataSet &row)
{
    QListWidgetItem *item = MemberListItems::Make(row, true, page.Where(QStringLiteral("FillMembersGrid/Picture")), m_icons);
    // The name on the first line; the delegate draws the detail below it.
    item->setText(item->data(MemberListItems::NameRole).toString());
    lvMembers->addItem(item);
}

void TframeIOT_VoiceCtrl::FillMembersGrid()
{
    // Painting is off while the list is emptied and filled. Both steps that can fail run under
    // Guard, so the last line of the method turns painting on again.
    lvMembers->setUpdatesEnabled(false);
    lvMembers->clear();
    trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    page.Guard(QStringLiteral("FillMembersGrid"), [&] {
        if (!members || !members->active())
            return;
        if (cbShowAll->isChecked()) {
            // Under whatever filter the members stand now.
            auto all = members->clone();
            for (all->first(); !all->eof(); all->next())
                addMember(*all);
            // Leaves the lambda only: the shared filter is still ended and painting still resumes
            // below.
            return;
        }
        auto look = members->clone(true);
        trv::DataSet *loops = DataModuleKVS->cdsLoopList;
        // The loop list is made on first need. If it is still not active afterwards, the loops are
        // passed over and the scene members are listed all the same.
        if (loops && !loops->active())
            DataModuleKVS->FindLoops();
        if (loops && loops->active()) {
            // Each member's row found once, not searched for every loop.
            QHash<QString, int> rowOf;
            for (look->first(); !look->eof(); look->next()) {
                const QString id = look->fieldByName(QStringLiteral("MEMBERID")).asString();
                if (!rowOf.contains(id)) // the first row of an id, as a search finds it
                    rowOf.insert(id, look->recNo());
            }
            auto l = loops->clone(true);
            for (l->first(); !l->eof(); l->next()) {
                const QString id = l->fieldByName(QStringLiteral("ActionID")).asString();
                // With member 417 at record 12, a loop whose ActionID is 417 moves look to record
                // 12 and adds that row. The record numbers hold because look gets its filter only
                // after this loop. An ActionID without a member is logged and gets no line.
                if (const auto at = rowOf.constFind(id); at != rowOf.cend()) {
                    look->setRecNo(at.value());
                    addMember(*look);
                } else {
                    trv::logError(page.Where(QStringLiteral("FillMembersGrid/Locate cdsLoopList failed")), id);
                }
            }
        }
        // The scene members of the group controls: addresses 2 and 4 to 11,
        // and the scenes 221 to 229.
        using namespace trv::filters;
        // Both conditions must hold: an "SDim" member at address 7 or 225 is listed, one at
        // address 3 or 12 is not.
        look->setFilter(allOf({startsWith(QStringLiteral("VERSION"), QStringLiteral("SDim")),
                               ranges(QStringLiteral("ADDRESS"), {{2, 2}, {4, 11}, {221, 229}})}));
        look->setFiltered(true);
        for (look->first(); !look->eof(); look->next())
            addMember(*look);
    });
    // A filter another screen left on the members ends here.
    if (members && members->filtered())
        page.Guard(QStringLiteral("FillMembersGrid/Unfilter"), [&] { members->setFiltered(false); });
    lvMembers->setUpdatesEnabled(true);
}

void TframeIOT_VoiceCtrl::lvMembersItemClick()
{
    BuildTheURL();
}

void TframeIOT_VoiceCtrl::cbeFunctionChange()
{
    BuildTheURL();
}

void TframeIOT_VoiceCtrl::rbInternIPChange()
{
    BuildTheURL();
}

void TframeIOT_VoiceCtrl::rbExternIPChange()
{
    BuildTheURL();
}

QString TframeIOT_VoiceCtrl::FunctionWord() const
{
    // The slash in "Timer/Direct" would start another segment of the address's path, so "Timer"
    // alone goes in. Other names are used unchanged, and JudgeAnswer compares the answer with this
    // same word.
    const QString name = cbeFunction->currentText();
    return name == QLatin1String("Timer/Direct") ? QStringLiteral("Timer") : name;
}

int TframeIOT_VoiceCtrl::RestPort() const
{
    // Without an answer of the home server the port of the home server the
    // settings name (its bus port, the REST interface two above), as the
    // menu's web page of the home server has it: an address with port 0
    // reaches nothing.
    return ThePort > 0 ? ThePort : TKVSXEAppIniSettings::ServerBusPort() + 2;
}

TframeIOT_VoiceCtrl::THostPort TframeIOT_VoiceCtrl::HostAndPort(const QString &typed, int knownPort)
{
    const QString text = typed.trimmed();
    // "host:port" typed: that port. A text with more than one ':' (an IPv6
    // address) is a host of its own.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && text.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const int port = text.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port <= 65535)
            return {text.left(colon), port};
    }
    return {text, knownPort};
}

void TframeIOT_VoiceCtrl::BuildTheURL()
{
    QListWidgetItem *item = lvMembers->currentItem();
    // An item can be current without being selected, and after a refill there is no current item,
    // so both are tested.
    if (!item || !item->isSelected()) {
        trv::prompts().message(QStringLiteral("Selecteer een Member"));
        return;
    }
    const QString id = item->data(MemberIDRole).toString();
    page.Guard(QStringLiteral("BuildTheURL"), [&] {
        trv::DataSet *members = DataModuleKVS->cdsMembers;
        // Works on the shared members dataset, not on a clone: a filter left on it would hide the
        // member from locate, and the dataset stands on the chosen member afterwards.
        members->setFiltered(false);
        if (!members->locate(QStringLiteral("MEMBERID"), {id}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("member %1 not found").arg(id));
        // Set before the host is looked at: showAddress tells "member chosen, host missing" from
        // "nothing chosen yet" by this id and an empty address.
        m_builtMember = id;
        const THostPort at = HostAndPort(rbInternIP->isChecked() ? edInternIP->text() : edExternIP->text(), RestPort());
        // No host yet: no address to copy or test, and the memo says so
        // instead of showing an address without a host.
        if (at.host.trimmed().isEmpty()) {
            // An empty address is no valid QUrl, so btnSendTestClick refuses it without a request.
            m_address.clear();
            m_hiddenAddress.clear();
            if (!m_testing)
                lblTestResult->setText(QStringLiteral("..."));
            showAddress();
            return;
        }
        // User and password as the address needs them: a ':' or '@' in
        // either would otherwise change where the address points.
        const QString user = QString::fromUtf8(QUrl::toPercentEncoding(edUser->text()));
        const QString password = QString::fromUtf8(QUrl::toPercentEncoding(edPassword->text()));
        const QString rest = QLatin1Char('@') + at.host + QLatin1Char(':') + QString::number(at.port)
            + QStringLiteral("/datasnap/rest/TServerMethodsHGW/CommandMemberID/")
            + members->fieldByName(QStringLiteral("MEMBERID")).asString() + QLatin1Char('/') + FunctionWord();
        const QString before = m_address;
        m_address = QStringLiteral("http://") + user + QLatin1Char(':') + password + rest;
        // One dot for each character of the encoded password: "p%40ss" gives six. Apart from that
        // both forms are the same.
        m_hiddenAddress = QStringLiteral("http://") + user + QLatin1Char(':') + QString(password.size(), kHidden) + rest;
        // A result told of another address does not stand beside this one.
        if (m_address != before && !m_testing)
            lblTestResult->setText(QStringLiteral("..."));
        showAddress();
    });
}

void TframeIOT_VoiceCtrl::showAddress()
{
    // With no member built yet both addresses are empty, and the memo is simply left blank by the
    // last line.
    if (m_address.isEmpty() && !m_builtMember.isEmpty()) {
        memURL->setPlainText(
            trv::promptText(QStringLiteral("Het adres van de HGW ontbreekt: vul het interne of externe IP-adres in.")));
        return;
    }
    memURL->setPlainText(btnShowPassword->isChecked() ? m_address : m_hiddenAddress);
}

// Takes the answer apart by position, not with a JSON reader. In {"417": "Timer"} the separator
// stands at 5, so the id is the 3 characters from 2, and the word starts at 9, with the closing
// quote and brace chopped off. An answer without the space after the colon has no such separator
// and counts as a wrong answer.
QString TframeIOT_VoiceCtrl::JudgeAnswer(const QByteArray &answer)
{
    const QString body = QString::fromUtf8(answer).trimmed();
    // The length is tested too because {"} passes both the start and the end test with one and the
    // same quote.
    if (!body.startsWith(QLatin1String("{\"")) || !body.endsWith(QLatin1String("\"}")) || body.size() < 4)
        return kTestFailed + body;
    const QString separator = QStringLiteral("\": \"");
    const int at = body.indexOf(separator);
    if (at <= 0)
        return kWrongAnswer + body;
    const QString word = body.mid(at + separator.size()).chopped(2);
    // The address carries "Timer" for "Timer/Direct"; the answer names what the address carried.
    if (word != FunctionWord())
        return kWrongFunction + body;
    const QString id = body.mid(2, at - 2);
    trv::logInfo(QStringLiteral("Vraag op voor: ") + id);
    auto look = DataModuleKVS->cdsMembers->clone(true);
    // An id unknown to the project is a wrong member; a known one that is not the member of the
    // address is named below, with (NOK).
    if (!look->locate(QStringLiteral("MEMBERID"), {id}))
        return kWrongMember + body;
    // Member "Keuken" of group 3, address 12, reads "3.12 Keuken(OK)".
    const QString who = QString::number(look->fieldByName(QStringLiteral("GROUP")).asInteger()) + QLatin1Char('.')
        + QString::number(look->fieldByName(QStringLiteral("ADDRESS")).asInteger()) + QLatin1Char(' ')
        + look->fieldByName(QStringLiteral("NAME")).asString();
    return who + (id == m_builtMember ? QStringLiteral("(OK)") : QStringLiteral("(NOK)"));
}

QString TframeIOT_VoiceCtrl::VoiceTestFailure(const trv::net::HttpResult &r, const QUrl &url)
{
    const QString where = url.host() + QLatin1Char(':') + QString::number(url.port(80));
    // Goes from the most telling cause to the least: refused credentials, another HTTP status,
    // then status 0, where no HTTP answer came and the error class separates a timeout from a
    // failed connection.
    if (r.status == 401 || r.status == 403)
        return QStringLiteral("de HGW server op %1 weigert de gebruiker of het wachtwoord.").arg(where);
    if (r.status != 0)
        return QStringLiteral("de HGW server op %1 antwoordt met fout %2. Kijk het adres na.").arg(where).arg(r.status);
    if (r.errorClass == QLatin1String("ETimeout"))
        return QStringLiteral("geen antwoord van %1 binnen de tijd. Kijk het IP-adres en de poort na.").arg(where);
    return QStringLiteral("geen verbinding met %1. Kijk het IP-adres en de poort na, en of de HGW server aan staat.").arg(where);
}

void TframeIOT_VoiceCtrl::btnSendTestClick()
{
    if (m_testing)
        return;
    // The address built, whatever the memo shows of its password.
    const QUrl url(m_address, QUrl::StrictMode);
    // The address carries the user and password of the home server: they
    // never reach the log or the screen's messages.
    const QString shown = url.isValid() ? url.toString(QUrl::RemoveUserInfo) : QStringLiteral("(geen geldig adres)");
    lblTestResult->setText(kWaiting);
    trv::logInfo(QStringLiteral("URL: ") + shown);
    // Also catches a press before any member was chosen, when the address is still empty. The
    // waiting text set above is then replaced at once.
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        lblTestResult->setText(kTestFailed + QStringLiteral("het adres is geen webadres. Kies een member en het interne "
                                                            "of externe IP-adres, of kijk het adres na."));
        return;
    }
    m_testing = true;
    btnSendTest->setEnabled(false);
    trv::net::HttpGetOptions options;
    // The typed texts, not percent-encoded: the encoding belongs to the address only.
    options.user = edUser->text();
    options.password = edPassword->text();
    options.maxBodyBytes = kVoiceCtrlMaxAnswer;
    // A copy, since m_address can be rebuilt while the request is under way; the answer compares
    // the two.
    const QString tested = m_address;
    trv::net::httpGet(url, ZavCStuff::endpoints().timeoutMs, options, this, [this, url, shown, tested](const trv::net::HttpResult &r) {
        // Comes before each early return below, so the button works again whatever the outcome
        // was.
        m_testing = false;
        btnSendTest->setEnabled(true);
        trv::logInfo(QString::fromUtf8(r.body.left(2000)));
        // The address changed while the test ran: its result belongs to
        // the one tested, not to the address the memo shows now.
        if (m_address != tested) {
            lblTestResult->setText(QStringLiteral("..."));
            return;
        }
        if (!r.ok) {
            QString error = r.error;
            // An error text that quotes the address would carry the password into the log. Both
            // spellings, the readable and the fully encoded one, are replaced by the form without
            // user and password.
            error.replace(url.toString(), shown);
            error.replace(url.toString(QUrl::FullyEncoded), shown);
            trv::logError(page.Where(QStringLiteral("btnSendTestClick")), r.errorClass + QStringLiteral(": ") + error);
            lblTestResult->setText(kTestFailed + VoiceTestFailure(r, url));
            return;
        }
        QString result;
        // If judging fails midway, Guard gives false and the label shows the raw answer after the
        // failure words.
        if (!page.Guard(QStringLiteral("btnSendTestClick/Answer"), [&] { result = JudgeAnswer(r.body); }))
            result = kTestFailed + QString::fromUtf8(r.body);
        lblTestResult->setText(result);
    });
}

// ---------------------------------------------------------------------------
// Hue placeholder

TframeIOT_Hue::TframeIOT_Hue(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeIOT_Hue"));
    auto *v = new QVBoxLayout(this);
    lblNotActive = trv::ui::label(this, QStringLiteral("lblNotActive"), QStringLiteral("Dit scherm is nog niet actief"));
    QFont big = lblNotActive->font();
    big.setPointSize(big.pointSize() + 6);
    lblNotActive->setFont(big);
    imgHue = trv::ui::label(this, QStringLiteral("imgHue"), QString(),
                            QStringLiteral("Open het scherm van de Philips Hue toestellen"));
    // A lamp, drawn: the image opens nothing yet.
    QPixmap lamp(96, 96);
    // A new pixmap's content is undefined until it is filled.
    lamp.fill(Qt::transparent);
    {
        // The painter lives in its own block: it must be done with the pixmap before setPixmap
        // takes it.
        QPainter p(&lamp);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xFF, 0xD5, 0x4F));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(18, 6, 60, 60));
        p.setBrush(QColor(0x80, 0x80, 0x80));
        // The foot starts at 64 while the bulb ends at 66, so the two overlap and no gap shows.
        p.drawRoundedRect(QRectF(34, 64, 28, 24), 4, 4);
    }
    imgHue->setPixmap(lamp);
    // Stretch 1 above and 2 below put the text and lamp at a third of the free height.
    v->addStretch(1);
    v->addWidget(lblNotActive, 0, Qt::AlignHCenter);
    v->addWidget(imgHue, 0, Qt::AlignHCenter);
    v->addStretch(2);
}

void TframeIOT_Hue::ActivateTheForm()
{
    // Empties the selected member in the shared ZavCStuff instance at each activation of this
    // frame.
    ZavCStuff::instance().SelectedMember.clear();
}

void RegisterIoTEditors()
{
    // Each frame is registered under its class name with its create and activate methods, in that
    // order.
    TEditorRegistry::Register(QStringLiteral("TframeIOT_VoiceCtrl"),
                              TEditorRegistry::Frame<TframeIOT_VoiceCtrl>(&TframeIOT_VoiceCtrl::CreateTheForm,
                                                                          &TframeIOT_VoiceCtrl::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeIOT_Hue"),
                              TEditorRegistry::Frame<TframeIOT_Hue>(&TframeIOT_Hue::CreateTheForm,
                                                                    &TframeIOT_Hue::ActivateTheForm));
}
