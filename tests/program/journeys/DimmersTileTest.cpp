// The dimmers' tile holds several kinds of module (dimmers, DMX, RGBW): it
// opens the editor of the member its selection list shows first, and no
// editor of another kind reads that member's lines on the way.
#include "JourneyProgram.h"

#include "shell/NavigationTiles.h"

using namespace trv::test;

namespace {

struct TTileCase {
    const char *name;
    // The new-member tiles, in the order the members are made.
    std::vector<const char *> made;
};

std::ostream &operator<<(std::ostream &os, const TTileCase &c)
{
    return os << c.name;
}

class DimmersTileKinds : public JourneyProgram, public ::testing::WithParamInterface<TTileCase> {
protected:
    QString KeyOf(const QString &member)
    {
        return ZavCStuff::instance().GetRetForm(Column(member, QStringLiteral("MEMBERTYPE")).toInt());
    }
    // Both RGBW kinds have the one editor.
    static QString EditorOf(const QString &key)
    {
        const TEditorKey *row = FindEditorKey(key);
        return row ? row->editorClass : QStringLiteral("(none for ") + key + QLatin1Char(')');
    }
};

const TTileCase kKinds[] = {
    {"RgbwOnly", {"imgRGBW"}},
    {"DmxThenRgbw", {"imgDMX", "imgRGBW"}},
    {"RgbwThenDmx", {"imgRGBW", "imgDMX"}},
    {"DimmerDmxRgbw", {"imgGLW1K010V", "imgDMX", "imgRGBW_DMX"}},
};

} // namespace

TEST_P(DimmersTileKinds, OpensTheFirstMembersEditorAndTheListsOthersWithoutAnError)
{
    QStringList made;
    for (const char *tile : GetParam().made)
        made += MakeMembers(QString::fromLatin1(tile), QStringLiteral("Led"), OfTheTile);
    ASSERT_FALSE(made.isEmpty());
    const QStringList other = MakeMembers(QStringLiteral("imgSWC1R"), QStringLiteral("Doel"));
    ASSERT_FALSE(other.isEmpty());

    // Straight from the home page, once more coming from a relay's editor,
    // and again from the home page with the tile's last member still the
    // one chosen (the tile's first member may be of another kind); each
    // time every member of the tile through the selection list after.
    enum TFrom { Home, RelayEditor, HomeAfterTheLast };
    for (const TFrom from : {Home, RelayEditor, HomeAfterTheLast}) {
        SCOPED_TRACE(from == Home ? "from the home page" : from == RelayEditor ? "from a relay's editor" : "from the home page after the tile's last member");
        if (from == RelayEditor)
            ASSERT_TRUE(ClickTileOf(other[0]));
        LogCapture log;
        ASSERT_TRUE(ClickTileOf(made[0]));
        const QString shown = ZavCStuff::instance().SelectedMember;
        EXPECT_TRUE(made.contains(shown)) << shown.toStdString();
        EXPECT_EQ(EditorOf(DataModuleKVS->RetForm), EditorOf(KeyOf(shown)));
        for (const QString &m : made) {
            ASSERT_TRUE(ChooseInSelection(m)) << m.toStdString();
            EXPECT_EQ(EditorOf(DataModuleKVS->RetForm), EditorOf(KeyOf(m))) << m.toStdString();
        }
        EXPECT_EQ(log.errorLines, QStringList()) << log.lines.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMix, DimmersTileKinds, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });
