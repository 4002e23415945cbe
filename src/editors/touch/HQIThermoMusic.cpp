// The thermostat and music pages of the touchscreen display editor. The
// thermostat screen shows a temperature sensor (QTH: four comfort presets,
// a manual mode and a member that signals heating; HCQ: eight presets) and
// the preset names, which the panel and the sensor share: a name typed here
// is also the sensor's. The music screen drives a player; its eight source
// texts and idle text are the panel's own.
#include "bus/TRV_BusConnection.h"
#include "editors/StoredTextBox.h"
#include "editors/display/DisplayTexts.h"
#include "editors/touch/frHQI.h"

#include "actions/frInsertMember.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kPresetLength = 8, kMusicLength = 16;
constexpr int kHCQ = 31, kQTH = 7;
const QString kPresetHint = QStringLiteral("Geef de gewenste tekst voor de geselecteerde comfort");
const QString kMusicHint = QStringLiteral("Vul de gewenste tekst in (max 16 karakters). <Enter> om op te slaan");

// The project's default name of preset n.
QString projectPreset(int n)
{
    return trv::currentText(DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr, QStringLiteral("PRESET") + QString::number(n));
}

// DATANAME of the shown member's row nr; empty without the row.
QString rowText(trv::DataSet *ds, int nr)
{
    auto c = ds->clone(true);
    if (!c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {TframeHQI::ShownMember(), nr}))
        return QString();
    return c->fieldByName(QStringLiteral("DATANAME")).asString();
}

} // namespace

TLineSetup TframeHQI::pageLine(QWidget *parent, const QString &box, const QString &suffix, const QString &caption)
{
    TLineSetup s;
    s.controls = BuildLine(parent, TLineNames{box, suffix}, caption, QString());
    s.controls.imgEdit->setObjectName(QStringLiteral("btnEdit") + suffix);
    s.controls.imgDelete->setObjectName(QStringLiteral("btnDelete") + suffix);
    // A long target text (larger while in focus) must not widen the editor.
    s.controls.lblDetail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return s;
}

