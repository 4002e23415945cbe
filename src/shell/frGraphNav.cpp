/*
 * Builds a stack of three pages, each holding one centred picture label that takes the whole page.
 * Names count from 1 but stack positions from 0, so tiNavScreen1 is at index 0 and tiNavScreen3 at
 * 2.
 */
#include "shell/frGraphNav.h"

#include "platform/ui/NamedWidgets.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

TframeGraphNav::TframeGraphNav(QWidget *owner) : QWidget(owner)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tcNavScreens = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcNavScreens"));
    for (int i = 1; i <= 3; ++i) {
        auto *pg = trv::ui::named<QWidget>(tcNavScreens, QStringLiteral("tiNavScreen%1").arg(i));
        auto *pl = new QVBoxLayout(pg);
        auto *img = trv::ui::label(pg, QStringLiteral("imgNavScreen%1").arg(i));
        img->setAlignment(Qt::AlignCenter);
        pl->addWidget(img, 1);
        tcNavScreens->addWidget(pg);
    }
    l->addWidget(tcNavScreens, 1);
}
