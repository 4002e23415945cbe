#pragma once
// An attachment of a database kept by a thread of its own, so that the
// dear ends of an attachment happen there and not on the caller's thread:
// the engine starts a database up when its first attachment of the process
// comes (it reads the file's header and first pages, and the first one of
// the process also loads the engine and its plugins) and shuts it down when
// the last one goes (its pages written back). While a hold keeps a database
// attached, the window thread's own attachment and detachment of it are
// the cheap ones in between.
//
//   trv::db::AttachmentHold hold(params);   // attaches on its thread
//   if (!hold.awaitAttached())              // the window keeps painting
//       report(hold.errorClass(), hold.errorMessage());
//   db.open();                              // a second attachment: short
//   ...                                     // hold gone: detached (short,
//                                           // db is still attached)
//
//   AttachmentHold last(db.params());       // or: handing the last
//   last.awaitAttached();                   // detachment over
//   db.close();                             // short
//   last.awaitReleased();                   // the shut-down on its thread,
//                                           // the window painting
//
// Made, awaited and destroyed on one thread (any). Once a hold is gone its
// attachment is gone too: the destructor waits for the detachment (without
// running the event loop: awaitReleased first where it may be the last).
// The attachment belongs to the hold's thread (Qt SQL connections are per
// thread) and does nothing but hold: no statement runs on it.
#include "platform/db/Database.h"

#include <QFuture>
#include <QString>
#include <memory>

namespace trv::db {

class AttachmentHold {
public:
    explicit AttachmentHold(const ConnectionParams &params);
    ~AttachmentHold();
    AttachmentHold(const AttachmentHold &) = delete;
    AttachmentHold &operator=(const AttachmentHold &) = delete;

    // Returns once the attachment was made or refused: true when made. On
    // the window thread its event loop runs meanwhile, clicks and keys held
    // back (see trv::awaitFuture).
    bool awaitAttached();
    // Whether the attachment was made (false until it is).
    bool attached() const;
    // The refusal (the class and text Database::open throws); empty while
    // none.
    QString errorClass() const;
    QString errorMessage() const;
    // Lets go and returns once the hold's thread has detached, the window
    // thread's event loop running meanwhile as in awaitAttached.
    void awaitReleased();

private:
    void release();

    struct State;
    std::shared_ptr<State> m_state;
    QFuture<void> m_tried;
    QFuture<void> m_done;
};

} // namespace trv::db
