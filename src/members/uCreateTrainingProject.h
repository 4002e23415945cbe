#pragma once
// "Training project modules aanmaken": empties the open project and fills
// it with the members of one of two fixed training installations, by
// driving the add-member tiles (TAddNewMember::Instance()) as an installer
// would: choose a tile, type the names, create. The modules on the bus are
// not touched.
//
// One instance for the program run, owned by the main window; opened
// modally (without a nested event loop) through
// TMainNavigation::OpenScreen("TCreateTrainingProject"), which hands it the
// project's client name (PROJS.UNAAM) in ScreenArgument for the preselect.
// Window thread. Members are deleted one after the other with
// TMemberRemoval, the next when the previous has ended (pauses on
// trv::Timer while a bus link is open), then the project is built.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TMemberRemoval;

class TCreateTrainingProject : public QDialog {
public:
    explicit TCreateTrainingProject(QWidget *owner);

    // One entry of a training project: a tile, the names typed into its
    // name rows, and its progress prefix.
    struct TEntry {
        const char *tile;
        QStringList names;
        const char *prefix;
        enum Lines { Single, Each, Alone } lines = Single;
    };
    static const std::vector<TEntry> &Project(int index);
    // "Tovu Trainee" (any case) preselects the second project.
    static int PreselectIndex(const QString &clientName);

    void FormActivate();
    void cbeSelectDemoChange();
    void btnStartDemoClick();
    // Deleting or building runs.
    bool Busy() const { return m_busy; }

    QComboBox *cbeSelectDemo = nullptr;
    QPushButton *btnStartDemo = nullptr;
    QListWidget *lbProgress = nullptr;
    QLabel *imgExample = nullptr;
    QPlainTextEdit *memDemoNotice = nullptr;

protected:
    void done(int r) override;

private:
    void deleteNext();
    void build();
    void progress(const QString &line);
    void failed(const std::exception &e);

    TMemberRemoval *m_removal = nullptr;
    QStringList m_toDelete;
    int m_project = 0;
    bool m_busy = false;
};
