// The picker's functions tab: which function buttons a clicked member gets
// by its type and the caller's request, their captions, and what each
// button writes before the return mode writes the target (see
// frInsertMember.h).
#include "actions/frInsertMember.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Turns the clicked member, kept in m_target, into writes on the caller's action lines.
// PanFunctionsShow settles the caller's request flags first, so that some picks write without
// showing a panel, and otherwise showPanelOfType chooses the buttons or runs the one that is
// obvious. functionClick then writes FUNCTION values from the current row of sel() downwards,
// leaves the cursor where the return mode starts, stores that mode in RetVal and calls
// ApplyTheChoice for the target. The line counts that functionButton stores while the tab is built
// decide through fits what may be shown, so the cursor must stand on the line to fill before the
// panel is made up.
constexpr int kButtonHeight = 64;

// The version prefixes a Reset/Set request refuses (inputs, sensors,
// displays, clocks, audio): case counts.
const char *const kNoResetSet[] = {"PQN", "OPT4", "PB6X6L", "RTC", "PHQ", "AKQ", "XKP", "ANQ", "QPT", "QPM",
                                   "QTH", "DMX", "HQI", "QNV", "QAD", "QAX", "QAJ24", "NuVoP", "in_", "ir_"};

} // namespace

// Makes the button hidden and enters it in two registers: m_lines, which fits reads, and
// m_functions, which is walked to hide, connect and show buttons. A button made another way would
// miss all of that. lines is the number of consecutive rows the function needs from the current
// one.
QPushButton *TframeInsertMember::functionButton(QVBoxLayout *column, const char *name, const QString &caption, int lines)
{
    QPushButton *b = trv::ui::button(tiFunctions, QString::fromLatin1(name), caption);
    b->setFixedHeight(kButtonHeight);
    b->hide();
    column->addWidget(b);
    m_lines.insert(b, lines);
    m_functions << b;
    return b;
}

