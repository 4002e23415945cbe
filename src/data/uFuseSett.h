#pragma once
// The standard fuse types of a project.
#include <QString>
#include <QStringList>

namespace trv::db { class Database; }
namespace trv { class DataSet; }

class TFuseSett {
public:
    // The 16 standard types, two-pole then four-pole, in the order they are added.
    static QStringList DefaultFuseTypes();
    // Appends the 16 standard types to FUSETYPE (types already there stay),
    // each name in all four language columns. Returns "OK", or
    // "Exception: TFuseSett.MakeDefaultFuses; " + message (also logged).
    // On the open project, through a private instance of the data module
    // (local database or home server alike).
    static QString MakeDefaultFuses();
    // Appended and posted through an open fuse-type dataset.
    static QString MakeDefaultFuses(trv::DataSet &cdsFuseType);
    // Straight into a database (the schema upgrade).
    static QString MakeDefaultFuses(trv::db::Database &db);
};
