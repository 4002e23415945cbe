/*
 * Builds the tree of bus power supplies and the members they feed. Each activation reads supplies
 * and members afresh, so changes made elsewhere show up when the page is opened again. The members
 * are matched to a supply by comparing ids as text, and the supply's caption is completed only
 * after its members have been added up.
 */
#include "shell/frBusPower.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "shell/StructureData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace {

// A load, and so the sum of the loads. BUS_LOAD is a single-precision
// column: seven digits show what was stored (0.16, not 0.159999996423721).
QString loadText(double load)
{
    return QString::number(load, 'g', 7);
}

} // namespace

TframeBusPower::TframeBusPower(QWidget *owner) : QWidget(owner)
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    btnBack = trv::ui::button(this, QStringLiteral("btnBack"), QStringLiteral("<"), QStringLiteral("Keer terug naar het hoofdscherm"));
    auto *title = structure::Caption(this, QStringLiteral("BusVoeding"), 4);
    top->addWidget(btnBack);
    top->addWidget(title, 1);
    root->addLayout(top);
    tvBusPower = trv::ui::named<QTreeWidget>(this, QStringLiteral("tvBusPower"));
    tvBusPower->setHeaderHidden(true);
    root->addWidget(tvBusPower, 1);
    connect(btnBack, &QPushButton::clicked, this, [] {
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->btnHomeClick();
    });
}

void TframeBusPower::ActivateTheFrame()
{
    FillBusPowerTree();
}

void TframeBusPower::FillBusPowerTree()
{
    // Declared before the guarded part, so it lives until the whole fill is over.
    const structure::TreeRefill refill(tvBusPower);
    page.Guard(QStringLiteral("FillBusPowerTree"), [&] {
        auto p = structure::PrivateModule();
        trv::DataSet &src = *p->cdsBUS_PWSOURCE;
        trv::DataSet &m = *p->cdsMembers;
        // Taken off before the dataset is opened, so no calculated fields are worked out for the
        // rows; this module is private, so other users of the members keep their handler.
        m.onCalcFields = nullptr;
        structure::Open(&src);
        structure::Open(&m);
        src.setIndexFieldNames(QStringLiteral("PWSOURCEID"));
        // The members are run through once per supply: 3 supplies and 40 members read 120 rows.
        for (src.first(); !src.eof(); src.next()) {
            const QString id = structure::IdText(src, QStringLiteral("PWSOURCEID"));
            QTreeWidgetItem *item = structure::AddItem(tvBusPower, nullptr,
                                                       src.fieldByName(QStringLiteral("DESCRIPTION")).asString(), id);
            double sum = 0;
            for (m.first(); !m.eof(); m.next()) {
                const double load = m.fieldByName(QStringLiteral("BUS_LOAD")).asFloat();
                // A supply without an id takes no members, as otherwise every member with an empty
                // BUS_PWR would match it. Writing the test as !(load > 0) drops zero and negative
                // loads and also a value that is not a number.
                if (id.isEmpty() || m.fieldByName(QStringLiteral("BUS_PWR")).asString() != id || !(load > 0))
                    continue;
                sum += load;
                structure::AddItem(tvBusPower, item,
                                   QLatin1Char('(') + loadText(load)
                                       + QStringLiteral(") ") + m.fieldByName(QStringLiteral("GROUP")).asString()
                                       + QLatin1Char('.') + m.fieldByName(QStringLiteral("ADDRESS")).asString()
                                       + QLatin1Char(' ') + m.fieldByName(QStringLiteral("NAME")).asString()
                                       + QStringLiteral(", ") + m.fieldByName(QStringLiteral("VERSION")).asString(),
                                   m.fieldByName(QStringLiteral("MEMBERID")).asString());
            }
            // Only now is the sum known. Three members of 0.16 give "(Busload: 0.48)", and a
            // supply without members ends in "(Busload: 0)".
            item->setText(0, item->text(0) + QStringLiteral(" (Busload: ") + loadText(sum) + QLatin1Char(')'));
        }
    });
}
