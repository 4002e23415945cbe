// The tiles of the add-member screen driven from code, as the sign-on of a
// new module and the training projects drive them: every tile prepares its
// box on the one creation instance and creates it on a project database;
// the name rows, labels and shutter buttons each tile sets; the shutter
// set-up; and the pictures every tile and box position needs.
#include "data/TRV_Pictures.h"
#include "members/CreationHarness.h"
#include "members/uAddNewMember.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

namespace {

// What a tile makes, typed from the tile table of the screen's description.
struct TileCase {
    // The key handed to TileClick, which the screen gives back in SelectedImage. It also starts
    // the member names the creation test types in, such as "imgSWC4R 1".
    const char *tile;
    // This list runs parallel to versions and groups: index i is box position i + 1 in all three.
    // Its length is also the expected number of members, so the other two must be equally long or
    // the checks index past their end. For imgS4P6 it is four relays of type 1 and then the input
    // module of type 3 at position 5.
    QList<int> types;        // per box position
    QStringList versions;    // per box position
    // One text for the whole box: the row of each position is compared with it, also where the box
    // mixes member types.
    const char *boxDesc;
    QList<int> groups;       // per box position
    // Compared just for rows of type 3; for the other types the 0 is a filler and PINS is not
    // looked at.
    int pins;                // PINS of the input module (type 3) in the box; 0: none
};

// The list is built on the first call and lives until the program ends, so callers can hold the
// reference while looping. Adding a tile to the screen means adding a row here, because the
// creation test compares the two counts.
const QList<TileCase> &tileCases()
{
    // Several tiles make the same module and differ in one column. imgPQN2, imgPQN4 and imgPQN6
    // all give type 3 with version PQN_24, and just the pins 2, 4 and 6 tell them apart; the
    // imgMVD tiles differ in the box description.
    static const QList<TileCase> cases = {
        {"imgMVD", {5}, {"MVD_32"}, "MVD Inbouw", {1}, 0},
        {"imgMVDPL", {5}, {"MVD_32"}, "MVD Plafond", {1}, 0},
        {"imgMVDHydro", {5}, {"MVD_32"}, "MVD Hydro", {1}, 0},
        {"imgMVDIP54", {5}, {"MVD_32"}, "MVD IP54", {1}, 0},
        {"imgQAJ24", {23}, {"QAJ24_181"}, "QAJ24", {1}, 0},
        {"imgQAX", {16}, {"QAX_171"}, "QAX", {1}, 0},
        {"imgQAD", {22}, {"QAD_161"}, "QAD", {1}, 0},
        {"imgQNV", {15}, {"QNV_151"}, "QNV", {1}, 0},
        {"imgPQN2", {3}, {"PQN_24"}, "PQN", {1}, 2},
        {"imgPQN4", {3}, {"PQN_24"}, "PQN", {1}, 4},
        {"imgPQN6", {3}, {"PQN_24"}, "PQN", {1}, 6},
        {"imgPB6X6L", {21, 21}, {"PB6X6L_24", "PB6X6L_24"}, "PB6X6L", {1, 1}, 0},
        {"imgAKQI", {6}, {"AKQ_42"}, "Codeklavier inbouw", {1}, 0},
        {"imgAKQ", {6}, {"AKQ_42"}, "Codeklavier opbouw", {1}, 0},
        {"imgXKP", {10}, {"XKP_42"}, "XKP", {1}, 0},
        {"imgAKJ", {61}, {"AKQ_42"}, "Codeklavier BTicino", {1}, 0},
        {"imgAQP", {62}, {"AQP_44"}, "Keypad opbouw", {1}, 0},
        {"imgIn_", {222}, {"in_27"}, "in_", {1}, 0},
        {"imgIr_", {223}, {"ir_224"}, "ir_", {1}, 0},
        {"imgQTH", {7}, {"QTH_52"}, "QTH", {1}, 0},
        {"imgHCQ", {31}, {"HCQ_55"}, "HCQ", {1}, 0},
        {"imgPHQ", {11}, {"PHQ_93"}, "PHQ", {1}, 0},
        {"imgANQ", {13}, {"ANQ_112"}, "ANQ", {1}, 0},
        {"imgHVQ", {34}, {"HVQ_183"}, "HVQ", {1}, 0},
        {"imgHQI", {29}, {"HQI_131"}, "HQI", {1}, 0},
        {"imgCJ8", {28}, {"CJ8_101"}, "CJ8", {1}, 0},
        {"imgQPT", {8}, {"QPT_61"}, "QPT", {1}, 0},
        {"imgQPM", {9}, {"QPM_71"}, "QPM", {1}, 0},
        {"imgVSN1224", {17}, {"VSN_191"}, "VSN 12-24", {1}, 0},
        {"imgVSN230", {17}, {"VSN_191"}, "VSN 230", {1}, 0},
        {"imgVSN400", {17}, {"VSN_191"}, "VSN 400", {1}, 0},
        {"imgRTC", {12}, {"RTC_83"}, "RTC", {1}, 0},
        {"imgQSX", {27}, {"QSX_121"}, "QSX", {1}, 0},
        {"imgAN10V", {33}, {"AN10V_165"}, "AN10V", {1}, 0},
        {"imgEID", {122}, {"EID"}, "EID", {1}, 0},
        {"imgSWC1R", {1}, {"SWC_4"}, "SWC", {2}, 0},
        {"imgSWC4R", {1, 1, 1, 1}, {"SWC_4", "SWC_4", "SWC_4", "SWC_4"}, "SWC-4", {2, 2, 2, 2}, 0},
        {"imgS4P6", {1, 1, 1, 1, 3}, {"SWC_4", "SWC_4", "SWC_4", "SWC_4", "PQN_24"}, "S4P6", {2, 2, 2, 2, 1}, 6},
        {"imgS4P6R", {1, 1, 1, 1, 3}, {"SWC_4", "SWC_4", "SWC_4", "SWC_4", "PQN_24"}, "S4P6R", {2, 2, 2, 2, 1}, 6},
        {"imgSWQ", {32, 32, 32, 32}, {"SWQ_126", "SWQ_126", "SWQ_126", "SWQ_126"}, "SWQ", {2, 2, 2, 2}, 0},
        {"imgPW2", {321, 321, 321, 321}, {"PW2_127", "PW2_127", "PW2_127", "PW2_127"}, "PW2", {2, 2, 2, 2}, 0},
        {"imgPW4", {322, 322, 322, 322}, {"PW4_128", "PW4_128", "PW4_128", "PW4_128"}, "PW4", {2, 2, 2, 2}, 0},
        {"imgRFJ", {323, 323, 323, 323}, {"RFJ_129", "RFJ_129", "RFJ_129", "RFJ_129"}, "RFJ", {2, 2, 2, 2}, 0},
        {"imgP_1", {228}, {"P_133"}, "P_1", {2}, 0},
        {"imgP_2", {229}, {"P_20/6T"}, "P_2", {2}, 0},
        {"imgNuvoP", {26}, {"NuVoP"}, "NuVoP", {4}, 0},
        {"imgSonosPlayer", {266}, {"SonosP"}, "SonosP", {4}, 0},
        {"imgAna", {219}, {"ana_163"}, "ana_", {5}, 0},
        {"imgGLJ", {2}, {"GLW1K_16"}, "GLJ", {5}, 0},
        {"imgGLW1K010V", {2}, {"GLW1K_16"}, "GLW1K", {5}, 0},
        {"imgGLW1K110V", {2}, {"GLW1K_16"}, "GLW1K", {5}, 0},
        {"imgGLW3001K", {2}, {"GLW1K_16"}, "GLW1K", {5}, 0},
        {"imgGLWLED1KRL", {2}, {"GLW1K_16"}, "GLW1K", {5}, 0},
        {"imgGLWLED1KRC", {2}, {"GLW1K_16"}, "GLW1K", {5}, 0},
        {"imgGLQ", {2, 2, 2, 2}, {"GLW1K_16", "GLW1K_16", "GLW1K_16", "GLW1K_16"}, "GLQ", {5, 5, 5, 5}, 0},
        {"imgDMX", {18}, {"DMX_200"}, "DMX", {5}, 0},
        {"imgRGBW", {121}, {"RGBW_205"}, "RGBW", {5}, 0},
        {"imgRGBW_DMX", {123}, {"RGBW_205"}, "RGBW_DMX", {5}, 0},
        {"imgVirtM", {4}, {"VirtM"}, "VirtM", {10}, 0},
    };
    return cases;
}

// GoogleTest builds this fixture anew for each test, but core() hands out the shared TAddNewMember
// instance. The tests therefore first bring the screen into the state they need, with a tile
// click, a row count or a selected image, and don't lean on what an earlier test left.
class TileHandlers : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a project
    // that did not open.
    void SetUp() override { ASSERT_TRUE(c.project.ok()) << c.project.error().toStdString(); }
    TAddNewMember &core() { return TAddNewMember::Instance(); }
    // Reads a box back from the MEMBERS table instead of from cdsToCreate, so the checks see what
    // was really stored. Sorting on BOXNR makes row i match position i + 1. Callers use the column
    // order by number: 0 type, 1 version, 2 box description, 3 group, 4 pins, 5 address. A box id
    // without members gives an empty list.
    QList<QVariantList> boxRows(const QString &boxId)
    {
        QList<QVariantList> out;
        // GROUP is an SQL keyword, so the column name has to stay between double quotes.
        for (const QSqlRecord &r : c.project.check().select(
                 QStringLiteral("SELECT MEMBERTYPE, VERSION, BOXDESC, \"GROUP\", PINS, ADDRESS "
                                "FROM MEMBERS WHERE BOXID = ? ORDER BY BOXNR"),
                 {boxId}))
            out << QVariantList{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)};
        return out;
    }
    // Gives the MemberID of an entry that is still waiting in the list; positions count from 1.
    // The call moves the list's current record and leaves it there. The id of position 1 doubles
    // as the BOXID of the stored members, which is why the tests look a box up with entryId(1).
    QString entryId(int position)
    {
        trv::DataSet &l = *core().cdsToCreate;
        l.setRecNo(position);
        return l.fieldByName(QStringLiteral("MemberID")).asString();
    }

    membertest::Creation c;
};

