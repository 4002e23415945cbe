/*
 * Answers UPnP searches on a loopback UDP socket and serves the descriptions those answers point
 * at from an HTTP fake. Adding a device registers its description under a path there and keeps
 * that path's full URL with the UDN, which onReadyRead() later puts into the answers.
 * onReadyRead() notes the sender of a search before anything is sent, because send() has no other
 * address to go to. byebye() uses the same address, so a notice reaches only the last searcher.
 */
#include "fakes/upnp/FakeSsdpResponder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace trv::fake {

FakeSsdpResponder::FakeSsdpResponder(QObject *parent) : QObject(parent) {}

FakeSsdpResponder::~FakeSsdpResponder() = default;

bool FakeSsdpResponder::listen()
{
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(QHostAddress::LocalHost, 0))
        return false;
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeSsdpResponder::onReadyRead);
    return m_http.listen();
}

quint16 FakeSsdpResponder::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

// Elements come in key order, as QMap sorts them. Values are escaped ("A & B" becomes "A &amp;
// B"), but keys are written as they are and must be valid element names.
QByteArray FakeSsdpResponder::descriptionXml(const QMap<QString, QString> &properties)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\r\n"
                     "<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\r\n"
                     "  <specVersion><major>1</major><minor>0</minor></specVersion>\r\n"
                     "  <device>\r\n";
    for (auto it = properties.begin(); it != properties.end(); ++it)
        xml += "    <" + it.key().toUtf8() + ">" + it.value().toHtmlEscaped().toUtf8() + "</" + it.key().toUtf8()
             + ">\r\n";
    // An embedded device whose properties must not be taken for the root's.
    xml += "    <deviceList><device><friendlyName>embedded</friendlyName><UDN>uuid:embedded</UDN>"
           "<presentationURL>http://192.0.2.1/embedded</presentationURL></device></deviceList>\r\n"
           "  </device>\r\n</root>\r\n";
    return xml;
}

QString FakeSsdpResponder::addDevice(const QMap<QString, QString> &properties)
{
    return addDeviceAnswer(properties.value(QStringLiteral("UDN")),
                           HttpAnswer::ok(descriptionXml(properties), "text/xml"));
}

// The number is the count of devices before this one is added, so the first gets "/desc/0.xml"
// and, without a UDN, "uuid:device-0". Both uses must come before the append.
QString FakeSsdpResponder::addDeviceAnswer(const QString &udn, HttpAnswer answer)
{
    const QString path = QStringLiteral("/desc/%1.xml").arg(m_devices.size());
    m_http.get(path, std::move(answer));
    const QString udnText = udn.isEmpty() ? QStringLiteral("uuid:device-%1").arg(m_devices.size()) : udn;
    m_devices.append({udnText, m_http.url(path).toString()});
    return m_devices.last().location;
}

void FakeSsdpResponder::send(const QByteArray &bytes)
{
    // The port is 0 until a search has come in; until then nothing is sent.
    if (m_socket && m_lastAskerPort != 0)
        m_socket->writeDatagram(bytes, m_lastAsker, m_lastAskerPort);
}

void FakeSsdpResponder::onReadyRead()
{
    // Takes every waiting datagram, since readyRead is not emitted again while some are left
    // unread.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        const QByteArray text = d.data();
        if (!text.startsWith("M-SEARCH * HTTP/1.1"))
            continue;
        const bool root = text.contains("ST: upnp:rootdevice") || text.contains("ST: ssdp:all");
        if (!root)
            continue;
        // Counted and noted before the silent test, so byebye() also works on a silent responder.
        ++m_searches;
        m_lastAsker = d.senderAddress();
        m_lastAskerPort = quint16(d.senderPort());
        if (silent)
            continue;
        for (const QByteArray &x : extraDatagrams)
            send(x);
        // Whole rounds are repeated: two devices with repeat 2 answer A, B, A, B.
        for (int r = 0; r < repeat; ++r)
            for (const Device &dev : m_devices)
                send(QStringLiteral("HTTP/1.1 200 OK\r\n"
                                    "CACHE-CONTROL: max-age=1800\r\n"
                                    "EXT:\r\n"
                                    "LOCATION: %1\r\n"
                                    "SERVER: Linux/5 UPnP/1.0 Fake/1.0\r\n"
                                    "ST: upnp:rootdevice\r\n"
                                    "USN: %2::upnp:rootdevice\r\n"
                                    "\r\n")
                         .arg(dev.location, dev.udn)
                         .toUtf8());
    }
}

void FakeSsdpResponder::byebye(const QString &udn)
{
    send(QStringLiteral("NOTIFY * HTTP/1.1\r\n"
                        "HOST: 239.255.255.250:1900\r\n"
                        "NT: upnp:rootdevice\r\n"
                        "NTS: ssdp:byebye\r\n"
                        "USN: %1::upnp:rootdevice\r\n"
                        "\r\n")
             .arg(udn)
             .toUtf8());
}

} // namespace trv::fake
