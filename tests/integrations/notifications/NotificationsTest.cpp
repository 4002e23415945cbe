// The notifications editor on a real project database: its trees and its
// recipient choice, the checks and writes of "Bericht opslaan" (the chosen
// recipient stored in its FCM row), deleting an action with its messages,
// the picker's round trip into EXTMSG, and the same writes through the
// fake home server's providers.
#include "actions/ActionEditors.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "integrations/notifications/frNotifications.h"
#include "integrations/notifications/uBusReactions.h"
#include "platform/dataset/DataSet.h"
#include "platform/remote/RemoteConnection.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace trv::test;

namespace {

using Kind = TframeNotifications::TItemKind;

// The tree's lines, children indented by two blanks.
QStringList TreeLines(QTreeWidget *t)
{
    // Walks depth first in the order shown on screen, reading column 0 only. The walker is a
    // std::function because the lambda calls itself. A recipient sits at depth 2 and so gets four
    // blanks, as in "    iPhone Jan".
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *i, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + i->text(0);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c), depth + 1);
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        walk(t->topLevelItem(i), 0);
    return out;
}

QStringList Items(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Compares the whole text of column 0 at every depth and returns the first match, or null when
// there is none. With two equal texts only the first can be reached this way.
QTreeWidgetItem *Find(QTreeWidget *t, const QString &text)
{
    const auto found = t->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Fixture with a filled project: the harness gets its members, extra SQL and editors from the
// three overrides, and the derived fixtures swap only MoreSql to change the rows an editor starts
// with.
class Notifications : public EditorHarness {
protected:
    // The two numbers after the key come back in the tree as the address, so 2 and 17 give "2.17".
    // M3 has no EXTMSG row and therefore never appears among the actions.
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"},
                {"M2", 2, 18, 1, "SWC_4", "Relais living"},
                {"M3", 3, 5, 3, "PQN_21", "Drukknop hal"}};
    }
    QStringList MoreSql() const override { return sql; }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterNotificationsEditor();
        RegisterBusReactionsEditor();
    }

    // The screen is opened by its name, but the editor is fetched by its class name. Tests check
    // the result for null before using it, and take the new pointer after a second opening.
    TframeNotifications *OpenEditor()
    {
        Open(QStringLiteral("Notifications"));
        return Editor<TframeNotifications>(QStringLiteral("TframeNotifications"));
    }
    // The condition is pasted into the SQL as it stands, so callers pass only fixed text. Without
    // one, all rows of the table are counted.
    int Count(const QString &table, const QString &where = QString())
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                           + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    // Returns the QVariant itself, so that an empty link (NULL) can be told from a number; toInt
    // would make both look like 0.
    QVariant Linked(int fcmId)
    {
        return Db().scalar(QStringLiteral("SELECT SMESSAGEID FROM FCM WHERE FCMID = ?"), {fcmId});
    }
    // An empty result becomes 0 here, which is why the caller tests for a key greater than 0. It
    // expects at most one message for the action, so count the rows first.
    int MessageOf(int extMsgId)
    {
        return Db().scalar(QStringLiteral("SELECT SMESSAGEID FROM SMESSAGE WHERE EXTMSGID = ?"), {extMsgId}).toInt();
    }
    // Clicks the action item with this text, as the installer does.
    void Select(TframeNotifications *f, const QString &action)
    {
        // A failing ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        QTreeWidgetItem *i = Find(f->tvMembers, action);
        ASSERT_NE(i, nullptr) << action.toStdString();
        f->tvMembers->setCurrentItem(i);
        // Making an item current does not emit itemClicked, and it is the click that loads the
        // texts, so the signal is sent by hand.
        emit f->tvMembers->itemClicked(i, 0);
    }
    // The recipient is a place in the combo box, not an FCMID: 0 is FCM row 30, 1 is row 31, 2 is
    // row 32, and -1 leaves nothing chosen.
    void Write(TframeNotifications *f, const QString &subject, const QString &body, int recipientIndex)
    {
        f->edSubject->setText(subject);
        f->memBody->setPlainText(body);
        f->cbeSendTo->setCurrentIndex(recipientIndex);
    }

    // Two actions; action 10 has a message with two recipients, the
    // recipients are a phone with an alias, a mail-only one and one with
    // both and no alias.
    QStringList sql{
        "INSERT INTO EXTMSG (EXTMSGID, ACTIONID, ON_OFF, \"FUNCTION\") VALUES (10, 'M1', -1, 48)",
        "INSERT INTO EXTMSG (EXTMSGID, ACTIONID, ON_OFF, \"FUNCTION\") VALUES (11, 'M2', 0, 16)",
        "INSERT INTO SMESSAGE (SMESSAGEID, EXTMSGID, SUBJECT, BODY) VALUES (20, 10, 'Keuken', 'Het licht brandt')",
        "INSERT INTO FCM (FCMID, TOKEN, DEVICE, PLATF, ALIAS, EMAIL, SMESSAGEID) "
        "VALUES (30, 'tok', 'iPhone Jan', 'iOS', 'Jan', NULL, 20)",
        "INSERT INTO FCM (FCMID, ALIAS, EMAIL, SMESSAGEID) VALUES (31, NULL, 'piet@example.be', 20)",
        "INSERT INTO FCM (FCMID, DEVICE, PLATF, ALIAS, EMAIL) VALUES (32, 'Pixel', 'Android', '', 'an@example.be')"};
};

} // namespace

