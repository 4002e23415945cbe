/*
 * Builds and drives the editor of an access keypad, with a settings tab, a codes tab and an
 * outputs tab. The settings and codes pages hand most of their work to backLight and codes, while
 * the outputs tab is handled here through lines, whose four rows are moved over the block of the
 * selected output. Refill and WriteSection both look at the current tab, so they load or program
 * just what is visible. CreateTheForm must run before the first ActivateTheForm; later activations
 * also handle the return from the member picker. TEditorState::Loading is held while controls are
 * filled, so that filling them doesn't count as a change by the user.
 */
#include "editors/keypad/frAQP.h"

#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "editors/keypad/frAQPBackLight.h"
#include "editors/keypad/frAQPCodes.h"
#include "members/AQPSett.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/NumberCombo.h"
#include "platform/ui/PressFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// The line number under which sendWrongCodes sends the two wrong-code counts.
constexpr int kWrongCodesLine = 5;
// The keypad needs the picker's line in its memory before the section
// follows it.
constexpr int kAfterPickPause = 300;
// Indexed by output number minus one. SelectOutput puts these captions back on the labels, and
// LoadOutputs then replaces the first five with stored names, so the last three keep the captions
// given here.
const QString kOutputTexts[8] = {QStringLiteral("Uitgang 1 "),         QStringLiteral("Uitgang 2 "),
                                 QStringLiteral("Uitgang 3 "),         QStringLiteral("Uitgang 4 "),
                                 QStringLiteral("Belknop: "),          QStringLiteral("Verkeerde code laag: "),
                                 QStringLiteral("Verkeerde code hoog: "), QStringLiteral("Geweigerde code: ")};
// The order must match the bitmaps of ilKPD and the stored picture numbers: entry 0 goes with
// bitmap 0 and is stored as picture 1.
const QString kPictureTexts[4] = {QStringLiteral("Kies deur"), QStringLiteral("Kies poort"), QStringLiteral("Kies hek"),
                                  QStringLiteral("Kies woning")};

// The first line of output k (1..8).
int firstLineOf(int output)
{
    return 8 + 4 * (output - 1);
}


} // namespace

TframeAQP::TframeAQP(QWidget *owner) : QWidget(owner)
{
    // The section written after a pick is the keypad's the pick was for.
    m_afterPick.ForMember();
    build();
}

// Undoes the Attach of CreateTheForm. The body runs before QWidget's destructor deletes the child
// widgets, so the frame is detached while codes and backLight still exist.
TframeAQP::~TframeAQP()
{
    TAQPCQueryCmds::Detach(this);
}

QString TframeAQP::MemberFilter()
{
    // Every access device shares the keypad's selection list.
    return QStringLiteral("version = 'AKQ*'or version = 'AQP*'or version = 'XKP*'or version = 'EID*'");
}

