#pragma once
// The settings form "Systeem instellingen": how the bus is reached (a
// network bus module or home server found on the LAN, a module over the
// internet, the installer's own module, or the USB bus interface),
// bus-monitor logging, styles, accent colour and background picture,
// language, the project's client and installer data, the project chooser
// and the help pages.
//
// The main window makes it once, on first use, on its page tiConfig
// (TMainNavigation::OpenConfig, which runs FormShow every time). Choices go
// into the application settings through their setters and into the
// project row (PROJS) at once; CloseTheForm stores the connection details
// and connects the bus anew when they changed (or no link is open and the
// installer did not choose to stay disconnected), then returns to the main
// window's navigation. Showing the form leaves the bus link alone; opening
// its bus-connection page ends the link, so that an interface or module it
// holds can be found and chosen.
//
// Window thread only. Nothing waits: the discovery's 3 s wait runs on a
// trv::Timer.
#include "shell/EditorPage.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TframeDosGeg;
class TframeFindUSB;
class TMainform;
class TNavTile;
namespace trv {
class Timer;
}

class TConfig : public QWidget {
    Q_OBJECT
public:
    explicit TConfig(QWidget *owner = nullptr);
    ~TConfig() override;

    // Data of a found-list item (its text is "IP, Port").
    static constexpr int IPRole = Qt::UserRole + 1;
    static constexpr int PortRole = Qt::UserRole + 2;
    static constexpr int PPRole = Qt::UserRole + 3;
    static constexpr int DetailRole = Qt::UserRole + 4;
    static constexpr int PictureRole = Qt::UserRole + 5; // the picture source's name ("imgLNQ")
    static constexpr int FindServersMs = 3000;
    static constexpr int DefaultPort = 10001;
    // The characters LANHOST and WANHOST of the project row hold.
    static constexpr int MaxHostLength = 100;
    // The six accent swatches.
    static const QStringList &AccentSwatches();
    // A colour as the settings store it: its colour name when it has one,
    // else "#AARRGGBB".
    static QString ColorText(const QColor &c);

    // ---- life cycle ----
    void FormCreate();
    // Every time the main window shows the form; logs a failure as
    // "uConfig.FormShow" and leaves the form as far as it got.
    void FormShow();
    void FormActivate();
    // Stores the connection details, connects the bus anew and returns to
    // the main window's navigation (the chooser without a project).
    void CloseTheForm();
    void btnBackClick();
    void CheckDosgegBadge();

    // ---- pages ----
    void ShowFirstPage();
    void rectSoftSettClick();
    void rectBusConnectionClick();
    void rectDosGegClick();
    void rectBusLoggingClick();
    void rectLanguageClick();
    void rectHelpClick();
    void rectHGWClick();
    void rectNewProjectClick();

    // ---- found modules and servers ----
    void btnConnectionRepeatClick();
    void tiFindServersTimer();
    // The list from the discovery's table (the demonstration panel's own
    // address only, for a demonstration project).
    void FillConnectedLNQ();
    void lvConnectedLNQItemClick(QListWidgetItem *item);
    // The selected item into SelectedLNQ/SelectedPort/SelectedPP; false
    // (and a message) when none is selected.
    bool TakeSelection();
    void btnUseLANClick();
    void btnUseWANClick();
    void btnUseLocalClick();
    void btnConfirmOkClick();
    void btnConfirmPrevClick();
    // The choice buttons, the connection details and the manual "OK"
    // (expanded) or the confirmation text alone (restricted).
    void SetExpandedView(bool expanded);
    bool ExpandedView() const { return m_expanded; }

    // ---- the three connection check boxes (exclusive, written at once) ----
    void cbLanConChange();
    void cbWanConChange();
    void cbUseLocalIPChange();

    // ---- software page ----
    // The style lists from the main window's style books.
    void FillStyleLists();
    void cmbStylesChange();
    void cmbStylesNightChange();
    void btnClearStyleLightClick();
    void btnClearStyleDarkClick();
    void cbStyleAutoChange();
    void cbStyleSunTimeChange();
    void SetAccentColor(const QColor &c);
    void cbBackGndChange();
    void btnSelectBackGndClick();
    void tbBackGndChange();

