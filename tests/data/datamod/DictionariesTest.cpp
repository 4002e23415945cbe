// The member dictionaries kept in step with each stored member row give the
// same contents as a full rebuild from the table, over a table of edits
// that add, rename, move, share places and ids, and delete.
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using trv::DataSet;

namespace {

// Fixture that checks the five member dictionaries of the project's data module as one set, so
// that a difference in a single one fails the comparison after the step that caused it.
class Dictionaries : public trv::test::ProjectDataModuleTest {
protected:
    using Dicts = std::array<QMap<QString, QString>, 5>;
    // Returns copies, so a set taken earlier stays as it was when CreateDictionaries() fills the
    // hashes again. The copies are sorted by key, which makes show() print both sides of a
    // mismatch in the same order.
    Dicts dicts() const
    {
        auto m = [](const QHash<QString, QString> &h) {
            QMap<QString, QString> r;
            for (auto it = h.cbegin(); it != h.cend(); ++it)
                r.insert(it.key(), it.value());
            return r;
        };
        // This order must match names[] in show(), or a failure is printed under the wrong
        // dictionary's name.
        return {m(dm->di_ID2GrAdNm), m(dm->Dict_GroupAddresToName), m(dm->Dict_GroupAddresToMemberID),
                m(dm->Dict_GroupAddresToNameMemberID), m(dm->Dict_Name)};
    }
    static std::string show(const Dicts &d)
    {
        QStringList out;
        const char *names[] = {"di_ID2GrAdNm", "GroupAddresToName", "GroupAddresToMemberID", "GroupAddresToNameMemberID",
                               "Name"};
        for (size_t i = 0; i < d.size(); ++i) {
            QStringList kv;
            for (auto it = d[i].cbegin(); it != d[i].cend(); ++it)
                kv << it.key() + QLatin1Char('=') + it.value();
            out << QString::fromLatin1(names[i]) + QStringLiteral(": ") + kv.join(QStringLiteral(", "));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    DataSet &members() { return *dm->cdsMembers; }
    // Does not look whether the id or the place is taken; the steps rely on that to store a second
    // "B2" and a second member at 1;10.
    void add(const char *id, int group, int address, const char *name)
    {
        DataSet &m = members();
        m.append();
        m.fieldByName(QStringLiteral("MEMBERID")).setValue(QString::fromLatin1(id));
        m.fieldByName(QStringLiteral("GROUP")).setValue(group);
        m.fieldByName(QStringLiteral("ADDRESS")).setValue(address);
        m.fieldByName(QStringLiteral("NAME")).setValue(QString::fromLatin1(name));
        m.fieldByName(QStringLiteral("VERSION")).setValue(QStringLiteral("SWC_7"));
        m.post();
    }
    // The assertion leaves only edit(), not the test: with an unknown id the failure is recorded,
    // nothing is changed and the step loop goes on.
    void edit(const char *id, const std::function<void(DataSet &)> &change)
    {
        DataSet &m = members();
        ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {QString::fromLatin1(id)})) << id;
        m.edit();
        change(m);
        m.post();
    }
};

} // namespace

