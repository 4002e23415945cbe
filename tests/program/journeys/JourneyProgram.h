#pragma once
// An installer's journey through the real program: the main window shown at
// its start size on the screen the test runs on, every folder's screens
// registered as the main block registers them, members made through the
// add-member tiles, their modules on the fake bus, and every step taken the
// way a user takes it: a click on a navigation tile, an insert image, the
// picker's list and function buttons, the selection list beside the
// editors, the window's own back and home buttons.
//
// After each step the journey looks at what a user and the module would
// see: the modules' memories on the fake bus, the project's rows, and that
// nothing is left covering or disabling the window.
#include "ProgramScreens.h"
#include "actions/frInsertMember.h"
#include "actions/frSelection.h"
#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/uFirebirdSettings.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/TRV_CStuff.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "members/RegisterMap.h"
#include "members/uAddMember.h"
#include "members/uAddNewMember.h"
#include "platform/dataset/DataSet.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"
#include "shell/NavigationTiles.h"
#include "support/EditorHarness.h"
#include "support/MainWindowJourney.h"
#include "support/PickerDriver.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>

namespace trv::test {

// The memory of every module on the fake bus, by "group.address".
using TMemories = std::map<QString, std::map<int, std::map<int, std::pair<std::uint8_t, std::uint8_t>>>>;

class JourneyProgram : public MainWindowJourney {
protected:
    // Every member comes from the tiles.
    std::vector<TMemberRow> Members() const override { return {}; }

    // Whether the project is the home server's: the program then starts in
    // home-server mode, every dataset reads and writes through the fake
    // home server's providers (which keep the project's tables in the
    // database the test made, where the journey's checks read them), and
    // the bus is reached at the server's bus port, the fake bus.
    virtual bool OnHomeServer() const { return false; }

