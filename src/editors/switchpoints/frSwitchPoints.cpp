/*
 * Runs one editor screen for two kinds of module, with a traits row choosing the texts, ranges and
 * features of each. Activation leads through SetTheTiles and SelectTheMember to Refill, which
 * loads the bars, names and lines from the member row and the action table. A changed bar goes the
 * other way, first into the database and then over the bus. Measured values come back later as bus
 * reports and end in ProcessValue. SetP, the switch point shown, decides which rows are read and
 * written, and the methods share one dataset, so its filter and current row must be set again
 * before use.
 */
#include "editors/switchpoints/frSwitchPoints.h"

#include "actions/frInsertMember.h"
#include "bus/AnswerPlaces.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/PHQSett.h"
#include "editors/FlankPanels.h"
#include "editors/LiveState.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/climate/ClimateBars.h"
#include "editors/switchpoints/SwitchPointMap.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/MemberReports.h"
#include "shell/uMainform.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <vector>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kAsking = QStringLiteral("Gemeten: wacht op de module...");

QString nameField(int point)
{
    return QStringLiteral("STRVAL") + QString::number(point);
}

QString defaultName(int point)
{
    return QStringLiteral("Schakelpunt %1").arg(point);
}

// MODINFO17 as the bar shows it: its text read as a number, the default
// when that fails (the field is left as it is).
int storedInterval(int fallback)
{
    bool ok = false;
    const int v = trv::currentText(SharedMembers(), QStringLiteral("MODINFO17")).trimmed().toInt(&ok);
    // The range test sends a readable but impossible number, such as 0 or 300, to the fallback
    // too, because the bar runs from 1 to 255.
    return ok && v >= 1 && v <= 255 ? v : fallback;
}

QString secondsText(int value)
{
    return ShowTimerText(value, false);
}

// A picture of a light level along the level bar, from dark to bright.
QPixmap lightPicture(int step)
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The shade runs from 60 at step 0 to 240 at step 4. Blue lies 120 lower and is held at 0, so
    // the colours go from (60, 60, 0) to (240, 240, 120), which keeps each part within a colour's
    // range.
    const int shade = 60 + step * 45;
    g.setBrush(QColor(shade, shade, std::max(0, shade - 120)));
    g.setPen(QColor(90, 90, 90));
    g.drawEllipse(2, 2, 16, 16);
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// The two modules

const TSwitchPointTraits &TframePHQ::Row()
{
    // A static row is built once and lives until the program ends, so the reference handed to the
    // base constructor stays valid.
    static const TSwitchPointTraits row{
        "TframePHQ",     "PHQ",           "Lichtsensor", true, "Licht sterkte", "Bij lichter", "Bij donkerder",
        5,               53,              18,            "10 sec", "11:15 min", &switchpoint::LightIntervalText,
        "PHQ.html",      &CreatePHQDataSet, true,        true};
    return row;
}

const TSwitchPointTraits &TframeAN10V::Row()
{
    // The null create function means this kind offers no creation of missing rows: build leaves it
    // out of the header's help and mCreateDataSetClick does nothing.
    static const TSwitchPointTraits row{
        "TframeAN10V", "AN10V", "Analoge Ingang 0-10VDC", false, "Waarde", "Bij lager dan", "Bij hoger of gelijk",
        1,             55,      1,                        "1 sec", "4:15 min", &secondsText,
        "",            nullptr, false,                    false};
    return row;
}

TframePHQ::TframePHQ(QWidget *owner) : TframeSwitchPoints(owner, Row()) {}

TframeAN10V::TframeAN10V(QWidget *owner) : TframeSwitchPoints(owner, Row()) {}

// ---------------------------------------------------------------------------

TframeSwitchPoints::TframeSwitchPoints(QWidget *owner, const TSwitchPointTraits &traits)
    : QWidget(owner), m_traits(traits), page(this, QString::fromLatin1(traits.editorClass)),
      lines(page, *this, QString::fromLatin1(traits.key), QString::fromLatin1(traits.key))
{
    // The widgets come first, because the report handlers that wireLive registers end in
    // ProcessValue, which uses tbAsked and live.
    build();
    wireLive();
}

TframeSwitchPoints::~TframeSwitchPoints() = default;

QString TframeSwitchPoints::MemberFilter()
{
    // The same four patterns are passed whichever of the two editors is open.
    return VersionFilter({QStringLiteral("PHQ*"), QStringLiteral("ANQ*"), QStringLiteral("HGQ*"), QStringLiteral("AN10V*")});
}

bool TframeSwitchPoints::shown() const
{
    // RetForm holds the key of the editor in use. wireLive takes this as its test for whether
    // reports concern this editor, and a data module that does not exist yet counts as not shown.
    return DataModuleKVS && DataModuleKVS->RetForm == QLatin1String(m_traits.key);
}

