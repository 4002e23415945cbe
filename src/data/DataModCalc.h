#pragma once
// The calculated fields of the data module's datasets: for every action
// line the target's group, address and name and the texts of its function
// and flank; for buttons, members and players the linked member.
//
// The rules work on any row type with
//   QVariant get(const QString &field) const;   // invalid when absent or NULL
//   void set(const QString &field, const QVariant &v); // ignored when absent
// so that the data module runs them on its datasets and tests on plain rows.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace datamod {

// Group, address and name of a member (all text), from the dictionary entry
// "group;address;name": split at the first two ';', the rest is the name.
struct TargetInfo {
    QString Group;
    QString Address;
    QString Name;
};
TargetInfo splitTarget(const QString &entry);

struct CalcContext {
    const QHash<QString, QString> *di_ID2GrAdNm = nullptr; // MEMBERID -> group;address;name
    const QStringList *FunctionList = nullptr;             // index = function code 0..15
    const QStringList *FlankList = nullptr;                // index = flank value
    // Split entries by MEMBERID, so the rows of one target share their
    // name's text; emptied whenever the dictionary changes.
    QHash<QString, TargetInfo> *split = nullptr;
    bool lookup(const QString &id, TargetInfo &out) const;
    // Empty for 0, otherwise entry value div 16 (empty beyond the list).
    QString functionText(int value) const;
    // The list's entry, empty for a value it has none for.
    QString flankText(int value) const;
};

inline const QString kUndefinedMember = QStringLiteral("Undefined Member");

// Thrown when a pause or timer target holds no number; the caller logs it.
struct NotANumber {
    QString text;
};

namespace detail {
template <class Row> QString str(const Row &r, const char *f) { return r.get(QLatin1String(f)).toString(); }
template <class Row> int num(const Row &r, const char *f) { return r.get(QLatin1String(f)).toInt(); }
inline bool isDataWord(const QString &id)
{
    return id == QLatin1String("DATAW") || id == QLatin1String("MISCW");
}
template <class Row> void cleared(Row &r)
{
    r.set(QStringLiteral("Aad"), 0);
    r.set(QStringLiteral("Agr"), 0);
    r.set(QStringLiteral("AName"), QString());
    r.set(QStringLiteral("AFct"), QString());
}
template <class Row> void dataFields(Row &r)
{
    r.set(QStringLiteral("Aad"), r.get(QStringLiteral("DATAAD")));
    r.set(QStringLiteral("Agr"), r.get(QStringLiteral("DATAGR")));
    r.set(QStringLiteral("AName"), r.get(QStringLiteral("DATANAME")));
}
// Fills Aad, Agr, AName from the dictionary; an unknown id gives
// "Undefined Member" (when undefinedName) and leaves the rest empty.
template <class Row> bool targetLookup(Row &r, const CalcContext &c, const QString &id, bool undefinedName = true)
{
    TargetInfo t;
    if (c.lookup(id, t)) {
        r.set(QStringLiteral("Aad"), t.Address.toInt());
        r.set(QStringLiteral("Agr"), t.Group.toInt());
        r.set(QStringLiteral("AName"), t.Name);
        return true;
    }
    if (undefinedName)
        r.set(QStringLiteral("AName"), kUndefinedMember);
    return false;
}
template <class Row> void functionText(Row &r, const CalcContext &c)
{
    r.set(QStringLiteral("AFct"), c.functionText(num(r, "FUNCTION")));
}
template <class Row> void flankText(Row &r, const CalcContext &c)
{
    r.set(QStringLiteral("AFlank"), c.flankText(num(r, "FLANK")));
}
inline int toNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw NotANumber{text};
    return v;
}
} // namespace detail

// 1. Action lines (cdsCalcFields, cdsCJ8CalcFields); also MTREACT.
template <class Row> void actionRule(Row &r, const CalcContext &c)
{
    const QString id = detail::str(r, "ACTIONID");
    if (id.isEmpty())
        detail::cleared(r);
    else
        detail::targetLookup(r, c, id);
    if (detail::isDataWord(id))
        detail::dataFields(r);
    detail::functionText(r, c);
}

// 2. Input-module lines (cdsPQNCalcFields): push pulses and data words show
// their data, flank 5 is the pulse counter.
template <class Row> void inputRule(Row &r, const CalcContext &c)
{
    const QString id = detail::str(r, "ACTIONID");
    if (!id.isEmpty()) {
        if (id.left(9) == QLatin1String("PushPulse") || detail::isDataWord(id))
            detail::dataFields(r);
        else
            detail::targetLookup(r, c, id);
        detail::flankText(r, c);
        if (detail::num(r, "FLANK") == 5) {
            r.set(QStringLiteral("Aad"), 0);
            r.set(QStringLiteral("Agr"), 0);
            r.set(QStringLiteral("AName"), QStringLiteral("Pulsteller"));
            r.set(QStringLiteral("AFlank"), QStringLiteral("----"));
        }
    } else {
        detail::cleared(r);
    }
    detail::functionText(r, c);
}

