/*
 * Runs the export page as a chain: build the export, start the server on the chosen port, then
 * draw a code from the port really listened on. The events share m_open, m_exportName and the
 * server's running state, and the drawing step reads these afresh each time, so it has to come
 * after any start or stop. The build reports through a callback, which may find the page closed or
 * gone. Without a running server the picture is white and no scan instructions are given.
 */
#include "app/AppExportPage.h"

#include "app/TRV_CreateExport.h"
#include "data/TRV_CStuff.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QPointer>

QString ExportQRText(const QString &ip, const QString &port, const QString &exportName)
{
    return QStringLiteral("http://") + ip + QLatin1Char(':') + port + QLatin1Char('/') + exportName + QStringLiteral(".zip");
}

QImage DrawExportQRCode(const trv::qr::QrMatrix &code, QSize imageSize)
{
    const int r = code.rows;
    // The test on r keeps an empty code from dividing by zero. With 29 modules in 272 x 274, s =
    // 272 / 29 = 9, so modules are 18 pixels and the picture 522 a side, larger than the control,
    // which fits it in.
    const int s = r > 0 ? std::min(imageSize.width(), imageSize.height()) / r : 0;
    if (s <= 0 || code.isEmpty()) {
        // A width or height below 1 is raised to 1, as QImage would otherwise be null and could
        // not be filled.
        QImage white(imageSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        white.fill(0xFFFFFFFF);
        return white;
    }
    return trv::qr::toImage(code, 2 * s);
}

std::optional<quint16> ExportPortFromText(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // The range is checked before narrowing: 65536 would wrap to 0 as a quint16 and ask for a free
    // port. Empty text fails through ok.
    if (!ok || port < 0 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

TAppExportPage::TAppExportPage(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("tiExport"));
    LocalIP = [] { return ZavCStuff::GetIP(); };
    m_server.OnProgress = [this](const QString &line) { progress(line); };
}

TAppExportPage::~TAppExportPage() = default;

QString TAppExportPage::archiveOf(const QString &exportName)
{
    // An unnamed export has no archive; "UnNamed.zip" is that of an export
    // really named so.
    return exportName.isEmpty() ? QString() : ZavCreateExport::ArchivePath(exportName);
}

void TAppExportPage::progress(const QString &line)
{
    if (AddProgress)
        AddProgress(line);
}

void TAppExportPage::OpenExportPage(int exportNr, const QString &exportName, std::function<void()> opened)
{
    m_open = true;
    SetExportName(exportName);
    if (ClearProgress)
        ClearProgress();
    progress(QStringLiteral("Gegevens worden voorbereid..."));
    progress(QStringLiteral("Wacht tot je de QR-code in beeld krijgt..."));
    // The lines and the hourglass show before the build holds the window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The page may be destroyed or stopped before the build ends. The callback then does nothing
    // at all, and opened is not called either.
    QPointer<TAppExportPage> self(this);
    ZavCreateExport::Instance().CreateQRExport(exportNr, [self, opened](const TExportResult &built) {
        if (!self || !self->m_open)
            return;
        if (!built.ArchiveWritten) {
            // Nothing was built for this export (no project, a name no file
            // can carry, the archive not written). A server left running
            // would hand out whatever archive carries the name shown, which
            // may be another export's: no code, no server.
            self->m_server.Stop();
            // With the server stopped this clears the text and paints the image white, so no
            // earlier code stays in view.
            self->drawQR();
            self->progress(QStringLiteral(" "));
            self->progress(kNothingBuilt);
            if (opened)
                opened();
            return;
        }
        // A failure of the home-server copy is logged and goes no further, so the archive is still
        // served to the app.
        try {
            if (self->CreateHGWExport)
                self->CreateHGWExport();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TframeMTMain.CreateHGWExport"), e);
        }
        // A running server keeps running, on its port.
        if (!self->m_server.Running())
            self->startServer(ExportPortFromText(self->PortText).value_or(TAppDownloadServer::DefaultPort));
        self->drawQR();
        // A port that could not be opened was told above, with what to do;
        // there is no code to scan until another port is chosen.
        if (self->m_server.Running())
            self->announceReady();
        if (opened)
            opened();
    });
}

void TAppExportPage::SetExportName(const QString &exportName)
{
    m_exportName = exportName;
    // The archive changes even while the page is closed. The code is redrawn because its address
    // contains the name, but the server needs no restart, as it reads the archive path per
    // request.
    m_server.SetArchive(archiveOf(exportName));
    if (m_open && m_server.Running())
        drawQR();
}

void TAppExportPage::PortEdited(const QString &text)
{
    PortText = text;
    if (!m_open)
        return;
    const std::optional<quint16> port = ExportPortFromText(text);
    const bool wasServing = m_server.Running();
    // The port already in use is left alone, so downloads under way go on. A 0 restarts every
    // time, since it asks the system for a new free port.
    if (port && (!wasServing || *port == 0 || *port != m_server.Port())) {
        // Read before starting, because Start stops the running server first and Port() is then 0.
        // Example: serving on 8787, a refused 80 leads back to 8787; with old at 0 there is
        // nothing to go back to.
        const quint16 old = m_server.Port();
        if (!startServer(*port) && old)
            startServer(old); // the code keeps showing a port that is served
    }
    drawQR();
    if (!wasServing && m_server.Running())
        announceReady();
}

void TAppExportPage::EncodingChanged(int index)
{
    EncodingIndex = index;
    if (!m_open) {
        drawQR();
        return;
    }
    const bool wasServing = m_server.Running();
    // Unreadable port text keeps the port in use, or gives 8787 when nothing runs.
    const quint16 port = ExportPortFromText(PortText).value_or(wasServing ? m_server.Port()
                                                                          : TAppDownloadServer::DefaultPort);
    startServer(port);
    drawQR();
    if (!wasServing && m_server.Running())
        announceReady();
}

void TAppExportPage::RefreshQR()
{
    // Asks LocalIP again and redraws, leaving the server and its downloads alone.
    drawQR();
}

void TAppExportPage::Stop()
{
    // Also tells a build still under way to drop its result; otherwise its callback would start
    // the server again.
    m_open = false;
    m_server.Stop();
}

bool TAppExportPage::startServer(quint16 port)
{
    // Set before listening, so that the first request already finds the current export's archive.
    m_server.SetArchive(archiveOf(m_exportName));
    if (m_server.Start(port, ListenAddress))
        return true;
    progress(QStringLiteral("De poort %1 kan niet geopend worden (%2): de app kan de gegevens niet downloaden. "
                            "Kies een andere poort.")
                 .arg(port)
                 .arg(m_server.ErrorString()));
    return false;
}

void TAppExportPage::announceReady()
{
    for (const char *line : {" ", "Gegevens staan klaar...", "Je kan de QR-code scannen...", "1. Open de app",
                             "2. Ga naar instellingen", "3. Selecteer 'Voeg toe'", "4. Selecteer 'Scan QR'",
                             "5. Richt je camera naar het scherm"})
        progress(QString::fromUtf8(line));
}

void TAppExportPage::drawQR()
{
    // Cleared first, so that QRText() stays empty on each path that ends without a code: no
    // server, or a text that cannot be encoded.
    m_qrText.clear();
    trv::qr::QrMatrix code;
    if (m_server.Running()) {
        const QString text = ExportQRText(LocalIP ? LocalIP() : QString(), QString::number(m_server.Port()), m_exportName);
        QString why;
        // The 1 is the quiet zone. Index 1, Numeric, cannot hold the letters of "http", so it
        // yields an empty code and the reason in why.
        code = trv::qr::encode(text, trv::qr::encodingFromIndex(EncodingIndex), 1, &why);
        if (code.isEmpty()) {
            trv::logError(QStringLiteral("TframeMTMain.GenerateQRCode"), why + QStringLiteral(": ") + text);
            progress(kNotEncodable);
        } else {
            m_qrText = text;
        }
    }
    m_qrImage = DrawExportQRCode(code, ImageSize);
    if (ShowQRCode)
        ShowQRCode(m_qrImage);
}