    void StartProgram(const QString &file) override
    {
        if (!OnHomeServer())
            return MainWindowJourney::StartProgram(file);
        serverDb = std::make_unique<db::Database>(db::ConnectionParams{file, FBUser, FBPassword});
        ASSERT_NO_THROW(serverDb->open());
        serverTables.serveDatabase(*serverDb, [](const QString &provider) -> fake::FakeProviders::TableOfProvider {
            for (const datamod::TableDef &t : datamod::tables())
                if (QStringLiteral("dsp") + t.dataSet.mid(3) == provider) {
                    QString order = t.orderBy;
                    order.remove(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
                    return {t.table, order.split(QLatin1Char(','), Qt::SkipEmptyParts).replaceInStrings(QStringLiteral(" "), QString()).join(QLatin1Char(';'))};
                }
            return {};
        });
        // Its remote methods listen beside its bus port, as the program
        // expects them. Another program may hold the port beside the one the
        // bus was given: the bus then moves until a pair of ports is free
        // (nothing has reached the bus yet).
        bool listening = false;
        for (int attempt = 0; attempt < 50 && !listening; ++attempt) {
            listening = bus.tcpPort() > 0 && bus.tcpPort() < 65535 && homeServer.listen(quint16(bus.tcpPort() + 1));
            if (!listening && !bus.relistenTcp())
                break;
        }
        ASSERT_TRUE(listening) << "no home server beside the bus port " << bus.tcpPort();
        homeServer.serverBusPort = bus.tcpPort();
        TKVSXEAppIniSettings::SetServerActive(true);
        TKVSXEAppIniSettings::SetServerIP(QStringLiteral("127.0.0.1"));
        TKVSXEAppIniSettings::SetServerBusPort(bus.tcpPort());
        start();
        ASSERT_TRUE(ZavDSConnectionRemote::instance().sqlHGW.connected()) << "the program did not reach the home server";
    }
    void TearDown() override
    {
        MainWindowJourney::TearDown();
        ZavDSConnectionRemote::instance().sqlHGW.close();
        serverDb.reset();
    }

    fake::FakeHomeServer homeServer;
    fake::FakeProviders serverTables{homeServer, fake::FakeHomeServer::className};
    std::unique_ptr<db::Database> serverDb;

    // Lets the program's delayed steps run: the manual clock moved on a
    // tenth of a second at a time, the link's words delivered between; then
    // what went to the to-synchronise list stored.
    void RunDelayedSteps(int ms = 3000)
    {
        for (int t = 0; t < ms; t += 100) {
            Advance(100);
            quiet();
        }
        ToSyncSettled(*DataModuleKVS);
        quiet();
    }

    // Which of the members a tile makes MakeMembers returns: all, or only
    // those of the tile's own kind (a dimmer's tile also makes the scene
    // members that steer it).
    enum TMade { All, OfTheTile };

    // Makes members through a tile of the add-member window, one a name
    // row, named "<prefix> n"; returns their MEMBERIDs and puts a module for
    // each on the fake bus at the member's group and address.
    QStringList MakeMembers(const QString &tile, const QString &prefix, TMade which = All)
    {
        TAddNewMember &tiles = TAddNewMember::Instance();
        QStringList before = AllMembers();
        if (!tiles.TileClick(tile)) {
            ADD_FAILURE() << "no tile " << tile.toStdString();
            return {};
        }
        for (int i = 0; i < TAddNewMember::MaxRows; ++i)
            tiles.Rows[size_t(i)].Name = QStringLiteral("%1 %2").arg(prefix).arg(i + 1);
        if (!tiles.CreateTheMembers()) {
            ADD_FAILURE() << "the tile " << tile.toStdString() << " made no members";
            return {};
        }
        QStringList made = NewMembersOnTheBus(before);
        if (which == OfTheTile) {
            const TTileDef *def = TAddNewMember::FindTile(tile);
            made.removeIf([&](const QString &id) {
                return !def || Column(id, QStringLiteral("MEMBERTYPE")).toInt() != def->MemberType;
            });
        }
        return made;
    }
    // Makes members of a type no tile makes through the older one-member
    // dialog ("Toevoegen Member"): the type chosen in its list, then for
    // each a name "<prefix> n" typed and "Toevoegen" pressed. Returns their
    // MEMBERIDs and puts a module for each on the fake bus.
    QStringList MakeInOneMemberDialog(const QString &type, const QString &prefix, int count)
    {
        const QStringList before = AllMembers();
        TAddMember *dialog = TAddMember::OpenAddMember(main.get());
        dialog->show(); // not modal, so that the journey fills it in
        if (!dialog->ChooseType(type)) {
            ADD_FAILURE() << "the one-member dialog offers no " << type.toStdString();
            dialog->close();
            return {};
        }
        for (int i = 1; i <= count; ++i) {
            dialog->edMemberName->setText(QStringLiteral("%1 %2").arg(prefix).arg(i));
            dialog->btnCreateNNext->click();
        }
        dialog->close();
        return NewMembersOnTheBus(before);
    }
    // The members made since before, after the main window has taken them
    // in, each with a module on the fake bus at its group and address.
    QStringList NewMembersOnTheBus(const QStringList &before)
    {
        main->Navigation->RefreshAfterAddDelChange();
        quiet();
        QStringList made;
        for (const QString &id : AllMembers())
            if (!before.contains(id)) {
                made << id;
                fake::FakeBusModule m;
                m.group = Column(id, QStringLiteral("\"GROUP\"")).toInt();
                m.address = Column(id, QStringLiteral("ADDRESS")).toInt();
                if (!bus.module(m.group, m.address))
                    bus.addModule(m);
            }
        return made;
    }
    QStringList AllMembers()
    {
        QStringList ids;
        for (const auto &r :
             Db().select(QStringLiteral("SELECT MEMBERID FROM MEMBERS ORDER BY \"GROUP\", ADDRESS"), {}))
            ids << r.value(0).toString();
        return ids;
    }
    QString Address(const QString &member)
    {
        return QStringLiteral("%1.%2")
            .arg(Column(member, QStringLiteral("\"GROUP\"")).toInt())
            .arg(Column(member, QStringLiteral("ADDRESS")).toInt());
    }

    // The member's module on the fake bus.
    fake::FakeBusModule *ModuleOf(const QString &member)
    {
        return bus.module(Column(member, QStringLiteral("\"GROUP\"")).toInt(),
                          Column(member, QStringLiteral("ADDRESS")).toInt());
    }

    TMemories Memories()
    {
        TMemories all;
        for (const fake::FakeBusModule &m : bus.modules())
            all[QStringLiteral("%1.%2").arg(m.group).arg(m.address)] = m.memory;
        return all;
    }
    // The modules whose memory differs between two readings.
    static QStringList Changed(const TMemories &before, const TMemories &after)
    {
        QStringList changed;
        for (const auto &[module, memory] : after) {
            const auto b = before.find(module);
            if (b == before.end() ? !memory.empty() : b->second != memory)
                changed << module;
        }
        return changed;
    }

    // The rows of a member in its editor's action table and its own row
    // in the members table, as text, from the project database.
    QStringList Rows(const QString &member)
    {
        QStringList rows;
        for (const QSqlRecord &r : Db().select(QStringLiteral("SELECT * FROM MEMBERS WHERE MEMBERID = ?"), {member}))
            rows << RowText(r);
        if (const regmap::TTable *t = TableOf(member))
            for (const QSqlRecord &r : Db().select(
                     QStringLiteral("SELECT * FROM %1 WHERE MEMBERID = ? ORDER BY ACTIONNR").arg(t->table), {member}))
                rows << RowText(r);
        return rows;
    }
    // A row as text: "COLUMN=value" for each column, joined by "|".
    static QString RowText(const QSqlRecord &r)
    {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << r.fieldName(i) + QLatin1Char('=') + r.value(i).toString();
        return cells.join(QLatin1Char('|'));
    }
    // The rows that differ between two readings, each as "before -> after"
    // with only the columns that changed.
    static QStringList Differences(const QStringList &before, const QStringList &after)
    {
        QStringList out;
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
            const QStringList b = before.value(i).split(QLatin1Char('|')), a = after.value(i).split(QLatin1Char('|'));
            QStringList changed;
            for (qsizetype c = 0; c < std::max(a.size(), b.size()); ++c)
                if (a.value(c) != b.value(c))
                    changed << b.value(c) + QStringLiteral(" -> ") + a.value(c);
            if (!changed.isEmpty())
                out << a.value(1) + QLatin1Char(' ') + changed.join(QStringLiteral(", "));
        }
        return out;
    }
    // The action table that holds the member's lines; null for none.
    const regmap::TTable *TableOf(const QString &member)
    {
        const int type = Column(member, QStringLiteral("MEMBERTYPE")).toInt();
        for (const regmap::TTable &t : regmap::Tables())
            if (t.hasOwner && t.memberTypes.contains(type))
                return &t;
        return nullptr;
    }

