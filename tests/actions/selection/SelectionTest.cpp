// The selection list beside the module editors: what an item shows (name,
// address, version and input variant, picture, on/off state), the width
// below which it stays empty, the member it opens on, the name search and
// the choice of an item.
#include "actions/ActionEditors.h"
#include "actions/frSelection.h"
#include "actions/MemberFamily.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "shell/EditorDispatch.h"
#include "support/EditorHarness.h"
#include "support/ScreenCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTest>

using namespace trv::test;

namespace {

// The relay editor as far as these tests need it: it counts its showings.
class TframeRelayStandIn : public QWidget {
public:
    explicit TframeRelayStandIn(QWidget *owner) : QWidget(owner) {}
    void CreateTheFrame() {}
    void ActivateTheFrame() { ++Activations; }
    static inline int Activations = 0;
};

class SelectionList : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {
            {"R3", 0, 3, 1, "SWC_4", "Relais keuken"},
            {"R4", 0, 4, 1, "SWC_4", "Relais hal"},
            {"R5", 0, 5, 1, "SWC_4", "Relais 50% zolder", "SELECTABLE = 100"},
            {"IN", 2, 7, 3, "PQN_24", "Drukknop", "PINS = 4, SELECTABLE = 5"},
            {"G220", 0, 220, 19, "SDim", "Stop Dim"},
        };
    }
    void RegisterEditors() override
    {
        RegisterActionEditors();
        TEditorRegistry::Register(QStringLiteral("TframeSWC"),
                                  TEditorRegistry::Frame<TframeRelayStandIn>(&TframeRelayStandIn::CreateTheFrame,
                                                                             &TframeRelayStandIn::ActivateTheFrame));
    }
    void SetUp() override
    {
        TframeRelayStandIn::Activations = 0;
        EditorHarness::SetUp();
        sel = TframeSelection::Instance();
        ASSERT_NE(sel, nullptr);
        main->resize(1280, 800);
        main->show();
        // The module page, where the list stands beside the editors.
        main->tcMain->setCurrentWidget(main->Navigation->Dispatcher().tiModules);
        QCoreApplication::processEvents();
        // The where-used search follows every choice.
        main->Navigation->Links.StartSearch = [this](bool via) { searches << via; };
    }
    // An editor's activation for a family of members.
    void family(const QString &filter, const QString &selected)
    {
        ZavCStuff::instance().SelectedMember = selected;
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        m->setFilter(filter);
        sel->BasicFilter = filter;
        m->setFiltered(true);
        sel->SetTheLVItems();
    }
    QStringList ids() const
    {
        QStringList out;
        for (int i = 0; i < sel->lvSelection->count(); ++i)
            out << sel->lvSelection->item(i)->data(TframeSelection::MemberIDRole).toString();
        return out;
    }
    QListWidgetItem *item(const QString &id) const
    {
        for (int i = 0; i < sel->lvSelection->count(); ++i)
            if (sel->lvSelection->item(i)->data(TframeSelection::MemberIDRole).toString() == id)
                return sel->lvSelection->item(i);
        return nullptr;
    }
    void layoutWidth(int w)
    {
        main->Navigation->loSelection->setMinimumWidth(w);
        main->Navigation->loSelection->setMaximumWidth(w);
        main->Navigation->loSelection->resize(w, 400);
    }

    TframeSelection *sel = nullptr;
    QList<bool> searches;
};

const QString kAll = QStringLiteral("MEMBERTYPE <> 0");

} // namespace

