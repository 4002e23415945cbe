// The data-word dialog: opening by the picker, the tab choice and its
// preparations, the info line, the writers and the closing (see uDataBox.h).
// The controls are made in uDataBoxForm.cpp, the word buttons' table is in
// uDataBoxWords.cpp.
#include "actions/uDataBox.h"

#include "actions/uDataBoxWords.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/uMainform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Carries one opening of the dialog from the picker's request to the written row. ShowDataWord()
// stores the target and the data line, then FormShow() picks a tab by kTabRules and prepares it. A
// word button goes through wordClick() and writeWordOf(), an OK button through its own handler,
// and both end in write(), which finds the remembered row again before it edits. Two flags carry
// the state between the steps: m_shown lets just one closing route act per opening, and m_written
// decides whether closing puts the cursor back on the data line.
const char *const kDataW = "DATAW";
// Shown by write() when standOnLine() fails, just before it closes the dialog.
const char *const kLineGone = "De regel waarvoor dit venster geopend werd, bestaat niet meer. Er werd niets geschreven.";

void setDataBoxField(trv::DataSet &ds, const char *field, const QVariant &value)
{
    ds.fieldByName(QLatin1String(field)).setValue(value);
}

} // namespace

// Which tab a target's opening shows, in the order the rules are tried: by
// the first three characters of its VERSION, or by its member type, and
// what the tab prepares for it. A Sonos player and the ArtSound 2.4 have
// tabs of their own, rather than whichever tab the previous opening left.
const TDataBox::TTabRule TDataBox::kTabRules[] = {
    {"QNV", 0, 0, &TDataBox::tiQNV, nullptr},
    {"NuV", 0, 0, &TDataBox::tinuvoPlayer, nullptr}, // the Nuvo player code NuVoP
    {"QAX", 0, 0, &TDataBox::tiQAX, nullptr},
    {"QAD", 0, 0, &TDataBox::tiQAD, nullptr},
    {"QTH", 0, 0, &TDataBox::tiQTH, nullptr},
    {"HCQ", 0, 0, &TDataBox::tiHCQ, &TDataBox::prepareHCQ},
    {"HVQ", 0, 0, &TDataBox::tiHVQ, &TDataBox::prepareHVQ},
    {nullptr, 121, 123, &TDataBox::tiRGBW, &TDataBox::prepareRGBW},
    {"QPT", 0, 0, &TDataBox::tiQPT, nullptr},
    {"QPM", 0, 0, &TDataBox::tiQPM, nullptr},
    {"DMX", 0, 0, &TDataBox::tiDMX, nullptr},
    {"HQI", 0, 0, &TDataBox::tiHQI, &TDataBox::prepareHQI},
    {nullptr, 266, 266, &TDataBox::tiSonosPlayers, nullptr},
    {"QAJ", 0, 0, &TDataBox::tiQAJ24, nullptr},
};

// ------------------------------------------------------------ life

TDataBox::TDataBox(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Registered before build(), so Instance() already answers while the controls are being made.
    s_instance = this;
    setObjectName(QStringLiteral("DataBox"));
    setWindowTitle(QStringLiteral("Timer"));
    setModal(false);
    build();
    // Needs build() to have run, since it uses tcmain and tiRGBW.
    FormCreate();
}

TDataBox::~TDataBox()
{
    // Clearing the pointer lets a later ShowDataWord() make a new dialog instead of using a
    // destroyed one. The test matters because each constructor overwrites s_instance: an older
    // dialog that dies must not unregister a newer one.
    if (s_instance == this)
        s_instance = nullptr;
}

void TDataBox::FormCreate()
{
    tcmain->tabBar()->hide();
    // Until a target names its tab, the last tab is the one shown.
    const QSignalBlocker b(tcmain);
    // build() has already connected currentChanged, so without the blocker this switch would run
    // tcmainChange() before there is a target.
    tcmain->setCurrentWidget(tiRGBW);
}

