#pragma once
// A project with input modules of every kind that virtual control uses:
// PQN modules of version 24 (one free, one with functions on inputs 3 and 7,
// one made before the extended layout with a function on input 8, one with
// a software timer, one without any line) and of version 23, and legacy
// input modules of versions 1.19 and 1.21; relays and a dimmer as targets;
// the virtual-control editor, the picker and the fake bus.
#include "actions/ActionEditors.h"
#include "actions/frVirtSturing.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/ProgramWords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <cstring>

namespace trv::test {

class VirtFixture : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"R1", 2, 5, 1, "SWC_4", "Relais keuken"},
            {"R2", 2, 6, 1, "SWC_4", "Relais hal"},
            {"D1", 4, 17, 2, "GLW1K_13", "Lamp living"},
            {"P24", 5, 1, 3, "PQN_24", "Drukknop hal", "PINS = 2"},
            {"P24F", 5, 2, 3, "PQN_24", "Drukknop berging", "PINS = 2"},
            {"P24S", 5, 3, 3, "PQN_24", "Drukknop zolder", "PINS = 6"},
            {"TMR", 5, 4, 3, "PQN_24", "Drukknop garage", "PINS = 6, PARAM1 = -1, PARAM2 = -1, MODINFO5 = 200"},
            {"P23", 5, 5, 3, "PQN_23", "Drukknop keuken", "PINS = 4"},
            {"NOL", 5, 6, 3, "PQN_24", "Drukknop kelder", "PINS = 6"},
            {"OLD19", 6, 1, 222, "in_1.19", "Oude ingang 1", "PINS = 2"},
            {"OLD21", 6, 2, 222, "in_1.21", "Oude ingang 2", "PINS = 2"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        // Input modules: switches 1 to 8 by registers 1 to 4 on the odd
        // lines 3 to 65; version 24 also 69 to 83 (inputs 7 and 8 by
        // registers 5 to 8), except the one made before that layout.
        for (const char *h : {"P24", "P24F", "P24S", "TMR", "P23"}) {
            for (int nr = 3; nr <= 65; nr += 2)
                l.push_back({"PQN", h, nr});
            if (strcmp(h, "P24S") != 0 && strcmp(h, "P23") != 0)
                for (int nr = 69; nr <= 83; nr += 2)
                    l.push_back({"PQN", h, nr});
        }
        // Legacy input modules: switches 1 to 8 by registers 1 to 5.
        for (const char *h : {"OLD19", "OLD21"})
            for (int nr = 2; nr <= 80; nr += 2)
                l.push_back({"INOLD", h, nr});
        auto set = [&l](const char *table, const char *host, int nr, const char *target, int fct, int on, const char *more) {
            trv::test::setLineRow(l, {table, host, nr, target, fct, on, more});
        };
        // P24: input 7 follows the dimmer (Set on the kitchen relay, and on
        // an extended row the hall relay), input 3 follows the kitchen relay.
        set("PQN", "P24", 51, "D1", 0, -1, "FLANK = 9");
        set("PQN", "P24", 53, "R1", 48, -1, "FLANK = 0");
        set("PQN", "P24", 69, "R2", 32, -1, "FLANK = 2");
        set("PQN", "P24", 19, "R1", 0, -1, "FLANK = 10");
        set("PQN", "P24", 23, "R2", 16, -1, "FLANK = 1"); // its second row was emptied
        // P24S: input 8 in use, without its extended rows.
        set("PQN", "P24S", 59, "R2", 0, -1, "FLANK = 9");
        set("PQN", "P24S", 61, "D1", 32, -1, "FLANK = 1");
        // TMR: the software timer switches the kitchen relay.
        set("PQN", "TMR", 59, "R1", 96, -1, "FLANK = 1");
        // P23: input 7 with one controlled row, input 5 with a faulty trigger flank.
        set("PQN", "P23", 51, "R2", 0, -1, "FLANK = 9");
        set("PQN", "P23", 53, "D1", 48, -1, "FLANK = 1");
        set("PQN", "P23", 35, "R1", 0, -1, "FLANK = 3");
        // Legacy: input 3 follows the dimmer, Set on the kitchen relay in
        // register 2; OLD19 also uses input 6.
        for (const char *h : {"OLD19", "OLD21"}) {
            set("INOLD", h, 22, "D1", 0, -1, "FLANK = 9");
            set("INOLD", h, 24, "R1", 48, -1, "FLANK = 0");
        }
        set("INOLD", "OLD19", 52, "R2", 0, -1, "FLANK = 9");
        return l;
    }
    QStringList MoreSql() const override
    {
        return {
            QStringLiteral("UPDATE PQN SET \"SWITCH\" = (ACTIONNR - 3) / 8 + 1, \"REGISTER\" = MOD(ACTIONNR - 3, 8) / 2 + 1"
                           " WHERE ACTIONNR BETWEEN 3 AND 65"),
            QStringLiteral("UPDATE PQN SET \"SWITCH\" = (ACTIONNR - 69) / 8 + 7, \"REGISTER\" = MOD(ACTIONNR - 69, 8) / 2 + 5"
                           " WHERE ACTIONNR BETWEEN 69 AND 84"),
            QStringLiteral("UPDATE INOLD SET \"SWITCH\" = (ACTIONNR - 2) / 10 + 1, \"REGISTER\" = MOD(ACTIONNR - 2, 10) / 2 + 1"),
            QStringLiteral("UPDATE PQN SET FLANK = 0 WHERE FLANK IS NULL"),
            QStringLiteral("UPDATE INOLD SET FLANK = 0 WHERE FLANK IS NULL"),
        };
    }
    void RegisterEditors() override { RegisterActionEditors(); }

    // The editor, shown as the program shows it.
    TframeVirtSturing *Virt()
    {
        Open(QStringLiteral("VirtSturing"));
        return Editor<TframeVirtSturing>(QStringLiteral("TframeVirtSturing"));
    }
    // The editor on the function of a host's input (a click on its item).
    TframeVirtSturing *OpenOn(const QString &host, int input)
    {
        TframeVirtSturing *f = Virt();
        if (!f)
            return nullptr;
        for (int i = 0; i < f->lvSelect->count(); ++i) {
            QListWidgetItem *item = f->lvSelect->item(i);
            if (item->data(Qt::UserRole).toString() == host && item->data(Qt::UserRole + 1).toInt() == input) {
                f->lvSelect->setCurrentRow(i);
                emit f->lvSelect->itemClicked(item);
                return f;
            }
        }
        return nullptr;
    }
    static QStringList Items(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static QStringList Details(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->data(trv::ui::TwoLineItemDelegate::DetailRole).toString();
        return out;
    }
    // A stored line of a host.
    QVariant Stored(const char *table, const char *host, int nr, const char *field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE MEMBERID = ? AND ACTIONNR = ?")
                               .arg(QLatin1String(field), QLatin1String(table)),
                           {QString::fromLatin1(host), nr});
    }
    QVariant Member(const char *host, const char *field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM MEMBERS WHERE MEMBERID = ?").arg(QLatin1String(field)),
                           {QString::fromLatin1(host)});
    }
    // The words of one row through the Program word: the host's parameter
    // word with its closing line, the action on its line, the flank after it.
    static std::vector<TWord> RowWords(int group, int address, int params, int lsb, int msb, int line, int flank)
    {
        return programStep(group, address, params & 0xFF, params >> 8, 0) + programStep(group, address, lsb, msb, line)
               + programStep(group, address, flank, 0, line + 1);
    }
};

} // namespace trv::test
