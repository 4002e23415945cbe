#pragma once
// The whole program on a project that holds a member of every kind the
// add-member tiles make: every folder's screens registered as the main
// block registers them, the main window shown at the program's start size
// on the screen the test runs on, and every window kept on its screen as
// the program keeps it.
//
// The test executable runs once on the offscreen platform's own screen
// (800 x 600: smaller than the program is laid out for, where windows must
// scroll) and, through ctest, on screens of 1024 x 768 and 1366 x 768
// (where every control must be reachable without scrolling).
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "data/EndpointSettings.h"
#include "data/TRV_CStuff.h"
#include "editors/ModuleEditors.h"
#include "integrations/IntegrationEditors.h"
#include "members/MemberEditors.h"
#include "members/uAddNewMember.h"
#include "platform/ui/ScreenFit.h"
#include "shell/ShellEditors.h"
#include "support/EditorHarness.h"
#include "support/ScreenCheck.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

namespace trv::test {

class WholeProgram : public EditorHarness {
protected:
    // A name as long as a member's name can be stored (100 characters).
    static QString LongName() { return QStringLiteral("Verlichting ") + QString(88, QLatin1Char('x')); }

    // No members of its own: every member comes from the tiles.
    std::vector<TMemberRow> Members() const override { return {}; }
    // The client's and installer's data complete, so the project opens on
    // its home page rather than on the settings' client page.
    QStringList MoreSql() const override
    {
        return {QStringLiteral("UPDATE PROJS SET UNAAM = 'Familie Peeters', USTRAAT = 'Kerkstraat', UNR = '12', "
                               "UPC = '2000', UGEMEENTE = 'Antwerpen', UTEL = '031234567', "
                               "UEMAIL = 'peeters@voorbeeld.be', INAAM = 'Elektro Janssens'")};
    }
    void RegisterEditors() override
    {
        RegisterShellEditors();
        RegisterMemberEditors();
        RegisterActionEditors();
        RegisterModuleEditors();
        RegisterIntegrationEditors();
        RegisterAppEditors();
    }

    void SetUp() override
    {
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        // The Sonos editor loads the radio directory when it is made.
        RadioDirectoryEndpoints::current().root = RadioDirectoryEndpoints::current().searchPage = quietWeb.url();
        trv::ui::KeepWindowsOnScreen();
        area = QGuiApplication::primaryScreen()->availableGeometry();
        // Room for the program's start size: every control must be there
        // without scrolling. A smaller screen scrolls.
        strict = area.width() >= 1024 && area.height() >= 768;
        main->resize(1024, 768);
        main->move(area.topLeft());
        main->show();
        settle(100);
        ASSERT_NO_FATAL_FAILURE(createEveryKind());
    }
    void TearDown() override
    {
        EditorHarness::TearDown();
        RadioDirectoryEndpoints::current() = RadioDirectoryEndpoints();
    }

    // One box of every tile, named after the tile; the first member of
    // all gets a name as long as a name can be.
    void createEveryKind()
    {
        TAddNewMember &tiles = TAddNewMember::Instance();
        bool first = true;
        for (const TTileDef &tile : TAddNewMember::Tiles()) {
            if (!tiles.TileClick(tile.Tile))
                continue;
            for (int i = 0; i < TAddNewMember::MaxRows; ++i)
                tiles.Rows[size_t(i)].Name = QStringLiteral("%1 %2").arg(tile.Tile.mid(3)).arg(i + 1);
            if (first)
                tiles.Rows[0].Name = LongName();
            first = false;
            tiles.CreateTheMembers();
        }
        main->Navigation->RefreshAfterAddDelChange();
        settle(50);
    }

    // What is wrong with the screen shown in scope (the main window when
    // null), as lines of text naming `what`. On a screen smaller than the
    // start size the windows scroll: only what lies beyond reach counts.
    QStringList Faults(const QString &what, QWidget *scope = nullptr)
    {
        Settled();
        QWidget *screen = scope ? scope : main.get();
        QStringList faults = ScreenFaults(screen, area);
        // At the start size every text reads whole.
        if (strict)
            faults << CutTexts(screen);
        if (!strict)
            faults.removeIf([](const QString &f) {
                return f.contains(QLatin1String(" needs "));
            });
        for (QString &f : faults)
            f.prepend(what + QStringLiteral(": "));
        return faults;
    }

    // What is on its way arrives and every layout that was asked for has
    // been done (on a loaded machine the event loop turns later).
    static void Settled()
    {
        settle(30);
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    // The members whose type's editor key is one of keys.
    static QStringList MembersFor(const QStringList &keys)
    {
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        QStringList found;
        m.setFiltered(false);
        for (m.first(); !m.eof(); m.next()) {
            const int type = m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
            if (keys.contains(ZavCStuff::instance().GetRetForm(type)))
                found << m.fieldByName(QStringLiteral("MEMBERID")).asString();
        }
        return found;
    }
    // The first of them; empty when the project has none.
    static QString MemberFor(const QStringList &keys) { return MembersFor(keys).value(0); }

    // Every page of every page control in scope shown in turn (the pages
    // holding a control shown first), with check run on each.
    static void ForEachPage(QWidget *scope, const std::function<void(const QString &page)> &check)
    {
        const QList<QStackedWidget *> stacks = scope->findChildren<QStackedWidget *>();
        for (QStackedWidget *s : stacks) {
            if (s->objectName().isEmpty())
                continue;
            // The pages above this control show the page that holds it.
            for (QWidget *c = s; c && c != scope; c = c->parentWidget())
                if (auto *above = qobject_cast<QStackedWidget *>(c->parentWidget()))
                    above->setCurrentWidget(c);
            for (int i = 0; i < s->count(); ++i) {
                s->setCurrentIndex(i);
                check(s->objectName() + QLatin1Char('/') + s->widget(i)->objectName());
            }
        }
    }

    QRect area;
    bool strict = true;
};

} // namespace trv::test