void TDataBox::ShowDataWord(const TDataWordRequest &request)
{
    TDataBox *d = s_instance;
    if (!d) {
        // The owner destroys the dialog with itself. Without a picker the main window takes that
        // part, and without either the dialog has no parent.
        QWidget *owner = TframeInsertMember::Instance();
        if (!owner)
            owner = TMainform::Instance();
        d = new TDataBox(owner);
    }
    d->RetVal = request.RetVal;
    d->ModVer = request.ModVer;
    // The other modes never look at ModType, as FormShow() tests it under RetVal 3 alone, so the
    // old value may stay.
    if (request.RetVal == 3)
        d->ModType = request.ModType;
    // The whole version is kept beside ModVer because the dim tab tests it for the five characters
    // GLW1K.
    d->m_target = TTarget{request.MemberID, request.Version, request.Group, request.Address};
    // Reads the current row of SelDataSet, so it has to run before anything below can move that
    // cursor.
    d->rememberLine();
    d->m_written = false;
    d->m_shown = true;
    // Comes after the fields above, which it reads, and before the sizing below, so that the tab
    // is chosen by the time the size is asked for.
    d->FormShow();
    if (d->isVisible()) {
        // Opened again for another target while it was open.
        d->raise();
        d->activateWindow();
        return;
    }
    // The room its tabs need, within the screen: a dialog as large as the
    // screen hid the editor and the picker it was opened from.
    const QScreen *screen = TMainform::Instance() ? TMainform::Instance()->screen() : d->screen();
    QSize fit = d->sizeHint().expandedTo(d->minimumSizeHint());
    // Width and height are limited separately: a wish of 1400 by 700 on a screen with 1280 by 800
    // free becomes 1280 by 700.
    if (screen)
        fit = fit.boundedTo(screen->availableGeometry().size());
    d->resize(fit);
    // Uses the size set just above, so it must follow resize(). With the main window's centre at
    // (960, 540) and a dialog of 800 by 600, whose own centre is (399, 299), the dialog goes to
    // (561, 241).
    if (TMainform *mf = TMainform::Instance())
        d->move(mf->geometry().center() - d->rect().center());
    d->show();
}

// ------------------------------------------------------------ showing

void TDataBox::FormShow()
{
    page_.Guard(QStringLiteral("FormShow"), [&] {
        // A GLW1K takes its level as a percentage, the other dimmers in 64 steps. The slider keeps
        // its value between openings, and lowering the maximum clamps it: a value of 80 left by a
        // GLW1K drops to 63.
        tbPercent->setMaximum(m_target.version.startsWith(QLatin1String("GLW1K")) ? 100 : 63);
        for (int i = 1; i <= 4; ++i) {
            const QString preset = projectPreset(i);
            // WordButton() gives null for an unknown name and the result is used unchecked, so
            // btnQTH1 to 4 and btnQPTComf1 to 4 must stay in the word table.
            WordButton(QStringLiteral("btnQTH%1").arg(i))->setText(preset);
            WordButton(QStringLiteral("btnQPTComf%1").arg(i))->setText(preset);
        }

        // Stays null when no rule or mode matches; the tab that was current then remains.
        QWidget *tab = nullptr;
        if (RetVal == 3) {
            // The first rule that names the target; ModVer compares exactly.
            for (const TTabRule &r : kTabRules) {
                // modType and orType are two single values, not a range: 121 and 123 hit the
                // tiRGBW rule, 122 does not. As the first hit wins, a target with ModVer DMX and
                // type 121 gets tiRGBW, whose rule stands before the DMX one.
                const bool hit = r.modVer ? ModVer == QLatin1String(r.modVer) : (ModType == r.modType || ModType == r.orType);
                if (!hit)
                    continue;
                // The static table holds pointers to members, so the tab and its preparation are
                // resolved here for this dialog.
                tab = this->*r.tab;
                if (r.prepare)
                    (this->*r.prepare)();
                break;
            }
        } else if (RetVal == 2 && ModVer == QLatin1String("Timer")) {
            tab = tiTimer;
        } else if (RetVal == 14) {
            tab = tiPCT;
        }
        if (tab) {
            // Keeps the switch from calling tcmainChange() through the signal, as it is called
            // once below in any case.
            const QSignalBlocker b(tcmain);
            tcmain->setCurrentWidget(tab);
        }
    });
    // Called by hand because the signal was blocked, and because a reopening on the same tab would
    // give no signal at all.
    tcmainChange();
}

