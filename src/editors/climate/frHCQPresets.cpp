// The heating and cooling sensor's Presets tab: the presence mask of
// line 4, the preset lines 8..23, names, adding and removing presets,
// hibernate with its conditions, recalling a preset and the resend notice.
#include "editors/climate/frHCQ.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uFrameHelper.h"
#include "editors/climate/ClimateBars.h"
#include "editors/climate/ClimateSteps.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kMaskLine = 4, kFirstPresetLine = 8, kLastPresetLine = 23;
// The data-select function that recalls preset 1..8.
constexpr int kRecallCodes[8] = {11, 12, 13, 14, 5, 6, 7, 8};

// Joins prefix and number into a field name: "MODINFO" and 3 give MODINFO3.
QString presetField(const char *prefix, int preset)
{
    return QLatin1String(prefix) + QString::number(preset);
}

} // namespace

int TframeHCQ::RecallCode(int preset)
{
    // The codes don't run on with the preset number: preset 1 gives 11, preset 4 gives 14, but
    // preset 5 gives 5. Anything outside 1 to 8 gives 0, which RecallPreset takes as nothing to
    // send.
    return preset >= 1 && preset <= 8 ? kRecallCodes[preset - 1] : 0;
}

// ---------------------------------------------------------------------------
// Screen

void TframeHCQ::buildPresetRow(QWidget *parent, QVBoxLayout *into, int preset)
{
    // Has to be called for presets 1 to 8 in that order: the name labels are appended to
    // lblPreset, while the other widgets are placed by index, and both must agree.
    const size_t i = size_t(preset - 1);
    const climate::TPresetRow row = climate::BuildPresetRow(parent, preset, 5, 45, QStringLiteral("imgbtnStartPreset"));
    rectPreset[i] = row.row;
    lblPreset.push_back(row.name);
    tbPreset[i] = row.bar;
    lblSetpunt[i] = row.setpoint;
    lblSetpunt[i]->setMinimumWidth(190);
    imgRename[i] = row.rename;
    imgbtnStartPreset[i] = row.recall;
    const QString n = QString::number(preset);
    cbHeatingActive[i] = checkBox(row.row, QStringLiteral("cbHeatingActive") + n, QStringLiteral("Verwarming"),
                                  QStringLiteral("Geef aan of deze Preset moet verwarmen."));
    cbCoolingActive[i] = checkBox(row.row, QStringLiteral("cbCoolingActive") + n, QStringLiteral("Koeling"),
                                  QStringLiteral("Geef aan of deze Preset moet koelen"));
    row.layout->insertWidget(2, cbHeatingActive[i]);
    row.layout->insertWidget(3, cbCoolingActive[i]);
    if (preset >= 3) {
        imgDelPreset[i] = EditorImage(row.row, QStringLiteral("imgDelPreset") + n, QStringLiteral("\u2716"),
                                      QStringLiteral("Verwijder deze Preset"));
        row.layout->addWidget(imgDelPreset[i]);
        connect(imgDelPreset[i], &QPushButton::clicked, this, [this, preset] { RemovePreset(preset); });
    } else {
        // Presets 1 and 2 always exist: room for the image, nothing to press.
        row.layout->addWidget(EditorImageRoom(row.row));
    }

    // The first callback only rewrites the text beside the bar; the second stores and programs the
    // setpoint.
    barPreset[i] = new TSettingTrackBar(
        tbPreset[i], Loading, [this, preset](int h) { showSetpointText(preset, h); },
        [this, preset](int h) { ChangeSetpoint(preset, h); });
    // Both boxes lead to one handler, which reads the pair, because the two modes share one value
    // in the table.
    for (QCheckBox *box : {cbHeatingActive[i], cbCoolingActive[i]})
        connect(box, &QCheckBox::toggled, this, [this, preset] { ChangePresetMode(preset); });
    connect(imgRename[i], &QPushButton::clicked, this, [this, preset] {
        rectChangePresetName->ShowFor(preset, trv::currentText(SharedMembers(), presetField("STRVAL", preset)));
    });
    connect(imgbtnStartPreset[i], &QPushButton::clicked, this, [this, preset] { RecallPreset(preset); });

    if (preset < 8) {
        into->addWidget(row.row);
        return;
    }
    // Preset 8 holds the hibernate box and, below, the condition area.
    auto *panel = named<QWidget>(parent, QStringLiteral("rectPreset8Panel"));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    // The row moves into the panel so that it hides and shows together with the condition area;
    // setPresetHeight finds that panel as the row's parent.
    row.row->setParent(panel);
    pl->addWidget(row.row);
    cbParameter1 = checkBox(panel, QStringLiteral("cbParameter1"), QStringLiteral("Hibernate"));
    // Positions 2 and 3 hold the heating and cooling boxes, so hibernate comes right after them.
    row.layout->insertWidget(4, cbParameter1);
    connect(cbParameter1, &QCheckBox::toggled, this, [this] { HibernateChange(); });
    rectConditions = named<QWidget>(panel, QStringLiteral("rectConditions"));
    auto *cl = new QVBoxLayout(rectConditions);
    cl->setContentsMargins(24, 0, 0, 0);
    pl->addWidget(rectConditions);
    into->addWidget(panel);
}

