#pragma once
// Searches the local network for UPnP root devices and reports the first
// whose chosen property equals a search key, with the device's address
// taken from its presentation URL. Used by the audio-player integration.
//
// The search is SSDP on a UDP socket: an M-SEARCH for "upnp:rootdevice"
// (multicast 239.255.255.250:1900 unless told otherwise), each answer's
// description fetched from its LOCATION over HTTP without blocking, and
// "ssdp:byebye" notices logged. The search is complete a fixed time after
// the query, once the descriptions under way have arrived or timed out.
//
// Everything runs on the window thread, so the result handler may touch
// datasets and widgets. The object is shared (std::shared_ptr); its
// destructor cancels a running search, and after CancelSearchAsync no
// handler is called any more.
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QUdpSocket;
namespace trv {
class Timer;
}

enum class TNetworkDeviceFinderWhat {
    ndfwFriendlyName,
    ndfwDeviceType,
    ndfwUniqueDeviceName,
    ndfwDescription,
    ndfwPresentationURL,
    ndfwManufacturerName,
    ndfwManufacturerURL,
    ndfwModelName,
    ndfwModelNumber,
    ndfwModelURL,
    ndfwUPC,
    ndfwSerialNumber,
};

enum class TSearchResultState { srsMatchingItem, srsNotMatchingItem, srsNotFound };

// One device as its description tells it.
struct TUPnPDevice {
    QString FriendlyName, PresentationURL, ManufacturerName, ManufacturerURL, ModelName, ModelNumber, Description,
        ModelURL, UPC, SerialNumber, DeviceType, UniqueDeviceName;
    QString Location; // where the description came from

    QString property(TNetworkDeviceFinderWhat what) const;
};

class INetworkDeviceFinder;
using TDisplayEvent = std::function<void(INetworkDeviceFinder *Sender, const QString &Msg)>;
using TSearchResultEvent = std::function<void(INetworkDeviceFinder *Sender, TSearchResultState State, bool &Cancel)>;

class INetworkDeviceFinder {
public:
    virtual ~INetworkDeviceFinder() = default;
    // Starts a search and returns at once (false when it cannot start; the
    // reason is in GetErrorMessage). Results arrive through OnSearchResult.
    virtual bool StartSearchAsync(TNetworkDeviceFinderWhat What, const QString &ASearchKey) = 0;
    // Stops a running search; nothing when none runs.
    virtual void CancelSearchAsync() = 0;
    virtual TDisplayEvent GetOnDisplay() const = 0;
    virtual void SetOnDisplay(TDisplayEvent e) = 0;
    virtual TSearchResultEvent GetOnSearchResult() const = 0;
    virtual void SetOnSearchResult(TSearchResultEvent e) = 0;
    virtual QString GetErrorMessage() const = 0;
    virtual QString GetIPAddress() const = 0;
    virtual QString GetPresentationURL() const = 0;
    virtual QString GetManufacturerName() const = 0;
    virtual QString GetManufacturerURL() const = 0;
    virtual QString GetModelName() const = 0;
    virtual QString GetModelNumber() const = 0;
    virtual QString GetDescription() const = 0;
    virtual QString GetModelURL() const = 0;
    virtual QString GetUPC() const = 0;
    virtual QString GetSerialNumber() const = 0;
    virtual QString GetDeviceType() const = 0;
    virtual QString GetFriendlyName() const = 0;
    virtual QString GetUniqueDeviceName() const = 0;
    // The device being reported; only during the result event, else null.
    virtual const TUPnPDevice *GetCurrentDevice() const = 0;
    virtual bool GetVerbose() const = 0;
    virtual void SetVerbose(bool on) = 0;
};

