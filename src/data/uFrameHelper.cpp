/*
 * Changes one parameter of the current member and answers, from a member's type, address and
 * version, what that member can do. ChangeParameter works in two stages, the row first and the bus
 * second, and the second runs only when the first succeeded. The queries split into readers, which
 * take their numbers from a dataset row, and the two tables FitsInMStateType and
 * StatusPossibleType, which decide on plain numbers and touch no data. A std::exception raised
 * inside a try block is logged and becomes the method's fallback answer.
 */
#include "data/uFrameHelper.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

namespace {
// The null test comes first, so the other two calls are made only on a real dataset; a closed or
// empty one has no row to work on.
bool currentMemberRow(trv::DataSet *m)
{
    return m && m->active() && !m->isEmpty();
}
} // namespace

bool TFrameHelper::ChangeParameter(int ParamNr, bool ParamValue)
{
    trv::DataSet *m = SharedMembers();
    if (!currentMemberRow(m)) {
        trv::logError(QStringLiteral("TFrameHelper.ChangeParameter"), QStringLiteral("no current member"));
        return false;
    }
    try {
        m->edit();
        // The number is part of the column name: 3 with true writes -1 to PARAM3, 3 with false
        // writes 0.
        if (ParamNr >= 1 && ParamNr <= 16)
            m->fieldByName(QStringLiteral("PARAM") + QString::number(ParamNr)).setValue(ParamValue ? -1 : 0);
        m->post();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TFrameHelper.ChangeParameter/Post"), e);
        try {
            // edit() itself can throw, and then there may be no edit to cancel. A row still in
            // Edit is cancelled, which drops the new value.
            if (m->state() == trv::DataSetState::Edit)
                m->cancel();
        } catch (const std::exception &e2) {
            trv::logException(QStringLiteral("TFrameHelper.ChangeParameter/Cancel"), e2);
        }
        return false;
    }
    // The row is posted by now, so a false from here on doesn't mean that the member kept its old
    // value.
    if (!SendParameters) {
        trv::logError(QStringLiteral("TFrameHelper.ChangeParameter/SendParameters"), QStringLiteral("no bus link"));
        return false;
    }
    try {
        return SendParameters();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TFrameHelper.ChangeParameter/SendParameters"), e);
        return false;
    }
}

int TSelectedMemberData::GetVersion()
{
    trv::DataSet *m = SharedMembers();
    if (!currentMemberRow(m))
        return ZavCStuff::NoVersionNr;
    try {
        return ZavCStuff::VersionNrFromText(m->fieldByName(QStringLiteral("VERSION")).asString());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSelectedMemberData.GetVersion"), e);
        return ZavCStuff::NoVersionNr;
    }
}

// With no current row, or a MEMBERTYPE that can't be read, the answer is true; only a listed type
// gives false.
bool TSelectedMemberData::HasVersion()
{
    trv::DataSet *m = SharedMembers();
    if (!currentMemberRow(m))
        return true;
    try {
        switch (m->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger()) {
        case 4: case 19: case 25: case 26: case 229: return false;
        default: return true;
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSelectedMemberData.HasVersion"), e);
        return true;
    }
}

bool TSelectedMemberData::FitsInMStateType(int MemberType, int Address)
{
    // Type 19 fits only at addresses 221 to 228, both included; types 21 to 29 are refused in the
    // default branch.
    switch (MemberType) {
    case 3: case 6: case 8: case 9: case 12: case 15: case 16: case 62: case 122: case 219: case 222:
    case 223: case 230: case 266:
        return false;
    case 19:
        return Address >= 221 && Address <= 228;
    default:
        return !(MemberType >= 21 && MemberType <= 29);
    }
}

bool TSelectedMemberData::FitsInMState(const QString &AMemberID)
{
    try {
        auto p = TDataModuleKVS::CreatePrivate();
        if (!p)
            return false;
        trv::DataSet &m = *p->cdsMembers;
        // Both handlers are removed before open(), so that neither runs while the private table is
        // opened and searched.
        m.afterScroll = nullptr;
        m.onCalcFields = nullptr;
        m.open();
        if (!m.locate(QStringLiteral("MEMBERID"), {AMemberID}))
            return false;
        return FitsInMStateType(m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger(),
                                m.fieldByName(QStringLiteral("ADDRESS")).asInteger());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSelectedMemberData.FitsInMState"), e);
        return false;
    }
}

bool TSelectedMemberData::StatusPossibleType(int MemberType, int Address, int VersionNr)
{
    // Types 6 to 16 are refused in the default branch. The version limits are exclusive: type 5
    // gives false at 32 and true at 33, type 17 false at 192 and true at 193.
    switch (MemberType) {
    case 3: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 31: case 33:
    case 62: case 122: case 219: case 222: case 223: case 230: case 266:
        return false;
    case 5: return VersionNr > 32;
    case 17: return VersionNr > 192;
    case 19: return Address >= 221 && Address <= 228;
    default: return !(MemberType >= 6 && MemberType <= 16);
    }
}

bool TSelectedMemberData::StatusPossible(trv::DataSet &TheDataSet)
{
    try {
        return StatusPossibleType(TheDataSet.fieldByName(QStringLiteral("MemberType")).asInteger(),
                                  TheDataSet.fieldByName(QStringLiteral("Address")).asInteger(), SelectedVersionNr);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSelectedMemberData.StatusPossible"), e);
        return false;
    }
}

QString TSelectedMemberData::GetMemberIDFromGroupAddress(int Group, int Address)
{
    trv::DataSet *m = SharedMembers();
    if (!m || !m->active())
        return {};
    try {
        // locate() moves the cursor of the dataset it searches, so the search runs on a clone.
        auto c = m->clone(true);
        if (!c->locate(QStringLiteral("Group;Address"), {Group, Address}))
            return {};
        return c->fieldByName(QStringLiteral("MEMBERID")).asString();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TSelectedMemberData.GetMemberIDFromGroupAddress"), e);
        return {};
    }
}
