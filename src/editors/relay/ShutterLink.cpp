/*
 * Shows the shutter partner of the current member and lets the installer choose or remove it. No
 * copy of the pairing is kept: each action reads the current row of the members dataset. Pick()
 * leaves the return key and dataset in DataModuleKVS and opens the shared picker, so the choice
 * comes back through the editor, not through this object. RemoveRolLink() unpairs and then has the
 * editor show the member again.
 */
#include "editors/relay/ShutterLink.h"

#include "actions/LogicBlocks.h"
#include "actions/frInsertMember.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "members/ShutterPairing.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/StructureData.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// An empty result counts as "no partner" in Pick().
QString partnerOfCurrent()
{
    return trv::currentText(DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr, QStringLiteral("SCREENID"));
}

} // namespace

TShutterLink::TShutterLink(TEditorPage &page, QWidget *parent, QString key, std::function<void()> selectTheMember)
    : QObject(parent), m_page(page), m_key(std::move(key)), m_selectTheMember(std::move(selectTheMember))
{
    controls = BuildLine(parent, {QString(), QStringLiteral("Rol")}, QStringLiteral("Rolluik gordijn"),
                         QStringLiteral("Stel in welke Member als opponent het rolluik of gordijn aanstuurt"));
    // Insert and edit share Pick(), which finds out itself whether a pairing exists.
    connect(controls.imgInsert, &QPushButton::clicked, this, [this] { Pick(); });
    connect(controls.imgEdit, &QPushButton::clicked, this, [this] { Pick(); });
    connect(controls.imgDelete, &QPushButton::clicked, this, [this] { Delete(); });
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter().
    controls.lblDetail->installEventFilter(this);
}

void TShutterLink::Show()
{
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    const QString text = TMainNavigation::DisplayDetailTexts(
        trv::currentText(m, QStringLiteral("SCREENID")), trv::currentText(m, QStringLiteral("ScreenGroup")),
        trv::currentText(m, QStringLiteral("ScreenAddress")), trv::currentText(m, QStringLiteral("ScreenName")), QString(),
        QString());
    controls.lblDetail->setText(text.trimmed());
    // Either the partner line or the insert image is visible, never both.
    controls.loDetail->setVisible(!text.isEmpty());
    controls.imgInsert->setVisible(text.isEmpty());
}

void TShutterLink::Pick()
{
    m_page.Guard(QStringLiteral("imgInsertRolClick"), [&] {
        if (!DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen."));
            return;
        }
        // The link goes with the choice of a new partner, not before: a pick
        // closed without one leaves project and modules as they were.
        TPickOptions options;
        // The && keeps the question away when there is no partner. The answer is only noted for
        // the picker; nothing is unpaired here.
        options.unpairFirst =
            !partnerOfCurrent().isEmpty()
            && structure::AskYes(QStringLiteral("Er is reeds een verbinding aanwezig.\rWil je deze eerst verwijderen?"));
        TframeInsertMember *picker = TframeInsertMember::Instance();
        // Tested before RetForm and SelDataSet are written, so a failed pick leaves both as they
        // were.
        if (!picker) {
            trv::logError(m_page.Where(QStringLiteral("imgInsertRolClick")), QStringLiteral("the action-target picker is not there"));
            return;
        }
        // Whatever the answer, a new partner is chosen.
        DataModuleKVS->RetForm = m_key;
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsMembers;
        // Optional hook; calling an empty std::function would throw.
        if (beforePick)
            beforePick();
        picker->Pick(TPickRequest::GotoRetVal13, 0, options);
    });
}

void TShutterLink::Delete()
{
    if (structure::AskYes(QStringLiteral("Wil je de link in BEIDE modules verwijderen?")))
        RemoveRolLink();
}

// Asks nothing, so callers that need a confirmation go through Delete(). The unpairing comes
// first, so that the editor refills from the changed rows.
void TShutterLink::RemoveRolLink()
{
    RemoveShutterPairing(m_page.Where(QStringLiteral("RemoveRolLink")));
    if (m_selectTheMember)
        m_selectTheMember();
}

// Qt delivers a press before a double click, so a double click runs the search first and then
// opens the editor. Returning true keeps the event from the label.
bool TShutterLink::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool twice = event->type() == QEvent::MouseButtonDblClick;
    if (watched == controls.lblDetail && (press || twice)) {
        // A double click opens the partner's editor, a press its where-used search.
        logic::ShowTarget(partnerOfCurrent(), twice);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
