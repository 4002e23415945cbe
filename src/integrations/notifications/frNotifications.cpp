/*
 * Ties messages and their recipients to bus actions. A message row points to its action by
 * EXTMSGID and a recipient row to its message by SMESSAGEID, so a recipient holds one message at a
 * time. Each operation opens its tables in a private data module that ends with it; between
 * operations the frame keeps the selected action's key and the DoRefill mark. A new action goes
 * round by the member picker: btnInsertActionClick prepares a row and sets the mark, and the next
 * ActivateTheFrame stores what was picked and refills the lists.
 */
#include "integrations/notifications/frNotifications.h"

#include "actions/frInsertMember.h"
#include "data/DataMod.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using trv::DataSet;
using trv::ui::button;
using trv::ui::label;

namespace {

QString text(DataSet &ds, const char *field)
{
    return ds.fieldByName(QLatin1String(field)).asString();
}

// Callers that compare keys ask isNull first, so that an empty link is not compared as a number.
int number(DataSet &ds, const char *field)
{
    return ds.fieldByName(QLatin1String(field)).asInteger();
}

// The recipient's name as both lists show it: "(" FCMID ")" and the alias,
// or "Alias " and its place among the recipients when it has none.
QString recipientName(DataSet &fcm, int n)
{
    // EachRecipient counts from 0, so a first recipient with FCMID 12 and no alias reads
    // "(12)Alias 0". The key in front keeps two recipients with the same alias apart.
    const QString alias = text(fcm, "ALIAS");
    return QStringLiteral("(") + text(fcm, "FCMID") + QStringLiteral(")")
         + (alias.isEmpty() ? QStringLiteral("Alias ") + QString::number(n) : alias);
}

QTreeWidget *tree(QWidget *parent, const char *name)
{
    auto *t = trv::ui::named<QTreeWidget>(parent, QLatin1String(name));
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    return t;
}

// Moves the dataset onto the first row whose field holds value; false when
// none does.
bool seek(DataSet &ds, const char *field, const QVariant &value)
{
    // Leaves the dataset on the row it found, which is what the callers then read or edit. With
    // several matches it is the first.
    return ds.locate(QLatin1String(field), {value});
}

} // namespace