// The order matters here: the header comes first, then the pages with their parts, and the tab
// signal is connected after that. The lambdas on the menu entries read codes when they run, so
// they may be connected before codes is made, but must not fire until then.
void TframeAQP::build()
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Keypad voor toegangscontrole"),
                               TEditorHelp{QStringLiteral("Overzicht.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet Aanmaken"), [](const QString &id) { CreateAQPDataSet(id); }});
    // The section is written from the stored rows first; the Refill afterwards shows what is
    // stored now.
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] {
        WriteSection();
        Refill();
    });
    // The rows are made for the keypad's own table, whatever tab is shown.
    disconnect(header.mCreateDataSet, nullptr, nullptr, nullptr);
    connect(header.mCreateDataSet, &QAction::triggered, this, [this] { mCreateDataSetClick(); });
    mShowExtended = header.pmHelp->addAction(QStringLiteral("Toon extra block data"));
    mShowExtended->setObjectName(QStringLiteral("mShowExtended"));
    mShowExtended->setCheckable(true);
    connect(mShowExtended, &QAction::toggled, this, [this](bool on) { codes->rectExtended->setVisible(on); });
    mProduction = header.pmHelp->addAction(QStringLiteral("Production"));
    mProduction->setObjectName(QStringLiteral("mProduction"));
    mProduction->setCheckable(true);
    connect(mProduction, &QAction::toggled, this, [this](bool on) { codes->btnProduction->setVisible(on); });
    v->addWidget(header.row);

    tcAQP = named<QTabWidget>(this, QStringLiteral("tcAQP"));
    // Each page goes into the tab control as it is made and gets its
    // controls there: a page made whole and then added is moved, and every
    // control in it polished again.
    tiSettings = named<QWidget>(tcAQP, QStringLiteral("tiSettings"));
    tcAQP->addTab(tiSettings, QStringLiteral("Instellingen"));
    auto *sv = new QVBoxLayout(tiSettings);
    auto *gbParams = named<QGroupBox>(tiSettings, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *pg = new QGridLayout(gbParams);
    const std::pair<QString, QString> params[4] = {
        {QStringLiteral("Identiteit verzenden"),
         QStringLiteral("Identiteit van de gebruikte code en de geselecteerde uitgang worden geregistreerd")},
        {QStringLiteral("Aantal verkeerde pogingen verzenden"), QStringLiteral("Het aantal verkeerde pogingen wordt geregistreerd")},
        {QStringLiteral("Backlight bij opstart naar Dag"), QStringLiteral("Op opstart wordt de backlight in de dag-stand gezet")},
        {QStringLiteral("Backlight bij opstart naar Nacht"), QStringLiteral("Op opstart wordt de backlight in de nacht-stand gezet")}};
    for (int i = 0; i < 4; ++i) {
        // Box i belongs to parameter i + 1, so cbParameter1 shows PARAM1 in Refill. The numbering
        // has to stay in step with the loop there.
        cbParameter[i] = checkBox(gbParams, QStringLiteral("cbParameter%1").arg(i + 1), params[i].first, params[i].second);
        pg->addWidget(cbParameter[i], i / 2, i % 2);
        WireParameterBox(cbParameter[i], i + 1, TEditorState::Loading);
    }
    sv->addWidget(gbParams);
    // Both parts get this frame's page instead of making their own, so they work with the same
    // editor page as the frame.
    backLight = new TfAQPBackLight(tiSettings, page);
    sv->addWidget(backLight);
    sv->addStretch();

    tiCodes = named<QWidget>(tcAQP, QStringLiteral("tiCodes"));
    tcAQP->addTab(tiCodes, QStringLiteral("Codes"));
    auto *cv = new QVBoxLayout(tiCodes);
    cv->setContentsMargins(0, 0, 0, 0);
    codes = new TfAQPCodes(tiCodes, page);
    cv->addWidget(codes);

    tiOutputs = buildOutputsTab();
    // Connected after the pages are in place, because QTabWidget reports a current tab as soon as
    // the first page is added. An earlier connection would run tabChanged, and with it Refill,
    // while the parts are still null.
    connect(tcAQP, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    v->addWidget(tcAQP, 1);

    // The chooser is a child of the frame but is not put in the layout, so it floats over the tabs
    // and has to be placed by hand.
    pnlChooseImage = qobject_cast<QFrame *>(buildImageChooser());
}

// Puts the eight outputs on the left and one block of four action lines on the right. The block is
// shared: choosing another output changes which stored lines the same four rows show.
QWidget *TframeAQP::buildOutputsTab()
{
    auto *tab = named<QWidget>(tcAQP, QStringLiteral("tiOutputs"));
    tcAQP->addTab(tab, QStringLiteral("Uitgangen"));
    auto *h = new QHBoxLayout(tab);
    auto *gbSel = named<QGroupBox>(tab, QStringLiteral("gbSelectOutput"), QStringLiteral("Selecteer een uitgang"));
    gbSel->setTitle(QStringLiteral("Selecteer de uitgang die je wil bewerken"));
    auto *g = new QGridLayout(gbSel);
    const QString hints[8] = {QString(), QString(), QString(), QString(),
                              QStringLiteral("De uitgang die geactiveerd wordt met de beldrukknop"),
                              QStringLiteral("De uitgang die verstuurd wordt na een aantal verkeerde codes"),
                              QStringLiteral("De uitgang die verstuurd wordt na een aantal verkeerde codes"),
                              QStringLiteral("Uitgang die verstuurd wordt bij een geweigerde code")};
    for (int i = 0; i < 8; ++i) {
        lblOutput[i] = label(gbSel, QStringLiteral("lblOutput%1").arg(i + 1), kOutputTexts[i], hints[i]);
        lblOutput[i]->setCursor(Qt::PointingHandCursor);
        // The number is copied for the lambda, since i goes on changing and is gone by the time a
        // label is pressed.
        const int n = i + 1;
        trv::ui::onPress(lblOutput[i], [this, n] { SelectOutput(n); });
    }
    // Just the first four outputs have a picture. Output n keeps its picture number in MODINFOn,
    // which ChooseImage writes.
    for (int i = 0; i < 4; ++i) {
        imgOutPicture[i] = label(gbSel, QStringLiteral("imgOutPicture%1").arg(i + 1));
        imgOutPicture[i]->setFixedSize(28, 28);
        btnSelImage[i] = button(gbSel, QStringLiteral("btnSelImage%1").arg(i + 1), QStringLiteral("..."),
                                QStringLiteral("Selecteer een icoon voor deze uitgang"));
        btnSelImage[i]->setFixedWidth(btnSelImage[i]->sizeHint().height() + 8);
        const int n = i + 1;
        connect(btnSelImage[i], &QPushButton::clicked, this, [this, n] { ShowImageChooser(n); });
        g->addWidget(imgOutPicture[i], i, 0);
        g->addWidget(lblOutput[i], i, 1);
        g->addWidget(btnSelImage[i], i, 2);
    }
    g->addWidget(lblOutput[4], 4, 1);
    // Puts the caption of a wrong-code output at the given row and its number box one row lower,
    // so each call takes two grid rows. The box is passed by reference to fill the member pointer.
    // The inner lambdas copy the field pointer, which stays valid after this function returns
    // because it points to a string literal.
    auto wrongRow = [&](int row, QLabel *lbl, QComboBox *&box, const QString &name, int from, int to, const char *field) {
        g->addWidget(lbl, row, 1);
        auto *r = new QHBoxLayout;
        r->addWidget(label(gbSel, name + QStringLiteral("Before"), QStringLiteral("Verstuurd na: ")));
        QStringList items;
        for (int n = from; n <= to; ++n)
            items << QString::number(n);
        box = trv::ui::comboBox(gbSel, name, items);
        // Only a count the keypad can take is stored, once per change;
        // anything else shows the stored count again.
        trv::ui::WireNumberCombo(
            box, TEditorState::Loading,
            {from, to, [field] { return trv::currentInt(DataModuleKVS->cdsMembers, QLatin1String(field)); },
             [this, field](int value) { storeWrongCodes(field, value); }});
        r->addWidget(box);
        r->addWidget(label(gbSel, name + QStringLiteral("After"), QStringLiteral("verkeerde codes")));
        r->addStretch();
        g->addLayout(r, row + 1, 1, 1, 2);
    };
    // The low count runs from 2 to 12 in MODINFO7 and uses grid rows 5 and 6; the high count runs
    // from 3 to 20 in MODINFO8 and uses rows 7 and 8. That is why the refused-code label follows
    // at row 9.
    wrongRow(5, lblOutput[5], cbWrongLow, QStringLiteral("cbWrongLow"), 2, 12, "MODINFO7");
    wrongRow(7, lblOutput[6], cbWrongHigh, QStringLiteral("cbWrongHigh"), 3, 20, "MODINFO8");
    g->addWidget(lblOutput[7], 9, 1);
    g->setRowStretch(10, 1);
    h->addWidget(gbSel);

    auto *gbAct = named<QGroupBox>(tab, QStringLiteral("gbActions"),
                                   QStringLiteral("De acties die verstuurd moeten worden als er een geldige code ingevoerd is"));
    gbAct->setTitle(QStringLiteral("Acties die de uitgang verstuurt"));
    auto *al = new QVBoxLayout(gbAct);
    std::vector<TLineSetup> setups(4);
    for (int n = 1; n <= 4; ++n) {
        TLineSetup &s = setups[size_t(n - 1)];
        s.controls = BuildLine(gbAct, {QStringLiteral("cb%1").arg(n), QString::number(n)}, QString(), QString());
        s.controls.imgEdit->setToolTip(QStringLiteral("Voeg een andere member toe aan deze actie"));
        s.controls.imgDelete->setToolTip(QStringLiteral("Verwijder deze Member uit de actie"));
        // One insert image for the block, below the lines.
        delete s.controls.imgInsert;
        // Cleared before the setup is handed to AddSection, so that lines doesn't receive a
        // pointer to the deleted button.
        s.controls.imgInsert = nullptr;
        // The last line of a block has no room for a function of two lines.
        s.pick = TLinePick{0, TPickRequest::Line, TPickOptions{n == 4, false, 0}, -1};
        al->addWidget(s.controls.row);
    }
    // Section 0 starts on the lines of output 1, 8 to 11. LoadOutputs moves the range with
    // SetSectionRange before it fills the rows.
    lines.AddSection(firstLineOf(1), firstLineOf(1) + 3, setups, TDetailText{true, true});
    lines.Refill = [this] { Refill(); };
    imgInsertAction = EditorImage(gbAct, QStringLiteral("imgInsertAction"), QStringLiteral("+"),
                                  QStringLiteral("Voeg een Member toe aan deze actie"));
    connect(imgInsertAction, &QPushButton::clicked, this, [this] {
        const int n = firstFreeLine();
        if (n >= 1)
            lines.InsertALine(n, TLinePick{0, TPickRequest::Line, TPickOptions{n == 4, false, 0}, -1});
    });
    al->addWidget(imgInsertAction);
    lblPlusHint = label(gbAct, QStringLiteral("lblPlusHint"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"));
    lblPlusHint->setWordWrap(true);
    al->addWidget(lblPlusHint);
    al->addStretch();
    h->addWidget(gbAct, 1);
    return tab;
}

QWidget *TframeAQP::buildImageChooser()
{
    auto *f = named<QFrame>(this, QStringLiteral("pnlChooseImage"));
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(f);
    auto *top = new QHBoxLayout;
    top->addWidget(label(f, QStringLiteral("lblChooseImage"), QStringLiteral("Kies je tekening")));
    top->addStretch();
    imgCloseChooser = EditorImage(f, QStringLiteral("imgCloseChooser"), QStringLiteral("✖"), QString());
    connect(imgCloseChooser, &QPushButton::clicked, f, &QWidget::hide);
    trv::ui::closeOnEscape(f, [f] { f->hide(); });
    top->addWidget(imgCloseChooser);
    v->addLayout(top);
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        btnImage[i] = button(f, QStringLiteral("btnImage%1").arg(i + 1), kPictureTexts[i],
                             QStringLiteral("Selecteer dit icoon voor de uitgang"));
        // Bitmaps count from 0 but picture numbers from 1: the button with bitmap 2 calls
        // ChooseImage(3).
        btnImage[i]->setIcon(QIcon(QPixmap::fromImage(ZavPictures::instance().ilKPD.Bitmap(i))));
        const int n = i + 1;
        connect(btnImage[i], &QPushButton::clicked, this, [this, n] { ChooseImage(n); });
        row->addWidget(btnImage[i]);
    }
    v->addLayout(row);
    f->adjustSize();
    return f;
}

void TframeAQP::CreateTheForm()
{
    codes->CreateTheFrame();
    backLight->CreateTheFrame();
    header.lblOrigin->setText(QStringLiteral("Keypad voor toegangscontrole"));
    pnlChooseImage->move((width() - pnlChooseImage->width()) / 2, (height() - pnlChooseImage->height()) / 2);
    pnlChooseImage->hide();
    // Zero is outside 1 to 8, so the first LoadOutputs selects output 1 by itself.
    OutputSelected = 0;
    RetLine = 1;
    TEditorState::Loading = false;
    DoRefill = false;
    // Done after both parts have been set up, since the answers that come in through this frame
    // are passed straight on to their controls.
    TAQPCQueryCmds::Attach(*this, page);
    {
        // With Loading set, tabChanged returns at once, so switching to the codes tab here reads
        // no tables.
        const TLoadingScope loading(TEditorState::Loading); // nothing to fill before the first activation
        tcAQP->setCurrentWidget(tiCodes);
    }
}

// Returns a reference to the flag in backLight, so a caller can set it as well as read it. The
// frame keeps its own DoRefill apart from this one and from the codes part's flag.
bool &TframeAQP::DoRefillB()
{
    return backLight->DoRefill;
}

bool &TframeAQP::DoRefillC()
{
    return codes->DoRefillC;
}

// True from the moment a pick has started the delayed write until that sequence ends.
bool TframeAQP::WritingAfterPick() const
{
    return m_afterPick.Running();
}

// Opens the tables, then takes one of three ways. A chosen member leads to a delayed write of the
// section, a cancelled pick just refills, and a plain activation resets the member list, the
// filter and RetLine before it refills. If the tables can't be opened, nothing more is done.
void TframeAQP::ActivateTheForm()
{
    const bool opened = page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        DataModuleKVS->RetForm = QStringLiteral("AQP");
        if (!DataModuleKVS->cdsAQP->active())
            TOpenDataSets::Open(QStringLiteral("AQP"));
        if (!DataModuleKVS->cdsAQPC->active())
            TOpenDataSets::Open(QStringLiteral("AQPC"));
        trv::DataSet *sel = DataModuleKVS->SelDataSet;
        // When the selected dataset belongs to neither of the keypad's tables, the editor starts
        // on the codes tab with the codes table. Otherwise the current tab is kept, which a return
        // from the picker relies on.
        if (sel != DataModuleKVS->cdsAQP && sel != DataModuleKVS->cdsAQPC) {
            DataModuleKVS->SelDataSet = DataModuleKVS->cdsAQPC;
            const TLoadingScope loading(TEditorState::Loading);
            tcAQP->setCurrentWidget(tiCodes);
        }
    });
    if (!opened)
        return;
    // Every part's flag is read and cleared; a cancelled pick is put back.
    const TPickerReturn returns[3] = {lines.PickerReturned(), backLight->lines.PickerReturned(), codes->PickerReturned()};
    // The three returns were already collected in an array, because a short-circuiting test could
    // leave a later part's flag set. If one part reports a choice and another a cancel, the choice
    // wins.
    bool chosen = false, cancelled = false;
    for (TPickerReturn r : returns) {
        chosen = chosen || r == TPickerReturn::Chosen;
        cancelled = cancelled || r == TPickerReturn::Cancelled;
    }
    if (chosen) {
        if (returns[0] == TPickerReturn::Chosen)
            lines.FocusTheLine();
        // A write still under way from an earlier pick is left to finish; no steps are added to
        // the running sequence.
        if (m_afterPick.Running())
            return;
        // The steps are queued first and begin with Start: the pause, then one call that writes
        // the section. Their outcome arrives in the callback given to Start.
        m_afterPick.Wait(kAfterPickPause);
        m_afterPick.Call(
            [this] {
                // Left for another editor meanwhile: its rows are current now.
                if (!isVisibleTo(window())) {
                    // Being hidden is tested relative to the window, so a minimised main window
                    // doesn't stop the write, while switching to another editor does. The callback
                    // then sees Cancelled and leaves the screen alone.
                    m_afterPick.Cancel();
                    return true;
                }
                WriteSection();
                return true;
            },
            QStringLiteral("section"));
        const bool started = m_afterPick.Start([this](const TBusSequence::TResult &r) {
            if (r.end == TBusSequence::TEnd::Cancelled)
                return;
            // A failed sequence is logged with the step it stopped at. The refill follows in both
            // cases, so the picked member is shown even when the section was not written.
            if (r.end != TBusSequence::TEnd::Completed)
                trv::logError(page.Where(QStringLiteral("ActivateTheForm")), QStringLiteral("the section was not written: %1").arg(r.step));
            Refill();
        });
        if (!started) {
            trv::logError(page.Where(QStringLiteral("ActivateTheForm")), QStringLiteral("no bus link: the section was not written"));
            Refill();
        }
        return;
    }
    // Returns before the reset below, so a cancelled pick keeps RetLine and the member list as
    // they were.
    if (cancelled) {
        Refill();
        return;
    }
    ShowMemberFamily(MemberFilter());
    HideVersionIndicator();
    // LoadOutputs ends by filtering the lines on the shown section; a plain activation starts
    // again without a filter on the table.
    page.Guard(QStringLiteral("ActivateTheForm"), [] { DataModuleKVS->cdsAQP->setFiltered(false); });
    RetLine = 1;
    Refill();
}

