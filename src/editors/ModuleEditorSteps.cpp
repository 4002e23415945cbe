/*
 * Builds the shared parts of the module editors: a header with help, lines that show the rows of
 * an action table, and rows of test buttons. TEditorLines divides the table into sections, each a
 * filter plus a list of line controls, and FillSection puts rows on screen. A click selects a line
 * by RetLine and the current section, then moves the table's cursor there before it shows, edits,
 * clears or programs the row. Choosing a target takes two steps: InsertALine hands the line to the
 * picker, and PickerReturned settles the outcome when the editor is shown again. The sections
 * share one filter and one cursor through DataModuleKVS->SelDataSet, so code that needs a certain
 * row has to position on it first.
 */
#include "editors/ModuleEditorSteps.h"

#include "actions/LogicBlocks.h"
#include "actions/VirtBlocks.h"
#include "bus/BusSequence.h"
#include "bus/FlankCodes.h"
#include "bus/ModuleMemoryWriter.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/QrImage.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kStepsIncomplete = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
// An editor image is a symbol button in its least width.
constexpr int kEditorImageWidth = trv::ui::kSymbolButtonWidth;

QPushButton *image(QWidget *parent, const QString &name, const QString &glyph, const QString &hint)
{
    return EditorImage(parent, name, glyph, hint);
}

} // namespace

// The fixed width keeps images in one column and matches EditorImageRoom, which stands in where a
// line has no image.
QPushButton *EditorImage(QWidget *parent, const QString &name, const QString &glyph, const QString &hint)
{
    QPushButton *b = button(parent, name, glyph, hint);
    b->setFlat(true);
    b->setFixedWidth(kEditorImageWidth);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QWidget *EditorImageRoom(QWidget *parent)
{
    // A widget, not a spacing: a layout puts its spacing beside it as it
    // does beside the image.
    auto *room = new QWidget(parent);
    room->setFixedWidth(kEditorImageWidth);
    return room;
}

// The glyph is left empty because the icon, looked up by its picture name, takes its place.
QPushButton *EditorPicture(QWidget *parent, const QString &name, const QString &picture, const QString &hint)
{
    QPushButton *b = EditorImage(parent, name, QString(), hint);
    b->setIcon(ZavPictures::instance().Icon(picture));
    return b;
}

// ---------------------------------------------------------------------------
// Action sections

ZavBusConnection &RequiredLink()
{
    // For callers that need the link to go on: a missing one becomes an exception, so the
    // reference returned is valid. Call it where exceptions are caught.
    if (!dmBusConnection)
        throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
    return *dmBusConnection;
}

// The milder form of RequiredLink: a missing link is logged under the caller's name and null comes
// back, so the caller has to test the result.
ZavBusConnection *LinkOrLog(const QString &where)
{
    if (!dmBusConnection)
        trv::logError(where, QStringLiteral("no bus link"));
    return dmBusConnection;
}

// Takes the section filter off the table so that a new member is not looked at through the last
// section's filter. A null or closed table is skipped.
void BeginSelectTheMember(const TEditorPage &page, trv::DataSet *ds)
{
    HideVersionIndicator();
    if (ds && ds->active())
        page.Guard(QStringLiteral("SelectTheMember"), [ds] { ds->setFiltered(false); });
}

// False means that nothing was stored, which includes the case that the flag already had the
// wanted value; do not read it as an error.
bool SetMemberFlag(const TEditorPage &page, const QString &field, bool on, const QString &method)
{
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!m || !m->active() || m->isEmpty())
        return false;
    // Compares as on or off, not as numbers: a stored 1 with on = true counts as equal and is not
    // rewritten to -1. This spares an edit of the member when nothing changes.
    if ((trv::currentInt(m, field) != 0) == on)
        return false;
    return page.Edit(m, method, [m, field, on] { m->fieldByName(field).setAsInteger(on ? -1 : 0); });
}

// Both ends belong to the section: 1 and 8 give "ActionNr >=1 and ActionNr <= 8", while 5 and 5
// give "ActionNr = 5".
QString SectionFilter(int first, int last)
{
    if (first == last)
        return QStringLiteral("ActionNr = %1").arg(first);
    return QStringLiteral("ActionNr >=%1 and ActionNr <= %2").arg(first).arg(last);
}

// A text without a readable version counts as version 1, so comparisons with a least version treat
// such a module as the oldest kind and not as the NoVersionNr marker.
int FirmwareNumber(const QString &version)
{
    const int n = ZavCStuff::VersionNrFromText(version);
    return n == ZavCStuff::NoVersionNr ? 1 : n;
}

// ---------------------------------------------------------------------------
// Header and help

