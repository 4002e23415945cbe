#pragma once
// What the export page of the app main frame does, apart from its widgets:
// build the current export, serve its archive with the download server and
// show the QR code of the download address. The frame (TframeMTMain, tab
// tiExport) owns one TAppExportPage, wires the callbacks to its controls and
// forwards their events:
//
//   frame event                         call
//   opening the page (btnGenerateQR,    OpenExportPage(ExportNr, name shown in cbeExportNr)
//     btnExportChoise)                  (the frame first hides lblUpdateReady, shows the
//                                       hourglass in imgQRCode and selects tiExport)
//   cbeExportNr shows another export    SetExportName(name)
//   edQRPort changed                    PortEdited(text)
//   cmbEncoding changed                 EncodingChanged(index)
//   btnRefreshQR clicked                RefreshQR()
//   the frame's back button             Stop()
//
//   callback                            control
//   ClearProgress / AddProgress(line)   lbProgress (shown, cleared, one item per line)
//   ShowQRCode(image)                   imgQRCode (272 x 274, centred, the image fitted in)
//   CreateHGWExport()                   the frame's home-server copy of the export
//
// The port: edQRPort's text as an integer 0 to 65535 (0: a free port the
// system picks). The code always carries the port the server listens on:
// a valid new port restarts the server on it; any other text keeps the port
// in use (8787 when the server is not running yet). A port that cannot be
// listened on (in use, no right) gives a progress line and never a code
// that names it: the server goes back to the port it had, or, without one,
// the image stays white. Each restart ends the downloads under way, so the
// frame forwards the port when its edit is finished, not at every key.
//
// The QR code: "http://" + ZavCStuff::GetIP + ":" + port + "/" + export
// name + ".zip", in the encoding of cmbEncoding (0 "Auto", 1 "Numeric",
// 2 "Alphanumeric", 3 "ISO-8859-1", 4 "UTF-8 without BOM", 5 "UTF-8 with
// BOM"), with a quiet zone of one module; R modules a side (quiet zone
// included) in an image of W x H: s = min(W, H) div R, modules of m = 2s
// pixels, a picture of R*m pixels a side. A text the encoding cannot hold
// gives a white image and "De QR-code kan niet in deze codering gemaakt
// worden".
//
// A download is only served: the bus link stays as it is and no dialog
// opens. The app shares the bus module's network link, and the installer
// may serve the archive to several phones while working on the bus.
//
// Window thread only; the server answers on its own thread.
#include "app/AppDownloadServer.h"
#include "platform/qr/QrEncoder.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// The download address carried by the QR code.
QString ExportQRText(const QString &ip, const QString &port, const QString &exportName);
// The code drawn into a picture for an image of imageSize (see above); a
// white picture of imageSize when the code has no modules or does not fit.
QImage DrawExportQRCode(const trv::qr::QrMatrix &code, QSize imageSize);
// A port text as the page reads it: an integer 0 to 65535, else nothing.
std::optional<quint16> ExportPortFromText(const QString &text);

class TAppExportPage : public QObject {
    Q_OBJECT
public:
    explicit TAppExportPage(QObject *parent = nullptr);
    ~TAppExportPage() override;

    // A build that wrote no archive: nothing to scan or to download.
    static inline const QString kNothingBuilt =
        QStringLiteral("Er staan geen gegevens klaar: de export kon niet aangemaakt worden.");
    static inline const QString kNotEncodable = QStringLiteral("De QR-code kan niet in deze codering gemaakt worden");

    // ---- wiring (see above) ----
    std::function<void()> ClearProgress;
    std::function<void(const QString &line)> AddProgress;
    std::function<void(const QImage &image)> ShowQRCode;
    std::function<void()> CreateHGWExport;
    // Default: ZavCStuff::GetIP.
    std::function<QString()> LocalIP;

    // ---- the page's settings ----
    QString PortText = QStringLiteral("8787"); // edQRPort
    int EncodingIndex = 3;                     // cmbEncoding: ISO-8859-1
    QSize ImageSize{272, 274};                 // imgQRCode
    // The address the server listens on (all interfaces; tests use loopback).
    QHostAddress ListenAddress = QHostAddress::Any;

    // ---- events ----
    // Builds the export, then (when the build has ended) draws the code,
    // starts the server unless it runs, and adds the instructions. The
    // callback, when given, runs after that.
    void OpenExportPage(int exportNr, const QString &exportName, std::function<void()> opened = {});
    // exportName: the export's name as stored (empty for an unnamed one,
    // which has no archive to serve).
    void SetExportName(const QString &exportName);
    void PortEdited(const QString &text);
    void EncodingChanged(int index);
    void RefreshQR();
    void Stop();

    // ---- state ----
    const QString &QRText() const { return m_qrText; } // empty while no code is shown
    const QImage &QRImage() const { return m_qrImage; }
    quint16 ListeningPort() const { return m_server.Port(); }
    TAppDownloadServer &Server() { return m_server; }

private:
    static QString archiveOf(const QString &exportName);
    void progress(const QString &line);
    void drawQR();
    // Starts the server on port; a failure is told in the progress list.
    bool startServer(quint16 port);
    // The lines that tell the user to scan the code: only while a server
    // serves what the code names.
    void announceReady();

    TAppDownloadServer m_server;
    QString m_exportName;
    QString m_qrText;
    QImage m_qrImage;
    bool m_open = false; // between OpenExportPage and Stop
};