// Loads the four parameter boxes, the part on the current tab and the module name from the current
// member row. The other tabs are not touched; they are loaded when tabChanged calls this again.
void TframeAQP::Refill()
{
    const TLoadingScope loading(TEditorState::Loading);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    page.Guard(QStringLiteral("Refill"), [&] {
        for (int i = 0; i < 4; ++i)
            cbParameter[i]->setChecked(trv::currentInt(m, QStringLiteral("PARAM%1").arg(i + 1)) != 0);
        QWidget *tab = tcAQP->currentWidget();
        if (tab == tiCodes)
            codes->LoadCodes();
        else if (tab == tiOutputs)
            LoadOutputs();
        else
            backLight->LoadBackLight();
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        DataModuleKVS->IsDataSetComplete();
    });
}

// Programs the visible tab's section and then the parameters, whichever tab is shown. On the
// outputs tab this means the four lines of the selected output and the wrong-code counts, not the
// lines of all eight outputs.
void TframeAQP::WriteSection()
{
    page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        QWidget *tab = tcAQP->currentWidget();
        if (tab == tiCodes) {
            codes->ProgTheCode();
        } else if (tab == tiOutputs) {
            lines.ProgramLines(0);
            sendWrongCodes();
        } else {
            backLight->ProgBackLight();
        }
        BusLink().SendParameters();
    });
}

