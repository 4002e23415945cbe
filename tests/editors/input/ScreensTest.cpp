// Pictures of the input-module editor for a person to look at (run by hand
// under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "InputHarness.h"

#include "editors/input/StandardToMulti.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace trv::test;

namespace {

class InputScreens : public InputHarness {
protected:
    std::vector<TLineRow> MoreLines() const override
    {
        return {
            {"PQN", "P6", 3, "R1", 32, -1, "FLANK = 1, PQNMEMO = 'Naast de voordeur'"},
            {"PQN", "P6", 5, "R2", 48, -1, "FLANK = 4"},
            {"PQN", "P6", 7, "BLK", 16, 0, "FLANK = 8"},
            {"PQN", "P6", 11, "R2", 32, -1, "FLANK = 1"},
            {"PQN", "P6", 19, "R1", 0, -1, "FLANK = 9"},
            {"PQN", "P6", 27, "R2", 48, -1, "FLANK = 7"},
            {"PQN", "P6", 35, "R1", 32, -1, "FLANK = 3"},
            {"PQN", "P6", 43, "R2", 32, -1, "FLANK = 2"},
            {"PQN", "P6", 67, "BLK", 48, -1, "FLANK = 1"},
        };
    }
};

} // namespace

// GoogleTest leaves out tests whose name starts with DISABLED_ unless it is told to run them, so
// an ordinary run makes no pictures.
TEST_F(InputScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    // Connections 1, 2, 4 and 5 inputs, 3 and 6 outputs; 2 pressed, 3's LED off.
    AddModule(3, 5, {{18, {{1 + 2 + 8 + 16, 0xB2}}}, {19, {{2 + 4, 0xB2}}}});
    // The module has to be on the fake bus before the editor opens, because the tiles ask for
    // their state then.
    SelectMember(QStringLiteral("P6"));
    Open(QStringLiteral("PQN"));
    auto *f = Editor<TframePQN>(QStringLiteral("TframePQN"));
    ASSERT_NE(f, nullptr);
    // Wait for the answer 6 = 2 + 4, the states of connections 2 and 3; a picture taken earlier
    // could show the tiles without them.
    ASSERT_TRUE(WaitDecoded(6, 0xB2));
    SaveScreenshot(main.get(), dir, "input-tiles");
    f->btnFlank[1]->click();
    SaveScreenshot(main.get(), dir, "input-flank-panel");
    // The panel was opened for connection 2, so one step on is connection 3, an output, where the
    // panel looks different.
    f->panFlank->btnFlankNext->click();
    SaveScreenshot(main.get(), dir, "input-flank-panel-output");
    f->panFlank->imgCancelFlank->click();
    f->mChangeFunction->setChecked(true);
    f->btnFunct[0]->click();
    SaveScreenshot(main.get(), dir, "input-function-panel");
    f->rectFunctions->imgCancelFunct->click();
    f->btnModuleDetails->click();
    SaveScreenshot(main.get(), dir, "input-details");
    f->btnNikoButtons->click();
    SaveScreenshot(main.get(), dir, "input-niko-order");
    // Connection 2 into multi-push mode, its actions moved to "2 x".
    f->btnConnections->click();
    f->GotoConnection(2);
    f->btnMultiPush->click();
    // The dialog is there only if connection 2 has actions to move. The check lets the run go on
    // to the last picture without it.
    if (f->StandardToMulti) {
        SaveScreenshot(f->StandardToMulti, dir, "input-multipush-move");
        f->StandardToMulti->cmbStandardToMulti->setCurrentIndex(1);
        f->StandardToMulti->btnOK->click();
    }
    SaveScreenshot(main.get(), dir, "input-multipush");
}