TframeNotifications::TframeNotifications(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeNotifications"));
    // The actions over the recipients on the left, the message beside them:
    // all three fit the page beside the main window's panels at 1024 x 768.
    auto *l = new QHBoxLayout(this);
    // The lists and the message share the width equally; within the lists the actions get three
    // parts of the height and the recipients two.
    auto *lists = new QVBoxLayout;
    l->addLayout(lists, 1);

    // The actions.
    auto *actions = trv::ui::named<QGroupBox>(this, QStringLiteral("gbActions"));
    actions->setTitle(QStringLiteral("Acties"));
    auto *al = new QVBoxLayout(actions);
    tvMembers = tree(actions, "tvMembers");
    tvMembers->setColumnCount(2);
    tvMembers->header()->setStretchLastSection(false);
    tvMembers->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvMembers->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // Holds the three small buttons of addActionButtons: 3 times 15 pixels and 2 gaps of 2 make
    // 49. A wider or a further button needs this size raised as well.
    tvMembers->header()->resizeSection(1, 54);
    tvMembers->setSortingEnabled(true);
    // The order is that of the texts, not of the table: "10.1" stands above "2.1". Messages and
    // recipients are sorted in the same way under their parent.
    tvMembers->sortByColumn(0, Qt::AscendingOrder);
    al->addWidget(tvMembers, 1);
    auto *ab = new QHBoxLayout;
    btnDeleteAction = button(actions, QStringLiteral("btnDeleteAction"), QStringLiteral("Verwijder"),
                             QStringLiteral("Verwijder de geselecteerde actie"));
    btnInsertAction = button(actions, QStringLiteral("btnInsertAction"), QStringLiteral("Voeg toe"),
                             QStringLiteral("Voeg een actie toe die een bericht verstuurt"));
    btnRefreshtvMember = button(actions, QStringLiteral("btnRefreshtvMember"), QStringLiteral("⟳"),
                                QStringLiteral("Lees de acties opnieuw"));
    ab->addWidget(btnDeleteAction);
    ab->addWidget(btnInsertAction);
    ab->addStretch();
    ab->addWidget(btnRefreshtvMember);
    al->addLayout(ab);
    btnBusReactions = button(actions, QStringLiteral("btnBusReactions"), QStringLiteral("Busreacties"),
                             QStringLiteral("Berichten versturen en ontvangen bij een busactie"));
    al->addWidget(btnBusReactions);
    lists->addWidget(actions, 3);

    // The message.
    auto *msg = trv::ui::named<QGroupBox>(this, QStringLiteral("gbMessage"));
    msg->setTitle(QStringLiteral("Bericht"));
    auto *ml = new QVBoxLayout(msg);
    auto *sh = new QHBoxLayout;
    sh->addWidget(label(msg, QStringLiteral("lblSubject"), QStringLiteral("Onderwerp")));
    sh->addStretch();
    lblSubjectLength = label(msg, QStringLiteral("lblSubjectLength"), QStringLiteral("0"));
    sh->addWidget(lblSubjectLength);
    ml->addLayout(sh);
    edSubject = trv::ui::lineEdit(msg, QStringLiteral("edSubject"));
    // The line edit keeps this limit itself, for typed, pasted and loaded text. The body's editor
    // has no such limit, so memBodyChange keeps it there.
    edSubject->setMaxLength(MaxSubject);
    ml->addWidget(edSubject);
    auto *bh = new QHBoxLayout;
    bh->addWidget(label(msg, QStringLiteral("lblBody"), QStringLiteral("Bericht")));
    bh->addStretch();
    lblBodyLength = label(msg, QStringLiteral("lblBodyLength"), QStringLiteral("0"));
    bh->addWidget(lblBodyLength);
    ml->addLayout(bh);
    memBody = trv::ui::named<QPlainTextEdit>(msg, QStringLiteral("memBody"));
    ml->addWidget(memBody, 1);
    ml->addWidget(label(msg, QStringLiteral("lblSendTo"), QStringLiteral("Versturen naar:")));
    cbeSendTo = trv::ui::comboBox(msg, QStringLiteral("cbeSendTo"));
    ml->addWidget(cbeSendTo);
    btnSaveMessage = button(msg, QStringLiteral("btnSaveMessage"), QStringLiteral("Bericht opslaan"));
    ml->addWidget(btnSaveMessage);
    l->addWidget(msg, 1);

    // The recipients the home server knows.
    auto *rec = trv::ui::named<QGroupBox>(this, QStringLiteral("gbRecipients"));
    rec->setTitle(QStringLiteral("Ontvangers"));
    auto *rl = new QVBoxLayout(rec);
    tvFCM = tree(rec, "tvFCM");
    rl->addWidget(tvFCM, 1);
    auto *rb = new QHBoxLayout;
    btnDeleteFCM = button(rec, QStringLiteral("btnDeleteFCM"), QStringLiteral("Verwijder"));
    btnInsertFCM = button(rec, QStringLiteral("btnInsertFCM"), QStringLiteral("Voeg toe"));
    Button3 = button(rec, QStringLiteral("Button3"), QStringLiteral("⟳"), QStringLiteral("Lees de ontvangers opnieuw"));
    rb->addWidget(btnDeleteFCM);
    rb->addWidget(btnInsertFCM);
    rb->addStretch();
    rb->addWidget(Button3);
    rl->addLayout(rb);
    rl->addWidget(label(rec, QStringLiteral("lblEMail"), QStringLiteral("E-Mail adres")));
    edEMail = trv::ui::lineEdit(rec, QStringLiteral("edEMail"));
    rl->addWidget(edEMail);
    lists->addWidget(rec, 2);

    connect(btnInsertAction, &QPushButton::clicked, this, [this] { btnInsertActionClick(); });
    connect(btnDeleteAction, &QPushButton::clicked, this, [this] { btnDeleteActionClick(); });
    connect(btnRefreshtvMember, &QPushButton::clicked, this, [this] { btnRefreshtvMemberClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(edSubject, &QLineEdit::textChanged, this, [this] { edSubjectChange(); });
    connect(memBody, &QPlainTextEdit::textChanged, this, [this] { memBodyChange(); });
    connect(btnSaveMessage, &QPushButton::clicked, this, [this] { btnSaveMessageClick(); });
    // Each click in the tree comes here, on messages and recipients too; the handler picks out the
    // actions.
    connect(tvMembers, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { tvMembersClick(i); });
    connect(btnBusReactions, &QPushButton::clicked, this, [this] { btnBusReactionsClick(); });
}

// Nothing to prepare once: the lists are read anew at each activation.
void TframeNotifications::CreateTheFrame() {}

// The caller owns the module and lets it go at the end of its operation. Null means that there is
// no project data module; that is logged here, so callers just return.
std::unique_ptr<TDataModuleKVS> TframeNotifications::instance(const QString &method) const
{
    std::unique_ptr<TDataModuleKVS> p = TDataModuleKVS::CreatePrivate();
    if (!p)
        trv::logError(page.Where(method), QStringLiteral("EDatabaseError: no project data module"));
    return p;
}

void TframeNotifications::ActivateTheFrame()
{
    if (DoRefill) {
        // Lowered before the storing, so that a failure is not tried again and the same row is not
        // stored twice by a later activation.
        DoRefill = false;
        StoreRefill();
    }
    // Comes after StoreRefill, so that an action just picked is in the tree. FillActions also
    // empties the subject and body, so text not yet saved is gone after an activation.
    FillActions();
    FillRecipients();
    FillSendTo();
}

void TframeNotifications::StoreRefill()
{
    page.Guard(QStringLiteral("ActivateTheFrame/DoRefill"), [&] {
        // The picked row stands in the shared module, where the picker wrote it; the action is
        // appended through a private one.
        DataSet *ins = DataModuleKVS ? DataModuleKVS->cdsInsert : nullptr;
        if (!ins || !ins->active())
            return;
        std::unique_ptr<TDataModuleKVS> p = instance(QStringLiteral("ActivateTheFrame/DoRefill"));
        if (!p)
            return;
        p->cdsEXTMSG->open();
        for (ins->first(); !ins->eof(); ins->next()) {
            // A picker closed without a choice leaves the row without a
            // target: there is no action to store.
            const QString id = text(*ins, "ActionID");
            if (id.isEmpty())
                continue;
            const int onOff = number(*ins, "On_Off");
            const int function = number(*ins, "Function");
            page.Append(p->cdsEXTMSG, QStringLiteral("ActivateTheFrame/DoRefill"), [&] {
                p->cdsEXTMSG->fieldByName(QStringLiteral("ON_OFF")).setValue(onOff);
                p->cdsEXTMSG->fieldByName(QStringLiteral("FUNCTION")).setValue(function);
                p->cdsEXTMSG->fieldByName(QStringLiteral("ACTIONID")).setValue(id);
            });
        }
        // The row stays: it is the picker's line (SelDataSet) until the next
        // "Voeg toe" empties it, and the completeness check reads it.
    });
}

void TframeNotifications::addActionButtons(QTreeWidgetItem *item, int extMsgId)
{
    // The tree takes over the holder with setItemWidget, so clearing the tree also deletes the
    // buttons.
    auto *holder = new QWidget(tvMembers);
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    struct Small {
        const char *caption, *hint, *log;
    };
    static const Small buttons[] = {{"...", "Wijzig het bericht of de ontvanger", "OnClick van edit "},
                                    {"+", "Voeg een bericht of ontvanger toe", "OnClick van Add "},
                                    {"-", "Verwijder een bericht of ontvanger", "OnClick van Del "}};
    for (const Small &s : buttons) {
        auto *b = new QToolButton(holder);
        b->setText(QString::fromLatin1(s.caption));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setFixedWidth(15);
        // Built per button and captured by value, as the lambda outlives both the loop and the
        // method.
        const QString line = QString::fromLatin1(s.log) + QString::number(extMsgId);
        connect(b, &QToolButton::clicked, this, [line] { trv::logInfo(line); });
        h->addWidget(b);
    }
    tvMembers->setItemWidget(item, 1, holder);
}

// Joins the three tables by hand into action, message, recipient. The messages are walked again
// for each action and the recipients for each message; each dataset has its own cursor, so an
// inner walk does not disturb the outer one.
void TframeNotifications::FillActions()
{
    // The items are made anew and none is selected, so saving asks for an action until one is
    // clicked again.
    SelectedActionID.clear();
    tvMembers->setUpdatesEnabled(false);
    tvMembers->clear();
    page.Guard(QStringLiteral("FillActions"), [&] {
        std::unique_ptr<TDataModuleKVS> p = instance(QStringLiteral("FillActions"));
        if (!p)
            return;
        // This method alone reads Agr, Aad, AName and Afct, and it alone builds the dictionaries,
        // before a table is opened.
        p->CreateDictionaries();
        DataSet &act = *p->cdsEXTMSG;
        DataSet &msg = *p->cdsSMESSAGE;
        DataSet &fcm = *p->cdsFCM;
        act.open();
        msg.open();
        fcm.open();
        if (act.isEmpty()) {
            // Painting resumes before the message goes up. The return leaves the lambda only, so
            // the editor is still emptied below, and the second switching on then changes nothing.
            tvMembers->setUpdatesEnabled(true);
            trv::prompts().message(QStringLiteral("Er zijn geen acties die een mail of pushbericht triggeren"));
            return;
        }
        for (act.first(); !act.eof(); act.next()) {
            const int actionId = number(act, "EXTMSGID");
            auto *a = new QTreeWidgetItem(tvMembers);
            // Agr 3, Aad 12, AName "Bel" and Afct "Aan" give "3.12 Bel (Aan)".
            a->setText(0, text(act, "Agr") + QStringLiteral(".") + text(act, "Aad") + QStringLiteral(" ")
                              + text(act, "AName") + QStringLiteral(" (") + text(act, "Afct") + QStringLiteral(")"));
            // TagRole holds a key whose table depends on KindRole: EXTMSGID for an action,
            // SMESSAGEID for a message, FCMID for a recipient. The same number can occur in all
            // three, so the kind must be read before the tag is used.
            a->setData(0, TagRole, actionId);
            a->setData(0, KindRole, int(TItemKind::Action));
            addActionButtons(a, actionId);
            bool anyMessage = false;
            for (msg.first(); !msg.eof(); msg.next()) {
                // A message without a link belongs to no action and is passed over.
                if (msg.fieldByName(QStringLiteral("EXTMSGID")).isNull() || number(msg, "EXTMSGID") != actionId)
                    continue;
                anyMessage = true;
                const int messageId = number(msg, "SMESSAGEID");
                auto *m = new QTreeWidgetItem(a);
                m->setText(0, text(msg, "SUBJECT") + QStringLiteral(":") + text(msg, "BODY"));
                m->setData(0, TagRole, messageId);
                m->setData(0, KindRole, int(TItemKind::Message));
                bool anyRecipient = false;
                for (fcm.first(); !fcm.eof(); fcm.next()) {
                    if (fcm.fieldByName(QStringLiteral("SMESSAGEID")).isNull() || number(fcm, "SMESSAGEID") != messageId)
                        continue;
                    anyRecipient = true;
                    // One recipient row gives a line for its device and one for its mail address,
                    // both with the same FCMID. With both columns empty it gives no line, yet it
                    // counts as a recipient.
                    for (const char *column : {"DEVICE", "EMAIL"}) {
                        const QString t = text(fcm, column);
                        if (t.isEmpty())
                            continue;
                        auto *r = new QTreeWidgetItem(m);
                        r->setText(0, t);
                        r->setData(0, TagRole, number(fcm, "FCMID"));
                        r->setData(0, KindRole, int(TItemKind::Recipient));
                        trv::logInfo(QStringLiteral("FCMNode.Text: ") + t);
                    }
                }
                if (!anyRecipient)
                    trv::logInfo(QStringLiteral("No attendee for this message"));
            }
            if (!anyMessage)
                trv::logInfo(QStringLiteral("No Messages for this action"));
        }
    });
    tvMembers->expandAll();
    tvMembers->setUpdatesEnabled(true);
    // Goes with the cleared selection: the texts belonged to an action that is no longer selected.
    // The length labels follow through textChanged.
    const TLoadingScope loading(Loading);
    edSubject->clear();
    memBody->clear();
}

// Calls row for each recipient with the dataset standing on it and its place, counted from 0. The
// dataset lives only during this call, so row must copy what it wants to keep, and it must not
// move the cursor. An exception in row ends the walk inside Guard.
void TframeNotifications::EachRecipient(const QString &method, const std::function<void(DataSet &, int)> &row)
{
    page.Guard(method, [&] {
        std::unique_ptr<TDataModuleKVS> p = instance(method);
        if (!p)
            return;
        DataSet &fcm = *p->cdsFCM;
        fcm.open();
        int n = 0;
        for (fcm.first(); !fcm.eof(); fcm.next(), ++n)
            row(fcm, n);
    });
}

void TframeNotifications::FillRecipients()
{
    tvFCM->clear();
    // Failures are logged under Button3Click, also when the fill comes from an activation or from
    // the deletion of an action.
    EachRecipient(QStringLiteral("Button3Click"), [this](DataSet &fcm, int n) {
        auto *r = new QTreeWidgetItem(tvFCM);
        r->setText(0, recipientName(fcm, n));
        r->setData(0, TagRole, number(fcm, "FCMID"));
        // The lines under a recipient carry no key; only the recipient's own line has its FCMID.
        if (const QString device = text(fcm, "DEVICE"); !device.isEmpty())
            new QTreeWidgetItem(r, {device + QStringLiteral(" (") + text(fcm, "PLATF") + QStringLiteral(")")});
        if (const QString mail = text(fcm, "EMAIL"); !mail.isEmpty())
            new QTreeWidgetItem(r, {mail});
    });
    tvFCM->expandAll();
}

void TframeNotifications::FillSendTo()
{
    const TLoadingScope loading(Loading);
    cbeSendTo->clear();
    EachRecipient(QStringLiteral("FillSendTo"), [this](DataSet &fcm, int n) {
        const bool device = !text(fcm, "DEVICE").isEmpty();
        const bool mail = !text(fcm, "EMAIL").isEmpty();
        const QString how = device && mail ? QStringLiteral(" (Push en Mail)")
                          : device         ? QStringLiteral(" (Enkel Push)")
                          : mail           ? QStringLiteral(" (Enkel Mail)")
                                           : QString();
        // The FCMID goes along as item data: saving reads it back, and LoadMessage finds the entry
        // by it. The text alone would not do, as it changes with the alias and the channels.
        cbeSendTo->addItem(recipientName(fcm, n) + how, number(fcm, "FCMID"));
    });
    // A combo box selects its first entry by itself as soon as one is added. Without this line
    // saving would find a recipient chosen that nobody picked.
    cbeSendTo->setCurrentIndex(-1);
}

void TframeNotifications::btnRefreshtvMemberClick()
{
    FillActions();
}

void TframeNotifications::Button3Click()
{
    FillRecipients();
}

void TframeNotifications::edSubjectChange()
{
    // Counts UTF-16 units, as the length limit does: most emoji count for two.
    lblSubjectLength->setText(QString::number(edSubject->text().size()));
}

void TframeNotifications::memBodyChange()
{
    // The table keeps 440 characters: a longer text (typed or pasted) is
    // cut here, where the installer sees it, not silently when stored.
    QString t = memBody->toPlainText();
    if (t.size() > MaxBody) {
        // setPlainText would raise textChanged again from within its own handler. With 500
        // characters pasted, the text is cut to 440, and the label below shows 440 since it counts
        // the shortened copy.
        const QSignalBlocker block(memBody);
        t.truncate(MaxBody);
        memBody->setPlainText(t);
        // setPlainText puts the cursor at the start; typing goes on at the end.
        memBody->moveCursor(QTextCursor::End);
    }
    lblBodyLength->setText(QString::number(t.size()));
}

void TframeNotifications::tvMembersClick(QTreeWidgetItem *item)
{
    // A click on a message or recipient leaves the selected action and the editor as they are, so
    // a save still goes to the action clicked last.
    if (!item || item->data(0, KindRole).toInt() != int(TItemKind::Action))
        return;
    SelectedActionID = item->data(0, TagRole).toString();
    LoadMessage(SelectedActionID);
}

// Shows the first message found for the action and the first recipient linked to it, even where
// the tree lists more. btnSaveMessageClick seeks its message in the same way, so it changes the
// one shown here.
void TframeNotifications::LoadMessage(const QString &actionId)
{
    const TLoadingScope loading(Loading);
    // Emptied before anything is read: an action without a message leaves an empty editor, and
    // saving then appends a new message.
    edSubject->clear();
    memBody->clear();
    cbeSendTo->setCurrentIndex(-1);
    page.Guard(QStringLiteral("tvMembersClick"), [&] {
        bool ok = false;
        const int id = actionId.toInt(&ok);
        if (!ok)
            return;
        std::unique_ptr<TDataModuleKVS> p = instance(QStringLiteral("tvMembersClick"));
        if (!p)
            return;
        p->cdsSMESSAGE->open();
        if (!seek(*p->cdsSMESSAGE, "EXTMSGID", id))
            return;
        edSubject->setText(text(*p->cdsSMESSAGE, "SUBJECT"));
        memBody->setPlainText(text(*p->cdsSMESSAGE, "BODY"));
        const int messageId = number(*p->cdsSMESSAGE, "SMESSAGEID");
        p->cdsFCM->open();
        // findData gives -1 for a recipient that the list does not hold, and index -1 shows no
        // choice.
        if (seek(*p->cdsFCM, "SMESSAGEID", messageId))
            cbeSendTo->setCurrentIndex(cbeSendTo->findData(number(*p->cdsFCM, "FCMID")));
    });
}

void TframeNotifications::btnInsertActionClick()
{
    if (!DataModuleKVS)
        return;
    // Tested before cdsInsert is emptied below, since the check reads the row still standing
    // there.
    if (!DataModuleKVS->IsDataSetComplete()) {
        trv::prompts().message(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen."));
        return;
    }
    TframeInsertMember *picker = TframeInsertMember::Instance();
    DataSet *ins = DataModuleKVS->cdsInsert;
    const bool ready = page.Guard(QStringLiteral("btnInsertActionClick"), [&] {
        // Thrown inside Guard, so a missing picker is handled like a failed dataset step: ready is
        // false, and neither the mark nor the picker is touched.
        if (!picker)
            throw trv::Error(QStringLiteral("EInvalidOperation"), QStringLiteral("the action-target picker is not there"));
        if (!ins->active())
            ins->open();
        // StoreRefill stores each row of cdsInsert that has a target, so an earlier pick left here
        // would be stored as an action once more.
        ins->emptyDataSet();
        trv::writeRow(*ins, trv::RowWrite::Append, [&] { ins->fieldByName(QStringLiteral("On_Off")).setValue(-1); });
    });
    if (!ready)
        return;
    // The mark, the frame to come back to and the dataset to fill are all set before Pick opens
    // the picker.
    DoRefill = true;
    DataModuleKVS->RetForm = QStringLiteral("Notifications");
    DataModuleKVS->SelDataSet = ins;
    picker->Pick(TPickRequest::SelectSetReset);
}

void TframeNotifications::btnDeleteActionClick()
{
    QTreeWidgetItem *item = tvMembers->currentItem();
    // Only an action item names an action: a message's or recipient's tag is
    // another table's key.
    if (!item || item->data(0, KindRole).toInt() != int(TItemKind::Action))
        return;
    const QString tag = item->data(0, TagRole).toString();
    bool ok = false;
    const int id = tag.toInt(&ok);
    if (!ok) {
        trv::logError(page.Where(QStringLiteral("DeleteAction")), QStringLiteral("No action with this ID ") + tag);
        return;
    }
    page.Guard(QStringLiteral("DeleteAction"), [&] {
        std::unique_ptr<TDataModuleKVS> p = instance(QStringLiteral("DeleteAction"));
        if (!p)
            return;
        // The action, its messages and its recipients' links in one commit
        // of the instance's connection.
        TStoreTogether together(*p);
        // Reports no outcome: if the action is not found or its deletion is refused it returns
        // early with nothing else touched. Commit follows in each case. together works on the
        // module in p and is declared after it, so it ends first.
        deleteAction(*p, id, tag);
        if (!together.Commit())
            trv::logError(page.Where(QStringLiteral("DeleteAction")),
                          QStringLiteral("EDatabaseError: the action, its messages and their links are kept"));
    });
    // Read again whatever the outcome, so the lists show what is stored. The send-to list needs no
    // refill: a deletion clears links only, and its entries show none.
    FillActions();
    FillRecipients();
}

void TframeNotifications::deleteAction(TDataModuleKVS &dm, int id, const QString &tag)
{
    DataSet &act = *dm.cdsEXTMSG;
    act.open();
    if (!seek(act, "EXTMSGID", id)) {
        // Written to both the general and the error log.
        const QString line = QStringLiteral("TframeNotifications.DeleteAction/ No action with this ID ") + tag;
        trv::generalLog().error(line);
        trv::errorLog().error(line);
        return;
    }
    // A deletion that Delete reports as done but that still waits in the dataset, seen as a change
    // count above 0, counts as refused too.
    if (!page.Delete(&act, QStringLiteral("DeleteAction")) || act.changeCount() > 0)
        return; // refused: the action, its messages and links stay
    // The action's messages go with it, and the recipients they had are
    // free again; the recipients themselves stay.
    DataSet &msg = *dm.cdsSMESSAGE;
    DataSet &fcm = *dm.cdsFCM;
    msg.open();
    fcm.open();
    // The keys of the messages really deleted; only their recipients are freed below. A message
    // that was refused is not in it, so its recipients keep their link.
    QList<int> messages;
    msg.first();
    // Not a for loop, because a deletion already brings up the following row: with A, B and C,
    // deleting B makes C current, and a next() then would pass over C.
    while (!msg.eof()) {
        if (!msg.fieldByName(QStringLiteral("EXTMSGID")).isNull() && number(msg, "EXTMSGID") == id) {
            const int messageId = number(msg, "SMESSAGEID");
            if (page.Delete(&msg, QStringLiteral("DeleteAction/message")) && msg.changeCount() == 0) {
                messages << messageId;
                continue; // the next row is current now
            }
        }
        msg.next();
    }
    for (fcm.first(); !fcm.eof(); fcm.next()) {
        if (fcm.fieldByName(QStringLiteral("SMESSAGEID")).isNull() || !messages.contains(number(fcm, "SMESSAGEID")))
            continue;
        // Clears the link alone; alias, device and mail address stay in the row.
        page.Edit(&fcm, QStringLiteral("DeleteAction/recipient"),
                  [&] { fcm.fieldByName(QStringLiteral("SMESSAGEID")).clear(); });
    }
}

// Stores the editor's texts as the selected action's message and links the chosen recipient to it.
// Each missing entry is asked for by itself, in the order of the checks. The tree is not refilled,
// which would drop the selection and the texts; its refresh button shows what was stored.
void TframeNotifications::btnSaveMessageClick()
{
    if (SelectedActionID.isEmpty()) {
        trv::prompts().message(QStringLiteral("Selecteer een actie"));
        return;
    }
    if (edSubject->text().isEmpty()) {
        trv::prompts().message(QStringLiteral("Vul een onderwerp in"));
        return;
    }
    if (memBody->toPlainText().isEmpty()) {
        trv::prompts().message(QStringLiteral("Vul het bericht aan"));
        return;
    }
    if (cbeSendTo->currentIndex() < 0) {
        trv::prompts().message(QStringLiteral("Selecteer een geadresseerde"));
        return;
    }
    const int actionId = SelectedActionID.toInt(); // 0 when not a number
    const int recipient = cbeSendTo->currentData(FcmRole).toInt();
    const QString subject = edSubject->text();
    const QString body = memBody->toPlainText();
    page.Guard(QStringLiteral("btnSaveMessageClick"), [&] {
        std::unique_ptr<TDataModuleKVS> p = instance(QStringLiteral("btnSaveMessageClick"));
        if (!p)
            return;
        DataSet &msg = *p->cdsSMESSAGE;
        msg.open();
        // Used for both the change and the new row, so the same three columns are written either
        // way.
        auto fill = [&] {
            msg.fieldByName(QStringLiteral("EXTMSGID")).setValue(actionId);
            msg.fieldByName(QStringLiteral("SUBJECT")).setValue(subject);
            msg.fieldByName(QStringLiteral("BODY")).setValue(body);
        };
        // seek puts msg on the row that Edit then changes. A second save for the same action thus
        // overwrites its message and adds none.
        const bool stored = seek(msg, "EXTMSGID", actionId)
                                ? page.Edit(&msg, QStringLiteral("btnSaveMessageClick"), fill)
                                : page.Append(&msg, QStringLiteral("btnSaveMessageClick"), fill);
        // A message the store refused has no key to link the recipient to;
        // the editor keeps the texts for another try.
        if (!stored || msg.changeCount() > 0)
            return;
        // Read only after the store took the row, when a new message has its key and msg still
        // stands on it.
        const int messageId = number(msg, "SMESSAGEID");
        DataSet &fcm = *p->cdsFCM;
        fcm.open();
        if (!seek(fcm, "FCMID", recipient)) {
            trv::logError(page.Where(QStringLiteral("btnSaveMessageClick")),
                          QStringLiteral("no recipient with FCMID ") + QString::number(recipient));
            return;
        }
        // Moves the recipient: one linked to message 8 and saved with message 9 is no longer under
        // 8. Other recipients already linked to this message keep their link.
        page.Edit(&fcm, QStringLiteral("btnSaveMessageClick/recipient"),
                  [&] { fcm.fieldByName(QStringLiteral("SMESSAGEID")).setValue(messageId); });
    });
}

void TframeNotifications::btnBusReactionsClick()
{
    TMainNavigation *nav = TMainNavigation::Instance();
    if (!DataModuleKVS || !nav)
        return;
    // ActivateAFrame takes no argument: the name of the frame to open travels in RetForm, so it
    // must be set first.
    DataModuleKVS->RetForm = QStringLiteral("BusReactions");
    nav->ActivateAFrame();
}

void RegisterNotificationsEditor()
{
    // Registers the frame under its class name, with the create method before the activate method.
    TEditorRegistry::Register(QStringLiteral("TframeNotifications"),
                              TEditorRegistry::Frame<TframeNotifications>(&TframeNotifications::CreateTheFrame,
                                                                          &TframeNotifications::ActivateTheFrame));
}
