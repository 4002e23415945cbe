/*
 * Edits the keypad's codes: a list of the code rows on one page with the details of the selected
 * one, and the master code on a second page. The dataset cdsAQPC is the source of truth. A change
 * by the user finds its row by line number, is stored there, and in most cases is then sent to the
 * keypad as the block it belongs to. Filling the controls fires the same signals as the user does,
 * so the handlers that store check the shared Loading flag. The dataset cursor is shared too, so
 * each operation locates its row again before it reads or writes.
 */
#include "editors/keypad/frAQPCodes.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "editors/keypad/AQPCSett.h"
#include "editors/keypad/AQPQueryCmds.h"
#include "editors/keypad/CodeDigits.h"
#include "editors/keypad/CodeRows.h"
#include "editors/keypad/uEnDeCryptString.h"
#include "members/AQPSett.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/PasswordEntry.h"
#include "platform/ui/SettingTrackBar.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kCodeFalseHint = QStringLiteral("De code moet uit 4 getallen bestaan");
// Typed codes are stored enciphered under the key in use: without one a
// code cannot be stored, and the installer is told so rather than left with
// a code that seems typed and is gone.
const QString kNoKey = QStringLiteral(
    "De code is niet bewaard: er is geen geldige sleutel om ze te versleutelen. Geef de sleutel in via Extra schermen, "
    "Secret Key, en typ de code opnieuw.");
const QString kAQPCodesIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
// LoadCodeDetails compares an output's name with this text to tell that it was not named yet. The
// trailing blank takes part in that comparison.
const QString kDefaultOutput = QStringLiteral("Uitgang %1 ");
constexpr int kAQPCodeLength = 4;
// The characters a random code is drawn from: the keypad's digits (any
// other character would reach it as a blank that cannot be typed).
const QString kRandomCodeChars = QStringLiteral("0123456789");
// Index i belongs to output i + 1, and to the check box cbCSett[i] wired to it in buildCodePage.
const char *const kOutputFields[4] = {"OUTPUT1", "OUTPUT2", "OUTPUT3", "OUTPUT4"};

// Fetched anew on each use rather than kept. The result can be null or closed; locateLine and
// LoadCodes test for that before they use it.
trv::DataSet *codes()
{
    return DataModuleKVS->cdsAQPC;
}

// Booleans are stored as -1 for true and 0 for false, and flagBoxChanged writes the same values. A
// stored 1 would read as false here.
bool flag(trv::DataSet *ds, const char *field)
{
    return trv::currentInt(ds, QLatin1String(field)) == -1;
}

} // namespace

TfAQPCodes::TfAQPCodes(QWidget *owner, TEditorPage &page) : QWidget(owner), m_page(page)
{
    setObjectName(QStringLiteral("fAQPCodes"));
    build();
}

// The order of the pages matters: index 0 is the code page and index 1 the master page, and the
// buttons that switch between them use these numbers.
void TfAQPCodes::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pages = named<QStackedWidget>(this, QStringLiteral("pcCodes"));
    pages->addWidget(buildCodePage());
    pages->addWidget(buildMasterPage());
    v->addWidget(pages);
}

