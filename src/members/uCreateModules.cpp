#include "members/uCreateModules.h"

#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/uOpenDataSets.h"
#include "members/RGBWSett.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

#include <QHash>
#include <QSqlRecord>
#include <QSet>
#include <QScopeGuard>

using trv::DataSet;

namespace createmodules {

namespace {

using Values = QList<QPair<QString, QVariant>>;

TRowRun lines(int first, int last, TCells cells = TCells::F0O0)
{
    TRowRun r;
    r.first = first;
    r.last = last;
    r.cells = cells;
    return r;
}

TRowRun grid(int sFirst, int sLast, int rFirst, int rLast, int base, int sStride, int rStride,
             TCells cells = TCells::O0)
{
    TRowRun r;
    r.kind = TRowRun::Grid;
    r.first = sFirst;
    r.last = sLast;
    r.regFirst = rFirst;
    r.regLast = rLast;
    r.base = base;
    r.sStride = sStride;
    r.rStride = rStride;
    r.cells = cells;
    return r;
}

TRowRun fixed(int first, int last, int sw, int reg, TCells cells)
{
    TRowRun r = lines(first, last, cells);
    r.kind = TRowRun::Fixed;
    r.fixedSwitch = sw;
    r.fixedRegister = reg;
    return r;
}

const QString kDataW = QStringLiteral("DATAW");

// A data-word line that shows a text (or a code) on the module.
TLineValues dataText(int nr, const QString &text)
{
    return {nr, {{QStringLiteral("ACTIONID"), kDataW}, {QStringLiteral("DATANAME"), text}}};
}

// A data-word line with its two bytes.
TLineValues dataWord(int nr, int ad, int gr)
{
    return {nr, {{QStringLiteral("ACTIONID"), kDataW}, {QStringLiteral("DATAAD"), ad}, {QStringLiteral("DATAGR"), gr}}};
}

QList<Values> numbered(const QString &field, int first, int last)
{
    QList<Values> rows;
    for (int n = first; n <= last; ++n)
        rows << Values{{field, n}};
    return rows;
}

QList<TRoutineDef> build()
{
    QList<TRoutineDef> t;
    auto routine = [&](TRoutine id, const char *name, const char *table, QList<TRowRun> runs,
                       QList<TLineValues> dataLines = {}) -> TRoutineDef & {
        TRoutineDef d;
        d.id = id;
        d.name = QString::fromLatin1(name);
        d.table = QString::fromLatin1(table);
        d.runs = std::move(runs);
        d.lines = std::move(dataLines);
        t << d;
        return t.last();
    };

    // Plain relay, dimmer, sensor and display tables.
    routine(TRoutine::SWC, "CreateSWCDataSet", "SWC", {lines(2, 127)});
    routine(TRoutine::GLW1K, "CreateGLW1KDataSet", "GLW1K", {lines(2, 40)});
    routine(TRoutine::MVD, "CreateMVDDataSet", "MVD", {lines(3, 40)});
    routine(TRoutine::VSN, "CreateVSNDataSet", "VSN", {lines(2, 40)});
    routine(TRoutine::QTH, "CreateQTHDataSet", "QTH", {lines(8, 40)});
    routine(TRoutine::HCQ, "CreateHCQDataSet", "HCQ", {lines(2, 127)});
    routine(TRoutine::DMX, "CreateDMXDataSet", "DMX", {lines(2, 127)});
    routine(TRoutine::QSX, "CreateQSXDataSet", "QSX", {lines(3, 127)});
    routine(TRoutine::CJ8, "CreateCJ8DataSet", "CJ8", {lines(3, 127)});
    routine(TRoutine::SWQ, "CreateSWQDataSet", "SWQ", {lines(2, 40)});
    routine(TRoutine::AN10V, "CreateAN10VDataSet", "AN10V", {lines(2, 127)});
    routine(TRoutine::ANQ, "CreateANQDataSet", "ANQ", {lines(2, 127)});
    routine(TRoutine::EID, "CreateEIDDataSet", "EID", {lines(1, 4)});
    routine(TRoutine::OldLogic, "CreateOldLogicDataSet", "OldLogic", {lines(8, 21), lines(65, 96)});
    routine(TRoutine::OldDim, "CreateOldDimDataSet", "OldDim", {lines(3, 10)});

    // Code keypad: the default master code in line 123.
    routine(TRoutine::AKQ, "CreateAKQDataSet", "AKQ", {lines(3, 127), lines(203, 327)},
            {dataText(123, QStringLiteral("3871"))});
    // Temperature display: its eight-character texts.
    routine(TRoutine::QPT, "CreateQPTDataSet", "QPT", {lines(2, 39)},
            {dataText(16, QStringLiteral(" Nacht. ")), dataText(20, QStringLiteral("  Dag.  ")),
             dataText(24, QStringLiteral("Preset3")), dataText(28, QStringLiteral("Preset4")),
             dataText(32, QStringLiteral("Man.temp")), dataText(36, QStringLiteral(" Saved! "))});
    {
        // Music display: a channel name in two lines per channel, then two texts.
        QList<TLineValues> texts;
        for (int ch = 1; ch <= 8; ++ch) {
            const QString name = QStringLiteral("KANAAL %1").arg(ch);
            texts << dataText(4 + 12 * ch, name) << dataText(5 + 12 * ch, name);
        }
        texts << dataText(112, QStringLiteral(" Muziek ")) << dataText(113, QStringLiteral("Korvanel"));
        routine(TRoutine::QPM, "CreateQPMDataSet", "QPM", {lines(2, 127)}, texts);
    }
    // Light sensor: its eight threshold words.
    routine(TRoutine::PHQ, "CreatePHQDataSet", "PHQ", {lines(2, 127)},
            {dataWord(4, 79, 0), dataWord(15, 220, 0), dataWord(26, 5, 1), dataWord(37, 203, 1),
             dataWord(48, 56, 2), dataWord(59, 200, 2), dataWord(70, 55, 3), dataWord(81, 240, 2)});

    // Input module: switches 1-8 by registers 1-4 on the odd lines 3-65, the
    // two extra lines 2 and 67, then the extension.
    routine(TRoutine::PQN, "CreatePQNDataSet", "PQN",
            {grid(1, 8, 1, 4, 3, 8, 2), grid(9, 9, 9, 9, 2, 0, 0), grid(10, 10, 10, 10, 67, 0, 0)})
        .then = TRoutine::ExtendPQN;
    routine(TRoutine::ExtendPQN, "ExtendPQNDataSet", "PQN", {grid(7, 8, 5, 8, 69, 8, 2), lines(85, 127, TCells::O0)})
        .onlyMissing = true;

    // Clock: two registers share each switch's line; 106-125 are the clock's own.
    {
        TRowRun timed = grid(1, 24, 1, 2, 6, 5, 0, TCells::F0O0);
        timed.clockFields = true;
        routine(TRoutine::RTC, "CreateRTCDataSet", "RTC", {timed, fixed(106, 125, 255, 255, TCells::Nothing)});
    }
    // Touch panel: per button four register lines and one line after them,
    // then the free lines and the text lines.
    {
        QList<TRowRun> runs;
        for (int b = 1; b <= 8; ++b) {
            const int k = 6 + 9 * (b - 1);
            runs << grid(b, b, 1, 4, k, 0, 2) << lines(k + 8, k + 8);
        }
        runs << lines(78, 127) << lines(1001, 1600);
        routine(TRoutine::HQI, "CreateHQIDataSet", "HQI", runs);
    }
    // Legacy push-button board and infrared receiver.
    routine(TRoutine::InOld, "CreateInOldDataSet", "InOld", {grid(1, 8, 1, 5, 2, 10, 2)});
    routine(TRoutine::OldRC5, "CreateOldRC5DataSet", "OldRC5",
            {grid(0, 63, 1, 1, 2, 1, 0, TCells::F0O0), grid(0, 61, 2, 2, 66, 1, 0, TCells::F0O0)});

    // Access keypad: its lines, then the code table with the production master code.
    {
        TSideRows codes;
        codes.table = QStringLiteral("AQPC");
        codes.rows = numbered(QStringLiteral("ACTIONNR"), 0, 124);
        codes.rows[0] << qMakePair(QStringLiteral("CODEDIGITS"), QVariant(QStringLiteral("7306")));
        routine(TRoutine::AQP, "CreateAQPDataSet", "AQP", {lines(2, 127)}).sides << codes;
    }

    // Air conditioning: lines 6 and 7 carry the data bytes 1 and 2 as the
    // module's own settings (no target), then one settings row and the
    // eight presets.
    {
        auto own = [](int nr, int ad) {
            return TLineValues{nr, {{QStringLiteral("ON_OFF"), -1}, {QStringLiteral("DATANAME"), kDataW},
                                    {QStringLiteral("DATAAD"), ad}, {QStringLiteral("DATAGR"), 0}}};
        };
        TRoutineDef &hvq = routine(TRoutine::HVQ, "CreateHVQDataSet", "HVQ", {lines(2, 127)}, {own(6, 1), own(7, 2)});
        hvq.holdsCreatingModule = true;

        TSideRows sett;
        sett.table = QStringLiteral("HVQSETT");
        Values s{{QStringLiteral("UNITS"), 1}, {QStringLiteral("MEASURE1"), -1}};
        for (int i = 2; i <= 8; ++i)
            s << qMakePair(QStringLiteral("MEASURE%1").arg(i), QVariant(0));
        s << qMakePair(QStringLiteral("BROADCAST"), QVariant(25)) << qMakePair(QStringLiteral("RESPONSE"), QVariant(50))
          << qMakePair(QStringLiteral("UPDATET"), QVariant(30)) << qMakePair(QStringLiteral("MODBERRORT"), QVariant(5));
        for (int i = 1; i <= 8; ++i)
            s << qMakePair(QStringLiteral("DEVICE%1").arg(i), QVariant(QStringLiteral("Airco %1").arg(i)));
        sett.rows << s;
        sett.finish = TSideRows::ApplyClose;

        struct Preset {
            int onOff, mode, airflow, setTmp;
            const char *descr;
            int active;
        };
        static const Preset presets[8] = {
            {2, 4, 2, 36, "Nacht", -1},   {2, 2, 3, 44, "Dag", -1},   {1, 1, 1, 44, "Afwezig", 0},
            {1, 1, 1, 50, "Vakantie", 0}, {1, 1, 1, 38, "Lente", 0},  {1, 1, 1, 34, "Zomer", 0},
            {1, 1, 3, 32, "Herst", 0},    {1, 1, 1, 10, "Hibernate", 0},
        };
        TSideRows pre;
        pre.table = QStringLiteral("HVQPRESET");
        for (int i = 0; i < 8; ++i) {
            const Preset &p = presets[i];
            pre.rows << Values{{QStringLiteral("PRESETNR"), i + 1},    {QStringLiteral("ONOFF"), p.onOff},
                               {QStringLiteral("MODE"), p.mode},       {QStringLiteral("AIRFLOW"), p.airflow},
                               {QStringLiteral("SETTMP"), p.setTmp},   {QStringLiteral("DESCR"), QString::fromLatin1(p.descr)},
                               {QStringLiteral("ACTIVE"), p.active}};
        }
        pre.finish = TSideRows::ApplyCloseOpen;
        hvq.sides << sett << pre;
    }

    // RGBW controller: its lines, then palette, scenes, flashes and the four
    // settings rows, each filled with the factory values right after.
    {
        TRoutineDef &rgbw = routine(TRoutine::RGBW, "CreateRGBWDataSet", "RGBW", {lines(2, 127)});
        rgbw.holdsCreatingModule = true;
        auto side = [](const char *table, QList<Values> rows, void (*filler)(const QString &)) {
            TSideRows s;
            s.table = QString::fromLatin1(table);
            s.rows = std::move(rows);
            s.filler = filler;
            return s;
        };
        rgbw.sides << side("RGBWC", numbered(QStringLiteral("COLORNR"), 0, 35), &TRGBWSett::GenerateDefaultColors)
                   << side("RGBWS", numbered(QStringLiteral("SFEERNR"), 0, 8), &TRGBWSett::GenerateDefaultSferen)
                   << side("RGBWF", numbered(QStringLiteral("FLASHNR"), 1, 4), &TRGBWSett::GenerateDefaultFlashes)
                   << side("RGBWCAMELEON", {Values{}}, &TRGBWSett::GenerateDefaultCameleon)
                   << side("RGBWSURPRISE", {Values{}}, &TRGBWSett::GenerateDefaultSurprise)
                   << side("RGBWCONFIG", {Values{}}, &TRGBWSett::GenerateDefaultConfig)
                   << side("RGBWDMX", {Values{}}, &TRGBWSett::GenerateDefaultDMX);
    }
    return t;
}

// The rows of one table reach the database together when the table is
// saved at the end: one transaction instead of one per row, and a row the
// database refuses is reported once instead of again at every later post.
// Only the plain write-through is held back; a table whose after-post hook
// programs the module keeps it (CreatingModule quiets that one).
class WriteThroughPause {
public:
    WriteThroughPause(TDataModuleKVS &dm, DataSet &ds) : m_ds(ds)
    {
        const datamod::TableDef *t = dm.TableOf(&ds);
        m_paused = t && t->afterPost == datamod::AfterPost::WriteThrough;
        if (m_paused) {
            m_handler = std::move(ds.afterPost);
            ds.afterPost = nullptr;
        }
    }
    ~WriteThroughPause()
    {
        if (m_paused)
            m_ds.afterPost = std::move(m_handler);
    }

private:
    DataSet &m_ds;
    bool m_paused = false;
    DataSet::Handler m_handler;
};

DataSet *openTable(TDataModuleKVS &dm, const QString &table)
{
    DataSet *ds = dm.DataSetByName(table);
    if (!ds)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset ") + table);
    if (!ds->active())
        TOpenDataSets::OpenADataSet(ds);
    if (!ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), ds->name() + QStringLiteral(" cannot be opened"));
    return ds;
}

void setIfField(DataSet &ds, const QString &name, const QVariant &v)
{
    trv::Field *f = ds.findField(name);
    if (!f)
        ds.raise(QStringLiteral("Field '%1' not found").arg(name));
    f->setValue(v);
}

// Appends one row with the member's id and the given values and posts it.
void appendRow(DataSet &ds, const QString &memberId, const Values &values)
{
    ds.append();
    try {
        ds.fieldByName(QStringLiteral("MEMBERID")).setValue(memberId);
        for (const auto &v : values)
            setIfField(ds, v.first, v.second);
        ds.post();
    } catch (...) {
        if (ds.state() != trv::DataSetState::Browse)
            ds.cancel();
        throw;
    }
}

Values lineValues(const TRowRun &run, int nr, int sw, int reg)
{
    Values v{{QStringLiteral("ACTIONNR"), nr}};
    if (run.kind != TRowRun::Lines) {
        v << qMakePair(QStringLiteral("SWITCH"), QVariant(sw)) << qMakePair(QStringLiteral("REGISTER"), QVariant(reg));
    }
    if (run.cells == TCells::F0O0)
        v << qMakePair(QStringLiteral("FUNCTION"), QVariant(0));
    if (run.cells != TCells::Nothing)
        v << qMakePair(QStringLiteral("ON_OFF"), QVariant(0));
    if (run.clockFields)
        for (const char *f : {"MIN", "HRS", "DOW", "DAY", "MON"})
            v << qMakePair(QString::fromLatin1(f), QVariant(0));
    return v;
}

// Calls f(actionNr, switch, register) for every line of the run, in order.
template<typename F>
void forEachLine(const TRowRun &run, F f)
{
    switch (run.kind) {
    case TRowRun::Lines:
        for (int nr = run.first; nr <= run.last; ++nr)
            f(nr, 0, 0);
        break;
    case TRowRun::Fixed:
        for (int nr = run.first; nr <= run.last; ++nr)
            f(nr, run.fixedSwitch, run.fixedRegister);
        break;
    case TRowRun::Grid:
        for (int s = run.first; s <= run.last; ++s)
            for (int r = run.regFirst; r <= run.regLast; ++r)
                f(run.base + run.sStride * (s - run.first) + run.rStride * (r - run.regFirst), s, r);
        break;
    }
}

// Appends rows (the body throws on the first failure), then stores what was
// appended however the body ended. False when anything failed.
template<typename Body>
bool appendAndStore(TDataModuleKVS &dm, DataSet &ds, const QString &where, TSideRows::Finish finish, Body body)
{
    bool ok = true;
    {
        WriteThroughPause pause(dm, ds);
        try {
            body();
        } catch (const std::exception &e) {
            trv::logException(where, e);
            ok = false;
        }
    }
    switch (finish) {
    case TSideRows::Save:
        // The apply gives each new row its key, so the table need not be
        // read again: in a large project that would read every member's
        // lines once per new member.
        ok &= TOpenDataSets::SaveADataSet(&ds, false);
        break;
    case TSideRows::ApplyClose:
    case TSideRows::ApplyCloseOpen:
        try {
            TDataModuleKVS::ApplyUpdates(ds);
        } catch (const std::exception &e) {
            trv::logException(where + QStringLiteral("/apply"), e);
        }
        if (ds.changeCount() > 0) {
            trv::logError(where, QStringLiteral("%1 row(s) of %2 not stored").arg(ds.changeCount()).arg(ds.name()));
            ok = false;
        }
        ok &= TOpenDataSets::CloseADataSet(&ds);
        if (finish == TSideRows::ApplyCloseOpen && !ds.active())
            TOpenDataSets::OpenADataSet(&ds);
        break;
    }
    return ok;
}

// The line numbers the member holds in the table. An open table is read on
// a second cursor of its own, so that its filter and position stay; of a
// closed one in the project database only the member's lines are read.
QSet<int> heldLines(TDataModuleKVS &dm, DataSet &ds, const QString &memberId)
{
    QSet<int> held;
    const datamod::TableDef *t = dm.TableOf(&ds);
    if (!ds.active() && t && dm.fdcLocal() && TDataModuleKVS::StoredLocally(ds)) {
        for (const QSqlRecord &r : dm.fdcLocal()->select(
                 QStringLiteral("SELECT ACTIONNR FROM %1 WHERE MEMBERID = ?").arg(t->table), {memberId}))
            held.insert(r.value(0).toInt());
        return held;
    }
    if (!ds.active())
        openTable(dm, ds.name());
    auto c = ds.clone(true);
    c->clearMasterSource();
    c->setFiltered(false);
    for (c->first(); !c->eof(); c->next())
        if (c->fieldByName(QStringLiteral("MEMBERID")).asString() == memberId)
            held.insert(c->fieldByName(QStringLiteral("ACTIONNR")).asInteger());
    return held;
}

// Rows the database refused through an insert cursor go to the table's own
// dataset, opened for them, where they stay pending as a refused row of an
// open table does: they are tried again with the table's next save.
void keepRefused(TDataModuleKVS &dm, DataSet &refused, DataSet &table, const QString &where)
{
    if (refused.changeCount() == 0)
        return;
    trv::logError(where, QStringLiteral("%1 row(s) of %2 not stored; kept pending in the table")
                             .arg(refused.changeCount()).arg(table.name()));
    // The rows the apply stored carry the keys the database gave them.
    const QString key = refused.keyFieldName();
    const int keyIndex = refused.fieldNames().indexOf(key);
    QSet<QString> stored;
    for (const trv::UpdateRecord &rec : refused.lastApplied())
        if (keyIndex >= 0 && size_t(keyIndex) < rec.values.size() && rec.values[size_t(keyIndex)].isValid())
            stored.insert(rec.values[size_t(keyIndex)].toString());
    if (!table.active())
        openTable(dm, table.name());
    WriteThroughPause pause(dm, table);
    for (refused.first(); !refused.eof(); refused.next()) {
        if (keyIndex >= 0 && stored.contains(refused.field(keyIndex).asString()))
            continue;
        table.append();
        try {
            for (int i = 0; i < refused.fieldCount(); ++i) {
                const trv::Field &f = refused.field(i);
                if (f.isCalculated() || f.fieldName().compare(key, Qt::CaseInsensitive) == 0 || f.isNull())
                    continue;
                table.fieldByName(f.fieldName()).setValue(f.value());
            }
            table.post();
        } catch (...) {
            if (table.state() != trv::DataSetState::Browse)
                table.cancel();
            throw;
        }
    }
}

bool appendLines(TDataModuleKVS &dm, const TRoutineDef &r, const QString &memberId)
{
    const QString where = QStringLiteral("uCreateModules.") + r.name;
    DataSet *table = dm.DataSetByName(r.table);
    if (!table)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset ") + r.table);
    QHash<int, const TLineValues *> special;
    for (const TLineValues &l : r.lines)
        special.insert(l.actionNr, &l);
    const QSet<int> held = r.onlyMissing ? heldLines(dm, *table, memberId) : QSet<int>();
    // An open table takes the lines itself, so that it shows them; a closed
    // one is not read for one member's lines.
    std::unique_ptr<DataSet> cursor = table->active() ? nullptr : dm.InsertCursor(*table);
    DataSet &ds = cursor ? *cursor : *table;
    bool ok = appendAndStore(dm, ds, where, TSideRows::Save, [&] {
        for (const TRowRun &run : r.runs)
            forEachLine(run, [&](int nr, int sw, int reg) {
                if (held.contains(nr))
                    return;
                Values v = lineValues(run, nr, sw, reg);
                if (const TLineValues *l = special.value(nr))
                    v += l->values;
                appendRow(ds, memberId, v);
            });
    });
    if (cursor && cursor->changeCount() > 0) {
        ok = false;
        keepRefused(dm, *cursor, *table, where);
    }
    return ok;
}

bool appendSide(TDataModuleKVS &dm, const TRoutineDef &r, const TSideRows &side, const QString &memberId)
{
    const QString where = QStringLiteral("uCreateModules.") + r.name + QLatin1Char('/') + side.table;
    DataSet *ds = openTable(dm, side.table);
    bool ok = appendAndStore(dm, *ds, where, side.finish, [&] {
        for (const Values &row : side.rows)
            appendRow(*ds, memberId, row);
    });
    if (side.filler)
        side.filler(memberId);
    return ok;
}

} // namespace

