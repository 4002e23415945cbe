/*
 * Edits the row with SFEERNR 0 of the current member: its colour comes from the selector handed in
 * through Selector, its intensity from a track bar. Activation finds the row, fills selector,
 * swatch and bar from it while Loading is held, and then makes cdsRGBW the selected data set.
 * Saving finds the row again, stores the selector's colour into it and programs number 0 into the
 * module directly. Selector has to be assigned first, since a save without it does nothing.
 */
#include "integrations/rgbw/RGBWToggle.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "integrations/rgbw/DB2Mod_RGBW.h"
#include "integrations/rgbw/RGBWColours.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/SettingTrackBar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using trv::DataSet;

TframeRGBW_Toggle::TframeRGBW_Toggle(QWidget *owner)
    : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_Toggle"), QStringLiteral("RGBWS"))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *panel = trv::ui::named<QGroupBox>(this, QStringLiteral("pnlToggle"),
                                            QStringLiteral("Stel de parameters van de Toggle kleur in. Deze wordt "
                                                           "opgeroepen door Set en Toggle."));
    panel->setTitle(QStringLiteral("Toggle kleur"));
    auto *p = new QVBoxLayout(panel);
    tbIntensity = IntensityBar(panel, {QStringLiteral("tbIntensity")}, QStringLiteral("Intensiteit kleur:"),
                               QStringLiteral("Geef de intensiteit voor de Toggle kleur"),
                               [this](int v) { SetColumnValue(QStringLiteral("INTENSITY"), v); });
    p->addWidget(tbIntensity.row);
    auto *save = new QHBoxLayout;
    rectExampleColor = new TColourSwatch(panel, QStringLiteral("rectExampleColor"), -1, 48, 0);
    save->addWidget(rectExampleColor);
    btnSaveToggle = trv::ui::button(panel, QStringLiteral("btnSaveToggle"), QStringLiteral("Sla voorbeeldkleur op als Toggle kleur"),
                                    QStringLiteral("Stel een voorbeeldkleur in en sla de kleur op "));
    save->addWidget(btnSaveToggle);
    save->addStretch(1);
    p->addLayout(save);
    l->addWidget(panel);
    l->addStretch(1);
    connect(btnSaveToggle, &QPushButton::clicked, this, [this] { btnSaveToggleClick(); });
}

// No table or an empty member id gives false before any search is made. The key holds the scene
// number only, not the member.
bool TframeRGBW_Toggle::LocateRow()
{
    DataSet *ds = Table();
    return ds && !RGBWMemberId().isEmpty() && ds->locate(QStringLiteral("SFEERNR"), {0});
}

void TframeRGBW_Toggle::paintExample()
{
    // A negative value stands for no colour; the swatch then keeps its previous fill.
    const qint64 packed = PackedRowColour(Table());
    if (packed >= 0)
        rectExampleColor->SetFill(DisplayedColour(packed));
}

void TframeRGBW_Toggle::ActivateTheFrame()
{
    {
        const TLoadingScope loading(Loading);
        if (OpenAndLocate(QStringLiteral("ActivateTheFrame"))) {
            DataSet *ds = Table();
            if (Selector)
                Selector->ShowRow(ds);
            paintExample();
            tbIntensity.setting->Load(trv::currentInt(ds, QStringLiteral("INTENSITY")));
        }
    }
    // Runs also when no row was found, so a missing scene does not leave SelDataSet on another
    // table.
    page.Guard(QStringLiteral("ActivateTheFrame"), [] {
        if (!DataModuleKVS->cdsRGBW->active())
            TOpenDataSets::RGBWOpen();
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsRGBW;
    });
}

void TframeRGBW_Toggle::btnSaveToggleClick()
{
    const QString method = QStringLiteral("btnSaveToggleClick");
    if (!Selector || !OpenAndLocate(method))
        return;
    DataSet *ds = Table();
    page.Edit(ds, method, [&] { Selector->StoreInto(ds); });
    // Written once more whatever the hook did (it is silent while a
    // read-out or a creation is under way).
    TDB2Mod_RGBWS::ProgramDB2Mod_RGBWS(RGBWMemberId(), 0);
    // Looked up anew rather than trusting the cursor after the store and the writer call. The
    // swatch is painted from the row, so it shows what was stored.
    if (LocateRow())
        paintExample();
}