QWidget *TfAQPCodes::buildCodePage()
{
    auto *page = named<QWidget>(this, QStringLiteral("tiCodes"));
    auto *h = new QHBoxLayout(page);

    auto *left = new QVBoxLayout;
    auto *head = new QHBoxLayout;
    head->addWidget(label(page, QStringLiteral("lblCodesHeader"), QStringLiteral("Kies een code")));
    btnAskErased = button(page, QStringLiteral("btnAskErased"), QStringLiteral("..."));
    connect(btnAskErased, &QPushButton::clicked, this, [this] { AskBlock_Erased(); });
    head->addWidget(btnAskErased);
    left->addLayout(head);
    lbCodes = named<QListWidget>(page, QStringLiteral("lbCodes"));
    lbCodes->setMinimumWidth(180);
    lbCodes->setItemDelegate(new trv::ui::TwoLineItemDelegate(34, lbCodes));
    // Without the Loading test, clearing and refilling the list in LoadCodes would load details
    // for each passing row. That load moves the dataset cursor and would upset the walk that fills
    // the list.
    connect(lbCodes, &QListWidget::currentRowChanged, this, [this] {
        if (!Loading)
            LoadCodeDetails();
    });
    left->addWidget(lbCodes);
    btnSelectMasterCode = button(page, QStringLiteral("btnSelectMasterCode"), QStringLiteral("Mastercode"),
                                 QStringLiteral("Programmeer de mastercode"));
    connect(btnSelectMasterCode, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(1); });
    left->addWidget(btnSelectMasterCode);
    h->addLayout(left);

    auto *right = new QVBoxLayout;
    // Name.
    auto *nameRow = new QHBoxLayout;
    edCodeName = trv::ui::lineEdit(page, QStringLiteral("edCodeName"), QString(), QStringLiteral("Naam van de code"));
    edCodeName->setPlaceholderText(QStringLiteral("Naam van de code"));
    // textChanged also fires when a name is loaded, so the warning fits a stored name as well as a
    // typed one. Storing waits for editingFinished, so that not every keystroke is written.
    connect(edCodeName, &QLineEdit::textChanged, this, [this] { nameChanged(); });
    connect(edCodeName, &QLineEdit::editingFinished, this, [this] { nameConfirmed(); });
    nameRow->addWidget(edCodeName);
    right->addLayout(nameRow);
    rectNameWarning = named<QWidget>(page, QStringLiteral("rectNameWarning"));
    rectNameWarning->setAutoFillBackground(false);
    auto *nw = new QHBoxLayout(rectNameWarning);
    nw->setContentsMargins(2, 0, 2, 0);
    lblNameWarning = label(rectNameWarning, QStringLiteral("lblNameWarning"),
                           QStringLiteral("Toegestaan: A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +"));
    nw->addWidget(lblNameWarning);
    right->addWidget(rectNameWarning);

    // Code.
    auto *codeRow = new QHBoxLayout;
    codeEntry = new trv::ui::PasswordEntry(page, QStringLiteral("edCode"), QStringLiteral("Code (4d)"));
    edCode = codeEntry->edit;
    edCode->setMaxLength(kAQPCodeLength);
    edCode->setPlaceholderText(QStringLiteral("Code (4d)"));
    // textEdited fires for typing only, not for setText. Showing a stored code therefore does not
    // store and send it again.
    connect(edCode, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (keypad::RefuseNonDigits(edCode)) {
            imgCodeFalse->show();
            return;
        }
        if (t.size() == kAQPCodeLength)
            confirmCode();
    });
    // The fourth digit stores and sends the code already: the Enter after
    // it confirms nothing new (one change, one burst on the bus).
    connect(edCode, &QLineEdit::returnPressed, this, [this] {
        if (edCode->isModified())
            confirmCode();
    });
    codeRow->addWidget(codeEntry);
    imgCodeFalse = label(page, QStringLiteral("imgCodeFalse"), QStringLiteral("!"), kCodeFalseHint);
    codeRow->addWidget(imgCodeFalse);
    imgDeleteCode = EditorImage(page, QStringLiteral("imgDeleteCode"), QStringLiteral("✖"), QStringLiteral("Wis de code"));
    connect(imgDeleteCode, &QPushButton::clicked, this, [this] { EraseCode(true); });
    codeRow->addWidget(imgDeleteCode);
    btnGenerateRandomCode = button(page, QStringLiteral("btnGenerateRandomCode"), QStringLiteral("*"), QStringLiteral("Genereer een code"));
    connect(btnGenerateRandomCode, &QPushButton::clicked, this, [this] { randomCode(); });
    codeRow->addWidget(btnGenerateRandomCode);
    btnAskBlock0 = button(page, QStringLiteral("btnAskBlock0"), QStringLiteral("?"));
    connect(btnAskBlock0, &QPushButton::clicked, this, [this] { ask(keypad::kDigitsBlock); });
    codeRow->addWidget(btnAskBlock0);
    right->addLayout(codeRow);
    auto *keyRow = new QHBoxLayout;
    lblEncryptionWarning = label(page, QStringLiteral("lblEncryptionWarning"),
                                 QStringLiteral("Voor deze code gebruik je niet de juiste encryptie."));
    lblEncryptionWarning->setStyleSheet(QStringLiteral("color: crimson"));
    keyRow->addWidget(lblEncryptionWarning);
    btnOpenSecretKey = EditorImage(page, QStringLiteral("btnOpenSecretKey"), QStringLiteral("⚙"), QStringLiteral("Stel de encryptiesleutel in"));
    connect(btnOpenSecretKey, &QPushButton::clicked, this, [] {
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->OpenScreen(QStringLiteral("TSecretKey"));
    });
    keyRow->addWidget(btnOpenSecretKey);
    btnForceCode = EditorImage(page, QStringLiteral("btnForceCode"), QStringLiteral("⚠"), QStringLiteral("Forceer de bewerking van de code"));
    connect(btnForceCode, &QPushButton::clicked, this, [this] { forceCode(); });
    keyRow->addWidget(btnForceCode);
    keyRow->addStretch();
    right->addLayout(keyRow);

    // What the code may do: outputs, flags, timer and condition.
    rectUserData = named<QWidget>(page, QStringLiteral("rectUserData"));
    auto *ud = new QVBoxLayout(rectUserData);
    ud->setContentsMargins(0, 0, 0, 0);
    auto *gbOut = named<QGroupBox>(rectUserData, QStringLiteral("gbOutputs"));
    auto *og = new QGridLayout(gbOut);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        imgOut[i] = label(gbOut, QStringLiteral("imgOut") + n);
        imgOut[i]->setFixedSize(28, 28);
        cbCSett[i] = checkBox(gbOut, QStringLiteral("cbCSett") + n, QStringLiteral("Uitgang %1 aansturen").arg(n),
                              QStringLiteral("Bepaal of deze code uitgang %1 mag aansturen").arg(n));
        QCheckBox *box = cbCSett[i];
        const char *field = kOutputFields[i];
        // The lambda copies box and field, because i is gone by the time the signal fires. The
        // field pointer stays valid since it points to a string literal.
        connect(box, &QCheckBox::toggled, this, [this, box, field] { flagBoxChanged(box, field); });
        og->addWidget(imgOut[i], i, 0);
        og->addWidget(cbCSett[i], i, 1);
    }
    ud->addWidget(gbOut);

    auto *flagsRow = new QHBoxLayout;
    cbSelfErase = checkBox(rectUserData, QStringLiteral("cbSelfErase"), QStringLiteral("Wist zichzelf na gebruik"),
                           QStringLiteral("Deze code wist zichzelf na gebruik. Vul de gewenste geldigheidsduur in. Per 10 "
                                          "seconden, tot max 42:20"));
    // The timer part is set before flagBoxChanged, which returns at once while the frame loads and
    // otherwise stores, sends and reloads the list.
    connect(cbSelfErase, &QCheckBox::toggled, this, [this] {
        // The timer follows the box also while the frame fills itself.
        rectTimer->setEnabled(cbSelfErase->isChecked());
        lblValid->setText(LifetimeText(tbSelfEraseTimer->value(), cbSelfErase->isChecked()));
        flagBoxChanged(cbSelfErase, "SELFERASE");
    });
    cbOffOnStartUp = checkBox(rectUserData, QStringLiteral("cbOffOnStartUp"), QStringLiteral("Uit bij opstart"),
                              QStringLiteral("Schakel in als de code niet automatisch actief mag worden wanneer de module "
                                             "opnieuw opstart (bv spanningsonderbreking)"));
    connect(cbOffOnStartUp, &QCheckBox::toggled, this, [this] { flagBoxChanged(cbOffOnStartUp, "C_BOOT_RESET"); });
    cbUsed = checkBox(rectUserData, QStringLiteral("cbUsed"), QStringLiteral("Is gebruikt"));
    cbErased = checkBox(rectUserData, QStringLiteral("cbErased"), QStringLiteral("Is gewist"));
    // These two boxes show the state reported by the keypad. They ignore the mouse and have no
    // toggled handler, so a change in them is not stored.
    for (QCheckBox *b : {cbUsed, cbErased})
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
    btnAskBlock2 = button(rectUserData, QStringLiteral("btnAskBlock2"), QStringLiteral("?"));
    connect(btnAskBlock2, &QPushButton::clicked, this, [this] { ask(keypad::kFlagsBlock); });
    for (QWidget *w : std::initializer_list<QWidget *>{cbSelfErase, cbOffOnStartUp})
        flagsRow->addWidget(w);
    flagsRow->addStretch();
    ud->addLayout(flagsRow);
    auto *stateRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{cbUsed, cbErased, btnAskBlock2})
        stateRow->addWidget(w);
    stateRow->addStretch();
    ud->addLayout(stateRow);

    rectTimer = named<QWidget>(rectUserData, QStringLiteral("rectTimer"));
    auto *tv = new QVBoxLayout(rectTimer);
    tv->setContentsMargins(0, 0, 0, 0);
    auto *tl = new QHBoxLayout;
    auto *validRow = new QHBoxLayout;
    tv->addLayout(tl);
    tv->addLayout(validRow);
    auto *minus = button(rectTimer, QStringLiteral("btnTimerMin"), QStringLiteral("-"));
    tbSelfEraseTimer = named<QSlider>(rectTimer, QStringLiteral("tbSelfEraseTimer"),
                                      QStringLiteral("Stel de timer in voor ziczelf wissende codes"));
    tbSelfEraseTimer->setOrientation(Qt::Horizontal);
    // One step is ten seconds, so 1 stands for 10 seconds and 254 for 2540 seconds, which is
    // 42:20, as the two labels beside the slider say. LoadCodeDetails clamps the stored value to
    // the same range.
    tbSelfEraseTimer->setRange(1, 254);
    auto *plus = button(rectTimer, QStringLiteral("btnTimerPlus"), QStringLiteral("+"));
    lblValid = label(rectTimer, QStringLiteral("lblValid"), QStringLiteral("geldigheidsduur"));
    btnAskBlock1 = button(rectTimer, QStringLiteral("btnAskBlock1"), QStringLiteral("?"));
    connect(btnAskBlock1, &QPushButton::clicked, this, [this] { ask(keypad::kTimeBlock); });
    tl->addWidget(label(rectTimer, QStringLiteral("lblTimerMin"), QStringLiteral("10 sec.")));
    tl->addWidget(minus);
    tl->addWidget(tbSelfEraseTimer, 1);
    tl->addWidget(plus);
    tl->addWidget(label(rectTimer, QStringLiteral("lblTimerMax"), QStringLiteral("42:20 min")));
    validRow->addWidget(lblValid);
    validRow->addWidget(btnAskBlock1);
    validRow->addStretch();
    timerBar = new TSettingTrackBar(
        tbSelfEraseTimer, Loading, [this](int v) { lblValid->setText(LifetimeText(v, cbSelfErase->isChecked())); },
        [this](int v) { storeTimer(v); }, minus, plus);
    ud->addWidget(rectTimer);

    // The condition.
    auto *gbCond = named<QGroupBox>(rectUserData, QStringLiteral("gbCondition"),
                                    QStringLiteral("Geeft de voorwaarde die deze code blokkeert of activeert"));
    gbCond->setTitle(QStringLiteral("Voor-waarde (1)"));
    auto *cl = new QHBoxLayout(gbCond);
    rectCondition = named<QWidget>(gbCond, QStringLiteral("rectCondition"));
    auto *rl = new QHBoxLayout(rectCondition);
    rl->setContentsMargins(0, 0, 0, 0);
    cb9 = checkBox(rectCondition, QStringLiteral("cb9"));
    connect(cb9, &QCheckBox::toggled, this, [this] { conditionOnOff(); });
    lblDetail9 = label(rectCondition, QStringLiteral("lblDetail9"));
    // A label has no clicked signal, so its mouse events are caught in eventFilter.
    lblDetail9->installEventFilter(this);
    btnDelete9 = EditorImage(rectCondition, QStringLiteral("btnDelete9"), QStringLiteral("✖"),
                             QStringLiteral("Verwijder deze Member uit de voorwaarde"));
    connect(btnDelete9, &QPushButton::clicked, this, [this] { removeCondition(); });
    btnEdit9 = EditorImage(rectCondition, QStringLiteral("btnEdit9"), QStringLiteral("✎"),
                           QStringLiteral("Voeg een andere member toe aan deze voorwaarde"));
    connect(btnEdit9, &QPushButton::clicked, this, [this] { pickCondition(); });
    for (QWidget *w : std::initializer_list<QWidget *>{cb9, lblDetail9, btnDelete9, btnEdit9})
        rl->addWidget(w);
    cl->addWidget(rectCondition, 1);
    cl->addStretch();
    imgInsertAnd = EditorImage(gbCond, QStringLiteral("imgInsertAnd"), QStringLiteral("+"), QStringLiteral("Voeg een Member toe aan deze actie"));
    connect(imgInsertAnd, &QPushButton::clicked, this, [this] { pickCondition(); });
    cl->addWidget(imgInsertAnd);
    imgConditionState = EditorImage(gbCond, QStringLiteral("imgConditionState"), QStringLiteral("◐"),
                                    QStringLiteral("Klik op de figuur om de voorwaardes te bekijken"));
    connect(imgConditionState, &QPushButton::clicked, this, [this] { ask(keypad::kFlagsBlock); });
    cl->addWidget(imgConditionState);
    btnAskBlock3 = button(gbCond, QStringLiteral("btnAskBlock3"), QStringLiteral("?"));
    btnAskBlock3->setFixedWidth(btnAskBlock3->sizeHint().height() + 8);
    connect(btnAskBlock3, &QPushButton::clicked, this, [this] { ask(keypad::kConditionBlock); });
    cl->addWidget(btnAskBlock3);
    ud->addWidget(gbCond);
    // Wraps: on one line (longer in some languages) it widened the page
    // past the window.
    QLabel *figureNote = label(rectUserData, QStringLiteral("lblConditionFigure"),
                               QStringLiteral("Klik op de figuur om de status van de voorwaarden te bekijken"));
    figureNote->setWordWrap(true);
    ud->addWidget(figureNote);

    rectExtended = named<QWidget>(rectUserData, QStringLiteral("rectExtended"));
    auto *el = new QHBoxLayout(rectExtended);
    cbOnOnStartUp = checkBox(rectExtended, QStringLiteral("cbOnOnStartUp"), QStringLiteral("Actief bij opstart"));
    cbUpdAct = checkBox(rectExtended, QStringLiteral("cbUpdAct"), QStringLiteral("Is gebruikt_updaten"));
    for (QCheckBox *b : {cbOnOnStartUp, cbUpdAct}) {
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        el->addWidget(b);
    }
    ud->addWidget(rectExtended);
    right->addWidget(rectUserData);
    right->addStretch();
    h->addLayout(right, 1);
    return page;
}