TEST_F(TileHandlers, EveryTileCreatesItsBox)
{
    // Catches a tile that was added to or removed from the screen without changing the table. Just
    // the counts are compared; a wrong tile name shows up at TileClick below.
    ASSERT_EQ(int(TAddNewMember::Tiles().size()), int(tileCases().size()));
    for (const TileCase &k : tileCases()) {
        SCOPED_TRACE(k.tile);
        ASSERT_TRUE(core().TileClick(QString::fromLatin1(k.tile)));
        ASSERT_EQ(core().CreatingNrOf, int(k.types.size()));
        // The ids must be taken before the box is created, because a successful creation replaces
        // the list and its ids.
        const QString boxId = entryId(1);
        QStringList ids;
        for (int n = 1; n <= core().CreatingNrOf; ++n) {
            // Rows is indexed from 0 while positions count from 1, hence n - 1. The names differ
            // per tile and position.
            core().Rows[size_t(n - 1)].Name = QStringLiteral("%1 %2").arg(k.tile).arg(n);
            ids << entryId(n);
        }
        ASSERT_TRUE(core().btnCreateMemberClick());
        const QList<QVariantList> rows = boxRows(boxId);
        // Has to be fatal: the loop below uses the row index on the expected lists too.
        ASSERT_EQ(rows.size(), k.types.size());
        for (int i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(rows[i][0].toInt(), k.types[i]);
            EXPECT_EQ(rows[i][1].toString(), k.versions[i]);
            EXPECT_EQ(rows[i][2].toString(), QString::fromLatin1(k.boxDesc));
            EXPECT_EQ(rows[i][3].toInt(), k.groups[i]);
            // In the box of imgS4P6 this holds for position 5 alone, where 6 pins are expected.
            if (k.types[i] == 3) {
                EXPECT_EQ(rows[i][4].toInt(), k.pins);
            }
            // The test fills in no address, so the stored one comes from the creation code. Just
            // its range, 1 to 252, is checked, not which number was picked.
            EXPECT_GE(rows[i][5].toInt(), 1);
            EXPECT_LE(rows[i][5].toInt(), 252);
        }
        // The same tile is ready again: a fresh list with new ids.
        EXPECT_EQ(core().SelectedImage, QString::fromLatin1(k.tile));
        for (int n = 1; n <= core().CreatingNrOf; ++n) {
            EXPECT_FALSE(ids.contains(entryId(n)));
            EXPECT_TRUE(core().Rows[size_t(n - 1)].Name.isEmpty());
        }
    }
    // The prompts pile up over the whole loop, so one check at the end covers all tiles; the
    // joined texts show what was asked.
    EXPECT_TRUE(c.prompts->shown.isEmpty()) << c.prompts->shown.join(" | ").toStdString();
}