// Builds the tab once, with its function buttons still hidden. Captions set here for btnReset,
// btnSet and btnMisc are only defaults: showPanelOfType rewords them by type.
void TframeInsertMember::buildFunctionsTab(QWidget *pg)
{
    auto *l = new QVBoxLayout(pg);
    lblTarget = trv::ui::label(pg, QStringLiteral("lblTarget"));
    lblTarget->setWordWrap(true); // a long name does not widen the picker
    QFont f = lblTarget->font();
    f.setBold(true);
    lblTarget->setFont(f);
    l->addWidget(lblTarget);
    auto *cols = new QHBoxLayout;
    auto *c1 = new QVBoxLayout, *c2 = new QVBoxLayout, *c3 = new QVBoxLayout;
    // The equal stretch of 1 shares the width evenly between the three columns, whichever buttons
    // are visible.
    for (QVBoxLayout *c : {c1, c2, c3}) {
        c->setSpacing(4);
        cols->addLayout(c, 1);
    }
    l->addLayout(cols);
    l->addStretch();

    // Switching.
    btnToggle = functionButton(c1, "btnToggle", QStringLiteral("Omkeren (Toggle)"), 1);
    btnReset = functionButton(c1, "btnReset", QStringLiteral("Reset"), 1);
    btnSet = functionButton(c1, "btnSet", QStringLiteral("Set"), 1);
    btnMisc = functionButton(c1, "btnMisc", QStringLiteral("Misc"), 1);
    btnTimer = functionButton(c1, "btnTimer", QStringLiteral("Tijdsturing (Timer)"), 1);
    btnGarageDoor = functionButton(c1, "btnGarageDoor", QStringLiteral("Puls (Garagepoort)"), 1);
    btnDataTimer = functionButton(c1, "btnDataTimer", QStringLiteral("Timer (oud)"), 2);
    btnSwitch = functionButton(c1, "btnSwitch", QStringLiteral("Schakelaar (open+dicht)"), 2);
    btnLed = functionButton(c1, "btnLed", QStringLiteral("Uitgang/Led"), 1);
    // Shutters and dimmers.
    btnRol = functionButton(c2, "btnRol", QStringLiteral("AC op/neer"), 2);
    btnRolUp = functionButton(c2, "btnRolUp", QStringLiteral("DC op"), 2);
    btnRolDown = functionButton(c2, "btnRolDown", QStringLiteral("DC neer"), 2);
    btnDim = functionButton(c2, "btnDim", QStringLiteral("Dimmer (Standaard)"), 2);
    btnDimPct = functionButton(c2, "btnDimPct", QStringLiteral("Dimmer in %"), 2);
    // Three rows: the data word, its command and the line that stops the dimmer, as writeDimUpDown
    // lays them out.
    btnDimUp = functionButton(c2, "btnDimUp", QStringLiteral("Dimmer Op"), 3);
    btnDimDn = functionButton(c2, "btnDimDn", QStringLiteral("Dimmer Neer"), 3);
    btnMood = functionButton(c2, "btnMood", QStringLiteral("Sferen"), 1);
    btnDimfct = functionButton(c2, "btnDimfct", QStringLiteral("Dimmer extra functies"), 1);
    // Data words and advanced lines.
    btnDMX = functionButton(c3, "btnDMX", QStringLiteral("RGB (DMX)"), 2);
    btnRGBW = functionButton(c3, "btnRGBW", QStringLiteral("RGBW"), 2);
    btnZAV = functionButton(c3, "btnZAV", QStringLiteral("HQI"), 2);
    btnTSM = functionButton(c3, "btnTSM", QStringLiteral("Temperatuur sensor"), 2);
    btnTempDisp = functionButton(c3, "btnTempDisp", QStringLiteral("Temperatuur display"), 2);
    btnMusic = functionButton(c3, "btnMusic", QStringLiteral("Versterker / Player"), 2);
    btnMusDisp = functionButton(c3, "btnMusDisp", QStringLiteral("Muziek Display"), 2);
    btnMasterSlave = functionButton(c3, "btnMasterSlave", QStringLiteral("MasterSlave (geavanceerd)"), 3);
    btnFollow = functionButton(c3, "btnFollow", QStringLiteral("Uitgang volgen (geavanceerd)"), 3);
    for (QVBoxLayout *c : {c1, c2, c3})
        c->addStretch();

    auto *bottom = new QHBoxLayout;
    btnBack = trv::ui::button(pg, QStringLiteral("btnBack"), QStringLiteral("Terug"), QStringLiteral("Terug naar de members"));
    imgShowAllFunctions = trv::ui::button(pg, QStringLiteral("imgShowAllFunctions"), QStringLiteral("⋯"),
                                 QStringLiteral("Toon alle functies (GEAVANCEERD!)"));
    imgShowAllFunctions->setFlat(true);
    bottom->addWidget(btnBack);
    bottom->addStretch();
    bottom->addWidget(imgShowAllFunctions);
    l->addLayout(bottom);

    // This loop must come after the last functionButton call, because a button registered later
    // would stay unconnected. The handler tells the buttons apart by pointer.
    for (QPushButton *b : m_functions)
        connect(b, &QPushButton::clicked, this, [this, b] { functionClick(b); });
    connect(btnBack, &QPushButton::clicked, this, [this] { showMembersTab(); });
    // Ignores the member's type but not the room: a function with more lines than the view has
    // left stays hidden here too. btnRGBW is left out and appears only through the types that show
    // it.
    connect(imgShowAllFunctions, &QPushButton::clicked, this, [this] {
        for (QPushButton *b : m_functions)
            if (b != btnRGBW && fits(b))
                b->show();
    });
}

// ------------------------------------------------------------ what shows

void TframeInsertMember::HideAllFunctions()
{
    for (QPushButton *b : m_functions)
        b->hide();
    // These are the three captions that showPanelOfType changes. Without this reset a relay
    // clicked after a step machine would still offer "Stop Loop" and "Loop Continu".
    btnReset->setText(QStringLiteral("Reset"));
    btnSet->setText(QStringLiteral("Set"));
    btnMisc->setText(QStringLiteral("Misc"));
}

