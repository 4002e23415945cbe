// A step that borrows the shared cursors gives them back: the member the
// shared members stood on and their filter, the line table's filter and
// line, and SelDataSet are what the installer's editor left, whatever the
// step moved; what the step left alone is not touched (no view rebuilt).
#include "MembersFixture.h"

#include "data/DataMod.h"
#include "data/SharedCursors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"

#include <functional>
#include <gtest/gtest.h>

using memtest::memberRow;
namespace filters = trv::filters;

namespace {

// The members on a member whatever their filter, as a step puts them.
void onMember(TDataModuleKVS &d, const char *id)
{
    d.cdsMembers->setFiltered(false);
    d.cdsMembers->locate(QStringLiteral("MEMBERID"), {QLatin1String(id)});
}

// What an editor reads from the shared data module.
struct TShared {
    QString member;
    QString membersFilter;
    QString line; // "MEMBERID/ACTIONNR" of the line table's current row
    QString lineFilter;
    QStringList lines; // every line in view
    QString otherTable; // another open line table: its filter and row
    trv::DataSet *sel = nullptr;
    bool operator==(const TShared &) const = default;
};

void PrintTo(const TShared &s, std::ostream *os)
{
    *os << "member " << s.member.toStdString() << " (filter '" << s.membersFilter.toStdString() << "'), line "
        << s.line.toStdString() << " (filter '" << s.lineFilter.toStdString() << "': "
        << s.lines.join(QLatin1Char(' ')).toStdString() << "), RGBW lines " << s.otherTable.toStdString() << ", SelDataSet "
        << (s.sel ? s.sel->name().toStdString() : std::string("none"));
}

class SharedCursors : public memtest::MemoryModule {
protected:
    void seed(dmtest::FakeStore &s) override
    {
        auto &m = s.rows[QStringLiteral("MEMBERS")];
        m << memberRow(s, QStringLiteral("A"), 5, 1, 2, QStringLiteral("GLW1K_16"));
        m << memberRow(s, QStringLiteral("B"), 5, 2, 2, QStringLiteral("GLW1K_16"));
        m << memberRow(s, QStringLiteral("X"), 6, 1, 2, QStringLiteral("GLW1K_16"));
        for (const char *id : {"A", "B", "X"})
            for (int nr = 2; nr <= 9; ++nr) {
                s.rows[QStringLiteral("GLW1K")] << QVariantMap{{QStringLiteral("GLW1KID"), s.nextKey++},
                                                               {QStringLiteral("MEMBERID"), QLatin1String(id)},
                                                               {QStringLiteral("ACTIONNR"), nr}};
                s.rows[QStringLiteral("RGBW")] << QVariantMap{{QStringLiteral("RGBWID"), s.nextKey++},
                                                              {QStringLiteral("MEMBERID"), QLatin1String(id)},
                                                              {QStringLiteral("ACTIONNR"), nr}};
            }
    }
    void SetUp() override
    {
        MemoryModule::SetUp();
        dm->cdsGlw1K->open();
        // The installer's editor: X of group 6 shown, its lines 2 to 5 in
        // view on line 4, its own action table as SelDataSet.
        trv::DataSet *m = dm->cdsMembers;
        m->setFilter(filters::equals(QStringLiteral("GROUP"), 6));
        m->setFiltered(true);
        ASSERT_TRUE(gotoMember(QStringLiteral("X")));
        trv::DataSet *l = dm->cdsGlw1K;
        l->setFilter(filters::between(QStringLiteral("ActionNr"), 2, 5));
        l->setFiltered(true);
        ASSERT_TRUE(l->locate(QStringLiteral("ACTIONNR"), {4}));
        // Another line table open behind it, on X's line 7.
        dm->cdsRGBW->open();
        ASSERT_TRUE(dm->cdsRGBW->locate(QStringLiteral("ACTIONNR"), {7}));
        dm->SelDataSet = dm->cdsSWC;
    }

    TShared Shared() const
    {
        TShared s;
        trv::DataSet *m = dm->cdsMembers;
        trv::DataSet *l = dm->cdsGlw1K;
        s.member = m->isEmpty() ? QString() : m->fieldByName(QStringLiteral("MEMBERID")).asString();
        s.membersFilter = m->filtered() ? m->filter() : QString();
        const auto text = [](trv::DataSet *ds, int row) {
            const QStringList f = ds->fieldNames();
            return ds->valueAt(row, int(f.indexOf(QStringLiteral("MEMBERID")))).toString() + QLatin1Char('/')
                   + ds->valueAt(row, int(f.indexOf(QStringLiteral("ACTIONNR")))).toString();
        };
        s.line = l->isEmpty() ? QString() : text(l, l->currentRow());
        s.lineFilter = l->filtered() ? l->filter() : QString();
        for (int row = 0; row < l->recordCount(); ++row)
            s.lines << text(l, row);
        trv::DataSet *r = dm->cdsRGBW;
        s.otherTable = (r->filtered() ? r->filter() : QString()) + QLatin1Char(' ') + (r->isEmpty() ? QString() : text(r, r->currentRow()));
        s.sel = dm->SelDataSet;
        return s;
    }
};

TEST_F(SharedCursors, AStepGivesBackWhatItMoved)
{
    struct Case {
        const char *what;
        std::function<void(TDataModuleKVS &)> step;
    };
    const auto sceneLines = [](TDataModuleKVS &d) {
        d.cdsGlw1K->setFilter(filters::between(QStringLiteral("ActionNr"), 8, 9));
        d.cdsGlw1K->setFiltered(true);
        d.cdsGlw1K->last();
    };
    const Case cases[] = {
        {"the members on another member of the filter's group",
         [](TDataModuleKVS &d) {
             d.cdsMembers->setFilter(QString());
             d.cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("B")});
         }},
        {"the members' filter switched off to reach a member", [](TDataModuleKVS &d) { onMember(d, "A"); }},
        {"the members' filter changed", [](TDataModuleKVS &d) { d.cdsMembers->setFilter(filters::equals(QStringLiteral("GROUP"), 5)); }},
        {"the lines of the member shown filtered to 8 and 9", sceneLines},
        {"the lines unfiltered on another line",
         [](TDataModuleKVS &d) {
             d.cdsGlw1K->setFiltered(false);
             d.cdsGlw1K->locate(QStringLiteral("ACTIONNR"), {7});
         }},
        {"SelDataSet on the line table", [](TDataModuleKVS &d) { d.SelDataSet = d.cdsGlw1K; }},
        {"another line table filtered",
         [](TDataModuleKVS &d) {
             d.cdsRGBW->setFilter(filters::between(QStringLiteral("ActionNr"), 8, 9));
             d.cdsRGBW->setFiltered(true);
         }},
        {"a scene line reached in another group's member",
         [&](TDataModuleKVS &d) {
             onMember(d, "B");
             d.SelDataSet = d.cdsGlw1K;
             sceneLines(d);
         }},
    };
    const TShared installer = Shared();
    ASSERT_EQ(installer.lines, (QStringList{"X/2", "X/3", "X/4", "X/5"}));
    ASSERT_EQ(installer.line, QStringLiteral("X/4"));
    ASSERT_EQ(installer.otherTable, QStringLiteral(" X/7"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            const TKeepSharedCursors keep;
            c.step(*dm);
            EXPECT_NE(Shared(), installer) << "the step moved nothing";
        }
        EXPECT_EQ(Shared(), installer);
    }
}

TEST_F(SharedCursors, WhatTheStepLeftAloneIsNotRebuilt)
{
    int rebuilt = 0;
    for (trv::DataSet *ds : {dm->cdsMembers, dm->cdsGlw1K, dm->cdsRGBW})
        QObject::connect(ds, &trv::DataSet::viewReset, [&rebuilt] { ++rebuilt; });
    const TShared installer = Shared();
    {
        const TKeepSharedCursors keep;
        // A step that programs through the member scope reads its member on
        // a cursor of its own, and moves nothing shared.
        const auto look = dm->cdsMembers->clone(true);
        EXPECT_TRUE(look->locate(QStringLiteral("MEMBERID"), {QStringLiteral("A")}));
    }
    EXPECT_EQ(Shared(), installer);
    EXPECT_EQ(rebuilt, 0);
}

// A member deleted while the step ran cannot be stood on again: the rest is
// still given back.
TEST_F(SharedCursors, AMemberGoneMeanwhileLeavesTheRestGivenBack)
{
    const TShared installer = Shared();
    {
        const TKeepSharedCursors keep;
        onMember(*dm, "A");
        dm->SelDataSet = dm->cdsGlw1K;
        dm->cdsMembers->setFiltered(true);
        ASSERT_TRUE(gotoMember(QStringLiteral("X")));
        dm->cdsMembers->remove();
    }
    const TShared after = Shared();
    EXPECT_EQ(after.membersFilter, installer.membersFilter);
    EXPECT_NE(after.member, QStringLiteral("X"));
    EXPECT_EQ(after.lineFilter, installer.lineFilter);
    EXPECT_EQ(after.sel, installer.sel);
}

} // namespace