class TNetworkDeviceFinder : public QObject, public INetworkDeviceFinder {
    Q_OBJECT
public:
    // Where the search goes; tests point it at a loopback responder.
    struct Endpoints {
        QHostAddress searchAddress = QHostAddress(QStringLiteral("239.255.255.250"));
        quint16 searchPort = 1900;
        // Port of the multicast notices (byebye); 0: listen only on the
        // search socket.
        quint16 notifyPort = 1900;
        int searchTimeMs = 3000;       // the query to search complete
        int descriptionTimeoutMs = 3000; // each description fetch
    };
    static Endpoints endpoints();
    static void setEndpoints(const Endpoints &e);

    TNetworkDeviceFinder();
    ~TNetworkDeviceFinder() override;

    bool StartSearchAsync(TNetworkDeviceFinderWhat What, const QString &ASearchKey) override;
    void CancelSearchAsync() override;
    TDisplayEvent GetOnDisplay() const override { return FOnDisplay; }
    void SetOnDisplay(TDisplayEvent e) override { FOnDisplay = std::move(e); }
    TSearchResultEvent GetOnSearchResult() const override { return FOnSearchResult; }
    void SetOnSearchResult(TSearchResultEvent e) override { FOnSearchResult = std::move(e); }
    QString GetErrorMessage() const override { return FErrMsg; }
    QString GetIPAddress() const override { return FIpAddress; }
    QString GetPresentationURL() const override { return FDevice.PresentationURL; }
    QString GetManufacturerName() const override { return FDevice.ManufacturerName; }
    QString GetManufacturerURL() const override { return FDevice.ManufacturerURL; }
    QString GetModelName() const override { return FDevice.ModelName; }
    QString GetModelNumber() const override { return FDevice.ModelNumber; }
    QString GetDescription() const override { return FDevice.Description; }
    QString GetModelURL() const override { return FDevice.ModelURL; }
    QString GetUPC() const override { return FDevice.UPC; }
    QString GetSerialNumber() const override { return FDevice.SerialNumber; }
    QString GetDeviceType() const override { return FDevice.DeviceType; }
    QString GetFriendlyName() const override { return FDevice.FriendlyName; }
    QString GetUniqueDeviceName() const override { return FDevice.UniqueDeviceName; }
    const TUPnPDevice *GetCurrentDevice() const override { return FDeviceIntf; }
    bool GetVerbose() const override { return FVerbose; }
    void SetVerbose(bool on) override { FVerbose = on; }

    // A search is running.
    bool Searching() const { return FFindData != 0; }
    bool Found() const { return FFound; }

    // The device a description document holds (its root device); Location
    // resolves a relative presentation URL. False when it holds none.
    static bool ParseDescription(const QByteArray &xml, const QString &location, TUPnPDevice &out);
    // The address in a presentation URL that begins with "http://" (any
    // case): the text up to the first "/", port included; else empty.
    static QString AddressOf(const QString &presentationURL);

private:
    void onDatagrams(QUdpSocket *socket);
    void handleMessage(const QByteArray &message);
    void fetchDescription(const QString &location);
    void DeviceAdded(const TUPnPDevice &device);
    void DeviceRemoved(const QString &uniqueDeviceName);
    void SearchComplete();
    void maybeComplete();
    void Log(const QString &msg);
    void closeSockets();

    QString FSearchKey;
    TNetworkDeviceFinderWhat FSearchWhat = TNetworkDeviceFinderWhat::ndfwFriendlyName;
    quint32 FFindData = 0; // the running search, 0 when none
    bool FFound = false;
    QString FErrMsg;
    QString FIpAddress;
    TUPnPDevice FDevice; // the device seen last
    const TUPnPDevice *FDeviceIntf = nullptr;
    bool FVerbose = false;
    TDisplayEvent FOnDisplay;
    TSearchResultEvent FOnSearchResult;

    QUdpSocket *m_search = nullptr;
    QUdpSocket *m_notify = nullptr;
    trv::Timer *m_complete = nullptr;
    bool m_timeUp = false;
    int m_pendingDescriptions = 0;
    QSet<QString> m_seen; // devices (unique name or location) of this search
    static quint32 s_nextSearch;
};
