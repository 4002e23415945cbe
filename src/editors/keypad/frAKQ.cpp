/*
 * Builds and runs the editor of an access keypad: one tab for codes, master code and erase timer,
 * another for output actions and display texts. RefillAll and RefillTab read the rows of cdsAKQ
 * for the current member of cdsMembers into the controls. An edit goes the other way, from control
 * to dataset row and then over the bus link to the module. Loading is set while code fills the
 * controls, so that the handlers do not take a refill for an edit. Questions to the module are
 * answered later, through handlers that CreateTheForm sets up.
 */
#include "editors/keypad/frAKQ.h"

#include "bus/AnswerPlaces.h"
#include "bus/AskFlag.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/CodeNameCheck.h"
#include "editors/StoredTextBox.h"
#include "editors/keypad/BlockLine.h"
#include "editors/keypad/CodeDigits.h"
#include "editors/keypad/frAQP.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/PressFilter.h"
#include "platform/ui/PasswordEntry.h"
#include "platform/ui/SettingTrackBar.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <algorithm>
#include <iterator>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// The full length of a user code. For the master code it is the least length that is saved, and
// the number of digits sent to the module.
constexpr int kCodeLength = 4;
// The questions to the module (SendDS values).
constexpr int kAskUsedCode = 7, kAskUsedMember = 9, kAskETimer = 8, kStopETimer = 12;
const QString kSearching = QStringLiteral("Zoeken...");
const QString kNoAnswer = QStringLiteral("...");
const QString kBlockTitles[3] = {QStringLiteral("Acties"), QStringLiteral("Activatie deurslot"),
                                 QStringLiteral("Einde deurslot timer")};
const QString kBlockHints[3] = {QStringLiteral("De acties die verstuurd moeten worden als er een geldige code ingevoerd is"),
                                QStringLiteral("De acties die uitgevoerd worden als het deurcontact van de Fasttel geactiveerd wordt"),
                                QStringLiteral("De acties die uitgevoerd worden als de deurslot timer afloopt")};

const QString kRowField = QStringLiteral("ACTIONNR");
// A row is found by member and row number together, so the values given to locate must come in
// this order: {member, row}.
const QString kMemberRow = QStringLiteral("MEMBERID;ACTIONNR");


// The MEMBERID of the current row of cdsMembers. The lookups in clones use it as the first half of
// their key, so moving that row changes whose data the editor shows.
QString shownMember()
{
    return trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID"));
}

trv::DataSet *akqRows()
{
    return DataModuleKVS->cdsAKQ;
}

} // namespace

