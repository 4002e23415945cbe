#pragma once
// The register map: which action line (ACTIONNR) of which member type's
// action table holds what. One table entry per action table, each a list of
// roles; a role covers a closed range of lines (or repeated blocks of one),
// carries the Dutch role text the where-used search shows and the key of the
// editor that edits those lines. Lines that fall in no role have no
// location.
//
// The map is data (Tables()), the rule that reads it is one function
// (Locate) for every table: given a line and its owning member it yields
// the role text, the detail text appended after it and the editor key, or
// nothing. The where-used search, deleting and changing members and the
// action-target picker all read this one map.
//
// Two details need other rows than the line itself: the step machine's name
// (the member named by the host's start line) and a clock's time text (the
// register-1 row of its time switch). Locate asks them of a TLineLookups;
// TProjectLookups answers them from the shared data module through private
// cursors, so the shared cursors never move. Window thread.
#include <QHash>
#include <QList>
#include <QString>
#include <limits>
#include <memory>
#include <optional>

class TDataModuleKVS;
namespace trv {
class DataSet;
}

namespace regmap {

// Open end of a range or of a run of blocks.
inline constexpr int kNoEnd = std::numeric_limits<int>::max();

// What the line's location carries beside its role text.
enum class TAppend {
    None,
    AndText,     // detail: the owner's ANDTEXT
    OrText,      // detail: the owner's ORTEXT
    StepMachine, // detail: the NAME of the member the owner's start line names
    ClockTime,   // appended to the role text: the time switch's time text
};

// One role. Block b (from 0) covers lines first + b*stride .. last + b*stride;
// its number is numberFrom + b and stands for "%1" in the texts.
struct TRole {
    int first = 0;
    int last = 0;
    QString text;                 // role text exactly, trailing blanks kept
    TAppend append = TAppend::None;
    QString editorKey;            // empty: the table's key
    int blocks = 1;               // kNoEnd: blocks follow one another without end
    int stride = 0;
    int numberFrom = 1;
    QString firstLineText;        // the text of a block's first line, when it differs
    QString textWhenFunction;     // the text when the line's FUNCTION is not 0
    int pinsBelow = 0;            // only on an owner whose PINS is below this (0: any)
    int noSwitch = -1;            // a line whose SWITCH holds this has no location
};

// One action table.
struct TTable {
    QString table;          // table name ("SWC")
    QString dataSet;        // component name of its dataset ("cdsSWC")
    QList<int> memberTypes; // the member types whose lines it holds
    QString editorKey;      // the editor of its lines
    QList<TRole> roles;     // first matching role wins
    int stepStartLine = 0;  // the line that names the step machine (logic hosts)
    bool hasOwner = true;   // false: rows have no MEMBERID (bus reactions, app buttons)
    bool byButton = false;  // app designer buttons: every row is a result, no line numbers
    bool searched = true;   // read by the where-used search
};

// Every action table: first the tables the where-used search walks, in its
// order, then the app designer's button tables, then those it does not read.
const QList<TTable> &Tables();
// By table name or dataset name (case-insensitive); null when unknown.
const TTable *FindTable(const QString &name);
// The table that holds a member type's lines; null for a type without one.
const TTable *TableOfMemberType(int memberType);

// The owner's fields a rule reads.
struct TOwner {
    QString memberId;
    QString name;
    int group = 0;
    int address = 0;
    int memberType = 0;
    QString version;
    int pins = 0;
    QString andText;
    QString orText;
};

// The line's fields a rule reads.
struct TLine {
    int actionNr = 0;
    int function = 0;
    int switchNr = 0;
};

// The register-1 row of a time switch.
struct TClockRow {
    int dow = 0;
    int hrs = 0;
    int min = 0;
    int day = 0;
    int mon = 0;
    bool on = false;
};

class TLineLookups {
public:
    virtual ~TLineLookups() = default;
    // The NAME of the member whose MEMBERID the owner's line startLine of
    // table holds in ACTIONID; empty when there is no such line or member.
    virtual QString StepMachineName(const QString &table, const QString &ownerId, int startLine) = 0;
    // The owner's clock row at line with REGISTER 1.
    virtual std::optional<TClockRow> ClockRow(const QString &ownerId, int line) = 0;
};

struct TLocation {
    QString role;
    QString detail;
    QString editorKey;
};

// The location of a line of table, owned by owner; nothing when the line
// has no role. lookups may be null when the table needs none.
std::optional<TLocation> Locate(const TTable &table, const TLine &line, const TOwner &owner,
                                TLineLookups *lookups);

// The day text of a clock's DOW: a day-list index for "RTC_81" and
// "RTC_82", a day mask (bit 0 Monday .. bit 6 Sunday) for every other
// version.
QString ClockDayText(const QString &version, int dow);
// "Act k: <days> @ h:m (d/m) - On|Off"; without a row "Act k: ".
QString ClockText(int timeSwitch, const QString &version, const std::optional<TClockRow> &row);

// The lookups on a data module's datasets (the shared one by default),
// read through private cursors in one pass per kind on first use and kept
// for the object's life (one search, one walk). A table that is closed is
// read as having no rows.
class TProjectLookups : public TLineLookups {
public:
    explicit TProjectLookups(TDataModuleKVS *dm = nullptr);
    ~TProjectLookups() override;

    // The owner's fields by MEMBERID; nothing when no member has that id.
    std::optional<TOwner> Owner(const QString &memberId);
    // A members cursor, on the member Owner found last (null before).
    trv::DataSet *Members() { return m_members.get(); }

    QString StepMachineName(const QString &table, const QString &ownerId, int startLine) override;
    std::optional<TClockRow> ClockRow(const QString &ownerId, int line) override;

private:
    // filter: only the rows it passes (all of them when it does not parse).
    std::unique_ptr<trv::DataSet> cursor(const QString &dataSet, const QString &filter = QString()) const;

    TDataModuleKVS *m_dm;
    std::unique_ptr<trv::DataSet> m_members;
    bool m_membersRead = false;
    QHash<QString, int> m_memberRow;                      // MEMBERID -> row of m_members
    QHash<QString, QHash<QString, QString>> m_startLines; // "table/line" -> owner -> ACTIONID
    std::optional<QHash<QString, TClockRow>> m_clock;     // "owner/line" -> register-1 row
};

} // namespace regmap
