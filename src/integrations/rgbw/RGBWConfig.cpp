/*
 * Shows and edits the general settings of one RGBW member. Most edits go straight from a control
 * to a column of the configuration row through SetColumnValue, while the two action lines work on
 * rows of the shared cdsRGBW dataset, found by ACTIONNR. CreateTheFrame must follow construction,
 * since it makes the colour picker and connects the line buttons. ActivateTheFrame then fills the
 * controls under Loading. A new target takes a detour: imgInsertClick hands the line to the
 * action-target picker, and the next ActivateTheFrame finishes the job through pickerReturned.
 */
#include "integrations/rgbw/RGBWConfig.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "integrations/rgbw/RGBWColours.h"
#include "members/RGBWSett.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/SettingTrackBar.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// SelectRecord shows this when the data module finds its dataset incomplete, and the action asked
// for is then dropped.
const QString kRGBWIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");

// Makes a small flat button with a single glyph as its face. The name is read as Latin-1 and the
// hint as UTF-8, so accented letters belong only in the hint. At 16 pixels high the button fits a
// details row of kDetailsHeight, 18.
QPushButton *image(QWidget *parent, const char *name, const QString &glyph, const char *hint)
{
    QPushButton *b = trv::ui::button(parent, QLatin1String(name), glyph, QString::fromUtf8(hint));
    b->setFlat(true);
    b->setFixedSize(22, 16);
    return b;
}

} // namespace

