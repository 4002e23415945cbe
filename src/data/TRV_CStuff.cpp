/*
 * Answers questions about member types, firmware numbers, factory addresses and group-control
 * addresses from constant tables. The one instance fills its public lists and the cdsModules
 * dataset in its constructor; the lookups mostly scan the tables directly and give an empty text,
 * 0 or UnknownMemberType when nothing matches. A type's id is the link between the tables: a
 * version number or text leads to an id, and findType leads from the id to its row. Only the
 * description lookup depends on outside data, through the function set with setMemberParam4Lookup.
 */
#include "data/TRV_CStuff.h"

#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QMutex>
#include <QMutexLocker>

// The member-type catalogue as plain data. To add a type: one row in
// kMemberTypes, its version range (if any) in kVersionRanges at the place
// where it must be tried, its factory address in kFactoryCodes when modules
// announce themselves there, and its version list in CreateTheCStuff.

namespace {

// One type of the catalogue. The id must be unique, since findType stops at the first row that has
// it; the other columns may repeat between rows.
struct MemberTypeRow {
    int id;
    const char *code;       // the type's code ("" = none)
    // Off for the row without a code, as an empty text would otherwise be found as id 61. It is
    // off for id 123 too, so "RGBW_DMX" gives UnknownMemberType.
    bool byText;            // FindMemberTypeTypeByMemberTypeText knows the code
    // Separate from byText because some codes are known in one direction only: "RGBW" leads to
    // 121, but 121 gives an empty text.
    bool byId;              // FindMemberTypeTextBymemberTypeType gives the code
    // Not unique, so it can't identify a type: 2 stands for ids 3, 21, 24 and 33, and 5 for ids 7
    // and 31. 0 means that no address is listed.
    int factoryAddress;     // as the data module's GetFactoryAddress gives it
    // Types may share an editor: ids 3, 21 and 24 all give "PQN".
    const char *editorKey;  // GetRetForm ("" = no editor)
    const char *descNL;     // FindMemberTypeDescNLByMemberTypeType
};

// clang-format off
const MemberTypeRow kMemberTypes[] = {
    //  id   code        byText byId  fact  editor      description
    {   1, "SWC",        true,  true,   1, "SWC",      "Relaismodule 1 Wisselcontact"},
    {   2, "GLW1K",      true,  true,   1, "GLW1K",    "Dimmodule 1 Kanaal"},
    {   3, "PQN",        true,  true,   2, "PQN",      "Ingangsmodule"},
    {   4, "VirtM",      true,  true,   0, "VirtM",    "Software Member"},
    {   5, "MVD",        true,  true,   3, "MVD",      "Bewegings Detector"},
    {   6, "AKQ",        true,  true,   4, "AKQ",      "Klavier voor toegangscontrole"},
    {   7, "QTH",        true,  true,   5, "QTH",      "Temperatuur Sensor"},
    {   8, "QPT",        true,  true,   6, "QPT",      "Display Thermostaat"},
    {   9, "QPM",        true,  true,   7, "QPM",      "Display Muziek"},
    {  10, "XKP",        true,  true,  13, "AKQ",      "Fasttel Codeklavier"},
    {  11, "PHQ",        true,  true,   9, "PHQ",      "Lichtsensor"},
    {  12, "RTC",        true,  true,   8, "RTC",      "RealTime Klok"},
    {  13, "ANQ",        true,  true,  11, "ANQ",      "WindSensor"},
    {  14, "HGQ",        true,  true,  12, "",         "VochtDetector"},
    {  15, "QNV",        true,  true,  15, "QNV",      "Nuvo Multiroom"},
    {  16, "QAX",        true,  true,  35, "QAX",      "ArtSound 8.8 Multiroom"},
    {  17, "VSN",        true,  true,  44, "VSN",      "Externe Spannings Detectie Module"},
    {  18, "DMX",        true,  true,  45, "DMX",      "RGB Sturings Module"},
    {  19, "Link",       true,  true,   0, "",         "Toegevoegd aan module"},
    {  20, "Rolluik",    true,  true,   0, "SWC",      "Relaismodule rolluiksturing"},
    {  21, "PB6X6L",     true,  true,   2, "PQN",      "Ingangsmodule voor Niko drukknoppen + 24VLeds"},
    {  22, "QAD",        true,  true,  48, "QAD",      "Audac Multi-zone audio matrix systeem"},
    {  23, "QAJ24",      true,  true,  49, "QAJ24",    "ArtSound 2.4 Multiroom"},
    {  24, "OPT4",       true,  true,   2, "PQN",      "Ingangsmodule 4 Opto Modulair"},
    {  25, "QMBR",       true,  true,   0, "",         "Onbekende Member"},
    {  26, "NuVoP",      true,  true,   0, "NuVoP",    "Nuvo player"},
    {  27, "QSX",        true,  true,  50, "QSX",      "Status module"},
    {  28, "CJ8",        true,  true,  14, "CJ8",      "Bel Module 8 tonen"},
    {  29, "HQI",        true,  true, 200, "HQI",      "Touchscreen display"},
    {  31, "HCQ",        true,  true,   5, "HCQ",      "Temperatuur Sensor verwarmen & koelen"},
    {  32, "SWQ",        true,  true,  51, "SWQ",      "Relaismodule sturing"},
    {  33, "AN10V",      true,  true,   2, "AN10V",    "Analoge Ingang 0-10VDC"},
    {  34, "HVQ",        true,  true,   0, "HVQ",      "Fujitsu Airco ModBus"},
    // AKJ, the code keyboard with a BTicino front: made as "AKQ_42", edited as one.
    {  61, "",           false, false,  0, "AKQ",      ""},
    {  62, "AQP",        true,  true,  44, "AQP",      "Keypad voor toegangscontrole"},
    { 121, "RGBW",       true,  false,  0, "RGBW",     "RGBW led dimmer"},
    { 122, "EID",        true,  false,  0, "EID",      ""},
    { 123, "RGBW_DMX",   false, false,  0, "RGBW_DMX", ""},
    { 219, "ana",        true,  true,   0, "ana_",     "ana"},
    { 222, "in",         true,  true,   0, "in_",      "in"},
    { 223, "ir",         true,  true,   0, "ir_",      "ir"},
    { 228, "P",          true,  true,   0, "P_1",      "P"},
    { 229, "P_2",        true,  true,   0, "P_2",      "Relaiskaart"},
    { 230, "md",         true,  false,  0, "md",       ""},
    { 266, "SonosP",     true,  true,   0, "SonosP",   "Sonos player"},
    { 321, "PW2",        true,  true,  51, "PW2",      "Duo draadloze stopcontacten"},
    { 322, "PW4",        true,  true,  51, "PW4",      "Quad draadloze stopcontacten"},
    { 323, "RFJ",        true,  true,  51, "RFJ",      "Quad draadloze relais"},
};

// Older texts that stored projects still carry for a type.
const struct { const char *text; int id; } kTextAliases[] = {
    {"SDim", 19},
    {"bm", 222},
};

// Firmware version ranges, tried in this order; the first range that holds
// the number decides. Types that share numbers with an earlier type (XKP
// with AKQ, HGQ with SWC, PB6X6L and OPT4 with PQN) are never found by
// number alone: the caller that knows the factory address tells them apart.
const struct { int from, to, id; } kVersionRanges[] = {
    {  1,  10,   1}, // SWC
    {126, 126,  32}, // SWQ
    {165, 170,  33}, // AN10V
    { 11,  20,   2}, // GLW1K
    { 21,  30,   3}, // PQN
    {127, 127, 321}, // PW2
    {128, 128, 322}, // PW4
    {111, 120,  13}, // ANQ
    { 31,  40,   5}, // MVD
    { 41,  43,   6}, // AKQ
    { 44,  50,  62}, // AQP
    { 51,  54,   7}, // QTH
    { 55,  60,  31}, // HCQ
    {183, 186,  34}, // HVQ
    {129, 130, 323}, // RFJ
    {205, 209, 121}, // RGBW
    { 61,  70,   8}, // QPT
    { 71,  80,   9}, // QPM
    { 91, 100,  11}, // PHQ
    { 81,  84,  12}, // RTC
    {131, 140,  29}, // HQI
    {151, 160,  15}, // QNV
    {171, 180,  16}, // QAX
    {101, 110,  28}, // CJ8
    {191, 199,  17}, // VSN
    {200, 204,  18}, // DMX
    {161, 164,  22}, // QAD
    {181, 182,  23}, // QAJ24
    {121, 125,  27}, // QSX
};

// Addresses at which a module in factory state announces itself.
const struct { int address; const char *code; } kFactoryCodes[] = {
    {2, "PQN"},    {3, "MVD"},    {4, "AKQ"},     {5, "QTH"},   {6, "QPT"},
    {7, "QPM"},    {9, "PHQ"},    {11, "ANQ"},    {12, "HGQ"},  {13, "XKP"},
    {14, "CJ8"},   {15, "QNV"},   {35, "QAX"},    {44, "AQP"},  {46, "PB6X6L"},
    {47, "PB6X6L"},{48, "QAD"},   {49, "QAJ24"},  {51, "SWQ"},  {200, "HQI"},
};

// Types the add-member dialog offers, in its order.
const struct { const char *code; const char *descNL; } kCreatable[] = {
    {"SWC", "Relaismodule 1 Wisselcontact"},
    {"SWQ", "Relaismodule sturing"},
    {"AN10V", "Analoge Ingang 0-10VDC"},
    {"Rolluik", "Relaismodule rolluiksturing"},
    {"GLW1K", "Dimmodule 1 Kanaal"},
    {"PQN", "Ingangsmodule"},
    {"PB6X6L", "Ingangsmodule voor Niko drukknoppen + 24VLeds"},
    {"OPT4", "Ingangsmodule 4 Opto Modulair"},
    {"VirtM", "Software Member"},
    {"MVD", "Bewegings Detector"},
    {"CJ8", "Bel Module 8 tonen"},
    {"VSN", "Externe Spannings Detectie Module"},
    {"PHQ", "Lichtsensor"},
    {"QTH", "Temperatuur Sensor"},
    {"HCQ", "Temperatuur Sensor verwarmen & koelen"},
    {"QPT", "Display Thermostaat"},
    {"QPM", "Display Muziek"},
    {"RTC", "RealTime Klok"},
    {"QSX", "Status module"},
    {"DMX", "RGB Sturings Module"},
    {"AKQ", "Klavier voor toegangscontrole"},
    {"AQP", "Keypad voor toegangscontrole"},
    {"PW4", "Quad draadloze stopcontacten"},
    {"XKP", "Fasttel Codeklavier"},
    {"ANQ", "WindSensor"},
    {"HQI", "Touchscreen display"},
    {"QAX", "ArtSound 8.8 Multiroom"},
    {"QAJ24", "ArtSound 2.4 Multiroom"},
    {"QAD", "Audac Multi-zone audio matrix systeem"},
    {"QNV", "Nuvo Multiroom"},
    {"NuVoP", "Nuvo player"},
    {"SonosP", "Sonos player"},
    {"ana_", "Dimmodule 5Kan"},
    {"in_", "Drukknopprint"},
    {"ir_", "InfraRood"},
    {"P_1", "Vintrelais"},
    {"P_2", "Relaiskaart"},
};

// Names of the group-control addresses of a dimmer group.
const struct { int nr; const char *name; } kGlw1KNames[] = {
    {219, "GroepsReset Dim"}, {220, "Stop Dim"}, {221, "TV kijken"}, {222, "Diner"},
    {223, "Bezoek"}, {224, "Ontbijt"}, {225, "Sfeer5"}, {226, "Sfeer6"},
    {227, "Sfeer7"}, {228, "Sfeer8"}, {229, "Record Sfeer Dim"}, {254, "Groepssturing Dim"},
};

// Labels of the selection classes (MEMBERS.SELECTABLE).
const struct { int value; const char *label; } kSelectable[] = {
    {1, "Voorwaarde (ingang)"},
    {2, "SWC Slave(Set)"},
    {3, "SWC Slave(Reset)"},
    {4, "Sfeer Actie "},
    {5, "QTH (Extra Vermogen)"},
    {6, "QTH (Minimum Alarm)"},
    {7, "QTH (Maximum Alarm)"},
    {51, "MVD"},
    {52, "VSN"},
    {53, "PHQ"},
    {101, "SWC Ventilatorsturing"},
    {102, "Dimmer, gebruikt als Stuurrelais"},
    {103, "Thermostaat, gebruikt als verwarmen aan/uit"},
    {104, "DMX, gebruikt als Stuurrelais"},
};

// The maker's product catalogue: Module, Code, DescNL.
const struct { const char *module, *code, *descNL; } kModules[] = {
    {"PQN2", "PQN2", "Ingangsmodule 2 aansluitingen"},
    {"PQN4", "PQN4", "Ingangsmodule 4 aansluitingen"},
    {"PQN6", "PQN6", "Ingangsmodule 6 aansluitingen"},
    {"PB6X6L", "PB6X6L", "Drukknopmodule 6 drukknoppen en 6 leds 24V voor Niko drukknoppen"},
    {"MVD", "MVD", "Bewegingsmelder"},
    {"MVDPL", "MVD-PL", "Plafondbewegingsmelder"},
    {"MVDHydro", "MVD-Hydro", "Opbouw bewegingsmelder"},
    {"MVDIP54", "MVD-IP54", "Buiten bewegingsmelder"},
    {"AKQ", "AKQ", "Codeklavier opbouw 45 codes"},
    {"AQP", "AQP", "Keypad opbouw 124 codes"},
    {"AQP-I", "AQP-I", "Keypad inbouw 124 codes"},
    {"AKQI", "AKQ-I", "Codeklavier inbouw 45 codes"},
    {"XKP", "XKP", "Codeklavier 45 codes voor Fasttel klavieren"},
    {"AKJ", "AKJ", "Codeklavier 45 codes voor BTicino klavieren"},
    {"QTH", "QTH", "Temperatuursensor verwarmen"},
    {"HCQ", "HCQ", "Temperatuursensor verwarmen en koelen"},
    {"QPT", "QPT", "Temperatuurdisplay voor QTH"},
    {"ANQ", "ANQ", "Windsensor"},
    {"HQI", "HQI", "Touchscreen display"},
    {"PHQ", "PHQ", "Lichtsensor 8 setpunten"},
    {"CJ8", "CJ8", "Belmodule 8 tonen"},
    {"RGBW", "RGBW", "Dimmer voor RGBW Ledstrips"},
    {"RGBW_DMX", "RGBW_DMX", "Dimmer voor RGBW met DMX uitgang"},
    {"QNV", "QNV", "RS232 communicatiemodule voor Nuvo Multiroom systeem"},
    {"QAJ24", "QAJ24", "RS232 communicatiemodule voor Artsound 2.4 Multiroom systeem"},
    {"QAX", "QAX", "RS232 communicatiemodule voor Artsound 8.8 Multiroom systeem"},
    {"QAD", "QAD", "RS232 communicatiemodule voor Audac Multiroom systeem"},
    {"NuvoP", "NuvoP", "Wifi Nuvoplayer"},
    {"QPM", "QPM", "Muziekdisplay"},
    {"SWC1R", "SWC-1R", "Relaismodule 1 enkelpolig wisselcontact"},
    {"SWC4R", "SWC-4R", "Quad relaismodule 4 enkelpolige wisselcontacten"},
    {"S4P6", "S4P6", "Quad relaismodule met 6 ingangen"},
    {"EID", "EID", "EID kaartlezer"},
    {"S4P6R", "S4P6-R", "Duo rolmodule met 6 ingangen"},
    {"GLW3001K", "GLW300-1K", "Dimmer 230V, 300W"},
    {"GLWLED1KRL", "GLW-LED-1K-RL", "Dimmer voor dimbare ledlampen 230V, max 200W, fase aansnijdend"},
    {"GLWLED1KRC", "GLW-LED-1K-RC", "Dimmer voor dimbare ledlampen 230V, max 200W, fase afsnijdend"},
    {"GLW1K010V", "GLW-1K-0-10V", "Dimmer 0-10V"},
    {"GLW1K110V", "GLW-1K-1-10V", "Dimmer 1-10V"},
    {"DMX", "DMX", "RGB stuurmodule met DMX protocol"},
    {"GLJ", "GLJ", "DALI dimmer voor 1 zone (Stand amone)"},
    {"GLQ", "GLQ", "DALI dimmer voor 4 zones (i.c.m met KVX DALI Gateway (QDG)"},
    {"VSN1224", "VSN12-24", "Externe spanningsdetector 12-24V (AC,DC)"},
    {"VSN230", "VSN230", "Externe spanningsdetector 230V (AC,DC)"},
    {"VSN400", "VSN400", "Externe spanningsdetector 400V (AC,DC)"},
    {"RTC", "RTC", "Real time klok voor 24 acties"},
    {"SWQ", "SWQ", "Relaismodule 4 wisselcontacten Light"},
    {"PW2", "PW2", "Set van 2 wireless stopcontacten"},
    {"PW4", "PW4", "Set van 4 wireless stopcontacten"},
    {"RFJ", "RFJ", "Relaismodule 4 wireless wisselcontacten"},
    {"AN10V", "INPUT-0-10V", "Analoge inputmodule 0-10V"},
    {"QSX", "QSX", "Statusmodule"},
    {"VirtM", "VirtM", "SoftwareMember"},
    {"P_1", "Vintrelais", "Vintrelais: relaismodule met 1 enkelpolig wisselcontact (Ortelmax)"},
    {"P_2", "Relaiskaart", "Relaiskaart met 6 enkelpolige wisselcontacten (Ortelmax)"},
    {"In_", "Ingangsmodule", "Ingangsmodule met 2, 4, 6 of 8 ingangen of uitgangen (Ortelmax)"},
    {"Ana", "Glw5K", "Dimmodule met 5 kanalen 0-10V (Ortelmax)"},
    {"Ir_", "Infrarood", "Infrarood ontvanger 63 kanalen (Ortelmax)"},
};
// clang-format on

const MemberTypeRow *findType(int id)
{
    // The pointer leads into the constant table and stays valid for the whole run. An id without a
    // row, such as 30, gives null, so each caller tests the result before using it.
    for (const auto &t : kMemberTypes)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Each byte becomes one character, so the table texts have to stay plain ASCII: an accented letter
// saved as UTF-8 would come out as two characters.
QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// prefix + from .. prefix + to
QStringList numbered(const QString &prefix, int from, int to)
{
    // Both ends are included: 41 to 43 gives three entries, 126 to 126 gives one, and a start
    // above the end gives an empty list.
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << prefix + QString::number(i);
    return l;
}

} // namespace

// The first call runs the constructor, so the lists and the dataset are filled before any caller
// sees the instance. Later calls return the same object.
ZavCStuff &ZavCStuff::instance()
{
    static ZavCStuff theInstance;
    return theInstance;
}

ZavCStuff::ZavCStuff()
{
    CreateTheCStuff();
}

ZavCStuff::~ZavCStuff() = default;

// Copies the product catalogue into an in-memory dataset and keeps pointers to its fields. The
// values of appendRecord follow the order of the field definitions, so a column added or moved in
// one has to be changed in the other as well.
void ZavCStuff::CreateModulesDataSet()
{
    try {
        cdsModules = std::make_unique<trv::DataSet>(QStringLiteral("cdsModules"));
        cdsModules->setFieldDefs({
            trv::FieldDef::string(QStringLiteral("Module"), 20),
            trv::FieldDef::string(QStringLiteral("Code"), 20),
            trv::FieldDef::string(QStringLiteral("DescNL"), 75),
            trv::FieldDef::string(QStringLiteral("DescFR"), 75),
            trv::FieldDef::string(QStringLiteral("DescEN"), 75),
            trv::FieldDef::string(QStringLiteral("DescGE"), 75),
        });
        // The columns have to be defined before the dataset is created, and it has to exist before
        // rows are appended.
        cdsModules->createDataSet();
        cdsModules->setLogChanges(false); // fixed content, nothing to apply
        for (const TModuleCatalogueRow &r : ModuleCatalogueRows())
            cdsModules->appendRecord({r.Module, r.Code, r.DescNL, r.DescFR, r.DescEN, r.DescGE});
        // Appending leaves the cursor at the end, so it is put on the first row for whoever reads
        // the dataset next.
        cdsModules->first();
        // These pointers belong to the fields of this very dataset. Whoever replaces cdsModules
        // has to fetch them again, or they point to fields that are gone.
        cdsModulesModule = &cdsModules->fieldByName(QStringLiteral("Module"));
        cdsModulesCode = &cdsModules->fieldByName(QStringLiteral("Code"));
        cdsModulesDescNL = &cdsModules->fieldByName(QStringLiteral("DescNL"));
        cdsModulesDescFR = &cdsModules->fieldByName(QStringLiteral("DescFR"));
        cdsModulesDescEN = &cdsModules->fieldByName(QStringLiteral("DescEN"));
        cdsModulesDescGE = &cdsModules->fieldByName(QStringLiteral("DescGE"));
    } catch (const std::exception &e) {
        // A failure is logged and not passed on, so the instance still comes into being. The
        // dataset may then be missing or partly filled, and the field pointers after the failing
        // step are not set.
        trv::logException(QStringLiteral("ZavCStuff.CreateTheCStuff/cdsModules"), e);
    }
}

// Fills the lists once, from the constructor. Most lists are assigned and would survive a second
// call, but CreateModuleList and CreateModuleListDescNL are appended to and would then hold every
// entry twice.
void ZavCStuff::CreateTheCStuff()
{
    imgToucMobList = QStringList{
        "Geen Afbeelding", "Lamp", "Stopcontact", "GaragePoort Open", "Audio", "Rolluik Op",
        "Rolluik Neer", "Dimmer", "Sfeer", "Pijl Op", "Pijl Neer", "Sfeer Opname", "Camera",
        "Alarm", "Aan-Uit", "Verwarming", "Ventilator", "Wasmachine", "Droogkast", "Bel",
        "Alles uit", "Kookplaat", "Sfeer Koken", "Sfeer TV-kijken", "Sfeer Romantisch",
        "Sfeer Ontbijt", "Sfeer Eten", "Sfeer Bezoek", "Afwasmachine", "Airco", "Deur",
        "Dimmer Neer", "Dimmer Op", "Garagepoort Dicht", "Hekken Dicht", "Hekken Open", "Help",
        "Muziek", "Opslaan", "Pomp", "Raam Dicht", "Raam Open", "Schuifpoort Open",
        "Schuifpoort Dicht", "Sfeer Party", "Status", "Zonnescherm Dicht", "Zonnescherm Open",
        "Badkamer", "Berging", "Bureau", "Dressing", "Eetkamer", "Garage", "Huis Algemeen",
        "Inkom", "Kelder", "Keuken", "Klok", "Living", "Magazijn", "Poolhouse", "Slaapkamer",
        "Terras", "Tuin", "Vergaderzaal", "Wasplaats", "WC", "Wasplaats", "Winkel", "Zolder"};
    imgHQIList = QStringList{
        "Led", "Afwasmachine", "Airco", "Alarm", "Alles uit", "Bezoek", "Camera", "Deur",
        "Diner", "Droogkast", "Hek dicht", "Hek open", "Huis", "Koken", "Kookplaat", "Lamp",
        "Lamp dim", "On_Off", "Ontbijt", "Party", "Pijl af", "Pijl op", "Poort", "Rol af",
        "Rol op", "Romantisch", "Stopcontact", "TV", "Ventilator", "Verwarming", "Wasmachine",
        "Zonwering in", "Zonwering uit"};

    // This list and the old one have sixteen entries each, as many as the values 0 to 15 that
    // GetFunctionAndGroup can give in _FctNr. An entry inserted in the middle shifts the ones
    // behind it.
    FunctionList = QStringList{"Null", "Reset", "Toggle", "Set", "Misc", "Status",
                               "Timer/Direct", "Value", "Dimmer", "Readout", "Teller", "System",
                               "Settings", "Select", "Data", "Program"};
    OldFunctionList = QStringList{"Basis", "Reset", "Toggle", "Set", "Misc", "Status",
                                  "Tijd", "Meetwaarde", "Analoog", "Klok", "Teller", "Techniek",
                                  "Pager", "Logic", "Data", "Program"};
    // Positions agree with OldFlankList only up to 4, "Lang drukken". After that they part:
    // "Uitgang" is 9 here and 5 there, so a position must be read with the list it came from.
    FlankList = QStringList{"Loslaten", "Indrukken", "Indrukken en loslaten", "Kort drukken",
                            "Lang drukken", "Pulsen", "Reactie pulsen", "Reactie bij Set",
                            "Reactie bij Reset", "Uitgang", "Invers volgen"};
    OldFlankList = QStringList{"Loslaten", "Indrukken", "Indrukken en loslaten", "Kort drukken",
                               "Lang drukken", "Uitgang", "Invers volgen"};
    VirtSFlanKListFollow = QStringList{"Volgen", "Invers volgen"};
    IfThenFlanks = QStringList{"Bij Reset", "Bij Set", "Bij Set/Reset"};
    // The first two entries are swapped against IfThenFlanks: position 0 means "Bij Set" here and
    // "Bij Reset" there.
    IfThenFlanksOld = QStringList{"Bij Set", "Bij Reset", "Bij Set/Reset"};

    // One loop fills both lists, so the same position gives a code and its description. Some
    // entries carry a type's editor key instead of its code: "ana_" belongs to id 219, whose code
    // is "ana", and FindMemberTypeTypeByMemberTypeText doesn't know it.
    for (const auto &c : kCreatable) {
        CreateModuleList << latin(c.code);
        CreateModuleListDescNL << latin(c.descNL);
    }

    // The numbers repeat those of kVersionRanges, and nothing ties the two together. When a range
    // grows, change it in both places, or a version is offered that isn't recognised by number, or
    // the other way round.
    SWCVersionsList = numbered("SWC_", 1, 10);
    SWQVersionsList = numbered("SWQ_", 126, 126);
    AN10VVersionsList = numbered("AN10V_", 165, 170);
    GLW1KVersionsList = numbered("GLW1K_", 11, 20);
    PQNVersionsList = numbered("PQN_", 21, 30);
    // PB6X6L and OPT4 use the numbers of PQN, so only the prefix keeps them apart: 25 by number
    // alone always gives id 3.
    PB6X6LVersionsList = numbered("PB6X6L_", 21, 30);
    OPT4VersionsList = numbered("OPT4_", 21, 30);
    MVDVersionsList = numbered("MVD_", 31, 40);
    AKQVersionsList = numbered("AKQ_", 41, 43);
    AQPVersionsList = numbered("AQP_", 44, 50);
    XKPVersionsList = numbered("XKP_", 41, 43);
    QTHVersionsList = numbered("QTH_", 51, 54);
    HCQVersionsList = numbered("HCQ_", 55, 60);
    HVQVersionsList = numbered("HVQ_", 183, 186);
    RGBWVersionsList = numbered("RGBW_", 205, 209);
    QPMVersionsList = numbered("QPM_", 71, 80);
    QPTVersionsList = numbered("QPT_", 61, 70);
    RTCVersionsList = numbered("RTC_", 81, 84);
    PHQVersionsList = numbered("PHQ_", 91, 100);
    CJ8VersionsList = numbered("CJ8_", 101, 110);
    ANQVersionsList = numbered("ANQ_", 111, 120);
    HGQVersionsList = numbered("HGQ_", 1, 10);
    QSXVersionsList = numbered("QSX_", 121, 125);
    HQIVersionsList = numbered("HQI_", 131, 140);
    QNVVersionsList = numbered("QNV_", 151, 160);
    QADVersionsList = numbered("QAD_", 161, 164);
    QAXVersionsList = numbered("QAX_", 171, 180);
    QAJ24VersionsList = numbered("QAJ24_", 181, 182);
    VSNVersionsList = numbered("VSN_", 191, 199);
    DMXVersionsList = numbered("DMX_", 200, 204);

    // Legacy modules write "1." before the number (except the old dimmer).
    OldINVersionsList = numbered("in_1.", 1, 27);
    OldIRVersionsList = numbered("ir_1.", 220, 224);
    OldDimVersionsList = numbered("ana_", 160, 163);
    // Two separate ranges, 20 and 14 entries. VersionNrFromText drops the "1.", so "P_1.121" gives
    // 121, which kVersionRanges assigns to QSX; for these old modules the type has to come from
    // the text before the underscore.
    OldVINTVersionsList = numbered("P_1.", 1, 20) + numbered("P_1.", 121, 134);
    // These two hold a "/", so VersionNrFromText answers NoVersionNr for them.
    OldRELKVersionsList = QStringList{"P_20/6", "P_20/6T"};

    // Handles its own exceptions, so the day list below is filled even when the dataset fails.
    CreateModulesDataSet();

    // Position 0 is every day, 1 to 7 are Monday to Sunday, and 8 to 10 are the combined ranges.
    DOWListNL = QStringList{"Alle dagen", "Maandag", "Dinsdag", "Woensdag", "Donderdag",
                            "Vrijdag", "Zaterdag", "Zondag", "Ma t/m vr", "Ma t/m za", "Za - zo"};
}

// Compares exactly, including case, so "swc" isn't found. The aliases come after the codes and
// don't translate back: "SDim" gives 19, and 19 gives "Link".
int ZavCStuff::FindMemberTypeTypeByMemberTypeText(const QString &MemberTypeText) const
{
    for (const auto &t : kMemberTypes)
        if (t.byText && MemberTypeText == latin(t.code))
            return t.id;
    for (const auto &a : kTextAliases)
        if (MemberTypeText == latin(a.text))
            return a.id;
    return UnknownMemberType;
}

// An empty text can mean an unknown id as well as a known type whose byId is off, such as 122.
QString ZavCStuff::FindMemberTypeTextBymemberTypeType(int MemberTypeType) const
{
    const MemberTypeRow *t = findType(MemberTypeType);
    return t && t->byId ? latin(t->code) : QString();
}

// Both ends of a range count: 43 gives 6 (AKQ) and 44 gives 62 (AQP). As the ranges stand they
// don't overlap, so their order doesn't change a result yet. Numbers in a gap, such as 85 to 90,
// give UnknownMemberType.
int ZavCStuff::FindMemberTypeTypeByMemberVersionNr(int MemberVersion) const
{
    for (const auto &r : kVersionRanges)
        if (MemberVersion >= r.from && MemberVersion <= r.to)
            return r.id;
    return UnknownMemberType;
}

// Goes from number to id to row and doesn't look at byId, so 205 gives "RGBW" although
// FindMemberTypeTextBymemberTypeType gives an empty text for 121. For a number outside the ranges
// the result depends on whether the catalogue has a row for UnknownMemberType.
QString ZavCStuff::FindMemberTypeTextTypeByMemberVersionNr(int MemberVersion) const
{
    const MemberTypeRow *t = findType(FindMemberTypeTypeByMemberVersionNr(MemberVersion));
    return t ? latin(t->code) : QString();
}

// Not the reverse of FactoryAddressByMemberType: 46 and 47 both give "PB6X6L", while that type's
// own row says 2. Address 44 gives "AQP", though VSN has 44 in its row too. An address not listed,
// such as 1, gives an empty text.
QString ZavCStuff::FindFactoryMemberText(int FactAddress) const
{
    for (const auto &f : kFactoryCodes)
        if (f.address == FactAddress)
            return latin(f.code);
    return {};
}

// Type 1 covers relays that may drive a shutter, which only the member's own data tells. When the
// lookup gives -1 for the member, the text is the same as that of type 20; other types never ask
// it.
QString ZavCStuff::FindMemberTypeDescNLByMemberTypeType(int MemberTypeType, const QString &MemberID) const
{
    if (MemberTypeType == 1 && m_param4Lookup) {
        try {
            const std::optional<int> param4 = m_param4Lookup(MemberID);
            if (param4 && *param4 == -1)
                return QStringLiteral("Relaismodule rolluiksturing");
        } catch (const std::exception &e) {
            // A failed lookup is only logged; like a lookup without a value, it falls through to
            // the general text of the catalogue.
            trv::logException(QStringLiteral("ZavCStuff.FindMemberTypeDescNLByMemberTypeType"), e);
        }
    }
    const MemberTypeRow *t = findType(MemberTypeType);
    return t ? latin(t->descNL) : QString();
}

// The empty text stands for both a type without an editor, such as 14, and an id that isn't in the
// catalogue.
QString ZavCStuff::GetRetForm(int MemberT) const
{
    const MemberTypeRow *t = findType(MemberT);
    return t ? latin(t->editorKey) : QString();
}

// Only 219 to 229 and 254 have a name; the addresses between them give an empty text.
QString ZavCStuff::GetGlw1KName(int Nr) const
{
    for (const auto &g : kGlw1KNames)
        if (g.nr == Nr)
            return latin(g.name);
    return {};
}

// The values come in groups with gaps, 1 to 7, 51 to 53 and 101 to 104, so they can't serve as
// list positions. The label of 4 is returned with its trailing space.
QString ZavCStuff::GetSelectableInfo(int SelInteger) const
{
    for (const auto &s : kSelectable)
        if (s.value == SelInteger)
            return latin(s.label);
    return {};
}

// 0 is returned both for an unknown id and for a type whose row lists no address, so it doesn't
// tell whether the type exists.
int ZavCStuff::FactoryAddressByMemberType(int MemberTypeType) const
{
    const MemberTypeRow *t = findType(MemberTypeType);
    return t ? t->factoryAddress : 0;
}

// Maps an id to the list filled in CreateTheCStuff. Ids 20 and 123 borrow the list of a related
// type, so the entries for 20 start with "SWC_". A type without a case here, such as 4, gives an
// empty list; a new type with versions needs its own case.
QStringList ZavCStuff::VersionsListByMemberType(int MemberTypeType) const
{
    switch (MemberTypeType) {
    case 1:
    case 20: return SWCVersionsList;
    case 2: return GLW1KVersionsList;
    case 3: return PQNVersionsList;
    case 5: return MVDVersionsList;
    case 6: return AKQVersionsList;
    case 7: return QTHVersionsList;
    case 8: return QPTVersionsList;
    case 9: return QPMVersionsList;
    case 10: return XKPVersionsList;
    case 11: return PHQVersionsList;
    case 12: return RTCVersionsList;
    case 13: return ANQVersionsList;
    case 14: return HGQVersionsList;
    case 15: return QNVVersionsList;
    case 16: return QAXVersionsList;
    case 17: return VSNVersionsList;
    case 18: return DMXVersionsList;
    case 21: return PB6X6LVersionsList;
    case 22: return QADVersionsList;
    case 23: return QAJ24VersionsList;
    case 24: return OPT4VersionsList;
    case 27: return QSXVersionsList;
    case 28: return CJ8VersionsList;
    case 29: return HQIVersionsList;
    case 31: return HCQVersionsList;
    case 32: return SWQVersionsList;
    case 33: return AN10VVersionsList;
    case 34: return HVQVersionsList;
    case 62: return AQPVersionsList;
    case 121:
    case 123: return RGBWVersionsList;
    case 219: return OldDimVersionsList;
    case 222: return OldINVersionsList;
    case 223: return OldIRVersionsList;
    case 228: return OldVINTVersionsList;
    case 229: return OldRELKVersionsList;
    default: return {};
    }
}

// Reads the number behind the first underscore: "SWC_7" gives 7 and "in_1.12" gives 12. Text that
// doesn't fit this form gives NoVersionNr instead of an exception.
int ZavCStuff::VersionNrFromText(const QString &version)
{
    const qsizetype us = version.indexOf(QLatin1Char('_'));
    // Refuses a text without an underscore (-1) and one that starts with it (0), as there is no
    // type name in front.
    if (us <= 0)
        return NoVersionNr;
    QStringView rest = QStringView(version).mid(us + 1);
    // Needs the point as well, so the 1 of "SWC_1" or "SWC_10" is kept.
    if (rest.startsWith(QLatin1String("1.")))
        rest = rest.mid(2);
    // Nine digits at most, as 999999999 still fits a 32-bit int and ten digits may not. A text
    // such as "in_1." is empty by now and is refused as well.
    if (rest.isEmpty() || rest.size() > 9)
        return NoVersionNr;
    // Checked by hand because toInt would also accept a sign or surrounding spaces.
    for (QChar c : rest)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return NoVersionNr;
    return rest.toInt();
}

// Replaces the earlier function; an empty one switches the lookup off. The instance lives until
// the program ends, so whatever the function captures must live as long, or the function must be
// replaced first.
void ZavCStuff::setMemberParam4Lookup(MemberParam4Lookup lookup)
{
    m_param4Lookup = std::move(lookup);
}

// Converts the table once, on the first call, and returns the same rows afterwards, so references
// to them stay valid. The catalogue has Dutch texts only; the other three descriptions are left
// empty.
const std::vector<TModuleCatalogueRow> &ZavCStuff::ModuleCatalogueRows()
{
    static const std::vector<TModuleCatalogueRow> rows = [] {
        std::vector<TModuleCatalogueRow> r;
        r.reserve(std::size(kModules));
        for (const auto &m : kModules)
            r.push_back({latin(m.module), latin(m.code), latin(m.descNL), {}, {}, {}});
        return r;
    }();
    return rows;
}

// Searches the Module column, not Code, and minds case: "MVDPL" is found, "MVD-PL" is not. The
// caller gets a copy of the row, or nullopt when there is none.
std::optional<TModuleCatalogueRow> ZavCStuff::FindModuleRow(const QString &module)
{
    for (const auto &r : ModuleCatalogueRows())
        if (r.Module == module)
            return r;
    return std::nullopt;
}

// Splits the low byte into its upper and lower four bits; higher bits are ignored. 0x123 is cut to
// 0x23 = 35, which gives _FctNr 2, _Fct 32 and _Grp 3. _Fct + _Grp is always the byte again.
TFunctionAndGroup ZavCStuff::GetFunctionAndGroup(int value)
{
    const int b = value & 0xFF;
    TFunctionAndGroup fg;
    fg._FctNr = b / 16;
    fg._Fct = fg._FctNr * 16;
    fg._Grp = b % 16;
    return fg;
}

// A list of its own, because a factory address of 0 doesn't decide it: types 20 and 34 have 0 as
// well and give false here. Ids that aren't in the catalogue also give false.
bool ZavCStuff::IsPseudoMemberType(int memberType)
{
    switch (memberType) {
    case 4:   // VirtM, the software member
    case 19:  // Link, the group-control addresses
    case 25:  // QMBR, an unknown member
    case 26:  // NuVoP, a Nuvo player
    case 266: // SonosP, a Sonos player
        return true;
    default:
        return false;
    }
}
