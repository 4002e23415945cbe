// Escape closes whatever the program shows over its window, as the thing's
// own close or cancel does, on a project with a member of every kind:
//  - every pop-up, panel and overlay of the main window and the editors,
//    opened as the installer opens it: after one Escape it is gone, the
//    window under it shows and takes input as before, nothing was stored
//    and nothing sent on the bus (the resend notice excepted: it has no
//    cancel, and Escape is its "OK");
//  - two of them shown at once (an editor's panel under a pop-up of the
//    main window): each press closes one, the one opened last first;
//  - every window of its own the program opens (the utility windows, the
//    dialogs, the windows the screens open): Escape closes it;
//  - and, for what the table does not name, every pop-up the screens hold
//    (a widget laid over its parent's layout rather than in it, holding a
//    control) carries its own Escape, so a new pop-up without one fails
//    here.
#include "program/screens/WholeProgram.h"

#include "app/uImageSelecter.h"
#include "data/uOpenDataSets.h"
#include "editors/climate/ClimateSteps.h"
#include "editors/touch/uImageSelHQI.h"
#include "integrations/rgbw/DMXWSliders.h"
#include "integrations/sonos/frIOT_Sonos.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/EscapeCloses.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <functional>
#include <set>

using namespace trv::test;

namespace {

// Whether layout l (or a layout inside it) holds w.
bool LayoutHolds(QLayout *l, const QWidget *w)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        if (item->widget() == w || (item->layout() && LayoutHolds(item->layout(), w)))
            return true;
    }
    return false;
}

// A control of its own (a button, a text, a drop-down, an edit, the menu
// bar), not something that holds controls.
bool IsControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QMenuBar *>(w);
}

// A pop-up: a widget laid over its parent's layout instead of in it, that
// holds something to click or type in, or is a list to choose from.
bool IsPopup(QWidget *w)
{
    QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow() || !parent->layout() || LayoutHolds(parent->layout(), w))
        return false;
    if (qobject_cast<QAbstractItemView *>(w))
        return true;
    if (IsControl(w))
        return false;
    for (QWidget *c : w->findChildren<QWidget *>())
        if (qobject_cast<QAbstractButton *>(c) || qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractItemView *>(c)
            || qobject_cast<QComboBox *>(c))
            return true;
    return false;
}

bool HasOwnEscape(QWidget *w)
{
    return w->findChild<QShortcut *>(QLatin1String(trv::ui::kEscapeKeyName), Qt::FindDirectChildrenOnly) != nullptr;
}

// Pop-ups the walk finds that carry no Escape of their own, each with why.
const std::map<QString, const char *> kNoEscape = {
    {QStringLiteral("ANQ"), "the old wind sensor's form, kept hidden; its controls are moved onto a page when opened"},
    {QStringLiteral("rectMultiView"), "the member panel's strip, always shown; opened over the editors it has a cover, whose "
                                      "Escape closes it"},
};

// Screens of the registry that open on a page of the main window, not as a
// window of their own.
const std::map<QString, const char *> kOnAPage = {
    {QStringLiteral("TANQ"), "the old wind sensor, opened from the menu on a page of the modules"},
};

QString PathOf(const QWidget *w)
{
    QStringList names;
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    return names.join(QLatin1Char('/'));
}

QString NameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

