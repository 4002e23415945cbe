// The clock editor's conversations with its module: the module's clock
// page (set from the computer's clock or typed values, read back), the
// read-back of the switch conditions' state, and the test menu.
#include "bus/AnswerPlaces.h"
#include "bus/AskFlag.h"
#include "bus/BusDecoder.h"
#include "editors/rtc/frRTC.h"

#include "bus/TRV_BusConnection.h"
#include "editors/rtc/RTCTest.h"
#include "platform/core/Clock.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// A module's answer stream that stops half-way is given up after this long
// without a byte.
constexpr int kReadoutWaitMs = 2000;

ZavBusConnection *rtcBusLink()
{
    return BusDecoder && BusDecoder->Link() ? BusDecoder->Link() : dmBusConnection;
}

} // namespace

QWidget *TframeRTC::buildSettingsPage()
{
    // On its stack before its controls are made: a page made whole and
    // then added is moved, and every control in it polished again.
    QWidget *pg = named<QWidget>(tcRTC, QStringLiteral("tiSettings"));
    tcRTC->addWidget(pg);
    auto *v = new QVBoxLayout(pg);
    btnGoActions = button(pg, QStringLiteral("btnGoActions"), QStringLiteral("Ga terug naar: Actie instellingen"));
    connect(btnGoActions, &QPushButton::clicked, this, [this] { tcRTC->setCurrentWidget(tiActions); });
    auto *back = new QHBoxLayout;
    back->addWidget(btnGoActions);
    back->addStretch();
    v->addLayout(back);

    auto *gb = named<QGroupBox>(pg, QStringLiteral("gbModuleTime"));
    gb->setTitle(QStringLiteral("Module tijd instellen"));
    auto *g = new QGridLayout(gb);
    // Each edit takes only its own range, so every value sent is a valid
    // clock value.
    struct TEdit {
        QSpinBox **box;
        const char *name, *caption, *answer;
        int min, max;
    };
    const TEdit edits[] = {{&edSec, "edSec", "Seconden", "lblRTCSEC", 0, 59}, {&edMin, "edMin", "Minuten", "lblRTCMIN", 0, 59},
                           {&edHrs, "edHrs", "Uren", "lblRTCHRS", 0, 23},     {&edDOW, "edDOW", "Dag van de week", "lblRTCDOW", 1, 7},
                           {&edDay, "edDay", "Dag", "lblRTCDAY", 1, 31},      {&edMon, "edMon", "Maand", "lblRTCMON", 1, 12}};
    g->addWidget(label(gb, QStringLiteral("lblSetTime"), QStringLiteral("Instellen")), 0, 1);
    g->addWidget(label(gb, QStringLiteral("lblModuleTimeNow"), QStringLiteral("In de module")), 0, 2);
    int row = 1;
    for (const TEdit &e : edits) {
        g->addWidget(label(gb, QStringLiteral("lbl") + QLatin1String(e.name + 2), QLatin1String(e.caption)), row, 0);
        QSpinBox *box = named<QSpinBox>(gb, QLatin1String(e.name));
        box->setRange(e.min, e.max);
        *e.box = box;
        g->addWidget(box, row, 1);
        QLabel *answer = label(gb, QLatin1String(e.answer));
        answer->setMinimumWidth(40);
        lblRTC[size_t(row - 1)] = answer;
        g->addWidget(answer, row, 2);
        ++row;
    }
    btnSendTime = button(gb, QStringLiteral("btnSendTime"), QStringLiteral("Zend"), QStringLiteral("Zend deze tijd naar de module"));
    connect(btnSendTime, &QPushButton::clicked, this, [this] { SendModuleTime(); });
    btnAskTime = button(gb, QStringLiteral("btnAskTime"), QStringLiteral("?"),
                        QStringLiteral("Vraag de tijd op waarmee de module op dit moment werkt."));
    connect(btnAskTime, &QPushButton::clicked, this, [this] { AskModuleTime(); });
    g->addWidget(btnSendTime, row, 1);
    g->addWidget(btnAskTime, row, 2);
    ++row;
    cbAutoTime = checkBox(gb, QStringLiteral("cbAutoTime"), QStringLiteral("Tijd van de computer automatisch gebruiken"));
    g->addWidget(cbAutoTime, row, 0, 1, 3);
    v->addWidget(gb);
    v->addStretch();

    Timer1 = new trv::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->onTimeout = [this] {
        if (cbAutoTime->isChecked())
            ShowComputerTime();
    };
    connect(cbAutoTime, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            Timer1->stop();
            return;
        }
        // The computer's time, shown, is the time sent.
        ShowComputerTime();
        SendModuleTime();
        Timer1->start();
    });
    readoutTimeout = new trv::Timer(this);
    readoutTimeout->setObjectName(QStringLiteral("readoutTimeout"));
    readoutTimeout->setSingleShot(true);
    readoutTimeout->onTimeout = [this] {
        if (RTCAskTime)
            trv::logInfo(page.Where(QStringLiteral("AskModuleTime")) + QStringLiteral(": the module's time stopped after %1 of 6 bytes").arg(ReadData));
        RTCAskTime.Cancel();
    };
    return pg;
}

