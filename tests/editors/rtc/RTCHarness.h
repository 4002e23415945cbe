#pragma once
// A project of clock modules for the clock editor's tests: an "RTC_83" at
// 1.9, an "RTC_81" at 1.10 and an "RTC_82" at 1.11 with the 68 rows the
// member creation makes (switches 1 to 24 by two registers, 20 condition
// rows), an "RTC_84" at 1.12 made before the conditions existed (48 rows),
// and members to target: relays at 2.17 and 2.18, a software member at 4.1.
#include "editors/rtc/frRTC.h"
#include "support/ModuleEditorHarness.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace trv::test {

class RTCHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"C83", 1, 9, 12, "RTC_83", "Klok tuin", "MODINFO1 = 5"},
            {"C81", 1, 10, 12, "RTC_81", "Klok garage", "MODINFO1 = 5"},
            {"C82", 1, 11, 12, "RTC_82", "Klok zolder", "MODINFO1 = 5"},
            {"C84", 1, 12, 12, "RTC_84", "Klok oud", "MODINFO1 = 5"},
            {"L1", 2, 17, 1, "SWC_4", "Lamp hal"},
            {"L2", 2, 18, 1, "SWC_4", "Lamp keuken"},
            {"V", 4, 1, 4, "VirtM", "Donker"},
        };
    }
    QStringList MoreSql() const override
    {
        QStringList sql;
        for (const char *m : {"C83", "C81", "C82", "C84"}) {
            for (int s = 1; s <= 24; ++s)
                for (int r = 1; r <= 2; ++r)
                    sql << row(m, s, r, 6 + 5 * (s - 1));
            if (strcmp(m, "C84") != 0)
                for (int s = 1; s <= 20; ++s)
                    sql << row(m, 255, 255, 105 + s);
        }
        return sql + MoreRows();
    }
    // Statements a test's fixture adds on the rows above.
    virtual QStringList MoreRows() const { return {}; }
    // "RTC_83" switch 1 in use: L1 toggled at 6:30 Monday to Friday, L2
    // reset as its second action, Set of V as its condition.
    static QStringList Switch1InUse()
    {
        return {
            set("C83", 1, 1, "ACTIONID = 'L1', \"FUNCTION\" = 32, ON_OFF = -1, HRS = 6, \"MIN\" = 30, DOW = 31"),
            set("C83", 1, 2, "ACTIONID = 'L2', \"FUNCTION\" = 16, ON_OFF = -1"),
            QStringLiteral("UPDATE RTC SET ACTIONID = 'V', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'C83' AND SWITCH = 255"
                           " AND ACTIONNR = 106"),
        };
    }

    static QString row(const char *member, int sw, int reg, int nr)
    {
        return QStringLiteral("INSERT INTO RTC (MEMBERID, SWITCH, \"REGISTER\", ACTIONNR, \"FUNCTION\", ON_OFF, \"MIN\", HRS,"
                              " DOW, \"DAY\", MON, FLANK) VALUES ('%1', %2, %3, %4, 0, 0, 0, 0, 0, 0, 0, 0)")
            .arg(QLatin1String(member))
            .arg(sw)
            .arg(reg)
            .arg(nr);
    }
    // An UPDATE of one row of a member: SWITCH and REGISTER name it.
    static QString set(const char *member, int sw, int reg, const char *assignments)
    {
        return QStringLiteral("UPDATE RTC SET %1 WHERE MEMBERID = '%2' AND SWITCH = %3 AND \"REGISTER\" = %4")
            .arg(QLatin1String(assignments), QLatin1String(member))
            .arg(sw)
            .arg(reg);
    }

    TframeRTC *OpenClock(const QString &member)
    {
        return OpenEditor<TframeRTC>(member, QStringLiteral("RTC"), QStringLiteral("TframeRTC"));
    }
    // Selects switch s (1-based) as a click on the list does.
    void Choose(TframeRTC *f, int s)
    {
        f->lvSelAction->setCurrentRow(s - 1);
        Quiet();
    }
    static QString Caption(TframeRTC *f, int s)
    {
        return f->lvSelAction->item(s - 1)->data(TframeRTC::CaptionRole).toString();
    }
    static QString Detail(TframeRTC *f, int s)
    {
        return f->lvSelAction->item(s - 1)->data(TframeRTC::DetailRole).toString();
    }
    // A row as the project database holds it: ACTIONID FUNCTION ON_OFF
    // MIN HRS DOW DAY MON FLANK ACTIONINFO.
    QString Stored(const QString &member, int sw, int reg)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, \"MIN\", HRS, DOW, \"DAY\", MON, FLANK,"
                                                  " ACTIONINFO FROM RTC WHERE MEMBERID = ? AND SWITCH = ? AND \"REGISTER\" = ?"),
                                   {member, sw, reg});
        if (r.size() != 1)
            return QStringLiteral("rows: %1").arg(r.size());
        QStringList out;
        for (int i = 0; i < 10; ++i)
            out << r[0].value(i).toString();
        return out.join(QLatin1Char(' '));
    }
    int RowCount(const QString &member)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM RTC WHERE MEMBERID = ?"), {member}).toInt();
    }
};

} // namespace trv::test