void TDataBox::tcmainChange()
{
    // The keys are the object names given in build(); renaming a tab there means renaming it here
    // too.
    static const QHash<QString, const char *> info = {
        {QStringLiteral("tiPCT"), "Geef het percentage voor de dimmer op"},
        {QStringLiteral("tiDMX"), "Geef de gegevens voor de DMXmodule op"},
        {QStringLiteral("tiTimer"), "Geef de gegevens voor de timerwaarde op"},
        {QStringLiteral("tiQTH"), "Geef de gegevens voor de thermostaat op"},
        {QStringLiteral("tiHCQ"), "Geef de gegevens voor de thermostaat op"},
        {QStringLiteral("tiQAJ24"), "Geef de gegevens voor de ArtSound 2.4 op"},
        {QStringLiteral("tiQAX"), "Geef de gegevens voor de ArtSound MultiRoom op"},
        {QStringLiteral("tinuvoPlayer"), "Geef de gegevens voor de NuvoZone op"},
        {QStringLiteral("tiQNV"), "Geef de gegevens voor de Nuvo Player op"},
        {QStringLiteral("tiQPT"), "Geef de gegevens voor de thermostaat display op"},
        {QStringLiteral("tiQPM"), "Geef de gegevens voor de muziek display op"},
        {QStringLiteral("tiQAD"), "Geef de gegevens voor de Audac op"},
        {QStringLiteral("tiOldMuv"), "Geef de gegevens voor de muziekversterker op"},
    };
    QWidget *tab = tcmain->currentWidget();
    // A tab without an entry yields a null pointer, which selects the general sentence below.
    const char *text = tab ? info.value(tab->objectName()) : nullptr;
    lblInfo->setText(QString::fromUtf8(text ? text : "Voor deze keuze zijn nog geen knoppen voorzien"));
    // Done at each arrival on this tab, also by its header, whereas the other preparations run
    // from FormShow() alone.
    if (tab == tinuvoPlayer)
        page_.Guard(QStringLiteral("tcmainChange/NuvoPlayer"), [&] { fillNuvoCaptions(); });
}

void TDataBox::MenuItem1Click()
{
    // Lets the user reach tabs that the rules did not choose. Their word buttons still write for
    // the current target, since writeWordOf() checks the mode and not the tab.
    tcmain->tabBar()->show();
}

// The HCQ's preset captions from its own names or the project's, and the
// presets 3 to 8 its line 4 switches on.
void TDataBox::prepareHCQ()
{
    namespace F = trv::filters;
    // build() gave imgHCQ the QTH picture; from the first HCQ opening on, both labels show the HCQ
    // one.
    imgHCQ->setPixmap(img_HCQ->pixmap());
    for (int i = 1; i <= 8; ++i) {
        const QString prefix = QStringLiteral("HCQ Preset %1:").arg(i);
        // Three outcomes for preset 3: a StrVal3 of "Nacht" gives "HCQ Preset 3:Nacht", an empty
        // one gives the project's PRESET3 without prefix, and a missing target row gives the
        // prefix followed by PRESET3.
        const std::optional<QString> own = targetField(QStringLiteral("StrVal%1").arg(i));
        QString text;
        if (!own)
            text = prefix + projectPreset(i);
        else if (own->isEmpty())
            text = projectPreset(i);
        else
            text = prefix + *own;
        WordButton(QStringLiteral("btnHCQ%1").arg(i))->setText(text);
    }
    trv::DataSet *hcq = DataModuleKVS->cdsHCQ;
    if (!hcq->active())
        TOpenDataSets::HCQOpen();
    // Opening may have failed. The captions are set by then, and the buttons keep the enabled
    // state they had.
    if (!hcq->active())
        return;
    auto line4 = hcq->clone(true);
    // The filter sits on the clone, so users of the shared cdsHCQ don't see their rows disappear.
    line4->setFilter(F::allOf({F::equals(QStringLiteral("ActionNr"), 4), F::equals(QStringLiteral("MemberID"), m_target.id)}));
    line4->setFiltered(true);
    if (line4->isEmpty())
        return;
    // Bit n-1 stands for preset n. A mask of 36 is 4 + 32, bits 2 and 5, so presets 3 and 6 are
    // enabled and 4, 5, 7 and 8 disabled. Presets 1 and 2 are not touched.
    const int mask = line4->fieldByName(QStringLiteral("DATAAD")).asInteger();
    for (int i = 3; i <= 8; ++i)
        WordButton(QStringLiteral("btnHCQ%1").arg(i))->setEnabled((mask & (1 << (i - 1))) != 0);
}