    // ---- other pages ----
    void cbLoggingChange();
    void SetLanguage(const QString &code);
    void ShowLanguage();

    // ---- fields ----
    TframeFindUSB *fFindUSB = nullptr;
    TframeDosGeg *fDosGeg = nullptr;
    QString SelectedLNQ;
    QString SelectedPort;
    bool SelectedPP = false;
    bool Loading = false;
    trv::Timer *tiFindServers = nullptr;

    // ---- controls ----
    QWidget *loMain = nullptr;
    QPushButton *btnBack = nullptr;
    QLabel *lblTitle = nullptr;
    QToolButton *imgHelp = nullptr;
    QMenu *pmHelp = nullptr;
    QStackedWidget *tcMain = nullptr;
    QWidget *tiMain = nullptr, *tiConnnection = nullptr, *tiBusMonitor = nullptr, *tiSoftware = nullptr,
            *tiLanguage = nullptr, *tiDosGeg = nullptr, *tiHelp = nullptr, *tiHGW = nullptr,
            *tiBluetoothTeth = nullptr, *tiWifiTeth = nullptr;
    // The eight tiles.
    TNavTile *rectSoftSett = nullptr, *rectHelp = nullptr, *rectHGW = nullptr, *rectBusConnection = nullptr,
             *rectBusLogging = nullptr, *rectNewProject = nullptr, *rectDosGeg = nullptr, *rectLanguage = nullptr;
    QLabel *lblDosGegBadge = nullptr;

    // Bus connection page.
    QTabWidget *tcBusConnection = nullptr;
    QWidget *tiConnLAN = nullptr, *tiConnUSB = nullptr;
    QToolButton *imgConnectionHelp = nullptr;
    QMenu *pmConnectionHelp = nullptr;
    QStackedWidget *tcConnection = nullptr;
    QWidget *tiConnectionSettings = nullptr, *tiConnectionsConfirm = nullptr;
    QListWidget *lvConnectedLNQ = nullptr;
    QPushButton *btnConnectionRepeat = nullptr, *btnConnectionManual = nullptr;
    QGroupBox *gbPacketProtocol = nullptr;
    QCheckBox *cbPacketProtocol = nullptr;
    QToolButton *imgPacketProtocolHelp = nullptr;
    QGroupBox *gbUseAs = nullptr;
    QPushButton *btnUseLAN = nullptr, *btnUseWAN = nullptr, *btnUseLocal = nullptr, *btnConfirmOk = nullptr,
                *btnConfirmPrev = nullptr;
    QLabel *imgLNQExample = nullptr, *lblConfirmation = nullptr;
    QToolButton *imgCBVisible = nullptr, *imgCBInvisible = nullptr;
    QFrame *rectConnectionDetails = nullptr;
    QTabWidget *tcConnections = nullptr;
    QWidget *tiLan = nullptr, *tiWan = nullptr, *tiLocal = nullptr;
    QCheckBox *cbLanCon = nullptr, *cbWanCon = nullptr, *cbUseLocalIP = nullptr;
    QLineEdit *edLanHost = nullptr, *edLanPort = nullptr, *edWanHost = nullptr, *edWANPort = nullptr,
              *edLocalIP = nullptr, *edLocalPort = nullptr;
    QCheckBox *cbLanIPV4 = nullptr, *cbWanIPV4 = nullptr, *cbLocalIPV4 = nullptr;
    QLabel *lblMore = nullptr;
    QPushButton *btnManualOk = nullptr;
    // Picture sources of the found list.
    QLabel *imgHGW1 = nullptr, *imgHGW2 = nullptr, *imgHGW2_PP = nullptr, *imgLNQ = nullptr, *imgLNQ_PP = nullptr,
           *imgLNQ_2 = nullptr, *imgLNQ_2_PP = nullptr, *imgLNZ = nullptr, *imgLNZ_PP = nullptr;

