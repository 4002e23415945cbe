#pragma once
// The members waiting on the to-synchronise list (TOSYNC), as the project
// database holds them once the offline queue's writer of a data module has
// stored what it was given. Header-only; window thread.
#include "data/DataMod.h"
#include "data/ToSyncWriter.h"
#include "platform/db/Database.h"
#include "support/TestSupport.h"

#include <QSqlRecord>
#include <QStringList>

namespace trv::test {

// Until the writer has stored and settled every row it was given: it works
// on a thread of its own, which a quiet window loop does not show.
inline void ToSyncSettled(TDataModuleKVS &dm)
{
    if (TToSyncWriter *w = dm.ToSyncWriter())
        waitFor([w] { return w->Pending() == 0; });
}

inline QStringList ToSyncInFile(TDataModuleKVS &dm, db::Database &db)
{
    ToSyncSettled(dm);
    QStringList out;
    for (const QSqlRecord &r : db.select(QStringLiteral("SELECT MEMBERID FROM TOSYNC ORDER BY TOSYNCID")))
        out << r.value(0).toString();
    return out;
}

} // namespace trv::test
