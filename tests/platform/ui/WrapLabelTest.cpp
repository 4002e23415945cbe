// A wrapping label that breaks a word longer than its line: laid out in a
// column narrower than the word, it asks for no more width than a few
// characters, is given the height of every line, and shows every character.
#include "platform/ui/WrapLabel.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The rightmost column of the label's picture that is not its background.
int lastInkColumn(QWidget *w)
{
    const QImage image = w->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, 0);
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background)
                return x;
    return -1;
}

} // namespace

TEST(WrapLabel, ALongWordWrapsInsideTheWidthItIsGiven)
{
    struct Case {
        const char *what;
        QString text;
        int width;
    };
    const QString word(90, QLatin1Char('x'));
    const std::vector<Case> cases{
        {"a name of one long word", QStringLiteral("Verlichting ") + word, 200},
        {"words that fit their lines", QStringLiteral("Relais keuken -> Toggle (@ Indrukken)"), 120},
        {"a last word wider than the line", QStringLiteral("(2.17) Relais keuken -> Toggle (@ Indrukken)"), 60},
    };
    for (const Case &c : cases) {
        QWidget column;
        column.setFixedWidth(c.width);
        auto *v = new QVBoxLayout(&column);
        v->setContentsMargins(0, 0, 0, 0);
        auto *l = new trv::ui::WrapLabel(&column, QStringLiteral("lblName"));
        l->setText(c.text);
        v->addWidget(l);
        v->addStretch();
        column.show();
        QApplication::processEvents();

        const QFontMetrics fm = l->fontMetrics();
        EXPECT_LE(l->minimumSizeHint().width(), fm.horizontalAdvance(QStringLiteral("MMMM"))) << c.what;
        EXPECT_EQ(l->width(), c.width) << c.what;
        // Every line's height is given: at least as many lines as the text
        // takes widths of the label.
        const int lines = (fm.horizontalAdvance(c.text) + c.width - 1) / c.width;
        EXPECT_GE(l->height(), lines * fm.lineSpacing()) << c.what;
        EXPECT_EQ(l->height(), l->heightForWidth(l->width())) << c.what;
        // Ink stays inside the label (nothing drawn past its right edge is
        // what a cut word looks like: the text would end at the edge).
        EXPECT_LT(lastInkColumn(l), c.width - 1) << c.what;
    }
}
