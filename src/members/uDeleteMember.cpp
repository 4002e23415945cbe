/*
 * Takes one member through a four-page dialog: FormShow fills the start page,
 * btnDeleteMember1Click launches the search, and the search answers through StepNext, which
 * removes the member directly or leaves the decision to btnDeleteConfirmClick. The current page of
 * tcMain shows the step reached, and m_deleteProcedure marks a search whose answer is still
 * awaited. Both ways of removing go through RemoveIt, which writes the summary before its caller's
 * callback runs. The dialog object is reused, so FormShow has to reset what an earlier run left
 * behind.
 */
#include "members/uDeleteMember.h"

#include "data/DataMod.h"
#include "members/MemberRemoval.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/WrapLabel.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("Verwijder een member uit de software");

// GROUP, ADDRESS and NAME of a member, looked up among all members.
bool memberTexts(const QString &id, QString &ga, QString &name)
{
    // Returns false without touching ga and name when there is no open member table or the id is
    // unknown; the callers pass in empty strings and rely on that.
    trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!members || !members->active())
        return false;
    // The locate runs on a clone, so the current row of cdsMembers does not move under the screens
    // that use it.
    std::unique_ptr<trv::DataSet> c = members->clone(true);
    if (!c->locate(QStringLiteral("MEMBERID"), {id}))
        return false;
    // Group 3 and address 25 give "3 . 25". The separator alone makes ga non-empty for a member
    // that was found, which FormShow uses as its test.
    ga = c->fieldByName(QStringLiteral("GROUP")).asString() + QStringLiteral(" . ")
         + c->fieldByName(QStringLiteral("ADDRESS")).asString();
    name = c->fieldByName(QStringLiteral("NAME")).asString();
    return true;
}

