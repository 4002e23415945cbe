#pragma once
// The relay control module editor (keys "SWQ", "PW2", "PW4", "RFJ"; writes
// "SWQ"): one relay of a box of up to four relays (the relay control module
// type 32, the wireless relay module 323, the sets of two and four wireless
// sockets 321 and 322). Each relay is a member of its own: BOXNR (1 to 4)
// says which relay it is, BOXID names the box's first member, which keeps
// the box's parameter bits and whose parameter word the module takes.
//
// The editor sets the relay's timer, its timer unit and storage function
// (bits of the box's first member), the members that follow the relay on
// Set and on Reset, its roller-shutter partner, and reads the running
// timer back. Everything depends on BOXNR (TBoxRelay, below); a member with
// another BOXNR shows no lines and programs and asks nothing.
//
// Window thread only. Made once by the main window's dispatcher.
#include "bus/AskFlag.h"
#include "bus/BusSequence.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QSlider;
class TRelayTimerReadBack;
class TShutterLink;

// One relay of a box, as the module lays it out.
//
//   BOXNR  lines (Set, Reset)  timer line  seconds/minutes request  minutes bit  storage bit
//   1      8, 9                2           2 / 3                    PARAM9       PARAM5
//   2      10, 11              3           4 / 5                    PARAM10      PARAM6
//   3      12, 13              4           6 / 7                    PARAM11      PARAM7
//   4      14, 15              5           8 / 9                    PARAM12      PARAM8
struct TBoxRelay {
    int boxNr;
    int setLine;   // the Reset line follows it
    int timerLine;
    int secondsRequest, minutesRequest;
    int minutesParam, storageParam;
};
// The row of a BOXNR; null for a number outside 1 to 4.
const TBoxRelay *BoxRelay(int boxNr);
// The BOXNR whose lines hold ActionNr line (8 to 15); 0 for another line.
int BoxNrOfLine(int line);

class TframeSWQ : public QWidget, public TEditorState {
public:
    explicit TframeSWQ(QWidget *owner);
    ~TframeSWQ() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    void RemoveRolLink();
    // Writes PARAM<paramNr> of the box's first member (BOXID) through a
    // second cursor; false (logged) when that member is not there.
    bool SetBoxParameter(int paramNr, bool on);
    // Sends the box's first member's parameter word, closed by (0, 0);
    // false (logged) when that member is not there. boxId: that member's
    // MEMBERID; empty: the box of the member shown.
    bool SendBoxParameters(const QString &boxId = QString());
    // The timer's answer handlers.
    void AskTimerSeconds();
    void CalcTimer();

    // The relay shown; null when its BOXNR is not 1 to 4.
    const TBoxRelay *Relay() const;
    // Whether the programming series runs.
    bool Programming() const { return m_program.Running(); }

    // The timer questions' ask flags.
    TAskFlag SWQAskTimSec, SWQAskTimMin;

    // ---- controls (component names) ----
    TEditorHeader header;
    QCheckBox *cbparameter3 = nullptr, *cbparameter7 = nullptr;
    QSlider *tbTimerVal = nullptr;
    QLabel *lblTimerVal = nullptr;
    TRelayTimerReadBack *timer = nullptr;
    TShutterLink *shutter = nullptr;
    QWidget *rectTestButtons = nullptr;
    // The lines: 1 slave on Set, 2 slave on Reset.
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    void storeTimer(int value);
    void boxBitChanged(QCheckBox *box, int TBoxRelay::*bit);
    void showSearchHit();
    // A second cursor on the box's first member (none: null, logged under
    // where); boxId empty: the box of the member shown.
    std::unique_ptr<trv::DataSet> boxMember(const QString &where, const QString &boxId = QString()) const;
    // The BOXID of the member shown.
    QString shownBoxId() const;

    TEditorPage page{this, QStringLiteral("TframeSWQ")};
    TEditorLines lines{page, *this, QStringLiteral("SWQ"), QStringLiteral("SWQ")};
    TSettingTrackBar *timerBar = nullptr;
    TBusSequence m_program{QStringLiteral("TframeSWQ.imgProgSectionClick"), this};
    // The shutter partner handed to the picker, and the partner before.
    bool m_pairing = false;
    QString m_partnerBefore;
};
