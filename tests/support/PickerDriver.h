#pragma once
// Drives the program's action-target picker (TframeInsertMember) as an
// installer does, for the tests of every editor that fills action lines
// through it: members are named by MEMBERID, function buttons by object
// name. Use it inside an EditorHarness test whose RegisterEditors() also
// calls RegisterActionEditors() (the main window then makes the picker at
// start-up, as the program does).
//
//   class PQNEditor : public trv::test::EditorHarness {
//       void RegisterEditors() override { RegisterActionEditors(); RegisterModuleEditors(); }
//   };
//   TEST_F(PQNEditor, LineToARelay)
//   {
//       trv::test::PickerDriver pick;
//       pick.StandOn("PQN", "IN", 3);              // SelDataSet on line 3 of member IN
//       pick->Pick(TPickRequest::Line);            // or the editor's own button
//       ASSERT_TRUE(pick.Choose("R1"));            // its list item (filters cleared when needed)
//       EXPECT_EQ(pick.Functions(), (QStringList{"btnToggle", "btnReset", ...}));
//       ASSERT_TRUE(pick.Press("btnSet"));         // a shown function button
//       EXPECT_FALSE(pick.IsOpen());               // closed, the editor shown again
//       EXPECT_EQ(pick.Line("PQN", "IN", 3).function, 48);
//   }
//
// Header-only; it needs the actions library (tests under tests/actions/
// and above link it).
#include "actions/frInsertMember.h"
#include "actions/uDataBox.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QColor>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>

namespace trv::test {

// One action line as it stands in the dataset.
struct TPickedLine {
    QString actionId;
    int function = 0;
    int onOff = 0;
    int flank = -1; // -1: the table has no FLANK
    int dataGr = 0;
    int dataAd = 0;
    QString dataName;
    bool found = false;
};

class PickerDriver {
public:
    // The program's picker (looked up on each use: the driver may be made
    // before the main window).
    TframeInsertMember *operator->() const { return picker(); }
    TframeInsertMember *picker() const { return TframeInsertMember::Instance(); }

    // The caller's part of the contract: the member being edited, its
    // table as SelDataSet (rows of that member), the cursor on line nr,
    // and the editor's key. Returns the dataset (null when the table or
    // line is not there).
    trv::DataSet *StandOn(const QString &table, const QString &memberId, int nr,
                          const QString &key = QStringLiteral("PickCaller"))
    {
        ZavCStuff::instance().SelectedMember = memberId;
        TMainNavigation::Instance()->LocateTheMember();
        trv::DataSet *ds = DataModuleKVS->DataSetByName(table);
        if (!ds)
            return nullptr;
        if (!ds->active())
            TOpenDataSets::Open(table);
        DataModuleKVS->SelDataSet = ds;
        DataModuleKVS->RetForm = key;
        if (nr > 0 && !ds->locate(QStringLiteral("ACTIONNR"), {nr}))
            return nullptr;
        return ds;
    }

    // Shown: its page is the right-hand panel's current page.
    bool IsOpen() const
    {
        TMainNavigation *nav = TMainNavigation::Instance();
        return nav && nav->tcRight() && nav->tcRight()->currentWidget() == nav->tiInsertMember;
    }
    bool OnFunctions() const { return picker()->tcMain->currentWidget() == picker()->tiFunctions; }
    bool OnMembers() const { return picker()->tcMain->currentWidget() == picker()->tiMembers; }

