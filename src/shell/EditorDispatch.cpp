/*
 * Opens the editor screen that belongs to a key, building it the first time and reusing it
 * afterwards. A key is looked up in a fixed table and then in the rows added through
 * TEditorRegistry, and the row found says which editor class to make, on which page it goes and in
 * what order it is set up. TEditorDispatcher::Dispatch() takes that row through finding the page,
 * making and placing the editor, showing the page and activating the editor. The registry's static
 * maps supply the factories, and a class without a working factory gets a plain page with a
 * message. The mobile pages lie inside the designer's frame, so CreateMTMain() has to run before
 * one of them can be reached.
 */
#include "shell/EditorDispatch.h"

#include "platform/log/Log.h"
#include "platform/ui/StackPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

using K = TEditorKind;
using P = TEditorPlace;
using O = TEditorOrder;

// The designer's frame: one instance on tiTouchMob (CreateMTMain), also
// when a key names it.
const char *const kDesignerClass = "TframeMTMain";

// Fills TEditorKey by position, so the arguments must stay in the order of its fields. A row that
// names neither order nor centring gets Normal and full width.
TEditorKey row(QStringList keys, const char *cls, K kind, P place, const char *page, O order = O::Normal,
               bool centred = false)
{
    return TEditorKey{std::move(keys), QString::fromLatin1(cls), kind, place, QString::fromLatin1(page), order, centred};
}

