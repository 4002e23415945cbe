// The button page of the touchscreen display editor ("Knoppen"): eight
// buttons on two sub-pages of four tiles. A button has four action lines
// (each a target line and a flank line in the module), an LED line (the
// member whose state its LED shows), a text of at most 16 characters and a
// glyph.
#include "editors/StoredTextBox.h"
#include "editors/touch/frHQI.h"
#include "editors/touch/uImageSelHQI.h"

#include "bus/FlankCodes.h"
#include "bus/TRV_BusConnection.h"
#include "data/TRV_CStuff.h"
#include "data/uFindName.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/uMainform.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// Tile t's component names pair buttons t and t + 4.
const char *const kTilePair[] = {"15", "26", "37", "48"};
const QString kDimGrey = QStringLiteral("#696969");
// One text, so that the translation table holds it whole.
const QString kTextHint = QStringLiteral("Deze regels worden weergegeven op de knoppen. Max 16 karakters per knop <Enter> om op te slaan");
constexpr int kHQITextLength = 16;

QColor accent()
{
    return TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D);
}

// The glyph number (DATAAD) of a button's text row of the member shown.
int storedGlyph(trv::DataSet *ds, int button)
{
    auto c = ds->clone(true);
    const QString member = TframeHQI::ShownMember();
    if (!c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, hqi::ButtonTextRow(button)}))
        return 0;
    return c->fieldByName(QStringLiteral("DATAAD")).asInteger();
}

} // namespace

