// The sign-on of a newly found module in the running program: a module in
// factory state on the fake bus announces itself, the main window's
// new-module button opens the sign-on, which asks the module, lists the
// project's members of its type, links it to one or makes a new member
// through the add-member tiles, and gives the module its bus place; time
// runs on the manual clock.
#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "data/SharedCursors.h"
#include "data/TRV_CStuff.h"
#include "members/MemberRemoval.h"
#include "members/frNewFloating.h"
#include "members/uAddNewMember.h"
#include "platform/dataset/DataSet.h"
#include "support/QtPrinters.h"
#include "members/MemberScreenHarness.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <utility>

using namespace trv::test;
using TFound = TframeNewFloating::TFoundType;

namespace {

const QString kTimeOut = QStringLiteral("Het antwoord is niet tijdig binnen. Het automatisch aanmelden wordt afgebroken");
const QString kNotRecognised = QStringLiteral("Deze module wordt niet correct herkend");
const QString kAddressBusy =
    QStringLiteral("Voor de gekozen module is er al een toestel voorzien. Kies een andere module");
const QString kNoLinkItem = QStringLiteral("Geen link beschikbaar. Maak nieuwe module");

TEST(SignOnRecognise, FactoryAddressAndVersionNumber)
{
    struct Case {
        int address, version;
        const char *code; // null: refused
        int type;
    };
    const Case cases[] = {
        {2, 24, "PQN", 3},       {46, 24, "PB6X6L", 21},  {5, 52, "QTH", 7},    {5, 55, "HCQ", 31},
        {49, 171, "QAJ24", 16},  {51, 126, "SWQ", 32},    {44, 45, "AQP", 62},  {200, 131, "HQI", 29},
        // Types that share numbers or factory addresses with another type.
        {13, 42, "XKP", 10},     {44, 191, "VSN", 17},    {2, 165, "AN10V", 33},
        // Refused: another type's number, an unknown number or address.
        {13, 24, nullptr, 0},    {2, 55, nullptr, 0},     {2, 0, nullptr, 0},   {2, 250, nullptr, 0},
        {99, 24, nullptr, 0},    {0, 24, nullptr, 0},     {46, 42, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("address %1, version %2").arg(c.address).arg(c.version).toStdString());
        const std::optional<TFound> f = TframeNewFloating::Recognise(c.address, c.version);
        if (!c.code) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->code, QLatin1String(c.code));
        EXPECT_EQ(f->memberType, c.type);
    }
}

TEST(SignOnRecognise, TileOfEveryType)
{
    EXPECT_EQ(TframeNewFloating::TileOf(3, 4), "imgPQN4");
    EXPECT_EQ(TframeNewFloating::TileOf(3, 6), "imgPQN6");
    EXPECT_EQ(TframeNewFloating::TileOf(3, 5), ""); // no tile for five connections
    EXPECT_EQ(TframeNewFloating::TileOf(3, 0), "");
    EXPECT_EQ(TframeNewFloating::TileOf(21, 0), "imgPB6X6L");
    EXPECT_EQ(TframeNewFloating::TileOf(10, 0), "imgXKP");
    EXPECT_EQ(TframeNewFloating::TileOf(17, 0), ""); // VSN
    EXPECT_EQ(TframeNewFloating::TileOf(33, 0), ""); // AN10V
    // Every tile named exists on the add-member screen.
    for (int type : {3, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 21, 22, 23, 28, 29, 31, 32, 34, 62, 321, 322}) {
        const QString tile = TframeNewFloating::TileOf(type, 2);
        ASSERT_FALSE(tile.isEmpty()) << type;
        const TTileDef *t = TAddNewMember::FindTile(tile);
        ASSERT_NE(t, nullptr) << tile.toStdString();
        EXPECT_EQ(t->MemberType, type) << tile.toStdString();
    }
}