const QList<TRoutineDef> &Routines()
{
    static const QList<TRoutineDef> t = build();
    return t;
}

const TRoutineDef *FindRoutine(TRoutine id)
{
    for (const TRoutineDef &r : Routines())
        if (r.id == id)
            return &r;
    return nullptr;
}

bool CreateDefaultRows(TRoutine id, const QString &MemberID)
{
    const TRoutineDef *r = FindRoutine(id);
    if (!r)
        return true; // the type has no rows
    const QString where = QStringLiteral("uCreateModules.") + r->name;
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm) {
        trv::logError(where, QStringLiteral("no data module"));
        return false;
    }
    bool ok = true;
    {
        // Cleared on every exit, also when a step throws.
        if (r->holdsCreatingModule)
            dm->CreatingModule = true;
        const auto clear = qScopeGuard([&] {
            if (r->holdsCreatingModule)
                dm->CreatingModule = false;
        });
        try {
            if (!r->table.isEmpty())
                ok &= appendLines(*dm, *r, MemberID);
            for (const TSideRows &side : r->sides)
                ok &= appendSide(*dm, *r, side, MemberID);
        } catch (const std::exception &e) {
            trv::logException(where, e);
            ok = false;
        }
    }
    if (r->then != TRoutine::None)
        ok &= CreateDefaultRows(r->then, MemberID);
    if (!ok)
        trv::logError(where, QStringLiteral("rows of member %1 not complete").arg(MemberID));
    return ok;
}

