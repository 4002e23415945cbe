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

#include "actions/frSelection.h"
#include "editors/display/frQPT.h"
#include "editors/keypad/frAQP.h"
#include "editors/keypad/frAQPCodes.h"
#include "editors/keypad/uEnDeCryptString.h"
#include "integrations/iot/frIOT_VoiceCtrl.h"
#include "integrations/nuvo/frIOT_Nuvo.h"
#include "members/AddNewMemberForm.h"
#include "members/frMemberList.h"
#include "platform/core/Prompt.h"
#include "shell/EditorRegistry.h"
#include "shell/uMainform.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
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
    // The next message box of the program's own dialogs as it stands when
    // shown: its text and the window it stands over; then closed with OK.
    struct TShownBox {
        QString text;
        QPointer<QWidget> over;
    };
    // Runs act with the program's dialog-based prompts; every message box
    // is noted and closed as a user closes it. Waits for the first box
    // should act return before one was shown.
    std::vector<TShownBox> WithRealDialogs(const std::function<void()> &act)
    {
        std::vector<TShownBox> seen;
        auto scripted = trv::setPromptService(nullptr);
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen.push_back({box->text(), box->parentWidget()});
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        });
        watch.start();
        act();
        waitFor([&] { return !seen.empty(); }, 2000);
        watch.stop();
        trv::setPromptService(scripted);
        return seen;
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
        waitFor([&] { return AllMembers().size() >= before.size() + names.size(); });
        form->close();
        waitFor([&] { return !AddMemberWindow(); });
        // The members of the box (a dimmer's group controls left out).
        QStringList made = NewMembersOnTheBus(before);
        made.removeIf([&](const QString &id) { return ZavCStuff::IsPseudoMemberType(Column(id, QStringLiteral("MEMBERTYPE")).toInt()); });
        return made;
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

namespace {

// A large project: group 2 holds members at every address up to 229, the
// group controls of a dimmer group at 219 to 229 among them.
class EntriesWalkLargeProject : public EntriesWalk {
protected:
    QStringList MoreSql() const override
    {
        QStringList s = EntriesWalk::MoreSql();
        s << QStringLiteral("EXECUTE BLOCK AS DECLARE A INTEGER = 1; BEGIN WHILE (A <= 218) DO BEGIN "
                            "INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, MEMBERTYPE, VERSION) "
                            "VALUES ('big' || :A, 'Relais ' || :A, 2, :A, 1, 'SWC_4'); A = A + 1; END END");
        s << QStringLiteral("EXECUTE BLOCK AS DECLARE A INTEGER = 219; BEGIN WHILE (A <= 229) DO BEGIN "
                            "INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, MEMBERTYPE, VERSION) "
                            "VALUES ('ctl' || :A, 'Sturing ' || :A, 2, :A, 19, 'SDim'); A = A + 1; END END");
        return s;
    }
};

} // namespace

// The add-member window as a new installer meets it: the address proposed
// in a full group is one the check takes; an address out of range, one that
// is taken and a long name are each explained; Enter in the address box
// creates; and every message stands over the add-member window, which the
// installer finds in front again when it closes.
TEST_F(EntriesWalkLargeProject, TheAddMemberWindowProposesChecksAndExplains)
{
    Click(main->Navigation->btnAddMember);
    TAddNewMemberForm *form = AddMemberWindow();
    ASSERT_TRUE(form) << "the add-member window is not shown";
    // The installer works in it: it is the active window.
    QApplication::setActiveWindow(form);
    Click(form->findChild<QWidget *>(QStringLiteral("imgSWC1R")));
    Click(form->imgGAVisible);
    EXPECT_EQ(form->spNewG[0]->value(), 2);
    EXPECT_EQ(form->spNewA[0]->value(), 230) << "the proposal is an address in use";

    // Address 0, Enter in the address box: why it is refused, over this window.
    TypeInto(form->edName[0], QStringLiteral("Terras"));
    const std::vector<TShownBox> zero = WithRealDialogs([&] {
        TypeInto(form->spNewA[0], QStringLiteral("0"));
        QTest::keyClick(form->spNewA[0], Qt::Key_Return);
    });
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].text, QStringLiteral("Het adres 0 kan niet: een member krijgt een adres van 1 tot 252."));
    EXPECT_EQ(zero[0].over, form) << "the message does not stand over the add-member window";

    // A taken address: whose it is.
    const std::vector<TShownBox> taken = WithRealDialogs([&] {
        TypeInto(form->spNewA[0], QStringLiteral("5"));
        QTest::keyClick(form->spNewA[0], Qt::Key_Return);
    });
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].text, QStringLiteral("Een van de gekozen groepen en/of adressen bestaat al: 2.5 is het adres van Relais 5"));

    // A long name: the reason beside its orange frame.
    TypeInto(form->edName[0], QString(90, QLatin1Char('x')));
    EXPECT_TRUE(form->lblStringWarning->isVisible());
    EXPECT_EQ(form->lblStringWarning->text(), QStringLiteral("De tekstlengte zou niet langer dan 20 karakters moeten zijn"));

    // The proposal again, Enter in the address box: made there.
    TypeInto(form->edName[0], QStringLiteral("Terras"));
    TypeInto(form->spNewA[0], QStringLiteral("230"));
    const int before = Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt();
    QTest::keyClick(form->spNewA[0], Qt::Key_Return);
    waitFor([&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt() > before; });
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt(), before + 1);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT NAME FROM MEMBERS WHERE \"GROUP\" = 2 AND ADDRESS = 230")).toString(),
              QStringLiteral("Terras"));
    EXPECT_TRUE(form->isVisible());
    form->close();
}

