#pragma once
// The grid of an editor that shows its action lines one row a line
// (grdData): whole rows selected, one at a time, nothing edited in place,
// no row numbers of its own, and a hidden column holding each row's
// ACTIONNR, which the editor reads to find the row's line.
class QTableWidget;
class QWidget;

QTableWidget *BuildLineGrid(QWidget *parent, int columns, int actionNrColumn);