QWidget *TframeHQI::buildThermoPage()
{
    auto *p = named<QWidget>(tcMain, QStringLiteral("tiThermo"));
    // In the tab control before its controls are made (see build).
    tcMain->addTab(p, QStringLiteral("Thermostaat"));
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(4, 4, 4, 4);

    rectThermoTexts = named<QGroupBox>(p, QStringLiteral("rectThermoTexts"));
    rectThermoTexts->setTitle(QStringLiteral("Teksten"));
    auto *g = new QGridLayout(rectThermoTexts);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    // Captions and boxes in the order the panel shows them: presets 1 to 3,
    // the manual mode, preset 4; presets 5 to 8 below.
    auto addBox = [&](int i, const QString &caption, int row, int col) {
        QLabel *l = label(rectThermoTexts, QStringLiteral("lblPreset%1").arg(i < 8 ? QString::number(i + 1) : QStringLiteral("Man")),
                          caption);
        const QString name = i < 8 ? QStringLiteral("edPreset%1").arg(i + 1) : QStringLiteral("edPresetMan");
        edPreset[size_t(i)] = trv::ui::lineEdit(rectThermoTexts, name, QString(), kPresetHint);
        presetText[size_t(i)] = new TStoredTextBox(edPreset[size_t(i)], Loading,
                                                   [this, i](const QString &) { ProgramPresetText(i < 8 ? i + 1 : 0); }, kPresetLength);
        g->addWidget(l, row, col);
        g->addWidget(edPreset[size_t(i)], row + 1, col);
        if (i >= 4 && i < 8)
            lblPreset58[size_t(i - 4)] = l;
    };
    addBox(0, QStringLiteral("Comfort 1"), 0, 0);
    addBox(1, QStringLiteral("Comfort 2"), 0, 1);
    addBox(2, QStringLiteral("Comfort 3"), 0, 2);
    addBox(8, QStringLiteral("Manueel"), 0, 3);
    addBox(3, QStringLiteral("Comfort 4"), 0, 4);
    for (int i = 4; i < 8; ++i)
        addBox(i, QStringLiteral("Comfort %1").arg(i + 1), 2, i - 4);
    v->addWidget(rectThermoTexts);

    std::vector<TLineSetup> setups;
    rectThermoSensor = named<QGroupBox>(p, QStringLiteral("rectThermoSensor"));
    rectThermoSensor->setTitle(QStringLiteral("Sensor"));
    auto *sl = new QVBoxLayout(rectThermoSensor);
    setups.push_back(pageLine(rectThermoSensor, QStringLiteral("cbThermoSensor"), QStringLiteral("ThermoSensor"), QStringLiteral("Sensor")));
    sl->addWidget(setups.back().controls.row);
    // The sensor's kind (never shown; it sets the page's layout).
    cbParameter[3] = checkBox(rectThermoSensor, QStringLiteral("cbParameter3"), QStringLiteral("HCQ sensor"));
    cbParameter[3]->hide();
    WireParameterBox(cbParameter[3], 3, Loading);
    connect(cbParameter[3], &QCheckBox::toggled, this, [this] { thermoLayout(); });
    v->addWidget(rectThermoSensor);

    rectThermoHeat = named<QGroupBox>(p, QStringLiteral("rectThermoHeat"));
    rectThermoHeat->setTitle(QStringLiteral("Signali-satie"));
    auto *hl = new QVBoxLayout(rectThermoHeat);
    setups.push_back(pageLine(rectThermoHeat, QStringLiteral("cbThermoHeat"), QStringLiteral("ThermoHeat"), QStringLiteral("Verwarming")));
    hl->addWidget(setups.back().controls.row);
    v->addWidget(rectThermoHeat);

    btnZetTh = button(p, QStringLiteral("btnZetTh"), QStringLiteral("Zet scherm op het display"));
    connect(btnZetTh, &QPushButton::clicked, this, [this] { ShowScreen(hqi::TScreen::Thermostat); });
    auto *br = new QHBoxLayout;
    br->addStretch();
    br->addWidget(btnZetTh);
    v->addLayout(br);
    v->addStretch();

    // The sensor and the heating member go to the picker as Set at once.
    TPageSteps &s = Steps(TPage::Thermo);
    for (const TLineSetup &l : setups)
        s.detailLabels.push_back(l.controls.lblDetail);
    const TLineControls sensor = setups[0].controls, heat = setups[1].controls;
    for (TLineSetup &l : setups)
        l.controls.imgInsert = l.controls.imgEdit = nullptr;
    m_thermoSection = lines.AddSection(hqi::ThermoSensorRow, hqi::ThermoHeatRow, setups, TDetailText{false, false});
    for (int n : {1, 2}) {
        const TLineControls &c = n == 1 ? sensor : heat;
        connect(c.imgInsert, &QPushButton::clicked, this, [this, n] { InsertALine(n); });
        connect(c.imgEdit, &QPushButton::clicked, this, [this, n] { InsertALine(n); });
    }
    s.section = m_thermoSection;
    s.pick = [](int, TLinePick &p) { p.request = TPickRequest::SelectSet; };
    s.fill = [this] { fillThermo(); };
    s.pickerReturn = [this] { thermoReturned(); };
    s.program = [this] {
        BusLink().SendParameters();
        programRows(hqi::ThermoSensorRow, hqi::ThermoSpareRow);
    };
    s.programTexts = [this] {
        for (int i : {0, 1, 2, 3, 8, 4, 5, 6, 7}) {
            const int row = i < 8 ? hqi::PresetRow(i + 1) : hqi::ManualRow;
            const auto f = hqi::MemoryField(row);
            ProgramText(edPreset[size_t(i)]->text(), f->address, f->bank, f->words);
        }
    };
    return p;
}

void TframeHQI::thermoLayout()
{
    // An HCQ sensor has eight presets and no heating member.
    const bool hcq = cbParameter[3]->isChecked();
    rectThermoHeat->setVisible(!hcq);
    rectThermoHeat->setFixedHeight(hcq ? 0 : 56);
    rectThermoTexts->setFixedHeight(hcq ? 117 : 68);
    for (int i = 4; i < 8; ++i) {
        edPreset[size_t(i)]->setVisible(hcq);
        lblPreset58[size_t(i - 4)]->setVisible(hcq);
    }
}

void TframeHQI::programRows(int first, int last)
{
    trv::DataSet *ds = hqi();
    if (!ds || !ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table HQI is not open"));
    DataModuleKVS->SelDataSet = ds;
    ds->setFilter(SectionFilter(first, last));
    ds->setFiltered(true);
    ds->first();
    for (int nr = first; nr <= last && !ds->eof(); ++nr)
        BusLink().ProgramALine(true);
}

void TframeHQI::loadSensor()
{
    QString target;
    {
        auto c = hqi()->clone(true);
        if (c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {ShownMember(), hqi::ThermoSensorRow}))
            target = c->fieldByName(QStringLiteral("ACTIONID")).asString();
    }
    QString sensorId;
    QString version;
    if (!target.isEmpty()) {
        auto all = DataModuleKVS->cdsMembers->clone(true);
        if (all->locate(QStringLiteral("MEMBERID"), {target})) {
            sensorId = target;
            version = all->fieldByName(QStringLiteral("VERSION")).asString();
        }
    }
    // No sensor: the project's names, and no name typed here may land on a
    // sensor found for another member before.
    SensorID = sensorId;
    QStringList defaults;
    for (int n = 1; n <= 8; ++n)
        defaults << projectPreset(n);
    const QStringList names = display::TargetCaptions(SensorID, defaults);
    for (int n = 1; n <= 8; ++n)
        edPreset[size_t(n - 1)]->setText(names[n - 1].left(kPresetLength));
    if (!SensorID.isEmpty())
        cbParameter[3]->setChecked(version.startsWith(QStringLiteral("HCQ")));
}