    // What covers or disables the window where the user should be able to
    // work on: a visible cover, a disabled window or page, a modal window;
    // what still does so once a cover on its way out has had its time.
    QStringList Blocked()
    {
        waitFor([&] { return BlockedNow().isEmpty(); }, 2000);
        return BlockedNow();
    }
    QStringList BlockedNow()
    {
        QStringList found;
        TMainNavigation *nav = main->Navigation;
        for (QWidget *cover : {static_cast<QWidget *>(nav->rectBlurrMain), static_cast<QWidget *>(nav->RectBlurrInsert),
                               static_cast<QWidget *>(nav->rectBlurr)})
            if (cover && cover->isVisible())
                found << QStringLiteral("the cover %1 is shown").arg(cover->objectName());
        for (QWidget *cover : main->findChildren<QWidget *>(QStringLiteral("rectBlurrMain")))
            if (cover->isVisible())
                found << QStringLiteral("a pop-up's cover is shown");
        if (!main->isEnabled())
            found << QStringLiteral("the main window is disabled");
        if (QWidget *modal = QApplication::activeModalWidget())
            found << QStringLiteral("a modal window is open: %1").arg(modal->objectName());
        for (QWidget *page = main->tcMain->currentWidget(); page; page = nullptr)
            if (!page->isEnabled())
                found << QStringLiteral("the page %1 is disabled").arg(page->objectName());
        return found;
    }

    // The navigation tile that holds the member's kind, clicked: the
    // program filters on that kind and opens the first member's editor.
    bool ClickTileOf(const QString &member)
    {
        const QString version = Column(member, QStringLiteral("\"VERSION\"")).toString();
        TNavigationTiles &tiles = main->Navigation->NavTiles();
        main->Navigation->btnHomeClick();
        // The home page shown may lay out its tiles anew: the tile clicked
        // is one of those it shows when it is done.
        quiet();
        waitFor([&] {
            const auto shown = tiles.Tiles();
            return std::any_of(shown.begin(), shown.end(), [](const TNavTile *t) { return t->isVisible(); });
        });
        trv::DataSet *list = tiles.cdsNavigation();
        if (!list)
            return false;
        for (const TNavTileDef &def : NavigationTileTable()) {
            bool match = false;
            // A version pattern's "*" stands for any text, "/" included.
            for (QString p : def.Patterns) {
                p = QRegularExpression::escape(p).replace(QStringLiteral("\\*"), QStringLiteral(".*"));
                match |= QRegularExpression(QLatin1Char('^') + p + QLatin1Char('$')).match(version).hasMatch();
            }
            if (!match)
                continue;
            for (list->first(); !list->eof(); list->next()) {
                if (list->fieldByName(QStringLiteral("Name")).asString() != def.Name)
                    continue;
                const int tag = list->fieldByName(QStringLiteral("TagNr")).asInteger();
                for (TNavTile *t : tiles.Tiles())
                    if (t->TagNr() == tag && t->isVisible()) {
                        Click(t);
                        return true;
                    }
            }
        }
        return false;
    }

