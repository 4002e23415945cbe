// The air-conditioning interface's action lines:
//
//   line  role                                        stored as
//   6     preset recalled on Reset (cmbResetComf)     ON_OFF -1, DATANAME "DATAW", DATAAD preset, DATAGR 0
//   7     preset recalled on Set (cmbSetComf)         as line 6
//   8-11  hibernate conditions 1-4 (preset 8)         target, FUNCTION, ON_OFF (Set or Reset picked)
//   12    member addressed on a unit's error          target, FUNCTION 48 (Set), ON_OFF
//   13    member addressed on a filter message        as line 12
//   14    member addressed on a Modbus fault          as line 12
//   15    member releasing the cooling                written by the heating and cooling sensor; shown only
//
// ACTIONID stays empty on lines 6 and 7, as a new member's rows have it.
// Every post reaches the module through the table's after-post hook, so
// the steps here post and send nothing themselves (but the clearing of a
// line, which sends the empty line once more).
#include "editors/hvq/frHVQ.h"

#include "data/DataMod.h"
#include "data/uFrameHelper.h"
#include "editors/climate/ClimateBars.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/PagesOnFirstShow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

constexpr int kFirstLine = 6, kLastLine = 15;
constexpr int kHVQFirstCondition = 8, kLastCondition = 11, kFirstSignal = 12, kLastSignal = 14, kHVQReleaseLine = 15;

} // namespace

QHBoxLayout *TframeHVQ::buildLineDetail(TLineSetup &setup, const QString &layoutName, const QString &suffix)
{
    TLineControls &c = setup.controls;
    c.loDetail = named<QWidget>(c.row, layoutName);
    auto *dl = new QHBoxLayout(c.loDetail);
    dl->setContentsMargins(0, 0, 0, 0);
    c.cbOnOff = checkBox(c.loDetail, QStringLiteral("cb") + suffix, QString(), QStringLiteral("Actie aan of uit"));
    dl->addWidget(c.cbOnOff);
    c.lblDetail = label(c.loDetail, QStringLiteral("lblDetail") + suffix);
    dl->addWidget(c.lblDetail, 1);
    c.imgEdit = EditorImage(c.loDetail, QStringLiteral("btnEdit") + suffix, QStringLiteral("\u270E"), QStringLiteral("Wijzig"));
    c.imgDelete = EditorImage(c.loDetail, QStringLiteral("btnDelete") + suffix, QStringLiteral("\u2716"), QStringLiteral("Wis"));
    dl->addWidget(c.imgEdit);
    dl->addWidget(c.imgDelete);
    c.row->layout()->addWidget(c.loDetail);
    static_cast<QHBoxLayout *>(c.row->layout())->setStretchFactor(c.loDetail, 1);
    // Every line goes to the picker in the selection class 1; the picker
    // writes the function.
    setup.pick.selPermission = 1;
    setup.pick.presetFunction = -1;
    return dl;
}

QWidget *TframeHVQ::buildConditions(QWidget *parent)
{
    loMainConditions = named<QWidget>(parent, QStringLiteral("loMainConditions"));
    auto *h = new QHBoxLayout(loMainConditions);
    h->setContentsMargins(24, 0, 0, 0);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(label(loMainConditions, QStringLiteral("lblConditions"), QStringLiteral("Voor-waarden")));
    std::vector<TLineSetup> setups;
    for (int k = 1; k <= 4; ++k) {
        const QString n = QString::number(k);
        TLineSetup s;
        TLineControls &c = s.controls;
        // The whole row collapses while the condition has no target.
        c.row = named<QWidget>(loMainConditions, QStringLiteral("rectCondition") + n);
        auto *l = new QHBoxLayout(c.row);
        l->setContentsMargins(0, 0, 0, 0);
        QHBoxLayout *dl = buildLineDetail(s, QStringLiteral("loDetails") + n, n);
        imgOO[size_t(k - 1)] = label(c.loDetail, QStringLiteral("imgOO") + n, QString(),
                                     QStringLiteral("Klik op dit icoon om de voorwaarde om te keren"));
        imgOO[size_t(k - 1)]->setPixmap(imgOff->pixmap());
        dl->insertWidget(0, imgOO[size_t(k - 1)]);
        s.pick.request = TPickRequest::SelectSetReset;
        col->addWidget(c.row);
        setups.push_back(s);
    }
    loimgInsertStart = named<QWidget>(loMainConditions, QStringLiteral("loimgInsertStart"));
    auto *il = new QHBoxLayout(loimgInsertStart);
    il->setContentsMargins(0, 0, 0, 0);
    imgInsertStart = EditorImage(loimgInsertStart, QStringLiteral("imgInsertStart"), QStringLiteral("+"),
                                 QStringLiteral("Voeg een Member toe aan deze actie"));
    il->addWidget(imgInsertStart);
    il->addStretch();
    col->addWidget(loimgInsertStart);
    h->addLayout(col, 1);
    // The AND of the four conditions; a click asks the module's status.
    imgAndOut = label(loMainConditions, QStringLiteral("imgAndOut"), QString(), QStringLiteral("Alle voorwaarden voldaan"));
    imgAndOut->setPixmap(imgOff->pixmap());
    h->addWidget(imgAndOut, 0, Qt::AlignVCenter);
    imgAnd = EditorImage(loMainConditions, QStringLiteral("imgAnd"), QStringLiteral("&&"), QStringLiteral("Vraag de status"));
    h->addWidget(imgAnd, 0, Qt::AlignVCenter);
    connect(imgAnd, &QPushButton::clicked, this, [this] { AskStatus(); });
    connect(imgInsertStart, &QPushButton::clicked, this, [this] { imgInsertStartClick(); });

    // The first section of the lines (the Errors tab makes these first).
    if (lines.AddSection(kHVQFirstCondition, kLastCondition, setups, TDetailText{true, true}) != kConditions)
        trv::logError(page.Where(QStringLiteral("buildConditions")), QStringLiteral("the conditions are not the first section"));
    wireSection(kConditions, kHVQFirstCondition, kLastCondition);
    return loMainConditions;
}