// Builds the panels from top to bottom and gives the value controls their handlers. No dataset is
// read here: the values come with Fill, and the buttons of the action lines do nothing until
// CreateTheFrame connects them.
TframeRGBW_Config::TframeRGBW_Config(QWidget *owner)
    : TRGBWSubFrame(owner, QStringLiteral("TframeRGBW_Config"), QStringLiteral("RGBWConfig"))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // One column with "Max" beside "Parameters": the editor is narrow at 1024 x 768.
    auto *column = new QVBoxLayout;
    auto *pair = new QHBoxLayout;

    auto *start = Panel(this, QStringLiteral("pnlStart"), QStringLiteral("Opstart"),
                        QStringLiteral("Geef aann welke kleur en intensiteit moet geladen worden bij opstart van de module. "
                                       "Bij intensiteit op 0 blijft de module uit bij opstart."));
    auto *sv = new QVBoxLayout(start);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(trv::ui::label(start, QStringLiteral("lblStartColor"), QStringLiteral("Start kleur:")));
    // Made before the list, because the list's handler paints this swatch through
    // paintStartColour.
    rectStartColorExample = new TColourSwatch(start, QStringLiteral("rectStartColorExample"), -1, 28, 0);
    // The entries start at 0, so the list index is the colour number and is stored unchanged,
    // unlike the index of cbMaxColor.
    cbStartColor = IndexList(start, QStringLiteral("cbStartColor"), Numbers(0, 35),
                             QStringLiteral("Geef aan met welke kleur de module moet opstarten (opkomende spanninig)"),
                             [this](int v) {
                                 // The column is written first: paintStartColour takes the colour
                                 // from the row and not from v.
                                 SetColumnValue(QStringLiteral("STARTCOLOR"), v);
                                 paintStartColour();
                             });
    colourRow->addWidget(cbStartColor);
    colourRow->addWidget(rectStartColorExample);
    colourRow->addStretch(1);
    sv->addLayout(colourRow);
    tbStartIntensity = IntensityBar(start, {QStringLiteral("tbStartIntensity")}, QStringLiteral("Start intensiteit:"),
                                    QStringLiteral("Geef aan met welke intensiteit deze module moet opstarten (opkomende spanning)"),
                                    [this](int v) { SetColumnValue(QStringLiteral("STARTINTENSITY"), v); });
    sv->addWidget(tbStartIntensity.row);
    column->addWidget(start);

    auto *max = Panel(this, QStringLiteral("pnlMax"), QStringLiteral("Max"), QStringLiteral("Geef aan tot welke kleur je wil scrollen"));
    auto *mh = new QHBoxLayout(max);
    mh->addWidget(trv::ui::label(max, QStringLiteral("lblMaxColor"), QStringLiteral("Max kleur:")));
    // The entry shown is the colour number: entry 0 reads "1".
    cbMaxColor = IndexList(max, QStringLiteral("cbMaxColor"), Numbers(1, 35), QString(),
                           [this](int index) { SetColumnValue(QStringLiteral("MAXCOLOR"), index + 1); });
    mh->addWidget(cbMaxColor);
    mh->addStretch(1);
    pair->addWidget(max);

    auto *params = Panel(this, QStringLiteral("pnlParams"), QStringLiteral("Parameters"),
                         QStringLiteral("Stel de basisparameters van de module in"));
    auto *pv = new QVBoxLayout(params);
    cbParam7 = trv::ui::checkBox(params, QStringLiteral("cbParam7"), QStringLiteral("Param7 Geen groepsreset"),
                                 QStringLiteral("Deze module gaat NIET uit bij een groepsreset"));
    cbParam5 = trv::ui::checkBox(params, QStringLiteral("cbParam5"), QStringLiteral("Param5 sferen uit"),
                                 QStringLiteral("Deze module reageert NIET op sfeercommando's"));
    cbParam10 = trv::ui::checkBox(params, QStringLiteral("cbParam10"), QStringLiteral("Parameter10 op/af = toggle"),
                                  QStringLiteral("De knoppen OP en AF dimmen kunnen ook omschakelen"));
    // The numbers 7, 5 and 10 are the same ones Fill reads back as PARAM7, PARAM5 and PARAM10.
    // Those columns are in the members dataset, so these boxes go through WireParameterBox instead
    // of SetColumnValue.
    for (auto [box, bit] : {std::pair{cbParam7, 7}, std::pair{cbParam5, 5}, std::pair{cbParam10, 10}}) {
        pv->addWidget(box);
        WireParameterBox(box, bit, Loading);
    }
    pair->addWidget(params, 1);
    column->addLayout(pair);

    auto *night = Panel(this, QStringLiteral("pnlNightFunction"), QStringLiteral("Nacht functie"),
                        QStringLiteral("Als de nachtfunctie actief wordt, zal de dimmer niet hoger gestuurd kunnen worden dan "
                                       "het percentage dat je hier kan opgeven."));
    auto *nv = new QVBoxLayout(night);
    tbNightFunctVal = IntensityBar(night, {QStringLiteral("tbNightFunctVal"), QStringLiteral("lblNightFunctVal")},
                                   QStringLiteral("Max. waarde bij actieve nachtfunctie"),
                                   QStringLiteral("Geef aan hoe hoog de dimmer mag gaan als de nachtfunctie actief is"),
                                   [this](int v) { SetColumnValue(QStringLiteral("NIGHTINTENSITY"), v); });
    nv->addWidget(tbNightFunctVal.row);
    // The strings fill TLineNames by position: six object names first, then the hints for remove,
    // edit and insert. A swapped pair still compiles but puts the wrong name or hint on a button.
    NF = buildLine(night, kNightLine,
                   {"loDetailsNF", "cbNF", "lblDetailNF", "btnDeleteNF", "btnEditRelaisNF", "imgInsertNF",
                    "Verwijder de Member uit de nachtfunctie", "Wijzig de Member die de nachtfunctie triggert",
                    "Voeg een Member toe die de nachtfunctie triggert"});
    // These two settings are what sets this line apart: its details text includes the function,
    // and its picker offers reset beside set. The relay line keeps the TLine defaults.
    NF.withFunction = true;
    NF.request = TPickRequest::SelectSetReset;
    column->addWidget(night);

    auto *relay = Panel(this, QStringLiteral("pnlRelais"), QStringLiteral("Relais sturing"),
                        QStringLiteral("De relaissturing is bedoeld om een SWC aan te duiden die de spanning van de voeding zal "
                                       "verzorgen. Deze dimmer neemt de volledige controle over het contact."));
    // buildLine casts the panel's layout to QVBoxLayout without a check, so the panel must have
    // one before the call.
    new QVBoxLayout(relay);
    Relais = buildLine(relay, kRelayLine,
                       {"loDetailsRelais", "cbRelais", "lblDetailRelais", "btnDeleteRelais", "btnEditRelais",
                        "imgInsertRelais", "Verwijder de Member uit de relaissturing",
                        "Gebruik een andere Member als relaissturing", "Voeg een Member toe voor de relaissturing"});
    column->addWidget(relay);
    l->addLayout(column);
    // An empty host for now: CreateTheFrame puts the colour picker into its layout.
    loColorPicker = new QWidget(this);
    loColorPicker->setObjectName(QStringLiteral("loColorPicker"));
    auto *cp = new QVBoxLayout(loColorPicker);
    cp->setContentsMargins(0, 0, 0, 0);
    l->addWidget(loColorPicker);
}

