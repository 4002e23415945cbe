// The app designer's four button editors reached the way a user goes: from
// the main window into the designer, a new page, button or reaction, its
// action's target chosen in the picker, a second pick cancelled, the button
// tried on the bus, a setting of the action changed, Escape pressed in the
// picker and in the editor's pop-ups, another button or reaction made and
// the first chosen again, back to the main window at the first press of
// "<", whole and usable, and the project closed and opened again. Escape
// also closes the designer's own pop-ups and name pages.
#include "JourneyProgram.h"

#include "app/frMTMain.h"
#include "platform/zip/ZipReader.h"
#include "shell/uMainform.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>

using namespace trv::test;

namespace {

// Something a user opens over the designer: the buttons clicked to open it
// and the widget then shown, which Escape closes as its own close or
// cancel does. No clicks: Escape with nothing open.
struct TEscapeCase {
    std::vector<const char *> open;
    const char *shown;
};

// How a user goes back to a member of the editor: its tile, or its row in
// the grid of reactions.
enum class TShownBy { Tile, GridRow };

// One app-designer editor's journey: the buttons a user clicks from the
// main window to the picker of a button's action, and the table its
// actions are kept in.
struct TAppJourney {
    const char *name;
    std::vector<const char *> toPicker;
    const char *actions;
    // The function chosen in the picker for every action of the journey,
    // and its code as the high byte of a word sends it (the code times 16).
    const char *function;
    int functionCode;
    // The button that opens the picker again for the same action.
    const char *again;
    // A setting of the chosen action a user changes (a check box clicked,
    // the next item of a drop-down) and the column of the action's row
    // that keeps it.
    const char *param;
    const char *column;
    // The operation switch, with which a press of a button's tile sends
    // its lines on the bus; null for an editor that tries nothing on the
    // bus (a reaction is the computer's answer to the bus).
    const char *operate;
    // The button that makes another member of the editor (a button, a
    // reaction) and opens the picker for its action.
    const char *another;
    // The column that ties an action row to its member, the table of the
    // members (their NAME is that column's value; null where the action
    // row is the member), and how the user goes back to a member.
    const char *owner;
    const char *ownerTable;
    TShownBy shownBy;
    // The button that makes another page, whose buttons are not the
    // first page's; null where the buttons have no pages.
    const char *anotherPage;
    // The editor's own pop-ups and panels.
    std::vector<TEscapeCase> escapes;
};

std::ostream &operator<<(std::ostream &os, const TAppJourney &j)
{
    return os << j.name;
}

const TAppJourney kAppJourneys[] = {
    {"Buttons",
     {"btnTouchMob", "imgNewNav", "imgNewButton"},
     "MTACT",
     "btnToggle", // Toggle, function 2
     2 * 16,
     "imgEdit1",
     "cbOnOff1",
     "ON_OFF",
     "imgUseButton",
     "imgNewButton",
     "BUTTON",
     "MTBUT",
     TShownBy::Tile,
     "imgNewNav",
     {{{"imgFlank1"}, "rectFlank"}, {{"imgViewPhone"}, "rectViews"}, {{"btnButImage"}, "ImageSelecter"}}},
    {"SpeedButtons",
     {"btnTouchMob", "btnTouchscreen", "btnSpeedButtons", "imgNewButton"},
     "MTSPEEDACT",
     "btnToggle", // Toggle, function 2
     2 * 16,
     "imgEdit1",
     "cbOnOff1",
     "ON_OFF",
     "imgUseButton",
     "imgNewButton",
     "BUTTON",
     "MTSPEEDBUT",
     TShownBy::Tile,
     nullptr,
     {{{"imgFlank1"}, "rectFlank"}, {{"btnButImage"}, "ImageSelecter"}}},
    {"CommButtons",
     {"btnTouchMob", "btnTouchscreen", "btnCommButtons", "imgNewButton"},
     "MTCOMMACT",
     "btnToggle", // Toggle, function 2
     2 * 16,
     "imgEdit1",
     "cbOnOff1",
     "ON_OFF",
     "imgUseButton",
     "imgNewButton",
     "BUTTON",
     "MTCOMMBUT",
     TShownBy::Tile,
     nullptr,
     {{{"imgFlank1"}, "rectFlank"}, {{"imgAddURL"}, "rectURL"}}},
    // What the computer does when the action passes on the bus.
    {"Reactions",
     {"btnTouchMob", "btnTouchscreen", "btnReact", "btnNew"},
     "MTREACT",
     "btnSet", // a reaction offers Set and Reset
     0,        // never sent: the designer does not try a reaction on the bus
     "btnChange",
     "lbSelectReact",
     "PCFUNCT",
     nullptr,
     "btnNew",
     "MTREACTID",
     nullptr,
     TShownBy::GridRow,
     nullptr,
     {}},
};

class AppJourney : public JourneyProgram, public ::testing::WithParamInterface<TAppJourney> {
protected:
    // Clicks the shown, enabled button of that name; false when there is none.
    bool ClickNamed(const QString &name)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QPushButton *b : top->findChildren<QPushButton *>(name))
                if (b->isVisible() && b->isEnabled()) {
                    Click(b);
                    return true;
                }
        }
        return false;
    }
    int TargetRows(const QString &table, const QString &target)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACTIONID = ?").arg(table), {target}).toInt();
    }
    // The column of the action's row that names the target, as text.
    QString Setting(const TAppJourney &j, const QString &target)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ACTIONID = ?")
                               .arg(QLatin1String(j.column), QLatin1String(j.actions)),
                           {target})
            .toString();
    }
    // The action rows switched on without a target: what a pick left
    // behind when it was closed without a choice.
    int HalfStored(const TAppJourney &j)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (ACTIONID IS NULL OR ACTIONID = '') AND ON_OFF <> 0")
                               .arg(QLatin1String(j.actions)),
                           {})
            .toInt();
    }
    // The member (button or reaction) whose action names the target.
    QString OwnerOf(const TAppJourney &j, const QString &target)
    {
        return Db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ACTIONID = ?")
                               .arg(QLatin1String(j.owner), QLatin1String(j.actions)),
                           {target})
            .toString();
    }
    // The member's own row and every action row of it, as text.
    QStringList MemberRows(const TAppJourney &j, const QString &owner)
    {
        QStringList rows;
        if (j.ownerTable)
            for (const QSqlRecord &r :
                 Db().select(QStringLiteral("SELECT * FROM %1 WHERE NAME = ?").arg(QLatin1String(j.ownerTable)), {owner}))
                rows << RowText(r);
        for (const QSqlRecord &r : Db().select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY 1")
                                                   .arg(QLatin1String(j.actions), QLatin1String(j.owner)),
                                               {owner})) {
            rows << RowText(r);
        }
        return rows;
    }
    // The shown control of that name in a shown window (or the shown
    // window of that name); null for none.
    static QWidget *ShownNamed(const QString &name)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (top->objectName() == name && top->isEnabled())
                return top;
            for (QWidget *w : top->findChildren<QWidget *>(name))
                if (w->isVisible() && w->isEnabled())
                    return w;
        }
        return nullptr;
    }
    // Chooses the target's function in the open picker.
    void PickTarget(PickerDriver &pick, const TAppJourney &j, const QString &target)
    {
        ASSERT_TRUE(pick.IsOpen() && pick->isVisible()) << "no picker a user can see";
        ASSERT_TRUE(pick.Choose(target));
        ASSERT_TRUE(waitFor([&] { return pick.OnFunctions(); }, 2000)) << "the relay's functions are not shown";
        ASSERT_TRUE(pick.Press(QString::fromLatin1(j.function)))
            << "no " << j.function << " among " << pick.Functions().join(' ').toStdString();
        EXPECT_TRUE(waitFor([&] { return !pick.IsOpen(); }, 2000));
    }
    // The member whose action names the target, chosen as a user chooses
    // it: its tile, or its row of the grid.
    void GoTo(const TAppJourney &j, const QString &target)
    {
        if (j.shownBy == TShownBy::Tile) {
            QWidget *tile = ShownNamed(OwnerOf(j, target));
            ASSERT_TRUE(tile) << "no tile of the button of " << target.toStdString();
            Click(tile);
            return;
        }
        auto *grid = qobject_cast<QTableWidget *>(ShownNamed(QStringLiteral("grdMembers")));
        ASSERT_TRUE(grid) << "no grid of reactions";
        const QString name = Column(target, QStringLiteral("NAME")).toString();
        for (int r = 1; r < grid->rowCount(); ++r)
            if (grid->item(r, 3) && grid->item(r, 3)->text() == name) {
                Click(grid->viewport(), grid->visualItemRect(grid->item(r, 3)).center());
                return;
            }
        FAIL() << "the grid does not list " << name.toStdString();
    }
    // The target of the member the editor shows: the name in its first
    // action line, or in the grid's selected row.
    static QString ShownTarget(const TAppJourney &j)
    {
        if (j.shownBy == TShownBy::Tile) {
            auto *line = qobject_cast<QLabel *>(ShownNamed(QStringLiteral("lblAction1")));
            return line ? line->text() : QString();
        }
        auto *grid = qobject_cast<QTableWidget *>(ShownNamed(QStringLiteral("grdMembers")));
        QTableWidgetItem *shown = grid ? grid->item(grid->currentRow(), 3) : nullptr;
        return shown ? shown->text() : QString();
    }
    // A press and release of the tile of the button whose action names
    // the target, as a user tries the button; the words the bus received.
    std::vector<TWord> PressTile(const TAppJourney &j, const QString &target)
    {
        Written();
        GoTo(j, target);
        return Written();
    }
    // The word an action line sends for the target with the journey's
    // function: the target's address, then its group with the function.
    TWord WordFor(const TAppJourney &j, const QString &target)
    {
        return {std::uint8_t(Column(target, QStringLiteral("ADDRESS")).toInt()),
                std::uint8_t(Column(target, QStringLiteral("\"GROUP\"")).toInt() + j.functionCode)};
    }
};