namespace {
// Keeps the members and the registered editors, but leaves out all actions, messages and
// recipients.
class NoNotifications : public Notifications {
protected:
    QStringList MoreSql() const override { return {}; }
};
// Action 10 has a second message, action 11 a message with recipient 32.
class MoreMessages : public Notifications {
protected:
    QStringList MoreSql() const override
    {
        // The extra statements come after the inherited ones because the UPDATE needs FCM row 32
        // to exist. That makes three messages: 20 and 21 for action 10, and 22 for action 11.
        return sql + QStringList{"INSERT INTO SMESSAGE (SMESSAGEID, EXTMSGID, SUBJECT, BODY) VALUES (21, 10, 'Tweede', 'Ook')",
                                 "INSERT INTO SMESSAGE (SMESSAGEID, EXTMSGID, SUBJECT, BODY) VALUES (22, 11, 'Living', 'Blijft')",
                                 "UPDATE FCM SET SMESSAGEID = 22 WHERE FCMID = 32"};
    }
};
} // namespace

TEST_F(NoNotifications, NoActionsShowTheMessageAndAnEmptyTree)
{
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(prompts->shown, QStringList{"Er zijn geen acties die een mail of pushbericht triggeren"});
    EXPECT_EQ(f->tvMembers->topLevelItemCount(), 0);
    EXPECT_EQ(f->cbeSendTo->count(), 0);
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiNotifications"));
}