// The air-conditioning presets: their descriptions and which of 3 to 8 are
// active, from exactly eight preset rows.
void TDataBox::prepareHVQ()
{
    trv::DataSet *presets = DataModuleKVS->cdsHVQPRESET;
    if (!presets->active())
        TOpenDataSets::Open(QStringLiteral("HVQPRESET"));
    auto rows = presets->clone(true);
    if (rows->active()) {
        rows->setFilter(trv::filters::equals(QStringLiteral("MemberID"), m_target.id));
        rows->setFiltered(true);
    }
    // Rows are matched to buttons by position alone, so with any other count a description could
    // land on the wrong preset. The project's presets then serve as captions, while the labels and
    // enabled states stay as they were.
    if (!rows->active() || rows->recordCount() != 8) {
        const QString note = QStringLiteral("TDataBox.FormShow/HVQ RecordCount incorrect");
        trv::generalLog().error(note);
        trv::errorLog().error(note);
        for (int i = 1; i <= 8; ++i)
            WordButton(QStringLiteral("btnHVQPreset%1").arg(i))
                ->setText(QStringLiteral("HCQ Preset %1:").arg(i) + projectPreset(i));
        return;
    }
    int i = 1;
    for (rows->first(); !rows->eof() && i <= 8; rows->next(), ++i) {
        // The label exists only if the button's section in the word table has at least one label
        // text; see buildWordButtons().
        findChild<QLabel *>(QStringLiteral("lblbtnHVQPreset%1").arg(i))
            ->setText(rows->fieldByName(QStringLiteral("DESCR")).asString());
        // Only -1 counts as active: a row holding 1 leaves its button disabled, just like 0.
        if (i >= 3)
            WordButton(QStringLiteral("btnHVQPreset%1").arg(i))
                ->setEnabled(rows->fieldByName(QStringLiteral("ACTIVE")).asInteger() == -1);
    }
}

void TDataBox::prepareRGBW()
{
    // The list survives between openings, so the previous target's colours have to go first.
    cmbRGBWSelectColor->clear();
    trv::DataSet *colours = DataModuleKVS->cdsRGBWC;
    if (!colours->active())
        TOpenDataSets::RGBWCOpen();
    if (colours->active()) {
        auto rows = colours->clone(true);
        rows->setFilter(trv::filters::equals(QStringLiteral("MemberID"), m_target.id));
        rows->setFiltered(true);
        // The order of adding is the meaning: wordClick() writes the chosen index as the data
        // byte, so the third row's colour writes 2. Sorting or skipping rows here would change the
        // words.
        for (rows->first(); !rows->eof(); rows->next())
            cmbRGBWSelectColor->addItem(rows->fieldByName(QStringLiteral("COLORNAME")).asString());
    }
    // A combo box selects the first item added to an empty list. Taking that back makes the user
    // choose, and keeps the colour button disabled until then.
    cmbRGBWSelectColor->setCurrentIndex(-1);
}

