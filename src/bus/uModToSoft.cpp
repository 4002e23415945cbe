// The read-out window: its controls, the read-out's steps and its checks.
// The line decoders are in ReadOutLines.cpp, the layouts per member type in
// ReadOutLayouts.cpp.
#include "bus/uModToSoft.h"

#include "bus/BusDecoder.h"
#include "bus/BusDialogParts.h"
#include "bus/BusScreenHooks.h"
#include "bus/MemberCreationHooks.h"
#include "bus/ReadOutLayouts.h"
#include "bus/ReadOutLines.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
const QString kModToSoftWhere = QStringLiteral("TModToSoft");

// The trailing characters of a VERSION as a number; fallback when not one.
int Trailing(const QString &version, int count, int fallback)
{
    // "PQN22" with count 2 gives 22; a text that is too short or does not end in digits gives the
    // fallback.
    if (version.size() < count)
        return fallback;
    bool ok = false;
    const int n = version.right(count).toInt(&ok);
    return ok ? n : fallback;
}
} // namespace

TModToSoft::TModToSoft(QWidget *owner, TBusDecoder *decoder) : QDialog(owner), m_decoder(decoder)
{
    setObjectName(QStringLiteral("ModToSoft"));
    setWindowTitle(QStringLiteral("Van Module naar Software"));
    setModal(true);
    setMinimumWidth(480);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 16);
    root->setSpacing(10);

    auto *top = busdialog::TitleRow(this, QStringLiteral("lblTop"),
                                    QStringLiteral("Haal alle gegevens uit de module en schrijf ze in de software"), lblTop,
                                    imgHelp);
    // With this policy Qt emits customContextMenuRequested, which is connected below to open
    // pmHelp.
    imgHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    mShowDetails = pmHelp->addAction(QStringLiteral("mShowDetails"));
    mShowDetails->setObjectName(QStringLiteral("mShowDetails"));
    // CalculateResults reads this tick at the end of a read-out: ticked keeps the window open and
    // shows the received bytes.
    mShowDetails->setCheckable(true);
    root->addLayout(top);

    gbSelectedMember = busdialog::SelectedMemberBox(this, lblSelectedMember);
    lblAnswerMember = trv::ui::label(gbSelectedMember, QStringLiteral("lblAnswerMember"), NotCheckedText());
    lblAnswerMember->setWordWrap(true);
    gbSelectedMember->layout()->addWidget(lblAnswerMember);
    root->addWidget(gbSelectedMember);

    auto *row = new QHBoxLayout;
    // Ticked keeps the target and data of a line the module holds empty
    // (only its ON_OFF goes to 0); unticked empties them.
    cbKeepData = trv::ui::checkBox(this, QStringLiteral("cbKeepData"), QStringLiteral("Gegevens van uitgeschakelde lijnen bewaren"));
    btnCheckMember = trv::ui::button(this, QStringLiteral("btnCheckMember"), QStringLiteral("Start"));
    btnCheckMember->setMinimumWidth(120);
    btnCheckMember->setDefault(true);
    row->addWidget(cbKeepData, 1);
    row->addWidget(btnCheckMember);
    root->addLayout(row);

    lblInfo = trv::ui::label(this, QStringLiteral("lblInfo"), QStringLiteral("..."));
    lblInfo->setWordWrap(true);
    root->addWidget(lblInfo);

    loResults = trv::ui::named<QWidget>(this, QStringLiteral("loResults"));
    auto *rl = new QVBoxLayout(loResults);
    rl->setContentsMargins(0, 0, 0, 0);
    Label1 = trv::ui::label(loResults, QStringLiteral("Label1"),
                            QStringLiteral("Dit scherm sluit automatisch als de data ontvangen zijn."));
    pbBusy = trv::ui::named<QProgressBar>(loResults, QStringLiteral("pbBusy"));
    pbBusy->setTextVisible(false);
    lblUnknownMembers = trv::ui::label(loResults, QStringLiteral("lblUnknownMembers"));
    rl->addWidget(Label1);
    rl->addWidget(pbBusy);
    rl->addWidget(lblUnknownMembers);
    root->addWidget(loResults);

    lvMembers = trv::ui::named<QListWidget>(this, QStringLiteral("lvMembers"));
    lvMembers->setViewMode(QListView::IconMode);
    lvMembers->setFlow(QListView::LeftToRight);
    lvMembers->setWrapping(true);
    lvMembers->setResizeMode(QListView::Adjust);
    lvMembers->setGridSize(QSize(40, 22));
    lvMembers->setMinimumHeight(220);
    root->addWidget(lvMembers, 1);

    timerQMBR = new trv::Timer(this);
    timerQMBR->setObjectName(QStringLiteral("timerQMBR"));
    timerQMBR->setInterval(QMBRMs);
    timerQMBR->onTimeout = [this] { timerQMBRTimer(); };

    connect(btnCheckMember, &QPushButton::clicked, this, [this] { btnCheckMemberClick(); });
    connect(cbKeepData, &QCheckBox::toggled, this, [this] { cbKeepDataChange(); });
    connect(imgHelp, &QPushButton::clicked, this, [this] { imgHelpClick(); });
    connect(imgHelp, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmHelp->popup(imgHelp->mapToGlobal(p)); });
    // Comes last because FormCreate hides widgets that are made above.
    FormCreate();
}

