// The single-member add dialog in the running program: its member ids, the
// checks and questions before anything is written, the extra members it
// writes (audio zones, shutter and button pairs, the legacy dimmer's
// addresses, the sensor's software members), the placeholder it rewrites,
// the types it takes from the tile screen, its address proposals and a
// database that refuses the row.
#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/MemberEditors.h"
#include "members/frQMBR.h"
#include "members/uAddMember.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTest>

namespace {

// Drives the single-member add dialog on a fixture project and judges it by the rows that reach
// the database. SetUp fixes the clock and opens the dialog; a test then calls fill to choose a
// type and enter its place and name, and add to press the button and see whether the member count
// changed. Results are read back with SQL through Db(), apart from the data sets the dialog works
// on. So a test that changes member or project rows by SQL reopens the matching data set before it
// uses the dialog again.
class AddMemberDialog : public trv::test::EditorHarness {
protected:
    std::vector<trv::test::TMemberRow> Members() const override
    {
        // Fields are id, group, address, type, version and name. Both places matter later: 2.1 is
        // the taken address in the checks, and 3.6 is the one a shutter's second relay must not
        // land on.
        return {{"R1", 2, 1, 1, "SWC_4", "Keuken"}, {"R6", 3, 6, 20, "SWC_4", "Rol"}};
    }
    void RegisterEditors() override { RegisterMemberEditors(); }
    void SetUp() override
    {
        // The base goes first, since the lines below already use its clock and main window.
        EditorHarness::SetUp();
        // Member ids contain the minute, second and millisecond, so the time must be fixed before
        // anything is added. 10:05:09.042 gives the digits 5942, without padding zeros.
        clock->setNow(QDateTime(QDate(2026, 1, 5), QTime(10, 5, 9, 42)));
        d = TAddMember::OpenAddMember(main.get());
        d->show(); // not modal, so the test can fill it in
    }

    // Chooses a type, then group, address and description as typed.
    void fill(const QString &code, int group, int address, const QString &name)
    {
        // The type comes first because choosing one also proposes a group and address, which would
        // overwrite values entered earlier. A failed assertion here leaves only this helper; the
        // test itself goes on.
        ASSERT_TRUE(d->ChooseType(code)) << code.toStdString();
        d->edMemberGroup->setValue(group);
        d->edMemberAddress->setValue(address);
        d->edMemberName->setText(name);
    }
    // True when the number of members in the database changed, whether by one or by a whole set. A
    // member rewritten in place leaves the count alone and would read as false, so the placeholder
    // test presses the button itself.
    bool add()
    {
        const int before = membersInFile();
        d->btnCreateNNext->click();
        return membersInFile() != before;
    }
    int membersInFile() { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")).toInt(); }
    QList<QSqlRecord> members(const QString &where, const QVariantList &params = {})
    {
        // GROUP is a reserved word in SQL and needs its quotes. The order by group and address
        // lets tests index the result by place. The condition becomes part of the statement, while
        // values belong in params.
        return Db().select(QStringLiteral("SELECT * FROM MEMBERS WHERE %1 ORDER BY \"GROUP\", ADDRESS").arg(where),
                           params);
    }
    int rowsOf(const QString &table, const QString &id)
    {
        // A table name cannot be bound as a parameter, so it goes into the text; the id is bound.
        return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MEMBERID = ?").arg(table), {id}).toInt();
    }

    // Set anew for each test, and pointed at a new dialog when a test opens the project again, so
    // read it at the time of use rather than keeping a copy.
    TAddMember *d = nullptr;
};

TEST_F(AddMemberDialog, MemberIdFromPlaceTimeNameAndVersion)
{
    fill(QStringLiteral("SWC"), 2, 17, QStringLiteral("Keuken"));
    ASSERT_TRUE(add());
    // Group 2 x 1000 + address 17 gives 2017, the time 5, 9 and 42 gives 5942, then come the first
    // two letters of the name and of the version: 2017 5942 Ke SW.
    EXPECT_EQ(d->TryID, QStringLiteral("20175942KeSW"));
    const auto m = members(QStringLiteral("MEMBERID = '20175942KeSW'"));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].value("NAME").toString(), QStringLiteral("Keuken"));
    EXPECT_EQ(m[0].value("VERSION").toString(), QStringLiteral("SWC_4"));
    EXPECT_EQ(m[0].value("MEMBERTYPE").toInt(), 1);
    EXPECT_EQ(m[0].value("MODINFO1").toInt(), 60);
    // Adding a relay also writes its default rows, tied to it by member id. Each relay of a
    // shutter pair is held to the same number further down.
    EXPECT_EQ(rowsOf(QStringLiteral("SWC"), QStringLiteral("20175942KeSW")), 126);
    EXPECT_EQ(d->lblCreated->text(), QStringLiteral("Een Relaismodule 1 Wisselcontact is aangemaakt."));
    // The confirmation is expected to clear itself within these six seconds.
    Advance(6000);
    EXPECT_TRUE(d->lblCreated->text().isEmpty());