TEST_F(Notifications, TheTreesAndTheRecipientChoice)
{
    // The capture has to exist before the editor opens, because the lines checked below are logged
    // while the trees are being filled.
    LogCapture log;
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();
    // Every message and every recipient of a message is listed; the actions
    // are sorted by their text.
    EXPECT_EQ(TreeLines(f->tvMembers), (QStringList{"2.17 Relais keuken (Set)",
                                                "  Keuken:Het licht brandt",
                                                "    iPhone Jan",
                                                "    piet@example.be",
                                                "2.18 Relais living (Reset)"}));
    EXPECT_TRUE(log.contains(QStringLiteral("FCMNode.Text: piet@example.be")));
    EXPECT_TRUE(log.contains(QStringLiteral("No Messages for this action")));
    QTreeWidgetItem *kitchen = Find(f->tvMembers, QStringLiteral("2.17 Relais keuken (Set)"));
    ASSERT_NE(kitchen, nullptr);
    // Each item carries the key of its own row in TagRole: 10 from EXTMSG, 20 from SMESSAGE, 31
    // from FCM. Deleting relies on this tag, not on the text shown.
    EXPECT_EQ(kitchen->data(0, TframeNotifications::TagRole).toInt(), 10);
    EXPECT_EQ(kitchen->child(0)->data(0, TframeNotifications::TagRole).toInt(), 20);
    EXPECT_EQ(kitchen->child(0)->child(1)->data(0, TframeNotifications::TagRole).toInt(), 31);

    // The third recipient has no alias: its place (from 0) stands for it.
    EXPECT_EQ(TreeLines(f->tvFCM), (QStringList{"(30)Jan", "  iPhone Jan (iOS)", "(31)Alias 1", "  piet@example.be",
                                            "(32)Alias 2", "  Pixel (Android)", "  an@example.be"}));
    // The suffix follows from the filled fields: row 30 has a device and no mail address, row 31
    // only a mail address, row 32 both. Row 32 has no TOKEN and still counts as push.
    EXPECT_EQ(Items(f->cbeSendTo),
              (QStringList{"(30)Jan (Enkel Push)", "(31)Alias 1 (Enkel Mail)", "(32)Alias 2 (Push en Mail)"}));
    // No recipient is proposed until an action is clicked.
    EXPECT_EQ(f->cbeSendTo->currentIndex(), -1);

    // The small buttons of an action only write to the log.
    const auto small = f->tvMembers->itemWidget(kitchen, 1)->findChildren<QToolButton *>();
    ASSERT_EQ(small.size(), 3);
    // All three are clicked before the log is read, so the order in which findChildren returns
    // them does not matter. The 10 in the lines is the action's key.
    for (QToolButton *b : small)
        b->click();
    for (const char *line : {"OnClick van edit 10", "OnClick van Add 10", "OnClick van Del 10"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;

    // Clicking an action selects it and loads its message and recipient.
    Select(f, QStringLiteral("2.17 Relais keuken (Set)"));
    // The selection is kept as text, and an empty string means that no action is selected.
    EXPECT_EQ(f->SelectedActionID, QStringLiteral("10"));
    EXPECT_EQ(f->edSubject->text(), QStringLiteral("Keuken"));
    EXPECT_EQ(f->memBody->toPlainText(), QStringLiteral("Het licht brandt"));
    // Message 20 has two recipients, 30 and 31, but the combo box can show only one; the first of
    // them is expected.
    EXPECT_EQ(f->cbeSendTo->currentText(), QStringLiteral("(30)Jan (Enkel Push)"));
    // The counters follow the loaded texts: "Keuken" has 6 characters and "Het licht brandt" has
    // 16, blanks included.
    EXPECT_EQ(f->lblSubjectLength->text(), QStringLiteral("6"));
    EXPECT_EQ(f->lblBodyLength->text(), QStringLiteral("16"));
    // A message item selects nothing.
    emit f->tvMembers->itemClicked(kitchen->child(0), 0);
    EXPECT_EQ(f->SelectedActionID, QStringLiteral("10"));
    // The refresh empties the selection and the texts.
    f->btnRefreshtvMember->click();
    EXPECT_TRUE(f->SelectedActionID.isEmpty());
    EXPECT_TRUE(f->edSubject->text().isEmpty());
}

TEST_F(Notifications, SavingChecksInOrderAndWritesNothingOnARefusal)
{
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // From the second case on, everything after the field being tested is missing too, yet exactly
    // one message is expected. With subject, body and recipient all empty, only the subject is
    // asked for, which fixes the order of the checks.
    struct Case {
        bool select;
        const char *subject, *body;
        int recipient;
        const char *message;
    } cases[] = {
        {false, "Onderwerp", "Tekst", 1, "Selecteer een actie"},
        {true, "", "", -1, "Vul een onderwerp in"},
        {true, "Onderwerp", "", -1, "Vul het bericht aan"},
        {true, "Onderwerp", "Tekst", -1, "Selecteer een geadresseerde"},
    };
    for (const Case &c : cases) {
        // Drops the selection and the texts of the previous round, so each case starts without an
        // action.
        f->btnRefreshtvMember->click();
        if (c.select) {
            ASSERT_NO_FATAL_FAILURE(Select(f, QStringLiteral("2.18 Relais living (Reset)")));
        }
        // Has to come after the selection, because clicking an action loads its own subject, body
        // and recipient over whatever was typed.
        Write(f, QString::fromLatin1(c.subject), QString::fromLatin1(c.body), c.recipient);
        // The list keeps growing over the rounds, so it is emptied to leave only this save's
        // message for the comparison.
        prompts->shown.clear();
        f->btnSaveMessage->click();
        EXPECT_EQ(prompts->shown, QStringList{QString::fromLatin1(c.message)}) << c.message;
        // One message and two linked recipients are what the fixture started with: message 20 with
        // FCM rows 30 and 31.
        EXPECT_EQ(Count(QStringLiteral("SMESSAGE")), 1) << c.message;
        EXPECT_EQ(Count(QStringLiteral("FCM"), QStringLiteral("SMESSAGEID IS NOT NULL")), 2) << c.message;
    }
}

TEST_F(Notifications, ASaveStoresTheMessageAndLinksItsRecipient)
{
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // Action 11 has no message yet, so the first save has to insert one.
    ASSERT_NO_FATAL_FAILURE(Select(f, QStringLiteral("2.18 Relais living (Reset)")));
    EXPECT_TRUE(f->edSubject->text().isEmpty()) << "no message yet";
    Write(f, QStringLiteral("Living"), QStringLiteral("De living is uit"), 2);
    f->btnSaveMessage->click();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();
    ASSERT_EQ(Count(QStringLiteral("SMESSAGE"), QStringLiteral("EXTMSGID = 11")), 1);
    const int living = MessageOf(11);
    EXPECT_GT(living, 0) << "the key the database gave, not the temporary one";
    EXPECT_EQ(Linked(32).toInt(), living);

    // Saved again: the same message is edited, the link stays.
    f->edSubject->setText(QStringLiteral("Living 2"));
    // There is no refresh or click in between, so the editor must find the row it has just
    // inserted. Inserting again would bring the count below to 2.
    f->btnSaveMessage->click();
    EXPECT_EQ(Count(QStringLiteral("SMESSAGE"), QStringLiteral("EXTMSGID = 11")), 1);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT SUBJECT FROM SMESSAGE WHERE EXTMSGID = 11")).toString(),
              QStringLiteral("Living 2"));
    EXPECT_EQ(Linked(32).toInt(), living);

    // Another action's message takes the recipient.
    f->btnRefreshtvMember->click();
    // The first four lines belong to the kitchen: the action, its message and two recipients. What
    // remains is the living action with its new message and both lines of recipient 32.
    EXPECT_EQ(TreeLines(f->tvMembers).mid(4), (QStringList{"2.18 Relais living (Reset)", "  Living 2:De living is uit",
                                                       "    Pixel", "    an@example.be"}));
    ASSERT_NO_FATAL_FAILURE(Select(f, QStringLiteral("2.17 Relais keuken (Set)")));
    // Row 32 is still linked to the living's message. An FCM row holds one SMESSAGEID, so linking
    // it to message 20 takes it away from the other message.
    f->cbeSendTo->setCurrentIndex(2);
    f->btnSaveMessage->click();
    EXPECT_EQ(Linked(32).toInt(), 20);
    // Message 20 is edited in place, so there are still just two: the kitchen's and the living's.
    EXPECT_EQ(Count(QStringLiteral("SMESSAGE")), 2);

    // Selecting loads each action's own message.
    f->btnRefreshtvMember->click();
    ASSERT_NO_FATAL_FAILURE(Select(f, QStringLiteral("2.18 Relais living (Reset)")));
    EXPECT_EQ(f->edSubject->text(), QStringLiteral("Living 2"));
    EXPECT_EQ(f->memBody->toPlainText(), QStringLiteral("De living is uit"));
    EXPECT_EQ(f->cbeSendTo->currentIndex(), -1) << "its recipient went to the kitchen's message";
}

TEST_F(Notifications, TooLongTextsAreCutInTheEdits)
{
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(f, QStringLiteral("2.18 Relais living (Reset)")));
    f->edSubject->setFocus();
    // Typed key by key, as a user would do it: the first 150 characters are kept and the last 10
    // have no effect.
    QTest::keyClicks(f->edSubject, QString(160, QLatin1Char('s')));
    EXPECT_EQ(f->edSubject->text().size(), TframeNotifications::MaxSubject);
    EXPECT_EQ(f->lblSubjectLength->text(), QStringLiteral("150"));
    // QPlainTextEdit has no maximum length of its own, so the editor has to cut the text itself,
    // also when it is set in one go: 500 characters become 440.
    f->memBody->setPlainText(QString(500, QLatin1Char('b')));
    EXPECT_EQ(f->memBody->toPlainText().size(), TframeNotifications::MaxBody);
    EXPECT_EQ(f->lblBodyLength->text(), QStringLiteral("440"));
    // Without a recipient the save would be refused and there would be no row to measure.
    f->cbeSendTo->setCurrentIndex(0);
    f->btnSaveMessage->click();
    // Measured in the database, so that the stored text is checked and not just the one on screen.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT CHAR_LENGTH(BODY) FROM SMESSAGE WHERE EXTMSGID = 11")).toInt(), 440);
}

