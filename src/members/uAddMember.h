#pragma once
// The single-member add dialog ("Toevoegen Member"): the older screen that
// creates one member at a time, or a pair for a shutter and for the
// push-button module with leds. The installer picks a type in the list,
// types a description, may adjust group and address, fills two info texts
// and presses "Toevoegen"; the dialog checks, writes the MEMBERS row and its
// extra members itself and has the same default rows made as the tile
// screen (uCreateModules.h).
//
// One dialog for the program (OpenAddMember), made on first use with the
// main window as owner and shown modally: from the tile screen's
// "Oud aanmaakscherm" and, preset for a bus address (AutoFromExtern), from
// the unknown-members frame; while the decoder's Search4QMBR is set,
// "Toevoegen" rewrites that placeholder instead of appending a member.
//
// Window thread, on the shared data module. Questions and messages go
// through the prompt service, the time of a new id through trv::clock().
// Nothing is sent to the bus.
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct TAddMemberType;

namespace trv {
class Timer;
}
namespace createmodules {
enum class TRoutine;
}

class TAddMember : public QDialog {
    Q_OBJECT
public:
    explicit TAddMember(QWidget *owner = nullptr);
    ~TAddMember() override;

    // The program's one dialog, made on first use (owner: the main window).
    static TAddMember *OpenAddMember(QWidget *owner = nullptr);
    // The default rows this dialog makes for a member type it has values
    // of its own for; false for a type it takes from the tile screen or
    // does not offer. The tile screen must make the same rows.
    static bool OwnDefaultRows(int memberType, createmodules::TRoutine &rows);
    // Shows it modally (the first show chooses the first type; a preset is
    // applied); returns when it closes.
    void ShowModal();
    // Where the member list's left panel ends, when the list exists and
    // tells it; the dialog then covers the main window right of it.
    static inline std::function<int()> MemberListLeftWidth;

    // ---- state ----
    QString CreatingMember;  // type code of the chosen item
    QString CreatingDescr;   // its Dutch description
    QString CreatingVersion; // VERSION of the new member
    int CreatingMemberInteger = 0;
    QString TryID;           // MEMBERID of the new member
    bool AutoIncrement = true;
    bool First = true;
    bool AutoFromExtern = false;
    QString ACName, ACGr, ACAd, ACID, ACVersion, ACMemberType;
    int ACPins = 0;

    // ---- operations ----
    // The create action ("Toevoegen"): the checks, then the member, its
    // fields, default rows and extra members. True when written.
    bool CreateIt();
    void AutoFromExternGo();
    void SearchNextAddress();
    void SetStandardGroup();
    // Chooses the list item of a type code as a click does; false when the
    // list has none.
    bool ChooseType(const QString &code);
    // The member id of the dialog's own scheme: group x 1000 + address,
    // the current minutes, seconds and milliseconds, the first two
    // characters of the description and of the version.
    QString DialogMemberID(int group, int address, const QString &description) const;

    bool Loading = false;

    // ---- controls (component names) ----
    QTreeWidget *lvNewMember = nullptr;
    QLabel *imgMember = nullptr, *lblMemberDescr = nullptr;
    QGroupBox *panMember = nullptr, *panRolMember = nullptr, *gbHardConn = nullptr, *gbRolAuto = nullptr;
    QFrame *rectWarning = nullptr;
    QLineEdit *edMemberName = nullptr, *edRolMemberName = nullptr, *edAdditionalInfo = nullptr, *edPowerInfo = nullptr;
    QSpinBox *edMemberGroup = nullptr, *edMemberAddress = nullptr, *edRolMemberGroup = nullptr,
             *edRolMemberAddress = nullptr;
    QWidget *rowMemberGA = nullptr, *rowRolMemberGA = nullptr;
    QPushButton *mNextAddress = nullptr, *imgShowGA = nullptr, *imgHideGA = nullptr, *btnRolAuto = nullptr,
                *btnCreateNNext = nullptr;
    QRadioButton *ch2 = nullptr, *ch4 = nullptr, *ch6 = nullptr, *ch8 = nullptr, *rbRol1 = nullptr, *rbRol2 = nullptr;
    QLabel *lblRolAuto = nullptr, *lblCreated = nullptr, *lblStringWarning = nullptr, *lblTip = nullptr;
    QCheckBox *cbAutoAdd = nullptr;
    QFrame *coPanel = nullptr, *rectBottom = nullptr;
    trv::Timer *ticoPanel = nullptr, *timerCreated = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lvNewMemberChange(QTreeWidgetItem *item);
    void edMemberNameChange(const QString &text);
    void btnRolAutoClick();
    void setGroupAddressRows(bool shown);
    void closed();
    void placeOverMain();
    bool checksPass();
    bool addressesFree(bool placeholder);
    bool write();
    QList<QPair<int, int>> extraAddresses() const;
    QString freeId(const QString &id);
    bool idTaken(const QString &id) const;
    void showCreated();

    const TAddMemberType *m_type = nullptr; // the chosen item's row
    QSet<QString> m_runIds;                 // ids given out by this "Toevoegen"
};
