#pragma once
// A project of input modules for the input-module editor's tests: a PQN6 on
// firmware 24 at 3.5 with its default rows (as the member creation makes
// them), a PQN4 on firmware 23, a PQN on firmware 21, a PB6X6L LED half, an
// OPT4 without a pin count,
// relays to target (3.12 and the block member at 2.40).
#include "editors/input/PQNLines.h"
#include "editors/input/frPQN.h"
#include "support/ModuleEditorHarness.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <deque>
#include <string>

namespace trv::test {

class InputHarness : public ModuleEditorHarness {
protected:
    // The input members whose rows the fixture makes.
    static constexpr const char *kInputs[] = {"P6", "P23", "P21", "LED", "P4", "O0"};

    std::vector<TMemberRow> Members() const override
    {
        return {
            {"P6", 3, 5, 3, "PQN_24", "Drukknop hal", "PINS = 6, MODINFO1 = 5, MODINFO2 = 3"},
            {"P23", 3, 6, 3, "PQN_23", "Drukknop keuken", "PINS = 4, MODINFO1 = 2, MODINFO2 = 3"},
            {"P21", 3, 7, 3, "PQN_21", "Drukknop kelder", "PINS = 2, MODINFO1 = 1, MODINFO2 = 3"},
            {"LED", 3, 8, 21, "PB6X6L_24", "Leds living", "PINS = 6, MODINFO4 = 1, MODINFO1 = 1, MODINFO2 = 3"},
            {"P4", 3, 9, 3, "PQN_24", "Drukknop zolder", "PINS = 4, MODINFO1 = 1, MODINFO2 = 3"},
            {"O0", 3, 10, 24, "OPT4_24", "Opto garage", "PINS = 0, MODINFO1 = 1, MODINFO2 = 3"},
            {"R1", 3, 12, 1, "SWC_4", "Lamp keuken"},
            {"BLK", 2, 40, 1, "SWC_4", "Alarm"},
            {"R2", 2, 18, 1, "SWC_4", "Lamp hal"},
        };
    }
    // The default rows of an input member: line 2, connections 1 to 8 by
    // four actions (3 .. 65), the block row (67), the second set of
    // connections 7 and 8 (69 .. 83) and 85 .. 127; SWITCH and REGISTER
    // come in MoreSql.
    static std::vector<TLineRow> DefaultRows(const char *member)
    {
        std::vector<TLineRow> l;
        l.push_back({"PQN", member, 2});
        for (int nr = 3; nr <= 65; nr += 2)
            l.push_back({"PQN", member, nr});
        l.push_back({"PQN", member, 67});
        for (int nr = 69; nr <= 83; nr += 2)
            l.push_back({"PQN", member, nr});
        for (int nr = 85; nr <= 127; ++nr)
            l.push_back({"PQN", member, nr});
        return l;
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (const char *m : kInputs) {
            const auto rows = DefaultRows(m);
            l.insert(l.end(), rows.begin(), rows.end());
        }
        for (const TLineRow &r : MoreLines())
            setLineRow(l, r);
        return l;
    }
    // The rows a test's fixture fills (on the default rows).
    virtual std::vector<TLineRow> MoreLines() const { return {}; }
    QStringList MoreSql() const override
    {
        return {
            QStringLiteral("UPDATE PQN SET SWITCH = 9, \"REGISTER\" = 9 WHERE ACTIONNR = 2"),
            QStringLiteral("UPDATE PQN SET SWITCH = (ACTIONNR - 3) / 8 + 1, \"REGISTER\" = MOD(ACTIONNR - 3, 8) / 2 + 1"
                           " WHERE ACTIONNR BETWEEN 3 AND 65"),
            QStringLiteral("UPDATE PQN SET SWITCH = 10, \"REGISTER\" = 10 WHERE ACTIONNR = 67"),
            QStringLiteral("UPDATE PQN SET SWITCH = 7 + (ACTIONNR - 69) / 8, \"REGISTER\" = 5 + MOD(ACTIONNR - 69, 8) / 2"
                           " WHERE ACTIONNR BETWEEN 69 AND 83"),
            QStringLiteral("UPDATE PQN SET FLANK = 0 WHERE FLANK IS NULL"),
        };
    }
    // Opens the editor on a member and forgets what the opening sent; the
    // opening's question (no module answers it) is over: a question asked
    // in its 2 s would have its answer skipped as the late answer.
    TframePQN *OpenPQN(const QString &member)
    {
        TframePQN *f = OpenEditor<TframePQN>(member, QStringLiteral("PQN"), QStringLiteral("TframePQN"));
        Advance(2001);
        return f;
    }

    // A line of table PQN as the database holds it: ACTIONID FUNCTION ON_OFF FLANK.
    QString StoredLine(const QString &member, int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, FLANK FROM PQN WHERE MEMBERID = ? AND "
                                                  "ACTIONNR = ?"),
                                   {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3 %4")
            .arg(r[0].value(0).toString())
            .arg(r[0].value(1).toInt())
            .arg(r[0].value(2).toInt())
            .arg(r[0].value(3).toInt());
    }
    // The words ProgramSwitchLine writes for a row of member 3.5.
    static std::vector<TWord> switchLine(int nr, int lsb, int msb, int flankByte)
    {
        return programStep(3, 5, lsb, msb, nr) + programStep(3, 5, flankByte, 0, nr + 1);
    }

};

} // namespace trv::test