// Fills the whole outputs tab for OutputSelected. The steps depend on each other: the range must
// be set before the rows are filled, and the rows filled before their detail texts can decide what
// is visible.
void TframeAQP::LoadOutputs()
{
    const TLoadingScope loading(TEditorState::Loading);
    page.Guard(QStringLiteral("LoadOutputs"), [&] {
        trv::DataSet *ds = lines.Lines();
        if (!ds->active())
            TOpenDataSets::Open(QStringLiteral("AQP"));
        DataModuleKVS->SelDataSet = ds;
        // SelectOutput(1) sets a valid number and calls LoadOutputs again, so that inner call does
        // the filling and this one returns. It can't recurse further, because 1 passes the test.
        if (OutputSelected < 1 || OutputSelected > 8) {
            SelectOutput(1);
            return;
        }
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        cbWrongLow->setCurrentText(QString::number(trv::currentInt(m, QStringLiteral("MODINFO7"))));
        cbWrongHigh->setCurrentText(QString::number(trv::currentInt(m, QStringLiteral("MODINFO8"))));
        const TOutputName names = TAQPSett::LoadOutputNames();
        const QString shown[5] = {names.Out1, names.Out2, names.Out3, names.Out4, names.Out5};
        for (int i = 0; i < 5; ++i)
            lblOutput[i]->setText(shown[i]);
        const TOutImage img = TAQPSett::GetOutImages();
        const int pics[4] = {img.OutImg1, img.OutImg2, img.OutImg3, img.OutImg4};
        for (int i = 0; i < 4; ++i)
            ShowOutputPicture(imgOutPicture[i], pics[i]);
        // Selected again after the names and pictures were read, so the section work below starts
        // from the lines' own dataset whatever those calls left selected.
        DataModuleKVS->SelDataSet = ds;
        const int first = firstLineOf(OutputSelected);
        lines.SetSectionRange(0, first, first + 3);
        lines.FillSection(0);
        // An empty line collapses; the block's insert image fills the first.
        for (int n = 1; n <= 4; ++n)
            lines.Line(n).row->setVisible(!lines.Line(n).lblDetail->text().isEmpty());
        const int free = firstFreeLine();
        imgInsertAction->setVisible(free >= 1);
        lblPlusHint->setVisible(free == 1 && lines.Line(4).lblDetail->text().isEmpty() && lines.Line(2).lblDetail->text().isEmpty()
                                && lines.Line(3).lblDetail->text().isEmpty());
        lines.FilterSection(0);
    });
}

