/*
 * Runs the shared frame of the touchscreen editor: it builds the header and the tabs, then sends
 * refills, picker returns, programming and texts to the steps the page shown has registered.
 * Activation opens table HQI, finishes a return from the picker or selects the member, and ends
 * with the search jump. The steps work on shared state, namely the members cursor, the HQI cursor,
 * RetLine and the tab index, so the page has to be right before a line is focused or handed over.
 * Texts go to the table first and to the bus second, and a text that could not be stored is not
 * sent.
 */
#include "editors/touch/frHQI.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::checkBox;
using trv::ui::named;

namespace {

const QString kOrigin = QStringLiteral("Touchscreen display");

// The screen switches of the settings page: Param4 to Param8.
const char *const kScreenSwitches[] = {"Codeklavier: NIET gebruiken", "Knoppen 1-4: NIET gebruiken",
                                       "Knoppen 5-8: NIET gebruiken", "Thermostaat: NIET gebruiken",
                                       "Muziek: NIET gebruiken"};

} // namespace

TframeHQI::TframeHQI(QWidget *owner) : QWidget(owner)
{
    build();
}

TframeHQI::~TframeHQI() = default;

QString TframeHQI::ShownMember()
{
    return trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID"));
}

trv::DataSet *TframeHQI::hqi() const
{
    // Null while there is no data module; FocusTheLine, SaveText and FirstFreeLine test for that
    // before they touch a row.
    return DataModuleKVS ? DataModuleKVS->cdsHQI : nullptr;
}

void TframeHQI::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    header = BuildEditorHeader(this, kOrigin,
                               TEditorHelp{QStringLiteral("HQI.html"), QString(), QStringLiteral("Stuur de gegevens naar de module"),
                                           QStringLiteral("DataSet aanmaken"), [](const QString &id) { CreateHQIDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    mChangeFunction = header.pmHelp->addAction(QStringLiteral("Functie Aanpassen"));
    mChangeFunction->setObjectName(QStringLiteral("mChangeFunction"));
    mChangeFunction->setCheckable(true);
    connect(mChangeFunction, &QAction::toggled, this, [this](bool on) {
        for (QPushButton *b : btnFunct)
            b->setVisible(on);
    });
    mVersion = header.pmHelp->addAction(QStringLiteral("Versie van de TP Processor"));
    mVersion->setObjectName(QStringLiteral("mVersion"));
    connect(mVersion, &QAction::triggered, this, [this] { mVersionClick(); });
    v->addWidget(header.row);

    loBase = named<QWidget>(this, QStringLiteral("loBase"));
    auto *bl = new QVBoxLayout(loBase);
    bl->setContentsMargins(0, 0, 0, 0);
    tcMain = named<QTabWidget>(loBase, QStringLiteral("tcMain"));
    // Each page is added to the tab control (in this order) as it is made
    // and gets its controls there: a page made whole and then added would
    // be moved, and every control in it polished again.
    tiSettings = buildSettingsPage();
    // The order of the pages has to match the values of TPage, because ShownPage casts the tab
    // index to TPage and ShowPage casts it back.
    tiButtons = buildButtonsPage();
    tiThermo = buildThermoPage();
    tiMusic = buildMusicPage();
    tiKeypad = buildKeypadPage();
    // Connected after the pages are in: adding the first tab makes it current, and that change
    // would otherwise call Refill while the other pages do not exist yet.
    connect(tcMain, &QTabWidget::currentChanged, this, [this] { refillQuietly(); });
    bl->addWidget(tcMain);
    v->addWidget(loBase, 1);

    lines.Refill = [this] { Refill(); };
    buttonSteps();
}

void TframeHQI::CreateTheForm()
{
    header.lblOrigin->setText(kOrigin);
    RetLine = 1;
    DoRefill = false;
    {
        const TLoadingScope loading(Loading);
        tcMain->setCurrentWidget(tiButtons);
        ShowSubPage(0);
    }
    // Button 1 belongs to the first tile of sub-page 0, so these three are set together and after
    // the sub-page.
    FilterNr = 1;
    FilterNrOld = 1;
    SelectedButton = tiles[0].rect;
    panFlank->Close();
    rectFunctions->Close();
    cbAutoLed->hide();
    cbEnableEdits->hide();
    mChangeFunction->setChecked(false);
    // Unchecking the menu item emits toggled only if it was checked, so the buttons are hidden
    // here directly for the case where it was already off.
    for (QPushButton *b : btnFunct)
        b->hide();
    ShowLedOptions();
    // Parameter 4 takes text 0 of kScreenSwitches and parameter 8 takes text 4.
    for (int n = 4; n <= 8; ++n)
        cbParameter[size_t(n)]->setText(QString::fromLatin1(kScreenSwitches[n - 4]));
    thermoLayout();
    CheckCodeName();
}

void TframeHQI::ActivateTheForm()
{
    // Opening has a guard of its own; whether the editor goes on after a failure is decided by
    // OpenLines below.
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        trv::DataSet *ds = hqi();
        if (ds && !ds->active())
            TOpenDataSets::HQIOpen();
    });
    if (!lines.OpenLines())
        return;
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen: {
        // Not the section's programming of other editors: the page's own
        // return step, its texts, a refill and the parameters.
        TPageSteps &s = Steps(ShownPage());
        if (s.pickerReturn)
            page.Guard(QStringLiteral("ActivateTheForm"), [&] { s.pickerReturn(); });
        ProgramPageTexts();
        // The refill follows the return step and the texts, so that the page shows the rows as
        // those steps left them.
        Refill();
        page.Guard(QStringLiteral("ActivateTheForm"), [&] {
            if (dmBusConnection)
                dmBusConnection->SendParameters();
        });
        break;
    }
    // After a cancelled pick the page is only redrawn; nothing is programmed from here and the
    // member is not selected again.
    case TPickerReturn::Cancelled: Refill(); break;
    case TPickerReturn::None: SetTheTiles(); break;
    }
    // Comes after the refills above, so the line the search asked for is the one left highlighted.
    searchJump();
}

