#pragma once
// A project of the program's own shape at any size, for the tests and the
// benchmarks that take a project through its paths at scale:
//   - ScaleShape and fillScaleProject: members (relays, group m / 250,
//     address 1 + m % 250) with their action lines, each line targeting
//     another member, optionally every line with a name of its own (texts
//     that are all different: nothing to share);
//   - ScaleExpected: what the action table should hold after the generator
//     and a known set of edits, compared with the file and with the dataset
//     without holding a copy of every line (a million lines stay cheap);
//   - applyScaleEdits: those edits through the shared data module, as an
//     editor posts them (texts, numbers, a line deleted, one added, a
//     member renamed);
//   - BusTraffic: the fake bus on a thread of its own, sending module
//     telegrams at a steady pace while the window thread works, so they
//     pile up in the link's socket whenever that thread is busy.
// Header-only: it needs the data module and the fakes.
#include "data/DataMod.h"
#include "fakes/bus/FakeBus.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace trv::test {

struct ScaleShape {
    int members = 1000;
    int linesPerMember = 100;
    bool lineNames = false; // DATANAME "lijn m/l" on every line, else NULL

    int lines() const { return members * linesPerMember; }
    static QString memberId(int m) { return QString::number(1000000 + m * 7919); }
    // The member's number, -1 for an id the generator does not make.
    static int memberNumber(const QString &id)
    {
        const int n = id.toInt() - 1000000;
        return n >= 0 && n % 7919 == 0 ? n / 7919 : -1;
    }
    static int group(int m) { return m / 250; }
    static int address(int m) { return 1 + m % 250; }
    static QString memberName(int m) { return QStringLiteral("Member %1").arg(m); }
};

// One action line's values as stored.
struct ScaleLine {
    QString actionId;
    int function = 48;
    int onOff = -1;
    QString name; // null: NULL
    bool operator==(const ScaleLine &o) const
    {
        return actionId == o.actionId && function == o.function && onOff == o.onOff && name == o.name
               && name.isNull() == o.name.isNull();
    }
    QString text() const
    {
        return QStringLiteral("%1 %2 %3 %4").arg(actionId).arg(function).arg(onOff).arg(name.isNull() ? QStringLiteral("NULL") : name);
    }
};

inline ScaleLine generatedLine(const ScaleShape &s, int m, int l)
{
    return {ScaleShape::memberId((m + l) % s.members), 48, -1,
            s.lineNames ? QStringLiteral("lijn %1/%2").arg(m).arg(l) : QString()};
}

// Writes the members and their lines in one transaction, with two
// statements prepared once (the set-up is not what a benchmark measures).
// Throws what the database throws.
inline void fillScaleProject(db::Database &db, const ScaleShape &s)
{
    db.startTransaction();
    QSqlQuery m(db.handle()), l(db.handle());
    m.prepare(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE)"
                             " VALUES (?, ?, ?, ?, 'SWC_7', 1)"));
    l.prepare(QStringLiteral("INSERT INTO SWC (MEMBERID, ACTIONID, \"FUNCTION\", ON_OFF, ACTIONNR, DATANAME)"
                             " VALUES (?, ?, ?, ?, ?, ?)"));
    for (int mi = 0; mi < s.members; ++mi) {
        m.bindValue(0, ScaleShape::memberId(mi));
        m.bindValue(1, ScaleShape::memberName(mi));
        m.bindValue(2, ScaleShape::group(mi));
        m.bindValue(3, ScaleShape::address(mi));
        if (!m.exec())
            throw Error(QStringLiteral("EIBNativeException"), m.lastError().text());
        for (int li = 0; li < s.linesPerMember; ++li) {
            const ScaleLine line = generatedLine(s, mi, li);
            l.bindValue(0, ScaleShape::memberId(mi));
            l.bindValue(1, line.actionId);
            l.bindValue(2, line.function);
            l.bindValue(3, line.onOff);
            l.bindValue(4, li);
            l.bindValue(5, line.name.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(line.name));
            if (!l.exec())
                throw Error(QStringLiteral("EIBNativeException"), l.lastError().text());
        }
    }
    m.finish();
    l.finish();
    db.commit();
}