void TframeHQI::fillThermo()
{
    lines.FillSection(m_thermoSection);
    trv::DataSet *ds = hqi();
    loadSensor();
    edPreset[8]->setText(rowText(ds, hqi::ManualRow).left(kPresetLength));
    // FillSection left SelDataSet on the rows of the page.
    lines.FilterSection(m_thermoSection);
}

void TframeHQI::thermoReturned()
{
    if (RetLine == 1) {
        // The new sensor's names (the project's where it has none) go to
        // the panel; the sensor linked before keeps its own.
        {
            const TLoadingScope loading(Loading);
            loadSensor();
        }
        for (int i : {0, 1, 2, 3, 8, 4, 5, 6, 7})
            SaveTextRow(i < 8 ? hqi::PresetRow(i + 1) : hqi::ManualRow, edPreset[size_t(i)]->text());
    }
    programRows(hqi::ThermoSensorRow, hqi::ThermoSpareRow);
    // The sensor's kind follows the member chosen for the sensor line only.
    TframeInsertMember *picker = TframeInsertMember::Instance();
    const int chosen = picker ? picker->ChoosenMemberType : 0;
    if (RetLine != 1 || (chosen != kHCQ && chosen != kQTH))
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (page.Edit(m, QStringLiteral("ActivateTheForm"),
                  [&] { m->fieldByName(QStringLiteral("PARAM3")).setAsInteger(chosen == kHCQ ? -1 : 0); }))
        BusLink().SendParameters();
}

void TframeHQI::ProgramPresetText(int n)
{
    const QString text = edPreset[size_t(n == 0 ? 8 : n - 1)]->text();
    if (!SaveTextRow(n == 0 ? hqi::ManualRow : hqi::PresetRow(n), text))
        return;
    // The manual-mode text is the panel's own.
    if (n >= 1)
        StorePresetName(n, text);
}

void TframeHQI::StorePresetName(int n, const QString &text)
{
    if (SensorID.isEmpty())
        return;
    page.Guard(QStringLiteral("StorePresetName"), [&] {
        auto all = DataModuleKVS->cdsMembers->clone(true);
        if (!all->locate(QStringLiteral("MEMBERID"), {SensorID}))
            return;
        // A second cursor posts without the table's write-through: saved
        // here, without reading the members again (the editor's cursor
        // stays on the touchscreen).
        if (page.Edit(all.get(), QStringLiteral("StorePresetName"),
                      [&] { all->fieldByName(QStringLiteral("STRVAL") + QString::number(n)).setAsString(text); }))
            TOpenDataSets::MembersSave(false);
    });
}

