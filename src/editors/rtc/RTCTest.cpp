/*
 * Writes a fixed test programme into the rows of the selected clock member: first forty action
 * rows under the switch and register index, then twenty condition rows picked out by a filter.
 * FindOrCreateTestMember() supplies each target, and its created flag, gathered over all calls,
 * decides whether the members set is stored at the end. TViewScope guards the RTC dataset's view
 * during the fill, since both passes change it. Exceptions are caught and logged, so the caller
 * sees an empty text instead of "OK".
 */
#include "editors/rtc/RTCTest.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

namespace {

const QString kRTCTestWhere = QStringLiteral("TRTCTest.CreateRTCTestEvents");

// Puts the dataset's filter and index back as they were, however the fill
// ends.
class TViewScope {
public:
    // Copies the view when it is made, so it has to be made before the first change to filter or
    // index.
    explicit TViewScope(trv::DataSet &ds)
        : m_ds(ds), m_filter(ds.filter()), m_filtered(ds.filtered()), m_index(ds.indexName())
    {
    }
    ~TViewScope()
    {
        // A destructor is noexcept by default, so an exception that left it would end the program;
        // it is logged here instead.
        try {
            // The filter is off while index and filter text go back, and its old on or off state
            // is set last.
            m_ds.setFiltered(false);
            m_ds.setIndexName(m_index);
            m_ds.setFilter(m_filter);
            m_ds.setFiltered(m_filtered);
        } catch (const std::exception &e) {
            trv::logException(kRTCTestWhere + QStringLiteral("/restore"), e);
        }
    }
    // A copy would restore the same dataset a second time.
    TViewScope(const TViewScope &) = delete;
    TViewScope &operator=(const TViewScope &) = delete;

private:
    trv::DataSet &m_ds;
    QString m_filter;
    bool m_filtered;
    QString m_index;
};

} // namespace

QString TRTCTest::FindOrCreateTestMember(int group, int address, bool &created)
{
    // The dictionary key joins both numbers with a semicolon: group 2, address 201 gives "2;201".
    const QString key = QString::number(group) + QLatin1Char(';') + QString::number(address);
    const auto found = DataModuleKVS->Dict_GroupAddresToMemberID.constFind(key);
    if (found != DataModuleKVS->Dict_GroupAddresToMemberID.constEnd()) {
        trv::logInfo(QStringLiteral("RTC TestMember exists(%1.%2)").arg(group).arg(address));
        return found.value();
    }
    const QString name = QStringLiteral("RTCTestVirtMember %1.%2").arg(group).arg(address);
    const QString id = DataModuleKVS->CreateANewMember(name, QStringLiteral("VirtM"), 4, group, address);
    // Only ever set, never cleared, so one flag can serve a whole series of calls. A failed
    // creation leaves it alone.
    if (!id.isEmpty())
        created = true;
    return id;
}

QString TRTCTest::CreateRTCTestEvents(bool ASingleRegister)
{
    if (!DataModuleKVS)
        return {};
    trv::DataSet *members = DataModuleKVS->cdsMembers;
    bool created = false;
    QString result;
    try {
        const int type = trv::currentInt(members, QStringLiteral("MEMBERTYPE"));
        if (type != 12) {
            trv::logError(kRTCTestWhere, QStringLiteral("The selected module is not an RTC: %1 - %2")
                                      .arg(type)
                                      .arg(ZavCStuff::instance().FindMemberTypeTextTypeByMemberVersionNr(type)));
            return {};
        }
        const QString version = trv::currentText(members, QStringLiteral("VERSION"));
        if (version != QLatin1String("RTC_83") && version != QLatin1String("RTC_84")) {
            trv::logError(kRTCTestWhere, QStringLiteral("The selected module has wrong versionNr: ") + version);
            return {};
        }
        trv::DataSet *rtc = DataModuleKVS->cdsRTC;
        if (!rtc->active())
            TOpenDataSets::RTCOpen();
        // Made after the open, so that it remembers the view of an open dataset, and it also
        // covers the early return below. It ends with the try block, before the members are
        // stored.
        const TViewScope view(*rtc);
        // Without this the record count below would cover only the rows the current filter lets
        // through.
        rtc->setFiltered(false);
        rtc->setIndexName(QStringLiteral("cdsRTCModuleSwitchRegister"));
        if (rtc->recordCount() != 68) {
            trv::logError(kRTCTestWhere, QStringLiteral("The selected module has a wrong recordcount: %1").arg(rtc->recordCount()));
            return {};
        }

        // Turns an empty ID into an exception, which ends both passes at once; nothing here takes
        // back the rows already written.
        auto need = [&](int group, int address) {
            const QString id = FindOrCreateTestMember(group, address, created);
            if (id.isEmpty())
                throw trv::Error(QStringLiteral("EDatabaseError"),
                                 QStringLiteral("no test member at %1.%2").arg(group).arg(address));
            return id;
        };
        // With on false every field is written as zero or empty, so that a second action row keeps
        // nothing of an earlier programme.
        auto timeSwitch = [&](const QString &target, bool on) {
            trv::writeRow(*rtc, trv::RowWrite::Edit, [&] {
                rtc->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0);
                rtc->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(on ? 32 : 0); // Toggle
                rtc->fieldByName(QStringLiteral("ACTIONID")).setAsString(on ? target : QString());
                rtc->fieldByName(QStringLiteral("HRS")).setAsInteger(0);
                rtc->fieldByName(QStringLiteral("MIN")).setAsInteger(on ? 59 : 0);
                rtc->fieldByName(QStringLiteral("DOW")).setAsInteger(on ? 2 : 0); // Tuesday
                rtc->fieldByName(QStringLiteral("DAY")).setAsInteger(0);
                rtc->fieldByName(QStringLiteral("MON")).setAsInteger(0);
            });
        };
        rtc->first();
        // Each turn uses up two rows, so the order of the index pairs them: 201 goes to rows 1 and
        // 2, 220 to rows 39 and 40.
        for (int a = 201; a <= 220; ++a) {
            const QString target = need(2, a);
            timeSwitch(target, true);
            rtc->next();
            timeSwitch(target, !ASingleRegister);
            rtc->next();
        }

        // Condition rows carry 255 in both Switch and Register. The index puts them in order of
        // action number, so that the n-th row gets test member 10.(220 + n).
        rtc->setIndexName(QStringLiteral("cdsRTCIndexActionNr"));
        rtc->setFilter(QStringLiteral("(Switch = 255) and (Register = 255)"));
        rtc->setFiltered(true);
        rtc->first();
        for (int a = 221; a <= 240; ++a) {
            const QString target = need(10, a);
            trv::writeRow(*rtc, trv::RowWrite::Edit, [&] {
                rtc->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
                rtc->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(48); // Set
                rtc->fieldByName(QStringLiteral("ACTIONID")).setAsString(target);
            });
            rtc->next();
        }
        // Reached only after both passes; an exception on the way leaves the result empty.
        result = QStringLiteral("OK");
    } catch (const std::exception &e) {
        trv::logException(kRTCTestWhere, e);
    }
    // The members made so far reach the database, so that no row names a
    // member that is not there. Rows that name a member the database refused
    // are no success.
    if (created && TDataModuleKVS::ApplyUpdates(*members) != 0) {
        trv::logError(kRTCTestWhere, QStringLiteral("the test members could not all be stored"));
        result.clear();
    }
    return result;
}
