// The app's glyph picker "Selecteer een afbeelding": the search, the
// selection rules, the keys and the choice, without a person.
#include "app/uImageSelecter.h"
#include "data/TRV_CStuff.h"

#include "support/GlyphPickerItems.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using trv::test::ListedGlyphs;
using trv::test::SelectedGlyph;

namespace {

QStringList listedNames(const TImageSelecter &p)
{
    QStringList out;
    for (int i = 0; i < p.lvSelection->count(); ++i)
        out << p.lvSelection->item(i)->text();
    return out;
}

} // namespace

TEST(ImageSelecter, ListsAsManyGlyphsAsTheListNamesBothWasplaatsIncluded)
{
    TImageSelecter p(nullptr);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Selecteer een afbeelding"));
    p.ShowImages(0);
    const QStringList &names = ZavCStuff::instance().imgToucMobList;
    ASSERT_EQ(names.size(), 71);
    EXPECT_EQ(p.lvSelection->count(), 71);
    EXPECT_EQ(p.lvSelection->item(0)->text(), QStringLiteral("Geen Afbeelding"));
    // A name that two glyphs bear lists both.
    p.edSearchName->setText(QStringLiteral("wasp"));
    p.ShowImages(0);
    EXPECT_EQ(ListedGlyphs(p), (std::vector<int>{66, 68}));
    EXPECT_EQ(listedNames(p), (QStringList{"Wasplaats", "Wasplaats"}));
}

TEST(ImageSelecter, TheSearchListsTheNamesThatBeginWithItWhateverTheCase)
{
    TImageSelecter p(nullptr);
    for (const char *typed : {"sfeer", "SFEER", "sFeEr"}) {
        SCOPED_TRACE(typed);
        p.edSearchName->clear();
        p.edSearchName->setFocus();
        QTest::keyClicks(p.edSearchName, QString::fromLatin1(typed));
        const QStringList names = listedNames(p);
        ASSERT_EQ(names.size(), 9);
        for (const QString &n : names)
            EXPECT_TRUE(n.startsWith(QStringLiteral("Sfeer"))) << n.toStdString();
        // Each keystroke shows glyph 0 and selects the first item.
        EXPECT_EQ(SelectedGlyph(p), 8);
        EXPECT_EQ(p.gpExample->Glyph(), 0);
    }
    // "Sfeer" inside a name does not count: only the beginning.
    EXPECT_FALSE(listedNames(p).contains(QStringLiteral("Alles uit")));
    emit p.btnClearSearch->released();
    EXPECT_TRUE(p.edSearchName->text().isEmpty());
    EXPECT_EQ(p.lvSelection->count(), 71);
}

TEST(ImageSelecter, ShowImagesSelectsByListPositionAndPreviewsByIndex)
{
    TImageSelecter p(nullptr);
    struct Case {
        const char *search;
        int selected;
        int item;   // glyph of the selected item, -1 none
        int sample; // glyph previewed
    };
    const Case cases[] = {
        {"", -5, 0, 0},     // below -1: image 0, first position
        {"", 3, 3, 3},      // the fourth item
        {"", 70, 70, 70},   // the last
        {"", -1, -1, 0},    // nothing selected
        {"sfeer", 1, 11, 1}, // the second item of the shorter list ("Sfeer Opname"), image 1 previewed
        {"sfeer", 20, -1, 20},
        {"zzz", 3, -1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.search) + " " + std::to_string(c.selected));
        p.edSearchName->setText(QString::fromLatin1(c.search));
        p.ShowImages(c.selected);
        EXPECT_EQ(SelectedGlyph(p), c.item);
        EXPECT_EQ(p.gpExample->Glyph(), c.sample);
    }
}

TEST(ImageSelecter, EnterAndClickReturnTheIndexClosingWithoutOneChangesNothing)
{
    TImageSelecter p(nullptr);
    TMTGlyph glyph(nullptr);
    glyph.SetGlyph(5);
    std::vector<int> changes;
    glyph.Changed = [&](int g) { changes.push_back(g); };
    p.ReturnVal = &glyph;
    QSignalSpy chosen(&p, &TImageSelecter::Chosen);

    // No match: the list is empty and Enter does nothing.
    p.edSearchName->setText(QStringLiteral("xyz"));
    p.ShowImages(0);
    p.show();
    EXPECT_EQ(p.lvSelection->count(), 0);
    QTest::keyClick(p.edSearchName, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(p.isVisible());

    // Closed without a choice: the caller's glyph stays.
    p.close();
    EXPECT_EQ(glyph.Glyph(), 5);
    EXPECT_TRUE(changes.empty());

    // Arrows move within the filtered list, Enter takes the selection.
    p.edSearchName->setText(QStringLiteral("rolluik"));
    p.ShowImages(0);
    p.show();
    ASSERT_EQ(ListedGlyphs(p), (std::vector<int>{5, 6}));
    QTest::keyClick(p.edSearchName, Qt::Key_Down);
    QTest::keyClick(p.edSearchName, Qt::Key_Down); // at the end: stays
    EXPECT_EQ(SelectedGlyph(p), 6);
    QTest::keyClick(p.edSearchName, Qt::Key_Up);
    EXPECT_EQ(SelectedGlyph(p), 5);
    QTest::keyClick(p.edSearchName, Qt::Key_Down);
    QTest::keyClick(p.edSearchName, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(glyph.Glyph(), 6);
    EXPECT_EQ(changes, std::vector<int>{6});
    EXPECT_FALSE(p.isVisible());

    // A click returns the item's own index, not its list position.
    p.edSearchName->setText(QStringLiteral("zon"));
    p.ShowImages(0);
    ASSERT_EQ(ListedGlyphs(p), (std::vector<int>{46, 47}));
    p.show();
    const QRect second = p.lvSelection->visualItemRect(p.lvSelection->item(1));
    QTest::mouseClick(p.lvSelection->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(glyph.Glyph(), 47);
    EXPECT_EQ(changes, (std::vector<int>{6, 47}));
    // The search stays for the next opening.
    EXPECT_EQ(p.edSearchName->text(), QStringLiteral("zon"));
}
