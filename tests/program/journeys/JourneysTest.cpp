// An installer's journey through every module editor the add-member tiles
// lead to, in the real main window: open the editor from its navigation
// tile, fill a line through the picker, cancel a second pick, change a
// parameter, press a test button, program the module, switch to another
// member of the same kind in the selection list and back, leave through
// Home and another tile, close and reopen the project. After each step the
// modules' memories on the fake bus, the project's rows and the window's
// state are checked.
#include "JourneyProgram.h"

#include "bus/BusFraming.h"

#include "shell/uMainform.h"
#include "support/QtPrinters.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace trv::test;

namespace {

using namespace BusFraming;

// A word a test control sends: a value or an address as its low byte, a
// function over a group as its high byte. The address and the group may be
// the member's own or those of the target its line names.
constexpr int kOwn = -1, kTarget = -2;
struct TTestWord {
    int lsb;      // a value, or kOwn / kTarget for that member's address
    int function; // the high byte's upper nibble
    int group;    // a group, or kOwn / kTarget for that member's group
};
// A command to the member: its address, the function over its group.
TTestWord To(int function)
{
    return {kOwn, function, kOwn};
}
// A command to the member the line names.
TTestWord ToTarget(int function)
{
    return {kTarget, function, kTarget};
}
// A value under the function over the member's group (255 under Select:
// every module of the group).
TTestWord InGroup(int value, int function)
{
    return {value, function, kOwn};
}
// A question to the member: its number as data (over group 0, or over a
// register of the module), then the member selected.
std::vector<TTestWord> Ask(int question, int over = 0)
{
    return {{question, fData, over}, To(fSelect)};
}
// A numbered miscellaneous command, then the member selected.
std::vector<TTestWord> Misc(int command)
{
    return {{command, fMisc, 0}, To(fSelect)};
}
std::vector<TTestWord> operator+(std::vector<TTestWord> a, const std::vector<TTestWord> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One editor's journey: the tile that makes its members and how its
// controls differ from the shared ones.
struct TModuleJourney {
    const char *tile;
    // The prefix of its insert images; the journey uses the first shown.
    // Null: the editor shows no action line to fill in its first state.
    const char *insert = "imgInsert";
    // The tab a user opens first to reach the lines (null: none).
    const char *tab = nullptr;
    // Inserting programs the line at once (the picker's return programs the
    // section); otherwise only the programming image sends it.
    bool programsOnPick = true;
    // The insert pairs the member with the target (a shutter pair) instead
    // of filling a line: the member's own row names the partner, the
    // partner's module takes its new parameters, and no line reaches the
    // member's module.
    bool pairs = false;
    // The control a user clicks first to make the insert image appear
    // (after the tab; null: none).
    const char *prepare = nullptr;
    // The kind has no navigation tile: the member is opened from its row in
    // the member list, with a double click.
    bool fromList = false;
    // No tile makes the kind: the project already holds two members of it
    // (an older project's), of this type and version, opened from the list.
    int projectType = 0;
    const char *projectVersion = nullptr;
    // No tile makes the kind: the older one-member dialog makes it, chosen
    // there by the type code in tile, as members of this type.
    int dialogType = 0;
    // The parameter is written into the module only, not into the project.
    bool paramInModuleOnly = false;
    // The parameter a user changes, by name: a check box clicked, the next
    // item of a drop-down, a number one up, a text typed. Null: the first
    // shown parameter box of the editor ("cbParameter<n>"); kNoParameter:
    // the editor has none.
    const char *param = nullptr;
    // The control a user tests the module with, by name (null: the editor
    // has none), the tab or button that brings it in sight first (null: it
    // stands where the journey is), and the words it sends. Toggle also
    // switches the module's output.
    const char *test = "btnSendToggle";
    const char *testFrom = nullptr;
    // The button that brings the user back after the test, where testFrom
    // is a button (a tab is clicked back).
    const char *testBack = nullptr;
    std::vector<TTestWord> testWords = {To(fToggle)};
    // The control that programs the module (null: the editor has none).
    const char *program = "imgProgSection";
    // The programming control is shown but sends nothing: the editor writes
    // what it changes as it changes it.
    bool programsNothing = false;
};

// The row of an editor that offers no parameter to change.
const char *const kNoParameter = "";

std::ostream &operator<<(std::ostream &os, const TModuleJourney &j)
{
    return os << j.tile;
}

// Where an editor's own parameter boxes stand on a tab of their own, the
// row changes what stands beside the lines: a line's "aan" box (cb1), which
// is stored with the line and sent to the module as well.
// Test controls pressed with the mouse send their press and their release.
const TModuleJourney kModuleJourneys[] = {
    {"imgSWC4R"},
    {"imgSWQ"},
    // The wireless sockets and relays share the relay control module's
    // editor, each its own member type.
    {"imgPW2"},
    {"imgPW4"},
    {"imgRFJ"},
    {.tile = "imgPQN4", .param = "cb1", .test = "btnTest1", .testWords = Ask(3) + Ask(4)},
    {.tile = "imgPB6X6L", .param = "cb1", .test = "btnTest1", .testWords = Ask(3) + Ask(4)},
    // The opto input module is made only by the older one-member dialog.
    {.tile = "OPT4",
     .dialogType = 24,
     .param = "cb1",
     .test = "btnTest1",
     .testWords = Ask(3) + Ask(4)},
    {.tile = "imgIn_",
     .insert = "btnInsert",
     .param = "cb1",
     .test = "btnOC1",
     .testFrom = "tsTest",
     .testWords = Ask(7) + Ask(17),
     .program = "btnProgSwitch"},
    {.tile = "imgAN10V", .test = "btnAskValue", .testWords = Ask(2)},
    {.tile = "imgVSN230", .test = "btnTestContinu", .testWords = {To(fSet)}},
    {.tile = "imgMVD", .test = "btnTestContinu", .testWords = {To(fSet)}},
    {.tile = "imgQTH", .param = "cb1", .test = "imgbtnRefresh", .testWords = {To(fStatus)}},
    {.tile = "imgHCQ", .tab = "tiActions", .param = "cb1", .test = "imgbtnRefresh", .testWords = {To(fStatus)}},
    {.tile = "imgPHQ", .test = "btnAskValue", .testWords = Ask(2)},
    {.tile = "imgANQ", .param = "cb1"},
    // The code keyboards ask which output was used last.
    {.tile = "imgAKQ", .tab = "tiOutputs", .param = "cb1", .test = "btnTestContinu", .testFrom = "tiCodes", .testWords = Ask(9)},
    {.tile = "imgXKP", .tab = "tiOutputs", .param = "cb1", .test = "btnTestContinu", .testFrom = "tiCodes", .testWords = Ask(9)},
    {.tile = "imgAKJ", .tab = "tiOutputs", .param = "cb1", .test = "btnTestContinu", .testFrom = "tiCodes", .testWords = Ask(9)},
    // The display identifies itself to every module of its group.
    {.tile = "imgHQI",
     .param = "cb1",
     .test = "btnSendIDOn",
     .testFrom = "tiSettings",
     .testWords = {{20, fData, 0}, InGroup(255, fSelect), InGroup(2, fData), InGroup(255, fSelect)}},
    {.tile = "imgQPT", .test = "btnTestPreset1", .testWords = Ask(11)},
    {.tile = "imgQPM", .test = "btnTestBackLOn", .testWords = Ask(2)},
    {.tile = "imgRTC",
     .param = "cbMa",
     .test = "btnAskTime",
     .testFrom = "btnGoSettings",
     .testBack = "btnGoActions",
     .testWords = Ask(13)},
    {.tile = "imgCJ8", .param = "cb1", .test = "btnTone1", .testWords = Ask(2)},
    // The status module's test asks the status of the member its line names.
    {.tile = "imgQSX",
     .insert = "btnInsert",
     .param = "cb1",
     .test = "btnSendStatus",
     .testWords = {ToTarget(fStatus)},
     .program = "btnProgSection"},
    // The audio pages have no settings and no lines: the member and its
    // test buttons.
    {.tile = "imgQAJ24", .insert = nullptr, .param = kNoParameter, .test = "btnBron1", .testWords = Misc(1), .program = nullptr},
    {.tile = "imgQAX", .insert = nullptr, .param = kNoParameter, .test = "btnBron1", .testWords = Misc(1), .program = nullptr},
    {.tile = "imgQAD", .insert = nullptr, .param = kNoParameter, .test = "btnBron1", .testWords = Misc(1), .program = nullptr},
    {.tile = "imgQNV", .insert = nullptr, .param = kNoParameter, .test = "btnBron1", .testWords = Misc(1), .program = nullptr},
    {.tile = "imgNuvoP", .insert = nullptr, .param = kNoParameter, .test = "btnBron1", .testWords = Misc(1), .program = nullptr},
    {.tile = "imgP_1", .pairs = true},
    // The legacy relay card cannot be programmed: only its test words.
    {.tile = "imgP_2", .insert = nullptr, .param = kNoParameter, .program = nullptr},
    // Nothing of the receiver is sent until its own "Programmeer"; it has
    // no test control.
    {.tile = "imgIr_", .insert = "btnInsert", .programsOnPick = false, .test = nullptr, .program = "btnProgSection"},
    {.tile = "imgAQP",
     .insert = "imgInsertAction",
     .tab = "tiOutputs",
     .param = "cbWrongLow",
     .test = "btnBackLightMax",
     .testFrom = "tiSettings",
     .testWords = {To(fSet)}},
    // The reader's lines are for the home server: the picker stores them,
    // and the reader has neither a test on the bus nor a programming step.
    {.tile = "imgEID", .insert = "imgInsertStart", .programsOnPick = false, .param = "cb1", .test = nullptr, .program = nullptr},
    {.tile = "imgGLW1K010V", .test = "btnOn", .testWords = {To(fSet)}},
    {.tile = "imgDMX", .tab = "tiStuuradres", .param = "cbRelais"},
    // The Cameleon program started through the module's program register.
    {.tile = "imgRGBW", .param = "cbParam7", .test = "btnTestCameleon", .testFrom = "tiCameleon", .testWords = Ask(8, 15)},
    // Its variant with a DMX output, edited by the same editor.
    {.tile = "imgRGBW_DMX", .param = "cbParam7", .test = "btnTestCameleon", .testFrom = "tiCameleon", .testWords = Ask(8, 15)},
    // A channel of the legacy dimmer is tested under the dimmer function
    // of its group.
    {.tile = "imgAna",
     .insert = "btnInsert",
     .test = "btnChannel1",
     .testWords = {InGroup(14, fDimmer), InGroup(22, fDimmer)},
     .program = "btnProgSection"},
    // The hibernate preset, and with it its line, shows once it is started.
    {.tile = "imgHVQ", .tab = "tiPresets", .prepare = "imgStartHibernate", .param = "cb1", .test = "imgbtnStartPreset1", .testWords = Ask(11)},
    // A software member has no parameters, lines or programming.
    {.tile = "imgVirtM", .insert = nullptr, .fromList = true, .param = kNoParameter, .program = nullptr},
    // The legacy display's texts go to its module as they are typed and are
    // kept nowhere else; the editor leaves the selection list as it was,
    // and its programming image sends nothing.
    {.tile = "Md",
     .insert = nullptr,
     .fromList = true,
     .projectType = 230,
     .projectVersion = "md_1",
     .paramInModuleOnly = true,
     .param = "edTextRegel1",
     .test = "btnSource1",
     .testWords = Ask(5),
     .programsNothing = true},
};


class ModuleJourney : public JourneyProgram, public ::testing::WithParamInterface<TModuleJourney> {
protected:
    // A kind no tile makes stands in the project from the start.
    std::vector<TMemberRow> Members() const override
    {
        const TModuleJourney &j = GetParam();
        if (!j.projectType)
            return {};
        return {{"OUD1", 6, 1, j.projectType, j.projectVersion, "Eigen 1"},
                {"OUD2", 6, 2, j.projectType, j.projectVersion, "Eigen 2"}};
    }
    // The shown, enabled control a user changes a setting with, of those
    // Change knows.
    static bool IsInput(QWidget *w)
    {
        if (!w->isVisible() || !w->isEnabled())
            return false;
        if (auto *line = qobject_cast<QLineEdit *>(w))
            // Not the text part of a number box or drop-down.
            return !line->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                   && !qobject_cast<QComboBox *>(w->parentWidget());
        return qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
    }
    // The row's parameter control in the editor: by name, or the first
    // parameter box shown; null when there is none.
    static QWidget *Parameter(QWidget *editor, const char *name)
    {
        for (QWidget *w : editor->findChildren<QWidget *>())
            if (IsInput(w)
                && (name ? w->objectName() == QLatin1String(name)
                         : qobject_cast<QCheckBox *>(w)
                               && w->objectName().startsWith(QLatin1String("cbParameter"), Qt::CaseInsensitive)))
                return w;
        return nullptr;
    }
    // The names of the controls a user could change, for a row to name one.
    static QStringList Inputs(QWidget *editor)
    {
        QStringList names;
        for (QWidget *w : editor->findChildren<QWidget *>())
            if (IsInput(w) && !w->objectName().isEmpty())
                names << QStringLiteral("%1(%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
        return names;
    }
    // The first shown button of the editor named name; null when none is
    // shown.
    static QPushButton *ShownButton(QWidget *editor, QLatin1String name)
    {
        for (QPushButton *b : editor->findChildren<QPushButton *>())
            if (b->objectName() == name && b->isVisible())
                return b;
        return nullptr;
    }
    static QStringList ShownButtons(QWidget *editor)
    {
        QStringList names;
        for (QPushButton *b : editor->findChildren<QPushButton *>())
            if (b->isVisible() && !b->objectName().isEmpty())
                names << b->objectName();
        return names;
    }
    // The tab widget of the editor with a page named page; null for none.
    static QTabWidget *TabsHolding(QWidget *editor, const QString &page)
    {
        for (QTabWidget *tabs : editor->findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->objectName() == page)
                    return tabs;
        return nullptr;
    }
    // Words as "lsb.msb", to compare and print.
    static QStringList Words(const std::vector<TWord> &words)
    {
        QStringList out;
        for (const TWord &w : words)
            out << QStringLiteral("%1.%2").arg(w.first).arg(w.second);
        return out;
    }
    // The words of a row, for the member and the target its line names.
    static QStringList Expected(const std::vector<TTestWord> &words, int group, int address, int targetGroup,
                                int targetAddress)
    {
        const auto of = [](int v, int own, int target) { return v == kOwn ? own : v == kTarget ? target : v; };
        std::vector<TWord> out;
        for (const TTestWord &w : words)
            out.emplace_back(std::uint8_t(of(w.lsb, address, targetAddress)),
                             std::uint8_t(w.function * 16 + of(w.group, group, targetGroup)));
        return Words(out);
    }
    // The modules ("group.address") the words program, each once, in order:
    // a programming step is the module's word under the programming
    // function, then the data word and the line word.
    static QStringList Programmed(const std::vector<TWord> &words)
    {
        QStringList modules;
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i].second >> 4 == fProgram) {
                const QString m = QStringLiteral("%1.%2").arg(words[i].second & 0x0F).arg(words[i].first);
                if (!modules.contains(m))
                    modules << m;
                i += 2;
            }
        return modules;
    }
    // Whether the module's memory holds a line that names the target
    // (its address, and its group under the function's high bits).
    static bool Names(const std::map<int, std::map<int, std::pair<std::uint8_t, std::uint8_t>>> &memory, int group,
                      int address)
    {
        for (const auto &[bank, lines] : memory)
            for (const auto &[line, word] : lines)
                if (word.first == address && (word.second & 0x0F) == group)
                    return true;
        return false;
    }
};

TEST_P(ModuleJourney, FromTileToReopen)
{
    const TModuleJourney &j = GetParam();
    QStringList own;
    if (j.projectType) {
        for (const TMemberRow &m : Members()) {
            own << QString::fromLatin1(m.id);
            trv::fake::FakeBusModule module;
            module.group = m.group;
            module.address = m.address;
            bus.addModule(module);
        }
    } else if (j.dialogType) {
        own = MakeInOneMemberDialog(QString::fromLatin1(j.tile), QStringLiteral("Eigen"), 2);
        for (const QString &m : own)
            EXPECT_EQ(Column(m, QStringLiteral("MEMBERTYPE")).toInt(), j.dialogType) << m.toStdString();
    } else {
        own = MakeMembers(QString::fromLatin1(j.tile), QStringLiteral("Eigen"), OfTheTile);
    }
    if (own.size() < 2)
        own += MakeMembers(QString::fromLatin1(j.tile), QStringLiteral("Tweede"), OfTheTile);
    const QStringList targets = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Doel"));
    const QString elsewhere =
        MakeMembers(QString::fromLatin1(j.tile) == QLatin1String("imgRTC") ? QStringLiteral("imgQPT")
                                                                           : QStringLiteral("imgRTC"),
                    QStringLiteral("Ander"))
            .value(0);
    ASSERT_GE(own.size(), 2);
    ASSERT_EQ(targets.size(), 1);
    const QString a = own[0], b = own[1], target = targets[0];
    const int targetGroup = Column(target, QStringLiteral("\"GROUP\"")).toInt();
    const int targetAddress = Column(target, QStringLiteral("ADDRESS")).toInt();
    const QString key = ZavCStuff::instance().GetRetForm(Column(a, QStringLiteral("MEMBERTYPE")).toInt());
    const TEditorKey *row = FindEditorKey(key);
    ASSERT_TRUE(row) << "no editor for " << key.toStdString();
    const QString cls = row->editorClass;

    // 1. The tile opens the editor on the first member of its kind.
    if (j.fromList)
        ASSERT_TRUE(OpenFromMemberList(a)) << "the member list does not show " << a.toStdString();
    else
        ASSERT_TRUE(ClickTileOf(a)) << "no navigation tile for " << a.toStdString();
    // A form's controls stand on its page (the form itself stays hidden).
    QWidget *editor = row->kind == TEditorKind::Form ? main->Navigation->Dispatcher().page(row->page)
                                                     : main->Navigation->DispatchedEditor(cls);
    ASSERT_TRUE(editor && editor->isVisible())
        << cls.toStdString() << " is not shown; the program shows "
        << DataModuleKVS->RetForm.toStdString() << " on " << main->tcMain->currentWidget()->objectName().toStdString();
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, a);
    EXPECT_EQ(Blocked(), QStringList()) << "after opening";

