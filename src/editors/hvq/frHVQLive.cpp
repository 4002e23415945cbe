// The air-conditioning interface editor live: the module's status report,
// the questions to the module and their answers, the test list, the Modbus
// register read and write and the test set temperature.
//
// Questions and their answers:
//   question                      Data word          answer (group 15)
//   settings read-back 19..22     (q, 224)           two bytes, D1 then D2
//   test list, errors, filters    (tag, 225)         one byte
//   Modbus register of unit u     (register, 226+u)  one byte
//   test set temperature t        (2t, 226)          none
// each followed by the member's Select word. The status report comes
// unasked after a Status word: Value (measured temperature), three
// Settings words (set temperature, flags, conditions and mode; their
// groups the preset in force) and the member's own System word.
#include "bus/AnswerPlaces.h"
#include "bus/TRV_BusConnection.h"
#include "editors/hvq/frHVQ.h"

#include "data/DataMod.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MemberReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <bit>
#include <optional>

namespace {

const QString kHVQKey = QStringLiteral("HVQ");
// Question: which answer the one-byte flag waits for.
constexpr int kModbusRead = 3, kTestList = 1244;
// The test list's questions whose answers are shown.
constexpr int kAskErrors = 19, kAskFilters = 20;
// Groups of the Data words: read-back 0, test list 1, test temperature 2,
// Modbus register of unit 1 3 (unit 8: 10).
constexpr int kReadBackGroup = 0, kTestListGroup = 1, kTestTempGroup = 2, kModbusGroup = 3;
// The Modbus write's line in bank 1: all units 128, unit u 128 + 2u.
constexpr int kModbusWriteLine = 128, kModbusWriteBank = 1;
// The result panels' height on the Errors tab.
constexpr int kResultHeight = 250;

QString hvqDegrees(int halves)
{
    return climate::HalfDegreeText(halves) + QStringLiteral("°C");
}

// A Modbus field: a whole number 0 to 255, the one byte a Data word holds.
std::optional<int> byteValue(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 255)
        return std::nullopt;
    return v;
}

const QString kNotAByte = QStringLiteral("Register en data moeten een geheel getal van 0 tot 255 zijn.");

} // namespace

// ---------------------------------------------------------------------------
// Routes

void TframeHVQ::wireLive()
{
    page.Answer(TAnswerPlaces::HVQAskQuestion, QStringLiteral("HVQAskQuestion"), HVQAskQuestion, [this](const TAnswerWord &w) {
        HVQQuestion = w.lsb;
        PRocessQuestion();
    });
    // The second byte's route stands before the first's: the word that
    // arms it is not taken again.
    page.Answer(TAnswerPlaces::HVQAskDoubleQuestion2, QStringLiteral("HVQAskDoubleQuestion2"), HVQAskDoubleQuestion2,
                [this](const TAnswerWord &w) {
                    HVQDoubleQuestion2 = w.lsb;
                    PRocessDoubleQuestion();
                });
    page.Answer(TAnswerPlaces::HVQAskDoubleQuestion1, QStringLiteral("HVQAskDoubleQuestion1"), HVQAskDoubleQuestion1,
                [this](const TAnswerWord &w) {
                    // The module sends the second byte without a new question.
                    HVQDoubleQuestion1 = w.lsb;
                    HVQAskDoubleQuestion2.Ask();
                });

    // The status report reaches this editor while it is the one shown, and
    // counts when its closing System word names the member shown.
    auto shown = [] { return DataModuleKVS && DataModuleKVS->RetForm == kHVQKey; };
    ListenForReports(page, QStringLiteral("HVQShowTemp"), {TAnswerPlaces::Value, TAnswerPlaces::Settings},
                     Routes(shown, HVQValLSB, HVQValMSB, HVQValGR, HVQValAD, [this] { ShowTemp(); }));
}

void TframeHVQ::ArmQuestion()
{
    HVQAskQuestion.Ask();
    HVQQuestion = -1;
}

void TframeHVQ::ArmDoubleQuestion()
{
    HVQAskDoubleQuestion1.Ask();
    HVQDoubleQuestion1 = -1;
    HVQAskDoubleQuestion2.Cancel();
    HVQDoubleQuestion2 = -1;
}

// ---------------------------------------------------------------------------
// Status report