class SignOn : public MemberScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"SW1", 2, 17, 1, "SWC_4", "Relais keuken"},
            {"P1", 1, 5, 3, "PQN_24", "Drukknop hal", "PINS = 4"},
            {"P2", 1, 6, 3, "PQN_22", "Drukknop keuken", "PINS = 2"},
            {"Q1", 2, 20, 32, "SWQ_126", "Rel1_bureau", "BOXNR = 1"},
            {"Q2", 2, 21, 32, "SWQ_126", "Rel2_bureau", "BOXNR = 2"},
            {"B1", 1, 10, 21, "PB6X6L_24", "bt_inkom", "MODINFO3 = 1, SCREENID = 'L1'"},
            {"L1", 1, 11, 21, "PB6X6L_24", "ld_inkom", "MODINFO4 = 1, SCREENID = 'B1'"},
            {"H1", 1, 30, 31, "HCQ_55", "Thermo living"},
            {"T1", 1, 31, 7, "QTH_52", "Thermo bad"},
        };
    }

    // A module in factory state at its factory address in group 0.
    void TearDown() override
    {
        TframeNewFloating::ExchangeSelectionFilter = nullptr;
        MemberScreenHarness::TearDown();
    }

    static trv::fake::FakeBusModule Factory(int address, int firmware, int pins = 0)
    {
        trv::fake::FakeBusModule m;
        m.group = 0;
        m.address = address;
        m.factoryAddress = address;
        m.factoryState = true;
        m.firmware = firmware;
        m.pins = pins;
        return m;
    }
    // The module announces itself at address; the installer presses the
    // main window's new-module button.
    TframeNewFloating *Announce(int address)
    {
        bus.inject(std::uint8_t(address), 0xB0);
        if (!WaitDecoded(std::uint8_t(address), 0xB0))
            return nullptr;
        auto *start = main->findChild<QPushButton *>(QStringLiteral("btnrectNewModule"));
        if (!start || main->Navigation->rectNewModule->isHidden())
            return nullptr;
        start->click();
        return Editor<TframeNewFloating>(QStringLiteral("TframeNewFloating"));
    }
    // The only module on the bus, in factory state, announces itself and
    // answers the sign-on's version (and connection) question.
    TframeNewFloating *Found(int address, int firmware, int pins)
    {
        bus.modules().clear();
        bus.addModule(Factory(address, firmware, pins));
        TframeNewFloating *f = Announce(address);
        if (!f || !WaitDecoded(std::uint8_t(firmware), 0xB0) || (pins && !WaitDecoded(std::uint8_t(pins), 0xB2)))
            return nullptr;
        return f;
    }
    static QStringList ItemTexts(const TframeNewFloating *f) { return itemTexts(f->lvSelect); }
    QListWidgetItem *Item(TframeNewFloating *f, const QString &text)
    {
        const auto found = f->lvSelect->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Choose(TframeNewFloating *f, const QString &text)
    {
        QListWidgetItem *i = Item(f, text);
        ASSERT_NE(i, nullptr) << text.toStdString();
        f->lvSelect->setCurrentItem(i);
    }
    // A four-pin input module announced at factory address 2 and linked to
    // the member listed as `text`: its address is being probed. Null when
    // the sign-on did not get that far.
    TframeNewFloating *ProbeFor(const QString &text)
    {
        bus.addModule(Factory(2, 24, 4));
        TframeNewFloating *f = Announce(2);
        if (!f || !WaitDecoded(4, 0xB2))
            return nullptr;
        Choose(f, text);
        return HasFatalFailure() ? nullptr : f;
    }
    void CreateNew(TframeNewFloating *f, const QString &name)
    {
        f->btnLinkAsNew->click();
        f->edNewMemberName->setText(name);
        ASSERT_FALSE(f->btnCreateNewModule->isHidden());
        f->btnCreateNewModule->click();
    }
    bool FlagsClear() const
    {
        return !BusDecoder->AskTrialVersion && !BusDecoder->ZoekNieuweFloating && !BusDecoder->ZoekNieuweFloatingPins;
    }
    // Members as the database holds them: "name type group.address".
    QStringList MembersNamed(const QString &like)
    {
        QStringList out;
        for (const QSqlRecord &r : Db().select(QStringLiteral("SELECT NAME, MEMBERTYPE, \"GROUP\", ADDRESS FROM MEMBERS"
                                                              " WHERE NAME LIKE ? ORDER BY NAME"),
                                               {like}))
            out << QStringLiteral("%1 %2 %3.%4")
                       .arg(r.value(0).toString())
                       .arg(r.value(1).toInt())
                       .arg(r.value(2).toInt())
                       .arg(r.value(3).toInt());
        return out;
    }
    std::pair<int, int> PlaceOf(const QString &name)
    {
        const auto r = Db().select(QStringLiteral("SELECT \"GROUP\", ADDRESS FROM MEMBERS WHERE NAME = ?"), {name});
        return r.isEmpty() ? std::pair<int, int>{-1, -1} : std::pair<int, int>{r[0].value(0).toInt(), r[0].value(1).toInt()};
    }
};

