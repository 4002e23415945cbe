/*
 * Drives the form for the older wind sensor member: its measuring settings, three blocks of four
 * action lines and one control address. The member's settings live in the shared members row, the
 * lines in the table ANQ, and the tab bar decides which rows a filter lets through. Refill copies
 * both into the controls with the handlers muted; a change by the user goes the other way, first
 * into the row and then over the link to the module. Line handlers work on the table's current
 * row, so a line has to be selected before it is edited, cleared or handed to the picker. The
 * picker's result comes back through FormActivate, which either restores the line or programs the
 * whole tab.
 */
#include "editors/wind/uANQ.h"

#include "actions/LogicBlocks.h"
#include "bus/AnswerPlaces.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/wind/frANQ.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <optional>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kANQIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
// First argument of SendDS: 2 asks for the state of the AND inputs, 4 for showing the next
// measurement.
constexpr int kAskRequest = 2, kNextMeasureRequest = 4;
constexpr int kControlLine = 5; // RetLine of the control address

// Looked up again on each call and null while there is no data module or no such table, so callers
// test the result or run inside a guard.
trv::DataSet *anq()
{
    return DataModuleKVS ? DataModuleKVS->DataSetByName(QStringLiteral("ANQ")) : nullptr;
}

// The boxes are read-only because a target is chosen in the picker and not typed. A width of 0
// leaves the box free to take the stretch of its layout.
QLineEdit *field(QWidget *parent, const QString &name, int width = 0)
{
    auto *e = named<QLineEdit>(parent, name);
    e->setReadOnly(true);
    if (width)
        e->setFixedWidth(width);
    return e;
}

// Empty or non-numeric text gives no value, which keeps it apart from a real 0; DeriveTexts
// depends on that difference.
std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// build has to run before FormCreate, which already hides one of the widgets made there.
TANQ::TANQ(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("ANQ"));
    hide(); // a form whose controls live on the main window's page
    build();
    FormCreate();
}

TANQ::~TANQ() = default;

// Maps an ACTIONNR to the tab that shows it, for example 9 to tab 2 and 16 (the control address)
// to tab 0; -1 means that no tab shows the line. The ranges must stay equal to those in tabFilter,
// or a search result would open a tab without its line.
int TANQ::TabOfLine(int nr)
{
    if (nr >= 4 && nr <= 7)
        return 1;
    if (nr >= 8 && nr <= 11)
        return 2;
    if (nr >= 12 && nr <= 15)
        return 3;
    return nr == 16 ? 0 : -1;
}

// Turns the raw settings into the explaining texts. With 48 pulses, period 3, closing tolerance 2
// and opening tolerance 20 it gives 48 / 3 / 2 = 8 turns per second, 48 / 3 * 1.875 = 30 km per
// hour, 2 * 3 = 6 seconds and 20 * 3 * 10 / 60 = 10 minutes, each written with two decimals in the
// given locale. A text whose inputs are not numbers is left as the caller passed it in.
void TANQ::DeriveTexts(const QString &pulses, const QString &period, const QString &closeTol, const QString &openTol,
                       bool withOpening, TDerivedTexts &texts, const QLocale &locale)
{
    const auto p = number(pulses), m = number(period), c = number(closeTol), o = number(openTol);
    auto fmt = [&](double v) { return locale.toString(v, 'f', 2); };
    // The period is the divisor here, so 0 is kept out and both texts stay as they were. The
    // closing text below only multiplies and needs no such test.
    if (p && m && *m != 0) {
        texts.revolutions = fmt(double(*p) / *m / 2) + QStringLiteral(" omwentelingen/sec.");
        texts.speed = QStringLiteral("+/- ") + fmt(double(*p) / *m * 1.875) + QStringLiteral(" Km/uur.");
    }
    if (c && m)
        texts.closing = QStringLiteral("Automatisch sluiten bij ") + fmt(double(*c) * *m) + QStringLiteral(" sec meer wind dan voorzien.");
    // Without withOpening the previous opening text stays. A 0 in either factor would give a
    // waiting time of 0 minutes, so it is reported as not correct instead.
    if (withOpening && o && m) {
        texts.opening = (*o == 0 || *m == 0) ? QStringLiteral("niet correct")
                                             : QStringLiteral("Automatische opening na meer dan ") + fmt(double(*o) * *m * 10 / 60)
                                                   + QStringLiteral(" minuten minder wind dan voorzien.");
    }
}

