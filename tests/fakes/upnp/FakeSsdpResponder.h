#pragma once
// UPnP root devices on loopback: a UDP responder that answers an M-SEARCH
// for "upnp:rootdevice" (or "ssdp:all") with one answer per device, whose
// LOCATION points at the device's description on an HTTP fake; it can also
// send garbage, answer twice, and send "ssdp:byebye" notices.
#include "fakes/http/FakeHttpServer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace trv::fake {

class FakeSsdpResponder : public QObject {
    Q_OBJECT
public:
    explicit FakeSsdpResponder(QObject *parent = nullptr);
    ~FakeSsdpResponder() override;

    // UDP and HTTP on 127.0.0.1, any free ports; false on failure.
    bool listen();
    quint16 port() const;
    FakeHttpServer &http() { return m_http; }

    // A device with the given description properties (friendlyName,
    // presentationURL, UDN, ...); its description is served at
    // "/desc/<n>.xml". Returns the LOCATION.
    QString addDevice(const QMap<QString, QString> &properties);
    // A device whose description answer is given as is (garbage, errors).
    QString addDeviceAnswer(const QString &udn, HttpAnswer answer);

    // Every answer is sent this many times (devices answer more than once).
    int repeat = 1;
    // Sent before the answers to every search.
    QList<QByteArray> extraDatagrams;
    // Silent: searches are counted but not answered.
    bool silent = false;

    int searches() const { return m_searches; }
    // A "ssdp:byebye" notice for the device to the socket that searched last.
    void byebye(const QString &udn);

    static QByteArray descriptionXml(const QMap<QString, QString> &properties);

private:
    void onReadyRead();
    void send(const QByteArray &bytes);

    QUdpSocket *m_socket = nullptr;
    FakeHttpServer m_http;
    struct Device {
        QString udn;
        QString location;
    };
    QList<Device> m_devices;
    QHostAddress m_lastAsker;
    quint16 m_lastAskerPort = 0;
    int m_searches = 0;
};

} // namespace trv::fake