TEST_P(AppJourney, ActionThroughThePickerAndBack)
{
    const TAppJourney &j = GetParam();
    const QString table = QString::fromLatin1(j.actions);
    const QStringList targets = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Doel"));
    const QStringList others = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Ander"));
    ASSERT_EQ(targets.size(), 1);
    ASSERT_EQ(others.size(), 1);
    const QString target = targets.first(), other = others.first();
    PickerDriver pick;

    // To the picker the way a user goes.
    for (const char *step : j.toPicker)
        ASSERT_TRUE(ClickNamed(QString::fromLatin1(step))) << "no button " << step << " to click";
    ASSERT_NO_FATAL_FAILURE(PickTarget(pick, j, target));
    EXPECT_EQ(TargetRows(table, target), 1) << "the action does not name the target";
    EXPECT_EQ(Blocked(), QStringList()) << "after the pick";
    const QString owner = OwnerOf(j, target);

    // A second pick closed without a choice changes nothing.
    QStringList rows = MemberRows(j, owner);
    ASSERT_TRUE(ClickNamed(QString::fromLatin1(j.again)));
    ASSERT_TRUE(pick.IsOpen());
    pick.Close();
    EXPECT_TRUE(waitFor([&] { return !pick.IsOpen(); }, 2000));
    EXPECT_EQ(MemberRows(j, owner), rows) << "a pick closed without a choice";
    EXPECT_EQ(Blocked(), QStringList()) << "after a cancelled pick";

    // The button tried on the bus: with the operation switch on, a press
    // of its tile sends its action's word (on the press only: the picker
    // gives a new action the press flank) and stores nothing; the modules'
    // memories stay as they were.
    const TMemories memories = Memories();
    if (j.operate) {
        ASSERT_TRUE(ClickNamed(QString::fromLatin1(j.operate)));
        EXPECT_EQ(PressTile(j, target), std::vector<TWord>{WordFor(j, target)}) << "the tried button's words";
        EXPECT_EQ(MemberRows(j, owner), rows) << "trying the button stored something";
        EXPECT_EQ(Changed(memories, Memories()), QStringList());
        EXPECT_EQ(Blocked(), QStringList()) << "after trying the button";
    }

    // A setting of the action changed: its row keeps it.
    QWidget *control = ShownNamed(QString::fromLatin1(j.param));
    ASSERT_TRUE(control) << "no " << j.param << " to change";
    const QString before = Setting(j, target), shown = ValueOf(control);
    Change(control);
    // What follows compares the other member with this setting: without
    // the change it would compare two unchanged ones.
    ASSERT_TRUE(waitFor([&] { return ValueOf(control) != shown && Setting(j, target) != before; }, 2000))
        << j.param << " shows \"" << ValueOf(control).toStdString() << "\" (before: \"" << shown.toStdString()
        << "\"), the project keeps \"" << Setting(j, target).toStdString() << "\" (before: \"" << before.toStdString()
        << "\")";
    const QString shownChanged = ValueOf(control);
    const QString changed = Setting(j, target);
    EXPECT_EQ(Blocked(), QStringList()) << "after changing " << j.param;
    rows = MemberRows(j, owner);

    // Tried again: a line switched off sends nothing; the switch off, a
    // press sends nothing either.
    if (j.operate) {
        const std::vector<TWord> expected =
            changed.toInt() ? std::vector<TWord>{WordFor(j, target)} : std::vector<TWord>{};
        EXPECT_EQ(PressTile(j, target), expected) << "tried with " << j.column << " " << changed.toStdString();
        ASSERT_TRUE(ClickNamed(QString::fromLatin1(j.operate)));
        EXPECT_EQ(PressTile(j, target), std::vector<TWord>{}) << "tried with the operation switch off";
        EXPECT_EQ(MemberRows(j, owner), rows) << "trying the button stored something";
    }

    // Escape in the picker, a new target chosen but not its function: the
    // action stays whole, its setting included, and nothing covers the
    // window.
    ASSERT_TRUE(ClickNamed(QString::fromLatin1(j.again)));
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(other));
    ASSERT_TRUE(waitFor([&] { return pick.OnFunctions(); }, 2000)) << "the other relay's functions are not shown";
    Type(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !pick.IsOpen(); }, 2000)) << "Escape leaves the picker open";
    EXPECT_EQ(MemberRows(j, owner), rows) << "Escape in the picker";
    EXPECT_EQ(HalfStored(j), 0) << "Escape in the picker";
    EXPECT_EQ(Blocked(), QStringList()) << "after Escape in the picker";

    // Escape in the editor's pop-ups and panels closes them, storing
    // nothing; so does Escape with nothing open.
    for (const TEscapeCase &e : j.escapes) {
        SCOPED_TRACE(e.shown);
        for (const char *step : e.open)
            ASSERT_TRUE(ClickNamed(QString::fromLatin1(step))) << "no button " << step << " to click";
        ASSERT_TRUE(ShownNamed(QString::fromLatin1(e.shown))) << e.shown << " does not open";
        Type(Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !ShownNamed(QString::fromLatin1(e.shown)); }, 2000))
            << "Escape leaves " << e.shown << " open";
        EXPECT_EQ(Blocked(), QStringList());
        EXPECT_TRUE(WhyNotClickable(ShownNamed(QString::fromLatin1(e.open.front()))).isEmpty())
            << "after Escape: " << WhyNotClickable(ShownNamed(QString::fromLatin1(e.open.front()))).toStdString();
        EXPECT_EQ(MemberRows(j, owner), rows);
    }

    // Escape in the picker of a new member: the member made for the pick
    // goes again (no button captioned "NO DATA" is left, stored or
    // exported), no action is left switched on without a target, the first
    // member as it was.
    const QString membersTable = QString::fromLatin1(j.ownerTable ? j.ownerTable : j.actions);
    const int members = Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(membersTable)).toInt();
    ASSERT_TRUE(ClickNamed(QString::fromLatin1(j.another)));
    ASSERT_TRUE(pick.IsOpen()) << "a new member opens no picker";
    Type(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !pick.IsOpen(); }, 2000)) << "Escape leaves the picker of a new member open";
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(membersTable)).toInt(), members)
        << "a new member whose pick was cancelled stays";
    EXPECT_EQ(HalfStored(j), 0) << "Escape in the picker of a new member";
    EXPECT_EQ(MemberRows(j, owner), rows) << "Escape in the picker of a new member";
    EXPECT_EQ(Blocked(), QStringList()) << "after Escape in the picker of a new member";

    // Another member of the editor with its own action, then back to the
    // first: its action and setting shown as stored, nothing written to
    // either by going from one to the other.
    ASSERT_TRUE(ClickNamed(QString::fromLatin1(j.another)));
    ASSERT_NO_FATAL_FAILURE(PickTarget(pick, j, other));
    EXPECT_EQ(TargetRows(table, other), 1) << "the other member's action does not name its target";
    const QString otherOwner = OwnerOf(j, other);
    EXPECT_NE(otherOwner, owner);
    const QStringList otherRows = MemberRows(j, otherOwner);
    ASSERT_NO_FATAL_FAILURE(GoTo(j, other));
    EXPECT_TRUE(ShownTarget(j).contains(Column(other, QStringLiteral("NAME")).toString()))
        << "the other member shows " << ShownTarget(j).toStdString();
    control = ShownNamed(QString::fromLatin1(j.param));
    ASSERT_TRUE(control);
    EXPECT_NE(ValueOf(control), shownChanged) << "the other member shows the first one's " << j.param;
    // Back at the first member: its action and setting shown as kept, and
    // neither member written nor a word sent on the way.
    const auto expectFirstShownAsKept = [&](const char *where) {
        EXPECT_TRUE(ShownTarget(j).contains(Column(target, QStringLiteral("NAME")).toString()))
            << "back at the first " << where << ", the editor shows " << ShownTarget(j).toStdString();
        QWidget *shown = ShownNamed(QString::fromLatin1(j.param));
        ASSERT_TRUE(shown) << "back at the first " << where;
        EXPECT_EQ(ValueOf(shown), shownChanged) << "back at the first " << where << ", " << j.param;
        EXPECT_EQ(MemberRows(j, owner), rows) << "going back to the first " << where << " wrote to the first member";
        EXPECT_EQ(MemberRows(j, otherOwner), otherRows)
            << "going back to the first " << where << " wrote to the other member";
        EXPECT_EQ(Written(), std::vector<TWord>{}) << "going back to the first " << where << " sent words";
        EXPECT_EQ(Blocked(), QStringList()) << "after going back to the first " << where;
    };
    ASSERT_NO_FATAL_FAILURE(GoTo(j, target));
    ASSERT_NO_FATAL_FAILURE(expectFirstShownAsKept("member"));

    // Another page, which shows none of the first page's buttons, and back
    // to the first page: its first button with its action and setting.
    if (j.anotherPage) {
        const QString firstPage =
            Db().scalar(QStringLiteral("SELECT SCREEN FROM %1 WHERE ACTIONID = ?").arg(table), {target}).toString();
        ASSERT_TRUE(ClickNamed(QString::fromLatin1(j.anotherPage)));
        EXPECT_FALSE(pick.IsOpen()) << "a new page opened the picker";
        EXPECT_EQ(ShownNamed(owner), nullptr) << "the new page shows the first page's button";
        QWidget *pageTile = ShownNamed(firstPage);
        ASSERT_TRUE(pageTile) << "no tile of the first page";
        Click(pageTile);
        EXPECT_TRUE(waitFor([&] { return ShownNamed(owner) && ShownNamed(otherOwner); }, 2000)) << "the first page does not show its buttons again";
        ASSERT_NO_FATAL_FAILURE(expectFirstShownAsKept("page"));
    }

    // Back to the main window, whole and usable, at the first press.
    ASSERT_TRUE(ClickNamed(QStringLiteral("btnBack")));
    waitFor([&] { return main->tcMaster->currentWidget() == main->tiMain; }, 2000);
    EXPECT_EQ(main->tcMaster->currentWidget(), main->tiMain) << "the first press of \"<\" did not leave the designer";
    EXPECT_EQ(Blocked(), QStringList()) << "after leaving the designer";
    EXPECT_LE(main->width(), 1024);

    // The project closed and opened again keeps both actions and the
    // setting.
    restart();
    ASSERT_TRUE(projectShown());
    EXPECT_EQ(TargetRows(table, target), 1);
    EXPECT_EQ(TargetRows(table, other), 1);
    EXPECT_EQ(Setting(j, target), changed);
    EXPECT_EQ(Blocked(), QStringList()) << "after reopening";
}