// Several rows may name one page, but a key should stand in one row only, because FindEditorKey()
// stops at the first match.
std::vector<TEditorKey> buildTable()
{
    auto k = [](std::initializer_list<const char *> l) {
        QStringList r;
        for (const char *s : l)
            r << QString::fromLatin1(s);
        return r;
    };
    std::vector<TEditorKey> t;
    t.push_back(row(k({"AndLogic"}), "TframeAndLogic", K::Frame, P::Page, "tiAndLogic"));
    t.push_back(row(k({"OrLogic"}), "TframeOrLogic", K::Frame, P::Page, "tiOrLogic"));
    t.push_back(row(k({"StLogic"}), "TframeStLogic", K::Frame, P::Page, "tiStLogic"));
    t.push_back(row(k({"VirtSturing"}), "TframeVirtSturing", K::Frame, P::Page, "tiVirtSturing", O::Normal, true));
    t.push_back(row(k({"SWC"}), "TframeSWC", K::Frame, P::Module, "tiModSWC"));
    t.push_back(row(k({"VirtM"}), "TframeVirtM", K::Frame, P::Module, "tiModVirtM"));
    // A Form row takes another path than a Frame row: Dispatch() makes the form on the window and
    // MoveFormToTab() carries its controls to the page, so place() is not used for it.
    t.push_back(row(k({"GLW1K"}), "TGlw1K", K::Form, P::Module, "tiModDIM"));
    t.push_back(row(k({"PQN", "PB6X6L", "OPT4"}), "TframePQN", K::Frame, P::Module, "tiModPQN"));
    t.push_back(row(k({"ToSync"}), "TframeSynchronize", K::Frame, P::Page, "tiToSync"));
    t.push_back(row(k({"Sferen"}), "TframeSferen", K::Frame, P::Page, "tiSferen", O::Normal, true));
    t.push_back(row(k({"MVD"}), "TframeMVD", K::Frame, P::Module, "tiModMVD", O::Normal, true));
    t.push_back(row(k({"Astro"}), "TframeAstro", K::Frame, P::Module, "tiModAstro", O::Normal, true));
    t.push_back(row(k({"RGBW", "RGBW_DMX"}), "TframeRGBW", K::Frame, P::Module, "tiModRGBW"));
    t.push_back(row(k({"HQI"}), "TframeHQI", K::Frame, P::Module, "tiModHQI"));
    t.push_back(row(k({"AKQ"}), "TframeAKQ", K::Frame, P::Module, "tiModAKQ"));
    t.push_back(row(k({"AQP"}), "TframeAQP", K::Frame, P::Module, "timodAQP"));
    t.push_back(row(k({"EID"}), "TframeEID", K::Frame, P::Module, "tiModEID"));
    t.push_back(row(k({"QTH"}), "TframeQTH", K::Frame, P::Module, "tiModQTH"));
    t.push_back(row(k({"HCQ"}), "TframeHCQ", K::Frame, P::Module, "tiModHCQ"));
    t.push_back(row(k({"HVQ"}), "TframeHVQ", K::Frame, P::Module, "tiModHVQ"));
    t.push_back(row(k({"QPT"}), "TframeQPT", K::Frame, P::Module, "tiModQPT"));
    t.push_back(row(k({"QPM"}), "TframeQPM", K::Frame, P::Module, "tiModQPM"));
    t.push_back(row(k({"PHQ"}), "TframePHQ", K::Frame, P::Module, "tiModPHQ"));
    t.push_back(row(k({"RTC"}), "TframeRTC", K::Frame, P::Module, "tiModRTC"));
    // All four keys lead to one instance, since editors are kept by class. After "SWQ" has built
    // TframeSWQ, "PW2" finds it in m_editors and only shows the page and activates the frame
    // again.
    t.push_back(row(k({"SWQ", "PW2", "PW4", "RFJ"}), "TframeSWQ", K::Frame, P::Module, "tiModSWQ"));
    t.push_back(row(k({"AN10V"}), "TframeAN10V", K::Frame, P::Module, "tiModAN10V"));
    t.push_back(row(k({"ANQ"}), "TframeANQ", K::Frame, P::Module, "tiModANQ", O::Normal, true));
    t.push_back(row(k({"CJ8"}), "TCJ8", K::Form, P::Module, "tiModCJ8"));
    t.push_back(row(k({"VSN"}), "TVSN", K::Form, P::Module, "tiModVSN"));
    t.push_back(row(k({"DMX"}), "TDMX", K::Form, P::Module, "tiModDMX"));
    t.push_back(row(k({"QSX"}), "TQSX", K::Form, P::Module, "tiModQSX"));
    // The trailing underscore does not make this a prefix: the whole key has to be equal, so
    // "ana_" matches and "ana_1" does not.
    t.push_back(row(k({"ana_"}), "TOldDim", K::Form, P::Module, "tiModOldDim"));
    t.push_back(row(k({"in_"}), "TInOld", K::Form, P::Module, "tiModInOld"));
    t.push_back(row(k({"ir_"}), "TOldRC5", K::Form, P::Module, "tiModOldRC5"));
    t.push_back(row(k({"P_1"}), "TframeVintRel", K::Frame, P::Module, "tiModVintRel"));
    t.push_back(row(k({"P_2"}), "TframeP_2", K::Frame, P::Module, "tiModP_2"));
    t.push_back(row(k({"md"}), "TframeOldMd", K::Frame, P::Module, "tiModOldMd"));
    // SetupFirst makes the frame on the window and runs its setUp before it goes onto the page, so
    // such a setUp cannot count on the page being its parent.
    t.push_back(row(k({"NuVoP"}), "TframeNuVoPlayer", K::Frame, P::Module, "tiModNuVoPlayer", O::SetupFirst));
    t.push_back(row(k({"QNV"}), "TframeQNV", K::Frame, P::Module, "tiModQNV", O::SetupFirst));
    t.push_back(row(k({"QAX"}), "TframeQAX", K::Frame, P::Module, "tiModQAX", O::SetupFirst));
    t.push_back(row(k({"QAJ24"}), "TframeQaj24", K::Frame, P::Module, "tiModQAJ", O::SetupFirst));
    t.push_back(row(k({"QAD"}), "TframeQAD", K::Frame, P::Module, "tiModQAD", O::SetupFirst));
    t.push_back(row(k({"MainBuilding"}), "TframeMainBuilding", K::Frame, P::Page, "tiMainBuilding", O::PlacedFirst));
    t.push_back(row(k({"MainPower"}), "TframeMainPower", K::Frame, P::Page, "tiMainPower", O::PlacedFirst));
    t.push_back(row(k({"BusPower"}), "TframeBusPower", K::Frame, P::Page, "tiBusPower", O::PlacedFirst));
    t.push_back(row(k({"MTButtons"}), "TframeMTButtons", K::Frame, P::Mobile, "tiMTButtons", O::SetupFirst));
    // The extra members are a pop-up of the designer's own frame, which
    // opens it each time it is entered.
    t.push_back(row(k({"MTAddMod"}), kDesignerClass, K::Frame, P::Mobile, "tiMTButtons", O::SetupFirst));
    t.push_back(row(k({"MTCommButtons"}), "TframeMTCommButtons", K::Frame, P::Mobile, "tiMTCommButtons", O::SetupFirst));
    t.push_back(row(k({"MTReact"}), "TframeMTReact", K::Frame, P::Mobile, "tiMTReact", O::SetupFirst, true));
    t.push_back(row(k({"MTSpeedBut"}), "TframeMTSpeedButtons", K::Frame, P::Mobile, "tiMTSpeedBut", O::SetupFirst));
    t.push_back(row(k({"Notifications"}), "TframeNotifications", K::Frame, P::Page, "tiNotifications", O::Normal, true));
    t.push_back(row(k({"BusReactions"}), "TBusReactions", K::Form, P::Page, "tiBusReactions"));
    // The empty class means that there is no editor to build. The key only brings tiIOT to the
    // front, and tcIOT inside it keeps the page it showed last.
    t.push_back(row(k({"IOT"}), "", K::Frame, P::Page, "tiIOT"));
    t.push_back(row(k({"IOT_HUE"}), "TframeIOT_Hue", K::Frame, P::IoT, "tiIOT_Hue"));
    t.push_back(row(k({"IOT_NOVU"}), "TframeIOT_Nuvo", K::Frame, P::IoT, "tiIOT_Nuvo"));
    t.push_back(row(k({"IOT_SONOS"}), "TframeIOT_Sonos", K::Frame, P::IoT, "tiIOT_Sonos"));
    t.push_back(row(k({"IOT_VoiceCtrl"}), "TframeIOT_VoiceCtrl", K::Frame, P::IoT, "tiIOT_VoiceCtrl"));
    return t;
}

