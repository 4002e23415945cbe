#pragma once
// The read-out window "Van Module naar Software": reads a module's memory
// back into the project for the selected member.
//
// Start asks the module its version; the main window's decoder answers
// through routes the window holds while it is open: a matching version
// runs StartDownload, which sends the read-out request; the decoder then
// collects the module's bytes in cdsReadOut (Progress per byte) and calls
// ProcessReadout after the last one. The image is checked (plausible,
// the member's address, a system byte), the parameter bits are taken from
// it (or asked from the modules that do not send them), and the layout of
// the member's type (ReadOutLayouts.h) writes the member's fields and
// action rows. Unknown targets become unknown members, the project is
// saved, the member leaves the to-synchronise list and its editor is shown.
//
// Every step runs on the window thread inside the decoder's handling of a
// word; no step waits. A module that stops sending leaves the window
// waiting until it is closed (after a confirmation); closing ends the
// read-out: bytes and parameter answers that come later change nothing.
// A bus link that closes meanwhile ends it at once, with the window saying
// so ("De busverbinding is weggevallen") and that nothing was written.
//
// Made once by the main window (owner), shown modally without a nested
// event loop; KeepData and the details option keep their state from one
// read-out to the next.
#include "bus/AnswerRoute.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QWidget;
class TBusDecoder;
class TReadOutLines;
namespace trv {
class Timer;
}

class TModToSoft : public QDialog {
    Q_OBJECT
public:
    // decoder: the one that answers (BusDecoder when null).
    explicit TModToSoft(QWidget *owner = nullptr, TBusDecoder *decoder = nullptr);
    ~TModToSoft() override;

    // Shows the window modally for the selected member; returns at once.
    void FormActivate();

    void FormCreate();
    void FormShow();
    void btnCheckMemberClick();
    void StartDownload();
    void ProcessReadout();
    void CalculateResults();
    void cbKeepDataChange();
    void imgHelpClick();
    void timerQMBRTimer();
    // Whether the window may close (asks while a read-out is under way).
    bool FormCloseQuery();
    void FormClose();

    // The index of the last image byte for a VERSION; nullopt when the
    // module cannot be read out.
    static std::optional<int> DownloadMaxFor(const QString &version);
    // Whether the module sends no parameter bytes of its own.
    static bool AsksParameters(const QString &version);

    // The read-out has ended (finished, refused or abandoned): the
    // decoder's ModToSoftSucceedded.
    bool Succeedded() const;
    void SetSucceedded(bool on);
    bool Running() const { return m_running; }
    bool KeepData = false;
    const QString &MemberID() const { return m_memberId; }

    static QString NotCheckedText() { return QStringLiteral("Aanwezigheid nog niet gecontroleerd"); }
    static QString NotActiveText() { return QStringLiteral("Voor deze module/versie is de functie NIET actief"); }
    static QString NotCorrectText()
    {
        return QStringLiteral("De uitgelezen gegevens zijn mogelijk niet correct\rStart het uitlezen opnieuw.");
    }
    static QString CloseQuestion()
    {
        return QStringLiteral("Dit scherm sluit automatisch af\r"
                              "Bewerking van de software is niet mogelijk tijdens het uitlezen.\r"
                              "Gegevensverlies is niet uitgesloten.\r"
                              "Als je dit scherm wil aflsuiten wegens een softwarefout, kan dat wel.\r"
                              "Wil je dit scherm toch afsluiten?");
    }
    static QString LinkLostText() { return QStringLiteral("De busverbinding is weggevallen"); }
    static constexpr int QMBRMs = 5000;

    // ---- controls ----
    QLabel *lblTop = nullptr;
    QPushButton *imgHelp = nullptr;
    QMenu *pmHelp = nullptr;
    QAction *mShowDetails = nullptr;
    QGroupBox *gbSelectedMember = nullptr;
    QLabel *lblSelectedMember = nullptr;
    QLabel *lblAnswerMember = nullptr;
    QPushButton *btnCheckMember = nullptr;
    QLabel *lblInfo = nullptr;
    QCheckBox *cbKeepData = nullptr;
    QWidget *loResults = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *pbBusy = nullptr;
    QLabel *lblUnknownMembers = nullptr;
    QListWidget *lvMembers = nullptr;
    trv::Timer *timerQMBR = nullptr;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void holdRoutes(bool on);
    TBusDecoder *decoder() const;
    void SetAnswerText(const QString &text);
    void ShowReadOutBytes();
    void CheckReadOut();
    // Ends the read-out: nothing that arrives later is taken.
    void EndReadOut();
    // The read-out refused after the checks: message, Start enabled again.
    void RefuseImage();
    // Moves the members dataset to the member being read.
    bool locateMember(const QString &where);
    void stepProgress(int by);
    void fitToContents();
    // The bus link closed while the read-out runs: it ends, and the window
    // says what was and was not done.
    void LinkLost();

    QPointer<TBusDecoder> m_decoder;
    TRouteHandle m_progressRoute, m_processRoute, m_startRoute, m_resultsRoute, m_answerRoute;
    QString m_memberId;
    QMetaObject::Connection m_linkClosed;
    QByteArray m_image;
    bool m_open = false;
    bool m_running = false;
    bool m_imageChecked = false; // the image passed its checks; results may be calculated
    int m_progress = 0;
};
