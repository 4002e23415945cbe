#pragma once
// Code keyboards and a card reader for their editors' tests: K1 an AKQ on
// firmware 42 at 5.4, K41, K43, the AKJ KJ, the XKP X and KX (a VERSION
// without a number), each with the rows the default-row creator gives
// (3-127, 203-327, the master code 3871 at row 123); the reader E1 at 5.9
// with its rows 1 to 4 and E2 with a target on each; relays R1 and R2 (2.17, 2.18) as targets.
#include "support/ModuleEditorHarness.h"

namespace trv::test {

class AccessHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"K1", 5, 4, 6, "AKQ_42", "Voordeur"},   {"K41", 5, 5, 6, "AKQ_41", "Garage"},
                {"K43", 5, 6, 6, "AKQ_43", "Achterdeur"}, {"KJ", 5, 7, 61, "AKQ_42", "Inkom BTicino"},
                {"X", 5, 8, 10, "XKP_42", "Fasttel poort"}, {"KX", 5, 10, 6, "AKQ_x1", "Oud klavier"},
                {"E1", 5, 9, 122, "EID_1", "Kaartlezer"},   {"E2", 5, 11, 122, "EID_1", "Kaartlezer garage"},  {"R1", 2, 17, 1, "SWC_4", "Relais keuken"},
                {"R2", 2, 18, 1, "SWC_4", "Relais living"}};
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int n = 1; n <= 4; ++n) {
            l.push_back({"EID", "E1", n, "", 0, 0});
            l.push_back({"EID", "E2", n, n % 2 ? "R1" : "R2", 48, -1});
        }
        return l;
    }
    QStringList MoreSql() const override
    {
        QStringList sql;
        for (const char *k : {"K1", "K41", "K43", "KJ", "X", "KX"})
            sql << QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 3; BEGIN"
                                  " WHILE (i <= 127) DO BEGIN"
                                  " INSERT INTO AKQ (MemberID, ActionNr, \"FUNCTION\", On_Off) VALUES ('%1', :i, 0, 0);"
                                  " INSERT INTO AKQ (MemberID, ActionNr, \"FUNCTION\", On_Off) VALUES ('%1', :i + 200, 0, 0);"
                                  " i = i + 1; END END")
                       .arg(QLatin1String(k));
        sql << QStringLiteral("UPDATE AKQ SET ActionID = 'DATAW', DataName = '3871' WHERE ActionNr = 123");
        // K1's output 2 has three targets (row 10 free); X's door contact
        // has all four.
        sql << QStringLiteral("UPDATE AKQ SET ActionID = 'R1', \"FUNCTION\" = 48, On_Off = -1 WHERE MemberID = 'K1' AND ActionNr BETWEEN 7 AND 9");
        sql << QStringLiteral("UPDATE AKQ SET ActionID = 'R2', \"FUNCTION\" = 32, On_Off = -1 WHERE MemberID = 'X' AND ActionNr BETWEEN 113 AND 116");
        return sql;
    }

    // A row of the code keyboard's table as the project database holds it:
    // ACTIONID, DATANAME, DATAAD ("missing" without the row).
    QString StoredRow(const QString &member, int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, DATANAME, DATAAD FROM AKQ WHERE MEMBERID = ? AND ACTIONNR = ?"),
                                   {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString(), r[0].value(1).toString(), r[0].value(2).toString());
    }
};

} // namespace trv::test
