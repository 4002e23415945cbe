#include "data/EndpointSettings.h"

#include "data/TRV_CStuff.h"
#include "data/uMyIP.h"
#include "platform/ini/IniFile.h"
#include "platform/log/Log.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Web");

// The key's address, or `current` when the key is absent or unusable.
QUrl address(const trv::IniFile &ini, const char *key, const QUrl &current)
{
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

} // namespace

void LoadEndpointSettings(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return;
    const trv::IniFile ini(fileName);
    ZavCStuff::Endpoints web = ZavCStuff::endpoints();
    web.publicIpUrl = address(ini, "PublicIP", web.publicIpUrl);
    web.internetCheckUrl = address(ini, "InternetCheck", web.internetCheckUrl);
    web.installerListUrl = address(ini, "InstallerList", web.installerListUrl);
    const QString mail = QStringLiteral("Mail");
    auto text = [&](const char *key, const QString &current) {
        const QString v = ini.readString(mail, QLatin1String(key)).trimmed();
        return v.isEmpty() ? current : v;
    };
    web.mailHost = text("Host", web.mailHost);
    web.mailUser = text("User", web.mailUser);
    web.mailPassword = ini.readString(mail, QStringLiteral("Password"), web.mailPassword);
    web.mailFrom = text("From", web.mailFrom);
    web.mailTo = text("To", web.mailTo);
    web.mailCaFile = text("CAFile", web.mailCaFile);
    bool portOk = false;
    const int port = text("Port", QString()).toInt(&portOk);
    if (portOk && port > 0 && port < 65536)
        web.mailPort = port;
    else if (!text("Port", QString()).isEmpty())
        trv::logError(QStringLiteral("LoadEndpointSettings"),
                      QStringLiteral("Port: %1 is no port; the default stays").arg(text("Port", QString())));
    ZavCStuff::setEndpoints(web);
    TMyIP::Endpoints geo = TMyIP::endpoints();
    geo.service = address(ini, "GeoIP", geo.service);
    TMyIP::setEndpoints(geo);
}