void TframeHVQ::wireLines()
{
    lines.Refill = [this] { Refill(); };
    // Both sections stand on their numbers within the editor's lines, whose
    // filter then stays on the table.
    lines.ByActionNr = true;
    // The post of an on/off box reaches the module through the hook.
    lines.Writing.programLine = [] {};
    // So does the post of a picked line: the shared steps post it once,
    // with its target. Each section is wired when it is made.
}

void TframeHVQ::wireSection(int section, int first, int last)
{
    lines.SetSectionFilter(section, SectionFilter(kFirstLine, kLastLine));
    for (int nr = first; nr <= last; ++nr)
        connect(Line(nr).cbOnOff, &QCheckBox::toggled, this, [this, nr] {
            if (!Loading)
                HighlightRetLine(nr);
        });
}

// ---------------------------------------------------------------------------
// Positioning

void TframeHVQ::restoreLineFilter()
{
    trv::DataSet *ds = lines.Lines();
    if (!ds || !ds->active())
        return;
    const QString filter = SectionFilter(kFirstLine, kLastLine);
    if (ds->filter() != filter)
        ds->setFilter(filter);
    if (!ds->filtered())
        ds->setFiltered(true);
}

bool TframeHVQ::onLine(int actionNr)
{
    trv::DataSet *ds = lines.Lines();
    if (!ds || !ds->active())
        return false;
    DataModuleKVS->SelDataSet = ds;
    restoreLineFilter();
    return ds->locate(QStringLiteral("ACTIONNR"), {actionNr});
}

const TLineControls &TframeHVQ::Line(int actionNr)
{
    if (actionNr >= kFirstSignal) {
        pages->Make(tiErrors);
        return lines.Line(actionNr - kFirstSignal + 1, kSignals);
    }
    MakePresetRow(8);
    return lines.Line(actionNr - kHVQFirstCondition + 1, kConditions);
}

int TframeHVQ::ActionLine() const
{
    if (RetLine < 1)
        return 0;
    const int nr = (lines.CurrentSection() == kSignals ? kFirstSignal : kHVQFirstCondition) + RetLine - 1;
    const int last = lines.CurrentSection() == kSignals ? kLastSignal : kLastCondition;
    return nr <= last ? nr : 0;
}

void TframeHVQ::HighlightRetLine(int actionNr)
{
    if (actionNr < kHVQFirstCondition || actionNr > kLastSignal) {
        // The lines made; those made later show plain.
        const int first = PresetRowMade(8) ? kHVQFirstCondition : kFirstSignal;
        const int last = pages->Made(tiErrors) ? kLastSignal : kLastCondition;
        for (int nr = first; nr <= last; ++nr)
            TEditorLines::HighlightLabel(Line(nr).lblDetail, false);
        RetLine = 0;
        return;
    }
    const bool signal = actionNr >= kFirstSignal;
    if (signal)
        pages->Make(tiErrors);
    else
        MakePresetRow(8);
    lines.SetCurrentSection(signal ? kSignals : kConditions);
    RetLine = actionNr - (signal ? kFirstSignal : kHVQFirstCondition) + 1;
    lines.FocusTheLine();
}

// ---------------------------------------------------------------------------
// Fill (within Refill, Loading set)

void TframeHVQ::fillLines()
{
    trv::DataSet *ds = lines.Lines();
    if (!ds || !ds->active())
        return;
    DataModuleKVS->SelDataSet = ds;
    restoreLineFilter();
    if (cmbResetComf)
        fillResetSetLines();

    lines.FillSections();
    showFreeCondition();

    // The cooling release: its member looked up on a cursor of its own, so
    // the members list keeps its place (and its filter, which the release
    // member does not pass). The lines' cursor goes back to line 6.
    const bool release = onLine(kHVQReleaseLine);
    const QString releaseId = release ? trv::currentText(ds, QStringLiteral("ACTIONID")) : QString();
    ds->first();
    if (!release || !lblUnlockMember)
        return;
    showReleaseMember(releaseId);
}

