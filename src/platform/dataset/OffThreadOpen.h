#pragma once
// Opening a dataset whose rows take a while to read (a large action table)
// without holding the window: as DataSet::open, but when its provider can
// read on another thread (OffThreadReading, the Firebird provider outside a
// transaction of its connection) the rows are read on a pool thread while
// the window thread waits in its event loop (trv::awaitOffWindowThread: it
// paints; clicks and keys wait, and bus words and timers' time-outs wait for
// the end of the wait). The rows go into a table of their own; the dataset
// opens on them on the window thread as DataSet::open would. Any other
// provider reads in place. Opening the same dataset again while its rows
// are being read fails (EDatabaseError) and leaves that read to open it.
// What only the read needed is let go, and the freed memory given back to
// the system, on the pool thread as well. The connection closed meanwhile
// (the window closed while it waited) stops the read between two rows and
// the open fails (EDatabaseError): the dataset stays closed.
//
// For a screen being shown, where nothing else is under way: the wait runs
// the window's queued calls in the middle of the caller (a timer's step, a
// bus word, does not: it finds the screen open).
namespace trv {

class DataSet;

void openOffWindowThread(DataSet &ds);

} // namespace trv
