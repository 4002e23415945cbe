#pragma once
// The bus-reactions screen: two lists of reactions to bus actions, those
// that send an e-mail ("Berichten versturen": recipients, subject and text
// when a chosen bus action occurs) and those that receive a text message
// ("Berichten ontvangen": four action lines and the text), with a test mail
// through the program's mail server.
//
// The reactions are kept in a data packet file of their own,
// "BusReactions.xml" in the project folder (the project tables have no
// columns for them), written after every post and delete. A reaction is one
// row (sending, Register 1) or four rows (receiving, Register 1 to 4) that
// share a SelectionID; EXTMSGID numbers the rows. The file's dataset is the
// action-target picker's SelDataSet while the screen is shown; its
// calculated target columns follow the data module's action rule.
//
// The test mail goes out through trv::net::sendMail on a background task
// (the server and account of the [Mail] section of Endpoints.ini, STARTTLS
// required, the server's certificate checked); its result comes back to the
// window thread. Nothing here sends a word on the bus.
//
// A form whose controls the dispatcher moves onto the page tiBusReactions;
// window thread only.
#include "actions/frInsertMember.h"
#include "shell/EditorPage.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace trv {
class DataSet;
}

// Time-outs of the test mail.
struct TBusReactionMailTimeouts {
    int connectMs = 15000;
    int totalMs = 60000;
    int stallMs = 30000; // nothing moved for this long (whole seconds)
};

class TBusReactions : public QWidget {
public:
    explicit TBusReactions(QWidget *owner);
    ~TBusReactions() override;

    void FormCreate();
    void FormActivate();
    void rbSendMsgChange();
    void rbReceiveMsgChange();
    void Grid1SelectCell(int row);
    void Button1Click();        // "Actie toevoegen"
    void btnInsertClick();      // "Actie wijzigen"
    void btnEraseLineClick();   // "Actie wissen"
    void btnDeleteActionClick(); // "Actie verwijderen"
    void edRecipientsTyping();
    void edSubjectTyping();
    void edBodyTyping();
    void memTheStringChange();
    void btnSaveTxtMsgClick();
    void lblTestEmailClick();
    void btnSendEmailClick();

    // The reactions' file in a project folder (ending in a separator).
    static QString FileName(const QString &projDir);
    // The id of a reaction added at `now`: its seconds, minutes and
    // milliseconds one after the other, without separators or leading
    // zeros, raised by one until no row of `reactions` holds it.
    static QString NewSelectionID(const QDateTime &now, trv::DataSet &reactions);

    // Time-outs of the test mail.
    static inline TBusReactionMailTimeouts MailTimeouts;

    // The reactions (null while no project folder is open).
    trv::DataSet *Reactions() const { return m_reactions.get(); }
    // A test mail is on its way.
    bool Sending() const { return m_sending; }

    bool DoRefill = false;
    bool Loading = false;
    QString SelectedAction;

    QRadioButton *rbSendMsg, *rbReceiveMsg;
    QTableWidget *Grid1;
    QGroupBox *gbMail, *gbTextMsg, *gbAction;
    QLineEdit *edRecipients, *edSubject;
    QPlainTextEdit *edBody;
    QLabel *lblTestEmail;
    QPushButton *btnSendEmail;
    QPlainTextEdit *memTheString;
    QPushButton *btnSaveTxtMsg;
    QPushButton *btnInsert, *btnEraseLine, *Button1, *btnDeleteAction;

private:
    bool OpenReactions();
    void GridFill();
    void ShowTexts();
    bool receiving() const;
    QString mode() const;
    // The current row of the reactions: the selected reaction's line.
    bool onSelected(int reg);
    void writeCurrent(const char *method, const char *field, const QString &value);
    bool save(const QString &method);
    void mailDone(bool ok, const QString &errorClass, const QString &error);
    // Deletes every row of the reaction id; false when a row stays.
    bool deleteReaction(const QString &id, const QString &method);

    TEditorPage page{this, QStringLiteral("TBusReactions")};
    std::unique_ptr<trv::DataSet> m_reactions;
    QString m_file;
    int m_register = 1; // the Register of the selected grid row
    QString m_picked;   // the reaction handed to the picker
    // Its line as handed over; a reaction made for the pick is taken away
    // again when the picker closes without a choice.
    TPickHandOver m_pick;
    bool m_pickedNew = false;
    QFuture<void> m_task;
    std::atomic<bool> m_abort{false};
    bool m_sending = false;
    // Set while the rows of a new reaction are written: the file is saved
    // once, when they are all there.
    bool m_holdSave = false;
};

void RegisterBusReactionsEditor();
