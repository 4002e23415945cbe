// The add-member tile screen in the running program: opened from the main
// window beside it, the proposals its tiles make next to taken addresses,
// a fresh row after each creation, the shutter page, the hover preview,
// refusals that keep the entries, and its closing.
#include "bus/BusDecoder.h"
#include "data/KVD_DSConnection.h"
#include "data/DataMod.h"
#include "data/TRV_Languages.h"
#include "data/TRV_TheLocations.h"
#include "members/AddNewMemberForm.h"
#include "members/MemberEditors.h"
#include "members/frMemberList.h"
#include "members/uAddMember.h"
#include "members/uAddNewMember.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "shell/EditorDispatch.h"
#include "shell/frBaseNavigation.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class TileScreen : public trv::test::EditorHarness {
protected:
    std::vector<trv::test::TMemberRow> Members() const override
    {
        return {{"R1", 2, 1, 1, "SWC_4", "Keuken"}, {"R2", 2, 2, 1, "SWC_4", "Living"},
                {"R5", 2, 5, 1, "SWC_4", "Hal"},    {"P1", 1, 1, 3, "PQN_24", "Inkom"},
                {"P2", 1, 2, 3, "PQN_24", "Berging"}};
    }
    void RegisterEditors() override { RegisterMemberEditors(); }

    TAddNewMemberForm *open()
    {
        main->Navigation->OpenScreen(QStringLiteral("TAddNewMember"));
        return main->findChild<TAddNewMemberForm *>();
    }
    void clickTile(TAddNewMemberForm *f, const char *tile)
    {
        QWidget *t = f->tiModules->findChild<QWidget *>(QString::fromLatin1(tile));
        ASSERT_TRUE(t) << tile;
        QTest::mouseClick(t, Qt::LeftButton);
    }
    // The (group, address) of the visible rows of the group/address column.
    QList<QPair<int, int>> proposal(TAddNewMemberForm *f)
    {
        QList<QPair<int, int>> out;
        for (int i = 0; i < 8; ++i)
            if (f->rectGA[size_t(i)]->isVisibleTo(f))
                out << qMakePair(f->spNewG[size_t(i)]->value(), f->spNewA[size_t(i)]->value());
        return out;
    }
    int membersInFile() { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt(); }
    QString memberAt(int group, int address)
    {
        return Db().scalar(QStringLiteral("SELECT NAME FROM MEMBERS WHERE \"GROUP\" = ? AND ADDRESS = ?"),
                           {group, address}).toString();
    }
};

TEST_F(TileScreen, OpensBesideTheMainWindowOnItsTiles)
{
    main->setGeometry(100, 40, 1280, 800);
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->isWindow());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Een nieuwe Member aanmaken"));
    EXPECT_EQ(f->size(), QSize(1024, 768));
    EXPECT_EQ(f->geometry().right(), main->geometry().right());
    EXPECT_EQ(f->geometry().top(), main->geometry().top());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiModules);
    for (const TTileDef &t : TAddNewMember::Tiles()) {
        QWidget *tile = f->tiModules->findChild<QWidget *>(t.Tile);
        ASSERT_TRUE(tile) << t.Tile.toStdString();
        EXPECT_EQ(tile->toolTip(), t.Hint);
    }

    // The group/address column is hidden at start.
    clickTile(f, "imgSWC4R");
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    EXPECT_EQ(f->panLeft->width(), TAddNewMemberForm::LeftPanelNarrow);
    EXPECT_TRUE(proposal(f).isEmpty());
    f->imgGAVisible->click();
    EXPECT_EQ(f->panLeft->width(), TAddNewMemberForm::LeftPanelWide);
    EXPECT_EQ(proposal(f).size(), 4);
    f->imgGAInvisible->click();
    EXPECT_EQ(f->panLeft->width(), TAddNewMemberForm::LeftPanelNarrow);

    // Shown again: the same form, on its tiles.
    f->close();
    EXPECT_EQ(open(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiModules);
}

