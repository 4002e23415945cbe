#pragma once
// The change dialog "Wijzig Member": renames a member, gives it another
// firmware version, or moves it to another bus group and address. A move
// first asks the bus whether a module answers at the new address (the
// version question, 2 s), then readdresses the module and reprograms every
// line of other modules that targets the member, and for a dimmer the
// group follow-up lines; renaming, a new version or moving a member
// without a module of its own only change its row.
//
// One instance for the program run, owned by the main window and reused;
// opened modally (without a nested event loop) through
// TMainNavigation::OpenScreen("TChangeMember") with the member in
// ScreenArgument. Window thread. The bus check's answer reaches it through
// the decoder's ChangeMember routes; the reprogramming pauses 900 ms after
// the first line sent to each module on trv::Timer, only while a bus link
// is open. Closing the dialog mid-way ends the pauses: the rest runs at
// once and the modules not yet reprogrammed go on the synchronisation list.
#include "bus/AnswerRoute.h"

#include <QDialog>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
namespace trv {
class DataSet;
class Timer;
} // namespace trv

class TChangeMember : public QDialog {
public:
    explicit TChangeMember(QWidget *owner);
    ~TChangeMember() override;

    QString ChangeMemberID;
    QString CurrentVersion;
    bool Loading = false;
    bool Zenden = false;
    bool CheckedBeforeGo = false;

    // Takes the member from the main window's ScreenArgument and opens.
    void FormActivate();
    void FormShow();
    void edMemberNameTyping();
    void spbNewAddressChange();
    void imgShowMemberDetailsClick();
    void imgHideMemberDetailsClick();
    void mShowAdvancedClick();
    void FactoryButtonClick(int address);
    void btnChangeClick();
    void btnChangeOKClick();
    // The bus check's outcome (the decoder calls them while CheckedBeforeGo).
    void IsBusy();
    void StartChange();
    // The reprogramming runs (between its pauses too).
    bool Changing() const { return m_running; }

    // The factory buttons: caption and factory address.
    struct TFactoryButton {
        const char *caption;
        int address;
    };
    static const std::vector<TFactoryButton> &FactoryButtons();
    // Member types whose version list the dialog offers.
    static bool HasVersionList(int memberType);

    QStackedWidget *tcMain = nullptr;
    QWidget *tiMain = nullptr, *tiWait = nullptr, *tiBusy = nullptr, *tiProgress = nullptr;
    QFrame *rectName = nullptr;
    QLineEdit *edMemberName = nullptr, *edOldGroup = nullptr, *edOldAddress = nullptr, *edCurrVersion = nullptr;
    QLabel *lblStringWarning = nullptr, *lblWarning = nullptr, *lblBusy = nullptr, *lblNoVersion = nullptr;
    QSpinBox *spbNewGroup = nullptr, *spbNewAddress = nullptr;
    QWidget *loGroup = nullptr, *loAddress = nullptr, *loWarning = nullptr, *loVersions = nullptr,
            *panFactory = nullptr;
    QPushButton *imgShowMemberDetails = nullptr, *imgHideMemberDetails = nullptr, *btnChange = nullptr,
                *imgHelp = nullptr, *btnChangeOK = nullptr, *btnChangeClose = nullptr, *imgMenu = nullptr;
    QListWidget *tvVersion = nullptr, *lbProgress = nullptr;
    QCheckBox *cbAutoClose = nullptr;

protected:
    void done(int r) override;

private:
    // Resizes to at least width x height and what the shown parts need.
    void sizeTo(int width, int height);
    bool sameAsCurrent() const;
    void ChangeIt();
    // One table of the change: the keys of its rows collected when its
    // turn comes, then one step per row.
    using TCollect = std::function<std::vector<QVariant>(trv::DataSet &ds)>;
    using TPerRow = std::function<bool(trv::DataSet &ds, trv::DataSet &row)>;
    void queueTable(const char *dataSet, const QString &place, TCollect collect, TPerRow perRow);
    void queueChangeAnItem(const char *dataSet);
    void queueChangeR2Item(const char *dataSet);
    bool programLine(trv::DataSet &rows, const QString &owner, int targetGroup, int targetAddress);
    void finishChange();
    void runWork();
    void progress(const QString &line);
    void setCheckedBeforeGo(bool on);

    int m_newGroup = 0, m_newAddress = 0, m_memberType = 0;
    std::deque<std::function<bool()>> m_work; // true: a line went out, pause
    std::unique_ptr<trv::DataSet> m_members;  // owners' group and address
    QString m_lastOwner;
    bool m_running = false;
    bool m_inRun = false;
    bool m_hurry = false;
    trv::Timer *m_timer = nullptr;
    TRouteHandle m_busyRoute, m_startRoute;
};
