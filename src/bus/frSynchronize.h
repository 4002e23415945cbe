#pragma once
// The synchronisation list (editor key "ToSync"): the members whose
// programming was sent while the network link was down (table TOSYNC,
// shared cdsToSync), so that the installer can bring each module up to date
// by uploading it (software to module) or reading it back (module to
// software), and remove entries by hand ("Wis van de lijst" beside Refresh,
// or "Wis Item" in the help picture's menu).
//
// The list is rebuilt on every activation and refresh; it keeps no state of
// its own. Only while its page is the one shown does it choose the selected
// member (and move the members' cursor and filter, or go home when empty);
// refreshed behind another page it rebuilds its items and nothing else.
// Rows without a member id and rows whose member no longer exists
// are removed from the table while it is built (written through at once),
// so they cannot keep the main window's badge lit. While an upload sends
// its words the list is not rebuilt (the upload refreshes it when it ends).
//
// Made by the main window's dispatcher on the page tiToSync; window thread
// only. What it calls in the main window goes through TBusScreenHooks.
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPushButton;
class QWidget;

class TframeSynchronize : public QWidget {
    Q_OBJECT
public:
    explicit TframeSynchronize(QWidget *owner = nullptr);

    void CreateTheForm();
    void ActivateTheForm();
    // Rebuilds the list from cdsToSync.
    void FillMembersGrid();

    void btnRefreshClick();
    void btnSoftToModClick();
    void btnModToSoftClick();
    void lvMembersItemClick(QListWidgetItem *item);
    void lvMembersChange();
    void mWisItemClick();
    void imgHelpClick();
    void loButtonsResize();

    // The item's member id and its detail line ("group.address (version)").
    static constexpr int MemberIDRole = Qt::UserRole + 1;
    static constexpr int DetailRole = Qt::UserRole + 2;

    // ---- controls ----
    QListWidget *lvMembers = nullptr;
    QWidget *loButtons = nullptr;
    QPushButton *btnModToSoft = nullptr;
    QPushButton *btnSoftToMod = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnWisItem = nullptr;
    QPushButton *imgHelp = nullptr;
    QMenu *pmHelp = nullptr;
    QAction *mWisItem = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectItem(QListWidgetItem *item);
    bool m_filling = false;
};
