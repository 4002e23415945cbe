#pragma once
// "Korvanel Logging": the window from which the installer sends the open
// project to the maker's support. It zips the whole project folder and mails
// it with today's error-log lines and the client's address. When the
// project's client data are incomplete it first asks for them on a second
// page, filled with what the project knows, and writes them into the
// project's "ProjSett.ini" as they are typed and into the project row when
// they are sent, so that they are asked for once.
//
// Sending never blocks the window: the copy of the project folder is taken
// on the window thread with the database connection closed (so the copy is
// consistent) and the connection is opened again at once; zipping, the size
// check and the mail run on a pool thread, and every change of the window
// comes back as a queued call. A mail goes out only with a whole, fresh
// archive; "Zip.zip" and the scratch folder are removed after every attempt.
#include "platform/net/SmtpMail.h"

#include <QFuture>
#include <QWidget>
#include <atomic>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QAction;
namespace trv {
class DataSet;
}

class TErrorListFMX : public QWidget {
    Q_OBJECT
public:
    explicit TErrorListFMX(QWidget *parent = nullptr);
    ~TErrorListFMX() override;

    // The largest archive that is mailed.
    static constexpr qint64 MaxArchiveBytes = 20000000;

    // The project row the client data come from; null: the shared one.
    trv::DataSet *ProjectRow = nullptr;
    // Makes the archive from the scratch folder (a test may put a prepared
    // one in its place). Returns false with the reason when it fails.
    using ArchiveMaker = std::function<bool(const QString &scratch, const QString &archive, QString *error)>;
    static inline ArchiveMaker MakeArchive;

    void FormCreate();
    void FormActivate();
    void ShowWindow();

    void RefreshLogList();
    void mEraseListExecute();
    void mRefreshExecute() { RefreshLogList(); }
    void edOwnMailChange();
    void btnMailErrorListClick();
    void Button1Click();
    void imgHelpClick();
    void SendData();
    // True while a report is on its way.
    bool Sending() const { return m_sending; }

    QStackedWidget *tcMain = nullptr;
    QWidget *tiMain = nullptr, *tiManual = nullptr;
    QListWidget *lbProgress = nullptr, *lbLoglist = nullptr;
    QProgressBar *AniIndicator1 = nullptr;
    QAction *mEraseList = nullptr, *mRefresh = nullptr;
    QPlainTextEdit *edOwnMail = nullptr;
    QCheckBox *cbOwnMail = nullptr;
    QLabel *lblFileName = nullptr, *lblIsSend = nullptr, *imgHelp = nullptr;
    QPushButton *btnMailErrorList = nullptr, *Button1 = nullptr;
    QLineEdit *naambox = nullptr, *straatbox = nullptr, *nrbox = nullptr, *pcbox = nullptr, *gemeentebox = nullptr,
              *emailbox = nullptr, *telefoonbox = nullptr, *gsmbox = nullptr, *instnaambox = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    struct Client {
        QString naam, straat, nr, pc, gemeente, tel, gsm, email, inaam;
    };
    // The client as the project row holds it, or, when its name is empty,
    // as "ProjSett.ini" holds it.
    Client clientData() const;
    Client rowClient() const;
    static bool complete(const Client &c);
    // The client page, its empty boxes filled from the project.
    void showManual();
    // The client typed on that page into the project row.
    void storeClient(const Client &c);
    trv::DataSet *projectRow() const;
    trv::net::MailMessage message(const Client &c) const;
    // Copies the project folder into the scratch folder with the database
    // closed; false with the reason when any of it fails.
    bool copyProject(const QString &scratch, QString *error);
    void progress(const QString &line);
    void finish(bool sent, const QString &why);

    bool m_sending = false;
    std::atomic<bool> m_abort{false};
    QFuture<void> m_task;
};