TModToSoft::~TModToSoft() = default;

TBusDecoder *TModToSoft::decoder() const
{
    // The global BusDecoder can be null too, so callers test the result before using it.
    return m_decoder ? m_decoder.data() : BusDecoder;
}

bool TModToSoft::Succeedded() const
{
    TBusDecoder *d = decoder();
    // Without a decoder there is no flag to wait for, so the answer is true and closing is not
    // held up.
    return !d || d->ModToSoftSucceedded;
}

// The flag stands for "nothing pending" rather than for a good result: a refused image, a lost
// link and a closed window set it to true as well. Without a decoder the call does nothing.
void TModToSoft::SetSucceedded(bool on)
{
    if (TBusDecoder *d = decoder())
        d->ModToSoftSucceedded = on;
}

// Gives the index of the last byte to download, counted from 0, so CheckReadOut expects one byte
// more: "HVQ" gives 111, an image of 112 bytes. An unknown version gives nullopt, on which
// StartDownload stops before anything is requested.
std::optional<int> TModToSoft::DownloadMaxFor(const QString &v)
{
    auto is = [&](const char *prefix) { return v.startsWith(QLatin1String(prefix)); };
    if (is("SWC")) return 244;
    if (is("RTC")) return 249;
    if (is("PHQ")) return 180;
    if (is("AN10V")) return 179;
    if (is("GLW1K")) {
        const QString last = v.right(2);
        return last == QLatin1String("11") || last == QLatin1String("12") || last == QLatin1String("13") ? 31 : 33;
    }
    if (is("QTH")) return 136;
    if (is("HCQ")) return 151;
    if (is("HVQ")) return 111;
    if (is("PQN") || is("PB6X6L") || is("OPT4")) {
        const int n = Trailing(v, 2, 21);
        // An ending that is not a number counts as 21 and gives 134; 22 and 23 give 136, any other
        // number 254.
        return n == 21 ? 134 : n == 22 || n == 23 ? 136 : 254;
    }
    if (is("MVD")) return 32;
    if (is("HQI")) return 253;
    if (is("QPM")) return 254;
    if (is("QPT")) return 79;
    if (is("AKQ") || is("XKP")) return 244;
    if (is("AQP")) return 83;
    if (is("ANQ")) return 63;
    if (is("QSX")) return 141;
    if (is("DMX")) return 253;
    if (is("VSN")) return 31;
    // The last three characters must be a number above 101. With 101, or no readable number, the
    // version falls through to nullopt.
    if (is("CJ8") && Trailing(v, 3, 101) > 101) return 47;
    return std::nullopt;
}

// Decides how CheckReadOut goes on: true asks the module for its parameters over the bus, false
// calculates them from the first two image bytes.
bool TModToSoft::AsksParameters(const QString &version)
{
    return version.startsWith(QLatin1String("SWC_3")) || version.endsWith(QLatin1String("192"));
}

// ---------------------------------------------------------------- opening

void TModToSoft::FormCreate()
{
    SetSucceedded(true);
    loResults->hide();
    lvMembers->hide();
}

void TModToSoft::FormActivate()
{
    if (isVisible())
        return;
    open(); // modal, without a nested event loop
}

