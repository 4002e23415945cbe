#pragma once
// The editor dispatcher of the main window: the table of editor keys
// (TDataModuleKVS::RetForm) to editors, the pages they are shown on, and the
// one rule that shows an editor: create it on first use, run its set-up
// once, show its page and run its activation every time.
//
// Editors live in higher libraries (members, actions, editors,
// integrations, app). Each of those folders has one registration function
// (RegisterMemberEditors, RegisterActionEditors, ...) that the program's
// main block calls before anything starts; it adds one factory per editor
// class (TEditorRegistry::Register). A key whose editor has not registered
// shows a plain page saying the screen is not available yet. The registry
// and the rows of the key table are in shell/EditorRegistry.h, which is all
// a registration function needs. How an editor is written:
// shell/EditorPage.h.
#include "shell/EditorRegistry.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QStackedWidget;
class QWidget;

// The key table in test order: the first row whose keys hold RetForm wins.
const std::vector<TEditorKey> &EditorKeyTable();
// The row for a key (exact match): the key table first, then the rows
// registered with their editor; null when none.
const TEditorKey *FindEditorKey(const QString &key);

// The text of the page shown for an editor that is not registered or
// could not be made.
QString NotAvailableText(const QString &editorClass);

class TEditorDispatcher {
public:
    // Builds the pages the key table names under tcMain (tiModules with
    // tcModules, tiIOT with tcIOT, the plain pages) and tiTouchMob under
    // tcMaster, reusing pages that already exist by object name. The pages
    // of tcModules and tcIOT come when their editor is first shown.
    TEditorDispatcher(QWidget *owner, QStackedWidget *tcMaster, QWidget *tiMain, QStackedWidget *tcMain);

    // Steps around the dispatch that belong to the main window.
    struct THooks {
        std::function<void(const QString &)> ShowSplash;
        std::function<void()> HideSplash;
        std::function<void()> BeforeDispatch; // SetModuleButtons, HidePopups, new-member save, collapse rectActions
        std::function<void()> NoMatch;        // a key that names no editor
        std::function<void()> AfterDispatch;  // clears the search return
    } Hooks;

    // Shows the editor named by key. True when a row of the table matched.
    bool Dispatch(const QString &key);

    // Moves every child control of form onto page; the form stays hidden.
    static void MoveFormToTab(QWidget *page, QWidget *form);
    // The mobile designer's main frame on first use; its page control.
    QWidget *CreateMTMain();
    // Runs the designer's activation (it shows the designer).
    void ActivateMTMain();
    QStackedWidget *tcTouchMob() const { return m_tcTouchMob; }

    // A page by object name (any of the page controls); null when none.
    QWidget *page(const QString &name) const { return m_pages.value(name); }
    // The editor of a class once it exists; null before its first use.
    QWidget *editor(const QString &editorClass) const;
    bool exists(const QString &editorClass) const { return m_editors.count(editorClass) > 0; }
    // The key shown last.
    QString ThePrevRetForm;

    QStackedWidget *tcMaster = nullptr;
    QWidget *tiMain = nullptr;
    QStackedWidget *tcMain = nullptr;
    QWidget *tiModules = nullptr;
    QStackedWidget *tcModules = nullptr;
    QWidget *tiIOT = nullptr;
    QStackedWidget *tcIOT = nullptr;
    QWidget *tiTouchMob = nullptr;
    QWidget *tiMemberList = nullptr;

    // An editor outside the key table (member list, module search, settings
    // ...): made on first use on page (client-aligned or centred), set up
    // once; the caller shows and activates it.
    TEditorInstance &ensureEditor(const QString &editorClass, QWidget *page, bool centred = false);

    // Makes (or finds) a page of a page control with this object name.
    QWidget *ensurePage(QStackedWidget *control, const QString &name);

private:
    TEditorInstance make(const QString &editorClass, QWidget *parent);
    void place(const TEditorKey &row, TEditorInstance &ed, QWidget *pg);
    void showPage(const TEditorKey &row, QWidget *pg);
    QWidget *pageFor(const TEditorKey &row);

    QWidget *m_owner = nullptr;
    QHash<QString, QWidget *> m_pages;
    std::map<QString, TEditorInstance> m_editors;
    TEditorInstance m_mtMain;
    QStackedWidget *m_tcTouchMob = nullptr;
};
