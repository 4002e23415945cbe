/*
 * Gives a test a complete TDataModuleKVS whose tables live in a FakeStore instead of a database.
 * SetUp builds the store, lets the derived class seed it, then connects the module and opens
 * cdsMembers, so seeded rows must exist before that. Services reach the module through the global
 * DataModuleKVS. gotoMember moves the shared cursor, while stored reads the store behind it, which
 * shows whether a change was written through.
 */
#pragma once
// A shared data module on an in-memory store with a handful of members, for
// the tests of the member services that need no real database.
#include "data/DataMod.h"
#include "data/datamod/FakeTableStore.h"
#include "platform/dataset/DataSet.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace memtest {

inline QVariantMap memberRow(dmtest::FakeStore &s, const QString &id, int group, int address, int type,
                             const QString &version, const QString &name = QString())
{
    // An empty name becomes the id; the store's counter keeps the keys distinct.
    return {{QStringLiteral("MEMBERKEY"), s.nextKey++}, {QStringLiteral("MEMBERID"), id},
            {QStringLiteral("GROUP"), group},           {QStringLiteral("ADDRESS"), address},
            {QStringLiteral("MEMBERTYPE"), type},       {QStringLiteral("VERSION"), version},
            {QStringLiteral("NAME"), name.isEmpty() ? id : name}};
}

class MemoryModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_shared<dmtest::FakeStore>();
        seed(*store);
        dm = std::make_unique<TDataModuleKVS>();
        dm->SetProviderFactory(dmtest::fakeProviders(store));
        DataModuleKVS = dm.get();
        dm->cdsMembers->open();
        dm->CreateDictionaries();
    }
    void TearDown() override
    {
        // Cleared first, so the global does not point at a destroyed module.
        DataModuleKVS = nullptr;
        dm.reset();
    }
    // The members the store starts with.
    virtual void seed(dmtest::FakeStore &) {}

    bool gotoMember(const QString &id)
    {
        return dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {id});
    }
    QVariantMap stored(const QString &id) const
    {
        for (const QVariantMap &r : store->rows.value(QStringLiteral("MEMBERS")))
            if (r.value(QStringLiteral("MEMBERID")).toString() == id)
                return r;
        return {};
    }

    std::shared_ptr<dmtest::FakeStore> store;
    std::unique_ptr<TDataModuleKVS> dm;
};

} // namespace memtest
