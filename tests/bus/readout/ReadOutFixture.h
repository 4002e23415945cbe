#pragma once
// Test members for the read-out: the default action rows of a member type
// (as a new member gets them), compact, and the read-back of a member's
// rows from the project database.
#include "support/BusScreenHarness.h"

#include <QSqlRecord>
#include <deque>
#include <map>

namespace trv::test {

// Strings that must outlive the fixture tables.
inline const char *keepText(const QString &s)
{
    static std::deque<QByteArray> store;
    store.push_back(s.toUtf8());
    return store.back().constData();
}

// The default rows of a type's table for a member: ACTIONNR numbers, with
// the input and clock tables' switch and register.
inline std::vector<TLineRow> DefaultRows(const char *table, const char *member)
{
    const QString t = QString::fromUtf8(table);
    std::vector<TLineRow> r;
    auto range = [&](int from, int to, const char *more = nullptr) {
        for (int nr = from; nr <= to; ++nr)
            r.push_back({table, member, nr, nullptr, 0, 0, more});
    };
    if (t == QLatin1String("PQN")) {
        r.push_back({table, member, 2, nullptr, 0, 0, "SWITCH = 9, REGISTER = 9"});
        for (int s = 1; s <= 8; ++s)
            for (int g = 1; g <= 4; ++g)
                r.push_back({table, member, 3 + 2 * (4 * (s - 1) + g - 1), nullptr, 0, 0,
                             keepText(QStringLiteral("SWITCH = %1, REGISTER = %2").arg(s).arg(g))});
        r.push_back({table, member, 67, nullptr, 0, 0, "SWITCH = 10, REGISTER = 10"});
        for (int s = 7; s <= 8; ++s)
            for (int g = 5; g <= 8; ++g)
                r.push_back({table, member, 69 + 2 * (4 * (s - 7) + g - 5), nullptr, 0, 0,
                             keepText(QStringLiteral("SWITCH = %1, REGISTER = %2").arg(s).arg(g))});
        range(85, 127);
    } else if (t == QLatin1String("RTC")) {
        for (int s = 1; s <= 24; ++s)
            for (int g = 1; g <= 2; ++g)
                r.push_back({table, member, 6 + 5 * (s - 1), nullptr, 0, 0,
                             keepText(QStringLiteral("SWITCH = %1, REGISTER = %2, \"MIN\" = 0, HRS = 0, DOW = 0, "
                                                     "\"DAY\" = 0, MON = 0").arg(s).arg(g))});
        range(106, 125, "SWITCH = 255, REGISTER = 255");
    } else if (t == QLatin1String("HQI")) {
        for (int b = 1; b <= 8; ++b) {
            const int k = 6 + 9 * (b - 1);
            for (int g = 1; g <= 4; ++g)
                r.push_back({table, member, k + 2 * (g - 1), nullptr, 0, 0,
                             keepText(QStringLiteral("SWITCH = %1, REGISTER = %2").arg(b).arg(g))});
            r.push_back({table, member, k + 8});
        }
        range(78, 127);
    } else if (t == QLatin1String("GLW1K") || t == QLatin1String("VSN")) {
        range(2, 40);
    } else if (t == QLatin1String("MVD")) {
        range(3, 40);
    } else if (t == QLatin1String("QTH")) {
        range(8, 40);
    } else if (t == QLatin1String("QSX") || t == QLatin1String("CJ8")) {
        range(3, 127);
    } else if (t == QLatin1String("AKQ")) {
        range(3, 127);
        range(203, 327);
    } else if (t == QLatin1String("QPT")) {
        range(2, 39);
    } else if (t == QLatin1String("HVQ")) {
        range(2, 127);
    } else {
        range(2, 127); // SWC, HCQ, DMX, AN10V, ANQ, PHQ, QPM, AQP
    }
    return r;
}

// One action row as the database holds it.
struct TRowValues {
    QString actionId;
    QVariant function, onOff, flank, dataAd, dataGr;
    QString dataName;
};

// The member's rows of a table by ACTIONNR (the first row of each number).
inline std::map<int, TRowValues> RowsInFile(db::Database &d, const QString &table, const QString &member)
{
    std::map<int, TRowValues> out;
    const bool input = table == QLatin1String("PQN") || table == QLatin1String("HQI") || table == QLatin1String("RTC");
    const QString flank = input ? QStringLiteral("FLANK") : QStringLiteral("NULL");
    for (const QSqlRecord &r : d.select(QStringLiteral("SELECT ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF, %1, DATANAME, "
                                                       "DATAAD, DATAGR FROM %2 WHERE MEMBERID = ? ORDER BY %2ID")
                                            .arg(flank, table),
                                        {member})) {
        const int nr = r.value(0).toInt();
        if (out.count(nr))
            continue;
        out[nr] = TRowValues{r.value(1).toString(), r.value(2), r.value(3), r.value(4), r.value(6), r.value(7),
                             r.value(5).toString()};
    }
    return out;
}

} // namespace trv::test