// Counts the rows from the current one to the end of the view, the current one included. With 10
// rows and the cursor on row 9 the result is 10 - 9 + 1 = 2, enough for a two-line function but
// not for a three-line one.
int TframeInsertMember::roomFromCurrentLine() const
{
    trv::DataSet *ds = sel();
    // Zero room rules out the multi-line functions; fits still passes the one-line ones.
    if (!ds || !ds->active())
        return 0;
    if (ds->isEmpty())
        return 1; // the first write makes the row
    return ds->recordCount() - ds->recNo() + 1;
}

// Also true without the caller's flag when the cursor is on the last row, the view is empty (room
// 1) or the dataset is closed (room 0).
bool TframeInsertMember::oneLine() const
{
    return SelectOneLine || roomFromCurrentLine() < 2;
}

// A one-line function fits whatever the room, and a button missing from m_lines counts as one
// line. SelectOneLine rules out the others even when rows are free. With two rows left btnDim (2)
// fits and btnDimUp (3) does not.
bool TframeInsertMember::fits(QPushButton *b) const
{
    // A function never writes past the last row of the caller's view: it
    // would write over its own lines there.
    const int lines = m_lines.value(b, 1);
    return lines <= 1 || (!SelectOneLine && roomFromCurrentLine() >= lines);
}

// Panel code shows its buttons through here rather than with show(), so that a list of buttons for
// a type may name functions that the current line has no room for.
void TframeInsertMember::showButton(QPushButton *b)
{
    if (fits(b))
        b->show();
}

// The open and close pair is offered only for lines of cdsPQN and cdsInOld, and not when the
// request already fixes the function or the number of lines. The room is not tested here;
// showButton does that.
bool TframeInsertMember::SwitchAllowed() const
{
    trv::DataSet *ds = sel();
    return ds && DataModuleKVS && (ds == DataModuleKVS->cdsPQN || ds == DataModuleKVS->cdsInOld) && !SelectOneLine
        && !SelectOnlyLed && !SelectSet && !SelectSetReset;
}

// Limits btnLed to the first line of an old input; from row 2 on the answer is false.
bool TframeInsertMember::ShowLedForOldInput() const
{
    trv::DataSet *ds = sel();
    return ds && DataModuleKVS && ds == DataModuleKVS->cdsInOld && ds->active() && ds->recNo() <= 1;
}

// Looks through the whole project, not just the group of the clicked member: one member with a
// listed version is enough. An error is logged and counts as no, which leaves the buttons hidden.
bool TframeInsertMember::HasGlw1KDimUpDown()
{
    try {
        if (!DataModuleKVS || !DataModuleKVS->cdsMembers || !DataModuleKVS->cdsMembers->active())
            return false;
        // The filter goes on a clone, because filtering cdsMembers itself would disturb the member
        // its other users are standing on.
        auto c = DataModuleKVS->cdsMembers->clone(true);
        c->setFilter(trv::filters::anyValue(QStringLiteral("VERSION"), {QStringLiteral("GLW1K_14"), QStringLiteral("GLW1K_15"),
                                                              QStringLiteral("GLW1K_16")}));
        c->setFiltered(true);
        return !c->isEmpty();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeInsertMember.HasGlw1KDimUpDown"), e);
        return false;
    }
}

// A member is a step machine when some line of cdsSWC has ACTIONNR 42 and this member as its
// ACTIONID. The table is opened on demand, and an empty id, a table that stays closed or an error
// gives false, so the member is then treated as an ordinary one.
bool TframeInsertMember::IsStepMachineMember(const QString &memberId)
{
    namespace F = trv::filters;
    try {
        if (!DataModuleKVS || memberId.isEmpty())
            return false;
        if (!DataModuleKVS->cdsSWC->active())
            TOpenDataSets::SWCOpen();
        if (!DataModuleKVS->cdsSWC->active())
            return false;
        // No master link: every relay's lines, picked without listing them all.
        auto c = DataModuleKVS->cdsSWC->cloneFiltered(
            F::allOf({F::equals(QStringLiteral("ACTIONNR"), 42), F::equals(QStringLiteral("ACTIONID"), memberId)}));
        return !c->isEmpty();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeInsertMember.IsStepMachineMember"), e);
        return false;
    }
}