// Which members the list offers, by what the module turned out to be.
TEST_F(SignOn, LinkListByType)
{
    struct Case {
        int announced, firmware, pins;
        QStringList items;
        const char *info;
        const char *filter;
    };
    const Case cases[] = {
        {2, 24, 4, {"Drukknop hal", "Drukknop keuken"}, "Selecteer de module", "Version = 'PQN*'"},
        {51, 126, 0, {"Rel1_bureau"}, "Selecteer de module", "(Version = 'SWQ*') and (BoxNr = '1')"},
        {46, 24, 0, {"bt_inkom"}, "Selecteer de module die je voor de drukknoppen voorziet", "Version = 'PB6X6L*'"},
        // A QTH at its factory address answering an HCQ number is an HCQ.
        {5, 55, 0, {"Thermo living"}, "Selecteer de module", "Version = 'HCQ*'"},
        {13, 42, 0, {kNoLinkItem}, "", "Version = 'XKP*'"},
    };
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    // The selection list's basic filter follows the candidates and comes back.
    QString selection = QStringLiteral("Name = 'x'");
    TframeNewFloating::ExchangeSelectionFilter = [&](const QString &filter) { return std::exchange(selection, filter); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.announced);
        m->setFilter(QStringLiteral("MemberType = 1"));
        m->setFiltered(true);
        TframeNewFloating *f = Found(c.announced, c.firmware, c.pins);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);
        EXPECT_EQ(ItemTexts(f), c.items);
        EXPECT_EQ(f->lblLinkInfo->text(), QLatin1String(c.info));
        EXPECT_EQ(m->filter(), QLatin1String(c.filter));
        EXPECT_TRUE(m->filtered());
        EXPECT_EQ(selection, QLatin1String(c.filter));
        EXPECT_EQ(f->lvSelect->currentItem(), nullptr);
        EXPECT_TRUE(FlagsClear());
        // Cancelling gives the earlier filter back and closes the screen.
        f->btnCancelNewNav->click();
        EXPECT_EQ(m->filter(), QStringLiteral("MemberType = 1"));
        EXPECT_TRUE(m->filtered());
        EXPECT_EQ(selection, QStringLiteral("Name = 'x'"));
        EXPECT_TRUE(main->Navigation->rectNewModule->isHidden());
        Sent();
    }
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
}

TEST_F(SignOn, InputModuleTellsItsConnections)
{
    bus.addModule(Factory(2, 24, 6));
    TframeNewFloating *f = Announce(2);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(6, 0xB2));
    EXPECT_EQ(Sent(4), (std::vector<TWord>{{15, 224}, {2, 208}, {23, 224}, {2, 208}}));
    EXPECT_EQ(f->FoundPins, 6);
    EXPECT_EQ(f->lblNewFoundType->text(), QStringLiteral("De gevonden module is een Ingangsmodule met 6 aansluitingen"));
    EXPECT_TRUE(f->panPatience->isHidden());
    Advance(2000); // the answer came: no time-out
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);
    // Six connections: the tiles make it, so a new member is offered.
    EXPECT_FALSE(f->btnLinkAsNew->isHidden());
    f->btnCancelNewNav->click();

    // Three connections: no tile makes that, so nothing to create is offered.
    f = Found(2, 24, 3);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->btnLinkAsNew->isHidden());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// "Geen link beschikbaar" does nothing; a new XKP is made through its tile