    // The member opened from its row in the member list (the "Members"
    // button of the left bar), with a double click; false when the list
    // does not show it.
    bool OpenFromMemberList(const QString &member)
    {
        Click(main->Navigation->btnMembersList);
        auto *list = main->findChild<QListView *>(QStringLiteral("lvMembers"));
        if (HasFatalFailure() || !list || !list->isVisible())
            return false;
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::UserRole, member, 1,
                                                           Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        list->scrollTo(found.first());
        const QPoint at = list->visualRect(found.first()).center();
        // A double click is a click and a second press on the same row.
        Click(list->viewport(), at);
        if (HasFatalFailure())
            return false;
        const QWidget *listPage = main->tcMain->currentWidget();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        waitFor([&] { return main->tcMain->currentWidget() != listPage; }, 2000);
        return true;
    }

    // The MEMBERIDs the selection list offers, and whether its panel is open.
    QStringList SelectionListed()
    {
        QStringList out{main->Navigation->MultiViewOpen() ? QStringLiteral("(open)") : QStringLiteral("(closed)")};
        if (TframeSelection *s = TframeSelection::Instance())
            for (int i = 0; i < s->lvSelection->count(); ++i)
                out << s->lvSelection->item(i)->data(TframeSelection::MemberIDRole).toString();
        return out;
    }

    // Chooses a member in the selection list beside the editors, opening
    // the panel first when it is closed: the user reads the names in the
    // open panel and clicks the row in sight.
    bool ChooseInSelection(const QString &member)
    {
        TframeSelection *s = TframeSelection::Instance();
        if (!s)
            return false;
        if (!main->Navigation->MultiViewOpen() && main->Navigation->btnMultiView)
            Click(main->Navigation->btnMultiView);
        waitFor([&] { return main->Navigation->MultiViewOpen(); }, 2000);
        if (!main->Navigation->MultiViewOpen()) {
            ADD_FAILURE() << "the selection panel does not stay open";
            return false;
        }
        for (int i = 0; i < s->lvSelection->count(); ++i) {
            QListWidgetItem *item = s->lvSelection->item(i);
            if (item->data(TframeSelection::MemberIDRole).toString() != member)
                continue;
            s->lvSelection->scrollToItem(item);
            Click(s->lvSelection->viewport(), s->lvSelection->visualItemRect(item).center());
            return waitFor([&] { return ZavCStuff::instance().SelectedMember == member; }, 2000);
        }
        return false;
    }

    // Opens the tab that holds the page of that name, with a click on its
    // tab as a user does; false when no tab control of scope holds it.
    bool ShowTab(QWidget *scope, const QString &pageName)
    {
        for (QTabWidget *tabs : scope->findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->objectName() == pageName) {
                    Click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
                    return waitFor([&] { return tabs->currentIndex() == i; }, 2000);
                }
        return false;
    }

    // What a control a user changes settings with shows, as text.
    static QString ValueOf(QWidget *w)
    {
        if (auto *c = qobject_cast<QCheckBox *>(w))
            return c->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        if (auto *c = qobject_cast<QAbstractSpinBox *>(w))
            return c->text();
        if (auto *c = qobject_cast<QLineEdit *>(w))
            return c->text();
        return {};
    }
    // The control changed as a user changes it.
    void Change(QWidget *w)
    {
        if (auto *c = qobject_cast<QCheckBox *>(w)) {
            ClickBox(c);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // The item after the one shown (a box that can be typed in may
            // show a text its current index does not hold).
            ChooseInCombo(c, (std::max(c->findText(c->currentText()), c->currentIndex()) + 1) % c->count());
        } else if (auto *c = qobject_cast<QAbstractSpinBox *>(w)) {
            Click(c);
            QTest::keyClick(c, Qt::Key_Up);
            QTest::keyClick(c, Qt::Key_Return);
            quiet();
        } else if (auto *c = qobject_cast<QLineEdit *>(w)) {
            TypeInto(c, c->text() + QStringLiteral("7"));
            QTest::keyClick(c, Qt::Key_Return);
            quiet();
        }
    }

    // The shown, enabled buttons of a widget whose name starts with prefix.
    static QList<QPushButton *> Buttons(QWidget *scope, const QString &prefix)
    {
        QList<QPushButton *> found;
        if (!scope)
            return found;
        for (QPushButton *b : scope->findChildren<QPushButton *>())
            if (b->objectName().startsWith(prefix) && b->isVisible() && b->isEnabled())
                found << b;
        return found;
    }
};

} // namespace trv::test