QWidget *TfAQPCodes::buildMasterPage()
{
    auto *page = named<QWidget>(this, QStringLiteral("tiMasterCode"));
    auto *v = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    masterEntry = new trv::ui::PasswordEntry(page, QStringLiteral("edMasterCode"), QStringLiteral("Mastercode"));
    edMasterCode = masterEntry->edit;
    edMasterCode->setClearButtonEnabled(true);
    // Fires for loaded text too. masterCodeTyped tells the two apart by the Loading flag.
    connect(edMasterCode, &QLineEdit::textChanged, this, [this] { masterCodeTyped(); });
    row->addWidget(masterEntry);
    imgMasterCodeFalse = label(page, QStringLiteral("imgMasterCodeFalse"), QStringLiteral("!"), kCodeFalseHint);
    row->addWidget(imgMasterCodeFalse);
    btnProgMasterCode = button(page, QStringLiteral("btnProgMasterCode"), QStringLiteral("Programmeer"),
                               QStringLiteral("Programmeer de mastercode"));
    connect(btnProgMasterCode, &QPushButton::clicked, this, [this] { programMasterCode(); });
    row->addWidget(btnProgMasterCode);
    row->addStretch();
    v->addLayout(row);
    auto *ver = new QHBoxLayout;
    lblTPVersion = label(page, QStringLiteral("lblTPVersion"));
    btnAskTPVersion = button(page, QStringLiteral("btnAskTPVersion"), QStringLiteral("Versie"));
    connect(btnAskTPVersion, &QPushButton::clicked, this, [this] { AskBlockBL_Ver(); });
    ver->addWidget(lblTPVersion);
    ver->addWidget(btnAskTPVersion);
    ver->addStretch();
    v->addLayout(ver);
    btnProduction = button(page, QStringLiteral("btnProduction"), QStringLiteral("Productie"));
    connect(btnProduction, &QPushButton::clicked, this, [this] { production(); });
    v->addWidget(btnProduction);
    btnBackToCodes = button(page, QStringLiteral("btnBackToCodes"), QStringLiteral("Terug"));
    connect(btnBackToCodes, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(0); });
    v->addWidget(btnBackToCodes);
    v->addStretch();
    return page;
}

