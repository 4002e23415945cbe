#pragma once
// The add-member form ("Een nieuwe Member aanmaken"): a page of tiles, one
// per module kind or module box, in rows by family, with a preview of the
// tile under the mouse; the entry page, where the members of the chosen
// box are named and placed on the bus (eight name rows, a group/address
// column hidden at start, the shutter buttons, the warnings and
// "Aanmaken"); and the shutter page, which names a pair of relays as one
// roller shutter.
//
// The form holds no creation logic: every click runs on the creation core
// (TAddNewMember, uAddNewMember.h), by default its one instance, and the
// form shows the core's state through the core's Screen callbacks. The
// sign-on and the training projects drive that same instance from code.
//
// Made once by the editor registry (key "TAddNewMember") with the main
// window as owner and reused; shown without blocking (modally after the
// chooser's wizard made a new project), 1024 x 768 at the main window's
// top right. Closing it clears the search for unknown
// members and refreshes the main window. Window thread.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class QAction;
class QBoxLayout;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TAddMember;
class TAddNewMember;

namespace trv {
class Timer;
}

class TAddNewMemberForm : public QWidget {
    Q_OBJECT
public:
    explicit TAddNewMemberForm(QWidget *owner, TAddNewMember *core = nullptr);
    ~TAddNewMemberForm() override;

    // Once after creation: the start state of every page.
    void FormCreate();
    // Each time it is shown: size, place, the tile page, shown.
    void FormShow();
    // Shown as FormShow shows it, blocking the other windows; returns when
    // it is closed (its close button, Escape or "<" on the tiles). Shown
    // without blocking again afterwards.
    void ShowModal();
    bool ShownModally() const { return m_modalLoop != nullptr; }

    TAddNewMember &Core() const { return m_core; }

    // ---- handlers ------------------------------------------------------
    void TileClick(const QString &tile); // imgSWC1RClick and every other tile
    void imgSWC1RMouseEnter(const QString &tile);
    void btnCreateMemberClick();
    void btnBackClick();
    void imgGAVisibleClick();
    void imgGAInvisibleClick();
    void imgRol12Click();
    void imgRol34Click();
    void btnRolOkClick();
    void MenuItem1Click(); // "Oud aanmaakscherm"

    static constexpr int LeftPanelNarrow = 262; // group/address column hidden
    static constexpr int LeftPanelWide = 426;   // shown
    bool Loading = false;
    bool GroupAddressShown = false;

    // ---- controls (component names) -------------------------------------
    QStackedWidget *tcMain = nullptr;
    QWidget *tiModules = nullptr, *tiMain = nullptr, *tiRol = nullptr;
    // Tile page preview.
    QLabel *imgModulePreview = nullptr, *lblModuleCode = nullptr, *lblModuleDesc = nullptr;
    // Entry page.
    QWidget *panLeft = nullptr, *panGA = nullptr;
    std::array<QLabel *, 8> lblName{};
    std::array<QLineEdit *, 8> edName{};
    std::array<QFrame *, 8> rectGA{};
    std::array<QSpinBox *, 8> spNewG{}, spNewA{};
    QLabel *lblPreview = nullptr, *imgPreview = nullptr, *lblPreviewCode = nullptr, *lblPreviewDesc = nullptr;
    QPushButton *imgRol12 = nullptr, *imgRol34 = nullptr, *btnCreateMember = nullptr;
    QWidget *loWarnings = nullptr;
    QLabel *lblTip = nullptr, *lblStringWarning = nullptr;
    // Shutter page.
    QLineEdit *edNameRol = nullptr;
    QRadioButton *rbRolUpDown = nullptr, *rbRolDownUp = nullptr, *rbRolAC = nullptr, *rbRolDC = nullptr;
    QLabel *imgRolExample = nullptr;
    std::array<QPushButton *, 4> imgRol{}; // the up/down examples of relays 1 to 4
    QPushButton *btnRolOk = nullptr;
    // Top bar and status line.
    QPushButton *btnBack = nullptr, *imgGAVisible = nullptr, *imgGAInvisible = nullptr, *imgHelp = nullptr;
    QMenu *pmHelp = nullptr;
    QAction *MenuItem1 = nullptr;
    QLabel *lblLastCreated = nullptr;
    trv::Timer *timerTip = nullptr;

    // The older single-member dialog once it was opened from here.
    QPointer<TAddMember> AddMember;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeTilePage();
    QWidget *makeEntryPage();
    QWidget *makeShutterPage();
    void bindCore();
    void showState();
    void showEntryPage();
    void showShutterPage();
    void showTilePage();
    void showPage(QWidget *page);
    void showPreviewOfRow(int row);
    void nameChanged(int row, const QString &text);
    void adviseName(QLineEdit *edit, const QString &text);
    void setGroupAddressColumn(bool shown);
    void showRolExamples();
    void showLastCreated();

    TAddNewMember &m_core;
    QBoxLayout *m_entryColumn = nullptr; // the entry page's right column
    QBoxLayout *m_rolColumn = nullptr;   // the shutter page
    QEventLoop *m_modalLoop = nullptr;   // while ShowModal waits
    QString m_lastCreatedIn;             // the project folder lblLastCreated speaks of
    QString m_lastName, m_lastType;      // what lblLastCreated says, put together again after a switch of language
};
