#pragma once
// The notifications editor: which bus actions make the home server send a
// push message or an e-mail, with which subject and text, to which of the
// recipients the home server knows. It edits the three tables EXTMSG (the
// triggering actions), SMESSAGE (one message per action) and FCM (the
// recipients: devices with the app, e-mail addresses); the home server does
// the sending.
//
// Every read and write runs on a private data-module instance made for the
// operation and freed at its end, so the shared cursors never move; in
// home-server mode that instance reaches the server's providers. A message's
// recipient is stored by writing the message's SMESSAGEID into the chosen
// FCM row (the table has no other link).
//
// A frame on the page tiNotifications, made by the dispatcher; window
// thread only.
#include "shell/EditorPage.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataModuleKVS;
namespace trv {
class DataSet;
}

class TframeNotifications : public QWidget {
public:
    explicit TframeNotifications(QWidget *owner);

    void CreateTheFrame();
    void ActivateTheFrame();

    void btnInsertActionClick();
    void btnDeleteActionClick();
    void btnRefreshtvMemberClick();
    void Button3Click();
    void edSubjectChange();
    void memBodyChange();
    void btnSaveMessageClick();
    // A click on an item of the action tree: an action item becomes the
    // action whose message is edited, and its message is loaded.
    void tvMembersClick(QTreeWidgetItem *item);
    void btnBusReactionsClick();

    // The longest subject and text the tables keep.
    static constexpr int MaxSubject = 150;
    static constexpr int MaxBody = 440;

    // What an item of the action tree stands for (KindRole) and its key
    // (TagRole: EXTMSGID, SMESSAGEID or FCMID).
    enum class TItemKind { Action = 1, Message, Recipient };
    static constexpr int TagRole = Qt::UserRole;
    static constexpr int KindRole = Qt::UserRole + 1;
    // The FCMID of an entry of cbeSendTo.
    static constexpr int FcmRole = Qt::UserRole;

    bool DoRefill = false;
    bool Loading = false;
    QString SelectedActionID;

    QTreeWidget *tvMembers;
    QPushButton *btnDeleteAction, *btnInsertAction, *btnRefreshtvMember;
    QLineEdit *edSubject;
    QPlainTextEdit *memBody;
    QLabel *lblSubjectLength, *lblBodyLength;
    QComboBox *cbeSendTo;
    QPushButton *btnSaveMessage;
    QTreeWidget *tvFCM;
    QPushButton *Button3, *btnDeleteFCM, *btnInsertFCM;
    QLineEdit *edEMail;
    QPushButton *btnBusReactions;

private:
    // A private instance for one operation; null (logged under method) when
    // none can be made.
    std::unique_ptr<TDataModuleKVS> instance(const QString &method) const;
    // Deletes action id (tag as the tree names it) in dm with its messages
    // and frees the recipients they had.
    void deleteAction(TDataModuleKVS &dm, int id, const QString &tag);
    void StoreRefill();
    void FillActions();
    // Runs row for every recipient (its place from 0) on a private instance.
    void EachRecipient(const QString &method, const std::function<void(trv::DataSet &, int)> &row);
    void FillRecipients();
    void FillSendTo();
    void LoadMessage(const QString &actionId);
    void addActionButtons(QTreeWidgetItem *item, int extMsgId);

    TEditorPage page{this, QStringLiteral("TframeNotifications")};
};

void RegisterNotificationsEditor();
