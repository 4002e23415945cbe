#pragma once
// A project around a status module for its editor's tests: Q at 6.50 with
// the rows a new member gets (lines 3..127), Q0 without any rows, and two
// relays to target.
#include "support/ModuleEditorHarness.h"

#include "data/uOpenDataSets.h"
#include "editors/qsx/uQSX.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

namespace trv::test {

class QSXHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"Q", 6, 50, 27, "QSX_121", "Status hal"},
            {"Q0", 6, 51, 27, "QSX_121", "Status zonder rijen"},
            {"R1", 1, 5, 1, "SWC_4", "Lamp hal"},
            {"R2", 1, 6, 1, "SWC_4", "Lamp keuken"},
        };
    }

    void SetUp() override
    {
        ModuleEditorHarness::SetUp();
        ASSERT_TRUE(DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("Q")}));
        ASSERT_TRUE(createmodules::CreateDefaultRows(createmodules::TRoutine::QSX, QStringLiteral("Q")));
        Quiet();
    }

    // Changes line nr of Q in the database (SQL assignments) before the
    // editor shows it; the shared dataset reads it again.
    void SetLine(int nr, const QString &assignments)
    {
        Db().exec(QStringLiteral("UPDATE QSX SET %1 WHERE MEMBERID = 'Q' AND ACTIONNR = %2").arg(assignments).arg(nr));
        TOpenDataSets::Open(QStringLiteral("QSX"));
    }
    // A line of Q as the database holds it: "ACTIONID FUNCTION ON_OFF".
    QString StoredLine(int nr)
    {
        const auto r = Db().select(
            QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM QSX WHERE MEMBERID = 'Q' AND ACTIONNR = ?"), {nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString(), r[0].value(1).toString(), r[0].value(2).toString());
    }

    TQSX *OpenQSX(const QString &member = QStringLiteral("Q"))
    {
        return OpenEditor<TQSX>(member, QStringLiteral("QSX"), QStringLiteral("TQSX"));
    }

public:
    // Q's words: one line programmed, its parameters (PARAM1..8, then (0, 0)).
    static std::vector<TWord> Line(int lsb, int msb, int line) { return programStep(6, 50, lsb, msb, line); }
    static std::vector<TWord> Parameters(int low) { return {{50, 0xF6}, {std::uint8_t(low), 0}, {0, 0}}; }
};

} // namespace trv::test