// and takes the module's place on the bus; the version light goes on at the
// new address.
TEST_F(SignOn, NewMemberThroughTheButtonEndsAtItsAddress)
{
    trv::fake::FakeBusModule xkp = Factory(13, 42);
    bus.addModule(xkp);
    TframeNewFloating *f = Announce(13);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(42, 0xB0));
    EXPECT_EQ(f->GevondenMemberTypeText, "XKP");
    Sent(2);
    f->lvSelect->item(0)->setSelected(true);
    f->lvSelectItemClick(f->lvSelect->item(0));
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);
    EXPECT_TRUE(f->panPatience->isHidden());
    EXPECT_TRUE(FlagsClear());
    quiet();
    EXPECT_TRUE(Sent().empty());

    // The name is checked as it is typed.
    f->btnLinkAsNew->click();
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiAsNew);
    f->edNewMemberName->setText(QStringLiteral("Klavier <poort>"));
    EXPECT_TRUE(f->btnCreateNewModule->isHidden());
    EXPECT_FALSE(f->lblStringWarning->isHidden());
    f->edNewMemberName->setText(QString());
    EXPECT_TRUE(f->btnCreateNewModule->isHidden());
    f->edNewMemberName->setText(QStringLiteral("Klavier poort"));
    EXPECT_FALSE(f->btnCreateNewModule->isHidden());
    EXPECT_TRUE(f->lblStringWarning->isHidden());
    f->btnCreateNewModule->click();

    const QStringList made = MembersNamed(QStringLiteral("Klavier%"));
    ASSERT_EQ(made.size(), 1);
    const auto [g, a] = PlaceOf(QStringLiteral("Klavier poort"));
    EXPECT_EQ(made[0], QStringLiteral("Klavier poort 10 %1.%2").arg(g).arg(a));
    EXPECT_EQ(Text(QStringLiteral("SELECT \"VERSION\" FROM MEMBERS WHERE NAME = 'Klavier poort'")), "XKP_42");
    EXPECT_EQ(Sent(3), (std::vector<TWord>{{13, 240}, {std::uint8_t(a), std::uint8_t(176 + g)}, {1, 0}}));
    ASSERT_NE(bus.module(g, a), nullptr);
    EXPECT_EQ(bus.module(0, 13), nullptr);

    // Two seconds later the version check at the new address.
    Advance(2000);
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {std::uint8_t(a), std::uint8_t(208 + g)}}));
    ASSERT_TRUE(WaitDecoded(42, 0xB0));
    EXPECT_TRUE(BusDecoder->ledVersion);
    EXPECT_TRUE(main->Navigation->rectNewModule->isHidden());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    EXPECT_TRUE(FlagsClear());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
}

// While the probe of "Drukknop hal" waits for an answer the installer
// chooses another member elsewhere. The page still names the member probed,
// the probe's end leaves the installer's member current, and "Doorgaan"
// gives the module the place of the member probed.
TEST_F(SignOn, AnotherMemberChosenDuringTheProbeLeavesTheLinkToTheMemberProbed)
{
    TframeNewFloating *f = ProbeFor(QStringLiteral("Drukknop hal"));
    ASSERT_NE(f, nullptr);
    ZavCStuff::instance().SelectedMember = QStringLiteral("SW1");
    ASSERT_TRUE(LocateMemberAnyFilter(QStringLiteral("SW1")));
    Advance(1200);
    ASSERT_EQ(f->tcMain->currentWidget(), f->tiLink);
    EXPECT_EQ(f->lblLinkTo2->text(), QStringLiteral("1.5 Drukknop hal"));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), QStringLiteral("SW1"));
    Sent();
    f->btnLinkit->click();
    EXPECT_EQ(Sent(3), (std::vector<TWord>{{2, 240}, {5, 177}, {1, 0}}));
    ASSERT_NE(bus.module(1, 5), nullptr);
}

// The member the module was linked to deleted before the version check at
// its place falls due: no module is asked in its stead (the candidates
// still hold the other input module, which the delete left current) and
// the sign-on ends as it does after the check.
TEST_F(SignOn, MemberGoneBeforeTheVersionCheckAsksNoOtherModule)
{
    TframeNewFloating *f = ProbeFor(QStringLiteral("Drukknop hal"));
    ASSERT_NE(f, nullptr);
    Advance(1200);
    ASSERT_EQ(f->tcMain->currentWidget(), f->tiLink);
    Sent();
    f->btnLinkit->click();
    ASSERT_EQ(Sent(3), (std::vector<TWord>{{2, 240}, {5, 177}, {1, 0}}));

    TMemberRemoval removal;
    bool removed = false;
    ASSERT_TRUE(removal.RemoveIt(QStringLiteral("P1"), [&](const TMemberRemoval::TResult &r) { removed = r.removed; }));
    if (removal.Running())
        removal.Hurry();
    ASSERT_TRUE(waitFor([&] { return removed; }, 3000));
    quiet();
    Sent();
    prompts->shown.clear();

    Advance(2000);
    quiet();
    EXPECT_EQ(Sent(), std::vector<TWord>{}) << "another module was asked";
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    EXPECT_TRUE(main->Navigation->rectNewModule->isHidden());
    EXPECT_TRUE(FlagsClear());
}

