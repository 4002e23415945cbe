/*
 * Builds and runs the four-line editor for a button's actions, and sends those lines to the bus
 * for the live test. The editing methods work through the cursor: position() moves the shared
 * action dataset to a line, RetLine remembers which one, and the function and flank panels write
 * to RetLine when a choice is clicked. Choosing a target takes two calls: ChooseTarget saves the
 * old values and opens the picker, and Returned, run when the editor is shown again, puts them
 * back if nothing was picked. Lines are numbered 1 to 4 in the methods and 0 to 3 in the control
 * arrays.
 */
#include "app/MTActionPanel.h"
#include "app/MTButtonList.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/WrapLabel.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

using trv::DataSet;

namespace {

// Appends the button to l, so the order of the calls in the constructor is the order of the icons
// along the line.
QPushButton *lineIcon(QWidget *parent, QHBoxLayout *l, const QString &name, const QString &glyph, const QString &hint)
{
    QPushButton *b = trv::ui::button(parent, name, glyph, hint);
    b->setFixedSize(24, 24);
    // The glyph needs the whole of the small button.
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    l->addWidget(b);
    return b;
}

// The frame is a child of owner and is put in no layout, so openOver can move it freely. It starts
// hidden. body and close are handed back through the references, and the caller connects the close
// button.
QFrame *overPanel(QWidget *owner, const char *name, const char *closeName, const QString &title, QVBoxLayout *&body,
                  QPushButton *&close)
{
    auto *f = trv::ui::named<QFrame>(owner, QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    body = new QVBoxLayout(f);
    auto *t = new QHBoxLayout;
    auto *lbl = new QLabel(title, f);
    QFont ft = lbl->font();
    ft.setBold(true);
    lbl->setFont(ft);
    t->addWidget(lbl, 1);
    close = trv::ui::button(f, QLatin1String(closeName), QStringLiteral("\u2715"), QStringLiteral("Sluiten"));
    close->setFixedSize(26, 26);
    t->addWidget(close);
    body->addLayout(t);
    f->hide();
    return f;
}

} // namespace

TMTActionPanel::TMTActionPanel(QWidget *owner, QWidget *layout, TEditorPage &page, const TMTActionTraits &traits)
    : QFrame(owner), m_owner(owner), m_layout(layout), m_page(page), m_traits(traits)
{
    setObjectName(QStringLiteral("rectActions"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    // Controls are indexed from 0 but named from 1: i = 0 makes rectLine1, imgDelete1 and so on.
    for (int i = 0; i < 4; ++i) {
        const QString nr = QString::number(i + 1);
        rectLine[size_t(i)] = trv::ui::named<QFrame>(this, QStringLiteral("rectLine") + nr);
        auto *h = new QHBoxLayout(rectLine[size_t(i)]);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        imgDelete[size_t(i)] = lineIcon(rectLine[size_t(i)], h, QStringLiteral("imgDelete") + nr, QStringLiteral("\u2212"),
                                        QStringLiteral("Wis deze actie"));
        imgEdit[size_t(i)] = lineIcon(rectLine[size_t(i)], h, QStringLiteral("imgEdit") + nr, QStringLiteral("\u270E"),
                                      QStringLiteral("Wijzig deze actie"));
        // The line's height follows its text at the width the label really
        // gets, a word longer than that width (the selected line's letters
        // are larger) wrapping too: asking for its longest word, the line
        // would ask more width than the panel has once the function button
        // shows, and be given the height of that width, its last lines cut.
        lblAction[size_t(i)] = new trv::ui::WrapLabel(rectLine[size_t(i)], QStringLiteral("lblAction") + nr);
        // A QLabel has no signal for a plain click, so presses on the text reach the panel through
        // eventFilter.
        lblAction[size_t(i)]->installEventFilter(this);
        h->addWidget(lblAction[size_t(i)], 1);
        imgFunction[size_t(i)] = lineIcon(rectLine[size_t(i)], h, QStringLiteral("imgFunction") + nr, QStringLiteral("f"),
                                          QStringLiteral("Pas de functie van deze actie aan"));
        imgFlank[size_t(i)] = lineIcon(rectLine[size_t(i)], h, QStringLiteral("imgFlank") + nr, QStringLiteral("\u2195"),
                                       QStringLiteral("Pas de flank van deze actie aan"));
        cbOnOff[size_t(i)] = trv::ui::checkBox(rectLine[size_t(i)], QStringLiteral("cbOnOff") + nr);
        h->addWidget(cbOnOff[size_t(i)]);
        v->addWidget(rectLine[size_t(i)]);
        // The handlers count lines from 1. n is captured by value, so each button keeps the number
        // of its own line.
        const int n = i + 1;
        connect(imgDelete[size_t(i)], &QPushButton::clicked, this, [this, n] { DeleteLine(n); });
        connect(imgEdit[size_t(i)], &QPushButton::clicked, this, [this, n] { ChooseTarget(n); });
        connect(imgFunction[size_t(i)], &QPushButton::clicked, this, [this, n] { ShowFunctions(n); });
        connect(imgFlank[size_t(i)], &QPushButton::clicked, this, [this, n] { ShowFlanks(n); });
        // toggled also fires when Fill sets the box from code; OnOffChange ignores it while
        // Loading is set.
        connect(cbOnOff[size_t(i)], &QCheckBox::toggled, this, [this, n] { OnOffChange(n); });
        imgFunction[size_t(i)]->hide();
    }
    auto *nl = new QHBoxLayout;
    imgNewAction = trv::ui::button(this, QStringLiteral("imgNewAction"), QStringLiteral("+"), QStringLiteral("Nieuwe actie toevoegen"));
    imgNewAction->setFixedSize(26, 26);
    imgNewAction->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    nl->addWidget(imgNewAction);
    lblNoActions = trv::ui::label(this, QStringLiteral("lblNoActions"), kNoLines);
    lblNoActions->setWordWrap(true);
    nl->addWidget(lblNoActions, 1);
    v->addLayout(nl);
    connect(imgNewAction, &QPushButton::clicked, this, [this] { NewAction(); });
    // Both panels are made on owner and not inside this widget, because they lie over the whole
    // editor.
    buildFunctions(owner);
    buildFlanks(owner);
}

void TMTActionPanel::buildFunctions(QWidget *owner)
{
    QVBoxLayout *body = nullptr;
    rectFunctions = overPanel(owner, "rectFunctions", "imgCloseFunctions", QStringLiteral("Pas de functie aan"), body, imgCloseFunctions);
    auto *warn = new QLabel(QStringLiteral("Enkel voor ervaren gebruikers"), rectFunctions);
    warn->setStyleSheet(QStringLiteral("color: #dc143c;"));
    body->addWidget(warn);
    lbFunctions = trv::ui::named<QListWidget>(rectFunctions, QStringLiteral("lbFunctions"));
    lbFunctions->addItems(ZavCStuff::instance().FunctionList);
    body->addWidget(lbFunctions);
    rectFunctions->setFixedSize(240, 360);
    // The row itself is the choice, so the order of FunctionList decides which number
    // ChooseFunction stores.
    connect(lbFunctions, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { ChooseFunction(lbFunctions->row(it)); });
    connect(imgCloseFunctions, &QPushButton::clicked, this, [this] { closeOver(rectFunctions); });
    trv::ui::closeOnEscape(rectFunctions, [this] { closeOver(rectFunctions); });
}

void TMTActionPanel::buildFlanks(QWidget *owner)
{
    QVBoxLayout *body = nullptr;
    rectFlank = overPanel(owner, "rectFlank", "imgCloseFlank", QStringLiteral("Kies een flank"), body, imgCloseFlank);
    tcFlank = trv::ui::named<QStackedWidget>(rectFlank, QStringLiteral("tcFlank"));
    // Adds a page to the stack and returns its layout. The order of the calls matters: the input
    // page gets index 0 and the output page index 1, and ShowFlanks picks the page by those
    // numbers.
    auto page = [&](const QString &title) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->addWidget(new QLabel(title, w));
        tcFlank->addWidget(w);
        return l;
    };
    QVBoxLayout *in = page(QStringLiteral("Aansluiting als ingang:"));
    btnFlankPress = trv::ui::button(rectFlank, QStringLiteral("btnFlankPress"), QStringLiteral("Indrukken contact"));
    btnFlankPressRelease = trv::ui::button(rectFlank, QStringLiteral("btnFlankPressRelease"), QStringLiteral("Indrukken en loslaten contact"));
    btnFlankRelease = trv::ui::button(rectFlank, QStringLiteral("btnFlankRelease"), QStringLiteral("Loslaten contact"));
    // Adding a button to the page's layout also makes the page its parent, so the button is shown
    // and hidden with that page.
    for (QPushButton *b : {btnFlankPress, btnFlankPressRelease, btnFlankRelease})
        in->addWidget(b);
    in->addStretch();
    QVBoxLayout *out = page(QStringLiteral("Aansluiting als uitgang:"));
    btnFlankOutput = trv::ui::button(rectFlank, QStringLiteral("btnFlankOutput"), QStringLiteral("Uitgang (LED,...)"));
    btnFlankInvers = trv::ui::button(rectFlank, QStringLiteral("btnFlankInvers"), QStringLiteral("Uitgang invers"));
    btnFlankInvers->setEnabled(false);
    out->addWidget(btnFlankOutput);
    out->addWidget(btnFlankInvers);
    out->addStretch();
    body->addWidget(tcFlank);
    rectFlank->setFixedSize(280, 220);
    // The number beside each button is the value written to FLANK. The live test sends only flanks
    // 0, 1 and 2, so a line set to 9 or 10 is passed over there.
    const std::pair<QPushButton *, int> choices[] = {
        {btnFlankPress, 1}, {btnFlankPressRelease, 2}, {btnFlankRelease, 0}, {btnFlankOutput, 9}, {btnFlankInvers, 10}};
    for (const auto &[b, flank] : choices) {
        // Captured by value, since choices no longer exists when a click arrives.
        const int f = flank;
        connect(b, &QPushButton::clicked, this, [this, f] { ChooseFlank(f); });
    }
    connect(imgCloseFlank, &QPushButton::clicked, this, [this] { closeOver(rectFlank); });
    trv::ui::closeOnEscape(rectFlank, [this] { closeOver(rectFlank); });
}

void TMTActionPanel::openOver(QFrame *panel)
{
    // The choice made in the panel is written to RetLine, so another line must not be selected
    // while it is open. m_layout may be null, and then nothing is disabled.
    if (m_layout)
        m_layout->setEnabled(false);
    // Centred on the editor: the 240 x 360 function list over a 1000 x 700 owner comes to (380,
    // 170).
    panel->move((m_owner->width() - panel->width()) / 2, (m_owner->height() - panel->height()) / 2);
    // Painted at each opening, so the panel takes the accent colour of that moment.
    mtbuttons::PaintPopup(panel);
    panel->show();
    panel->raise();
}

// Enables the layout without looking whether the other panel is open, so close one panel before
// opening the other.
void TMTActionPanel::closeOver(QFrame *panel)
{
    panel->hide();
    if (m_layout)
        m_layout->setEnabled(true);
}

// Also enables the main layout when neither panel was open.
void TMTActionPanel::ClosePanels()
{
    closeOver(rectFunctions);
    closeOver(rectFlank);
}

// Both the caller and the trait must allow it: where functionIcons is false, the icons stay hidden
// whatever is asked.
void TMTActionPanel::SetFunctionsAllowed(bool allowed)
{
    m_functionsAllowed = allowed && m_traits.functionIcons;
    for (QPushButton *b : imgFunction)
        b->setVisible(m_functionsAllowed);
}

// ------------------------------------------------------------------ lines

void TMTActionPanel::Fill()
{
    // Needed for the whole fill: setChecked below can fire toggled, and OnOffChange would then
    // write to the dataset that is being read.
    const TLoadingScope loading(Loading);
    DataSet *ds = Actions();
    lblNoActions->hide();
    int used = 0;
    m_page.Guard(QStringLiteral("FillActions"), [&] {
        // Line i is simply the row at position i, so the filter goes off and reading starts at the
        // first row.
        ds->setFiltered(false);
        ds->first();
        // The main window's rules read the current row of SelDataSet.
        DataModuleKVS->SelDataSet = ds;
        TMainNavigation *nav = TMainNavigation::Instance();
        for (int i = 0; i < 4; ++i) {
            QString text;
            bool on = false, shown = false;
            if (i < ds->recordCount()) {
                if (i > 0)
                    ds->next();
                on = ds->fieldByName(QStringLiteral("ON_OFF")).asInteger() != 0;
                shown = nav ? nav->HideShowCheckBoxes() : true;
                text = DataModuleKVS->DisplayDetailTexts(true, true);
            }
            cbOnOff[size_t(i)]->setChecked(on);
            cbOnOff[size_t(i)]->setVisible(shown);
            lblAction[size_t(i)]->setText(text);
            // A line without a target collapses.
            rectLine[size_t(i)]->setVisible(!text.isEmpty());
            // A used line is at least 18 high and grows with its text (the
            // selected line's is larger).
            if (text.isEmpty()) {
                rectLine[size_t(i)]->setFixedHeight(0);
            } else {
                // setFixedHeight(0) sets the minimum and the maximum, so both have to be set again
                // when a collapsed line gets a text.
                rectLine[size_t(i)]->setMinimumHeight(18);
                rectLine[size_t(i)]->setMaximumHeight(QWIDGETSIZE_MAX);
            }
            if (!text.isEmpty())
                ++used;
        }
    });
    imgNewAction->setVisible(used < 4);
    lblNoActions->setVisible(used == 0);
    // The loop leaves the dataset on the last row it read; this takes it back to RetLine and
    // renews the highlight.
    SelectLine(RetLine);
}

// Puts the action dataset on line n by counting rows from the first, with the filter off. The
// result of moveBy is compared with the distance asked for: with two rows, position(3) asks for 2,
// can move only 1 and returns false. An empty dataset gives false as well, so callers test the
// result before they write.
bool TMTActionPanel::position(int n)
{
    bool ok = false;
    m_page.Guard(QStringLiteral("SelectLine"), [&] {
        DataSet *ds = Actions();
        ds->setFiltered(false);
        ds->first();
        ok = !ds->isEmpty() && ds->moveBy(n - 1) == n - 1;
    });
    return ok;
}

void TMTActionPanel::SelectLine(int n)
{
    RetLine = std::clamp(n, 1, 4);
    for (int i = 0; i < 4; ++i) {
        QLabel *l = lblAction[size_t(i)];
        // Each label starts again from the panel's own font and palette, which is what takes the
        // highlight off the line that had it before.
        QFont f = font();
        QPalette p = palette();
        if (i + 1 == RetLine) {
            f.setBold(true);
            f.setUnderline(true);
            f.setPointSize(14);
            p.setColor(QPalette::WindowText, mtbuttons::Accent());
        }
        l->setFont(f);
        l->setPalette(p);
    }
    position(RetLine);
}

// With OnChanged set, refreshing is left to the editor and Fill is not called from here; without
// it the panel fills itself.
void TMTActionPanel::changed()
{
    if (OnChanged)
        OnChanged();
    else
        Fill();
}

// The first half of a pick: saves line n, gives it starting values and opens the picker; Returned
// is the second half. Each early return calls made first, so a button that was created for this
// pick does not stay behind without a target.
void TMTActionPanel::ChooseTarget(int n, std::function<bool()> made)
{
    // A pick that cannot be made leaves nothing made for it.
    auto undoMade = [&] {
        if (made)
            made();
    };
    DataSet *ds = Actions();
    if (!ds || !ds->active() || ds->isEmpty()) {
        trv::prompts().message(kIncomplete);
        undoMade();
        return;
    }
    TframeInsertMember *picker = TframeInsertMember::Instance();
    if (!picker) {
        trv::logError(m_page.Where(QStringLiteral("ChooseTarget")), QStringLiteral("no action-target picker"));
        undoMade();
        return;
    }
    // Pick is given neither the editor nor the dataset, so both are put in the data module before
    // it opens.
    DataModuleKVS->RetForm = m_traits.editorKey;
    DataModuleKVS->SelDataSet = ds;
    SelectLine(n);
    const std::initializer_list<const char *> fields = {"ACTIONID", "FUNCTION", "FLANK", "ON_OFF", "DATAAD", "DATAGR", "DATANAME"};
    // Saved before the edit below, so a cancelled pick brings back the old flank and on/off state
    // and not the starting values.
    m_pick.Remember(fields);
    if (!m_page.Edit(ds, QStringLiteral("ChooseTarget"), [&] {
            // Starting values for the new target: flank 1, the same as btnFlankPress, and -1 for
            // on.
            ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(1);
            ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        })) {
        m_pick.Forget();
        undoMade();
        return;
    }
    // From here on m_pick holds made. It has been moved from, so undoMade can no longer be used.
    m_pick.MadeForThePick(std::move(made));
    m_later.clear();
    if (m_traits.clearsLaterLines)
        m_page.StoreTogether(QStringLiteral("ChooseTarget/Later"), [&] {
            // The lines after it are emptied, flank too, nothing sent, in
            // one commit; the function chosen writes the lines it needs.
            for (int i = n + 1; i <= ds->recordCount(); ++i)
                if (position(i) && dmBusConnection) {
                    m_later.emplace_back().Remember(fields);
                    dmBusConnection->ClearADataLine(true, false, false);
                }
        });
    // The loop above left the dataset on a later line, while REGISTER below must be read from line
    // n.
    position(n);
    // Register 4 is the last line, with none after it for a function that needs more, so the
    // picker is held to one line.
    const bool oneLine = ds->fieldByName(QStringLiteral("REGISTER")).asInteger() == 4;
    ZavCStuff::instance().SelPermission = 0;
    // Tells Returned that a pick is under way; without it nothing would be restored.
    DoRefill = true;
    picker->Pick(TPickRequest::Line, 0, {.SelectOneLine = oneLine});
}

// Ends the pick begun by ChooseTarget. When a target was chosen, or no pick was under way, the
// saved values are just dropped.
void TMTActionPanel::Returned()
{
    if (DoRefill && m_pick.Cancelled()) {
        // What was made for the pick goes whole, its later lines with it.
        const bool made = m_pick.MadeForIt();
        // With made true the later lines are not restored one by one, because they belong to the
        // new button that is taken away as a whole.
        m_pick.Restore(m_page.Where(QStringLiteral("ActivateTheForm")));
        if (!made)
            for (TPickHandOver &line : m_later)
                line.Restore(m_page.Where(QStringLiteral("ActivateTheForm")));
    }
    m_pick.Forget();
    m_later.clear();
    DoRefill = false;
}

void TMTActionPanel::NewAction(std::function<bool()> made)
{
    DataSet *ds = Actions();
    int free = 0;
    m_page.Guard(QStringLiteral("imgNewActionClick"), [&] {
        ds->setFiltered(false);
        int n = 1;
        for (ds->first(); !ds->eof() && n <= 4; ds->next(), ++n)
            if (ds->fieldByName(QStringLiteral("ACTIONID")).asString().isEmpty()) {
                free = n;
                break;
            }
    });
    if (!free && ds && ds->active() && !ds->isEmpty()) {
        if (made)
            made(); // all four lines have a target: nothing to pick for
        return;
    }
    // When free is still 0 here, the dataset is one that ChooseTarget turns down itself: it shows
    // kIncomplete and undoes made.
    ChooseTarget(free ? free : 1, std::move(made));
}

// ClearADataLine is given neither dataset nor line number, so SelDataSet and the current row are
// set first. The display is refreshed even when the line could not be reached.
void TMTActionPanel::DeleteLine(int n)
{
    DataModuleKVS->SelDataSet = Actions();
    SelectLine(n);
    m_page.Guard(QStringLiteral("DeleteLine"), [&] {
        if (dmBusConnection && position(n))
            dmBusConnection->ClearADataLine(true, false, false);
    });
    changed();
}

void TMTActionPanel::ShowFunctions(int n)
{
    SelectLine(n);
    // This must come before openOver: closing a panel enables the main layout, which has to stay
    // disabled under the open one.
    closeOver(rectFlank);
    lbFunctions->clearSelection();
    // The list opens with no entry marked, so it does not show which function the line has now.
    lbFunctions->setCurrentRow(-1);
    openOver(rectFunctions);
}

void TMTActionPanel::ChooseFunction(int k)
{
    // The Program function, or no entry, is no choice.
    if (k < 0 || k >= 15)
        return;
    DataSet *ds = Actions();
    // Entries 0 to 14 are stored as 0 to 224 in steps of 16, and send adds that to Agr: entry 3 is
    // stored as 48, which with Agr 2 gives 50.
    if (position(RetLine))
        m_page.Edit(ds, QStringLiteral("lbFunctionsClick"), [&] { ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16 * k); });
    closeOver(rectFunctions);
    changed();
}

void TMTActionPanel::ShowFlanks(int n)
{
    SelectLine(n);
    closeOver(rectFunctions);
    // -1 remains when the field cannot be read. For that value, and others outside 0 to 4, 9 and
    // 10, the panel opens on the page it showed last.
    int flank = -1;
    m_page.Guard(QStringLiteral("ShowFlanks"), [&] { flank = Actions()->fieldByName(QStringLiteral("FLANK")).asInteger(); });
    if (flank == 9 || flank == 10)
        tcFlank->setCurrentIndex(1);
    else if (flank >= 0 && flank <= 4)
        tcFlank->setCurrentIndex(0);
    openOver(rectFlank);
}

// Writes to RetLine, the line that ShowFlanks selected when it opened the panel.
void TMTActionPanel::ChooseFlank(int flank)
{
    DataSet *ds = Actions();
    if (position(RetLine))
        m_page.Edit(ds, QStringLiteral("FlankClick"), [&] { ds->fieldByName(QStringLiteral("FLANK")).setAsInteger(flank); });
    closeOver(rectFlank);
    changed();
}

void TMTActionPanel::OnOffChange(int n)
{
    if (Loading)
        return;
    const bool on = cbOnOff[size_t(n - 1)]->isChecked();
    SelectLine(n);
    DataSet *ds = Actions();
    // Stored as -1 for on and 0 for off, while Fill takes any value but 0 as on. changed() is not
    // called: the box already shows the new state.
    if (position(n))
        m_page.Edit(ds, QStringLiteral("cbOnOffChange"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); });
}