TEST_F(SelectionList, ItemsShowAddressVersionVariantAndPicture)
{
    family(kAll, QStringLiteral("R4"));
    EXPECT_EQ(ids(), (QStringList{"R3", "R4", "R5", "G220", "IN"})); // the members' order
    struct {
        const char *id, *name, *detail;
    } cases[] = {
        {"IN", "Drukknop", "2.7 (PQN_24, PQN4)"},
        {"R3", "Relais keuken", "0.3 (SWC_4, )"},
    };
    for (const auto &c : cases) {
        QListWidgetItem *i = item(QLatin1String(c.id));
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->data(TframeSelection::TheNameRole).toString(), QLatin1String(c.name));
        EXPECT_EQ(i->data(TframeSelection::TheDetailRole).toString(), QLatin1String(c.detail));
        EXPECT_EQ(i->data(TframeSelection::TheImgRole).toString(), QStringLiteral("standard"));
        EXPECT_FALSE(i->icon().isNull());
    }
    // Unlike the picker's lists, this one shows no selection-class colours.
    for (const char *id : {"R5", "IN"})
        EXPECT_FALSE(item(QLatin1String(id))->data(Qt::ForegroundRole).isValid()) << id;
    // It opens on the member being edited, and the members stand on it.
    EXPECT_EQ(sel->lvSelection->currentItem(), item(QStringLiteral("R4")));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("R4"));
    // Filled in code, nothing was chosen.
    EXPECT_TRUE(searches.isEmpty());
}

// Filling walks the members on a cursor of its own: the action table that
// follows the members (as their detail) moves to the first member and to
// the member shown, not through every member of the list.
TEST_F(SelectionList, FillingMovesTheActionLinesOnlyToTheMemberShown)
{
    TOpenDataSets::SWCOpen();
    trv::DataSet *lines = DataModuleKVS->cdsSWC;
    ASSERT_TRUE(lines->active());
    ASSERT_NE(lines->masterSource(), nullptr);
    const auto handler = lines->afterScroll;
    QStringList followed;
    lines->afterScroll = [&followed](trv::DataSet &) {
        followed << trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID"));
    };
    family(kAll, QStringLiteral("R4"));
    lines->afterScroll = handler;
    EXPECT_EQ(sel->lvSelection->count(), 5);
    EXPECT_LE(followed.size(), 2) << followed.join(QLatin1Char(' ')).toStdString();
    ASSERT_FALSE(followed.isEmpty());
    EXPECT_EQ(followed.last(), QStringLiteral("R4"));
}

TEST_F(SelectionList, ANarrowLayoutLeavesTheListEmpty)
{
    layoutWidth(170);
    family(kAll, QStringLiteral("R3"));
    EXPECT_EQ(sel->lvSelection->count(), 0);
    EXPECT_EQ(sel->lvSelection->iconSize(), QSize(0, 0));
    layoutWidth(200);
    family(kAll, QStringLiteral("R3"));
    EXPECT_EQ(sel->lvSelection->count(), 5);
    EXPECT_EQ(sel->lvSelection->iconSize(), QSize(32, 32));
    EXPECT_FALSE(item(QStringLiteral("R3"))->icon().isNull());
}

TEST_F(SelectionList, TheMemberBeingEditedOutsideTheListBecomesTheFirst)
{
    family(trv::filters::startsWith(QStringLiteral("Version"), QStringLiteral("SWC")), QStringLiteral("IN"));
    EXPECT_EQ(ids(), (QStringList{"R3", "R4", "R5"}));
    EXPECT_EQ(sel->lvSelection->currentRow(), 0);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R3"));
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("R3"));
}

TEST_F(SelectionList, StatesShowTheirPictureAndAMissingStateTableIsLogged)
{
    // The home server's states: "SET" on, "Reset" off, "on" nothing.
    const struct {
        const char *id, *state;
        QVariant shown;
    } cases[] = {{"R3", "SET", QStringLiteral("set")}, {"R4", "Reset", QStringLiteral("reset")}, {"R5", "on", QVariant()}};
    for (const auto &c : cases)
        Db().exec(QStringLiteral("INSERT INTO MSTATE (MEMBERID, STATE) VALUES (?, ?)"),
                  {QLatin1String(c.id), QLatin1String(c.state)});
    family(kAll, QStringLiteral("R3"));
    for (const auto &c : cases)
        EXPECT_EQ(item(QLatin1String(c.id))->data(TframeSelection::TheOnOffRole), c.shown) << c.id;
    EXPECT_FALSE(item(QStringLiteral("IN"))->data(TframeSelection::TheOnOffRole).isValid());

    // Without a member-state table: every item, none with a state, logged.
    TOpenDataSets::Close(QStringLiteral("MState"));
    Db().exec(QStringLiteral("DROP TABLE MSTATE"));
    LogCapture log;
    family(kAll, QStringLiteral("R3"));
    EXPECT_EQ(sel->lvSelection->count(), 5);
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSelection.SetTheLVItems MemberState data")));
    EXPECT_FALSE(item(QStringLiteral("R3"))->data(TframeSelection::TheOnOffRole).isValid());
    EXPECT_FALSE(item(QStringLiteral("R3"))->icon().isNull());
}

