// The air-conditioning interface's Presets tab: eight presets of on/off,
// mode, air flow and set temperature, their names, adding and removing
// presets 3..8, preset 8 as the hibernate preset with its conditions,
// recalling a preset and re-sending the preset in force after a change.
#include "bus/TRV_BusConnection.h"
#include "editors/hvq/frHVQ.h"

#include "data/DataMod.h"
#include "data/uFrameHelper.h"
#include "editors/climate/ClimateSteps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/ScreenTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::checkBox;
using trv::ui::comboBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// The data-select code that recalls preset 1..8.
constexpr int kHVQRecallCodes[8] = {11, 12, 13, 14, 5, 6, 7, 8};
// Preset 8's panel with the hibernate conditions under it.
constexpr int kHibernateHeight = 121;

// Null until the data module exists. onPreset answers false then, so the methods below use this
// pointer only after onPreset has returned true.
trv::DataSet *presetRows()
{
    return DataModuleKVS ? DataModuleKVS->cdsHVQPRESET : nullptr;
}

// Used only in log texts here; the preset rows are not searched by it.
QString memberId()
{
    return trv::currentText(DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr, QStringLiteral("MEMBERID"));
}

// The member's preset row p made current; false when there is none.
bool onPreset(int preset)
{
    // The search goes by PRESETNR alone, so the table has to hold the rows of just the member
    // shown. The cursor moved is the shared one: callers read or edit the row straight after this
    // call, before another preset is looked up.
    trv::DataSet *ds = presetRows();
    if (!ds || !ds->active())
        return false;
    // A filter left on the table could hide the row wanted. It is not put back afterwards.
    ds->setFiltered(false);
    return ds->locate(QStringLiteral("PRESETNR"), {preset});
}

QStringList temperatureItems()
{
    // The item's index is the set temperature in half degrees and goes into SETTMP unchanged: item
    // 43 reads 21.5 and item 60, the last, reads 30. Item 0 is the caption and stands for no
    // temperature chosen. Another step or another first item would change the meaning of every
    // stored value.
    QStringList items{QStringLiteral("Temperatuur")};
    for (int halves = 1; halves <= 60; ++halves)
        items << QString::number(halves / 2.0);
    return items;
}

} // namespace

// Preset 1 gives 11 and preset 5 gives 5. A number outside 1 to 8 gives 0, which RecallPreset
// takes as nothing to send.
int TframeHVQ::RecallCode(int preset)
{
    return preset >= 1 && preset <= 8 ? kHVQRecallCodes[preset - 1] : 0;
}

// ---------------------------------------------------------------------------
// Screen

void TframeHVQ::buildPresets(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    auto *top = new QHBoxLayout;
    imgAddPreset = EditorImage(tab, QStringLiteral("imgAddPreset"), QStringLiteral("+"),
                               QStringLiteral("Een (standaard) Preset toevoegen"));
    top->addWidget(imgAddPreset);
    lblNOfPresets = label(tab, QStringLiteral("lblNOfPresets"));
    top->addWidget(lblNOfPresets, 1);
    imgStartHibernate = EditorImage(tab, QStringLiteral("imgStartHibernate"), QStringLiteral("\u263E"),
                                    QStringLiteral("Hibernate functie activeren"));
    top->addWidget(imgStartHibernate);
    v->addLayout(top);
    connect(imgAddPreset, &QPushButton::clicked, this, [this] { imgAddPresetClick(); });
    connect(imgStartHibernate, &QPushButton::clicked, this, [this] { imgStartHibernateClick(); });

    // Presets 1 and 2 always exist; the others are made when they come
    // into use (MakePresetRow), each in its place among these.
    presetRowsLayout = new QVBoxLayout;
    presetRowsLayout->setContentsMargins(0, 0, 0, 0);
    v->addLayout(presetRowsLayout);
    // buildPresetRow puts the row into presetRowsLayout and parents it to presetsContent, so both
    // must be set before this loop.
    for (int preset = 1; preset <= 2; ++preset)
        buildPresetRow(preset);

    auto *note = label(tab, QStringLiteral("lblPresetNote"),
                       QStringLiteral("Hou rekening met de beperkingen/mogelijkheden van je toestel(len) bij de instellingen van "
                                      "een preset. Misschien zijn de mogelijkheden van jouw toestel beperkt. (Zo zijn bij een "
                                      "bepaalde mode misschien niet alle types Airflow beschikbaar) Na het activeren van een "
                                      "foutief ingestelde preset, herstelt het systeem zichzelf. De uiteindelijke instelling "
                                      "kan dan anders zijn dan jouw ingestelde waarden."));
    note->setWordWrap(true);
    v->addWidget(note);
    v->addStretch();
}