    if (j.tab) {
        ASSERT_TRUE(ShowTab(editor, QString::fromLatin1(j.tab))) << "no tab " << j.tab;
    }
    if (j.prepare) {
        Click(editor->findChild<QPushButton *>(QString::fromLatin1(j.prepare)));
        if (HasFatalFailure())
            return;
        RunDelayedSteps(500);
    }

    // 2. A line filled through the picker: the target in the project's rows,
    // and only this member's module programmed.
    PickerDriver pick;
    TMemories memories = Memories();
    QStringList rows;
    QStringList changed;
    if (j.insert) {
        QList<QPushButton *> inserts = Buttons(editor, QString::fromLatin1(j.insert));
        ASSERT_FALSE(inserts.isEmpty()) << cls.toStdString() << " shows no insert image";
        Click(inserts.first());
        ASSERT_TRUE(pick.IsOpen() && pick->isVisible())
            << "the insert image opens no picker a user can see; it said: "
            << prompts->shown.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(pick.Choose(target)) << "the picker does not list the relay";
        waitFor([&] { return !pick.IsOpen() || pick.OnFunctions(); }, 2000);
        // A line whose function the editor sets closes the picker at the
        // choice; otherwise a function is pressed.
        if (pick.IsOpen()) {
            const QStringList functions = pick.Functions();
            ASSERT_FALSE(functions.isEmpty())
                << "the relay shows no functions; on the functions page: " << pick.OnFunctions();
            ASSERT_TRUE(pick.Press(functions.first()));
        }
        RunDelayedSteps();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(Blocked(), QStringList()) << "after the pick";
        EXPECT_TRUE(Rows(a).join(QLatin1Char('\n'))
                        .contains((j.pairs ? QStringLiteral("SCREENID=") : QStringLiteral("ACTIONID=")) + target))
            << "the line does not name the target";
        changed = Changed(memories, Memories());
        if (j.pairs)
            changed.removeAll(Address(target));
        EXPECT_TRUE(changed.isEmpty() || changed == QStringList{Address(a)})
            << changed.join(QLatin1Char(' ')).toStdString();
        if (j.programsOnPick && !j.pairs) {
            EXPECT_TRUE(Names(ModuleOf(a)->memory, targetGroup, targetAddress)) << "the module did not get the line";
        }

        // 3. A second pick closed without a choice changes nothing.
        memories = Memories();
        rows = Rows(a);
        inserts = Buttons(editor, QString::fromLatin1(j.insert));
        if (!inserts.isEmpty()) {
            Click(inserts.first());
            ASSERT_TRUE(pick.IsOpen());
            pick.Close();
            RunDelayedSteps();
            EXPECT_FALSE(pick.IsOpen());
            EXPECT_EQ(Differences(rows, Rows(a)), QStringList()) << "a cancelled pick changed the project";
            EXPECT_EQ(Changed(memories, Memories()), QStringList()) << "a cancelled pick changed a module";
            EXPECT_EQ(Blocked(), QStringList()) << "after a cancelled pick";
        }
    }