TEST_F(SelectionList, AStoredPictureIsShownAndAnUnreadableOneIsLogged)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    for (const auto &[id, bytes] : {std::pair{"R3", png}, std::pair{"R4", QByteArray("not a picture")}}) {
        ASSERT_TRUE(m->locate(QStringLiteral("MEMBERID"), {QLatin1String(id)}));
        m->edit();
        m->fieldByName(QStringLiteral("IMAGE")).setAsBytes(bytes);
        m->post();
    }
    LogCapture log;
    family(kAll, QStringLiteral("R3"));
    EXPECT_EQ(item(QStringLiteral("R3"))->data(TframeSelection::TheImgRole).toString(), QStringLiteral("custom"));
    EXPECT_FALSE(item(QStringLiteral("R3"))->icon().isNull());
    EXPECT_FALSE(item(QStringLiteral("R4"))->data(TframeSelection::TheImgRole).isValid());
    EXPECT_TRUE(item(QStringLiteral("R4"))->icon().isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSelection.SetTheLVItems custom icon")));
    EXPECT_EQ(sel->lvSelection->count(), 5);
}

// The name search adds to the editor's filter, and matches what is typed
// as it is typed.
TEST_F(SelectionList, TheNameSearchAddsToTheEditorsFilter)
{
    const QString basic = QStringLiteral("Version='SWC*'");
    family(basic, QStringLiteral("R3"));
    struct {
        const char *typed;
        const char *filter;
        QStringList listed;
    } cases[] = {
        {"keu", "(Version='SWC*') and (Name LIKE '%keu%')", {"R3"}},
        {"50%", "(Version='SWC*') and (Name LIKE '%50\\%%' ESCAPE '\\')", {"R5"}},
        {"O'B", "(Version='SWC*') and (Name LIKE '%O''B%')", {}},
        {"", "Version='SWC*'", {"R3", "R4", "R5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        sel->edFilter->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QString::fromUtf8(c.filter));
        EXPECT_EQ(ids(), c.listed);
    }
    sel->edFilter->setText(QStringLiteral("hal"));
    EXPECT_EQ(ids(), QStringList{"R4"});
    sel->ClearEditButton1->click();
    EXPECT_TRUE(sel->edFilter->text().isEmpty());
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), basic);
    EXPECT_EQ(ids(), (QStringList{"R3", "R4", "R5"}));
}