void TModToSoft::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for those would reset a read-out that is under way.
    if (!e->spontaneous())
        FormShow();
}

void TModToSoft::FormShow()
{
    if (TBusScreenHooks::TakeStyle)
        TBusScreenHooks::TakeStyle(this);
    m_open = true;
    SetSucceedded(false);
    TDataModuleKVS *dm = DataModuleKVS;
    trv::DataSet *members = dm ? dm->cdsMembers : nullptr;
    // The id is kept because the cursor of cdsMembers can move while the window is open; the later
    // steps go back to this member with locateMember.
    m_memberId = trv::currentText(members, QStringLiteral("MEMBERID"));
    lblSelectedMember->setText(busdialog::MemberCaption(members));
    SetAnswerText(NotCheckedText());
    lblInfo->setText(QStringLiteral("..."));
    loResults->hide();
    btnCheckMember->setEnabled(true);
    // From here on the decoder can drive this window; FormClose releases the routes again.
    holdRoutes(true);
    // A link lost while the module is asked or sends ends the read-out
    // here, told in the window.
    QObject::disconnect(m_linkClosed);
    // The old connection is dropped first, so showing the window again does not make LinkLost run
    // twice for one lost link.
    if (dmBusConnection)
        m_linkClosed = connect(dmBusConnection, &ZavBusConnection::linkClosed, this, [this] { LinkLost(); });
}

void TModToSoft::LinkLost()
{
    // A link that goes while no read-out is under way needs no message here.
    if (!m_open || !m_running)
        return;
    TBusDecoder *d = decoder();
    // Read before EndReadOut, which clears DownloadRO; afterwards a broken download could not be
    // told from one that had not started. With DownloadMax 111 and DownloadByte 40 the user reads
    // 40 of 112 bytes.
    const bool collecting = d && d->DownloadRO;
    const int got = d ? d->DownloadByte : 0;
    const int expected = d ? d->DownloadMax + 1 : 0;
    EndReadOut();
    SetSucceedded(true);
    trv::logError(kModToSoftWhere + QStringLiteral(".LinkLost"),
                  QStringLiteral("the bus link is gone during the read-out of %1 (%2 of %3 bytes); nothing written")
                      .arg(m_memberId)
                      .arg(got)
                      .arg(collecting ? expected : 0));
    loResults->show();
    m_progress = 0;
    pbBusy->setValue(0);
    lblUnknownMembers->setText(LinkLostText());
    lblInfo->setText(collecting ? QStringLiteral("Het uitlezen is afgebroken na %1 van de %2 bytes. Er werd niets in het "
                                                 "project veranderd.\nStart opnieuw zodra de busverbinding terug is.")
                                      .arg(got)
                                      .arg(expected)
                                : QStringLiteral("Het uitlezen is niet gestart. Er werd niets in het project veranderd.\n"
                                                 "Start opnieuw zodra de busverbinding terug is."));
    // StartDownload had disabled the button; the window and its routes stay, so the user can start
    // again from here.
    btnCheckMember->setEnabled(true);
    fitToContents();
}

void TModToSoft::holdRoutes(bool on)
{
    // Releasing comes first in both directions: a second call with true replaces the handlers
    // instead of adding to them, and a call with false stops after this loop.
    for (TRouteHandle *h : {&m_progressRoute, &m_processRoute, &m_startRoute, &m_resultsRoute, &m_answerRoute})
        h->Release();
    TBusDecoder *d = decoder();
    if (!on || !d)
        return;
    // The decoder leads the read-out through these handlers: StartDownload prepares and requests
    // the bytes, the progress route counts them on the bar, ProcessReadout takes the collected
    // rows, and CalculateResults follows once parameters were asked from the module. The handlers
    // capture this, so they must not stay registered after the window is gone.
    m_progressRoute = d->Handle(TRoute::ModToSoft_Progress, [this](const TRouteArgs &) { stepProgress(1); });
    m_processRoute = d->Handle(TRoute::ModToSoft_ProcessReadout, [this](const TRouteArgs &) { ProcessReadout(); });
    m_startRoute = d->Handle(TRoute::ModToSoft_StartDownload, [this](const TRouteArgs &) { StartDownload(); });
    m_resultsRoute = d->Handle(TRoute::ModToSoft_CalculateResults, [this](const TRouteArgs &) {
        // Only the parameter answers of this window's read-out count.
        if (m_running && m_imageChecked)
            CalculateResults();
    });
    m_answerRoute = d->Handle(TRoute::ModToSoft_AnswerText, [this](const TRouteArgs &a) {
        SetAnswerText(a.text);
        TBusDecoder *dec = decoder();
        // No matching version: the read-out asked for never starts.
        if (a.text != QLatin1String("Download gestart") && dec && !dec->DownloadRO && !m_imageChecked)
            m_running = false;
    });
}

