// The keypad page of the touchscreen display editor ("CodeKlavier"): two
// outputs (output 1 driven on Set, output 2 on Reset), the keypad's three
// texts and fifteen user codes of four digits, each with a name and the
// outputs it may drive. Codes are stored and sent as typed.
#include "editors/CodeNameCheck.h"
#include "editors/StoredTextBox.h"
#include "editors/touch/frHQI.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uFindName.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

// Sixteen characters fill the eight-word fields that MemoryField gives the keypad texts and the
// output names, at two characters a word. A longer limit here would be cut by TextWords.
constexpr int kKeypadCodeLength = 4, kKeypadTextLength = 16;
// The %1 is filled per output in buildKeypadPage, with Set for output 1 and Reset for output 2.
const QString kOutputHint = QStringLiteral("Stel in welke Member moet aangestuurd worden om deze module te volgen bij %1");

// A keypad text with what its box shows while its row is empty.
struct TKeypadText {
    const char *name;
    const char *caption;
    // Placeholder of the box, seen while the box itself holds no text, for instance after the user
    // clears it.
    const char *prompt;
    // Put in the box as real text when the row is missing or empty, so programTexts sends it to
    // the panel like a typed text. The placeholder is never sent.
    const char *whenEmpty;
    // The rows do not follow the order of the table: idle is 1026, invalid code 1025 and choice
    // 1027. Look a text up through this field, not by its index.
    int row;
};
// In the order the page sends them.
const TKeypadText kTexts[] = {
    {"edKeypTxtRust", "In rust", "Korvanel Code:", "Korvanel code:", hqi::KeypadIdleRow},
    {"edKeypTxtOngeldig", "Bij ongeldige code", "Ongeldige code", "Ongeldige code", hqi::KeypadInvalidRow},
    {"edKeypTxtKeuze", "Bij keuze", "Kies 1 of 2", "Kies uitgang 1-2", hqi::KeypadChoiceRow},
};

} // namespace

