// The link's read of the project's LAN and WAN settings on a real project
// database: the open rows are read again only when they may have changed
// around them.
#include "bus/BusEndpoint.h"

#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/ProjectDataModule.h"

using namespace trv::test;

class ProjectSettingsRead : public ProjectDataModuleTest {};

TEST_F(ProjectSettingsRead, ReadsAgainOnlyWhatMayHaveChanged)
{
    if (project->count(QStringLiteral("SELECT COUNT(*) FROM PROJS")) == 0)
        db().exec(QStringLiteral("INSERT INTO PROJS (LANHOST) VALUES ('10.0.0.1')"));
    db().exec(QStringLiteral("UPDATE PROJS SET LANHOST = '10.0.0.1', LANPORT = 10013"));
    TOpenDataSets::ProjSOpen();
    int opens = 0;
    dm->cdsProjS->afterOpen = [&](trv::DataSet &) { ++opens; };
    TBusEndpointDataKVS data;

    // Nothing wrote the table since it was read: the open rows are used.
    EXPECT_EQ(data.ReopenProjectSettings().LANHOST, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(opens, 0);

    // Another instance stored a change: read again.
    {
        auto other = project->freshModule();
        trv::DataSet &ps = *other->cdsProjS;
        ps.open();
        ps.edit();
        ps.fieldByName(QStringLiteral("LANHOST")).setAsString(QStringLiteral("10.0.0.7"));
        ps.post();
        ASSERT_EQ(ps.changeCount(), 0);
    }
    EXPECT_EQ(data.ReopenProjectSettings().LANHOST, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(data.ReopenProjectSettings().LANPORT, 10013);
    EXPECT_EQ(opens, 1);

    // Closed meanwhile: opened.
    TOpenDataSets::ProjSClose();
    EXPECT_EQ(data.ReopenProjectSettings().LANHOST, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(opens, 2);
}