// The height is a state more than a measure: it is kept in presetHeight, where the mask and the
// count are read from, and here it only decides whether the panel is shown and enabled.
void TframeHCQ::setPresetHeight(int preset, int height)
{
    presetHeight[size_t(preset - 1)] = height;
    // For preset 8 the panel around the row is taken, so the conditions disappear with it.
    QWidget *panel = preset == 8 ? rectPreset[7]->parentWidget() : rectPreset[size_t(preset - 1)];
    panel->setVisible(height > kPresetAbsent);
    panel->setEnabled(height > kPresetAbsent);
}

void TframeHCQ::showSetpointText(int preset, int halves)
{
    // The cooling setpoint isn't kept on screen by itself: it is the heating setpoint plus the
    // member's difference, both in half degrees. With 40 and a difference of 4 the text shows 20
    // and 22 degrees.
    const int difference = climate::MemberInt(QStringLiteral("MODINFO14"));
    lblSetpunt[size_t(preset - 1)]->setText(QStringLiteral("Verwarmen: %1 - Koelen: %2")
                                                .arg(climate::SetpointText(halves), climate::SetpointText(halves + difference)));
}

// ---------------------------------------------------------------------------
// Fill

bool TframeHCQ::PresetRowsComplete() const
{
    trv::DataSet *ds = lines.Lines();
    if (!ds || !ds->active())
        return false;
    DataModuleKVS->SelDataSet = ds;
    ds->setFilter(QStringLiteral("ActionNr = %1 or (ActionNr >= %2 and ActionNr <= %3)")
                      .arg(kMaskLine)
                      .arg(kFirstPresetLine)
                      .arg(kLastPresetLine));
    ds->setFiltered(true);
    // One flag per line number up to 23, so a row that occurs twice can't make up for a missing
    // one.
    std::vector<bool> seen(kLastPresetLine + 1, false);
    for (ds->first(); !ds->eof(); ds->next()) {
        const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
        if (nr >= 0 && nr <= kLastPresetLine)
            seen[size_t(nr)] = true;
    }
    if (!seen[kMaskLine])
        return false;
    for (int nr = kFirstPresetLine; nr <= kLastPresetLine; ++nr)
        if (!seen[size_t(nr)])
            return false;
    return true;
}