// The position in a list is the value stored in ONOFF, MODE or AIRFLOW, with the caption at 0:
// "Koelen" is stored as MODE 2. Items may be translated but not reordered, and a new one belongs
// at the end. The lists are built once and shared by all rows.
const std::array<QStringList, 3> &TframeHVQ::PresetLists()
{
    // In the program's language like every other screen; the table gives
    // the other languages.
    static const std::array<QStringList, 3> lists{
        QStringList{QStringLiteral("Kies:Aan/Uit"), QStringLiteral("Stop"), QStringLiteral("Werking")},
        QStringList{QStringLiteral("Kies:Modus"), QStringLiteral("Auto"), QStringLiteral("Koelen"), QStringLiteral("Drogen"),
                    QStringLiteral("Verwarmen"), QStringLiteral("Ventilator")},
        QStringList{QStringLiteral("Kies:Luchtstroom"), QStringLiteral("Auto"), QStringLiteral("Stil"), QStringLiteral("Laag"),
                    QStringLiteral("Middel"), QStringLiteral("Hoog"), QStringLiteral("Middel-Laag"), QStringLiteral("Middel-Hoog")}};
    return lists;
}

// A row counts as made from the moment its rectPreset pointer is set, which is at the start of
// buildPresetRow and not at its end.
bool TframeHVQ::PresetRowMade(int preset) const
{
    return preset >= 1 && preset <= 8 && rectPreset[size_t(preset - 1)];
}

// May be called again at no cost: a row already made, or a number outside 1 to 8, returns at once.
// Code that needs a control of row 8 calls this first, since those pointers are null until then.
void TframeHVQ::MakePresetRow(int preset)
{
    if (preset < 1 || preset > 8 || PresetRowMade(preset))
        return;
    // Holds to the end of the method, so the fill below can set the lists and the hibernate box
    // without ProgramPresetItem or cbHibernateChange storing the values just read.
    const TLoadingScope loading(Loading);
    buildPresetRow(preset);
    QWidget *row = rectPreset[size_t(preset - 1)];
    // Shown by the fill (a row made before the tab shows would show with it).
    row->setVisible(false);
    if (preset == 8) {
        // Folded until the hibernate is on.
        loMainConditions->hide();
        loMainConditions->setEnabled(false);
        // A status report may have come in before these icons existed; ShowTemp kept its bits in
        // conditionBits, and they are shown now.
        showConditionStates();
    }
    trv::shell::TranslatePart(row);
    // Before the editor's first fill there is nothing to show yet and that fill will reach this
    // row. A row made later has missed it and fills itself here.
    if (!filledOnce)
        return;
    page.Guard(QStringLiteral("Refill/Preset") + QString::number(preset), [&] {
        fillPresetRow(preset);
        if (preset == 8) {
            // If this changes the box, cbHibernateChange runs and calls ShowHibernate, which calls
            // MakePresetRow(8) again. That call returns at once because the row is already made,
            // so the chain ends there.
            cbHibernate->setChecked(memberInt(QStringLiteral("PARAM1")) != 0);
            fillConditions();
        }
    });
}