void TframeRTC::registerAnswers()
{
    // The module's time: six Readout answers in a row.
    page.Answer(TAnswerPlaces::Readout, QStringLiteral("RTCAskTime"), RTCAskTime,
                [this](const TAnswerWord &w) { readoutAnswer(w.lsb); });
    // The conditions' state: three answers, each asking the next. The later
    // answers' routes stand before the earlier ones', so the flag an answer
    // sets is not taken by the same word.
    page.Answer(TAnswerPlaces::RTCAskVW, QStringLiteral("RTCAskVW1720"), RTCAskVW1720,
                [this](const TAnswerWord &w) {
                    RTCAskVW1720Val = w.lsb;
                    ProcessRTCAskVW();
                });
    page.Answer(TAnswerPlaces::RTCAskVW, QStringLiteral("RTCAskVW916"), RTCAskVW916,
                [this](const TAnswerWord &w) {
                    RTCAskVW916Val = w.lsb;
                    AskNextCondition(RTCAskVW1720, 6);
                });
    page.Answer(TAnswerPlaces::RTCAskVW, QStringLiteral("RTCAskVW18"), RTCAskVW18,
                [this](const TAnswerWord &w) {
                    RTCAskVW18Val = w.lsb;
                    AskNextCondition(RTCAskVW916, 5);
                });
}

// ---------------------------------------------------------------------------
// The module's clock

void TframeRTC::ShowComputerTime()
{
    const QDateTime now = trv::clock().now();
    const QTime t = now.time();
    const QDate d = now.date();
    edSec->setValue(t.second());
    edMin->setValue(t.minute());
    edHrs->setValue(t.hour());
    edDOW->setValue(d.dayOfWeek()); // 1 = Monday .. 7 = Sunday
    edDay->setValue(d.day());
    edMon->setValue(d.month());
}

void TframeRTC::SendModuleTime()
{
    page.Guard(QStringLiteral("SendModuleTime"), [&] {
        ZavBusConnection *link = dmBusConnection;
        if (!link)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        if (link->EraseBusMonitor)
            link->EraseBusMonitor();
        link->SendDataSetDetailACT(rtc::ToBcd(edSec->value()), rtc::ToBcd(edMin->value()), rtc::ClockSecondsLine);
        link->SendDataSetDetailACT(rtc::ToBcd(edHrs->value()), edDOW->value() & 0xFF, rtc::ClockHoursLine);
        link->SendDataSetDetailACT(rtc::ToBcd(edDay->value()), rtc::ToBcd(edMon->value()), rtc::ClockDateLine);
    });
}

void TframeRTC::AskModuleTime()
{
    for (QLabel *l : lblRTC)
        l->clear();
    RTCAskTime.Ask();
    ReadData = 0;
    readoutTimeout->start(kReadoutWaitMs);
    if (!dmBusConnection || !dmBusConnection->SendDS(13, false, 0)) {
        RTCAskTime.Cancel();
        readoutTimeout->stop();
    }
}

void TframeRTC::readoutAnswer(int lsb)
{
    // Taken by the flag: a word of the answer to the question asked last.
    if (ReadData >= 0 && ReadData < int(lblRTC.size()))
        lblRTC[size_t(ReadData)]->setText(QString::number(lsb));
    ++ReadData;
    if (ReadData >= int(lblRTC.size())) {
        readoutTimeout->stop();
    } else {
        readoutTimeout->start(kReadoutWaitMs);
    }
}

// ---------------------------------------------------------------------------
// The conditions' state

void TframeRTC::AskCondition()
{
    if (Loading || DoRefill)
        return;
    RTCAskVW18 = true;
    if (!dmBusConnection || !dmBusConnection->SendDS(4, true, 0))
        RTCAskVW18 = false;
}

void TframeRTC::AskNextCondition(TAskFlag &next, int request)
{
    // The next question leaves right after this word is handled.
    next.Ask();
    ZavBusConnection *link = rtcBusLink();
    if (!link) {
        trv::logError(page.Where(QStringLiteral("AskCondition")), QStringLiteral("no bus link for the question %1").arg(request));
        return;
    }
    link->PendingRequest = request;
    link->PendingRequestOn = true;
}

void TframeRTC::ProcessRTCAskVW()
{
    const int bits = (RTCAskVW18Val & 0xFF) | (RTCAskVW916Val & 0xFF) << 8 | (RTCAskVW1720Val & 0x0F) << 16;
    for (int k = 0; k < 20 && k < lvSelAction->count(); ++k)
        lvSelAction->item(k)->setData(TagRole, (bits >> k) & 1);
    QListWidgetItem *current = lvSelAction->currentItem();
    lblVW->setText(current ? QString::number(current->data(TagRole).toInt()) : QString());
}

// ---------------------------------------------------------------------------
// The test menu

void TframeRTC::AddTestItems(bool singleRegister)
{
    // A refused fill changed nothing: nothing is programmed then.
    const bool filled = !TRTCTest::CreateRTCTestEvents(singleRegister).isEmpty();
    FillSwitchList();
    if (singleRegister && filled) {
        for (int i = 0; i < lvSelAction->count(); ++i) {
            {
                const QSignalBlocker quiet(lvSelAction);
                lvSelAction->setCurrentRow(i);
            }
            SelectSwitch();
            ProgAction();
        }
        const QSignalBlocker quiet(lvSelAction);
        lvSelAction->setCurrentRow(0);
    }
    SelectSwitch();
}