TframeAKQ::TframeAKQ(QWidget *owner) : QWidget(owner)
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Klavier voor toegangscontrole"),
                               TEditorHelp{QStringLiteral("AKQ.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet Aanmaken"), [](const QString &id) { CreateAKQDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { ProgramSection(); });
    // The rows are made for the keyboard's own table and shown at once.
    disconnect(header.mCreateDataSet, nullptr, nullptr, nullptr);
    connect(header.mCreateDataSet, &QAction::triggered, this, [this] { mCreateDataSetClick(); });
    v->addWidget(header.row);

    tcAKQ = named<QTabWidget>(this, QStringLiteral("tcAKQ"));
    tiCodes = buildCodesTab();
    tiOutputs = buildOutputsTab();
    tcAKQ->addTab(tiCodes, QStringLiteral("Codes"));
    tcAKQ->addTab(tiOutputs, QStringLiteral("Uitgangen"));
    // Connected only after both tabs are in: adding the first tab makes it current and emits
    // currentChanged, which would run a refill on a half-built editor.
    connect(tcAKQ, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    v->addWidget(tcAKQ, 1);
}

QWidget *TframeAKQ::buildCodesTab()
{
    auto *tab = named<QWidget>(this, QStringLiteral("tiCodes"));
    auto *h = new QHBoxLayout(tab);

    lbCodes = named<QListWidget>(tab, QStringLiteral("lbCodes"));
    lbCodes->setMinimumWidth(180);
    lbCodes->setItemDelegate(new trv::ui::TwoLineItemDelegate(34, lbCodes));
    // Clearing and refilling the list moves the current row too. FillCodeList sets Loading for
    // that time, so that only a choice by the user refills the tab and moves the focus to the
    // name.
    connect(lbCodes, &QListWidget::currentRowChanged, this, [this] {
        if (Loading)
            return;
        RefillTab();
        edCodeName->setFocus();
    });
    h->addWidget(lbCodes);

    auto *right = new QVBoxLayout;
    auto *gbCode = named<QGroupBox>(tab, QStringLiteral("gbCode"));
    gbCode->setTitle(QStringLiteral("Code"));
    auto *cg = new QGridLayout(gbCode);
    imgKey = label(gbCode, QStringLiteral("imgKey"), QStringLiteral("\u26BF"));
    cg->addWidget(imgKey, 0, 0);
    cg->addWidget(label(gbCode, QStringLiteral("lblCodeName"), QStringLiteral("Naam")), 0, 1);
    rectNameWarning = named<QFrame>(gbCode, QStringLiteral("rectNameWarning"));
    auto *nw = new QHBoxLayout(rectNameWarning);
    nw->setContentsMargins(2, 2, 2, 2);
    edCodeName = trv::ui::lineEdit(rectNameWarning, QStringLiteral("edCodeName"), QString(),
                                   QStringLiteral("Geef een korte, duidelijke omschrijving voor de gebruiker"));
    edCodeName->setClearButtonEnabled(true);
    nw->addWidget(edCodeName);
    // The name is stored when it is confirmed (Enter, leaving the box).
    // A refused name stays in the box to be mended.
    codeNameText = new TStoredTextBox(edCodeName, Loading, [this](const QString &) {
        // A saved name also stands in the code list, so everything is read again. After a refusal
        // there is no refill, as that would put the stored name back over the typed one.
        if (SaveCode())
            RefillAll();
    }, 20);
    connect(edCodeName, &QLineEdit::textEdited, this,
            [this](const QString &name) { ShowCodeNameCheck(rectNameWarning, lblStringWarning, name); });
    cg->addWidget(rectNameWarning, 0, 2, 1, 2);
    lblStringWarning = label(gbCode, QStringLiteral("lblStringWarning"),
                             QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +"));
    lblStringWarning->setWordWrap(true);
    lblStringWarning->setStyleSheet(QStringLiteral("color: crimson"));
    cg->addWidget(lblStringWarning, 1, 2, 1, 2);

    cg->addWidget(label(gbCode, QStringLiteral("lblCode"), QStringLiteral("Code (4d)")), 2, 1);
    auto *codeEntry = new trv::ui::PasswordEntry(gbCode, QStringLiteral("edCode"), QStringLiteral("Geef code in 4 getallen"));
    edCode = codeEntry->edit;
    edCode->setMaxLength(kCodeLength);
    // Qt emits textEdited for typing only, not for setText, so showing a stored code does not come
    // through here.
    connect(edCode, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (Loading)
            return;
        if (keypad::RefuseNonDigits(edCode)) {
            imgCodeFalse->setVisible(true);
            return;
        }
        // A code is saved as soon as it is whole, without a confirming key: "123" only shows the
        // warning image, and the fourth digit of "1234" hides it and calls SaveCode.
        const bool whole = typed.size() == kCodeLength;
        imgCodeFalse->setVisible(!whole);
        if (whole)
            SaveCode();
    });
    cg->addWidget(codeEntry, 2, 2);
    auto *codeImages = new QHBoxLayout;
    imgCodeFalse = label(gbCode, QStringLiteral("imgCodeFalse"), QStringLiteral("\u26A0"), QStringLiteral("Geef code in 4 getallen"));
    imgCodeFalse->setStyleSheet(QStringLiteral("color: #DC143C;"));
    imgDeleteCode = EditorImage(gbCode, QStringLiteral("imgDeleteCode"), QStringLiteral("\u2716"), QStringLiteral("Wis de code"));
    connect(imgDeleteCode, &QPushButton::clicked, this, [this] { DeleteCode(); });
    codeImages->addWidget(imgCodeFalse);
    codeImages->addWidget(imgDeleteCode);
    codeImages->addStretch();
    cg->addLayout(codeImages, 2, 3);

    for (int i = 0; i < akq::CodeSettingCount; ++i) {
        const akq::TCodeSetting &s = akq::CodeSettings[i];
        cbCSett[i] = checkBox(gbCode, QLatin1String(s.box), QLatin1String(s.caption));
        // Unlike textEdited, toggled is also emitted when code ticks a box. Without the test of
        // Loading, ShowCode would save the settings while it is still showing them.
        connect(cbCSett[i], &QCheckBox::toggled, this, [this] {
            if (!Loading)
                SaveCode();
        });
        cg->addWidget(cbCSett[i], 3 + i, 1, 1, 3);
    }
    right->addWidget(gbCode);

    auto *gbMaster = named<QGroupBox>(tab, QStringLiteral("gbMasterCode"));
    gbMaster->setTitle(QStringLiteral("Mastercode"));
    auto *ml = new QHBoxLayout(gbMaster);
    auto *masterEntry = new trv::ui::PasswordEntry(gbMaster, QStringLiteral("edMasterCode"), QStringLiteral("Mastercode"));
    edMasterCode = masterEntry->edit;
    connect(edMasterCode, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (Loading)
            return;
        if (keypad::RefuseNonDigits(edMasterCode)) {
            imgMasterCodeFalse->setVisible(true);
            return;
        }
        // The master code may be longer than four digits, so each digit from the fourth on saves
        // again: typing "12345" stores "1234" and then "12345".
        const bool whole = typed.size() >= kCodeLength;
        imgMasterCodeFalse->setVisible(!whole);
        if (!whole)
            return;
        SaveMasterCode();
        // SaveMasterCode leaves cdsAKQ filtered on the master code's row alone. The refill lifts
        // that filter and selects the rows of the chosen code again.
        RefillAll();
    });
    ml->addWidget(masterEntry);
    imgMasterCodeFalse = label(gbMaster, QStringLiteral("imgMasterCodeFalse"), QStringLiteral("\u26A0"),
                               QStringLiteral("Geef code in 4 getallen"));
    imgMasterCodeFalse->setStyleSheet(QStringLiteral("color: #DC143C;"));
    ml->addWidget(imgMasterCodeFalse);
    ml->addStretch();
    right->addWidget(gbMaster);

    auto *gbTimer = named<QGroupBox>(tab, QStringLiteral("gbSelfEraseTimer"));
    gbTimer->setTitle(QStringLiteral("Timer voor zelf wissende codes"));
    auto *tv = new QVBoxLayout(gbTimer);
    auto *tl = new QHBoxLayout;
    btnTimerMin = button(gbTimer, QStringLiteral("btnTimerMin"), QStringLiteral("-"));
    btnTimerPlus = button(gbTimer, QStringLiteral("btnTimerPlus"), QStringLiteral("+"));
    tbSelfEraseTimer = named<QSlider>(gbTimer, QStringLiteral("tbSelfEraseTimer"),
                                      QStringLiteral("Stel de geldigheidsduur in van de zelf wissende codes, per 10 seconden"));
    tbSelfEraseTimer->setOrientation(Qt::Horizontal);
    // One step is 10 seconds: 1 is 10 seconds and 255 is 2550 seconds, the 42,5 minutes of the
    // label at the right end. The range starts at 1, so the slider cannot give a time of zero.
    tbSelfEraseTimer->setRange(1, 255);
    tl->addWidget(label(gbTimer, QStringLiteral("lblTimerLow"), QStringLiteral("10 sec.")));
    tl->addWidget(btnTimerMin);
    tl->addWidget(tbSelfEraseTimer, 1);
    tl->addWidget(btnTimerPlus);
    tl->addWidget(label(gbTimer, QStringLiteral("lblTimerHigh"), QStringLiteral("42,5 min")));
    tv->addLayout(tl);
    lblValid = label(gbTimer, QStringLiteral("lblValid"), QStringLiteral("geldigheidsduur"));
    tv->addWidget(lblValid);
    // The first function only words the value in lblValid; the second, SaveEraseTimer, writes it
    // to the member and sends it. Both buttons work on the same slider.
    timerBar = new TSettingTrackBar(
        tbSelfEraseTimer, Loading, [this](int v) { lblValid->setText(akq::TimerText(v)); }, [this](int) { SaveEraseTimer(); },
        btnTimerMin, btnTimerPlus);
    right->addWidget(gbTimer);

    auto *gbAsk = named<QGroupBox>(tab, QStringLiteral("gbQuestions"));
    gbAsk->setTitle(QStringLiteral("Vraag de module"));
    auto *ag = new QGridLayout(gbAsk);
    btnLastUsedCode = button(gbAsk, QStringLiteral("btnLastUsedCode"), QStringLiteral("Code"),
                             QStringLiteral("Welke code is het laatst gebruikt?"));
    lblLastUsedCode = label(gbAsk, QStringLiteral("lblLastUsedCode"), kNoAnswer);
    btnTestContinu = button(gbAsk, QStringLiteral("btnTestContinu"), QStringLiteral("Uitgang"),
                            QStringLiteral("Welke uitgang is het laatst aangestuurd"));
    lblLastUsedMember = label(gbAsk, QStringLiteral("lblLastUsedMember"), kNoAnswer);
    btnAskEraseTimer = button(gbAsk, QStringLiteral("btnAskEraseTimer"), QStringLiteral("Timer"),
                              QStringLiteral("Loopt de zelf wissende code op dit moment?"));
    lblAskEraseTimer = label(gbAsk, QStringLiteral("lblAskEraseTimer"), kNoAnswer);
    btnEraseTimer = button(gbAsk, QStringLiteral("btnEraseTimer"), QStringLiteral("Stop"),
                           QStringLiteral("Stop de lopende timer voor zelf wissende codes. (alle geactiveerde codes worden gewist!)"));
    connect(btnLastUsedCode, &QPushButton::clicked, this, [this] { ask(lblLastUsedCode, AKQAskUsedCode, kAskUsedCode); });
    connect(btnTestContinu, &QPushButton::clicked, this, [this] { ask(lblLastUsedMember, AKQAskUsedMember, kAskUsedMember); });
    connect(btnAskEraseTimer, &QPushButton::clicked, this, [this] {
        // Stop is disabled while the question is open. ProcessETimer enables it again only when
        // the answer tells of a running timer.
        btnEraseTimer->setEnabled(false);
        ask(lblAskEraseTimer, AKQAskETimer, kAskETimer);
    });
    // Stopping is an order and not a question: no ask flag is raised, and the label keeps this
    // text until another question, answer or refill changes it.
    connect(btnEraseTimer, &QPushButton::clicked, this, [this] {
        page.Guard(QStringLiteral("btnEraseTimerClick"), [&] {
            lblAskEraseTimer->setText(QStringLiteral("Lopende timer wordt gewist..."));
            BusLink().SendDS(kStopETimer, true, 0);
        });
    });
    ag->addWidget(btnLastUsedCode, 0, 0);
    ag->addWidget(lblLastUsedCode, 0, 1);
    ag->addWidget(btnTestContinu, 1, 0);
    ag->addWidget(lblLastUsedMember, 1, 1);
    ag->addWidget(btnAskEraseTimer, 2, 0);
    ag->addWidget(lblAskEraseTimer, 2, 1);
    ag->addWidget(btnEraseTimer, 2, 2);
    ag->setColumnStretch(1, 1);
    right->addWidget(gbAsk);
    right->addStretch();
    h->addLayout(right, 1);
    return tab;
}