TEST_F(TileScreen, ProposalsBesideTakenAddresses)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    f->imgGAVisibleClick();
    struct Case {
        const char *tile;
        QList<QPair<int, int>> rows;
    };
    // Relays at 2.1, 2.2 and 2.5, input modules at 1.1 and 1.2.
    const Case cases[] = {
        {"imgSWC4R", {{2, 3}, {2, 4}, {2, 6}, {2, 7}}},
        {"imgSWQ", {{2, 6}, {2, 7}, {2, 8}, {2, 9}}},
        {"imgS4P6", {{2, 3}, {2, 4}, {2, 6}, {2, 7}, {1, 3}}},
        {"imgS4P6R", {{2, 3}, {2, 4}, {2, 6}, {2, 7}, {1, 3}}},
        {"imgSWC1R", {{2, 3}}},
        {"imgPQN4", {{1, 3}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tile);
        clickTile(f, k.tile);
        EXPECT_EQ(proposal(f), k.rows);
    }
    // The input module of the relay box is one in the input modules' group.
    clickTile(f, "imgS4P6");
    trv::DataSet &l = *f->Core().cdsToCreate;
    l.setRecNo(5);
    EXPECT_EQ(l.fieldByName(QStringLiteral("MemberType")).asInteger(), 3);
    EXPECT_EQ(l.fieldByName(QStringLiteral("Version")).asString(), QStringLiteral("PQN_24"));
}

// The preview's heading is the module's product code, the same in every
// language; where a module shows a word there instead, the word is in the
// language of the screens.
TEST_F(TileScreen, ThePreviewHeadingIsACodeOrAWordInTheLanguage)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    f->imgSWC1RMouseEnter(QStringLiteral("imgSWC1R"));
    const QString code = f->lblModuleCode->text();
    ASSERT_FALSE(code.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZavLanguages table(dir.filePath(QStringLiteral("Languages.xml"))); // seeded from the shipped table
    trv::setPromptTranslator([&](const QString &t) { return table.TextIn(t, QStringLiteral("en")); });
    const auto untranslate = qScopeGuard([] { trv::setPromptTranslator(nullptr); });
    const struct {
        const char *tile, *heading;
    } cases[] = {{"imgIn_", "Input module"}, {"imgIr_", "Infrared"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tile);
        f->imgSWC1RMouseEnter(QString::fromLatin1(c.tile));
        EXPECT_EQ(f->lblModuleCode->text(), QString::fromUtf8(c.heading));
    }
    f->imgSWC1RMouseEnter(QStringLiteral("imgSWC1R"));
    EXPECT_EQ(f->lblModuleCode->text(), code);
}

TEST_F(TileScreen, FreshRowAfterEachCreation)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    f->imgGAVisibleClick();
    clickTile(f, "imgSWC1R");
    // A name past 20 characters: made all the same, with a warning that
    // goes with the name.
    QTest::keyClicks(f->edName[0], QStringLiteral("Terras_aan_de_achterkant"));
    EXPECT_TRUE(f->lblStringWarning->isVisibleTo(f));
    QTest::mouseClick(f->btnCreateMember, Qt::LeftButton);
    EXPECT_EQ(memberAt(2, 3), QStringLiteral("Terras_aan_de_achterkant"));
    EXPECT_TRUE(f->edName[0]->text().isEmpty());
    EXPECT_FALSE(f->lblStringWarning->isVisibleTo(f)) << f->lblStringWarning->text().toStdString();
    EXPECT_EQ(f->spNewA[0]->value(), 4);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    EXPECT_TRUE(f->lblLastCreated->text().startsWith(QStringLiteral("Laatst aangemaakt: Terras_aan_de_achterkant - ")))
        << f->lblLastCreated->text().toStdString();

    // Enter in a name row creates as well.
    QTest::keyClicks(f->edName[0], QStringLiteral("Garage"));
    QTest::keyClick(f->edName[0], Qt::Key_Return);
    EXPECT_EQ(memberAt(2, 4), QStringLiteral("Garage"));
    EXPECT_EQ(f->spNewA[0]->value(), 6);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
}

