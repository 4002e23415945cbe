// The upload dialog: its controls, the version question and its answers.
// The upload's procedures per member type are in uSoftToModUpload.cpp.
#include "bus/uSoftToMod.h"

#include "bus/BusDecoder.h"
#include "bus/BusDialogParts.h"
#include "bus/BusScreenHooks.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TSoftToMod::TSoftToMod(QWidget *owner, TBusDecoder *decoder) : QDialog(owner), m_decoder(decoder)
{
    setObjectName(QStringLiteral("SoftToMod"));
    setWindowTitle(QStringLiteral("Van Software naar Module"));
    setModal(true);
    setMinimumWidth(460);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 16);
    root->setSpacing(12);

    // TitleRow fills lblTitle and imgHelp, so it must run before the help button is connected
    // below.
    root->addLayout(busdialog::TitleRow(this, QStringLiteral("lblTitle"),
                                        QStringLiteral("Schrijf alle gegevens uit de software naar de module"), lblTitle,
                                        imgHelp));
    gbSelectedMember = busdialog::SelectedMemberBox(this, lblSelectedMember);
    root->addWidget(gbSelectedMember);

    lblAnswerMember = trv::ui::label(this, QStringLiteral("lblAnswerMember"), NotCheckedText());
    lblAnswerMember->setWordWrap(true);
    lblAnswerMember->setMinimumHeight(44);
    root->addWidget(lblAnswerMember);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnStart = trv::ui::button(this, QStringLiteral("btnStart"), QStringLiteral("Start"));
    btnStart->setMinimumWidth(120);
    btnStart->setDefault(true);
    bottom->addWidget(btnStart);
    root->addLayout(bottom);

    timerProgress = new trv::Timer(this);
    timerProgress->setObjectName(QStringLiteral("timerProgress"));
    timerProgress->setInterval(ProgressMs);
    // Only set up here; UploadModule starts the timer, and its timeout closes the dialog.
    timerProgress->onTimeout = [this] { timerProgressTimer(); };

    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(imgHelp, &QPushButton::clicked, this, [this] { imgHelpClick(); });
    FormCreate();
}

TSoftToMod::~TSoftToMod() = default; // the route handles let go of the decoder, if it is still there

// m_decoder is a QPointer and turns null when its decoder is destroyed; the global BusDecoder then
// takes over. That one may be null as well, so callers test the result.
TBusDecoder *TSoftToMod::decoder() const
{
    return m_decoder ? m_decoder.data() : BusDecoder;
}

// Without a decoder no answer can come, so nothing counts as pending.
bool TSoftToMod::Succeedded() const
{
    TBusDecoder *d = decoder();
    return !d || d->SoftToModSucceedded;
}

void TSoftToMod::SetSucceedded(bool on)
{
    if (TBusDecoder *d = decoder())
        d->SoftToModSucceedded = on;
}

void TSoftToMod::FormCreate()
{
    SetSucceedded(true);
}

void TSoftToMod::FormActivate()
{
    if (isVisible())
        return;
    open(); // modal, without a nested event loop
}

void TSoftToMod::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Running FormShow then would take the member anew and wipe the status text while
    // an upload is being shown.
    if (!e->spontaneous())
        FormShow();
}

void TSoftToMod::FormShow()
{
    if (TBusScreenHooks::TakeStyle)
        TBusScreenHooks::TakeStyle(this);
    timerProgress->stop();
    m_open = true;
    TDataModuleKVS *dm = DataModuleKVS;
    trv::DataSet *members = dm ? dm->cdsMembers : nullptr;
    // Fixed for as long as the dialog is shown; a later move of the dataset does not change which
    // member is uploaded.
    m_memberId = trv::currentText(members, QStringLiteral("MEMBERID"));
    lblSelectedMember->setText(busdialog::MemberCaption(members));
    SetAnswerText(NotCheckedText());
    holdRoutes(true);
    // False means an upload is pending, from here on and not only after Start, so a link lost
    // before the button is pressed is reported too.
    SetSucceedded(false);
    // The link lost while the module is asked: said here, nothing sent.
    QObject::disconnect(m_linkClosed);
    // The earlier connection is dropped first, so one closed link does not run LinkClosed twice.
    if (dmBusConnection)
        m_linkClosed = connect(dmBusConnection, &ZavBusConnection::linkClosed, this, [this] { LinkClosed(); });
}