// The touchscreen's source names from its lines 1014 (source 1) to 1021
// (source 8) and 1022 (off), each line to its own label.
void TDataBox::prepareHQI()
{
    namespace F = trv::filters;
    trv::DataSet *hqi = DataModuleKVS->cdsHQI;
    if (!hqi->active())
        TOpenDataSets::HQIOpen();
    // Stays null when the table cannot be opened; each label then gets its fallback.
    std::unique_ptr<trv::DataSet> rows;
    if (hqi->active()) {
        rows = hqi->clone(true);
        rows->setFilter(F::allOf({F::between(QStringLiteral("ActionNr"), 1014, 1022),
                                  F::equals(QStringLiteral("MemberID"), m_target.id)}));
        rows->setFiltered(true);
    }
    for (int nr = 1014; nr <= 1022; ++nr) {
        const int source = nr == 1022 ? 0 : nr - 1013;
        const QString fallback = source ? QStringLiteral("Bron %1").arg(source) : QStringLiteral("Uit");
        QString name;
        // Looked up by number and not by position, so a missing line costs one name and does not
        // shift the others.
        if (rows && rows->locate(QStringLiteral("ACTIONNR"), {nr}))
            name = rows->fieldByName(QStringLiteral("DATANAME")).asString();
        findChild<QLabel *>(QStringLiteral("lblbtnHQIMuz%1").arg(source))->setText(name.isEmpty() ? fallback : name);
    }
}

// The source buttons of a Nuvo player take its favourites' titles in
// stored order; past the last favourite they repeat it.
void TDataBox::fillNuvoCaptions()
{
    TDataModuleKVS &dm = *DataModuleKVS;
    if (!dm.cdsNuvoPlayers->active())
        TOpenDataSets::NuvoPlayersOpen();
    if (!dm.cdsNuvoFavorites->active())
        TOpenDataSets::NuvoFavoritesOpen();
    // Without both tables the buttons keep their present captions, as they do when the target has
    // no row among the players.
    if (!dm.cdsNuvoPlayers->active() || !dm.cdsNuvoFavorites->active())
        return;
    auto players = dm.cdsNuvoPlayers->clone(true);
    if (!players->locate(QStringLiteral("MEMBERID"), {m_target.id}))
        return;
    auto favourites = dm.cdsNuvoFavorites->clone(true);
    // Favourites hang on the player's MAC and not on its member number, which is why the player's
    // row is located first.
    favourites->setFilter(trv::filters::equals(QStringLiteral("MAC"), players->fieldByName(QStringLiteral("MAC")).asString()));
    favourites->setFiltered(true);
    favourites->first();
    // With three favourites, NP1 to NP3 get their own titles and NP4 to NP8 repeat the third.
    for (int i = 1; i <= 8; ++i) {
        WordButton(QStringLiteral("btnNuVoPCh%1").arg(i))
            ->setText(QStringLiteral("NP%1:").arg(i) + trv::currentText(favourites.get(), QStringLiteral("TITLE1")));
        favourites->next();
    }
}

// ------------------------------------------------------------ looking up

std::optional<QString> TDataBox::targetField(const QString &field) const
{
    // An exception, for instance from an unknown field, ends as nullopt too, so callers treat it
    // like a missing row: prepareHCQ() falls back to the project's preset and writeWordOf() leaves
    // the name alone.
    try {
        trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        if (!members || !members->active() || m_target.id.isEmpty())
            return std::nullopt;
        // A second cursor of its own: the shared one stays where it is.
        auto row = members->clone(true);
        if (!row->locate(QStringLiteral("MEMBERID"), {m_target.id}))
            return std::nullopt;
        return row->fieldByName(field).asString();
    } catch (const std::exception &e) {
        // prepareHCQ() reads through here as well, so a log entry under this name need not come
        // from a write.
        trv::logException(page_.Where(QStringLiteral("WriteDataWord/Member")), e);
        return std::nullopt;
    }
}

