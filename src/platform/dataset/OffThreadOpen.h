#pragma once
// Opening a dataset whose rows take a while to read (a large action table)
// without holding the window: as DataSet::open, but when its provider can
// read on another thread (OffThreadReading, the Firebird provider outside a
// transaction of its connection) the rows are read on a pool thread while
// the window thread waits in its event loop (trv::awaitOffWindowThread: it
// paints and runs its timers, clicks and keys wait, bus words wait for the
// end of the wait). The rows go into a table of their own; the dataset
// opens on them on the window thread as DataSet::open would. Any other
// provider reads in place. Opening the same dataset again while its rows
// are being read fails (EDatabaseError) and leaves that read to open it.
//
// For a screen being shown, where nothing else is under way: the wait runs
// the window's queued work in the middle of the caller.
namespace trv {

class DataSet;

void openOffWindowThread(DataSet &ds);

} // namespace trv