void TframeHVQ::ShowTemp()
{
    page.Guard(QStringLiteral("ShowTemp"), [&] {
        trv::DataSet *m = SharedMembers();
        if (!ReportOfMemberShown(HVQValGR, HVQValAD))
            return;
        // Three Settings words since the last System word, of one preset; a
        // series cut short leaves words of an older report.
        if (ValueOrder < 3 || !OnePreset())
            return;
        CurrentPreset = ValueOrderMSB1;
        // The preset's name, on a cursor of its own: the editor's rows keep
        // their place.
        QString name = QStringLiteral("---");
        if (trv::DataSet *presets = DataModuleKVS->cdsHVQPRESET; presets && presets->active()) {
            const QString id = trv::currentText(m, QStringLiteral("MEMBERID"));
            const std::unique_ptr<trv::DataSet> rows = presets->clone(true);
            int found = 0;
            for (rows->first(); !rows->eof(); rows->next()) {
                if (trv::currentText(rows.get(), QStringLiteral("MEMBERID")) == id
                    && trv::currentInt(rows.get(), QStringLiteral("PRESETNR")) == CurrentPreset) {
                    ++found;
                    name = trv::currentText(rows.get(), QStringLiteral("DESCR"));
                }
            }
            if (found != 1)
                name = QStringLiteral("---");
        }
        lblStatusPreset->setText(name);
        lblStatusRmTemp->setText(hvqDegrees(HVQValLSB));
        lblStatusSetTemp->setText(hvqDegrees(ValueOrderLSB1));

        const int flags = ValueOrderLSB2;
        const bool released = (flags & 0x20) != 0, slave = (flags & 0x40) != 0;
        // The release means something only while the module is a slave.
        imgSlaveMode->setVisible(slave);
        imgUnlocked->setVisible(slave && released);
        imgLocked->setVisible(slave && !released);
        cbStatusOnOff->setCurrentIndex((flags & 0x80) != 0 ? 2 : 1);
        cbStatusAirFlow->setCurrentIndex(flags & 0x0F);

        const int conditions = ValueOrderLSB3;
        // Kept for conditions made later.
        conditionBits = conditions;
        showConditionStates();
        cbStatusMode->setCurrentIndex(conditions >> 4);
        live->Answered();
    });
}

void TframeHVQ::showConditionStates()
{
    if (!imgAndOut)
        return;
    for (size_t k = 0; k < imgOO.size(); ++k) {
        const bool holds = (conditionBits & (1 << k)) != 0;
        imgOO[k]->setPixmap(holds ? imgOn->pixmap() : imgOff->pixmap());
        imgOO[k]->setProperty("Tag", holds ? 1 : 0);
    }
    imgAndOut->setPixmap((conditionBits & 0x0F) == 0x0F ? imgOn->pixmap() : imgOff->pixmap());
}

// ---------------------------------------------------------------------------
// Settings read back

void TframeHVQ::AskReadBack(int question)
{
    ArmDoubleQuestion();
    Question = question;
    live->Ask(page, QStringLiteral("AskReadBack"), [&] { BusLink().SendDS(question, false, kReadBackGroup); });
}

