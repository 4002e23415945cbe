// The app designer as the installer goes through it in the main window: a
// page, a button, its action chosen in the picker, and back to the main
// window, which must stay free to use.
#include "actions/frInsertMember.h"
#include "app/MTActionPanel.h"
#include "app/MTSideButtons.h"
#include "app/frMTButtons.h"
#include "app/frMTMain.h"
#include "data/DataMod.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"
#include "support/MainWindowJourney.h"
#include "support/PickerDriver.h"

#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace trv::test;

namespace {

class DesignerJourney : public MainWindowJourney {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"}, {"M2", 2, 18, 1, "SWC_4", "Relais living"}};
    }
    QStringList MoreSql() const override
    {
        return MainWindowJourney::MoreSql() << QStringLiteral("INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (10, 'Basis')");
    }

    // The designer, entered from the main window's app button, its
    // pop-up of extra members closed as a user closes it.
    TframeMTMain *EnterDesigner()
    {
        Click(main->Navigation->btnTouchMob);
        auto *m = Editor<TframeMTMain>(QStringLiteral("TframeMTMain"));
        if (m)
            MoveOntoCovers(m);
        return m;
    }
    bool DesignerShown() const { return main->tcMaster->currentWidget() == main->Navigation->Dispatcher().tiTouchMob; }
    bool MainShown() const { return main->tcMaster->currentWidget() == main->tiMain; }
    int LinesOf(const char *table, const QString &button)
    {
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BUTTON = ?").arg(QLatin1String(table)), {button}).toInt();
    }
    QString LineOne(const char *table, const QString &button)
    {
        return Db().scalar(QStringLiteral("SELECT ACTIONID FROM %1 WHERE BUTTON = ? AND REGISTER = 1").arg(QLatin1String(table)),
                           {button})
            .toString();
    }
};

struct TEditorCase {
    const char *name;
    const char *actTable;
    bool speedButtons; // the speed-button editor, else the page buttons
};

} // namespace

// "+" under "Acties" opens the picker where the installer sees it, the
// choice lands on the button's line, the designer comes back, and "<"
// leads to a main window without cover, at its own layout, that answers.
TEST_F(DesignerJourney, AButtonGetsItsActionAndBackLeavesTheWindowFree)
{
    const int rightBefore = main->Navigation->RightPanelWidth();
    const TEditorCase cases[] = {{"page buttons", "MTACT", false}, {"speed buttons", "MTSPEEDACT", true}};
    // Opens the case's editor in the designer and makes a new button there;
    // the editor's action panel and the new button's name.
    const auto newButton = [this](const TEditorCase &c, TframeMTMain &m, bool newPage = true) -> std::pair<TMTActionPanel *, QString> {
        if (!c.speedButtons) {
            auto *f = Editor<TframeMTButtons>(QStringLiteral("TframeMTButtons"));
            if (!f)
                return {};
            if (newPage)
                Click(f->imgNewNav);
            Click(f->imgNewButton);
            return {f->Actions, f->ClickButName};
        }
        Click(m.btnTouchscreen);
        Click(m.btnSpeedButtons);
        auto *f = Editor<TframeMTSpeedButtons>(QStringLiteral("TframeMTSpeedButtons"));
        if (!f)
            return {};
        Click(f->imgNewButton);
        return {f->Actions, f->ClickButName};
    };
    for (const TEditorCase &c : cases) {
        SCOPED_TRACE(c.name);
        TframeMTMain *m = EnterDesigner();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(DesignerShown());
        const auto [panel, button] = newButton(c, *m);
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(button.isEmpty());

        // A new button opens the picker on its first line, in sight, over
        // the designer (not over the editor the main page showed last).
        TframeInsertMember *picker = TframeInsertMember::Instance();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(Seen(picker)) << "the picker of a new button is not in sight";
        EXPECT_TRUE(DesignerShown() && m->isVisible()) << "the picker opened over another page than the designer";
        // Closed without a choice: the designer again, and no button left.
        Click(main->Navigation->imgCloseInsertMember);
        EXPECT_TRUE(DesignerShown());
        EXPECT_EQ(LinesOf(c.actTable, button), 0) << "a cancelled pick left its new button";
        // The page's edit panel closed with Escape stays closed through the
        // pick that follows.
        auto *pages = c.speedButtons ? nullptr : Editor<TframeMTButtons>(QStringLiteral("TframeMTButtons"));
        if (pages) {
            ASSERT_TRUE(pages->rectNavEdit->isVisible());
            Click(pages->edNavText);
            Type(Qt::Key_Escape);
            ASSERT_FALSE(pages->rectNavEdit->isVisible()) << "Escape leaves the page's edit panel open";
        }

        // Made again: a choice in its picker fills line 1.
        const auto made = newButton(c, *m, false);
        TMTActionPanel *const again = made.first;
        const QString chosen = made.second; // a variable of its own: the waits below capture it
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(Seen(picker)) << "no picker for the new button";
        PickerDriver pick;
        ASSERT_TRUE(pick.Choose(QStringLiteral("M2")));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
        EXPECT_TRUE(waitFor([&] { return DesignerShown(); }, 2000)) << "the designer comes back after the choice";
        waitFor([&] { return LineOne(c.actTable, chosen) == QLatin1String("M2"); }, 2000);
        EXPECT_EQ(LineOne(c.actTable, chosen), QStringLiteral("M2"));
        if (pages)
            EXPECT_FALSE(pages->rectNavEdit->isVisible()) << "the page's edit panel closed with Escape opened again";

        // "+" under "Acties": the picker, in sight; closed, the button keeps its line.
        Click(again->imgNewAction);
        ASSERT_TRUE(Seen(picker)) << "no picker for the new action";
        Click(main->Navigation->imgCloseInsertMember);
        EXPECT_TRUE(DesignerShown());
        EXPECT_EQ(LineOne(c.actTable, chosen), QStringLiteral("M2"));

        // "<" once: the main window, free and at its own layout.
        MoveOntoCovers(m);
        Click(m->btnBack);
        EXPECT_TRUE(MainShown()) << "one press of '<' leaves the designer";
        EXPECT_FALSE(main->Navigation->RectBlurrInsert->isVisible()) << "a cover is left over the main window";
        EXPECT_EQ(main->Navigation->RightPanelWidth(), rightBefore) << "the layout stays squeezed";
        EXPECT_TRUE(WhyNotClickable(main->Navigation->btnTouchMob).isEmpty())
            << WhyNotClickable(main->Navigation->btnTouchMob).toStdString();
    }
}