QWidget *TframeAKQ::buildOutputsTab()
{
    auto *tab = named<QWidget>(this, QStringLiteral("tiOutputs"));
    auto *v = new QVBoxLayout(tab);

    auto *gbScreens = named<QGroupBox>(tab, QStringLiteral("gbScreens"));
    gbScreens->setTitle(QStringLiteral("Kies de uitgang of het scherm"));
    auto *sl = new QHBoxLayout(gbScreens);
    for (int i = 0; i < akq::ScreenCount; ++i) {
        const akq::TScreenRow &s = akq::Screen(akq::TScreen(i));
        rbScreen[i] = named<QRadioButton>(gbScreens, QLatin1String(s.radio));
        rbScreen[i]->setText(QLatin1String(s.caption));
        const auto screen = akq::TScreen(i);
        // A change of radio button emits toggled twice, once for the button going off and once for
        // the one coming on. Only the second may refill, or the tab would be filled twice.
        connect(rbScreen[i], &QRadioButton::toggled, this, [this, screen](bool on) {
            if (!on || Loading)
                return;
            // The welcome screen has texts but no actions of its own, so the blocks are disabled
            // while it is chosen.
            rectUitgangen->setEnabled(screen != akq::TScreen::Welcome);
            RefillTab();
        });
        sl->addWidget(rbScreen[i]);
    }
    sl->addStretch();
    {
        // The handler above would also use rectUitgangen, which is created further down.
        const TLoadingScope loading(Loading); // nothing to show yet
        rbScreen[0]->setChecked(true);
    }
    v->addWidget(gbScreens);

    rectTexts = named<QGroupBox>(tab, QStringLiteral("rectTexts"));
    static_cast<QGroupBox *>(rectTexts)->setTitle(QStringLiteral("Teksten op het display"));
    auto *tl = new QHBoxLayout(rectTexts);
    edText1 = trv::ui::lineEdit(rectTexts, QStringLiteral("edText1"));
    edText2 = trv::ui::lineEdit(rectTexts, QStringLiteral("edText2"));
    text1 = new TStoredTextBox(edText1, Loading, [this](const QString &) { WriteTexts(); }, akq::TextLength);
    text2 = new TStoredTextBox(edText2, Loading, [this](const QString &) { WriteTexts(); }, akq::TextLength);
    tl->addWidget(label(rectTexts, QStringLiteral("lblText1"), QStringLiteral("Regel 1:")));
    tl->addWidget(edText1);
    tl->addWidget(label(rectTexts, QStringLiteral("lblText2"), QStringLiteral("Regel 2: ")));
    tl->addWidget(edText2);
    tl->addStretch();
    v->addWidget(rectTexts);

    rectUitgangen = named<QWidget>(tab, QStringLiteral("rectUitgangen"));
    auto *ul = new QVBoxLayout(rectUitgangen);
    ul->setContentsMargins(0, 0, 0, 0);
    // The first row of each block; a block covers four rows from there. Block 1 starts out on the
    // first output and is moved by ShowOutputSection to the chosen screen, while the two door
    // blocks keep their rows.
    const int firstRows[3] = {akq::Screen(akq::TScreen::Output1).firstAction, akq::DoorContactRow, akq::DoorTimerRow};
    for (int b = 0; b < 3; ++b) {
        gbBlock[b] = named<QGroupBox>(rectUitgangen, QStringLiteral("gbBlock%1").arg(b + 1), kBlockHints[b]);
        gbBlock[b]->setTitle(kBlockTitles[b]);
        auto *bl = new QVBoxLayout(gbBlock[b]);
        bl->setSpacing(0);
        const QString deleteHint = b == 0 ? QStringLiteral("Verwijder deze Member uit de actie")
                                          : QStringLiteral("Verwijder deze Member uit de voorwaarde");
        std::vector<TLineSetup> setups;
        for (int n = 1; n <= 4; ++n) {
            // The last of an output's four lines has room for one line only.
            setups.push_back(BlockLine(gbBlock[b], 4 * b + n, deleteHint,
                                       TLinePick{0, TPickRequest::Line, TPickOptions{b == 0 && n == 4, false, 0}, -1}));
            bl->addWidget(setups.back().controls.row);
        }
        lines.AddSection(firstRows[b], firstRows[b] + 3, setups, TDetailText{true, true});
        imgInsertStart[b] = EditorImage(gbBlock[b], b == 0 ? QStringLiteral("imgInsertStart") : QStringLiteral("imgInsertStart%1").arg(b + 1),
                                        QStringLiteral("+"), QStringLiteral("Voeg een Member toe aan deze actie"));
        connect(imgInsertStart[b], &QPushButton::clicked, this, [this, b] { InsertTarget(b, FirstFreeRow(b)); });
        bl->addWidget(imgInsertStart[b], 0, Qt::AlignLeft);
        if (b == 0) {
            lblPlusHint = label(gbBlock[b], QStringLiteral("lblPlusHint"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"));
            lblPlusHint->setCursor(Qt::PointingHandCursor);
            // The hint is block 1's insert image as well.
            trv::ui::onPress(lblPlusHint, [this] { InsertTarget(0, FirstFreeRow(0)); });
            bl->addWidget(lblPlusHint);
        }
        ul->addWidget(gbBlock[b]);
    }
    // Lets the line helper have the tab drawn again. RefillTab also settles which lines and insert
    // images are visible, which filling the sections alone does not do.
    lines.Refill = [this] { RefillTab(); };
    ul->addStretch();
    v->addWidget(rectUitgangen, 1);
    return tab;
}

// Puts the editor in its starting state and ties each answer place to its ask flag and its
// handler. A handler keeps the low byte of the answer word and then shows it. The data itself is
// read later, by ActivateTheForm.
void TframeAKQ::CreateTheForm()
{
    ShowCodeNameCheck(rectNameWarning, lblStringWarning, QString());
    header.lblOrigin->setText(QStringLiteral("Klavier voor toegangscontrole"));
    RetLine = 1;
    for (QWidget *w : std::initializer_list<QWidget *>{imgKey, lblStringWarning, imgCodeFalse, imgMasterCodeFalse})
        w->hide();
    btnEraseTimer->setEnabled(false);
    Loading = false;
    DoRefill = false;
    page.Answer(TAnswerPlaces::AKQAskUsedCode, QStringLiteral("AKQAskUsedCode"), AKQAskUsedCode, [this](const TAnswerWord &w) {
        AKQAskUsedCodeVal = w.lsb;
        ProcessUsedCode();
    });
    page.Answer(TAnswerPlaces::AKQAskUsedMember, QStringLiteral("AKQAskUsedMember"), AKQAskUsedMember, [this](const TAnswerWord &w) {
        AKQAskUsedMemberVal = w.lsb;
        ProcessUsedMember();
    });
    page.Answer(TAnswerPlaces::AKQAskETimer, QStringLiteral("AKQAskETimer"), AKQAskETimer, [this](const TAnswerWord &w) {
        AKQAskETimerVal = w.lsb;
        ProcessETimer();
    });
    // Going back to the codes tab would otherwise run tabChanged and refill from here.
    const TLoadingScope loading(Loading);
    tcAKQ->setCurrentWidget(tiCodes);
}

// Runs when the editor comes up, which can be a return from the member picker, a plain opening or
// a jump from a search. A return from the picker ends early, since the tab, the screen and the
// code chosen before must stay as they are.
void TframeAKQ::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
        // The whole section with the new target reaches the module.
        if (tcAKQ->currentWidget() == tiOutputs)
            ProgramSection();
        else
            RefillTab();
        return;
    case TPickerReturn::Cancelled: RefillTab(); return;
    case TPickerReturn::None: break;
    }
    // The member filter is taken from TframeAQP, so both keypad editors work with the same
    // selection of members.
    ShowMemberFamily(TframeAQP::MemberFilter());
    RefillAll();
    if (!frameSearchReturn.RFSearch)
        return;
    // Opened from a where-used search: the outputs tab, on the hit's screen.
    const int screen = akq::ScreenOfActionRow(frameSearchReturn.ReturnValue);
    {
        // Switching the tab and the radio button would each start a refill. Loading holds them
        // back, and one RefillTab at the end shows the result. A hit outside the screens' rows
        // gives a negative screen and leaves the chosen one as it is.
        const TLoadingScope loading(Loading);
        tcAKQ->setCurrentWidget(tiOutputs);
        if (screen >= 0)
            rbScreen[screen]->setChecked(true);
    }
    // The radio button's handler normally does this, but it returned at once because Loading was
    // set.
    rectUitgangen->setEnabled(Chosen() != akq::TScreen::Welcome);
    RefillTab();
}

