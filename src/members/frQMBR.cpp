/*
 * Handles members that are known only by their bus place. CreateQMBR stores a placeholder row for
 * such a place, and the screen below either asks the module there what it is or removes the
 * placeholders. An upload remembers the placeholder, locks the page and sends the version
 * question; the decoder's routes then lead to FindType or NoResponse, and from there through a
 * queued call to the add-member dialog. The flags m_asking and m_deleting keep the two jobs apart,
 * and StopSearch and deletingDone unlock the page again.
 */
#include "members/frQMBR.h"

#include "bus/BusDecoder.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "members/MemberListLink.h"
#include "members/MemberRemoval.h"
#include "members/uAddMember.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Appends one row with VERSION "QMBR_0", the prefix by which the screen later recognises a
// placeholder. Group "3" and address "12" give the name "3.12:UnKnownMember". A standard exception
// ends in the log, so the caller gets no sign that the row is missing.
void TQMBR::CreateQMBR(const QString &UKGr, const QString &UKAd, const QString &UKMember)
{
    // Group 0 holds the modules at their factory addresses, never a member.
    if (UKGr == QLatin1String("0"))
        return;
    try {
        // The row is appended through a data module obtained for this call, not through the
        // SharedMembers() dataset that the screen works on.
        auto p = TDataModuleKVS::CreatePrivate();
        if (!p)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
        trv::DataSet &m = *p->cdsMembers;
        m.open();
        m.append();
        try {
            auto set = [&](const QString &field, const QVariant &v) { m.fieldByName(field).setValue(v); };
            set(QStringLiteral("MEMBERID"), UKMember);
            set(QStringLiteral("NAME"), UKGr + QLatin1Char('.') + UKAd + QStringLiteral(":UnKnownMember"));
            set(QStringLiteral("ADDRESS"), UKAd);
            set(QStringLiteral("GROUP"), UKGr);
            set(QStringLiteral("VERSION"), QStringLiteral("QMBR_0"));
            set(QStringLiteral("MEMBERTYPE"), 25);
            set(QStringLiteral("ADDITIONALINFO"), QString());
            set(QStringLiteral("POWERINFO"), QString());
            for (int i = 1; i <= 16; ++i)
                set(QStringLiteral("PARAM%1").arg(i), 0);
            set(QStringLiteral("ON_OFF"), 0);
            m.post(); // written through at once
        } catch (...) {
            // A failure before the post has finished leaves the new row open for editing, so it is
            // dropped here. Back in Browse state there is nothing left to cancel.
            if (m.state() != trv::DataSetState::Browse)
                m.cancel();
            throw;
        }
        // Changes still pending after the post mean that the row was not written through, even
        // though no exception came.
        if (m.changeCount() > 0)
            trv::logError(QStringLiteral("TQMBR.CreateQMBR"),
                          QStringLiteral("%1.%2 (%3) not stored").arg(UKGr, UKAd, UKMember));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TQMBR.CreateQMBR"), e);
    }
}

// ---------------------------------------------------------------------------
// The unknown-members screen

namespace {

const QString kNoneLeft = QStringLiteral("Er zijn geen onbekende members te verwerken");
const QString kForeign =
    QStringLiteral("Het antwoord is van een niet Korvanel module en moet daarom manueel behandeld worden");
const QString kAskDelete = QStringLiteral("Mogen alle overgebleven \"Onbekende Members\" gewist worden?");
// Matches the "QMBR_0" that CreateQMBR writes. btnUploadClick tests the same prefix, so the three
// have to change together.
const QString kPlaceholders = QStringLiteral("Version LIKE 'QMBR%'");
const QString kSoftware = QStringLiteral("VirtM");
// The group of the software members, which have no module to answer.
const QString kSoftwareGroup = QStringLiteral("10");
// A module of another maker answers in this group.
constexpr int kForeignGroup = 7;

} // namespace