class Escape : public WholeProgram {
protected:
    // The widget named name that is shown (in scope, else anywhere);
    // failing that, the first of that name.
    QWidget *Named(const QString &name, QWidget *scope = nullptr)
    {
        QList<QWidget *> found = (scope ? scope : main.get())->findChildren<QWidget *>(name);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != main.get() && !main->isAncestorOf(top))
                found += top->objectName() == name ? QList<QWidget *>{top} : top->findChildren<QWidget *>(name);
        for (QWidget *w : found)
            if (w->isVisible())
                return w;
        return found.value(0);
    }

    // Escape pressed as the user presses it: on the window w is on, at its
    // focus (the window made the active one, as the window system makes it
    // for the user). Returns once w is hidden (or gone), at the latest after
    // kClosesWithinMs: the caller tells a w that stayed.
    static void PressEscape(QWidget *w)
    {
        const QPointer<QWidget> pressed(w);
        QWidget *window = w->window();
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            QApplication::setActiveWindow(window);
        }
        QWidget *at = QApplication::focusWidget();
        if (!at || at->window() != window)
            at = window;
        QTest::keyClick(at, Qt::Key_Escape);
        waitFor([&] { return !pressed || !pressed->isVisible(); }, kClosesWithinMs);
    }
    static constexpr int kClosesWithinMs = 2000;

    // What a user sees of window w and can use: its shown widgets, each
    // with whether it takes input. Scroll bars come and go with what a
    // list holds (the bus monitor fills as words go by): not counted.
    static std::map<QWidget *, bool> Seen(QWidget *w)
    {
        std::map<QWidget *, bool> seen;
        for (QWidget *c : w->findChildren<QWidget *>())
            if (c->isVisible() && !c->isWindow() && !c->objectName().startsWith(QLatin1String("qt_scrollarea_"))
                && !qobject_cast<QScrollBar *>(c) && !qobject_cast<QScrollBar *>(c->parentWidget()))
                seen[c] = c->isEnabled();
        return seen;
    }
    // How what is seen now differs from before: shown or hidden since,
    // usable or greyed since.
    // (Each widget named once: not the ones inside it that differ alike.)
    static QStringList Differences(const std::map<QWidget *, bool> &before, const std::map<QWidget *, bool> &after)
    {
        std::map<QWidget *, QString> d;
        for (const auto &[w, enabled] : before) {
            auto it = after.find(w);
            if (it == after.end())
                d[w] = QStringLiteral(" is no longer shown");
            else if (it->second != enabled)
                d[w] = enabled ? QStringLiteral(" is greyed") : QStringLiteral(" takes input");
        }
        for (const auto &[w, enabled] : after)
            if (!before.count(w))
                d[w] = QStringLiteral(" is still shown");
        QStringList out;
        for (const auto &[w, how] : d) {
            auto above = d.find(w->parentWidget());
            if (above == d.end() || above->second != how)
                out << PathOf(w) + how;
        }
        return out;
    }

    // The project as the screens hold it: every row of every open table.
    static QString Project()
    {
        QString all;
        for (trv::DataSet *ds : DataModuleKVS->TableDataSets()) {
            if (!ds || !ds->active())
                continue;
            auto rows = ds->clone(true);
            rows->setFiltered(false);
            all += ds->name() + QLatin1Char('\n');
            for (rows->first(); !rows->eof(); rows->next()) {
                for (int i = 0; i < rows->fieldCount(); ++i)
                    all += rows->field(i).asString() + QChar(0x1f);
                all += QLatin1Char('\n');
            }
        }
        return all;
    }
};

// Something shown over the window: where the installer is when opening it
// (an editor's key, opened on a member of its kind or else on a relay;
// home when none), the controls clicked in turn (by name, in the editor
// shown, else in the main window): the last one opens it, unless open is
// given (where a module or the program opens it, the call that does), and
// the widget then shown. The window is looked at before the first click.
struct TOverCase {
    const char *what;
    const char *editorKey;
    std::vector<const char *> clicks;
    const char *shown;
    std::function<void(TMainform &)> open = {};
    // Escape is the thing's "OK": it sends what it announced.
    bool sends = false;
    // What the project needs first (a member of a kind no tile makes).
    std::function<void(TMainform &)> before = {};
    // On the screen, before the window is looked at: what the user does
    // first, or what opening it also shows for good (the update badge).
    std::function<void(TMainform &)> then = {};
};

// A Sonos player of the project, linked to a player member the tiles made.
void AddSonosPlayer(const QString &name)
{
    trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
    if (!players->active())
        TOpenDataSets::SonosPlayersOpen();
    QString member;
    auto members = DataModuleKVS->cdsMembers->clone(true);
    for (members->first(); !members->eof() && member.isEmpty(); members->next())
        if (members->fieldByName(QStringLiteral("VERSION")).asString().startsWith(QLatin1String("SON"), Qt::CaseInsensitive))
            member = members->fieldByName(QStringLiteral("MEMBERID")).asString();
    if (member.isEmpty()) {
        ADD_FAILURE() << "the tiles made no Sonos player";
        return;
    }
    players->append();
    players->fieldByName(QStringLiteral("SONOSPLAYERSID")).setAsInteger(1);
    players->fieldByName(QStringLiteral("SONOSNAME")).setAsString(name);
    players->fieldByName(QStringLiteral("MEMBERID")).setAsString(member);
    players->post();
}