// Member type 10 is the keypad without a display of its own. It has the two door blocks instead of
// the texts, as applyVariant shows.
bool TframeAKQ::isXKP() const
{
    return trv::currentInt(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERTYPE")) == 10;
}

// The number of codes and the rows they stand in depend on this value, so FillCodeList and
// filterCode both take it from here and agree on the rows.
int TframeAKQ::Firmware() const
{
    return akq::Firmware(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("VERSION")));
}

// Reads the choice from the buttons themselves, so there is no second copy to keep in step. With
// no button checked the first output counts as chosen.
akq::TScreen TframeAKQ::Chosen() const
{
    for (int i = 0; i < akq::ScreenCount; ++i)
        if (rbScreen[i]->isChecked())
            return akq::TScreen(i);
    return akq::TScreen::Output1;
}

// Checking another button runs its handler, and with it a refill, unless Loading is set. Choosing
// the screen that is already checked does nothing.
void TframeAKQ::Choose(akq::TScreen screen)
{
    rbScreen[int(screen)]->setChecked(true);
}

// Counted from 0. A list without a selection reports -1, which counts as the first code here.
int TframeAKQ::codeIndex() const
{
    return std::max(0, lbCodes->currentRow());
}

// Reads the whole editor again: it lifts the filter a code or the master code left on the rows,
// goes back to the first line and section, and clears the old answers. The list must be filled
// before the tab, because ShowCode takes the number of its code from the list's selection.
void TframeAKQ::RefillAll()
{
    page.Guard(QStringLiteral("RefillAll"), [] {
        if (akqRows()->active())
            akqRows()->setFiltered(false);
    });
    RetLine = 1;
    lines.SetCurrentSection(0);
    for (QLabel *l : {lblLastUsedCode, lblLastUsedMember, lblAskEraseTimer})
        l->setText(kNoAnswer);
    FillCodeList();
    RefillTab();
}

