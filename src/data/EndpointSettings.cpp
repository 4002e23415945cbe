/*
 * Overlays the built-in service addresses, mail account, cloud host and time server with what an
 * ini file gives, and hands the mail part back out. LoadEndpointSettings takes the values now in
 * memory, replaces those for which the file has a usable entry and stores the result with the
 * classes that own them. Since those values double as defaults, a key that is absent on a second
 * load keeps what the first load set. MailEndpoint reads the stored mail values at each call, so
 * loading has to come before the first mail.
 */
#include "data/EndpointSettings.h"

#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TimeServices.h"
#include "data/uMyIP.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Web");

// The key's address, or `current` when the key is absent or unusable.
QUrl address(const trv::IniFile &ini, const char *key, const QUrl &current)
{
    // Blanks around the value are dropped first, so a key holding only blanks counts as absent and
    // is not logged.
    const QString text = ini.readString(kSection, QLatin1String(key)).trimmed();
    if (text.isEmpty())
        return current;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty()) {
        trv::logError(QStringLiteral("LoadEndpointSettings"),
                      QStringLiteral("%1: %2 is no web address; the default stays").arg(QLatin1String(key), text));
        return current;
    }
    return url;
}

// The key's port number, or `current` when the key is absent or no port.
int port(const trv::IniFile &ini, const QString &section, const char *key, int current)
{
    const QString text = ini.readString(section, QLatin1String(key)).trimmed();
    if (text.isEmpty())
        return current;
    // The ok flag tells a real number from text that is none, for which toInt gives 0. "587"
    // returns 587; "0", "65536" and "80a" are logged and leave the current port in place.
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n > 0 && n < 65536)
        return n;
    trv::logError(QStringLiteral("LoadEndpointSettings"),
                  QStringLiteral("%1: %2 is no port; the default stays").arg(QLatin1String(key), text));
    return current;
}

} // namespace

void LoadEndpointSettings(const QString &fileName)
{
    // A missing file, or a folder of that name, leaves every setting as it is and logs nothing.
    if (!QFileInfo(fileName).isFile())
        return;
    const trv::IniFile ini(fileName);
    // A copy is filled in and stored as a whole by setEndpoints below; until that call the stored
    // endpoints are unchanged.
    ZavCStuff::Endpoints web = ZavCStuff::endpoints();
    web.publicIpUrl = address(ini, "PublicIP", web.publicIpUrl);
    web.internetCheckUrl = address(ini, "InternetCheck", web.internetCheckUrl);
    web.installerListUrl = address(ini, "InstallerList", web.installerListUrl);
    web.updateCheckUrl = address(ini, "UpdateCheck", web.updateCheckUrl);
    web.updatePatchUrl = address(ini, "UpdatePatch", web.updatePatchUrl);
    web.nuvoIconFolder = address(ini, "NuvoIcons", web.nuvoIconFolder);
    const QString mail = QStringLiteral("Mail");
    // An empty entry keeps the current value, so the file can replace a mail text but can't clear
    // it.
    auto text = [&](const char *key, const QString &current) {
        const QString v = ini.readString(mail, QLatin1String(key)).trimmed();
        return v.isEmpty() ? current : v;
    };
    web.mailHost = text("Host", web.mailHost);
    web.mailUser = text("User", web.mailUser);
    // Unlike the other mail texts the password is not trimmed here, because a blank at either end
    // may belong to it.
    web.mailPassword = ini.readString(mail, QStringLiteral("Password"), web.mailPassword);
    web.mailFrom = text("From", web.mailFrom);
    web.mailTo = text("To", web.mailTo);
    web.mailCaFile = text("CAFile", web.mailCaFile);
    web.mailPort = port(ini, mail, "Port", web.mailPort);
    ZavCStuff::setEndpoints(web);
    // The cloud service of the backups.
    const QString cloud = QStringLiteral("Cloud");
    const QString cloudHost = ini.readString(cloud, QStringLiteral("Host")).trimmed();
    if (!cloudHost.isEmpty())
        ZavDSConnectionRemote::CloudHost = cloudHost;
    // The static member is both the fallback and the target, so a bad port writes back the value
    // it already had.
    ZavDSConnectionRemote::CloudTcpPort = port(ini, cloud, "TcpPort", ZavDSConnectionRemote::CloudTcpPort);
    ZavDSConnectionRemote::CloudHttpPort = port(ini, cloud, "HttpPort", ZavDSConnectionRemote::CloudHttpPort);
    TMyIP::Endpoints geo = TMyIP::endpoints();
    geo.service = address(ini, "GeoIP", geo.service);
    TMyIP::setEndpoints(geo);
    // This is a reference to the shared object, not a copy: each assignment below takes effect at
    // once and no set call follows.
    RadioDirectoryEndpoints &radio = RadioDirectoryEndpoints::current();
    radio.root = address(ini, "RadioRoot", radio.root);
    radio.searchPage = address(ini, "RadioSearch", radio.searchPage);
    const QString video = ini.readString(kSection, QStringLiteral("SonosVideo")).trimmed();
    if (!video.isEmpty())
        radio.sonosVideo = video;
    // The time look-ups.
    TTimeServices time = TTimeServices::get();
    time.worldTime = address(ini, "WorldTime", time.worldTime);
    const QString sntp = QStringLiteral("Sntp");
    const QString sntpHost = ini.readString(sntp, QStringLiteral("Host")).trimmed();
    if (!sntpHost.isEmpty())
        time.sntpHost = sntpHost;
    time.sntpPort = port(ini, sntp, "Port", time.sntpPort);
    TTimeServices::set(time);
}