// The generated project with the lines and names changed since.
class ScaleExpected {
public:
    explicit ScaleExpected(const ScaleShape &s) : m_shape(s) {}
    const ScaleShape &shape() const { return m_shape; }

    void set(int m, int nr, const ScaleLine &line) { m_changed[{m, nr}] = line; }
    void remove(int m, int nr) { m_changed[{m, nr}] = std::nullopt; }
    void rename(int m, const QString &name) { m_names[m] = name; }

    std::optional<ScaleLine> line(int m, int nr) const
    {
        const auto it = m_changed.find({m, nr});
        if (it != m_changed.end())
            return it->second;
        if (m < 0 || m >= m_shape.members || nr < 0 || nr >= m_shape.linesPerMember)
            return std::nullopt;
        return generatedLine(m_shape, m, nr);
    }
    int lineCount() const
    {
        int n = m_shape.lines();
        for (const auto &[key, line] : m_changed) {
            const bool generated = key.second >= 0 && key.second < m_shape.linesPerMember;
            n += (line ? 1 : 0) - (generated ? 1 : 0);
        }
        return n;
    }
    QString memberName(int m) const { return m_names.count(m) ? m_names.at(m) : ScaleShape::memberName(m); }

    // What the file holds against what is expected: the first differences
    // (at most 20) as text, none when every line and name is as expected.
    QStringList differences(db::Database &db) const
    {
        Walk w(*this);
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF, DATANAME FROM SWC"));
        while (q.next())
            w.line(q.value(0).toString(), q.value(1).toInt(),
                   {q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt(), nullable(q.value(5))});
        q.exec(QStringLiteral("SELECT MEMBERID, NAME FROM MEMBERS"));
        while (q.next())
            w.member(q.value(0).toString(), q.value(1).toString());
        return w.end();
    }
    // The same for the open datasets: every member of `members`, its lines
    // as `lines` shows them as its detail (both unfiltered first).
    QStringList differences(DataSet &members, DataSet &lines) const
    {
        Walk w(*this);
        members.setFiltered(false);
        lines.setFiltered(false);
        for (members.first(); !members.eof(); members.next()) {
            const QString id = members.fieldByName(QStringLiteral("MEMBERID")).asString();
            w.member(id, members.fieldByName(QStringLiteral("NAME")).asString());
            for (lines.first(); !lines.eof(); lines.next())
                w.line(lines.fieldByName(QStringLiteral("MEMBERID")).asString(), lines.fieldByName(QStringLiteral("ACTIONNR")).asInteger(),
                       {lines.fieldByName(QStringLiteral("ACTIONID")).asString(), lines.fieldByName(QStringLiteral("FUNCTION")).asInteger(),
                        lines.fieldByName(QStringLiteral("ON_OFF")).asInteger(), nullable(lines.fieldByName(QStringLiteral("DATANAME")).value())});
        }
        return w.end();
    }

private:
    static QString nullable(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

    // Every line seen once and as expected, every expected one seen.
    class Walk {
    public:
        explicit Walk(const ScaleExpected &e) : m_e(e), m_seen(size_t(e.m_shape.lines()), false) {}
        void line(const QString &id, int nr, const ScaleLine &got)
        {
            ++m_lines;
            const int m = ScaleShape::memberNumber(id);
            const std::optional<ScaleLine> want = m_e.line(m, nr);
            if (!want)
                return note(QStringLiteral("%1/%2: not expected, holds %3").arg(id).arg(nr).arg(got.text()));
            if (!(got == *want))
                note(QStringLiteral("%1/%2: %3 instead of %4").arg(id).arg(nr).arg(got.text(), want->text()));
            const bool generated = nr < m_e.m_shape.linesPerMember;
            if (generated && m_seen[size_t(m * m_e.m_shape.linesPerMember + nr)])
                note(QStringLiteral("%1/%2: twice").arg(id).arg(nr));
            if (generated)
                m_seen[size_t(m * m_e.m_shape.linesPerMember + nr)] = true;
        }
        void member(const QString &id, const QString &name)
        {
            ++m_members;
            const int m = ScaleShape::memberNumber(id);
            if (m < 0 || m >= m_e.m_shape.members)
                note(QStringLiteral("member %1: not expected").arg(id));
            else if (name != m_e.memberName(m))
                note(QStringLiteral("member %1: named %2 instead of %3").arg(id, name, m_e.memberName(m)));
        }
        QStringList end()
        {
            if (m_lines != m_e.lineCount())
                note(QStringLiteral("%1 lines instead of %2").arg(m_lines).arg(m_e.lineCount()));
            if (m_members != m_e.m_shape.members)
                note(QStringLiteral("%1 members instead of %2").arg(m_members).arg(m_e.m_shape.members));
            return m_notes;
        }

    private:
        void note(const QString &text)
        {
            if (m_notes.size() < 20)
                m_notes << text;
        }
        const ScaleExpected &m_e;
        std::vector<bool> m_seen;
        int m_lines = 0, m_members = 0;
        QStringList m_notes;
    };

    ScaleShape m_shape;
    std::map<std::pair<int, int>, std::optional<ScaleLine>> m_changed;
    std::map<int, QString> m_names;
};

// The member's lines with ACTIONNR >= from, through the action table's
// filter on its detail of the member: the differences from what is
// expected (as ScaleExpected::differences gives them).
inline QStringList scaleFilterDifferences(TDataModuleKVS &dm, const ScaleExpected &e, int m, int from)
{
    QStringList out;
    DataSet &members = *dm.cdsMembers;
    DataSet &lines = *dm.cdsSWC;
    members.setFiltered(false);
    if (!members.locate(QStringLiteral("MEMBERID"), {ScaleShape::memberId(m)}))
        return {QStringLiteral("member %1 not found").arg(m)};
    if (!lines.setFilter(QStringLiteral("ActionNr >= %1").arg(from)))
        return {QStringLiteral("the filter was refused")};
    lines.setFiltered(true);
    int shown = 0, expected = 0;
    for (lines.first(); !lines.eof(); lines.next(), ++shown) {
        const int nr = lines.fieldByName(QStringLiteral("ACTIONNR")).asInteger();
        const std::optional<ScaleLine> want = e.line(m, nr);
        const QString got = lines.fieldByName(QStringLiteral("DATANAME")).asString();
        if (nr < from || !want || got != want->name)
            out << QStringLiteral("%1/%2 shown with %3").arg(m).arg(nr).arg(got);
    }
    for (int nr = from; nr <= e.shape().linesPerMember; ++nr)
        expected += e.line(m, nr) ? 1 : 0;
    if (shown != expected)
        out << QStringLiteral("%1 lines shown instead of %2").arg(shown).arg(expected);
    lines.setFiltered(false);
    return out;
}

// The edits the scale scenarios make, through the shared data module as an
// editor posts them (each written through on post): for the first, middle
// and last member line 7 gets a new name, target and on/off; the line 50
// of the member at a third is deleted and a line added after its last; the
// second member is renamed. Recorded in e.
inline void applyScaleEdits(TDataModuleKVS &dm, ScaleExpected &e)
{
    const ScaleShape &s = e.shape();
    DataSet &members = *dm.cdsMembers;
    DataSet &lines = *dm.cdsSWC;
    members.setFiltered(false);
    lines.setFiltered(false);
    auto toMember = [&](int m) {
        if (!members.locate(QStringLiteral("MEMBERID"), {ScaleShape::memberId(m)}))
            throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("member %1 not found").arg(m));
    };
    auto toLine = [&](int m, int nr) {
        toMember(m);
        if (!lines.locate(QStringLiteral("MemberID;ActionNr"), {ScaleShape::memberId(m), nr}))
            throw Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1/%2 not found").arg(m).arg(nr));
    };
    for (int m : {0, s.members / 2, s.members - 1}) {
        toLine(m, 7);
        const ScaleLine line{ScaleShape::memberId((m + 1) % s.members), 48, 0, QStringLiteral("nieuw %1").arg(m)};
        lines.edit();
        lines.fieldByName(QStringLiteral("DATANAME")).setAsString(line.name);
        lines.fieldByName(QStringLiteral("ACTIONID")).setAsString(line.actionId);
        lines.fieldByName(QStringLiteral("ON_OFF")).setAsInteger(line.onOff);
        lines.post();
        e.set(m, 7, line);
    }
    const int third = s.members / 3;
    toLine(third, 50);
    lines.remove();
    e.remove(third, 50);
    toMember(third);
    const ScaleLine added{ScaleShape::memberId(third), 48, -1, QStringLiteral("erbij")};
    lines.append();
    lines.fieldByName(QStringLiteral("ACTIONNR")).setAsInteger(s.linesPerMember);
    lines.fieldByName(QStringLiteral("ACTIONID")).setAsString(added.actionId);
    lines.fieldByName(QStringLiteral("FUNCTION")).setAsInteger(added.function);
    lines.fieldByName(QStringLiteral("ON_OFF")).setAsInteger(added.onOff);
    lines.fieldByName(QStringLiteral("DATANAME")).setAsString(added.name);
    lines.post();
    e.set(third, s.linesPerMember, added);
    toMember(1);
    members.edit();
    members.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Hernoemd"));
    members.post();
    e.rename(1, QStringLiteral("Hernoemd"));
}

