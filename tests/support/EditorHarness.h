#pragma once
// The editor harness: an editor under test in the running program, on a
// real project database, with its bus on the fake bus.
//
// Every test gets, fresh:
//   - a version-15 project database in the data folder, filled from the
//     compact tables Members() and Lines() (one line per row, ProjectRows.h);
//   - the main window (offscreen, not shown) that opened that project, with
//     the shared data module (DataModuleKVS) and its dispatcher;
//   - the bus link over loopback TCP on the fake bus (`bus`, which echoes
//     every word as the real bus does; add modules with bus.addModule),
//     wired to the window's decoder as the main block wires it;
//   - scripted prompts (`prompts`), a ManualClock (`clock`) installed before
//     any timer exists, so 900 ms spacings and 2 s time-outs run when the
//     test calls Advance;
//   - the editors of RegisterEditors() registered, and every shared state
//     the program keeps (registry, RetForm, search return, selected member,
//     clock, settings, folders) reset afterwards.
//
//   class SWCEditor : public trv::test::EditorHarness {
//   protected:
//       std::vector<TMemberRow> Members() const override
//       {
//           return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"}, {"M2", 3, 5, 3, "PQN_21", "Drukknop hal"}};
//       }
//       std::vector<TLineRow> Lines() const override { return {{"SWC", "M1", 3, "M2", 48, -1}}; }
//       void RegisterEditors() override { RegisterModuleEditors(); }
//   };
//   TEST_F(SWCEditor, AskTheTimer)
//   {
//       trv::fake::FakeBusModule relay;   // answers at 2.17
//       relay.group = 2; relay.address = 17; relay.dsAnswers[10] = {{42, 0xBF}};
//       bus.addModule(relay);
//       SelectMember("M1");
//       Open("SWC");
//       auto *f = Editor<TframeSWC>("TframeSWC");
//       f->findChild<QPushButton *>("btnAskTimer")->click();
//       ASSERT_TRUE(WaitDecoded(42, 0xBF));
//       EXPECT_EQ(f->findChild<QLabel *>("lblAskTimeSec")->text(), "42");
//   }
//
// Header-only: it needs the shell library (tests under tests/shell/ and
// above link it, and the fakes).
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "fakes/bus/FakeBus.h"
#include "platform/core/Clock.h"
#include "platform/db/Database.h"
#include "shell/BusMonitorList.h"
#include "shell/EditorRegistry.h"
#include "shell/MainNavigation.h"
#include "shell/TramveloMain.h"
#include "support/MainWindowFixture.h"
#include "support/ProjectRows.h"
#include "support/ToSyncRows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace trv::test {

using TWord = std::pair<std::uint8_t, std::uint8_t>;

// Registers a test's own frame class under a key of its own, shown on the
// module page "tiMod" + key as the key table places module editors: the
// editor that calls a shared screen (the picker, the data-word dialog) in
// a test, for RegisterEditors().
template <class T>
void RegisterTestFrame(const QString &key, const QString &editorClass, void (T::*setUp)(), void (T::*activate)())
{
    TEditorKey row;
    row.keys = QStringList{key};
    row.editorClass = editorClass;
    row.place = TEditorPlace::Module;
    row.page = QStringLiteral("tiMod") + key;
    TEditorRegistry::Register(row, TEditorRegistry::Frame<T>(setUp, activate));
}

// Forgets what the editors leave behind in the program's shared state: the
// registered editors, the search return and the selected member.
inline void ResetEditorState()
{
    TEditorRegistry::Clear();
    frameSearchReturn = TMainSearch();
    ZavCStuff::instance().SelectedMember.clear();
}

