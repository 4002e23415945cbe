#pragma once
// The reactions of a touch panel that runs on a PC: when a chosen bus
// action of a chosen member occurs, the PC shuts down or restarts and
// starts up to four files. One row of MTREACT per reaction of the current
// export (cdsMTReact follows the designer's current export). The bus action
// is chosen with the action-target picker; the PC function and the files
// are edited here and written through at once.
//
// Shown on tiMTReact of the designer by the key "MTReact"; the dispatcher
// runs CreateTheForm once and ActivateTheForm each time. Window thread only.
#include "actions/frInsertMember.h"
#include "shell/EditorPage.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TframeMTReact : public QWidget {
public:
    explicit TframeMTReact(QWidget *owner);

    static inline const QString kIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");

    void CreateTheForm();
    void ActivateTheForm();
    // Fills the grid and shows the first reaction's details.
    void FillMembersGrid();
    // Shows the details of grid row r (rows 0 and 1 both show the first).
    void ShowDetails(int r);
    void btnNewClick();
    void btnChangeClick();
    void btnDeleteClick();

    bool Loading = false;
    bool DoRefill = false;

    QLabel *lblTitle;
    QTableWidget *grdMembers;
    QComboBox *lbSelectReact;
    QPushButton *btnClearReact;
    std::array<QLineEdit *, 4> edStartIt{};
    std::array<QPushButton *, 4> btnClearStartIt{};
    std::array<QPushButton *, 4> btnStartIt{};
    QPushButton *btnNew, *btnChange, *btnDelete;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void setWidths();
    void startItChange(int i);
    void pcFunctChange(int index);
    void fileClick(int i);
    void openPicker();

    TEditorPage page{this, QStringLiteral("TframeMTReact")};
    TPickHandOver m_pick;
    bool m_newRow = false; // the row handed to the picker was appended for it
    // The open dialog's settings, kept between the file buttons.
    QString m_dlgTitle, m_dlgFilter, m_dlgFile;
};
