// Every screen of the program usable on the screen it runs on: the main
// window with each of its pages, every editor the key table names that is
// built, the action-target picker at its first and second opening, and every
// dialog the program opens. At the start size (1024 x 768) and above every
// named control that is shown and enabled lies within the screen and takes
// a click, and no window needs more room than the screen has; on a smaller
// screen the windows scroll and every control is still within reach.
#include "WholeProgram.h"
#include "shell/EditorDispatch.h"

#include "actions/frANDLogic.h"
#include "actions/frInsertMember.h"
#include "editors/climate/frQTH.h"
#include "editors/input/frPQN.h"
#include "data/DataMod.h"
#include "data/ToSyncWriter.h"
#include "members/MemberListModel.h"
#include "members/frMemberList.h"
#include "members/uChangeMember.h"
#include "members/uDeleteMember.h"
#include "members/AddNewMemberForm.h"
#include "members/uAddNewMember.h"
#include "app/frMTMain.h"
#include "platform/dataset/DataSet.h"
#include "support/PickerDriver.h"
#include "support/Screenshots.h"
#include "shell/uMainform.h"
#include "shell/uOpenForms.h"
#include "shell/frBaseNavigation.h"
#include "shell/uConfig.h"
#include "data/TRV_TheLocations.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTabBar>
#include <QPixmap>
#include <QScrollBar>
#include <QScrollArea>
#include <QRegularExpression>
#include <QDialog>
#include <QGuiApplication>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QListWidget>
#include <QMap>
#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <QStackedWidget>
#include <QAbstractButton>
#include <QLineEdit>
#include <QLabel>
#include <QSpinBox>
#include <QRegularExpression>
#include <set>

using namespace trv::test;

namespace {

class Screens : public WholeProgram {
protected:
    // A relay given an AND function, shown in the AND editor; null (with the
    // failure recorded) when the relay or the editor is missing.
    TframeAndLogic *ShowAndEditorOf(const QString &host)
    {
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        m.setFiltered(false);
        if (!m.locate(QStringLiteral("MEMBERID"), {host})) {
            ADD_FAILURE() << "no member " << host.toStdString();
            return nullptr;
        }
        m.edit();
        m.fieldByName(QStringLiteral("PARAM9")).setAsInteger(-1);
        m.fieldByName(QStringLiteral("ANDTEXT")).setAsString(QStringLiteral("Licht keuken"));
        m.post();
        SelectMember(host);
        Open(QStringLiteral("AndLogic"));
        return dynamic_cast<TframeAndLogic *>(main->Navigation->Dispatcher().editor(QStringLiteral("TframeAndLogic")));
    }
};

QString Join(const QStringList &l)
{
    return l.join(QLatin1Char('\n'));
}

// With TRAMVELO_SCREENSHOTS naming a folder, a picture of the whole screen
// as it shows (under a window manager its frames too), named after the
// language shown.
void PictureOfTheScreen(const char *name)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        return;
    ShownAndDrawn();
    const QString lang = TKVSXEAppIniSettings::Language().isEmpty() ? QStringLiteral("nl") : TKVSXEAppIniSettings::Language();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral("%1/%2-%3.png").arg(dir, QString::fromLatin1(name), lang));
}

// The layouts asked for and the sizes given within one window while it
// is watched, by widget: "rectSearch 2 x Resize".
class Relayouts : public QObject {
public:
    explicit Relayouts(QWidget *window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~Relayouts() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList Seen() const
    {
        QStringList out;
        for (auto it = m_seen.begin(); it != m_seen.end(); ++it)
            out << QStringLiteral("%1 %2 x %3").arg(it.key().first).arg(it.value()).arg(it.key().second);
        return out;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::LayoutRequest && e->type() != QEvent::Resize)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->window() == m_window)
            ++m_seen[{w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                      e->type() == QEvent::Resize ? QStringLiteral("Resize") : QStringLiteral("LayoutRequest")}];
        return false;
    }

private:
    QWidget *m_window;
    QMap<QPair<QString, QString>, int> m_seen;
};

} // namespace

// The check of symbols drawn as empty boxes finds a character no font has
// (a private-use one) and leaves alone the texts around it.
TEST(ScreenChecks, UndrawableTextsNameTheControlAndTheCharacter)
{
    QWidget w;
    auto *box = new QLabel(QStringLiteral("Datasheet ") + QString::fromUcs4(U"\U0010FFFD"), &w);
    box->setObjectName(QStringLiteral("lblBox"));
    auto *fine = new QPushButton(QStringLiteral("Programmeer \u25B6"), &w);
    fine->setObjectName(QStringLiteral("btnFine"));
    fine->move(0, 40);
    auto *hidden = new QLabel(QString::fromUcs4(U"\U0010FFFD"), &w);
    hidden->setObjectName(QStringLiteral("lblHidden"));
    hidden->hide();
    w.show();
    const QStringList faults = UndrawableTexts(&w);
    ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].contains(QLatin1String("lblBox"))) << faults[0].toStdString();
    EXPECT_TRUE(faults[0].contains(QLatin1String("U+10fffd"))) << faults[0].toStdString();

    // An open menu: its items are its texts (a separator and a hidden item
    // are not shown).
    QMenu menu;
    menu.setObjectName(QStringLiteral("mnuBox"));
    menu.addAction(QStringLiteral("Openen\tCtrl+O"));
    menu.addSeparator();
    menu.addAction(QString::fromUcs4(U"\U0010FFFD"))->setVisible(false);
    menu.addAction(QStringLiteral("Datasheet ") + QString::fromUcs4(U"\U0010FFFD"));
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    const QStringList menuFaults = UndrawableTexts(&menu);
    ASSERT_EQ(menuFaults.size(), 1) << menuFaults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(menuFaults[0].contains(QLatin1String("mnuBox item 3"))) << menuFaults[0].toStdString();
}

// The check of cut texts finds what hides part of a caption beside a
// label too narrow for its text: a combo box whose field is narrower than
// its text, tabs that need scroll arrows, a picture larger than its label,
// a button's picture shown far below the size it was drawn for
// and a text that was cut when it was set; the same controls with room
// are left alone.
TEST(ScreenChecks, CutTextsFindCaptionsHiddenEveryWay)
{
    const QPixmap picture = [] {
        QPixmap p(48, 48);
        p.fill(Qt::darkGreen);
        return p;
    }();
    const struct {
        const char *what;
        std::function<QWidget *(QWidget *parent, bool roomy)> make;
        const char *found;
    } cases[] = {
        {"combo box",
         [](QWidget *parent, bool roomy) -> QWidget * {
             auto *c = new QComboBox(parent);
             c->addItems({QStringLiteral("Verwarmen en koelen")});
             c->setFixedWidth(roomy ? 260 : 70);
             return c;
         },
         "shows \"Verwarmen en koelen\""},
        {"tab bar",
         [](QWidget *parent, bool roomy) -> QWidget * {
             auto *t = new QTabWidget(parent);
             for (const char *tab : {"Algemeen", "Beltonen", "Instellingen", "Geavanceerd"})
                 t->addTab(new QWidget, QString::fromLatin1(tab));
             t->setFixedSize(roomy ? 600 : 160, 80);
             return t;
         },
         "need scroll arrows"},
        {"picture",
         [picture](QWidget *parent, bool roomy) -> QWidget * {
             auto *l = new QLabel(parent);
             l->setPixmap(picture);
             l->setFixedSize(roomy ? 60 : 48, roomy ? 60 : 30);
             return l;
         },
         "picture 48x48 drawn in"},
        {"button's picture",
         [](QWidget *parent, bool roomy) -> QWidget * {
             QPixmap drawn(96, 96);
             drawn.fill(Qt::darkBlue);
             auto *b = new QPushButton(QIcon(drawn), QStringLiteral("Dimmodules"), parent);
             b->setIconSize(roomy ? QSize(48, 48) : QSize(16, 16));
             b->setFixedSize(300, 60);
             return b;
         },
         "picture drawn 96x96 shown at 16x16"},
        {"text cut when set",
         [](QWidget *parent, bool roomy) -> QWidget * {
             const QString text = QStringLiteral("(6 st.) SWC, SWQ, RFJ, PW2, PW4, relaiskaarten");
             auto *l = new QLabel(roomy ? text : QFontMetrics(parent->font()).elidedText(text, Qt::ElideRight, 90), parent);
             l->setFixedWidth(roomy ? 400 : 100);
             return l;
         },
         "was cut short when it was set"},
    };
    for (const auto &c : cases)
        for (const bool roomy : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (roomy ? ", with room" : ", narrow"));
            QWidget w;
            w.resize(700, 200);
            QWidget *control = c.make(&w, roomy);
            control->setObjectName(QStringLiteral("ctlCase"));
            w.show();
            QCoreApplication::processEvents();
            const QStringList faults = CutTexts(&w);
            if (roomy) {
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            } else {
                ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(faults[0].contains(QLatin1String("ctlCase"))) << faults[0].toStdString();
                EXPECT_TRUE(faults[0].contains(QString::fromUtf8(c.found))) << faults[0].toStdString();
            }
        }
}