TEditorHeader BuildEditorHeader(QWidget *parent, const QString &origin, const TEditorHelp &help)
{
    // The row and its texts, program button and help button are made on each call; the rows menu,
    // the QR button and the data sheet button only when help supplies something for them. Code
    // that uses those three has to allow for their absence.
    TEditorHeader h;
    h.row = named<QWidget>(parent, QStringLiteral("rectHeader"));
    auto *l = new QHBoxLayout(h.row);
    l->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    h.lblOrigin = label(h.row, QStringLiteral("lblOrigin"), origin);
    QFont f = h.lblOrigin->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    h.lblOrigin->setFont(f);
    // A long title wraps rather than widen the window (in another language
    // it can be longer).
    h.lblOrigin->setWordWrap(true);
    // A long member name ends in "…" rather than widen the window.
    h.lblModuleName = new trv::ui::ElideLabel(h.row, QStringLiteral("lblModuleName"));
    texts->addWidget(h.lblOrigin);
    texts->addWidget(h.lblModuleName);
    // The stretch of 1 gives the texts the spare width and keeps the buttons at the right edge.
    l->addLayout(texts, 1);
    h.imgProgSection = button(h.row, QStringLiteral("imgProgSection"), QStringLiteral("\u21E9 Programmeer"), help.programHint);
    l->addWidget(h.imgProgSection);
    h.imgHelp = image(h.row, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    l->addWidget(h.imgHelp);
    // Copied because help is only a reference and the click comes after this function has
    // returned; the other handlers below copy their values for the same reason.
    const QString page = help.helpPage;
    QObject::connect(h.imgHelp, &QPushButton::clicked, h.row, [page] {
        if (!page.isEmpty())
            THelpFiles::ShowHelp(page);
    });
    if (help.createRows) {
        h.pmHelp = new QMenu(h.imgHelp);
        h.pmHelp->setObjectName(QStringLiteral("pmHelp"));
        h.mCreateDataSet = h.pmHelp->addAction(help.createRowsText);
        h.mCreateDataSet->setObjectName(QStringLiteral("mCreateDataSet"));
        const auto create = help.createRows;
        QObject::connect(h.mCreateDataSet, &QAction::triggered, h.row,
                         [create] { CreateMissingRows(create, QStringLiteral("mCreateDataSetClick")); });
        // With this policy a right click arrives as customContextMenuRequested. Its point is in
        // the button's own coordinates, hence the mapToGlobal before the menu pops up.
        h.imgHelp->setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu *menu = h.pmHelp;
        QPushButton *img = h.imgHelp;
        QObject::connect(h.imgHelp, &QWidget::customContextMenuRequested, h.row,
                         [menu, img](const QPoint &at) { menu->popup(img->mapToGlobal(at)); });
    }
    if (!help.qrLink.isEmpty()) {
        h.imgQRHelp = image(h.row, QStringLiteral("imgQRHelp"), QStringLiteral("\u25A6"), QStringLiteral("Toon de QR-code van de datasheet"));
        const QString link = help.qrLink;
        QObject::connect(h.imgQRHelp, &QPushButton::clicked, h.row, [link] { ShowQRHelp(link); });
        l->addWidget(h.imgQRHelp);
    }
    if (!help.dataSheet.isEmpty()) {
        h.imgDataSheet = EditorPicture(h.row, QStringLiteral("imgDataSheet"), QStringLiteral("DataSheet"), QStringLiteral("Datasheet"));
        const QString sheet = help.dataSheet;
        QObject::connect(h.imgDataSheet, &QPushButton::clicked, h.row, [sheet] { THelpFiles::ShowDataSheet(sheet); });
        l->addWidget(h.imgDataSheet);
    }
    return h;
}

// BuildMainArea runs first because the panel's widgets are looked up right after it. When no code
// can be made of the link, that is logged and the panel still opens with the link as text beside
// an empty picture.
void ShowQRHelp(const QString &link)
{
    TMainNavigation *nav = TMainNavigation::Instance();
    if (nav)
        nav->BuildMainArea();
    if (!nav || !nav->imgQRHelp) {
        trv::logError(QStringLiteral("imgQRHelpClick"), QStringLiteral("no QR panel"));
        return;
    }
    const QImage code = trv::ui::qrImage(link.toUtf8(), 4);
    if (code.isNull())
        trv::logError(QStringLiteral("imgQRHelpClick"), QStringLiteral("no QR code for ") + link);
    nav->imgQRHelp->setPixmap(QPixmap::fromImage(code));
    nav->QRString = link;
    if (nav->lblQRString)
        nav->lblQRString->setText(link);
    nav->ShowQR();
}

// Offers to add the rows of a member that has none. True comes back only when create ran to its
// end; existing rows, a closed table, a refusal or an exception give false, so a caller can refill
// on true alone.
bool CreateMissingRows(const std::function<void(const QString &memberId)> &create, const QString &where)
{
    if (!DataModuleKVS || !create)
        return false;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    trv::DataSet *sel = DataModuleKVS->SelDataSet;
    try {
        if (!m || !m->active() || m->isEmpty() || !sel || !sel->active())
            return false;
        // The member's rows, whatever section the editor shows.
        const QString filter = sel->filter();
        const bool filtered = sel->filtered();
        // With the filter left on, an empty section would look like a member without rows and the
        // question would come up wrongly. The filter text and its state are put back before the
        // question, so the editor's section stays as it was.
        sel->setFiltered(false);
        const bool hasRows = !sel->isEmpty();
        sel->setFilter(filter);
        sel->setFiltered(filtered);
        if (hasRows)
            return false;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
    const auto answer = trv::prompts().question(QStringLiteral("DataSet ontbreekt. Anvullen??"),
                                                int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                                trv::PromptKind::Warning);
    // Anything but Yes, such as closing the question, leaves the table untouched.
    if (answer != trv::PromptButton::Yes)
        return false;
    try {
        create(trv::currentText(m, QStringLiteral("MEMBERID")));
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Action lines

TLineControls BuildLine(QWidget *parent, const TLineNames &names, const QString &caption, const QString &hint)
{
    // The suffix makes the object names of one line differ from those of the next: suffix "3"
    // gives rectLine3, imgInsert3 and so on. Without a name for the on/off box cbOnOff is not set
    // here, and the methods that use the box test for it.
    TLineControls c;
    const QString &s = names.suffix;
    c.row = named<QWidget>(parent, QStringLiteral("rectLine") + s);
    auto *l = new QHBoxLayout(c.row);
    l->setContentsMargins(0, 0, 0, 0);
    c.lblCaption = label(c.row, QStringLiteral("lblCaption") + s, caption, hint);
    c.lblCaption->setMinimumWidth(150);
    // A line without a caption (a column of lines under one title) takes
    // no room for one: two such columns would otherwise need 300 px more
    // than they show, taken from the bus monitor once their lines fill.
    if (caption.isEmpty()) {
        c.lblCaption->setMinimumWidth(0);
        c.lblCaption->hide();
    }
    l->addWidget(c.lblCaption);
    if (!names.onOffBox.isEmpty()) {
        c.cbOnOff = checkBox(c.row, names.onOffBox, QString(), QStringLiteral("Actie aan of uit"));
        l->addWidget(c.cbOnOff);
    }
    c.imgInsert = image(c.row, QStringLiteral("imgInsert") + s, QStringLiteral("+"), QStringLiteral("Nieuwe actie toevoegen"));
    l->addWidget(c.imgInsert);
    c.loDetail = named<QWidget>(c.row, QStringLiteral("loDetail") + s);
    auto *d = new QHBoxLayout(c.loDetail);
    d->setContentsMargins(0, 0, 0, 0);
    // A member's name as long as it can be stored is cut short in its
    // line (its whole text the hint), never widening the editor.
    c.lblDetail = new trv::ui::ElideLabel(c.loDetail, QStringLiteral("lblDetail") + s);
    c.lblDetail->setMinimumHeight(18);
    c.lblDetail->setCursor(Qt::PointingHandCursor);
    d->addWidget(c.lblDetail, 1);
    c.imgEdit = image(c.loDetail, QStringLiteral("imgEdit") + s, QStringLiteral("\u270E"),
                      QStringLiteral("Voeg een andere member toe aan deze actie"));
    c.imgDelete = image(c.loDetail, QStringLiteral("imgDelete") + s, QStringLiteral("\u2715"),
                        QStringLiteral("Verwijder deze Member uit de actie"));
    d->addWidget(c.imgEdit);
    d->addWidget(c.imgDelete);
    l->addWidget(c.loDetail, 1);
    l->addStretch();
    // A new line starts as an empty one, with the insert image showing; FillSection swaps the two
    // once the line has a text.
    c.loDetail->hide();
    return c;
}

TEditorLines::TEditorLines(TEditorPage &page, TEditorState &state, QString key, QString table)
    : m_page(page), m_state(state), m_key(std::move(key)), m_table(std::move(table))
{
}

// Returns the section's index, which counts from 0 and is what the other methods take as section;
// lines count from 1. The controls must exist already, since their signals are connected here.
int TEditorLines::AddSection(int first, int last, std::vector<TLineSetup> lines, TDetailText text)
{
    m_sections.push_back(TSection{first, last, std::move(lines), text, SectionFilter(first, last), false});
    const int s = int(m_sections.size()) - 1;
    for (int n = 1; n <= int(m_sections.back().lines.size()); ++n)
        wire(s, n);
    return s;
}

// Changes which rows belong to the section, not what is on screen: call FillSection afterwards. It
// also revives a section that SetSectionLines had marked as having no rows.
void TEditorLines::SetSectionRange(int section, int first, int last)
{
    TSection &s = m_sections.at(size_t(section));
    s.first = first;
    s.last = last;
    s.filter = SectionFilter(first, last);
    s.none = false;
}

// An empty filter falls back to the section's own range. The range itself is kept, so with
// ByActionNr the lines still count from first, whatever the filter says.
void TEditorLines::SetSectionFilter(int section, const QString &filter)
{
    TSection &s = m_sections.at(size_t(section));
    s.filter = filter.isEmpty() ? SectionFilter(s.first, s.last) : filter;
    s.none = false;
}

const TLineControls &TEditorLines::Line(int line, int section) const
{
    return m_sections.at(size_t(section)).lines.at(size_t(line - 1)).controls;
}

// Gives the section a loose set of action numbers. An empty set marks it as having no rows;
// FilterSection then refuses it, although the old range and filter stay stored.
void TEditorLines::SetSectionLines(int section, const std::vector<int> &actionNrs)
{
    TSection &s = m_sections.at(size_t(section));
    std::vector<int> nrs = actionNrs;
    std::sort(nrs.begin(), nrs.end());
    s.none = nrs.empty();
    if (s.none)
        return;
    s.first = nrs.front();
    s.last = nrs.back();
    // Sorted numbers without a gap span exactly their count: 3, 4, 5 gives 5 - 3 + 1 = 3, so a
    // range filter will do. For 3 and 7 the span is 5 against a count of 2, and the filter has to
    // name the values. The test relies on the numbers being distinct.
    if (s.last - s.first + 1 == int(nrs.size())) {
        s.filter = SectionFilter(s.first, s.last);
        return;
    }
    QVariantList values;
    for (int n : nrs)
        values << n;
    s.filter = trv::filters::anyValue(QStringLiteral("ActionNr"), values);
}

// Connects whichever controls the line has. The handlers keep section and line numbers and look
// the setup up at the click, because m_sections may move its elements when another section is
// added and a stored reference would then dangle.
void TEditorLines::wire(int section, int line)
{
    const TLineSetup &setup = m_sections[size_t(section)].lines[size_t(line - 1)];
    const TLineControls &c = setup.controls;
    if (c.imgInsert)
        connect(c.imgInsert, &QPushButton::clicked, this, [this, section, line] {
            const TLineSetup &s = m_sections[size_t(section)].lines[size_t(line - 1)];
            if (s.beforeInsert)
                s.beforeInsert();
            InsertALine(line, s.pick, section);
        });
    if (c.imgEdit)
        connect(c.imgEdit, &QPushButton::clicked, this, [this, section, line] {
            InsertALine(line, m_sections[size_t(section)].lines[size_t(line - 1)].pick, section);
        });
    if (c.imgDelete)
        connect(c.imgDelete, &QPushButton::clicked, this, [this, section, line] {
            // DeleteALine has already run Refill when it returns, so afterDelete finds the lines
            // as they are after the deletion.
            DeleteALine(line, section);
            const TLineSetup &s = m_sections[size_t(section)].lines[size_t(line - 1)];
            if (s.afterDelete)
                s.afterDelete();
        });
    // toggled also fires when FillSection sets the box from its row. LineOnOff returns at once
    // while m_state.Loading is set, which keeps such a change from being stored and sent as if the
    // user had made it.
    if (c.cbOnOff)
        connect(c.cbOnOff, &QCheckBox::toggled, this, [this, section, line] { LineOnOff(line, section); });
    if (c.lblDetail) {
        // The event filter is shared by the labels of all lines; these two properties tell it
        // which line was clicked.
        c.lblDetail->setProperty("trvSection", section);
        c.lblDetail->setProperty("trvLine", line);
        c.lblDetail->installEventFilter(this);
    }
}

// Turns mouse events on a detail label into detailClicked. By default the press counts; with
// SearchOnClick it is the release, if still over the label. A double click reaches detailClicked
// twice in either mode, first as a single click and then with twice set.
bool TEditorLines::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type searchOn = SearchOnClick ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress;
    bool press = event->type() == searchOn;
    const bool twice = event->type() == QEvent::MouseButtonDblClick;
    if (press && SearchOnClick) {
        // A click ends over the label; the release of a double click is none.
        auto *label = qobject_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Qt sends press, release, double click, release. The double click sets the flag, so the
        // last release is not taken for another single click, and the next line clears the flag
        // for the click after it.
        press = label && label->rect().contains(mouse->position().toPoint()) && !m_releaseEndsDoubleClick;
        m_releaseEndsDoubleClick = false;
    }
    if (twice && SearchOnClick)
        m_releaseEndsDoubleClick = true;
    if ((press || twice) && watched->property("trvLine").isValid()) {
        detailClicked(watched->property("trvSection").toInt(), watched->property("trvLine").toInt(), twice);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The order matters: RetLine and m_current say which line is meant, FocusTheLine puts the cursor
// on its row, and only then does ACTIONID belong to the line clicked.
void TEditorLines::detailClicked(int section, int line, bool twice)
{
    m_page.Guard(QStringLiteral("lblDetailClick"), [&] {
        m_state.RetLine = line;
        m_current = section;
        FocusTheLine();
        logic::ShowTarget(trv::currentText(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONID")), twice);
    });
}

trv::DataSet *TEditorLines::Lines() const
{
    return DataModuleKVS ? DataModuleKVS->DataSetByName(m_table) : nullptr;
}

// The table is opened only when it is not open yet. SelDataSet and RetForm are set last, so a
// table that is missing or fails to open leaves the previous selection in place.
bool TEditorLines::OpenLines()
{
    return m_page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        trv::DataSet *ds = Lines();
        if (!ds)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no table ") + m_table);
        if (!ds->active())
            TOpenDataSets::OpenForScreen(m_table);
        DataModuleKVS->SelDataSet = ds;
        DataModuleKVS->RetForm = m_key;
    });
}

// Shows the table through one section's filter with the cursor on the first row. True means that
// the filter is set, not that there are rows: callers still check isEmpty or eof. On false the
// table keeps the filter it had, so its rows must not be taken for this section's.
bool TEditorLines::FilterSection(int section)
{
    trv::DataSet *ds = Lines();
    if (!ds || !ds->active() || section < 0 || section >= SectionCount())
        return false;
    const TSection &s = m_sections[size_t(section)];
    if (s.none)
        return false;
    ds->setFilter(s.filter);
    ds->setFiltered(true);
    ds->first();
    return true;
}

// Walks the section's lines and rows together. A line with a text shows its detail part, one
// without shows the insert image, so just one of the two is visible. Lines beyond the last row are
// cleared in the same way.
void TEditorLines::FillSection(int section)
{
    m_page.Guard(QStringLiteral("Refill"), [&] {
        trv::DataSet *ds = Lines();
        DataModuleKVS->SelDataSet = ds;
        const bool rows = FilterSection(section);
        TMainNavigation *nav = TMainNavigation::Instance();
        const TSection &s = m_sections[size_t(section)];
        int nr = s.first;
        for (const TLineSetup &setup : s.lines) {
            const TLineControls &c = setup.controls;
            // With ByActionNr a line belongs to a fixed number: in a section from 9 the third line
            // shows ACTIONNR 11, and a missing row leaves only its own line empty. Otherwise the
            // lines take the rows in table order, and a missing row moves the later ones up.
            const bool onRow = rows && !ds->isEmpty() && (ByActionNr ? ds->locate(QStringLiteral("ACTIONNR"), {nr++}) : !ds->eof());
            QString text;
            // A line's own choice of function and flank texts goes before the section's.
            const TDetailText shows = setup.text.value_or(s.text);
            if (onRow)
                text = DataModuleKVS->DisplayDetailTexts(shows.function, shows.flank);
            if (c.cbOnOff) {
                c.cbOnOff->setChecked(onRow && trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0);
                c.cbOnOff->setVisible(onRow && nav && nav->HideShowCheckBoxes());
            }
            if (c.lblDetail)
                c.lblDetail->setText(text);
            if (c.loDetail)
                c.loDetail->setVisible(!text.isEmpty());
            if (c.imgInsert)
                c.imgInsert->setVisible(text.isEmpty());
            if (onRow && !ByActionNr)
                ds->next();
        }
    });
}

// Leaves the table filtered on the last section that could be filtered, not on the line the user
// had selected; FocusTheLine brings that one back.
void TEditorLines::FillSections()
{
    for (int s = 0; s < SectionCount(); ++s)
        FillSection(s);
}

void TEditorLines::HighlightLabel(QLabel *label, bool inFocus)
{
    logic::Highlight(label, inFocus);
}

// Sets the section's filter anew each time, since another section may have been filtered in
// between, and puts the cursor on the line's row. False means that there is no such row.
bool TEditorLines::positionOn(int line, int section)
{
    if (!FilterSection(section))
        return false;
    trv::DataSet *ds = Lines();
    if (line < 1 || ds->isEmpty())
        return false;
    if (ByActionNr)
        return ds->locate(QStringLiteral("ACTIONNR"), {m_sections[size_t(section)].first + line - 1});
    return ds->moveBy(line - 1) == line - 1;
}

int TEditorLines::FirstFreeLine(int after, int last, int section)
{
    int found = -1;
    m_page.Guard(QStringLiteral("FirstFreeLine"), [&] {
        trv::DataSet *ds = Lines();
        if (!FilterSection(section))
            return;
        for (int n = 1; n <= last && !ds->eof(); ++n, ds->next())
            if (n > after && trv::currentText(ds, QStringLiteral("ACTIONID")).isEmpty()) {
                found = n;
                return;
            }
    });
    return found;
}

// Goes through the labels of every section, so that the highlight leaves the line that had it,
// also when that was in another section. The cursor then moves to RetLine of the current section;
// false means it has no row there, which is logged.
bool TEditorLines::FocusTheLine()
{
    for (int s = 0; s < SectionCount(); ++s)
        for (int n = 1; n <= int(m_sections[size_t(s)].lines.size()); ++n)
            HighlightLabel(Line(n, s).lblDetail, s == m_current && n == m_state.RetLine);
    DataModuleKVS->SelDataSet = Lines();
    if (positionOn(m_state.RetLine, m_current))
        return true;
    trv::logError(m_page.Where(QStringLiteral("FocusTheLine")),
                  QStringLiteral("line %1 of section %2 is not there").arg(m_state.RetLine).arg(m_current));
    return false;
}

// Prepares the line and opens the picker. The choice itself comes later, through PickerReturned.
// True means that the line was handed over, not that a target was chosen; an incomplete table, no
// free line, no picker or no row gives false.
bool TEditorLines::InsertALine(int line, const TLinePick &pick, int section)
{
    bool handedOver = false;
    m_page.Guard(QStringLiteral("InsertALine"), [&] {
        DataModuleKVS->SelDataSet = Lines();
        if (!DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(kStepsIncomplete);
            return;
        }
        if (line < 1) // no free line (the caller's search found none)
            return;
        TframeInsertMember *picker = TframeInsertMember::Instance();
        if (!picker) {
            trv::logError(m_page.Where(QStringLiteral("InsertALine")), QStringLiteral("the action-target picker is not there"));
            return;
        }
        const TLineSetup &setup = m_sections.at(size_t(section)).lines.at(size_t(line - 1));
        if (setup.beforePick)
            setup.beforePick();
        DataModuleKVS->RetForm = m_key;
        m_state.RetLine = line;
        m_current = section;
        if (!FocusTheLine())
            return; // no row to preset: nothing is handed over
        // A copy, so that what adjustPick changes holds for this pick and not for the line's
        // setup. It has to run before the fields are remembered, because presetFlank decides
        // whether FLANK is among them.
        TLinePick p = pick;
        if (Writing.adjustPick)
            Writing.adjustPick(line, p);
        // A preset below 0 means none, while 0 is a value like any other. FLANK is remembered only
        // when the pick will preset it; ON_OFF and FUNCTION are remembered in both cases, so a
        // cancelled pick can put them back.
        if (p.presetFlank >= 0)
            m_pick.Remember({"ON_OFF", "FUNCTION", "FLANK"});
        else
            m_pick.Remember({"ON_OFF", "FUNCTION"});
        // The preset goes with the choice, in the picker's one post of the
        // line: a pick closed without a choice stores and sends nothing.
        p.options.preset = {{QStringLiteral("ON_OFF"), -1}};
        if (p.presetFunction >= 0)
            p.options.preset.append({QStringLiteral("FUNCTION"), p.presetFunction});
        if (p.presetFlank >= 0)
            p.options.preset.append({QStringLiteral("FLANK"), p.presetFlank});
        // Marks that a pick is under way, which PickerReturned looks for. The early returns above
        // leave it as it was, so a pick that did not start is not marked by this call.
        m_state.DoRefill = true;
        handedOver = true;
        m_chosen = p.chosen;
        picker->Pick(p.request, p.selPermission, p.options);
    });
    return handedOver;
}

// Clears the row under the cursor, by the editor's own clearLine if it has one and otherwise over
// the bus link. Refill runs in any case, so the screen shows what the table holds even when
// nothing could be cleared.
void TEditorLines::DeleteALine(int line, int section)
{
    m_page.Guard(QStringLiteral("DeleteALine"), [&] {
        m_state.RetLine = line;
        m_current = section;
        FocusTheLine();
        if (Writing.clearLine)
            Writing.clearLine();
        else if (dmBusConnection)
            dmBusConnection->ClearADataLine(Writing.clearFlank, true, Writing.clearSwitchLine);
        else
            trv::logError(m_page.Where(QStringLiteral("DeleteALine")), QStringLiteral("no bus link"));
    });
    if (Refill)
        Refill();
}

// Stores the box in the row first and programs the module after that. When the edit fails the
// method stops, so the module does not get a state that the table lacks.
void TEditorLines::LineOnOff(int line, int section)
{
    if (m_state.Loading)
        return;
    m_page.Guard(QStringLiteral("cbOnOffChange"), [&] {
        const QCheckBox *box = Line(line, section).cbOnOff;
        DataModuleKVS->SelDataSet = Lines();
        if (!positionOn(line, section))
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("line %1 is not there").arg(line));
        trv::DataSet *ds = Lines();
        const bool on = box && box->isChecked();
        if (!m_page.Edit(ds, QStringLiteral("cbOnOffChange"), [&] { ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(on ? -1 : 0); }))
            return;
        if (Writing.programLine)
            Writing.programLine();
        else if (dmBusConnection)
            dmBusConnection->ProgramALine(false);
    });
}

namespace {

// The sections one click programs (an editor may program several): what
// did not reach the module is told once, after the click.
struct TClickWrite {
    // Set by the first section of a click: the message is queued, and further sections only add to
    // the record.
    bool pending = false;
    // The link's state when the click began, before any line was written.
    bool linkUp = false;
    // At least one section of the click had a line to program; without one there is nothing to
    // tell.
    bool wrote = false;
    // Gone with the link it watches.
    QPointer<TBusHeardWatch> watch;
};

// One record for the whole program and not one per editor part, because a single click may program
// sections of several TEditorLines objects.
TClickWrite &clickWrite()
{
    static TClickWrite c;
    return c;
}

void tellClickWrite()
{
    // Takes the record and resets it in one step, before any message is shown, so that the next
    // ProgramLines call starts a fresh click.
    const TClickWrite c = std::exchange(clickWrite(), TClickWrite{});
    if (!c.wrote) {
        // Nothing was programmed, so the watch has nothing to follow and is let go without a
        // message.
        TBusHeardWatch::Drop(c.watch);
        return;
    }
    // Without a link the lines wait and the member is listed; a link that
    // breaks before the bus gave the words back lost them.
    if (!c.linkUp) {
        trv::prompts().message(TModuleMemoryWriter::TBatch::NoLinkText(), trv::PromptKind::Warning);
        return;
    }
    TBusHeardWatch::Follow(c.watch, [](int heard, int steps) {
        trv::prompts().message(TModuleMemoryWriter::TBatch::LinkLostText(heard, steps), trv::PromptKind::Warning);
    });
}

} // namespace

// Programs the rows of one section, from the first on. An editor may call it for several sections
// in one click; the messages about the link are gathered and come once.
bool TEditorLines::ProgramLines(int section)
{
    TClickWrite &click = clickWrite();
    if (!click.pending) {
        click.pending = true;
        click.linkUp = dmBusConnection && dmBusConnection->linkOpen();
        click.watch = TBusHeardWatch::Start();
        // A queued call runs when control is back in the event loop, thus after the click's
        // handler has called ProgramLines for its last section.
        QMetaObject::invokeMethod(qApp, [] { tellClickWrite(); }, Qt::QueuedConnection);
    }
    return m_page.Guard(QStringLiteral("imgProgSectionClick"), [&] {
        DataModuleKVS->SelDataSet = Lines();
        if (!FilterSection(section) || !dmBusConnection)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the section's lines cannot be programmed"));
        trv::DataSet *ds = Lines();
        // The smaller of the two counts: 8 lines on screen with 5 rows program 5, and rows beyond
        // the lines shown are left out.
        const int n = std::min(int(m_sections[size_t(section)].lines.size()), ds->recordCount());
        click.wrote = click.wrote || n > 0;
        for (int i = 0; i < n; ++i) {
            if (!Writing.programLine) {
                // The flag tells whether another line follows: for three lines it is true, true,
                // false. This branch does not move the cursor itself, while after the editor's own
                // programLine the loop has to call next().
                dmBusConnection->ProgramALine(i < n - 1);
                continue;
            }
            Writing.programLine();
            if (i < n - 1)
                ds->next();
        }
    });
}

// To be called when the editor is shown again. None means that no pick of this editor was out;
// Cancelled that the remembered fields were put back; Chosen that the new line stands and its
// follow-up has been called.
TPickerReturn TEditorLines::PickerReturned()
{
    // Taken out of the member before anything else, so the follow-up runs at most once and one
    // left by an abandoned pick does not run after a later one.
    const std::function<void()> chosen = std::exchange(m_chosen, nullptr);
    if (!m_state.DoRefill) {
        m_pick.Forget();
        return TPickerReturn::None;
    }
    // Cleared before the outcome is handled, so a second activation of the editor returns None.
    m_state.DoRefill = false;
    if (m_pick.Cancelled()) {
        // The line gets back what it had; nothing goes to the module.
        m_pick.Restore(m_page.Where(QStringLiteral("ActivateTheForm")));
        return TPickerReturn::Cancelled;
    }
    m_pick.Forget();
    // What the member follows of the new line (TLinePick::chosen).
    if (chosen)
        m_page.Guard(QStringLiteral("ActivateTheForm/Chosen"), [&] { chosen(); });
    return TPickerReturn::Chosen;
}

// When the line just chosen is firstLine and its FUNCTION is 48, the next row gets the same target
// with FUNCTION 16 and is switched on. Call it with the cursor still on the chosen row. It changes
// the table only; true tells the caller that the second row was stored and the cursor now stands
// there.
bool TEditorLines::CompleteSetResetPair(int firstLine)
{
    if (m_state.RetLine != firstLine)
        return false;
    bool done = false;
    m_page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        trv::DataSet *ds = DataModuleKVS->SelDataSet;
        TframeInsertMember *picker = TframeInsertMember::Instance();
        if (!ds || !ds->active() || ds->isEmpty() || !picker)
            return;
        if (ds->fieldByName(QStringLiteral("FUNCTION")).asInteger() != 48)
            return;
        ds->next();
        if (ds->eof()) { // the Set line was the section's last
            trv::logError(m_page.Where(QStringLiteral("ActivateTheForm")), QStringLiteral("no line after the Set line"));
            return;
        }
        const QString chosen = picker->ChoosenMember;
        done = m_page.Edit(ds, QStringLiteral("ActivateTheForm"), [&] {
            ds->fieldByName(QStringLiteral("FUNCTION")).setAsInteger(16);
            ds->fieldByName(QStringLiteral("ACTIONID")).setAsString(chosen);
            ds->fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
        });
    });
    return done;
}

// Throws like RequiredLink when there is no link; DataSelectTestRow calls it inside its try, so a
// click without a link ends in the log.
ZavBusConnection &BusLink()
{
    if (!dmBusConnection)
        throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
    return *dmBusConnection;
}

// Writes one line as two entries: target and function at ACTIONNR, the flank at the number after
// it. The number nr + 1 must therefore not belong to another line of such a table.
void ProgramFlankedLine(trv::DataSet *ds)
{
    if (!ds || !ds->active() || ds->isEmpty())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no line to write"));
    if (!dmBusConnection)
        throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
    // A line that is off is written as zeroes while its row keeps its values, so switching it on
    // again can restore it. When on, Agr and FUNCTION share a byte: Agr 2 with FUNCTION 48 sends
    // 50.
    const bool on = trv::currentInt(ds, QStringLiteral("ON_OFF")) != 0;
    const int nr = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
    dmBusConnection->SendDataSetDetailACT(
        on ? trv::currentInt(ds, QStringLiteral("Aad")) : 0,
        on ? trv::currentInt(ds, QStringLiteral("Agr")) + trv::currentInt(ds, QStringLiteral("FUNCTION")) : 0, nr);
    dmBusConnection->SendDataSetDetailACT(on ? flank::LineByte(trv::currentInt(ds, QStringLiteral("FLANK"))) : 0, 0, nr + 1);
}

// ---------------------------------------------------------------------------
// Parameters and settings

bool StoreParameterBoxes(const std::vector<std::pair<int, QCheckBox *>> &boxes, const QString &where)
{
    // The number of each pair picks the field, so 3 stores its box in PARAM3. The boxes go into
    // one edit of the member's row, and their pointers must not be null.
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    return trv::tryWriteRow(m, where, trv::RowWrite::Edit, [&] {
        for (const auto &[n, box] : boxes)
            m->fieldByName(QStringLiteral("PARAM") + QString::number(n)).setAsInteger(box->isChecked() ? -1 : 0);
    });
}

// Up to and including 60 minutes the number is shown with the caller's unit; from 61 on, and for
// values not in minutes, virt::TimerText words it.
QString ShowTimerText(int value, bool minutes, const QString &minutesUnit)
{
    if (minutes && value < 61)
        return QString::number(value) + minutesUnit;
    return virt::TimerText(value, minutes);
}

// ---------------------------------------------------------------------------
// Test buttons

namespace {

struct TTestWordRow {
    TTestWord word;
    const char *name;
    const char *caption;
};
constexpr TTestWordRow kTestWords[] = {
    {TTestWord::Reset, "btnSendReset", "Reset"},    {TTestWord::Set, "btnSendSet", "Set"},
    {TTestWord::Toggle, "btnSendToggle", "Toggle"}, {TTestWord::Status, "btnSendStatus", "Status"},
    {TTestWord::Timer, "btnSendTimer", "Timer"},    {TTestWord::Dimmer, "btnSendDimmer", "Dimmer"},
};

// Falls back to the first row for a word that is not in the table, so the reference returned is
// valid. A new word needs a row here and a case in SendTestWord.
const TTestWordRow &rowOf(TTestWord w)
{
    for (const TTestWordRow &r : kTestWords)
        if (r.word == w)
            return r;
    return kTestWords[0];
}

} // namespace

// Returns what the link's send method returns, and false when there is no link or the word has no
// case. The erase flag is passed on unchanged.
bool SendTestWord(TTestWord word, bool erase)
{
    ZavBusConnection *link = dmBusConnection;
    if (!link) {
        trv::logError(QStringLiteral("SendTestWord"), QStringLiteral("no bus link"));
        return false;
    }
    switch (word) {
    case TTestWord::Reset: return link->SendReset(erase);
    case TTestWord::Set: return link->SendSet(erase);
    case TTestWord::Toggle: return link->SendToggle(erase);
    case TTestWord::Status: return link->SendStatus(erase);
    case TTestWord::Timer: return link->SendTimer(erase);
    case TTestWord::Dimmer: return link->SendDimmer(erase);
    }
    return false;
}

QPushButton *TestButton(QWidget *parent, TTestWord word, const QString &hint, bool erase)
{
    const TTestWordRow &r = rowOf(word);
    QPushButton *b = button(parent, QLatin1String(r.name), QLatin1String(r.caption), hint);
    // The result is not used here: a missing link has already been logged by SendTestWord.
    QObject::connect(b, &QPushButton::clicked, b, [word, erase] { SendTestWord(word, erase); });
    return b;
}

QWidget *TestButtonRow(QWidget *parent, std::initializer_list<TTestButton> buttons, bool erase)
{
    QWidget *row = named<QWidget>(parent, QStringLiteral("rectTestButtons"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    for (const TTestButton &b : buttons)
        l->addWidget(TestButton(row, b.word, b.hint, erase));
    l->addStretch();
    return row;
}

// Like TestButtonRow, but each button sends a number that its own function works out. Errors are
// logged under where.
QWidget *DataSelectTestRow(QWidget *parent, const QString &rowName, const std::vector<TDataSelectTest> &buttons, bool erase,
                           const QString &where)
{
    QWidget *row = named<QWidget>(parent, rowName);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    for (const TDataSelectTest &t : buttons) {
        QPushButton *b = button(row, t.name, t.caption, t.hint);
        // Copied for the later click, when the caller's list may be gone. The function runs at
        // each click, so the number follows the editor's state at that moment; a button without a
        // function sends 0.
        const auto request = t.request;
        QObject::connect(b, &QPushButton::clicked, row, [request, erase, where] {
            // An exception must not leave a slot and pass through Qt's event loop, so a missing
            // link or a failing request function is caught here.
            try {
                BusLink().SendDS(request ? request() : 0, erase, 0);
            } catch (const std::exception &e) {
                trv::logException(where, e);
            }
        });
        l->addWidget(b);
    }
    l->addStretch();
    return row;
}