// Selects the clicked line and then searches for or opens its target. Qt delivers an ordinary
// press before the double-click event, so a double click starts the search first and the edit
// after it. Presses handled here go no further; other events of the labels go on to the base
// class.
bool TMTActionPanel::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 4; ++i) {
        if (watched != lblAction[size_t(i)])
            continue;
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            break;
        // Has to come before the read, because it makes this line the current row from which
        // ACTIONID is taken.
        SelectLine(i + 1);
        QString target;
        m_page.Guard(QStringLiteral("lblActionMouseDown"), [&] { target = Actions()->fieldByName(QStringLiteral("ACTIONID")).asString(); });
        TMainNavigation *nav = TMainNavigation::Instance();
        if (!nav || target.isEmpty())
            return true;
        // A press finds where the target is used, a double click opens it.
        if (event->type() == QEvent::MouseButtonDblClick)
            nav->LaunchTheEdit(target);
        else
            nav->LaunchTheSearch(target, false);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// -------------------------------------------------------------- live test

void TMTActionPanel::send(const QString &button, const QString &filter, bool erase)
{
    m_page.Guard(QStringLiteral("LiveTest"), [&] {
        DataSet *ds = Actions();
        // A cursor of its own: the editor's dataset keeps its filter and row.
        auto lines = ds->clone(true);
        // Sorted by REGISTER within the button, so the words go out in the order of the lines.
        lines->setIndexFieldNames(QStringLiteral("BUTTON;REGISTER"));
        // The parentheses keep an "or" inside the given filter from letting through lines of other
        // buttons.
        lines->setFilter(trv::filters::allOf({trv::filters::equals(QStringLiteral("Button"), button), QLatin1Char('(') + filter + QLatin1Char(')')}));
        lines->setFiltered(true);
        for (lines->first(); !lines->eof(); lines->next()) {
            // Holds whatever the filter lets through: a line with flank 9, an output, is passed
            // over.
            const int flank = lines->fieldByName(QStringLiteral("FLANK")).asInteger();
            if (flank < 0 || flank > 2)
                continue;
            const int lsb = lines->fieldByName(QStringLiteral("Aad")).asInteger();
            const int msb = lines->fieldByName(QStringLiteral("Agr")).asInteger() + lines->fieldByName(QStringLiteral("FUNCTION")).asInteger();
            if (dmBusConnection)
                dmBusConnection->SendData(lsb, msb, erase);
        }
    });
}

// The lines are sent before the button's file is looked up, so a missing file or a failing opener
// does not hold back the bus words.
void TMTActionPanel::LivePress(const QString &button)
{
    send(button, m_traits.pressFilter, true);
    QString startIt;
    m_page.Guard(QStringLiteral("LiveTest/StartIt"), [&] {
        // The button dataset is the master of the action dataset. locate makes this button its
        // current row and, unlike the cloned cursor in send, moves the editor's own dataset.
        DataSet *buttons = Actions()->masterSource();
        if (buttons && buttons->locate(QStringLiteral("NAME"), {button}))
            startIt = buttons->fieldByName(QStringLiteral("STARTIT")).asString();
    });
    if (startIt.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(startIt);
    // Only a local file can be checked beforehand; other urls go straight to the opener.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        trv::logError(m_page.Where(QStringLiteral("LiveTest/StartIt")), QStringLiteral("no such file: ") + startIt);
        return;
    }
    std::function<bool(const QUrl &)> open = StartItOpener;
    if (!open)
        open = [](const QUrl &u) { return QDesktopServices::openUrl(u); };
    if (!open(url))
        trv::logError(m_page.Where(QStringLiteral("LiveTest/StartIt")), QStringLiteral("could not open ") + startIt);
}

void TMTActionPanel::LiveRelease(const QString &button)
{
    send(button, kReleaseFilter, false);
}