void TframeHQI::SetTheTiles()
{
    // The touchscreen, thermostat-display and music-display members together.
    ShowMemberFamily(VersionFilter({QStringLiteral("HQI*"), QStringLiteral("QPT*"), QStringLiteral("QPM*")}));
    SelectTheMember();
}

void TframeHQI::SelectTheMember()
{
    BeginSelectTheMember(page, hqi());
    Refill();
}

TframeHQI::TPage TframeHQI::ShownPage() const
{
    // A tab control without a current page reports -1; that becomes page 0, so the result can
    // index m_steps.
    return TPage(std::max(0, tcMain->currentIndex()));
}

void TframeHQI::ShowPage(TPage p)
{
    tcMain->setCurrentIndex(int(p));
}

void TframeHQI::refillQuietly()
{
    // A page change refills the new page; what fails is logged, the editor
    // stays usable.
    page.Guard(QStringLiteral("tcMainChange"), [&] { Refill(); });
}

void TframeHQI::Refill()
{
    // Loading stays set until the function ends, which covers the parameter boxes, the page's fill
    // and the focus.
    const TLoadingScope loading(Loading);
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    for (int n = 3; n <= 8; ++n)
        cbParameter[size_t(n)]->setChecked(trv::currentInt(m, QStringLiteral("PARAM%1").arg(n)) != 0);
    header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
    TPageSteps &s = Steps(ShownPage());
    // The fill is guarded by itself, so the focus and the completeness check below still run when
    // it fails.
    if (s.fill)
        page.Guard(QStringLiteral("Refill"), [&] { s.fill(); });
    FocusTheLine();
    if (DataModuleKVS)
        DataModuleKVS->IsDataSetComplete();
}