// The fake bus on a thread of its own (no echo, no modules): once started,
// it sends the words given in turn, one every few milliseconds, whatever
// the window thread is doing.
class BusTraffic {
public:
    using Word = std::pair<std::uint8_t, std::uint8_t>;

    BusTraffic()
    {
        m_thread.start();
        m_bus = new fake::FakeBus;
        m_bus->moveToThread(&m_thread);
        onBus([this] {
            m_bus->setEcho(false);
            if (m_bus->listenTcp())
                m_port = m_bus->tcpPort();
        });
    }
    ~BusTraffic()
    {
        stop();
        onBus([this] { m_bus->deleteLater(); }); // deleted as the thread ends
        m_thread.quit();
        m_thread.wait();
    }
    BusTraffic(const BusTraffic &) = delete;
    BusTraffic &operator=(const BusTraffic &) = delete;

    quint16 port() const { return m_port; }
    int clients()
    {
        int n = 0;
        onBus([&] { n = m_bus->tcpClientCount(); });
        return n;
    }
    // Sends words[0], words[1], ... (round and round) every everyMs.
    void start(std::vector<Word> words, int everyMs)
    {
        onBus([this, words = std::move(words), everyMs] {
            delete m_timer;
            m_timer = new QTimer(m_bus);
            QObject::connect(m_timer, &QTimer::timeout, m_bus, [this, words] {
                const Word w = words[size_t(m_sent.load()) % words.size()];
                m_bus->inject(w.first, w.second);
                ++m_sent;
            });
            m_timer->start(everyMs);
        });
    }
    void stop()
    {
        onBus([this] {
            delete m_timer;
            m_timer = nullptr;
        });
    }
    // Words sent so far: word i is start()'s words[i % size].
    int sent() const { return m_sent.load(); }

    // A telegram from each of the first members of the shape (a switch
    // of group g, address a reporting), as modules send while they work.
    static std::vector<Word> memberWords(const ScaleShape &s, int count = 50)
    {
        std::vector<Word> out;
        for (int m = 0; m < std::min(count, s.members); ++m)
            out.emplace_back(std::uint8_t(ScaleShape::address(m)), std::uint8_t(0x20 + ScaleShape::group(m)));
        return out;
    }

private:
    template <class F> void onBus(F &&f) { QMetaObject::invokeMethod(m_bus, std::forward<F>(f), Qt::BlockingQueuedConnection); }

    QThread m_thread;
    fake::FakeBus *m_bus = nullptr;
    QTimer *m_timer = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_sent{0};
};

} // namespace trv::test
