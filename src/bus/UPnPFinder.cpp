/*
 * Runs an SSDP search and turns each answer into at most one match, no-match or not-found event.
 * Datagrams from both sockets go through onDatagrams and handleMessage to fetchDescription; the
 * HTTP reply is parsed and handed to DeviceAdded, which compares the chosen property with the key.
 * FFindData holds the number of the running search, and callbacks compare it with the number they
 * started under, so late replies and handlers that cancel or restart do no harm to a newer search.
 * A search ends through a cancel, or through maybeComplete once the timer has fired and no
 * description is pending.
 */
#include "bus/UPnPFinder.h"

#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"

#include <QMap>
#include <QNetworkDatagram>
#include <QPointer>
#include <QStringList>
#include <QUdpSocket>
#include <QUrl>
#include <QXmlStreamReader>

// Shared by the finders of the process; StartSearchAsync increments it and skips 0 on wrap-around,
// because 0 in FFindData means that no search runs.
quint32 TNetworkDeviceFinder::s_nextSearch = 0;

namespace {

const QString kRootDevice = QStringLiteral("upnp:rootdevice");

TNetworkDeviceFinder::Endpoints &deviceFinderEndpoints()
{
    // Callers of endpoints() get a copy: a running search keeps its addresses and search time,
    // while the description timeout is read anew at each fetch.
    static TNetworkDeviceFinder::Endpoints e;
    return e;
}

struct SsdpMessage {
    QString startLine;
    QMap<QString, QString> headers; // names lower-cased
    // A missing header reads as an empty string, so callers need no separate check for presence.
    QString header(const char *name) const { return headers.value(QString::fromLatin1(name)); }
};

// Splits at the first colon only, so "HOST: a:1900" gives the name "host" and the value "a:1900".
// Trimming removes the carriage return left by the split at line feeds. Lines without a name
// before the colon are skipped, and a repeated header keeps its last value.
SsdpMessage parseSsdp(const QByteArray &bytes)
{
    SsdpMessage m;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (i == 0) {
            m.startLine = line;
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        m.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return m;
}

// "uuid:x::upnp:rootdevice" -> "uuid:x"
QString deviceOfUsn(const QString &usn)
{
    // Text without "::" comes back whole, so a bare "uuid:x" is a valid key too.
    return usn.section(QStringLiteral("::"), 0, 0);
}

bool isHttpUrl(const QString &s)
{
    return s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

QString TUPnPDevice::property(TNetworkDeviceFinderWhat what) const
{
    using W = TNetworkDeviceFinderWhat;
    switch (what) {
    case W::ndfwFriendlyName: return FriendlyName;
    case W::ndfwDeviceType: return DeviceType;
    case W::ndfwUniqueDeviceName: return UniqueDeviceName;
    case W::ndfwDescription: return Description;
    case W::ndfwPresentationURL: return PresentationURL;
    case W::ndfwManufacturerName: return ManufacturerName;
    case W::ndfwManufacturerURL: return ManufacturerURL;
    case W::ndfwModelName: return ModelName;
    case W::ndfwModelNumber: return ModelNumber;
    case W::ndfwModelURL: return ModelURL;
    case W::ndfwUPC: return UPC;
    case W::ndfwSerialNumber: return SerialNumber;
    }
    // Reached only by a value outside the enumeration; the empty result then counts as no match in
    // DeviceAdded.
    return {};
}

TNetworkDeviceFinder::Endpoints TNetworkDeviceFinder::endpoints()
{
    return deviceFinderEndpoints();
}

void TNetworkDeviceFinder::setEndpoints(const Endpoints &e)
{
    deviceFinderEndpoints() = e;
}

TNetworkDeviceFinder::TNetworkDeviceFinder()
{
    m_complete = new trv::Timer(this);
    m_complete->setSingleShot(true);
    m_complete->onTimeout = [this] {
        // The timer only marks the time as up; with descriptions still pending, the last of their
        // callbacks completes the search instead.
        m_timeUp = true;
        maybeComplete();
    };
}

TNetworkDeviceFinder::~TNetworkDeviceFinder()
{
    CancelSearchAsync();
}

// The log gets each message, the display handler only those sent while verbose is on.
void TNetworkDeviceFinder::Log(const QString &msg)
{
    trv::logInfo(QStringLiteral("TNetworkDeviceFinder: ") + msg);
    if (FVerbose && FOnDisplay)
        FOnDisplay(this, msg);
}

void TNetworkDeviceFinder::closeSockets()
{
    for (QUdpSocket **s : {&m_search, &m_notify}) {
        // Either socket may be missing: the notice socket is optional, and a failed start leaves
        // only some of them open.
        if (!*s)
            continue;
        (*s)->disconnect(this);
        (*s)->abort();
        (*s)->deleteLater();
        *s = nullptr;
    }
}

bool TNetworkDeviceFinder::StartSearchAsync(TNetworkDeviceFinderWhat What, const QString &ASearchKey)
{
    FFound = false;
    FIpAddress.clear();
    FErrMsg.clear();
    FSearchKey = ASearchKey;
    FSearchWhat = What;
    // A new search replaces a running one without an event for the old search; its late HTTP
    // replies fail the number check in fetchDescription.
    CancelSearchAsync();

    const Endpoints ep = endpoints();
    m_search = new QUdpSocket(this);
    if (!m_search->bind(QHostAddress::AnyIPv4, 0)) {
        FErrMsg = QStringLiteral("cannot open the search socket: ") + m_search->errorString();
        trv::logError(QStringLiteral("TNetworkDeviceFinder.StartSearchAsync"), FErrMsg);
        // The error text has to be read before this call, which sets m_search to null.
        closeSockets();
        return false;
    }
    connect(m_search, &QUdpSocket::readyRead, this, [this] { onDatagrams(m_search); });
    if (ep.notifyPort != 0) {
        // Devices that leave say so to the multicast group; without the
        // group the search still works.
        m_notify = new QUdpSocket(this);
        // Port sharing lets this socket coexist with other SSDP listeners on the same computer
        // that share the port as well.
        if (m_notify->bind(QHostAddress::AnyIPv4, ep.notifyPort,
                           QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
            && m_notify->joinMulticastGroup(ep.searchAddress)) {
            connect(m_notify, &QUdpSocket::readyRead, this, [this] { onDatagrams(m_notify); });
        } else {
            trv::logInfo(QStringLiteral("TNetworkDeviceFinder.StartSearchAsync: no notices: ") + m_notify->errorString());
            m_notify->deleteLater();
            m_notify = nullptr;
        }
    }
    // MX lets devices delay their answer by up to 2 seconds, so searchTimeMs should stay above
    // that; the default of 3000 leaves about one second to spare. The empty line at the end
    // terminates the request.
    const QByteArray query = QStringLiteral("M-SEARCH * HTTP/1.1\r\n"
                                            "HOST: %1:%2\r\n"
                                            "MAN: \"ssdp:discover\"\r\n"
                                            "MX: 2\r\n"
                                            "ST: upnp:rootdevice\r\n"
                                            "\r\n")
                                 .arg(ep.searchAddress.toString())
                                 .arg(ep.searchPort)
                                 .toUtf8();
    if (m_search->writeDatagram(query, ep.searchAddress, ep.searchPort) != query.size()) {
        FErrMsg = QStringLiteral("cannot send the search: ") + m_search->errorString();
        trv::logError(QStringLiteral("TNetworkDeviceFinder.StartSearchAsync"), FErrMsg);
        closeSockets();
        return false;
    }
    // The number is assigned only after the query has gone out, so a failed start leaves FFindData
    // at 0 and Searching() false.
    if (++s_nextSearch == 0)
        ++s_nextSearch;
    FFindData = s_nextSearch;
    m_timeUp = false;
    m_pendingDescriptions = 0;
    m_seen.clear();
    m_complete->start(ep.searchTimeMs);
    return true;
}

// Leaves FFound, FIpAddress and FDevice alone, so the result of a match can still be read after
// the search has been cancelled. Repeated calls do nothing.
void TNetworkDeviceFinder::CancelSearchAsync()
{
    if (FFindData == 0 && !m_search && !m_notify)
        return;
    FFindData = 0;
    m_complete->stop();
    m_pendingDescriptions = 0;
    closeSockets();
}

void TNetworkDeviceFinder::onDatagrams(QUdpSocket *socket)
{
    QPointer<TNetworkDeviceFinder> self(this);
    const quint32 search = FFindData;
    // One readyRead signal can stand for several datagrams, so the queue is drained here. After a
    // cancel the socket pointer is no longer to be used, hence the check after each message.
    while (socket && socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket->receiveDatagram();
        if (!d.isValid())
            break;
        handleMessage(d.data());
        if (!self || FFindData != search) // cancelled or restarted meanwhile
            return;
    }
}

// Accepts two kinds of message: a "200" answer to the query, and a NOTIFY from a device that
// announces itself or leaves. Answers that arrive after the timer has fired are still taken while
// descriptions are pending, which prolongs the search.
void TNetworkDeviceFinder::handleMessage(const QByteArray &message)
{
    if (FFindData == 0)
        return;
    const SsdpMessage m = parseSsdp(message);
    QString location, usn = m.header("usn");
    if (m.startLine.startsWith(QLatin1String("HTTP/"), Qt::CaseInsensitive)) {
        // Section 1 of "HTTP/1.1 200 OK" is "200".
        if (m.startLine.section(QLatin1Char(' '), 1, 1) != QLatin1String("200")
            || m.header("st").compare(kRootDevice, Qt::CaseInsensitive) != 0)
            return;
        location = m.header("location");
    } else if (m.startLine.startsWith(QLatin1String("NOTIFY "), Qt::CaseInsensitive)) {
        const QString nts = m.header("nts");
        if (nts.compare(QLatin1String("ssdp:byebye"), Qt::CaseInsensitive) == 0) {
            DeviceRemoved(deviceOfUsn(usn));
            return;
        }
        if (nts.compare(QLatin1String("ssdp:alive"), Qt::CaseInsensitive) != 0
            || m.header("nt").compare(kRootDevice, Qt::CaseInsensitive) != 0)
            return;
        location = m.header("location");
    } else {
        return; // searches of others, garbage
    }
    if (!isHttpUrl(location))
        return;
    const QString key = usn.isEmpty() ? location : deviceOfUsn(usn);
    if (m_seen.contains(key))
        return;
    // Marked before the fetch, so a device that answers repeatedly or on both sockets is fetched
    // once, and a failed fetch is not retried within this search.
    m_seen.insert(key);
    fetchDescription(location);
}

void TNetworkDeviceFinder::fetchDescription(const QString &location)
{
    ++m_pendingDescriptions;
    const quint32 search = FFindData;
    trv::net::httpGet(QUrl(location), endpoints().descriptionTimeoutMs, this,
                      [this, search, location](const trv::net::HttpResult &r) {
                          // Must come before the counter is touched: m_pendingDescriptions was
                          // reset and may already count the fetches of a newer search.
                          if (search != FFindData)
                              return; // cancelled meanwhile
                          --m_pendingDescriptions;
                          QPointer<TNetworkDeviceFinder> self(this);
                          TUPnPDevice device;
                          if (!r.ok) {
                              trv::logInfo(QStringLiteral("TNetworkDeviceFinder.DeviceAdded: ") + r.errorClass
                                           + QStringLiteral(": ") + r.error);
                          } else if (!ParseDescription(r.body, location, device)) {
                              trv::logInfo(QStringLiteral("TNetworkDeviceFinder.DeviceAdded: %1 holds no device")
                                               .arg(location));
                          } else {
                              DeviceAdded(device);
                          }
                          // The result handler may have destroyed the finder, cancelled or started
                          // another search. A failed or unusable description also gets here, so it
                          // cannot hold up completion.
                          if (self && search == FFindData)
                              maybeComplete();
                      });
}

QString TNetworkDeviceFinder::AddressOf(const QString &presentationURL)
{
    if (!presentationURL.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return {};
    const QString rest = presentationURL.mid(7);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? rest : rest.left(slash);
}

void TNetworkDeviceFinder::DeviceAdded(const TUPnPDevice &device)
{
    // Stored before the handler runs so that the getters describe the device being reported,
    // whether it matches or not.
    FDevice = device;
    if (FVerbose && FOnDisplay) {
        const std::pair<const char *, const QString *> lines[] = {
            {"FriendlyName     : ", &device.FriendlyName},     {"Description      : ", &device.Description},
            {"ModelName        : ", &device.ModelName},        {"ManufacturerName : ", &device.ManufacturerName},
            {"ManufacturerURL  : ", &device.ManufacturerURL},  {"ModelNumber      : ", &device.ModelNumber},
            {"ModelURL         : ", &device.ModelURL},         {"UPC              : ", &device.UPC},
            {"SerialNumber     : ", &device.SerialNumber},     {"DeviceType       : ", &device.DeviceType},
            {"PresentationURL  : ", &device.PresentationURL},  {"UniqueDeviceName : ", &device.UniqueDeviceName},
        };
        for (const auto &l : lines)
            FOnDisplay(this, QString::fromLatin1(l.first) + *l.second);
    }
    const QString value = device.property(FSearchWhat);
    TSearchResultState state;
    bool cancel;
    // An empty property never matches, not even an empty key.
    if (value.isEmpty() || value != FSearchKey) {
        Log(QStringLiteral("-----"));
        state = TSearchResultState::srsNotMatchingItem;
        cancel = false;
    } else {
        // Set before the event so the handler can read the address. The comparison above is exact,
        // including case.
        FIpAddress = AddressOf(device.PresentationURL);
        FFound = true;
        state = TSearchResultState::srsMatchingItem;
        cancel = true;
    }
    QPointer<TNetworkDeviceFinder> self(this);
    const quint32 search = FFindData;
    FDeviceIntf = &FDevice;
    // The handler may change cancel: false after a match lets the search go on, true after a
    // mismatch ends it.
    if (FOnSearchResult)
        FOnSearchResult(this, state, cancel);
    if (!self)
        return;
    FDeviceIntf = nullptr;
    // The number check keeps this from cancelling a search that the handler itself has just
    // started.
    if (cancel && search == FFindData)
        CancelSearchAsync();
}

void TNetworkDeviceFinder::DeviceRemoved(const QString &uniqueDeviceName)
{
    Log(QStringLiteral("Device removed: ") + uniqueDeviceName);
}

void TNetworkDeviceFinder::maybeComplete()
{
    if (FFindData != 0 && m_timeUp && m_pendingDescriptions <= 0)
        SearchComplete();
}

void TNetworkDeviceFinder::SearchComplete()
{
    // Cleared before the handler is called, so Searching() is already false there and the handler
    // may start a new search.
    FFindData = 0;
    m_complete->stop();
    closeSockets();
    if (FFound) {
        Log(QStringLiteral("Search Complete, device found"));
        return;
    }
    Log(QStringLiteral("Search Complete, device not found"));
    // Only the friendly name of the device seen last survives a failed search; the other
    // properties become empty.
    const QString friendly = FDevice.FriendlyName;
    FDevice = TUPnPDevice();
    FDevice.FriendlyName = friendly;
    bool cancel = true;
    if (FOnSearchResult)
        FOnSearchResult(this, TSearchResultState::srsNotFound, cancel);
}

// Follows the element path and takes the direct children of root/device. On failure, out stays
// untouched; malformed XML before the device's end tag counts as failure, because the reader then
// stops.
bool TNetworkDeviceFinder::ParseDescription(const QByteArray &xml, const QString &location, TUPnPDevice &out)
{
    QXmlStreamReader r(xml);
    QStringList path;
    QString urlBase;
    bool inDevice = false, haveDevice = false;
    TUPnPDevice d;
    d.Location = location;
    const QMap<QString, QString TUPnPDevice::*> fields = {
        {QStringLiteral("friendlyName"), &TUPnPDevice::FriendlyName},
        {QStringLiteral("deviceType"), &TUPnPDevice::DeviceType},
        {QStringLiteral("UDN"), &TUPnPDevice::UniqueDeviceName},
        {QStringLiteral("presentationURL"), &TUPnPDevice::PresentationURL},
        {QStringLiteral("manufacturer"), &TUPnPDevice::ManufacturerName},
        {QStringLiteral("manufacturerURL"), &TUPnPDevice::ManufacturerURL},
        {QStringLiteral("modelName"), &TUPnPDevice::ModelName},
        {QStringLiteral("modelNumber"), &TUPnPDevice::ModelNumber},
        {QStringLiteral("modelDescription"), &TUPnPDevice::Description},
        {QStringLiteral("modelURL"), &TUPnPDevice::ModelURL},
        {QStringLiteral("UPC"), &TUPnPDevice::UPC},
        {QStringLiteral("serialNumber"), &TUPnPDevice::SerialNumber},
    };
    while (!r.atEnd() && !haveDevice) {
        r.readNext();
        if (r.isStartElement()) {
            const QString name = r.name().toString();
            if (inDevice && path.size() == 2) {
                // A property of the root device (readElementText eats the end).
                const auto it = fields.find(name);
                // Reading a child with all its nested elements also swallows lists of embedded
                // devices, so their names cannot overwrite those of the root device. The end tag
                // is consumed too, which is why the name is never pushed onto path.
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                if (it != fields.end())
                    d.*(it.value()) = text;
                continue;
            }
            path << name;
            if (path.size() == 2 && path[0] == QLatin1String("root") && name == QLatin1String("URLBase")) {
                urlBase = r.readElementText().trimmed();
                // readElementText has consumed the end tag, so the name is removed by hand to keep
                // path in step.
                path.removeLast();
            } else if (path.size() == 2 && path[0] == QLatin1String("root") && name == QLatin1String("device")) {
                inDevice = true;
            }
        } else if (r.isEndElement()) {
            // Depth 2 here is the end of the root device; reading stops, and anything after it is
            // ignored.
            if (inDevice && path.size() == 2)
                haveDevice = true;
            if (!path.isEmpty())
                path.removeLast();
        }
    }
    if (!haveDevice)
        return false;
    if (!d.PresentationURL.isEmpty() && !isHttpUrl(d.PresentationURL)) {
        const QUrl base(urlBase.isEmpty() ? location : urlBase);
        d.PresentationURL = base.resolved(QUrl(d.PresentationURL)).toString();
    }
    out = d;
    return true;
}