QWidget *TframeHQI::buildButtonsPage()
{
    auto *p = named<QWidget>(tcMain, QStringLiteral("tiButtons"));
    // In the tab control before its controls are made (see build).
    tcMain->addTab(p, QStringLiteral("Knoppen"));
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    tcButtons = named<QTabBar>(p, QStringLiteral("tcButtons"));
    tcButtons->addTab(QStringLiteral("Knoppen 1-4"));
    tcButtons->addTab(QStringLiteral("Knoppen 5-8"));
    connect(tcButtons, &QTabBar::currentChanged, this, [this] {
        // A click on the tab bar leaves the focus in a tile's box: what was
        // typed there is stored for the button the tile showed, before the
        // tiles show the new sub-page's buttons; its first is selected.
        for (TTile &tile : tiles)
            tile.text->Commit();
        m_tilesSubPage = SubPage();
        page.Guard(QStringLiteral("tcButtonsChange"), [&] {
            for (int t = 1; t <= 4; ++t)
                tiles[size_t(t - 1)].lblConnID->setText(QString::number(ButtonOfTile(t)));
            SelectButtonTile(1);
        });
    });
    v->addWidget(tcButtons);

    auto *tileRow = new QHBoxLayout;
    for (int t = 1; t <= 4; ++t) {
        TTile &tile = tiles[size_t(t - 1)];
        const QString pair = QLatin1String(kTilePair[t - 1]);
        tile.rect = named<QFrame>(p, QStringLiteral("rectConnection") + pair);
        tile.rect->setFrameShape(QFrame::StyledPanel);
        tile.rect->setAttribute(Qt::WA_Hover);
        auto *tl = new QVBoxLayout(tile.rect);
        tl->setContentsMargins(4, 4, 4, 4);
        auto *top = new QHBoxLayout;
        tile.lblConnID = label(tile.rect, QStringLiteral("lblConnID") + pair, QString::number(t));
        QFont f = tile.lblConnID->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        tile.lblConnID->setFont(f);
        tile.gpPicker = new TGlyphView(tile.rect, 44);
        tile.gpPicker->setObjectName(QStringLiteral("gpPicker%1").arg(t));
        tile.btnPickerBut = EditorImage(tile.rect, QStringLiteral("btnPickerBut%1").arg(t), QStringLiteral("\u2026"),
                                        QStringLiteral("Kies een afbeelding voor de knop"));
        top->addWidget(tile.lblConnID);
        top->addStretch();
        top->addWidget(tile.gpPicker);
        top->addWidget(tile.btnPickerBut);
        tl->addLayout(top);
        tile.edButtonText = trv::ui::lineEdit(tile.rect, QStringLiteral("edButtonText") + pair, QString(),
                                              kTextHint);
        tl->addWidget(tile.edButtonText);
        tile.text = new TStoredTextBox(tile.edButtonText, Loading, [this, t](const QString &) { ProgramButtonText(t); }, kHQITextLength);
        tile.gpPicker->Changed = [this](int) {
            if (!Loading)
                SaveButtonName();
        };
        connect(tile.btnPickerBut, &QPushButton::clicked, this, [this, t] { OpenGlyphPicker(t); });
        for (QObject *o : {static_cast<QObject *>(tile.rect), static_cast<QObject *>(tile.edButtonText),
                           static_cast<QObject *>(tile.btnPickerBut), static_cast<QObject *>(tile.gpPicker),
                           static_cast<QObject *>(tile.lblConnID)}) {
            o->setProperty("hqiTile", t);
            o->installEventFilter(this);
        }
        tileRow->addWidget(tile.rect, 1);
    }
    v->addLayout(tileRow);

    // The lines of the selected button.
    rectButtonData = named<QGroupBox>(p, QStringLiteral("rectButtonData"));
    rectButtonData->setTitle(QStringLiteral("Knop gegevens"));
    auto *dl = new QVBoxLayout(rectButtonData);
    dl->setContentsMargins(6, 4, 6, 4);
    dl->setSpacing(2);
    auto *insertRow = new QHBoxLayout;
    insertRow->addStretch();
    imgInsertStart = EditorImage(rectButtonData, QStringLiteral("imgInsertStart"), QStringLiteral("+"),
                                 QStringLiteral("Nieuwe actie toevoegen"));
    connect(imgInsertStart, &QPushButton::clicked, this, [this] { InsertALine(FirstFreeLine(0)); });
    insertRow->addWidget(imgInsertStart);
    dl->addLayout(insertRow);

    std::vector<TLineSetup> setups;
    auto makeLine = [&](QWidget *parent, int k, bool action) {
        TLineSetup s;
        TLineControls &c = s.controls;
        c.row = named<QWidget>(parent, QStringLiteral("loLine%1").arg(k));
        auto *l = new QHBoxLayout(c.row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        c.cbOnOff = checkBox(c.row, QStringLiteral("cb%1").arg(k), QString(), QStringLiteral("Actie aan of uit"));
        c.lblDetail = label(c.row, QStringLiteral("lblDetail%1").arg(k));
        c.lblDetail->setMinimumHeight(18);
        // A long target text (larger while in focus) must not widen the editor.
        c.lblDetail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->addWidget(c.cbOnOff);
        l->addWidget(c.lblDetail, 1);
        if (action) {
            btnFlank[size_t(k - 1)] = EditorImage(c.row, QStringLiteral("btnFlank%1").arg(k), QStringLiteral("\u21C5"),
                                                  QStringLiteral("Pas de flank van deze actie aan"));
            btnFunct[size_t(k - 1)] = EditorImage(c.row, QStringLiteral("btnFunct%1").arg(k), QStringLiteral("f"),
                                                  QStringLiteral("Pas de functie van deze actie aan"));
            l->addWidget(btnFlank[size_t(k - 1)]);
            l->addWidget(btnFunct[size_t(k - 1)]);
            connect(btnFlank[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { OpenFlankPanel(k); });
            connect(btnFunct[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { ShowFunctionList(k); });
            c.loDetail = c.row; // an empty action line takes no room
        }
        c.imgEdit = EditorImage(c.row, QStringLiteral("btnEdit%1").arg(k), QStringLiteral("\u270E"),
                                QStringLiteral("Voeg een andere member toe aan deze actie"));
        c.imgDelete = EditorImage(c.row, QStringLiteral("btnDelete%1").arg(k), QStringLiteral("\u2716"),
                                  QStringLiteral("Verwijder deze Member uit de actie"));
        l->addWidget(c.imgEdit);
        l->addWidget(c.imgDelete);
        // Line 4 has no room for a second module line; the LED line takes
        // the LED function at once.
        s.pick = TLinePick{0, TPickRequest::Line, {}, -1, 1};
        if (k == 4)
            s.pick.options.SelectOneLine = true;
        if (k == hqi::LedLineNr)
            s.pick.request = TPickRequest::SelectOnlyLed;
        setups.push_back(s);
        return c.row;
    };
    for (int k = 1; k <= hqi::ActionLines; ++k)
        dl->addWidget(makeLine(rectButtonData, k, true));
    rectInsertNew = named<QFrame>(rectButtonData, QStringLiteral("rectInsertNew"));
    rectInsertNew->setFrameShape(QFrame::StyledPanel);
    rectInsertNew->setCursor(Qt::PointingHandCursor);
    auto *nl = new QHBoxLayout(rectInsertNew);
    nl->addWidget(label(rectInsertNew, QStringLiteral("lblInsertNew"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop")));
    rectInsertNew->installEventFilter(this);
    dl->addWidget(rectInsertNew);
    dl->addStretch();
    v->addWidget(rectButtonData);

    rectLed = named<QGroupBox>(p, QStringLiteral("rectLed"));
    rectLed->setTitle(QStringLiteral("LED gegevens"));
    auto *ll = new QVBoxLayout(rectLed);
    ll->setContentsMargins(6, 4, 6, 4);
    ll->addWidget(makeLine(rectLed, hqi::LedLineNr, false));
    v->addWidget(rectLed);

    auto *options = new QHBoxLayout;
    lblKnoeien = label(p, QStringLiteral("lblKnoeien"), QStringLiteral("Knoeien..."));
    lblKnoeien->setCursor(Qt::PointingHandCursor);
    lblKnoeien->installEventFilter(this);
    cbAutoLed = checkBox(p, QStringLiteral("cbAutoLed"), QStringLiteral("Led automatisch linken aan de knopgegevens"));
    cbAutoLed->setChecked(true);
    connect(cbAutoLed, &QCheckBox::toggled, this, [this] { ShowLedOptions(); });
    cbEnableEdits = checkBox(p, QStringLiteral("cbEnableEdits"), QStringLiteral("Teksten manueel aanpassen"));
    connect(cbEnableEdits, &QCheckBox::toggled, this, [this](bool on) {
        for (TTile &t : tiles) {
            t.edButtonText->setEnabled(on);
            // Not editable: a click goes through to the tile.
            t.edButtonText->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
        }
    });
    emit cbEnableEdits->toggled(false);
    btnZetBut = button(p, QStringLiteral("btnZetBut"), QStringLiteral("Zet scherm"), QStringLiteral("Zet scherm op het display"));
    connect(btnZetBut, &QPushButton::clicked, this, [this] { btnZetButClick(); });
    options->addWidget(lblKnoeien);
    auto *boxes = new QVBoxLayout;
    boxes->addWidget(cbAutoLed);
    boxes->addWidget(cbEnableEdits);
    options->addLayout(boxes);
    options->addStretch();
    options->addWidget(btnZetBut);
    v->addLayout(options);
    v->addStretch();

    lines.AddSection(hqi::ButtonStart(1), hqi::ButtonLine(1, hqi::LedLineNr), setups, TDetailText{true, true});
    return p;
}

void TframeHQI::buttonSteps()
{
    // The panels over the editor.
    panFlank = new TFlankPanel(this, loBase,
                               {{QStringLiteral("tiFlankButton"),
                                 QString(),
                                 {{QStringLiteral("btnFlankPress"), QStringLiteral("Indrukken contact"), flank::Press},
                                  {QStringLiteral("btnFlankPressRelease"), QStringLiteral("Indrukken en loslaten contact"),
                                   flank::PressAndRelease},
                                  {QStringLiteral("btnFlankRelease"), QStringLiteral("Loslaten contact"), flank::Release}}}});
    panFlank->Chosen = [this](int value) {
        SetFlank(value);
        ProgramButtonLine();
    };
    rectFunctions = new TFunctionPanel(this, loBase);
    rectFunctions->Chosen = [this](int entry) { ChooseFunction(entry); };

    TPageSteps &s = Steps(TPage::Buttons);
    s.section = 0;
    s.fill = [this] { fillButtons(); };
    s.pickerReturn = [this] { buttonsReturned(); };
    s.program = [this] { programButtons(); };
    s.programTexts = [this] { programButtonTexts(); };
    for (int k = 1; k <= hqi::LedLineNr; ++k)
        s.detailLabels.push_back(lines.Line(k).lblDetail);
    s.pick = [](int line, TLinePick &p) {
        if (line == 4)
            p.options.SelectOneLine = true;
        if (line == hqi::LedLineNr)
            p.request = TPickRequest::SelectOnlyLed;
    };
}

bool TframeHQI::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == lblKnoeien && type == QEvent::MouseButtonPress) {
        const bool show = cbAutoLed->isHidden();
        cbAutoLed->setVisible(show);
        cbEnableEdits->setVisible(show);
        return true;
    }
    if (watched == rectInsertNew && type == QEvent::MouseButtonPress) {
        InsertALine(FirstFreeLine(0));
        return true;
    }
    const QVariant tileProp = watched->property("hqiTile");
    if (!tileProp.isValid())
        return QWidget::eventFilter(watched, event);
    const int t = tileProp.toInt();
    QFrame *rect = tiles[size_t(t - 1)].rect;
    const bool onGlyphButton = watched == tiles[size_t(t - 1)].btnPickerBut;
    switch (type) {
    case QEvent::MouseButtonPress:
        if (!onGlyphButton)
            SelectButtonTile(t);
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == rect || onGlyphButton) {
            // Line 1 of this tile's button (its press selected it already).
            if (SelectedButton != rect)
                SelectButtonTile(t);
            InsertALine(1);
            return true;
        }
        break;
    case QEvent::Enter:
        if (watched == rect && SelectedButton != rect)
            paintTile(t, kDimGrey);
        break;
    case QEvent::Leave:
        if (watched == rect && SelectedButton != rect)
            paintTile(t, QString());
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TframeHQI::paintTile(int t, const QString &fill)
{
    QFrame *r = tiles[size_t(t - 1)].rect;
    r->setProperty("fill", fill);
    r->setStyleSheet(fill.isEmpty() ? QString() : QStringLiteral("QFrame#%1 { background-color: %2; }").arg(r->objectName(), fill));
}

int TframeHQI::SubPage() const
{
    return tcButtons ? std::max(0, tcButtons->currentIndex()) : 0;
}

void TframeHQI::ShowSubPage(int s)
{
    if (tcButtons->currentIndex() == s)
        return;
    tcButtons->setCurrentIndex(s);
}

void TframeHQI::SelectButtonTile(int t)
{
    if (t < 1 || t > 4)
        return;
    FilterNr = ButtonOfTile(t);
    SelectButtonRect(t);
}

void TframeHQI::SelectButtonRect(int t)
{
    // What was typed and not stored yet is stored before the tiles refill.
    for (TTile &tile : tiles)
        tile.text->Commit();
    SelectedButton = tiles[size_t(t - 1)].rect;
    for (int i = 1; i <= 4; ++i)
        if (i != t)
            paintTile(i, QString());
    FilterNrOld = FilterNr;
    Refill();
}

void TframeHQI::fillButtons()
{
    lines.SetSectionRange(0, hqi::ButtonStart(FilterNr), hqi::ButtonLine(FilterNr, hqi::LedLineNr));
    rectButtonData->setTitle(QStringLiteral("Knop: %1").arg(FilterNr));
    for (int t = 1; t <= 4; ++t)
        if (tiles[size_t(t - 1)].rect == SelectedButton)
            paintTile(t, accent().name());
    rectInsertNew->hide();
    lines.FillSection(0);
    int used = 0;
    for (int k = 1; k <= hqi::ActionLines; ++k)
        used += lines.Line(k).lblDetail->text().isEmpty() ? 0 : 1;
    imgInsertStart->setVisible(used < hqi::ActionLines);
    rectInsertNew->setVisible(used == 0);
    fillButtonTexts();
}

void TframeHQI::fillButtonTexts()
{
    trv::DataSet *ds = hqi();
    if (!ds || !ds->active())
        return;
    const QString member = ShownMember();
    auto c = ds->clone(true);
    for (int t = 1; t <= 4; ++t) {
        TTile &tile = tiles[size_t(t - 1)];
        if (!c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, hqi::ButtonTextRow(ButtonOfTile(t))}))
            continue; // a member without its text rows keeps what the tile showed
        tile.edButtonText->setText(c->fieldByName(QStringLiteral("DATANAME")).asString().left(kHQITextLength));
        // A number the panel has no glyph for shows (and is saved as) glyph 0.
        const int glyph = c->fieldByName(QStringLiteral("DATAAD")).asInteger();
        tile.gpPicker->SetGlyph(glyph >= 0 && glyph < ZavCStuff::instance().imgHQIList.size() ? glyph : 0);
    }
}

void TframeHQI::ProgramButtonLine()
{
    page.Guard(QStringLiteral("ProgramButtonLine"), [&] { ProgramFlankedLine(hqi()); });
}

void TframeHQI::SaveButtonName()
{
    const int t = (FilterNr - 1) % 4 + 1;
    TTile &tile = tiles[size_t(t - 1)];
    QString name;
    const bool stored = page.Guard(QStringLiteral("SaveButtonName"), [&] {
        trv::DataSet *ds = hqi();
        if (!ds || !ds->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table HQI is not open"));
        name = TFindName::GiveAName(true).left(20);
        const QString member = ShownMember();
        auto c = ds->clone(true);
        if (!c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, hqi::ButtonTextRow(FilterNr)}))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no text row of button %1").arg(FilterNr));
        const int glyph = tile.gpPicker->Glyph();
        if (!page.Edit(c.get(), QStringLiteral("SaveButtonName"), [&] {
                c->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
                c->fieldByName(QStringLiteral("DATANAME")).setAsString(name);
                c->fieldByName(QStringLiteral("DATAAD")).setAsInteger(glyph);
            }))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the text row was not written"));
        TOpenDataSets::HQISave(false);
    });
    if (!stored)
        return;
    // The name is stored whole (20 characters); the tile shows and the
    // module gets its first 16, once.
    tile.text->Show(name.left(kHQITextLength));
    const auto field = hqi::MemoryField(hqi::ButtonTextRow(FilterNr));
    ProgramText(name, field->address, field->bank, field->words);
    ProgramGlyphPair(FilterNr);
}

void TframeHQI::ProgramButtonText(int t)
{
    if (t < 1 || t > 4)
        return;
    SaveTextRow(hqi::ButtonTextRow(ButtonOfTile(t)), tiles[size_t(t - 1)].edButtonText->text());
}

void TframeHQI::ProgramGlyphPair(int n)
{
    page.Guard(QStringLiteral("ProgramGlyphPair"), [&] {
        trv::DataSet *ds = hqi();
        if (!ds || !ds->active() || !dmBusConnection)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table HQI or the bus link is not there"));
        const int odd = n % 2 ? n : n - 1;
        dmBusConnection->SendDataSetDetailActBank(storedGlyph(ds, odd), storedGlyph(ds, odd + 1), hqi::GlyphPairAddress(n),
                                                  hqi::GlyphBank);
    });
}

void TframeHQI::LinkLedToButton()
{
    TframeInsertMember *picker = TframeInsertMember::Instance();
    const QString chosen = picker ? picker->ChoosenMember : QString();
    if (chosen.isEmpty())
        return;
    trv::DataSet *ds = hqi();
    if (!lines.FilterSection(0))
        return;
    ds->last();
    page.Edit(ds, QStringLiteral("LinkLedToButton"), [&] {
        ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(chosen);
        ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
    });
}

void TframeHQI::buttonsReturned()
{
    if (cbAutoLed->isChecked())
        LinkLedToButton();
    trv::DataSet *ds = hqi();
    if (!lines.FilterSection(0))
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the button's lines are not there"));
    for (int k = 1; k <= hqi::ActionLines; ++k) {
        ProgramButtonLine();
        ds->next();
    }
    dmBusConnection->ProgramALine(false);
    // Named from line 1.
    ds->first();
    SaveButtonName();
}

void TframeHQI::programButtons()
{
    const int rememberedNr = FilterNr;
    int rememberedTile = 1;
    for (int t = 1; t <= 4; ++t)
        if (tiles[size_t(t - 1)].rect == SelectedButton)
            rememberedTile = t;
    trv::DataSet *ds = hqi();
    for (int t = 1; t <= 4; ++t) {
        SelectButtonTile(t);
        if (!lines.FilterSection(0))
            continue;
        for (int k = 1; k <= hqi::ActionLines; ++k) {
            ProgramButtonLine();
            ds->next();
        }
        if (dmBusConnection)
            dmBusConnection->ProgramALine(true);
        // Named from line 1, as after a pick: the LED line names only what
        // the LED follows, which would overwrite every button's text.
        ds->first();
        SaveButtonName();
    }
    FilterNr = rememberedNr;
    SelectButtonRect(rememberedTile);
}

void TframeHQI::programButtonTexts()
{
    for (int t = 1; t <= 4; ++t)
        ProgramButtonText(t);
}

void TframeHQI::SetFlank(int value)
{
    FocusTheLine();
    trv::DataSet *ds = hqi();
    page.Edit(ds, QStringLiteral("SetFlank"), [&] { ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(value); });
    Refill();
}

void TframeHQI::OpenFlankPanel(int line)
{
    RetLine = line;
    FocusTheLine();
    rectFunctions->Close();
    panFlank->Open();
}

void TframeHQI::ShowFunctionList(int line)
{
    RetLine = line;
    FocusTheLine();
    panFlank->Close();
    rectFunctions->Open();
}

void TframeHQI::ChooseFunction(int entry)
{
    FocusTheLine();
    trv::DataSet *ds = hqi();
    if (page.Edit(ds, QStringLiteral("lbFunctionsClick"), [&] { ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16 * entry); }))
        ProgramButtonLine();
    Refill();
}

void TframeHQI::OpenGlyphPicker(int t)
{
    SelectButtonTile(t);
    TImageSelHQI *picker = TImageSelHQI::Instance();
    picker->ReturnVal = tiles[size_t(t - 1)].gpPicker;
    picker->ShowImages(tiles[size_t(t - 1)].gpPicker->Glyph());
    picker->ShowModal();
}

void TframeHQI::ShowLedOptions()
{
    const bool autoLed = cbAutoLed->isChecked();
    rectLed->setVisible(!autoLed);
    rectButtonData->setMinimumHeight(autoLed ? 100 : 160);
}

void TframeHQI::btnZetButClick()
{
    ShowScreen(SubPage() == 0 ? hqi::TScreen::Buttons1to4 : hqi::TScreen::Buttons5to8);
}

void TframeHQI::ShowScreen(hqi::TScreen screen)
{
    page.Guard(QStringLiteral("ShowScreen"), [&] { BusLink().SendDS(hqi::ScreenCommand(screen), false, 0); });
}