    // Bus logging page.
    QCheckBox *cbLogging = nullptr;

    // Software page.
    QTabWidget *tcSoftware = nullptr;
    QWidget *tiStyle = nullptr, *tiBackGround = nullptr;
    QComboBox *cmbStyles = nullptr, *cmbStylesNight = nullptr;
    QToolButton *btnClearStyleLight = nullptr, *btnClearStyleDark = nullptr;
    QCheckBox *cbStyleAuto = nullptr, *cbStyleSunTime = nullptr;
    QListWidget *clbAccentColor = nullptr;
    QList<QToolButton *> AccentSwatchButtons;
    QFrame *rectAccentExample = nullptr;
    QLabel *lblAccentExample = nullptr;
    QCheckBox *cbBackGnd = nullptr;
    QPushButton *btnSelectBackGnd = nullptr;
    QLabel *imgBackGndPreview = nullptr;
    QSlider *tbBackGnd = nullptr;

    // Language page.
    QToolButton *imgFlagNL = nullptr, *imgFlagDE = nullptr, *imgFlagFR = nullptr, *imgFlagEN = nullptr;
    QRadioButton *rbDutch = nullptr, *rbGerman = nullptr, *rbFrench = nullptr, *rbEnglish = nullptr;

    // Help and home-server pages.
    QPushButton *btnWebVersion = nullptr, *btnPDF = nullptr, *btnHGWSave = nullptr;
    QToolButton *imgHGWHelp = nullptr;

private:
    QWidget *buildHeader();
    QWidget *buildTilesPage();
    QWidget *buildConnectionPage();
    QWidget *buildLanTab();
    QWidget *buildConnectionSettingsPage();
    QWidget *buildConfirmPage();
    QFrame *buildConnectionDetails();
    QWidget *buildBusMonitorPage();
    QWidget *buildSoftwarePage();
    QWidget *buildLanguagePage();
    QWidget *buildHelpPage();
    QWidget *buildHGWPage();
    QWidget *notActivePage(const char *name);
    // A help picture: a round "?" that opens a page when clicked.
    static QToolButton *helpPicture(QWidget *parent, const char *name, const QString &hint);
    void buildPictureSources();
    void wire();

    void slideTo(QWidget *page);
    static TMainform *mainform();
    static bool projectFolderSet();
    // The row's connection details into the project row through a private
    // instance; false (logged, told) when the database refused it.
    bool storeProjectConnection();
    // A port edit as stored: its number, or 10001 (told) when it holds no
    // port number.
    int portValue(QLineEdit *edit, const QString &what);
    // A host edit as stored: its text, or (told) the stored one when the
    // text is longer than the project row holds.
    QString hostValue(QLineEdit *edit, const QString &what, const QString &stored);
    void reconnect();
    // What the link is made from: the application's and the project's
    // connection settings, as one text.
    static QString linkSettings();
    void returnToNavigation();
    // Writes LANCON and WANCON into the shared project row.
    void writeLanWan(std::optional<int> lanCon, std::optional<int> wanCon, const QString &method);
    // The selection into a connection's details, its box ticked.
    void useSelectionAs(QLineEdit *host, QLineEdit *port, QCheckBox *box);
    // One of the three exclusive boxes changed.
    void connectionBoxChange(QCheckBox *box, const QString &method);
    // The clear picture beside a style list; a style chosen in a list.
    void styleChosen(QComboBox *list, void (*store)(const QString &));
    void styleCleared(QComboBox *list, void (*store)(const QString &));
    // The popup menu of a help picture (its right mouse button).
    static QMenu *helpMenu(QToolButton *picture, const char *name);
    void paintAccentExample(const QColor &c);
    void loadBackGroundPreview();
    void openLink(const QString &what);

    TEditorPage page{this, QStringLiteral("TConfig")};
    // A connection check box is being turned on: the others' off handlers
    // leave the writing to it.
    bool m_exclusive = false;
    bool m_expanded = false;
    QString m_linkAtShow; // linkSettings() when the form was shown
};
