// The creation wizard of both editors: the free hosts in their three
// stages, the step it opens on, the name's checks and colours, creating
// (also on a host whose function was switched off), and its refusals.
#include "LogicFixture.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QTest>

using namespace trv::test;

namespace {
class Wizard : public LogicFixture {
protected:
    TframeLogicFunction *Start(const QString &key)
    {
        TframeLogicFunction *f = key == QLatin1String("AndLogic") ? static_cast<TframeLogicFunction *>(And())
                                                                  : static_cast<TframeLogicFunction *>(Or());
        if (f)
            f->btnAddFunction->click();
        return f;
    }
};
} // namespace

TEST_F(Wizard, FreeHostsInTheirStages)
{
    const struct {
        const char *key;
        QStringList hosts;
        const char *count;
    } cases[] = {
        // AND: SWC_4 relays, other SWC relays (the one with a switched-off
        // function, the one with only an OR), legacy relays with no logic.
        {"AndLogic", {"2.8 _ SWC_4", "2.7 _ SWC_3", "2.9 _ SWC_3", "3.2 _ P_1.13"}, "Nog 4 lege And functies beschikbaar"},
        // OR: SWC relays with an AND are offered; the legacy relay with an
        // AND or a step machine is not.
        {"OrLogic", {"2.5 _ SWC_4", "2.6 _ SWC_4", "2.7 _ SWC_3", "2.9 _ SWC_3", "3.2 _ P_1.13"}, "Nog 5 lege Or(Of) functies beschikbaar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        TframeLogicFunction *f = Start(QString::fromLatin1(c.key));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiWizard);
        EXPECT_EQ(Items(f->lvNewFunct), c.hosts);
        EXPECT_EQ(f->lblFunctionsAvailable->text(), QString::fromLatin1(c.count));
        // A SWC_4 relay was found: step two, proposing it.
        EXPECT_EQ(f->tcWizard->currentWidget(), f->tiConfirm);
        EXPECT_EQ(f->lblManualChoise->text(), QStringLiteral("Host: ") + c.hosts.first());
        EXPECT_FALSE(f->btnCreate->isEnabled());
        // The shared members cursor and filter are left as they were.
        EXPECT_FALSE(DataModuleKVS->cdsMembers->filtered());
    }
}

TEST_F(Wizard, StepShownAtFirstUseWithoutAFreeSwc4)
{
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM9 = -1, PARAM10 = -1 WHERE \"VERSION\" = 'SWC_4'"));
    DataModuleKVS->cdsMembers->refresh();
    TframeLogicFunction *a = Start(QStringLiteral("AndLogic"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tcWizard->currentWidget(), a->tiConfirm);
    EXPECT_EQ(a->lblStep2->text(), QStringLiteral("Stap 2: het aanmaken van de functie"));
    TframeLogicFunction *o = Start(QStringLiteral("OrLogic"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tcWizard->currentWidget(), o->tiSelect);
    EXPECT_EQ(o->lblStep1->text(), QStringLiteral("Stap 2: Selecteer de host van de nieuwe functie"));
    // The step shown last is kept.
    o->btnClose1->click();
    EXPECT_EQ(o->tcMain->currentWidget(), o->tiFunction);
    o->btnAddFunction->click();
    o->lvNewFunct->setCurrentRow(1);
    emit o->lvNewFunct->itemClicked(o->lvNewFunct->item(1));
    EXPECT_EQ(o->tcWizard->currentWidget(), o->tiConfirm);
    EXPECT_EQ(o->Choise, QStringLiteral("SWC3"));
    o->btnBack->click();
    o->btnAddFunction->click();
    EXPECT_EQ(o->tcWizard->currentWidget(), o->tiConfirm);
}

TEST_F(Wizard, NameLengthColoursAndRefusedCharacters)
{
    TframeLogicFunction *f = Start(QStringLiteral("AndLogic"));
    ASSERT_NE(f, nullptr);
    const struct {
        QString name;
        bool create;
        const char *colour;
        QString label;
        bool longNote;
    } cases[] = {
        {QString(16, QLatin1Char('a')), true, "green", QStringLiteral("16"), false},
        {QString(17, QLatin1Char('a')), true, "orange", QStringLiteral("17 karakters.Deze omschrijving is lang!"), false},
        {QString(20, QLatin1Char('a')), true, "orange", QStringLiteral("20 karakters.Deze omschrijving is lang!"), false},
        {QString(21, QLatin1Char('a')), true, "crimson", QStringLiteral("21 karakters.Deze omschrijving is TE LANG!!"), true},
        {QStringLiteral("Hal $ 1"), false, "crimson", logicnames::CharWarning, false},
        {QStringLiteral("Hal (boven) & 1/2: +"), true, "orange", QStringLiteral("20 karakters.Deze omschrijving is lang!"), false},
        {QString(), false, "green", QStringLiteral("0"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        f->edNewFunct->setText(c.name);
        EXPECT_EQ(f->btnCreate->isEnabled(), c.create);
        EXPECT_TRUE(f->lblTextLength->styleSheet().contains(QString::fromLatin1(c.colour)));
        EXPECT_EQ(f->lblTextLength->text(), c.label);
        EXPECT_EQ(f->lblLongNote->isVisibleTo(f), c.longNote);
    }
}

// A switched-off function's host is free; creating there switches it on
// again with a new name and priority 1 and keeps its lines. A long name is
// created all the same.
TEST_F(Wizard, CreatingOnASwitchedOffHostKeepsItsLines)
{
    TframeLogicFunction *f = Start(QStringLiteral("AndLogic"));
    ASSERT_NE(f, nullptr);
    f->btnManual->click();
    EXPECT_EQ(f->tcWizard->currentWidget(), f->tiSelect);
    QListWidgetItem *garage = f->lvNewFunct->item(1);
    ASSERT_EQ(garage->text(), QStringLiteral("2.7 _ SWC_3"));
    emit f->lvNewFunct->itemClicked(garage);
    const QString name = QStringLiteral("Garage en oprit samen"); // 21 characters
    QTest::keyClicks(f->edNewFunct, name);
    Quiet();
    QTest::keyClick(f->edNewFunct, Qt::Key_Return);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiFunction);
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARAM9 FROM MEMBERS WHERE MEMBERID = 'OFF'")).toInt(), -1);
    EXPECT_EQ(Stored(QStringLiteral("SELECT ANDTEXT FROM MEMBERS WHERE MEMBERID = 'OFF'")).toString(), name);
    EXPECT_EQ(Stored(QStringLiteral("SELECT MODINFO2 FROM MEMBERS WHERE MEMBERID = 'OFF'")).toInt(), 1);
    EXPECT_EQ(Stored(QStringLiteral("SELECT ACTIONID FROM SWC WHERE MEMBERID = 'OFF' AND ACTIONNR = 14")).toString(), QStringLiteral("D1"));
    // The parameters carry the activation bit (an SWC_3 closes with 126),
    // then the new function's state is asked.
    EXPECT_EQ(Words(), (std::vector<TWord>{{7, 242}, {0, 1}, {126, 0}, {2, 224}, {7, 210}}));
    EXPECT_EQ(f->SelectedMember, QStringLiteral("OFF"));
    EXPECT_EQ(f->lvSelect->currentItem()->text(), name);
    EXPECT_TRUE(f->Slots[0].lbl->text().startsWith(QStringLiteral("(4.17) Lamp keuken")));
}

TEST_F(Wizard, RefusalsCreateNothing)
{
    // An empty name: the button is off and Enter does nothing.
    TframeLogicFunction *f = Start(QStringLiteral("AndLogic"));
    ASSERT_NE(f, nullptr);
    Quiet();
    QTest::keyClick(f->edNewFunct, Qt::Key_Return);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiWizard);
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARAM9 FROM MEMBERS WHERE MEMBERID = 'ORH'")).toInt(), 0);

    // The proposed host is gone meanwhile: logged, nothing created.
    f->edNewFunct->setText(QStringLiteral("Tuin"));
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    ASSERT_TRUE(m->locate(QStringLiteral("MEMBERID"), {QStringLiteral("ORH")}));
    m->remove();
    LogCapture log;
    f->btnCreate->click();
    EXPECT_TRUE(log.contains(QStringLiteral("TframeAndLogic.btnCreateClick: not found: ORH")));
    EXPECT_TRUE(Words().empty());

    // No free host at all.
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM9 = -1"));
    m->refresh();
    prompts->shown.clear();
    f->btnAddFunction->click();
    EXPECT_EQ(prompts->shown, QStringList{"Er is geen lege And(EN) functie beschikbaar"});
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiFunction);
}