// Starts from a four-member box so that there is something to lose. An unchanged id for entry 1
// shows that the list was not rebuilt, as a rebuilt list would carry new ids.
TEST_F(TileHandlers, UnknownTileChangesNothing)
{
    ASSERT_TRUE(core().TileClick(QStringLiteral("imgSWC4R")));
    const QString id = entryId(1);
    EXPECT_FALSE(core().TileClick(QStringLiteral("imgNoSuchTile")));
    EXPECT_EQ(core().SelectedImage, QStringLiteral("imgSWC4R"));
    EXPECT_EQ(core().CreatingNrOf, 4);
    EXPECT_EQ(entryId(1), id);
}

TEST_F(TileHandlers, NameRowsAndLabels)
{
    const QStringList relays{"Omschrijving eerste relais", "Omschrijving tweede relais", "Omschrijving derde relais",
                             "Omschrijving vierde relais"};
    struct Case {
        const char *tile;
        int shown; // name rows shown
        QStringList labels;
    };
    const Case cases[] = {
        {"imgSWC4R", 4, relays},
        {"imgMVDPL", 1, {"Omschrijving: "}},
        {"imgSWQ", 4, relays},
        {"imgS4P6", 5, relays + QStringList{"Omschrijving ingangsmodule"}},
        {"imgS4P6R", 5,
         {"Omschrijving eerste rol op", "Omschrijving tweede rol neer", "Omschrijving tweede rol op",
          "Omschrijving tweede rol neer", "Omschrijving ingangsmodule"}},
        {"imgGLQ", 4,
         {"Omschrijving eerste dimmer", "Omschrijving tweede dimmer", "Omschrijving derde dimmer",
          "Omschrijving vierde dimmer"}},
        {"imgPB6X6L", 2, {"Omschrijving voor de drukkenoppen", "Omschrijving voor de leds"}},
        // One member in these boxes: one name row.
        {"imgQAJ24", 1, {"Omschrijving: "}},
        {"imgQAX", 1, {"Omschrijving: "}},
        {"imgQAD", 1, {"Omschrijving: "}},
        {"imgQNV", 1, {"Omschrijving: "}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tile);
        core().TileClick(QString::fromLatin1(k.tile));
        // Runs on to MaxRows, past the rows in use, so rows left over from a larger box are
        // noticed. Going from imgGLQ to imgPB6X6L, for instance, rows 3 and 4 must disappear
        // again.
        for (int n = 1; n <= TAddNewMember::MaxRows; ++n) {
            const auto &r = core().Rows[size_t(n - 1)];
            EXPECT_EQ(r.NameShown, n <= k.shown) << n;
            EXPECT_EQ(r.AddressShown, n <= k.shown) << n;
            if (n <= k.labels.size()) {
                EXPECT_EQ(r.Label, k.labels[n - 1]) << n;
            }
        }
    }
}