// Makes and connects the controls, then registers the output lines as a section and hands the
// page's work (fill, picker return, program, program texts) to Steps as lambdas. The lambdas use
// members set here, so the controls must exist before one of those steps runs.
QWidget *TframeHQI::buildKeypadPage()
{
    auto *p = named<QWidget>(tcMain, QStringLiteral("tiKeypad"));
    // In the tab control before its controls are made (see build).
    tcMain->addTab(p, QStringLiteral("CodeKlavier"));
    auto *h = new QHBoxLayout(p);
    h->setContentsMargins(4, 4, 4, 4);

    auto *codes = named<QGroupBox>(p, QStringLiteral("rectCodes"));
    codes->setTitle(QStringLiteral("Kies een code"));
    auto *cl = new QVBoxLayout(codes);
    lbCodes = named<QListWidget>(codes, QStringLiteral("lbCodes"));
    // The items get no text yet; FillCodeList writes it. The user role holds the slot number, 1 to
    // 15, one more than the list row.
    for (int k = 1; k <= hqi::CodeSlots; ++k) {
        auto *item = new QListWidgetItem(lbCodes);
        item->setData(Qt::UserRole, k);
    }
    // Selected before the signal is connected: the handler below uses edCodeName, which does not
    // exist at this point.
    lbCodes->setCurrentRow(0);
    lbCodes->setMinimumWidth(170);
    // Another slot reloads the page through Refill. Code that changes the selection without
    // wanting a reload must hold Loading.
    connect(lbCodes, &QListWidget::currentRowChanged, this, [this] {
        if (Loading)
            return;
        Refill();
        edCodeName->setFocus();
    });
    cl->addWidget(lbCodes);
    h->addWidget(codes);

    auto *right = new QVBoxLayout;
    auto *user = named<QGroupBox>(p, QStringLiteral("rectUserData"));
    user->setTitle(QStringLiteral("Gebruikers- gegevens"));
    auto *ug = new QGridLayout(user);
    ug->addWidget(label(user, QStringLiteral("lblCodeName"), QStringLiteral("Naam van de code")), 0, 0);
    rectWarning = named<QFrame>(user, QStringLiteral("rectWarning"));
    auto *wl = new QHBoxLayout(rectWarning);
    wl->setContentsMargins(2, 2, 2, 2);
    edCodeName = trv::ui::lineEdit(rectWarning, QStringLiteral("edCodeName"), QString(),
                                   QStringLiteral("Geef een korte, duidelijke omschrijving voor de gebruiker. Gebruik alleen cijfers en letters"));
    edCodeName->setClearButtonEnabled(true);
    wl->addWidget(edCodeName);
    // The callback ignores the text it is given, because SaveCode reads the name, the code and
    // both outputs from the controls and stores the slot as a whole.
    codeNameText = new TStoredTextBox(edCodeName, Loading, [this](const QString &) { SaveCode(); }, 20);
    // textEdited comes from typing and not from setText, so ShowCode and DeleteCode call the check
    // themselves after filling the box.
    connect(edCodeName, &QLineEdit::textEdited, this, [this] { CheckCodeName(); });
    ug->addWidget(rectWarning, 0, 1, 1, 3);
    lblStringWarning = label(user, QStringLiteral("lblStringWarning"),
                             QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +"));
    lblStringWarning->setWordWrap(true);
    ug->addWidget(lblStringWarning, 1, 1, 1, 3);
    ug->addWidget(label(user, QStringLiteral("lblCode"), QStringLiteral("Code (4d)")), 2, 0);
    edCode = trv::ui::lineEdit(user, QStringLiteral("edCode"), QString(), QStringLiteral("Geef code in 4 getallen"));
    // Also cuts what setText puts in, so the box never holds more than four characters.
    edCode->setMaxLength(kKeypadCodeLength);
    edCode->setEchoMode(QLineEdit::Password);
    // Typing saves on the fourth character. With fewer, the warning sign shows and nothing is
    // stored from here, but a change of name or output, or the program step, still saves the
    // partial code through SaveCode.
    connect(edCode, &QLineEdit::textEdited, this, [this](const QString &code) {
        if (Loading)
            return;
        const bool whole = code.size() >= kKeypadCodeLength;
        imgCodeFalse->setVisible(!whole);
        if (whole)
            SaveCode();
    });
    ug->addWidget(edCode, 2, 1);
    btnRevealCode = button(user, QStringLiteral("btnRevealCode"), QStringLiteral("Toon"), QStringLiteral("Toon de code"));
    btnRevealCode->setCheckable(true);
    // Changes the display alone; text() returns the real code in either mode, so saving does not
    // depend on this button.
    connect(btnRevealCode, &QPushButton::toggled, this,
            [this](bool shown) { edCode->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    ug->addWidget(btnRevealCode, 2, 2);
    imgCodeFalse = label(user, QStringLiteral("imgCodeFalse"), QStringLiteral("\u26A0"), QStringLiteral("Geef code in 4 getallen"));
    imgCodeFalse->setStyleSheet(QStringLiteral("color: #DC143C;"));
    imgCodeFalse->hide();
    ug->addWidget(imgCodeFalse, 2, 3);
    imgDeleteCode = button(user, QStringLiteral("imgDeleteCode"), QStringLiteral("\u2716"), QStringLiteral("Wis de code"));
    connect(imgDeleteCode, &QPushButton::clicked, this, [this] { DeleteCode(); });
    ug->addWidget(imgDeleteCode, 3, 3);
    right->addWidget(user);

    auto *params = named<QGroupBox>(p, QStringLiteral("rectCodeParams"));
    params->setTitle(QStringLiteral(" Code Parameters"));
    auto *pl = new QVBoxLayout(params);
    const QString useHint = QStringLiteral(
        "Geef aan welke uitgang er door deze code mag gestuurd worden. Elke code kan 1 of beide uitgangen aansturen. Indie beide "
        "uitgangen aangevinkt worden, wordt de vraag gesteld na het ingeven van een geldige code.");
    cbKeypUseOut1 = checkBox(params, QStringLiteral("cbKeypUseOut1"), QStringLiteral("Uitgang 1 aansturen"), useHint);
    cbKeypUseOut2 = checkBox(params, QStringLiteral("cbKeypUseOut2"), QStringLiteral("Uitgang 2 aansturen"), useHint);
    for (QCheckBox *b : {cbKeypUseOut1, cbKeypUseOut2}) {
        // toggled also fires on setChecked, unlike textEdited. The Loading test keeps ShowCode and
        // DeleteCode from saving while they set the boxes.
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!Loading)
                SaveCode();
        });
        pl->addWidget(b);
    }
    right->addWidget(params);

    // Outputs 1 and 2, two lines each; their insert images take the first
    // free line of the output.
    std::vector<TLineSetup> setups;
    for (int o = 1; o <= 2; ++o) {
        auto *box = named<QGroupBox>(p, QStringLiteral("rectOutput%1").arg(o));
        box->setTitle(QStringLiteral("Uitgang %1").arg(o));
        box->setToolTip(kOutputHint.arg(o == 1 ? QStringLiteral("Set") : QStringLiteral("Reset")));
        auto *ol = new QVBoxLayout(box);
        ol->setContentsMargins(6, 2, 6, 2);
        ol->setSpacing(0);
        QPushButton *insert = EditorImage(box, QStringLiteral("imgInsertOutput%1").arg(o), QStringLiteral("+"),
                                          QStringLiteral("Nieuwe actie toevoegen"));
        // The argument is the number of lines before this output's own: 0 for output 1, 2 for
        // output 2. The output number is captured by value since the loop variable is gone when
        // the click comes.
        connect(insert, &QPushButton::clicked, this, [this, o] { InsertALine(FirstFreeLine(2 * (o - 1))); });
        (o == 1 ? imgInsertOutput1 : imgInsertOutput2) = insert;
        for (const QString &suffix : {QStringLiteral("Output%1").arg(o), QStringLiteral("Output%12").arg(o)}) {
            TLineSetup s = pageLine(box, QStringLiteral("cb") + suffix, suffix, QString());
            s.controls.lblCaption->hide();
            // The two lines of an output share the one insert image made above, so the image of
            // the line itself stays hidden.
            s.controls.imgInsert->hide();
            ol->addWidget(s.controls.row);
            setups.push_back(s);
        }
        ol->addWidget(insert, 0, Qt::AlignLeft);
        right->addWidget(box);
    }

    auto *texts = named<QGroupBox>(p, QStringLiteral("rectKeypTexts"));
    texts->setTitle(QStringLiteral("Teksten"));
    auto *tg = new QGridLayout(texts);
    for (int i = 0; i < 3; ++i) {
        const TKeypadText &t = kTexts[i];
        QLineEdit *e = trv::ui::lineEdit(texts, QLatin1String(t.name));
        e->setPlaceholderText(QLatin1String(t.prompt));
        (i == 0 ? edKeypTxtRust : i == 1 ? edKeypTxtOngeldig : edKeypTxtKeuze) = e;
        const int row = t.row;
        // The row is copied into the callback, which outlives this loop. The limit of 16 is the
        // same one fillKeypad applies to stored texts.
        keypText[size_t(i)] = new TStoredTextBox(e, Loading, [this, row](const QString &text) { SaveTextRow(row, text); }, kKeypadTextLength);
        // mid(2) drops the "ed" of the box name: edKeypTxtRust gives the label lblKeypTxtRust.
        tg->addWidget(label(texts, QStringLiteral("lbl") + QLatin1String(t.name).mid(2), QLatin1String(t.caption)), 0, i);
        tg->addWidget(e, 1, i);
    }
    right->addWidget(texts);
    btnZetKeyp = button(p, QStringLiteral("btnZetKeyp"), QStringLiteral("Zet scherm op het display"));
    connect(btnZetKeyp, &QPushButton::clicked, this, [this] { ShowScreen(hqi::TScreen::Keypad); });
    auto *br = new QHBoxLayout;
    br->addStretch();
    br->addWidget(btnZetKeyp);
    right->addLayout(br);
    right->addStretch();
    h->addLayout(right, 1);

    TPageSteps &s = Steps(TPage::Keypad);
    std::vector<TLineControls> shown;
    for (TLineSetup &l : setups) {
        s.detailLabels.push_back(l.controls.lblDetail);
        // Copied before the next statement clears the pointers. The section gets its setups
        // without insert and edit images, and the page connects the edit images itself from these
        // copies.
        shown.push_back(l.controls);
        l.controls.imgInsert = l.controls.imgEdit = nullptr;
    }
    m_keypadSection = lines.AddSection(hqi::KeypadFirstRow, hqi::KeypadLastRow, setups, TDetailText{true, true});
    // Lines count from 1 in the order the setups were pushed: 1 and 2 belong to output 1, 3 and 4
    // to output 2. keypadReturned relies on the same numbering.
    for (int n = 1; n <= 4; ++n)
        connect(shown[size_t(n - 1)].imgEdit, &QPushButton::clicked, this, [this, n] { InsertALine(n); });
    s.section = m_keypadSection;
    s.fill = [this] { fillKeypad(); };
    s.pickerReturn = [this] { keypadReturned(); };
    // Saves and sends the selected slot, not all fifteen, and then the action rows 124 to 127. If
    // SaveCode refuses the name, the action rows are still programmed.
    s.program = [this] {
        SaveCode();
        programRows(hqi::KeypadFirstRow, hqi::KeypadLastRow);
    };
    s.programTexts = [this] {
        for (int i = 0; i < 3; ++i) {
            // Dereferenced without a test because the three rows lie in a run of MemoryField. Row
            // 1026, the second of its run, gives bank 2, address 144 + 16 = 160, eight words. A
            // text row added to kTexts must have a field there too.
            const auto f = hqi::MemoryField(kTexts[i].row);
            ProgramText(keypText[size_t(i)]->Box()->text(), f->address, f->bank, f->words);
        }
    };
    return p;
}