// The program's texts as the compiler has them: a quote inside a string is
// part of it, literals that only white space separates are one text, and
// comments and character literals hold none.
TEST(ScreenChecks, StringLiteralsAsTheCompilerHasThem)
{
    const struct {
        const char *source;
        QStringList texts;
    } cases[] = {
        {R"src(f(QStringLiteral("Stuur 'Set' naar de module"));)src", {"Stuur 'Set' naar de module"}},
        {"tip(\"Test de module door ze eerst aan \"\n      \"en dan uit te zetten\");",
         {"Test de module door ze eerst aan en dan uit te zetten"}},
        {R"src(g('"', "Ja", 1'000, '\'', "Nee"); // "niet")src", {"Ja", "Nee"}},
        {R"src(/* "weg" */ h("Regel\n%1\u00e9\x41");)src", {QStringLiteral("Regel\n%1\u00e9A")}},
        {R"src(k(R"re("(a)")re", "b");)src", {"\"(a)\"", "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringLiteralsOf(QString::fromUtf8(c.source)), c.texts) << c.source;
}

// The check of composed texts finds the Dutch fixed part of a text put
// together from it and a number, and leaves alone a translated text and a
// member's name in Dutch.
TEST(ScreenChecks, DutchFixedPartOfAComposedText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Languages.xml"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QFile shipped(sourcePath(QStringLiteral("resources/Languages.xml")));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        f.write(shipped.readAll());
    }
    ZavLanguages table(file);
    const QStringList members = {QStringLiteral("Verlichting keuken")};
    const struct {
        const char *shown, *part;
    } cases[] = {
        {"Aantal 'Set': 3", "Aantal 'Set': "},
        {"Start beltoon 4", "Start beltoon %1"},
        {"Number of 'Set': 3", ""},
        {"Verlichting keuken", ""},
        {"3", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DutchFixedPartOf(table, QString::fromUtf8(c.shown), QStringLiteral("en"), members), QString::fromUtf8(c.part))
            << c.shown;
}

TEST_F(Screens, MainWindowHomeAndMemberList)
{
    main->Navigation->btnHomeClick();
    QStringList faults = Faults(QStringLiteral("home"));

    main->Navigation->ShowMembersList();
    QWidget *list = main->Navigation->Dispatcher().editor(QStringLiteral("TframeMemberList"));
    ASSERT_NE(list, nullptr);
    faults << Faults(QStringLiteral("member list"));
    // Each member selected in turn (the long name among them), on each of
    // the list's detail pages.
    auto *lv = list->findChild<QListView *>(QStringLiteral("lvMembers"));
    ASSERT_NE(lv, nullptr);
    const int rows = lv->model()->rowCount();
    EXPECT_GT(rows, 20);
    for (int r = 0; r < rows; ++r) {
        lv->setCurrentIndex(lv->model()->index(r, 0));
        faults << Faults(QStringLiteral("member list, row %1").arg(r));
        // Every kind the tiles make has a picture of its own: the first
        // picture of the list is the "?" of a type without one.
        const QModelIndex at = lv->model()->index(r, 0);
        const auto *item = static_cast<const TMemberListItem *>(at.data(TMemberListModel::ItemRole).value<const void *>());
        ASSERT_NE(item, nullptr);
        if (item->CustomImage.isNull() && item->ImageIndex <= 0)
            faults << QStringLiteral("member list, row %1: %2 (type %3) has no picture")
                          .arg(r)
                          .arg(item->TheName)
                          .arg(item->MemberType);
    }
    ForEachPage(list, [&](const QString &page) { faults << Faults(QStringLiteral("member list ") + page); });
    // The where-used results beside the list or under the bus monitor, at
    // a width that shows them.
    main->Navigation->LaunchTheSearch(MemberFor({QStringLiteral("SWC")}), false);
    faults << Faults(QStringLiteral("where-used search"));
    QWidget *search = main->Navigation->rectSearch;
    ASSERT_TRUE(search->isVisible());
    EXPECT_GE(search->width(), 150);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// What a page shows: its size, and each control shown on it with its place
// on the page, its size and its text.
QStringList PageContent(QWidget *page)
{
    QStringList out{QStringLiteral("%1 %2x%3").arg(page->objectName()).arg(page->width()).arg(page->height())};
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            text = e->text();
        const QPoint at = w->mapTo(page, QPoint(0, 0));
        out << QStringLiteral("%1 %2 at %3,%4 %5x%6 \"%7\"")
                   .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                   .arg(at.x())
                   .arg(at.y())
                   .arg(w->width())
                   .arg(w->height())
                   .arg(text);
    }
    return out;
}

// A page shown again after the others (home, the member list, a relay's
// editor, the AND functions, the settings) has the size and shows the
// content it had: the pages not shown take no part in the room the window
// gives the one shown.
TEST_F(Screens, APageShownAgainKeepsItsSizeAndContent)
{
    const QString relay = MemberFor({QStringLiteral("SWC")});
    ASSERT_FALSE(relay.isEmpty());
    SelectMember(relay);
    struct TPage {
        const char *name;
        std::function<QWidget *()> show;
    };
    QStackedWidget *modules = main->Navigation->Dispatcher().tcModules;
    const std::vector<TPage> pages = {
        {"home",
         [&] {
             main->Navigation->btnHomeClick();
             return main->tcMain->currentWidget();
         }},
        {"member list",
         [&] {
             main->Navigation->ShowMembersList();
             return main->tcMain->currentWidget();
         }},
        {"relay editor",
         [&] {
             main->Navigation->LaunchTheEdit(relay);
             return modules->currentWidget();
         }},
        {"AND functions",
         [&] {
             SelectMember(relay);
             Open(QStringLiteral("AndLogic"));
             return main->tcMain->currentWidget();
         }},
        {"settings",
         [&] {
             main->Navigation->OpenConfig();
             return main->tcMaster->currentWidget();
         }},
    };
    // Each opened once, so that every page is made and holds its editor.
    for (const TPage &p : pages) {
        p.show();
        Settled();
    }
    for (const TPage &p : pages) {
        QWidget *page = p.show();
        ASSERT_NE(page, nullptr) << p.name;
        Settled();
        const QStringList before = PageContent(page);
        ASSERT_GT(before.size(), 3) << p.name << " shows nothing";
        for (const TPage &other : pages)
            if (&other != &p) {
                other.show();
                Settled();
            }
        EXPECT_EQ(p.show(), page) << p.name;
        Settled();
        EXPECT_EQ(PageContent(page), before) << p.name << " shown again after the others";
    }
}

TEST_F(Screens, EveryBuiltEditor)
{
    QStringList faults, opened;
    ASSERT_FALSE(MemberFor({QStringLiteral("SWC")}).isEmpty());
    // With TRAMVELO_SCREENSHOTS naming a folder, a picture of every page.
    const QString pictures = ScreenshotFolder();
    const auto look = [&](const QString &what) {
        faults << Faults(what);
        if (!pictures.isEmpty())
            SaveScreenshot(main.get(), pictures, QString(what).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-")).toLatin1().constData());
    };
    VisitEveryEditor([&](const QString &editorClass, QWidget *editor) {
        opened << editorClass;
        look(editorClass);
        if (editor)
            ForEachPage(editor, [&](const QString &page) { look(editorClass + QLatin1Char(' ') + page); });
    });
    // The logic editors are built: the test covers what is built.
    EXPECT_TRUE(opened.contains(QStringLiteral("TframeAndLogic"))) << Join(opened).toStdString();
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// The where-used results asked for on the home page stand beside the
// working area there (as on a window without a frame, a few pixels wider
// than this one). A screen opened next that needs that room takes it: the
// results move under the bus monitor, the window needs no more room than
// the screen has, and the results stay readable there.
TEST_F(Screens, ScreensOpenedBesideTheWhereUsedResults)
{
    QStringList faults;
    const QString searched = MemberFor({QStringLiteral("SWC")});
    ASSERT_FALSE(searched.isEmpty());
    // Module editors with pages, a page of the working area, and an editor
    // that narrows the bus monitor.
    for (const QString &key : {QStringLiteral("PQN"), QStringLiteral("MVD"), QStringLiteral("Sferen"), QStringLiteral("HCQ")}) {
        main->Navigation->btnHomeClick();
        main->Navigation->LaunchTheSearch(searched, false);
        main->Navigation->PlaceSearchPanel(false);
        ASSERT_TRUE(main->Navigation->rectSearch->isVisible());
        const QString member = MemberFor({key});
        SelectMember(member.isEmpty() ? searched : member);
        Open(key);
        const QString what = key + QStringLiteral(" opened beside the where-used results");
        faults << Faults(what);
        if (QWidget *editor = main->Navigation->Dispatcher().editor(QStringLiteral("Tframe") + key))
            ForEachPage(editor, [&](const QString &page) { faults << Faults(what + QLatin1Char(' ') + page); });
        EXPECT_TRUE(main->Navigation->rectSearch->isVisible()) << what.toStdString();
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// A window left alone stays still: once laid out no layout asks for
// another and nothing is resized again, so an idle program uses no
// processor. The results under the bus monitor once took half of what the
// list had left: each height caused the next, the two traded a pixel on
// every turn for good. Such halving finds no rest at one height in three,
// so each state is watched at three heights in a row, in a narrow window
// (the results under the bus monitor) and a wide one (beside the work).
TEST_F(Screens, AWindowLeftAloneStaysStill)
{
    const QString searched = MemberFor({QStringLiteral("SWC")});
    ASSERT_FALSE(searched.isEmpty());
    const struct {
        const char *what;
        std::function<void()> show;
    } states[] = {
        {"home", [&] { main->Navigation->btnHomeClick(); }},
        {"member list", [&] { main->Navigation->ShowMembersList(); }},
        {"relay editor",
         [&] {
             SelectMember(searched);
             Open(QStringLiteral("SWC"));
         }},
    };
    // The narrowest the window is made, and the widest the screen gives.
    const int least = trv::ui::ContentsMinimumSize(main.get()).width();
    const int height = main->height();
    QStringList faults;
    for (const auto &state : states)
        for (const int width : {least, 1600})
            for (const int h : {height - 2, height - 1, height}) {
                main->resize(width, h);
                state.show();
                main->Navigation->LaunchTheSearch(searched, false);
                Settled();
                const QString what = QStringLiteral("%1 with the where-used results %2, %3 x %4")
                                         .arg(QLatin1String(state.what),
                                              main->Navigation->SearchPinned ? QStringLiteral("under the bus monitor")
                                                                             : QStringLiteral("beside the work"))
                                         .arg(main->width())
                                         .arg(main->height());
                Relayouts watched(main.get());
                settle(300);
                if (!watched.Seen().isEmpty())
                    faults << what + QStringLiteral(": ") + watched.Seen().join(QStringLiteral(", "));
            }
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

TEST_F(Screens, PickerAtItsFirstAndSecondOpening)
{
    const QString host = MemberFor({QStringLiteral("SWC")});
    SelectMember(host);
    Open(QStringLiteral("AndLogic"));
    TframeInsertMember *picker = TframeInsertMember::Instance();
    ASSERT_NE(picker, nullptr);
    QStringList faults;
    for (int opening = 1; opening <= 2; ++opening) {
        PickerDriver pick;
        ASSERT_NE(pick.StandOn(QStringLiteral("SWC"), host, 14, QStringLiteral("AndLogic")), nullptr);
        picker->Pick(TPickRequest::Line);
        ASSERT_TRUE(waitFor([&] { return picker->isVisible(); }));
        const QString what = QStringLiteral("picker, opening %1").arg(opening);
        faults << Faults(what, picker);
        // It has the room its columns need: the list never lies over the
        // family buttons.
        if (picker->width() < picker->minimumSizeHint().width())
            faults << what + QStringLiteral(": %1 px wide, needs %2").arg(picker->width()).arg(picker->minimumSizeHint().width());
        // The function buttons of another relay.
        ASSERT_TRUE(pick.Choose(MembersFor({QStringLiteral("SWC")}).value(1)));
        ASSERT_TRUE(waitFor([&] { return pick.OnFunctions() && !pick.Functions().isEmpty(); }));
        faults << Faults(what + QStringLiteral(", functions"), picker);
        if (picker->width() < picker->minimumSizeHint().width())
            faults << what + QStringLiteral(", functions: %1 px wide, needs %2").arg(picker->width()).arg(picker->minimumSizeHint().width());
        // Its captions read whole wherever it opens (also on a small screen).
        for (const QString &cut : CutTexts(picker))
            faults << what + QStringLiteral(": ") + cut;
        // The family column narrows while the pointer is on the list and
        // widens again with its captions as they were, in the language of
        // the screens.
        const auto captions = [&] {
            QStringList texts;
            for (QPushButton *b : picker->rectFamilies->findChildren<QPushButton *>())
                if (!b->isHidden())
                    texts << b->objectName() + QLatin1Char('=') + b->text();
            return texts;
        };
        const QStringList wide = captions();
        const int wideWidth = picker->rectFamilies->width();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(picker->lvMembers, &enter);
        if (!waitFor([&] { return picker->rectFamilies->width() < wideWidth; }, 2000))
            faults << what + QStringLiteral(": the family column stays %1 px wide with the pointer on the list").arg(wideWidth);
        QApplication::sendEvent(picker->rectFamilies, &enter);
        waitFor([&] { return captions() == wide; }, 2000);
        if (captions() != wide)
            faults << what + QStringLiteral(": the family captions came back as ") + captions().join(QLatin1Char(','))
                          + QStringLiteral(", were ") + wide.join(QLatin1Char(','));
        picker->CloseTheForm();
        ASSERT_TRUE(waitFor([&] { return !picker->isVisible(); }));
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

TEST_F(Screens, SettingsAndProjectChooser)
{
    QStringList faults;
    TConfig *config = main->Navigation->OpenConfig();
    ASSERT_NE(config, nullptr);
    faults << Faults(QStringLiteral("settings"));
    ForEachPage(config, [&](const QString &page) { faults << Faults(QStringLiteral("settings ") + page); });

    main->OpenBaseNavigation();
    ASSERT_NE(main->fBaseNavigation, nullptr);
    faults << Faults(QStringLiteral("project chooser"));
    ForEachPage(main->fBaseNavigation,
                [&](const QString &page) { faults << Faults(QStringLiteral("project chooser ") + page); });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

TEST_F(Screens, EveryDialog)
{
    QStringList faults;
    const QStringList forms = VisitEveryDialog([&](const QString &what, QWidget *w) {
        faults << Faults(what, w);
        ForEachPage(w, [&](const QString &page) { faults << Faults(what + QLatin1Char(' ') + page, w); });
    });
    EXPECT_GE(dialogsSeen.size(), forms.size()) << Join(dialogsSeen).toStdString();
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
    TOpenForms::DestroyAll();
}

// The program's questions and messages come in the language of its
// screens: what a few of the main window's buttons and menu items tell on a
// project without a home server, and the screen they leave behind.
TEST_F(Screens, MessagesInTheLanguageOfTheScreens)
{
    TKVSXEAppIniSettings::SetLogging(false);
    const QString lang = TKVSXEAppIniSettings::Language();
    struct TTold {
        const char *control, *dutch;
    };
    const TTold told[] = {
        {"btnNotifications", "Voor pushberichten of e-mail berichten als gevolg van een busactie heb je een HGW nodig."},
        {"Button1", "Voor tellers heb je een HGW nodig."},
        {"mBusMonRead", "Logging is niet actief"},
    };
    QStringList faults;
    for (const TTold &t : told) {
        SCOPED_TRACE(t.control);
        const qsizetype before = prompts->shown.size();
        if (auto *b = main->findChild<QPushButton *>(QString::fromLatin1(t.control)))
            b->click();
        else if (auto *a = main->findChild<QAction *>(QString::fromLatin1(t.control)))
            a->trigger();
        else
            FAIL() << "no control " << t.control;
        ASSERT_EQ(prompts->shown.size(), before + 1);
        const QString dutch = QString::fromUtf8(t.dutch);
        if (Translating()) {
            const QString translated = trv::shell::LanguageTable()->TextIn(dutch, lang);
            EXPECT_NE(translated, dutch) << "no " << lang.toStdString() << " row";
            EXPECT_EQ(prompts->shown.last(), translated);
        } else {
            EXPECT_EQ(prompts->shown.last(), dutch);
        }
        faults << Faults(QStringLiteral("after ") + QString::fromLatin1(t.control));
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// The states an installer reaches after the first showing of a screen: a
// relay named with 70 wide letters in its editor and the member list, the
// member list's advanced page, the member list after "Wijzig Member" (the
// where-used results it asks for), the synchronisation page, the AND editor
// with its line on the wide name selected, and every page of the audio
// interface and the relay card. With TRAMVELO_SCREENSHOTS naming a folder,
// a picture of each.
TEST_F(Screens, StatesReachedInUse)
{
    QStringList faults;
    const QString pictures = ScreenshotFolder();
    const auto look = [&](const QString &what, const char *picture) {
        faults << Faults(what);
        if (!pictures.isEmpty())
            SaveScreenshot(main.get(), pictures, picture);
    };
    // The editor beside the open picker (its cover over the rest of the
    // window) keeps its captions and its width.
    const auto pickerOpen = [&](const QString &what, QWidget *editor, const char *picture) {
        Settled();
        if (strict)
            for (const QString &f : CutTexts(editor) + SidewaysScrolls(main.get()))
                faults << what + QStringLiteral(", the picker open: ") + f;
        if (!pictures.isEmpty())
            SaveScreenshot(main.get(), pictures, picture);
    };
    main->Navigation->btnHomeClick();
    look(QStringLiteral("home"), "home");

    // A relay named with 70 of the widest letters, as the add-member screen
    // takes them: its editor and the member list cut the name, never the
    // window.
    const QString wide = MembersFor({QStringLiteral("SWC")}).value(1);
    {
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        m.setFiltered(false);
        ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {wide}));
        m.edit();
        m.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Verlichting ") + QString(58, QLatin1Char('W')));
        m.post();
        SelectMember(wide);
        Open(QStringLiteral("SWC"));
        look(QStringLiteral("relay editor, a name of 70 wide letters"), "relay-wide-name");
        main->Navigation->ShowMembersList();
        look(QStringLiteral("member list, a name of 70 wide letters"), "member-list-wide-name");
    }

    // The member list on its advanced page: every tool's text and button
    // in its view, no scrolling sideways.
    const QString relay = MemberFor({QStringLiteral("SWC")});
    SelectMember(relay);
    main->Navigation->ShowMembersList();
    auto *list = TframeMemberList::Instance();
    ASSERT_NE(list, nullptr);
    list->tcMain->setCurrentWidget(list->tiAdvanced);
    look(QStringLiteral("member list, advanced page"), "member-list-advanced");
    list->tcMain->setCurrentWidget(list->tiGeneral);

    // "Wijzig Member" for the relay shown in the list: the change asks where
    // the member is used; the list's details keep their room, and the
    // results can be closed.
    {
        main->Navigation->ScreenArgument = relay;
        main->Navigation->OpenScreen(QStringLiteral("TChangeMember"));
        auto *change = main->findChild<TChangeMember *>();
        ASSERT_NE(change, nullptr);
        waitFor([&] { return change->isVisible(); }, 2000);
        change->edMemberName->setText(QStringLiteral("Relais hal"));
        change->btnChange->click();
        waitFor([&] { return !change->isVisible(); }, 3000);
        change->close();
        QWidget *search = main->Navigation->rectSearch;
        ASSERT_TRUE(search->isVisible());
        look(QStringLiteral("member list after \"Wijzig Member\""), "member-list-after-change");
        // Shown and (where nothing scrolls) in view.
        QAbstractButton *close = search->findChild<QAbstractButton *>(QStringLiteral("imgCloseSearch"));
        if (close && (!close->isVisible() || (strict && close->visibleRegion().boundingRect().width() < close->width() / 2)))
            close = nullptr;
        if (!close) {
            faults << QStringLiteral("member list after \"Wijzig Member\": the where-used results show no close");
        } else {
            close->click();
            EXPECT_TRUE(waitFor([&] { return !search->isVisible(); }, 2000)) << "the close hides the where-used results";
        }
    }

    // The synchronisation page with members still to send (the wide name
    // among them).
    TToSyncWriter *toSync = DataModuleKVS->ToSyncWriter();
    ASSERT_NE(toSync, nullptr);
    for (const QString &id : {wide, relay, MembersFor({QStringLiteral("PQN")}).value(0)})
        toSync->Append(id);
    toSync->Drain();
    main->Navigation->UpdateToSync();
    Open(QStringLiteral("ToSync"));
    QWidget *sync = main->findChild<QWidget *>(QStringLiteral("frameSynchronize"));
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->isVisible()) << "the page lists the members to send";
    look(QStringLiteral("synchronisation page"), "sync");

    // The AND editor of a relay whose first line targets the relay of the
    // wide name, that line selected (drawn larger).
    {
        const QString host = MembersFor({QStringLiteral("SWC")}).value(2);
        const QString target = wide;
        TframeAndLogic *andEditor = ShowAndEditorOf(host);
        ASSERT_NE(andEditor, nullptr);
        PickerDriver pick;
        andEditor->Slots[0].btnAdd->click();
        ASSERT_TRUE(waitFor([&] { return pick.IsOpen(); }));
        pickerOpen(QStringLiteral("AND editor"), andEditor, "and-picker-open");
        ASSERT_TRUE(pick.Choose(target));
        ASSERT_TRUE(waitFor([&] { return pick.OnFunctions() && !pick.Functions().isEmpty(); }));
        ASSERT_TRUE(pick.Press(pick.Functions().first()));
        ASSERT_TRUE(waitFor([&] { return !pick.IsOpen() && andEditor->Slots[0].lbl->isVisible(); }));
        QTest::mouseClick(andEditor->Slots[0].lbl, Qt::LeftButton);
        look(QStringLiteral("AND editor, the line on the wide name selected"), "and-line-selected");
        // Opened at its top, the page shows the actions sent on TRUE and on
        // FALSE without scrolling: their buttons in sight whole.
        if (auto *area = andEditor->findChild<QScrollArea *>(QStringLiteral("sbArea")); area && strict) {
            area->verticalScrollBar()->setValue(0);
            Settled();
            for (QPushButton *add : {andEditor->btnAddTrue, andEditor->btnAddFalse})
                if (add->visibleRegion().boundingRect().height() < add->height())
                    faults << QStringLiteral("AND editor: %1 lies below the page's view (%2 px high)")
                                  .arg(WidgetPath(add))
                                  .arg(area->viewport()->height());
        }
    }

    // The input editor with a line on the wide name, the thermostat display
    // with its start and stop heating lines on it: the lines cut the name,
    // the window keeps its width and the bus monitor its own.
    {
        const int busMonitor = main->rectRight->width();
        const struct {
            const char *key, *editorClass, *picture;
            std::function<QList<QPushButton *>(QWidget *)> inserts;
        } lineEditors[] = {
            {"PQN", "TframePQN", "pqn-wide-name",
             [](QWidget *e) { return QList<QPushButton *>{static_cast<TframePQN *>(e)->imgInsertStart}; }},
            {"QTH", "TframeQTH", "qth-wide-name",
             [](QWidget *e) {
                 auto *q = static_cast<TframeQTH *>(e);
                 return QList<QPushButton *>{q->imgInsertStart, q->Image8};
             }},
        };
        for (const auto &e : lineEditors) {
            SCOPED_TRACE(e.key);
            const QString member = MemberFor({QString::fromLatin1(e.key)});
            ASSERT_FALSE(member.isEmpty());
            SelectMember(member);
            Open(QString::fromLatin1(e.key));
            QWidget *editor = main->Navigation->Dispatcher().editor(QString::fromLatin1(e.editorClass));
            ASSERT_NE(editor, nullptr);
            for (QPushButton *insert : e.inserts(editor)) {
                ASSERT_TRUE(insert && insert->isVisible());
                PickerDriver pick;
                insert->click();
                ASSERT_TRUE(waitFor([&] { return pick.IsOpen(); }));
                pickerOpen(QString::fromLatin1(e.key), editor, (QByteArray(e.picture) + "-picker-open").constData());
                ASSERT_TRUE(pick.Choose(wide));
                ASSERT_TRUE(waitFor([&] { return pick.OnFunctions() && !pick.Functions().isEmpty(); }));
                ASSERT_TRUE(pick.Press(pick.Functions().first()));
                ASSERT_TRUE(waitFor([&] { return !pick.IsOpen(); }));
            }
            look(QStringLiteral("%1, lines on the wide name").arg(QString::fromLatin1(e.key)), e.picture);
            EXPECT_EQ(main->frameGeometry().width(), room.width());
            // On a screen smaller than the window's least size everything
            // shares what there is (the window scrolls); from the start
            // size on the editor takes nothing of the bus monitor.
            if (strict) {
                EXPECT_EQ(main->rectRight->width(), busMonitor) << "the bus monitor keeps its width";
            }
        }
    }

    // The audio interface and the relay card, every page.
    for (const auto &[key, version, type] : {std::tuple{"QAJ24", "QAJ24_181", 23}, std::tuple{"P_2", "P_20/6", 229}}) {
        const QString id = DataModuleKVS->CreateANewMember(QString::fromLatin1(key) + QStringLiteral(" zolder"),
                                                           QString::fromLatin1(version), type, 9, 40);
        ASSERT_FALSE(id.isEmpty()) << key;
        SelectMember(id);
        Open(QString::fromLatin1(key));
        QWidget *editor = main->Navigation->Dispatcher().editor(EditorClassOf(QString::fromLatin1(key)));
        const QString what = QString::fromLatin1(key);
        faults << Faults(what);
        if (editor)
            ForEachPage(editor, [&](const QString &page) { faults << Faults(what + QLatin1Char(' ') + page); });
        if (!pictures.isEmpty())
            SaveScreenshot(main.get(), pictures, key);
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// The texts the program puts together while the installer works, in the
// language of the screens: the add-member preview of every tile, the rows
// of a relay box and the line on the member made, a group and address that
// are taken, a clock with a switch set, the extra members of the app
// designer, the where-used results of a member of every kind, a linked
// member's banner, the project chooser with no project open, the delete
// dialog's question and progress. A member's name stays as it was typed,
// however much it looks like a program text.
TEST_F(Screens, TextsPutInWhileWorking)
{
    QStringList faults;
    // The add-member window: the preview of every tile, the rows of a
    // relay box, the line about the member made.
    main->Navigation->btnAddMember->click();
    TAddNewMemberForm *form = nullptr;
    waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TAddNewMemberForm *>(w); f && f->isVisible())
                return true;
        return false;
    });
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TAddNewMemberForm *>(w); f && f->isVisible())
            form = f;
    ASSERT_NE(form, nullptr);
    for (const TTileDef &tile : TAddNewMember::Tiles()) {
        form->imgSWC1RMouseEnter(tile.Tile);
        faults << TextFaults(QStringLiteral("add-member preview of ") + tile.Tile, form);
    }
    form->TileClick(QStringLiteral("imgSWQ"));
    faults << TextFaults(QStringLiteral("add-member rows of a relay box"), form);
    form->edName[0]->setText(QStringLiteral("Keuken"));
    form->btnCreateMemberClick();
    form->imgSWC1RMouseEnter(QStringLiteral("imgAQP"));
    faults << TextFaults(QStringLiteral("add-member after a creation"), form);
    PictureOfTheScreen("add-member");
    form->close();
    quiet();

    // "Wijzig Member" moving a relay onto the place of another member.
    {
        const QStringList relays = MembersFor({QStringLiteral("SWC")});
        main->Navigation->ScreenArgument = relays.value(0);
        main->Navigation->OpenScreen(QStringLiteral("TChangeMember"));
        TChangeMember *change = nullptr;
        for (QWidget *w : main->findChildren<QWidget *>())
            if (auto *t = dynamic_cast<TChangeMember *>(w))
                change = t;
        ASSERT_NE(change, nullptr);
        waitFor([&] { return change->isVisible(); }, 2000);
        auto other = DataModuleKVS->cdsMembers->clone(true);
        ASSERT_TRUE(other->locate(QStringLiteral("MEMBERID"), {relays.value(1)}));
        change->spbNewGroup->setValue(other->fieldByName(QStringLiteral("GROUP")).asInteger());
        change->spbNewAddress->setValue(other->fieldByName(QStringLiteral("ADDRESS")).asInteger());
        change->spbNewAddressChange();
        faults << TextFaults(QStringLiteral("\"Wijzig Member\" on a taken place"), change);
        change->close();
        quiet();
    }

    // A clock with its first switch set for every Monday.
    {
        const QString clock = MemberFor({QStringLiteral("RTC")});
        ASSERT_FALSE(clock.isEmpty());
        SelectMember(clock);
        Open(QStringLiteral("RTC"));
        trv::DataSet &rtc = *DataModuleKVS->cdsRTC;
        rtc.setFiltered(false);
        ASSERT_TRUE(rtc.locate(QStringLiteral("MEMBERID;Switch"), {clock, 1})) << "no switch 1 of the clock";
        rtc.edit();
        rtc.fieldByName(QStringLiteral("ON_OFF")).setAsInteger(1);
        rtc.fieldByName(QStringLiteral("DOW")).setAsInteger(1);
        rtc.fieldByName(QStringLiteral("HRS")).setAsInteger(0);
        rtc.fieldByName(QStringLiteral("MIN")).setAsInteger(0);
        rtc.post();
        // Shown anew with the switch set.
        SelectMember(MemberFor({QStringLiteral("SWC")}));
        Open(QStringLiteral("SWC"));
        SelectMember(clock);
        Open(QStringLiteral("RTC"));
        faults << TextFaults(QStringLiteral("clock with a switch set"), main.get());
    }

    // The app designer's extra members, before its cover is closed.
    {
        main->Navigation->btnTouchMob->click();
        waitFor([&] { return main->Navigation->Dispatcher().editor(QStringLiteral("TframeMTMain")) != nullptr; });
        auto *designer = dynamic_cast<TframeMTMain *>(main->Navigation->Dispatcher().editor(QStringLiteral("TframeMTMain")));
        ASSERT_NE(designer, nullptr);
        designer->FillMTAddMembersList();
        faults << TextFaults(QStringLiteral("app designer, extra members"), designer);
        MoveOntoCovers(designer);
    }

    // The where-used results of a member of every kind.
    {
        QSet<int> types;
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        m.setFiltered(false);
        QStringList ids;
        for (m.first(); !m.eof(); m.next())
            if (!types.contains(m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger())) {
                types.insert(m.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger());
                ids << m.fieldByName(QStringLiteral("MEMBERID")).asString();
            }
        for (const QString &id : ids) {
            main->Navigation->LaunchTheSearch(id, false);
            faults << TextFaults(QStringLiteral("where-used results of ") + id, main->Navigation->rectSearch);
        }
    }

    // A member linked to another, in the member list.
    {
        const QString linked = MembersFor({QStringLiteral("SWC")}).value(2);
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        m.setFiltered(false);
        ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {linked}));
        m.edit();
        m.fieldByName(QStringLiteral("SELECTABLE")).setAsInteger(101);
        m.post();
        SelectMember(linked);
        main->Navigation->ShowMembersList();
        if (auto *lv = TframeMemberList::Instance()->findChild<QListView *>(QStringLiteral("lvMembers")))
            for (int r = 0; r < lv->model()->rowCount(); ++r) {
                const QModelIndex at = lv->model()->index(r, 0);
                const auto *item = static_cast<const TMemberListItem *>(at.data(TMemberListModel::ItemRole).value<const void *>());
                if (item && item->MemberID == linked)
                    lv->setCurrentIndex(at);
            }
        faults << TextFaults(QStringLiteral("member list, a linked member"), main.get());
    }

    // The scenes of a dimmer group name its scene members as they are
    // named, in every language.
    {
        const QString dimmer = MemberFor({QStringLiteral("GLW1K")});
        ASSERT_FALSE(dimmer.isEmpty());
        SelectMember(dimmer);
        Open(QStringLiteral("Sferen"));
        auto *scenes = main->Navigation->Dispatcher().editor(QStringLiteral("TframeSferen"));
        ASSERT_NE(scenes, nullptr);
        Settled();
        faults << TextFaults(QStringLiteral("scenes"), scenes);
        trv::DataSet &m = *DataModuleKVS->cdsMembers;
        QStringList names;
        for (const QPushButton *b : scenes->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^btnSfeer[1-8]$"))))
            if (b->isVisible())
                names << b->text();
        EXPECT_FALSE(names.isEmpty());
        QStringList members;
        m.setFiltered(false);
        for (m.first(); !m.eof(); m.next())
            members << m.fieldByName(QStringLiteral("NAME")).asString();
        for (const QString &n : names)
            if (!members.contains(n) && !ZavLanguages::IsUntranslatable(n))
                faults << QStringLiteral("scenes: the scene \"%1\" is no member's name as typed").arg(n);
    }

    // The project chooser with no project open.
    {
        const QString dir = ZavTheLocations::instance().ProjDir;
        ZavTheLocations::instance().ProjDir.clear();
        main->OpenBaseNavigation();
        ZavTheLocations::instance().ProjDir = dir;
        ASSERT_NE(main->fBaseNavigation, nullptr);
        faults << TextFaults(QStringLiteral("project chooser, no project open"), main->fBaseNavigation);
        main->Navigation->btnHomeClick();
    }

    // "Wissen member" of a relay other lines use: the question, then the
    // progress of the deletion.
    {
        const QString relay = MembersFor({QStringLiteral("SWC")}).value(1);
        main->Navigation->ScreenArgument = relay;
        main->Navigation->OpenScreen(QStringLiteral("TDeleteMember"));
        TDeleteMember *del = nullptr;
        for (QDialog *d : main->findChildren<QDialog *>())
            if (auto *t = dynamic_cast<TDeleteMember *>(d))
                del = t;
        ASSERT_NE(del, nullptr);
        waitFor([&] { return del->isVisible(); }, 2000);
        const QWidget *asking = del->tcMain->currentWidget();
        del->btnDeleteMember->click();
        waitFor([&] { return del->tcMain->currentWidget() != asking; }, 2000);
        faults << TextFaults(QStringLiteral("\"Wissen member\", the question"), del);
        if (del->tcMain->currentWidget() == del->tiStepNext) {
            del->btnDeleteConfirm->click();
            waitFor([&] { return !del->Removing(); }, 30000);
        }
        faults << TextFaults(QStringLiteral("\"Wissen member\", the progress"), del);
        del->close();
        quiet();
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// A switch of language while the program runs leaves no text of the
// language before: each language chosen in turn under "Taal instellingen",
// the home page with its menus, the member list, the settings and the
// project chooser in that language, texts the program put together
// included.
TEST_F(Screens, ASwitchOfLanguageLeavesNoTextBehind)
{
    QStringList faults;
    const QString start = TKVSXEAppIniSettings::Language().isEmpty() ? QStringLiteral("nl") : TKVSXEAppIniSettings::Language();
    // The add-member window with its line about the member made in the
    // language before.
    QPointer<TAddNewMemberForm> form;
    bool made = false;
    const auto addMember = [&](const QString &lang) {
        main->Navigation->btnAddMember->click();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TAddNewMemberForm *>(w); f && f->isVisible())
                form = f;
        if (!form)
            return;
        if (!made) {
            form->TileClick(QStringLiteral("imgSWC1R"));
            form->edName[0]->setText(QStringLiteral("Kookeiland"));
            form->btnCreateMemberClick();
            made = true;
            if (form->lblLastCreated->text().isEmpty())
                ADD_FAILURE() << "no member made";
        }
        faults << TextFaults(lang + QStringLiteral(", add-member after a creation"), form);
        // The line about it put together in the language, its type too.
        if (ZavLanguages *table = trv::shell::LanguageTable()) {
            const QString made = table->TextIn(QStringLiteral("Laatst aangemaakt: %1 - %2"), lang)
                                     .arg(QStringLiteral("Kookeiland"), table->TextIn(QStringLiteral("Relaismodule 1 Wisselcontact"), lang));
            if (form->lblLastCreated->text() != made)
                faults << QStringLiteral("%1, add-member: \"%2\", not \"%3\"").arg(lang, form->lblLastCreated->text(), made);
        }
        form->close();
    };
    const auto walk = [&](const QString &lang) {
        main->Navigation->btnHomeClick();
        faults << TextFaults(lang + QStringLiteral(", home"), main.get());
        addMember(lang);
        // The door chime's tabs, numbered tones.
        const QString chime = MemberFor({QStringLiteral("CJ8")});
        if (chime.isEmpty())
            ADD_FAILURE() << "the project has no door chime";
        SelectMember(chime);
        Open(QStringLiteral("CJ8"));
        faults << TextFaults(lang + QStringLiteral(", door chime"), main.get());
        ZavLanguages *table = trv::shell::LanguageTable();
        QTabBar *tones = nullptr;
        for (QTabBar *bar : main->findChildren<QTabBar *>(QStringLiteral("tcMain")))
            for (QWidget *up = bar; up && bar->isVisible(); up = up->parentWidget())
                if (up->objectName().contains(QLatin1String("CJ8")))
                    tones = bar;
        if (!tones || !table) {
            ADD_FAILURE() << "no door chime editor with its tones";
            return;
        }
        for (int i = 0; i < tones->count(); ++i) {
            const QString tone = table->TextIn(QStringLiteral("Toon %1").arg(i + 1), lang);
            if (tones->tabText(i) != tone)
                faults << QStringLiteral("%1, door chime: tone %2 reads \"%3\", not \"%4\"").arg(lang).arg(i + 1).arg(tones->tabText(i), tone);
        }
        main->Navigation->ShowMembersList();
        faults << TextFaults(lang + QStringLiteral(", member list"), main.get());
        if (QWidget *config = main->Navigation->OpenConfig())
            ForEachPage(config, [&](const QString &page) { faults << TextFaults(lang + QStringLiteral(", settings ") + page, main.get()); });
        main->OpenBaseNavigation();
        if (main->fBaseNavigation)
            ForEachPage(main->fBaseNavigation,
                        [&](const QString &page) { faults << TextFaults(lang + QStringLiteral(", project chooser ") + page, main.get()); });
        main->Navigation->btnHomeClick();
    };
    walk(start);
    QStringList order = {QStringLiteral("fr"), QStringLiteral("ge"), QStringLiteral("nl"), QStringLiteral("en")};
    order.removeAll(start);
    order << start;
    for (const QString &lang : order) {
        TConfig *config = main->Navigation->OpenConfig();
        ASSERT_NE(config, nullptr);
        config->SetLanguage(lang);
        ASSERT_EQ(TKVSXEAppIniSettings::Language(), lang);
        walk(lang);
        // The bus monitor's lines are a record of what happened, in the
        // language of the moment: they stay.
        faults.removeIf([](const QString &f) { return f.contains(QLatin1String("/lbBusMonitor row")); });
        PictureOfTheScreen("home-after-a-switch");
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// The home page's tiles put together before the language of the screens
// was known (the window made and its tiles drawn, then the language read):
// once the window shows in that language, their counts, types and the
// strip's hints are in it, not half in the language before ("(8 pcs.) PQN,
// ingangsmodules"). Run in each language, with another one coming late.
TEST_F(Screens, TilesPutTogetherBeforeTheLanguageWasKnownFollowIt)
{
    const QString start = TKVSXEAppIniSettings::Language().isEmpty() ? QStringLiteral("nl") : TKVSXEAppIniSettings::Language();
    const QString late = start == QLatin1String("fr") ? QStringLiteral("ge") : QStringLiteral("fr");
    main->Navigation->btnHomeClick();
    main->UpdateNavigation();
    quiet();
    main->hide();
    quiet();
    TKVSXEAppIniSettings::SetLanguage(late);
    main->show();
    QStringList faults = TextFaults(late + QStringLiteral(", home"), main.get());
    // The strip beside another page, with its hints.
    main->Navigation->ShowMembersList();
    faults << TextFaults(late + QStringLiteral(", strip beside the member list"), main.get());
    main->Navigation->btnHomeClick();
    if (TConfig *config = main->Navigation->OpenConfig())
        config->SetLanguage(start);
    main->Navigation->btnHomeClick();
    faults << TextFaults(start + QStringLiteral(", home after the switch back"), main.get());
    // The bus monitor's lines are a record of what happened, in the
    // language of the moment: they stay.
    faults.removeIf([](const QString &f) { return f.contains(QLatin1String("/lbBusMonitor row")); });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// Not a test: the pictures of the main window with the member list, with
// the where-used results on the home page and the rooms screen, the
// settings form's language page, the AND editor with the picker opened a
// second time, "Toevoegen Member" and "Logica verplaatsen", run by hand
// under Xvfb at the start size (TRAMVELO_LANGUAGE=en: in English):
//   Xvfb :88 -screen 0 1024x768x24 &
//   DISPLAY=:88 QT_QPA_PLATFORM=xcb TRAMVELO_SCREENSHOTS=<folder>
//       test_program_screens --gtest_also_run_disabled_tests --gtest_filter=*Pictures*
// (one command line)
TEST_F(Screens, DISABLED_Pictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    main->Navigation->ShowMembersList();
    SaveScreenshot(main.get(), dir, "member-list");
    // The where-used results asked for on the home page, then the rooms
    // screen opened while they stand there.
    main->Navigation->btnHomeClick();
    main->Navigation->LaunchTheSearch(MemberFor({QStringLiteral("SWC")}), false);
    SaveScreenshot(main.get(), dir, "where-used-home");
    Open(QStringLiteral("Sferen"));
    SaveScreenshot(main.get(), dir, "where-used-rooms");
    main->Navigation->rectSearch->hide();
    main->Navigation->ArrangeSearchPanel();
    // The settings form on its language page.
    if (TConfig *config = main->Navigation->OpenConfig()) {
        config->rectLanguageClick();
        SaveScreenshot(main.get(), dir, "settings-language");
    }

    // A relay that holds an AND function, shown in the AND editor.
    const QString host = MembersFor({QStringLiteral("SWC")}).value(2);
    TframeAndLogic *andEditor = ShowAndEditorOf(host);
    ASSERT_NE(andEditor, nullptr);
    if (andEditor->lvSelect->count() > 0) {
        andEditor->lvSelect->setCurrentRow(0);
        emit andEditor->lvSelect->itemClicked(andEditor->lvSelect->item(0));
    }
    TframeInsertMember *picker = TframeInsertMember::Instance();
    ASSERT_NE(picker, nullptr);
    for (int opening = 1; opening <= 2; ++opening) {
        andEditor->Slots[0].btnAdd->click();
        ASSERT_TRUE(waitFor([&] { return picker->isVisible(); }));
        if (opening == 2) {
            SaveScreenshot(main.get(), dir, "and-editor-picker-second");
            // The family with a button more, and the column narrowed to
            // its pictures as the pointer goes onto the list.
            picker->btnSelVirtM->click();
            SaveScreenshot(main.get(), dir, "and-editor-picker-software-members");
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(picker->lvMembers, &enter);
            SaveScreenshot(main.get(), dir, "and-editor-picker-narrowed");
        }
        picker->CloseTheForm();
        waitFor([&] { return !picker->isVisible(); });
    }

    const char *name = nullptr;
    WindowCatcher catcher([&](QWidget *w) {
        if (name)
            SaveScreenshot(w, dir, name);
    }, {main.get()});
    name = "toevoegen-member";
    main->Navigation->OpenScreen(QStringLiteral("TAddMember"));
    waitFor([&] { return !catcher.seen.isEmpty(); }, 3000);
    quiet();
    name = "logica-verplaatsen";
    main->Navigation->OpenScreen(QStringLiteral("TUpgrade"));
    waitFor([&] { return catcher.seen.size() > 1; }, 3000);
    quiet();
}

// Not a test: the pictures of the states a window's own picture leaves out
// (a menu, a question and a combo box's list are windows of their own), as
// the whole screen shows them, run by hand under Xvfb like the pictures
// above:
//   xvfb-run -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb TRAMVELO_LANGUAGE=en
//       TRAMVELO_SCREENSHOTS=<folder> test_program_screens --gtest_also_run_disabled_tests
//       --gtest_filter=*PicturesOfOpenedStates*
// (one command line)
TEST_F(Screens, DISABLED_PicturesOfOpenedStates)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    const auto saveScreen = [&](const char *name) {
        ShownAndDrawn();
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    };
    // The main window with its first menu open.
    main->Navigation->btnHomeClick();
    quiet();
    auto *bar = main->menuBar();
    ASSERT_NE(main->mBestand, nullptr);
    bar->setActiveAction(main->mBestand->menuAction());
    waitFor([&] { return main->mBestand->isVisible(); }, 2000);
    saveScreen("main-menu-open");
    main->mBestand->close();
    bar->setActiveAction(nullptr);
    waitFor([&] { return !main->mBestand->isVisible(); }, 2000);

    // A question of the program's as it asks it (the dialog service, not
    // the test's answers), taken and answered from outside its event loop.
    auto previous = trv::setPromptService(nullptr);
    QTimer::singleShot(800, [&] {
        saveScreen("question");
        if (QWidget *modal = QApplication::activeModalWidget())
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
    });
    trv::prompts().question(QStringLiteral("Bevestig dat je het geselecteerde project wil verwijderen!"),
                            int(trv::PromptButton::Yes) | int(trv::PromptButton::No));
    trv::setPromptService(previous);

    // The first editor that shows a combo box, with its list open.
    QString taken;
    VisitEveryEditor([&](const QString &editorClass, QWidget *editor) {
        if (!taken.isEmpty() || !editor)
            return;
        for (QComboBox *c : editor->findChildren<QComboBox *>())
            if (c->isVisible() && c->isEnabled() && c->count() > 1) {
                c->showPopup();
                saveScreen("editor-combo-open");
                c->hidePopup();
                taken = editorClass;
                return;
            }
    });
    EXPECT_FALSE(taken.isEmpty()) << "no editor shows a combo box";
}

// Not a test: the whole screen with each page of the working area, as a
// window manager frames the main window, in the language TRAMVELO_LANGUAGE
// names, run by hand like the pictures above:
//   Xvfb :88 -screen 0 1024x768x24 & DISPLAY=:88 openbox &
//   DISPLAY=:88 QT_QPA_PLATFORM=xcb TRAMVELO_LANGUAGE=fr TRAMVELO_SCREENSHOTS=<folder>
//       test_program_screens --gtest_also_run_disabled_tests --gtest_filter=*PicturesOfThePages*
// (one command line each)
TEST_F(Screens, DISABLED_PicturesOfThePages)
{
    if (ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    main->showMaximized();
    ShownAndDrawn();
    main->Navigation->btnHomeClick();
    PictureOfTheScreen("page-home");
    const struct {
        const char *key;
        const char *name;
    } pages[] = {{"QTH", "page-thermostat"}, {"HVQ", "page-airco"}, {"CJ8", "page-chime"},
                 {"SWC", "page-relay"},      {"AndLogic", "page-and"}};
    for (const auto &p : pages) {
        const QString member = MemberFor({QString::fromLatin1(p.key)});
        SelectMember(member.isEmpty() ? MemberFor({QStringLiteral("SWC")}) : member);
        Open(QString::fromLatin1(p.key));
        PictureOfTheScreen(p.name);
    }
}

// Bad input: names as long as can be typed, and a window place and size
// saved on another (larger) screen; everything stays on the screen.
TEST_F(Screens, LongNamesAndAPlaceSavedOffTheScreen)
{
    QStringList faults;
    const QString longText(250, QLatin1Char('n'));
    ZavTheLocations::instance().ProjDirName = longText;
    main->Navigation->btnHomeClick();
    main->UpdateNavigation();
    faults << Faults(QStringLiteral("home, a 250-character project name"));

    // A member renamed with 250 characters keeps what its column holds.
    trv::DataSet &m = *DataModuleKVS->cdsMembers;
    m.setFiltered(false);
    const QString relay = MembersFor({QStringLiteral("SWC")}).value(1);
    ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {relay}));
    m.edit();
    m.fieldByName(QStringLiteral("NAME")).setAsString(longText);
    m.post();
    SelectMember(relay);
    main->Navigation->ShowMembersList();
    faults << Faults(QStringLiteral("member list, a member named with 250 characters"));

    main->OpenBaseNavigation();
    main->fBaseNavigation->SetProjectLabel(QStringLiteral("Huidig: ") + longText);
    faults << Faults(QStringLiteral("project chooser, a 250-character project"));
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();

    // The program started again with a place and size that fit no screen.
    for (const QRect &saved : {QRect(-3000, -3000, 1024, 768), QRect(0, 0, 5000, 5000), QRect(9000, 9000, 5000, 5000)}) {
        TKVSXEAppIniSettings::SetLeft(saved.left());
        TKVSXEAppIniSettings::SetTop(saved.top());
        TKVSXEAppIniSettings::SetWidth(saved.width());
        TKVSXEAppIniSettings::SetHeight(saved.height());
        restart();
        main->show();
        Settled();
        SCOPED_TRACE(QStringLiteral("saved %1,%2 %3x%4").arg(saved.x()).arg(saved.y()).arg(saved.width()).arg(saved.height()).toStdString());
        EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(main->frameGeometry()))
            << main->frameGeometry().x() << "," << main->frameGeometry().y() << " " << main->frameGeometry().width() << "x"
            << main->frameGeometry().height();
        main->close();
        // What is saved again fits the screen.
        EXPECT_LE(TKVSXEAppIniSettings::Width(), area.width());
        EXPECT_LE(TKVSXEAppIniSettings::Height(), area.height());
        EXPECT_TRUE(area.contains(QPoint(TKVSXEAppIniSettings::Left(), TKVSXEAppIniSettings::Top())));
    }
}

// The pages an installer opens most (home, thermostat, air conditioning,
// door chime, relay, AND functions) leave the bus monitor beside them the
// least width the settings give it (200 px: its address and lines read
// there, none scrolling sideways) and ask no more width than the window
// has, in every language (the
// French door chime's eight tabs and its test and block rows side by side
// once narrowed it to 186 px, its address cut to "127.0.0.1: 435…").
TEST_F(Screens, PagesLeaveTheBusMonitorItsWidth)
{
    // A screen smaller than the start size scrolls its windows instead.
    if (!strict)
        GTEST_SKIP() << "the screen is smaller than the start size";
    QStringList faults;
    const struct {
        const char *key;
        const char *what;
    } pages[] = {{nullptr, "home"}, {"QTH", "thermostat"}, {"HVQ", "air conditioning"}, {"CJ8", "door chime"},
                 {"SWC", "relay"},  {"AndLogic", "AND functions"}};
    for (const auto &p : pages) {
        if (!p.key) {
            main->Navigation->btnHomeClick();
        } else {
            const QString member = MemberFor({QString::fromLatin1(p.key)});
            SelectMember(member.isEmpty() ? MemberFor({QStringLiteral("SWC")}) : member);
            Open(QString::fromLatin1(p.key));
        }
        Settled();
        ASSERT_TRUE(main->rectRight->isVisible()) << p.what;
        if (main->rectRight->width() < 200)
            faults << QStringLiteral("%1: the bus monitor is %2 px wide").arg(QLatin1String(p.what)).arg(main->rectRight->width());
        // Its lines (the link's "Connecté à 127.0.0.1/…" among them) read
        // without a sideways scroll bar.
        if (QScrollBar *sideways = main->lbBusMonitor->horizontalScrollBar(); sideways->isVisible())
            faults << QStringLiteral("%1: the bus monitor scrolls sideways by %2 px").arg(QLatin1String(p.what)).arg(sideways->maximum());
        const int need = trv::ui::ContentsMinimumSize(main.get()).width();
        if (need > main->width())
            faults << QStringLiteral("%1: the window needs %2 px, has %3").arg(QLatin1String(p.what)).arg(need).arg(main->width());
    }
    EXPECT_TRUE(faults.isEmpty()) << Join(faults).toStdString();
}

// The window's least size is one, whatever its height when the home page
// was drawn (the strip's tiles once held it at that height: 875 x 734 at
// full height, 875 x 596 at 600), and fits a 1024 x 768 screen with a
// panel (1024 x 710): one drag of the bottom edge reaches it.
TEST_F(Screens, TheLeastSizeIsOneAndFitsASmallScreen)
{
    main->Navigation->btnHomeClick();
    QSet<QString> least;
    for (int height : {768, 736, 600, 710}) {
        main->resize(1024, height);
        Settled();
        const QSize m = main->minimumSizeHint().expandedTo(main->minimumSize());
        least.insert(QStringLiteral("%1 x %2").arg(m.width()).arg(m.height()));
        EXPECT_LE(m.width(), 1024) << height;
        EXPECT_LE(m.height(), 710) << height;
    }
    EXPECT_EQ(least.size(), 1) << QStringList(least.values()).join(QStringLiteral(", ")).toStdString();
}