TEST_F(TileScreen, RefusalsKeepTheEntries)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    f->imgGAVisibleClick();
    clickTile(f, "imgSWC4R");
    const int before = membersInFile();
    QTest::keyClicks(f->edName[0], QStringLiteral("Keuken"));
    QTest::keyClicks(f->edName[1], QStringLiteral("Bureau"));
    QTest::keyClicks(f->edName[3], QStringLiteral("Zolder"));
    f->btnCreateMember->click();
    EXPECT_EQ(prompts->shown, QStringList{"De omschrijving van de member ontbreekt"});
    EXPECT_TRUE(f->edName[2]->styleSheet().contains(QStringLiteral("#dc143c"))) << f->edName[2]->styleSheet().toStdString();

    prompts->shown.clear();
    QTest::keyClicks(f->edName[2], QStringLiteral("Gang"));
    f->spNewA[1]->setValue(5); // a relay is there
    f->btnCreateMember->click();
    EXPECT_EQ(prompts->shown, QStringList{"Een van de gekozen groepen en/of adressen bestaat al: 2.5 is het adres van Hal"});
    EXPECT_TRUE(f->rectGA[1]->styleSheet().contains(QStringLiteral("#dc143c")));

    EXPECT_EQ(membersInFile(), before);
    EXPECT_EQ(f->edName[0]->text(), QStringLiteral("Keuken"));
    EXPECT_EQ(f->edName[2]->text(), QStringLiteral("Gang"));
    EXPECT_EQ(f->spNewA[1]->value(), 5);

    // Corrected, it goes through.
    f->spNewA[1]->setValue(8);
    EXPECT_TRUE(f->rectGA[1]->styleSheet().isEmpty());
    f->btnCreateMember->click();
    EXPECT_EQ(membersInFile(), before + 4);
    EXPECT_EQ(memberAt(2, 8), QStringLiteral("Bureau"));
}

// A creation whose commit the database refuses (the box's first member's)
// stores nothing, and the screen then shows what the same screen shows
// with the same entries once the project is opened again: the names kept,
// the addresses proposed, no member named as made last.
TEST_F(TileScreen, ARefusedCreationShowsAsTheScreenOpenedAgain)
{
    struct Case {
        const char *tile, *names; // the names of the rows, by blanks
    };
    const Case cases[] = {
        {"imgSWC1R", "Terras"},
        {"imgSWC4R", "Serre Bureau Gang Zolder"},
        {"imgPQN4", "Voordeur"},
        {"imgGLJ", "Eetkamer"}, // with its group's control addresses
    };
    // The commit of a transaction that stored a member named as a row of
    // TEST_REFUSED_NAMES begins is refused.
    Db().exec(QStringLiteral("CREATE TABLE TEST_REFUSED_NAMES (NAME VARCHAR(40))"));
    Db().exec(QStringLiteral("CREATE EXCEPTION TEST_NO_MEMBER 'member refused'"));
    Db().exec(QStringLiteral("CREATE TRIGGER TEST_NO_MEMBER ACTIVE ON TRANSACTION COMMIT AS BEGIN "
                             "IF (EXISTS (SELECT 1 FROM MEMBERS M JOIN TEST_REFUSED_NAMES R "
                             "ON M.NAME STARTING WITH R.NAME)) THEN EXCEPTION TEST_NO_MEMBER; END"));
    DataModuleKVS->fdcLocal()->open(); // a connection takes the triggers when it attaches
    const auto refusing = [&](const QString &name) {
        if (name.isEmpty())
            Db().exec(QStringLiteral("DELETE FROM TEST_REFUSED_NAMES"));
        else
            Db().exec(QStringLiteral("INSERT INTO TEST_REFUSED_NAMES VALUES (?)"), {name});
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tile);
        const QStringList names = QString::fromLatin1(k.names).split(QLatin1Char(' '));
        TAddNewMemberForm *f = nullptr;
        const auto enter = [&] {
            f = open();
            ASSERT_TRUE(f);
            f->imgGAVisibleClick();
            clickTile(f, k.tile);
            for (int i = 0; i < names.size(); ++i)
                QTest::keyClicks(f->edName[size_t(i)], names[i]);
        };
        ASSERT_NO_FATAL_FAILURE(enter());
        const int before = membersInFile();
        trv::test::LogCapture log;
        refusing(names[0]);
        f->btnCreateMember->click();
        refusing(QString());
        EXPECT_EQ(membersInFile(), before);
        EXPECT_TRUE(log.contains(QStringLiteral("TStoreTogether.Commit")));
        ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); }, [&] {
            ASSERT_NO_FATAL_FAILURE(enter());
        });
        f->close();
    }
}