void TANQ::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("ANQ - Windsensor"),
                               TEditorHelp{QStringLiteral("ANQ.html"), QString(), QStringLiteral("Stuur de gegevens naar de module"),
                                           QStringLiteral("DataSet Aanmaken"), [](const QString &id) { CreateANQDataSet(id); }});
    header.imgProgSection->hide(); // "Programmeer" stands with the lines
    v->addWidget(header.row);
    lblNotice = label(this, QStringLiteral("lblNotice"),
                      QStringLiteral("Deze module moet vervangen worden. Er is een upgrade van de elektronica beschikbaar vanaf september 2020 "
                                     "Contacteer ons voor meer info"));
    lblNotice->setWordWrap(true);
    lblNotice->setStyleSheet(QStringLiteral("color: #C0392B;"));
    v->addWidget(lblNotice);

    tbcSettings = named<QTabBar>(this, QStringLiteral("tbcSettings"));
    for (const char *t : {"Instellingen", "Te veel wind", "Autom. Openen", "Voorwaarden"})
        tbcSettings->addTab(QLatin1String(t));
    tbcSettings->setExpanding(false);
    // Connected after the tabs are added: the first addTab moves the current index from -1 to 0
    // and would otherwise call Refill while the controls it fills do not exist yet.
    connect(tbcSettings, &QTabBar::currentChanged, this, [this] {
        if (!Loading)
            page.Guard(QStringLiteral("tbcSettingsChange"), [this] { Refill(); });
    });
    v->addWidget(tbcSettings);
    v->addWidget(buildSettings());
    v->addWidget(buildLines());
    v->addWidget(buildConditions());

    auto *buttons = new QHBoxLayout;
    btnInsert = button(this, QStringLiteral("btnInsert"), QStringLiteral("Data invoegen"));
    btnDelete = button(this, QStringLiteral("btnDelete"), QStringLiteral("Wis actie"));
    btnProgram = button(this, QStringLiteral("btnProgram"), QStringLiteral("Programmeer"));
    btnNextMeasure = button(this, QStringLiteral("btnNextMeasure"), QStringLiteral("Volgende metingTonen"));
    for (QPushButton *b : {btnInsert, btnDelete, btnProgram, btnNextMeasure})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addStretch();
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnProgram, &QPushButton::clicked, this, [this] { btnProgramClick(); });
    connect(btnNextMeasure, &QPushButton::clicked, this,
            [this] { page.Guard(QStringLiteral("btnNextMeasureClick"), [] { RequiredLink().SendDS(kNextMeasureRequest, true, 0); }); });
}

