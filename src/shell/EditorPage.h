#pragma once
// The common foundation of every editor screen (frames and forms of the
// members, actions, editors, integrations and app folders). An editor is a
// plain QWidget (or QDialog) class under its established unit name; it holds
// one TEditorPage for what every editor needs, and keeps its own fields and
// handlers under their established names. Window thread only.
//
// ---------------------------------------------------------------------------
// How to write an editor
//
// 1. The class. Controls are made in the constructor, each through
//    trv::ui (platform/ui/NamedWidgets.h) with its component name, so the
//    translation table and the tests find it. Set-up and activation keep
//    their established names (CreateTheForm/ActivateTheForm,
//    CreateTheFrame/ActivateTheFrame, a form's FormActivate).
//
//      class TframeSWC : public QWidget {
//      public:
//          explicit TframeSWC(QWidget *owner) : QWidget(owner)
//          {
//              edName = trv::ui::lineEdit(this, "edName");
//              cbParameter1 = trv::ui::checkBox(this, "cbParameter1", "Parameter 1");
//              connect(cbParameter1, &QCheckBox::toggled, this, [this] { cbParameter1Change(); });
//          }
//          void CreateTheForm();   // once, after the dispatcher placed the frame
//          void ActivateTheForm(); // every time the frame is shown
//          bool Loading = false;
//      private:
//          void cbParameter1Change();
//          TEditorPage page{this, QStringLiteral("TframeSWC")};
//          QLineEdit *edName; QCheckBox *cbParameter1;
//      };
//
// 2. Filling. Handlers stay bound to the controls' change signals, which
//    also fire when code sets a value; the handlers whose Part says so test
//    Loading. Fill under a TLoadingScope, which restores Loading however
//    the fill ends (no blanket signal blocking):
//
//      void TframeSWC::ActivateTheForm()
//      {
//          const TLoadingScope loading(Loading);
//          edName->setText(trv::currentText(DataModuleKVS->cdsMembers, "NAME"));
//          cbParameter1->setChecked(trv::currentBool(DataModuleKVS->cdsMembers, "PARAM1"));
//      }
//
// 3. Writing. Every dataset write goes through the page's guard: it edits
//    (or appends), lets you fill the fields, posts, and on any failure
//    cancels the row and logs "TframeSWC.cbParameter1Change: Class: message";
//    the dataset is never left in edit state.
//
//      void TframeSWC::cbParameter1Change()
//      {
//          if (Loading)
//              return;
//          trv::DataSet *m = DataModuleKVS->cdsMembers;
//          page.Edit(m, "cbParameter1Change", [&] {
//              m->fieldByName("PARAM1").setAsInteger(cbParameter1->isChecked() ? -1 : 0);
//          });
//      }
//
//    Other failing steps: page.Guard("btnStartClick", [&] { ... }).
//
// 4. Registering. Each folder has one registration function, called by
//    src/main.cpp before the program starts (never a self-registering
//    static object: the linker drops those from static libraries). Add one
//    line per editor class there (TEditorRegistry, shell/EditorDispatch.h,
//    which only the registration function includes); the key table
//    (shell/EditorDispatch.cpp) already names the class, its keys and its
//    page:
//
//      void RegisterModuleEditors()   // src/editors/ModuleEditors.cpp
//      {
//          TEditorRegistry::Register(QStringLiteral("TframeSWC"),
//              TEditorRegistry::Frame<TframeSWC>(&TframeSWC::CreateTheForm, &TframeSWC::ActivateTheForm));
//          TEditorRegistry::Register(QStringLiteral("TGlw1K"), TEditorRegistry::Form<TGlw1K>(&TGlw1K::FormActivate));
//      }
//
//    A class registered twice is refused and logged. Screens opened outside
//    the key table (TframeMemberList, TModToSoft, ...) register the same way.
//
// 5. Bus series. A series of bus writes with pauses, or a question and its
//    answer, is a TBusSequence (bus/BusSequence.h) owned by the editor, with
//    the editor as its page (disabled while the series runs). Never sleep or
//    spin an event loop on the window thread. Programming steps go through
//    the link's builders or ZavBusConnection::SendProgramStep /
//    ProgramStepWords, never three hand-made words.
//
//      TBusSequence seq{QStringLiteral("TframeSWC.btnProgramClick"), this};
//      for (int i = 0; i < lines; ++i)
//          seq.Call([] { return dmBusConnection->ProgramALine(true); }).Wait(900);
//      seq.Start([this](const TBusSequence::TResult &r) {
//          if (r.linkFailed()) trv::prompts().message(...);
//      });
//
//    A series goes (without calling back) when its editor goes; a form
//    that must stop its series when it closes says so:
//    page.OnClose([this] { seq.Cancel(); }).
//
// 6. Answers. An editor owns its ask flags (TAskFlag, under their
//    established names, bus/AskFlag.h) and registers its handler for the
//    answers it waits for at their place in the decoder's order
//    (TAnswerPlaces, bus/AnswerPlaces.h). The page releases the route when
//    the editor closes or goes. Set the flag, then ask:
//
//      TAskFlag SWCAskTimSec;                               // field
//      page.Answer(TAnswerPlaces::SWCAskTimSec, "SWCAskTimSec", SWCAskTimSec,
//                  [this](const TAnswerWord &w) { lblAskTimeSec->setText(QString::number(w.lsb)); CalcTimer(); });
//      SWCAskTimSec = true;
//      dmBusConnection->SendDS(10, true, 0);
//
//    An editor whose flags still stand in bus/BusDecoder.h moves them out:
//    delete its rows from TBusDecoder::addTableRoutes and its flag fields
//    there, and register them from the editor at the same places. A flag is
//    stale after 2 s and when a newer question went out (bus/AskFlag.h).
//
// 7. Testing: tests/support/EditorHarness.h (a real project database, the
//    main window, the bus link on the fake bus, the decoder, scripted
//    prompts and a manual clock). tests/editors/sample/SampleEditor.* is a
//    small editor that takes every step above, with its tests.
// ---------------------------------------------------------------------------
#include "bus/AnswerRoute.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QEvent;
class QWidget;
class TAskFlag;