void TSoftToMod::holdRoutes(bool on)
{
    // Releasing first means a repeated call does not hold a route twice; with on false nothing
    // more happens.
    m_uploadRoute.Release();
    m_answerRoute.Release();
    TBusDecoder *d = decoder();
    if (!on || !d)
        return;
    m_uploadRoute = d->Handle(TRoute::SoftToMod_UploadModule, [this](const TRouteArgs &) { UploadModule(); });
    m_answerRoute = d->Handle(TRoute::SoftToMod_AnswerText, [this](const TRouteArgs &a) { SetAnswerText(a.text); });
}

void TSoftToMod::SetAnswerText(const QString &text)
{
    lblAnswerMember->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TSoftToMod::btnStartClick()
{
    const QString where = QStringLiteral("TSoftToMod.btnStartClick");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dmBusConnection || !dm || !dm->cdsMembers || !dm->cdsMembers->active()) {
        trv::logError(where, QStringLiteral("no project or no bus link"));
        return;
    }
    try {
        // The question goes to the member the dialog shows, wherever the
        // members dataset stands now.
        if (trv::currentText(dm->cdsMembers, QStringLiteral("MEMBERID")) != m_memberId
            && !dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {m_memberId})) {
            trv::logError(where, QStringLiteral("member %1 is not in the project").arg(m_memberId));
            return;
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return;
    }
    // An earlier attempt may have left the flag true. It must be false before the question goes
    // out, since the answer comes back through the routes and the flag is what stops a second
    // upload.
    SetSucceedded(false);
    dmBusConnection->SendVersion(true);
}

void TSoftToMod::LinkClosed()
{
    // During an upload UploadModule checks the link itself at the end and writes the status text.
    if (!m_open || s_uploading)
        return;
    // Still pending, so no word of the upload has gone out. Setting the flag ends the attempt, and
    // the to-synchronise list is left as it is.
    if (!Succeedded()) {
        SetSucceedded(true);
        trv::logError(QStringLiteral("TSoftToMod.LinkLost"),
                      QStringLiteral("the bus link is gone before the upload of %1; nothing sent").arg(m_memberId));
        SetAnswerText(LinkLostBeforeText());
        return;
    }
    // Gone right after the upload: the words still on their way may not
    // have reached the module, so the member waits to be synchronised again.
    if (!m_uploaded || !timerProgress->isActive())
        return;
    // Clearing this keeps a second signal from doing the work again; stopping the timer keeps the
    // dialog open so that the message can be read.
    m_uploaded = false;
    timerProgress->stop();
    trv::logError(QStringLiteral("TSoftToMod.LinkLost"),
                  QStringLiteral("the bus link is gone right after the upload of %1; it stays to be synchronised").arg(m_memberId));
    SetAnswerText(LinkLostText());
    IBusOfflineQueue *queue = dmBusConnection ? dmBusConnection->offlineQueue() : nullptr;
    try {
        // The test avoids a second entry for a member already listed.
        if (queue && !queue->Contains(m_memberId))
            queue->Append(m_memberId);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSoftToMod.LinkLost/ToSync"), e);
    }
    if (TBusScreenHooks::UpdateToSync)
        TBusScreenHooks::UpdateToSync();
}

void TSoftToMod::timerProgressTimer()
{
    timerProgress->stop();
    close();
}

// Accepting and rejecting both end here. Closing the window can pass through closeEvent and then
// through done, so FormClose may be called twice for one closing.
void TSoftToMod::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TSoftToMod::closeEvent(QCloseEvent *e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TSoftToMod::FormClose()
{
    // Lets only the first of those calls through, so the clean-up and the hook below run once per
    // showing.
    if (!m_open)
        return;
    m_open = false;
    m_uploaded = false;
    timerProgress->stop();
    SetSucceedded(true);
    // An answer that comes later uploads nothing.
    holdRoutes(false);
    QObject::disconnect(m_linkClosed);
    if (TBusScreenHooks::SelectLastBusMonitorLine)
        TBusScreenHooks::SelectLastBusMonitorLine();
}

void TSoftToMod::imgHelpClick()
{
    THelpFiles::ShowHelp(QStringLiteral("VanSoftwarenaarModule.html"));
}
