#pragma once
// Field definitions of the in-memory datasets and the registry that holds
// them per table, so that every dataset of a table is built from one list.
#include <QList>
#include <QString>
#include <QVariant>

namespace trv {

enum class FieldType {
    Integer,  // 32-bit integer
    AutoInc,  // 32-bit integer numbered by the dataset when left empty
    Float,    // double
    String,   // text of at most size characters (longer values are cut)
    Boolean,  // true/false; reads and writes -1/0 as an integer
    DateTime, // date and time
    Date,     // date only
    Time,     // time of day
    Blob,     // raw bytes
};

enum class FieldKind {
    Data,         // stored column
    Calculated,   // computed by the onCalcFields handler, never stored
    InternalCalc, // computed, kept with the row in memory and in packets
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // String: maximum length (0: no limit); a packet's fixed type: its WIDTH
    bool required = false;
    FieldKind kind = FieldKind::Data;
    // How a data packet declared the column (fieldtype, SUBTYPE, DECIMALS),
    // kept so that a packet read and written again declares it alike: an i2
    // stays i2, a fixed column keeps WIDTH and DECIMALS. Empty for columns
    // defined in code; the value itself is held as `type` says.
    QString packetType;
    QString packetSubtype;
    int decimals = 0;

    bool isCalculated() const { return kind != FieldKind::Data; }

    static FieldDef make(const QString &name, FieldType type, int size = 0)
    {
        FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        return d;
    }
    static FieldDef integer(const QString &name) { return make(name, FieldType::Integer); }
    static FieldDef autoInc(const QString &name) { return make(name, FieldType::AutoInc); }
    static FieldDef floating(const QString &name) { return make(name, FieldType::Float); }
    static FieldDef string(const QString &name, int size) { return make(name, FieldType::String, size); }
    static FieldDef boolean(const QString &name) { return make(name, FieldType::Boolean); }
    static FieldDef dateTime(const QString &name) { return make(name, FieldType::DateTime); }
    static FieldDef date(const QString &name) { return make(name, FieldType::Date); }
    static FieldDef time(const QString &name) { return make(name, FieldType::Time); }
    static FieldDef blob(const QString &name) { return make(name, FieldType::Blob); }

    FieldDef calculated() const { FieldDef d = *this; d.kind = FieldKind::Calculated; return d; }
    FieldDef internalCalc() const { FieldDef d = *this; d.kind = FieldKind::InternalCalc; return d; }
    FieldDef asRequired() const { FieldDef d = *this; d.required = true; return d; }

    bool operator==(const FieldDef &o) const;
};

using FieldDefList = QList<FieldDef>;

QString fieldTypeName(FieldType t);

// Case-insensitive position of a name in a list, -1 when absent.
int indexOfField(const FieldDefList &defs, const QString &name);

// Adds def to defs; a calculated definition replaces a stored column of the
// same name (the column is then neither read nor written).
void addFieldDef(FieldDefList &defs, const FieldDef &def);

// Converts a value to the field's storage type. A null (invalid) variant
// stays null; strings are cut to the field's size. Returns false and fills
// *error when the value does not fit the type.
bool coerceValue(const FieldDef &def, const QVariant &in, QVariant &out, QString *error = nullptr);

// The table registry: field lists by table name (case-insensitive), filled
// once at start by the data layer and read by every dataset of the table.
class FieldRegistry {
public:
    static void define(const QString &table, const FieldDefList &fields);
    static bool contains(const QString &table);
    // Throws trv::Error for an unknown table.
    static FieldDefList fields(const QString &table);
    static QStringList tables();
    static void clear();
};

} // namespace trv