// Rebuilds the tab from the rows. It expects Loading to be set: the boxes it ticks would otherwise
// call their handlers and write the values back to the table and the module.
void TframeHCQ::FillPresets()
{
    trv::DataSet *ds = lines.Lines();
    const bool complete = PresetRowsComplete();
    // Without the rows the module's presets are unknown: shown as a fresh
    // member's, disabled, and nothing is written.
    rectPresets->setEnabled(complete);
    loNewPreset->setEnabled(complete);
    // Stays 0 without complete rows, so presets 3 to 8 are shown as absent.
    NOfComforts = 0;
    if (complete) {
        ds->setFilter(QStringLiteral("ActionNr = %1").arg(kMaskLine));
        ds->first();
        NOfComforts = trv::currentInt(ds, QStringLiteral("DATAAD"));
    }
    // 255 has all eight bits set, which leaves no preset to add.
    loNewPreset->setVisible(NOfComforts != 255);

    trv::DataSet *m = SharedMembers();
    // The member mirrors the mask in MODINFO3..8: the fields that differ
    // are stored in one write of the row, not one each.
    std::vector<std::pair<QString, int>> mirrors;
    for (int preset = 3; preset <= 8; ++preset) {
        // Preset p is bit p-1: a mask of 7 means presets 1, 2 and 3, and 131 means 1, 2 and 8.
        const bool present = (NOfComforts & (1 << (preset - 1))) != 0;
        setPresetHeight(preset, present ? kPresetShown : kPresetAbsent);
        const QString field = presetField("MODINFO", preset);
        const int mirror = present ? -1 : 0;
        // Nothing is mirrored from an incomplete table, as a mask of 0 there would wipe the
        // member's fields.
        if (complete && m && trv::currentInt(m, field) != mirror)
            mirrors.emplace_back(field, mirror);
    }
    if (!mirrors.empty())
        page.StoreTogether(QStringLiteral("FillPresets"), [&] {
            page.Edit(m, QStringLiteral("FillPresets"), [&] {
                for (const auto &[field, mirror] : mirrors)
                    m->fieldByName(field).setAsInteger(mirror);
            });
        });

    cbParameter1->setChecked(climate::MemberInt(QStringLiteral("PARAM1")) != 0);
    // Called by hand because an unchanged box gives no signal. It comes after the loop above,
    // since it may replace the height just set for preset 8.
    HibernateChange();
    // Counted from the panels just set, not from those of the member before.
    ShowPresetCount();

    // Starts at zero, so without complete rows each bar and box gets an empty value.
    std::array<int, 16> data{};
    if (complete) {
        ds->setFilter(QStringLiteral("ActionNr >= %1 and ActionNr <= %2").arg(kFirstPresetLine).arg(kLastPresetLine));
        for (ds->first(); !ds->eof(); ds->next()) {
            const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
            data[size_t(nr - kFirstPresetLine)] = trv::currentInt(ds, QStringLiteral("DATAAD"));
        }
    }
    for (int preset = 1; preset <= 8; ++preset) {
        const size_t i = size_t(preset - 1);
        barPreset[i]->Load(data[2 * i]);
        // A bar below its range (an empty line) shows its minimum.
        showSetpointText(preset, tbPreset[i]->value());
        // In the mode value, 1 is heating and 2 is cooling, so 3 ticks both boxes.
        cbHeatingActive[i]->setChecked((data[2 * i + 1] & 1) != 0);
        cbCoolingActive[i]->setChecked((data[2 * i + 1] & 2) != 0);
    }
}

void TframeHCQ::ShowPresetCount()
{
    // Starts at 2 for presets 1 and 2, which have no presence test. With presets 3 and 8 shown the
    // label reads 4/8.
    int count = 2;
    for (int preset = 3; preset <= 8; ++preset)
        count += PresetHeight(preset) >= kPresetShown ? 1 : 0;
    lblNOfComforts->setText(QStringLiteral("%1/8 actief").arg(count));
}

// ---------------------------------------------------------------------------
// Writing the preset lines

