#pragma once
// The delete dialog "Wissen member": asks, runs the where-used search for
// the member, warns when other modules still use it, and deletes it with a
// progress list (the walk is TMemberRemoval, MemberRemoval.h).
//
// One instance for the program run, owned by the main window and reused;
// opened modally (without a nested event loop) by the member list's delete
// button through TMainNavigation::OpenScreen("TDeleteMember"), which hands
// it the member in ScreenArgument. Window thread. While the walk pauses
// between programmed lines the window keeps running; the dialog keeps the
// user away. Closing it mid-walk ends the pauses: the walk finishes at once
// and the modules still to be reprogrammed go on the synchronisation list.
// So does a bus link lost mid-walk, and the progress list then says so.
#include "members/MemberRemoval.h"
#include "members/frSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class TDeleteMember : public QDialog, public ISearchFollower {
public:
    explicit TDeleteMember(QWidget *owner);
    ~TDeleteMember() override;

    QString DeleteMemberID;

    // Takes the member from the main window's ScreenArgument and opens.
    void FormActivate();
    void FormShow();
    void btnDeleteMember1Click();
    void btnDeleteConfirmClick();

    // ISearchFollower: the where-used search has finished.
    bool &DeleteProcedure() override { return m_deleteProcedure; }
    void StepNext() override;

    // The whole deletion of DeleteMemberID, its progress in lbProgress;
    // done runs when it has ended (see TMemberRemoval::RemoveIt).
    bool RemoveIt(std::function<void(bool removed)> done = {});
    bool Removing() const;
    // The lines the progress list ends with when the bus link was lost (or
    // absent) and cleared lines were left to the synchronisation list:
    // what was and was not done.
    static QStringList SummaryLines(const TMemberRemoval::TResult &r);
    TMemberRemoval &Removal() { return *m_removal; }

    QStackedWidget *tcMain = nullptr;
    QWidget *tiStart = nullptr, *tiStep = nullptr, *tiStepNext = nullptr, *tiProgress = nullptr;
    QLabel *lblGA = nullptr, *lblName = nullptr, *lblStepNext = nullptr;
    QProgressBar *AniIndicator1 = nullptr;
    QPushButton *btnDeleteMember = nullptr, *btnDeleteConfirm = nullptr, *btnCancel = nullptr,
                *btnClose = nullptr;
    QListWidget *lbProgress = nullptr;
    QCheckBox *cbAutoClose = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void setBusy(bool on);

    TMemberRemoval *m_removal = nullptr;
    bool m_deleteProcedure = false;
};