// The pages of tcMain that hold no editor of the key table.
const char *const kMainPages[] = {"tiMemberList", "tiModules",  "tiStLogic",   "tiOldLogic",    "tiBusReactions",
                                  "tiNewFloating", "tiVirtSturing", "tiToSync", "tiSferen",      "tiIOT",
                                  "tiAndLogic",   "tiOrLogic",  "tiNotifications", "tiOverview", "tiMainBuilding",
                                  "tiMainPower",  "tiBusPower"};
// These pages are made by CreateMTMain() and not by the constructor, because their page control
// belongs to the designer's frame.
const char *const kMobilePages[] = {"tiMTButtons", "tiMTCommButtons", "tiMTReact", "tiMTSpeedBut"};

// Returns the page's vertical layout, making one without margins if there is none. A page may come
// with no layout or with a QVBoxLayout, but not with another kind, because Qt does not install a
// second layout on a widget.
QVBoxLayout *pageLayout(QWidget *pg)
{
    if (auto *l = qobject_cast<QVBoxLayout *>(pg->layout()))
        return l;
    auto *l = new QVBoxLayout(pg);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

} // namespace

// Built on the first call and not changed afterwards, so pointers to its rows stay valid while the
// program runs.
const std::vector<TEditorKey> &EditorKeyTable()
{
    static const std::vector<TEditorKey> t = buildTable();
    return t;
}

