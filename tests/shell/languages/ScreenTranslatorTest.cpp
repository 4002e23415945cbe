// The screen translator walks each screen once per showing: a window with
// the screens that show with it, a screen shown later inside a window that
// is up (with the texts it puts in after its show), and every screen again
// when it is shown again.
#include "data/TRV_Languages.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "shell/PagesOnFirstShow.h"
#include "shell/ScreenTranslator.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class ScreenTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_lang = TKVSXEAppIniSettings::Language();
        table = std::make_unique<ZavLanguages>(dir.filePath(QStringLiteral("Languages.xml")));
        trv::DataSet &t = table->Table();
        t.emptyDataSet();
        // Form, object, Dutch, English, whether a hint.
        struct Row {
            const char *form, *object, *dutch, *english;
            bool hint;
        };
        const Row rows[] = {{"wTest", "lblHello", "Hallo", "Hello", false},
                            {"TframeTest", "lblWorld", "Wereld", "World", false},
                            {"TframeTest", "tiSettings", "Instellingen", "Settings", false},
                            {"TframeTest", "tbSpeed", "Sneller", "Faster", true},
                            // The window's own control of that name says it otherwise.
                            {"wTest", "tbSpeed", "Sneller", "Quicker", true},
                            {"TframeTest", "lblState", "Klaar", "Ready", false},
                            {"wTest", "lblState", "Klaar", "Done", false}};
        for (const Row &row : rows) {
            const char *r[] = {row.form, row.object, row.dutch, row.english};
            t.append();
            t.fieldByName(QStringLiteral("LangID")).setAsInteger(t.recordCount() + 1);
            t.fieldByName(QStringLiteral("FormName")).setAsString(QString::fromLatin1(r[0]));
            t.fieldByName(QStringLiteral("ObjName")).setAsString(QString::fromLatin1(r[1]));
            t.fieldByName(QStringLiteral("isHint")).setAsBoolean(row.hint);
            t.fieldByName(QStringLiteral("Text")).setAsString(QString::fromLatin1(r[2]));
            t.fieldByName(QStringLiteral("en")).setAsString(QString::fromLatin1(r[3]));
            t.post();
        }
        TKVSXEAppIniSettings::SetLanguage(QStringLiteral("en"));
        trv::shell::InstallScreenTranslator();

        window.setObjectName(QStringLiteral("wTest"));
        window.resize(400, 300);
        auto *hello = new QLabel(QStringLiteral("Hallo"), &window);
        hello->setObjectName(QStringLiteral("lblHello"));
        frame = new QWidget(&window);
        frame->setObjectName(QStringLiteral("TframeTest"));
        frame->setGeometry(0, 40, 400, 260);
        world = new QLabel(QStringLiteral("Wereld"), frame);
        world->setObjectName(QStringLiteral("lblWorld"));
        tabs = new QTabWidget(frame);
        tabs->setGeometry(0, 30, 400, 200);
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("tiSettings"));
        tabs->addTab(page, QStringLiteral("Instellingen"));
    }
    void TearDown() override { TKVSXEAppIniSettings::SetLanguage(m_lang); }

    // How often the translator walked the screen named name.
    static int Walks(const trv::test::LogCapture &log, const QString &name)
    {
        return int(log.lines.count(name + QStringLiteral(", ") + name));
    }
    static void Turn()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<ZavLanguages> table;
    QWidget window;
    QWidget *frame = nullptr;
    QLabel *world = nullptr;
    QTabWidget *tabs = nullptr;

private:
    QString m_lang;
};

TEST_F(ScreenTranslation, EachShowingIsWalkedOnce)
{
    {
        // The window with the screen inside it: one walk, at its show.
        trv::test::LogCapture log;
        window.show();
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Settings"));
        Turn();
        EXPECT_EQ(Walks(log, QStringLiteral("wTest")), 1);
        EXPECT_EQ(Walks(log, QStringLiteral("TframeTest")), 0);
    }
    {
        // The screen shown again with its Dutch texts put back, and one put
        // in after its show (as an editor loads its member): one walk, and
        // every text in English.
        frame->hide();
        tabs->setTabText(0, QStringLiteral("Instellingen"));
        trv::test::LogCapture log;
        frame->show();
        world->setText(QStringLiteral("Wereld"));
        Turn();
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Settings"));
        EXPECT_EQ(world->text(), QStringLiteral("World"));
        EXPECT_EQ(Walks(log, QStringLiteral("TframeTest")), 1);
        EXPECT_EQ(Walks(log, QStringLiteral("wTest")), 0);
    }
    {
        // The window shown again: walked again, once.
        window.hide();
        tabs->setTabText(0, QStringLiteral("Instellingen"));
        trv::test::LogCapture log;
        window.show();
        Turn();
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Settings"));
        EXPECT_EQ(Walks(log, QStringLiteral("wTest")), 1);
        EXPECT_EQ(Walks(log, QStringLiteral("TframeTest")), 0);
    }
}

TEST_F(ScreenTranslation, ControlsMadeWhenATabIsFirstShownAreTranslatedUnderTheirScreen)
{
    // Two screens translate one Dutch hint each their own way: a control
    // made later takes the row of the screen it lies in, whichever row a
    // look-up by the text alone would come to first. A hint, since only a
    // walk translates it (no drawing puts it right).
    auto *windowTabs = new QTabWidget(&window);
    windowTabs->setGeometry(0, 0, 400, 40);
    windowTabs->addTab(new QWidget, QStringLiteral("Eerst"));
    struct Case {
        const char *where;
        QTabWidget *tabs;
        QWidget *host;
        const char *expected;
    };
    const Case cases[] = {{"in the frame", tabs, frame, "Faster"}, {"in the window", windowTabs, &window, "Quicker"}};
    std::vector<std::unique_ptr<TPagesOnFirstShow>> makers;
    std::vector<QSlider *> made(std::size(cases), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto *later = new QWidget;
        later->setObjectName(QStringLiteral("tiLater"));
        cases[i].tabs->addTab(later, QStringLiteral("Later"));
        makers.push_back(std::make_unique<TPagesOnFirstShow>(cases[i].host));
        makers.back()->Add(later, [&made, i, later] {
            made[i] = new QSlider(later);
            made[i]->setObjectName(QStringLiteral("tbSpeed"));
            made[i]->setToolTip(QStringLiteral("Sneller"));
        });
    }
    window.show();
    Turn();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].where);
        ASSERT_EQ(made[i], nullptr);
        cases[i].tabs->setCurrentIndex(cases[i].tabs->count() - 1);
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(made[i]->toolTip().toStdString(), cases[i].expected);
    }
}

TEST_F(ScreenTranslation, ATextPutInAfterTheShowIsTranslatedUnderItsScreen)
{
    // As above for a caption the program sets while the window is up,
    // translated as it is drawn.
    struct Case {
        const char *where;
        QWidget *host;
        const char *expected;
    };
    const Case cases[] = {{"in the frame", frame, "Ready"}, {"in the window", &window, "Done"}};
    window.show();
    Turn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        auto *state = new QLabel(c.host);
        state->setObjectName(QStringLiteral("lblState"));
        state->setGeometry(200, 0, 100, 20);
        state->show();
        state->setText(QStringLiteral("Klaar"));
        state->repaint();
        EXPECT_EQ(state->text().toStdString(), c.expected);
    }
}

} // namespace