void TModToSoft::SetAnswerText(const QString &text)
{
    // The answer text may use carriage returns between its lines; the label needs line feeds. The
    // replacement works on a copy, as text is const.
    lblAnswerMember->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TModToSoft::fitToContents()
{
    // The window grows with the parts it shows; it never shrinks under the user.
    const QSize want = sizeHint().expandedTo(minimumSizeHint());
    resize(size().expandedTo(want));
}

void TModToSoft::stepProgress(int by)
{
    // Steps back are used as well, so the value is held at 0 from below. The inner max keeps the
    // upper bound from falling under the lower one, which std::clamp does not allow.
    m_progress = std::clamp(m_progress + by, 0, std::max(0, pbBusy->maximum()));
    pbBusy->setValue(m_progress);
}

// Puts cdsMembers on the member the window was opened for and tells whether that worked. Code that
// reads the current member row relies on a true result; otherwise it would read the version,
// address or type of another member.
bool TModToSoft::locateMember(const QString &where)
{
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm || !dm->cdsMembers || !dm->cdsMembers->active()) {
        trv::logError(where, QStringLiteral("no project"));
        return false;
    }
    try {
        trv::DataSet &m = *dm->cdsMembers;
        // When the cursor is already on the member, neither the cursor nor the filter is touched.
        if (trv::currentText(&m, QStringLiteral("MEMBERID")) == m_memberId)
            return true;
        if (m.locate(QStringLiteral("MEMBERID"), {m_memberId}))
            return true;
        // The list may be filtered so that it hides the member.
        m.setFiltered(false);
        // The filter stays off after this second try, also when the member is still not found.
        if (m.locate(QStringLiteral("MEMBERID"), {m_memberId}))
            return true;
        trv::logError(where, QStringLiteral("member %1 is not in the project").arg(m_memberId));
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    return false;
}

// ---------------------------------------------------------------- the read-out

void TModToSoft::btnCheckMemberClick()
{
    const QString where = kModToSoftWhere + QStringLiteral(".btnCheckMemberClick");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dmBusConnection || !dm || !locateMember(where))
        return;
    if (TBusScreenHooks::MemberListShown && TBusScreenHooks::MemberListShown())
        dm->RetForm.clear();
    TOpenDataSets::ReadOutOpen();
    // The previous image and its check are dropped, so a new attempt cannot continue on old bytes.
    m_image.clear();
    m_imageChecked = false;
    SetSucceedded(false);
    // Set before the request goes out, because StartDownload and the other handlers refuse to work
    // while m_running is false.
    m_running = true;
    dmBusConnection->SendVersion(true);
}