    // The MEMBERIDs of the list, in list order.
    QStringList Listed() const
    {
        QStringList out;
        for (int i = 0; i < picker()->lvMembers->count(); ++i)
            out << picker()->lvMembers->item(i)->data(TframeInsertMember::MemberIDRole).toString();
        return out;
    }
    QListWidgetItem *Item(const QString &memberId) const
    {
        for (int i = 0; i < picker()->lvMembers->count(); ++i)
            if (picker()->lvMembers->item(i)->data(TframeInsertMember::MemberIDRole).toString() == memberId)
                return picker()->lvMembers->item(i);
        return nullptr;
    }
    // The text colour of a listed member ("" when it has the list's own).
    QString Colour(const QString &memberId) const
    {
        QListWidgetItem *i = Item(memberId);
        const QVariant c = i ? i->data(Qt::ForegroundRole) : QVariant();
        return c.isValid() ? c.value<QBrush>().color().name(QColor::HexArgb).toUpper() : QString();
    }
    // The MEMBERID of the selected item.
    QString Current() const
    {
        QListWidgetItem *i = picker()->lvMembers->currentItem();
        return i ? i->data(TframeInsertMember::MemberIDRole).toString() : QString();
    }

    // Clicks the list item of the member; false when it is not listed.
    bool Click(const QString &memberId)
    {
        QListWidgetItem *i = Item(memberId);
        if (!i)
            return false;
        emit picker()->lvMembers->itemClicked(i);
        return true;
    }

    // Clicks the member as an installer finds it: when the list's filter
    // hides it, the filters are cleared first ("✕" beside the name field).
    // False when the selection rules keep it out of the list even then.
    bool Choose(const QString &memberId)
    {
        if (!Item(memberId))
            picker()->btnClearFilterName->click();
        return Click(memberId);
    }

    // The object names of the function buttons shown, in the tab's order.
    QStringList Functions() const
    {
        QStringList out;
        const auto buttons = picker()->tiFunctions->findChildren<QPushButton *>();
        for (QPushButton *b : buttons)
            if (b->objectName().startsWith(QLatin1String("btn")) && b != picker()->btnBack && !b->isHidden())
                out << b->objectName();
        return out;
    }
    QString Caption(const QString &buttonName) const
    {
        QPushButton *b = picker()->findChild<QPushButton *>(buttonName);
        return b ? b->text() : QString();
    }
    // Presses a shown button of the picker (a function, a family, "Terug",
    // ...); false when it is hidden, disabled or not there.
    bool Press(const QString &buttonName)
    {
        QPushButton *b = picker()->findChild<QPushButton *>(buttonName);
        if (!b || b->isHidden() || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    // The main window's close image of the picker (cancel).
    void Close() { TMainNavigation::Instance()->imgCloseInsertMember->click(); }

    // In the data-word dialog the picker opened for "Dimmer in %": the
    // slider to `value` and OK. False when the dialog is not shown.
    bool DimPercent(int value)
    {
        TDataBox *box = TDataBox::Instance();
        if (!box || !box->isVisible())
            return false;
        box->tbPercent->setValue(value);
        box->btnOKPct->click();
        return true;
    }

    // A line of a member's table as the dataset holds it now (the cursor
    // of SelDataSet does not move: a second cursor reads it).
    static TPickedLine Line(const QString &table, const QString &memberId, int nr)
    {
        TPickedLine l;
        trv::DataSet *ds = DataModuleKVS->DataSetByName(table);
        if (!ds || !ds->active())
            return l;
        auto c = ds->clone(true);
        if (!c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {memberId, nr}))
            return l;
        l.found = true;
        l.actionId = c->fieldByName(QStringLiteral("ACTIONID")).asString();
        l.function = c->fieldByName(QStringLiteral("FUNCTION")).asInteger();
        l.onOff = c->fieldByName(QStringLiteral("ON_OFF")).asInteger();
        if (trv::Field *f = c->findField(QStringLiteral("FLANK")))
            l.flank = f->asInteger();
        l.dataGr = c->fieldByName(QStringLiteral("DATAGR")).asInteger();
        l.dataAd = c->fieldByName(QStringLiteral("DATAAD")).asInteger();
        l.dataName = c->fieldByName(QStringLiteral("DATANAME")).asString();
        return l;
    }
    // The ACTIONNR the caller's cursor stands on.
    static int CursorLine()
    {
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        return ds && ds->active() && !ds->isEmpty() ? ds->fieldByName(QStringLiteral("ACTIONNR")).asInteger() : -1;
    }

};

} // namespace trv::test