int TframeAQP::firstFreeLine() const
{
    for (int n = 1; n <= 4; ++n)
        if (lines.Line(n).lblDetail->text().isEmpty())
            return n;
    return -1;
}

// Resets the captions and the highlight for output n, 1 to 8. OutputSelected has to be set before
// LoadOutputs, which takes the line range from it and writes the stored names over the first five
// captions.
void TframeAQP::SelectOutput(int n)
{
    for (int i = 0; i < 8; ++i) {
        lblOutput[i]->setText(kOutputTexts[i]);
        TEditorLines::HighlightLabel(lblOutput[i], i == n - 1);
    }
    OutputSelected = n;
    LoadOutputs();
}

// Stores first and sends after, because sendWrongCodes reads the counts back from the member row.
// When the edit fails, nothing is sent.
void TframeAQP::storeWrongCodes(const char *field, int value)
{
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (page.Edit(m, QStringLiteral("cbWrongCodesChange"), [&] { m->fieldByName(QLatin1String(field)).setAsInteger(value); }))
        sendWrongCodes();
}

// Both counts travel in one message, so a change of either one sends the other again with its
// stored value.
void TframeAQP::sendWrongCodes()
{
    page.Guard(QStringLiteral("SendWrongCodes"), [] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        BusLink().SendDataSetDetailACT(trv::currentInt(m, QStringLiteral("MODINFO7")), trv::currentInt(m, QStringLiteral("MODINFO8")),
                                       kWrongCodesLine);
    });
}