TEST_F(TileHandlers, ShowNameRowsByCount)
{
    core().ShowNameRows(5);
    struct Case {
        int count;
        int names;     // name rows shown after the call
        int addresses; // address rows shown after the call
    };
    // A count outside 1-8 hides the address rows and leaves the name rows.
    const Case cases[] = {{3, 3, 3}, {1, 1, 1}, {8, 8, 8}, {6, 6, 6}, {20, 6, 1}, {0, 6, 1}, {2, 2, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.count);
        core().ShowNameRows(k.count);
        for (int n = 1; n <= TAddNewMember::MaxRows; ++n) {
            EXPECT_EQ(core().Rows[size_t(n - 1)].NameShown, n <= k.names) << n;
            EXPECT_EQ(core().Rows[size_t(n - 1)].AddressShown, n <= k.addresses) << n;
        }
    }
}

TEST_F(TileHandlers, ShutterButtonsFollowTheBoxes)
{
    struct Step {
        const char *tile;
        bool shown;
    };
    // One-member tiles and the push-button box leave them as they were.
    const Step steps[] = {{"imgSWC4R", true}, {"imgMVD", true},  {"imgPB6X6L", true}, {"imgGLQ", false},
                          {"imgSWC1R", false}, {"imgRFJ", true}, {"imgS4P6R", true}};
    for (const Step &s : steps) {
        core().TileClick(QString::fromLatin1(s.tile));
        EXPECT_EQ(core().ShutterButtonsShown, s.shown) << s.tile;
    }
    // The last step left the buttons shown, so this proves that going back hides them.
    core().btnBackClick();
    EXPECT_FALSE(core().ShutterButtonsShown);
}