// Sets the state before the first load. The timer part stays disabled until a code with self erase
// is shown. rectExtended and btnProduction are not brought back by loading a code, while
// btnForceCode is shown or hidden by LoadCodeDetails.
void TfAQPCodes::CreateTheFrame()
{
    rectTimer->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{lblNameWarning, imgCodeFalse, imgMasterCodeFalse,
                                                       rectExtended, btnProduction, btnForceCode})
        w->hide();
    pages->setCurrentIndex(0);
}

int TfAQPCodes::SelectedLine() const
{
    return std::max(0, lbCodes->currentRow()) + 1;
}

// Turns the timer value, in steps of ten seconds, into text. 5 gives "50 sec."; 6 is the first
// value shown in minutes and gives 60 / 60 and 60 % 60, so "1:00 min". 7 gives "1:10", the seconds
// always padded to two digits.
QString TfAQPCodes::LifetimeText(int value, bool selfErase)
{
    if (!selfErase)
        return QStringLiteral("Timer uitgeschakeld");
    const int s = 10 * value;
    if (value < 6)
        return QStringLiteral("Geldigheid: %1 sec.").arg(s);
    return QStringLiteral("Geldigheid: %1:%2 min.").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Puts the cursor on the row whose ActionNr is line, and makes the codes the selected dataset as a
// side effect, even when it fails. The reads and edits that follow work on the current row, so a
// caller must stop on false, or it would change whichever row the cursor happens to be on.
bool TfAQPCodes::locateLine(int line, const QString &method)
{
    trv::DataSet *ds = codes();
    DataModuleKVS->SelDataSet = ds;
    if (!ds || !ds->active() || !ds->locate(QStringLiteral("ActionNr"), {line})) {
        trv::logError(m_page.Where(method), QStringLiteral("there is no code row of line %1").arg(line));
        return false;
    }
    return true;
}

// Rebuilds the list from the dataset and keeps the selection by row number. With no open dataset
// or no rows it returns early and leaves the old list standing. The walk leaves the cursor at the
// end, so the closing LoadCodeDetails, which locates the selected row, is also what puts it back.
void TfAQPCodes::LoadCodes()
{
    trv::DataSet *ds = codes();
    DataModuleKVS->SelDataSet = ds;
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    const TLoadingScope loading(Loading);
    const int selected = std::max(0, lbCodes->currentRow());
    lbCodes->setUpdatesEnabled(false);
    m_page.Guard(QStringLiteral("LoadCodes"), [&] {
        // The first record holds the master code. It fills the field on the other page, and the
        // loop below starts with next() so that it does not appear among the codes. SelectedLine
        // depends on this offset.
        ds->first();
        edMasterCode->setText(trv::currentText(ds, QStringLiteral("CODEDIGITS")));
        lbCodes->clear();
        // One picture for every code (made once, not per row).
        const QIcon key = ZavPictures::instance().Icon(QStringLiteral("Key"));
        for (ds->next(); !ds->eof(); ds->next()) {
            const keypad::TCodeRow row = keypad::ReadCodeRow(*ds);
            QString text = row.CodeName;
            const bool digits = !row.CodeDigits.isEmpty();
            if (text.isEmpty() && digits)
                text = QStringLiteral("zonder naam");
            // A code that opens none of the four outputs is marked in the list. A row without
            // digits is unused and gets no such mark.
            if (digits && !(row.Output[0] || row.Output[1] || row.Output[2] || row.Output[3]))
                text += QStringLiteral("GEEN UITGANG!");
            auto *item = new QListWidgetItem(key, text);
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                          trv::promptText(QStringLiteral("ActionNr %1")).arg(trv::currentInt(ds, QStringLiteral("ACTIONNR"))));
            lbCodes->addItem(item);
        }
    });
    // Keeps the selection inside a list that may have become shorter: row 5 becomes row 2 when
    // three items are left. An empty list gives -1, which means no selection.
    lbCodes->setCurrentRow(std::min(selected, lbCodes->count() - 1));
    lbCodes->setUpdatesEnabled(true);
    LoadCodeDetails();
    // LoadCodeDetails may just have shown this button for an unreadable code. After a full load of
    // the list it is hidden until the details are loaded again, for instance by selecting another
    // row.
    btnForceCode->hide();
}