QString TDataBox::projectPreset(int n) const
{
    // Reads from whichever row cdsProjS stands on; nothing is located first.
    return trv::currentText(DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr, QStringLiteral("PRESET%1").arg(n));
}

// ------------------------------------------------------------ the data line

void TDataBox::rememberLine()
{
    // Cleared first, so an early return leaves an invalid key instead of the previous opening's.
    m_line = TDataLine();
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
    m_line.ds = ds;
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    m_line.keyField = ds->keyFieldName();
    // If the key field is not found the key stays invalid, and standOnLine() then accepts the row
    // that is current.
    if (trv::Field *k = ds->findField(m_line.keyField))
        m_line.key = k->value();
}

bool TDataBox::standOnLine()
{
    trv::DataSet *ds = m_line.ds;
    // The dataset may have been closed, emptied or destroyed since the opening; in the last case
    // the QPointer reads as null.
    if (!ds || !ds->active() || ds->isEmpty())
        return false;
    if (!m_line.key.isValid())
        return true; // a line without a key: the row the picker left current
    try {
        // Compared first, so the cursor is not moved when it already stands on the line.
        if (ds->fieldByName(m_line.keyField).value() == m_line.key)
            return true;
        // Moves the shared cursor to the line, or answers false when the key is no longer among
        // the rows.
        return ds->locate(m_line.keyField, {m_line.key});
    } catch (const std::exception &e) {
        trv::logException(page_.Where(QStringLiteral("standOnLine")), e);
        return false;
    }
}

// ------------------------------------------------------------ writing

bool TDataBox::write(const QString &method, const TWord &word, int offset)
{
    const QString where = page_.Where(method);
    // DATAGR holds four bits and DATAAD one byte. The test comes before any cursor move, so a
    // refused word, such as byte 256, leaves both the row and the cursor alone.
    if ((word.dataGr && (*word.dataGr < 0 || *word.dataGr > 15)) || word.dataAd < 0 || word.dataAd > 255) {
        trv::logError(where, QStringLiteral("no data word of group %1 and byte %2; nothing written")
                                 .arg(word.dataGr.value_or(0))
                                 .arg(word.dataAd));
        return false;
    }
    if (!standOnLine()) {
        trv::logError(where, QStringLiteral("the data line is gone; nothing written"));
        trv::prompts().message(QString::fromUtf8(kLineGone), trv::PromptKind::Warning);
        // Closed here already, so callers simply return on false.
        close();
        return false;
    }
    trv::DataSet &ds = *m_line.ds;
    if (offset > 0) {
        // On row 6 of 6 there is no row for the command. Without this test the move could not
        // advance, and the command would overwrite the data word just written.
        if (ds.recNo() >= ds.recordCount()) {
            trv::logError(where, QStringLiteral("no line after the data line; nothing written there"));
            return false;
        }
        ds.moveBy(offset);
    }
    TframeInsertMember *picker = TframeInsertMember::Instance();
    try {
        trv::writeRow(ds, trv::RowWrite::Edit, [&] {
            // What the picker wrote on this line goes in the same post.
            if (picker)
                picker->ApplyHeldLine(ds);
            // An empty optional skips its field, so the row keeps the value it had. These fields
            // follow ApplyHeldLine() so that the word wins where both set the same one.
            if (word.function)
                setDataBoxField(ds, "FUNCTION", *word.function);
            setDataBoxField(ds, "ACTIONID", QLatin1String(kDataW));
            if (word.dataGr)
                setDataBoxField(ds, "DATAGR", *word.dataGr);
            setDataBoxField(ds, "DATAAD", word.dataAd);
            if (word.name)
                setDataBoxField(ds, "DATANAME", *word.name);
        });
    } catch (const std::exception &e) {
        // The row is back as it was; the user may try again, the reason is
        // in the log.
        trv::logException(where, e);
        trv::prompts().message(QStringLiteral("Het datawoord kon niet in het project bewaard worden. De lijn blijft zoals "
                                              "ze was; probeer opnieuw."),
                               trv::PromptKind::Error);
        return false;
    }
    // Set only after a successful post. From here on, closing leaves the cursor where the writer
    // put it.
    m_written = true;
    // The editor that opened the picker programs the lines written for it.
    if (picker) {
        // Not reached after a failed post, so the held line is still there for the next attempt.
        picker->ReleaseHeldLine(ds);
        picker->NoteLineWritten(ds);
    }
    return true;
}