INSTANTIATE_TEST_SUITE_P(EveryDesignerEditor, AppJourney, ::testing::ValuesIn(kAppJourneys),
                         [](const ::testing::TestParamInfo<TAppJourney> &info) {
                             return std::string(info.param.name);
                         });

// The designer's own pop-ups and the pages that ask for an export's name,
// each closed with Escape; and Escape with nothing open.
const TEscapeCase kDesignerEscapes[] = {
    {{}, nullptr},
    {{"btnTouchscreen"}, "coTouchScreen"},
    {{"btnEditButtons"}, "coEditButtons"},
    {{"btnAddMembers"}, "coMTAddMod"},
    {{"btnEditButtons", "btnNewExport"}, "tiNewExport"},
    {{"btnEditButtons", "btnSaveAs"}, "tiMTSaveAs"},
    {{"btnEditButtons", "btnChangeName"}, "tiMTSettings"},
};

class DesignerEscape : public AppJourney {
protected:
    QStringList Exports()
    {
        QStringList out;
        for (const QSqlRecord &r : Db().select(QStringLiteral("SELECT MTEXPORTID, NAAM FROM MTEXPORT ORDER BY 1"), {}))
            out << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
        return out;
    }
};

// Escape closes what it opened over the designer, as its cover or its
// Cancel does: the page under it shown again, free to use, the designer
// kept and no export made, renamed or copied.
TEST_F(DesignerEscape, ClosesItsPopUpsAndPages)
{
    ASSERT_TRUE(ClickNamed(QStringLiteral("btnTouchMob")));
    auto *designer = dynamic_cast<TframeMTMain *>(main->Navigation->DispatchedEditor(QStringLiteral("TframeMTMain")));
    ASSERT_TRUE(designer);
    MoveOntoCovers(designer);
    QWidget *const inDesigner = main->tcMaster->currentWidget();
    const QStringList exports = Exports();
    for (const TEscapeCase &e : kDesignerEscapes) {
        SCOPED_TRACE(e.shown ? e.shown : "nothing open");
        QWidget *const pageBefore = designer->tcTouchMob->currentWidget();
        for (const char *step : e.open)
            ASSERT_TRUE(ClickNamed(QString::fromLatin1(step))) << "no button " << step << " to click";
        if (e.shown) {
            ASSERT_TRUE(ShownNamed(QString::fromLatin1(e.shown))) << e.shown << " does not open";
        }
        Type(Qt::Key_Escape);
        if (e.shown) {
            EXPECT_TRUE(waitFor(
                [&] { return !ShownNamed(QString::fromLatin1(e.shown)) && designer->tcTouchMob->currentWidget() == pageBefore; },
                2000))
                << "Escape leaves " << e.shown << " open";
        }
        // With nothing open, Escape changes nothing (Type has let the key be
        // handled to the end).
        EXPECT_EQ(main->tcMaster->currentWidget(), inDesigner) << "Escape left the designer";
        EXPECT_EQ(designer->tcTouchMob->currentWidget(), pageBefore) << "Escape did not go back to the page under it";
        EXPECT_EQ(Blocked(), QStringList());
        EXPECT_TRUE(WhyNotClickable(designer->btnEditButtons).isEmpty())
            << WhyNotClickable(designer->btnEditButtons).toStdString();
        EXPECT_EQ(Exports(), exports);
    }
}

} // namespace

