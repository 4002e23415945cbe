#pragma once
// One holder at a time of a lock file among the user's processes, for the
// program's single instance. The lock is the kernel's advisory lock on the
// open file: it goes when the holder unlocks, closes or ends in any way (a
// crash or `kill -9` leaves nothing that blocks the next start), and taking
// it writes nothing that must reach the disk first, so a start on a busy
// disk does not wait for one. The file stays, holding the last holder's
// process id on a line of kHolderLineWidth bytes (padded with blanks).
#include <QString>

namespace trv {

class InstanceLock {
public:
    static constexpr int kHolderLineWidth = 11;

    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock without waiting: false when another holder has it (a
    // running process: the kernel drops the lock with its holder) or the
    // file cannot be opened or locked (openError() then says why).
    bool tryLock();
    // Why the last tryLock could not open or lock the file, in the
    // system's words (a folder that is missing or not writable, a file of
    // another user that this one may not write, as one left by a start
    // with sudo, a file system without locks), and its errno; empty and 0
    // when it could, and the lock was held by another holder.
    QString openError() const { return m_openError; }
    int openErrno() const { return m_openErrno; }
    // How process pid goes on, throughout a short look (some 300 ms):
    // stopped (a signal, a debugger: `kill -CONT` lets it go on) or stuck
    // in the kernel, so that it cannot answer its user; a pid that names
    // no process answers.
    enum class Going { Answers, Stopped, Stuck };
    static Going howItGoes(qint64 pid);
    // The process id the file names as its holder (the last one, when
    // nobody holds it now); 0 when it names none.
    qint64 holder() const;
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

private:
    QString m_path;
    QString m_openError;
    int m_openErrno = 0;
    int m_fd = -1;
};

} // namespace trv