// Makes a caption such as "Reset - " plus the description of the preset that the given line of the
// member refers to. When the line exists but no preset is found, the caption shrinks to the bare
// word; when the line is missing or an error occurs, the prefix comes back unchanged.
QString TframeInsertMember::hvqPresetCaption(int line, const QString &prefix) const
{
    // Cuts at the first space: "Reset - " has it at index 5, which leaves "Reset". A prefix
    // without a space would stay whole, since left(-1) returns the entire string.
    const QString bare = prefix.left(prefix.indexOf(QLatin1Char(' ')));
    try {
        if (!DataModuleKVS->cdsHVQ->active())
            TOpenDataSets::HVQOpen();
        trv::DataSet *presets = DataModuleKVS->DataSetByName(QStringLiteral("cdsHVQPRESET"));
        if (presets && !presets->active())
            TOpenDataSets::Open(QStringLiteral("HVQPRESET"));
        auto lines = DataModuleKVS->cdsHVQ->clone(true);
        if (!lines->locate(QStringLiteral("MEMBERID;ACTIONNR"), {m_target.id, line})) {
            trv::logError(QStringLiteral("TframeInsertMember.PanFunctionsShow/Locate fail: ") + m_target.id,
                          QStringLiteral("no line %1").arg(line));
            return prefix;
        }
        // DATAAD of the line holds the preset's number, which together with the member finds the
        // row in the preset table.
        const int preset = lines->fieldByName(QStringLiteral("DATAAD")).asInteger();
        if (presets && presets->active()) {
            auto p = presets->clone(true);
            if (p->locate(QStringLiteral("MEMBERID;PRESETNR"), {m_target.id, preset}))
                return prefix + p->fieldByName(QStringLiteral("DESCR")).asString();
        }
        return bare;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeInsertMember.PanFunctionsShow/HVQ"), e);
        return prefix;
    }
}

// The order of the tests is the priority, and the first match ends the method: Set/Reset only, a
// RetVal of 25 or 26, the functions written at once, the modes that need no function, and last the
// panel of the type. m_target must describe the clicked member before the call.
void TframeInsertMember::PanFunctionsShow()
{
    HideAllFunctions();
    m_showAll = false;
    if (SelectSetReset) {
        for (const char *code : kNoResetSet)
            if (m_target.version.startsWith(QLatin1String(code))) {
                refuse(QStringLiteral("Deze keuze kan hier niet gebruikt worden"));
                return;
            }
        showButton(btnReset);
        showButton(btnSet);
        tcMain->setCurrentWidget(tiFunctions);
        return;
    }
    // These two modes are set before the click and go straight to the return mode, so no FUNCTION
    // is written here.
    if (RetVal == 25 || RetVal == 26) {
        ApplyTheChoice();
        return;
    }
    // Writes the one FUNCTION and finishes with mode 4 without showing the panel. The fill refers
    // to this lambda's parameters, so the gathered write has to be posted before the lambda
    // returns, which is why ApplyTheChoice follows directly. Without withFlank the line keeps the
    // FLANK it has.
    auto atOnce = [this](int function, int flank, bool withFlank) {
        writeLine("PanFunctionsShow", [&](trv::DataSet &ds) {
            ds.fieldByName(QStringLiteral("FUNCTION")).setValue(function);
            if (withFlank)
                setFlank(ds, flank);
        });
        RetVal = 4;
        ApplyTheChoice();
    };
    if (SelectSet)
        return atOnce(48, 0, false);
    if (SelectOnlyLed)
        return atOnce(0, 9, true);
    if (SelectOldLogicIN)
        return atOnce(128, 0, false);
    // Callers may also set the flags by hand, so more than one can be on; the first in this chain
    // wins. Zero means that no flag asks for a mode and the panel is needed.
    const int mode = SetFollowing ? 12
        : GotoRetVal13            ? 13
        : GotoRetVal20            ? 20
        : GotoRetVal22            ? 22
        : StepperSeries           ? 23
        : StepperSeriesRol        ? 24
                                  : 0;
    if (mode) {
        RetVal = mode;
        ApplyTheChoice();
        return;
    }
    // The hook is tested before it is called, since calling an empty std::function throws. The
    // button survives showPanelOfType, which adds buttons but hides none.
    if (PQNRetLine && DataModuleKVS && sel() == DataModuleKVS->cdsPQN && PQNRetLine() == 1)
        showButton(btnLed);
    showPanelOfType();
}