// The two-address module signs on through 46 first, also when 47 announced
// itself; its two members are made, and 47 follows 500 ms after 46.
TEST_F(SignOn, PB6X6LTakesBothAddresses)
{
    bus.addModule(Factory(46, 24));
    bus.addModule(Factory(47, 24));
    TframeNewFloating *f = Announce(47);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {46, 208}}));
    ASSERT_TRUE(WaitDecoded(24, 0xB0));
    EXPECT_EQ(f->NewFoundAd, 46);
    EXPECT_EQ(f->SecondNewFloatingAd, 47);
    CreateNew(f, QStringLiteral("gang"));
    EXPECT_EQ(MembersNamed(QStringLiteral("%_gang")).size(), 2);
    const auto bt = PlaceOf(QStringLiteral("bt_gang"));
    const auto ld = PlaceOf(QStringLiteral("ld_gang"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'bt_gang' AND MEMBERTYPE = 21 AND MODINFO3 = 1")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE NAME = 'ld_gang' AND MEMBERTYPE = 21")), 1);
    const std::vector<TWord> first{{46, 240}, {std::uint8_t(bt.second), std::uint8_t(176 + bt.first)}, {1, 0}};
    EXPECT_EQ(Sent(3), first);
    quiet();
    EXPECT_TRUE(Sent().empty()); // 47 waits
    Advance(499);
    quiet();
    EXPECT_TRUE(Sent().empty());
    Advance(1);
    EXPECT_EQ(Sent(3), (std::vector<TWord>{{47, 240}, {std::uint8_t(ld.second), std::uint8_t(176 + ld.first)}, {1, 0}}));
    EXPECT_NE(bus.module(bt.first, bt.second), nullptr);
    EXPECT_NE(bus.module(ld.first, ld.second), nullptr);
    Advance(2000);
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {std::uint8_t(bt.second), std::uint8_t(208 + bt.first)}}));
    EXPECT_TRUE(FlagsClear());
}

// The link lost between the two addresses of a PB6X6L: the buttons have
// theirs, the leds' words are kept back and the installer is told that the
// leds still wait in factory state. Nothing is listed to synchronise: that
// list reaches a member at its place, which the leds have not taken.
TEST_F(SignOn, PB6X6LLinkLostBeforeTheLedsSaysWhichHalfWaits)
{
    bus.addModule(Factory(46, 24));
    bus.addModule(Factory(47, 24));
    TframeNewFloating *f = Announce(47);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(24, 0xB0));
    Sent(2);
    prompts->shown.clear();
    CreateNew(f, QStringLiteral("gang"));
    const auto bt = PlaceOf(QStringLiteral("bt_gang"));
    EXPECT_EQ(Sent(3), (std::vector<TWord>{{46, 240}, {std::uint8_t(bt.second), std::uint8_t(176 + bt.first)}, {1, 0}}));
    bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }, 3000));
    Advance(500);
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De busverbinding viel weg: de knoppen van deze module kregen hun adres, "
                                                         "de leds niet. Meld de leds opnieuw aan.")});
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(bus.module(bt.first, bt.second), nullptr);
    EXPECT_NE(bus.module(0, 47), nullptr) << "the leds stay at their factory address";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TOSYNC")), 0);
    EXPECT_TRUE(FlagsClear());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
}

