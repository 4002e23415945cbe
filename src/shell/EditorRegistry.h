#pragma once
// The editor registry: which editor class is made how, and the rows that
// say which RetForm keys show it on which page. Each folder's registration
// function fills it (TEditorRegistry::Register); the dispatcher of the main
// window (shell/EditorDispatch.h) reads it.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QWidget;

enum class TEditorKind { Frame, Form };
// Where an editor's page lives: a page of tcMain, a page of tcModules (on
// tiModules), a page of tcIOT (on tiIOT) or a page of the mobile designer's
// tcTouchMob (on tiTouchMob of tcMaster).
enum class TEditorPlace { Page, Module, IoT, Mobile };
// Normal: place, align, set up. SetupFirst: align, set up, then place.
// PlacedFirst: align, place, then set up (the frame sizes itself to its page).
enum class TEditorOrder { Normal, SetupFirst, PlacedFirst };

struct TEditorKey {
    QStringList keys;     // RetForm values, exact (case matters)
    QString editorClass;  // "TframeSWC"; empty: a page without an editor ("IOT")
    TEditorKind kind = TEditorKind::Frame;
    TEditorPlace place = TEditorPlace::Page;
    QString page;         // object name of the page
    TEditorOrder order = TEditorOrder::Normal;
    bool centred = false; // centred horizontally instead of filling the page
};

// What an editor gives the dispatcher.
struct TEditorInstance {
    // The frame; for a form the form itself, whose controls are moved onto
    // its page (it stays hidden).
    QWidget *widget = nullptr;
    // The one-time set-up (CreateTheForm / CreateTheFrame); forms: none.
    std::function<void()> setUp;
    // The activation (ActivateTheForm / ActivateTheFrame / ACtivateTheForm,
    // or a form's FormActivate with no sender).
    std::function<void()> activate;
    // A window some callers show modally while others show it without
    // blocking: shows it and returns when it is closed. Empty: not offered.
    std::function<void()> showModal = nullptr;
};
// Makes an editor; owner is the main window (the parent of the widget).
using TEditorFactory = std::function<TEditorInstance(QWidget *owner)>;

// Which editor class is made how. Filled once by the folders' registration
// functions, before the main window exists; window thread only.
class TEditorRegistry {
public:
    // The factory of an editor class named in the key table (or of a screen
    // outside it, such as TframeMemberList). A class registered already is
    // refused: logged, the first registration stays, false returned.
    static bool Register(const QString &editorClass, TEditorFactory factory);
    // An editor with a row of its own, for keys the key table does not hold.
    // Refused (logged, false) when the class is registered already or a key
    // names an editor already.
    static bool Register(const TEditorKey &row, TEditorFactory factory);
    // Removes the factory of a class and its own row.
    static void Unregister(const QString &editorClass);
    // Registrations made when the registry is first read or written: the
    // program's folders register some two hundred editors, which a start
    // that shows only the project chooser need not wait for. Replaces a
    // filling not yet made.
    static void RegisterOnFirstUse(std::function<void()> fill);
    // Removes every registration, and a filling not yet made (between tests).
    static void Clear();
    static bool IsRegistered(const QString &editorClass);
    // Every registered class, by name.
    static QStringList Classes();
    static TEditorFactory Find(const QString &editorClass);
    // The rows registered with their editors, in registration order.
    static const std::vector<TEditorKey> &Rows();

    // A factory for a frame class with its two operations, e.g.
    //   TEditorRegistry::Frame<TframeSWC>(&TframeSWC::CreateTheForm, &TframeSWC::ActivateTheForm)
    template <class T>
    static TEditorFactory Frame(void (T::*setUp)(), void (T::*activate)())
    {
        return [setUp, activate](QWidget *owner) {
            auto *f = new T(owner);
            return TEditorInstance{f, [f, setUp] { (f->*setUp)(); }, [f, activate] { (f->*activate)(); }};
        };
    }
    // A factory for a form class activated through FormActivate().
    template <class T>
    static TEditorFactory Form(void (T::*formActivate)())
    {
        return [formActivate](QWidget *owner) {
            auto *f = new T(owner);
            return TEditorInstance{f, {}, [f, formActivate] { (f->*formActivate)(); }};
        };
    }

private:
    static std::map<QString, TEditorFactory> &table();
    static std::vector<TEditorKey> &rows();
    static std::function<void()> &pendingFill();
    static void fillIfPending();
};
