// Member services of the central data module: member ids, new members,
// free and factory addresses, version numbers, line texts, the completeness
// check, presets, parameters, the switch-line clipboard, the loop list, the
// bus load, the per-day log files, and the group-control pseudo-members of
// dimmer groups.
#include "data/DataMod.h"
#include "data/DayFile.h"
#include "platform/core/DateText.h"
#include "platform/dataset/DayFiles.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

using trv::DataSet;

namespace {

// A field the dataset does not have reads as empty text, the same as a field without content;
// callers cannot tell the two apart.
QString fieldText(DataSet &ds, const char *name)
{
    trv::Field *f = ds.findField(QLatin1String(name));
    return f ? f->asString() : QString();
}

// The shared members dataset, opened when it is closed.
DataSet &openMembers(TDataModuleKVS &dm)
{
    if (!dm.cdsMembers->active())
        TOpenDataSets::OpenADataSet(dm.cdsMembers);
    return *dm.cdsMembers;
}

// A second cursor on the members without filter, index or handlers.
std::unique_ptr<DataSet> memberCursor(TDataModuleKVS &dm)
{
    // Goes through openMembers, so closed members are opened before they are cloned. The caller
    // owns the cursor; moving it leaves the current row of cdsMembers where it is.
    return openMembers(dm).clone(true);
}

// Addresses in use in a group, and whether it holds a member of one of the types.
struct GroupFacts {
    QSet<int> addresses;
    // Stays false when the list of types is empty, as in SearchNextAddress, which wants only the
    // addresses.
    bool hasType = false;
};

// Walks the cursor once from first to last and leaves it at the end. With atAddress at 0 or higher
// only members at that address count for hasType; the default -1 lets the whole group count.
GroupFacts groupFacts(DataSet &c, int group, std::initializer_list<int> types, int atAddress = -1)
{
    GroupFacts g;
    trv::Field &grp = c.fieldByName(QStringLiteral("GROUP"));
    trv::Field &adr = c.fieldByName(QStringLiteral("ADDRESS"));
    trv::Field &typ = c.fieldByName(QStringLiteral("MEMBERTYPE"));
    for (c.first(); !c.eof(); c.next()) {
        // A member without a group belongs to none, whatever number its empty field would read as.
        if (grp.isNull() || grp.asInteger() != group)
            continue;
        const int a = adr.asInteger();
        // Noted before the atAddress test, so the set holds the whole group: with a dimmer at
        // address 1 and another member at 7 it becomes {1, 7}, even when only address 1 may decide
        // hasType.
        g.addresses.insert(a);
        if (atAddress >= 0 && a != atAddress)
            continue;
        for (int t : types)
            if (typ.asInteger() == t)
                g.hasType = true;
    }
    return g;
}

// The load goes by member type; type 2 also looks at its box, where "GLQ" counts 0.25 and any
// other text 1. Types not listed load the bus with 0, among them type 4 from CreateANewVirtM and
// type 19 of the pseudo-members.
double busLoadOf(int type, const QString &boxDesc)
{
    switch (type) {
    case 1: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 16: case 17: case 18: case 20: case 21: case 22: case 23: case 24: case 27: case 28: case 29: case 31:
    case 33: case 62: case 120: case 121: case 123: case 219: case 222: case 223: case 228: case 230:
        return 1;
    case 2: return boxDesc == QLatin1String("GLQ") ? 0.25 : 1;
    // The same four types that IsRelayModuleType accepts: a quarter for each relay, so the four
    // relays of one module add up to 1.
    case 32: case 321: case 322: case 323: return 0.25;
    case 229: return 0.16;
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Member ids and new members

QString TDataModuleKVS::GenerateMemberID()
{
    // MemberIdDraw, when set, takes the place of the random generator, so whoever sets it decides
    // the ids. Otherwise the number lies between 0 and 2147483646, as bounded leaves out its upper
    // limit.
    auto draw = [] {
        const quint32 n = MemberIdDraw ? MemberIdDraw() : QRandomGenerator::global()->bounded(2147483647u);
        return QString::number(n);
    };
    QString id = draw();
    try {
        // The dictionary is asked first because that costs one hash lookup. The rows are searched
        // only when it does not know the id and the members are open; closed members are not
        // opened for this.
        bool taken = di_ID2GrAdNm.contains(id);
        if (!taken && cdsMembers->active()) {
            auto c = cdsMembers->clone(true);
            c->setIndexFieldNames(QStringLiteral("MEMBERID"));
            taken = c->locate(QStringLiteral("MEMBERID"), {id});
        }
        // The joined text is not looked up again: two draws that both clash
        // are as unlikely as any other id being taken twice.
        if (taken)
            id += draw();
    } catch (const std::exception &e) {
        // A failed check is only logged; the id drawn so far is returned all the same.
        trv::logException(QStringLiteral("TDataModuleKVS.GenerateMemberID"), e);
    }
    return id;
}

namespace {
// Appends a member through a second cursor whose only handler gives the new
// row its temporary key: the row goes into the members' change log and
// reaches the database with the next apply of the members.
QString appendMemberThroughCursor(TDataModuleKVS &dm, const QString &name, const QString &version, int type,
                                  int group, int address)
{
    // The clone comes without handlers, so the insert handler has to be set before append. It
    // passes the clone itself to cdsAfterInsert, since that is the dataset holding the new row.
    auto c = memberCursor(dm);
    c->afterInsert = [&dm](DataSet &x) { dm.cdsAfterInsert(x); };
    // The id is drawn before the append, so GenerateMemberID searches the members while this row
    // does not exist yet.
    const QString id = dm.GenerateMemberID();
    c->append();
    try {
        c->fieldByName(QStringLiteral("NAME")).setValue(name);
        c->fieldByName(QStringLiteral("GROUP")).setValue(group);
        c->fieldByName(QStringLiteral("ADDRESS")).setValue(address);
        c->fieldByName(QStringLiteral("VERSION")).setValue(version);
        c->fieldByName(QStringLiteral("MEMBERID")).setValue(id);
        c->fieldByName(QStringLiteral("MEMBERTYPE")).setValue(type);
        c->post();
    } catch (...) {
        // Drops the half-filled row before the exception goes on to CreateANewVirtM or
        // CreateANewMember, which log it and return an empty id.
        c->cancel();
        throw;
    }
    return id;
}
} // namespace

QString TDataModuleKVS::CreateANewVirtM(const QString &TheName, bool OpenClosen, int TheGroup)
{
    Q_UNUSED(OpenClosen);
    try {
        // The address is worked out as an argument, before the new row exists, so the row cannot
        // occupy an address during its own search.
        const QString id = appendMemberThroughCursor(*this, TheName, QStringLiteral("VirtM"), 4, TheGroup,
                                                     SearchNextAddress(TheGroup));
        // Reached only after the row is posted. On a failure TheCreatedMemberID keeps its earlier
        // value, so the outcome shows in the returned text, which is then empty.
        TheCreatedMemberID = id;
        MembersOpenClose = true;
        return id;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.CreateANewVirtM"), e);
        return {};
    }
}

// Takes the type and address as given, so the caller picks an address that is free in the group.
// Unlike CreateANewVirtM it leaves TheCreatedMemberID and MembersOpenClose alone; an empty result
// means the failure was logged.
QString TDataModuleKVS::CreateANewMember(const QString &AName, const QString &AVersion, int AMemberType, int AGroup,
                                         int AAddress)
{
    try {
        return appendMemberThroughCursor(*this, AName, AVersion, AMemberType, AGroup, AAddress);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.CreateANewMember"), e);
        return {};
    }
}

// Gives the lowest free address of the group: with 1, 2 and 4 in use the result is 3. The search
// starts at 1, so 0 can only mean that nothing is free up to LastMemberAddress or that the search
// failed.
int TDataModuleKVS::SearchNextAddress(int InGroup)
{
    try {
        auto c = memberCursor(*this);
        const QSet<int> used = groupFacts(*c, InGroup, {}).addresses;
        for (int a = 1; a <= LastMemberAddress; ++a)
            if (!used.contains(a))
                return a;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.SearchNextAddress"), e);
    }
    return 0;
}

// Reads the current row of cdsMembers, so the caller has to stand on the right member first. A
// failure is logged and gives 0.
int TDataModuleKVS::GetFactoryAddress()
{
    try {
        return ZavCStuff::instance().FactoryAddressByMemberType(
            cdsMembers->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.GetFactoryAddress"), e);
        return 0;
    }
}

// Also works on the current member row. A failure gives NoVersionNr rather than 0, so callers
// compare with that constant.
int TDataModuleKVS::GetVersionNr()
{
    try {
        return ZavCStuff::VersionNrFromText(cdsMembers->fieldByName(QStringLiteral("VERSION")).asString());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.GetVersionNr"), e);
        return ZavCStuff::NoVersionNr;
    }
}

// ---------------------------------------------------------------------------
// The active editor's lines

QString TDataModuleKVS::DisplayDetailTexts(bool Funct, bool Flank)
{
    if (!SelDataSet || !SelDataSet->active() || SelDataSet->isEmpty())
        return {};
    try {
        DataSet &ds = *SelDataSet;
        QString flankPart, fctPart;
        // The flank and the function are stored by their Dutch names: the
        // line shows them in the language of the screens.
        if (Flank) {
            const QString f = fieldText(ds, "AFlank");
            flankPart = f.isEmpty() ? QStringLiteral(" ") : QStringLiteral("  (@ ") + trv::promptText(f) + QLatin1Char(')');
        }
        if (Funct) {
            const QString f = fieldText(ds, "Afct");
            fctPart = f.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" -> ") + trv::promptText(f);
        }
        // A line without an action shows nothing at all, whatever its function and flank fields
        // hold.
        if (fieldText(ds, "ActionID").isEmpty())
            return {};
        // With group 3, address 12, name "Lamp", function text "Aan" and flank text "Op", both
        // asked for and left untranslated, the line reads "(3.12) Lamp -> Aan  (@ Op)". The
        // function comes before the flank although it is built after it; an empty one leaves a
        // single space.
        return QLatin1Char('(') + fieldText(ds, "Agr") + QLatin1Char('.') + fieldText(ds, "Aad") + QStringLiteral(") ")
               + fieldText(ds, "AName") + fctPart + flankPart;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.DisplayDetailTexts"), e);
        return {};
    }
}

// Complete means open with at least one row; the contents of the rows are not looked at. A
// complete dataset calls LedDataSetEventOff, an incomplete one LedDataSetEventOn and logs the
// selected member. Without a selected dataset the answer is true and neither handler is called; an
// exception gives false.
bool TDataModuleKVS::IsDataSetComplete()
{
    if (!SelDataSet)
        return true;
    try {
        if (SelDataSet->active() && SelDataSet->recordCount() > 0) {
            if (LedDataSetEventOff)
                LedDataSetEventOff();
            return true;
        }
        if (LedDataSetEventOn)
            LedDataSetEventOn();
        QString member;
        if (cdsMembers->active() && !cdsMembers->isEmpty())
            member = fieldText(*cdsMembers, "GROUP") + QLatin1Char('.') + fieldText(*cdsMembers, "ADDRESS")
                     + fieldText(*cdsMembers, "NAME");
        trv::logError(SelDataSet->name() + QStringLiteral(" - ") + ZavCStuff::instance().SelectedMember,
                      QStringLiteral("DataSet incomplete! ") + member);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.IsDataSetComplete"), e);
    }
    return false;
}

// Gives a default only to those of PRESET1 to PRESET8 that are empty, so texts already filled in
// stay; index 0, "Nacht", belongs to PRESET1. A project dataset without a row is left without one.
void TDataModuleKVS::CheckPresetTexts()
{
    static const char *const defaults[8] = {"Nacht", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herst", "Hibernate"};
    try {
        if (!cdsProjS->active())
            TOpenDataSets::ProjSOpen();
        if (cdsProjS->isEmpty())
            return;
        for (int i = 0; i < 8; ++i) {
            trv::Field &f = cdsProjS->fieldByName(QStringLiteral("PRESET") + QString::number(i + 1));
            if (!f.asString().isEmpty())
                continue;
            cdsProjS->edit();
            f.setValue(QString::fromLatin1(defaults[i]));
            cdsProjS->post();
        }
    } catch (const std::exception &e) {
        // Each preset is edited and posted by itself, so this cancel drops only the one that
        // failed. The presets posted before it stay, and those after it are not tried.
        if (cdsProjS->state() != trv::DataSetState::Browse && cdsProjS->active())
            cdsProjS->cancel();
        trv::logException(QStringLiteral("TDataModuleKVS.CheckPresetTexts"), e);
    }
}

// Empties the current line in place instead of deleting its row, so the dataset keeps its number
// of lines. All fields go in with one post, and the cancel after a failure gives the line its old
// values back.
void TDataModuleKVS::ClearSmartDataLine()
{
    if (!SelDataSet)
        return;
    DataSet &ds = *SelDataSet;
    try {
        ds.edit();
        ds.fieldByName(QStringLiteral("Function")).setValue(0);
        ds.fieldByName(QStringLiteral("ActionID")).setValue(QString());
        ds.fieldByName(QStringLiteral("On_Off")).setValue(0);
        ds.fieldByName(QStringLiteral("DataName")).setValue(QString());
        ds.fieldByName(QStringLiteral("DataAd")).setValue(0);
        ds.fieldByName(QStringLiteral("DataGr")).setValue(0);
        // Flank is asked for with findField, which may give no field, so a dataset without flanks
        // can be cleared too. The other fields are expected to exist.
        if (trv::Field *flank = ds.findField(QStringLiteral("Flank")))
            flank->setValue(0);
        ds.post();
    } catch (const std::exception &e) {
        if (ds.active() && ds.state() != trv::DataSetState::Browse)
            ds.cancel();
        trv::logException(QStringLiteral("TDataModuleKVS.ClearSmartDataLine"), e);
    }
}

// ---------------------------------------------------------------------------
// Member rows

void TDataModuleKVS::SetMemberTypes()
{
    ZavCStuff &cs = ZavCStuff::instance();
    try {
        DataSet &m = openMembers(*this);
        // A filter would hide members from the walk, and their types would stay as they are. It is
        // not switched on again here.
        m.setFiltered(false);
        for (m.first(); !m.eof(); m.next()) {
            const QString version = m.fieldByName(QStringLiteral("VERSION")).asString();
            // The part before the first underscore names the type: "SWC_12" is looked up as "SWC",
            // and a version without an underscore is looked up whole.
            const qsizetype us = version.indexOf(QLatin1Char('_'));
            int type = cs.FindMemberTypeTypeByMemberTypeText(us < 0 ? version : version.left(us));
            trv::Field &mt = m.fieldByName(QStringLiteral("MEMBERTYPE"));
            // A relay paired with its partner is a shutter: by its shutter
            // bit, or because it is one already (shutters made from the tiles
            // before they got the bit stay shutters, not plain relays).
            if (type == 1 && !m.fieldByName(QStringLiteral("SCREENID")).asString().isEmpty()
                && (m.fieldByName(QStringLiteral("PARAM4")).asInteger() != 0 || (!mt.isNull() && mt.asInteger() == 20)))
                type = 20;
            // Rows that already hold their type are left alone: nothing to write.
            if (!mt.isNull() && mt.asInteger() == type)
                continue;
            // The type is posted to the shared members dataset; this method does not apply it to
            // the database itself.
            m.edit();
            mt.setValue(type);
            m.post();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.SetMemberTypes"), e);
    }
    // Has its own try, so a failure while the types were set, already logged above, does not keep
    // the selection from being put on the first member.
    try {
        if (cdsMembers->active()) {
            // A failed post above can leave a row in edit. It is cancelled before the cursor
            // moves, so the unfinished change does not go along.
            if (cdsMembers->state() != trv::DataSetState::Browse)
                cdsMembers->cancel();
            cdsMembers->first();
            cs.SelectedMember = cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.SetMemberTypes/First"), e);
    }
}

// Tells which types are relays of a four-relay module. ShutterParamName and
// RemoveRolConnectionData both build on it, so a type added here also changes which PARAM field
// holds that type's shutter bit.
bool TDataModuleKVS::IsRelayModuleType(int memberType)
{
    return memberType == 32 || memberType == 323 || memberType == 321 || memberType == 322;
}

// Box 3 of a relay module gives PARAM3, and a box number outside 1 to 4 falls back to PARAM1.
// Every other type uses PARAM4, the field SetMemberTypes reads to tell a shutter from a plain
// relay.
QString TDataModuleKVS::ShutterParamName(int memberType, int boxNr)
{
    if (IsRelayModuleType(memberType))
        return QStringLiteral("PARAM") + QString::number(boxNr >= 1 && boxNr <= 4 ? boxNr : 1);
    return QStringLiteral("PARAM4");
}

// Takes back the shutter link of the current member row: SCREENID is emptied, and then the bit or
// the type that made it a shutter is undone. Other types lose only SCREENID. It is one edit with
// one post, so a failure leaves the row as it was and returns false. The partner's row is not
// changed here.
bool TDataModuleKVS::RemoveRolConnectionData()
{
    DataSet &m = *cdsMembers;
    try {
        m.edit();
        m.fieldByName(QStringLiteral("SCREENID")).setValue(QString());
        const int type = m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
        if (IsRelayModuleType(type)) {
            // A relay of a four-relay module keeps its type as a shutter; its
            // box position's bit is what made it one.
            m.fieldByName(ShutterParamName(type, m.fieldByName(QStringLiteral("BOXNR")).asInteger())).setValue(0);
        } else if (type == 20) {
            // A shutter pair becomes the relay module it is built from again,
            // and the relay output the pair used is free.
            struct Code {
                const char *code;
                int type;
            };
            static const Code codes[] = {{"SWC", 1},   {"SWQ", 32},  {"RFJ", 323}, {"PW2", 321},
                                         {"PW4", 322}, {"P_1", 228}, {"P_2", 229}};
            const QString version = m.fieldByName(QStringLiteral("VERSION")).asString();
            // The start of the version decides: "SWQ_4" matches "SWQ" and becomes type 32. A
            // version that starts with none of the codes keeps type 20, but its emptied SCREENID
            // is still posted.
            for (const Code &c : codes) {
                if (!version.startsWith(QLatin1String(c.code)))
                    continue;
                m.fieldByName(QStringLiteral("MEMBERTYPE")).setValue(c.type);
                const QString code = QLatin1String(c.code);
                // An SWC pair has its bit in PARAM4, a module relay in the PARAM field of its box.
                // For P_1 and P_2 only the type changes.
                if (code == QLatin1String("SWC")) {
                    m.fieldByName(QStringLiteral("PARAM4")).setValue(0);
                } else if (IsRelayModuleType(c.type)) {
                    // A box outside 1 to 4 clears no field here, whereas ShutterParamName would
                    // fall back to PARAM1.
                    const int box = m.fieldByName(QStringLiteral("BOXNR")).asInteger();
                    if (box >= 1 && box <= 4)
                        m.fieldByName(QStringLiteral("PARAM") + QString::number(box)).setValue(0);
                }
                break;
            }
        }
        m.post();
        return true;
    } catch (const std::exception &e) {
        if (m.active() && m.state() != trv::DataSetState::Browse)
            m.cancel();
        trv::logException(QStringLiteral("DataModuleKVS.RemoveRolConnectionData"), e);
        return false;
    }
}

// Spreads the low eight bits of each number over sixteen fields, ParamLn1 over PARAM1 to PARAM8
// and ParamLn2 over PARAM9 to PARAM16, with -1 for a set bit and 0 for a clear one. ParamLn1 = 5
// sets PARAM1 and PARAM3 to -1 and the other six to 0. Higher bits are ignored.
void TDataModuleKVS::CalculateParameters(int ParamLn1, int ParamLn2)
{
    DataSet &m = *cdsMembers;
    try {
        m.edit();
        for (int bit = 0; bit < 8; ++bit) {
            m.fieldByName(QStringLiteral("PARAM") + QString::number(bit + 1)).setValue((ParamLn1 >> bit) & 1 ? -1 : 0);
            m.fieldByName(QStringLiteral("PARAM") + QString::number(bit + 9)).setValue((ParamLn2 >> bit) & 1 ? -1 : 0);
        }
        m.post();
    } catch (const std::exception &e) {
        if (m.active() && m.state() != trv::DataSetState::Browse)
            m.cancel();
        trv::logException(QStringLiteral("TDataModuleKVS.CalculateParameters"), e);
    }
}

// ---------------------------------------------------------------------------
// Switch-line clipboard

namespace {
// Keeps the number of lines between 4 and 7: 3 gives 4, 6 stays 6 and 12 gives 7. Copy and paste
// both use it as their loop limit, so the clipboard arrays need seven places; raising the limit
// means enlarging them too.
int linesFor(int NOfLines)
{
    return NOfLines > 6 ? 7 : NOfLines > 5 ? 6 : NOfLines > 4 ? 5 : 4;
}
} // namespace

// Line i of the selected dataset goes to place i of the var arrays, and PasteSwitchLines writes
// them back by the same index. The cursor ends on the first row, not on the row where the caller
// had it.
void TDataModuleKVS::CopyASwitchLine(int NOfLines)
{
    if (!SelDataSet)
        return;
    DataSet &ds = *SelDataSet;
    try {
        ds.first();
        const int n = linesFor(NOfLines);
        for (int i = 0; i < n && !ds.eof(); ++i) {
            varActionID[i] = ds.fieldByName(QStringLiteral("ActionID")).asString();
            varFunction[i] = ds.fieldByName(QStringLiteral("Function")).asInteger();
            varFlank[i] = ds.fieldByName(QStringLiteral("Flank")).asInteger();
            varDataAd[i] = ds.fieldByName(QStringLiteral("DataAd")).asInteger();
            varDataGr[i] = ds.fieldByName(QStringLiteral("DataGr")).asInteger();
            varDataName[i] = ds.fieldByName(QStringLiteral("DataName")).asString();
            varOn_Off[i] = ds.fieldByName(QStringLiteral("On_Off")).asInteger() != 0;
            // The cursor moves only while another line is wanted, so seven lines take six steps. A
            // dataset with fewer lines ends the loop at its end.
            if (i + 1 < n) {
                ds.next();
                if (ds.eof())
                    break;
            }
        }
        ds.first();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.CopyASwitchLine"), e);
    }
}

// Overwrites the lines that exist and appends none: with five lines asked for and four rows
// present, four are written. Each line is posted before the next, so a failure keeps the lines
// already pasted and cancels only the current one.
void TDataModuleKVS::PasteSwitchLines(int NOfLines)
{
    if (!SelDataSet)
        return;
    DataSet &ds = *SelDataSet;
    try {
        ds.first();
        const int n = linesFor(NOfLines);
        for (int i = 0; i < n && !ds.isEmpty(); ++i) {
            ds.edit();
            ds.fieldByName(QStringLiteral("ActionID")).setValue(varActionID[i]);
            ds.fieldByName(QStringLiteral("Function")).setValue(varFunction[i]);
            ds.fieldByName(QStringLiteral("Flank")).setValue(varFlank[i]);
            ds.fieldByName(QStringLiteral("DataAd")).setValue(varDataAd[i]);
            ds.fieldByName(QStringLiteral("DataGr")).setValue(varDataGr[i]);
            ds.fieldByName(QStringLiteral("DataName")).setValue(varDataName[i]);
            // The copy turned any non-zero On_Off into true, so a line that held 1 is pasted as
            // -1, the value readOutRule also sets for on.
            ds.fieldByName(QStringLiteral("On_Off")).setValue(varOn_Off[i] ? -1 : 0);
            ds.post();
            if (i + 1 < n) {
                ds.next();
                if (ds.eof())
                    break;
            }
        }
        ds.first();
    } catch (const std::exception &e) {
        if (ds.active() && ds.state() != trv::DataSetState::Browse)
            ds.cancel();
        trv::logException(QStringLiteral("TDataModuleKVS.PasteSwitchLines"), e);
    }
}

// ---------------------------------------------------------------------------
// Loop list

void TDataModuleKVS::FindLoops()
{
    // Builds the list anew on each call: one row for every relay logic line that has an action,
    // with the target's id, the id of the member holding the line, and the line number. It gathers
    // these links but does not follow them.
    DataSet &list = *cdsLoopList;
    try {
        if (!list.active())
            list.createDataSet();
        list.disableControls();
        list.emptyDataSet();
        auto collect = [&](DataSet *table, int line) {
            if (!table->active())
                TOpenDataSets::OpenADataSet(table);
            auto c = table->clone(true);
            // Without its master link the clone shows the lines of all members instead of those of
            // the current one. Link and filter are changed on the clone, so the editor's own
            // dataset keeps its view.
            c->clearMasterSource();
            c->setFilter(QStringLiteral("ActionNr = %1").arg(line));
            c->setFiltered(true);
            for (c->first(); !c->eof(); c->next()) {
                const QString actionId = c->fieldByName(QStringLiteral("ActionID")).asString();
                if (actionId.isEmpty())
                    continue;
                list.appendRecord({actionId, c->fieldByName(QStringLiteral("MemberID")).asString(), line});
            }
        };
        // 42 and 65 are also the offsets relayRule takes off for these two tables, so the lines
        // collected here are the ones it shows with AActionNr 0.
        collect(cdsSWC, 42);
        collect(cdsOldLogic, 65);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.FindLoops"), e);
    }
    // Stands after the catch, so the controls come back after a failure too. The test covers a
    // failure that came before they were switched off.
    if (list.controlsDisabled())
        list.enableControls();
}

// ---------------------------------------------------------------------------
// Bus load

void TDataModuleKVS::UpdateBusLoad()
{
    // Works on the members of the module that CreatePrivate gives, not on this object's
    // cdsMembers, so the walk does not move the current row here. Without such a module nothing is
    // changed.
    try {
        auto p = CreatePrivate(this);
        if (!p)
            return;
        DataSet &m = *p->cdsMembers;
        // The handlers are taken off before the dataset opens, so neither the walk nor the posts
        // nor the apply run them for every row.
        m.afterScroll = nullptr;
        m.afterPost = nullptr;
        m.afterApplyUpdates = nullptr;
        m.open();
        for (m.first(); !m.eof(); m.next()) {
            m.edit();
            m.fieldByName(QStringLiteral("BUS_LOAD"))
                .setValue(busLoadOf(m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger(),
                                    m.fieldByName(QStringLiteral("BOXDESC")).asString()));
            // Only 0 is replaced, by 1; any other power value stays. BUS_LOAD above is worked out
            // again for every row.
            trv::Field &pwr = m.fieldByName(QStringLiteral("BUS_PWR"));
            if (pwr.asInteger() == 0)
                pwr.setValue(1);
            m.post();
        }
        // The rows are saved here with one apply after the walk. An exception in the loop skips
        // this line, so none of the posted loads is applied.
        const int failed = m.applyUpdates(0);
        if (failed > 0)
            trv::logError(QStringLiteral("TDataModuleKVS.UpdateBusLoad"),
                          QStringLiteral("%1 member(s) could not be saved").arg(failed));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.UpdateBusLoad"), e);
    }
}

// ---------------------------------------------------------------------------
// Per-day log files


TDayFile *TDataModuleKVS::dayFileOf(const DataSet &ds)
{
    // Compares the objects themselves, so a clone of a monitor dataset has no day file. The module
    // keeps ownership of the file; null tells the callers below that the dataset is not kept per
    // day.
    if (&ds == cdsBusMonitor)
        return m_busMonitorDay.get();
    if (&ds == cdsIClientDataMonitor)
        return m_clientDataDay.get();
    return nullptr;
}

// Makes sure that the file of the current day is open and that the dataset in memory can take
// rows. When both are so already, a call changes nothing. For a dataset without a day file it only
// tells whether that dataset is open.
bool TDataModuleKVS::OpenLocalDataSet(DataSet *TheDataSet)
{
    if (!TheDataSet)
        return false;
    DataSet &ds = *TheDataSet;
    TDayFile *file = dayFileOf(ds);
    if (!file)
        return ds.active();
    const QString prefix = &ds == cdsBusMonitor ? QStringLiteral("BusMonitor") : QStringLiteral("IClientDataMonitor");
    const QString folder = ZavTheLocations::instance().ProjDir;
    // Without a project folder no file can be named. A file and dataset that are already open stay
    // in use, and the result tells whether both are.
    if (folder.isEmpty())
        return ds.active() && file->IsOpen();
    // Asked for every bus word: the date's text is made once a day.
    static trv::DateText day(QStringLiteral("yyyy-MM-dd"), trv::DateText::Resolution::Day);
    // The parts are joined without a separator, so ProjDir has to bring its own closing slash. The
    // name changes with the day, and that makes the path test below switch files.
    const QString name = folder + prefix + day.of(trv::clock().now()) + QStringLiteral(".xml");
    if (file->Path() != name) {
        // The rows of the day before go to its own file first.
        if (file->IsOpen() && ds.active())
            SaveLocalDataSet(&ds);
        // Close has to come after the save, because SaveLocalDataSet appends through this same
        // file object while it still points to the old day.
        file->Close();
        // A dataset without field definitions of its own gets those of the bus monitor, whichever
        // of the two it is. If the file does not open, the method returns false before the dataset
        // is created.
        if (!file->Open(name, ds.fieldDefs().isEmpty() ? trv::busMonitorFieldDefs() : ds.fieldDefs(),
                        QStringLiteral("TDataModuleKVS.OpenLocalDataSet")))
            return false;
        trv::logInfo(name + QStringLiteral(" recordcount: ") + QString::number(file->RowCount()));
    }
    if (!ds.active()) {
        try {
            // In memory only the rows not written yet; the file holds the rest.
            ds.setFileName(QString());
            ds.createDataSet();
            // These rows leave through the day file's Append and not through applyUpdates, so a
            // change log would serve no purpose.
            ds.setLogChanges(false);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.OpenLocalDataSet/Opening ") + name, e);
        }
    }
    return ds.active();
}

// Moves the rows in memory to the day file. Without wait, true means that the file object has
// taken them; with wait, or when an earlier write is waiting, the result is that of Flush. False
// also comes back for a closed dataset or one without a day file.
bool TDataModuleKVS::SaveLocalDataSet(DataSet *TheDataSet, bool wait)
{
    TDayFile *file = TheDataSet ? dayFileOf(*TheDataSet) : nullptr;
    if (!file || !TheDataSet->active())
        return false;
    // After a failed write (rare: the disk or the file is in trouble) the
    // save waits for the retry, so the caller learns whether it worked.
    const bool retry = file->Waiting();
    if (!TheDataSet->isEmpty()) {
        if (!file->Append(*TheDataSet, QStringLiteral("TDataModuleKVS.SaveLocalDataSet")))
            return false;
        // Emptied only after Append has taken the rows: a refused append keeps them in memory for
        // the next save, and leaving them after an accepted one would append them twice.
        TheDataSet->emptyDataSet();
    }
    // Reached with an empty dataset as well, so rows left from a failed write are tried again even
    // when nothing new has come in.
    return wait || retry ? file->Flush() : true;
}

// Tells whether the next SaveLocalDataSet will flush even without wait. A null dataset or one
// without a day file gives false.
bool TDataModuleKVS::LocalDataSetWaiting(DataSet *TheDataSet)
{
    TDayFile *file = TheDataSet ? dayFileOf(*TheDataSet) : nullptr;
    return file && file->Waiting();
}

// Rows in the file and rows in memory do not overlap, because a save empties the dataset once the
// file has taken its rows: 200 in the file and 15 in memory give 215.
int TDataModuleKVS::LocalDataSetRows(DataSet *TheDataSet)
{
    TDayFile *file = TheDataSet ? dayFileOf(*TheDataSet) : nullptr;
    const int inMemory = TheDataSet && TheDataSet->active() ? TheDataSet->recordCount() : 0;
    return (file ? file->RowCount() : 0) + inMemory;
}

// ---------------------------------------------------------------------------
// Group-control pseudo-members

namespace {
// The dimmer-like types whose group gets the group-control members: GLW1K,
// DMX, RGBW, RGBW_DMX and the legacy dimmer.
constexpr std::initializer_list<int> kGroupControlTypes = {2, 18, 121, 123, 219};

// Appends on the shared dataset itself and not through a second cursor, so its current row moves
// to the new member. Type 19 is what deletePseudoMembers looks for later, so the two have to stay
// the same.
void appendPseudoMember(TDataModuleKVS &dm, int group, int address, const QString &name)
{
    DataSet &m = *dm.cdsMembers;
    m.append();
    try {
        m.fieldByName(QStringLiteral("MEMBERID")).setValue(dm.GenerateMemberID());
        m.fieldByName(QStringLiteral("ADDRESS")).setValue(address);
        m.fieldByName(QStringLiteral("GROUP")).setValue(group);
        m.fieldByName(QStringLiteral("MEMBERTYPE")).setValue(19);
        m.fieldByName(QStringLiteral("VERSION")).setValue(QStringLiteral("SDim"));
        m.fieldByName(QStringLiteral("NAME")).setValue(name);
        m.post();
    } catch (...) {
        // After the cancel the exception goes on to the caller, whose loop stops there and does
        // not reach its MembersSave.
        if (m.state() != trv::DataSetState::Browse)
            m.cancel();
        throw;
    }
}

// Removes the group's type 19 members from fromAddress up to and including toAddress. Members of
// other types at these addresses stay. The result tells whether a row was removed.
bool deletePseudoMembers(TDataModuleKVS &dm, int Grp, int fromAddress, int toAddress)
{
    auto c = memberCursor(dm);
    trv::Field &grp = c->fieldByName(QStringLiteral("GROUP"));
    trv::Field &adr = c->fieldByName(QStringLiteral("ADDRESS"));
    trv::Field &typ = c->fieldByName(QStringLiteral("MEMBERTYPE"));
    bool deleted = false;
    c->first();
    while (!c->eof()) {
        if (!grp.isNull() && grp.asInteger() == Grp && typ.asInteger() == 19 && adr.asInteger() >= fromAddress
            && adr.asInteger() <= toAddress) {
            // After a remove the cursor already stands on the following row, so next is called
            // only in the other branch. Calling it here as well would skip the row after each
            // deleted one.
            c->remove();
            deleted = true;
        } else {
            c->next();
        }
    }
    // Ends the cursor before the shared dataset is applied. The field references above belong to
    // it and must not be used after this line.
    c.reset();
    // Written at once, so the pseudo-members do not come back after a
    // restart when nothing else saves the members first.
    if (deleted)
        dm.cdsMembers->applyUpdates(0);
    return deleted;
}
} // namespace

// Needs a member of one of kGroupControlTypes anywhere in the group, then adds those of the twelve
// fixed addresses that are free. An address held by any kind of member is skipped, so a second
// call adds nothing new.
void TDataModuleKVS::CreateGlw1KAddMembers(int Grp)
{
    try {
        auto c = memberCursor(*this);
        const GroupFacts g = groupFacts(*c, Grp, kGroupControlTypes);
        c.reset();
        if (!g.hasType)
            return;
        bool added = false;
        for (int address : {219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 254}) {
            if (g.addresses.contains(address))
                continue;
            appendPseudoMember(*this, Grp, address, ZavCStuff::instance().GetGlw1KName(address));
            added = true;
        }
        if (added) {
            // The apply gives the new rows their keys: the members need not
            // be read again.
            TOpenDataSets::MembersSave(false);
            MembersOpenClose = true;
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.CreateGlw1KAddMembers"), e);
    }
}

// Address 4 gives "Sfeer1 Dim", 11 gives "Sfeer8 Dim" and 14 gives "Kanaal 1". Addresses in the
// gaps, such as 12 or 20, get "Gereserveerd", so each address from 2 to 31 has a name to store.
QString TDataModuleKVS::OrtelDimName(int address)
{
    switch (address) {
    case 2: return QStringLiteral("Record");
    case 3: return QStringLiteral("Alles uit");
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
        return QStringLiteral("Sfeer%1 Dim").arg(address - 3);
    case 14: case 15: case 16: case 17: case 18:
        return QStringLiteral("Kanaal %1").arg(address - 13);
    case 22: return QStringLiteral("Stop Dim");
    case 26: return QStringLiteral("Alles aan");
    case 28: return QStringLiteral("Data niveau");
    default: return QStringLiteral("Gereserveerd");
    }
}

void TDataModuleKVS::CreateOrtelDimAddMembers(int Grp)
{
    try {
        auto c = memberCursor(*this);
        // Only a legacy dimmer at address 1 makes 2 to 31 its group addresses.
        const GroupFacts g = groupFacts(*c, Grp, {219}, 1);
        c.reset();
        if (!g.hasType)
            return;
        bool added = false;
        // Starts at 2 because the dimmer itself holds address 1. Reserved addresses get a member
        // too, while those already in use keep the member they have.
        for (int address = 2; address <= 31; ++address) {
            if (g.addresses.contains(address))
                continue;
            appendPseudoMember(*this, Grp, address, OrtelDimName(address));
            added = true;
        }
        // One save covers all rows added by the loop; when every address was already in use,
        // nothing is saved.
        if (added)
            TOpenDataSets::MembersSave(true);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.CreateOrtelDimAddMembers"), e);
    }
}


// The last dimmer has to be gone from the group before this deletes anything; while one is left,
// the user gets a message and the pseudo-members stay. Those have type 19, which is not in
// kGroupControlTypes, so they do not hold up their own deletion.
void TDataModuleKVS::DeleteGlw1KAddMembers(int Grp)
{
    try {
        auto c = memberCursor(*this);
        const bool dimmers = groupFacts(*c, Grp, kGroupControlTypes).hasType;
        c.reset();
        if (dimmers) {
            trv::prompts().message(
                QStringLiteral("Er zijn nog dimmers in deze groep aanwezig. De toegevoegde adressen worden niet gewist."));
            return;
        }
        // Wider than the addresses CreateGlw1KAddMembers fills, 219 to 229 and 254: any type 19
        // member of the group up to 255 goes too.
        deletePseudoMembers(*this, Grp, 219, 255);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.DeleteGlw1KAddMembers"), e);
    }
}

// Makes the same test as CreateOrtelDimAddMembers: only a type 219 member at address 1 stops the
// deletion. Dimmers of other types, or at other addresses, do not.
void TDataModuleKVS::DeleteOrtelAddMembers(int Grp)
{
    try {
        auto c = memberCursor(*this);
        const bool dimmer = groupFacts(*c, Grp, {219}, 1).hasType;
        c.reset();
        if (dimmer) {
            trv::prompts().message(
                QStringLiteral("De dimmer in deze groep aanwezig. De toegevoegde adressen worden niet gewist."));
            return;
        }
        // The range takes in the created addresses 2 to 31 and also 0, 1 and 32; the type test in
        // deletePseudoMembers keeps ordinary members there.
        deletePseudoMembers(*this, Grp, 0, 32);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.DeleteOrtelAddMembers"), e);
    }
}