// The member list's addressing: the module addressed is asked its version
// two seconds later, also when the installer has chosen another member
// meanwhile; the list stays on the member chosen.
TEST_F(EntriesWalk, AddressingAsksTheVersionOfTheModuleAddressed)
{
    const QStringList relays = MakeThroughTheWindow(
        QStringLiteral("imgSWC4R"), {QStringLiteral("Keuken"), QStringLiteral("Hal"), QStringLiteral("Bureau"), QStringLiteral("Zolder")});
    ASSERT_EQ(relays.size(), 4);
    ASSERT_TRUE(OpenFromMemberList(relays[0]));
    Click(main->Navigation->btnMembersList);
    auto *list = main->findChild<QListView *>(QStringLiteral("lvMembers"));
    ASSERT_TRUE(list);
    auto clickRow = [&](const QString &id) {
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::UserRole, id, 1, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        list->scrollTo(found.first());
        Click(list->viewport(), list->visualRect(found.first()).center());
    };
    clickRow(relays[0]);
    Click(Find<QPushButton>(QStringLiteral("btnAddress")));
    Quiet();
    Click(Find<QPushButton>(QStringLiteral("btnAddressIt")));
    clickRow(relays[1]);
    Written();
    Advance(2000);
    waitFor([&] { return written - taken >= 2; });
    const std::vector<TWord> asked = Written();
    const int group = Column(relays[0], QStringLiteral("\"GROUP\"")).toInt();
    const int address = Column(relays[0], QStringLiteral("ADDRESS")).toInt();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], (TWord{15, 0xE0}));
    EXPECT_EQ(asked[1], (TWord{std::uint8_t(address), std::uint8_t(0xD0 + group)})) << "another module was asked";
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, relays[1]);
}

// A thermostat display's text typed and not confirmed, then the program
// ended through "Bestand > Afsluiten": the text is kept.
TEST_F(EntriesWalk, ADisplayTextTypedIsKeptWhenTheProgramEndsThroughItsMenu)
{
    const QStringList made = MakeThroughTheWindow(QStringLiteral("imgQPT"), {QStringLiteral("Thermostaat")});
    ASSERT_EQ(made.size(), 1);
    ASSERT_TRUE(OpenFromMemberList(made.first()));
    auto *qpt = Editor<TframeQPT>(QStringLiteral("TframeQPT"));
    ASSERT_TRUE(qpt && qpt->isVisible()) << "the thermostat display's editor is not shown";
    Click(qpt->tcMain, qpt->tcMain->tabRect(1).center());
    TypeInto(qpt->edTextRegel1, QStringLiteral("Salon"));
    // The program ends where the window's close ends the process: what the
    // project holds then is what the next start finds.
    QString storedAtTheEnd;
    TMainform::EndProcess = [&] {
        storedAtTheEnd = Db().scalar(QStringLiteral("SELECT DATANAME FROM QPT WHERE MEMBERID = ? AND ACTIONNR = 20"),
                                     {made.first()})
                             .toString();
    };
    ChooseMenu(QStringLiteral("mBestand"), QStringLiteral("mClose"));
    TMainform::EndProcess = [] {};
    EXPECT_EQ(storedAtTheEnd, QStringLiteral("Salon"));
    restart();
    ASSERT_TRUE(projectShown());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT DATANAME FROM QPT WHERE MEMBERID = ? AND ACTIONNR = 20"), {made.first()})
                  .toString(),
              QStringLiteral("Salon"));
}

