// The editor foundation: the Loading scope, the page's write guard named
// after the editor, its close hooks, and the registry that refuses a second
// registration.
#include "shell/EditorDispatch.h"
#include "shell/EditorPage.h"

#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/dispatch/NavHarness.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace navtest;

TEST(LoadingScope, RestoresTheFlagHoweverTheFillEnds)
{
    bool Loading = false;
    {
        const TLoadingScope outer(Loading);
        EXPECT_TRUE(Loading);
        {
            // Opened while the flag is already true. A scope that wrote plain false at its end
            // would clear the flag here while the outer fill still runs.
            const TLoadingScope inner(Loading);
            EXPECT_TRUE(Loading);
        }
        EXPECT_TRUE(Loading); // the inner scope gives back what it found
    }
    EXPECT_FALSE(Loading);
    // The throw leaves the block by unwinding, so the scope's destructor has to put the flag back;
    // a reset written as the fill's last statement would be skipped.
    try {
        const TLoadingScope scope(Loading);
        throw std::runtime_error("fill failed");
    } catch (const std::exception &) {
    }
    EXPECT_FALSE(Loading);
}

TEST(EditorPageGuard, WritesAreReportedUnderTheEditorsClassAndMethod)
{
    QWidget frame;
    TEditorPage page(&frame, QStringLiteral("TframeSample"));
    trv::DataSet ds(QStringLiteral("cdsMembers"));
    ds.setFieldDefs({trv::FieldDef::string("NAME", 40)});
    ds.createDataSet();
    ds.appendRecord({QStringLiteral("Keuken")});
    trv::test::LogCapture log;

    EXPECT_TRUE(page.Edit(&ds, QStringLiteral("edNameChange"), [&] { ds.fieldByName("NAME").setAsString("Living"); }));
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("Living"));
    // The field already holds "Half" when the error is thrown, so the edit has to be undone: the
    // record reads "Living" again, the value of the edit before, and the data set is back in
    // Browse. The error does not leave Edit; the caller gets false.
    EXPECT_FALSE(page.Edit(&ds, QStringLiteral("edNameChange"), [&] {
        ds.fieldByName("NAME").setAsString("Half");
        throw trv::Error(QStringLiteral("EConvertError"), QStringLiteral("bad"));
    }));
    EXPECT_EQ(ds.state(), trv::DataSetState::Browse);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("Living"));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSample.edNameChange: EConvertError: bad")));

    // Guard takes no data set. A standard exception is caught as well, and logged under its C++
    // type name, where a trv::Error gives the class name it was made with.
    EXPECT_FALSE(page.Guard(QStringLiteral("btnStartClick"), [] { throw std::runtime_error("no link"); }));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSample.btnStartClick: std::runtime_error: no link")));
    EXPECT_TRUE(page.Guard(QStringLiteral("btnStartClick"), [] {}));
}