void TframeHVQ::PRocessDoubleQuestion()
{
    live->Answered();
    const int d1 = HVQDoubleQuestion1, d2 = HVQDoubleQuestion2;
    // A value the list has no item for is not stored.
    auto choose = [&](QComboBox *list, int item) {
        if (item < 0 || item >= list->count()) {
            trv::logError(page.Where(QStringLiteral("PRocessDoubleQuestion")),
                          list->objectName() + QStringLiteral(": no item ") + QString::number(item));
            return false;
        }
        // As if chosen: the list's change handler stores it.
        list->setCurrentIndex(item);
        return true;
    };
    // The read-backs' lists are on the Settings tab; an answer made it.
    if (Question >= 19 && Question <= 22)
        MakePage(tiSettings);
    switch (Question) {
    case 19: lblAskTPVersionInfo->setText(QString::number(d1 >> 4)); break;
    case 20:
        if (!choose(cmbUnits, d1))
            break;
        // Ticked first, then unticked: no moment without a measuring unit.
        for (bool on : {true, false})
            for (size_t i = 0; i < cbMeasurement.size(); ++i)
                if (((d2 >> i) & 1) == int(on))
                    cbMeasurement[i]->setChecked(on);
        break;
    case 21:
        choose(cmbModbusCommBroadCast, d1);
        choose(cmbModbusCommResponse, d2);
        break;
    case 22: choose(cmbModbusCommUpdateTime, d1); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Errors, filters and the test list

void TframeHVQ::AskErrorsOrFilters(int tag)
{
    // The question goes by the test list.
    MakePage(tiTest);
    for (int i = 0; i < lvDataVals2->count(); ++i)
        if (lvDataVals2->item(i)->data(Qt::UserRole).toInt() == tag)
            lvDataVals2->setCurrentRow(i);
    btnAskDataVal1Click();
}

void TframeHVQ::btnAskDataVal1Click()
{
    MakePage(tiTest);
    const QListWidgetItem *item = lvDataVals2->currentItem();
    if (!item)
        return;
    rectError->hide();
    rectFilter->hide();
    ArmQuestion();
    Question = kTestList;
    const int tag = item->data(Qt::UserRole).toInt();
    live->Ask(page, QStringLiteral("btnAskDataVal1Click"), [&] { BusLink().SendDS(tag, true, kTestListGroup); });
}

void TframeHVQ::PRocessQuestion()
{
    live->Answered();
    // Its answer shows on the Test tab or on the result panels.
    if (Question == kModbusRead || Question == kTestList)
        MakePage(tiTest);
    if (Question == kModbusRead) {
        edModbusAskData->setText(QString::number(HVQQuestion));
        return;
    }
    if (Question != kTestList)
        return;
    const QListWidgetItem *item = lvDataVals2->currentItem();
    const int tag = item ? item->data(Qt::UserRole).toInt() : -1;
    if (tag == kAskErrors)
        showResult(rectError, cbError, lblResultError, QStringLiteral("error"), HVQQuestion);
    else if (tag == kAskFilters)
        showResult(rectFilter, cbFilter, lblResultFilter, QStringLiteral("filter"), HVQQuestion);
}

void TframeHVQ::showResult(QGroupBox *panel, const std::array<QCheckBox *, 8> &boxes, QLabel *text, const QString &noun, int bits)
{
    panel->show();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(((bits >> i) & 1) != 0);
    const int n = std::popcount(unsigned(bits & 0xFF));
    if (n == 0)
        text->setText(QStringLiteral("Er zijn geen %1 boodschappen").arg(noun));
    else if (n == 1)
        text->setText(QStringLiteral("Er is 1 %1 boodschap").arg(noun));
    else
        text->setText(QStringLiteral("Er zijn %1 %2 boodschappen").arg(n).arg(noun));
}

void TframeHVQ::tcMainChange()
{
    // A tab shown before the editor was is made here.
    MakePage(tcMain->currentWidget());
    // The result panels show on the tab that asks.
    const bool errors = tcMain->currentWidget() == tiErrors;
    if (!errors && tcMain->currentWidget() != tiTest)
        return;
    page.Guard(QStringLiteral("tcMainChange"), [&] {
        QWidget *into = errors ? loErrorFilterData : loTest;
        auto *layout = qobject_cast<QVBoxLayout *>(into->layout());
        if (!layout)
            return;
        int at = errors ? 0 : layout->indexOf(btnAskDataVal1) + 1;
        for (QGroupBox *panel : {rectError, rectFilter}) {
            const bool hidden = panel->isHidden();
            if (QWidget *from = panel->parentWidget(); from && from->layout())
                from->layout()->removeWidget(panel);
            if (errors)
                panel->setFixedHeight(kResultHeight);
            else {
                panel->setMinimumHeight(0);
                panel->setMaximumHeight(QWIDGETSIZE_MAX);
            }
            layout->insertWidget(at++, panel);
            panel->setVisible(!hidden);
        }
    });
}

// ---------------------------------------------------------------------------
// Modbus registers and the test set temperature

void TframeHVQ::btnSendModbusAskClick()
{
    const std::optional<int> reg = byteValue(edModbusAskRegister->text());
    if (!reg) {
        trv::prompts().message(kNotAByte);
        return;
    }
    ArmQuestion();
    Question = kModbusRead;
    const int unit = qMax(0, cmbModbusAsk->currentIndex());
    live->Ask(page, QStringLiteral("btnSendModbusAskClick"), [&] { BusLink().SendDS(*reg, true, kModbusGroup + unit); });
}

void TframeHVQ::btnSendModbusSendClick()
{
    const int unit = cmbModbusSend->currentIndex(); // 0: every unit
    if (unit < 0)
        return;
    const std::optional<int> reg = byteValue(edModbusSendRegister->text());
    const std::optional<int> data = byteValue(edModbusSendData->text());
    if (!reg || !data) {
        trv::prompts().message(kNotAByte);
        return;
    }
    page.Guard(QStringLiteral("btnSendModbusSendClick"), [&] {
        BusLink().SendDataSetDetailActBank(*reg, *data, kModbusWriteLine + 2 * unit, kModbusWriteBank);
    });
}

void TframeHVQ::btnSendTestSettTempClick()
{
    const int halves = 2 * tbSendTestSettTemp->value();
    page.Guard(QStringLiteral("btnSendTestSettTempClick"), [&] { BusLink().SendDS(halves, true, kTestTempGroup); });
}