QWidget *TANQ::buildSettings()
{
    rectSettings = named<QWidget>(this, QStringLiteral("rectSettings"));
    auto *v = new QVBoxLayout(rectSettings);
    v->setContentsMargins(0, 0, 0, 0);
    auto *gb = named<QGroupBox>(rectSettings, QStringLiteral("gbMeasure"));
    gb->setTitle(QStringLiteral("Meting"));
    auto *g = new QGridLayout(gb);
    auto spin = [&](const QString &name) {
        auto *s = named<QSpinBox>(gb, name);
        // The range comes before the connection because raising the minimum to 1 changes the box's
        // initial 0, and spinChanged would then run with the other boxes and labels still unmade.
        // A stored value outside 1 to 254 is shown clamped; Refill does not write the clamped
        // value back.
        s->setRange(1, 254);
        connect(s, &QSpinBox::textChanged, this, [this, s] { spinChanged(s); });
        return s;
    };
    spbPulsAantal = spin(QStringLiteral("spbPulsAantal"));
    spbMeetperiode = spin(QStringLiteral("spbMeetperiode"));
    spbDichtTol = spin(QStringLiteral("spbDichtTol"));
    Label8 = label(gb, QStringLiteral("Label8"));
    Label10 = label(gb, QStringLiteral("Label10"));
    Label11 = label(gb, QStringLiteral("Label11"));
    g->addWidget(label(gb, QStringLiteral("lblPulsAantal"), QStringLiteral("Aantal Pulsen")), 0, 0);
    g->addWidget(spbPulsAantal, 0, 1);
    g->addWidget(label(gb, QStringLiteral("lblMeetperiode"), QStringLiteral("Meetperiode")), 1, 0);
    g->addWidget(spbMeetperiode, 1, 1);
    g->addWidget(Label8, 1, 2);
    g->addWidget(Label11, 2, 2);
    g->addWidget(label(gb, QStringLiteral("lblDichtTol"), QStringLiteral("Tolerantie sluiten")), 3, 0);
    g->addWidget(spbDichtTol, 3, 1);
    g->addWidget(Label10, 3, 2);
    btnStandard = button(gb, QStringLiteral("btnStandard"), QStringLiteral("Standaard waardes"));
    connect(btnStandard, &QPushButton::clicked, this, [this] { btnStandardClick(); });
    g->addWidget(btnStandard, 4, 0, 1, 2);
    g->setColumnStretch(2, 1);
    v->addWidget(gb);

    auto *gbOpen = named<QGroupBox>(rectSettings, QStringLiteral("gbOpen"));
    gbOpen->setTitle(QStringLiteral("Automatisch openen"));
    auto *o = new QHBoxLayout(gbOpen);
    spbOpenTol = named<QSpinBox>(gbOpen, QStringLiteral("spbOpenTol"));
    spbOpenTol->setRange(1, 254);
    // Connected after setRange for the same reason as the boxes above; lblOpenTol does not exist
    // yet at this point either.
    connect(spbOpenTol, &QSpinBox::textChanged, this, [this] { spinChanged(spbOpenTol); });
    lblOpenTol = label(gbOpen, QStringLiteral("lblOpenTol"));
    o->addWidget(spbOpenTol);
    o->addWidget(lblOpenTol, 1);
    v->addWidget(gbOpen);

    auto *gbParams = named<QGroupBox>(rectSettings, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *p = new QHBoxLayout(gbParams);
    cbparameter1 = checkBox(gbParams, QStringLiteral("cbparameter1"), QStringLiteral("Autom openen toelaten"));
    cbparameter2 = checkBox(gbParams, QStringLiteral("cbparameter2"), QStringLiteral("ControleAdres verzenden"));
    cbparameter8 = checkBox(gbParams, QStringLiteral("cbparameter8"), QStringLiteral("Meetw continu verzenden"));
    // The number is also the suffix of the PARAM field that parameterChanged writes, so each pair
    // must keep box and field together. The lambda copies both, since the loop variables are gone
    // when the box is toggled.
    for (auto [nr, box] : {std::pair{1, cbparameter1}, std::pair{2, cbparameter2}, std::pair{8, cbparameter8}}) {
        p->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, nr = nr, box = box] { parameterChanged(nr, box); });
    }
    v->addWidget(gbParams);

    rectControl = named<QGroupBox>(rectSettings, QStringLiteral("rectControl"));
    static_cast<QGroupBox *>(rectControl)->setTitle(QStringLiteral("Controle adres"));
    auto *c = new QHBoxLayout(rectControl);
    rbCtrl = named<QRadioButton>(rectControl, QStringLiteral("rbCtrl"));
    edCtrlGr = field(rectControl, QStringLiteral("edCtrlGr"), 40);
    edCtrlAd = field(rectControl, QStringLiteral("edCtrlAd"), 40);
    edCtrlName = field(rectControl, QStringLiteral("edCtrlName"));
    for (QWidget *w : {static_cast<QWidget *>(rbCtrl), static_cast<QWidget *>(edCtrlGr), static_cast<QWidget *>(edCtrlAd),
                       static_cast<QWidget *>(edCtrlName)}) {
        c->addWidget(w, w == edCtrlName ? 1 : 0);
        // A click on any part of the row selects the control address, not just one on the radio
        // button.
        w->installEventFilter(this);
    }
    v->addWidget(rectControl);
    return rectSettings;
}