// Fills the right-hand side from the row of the selected line. The many setChecked calls fire
// toggled, and only the Loading scope keeps those signals from writing the values back and sending
// them. If the row is not found, the controls keep what they showed.
void TfAQPCodes::LoadCodeDetails()
{
    const TLoadingScope loading(Loading);
    m_page.Guard(QStringLiteral("LoadCodeDetails"), [&] {
        if (!locateLine(SelectedLine(), QStringLiteral("LoadCodeDetails")))
            return;
        trv::DataSet *ds = codes();
        edCodeName->setText(trv::currentText(ds, QStringLiteral("CODENAME")));
        const QString stored = trv::currentText(ds, QStringLiteral("CODEDIGITS"));
        // No stored digits means an unused line. There is nothing to decipher, so it is open for
        // editing and shows no warning about the key.
        if (stored.isEmpty()) {
            edCode->clear();
            lblEncryptionWarning->hide();
            rectUserData->setEnabled(true);
            btnForceCode->hide();
        } else {
            // Deciphering under another key gives text of the wrong length or with invalid
            // characters. Such a code shows as "----", its settings are locked, and the force
            // button becomes the way out. The stored text is left as it is.
            const QString plain = TEnDeCryptString::DecodePWDEx(stored, TEnDeCryptString::SecurityString());
            const bool ok = plain.size() == kAQPCodeLength && TAQPCSett::IsCodeValid(plain);
            edCode->setText(ok ? plain : QStringLiteral("----"));
            lblEncryptionWarning->setVisible(!ok);
            rectUserData->setEnabled(ok);
            btnForceCode->setVisible(!ok);
        }
        const TOutputName names = TAQPSett::LoadOutputNames();
        // DisplayDetailTexts further down takes no dataset argument. The selection is therefore
        // pointed at the codes again after the output names were fetched.
        DataModuleKVS->SelDataSet = ds;
        const QString outNames[4] = {names.Out1, names.Out2, names.Out3, names.Out4};
        for (int i = 0; i < 4; ++i) {
            cbCSett[i]->setChecked(flag(ds, kOutputFields[i]));
            cbCSett[i]->setText(outNames[i]);
            cbCSett[i]->setToolTip(outNames[i] == kDefaultOutput.arg(i + 1) ? QStringLiteral("De uitgang is nog niet aangeduid")
                                                                            : QString());
        }
        cbSelfErase->setChecked(flag(ds, "SELFERASE"));
        rectTimer->setEnabled(cbSelfErase->isChecked());
        cbOffOnStartUp->setChecked(flag(ds, "C_BOOT_RESET"));
        cbOnOnStartUp->setChecked(flag(ds, "C_BOOT_SET"));
        cbUpdAct->setChecked(flag(ds, "C_UPDATE"));
        // Limits what the row holds to the slider's range: a stored 0 shows as 1 and 255 as 254.
        // Only the display is limited, the row is not rewritten.
        timerBar->Load(std::clamp(trv::currentInt(ds, QStringLiteral("SELFERASEVAL"), 1), 1, 254));
        lblValid->setText(LifetimeText(tbSelfEraseTimer->value(), cbSelfErase->isChecked()));

        cb9->setChecked(flag(ds, "ON_OFF"));
        TMainNavigation *nav = TMainNavigation::Instance();
        cb9->setVisible(nav && nav->HideShowCheckBoxes());
        const QString detail = DataModuleKVS->DisplayDetailTexts(true, false);
        lblDetail9->setText(detail);
        // An empty detail text means the code has no condition. The line then folds to height 0
        // and the insert button takes its place, so one of the two is offered at a time. Off at
        // start-up can be chosen only with a condition.
        const bool condition = !detail.isEmpty();
        cbOffOnStartUp->setEnabled(condition);
        if (!condition)
            cbOffOnStartUp->setChecked(false); // shown only: the row keeps its value
        rectCondition->setVisible(condition);
        rectCondition->setFixedHeight(condition ? 18 : 0);
        imgInsertAnd->setVisible(!condition);
        btnAskBlock3->setEnabled(condition);
        // The condition's state is known again only from the keypad's answer.
        imgConditionState->setText(QStringLiteral("◐"));
        imgConditionState->setProperty("state", QVariant());

        const TOutImage img = TAQPSett::GetOutImages();
        const int pics[4] = {img.OutImg1, img.OutImg2, img.OutImg3, img.OutImg4};
        for (int i = 0; i < 4; ++i)
            ShowOutputPicture(imgOut[i], pics[i]);
        DataModuleKVS->SelDataSet = ds;
    });
}