// The selected slot, 1 to 15. With no selection currentRow is -1 and the result is slot 1, so
// callers need no test of their own.
int TframeHQI::CodeSlot() const
{
    return std::max(0, lbCodes->currentRow()) + 1;
}

// Takes a slot number from 1. If the selection really changes, the list's handler refills the page
// unless Loading is set.
void TframeHQI::SelectCodeSlot(int k)
{
    lbCodes->setCurrentRow(k - 1);
}

// Rewrites the fifteen entries in place from the name rows of the shown member, so the selection
// is kept. A slot without a name row still gets its entry, with an empty name above its number.
void TframeHQI::FillCodeList()
{
    trv::DataSet *ds = hqi();
    auto c = ds->clone(true);
    const QString member = ShownMember();
    for (int k = 1; k <= hqi::CodeSlots; ++k) {
        // Name rows lie four apart: slot 2 is looked up at 1032 + 4 = 1036.
        const QString name = c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, hqi::CodeNameRow(k)})
                                 ? c->fieldByName(QStringLiteral("DATANAME")).asString()
                                 : QString();
        QListWidgetItem *item = lbCodes->item(k - 1);
        // The bare name is kept beside the display text, which also carries the slot number on a
        // second line.
        item->setData(Qt::UserRole + 1, name);
        item->setText(name + QStringLiteral("\n    Code %1").arg(k));
    }
    // Selecting a row here fires the list's handler, which is one reason SaveCode holds Loading
    // around this call.
    if (lbCodes->currentRow() < 0)
        lbCodes->setCurrentRow(0);
}