QWidget *TANQ::buildLines()
{
    rectLines = named<QWidget>(this, QStringLiteral("rectLines"));
    auto *g = new QGridLayout(rectLines);
    // Line numbers run from 1 to 4 in names, handlers and RetLine, while the arrays and the grid
    // count from 0.
    for (int n = 1; n <= 4; ++n) {
        const int r = n - 1;
        rbS[size_t(r)] = named<QRadioButton>(rectLines, QStringLiteral("rbS%1").arg(n));
        cb[size_t(r)] = checkBox(rectLines, QStringLiteral("cb%1").arg(n), QString(), QStringLiteral("Actie aan of uit"));
        edGr[size_t(r)] = field(rectLines, QStringLiteral("edGr%1").arg(n), 40);
        edAd[size_t(r)] = field(rectLines, QStringLiteral("edAd%1").arg(n), 40);
        edMember[size_t(r)] = field(rectLines, QStringLiteral("edMember%1").arg(n));
        edFct[size_t(r)] = field(rectLines, QStringLiteral("edFct%1").arg(n), 110);
        int col = 0;
        for (QWidget *w : {static_cast<QWidget *>(rbS[size_t(r)]), static_cast<QWidget *>(cb[size_t(r)]),
                           static_cast<QWidget *>(edGr[size_t(r)]), static_cast<QWidget *>(edAd[size_t(r)]),
                           static_cast<QWidget *>(edMember[size_t(r)]), static_cast<QWidget *>(edFct[size_t(r)])}) {
            g->addWidget(w, r, col++);
            // The check box is left out because its toggle already selects the line through
            // lineOnOff; with the filter on it a press would also look up the target.
            if (w != cb[size_t(r)])
                w->installEventFilter(this);
        }
        connect(cb[size_t(r)], &QCheckBox::toggled, this, [this, n] { lineOnOff(n); });
    }
    g->setColumnStretch(4, 1);
    rectLines->hide();
    return rectLines;
}

QWidget *TANQ::buildConditions()
{
    rectConditions = named<QWidget>(this, QStringLiteral("rectConditions"));
    auto *h = new QHBoxLayout(rectConditions);
    imgCondition = button(rectConditions, QStringLiteral("imgCondition"), QStringLiteral("AND"),
                          QStringLiteral("Klik op de figuur om de status van de interne AND functie te bekijken"));
    imgCondition->setFixedSize(56, 40);
    connect(imgCondition, &QPushButton::clicked, this, [this] { imgConditionClick(); });
    h->addWidget(imgCondition);
    auto *states = new QGridLayout;
    for (int k = 1; k <= 4; ++k) {
        states->addWidget(label(rectConditions, QStringLiteral("lblAndCaption%1").arg(k), QString::number(k)), 0, k - 1, Qt::AlignHCenter);
        // The dash stands for a state not yet known; ProcessAnd replaces it with 0 or 1 at the
        // first answer.
        lblAnd[size_t(k - 1)] = label(rectConditions, QStringLiteral("lblAnd%1").arg(k), QStringLiteral("-"));
        states->addWidget(lblAnd[size_t(k - 1)], 1, k - 1, Qt::AlignHCenter);
    }
    states->addWidget(label(rectConditions, QStringLiteral("lblAndOutCaption"), QStringLiteral("Uit")), 0, 4, Qt::AlignHCenter);
    lblAndOut = label(rectConditions, QStringLiteral("lblAndOut"), QStringLiteral("-"));
    states->addWidget(lblAndOut, 1, 4, Qt::AlignHCenter);
    h->addLayout(states);
    QLabel *text = label(rectConditions, QStringLiteral("lblAndText"),
                         QStringLiteral("Klik op de figuur om de status van de interne AND functie te bekijken"));
    text->setWordWrap(true);
    h->addWidget(text, 1);
    rectConditions->hide();
    return rectConditions;
}

void TANQ::FormCreate()
{
    DoRefill = false;
    // The line that checkedLine falls back on as long as no radio button has been chosen.
    RetLine = 1;
    rectLines->hide();
}