    // That member moved away, and one of the same name made at its old
    // place in the same millisecond: its id is taken, so the number part
    // changes; never an id that exists.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET ADDRESS = 30 WHERE MEMBERID = '20175942KeSW'"));
    // The UPDATE went round the open data sets. Until they are read again the dialog would still
    // see 2.17 as taken.
    TOpenDataSets::MembersOpen();
    // Back to the instant of the first add. With another time the ids would differ anyway and the
    // clash would never arise.
    clock->setNow(QDateTime(QDate(2026, 1, 5), QTime(10, 5, 9, 42)));
    fill(QStringLiteral("SWC"), 2, 17, QStringLiteral("Keuken"));
    ASSERT_TRUE(add());
    EXPECT_NE(d->TryID, QStringLiteral("20175942KeSW"));
    // Only the leading number gives way; the time, name and version parts stay as they were.
    EXPECT_TRUE(d->TryID.endsWith(QStringLiteral("5942KeSW"))) << d->TryID.toStdString();
    EXPECT_EQ(members(QStringLiteral("MEMBERID = ?"), {d->TryID}).size(), 1);
    EXPECT_EQ(members(QStringLiteral("MEMBERID = '20175942KeSW'")).size(), 1);
}

TEST_F(AddMemberDialog, ChecksBeforeWriting)
{
    // The texts are compared whole with what the prompts recorded, so spacing and line breaks
    // count.
    const QString blocked = QStringLiteral("Dit is een geblokkeerd adres. Je kan dit niet gebruiken!Maak een nieuwe "
                                           "selectie. Het aanmaken wordt afgebroken.");
    const QString dimmers = QStringLiteral("Dit adres wordt gebruikt door dimmers\nJe mag dit adres gebruiken, maar dit "
                                           "is te vermijden.\nWil je dit adres gebruiken?.");
    const QString factory = QStringLiteral("Dit adres wordt gebruikt als fabrieksadres\nJe mag dit adres gebruiken, "
                                           "maar dit is te vermijden.\nWil je dit adres gebruiken?.");
    const QString exists = QStringLiteral("Deze combinatie van groep en adres bestaat reeds!\nWijzig deze combinatie."
                                          "Tip: je kan de knop 'Zoek vrij adres' gebruiken.");
    const QString noName = QStringLiteral("Er is geen naam ingevoerd voor de Member!Geef een omschrijving voor de "
                                          "Member. Het aanmaken wordt afgebroken.");
    struct Case {
        const char *label;
        int group;
        int address;
        const char *name;
        // Replies handed to the questions in turn, true for yes. Cases that should ask nothing
        // leave it empty.
        std::deque<bool> answers;
        QStringList shown;
        bool written;
    };
    // All cases share one dialog and one database, and members written by earlier cases stay. Each
    // case that writes therefore needs an address of its own: refusing 220 leaves it free, but the
    // accepted case still uses 221. In group 0, address 50 raises the factory question and 150
    // does not.
    const Case cases[] = {
        {"address 0", 2, 0, "Hal", {}, {blocked}, false},
        {"address 253", 2, 253, "Hal", {}, {blocked}, false},
        {"address 255", 2, 255, "Hal", {}, {blocked}, false},
        {"empty name", 2, 30, "", {}, {noName}, false},
        {"taken", 2, 1, "Hal", {}, {exists}, false},
        {"dimmer address, no", 2, 220, "Hal", {false}, {dimmers}, false},
        {"dimmer address, yes", 2, 221, "Hal", {true}, {dimmers}, true},
        {"factory address, no", 0, 50, "Hal", {false}, {factory}, false},
        {"factory address, yes", 0, 51, "Hal", {true}, {factory}, true},
        {"group 0 above 100", 0, 150, "Hal", {}, {}, true},
        {"last address", 2, 252, "Hal", {}, {}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        // The record of messages grows over the test, so it is emptied to compare this case alone.
        // Replacing the answers likewise keeps an unused reply from reaching the next case.
        prompts->shown.clear();
        prompts->confirmAnswers = k.answers;
        fill(QStringLiteral("SWC"), k.group, k.address, QString::fromLatin1(k.name));
        EXPECT_EQ(add(), k.written);
        EXPECT_EQ(prompts->shown, k.shown);
        if (!k.written) {
            // The entries stay for correction.
            EXPECT_EQ(d->edMemberName->text(), QString::fromLatin1(k.name));
            EXPECT_EQ(d->edMemberAddress->value(), k.address);
        }
    }
}

// The address caption names the addresses the check takes: its first and
// last are written, the one below and the one above are refused. The
// second member of a pair reads the same caption.
TEST_F(AddMemberDialog, AddressCaptionNamesTheAddressesTaken)
{
    auto *caption = d->findChild<QLabel *>(QStringLiteral("lblMemberAddress"));
    ASSERT_NE(caption, nullptr);
    // The limits are read from the caption instead of being written here, so the test fails when
    // caption and check drift apart. A caption with (1-252) gives first 1 and last 252, and the
    // cases become 0, 1, 252 and 253.
    const QRegularExpressionMatch range = QRegularExpression(QStringLiteral(R"(\((\d+)-(\d+)\))")).match(caption->text());
    ASSERT_TRUE(range.hasMatch()) << caption->text().toStdString();
    const int first = range.captured(1).toInt(), last = range.captured(2).toInt();
    auto *second = d->findChild<QLabel *>(QStringLiteral("lblRolMemberAddress"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), caption->text());
    const struct {
        int address;
        bool written;
    } cases[] = {{first - 1, false}, {first, true}, {last, true}, {last + 1, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.address);
        // Group 4 holds no fixture member, so a refusal here comes from the range and not from a
        // taken place.
        fill(QStringLiteral("SWC"), 4, k.address, QStringLiteral("Hal"));
        EXPECT_EQ(add(), k.written) << prompts->shown.join(QLatin1String(" | ")).toStdString();
    }
}

TEST_F(AddMemberDialog, InvalidCharacters)
{
    ASSERT_TRUE(d->ChooseType(QStringLiteral("SWC")));
    // Typed key by key, as a keyboard sends text.
    for (QChar ch : QString::fromUtf8("Caf#é$")) {
        // The character travels as the event's text; the key code plays no part. sendEvent
        // delivers it at once, so the field can be read straight after the loop.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(d->edMemberName, &key);
    }
    EXPECT_EQ(d->edMemberName->text(), QStringLiteral("Caf")); // refused at the key
    // setText does not pass through the key handling, so the ë does reach the field. This is the
    // second line of defence: the button is blocked until the text is valid again.
    d->edMemberName->setText(QString::fromUtf8("Kaë"));           // pasted
    EXPECT_FALSE(d->btnCreateNNext->isEnabled());
    // isHidden reports the label's own state, whatever the visibility of its parents.
    EXPECT_FALSE(d->lblStringWarning->isHidden());
    EXPECT_TRUE(d->rectWarning->styleSheet().contains(QStringLiteral("#DC143C")));
    d->edMemberName->setText(QStringLiteral("Keuken"));
    EXPECT_TRUE(d->btnCreateNNext->isEnabled());
    EXPECT_TRUE(d->lblStringWarning->isHidden());
    EXPECT_TRUE(d->rectWarning->styleSheet().isEmpty());
    // A name of 22 valid characters marks the frame as well, where the six-letter name left it
    // without a style. Only the presence of a border is checked here.
    d->edMemberName->setText(QStringLiteral("Keuken achter het huis"));
    EXPECT_TRUE(d->rectWarning->styleSheet().contains(QStringLiteral("border")));
}

TEST_F(AddMemberDialog, AudioInterfaceWithItsZones)
{
    // fill does not touch these two fields, so they can be set first. Each zone is expected to
    // carry both texts, unlike the group controls of a dimmer.
    d->edAdditionalInfo->setText(QStringLiteral("Kast 2"));
    d->edPowerInfo->setText(QStringLiteral("Zekering 7"));
    fill(QStringLiteral("QAD"), 4, 40, QStringLiteral("Audio"));
    ASSERT_TRUE(add());
    const QString first = d->TryID;
    const auto m = members(QStringLiteral("\"GROUP\" = 4"));
    // The interface at 40 and seven zones at 41 to 47. Group 4 starts empty, so the whole group
    // can be counted.
    ASSERT_EQ(m.size(), 8);
    EXPECT_EQ(m[0].value("MEMBERID").toString(), first);
    EXPECT_EQ(m[0].value("MEMBERTYPE").toInt(), 22);
    EXPECT_EQ(m[0].value("VERSION").toString(), QStringLiteral("QAD_161"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(m[0].value(QStringLiteral("MODINFO%1").arg(i)).toInt(), QList<int>({1, 2, 3, 4, 3, 0})[i - 1]);
    QStringList firstIds{first};
    // Row k + 1 is zone k + 2, because the interface itself is row 0. The last round, k = 6,
    // expects address 47, the name Audio Zone 8, MODINFO5 17 and MODINFO6 7.
    for (int k = 0; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const QSqlRecord &z = m[k + 1];
        EXPECT_EQ(z.value("ADDRESS").toInt(), 41 + k);
        EXPECT_EQ(z.value("NAME").toString(), QStringLiteral("Audio Zone %1").arg(k + 2));
        EXPECT_EQ(z.value("VERSION").toString(), QStringLiteral("QAD"));
        EXPECT_EQ(z.value("MEMBERTYPE").toInt(), 19);
        EXPECT_EQ(z.value("MODINFO4").toInt(), 4);
        EXPECT_EQ(z.value("MODINFO5").toInt(), 5 + 2 * k);
        EXPECT_EQ(z.value("MODINFO6").toInt(), k + 1);
        EXPECT_EQ(z.value("ADDITIONALINFO").toString(), QStringLiteral("Kast 2"));
        EXPECT_EQ(z.value("POWERINFO").toString(), QStringLiteral("Zekering 7"));
        // Zone ids hold no time: group x 1000 + the interface's address + the zone's MODINFO5. The
        // first is 4000 + 40 + 5 = 4045, the last 4000 + 40 + 17 = 4057.
        EXPECT_EQ(z.value("MEMBERID").toString(), QStringLiteral("%1AudioQAD_16").arg(4000 + 40 + 5 + 2 * k));
        firstIds << z.value("MEMBERID").toString();
    }

    // A second one of the same name at 48: its zones' ids would be those of
    // the first one's last zones; none of them is taken over.
    fill(QStringLiteral("QAD"), 4, 48, QStringLiteral("Audio"));
    ASSERT_TRUE(add());
    // By the same sum, zones of an interface at 48 would start at 4053 and go up by two, so 4053,
    // 4055 and 4057 would meet ids that the first interface already uses.
    const auto second = members(QStringLiteral("\"GROUP\" = 4 AND ADDRESS >= 48"));
    ASSERT_EQ(second.size(), 8);
    QSet<QString> ids;
    for (const QSqlRecord &r : second) {
        EXPECT_FALSE(firstIds.contains(r.value("MEMBERID").toString())) << r.value("MEMBERID").toString().toStdString();
        ids.insert(r.value("MEMBERID").toString());
    }
    // A set drops duplicates, so eight entries show that the new ids also differ among themselves.
    EXPECT_EQ(ids.size(), 8);
    EXPECT_EQ(second.last().value("ADDRESS").toInt(), 55);

    // One at 39: its zones would be 40 to 46, which are taken. Nothing is
    // written.
    prompts->shown.clear();
    // Address 39 itself is free. The refusal must come from looking at the zones' places before
    // the first row is written.
    fill(QStringLiteral("QAD"), 4, 39, QStringLiteral("Keuken"));
    EXPECT_FALSE(add());
    EXPECT_EQ(prompts->shown, QStringList{"Deze combinatie van groep en adres bestaat reeds!\nWijzig deze combinatie."
                                          "Tip: je kan de knop 'Zoek vrij adres' gebruiken."});
    // Nor are zones written past 252.
    fill(QStringLiteral("QAX"), 4, 250, QStringLiteral("Keuken"));
    // Above 250 only 251 and 252 are still member addresses, too few for the zones.
    EXPECT_FALSE(add());
    // Two complete sets of eight; neither refused attempt left a part behind.
    EXPECT_EQ(members(QStringLiteral("\"GROUP\" = 4")).size(), 16);
}

TEST_F(AddMemberDialog, PairsAndTheirSecondAddress)
{
    // A shutter whose second relay would land on a taken address (3.6).
    prompts->shown.clear();
    // The first relay's place, 3.5, is free, so only the second address can cause the refusal.
    fill(QStringLiteral("Rolluik"), 3, 5, QStringLiteral("Keuken"));
    ASSERT_FALSE(d->panRolMember->isHidden());
    d->edRolMemberName->setText(QStringLiteral("Keuken 2"));
    d->edRolMemberAddress->setValue(6);
    EXPECT_FALSE(add());
    EXPECT_EQ(prompts->shown.size(), 1);

    // Named by the button and placed beside each other.
    d->edMemberName->setText(QStringLiteral("Keuken"));
    d->edRolMemberAddress->setValue(7);
    // Emitting the signal stands in for a click on the link, which opens the box with the naming
    // button.
    d->lblRolAuto->linkActivated(QStringLiteral("#"));
    EXPECT_FALSE(d->gbRolAuto->isHidden());
    // Both names are built from the first name field: Keuken becomes Keuken Op and Keuken Neer,
    // replacing the Keuken 2 entered above.
    d->btnRolAuto->click();
    EXPECT_EQ(d->edMemberName->text(), QStringLiteral("Keuken Op"));
    EXPECT_EQ(d->edRolMemberName->text(), QStringLiteral("Keuken Neer"));
    ASSERT_TRUE(add());
    const auto rol = members(QStringLiteral("\"GROUP\" = 3 AND ADDRESS IN (5, 7)"));
    ASSERT_EQ(rol.size(), 2);
    // The two relays of a shutter point at each other through SCREENID, so both directions are
    // checked.
    EXPECT_EQ(rol[0].value("SCREENID").toString(), rol[1].value("MEMBERID").toString());
    EXPECT_EQ(rol[1].value("SCREENID").toString(), rol[0].value("MEMBERID").toString());
    for (const QSqlRecord &r : rol) {
        EXPECT_EQ(r.value("MEMBERTYPE").toInt(), 20);
        EXPECT_EQ(r.value("PARAM4").toInt(), -1);
        EXPECT_EQ(rowsOf(QStringLiteral("SWC"), r.value("MEMBERID").toString()), 126);
    }

    // The button module: "BT " and "LD ", one for the buttons, one for the leds.
    fill(QStringLiteral("PB6X6L"), 1, 20, QStringLiteral("Hal"));
    // fill sets only the first member's place; the second member's group and address have to be
    // given here.
    d->edRolMemberGroup->setValue(1);
    d->edRolMemberAddress->setValue(21);
    d->btnRolAuto->click();
    ASSERT_TRUE(add());
    const auto pb = members(QStringLiteral("\"GROUP\" = 1 AND ADDRESS IN (20, 21)"));
    ASSERT_EQ(pb.size(), 2);
    EXPECT_EQ(pb[0].value("NAME").toString(), QStringLiteral("BT Hal"));
    EXPECT_EQ(pb[1].value("NAME").toString(), QStringLiteral("LD Hal"));
    // The flags tell the two halves apart: MODINFO3 is set on the button member, MODINFO4 on the
    // led member.
    EXPECT_EQ(pb[0].value("MODINFO3").toInt(), 1);
    EXPECT_EQ(pb[1].value("MODINFO4").toInt(), 1);
    EXPECT_EQ(pb[1].value("PINS").toInt(), 6);
    EXPECT_EQ(pb[0].value("SCREENID").toString(), pb[1].value("MEMBERID").toString());
}

TEST_F(AddMemberDialog, SensorWithTwoSoftwareMembersKeptAfterReopening)
{
    // The first two presets name the software members, and the presets are also copied to the
    // sensor's STRVAL fields, checked here for 1 and 8.
    Db().exec(QStringLiteral("UPDATE PROJS SET PRESET1 = 'Comfort', PRESET2 = 'Eco', PRESET8 = 'Vorst'"));
    // Read again so that the dialog sees the presets just written by SQL.
    TOpenDataSets::ProjSOpen();
    fill(QStringLiteral("HCQ"), 1, 30, QStringLiteral("Living"));
    ASSERT_TRUE(add());
    const QString hcq = d->TryID;
    // What reached the database, read by a connection of its own.
    const auto soft = members(QStringLiteral("\"GROUP\" = 10"));
    // Group 10 holds nothing in the fixture, so its rows are exactly the software members this add
    // made.
    ASSERT_EQ(soft.size(), 2);
    EXPECT_EQ(soft[0].value("NAME").toString(), QStringLiteral("Comfort - Living"));
    EXPECT_EQ(soft[1].value("NAME").toString(), QStringLiteral("Eco - Living"));
    for (const QSqlRecord &r : soft) {
        EXPECT_EQ(r.value("MEMBERTYPE").toInt(), 4);
        EXPECT_EQ(r.value("VERSION").toString(), QStringLiteral("VirtM"));
        EXPECT_EQ(r.value("SCREENID").toString(), hcq);
    }
    const auto s = members(QStringLiteral("MEMBERID = ?"), {hcq});
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].value("STRVAL1").toString(), QStringLiteral("Comfort"));
    EXPECT_EQ(s[0].value("STRVAL8").toString(), QStringLiteral("Vorst"));
    EXPECT_EQ(s[0].value("MODINFO14").toInt(), 3);
    EXPECT_GT(rowsOf(QStringLiteral("HCQ"), hcq), 0);

    // Opened again by a data module of its own.
    auto fresh = TDataModuleKVS::CreatePrivate(DataModuleKVS);
    trv::DataSet *m = fresh->DataSetByName(QStringLiteral("MEMBERS"));
    // Detached from any master record before it opens, so that the loop below can walk all
    // members.
    m->clearMasterSource();
    m->open();
    int found = 0;
    for (m->first(); !m->eof(); m->next())
        if (m->fieldByName(QStringLiteral("SCREENID")).asString() == hcq)
            ++found;
    EXPECT_EQ(found, 2);
}

// The sensor, its two software members and its rows are stored together:
// a row the database refuses leaves none of them, in the database or in
// the members shown; taken, all of them are there.
TEST_F(AddMemberDialog, ASensorTheDatabaseRefusesLeavesNoneOfItsMembers)
{
    Db().exec(QStringLiteral("UPDATE PROJS SET PRESET1 = 'Comfort', PRESET2 = 'Eco'"));
    TOpenDataSets::ProjSOpen();
    NoteWrites(QStringLiteral("MEMBERS"));
    // The refused round has to come first: once taken, the sensor occupies 1.30 and a second add
    // would stop at the address check without reaching the database.
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        const int before = membersInFile();
        fill(QStringLiteral("HCQ"), 1, 30, QStringLiteral("Living"));
        bool added = false;
        // Storing hands back the number of transactions, so the outcome of add is carried out
        // through the captured variable. One transaction when taken shows that sensor, software
        // members and rows go in together.
        const int transactions = Storing(refuse, [&] { added = add(); }, 2);
        EXPECT_EQ(added, !refuse);
        EXPECT_EQ(transactions, refuse ? 0 : 1);
        EXPECT_EQ(members(QStringLiteral("\"GROUP\" = 10")).size(), refuse ? 0 : 2);
        // Three members: the sensor and its two software members.
        EXPECT_EQ(membersInFile(), before + (refuse ? 0 : 3));
        // The shared data set must agree with the database in both rounds; a refused row left in
        // it would make it longer.
        EXPECT_EQ(DataModuleKVS->cdsMembers->recordCount(), membersInFile());
        // Refused, the dialog shows what it shows with the same entries on
        // the project opened again.
        if (refuse)
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(d); }, [&] {
                // d moves to the new dialog. The first lambda reads d when it is called, so it
                // returns whichever dialog is current, and the next round goes on with this one.
                d = TAddMember::OpenAddMember(main.get());
                d->show();
                fill(QStringLiteral("HCQ"), 1, 30, QStringLiteral("Living"));
            });
    }
}