// The section is filled first, because the visibility of the lines and of the insert images is
// read from the detail labels.
void TframeHQI::fillKeypad()
{
    FillCodeList();
    lines.FillSection(m_keypadSection);
    // An empty output line takes no room.
    for (int n = 1; n <= 4; ++n) {
        const TLineControls &c = lines.Line(n, m_keypadSection);
        c.row->setVisible(!c.lblDetail->text().isEmpty());
    }
    // An output's insert image stays while one of its two lines is free.
    auto freeLine = [this](int n) { return lines.Line(n, m_keypadSection).lblDetail->text().isEmpty(); };
    imgInsertOutput1->setVisible(freeLine(1) || freeLine(2));
    imgInsertOutput2->setVisible(freeLine(3) || freeLine(4));
    auto c = hqi()->clone(true);
    const QString member = ShownMember();
    for (int i = 0; i < 3; ++i) {
        const TKeypadText &t = kTexts[i];
        QString text;
        if (c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, t.row}))
            text = c->fieldByName(QStringLiteral("DATANAME")).asString();
        // An empty or missing text is replaced by the wording of kTexts; a stored one is cut to
        // the 16 characters its field can hold.
        keypText[size_t(i)]->Box()->setText(text.isEmpty() ? QLatin1String(t.whenEmpty) : text.left(kKeypadTextLength));
    }
    ShowCode();
    lines.FilterSection(m_keypadSection);
}

