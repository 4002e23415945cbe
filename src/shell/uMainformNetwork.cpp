// The internet check of the main window (is the internet reachable, and
// where is the public address: the network panel under the internet
// button) and the update indicator of the home bar. The web look-ups run on
// a pool thread; the window thread shows their outcome.
#include "shell/uMainform.h"

#include "data/TRV_CStuff.h"
#include "data/uMyIP.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteTask.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/uConfig.h"
#include "shell/MainformWidgets.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSysInfo>

namespace {

// Keeps what is known about the internet and about updates in two records, m_internet and
// m_update, and paints the widgets from them. A click on btnInternet opens the panel and calls
// GetInternetDetails(), which empties the first record, sends the look-ups to a pool thread and
// fills it from the newest check. ShowUpdateState() receives the result of the update check,
// stores it in the second record and shows it on the home bar. Both painting methods return at
// once until m_mainPageMade is set; the records keep the result meanwhile.
const QString kNotConnected = QStringLiteral("Niet Verbonden met het internet");
const QString kConnected = QStringLiteral("Verbonden met het internet");
// Room between a floating panel and the window's edge.
constexpr int kPanelMargin = 6;

// The object name is what lets the badge be found by name later; the hint belongs to the badge and
// is separate from the tooltip of the button under it.
QLabel *badge(const char *name, QPushButton *button, const QColor &fill, const QString &glyph, const QString &hint)
{
    auto *b = new TButtonBadge(button, fill, glyph);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
}

// What the pool thread found.
struct TInternetDetails {
    // False covers both an unreachable internet and a look-up that failed; `info` is not used
    // then.
    bool asked = false; // the internet is reachable and the service answered "success"
    TIPInfo info;
};

} // namespace