void IntoTheDesigner(TMainform &m)
{
    m.Navigation->btnTouchMob->click();
}

// The shown editor's widget of that name (of class T).
template <class T = QWidget>
T *InEditor(TMainform &m, const char *editorClass, const char *name)
{
    QWidget *editor = m.Navigation->Dispatcher().editor(QString::fromLatin1(editorClass));
    return editor ? dynamic_cast<T *>(editor->findChild<QWidget *>(QString::fromLatin1(name))) : nullptr;
}

const std::vector<TOverCase> &OverCases()
{
    static const std::vector<TOverCase> cases = {
        // The main window's pop-ups and panels.
        {"the network pop-up of \"Internet\"", nullptr, {"btnInternet"}, "rectNetwork"},
        {"the heartbeat panel", nullptr, {}, "rectHeartBeat", [](TMainform &m) { m.ShowHeartBeatPanel(); }},
        {"the sun (astro) panel", nullptr, {}, "rectSunTime",
         [](TMainform &m) { emit m.btnDayNight->customContextMenuRequested(QPoint(2, 2)); }},
        {"the update panel", nullptr, {}, "rectUpdate",
         [](TMainform &m) { m.ShowUpdateState(true, false, QStringLiteral("99.1")); }, false, {},
         [](TMainform &m) {
             m.ShowUpdateState(true, false, QStringLiteral("99.1"));
             m.rectUpdate->hide();
         }},
        {"the help pop-up", nullptr, {"btnHelpScreens"}, "rectHelp"},
        {"the installer pop-up", nullptr, {"btnHelpScreens", "btnInstallerDetails"}, "rectInstallerDetails"},
        {"the logic functions pop-up", nullptr, {"btnLogicScreens"}, "rectLogicFunctions"},
        {"the QR help pop-up", nullptr, {}, "rectQRHelp", [](TMainform &m) { m.Navigation->ShowQR(); }},
        {"the new module panel", nullptr, {}, "rectNewModule", [](TMainform &m) { m.Navigation->ShowNewModulePanel(); }},
        {"the member panel opened over an editor", "SWC", {"btnMultiView"}, "rectBlurr"},
        // The editors' panels and overlays.
        {"the input editor's flank panel", "PQN", {"btnFlank1"}, "panFlank"},
        {"the input editor's function panel", "PQN", {"btnFunct1"}, "rectFunctions"},
        {"the touchscreen's flank panel", "HQI", {"btnFlank1"}, "panFlank"},
        {"the touchscreen's function panel", "HQI", {"btnFunct1"}, "rectFunctions"},
        {"the switch points' rename panel (analogue input)", "AN10V", {"imgChangeDesc1"}, "rectChangeDescription"},
        {"the switch points' rename panel", "PHQ", {"imgChangeDesc1"}, "rectChangeDescription"},
        {"the thermostat's preset name", "QTH", {"imgRename1"}, "rectChangePresetName"},
        {"the climate controller's preset name", "HCQ", {"imgRename1"}, "rectChangePresetName"},
        {"the climate controller's resend notice", "HCQ", {}, "rectAutoStart",
         [](TMainform &m) {
             if (auto *notice = InEditor<climate::TPresetResendOverlay>(m, "TframeHCQ", "rectAutoStart"))
                 notice->ShowAutoStart(1);
         },
         true},
        {"the old input's flank list", "in_", {"btnFlank"}, "Flankbox", {}, false,
         [](TMainform &m) {
             if (DataModuleKVS->CreateANewMember(QStringLiteral("Drukknop oud"), QStringLiteral("in_1.1"), 222, 9, 41).isEmpty())
                 ADD_FAILURE() << "no old input made";
             m.Navigation->RefreshAfterAddDelChange();
         }},
        {"the access keypad's picture chooser", "AQP", {"btnSelImage1"}, "pnlChooseImage"},
        {"the scene editor's name panel", "Sferen", {"imgChange1"}, "rectChangeSfText"},
        // A player linked to its member, shown; its settings hidden with
        // their image, then shown again with it.
        {"the Sonos channel settings", "IOT_SONOS", {"imgCBVisible"}, "rectSettings", {}, false,
         [](TMainform &) { AddSonosPlayer(QStringLiteral("Woonkamer")); },
         [](TMainform &m) {
             auto *sonos = dynamic_cast<TframeIOT_Sonos *>(m.Navigation->Dispatcher().editor(QStringLiteral("TframeIOT_Sonos")));
             if (!sonos)
                 return;
             sonos->FillSonosPlayers();
             const QList<QListWidgetItem *> items = sonos->lvZones->findItems(QStringLiteral("Woonkamer"), Qt::MatchExactly);
             if (items.isEmpty())
                 return;
             sonos->lvZones->setCurrentItem(items.first());
             sonos->lvZonesItemClick();
             sonos->imgCBVisible->click();
         }},
        // The app designer's pop-ups, over the cover.
        {"the designer's export pop-up", nullptr, {"btnEditButtons"}, "coEditButtons", {}, false, {}, IntoTheDesigner},
        {"the designer's touchscreen pop-up", nullptr, {"btnTouchscreen"}, "coTouchScreen", {}, false, {}, IntoTheDesigner},
        // Its page-name panel, opened by ✎ on a page made with "+" (which
        // opens the panel too: closed by its × first).
        {"the designer's page-name panel", nullptr, {"imgEditNav"}, "rectNavEdit", {}, false, {},
         [](TMainform &m) {
             IntoTheDesigner(m);
             if (auto *add = InEditor<QAbstractButton>(m, "TframeMTMain", "imgNewNav"))
                 add->click();
             auto *close = InEditor<QAbstractButton>(m, "TframeMTMain", "Image5");
             if (close && close->isVisible())
                 close->click();
         }},
        // A window with the cover over the main window.
        {"the installation key", nullptr, {}, "SecretKey", [](TMainform &m) { m.Navigation->OpenScreen(QStringLiteral("TSecretKey")); }},
    };
    return cases;
}