// Loads the selected slot from its two rows, the name from one and the code with its outputs from
// the next. For slot 3 these are 1040 and 1041. A missing row leaves its controls empty or
// unchecked, so nothing of the previous slot remains.
void TframeHQI::ShowCode()
{
    // Without this, setChecked would save a half-loaded slot: going from outputs 0 to 3, ticking
    // the first box would store 1 before the second box was set.
    const TLoadingScope loading(Loading);
    const int k = CodeSlot();
    auto c = hqi()->clone(true);
    const QString member = ShownMember();
    QString name, code;
    int outputs = 0;
    if (c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, hqi::CodeNameRow(k)}))
        name = c->fieldByName(QStringLiteral("DATANAME")).asString();
    if (c->locate(QStringLiteral("MEMBERID;ACTIONNR"), {member, hqi::CodeRow(k)})) {
        code = c->fieldByName(QStringLiteral("DATANAME")).asString();
        outputs = c->fieldByName(QStringLiteral("DATAAD")).asInteger();
    }
    codeNameText->Show(name);
    edCode->setText(code);
    // The stored value is a sum: 1 for output 1, 2 for output 2, so 3 ticks both boxes. Any other
    // value ticks neither.
    cbKeypUseOut1->setChecked(outputs == 1 || outputs == 3);
    cbKeypUseOut2->setChecked(outputs == 2 || outputs == 3);
    // An empty code means an unused slot and gets no warning; one to three characters do.
    imgCodeFalse->setVisible(!code.isEmpty() && code.size() < kKeypadCodeLength);
    CheckCodeName();
}

// The label's hidden state is also the verdict that SaveCode reads, so a change in how the warning
// is shown affects saving.
void TframeHQI::CheckCodeName()
{
    ShowCodeNameCheck(rectWarning, lblStringWarning, edCodeName->text());
}