// Does not check its argument: the preset must be 1 to 8 and its row not yet made, or the pointers
// of the existing row would be overwritten. MakePresetRow makes that check.
void TframeHVQ::buildPresetRow(int preset)
{
    QWidget *parent = presetsContent;
    const size_t i = size_t(preset - 1);
    const QString n = QString::number(preset);
    // Must be set before buildConditions runs further down. Its wireSection asks for Line(8) to
    // Line(11), and Line calls MakePresetRow(8); only because this pointer is set does that call
    // return instead of building the row a second time.
    rectPreset[i] = named<QWidget>(parent, QStringLiteral("rectPreset") + n);
    auto *panel = new QVBoxLayout(rectPreset[i]);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->addWidget(label(rectPreset[i], QStringLiteral("lblPresetNr") + n, n + QStringLiteral(".")));
    lblPreset[i] = label(rectPreset[i], QStringLiteral("lblPreset") + n);
    lblPreset[i]->setFixedWidth(90);
    row->addWidget(lblPreset[i]);
    cmbOnOffPreset[i] = comboBox(rectPreset[i], QStringLiteral("cmbOnOffPreset") + n);
    cmModePreset[i] = comboBox(rectPreset[i], QStringLiteral("cmModePreset") + n);
    cmAirFlowPreset[i] = comboBox(rectPreset[i], QStringLiteral("cmAirFlowPreset") + n);
    cmbSetTmpPreset[i] = comboBox(rectPreset[i], QStringLiteral("cmbSetTmpPreset") + n, temperatureItems());
    cmbSetTmpPreset[i]->setMaxVisibleItems(20);
    const auto &[onOff, mode, airFlow] = PresetLists();
    // Filled before the signals are connected: the first item added to an empty list moves its
    // index from -1 to 0, which would otherwise arrive at ProgramPresetItem as a choice.
    cmbOnOffPreset[i]->addItems(onOff);
    cmModePreset[i]->addItems(mode);
    cmAirFlowPreset[i]->addItems(airFlow);
    // Pairs each list with the column its index is stored in. The handler connected below passes
    // that column name on to ProgramPresetItem.
    const std::pair<QComboBox *, const char *> fields[] = {
        {cmbOnOffPreset[i], "ONOFF"}, {cmModePreset[i], "MODE"}, {cmAirFlowPreset[i], "AIRFLOW"}, {cmbSetTmpPreset[i], "SETTMP"}};
    // Each list as wide as its longest choice in the language of the
    // screens; where the row has no room for the four side by side (a longer
    // translation, a narrow screen) they go on in a second line.
    auto *lists = new trv::ui::FlowLayout(nullptr, 6, 2);
    row->addLayout(lists, 1);
    for (const auto &[box, field] : fields) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
        lists->addWidget(box);
        const QString name = QString::fromLatin1(field);
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, name, preset](int index) { ProgramPresetItem(name, index, preset); });
    }
    imgbtnStartPreset[i] = EditorImage(rectPreset[i], QStringLiteral("imgbtnStartPreset") + n, QStringLiteral("\u25B6"),
                                       QStringLiteral("Activeer deze preset"));
    imgChangePreset[i] = EditorImage(rectPreset[i], QStringLiteral("imgChangePreset") + n, QStringLiteral("\u270E"),
                                     QStringLiteral("Wijzig de naam van deze preset"));
    row->addWidget(imgbtnStartPreset[i]);
    row->addWidget(imgChangePreset[i]);
    connect(imgbtnStartPreset[i], &QPushButton::clicked, this, [this, preset] { RecallPreset(preset); });
    connect(imgChangePreset[i], &QPushButton::clicked, this, [this, preset] { ShowRenamePreset(preset); });
    if (preset >= 3) {
        imgDelPreset[i] = EditorImage(rectPreset[i], QStringLiteral("imgDelPreset") + n, QStringLiteral("\u2716"),
                                      QStringLiteral("Verwijder deze Preset"));
        row->addWidget(imgDelPreset[i]);
        connect(imgDelPreset[i], &QPushButton::clicked, this, [this, preset] { RemovePreset(preset); });
    } else {
        // Presets 1 and 2 always exist: room for the image, nothing to press.
        row->addWidget(EditorImageRoom(rectPreset[i]));
    }
    row->addStretch();
    panel->addLayout(row);
    // Only row 8 carries the hibernate box and the conditions, so cbHibernate and loMainConditions
    // exist only once this row does.
    if (preset == 8) {
        cbHibernate = checkBox(rectPreset[i], QStringLiteral("cbHibernate"), QStringLiteral("Hibernate"));
        auto *hibernate = new QHBoxLayout;
        hibernate->setContentsMargins(24, 0, 0, 0);
        hibernate->addWidget(cbHibernate);
        hibernate->addStretch();
        panel->addLayout(hibernate);
        connect(cbHibernate, &QCheckBox::toggled, this, [this] { cbHibernateChange(); });
        panel->addWidget(buildConditions(rectPreset[i]));
    }
    // The place is the number of rows already made with a lower preset number. With rows 1, 2 and
    // 5 present, row 4 goes in at 2, between rows 2 and 5.
    int at = 0;
    for (int before = 1; before < preset; ++before)
        at += PresetRowMade(before) ? 1 : 0;
    presetRowsLayout->insertWidget(at, rectPreset[i]);
}

// ---------------------------------------------------------------------------
// Fill

