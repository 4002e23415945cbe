// Buttons made with a caption of one symbol are marked for the style (no
// padding at their sides, so the symbol shows whole, and the width of a
// small square button at the least); a caption of a word, a digit or two
// symbols is a text button's.
#include "platform/ui/NamedWidgets.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(SymbolButton, OneSymbolIsMarkedAndKeepsASquaresWidth)
{
    struct Case {
        QString caption;
        bool symbol;
    };
    const std::vector<Case> cases{
        {QStringLiteral("+"), true},
        {QStringLiteral("\u270E"), true},         // ✎
        {QStringLiteral("\u21C5"), true},         // ⇅
        {QStringLiteral(" ? "), true},            // blanks around it
        {QStringLiteral("\U0001F50D"), true},     // one symbol of two UTF-16 units
        {QStringLiteral("1"), false},             // a digit is text
        {QStringLiteral("f"), false},
        {QStringLiteral("OK"), false},
        {QStringLiteral("<<"), false},
        {QString(), false},
    };
    QWidget parent;
    for (const Case &c : cases) {
        QPushButton *b = trv::ui::button(&parent, QStringLiteral("btnTest"), c.caption);
        EXPECT_EQ(b->property("trvSymbol").toBool(), c.symbol) << c.caption.toStdString();
        EXPECT_EQ(b->minimumWidth(), c.symbol ? trv::ui::kSymbolButtonWidth : 0) << c.caption.toStdString();
    }
}