// Creates the widgets of both subjects in their starting state: not connected, and no update badge
// at all. Navigation, homeBar and rectHome must exist before this runs, as they are used without a
// check.
void TMainform::buildNetworkWidgets()
{
    // ---- the internet button and its panel ----
    // On the left bar once it is made (MainAreaBuilt); until then held by
    // the window, hidden.
    btnInternet = trv::ui::button(this, QStringLiteral("btnInternet"), QStringLiteral("Internet"), kNotConnected);
    btnInternet->hide();
    imgInternetOn = badge("imgInternetOn", btnInternet, QColor(0x2e, 0x7d, 0x32), QStringLiteral("\u2713"), kConnected);
    imgInternetOff = badge("imgInternetOff", btnInternet, QColor(0x8a, 0x8a, 0x8a), QStringLiteral("\u2013"), kNotConnected);
    imgInternetOn->hide();

    QPushButton *close = nullptr;
    rectNetwork = MakePanel(this, QStringLiteral("rectNetwork"), QStringLiteral("Netwerk"), &close);
    rectNetwork->setFixedWidth(400);
    lblNetworkInternet = trv::ui::label(rectNetwork, QStringLiteral("lblNetworkInternet"), kNotConnected);
    QFont bold = lblNetworkInternet->font();
    bold.setBold(true);
    lblNetworkInternet->setFont(bold);
    Label1 = trv::ui::label(rectNetwork, QStringLiteral("Label1"));
    Label2 = trv::ui::label(rectNetwork, QStringLiteral("Label2"));
    Label5 = trv::ui::label(rectNetwork, QStringLiteral("Label5"));
    Label7 = trv::ui::label(rectNetwork, QStringLiteral("Label7"));
    Label8 = trv::ui::label(rectNetwork, QStringLiteral("Label8"));
    lblNetworkLAN = trv::ui::label(rectNetwork, QStringLiteral("lblNetworkLAN"));
    lblComputerDetails = trv::ui::label(rectNetwork, QStringLiteral("lblComputerDetails"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    const std::pair<QString, QLabel *> rows[] = {
        {QStringLiteral("Publiek IP-adres"), Label1}, {QStringLiteral("Provider"), Label2},
        {QStringLiteral("Regio"), Label5},            {QStringLiteral("Locatie"), Label7},
        {QStringLiteral("Tijdzone"), Label8},         {QStringLiteral("Lokaal IP-adres"), lblNetworkLAN},
        {QStringLiteral("Computer"), lblComputerDetails}};
    int r = 0;
    // The row number goes up only after the second addWidget, so a caption and its value share a
    // row. The values can be selected with the mouse, for copying an address for instance.
    for (const auto &[text, value] : rows) {
        auto *c = new QLabel(text, rectNetwork);
        grid->addWidget(c, r, 0, Qt::AlignTop);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, r++, 1);
    }
    grid->setColumnStretch(1, 1);
    btnrectNetworkPublicIPNetworkSettings = trv::ui::button(rectNetwork, QStringLiteral("btnrectNetworkPublicIPNetworkSettings"),
                                                            QStringLiteral("Ga naar de netwerkinstellingen"));
    auto *v = static_cast<QVBoxLayout *>(rectNetwork->layout());
    v->addWidget(lblNetworkInternet);
    v->addLayout(grid);
    v->addWidget(btnrectNetworkPublicIPNetworkSettings, 0, Qt::AlignLeft);

    connect(btnInternet, &QPushButton::clicked, this, [this] { btnInternetClick(); });
    // `close` is used again for the update panel further down. This connect has to come before
    // that, while the pointer still names the button of rectNetwork; the lambda itself does not
    // capture it.
    connect(close, &QPushButton::clicked, this, [this] {
        rectNetwork->hide();
        if (Navigation->rectBlurrMain)
            Navigation->rectBlurrMain->hide();
    });
    connect(btnrectNetworkPublicIPNetworkSettings, &QPushButton::clicked, this, [this] {
        rectNetwork->hide();
        if (Navigation->rectInstallerDetails)
            Navigation->rectInstallerDetails->hide();
        // OpenConfig() can give null; then the panels are just closed and no settings page is
        // chosen.
        if (TConfig *config = Navigation->OpenConfig())
            config->rectBusConnectionClick();
        if (Navigation->rectBlurrMain)
            Navigation->rectBlurrMain->hide();
    });

    // ---- the update indicator ----
    btnUpdate = trv::ui::button(rectHome, QStringLiteral("btnUpdate"), QStringLiteral("Update"));
    imgbtnUpdateOk = badge("imgbtnUpdateOk", btnUpdate, QColor(0x2e, 0x7d, 0x32), QStringLiteral("\u2713"),
                           QStringLiteral("Je gebruikt de recentste versie"));
    imgbtnUpdateNOK = badge("imgbtnUpdateNOK", btnUpdate, QColor(0xe0, 0x6c, 0x00), QStringLiteral("!"),
                            QStringLiteral("Een nieuwe versie staat klaar. Herstart de softwara"));
    imgbtnUpdateOk->hide();
    imgbtnUpdateNOK->hide();
    {
        // The button goes in front of Image14: with that at index 3, btnUpdate takes 3 and Image14
        // moves to 4. If Image14 is not in the bar, indexOf gives -1 and the button is added at
        // the end.
        const int at = homeBar->indexOf(Navigation->Image14);
        homeBar->insertWidget(at >= 0 ? at : homeBar->count(), btnUpdate);
    }
    rectUpdate = MakePanel(this, QStringLiteral("rectUpdate"), QStringLiteral("Er staat een nieuwe update voor je klaar"),
                           &close);
    rectUpdate->setFixedWidth(340);
    auto *text = trv::ui::label(rectUpdate, QStringLiteral("lblUpdate"),
                                QStringLiteral("Herstart deze software om verder te werken met de nieuwste versie."));
    text->setWordWrap(true);
    lblUpdate = text;
    // Takes the first QLabel directly inside the panel. The label made just above is a child too
    // by now, so the title is found only because MakePanel made it earlier. ShowUpdateState()
    // changes its text and allows for null.
    lblUpdateTitle = rectUpdate->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (lblUpdateTitle)
        lblUpdateTitle->setObjectName(QStringLiteral("lblUpdateTitle"));
    rectUpdate->layout()->addWidget(text);
    connect(close, &QPushButton::clicked, this, [this] { rectUpdate->hide(); });
}

// Paints m_internet as it stands. An emptied record therefore clears the labels and shows the
// badge for no connection.
void TMainform::showInternetState()
{
    if (!m_mainPageMade)
        return;
    const QString state = m_internet.connected ? kConnected : kNotConnected;
    btnInternet->setToolTip(state);
    lblNetworkInternet->setText(state);
    imgInternetOn->setVisible(m_internet.connected);
    imgInternetOff->setVisible(!m_internet.connected);
    Label1->setText(m_internet.ip);
    Label2->setText(m_internet.isp);
    Label5->setText(m_internet.region);
    Label7->setText(m_internet.place);
    Label8->setText(m_internet.timezone);
}

// Starts a check and returns before its answer is there. Until a good answer comes, and for good
// if none does, the panel shows no connection and empty fields.
void TMainform::GetInternetDetails()
{
    // No answer of an earlier check stays on show as if it were this one's.
    m_internet = {};
    showInternetState();
    // Numbers the check; the callback holds a copy. If check 5 starts while 4 is still out, the
    // answer of 4 finds m_internetCheck at 5 and is dropped, whichever arrives first.
    const int check = ++m_internetCheck;
    trv::remote::runRemote<TInternetDetails>(
        this,
        [] {
            TInternetDetails d;
            // GetInfo is called only when HasInternet() is true, so without internet the service
            // is not asked.
            d.asked = ZavCStuff::HasInternet() && TMyIP::GetInfo(d.info);
            return d;
        },
        [this, check](const trv::remote::Outcome<TInternetDetails> &out) {
            // A later check has started meanwhile: its answer counts.
            if (check != m_internetCheck)
                return;
            // Nothing has to be reset on an error or an unasked service: the record was emptied
            // and painted when the check began.
            if (!out.ok()) {
                trv::logError(QStringLiteral("TMainform.GetInternetDetails"), out.errorClass + QStringLiteral(": ") + out.errorMessage);
                return;
            }
            if (!out.value->asked)
                return;
            const TIPInfo &i = out.value->info;
            const QLocale here;
            m_internet.ip = i.query;
            m_internet.isp = i.isp;
            // Gives for example "VLG - Flanders(Belgium)", without a space before the bracket.
            m_internet.region = i.region + QStringLiteral(" - ") + i.regionName + QLatin1Char('(') + i.country + QLatin1Char(')');
            // The coordinates follow the default locale: 51.05 reads "51,05" where the comma is
            // the decimal sign. With 'g' and 15 digits there are no trailing zeros.
            m_internet.place = i.zip + QStringLiteral(" - ") + i.city + QStringLiteral(", ") + here.toString(i.lat, 'g', 15)
                + QStringLiteral(", ") + here.toString(i.lon, 'g', 15);
            m_internet.timezone = i.timezone;
            // The case of the status does not matter. With another status the details are shown
            // all the same, but under the text for no connection.
            m_internet.connected = i.status.toLower() == QLatin1String("success");
            showInternetState();
        });
}

void TMainform::btnInternetClick()
{
    Navigation->HidePopups();
    lblComputerDetails->setText(QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType()
                                + QLatin1Char(' ') + QSysInfo::kernelVersion());
    GetInternetDetails();
    FitPanelHeight(rectNetwork);
    // Above the button, centred over it as far as the window allows.
    const QPoint at = btnInternet->mapTo(this, QPoint(btnInternet->width() / 2 + 4, 0));
    // With a window of 1000 and the panel of 400, `left` lies between 6 and 594; a button centred
    // at 100 would give -100 and so gets 6. In a window of 380 the upper limit would be -26, below
    // the lower one, which std::clamp does not allow; the inner max raises it to 6.
    const int left = std::clamp(at.x() - rectNetwork->width() / 2, kPanelMargin,
                                std::max(kPanelMargin, width() - rectNetwork->width() - kPanelMargin));
    rectNetwork->move(left, std::max(0, at.y() - rectNetwork->height() - kPanelMargin));
    rectNetwork->raise();
    rectNetwork->show();
    lblNetworkLAN->setText(ZavCStuff::GetIP());
}

// Three states: before any result both badges are hidden, a known result without news shows the
// tick, and news of either kind shows the exclamation mark.
void TMainform::showUpdateBadges()
{
    if (!m_mainPageMade)
        return;
    const bool news = m_update.known && (m_update.newerRelease || m_update.notifyOnly);
    imgbtnUpdateOk->setVisible(m_update.known && !news);
    imgbtnUpdateNOK->setVisible(news);
}

// Takes the result of the check that StartUpdateCheck() began. Without news it only updates the
// badge and hides the panel; with news it builds the main page if need be and opens the panel
// below btnUpdate.
void TMainform::ShowUpdateState(bool newerRelease, bool notifyOnly, const QString &release)
{
    // A result that arrives while the window closes is of no use.
    if (Terminating)
        return;
    // Stored before the test for the page, so that a result that comes too early is still there
    // for showUpdateBadges() later.
    m_update = {true, newerRelease, notifyOnly, release};
    if (!newerRelease && !notifyOnly) {
        // Shown on the update button when the page is made.
        if (!m_mainPageMade)
            return;
        rectUpdate->hide();
        showUpdateBadges();
        return;
    }
    // News is told at once, also over the chooser.
    BuildMainPage();
    // When both flags are set, this branch wins and no restart is advised. Both branches write the
    // tooltip, title and text in full, because an earlier result may have left those of the other
    // kind.
    if (notifyOnly) {
        // Installed by the system's package manager: this program does not
        // replace itself, it only says what exists.
        imgbtnUpdateNOK->setToolTip(QStringLiteral("Er is een nieuwe versie beschikbaar"));
        if (lblUpdateTitle)
            lblUpdateTitle->setText(QStringLiteral("Er is een nieuwe versie beschikbaar"));
        lblUpdate->setText(QStringLiteral("Versie ") + release
                           + QStringLiteral(" staat klaar. Installeer ze met het pakketbeheer van je systeem."));
    } else {
        imgbtnUpdateNOK->setToolTip(QStringLiteral("Een nieuwe versie staat klaar. Herstart de softwara"));
        if (lblUpdateTitle)
            lblUpdateTitle->setText(QStringLiteral("Er staat een nieuwe update voor je klaar"));
        lblUpdate->setText(QStringLiteral("Herstart deze software om verder te werken met de nieuwste versie."));
    }
    showUpdateBadges();
    Navigation->HidePopups();
    placeBelowHomeBar(rectUpdate, btnUpdate);
}