// The smaller screens do what their user sees: opening the scenes and the
// settings sends nothing and leaves the bus link alone; the voice-control
// page builds its address from what is typed and hides its password; the
// Nuvo page's Play without a player says so; and the one member a search
// leaves in the selection list opens with a click.
TEST_F(EntriesWalk, OpeningScreensSendsNothingAndTheirEntriesCount)
{
    const QStringList dimmers = MakeThroughTheWindow(QStringLiteral("imgGLW1K010V"), {QStringLiteral("Eettafel")});
    const QStringList relays =
        MakeThroughTheWindow(QStringLiteral("imgSWC4R"), {QStringLiteral("Keuken"), QStringLiteral("Hal"), QStringLiteral("Bureau"),
                                                          QStringLiteral("Zolder")});
    ASSERT_EQ(dimmers.size(), 1);
    ASSERT_EQ(relays.size(), 4);
    Click(main->btnHome);
    Quiet();

    // The scenes: shown, nothing sent.
    Click(main->Navigation->btnSferen);
    EXPECT_EQ(Written(), std::vector<TWord>{}) << "opening the scenes sent words";

    // The settings opened and closed: the link stands as it stood.
    Click(main->btnHome);
    const int breaks = int(BusMonitor().filter(QStringLiteral("Verbinding verbroken")).size());
    Click(main->Navigation->btnSoftwareSettings);
    EXPECT_TRUE(link->tcpConnected()) << "opening the settings dropped the bus link";
    Click(Find<QPushButton>(QStringLiteral("btnBack")));
    EXPECT_TRUE(link->tcpConnected());
    EXPECT_EQ(int(BusMonitor().filter(QStringLiteral("Verbinding verbroken")).size()), breaks);
    EXPECT_EQ(Written(), std::vector<TWord>{});

    // Voice control: the address follows what is typed, its password hidden.
    Click(main->Navigation->btnIOT);
    Click(main->Navigation->btnVoiceCtrl);
    auto *voice = Editor<TframeIOT_VoiceCtrl>(QStringLiteral("TframeIOT_VoiceCtrl"));
    ASSERT_TRUE(voice && voice->isVisible()) << "the voice-control page is not shown";
    ClickBox(voice->cbShowAll);
    QListWidgetItem *relay = nullptr;
    for (int i = 0; i < voice->lvMembers->count(); ++i)
        if (voice->lvMembers->item(i)->data(TframeIOT_VoiceCtrl::MemberIDRole).toString() == relays[0])
            relay = voice->lvMembers->item(i);
    ASSERT_TRUE(relay) << "the voice-control page does not list the relay";
    Click(voice->lvMembers->viewport(), voice->lvMembers->visualItemRect(relay).center());
    const quint16 port = unusedPort(); // nobody answers there
    TypeInto(voice->edExternIP, QStringLiteral("127.0.0.1:%1").arg(port));
    TypeInto(voice->edPassword, QStringLiteral("Geheim77"));
    const QString memo = voice->memURL->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("@127.0.0.1:%1/").arg(port))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("Geheim77"))) << memo.toStdString();
    EXPECT_TRUE(voice->Address().contains(QStringLiteral(":Geheim77@127.0.0.1:"))) << "the typed password is not the address's";
    EXPECT_FALSE(voice->Address().contains(QStringLiteral(":0/")));
    Click(voice->btnSendTest);
    ASSERT_TRUE(waitFor([&] { return !voice->Testing(); }, 5000));
    EXPECT_TRUE(voice->lblTestResult->text().startsWith(QStringLiteral("Test mislukt: geen verbinding met 127.0.0.1:")))
        << voice->lblTestResult->text().toStdString();

    // Nuvo: Play without a player is told, and nothing waits.
    Click(main->Navigation->btnIOT);
    Click(main->Navigation->btnIOT_Nuvo);
    auto *nuvo = Editor<TframeIOT_Nuvo>(QStringLiteral("TframeIOT_Nuvo"));
    ASSERT_TRUE(nuvo && nuvo->isVisible()) << "the Nuvo page is not shown";
    prompts->shown.clear();
    Click(nuvo->btnPlay);
    EXPECT_EQ(prompts->shown, QStringList{"Kies eerst een player in de lijst."});
    EXPECT_FALSE(nuvo->Rectangle1->isVisible()) << "a wait is shown for no player";
    Advance(5000);
    EXPECT_EQ(nuvo->btnGotoSleep->text(), QStringLiteral("Sleep"));

    // The selection list: a search that leaves one member, its item clicked.
    ASSERT_TRUE(ClickTileOf(relays[0]));
    TframeSelection *sel = TframeSelection::Instance();
    ASSERT_TRUE(sel);
    if (!main->Navigation->MultiViewOpen() && main->Navigation->btnMultiView)
        Click(main->Navigation->btnMultiView);
    // The pointer on the panel's left edge opens it whole.
    MovePointer(sel->lvSelection, QPoint(5, 10));
    waitFor([&] { return sel->edFilter->isVisible(); });
    ASSERT_TRUE(sel->edFilter->isVisible()) << "the selection panel shows no search";
    TypeInto(sel->edFilter, QStringLiteral("Zolder"));
    ASSERT_EQ(sel->lvSelection->count(), 1);
    Click(sel->lvSelection->viewport(), sel->lvSelection->visualItemRect(sel->lvSelection->item(0)).center());
    waitFor([&] { return ZavCStuff::instance().SelectedMember == relays[3]; });
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, relays[3]);
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), relays[3]);
}
