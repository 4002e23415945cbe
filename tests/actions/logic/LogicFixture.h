#pragma once
// A project with logic hosts of every kind: SWC_4 and SWC_3 relays with and
// without AND and OR functions (one switched off, one nameless), legacy
// Vintrelais relays (one with an AND function, one free, one holding a step
// machine), and targets (a dimmer, an input module, a legacy input module);
// the AND and OR editors, the picker and the fake bus.
#include "actions/ActionEditors.h"
#include "actions/frANDLogic.h"
#include "actions/frORLogic.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>

namespace trv::test {

// The three words of a programming step of a host.
inline std::vector<TWord> Step(int group, int address, int lsb, int msb, int line)
{
    return {{std::uint8_t(address), std::uint8_t(240 + group)}, {std::uint8_t(lsb), std::uint8_t(msb)}, {std::uint8_t(line), 0}};
}
inline std::vector<TWord> Join(std::initializer_list<std::vector<TWord>> parts)
{
    std::vector<TWord> out;
    for (const std::vector<TWord> &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class LogicFixture : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"AND1", 2, 5, 1, "SWC_4", "Relais keuken", "PARAM9 = -1, PARAM10 = 0, PARAM12 = 0, ANDTEXT = 'Keuken', MODINFO2 = 1, MODINFO3 = 1"},
            {"AND0", 2, 6, 1, "SWC_4", "Relais berging", "PARAM9 = -1, PARAM10 = 0, PARAM12 = 0, MODINFO2 = 1, MODINFO3 = 1"},
            {"OFF", 2, 7, 1, "SWC_3", "Relais garage", "PARAM9 = 0, PARAM10 = 0, PARAM12 = 0, ANDTEXT = 'Garage', MODINFO2 = 4, MODINFO3 = 1"},
            {"ORH", 2, 8, 1, "SWC_4", "Relais tuin", "PARAM9 = 0, PARAM10 = -1, PARAM12 = 0, ORTEXT = 'Tuin', MODINFO2 = 1, MODINFO3 = 1"},
            {"SWC3", 2, 9, 1, "SWC_3", "Relais kelder", "PARAM9 = 0, PARAM10 = 0, PARAM12 = 0, MODINFO2 = 1, MODINFO3 = 1"},
            {"P1A", 3, 1, 228, "P_1.13", "Vintrelais hal", "PARAM9 = -1, PARAM10 = 0, PARAM12 = 0, ANDTEXT = 'Hal', MODINFO2 = 1, MODINFO3 = 1"},
            {"P1F", 3, 2, 228, "P_1.13", "Vintrelais zolder", "PARAM9 = 0, PARAM10 = 0, PARAM12 = 0, MODINFO2 = 1, MODINFO3 = 1"},
            {"P1S", 3, 3, 228, "P_1.13", "Vintrelais kelder", "PARAM9 = 0, PARAM10 = 0, PARAM12 = -1, MODINFO2 = 1, MODINFO3 = 1"},
            {"D1", 4, 17, 2, "GLW1K_13", "Lamp keuken"},
            {"IN", 5, 1, 3, "PQN_24", "Drukknop hal", "PINS = 2"},
            {"OLD", 5, 2, 222, "in_1.19", "Oude ingang", "PINS = 2"},
        };
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l;
        // Every SWC host has its AND and OR blocks, every legacy relay its
        // two blocks; all empty but for the lines below.
        for (const char *h : {"AND1", "AND0", "OFF", "ORH", "SWC3"})
            for (int nr = 14; nr <= 41; ++nr)
                l.push_back({"SWC", h, nr});
        for (const char *h : {"P1A", "P1F", "P1S"})
            for (int nr = 8; nr <= 21; ++nr)
                l.push_back({"OLDLOGIC", h, nr});
        auto set = [&l](const char *table, const char *host, int nr, const char *id, int fct, int on) {
            trv::test::setLineRow(l, {table, host, nr, id, fct, on});
        };
        set("SWC", "AND1", 14, "D1", 48, -1); // condition 1: the lamp is on
        set("SWC", "AND1", 15, "IN", 16, -1); // condition 2: the input is off
        for (int nr = 26; nr <= 29; ++nr)      // the TRUE group is full
            set("SWC", "AND1", nr, "D1", 48, -1);
        set("SWC", "AND1", 30, "D1", 16, -1);  // one FALSE action
        set("SWC", "OFF", 14, "D1", 48, -1);   // the switched-off function keeps a line
        set("SWC", "ORH", 20, "D1", 48, -1);
        set("OLDLOGIC", "P1A", 8, "D1", 48, -1); // a condition not yet 128
        set("OLDLOGIC", "P1A", 13, "D1", 32, -1);
        return l;
    }
    void RegisterEditors() override { RegisterActionEditors(); }
    std::vector<TWord> Words() { return Written(); }
    // Opens an editor on the function of a host (clicking its list item).
    template <class T>
    T *OpenOn(const QString &key, const QString &cls, const QString &host)
    {
        Open(key);
        T *f = Editor<T>(cls);
        if (!f)
            return nullptr;
        for (int i = 0; i < f->lvSelect->count(); ++i)
            if (f->lvSelect->item(i)->data(Qt::UserRole).toString() == host) {
                if (f->lvSelect->currentRow() == i && f->SelectedMember == host)
                    return f; // shown already
                f->lvSelect->setCurrentRow(i);
                emit f->lvSelect->itemClicked(f->lvSelect->item(i));
                return f;
            }
        return host.isEmpty() ? f : nullptr;
    }
    TframeAndLogic *And(const QString &host = QString())
    {
        return OpenOn<TframeAndLogic>(QStringLiteral("AndLogic"), QStringLiteral("TframeAndLogic"), host);
    }
    TframeOrLogic *Or(const QString &host = QString())
    {
        return OpenOn<TframeOrLogic>(QStringLiteral("OrLogic"), QStringLiteral("TframeOrLogic"), host);
    }
    static QStringList Items(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    QVariant Stored(const QString &sql) { return Db().scalar(sql); }
    // A line as it was written through to the project database.
    struct TStoredLine {
        QString id;
        int function = 0, onOff = 0;
    };
    TStoredLine StoredLine(const char *table, const char *member, int nr)
    {
        const auto rows = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM %1 WHERE MEMBERID = ? AND ACTIONNR = ?")
                                          .arg(QLatin1String(table)),
                                      {QString::fromLatin1(member), nr});
        if (rows.isEmpty())
            return {QStringLiteral("<none>")};
        return {rows.first().value(0).toString(), rows.first().value(1).toInt(), rows.first().value(2).toInt()};
    }
    // Fields of a member written through the members dataset, as an editor does.
    void StoreMember(const char *member, std::initializer_list<std::pair<const char *, QVariant>> fields)
    {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        ASSERT_TRUE(m->locate(QStringLiteral("MEMBERID"), {QString::fromLatin1(member)}));
        m->edit();
        for (const auto &[name, value] : fields)
            m->fieldByName(QString::fromLatin1(name)).setValue(value);
        m->post();
    }
    QVariant MemberField(const char *member, const char *field)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM MEMBERS WHERE MEMBERID = ?").arg(QLatin1String(field)),
                           {QString::fromLatin1(member)});
    }
    // A host module on the fake bus.
    fake::FakeBusModule &Module(int group, int address)
    {
        fake::FakeBusModule m;
        m.group = group;
        m.address = address;
        return bus.addModule(m);
    }
};

} // namespace trv::test