void TframeHVQ::fillPresets()
{
    // Gets eight names, an empty one for a missing row, so that a name's place keeps matching its
    // preset number in the Reset and Set lists.
    presetNames.clear();
    trv::DataSet *ds = presetRows();
    for (int preset = 1; preset <= 8; ++preset) {
        const bool row = onPreset(preset);
        if (!row)
            trv::logError(page.Where(QStringLiteral("Refill")),
                          QStringLiteral("no preset %1 for %2").arg(preset).arg(memberId()));
        presetNames << (row ? trv::currentText(ds, QStringLiteral("DESCR")) : QString());
        if (preset >= 3) {
            const bool inUse = row && trv::currentInt(ds, QStringLiteral("ACTIVE")) != 0;
            if (inUse) {
                // Adds to the count already there and leaves out presets 1 and 2, so the starting
                // value has to be set before this method runs.
                ++NOfPresets;
                MakePresetRow(preset);
            }
            if (preset == 8)
                imgStartHibernate->setVisible(!inUse);
        }
        // A row once made is kept when its preset goes out of use; fillPresetRow then hides and
        // disables it.
        if (PresetRowMade(preset))
            fillPresetRow(preset);
    }
    // The Reset and Set lists may not have been made yet.
    if (cmbResetComf)
        fillResetSetLists();
}

// Setting the lists fires their change handlers, so Loading must be set by the caller; otherwise
// the values read would be written straight back.
void TframeHVQ::fillPresetRow(int preset)
{
    const size_t i = size_t(preset - 1);
    trv::DataSet *ds = presetRows();
    const bool row = onPreset(preset);
    // Reads the row onPreset has just made current. Without a row each value is 0, which puts the
    // lists on their captions.
    auto value = [&](const char *field) { return row ? trv::currentInt(ds, QString::fromLatin1(field)) : 0; };
    lblPreset[i]->setText(row ? trv::currentText(ds, QStringLiteral("DESCR")) : QString());
    cmbSetTmpPreset[i]->setCurrentIndex(value("SETTMP"));
    cmbOnOffPreset[i]->setCurrentIndex(value("ONOFF"));
    cmModePreset[i]->setCurrentIndex(value("MODE"));
    cmAirFlowPreset[i]->setCurrentIndex(value("AIRFLOW"));
    // A preset without its row cannot be edited.
    rectPreset[i]->setEnabled(row);
    // Presets 1 and 2 stay visible whatever ACTIVE says. From 3 on, ACTIVE decides both visibility
    // and use, replacing the enabling just above.
    if (preset >= 3) {
        const bool inUse = row && value("ACTIVE") != 0;
        rectPreset[i]->setEnabled(inUse);
        rectPreset[i]->setVisible(inUse);
    }
}

void TframeHVQ::fillResetSetLists()
{
    for (QComboBox *list : {cmbResetComf, cmbSetComf}) {
        // Clearing loses the choice, so fillResetSetLines has to run after this to set it again
        // from DATAAD. With "Selecteer" at 0, an item's index equals its preset number.
        list->clear();
        list->addItem(QStringLiteral("Selecteer"));
        list->addItems(presetNames);
    }
}

// ---------------------------------------------------------------------------
// Storing

void TframeHVQ::ProgramPresetItem(const QString &field, int value, int preset)
{
    if (Loading)
        return;
    const QString what = field + QStringLiteral(", ") + QString::number(preset) + QStringLiteral(", ") + QString::number(value)
                         + QStringLiteral(" for ") + memberId();
    trv::DataSet *ds = presetRows();
    bool found = false;
    page.Guard(QStringLiteral("ProgramPresetItem"), [&] { found = onPreset(preset); });
    if (!found) {
        trv::logError(page.Where(QStringLiteral("ProgramPresetItem/Not located")), what);
        return;
    }
    if (!page.Edit(ds, QStringLiteral("ProgramPresetItem/") + what, [&] { ds->fieldByName(field).setAsInteger(value); }))
        return;
    // Only a change to the preset the last accepted status report named as in force leads to the
    // re-send panel. Other presets are just stored, and a failed edit has returned already.
    if (preset == CurrentPreset)
        ShowAutoStart(preset);
}

// ---------------------------------------------------------------------------
// Recall and the re-send of the preset in force

void TframeHVQ::RecallPreset(int preset)
{
    // CurrentPreset is not touched by a recall; ShowTemp sets it when the module reports the
    // preset in force.
    const int code = RecallCode(preset);
    if (!code)
        return;
    page.Guard(QStringLiteral("imgbtnStartPresetClick"), [code] { BusLink().SendDS(code, true, 0); });
}

void TframeHVQ::ShowAutoStart(int preset)
{
    rectAutoStart->ShowAutoStart(preset);
}