TEST_F(AddMemberDialog, PlaceholderRewrittenKeepingItsId)
{
    TQMBR::CreateQMBR(QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("Q317"));
    TOpenDataSets::MembersOpen();
    // Counted after the placeholder was made, so rewriting it must leave this number unchanged.
    const int before = membersInFile();
    ASSERT_TRUE(BusDecoder);
    // Switched on by hand so that the check at the end can see the dialog switch it off.
    BusDecoder->Search4QMBR = true;
    // The dialog is already visible from SetUp, and showing a visible window does nothing. It is
    // hidden first so that the later show takes in the values set in between.
    d->hide();
    d->ACName = QString();
    d->ACGr = QStringLiteral("3");
    d->ACAd = QStringLiteral("17");
    d->ACID = QStringLiteral("Q317");
    // Mind the two fields: ACVersion carries the type code, which ends up in CreatingMember, and
    // ACMemberType carries the firmware text, which ends up in the VERSION column.
    d->ACVersion = QStringLiteral("PQN");
    d->ACMemberType = QStringLiteral("PQN_22");
    d->ACPins = 4;
    d->AutoFromExtern = true;
    d->show();
    EXPECT_EQ(d->CreatingMember, QStringLiteral("PQN"));
    EXPECT_EQ(d->edMemberGroup->value(), 3);
    EXPECT_EQ(d->edMemberAddress->value(), 17);
    EXPECT_TRUE(d->ch4->isChecked());
    d->edMemberName->setText(QStringLiteral("Inkom"));
    // Pressed directly, since add only notices a changed count and this row is rewritten in place.
    d->btnCreateNNext->click();
    EXPECT_EQ(membersInFile(), before);
    const auto m = members(QStringLiteral("\"GROUP\" = 3 AND ADDRESS = 17"));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].value("MEMBERID").toString(), QStringLiteral("Q317"));
    EXPECT_EQ(m[0].value("NAME").toString(), QStringLiteral("Inkom"));
    EXPECT_EQ(m[0].value("MEMBERTYPE").toInt(), 3);
    // The firmware the module answered, not the type's usual one.
    EXPECT_EQ(m[0].value("VERSION").toString(), QStringLiteral("PQN_22"));
    EXPECT_EQ(m[0].value("PINS").toInt(), 4);
    EXPECT_GT(rowsOf(QStringLiteral("PQN"), QStringLiteral("Q317")), 0);
    EXPECT_FALSE(BusDecoder->Search4QMBR);
    // A member handed in from outside ends the dialog as accepted, whereas after an ordinary add
    // the other tests go on filling in the same dialog.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(AddMemberDialog, TypesWithoutValuesOfTheirOwnTakeTheTiles)
{
    struct Case {
        const char *code;
        const char *version;
        int type;
        QList<int> modInfo; // MODINFO1..n
        // Null for a type whose default rows are not checked. The table need not carry the type's
        // code: the rows of PW4 are in SWQ.
        const char *table;  // default rows
    };
    const Case cases[] = {
        {"AN10V", "AN10V_165", 33, {3}, "AN10V"},
        {"AQP", "AQP_44", 62, {1, 2, 3, 4, 220, 30, 3, 6}, "AQP"},
        {"PW4", "PW4_128", 322, {60, 60, 60, 60}, "SWQ"},
        {"SonosP", "SonosP", 266, {}, nullptr},
    };
    // Counts up so that each type gets a free place in group 6, from 60 to 63.
    int address = 60;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        // A relay chosen before must not leave its type behind.
        ASSERT_TRUE(d->ChooseType(QStringLiteral("SWC")));
        fill(QString::fromLatin1(k.code), 6, address++, QStringLiteral("Test"));
        ASSERT_TRUE(add());
        const auto m = members(QStringLiteral("MEMBERID = ?"), {d->TryID});
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0].value("VERSION").toString(), QString::fromLatin1(k.version));
        EXPECT_EQ(m[0].value("MEMBERTYPE").toInt(), k.type);
        // Only the values listed are compared; an empty list checks none.
        for (int i = 0; i < k.modInfo.size(); ++i)
            EXPECT_EQ(m[0].value(QStringLiteral("MODINFO%1").arg(i + 1)).toInt(), k.modInfo[i]) << i + 1;
        if (k.table) {
            EXPECT_GT(rowsOf(QString::fromLatin1(k.table), d->TryID), 0);
        }
    }
}