class EditorHarness : public MainWindowFixture {
protected:
    // The project's members and lines.
    virtual std::vector<TMemberRow> Members() const
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"}, {"M2", 2, 18, 1, "SWC_4", "Relais living"}};
    }
    virtual std::vector<TLineRow> Lines() const { return {}; }
    // Further statements run on the project after the rows above, before
    // the window opens it (rows of other tables, a dropped table). A
    // member's further columns go in its row's `more`.
    virtual QStringList MoreSql() const { return {}; }
    // Registers the editors under test: the folder's registration function.
    virtual void RegisterEditors() {}
    // Starts the program on the project file made for the test: the local
    // project folder, its bus on the fake bus.
    virtual void StartProgram(const QString &projectFile)
    {
        Q_UNUSED(projectFile);
        startOn(QStringLiteral("Huis"), bus.tcpPort());
    }

    void SetUp() override
    {
        clock = std::make_shared<ManualClock>();
        setClock(clock);
        MainWindowFixture::SetUp();
        TEditorRegistry::Clear();
        RegisterEditors();

        ASSERT_TRUE(bus.listenTcp());
        link = std::make_unique<ZavBusConnection>();
        WireBusLink(*link, busData);

        const QString file = makeRealProject(QStringLiteral("Huis"));
        ASSERT_FALSE(file.isEmpty());
        ASSERT_NO_FATAL_FAILURE(fill(file));
        projectFile = file;
        ASSERT_NO_FATAL_FAILURE(StartProgram(file));
        m_rowsAttachment.reset();
        ASSERT_TRUE(projectShown());
        ASSERT_NO_FATAL_FAILURE(wireDecoder());
        ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
        bus.clearReceived();
        QObject::connect(link.get(), &ZavBusConnection::wordSent, [this] { ++written; });
    }
    // The program stopped and started again on the project: what it shows
    // then comes from the database alone.
    void ReopenProject()
    {
        restart();
        ASSERT_TRUE(projectShown());
        ASSERT_NO_FATAL_FAILURE(wireDecoder());
    }

    void TearDown() override
    {
        m_rowsAttachment.reset(); // a start that failed left it open
        if (link)
            link->ResetConnection(false);
        main.reset(); // the editors go with the window; the decoder unbinds from the link
        link.reset();
        own.reset();
        ResetEditorState();
        MainWindowFixture::TearDown();
        setClock(nullptr); // after every timer that ran on the manual clock
    }

    // Makes a member the selected one, as opening it from a list does.
    void SelectMember(const QString &id)
    {
        ZavCStuff::instance().SelectedMember = id;
        main->Navigation->LocateTheMember();
    }
    // Shows the editor a key names, as the program does.
    void Open(const QString &key)
    {
        DataModuleKVS->RetForm = key;
        main->Navigation->ActivateAFrame();
    }
    // The dispatcher's instance of an editor class; null before its first use.
    template <class T>
    T *Editor(const QString &editorClass)
    {
        return dynamic_cast<T *>(main->Navigation->DispatchedEditor(editorClass));
    }

    // Moves the manual clock (timers due meanwhile fire in order).
    void Advance(qint64 ms) { clock->advance(ms); }
    // Waits (wall time) until the decoder has been handed this word after
    // the words it had at the call, e.g. an answer of a fake module or a
    // word injected with bus.inject.
    bool WaitDecoded(std::uint8_t lsb, std::uint8_t msb, int timeoutMs = 3000)
    {
        const size_t from = decodedMark;
        const bool seen = waitFor(
            [&] {
                for (size_t i = from; i < decoded.size(); ++i)
                    if (decoded[i] == TWord(lsb, msb)) {
                        decodedMark = i + 1;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return seen;
    }
    // The words the program sent since the last call (at least n, waiting
    // wall time for them).
    std::vector<TWord> Sent(size_t n = 0, int timeoutMs = 3000)
    {
        if (n)
            bus.waitForWords(n, timeoutMs);
        std::vector<TWord> out = bus.receivedPairs();
        bus.clearReceived();
        return out;
    }
    // Every word the program wrote since the last call, once the fake bus
    // has them all (the TCP link delivers them a little later).
    std::vector<TWord> Written()
    {
        bus.waitForWords(size_t(written - taken), 3000);
        taken = written;
        std::vector<TWord> out = bus.receivedPairs();
        bus.clearReceived();
        return out;
    }
    // Lets the answers to what was asked so far arrive and be decoded (the
    // link, the fake bus and the decoder all turn on the window thread),
    // then forgets the words written: what follows is the next action's
    // alone.
    void Quiet()
    {
        quiet();
        Written();
        decodedMark = decoded.size();
    }
    QStringList BusMonitor() const
    {
        QStringList out;
        for (int i = 0; i < main->lbBusMonitor->count(); ++i)
            out << main->lbBusMonitor->line(i);
        return out;
    }
    // A module on the fake bus at group.address that answers data-select
    // requests with the System words given (request -> words).
    fake::FakeBusModule &AddModule(int group, int address,
                                   std::map<int, std::vector<std::pair<std::uint8_t, std::uint8_t>>> answers = {})
    {
        fake::FakeBusModule m;
        m.group = group;
        m.address = address;
        m.dsAnswers = std::move(answers);
        bus.addModule(m);
        return *bus.module(group, address);
    }
    // The members waiting to be synchronised, as the database holds them.
    QStringList ToSyncInFile() { return trv::test::ToSyncInFile(*dm, Db()); }
    // A member's column as the project database holds it.
    QVariant Column(const QString &member, const QString &column)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM MEMBERS WHERE MEMBERID = ?").arg(column), {member});
    }
    // A line of a member's table as the project database holds it:
    // "ACTIONID FUNCTION ON_OFF", or "missing".
    QString StoredLine(const QString &table, const QString &member, int nr)
    {
        const auto r = Db().select(
            QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM %1 WHERE MEMBERID = ? AND ACTIONNR = ?").arg(table),
            {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toInt());
    }
    // The data word of such a line: "DATAAD DATAGR", or "missing".
    QString StoredData(const QString &table, const QString &member, int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT DATAAD, DATAGR FROM %1 WHERE MEMBERID = ? AND ACTIONNR = ?").arg(table),
                                   {member, nr});
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2").arg(r[0].value(0).toInt()).arg(r[0].value(1).toInt());
    }
    // From now on every row the program writes to table is noted with its
    // transaction: WritingTransactions(table) says in how many transactions
    // the rows written since reached the database, WritingTransactions() the
    // same over every table noted.
    void NoteWrites(const QString &table)
    {
        if (!Db().scalar(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEST_WRITES'")).isValid())
            Db().exec(QStringLiteral("CREATE TABLE TEST_WRITES (TX BIGINT, TBL VARCHAR(31))"));
        Db().exec(QStringLiteral("CREATE TRIGGER TEST_WRITES_%1 FOR %1 AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
                                 "INSERT INTO TEST_WRITES VALUES (CURRENT_TRANSACTION, '%1'); END")
                      .arg(table));
        m_noted << table;
        reattach();
    }
    int WritingTransactions(const QString &table = {})
    {
        if (table.isEmpty())
            return Db().scalar(QStringLiteral("SELECT COUNT(DISTINCT TX) FROM TEST_WRITES")).toInt();
        return Db().scalar(QStringLiteral("SELECT COUNT(DISTINCT TX) FROM TEST_WRITES WHERE TBL = ?"), {table}).toInt();
    }
    // While refusing, the database refuses one row of each transaction: the
    // rows-th row it writes to the tables under NoteWrites (a trigger before
    // the row, as a check of the schema or a full page would): the rows
    // before it and after it are taken. More than one lets single writes
    // through and refuses a row in the middle of the groups of them.
    void RefuseWrites(bool refuse, int rows = 1)
    {
        if (refuse) {
            Db().exec(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'row refused'"));
            for (const QString &t : m_noted)
                Db().exec(QStringLiteral("CREATE TRIGGER TEST_REFUSE_%1 FOR %1 BEFORE INSERT OR UPDATE OR DELETE AS BEGIN "
                                         "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TEST_REFUSED') IS NULL AND "
                                         "(SELECT COUNT(*) FROM TEST_WRITES WHERE TX = CURRENT_TRANSACTION) >= %2) THEN BEGIN "
                                         "RDB$SET_CONTEXT('USER_TRANSACTION', 'TEST_REFUSED', 1); EXCEPTION TEST_REFUSED; END END")
                              .arg(t)
                              .arg(rows - 1));
        } else {
            for (const QString &t : m_noted)
                Db().exec(QStringLiteral("DROP TRIGGER TEST_REFUSE_%1").arg(t));
            Db().exec(QStringLiteral("DROP EXCEPTION TEST_REFUSED"));
        }
        reattach();
    }
    // Runs act, with the database refusing a row (the rows-th of each
    // transaction) when refuse, and says in how many transactions rows of the
    // tables under NoteWrites reached the database meanwhile.
    int Storing(bool refuse, const std::function<void()> &act, int rows = 1)
    {
        const int before = WritingTransactions();
        if (refuse)
            RefuseWrites(true, rows);
        act();
        if (refuse)
            RefuseWrites(false);
        return WritingTransactions() - before;
    }
    // Whether log holds a refused group of writes and its report under where
    // ("TframeX.method").
    static bool LogsRefusedCommit(const LogCapture &log, const QString &where)
    {
        return log.contains(where) && log.contains(QStringLiteral("TStoreTogether.Commit"));
    }
    // One change of a table of cases, run first while the database refuses
    // one of its rows, then as usual. Refused, what stored() reads stays as it
    // was and the refused commit is logged under where; taken, taken()
    // checks the change and its rows reached the database in `commits`
    // transactions. shown() checks the screen after each run.
    struct TStoreCase {
        const char *name, *where;
        int commits;
        std::function<void()> act, taken;
    };
    // After a refusal every control under editor() shows what the database
    // holds: what it shows equals what it shows once the project has been
    // opened again and reopen() has shown the editor on the same member.
    void RefusedThenTaken(const TStoreCase &c, const std::function<QStringList()> &stored,
                          const std::function<void()> &shown, const std::function<QWidget *()> &editor,
                          const std::function<void()> &reopen)
    {
        for (const bool refuse : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refuse ? ", refused" : ", taken"));
            const QStringList before = stored();
            LogCapture log;
            const int transactions = Storing(refuse, c.act);
            if (refuse) {
                EXPECT_EQ(stored(), before);
                EXPECT_TRUE(LogsRefusedCommit(log, QLatin1String(c.where)));
                ExpectShownAsReopened(editor, reopen);
            } else {
                c.taken();
                EXPECT_EQ(transactions, c.commits);
            }
            shown();
        }
    }
    // What each control under root shows (hidden ones left out), by its
    // object name (a name met again gets its number; an unnamed one goes by its class under the
    // nearest named widget): the texts of line edits, labels and
    // combos, the ticks of check and radio boxes, the values of spin boxes,
    // and the rows of every list, table and tree (ShownRows).
    std::map<QString, QString> ShownControls(const QWidget *root) const
    {
        std::map<QString, QString> out;
        if (!root)
            return out;
        // A form's controls were moved onto its tab page, on a holder named
        // after the form.
        if (root->findChildren<QWidget *>().isEmpty())
            for (QWidget *w : QApplication::allWidgets())
                if (w->objectName() == root->objectName() + QLatin1String("_controls") && w->parentWidget()) {
                    root = w->parentWidget();
                    break;
                }
        std::map<QString, int> seen;
        for (const QWidget *w : root->findChildren<QWidget *>()) {
            QString name = w->objectName();
            if (name.startsWith(QLatin1String("qt_")))
                continue;
            // What a hidden panel still holds (the last input typed into
            // it) is not shown: it is filled again when the panel opens.
            if (!w->isVisibleTo(root) || liveControls.contains(name))
                continue;
            if (name.isEmpty()) {
                // Built in code without a name: its class under the nearest
                // named widget, numbered in the order of the tree.
                const QWidget *named = w->parentWidget();
                while (named && named != root && named->objectName().isEmpty())
                    named = named->parentWidget();
                name = (named ? named->objectName() : QString()) + QLatin1Char('/')
                       + QLatin1String(w->metaObject()->className());
            }
            QString value;
            if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
                if (qobject_cast<const QComboBox *>(e->parentWidget()) || qobject_cast<const QAbstractSpinBox *>(e->parentWidget()))
                    continue;
                value = e->text();
            } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
                value = l->text();
            } else if (const auto *cb = qobject_cast<const QComboBox *>(w)) {
                value = cb->currentText();
            } else if (const auto *sp = qobject_cast<const QAbstractSpinBox *>(w)) {
                value = sp->text();
            } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
                if (!b->isCheckable())
                    continue;
                value = b->isChecked() ? QStringLiteral("ticked") : QStringLiteral("not ticked");
            } else if (const auto *v = qobject_cast<const QAbstractItemView *>(w)) {
                // A header repeats its view's model; a combo's drop-down
                // list shows what the combo's text already says.
                if (qobject_cast<const QHeaderView *>(v) || !v->model() || insideCombo(v, root))
                    continue;
                // The bus monitor logs the words of this run, not what is stored.
                if (qobject_cast<const TBusMonitorList *>(v))
                    continue;
                value = ShownRows(*v);
            } else {
                continue;
            }
            if (const int n = seen[name]++)
                name += QLatin1Char('#') + QString::number(n);
            out[name] = value;
        }
        return out;
    }
    // What an item view shows: every row of its model, children under
    // their parent ("> " a level), each cell's display text with its tick
    // ("[x]", "[~]" half) joined by blanks, rows by " | "; then the current
    // row, which the editors read as the chosen one.
    static QString ShownRows(const QAbstractItemView &v)
    {
        const QAbstractItemModel &m = *v.model();
        QStringList rows;
        const std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &parent,
                                                                                    const QString &indent) {
            for (int r = 0; r < m.rowCount(parent); ++r) {
                QStringList cells;
                for (int c = 0; c < m.columnCount(parent); ++c) {
                    const QModelIndex i = m.index(r, c, parent);
                    QString cell = i.data(Qt::DisplayRole).toString();
                    const QVariant tick = i.data(Qt::CheckStateRole);
                    if (tick.isValid() && tick.toInt() == Qt::Checked)
                        cell += QStringLiteral(" [x]");
                    else if (tick.isValid() && tick.toInt() == Qt::PartiallyChecked)
                        cell += QStringLiteral(" [~]");
                    cells << cell;
                }
                rows << indent + cells.join(QLatin1Char(' '));
                const QModelIndex first = m.index(r, 0, parent);
                if (m.hasChildren(first))
                    walk(first, indent + QStringLiteral("> "));
            }
        };
        walk(v.rootIndex(), QString());
        QString out = rows.join(QLatin1String(" | "));
        const QModelIndex current = v.currentIndex();
        if (current.isValid())
            out += QStringLiteral(" || current: %1 %2")
                       .arg(current.row())
                       .arg(current.siblingAtColumn(0).data(Qt::DisplayRole).toString());
        return out;
    }
    static bool insideCombo(const QWidget *w, const QWidget *root)
    {
        for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
            if (qobject_cast<const QComboBox *>(p))
                return true;
        return false;
    }
    // What editor() shows equals what it shows once the program has been
    // stopped and started again on the project (every dataset read afresh
    // from the database, nothing kept in memory) and reopen() has shown the
    // editor again; each control that differs is named with both values.
    void ExpectShownAsReopened(const std::function<QWidget *()> &editor, const std::function<void()> &reopen)
    {
        const std::map<QString, QString> now = ShownControls(editor());
        ASSERT_FALSE(now.empty()) << "no control shown";
        ASSERT_NO_FATAL_FAILURE(ReopenProject());
        reopen();
        const std::map<QString, QString> again = ShownControls(editor());
        for (const auto &[name, value] : again) {
            const auto it = now.find(name);
            EXPECT_TRUE(it != now.end() && it->second == value)
                << name.toStdString() << " shows \"" << (it == now.end() ? QStringLiteral("(none)") : it->second).toStdString()
                << "\", reopened \"" << value.toStdString() << "\"";
        }
        for (const auto &[name, value] : now)
            EXPECT_TRUE(again.count(name)) << name.toStdString() << " shows \"" << value.toStdString() << "\", reopened (none)";
    }
    // A data-select request (function) to the module at group.address.
    static std::vector<TWord> dataSelect(int function, int group, int address)
    {
        return {{std::uint8_t(function), 0xE0}, {std::uint8_t(address), std::uint8_t(0xD0 + group)}};
    }
    // A connection of the test's own to the project database, to look at
    // what was written through (the file the test made, when the program
    // holds no local database).
    db::Database &Db()
    {
        if (!own) {
            const ZavDSConnection &local = ZavDSConnection::instance();
            own = std::make_unique<db::Database>(local.LocalConnected() ? local.fdcLocal.params()
                                                                        : db::ConnectionParams{projectFile, FBUser, FBPassword});
            own->open();
        }
        return *own;
    }

    // Controls that show what a peer reports now (a player's title, the
    // wait for its answer), not what the project holds: ShownControls
    // leaves them out.
    QStringList liveControls;

    std::shared_ptr<ManualClock> clock;
    fake::FakeBus bus;
    TBusDataKVS busData;
    std::unique_ptr<ZavBusConnection> link;
    std::vector<TWord> decoded; // every word handed to the decoder, in order
    size_t decodedMark = 0;     // WaitDecoded looks after this
    int written = 0, taken = 0; // words the link wrote, and those Written() returned
    QString projectFile;        // the project database made for the test

