/*
 * Sets up the grid that shows action lines; filling it is left to the editor.
 */
#include "editors/LineGrid.h"

#include "platform/ui/NamedWidgets.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget *BuildLineGrid(QWidget *parent, int columns, int actionNrColumn)
{
    auto *grid = trv::ui::named<QTableWidget>(parent, QStringLiteral("grdData"));
    grid->setColumnCount(columns);
    // Needs the column count set first, since hiding a column that does not exist yet has no
    // effect.
    grid->setColumnHidden(actionNrColumn, true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}