void TframeHQI::FocusTheLine()
{
    const TPage shown = ShownPage();
    // Goes through the labels of all pages and not just the one shown, so a highlight left on the
    // previous page is cleared as well.
    for (size_t p = 0; p < m_steps.size(); ++p) {
        const std::vector<QLabel *> &labels = m_steps[p].detailLabels;
        for (size_t i = 0; i < labels.size(); ++i) {
            // RetLine counts from 1 and the labels from 0: with four labels and RetLine 3, the
            // label at i = 2 is highlighted and the other three are not.
            const bool focus = TPage(p) == shown && (labels.size() == 1 || int(i) + 1 == RetLine);
            TEditorLines::HighlightLabel(labels[i], focus);
        }
    }
    page.Guard(QStringLiteral("FocusTheLine"), [&] {
        trv::DataSet *ds = hqi();
        if (!DataModuleKVS || !ds || !ds->active())
            return;
        DataModuleKVS->SelDataSet = ds;
        // The move counts from the first row the table now shows: RetLine 1 stays there, RetLine 5
        // goes four rows on. This is the shared cursor, so code that needs its old position must
        // not call FocusTheLine in between.
        ds->first();
        ds->moveBy(RetLine - 1);
    });
}

bool TframeHQI::InsertALine(int line)
{
    TPageSteps &s = Steps(ShownPage());
    if (s.section < 0)
        return false;
    // The row gets FLANK 1 and ON_OFF -1; its function stays.
    TLinePick pick{0, TPickRequest::Line, {}, -1, 1};
    // The page may change the defaults above, so its step runs before the line is handed over;
    // afterPick runs only once the picker has taken the line.
    if (s.pick)
        s.pick(line, pick);
    const bool handed = lines.InsertALine(line, pick, s.section);
    if (handed && s.afterPick)
        s.afterPick();
    return handed;
}

void TframeHQI::DeleteALine(int line)
{
    const TPageSteps &s = Steps(ShownPage());
    if (s.section >= 0)
        lines.DeleteALine(line, s.section);
}

void TframeHQI::imgProgSectionClick()
{
    TPageSteps &s = Steps(ShownPage());
    // Guarded apart from the texts, so a failure while programming the lines does not keep
    // ProgramPageTexts from running.
    if (s.program)
        page.Guard(QStringLiteral("imgProgSectionClick"), [&] { s.program(); });
    ProgramPageTexts();
}