// Adds one action line to a panel, as a details row with the insert button on a row below it, and
// returns the controls by value. The buttons are not connected here, because the handlers need the
// address of the line where it finally stays, in Relais or NF, and not that of this local copy.
TframeRGBW_Config::TLine TframeRGBW_Config::buildLine(QWidget *parent, int number, const TLineNames &names)
{
    TLine line;
    line.number = number;
    auto *v = static_cast<QVBoxLayout *>(parent->layout());
    line.loDetails = new QWidget(parent);
    line.loDetails->setObjectName(QLatin1String(names.loDetails));
    auto *h = new QHBoxLayout(line.loDetails);
    h->setContentsMargins(0, 0, 0, 0);
    line.check = trv::ui::checkBox(line.loDetails, QLatin1String(names.check));
    line.check->setMaximumHeight(kDetailsHeight);
    line.detail = trv::ui::label(line.loDetails, QLatin1String(names.detail));
    line.detail->setMaximumHeight(kDetailsHeight);
    line.remove = image(line.loDetails, names.remove, QStringLiteral("\u2716"), names.removeHint);
    line.edit = image(line.loDetails, names.edit, QStringLiteral("\u270E"), names.editHint);
    h->addWidget(line.check);
    h->addWidget(line.detail, 1);
    h->addWidget(line.remove);
    h->addWidget(line.edit);
    // A line starts folded. fillLine gives it its height and shows it once there is a details
    // text.
    line.loDetails->setFixedHeight(0);
    line.loDetails->hide();
    v->addWidget(line.loDetails);
    auto *insertRow = new QHBoxLayout;
    line.insert = image(parent, names.insert, QStringLiteral("+"), names.insertHint);
    insertRow->addWidget(line.insert);
    insertRow->addStretch(1);
    v->addLayout(insertRow);
    return line;
}

void TframeRGBW_Config::CreateTheFrame()
{
    // The picker pointer also marks the work as done. A second call returns here, so no button is
    // connected twice and no click is handled twice.
    if (ColorPicker)
        return;
    ColorPicker = new TframeRGBW_ColorPicker(loColorPicker);
    loColorPicker->layout()->addWidget(ColorPicker);
    ColorPicker->CreateTheFrame();
    // The line handlers hold the line by reference: the lines live as long as the frame.
    for (TLine *line : {&Relais, &NF}) {
        connect(line->check, &QCheckBox::toggled, this, [this, line] { cbLineChange(*line); });
        connect(line->insert, &QPushButton::clicked, this, [this, line] { imgInsertClick(*line); });
        // Changing a target and adding one are the same action, so edit and insert share a
        // handler.
        connect(line->edit, &QPushButton::clicked, this, [this, line] { imgInsertClick(*line); });
        connect(line->remove, &QPushButton::clicked, this, [this, line] { btnDeleteClick(*line); });
    }
}

void TframeRGBW_Config::ActivateTheFrame()
{
    page.Guard(QStringLiteral("ActivateTheFrame"), [this] {
        DataModuleKVS->RetForm = QStringLiteral("RGBW");
        // Only imgInsertClick sets DoRefill, so it tells a return from the picker from an ordinary
        // showing of the page. pickerReturned runs before Fill, so the controls are loaded after
        // the line has been switched on.
        if (DoRefill)
            pickerReturned();
        Fill();
    });
}