// The address caption names the addresses a box is created at: its first
// and last are taken, the one below is refused with a message, and the one
// above cannot be typed or is refused.
TEST_F(TileScreen, AddressCaptionNamesTheAddressesTaken)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    f->imgGAVisibleClick();
    auto *caption = f->findChild<QLabel *>(QStringLiteral("lblAddress"));
    ASSERT_NE(caption, nullptr);
    const QRegularExpressionMatch range = QRegularExpression(QStringLiteral(R"(\((\d+)-(\d+)\))")).match(caption->text());
    ASSERT_TRUE(range.hasMatch()) << caption->text().toStdString();
    const int first = range.captured(1).toInt(), last = range.captured(2).toInt();
    const struct {
        int address;
        bool created;
    } cases[] = {{first - 1, false}, {first, true}, {last, true}, {last + 1, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.address);
        prompts->shown.clear();
        clickTile(f, "imgSWC1R");
        f->edName[0]->setText(QStringLiteral("Terras"));
        f->spNewG[0]->setValue(4);
        f->spNewA[0]->setValue(k.address);
        const bool typed = f->spNewA[0]->value() == k.address;
        const int before = membersInFile();
        f->btnCreateMember->click();
        EXPECT_EQ(membersInFile() == before + 1, k.created);
        if (k.created) {
            EXPECT_EQ(memberAt(4, k.address), QStringLiteral("Terras"));
        } else if (typed) {
            EXPECT_EQ(prompts->shown,
                      QStringList{QStringLiteral("Het adres %1 kan niet: een member krijgt een adres van 1 tot 252.").arg(k.address)});
        }
    }
}

// What the installer does on the entry page is answered: Enter in a group
// or an address box creates as Enter in a name row does; a long name says
// why its frame is orange; the line of the member made last belongs to the
// project it was made in.
TEST_F(TileScreen, EnterInAnAddressBoxCreatesAndALongNameSaysWhy)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    f->imgGAVisibleClick();
    const struct {
        const char *name;
        bool inGroupBox; // else the address box
        int address;
    } cases[] = {{"Terras", false, 9}, {"Garage", true, 10}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        clickTile(f, "imgSWC1R");
        f->edName[0]->setText(QString::fromLatin1(k.name));
        QSpinBox *box = k.inGroupBox ? f->spNewG[0] : f->spNewA[0];
        f->spNewA[0]->setFocus();
        f->spNewA[0]->selectAll();
        QTest::keyClicks(f->spNewA[0], QString::number(k.address));
        box->setFocus();
        const int before = membersInFile();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(membersInFile(), before + 1);
        EXPECT_EQ(memberAt(2, k.address), QString::fromLatin1(k.name));
    }
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();

    // Ninety characters: the orange frame and the reason beside it.
    clickTile(f, "imgSWC1R");
    f->edName[0]->setText(QString(90, QLatin1Char('a')));
    EXPECT_TRUE(f->edName[0]->styleSheet().contains(QStringLiteral("#ffa500"))) << f->edName[0]->styleSheet().toStdString();
    EXPECT_TRUE(f->lblStringWarning->isVisibleTo(f));
    EXPECT_EQ(f->lblStringWarning->text(), QStringLiteral("De tekstlengte zou niet langer dan 20 karakters moeten zijn"));
    f->edName[0]->setText(QStringLiteral("Kort"));
    EXPECT_FALSE(f->lblStringWarning->isVisibleTo(f));

    // Another project: its screen does not speak of this one's member.
    ASSERT_FALSE(f->lblLastCreated->text().isEmpty());
    f->close();
    const QString was = ZavTheLocations::instance().ProjDir;
    ZavTheLocations::instance().ProjDir = was + QStringLiteral("Ander/");
    EXPECT_EQ(open(), f);
    EXPECT_TRUE(f->lblLastCreated->text().isEmpty()) << f->lblLastCreated->text().toStdString();
    ZavTheLocations::instance().ProjDir = was;
}

