#pragma once
// The program's main block: start-up, single instance, message loop.
#include <QString>
#include <memory>

class TBusDataKVS;
class TDataModuleKVS;
class TMainform;
class ZavBusConnection;

struct TProgramStart;

// The program from its splash on: the application exists, the instance
// lock is held and the splash is shown (see shell/ProgramStart.h). When
// another process holds the lock, only TellRunningInstance.
int RunTramvelo(const TProgramStart &start);

// A start while another process holds the instance lock: the user is told
// that Tramvelo runs already, and which process (pid; 0 when unknown), in
// the language of the settings; when that process does not answer, how to
// let it go on (stopped) or end it (stuck). Nothing else is opened or
// written: the running one has the settings and the project. Returns the
// exit code.
int TellRunningInstance(qint64 pid);
// A start that cannot open or lock the instance lock's file (error: the
// errno, why: the system's words, which go to the log) tells the user what
// stands in the way and what to do, the same way, and does not start: it
// cannot know whether another instance runs. Returns the exit code (1).
int TellLockNotOpened(const QString &file, int error, const QString &why);

// The splash of the start ("Application Starting! Please wait..."). Meanwhile
// a worker thread loads the image-format plugins, which the first picture of
// the window (the menu bar's own icon) would otherwise load on the window
// thread while the window is being made.
void ShowStartSplash();


// SIGTERM and SIGINT close the window the normal way (which saves the
// project) while `running` is true (the window's loop turns), and end the
// waits under way; the database's client library is kept from ending the
// attachments on the same signal. The one-argument form: a window that
// runs throughout.
void CloseOnSignals(std::unique_ptr<TMainform> &mainform, const bool &running);
void CloseOnSignals(std::unique_ptr<TMainform> &mainform);
// The program's end after the message loop, in its order: the window (its
// close ran already), the bus link, every open table saved and closed, the
// database connection last. Each pointer may be empty.
void EndTramvelo(std::unique_ptr<TMainform> &mainform, std::unique_ptr<ZavBusConnection> &bus,
                 std::unique_ptr<TDataModuleKVS> &dm);

// Ties the bus link to the shared data module: the member and action line it
// programs, the offline queue, the member editors' parameter hook and the
// decoder's day file. busData must outlive the link.
void WireBusLink(ZavBusConnection &bus, TBusDataKVS &busData);
// Hands the link's words and events to the window's decoder and gives the
// decoder the routes whose targets exist from the start.
void WireMainformDecoder(TMainform &mainform, ZavBusConnection &bus);