TEST_F(TileHandlers, ShutterPairsNamedAndTyped)
{
    struct Case {
        const char *label;
        bool pair34;
        bool upFirst;
        bool alternating;
        QStringList names; // rows 1 to 4 after OK
        QList<int> types;  // entries 1 to 4
        const char *direction;
        const char *motor;
    };
    const Case cases[] = {
        {"1-2 op/neer", false, true, true, {"Keuken Op", "Keuken Neer", "", ""}, {20, 20, 1, 1}, "Op/neer",
         "Wisselspanning"},
        {"1-2 neer/op", false, false, true, {"Keuken Neer", "Keuken Op", "", ""}, {20, 20, 1, 1}, "Neer/op",
         "Wisselspanning"},
        {"3-4 op/neer, DC", true, true, false, {"", "", "Keuken Op", "Keuken Neer"}, {1, 1, 20, 20}, "Op/neer",
         "Gelijkspanning"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        // A new click gives a fresh box for each case; otherwise relays 1 and 2 would still be
        // type 20 with names when the third case expects them plain.
        core().TileClick(QStringLiteral("imgSWC4R"));
        // The pair must be chosen before OK, since btnRolOkClick is not told which one. RolNr
        // holds the first relay of the pair, 1 or 3.
        k.pair34 ? core().imgRol34Click() : core().imgRol12Click();
        EXPECT_EQ(core().RolNr, k.pair34 ? 3 : 1);
        // With "Keuken" and upFirst false on pair 1-2, row 1 becomes "Keuken Neer", row 2 "Keuken
        // Op" and the direction "Neer/op".
        core().btnRolOkClick(QStringLiteral("Keuken"), k.upFirst, k.alternating);
        trv::DataSet &l = *core().cdsToCreate;
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(core().Rows[size_t(n - 1)].Name, k.names[n - 1]);
            l.setRecNo(n);
            EXPECT_EQ(l.fieldByName(QStringLiteral("MemberType")).asInteger(), k.types[n - 1]);
            // Relays outside the pair must keep type 1 and leave both shutter fields empty.
            const bool inPair = k.types[n - 1] == 20;
            EXPECT_EQ(l.fieldByName(QStringLiteral("Rolluikrichting")).asString(),
                      inPair ? QString::fromLatin1(k.direction) : QString());
            EXPECT_EQ(l.fieldByName(QStringLiteral("RolluikType")).asString(),
                      inPair ? QString::fromLatin1(k.motor) : QString());
        }
    }
    // Both pairs of one box, then created: two linked shutters.
    core().TileClick(QStringLiteral("imgSWC4R"));
    core().imgRol12Click();
    core().btnRolOkClick(QStringLiteral("Keuken"), true, true);
    // The second pair must leave the first as it was. With upFirst false, Living gets its down
    // relay at position 3 and its up relay at position 4.
    core().imgRol34Click();
    core().btnRolOkClick(QStringLiteral("Living"), false, true);
    const QString boxId = entryId(1);
    ASSERT_TRUE(core().btnCreateMemberClick());
    QStringList made;
    for (const QSqlRecord &r : c.project.check().select(
             QStringLiteral("SELECT NAME, MEMBERTYPE FROM MEMBERS WHERE BOXID = ? ORDER BY BOXNR"), {boxId}))
        made << QStringLiteral("%1/%2").arg(r.value(0).toString()).arg(r.value(1).toInt());
    EXPECT_EQ(made, (QStringList{"Keuken Op/20", "Keuken Neer/20", "Living Neer/20", "Living Op/20"}));
}