    // 4. A parameter changed: the member's rows hold it, at most its own
    // module is sent anything, and the window stays free.
    if (j.param == kNoParameter) {
    } else if (QWidget *control = Parameter(editor, j.param)) {
        memories = Memories();
        rows = Rows(a);
        const QString before = ValueOf(control);
        Change(control);
        if (HasFatalFailure())
            return;
        RunDelayedSteps(1000);
        EXPECT_NE(ValueOf(control), before) << control->objectName().toStdString() << " did not change";
        changed = Changed(memories, Memories());
        if (j.paramInModuleOnly) {
            EXPECT_EQ(Differences(rows, Rows(a)), QStringList()) << "the project keeps what only the module holds";
            EXPECT_EQ(changed, QStringList{Address(a)}) << "the module did not get the new value";
        } else {
            EXPECT_NE(Differences(rows, Rows(a)), QStringList())
                << control->objectName().toStdString() << " changed nothing in the project";
            EXPECT_TRUE(changed.isEmpty() || changed == QStringList{Address(a)})
                << changed.join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_EQ(Blocked(), QStringList()) << "after changing a parameter";
        // A box clicked again: as it was, in the project too (a line
        // switched off is switched on again before it is programmed).
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            ClickBox(box);
            RunDelayedSteps(1000);
            EXPECT_EQ(ValueOf(control), before);
            EXPECT_EQ(Differences(rows, Rows(a)), QStringList()) << "clicked back, the project differs";
        }
    } else {
        ADD_FAILURE() << cls.toStdString() << " shows no parameter " << (j.param ? j.param : "box")
                      << " to change; it shows " << Inputs(editor).join(QLatin1Char(' ')).toStdString();
    }