void TModToSoft::StartDownload()
{
    const QString where = kModToSoftWhere + QStringLiteral(".StartDownload");
    TBusDecoder *d = decoder();
    TDataModuleKVS *dm = DataModuleKVS;
    // The route can also be called when the button was not pressed or the window is closed;
    // without a request from this window nothing is started.
    if (!m_open || !m_running || !d || !dm || !dmBusConnection) {
        trv::logError(where, QStringLiteral("no read-out asked for"));
        return;
    }
    loResults->show();
    // Disabled during the download, so that a second start cannot clear the state of the first.
    btnCheckMember->setEnabled(false);
    lblInfo->setText(QStringLiteral("..."));
    lvMembers->hide();
    lblUnknownMembers->setText(QStringLiteral("Downloaden gestart"));
    fitToContents();
    TOpenDataSets::ReadOutOpen();
    if (!locateMember(where)) {
        EndReadOut();
        SetSucceedded(true);
        btnCheckMember->setEnabled(true);
        return;
    }
    ZavCStuff::instance().SelectedMember = m_memberId;
    if (TBusScreenHooks::LocateTheMember)
        TBusScreenHooks::LocateTheMember();
    // The hook may have moved the cursor, and VERSION is read from the current row just below.
    locateMember(where);
    d->ReadData = 1;
    d->DownloadByte = 0;
    const QString version = trv::currentText(dm->cdsMembers, QStringLiteral("VERSION"));
    const std::optional<int> max = DownloadMaxFor(version);
    if (!max) {
        // Ended before the message appears, so whatever arrives while it is open finds no
        // read-out, and close() does not ask for confirmation.
        EndReadOut();
        SetSucceedded(true);
        trv::prompts().message(NotActiveText());
        close();
        return;
    }
    // The length, the flag and the counters must be in place before SendDS, since the decoder may
    // need them from the first byte that comes back.
    d->DownloadMax = *max;
    d->DownloadRO = true;
    m_progress = 0;
    // One step for each byte index: for a DownloadMax of 111 the bar runs from 0 to 111.
    pbBusy->setRange(0, *max);
    pbBusy->setValue(0);
    dmBusConnection->SendDS(17, false, 0);
}

void TModToSoft::ProcessReadout()
{
    if (!m_open || !m_running) {
        trv::logError(kModToSoftWhere + QStringLiteral(".ProcessReadout"), QStringLiteral("no read-out under way"));
        return;
    }
    lblUnknownMembers->setText(QStringLiteral("Gegevens verwerken"));
    m_image.clear();
    TDataModuleKVS *dm = DataModuleKVS;
    trv::DataSet *ro = dm ? dm->cdsReadOut : nullptr;
    try {
        if (ro && ro->active()) {
            ro->mergeChangeLog();
            // Rows are read by index, without moving the cursor, and image byte n is row n. Only
            // the low eight bits count, so 300 would become 44. If reading fails halfway, the
            // shortened image is refused by the length check in CheckReadOut.
            for (int row = 0; row < ro->recordCount(); ++row)
                m_image.append(char(ro->valueAt(row, ro->fieldByName(QStringLiteral("LSB")).index()).toInt() & 0xFF));
        }
    } catch (const std::exception &e) {
        trv::logException(kModToSoftWhere + QStringLiteral(".ProcessReadout"), e);
    }
    ShowReadOutBytes();
    CheckReadOut();
}

void TModToSoft::ShowReadOutBytes()
{
    lvMembers->clear();
    // Shown as 0 to 255; a plain char could give negative numbers.
    for (char b : std::as_const(m_image))
        lvMembers->addItem(QString::number(uchar(b)));
    if (lvMembers->count() > 0)
        lvMembers->setCurrentRow(0);
}

// Tests the image before anything of it reaches the project. The order matters: the length test
// makes the fixed positions 0 to 3 valid for the tests after it. An image that passes goes on to
// CalculateResults, directly or after the module has answered for its parameters.
void TModToSoft::CheckReadOut()
{
    const QString where = kModToSoftWhere + QStringLiteral(".CheckReadOut");
    TDataModuleKVS *dm = DataModuleKVS;
    TBusDecoder *d = decoder();
    if (!dm || !d || !locateMember(where)) {
        EndReadOut();
        SetSucceedded(true);
        return;
    }
    trv::DataSet *m = dm->cdsMembers;
    trv::logInfo(QStringLiteral("cdsReadOut ") + trv::currentText(m, QStringLiteral("GROUP")) + QLatin1Char('.')
                 + trv::currentText(m, QStringLiteral("ADDRESS")) + QLatin1Char(' ')
                 + trv::currentText(m, QStringLiteral("NAME")) + QStringLiteral("(%1 Records)").arg(m_image.size()));
    // Counts the bytes whose value equals their own position. An image that starts 0, 1, 2, 3, 4
    // reaches 5 and is refused; up to four such matches are accepted as chance.
    int own = 0;
    for (int n = 0; n < m_image.size(); ++n)
        own += uchar(m_image.at(n)) == n;
    if (own >= 5) {
        RefuseImage();
        return;
    }
    // A byte that could not be kept leaves a gap: every later byte would
    // land in the wrong field.
    if (m_image.size() != d->DownloadMax + 1) {
        trv::logError(where, QStringLiteral("%1 bytes, %2 expected").arg(m_image.size()).arg(d->DownloadMax + 1));
        RefuseImage();
        return;
    }
    // Byte 2 must be the address of the selected member, so the image of another address is not
    // written into this one. The fallback -1 equals no byte.
    if (uchar(m_image.at(2)) != trv::currentInt(m, QStringLiteral("ADDRESS"), -1)) {
        trv::logInfo(QStringLiteral("ReadOut Address <> Members Address"));
        RefuseImage();
        return;
    }
    const int system = uchar(m_image.at(3));
    // Accepts the sixteen values whose high four bits are 1011: 176 is 0xB0 and 191 is 0xBF.
    if (system < 176 || system > 191) {
        trv::logInfo(QStringLiteral("Function <> 176 + ..."));
        RefuseImage();
        return;
    }
    const int p1 = uchar(m_image.at(0)), p2 = uchar(m_image.at(1));
    stepProgress(-1);
    // Must be set before both ways on, because CalculateResults and its route refuse an image that
    // is not marked as checked.
    m_imageChecked = true;
    if (AsksParameters(trv::currentText(m, QStringLiteral("VERSION")))) {
        // The flag goes up before the request, so the answer is expected when it arrives. This
        // method then returns, and the ModToSoft_CalculateResults route takes up the work later.
        d->AskParam18 = true;
        if (dmBusConnection)
            dmBusConnection->SendDS(1, false, 0);
        return;
    }
    lblUnknownMembers->setText(QStringLiteral("Parameters berekenen"));
    dm->CalculateParameters(p1, p2);
    CalculateResults();
}

