// The dialog as shown: the window sized to its tabs, and per tab every control of the
// tab laid out inside the window, none over another. With TRAMVELO_SHOTS
// set to a folder, the shown tabs are also saved there as pictures.
#include "DataBoxFixture.h"

#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>

using namespace trv::test;

namespace {

class Layout : public DataBoxFixture {
protected:
    // The visible buttons, labels, radio buttons and sliders of the shown tab.
    static QList<QWidget *> Controls(TDataBox *box)
    {
        QList<QWidget *> out;
        for (QWidget *w : box->tcmain->currentWidget()->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QSlider *>(w)
                || (qobject_cast<QLabel *>(w) && !qobject_cast<QLabel *>(w)->text().isEmpty());
            if (control && w->isVisible())
                out << w;
        }
        return out;
    }
    static void ExpectLaidOut(TDataBox *box)
    {
        const QRect window = box->rect();
        const QList<QWidget *> controls = Controls(box);
        QList<QRect> placed;
        for (QWidget *w : controls) {
            SCOPED_TRACE(w->objectName().toStdString());
            const QRect r(w->mapTo(box, QPoint(0, 0)), w->size());
            EXPECT_TRUE(window.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            EXPECT_GT(r.width(), 8);
            EXPECT_GT(r.height(), 8);
            for (const QRect &other : placed)
                EXPECT_FALSE(r.intersects(other));
            placed << r;
        }
    }
    static void Shoot(TDataBox *box, const QString &file)
    {
        const QString folder = qEnvironmentVariable("TRAMVELO_SHOTS");
        if (!folder.isEmpty())
            box->grab().save(QDir(folder).filePath(file));
    }
};

} // namespace

TEST_F(Layout, TheHCQAndTimerTabsShowEveryControlInsideTheWindow)
{
    TDataBox *box = OpenFor(QStringLiteral("HCQ12"));
    ASSERT_NE(box, nullptr);
    // The room its controls need, not the whole screen: the editor and the
    // picker stay in sight beside it on a screen of 1024 x 768.
    EXPECT_LT(box->width(), 1024);
    EXPECT_LT(box->height(), 768);
    EXPECT_EQ(box->size(), box->sizeHint().expandedTo(box->minimumSizeHint()));
    EXPECT_EQ(Tab(box), QStringLiteral("tiHCQ"));
    ExpectLaidOut(box);
    EXPECT_EQ(Controls(box).count(), 8 /* buttons */ + 8 /* labels */);
    Shoot(box, QStringLiteral("databox-hcq.png"));
    box->close();

    box = OpenFor(QStringLiteral("P1"));
    ASSERT_NE(box, nullptr);
    box->rbMin->setChecked(true);
    box->tbTimerVal->setValue(90);
    ExpectLaidOut(box);
    Shoot(box, QStringLiteral("databox-timer.png"));
}

// Every tab, chosen by hand, the longest captions and the filled lists in place.
TEST_F(Layout, EveryTabKeepsItsControlsInsideTheWindow)
{
    TDataBox *box = OpenFor(QStringLiteral("RGBW"));
    ASSERT_NE(box, nullptr);
    box->cmbRGBWSelectColor->setCurrentIndex(6);
    box->close();
    box = OpenFor(QStringLiteral("HQIN"));
    ASSERT_NE(box, nullptr);
    box->close();
    box = OpenFor(QStringLiteral("NUVO"));
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < box->tcmain->count(); ++i) {
        QWidget *tab = box->tcmain->widget(i);
        SCOPED_TRACE(tab->objectName().toStdString());
        ShowTab(box, tab->objectName());
        ExpectLaidOut(box);
        EXPECT_EQ(Controls(box).isEmpty(), tab == box->tiQAJ24);
        Shoot(box, QStringLiteral("databox-%1.png").arg(tab->objectName()));
    }
}