namespace {

class WholeExport : public AppJourney {};

// Runs a program to its end; its standard output.
QByteArray RunToEnd(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << program.toStdString();
    return p.readAllStandardOutput();
}

// An export made in the designer as a user makes it (a page with a button
// and its action, a speed button, a communication button, a reaction, each
// action's target chosen in the picker), served from its export page, read
// by curl and by a headless browser with the credentials of its address,
// and its code read back as that address.
TEST_F(WholeExport, BuiltServedDownloadedAndItsCodeRead)
{
    const QStringList targets = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Doel"));
    ASSERT_EQ(targets.size(), 1);
    PickerDriver pick;
    for (const TAppJourney &j : kAppJourneys) {
        for (const char *step : j.toPicker)
            if (QLatin1String(step) != QLatin1String("btnTouchMob") || main->tcMaster->currentWidget() == main->tiMain) {
                ASSERT_TRUE(ClickNamed(QString::fromLatin1(step))) << j.name << ": no button " << step;
            }
        ASSERT_TRUE(pick.IsOpen() && pick->isVisible()) << j.name;
        ASSERT_TRUE(pick.Choose(targets.first()));
        waitFor([&] { return !pick.IsOpen() || pick.OnFunctions(); }, 2000);
        if (pick.IsOpen()) {
            ASSERT_TRUE(pick.Press(pick.Functions().value(0)));
        }
        waitFor([&] { return TargetRows(QString::fromLatin1(j.actions), targets.first()) == 1; }, 2000);
        EXPECT_EQ(TargetRows(QString::fromLatin1(j.actions), targets.first()), 1) << j.name;
    }

    // The pictures stay in the screenshot folder when one is named (a run
    // under Xvfb, to look at them).
    QTemporaryDir files;
    const QString folder = ScreenshotFolder().isEmpty() ? files.path() : ScreenshotFolder();
    main->grab().save(QDir(folder).filePath(QStringLiteral("designer.png")));

    auto *designer = dynamic_cast<TframeMTMain *>(main->Navigation->DispatchedEditor(QStringLiteral("TframeMTMain")));
    ASSERT_TRUE(designer);
    TAppExportPage &page = designer->ExportPage();
    page.ListenAddress = QHostAddress::LocalHost;
    page.LocalIP = [] { return QStringLiteral("127.0.0.1"); };
    designer->edQRPort->setText(QStringLiteral("0"));
    ASSERT_TRUE(ClickNamed(QStringLiteral("btnGenerateQR")));
    ASSERT_TRUE(waitFor([&] { return page.Server().Running(); }, 20000));
    const quint16 port = page.ListeningPort();
    const QByteArray archive = readFile(page.Server().Archive());
    ASSERT_FALSE(archive.isEmpty());
    main->grab().save(QDir(folder).filePath(QStringLiteral("export-page.png")));

    // The code on the page reads as the address the app downloads from.
    const QString png = QDir(folder).filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(page.QRImage().save(png));
    const QString address = QString::fromUtf8(RunToEnd(QStringLiteral("zbarimg"), {"--raw", "-q", png})).trimmed();
    EXPECT_EQ(address, page.QRText());
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(port))) << address.toStdString();

    // curl with the credentials gets the archive, and it holds the target.
    const QString got = QDir(folder).filePath(QStringLiteral("curl.zip"));
    EXPECT_EQ(RunToEnd(QStringLiteral("curl"),
                       {"-s", "-o", got, "-w", "%{http_code}", "--max-time", "30", "-u", "user:qiva", address}),
              QByteArray("200"));
    EXPECT_EQ(readFile(got), archive);
    QList<trv::zip::Entry> entries;
    ASSERT_TRUE(trv::zip::entries(got, entries));
    QByteArray contents;
    for (const trv::zip::Entry &e : entries) {
        QByteArray bytes;
        if (!e.isFolder() && trv::zip::read(got, e.name, bytes))
            contents += bytes;
    }
    EXPECT_TRUE(contents.contains("Doel 1")) << "the archive does not name the target";

    // A browser with the credentials in the address saves the same bytes.
    QTemporaryDir home;
    QProcess browser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    browser.setProcessEnvironment(env);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    QString withCredentials = address;
    withCredentials.replace(QStringLiteral("http://"), QStringLiteral("http://user:qiva@"));
    browser.start(QStringLiteral("chromium"),
                  {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--user-data-dir=" + home.path() + "/profile", withCredentials});
    ASSERT_TRUE(browser.waitForStarted(30000));
    const QString saved = home.path() + QStringLiteral("/Downloads/") + QUrl(address).fileName();
    const bool downloaded = waitFor([&] { return readFile(saved) == archive; }, 90000);
    browser.terminate();
    if (!browser.waitForFinished(10000)) {
        browser.kill();
        browser.waitForFinished(10000);
    }
    EXPECT_TRUE(downloaded) << browser.readAll().right(2000).toStdString();

    // Downloads leave the bus link and the window as they were.
    EXPECT_TRUE(link->tcpConnected());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
