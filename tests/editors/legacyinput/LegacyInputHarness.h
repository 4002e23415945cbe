#pragma once
// A project of legacy input boards for their editors' tests: push-button
// boards on firmware 19 (three-word protocol), 20 and 27 (lines), one
// without rows, an infrared receiver (IR at 4.20), with their default rows,
// and relays to target.
#include "editors/legacyinput/InOldLines.h"
#include "editors/legacyinput/uInOld.h"
#include "editors/legacyinput/uOldRC5.h"
#include "support/ModuleEditorHarness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace trv::test {

class LegacyInputHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"B19", 2, 10, 222, "in_1.19", "Print hal", "PINS = 8, MODINFO1 = 3, MODINFO2 = 7"},
            {"B20", 2, 11, 222, "in_1.20", "Print keuken", "PINS = 8, MODINFO1 = 3, MODINFO2 = 7"},
            {"B27", 2, 12, 222, "in_27", "Print zolder", "PINS = 8, MODINFO1 = 1, MODINFO2 = 3"},
            {"BX", 2, 13, 222, "in_1.27", "Print zonder regels", "PINS = 2"},
            {"IR", 4, 20, 223, "ir_1.224", "Afstandsbediening living"},
            {"T1", 1, 5, 1, "SWC_4", "Lamp bureau"},
            {"T2", 1, 6, 1, "SWC_4", "Lamp gang"},
        };
    }
    static constexpr const char *kBoards[] = {"B19", "B20", "B27"};
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *b : kBoards)
            for (int s = 1; s <= inold::Switches; ++s)
                for (int r = 1; r <= inold::Registers; ++r)
                    l.push_back({"InOld", b, inold::ActionLine(s, r)});
        for (int nr = 2; nr <= 127; ++nr)
            l.push_back({"OldRC5", "IR", nr});
        for (const TLineRow &r : MoreLines())
            setLineRow(l, r);
        return l;
    }
    // The rows a test's fixture fills (on the default rows): switch 3,
    // register 2 (line 24) of every board to T1 with Set, on; infrared
    // command 5 to T1 Set on (line 7), then T2 Toggle off (line 71).
    virtual std::vector<TLineRow> MoreLines() const
    {
        std::vector<TLineRow> l;
        for (const char *b : kBoards)
            l.push_back({"InOld", b, 24, "T1", 48, -1, "FLANK = 1"});
        l.push_back({"OldRC5", "IR", 7, "T1", 48, -1});
        l.push_back({"OldRC5", "IR", 71, "T2", 32, 0});
        return l;
    }
    QStringList MoreSql() const override
    {
        return {
            QStringLiteral("UPDATE INOLD SET SWITCH = (ACTIONNR - 2) / 10 + 1, \"REGISTER\" = MOD(ACTIONNR - 2, 10) / 2 + 1"),
            QStringLiteral("UPDATE INOLD SET FLANK = 0 WHERE FLANK IS NULL"),
            QStringLiteral("UPDATE OLDRC5 SET SWITCH = ACTIONNR - 2, \"REGISTER\" = 1 WHERE ACTIONNR <= 65"),
            QStringLiteral("UPDATE OLDRC5 SET SWITCH = ACTIONNR - 66, \"REGISTER\" = 2 WHERE ACTIONNR >= 66"),
        };
    }

    TOldRC5 *OpenOldRC5() { return OpenEditor<TOldRC5>(QStringLiteral("IR"), QStringLiteral("ir_"), QStringLiteral("TOldRC5")); }
    TInOld *OpenInOld(const QString &member) { return OpenEditor<TInOld>(member, QStringLiteral("in_"), QStringLiteral("TInOld")); }
    // Switch s shown, line n selected.
    static void Select(TInOld *f, int s, int n)
    {
        f->tbcSettings->setCurrentIndex(s - 1);
        f->line[size_t(n - 1)].rb->setChecked(true);
        f->SelectInOldLine();
    }
    // A row of table InOld as the database holds it: ACTIONID FUNCTION ON_OFF FLANK.
    QString StoredLine(const QString &member, int nr)
    {
        const auto r = Db().select(
            QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, FLANK FROM INOLD WHERE MEMBERID = ? AND ACTIONNR = ?"), {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3 %4")
            .arg(r[0].value(0).toString())
            .arg(r[0].value(1).toInt())
            .arg(r[0].value(2).toInt())
            .arg(r[0].value(3).toInt());
    }
    // The three words of an action on a board below firmware 20.
    static std::vector<TWord> oldWords(int address, int group, int sw, int reg, int lsb, int msb, int code)
    {
        return {{std::uint8_t(address), std::uint8_t(0xF0 + sw - 1)},
                {std::uint8_t(lsb), std::uint8_t(msb)},
                {std::uint8_t(128 + code), std::uint8_t(16 * group + reg - 1)}};
    }
    // An action on a board from firmware 20 on: the parameters (all off),
    // the target line, the flank line.
    static std::vector<TWord> lineWords(int group, int address, int nr, int lsb, int msb, int flankLsb, int flankMsb)
    {
        return programStep(group, address, 0, 0, 0) + programStep(group, address, lsb, msb, nr)
            + programStep(group, address, flankLsb, flankMsb, nr + 1);
    }
};

} // namespace trv::test