// A case either shows its buttons and opens the functions tab, or makes the choice itself and
// returns without opening it. Buttons go through showButton, so a list names what suits the type
// and the room decides what is seen.
void TframeInsertMember::showPanelOfType()
{
    const TTarget &t = m_target;
    auto led = [this] {
        if (ShowLedForOldInput())
            showButton(btnLed);
    };
    auto sw = [this] {
        if (SwitchAllowed())
            showButton(btnSwitch);
    };
    auto show = [this](std::initializer_list<QPushButton *> bs) {
        for (QPushButton *b : bs)
            showButton(b);
    };
    auto functionsTab = [this] { tcMain->setCurrentWidget(tiFunctions); };

    switch (t.type) {
    case 1:
    case 20:
        led();
        if (!t.screenId.isEmpty() && fits(btnRol)) {
            // A relay of a shutter pair: both lines at once.
            functionClick(btnRol);
            return;
        }
        // Without room for the pair's two lines it is switched as one relay.
        show({btnReset, btnToggle, btnSet, btnTimer, btnGarageDoor});
        sw();
        // The three shutter functions need two rows each. A paired relay gets here only when two
        // rows are not free, so they stay hidden for it and can appear only for a relay with an
        // empty screenId.
        if (t.param4)
            show({btnRol, btnRolUp, btnRolDown});
        return functionsTab();
    case 2: {
        led();
        show({btnReset, btnToggle, btnSet, btnDim, btnDimPct});
        bool ok = false;
        // The last two characters of the version are read as a number: "GLW1K_14" gives 14 and
        // passes the test below, while a version ending in "_9" is no number and falls back to 13,
        // which fails it. The project is searched only after the number passes.
        int v = t.version.right(2).toInt(&ok);
        if (!ok)
            v = 13;
        if (v >= 14 && HasGlw1KDimUpDown())
            show({btnDimUp, btnDimDn});
        return functionsTab();
    }
    case 3: case 6: case 10: case 11: case 12: case 13: case 21: case 24: case 222: case 223:
        refuse(QStringLiteral("Dit type member hier niet geselecteerd worden."));
        return;
    case 4:
        led();
        // A step machine gets start, stop and continuous instead of the relay functions. Only the
        // captions differ: the buttons still write 16, 48 and 64.
        if (IsStepMachineMember(t.id)) {
            btnReset->setText(QStringLiteral("Stop Loop"));
            btnSet->setText(QStringLiteral("Start Loop (Standaard)"));
            btnMisc->setText(QStringLiteral("Loop Continu"));
            show({btnReset, btnSet, btnMisc});
        } else {
            show({btnReset, btnToggle, btnSet, btnTimer, btnGarageDoor});
            sw();
        }
        return functionsTab();
    case 5:
    case 17:
        led();
        btnReset->setText(QStringLiteral("Automatisch (Reset)"));
        btnSet->setText(QStringLiteral("Manueel aan (Set)"));
        show({btnReset, btnSet});
        return functionsTab();
    case 7:
    case 31: {
        trv::DataSet *proj = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
        // The member's own text comes first and the project's preset name fills in when it is
        // empty. With strVal1 "Eco" the button reads "Reset - Eco".
        const QString r = t.strVal1.isEmpty() ? trv::currentText(proj, QStringLiteral("PRESET1")) : t.strVal1;
        const QString s = t.strVal2.isEmpty() ? trv::currentText(proj, QStringLiteral("PRESET2")) : t.strVal2;
        btnReset->setText(QStringLiteral("Reset - ") + r);
        btnSet->setText(QStringLiteral("Set - ") + s);
        show({btnReset, btnSet, btnTSM});
        return functionsTab();
    }
    case 8:
        btnReset->setText(QStringLiteral("Preset1 (Reset)"));
        btnSet->setText(QStringLiteral("Preset2 (Set)"));
        show({btnReset, btnSet, btnTempDisp});
        return functionsTab();
    case 9:
        btnReset->setText(QStringLiteral("Uitschakelen (Reset)"));
        show({btnReset, btnMusDisp});
        return functionsTab();
    case 15: case 16: case 22: case 23:
        btnReset->setText(QStringLiteral("Uitschakelen (Reset)"));
        show({btnReset, btnMusic});
        return functionsTab();
    case 18:
        led();
        show({btnToggle, btnSet, btnReset, btnDMX});
        return functionsTab();
    case 19:
        // Leaves only addresses 14 to 18 and those from 254 up for the panel. Address 100 is
        // written at once with FUNCTION 128, 16 is offered the dimmer buttons, and 254 gets dim up
        // and down if the project has a suitable dimmer.
        if ((t.address >= 221 && t.address <= 229) || (t.address < 254 && (t.address < 14 || t.address > 18))) {
            // The scenes, their recording and the other group commands.
            writeLine("PanFunctionsShow", [](trv::DataSet &ds) { ds.fieldByName(QStringLiteral("FUNCTION")).setValue(128); });
            RetVal = 4;
            ApplyTheChoice();
            return;
        }
        if (t.address >= 14 && t.address <= 18)
            show({btnDim, btnDimPct});
        else if (HasGlw1KDimUpDown())
            show({btnDimUp, btnDimDn});
        return functionsTab();
    case 26:
    case 266:
        // Only one function suits this type, so with two rows free it runs without another click.
        if (fits(btnMusic)) {
            functionClick(btnMusic);
            return;
        }
        return functionsTab();
    case 29:
        led();
        if (fits(btnZAV)) {
            functionClick(btnZAV);
            return;
        }
        return functionsTab();
    case 32: case 323: case 321: case 322:
        led();
        show({btnReset, btnToggle, btnSet, btnGarageDoor});
        sw();
        // The bit of its box position makes a relay of the module a shutter.
        if (t.shutterBit)
            show({btnRol, btnRolUp, btnRolDown});
        return functionsTab();
    case 34:
        led();
        btnReset->setText(hvqPresetCaption(6, QStringLiteral("Reset - ")));
        btnSet->setText(hvqPresetCaption(7, QStringLiteral("Set - ")));
        show({btnReset, btnSet, btnTSM});
        return functionsTab();
    case 121:
    case 123:
        led();
        show({btnReset, btnToggle, btnSet, btnRGBW, btnDim});
        sw();
        return functionsTab();
    case 228:
    case 229:
        led();
        show({btnReset, btnToggle, btnSet, btnDataTimer, btnRol, btnRolUp, btnRolDown});
        sw();
        return functionsTab();
    default:
        return functionsTab();
    }
}