    // 5. The test control sends its words to this member's module; Toggle
    // switches that module's output, no other's. Where the row names no
    // Toggle, none is offered.
    const int groupA = Column(a, QStringLiteral("\"GROUP\"")).toInt();
    const int addressA = Column(a, QStringLiteral("ADDRESS")).toInt();
    const QLatin1String toggleName("btnSendToggle");
    if (!j.test || toggleName != QLatin1String(j.test)) {
        EXPECT_FALSE(ShownButton(editor, toggleName)) << cls.toStdString() << " shows a Toggle the row does not name";
    }
    if (j.test) {
        QTabWidget *tabs = nullptr;
        int tabBefore = -1;
        if (j.testFrom) {
            tabs = TabsHolding(editor, QString::fromLatin1(j.testFrom));
            tabBefore = tabs ? tabs->currentIndex() : -1;
            if (tabs) {
                ASSERT_TRUE(ShowTab(editor, QString::fromLatin1(j.testFrom))) << "no tab " << j.testFrom;
            } else {
                Click(ShownButton(editor, QLatin1String(j.testFrom)));
                if (HasFatalFailure())
                    return;
            }
            RunDelayedSteps(500);
        }
        QPushButton *test = ShownButton(editor, QLatin1String(j.test));
        ASSERT_TRUE(test) << cls.toStdString() << " shows no " << j.test << "; it shows "
                          << ShownButtons(editor).join(QLatin1Char(' ')).toStdString();
        trv::fake::FakeBusModule *ma = ModuleOf(a);
        trv::fake::FakeBusModule *mb = ModuleOf(b);
        const bool outA = ma->output, outB = mb->output;
        bus.clearReceived();
        Click(test);
        RunDelayedSteps(500);
        EXPECT_EQ(Words(bus.receivedPairs()), Expected(j.testWords, groupA, addressA, targetGroup, targetAddress))
            << j.test << " of " << Address(a).toStdString();
        if (toggleName == QLatin1String(j.test)) {
            EXPECT_NE(ma->output, outA) << "Toggle did not reach the module";
            if (mb != ma) {
                EXPECT_EQ(mb->output, outB) << "Toggle reached another module";
            }
        }
        EXPECT_EQ(Blocked(), QStringList()) << "after the test";
        // Back where the journey stood, to program what it changed there.
        if (tabs && tabBefore >= 0 && tabs->currentIndex() != tabBefore) {
            Click(tabs->tabBar(), tabs->tabBar()->tabRect(tabBefore).center());
            RunDelayedSteps(500);
        } else if (j.testBack) {
            Click(ShownButton(editor, QLatin1String(j.testBack)));
            if (HasFatalFailure())
                return;
            RunDelayedSteps(500);
        }
    }