// ---------------------------------------------------------------------------
// Screen

void TframeSwitchPoints::build()
{
    QVBoxLayout *v = climate::BuildMainLayout(this, loMain);
    TEditorHelp help;
    help.helpPage = QString::fromLatin1(m_traits.helpPage);
    if (m_traits.createRows)
        help.createRows = m_traits.createRows;
    header = BuildEditorHeader(loMain, QString::fromUtf8(m_traits.origin), help);
    // Without a manual page the help image has nothing to open.
    header.imgHelp->setVisible(!help.helpPage.isEmpty());
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);
    v->addWidget(buildPoints(loMain));
    v->addWidget(buildLevel(loMain));
    v->addWidget(buildTest(loMain));
    v->addWidget(buildTimer(loMain));
    v->addWidget(buildLines(loMain), 1);
    // The overlay is built last and stays outside the main layout, so it takes no room in it.
    buildRename();
}

QWidget *TframeSwitchPoints::buildPoints(QWidget *parent)
{
    auto *w = named<QWidget>(parent, QStringLiteral("rectSwitchPoints"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(0);
    // Four rows of two: a long name or the highlighted one needs the width.
    g->addWidget(label(w, QStringLiteral("lblSPCaption"), QStringLiteral("Schakelpunt:")), 0, 0, Qt::AlignTop);
    for (int i = 0; i < switchpoint::kPoints; ++i) {
        // The button's lambda captures this copy by value, so each button keeps its own switch
        // point number after the loop has moved on.
        const int point = i + 1;
        const QString n = QString::number(point);
        auto *cell = new QHBoxLayout;
        lblSP[i] = label(w, QStringLiteral("lblSP") + n, defaultName(point), QStringLiteral("Kies een schakelpunt"));
        lblSP[i]->setCursor(Qt::PointingHandCursor);
        // A label has no clicked signal, so its mouse presses are caught in eventFilter.
        lblSP[i]->installEventFilter(this);
        imgChangeDesc[i] = EditorImage(w, QStringLiteral("imgChangeDesc") + n, QStringLiteral("\u270E"),
                                       QStringLiteral("Wijzig de omschrijving"));
        connect(imgChangeDesc[i], &QPushButton::clicked, this, [this, point] { renamePoint(point); });
        cell->addWidget(lblSP[i]);
        cell->addWidget(imgChangeDesc[i]);
        cell->addStretch();
        // Column 0 holds the caption, and the points fill column 1 from top to bottom before
        // column 2: point 6 has i = 5 and lands in row 1, column 2.
        g->addLayout(cell, i % 4, 1 + i / 4);
    }
    return w;
}

QWidget *TframeSwitchPoints::buildLevel(QWidget *parent)
{
    auto *w = named<QWidget>(parent, QStringLiteral("rectLevel"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    lblLevelHeader = label(w, QStringLiteral("lblLevelHeader"), QString::fromUtf8(m_traits.levelHeader),
                           QStringLiteral("Stel de gewenste lichtsterkte voor dit schakelpunt in"));
    QFont f = lblLevelHeader->font();
    f.setBold(true);
    lblLevelHeader->setFont(f);
    v->addWidget(lblLevelHeader);
    climate::TBarRow r = climate::BuildBarRow(
        w, {QStringLiteral("tbSetpunt"), QStringLiteral("lbltbSetpunt"), QString(), QStringLiteral("Stel de lichtsterkte van het schakelpunt in"),
            QStringLiteral("0"), QString::number(LevelMax())},
        0, LevelMax());
    r.caption->hide();
    r.value->setMinimumWidth(170);
    r.minus->setObjectName(QStringLiteral("btntbSetpMin"));
    r.plus->setObjectName(QStringLiteral("btntbSetpPlus"));
    tbSetpunt = r.bar;
    lbltbSetpunt = r.value;
    btntbSetpMin = r.minus;
    btntbSetpPlus = r.plus;
    v->addWidget(r.row);
    if (m_traits.tenBit) {
        // Five pictures along the bar, from dark to bright.
        auto *pictures = new QHBoxLayout;
        pictures->setContentsMargins(40, 0, 200, 0);
        for (int i = 0; i < 5; ++i) {
            QLabel *p = label(w, QStringLiteral("imgLight") + QString::number(i + 1));
            p->setPixmap(lightPicture(i));
            pictures->addWidget(p);
            // Stretch goes between the pictures and not after the last one, so the first and last
            // stand at the ends and the gaps are equal.
            if (i < 4)
                pictures->addStretch();
        }
        v->addLayout(pictures);
    }
    // The first callback shows a value and the second stores and sends it. Loading goes along
    // because Refill and useMeasuredValue also move this bar, and their loads must not count as a
    // user's choice.
    barSetpunt = new TSettingTrackBar(
        tbSetpunt, Loading, [this](int value) { showLevelText(value); }, [this](int value) { levelCommitted(value); },
        btntbSetpMin, btntbSetpPlus);
    return w;
}

QWidget *TframeSwitchPoints::buildTest(QWidget *parent)
{
    auto *box = named<QGroupBox>(parent, QStringLiteral("rectTest"), QStringLiteral("Bekijk de gemeten waarde uit de sensor"));
    box->setTitle(QStringLiteral("Test"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(6, 2, 6, 2);
    auto *row = new QHBoxLayout;
    tbAsked = named<QSlider>(box, QStringLiteral("tbAsked"));
    tbAsked->setOrientation(Qt::Horizontal);
    tbAsked->setRange(0, LevelMax());
    // Disabling stops the user from dragging the slider, while setValue still moves it and still
    // emits valueChanged.
    tbAsked->setEnabled(false);
    lbltbAsked = label(box, QStringLiteral("lbltbAsked"));
    lbltbAsked->setMinimumWidth(150);
    row->addWidget(tbAsked, 1);
    row->addWidget(lbltbAsked);
    v->addLayout(row);
    // The slider only shows; the text is what greys.
    live = new TLiveState(box, {lbltbAsked});
    // Qt emits no valueChanged when the slider is set to the number it already has, for instance a
    // first reading of 0. The text depends on the waiting state as well, so a change of that state
    // redraws it here.
    live->Changed = [this] { showMeasuredText(tbAsked->value()); };
    lblLiveState = live->Label();
    v->addWidget(lblLiveState);
    auto *buttons = row;
    btnAskValue = button(box, QStringLiteral("btnAskValue"), QStringLiteral("Gemeten waarde?"),
                         QStringLiteral("Vraag de de actuele lichtsterkte op "));
    btnUseValue = button(box, QStringLiteral("btnUseValue"), QStringLiteral("Gebruik gemeten waarde"),
                         QStringLiteral("Gebruik de 'Gemeten waarde ' als instelling voor dit schakelpunt"));
    buttons->addWidget(btnAskValue);
    buttons->addWidget(btnUseValue);
    connect(tbAsked, &QSlider::valueChanged, this, [this](int value) { showMeasuredText(value); });
    connect(btnAskValue, &QPushButton::clicked, this, [this] { AskValue(); });
    connect(btnUseValue, &QPushButton::clicked, this, [this] { useMeasuredValue(); });
    return box;
}

QWidget *TframeSwitchPoints::buildTimer(QWidget *parent)
{
    auto *box = named<QGroupBox>(parent, QStringLiteral("rectTimer"), QStringLiteral("Stel de timer tussen 2 metingen in"));
    box->setTitle(QStringLiteral("Timer"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(6, 2, 6, 2);
    climate::TBarRow r = climate::BuildBarRow(box,
                                              {QStringLiteral("tbDelayTimer"), QStringLiteral("lblTimerVal"), QString(), QString(),
                                               QString::fromLatin1(m_traits.intervalMin), QString::fromLatin1(m_traits.intervalMax), false},
                                              1, 255);
    r.caption->hide();
    tbDelayTimer = r.bar;
    lblTimerVal = r.value;
    v->addWidget(r.row);
    cbparameter1 = checkBox(box, QStringLiteral("cbparameter1"), QStringLiteral("Bij ELKE meting versturen"),
                            QStringLiteral("Aan: bij elke meting worden de adressen verstuurd. Uit: enkel bij wijzigingen worden de "
                                           "nodige members gestuurd (Standaard)"));
    v->addWidget(cbparameter1);
    // Refill sets this box from PARAM1 while Loading is held, which is how a load can be told from
    // a click.
    WireParameterBox(cbparameter1, 1, Loading);
    // One interval serves the whole module, so this bar does not depend on the switch point
    // chosen.
    barDelayTimer = new TSettingTrackBar(
        tbDelayTimer, Loading, [this](int value) { lblTimerVal->setText(m_traits.intervalText(value)); },
        [this](int value) { intervalCommitted(value); });
    return box;
}

QWidget *TframeSwitchPoints::buildLines(QWidget *parent)
{
    // The halves one above the other: a highlighted line's text needs the
    // editor's width beside the member list at 1024 x 768.
    auto *w = named<QWidget>(parent, QStringLiteral("rectLines"));
    auto *h = new QVBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // The lines are collected in the order 1 to 8, the rising half first, so that a line's place
    // in the section matches its action line number. FillLines, FirstFreeLine and Pairing count on
    // that.
    std::vector<TLineSetup> setups;
    const char *const hints[] = {"Acties die uitgevoerd worden als het lichter wordt dan de ingestelde lichtsterkte",
                                 "Acties die uitgevoerd worden als het donkerder wordt dan de ingestelde lichtsterkte"};
    for (int half = 0; half < 2; ++half) {
        auto *col = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        QLabel *caption = label(w, half == 0 ? QStringLiteral("lblRising") : QStringLiteral("lblFalling"),
                                QString::fromUtf8(half == 0 ? m_traits.rising : m_traits.falling),
                                m_traits.tenBit ? QString::fromUtf8(hints[half]) : QString());
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        QPushButton *insert = EditorImage(w, half == 0 ? QStringLiteral("imgInsertStart") : QStringLiteral("Image5"),
                                          QStringLiteral("+"), QStringLiteral("Nieuwe actie toevoegen"));
        connect(insert, &QPushButton::clicked, this, [this, half] { insertIntoHalf(half); });
        top->addWidget(caption);
        top->addWidget(insert);
        top->addStretch();
        col->addLayout(top);
        if (half == 0) {
            lblRising = caption;
            imgInsertStart = insert;
            rectInsertNew = named<QWidget>(w, QStringLiteral("rectInsertNew"));
            auto *rl = new QHBoxLayout(rectInsertNew);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->addWidget(label(rectInsertNew, QStringLiteral("lblInsertNew"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop")));
            col->addWidget(rectInsertNew);
        } else {
            lblFalling = caption;
            Image5 = insert;
        }
        for (int i = 1; i <= 4; ++i) {
            // For the falling half (half = 1) the second line gets number 6.
            const QString n = QString::number(half * 4 + i);
            TLineSetup s;
            s.controls = BuildLine(w, {QStringLiteral("cbOnOff") + n, n}, QString(), QString());
            s.controls.cbOnOff->setToolTip(QStringLiteral("Schakel de actie uit"));
            s.controls.imgInsert->hide();
            if (!m_traits.editImages) // the analogue input's edit images do nothing: left out
                s.controls.imgEdit->hide();
            s.pick = {0, TPickRequest::Line, {}, -1};
            col->addWidget(s.controls.row);
            setups.push_back(s);
        }
        h->addLayout(col);
    }
    h->addStretch();
    // The section starts on the rows of switch point 1, which are 5 to 12. Refill moves it
    // whenever another point is shown, so the eight rows of controls are made once and reused.
    lines.AddSection(switchpoint::LevelRow(1) + 1, switchpoint::LevelRow(1) + switchpoint::kLines, setups, TDetailText{true, true});
    lines.Refill = [this] { Refill(); };
    lines.Writing.adjustPick = [this](int, TLinePick &pick) {
        const int nr = trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONNR"));
        pick.selPermission = switchpoint::PointOf(nr) ? m_traits.selPermission : 0;
        pick.options.SelectOneLine = switchpoint::LastOfHalf(nr);
    };
    return w;
}

void TframeSwitchPoints::buildRename()
{
    // The overlay is a child of the editor and not of loMain. Qt disables children along with
    // their parent, so inside loMain it could not be used while the screen behind it is disabled.
    rectChangeDescription = named<QFrame>(this, QStringLiteral("rectChangeDescription"));
    rectChangeDescription->setFrameShape(QFrame::StyledPanel);
    rectChangeDescription->setAutoFillBackground(true);
    QPalette p = rectChangeDescription->palette();
    // Without a main window there is no accent colour to ask for, so a fixed one is used.
    p.setColor(QPalette::Window, TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D));
    rectChangeDescription->setPalette(p);
    auto *v = new QVBoxLayout(rectChangeDescription);
    auto *head = new QHBoxLayout;
    QLabel *title = label(rectChangeDescription, QStringLiteral("lblChangeDescription"), QStringLiteral("Wijzig de omschrijving"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    head->addWidget(title, 1);
    imgCloseDescription = EditorImage(rectChangeDescription, QStringLiteral("imgCloseDescription"), QStringLiteral("\u2715"),
                                      QStringLiteral("Sluiten zonder te wijzigen"));
    head->addWidget(imgCloseDescription);
    v->addLayout(head);
    auto *row = new QHBoxLayout;
    edDescriptionName = trv::ui::lineEdit(rectChangeDescription, QStringLiteral("edDescriptionName"));
    // Qt applies this limit to typed text and also to the text renamePoint puts in, so a name
    // stored from here has at most 16 characters.
    edDescriptionName->setMaxLength(16);
    edDescriptionName->setPlaceholderText(QStringLiteral("Korte omschrijving"));
    edDescriptionName->setMinimumWidth(180);
    btnDescriptionOK = button(rectChangeDescription, QStringLiteral("btnDescriptionOK"), QStringLiteral("OK"));
    row->addWidget(edDescriptionName, 1);
    row->addWidget(btnDescriptionOK);
    v->addLayout(row);
    rectChangeDescription->hide();
    connect(btnDescriptionOK, &QPushButton::clicked, this, [this] { storeName(); });
    connect(edDescriptionName, &QLineEdit::returnPressed, this, [this] { storeName(); });
    if (m_traits.editImages)
        connect(imgCloseDescription, &QPushButton::clicked, this, [this] { closeRename(); });
    else // the analogue input's overlay shows no close image
        imgCloseDescription->hide();
    // Escape leaves the name as it was, on every kind: without it the
    // analogue input's editor stayed disabled until a name was stored.
    trv::ui::closeOnEscape(rectChangeDescription, [this] { closeRename(); });
}

// ---------------------------------------------------------------------------
// Life cycle

void TframeSwitchPoints::CreateTheForm()
{
    // Puts the screen in its starting state without reading the database. Setting First makes the
    // next activation begin at switch point 1, while later activations keep the point that was
    // shown.
    header.lblOrigin->setText(QString::fromUtf8(m_traits.origin));
    cbparameter1->setText(QStringLiteral("Bij ELKE meting versturen"));
    rectChangeDescription->hide();
    DoRefill = false;
    First = true;
    showMeasuredText(tbAsked->value());
}

void TframeSwitchPoints::ActivateTheForm()
{
    // Without the action lines there is nothing to show or ask, so the activation ends here with
    // the screen as it was.
    if (!lines.OpenLines())
        return;
    if (First) {
        First = false;
        SetP = 1;
    }
    // Coming back from the picker must end before SetTheTiles: SelectTheMember would drop the
    // reading and set RetLine to 1, and Pairing needs the line that was being picked. After a
    // choice imgProgSectionClick does the refill itself.
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        // A pairing the database did not take is not programmed.
        if (!Pairing()) {
            Refill();
            return;
        }
        imgProgSectionClick();
        return;
    case TPickerReturn::Cancelled: Refill(); return;
    case TPickerReturn::None: break;
    }
    // A search hit chooses the switch point before the member list is built.
    if (frameSearchReturn.RFSearch)
        SetP = switchpoint::PointOfHit(frameSearchReturn.ReturnValue, SetP);
    SetTheTiles();
    // The question comes after SetTheTiles, because SelectTheMember makes the live state forget
    // what was asked before.
    AskValue();
}

void TframeSwitchPoints::SetTheTiles()
{
    ShowMemberFamily(MemberFilter());
    SelectTheMember();
}

void TframeSwitchPoints::SelectTheMember()
{
    // A reading and a rename belong to the member shown before: neither
    // may reach this one.
    Measured = false;
    live->Forget();
    closeRename();
    showMeasuredText(tbAsked->value());
    HideVersionIndicator();
    // onLevelRow leaves the dataset filtered on the rows of one switch point. That filter is taken
    // off before the new member's rows are looked up.
    if (trv::DataSet *ds = lines.Lines())
        ds->setFiltered(false);
    // Set before Refill, because FillLines ends by focusing the current line.
    RetLine = 1;
    Refill();
}

void TframeSwitchPoints::SelectSwitchPoint(int point)
{
    // SetP must stay within 1 to 8, since it chooses both the rows to write and the name field.
    if (point < 1 || point > switchpoint::kPoints)
        return;
    SetP = point;
    Refill();
    RetLine = 5;
    lines.FocusTheLine();
}

void TframeSwitchPoints::Refill()
{
    // Loading is held until the method returns, so the box and both bars can be filled without
    // their handlers storing and sending the values again.
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("Refill"), [&] {
        rectInsertNew->hide();
        // This can write to the member row, when names are still missing.
        FillNames();
        cbparameter1->setChecked(trv::currentInt(SharedMembers(), QStringLiteral("PARAM1")) != 0);
        barDelayTimer->Load(storedInterval(m_traits.intervalDefault));
        for (int i = 0; i < switchpoint::kPoints; ++i)
            TEditorLines::HighlightLabel(lblSP[i], i + 1 == SetP);
        const int b = switchpoint::LevelRow(SetP);
        // For switch point 3 the level row b is 26 and the section covers rows 27 to 34.
        lines.SetSectionRange(0, b + 1, b + switchpoint::kLines);
        // Without a level row the bar shows 0.
        int level = 0;
        if (onLevelRow()) {
            trv::DataSet *ds = lines.Lines();
            level = trv::currentInt(ds, QStringLiteral("DATAAD"));
            // The low byte stands in DATAAD and the high part in DATAGR: 44 and 2 give 44 + 256 *
            // 2 = 556. The 8-bit kind leaves DATAGR out of the sum.
            if (m_traits.tenBit)
                level += 256 * trv::currentInt(ds, QStringLiteral("DATAGR"));
        }
        // A stored level beyond the scale is shown at the end of the bar; the row itself is not
        // corrected.
        barSetpunt->Load(std::clamp(level, 0, LevelMax()));
        FillLines();
        header.lblModuleName->setText(trv::currentText(SharedMembers(), QStringLiteral("NAME")));
        DataModuleKVS->IsDataSetComplete();
    });
}

// SelDataSet on the shown switch point's level row.
bool TframeSwitchPoints::onLevelRow()
{
    trv::DataSet *ds = lines.Lines();
    if (!ds || !ds->active())
        return false;
    DataModuleKVS->SelDataSet = ds;
    const int b = switchpoint::LevelRow(SetP);
    // The filter takes in the level row as well as the lines, unlike the section range set in
    // Refill, which starts one row further on.
    ds->setFilter(SectionFilter(b, b + switchpoint::kLines));
    ds->setFiltered(true);
    ds->first();
    // When the level row is missing, first() lands on a line or on nothing, and the number test
    // tells the caller so. Even then the filter and the current row have changed, so a caller that
    // needs the action line must focus it again.
    return !ds->isEmpty() && trv::currentInt(ds, QStringLiteral("ACTIONNR")) == b;
}

void TframeSwitchPoints::FillLines()
{
    lines.FillSection(0);
    int risingTexts = 0, fallingTexts = 0;
    for (int n = 1; n <= switchpoint::kLines; ++n) {
        const TLineControls &c = lines.Line(n);
        const bool text = !c.lblDetail->text().isEmpty();
        // Empty lines are hidden, and a new one is reached through the plus button of its half.
        c.row->setVisible(text);
        if (text)
            ++(n <= 4 ? risingTexts : fallingTexts);
    }
    // A half with four texts is full, so its plus button disappears.
    imgInsertStart->setVisible(risingTexts < 4);
    Image5->setVisible(fallingTexts < 4);
    // The hint looks at the first line of each half and disappears as soon as either one has a
    // text.
    rectInsertNew->setVisible(lines.Line(1).lblDetail->text().isEmpty() && lines.Line(5).lblDetail->text().isEmpty());
    // Filling the section moves through the dataset, so the current line is put back at the end.
    lines.FocusTheLine();
}

void TframeSwitchPoints::FillNames()
{
    trv::DataSet *m = SharedMembers();
    // The default names of a fresh member are stored in one write of the
    // row, not one each.
    std::vector<int> unnamed;
    for (int point = 1; point <= switchpoint::kPoints; ++point) {
        QString name = trv::currentText(m, nameField(point));
        if (name.isEmpty()) {
            name = defaultName(point);
            unnamed.push_back(point);
        }
        // The label gets its name here, so a default name is shown even if storing it fails.
        lblSP[point - 1]->setText(name);
    }
    // Once all eight names are filled, a refill writes nothing to the member row.
    if (!unnamed.empty())
        page.StoreTogether(QStringLiteral("FillNames"), [&] {
            page.Edit(m, QStringLiteral("FillNames"), [&] {
                for (int point : unnamed)
                    m->fieldByName(nameField(point)).setAsString(defaultName(point));
            });
        });
}

// ---------------------------------------------------------------------------
// Level

void TframeSwitchPoints::showLevelText(int value)
{
    lbltbSetpunt->setText(m_traits.tenBit ? QStringLiteral("Ingesteld; %1").arg(TPHQSett::TranslateDecimal(value)) : QString::number(value));
}

void TframeSwitchPoints::showMeasuredText(int value)
{
    // Measured decides and not the value: 0 can be a real reading, and the slider keeps its old
    // position after a reading has been dropped.
    if (!Measured) {
        // Asked and waiting; why no value came stands on the live line.
        lbltbAsked->setText(live && live->Waiting() ? kAsking : QString());
        return;
    }
    lbltbAsked->setText(m_traits.tenBit ? QStringLiteral("Gemeten: ") + TPHQSett::TranslateDecimal(value) : QString::number(value));
}

void TframeSwitchPoints::levelCommitted(int value)
{
    // A level of 556 splits into 44 and 2, the reverse of the sum in Refill.
    WriteLevel(value % 256, value / 256);
}

void TframeSwitchPoints::WriteLevel(int lsb, int msb)
{
    // The 8-bit kind has no high part, so 0 is both stored and sent.
    if (!m_traits.tenBit)
        msb = 0;
    page.Guard(QStringLiteral("WriteLevel"), [&] {
        // The level belongs to SetP, and onLevelRow has to put the dataset on that row before the
        // edit. The error raised for a missing row stops both the edit and the send and is left to
        // Guard.
        if (!onLevelRow())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the switch point has no level row"));
        trv::DataSet *ds = lines.Lines();
        // The database comes first. If it refuses the edit, nothing is sent, so the module does
        // not get a level that was not stored.
        if (!page.Edit(ds, QStringLiteral("WriteLevel"), [&] {
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
                ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(lsb);
                ds->fieldByName(QStringLiteral("DATAGR")).setAsInteger(msb);
            }))
            return;
        RequiredLink().SendDataSetDetailACT(lsb, msb, switchpoint::LevelRow(SetP));
    });
    // onLevelRow moved the dataset to the level row, so the action line is made current again,
    // also after a failure.
    lines.FocusTheLine();
}

void TframeSwitchPoints::useMeasuredValue()
{
    // Without an answer there is no measured value: the slider's 0 is no
    // reading and must not become the level.
    if (!Measured) {
        trv::prompts().message(TLiveState::NoReadingText());
        return;
    }
    // The 10-bit kind uses the two bytes of the answer, because the slider holds a value already
    // limited to its range. The 8-bit kind takes the slider's value.
    const int level = m_traits.tenBit ? AskValLSB + 256 * AskValMSB : tbAsked->value();
    {
        // Loading is held while the bar moves, so the bar does not commit the level by itself. The
        // inner braces release it before WriteLevel stores and sends the level once.
        const TLoadingScope taking(Loading);
        barSetpunt->Load(std::clamp(level, 0, LevelMax()));
    }
    if (m_traits.tenBit)
        WriteLevel(AskValLSB, AskValMSB);
    else
        WriteLevel(tbSetpunt->value(), 0);
}

// ---------------------------------------------------------------------------
// Measurement

void TframeSwitchPoints::AskValue()
{
    // Cleared before asking, because showMeasuredText gives the waiting text only while there is
    // no reading.
    Measured = false;
    live->Ask(page, QStringLiteral("AskValue"), [] { RequiredLink().SendDS(2, true, 0); });
}

void TframeSwitchPoints::wireLive()
{
    const QString key = QString::fromLatin1(m_traits.key);
    // A report counts when its closing System word names the member shown.
    ListenForReports(page, key + QStringLiteral("ProcessValue"), {TAnswerPlaces::Value},
                     {.active = [this] { return shown(); },
                      .word =
                          [this](const TAnswerWord &w) {
                              // The value word is just remembered here. Which member sent it is
                              // known when taken runs with the sender's address, so nothing on the
                              // screen changes before that.
                              ValLSB = w.lsb;
                              // The 8-bit kind leaves ValMSB alone, so the word's group does not
                              // enter its value.
                              if (m_traits.tenBit)
                                  ValMSB = w.group;
                          },
                      .taken =
                          [this](const TModuleAddress &sender) {
                              ValGr = sender.group;
                              ValAd = sender.address;
                              ProcessValue();
                          }});
}

void TframeSwitchPoints::ProcessValue()
{
    page.Guard(QStringLiteral("ProcessValue"), [&] {
        // Other members report values too, and theirs must not be shown as the reading of this
        // one.
        if (!ReportOfMemberShown(ValGr, ValAd))
            return;
        if (m_traits.logIncoming)
            trv::logInfo(QStringLiteral("Incoming %1: %2, %3").arg(QString::fromLatin1(m_traits.key)).arg(ValMSB).arg(ValLSB));
        // The accepted bytes get their own copy. A later report from another member overwrites
        // ValMSB and ValLSB, but useMeasuredValue still takes the reading that was shown.
        AskValMSB = ValMSB;
        AskValLSB = ValLSB;
        // Set before the slider moves, because valueChanged calls showMeasuredText at once and
        // that tests Measured.
        Measured = true;
        tbAsked->setValue(std::clamp(ValMSB * 256 + ValLSB, 0, LevelMax()));
        live->Answered();
    });
}

// ---------------------------------------------------------------------------
// Interval, programming

void TframeSwitchPoints::intervalCommitted(int value)
{
    trv::DataSet *m = SharedMembers();
    // As with the level, an interval the database refused is not sent.
    if (!page.Edit(m, QStringLiteral("tbDelayTimerChange"), [&] { m->fieldByName(QStringLiteral("MODINFO17")).setAsInteger(value); }))
        return;
    // The interval goes to its own fixed line, whichever switch point is shown.
    page.Guard(QStringLiteral("tbDelayTimerChange"), [&] { RequiredLink().SendDataSetDetailACT(value, 0, switchpoint::kIntervalLine); });
}

void TframeSwitchPoints::imgProgSectionClick()
{
    // The parameters and the interval belong to the whole module and go first. If sending them
    // fails, the level and the lines are not attempted.
    const bool sent = page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        RequiredLink().SendParameters();
        RequiredLink().SendDataSetDetailACT(tbDelayTimer->value(), 0, switchpoint::kIntervalLine);
    });
    if (sent) {
        // The level is taken from the bar, and WriteLevel stores it again as well as sending it.
        // The level and lines programmed are those of the shown switch point; the other seven are
        // left as they are.
        const int level = tbSetpunt->value();
        WriteLevel(level % 256, level / 256);
        lines.ProgramLines(0);
    }
    // Runs after a failure too, so the screen ends up showing what is stored.
    Refill();
}

void TframeSwitchPoints::mCreateDataSetClick()
{
    if (m_traits.createRows)
        CreateMissingRows(m_traits.createRows, page.Where(QStringLiteral("mCreateDataSetClick")));
}

// ---------------------------------------------------------------------------
// Lines

int TframeSwitchPoints::FirstFreeLine(int half)
{
    // The key and the dataset are set here because the insert that follows works on the shared
    // data module.
    DataModuleKVS->RetForm = QString::fromLatin1(m_traits.key);
    trv::DataSet *ds = lines.Lines();
    DataModuleKVS->SelDataSet = ds;
    // Without rows the first line goes to the insert, which says so.
    if (!lines.FilterSection(0) || ds->isEmpty())
        return 1;
    for (int n = 1; n <= switchpoint::kLines && !ds->eof(); ++n, ds->next())
        if (n > half * 4 && n <= half * 4 + 4 && trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
            return n;
    // A full half gives -1, on which insertIntoHalf does nothing.
    return -1;
}

void TframeSwitchPoints::insertIntoHalf(int half)
{
    const int line = FirstFreeLine(half);
    if (line > 0)
        lines.InsertALine(line, TLinePick{0, TPickRequest::Line, {}, -1});
}

// A Set target on the pairing line leaves the switch point with that Set
// and its Reset on the other half's first line, every other line empty, all
// in one commit.
bool TframeSwitchPoints::Pairing()
{
    // A choice on another line needs no pairing. It counts as success, so the caller goes on to
    // program it.
    if (RetLine != m_traits.pairFrom)
        return true;
    // The result is what ActivateTheForm tests: when the rows were not stored together, it refills
    // the screen and programs nothing.
    return page.StoreTogether(QStringLiteral("ActivateTheForm"), [&] {
        trv::DataSet *ds = lines.Lines();
        DataModuleKVS->SelDataSet = ds;
        // Leaving here changes no row: the pairing applies to function 48 alone, and the chosen
        // line must be current for its function to be read.
        if (!lines.FocusTheLine() || trv::currentInt(ds, QStringLiteral("FUNCTION")) != 48)
            return;
        const QString chosen = TframeInsertMember::Instance() ? TframeInsertMember::Instance()->ChoosenMember : QString();
        const int reset = m_traits.pairFrom == 5 ? 1 : 5;
        for (int n = 1; n <= switchpoint::kLines; ++n) {
            if (n == m_traits.pairFrom)
                continue;
            lines.FilterSection(0);
            // moveBy returns how far it really got. A shorter move means that the section has no
            // such row, so the loop ends instead of changing the wrong line.
            if (ds->moveBy(n - 1) != n - 1)
                break;
            if (n != reset) {
                // The clear is told no row, so the dataset must already stand on line n.
                RequiredLink().ClearADataLine(false, false, false);
                continue;
            }
            page.Edit(ds, QStringLiteral("ActivateTheForm"), [&] {
                ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16);
                // The Reset gets the same member that was chosen for the Set.
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(chosen);
                ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
            });
        }
    });
}

// ---------------------------------------------------------------------------
// Names

void TframeSwitchPoints::renamePoint(int point)
{
    // The point is selected first, because storeName writes the name of SetP and is not told which
    // pencil was clicked.
    SelectSwitchPoint(point);
    edDescriptionName->setText(trv::currentText(SharedMembers(), nameField(point)));
    ShowOverEditor(rectChangeDescription, loMain);
    edDescriptionName->setFocus();
}

void TframeSwitchPoints::storeName()
{
    // The button and the Return key both lead here, and a name is stored only while the overlay is
    // open.
    if (!rectChangeDescription->isVisible())
        return;
    trv::DataSet *m = SharedMembers();
    const QString text = edDescriptionName->text();
    page.Edit(m, QStringLiteral("btnDescriptionOKClick"), [&] { m->fieldByName(nameField(SetP)).setAsString(text); });
    // The labels are read back from the member row, so they show what was really stored. A name
    // left empty is replaced by its default, such as "Schakelpunt 3".
    FillNames();
    closeRename();
}

void TframeSwitchPoints::closeRename()
{
    HideOverEditor(rectChangeDescription, loMain);
}

bool TframeSwitchPoints::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < switchpoint::kPoints; ++i)
            if (watched == lblSP[i]) {
                SelectSwitchPoint(i + 1);
                // The press is used up here and does not reach the label; other events go on to
                // the base class.
                return true;
            }
    return QWidget::eventFilter(watched, event);
}