void TDataBox::writeAndClose(const QString &method, const TWord &word)
{
    if (!write(method, word))
        return;
    // Steps over the pair: with the data line on row 5 and its command on row 6, the cursor goes
    // to row 7. FormClose() leaves it there because m_written is set.
    m_line.ds->moveBy(2);
    close();
}

void TDataBox::writeWordOf(const QString &method, int DataAd, const QString &MemberField, int DataGr,
                           const QString &DefaultName, std::optional<int> function)
{
    if (RetVal != 3) {
        // A word of a target family needs the target's opening.
        close();
        return;
    }
    TWord w;
    w.function = function;
    w.dataGr = DataGr;
    w.dataAd = DataAd;
    // Example with MemberField StrVal2 and DefaultName "Comfort": a filled StrVal2 is written as
    // it is, an empty one gives "Comfort".
    if (MemberField.isEmpty()) {
        w.name = DefaultName;
    } else if (const std::optional<QString> own = targetField(MemberField)) {
        w.name = own->isEmpty() ? DefaultName : *own;
    } // the target's row is gone: the name stays
    writeAndClose(method, w);
}

void TDataBox::WriteDataWord(int DataAd, const QString &MemberField, int DataGr, const QString &DefaultName)
{
    writeWordOf(QStringLiteral("WriteDataWord"), DataAd, MemberField, DataGr, DefaultName, std::nullopt);
}

void TDataBox::WriteMiscDataWord(int DataAd, const QString &MemberField, int DataGr, const QString &DefaultName)
{
    writeWordOf(QStringLiteral("WriteMiscDataWord"), DataAd, MemberField, DataGr, DefaultName, 64);
}

void TDataBox::wordClick(const TDataWordButton &row)
{
    const QString method = row.button + QStringLiteral("Click");
    QPushButton *b = WordButton(row.button);
    // A field number of 0 means that the row names no member field.
    const QString field = row.field ? QStringLiteral("StrVal%1").arg(row.field) : QString();
    int dataAd = row.dataAd;
    QString name = row.text;
    // Settles the name and, for Colour, the byte. For MemberPreset the project's preset is merely
    // the default: with field 3, a filled StrVal3 of the target wins over PRESET3.
    switch (row.rule) {
    case TWordName::None:
        return;
    case TWordName::Fixed:
    case TWordName::MemberField:
        break;
    case TWordName::Caption:
        name = b->text();
        break;
    case TWordName::MemberPreset:
        name = projectPreset(row.field);
        break;
    case TWordName::ProjectPreset:
        name = row.text + projectPreset(row.field);
        break;
    case TWordName::Label:
        // Takes the label's present text, so what prepareHVQ() or prepareHQI() put there becomes
        // the name.
        name = row.text + findChild<QLabel *>(QStringLiteral("lbl") + row.button)->text();
        break;
    case TWordName::Colour:
        dataAd = cmbRGBWSelectColor->currentIndex();
        if (dataAd < 0)
            return; // no colour chosen: nothing to write
        break;
    }
    // The other rules pass an empty field name, which makes writeWordOf() take the name settled
    // above without looking at the target's row.
    const bool fromMember = row.rule == TWordName::MemberField || row.rule == TWordName::MemberPreset;
    // A function of 0 in the table means none, and FUNCTION then keeps its value.
    writeWordOf(method, dataAd, fromMember ? field : QString(), row.dataGr, name,
                row.function ? std::optional<int>(row.function) : std::nullopt);
}

