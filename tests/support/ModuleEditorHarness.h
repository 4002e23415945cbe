#pragma once
// The module editors' fixture: the editor harness (EditorHarness.h) with
// the program's picker and selection list and every module editor
// registered, the main window shown at 1024 x 768 (so that panels have
// their real widths and a screenshot shows what an installer sees), a
// picker driver, and the picker's selection permission put back after
// each test. A family's harness derives from it and adds its members and
// lines:
//
//   class ClockHarness : public trv::test::ModuleEditorHarness {
//   protected:
//       std::vector<TMemberRow> Members() const override { return {{"C", 1, 9, 12, "RTC_83", "Klok"}}; }
//   };
//   TEST_F(ClockHarness, Opens)
//   {
//       auto *f = OpenEditor<TframeRTC>("C", "RTC", "TframeRTC");
//       ...
//   }
//
// Header-only; it needs the editors library (tests under tests/editors/).
#include "actions/ActionEditors.h"
#include "actions/frSelection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "editors/ModuleEditors.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "support/EditorHarness.h"
#include "support/PickerDriver.h"
#include "support/ProgramWords.h"

#include <QListWidget>
#include <QLocale>
#include <initializer_list>
#include <utility>

namespace trv::test {

class ModuleEditorHarness : public EditorHarness {
protected:
    void RegisterEditors() override
    {
        RegisterActionEditors();
        RegisterModuleEditors();
    }
    void SetUp() override
    {
        EditorHarness::SetUp();
        main->resize(1024, 768);
        main->show();
    }
    void TearDown() override
    {
        ZavCStuff::instance().SelPermission = 0;
        QLocale::setDefault(QLocale::c()); // regional settings a test chose
        EditorHarness::TearDown();
    }

    // Selects the member, shows the editor its key names and forgets what
    // the opening sent.
    template <class T>
    T *OpenEditor(const QString &member, const QString &key, const QString &editorClass)
    {
        SelectMember(member);
        Open(key);
        T *f = Editor<T>(editorClass);
        Quiet();
        return f;
    }

    // The installer clicks a member in the selection list, which shows it
    // in the editor; what showing it sent is forgotten. False when the list
    // does not hold it.
    bool ChooseInList(const QString &id)
    {
        QListWidget *lv = TframeSelection::Instance()->lvSelection;
        for (int i = 0; i < lv->count(); ++i)
            if (lv->item(i)->data(TframeSelection::MemberIDRole).toString() == id) {
                lv->setCurrentItem(lv->item(i));
                Quiet();
                return true;
            }
        return false;
    }

    // The rows a new member of the type gets, for each member given (call
    // from SetUp; a member without its rows fails the test).
    void CreateDefaultRowsOf(std::initializer_list<std::pair<createmodules::TRoutine, const char *>> members)
    {
        for (const auto &[routine, member] : members) {
            ASSERT_TRUE(DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {QLatin1String(member)})) << member;
            ASSERT_TRUE(createmodules::CreateDefaultRows(routine, QLatin1String(member))) << member;
        }
        Quiet();
    }

    PickerDriver pick;
};

} // namespace trv::test
