#pragma once
// A project for the display editors' tests: a temperature sensor with
// preset names (its third empty), two relays, a Nuvo player with source
// names (its third empty), thermostat displays with and without a sensor
// and one lacking its "Preset 2" text row, music displays with and without
// a player, one lacking its player row and one lacking an action row.
#include "support/ModuleEditorHarness.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QTest>

namespace trv::test {

class DisplayHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"S1", 3, 10, 7, "QTH_51", "Sensor living", "STRVAL1 = 'Nacht', STRVAL2 = 'Dag', STRVAL4 = 'Weg'"},
            {"R1", 2, 17, 1, "SWC_4", "Relais keuken"},
            {"R2", 2, 18, 1, "SWC_4", "Relais living"},
            {"P1", 1, 50, 26, "NuVoP", "Nuvo salon",
             "STRVAL1 = 'Radio 1', STRVAL2 = 'Spotify', STRVAL4 = 'TV', STRVAL5 = 'CD', STRVAL6 = 'Bluetooth', "
             "STRVAL7 = 'Podcast', STRVAL8 = 'Tuin'"},
            {"T1", 4, 20, 8, "QPT_61", "Display living", "MODINFO1 = 20"},
            {"T2", 4, 21, 8, "QPT_61", "Display keuken", "MODINFO1 = 60, PARAM1 = -1"},
            {"T3", 4, 22, 8, "QPT_61", "Display zolder", "MODINFO1 = 5"},
            {"T4", 4, 23, 8, "QPT_61", "Display nieuw"},
            {"M1", 5, 40, 9, "QPM_71", "Muziek salon",
             "MODINFO1 = 4, MODINFO2 = 30, MODINFO3 = 1, MODINFO4 = 2, MODINFO5 = 3, MODINFO6 = 4, MODINFO7 = 5, "
             "MODINFO8 = 6, MODINFO9 = 7, MODINFO10 = 8"},
            {"M2", 5, 41, 9, "QPM_71", "Muziek keuken", "MODINFO1 = 8, MODINFO2 = 10"},
            {"M3", 5, 42, 9, "QPM_71", "Muziek bad", "MODINFO1 = 2, MODINFO2 = 10"},
            {"M4", 5, 43, 9, "QPM_71", "Muziek tuin", "MODINFO1 = 2, MODINFO2 = 10"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        // Thermostat displays: rows 2..39 with their six texts (T3 lacks
        // row 20); T1 drives S1 and R1 signals its heating; T3's sensor is
        // no member any more.
        static const char *const texts[] = {"DATANAME = ' Nacht. '", "DATANAME = '  Dag.  '",   "DATANAME = 'Preset3'",
                                            "DATANAME = 'Preset4'",  "DATANAME = 'Man.temp'", "DATANAME = ' Saved! '"};
        for (const char *m : {"T1", "T2", "T3"})
            for (int n = 2; n <= 39; ++n) {
                if (!strcmp(m, "T3") && n == 20)
                    continue;
                if (n >= 16 && n % 4 == 0)
                    l.push_back({"QPT", m, n, "DATAW", 0, 0, texts[(n - 16) / 4]});
                else
                    l.push_back({"QPT", m, n});
            }
        setLineRow(l, {"QPT", "T1", 2, "S1", 48, -1});
        setLineRow(l, {"QPT", "T1", 3, "R1", 48, -1});
        setLineRow(l, {"QPT", "T3", 2, "GONE", 48, -1});
        // Music displays: rows 2..127 with the texts of each block
        // ("BRON<n>A", "BRON<n>B"; Stop "STOP A", "STOP B"), M2's own texts
        // in lower case; M3 lacks row 2, M4 row 25.
        static const QByteArray names[] = {"BRON1", "BRON2", "BRON3", "BRON4", "BRON5", "BRON6", "BRON7", "BRON8", "STOP"};
        static std::vector<QByteArray> more;
        more.clear();
        more.reserve(4 * 18);
        for (const char *m : {"M1", "M2", "M3", "M4"}) {
            const bool lower = !strcmp(m, "M2");
            for (int n = 2; n <= 127; ++n) {
                if ((!strcmp(m, "M3") && n == 2) || (!strcmp(m, "M4") && n == 25))
                    continue;
                const int block = n >= 112 ? 8 : (n - 16) / 12;
                const bool text = (n >= 16 && n <= 101 && (n - 16) % 12 <= 1) || n == 112 || n == 113;
                if (!text) {
                    l.push_back({"QPM", m, n});
                    continue;
                }
                QByteArray name = names[block] + ((n - 16) % 12 == 0 || n == 112 ? " A" : " B");
                if (lower)
                    name = name.toLower();
                more.push_back("DATANAME = '" + name + "'");
                l.push_back({"QPM", m, n, "DATAW", 0, 0, more.back().constData()});
            }
        }
        setLineRow(l, {"QPM", "M1", 2, "P1", 48, -1});
        setLineRow(l, {"QPM", "M1", 24, "R1", 48, -1});
        setLineRow(l, {"QPM", "M1", 121, "R2", 32, -1});
        setLineRow(l, {"QPM", "M2", 2, "GONE", 48, -1});
        return l;
    }

    // A row of a display's table as the project database holds it:
    // "ACTIONID DATANAME", or "missing".
    QString Stored(const QString &table, const QString &member, int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, DATANAME, \"FUNCTION\", ON_OFF FROM %1 WHERE MEMBERID = ? AND ACTIONNR = ?")
                                       .arg(table),
                                   {member, nr});
        if (r.size() != 1)
            return r.empty() ? QStringLiteral("missing") : QStringLiteral("%1 rows").arg(r.size());
        return QStringLiteral("%1 %2").arg(r[0].value(0).toString(), r[0].value(1).toString());
    }
    // How many rows a member has in a table, or with one ACTIONNR.
    int Rows(const QString &table, const QString &member, int nr = -1)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MEMBERID = ?%2")
                               .arg(table, nr < 0 ? QString() : QStringLiteral(" AND ACTIONNR = %1").arg(nr)),
                           {member})
            .toInt();
    }

    // Types a text into a box as an installer does, and confirms it with Enter.
    static void Type(QLineEdit *box, const QString &text, bool enter = true)
    {
        box->selectAll();
        // One key per character with the character as its text, also for
        // one outside Latin-1 (keyClicks would hand over a Latin-1 byte).
        for (const QChar c : text) {
            const Qt::Key key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, box, key, QString(c), Qt::NoModifier);
        }
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }

    // The eight-character text as the module gets it from line `line` on:
    // four programming steps of two character codes each.
    static std::vector<TWord> TextWords(int group, int address, const QByteArray &text, int line)
    {
        const QByteArray t = text.leftJustified(8, ' ', true);
        std::vector<TWord> w;
        for (int i = 0; i < 4; ++i)
            w = w + programStep(group, address, std::uint8_t(t[2 * i]), std::uint8_t(t[2 * i + 1]), line + i);
        return w;
    }
};

} // namespace trv::test