TEST_F(MoreMessages, DeletingAnActionTakesItsMessagesAndFreesItsRecipients)
{
    LogCapture log;
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);

    // A message or recipient item selected, or nothing: nothing goes.
    for (const char *text : {"Keuken:Het licht brandt", "piet@example.be"}) {
        // Only the current item is set and no click is sent: deleting goes by the current item of
        // the tree, not by SelectedActionID.
        f->tvMembers->setCurrentItem(Find(f->tvMembers, QString::fromLatin1(text)));
        f->btnDeleteAction->click();
        EXPECT_EQ(Count(QStringLiteral("EXTMSG")), 2) << text;
        EXPECT_EQ(Count(QStringLiteral("SMESSAGE")), 3) << text;
    }
    // A tag that is no number deletes nothing either.
    QTreeWidgetItem *kitchen = Find(f->tvMembers, QStringLiteral("2.17 Relais keuken (Set)"));
    // Only the item's tag is changed; the row in the database keeps its key 10.
    kitchen->setData(0, TframeNotifications::TagRole, QStringLiteral("tien"));
    f->tvMembers->setCurrentItem(kitchen);
    f->btnDeleteAction->click();
    EXPECT_EQ(Count(QStringLiteral("EXTMSG")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("No action with this ID tien")));
    // An action gone meanwhile is logged.
    kitchen->setData(0, TframeNotifications::TagRole, 99);
    // The item is still current from the step before. Its tag is now a valid number, but no EXTMSG
    // row has the key 99.
    f->btnDeleteAction->click();
    EXPECT_TRUE(log.contains(QStringLiteral("TframeNotifications.DeleteAction/ No action with this ID 99")));
    EXPECT_EQ(Count(QStringLiteral("EXTMSG")), 2);

    // The action, its messages and their links go in one commit: refused,
    // all of them stay and it is logged.
    for (const char *table : {"EXTMSG", "SMESSAGE", "FCM"})
        NoteWrites(QLatin1String(table));
    // The tag was overwritten by hand above. The refresh fills the tree from the rows again, so
    // the action gets its real key back and is looked up anew by its text.
    f->btnRefreshtvMember->click();
    // Kept to compare with the tree after the refused delete, which must look the same.
    const QStringList tree = TreeLines(f->tvMembers);
    f->tvMembers->setCurrentItem(Find(f->tvMembers, QStringLiteral("2.17 Relais keuken (Set)")));
    {
        LogCapture refused;
        EXPECT_EQ(Storing(true, [&] { f->btnDeleteAction->click(); }), 0);
        EXPECT_TRUE(LogsRefusedCommit(refused, QStringLiteral("TframeNotifications.DeleteAction")));
        // The second lambda assigns f, so from here on f is the reopened editor and items found
        // earlier must not be used. The first lambda captures by reference and therefore sees the
        // new editor as well.
        ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); }, [&] { f = OpenEditor(); });
    }
    EXPECT_EQ(Count(QStringLiteral("EXTMSG")), 2);
    EXPECT_EQ(Count(QStringLiteral("SMESSAGE")), 3);
    EXPECT_EQ(Linked(30).toInt(), 20);
    EXPECT_EQ(Linked(31).toInt(), 20);
    EXPECT_EQ(TreeLines(f->tvMembers), tree);

    f->tvMembers->setCurrentItem(Find(f->tvMembers, QStringLiteral("2.17 Relais keuken (Set)")));
    // The same delete, now let through. It touches three tables and still counts as 1, where the
    // refused one gave 0.
    EXPECT_EQ(Storing(false, [&] { f->btnDeleteAction->click(); }), 1);
    EXPECT_EQ(Count(QStringLiteral("EXTMSG")), 1);
    // Both messages of action 10 have to go, 20 as well as 21.
    EXPECT_EQ(Count(QStringLiteral("SMESSAGE"), QStringLiteral("EXTMSGID = 10")), 0);
    EXPECT_EQ(Count(QStringLiteral("SMESSAGE")), 1) << "the other action's message stays";
    EXPECT_EQ(Count(QStringLiteral("FCM")), 3) << "the recipients stay";
    EXPECT_TRUE(Linked(30).isNull());
    EXPECT_TRUE(Linked(31).isNull());
    EXPECT_EQ(Linked(32).toInt(), 22);
    // Recipients 30 and 31 still exist but belong to no message, so this tree no longer lists
    // them.
    EXPECT_EQ(TreeLines(f->tvMembers), (QStringList{"2.18 Relais living (Reset)", "  Living:Blijft", "    Pixel",
                                                "    an@example.be"}));
}