// Large and wrapping, inside a word too: a long name without blanks shows
// whole.
QLabel *bigLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new trv::ui::WrapLabel(parent, name);
    l->setText(text);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TDeleteMember::TDeleteMember(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DeleteMember"));
    setWindowTitle(QStringLiteral("Wissen member"));
    setModal(true);
    setMinimumSize(420, 360);
    // The hooks below are set before lbProgress and AniIndicator1 exist. They read those fields
    // when called, so no removal may start before the constructor has built the widgets.
    m_removal = new TMemberRemoval(this);
    m_removal->Progress = [this](const QString &line) {
        lbProgress->addItem(line);
        lbProgress->scrollToBottom();
    };
    m_removal->Busy = [this](bool on) { setBusy(on); };

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 16);
    auto *head = new QHBoxLayout;
    auto *headTexts = new QVBoxLayout;
    headTexts->addWidget(trv::ui::label(this, QStringLiteral("lblToDelete"), QStringLiteral("Te verwijderen")));
    lblGA = bigLabel(this, QStringLiteral("lblGA"), QString());
    lblName = bigLabel(this, QStringLiteral("lblName"), QString());
    headTexts->addWidget(lblGA);
    headTexts->addWidget(lblName);
    head->addLayout(headTexts, 1);
    AniIndicator1 = trv::ui::named<QProgressBar>(this, QStringLiteral("AniIndicator1"));
    AniIndicator1->setRange(0, 0); // running
    AniIndicator1->setFixedWidth(90);
    AniIndicator1->setTextVisible(false);
    head->addWidget(AniIndicator1, 0, Qt::AlignTop);
    root->addLayout(head);

    tcMain = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMain"));
    root->addWidget(tcMain, 1);

    tiStart = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiStart"));
    {
        auto *l = new QVBoxLayout(tiStart);
        l->addWidget(bigLabel(tiStart, QStringLiteral("lblStart"), QStringLiteral("Wil je deze Member verwijderen?")));
        l->addStretch();
        btnDeleteMember = trv::ui::button(tiStart, QStringLiteral("btnDeleteMember"), QStringLiteral("Verwijderen"), kHint);
        l->addWidget(btnDeleteMember, 0, Qt::AlignRight);
    }
    tiStep = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiStep"));
    {
        auto *l = new QVBoxLayout(tiStep);
        auto *busy = trv::ui::named<QProgressBar>(tiStep, QStringLiteral("aiStep"));
        // Minimum equal to maximum makes Qt draw an endless busy bar instead of a percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        l->addWidget(busy);
        QLabel *t = trv::ui::label(tiStep, QStringLiteral("lblStep"),
                                   QStringLiteral("Een ogenblik geduld. We verzamelen de nodige informatie"));
        t->setWordWrap(true);
        l->addWidget(t);
        l->addStretch();
    }
    tiStepNext = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiStepNext"));
    {
        auto *l = new QVBoxLayout(tiStepNext);
        lblStepNext = trv::ui::label(tiStepNext, QStringLiteral("lblStepNext"));
        lblStepNext->setWordWrap(true);
        l->addWidget(lblStepNext);
        l->addStretch();
        auto *row = new QHBoxLayout;
        row->addStretch();
        btnCancel = trv::ui::button(tiStepNext, QStringLiteral("btnCancel"), QStringLiteral("Annuleren"), kHint);
        btnDeleteConfirm = trv::ui::button(tiStepNext, QStringLiteral("btnDeleteConfirm"), QStringLiteral("Verwijderen"), kHint);
        row->addWidget(btnCancel);
        row->addWidget(btnDeleteConfirm);
        l->addLayout(row);
    }
    tiProgress = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiProgress"));
    {
        auto *l = new QVBoxLayout(tiProgress);
        lbProgress = trv::ui::named<QListWidget>(tiProgress, QStringLiteral("lbProgress"));
        // A long line wraps within the dialog instead of hiding behind a
        // sideways scroll bar.
        lbProgress->setWordWrap(true);
        lbProgress->setResizeMode(QListView::Adjust);
        lbProgress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->addWidget(lbProgress, 1);
        auto *row = new QHBoxLayout;
        cbAutoClose = trv::ui::checkBox(tiProgress, QStringLiteral("cbAutoClose"),
                                        QStringLiteral("Automatisch afsluiten na het verwijderen"));
        btnClose = trv::ui::button(tiProgress, QStringLiteral("btnClose"), QStringLiteral("Ok"));
        row->addWidget(cbAutoClose, 1);
        row->addWidget(btnClose);
        l->addLayout(row);
    }
    // The first page added becomes the current one, so tiStart is in front from the beginning.
    // Later switches go by widget, not by index, and do not depend on this order.
    for (QWidget *p : {tiStart, tiStep, tiStepNext, tiProgress})
        tcMain->addWidget(p);

    connect(btnDeleteMember, &QPushButton::clicked, this, [this] { btnDeleteMember1Click(); });
    connect(btnDeleteConfirm, &QPushButton::clicked, this, [this] { btnDeleteConfirmClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    // FormCreate
    AniIndicator1->hide();
}

TDeleteMember::~TDeleteMember()
{
    // The static pointer outlives the dialog. It is cleared only while it still names this one, so
    // that another follower registered since then is kept.
    if (TframeSearch::DeleteDialog == this)
        TframeSearch::DeleteDialog = nullptr;
}

void TDeleteMember::FormActivate()
{
    // An open dialog is left alone: activating it again must not go back to the start page or
    // replace DeleteMemberID in the middle of a deletion.
    if (isVisible())
        return;
    // Without a main window DeleteMemberID keeps the value assigned before the call.
    if (TMainNavigation *nav = TMainNavigation::Instance())
        DeleteMemberID = nav->ScreenArgument;
    FormShow();
    open(); // modal, without a nested event loop
}

void TDeleteMember::FormShow()
{
    TframeSearch::DeleteDialog = this;
    m_deleteProcedure = false;
    btnClose->hide();
    QString ga, name;
    // On failure both texts stay empty, so the dialog still opens but its delete button is
    // disabled below.
    if (!memberTexts(DeleteMemberID, ga, name))
        trv::logError(QStringLiteral("TDeleteMember.FormShow"),
                      QStringLiteral("Unable to delete the member. MemberID not found"));
    lblGA->setText(ga);
    lblName->setText(name);
    btnDeleteMember->setEnabled(!ga.isEmpty());
    btnDeleteMember->setDefault(true);
    tcMain->setCurrentWidget(tiStart);
    // done() makes the opposite call; the two must stay paired, or the main window keeps its
    // blurred state after closing.
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ShowBlurrInsert(true);
}

void TDeleteMember::btnDeleteMember1Click()
{
    btnDeleteConfirm->setDefault(true);
    lbProgress->clear();
    tcMain->setCurrentWidget(tiStep);
    TframeSearch::DeleteDialog = this;
    // Raised before the launch and read straight after it. The search has to lower it through
    // DeleteProcedure() before LaunchTheSearch returns; a flag that is still up is taken as a
    // search that did not run.
    m_deleteProcedure = true;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LaunchTheSearch(DeleteMemberID, false);
    if (m_deleteProcedure) {
        // The search could not run: ask, as when the member is in use.
        m_deleteProcedure = false;
        trv::logError(QStringLiteral("TDeleteMember.btnDeleteMember1Click"), QStringLiteral("the where-used search did not finish"));
        // Without a result it is unknown whether the member is in use, so this path stops at the
        // question and does not take the direct removal of StepNext.
        tcMain->setCurrentWidget(tiStepNext);
        lblStepNext->setText(QStringLiteral("Deze member wordt nog gebruikt in de installatie.\n"
                                            "Ben je zeker dat je hem wil verwijderen?"));
    }
}

// Reached through ISearchFollower from within the search. One or more hits leave the user at the
// confirm page; a finished search with zero hits goes on to remove the member without a second
// question.
void TDeleteMember::StepNext()
{
    tcMain->setCurrentWidget(tiStepNext);
    const TframeSearch *search = TframeSearch::Instance();
    if (search && search->ResultCount() > 0) {
        lblStepNext->setText(QStringLiteral("Deze member wordt nog gebruikt in de installatie.\n"
                                            "Ben je zeker dat je hem wil verwijderen?"));
        return;
    }
    // Nothing refers to it: no line to reprogram, so no pause; gone at once.
    lblStepNext->clear();
    // The progress page is not shown on this path, and the callback closes the dialog whatever the
    // result was.
    RemoveIt([this](bool) { close(); });
}

void TDeleteMember::btnDeleteConfirmClick()
{
    // Only the answer found or not found matters here; both texts are dropped. The lookup of
    // FormShow is repeated because the member table can have changed while the dialog waited for
    // the user.
    QString ga, name;
    if (!memberTexts(DeleteMemberID, ga, name)) {
        trv::logError(QStringLiteral("TDeleteMember.btnDeleteConfirm"),
                      QStringLiteral("Unable to delete the member. MemberID not found"));
        return;
    }
    tcMain->setCurrentWidget(tiProgress);
    // The Ok button stays away until the callback shows it again. The window can still be closed
    // meanwhile, which hurries the walk through closeEvent or done.
    btnClose->hide();
    RemoveIt([this](bool) {
        btnClose->show();
        btnClose->setDefault(true);
        // Read when the removal has ended, so ticking or clearing the box during the walk still
        // counts.
        if (cbAutoClose->isChecked())
            close();
    });
}

bool TDeleteMember::RemoveIt(std::function<void(bool)> done)
{
    // The summary lines are added before done runs, because done may close the dialog.
    return m_removal->RemoveIt(DeleteMemberID, [this, done = std::move(done)](const TMemberRemoval::TResult &r) {
        for (const QString &line : SummaryLines(r))
            lbProgress->addItem(line);
        lbProgress->scrollToBottom();
        if (done)
            done(r.removed);
    });
}

// With 5 lines programmed, 3 queued, the link lost and the member removed, the list gets four
// lines: link dropped, 5 cleared and 3 not, synchronise later, member removed. With 0 programmed
// the first line says instead that there is no link. With nothing queued, or the link not lost,
// the result is empty.
QStringList TDeleteMember::SummaryLines(const TMemberRemoval::TResult &r)
{
    // What the user must know when not every cleared line reached its module.
    if (r.linesQueued == 0 || !r.linkLost)
        return {};
    QStringList out;
    out << (r.linesProgrammed > 0 ? trv::promptText(QStringLiteral("De busverbinding is weggevallen."))
                                  : trv::promptText(QStringLiteral("Er is geen busverbinding.")));
    // QString::arg fills the lowest-numbered placeholder left, so the programmed count must come
    // first even where a translation puts %2 before %1.
    out << trv::promptText(QStringLiteral("%1 lijnen zijn in hun module gewist, %2 lijnen niet."))
               .arg(r.linesProgrammed)
               .arg(r.linesQueued);
    out << trv::promptText(QStringLiteral("De modules van die lijnen staan op de lijst om te synchroniseren: stuur ze "
                                          "naar hun module zodra de busverbinding terug is."));
    out << (r.removed ? trv::promptText(QStringLiteral("De member is uit het project verwijderd."))
                      : trv::promptText(QStringLiteral("De member is niet uit het project verwijderd.")));
    return out;
}

bool TDeleteMember::Removing() const
{
    return m_removal->Running();
}

void TDeleteMember::setBusy(bool on)
{
    AniIndicator1->setEnabled(on);
    AniIndicator1->setVisible(on);
}

void TDeleteMember::closeEvent(QCloseEvent *e)
{
    // Closed mid-walk: the walk ends at once, nothing half done.
    m_removal->Hurry();
    // The base class turns closing into reject(), which ends in done() below, where the blur is
    // taken off.
    QDialog::closeEvent(e);
}

void TDeleteMember::done(int r)
{
    // Escape gets here through reject() without a close event, so hurrying the walk in closeEvent
    // alone would miss it.
    m_removal->Hurry();
    // A closed dialog no longer counts as waiting for a search.
    m_deleteProcedure = false;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ShowBlurrInsert(false);
    QDialog::done(r);
}