// 3. Relay step logic (offset 42 for SWC, 65 for OLDLOGIC): internal pauses
// and, on the relay module, its timer value. Throws NotANumber when a pause
// or timer holds no number; the fields set so far stay.
template <class Row> void relayRule(Row &r, const CalcContext &c, int offset, bool relayModule)
{
    const QString id = detail::str(r, "ACTIONID");
    if (id.isEmpty())
        detail::cleared(r);
    else
        detail::targetLookup(r, c, id);
    r.set(QStringLiteral("AActionNr"), detail::num(r, "ACTIONNR") - offset);
    if (id.startsWith(QLatin1String("PAUZE"))) {
        const int aad = detail::toNumber(id.mid(6));
        const int agr = detail::toNumber(id.mid(5, 1));
        r.set(QStringLiteral("Aad"), aad);
        r.set(QStringLiteral("Agr"), agr);
        const int secondsDigit = relayModule ? 1 : 8;
        r.set(QStringLiteral("AName"), QStringLiteral("Internal Pauze: ") + QString::number(aad)
                                           + (agr == secondsDigit ? QStringLiteral(" sec") : QStringLiteral(" min")));
    }
    if (relayModule && id.startsWith(QLatin1String("RELTIM"))) {
        const int aad = detail::toNumber(id.mid(6));
        r.set(QStringLiteral("Aad"), aad);
        r.set(QStringLiteral("Agr"), 0);
        r.set(QStringLiteral("AName"), QStringLiteral("Timer Value: ") + QString::number(aad));
    }
    if (detail::isDataWord(id))
        detail::dataFields(r);
    detail::functionText(r, c);
}

// 4. Clock lines: function 17 shows "****".
template <class Row> void clockRule(Row &r, const CalcContext &c)
{
    actionRule(r, c);
    if (detail::num(r, "FUNCTION") == 17)
        r.set(QStringLiteral("AFct"), QStringLiteral("****"));
}

// 5. Touchscreen lines.
template <class Row> void touchRule(Row &r, const CalcContext &c)
{
    const QString id = detail::str(r, "ACTIONID");
    if (!id.isEmpty()) {
        if (detail::isDataWord(id))
            detail::dataFields(r);
        else
            detail::targetLookup(r, c, id);
        const int flank = detail::num(r, "FLANK");
        if (flank >= 0 && flank <= 255)
            detail::flankText(r, c);
    } else {
        detail::cleared(r);
    }
    detail::functionText(r, c);
}

// 6. App-designer actions. MTACT shows nothing for an unknown target; the
// communication and speed-button actions show "Undefined Member".
template <class Row> void designerActionRule(Row &r, const CalcContext &c, bool unknownShowsNothing)
{
    const QString id = detail::str(r, "ACTIONID");
    if (id.isEmpty()) {
        detail::cleared(r);
    } else if (detail::targetLookup(r, c, id, !unknownShowsNothing) || !unknownShowsNothing) {
        detail::flankText(r, c);
    }
    if (detail::isDataWord(id))
        detail::dataFields(r);
    detail::functionText(r, c);
}

// 7. Buttons: the target's group, address and name, or nothing.
template <class Row> void buttonRule(Row &r, const CalcContext &c)
{
    TargetInfo t;
    if (c.lookup(detail::str(r, "ACTIONID"), t)) {
        r.set(QStringLiteral("IndAd"), t.Address.toInt());
        r.set(QStringLiteral("IndGr"), t.Group.toInt());
        r.set(QStringLiteral("ActionCapt"), t.Name);
    }
}

// 8./9. A linked member shown in three fields (members: SCREENID; players:
// MEMBERID).
template <class Row>
void linkedMemberRule(Row &r, const CalcContext &c, const char *idField, const QString &addressField,
                      const QString &groupField, const QString &nameField)
{
    const QString id = detail::str(r, idField);
    if (id.isEmpty()) {
        r.set(addressField, 0);
        r.set(groupField, 0);
        r.set(nameField, QString());
        return;
    }
    TargetInfo t;
    if (c.lookup(id, t)) {
        r.set(addressField, t.Address.toInt());
        r.set(groupField, t.Group.toInt());
        r.set(nameField, t.Name);
    } else {
        r.set(nameField, kUndefinedMember);
    }
}

// 11. Read-out bytes: on/off, flank, function and group of one line.
template <class Row> void readOutRule(Row &r, const CalcContext &c)
{
    const int lsb1 = detail::num(r, "LSB1");
    const int msb = detail::num(r, "MSB");
    int f;
    if (lsb1 >= 128 || msb > 0) {
        r.set(QStringLiteral("On_Off"), -1);
        f = lsb1 - 128;
    } else {
        r.set(QStringLiteral("On_Off"), 0);
        f = lsb1;
    }
    static const QHash<int, int> flanks{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 4}, {32, 5}, {64, 9}, {68, 10}};
    r.set(QStringLiteral("Flank"), flanks.value(f, f));
    r.set(QStringLiteral("Function"), (msb / 16) * 16);
    r.set(QStringLiteral("Group"), msb % 16);
    const int code = msb / 16;
    QString text = QStringLiteral("-");
    if (code != 0 && c.FunctionList && code < c.FunctionList->size())
        text = c.FunctionList->at(code);
    r.set(QStringLiteral("AFct"), text);
}

} // namespace datamod
