#pragma once
// Two access keypads on the fake bus (K1 at 4.44, K2 at 4.45), each with
// its 125 code rows (line 0 the factory master code), and two relays to
// serve as conditions (R1 at 2.17, R2 at 2.18). K1 is open: the current
// member, its code rows the current action dataset. The security string is
// the default key (the window is not shown, so its first showing does not
// set it).
#include "editors/ModuleEditors.h"
#include "editors/keypad/AQPQueryCmds.h"
#include "editors/keypad/uEnDeCryptString.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "shell/EditorPage.h"
#include "support/EditorHarness.h"
#include "support/ProgramWords.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace trv::test {

// The keypad editor as the answers see it: every call it gets, with
// " loading" when its Loading flag was set then.
class RecordingKeypadView : public QWidget, public IAQPQueryView {
public:
    explicit RecordingKeypadView(QWidget *owner = nullptr) : QWidget(owner) { TAQPCQueryCmds::Attach(*this, page); }

    bool loading = false;
    QStringList calls;
    // Thrown by the next Show... call of a flags answer.
    bool failShow = false;

    bool &Loading() override { return loading; }
    void LoadCodes() override { note(QStringLiteral("LoadCodes")); }
    void LoadCodeDetails() override { note(QStringLiteral("LoadCodeDetails")); }
    void Set2Unused(int CodeNr) override { note(QStringLiteral("Set2Unused(%1)").arg(CodeNr)); }
    void ShowConditionState(bool on) override { show(QStringLiteral("ShowConditionState"), on); }
    void ShowIsUsed(bool on) override { show(QStringLiteral("ShowIsUsed"), on); }
    void ShowIsErased(bool on) override { show(QStringLiteral("ShowIsErased"), on); }
    void ShowIsUsedUpdate(bool on) override { show(QStringLiteral("ShowIsUsedUpdate"), on); }
    void ShowSelfEraseTimer(int value) override { note(QStringLiteral("ShowSelfEraseTimer(%1)").arg(value)); }
    void ShowVersion(int version) override { note(QStringLiteral("ShowVersion(%1)").arg(version)); }
    void ShowBackLightTest(int level) override { note(QStringLiteral("ShowBackLightTest(%1)").arg(level)); }
    void EraseCodeLine(int line) override { note(QStringLiteral("EraseCodeLine(%1)").arg(line)); }

private:
    void note(const QString &call) { calls << (loading ? call + QStringLiteral(" loading") : call); }
    void show(const QString &name, bool on)
    {
        if (failShow) {
            failShow = false;
            throw trv::Error(QStringLiteral("EInvalidOperation"), QStringLiteral("the picture is gone"));
        }
        note(name + QStringLiteral("(%1)").arg(on));
    }
    TEditorPage page{this, QStringLiteral("TRecordingKeypadView")};
};

// The keypads K1 and K2 (4.44, 4.45) and the relays R1 and R2 (2.17, 2.18).
inline std::vector<TMemberRow> KeypadMembers()
{
    return {{"K1", 4, 44, 62, "AQP_44", "Voordeur"},
            {"K2", 4, 45, 62, "AQP_44", "Poort"},
            {"R1", 2, 17, 1, "SWC_4", "Relais keuken"},
            {"R2", 2, 18, 1, "SWC_4", "Relais living"}};
}
// The code rows the default-row creator gives a new keypad, for K1 and K2.
inline QStringList KeypadCodeRowsSql()
{
    QStringList sql;
    for (const char *k : {"K1", "K2"})
        sql << QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN"
                              " INSERT INTO AQPC (MemberID, ActionNr, CodeDigits) VALUES ('%1', 0, '7306');"
                              " WHILE (i <= 124) DO BEGIN"
                              " INSERT INTO AQPC (MemberID, ActionNr) VALUES ('%1', :i); i = i + 1; END END")
                   .arg(QLatin1String(k));
    return sql;
}

class KeypadFixture : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override { return KeypadMembers(); }
    QStringList MoreSql() const override { return KeypadCodeRowsSql(); }
    void RegisterEditors() override { RegisterModuleEditors(); }

    void SetUp() override
    {
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        TEnDeCryptString::SetDefaultSecurityString();
        OpenKeypad(QStringLiteral("K1"));
        Quiet();
    }
    void TearDown() override
    {
        view.reset();
        TEnDeCryptString::ClearSecurityString();
        TAQPCQueryCmds::QueryPending = -1;
        EditorHarness::TearDown();
    }

    // The keypad's member current and its code rows the action dataset, as
    // the keypad editor leaves them.
    void OpenKeypad(const QString &id)
    {
        SelectMember(id);
        if (!DataModuleKVS->cdsAQPC->active())
            TOpenDataSets::AQPCOpen();
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsAQPC;
    }
    // The current keypad's row of line, made current.
    trv::DataSet &Line(int line)
    {
        trv::DataSet &codes = *DataModuleKVS->cdsAQPC;
        EXPECT_TRUE(codes.locate(QStringLiteral("ActionNr"), {line})) << "no code row " << line;
        return codes;
    }
    // Writes fields of the current keypad's row of line (posted, stored).
    void SetLine(int line, const std::function<void(trv::DataSet &)> &fill)
    {
        trv::DataSet &codes = Line(line);
        trv::writeRow(codes, trv::RowWrite::Edit, [&] { fill(codes); });
    }
    // A field of a code row as the project database holds it.
    QVariant Stored(const QString &member, int line, const QString &field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM AQPC WHERE MemberID = ? AND ActionNr = ?").arg(field),
                           {member, line});
    }

    // The keypad's answer: four Readout words, the data bytes of the first
    // and the third; waits until the decoder has had them.
    bool Answer(int lsb, int msb)
    {
        bus.inject(std::uint8_t(lsb), 0x94);
        bus.inject(0, 0x94);
        bus.inject(std::uint8_t(msb), 0x94);
        bus.inject(kLastAnswerWord, 0x94);
        return WaitDecoded(kLastAnswerWord, 0x94);
    }
    // The question's two words to the keypad at 4.44: (value, 0xE0 + area),
    // (44, 0xD4).
    static std::vector<TWord> Question(int value, int area)
    {
        return {{std::uint8_t(value), std::uint8_t(0xE0 + area)}, {44, 0xD4}};
    }
    void Attach() { view = std::make_unique<RecordingKeypadView>(); }

    static constexpr std::uint8_t kLastAnswerWord = 0xA5; // no answer byte of these tests
    std::unique_ptr<RecordingKeypadView> view;
};

} // namespace trv::test