// Runs each time the form is shown, and so also on the way back from the picker. DoRefill, set by
// btnInsertClick, tells the two cases apart: after a pick only the line is settled, otherwise the
// member list and the member are set up again.
void TANQ::FormActivate()
{
    // The form's own answer while it is shown: the AND states it asks for.
    page.Answer(TAnswerPlaces::ANQAskAndIn, QStringLiteral("ANQAskAndIn"), ANQAskAndIn, [this](const TAnswerWord &w) {
        ANQAskAndInVal = w.lsb;
        ProcessAnd();
    });
    // A failure ends the activation before DoRefill is looked at, so a pick still waiting to be
    // handled stays pending for the next activation.
    if (!page.Guard(QStringLiteral("FormActivate"), [] {
            trv::DataSet *ds = anq();
            if (!ds)
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no table ANQ"));
            if (!ds->active())
                TOpenDataSets::Open(QStringLiteral("ANQ"));
            DataModuleKVS->SelDataSet = ds;
            DataModuleKVS->RetForm = QStringLiteral("ANQ");
        }))
        return;
    if (DoRefill) {
        // Cleared before the pick is handled, so that a later activation does not program the tab
        // a second time.
        DoRefill = false;
        if (m_pick.Cancelled()) {
            // Closed without a choice: the line is as it was, nothing is sent.
            m_pick.Restore(page.Where(QStringLiteral("FormActivate")));
            Refill();
        } else {
            // The choice already stands in the table. The remembered old values are dropped, and
            // programming sends the tab with the new line and refills the controls.
            m_pick.Forget();
            btnProgramClick();
        }
    } else {
        m_pick.Forget();
        SetTheTiles();
    }
    if (frameSearchReturn.RFSearch) {
        // A search ended on a line of this member: its tab is opened, or the settings when that
        // tab is disabled because automatic opening is off. A line outside 4 to 16 leaves the tab
        // alone.
        const int t = TabOfLine(frameSearchReturn.ReturnValue);
        if (t >= 0)
            tbcSettings->setCurrentIndex(tbcSettings->isTabEnabled(t) ? t : 0); // its change refills
    }
}

// The selection list uses the filter of TframeANQ, so both wind editors show the same family of
// members.
void TANQ::SetTheTiles()
{
    page.Guard(QStringLiteral("SetTheTiles"), [] { ShowMemberFamily(TframeANQ::MemberFilter()); });
    SelectTheMember();
}

void TANQ::SelectTheMember()
{
    BeginSelectTheMember(page, anq());
    Refill();
}

// The block of rows behind each tab; tab 0 has just row 16, the control address. Refill and
// btnProgramClick both use it, so what is programmed is exactly the block on show. The row limits
// return in TabOfLine and btnInsertClick and have to change together.
QString TANQ::tabFilter() const
{
    switch (tbcSettings->currentIndex()) {
    case 1: return SectionFilter(4, 7);
    case 2: return SectionFilter(8, 11);
    case 3: return SectionFilter(12, 15);
    default: return SectionFilter(16, 16);
    }
}

// The line buttons and rbCtrl have different parents, so Qt does not uncheck one group when the
// other is clicked. Both can be checked at once, and then the line button wins. With nothing
// checked the last RetLine holds.
int TANQ::checkedLine() const
{
    for (int n = 1; n <= 4; ++n)
        if (rbS[size_t(n - 1)]->isChecked())
            return n;
    return rbCtrl->isChecked() ? kControlLine : RetLine;
}

// Called by Refill and after each parameter change. Leaving a tab that is about to be disabled
// fires the tab handler, which refills when the user unticked the box and stays silent while
// Refill itself is loading.
void TANQ::enableByParameters()
{
    const bool open = cbparameter1->isChecked();
    // Without automatic opening its tabs cannot be shown: the settings are.
    if (!open && tbcSettings->currentIndex() >= 2)
        tbcSettings->setCurrentIndex(0);
    tbcSettings->setTabEnabled(2, open);
    tbcSettings->setTabEnabled(3, open);
    spbOpenTol->setEnabled(open);
    lblOpenTol->setEnabled(open);
    rectControl->setEnabled(cbparameter2->isChecked());
}