QWidget *TframeHQI::buildMusicPage()
{
    auto *p = named<QWidget>(tcMain, QStringLiteral("tiMusic"));
    // In the tab control before its controls are made (see build).
    tcMain->addTab(p, QStringLiteral("Muziek"));
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(4, 4, 4, 4);
    auto *player = named<QGroupBox>(p, QStringLiteral("rectMuzPlayer"));
    player->setTitle(QStringLiteral("Speler"));
    auto *pl = new QVBoxLayout(player);
    std::vector<TLineSetup> setups{pageLine(player, QStringLiteral("cbMuzPlayer"), QStringLiteral("MuzPlayer"), QStringLiteral("Speler"))};
    pl->addWidget(setups[0].controls.row);
    v->addWidget(player);

    auto *texts = named<QGroupBox>(p, QStringLiteral("rectMuzTexts"));
    texts->setTitle(QStringLiteral("Teksten"));
    auto *g = new QGridLayout(texts);
    g->setVerticalSpacing(0);
    for (int i = 0; i < 9; ++i) {
        const bool idle = i == 8;
        const QString caption = idle ? QStringLiteral("Tekst in rust") : QStringLiteral("Tekst bron %1").arg(i + 1);
        edMuz[size_t(i)] = trv::ui::lineEdit(texts, idle ? QStringLiteral("edMuzRust") : QStringLiteral("edMuzPr%1").arg(i + 1),
                                             QString(), kMusicHint);
        muzText[size_t(i)] =
            new TStoredTextBox(edMuz[size_t(i)], Loading, [this, i](const QString &) { ProgramSourceText(i + 1); }, kMusicLength);
        btnStartMusic[size_t(i)] =
            button(texts, idle ? QStringLiteral("btnStartMusicR") : QStringLiteral("btnStartMusic%1").arg(i + 1), QStringLiteral("\u25B6"),
                   idle ? QStringLiteral("Test: zet muziek uit") : QStringLiteral("Test: stuur deze bron aan"));
        btnStartMusic[size_t(i)]->setFixedWidth(32);
        connect(btnStartMusic[size_t(i)], &QPushButton::clicked, this, [this, i] { SendMusicTest(i == 8 ? 0 : i + 1); });
        const int row = 2 * (i / 3), col = 2 * (i % 3);
        g->addWidget(label(texts, QStringLiteral("lblMuzPr%1").arg(i + 1), caption), row, col, 1, 2);
        g->addWidget(edMuz[size_t(i)], row + 1, col);
        g->addWidget(btnStartMusic[size_t(i)], row + 1, col + 1);
    }
    v->addWidget(texts);
    cbSendTestCommands = checkBox(p, QStringLiteral("cbSendTestCommands"), QStringLiteral("Testcommando's op de bus zetten"),
                                  QStringLiteral("Aan: testcommando's sturen ook de muziekcommando's op de bus. Uit: : enkel het scherm "
                                                 "wordt aangepastst."));
    cbSendTestCommands->setChecked(true);
    btnZetMusic = button(p, QStringLiteral("btnZetMusic"), QStringLiteral("Zet scherm op het display"));
    connect(btnZetMusic, &QPushButton::clicked, this, [this] { ShowScreen(hqi::TScreen::Music); });
    auto *br = new QHBoxLayout;
    br->addWidget(cbSendTestCommands);
    br->addStretch();
    br->addWidget(btnZetMusic);
    v->addLayout(br);
    v->addStretch();

    TPageSteps &s = Steps(TPage::Music);
    s.detailLabels.push_back(setups[0].controls.lblDetail);
    const TLineControls c = setups[0].controls;
    setups[0].controls.imgInsert = setups[0].controls.imgEdit = nullptr;
    m_musicSection = lines.AddSection(hqi::MusicPlayerRow, hqi::MusicPlayerRow, setups, TDetailText{false, false});
    connect(c.imgInsert, &QPushButton::clicked, this, [this] { InsertALine(1); });
    connect(c.imgEdit, &QPushButton::clicked, this, [this] { InsertALine(1); });
    s.section = m_musicSection;
    // The player goes to the picker as Set, from the picker's music members.
    s.pick = [](int, TLinePick &p) { p.request = TPickRequest::SelectSet; };
    s.afterPick = [] {
        if (TframeInsertMember *picker = TframeInsertMember::Instance())
            picker->btnSelMusicClick();
    };
    s.fill = [this] { fillMusic(); };
    s.pickerReturn = [this] {
        lines.SetCurrentSection(m_musicSection);
        if (lines.FocusTheLine())
            BusLink().ProgramALine(false);
    };
    s.program = [this] { programRows(hqi::MusicPlayerRow, hqi::MusicPlayerRow); };
    s.programTexts = [this] {
        for (int i = 0; i < 9; ++i) {
            const auto f = hqi::MemoryField(hqi::MusicTextRow(i + 1));
            ProgramText(edMuz[size_t(i)]->text(), f->address, f->bank, f->words);
        }
    };
    return p;
}

void TframeHQI::fillMusic()
{
    lines.FillSection(m_musicSection);
    trv::DataSet *ds = hqi();
    for (int i = 0; i < 9; ++i)
        edMuz[size_t(i)]->setText(rowText(ds, hqi::MusicTextRow(i + 1)).left(kMusicLength));
    lines.FilterSection(m_musicSection);
}

void TframeHQI::ProgramSourceText(int s)
{
    SaveTextRow(hqi::MusicTextRow(s), edMuz[size_t(s - 1)]->text());
}

void TframeHQI::SendMusicTest(int s)
{
    // With the test commands the panel also puts the music command on the
    // bus; without them only its screen changes.
    const int base = cbSendTestCommands->isChecked() ? 20 : 10;
    page.Guard(QStringLiteral("SendMusicTest"), [&] { BusLink().SendDS(base + s, true, 1); });
}