bool TframeHCQ::writePresetLine(int preset, int offset, const QString &method, const std::function<void(trv::DataSet *)> &fill)
{
    // Stores one line of a preset and programs it. Offset 0 is the setpoint line, 1 the mode line;
    // fill sets the fields. The result is true only when the row was stored and ProgramALine
    // reported success.
    bool ok = false;
    page.Guard(method, [&] {
        if (!PresetRowsComplete())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the preset lines are missing"));
        trv::DataSet *ds = lines.Lines();
        // Set after the check above, which leaves its own filter on the lines. The preset number
        // selects that preset's section.
        FilterNr = preset;
        SetSectionFilter();
        ds->first();
        if (offset)
            ds->next();
        // Preset 3 with offset 1 gives 8 + 4 + 1 = 13. The row reached by position is compared
        // with this number before the edit, so a different row is refused instead of overwritten.
        const int line = kFirstPresetLine + 2 * (preset - 1) + offset;
        if (trv::currentInt(ds, QStringLiteral("ACTIONNR")) != line)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 not found").arg(line));
        if (!page.Edit(ds, method, [&] { fill(ds); }))
            return;
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        ok = dmBusConnection->ProgramALine(true);
    });
    // The conditions stay the section the programming image and the line
    // operations work on.
    FilterNr = climate::kConditionFilter;
    // Placed after the guarded part so that the conditions are selected again also when that part
    // returned early.
    SetSectionFilter();
    return ok;
}

void TframeHCQ::ChangeSetpoint(int preset, int halves)
{
    if (Loading)
        return;
    const size_t i = size_t(preset - 1);
    // The heating setpoint goes to DATAAD and the cooling one to DATAGR: 40 half degrees with a
    // difference of 4 are stored as 40 and 44.
    writePresetLine(preset, 0, QStringLiteral("ChangeSetpoint"), [&](trv::DataSet *ds) {
        ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
        ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(halves);
        ds->fieldByName(QStringLiteral("DATAGR")).setAsInteger(climate::MemberInt(QStringLiteral("MODINFO14")) + halves);
        ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
    });
    // A preset does at least one of the two: heating by default.
    if (!cbHeatingActive[i]->isChecked() && !cbCoolingActive[i]->isChecked())
        cbHeatingActive[i]->setChecked(true);
    // CurrentPreset comes from the module's last report. Only a change to the preset now in use
    // brings up the notice.
    if (preset == CurrentPreset)
        rectAutoStart->ShowAutoStart(preset);
}

void TframeHCQ::ChangePresetMode(int preset)
{
    if (Loading)
        return;
    const size_t i = size_t(preset - 1);
    const bool heating = cbHeatingActive[i]->isChecked(), cooling = cbCoolingActive[i]->isChecked();
    // With both off, nothing is written, and Refill puts back the box just cleared from the stored
    // line.
    if (!heating && !cooling) {
        trv::prompts().message(QStringLiteral("Verwarmen EN koelen samen uitzetten kan niet."));
        Refill();
        return;
    }
    writePresetLine(preset, 1, QStringLiteral("ChangePresetMode"), [&](trv::DataSet *ds) {
        ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
        // The same coding FillPresets reads: 1 for heating, 2 for cooling, 3 for both.
        ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger((heating ? 1 : 0) + (cooling ? 2 : 0));
        ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
    });
}

// ---------------------------------------------------------------------------
// Adding, removing, the mask

void TframeHCQ::Image6Click()
{
    if (!PresetRowsComplete())
        return;
    // Takes the lowest free number, so gaps are filled first: with 3 and 5 present, preset 4 is
    // added. One press adds one preset.
    for (int preset = 3; preset <= 8; ++preset) {
        if (PresetHeight(preset) != kPresetAbsent)
            continue;
        setPresetHeight(preset, kPresetShown);
        // A preset added heats.
        cbHeatingActive[size_t(preset - 1)]->setChecked(true);
        break;
    }
    WritePresetMask();
}

void TframeHCQ::RemovePreset(int preset)
{
    // Presets 1 and 2 can't be removed, and without complete rows there is no mask to write.
    if (preset < 3 || preset > 8 || !PresetRowsComplete())
        return;
    // Hibernate off first: it would otherwise put a present preset 8 back.
    if (preset == 8)
        cbParameter1->setChecked(false);
    setPresetHeight(preset, kPresetAbsent);
    WritePresetMask();
}