// Searches the fixed table before the registered rows and returns null for an unknown key. Both
// tables are fetched before the loop starts, so a pending fill runs even when the key is in the
// fixed table. A pointer to a registered row holds only until the registry's rows change, since
// they live in a vector.
const TEditorKey *FindEditorKey(const QString &key)
{
    for (const std::vector<TEditorKey> *t : {&EditorKeyTable(), &TEditorRegistry::Rows()})
        for (const TEditorKey &r : *t)
            for (const QString &k : r.keys)
                if (k == key) // exact: "pqn" is no key
                    return &r;
    return nullptr;
}

// A static inside the function is constructed on first use, so a registration made while other
// static objects are still being initialised already finds the map ready. The same holds for
// rows() and pendingFill().
std::map<QString, TEditorFactory> &TEditorRegistry::table()
{
    static std::map<QString, TEditorFactory> t;
    return t;
}

std::vector<TEditorKey> &TEditorRegistry::rows()
{
    static std::vector<TEditorKey> r;
    return r;
}

std::function<void()> &TEditorRegistry::pendingFill()
{
    static std::function<void()> f;
    return f;
}

void TEditorRegistry::fillIfPending()
{
    // Taken before it runs: the registrations it makes come back here.
    if (std::function<void()> fill = std::exchange(pendingFill(), nullptr))
        fill();
}

// Only stores the function; the first registry call that needs the contents runs it. There is one
// slot, so a second call before that replaces the first function.
void TEditorRegistry::RegisterOnFirstUse(std::function<void()> fill)
{
    pendingFill() = std::move(fill);
}

const std::vector<TEditorKey> &TEditorRegistry::Rows()
{
    fillIfPending();
    return rows();
}

// Stores a factory for a class without giving it a key. That is enough for the classes in the
// fixed table, whose rows are there already. An empty class, an empty factory or a class already
// present is logged and gives false, and the existing factory stays.
bool TEditorRegistry::Register(const QString &editorClass, TEditorFactory factory)
{
    // In the order of an eager start: the program's own first, so that a
    // later one for the same class is the one refused.
    fillIfPending();
    const QString where = QStringLiteral("TEditorRegistry.Register");
    if (editorClass.isEmpty() || !factory) {
        trv::logError(where, QStringLiteral("an editor without a class or factory is refused"));
        return false;
    }
    if (table().count(editorClass)) {
        trv::logError(where, editorClass + QStringLiteral(" is registered already; the second registration is refused"));
        return false;
    }
    table()[editorClass] = std::move(factory);
    return true;
}

// Adds a new key row together with its factory, for an editor that the fixed table does not know.
// The row is stored last, after the factory has been accepted, so a refused row leaves neither
// behind.
bool TEditorRegistry::Register(const TEditorKey &row, TEditorFactory factory)
{
    const QString where = QStringLiteral("TEditorRegistry.Register");
    if (row.keys.isEmpty() || row.page.isEmpty()) {
        trv::logError(where, row.editorClass + QStringLiteral(": a row without keys or page is refused"));
        return false;
    }
    // Every key is checked before anything is stored, against the fixed table as well. A row with
    // the keys "XYZ" and "SWQ" is refused as a whole, because "SWQ" already leads to TframeSWQ.
    for (const QString &k : row.keys) {
        if (k.isEmpty() || FindEditorKey(k)) {
            trv::logError(where, QStringLiteral("the key \"%1\" of %2 names an editor already; refused").arg(k, row.editorClass));
            return false;
        }
    }
    if (!Register(row.editorClass, std::move(factory)))
        return false;
    rows().push_back(row);
    return true;
}

// The pending fill runs first, as otherwise it could register the class again after its removal.
// Rows of the fixed table stay, so their keys are still found and then lead to the message page if
// the editor was not built before.
void TEditorRegistry::Unregister(const QString &editorClass)
{
    fillIfPending();
    table().erase(editorClass);
    auto &r = rows();
    r.erase(std::remove_if(r.begin(), r.end(), [&](const TEditorKey &k) { return k.editorClass == editorClass; }),
            r.end());
}

