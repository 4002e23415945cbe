/*
 * Expands short column descriptions into the field lists that the export's data packets are built
 * on. The parser turns each description into one field, or into a numbered run of fields, and
 * keeps the order of the input. The lookup holds one finished list per layout and hands out
 * references to them, so callers share the lists and must not expect a copy.
 */
#include "app/ExportLayouts.h"

#include <QStringList>

namespace appexport {

namespace {

using trv::FieldDef;
using trv::FieldDefList;

// "Name S20", "Top I", "Button BO", "Image B"; "Param{1-16} BO" repeats.
FieldDefList parse(const QStringList &columns)
{
    FieldDefList out;
    for (const QString &c : columns) {
        // The part before the space is the name, the part after it the type code, so a column name
        // cannot contain a space.
        const QString name = c.section(QLatin1Char(' '), 0, 0);
        const QString type = c.section(QLatin1Char(' '), 1, 1);
        auto make = [&](const QString &n) {
            if (type == QLatin1String("I"))
                return FieldDef::integer(n);
            if (type == QLatin1String("BO"))
                return FieldDef::boolean(n);
            if (type == QLatin1String("B"))
                return FieldDef::blob(n);
            // Whatever is not I, BO or B ends up here as text, with its width taken after the
            // first letter: "S255" gives 255. A mistyped code raises no error: "X" becomes a text
            // field of width 0.
            return FieldDef::string(n, type.mid(1).toInt());
        };
        const int open = name.indexOf(QLatin1Char('{'));
        if (open < 0) {
            out << make(name);
            continue;
        }
        // For "Param{1-16}" the brace is at 5 and its partner at 10, so 4 characters from position
        // 6 are taken: "1-16".
        const QString range = name.mid(open + 1, name.indexOf(QLatin1Char('}')) - open - 1);
        const int from = range.section(QLatin1Char('-'), 0, 0).toInt();
        const int to = range.section(QLatin1Char('-'), 1, 1).toInt();
        // Both ends count, giving Param1 to Param16. A range without a dash reads its end as 0 and
        // adds no columns when it starts at 1 or more.
        for (int n = from; n <= to; ++n)
            out << make(name.left(open) + QString::number(n));
    }
    return out;
}

} // namespace

const trv::FieldDefList &LayoutFields(Layout layout)
{
    // The first call, for whichever layout, builds all six lists; later calls only pick one. C++
    // guards the initialisation of local statics against concurrent first calls, and the
    // references stay valid until the program ends.
    static const FieldDefList page = parse({"Name S20", "Screen S20", "Caption S40", "Top I", "Left I", "Width I",
                                            "Height I", "Button BO", "Image S150", "Indexer I"});
    static const FieldDefList button = parse({"Name S20", "Screen S20", "Caption S50", "ActionCapt S50", "ButCap S50",
                                              "Active BO", "ActionID S20", "Indexer I", "StartIt S100", "BtnName S50",
                                              "Group I", "Address I", "Dim I", "Left I", "Top I", "Width I", "Height I",
                                              "GlyphOn S100", "GlyphOff S100"});
    static const FieldDefList action = parse({"Name S20", "Button S20", "Screen S20", "Register I", "ActionID S20",
                                              "Function I", "Flank I", "On_Off BO", "DataAd I", "DataGr I",
                                              "DataName S20", "lsb I", "msb I"});
    // DataName is 50 wide here but 20 in the action list, so the two cannot share a definition.
    static const FieldDefList clock = parse({"RTCModuleID I", "MemberID S20", "Switch I", "Register I", "Function I",
                                             "Flank I", "ActionID S20", "On_Off BO", "DataAd I", "DataGr I",
                                             "DataName S50", "ActionNr I", "Min I", "Hrs I", "Dow I", "Day I", "Mon I",
                                             "ActionInfo S20", "ADow S20"});
    // The 34 entries expand to 75 columns, as the three ranges stand for 8, 20 and 16. Adding or
    // moving an entry changes the packet's layout.
    static const FieldDefList member = parse(
        {"MemberKey I", "MemberID S20", "StrVal{1-8} S20", "Selectable I", "Live I", "Name S100", "Group I",
         "Address I", "ModInfo{1-20} I", "Pins I", "Version S20", "AdditionalInfo S100", "MemberType I",
         "PowerInfo S30", "Picture S30", "Param{1-16} BO", "AndText S50", "OrText S50", "CyclusText S50", "On_Off BO",
         "ScreenID S20", "BuildingID I", "FloorID I", "RoomID I", "FuseBoxID I", "PowerSource I", "Wattage I",
         "RolluikType S50", "RolluikRichting S50", "VoiceControl S255", "Image B", "BoxID S20", "BoxNr I",
         "BoxDesc S20"});
    static const FieldDefList settings = parse({"ProjectName S20", "Comfort{1-8} S20"});
    switch (layout) {
    case Layout::Page: return page;
    case Layout::Button: return button;
    case Layout::Action: return action;
    case Layout::Clock: return clock;
    case Layout::Member: return member;
    case Layout::Settings: return settings;
    }
    // Reached only by a value outside the enumeration or by a new layout without its own case,
    // which would silently get the page columns.
    return page;
}

} // namespace appexport