// Each family keeps its own search: what was typed beside the relays
// never follows into the inputs (there the box shows the inputs' own
// search, and their editor its member), and is there again back on the
// relays. A search that would hide the member an editor opens on gives way:
// no editor shows without its member.
TEST_F(SelectionList, EachFamilyOpensWithItsOwnSearch)
{
    const QString relays = QStringLiteral("Version='SWC*'"), inputs = QStringLiteral("Version='PQN*'");
    const auto open = [&](const QString &filter, const char *member) {
        ZavCStuff::instance().SelectedMember = QString::fromLatin1(member);
        ShowMemberFamily(filter, true);
    };
    const auto current = [&] {
        QListWidgetItem *it = sel->lvSelection->currentItem();
        return it ? it->data(TframeSelection::MemberIDRole).toString() : QString();
    };
    const struct {
        const char *step;
        QString filter;
        const char *opening;
        const char *typed; // nullptr: nothing typed
        const char *box;
        QStringList listed;
        const char *shown;
    } steps[] = {
        {"the relays", relays, "R3", nullptr, "", {"R3", "R4", "R5"}, "R3"},
        {"keu typed beside the relays", relays, "R3", "keu", "keu", {"R3"}, "R3"},
        {"the inputs", inputs, "IN", nullptr, "", {"IN"}, "IN"},
        {"dru typed beside the inputs", inputs, "IN", "dru", "dru", {"IN"}, "IN"},
        {"back on the relays", relays, "R3", nullptr, "keu", {"R3"}, "R3"},
        {"another relay opened", relays, "R4", nullptr, "", {"R3", "R4", "R5"}, "R4"},
        {"back on the inputs", inputs, "IN", nullptr, "dru", {"IN"}, "IN"},
        {"a search that finds nothing", inputs, "IN", "zzz", "zzz", {}, ""},
        {"the inputs opened again", inputs, "IN", nullptr, "", {"IN"}, "IN"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        if (s.typed)
            sel->edFilter->setText(QString::fromUtf8(s.typed));
        else
            open(s.filter, s.opening);
        EXPECT_EQ(sel->edFilter->text(), QString::fromUtf8(s.box));
        EXPECT_EQ(ids(), s.listed);
        EXPECT_EQ(current(), QString::fromUtf8(s.shown));
        if (*s.shown) {
            EXPECT_EQ(ZavCStuff::instance().SelectedMember, QString::fromUtf8(s.shown));
            EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, "MEMBERID"), QString::fromUtf8(s.shown));
        }
    }
}

TEST_F(SelectionList, ChoosingAnItemOpensItsEditor)
{
    family(kAll, QStringLiteral("R3"));
    const int shown = TframeRelayStandIn::Activations;
    sel->lvSelection->setCurrentItem(item(QStringLiteral("R4"))); // the user's choice
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R4"));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("SWC"));
    EXPECT_EQ(searches, QList<bool>{true});
    EXPECT_EQ(frameSearchReturn.FindMemberID, QStringLiteral("R4"));
    EXPECT_EQ(TframeRelayStandIn::Activations, shown + 1);
    EXPECT_EQ(sel->Tag, 1);
    // A group-control member has no editor: the key stays.
    sel->SelectAnItem(QStringLiteral("G220"));
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("G220"));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("SWC"));
    // A member that is gone: logged, the editor not switched.
    DataModuleKVS->RetForm = QStringLiteral("SWC");
    LogCapture log;
    sel->SelectAnItem(QStringLiteral("GONE"));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSelection.SelectAnItem GONE")));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("SWC"));
    // A navigation tile takes the list's first member.
    family(kAll, QStringLiteral("R5"));
    ASSERT_TRUE(main->Navigation->Links.SelectFirstItem);
    main->Navigation->Links.SelectFirstItem();
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R3"));
}