// Drops the pending fill without running it; left in place, it would refill the registry at the
// next call.
void TEditorRegistry::Clear()
{
    pendingFill() = nullptr;
    table().clear();
    rows().clear();
}

bool TEditorRegistry::IsRegistered(const QString &editorClass)
{
    fillIfPending();
    return table().count(editorClass) > 0;
}

// The names come out sorted, because the map is ordered by class name, and not in the order of
// registration.
QStringList TEditorRegistry::Classes()
{
    fillIfPending();
    QStringList out;
    for (const auto &entry : table())
        out << entry.first;
    return out;
}

// Returns a copy of the factory, or an empty function for an unknown class, which the caller has
// to test before calling it.
TEditorFactory TEditorRegistry::Find(const QString &editorClass)
{
    fillIfPending();
    auto it = table().find(editorClass);
    return it == table().end() ? TEditorFactory() : it->second;
}

QString NotAvailableText(const QString &editorClass)
{
    return QStringLiteral("Dit scherm is nog niet beschikbaar (") + editorClass + QLatin1Char(')');
}

// ------------------------------------------------------------ the dispatcher

TEditorDispatcher::TEditorDispatcher(QWidget *owner, QStackedWidget *master, QWidget *main, QStackedWidget *mainPages)
    : tcMaster(master), tiMain(main), tcMain(mainPages), m_owner(owner)
{
    // Pages already present under these names are reused. In an empty QStackedWidget the first
    // page added becomes the current one, so the order of kMainPages makes tiMemberList the page
    // shown at the start.
    for (const char *n : kMainPages)
        ensurePage(tcMain, QString::fromLatin1(n));
    // These three names have to stay in kMainPages: value() gives null for a name that was not
    // made, and the lines below use tiModules and tiIOT at once.
    tiModules = m_pages.value(QStringLiteral("tiModules"));
    tiIOT = m_pages.value(QStringLiteral("tiIOT"));
    tiMemberList = m_pages.value(QStringLiteral("tiMemberList"));

    tcModules = tiModules->findChild<QStackedWidget *>(QStringLiteral("tcModules"));
    if (!tcModules) {
        tcModules = new QStackedWidget(tiModules);
        tcModules->setObjectName(QStringLiteral("tcModules"));
        pageLayout(tiModules)->addWidget(tcModules);
    }
    tcIOT = tiIOT->findChild<QStackedWidget *>(QStringLiteral("tcIOT"));
    if (!tcIOT) {
        tcIOT = new QStackedWidget(tiIOT);
        tcIOT->setObjectName(QStringLiteral("tcIOT"));
        pageLayout(tiIOT)->addWidget(tcIOT);
    }
    // The pages of tcModules and tcIOT are made when their editor is first
    // shown (pageFor): a hundred empty pages built and polished at start
    // would be paid for by every start, also one that never opens an
    // editor.
    tiTouchMob = ensurePage(tcMaster, QStringLiteral("tiTouchMob"));
}

// Finds a page by its exact object name among the pages of this control, or adds an empty one at
// the end, so repeated calls give the same page. m_pages is keyed by the name alone and not by
// control, so a name used in two controls would keep only the latest page there.
QWidget *TEditorDispatcher::ensurePage(QStackedWidget *control, const QString &name)
{
    for (int i = 0; i < control->count(); ++i)
        if (control->widget(i)->objectName() == name) {
            m_pages.insert(name, control->widget(i));
            return control->widget(i);
        }
    // A page at rest while another is shown: the page controls ask only the
    // page they show how much room it needs.
    auto *pg = new trv::ui::StackPage;
    pg->setObjectName(name);
    pageLayout(pg);
    control->addWidget(pg);
    m_pages.insert(name, pg);
    return pg;
}