TEST_F(TileScreen, ShutterPageNamesThePair)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    struct Case {
        const char *label;
        const char *tile;
        bool pair34;
        bool downUp;
        QStringList names; // name rows 1 to 4
        int exampleWidth;
    };
    const Case cases[] = {
        {"1-2 op/neer", "imgSWC4R", false, false, {"Keuken Op", "Keuken Neer", "", ""}, 205},
        {"1-2 neer/op", "imgSWC4R", false, true, {"Keuken Neer", "Keuken Op", "", ""}, 205},
        {"3-4 op/neer", "imgSWQ", true, false, {"", "", "Keuken Op", "Keuken Neer"}, 205},
        {"3-4 neer/op in the relay-and-input box", "imgS4P6", true, true, {"", "", "Keuken Neer", "Keuken Op"}, 320},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        clickTile(f, k.tile);
        ASSERT_TRUE(f->imgRol12->isVisibleTo(f));
        (k.pair34 ? f->imgRol34 : f->imgRol12)->click();
        ASSERT_EQ(f->tcMain->currentWidget(), f->tiRol);
        EXPECT_EQ(f->imgRolExample->width(), k.exampleWidth);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(f->imgRol[size_t(n - 1)]->isEnabled(), k.pair34 ? n >= 3 : n <= 2) << n;
        f->edNameRol->setText(QStringLiteral("Keuken"));
        (k.downUp ? f->rbRolDownUp : f->rbRolUpDown)->setChecked(true);
        f->btnRolOk->click();
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(f->edName[size_t(n - 1)]->text(), k.names[n - 1]) << n;
    }
}

TEST_F(TileScreen, ShutterExamplesTurnThePairAround)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    clickTile(f, "imgSWC4R");
    f->imgRol12->click();
    ASSERT_TRUE(f->rbRolUpDown->isChecked());
    EXPECT_TRUE(f->imgRol[0]->property("up").toBool());
    EXPECT_FALSE(f->imgRol[1]->property("up").toBool());
    f->imgRol[0]->click();
    EXPECT_TRUE(f->rbRolDownUp->isChecked());
    EXPECT_FALSE(f->imgRol[0]->property("up").toBool());
    EXPECT_TRUE(f->imgRol[1]->property("up").toBool());
    // The other pair keeps its pictures.
    EXPECT_TRUE(f->imgRol[2]->property("up").toBool());
    EXPECT_FALSE(f->imgRol[3]->property("up").toBool());
}

TEST_F(TileScreen, HoverPreview)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    struct Case {
        const char *tile;
        const char *code; // "" : cleared
        const char *desc;
    };
    const Case cases[] = {
        {"imgMVDPL", "MVD-PL", "Plafondbewegingsmelder"},
        {"imgHVQ", "HVQ", "Fujitsu Airco ModBus"},
        {"imgSWC4R", "SWC-4R", "Quad relaismodule 4 enkelpolige wisselcontacten"},
        {"imgSonosPlayer", "SonosP", "Sonos player"},
        {"imgNuvoP", "NuvoP", "Wifi Nuvoplayer"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tile);
        QWidget *t = f->tiModules->findChild<QWidget *>(QString::fromLatin1(k.tile));
        ASSERT_TRUE(t);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(t, &enter);
        EXPECT_EQ(f->lblModuleCode->text(), QString::fromLatin1(k.code));
        EXPECT_EQ(f->lblModuleDesc->text(), QString::fromLatin1(k.desc));
        EXPECT_FALSE(f->imgModulePreview->pixmap().isNull());
    }
    // A tile without a picture leaves a blank preview.
    f->imgSWC1RMouseEnter(QStringLiteral("imgNoSuchTile"));
    EXPECT_TRUE(f->imgModulePreview->pixmap().isNull());
    EXPECT_TRUE(f->lblModuleCode->text().isEmpty());

    // The chosen tile's code and description go with it to the entry page.
    f->imgSWC1RMouseEnter(QStringLiteral("imgMVDPL"));
    clickTile(f, "imgMVDPL");
    EXPECT_EQ(f->lblPreviewCode->text(), QStringLiteral("MVD-PL"));
    EXPECT_EQ(f->lblPreviewDesc->text(), QStringLiteral("Plafondbewegingsmelder"));
}