// Ends the read-out before the warning, so nothing can continue on the refused image while the
// message is open. The button comes back afterwards for a new attempt.
void TModToSoft::RefuseImage()
{
    EndReadOut();
    SetSucceedded(true);
    trv::prompts().message(NotCorrectText(), trv::PromptKind::Warning);
    btnCheckMember->setEnabled(true);
}

// Can be called more than once, also when nothing is running. It leaves the Succeedded flag alone;
// callers that need it set do so themselves.
void TModToSoft::EndReadOut()
{
    m_running = false;
    m_imageChecked = false;
    if (TBusDecoder *d = decoder()) {
        d->DownloadRO = false;
        d->AskParam18.Cancel();
        d->AskParam916.Cancel();
    }
}

void TModToSoft::CalculateResults()
{
    const QString where = kModToSoftWhere + QStringLiteral(".CalculateResults");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!m_running || !m_imageChecked || !dm || !locateMember(where)) {
        trv::logError(where, QStringLiteral("no checked image of this window"));
        return;
    }
    // Cleared at once, so a further parameter answer cannot process the same image a second time.
    m_imageChecked = false;
    lblUnknownMembers->setText(QStringLiteral("Resultaten bewaren"));
    // Kept and put back after the layout has run, because processing a layout can select another
    // dataset.
    trv::DataSet *sel = dm->SelDataSet;
    TReadOutLines lines;
    lines.Members = dm->cdsMembers;
    lines.Version = trv::currentText(dm->cdsMembers, QStringLiteral("VERSION"));
    lines.KeepData = KeepData;
    {
        TReadOutLayouts layout(*dm, lines, m_image);
        // The bar was filled by the download and runs back while the layout is processed.
        layout.StepBack = [this] { stepProgress(-1); };
        layout.Process(trv::currentInt(dm->cdsMembers, QStringLiteral("MEMBERTYPE")));
    }
    dm->SelDataSet = sel;

    lblUnknownMembers->setText(QStringLiteral("Onbekende data onderzoeken"));
    if (!lines.UKMembersList.isEmpty()) {
        lblInfo->setText(QStringLiteral("Er zijn %1 members toegevoegd waarvan geen gegevens terug te vinden zijn.\n"
                                        "Deze gegevens moet je manueel samenstellen in het scherm 'Members aanpassen'.")
                             .arg(lines.UKMembersList.size()));
        for (int i = 0; i < lines.UKMembersList.size(); ++i) {
            // The three lists run in parallel: index i is the same member in each. Group 15 or
            // address 255 gets no CreateQMBR call.
            if (lines.UKMShortGr.at(i) == QLatin1String("15") || lines.UKMShortAd.at(i) == QLatin1String("255"))
                continue;
            if (TMemberCreationHooks::CreateQMBR)
                TMemberCreationHooks::CreateQMBR(lines.UKMShortGr.at(i), lines.UKMShortAd.at(i), lines.UKMembersList.at(i));
        }
        // With unknown members the window closes after QMBRMs instead of at once, so the text in
        // lblInfo stays readable for that time.
        timerQMBR->start();
        lines.ClearUnknowns();
        if (TBusScreenHooks::LocateTheMember)
            TBusScreenHooks::LocateTheMember();
    }

    lblUnknownMembers->setText(QStringLiteral("Datasets opslaan"));
    TOpenDataSets::SaveAllXML(false);
    if (TBusScreenHooks::LocateTheMember)
        TBusScreenHooks::LocateTheMember();
    // Saving and the hook may have moved the cursor; the member has to be current again before the
    // grid is filled.
    locateMember(where);
    if (TBusDecoder *d = decoder())
        d->CallRoute(TRoute::MemberList_FillMembersGrid);

    trv::DataSet *ts = dm->cdsToSync;
    try {
        // After the read-out the member's row in cdsToSync is removed. A failure here is only
        // logged and does not undo the data already saved.
        if (ts && ts->active() && ts->locate(QStringLiteral("MEMBERID"), {m_memberId}))
            trv::tryDeleteRow(ts, where + QStringLiteral("/ToSync"));
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/ToSync"), e);
    }
    if (TBusScreenHooks::UpdateToSync)
        TBusScreenHooks::UpdateToSync();
    if (TBusScreenHooks::ActivateAFrame)
        TBusScreenHooks::ActivateAFrame();

    m_progress = 0;
    pbBusy->setValue(0);
    // Both flags are settled before close(), as FormCloseQuery would otherwise ask whether to stop
    // a read-out that is already done.
    SetSucceedded(true);
    m_running = false;
    if (mShowDetails->isChecked()) {
        // Stops the delayed close too, so the byte list stays until the user closes the window.
        timerQMBR->stop();
        lvMembers->show();
        fitToContents();
    } else if (!timerQMBR->isActive()) {
        close();
    }
}

