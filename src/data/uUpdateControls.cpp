/*
 * Shows member states in two lists: on or off at once for a single member, and the state or time
 * text for the whole member list after a read in the background. That refresh moves between
 * threads: the window thread takes the ids, a worker reads states and member types into maps, and
 * a queued call brings them back to the window thread, where PowerTimeText makes each text. An
 * atomic flag spans the whole trip, so one refresh runs at a time, and each way out has to clear
 * it.
 */
#include "data/uUpdateControls.h"

#include "data/HCQSett.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/PHQSett.h"
#include "data/QTHSett.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteProvider.h"
#include "platform/core/Threads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

void TUpdateControls::UpdateControls(IMemberStateList *list, const QString &IDMon, int fct)
{
    // Only 1 (off) and 3 (on) change an item; other values leave the list as it is.
    if (!list || (fct != 1 && fct != 3))
        return;
    try {
        // The walk does not stop at the first match, so a member listed more than once is set
        // everywhere.
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->ItemMemberID(i) == IDMon)
                list->SetItemOnOff(i, fct == 3);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TUpdateControls.UpdateControls"), e);
    }
}

void TUpdateControls::UpdateControlsMemberList(const QString &IDMon, int fct)
{
    UpdateControls(MemberList, IDMon, fct);
}

void TUpdateControls::UpdateControlsSelection(const QString &IDMon, int fct)
{
    UpdateControls(Selection, IDMon, fct);
}

QString TUpdateControls::PowerTimeText(int MemberType, const TMemberStates::State &s, bool *unchanged)
{
    *unchanged = false;
    switch (MemberType) {
    case 7: return TQTHSett::TranslateHGWData(s.State);
    case 31: return THCQSett::TranslateHGWData(s.State);
    case 11: return TPHQSett::TranslateHGWData(s.State);
    // Tells the caller to keep the text the item has, which differs from an empty text: that one
    // clears it.
    case 33: *unchanged = true; return {};
    default: {
        // A total of 1 hour, 5 minutes and 9 seconds gives "01:05:09". An invalid total is taken
        // as midnight, and midnight shows as empty text.
        const QString t = (s.Total.isValid() ? s.Total : QTime(0, 0)).toString(QStringLiteral("hh:mm:ss"));
        return t == QLatin1String("00:00:00") ? QString() : t;
    }
    }
}

TMemberStates TUpdateControls::ReadStatesFromHomeServer()
{
    // Providers of their own on the shared connection object, whose calls
    // each run on a connection of the calling thread.
    auto &conn = ZavDSConnectionRemote::instance().sqlHGW;
    const QString cls = ZavDSConnectionRemote::instance().dspcHGW.serverClassName();
    TMemberStates out;
    {
        trv::remote::RemoteDataProvider p(conn, cls, QStringLiteral("dspMState"));
        trv::FetchRequest rq;
        rq.fields = {trv::FieldDef::string(QStringLiteral("MEMBERID"), 20), trv::FieldDef::string(QStringLiteral("STATE"), 80),
                     trv::FieldDef::time(QStringLiteral("TOTAL"))};
        const trv::FetchResult r = p.fetch(rq);
        // Columns are looked up by name in the answer, so their order there does not matter. A
        // negative index means the column is absent; without MEMBERID every key is empty and no
        // row is kept.
        const int id = trv::indexOfField(r.fields, QStringLiteral("MEMBERID"));
        const int st = trv::indexOfField(r.fields, QStringLiteral("STATE"));
        const int tot = trv::indexOfField(r.fields, QStringLiteral("TOTAL"));
        for (const auto &row : r.rows) {
            const QString key = id >= 0 ? row[id].toString() : QString();
            // The first row of a member wins; later ones with the same id are ignored.
            if (key.isEmpty() || out.States.contains(key))
                continue;
            TMemberStates::State s;
            s.State = st >= 0 ? row[st].toString() : QString();
            // A value that does not convert to a time is read as date and time, and only its time
            // part is kept. Without a value Total stays invalid, which PowerTimeText accepts.
            if (tot >= 0 && row[tot].isValid())
                s.Total = row[tot].canConvert<QTime>() ? row[tot].toTime() : row[tot].toDateTime().time();
            out.States.insert(key, s);
        }
    }
    {
        trv::remote::RemoteDataProvider p(conn, cls, QStringLiteral("dspMembers"));
        trv::FetchRequest rq;
        rq.fields = {trv::FieldDef::string(QStringLiteral("MEMBERID"), 20), trv::FieldDef::integer(QStringLiteral("MEMBERTYPE"))};
        const trv::FetchResult r = p.fetch(rq);
        const int id = trv::indexOfField(r.fields, QStringLiteral("MEMBERID"));
        const int ty = trv::indexOfField(r.fields, QStringLiteral("MEMBERTYPE"));
        for (const auto &row : r.rows) {
            const QString key = id >= 0 ? row[id].toString() : QString();
            // Here too the first row wins. Without the type column the type is 0, which
            // PowerTimeText treats with its default case, the time text.
            if (!key.isEmpty() && !out.MemberTypes.contains(key))
                out.MemberTypes.insert(key, ty >= 0 ? row[ty].toInt() : 0);
        }
    }
    return out;
}

