#pragma once
// The frame of the touch-panel and mobile app designer: the list of exports
// (the app configurations of the project) with the current one, new, save
// as, rename and delete, the switch between the designer's pages (whose
// editors the main window's dispatcher places on the pages of tcTouchMob),
// the export page with the download server and its QR code, the extra
// members of an export, the home server's copy of the export, and back.
//
// The main window makes it once on tiTouchMob (TEditorDispatcher::
// CreateMTMain) and runs CreateTheForm; entering the designer runs
// GetExports and ActivateTheForm. The three pop-ups (edit, touchscreen,
// extra members) lie over a cover that hides them when the mouse moves
// onto it. Window thread only, apart from the home server's copy of the
// export, which runs as a task.
#include "app/AppExportPage.h"
#include "app/MTExportList.h"
#include "shell/EditorPage.h"

#include <QFrame>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace trv::remote {
class RemoteConnection;
}

// The cover under the pop-ups: the mouse moving onto it hides them. A
// pointer resting where the cover appears (on the button that opened the
// designer, say) has not moved onto it: the pop-up shown with the cover
// stays until the pointer moves.
class TMTCover : public QWidget {
public:
    explicit TMTCover(QWidget *parent);
    std::function<void()> OnMouseOver;

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void pointerAt(const QPointF &global);
    QPoint m_shownUnder; // the pointer's place when the cover appeared
};

class TframeMTMain : public QWidget {
public:
    explicit TframeMTMain(QWidget *owner);
    ~TframeMTMain() override;

    static inline const QString kTitle = QStringLiteral("Instellingen voor mobiele en touchscreen toepassingen");
    static inline const QString kNameWarning = QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ ");
    static inline const QString kDuplicateName = QStringLiteral("Er bestaat al een Export met deze naam");
    static inline const QString kLastExport = QStringLiteral("De laatste Export kan niet verwijderd worden.");
    static inline const QString kHGWBusy =
        QStringLiteral("De gegevens op de HGW worden aangepast. Je kan de gegevens op de toestellen uploaden...");
    static inline const QString kHGWChanges =
        QStringLiteral("Je hebt wijzigingen aangebracht, deze moeten we eerst nog naar de server sturen");

    void CreateTheForm();
    // Entering the designer: the export list, then the frame's activation.
    void EnterDesigner();
    void ActivateTheForm();
    // Refills the export box (also called by the designer's editors).
    void GetExports();
    // Applies the export box: the export it names becomes current.
    void cbeExportNrChange();
    // Makes export id current in the box and the shared export table
    // without showing a page again (an editor that is being shown asks).
    void ShowExport(int id);
    // The home server's copy of the current export (a task; the window goes on).
    void CreateHGWExport();
    // The export page: builds the export, serves it and shows its code.
    void OpenExportPage();
    // Builds and opens the extra-members pop-up.
    void FillMTAddMembersList();
    // The dialog pages and the edit pop-up's commands.
    void btnNewExportClick();
    void btnSaveAsClick();
    void btnChangeNameClick();
    void btnDeleteExportClick();
    void btnBackClick();
    // The designer's pages by their editor key: "MTButtons", "MTSpeedBut",
    // "MTCommButtons", "MTReact".
    void ShowDesignerPage(const QString &key);
    void HidePopups();

    int ExportNr = 0;
    QString ActiveExport;
    QWidget *MTReturn = nullptr;
    bool Loading = false;

    // The link to the home server when the program is in home-server mode
    // and the link is open; null otherwise (tests give their own).
    std::function<trv::remote::RemoteConnection *()> HomeServerLink;
    // Called when a home-server copy (back or CreateHGWExport) has ended.
    std::function<void(bool ok)> OnHGWExportEnded;

    TAppExportPage &ExportPage() { return m_export; }
    bool HGWExportRunning() const { return m_hgwRunning > 0; }

    // ---- controls (component names) ----
    QLabel *lblMTOrigin, *lblExportNr, *lblUpdateReady;
    QPushButton *btnBack, *btnAddMembers, *btnEditButtons, *btnTouchscreen, *btnShowButtons, *btnGenerateQR,
        *btnCreateHGWExport, *btnHelp, *btnInfo;
    QComboBox *cbeExportNr;
    TMTCover *rectBlurrMain;
    QFrame *coEditButtons, *coTouchScreen, *coMTAddMod;
    QPushButton *btnChangeName, *btnExportChoise, *btnNewExport, *btnSaveAs, *btnDeleteExport;
    QPushButton *btnCommButtons, *btnReact, *btnSpeedButtons;
    QPushButton *btnMTAddModOK;
    QCheckBox *cbAllMTAddMod;
    QListWidget *lbMTAddMod;
    QStackedWidget *tcTouchMob;
    QWidget *tiMTButtons, *tiMTCommButtons, *tiMTSpeedBut, *tiMTReact, *tiMTSettings, *tiMTSaveAs, *tiNewExport,
        *tiExport;
    QLineEdit *edChangeExportName, *edMTSaveAs, *edNewExport;
    QLabel *lblChangeNameWarning, *lblSaveAsWarning, *lblNewExportWarning;
    QPushButton *btnChangeNameOK, *btnChangeNameCancel, *btnSaveAsOK, *btnSaveAsCancel, *btnNewExportOK,
        *btnNewExportCancel;
    QListWidget *lbProgress;
    QLabel *imgQRCode;
    QLineEdit *edQRPort;
    QComboBox *cmbEncoding;
    QPushButton *btnRefreshQR;

protected:
    void resizeEvent(QResizeEvent *e) override;
    // Where the cover lies while a pop-up is open.
    QRect coverArea() const;

private:
    QWidget *namePage(const char *page, const QString &caption, QLineEdit *&edit, QLabel *&warning, QPushButton *&ok,
                      QPushButton *&cancel, const char *editName, const char *warningName, const char *okName,
                      const char *cancelName);
    void buildExportPage();
    void buildPopups();
    void showPopup(QFrame *popup, QPushButton *under);
    void showDialogPage(QWidget *page, QLineEdit *edit, const QString &text);
    void returnFromDialog();
    void checkName(QLineEdit *edit, QLabel *warning, QPushButton *ok);
    // Makes the export current: its key, its shown name in the box and its
    // stored name (empty for an unnamed one) on the export page.
    void selectExport(const TMTExportRow &row);
    // Makes export id current (0: keeps the current one) and refreshes the
    // page shown and the extra members.
    void applyExport(int id);
    void newExportOK();
    void saveAsOK();
    void changeNameOK();
    void lbMTAddModChange(QListWidgetItem *item);
    void cbAllMTAddModChange();
    void finishBack();
    void activateKey(const QString &key);
    void startHGWExport(const QString &where, std::function<void(bool)> done);
    QImage hourglass() const;

    TEditorPage page{this, QStringLiteral("TframeMTMain")};
    TAppExportPage m_export;
    QString m_storedName; // NAAM of export ExportNr as stored; empty for an unnamed one
    int m_hgwRunning = 0;
    bool m_filling = false; // the extra-members list is being built
    // The tick of the extra member pressed last, as it was at the press.
    Qt::CheckState m_pressedTick = Qt::Unchecked;
};
