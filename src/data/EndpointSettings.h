#pragma once
// Where the program's web look-ups go. Each outside service has its
// default address in code; an optional file "Endpoints.ini" in the data
// folder replaces them, key by key, in its section [Web]:
//   PublicIP       the echo page of the public address
//   InternetCheck  the page fetched to see that the internet is reachable
//   InstallerList  the installer list ("ProInstallers.ini")
//   GeoIP          the IP-geolocation service (scheme, host and port)
//   UpdateCheck    the update check's release page
//   UpdatePatch    the new program file (https; plain http only on loopback)
//   NuvoIcons      the folder of the Nuvo players' icon set
//   RadioRoot      the internet-radio directory's root level (OPML)
//   RadioSearch    the directory's web search page ("Meer...")
//   SonosVideo     the identifier of the Sonos linking video (a text)
//   WorldTime      the world-time service (scheme, host and port)
// and in its section [Mail] the server that takes the problem reports:
//   Host, Port, User, Password, From, To, CAFile (a PEM file to trust)
// and in its section [Cloud] the cloud service of the backups:
//   Host, TcpPort, HttpPort
// and in its section [Sntp] the time server of the astro clock's check:
//   Host, Port
// The program reads the file at start and never writes it; a missing file
// or key keeps the default, a key that is no http(s) address is logged and
// skipped. Tests and test installations point the look-ups at loopback.
#include "platform/net/SmtpMail.h"

#include <QString>
#include <QUrl>

void LoadEndpointSettings(const QString &fileName);

// The mail server and account the settings name (host, port, login and the
// certificates to trust), with the sender's default time-outs: every mail
// the program sends goes through it.
trv::net::SmtpServer MailEndpoint();
// What the installer is told when a mail did not go out: what happened and
// what to check, by the kind of failure (SmtpResult::errorClass); the
// server's own words (which name hosts and protocol steps) belong in the log.
QString MailFailureText(const QString &errorClass);

// The internet-radio directory that the Sonos editor browses, and that
// editor's instruction video. Window thread only.
struct RadioDirectoryEndpoints {
    QUrl root = QUrl(QStringLiteral("http://opml.radiotime.com/"));
    QUrl searchPage = QUrl(QStringLiteral("https://tunein.com/search/"));
    QString sonosVideo = QStringLiteral("tramvelo-sonos");
    // Time-out of one directory level or one station picture.
    int timeoutMs = 10000;

    static RadioDirectoryEndpoints &current();
};
