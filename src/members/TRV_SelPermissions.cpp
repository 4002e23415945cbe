#include "members/TRV_SelPermissions.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/RegisterMap.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/uSplashScreen.h"

#include <QHash>
#include <vector>

const QList<TPermissionScan> &PermissionScans()
{
    static const QList<TPermissionScan> s = {
        {QStringLiteral("SWC"), {{3, 3, 101}, {4, 4, 2}, {5, 5, 3}}},
        {QStringLiteral("GLW1K"), {{10, 10, 102}, {8, 8, 4}, {9, 9, 4}}},
        {QStringLiteral("DMX"), {{5, 5, 104}}},
        {QStringLiteral("QTH"), {{8, 15, 103}, {16, 23, 5}, {24, 31, 6}, {32, 39, 7}}},
        {QStringLiteral("HCQ"), {{8, 15, 103}, {16, 23, 103}, {24, 31, 103}, {32, 75, 103}}},
        {QStringLiteral("PHQ"),
         {{4, 12, 53}, {15, 23, 53}, {26, 34, 53}, {37, 45, 53}, {48, 56, 53}, {59, 67, 53}, {70, 78, 53}, {81, 89, 53}}},
        {QStringLiteral("MVD"), {{4, 7, 51}, {8, 11, 51}}},
        {QStringLiteral("VSN"), {{4, 7, 52}, {8, 11, 52}}},
    };
    return s;
}

namespace {

// Codes of this value and above are kept by later rules of the same run.
constexpr int kCoupled = 100;

trv::DataSet *openedTable(const QString &table)
{
    const regmap::TTable *t = regmap::FindTable(table);
    trv::DataSet *ds = t && DataModuleKVS ? DataModuleKVS->DataSetByName(t->dataSet) : nullptr;
    if (!ds)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset for ") + table);
    if (!ds->active())
        TOpenDataSets::OpenADataSet(ds);
    if (!ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), ds->name() + QStringLiteral(" could not be opened"));
    return ds;
}

} // namespace

ZavSelPermissions::ZavSelPermissions(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ZavSelPermissions"));
}

ZavSelPermissions::~ZavSelPermissions() = default;

void ZavSelPermissions::SetSelectionPermissions()
{
    if (!DataModuleKVS || !DataModuleKVS->cdsMembers)
        return;
    trv::DataSet &members = *DataModuleKVS->cdsMembers;
    try {
        if (!members.active())
            TOpenDataSets::MembersOpen();
        if (!members.active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the members could not be opened"));
        MembersClone = members.clone(true);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions"), e);
        return;
    }

    // Every member starts the run at 0.
    QHash<QString, int> codes;
    const int idField = MembersClone->fieldByName(QStringLiteral("MEMBERID")).index();
    for (int r = 0, n = MembersClone->recordCount(); r < n; ++r)
        codes.insert(MembersClone->valueAt(r, idField).toString(), 0);

    for (const TPermissionScan &scan : PermissionScans()) {
        try {
            ADataSet = openedTable(scan.table)->clone(true);
            if (TSplashScreen::Visible())
                TSplashScreen::ShowMessage(QStringLiteral("Registering permissions ") + ADataSet->fileName());
            // The targets of each rule, then the rules in their order: a
            // later rule replaces a code below 100 that an earlier one set.
            std::vector<QStringList> targets(size_t(scan.rules.size()));
            const int nrField = ADataSet->fieldByName(QStringLiteral("ACTIONNR")).index();
            const int targetField = ADataSet->fieldByName(QStringLiteral("ACTIONID")).index();
            for (int r = 0, n = ADataSet->recordCount(); r < n; ++r) {
                const QString target = ADataSet->valueAt(r, targetField).toString();
                if (target.isEmpty())
                    continue;
                const int nr = ADataSet->valueAt(r, nrField).toInt();
                for (int i = 0; i < scan.rules.size(); ++i)
                    if (nr >= scan.rules[i].first && nr <= scan.rules[i].last)
                        targets[size_t(i)] << target;
            }
            for (int i = 0; i < scan.rules.size(); ++i)
                for (const QString &target : targets[size_t(i)]) {
                    auto it = codes.find(target);
                    if (it != codes.end() && it.value() < kCoupled)
                        it.value() = scan.rules[i].code;
                }
        } catch (const std::exception &e) {
            trv::logError(QStringLiteral("SelPermossions ") + scan.table,
                          QStringLiteral("\r") + trv::exceptionClassName(e) + QStringLiteral(", ")
                              + trv::exceptionMessage(e));
        }
        ADataSet.reset();
    }

    // Only the codes that change are written, and applied together.
    bool changed = false;
    try {
        trv::Field &id = MembersClone->fieldByName(QStringLiteral("MEMBERID"));
        trv::Field &selectable = MembersClone->fieldByName(QStringLiteral("SELECTABLE"));
        for (MembersClone->first(); !MembersClone->eof(); MembersClone->next()) {
            const int code = codes.value(id.asString());
            if (!selectable.isNull() && selectable.asInteger() == code)
                continue;
            trv::writeRow(*MembersClone, trv::RowWrite::Edit, [&] { selectable.setAsInteger(code); });
            changed = true;
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions/Write"), e);
    }
    MembersClone.reset();
    if (changed) {
        try {
            TDataModuleKVS::ApplyUpdates(members);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions/Apply"), e);
        }
    }
}