// Shows the current tab from the datasets and leaves the other until it is opened. The timer, the
// variant and the module's name are set for either tab.
void TframeAKQ::RefillTab()
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("RefillTab"), [&] {
        trv::DataSet *m = DataModuleKVS->cdsMembers;
        DataModuleKVS->SelDataSet = akqRows();
        if (tcAKQ->currentWidget() == tiCodes) {
            ShowMasterCode();
            ShowCode();
        } else {
            ShowOutputSection();
        }
        // MODINFO1 holds the timer as text; anything else shows the lowest step.
        bool ok = false;
        const int timer = trv::currentText(m, QStringLiteral("MODINFO1")).trimmed().toInt(&ok);
        // The slider takes 1 to 255 only: a stored "300" shows as 255, while an empty text or
        // "abc" becomes 0 and then 1.
        timerBar->Load(std::clamp(ok ? timer : 0, 1, 255));
        lblValid->setText(akq::TimerText(tbSelfEraseTimer->value()));
        applyVariant();
        header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
        DataModuleKVS->IsDataSetComplete();
    });
}

// Fits the controls to the kind of keypad: type 10 shows the two door blocks, and the others can
// use the display texts and the bell screen. It runs at each refill, because the current member
// may have changed.
void TframeAKQ::applyVariant()
{
    const bool xkp = isXKP();
    gbBlock[1]->setVisible(xkp);
    gbBlock[2]->setVisible(xkp);
    rectTexts->setEnabled(!xkp);
    rbScreen[int(akq::TScreen::Bell)]->setEnabled(!xkp);
}