void TDataBox::btnOkClick()
{
    // In the other modes OK just closes, without a write.
    if (RetVal != 2) {
        close();
        return;
    }
    TWord w;
    // One bit per pair of radio buttons. Minutes with a reloadable timer gives 1 + 8 = 9; all four
    // give 15, the highest group write() accepts.
    w.dataGr = (rbMin->isChecked() ? 1 : 0) | (rbTimF->isChecked() ? 2 : 0) | (rbNC->isChecked() ? 4 : 0)
        | (rbH->isChecked() ? 8 : 0);
    w.dataAd = tbTimerVal->value();
    w.name = rbSec->isChecked() ? QStringLiteral("Tijd in seconden") : QStringLiteral("Tijd in minuten");
    writeAndClose(QStringLiteral("btnOkClick"), w);
}

void TDataBox::btnOKPctClick()
{
    const QString method = QStringLiteral("btnOKPctClick");
    TWord w;
    w.dataAd = tbPercent->value();
    w.name = QStringLiteral("DimProcent");
    // Here one word is enough: group 0 and the percentage itself, after which the cursor goes on
    // two rows.
    if (m_target.version.startsWith(QLatin1String("GLW1K"))) {
        w.dataGr = 0;
        writeAndClose(method, w);
        return;
    }
    // A channel of a legacy dimmer: the level to its channel (addresses 14
    // to 18 are channels 0 to 4), then a Dimmer command to the group's
    // level address 28.
    if (m_target.address >= 14 && m_target.address <= 18)
        w.dataGr = m_target.address - 14;
    if (!write(method, w))
        return;
    // Has no name, so the command line keeps its DATANAME.
    TWord command;
    command.function = 128;
    command.dataGr = m_target.group;
    command.dataAd = 28;
    // Offset 1 counts from the data line, to which write() first returns. If this second write
    // fails, the level already posted stays.
    if (!write(method, command, 1))
        return;
    close();
}

void TDataBox::ShowTimerValue()
{
    const int v = tbTimerVal->value();
    // 125 shows as "2:05 min." when counting seconds and as "2:05 uur" when counting minutes.
    lblTimerVal->setText(QString::asprintf(rbSec->isChecked() ? "%d:%.2d min." : "%d:%.2d uur", v / 60, v % 60));
}

void TDataBox::tbPercentTracking()
{
    const int v = tbPercent->value();
    // Level 32 of 63 is 50.8 and shows as 51%; level 3 is 4.8 and shows as 05%. A GLW1K's value
    // already is the percentage.
    const double shown = m_target.version.startsWith(QLatin1String("GLW1K")) ? v : v / 63.0 * 100.0;
    lblPercentage->setText(QStringLiteral("%1%").arg(qRound(shown), 2, 10, QLatin1Char('0')));
}

// ------------------------------------------------------------ closing

void TDataBox::done(int result)
{
    // First, so the dialog is already hidden when FormClose() closes the picker.
    QDialog::done(result);
    FormClose();
}

void TDataBox::FormClose()
{
    if (!m_shown)
        return;
    // Cleared before the picker is told to close, so that a PickerClosed() coming back from it
    // finds nothing to do.
    m_shown = false;
    if (!m_written)
        standOnLine(); // the editor finds its cursor on the data line
    // Closing the picker shows the calling editor again (ActivateAFrame);
    // a second activation here would make it program its lines twice.
    page_.Guard(QStringLiteral("FormClose"), [] {
        if (TframeInsertMember *picker = TframeInsertMember::Instance())
            picker->CloseTheForm();
    });
}

void TDataBox::PickerClosed()
{
    if (!m_shown)
        return;
    // As in FormClose(), a second closing route for the same opening returns at the test above.
    m_shown = false;
    if (!m_written)
        standOnLine();
    // hide() does not pass through done(), so the picker, which is closing already, is not asked
    // to close again.
    hide();
}