TEST_F(AddMemberDialog, LegacyDimmerAndItsAddresses)
{
    d->edAdditionalInfo->setText(QStringLiteral("Kast 1"));
    // Placed at 7.1, the dimmer also claims the thirty addresses after it, 7.2 to 7.31.
    fill(QStringLiteral("ana_"), 7, 1, QStringLiteral("Dim"));
    ASSERT_TRUE(add());
    const auto m = members(QStringLiteral("\"GROUP\" = 7"));
    // Keyed by address so that a gap shows up. Reading a missing key with [] would insert an empty
    // record, hence the contains checks before the values are read.
    QMap<int, QSqlRecord> at;
    for (const QSqlRecord &r : m)
        at[r.value("ADDRESS").toInt()] = r;
    ASSERT_TRUE(at.contains(1));
    EXPECT_EQ(at[1].value("MEMBERTYPE").toInt(), 219);
    EXPECT_GT(rowsOf(QStringLiteral("OLDDIM"), at[1].value("MEMBERID").toString()), 0);
    for (int a = 2; a <= 31; ++a) {
        ASSERT_TRUE(at.contains(a)) << a;
        EXPECT_EQ(at[a].value("VERSION").toString(), QStringLiteral("SDim"));
        EXPECT_EQ(at[a].value("MEMBERTYPE").toInt(), 19);
    }
    EXPECT_EQ(at[2].value("NAME").toString(), QStringLiteral("Record"));
    EXPECT_EQ(at[5].value("NAME").toString(), QStringLiteral("Sfeer2 Dim"));
    EXPECT_EQ(at[16].value("NAME").toString(), QStringLiteral("Kanaal 3"));
    EXPECT_EQ(at[31].value("NAME").toString(), QStringLiteral("Gereserveerd"));
    // group x 1000 + the dimmer's address + the address, name, version
    EXPECT_EQ(at[31].value("MEMBERID").toString(), QStringLiteral("7032Dimana_16"));

    // A second one in a group whose address 10 is taken writes nothing.
    fill(QStringLiteral("SWC"), 8, 10, QStringLiteral("Relais"));
    ASSERT_TRUE(add());
    const int before = membersInFile();
    fill(QStringLiteral("ana_"), 8, 1, QStringLiteral("Dim"));
    EXPECT_FALSE(add());
    // Address 10 lies in the middle of the run from 2 to 31. An unchanged count shows that the
    // dimmer and the addresses before 10 were not written either.
    EXPECT_EQ(membersInFile(), before);
}