bool ExtendANQ(const QString &MemberID)
{
    const QString where = QStringLiteral("uCreateModules.ExtendANQDataSet");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm) {
        trv::logError(where, QStringLiteral("no data module"));
        return false;
    }
    try {
        DataSet *ds = openTable(*dm, QStringLiteral("ANQ"));
        ds->setFiltered(false);
        // The member's last line, looked up on a second cursor of its own.
        auto c = ds->clone(true);
        c->clearMasterSource();
        c->setIndexFieldNames(QStringLiteral("MEMBERID;ACTIONNR"));
        int lastNr = -1;
        for (c->first(); !c->eof(); c->next())
            if (c->fieldByName(QStringLiteral("MEMBERID")).asString() == MemberID)
                lastNr = c->fieldByName(QStringLiteral("ACTIONNR")).asInteger();
        c.reset();
        // Only the short layout of the older firmware ends at 40.
        if (lastNr != 40)
            return true;
        TRoutineDef extend;
        extend.name = QStringLiteral("ExtendANQDataSet");
        extend.table = QStringLiteral("ANQ");
        extend.runs = {lines(41, 127, TCells::O0)};
        return appendLines(*dm, extend, MemberID);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

} // namespace createmodules

using createmodules::CreateDefaultRows;
using createmodules::TRoutine;

void CreateSWCDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::SWC, MemberID); }
void CreateGLW1KDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::GLW1K, MemberID); }
void CreatePQNDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::PQN, MemberID); }
void ExtendPQNDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::ExtendPQN, MemberID); }
void CreateMVDDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::MVD, MemberID); }
void CreateAKQDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::AKQ, MemberID); }
void CreateQTHDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::QTH, MemberID); }
void CreateQPTDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::QPT, MemberID); }
void CreateQPMDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::QPM, MemberID); }
void CreatePHQDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::PHQ, MemberID); }
void CreateRTCDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::RTC, MemberID); }
void CreateANQDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::ANQ, MemberID); }
void ExtendANQDataSet(const QString &MemberID) { createmodules::ExtendANQ(MemberID); }
void CreateVSNDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::VSN, MemberID); }
void CreateDMXDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::DMX, MemberID); }
void CreateQSXDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::QSX, MemberID); }
void CreateCJ8DataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::CJ8, MemberID); }
void CreateHQIDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::HQI, MemberID); }
void CreateHCQDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::HCQ, MemberID); }
void CreateSWQDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::SWQ, MemberID); }
void CreateAN10VDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::AN10V, MemberID); }
void CreateHVQDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::HVQ, MemberID); }
void CreateAQPDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::AQP, MemberID); }
void CreateRGBWDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::RGBW, MemberID); }
void CreateEIDDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::EID, MemberID); }
void CreateInOldDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::InOld, MemberID); }
void CreateOldRC5DataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::OldRC5, MemberID); }
void CreateOldLogicDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::OldLogic, MemberID); }
void CreateOldDimDataSet(const QString &MemberID) { CreateDefaultRows(TRoutine::OldDim, MemberID); }
