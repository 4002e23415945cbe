// Deleting an app-designer button with its action rows.
#include "data/TRV_CStuff.h"

#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using trv::DataSet;
using trv::FieldDef;

// Two tables joined by button name: three buttons in but and four actions (REGISTER 1 to 4) for
// each in act, so a full set is 3 and 12 rows.
struct AppButtons {
    DataSet but{QStringLiteral("cdsMTCommBut")};
    DataSet act{QStringLiteral("cdsMTCommAct")};

    explicit AppButtons(bool linked)
    {
        but.setFieldDefs({FieldDef::autoInc(QStringLiteral("ID")), FieldDef::string(QStringLiteral("NAME"), 20),
                          FieldDef::integer(QStringLiteral("INDEXER"))});
        but.createDataSet();
        act.setFieldDefs({FieldDef::autoInc(QStringLiteral("ID")), FieldDef::string(QStringLiteral("BUTTON"), 20),
                          FieldDef::integer(QStringLiteral("REGISTER"))});
        act.createDataSet();
        int i = 0;
        for (const char *b : {"bt1_11", "bt2_22", "bt3_33"}) {
            // The empty QVariant leaves ID to the auto-increment field; ++i numbers INDEXER 1, 2,
            // 3.
            but.appendRecord({QVariant(), QString::fromLatin1(b), ++i});
            for (int reg = 1; reg <= 4; ++reg)
                act.appendRecord({QVariant(), QString::fromLatin1(b), reg});
        }
        // Linked, act shows only the rows of but's current button. The field names differ in case
        // from the definitions above, so the link relies on names matching without regard to case.
        if (linked)
            act.setMasterSource(&but, QStringLiteral("Name"), QStringLiteral("Button"));
    }

    // Walking the rows leaves but at its end, which also moves the master row of a linked act.
    QStringList buttons()
    {
        QStringList l;
        for (but.first(); !but.eof(); but.next())
            l << but.fieldByName(QStringLiteral("NAME")).asString();
        return l;
    }
    // Action count per button over all rows (link removed while counting).
    int actionsOf(const QString &name)
    {
        // Counting on a clone keeps act's own link and position as the test left them.
        auto c = act.clone(true);
        c->clearMasterSource();
        int n = 0;
        for (c->first(); !c->eof(); c->next())
            n += c->fieldByName(QStringLiteral("BUTTON")).asString() == name;
        return n;
    }
};

TEST(DeleteButtonNActions, RemovesTheButtonAndOnlyItsActions)
{
    for (bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        AppButtons app(linked);
        // The filter hides three of each button's four actions, so a delete that saw only visible
        // rows would leave registers 2 to 4 behind.
        app.act.setFilter(QStringLiteral("Register = 1"));
        app.act.setFiltered(true);
        app.but.first(); // another button is current

        ZavCStuff::DeleteButtonNActions(app.act, app.but, QStringLiteral("bt2_22"));

        EXPECT_EQ(app.buttons(), (QStringList{QStringLiteral("bt1_11"), QStringLiteral("bt3_33")}));
        EXPECT_EQ(app.actionsOf(QStringLiteral("bt2_22")), 0);
        EXPECT_EQ(app.actionsOf(QStringLiteral("bt1_11")), 4);
        EXPECT_EQ(app.actionsOf(QStringLiteral("bt3_33")), 4);
        EXPECT_FALSE(app.act.filtered());
    }
}

TEST(DeleteButtonNActions, UnknownButtonChangesNothing)
{
    AppButtons app(true);
    trv::test::LogCapture log;
    ZavCStuff::DeleteButtonNActions(app.act, app.but, QStringLiteral("bt9_99"));
    // Differs from an existing button only in case, so a match that ignored case would delete
    // bt1_11.
    ZavCStuff::DeleteButtonNActions(app.act, app.but, QStringLiteral("BT1_11")); // names compare exactly
    EXPECT_EQ(app.buttons().size(), 3);
    EXPECT_EQ(app.actionsOf(QStringLiteral("bt1_11")), 4);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(DeleteButtonNActions, ButtonStaysWhenItsActionsCannotGo)
{
    AppButtons app(true);
    // Every delete in act now throws. The call must catch this itself, log it and keep the button,
    // or four actions would be left without one.
    app.act.beforeDelete = [](DataSet &) { throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("locked")); };
    trv::test::LogCapture log;
    ZavCStuff::DeleteButtonNActions(app.act, app.but, QStringLiteral("bt1_11"));
    EXPECT_TRUE(app.buttons().contains(QStringLiteral("bt1_11")));
    EXPECT_EQ(app.actionsOf(QStringLiteral("bt1_11")), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("ZavCStuff.DeleteButtonNActions")));
    EXPECT_TRUE(log.contains(QStringLiteral("locked")));
}

} // namespace