TEST_F(Notifications, ThePickerAddsOneActionAndTheBusHearsNothing)
{
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    PickerDriver pick;
    f->btnInsertAction->click();
    ASSERT_TRUE(pick.IsOpen());
    // RetForm and SelDataSet live in the shared data module. They tell the picker which screen to
    // return to and which dataset takes the choice, so both must be set by the time it is open.
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("Notifications"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsInsert);
    ASSERT_TRUE(pick.Choose(QStringLiteral("M2")));
    EXPECT_EQ(pick.Functions(), (QStringList{"btnReset", "btnSet"}));
    LogCapture log;
    // In the fixture's rows FUNCTION 48 is shown as "Set" and 16 as "Reset", so this button has to
    // yield a row with 48 and ON_OFF -1.
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join('\n').toStdString();
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiNotifications"));
    // The refill request must be used up once the editor is back.
    EXPECT_FALSE(f->DoRefill);
    EXPECT_EQ(Count(QStringLiteral("EXTMSG")), 3);
    // M2 already has action 11 with FUNCTION 16, so the condition on 48 finds only the new row.
    // FUNCTION is quoted because it is an SQL keyword.
    const auto row = Db().select(QStringLiteral("SELECT ON_OFF, \"FUNCTION\" FROM EXTMSG WHERE ACTIONID = 'M2' AND \"FUNCTION\" = 48"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first().value(0).toInt(), -1);
    EXPECT_EQ(row.first().value(1).toInt(), 48);
    EXPECT_NE(Find(f->tvMembers, QStringLiteral("2.18 Relais living (Set)")), nullptr);

    // Closed without a choice: no action is stored.
    f->btnInsertAction->click();
    ASSERT_TRUE(pick.IsOpen());
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Count(QStringLiteral("EXTMSG")), 3);
    // Checked at the very end, so it covers the stored choice as well as the cancelled one.
    EXPECT_TRUE(Written().empty());
}

