/*
 * Takes the main window's place behind IBusDecoderView: calls from the decoder end up as counters,
 * last values or list entries, and no widget is touched. Tests read the public fields directly,
 * and set autoErase and tab beforehand to choose what the decoder is told. The counters run on for
 * the object's whole life, so a test of several steps compares with an earlier reading.
 */
#pragma once
// A main-window view for the bus decoder that records what the decoder
// does to the window's widgets (bus-monitor lines, lights, panels).
// Header-only: it needs the bus library.
#include "bus/BusDecoderView.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace trv::test {

class RecordingView : public IBusDecoderView {
public:
    QStringList monitor;          // the list's lines
    int clears = 0;
    int scrolls = 0;
    bool autoErase = true;
    bool ledVersion = false;
    QList<bool> ledVersionChanges;
    bool ledInfo = false;
    int newModulePanels = 0;
    bool ledDataSet = false;
    int connected = 0, disconnected = 0, portWarnings = 0, autoRetryCleared = 0;
    bool stayDisconnected = false;
    int saveEnabled = 0;
    MainTab tab = MainTab::Other;
    int located = 0, navigationUpdates = 0, shownMain = 0;
    QString connectedLabel = QStringLiteral("NIET VERBONDEN");

    void AddBusMonitorLines(const QStringList &lines) override { monitor += lines; }
    void ClearBusMonitor() override
    {
        // Only lines added since the last clear remain; clears shows that earlier ones were
        // dropped.
        monitor.clear();
        ++clears;
    }
    void ScrollBusMonitorToEnd() override { ++scrolls; }
    bool AutoErase() const override { return autoErase; }
    void SetLedVersion(bool ticked) override
    {
        ledVersion = ticked;
        // A call repeating the current state is appended too, so the size counts calls, not
        // changes.
        ledVersionChanges << ticked;
    }
    void ShowLedInfo(bool visible) override { ledInfo = visible; }
    void ShowNewModulePanel() override { ++newModulePanels; }
    void ShowLedDataSet(bool visible) override { ledDataSet = visible; }
    void ShowConnected(bool warn) override
    {
        ++connected;
        portWarnings += warn ? 1 : 0;
    }
    void ShowDisconnected() override { ++disconnected; }
    void ClearAutoRetry() override { ++autoRetryCleared; }
    void SetStayDisconnected(bool ticked) override { stayDisconnected = ticked; }
    void EnableBusMonitorSave() override { ++saveEnabled; }
    MainTab CurrentMainTab() const override { return tab; }
    void LocateTheMember() override { ++located; }
    void UpdateNavigation() override { ++navigationUpdates; }
    void ShowMain() override { ++shownMain; }
    void SetConnectedLabel(const QString &text) override { connectedLabel = text; }

    // The lines without their "(hh:mm:ss)" time.
    QStringList plainMonitor() const
    {
        QStringList out;
        for (QString l : monitor) {
            // Searching from the end keeps earlier brackets: "A (b) (12:00:00)" becomes "A (b)".
            // The bracketed text itself is not checked to be a time.
            const qsizetype at = l.lastIndexOf(QStringLiteral(" ("));
            if (at >= 0 && l.endsWith(QLatin1Char(')')))
                l.truncate(at);
            out << l;
        }
        return out;
    }
};

} // namespace trv::test