private:
    // The window's decoder on the link; every word it is handed is kept
    // for WaitDecoded.
    void wireDecoder()
    {
        WireMainformDecoder(*main, *link);
        auto decode = link->TranslateData;
        link->TranslateData = [this, decode](std::uint8_t lsb, std::uint8_t msb) {
            decoded.emplace_back(lsb, msb);
            if (decode)
                decode(lsb, msb);
        };
    }
    // A connection takes the database's triggers when it attaches.
    static void reattach()
    {
        if (DataModuleKVS && DataModuleKVS->fdcLocal())
            DataModuleKVS->fdcLocal()->open();
    }
    void fill(const QString &file)
    {
        try {
            fillRows(file);
        } catch (const std::exception &e) {
            FAIL() << "the project's rows: " << e.what();
        }
    }
    void fillRows(const QString &file)
    {
        m_rowsAttachment = std::make_unique<db::Database>(db::ConnectionParams{file, FBUser, FBPassword});
        db::Database &d = *m_rowsAttachment;
        d.open();
        fillProjectRows(d, Members(), Lines());
        for (const QString &sql : MoreSql())
            d.exec(sql);
    }

    // The attachment that wrote the rows, kept until the program has opened
    // the project: the engine then starts the database once for the case
    // instead of once for the rows and again for the program (a start and
    // a shut-down are the dear part of an attachment).
    std::unique_ptr<db::Database> m_rowsAttachment;

    std::unique_ptr<db::Database> own;
    QStringList m_noted; // the tables under NoteWrites
};

} // namespace trv::test