void TframeHQI::mCreateDataSetClick()
{
    CreateMissingRows([](const QString &id) { CreateHQIDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

void TframeHQI::imgHelpClick()
{
    THelpFiles::ShowHelp(QStringLiteral("HQI.html"));
}

void TframeHQI::mVersionClick()
{
    page.Guard(QStringLiteral("mVersionClick"), [&] {
        if (dmBusConnection)
            dmBusConnection->SendDS(14, true, 0);
    });
}

// ---------------------------------------------------------------------------
// Text upload

void TframeHQI::ProgramText(const QString &text, int address, int bank, int words)
{
    page.Guard(QStringLiteral("ProgramText"), [&] {
        // Thrown so that the guard reports it. The caller gets no result, so SaveText returns true
        // once the row is stored, whether or not the text reached the bus.
        if (!dmBusConnection)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
        const auto data = hqi::TextWords(text, words);
        // Each pair of words takes two addresses: for a field that starts at address 100, the
        // third pair (j = 2) goes to 104.
        for (int j = 0; j < int(data.size()); ++j)
            dmBusConnection->SendDataSetDetailActBank(data[size_t(j)].first, data[size_t(j)].second, address + 2 * j, bank);
    });
}

bool TframeHQI::SaveText(const QString &rowFilter, const QString &text, int address, int bank, int words)
{
    // Stays false when a step below throws, because the assignment from page.Edit is the last
    // thing done.
    bool stored = false;
    page.Guard(QStringLiteral("SaveText"), [&] {
        trv::DataSet *ds = hqi();
        if (!ds || !ds->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table HQI is not open"));
        const QString member = ShownMember();
        // A private cursor: the shared one stays on the line the page shows.
        auto c = ds->clone(true);
        // The row filter names a row but not whose row it is, so the member is added; otherwise
        // the text could land in the row of another touchscreen.
        c->setFilter(trv::filters::allOf({rowFilter, trv::filters::equals(QStringLiteral("MemberID"), member)}));
        c->setFiltered(true);
        c->first();
        if (c->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no row ") + rowFilter + QStringLiteral(" of ") + member);
        stored = page.Edit(c.get(), QStringLiteral("SaveText"), [&] {
            c->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
            // Only the stored name is cut to 20 characters; ProgramText below gets the text uncut,
            // together with the size of its field.
            c->fieldByName(QStringLiteral("DATANAME")).setAsString(text.left(20));
        });
    });
    if (!stored)
        return false;
    // Applied without reading the table again, which would move the shared
    // cursor off the line the page stands on.
    TOpenDataSets::HQISave(false);
    ProgramText(text, address, bank, words);
    return true;
}

bool TframeHQI::SaveTextRow(int row, const QString &text)
{
    // A row outside the memory map and a row marked as code are both refused here, before the
    // table is touched.
    const auto field = hqi::MemoryField(row);
    if (!field || field->code) {
        trv::logError(page.Where(QStringLiteral("SaveText")), QStringLiteral("row %1 holds no text").arg(row));
        return false;
    }
    return SaveText(SectionFilter(row, row), text, field->address, field->bank, field->words);
}

void TframeHQI::ProgramPageTexts()
{
    // The text cursor comes with HQIOpen; without it the table was opened
    // some other way and the texts are not sent.
    if (!DataModuleKVS || !DataModuleKVS->cdsTextDataSet)
        return;
    TPageSteps &s = Steps(ShownPage());
    if (s.programTexts)
        page.Guard(QStringLiteral("ProgramPageTexts"), [&] { s.programTexts(); });
}

// Moves the shared cursor down from row offset + 1 and stops at the first row with an empty
// ACTIONID. With offset 4, rows 5 and 6 in use and row 7 empty, k is 3 and the result is 7. A
// closed or empty table also gives -1.
int TframeHQI::FirstFreeLine(int offset)
{
    int found = -1;
    page.Guard(QStringLiteral("FirstFreeLine"), [&] {
        trv::DataSet *ds = hqi();
        if (!ds || !ds->active() || ds->isEmpty())
            return;
        // DataModuleKVS needs no test here, since hqi() has already returned null without it.
        DataModuleKVS->SelDataSet = ds;
        ds->first();
        ds->moveBy(offset);
        for (int k = 1; k <= 4 && !ds->eof(); ++k) {
            if (trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty()) {
                found = offset + k;
                return;
            }
            if (k < 4)
                ds->next();
        }
    });
    return found;
}

// ---------------------------------------------------------------------------
// Search jump

void TframeHQI::searchJump()
{
    if (!frameSearchReturn.RFSearch)
        return;
    const auto hit = hqi::SearchHit(frameSearchReturn.ReturnValue);
    if (!hit)
        return;
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        ShowPage(hit->page);
        if (hit->page != TPage::Buttons)
            return;
        // Buttons 1 to 4 are on sub-page 0 and 5 to 8 on sub-page 1. Button 6 gives sub-page 1 and
        // tile (6 - 1) % 4 + 1 = 2. FilterNr is set before SelectButtonRect, which refills the
        // page for that button.
        ShowSubPage(hit->button <= 4 ? 0 : 1);
        FilterNr = hit->button;
        SelectButtonRect((hit->button - 1) % 4 + 1);
        // A hit without a line leaves RetLine as it is. The focus is set again because the refill
        // in SelectButtonRect still ran with the previous RetLine.
        if (hit->line > 0)
            RetLine = hit->line;
        FocusTheLine();
    });
}
