#pragma once
// The read-back of a relay's running timer, shared by the relay editors:
// the button "?" asks the module how long its timer still runs and shows
// the answer beside it.
//
// With the timer in minutes the module is asked its minutes first and, as
// soon as that answer is handled, its seconds (a chained request that the
// bus link sends right after the answer's handler); in seconds it is asked
// its seconds only. Each answer is a System word of group 15 taken by the
// editor's own ask flag at its place in the decoder's order. The question
// waits in a bus series: when the module stays silent for 2 s, "?" is
// usable again and the busy indicator stops (nothing blocks the window).
// The series belongs to the member shown at "?": an answer that comes after
// the installer chose another member ends it, shows nothing and asks that
// member nothing.
//
// The editor owns the two flags (under their established names) and this
// object; the answers are routed for as long as the editor's page lives.
// Window thread only.
#include "bus/BusSequence.h"
#include "shell/EditorPage.h"

#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QWidget;
class TSettingTrackBar;

class TRelayTimerReadBack : public QObject {
public:
    // The questions of one relay: where the two answers stand in the
    // decoder's order, the names of their flags, and the data-select
    // requests that ask the seconds and the minutes (0: the relay has no
    // such question; "?" then asks nothing).
    struct TQuestions {
        TAnswerPlace secondsPlace, minutesPlace;
        QString secondsName, minutesName;
        std::function<int()> secondsRequest, minutesRequest;
    };

    // minutesBox: ticked when the relay's timer runs in minutes.
    TRelayTimerReadBack(TEditorPage &page, QWidget *parent, TAskFlag &askSeconds, TAskFlag &askMinutes,
                        QCheckBox *minutesBox, TQuestions questions);

    // The controls: "?", the result, the busy indicator and the two hidden
    // answer fields ("0" at rest).
    QPushButton *btnAskTimer = nullptr;
    QLabel *lblTimerResult = nullptr;
    QProgressBar *aiTimer = nullptr;
    QLabel *lblAskTimeSec = nullptr, *lblAskTimeMin = nullptr;
    // The row that holds "?", the result and the indicator.
    QWidget *row = nullptr;

    // "?": shows the result and the running indicator, sets both answer
    // fields to "0" and asks the minutes (timer in minutes) or the seconds.
    void Ask();
    // After the minutes answer: asks the seconds when the timer is in minutes.
    void AskTimerSeconds();
    // After the seconds answer: shows the time left.
    void CalcTimer();
    // Whether a question waits for its answer.
    bool Asking() const { return m_seq.Running(); }

    // The result of the answers: "Timer is niet actief" for the seconds
    // answer 0; in minutes with a minutes answer m other than 0 the time
    // left 60 × (m − 1) + seconds as "m:s" (no leading zero: 65 s is
    // "1:5"); in minutes with m = 0 the text shown stays (shown); in
    // seconds the seconds followed by " sec".
    static QString TimerResult(int seconds, int minutes, bool inMinutes, const QString &shown);

private:
    void finished(const TBusSequence::TResult &r);
    void stopIndicator();

    TEditorPage &m_page;
    TAskFlag &m_sec;
    TAskFlag &m_min;
    QCheckBox *m_minutesBox;
    TQuestions m_q;
    TBusSequence m_seq;
};

// The relay editors' timer box "Timer" (gbTimer): the timer bar tbTimerVal
// (1 to 255) with its text lblTimerVal, in " minuten" while minutesBox is
// ticked, and the read-back row under it. commit stores and sends a value the
// installer changed (not while loading).
struct TRelayTimerBox {
    QGroupBox *gbTimer = nullptr;
    QSlider *tbTimerVal = nullptr;
    QLabel *lblTimerVal = nullptr;
    TSettingTrackBar *timerBar = nullptr;
    TRelayTimerReadBack *timer = nullptr;
};
TRelayTimerBox BuildRelayTimerBox(QWidget *owner, TEditorPage &page, const bool &loading, QCheckBox *minutesBox,
                                  std::function<void(int)> commit, TAskFlag &askSeconds, TAskFlag &askMinutes,
                                  TRelayTimerReadBack::TQuestions questions);