// Both ends of a range count and the ranges do not overlap, so their order does not affect the
// result. Version 42 gives "AKQ"; 45 falls in the gap between 43 and 51 and gives "VirtM", as do 0
// and anything above 204.
QString TframeQMBR::CodeOfVersion(int version)
{
    static const struct {
        int from, to;
        const char *code;
    } ranges[] = {
        {1, 10, "SWC"},     {11, 20, "GLW1K"},  {21, 30, "PQN"},    {31, 40, "MVD"},   {41, 43, "AKQ"},
        {51, 54, "QTH"},    {61, 70, "QPT"},    {71, 80, "QPM"},    {81, 84, "RTC"},   {91, 100, "PHQ"},
        {111, 120, "ANQ"},  {121, 125, "QSX"},  {131, 140, "HQI"},  {151, 160, "QNV"}, {161, 164, "QAD"},
        {171, 180, "QAX"},  {181, 182, "QAJ24"}, {191, 199, "VSN"}, {200, 204, "DMX"},
    };
    for (const auto &r : ranges)
        if (version >= r.from && version <= r.to)
            return QLatin1String(r.code);
    return kSoftware;
}

TframeQMBR::TframeQMBR(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frameQMBR"));
    using namespace trv::ui;
    loMain = new QWidget(this);
    loMain->setObjectName(QStringLiteral("loMain"));
    Memo1 = named<QPlainTextEdit>(loMain, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("Een onbekende member kan in je installatie terechtkomen als je een module uitleest.\n"
                                       "Er zit dan data in die niet meer in de databases van je project voorkomt.\n"
                                       "Via dit scherm zullen we trachten te achterhalen over welke gegevens het gaat."));
    btnUpload = button(loMain, QStringLiteral("btnUpload"), QStringLiteral("Vraag de gegevens van de module op"));
    btnCancel = button(loMain, QStringLiteral("btnCancel"), QStringLiteral("Onbekende members verwijderen"));
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(20);
    bottom->addWidget(btnUpload, 1);
    bottom->addWidget(btnCancel, 1);
    auto *main = new QVBoxLayout(loMain);
    main->addWidget(Memo1, 1);
    main->addLayout(bottom);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(loMain);

    // The found-data panel stays hidden: the dialog shows what was found.
    panFoundData = new QFrame(this);
    panFoundData->setObjectName(QStringLiteral("panFoundData"));
    btnCreateThis = button(panFoundData, QStringLiteral("btnCreateThis"), QStringLiteral("Ga naar het aanmaakscherm"));
    (new QVBoxLayout(panFoundData))->addWidget(btnCreateThis);
    panFoundData->hide();

    // A sibling of loMain and not in a layout: it stays enabled while loMain is locked and can lie
    // on top of it. That is also why its size is set once by adjustSize and its position by hand.
    panWaiting = new QFrame(this);
    panWaiting->setObjectName(QStringLiteral("panWaiting"));
    panWaiting->setFrameShape(QFrame::StyledPanel);
    panWaiting->setAutoFillBackground(true);
    (new QVBoxLayout(panWaiting))
        ->addWidget(label(panWaiting, QStringLiteral("lblWaiting"), QStringLiteral("Software is working for you...")));
    panWaiting->adjustSize();
    panWaiting->hide();

    m_removal = new TMemberRemoval(this);

    connect(btnUpload, &QPushButton::clicked, this, [this] { page.Guard(QStringLiteral("btnUploadClick"), [this] { btnUploadClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { page.Guard(QStringLiteral("btnCancelClick"), [this] { btnCancelClick(); }); });
}

// The decoder's flag is cleared only when this screen is asking, because a question for an unknown
// member can also come from another screen.
TframeQMBR::~TframeQMBR()
{
    // A search still waiting ends with the screen.
    if (BusDecoder && m_asking)
        BusDecoder->Search4QMBR = false;
}

void TframeQMBR::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    panWaiting->move((width() - panWaiting->width()) / 2, (height() - panWaiting->height()) / 2);
}

// Centres the panel again at each showing, since its size and that of the page decide the place: a
// page 800 wide and a panel 200 wide give x = 300. Raising it keeps loMain from covering it.
void TframeQMBR::showWaiting(bool shown)
{
    if (shown) {
        panWaiting->move((width() - panWaiting->width()) / 2, (height() - panWaiting->height()) / 2);
        panWaiting->raise();
    }
    panWaiting->setVisible(shown);
}

// Registers the routes that bring the decoder's answer back. The version arrives as the lsb of the
// answer, next to the group it came from.
void TframeQMBR::CreateTheForm()
{
    panFoundData->hide();
    showWaiting(false);
    page.Handle(TRoute::QMBR_FindType, [this](const TRouteArgs &a) {
        page.Guard(QStringLiteral("FindType"), [&] { FindType(a.lsb, a.group); });
    });
    page.Handle(TRoute::QMBR_NoResponse, [this](const TRouteArgs &) {
        page.Guard(QStringLiteral("NoResponse"), [this] { NoResponse(); });
    });
}

void TframeQMBR::ShowTheForm()
{
    panFoundData->hide();
}

// Undoes the lock that btnUploadClick set and ends the search on the decoder too. The m_asked
// fields keep their values; the next upload overwrites them.
void TframeQMBR::StopSearch()
{
    loMain->setEnabled(true);
    showWaiting(false);
    m_asking = false;
    if (BusDecoder)
        BusDecoder->Search4QMBR = false;
}

// ---------------------------------------------------------------------------
// Asking the module

void TframeQMBR::btnUploadClick()
{
    trv::DataSet *m = SharedMembers();
    // A second question during a search would overwrite the m_asked fields while the first answer
    // is still to come.
    if (m_asking || m_deleting)
        return;
    // The order matters: the dataset must exist, be open and hold a row before VERSION can be
    // read. The same message appears when the current row is an ordinary member.
    if (!m || !m->active() || m->isEmpty()
        || !trv::currentText(m, "VERSION").startsWith(QLatin1String("QMBR"), Qt::CaseInsensitive)) {
        trv::prompts().message(kNoneLeft);
        return;
    }
    if (!BusDecoder || !dmBusConnection) {
        trv::logError(page.Where(QStringLiteral("btnUploadClick")), QStringLiteral("no bus decoder or link"));
        return;
    }
    // The placeholder asked, whatever the members cursor does meanwhile.
    m_askedId = trv::currentText(m, "MEMBERID");
    m_askedGroup = trv::currentText(m, "GROUP");
    m_askedAddress = trv::currentText(m, "ADDRESS");
    loMain->setEnabled(false);
    showWaiting(true);
    // Set before the question leaves, because FindType and NoResponse ignore an answer that finds
    // m_asking false.
    m_asking = true;
    BusDecoder->Search4QMBR = true;
    BusDecoder->AskLedVersion = true;
    dmBusConnection->SendVersion(true);
}

void TframeQMBR::FindType(int Version, int Group)
{
    if (!m_asking)
        return; // another screen's question for an unknown member
    // Tested before the version is looked up: a number from this group would otherwise be given a
    // code from the table.
    if (Group == kForeignGroup) {
        StopSearch();
        trv::prompts().message(kForeign);
        return;
    }
    // Version 42 gives "AKQ" and "AKQ_42". A number outside the table gives "VirtM" for both,
    // without a number behind it.
    UnknownVersion = CodeOfVersion(Version);
    UnknownVersionPlus = UnknownVersion == kSoftware ? kSoftware : UnknownVersion + QLatin1Char('_') + QString::number(Version);
    // After the decoder's handler: the bus words go on while the dialog is open.
    QMetaObject::invokeMethod(this, [this] { page.Guard(QStringLiteral("OpenCreateDialog"), [this] { OpenCreateDialog(); }); },
                              Qt::QueuedConnection);
}

void TframeQMBR::NoResponse()
{
    if (!m_asking)
        return;
    // Only the panel goes away here. The page stays locked and m_asking set until the message has
    // returned and StopSearch runs.
    showWaiting(false);
    if (m_askedGroup != kSoftwareGroup) {
        trv::prompts().message(QStringLiteral("Er komt geen antwoord van de bus met ") + m_askedGroup
                               + QStringLiteral(", ") + m_askedAddress + QStringLiteral("."));
        StopSearch();
        return;
    }
    // A software member has no module: the dialog offers one.
    UnknownVersion = kSoftware;
    UnknownVersionPlus = kSoftware;
    TAddMember::OpenAddMember(window())->ChooseType(kSoftware);
    QMetaObject::invokeMethod(this, [this] { page.Guard(QStringLiteral("OpenCreateDialog"), [this] { OpenCreateDialog(); }); },
                              Qt::QueuedConnection);
}

// Runs from the event queue after FindType or NoResponse, with m_asking still set. It looks the
// placeholder up by its remembered id on a clone, so the row the user has current does not decide
// which member is handled.
void TframeQMBR::OpenCreateDialog()
{
    panFoundData->hide();
    // The placeholder may have gone while the dialog waited for its turn.
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active() || !m->clone(true)->locate(QStringLiteral("MEMBERID"), {m_askedId})) {
        trv::logError(page.Where(QStringLiteral("OpenCreateDialog")), QStringLiteral("placeholder %1 is gone").arg(m_askedId));
        StopSearch();
        return;
    }
    TAddMember *d = TAddMember::OpenAddMember(window());
    d->ACName = QString();
    d->ACGr = m_askedGroup;
    d->ACAd = m_askedAddress;
    d->ACID = m_askedId;
    // ACVersion takes the bare code and ACMemberType the code with its number, for example "AKQ"
    // and "AKQ_42". All fields have to be filled before ShowModal.
    d->ACVersion = UnknownVersion;
    d->ACPins = 0;
    d->ACMemberType = UnknownVersionPlus;
    d->AutoFromExtern = true;
    d->ShowModal();
    // Closing the dialog in any way ends the search.
    StopSearch();
}

// ---------------------------------------------------------------------------
// Deleting every placeholder left

void TframeQMBR::btnCancelClick()
{
    if (m_deleting || m_asking)
        return;
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active())
        return;
    // The ids are gathered before anything is deleted, so the removals cannot disturb the walk.
    QStringList ids;
    try {
        // A refused filter becomes an exception and so ends in the catch below, with nothing
        // deleted.
        if (!m->setFilter(kPlaceholders))
            throw trv::Error(QStringLiteral("EDatabaseError"), m->filterError());
        m->setFiltered(true);
        // The loop does not test VERSION itself. It relies on the clone carrying the filter just
        // set; without it, ordinary members would be listed for removal.
        std::unique_ptr<trv::DataSet> walk = m->clone(false);
        for (walk->first(); !walk->eof(); walk->next())
            ids << walk->fieldByName(QStringLiteral("MEMBERID")).asString();
    } catch (const std::exception &e) {
        trv::logException(page.Where(QStringLiteral("btnCancelClick")), e);
        // A walk that broke off halfway leaves a partial list; emptying it makes the code below
        // stop without asking.
        ids.clear();
    }
    if (ids.isEmpty()
        || trv::prompts().question(kAskDelete, int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                   trv::PromptKind::Warning)
               != trv::PromptButton::Yes) {
        // Reached with no placeholders, after an error, or when the answer is not Yes: the filter
        // goes off and the full list returns.
        m->setFiltered(false);
        memberlist::ShowEveryMember();
        return;
    }
    // Set before RemoveEach starts, since deletingDone does nothing while it is false.
    m_deleting = true;
    loMain->setEnabled(false);
    showWaiting(true);
    // One placeholder at a time: each removal clears the lines that target
    // it, programming them into their modules with pauses, and the next
    // starts when it has ended.
    if (!m_removal->RemoveEach(ids, {}, [this](bool) { deletingDone(); }))
        deletingDone();
}

// Called when the removals have ended, or directly when RemoveEach returns false. The test on
// m_deleting makes a second call harmless, and the page is unlocked whatever result the removal
// reports.
void TframeQMBR::deletingDone()
{
    if (!m_deleting)
        return;
    m_deleting = false;
    loMain->setEnabled(true);
    showWaiting(false);
    page.Guard(QStringLiteral("btnCancelClick/Filter"), [] {
        if (trv::DataSet *m = SharedMembers())
            m->setFiltered(false);
    });
    memberlist::ShowEveryMember();
}