TEST_F(TileScreen, NameAdviceWhileTyping)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    clickTile(f, "imgSWC1R");
    QTest::keyClicks(f->edName[0], QStringLiteral("badkamer"));
    EXPECT_TRUE(f->lblTip->isVisibleTo(f));
    EXPECT_EQ(f->lblTip->text(),
              QStringLiteral("Tip: hou de omschrijving kort. Te lange omschrijvingen worden onleesbaar in apps."));
    Advance(6000);
    EXPECT_FALSE(f->lblTip->isVisibleTo(f));
    f->edName[0]->setText(QString::fromUtf8("Kéuken"));
    EXPECT_TRUE(f->lblStringWarning->isVisibleTo(f));
    EXPECT_TRUE(f->edName[0]->styleSheet().contains(QStringLiteral("#dc143c")));
    f->edName[0]->setText(QStringLiteral("Keuken"));
    EXPECT_FALSE(f->lblStringWarning->isVisibleTo(f));
    EXPECT_TRUE(f->edName[0]->styleSheet().isEmpty());
}

TEST_F(TileScreen, BackToTheTiles)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    clickTile(f, "imgSWC4R");
    f->imgRol12->click();
    f->btnBack->click();
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    f->btnBack->click();
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiModules);
    EXPECT_FALSE(f->Core().ShutterButtonsShown);
    EXPECT_FALSE(f->imgRol12->isVisibleTo(f));
}

// The window closes from inside: "<" and Escape step back a page, and on
// the tiles they close it as its close box does.
TEST_F(TileScreen, BackAndEscapeCloseTheWindowFromTheTiles)
{
    const struct {
        const char *how;
        bool escape;
    } cases[] = {{"<", false}, {"Escape", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        TAddNewMemberForm *f = open();
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->isVisible());
        // Escape typed where the installer is (a name box passes it on).
        const auto back = [&](QWidget *at) {
            if (c.escape) {
                QTest::keyClick(at, Qt::Key_Escape);
            } else {
                ASSERT_TRUE(f->btnBack->isEnabled());
                QTest::mouseClick(f->btnBack, Qt::LeftButton);
            }
        };
        clickTile(f, "imgSWC4R");
        f->imgRol12->click();
        ASSERT_EQ(f->tcMain->currentWidget(), f->tiRol);
        back(f);
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
        back(f->edName[0]);
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiModules);
        EXPECT_TRUE(f->isVisible());
        BusDecoder->Search4QMBR = true;
        back(f);
        EXPECT_FALSE(f->isVisible()) << "closed from the tiles";
        EXPECT_FALSE(BusDecoder->Search4QMBR) << "as the close box closes it";
    }
}

TEST_F(TileScreen, DrivenFromCodeOnTheOneInstance)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(&f->Core(), &TAddNewMember::Instance());
    // What the sign-on of a found module does, with the form on screen.
    TAddNewMember &a = TAddNewMember::Instance();
    ASSERT_TRUE(a.TileClick(QStringLiteral("imgPB6X6L")));
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    EXPECT_EQ(f->lblName[0]->text(), QStringLiteral("Omschrijving voor de drukkenoppen"));
    EXPECT_TRUE(f->edName[1]->isVisibleTo(f));
    EXPECT_FALSE(f->edName[2]->isVisibleTo(f));
    a.Rows[0].Name = QStringLiteral("bt_Hal");
    a.Rows[1].Name = QStringLiteral("ld_Hal");
    ASSERT_TRUE(a.CreateTheMembers());
    EXPECT_EQ(memberAt(1, 3), QStringLiteral("bt_Hal"));
    EXPECT_EQ(memberAt(1, 4), QStringLiteral("ld_Hal"));
    // And what is typed on the form reaches the instance.
    clickTile(f, "imgMVD");
    QTest::keyClicks(f->edName[0], QStringLiteral("Inkom"));
    EXPECT_EQ(a.Rows[0].Name, QStringLiteral("Inkom"));
}

TEST_F(TileScreen, ClosingClearsTheSearchAndRefreshes)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(BusDecoder);
    BusDecoder->Search4QMBR = true;
    DataModuleKVS->MembersUpdated = false;
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(BusDecoder->Search4QMBR);
    EXPECT_TRUE(DataModuleKVS->MembersUpdated);
}