// Only looks up and never builds, so the result is null until the editor has been made. For a Form
// row it is the hidden form itself and not the holder on the page that now carries the controls.
QWidget *TEditorDispatcher::editor(const QString &editorClass) const
{
    if (editorClass == QLatin1String(kDesignerClass))
        return m_mtMain.widget;
    auto it = m_editors.find(editorClass);
    return it == m_editors.end() ? nullptr : it->second.widget;
}

// Never returns an instance without a widget, which is why the callers use ed.widget untested. A
// factory that throws or returns no widget is logged, while a class without a factory goes
// straight to the message page without a log entry.
TEditorInstance TEditorDispatcher::make(const QString &editorClass, QWidget *parent)
{
    if (TEditorFactory f = TEditorRegistry::Find(editorClass)) {
        try {
            TEditorInstance ed = f(parent);
            if (ed.widget)
                return ed;
            trv::logError(QStringLiteral("TMainform.ActivateAFrame/") + editorClass, QStringLiteral("no editor made"));
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TMainform.ActivateAFrame/") + editorClass, e);
        }
    }
    // Not built (or failed to build): a plain page that says so.
    auto *w = new QWidget(parent);
    w->setObjectName(editorClass);
    auto *l = new QVBoxLayout(w);
    auto *lbl = new QLabel(NotAvailableText(editorClass), w);
    lbl->setObjectName(QStringLiteral("lblNotAvailable"));
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setWordWrap(true);
    l->addWidget(lbl);
    // Both callbacks stay empty, so callers must test setUp and activate before calling them. The
    // callers keep this page like a real editor, so a factory registered later is not tried for a
    // class that has already been shown.
    return TEditorInstance{w, {}, {}};
}

// For a mobile row the designer's frame is made first, because m_tcTouchMob is set only in
// CreateMTMain(). On the other places a page that does not exist yet is added here, which also
// serves registered rows with a page name of their own.
QWidget *TEditorDispatcher::pageFor(const TEditorKey &r)
{
    switch (r.place) {
    case TEditorPlace::Page:
        return ensurePage(tcMain, r.page);
    case TEditorPlace::Module:
        return ensurePage(tcModules, r.page);
    case TEditorPlace::IoT:
        return ensurePage(tcIOT, r.page);
    case TEditorPlace::Mobile:
        CreateMTMain();
        return ensurePage(m_tcTouchMob, r.page);
    }
    return nullptr;
}

// Puts the editor on its page and runs its setUp in the order the row asks for. Exceptions from
// setUp go to the caller. With Normal and PlacedFirst the widget is on the page by then, so it can
// still be shown after a failed setUp.
void TEditorDispatcher::place(const TEditorKey &r, TEditorInstance &ed, QWidget *pg)
{
    // Gives the class name to a widget that has no object name; a name the editor chose itself is
    // kept.
    auto align = [&] {
        ed.widget->setObjectName(ed.widget->objectName().isEmpty() ? r.editorClass : ed.widget->objectName());
    };
    auto put = [&] {
        // A frame made on its page stays where it is.
        if (ed.widget->parentWidget() != pg)
            ed.widget->setParent(pg);
        QVBoxLayout *l = pageLayout(pg);
        if (r.centred) {
            // Centred horizontally, full height.
            auto *row = new QHBoxLayout;
            row->addStretch();
            row->addWidget(ed.widget);
            row->addStretch();
            l->addLayout(row, 1);
        } else {
            l->addWidget(ed.widget, 1);
        }
        // Qt hides a widget when its parent changes, so it has to be shown explicitly after the
        // move.
        ed.widget->show();
    };
    auto setUp = [&] {
        if (ed.setUp)
            ed.setUp();
    };
    align();
    switch (r.order) {
    case TEditorOrder::Normal:
        put();
        setUp();
        break;
    case TEditorOrder::SetupFirst:
        setUp();
        put();
        break;
    case TEditorOrder::PlacedFirst:
        put();
        setUp();
        break;
    }
}

