#pragma once
// "Korvanel Assistent": help for the installer in five subjects (help
// videos, remote support, the network, adding a module, training), one page
// each, chosen in a list on the left. Every link opens in the browser.
// Shown over the main window, at its size and place.
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;

class TKVAssistant : public QWidget {
    Q_OBJECT
public:
    explicit TKVAssistant(QWidget *parent = nullptr);

    // Where the links go (the maker's documents relative to its site).
    static inline QString DeviceInstallerPage = QStringLiteral("https://www.lantronix.com/products/deviceinstaller/");
    static inline QString NetworkGuide = QStringLiteral("DS_Network_Settings_NL.pdf");
    static inline QString TrainingPdf = QStringLiteral("/Training/Werkboek_Korvanel.pdf");
    static inline QString TrainingPage = QStringLiteral("/Training/");
    static inline QString TovuPdf = QStringLiteral("/Training/Werkboek_TOVU.pdf");
    static inline QString TovuPage = QStringLiteral("/Training/TOVU/");

    void FormCreate();
    void FormShow();

    QListWidget *lbItems = nullptr;
    QStackedWidget *tcMain = nullptr;
    QWidget *tiYoutube = nullptr, *tiRDT = nullptr, *tiNetwerk = nullptr, *TiAddModule = nullptr, *tiTraining = nullptr;
    QTabWidget *tcTraining = nullptr;
    QLabel *imgLogo = nullptr;
    QPushButton *btnYT = nullptr, *btnStartDownloadTV = nullptr, *btnStartDownloadNetwork = nullptr,
                *btnDownLoadDeviceInstaller = nullptr, *btnDownload = nullptr, *btnOpen = nullptr,
                *btnDownloadTOVU = nullptr, *btnOpenTOVU = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
