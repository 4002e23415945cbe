/*
 * Finds where a member is used: it reads the rows of the register map's searchable tables whose
 * ActionID is the id in frameSearchReturn.FindMemberID and lists the usable ones. StartSearch lets
 * one search run at a time; searchOnce chooses the tables, the two walk methods read them, and the
 * two add methods turn a row into a list item with its values under ValuesRole. A click copies
 * those values into the shared frameSearchReturn and navigation state, then activates the editor.
 * CreateTheForm has to run first, as it loads the pictures and sets the navigation link that
 * starts a search. A completed search ends by stepping on a delete dialog that waits for it.
 */
#include "members/frSearch.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "members/RegisterMap.h"
#include "platform/core/Prompt.h"
#include "platform/ui/ElideLabel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

namespace {

// The routine that reads each table, as the log names it.
const QHash<QString, QString> &routineNames()
{
    // Keyed by table name, not by dataset name. Entries such as GLW1K, logged as AddDIMData, are
    // needed because the fallback in routineOf would give another name.
    static const QHash<QString, QString> n = {
        {"PQN", "AddPQNData"},       {"SWC", "AddSWCData"},           {"SWQ", "AddSWQData"},
        {"GLW1K", "AddDIMData"},     {"MVD", "AddMVDData"},           {"HQI", "AddHQIData"},
        {"VSN", "AddVSNData"},       {"CJ8", "AddCJ8Data"},           {"QSX", "AddQSXData"},
        {"RTC", "AddRTCData"},       {"PHQ", "AddPHQData"},           {"QTH", "AddQTHData"},
        {"HCQ", "AddHCQData"},       {"HVQ", "AddHVQData"},           {"QPT", "AddQPTData"},
        {"QPM", "AddQPMData"},       {"AKQ", "AddAKQData"},           {"AQP", "AddAQPData"},
        {"AQPC", "AddAQPCtData"},    {"RGBW", "AddRGBWData"},         {"DMX", "AddDMXData"},
        {"ANQ", "AddANQData"},       {"EXTMSG", "AddExtMSGData"},     {"INOLD", "AddInOldData"},
        {"OLDLOGIC", "AddOldLogicData"}, {"OLDRC5", "AddOldRC5Data"}, {"OLDDIM", "AddOldDimData"},
        {"MTACT", "AddMTActData"},   {"MTSPEEDACT", "AddMTSpeedActData"}, {"MTCOMMACT", "AddMTCommActData"},
    };
    return n;
}

QString routineOf(const regmap::TTable &t)
{
    // AQPC gives "TframeSearch.AddAQPCtData" from the list; a table "ABC" that is not listed would
    // give "TframeSearch.AddABCData".
    return QStringLiteral("TframeSearch.") + routineNames().value(t.table, QStringLiteral("Add") + t.table + QStringLiteral("Data"));
}

// Members of these types are the target of no line the search could list
// (inputs, keypads, sensors that only send, group links): they are not
// searched.
const QList<int> kNotSearched = {3, 6, 10, 11, 12, 13, 19, 21, 27, 33, 61, 222, 223};

// DATAW is refused only as the whole text, PAUZE as any beginning: "PAUZE5" is no member, "DATAW1"
// would pass. Both tests are case-sensitive.
bool isMemberId(const QString &id)
{
    return !id.isEmpty() && id != QLatin1String("DATAW") && !id.startsWith(QLatin1String("PAUZE"));
}

QPixmap picture(const TImageList &list, int index, int side)
{
    // A picture that is not found stays a null pixmap, so the item just has no icon. The ratio is
    // kept, so side is the upper limit of both sizes: 64 x 32 with side 32 becomes 32 x 16.
    const QImage img = list.Bitmap(index);
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The shared dataset of a table, opened through the facade when it is
// closed: its rows read on a worker while the window keeps painting (the
// relay lines of a large project take a while).
trv::DataSet *openedTable(const QString &dataSet, const QString &table)
{
    // The result is never null: a missing data module and an unknown dataset name both end in the
    // exception, which the walk methods log per table.
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->DataSetByName(dataSet) : nullptr;
    if (!ds)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset ") + dataSet);
    // A dataset that is already open is used as it is. HQI has its own opening routine and is
    // recognised by the table name, while the general route takes the dataset name.
    if (!ds->active()) {
        if (table == QLatin1String("HQI"))
            TOpenDataSets::HQIOpen();
        else
            TOpenDataSets::OpenForScreen(dataSet);
    }
    // The opening calls hand back nothing that is looked at here, so the state of the dataset
    // itself tells whether they worked.
    if (!ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), dataSet + QStringLiteral(" could not be opened"));
    return ds;
}

// A private cursor on all rows of a table that name the member.
std::unique_ptr<trv::DataSet> referringRows(trv::DataSet &table, const QString &memberId)
{
    return table.cloneFiltered(trv::filters::equals(QStringLiteral("ActionID"), memberId));
}

QString text(trv::DataSet &ds, const char *field)
{
    // A column the table does not have reads as an empty text, so one walk can serve tables with
    // different columns.
    trv::Field *f = ds.findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

int number(trv::DataSet &ds, const char *field)
{
    // A missing column reads as 0, which the caller cannot tell from a stored 0.
    trv::Field *f = ds.findField(QLatin1String(field));
    return f ? f->asInteger() : 0;
}

} // namespace

TframeSearch::TframeSearch(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frameSearch"));
    // Instance() relies on this assignment: it has the frame built and then returns s_instance,
    // not a result of the build.
    s_instance = this;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    loBase = trv::ui::named<QWidget>(this, QStringLiteral("loBase"));
    auto *base = new QVBoxLayout(loBase);
    base->setContentsMargins(0, 0, 0, 0);
    base->setSpacing(2);

    rectTop = trv::ui::named<QFrame>(loBase, QStringLiteral("rectTop"));
    rectTop->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(rectTop);
    top->setContentsMargins(4, 4, 4, 4);
    imgResult = trv::ui::button(rectTop, QStringLiteral("imgResult"), QString(),
                                QStringLiteral("Kies een member om te zoeken waar het gebruikt wordt"));
    imgResult->setFlat(true);
    imgResult->setFixedSize(36, 36);
    imgResult->setIconSize(QSize(30, 30));
    auto *labels = new QVBoxLayout;
    labels->setSpacing(0);
    lblResult = trv::ui::label(rectTop, QStringLiteral("lblResult"), QStringLiteral("..."));
    // Under a narrow bus monitor the count and its words take two lines.
    lblResult->setWordWrap(true);
    // The member searched for ends in "…" when its name is long.
    lblResultDetail = new trv::ui::ElideLabel(rectTop, QStringLiteral("lblResultDetail"));
    lblResultDetail->setText(QStringLiteral("..."));
    QFont bold = lblResultDetail->font();
    bold.setBold(true);
    lblResultDetail->setFont(bold);
    labels->addWidget(lblResult);
    labels->addWidget(lblResultDetail);
    imgCloseSearch = trv::ui::button(rectTop, QStringLiteral("imgCloseSearch"), QString(), QStringLiteral("Sluiten"));
    imgCloseSearch->setFlat(true);
    imgCloseSearch->setFixedSize(28, 28);
    imgCloseSearch->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    top->addWidget(imgResult);
    top->addLayout(labels, 1);
    top->addWidget(imgCloseSearch, 0, Qt::AlignTop);
    base->addWidget(rectTop);

    lvMembers = trv::ui::named<QListWidget>(loBase, QStringLiteral("lvMembers"));
    lvMembers->setAlternatingRowColors(true);
    // The list may then measure one item and use its height for all, which keeps long results
    // quick. The delegate must go on giving each row the same height.
    lvMembers->setUniformItemSizes(true);
    lvMembers->setItemDelegate(new trv::ui::TwoLineItemDelegate(38, lvMembers));
    lvMembers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    base->addWidget(lvMembers, 1);
    outer->addWidget(loBase, 1);

    // The panel lies beside loBase, not in it: setBusy disables loBase while the panel shows, and
    // a failed search leaves the panel visible under a usable list.
    panLoading = trv::ui::named<QFrame>(this, QStringLiteral("panLoading"));
    auto *loading = new QVBoxLayout(panLoading);
    lblLoading = trv::ui::label(panLoading, QStringLiteral("lblLoading"));
    lblLoading->setWordWrap(true);
    lblLoading->setAlignment(Qt::AlignCenter);
    auto *busy = trv::ui::named<QProgressBar>(panLoading, QStringLiteral("aiWaiting"));
    // An empty range makes Qt draw a moving busy bar; the number of rows is not known beforehand.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(8);
    aiWaiting = busy;
    loading->addWidget(lblLoading);
    loading->addWidget(aiWaiting);
    outer->addWidget(panLoading);

    // These two labels are in no layout and CreateTheForm hides them. imgMT serves as the store of
    // the picture that AddMTSearchResult puts on its items.
    imgMT = trv::ui::named<QLabel>(this, QStringLiteral("imgMT"));
    imgSearch = trv::ui::named<QLabel>(this, QStringLiteral("imgSearch"));

    connect(lvMembers, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { lvMembersItemClick(item); });
    connect(imgResult, &QPushButton::clicked, this, [this] { imgResultClick(); });
    connect(imgCloseSearch, &QPushButton::clicked, this, [] {
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->CloseSearch();
    });
}

TframeSearch *TframeSearch::Instance()
{
    // Building goes through the navigation, so the result is null when none has been made yet.
    // Callers have to test it.
    if (!s_instance)
        if (TMainNavigation *nav = TMainNavigation::Made())
            nav->BuildOnFirstUse(QStringLiteral("TframeSearch"));
    return s_instance;
}

TframeSearch::~TframeSearch()
{
    // Only the frame that is registered clears the pointer, so deleting an earlier frame leaves a
    // later one reachable.
    if (s_instance == this)
        s_instance = nullptr;
    // The link must not outlive the frame it calls.
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->Links.StartSearch = nullptr;
}

void TframeSearch::CreateTheForm()
{
    ZavPictures &pics = ZavPictures::instance();
    // One picture serves both imgSearch and the button at the top.
    const QPixmap search = picture(pics.ilIcns, pics.FindIcnsBitmap(QStringLiteral("Search")), 30);
    imgSearch->setPixmap(search);
    imgResult->setIcon(QIcon(search));
    imgMT->setPixmap(picture(pics.ilModules, pics.FindModuleBitmap(QStringLiteral("AppLogo")), 32));
    imgMT->hide();
    imgSearch->hide();
    panLoading->hide();
    // The link captures this frame, which is why the destructor empties it.
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->Links.StartSearch = [this](bool ViaSelection) { StartSearch(ViaSelection); };
}

// ------------------------------------------------------------ the search

void TframeSearch::setBusy(bool busy)
{
    // With updates off the list does not repaint for each item added. Disabling loBase blocks the
    // rows, the picker button and the close button, which matters because the window still handles
    // events while a table is read. Calls are not counted: a single false ends the busy state.
    if (busy) {
        lvMembers->setUpdatesEnabled(false);
        loBase->setEnabled(false);
        lblLoading->setText(QStringLiteral("Laden..."));
        panLoading->show();
        aiWaiting->show();
    } else {
        lvMembers->setUpdatesEnabled(true);
        loBase->setEnabled(true);
        panLoading->hide();
        aiWaiting->hide();
    }
}

void TframeSearch::showLabels(int results, const QString &group, const QString &address)
{
    // One result is said in the singular in the other languages.
    lblResult->setText(results == 1  ? trv::promptText(QStringLiteral("1 resultaten voor"))
                       : results > 0 ? trv::promptText(QStringLiteral("%1 resultaten voor")).arg(results)
                                     : QStringLiteral("Geen resultaten voor"));
    // FindMemberName must be set before the call. Three results for member "Hal" at group 1,
    // address 20 read "3 resultaten voor" and "(1.20) Hal".
    lblResultDetail->setText(QLatin1Char('(') + group + QLatin1Char('.') + address + QStringLiteral(") ")
                             + FindMemberName);
}

void TframeSearch::StartSearch(bool ViaSelection)
{
    Q_UNUSED(ViaSelection);
    // While a table is read on a worker the window runs its queued calls:
    // a search asked for meanwhile runs when this one has ended, for the
    // member asked for last.
    if (m_searching) {
        // A flag is enough, no queue: searchOnce reads FindMemberID anew, so three requests during
        // one search lead to one more search, for the last id.
        m_searchAgain = true;
        return;
    }
    m_searching = true;
    // The guard also resets the flag when searchOnce throws; otherwise each later call would only
    // set m_searchAgain and return.
    const auto searching = qScopeGuard([this] { m_searching = false; });
    do {
        // Cleared before the search, not after it, so that a request arriving while searchOnce
        // runs is kept for the next round.
        m_searchAgain = false;
        searchOnce();
    } while (m_searchAgain);
}

void TframeSearch::searchOnce()
{
    // The walk reads private cursors only, so SelDataSet keeps its place
    // whoever started the search.
    const QString id = frameSearchReturn.FindMemberID;
    // The list and labels keep their content here, and the delete dialog is not stepped on.
    if (!isMemberId(id))
        return;
    try {
        if (!DataModuleKVS || !DataModuleKVS->cdsMembers || !DataModuleKVS->cdsMembers->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the members are not open"));
        // One lookup object serves the whole search: the member itself, the owners of the lines
        // and the member pictures.
        regmap::TProjectLookups lookups;
        const std::optional<regmap::TOwner> member = lookups.Owner(id);
        // An id without a member is shown as "(?.?) " with no name, and the search goes on, so
        // lines that still point to a removed member can be found.
        FindMemberName = member ? member->name : QString();
        const QString group = member ? QString::number(member->group) : QStringLiteral("?");
        const QString address = member ? QString::number(member->address) : QStringLiteral("?");
        if (!member)
            trv::logInfo(QStringLiteral("TframeSearch.StartSearch: no member ") + id + QStringLiteral(", its references are listed"));

        // The type can only be tested for a member that exists; an unknown id always takes the
        // full search.
        if (member && kNotSearched.contains(member->memberType)) {
            // Nothing can refer to it; the list must not keep another
            // member's results (the delete dialog reads them next).
            lvMembers->clear();
            showLabels(0, group, address);
        } else {
            setBusy(true);
            lvMembers->clear();
            // The results stand in the order of the register map's tables. Button tables name an
            // export instead of an owning member and so need the other walk.
            for (const regmap::TTable &t : regmap::Tables()) {
                if (!t.searched)
                    continue;
                if (t.byButton)
                    walkButtons(t);
                else
                    walkTable(t, lookups);
            }
            // The walk methods log a table that fails and return, so the count covers what could
            // be read.
            showLabels(lvMembers->count(), group, address);
            setBusy(false);
        }
    } catch (...) {
        // Usable again, with the loading panel left for the caller's note.
        setBusy(false);
        // This must follow setBusy(false), which hides the panel.
        panLoading->show();
        throw;
    }
    // Not reached when the search threw, so the delete dialog does not step on after a search that
    // was broken off.
    handOverToDelete();
}

void TframeSearch::walkTable(const regmap::TTable &t, regmap::TProjectLookups &lookups)
{
    // Bus reactions have no owning member: nothing of theirs can be listed.
    if (!t.hasOwner)
        return;
    const QString routine = routineOf(t);
    const QString id = frameSearchReturn.FindMemberID;
    try {
        // The shared dataset is only opened here; the loop moves the filtered clone, so a screen
        // on the shared one keeps its row.
        trv::DataSet *table = openedTable(t.dataSet, t.table);
        std::unique_ptr<trv::DataSet> rows = referringRows(*table, id);
        // The two fields are fetched once and follow the clone's current row. They belong to rows
        // and may not be used after it is gone.
        trv::Field &memberId = rows->fieldByName(QStringLiteral("MEMBERID"));
        trv::Field &actionNr = rows->fieldByName(QStringLiteral("ACTIONNR"));
        for (rows->first(); !rows->eof(); rows->next()) {
            const QString ownerId = memberId.asString();
            regmap::TLine line{actionNr.asInteger(), number(*rows, "FUNCTION"), number(*rows, "SWITCH")};
            const std::optional<regmap::TOwner> owner = lookups.Owner(ownerId);
            // A line whose owner is not found still goes to Locate, with a default owner that
            // carries only the id; AddSearchResult then drops it.
            regmap::TOwner o = owner.value_or(regmap::TOwner{});
            o.memberId = ownerId;
            const std::optional<regmap::TLocation> loc = regmap::Locate(t, line, o, &lookups);
            // A line that fits no place in the register map is logged with its action number and
            // left out, since there would be no editor key to open it with.
            if (!loc) {
                trv::logInfo(QStringLiteral("TframeSearch result in wrong place\r") + QString::number(line.actionNr));
                continue;
            }
            AddSearchResult(loc->role, loc->detail, loc->editorKey, ownerId, line.actionNr, text(*rows, "Afct"),
                            lookups);
        }
    } catch (const std::exception &e) {
        // Caught per table: items already added stay in the list and searchOnce goes on with the
        // next table.
        trv::logError(routine, t.dataSet + QStringLiteral("\r") + trv::exceptionClassName(e) + QStringLiteral(", ")
                                   + trv::exceptionMessage(e));
    }
}

void TframeSearch::AddSearchResult(const QString &Location, const QString &LocationDetail, const QString &Origin,
                                   const QString &ownerId, int actionNr, const QString &functionText,
                                   regmap::TProjectLookups &lookups)
{
    // Asked again because walkTable passes on the lines of unknown owners too.
    const std::optional<regmap::TOwner> owner = lookups.Owner(ownerId);
    if (!owner)
        return; // the owner was removed: its lines are no use
    // With function text "Aan", origin "X" and an owner at group 1, address 20 this gives "Aan in
    // X (1.20)".
    const QString place = functionText + QStringLiteral(" in ") + Origin + QStringLiteral(" (")
        + QString::number(owner->group) + QLatin1Char('.') + QString::number(owner->address) + QLatin1Char(')');
    // The role in the language of the screens; the names after it as typed.
    auto *item = new QListWidgetItem(trv::promptText(Location) + QLatin1Char(' ') + LocationDetail);
    // The owner's name is added only when the first line has no detail of its own to tell the
    // results apart.
    const QString detail = LocationDetail.isEmpty() ? place + QLatin1Char(' ') + owner->name : place;
    item->setData(trv::ui::TwoLineItemDelegate::DetailRole, detail);
    item->setToolTip(item->text() + QLatin1Char('\n') + detail);
    ZavPictures &pics = ZavPictures::instance();
    const QString image = ZavPictures::GetImage(owner->memberType, lookups.Members());
    // Icons are kept by image name across searches, so each picture is scaled once. After the
    // insert the old end iterator is no longer valid, hence the one that insert returns.
    auto icon = m_resultIcons.constFind(image);
    if (icon == m_resultIcons.constEnd())
        icon = m_resultIcons.insert(image, QIcon(picture(pics.ilModules, pics.FindModuleBitmap(image), 32)));
    item->setIcon(*icon);
    // Location is stored untranslated, unlike the item's text, so a reader of Result() does not
    // depend on the screen language. The empty MT marks an action line for the click handler.
    item->setData(ValuesRole, QVariantMap{{QStringLiteral("ActionNr"), actionNr},
                                          {QStringLiteral("MemberID"), ownerId},
                                          {QStringLiteral("Location"), Location},
                                          {QStringLiteral("LocationDetail"), LocationDetail},
                                          {QStringLiteral("Origin"), Origin},
                                          {QStringLiteral("MT"), QString()}});
    lvMembers->addItem(item);
}

void TframeSearch::walkButtons(const regmap::TTable &t)
{
    const QString routine = routineOf(t);
    try {
        // The exports are opened before the buttons, as each button needs its export's name. If
        // this fails, no row of the button table is listed.
        std::unique_ptr<trv::DataSet> exports =
            openedTable(QStringLiteral("cdsMTExport"), QStringLiteral("MTEXPORT"))->clone(true);
        trv::DataSet *table = openedTable(t.dataSet, t.table);
        std::unique_ptr<trv::DataSet> rows = referringRows(*table, frameSearchReturn.FindMemberID);
        // Every row of a button table gets the same caption, the text of the table's first role,
        // or none when the table has no roles.
        const QString caption = t.roles.isEmpty() ? QString() : t.roles.first().text;
        for (rows->first(); !rows->eof(); rows->next())
            AddMTSearchResult(text(*rows, "BUTTON"), text(*rows, "SCREEN"),
                              rows->fieldByName(QStringLiteral("MTEXPORTID")).value(), t.editorKey,
                              number(*rows, "FUNCTION"), caption, *exports, routine);
    } catch (const std::exception &e) {
        trv::logError(routine, t.dataSet + QStringLiteral("\r") + trv::exceptionClassName(e) + QStringLiteral(", ")
                                   + trv::exceptionMessage(e));
    }
}

void TframeSearch::AddMTSearchResult(const QString &Button, const QString &Screen, const QVariant &ExportID,
                                     const QString &Origin, int Function, const QString &caption,
                                     trv::DataSet &exports, const QString &routine)
{
    // A button without an export id is passed over silently; an id that finds no export is logged
    // below.
    if (!ExportID.isValid() || ExportID.toString().isEmpty())
        return;
    const QVariant name = exports.lookup(QStringLiteral("MTEXPORTID"), {ExportID}, QStringLiteral("NAAM"));
    if (!name.isValid()) {
        // A button of an export that is gone: no editor could show it.
        trv::logError(routine, QStringLiteral("export ") + ExportID.toString() + QStringLiteral(" not found"));
        return;
    }
    auto *item = new QListWidgetItem(trv::promptText(caption));
    // The whole division drops the low four bits: 32 up to 47 all give entry 2 of the function
    // list.
    const QString detail = ZavCStuff::instance().FunctionList.value(Function / 16) + QStringLiteral(" in ") + name.toString();
    item->setData(trv::ui::TwoLineItemDelegate::DetailRole, detail);
    item->setToolTip(item->text() + QLatin1Char('\n') + detail);
    // The picture comes from the hidden label that CreateTheForm fills; before that the item would
    // have no icon.
    item->setIcon(QIcon(imgMT->pixmap()));
    // These values hold no ActionNr or MemberID; the text "MT" tells the click handler to read the
    // button, screen and export instead.
    item->setData(ValuesRole, QVariantMap{{QStringLiteral("Button"), Button},
                                          {QStringLiteral("Screen"), Screen},
                                          {QStringLiteral("Export"), ExportID.toString()},
                                          {QStringLiteral("Origin"), Origin},
                                          {QStringLiteral("MT"), QStringLiteral("MT")}});
    lvMembers->addItem(item);
}

void TframeSearch::handOverToDelete()
{
    if (!DeleteDialog || !DeleteDialog->DeleteProcedure())
        return;
    // Cleared before the step, so a search that StepNext may lead to does not step the dialog a
    // second time unless the flag is set again.
    DeleteDialog->DeleteProcedure() = false;
    try {
        DeleteDialog->StepNext();
    } catch (const std::exception &e) {
        // An error in the dialog's step is logged here and does not make the finished search fail.
        trv::logException(QStringLiteral("TframeSearch.StartSearch/StepNext"), e);
    }
}

int TframeSearch::ResultCount() const
{
    return lvMembers->count();
}

QVariantMap TframeSearch::Result(int index) const
{
    // An index outside the list gives no item and so an empty map, not an error.
    QListWidgetItem *item = lvMembers->item(index);
    return item ? item->data(ValuesRole).toMap() : QVariantMap();
}

// ------------------------------------------------------------ opening a result

void TframeSearch::lvMembersItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    TMainNavigation *nav = TMainNavigation::Instance();
    // Emptied for both kinds of result, so an action line does not carry the button of an earlier
    // click along.
    frameSearchReturn.RFMTButton.clear();
    frameSearchReturn.RFMTScreen.clear();
    frameSearchReturn.RFMTExport.clear();
    // The filter box is sought by its object name in the whole window; a window without one is
    // accepted.
    if (auto *edFilter = window()->findChild<QLineEdit *>(QStringLiteral("edFilter")))
        edFilter->clear();
    // True only while the result is being opened. The handler below catches the errors of the
    // navigation, so the reset at the end is reached after a failure too.
    frameSearchReturn.RFSearch = true;
    try {
        const QVariantMap v = item->data(ValuesRole).toMap();
        if (v.value(QStringLiteral("MT")).toString() != QLatin1String("MT")) {
            bool ok = false;
            const int nr = v.value(QStringLiteral("ActionNr")).toString().toInt(&ok);
            // A value that is missing or no number becomes action number 0.
            frameSearchReturn.ReturnValue = ok ? nr : 0;
            // Set together with ReturnValue before LocateTheMember, so the member and its line are
            // known when the navigation starts.
            ZavCStuff::instance().SelectedMember = v.value(QStringLiteral("MemberID")).toString();
            if (nav)
                nav->LocateTheMember();
        } else {
            frameSearchReturn.RFMTButton = v.value(QStringLiteral("Button")).toString();
            frameSearchReturn.RFMTScreen = v.value(QStringLiteral("Screen")).toString();
            frameSearchReturn.RFMTExport = v.value(QStringLiteral("Export")).toString();
        }
        // Origin is the editor key found by the search; it is stored before ActivateAFrame is
        // called, for both kinds of result.
        if (DataModuleKVS)
            DataModuleKVS->RetForm = v.value(QStringLiteral("Origin")).toString();
        if (nav)
            nav->ActivateAFrame();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeSearch.lvMembersItemClick"), e);
    }
    frameSearchReturn.RFSearch = false;
}

void TframeSearch::imgResultClick()
{
    // A picker that is set takes the click entirely: even when it throws, the error is only logged
    // and the not-available notice does not appear.
    if (OpenPicker) {
        try {
            OpenPicker();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TframeSearch.imgResultClick"), e);
        }
        return;
    }
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ShowNotAvailable(QStringLiteral("TframeInsertMember"));
}
