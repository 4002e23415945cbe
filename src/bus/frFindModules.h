#pragma once
// The module scan: makes every module of one bus group restart and announce
// itself, then compares the addresses that answered with the project's
// members of that group. Modules on the bus that the project lacks can be
// taken in as unknown members; members that did not answer are listed.
//
// A module of group g announces itself about 10 x g seconds after the
// restart request, so the scan first waits 10 x g - 1 ticks of tiFind (1 s)
// and then collects for ten more ticks: group 0 ends on tick 10, group 3
// on tick 39. While it collects, the receive decoder hands every System
// word of the chosen group to AddAddress (FindModulesCheck4Modules and
// FindModulesGroup on the decoder). Nothing waits: the timer is a
// trv::Timer, so tests run the scan on a ManualClock. Window thread only.
#include "bus/AnswerRoute.h"
#include "platform/core/Clock.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

class TframeFindModules : public QWidget {
    Q_OBJECT
public:
    explicit TframeFindModules(QWidget *parent = nullptr);
    // Closed mid-scan: the timer stops and the decoder stops collecting.
    ~TframeFindModules() override;

    void CreateTheForm();
    void ActivateTheForm() {}

    // ---- handlers ----
    void btnStartFindClick();
    void cbeFindGroupChange();
    void Button1Click();               // "Versie?" of the result lists
    void btnReservedAskVersionClick(); // "Versie?" of "Is deze combinatie vrij?"
    void Button2Click();               // "Opnemen als QMBR"
    void tiFindTimer();
    // An announcement while the scan collects (the decoder's route).
    void AddAddress(const QString &address);

    // Order of two list entries: by number when either is one, else by text.
    static bool EntryLess(const QString &a, const QString &b);
    // The id of an unknown member taken in from the scan: (address + 1000 x
    // group) as decimal text, then the time's seconds, its month and its
    // seconds again, each without a leading zero.
    static QString QMBRMemberID(int group, int address, const QDateTime &now);

    // ---- state ----
    std::unique_ptr<QStringList> AddressList; // from a start to its finish
    bool Check4Modules = false;
    trv::Timer *tiFind = nullptr; // made at the first start
    int TimerWait = 0;
    int TimerFind = 0;
    bool Scanning() const { return tiFind && tiFind->isActive(); }

    // ---- controls ----
    QComboBox *cbeFindGroup = nullptr;
    QPushButton *btnStartFind = nullptr;
    QLabel *lblTimerVal = nullptr;
    QProgressBar *progressWait = nullptr;
    QLabel *lblProgressWait = nullptr;
    QProgressBar *progressFind = nullptr;
    QLabel *lblProgressFind = nullptr;
    QGroupBox *pnlFound = nullptr;
    QGroupBox *pnlFoundAll = nullptr;
    QGroupBox *pnlNoResponse = nullptr;
    QListWidget *lvFound = nullptr;    // "Niet in lijst:"
    QListWidget *lvFoundAll = nullptr; // "Gevonden:"
    QListWidget *lvNoResponse = nullptr; // "Wel in lijst niet gevonden:"
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QGroupBox *gbReserved = nullptr;
    QSpinBox *spReservedGroup = nullptr;
    QSpinBox *spReservedAddress = nullptr;
    QPushButton *btnReservedAskVersion = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int chosenGroup() const;
    void setCollecting(bool on);
    void finish();
    void sendVersionQuestion(int address, int group);
    static void sortEntries(QListWidget *list);
    void clearOtherSelections(QListWidget *clicked);

    // The decoder hands announcements to AddAddress while this lives.
    TRouteHandle m_addAddress;
    int m_group = 1;        // the group being scanned
    int m_listedGroup = -1; // the group whose scan filled the lists
};