TEST_F(Notifications, TheBusReactionsButtonOpensThatScreen)
{
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    f->btnBusReactions->click();
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("BusReactions"));
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiBusReactions"));
    auto *r = Editor<TBusReactions>(QStringLiteral("TBusReactions"));
    ASSERT_NE(r, nullptr);
    // Both shared fields now point to the other screen, so a picker opened there fills the bus
    // reactions and not the notifications.
    EXPECT_EQ(DataModuleKVS->SelDataSet, r->Reactions());
}

// Under Xvfb with TRAMVELO_SCREENSHOTS set: the editor with two actions, a
// message and its recipients, one action selected.
TEST_F(Notifications, DISABLED_Screenshot)
{
    const QString dir = ScreenshotFolder();
    // Without a folder there is nowhere to save the picture, so the test is skipped rather than
    // failed.
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS is not set";
    main->resize(1024, 768);
    main->show();
    TframeNotifications *f = OpenEditor();
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(f, QStringLiteral("2.17 Relais keuken (Set)")));
    SaveScreenshot(main.get(), dir, "notifications");
}

// ------------------------------------------------------------ home server

namespace {

// The editor alone on a shared data module whose tables the fake home
// server's providers serve.
class NotificationsOnHomeServer : public ::testing::Test {
protected:
    // The order matters: the server must listen before its port is known, the data module must
    // exist before its field definitions are copied, and the tables must be filled before the
    // editor reads them on activation.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        dm = std::make_unique<TDataModuleKVS>();
        DataModuleKVS = dm.get();
        // The callback captures this fixture, while the connection object is shared and outlives
        // it. TearDown therefore has to clear it.
        r.UseRemoteProviders = [this] { dm->SetProviderFactory(ZavDSConnectionRemote::RemoteProviderFactory()); };
        // The port is passed one lower than the one the server listens on: a server on 5001 is
        // given here as 5000.
        r.Connect2DS_HGW("127.0.0.1", server.port() - 1, trv::remote::md5Hex("QZT8264"), "HGW");
        r.sqlHGW.open();
        // The columns are taken from the client's own dataset, so both sides agree on the layout.
        // Rows name only the fields they fill; FCM row 31 below has no SMESSAGEID and so starts
        // without a link.
        providers.setTable(QStringLiteral("dspMembers"), dm->cdsMembers->fieldDefs(),
                           {{{"MEMBERKEY", 1}, {"MEMBERID", "M1"}, {"GROUP", 2}, {"ADDRESS", 17}, {"NAME", "Relais keuken"}}});
        providers.setTable(QStringLiteral("dspEXTMSG"), dm->cdsEXTMSG->fieldDefs(),
                           {{{"EXTMSGID", 10}, {"ACTIONID", "M1"}, {"ON_OFF", -1}, {"FUNCTION", 48}}});
        providers.setTable(QStringLiteral("dspSMESSAGE"), dm->cdsSMESSAGE->fieldDefs(),
                           {{{"SMESSAGEID", 20}, {"EXTMSGID", 10}, {"SUBJECT", "Oud"}, {"BODY", "Tekst"}}});
        providers.setTable(QStringLiteral("dspFCM"), dm->cdsFCM->fieldDefs(),
                           {{{"FCMID", 30}, {"ALIAS", "Jan"}, {"EMAIL", "jan@example.be"}, {"SMESSAGEID", 20}},
                            {{"FCMID", 31}, {"DEVICE", "Pixel"}, {"PLATF", "Android"}}});
        f = std::make_unique<TframeNotifications>(nullptr);
        f->ActivateTheFrame();
    }
    void TearDown() override
    {
        // The editor goes first, while the connection and the global data module pointer are still
        // there for it. The data module itself is destroyed later, with the fixture.
        f.reset();
        r.sqlHGW.close();
        r.UseRemoteProviders = nullptr;
        DataModuleKVS = nullptr;
    }
    // Reads the server's table and not the client's copy, so it shows what really arrived. A
    // missing row gives a text, which is a valid QVariant; a check for an empty field can
    // therefore not succeed by accident. The field must exist in the table.
    QVariant Value(const char *provider, int row, const char *field)
    {
        const trv::DataPacket &t = providers.tables[QLatin1String(provider)];
        if (row >= int(t.rows.size()))
            return QStringLiteral("<no row>");
        return t.rows[size_t(row)][size_t(trv::indexOfField(t.fields, QLatin1String(field)))];
    }
    size_t Rows(const char *provider) { return providers.tables[QLatin1String(provider)].rows.size(); }
    void SelectKitchen()
    {
        // Stops here if the tree is empty, because the item fetched next would be null.
        ASSERT_EQ(f->tvMembers->topLevelItemCount(), 1);
        QTreeWidgetItem *i = f->tvMembers->topLevelItem(0);
        EXPECT_EQ(i->text(0), QStringLiteral("2.17 Relais keuken (Set)"));
        f->tvMembers->setCurrentItem(i);
        emit f->tvMembers->itemClicked(i, 0);
    }