// A search that leaves one member makes its item current by itself; the
// user's click, double click or Enter on it (in the list, or still in the
// search box, also after Down) opens its editor, once per choice, as a
// choice of another item does. The editor then shows its family: the list
// keeps what the box still searches for.
TEST_F(SelectionList, TheOneItemASearchLeavesOpensByClickDoubleClickOrEnter)
{
    enum Way { Click, DoubleClick, Enter, EnterInTheBox, DownEnterInTheBox, ClickAnotherThenIt };
    const struct {
        const char *name;
        Way way;
    } cases[] = {{"click", Click},
                 {"double click", DoubleClick},
                 {"Enter", Enter},
                 {"Enter in the search box", EnterInTheBox},
                 {"Down, Enter from the search box", DownEnterInTheBox},
                 {"another first", ClickAnotherThenIt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        family(QStringLiteral("Version='SWC*'"), QStringLiteral("R3"));
        sel->edFilter->setText(c.way == ClickAnotherThenIt ? QStringLiteral("Relais") : QStringLiteral("hal"));
        if (c.way != ClickAnotherThenIt)
            ASSERT_EQ(ids(), QStringList{"R4"});
        const int shown = TframeRelayStandIn::Activations;
        searches.clear();
        QListWidgetItem *it = item(QStringLiteral("R4"));
        ASSERT_NE(it, nullptr);
        const QPoint at = sel->lvSelection->visualItemRect(it).center();
        QWidget *vp = sel->lvSelection->viewport();
        switch (c.way) {
        case Click:
            QTest::mouseClick(vp, Qt::LeftButton, {}, at);
            break;
        case DoubleClick:
            QTest::mouseClick(vp, Qt::LeftButton, {}, at);
            QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
            break;
        case Enter:
            sel->lvSelection->setFocus();
            QTest::keyClick(sel->lvSelection, Qt::Key_Return);
            break;
        case EnterInTheBox:
            sel->edFilter->setFocus();
            QTest::keyClick(sel->edFilter, Qt::Key_Return);
            break;
        case DownEnterInTheBox:
            sel->edFilter->setFocus();
            QTest::keyClick(sel->edFilter, Qt::Key_Down); // into the list, on the item left
            EXPECT_EQ(sel->lvSelection->currentItem(), it);
            QTest::keyClick(sel->lvSelection, Qt::Key_Return);
            break;
        case ClickAnotherThenIt:
            QTest::mouseClick(vp, Qt::LeftButton, {}, sel->lvSelection->visualItemRect(item(QStringLiteral("R5"))).center());
            QTest::mouseClick(vp, Qt::LeftButton, {}, at);
            break;
        }
        EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R4"));
        EXPECT_EQ(TframeRelayStandIn::Activations, shown + (c.way == ClickAnotherThenIt ? 2 : 1));
        EXPECT_EQ(searches.size(), c.way == ClickAnotherThenIt ? 2 : 1);
        const QStringList listed = ids();
        ShowMemberFamily(QStringLiteral("Version='SWC*'"), true);
        EXPECT_EQ(ids(), listed) << "the list shows more than the box searches for";
        sel->ClearEditButton1->click();
    }
}

// Right after a choice the panel opens again only from its left edge.
TEST_F(SelectionList, ThePanelReopensFromItsLeftEdgeAfterAChoice)
{
    family(kAll, QStringLiteral("R3"));
    TMainNavigation *nav = main->Navigation;
    sel->SelectAnItem(QStringLiteral("R4"));
    ASSERT_EQ(sel->Tag, 1);
    // A layout too narrow to keep the panel open: it is closed.
    nav->MVStayopen = false;
    nav->rectMultiViewClose();
    ASSERT_FALSE(nav->MultiViewOpen());
    auto move = [&](int x) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 10), QPointF(x, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(sel->lvSelection->viewport(), &e);
    };
    move(120);
    EXPECT_FALSE(nav->MultiViewOpen());
    move(20);
    EXPECT_TRUE(nav->MultiViewOpen());
    EXPECT_EQ(sel->Tag, 0);
}

// The closed panel's strip shows the members' pictures whole, with no scroll
// bar over them; opened, the list scrolls as usual.
TEST_F(SelectionList, TheClosedStripShowsWholePicturesWithoutScrollBars)
{
    family(kAll, QStringLiteral("R3"));
    // A list too low for all of its rows.
    sel->lvSelection->setMaximumHeight(100);
    TMainNavigation *nav = main->Navigation;
    nav->MVStayopen = false;
    nav->rectMultiViewClose();
    waitFor([&] { return !nav->MultiViewOpen(); }, 2000);
    ASSERT_FALSE(nav->MultiViewOpen());
    QListWidget *l = sel->lvSelection;
    ASSERT_GE(l->count(), 4);
    EXPECT_FALSE(l->verticalScrollBar()->isVisible());
    EXPECT_FALSE(l->horizontalScrollBar()->isVisible());
    const QRect row = l->visualItemRect(l->item(0));
    EXPECT_GE(l->viewport()->width(), row.left() + l->iconSize().width() + 4) << "the picture and its margin fit";

    nav->rectMultiViewOpen();
    waitFor([&] { return l->verticalScrollBar()->isVisible(); }, 2000);
    EXPECT_TRUE(l->verticalScrollBar()->isVisible());
}

