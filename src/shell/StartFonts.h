#pragma once
// The font configuration (its files parsed, the font caches mapped: 6-10 ms)
// is what the first text laid out waits for, the splash's: a thread loads
// it beside the application's making; the library is the one the windows
// use, mapped with them. The caller joins the thread before its first text:
// the library does not wait for a load under way elsewhere but starts one of
// its own, and the two would parse the same files side by side. Should it
// fail, the first text loads it as before; `failure` says why, read once the
// thread has ended. The thread uses nothing of Qt: it may run before and
// beside the application's making.
#include <QString>
#include <thread>

std::jthread LoadFontConfiguration(QString &failure);