// Keeps the output number for ChooseImage, since the picture buttons know only their own number.
// The panel is centred on each opening because the frame may have been resized, and raised because
// it overlaps the tab control.
void TframeAQP::ShowImageChooser(int n)
{
    ChangeImageNr = n;
    pnlChooseImage->adjustSize();
    pnlChooseImage->move((width() - pnlChooseImage->width()) / 2, (height() - pnlChooseImage->height()) / 2);
    pnlChooseImage->show();
    pnlChooseImage->raise();
}

// Stores the picture number, 1 to 4, in the field of the output the chooser was opened for:
// picture 2 for output 3 puts 2 in MODINFO3. The codes part and the outputs tab are reloaded only
// after a successful edit, but the panel closes either way.
void TframeAQP::ChooseImage(int picture)
{
    if (ChangeImageNr < 1 || ChangeImageNr > 4)
        return;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    const QString field = QStringLiteral("MODINFO%1").arg(ChangeImageNr);
    if (page.Edit(m, QStringLiteral("btnImageClick"), [&] { m->fieldByName(field).setAsInteger(picture); })) {
        codes->LoadCodeDetails();
        LoadOutputs();
    }
    pnlChooseImage->hide();
}

// Ignores tab switches made by the code itself under Loading. On the settings tab the module is
// asked its question after the refill, so the stored values are already on the screen.
void TframeAQP::tabChanged()
{
    if (TEditorState::Loading)
        return;
    Refill();
    if (tcAQP->currentWidget() == tiSettings)
        codes->AskBlockBL_Ver();
}