void TUpdateControls::UpdateMemberListTimes()
{
    // Sets the flag and tests its old value in one step. A call made during a refresh returns at
    // once, and OnRefreshEnded is not called for it.
    if (UpdatingMemberListTimes.exchange(true))
        return;
    trv::logInfo(QStringLiteral("Start TUpdateControls.UpdateMemberListTimes"));
    auto finish = [] {
        trv::logInfo(QStringLiteral("Stop TUpdateControls.UpdateMemberListTimes"));
        // Cleared before the callback, so OnRefreshEnded may itself start the next refresh.
        UpdatingMemberListTimes = false;
        if (OnRefreshEnded)
            OnRefreshEnded();
    };
    // The ids are taken here, on the window thread, so a refill of the list
    // during the read cannot race the walk.
    QStringList ids;
    try {
        if (MemberList)
            for (int i = 0; i < MemberList->ItemCount(); ++i)
                ids << MemberList->ItemMemberID(i);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TUpdateControls.UpdateMemberListTimes"), e);
        finish();
        return;
    }
    QObject *context = QCoreApplication::instance();
    if (!context || ids.isEmpty()) {
        finish();
        return;
    }
    QPointer<QObject> guard(context);
    // Copied on the window thread, so replacing ReadStates later does not touch the read under
    // way.
    std::function<TMemberStates()> read = ReadStates ? ReadStates : &ReadStatesFromHomeServer;
    (void)QtConcurrent::run(&trv::peerThreads(), [guard, read, ids, finish]() {
        // The worker fills both before it posts the queued call and leaves them alone afterwards,
        // so the window thread reads them without a lock. Sharing them also saves copying the
        // maps.
        auto states = std::make_shared<TMemberStates>();
        auto failure = std::make_shared<QString>();
        try {
            *states = read();
        } catch (const std::exception &e) {
            *failure = trv::exceptionClassName(e) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        // With the application object gone there is no thread to return to: only the flag is
        // cleared, and finish, which would call OnRefreshEnded, is not run.
        if (!guard) {
            UpdatingMemberListTimes = false;
            return;
        }
        QMetaObject::invokeMethod(
            guard.data(),
            [ids, states, failure, finish]() {
                // Empty means success. A failure text contains at least ": ", so an exception
                // without a message is still recognised.
                if (!failure->isEmpty()) {
                    trv::logError(QStringLiteral("TUpdateControls.UpdateMemberListTimes"), *failure);
                    finish();
                    return;
                }
                try {
                    for (int i = 0; i < ids.size(); ++i) {
                        const QString &id = ids.at(i);
                        const auto st = states->States.constFind(id);
                        // A member missing from either map is logged and its item keeps the old
                        // text; the walk goes on with the next one.
                        if (st == states->States.constEnd()) {
                            trv::logInfo(QStringLiteral("Member: ") + id + QStringLiteral(" NOT located in LcdsMState"));
                            continue;
                        }
                        const auto ty = states->MemberTypes.constFind(id);
                        if (ty == states->MemberTypes.constEnd()) {
                            trv::logInfo(QStringLiteral("Member: ") + id + QStringLiteral(" NOT located in LcdsMembers"));
                            continue;
                        }
                        // The list may have been refilled meanwhile: only an
                        // item that still shows this member is written.
                        IMemberStateList *list = MemberList;
                        // If item 2 showed member A when the ids were taken and shows B now, it is
                        // skipped. The pointer is read anew for each item because the list itself
                        // may have gone.
                        if (!list || i >= list->ItemCount() || list->ItemMemberID(i) != id)
                            continue;
                        bool unchanged = false;
                        const QString text = PowerTimeText(ty.value(), st.value(), &unchanged);
                        if (!unchanged)
                            list->SetItemPowerTime(i, text);
                    }
                } catch (const std::exception &e) {
                    // An exception ends the walk, items already written keep their new text, and
                    // finish still runs below.
                    trv::logException(QStringLiteral("TUpdateControls.UpdateMemberListTimes"), e);
                }
                finish();
            },
            Qt::QueuedConnection);
    });
}
