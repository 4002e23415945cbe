// Reports a module sends on its own (levels, measured values, its state), in
// every editor that shows them: the DMX controller and the DMX sliders, the
// wind sensor, the thermostat sensor, the heating and cooling sensor, the
// air-conditioning interface, the light sensor and the analogue input. Any
// module on the bus may report while an editor is shown; a report's words
// name no sender until the System word that closes them, so only a report
// closed by the member shown (its group and its address) may reach the
// screen.
#include "editors/steps/MemberPairs.h"

#include "editors/climate/frHCQ.h"
#include "editors/climate/frQTH.h"
#include "editors/dmx/uDMX.h"
#include "editors/hvq/frHVQ.h"
#include "editors/switchpoints/frSwitchPoints.h"
#include "editors/wind/frANQ.h"
#include "integrations/rgbw/DMXWSliders.h"

#include "bus/AskFlag.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <functional>

using namespace trv::test;

namespace {

// An editor that shows its member's reports.
struct TReportCase {
    const char *key; // the test's name
    const char *name;
    const char *shown, *other;                          // the member shown, another module of its kind
    std::function<QWidget *(MemberPairs &)> open;       // shows the editor for the member shown
    std::function<std::vector<TWord>(int value)> words; // a report of a value, without its System word
    std::function<QString(QWidget *)> reading;          // what the editor shows of a report
    QString showsOwn;                                   // the reading after the member's report of 43
    std::function<void(QWidget *)> close = [](QWidget *) {};
};

QString sliderValue(QSlider *s)
{
    return QString::number(s->value());
}

template <class T>
std::function<QWidget *(MemberPairs &)> editor(const char *member, const char *key, const char *editorClass)
{
    return [=](MemberPairs &t) -> QWidget * {
        t.SelectMember(QLatin1String(member));
        t.Open(QLatin1String(key));
        return t.Editor<T>(QLatin1String(editorClass));
    };
}

template <class T, class F>
std::function<QString(QWidget *)> read(F f)
{
    return [f](QWidget *w) { return f(static_cast<T *>(w)); };
}

// A climate report: the temperature, then three Settings words of preset 1.
std::vector<TWord> climateReport(int value)
{
    return {{std::uint8_t(value), 0x70}, {42, 0xC1}, {0x84, 0xC1}, {0, 0xC1}};
}

const std::vector<TReportCase> &reportCases()
{
    static const std::vector<TReportCase> cases = {
        {"DMX", "DMX controller: the levels", "X1", "X2", editor<TDMX>("X1", "DMX", "TDMX"),
         [](int v) { return std::vector<TWord>{{std::uint8_t(v), 0x71}, {std::uint8_t(v + 1), 0x72}, {std::uint8_t(v + 2), 0x73}, {std::uint8_t(v + 3), 0x74}}; },
         read<TDMX>([](TDMX *f) { return QStringList{sliderValue(f->tbLiveRed), sliderValue(f->tbLiveGreen), sliderValue(f->tbLiveBlue), sliderValue(f->tbLiveWhite)}.join(QLatin1Char(' ')); }),
         QStringLiteral("43 44 45 46")},
        {"DMXSliders", "DMX sliders: the levels asked", "X1", "X2",
         [](MemberPairs &t) -> QWidget * {
             t.SelectMember(QStringLiteral("X1"));
             TDMXWSliders *form = TDMXWSliders::Instance();
             form->ShowModal();
             return form;
         },
         [](int v) { return std::vector<TWord>{{std::uint8_t(v), 0x71}, {std::uint8_t(v + 1), 0x72}, {std::uint8_t(v + 2), 0x73}, {std::uint8_t(v + 3), 0x74}}; },
         read<TDMXWSliders>([](TDMXWSliders *f) { return QStringList{sliderValue(f->slDMXR), sliderValue(f->slDMXG), sliderValue(f->slDMXB), sliderValue(f->slDMXW)}.join(QLatin1Char(' ')); }),
         QStringLiteral("43 44 45 46"), [](QWidget *w) { static_cast<TDMXWSliders *>(w)->btnOK->click(); }},
        {"ANQ", "wind sensor: the wind speed", "W1", "W2", editor<TframeANQ>("W1", "ANQ", "TframeANQ"),
         [](int v) { return std::vector<TWord>{{std::uint8_t(v), 0x7E}}; },
         read<TframeANQ>([](TframeANQ *f) { return sliderValue(f->tbAsked); }), QStringLiteral("43")},
        {"QTH", "thermostat sensor: the temperature", "T1", "T2", editor<TframeQTH>("T1", "QTH", "TframeQTH"),
         [](int v) { return std::vector<TWord>{{std::uint8_t(v), 0x70}, {42, 0xC1}}; },
         read<TframeQTH>([](TframeQTH *f) { return f->lblMesTemp->text(); }), QStringLiteral("21.5")},
        {"HCQ", "heating and cooling sensor: the temperature", "H1", "H2", editor<TframeHCQ>("H1", "HCQ", "TframeHCQ"),
         climateReport, read<TframeHCQ>([](TframeHCQ *f) { return f->lblMesTemp->text(); }),
         QStringLiteral("21.5°C")},
        {"HVQ", "air-conditioning interface: the room temperature", "V1", "V2", editor<TframeHVQ>("V1", "HVQ", "TframeHVQ"),
         climateReport, read<TframeHVQ>([](TframeHVQ *f) { return f->lblStatusRmTemp->text(); }),
         QStringLiteral("21.5°C")},
        {"PHQ", "light sensor: the measured level", "L1", "L2", editor<TframePHQ>("L1", "PHQ", "TframePHQ"),
         [](int v) { return std::vector<TWord>{{std::uint8_t(v), 0x70}}; },
         read<TframePHQ>([](TframePHQ *f) { return sliderValue(f->tbAsked); }), QStringLiteral("43")},
        {"AN10V", "analogue input: the measured level", "A1", "A2", editor<TframeAN10V>("A1", "AN10V", "TframeAN10V"),
         [](int v) { return std::vector<TWord>{{std::uint8_t(v), 0x70}}; },
         read<TframeAN10V>([](TframeAN10V *f) { return sliderValue(f->tbAsked); }), QStringLiteral("43")},
    };
    return cases;
}

class MemberReport : public MemberPairs, public ::testing::WithParamInterface<TReportCase> {};

void PrintTo(const TReportCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

TEST_P(MemberReport, OnlyTheMemberShownReachesTheEditor)
{
    const TReportCase &c = GetParam();
    QWidget *e = c.open(*this);
    ASSERT_NE(e, nullptr);
    // What the editor asked on opening is given up first.
    Advance(TAskFlag::AnswerWindowMs + 1);
    Quiet();
    const QString before = c.reading(e);
    ASSERT_NE(before, c.showsOwn);

    // Another module of the same kind reports: nothing of it is shown.
    Report(QLatin1String(c.other), c.words(17));
    EXPECT_EQ(c.reading(e), before) << "another module's report taken";
    // Nor of a module at the member's address in another group.
    const int group = Column(QLatin1String(c.shown), QStringLiteral("\"GROUP\"")).toInt();
    const int address = Column(QLatin1String(c.shown), QStringLiteral("ADDRESS")).toInt();
    ReportFrom(group % 14 + 1, address, c.words(29));
    EXPECT_EQ(c.reading(e), before) << "the report of the member's address in group " << group % 14 + 1 << " taken";

    // The member's own report is shown.
    Report(QLatin1String(c.shown), c.words(43));
    EXPECT_EQ(c.reading(e), c.showsOwn);
    c.close(e);
    Advance(TAskFlag::AnswerWindowMs + 1);
    Quiet();
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, MemberReport, ::testing::ValuesIn(reportCases()), CaseKey<TReportCase>);