// The open panel's search row shows its symbols whole: each fits the room
// its button's style draws the caption in (a text button's padding left the
// 26-pixel buttons 4 pixels).
TEST_F(SelectionList, TheSearchRowShowsItsSymbolsWhole)
{
    family(kAll, QStringLiteral("R3"));
    main->Navigation->MVStayopen = true;
    main->Navigation->rectMultiViewOpen();
    ASSERT_TRUE(trv::test::waitFor([&] { return sel->SearchEditButton1->isVisible(); }));
    for (QPushButton *b : {sel->SearchEditButton1, sel->ClearEditButton1})
        EXPECT_EQ(trv::test::CaptionCut(b), QString());
}

// The mouse that opens the closed panel stays over the row it is on: the
// rows keep their place on the screen, so the click that follows chooses
// the member under the pointer.
TEST_F(SelectionList, OpeningOnHoverKeepsEveryRowInItsPlace)
{
    family(kAll, QStringLiteral("R3"));
    TMainNavigation *nav = main->Navigation;
    nav->MVStayopen = false;
    nav->rectMultiViewClose();
    waitFor([&] { return !nav->MultiViewOpen(); }, 2000);
    ASSERT_FALSE(nav->MultiViewOpen());
    ASSERT_GE(sel->lvSelection->count(), 3);
    QWidget *vp = sel->lvSelection->viewport();
    const auto rowTop = [&](int row) {
        return vp->mapToGlobal(sel->lvSelection->visualItemRect(sel->lvSelection->item(row)).topLeft()).y();
    };
    const int before = rowTop(2);
    const QPoint at(20, sel->lvSelection->visualItemRect(sel->lvSelection->item(2)).center().y());
    QMouseEvent e(QEvent::MouseMove, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &e);
    waitFor([&] { return nav->MultiViewOpen(); }, 2000);
    ASSERT_TRUE(nav->MultiViewOpen());
    EXPECT_EQ(rowTop(2), before);
    EXPECT_EQ(sel->lvSelection->itemAt(at), sel->lvSelection->item(2)) << "the pointer is still on the row it was on";
}

// The list is not built with the window: the module page's first showing
// builds it, once, and its link taken before then (the tiles keep a copy)
// reaches the list built later.
class SelectionListFirstUse : public SelectionList {
protected:
    void SetUp() override
    {
        TframeRelayStandIn::Activations = 0;
        EditorHarness::SetUp();
    }
    // The frame has no meta-object of its own: found by the name the window gives it.
    qsizetype lists() const { return main->findChildren<QWidget *>(QStringLiteral("TframeSelection")).size(); }
};

TEST_F(SelectionListFirstUse, IsBuiltOnceWhenTheModulePageIsFirstShown)
{
    TMainNavigation *nav = main->Navigation;
    EXPECT_EQ(lists(), 0);
    ASSERT_TRUE(nav->Links.SelectFirstItem);
    const auto takenBefore = nav->Links.SelectFirstItem;
    main->tcMain->setCurrentWidget(nav->Dispatcher().tiModules);
    EXPECT_EQ(lists(), 1);
    sel = dynamic_cast<TframeSelection *>(main->findChild<QWidget *>(QStringLiteral("TframeSelection")));
    ASSERT_NE(sel, nullptr);
    EXPECT_TRUE(nav->rectMultiView->isAncestorOf(sel));
    EXPECT_EQ(TframeSelection::Instance(), sel);
    main->tcMain->setCurrentWidget(nav->tiNotAvailable);
    main->tcMain->setCurrentWidget(nav->Dispatcher().tiModules);
    EXPECT_EQ(lists(), 1);
    // The list shows the project opened before it was built.
    family(kAll, QStringLiteral("R5"));
    EXPECT_TRUE(ids().contains(QStringLiteral("R3")));
    EXPECT_TRUE(ids().contains(QStringLiteral("R4")));
    takenBefore();
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R3"));
}

TEST_F(SelectionListFirstUse, AskingForItOrItsLinkBuildsIt)
{
    EXPECT_EQ(lists(), 0);
    main->Navigation->Links.SelectFirstItem(); // nothing listed yet: nothing chosen
    EXPECT_EQ(lists(), 1);
    EXPECT_EQ(TframeSelection::Instance(), dynamic_cast<TframeSelection *>(main->findChild<QWidget *>(QStringLiteral("TframeSelection"))));
    EXPECT_EQ(lists(), 1);
}
