// An installer's journey through every module editor the add-member tiles
// lead to, in the real main window: open the editor from its navigation
// tile, fill a line through the picker, cancel a second pick, change a
// parameter, press a test button, program the module, switch to another
// member of the same kind in the selection list and back, leave through
// Home and another tile, close and reopen the project. After each step the
// modules' memories on the fake bus, the project's rows and the window's
// state are checked.
#include "JourneyProgram.h"

#include "shell/uMainform.h"
#include "support/QtPrinters.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace trv::test;

namespace {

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
    // The parameter is written into the module only, not into the project.
    bool paramInModuleOnly = false;
    // The parameter a user changes, by name: a check box clicked, the next
    // item of a drop-down, a number one up, a text typed. Null: the first
    // shown parameter box of the editor ("cbParameter<n>"); kNoParameter:
    // the editor has none.
    const char *param = nullptr;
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
const TModuleJourney kModuleJourneys[] = {
    {"imgSWC4R"},
    {"imgSWQ"},
    {.tile = "imgPQN4", .param = "cb1"},
    {.tile = "imgPB6X6L", .param = "cb1"},
    {.tile = "imgIn_", .insert = "btnInsert", .param = "cb1"},
    {"imgAN10V"},
    {"imgVSN230"},
    {"imgMVD"},
    {.tile = "imgQTH", .param = "cb1"},
    {.tile = "imgHCQ", .tab = "tiActions", .param = "cb1"},
    {"imgPHQ"},
    {.tile = "imgANQ", .param = "cb1"},
    {.tile = "imgAKQ", .tab = "tiOutputs", .param = "cb1"},
    {.tile = "imgXKP", .tab = "tiOutputs", .param = "cb1"},
    {.tile = "imgAKJ", .tab = "tiOutputs", .param = "cb1"},
    {.tile = "imgHQI", .param = "cb1"},
    {"imgQPT"},
    {"imgQPM"},
    {.tile = "imgRTC", .param = "cbMa"},
    {.tile = "imgCJ8", .param = "cb1"},
    {.tile = "imgQSX", .insert = "btnInsert", .param = "cb1"},
    // The audio pages have no settings and no lines: the member and its
    // test buttons.
    {.tile = "imgQAJ24", .insert = nullptr, .param = kNoParameter},
    {.tile = "imgQAX", .insert = nullptr, .param = kNoParameter},
    {.tile = "imgQAD", .insert = nullptr, .param = kNoParameter},
    {.tile = "imgQNV", .insert = nullptr, .param = kNoParameter},
    {.tile = "imgNuvoP", .insert = nullptr, .param = kNoParameter},
    {.tile = "imgP_1", .pairs = true},
    // The legacy relay card cannot be programmed: only its test words.
    {.tile = "imgP_2", .insert = nullptr, .param = kNoParameter},
    // Nothing of the receiver is sent until its own "Programmeer".
    {.tile = "imgIr_", .insert = "btnInsert", .programsOnPick = false},
    {.tile = "imgAQP", .insert = "imgInsertAction", .tab = "tiOutputs", .param = "cbWrongLow"},
    // The reader's lines are for the home server: the picker stores them.
    {.tile = "imgEID", .insert = "imgInsertStart", .programsOnPick = false, .param = "cb1"},
    {"imgGLW1K010V"},
    {.tile = "imgDMX", .tab = "tiStuuradres", .param = "cbRelais"},
    {.tile = "imgRGBW", .param = "cbParam7"},
    {.tile = "imgAna", .insert = "btnInsert"},
    // The hibernate preset, and with it its line, shows once it is started.
    {.tile = "imgHVQ", .tab = "tiPresets", .prepare = "imgStartHibernate", .param = "cb1"},
    // A software member has no parameters or lines.
    {.tile = "imgVirtM", .insert = nullptr, .fromList = true, .param = kNoParameter},
    // The legacy display's texts go to its module and are kept nowhere else;
    // the editor leaves the selection list as it was.
    {.tile = "Md",
     .insert = nullptr,
     .fromList = true,
     .projectType = 230,
     .projectVersion = "md_1",
     .paramInModuleOnly = true,
     .param = "edTextRegel1"},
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
    // Lets the delayed steps of the program run: the manual clock moved on
    // in small steps, the link's words delivered between them.
    void RunDelayedSteps(int ms = 3000)
    {
        for (int t = 0; t < ms; t += 100) {
            Advance(100);
            settle(5);
        }
        settle(100);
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
        settle(50);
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

    // 5. A test button switches this member's module, no other.
    if (QPushButton *toggle = editor->findChild<QPushButton *>(QStringLiteral("btnSendToggle"));
        toggle && toggle->isVisible() && toggle->isEnabled()) {
        trv::fake::FakeBusModule *ma = ModuleOf(a);
        trv::fake::FakeBusModule *mb = ModuleOf(b);
        const bool outA = ma->output, outB = mb->output;
        Click(toggle);
        RunDelayedSteps(500);
        EXPECT_NE(ma->output, outA) << "Toggle did not reach the module";
        if (mb != ma) {
            EXPECT_EQ(mb->output, outB) << "Toggle reached another module";
        }
    }

    // 6. Programming sends this member's lines to its module alone.
    if (QPushButton *program = editor->findChild<QPushButton *>(QStringLiteral("imgProgSection"));
        program && program->isVisible() && program->isEnabled()) {
        memories = Memories();
        Click(program);
        RunDelayedSteps(10000);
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
                             // A tile's name after its "img"; a kind no tile makes by its key.
                             return std::string(info.param.projectType ? info.param.tile : info.param.tile + 3);
                         });

} // namespace