void TframeAKQ::FillCodeList()
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("FillCodeList"), [&] {
        const int fw = Firmware();
        // Clearing the list loses the selection, so it is kept here and put back at the end. If
        // the new list is shorter and the old position is gone, the first code is selected.
        const int selected = lbCodes->currentRow();
        lbCodes->clear();
        // The names are looked up in a clone, because locate on cdsAKQ itself would move the row
        // the editor works on.
        auto c = akqRows()->clone(true);
        const QString member = shownMember();
        for (int k = 1; k <= akq::CodeCount(fw); ++k) {
            const int row = akq::NameRow(fw, k);
            const QString name =
                c->locate(kMemberRow, {member, row}) ? c->fieldByName(QStringLiteral("DATANAME")).asString() : QString();
            // A code whose name row is missing still gets an item, with an empty name. The
            // position in the list must stay the code's number less one, since codeIndex and
            // filterCode count on it.
            auto *item = new QListWidgetItem(name, lbCodes);
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole, QStringLiteral("Code %1").arg(k));
            item->setData(Qt::UserRole, row);
        }
        lbCodes->setCurrentRow(selected >= 0 && selected < lbCodes->count() ? selected : 0);
    });
}

// Narrows cdsAKQ to the two rows of a code, the digits first and the name after them, and stops on
// the digits row. index counts from 0 and the code numbers from 1, so index 2 selects code 3. The
// filter stays on afterwards, for the caller to read or write the pair.
bool TframeAKQ::filterCode(int index)
{
    trv::DataSet *ds = akqRows();
    if (!ds->active())
        return false;
    const int a = akq::CodeRow(Firmware(), index + 1);
    DataModuleKVS->SelDataSet = ds;
    ds->setFilter(SectionFilter(a, a + 1));
    ds->setFiltered(true);
    ds->first();
    // Both rows must be there and the first must be the digits row. With one missing, next() in
    // the callers would not reach the name row and the name could land in the wrong place.
    return ds->recordCount() == 2 && trv::currentInt(ds, kRowField) == a;
}

// Shows the digits from the first row of the pair, and the name and settings from the second. When
// the pair is incomplete the code and name boxes are emptied.
void TframeAKQ::ShowCode()
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("ShowCode"), [&] {
        trv::DataSet *ds = akqRows();
        // The pair stays filtered: SaveCode writes it.
        if (!filterCode(codeIndex())) {
            edCode->clear();
            codeNameText->Show(QString());
            return;
        }
        edCode->setText(trv::currentText(ds, QStringLiteral("DATANAME")));
        ds->next();
        codeNameText->Show(trv::currentText(ds, QStringLiteral("DATANAME")));
        const int settings = trv::currentInt(ds, QStringLiteral("DATAAD"));
        // The settings are bits of one number, put together by SaveCode in the same way. If two
        // boxes had the values 1 and 4, a stored 5 would tick exactly those two.
        for (int i = 0; i < akq::CodeSettingCount; ++i)
            cbCSett[i]->setChecked(settings & akq::CodeSettings[i].value);
        // Back to the digits row, where filterCode left the pair.
        ds->first();
        imgCodeFalse->hide();
        ShowCodeNameCheck(rectNameWarning, lblStringWarning, edCodeName->text());
    });
}

// Reads through a clone, so that neither the filter nor the current row of cdsAKQ matters here. A
// missing row shows as an empty box.
void TframeAKQ::ShowMasterCode()
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("ShowMasterCode"), [&] {
        auto c = akqRows()->clone(true);
        edMasterCode->setText(c->locate(kMemberRow, {shownMember(), akq::MasterCodeRow})
                                  ? c->fieldByName(QStringLiteral("DATANAME")).asString()
                                  : QString());
    });
}

// Checks the name and the digits, stores the code's two rows and then sends them. The result tells
// whether both rows are in the database, not whether the module received them. Callers use it to
// decide on a refill.
bool TframeAKQ::SaveCode()
{
    // Checked again here: a refill may have put the stored name in the box.
    if (!ShowCodeNameCheck(rectNameWarning, lblStringWarning, edCodeName->text())) {
        trv::prompts().message(QStringLiteral("Pas de tekst van de code aan"));
        return false;
    }
    const QString code = edCode->text(), name = edCodeName->text();
    if (!keypad::OnlyDigits(code)) {
        trv::prompts().message(keypad::kDigitsOnly);
        return false;
    }
    int settings = 0;
    for (int i = 0; i < akq::CodeSettingCount; ++i)
        if (cbCSett[i]->isChecked())
            settings |= akq::CodeSettings[i].value;
    bool saved = false;
    page.Guard(QStringLiteral("SaveCode"), [&] {
        trv::DataSet *ds = akqRows();
        // The error ends the guarded part before anything is written or sent, and saved stays
        // false.
        if (!filterCode(codeIndex()))
            throw trv::Error(QStringLiteral("EDatabaseError"),
                             QStringLiteral("the rows of code %1 are missing").arg(codeIndex() + 1));
        // The digits row carries no settings: its DATAAD is cleared, and the settings go to the
        // name row below.
        const bool stored = page.Edit(ds, QStringLiteral("SaveCode"), [&] {
            ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
            ds->fieldByName(QStringLiteral("DATANAME")).setAsString(code);
            ds->fieldByName(QStringLiteral("DATAAD")).clear();
        });
        if (!stored)
            return;
        // Must be read before next(), which moves on to the name row: the digits are sent under
        // the number of their own row.
        const int codeRow = trv::currentInt(ds, kRowField);
        ds->next();
        if (!page.Edit(ds, QStringLiteral("SaveCode"), [&] {
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
                ds->fieldByName(QStringLiteral("DATANAME")).setAsString(name);
                ds->fieldByName(QStringLiteral("DATAAD")).setAsInteger(settings);
            }))
            return;
        saved = true;
        // Both rows are stored before anything is sent: without a link the
        // database still has the code.
        BusLink().ProgCode4Digits(code, codeRow);
        BusLink().SendDataSetDetail(settings, 0); // the name row's line
    });
    return saved;
}

