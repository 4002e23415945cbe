#pragma once
// The RGBW editor under test: the program's window on a project with an
// RGBW controller R at group 2, address 17 that has the rows a new member
// gets (a fake module with memory answers at 2.17), a relay T at 3.20 as a
// target, an RGBW_DMX member D, and a member E without RGBW rows; the
// action and integration editors registered (the selection list among
// them), the window at 1024 x 768.
#include "actions/ActionEditors.h"
#include "data/uOpenDataSets.h"
#include "integrations/IntegrationEditors.h"
#include "integrations/rgbw/RGBWColours.h"
#include "integrations/rgbw/RGBWToggle.h"
#include "integrations/rgbw/frRGBW.h"
#include "members/uCreateModules.h"
#include "support/EditorHarness.h"
#include "support/ProgramWords.h"

#include <QTabWidget>
#include <array>

namespace trv::test {

// A programming step of R (bank 1 unless said).
inline std::vector<TWord> R(int lsb, int msb, int position, int bank = 1)
{
    return programStep(2, 17, lsb, msb, position, bank);
}
// A live command to R: (value, 0xE0 + register) and R's Select word.
inline std::vector<TWord> Live(int value, int reg)
{
    return {{std::uint8_t(value), std::uint8_t(0xE0 + reg)}, {17, 0xD2}};
}

class RGBWHarness : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"R", 2, 17, 121, "RGBW_1", "Ledstrip keuken"},
                {"D", 2, 18, 123, "RGBW_DMX_1", "Ledstrip tuin"},
                {"E", 2, 19, 121, "RGBW_1", "Ledstrip zonder rijen"},
                {"T", 3, 20, 1, "SWC_4", "Relais voeding"}};
    }
    void RegisterEditors() override
    {
        RegisterActionEditors(); // the selection list keeps the member shown under the family filter
        RegisterIntegrationEditors();
    }
    void SetUp() override
    {
        EditorHarness::SetUp();
        if (HasFatalFailure())
            return;
        CreateRGBWDataSet(QStringLiteral("R"));
        CreateRGBWDataSet(QStringLiteral("D"));
        AddModule(2, 17);
        main->resize(1024, 768);
        main->show();
        Quiet();
    }

    // Opens the editor on a member by the key given and forgets what that sent.
    TframeRGBW *OpenRGBW(const QString &member, const QString &key = QStringLiteral("RGBW"))
    {
        SelectMember(member);
        Open(key);
        auto *f = Editor<TframeRGBW>(QStringLiteral("TframeRGBW"));
        Quiet();
        return f;
    }
    // Shows a tab (and the sub-tab of "Kleuren" when given), as a click does.
    void ShowTab(TframeRGBW *f, QWidget *tab, QWidget *colourTab = nullptr)
    {
        f->tcMain->setCurrentWidget(tab);
        if (colourTab)
            f->tcColors->setCurrentWidget(colourTab);
        Quiet();
    }
    // A colour row of R as the database holds it, by COLORNR: red, green, blue, white.
    std::array<int, 4> Colour(int n)
    {
        std::array<int, 4> c{};
        const char *parts[] = {"RED", "GREEN", "BLUE", "WHITE"};
        for (int i = 0; i < 4; ++i)
            c[i] = Db().scalar(QStringLiteral("SELECT %1 FROM RGBWC WHERE MEMBERID = 'R' AND COLORNR = ?").arg(QLatin1String(parts[i])), {n})
                       .toInt();
        return c;
    }
    // Scene n of R: red, green, blue, white, intensity.
    std::array<int, 5> Scene(int n)
    {
        std::array<int, 5> s{};
        const char *parts[] = {"RED", "GREEN", "BLUE", "WHITE", "INTENSITY"};
        for (int i = 0; i < 5; ++i)
            s[i] = Db().scalar(QStringLiteral("SELECT %1 FROM RGBWS WHERE MEMBERID = 'R' AND SFEERNR = ?").arg(QLatin1String(parts[i])), {n})
                       .toInt();
        return s;
    }
    // The words of R's colour n as the database holds it.
    std::vector<TWord> ColourWords(int n)
    {
        const auto c = Colour(n);
        return R(c[0], c[1], 4 * n) + R(c[2], c[3], 4 * n + 2);
    }
    // Changes rows in the database behind the shared datasets, which then read them again.
    void Change(const QString &sql)
    {
        Db().exec(sql);
        TOpenDataSets::RGBWCOpen();
        TOpenDataSets::RGBWSOpen();
    }
};

} // namespace trv::test