void TframeHVQ::HideAutoStart()
{
    rectAutoStart->HideAutoStart();
}

// ---------------------------------------------------------------------------
// Adding, removing, hibernate, names

void TframeHVQ::imgAddPresetClick()
{
    trv::DataSet *ds = presetRows();
    // Takes the lowest preset not in use, which may be 8: it then serves as an ordinary preset,
    // since the hibernate parameter is not set here. With all eight in use the loop ends and
    // nothing changes.
    for (int preset = 1; preset <= 8; ++preset) {
        bool free = false;
        // A row that cannot be read is passed over, never retried.
        page.Guard(QStringLiteral("imgAddPresetClick"), [&] { free = onPreset(preset) && trv::currentInt(ds, QStringLiteral("ACTIVE")) == 0; });
        if (!free)
            continue;
        page.Edit(ds, QStringLiteral("imgAddPresetClick"), [&] { ds->fieldByName(QStringLiteral("ACTIVE")).setAsInteger(-1); });
        // Making the row visible is left to the fill, which finds ACTIVE set. It runs after a
        // failed edit too, and no further preset is tried.
        Refill();
        return;
    }
}

void TframeHVQ::RemovePreset(int preset)
{
    if (preset < 3 || preset > 8)
        return;
    // Only ACTIVE is cleared. The row keeps its name and settings, and they come back when the
    // preset is added again.
    ProgramPresetItem(QStringLiteral("ACTIVE"), 0, preset);
    // Without preset 8 there is no hibernate.
    if (preset == 8)
        TFrameHelper::ChangeParameter(1, false);
    Refill();
}

void TframeHVQ::imgStartHibernateClick()
{
    ProgramPresetItem(QStringLiteral("ACTIVE"), -1, 8);
    // The box in the next line exists only once row 8 is made. The loading scope inside this call
    // has ended on return, so ticking the box does reach ChangeParameter. A box already ticked
    // gives no signal and sends nothing.
    MakePresetRow(8);
    cbHibernate->setChecked(true);
    Refill();
}

void TframeHVQ::cbHibernateChange()
{
    if (!Loading)
        TFrameHelper::ChangeParameter(1, cbHibernate->isChecked());
    // Also runs while loading, so that the panel follows a box set by the fill.
    ShowHibernate();
}

void TframeHVQ::ShowHibernate()
{
    if (memberInt(QStringLiteral("PARAM1")) == -1)
        MakePresetRow(8);
    // Read after MakePresetRow, which is what sets this pointer when the hibernate is on.
    QWidget *panel = rectPreset[7];
    if (!panel)
        return; // not in use: nothing to show
    if (memberInt(QStringLiteral("PARAM1")) == -1) {
        panel->setVisible(true);
        panel->setEnabled(true);
        panel->setMinimumHeight(kHibernateHeight);
        loMainConditions->setVisible(true);
        loMainConditions->setEnabled(true);
        return;
    }
    panel->setMinimumHeight(0);
    // With the hibernate off, preset 8 can still be in use as an ordinary preset: its row stays
    // and only the conditions are folded away.
    bool inUse = false;
    page.Guard(QStringLiteral("ShowHibernate"), [&] { inUse = onPreset(8) && trv::currentInt(presetRows(), QStringLiteral("ACTIVE")) == -1; });
    if (!inUse)
        return; // as the fill left it
    panel->setVisible(true);
    panel->setEnabled(true);
    loMainConditions->setVisible(false);
    loMainConditions->setEnabled(false);
}

void TframeHVQ::ShowRenamePreset(int preset)
{
    ChangePName = preset;
    // The edit keeps the text it had.
    rectChangePresetName->ShowFor(preset, rectChangePresetName->edPresetName->text());
}

void TframeHVQ::SavePresetName(int preset, const QString &name)
{
    trv::DataSet *ds = presetRows();
    bool found = false;
    page.Guard(QStringLiteral("btnSavePresetnameClick"), [&] { found = onPreset(preset); });
    if (!found) {
        trv::logError(page.Where(QStringLiteral("btnSavePresetnameClick")), QString::number(preset));
        return;
    }
    page.Edit(ds, QStringLiteral("btnSavePresetnameClick"), [&] { ds->fieldByName(QStringLiteral("DESCR")).setAsString(name); });
    // The name also stands in the Reset and Set lists, which the fill rebuilds. After a failed
    // edit the fill shows the stored name again.
    Refill();
}
