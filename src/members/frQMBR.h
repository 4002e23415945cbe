#pragma once
// Unknown members: placeholders (member type 25, "QMBR_0") for bus addresses
// that the bus showed to exist but the project does not hold, so that the
// action lines a read-out finds keep a valid target (TQMBR), and the screen
// that turns them into real members or deletes them (TframeQMBR).
//
// TQMBR writes the placeholder through a private data-module instance, so
// the shared cursors do not move; the shared members dataset sees it when
// it is read again.
//
// TframeQMBR lives on the member list's page tiQMBR (registry key
// "TframeQMBR"), made once and shown each time the list's unknown-members
// button finds placeholders; the members dataset is then filtered on them
// and its current row is the placeholder to work on. "Vraag de gegevens van
// de module op" asks the module at the placeholder's address its version
// (the main window's version question, with the decoder's Search4QMBR set);
// the decoder answers through the routes QMBR_FindType and QMBR_NoResponse,
// and the single-member add dialog opens preset for that address, where
// "Toevoegen" rewrites the placeholder with its id kept. "Onbekende members
// verwijderen" deletes every placeholder left through TMemberRemoval, one
// after the other, so the lines that targeted them are cleared too.
//
// Window thread only. Nothing blocks: the answer comes through the decoder,
// its time-out is the version question's 2 s timer, and the deletions pause
// on trv::Timer between the lines they program.
#include "shell/EditorPage.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class TMemberRemoval;

class TQMBR {
public:
    TQMBR() = delete;

    // Appends the placeholder of group UKGr and address UKAd (decimal texts)
    // with the id UKMember, named group + "." + address + ":UnKnownMember".
    // Nothing for group "0". Failures are logged.
    static void CreateQMBR(const QString &UKGr, const QString &UKAd, const QString &UKMember);
};

class TframeQMBR : public QWidget {
public:
    explicit TframeQMBR(QWidget *owner);
    ~TframeQMBR() override;

    // The member-type code of a version number, by the ranges of the
    // module families; "VirtM" for a number outside them.
    static QString CodeOfVersion(int version);

    // The member-type code derived from the answer (or "VirtM"), and that
    // code + "_" + the number as a VERSION text.
    QString UnknownVersion;
    QString UnknownVersionPlus;

    void CreateTheForm();
    void ShowTheForm();
    // The decoder's calls: the version answer (its low byte and group), and
    // no answer within the version question's time.
    void FindType(int Version, int Group);
    void NoResponse();
    // The preset single-member dialog for the current placeholder (modal).
    void OpenCreateDialog();

    void btnUploadClick();
    void btnCancelClick();
    // Deletions still to run (the bulk delete is busy while any is left or
    // one runs).
    bool Deleting() const { return m_deleting; }

    // ---- controls (component names) ----------------------------------------
    QWidget *loMain = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnUpload = nullptr, *btnCancel = nullptr, *btnCreateThis = nullptr;
    QFrame *panWaiting = nullptr, *panFoundData = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void StopSearch();
    void showWaiting(bool shown);
    void deletingDone();

    TEditorPage page{this, QStringLiteral("TframeQMBR")};
    TMemberRemoval *m_removal = nullptr;
    // The placeholder whose module is asked.
    bool m_asking = false;
    QString m_askedId, m_askedGroup, m_askedAddress;
    bool m_deleting = false;
};