    PromptScope prompts;
    ZavDSConnectionRemote &r = ZavDSConnectionRemote::instance();
    // Declared before the providers, which are built on it, so it is also destroyed after them. In
    // the same way the data module comes before the editor that uses it.
    trv::fake::FakeHomeServer server;
    trv::fake::FakeProviders providers{server, trv::fake::FakeHomeServer::className};
    std::unique_ptr<TDataModuleKVS> dm;
    std::unique_ptr<TframeNotifications> f;
};

} // namespace

TEST_F(NotificationsOnHomeServer, SaveAndDeleteReachTheServersTables)
{
    ASSERT_NO_FATAL_FAILURE(SelectKitchen());
    EXPECT_EQ(f->edSubject->text(), QStringLiteral("Oud"));
    // Unlike in the database fixture, Jan has a mail address and no device here, so he can only
    // get mail.
    EXPECT_EQ(f->cbeSendTo->currentText(), QStringLiteral("(30)Jan (Enkel Mail)"));
    f->edSubject->setText(QStringLiteral("Nieuw"));
    // Place 1 is FCM row 31, which is linked to no message yet.
    f->cbeSendTo->setCurrentIndex(1);
    f->btnSaveMessage->click();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();
    EXPECT_EQ(Value("dspSMESSAGE", 0, "SUBJECT").toString(), QStringLiteral("Nieuw"));
    EXPECT_EQ(Value("dspFCM", 1, "SMESSAGEID").toInt(), 20);

    // Deleting needs a current item, so the action is fetched from the tree again after the save.
    f->tvMembers->setCurrentItem(f->tvMembers->topLevelItem(0));
    f->btnDeleteAction->click();
    EXPECT_EQ(Rows("dspEXTMSG"), 0u);
    EXPECT_EQ(Rows("dspSMESSAGE"), 0u);
    EXPECT_EQ(Rows("dspFCM"), 2u);
    // Both rows were linked to message 20 by now, row 30 from the start and row 31 by the save, so
    // both links have to be emptied.
    EXPECT_FALSE(Value("dspFCM", 0, "SMESSAGEID").isValid());
    EXPECT_FALSE(Value("dspFCM", 1, "SMESSAGEID").isValid());
}