// The one shared instance, made at the first call with the defaults of its declaration. Callers
// get a reference and can change it for everyone.
RadioDirectoryEndpoints &RadioDirectoryEndpoints::current()
{
    static RadioDirectoryEndpoints endpoints;
    return endpoints;
}

trv::net::SmtpServer MailEndpoint()
{
    const ZavCStuff::Endpoints ep = ZavCStuff::endpoints();
    // Fields not assigned below keep SmtpServer's own defaults. The From and To addresses are not
    // part of the server and stay in the endpoints.
    trv::net::SmtpServer server;
    server.host = ep.mailHost;
    server.port = ep.mailPort;
    server.user = ep.mailUser;
    server.password = ep.mailPassword;
    server.caFile = ep.mailCaFile;
    return server;
}

// Compares the exact class name, case included. A name not listed here, the empty one too, gets
// the last text, that the server refused the message.
QString MailFailureText(const QString &c)
{
    if (c == QLatin1String("ENetworkError"))
        return QStringLiteral("De mailserver is niet bereikbaar. Kijk de internetverbinding en de instellingen van de "
                              "mailserver na.");
    if (c == QLatin1String("ETimeout"))
        return QStringLiteral("De mailserver antwoordde niet op tijd. Probeer later opnieuw.");
    if (c == QLatin1String("ESmtpLoginError"))
        return QStringLiteral("De mailserver weigert de gebruiker of het wachtwoord. Kijk de instellingen van de "
                              "mailserver na.");
    if (c == QLatin1String("ESmtpTlsError") || c == QLatin1String("ESslError"))
        return QStringLiteral("Er kon geen beveiligde verbinding met de mailserver gemaakt worden. Kijk de instellingen "
                              "van de mailserver na.");
    if (c == QLatin1String("EAborted"))
        return QStringLiteral("Het verzenden werd afgebroken.");
    if (c == QLatin1String("EArgumentError"))
        return QStringLiteral("Het bericht kon niet samengesteld worden: er is geen ontvanger of een bijlage kan niet "
                              "gelezen worden.");
    return QStringLiteral("De mailserver weigerde het bericht. Probeer later opnieuw.");
}