void TframeRGBW_Config::pickerReturned()
{
    // The flag, the line and m_pick are cleared whether a target was chosen or not. One pick is
    // thus handled once, and the next activation is a plain fill.
    DoRefill = false;
    TLine *line = m_picked;
    m_picked = nullptr;
    if (m_pick.Cancelled() || !line) {
        // Nothing was edited before the picker opened: the line is as it was.
        m_pick.Forget();
        return;
    }
    m_pick.Forget();
    // The picker's post programmed the line with its new target; a line
    // that was off is switched on, which programs it once more.
    trv::DataSet *ds = DataModuleKVS->cdsRGBW;
    // ON_OFF holds 0 for off and -1 for on. A line that is on already is not edited, so changing
    // its target causes no second post here.
    if (ds->locate(QStringLiteral("ACTIONNR"), {line->number}) && trv::currentInt(ds, QStringLiteral("ON_OFF")) == 0)
        page.Edit(ds, QStringLiteral("ActivateTheFrame"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1); });
}

void TframeRGBW_Config::Fill()
{
    // Holds to the end of the method. Setting the line boxes below fires cbLineChange, which
    // returns at once while Loading is set, so showing a member does not program its lines.
    const TLoadingScope loading(Loading);
    const QString member = RGBWMemberId();
    if (ColorPicker)
        ColorPicker->LoadTheColors(member);
    if (OpenAndLocate(QStringLiteral("ActivateTheFrame"))) {
        trv::DataSet *ds = Table();
        // The fallback of -1 leaves the list without a selection.
        cbStartColor->setCurrentIndex(trv::currentInt(ds, QStringLiteral("STARTCOLOR"), -1));
        tbStartIntensity.setting->Load(trv::currentInt(ds, QStringLiteral("STARTINTENSITY")));
        // The column counts from 1 and the index from 0: a stored 12 selects entry 11, which reads
        // "12". A stored 0 becomes -1 and clears the selection.
        cbMaxColor->setCurrentIndex(trv::currentInt(ds, QStringLiteral("MAXCOLOR")) - 1);
        tbNightFunctVal.setting->Load(trv::currentInt(ds, QStringLiteral("NIGHTINTENSITY")));
        paintStartColour();
    }
    // The parameter bits belong to the member and not to its configuration row, so they are loaded
    // even when that row was not found.
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    cbParam7->setChecked(trv::currentInt(m, QStringLiteral("PARAM7")) != 0);
    cbParam5->setChecked(trv::currentInt(m, QStringLiteral("PARAM5")) != 0);
    cbParam10->setChecked(trv::currentInt(m, QStringLiteral("PARAM10")) != 0);

    // fillLine looks up its rows in cdsRGBW, so the dataset must be open before the two calls
    // below.
    if (!DataModuleKVS->cdsRGBW->active())
        TOpenDataSets::RGBWOpen();
    DataModuleKVS->SelDataSet = DataModuleKVS->cdsRGBW;
    fillLine(Relais);
    fillLine(NF);
}

// Loads one action line from its row. Without a member or a matching row it sets only the
// visibility of the box, logs the failure and returns before the tick and the text are touched.
void TframeRGBW_Config::fillLine(TLine &line)
{
    trv::DataSet *ds = DataModuleKVS->cdsRGBW;
    // The main navigation decides whether the boxes are shown; when there is none, they are.
    const bool shown = !TMainNavigation::Instance() || TMainNavigation::Instance()->HideShowCheckBoxes();
    line.check->setVisible(shown);
    if (RGBWMemberId().isEmpty() || !ds->locate(QStringLiteral("ACTIONNR"), {line.number})) {
        trv::logError(page.Where(QStringLiteral("ActivateTheFrame/Locate line %1 failed").arg(line.number)), RGBWMemberId());
        return;
    }
    line.check->setChecked(trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0);
    // The call names no line, so the locate above has to come first.
    const QString text = DataModuleKVS->DisplayDetailTexts(line.withFunction, true);
    line.detail->setText(text);
    // An empty text folds the row to height 0; with a text it is 18 high.
    line.loDetails->setFixedHeight(text.isEmpty() ? 0 : kDetailsHeight);
    line.loDetails->setVisible(!text.isEmpty()); // its images are not left standing on a collapsed row
}

