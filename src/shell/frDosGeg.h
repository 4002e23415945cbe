#pragma once
// The project's client ("Gebruiker") and installer ("Installateur") data,
// on the settings form's project-data page: sixteen edits over the single
// row of the project table (cdsProjS), the installer's logo, and the
// choice of an installer company from the installer list
// "ProInstallers.ini" in the data folder (or of the user installing the
// system himself).
//
// The row is the only store. The client edits reach it only through Save
// (the settings form's back button on this page), or when the window
// closes with the page shown and something typed on it (a close, SIGTERM,
// the display gone), as the other editors store what was typed; a choice
// in the installer list writes the installer fields and the logo at once.
// The warning icons flag empty fields when the page is activated; typing
// does not update them.
//
// Made by the settings form on first use, lives with it. Window thread only.
#include "shell/EditorPage.h"

#include <QImage>
#include <QWidget>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TframeDosGeg : public QWidget {
    Q_OBJECT
public:
    explicit TframeDosGeg(QWidget *owner = nullptr);

    // Entries of the installer list: the text is the company name; these
    // roles hold the section name ("0" for the user himself), the detail
    // line and the logo's index in the installer logo list.
    static constexpr int MemberIDRole = Qt::UserRole + 1;
    static constexpr int DetailRole = Qt::UserRole + 2;
    static constexpr int ImageRole = Qt::UserRole + 3;
    static QString SelfInstallText() { return QStringLiteral("De gebruiker installeert zelf"); }
    // "ProInstallers.ini" in the data folder (where the update check puts it).
    static QString InstallerListFile();

    // Once, after the settings form placed the frame: hides the list and
    // the placeholder picture.
    void CreateTheForm();
    // Every time the page is shown: the edits, icons and logo from the row.
    void ActivateTheForm();
    // The sixteen edits into the row, posted.
    void Save();
    // Typed on the page and not stored yet.
    bool TypedNotStored() const { return m_typed; }
    void HideWarningImages();
    void FillInstallerList();
    void btnFindInstallerClick();
    void lvSelectInstallerItemClick(QListWidgetItem *item);

    // The logo shown (null while the placeholder shows).
    QImage InstallerPicture() const { return m_logo; }
    bool PlaceholderShown() const { return m_logo.isNull(); }

    // ---- controls ----
    QGroupBox *gbClient = nullptr, *gbInstaller = nullptr;
    QLineEdit *naambox = nullptr, *straatbox = nullptr, *nrbox = nullptr, *pcbox = nullptr, *gemeentebox = nullptr,
              *landbox = nullptr, *telefoonbox = nullptr, *gsmbox = nullptr, *emailbox = nullptr;
    QLineEdit *instnaambox = nullptr, *inststraatbox = nullptr, *instnrbox = nullptr, *instpcbox = nullptr,
              *instgemeentebox = nullptr, *insttelefoonbox = nullptr, *instemailbox = nullptr;
    QLabel *imgnaambox = nullptr, *imgstraatbox = nullptr, *imgnrbox = nullptr, *imgpcbox = nullptr,
           *imggemeentebox = nullptr, *imgtelefoonbox = nullptr, *imgemailbox = nullptr, *imginstnaambox = nullptr;
    QLabel *imgInstaller = nullptr;
    QLabel *imgPRIVATE = nullptr; // the placeholder picture's source
    QPushButton *btnFindInstaller = nullptr;
    QListWidget *lvSelectInstaller = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLabel *> warningImages() const;
    // The sixteen edits with their field of the project row.
    std::vector<std::pair<const char *, QLineEdit *>> rowEdits() const;
    void showPlaceholder();
    void showLogo(const QImage &logo);
    // The logo of an installer company, as stored in IIMAGE (PNG); throws
    // when there is no logo of that name or it cannot be stored.
    static QByteArray installerLogo(const QString &section, QImage *logo);
    static void setInstallerButton(bool visible);

    TEditorPage page{this, QStringLiteral("TframeDosGeg")};
    QImage m_logo;
    bool m_typed = false;
};
