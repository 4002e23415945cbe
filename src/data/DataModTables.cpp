/*
 * Builds a catalogue of the database tables and in-memory datasets as plain descriptions: columns,
 * key, sort order, master-detail link, indexes and the event rules tied to each. The descriptions
 * start as compact strings that cols() parses; build() and buildMemory() assemble them, and
 * tables() and memoryDataSets() keep the results in function-local statics, filled on first use
 * and constant afterwards. Lookups hand out pointers into those lists, which stay usable because
 * nothing changes them later. The order lists name datasets by short name and are kept by hand
 * beside build(). handlerBindings() walks the finished catalogue and counts how many tables each
 * event handler name serves.
 */
#include "data/DataModTables.h"

#include "platform/log/Log.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

namespace datamod {

namespace {

// Column lists are written compactly, one "NAME TYPE" per comma:
//   I integer, F float, B blob, TS timestamp, TM time, BO boolean, S<n> text of n,
//   a trailing "!" marks a required column, a leading "=" a calculated
//   field and "~" an internal calculated field;
//   NAME{a-b} repeats the column for the numbers a to b.
QList<ColumnDef> cols(const QString &spec)
{
    // The result keeps the order of the spec, which matters to action() and plain(): they take the
    // first column as the key field. The reserve is only a starting size, since one ranged part
    // can add many columns.
    QList<ColumnDef> out;
    // Empty parts are dropped before trimming, so a doubled or trailing comma does no harm. A part
    // made of spaces alone survives the split, is trimmed to nothing and ends in the
    // EInvalidColumn error below.
    const QStringList parts = spec.split(QLatin1Char(','), Qt::SkipEmptyParts);
    out.reserve(parts.size());
    // Static, so the pattern is compiled once for all the specs. Group 1 is the text before the
    // braces, 2 and 3 are the bounds, and 4 is any text after them, which allows a number in the
    // middle of a name.
    static const QRegularExpression range(QStringLiteral("^(.*)\\{(\\d+)-(\\d+)\\}(.*)$"));
    for (QString part : parts) {
        part = part.trimmed();
        ColumnDef c;
        // The markers have to come off before the name and type are split, or they would end up in
        // one of them. One leading marker is taken, so a column is either calculated or internal,
        // never both.
        if (part.startsWith(QLatin1Char('='))) { c.kind = ColKind::Calculated; part.remove(0, 1); }
        else if (part.startsWith(QLatin1Char('~'))) { c.kind = ColKind::Internal; part.remove(0, 1); }
        // "USERNAME S64!" becomes a required column and leaves "USERNAME S64" for the split. The
        // mark belongs at the very end, after the type.
        if (part.endsWith(QLatin1Char('!'))) { c.required = true; part.chop(1); }
        // The last space separates name from type, so the type is always the final word. A part
        // without a space has no type and is refused rather than given a default.
        const int sp = part.lastIndexOf(QLatin1Char(' '));
        if (sp < 0)
            throw trv::Error(QStringLiteral("EInvalidColumn"), part);
        // The type is put in upper case, so its letters may be written either way. The name keeps
        // its spelling; code that looks names up ignores case instead.
        const QString name = part.left(sp).trimmed();
        const QString type = part.mid(sp + 1).trimmed().toUpper();
        // The fixed codes are compared whole before the S prefix is tried. "S20" gives a string of
        // size 20; an S without a valid number after it gives size 0, because toInt() returns 0 on
        // failure. An unknown code throws, so a typing error shows as soon as the catalogue is
        // built.
        if (type == QLatin1String("I")) c.type = ColType::Integer;
        else if (type == QLatin1String("F")) c.type = ColType::Float;
        else if (type == QLatin1String("B")) c.type = ColType::Blob;
        else if (type == QLatin1String("TS")) c.type = ColType::Timestamp;
        else if (type == QLatin1String("TM")) c.type = ColType::Time;
        else if (type == QLatin1String("BO")) c.type = ColType::Boolean;
        else if (type.startsWith(QLatin1Char('S'))) { c.type = ColType::String; c.size = type.mid(1).toInt(); }
        else throw trv::Error(QStringLiteral("EInvalidColumn"), part);
        // Only a name with a range ("Line{1-8}") needs the expression.
        const auto m = name.contains(QLatin1Char('{')) ? range.match(name) : QRegularExpressionMatch();
        // "OUTPUT{1-4} I" gives OUTPUT1, OUTPUT2, OUTPUT3 and OUTPUT4. Both bounds are included,
        // and a first bound above the second gives no column at all. A name with a brace that does
        // not fit the pattern falls to the other branch and is kept literally.
        if (m.hasMatch()) {
            for (int n = m.captured(2).toInt(); n <= m.captured(3).toInt(); ++n) {
                // Each repeat starts from a copy of c, so kind, type, size and the required mark
                // are the same for the whole range; only the name differs.
                ColumnDef r = c;
                r.name = m.captured(1) + QString::number(n) + m.captured(4);
                out << r;
            }
        } else {
            // The name is set only now because c serves as the nameless template for the ranged
            // case.
            c.name = name;
            out << c;
        }
    }
    return out;
}

// Gives the nested braces at the call sites a definite type, so a table's index list can be
// written inline, with trailing IndexDef members left out where their defaults do.
QList<IndexDef> idx(std::initializer_list<IndexDef> l) { return QList<IndexDef>(l); }

// The action column set shared by twenty tables.
QString actionSet(const QString &key)
{
    // The text starts with " I" so that the key name completes the first column:
    // actionSet("SWCID") begins "SWCID I, MEMBERID S20". It yields nine stored columns, with the
    // key first as action() needs it.
    return key + QStringLiteral(" I, MEMBERID S20, ACTIONID S20, FUNCTION I, ON_OFF I, ACTIONNR I,"
                                " DATAAD I, DATAGR I, DATANAME S20");
}
// Starts with a comma because it is always appended to a finished column list. This and
// kMemberCopy are objects at namespace scope, so tables() must not be called from another unit's
// static initialiser, which could run before they are set.
const QString kActionCalc = QStringLiteral(", =AName S40, =Afct S20, =Agr I, =Aad I");

// The members' columns as the app export copies them (MTADDMEMBERS).
const QString kMemberCopy = QStringLiteral(
    "MEMBERID S20, NAME S100, GROUP I, ADDRESS I, MODINFO{1-20} I, PINS I, VERSION S20,"
    " ADDITIONALINFO S100, MEMBERTYPE I, POWERINFO S30, PICTURE S30, PARAM{1-16} I,"
    " ANDTEXT S50, ORTEXT S50, CYCLUSTEXT S50, ON_OFF I, SCREENID S20");

// Spells out the channel columns in a loop rather than with {1-8}, because a range would put all
// CHAN columns together, then all VOL columns. Here the columns of one channel stay side by side.
QString sonosColumns()
{
    // Five columns come first, then eight for each of the eight channels, 69 in all.
    QString s = QStringLiteral("SONOSPLAYERSID I, SONOSNAME S50, MEMBERID S20, MAC S17, IP S30");
    for (int n = 1; n <= 8; ++n) {
        const QString k = QString::number(n);
        // A single arg() replaces every %1 in the text, so one number fills all eight names of the
        // channel: for 3 they run from CHAN3 to SAY3VOL.
        s += QStringLiteral(", CHAN%1 S150, CHAN%1NAME S25, VOL%1 I, HASVOL%1 I, CHAN%1ACTIONID S20,"
                            " SAY%1 S250, SAY%1ALL I, SAY%1VOL I").arg(k);
    }
    return s;
}

// Adds the tables in a fixed order through a few local helpers. action() and plain() return a
// reference to the element just appended, so the caller can adjust it in place. A later append may
// move the list's storage, so such a reference must not be used once the next table has been
// added; that is why each block finishes its table before it goes on.
QList<TableDef> build()
{
    QList<TableDef> t;

    // Default chain of a member action table: ordered by member and line,
    // detail of the members on MemberID, written through, counted as modules.
    auto action = [&](const QString &table, const QString &shortName, const QString &dataSet,
                      const QString &columns, CalcRule calc) -> TableDef & {
        // Members not assigned here, the family among them, keep the defaults of TableDef. What is
        // set is the common case; tables that differ overwrite single members afterwards.
        TableDef d;
        d.table = table;
        d.shortName = shortName;
        d.dataSet = dataSet;
        d.columns = cols(columns);
        // The key is whatever column the spec names first, so moving columns about in a spec can
        // change the key. first() also needs the list to hold at least one column.
        d.keyField = d.columns.first().name;
        d.orderBy = QStringLiteral("ORDER BY MEMBERID, ACTIONNR");
        d.masterDataSet = QStringLiteral("cdsMembers");
        d.masterFields = QStringLiteral("MemberID");
        d.detailFields = QStringLiteral("MemberID");
        // An unnamed index on the link field and then the line number, matching the order by
        // clause above, so the lines of one member stand together in sequence.
        d.indexes = idx({{QString(), QStringLiteral("MemberID;ActionNr")}});
        d.afterScroll = AfterScroll::ActionTest;
        d.calc = calc;
        // The list takes a copy of d, so the reference has to go to that copy; a change to d after
        // this point would be lost.
        t << d;
        return t.last();
    };
    // Any other table: no order, no link, plain write-through.
    auto plain = [&](const QString &table, const QString &shortName, const QString &dataSet,
                     const QString &columns, Family family) -> TableDef & {
        // Same key rule as action(), but the family is a required argument because it decides
        // which apply handler name the table counts under in handlerBindings().
        TableDef d;
        d.table = table;
        d.shortName = shortName;
        d.dataSet = dataSet;
        d.columns = cols(columns);
        d.keyField = d.columns.first().name;
        d.family = family;
        t << d;
        return t.last();
    };

    // ---- members and project tables
    {
        // The key is MEMBERKEY, the first column, while the tables that hang from the members link
        // on MEMBERID. The three ranges STRVAL, MODINFO and PARAM unfold into 8 + 20 + 16 = 44
        // columns. The three calculated columns at the end are not part of storedColumns().
        TableDef &m = plain(QStringLiteral("MEMBERS"), QStringLiteral("Members"), QStringLiteral("cdsMembers"),
            QStringLiteral("MEMBERKEY I, MEMBERID S20, STRVAL{1-8} S20, SELECTABLE I, LIVE I, NAME S100,"
                           " GROUP I, ADDRESS I, MODINFO{1-20} I, PINS I, VERSION S20, ADDITIONALINFO S100,"
                           " MEMBERTYPE I, POWERINFO S30, PICTURE S150, PARAM{1-16} I, ANDTEXT S50,"
                           " ORTEXT S50, CYCLUSTEXT S50, ON_OFF I, SCREENID S20, BUILDINGID I, FLOORID I,"
                           " ROOMID I, FUSEBOXID I, POWERSOURCE I, WATTAGE I, ROLLUIKTYPE S50,"
                           " ROLLUIKRICHTING S50, VOICECONTROL S255, IMAGE B, BOXID S20, BOXNR I,"
                           " BOXDESC S20, BUS_CURRENT I, BUS_PWR I, MSTATE_R I, CONN_TERMINAL S20,"
                           " CONN_POSITION S20, BUS_LOAD F,"
                           " =ScreenAddress I, =ScreenGroup I, =ScreenName S40"),
            Family::Modules);
        // The first two indexes cover the same fields and differ in name and in the third IndexDef
        // member. All six are named, so code can refer to them by these strings; renaming one here
        // means renaming it there too.
        m.indexes = idx({{QStringLiteral("cdsMembersIndexGA"), QStringLiteral("Group;Address")},
                         {QStringLiteral("cdsMembersIndexGADesc"), QStringLiteral("Group;Address"), true},
                         {QStringLiteral("cdsMembersIndexMemberID"), QStringLiteral("MemberID")},
                         {QStringLiteral("cdsMembersIndexName"), QStringLiteral("Name")},
                         {QStringLiteral("cdsMembersIndexVersion"), QStringLiteral("Version")},
                         {QStringLiteral("cdsMembersIndexAddress"), QStringLiteral("Address")}});
        // This scroll rule is not the action test, so the members add nothing to the
        // cdsAfterScroll count in handlerBindings(). The calculation rule has no shared name and
        // becomes cdsMembersCalcFields.
        m.afterScroll = AfterScroll::Empty;
        m.emptyAfterOpen = true;
        m.calc = CalcRule::Members;
    }
    // USERNAME carries the required mark. The only other column with it in these tables is NAAM of
    // MTEXPORT.
    plain(QStringLiteral("PASSWD"), QStringLiteral("Passwd"), QStringLiteral("cdsPasswd"),
          QStringLiteral("PASSWDID I, USERNAME S64!, PASSWORDHASHED S64, USERROLE S64, USER S50"), Family::Project);
    plain(QStringLiteral("TOSYNC"), QStringLiteral("ToSync"), QStringLiteral("cdsToSync"),
          QStringLiteral("TOSYNCID I, MEMBERID S20, ACTIONNR I"), Family::Project);
    // The ranges add eight PRESET columns and sixteen SFEERGROEP columns, the latter numbered from
    // 0 to 15 where the other ranges start at 1. The index is assigned through the returned
    // reference within the same statement, so no later append can come between.
    plain(QStringLiteral("PROJS"), QStringLiteral("ProjS"), QStringLiteral("cdsProjS"),
          QStringLiteral("PROJSID I, GUID S38, REGISTRATION TS, SERVERIP S45, SERVERPUBLICIP S100, TCPPORT I,"
                         " HTTPPORT I, BUSPORT I, BUSPORTIP4 I, RESTPORT I, LANHOST S100, LANPORT I, LANCON I,"
                         " LANIPV4 I, WANHOST S100, WANPORT I, WANCON I, WANIPV4 I, PRESET{1-8} S20,"
                         " SFEERGROEP{0-15} S20, UNAAM S75, USTRAAT S75, UNR S6, UPC S12, UGEMEENTE S50,"
                         " ULAND S75, UTEL S15, UGSM S15, UEMAIL S256, INAAM S100, ISTRAAT S75, INR S6,"
                         " IPC S12, IGEMEENTE S50, ITEL S30, IEMAIL S256, IIMAGE B, TOSVERSION S50,"
                         " DBVERSION I, UPDATENR I"), Family::Project)
        .indexes = idx({{QString(), QStringLiteral("ProjSID")}});
    {
        // This table departs from the usual handling in most respects, so the values that plain()
        // set or left at their defaults are undone one by one.
        TableDef &v = plain(QStringLiteral("DBVERSIE"), QStringLiteral("Versie"), QStringLiteral("cdsVersie"),
                            QStringLiteral("VERSIE I"), Family::Project);
        // plain() has just made VERSIE the key because it is the first column. Clearing it leaves
        // the table without a key field, so readers of keyField must accept an empty string.
        v.keyField.clear();
        // With these rules off, afterInsertName() and afterPostName() return nothing and no delete
        // is counted. The special reconcile rule gives cdsVersieReconcileError, which no other
        // table uses.
        v.afterInsert = AfterInsert::None;
        v.afterPost = AfterPost::None;
        v.afterDelete = false;
        v.reconcile = Reconcile::Versie;
        v.keyHandledOnOpen = false;
    }
    {
        TableDef &v = plain(QStringLiteral("DBVERSION"), QStringLiteral("DBVersion"), QStringLiteral("cdsDBVersion"),
                            QStringLiteral("DBVERSIONID I, DBVERSIONNR I"), Family::Project);
        v.indexes = idx({{QString(), QStringLiteral("DBVERSIONID")}});
        // Keeps the table out of the fdqOpen count in handlerBindings(); the other event rules
        // stay as plain() left them.
        v.keyHandledOnOpen = false;
    }
    plain(QStringLiteral("BUILDING"), QStringLiteral("Building"), QStringLiteral("cdsBuilding"),
          QStringLiteral("BUILDINGID I, BUILDING S30, IMAGE B, IMAGEEXT S3"), Family::Building);
    {
        // Floors are the details of a building. The index begins with the link field, so the
        // floors of one building are adjacent and sorted by name within it.
        TableDef &f = plain(QStringLiteral("FLOOR"), QStringLiteral("Floor"), QStringLiteral("cdsFloor"),
                            QStringLiteral("FLOORID I, BUILDINGID I, FLOOR S30, IMAGE B, IMAGEEXT S3"), Family::Building);
        f.masterDataSet = QStringLiteral("cdsBuilding");
        // Master and detail call the link field by the same name, so one assignment serves both
        // sides. MTACT shows the case where the names differ.
        f.masterFields = f.detailFields = QStringLiteral("BuildingID");
        f.indexes = idx({{QString(), QStringLiteral("BuildingID; Floor")}});
        // Replaces the general insert rule; afterInsertName() turns it into cdsFloorAfterInsert.
        f.afterInsert = AfterInsert::Floor;
    }
    {
        // Third step of the chain from building to floor to room: the master here is the floor, so
        // a room row reaches its building only through its floor.
        TableDef &r = plain(QStringLiteral("ROOM"), QStringLiteral("Room"), QStringLiteral("cdsRoom"),
                            QStringLiteral("ROOMID I, FLOORID I, ROOM S30, IMAGE B, IMAGEEXT S3"), Family::Building);
        r.masterDataSet = QStringLiteral("cdsFloor");
        r.masterFields = r.detailFields = QStringLiteral("FloorID");
        r.indexes = idx({{QString(), QStringLiteral("FloorID; Room")}});
        r.afterInsert = AfterInsert::Room;
    }
    // The row holds a ROOMID, yet no master link is set, so the fuse boxes are not narrowed to the
    // current room. The family is Modules and not Building, which changes the apply handler name
    // it is counted under.
    plain(QStringLiteral("FUSEBOX"), QStringLiteral("FuseBox"), QStringLiteral("cdsFuseBox"),
          QStringLiteral("FUSEBOXID I, ROOMID I, FUSEBOX S30, NOF_ROWS I, MODS_ROW I, IMAGE B, IMAGEEXT S3"),
          Family::Modules).indexes = idx({{QString(), QStringLiteral("FuseBox")}});
    plain(QStringLiteral("NAVIGATION"), QStringLiteral("Navigation"), QStringLiteral("cdsNavigation"),
          QStringLiteral("NAVIGATIONID I, MEMBERID S20, INDEXER I, PAGE I, X I, Y I, IMAGEON B, IMAGEOFF B,"
                         " IMAGEEXT S3"), Family::Building);
    // Family::None makes afterApplyName() return an empty name, so this table adds no apply
    // handler to the counts.
    plain(QStringLiteral("CONNECTEDCLIENTS"), QStringLiteral("CClients"), QStringLiteral("cdsCClients"),
          QStringLiteral("CCID I, COMPUTERNAME S100, USERNAME S100, USERIP S45, LOGGEDIN TS, LOGGEDOUT TS"),
          Family::None).indexes = idx({{QString(), QStringLiteral("CCID; USERIP")}});

    // ---- member action tables (the default chain)
    action(QStringLiteral("SWC"), QStringLiteral("SWC"), QStringLiteral("cdsSWC"),
           actionSet(QStringLiteral("SWCID")) + kActionCalc + QStringLiteral(", =AActionNr I"), CalcRule::SWC)
        .indexes = idx({{QStringLiteral("cdsSWCIndexAction"), QStringLiteral("MemberID;ActionNr")}});
    // The usual shape of an action table: nine stored columns from actionSet() and four calculated
    // ones from kActionCalc, thirteen in all, with GLW1KID as key. Most entries that follow repeat
    // it with another name.
    action(QStringLiteral("GLW1K"), QStringLiteral("GLW1K"), QStringLiteral("cdsGlw1K"),
           actionSet(QStringLiteral("GLW1KID")) + kActionCalc, CalcRule::Action);
    // An input table adds SWITCH, REGISTER and FLANK to the action columns. Assigning indexes
    // replaces the list that action() made, so MemberID;ActionNr has to be given again beside the
    // one on switch and register.
    action(QStringLiteral("PQN"), QStringLiteral("PQN"), QStringLiteral("cdsPQN"),
           QStringLiteral("PQNID I, MEMBERID S20, SWITCH I, REGISTER I, FUNCTION I, FLANK I, ACTIONID S20,"
                          " ON_OFF I, DATAAD I, DATAGR I, DATANAME S20, ACTIONNR I, PQNMEMO S200,"
                          " =AFlank S20, =AName S100, =Afct S20, =AGr I, =Aad I"), CalcRule::Input)
        .indexes = idx({{QString(), QStringLiteral("MemberID;ActionNr")},
                        {QStringLiteral("cdsPQNSwitchRegister"), QStringLiteral("MemberID;Switch;Register")}});
    action(QStringLiteral("MVD"), QStringLiteral("MVD"), QStringLiteral("cdsMVD"),
           actionSet(QStringLiteral("MVDID")) + kActionCalc, CalcRule::Action);
    // The derived columns are marked "~" here, so they get the internal kind instead of the
    // calculated one. This is the one table that uses that mark.
    action(QStringLiteral("VSN"), QStringLiteral("VSN"), QStringLiteral("cdsVSN"),
           actionSet(QStringLiteral("VSNID")) + QStringLiteral(", ~AName S40, ~AGr I, ~Aad I, ~AFct S20"),
           CalcRule::Action);
    {
        // Besides the action, a line holds clock fields such as MIN, HRS and DOW, hence its own
        // column list. The Clock rule has no shared handler and is named after the dataset:
        // cdsRTCCalcFields.
        TableDef &r = action(QStringLiteral("RTC"), QStringLiteral("RTC"), QStringLiteral("cdsRTC"),
            QStringLiteral("RTCID I, MEMBERID S20, SWITCH I, REGISTER I, ACTIONID S20, FUNCTION I, ON_OFF I,"
                           " DATAAD I, DATAGR I, DATANAME S20, ACTIONNR I, MIN I, HRS I, DOW I, DAY I, MON I,"
                           " ACTIONINFO S20, ADOW S20, FLANK I") + kActionCalc, CalcRule::Clock);
        // The index on switch and register stands first and the one on the action number second,
        // the reverse of PQN. Code that takes an index by position would see the difference.
        r.indexes = idx({{QStringLiteral("cdsRTCModuleSwitchRegister"), QStringLiteral("MemberID;Switch;Register")},
                         {QStringLiteral("cdsRTCIndexActionNr"), QStringLiteral("MemberID;ActionNr")}});
    }
    action(QStringLiteral("PHQ"), QStringLiteral("PHQ"), QStringLiteral("cdsPHQ"),
           actionSet(QStringLiteral("PHQID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("QTH"), QStringLiteral("QTH"), QStringLiteral("cdsQTH"),
           actionSet(QStringLiteral("QTHID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("HCQ"), QStringLiteral("HCQ"), QStringLiteral("cdsHCQ"),
           actionSet(QStringLiteral("HCQID")) + kActionCalc, CalcRule::Action);
    // Its own post rule takes the place of the shared one, so the handler name becomes
    // cdsHVQAfterPost. The calculated columns are spelled with other capitals than kActionCalc;
    // column() finds them all the same, as it ignores case.
    action(QStringLiteral("HVQ"), QStringLiteral("HVQ"), QStringLiteral("cdsHVQ"),
           actionSet(QStringLiteral("HVQID")) + QStringLiteral(", =Afct S20, =Agr I, =AAd I, =AName S20"),
           CalcRule::Action).afterPost = AfterPost::HVQ;
    action(QStringLiteral("QPT"), QStringLiteral("QPT"), QStringLiteral("cdsQPT"),
           actionSet(QStringLiteral("QPTID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("QPM"), QStringLiteral("QPM"), QStringLiteral("cdsQPM"),
           actionSet(QStringLiteral("QPMID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("DMX"), QStringLiteral("DMX"), QStringLiteral("cdsDMX"),
           actionSet(QStringLiteral("DMXID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("ANQ"), QStringLiteral("ANQ"), QStringLiteral("cdsANQ"),
           actionSet(QStringLiteral("ANQID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("AKQ"), QStringLiteral("AKQ"), QStringLiteral("cdsAKQ"),
           actionSet(QStringLiteral("AKQID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("AQP"), QStringLiteral("AQP"), QStringLiteral("cdsAQP"),
           actionSet(QStringLiteral("AQPID")) + QStringLiteral(", =AName S40, =AFct S20, =Agr I, =Aad I"),
           CalcRule::Action);
    {
        // The columns differ too much from the action set to use actionSet(), but the member link,
        // order and scroll rule of action() still apply. The key is AQPCID, and OUTPUT{1-4} gives
        // four columns.
        TableDef &a = action(QStringLiteral("AQPC"), QStringLiteral("AQPC"), QStringLiteral("cdsAQPC"),
            QStringLiteral("AQPCID I, MEMBERID S20, ACTIONNR I, CODENAME S40, CODEDIGITS S128, CODEHIDDEN I,"
                           " OUTPUT{1-4} I, SELFERASE I, SELFERASEVAL I, C_ACTIVE I, C_UPDATE I, C_BOOT_SET I,"
                           " C_BOOT_RESET I, ACTIONID S20, Function I, ON_OFF I,"
                           " =Agr I, =Aad I, =AName S50, =AFct S20"), CalcRule::Action);
        a.masterFields = a.detailFields = QStringLiteral("MEMBERID");
        // Takes the table out of the fdqOpen count, unlike the action tables around it.
        a.keyHandledOnOpen = false;
    }
    // Like HVQ, this one has its own post handler, cdsRGBWAfterPost, while its calculated fields
    // still use the shared cdsCalcFields.
    action(QStringLiteral("RGBW"), QStringLiteral("RGBW"), QStringLiteral("cdsRGBW"),
           actionSet(QStringLiteral("RGBWID")) + QStringLiteral(", =Afct S20, =Agr I, =AAd I, =AName S20"),
           CalcRule::Action).afterPost = AfterPost::RGBW;
    action(QStringLiteral("EID"), QStringLiteral("EID"), QStringLiteral("cdsEID"),
           QStringLiteral("EIDID I, MEMBERID S20, ACTIONID S20, ACTMSG S20, FUNCTION I, ON_OFF I, ACTIONNR I,"
                          " DATAAD I, DATAGR I, DATANAME S20, =Afct S20, =Agr I, =AAd I, =AName S20"),
           CalcRule::Action);
    action(QStringLiteral("SWQ"), QStringLiteral("SWQ"), QStringLiteral("cdsSWQ"),
           actionSet(QStringLiteral("SWQID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("AN10V"), QStringLiteral("AN10V"), QStringLiteral("cdsAN10V"),
           actionSet(QStringLiteral("AN10VID")) + kActionCalc, CalcRule::Action);
    action(QStringLiteral("QSX"), QStringLiteral("QSX"), QStringLiteral("cdsQSX"),
           actionSet(QStringLiteral("QSXID")) + kActionCalc, CalcRule::Action);
    // The columns are the usual set, but the calculation rule is its own, so the handler is
    // cdsCJ8CalcFields and not the shared one.
    action(QStringLiteral("CJ8"), QStringLiteral("CJ8"), QStringLiteral("cdsCJ8"),
           actionSet(QStringLiteral("CJ8ID")) + kActionCalc, CalcRule::CJ8);
    // Has the columns of PQN without the memo, and the same two index field lists, here unnamed.
    // The Touch rule leads to cdsHQICalcFields.
    action(QStringLiteral("HQI"), QStringLiteral("HQI"), QStringLiteral("cdsHQI"),
           QStringLiteral("HQIID I, MEMBERID S20, SWITCH I, REGISTER I, FUNCTION I, FLANK I, ACTIONID S20,"
                          " ON_OFF I, DATAAD I, DATAGR I, DATANAME S20, ACTIONNR I,"
                          " =AFlank S20, =AName S100, =Afct S20, =AGr I, =Aad I"), CalcRule::Touch)
        .indexes = idx({{QString(), QStringLiteral("MemberID;ActionNr")},
                        {QString(), QStringLiteral("MemberID;Switch;Register")}});
    // Shared by INOLD and OLDRC5. It starts with " I" so that the caller can put the key name
    // directly in front, as actionSet() does.
    const QString oldInput = QStringLiteral(
        " I, MEMBERID S20, SWITCH I, REGISTER I, ACTIONID S20, IN_OUT I, FUNCTION I, FLANK I, ON_OFF I,"
        " DATAAD I, DATAGR I, DATANAME S20, ACTIONNR I, =Aflank S25, =AName S40, =Afct S20, =Agr I, =Aad I");
    // The Input rule is shared with PQN, so both tables count under cdsPQNCalcFields. The replaced
    // index list no longer has an index on the action number, although the order by clause from
    // action() still sorts on it.
    action(QStringLiteral("INOLD"), QStringLiteral("InOld"), QStringLiteral("cdsInOld"),
           QStringLiteral("INOLDID") + oldInput, CalcRule::Input)
        .indexes = idx({{QString(), QStringLiteral("MemberID;Switch;Register")}});
    {
        // Has the extra calculated AActionNr that SWC has too, and its own rule, giving
        // cdsOldLogicCalcFields. The differing capitals in the field names do not matter to
        // column().
        TableDef &o = action(QStringLiteral("OLDLOGIC"), QStringLiteral("OldLogic"), QStringLiteral("cdsOldLogic"),
            actionSet(QStringLiteral("OLDLOGICID")) + kActionCalc + QStringLiteral(", =AActionNr I"),
            CalcRule::OldLogic);
        o.masterFields = o.detailFields = QStringLiteral("MemberId");
        o.indexes = idx({{QStringLiteral("cdsOldLogicIndexAction"), QStringLiteral("MemberID; ActionNr")}});
    }
    // Same columns as INOLD but with the ordinary action rule. The two indexes hold the same three
    // fields, one grouping a member's lines by switch, the other by action number.
    action(QStringLiteral("OLDRC5"), QStringLiteral("OldRC5"), QStringLiteral("cdsOldRC5"),
           QStringLiteral("OLDRC5ID") + oldInput, CalcRule::Action)
        .indexes = idx({{QString(), QStringLiteral("MemberID;Switch;ActionNr")},
                        {QString(), QStringLiteral("MemberID;ActionNr;Switch")}});
    // Holds the same nine stored columns as actionSet() would give, only with ACTIONNR last, so
    // the list is written out.
    action(QStringLiteral("OLDDIM"), QStringLiteral("OldDim"), QStringLiteral("cdsOldDim"),
           QStringLiteral("OLDDIMID I, MEMBERID S20, ACTIONID S20, FUNCTION I, ON_OFF I, DATAAD I, DATAGR I,"
                          " DATANAME S20, ACTIONNR I") + kActionCalc, CalcRule::Action);

    // ---- tables of the other screens
    {
        // The lines belong to no member, so plain() is used and the action behaviour is switched
        // on by hand: the scroll test and the shared calculation.
        TableDef &e = plain(QStringLiteral("EXTMSG"), QStringLiteral("EXTMSG"), QStringLiteral("cdsEXTMSG"),
            QStringLiteral("EXTMSGID I, ACTIONID S20, ON_OFF I, FUNCTION I") + kActionCalc, Family::Modules);
        e.afterScroll = AfterScroll::ActionTest;
        e.calc = CalcRule::Action;
    }
    {
        // Found by action, not by member: there is no master link and the index is on ActionID.
        TableDef &r = plain(QStringLiteral("REACT"), QStringLiteral("React"), QStringLiteral("cdsReact"),
            QStringLiteral("REACTID I, ACTIONID S20, FUNCTION I, FLANK I, ON_OFF I, DATAAD I, DATAGR I,"
                           " DATANAME S20, EMAIL S20, TEXTMESSAGE S20, NETMESSAGE S20,"
                           " =AFlank S20, =AFct S20, =AName S50, =Agr I, =Aad I"), Family::Modules);
        r.indexes = idx({{QString(), QStringLiteral("ActionID")}});
        r.afterScroll = AfterScroll::ActionTest;
        r.calc = CalcRule::Action;
    }
    {
        TableDef &w = plain(QStringLiteral("WOLACT"), QStringLiteral("WOLAct"), QStringLiteral("cdsWOLAct"),
            QStringLiteral("WOLACTID I, ACTIONID S20, FUNCTION I, FLANK I, ON_OFF I, DATAAD I, DATAGR I,"
                           " DATANAME S20, MAC S17, DESCRIPTION S20,"
                           " =AFlank S20, =AFct S20, =AName S50, =Agr I, =Aad I"), Family::Modules);
        w.indexes = idx({{QString(), QStringLiteral("ActionID")}});
        w.afterScroll = AfterScroll::ActionTest;
    }
    {
        // Sorted on the action number alone, since there is no member to group by. It still gets
        // the scroll test and the shared calculation of an action table.
        TableDef &q = plain(QStringLiteral("QTHDIFF"), QStringLiteral("QTHDiff"), QStringLiteral("cdsQTHDiff"),
            QStringLiteral("QTHDIFFID I, ACTIONID S20, FUNCTION I, ON_OFF I, ACTIONNR I, DATAAD I, DATAGR I,"
                           " DATANAME S20, DIFFVAL I") + kActionCalc, Family::Modules);
        q.orderBy = QStringLiteral("ORDER BY ACTIONNR");
        q.indexes = idx({{QString(), QStringLiteral("QTHDiffId;ActionNr")}});
        q.afterScroll = AfterScroll::ActionTest;
        q.calc = CalcRule::Action;
    }
    // A table with hasFacade off must stay out of facadeOrder(). The two are kept in step by hand:
    // at present that list names exactly the tables where the flag was not cleared.
    plain(QStringLiteral("SMESSAGE"), QStringLiteral("SMESSAGE"), QStringLiteral("cdsSMESSAGE"),
          QStringLiteral("SMESSAGEID I, EXTMSGID I, SUBJECT S150, BODY S440"), Family::Modules).hasFacade = false;
    plain(QStringLiteral("FCM"), QStringLiteral("FCM"), QStringLiteral("cdsFCM"),
          QStringLiteral("FCMID I, TOKEN S200, DEVICE S50, PLATF S10, EXPORTID I, SMESSAGEID I, ALIAS S50,"
                         " EMAIL S254"), Family::Modules);
    {
        // The fuses are details of the current fuse box; the index leads with the same FUSEBOXID
        // that the link uses.
        TableDef &f = plain(QStringLiteral("FUSE"), QStringLiteral("Fuse"), QStringLiteral("cdsFuse"),
            QStringLiteral("FUSEID I, FUSEBOXID I, FUSE S30, POS I, MODS I, FUSETYPE I"), Family::Modules);
        f.masterDataSet = QStringLiteral("cdsFuseBox");
        f.masterFields = f.detailFields = QStringLiteral("FUSEBOXID");
        f.indexes = idx({{QString(), QStringLiteral("FUSEBOXID; FUSEID")}});
        f.hasFacade = false;
    }
    {
        TableDef &f = plain(QStringLiteral("FUSETYPE"), QStringLiteral("FuseType"), QStringLiteral("cdsFuseType"),
            QStringLiteral("FUSETYPEID I, FUSETYPENL S30, FUSETYPEFR S30, FUSETYPEEN S30, FUSETYPEGE S30"),
            Family::Modules);
        f.indexes = idx({{QString(), QStringLiteral("FuseTypeID")}});
        f.hasFacade = false;
    }
    {
        // The key is PWSOURCEID, which does not follow the table name, because the first column
        // decides and not the naming habit. LINKID{1-4} gives LINKID1 to LINKID4.
        TableDef &p = plain(QStringLiteral("BUS_PWSOURCE"), QStringLiteral("BUS_PWSOURCE"),
            QStringLiteral("cdsBUS_PWSOURCE"),
            QStringLiteral("PWSOURCEID I, FUSEBOXID I, PWSOURCEPOS I, PWSOURCEMODS I, BUSMONFUSEBOX I,"
                           " BUSMONPOS I, LINKID{1-4} I, DESCRIPTION S30"), Family::Modules);
        p.indexes = idx({{QString(), QStringLiteral("PWSOURCEID")}});
        p.hasFacade = false;
    }
    {
        TableDef &l = plain(QStringLiteral("BUS_LINK"), QStringLiteral("BUS_LINK"), QStringLiteral("cdsBUS_LINK"),
            QStringLiteral("LINKID I, FUSEBOXID I, POS I, MODS I, PWSOURCEID I, DESCRIPTION S30"), Family::Modules);
        l.indexes = idx({{QString(), QStringLiteral("LINKID")}});
        l.hasFacade = false;
    }
    {
        // Has a family of its own, so its updates count under cdsMStateAfterApplyUpdates and not
        // with the modules.
        TableDef &m = plain(QStringLiteral("MSTATE"), QStringLiteral("MState"), QStringLiteral("cdsMState"),
            QStringLiteral("MSTATEID I, MEMBERID S20, STATE S80, DATETIME TS, TOTAL TM, SETTIME TS,"
                           " SETCOUNTER I, SINCE TS"), Family::MState);
        m.indexes = idx({{QString(), QStringLiteral("MStateID")}});
        // Leaves this table out of both reconcile handlers, and the next line keeps it out of
        // fdqOpen. It is also the only table here that sets fetchRows.
        m.reconcile = Reconcile::None;
        m.keyHandledOnOpen = false;
        m.fetchRows = 80;
        m.hasFacade = false;
    }

    // ---- audio players and UPnP devices
    {
        // Name, Group and Address are calculated and so do not appear among the stored columns;
        // the stored name of the player is NUVONAME.
        TableDef &n = plain(QStringLiteral("NUVOPLAYERS"), QStringLiteral("NuvoPlayers"), QStringLiteral("cdsNuvoPlayers"),
            QStringLiteral("NUVOPLAYERSID I, MAC S17, IP S30, NUVONAME S100, MEMBERID S20,"
                           " =Name S200, =Group I, =Address I"), Family::UpNP);
        n.indexes = idx({{QString(), QStringLiteral("IP"), false, true}});
        n.calc = CalcRule::NuvoPlayers;
    }
    {
        // The favourites follow their player by MAC, although the row also holds NUVOPLAYERSID.
        // The index therefore starts with MAC and uses the player number second.
        TableDef &n = plain(QStringLiteral("NUVOFAVORITES"), QStringLiteral("NuvoFavorites"),
            QStringLiteral("cdsNuvoFavorites"),
            QStringLiteral("NUVOFAVORITESID I, NUVOPLAYERSID I, MAC S17, TITLE1 S400, VAR1 S4000, COUNTER1 I,"
                           " PARENT1 S4000, URL1 S400, VOL1 I"), Family::UpNP);
        n.masterDataSet = QStringLiteral("cdsNuvoPlayers");
        n.masterFields = n.detailFields = QStringLiteral("MAC");
        n.indexes = idx({{QString(), QStringLiteral("MAC;NUVOPLAYERSID")}});
    }
    {
        // Three calculated columns follow the 69 from sonosColumns(), whose text does not end in a
        // comma, so the addition starts with one.
        TableDef &s = plain(QStringLiteral("SONOSPLAYERS"), QStringLiteral("SonosPlayers"), QStringLiteral("cdsSonosPlayers"),
            sonosColumns() + QStringLiteral(", =AName S40, =Aad I, =Agr I"), Family::UpNP);
        s.indexes = idx({{QString(), QStringLiteral("SONOSNAME"), false, true}});
        s.calc = CalcRule::SonosPlayers;
    }
    plain(QStringLiteral("UPNP"), QStringLiteral("UPNP"), QStringLiteral("cdsUPNP"),
          QStringLiteral("UPNPID I, MEMBERID S20, IPADDRESS S50, FRIENDLYNAME S50, DEVICETYPE S50,"
                         " UNIQUEDEVICENAME S50, PRESENTATIONURL S50, MANUFACTURERNAME S50, MANUFACTURERURL S50,"
                         " MODELNAME S50, MODELNUMBER S50, DESCRIPTION S50, MODELURL S50, UPC S50,"
                         " SERIALNUMBER S50"), Family::UpNP)
        .indexes = idx({{QString(), QStringLiteral("MemberID"), false, true}});

    // ---- RGBW and air-conditioning module tables: program the module after post
    auto moduleTable = [&](const QString &table, const QString &shortName, const QString &columns,
                           const QString &orderBy, const QString &index, AfterPost hook) {
        // Builds on plain() and adds the member link and a post rule of its own. The dataset name
        // is derived from the short name, so its capitals carry over into handler names such as
        // cdsRGBWCameleonAfterPost. The pointer returned is good only until the next table is
        // appended.
        TableDef &d = plain(table, shortName, QStringLiteral("cds") + shortName, columns, Family::Modules);
        d.orderBy = orderBy;
        d.masterDataSet = QStringLiteral("cdsMembers");
        d.masterFields = d.detailFields = QStringLiteral("MemberID");
        d.indexes = idx({{QString(), index}});
        d.afterPost = hook;
        return &d;
    };
    // The select sorts by colour number, while the index within a member goes by the key RGBWCID.
    moduleTable(QStringLiteral("RGBWC"), QStringLiteral("RGBWC"),
                QStringLiteral("RGBWCID I, MEMBERID S20, COLORNR I, RED I, GREEN I, BLUE I, WHITE I, COLORNAME S30"),
                QStringLiteral("ORDER BY MEMBERID, ColorNr"), QStringLiteral("MemberID;RGBWCID"), AfterPost::RGBWC);
    moduleTable(QStringLiteral("RGBWS"), QStringLiteral("RGBWS"),
                QStringLiteral("RGBWSID I, MEMBERID S20, SFEERNR I, RED I, GREEN I, BLUE I, WHITE I, INTENSITY I,"
                               " SFEERNAME S30"),
                QStringLiteral("ORDER BY MEMBERID, SfeerNr"), QStringLiteral("MemberID;SfeerNr"), AfterPost::RGBWS);
    moduleTable(QStringLiteral("RGBWF"), QStringLiteral("RGBWF"),
                QStringLiteral("RGBWFID I, MEMBERID S20, FLASHNR I, ONTIME I, OFFTIME I, FLASHES1 I, FLASHES2 I,"
                               " COLOR1 I, COLOR2 I, INTENSITY1 I, INTENSITY2 I"),
                QStringLiteral("ORDER BY MemberID, FlashNr"), QStringLiteral("MemberID;FlashNr"), AfterPost::RGBWF);
    // An empty order makes sqlSelect() leave the clause out, and the index on MemberID alone does
    // not order the rows within a member.
    moduleTable(QStringLiteral("RGBWCAMELEON"), QStringLiteral("RGBWCameleon"),
                QStringLiteral("RGBWCAMELEONID I, MEMBERID S20, OVERFLOW I, LEVELTIME I, INTENSITY I, RANDOM I"),
                QString(), QStringLiteral("MemberID"), AfterPost::RGBWCameleon);
    moduleTable(QStringLiteral("RGBWSURPRISE"), QStringLiteral("RGBWSurprise"),
                QStringLiteral("RGBWSURPRISEID I, MEMBERID S20, INTENSITY I, WHITEFLOWING I, MINTIME I, MAXTIME I"),
                QString(), QStringLiteral("MemberID"), AfterPost::RGBWSurprise);
    moduleTable(QStringLiteral("RGBWCONFIG"), QStringLiteral("RGBWConfig"),
                QStringLiteral("RGBWCONFIGID I, MEMBERID S20, STARTCOLOR I, STARTINTENSITY I, NIGHTINTENSITY I,"
                               " MAXCOLOR I, DMXRCHAN I, DMXGCHAN I, DMXBCHAN I, DMXWCHAN I, DMXEXCHANNEL I,"
                               " DMXEXVALUE I"),
                QString(), QStringLiteral("MemberID"), AfterPost::RGBWConfig);
    moduleTable(QStringLiteral("RGBWDMX"), QStringLiteral("RGBWDMX"),
                QStringLiteral("RGBWDMXID I, MEMBERID S20, RED I, GREEN I, BLUE I, WHITE I, EXTRACHANNEL I,"
                               " EXTRAVALUE I"),
                QString(), QStringLiteral("MemberID"), AfterPost::RGBWDMX);
    // The ranges give eight MEASURE and eight DEVICE columns. The returned pointer is used at once
    // to clear the facade flag, before another append can move the table.
    moduleTable(QStringLiteral("HVQSETT"), QStringLiteral("HVQSETT"),
                QStringLiteral("HVQSETTID I, MEMBERID S20, UNITS I, MEASURE{1-8} I, DEVICE{1-8} S20, BROADCAST I,"
                               " RESPONSE I, UPDATET I, MODBERRORT I"),
                QStringLiteral("ORDER BY MEMBERID"), QStringLiteral("MemberID"), AfterPost::HVQSETT)->hasFacade = false;
    moduleTable(QStringLiteral("HVQPRESET"), QStringLiteral("HVQPRESET"),
                QStringLiteral("HVQPRESETID I, MEMBERID S20, PRESETNR I, ONOFF I, MODE I, AIRFLOW I, SETTMP I,"
                               " ACTIVE I, DESCR S20"),
                QString(), QStringLiteral("MEMBERID;PRESETNR"), AfterPost::HVQPRESET)->hasFacade = false;

    // ---- app designer
    {
        // The root of the designer tables: the others reach it directly or through a chain of
        // masters, so the current export decides which of their rows are in view.
        TableDef &e = plain(QStringLiteral("MTEXPORT"), QStringLiteral("MTExport"), QStringLiteral("cdsMTExport"),
            QStringLiteral("MTEXPORTID I, NAAM S64!, PASSWDHASH S64, ADMINPASSWDHASH S64, VERSION I"), Family::MT);
        e.orderBy = QStringLiteral("ORDER BY MTExportID");
        e.indexes = idx({{QString(), QStringLiteral("NAAM")}});
        e.reconcile = Reconcile::None;
    }
    {
        // The first link below the export. Rows sort by INDEXER within their export, in the index
        // as in the select. Child rows share one insert rule, but the handler takes the name of
        // the dataset, here cdsMTNavAfterInsert.
        TableDef &n = plain(QStringLiteral("MTNAV"), QStringLiteral("MTNav"), QStringLiteral("cdsMTNav"),
            QStringLiteral("MTNAVID I, MTEXPORTID I, NAME S20, SCREEN S20, CAPTION S40, BUTTON I, INDEXER I,"
                           " TOP I, LEFT I, WIDTH I, HEIGHT I, IMAGE S150"), Family::MT);
        n.orderBy = QStringLiteral("ORDER BY INDEXER");
        n.masterDataSet = QStringLiteral("cdsMTExport");
        n.masterFields = n.detailFields = QStringLiteral("MTEXPORTID");
        n.indexes = idx({{QString(), QStringLiteral("MTExportID;Indexer")}});
        n.afterInsert = AfterInsert::MTExportChild;
    }
    // Used by three button tables, each putting its key name in front of the leading " I". It
    // holds a stored ACTIVE column, which matters for designerPair() below.
    const QString buttonCols = QStringLiteral(
        " I, MTEXPORTID I, NAME S20, SCREEN S20, CAPTION S50, BUTCAP S50, ACTIONID S20, INDEXER I,"
        " STARTIT S100, BTNNAME S50, GROUP I, ADDRESS I, DIM I, LEFT I, TOP I, WIDTH I, HEIGHT I,"
        " GLYPHON S100, GLYPHOFF S100, ACTIVE I, =IndGr I, =IndAd I, =ActionCapt S50");
    // The matching text for the three action tables under those buttons. BUTTON holds the name of
    // the button and is the field their links use.
    const QString actCols = QStringLiteral(
        " I, MTEXPORTID I, NAME S20, BUTTON S20, SCREEN S20, REGISTER I, ACTIONID S20, FUNCTION I, FLANK I,"
        " ON_OFF I, DATAAD I, DATAGR I, DATANAME S20, LSB I, MSB I,"
        " =AFlank S40, =AName S50, =AFct S20, =Agr I, =Aad I");
    {
        // The buttons follow the current navigation row through Screen and not through the export
        // number, so a screen name has to match on both sides.
        TableDef &b = plain(QStringLiteral("MTBUT"), QStringLiteral("MTBut"), QStringLiteral("cdsMTBut"),
                            QStringLiteral("MTBUTID") + buttonCols, Family::MT);
        b.orderBy = QStringLiteral("ORDER BY INDEXER");
        b.masterDataSet = QStringLiteral("cdsMTNav");
        b.masterFields = b.detailFields = QStringLiteral("Screen");
        b.indexes = idx({{QString(), QStringLiteral("Screen;Indexer")}});
        b.afterInsert = AfterInsert::MTExportChild;
        b.calc = CalcRule::MTBut;
    }
    {
        // The link joins two differently named fields: Name in the button equals Button in the
        // action. The index therefore starts with Button, the detail side.
        TableDef &a = plain(QStringLiteral("MTACT"), QStringLiteral("MTAct"), QStringLiteral("cdsMTAct"),
                            QStringLiteral("MTACTID") + actCols, Family::MT);
        a.orderBy = QStringLiteral("ORDER BY SCREEN, REGISTER");
        a.masterDataSet = QStringLiteral("cdsMTBut");
        a.masterFields = QStringLiteral("Name");
        a.detailFields = QStringLiteral("Button");
        a.indexes = idx({{QString(), QStringLiteral("Button;Register")}});
        a.afterInsert = AfterInsert::MTAct;
        // The only table with this flag, which adds the single cdsMTActBeforePost to the handler
        // counts.
        a.beforePostMTAct = true;
        a.afterScroll = AfterScroll::ActionTest;
        a.calc = CalcRule::MTAct;
    }
    {
        // Hangs directly from the export, since these lines belong to no button or screen.
        // STARTIT{1-4} gives four text columns.
        TableDef &r = plain(QStringLiteral("MTREACT"), QStringLiteral("MTReact"), QStringLiteral("cdsMTReact"),
            QStringLiteral("MTREACTID I, MTEXPORTID I, ACTIONID S20, FUNCTION I, FLANK I, ON_OFF I, DATAAD I,"
                           " DATAGR I, DATANAME S20, PCFUNCT S100, STARTIT{1-4} S200,"
                           " =AFlank S40, =AName S50, =AFct S20, =Agr I, =Aad I"), Family::MT);
        r.masterDataSet = QStringLiteral("cdsMTExport");
        r.masterFields = r.detailFields = QStringLiteral("MTEXPORTID");
        r.indexes = idx({{QString(), QStringLiteral("MTEXPORTID;ActionID")}});
        r.afterInsert = AfterInsert::MTExportChild;
        r.afterScroll = AfterScroll::ActionTest;
        r.calc = CalcRule::MTReact;
    }
    {
        // The key and export number go before the copied member columns; the copied MEMBERID is
        // therefore not the key here.
        TableDef &m = plain(QStringLiteral("MTADDMEMBERS"), QStringLiteral("MTAddMembers"), QStringLiteral("cdsMTAddMembers"),
            QStringLiteral("MTADDMEMBERSID I, MTEXPORTID I, ") + kMemberCopy
                + QStringLiteral(", =ScreenName S20, =ScreenGroup I, =ScreenAddress I"), Family::MT);
        m.masterDataSet = QStringLiteral("cdsMTExport");
        m.masterFields = m.detailFields = QStringLiteral("MTEXPORTID");
        // All three indexes begin with MTEXPORTID, the link field. The first two have equal fields
        // and differ in the third IndexDef member, like the pair on the members.
        m.indexes = idx({{QString(), QStringLiteral("MTEXPORTID;Group;Address")},
                         {QString(), QStringLiteral("MTEXPORTID;Group;Address"), true},
                         {QString(), QStringLiteral("MTEXPORTID;MemberID")}});
        m.afterInsert = AfterInsert::MTExportChild;
    }
    auto designerPair = [&](const QString &but, const QString &act, CalcRule butCalc, CalcRule actCalc,
                            AfterInsert actInsert) {
        // One mixed-case name yields the rest: "MTSpeedBut" gives table MTSPEEDBUT, dataset
        // cdsMTSpeedBut and key MTSPEEDBUTID. The added "=Active BO" repeats the ACTIVE of
        // buttonCols on purpose; dropShadowedColumns() removes the stored one later.
        TableDef &b = plain(but.toUpper(), but, QStringLiteral("cds") + but,
                            but.toUpper() + QStringLiteral("ID") + buttonCols
                                + QStringLiteral(", =Active BO"), Family::MT);
        b.orderBy = QStringLiteral("ORDER BY INDEXER");
        // Unlike MTBUT, these buttons link straight to the export and are not tied to a screen of
        // the navigation.
        b.masterDataSet = QStringLiteral("cdsMTExport");
        b.masterFields = b.detailFields = QStringLiteral("MTEXPORTID");
        b.indexes = idx({{QString(), QStringLiteral("MTEXPORTID;Indexer")}});
        b.afterInsert = AfterInsert::MTExportChild;
        b.calc = butCalc;
        // From here on b must not be touched, as this append may have moved it. The order also
        // puts the button table before the action table that names it as master.
        TableDef &a = plain(act.toUpper(), act, QStringLiteral("cds") + act,
                            act.toUpper() + QStringLiteral("ID") + actCols, Family::MT);
        a.orderBy = QStringLiteral("ORDER BY SCREEN, REGISTER");
        a.masterDataSet = QStringLiteral("cds") + but;
        a.masterFields = QStringLiteral("Name");
        a.detailFields = QStringLiteral("Button");
        a.indexes = idx({{QString(), QStringLiteral("Button;Register")}});
        a.afterInsert = actInsert;
        a.afterScroll = AfterScroll::ActionTest;
        a.calc = actCalc;
    };
    // Adds MTSpeedBut and MTSpeedAct, the second linked to cdsMTSpeedBut. With rules that have no
    // shared name, the handlers are called after each dataset, for example
    // cdsMTSpeedActAfterInsert.
    designerPair(QStringLiteral("MTSpeedBut"), QStringLiteral("MTSpeedAct"), CalcRule::MTSpeedBut,
                 CalcRule::MTSpeedAct, AfterInsert::MTSpeedAct);
    designerPair(QStringLiteral("MTCommBut"), QStringLiteral("MTCommAct"), CalcRule::MTCommBut,
                 CalcRule::MTCommAct, AfterInsert::MTCommAct);
    return t;
}

// The calculated "Active" of the speed and communication buttons shadows
// the stored column of the same name: drop the stored one from the list.
void dropShadowedColumns(QList<TableDef> &t)
{
    for (TableDef &d : t) {
        // calculatedColumns() returns a separate list, so removing entries from d.columns does not
        // disturb this loop.
        for (const ColumnDef &calc : d.calculatedColumns()) {
            for (int i = 0; i < d.columns.size(); ++i) {
                if (!d.columns[i].isCalculated()
                    && d.columns[i].name.compare(calc.name, Qt::CaseInsensitive) == 0) {
                    // The loop must stop after the removal, because the later positions have moved
                    // up by one. It also means that at most one stored column is dropped for each
                    // calculated name.
                    d.columns.removeAt(i);
                    break;
                }
            }
        }
    }
}

// These datasets have no table behind them, so they carry just a name, columns and indexes, and
// none of the event rules. The column texts follow the same grammar and throw the same error on a
// bad type.
QList<MemoryDataSetDef> buildMemory()
{
    QList<MemoryDataSetDef> m;
    m << MemoryDataSetDef{QStringLiteral("cdsBusMonitor"),
                          cols(QStringLiteral("Nr I, Date S20, Time S20, Aad I, Agr I, AFct S20, Origin S15")), {}};
    m << MemoryDataSetDef{QStringLiteral("cdsIClientDataMonitor"),
                          cols(QStringLiteral("Nr I, Date S20, Time S20, Aad I, Agr I, AName S50, AFct S20,"
                                              " Origin S15")),
                          idx({{QString(), QStringLiteral("Nr")}})};
    // AName and MemberID are calculated, the rest is filled in. Two indexes on Nr differ only in
    // the third IndexDef member, the same pattern as on the members.
    m << MemoryDataSetDef{QStringLiteral("cdsReadBusMonitor"),
                          cols(QStringLiteral("Nr I, Date S20, Time S20, Aad I, Agr I, AFct S20, Origin S16,"
                                              " =AName S40, =MemberID S30")),
                          idx({{QString(), QStringLiteral("Nr")}, {QString(), QStringLiteral("Nr"), true}})};
    m << MemoryDataSetDef{QStringLiteral("cdsReadOut"),
                          cols(QStringLiteral("LSB I, MSB I, LSB1 I, LSB2 I, OK S20, =Function I, =Group I,"
                                              " =Flank I, =AFct S20, =On_Off I")), {}};
    m << MemoryDataSetDef{QStringLiteral("cdsLoopList"),
                          cols(QStringLiteral("ActionID S20, HostID S20, ReturnVal I")),
                          idx({{QString(), QStringLiteral("ActionID")}})};
    m << MemoryDataSetDef{QStringLiteral("cdsInsert"),
                          cols(QStringLiteral("ActionID S20, Function I, On_Off I")), {}};
    // The column order is that of the rows from sunTableRows(): date, rise, set, noon. Those rows
    // are filled by position, so a change here needs the same change there.
    m << MemoryDataSetDef{QStringLiteral("cdsSunTime"),
                          cols(QStringLiteral("Date TS, SunRise TM, SunSet TM, SolarNoon TM")),
                          idx({{QString(), QStringLiteral("Date")}})};
    return m;
}

} // namespace

// Returns a new list in catalogue order. For a table from tables() the shadowed columns are
// already gone, so no name appears in both this list and calculatedColumns().
QList<ColumnDef> TableDef::storedColumns() const
{
    QList<ColumnDef> out;
    for (const ColumnDef &c : columns)
        if (!c.isCalculated())
            out << c;
    return out;
}

QList<ColumnDef> TableDef::calculatedColumns() const
{
    QList<ColumnDef> out;
    for (const ColumnDef &c : columns)
        if (c.isCalculated())
            out << c;
    return out;
}

// Ignores case because the specs write MEMBERID where links and indexes say MemberID. The pointer
// leads into columns and lasts as long as that list is unchanged; an unknown name gives null,
// which callers must test.
const ColumnDef *TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// orderBy already holds the words ORDER BY, so only a space is put between: MTNAV gives "SELECT *
// FROM MTNAV ORDER BY INDEXER". The star leaves the set and order of the returned fields to the
// database, so fields should be matched by name.
QString TableDef::sqlSelect() const
{
    QString s = QStringLiteral("SELECT * FROM ") + table;
    if (!orderBy.isEmpty())
        s += QLatin1Char(' ') + orderBy;
    return s;
}

// The list is built on the first call, and the language guarantees that this happens once even
// with several threads. If a spec is wrong the exception leaves the static unset, and the next
// call tries again.
const QList<TableDef> &tables()
{
    static const QList<TableDef> t = [] {
        // The shadowed columns go before the list is published, so no caller sees a table with
        // both columns.
        QList<TableDef> l = build();
        dropShadowedColumns(l);
        return l;
    }();
    return t;
}

// The prefix test respects case: "cdsMembers" gives "Members", while "CDSMembers" comes back
// unchanged, as does a name without the prefix.
QString withoutCds(const QString &dataSetName)
{
    return dataSetName.startsWith(QLatin1String("cds")) ? dataSetName.mid(3) : dataSetName;
}

// Accepts any of three names: CONNECTEDCLIENTS, CClients and cdsCClients lead to the same entry.
// The search runs in build order and the first match wins, so a new table's names must not collide
// with an existing one. Null means that no table has the name.
const TableDef *findTable(const QString &name)
{
    for (const TableDef &d : tables())
        if (d.table.compare(name, Qt::CaseInsensitive) == 0 || d.shortName.compare(name, Qt::CaseInsensitive) == 0
            || d.dataSet.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// The names are short names, in the form findTable() accepts. The split is on single spaces and
// keeps empty parts, so each continued piece of text must start with exactly one space.
const QStringList &facadeOrder()
{
    static const QStringList l = QStringLiteral(
        "Members Passwd ToSync ProjS Versie DBVersion Building Floor Room FuseBox Navigation CClients SWC GLW1K"
        " PQN MVD VSN RTC PHQ QTH HCQ HVQ QPT QPM DMX ANQ AKQ AQP AQPC RGBW RGBWC RGBWS RGBWF RGBWCameleon"
        " RGBWSurprise RGBWConfig RGBWDMX EID SWQ AN10V QSX CJ8 EXTMSG HQI InOld OldLogic OldRC5 OldDim React"
        " WOLAct QTHDiff NuvoPlayers NuvoFavorites SonosPlayers UPNP FCM MTExport MTNav MTBut MTAct MTReact"
        " MTAddMembers MTSpeedBut MTSpeedAct MTCommBut MTCommAct").split(QLatin1Char(' '));
    return l;
}

// Masters stand before their details, as in Building, Floor, Room and in NuvoPlayers,
// NuvoFavorites, so keep that when adding a name. The list is not the same as facadeOrder():
// Members is absent, and the designer tables have the list below.
const QStringList &saveAllOrder()
{
    static const QStringList l = QStringLiteral(
        "Passwd ToSync ProjS Versie DBVersion Building Floor Room FuseBox Navigation CClients SWC GLW1K PQN MVD"
        " VSN RTC PHQ QTH HCQ HVQ QPT QPM DMX ANQ AKQ AQP RGBW RGBWC RGBWS RGBWF RGBWCameleon RGBWSurprise"
        " RGBWConfig RGBWDMX EID SWQ AN10V QSX CJ8 EXTMSG HQI InOld OldLogic OldRC5 OldDim WOLAct QTHDiff"
        " NuvoPlayers NuvoFavorites SonosPlayers UPNP").split(QLatin1Char(' '));
    return l;
}

// Follows the links downwards: the export first, then navigation, buttons and their actions, and
// each speed or communication button table ahead of its action table.
const QStringList &designerSaveOrder()
{
    static const QStringList l = QStringLiteral(
        "MTExport MTNav MTBut MTAct MTReact MTAddMembers MTSpeedBut MTSpeedAct MTCommBut MTCommAct")
                                     .split(QLatin1Char(' '));
    return l;
}

// Filled on first use and unchanged afterwards, like tables(), so pointers from
// findMemoryDataSet() stay good.
const QList<MemoryDataSetDef> &memoryDataSets()
{
    static const QList<MemoryDataSetDef> m = buildMemory();
    return m;
}

// Matches the full dataset name without regard to case. There is no short form here, so "SunTime"
// is not found while "cdsSunTime" is; an unknown name gives null.
const MemoryDataSetDef *findMemoryDataSet(const QString &name)
{
    for (const MemoryDataSetDef &d : memoryDataSets())
        if (d.dataSet.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

namespace {
// Two kinds of name come out: shared ones, where many tables add to one count, and ones made from
// the dataset name. A rule without its own case, such as MTExportChild, falls to the default and
// gets a separate name for each table.
QString afterInsertName(const TableDef &d)
{
    switch (d.afterInsert) {
    case AfterInsert::None: return {};
    case AfterInsert::TempKey: return QStringLiteral("cdsAfterInsert");
    case AfterInsert::Floor: return QStringLiteral("cdsFloorAfterInsert");
    case AfterInsert::Room: return QStringLiteral("cdsRoomAfterInsert");
    default: return d.dataSet + QStringLiteral("AfterInsert");
    }
}
// Only the write-through rule has a shared name. Any other rule is named after the dataset, so
// RGBWC gives cdsRGBWCAfterPost.
QString afterPostName(const TableDef &d)
{
    if (d.afterPost == AfterPost::None) return {};
    if (d.afterPost == AfterPost::WriteThrough) return QStringLiteral("cdsAfterPostOrDelete");
    return d.dataSet + QStringLiteral("AfterPost");
}
// The Input rule keeps the name of PQN though InOld uses it as well, so cdsPQNCalcFields counts
// both. Other rules that are not listed take the dataset name.
QString calcName(const TableDef &d)
{
    switch (d.calc) {
    case CalcRule::None: return {};
    case CalcRule::Action: return QStringLiteral("cdsCalcFields");
    case CalcRule::Input: return QStringLiteral("cdsPQNCalcFields");
    default: return d.dataSet + QStringLiteral("CalcFields");
    }
}
// There is no default case, so a compiler with switch warnings can point out a family added later;
// until it gets a case, it returns an empty name from the last line.
QString afterApplyName(Family f)
{
    switch (f) {
    case Family::None: return {};
    case Family::Modules: return QStringLiteral("cdsAfterApplyUpdates");
    case Family::Building: return QStringLiteral("cdsAfterBuildingApplyUpdates");
    case Family::Project: return QStringLiteral("cdsAfterProjectApplyUpdates");
    case Family::MT: return QStringLiteral("cdsAfterApplyMTUpdates");
    case Family::UpNP: return QStringLiteral("cdsAfterApplyUpNPUpdates");
    case Family::MState: return QStringLiteral("cdsMStateAfterApplyUpdates");
    }
    return {};
}
} // namespace

// Gives one entry for each handler name with the number of places it is bound. The counts follow
// from the rules in the catalogue, so a changed rule on a table changes them without an edit here.
QList<QPair<QString, int>> handlerBindings()
{
    QMap<QString, int> n;
    // An empty name means that the table has no such handler and is skipped. A new name starts at
    // 0 in the map, so the first use makes it 1.
    auto add = [&](const QString &h) { if (!h.isEmpty()) ++n[h]; };
    for (const TableDef &d : tables()) {
        add(afterInsertName(d));
        add(afterPostName(d));
        // Deletes share the name of the write-through post rule, so a table with both adds two to
        // cdsAfterPostOrDelete, one for each event.
        if (d.afterDelete) add(QStringLiteral("cdsAfterPostOrDelete"));
        if (d.afterScroll == AfterScroll::ActionTest) add(QStringLiteral("cdsAfterScroll"));
        add(calcName(d));
        // The two reconcile rules exclude each other, and a table set to Reconcile::None adds to
        // neither name.
        if (d.reconcile == Reconcile::Default) add(QStringLiteral("cdsReconcileError"));
        if (d.reconcile == Reconcile::Versie) add(QStringLiteral("cdsVersieReconcileError"));
        add(afterApplyName(d.family));
        if (d.beforePostMTAct) add(QStringLiteral("cdsMTActBeforePost"));
        if (d.keyHandledOnOpen) add(QStringLiteral("fdqOpen"));
    }
    // The members' second cursor for the bus monitor counts like the members.
    add(QStringLiteral("cdsAfterApplyUpdates"));
    // The map is walked in key order, so the result is sorted by handler name whatever the order
    // of the tables.
    QList<QPair<QString, int>> out;
    for (auto it = n.cbegin(); it != n.cend(); ++it)
        out << qMakePair(it.key(), it.value());
    return out;
}

} // namespace datamod
