#pragma once
// The project chooser: the local, older (XML) and set-aside project lists,
// five favourites, deleting a project, opening the home server's project,
// and the wizard that makes a new project. It never opens a database itself:
// it sets the project folder and hands over to the main window.
#include "shell/ProjectFolders.h"

#include <QFuture>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TMainform;

class TframeBaseNavigation : public QWidget {
    Q_OBJECT
public:
    TframeBaseNavigation(TMainform &main, QWidget *parent = nullptr);

    // List entry data: the text is the folder name.
    static constexpr int DetailRole = Qt::UserRole + 1;
    static constexpr int ImageRole = Qt::UserRole + 2;
    static constexpr int DetailColorRole = Qt::UserRole + 3;
    // Image indexes of the shared icon list.
    static constexpr int ImgProject = 29;
    static constexpr int ImgXmlProject = 30;
    static constexpr int ImgProblem = 35;

    void CreateTheForm();
    void ActivateTheForm();
    void FillProjectLists();
    int RefreshFavorites();
    // Creates a project from the wizard's fields (panel 0: no training).
    // True when the new project was created and opened.
    bool NewProject(int APanelNr);
    void OpenSelectedLocalProject();
    void FindHGW();

    void ShowPage(QWidget *page);
    void SetProjectLabel(const QString &text);

    // Handlers of the controls, callable from tests.
    void btnAddProjectClick();
    void btnDeleteProjectClick();
    void btnActivateServerClick();
    void btnOKClick();
    void btnCreateTrainingProjectClick();
    void btnBackClick();
    void lvProjectsXMLDblClick();
    void lvProjectsBaggerDblClick();
    // The pages of the projects to convert and of the set-aside projects
    // (tiXML, tibagger with their lists) are built, filled, the first time
    // one is shown: the chooser opens on its own projects. Null until then.
    void EnsureListPages();
    void OpenFavorite(int n);
    void SaveFavorite(int n);
    void ClearFavorite(int n);
    void cbSelectChange();
    void edProjectNameChange();
    void CheckRequiredFields();

    // ---- controls ----
    QStackedWidget *tcMain = nullptr;
    QWidget *tiNewProject = nullptr;
    QWidget *tiNewOpen = nullptr;
    QWidget *tiOpenHGW = nullptr;
    QWidget *tiTraining = nullptr;
    QStackedWidget *tcLocal_Server = nullptr;
    QWidget *tiLocal = nullptr;
    QWidget *tiXML = nullptr;
    QWidget *tibagger = nullptr;
    QListWidget *lvProjects = nullptr;
    QListWidget *lvProjectsXML = nullptr;    // EnsureListPages
    QListWidget *lvProjectsBagger = nullptr; // EnsureListPages
    QLineEdit *edFilter = nullptr;
    QPushButton *btnRefresh = nullptr;
    QComboBox *cbSelect = nullptr;
    QLabel *lblTheProject = nullptr;
    QPushButton *btnAddProject = nullptr;
    QPushButton *btnDeleteProject = nullptr;
    QPushButton *btnActivateServer = nullptr;
    QPushButton *btnShowProjectsInFinder = nullptr;
    QPushButton *btnOpenKVSXEProject = nullptr;
    QPushButton *btnBack = nullptr;
    QFrame *rectFavorites = nullptr;
    // Null until a favourite is first shown (RefreshFavorites).
    std::array<QPushButton *, 5> btnFavoritePr{};
    std::array<QPushButton *, 5> btnFavoriteDel{};

    // wizard
    QLineEdit *edProjectName = nullptr;
    QLabel *lblNewProjectWarning = nullptr;
    QLineEdit *naambox = nullptr;
    QLineEdit *straatbox = nullptr;
    QLineEdit *nrbox = nullptr;
    QLineEdit *gemeentebox = nullptr;
    QLineEdit *instnaambox = nullptr;
    QLineEdit *insttelefoonbox = nullptr;
    QLineEdit *instemailbox = nullptr;
    QLabel *imgProjectNameError = nullptr;
    QLabel *imgInstNaamError = nullptr;
    QLabel *imgInstEmailError = nullptr;
    QRadioButton *cbRealProjet = nullptr;
    QRadioButton *cbExperimentProject = nullptr;
    QRadioButton *cbTrainingProject = nullptr;
    QButtonGroup *grpNew = nullptr;
    QPushButton *btnTrainingProject = nullptr;
    QPushButton *btnCancelNewProject = nullptr;
    QPushButton *btnCreateNewProject = nullptr;
    // training
    QComboBox *cbDemoPanelNr = nullptr;
    QPushButton *btnCancelTraining = nullptr;
    QPushButton *btnCreateTrainingProject = nullptr;
    // home server
    QComboBox *cbeHGW_IP = nullptr;
    QLineEdit *edBusConn = nullptr;
    QPushButton *btnFindHGW = nullptr;
    QCheckBox *cbSaveServerData = nullptr;
    QLineEdit *edHGWUser = nullptr;
    QLineEdit *edHGWPassword = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancelHGW = nullptr;

    // A list entry's client: the name, and "@" and the town when there is one.
    static QString ClientText(const QString &name, const QString &town);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pages other than the lists (the wizard, the home server's, the
    // training project's) are built the first time one is needed: shown,
    // or a handler that reads them runs. The chooser's first showing needs
    // only the lists.
    void ensureTaskPages();
    QWidget *buildOpenPage();
    void buildWizardPage(QWidget *page);
    void buildTrainingPage(QWidget *page);
    void buildHGWPage(QWidget *page);
    QListWidget *makeList(const QString &name, QWidget *parent);
    // A page of tcLocal_Server holding one list under its title, with a
    // button back to the local projects when backName is given.
    QWidget *listPage(const QString &pageName, const QString &title, const QString &listName, QListWidget *&list,
                      const QString &backName);
    // Builds tiXML and tibagger, translated, when they are not there yet;
    // true when it did.
    bool buildListPages();
    // Shows tiXML or tibagger, built when first needed, and fills the lists.
    void showListPage(QWidget *const &page);
    void ensureFavoriteButtons();
    void fillFolderList(QListWidget *list, const QList<TProjectFolder> &folders, const QString &root, bool skipHGW,
                        QStringList &clients);
    QListWidget *shownList() const;
    void saveAndCloseOpenProject(const QString &where);
    void setErrorFrame(QLineEdit *edit, bool error);

    TMainform &m_main;
    QStringList m_localClients, m_xmlClients, m_baggerClients;
    // The data folder as read on a worker from the chooser's making, until
    // the first filling of the lists takes it.
    QString m_readAheadRoot;
    QFuture<QList<TProjectFolder>> m_readAhead;
};