// Rebuilds the whole view from the member and the table and leaves the table's cursor on the
// selected line, where the edit, delete and insert handlers expect it. It can be called at any
// time, since the handlers test Loading before they store or send.
void TANQ::Refill()
{
    const TLoadingScope loading(Loading); // every handler stays muted to the end
    page.Guard(QStringLiteral("Refill"), [this] {
        trv::DataSet *m = SharedMembers();
        cbparameter1->setChecked(trv::currentInt(m, QStringLiteral("PARAM1")) != 0);
        cbparameter2->setChecked(trv::currentInt(m, QStringLiteral("PARAM2")) != 0);
        cbparameter8->setChecked(trv::currentInt(m, QStringLiteral("PARAM8")) != 0);
        // Has to come before the tab index is read, because it may switch back to tab 0; the
        // visibility and the row filter below would otherwise belong to a tab that is disabled.
        enableByParameters();
        const int t = tbcSettings->currentIndex();
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        rectSettings->setVisible(t == 0);
        rectLines->setVisible(t != 0);
        rectConditions->setVisible(t == 3);
        trv::DataSet *ds = anq();
        if (!ds || !ds->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the table ANQ is not open"));
        DataModuleKVS->SelDataSet = ds;
        ds->setFilter(tabFilter());
        ds->setFiltered(true);
        ds->first();
        if (t == 0) {
            spbPulsAantal->setValue(trv::currentInt(m, QStringLiteral("MODINFO1")));
            spbMeetperiode->setValue(trv::currentInt(m, QStringLiteral("MODINFO2")));
            spbDichtTol->setValue(trv::currentInt(m, QStringLiteral("MODINFO3")));
            spbOpenTol->setValue(trv::currentInt(m, QStringLiteral("MODINFO4")));
            // Called explicitly because a box that already held the same number gives no change
            // signal, and the texts of the previous member would remain.
            showDerivedTexts(true);
            const bool row = !ds->isEmpty();
            edCtrlGr->setText(row ? trv::currentText(ds, QStringLiteral("Agr")) : QString());
            edCtrlAd->setText(row ? trv::currentText(ds, QStringLiteral("Aad")) : QString());
            edCtrlName->setText(row ? trv::currentText(ds, QStringLiteral("AName")) : QString());
        } else {
            for (int n = 1; n <= 4; ++n) {
                const size_t i = size_t(n - 1);
                // A block with fewer than four rows runs into the end of the table, and the lines
                // left over are blanked instead of keeping the previous tab's contents.
                const bool row = !ds->isEmpty() && !ds->eof();
                edGr[i]->setText(row ? trv::currentText(ds, QStringLiteral("Agr")) : QString());
                edAd[i]->setText(row ? trv::currentText(ds, QStringLiteral("Aad")) : QString());
                edMember[i]->setText(row ? trv::currentText(ds, QStringLiteral("AName")) : QString());
                edFct[i]->setText(row ? trv::currentText(ds, QStringLiteral("Afct")) : QString());
                cb[i]->setChecked(row && trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0);
                if (row)
                    ds->next();
            }
        }
        // The cursor on the line selected (the control address on tab 0).
        ds->first();
        RetLine = checkedLine();
        if (t != 0 && RetLine > 1 && RetLine <= 4)
            ds->moveBy(RetLine - 1);
        DataModuleKVS->IsDataSetComplete();
    });
}

// The texts are kept in m_texts between calls, so with withOpening false the label shows its
// earlier opening text again.
void TANQ::showDerivedTexts(bool withOpening)
{
    DeriveTexts(spbPulsAantal->text(), spbMeetperiode->text(), spbDichtTol->text(), spbOpenTol->text(), withOpening, m_texts);
    Label8->setText(m_texts.revolutions);
    Label10->setText(m_texts.closing);
    Label11->setText(m_texts.speed);
    lblOpenTol->setText(m_texts.opening);
}

void TANQ::spinChanged(QSpinBox *box)
{
    if (!Loading) {
        trv::DataSet *m = SharedMembers();
        const bool line2 = box == spbPulsAantal || box == spbMeetperiode;
        const QString fieldName = box == spbPulsAantal    ? QStringLiteral("MODINFO1")
                                  : box == spbMeetperiode ? QStringLiteral("MODINFO2")
                                  : box == spbDichtTol    ? QStringLiteral("MODINFO3")
                                                          : QStringLiteral("MODINFO4");
        if (page.Edit(m, QStringLiteral("spbChange"), [&] { m->fieldByName(fieldName).setAsInteger(box->value()); }))
            page.Guard(QStringLiteral("spbChange"), [&] {
                if (line2)
                    RequiredLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO1")), trv::currentInt(m, QStringLiteral("MODINFO2")), 2);
                else
                    RequiredLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO3")), trv::currentInt(m, QStringLiteral("MODINFO4")), 3);
            });
    }
    // Also runs during loading, as it only writes labels. The opening time depends on the opening
    // tolerance and the period, so other boxes leave that text alone.
    showDerivedTexts(box == spbOpenTol || box == spbMeetperiode);
}

void TANQ::btnStandardClick()
{
    // Each box stores and sends its own value.
    spbPulsAantal->setValue(48);
    spbMeetperiode->setValue(3);
    spbDichtTol->setValue(2);
}

// A ticked box is stored as -1 and an unticked one as 0; Refill reads anything but 0 as ticked.
// The send follows only when the edit succeeded, while the enabling is brought up to date in
// either case.
void TANQ::parameterChanged(int nr, QCheckBox *box)
{
    if (!Loading) {
        trv::DataSet *m = SharedMembers();
        const QString fieldName = QStringLiteral("PARAM%1").arg(nr);
        if (page.Edit(m, QStringLiteral("cbparameterChange"), [&] { m->fieldByName(fieldName).setAsInteger(box->isChecked() ? -1 : 0); }))
            page.Guard(QStringLiteral("cbparameterChange"), [] { RequiredLink().SendParameters(); });
    }
    enableByParameters();
}

// Makes a line current in three places: its radio button, RetLine and the table's cursor. The
// cursor move counts from the first row the filter lets through, so the tab's filter must be in
// place. With search it also shows the line's target. If the table is closed or empty, just the
// button and RetLine change.
void TANQ::selectLine(int n, bool search)
{
    page.Guard(QStringLiteral("SelectLine"), [&] {
        rbS[size_t(n - 1)]->setChecked(true);
        RetLine = n;
        trv::DataSet *ds = anq();
        if (!ds || !ds->active() || ds->isEmpty())
            return;
        ds->first();
        ds->moveBy(n - 1);
        if (search)
            logic::ShowTarget(trv::currentText(ds, QStringLiteral("ACTIONID")), false);
    });
}

// The control address is the single row of tab 0, so the first row is the right one.
void TANQ::selectControl()
{
    page.Guard(QStringLiteral("SelectControl"), [&] {
        if (trv::DataSet *ds = anq(); ds && ds->active())
            ds->first();
        rbCtrl->setChecked(true);
        RetLine = kControlLine;
    });
}

// Clicks select a line and a double click on the name field opens the picker. Qt delivers a press
// before the double click, so the target is looked up on that press and not again on the second.
// The event is passed on to the base class, so the widgets still get their clicks.
bool TANQ::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool twice = event->type() == QEvent::MouseButtonDblClick;
    if (press || twice) {
        if (watched == rbCtrl || watched == edCtrlGr || watched == edCtrlAd || watched == edCtrlName) {
            selectControl();
            if (twice && watched == edCtrlName)
                btnInsertClick();
            return QWidget::eventFilter(watched, event);
        }
        for (int n = 1; n <= 4; ++n) {
            const size_t i = size_t(n - 1);
            if (watched == rbS[i] || watched == edGr[i] || watched == edAd[i] || watched == edMember[i] || watched == edFct[i]) {
                selectLine(n, press);
                if (twice && watched == edMember[i])
                    btnInsertClick();
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TANQ::lineOnOff(int n)
{
    if (Loading)
        return;
    // The edit below writes to the current row, so the cursor has to stand on this line first;
    // otherwise the tick would land on the line selected before.
    selectLine(n, false);
    trv::DataSet *ds = anq();
    const bool on = cb[size_t(n - 1)]->isChecked();
    if (page.Edit(ds, QStringLiteral("cbChange"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
        page.Guard(QStringLiteral("cbChange"), [] { RequiredLink().ProgramALine(false); });
}

// Hands the current row to the picker. The result is not handled here but in FormActivate, once
// the form is shown again.
void TANQ::btnInsertClick()
{
    page.Guard(QStringLiteral("btnInsertClick"), [&] {
        trv::DataSet *ds = anq();
        DataModuleKVS->SelDataSet = ds;
        if (!DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(kANQIncomplete);
            return;
        }
        TframeInsertMember *picker = TframeInsertMember::Instance();
        if (!picker || !ds || ds->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line to hand over"));
        DataModuleKVS->RetForm = QStringLiteral("ANQ");
        // Kept so that FormActivate can put the line back when the picker is closed without a
        // choice.
        m_pick.Remember({"ON_OFF", "FUNCTION"});
        const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
        TPickOptions options;
        // The line's preset is posted with the choice, not before the pick.
        options.preset = {{QStringLiteral("ON_OFF"), -1}};
        // Rows 7 and 11 are the last of their blocks of four, so a choice filling several lines
        // would run on into the next block.
        options.SelectOneLine = nr == 7 || nr == 11;
        // Set only after the checks above: a refused or failed insert must not make the next
        // activation look like a return from the picker.
        DoRefill = true;
        // The conditions (12 to 15) and the control address (16) take a Set or Reset target; rows
        // 4 to 11 take an ordinary action line.
        picker->Pick(nr >= 12 ? TPickRequest::SelectSetReset : TPickRequest::Line, 0, options);
    });
}

void TANQ::btnDeleteClick()
{
    page.Guard(QStringLiteral("btnDeleteClick"), [] {
        DataModuleKVS->SelDataSet = anq();
        RequiredLink().ClearADataLine(false, true, false);
    });
    // Outside the guard, so the controls show the table's real contents even when the clearing
    // failed.
    Refill();
}

// Sends the parameters, both settings lines and then the rows of the tab on show; the other tabs'
// rows are not sent.
void TANQ::btnProgramClick()
{
    page.Guard(QStringLiteral("btnProgramClick"), [this] {
        trv::DataSet *m = SharedMembers();
        RequiredLink().SendParameters();
        RequiredLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO1")), trv::currentInt(m, QStringLiteral("MODINFO2")), 2);
        RequiredLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO3")), trv::currentInt(m, QStringLiteral("MODINFO4")), 3);
        trv::DataSet *ds = anq();
        DataModuleKVS->SelDataSet = ds;
        ds->setFilter(tabFilter());
        ds->setFiltered(true);
        ds->first();
        const int n = ds->recordCount();
        // The loop does not move the cursor itself. The argument is true while more rows follow,
        // so four rows give true, true, true, false, and an empty tab sends no rows.
        for (int i = 0; i < n; ++i)
            RequiredLink().ProgramALine(i < n - 1);
    });
    Refill();
}

void TANQ::imgConditionClick()
{
    page.Guard(QStringLiteral("imgConditionClick"), [this] {
        // Raised before the question goes out, so that the answer is already expected when it
        // arrives; a question the link does not take withdraws it again.
        ANQAskAndIn = true;
        if (!RequiredLink().SendDS(kAskRequest, false, 0))
            ANQAskAndIn.Cancel();
    });
}

// Bits 0 to 3 are the inputs 1 to 4, and the output is on only when all four are. A value of 5
// shows 1, 0, 1, 0 with output 0; 15 shows four ones with output 1.
void TANQ::ProcessAnd()
{
    for (int k = 1; k <= 4; ++k)
        lblAnd[size_t(k - 1)]->setText((ANQAskAndInVal >> (k - 1)) & 1 ? QStringLiteral("1") : QStringLiteral("0"));
    lblAndOut->setText(ANQAskAndInVal == 15 ? QStringLiteral("1") : QStringLiteral("0"));
}