TEST_F(NotificationsOnHomeServer, ARefusedRowIsReportedAndTheTextsStay)
{
    ASSERT_NO_FATAL_FAILURE(SelectKitchen());
    // The locked keys name no table. It works because the keys used here differ between the
    // tables: 20 occurs only as a SMESSAGEID, so only the message is refused.
    providers.lockedKeys.insert(20);
    f->edSubject->setText(QStringLiteral("Nieuw"));
    f->cbeSendTo->setCurrentIndex(1);
    f->btnSaveMessage->click();
    EXPECT_EQ(prompts->shown.size(), 1) << "the data module's reconcile message";
    EXPECT_EQ(Value("dspSMESSAGE", 0, "SUBJECT").toString(), QStringLiteral("Oud"));
    // Recipient 31 is not locked itself, so its link stays empty only if the editor stops after
    // the refused message.
    EXPECT_FALSE(Value("dspFCM", 1, "SMESSAGEID").isValid()) << "no link to a message that was not stored";
    // The typed text stays in the edit, so the user can try again without retyping it.
    EXPECT_EQ(f->edSubject->text(), QStringLiteral("Nieuw"));

    // A refused delete keeps the messages and links too.
    prompts->shown.clear();
    // Replaces the whole set: message 20 is free again and only action 10 is refused. The messages
    // and links could now be changed, so their survival shows that they depend on the action's
    // delete.
    providers.lockedKeys = {10};
    f->tvMembers->setCurrentItem(f->tvMembers->topLevelItem(0));
    f->btnDeleteAction->click();
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(Rows("dspEXTMSG"), 1u);
    EXPECT_EQ(Rows("dspSMESSAGE"), 1u);
    EXPECT_EQ(Value("dspFCM", 0, "SMESSAGEID").toInt(), 20);
}

TEST_F(NotificationsOnHomeServer, ALostLinkIsLoggedAndTheEditorGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(SelectKitchen());
    LogCapture log;
    // Set only after the tables are loaded and the action is selected, so the break hits the save
    // and not the opening.
    server.setFault(trv::fake::FakeRemoteServer::Fault::CloseMidAnswer);
    f->edSubject->setText(QStringLiteral("Nieuw"));
    f->cbeSendTo->setCurrentIndex(1);
    QElapsedTimer t;
    t.start();
    f->btnSaveMessage->click();
    // A wide limit: the point is that the click returns at all instead of waiting for an answer
    // that never comes.
    EXPECT_LT(t.elapsed(), 30000);
    // Only the prefix naming the handler is compared; the error text behind it is left open.
    EXPECT_TRUE(log.contains(QStringLiteral("TframeNotifications.btnSaveMessageClick: "))) << log.lines.join('\n').toStdString();
    EXPECT_EQ(f->edSubject->text(), QStringLiteral("Nieuw"));
}
