// The touchscreen's glyph picker: the search, the selection rules, the keys
// and the choice, without a person (it reports the choice by signal).
#include "editors/touch/uImageSelHQI.h"

#include "support/GlyphPickerItems.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using trv::test::ListedGlyphs;
using trv::test::SelectedGlyph;

TEST(GlyphPicker, TheSearchListsTheGlyphsWhoseNameBeginsWithItInAnyCase)
{
    TImageSelHQI p(nullptr);
    for (const char *typed : {"rol", "ROL", "rOl"}) {
        SCOPED_TRACE(typed);
        p.edSearchName->clear();
        p.edSearchName->setFocus();
        QTest::keyClicks(p.edSearchName, QString::fromLatin1(typed));
        EXPECT_EQ(ListedGlyphs(p), (std::vector<int>{23, 24}));
        EXPECT_EQ(p.lvSelection->item(0)->text(), QStringLiteral("Rol af"));
        // Each keystroke shows glyph 0 and selects the first item.
        EXPECT_EQ(SelectedGlyph(p), 23);
        EXPECT_EQ(p.gpExample->Glyph(), 0);
    }
    p.edSearchName->setText(QStringLiteral("xyz"));
    p.gpExample->SetGlyph(9);
    p.ShowImages(0);
    EXPECT_TRUE(ListedGlyphs(p).empty());
    EXPECT_EQ(p.gpExample->Glyph(), 0);
    EXPECT_EQ(SelectedGlyph(p), -1);
    // The clear button lists all 33 again.
    emit p.btnClearSearch->released();
    EXPECT_TRUE(p.edSearchName->text().isEmpty());
    EXPECT_EQ(ListedGlyphs(p).size(), 33u);
}

TEST(GlyphPicker, TheSelectedRules)
{
    TImageSelHQI p(nullptr);
    struct Case {
        const char *search;
        int selected;
        int item;   // glyph of the selected item, -1 none
        int sample; // glyph shown
    };
    const Case cases[] = {
        {"", 5, 5, 5},       // "Bezoek"
        {"", 32, 32, 32},    // the last
        {"", -1, -1, 0},     // nothing selected
        {"", -2, 0, 0},      // below -1: both 0
        {"rol", 1, 24, 1},   // the item at that place of the shorter list
        {"rol", 5, -1, 5},   // beyond the filtered list: nothing selected
        {"zzz", 3, -1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.search) + " " + std::to_string(c.selected));
        p.edSearchName->setText(QString::fromLatin1(c.search));
        p.ShowImages(c.selected);
        EXPECT_EQ(SelectedGlyph(p), c.item);
        EXPECT_EQ(p.gpExample->Glyph(), c.sample);
    }
    p.edSearchName->clear();
    p.ShowImages(5);
    EXPECT_EQ(p.lvSelection->currentItem()->text(), QStringLiteral("Bezoek"));
}

TEST(GlyphPicker, EnterChoosesTheSelectedItemArrowsMoveAndTheSearchStays)
{
    TImageSelHQI p(nullptr);
    TGlyphView tile(nullptr);
    int changedTo = -1;
    tile.Changed = [&](int g) { changedTo = g; };
    p.ReturnVal = &tile;
    QSignalSpy chosen(&p, &TImageSelHQI::Chosen);

    // Enter with no item selected: nothing.
    p.edSearchName->setText(QStringLiteral("xyz"));
    p.ShowImages(0);
    p.show();
    QTest::keyClick(p.edSearchName, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(changedTo, -1);

    p.edSearchName->setText(QStringLiteral("pijl"));
    p.ShowImages(0);
    ASSERT_EQ(ListedGlyphs(p), (std::vector<int>{20, 21}));
    QTest::keyClick(p.edSearchName, Qt::Key_Down);
    EXPECT_EQ(SelectedGlyph(p), 21);
    QTest::keyClick(p.edSearchName, Qt::Key_Down); // at the end: stays
    EXPECT_EQ(SelectedGlyph(p), 21);
    QTest::keyClick(p.edSearchName, Qt::Key_Up);
    EXPECT_EQ(SelectedGlyph(p), 20);
    QTest::keyClick(p.edSearchName, Qt::Key_Down);
    QTest::keyClick(p.edSearchName, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 21);
    EXPECT_EQ(tile.Glyph(), 21);
    EXPECT_EQ(changedTo, 21);
    EXPECT_EQ(p.gpExample->Glyph(), 21);
    EXPECT_FALSE(p.isVisible());

    // The search text stays for the next use, whose ShowImages applies it.
    p.ShowImages(0);
    EXPECT_EQ(p.edSearchName->text(), QStringLiteral("pijl"));
    EXPECT_EQ(ListedGlyphs(p), (std::vector<int>{20, 21}));
}