TEST_F(Dictionaries, KeptInStepTheyEqualAFullRebuild)
{
    TOpenDataSets::MembersOpen();
    // Built before the first add, so that every later row reaches the dictionaries by being
    // posted, not by this call.
    dm->CreateDictionaries();
    add("A1", 1, 10, "Keuken");

    struct Step {
        const char *what;
        std::function<void()> run;
        // Left empty, a step has only the comparison with the rebuild.
        QString place = {}, nameThere = {}; // what a full rebuild must show, spelled out
    };
    // The steps build on each other, so their order matters. Place 1;10 passes from A1 to C3 once
    // A1 moves to address 20; C3 then moves behind B2 at 1;11 and owns that place only after "Hal"
    // is deleted.
    const std::vector<Step> steps = {
        {"a member added", [&] { add("B2", 1, 11, "Hal"); }},
        {"a second member at the same place stays behind the first", [&] { add("C3", 1, 10, "Tweede keuken"); },
         QStringLiteral("1;10"), QStringLiteral("Keuken")},
        {"renamed", [&] { edit("A1", [](DataSet &m) { m.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Keuken boven")); }); }},
        {"the first at a shared place moves away: the second takes it",
         [&] { edit("A1", [](DataSet &m) { m.fieldByName(QStringLiteral("ADDRESS")).setValue(20); }); },
         QStringLiteral("1;10"), QStringLiteral("Tweede keuken")},
        {"moved onto an occupied place, behind its owner",
         [&] { edit("C3", [](DataSet &m) { m.fieldByName(QStringLiteral("GROUP")).setValue(1); m.fieldByName(QStringLiteral("ADDRESS")).setValue(11); }); },
         QStringLiteral("1;11"), QStringLiteral("Hal")},
        {"an id taken twice: the first keeps it", [&] { add("B2", 4, 4, "Dubbel"); }},
        {"the id changed", [&] { edit("C3", [](DataSet &m) { m.fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("C33")); }); }},
        {"group and address emptied", [&] { edit("A1", [](DataSet &m) { m.fieldByName(QStringLiteral("GROUP")).clear(); m.fieldByName(QStringLiteral("ADDRESS")).clear(); }); }},
        {"the owner of a shared place deleted", [&] {
             // Looked up by name, because two rows carry the id B2 by now.
             ASSERT_TRUE(members().locate(QStringLiteral("NAME"), {QStringLiteral("Hal")}));
             members().remove();
         }, QStringLiteral("1;11"), QStringLiteral("Tweede keuken")},
        {"the first of a shared id deleted", [&] {
             ASSERT_TRUE(members().locate(QStringLiteral("NAME"), {QStringLiteral("Dubbel")}));
             members().remove();
         }},
        {"a member stored by a private instance", [&] {
             auto priv = TDataModuleKVS::CreatePrivate(dm);
             ASSERT_TRUE(priv);
             priv->cdsMembers->open();
             priv->cdsMembers->append();
             priv->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("Q5"));
             priv->cdsMembers->fieldByName(QStringLiteral("GROUP")).setValue(5);
             priv->cdsMembers->fieldByName(QStringLiteral("ADDRESS")).setValue(5);
             priv->cdsMembers->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("5.5:UnKnownMember"));
             priv->cdsMembers->post();
             ASSERT_EQ(priv->cdsMembers->changeCount(), 0);
             // Checked before the refresh below: the row posted through the private instance must
             // already be in the dictionaries of dm, whose own table has not been read again yet.
             ASSERT_EQ(dm->di_ID2GrAdNm.value(QStringLiteral("Q5")), QStringLiteral("5;5;5.5:UnKnownMember"));
             // Brings Q5 into this module's table. The next step deletes what members() holds, and
             // the single entry expected at the end needs Q5 to be among it.
             members().refresh();
         }},
        {"everything deleted", [&] {
             while (!members().isEmpty()) {
                 members().first();
                 members().remove();
             }
         }},
        {"added again", [&] { add("Z9", 15, 255, "Laatste"); }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        ASSERT_EQ(members().changeCount(), 0);
        // Must be taken before CreateDictionaries(), which overwrites what was kept. The rebuilt
        // state is also where the next step starts, so an error in one step is not carried into
        // the next.
        const Dicts kept = dicts();
        dm->CreateDictionaries();
        const Dicts rebuilt = dicts();
        EXPECT_EQ(kept, rebuilt) << "kept in step:\n" << show(kept) << "\nrebuilt:\n" << show(rebuilt);
        // The comparison alone would pass if both ways picked the same wrong owner of a shared
        // place; here the expected name is fixed.
        if (!s.place.isEmpty()) {
            EXPECT_EQ(dm->Dict_GroupAddresToName.value(s.place), s.nameThere);
        }
    }
    // The last state, spelled out.
    EXPECT_EQ(dm->di_ID2GrAdNm.value(QStringLiteral("Z9")), QStringLiteral("15;255;Laatste"));
    EXPECT_EQ(dm->Dict_GroupAddresToNameMemberID.value(QStringLiteral("15;255")), QStringLiteral("Laatste;Z9"));
    // One entry shows that the deletions left nothing behind, since only Z9 was added after them.
    EXPECT_EQ(dm->di_ID2GrAdNm.size(), 1);
}