TEST_F(TileHandlers, RefusedBoxStaysForCorrection)
{
    // Occupies group 2, address 1. The imgSWC1R tile also creates in group 2, so giving its row
    // address 1 causes the clash.
    c.seedMember(QStringLiteral("taken"), 2, 1);
    core().TileClick(QStringLiteral("imgSWC1R"));
    const QString id = entryId(1);
    core().Rows[0].Address = 1;
    core().Rows[0].Name = QStringLiteral("Keuken");
    // Counted after seeding, so the member already there is included and any growth would come
    // from the refused box.
    const int before = c.membersInFile();
    EXPECT_FALSE(core().btnCreateMemberClick());
    EXPECT_EQ(c.prompts->shown, QStringList{"Een van de gekozen groepen en/of adressen bestaat al: 2.1 is het adres van taken"});
    EXPECT_EQ(c.membersInFile(), before);
    // After a success the list gets new ids and empty names; after a refusal the id, name and
    // address must all still be there.
    EXPECT_EQ(entryId(1), id);
    EXPECT_EQ(core().Rows[0].Name, QStringLiteral("Keuken"));
    EXPECT_EQ(core().Rows[0].Address, 1);
}

TEST_F(TileHandlers, EveryTileAndPositionHasAPicture)
{
    ZavPictures &p = ZavPictures::instance();
    for (const TTileDef &t : TAddNewMember::Tiles()) {
        // PartPictureName receives just a position, so the tile has to be set first. Setting it
        // directly avoids preparing a box.
        core().SelectedImage = t.Tile;
        EXPECT_FALSE(p.TilePicture(t.Tile).isNull()) << t.Tile.toStdString();
        for (int n = 1; n <= t.Members; ++n)
            EXPECT_FALSE(p.TilePicture(core().PartPictureName(n)).isNull())
                << core().PartPictureName(n).toStdString();
    }
    // These two names are no tiles, so the loop above does not ask for them by tile name.
    for (const char *name : {"RolOp", "RolAf"})
        EXPECT_FALSE(p.TilePicture(QString::fromLatin1(name)).isNull()) << name;
    // An unknown name gives a null picture and no substitute, which is what makes the isNull
    // checks above meaningful.
    EXPECT_TRUE(p.TilePicture(QStringLiteral("imgNoSuchTile")).isNull());
}

} // namespace