// Selects the keypad's own table first, since the codes tab may have left another one selected.
// The screen is refilled only when CreateMissingRows reports success.
void TframeAQP::mCreateDataSetClick()
{
    DataModuleKVS->SelDataSet = DataModuleKVS->cdsAQP;
    if (CreateMissingRows([](const QString &id) { CreateAQPDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick"))))
        Refill();
}

// ---- the keypad's answers ------------------------------------------------------

bool &TframeAQP::Loading()
{
    // This is the flag of the codes part, not TEditorState::Loading, which the rest of this frame
    // uses.
    return codes->Loading;
}

// From here on the methods pass answers to the part that shows them, so whoever delivers an answer
// needs to know only the frame.
void TframeAQP::LoadCodes()
{
    codes->LoadCodes();
}

void TframeAQP::LoadCodeDetails()
{
    codes->LoadCodeDetails();
}

void TframeAQP::Set2Unused(int CodeNr)
{
    codes->Set2Unused(CodeNr);
}

void TframeAQP::ShowConditionState(bool on)
{
    // The mark is filled for on and hollow for off. The same state is kept in a property, and the
    // label is made visible in case it was hidden until now.
    codes->imgConditionState->setText(on ? QStringLiteral("●") : QStringLiteral("○"));
    codes->imgConditionState->setProperty("state", on);
    codes->imgConditionState->show();
}

void TframeAQP::ShowIsUsed(bool on)
{
    codes->cbUsed->setChecked(on);
}

void TframeAQP::ShowIsErased(bool on)
{
    codes->cbErased->setChecked(on);
}

void TframeAQP::ShowIsUsedUpdate(bool on)
{
    codes->cbUpdAct->setChecked(on);
}

void TframeAQP::ShowSelfEraseTimer(int value)
{
    codes->timerBar->Load(value);
}

void TframeAQP::ShowVersion(int version)
{
    codes->lblTPVersion->setText(QString::number(version));
}

void TframeAQP::ShowBackLightTest(int level)
{
    backLight->ShowTestLevel(level);
}

void TframeAQP::EraseCodeLine(int line)
{
    codes->EraseLine(line);
}