void TframeRGBW_Config::paintStartColour()
{
    // The row's colour, not the list's: a list that did not move still
    // shows the colour of the member now shown.
    const int colour = trv::currentInt(Table(), QStringLiteral("STARTCOLOR"), -1);
    // A negative value means there is nothing to paint, either because the row holds no colour or
    // because the lookup gave none, and the swatch then keeps its last fill. Zero is a valid
    // colour and is painted.
    const qint64 packed = colour < 0 ? -1 : TRGBWSett::LoadExampleColor(RGBWMemberId(), colour);
    if (packed >= 0)
        rectStartColorExample->SetFill(DisplayedColour(packed));
}

// The gate before each line action: ticking, picking and deleting go on only when it returns true,
// with SelDataSet on the row of that line. The result starts as false and changes only through the
// locate, so leaving the guarded block early also stops the caller.
bool TframeRGBW_Config::SelectRecord(const QString &line)
{
    if (Loading)
        return false;
    bool found = false;
    page.Guard(QStringLiteral("SelectRecord"), [&] {
        TDataModuleKVS *dm = DataModuleKVS;
        dm->RetForm = QStringLiteral("RGBW");
        if (!dm->cdsRGBW->active())
            TOpenDataSets::RGBWOpen();
        dm->SelDataSet = dm->cdsRGBW;
        // Tested before the locate, so an incomplete dataset gives the user a message and not a
        // logged search failure.
        if (!dm->IsDataSetComplete()) {
            trv::prompts().message(kRGBWIncomplete);
            return;
        }
        // The callers pass the line number as text, "10" or "16". Text that is no number would
        // become 0 here.
        found = dm->SelDataSet->locate(QStringLiteral("ACTIONNR"), {line.toInt()});
        if (!found)
            trv::logError(page.Where(QStringLiteral("SelectRecord/Locate ") + line + QStringLiteral(" failed")), RGBWMemberId());
    });
    return found;
}

void TframeRGBW_Config::cbLineChange(TLine &line)
{
    // Fill sets this box too. The test on Loading keeps such a change from being written back.
    if (Loading || !SelectRecord(QString::number(line.number)))
        return;
    trv::DataSet *ds = DataModuleKVS->SelDataSet;
    const bool on = line.check->isChecked();
    // The post programs the line: its target when on, (0, 0) when off.
    page.Edit(ds, QStringLiteral("cbLineChange"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); });
}

// Sends the user to the picker for this line. The row is located first, and this method itself
// writes nothing to it; the outcome is dealt with in pickerReturned.
void TframeRGBW_Config::imgInsertClick(TLine &line)
{
    if (!SelectRecord(QString::number(line.number)))
        return;
    TframeInsertMember *picker = TframeInsertMember::Instance();
    // Tested before any pick state is set, so without a picker DoRefill stays false and the next
    // activation just fills the page.
    if (!picker) {
        trv::logError(page.Where(QStringLiteral("imgInsertClick")), QStringLiteral("the action-target picker is not there"));
        return;
    }
    // The line is switched on only when a target comes back, so a pick
    // closed without a choice changes and sends nothing.
    m_pick.Remember({"ON_OFF"});
    // The address stays valid while the picker is open, because the line is a member of this
    // frame.
    m_picked = &line;
    DoRefill = true;
    picker->Pick(line.request, 1);
}

void TframeRGBW_Config::btnDeleteClick(TLine &line)
{
    if (!SelectRecord(QString::number(line.number)))
        return;
    // The post programs the emptied line as (0, 0).
    page.Guard(QStringLiteral("btnDeleteClick"), [] { DataModuleKVS->ClearSmartDataLine(); });
    // Refills the whole page after the clearing; fillLine folds the row away when its details text
    // has become empty.
    page.Guard(QStringLiteral("btnDeleteClick"), [this] { Fill(); });
}