// New members of the types with names of their own.
TEST_F(SignOn, NewMembersOfEachKind)
{
    struct Case {
        int announced, firmware, pins;
        const char *name;
        QStringList made; // NAME MEMBERTYPE
    };
    const Case cases[] = {
        {51, 126, 0, "kast", {"Rel1_kast 32", "Rel2_kast 32", "Rel3_kast 32", "Rel4_kast 32"}},
        {5, 55, 0, "badkamer", {"badkamer 31"}},
        {2, 24, 2, "berging", {"berging 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TframeNewFloating *f = Found(c.announced, c.firmware, c.pins);
        ASSERT_NE(f, nullptr);
        Sent();
        CreateNew(f, QLatin1String(c.name));
        QStringList made;
        for (const QSqlRecord &r : Db().select(QStringLiteral("SELECT NAME, MEMBERTYPE FROM MEMBERS WHERE NAME LIKE ?"
                                                              " ORDER BY NAME"),
                                               {QStringLiteral("%") + QLatin1String(c.name)}))
            made << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
        EXPECT_EQ(made, c.made);
        // The module goes to the box's first member.
        const auto first = PlaceOf(c.made.first().section(QLatin1Char(' '), 0, 0));
        EXPECT_EQ(Sent(3), (std::vector<TWord>{{std::uint8_t(c.announced), 240},
                                               {std::uint8_t(first.second), std::uint8_t(176 + first.first)},
                                               {1, 0}}));
        Advance(2000);
        Sent();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT PINS FROM MEMBERS WHERE NAME = 'berging'")), 2);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
}

// A chosen member whose address answers keeps the installer on the list;
// a silent one leads to the confirmation and the module takes its place.
TEST_F(SignOn, LinkToAnExistingMember)
{
    bus.addModule(Factory(2, 24, 4));
    trv::fake::FakeBusModule there; // a module already answers at 1.6
    there.group = 1;
    there.address = 6;
    there.firmware = 22;
    bus.addModule(there);
    TframeNewFloating *f = Announce(2);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(4, 0xB2));
    Sent(4);

    Choose(f, QStringLiteral("Drukknop keuken"));
    EXPECT_TRUE(BusDecoder->AskTrialVersion);
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {6, 209}}));
    ASSERT_TRUE(WaitDecoded(22, 0xB0));
    EXPECT_EQ(prompts->shown, QStringList{kAddressBusy});
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);
    EXPECT_TRUE(FlagsClear());
    Advance(1200); // its time-out was stopped
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);

    Choose(f, QStringLiteral("Drukknop hal"));
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {5, 209}}));
    Advance(1199);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);
    Advance(1);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiLink);
    EXPECT_EQ(f->lblLinkTo2->text(), QStringLiteral("1.5 Drukknop hal"));
    EXPECT_TRUE(FlagsClear());
    // "Annuleren" goes back, "Doorgaan" programs.
    f->btnLinkItBack->click();
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);
    const int before = Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS"));
    Choose(f, QStringLiteral("Drukknop hal"));
    Advance(1200);
    Sent();
    f->btnLinkit->click();
    EXPECT_EQ(Sent(3), (std::vector<TWord>{{2, 240}, {5, 177}, {1, 0}}));
    EXPECT_NE(bus.module(1, 5), nullptr);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")), before);
    Advance(2000);
    EXPECT_EQ(Sent(2), (std::vector<TWord>{{15, 224}, {5, 209}}));
    ASSERT_TRUE(WaitDecoded(24, 0xB0));
    EXPECT_TRUE(BusDecoder->ledVersion);
}

// Every way a sign-on fails ends in its message, with the screen reset and
// no flag left set; nothing is made and nothing is programmed.
TEST_F(SignOn, FailuresResetTheScreen)
{
    struct Case {
        const char *what;
        std::vector<trv::fake::FakeBusModule> modules;
        int announced;
        int advance; // ms after the announcement
        QString message;
    };
    trv::fake::FakeBusModule late = Factory(2, 24, 4);
    late.answerDelayMs = 2500;
    const Case cases[] = {
        {"silence", {}, 2, 2000, kTimeOut},
        {"a late answer", {late}, 2, 3000, kTimeOut},
        {"another type's number", {Factory(13, 24)}, 13, 0, kNotRecognised},
        {"an unknown number", {Factory(3, 250)}, 3, 0, kNotRecognised},
        {"two modules at one address", {Factory(5, 52), Factory(5, 52)}, 5, 0,
         QStringLiteral("Er antwoorden meerdere modules op hetzelfde fabrieksadres. Meld de modules een voor een aan.")},
    };
    const int members = Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bus.modules().clear();
        for (const auto &m : c.modules)
            bus.addModule(m);
        prompts->shown.clear();
        // A word in the 3 s after the previous case's question counts as its
        // answer, not as an announcement.
        Advance(3000);
        quiet();
        TframeNewFloating *f = Announce(c.announced);
        ASSERT_NE(f, nullptr);
        quiet();
        if (c.advance)
            Advance(c.advance);
        waitFor([&] { return !prompts->shown.isEmpty(); }, 2000);
        EXPECT_EQ(prompts->shown, QStringList{c.message});
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
        EXPECT_TRUE(f->panPatience->isHidden());
        EXPECT_TRUE(FlagsClear());
        EXPECT_TRUE(main->Navigation->rectNewModule->isHidden());
        if (c.message == kNotRecognised) {
            EXPECT_EQ(f->lblNewFoundType->text(), QStringLiteral("Aanmelden mislukt"));
        }
        for (const TWord &w : Sent())
            EXPECT_LT(w.second, 240) << "a Program word went out";
        Advance(3000);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")), members);
}