    // 6. Programming sends this member's lines to its module alone. Where
    // the row names another programming control, the shared one is not
    // offered.
    const QLatin1String programName("imgProgSection");
    if (!j.program || programName != QLatin1String(j.program)) {
        EXPECT_FALSE(ShownButton(editor, programName))
            << cls.toStdString() << " shows a programming image the row does not name";
    }
    if (j.program) {
        QPushButton *program = ShownButton(editor, QLatin1String(j.program));
        ASSERT_TRUE(program) << cls.toStdString() << " shows no " << j.program << "; it shows "
                             << ShownButtons(editor).join(QLatin1Char(' ')).toStdString();
        memories = Memories();
        bus.clearReceived();
        Click(program);
        RunDelayedSteps(10000);
        EXPECT_EQ(Programmed(bus.receivedPairs()), j.programsNothing ? QStringList() : QStringList{Address(a)})
            << "the modules programmed";
        changed = Changed(memories, Memories());
        EXPECT_TRUE(changed.isEmpty() || changed == QStringList{Address(a)})
            << changed.join(QLatin1Char(' ')).toStdString();
        if (j.insert && !j.pairs) {
            EXPECT_TRUE(Names(ModuleOf(a)->memory, targetGroup, targetAddress))
                << "the module does not hold the line after programming";
        }
        EXPECT_EQ(Blocked(), QStringList()) << "after programming";
    }