TEST(EditorPageClose, HooksRunOnceWhenTheEditorClosesOrGoes)
{
    struct Case {
        const char *name;
        // The page's pointer is passed by reference so that a case can destroy the page; the
        // pointer is then null, which the loop checks for.
        std::function<void(QDialog &, std::unique_ptr<TEditorPage> &)> close;
    };
    const Case cases[] = {
        {"a dialog that finishes", [](QDialog &d, auto &) { d.done(QDialog::Accepted); }},
        {"a dialog rejected", [](QDialog &d, auto &) { d.reject(); }},
        {"a widget closed", [](QDialog &d, auto &) { d.QWidget::close(); }},
        {"the page goes with its editor", [](QDialog &, auto &p) { p.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dlg;
        auto page = std::make_unique<TEditorPage>(&dlg, QStringLiteral("TSample"));
        int runs = 0;
        page->OnClose([&] { ++runs; });
        dlg.show();
        EXPECT_EQ(runs, 0);
        c.close(dlg, page);
        EXPECT_EQ(runs, 1);
        // Null only in the last case, where the destruction itself ran the hook. In the other
        // three the page outlives the close and its dialog can be shown again.
        if (page) {
            EXPECT_TRUE(page->Closed());
            dlg.show(); // shown again: open, and the hook does not run twice
            EXPECT_FALSE(page->Closed());
            // A second close and then the page's destruction are two more chances for the hook to
            // run; the count must still be 1.
            dlg.QWidget::close();
            page.reset();
        }
        EXPECT_EQ(runs, 1);
    }
}

namespace {

class RegistryTest : public NavFixture {
protected:
    void TearDown() override
    {
        NavFixture::TearDown();
        // The registry is static and outlives the fixture: a class left in it would make a later
        // test's Register of the same name return false. It is emptied once the navigation and the
        // window are gone.
        TEditorRegistry::Clear();
    }
    // Makes a factory whose editor shows `text`, so a test can tell which registration built a
    // page. The text is captured by value because the factory runs after this call has returned.
    static TEditorFactory labelled(const QString &text)
    {
        return [text](QWidget *owner) {
            auto *w = new QWidget(owner);
            auto *l = new QVBoxLayout(w);
            auto *lbl = new QLabel(text, w);
            lbl->setObjectName(QStringLiteral("lblWhich"));
            l->addWidget(lbl);
            return TEditorInstance{w, {}, {}};
        };
    }
    QString shownText(const QString &page)
    {
        QWidget *pg = nav->Dispatcher().page(page);
        auto *l = pg ? pg->findChild<QLabel *>(QStringLiteral("lblWhich")) : nullptr;
        return l ? l->text() : QString();
    }
};

} // namespace

TEST_F(RegistryTest, ASecondRegistrationIsRefusedAndTheFirstStays)
{
    trv::test::LogCapture log;
    EXPECT_TRUE(TEditorRegistry::Register(QStringLiteral("TframeSWC"), labelled(QStringLiteral("first"))));
    EXPECT_FALSE(TEditorRegistry::Register(QStringLiteral("TframeSWC"), labelled(QStringLiteral("second"))));
    EXPECT_TRUE(log.contains(QStringLiteral("TEditorRegistry.Register: TframeSWC is registered already")));
    activate(QStringLiteral("SWC"));
    EXPECT_EQ(shownText(QStringLiteral("tiModSWC")), QStringLiteral("first"));
    // An empty class name is refused, and so is a factory with nothing to call.
    EXPECT_FALSE(TEditorRegistry::Register(QStringLiteral(""), labelled(QStringLiteral("x"))));
    EXPECT_FALSE(TEditorRegistry::Register(QStringLiteral("TframeHQI"), TEditorFactory()));
}

TEST_F(RegistryTest, AnEditorWithARowOfItsOwnIsShownByItsKey)
{
    trv::test::LogCapture log;
    TEditorKey row;
    row.keys = QStringList{QStringLiteral("Sample")};
    row.editorClass = QStringLiteral("TframeSample");
    row.place = TEditorPlace::Module;
    row.page = QStringLiteral("tiModSample");
    ASSERT_TRUE(TEditorRegistry::Register(row, labelled(QStringLiteral("sample"))));
    activate(QStringLiteral("Sample"));
    EXPECT_EQ(shown(tcMain), QStringLiteral("tiModules"));
    EXPECT_EQ(shown(nav->Dispatcher().tcModules), QStringLiteral("tiModSample"));
    EXPECT_EQ(shownText(QStringLiteral("tiModSample")), QStringLiteral("sample"));

    // A key that names an editor already, of the table or of a row, is refused.
    struct Case {
        const char *cls;
        QStringList keys;
    };
    // One reason each: "SWC" belongs to the table; "Other" is free but "Sample" beside it belongs
    // to the row above; "Sample2" is free but the class TframeSample is registered.
    const Case refused[] = {{"TframeOther", {QStringLiteral("SWC")}},
                            {"TframeOther", {QStringLiteral("Other"), QStringLiteral("Sample")}},
                            {"TframeSample", {QStringLiteral("Sample2")}}};
    for (const Case &c : refused) {
        TEditorKey r = row;
        r.editorClass = QLatin1String(c.cls);
        r.keys = c.keys;
        EXPECT_FALSE(TEditorRegistry::Register(r, labelled(QStringLiteral("other")))) << c.cls;
    }
    // A refused row leaves nothing behind. "Other" was free and stood first in its list, so
    // finding it now would mean keys were added before all of them were checked.
    EXPECT_FALSE(TEditorRegistry::IsRegistered(QStringLiteral("TframeOther")));
    EXPECT_EQ(FindEditorKey(QStringLiteral("Other")), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("the key \"SWC\" of TframeOther names an editor already")));

    TEditorRegistry::Unregister(QStringLiteral("TframeSample"));
    EXPECT_EQ(FindEditorKey(QStringLiteral("Sample")), nullptr);
}