// A type the tiles cannot make is not offered as a new member (the link
// stays open); an input module is offered once its connections are known;
// a link lost before the new member is made makes nothing.
TEST_F(SignOn, NothingHalfMade)
{
    bus.addModule(Factory(44, 191)); // a VSN at the keypad's address
    TframeNewFloating *f = Announce(44);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(191, 0xB0));
    EXPECT_EQ(f->GevondenMemberTypeText, "VSN");
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiChoise);
    EXPECT_TRUE(f->btnLinkAsNew->isHidden());
    EXPECT_TRUE(f->lblOr->isHidden());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(" | ").toStdString();
    f->btnCancelNewNav->click();

    // An address no type has (the button left from before) asks nothing.
    prompts->shown.clear();
    Sent();
    BusDecoder->NewFoundAd = 8;
    main->Navigation->ShowNewModulePanel();
    main->findChild<QPushButton *>(QStringLiteral("btnrectNewModule"))->click();
    EXPECT_EQ(prompts->shown, QStringList{kNotRecognised});
    EXPECT_EQ(f->lblNewFoundType->text(), QStringLiteral("Aanmelden mislukt"));
    EXPECT_TRUE(main->Navigation->rectNewModule->isHidden());
    EXPECT_TRUE(FlagsClear());
    quiet();
    EXPECT_TRUE(Sent().empty());

    // Another module announcing itself mid sign-on does not redirect it.
    prompts->shown.clear();
    bus.modules().clear();
    bus.addModule(Factory(5, 52));
    f = Announce(5);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(52, 0xB0));
    bus.inject(2, 0xB0);
    ASSERT_TRUE(WaitDecoded(2, 0xB0));
    EXPECT_EQ(BusDecoder->NewFoundAd, 2);
    Sent();
    CreateNew(f, QStringLiteral("Thermo gang"));
    const auto t = PlaceOf(QStringLiteral("Thermo gang"));
    EXPECT_EQ(Sent(3), (std::vector<TWord>{{5, 240}, {std::uint8_t(t.second), std::uint8_t(176 + t.first)}, {1, 0}}));
    Advance(2000);

    // The link goes down before the member is made.
    bus.modules().clear();
    bus.addModule(Factory(7, 71));
    f = Announce(7);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(71, 0xB0));
    prompts->shown.clear();
    bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }, 3000));
    const int now = Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS"));
    CreateNew(f, QStringLiteral("Muziek"));
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Zonder busverbinding heeft deze knop geen zin")});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")), now);
    EXPECT_TRUE(FlagsClear());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
}

} // namespace

namespace {

// Not a test: the screenshot driver of the sign-on. Run by hand under Xvfb:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1280x800x24"
//       test_members_signon --gtest_also_run_disabled_tests --gtest_filter=*Pictures*
// (one command line)
TEST_F(SignOn, DISABLED_SavePictures)
{
    const QString dir = PicturesFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    auto save = [&](QWidget *w, const char *name) { SavePicture(w, dir, name); };
    bus.addModule(Factory(2, 24, 4));
    bus.inject(2, 0xB0);
    ASSERT_TRUE(WaitDecoded(2, 0xB0));
    save(main.get(), "signon-button");
    auto *start = main->findChild<QPushButton *>(QStringLiteral("btnrectNewModule"));
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_TRUE(WaitDecoded(4, 0xB2));
    TframeNewFloating *f = Editor<TframeNewFloating>(QStringLiteral("TframeNewFloating"));
    ASSERT_NE(f, nullptr);
    save(main.get(), "signon-linklist");
    f->btnLinkAsNew->click();
    f->edNewMemberName->setText(QStringLiteral("Inkom <1>"));
    save(main.get(), "signon-name-refused");
}

} // namespace