// An editor's panel, and a pop-up of the main window opened over it
// after: two Escape keys of one window act at once.
struct TTwoCase {
    const char *editorKey;
    const char *panelButton, *panel;
    const char *popupButton, *popup;
};

const TTwoCase kTwoCases[] = {
    {"PQN", "btnFlank1", "panFlank", "btnHelpScreens", "rectHelp"},
    {"AN10V", "imgChangeDesc1", "rectChangeDescription", "btnInternet", "rectNetwork"},
};

TEST_F(Escape, ClosesEverythingShownOverTheWindow)
{
    QStringList faults;
    const auto fault = [&](const QString &what, const QString &text) { faults << what + QStringLiteral(": ") + text; };

    // ---- the table: each opened, Escape pressed once ----
    for (const TOverCase &c : OverCases()) {
        const QString what = QString::fromUtf8(c.what);
        if (c.before)
            c.before(*main);
        main->Navigation->btnHomeClick();
        QWidget *scope = main.get();
        if (c.editorKey) {
            const QString key = QString::fromLatin1(c.editorKey);
            const QString member = MemberFor({key});
            SelectMember(member.isEmpty() ? MemberFor({QStringLiteral("SWC")}) : member);
            Open(key);
            if (QWidget *editor = main->Navigation->Dispatcher().editor(EditorClassOf(key)))
                scope = editor;
        }
        if (c.then)
            c.then(*main);
        Settled();
        // A pop-up the screen opens on entering (the designer's extra
        // members) closes as the user moves towards what lies under it.
        MoveOntoCovers(main.get());
        std::map<QWidget *, bool> seen;
        QString project;
        QList<QWidget *> windows;
        const auto look = [&] {
            seen = Seen(main.get());
            project = Project();
            windows = OtherWindows();
        };
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            const QString name = QString::fromLatin1(c.clicks[i]);
            auto *b = qobject_cast<QAbstractButton *>(Named(name, scope));
            if (!b)
                b = qobject_cast<QAbstractButton *>(Named(name));
            if (!b) {
                fault(what, QStringLiteral("no button ") + name);
                break;
            }
            if (i == 0)
                look();
            // The pointer on the button, as the user's hand is: what it
            // passes on the way (a cover) does not see it.
            if (b->isVisible())
                QCursor::setPos(b->mapToGlobal(b->rect().center()));
            b->click();
            Settled();
        }
        if (c.open) {
            if (c.clicks.empty())
                look();
            c.open(*main);
        }
        QWidget *shown = nullptr;
        const bool opened = waitFor(
            [&] {
                shown = Named(QString::fromLatin1(c.shown));
                return shown && shown->isVisible();
            },
            2000);
        Settled();
        if (!opened || !shown->isVisible()) {
            fault(what, QString::fromLatin1(c.shown) + QStringLiteral(" does not open"));
            continue;
        }
        bus.clearReceived();
        PressEscape(shown);
        Settled();
        if (shown->isVisible()) {
            fault(what, QStringLiteral("Escape leaves it open"));
            // Closed for the next row.
            if (shown->isWindow())
                shown->close();
            continue;
        }
        for (QWidget *w : OtherWindows())
            if (!windows.contains(w))
                fault(what, QStringLiteral("the window ") + NameOf(w) + QStringLiteral(" stays open"));
        for (const QString &d : Differences(seen, Seen(main.get())))
            fault(what, QStringLiteral("after Escape ") + d);
        if (Project() != project)
            fault(what, QStringLiteral("Escape stored something"));
        if (!c.sends && !bus.receivedPairs().empty())
            fault(what, QStringLiteral("Escape sent %1 words on the bus").arg(bus.receivedPairs().size()));
    }

    // ---- two shown at once: the one opened last closes first ----
    for (const TTwoCase &c : kTwoCases) {
        const QString what = QStringLiteral("%1 under %2").arg(QLatin1String(c.panel), QLatin1String(c.popup));
        main->Navigation->btnHomeClick();
        const QString key = QString::fromLatin1(c.editorKey);
        SelectMember(MemberFor({key}));
        Open(key);
        QWidget *editor = main->Navigation->Dispatcher().editor(EditorClassOf(key));
        Settled();
        const auto seen = Seen(main.get());
        auto *panelButton = qobject_cast<QAbstractButton *>(Named(QString::fromLatin1(c.panelButton), editor));
        auto *popupButton = qobject_cast<QAbstractButton *>(Named(QString::fromLatin1(c.popupButton)));
        if (!panelButton || !popupButton) {
            fault(what, QStringLiteral("no button to open them"));
            continue;
        }
        QWidget *panel = nullptr, *popup = nullptr;
        panelButton->click();
        waitFor(
            [&] {
                panel = Named(QString::fromLatin1(c.panel), editor);
                return panel && panel->isVisible();
            },
            2000);
        popupButton->click();
        waitFor(
            [&] {
                popup = Named(QString::fromLatin1(c.popup));
                return popup && popup->isVisible();
            },
            2000);
        Settled();
        if (!panel || !popup || !panel->isVisible() || !popup->isVisible()) {
            fault(what, QStringLiteral("the two do not open together"));
            continue;
        }
        PressEscape(popup);
        Settled();
        if (popup->isVisible() || !panel->isVisible())
            fault(what, QStringLiteral("the first Escape leaves %1 %2 and %3 %4")
                            .arg(popup->objectName(), popup->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"),
                                 panel->objectName(), panel->isVisible() ? QStringLiteral("open") : QStringLiteral("closed")));
        PressEscape(panel);
        Settled();
        if (panel->isVisible() || popup->isVisible())
            fault(what, QStringLiteral("two presses of Escape leave one open"));
        for (const QString &d : Differences(seen, Seen(main.get())))
            fault(what, QStringLiteral("after Escape ") + d);
    }

    // What the table does not name: every pop-up carries its Escape.
    std::set<QString> without;
    const auto sweep = [&](QWidget *scope) {
        for (QWidget *w : scope->findChildren<QWidget *>())
            if (IsPopup(w) && !HasOwnEscape(w) && !kNoEscape.count(w->objectName()))
                without.insert(PathOf(w));
    };

    // ---- every window of its own: Escape closes it ----
    {
        main->Navigation->btnHomeClick();
        SelectMember(MemberFor({QStringLiteral("SWC")}));
        Settled();
        QStringList opened;
        // Presses Escape on each window once it is shown (inside the wait of
        // a window that waits for its answer, too) and closes what stays
        // open, so that nothing waits for a person.
        class TEscapeEach : public QObject {
        public:
            TEscapeEach(QWidget *main, QStringList &opened, const std::function<void(const QString &, const QString &)> &fault,
                        const std::function<void(QWidget *)> &look)
                : m_main(main), m_opened(opened), m_fault(fault), m_look(look)
            {
                qApp->installEventFilter(this);
            }
            ~TEscapeEach() override { qApp->removeEventFilter(this); }

        protected:
            bool eventFilter(QObject *o, QEvent *e) override
            {
                auto *w = qobject_cast<QWidget *>(o);
                if (e->type() != QEvent::Show || !w || !w->isWindow() || w == m_main
                    || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
                    return false;
                QPointer<QWidget> later(w);
                QTimer::singleShot(60, this, [this, later] {
                    if (!later || !later->isVisible())
                        return;
                    const QString name = NameOf(later);
                    m_opened << name;
                    m_look(later);
                    PressEscape(later);
                    if (later && later->isVisible()) {
                        m_fault(name, QStringLiteral("Escape leaves the window open"));
                        if (auto *d = qobject_cast<QDialog *>(later.data()))
                            d->reject();
                        if (later)
                            later->close();
                    }
                });
                return false;
            }

        private:
            QWidget *m_main;
            QStringList &m_opened;
            std::function<void(const QString &, const QString &)> m_fault;
            std::function<void(QWidget *)> m_look;
        } each(main.get(), opened, fault, sweep);

        // The screens of the registry that are no editor of a page.
        std::set<QString> editors;
        for (const TEditorKey &r : EditorKeyTable())
            editors.insert(r.editorClass);
        for (const TEditorKey &r : TEditorRegistry::Rows())
            editors.insert(r.editorClass);
        const QString member = MemberFor({QStringLiteral("SWC")});
        for (const QString &cls : TEditorRegistry::Classes()) {
            if (editors.count(cls) || cls.startsWith(QLatin1String("Tframe")) || cls.startsWith(QLatin1String("Zav"))
                || cls == QLatin1String("TConfig"))
                continue;
            const qsizetype before = opened.size();
            main->Navigation->ScreenArgument = member;
            main->Navigation->OpenScreen(cls);
            if (!waitFor([&] { return opened.size() > before; }, 2000) && !kOnAPage.count(cls))
                fault(cls, QStringLiteral("opens no window"));
            waitFor([&] { return OtherWindows().isEmpty(); }, kClosesWithinMs);
        }
        const std::vector<std::pair<const char *, std::function<void()>>> more = {
            {"About", [] { TOpenForms::OpenAbout(); }},
            {"ErrorListFMX", [] { TOpenForms::OpenErrorList(); }},
            {"HardwareVersions", [] { TOpenForms::OpenHardwareVersions(false); }},
            {"HardwareVersions", [] { TOpenForms::OpenHardwareVersions(true); }},
            {"KVAssistant", [] { TOpenForms::OpenAssistant(false); }},
            {"TestStrings", [] { TOpenForms::OpenTestStrings(false); }},
            {"BusMonReadFMX", [] { TOpenForms::OpenBusMonRead(false); }},
            {"DMXWSliders", [] { TDMXWSliders::Instance()->ShowModal(); }},
            {"ImageSelHQI", [] { TImageSelHQI::Instance()->ShowModal(); }},
            {"ImageSelecter", [] { TImageSelecter::Instance()->ShowModal(); }},
        };
        for (const auto &[name, open] : more) {
            const qsizetype before = opened.size();
            open();
            if (!waitFor([&] { return opened.size() > before; }, 2000))
                fault(QString::fromLatin1(name), QStringLiteral("opens no window"));
            waitFor([&] { return OtherWindows().isEmpty(); }, kClosesWithinMs);
        }
        waitFor([&] { return OtherWindows().isEmpty(); }, kClosesWithinMs);
        for (QWidget *w : OtherWindows())
            fault(NameOf(w), QStringLiteral("still shown after the walk"));
        // The main window takes input again: no window left holds it.
        if (QWidget *modal = QApplication::activeModalWidget())
            fault(NameOf(modal), QStringLiteral("still holds the other windows"));
        if (!main->isEnabled())
            fault(QStringLiteral("the main window"), QStringLiteral("is greyed after the windows"));
        TOpenForms::DestroyAll();
    }

    // ---- the main window with every editor and the settings ----
    sweep(main.get());
    VisitEveryEditor([&](const QString &, QWidget *) { sweep(main.get()); });
    main->Navigation->OpenConfig();
    sweep(main.get());
    for (const QString &path : without)
        fault(path, QStringLiteral("a pop-up that Escape does not close"));

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
