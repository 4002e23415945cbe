#pragma once
// A project with touchscreen displays for the touchscreen editor's tests: a
// touchscreen at 5.20 with its rows (as the member creation makes them) and
// a few lines and texts, a touchscreen without rows, a thermostat display
// and a music display (the editor's selection list shows them too) and two
// relays to target.
#include "editors/touch/frHQI.h"
#include "editors/touch/uImageSelHQI.h"
#include "support/ModuleEditorHarness.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace trv::test {

class TouchHarness : public ModuleEditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"T1", 5, 20, 29, "HQI_12", "Touch hal"},
            {"T2", 5, 21, 29, "HQI_12", "Touch zolder"},
            {"QT", 6, 30, 8, "QPT_5", "Display thermostaat"},
            {"QM", 7, 31, 9, "QPM_4", "Display muziek"},
            {"R1", 2, 17, 1, "SWC_4", "Lamp keuken"},
            {"R2", 2, 18, 1, "SWC_4", "Lamp hal"},
        };
    }
    // The rows of T1 as the member creation makes them (the unused rows
    // 78 .. 119 and the texts above the keypad's left out).
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        for (int b = 1; b <= 8; ++b) {
            const int k = 6 + 9 * (b - 1);
            for (int r = 0; r <= 8; r += 2)
                l.push_back({"HQI", "T1", k + r, nullptr, 0, 0, "FLANK = 0"});
        }
        for (int nr = 120; nr <= 127; ++nr)
            l.push_back({"HQI", "T1", nr});
        for (int nr = 1001; nr <= 1031; ++nr)
            l.push_back({"HQI", "T1", nr});
        for (const TLineRow &r : MoreLines())
            setLineRow(l, r);
        return l;
    }
    // The rows the fixture fills: button 1 toggles R1 on a long press and
    // has an off line to R2 and its LED on R2; button 3 sets R2; button 5
    // sets R1; the texts and glyphs of buttons 1 to 8.
    virtual std::vector<TLineRow> MoreLines() const
    {
        return {
            {"HQI", "T1", 6, "R1", 32, -1, "FLANK = 4"},
            {"HQI", "T1", 8, "R2", 48, 0, "FLANK = 1"},
            {"HQI", "T1", 14, "R2", 0, -1, "FLANK = 9"},
            {"HQI", "T1", 24, "R2", 48, -1, "FLANK = 1"},
            {"HQI", "T1", 42, "R1", 48, -1, "FLANK = 1"},
            {"HQI", "T1", 1001, "DATAW", 0, 0, "DATANAME = 'Keuken', DATAAD = 15"},
            {"HQI", "T1", 1002, "DATAW", 0, 0, "DATANAME = 'Hal', DATAAD = 3"},
            {"HQI", "T1", 1003, "DATAW", 0, 0, "DATANAME = 'Bureau', DATAAD = 7"},
            {"HQI", "T1", 1004, "DATAW", 0, 0, "DATANAME = 'Berging', DATAAD = 9"},
            {"HQI", "T1", 1005, "DATAW", 0, 0, "DATANAME = 'Living', DATAAD = 16"},
            {"HQI", "T1", 1006, "DATAW", 0, 0, "DATANAME = 'Tuin', DATAAD = 21"},
            {"HQI", "T1", 1007, "DATAW", 0, 0, "DATANAME = 'Zolder', DATAAD = 23"},
            {"HQI", "T1", 1008, "DATAW", 0, 0, "DATANAME = 'Alles uit', DATAAD = 4"},
        };
    }
    TframeHQI *OpenHQI(const QString &member = QStringLiteral("T1"))
    {
        return OpenEditor<TframeHQI>(member, QStringLiteral("HQI"), QStringLiteral("TframeHQI"));
    }

    // A row of T1 as the database holds it: ACTIONID FUNCTION ON_OFF FLANK
    // DATAAD DATANAME.
    QString StoredRow(int nr, const QString &member = QStringLiteral("T1"))
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF, FLANK, DATAAD, DATANAME FROM HQI "
                                                  "WHERE MEMBERID = ? AND ACTIONNR = ?"),
                                   {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        QStringList parts;
        for (int i = 0; i < 6; ++i)
            parts << r[0].value(i).toString();
        return parts.join(QLatin1Char(' '));
    }

    // T1's programming step.
    static std::vector<TWord> step(int lsb, int msb, int line, int bank = 0) { return programStep(5, 20, lsb, msb, line, bank); }
    // An action line of T1 as target line and flank line.
    static std::vector<TWord> flanked(int nr, int lsb, int msb, int flankByte)
    {
        return step(lsb, msb, nr) + step(flankByte, 0, nr + 1);
    }
    // A Latin-1 text of T1 at bank 1: two characters a word, padded with 0.
    static std::vector<TWord> text(const char *latin1, int address, int words = 8, int bank = 1)
    {
        const QByteArray t = QByteArray(latin1).left(2 * words).leftJustified(2 * words, '\0');
        std::vector<TWord> out;
        for (int j = 0; j < words; ++j)
            out = out + step(std::uint8_t(t[2 * j]), std::uint8_t(t[2 * j + 1]), address + 2 * j, bank);
        return out;
    }
    // The data-select request (function, 0xE0) then (address, 0xD0 + group) of T1.
    static std::vector<TWord> question(int function) { return dataSelect(function, 5, 20); }
    // Whether part stands in words as one run.
    static bool holds(const std::vector<TWord> &words, const std::vector<TWord> &part)
    {
        return std::search(words.begin(), words.end(), part.begin(), part.end()) != words.end();
    }
};

} // namespace trv::test