void TframeHCQ::WritePresetMask()
{
    // The mask is built from the panel heights, so callers have to set these first. It starts at
    // 3, the bits of presets 1 and 2; with 3 and 8 present it becomes 3 + 4 + 128 = 135.
    int mask = 3;
    for (int preset = 3; preset <= 8; ++preset)
        if (PresetHeight(preset) >= kPresetShown)
            mask += 1 << (preset - 1);
    page.Guard(QStringLiteral("WritePresetMask"), [&] {
        if (!PresetRowsComplete())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line 4 is missing"));
        NOfComforts = mask;
        trv::DataSet *ds = lines.Lines();
        ds->setFilter(QStringLiteral("ActionNr = %1").arg(kMaskLine));
        ds->first();
        if (!page.Edit(ds, QStringLiteral("WritePresetMask"), [&] {
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
                ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(mask);
            }))
            return;
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        dmBusConnection->ProgramALine(false);
    });
    ShowPresetCount();
    // Reads the rows again, so the tab shows the stored mask even when the edit was refused.
    Refill();
}

// ---------------------------------------------------------------------------
// Hibernate

void TframeHCQ::HibernateChange()
{
    const bool on = cbParameter1->isChecked();
    // The parameter is stored only on a user's change, not when the fill sets the box.
    if (!Loading)
        TFrameHelper::ChangeParameter(1, on);
    // The panel follows the box also while the editor fills it.
    if (on) {
        setPresetHeight(8, kPresetHibernate);
        rectConditions->show();
    } else if (NOfComforts > 128) {
        // The test on NOfComforts asks for bit 7, preset 8: without it the mask is 127 at most,
        // and with it at least 131, as presets 1 and 2 are always in. Preset 8 thus stays as an
        // ordinary preset when hibernate is switched off.
        setPresetHeight(8, kPresetShown);
        rectConditions->hide();
    } else {
        // Preset 8 isn't in the mask, so its height is left as the caller set it.
        rectConditions->hide();
    }
}

void TframeHCQ::imgStartHibernateClick()
{
    if (!PresetRowsComplete())
        return;
    cbHeatingActive[7]->setChecked(true);
    // Ticking the box runs HibernateChange, which stores the parameter and opens the panel. The
    // two lines below repeat the panel part for a box that was already ticked and gives no signal.
    cbParameter1->setChecked(true);
    setPresetHeight(8, kPresetHibernate);
    rectConditions->show();
    // Comes last because the mask is taken from the height just set.
    WritePresetMask();
}

void TframeHCQ::insertIntoPanel()
{
    // Zero or less means the section has no free line, and the pick isn't opened.
    const int line = FirstFreeLine();
    if (line <= 0)
        return;
    TLinePick pick{1, TPickRequest::Line, {}, -1};
    // The first condition makes preset 8 the hibernate preset, once it is
    // chosen: a pick closed without a choice stores and sends nothing. The
    // programming that follows the choice sends the parameters.
    if (line == 1 && FilterNr == climate::kConditionFilter)
        pick.chosen = [this] { SetMemberFlag(page, QStringLiteral("PARAM1"), true, QStringLiteral("insertIntoPanel")); };
    lines.InsertALine(line, pick, kPanel);
}

void TframeHCQ::deleteCondition(int line)
{
    // The number doesn't matter, because the whole section is searched for conditions that remain.
    Q_UNUSED(line);
    if (FilterNr != climate::kConditionFilter || climate::MemberInt(QStringLiteral("PARAM1")) == 0)
        return;
    // Hibernate ends with its last condition, not with line 1 while others
    // still hold conditions.
    trv::DataSet *ds = lines.Lines();
    SetSectionFilter();
    // One line with an ACTIONID is enough to keep hibernate on. The deleted line therefore has to
    // be empty in the table before this runs, or it would count as a condition itself.
    for (ds->first(); !ds->eof(); ds->next())
        if (!trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            return;
    TFrameHelper::ChangeParameter(1, false);
    Refill();
}

// ---------------------------------------------------------------------------
// Recall

void TframeHCQ::RecallPreset(int preset)
{
    // Preset 3, for example, is recalled with code 13. No row is changed; the command only goes to
    // the module.
    const int code = RecallCode(preset);
    if (!code)
        return;
    page.Guard(QStringLiteral("imgbtnStartPresetClick"), [&] {
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        dmBusConnection->SendDS(code, true, 0);
    });
}
