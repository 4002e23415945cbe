#pragma once
// The member list in the running program on a fixture project: a relay
// pair, a dimmer group with its control addresses, a software member,
// sensors, an input module and a member whose name holds a quote, with the
// home server's member states in the project and, when a test starts it,
// a fake home server reached over sqlHGW that serves the same states.
#include "data/KVD_DSConnectionRemote.h"
#include "data/uUpdateControls.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "members/MemberEditors.h"
#include "members/frMemberList.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/remote/RemoteConnection.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <memory>

namespace memberlisttest {

using trv::test::TMemberRow;
using trv::test::TWord;

class MemberListHarness : public trv::test::EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"A1", 2, 17, 1, "SWC_4", "Relais keuken",
                 "POWERINFO = 'Automaat 3', ADDITIONALINFO = 'Kelder links', WATTAGE = 60"},
                {"A2", 2, 18, 1, "SWC_3", "Relais living"},
                {"D1", 3, 10, 2, "GLW1K_14", "Dimmer eetkamer"},
                {"SD220", 3, 220, 19, "SDim", "Stop Dim"},
                {"SD221", 3, 221, 19, "SDim", "TV kijken"},
                {"SD254", 3, 254, 19, "SDim", "Groepssturing Dim"},
                {"V1", 2, 30, 4, "VirtM", "Trap"},
                {"Q1", 4, 5, 7, "QTH_52", "Thermostaat bureel"},
                {"AN", 4, 6, 33, "AN10V_165", "Analoge ingang"},
                {"P1", 1, 5, 3, "PQN_21", "Drukknop hal", "PINS = 4"},
                {"B1", 1, 11, 1, "SWC_4", "Bob's lamp"}};
    }
    QStringList MoreSql() const override
    {
        return {"INSERT INTO MSTATE (MEMBERID, STATE, TOTAL) VALUES ('A1', 'SET', '01:02:03')",
                "INSERT INTO MSTATE (MEMBERID, STATE, TOTAL) VALUES ('A2', 'reset', '00:00:00')",
                "INSERT INTO MSTATE (MEMBERID, STATE, TOTAL) VALUES ('Q1', '0@44@0@40', '00:00:00')",
                "INSERT INTO MSTATE (MEMBERID, STATE, TOTAL) VALUES ('AN', 'set', '03:00:00')"};
    }
    void RegisterEditors() override { RegisterMemberEditors(); }

    void TearDown() override
    {
        if (TframeMemberList *f = TframeMemberList::Instance())
            f->tiUpdateTimers->stop();
        TframeMemberList::ReadMStateUpdateNr = nullptr;
        TframeMemberList::ReadMemberState = nullptr;
        TframeMemberList::OpenRolPicker = nullptr;
        TUpdateControls::OnRefreshEnded = nullptr;
        // A refresh of the on-times still on its way ends before the window goes.
        trv::test::waitFor([] { return !UpdatingMemberListTimes.load(); }, 5000);
        EditorHarness::TearDown();
        ZavDSConnectionRemote::instance().sqlHGW.close();
        ZavDSConnectionRemote::instance().sqlHGW.clearParams();
        providers.reset();
        server.reset();
    }

    // The list as the member-list button shows it.
    TframeMemberList *openList()
    {
        main->Navigation->ShowMembersList();
        return TframeMemberList::Instance();
    }

    // The names of the items, in list order.
    QStringList names(TframeMemberList *f) const
    {
        QStringList out;
        for (int i = 0; i < f->Model()->ItemCount(); ++i)
            out << f->Model()->Item(i)->TheName;
        return out;
    }
    const TMemberListItem *item(TframeMemberList *f, const QString &id) const
    {
        return f->Model()->Item(f->Model()->IndexOf(id));
    }
    QString selectedId(TframeMemberList *f) const
    {
        return f->lvMembers->currentIndex().data(TMemberListModel::MemberIDRole).toString();
    }
    void click(TframeMemberList *f, const QString &id)
    {
        const int row = f->Model()->IndexOf(id);
        ASSERT_GE(row, 0) << id.toStdString();
        f->lvMembers->setCurrentIndex(f->Model()->index(row));
    }

    // A fake home server with the project's member states, reached through
    // sqlHGW as the program reaches it.
    void startHomeServer()
    {
        server = std::make_unique<trv::fake::FakeHomeServer>();
        providers = std::make_unique<trv::fake::FakeProviders>(*server, trv::fake::FakeHomeServer::className);
        ASSERT_TRUE(server->listen());
        trv::DataPacket states;
        states.fields = {trv::FieldDef::integer(QStringLiteral("MSTATEID")),
                         trv::FieldDef::string(QStringLiteral("MEMBERID"), 20),
                         trv::FieldDef::string(QStringLiteral("STATE"), 80),
                         trv::FieldDef::time(QStringLiteral("TOTAL")),
                         trv::FieldDef::integer(QStringLiteral("SETCOUNTER")),
                         trv::FieldDef::dateTime(QStringLiteral("SINCE"))};
        const QDateTime since(QDate(2026, 1, 2), QTime(8, 30, 0));
        states.rows.push_back({1, QStringLiteral("A1"), QStringLiteral("SET"), QTime(1, 2, 3), 7, since});
        states.rows.push_back({2, QStringLiteral("A2"), QStringLiteral("reset"), QTime(0, 0, 0), 0, since});
        states.rows.push_back({3, QStringLiteral("Q1"), QStringLiteral("0@44@0@40"), QVariant(), 0, since});
        states.rows.push_back({4, QStringLiteral("AN"), QStringLiteral("set"), QTime(3, 0, 0), 2, since});
        states.rows.push_back({5, QStringLiteral("A1"), QStringLiteral("reset"), QTime(9, 9, 9), 99, since}); // not first
        providers->tables[QStringLiteral("dspMState")] = states;
        trv::DataPacket m;
        m.fields = {trv::FieldDef::integer(QStringLiteral("MEMBERKEY")), trv::FieldDef::string(QStringLiteral("MEMBERID"), 20),
                    trv::FieldDef::integer(QStringLiteral("MEMBERTYPE"))};
        int k = 1;
        for (const TMemberRow &r : Members())
            m.rows.push_back({k++, QString::fromUtf8(r.id), r.type});
        providers->tables[QStringLiteral("dspMembers")] = m;
        trv::remote::RemoteConnection &c = ZavDSConnectionRemote::instance().sqlHGW;
        c.clearParams();
        c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        c.setParam(QStringLiteral("Port"), QString::number(server->port()));
        c.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("HGW"));
        c.setParam(QStringLiteral("DSAuthenticationPassword"), trv::remote::md5Hex(QStringLiteral("QZT8264")));
        c.open();
        ASSERT_TRUE(c.connected());
    }

    // Calls of one method that reached the fake, and their users.
    QStringList callers(const QString &method) const
    {
        QStringList users;
        for (const auto &c : server->calls)
            if (c.method == method)
                users << c.user;
        return users;
    }

    std::unique_ptr<trv::fake::FakeHomeServer> server;
    std::unique_ptr<trv::fake::FakeProviders> providers;
};

} // namespace memberlisttest