void TframeHVQ::showFreeCondition()
{
    if (!PresetRowMade(8))
        return;
    bool free = false;
    for (int nr = kHVQFirstCondition; nr <= kLastCondition; ++nr)
        free = free || Line(nr).lblDetail->text().isEmpty();
    loimgInsertStart->setVisible(free);
}

void TframeHVQ::fillConditions()
{
    trv::DataSet *ds = lines.Lines();
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    // A row made by a late answer while another editor is shown leaves
    // that editor its lines; the lines' cursor stays on its line.
    trv::DataSet *selected = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
    const int nr = !ds->eof() ? trv::currentInt(ds, QStringLiteral("ACTIONNR")) : 0;
    restoreLineFilter();
    lines.FillSection(kConditions);
    showFreeCondition();
    restoreLineFilter();
    if (!nr || !ds->locate(QStringLiteral("ACTIONNR"), {nr}))
        ds->first();
    if (DataModuleKVS)
        DataModuleKVS->SelDataSet = selected;
}

void TframeHVQ::fillReleaseMember()
{
    if (onLine(kHVQReleaseLine))
        showReleaseMember(trv::currentText(lines.Lines(), QStringLiteral("ACTIONID")));
}

void TframeHVQ::fillResetSetLines()
{
    trv::DataSet *ds = lines.Lines();
    if (onLine(6))
        cmbResetComf->setCurrentIndex(trv::currentInt(ds, QStringLiteral("DATAAD")));
    if (onLine(7))
        cmbSetComf->setCurrentIndex(trv::currentInt(ds, QStringLiteral("DATAAD")));
}

void TframeHVQ::showReleaseMember(const QString &release)
{
    if (release.isEmpty()) {
        lblUnlockMember->clear();
        return;
    }
    auto all = DataModuleKVS->cdsMembers->clone(true);
    all->setFiltered(false);
    if (!all->locate(QStringLiteral("MEMBERID"), {release})) {
        trv::logError(page.Where(QStringLiteral("Refill/ Fail to locate HVQ.ScreenID")), release);
        return;
    }
    lblUnlockMember->setText(trv::currentText(all.get(), QStringLiteral("GROUP")) + QStringLiteral(".")
                             + trv::currentText(all.get(), QStringLiteral("ADDRESS")) + QStringLiteral(" ")
                             + trv::currentText(all.get(), QStringLiteral("NAME")));
}

// ---------------------------------------------------------------------------
// Editing

void TframeHVQ::StorePresetLine(int actionNr, int preset)
{
    if (Loading)
        return;
    trv::DataSet *ds = lines.Lines();
    const QString method = actionNr == 6 ? QStringLiteral("cmbResetComfChange") : QStringLiteral("cmbSetComfChange");
    bool found = false;
    page.Guard(method, [&] { found = onLine(actionNr); });
    if (!found)
        return;
    page.Edit(ds, method, [&] {
        ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        ds->fieldByName(QStringLiteral("DATANAME")).setAsString(QStringLiteral("DATAW"));
        ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(preset);
        ds->fieldByName(QStringLiteral("DATAGR")).setAsInteger(0);
    });
}

int TframeHVQ::FirstFreeConditionLine()
{
    int free = -1;
    page.Guard(QStringLiteral("FirstFreeConditionLine"), [&] {
        DataModuleKVS->RetForm = QStringLiteral("HVQ");
        trv::DataSet *ds = lines.Lines();
        for (int nr = kHVQFirstCondition; nr <= kLastCondition && free < 0; ++nr)
            if (onLine(nr) && trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty())
                free = nr;
    });
    return free;
}

bool TframeHVQ::InsertLine(int actionNr, std::function<void()> chosen)
{
    const bool signal = actionNr >= kFirstSignal && actionNr <= kLastSignal;
    const bool condition = actionNr >= kHVQFirstCondition && actionNr <= kLastCondition;
    const int section = signal ? kSignals : kConditions;
    if (signal)
        pages->Make(tiErrors);
    else if (condition)
        MakePresetRow(8);
    const int line = signal ? actionNr - kFirstSignal + 1 : condition ? actionNr - kHVQFirstCondition + 1 : -1;
    TLinePick pick;
    pick.selPermission = 1;
    pick.request = signal ? TPickRequest::SelectSet : TPickRequest::SelectSetReset;
    pick.presetFunction = -1;
    pick.chosen = std::move(chosen);
    return lines.InsertALine(line, pick, section);
}

void TframeHVQ::imgInsertStartClick()
{
    // A condition makes preset 8 the hibernate preset once a target comes
    // back; the module learns it with the parameters then, so the project
    // and the module agree, and a pick closed without one changes neither.
    InsertLine(FirstFreeConditionLine(), [] { TFrameHelper::ChangeParameter(1, true); });
}

void TframeHVQ::DeleteLine(int actionNr)
{
    const bool signal = actionNr >= kFirstSignal;
    if (signal)
        pages->Make(tiErrors);
    else
        MakePresetRow(8);
    lines.DeleteALine(actionNr - (signal ? kFirstSignal : kHVQFirstCondition) + 1, signal ? kSignals : kConditions);
}
