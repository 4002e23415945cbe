// The member list's data side: set-up and activation, filling the list,
// the filters, the selection, the general details and the live states.
#include "members/frMemberList.h"
#include "platform/core/Clock.h"
#include "platform/ui/ElideLabel.h"
#include "shell/EditorDispatch.h"

#include "bus/BusDecoder.h"
#include "bus/DSClientClassesHGW.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/PQNSett.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uUpdateControls.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteProvider.h"
#include "platform/remote/RemoteTask.h"
#include "shell/MainNavigation.h"
#include "shell/frBuilding.h"
#include "shell/uSplashScreen.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Tells only that the dataset exists and is open. An open dataset can still hold no row, so
// ShowCurrentMember tests isEmpty() as well.
bool membersOpen()
{
    trv::DataSet *m = SharedMembers();
    return m && m->active();
}

// Fits the module picture into a square of size pixels with its proportions kept. An index without
// a picture gives an empty pixmap, which leaves a label blank.
QPixmap modulePixmap(int index, int size)
{
    const QImage img = ZavPictures::instance().ilModules.Bitmap(index);
    return img.isNull() ? QPixmap()
                        : QPixmap::fromImage(img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The picture index of a member type on the current row of m.
int standardPicture(int type, trv::DataSet *m)
{
    // GetImage gets the dataset as well as the type, so m must stand on the member whose picture
    // is wanted: FillMembersGrid passes its own clone, showPicture the shared cursor.
    ZavPictures &pics = ZavPictures::instance();
    return pics.FindModuleBitmap(ZavPictures::GetImage(type, m));
}

} // namespace

bool TframeMemberList::hgwConnected() const
{
    return ZavDSConnectionRemote::instance().sqlHGW.connected();
}

bool TframeMemberList::localDatabase() const
{
    return ZavDSConnection::instance().LocalConnected();
}

// ------------------------------------------------------------ set-up

void TframeMemberList::CreateTheForm()
{
    // No reading has been kept yet. A first server number other than -1 counts as a change, so it
    // leads to the second reading and a refresh of the on-times.
    MS_UpdateNr = -1;
    for (QLabel *i : {imgListHelper, imgOn, imgOff, imgVersionOn, imgVersionOff})
        i->hide();
    {
        // Entry 0 stays, because FilterByVersion takes index 0 as "no version filter". The others
        // are removed at index 1 until one is left, as each removal shifts the rest down; a second
        // set-up therefore does not double the entries. With the signals blocked the rebuild does
        // not pass for a choice by the user.
        const QSignalBlocker block(cmbVersions);
        while (cmbVersions->count() > 1)
            cmbVersions->removeItem(1);
        cmbVersions->addItems(ZavCStuff::instance().CreateModuleList);
    }
    imgAddressIt->setIcon(QIcon(QPixmap::fromImage(
        ZavPictures::instance().ilIcns.Bitmap(ZavPictures::instance().FindIcnsBitmap(QStringLiteral("Upload"))))));
    // Going through ShowTab rather than the stacked widget also sets the checked button and puts
    // the test buttons on the General page.
    ShowTab(tiGeneral);

    if (TMainNavigation *nav = TMainNavigation::Instance()) {
        // The link called FillMembersGrid runs Refresh, not the method of that name: a caller on
        // another page then cannot refill a hidden list and move the shared filter and selection.
        nav->Links.FillMembersGrid = [this] { Refresh(); };
        nav->Links.ReapplyMemberFilter = [this] { ReapplyFilter(); };
        nav->Links.TakeShownMember = [this] { TakeShownMember(); };
    }
    // The decoder's calls into the list.
    page.Handle(TRoute::MemberList_FillMembersGrid, [this](const TRouteArgs &) { Refresh(); });
    // Marks the rows whose member id is the one in the route's text. A member the present filter
    // leaves out has no row, and then nothing happens.
    page.Handle(TRoute::MemberList_ShowVersionOn, [this](const TRouteArgs &a) {
        for (int i = 0; i < m_model->ItemCount(); ++i)
            if (m_model->ItemMemberID(i) == a.text)
                m_model->SetItemVersion(i, TMemberListItem::TVersion::On);
    });
    // The parameter boxes are reset only while their page is in front; ManParams is dropped in
    // both cases, so it does not stay set after the exchange has ended.
    page.Handle(TRoute::MemberList_ParamsDone, [this](const TRouteArgs &) {
        if (tcMain->currentWidget() == tiParams)
            ResetParams();
        ManParams = false;
    });
    page.Handle(TRoute::MemberList_UpdateControls,
                [](const TRouteArgs &a) { TUpdateControls::UpdateControlsMemberList(a.text, a.lsb); });
    page.Handle(TRoute::MemberList_StartUpdateStateTimer, [this](const TRouteArgs &) { StartUpdateStateTimer(); });
}

void TframeMemberList::ActivateTheForm()
{
    // The activity counters are the home server's.
    rectVerbruik->setEnabled(!localDatabase());
    // Follows the same test as the line above, the other way round: the button shows exactly when
    // the counters are disabled.
    btnConsumptionInfo->setVisible(localDatabase());
}

// Applies the first filter found, in the order group, version, name, own filter. Each FilterBy
// method empties the other boxes, so normally just one is set. The own filter comes last because
// the methods that set it empty the boxes first. Each branch ends in FillMembersGrid, so a caller
// need not refill the list itself.
void TframeMemberList::ReapplyFilter()
{
    if (cmbSelGroup->currentIndex() > 0)
        FilterByGroup();
    else if (cmbVersions->currentIndex() > 0)
        FilterByVersion();
    else if (!edSearchName->text().isEmpty())
        FilterByName();
    else if (!m_ownFilter.isEmpty()) {
        setFilter(m_ownFilter);
        FillMembersGrid();
    } else {
        clearFilter();
        FillMembersGrid();
    }
}

// isVisibleTo(window()) asks whether the frame would show if its window did. A hidden or minimised
// main window therefore still counts as showing the list; a page behind another one does not.
bool TframeMemberList::Shown() const
{
    // A frame on its own (no main window around it) is its own page.
    return isWindow() || isVisibleTo(window());
}

void TframeMemberList::Refresh()
{
    // Behind another page the list waits: the main window applies its
    // filter again when it shows it. Refilling it now would change the
    // members' filter that the page in front set, and choose a member.
    if (Shown())
        ReapplyFilter();
}

void TframeMemberList::PermissionsChanged()
{
    // Nothing is lost by leaving here: the main window applies the filter again when it shows the
    // list.
    if (!Shown())
        return;
    // The rows of an own filter can come and go with the new classes, so the refill goes first.
    // TakeShownMember then works on the row selected after it, and ResetParams on that member.
    if (!m_ownFilter.isEmpty())
        ReapplyFilter();
    if (TakeShownMember())
        ResetParams();
}

// Brings the three places that name a member into line: the list's row, SelectedMember and the
// shared cursor. The list's row wins. Actions on "the selected member" depend on this having
// returned true just before they read the shared dataset.
bool TframeMemberList::TakeShownMember()
{
    const TMemberListItem *it = m_model->Item(selectedRow());
    trv::DataSet *m = SharedMembers();
    if (!it || !m || !m->active())
        return false;
    // Another page or a refill behind this one may have moved the shared
    // selection: the member the list shows is the one acted on.
    ZavCStuff &cs = ZavCStuff::instance();
    // Both are compared because either can have moved without the other. SelectedMember is set
    // before LocateTheMember, which gets no id passed to it.
    if (cs.SelectedMember != it->MemberID || trv::currentText(m, "MEMBERID") != it->MemberID) {
        cs.SelectedMember = it->MemberID;
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LocateTheMember();
        else
            m->locate(QStringLiteral("MEMBERID"), {it->MemberID});
    }
    // The cursor is read back instead of trusting the locate: a member deleted or filtered out
    // since the list was filled cannot be found, and the caller must then not act on whatever row
    // is current.
    return trv::currentText(m, "MEMBERID") == it->MemberID;
}

// Switches the page and keeps two things in step with it: the checked button and the place of the
// one set of test buttons. A null page changes nothing.
void TframeMemberList::ShowTab(QWidget *tab)
{
    if (!tab)
        return;
    tcMain->setCurrentWidget(tab);
    const std::pair<QPushButton *, QWidget *> buttons[] = {{btnInfo, tiGeneral},  {btnParameters, tiParams},
                                                           {btnAddress, tiAddress}, {btnDivers, tiAdvanced},
                                                           {btnRols, tiRol},       {btnBuilding, tiBuilding}};
    // Pages without a button of their own, such as tiQMBR and tiConsumption, match no pair and
    // leave all six buttons unchecked.
    for (const auto &[b, t] : buttons)
        b->setChecked(t == tab);
    // The test buttons go with the page that has room for them.
    QWidget *host = tab == tiParams ? static_cast<QWidget *>(rectParams)
        : tab == tiAddress          ? static_cast<QWidget *>(rectAddress)
        : tab == tiGeneral          ? static_cast<QWidget *>(rectGeneral)
                                    : nullptr;
    // On pages without room for them the test buttons stay with their last host, out of sight. The
    // parent is compared first so that showing the same page again does not move them to the end
    // of its layout.
    if (host && loTestButtons->parentWidget() != host) {
        loTestButtons->setParent(host);
        host->layout()->addWidget(loTestButtons);
        // Qt hides a widget when its parent changes, so without this call the buttons would vanish
        // after the first move.
        loTestButtons->show();
    }
}

// ------------------------------------------------------------ the list

void TframeMemberList::FillMembersGrid()
{
    // Rows are collected in a local vector and handed to the model in one go. An exception is kept
    // in failure instead of leaving at once, so the model and the count always agree, if need be
    // on the rows read so far.
    trv::DataSet *m = SharedMembers();
    std::vector<TMemberListItem> items;
    std::exception_ptr failure;
    try {
        if (!m || !m->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the members are not open"));
        // The states the home server holds: the first row of each member.
        QHash<QString, QString> states;
        // Without the connection the map stays empty and no row gets an on or off state below.
        if (hgwConnected() && DataModuleKVS->cdsMState) {
            trv::DataSet *ms = DataModuleKVS->cdsMState;
            if (!ms->active())
                ms->open();
            // A clone has its own cursor and filter switch. Turning the filter off here makes
            // every member's state count and leaves cdsMState as other screens have it.
            std::unique_ptr<trv::DataSet> c = ms->clone();
            c->setFiltered(false);
            QHash<QString, int> firstId;
            trv::Field &id = c->fieldByName(QStringLiteral("MEMBERID"));
            trv::Field &state = c->fieldByName(QStringLiteral("STATE"));
            trv::Field &key = c->fieldByName(QStringLiteral("MSTATEID"));
            for (c->first(); !c->eof(); c->next()) {
                const QString mid = id.asString();
                const int k = key.asInteger();
                auto f = firstId.constFind(mid);
                // The lowest MSTATEID wins, whatever the order of the rows. With keys 7, 3 and 5
                // for one member, 7 is stored, 3 replaces it and 5 is skipped.
                // ReadMemberStateFromHomeServer keeps the same rule, so list and details show the
                // same row.
                if (f != firstId.constEnd() && *f <= k)
                    continue;
                firstId.insert(mid, k);
                states.insert(mid, state.asString());
            }
        }

        // A second cursor with the list's filter and order, so the shared
        // cursor (and the action tables that follow it) stay where they are.
        std::unique_ptr<trv::DataSet> c = m->clone();
        // The fields belong to the clone and follow its cursor, so looking them up once before the
        // loop is enough.
        trv::Field &fId = c->fieldByName(QStringLiteral("MEMBERID"));
        trv::Field &fName = c->fieldByName(QStringLiteral("NAME"));
        trv::Field &fGroup = c->fieldByName(QStringLiteral("GROUP"));
        trv::Field &fAddress = c->fieldByName(QStringLiteral("ADDRESS"));
        trv::Field &fVersion = c->fieldByName(QStringLiteral("VERSION"));
        trv::Field &fType = c->fieldByName(QStringLiteral("MEMBERTYPE"));
        trv::Field &fImage = c->fieldByName(QStringLiteral("IMAGE"));
        items.reserve(size_t(c->recordCount()));
        for (c->first(); !c->eof(); c->next()) {
            TMemberListItem it;
            it.MemberID = fId.asString();
            it.TheName = fName.asString();
            it.MemberType = fType.asInteger();
            // The settings are read from the clone's current row. Group 2, address 14, version V1
            // and variant X give the detail text "2.14 (V1 X)".
            QString variant = TPQNSett::GetPQNTypeSettings(*c);
            it.TheDetail = fGroup.asString() + QLatin1Char('.') + fAddress.asString() + QStringLiteral(" (")
                + fVersion.asString() + QLatin1Char(' ') + variant + QLatin1Char(')');
            if (fImage.isNull()) {
                // Caught for each member apart: a failing standard picture costs that member its
                // picture, while the outer catch would end the whole fill at this row.
                try {
                    it.ImageIndex = standardPicture(it.MemberType, c.get());
                } catch (const std::exception &e) {
                    trv::logError(QStringLiteral("TframeMemberList.FillMembersGrid"),
                                  QStringLiteral("frMembersList StandardBitmap\r") + trv::exceptionClassName(e)
                                      + QStringLiteral(", ") + QString::fromUtf8(e.what()));
                }
            } else {
                // Bytes that are no picture are logged and leave a null image; the member still
                // gets its row.
                QImage own;
                if (!own.loadFromData(fImage.asBytes()))
                    trv::logError(QStringLiteral("TframeMemberList.FillMembersGrid"),
                                  QStringLiteral("frMembersList VustomBitmap\rEInvalidGraphic, ") + it.MemberID
                                      + QStringLiteral(": the picture cannot be read"));
                it.CustomImage = own;
            }
            // Only "set" and "reset", in either case of letters, say something about on or off. A
            // member without a state row, or with another state, keeps the item's default.
            if (!states.isEmpty()) {
                const auto st = states.constFind(it.MemberID);
                if (st != states.constEnd()) {
                    const QString s = st->toLower();
                    if (s == QLatin1String("set"))
                        it.TheOnOff = TMemberListItem::TOnOff::On;
                    else if (s == QLatin1String("reset"))
                        it.TheOnOff = TMemberListItem::TOnOff::Off;
                }
            }
            items.push_back(std::move(it));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The update is closed and the count shown also when filling failed.
    m_model->SetItems(std::move(items));
    lblNofMembers->setText(trv::promptText(QStringLiteral("%1 st")).arg(m_model->ItemCount()));
    // Rethrown only to be logged with its class and text. After a failed fill no member is chosen
    // and the details are not read again.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TframeMemberList.FillMembersGrid"), e);
        }
        return;
    }
    if (hgwConnected())
        TUpdateControls::UpdateMemberListTimes(); // does nothing while one runs
    // The list was read anew: so are the details of the member it shows
    // (renamed or moved, the same member shows its new name and address).
    RenewedElementsold.clear();
    SelectCurrentMember();
    if (TSplashScreen::Visible())
        TSplashScreen::Hide();
}

// Uses the view's current index, which selectRow sets together with the selection. Returns -1 when
// there is none.
int TframeMemberList::selectedRow() const
{
    const QModelIndex i = lvMembers->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TframeMemberList::selectRow(int row)
{
    // Selecting from code is no click.
    const QSignalBlocker block(lvMembers->selectionModel());
    // Row -1 gives an invalid index, which clears both the selection and the current row.
    const QModelIndex i = m_model->index(row);
    lvMembers->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    if (i.isValid())
        lvMembers->scrollTo(i);
    // The view repaints its selection on the very signals blocked above, so the repaint has to be
    // asked for here.
    lvMembers->viewport()->update();
}

// More than a question: through TakeShownMember it also moves SelectedMember and the shared cursor
// to the row shown. Handlers call it before they read or change the member.
bool TframeMemberList::memberSelected()
{
    trv::DataSet *m = SharedMembers();
    return m && m->active() && !m->isEmpty() && TakeShownMember();
}

// Puts the selection back after a refill. The member selected before is kept if it is still in the
// list; otherwise the first one is taken.
void TframeMemberList::SelectCurrentMember()
{
    TMainNavigation *nav = TMainNavigation::Instance();
    ZavCStuff &cs = ZavCStuff::instance();
    // With an empty list only the row selection is cleared; SelectedMember keeps its value, so
    // that member can be found again once a later filter lets it through.
    if (m_model->ItemCount() == 0) {
        selectRow(-1);
        return;
    }
    const int row = m_model->IndexOf(cs.SelectedMember);
    if (row >= 0) {
        selectRow(row);
        if (nav)
            nav->LocateTheMember();
    } else {
        // Row 0 and the dataset's first row are the same member, because the list was filled from
        // a clone with the same filter and order. SelectedMember is set before LocateTheMember, as
        // in the other methods.
        selectRow(0);
        if (trv::DataSet *m = SharedMembers()) {
            m->first();
            cs.SelectedMember = trv::currentText(m, "MEMBERID");
        }
        if (nav)
            nav->LocateTheMember();
    }
    if (cs.SelectedMember != RenewedElementsold)
        ShowMemberDetails();
}

// A click on the member already shown reads nothing again. ShowMemberDetails takes its member from
// the list's current row and not from this parameter, so row must be the current one by then.
void TframeMemberList::lvMembersItemClick(int row)
{
    const TMemberListItem *it = m_model->Item(row);
    if (!it)
        return;
    ZavCStuff::instance().SelectedMember = it->MemberID;
    if (it->MemberID != RenewedElementsold)
        ShowCurrentMember();
}

void TframeMemberList::lvMembersDblClick(int row)
{
    const TMemberListItem *it = m_model->Item(row);
    TMainNavigation *nav = TMainNavigation::Instance();
    if (!it || !nav || !DataModuleKVS)
        return;
    ZavCStuff::instance().SelectedMember = it->MemberID;
    // The cursor must be on the member before the next line, which reads MEMBERTYPE from the
    // shared current row to choose the form that ActivateAFrame opens.
    nav->LocateTheMember();
    DataModuleKVS->RetForm = ZavCStuff::instance().GetRetForm(trv::currentInt(SharedMembers(), "MEMBERTYPE"));
    nav->ActivateAFrame();
}

void TframeMemberList::ShowCurrentMember()
{
    if (membersOpen() && !SharedMembers()->isEmpty())
        ShowMemberDetails();
}

// Shows everything about the list's current row. The shared cursor is put on that member first,
// since the picture, the parameters and the details all read the shared dataset's current row.
void TframeMemberList::ShowMemberDetails()
{
    const TMemberListItem *it = m_model->Item(selectedRow());
    if (!it)
        return;
    ZavCStuff &cs = ZavCStuff::instance();
    cs.SelectedMember = it->MemberID;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
    // Records whose details are on screen; lvMembersItemClick and SelectCurrentMember compare with
    // it to avoid a needless reload.
    RenewedElementsold = cs.SelectedMember;
    trv::DataSet *m = SharedMembers();
    if (fBuilding)
        page.Guard(QStringLiteral("ShowMemberDetails/Building"), [this] { fBuilding->ShowMembersTexts(); });
    {
        // Loading covers just this block, so that filling the two boxes can be told from typing.
        // The scope object ends it when the block is left, also by an exception.
        const TLoadingScope loading(Loading);
        edAdditionalInfoInfo->setText(trv::currentText(m, "ADDITIONALINFO"));
        edPowerInfoInfo->setText(trv::currentText(m, "POWERINFO"));
        lblAdditionalInfoInfoN->setText(QString::number(edAdditionalInfoInfo->text().size()));
        lblPowerInfoInfoN->setText(QString::number(edPowerInfoInfo->text().size()));
    }
    showPicture();
    ResetParams();
    UpdateDetails();
}

// Two labels share the place and one of them shows: imgPicture for the type's standard picture,
// imagePicture for the member's own.
void TframeMemberList::showPicture()
{
    trv::DataSet *m = SharedMembers();
    trv::Field *img = m && m->active() && !m->isEmpty() ? m->findField(QStringLiteral("IMAGE")) : nullptr;
    if (!img || img->isNull()) {
        imgPicture->setPixmap(modulePixmap(standardPicture(trv::currentInt(m, "MEMBERTYPE"), m), 112));
        imgPicture->show();
        imagePicture->hide();
        return;
    }
    QImage own;
    // An own picture that cannot be read is logged and shown as an empty label; the standard
    // picture does not take its place.
    if (!own.loadFromData(img->asBytes()))
        trv::logError(QStringLiteral("TframeMemberList.ShowMemberDetails"),
                      QStringLiteral("EInvalidGraphic: the picture of ") + trv::currentText(m, "MEMBERID")
                          + QStringLiteral(" cannot be read"));
    imgPicture->clear();
    imgPicture->hide();
    // Fitted within 120 by 120 with its proportions kept: 200 by 100 becomes 120 by 60.
    imagePicture->setPixmap(own.isNull() ? QPixmap()
                                         : QPixmap::fromImage(own.scaled(120, 120, Qt::KeepAspectRatio,
                                                                         Qt::SmoothTransformation)));
    imagePicture->show();
}

// ------------------------------------------------------------ details

void TframeMemberList::UpdateDetails()
{
    trv::DataSet *m = SharedMembers();
    const QString id = trv::currentText(m, "MEMBERID");
    // Goes up on each call, also without the server, so that an answer still under way for an
    // earlier member no longer counts.
    const int generation = ++m_stateGeneration;
    if (hgwConnected()) {
        lblVerbruik->setText(trv::currentText(m, "WATTAGE"));
        // The member's live values are read on the pool; they are shown
        // when they come, if this member is still the one shown.
        std::function<std::optional<TMemberStateRow>(const QString &)> read =
            ReadMemberState ? ReadMemberState : &ReadMemberStateFromHomeServer;
        // The id and the reader were copied on the window thread and go along by value: the pool
        // thread must not touch the shared dataset, whose cursor may have moved on by then.
        trv::remote::runRemote<std::optional<TMemberStateRow>>(
            this, [read, id] { return read(id); },
            [this, generation](const trv::remote::Outcome<std::optional<TMemberStateRow>> &o) {
                // If member A was asked as 5 and B as 6, A's late answer finds 6 here and is
                // dropped, so it cannot overwrite B's details.
                if (generation != m_stateGeneration)
                    return;
                if (!o.ok()) {
                    trv::logError(QStringLiteral("TframeMemberList.UpdateDetails"),
                                  o.errorClass + QStringLiteral(": ") + o.errorMessage);
                    return;
                }
                // The value is itself an optional: an answer without a state row is a success and
                // arrives here as nullopt, apart from the failure handled above.
                showStateRow(*o.value);
                if (fBuilding)
                    page.Guard(QStringLiteral("UpdateDetails/Building"), [this] { fBuilding->ShowMembersTexts(); });
            });
    } else {
        QString since;
        trv::DataSet *ms = DataModuleKVS ? DataModuleKVS->cdsMState : nullptr;
        // An absent, closed or empty state table, or a SINCE that is no valid time, leaves the
        // date blank; the counters below are then fixed zeros and the photo gets the off colour.
        if (ms && ms->active() && !ms->isEmpty()) {
            const QDateTime s = ms->fieldByName(QStringLiteral("SINCE")).asDateTime();
            if (s.isValid())
                since = s.toString(QStringLiteral("dd-MM-yy hh:mm:ss"));
        }
        lblStateDateTime->setText(QStringLiteral("Meting sinds: ") + since);
        lblVerbruik->setText(QStringLiteral("0"));
        lblVerbruikUren->setText(QStringLiteral("00:00:00"));
        lblNOfSet->setText(QStringLiteral("Aantal 'Set': 0"));
        rectPhoto->setStyleSheet(QStringLiteral("QFrame#rectPhoto { border-radius: 10px; background: #f8f8ff; }"));
    }
    // Name, type and address come from the members dataset and are shown at once, without waiting
    // for the server's answer.
    lblDescription->setFullText(trv::currentText(m, "NAME"));
    lblMemberTypeText->setText(
        ZavCStuff::instance().FindMemberTypeDescNLByMemberTypeType(trv::currentInt(m, "MEMBERTYPE"), id));
    lblDetails->setText(QLatin1Char('(') + trv::currentText(m, "GROUP") + QLatin1Char('.') + trv::currentText(m, "ADDRESS")
                        + QStringLiteral(" - ") + trv::currentText(m, "VERSION") + QLatin1Char(')'));
}

void TframeMemberList::showStateRow(const std::optional<TMemberStateRow> &row)
{
    // Red stands for "set" in any case of letters. Another state, or no row at all, gives the
    // light background.
    const bool on = row && row->State.toLower() == QLatin1String("set");
    rectPhoto->setStyleSheet(on ? QStringLiteral("QFrame#rectPhoto { border-radius: 10px; background: #e53935; }")
                                : QStringLiteral("QFrame#rectPhoto { border-radius: 10px; background: #f8f8ff; }"));
    if (!row)
        return;
    lblStateDateTime->setText(QStringLiteral("Meting sinds: ") + row->Since.toString(QStringLiteral("dd-MM-yy hh:mm:ss")));
    // An invalid QTime would print as an empty text, so a NULL total is shown as 00:00:00.
    lblVerbruikUren->setText(QStringLiteral("Tijd 'Set' (aan): ")
                             + (row->Total.isValid() ? row->Total : QTime(0, 0)).toString(QStringLiteral("hh:mm:ss")));
    lblNOfSet->setText(QStringLiteral("Aantal 'Set': ") + QString::number(row->SetCounter));
}

// The request names fields but no member, so the rows are searched here for the id. Called on a
// pool thread: it uses nothing of the frame, and failures leave as exceptions for runRemote to
// report.
std::optional<TMemberStateRow> TframeMemberList::ReadMemberStateFromHomeServer(const QString &memberId)
{
    auto &conn = ZavDSConnectionRemote::instance().sqlHGW;
    trv::remote::RemoteDataProvider p(conn, ZavDSConnectionRemote::instance().dspcHGW.serverClassName(),
                                      QStringLiteral("dspMState"));
    trv::FetchRequest rq;
    rq.fields = {trv::FieldDef::integer(QStringLiteral("MSTATEID")), trv::FieldDef::string(QStringLiteral("MEMBERID"), 20),
                 trv::FieldDef::string(QStringLiteral("STATE"), 80),  trv::FieldDef::time(QStringLiteral("TOTAL")),
                 trv::FieldDef::integer(QStringLiteral("SETCOUNTER")), trv::FieldDef::dateTime(QStringLiteral("SINCE"))};
    const trv::FetchResult r = p.fetch(rq);
    // An index below zero means the answer lacks that column. Without MEMBERID no row matches and
    // the result is nullopt; without MSTATEID all keys are 0 and the member's first row is kept.
    const int key = trv::indexOfField(r.fields, QStringLiteral("MSTATEID"));
    const int id = trv::indexOfField(r.fields, QStringLiteral("MEMBERID"));
    const int st = trv::indexOfField(r.fields, QStringLiteral("STATE"));
    const int tot = trv::indexOfField(r.fields, QStringLiteral("TOTAL"));
    const int cnt = trv::indexOfField(r.fields, QStringLiteral("SETCOUNTER"));
    const int since = trv::indexOfField(r.fields, QStringLiteral("SINCE"));
    std::optional<TMemberStateRow> best;
    qint64 bestKey = 0;
    for (const auto &row : r.rows) {
        if (id < 0 || row[id].toString() != memberId)
            continue;
        const qint64 k = key >= 0 ? row[key].toLongLong() : 0;
        // Keeps the row with the lowest key: of 9, 4 and 6 the first is taken, 4 replaces it and 6
        // is passed over.
        if (best && k >= bestKey)
            continue;
        TMemberStateRow s;
        s.State = st >= 0 ? row[st].toString() : QString();
        if (tot >= 0 && row[tot].isValid())
            s.Total = row[tot].canConvert<QTime>() ? row[tot].toTime() : row[tot].toDateTime().time();
        s.SetCounter = cnt >= 0 ? row[cnt].toInt() : 0;
        if (since >= 0 && row[since].isValid())
            s.Since = row[since].toDateTime();
        best = s;
        bestKey = k;
    }
    return best;
}

// ------------------------------------------------------------ filters

void TframeMemberList::setFilter(const QString &filter)
{
    trv::DataSet *m = SharedMembers();
    if (!m)
        return;
    try {
        // A filter text the dataset refuses is turned into an exception so that it is logged below
        // like any other failure. setFiltered(true) is then skipped; the callers go on to refill
        // the list all the same.
        if (!m->setFilter(filter))
            throw trv::Error(QStringLiteral("EDatabaseError"), m->filterError());
        m->setFiltered(true);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeMemberList.Filter"), e);
    }
}

// Only switches filtering off. The clone that FillMembersGrid makes afterwards then runs over all
// members.
void TframeMemberList::clearFilter()
{
    if (trv::DataSet *m = SharedMembers())
        page.Guard(QStringLiteral("Filter"), [m] { m->setFiltered(false); });
}

void TframeMemberList::FilterByGroup()
{
    // A choice in a box replaces the list's own filter; left in place, that filter would return
    // with the next ReapplyFilter once the box is empty.
    m_ownFilter.clear();
    const int i = cmbSelGroup->currentIndex();
    if (i <= 0) {
        clearFilter();
    } else {
        // The name box is not blocked, so what listens to it runs during this call. It has to stay
        // ahead of setFilter, or a reaction to the empty box could undo the new filter.
        edSearchName->clear();
        const QSignalBlocker block(cmbVersions);
        cmbVersions->setCurrentIndex(0);
        // Entry 0 stands for all groups, so the box runs one ahead of the group number: index 1
        // filters on group 0, index 3 on group 2.
        setFilter(trv::filters::equals(QStringLiteral("Group"), QString::number(i - 1)));
    }
    FillMembersGrid();
}

void TframeMemberList::FilterByName()
{
    m_ownFilter.clear();
    const QString text = edSearchName->text();
    if (text.isEmpty()) {
        clearFilter();
    } else {
        // Only one box filters at a time. The signals are blocked so that resetting the two others
        // does not start a filter run of its own.
        const QSignalBlocker b1(cmbSelGroup), b2(cmbVersions);
        cmbSelGroup->setCurrentIndex(0);
        cmbVersions->setCurrentIndex(0);
        setFilter(trv::filters::contains(QStringLiteral("Name"), text));
    }
    FillMembersGrid();
}

void TframeMemberList::FilterByVersion()
{
    m_ownFilter.clear();
    const int i = cmbVersions->currentIndex();
    if (i <= 0) {
        clearFilter();
    } else {
        edSearchName->clear();
        const QSignalBlocker block(cmbSelGroup);
        cmbSelGroup->setCurrentIndex(0);
        // The entry's text is matched with the start of VERSION, so one code also finds the longer
        // versions that begin with it.
        const QString code = cmbVersions->currentText();
        // "Rolluik" is no type code: the shutters are pairs of relay members.
        setFilter(trv::filters::startsWith(QStringLiteral("Version"),
                                           code == QLatin1String("Rolluik") ? QStringLiteral("SWC") : code));
    }
    FillMembersGrid();
}

void TframeMemberList::btnStopFilterClick()
{
    m_ownFilter.clear();
    edSearchName->clear();
    {
        const QSignalBlocker b1(cmbSelGroup), b2(cmbVersions);
        cmbSelGroup->setCurrentIndex(0);
        cmbVersions->setCurrentIndex(0);
    }
    clearFilter();
    // Runs between the two on purpose: the filter is off by now, so no member is hidden from it,
    // and the refill after it shows the types as it leaves them.
    RepairMemberTypes();
    FillMembersGrid();
}

// Empties the boxes without setting off their handlers. The dataset's filter and m_ownFilter are
// untouched; the callers set those themselves.
void TframeMemberList::clearFilterControls()
{
    const QSignalBlocker b1(cmbSelGroup), b2(cmbVersions), b3(edSearchName);
    edSearchName->clear();
    cmbSelGroup->setCurrentIndex(0);
    cmbVersions->setCurrentIndex(0);
}

void TframeMemberList::mFilterSelectableClick()
{
    // A filter the boxes cannot show: they are emptied, so they do not
    // name another, and the list keeps it through its refills.
    clearFilterControls();
    // Kept as text and not just applied, so that ReapplyFilter can set it again while the boxes
    // are empty.
    m_ownFilter = trv::filters::compare(QStringLiteral("Selectable"), QStringLiteral(">"), 0);
    setFilter(m_ownFilter);
    FillMembersGrid();
}

void TframeMemberList::hostOnPage(const QString &editorClass, QWidget *pg)
{
    // Each editor class is made and set up once and then kept in m_hosted; later calls only
    // activate it. The page must already have a layout, and through it becomes the widget's
    // parent.
    auto it = m_hosted.find(editorClass);
    if (it == m_hosted.end()) {
        TEditorInstance ed;
        if (TEditorFactory f = TEditorRegistry::Find(editorClass)) {
            page.Guard(QStringLiteral("Host/") + editorClass, [&] { ed = f(pg); });
        }
        // Reached both when no factory is registered and when the factory failed. The label is
        // kept in the map like a real editor, so the factory is not tried again later.
        if (!ed.widget) {
            // Not built yet: the page says so.
            auto *l = trv::ui::label(pg, QStringLiteral("lblNotAvailable"), NotAvailableText(editorClass));
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignCenter);
            ed.widget = l;
        }
        pg->layout()->addWidget(ed.widget);
        // Set-up follows once the widget has its place on the page, and comes before the first
        // activation below.
        if (ed.setUp)
            page.Guard(QStringLiteral("Host/") + editorClass, ed.setUp);
        it = m_hosted.emplace(editorClass, ed).first;
    }
    if (it->second.activate)
        page.Guard(QStringLiteral("Host/") + editorClass, it->second.activate);
}

void TframeMemberList::btnUnknownMemberClick()
{
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active())
        return;
    const QString unknown = QStringLiteral("Version LIKE 'QMBR%'");
    // Applied first, as a trial, because the dataset itself tells whether there are unknown
    // members. The boxes and m_ownFilter are still untouched here, so ReapplyFilter can go back to
    // them when there are none.
    setFilter(unknown);
    if (!m->isEmpty()) {
        clearFilterControls();
        // Set before the refill, so that later refreshes keep showing the unknown members.
        m_ownFilter = unknown;
        hostOnPage(QStringLiteral("TframeQMBR"), tiQMBR);
        ShowTab(tiQMBR);
        FillMembersGrid();
    } else {
        trv::prompts().message(QStringLiteral("Er zijn geen onbekende members te verwerken"));
        // The list goes back to what its filter boxes say.
        ReapplyFilter();
    }
}

// ------------------------------------------------------------ extra info and picture

void TframeMemberList::edAdditionalInfoInfoChange()
{
    const QString t = edAdditionalInfoInfo->text();
    // A text longer than the box allows is not written to the member at all, rather than cut off.
    if (t.size() > edAdditionalInfoInfo->maxLength())
        return;
    trv::DataSet *m = SharedMembers();
    // The shared cursor may stand on another row while the box still shows this member. Locating
    // SelectedMember first keeps the text from landing in the wrong member.
    if (!m || !m->locate(QStringLiteral("MEMBERID"), {ZavCStuff::instance().SelectedMember})) {
        trv::logError(page.Where(QStringLiteral("edAdditionalInfoInfoChange")), QStringLiteral("the member is gone"));
        return;
    }
    page.Edit(m, QStringLiteral("edAdditionalInfoInfoChange"),
              [&] { m->fieldByName(QStringLiteral("ADDITIONALINFO")).setValue(t); });
    lblAdditionalInfoInfoN->setText(QString::number(t.size()));
}

void TframeMemberList::edPowerInfoInfoChange()
{
    const QString t = edPowerInfoInfo->text();
    if (t.size() > edPowerInfoInfo->maxLength())
        return;
    trv::DataSet *m = SharedMembers();
    // Same order as for the other info box: find the member shown, then write, then update the
    // count.
    if (!m || !m->locate(QStringLiteral("MEMBERID"), {ZavCStuff::instance().SelectedMember})) {
        trv::logError(page.Where(QStringLiteral("edPowerInfoInfoChange")), QStringLiteral("the member is gone"));
        return;
    }
    page.Edit(m, QStringLiteral("edPowerInfoInfoChange"), [&] { m->fieldByName(QStringLiteral("POWERINFO")).setValue(t); });
    lblPowerInfoInfoN->setText(QString::number(t.size()));
}

void TframeMemberList::Button1Click()
{
    // Also puts the shared cursor on the member shown, which is the row the edit further down
    // writes to.
    if (!memberSelected())
        return;
    const QString file = trv::prompts().openFile(QStringLiteral("Selecteer een bestand"), QString(), QStringLiteral("*.*"));
    if (file.isEmpty())
        return;
    QByteArray bytes;
    page.Guard(QStringLiteral("Button1Click"), [&] {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw trv::Error(QStringLiteral("EFOpenError"), f.errorString());
        bytes = f.readAll();
    });
    QImage img;
    // A file that could not be opened leaves bytes empty and ends here too, as does an empty file.
    if (bytes.isEmpty() || !img.loadFromData(bytes)) {
        // Nothing that is not a picture goes into the member.
        trv::logError(page.Where(QStringLiteral("Button1Click")),
                      QStringLiteral("EInvalidGraphic: ") + file + QStringLiteral(" is no picture"));
        trv::prompts().message(QStringLiteral("Dit bestand is geen afbeelding."), trv::PromptKind::Warning);
        return;
    }
    trv::DataSet *m = SharedMembers();
    // The file's own bytes are stored, not the decoded image, which served only as a test.
    // showPicture and FillMembersGrid decode them again, and run only when the edit succeeded.
    if (page.Edit(m, QStringLiteral("Button1Click"), [&] { m->fieldByName(QStringLiteral("IMAGE")).setAsBytes(bytes); })) {
        showPicture();
        FillMembersGrid();
    }
}

void TframeMemberList::Button5Click()
{
    if (!memberSelected())
        return;
    trv::DataSet *m = SharedMembers();
    // A cleared IMAGE is NULL, and that is what makes showPicture and the list fall back to the
    // standard picture of the type.
    if (page.Edit(m, QStringLiteral("Button5Click"), [&] { m->fieldByName(QStringLiteral("IMAGE")).clear(); })) {
        showPicture();
        FillMembersGrid();
    }
}

// ------------------------------------------------------------ live states

void TframeMemberList::StartUpdateStateTimer()
{
    // A running timer is left alone, so repeated calls from the decoder do not restart it.
    if (!tiUpdateTimers->isActive())
        tiUpdateTimers->start();
}

int TframeMemberList::ReadMStateUpdateNrFromHomeServer(trv::remote::RemoteConnection &c)
{
    // Logging in happens here, on the pool thread, so a slow server does not hold up the window.
    // The parameters were put in by tiUpdateTimersTimer before the call.
    if (!c.connected())
        c.open();
    TServerMethodsHGWClient proxy(c);
    return proxy.GetMState_UpdateNr();
}

void TframeMemberList::tiUpdateTimersTimer()
{
    // A tick while a call runs, while the server is not reached or while
    // the on-times are being refreshed does nothing.
    if (m_stateCallRunning || !hgwConnected() || UpdatingMemberListTimes)
        return;
    // True for the first tick and after a failed call, which closes the connection. The parameters
    // are copied anew each time, so a changed host or port is picked up.
    if (!m_stateConn->connected()) {
        // One connection of the list's own, logged in as the heartbeat.
        const trv::remote::RemoteConnection &hgw = ZavDSConnectionRemote::instance().sqlHGW;
        const int port = hgw.param(QStringLiteral("Port")).toInt();
        // Same host as the main connection, with the port one lower: 8080 there gives 8079 here.
        ZavDSConnectionRemote::SetHeartbeatParams(*m_stateConn, hgw.param(QStringLiteral("HostName")), port - 1);
        const QString protocol = hgw.param(QStringLiteral("CommunicationProtocol"));
        if (!protocol.isEmpty())
            m_stateConn->setParam(QStringLiteral("CommunicationProtocol"), protocol);
    }
    // Set before the call starts and kept through the second reading, so that two calls never
    // share m_stateConn. Each way out of readUpdateNr must therefore end in stateCallDone.
    m_stateCallRunning = true;
    readUpdateNr(false);
}

void TframeMemberList::readUpdateNr(bool second)
{
    // The pool's lambda holds its own shared pointer, so the connection outlives the frame if the
    // window goes while a call runs.
    std::shared_ptr<trv::remote::RemoteConnection> conn = m_stateConn;
    std::function<int(trv::remote::RemoteConnection &)> read =
        ReadMStateUpdateNr ? ReadMStateUpdateNr : &ReadMStateUpdateNrFromHomeServer;
    trv::remote::runRemote<int>(
        this, [conn, read] { return read(*conn); },
        [this, second](const trv::remote::Outcome<int> &o) {
            if (!o.ok()) {
                trv::logError(QStringLiteral("TframeMemberList.tiUpdateTimersTimer/sqlHGW.Open"),
                              o.errorClass + QStringLiteral(": ") + o.errorMessage);
                // The next tick logs in again.
                m_stateConn->close();
                stateCallDone();
                return;
            }
            if (!second) {
                // Nothing changed since the reading kept last, so one call was enough and no
                // refresh follows.
                if (*o.value == MS_UpdateNr) {
                    stateCallDone();
                    return;
                }
                // Changed: read once more and keep that reading.
                readUpdateNr(true);
                return;
            }
            // With 41 kept, a first reading of 42 and a second of 43, 43 is stored and one refresh
            // runs; the next tick reads 43 and stays quiet. If the second reading fails, 41
            // remains and the change is noticed again.
            MS_UpdateNr = *o.value;
            stateCallDone();
            // The call flag is already down; from here UpdatingMemberListTimes holds back the
            // ticks while the refresh runs.
            TUpdateControls::UpdateMemberListTimes();
        });
}

void TframeMemberList::stateCallDone()
{
    // Without this the flag would stay up and each later tick would return at once.
    m_stateCallRunning = false;
}

namespace {

// A counter reset on the home server, on the pool; an answer other than
// "OK" is logged as "Reset".
void ResetCounters(QObject *context, std::function<QString(TServerMethodsHGWClient &)> call)
{
    // The call is passed by value because it runs after this function has returned. The proxy is
    // made on the pool thread, where it is used.
    trv::remote::runRemote<QString>(
        context,
        [call] {
            TServerMethodsHGWClient proxy(ZavDSConnectionRemote::instance().sqlHGW);
            return call(proxy);
        },
        [](const trv::remote::Outcome<QString> &o) {
            // A failed call and a refusal by the server are logged apart. Success shows nothing,
            // and the details are not read again from here.
            if (!o.ok())
                trv::logError(QStringLiteral("Reset"), o.errorClass + QStringLiteral(": ") + o.errorMessage);
            else if (*o.value != QLatin1String("OK"))
                trv::logError(QStringLiteral("Reset"), *o.value);
        });
}

} // namespace

void TframeMemberList::btnResetAllCountersClick()
{
    if (hgwConnected())
        ResetCounters(this, [](TServerMethodsHGWClient &p) { return p.ResetMState_All(); });
}

void TframeMemberList::btnResetThisCounterClick()
{
    if (!hgwConnected() || !memberSelected())
        return;
    // The id is copied on the window thread; the lambda then runs on the pool without touching the
    // shared dataset.
    const QString id = trv::currentText(SharedMembers(), "MEMBERID");
    ResetCounters(this, [id](TServerMethodsHGWClient &p) { return p.ResetMState_ID(id); });
}