TEST_F(AddMemberDialog, InfoTextsGoToTheMemberNotItsGroupControls)
{
    d->edAdditionalInfo->setText(QStringLiteral("Kast 1"));
    d->edPowerInfo->setText(QStringLiteral("Zekering 3"));
    fill(QStringLiteral("GLW1K"), 5, 10, QStringLiteral("Eettafel"));
    ASSERT_TRUE(add());
    // The dimmer and twelve group controls; without this count the loop below could pass with no
    // controls made at all.
    ASSERT_EQ(members(QStringLiteral("\"GROUP\" = 5")).size(), 13);
    // Only the dimmer holds them: no group control, no other member.
    for (const QSqlRecord &r : members(QStringLiteral("1 = 1"))) {
        const bool dimmer = r.value("MEMBERID").toString() == d->TryID;
        SCOPED_TRACE(r.value("NAME").toString().toStdString());
        // A NULL column reads as an empty string, which equals QString(), so an unset field and an
        // empty one both pass.
        EXPECT_EQ(r.value("ADDITIONALINFO").toString(), dimmer ? QStringLiteral("Kast 1") : QString());
        EXPECT_EQ(r.value("POWERINFO").toString(), dimmer ? QStringLiteral("Zekering 3") : QString());
    }
}

TEST_F(AddMemberDialog, ProposalsStayWithinMemberAddresses)
{
    // Fills 6.1 to 6.251 in one statement and leaves 252 as the only free member address in the
    // group.
    Db().exec(QStringLiteral("EXECUTE BLOCK AS DECLARE A INTEGER = 1; BEGIN WHILE (A <= 251) DO BEGIN "
                             "INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, MEMBERTYPE, VERSION) "
                             "VALUES ('f' || :A, 'vol', 6, :A, 1, 'SWC_4'); A = A + 1; END END"));
    TOpenDataSets::MembersOpen();
    ASSERT_TRUE(d->ChooseType(QStringLiteral("MVD")));
    EXPECT_EQ(d->edMemberGroup->value(), 1); // the type's standard group
    EXPECT_EQ(d->edMemberAddress->value(), 1);
    // Changing the group keeps the address as it is; the button below asks for a new proposal.
    d->edMemberGroup->setValue(6);
    d->mNextAddress->click();
    EXPECT_EQ(d->edMemberAddress->value(), 252);
    d->edMemberName->setText(QStringLiteral("Vol"));
    ASSERT_TRUE(add());
    // The group is full: the proposal stays, never 253 or 254.
    d->mNextAddress->click();
    // Only the upper limit is checked, since with no free place left there is no right address to
    // expect.
    EXPECT_LE(d->edMemberAddress->value(), 252);

    // Standard groups by type.
    struct Case {
        const char *code;
        int group;
    };
    for (const Case &k : {Case{"SWC", 2}, Case{"P_1", 2}, Case{"Rolluik", 3}, Case{"QAX", 4}, Case{"NuVoP", 4},
                          Case{"DMX", 5}, Case{"ana_", 5}, Case{"VirtM", 10}, Case{"PHQ", 1}}) {
        ASSERT_TRUE(d->ChooseType(QString::fromLatin1(k.code)));
        EXPECT_EQ(d->edMemberGroup->value(), k.group) << k.code;
    }
    // "Geen autom nummering": the group stays, the address moves on by one.
    d->cbAutoAdd->setChecked(true);
    // The last type above was PHQ, so the group stands at 1. Choosing SWC would normally move it
    // to 2; that it stays 1 shows the option at work.
    d->edMemberAddress->setValue(40);
    ASSERT_TRUE(d->ChooseType(QStringLiteral("SWC")));
    EXPECT_EQ(d->edMemberGroup->value(), 1);
    EXPECT_EQ(d->edMemberAddress->value(), 41);
}