// Picture numbers start at 1 and the image list at 0, so picture 1 is bitmap 0. A QLabel shows
// either a text or a pixmap and the last call wins, hence the order in both branches. When there
// is no image, the number itself is shown. The image is scaled to the label's present size, so
// that size must be set beforehand.
void ShowOutputPicture(QLabel *holder, int picture)
{
    holder->setProperty("picture", picture);
    const QImage image = ZavPictures::instance().ilKPD.Bitmap(picture - 1);
    if (image.isNull()) {
        holder->setPixmap(QPixmap());
        holder->setText(QString::number(picture));
        return;
    }
    holder->setText(QString());
    holder->setPixmap(QPixmap::fromImage(image).scaled(holder->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Stores the typed code enciphered and sends it. The checks run before anything is changed:
// length, digits, a usable key, the row, and last the edit itself. A failure at any of them leaves
// the row's digits as they were and sends nothing.
void TfAQPCodes::confirmCode()
{
    if (Loading)
        return;
    const QString text = edCode->text();
    if (text.size() < kAQPCodeLength) {
        imgCodeFalse->show();
        return;
    }
    if (!keypad::OnlyDigits(text)) {
        trv::prompts().message(keypad::kDigitsOnly);
        imgCodeFalse->show();
        return;
    }
    const QString enciphered = TEnDeCryptString::EncodePWDEx(text, TEnDeCryptString::SecurityString(), 0, 5);
    if (enciphered.isEmpty()) {
        // No key to encipher with: storing "" would lose the code.
        trv::logError(m_page.Where(QStringLiteral("edCodeChange")), QStringLiteral("no valid key; the code is not stored"));
        trv::prompts().message(kNoKey, trv::PromptKind::Warning);
        return;
    }
    imgCodeFalse->hide();
    // The line is taken once and used for both the edit and the send, so the two cannot differ.
    const int line = SelectedLine();
    if (!locateLine(line, QStringLiteral("edCodeChange")))
        return;
    trv::DataSet *ds = codes();
    if (!m_page.Edit(ds, QStringLiteral("edCodeChange"),
                     [&] { ds->fieldByName(QStringLiteral("CODEDIGITS")).setAsString(enciphered); }))
        return;
    // Cleared only after the edit succeeded. After a failure the field still counts as modified,
    // so Enter tries the same code again.
    edCode->setModified(false);
    TAQPCSett::SendCodeBlock0(line);
    lblEncryptionWarning->hide();
    // An unnamed code gets a substitute text in the list once it has digits, so the list must be
    // rebuilt. For a named code this step is not needed.
    if (trv::currentText(ds, QStringLiteral("CODENAME")).isEmpty())
        LoadCodes();
}

void TfAQPCodes::nameChanged()
{
    const bool ok = ZavCStuff::ValidString(edCodeName->text(), QStringLiteral("MemberName"));
    rectNameWarning->setAutoFillBackground(!ok);
    rectNameWarning->setStyleSheet(ok ? QString() : QStringLiteral("background-color: rgb(220, 20, 60)"));
    lblNameWarning->setVisible(!ok);
}

// editingFinished can fire twice for one entry, on Enter and again when the field loses focus. The
// modified flag is cleared before the work starts, so the second signal finds nothing to do.
// setText also clears it, so a name that was only loaded is not stored.
void TfAQPCodes::nameConfirmed()
{
    if (Loading || !edCodeName->isModified())
        return;
    edCodeName->setModified(false);
    if (!locateSelected(QStringLiteral("edCodeNameExit")))
        return;
    trv::DataSet *ds = codes();
    const QString name = edCodeName->text();
    if (m_page.Edit(ds, QStringLiteral("edCodeNameExit"), [&] { ds->fieldByName(QStringLiteral("CODENAME")).setAsString(name); }))
        LoadCodes();
}

// Serves the output boxes and the two flag boxes, with the field name telling them apart. The
// flags go out together in block 2, whichever one changed. The list is rebuilt because its text
// depends on whether the code has an output.
void TfAQPCodes::flagBoxChanged(QCheckBox *box, const char *field)
{
    if (Loading)
        return;
    const int line = SelectedLine();
    if (!locateLine(line, QStringLiteral("cbCSettClick")))
        return;
    trv::DataSet *ds = codes();
    if (!m_page.Edit(ds, QStringLiteral("cbCSettClick"),
                     [&] { ds->fieldByName(QLatin1String(field)).setAsInteger(box->isChecked() ? -1 : 0); }))
        return;
    TAQPCSett::SendCodeBlock2(line);
    LoadCodes();
}

// There is no Loading test here, as the track bar was given that flag when it was made. Nothing in
// the list shows the timer, so it is not rebuilt.
void TfAQPCodes::storeTimer(int value)
{
    const int line = SelectedLine();
    if (!locateLine(line, QStringLiteral("tbSelfEraseTimerChange")))
        return;
    trv::DataSet *ds = codes();
    if (m_page.Edit(ds, QStringLiteral("tbSelfEraseTimerChange"),
                    [&] { ds->fieldByName(QStringLiteral("SELFERASEVAL")).setAsInteger(value); }))
        TAQPCSett::SendCodeBlock3(line);
}

void TfAQPCodes::ProgTheCode()
{
    progLine(SelectedLine());
}

// Sends all four blocks of one line from what the dataset holds, so edits must be stored before
// the call. A block whose row can no longer be found is skipped, while those already sent stay
// sent.
void TfAQPCodes::progLine(int line)
{
    if (!locateLine(line, QStringLiteral("ProgTheCode")))
        return;
    // Each block finds the row again: block 2 posts the row's settled flags.
    TAQPCSett::SendCodeBlock0(line) ;
    if (locateLine(line, QStringLiteral("ProgTheCode")))
        TAQPCSett::SendCodeBlock1(line);
    if (locateLine(line, QStringLiteral("ProgTheCode")))
        TAQPCSett::SendCodeBlock2(line);
    if (locateLine(line, QStringLiteral("ProgTheCode")))
        TAQPCSett::SendCodeBlock3(line);
}

// Conf asks the user first, with No as the default button. With false the selected code is erased
// without a question.
void TfAQPCodes::EraseCode(bool Conf)
{
    if (Conf && trv::prompts().ask(QStringLiteral("Wil je deze code wissen?"), int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                   trv::PromptButton::No, trv::PromptKind::Warning)
                    != trv::PromptButton::Yes)
        return;
    EraseLine(SelectedLine());
}

// Overwrites the row with an empty TCodeRow, which clears the name, outputs and other settings it
// carries along with the digits. Sending the whole line afterwards makes the keypad drop the code
// too. If the edit fails, nothing is sent and the keypad keeps its code.
void TfAQPCodes::EraseLine(int line)
{
    if (!locateLine(line, QStringLiteral("EraseCode")))
        return;
    trv::DataSet *ds = codes();
    if (!m_page.Edit(ds, QStringLiteral("EraseCode"), [&] {
            keypad::WriteCodeRow(*ds, keypad::TCodeRow{});
        }))
        return;
    progLine(line);
    LoadCodes();
}

// The way out for a code that cannot be deciphered with the key in use. Only the digits are
// cleared; name and settings stay. No block is sent here: the reload finds no digits, unlocks the
// settings and lets a new code be typed, and confirmCode sends that one.
void TfAQPCodes::forceCode()
{
    if (trv::prompts().ask(QStringLiteral("Je staat op het punt om deze code geforceerd aan te passen, met de huidige "
                                          "encryptiesleutel. Wil je deze code wissen?"),
                           int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptButton::No,
                           trv::PromptKind::Warning)
        != trv::PromptButton::Yes)
        return;
    if (!locateSelected(QStringLiteral("btnForceCodeClick")))
        return;
    trv::DataSet *ds = codes();
    if (m_page.Edit(ds, QStringLiteral("btnForceCodeClick"), [&] { ds->fieldByName(QStringLiteral("CODEDIGITS")).setAsString(QString()); }))
        LoadCodeDetails();
}

// Hands the condition of the selected code to the picker. The order counts: the checks come first,
// then the row is located, and only then are its fields remembered, since Remember needs the
// cursor on that row. DoRefillC is raised last before the pick, so an early return leaves no pick
// pending.
void TfAQPCodes::pickCondition()
{
    m_page.Guard(QStringLiteral("imgInsertAndClick"), [&] {
        DataModuleKVS->SelDataSet = codes();
        if (!DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(kAQPCodesIncomplete);
            return;
        }
        TframeInsertMember *picker = TframeInsertMember::Instance();
        if (!picker)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("the action-target picker is not there"));
        if (!locateSelected(QStringLiteral("imgInsertAndClick")))
            return;
        DataModuleKVS->RetForm = QStringLiteral("AQP");
        trv::DataSet *ds = codes();
        m_pick.Remember({"ON_OFF", "FUNCTION"});
        if (ds->isEmpty())
            return;
        DoRefillC = true;
        // The line's preset is posted with the choice, not before the pick.
        TPickOptions options;
        options.preset = {{QStringLiteral("ON_OFF"), -1}};
        picker->Pick(TPickRequest::SelectSetReset, 0, options);
    });
}

// Sorts out why the editor became active again. None means no pick from this frame was pending.
// Cancelled puts the remembered fields back, and Chosen keeps the new ones. DoRefillC is lowered
// at once, so a second activation does not handle the same pick twice. Nothing is sent here; the
// result tells the caller what happened.
TPickerReturn TfAQPCodes::PickerReturned()
{
    if (!DoRefillC) {
        m_pick.Forget();
        return TPickerReturn::None;
    }
    DoRefillC = false;
    if (m_pick.Cancelled()) {
        m_pick.Restore(m_page.Where(QStringLiteral("ActivateTheForm")));
        return TPickerReturn::Cancelled;
    }
    m_pick.Forget();
    return TPickerReturn::Chosen;
}

// The three fields are cleared in one edit, so the row is not left with half a condition. The line
// is then programmed from the row, and only the details are loaded again because the list does not
// show conditions.
void TfAQPCodes::removeCondition()
{
    DataModuleKVS->RetForm = QStringLiteral("AQP");
    if (!locateSelected(QStringLiteral("btnDelete9Click")))
        return;
    trv::DataSet *ds = codes();
    if (!m_page.Edit(ds, QStringLiteral("btnDelete9Click"), [&] {
            ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(0);
            ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(QString());
            ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(0);
        }))
        return;
    ProgTheCode();
    LoadCodeDetails();
}

void TfAQPCodes::conditionOnOff()
{
    // Stored only: the keypad's condition block carries no on/off.
    if (Loading || !locateSelected(QStringLiteral("cb9Click")))
        return;
    trv::DataSet *ds = codes();
    m_page.Edit(ds, QStringLiteral("cb9Click"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(cb9->isChecked() ? -1 : 0); });
}

// A press highlights the member and searches for it, a double click opens it for editing. Qt
// delivers a press before the double click, so a double click runs the search first and then the
// edit.
bool TfAQPCodes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblDetail9 && (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress)) {
        TMainNavigation *nav = TMainNavigation::Instance();
        if (nav && locateSelected(QStringLiteral("lblDetail9Click"))) {
            const QString id = trv::currentText(codes(), QStringLiteral("ACTIONID"));
            if (event->type() == QEvent::MouseButtonDblClick) {
                nav->LaunchTheEdit(id);
            } else {
                TEditorLines::HighlightLabel(lblDetail9, true);
                nav->LaunchTheSearch(id, false);
            }
        }
        // These events end here even when there is no navigation or no row. Other events, such as
        // the release, go on to QWidget.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfAQPCodes::randomCode()
{
    QRandomGenerator rnd(QRandomGenerator::global()->generate());
    QString code;
    // bounded(10) gives 0 to 9, each a valid index into the digits. The code is built as text, so
    // leading zeros stay, as in 0042.
    for (int i = 0; i < kAQPCodeLength; ++i)
        code += kRandomCodeChars.at(int(rnd.bounded(quint32(kRandomCodeChars.size()))));
    edCode->setText(code);
}

// Only puts the question. The reply is not awaited and not returned to the caller.
void TfAQPCodes::ask(int block)
{
    TAQPCQueryCmds::QueryCode(SelectedLine(), block);
}

void TfAQPCodes::AskBlockBL_Ver()
{
    TAQPCQueryCmds::QueryBackLightVersion();
}

void TfAQPCodes::AskBlock_Erased()
{
    TAQPCQueryCmds::QueryCommand(80, 8);
}

// CodeNr is used as a list row, counted from 0, not as a line number. item() returns null for a
// row outside the list, and such a number is ignored. The mark lives in the list item alone, so
// the next LoadCodes, which makes new items, removes it.
void TfAQPCodes::Set2Unused(int CodeNr)
{
    if (QListWidgetItem *item = lbCodes->item(CodeNr)) {
        // The keypad holds the code as erased.
        item->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
        item->setData(Qt::UserRole, QStringLiteral("erased"));
    }
}

// Only checks the text while it is typed; storing and sending wait for the button. Text put in by
// LoadCodes is left unchecked, so an empty stored master code does not raise the mark.
void TfAQPCodes::masterCodeTyped()
{
    if (Loading)
        return;
    if (keypad::RefuseNonDigits(edMasterCode)) {
        imgMasterCodeFalse->show();
        return;
    }
    imgMasterCodeFalse->setVisible(edMasterCode->text().size() < kAQPCodeLength);
}

// Stores the master code in its own row, then programs it. If the edit fails, the method returns
// before the bus is used, so the keypad does not get a code that the dataset lacks.
void TfAQPCodes::programMasterCode()
{
    const QString text = edMasterCode->text();
    // A master code the keypad cannot take would erase its own: only a
    // whole code is stored and programmed.
    if (text.size() != kAQPCodeLength || !keypad::OnlyDigits(text)) {
        if (!keypad::OnlyDigits(text))
            trv::prompts().message(keypad::kDigitsOnly);
        imgMasterCodeFalse->show();
        return;
    }
    imgMasterCodeFalse->hide();
    // The master code has a fixed line that does not depend on the list's selection. The cursor
    // stays on that row afterwards, which is harmless because the other operations locate their
    // own line first.
    if (!locateLine(TAQPCSett::MasterCodeLine, QStringLiteral("btnProgMasterCodeClick")))
        return;
    trv::DataSet *ds = codes();
    if (!m_page.Edit(ds, QStringLiteral("btnProgMasterCodeClick"), [&] { ds->fieldByName(QStringLiteral("CODEDIGITS")).setAsString(text); }))
        return;
    m_page.Guard(QStringLiteral("btnProgMasterCodeClick"), [&] { BusLink().ProgCode4D_AQP(text, 0, 1); });
}

void TfAQPCodes::production()
{
    edMasterCode->setText(QStringLiteral("7306"));
    edMasterCode->setEchoMode(QLineEdit::Normal);
    programMasterCode();
    AskBlockBL_Ver();
}
