#pragma once
// The standard fuse types of a project.
#include <QString>
#include <QStringList>

namespace trv::db { class Database; }

class TFuseSett {
public:
    // The 16 standard types, two-pole then four-pole, in the order they are added.
    static QStringList DefaultFuseTypes();
    // Appends the 16 standard types to FUSETYPE (types already there stay),
    // each name in all four language columns. Returns "OK", or
    // "Exception: TFuseSett.MakeDefaultFuses; " + message (also logged).
    static QString MakeDefaultFuses();                       // on the open project
    static QString MakeDefaultFuses(trv::db::Database &db);
};