TEST_F(AddMemberDialog, SwqIsRefused)
{
    // The return value is left aside; the refusal is read from the message and the closed dialog.
    d->ChooseType(QStringLiteral("SWQ"));
    EXPECT_EQ(prompts->shown, QStringList{"Deze module kan je via dit scherm niet aanmaken."});
    EXPECT_FALSE(d->isVisible());
}

TEST_F(AddMemberDialog, DatabaseErrorLeavesTheDialogUsable)
{
    // The name passes the dialog's own checks, so the refusal comes from the database, at the
    // moment of writing.
    Db().exec(QStringLiteral("ALTER TABLE MEMBERS ADD CONSTRAINT NO_WEIGER CHECK (NAME <> 'Weiger')"));
    // Set up before the attempt, so that the lines logged by the failed write are caught.
    trv::test::LogCapture log;
    fill(QStringLiteral("MVD"), 1, 40, QStringLiteral("Weiger"));
    EXPECT_FALSE(add());
    EXPECT_FALSE(log.lines.isEmpty());
    // A dialog left disabled or closed after the error would keep the user from correcting the
    // entry.
    EXPECT_TRUE(d->isEnabled());
    EXPECT_TRUE(d->isVisible());
    // The next one is written.
    fill(QStringLiteral("MVD"), 1, 41, QStringLiteral("Gang"));
    EXPECT_TRUE(add());
}

TEST_F(AddMemberDialog, ClosingClearsTheSearchAndRefreshes)
{
    ASSERT_TRUE(BusDecoder);
    BusDecoder->Search4QMBR = true;
    // Cleared first, so that finding it true afterwards can only come from closing the dialog.
    DataModuleKVS->MembersUpdated = false;
    // reject is also what Escape calls in a Qt dialog, so this covers leaving without adding
    // anything.
    d->reject();
    EXPECT_FALSE(BusDecoder->Search4QMBR);
    EXPECT_TRUE(DataModuleKVS->MembersUpdated);
}

} // namespace
