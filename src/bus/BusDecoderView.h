#pragma once
// The main window's widgets that the receive decoder and the bus link's
// events drive, as an interface the window (and the tests' recording view)
// implements.
#include <QString>
#include <QStringList>

// The main window's widgets the decoder and the bus-link events drive.
class IBusDecoderView {
public:
    enum class MainTab { Navigation, MemberList, Other };
    virtual ~IBusDecoderView() = default;

    // lbBusMonitor: the lines added in one update, then the last line selected.
    virtual void AddBusMonitorLines(const QStringList &lines) = 0;
    virtual void ClearBusMonitor() = 0;
    virtual void ScrollBusMonitorToEnd() = 0;
    // cbAutoErase ticked.
    virtual bool AutoErase() const = 0;
    // ledVersion ticked (imgledVersion follows it).
    virtual void SetLedVersion(bool ticked) = 0;
    // memLedInfo ("De module is niet bereikbaar." ...).
    virtual void ShowLedInfo(bool visible) = 0;
    // rectNewModule.
    virtual void ShowNewModulePanel() = 0;
    // ledDataSet warning image.
    virtual void ShowLedDataSet(bool visible) = 0;
    // ConnectEvent's widgets: badgeBusConnectionWarning when the port is
    // the default 10001, imgNoAutoBusConnect hidden, imgbtnBusConnectionON
    // shown, OFF hidden, lblConnected enabled, rectBusConnection unfilled.
    virtual void ShowConnected(bool defaultPortWarning) = 0;
    // DisconnectEvent's widgets: the reverse, imgPacketProtocol hidden,
    // rectBusConnection solid red.
    virtual void ShowDisconnected() = 0;
    // The main window's reconnecting: AutoRetry cleared; mStayDisconnected.
    virtual void ClearAutoRetry() = 0;
    virtual void SetStayDisconnected(bool ticked) = 0;
    // tiSaveLocaBusMonitior enabled.
    virtual void EnableBusMonitorSave() = 0;
    virtual MainTab CurrentMainTab() const = 0;
    virtual void LocateTheMember() = 0;
    virtual void UpdateNavigation() = 0;
    virtual void ShowMain() = 0;
    // lblConnected.
    virtual void SetConnectedLabel(const QString &text) = 0;
};
