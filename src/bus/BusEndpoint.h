#pragma once
// Where the bus link goes: the home server's bus port when a home-server
// project is open, the USB bus interface on a serial port, a network bus
// module at the fixed local address, or the network bus module the project
// names for the local network or for the internet (first match wins).
//
// The main window owns one TBusEndpoint and calls SetConnection when a
// project has been loaded, from its connect and reconnect timers and when
// the settings form closes. The home server's bus port is asked on a pool
// thread, so the window never waits on the network: in that case the link
// is opened when the answer arrives (connectionSet is emitted then).
#include "bus/BusDecoderView.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TBusDecoder;
class ZavBusConnection;

namespace trv::remote {
class RemoteConnection;
}

// The project's own network bus module (table PROJS).
struct TProjectLinkSettings {
    bool LANCON = false;
    QString LANHOST;
    int LANPORT = 0;
    bool WANCON = false;
    QString WANHOST;
    int WANPORT = 0;
};

class IBusEndpointData {
public:
    virtual ~IBusEndpointData() = default;
    // The local project database is connected.
    virtual bool LocalConnected() = 0;
    // Reads the project settings (PROJS), closed and reopened first unless
    // the open rows are known to be what the database holds. Throws on
    // failure.
    virtual TProjectLinkSettings ReopenProjectSettings() = 0;
    // LANCON and WANCON := 0, posted. Throws on failure.
    virtual void ClearProjectLanWan() = 0;
    // The data module's dataset-error events.
    virtual void BindLedDataSetEvents(std::function<void()> on, std::function<void()> off) = 0;
};

// The home server's remote methods, as far as the endpoint needs them.
class IHomeServerBusPort {
public:
    virtual ~IHomeServerBusPort() = default;
    // The "HostName" parameter of the home-server connection.
    virtual QString Host() = 0;
    // GetServerBusPort; called on a pool thread, may block. Throws.
    virtual int GetServerBusPort() = 0;
};

// IHomeServerBusPort on a remote-method connection (sqlHGW): a short-lived
// proxy per question.
class THGWBusPort : public IHomeServerBusPort {
public:
    explicit THGWBusPort(trv::remote::RemoteConnection &sqlHGW) : m_c(sqlHGW) {}
    QString Host() override;
    int GetServerBusPort() override;

private:
    trv::remote::RemoteConnection &m_c;
};

// IBusEndpointData on the shared central data module.
class TBusEndpointDataKVS : public IBusEndpointData {
public:
    bool LocalConnected() override;
    TProjectLinkSettings ReopenProjectSettings() override;
    void ClearProjectLanWan() override;
    void BindLedDataSetEvents(std::function<void()> on, std::function<void()> off) override;
};

class TBusEndpoint : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultPort = 10001;

    TBusEndpoint(ZavBusConnection *link, TBusDecoder *decoder, IBusDecoderView &view, IBusEndpointData &data,
                 std::shared_ptr<IHomeServerBusPort> homeServer, QObject *parent = nullptr);

    void SetConnection();
    // The home server's bus port is being asked.
    bool Pending() const { return m_pending; }

signals:
    // The endpoint has been chosen (and the link asked to open, when there
    // was one), or the choice failed.
    void connectionSet();

private:
    void finish(const QString &host, int port, bool safeProtocol);
    void failed(const QString &errorClass, const QString &message);

    ZavBusConnection *m_link;
    TBusDecoder *m_decoder;
    IBusDecoderView &m_view;
    IBusEndpointData &m_data;
    // Shared with a port question still running on the pool.
    std::shared_ptr<IHomeServerBusPort> m_homeServer;
    quint64 m_generation = 0;
    bool m_pending = false;
};
