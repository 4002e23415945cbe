#pragma once
// The upload dialog "Van Software naar Module": writes everything the
// project holds for one member (action lines, fixed settings words, texts,
// codes and the parameter bits) into its module.
//
// Start asks the module for its version; the main window's decoder answers
// through two routes that the dialog holds while it is open: a matching
// version runs UploadModule, a wrong one or silence puts the decoder's text
// into the status line. Succeedded is the decoder's SoftToModSucceedded, so
// a second answer never uploads twice.
//
// A link that closes while the dialog still shows the upload's end puts the
// member back on the list: words on their way may not have reached it.
//
// The upload runs at once, on the window thread, inside the decoder's
// handling of the version answer (words that arrive meanwhile wait in the
// link's inbound queue); the words go through the link's builders, which
// also put the member on the to-synchronise list while the network link is
// down. Before the first word every settings value the member's procedure
// sends is checked to fit a byte; the tables walked and SelDataSet are
// restored afterwards. The member leaves the to-synchronise list only when
// every word went out and its type has an upload: a member whose data only
// its editor programs gets the parameters and stays listed.
//
// Made once by the main window (owner), shown modally without a nested
// event loop for the member selected when it is shown.
#include "bus/AnswerRoute.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class TBusDecoder;
namespace trv {
class Timer;
}

class TSoftToMod : public QDialog {
    Q_OBJECT
public:
    // decoder: the one that answers the version question (BusDecoder when
    // null).
    explicit TSoftToMod(QWidget *owner = nullptr, TBusDecoder *decoder = nullptr);
    ~TSoftToMod() override;

    // Shows the dialog modally for the selected member (the main window's
    // upload command); returns at once.
    void FormActivate();

    void FormCreate();
    void FormShow();
    void btnStartClick();
    // The upload itself; the decoder calls it when the version matches.
    void UploadModule();
    void timerProgressTimer();
    void FormClose();
    void imgHelpClick();

    // True while no upload is pending (the decoder's SoftToModSucceedded).
    bool Succeedded() const;
    void SetSucceedded(bool on);
    // The member the dialog was shown for.
    const QString &MemberID() const { return m_memberId; }
    // An upload is running (its words are being sent).
    static bool Uploading() { return s_uploading; }

    // Texts of the status line.
    static QString NotCheckedText() { return QStringLiteral("Aanwezigheid nog niet gecontroleerd"); }
    static QString StartedText()
    {
        return QStringLiteral("Uploaden gestart.\rJe kan de voortgang van het verzenden volgen via de busmonitor.");
    }
    static QString LinkLostText() { return QStringLiteral("Uploaden mislukt: de busverbinding is weggevallen."); }
    static QString LinkLostBeforeText()
    {
        return QStringLiteral("De busverbinding is weggevallen. Er werd niets naar de module gestuurd.\r"
                              "Start opnieuw zodra de busverbinding terug is.");
    }
    static QString NoUploadText() { return QStringLiteral("Voor de geselecteerde module is deze functie niet actief"); }
    // Said with it: where such a member's data is sent from, and that it
    // stays listed until then.
    static QString ProgramInEditorText()
    {
        return QStringLiteral("Programmeer deze module vanuit haar editor met \u21E9. De member blijft bij de te "
                              "synchroniseren members tot haar gegevens in de module staan.");
    }
    static QString ClockQuestion()
    {
        return QStringLiteral("Ben je zeker om de gegevens naar de module te sturen\r"
                              "De gegevens in de module kunnen recenter zijn.");
    }
    static constexpr int ProgressMs = 5000;

    // ---- controls ----
    QLabel *lblTitle = nullptr;
    QGroupBox *gbSelectedMember = nullptr;
    QLabel *lblSelectedMember = nullptr;
    QLabel *lblAnswerMember = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *imgHelp = nullptr;
    trv::Timer *timerProgress = nullptr;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    // Shows a text in the status line (a carriage return breaks the line).
    void SetAnswerText(const QString &text);

private:
    void holdRoutes(bool on);
    TBusDecoder *decoder() const;
    // The bus link closed: before the module answered, nothing was sent;
    // right after the upload (while the dialog still shows it), the member
    // goes back on the to-synchronise list.
    void LinkClosed();

    QPointer<TBusDecoder> m_decoder;
    // The decoder's two routes to this dialog, held while it is open.
    TRouteHandle m_uploadRoute, m_answerRoute;
    QString m_memberId;
    QMetaObject::Connection m_linkClosed;
    bool m_open = false;
    bool m_uploaded = false; // every word of the upload went to an open link
    static inline bool s_uploading = false;
};