// ------------------------------------------------------------ a function

void TframeInsertMember::functionClick(QPushButton *b)
{
    // The steps below move this dataset's own cursor, and ApplyTheChoice starts from wherever they
    // leave it. A new branch must therefore settle both the cursor and the mode.
    trv::DataSet *ds = sel();
    if (!ds)
        return;
    // The number is captured by value, so the fill stays valid while the write waits to be posted.
    // fnFlank below does the same with its two values.
    auto fn = [](int function) {
        return [function](trv::DataSet &d) { d.fieldByName(QStringLiteral("FUNCTION")).setValue(function); };
    };
    auto fnFlank = [](int function, int flank) {
        return [function, flank](trv::DataSet &d) {
            d.fieldByName(QStringLiteral("FUNCTION")).setValue(function);
            setFlank(d, flank);
        };
    };
    const bool swc = DataModuleKVS && ds == DataModuleKVS->cdsSWC;
    const bool oldInput = DataModuleKVS && ds == DataModuleKVS->cdsInOld;
    // Line 1 is the current row; the writes of lines 2 and 3 stand on the
    // rows after it.
    auto two = [&](const std::function<void(trv::DataSet &)> &first, const std::function<void(trv::DataSet &)> &second) {
        // Leaves the cursor on the second of the two rows, where the return mode then begins.
        writeLine("functionClick", first);
        ds->next();
        writeLine("functionClick", second);
    };
    // Mode 4 holds for each branch that does not choose another.
    int mode = 4;
    if (b == btnToggle) {
        writeLine("functionClick", fn(32));
    } else if (b == btnReset || b == btnSet) {
        writeLine("functionClick", fn(b == btnReset ? 16 : 48));
        mode = swc ? 1 : 4;
    } else if (b == btnTimer || b == btnGarageDoor) {
        writeLine("functionClick", fn(96));
    } else if (b == btnDataTimer) {
        two(fn(224), fn(96));
        mode = 2;
    } else if (b == btnMisc) {
        writeLine("functionClick", fn(64));
    } else if (b == btnRol || b == btnRolUp || b == btnRolDown) {
        // Up writes 48 and down 16. The combined button writes 32, or 48 when the caller asked for
        // RolInAutomation. The value goes on the second row, after the step below.
        const int f = b == btnRolUp ? 48 : b == btnRolDown ? 16 : (RolInAutomation ? 48 : 32);
        // The request counts for one use. It is cleared after f has been worked out, so the next
        // combined shutter line toggles again unless its caller asks anew.
        if (b == btnRol)
            RolInAutomation = false;
        ds->next();
        writeLine("functionClick", fn(f));
        mode = b == btnRolUp ? 7 : 6;
    } else if (b == btnDim) {
        writeLine("functionClick", fn(128));
        mode = 5;
    } else if (b == btnDimPct) {
        // Only the first row gets its FUNCTION here. The cursor moves on to the second row before
        // mode 14 passes the choice to the data-word dialog.
        writeLine("functionClick", fn(224));
        ds->next();
        mode = 14;
    } else if (b == btnDimUp || b == btnDimDn) {
        // writeDimUpDown sets RetVal and applies the choice itself, or closes the picker, so
        // running on to the end of this method would apply it twice.
        writeDimUpDown(b == btnDimUp);
        return;
    } else if (b == btnMood || b == btnDimfct) {
        writeLine("functionClick", fn(128));
    } else if (b == btnDMX) {
        two(fnFlank(224, 1), fnFlank(96, 1));
        mode = 3;
    } else if (b == btnZAV || b == btnTSM || b == btnTempDisp || b == btnMusDisp || b == btnRGBW) {
        two(fn(224), fn(208));
        mode = 3;
    } else if (b == btnMusic) {
        two(fn(64), fn(208));
        mode = 3;
    } else if (b == btnLed) {
        writeLine("functionClick", fnFlank(0, 9));
    } else if (b == btnSwitch) {
        writeLine("functionClick", fn(48));
        mode = 9;
    } else if (b == btnMasterSlave || b == btnFollow) {
        // Only master/slave on an old input takes flanks 0 and 1 for its second and third rows;
        // the other cases take 7 and 8. Master/slave on another table thus writes 0 with flank 9,
        // 48 with flank 7 and 16 with flank 8.
        const bool legacy = b == btnMasterSlave && oldInput;
        writeLine("functionClick", fnFlank(0, 9));
        ds->next();
        two(fnFlank(48, legacy ? 0 : 7), fnFlank(16, legacy ? 1 : 8));
        mode = b == btnMasterSlave ? 10 : 11;
    }
    RetVal = mode;
    ApplyTheChoice();
}