// Stores the controls in the two rows of the selected slot and then sends code and outputs to the
// module. The name stays in the table. It does not test Loading itself; its callers decide when a
// save is wanted.
void TframeHQI::SaveCode()
{
    // Checked again here: the editor may have put the text in the box.
    CheckCodeName();
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // page is not on screen, and would let a refused name through.
    if (!lblStringWarning->isHidden()) {
        trv::prompts().message(QStringLiteral("Pas de tekst van de code aan"));
        return;
    }
    const int k = CodeSlot();
    const int outputs = (cbKeypUseOut1->isChecked() ? 1 : 0) + (cbKeypUseOut2->isChecked() ? 2 : 0);
    const QString name = edCodeName->text(), code = edCode->text();
    const bool stored = page.Guard(QStringLiteral("SaveCode"), [&] {
        trv::DataSet *ds = hqi();
        if (!ds || !ds->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table HQI is not open"));
        auto c = ds->clone(true);
        // Narrows the clone to the four rows of this slot, 1032 to 1035 for slot 1, of the shown
        // member.
        c->setFilter(trv::filters::allOf({SectionFilter(hqi::CodeNameRow(k), hqi::CodeNameRow(k) + 3),
                                          trv::filters::equals(QStringLiteral("MemberID"), ShownMember())}));
        c->setFiltered(true);
        c->first();
        // The steps below go by position, first row the name and second the code, so the rows must
        // come in ACTIONNR order and both must exist. The last two rows of a slot are not written.
        if (c->recordCount() < 2)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the rows of code %1 are missing").arg(k));
        const bool named = page.Edit(c.get(), QStringLiteral("SaveCode"), [&] {
            c->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
            c->fieldByName(QStringLiteral("DATANAME")).setAsString(name);
        });
        c->next();
        // If the name was not stored, the code row is not tried and the same error is raised.
        if (!named || !page.Edit(c.get(), QStringLiteral("SaveCode"), [&] {
                c->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
                c->fieldByName(QStringLiteral("DATANAME")).setAsString(code);
                c->fieldByName(QStringLiteral("DATAAD")).setAsInteger(outputs);
            }))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("code %1 was not stored").arg(k));
    });
    // The module must not receive a code that the table does not hold.
    if (!stored)
        return;
    TOpenDataSets::HQISave(false);
    page.Guard(QStringLiteral("SaveCode"), [&] {
        // A code of one to three digits is kept but not sent: the panel
        // would take it for a whole one.
        const int at = hqi::CodeAddress(k);
        if (code.size() == kKeypadCodeLength) {
            // The code word goes to the slot's address and the outputs word two further: slot 2
            // uses 196 and 198 in bank 2.
            BusLink().ProgCode4D_AQP(code, at, hqi::CodeBank);
            BusLink().SendDataSetDetailActBank(outputs, 0, at + 2, hqi::CodeBank);
        } else if (code.isEmpty()) {
            // An emptied slot is overwritten with zeros in both words, so the old code does not
            // stay behind in the module.
            BusLink().SendDataSetDetailActBank(0, 0, at, hqi::CodeBank);
            BusLink().SendDataSetDetailActBank(0, 0, at + 2, hqi::CodeBank);
        }
    });
    const TLoadingScope loading(Loading);
    FillCodeList();
}

// Empties the slot rather than deleting its rows, which SaveCode needs to find again. Any answer
// but Yes leaves everything as it was, and No is the default.
void TframeHQI::DeleteCode()
{
    if (trv::prompts().ask(QStringLiteral("Wil je deze code wissen?"), int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptButton::No,
                           trv::PromptKind::Warning) != trv::PromptButton::Yes)
        return;
    {
        // Emptied quietly: the slot is stored and sent once, below.
        const TLoadingScope loading(Loading);
        codeNameText->Show(QString());
        edCode->clear();
        cbKeypUseOut1->setChecked(false);
        cbKeypUseOut2->setChecked(false);
        // clear() does not emit textEdited, so the sign of a partly typed code has to be hidden
        // here.
        imgCodeFalse->hide();
        CheckCodeName();
    }
    // Stores empty texts and outputs 0, and sends the zeros for an empty code.
    SaveCode();
}

// Runs when the picker returns to this page: programs the chosen line, then asks for a name for
// its output. Without a line to focus, nothing is sent or asked.
void TframeHQI::keypadReturned()
{
    // Set first, since FocusTheLine is not told which section it should work on.
    lines.SetCurrentSection(m_keypadSection);
    if (!lines.FocusTheLine())
        return;
    BusLink().ProgramALine(false);
    const QString name = TFindName::GiveAName(true);
    SaveTextRow(hqi::OutputNameRow(RetLine <= 2 ? 1 : 2), name.left(kKeypadTextLength));
}