// Stores and sends the master code, which has a single row without a name or settings. It leaves
// cdsAKQ filtered on that row, so its callers run RefillAll afterwards.
void TframeAKQ::SaveMasterCode()
{
    const QString code = edMasterCode->text();
    if (!keypad::OnlyDigits(code)) {
        trv::prompts().message(keypad::kDigitsOnly);
        return;
    }
    // Everything from the filter to the sending is in one guarded part, so a missing row or a
    // refused edit ends it before the module gets a code the database does not hold.
    page.Guard(QStringLiteral("SaveMasterCode"), [&] {
        trv::DataSet *ds = akqRows();
        DataModuleKVS->SelDataSet = ds;
        ds->setFilter(SectionFilter(akq::MasterCodeRow, akq::MasterCodeRow));
        ds->setFiltered(true);
        ds->first();
        if (ds->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the master code's row is missing"));
        if (!page.Edit(ds, QStringLiteral("SaveMasterCode"), [&] {
                ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
                ds->fieldByName(QStringLiteral("DATANAME")).setAsString(code);
                ds->fieldByName(QStringLiteral("DATAAD")).clear();
            }))
            return;
        // Stored whole; the module takes four digits.
        BusLink().ProgCode4Digits(code.left(kCodeLength), akq::MasterCodeRow);
    });
}

// Empties the code but keeps its rows, since a code must have both rows to be shown and saved
// again. The question has No as its default answer.
void TframeAKQ::DeleteCode()
{
    if (trv::prompts().ask(QStringLiteral("Wil je deze code wissen?"), int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                           trv::PromptButton::No, trv::PromptKind::Warning)
        != trv::PromptButton::Yes)
        return;
    {
        // Unticking a box would otherwise call SaveCode at once, with the code half cleared. The
        // single SaveCode below writes the emptied code in one go.
        const TLoadingScope loading(Loading);
        edCode->clear();
        codeNameText->Show(QString());
        cbCSett[0]->setChecked(false);
        cbCSett[1]->setChecked(false);
    }
    SaveCode();
    RefillAll();
}

// The time belongs to the keypad as a whole, so it is kept as text in MODINFO1 of the member's row
// and not among the codes. If that edit fails, the module is not told either.
void TframeAKQ::SaveEraseTimer()
{
    const int value = tbSelfEraseTimer->value();
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    if (!page.Edit(m, QStringLiteral("SaveEraseTimer"), [&] { m->fieldByName(QStringLiteral("MODINFO1")).setAsString(QString::number(value)); }))
        return;
    page.Guard(QStringLiteral("SaveEraseTimer"), [&] { BusLink().SendDataSetDetailACT(value, 0, akq::TimerLine); });
}

void TframeAKQ::ShowOutputSection()
{
    ShowTexts();
    const akq::TScreenRow &s = akq::Screen(Chosen());
    // While the welcome screen is chosen the rows stay as they were.
    if (s.firstAction)
        lines.SetSectionRange(0, s.firstAction, s.firstAction + 3);
    lblPlusHint->hide();
    lines.FillSections();
    // Empty lines are hidden, and the detail text decides what is empty. It is only right after
    // FillSections, so this loop must follow it.
    for (int n = 1; n <= 12; ++n)
        Row(n).row->setVisible(!Row(n).lblDetail->text().isEmpty());
    // Counts the filled lines of each block: with three filled the insert image is still offered,
    // with four it goes. The hint shows only while block 1 has no line at all.
    for (int b = 0; b < 3; ++b) {
        int filled = 0;
        for (int n = 1; n <= 4; ++n)
            filled += Row(4 * b + n).lblDetail->text().isEmpty() ? 0 : 1;
        imgInsertStart[b]->setVisible(filled < 4);
        if (b == 0)
            lblPlusHint->setVisible(filled == 0);
    }
    lines.FocusTheLine();
}

// The two texts of a screen stand four rows apart, in textRow and textRow + 4. A missing row and
// an empty text both show the screen's default, so a text that was emptied comes back as the
// default at the next refill.
void TframeAKQ::ShowTexts()
{
    const akq::TScreenRow &s = akq::Screen(Chosen());
    auto c = akqRows()->clone(true);
    const QString member = shownMember();
    auto text = [&](int row, const char *fallback) {
        const QString t = c->locate(kMemberRow, {member, row}) ? c->fieldByName(QStringLiteral("DATANAME")).asString() : QString();
        return t.isEmpty() ? QLatin1String(fallback) : t;
    };
    // The defaults are shown, not stored: WriteTexts stores what is shown.
    text1->Show(text(s.textRow, s.default1));
    text2->Show(text(s.textRow + 4, s.default2));
}

// Stores the two texts of the chosen screen and then sends them. The boxes are read first, before
// anything can refill them.
void TframeAKQ::WriteTexts()
{
    const akq::TScreenRow &s = akq::Screen(Chosen());
    const QString t1 = edText1->text(), t2 = edText2->text();
    // Both texts reach the database together, and only then the module.
    const bool stored = page.StoreTogether(QStringLiteral("WriteTexts"), [&] {
        auto c = akqRows()->clone(true);
        const QString member = shownMember();
        for (const auto &[row, text] : {std::pair{s.textRow, t1}, std::pair{s.textRow + 4, t2}}) {
            // A missing row or a failed edit is thrown as an error to leave StoreTogether, so that
            // one text is not stored without the other and Save is not reached.
            if (!c->locate(kMemberRow, {member, row}))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("text row %1 is missing").arg(row));
            if (!page.Edit(c.get(), QStringLiteral("WriteTexts"), [&, &text = text] {
                    c->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
                    c->fieldByName(QStringLiteral("DATANAME")).setAsString(text);
                }))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("text row %1 was not written").arg(row));
        }
        TOpenDataSets::Save(QStringLiteral("AKQ"));
    });
    if (!stored) {
        // The boxes show what the database holds, not the texts it refused.
        ShowTexts();
        return;
    }
    page.Guard(QStringLiteral("WriteTexts"), [&] {
        // The module counts its text places from row 200: if textRow were 204, the texts of rows
        // 204 and 208 would go to places 4 and 8. That is why the second call takes off 196, four
        // less.
        BusLink().Prog8CharText(t1, s.textRow - 200, akq::TextBank);
        BusLink().Prog8CharText(t2, s.textRow - 196, akq::TextBank);
    });
}