// Writes three rows: FUNCTION 224 with the dim direction, 208 as its command and 128 to stop the
// dimmer. The caller's line must be found again after the members are made, otherwise nothing is
// written and the picker closes.
void TframeInsertMember::writeDimUpDown(bool up)
{
    trv::DataSet *ds = sel();
    trv::DataSet *members = DataModuleKVS->cdsMembers;
    // Making the group's add-on members stores the members and reopens
    // them, which moves the caller's lines to another member: stand on the
    // caller's member and line again before writing.
    const QString owner = trv::currentText(members, QStringLiteral("MEMBERID"));
    // A table without ACTIONNR has no line number to search for, so its position in the view
    // identifies the row instead.
    const bool byNumber = ds->findField(QStringLiteral("ACTIONNR")) != nullptr;
    const int line = byNumber ? trv::currentInt(ds, QStringLiteral("ACTIONNR")) : ds->recNo();
    DataModuleKVS->CreateGlw1KAddMembers(m_target.group);
    bool back = false;
    try {
        if (trv::currentText(members, QStringLiteral("MEMBERID")) != owner)
            members->locate(QStringLiteral("MEMBERID"), {owner});
        // The line number alone is not enough, because another member can have a line with the
        // same number. The owner must be current again before the search counts as a success.
        if (byNumber) {
            back = trv::currentText(members, QStringLiteral("MEMBERID")) == owner
                && ds->locate(QStringLiteral("ACTIONNR"), {line});
        } else {
            // The position is read back because the reopened view may no longer have that row;
            // landing elsewhere counts as not found.
            ds->setRecNo(line);
            back = ds->recNo() == line;
        }
    } catch (const std::exception &e) {
        // back is still false here, so an error ends in the same way as a line that was not found.
        trv::logException(QStringLiteral("TframeInsertMember.btnDimUpClick"), e);
    }
    // The new members are stored already; storing them again when the
    // editor is shown would reopen them and move its cursor off these lines.
    DataModuleKVS->MembersOpenClose = false;
    if (!back) {
        trv::logError(QStringLiteral("TframeInsertMember.btnDimUpClick"),
                      QStringLiteral("line %1 of member %2 not found again; nothing written").arg(line).arg(owner));
        CloseTheForm();
        return;
    }
    const int group = m_target.group;
    // The first row carries the data word: DATAAD 62 for up and 63 for down. It leaves ON_OFF
    // alone, since the caller prepares the row it hands over.
    writeLine("btnDimUpClick", [&](trv::DataSet &d) {
        d.fieldByName(QStringLiteral("FUNCTION")).setValue(224);
        d.fieldByName(QStringLiteral("DATAGR")).setValue(0);
        d.fieldByName(QStringLiteral("DATAAD")).setValue(up ? 62 : 63);
        d.fieldByName(QStringLiteral("DATANAME")).setValue(up ? QStringLiteral("Op dimmen") : QStringLiteral("Neer dimmen"));
        d.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
    });
    ds->next();
    // The second and third rows were not prepared by the caller, so their ON_OFF and flank are set
    // here. The command gets flank 1 and the stop line flank 0.
    writeLine("btnDimUpClick", [&](trv::DataSet &d) {
        d.fieldByName(QStringLiteral("FUNCTION")).setValue(208);
        d.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
        d.fieldByName(QStringLiteral("ON_OFF")).setValue(-1);
        setFlank(d, 1);
    });
    ds->next();
    // The stop line is complete as written: address 220 in the group of the chosen member, with
    // its own name.
    writeLine("btnDimUpClick", [&](trv::DataSet &d) {
        d.fieldByName(QStringLiteral("FUNCTION")).setValue(128);
        d.fieldByName(QStringLiteral("ON_OFF")).setValue(-1);
        setFlank(d, 0);
        d.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
        d.fieldByName(QStringLiteral("DATANAME")).setValue(QStringLiteral("Stop Dimmer"));
        d.fieldByName(QStringLiteral("DATAAD")).setValue(220);
        d.fieldByName(QStringLiteral("DATAGR")).setValue(group);
    });
    // Steps back from the finished stop line to the command row, which has no DATAGR or DATAAD
    // from here yet, so that ApplyTheChoice starts there and not on the stop line.
    ds->prior();
    RetVal = 4;
    ApplyTheChoice();
}