TEST_F(TileScreen, OldScreenOpensModally)
{
    TAddNewMemberForm *f = open();
    ASSERT_TRUE(f);
    QString modal;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            modal = w->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    f->MenuItem1->trigger();
    EXPECT_EQ(modal, QStringLiteral("Toevoegen Member"));
    EXPECT_TRUE(f->AddMember);
}

// A project made with the chooser's wizard opens on its member list with
// this window over it, blocking until the installer closes it; then the
// chooser and the main window are as without it, and the window opens
// again without blocking. A wizard that makes no project shows no window.
TEST_F(TileScreen, ANewProjectShowsTheWindowUntilItIsClosed)
{
    enum class How { Escape, CloseBox, Back, NoProject };
    const struct {
        const char *name;
        How how;
    } cases[] = {{"Nieuwbouw", How::Escape}, {"Verbouwing", How::CloseBox}, {"Uitbreiding", How::Back},
                 {"Bestaand", How::NoProject}};
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        const QString dir = data() + name + QLatin1Char('/');
        if (c.how == How::NoProject) {
            // A folder that holds a database already: the wizard stops.
            ASSERT_TRUE(QDir().mkpath(dir));
            QFile held(dir + QStringLiteral("held.fdb"));
            ASSERT_TRUE(held.open(QIODevice::WriteOnly));
        }
        main->OpenBaseNavigation();
        TframeBaseNavigation &ch = chooser();
        ch.btnAddProjectClick();
        ch.edProjectName->setText(name);
        ch.instnaambox->setText(QStringLiteral("Elektro Vos"));
        ch.instemailbox->setText(QStringLiteral("info@vos.be"));

        // What the installer sees while the window waits, then closed as
        // the installer closes it.
        struct {
            bool shown = false, modal = false, onTiles = false, closed = false;
            QString title, database;
            bool listShown = false;
        } seen;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *f = qobject_cast<TAddNewMemberForm *>(QApplication::activeModalWidget());
            if (!f || !f->isVisible())
                return;
            if (seen.shown) {
                // Not closed by the installer's way: let the wizard return.
                f->hide();
                return;
            }
            seen.shown = true;
            seen.modal = f->isModal();
            seen.onTiles = f->tcMain->currentWidget() == f->tiModules;
            seen.title = main->lblProjectTitle->text();
            seen.database = ZavDSConnection::instance().LocalDatabaseName();
            TframeMemberList *list = TframeMemberList::Instance();
            seen.listShown = main->tcMaster->currentWidget() == main->tiMain
                && main->tcMain->currentWidget() == main->Navigation->Dispatcher().tiMemberList && list
                && list->isVisibleTo(main.get());
            switch (c.how) {
            case How::Escape:
                QTest::keyClick(f, Qt::Key_Escape);
                break;
            case How::CloseBox:
                f->close();
                break;
            case How::Back:
                QTest::mouseClick(f->btnBack, Qt::LeftButton);
                break;
            case How::NoProject:
                break;
            }
            seen.closed = !f->isVisible();
        });
        watch.start();
        const bool made = ch.NewProject(0);
        watch.stop();

        TAddNewMemberForm *f = main->findChild<TAddNewMemberForm *>();
        if (c.how == How::NoProject) {
            EXPECT_FALSE(made);
            EXPECT_FALSE(seen.shown);
            EXPECT_FALSE(f && f->isVisible());
            prompts->shown.clear();
            continue;
        }
        ASSERT_TRUE(made) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(seen.modal);
        EXPECT_TRUE(seen.onTiles);
        EXPECT_EQ(seen.title, name) << "the new project is loaded under it";
        EXPECT_TRUE(seen.database.contains(dir)) << seen.database.toStdString();
        EXPECT_TRUE(seen.listShown) << "on the new project's member list";
        EXPECT_TRUE(seen.closed);

        ASSERT_TRUE(f);
        EXPECT_FALSE(f->isVisible());
        EXPECT_FALSE(f->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(main->tcMaster->currentWidget(), main->tiMain);
        EXPECT_EQ(main->tcMain->currentWidget(), main->Navigation->Dispatcher().tiMemberList);
        EXPECT_EQ(ch.tcMain->currentWidget(), ch.tiNewOpen);
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();

        // The add button shows it again beside the main window.
        main->Navigation->btnAddMember->click();
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->isModal());
        f->close();
    }
}

} // namespace