// The free line of a block, counted from 1 within that block; a result below 1 means that it is
// full.
int TframeAKQ::FirstFreeRow(int block)
{
    return lines.FirstFreeLine(0, 4, block);
}

// Opens the picker for a new line in a block. The options must match those given to the lines in
// buildOutputsTab, where only the fourth line of block 1 is limited to a single line. The choice
// comes back through ActivateTheForm.
void TframeAKQ::InsertTarget(int block, int line)
{
    // Without a free row (line < 1) only the incomplete-rows message can show.
    const TLinePick pick{0, TPickRequest::Line, TPickOptions{block == 0 && line == 4, false, 0}, -1};
    lines.InsertALine(line, pick, block);
}

// Writes all that the current tab shows to the database and the module. The erase timer goes along
// from either tab.
void TframeAKQ::ProgramSection()
{
    SaveEraseTimer();
    if (tcAKQ->currentWidget() == tiCodes) {
        // A code that switches none of the first four settings on gets the first one before it is
        // saved.
        bool anyOutput = false;
        for (int i = 0; i < 4; ++i)
            anyOutput = anyOutput || cbCSett[i]->isChecked();
        if (!anyOutput) {
            // Keeps the tick from saving by itself, as SaveCode follows right after.
            const TLoadingScope loading(Loading);
            cbCSett[0]->setChecked(true);
        }
        SaveCode();
        // Runs even when SaveCode refused the code, since the master code has a row and a check of
        // its own.
        SaveMasterCode();
    } else {
        // The welcome screen has no action rows, and section 0 still holds those of the screen
        // chosen before it. Programming it here would send the lines of another screen.
        if (Chosen() != akq::TScreen::Welcome)
            lines.ProgramLines(0);
        lines.ProgramLines(1);
        lines.ProgramLines(2);
        // A Fasttel keypad has no display to write.
        if (!isXKP())
            WriteTexts();
        RefillTab();
    }
    // Lifts the filter that the saves left on cdsAKQ and shows what was really stored.
    RefillAll();
}

// Puts one question to the module; the answer arrives later, in the handler that CreateTheForm
// tied to this flag.
void TframeAKQ::ask(QLabel *label, TAskFlag &flag, int question)
{
    label->setText(kSearching);
    page.Guard(QStringLiteral("AskTheModule"), [&] {
        // The flag goes up before the question is sent, so that even a quick answer finds it
        // raised. If the sending fails it is taken down again, as no answer will come.
        flag = true;
        if (!BusLink().SendDS(question, true, 0))
            flag = false;
    });
}

void TframeAKQ::ProcessUsedCode()
{
    // The module reports the master code as number 46, which is worded apart; another number, such
    // as 3, shows as "Laatste: 3".
    lblLastUsedCode->setText(AKQAskUsedCodeVal == 46 ? QStringLiteral("Laatste: master code")
                                                     : QStringLiteral("Laatste: %1").arg(AKQAskUsedCodeVal));
}

void TframeAKQ::ProcessUsedMember()
{
    lblLastUsedMember->setText(QStringLiteral("De laatst gebruikte uitgang is: %1").arg(AKQAskUsedMemberVal));
}

void TframeAKQ::ProcessETimer()
{
    // The text is worked out from the module's answer and the time now set on the slider. An empty
    // text means that no timer runs, and the Stop button then stays disabled.
    const QString running = akq::RunningTimerText(tbSelfEraseTimer->value(), AKQAskETimerVal);
    if (running.isEmpty()) {
        lblAskEraseTimer->setText(QStringLiteral("De timer loopt niet."));
        return;
    }
    btnEraseTimer->setEnabled(true);
    lblAskEraseTimer->setText(running);
}

// Answers belong to the moment they were asked, so they are wiped at a change of tab, and the new
// tab is filled because RefillTab only fills the one on show.
void TframeAKQ::tabChanged()
{
    if (Loading)
        return;
    for (QLabel *l : {lblLastUsedCode, lblLastUsedMember, lblAskEraseTimer})
        l->setText(kNoAnswer);
    RefillTab();
}

// Adds the rows this member lacks to the keypad's own table, which is selected first. The editor
// is read again only when CreateMissingRows reports success.
void TframeAKQ::mCreateDataSetClick()
{
    DataModuleKVS->SelDataSet = akqRows();
    if (CreateMissingRows([](const QString &id) { CreateAKQDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick"))))
        RefillAll();
}