// Switches each page control on the way to the page, from the outside in, as a page is visible
// only when every control around it shows the right one. For "IOT_HUE" that means tcMaster to
// tiMain, tcMain to tiIOT and tcIOT to tiIOT_Hue.
void TEditorDispatcher::showPage(const TEditorKey &r, QWidget *pg)
{
    switch (r.place) {
    case TEditorPlace::Page:
        tcMaster->setCurrentWidget(tiMain);
        tcMain->setCurrentWidget(pg);
        break;
    case TEditorPlace::Module:
        tcMaster->setCurrentWidget(tiMain);
        tcMain->setCurrentWidget(tiModules);
        tcModules->setCurrentWidget(pg);
        break;
    case TEditorPlace::IoT:
        tcMaster->setCurrentWidget(tiMain);
        tcMain->setCurrentWidget(tiIOT);
        tcIOT->setCurrentWidget(pg);
        break;
    case TEditorPlace::Mobile:
        tcMaster->setCurrentWidget(tiTouchMob);
        m_tcTouchMob->setCurrentWidget(pg);
        break;
    }
}

// Makes and places an editor by class, without a key row and without showing its page. It shares
// m_editors with Dispatch(), so whichever runs first builds the instance, and pg and centred have
// no effect once it exists.
TEditorInstance &TEditorDispatcher::ensureEditor(const QString &editorClass, QWidget *pg, bool centred)
{
    auto it = m_editors.find(editorClass);
    if (it == m_editors.end()) {
        it = m_editors.emplace(editorClass, make(editorClass, pg ? pg : m_owner)).first;
        TEditorKey r;
        r.editorClass = editorClass;
        r.centred = centred;
        try {
            place(r, it->second, pg);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TMainform/") + editorClass + QStringLiteral("/CreateTheForm"), e);
        }
    }
    return it->second;
}

// Builds the designer's frame once and returns the same one afterwards. The instance is kept in
// m_mtMain and not in m_editors, which is why editor() and Dispatch() treat its class separately.
QWidget *TEditorDispatcher::CreateMTMain()
{
    if (!m_mtMain.widget) {
        m_mtMain = make(QStringLiteral("TframeMTMain"), m_owner);
        m_mtMain.widget->setParent(tiTouchMob);
        pageLayout(tiTouchMob)->addWidget(m_mtMain.widget, 1);
        m_mtMain.widget->show();
        if (m_mtMain.setUp) {
            try {
                m_mtMain.setUp();
            } catch (const std::exception &e) {
                trv::logException(QStringLiteral("TMainform.CreateMTMain"), e);
            }
        }
        // The designer's own page control; a frame that has none gets one.
        m_tcTouchMob = m_mtMain.widget->findChild<QStackedWidget *>(QStringLiteral("tcTouchMob"));
        if (!m_tcTouchMob) {
            m_tcTouchMob = new QStackedWidget(m_mtMain.widget);
            m_tcTouchMob->setObjectName(QStringLiteral("tcTouchMob"));
            if (m_mtMain.widget->layout())
                m_mtMain.widget->layout()->addWidget(m_tcTouchMob);
        }
        for (const char *n : kMobilePages)
            ensurePage(m_tcTouchMob, QString::fromLatin1(n));
    }
    return m_mtMain.widget;
}

// Can be called without a key having been dispatched, since it makes the frame itself if needed.
// The frame's activate runs on every call, unlike its setUp.
void TEditorDispatcher::ActivateMTMain()
{
    CreateMTMain();
    try {
        if (m_mtMain.activate)
            m_mtMain.activate();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.btnTouchMobClick"), e);
    }
}

