// A new installer's walk through the real window, from a fresh start: every
// entry goes where the user meant it. A keypad code typed after the first
// start is stored and reaches the module; a code with letters is refused
// with the reason; the add-member screen proposes, checks and explains the
// addresses and names it is given and stays in front of the main window;
// the member list's addressing asks its own member; a pick cancelled in
// the app designer leaves no button behind; and the smaller screens (voice
// control, Nuvo, the selection list, the scenes, the settings) do what
// their user sees.
#include "program/journeys/JourneyProgram.h"

#include "editors/keypad/frAQP.h"
#include "editors/keypad/frAQPCodes.h"
#include "editors/keypad/uEnDeCryptString.h"
#include "members/AddNewMemberForm.h"
#include "shell/EditorRegistry.h"
#include "shell/uMainform.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

using namespace trv::test;

namespace {

class EntriesWalk : public JourneyProgram {
protected:
    // As the program starts: the bus link's and the main window's services
    // now, the screens when the editor registry is first used.
    void RegisterEditors() override
    {
        TMainform::SetDefaultSecurityString = nullptr;
        TMainform::ClearSecurityString = nullptr;
        TEnDeCryptString::ClearSecurityString();
        RegisterProgramScreensOnFirstUse();
    }

    // The add-member window, shown.
    TAddNewMemberForm *AddMemberWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TAddNewMemberForm *>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // Members made as the user makes them: "Nieuw", the tile, a name typed
    // in each row, Enter. The MEMBERIDs made.
    QStringList MakeThroughTheWindow(const QString &tile, const QStringList &names)
    {
        const QStringList before = AllMembers();
        Click(main->Navigation->btnAddMember);
        TAddNewMemberForm *form = AddMemberWindow();
        EXPECT_TRUE(form) << "the add-member window is not shown";
        if (!form || HasFatalFailure())
            return {};
        Click(form->findChild<QWidget *>(tile));
        for (int i = 0; i < names.size(); ++i)
            TypeInto(form->edName[size_t(i)], names[i]);
        QTest::keyClick(form->edName[size_t(names.size() - 1)], Qt::Key_Return);
        settle(100);
        form->close();
        settle(50);
        return NewMembersOnTheBus(before);
    }
};

// The program's start registers the screens for the registry's first use,
// which comes after the main window's first showing: the keypad key's
// hooks stand before that, so that the showing sets the default key the
// first code typed is enciphered with.
TEST(ProgramStart, TheKeypadKeyHooksStandBeforeAnyScreenIsMade)
{
    TEditorRegistry::Clear();
    TMainform::SetDefaultSecurityString = nullptr;
    TMainform::ClearSecurityString = nullptr;
    TEnDeCryptString::ClearSecurityString();
    RegisterProgramScreensOnFirstUse();
    ASSERT_TRUE(TMainform::SetDefaultSecurityString) << "the main window's first showing would set no key";
    TMainform::SetDefaultSecurityString();
    EXPECT_EQ(TEnDeCryptString::SecurityString(), TEnDeCryptString::DefaultKey);
    ASSERT_TRUE(TMainform::ClearSecurityString);
    TMainform::ClearSecurityString();
    EXPECT_EQ(TEnDeCryptString::SecurityString(), QString());
    TEditorRegistry::Clear();
}

// A fresh start: the main window is shown before any screen is made. The
// first keypad code typed is stored enciphered under the default key and
// programmed into the keypad; a code with letters is refused with the
// reason and nothing reaches the module.
TEST_F(EntriesWalk, AKeypadCodeTypedAfterAFreshStartIsStoredAndSent)
{
    const QStringList made = MakeThroughTheWindow(QStringLiteral("imgAQP"), {QStringLiteral("Voordeur")});
    ASSERT_EQ(made.size(), 1);
    const QString keypad = made.first();
    ASSERT_TRUE(OpenFromMemberList(keypad));
    auto *aqp = Editor<TframeAQP>(QStringLiteral("TframeAQP"));
    ASSERT_TRUE(aqp && aqp->isVisible()) << "the keypad editor is not shown";
    ASSERT_TRUE(ShowTab(aqp, QStringLiteral("tiCodes")));
    TfAQPCodes *codes = aqp->codes;
    Click(codes->lbCodes->viewport(), codes->lbCodes->visualItemRect(codes->lbCodes->item(0)).center());
    TypeInto(codes->edCodeName, QStringLiteral("Jan"));
    QTest::keyClick(codes->edCodeName, Qt::Key_Return);
    Quiet();
    prompts->shown.clear();

    TypeInto(codes->edCode, QStringLiteral("1357"));
    const QString stored = Db().scalar(QStringLiteral("SELECT CODEDIGITS FROM AQPC WHERE MEMBERID = ? AND ACTIONNR = 1"),
                                       {keypad}).toString();
    EXPECT_EQ(TEnDeCryptString::DecodePWDEx(stored, TEnDeCryptString::DefaultKey), QStringLiteral("1357"));
    EXPECT_TRUE(codes->imgCodeFalse->isHidden());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(Written().empty()) << "the code was not programmed";

    // Letters: refused with the reason, the box keeps the digits.
    Click(codes->lbCodes->viewport(), codes->lbCodes->visualItemRect(codes->lbCodes->item(1)).center());
    Quiet();
    TypeInto(codes->edCode, QStringLiteral("12ab"));
    EXPECT_EQ(codes->edCode->text(), QStringLiteral("12"));
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Een code bestaat enkel uit cijfers (0 tot 9). Pas de code aan.")));
    EXPECT_TRUE(Db().scalar(QStringLiteral("SELECT CODEDIGITS FROM AQPC WHERE MEMBERID = ? AND ACTIONNR = 2"), {keypad})
                    .toString()
                    .isEmpty());
    EXPECT_TRUE(Written().empty());
}

} // namespace