    // 7. Another member of the kind chosen in the selection list and back:
    // nothing is sent, nothing written.
    memories = Memories();
    rows = Rows(a);
    if (j.projectType) {
        // An editor that gives the selection list no family of its own: the
        // other member is opened from the member list, as is the first.
        ASSERT_TRUE(OpenFromMemberList(b));
        RunDelayedSteps(1000);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(ZavCStuff::instance().SelectedMember, b);
        ASSERT_TRUE(OpenFromMemberList(a));
    } else {
        ASSERT_TRUE(ChooseInSelection(b)) << "the selection list does not offer " << b.toStdString() << ": "
                                          << SelectionListed().join(QLatin1Char(' ')).toStdString();
        RunDelayedSteps(1000);
        EXPECT_TRUE(editor->isVisible());
        ASSERT_TRUE(ChooseInSelection(a));
    }
    RunDelayedSteps(1000);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, a);
    EXPECT_EQ(Changed(memories, Memories()), QStringList()) << "switching members changed a module";
    EXPECT_EQ(Differences(rows, Rows(a)), QStringList());
    EXPECT_EQ(Blocked(), QStringList()) << "after switching members";

    // 8. Leaving: Home, then another kind's tile.
    Click(main->btnHome);
    EXPECT_EQ(Blocked(), QStringList()) << "at home";
    ASSERT_TRUE(ClickTileOf(elsewhere));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, elsewhere);
    EXPECT_EQ(Blocked(), QStringList()) << "on another editor";

    // 9. The project closed and opened again keeps the line.
    rows = Rows(a);
    restart();
    ASSERT_TRUE(projectShown());
    EXPECT_EQ(Differences(rows, Rows(a)), QStringList()) << "the reopened project differs";
}

INSTANTIATE_TEST_SUITE_P(EveryTile, ModuleJourney, ::testing::ValuesIn(kModuleJourneys),
                         [](const ::testing::TestParamInfo<TModuleJourney> &info) {
                             // A tile's name after its "img"; a kind no tile makes by its key or type code.
                             const TModuleJourney &j = info.param;
                             return std::string(j.projectType || j.dialogType ? j.tile : j.tile + 3);
                         });

} // namespace
