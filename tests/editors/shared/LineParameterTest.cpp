// The editor lines whose use a parameter bit of their member records (the
// dimmer's relay and night lines, the DMX controller's relay line, the
// relay's fan line, the air conditioner's conditions), each through the
// program's picker: a pick closed without a choice leaves the project and
// the module as they were and sends nothing; a choice stores the line and
// the bit, and the module gets the bit in one parameter word.
#include "editors/relay/RelayHarness.h"

#include "data/DataMod.h"
#include "editors/dimmer/uGlw1K.h"
#include "editors/dmx/uDMX.h"
#include "editors/hvq/frHVQ.h"
#include "editors/relay/frSWC.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

#include <QPushButton>
#include <QTabWidget>
#include <functional>

using namespace trv::test;

namespace {

// The insert image of the line in the editor shown (a form editor's
// controls live in the main window's tab, not under the form), with the
// tab it is on made current.
using TInsertImage = std::function<QPushButton *(QWidget *)>;

template <class T, class F>
TInsertImage image(F get)
{
    return [get](QWidget *w) -> QPushButton * {
        auto *e = dynamic_cast<T *>(w);
        return e ? get(*e) : nullptr;
    };
}

struct TLineParamCase {
    const char *name;
    const char *key;         // the editor's key
    const char *editorClass; // and its class
    const char *member;
    int group, address;
    const char *table;
    int actionNr;            // the line the insert image hands over
    TInsertImage insert;
    int param;               // the PARAM the line's use sets
    int before;              // its value before (the conditions show only with hibernate on)
    const char *press;       // the function the choice needs, or null
};

const TLineParamCase kLines[] = {
    {"dimmer relay line", "GLW1K", "TGlw1K", "D", 3, 4, "GLW1K", 10,
     image<TGlw1K>([](TGlw1K &e) { return e.Line(1).imgInsert; }), 2, 0, nullptr},
    {"dimmer night line", "GLW1K", "TGlw1K", "D", 3, 4, "GLW1K", 16,
     image<TGlw1K>([](TGlw1K &e) { return e.Line(2).imgInsert; }), 9, 0, nullptr},
    {"DMX relay line", "DMX", "TDMX", "X", 5, 2, "DMX", 5, image<TDMX>([](TDMX &e) {
         e.tcDMX->setCurrentWidget(e.tiStuuradres);
         return e.RelayLine().imgInsert;
     }),
     6, 0, nullptr},
    {"relay fan line", "SWC", "TframeSWC", "R1", 2, 17, "SWC", 3,
     image<TframeSWC>([](TframeSWC &e) { return e.Line(1).imgInsert; }), 5, 0, nullptr},
    {"air conditioner condition", "HVQ", "TframeHVQ", "H", 2, 10, "HVQ", 8,
     image<TframeHVQ>([](TframeHVQ &e) { return e.imgInsertStart; }), 1, -1, "btnSet"},
};

class LineParameters : public RelayHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"D", 3, 4, 2, "GLW1K_20", "Dimmer zithoek"});
        m.push_back({"X", 5, 2, 18, "DMX_203", "RGB living"});
        m.push_back({"H", 2, 10, 34, "HVQ_30", "Airco living", "PARAM1 = -1"});
        return m;
    }
    void SetUp() override
    {
        RelayHarness::SetUp();
        if (HasFatalFailure())
            return;
        // The rows a new member of each type gets.
        const std::pair<createmodules::TRoutine, const char *> rows[] = {
            {createmodules::TRoutine::GLW1K, "D"}, {createmodules::TRoutine::DMX, "X"}, {createmodules::TRoutine::HVQ, "H"}};
        for (const auto &[routine, member] : rows) {
            ASSERT_TRUE(DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QLatin1String(member)}));
            ASSERT_TRUE(createmodules::CreateDefaultRows(routine, QLatin1String(member)));
        }
        Quiet();
    }

    QWidget *open(const TLineParamCase &c)
    {
        return OpenEditor<QWidget>(QLatin1String(c.member), QLatin1String(c.key), QLatin1String(c.editorClass));
    }
    int param(const TLineParamCase &c) { return Column(QLatin1String(c.member), QStringLiteral("PARAM%1").arg(c.param)).toInt(); }
    // The parameter word the member's stored bits make.
    std::vector<TWord> parameterWord(const TLineParamCase &c)
    {
        int bits = 0;
        for (int n = 1; n <= 16; ++n)
            if (Column(QLatin1String(c.member), QStringLiteral("PARAM%1").arg(n)).toInt() != 0)
                bits |= 1 << (n - 1);
        return programStep(c.group, c.address, bits & 0xFF, bits >> 8, 0);
    }
    static size_t occurrences(const std::vector<TWord> &words, const std::vector<TWord> &run)
    {
        size_t n = 0;
        for (size_t i = 0; i + run.size() <= words.size(); ++i)
            n += std::equal(run.begin(), run.end(), words.begin() + std::ptrdiff_t(i));
        return n;
    }
};

} // namespace

TEST_F(LineParameters, ACancelledPickChangesNothingAndAChoiceSendsTheBitOnce)
{
    for (const TLineParamCase &c : kLines) {
        SCOPED_TRACE(c.name);
        QWidget *f = open(c);
        ASSERT_NE(f, nullptr);
        QPushButton *insert = c.insert(f);
        ASSERT_NE(insert, nullptr);
        Quiet();
        const QString table = QLatin1String(c.table), member = QLatin1String(c.member);
        const QString lineBefore = StoredLine(table, member, c.actionNr);
        ASSERT_EQ(param(c), c.before);

        // Closed without a choice: nothing sent, nothing stored, before or after.
        insert->click();
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(param(c), c.before);
        pick.Close();
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(param(c), c.before);
        EXPECT_EQ(StoredLine(table, member, c.actionNr), lineBefore);

        // A choice: the line and its bit, the bit in one parameter word.
        insert->click();
        ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
        if (c.press) {
            ASSERT_TRUE(pick.Press(QLatin1String(c.press)));
        }
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_TRUE(StoredLine(table, member, c.actionNr).startsWith(QStringLiteral("R2 ")));
        EXPECT_EQ(param(c), -1);
        EXPECT_EQ(occurrences(Written(), parameterWord(c)), 1u);
    }
}