namespace trv {
class DataSet;
}

// Sets a Loading flag for its lifetime and restores the value it had, also
// when the fill throws; scopes nest.
class TLoadingScope {
public:
    explicit TLoadingScope(bool &loading) : m_flag(loading), m_was(loading) { m_flag = true; }
    ~TLoadingScope() { m_flag = m_was; }
    TLoadingScope(const TLoadingScope &) = delete;
    TLoadingScope &operator=(const TLoadingScope &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// A parameter box bound to PARAM<paramNr> of the member: a change (unless
// loading) writes it and sends the parameters (TFrameHelper::ChangeParameter);
// then after runs, when given.
void WireParameterBox(QCheckBox *box, int paramNr, const bool &loading, std::function<void()> after = {});

class TEditorPage : public QObject {
public:
    // owner: the editor's widget; className: its class as the reports name
    // it ("TframeSWC").
    TEditorPage(QWidget *owner, const QString &className);
    ~TEditorPage() override;

    const QString &ClassName() const { return m_class; }
    QWidget *Owner() const { return m_owner; }
    // "TframeSWC.method", the place a report names.
    QString Where(const QString &method) const;

    // ---- dataset writes (see RowAccess.h) --------------------------------
    // Edits the current row, runs fill, posts; a failure cancels the row,
    // is logged under Where(method) and returns false.
    bool Edit(trv::DataSet *ds, const QString &method, const std::function<void()> &fill) const;
    // The same on a new row at the end.
    bool Append(trv::DataSet *ds, const QString &method, const std::function<void()> &fill) const;
    // Deletes the current row; a failure is logged, false returned.
    bool Delete(trv::DataSet *ds, const QString &method) const;

    // Runs step; what it throws is logged under Where(method) and false
    // returned.
    bool Guard(const QString &method, const std::function<void()> &step) const;
    // Runs writes (a loop of Edit, Append, Delete or saves) as Guard does,
    // with what they store reaching the project database in one transaction
    // (TStoreTogether, data/DataMod.h), all of it or none: when a row is
    // refused, a write of the page fails (also when the writes then end
    // early), the writes throw or the commit fails, nothing of it is
    // stored, the tables it wrote read their rows again (so the editor shows
    // what the database holds) and the failure is logged under
    // Where(method). False then: send nothing of it to a module.
    bool StoreTogether(const QString &method, const std::function<void()> &writes) const;

    // ---- answers (bus/BusDecoder.h) ----------------------------------------
    // A route of the window's decoder (BusDecoder) for as long as the editor
    // is open: the handler runs when a word at place takes flag. Released
    // when the editor closes or goes (its flag is cancelled then, so a late
    // answer is not taken by another). A second route of the same name
    // replaces the first. Frames register once in their set-up; forms and
    // dialogs that close register in their activation.
    void Answer(const TAnswerPlace &place, const QString &name, TAskFlag &flag, TAnswerHandler handler);
    // The same without a flag (value reports: every word at place).
    void Listen(const TAnswerPlace &place, const QString &name, TAnswerHandler handler);
    // A processing method of the decoder's table (TRoute), for editors whose
    // rows still stand in the decoder.
    void Handle(TRoute route, TBusHandler handler);
    // Routes and handlers held now.
    int Held() const { return int(m_answers.size() + m_handles.size()); }

    // ---- closing -----------------------------------------------------------
    // A hook runs once, when the editor's widget closes (a form or dialog
    // closed or finished) or when the page goes with the editor, whichever
    // comes first. Frames on the dispatcher's pages never close: they live
    // until the main window goes.
    void OnClose(std::function<void()> hook);
    // Closed since it was last shown.
    bool Closed() const { return m_closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void close();

    void releaseAnswers();
    void keep(const QString &name, TAnswerRoute route);

    // Counts a row write that failed (a StoreTogether with one is not whole).
    bool counted(bool written) const;

    QPointer<QWidget> m_owner;
    QString m_class;
    mutable quint64 m_failedWrites = 0;
    std::vector<std::pair<QString, TAnswerRoute>> m_answers;
    std::vector<TRouteHandle> m_handles;
    std::vector<std::function<void()>> m_onClose;
    bool m_closed = false;
};