// Empties a form onto a page and hides it. The form is not deleted, because its instance in
// m_editors still holds the callbacks and the widget pointer. For a TDMX that has only the message
// page, the label moves into a holder named "TDMX_controls".
void TEditorDispatcher::MoveFormToTab(QWidget *page, QWidget *form)
{
    if (!page || !form)
        return;
    QVBoxLayout *l = pageLayout(page);
    // The form's own layout holds the controls' arrangement: it moves as a
    // whole onto a holder on the page, so the controls keep their places.
    if (QLayout *fl = form->layout()) {
        auto *holder = new QWidget(page);
        holder->setObjectName(form->objectName() + QStringLiteral("_controls"));
        // Setting the layout takes it off the form and moves its widgets.
        holder->setLayout(fl);
        l->addWidget(holder, 1);
    }
    // The widgets managed by the layout have left the form by now, so this finds only the direct
    // children that stood outside it. The list is taken beforehand because setParent() changes the
    // form's children during the loop.
    const auto children = form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *c : children) {
        c->setParent(page);
        l->addWidget(c);
        c->show();
    }
    form->hide();
}

// Returns whether the key is known, not whether its editor could be built: matched is set before
// anything is made, so a message page also gives true. An exception in BeforeDispatch skips the
// lookup and gives false without calling NoMatch.
bool TEditorDispatcher::Dispatch(const QString &key)
{
    if (Hooks.ShowSplash)
        Hooks.ShowSplash(QStringLiteral("Searching for data..."));
    bool matched = false;
    try {
        if (Hooks.BeforeDispatch)
            Hooks.BeforeDispatch();
        if (const TEditorKey *r = FindEditorKey(key)) {
            matched = true;
            QWidget *pg = pageFor(*r);
            if (r->editorClass.isEmpty()) {
                showPage(*r, pg);
            } else if (r->editorClass == QLatin1String(kDesignerClass)) {
                showPage(*r, pg);
                ActivateMTMain();
            } else {
                auto it = m_editors.find(r->editorClass);
                if (it == m_editors.end()) {
                    // A frame is made on its page: made elsewhere and moved
                    // there, every control in it would be polished again. A
                    // form (whose controls move) and a frame set up before
                    // it is placed are made on the window.
                    const bool onPage = pg && r->kind != TEditorKind::Form && r->order != TEditorOrder::SetupFirst;
                    // TframeSWC, a Normal frame, is made on its page; TCJ8, a form, and TframeQNV,
                    // with SetupFirst, are made on m_owner.
                    TEditorInstance ed = make(r->editorClass, onPage ? pg : m_owner);
                    // Stored before it is placed, so an editor whose setUp throws is kept and not
                    // built a second time at the next dispatch.
                    it = m_editors.emplace(r->editorClass, ed).first;
                    if (r->kind == TEditorKind::Form) {
                        MoveFormToTab(pg, ed.widget);
                    } else {
                        try {
                            place(*r, it->second, pg);
                        } catch (const std::exception &e) {
                            trv::logException(QStringLiteral("TMainform.ActivateAFrame/") + r->editorClass
                                                  + QStringLiteral("/CreateTheForm"),
                                              e);
                        }
                    }
                }
                showPage(*r, pg);
                // Runs at every dispatch, also for an editor that existed already, and after its
                // page has been brought to the front.
                if (it->second.activate) {
                    try {
                        it->second.activate();
                    } catch (const std::exception &e) {
                        trv::logException(QStringLiteral("TMainform.ActivateAFrame/") + r->editorClass
                                              + QStringLiteral("/Activate"),
                                          e);
                    }
                }
            }
        } else if (Hooks.NoMatch) {
            Hooks.NoMatch();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.ActivateAFrame"), e);
    }
    // Stands outside the first try block, so AfterDispatch also runs when the dispatch itself
    // failed, and its own failure does not keep the splash from being hidden.
    try {
        if (Hooks.AfterDispatch)
            Hooks.AfterDispatch();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.ActivateAFrame/End"), e);
    }
    // Set for unknown keys too, so it holds the key last asked for and not the last editor shown.
    ThePrevRetForm = key;
    if (Hooks.HideSplash)
        Hooks.HideSplash();
    return matched;
}