// ---------------------------------------------------------------- closing

void TModToSoft::cbKeepDataChange()
{
    // CalculateResults takes this value when it starts, so a change made during the download still
    // counts.
    KeepData = cbKeepData->isChecked();
}

void TModToSoft::imgHelpClick()
{
    THelpFiles::ShowHelp(QStringLiteral("VanModulenaarSoftware.html"));
}

void TModToSoft::timerQMBRTimer()
{
    // Stopped before closing, so the timer does not fire again on a closed window.
    timerQMBR->stop();
    close();
}

bool TModToSoft::FormCloseQuery()
{
    // Before "Start" (or after a read-out ended) nothing is read: the
    // window closes without the question.
    if (!m_open || !m_running || Succeedded())
        return true;
    // Any answer but Yes keeps the window open, and the read-out goes on.
    return trv::prompts().question(CloseQuestion(), int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                   trv::PromptKind::Warning)
           == trv::PromptButton::Yes;
}

// Escape arrives here and not in closeEvent, so the question has to be asked in this place as
// well.
void TModToSoft::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

// Accepting and rejecting both end here, which makes this the common place for the clean-up. It
// does not ask; that has been done by the caller.
void TModToSoft::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TModToSoft::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    // Runs before QDialog::closeEvent, which calls reject() on a visible dialog. With m_open
    // already false, FormCloseQuery then returns true and the user is not asked twice.
    FormClose();
    QDialog::closeEvent(e);
}

void TModToSoft::FormClose()
{
    // One closing can come here twice, through closeEvent and through done(); the second call
    // finds the work finished.
    if (!m_open)
        return;
    m_open = false;
    timerQMBR->stop();
    SetSucceedded(true);
    // Bytes and parameter answers that come later change nothing.
    EndReadOut();
    // Only after EndReadOut, which still needs the decoder but not the routes; from here on the
    // decoder no longer calls into this window.
    holdRoutes(false);
    QObject::disconnect(m_linkClosed);
    if (TBusScreenHooks::SelectLastBusMonitorLine)
        TBusScreenHooks::SelectLastBusMonitorLine();
}
