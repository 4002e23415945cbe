/*
 * Shared groundwork for the And, Or and step-machine editors. The first half turns a function and
 * its host module into line numbers: BlockRanges holds the table, and the filter, size and
 * position functions are all worked out from it, so they agree with each other. TLogicLines puts
 * that filter on the data module's shared line set and moves its cursor by position. The rest
 * builds common pieces of the pages, lists candidate host modules, and passes editor changes on to
 * the main navigation.
 */
#include "actions/LogicBlocks.h"

#include "bus/AskFlag.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "members/uCreateModules.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <memory>

namespace logic {

// Only the first three characters count, and their case matters: a version starting with "P_1"
// gives P1. A shorter, empty or different text gives None, for which the functions below return an
// empty or zero result.
THost HostOf(const QString &version)
{
    const QString p = version.left(3);
    if (p == QLatin1String("SWC"))
        return THost::SWC;
    if (p == QLatin1String("P_1"))
        return THost::P1;
    return THost::None;
}

// The one table of line numbers, both ends included. On an SWC host the And and Or blocks are each
// split in two, so consecutive positions can jump in line number. The order of the ranges sets the
// order of the positions, so swapping two ranges would renumber the lines an editor shows.
QList<QPair<int, int>> BlockRanges(TFunction f, THost h)
{
    switch (h) {
    case THost::SWC:
        switch (f) {
        case TFunction::And: return {{14, 19}, {26, 33}};
        case TFunction::Or: return {{20, 25}, {34, 41}};
        case TFunction::Step: return {{42, 122}};
        }
        break;
    case THost::P1:
        switch (f) {
        case TFunction::And: return {{8, 14}};
        case TFunction::Or: return {{15, 21}};
        case TFunction::Step: return {{65, 96}};
        }
        break;
    case THost::None: break;
    }
    return {};
}

// Each range stands in its own brackets, joined by "or": And on SWC gives "(ActionNr>=14 and
// ActionNr<=19) or (ActionNr>=26 and ActionNr<=33)". A host of None gives an empty text, which is
// why Select turns that host away first.
QString BlockFilter(TFunction f, THost h)
{
    QStringList parts;
    const auto ranges = BlockRanges(f, h);
    for (const auto &r : ranges)
        parts << QStringLiteral("(ActionNr>=%1 and ActionNr<=%2)").arg(r.first).arg(r.second);
    return parts.join(QStringLiteral(" or "));
}

// Both ends count, hence the + 1: And on SWC is 6 + 8 = 14 lines, on P1 it is 7.
int BlockSize(TFunction f, THost h)
{
    int n = 0;
    for (const auto &r : BlockRanges(f, h))
        n += r.second - r.first + 1;
    return n;
}

int PositionOfLine(TFunction f, THost h, int actionNr)
{
    int before = 0;
    for (const auto &r : BlockRanges(f, h)) {
        if (actionNr >= r.first && actionNr <= r.second)
            return before + actionNr - r.first + 1;
        before += r.second - r.first + 1;
    }
    return 0;
}

// The inverse of PositionOfLine. For And on SWC, position 7 lies past the first range's 6 lines
// and becomes 26 + 7 - 6 - 1 = 26; position 15 is past the end and gives 0.
int LineOfPosition(TFunction f, THost h, int position)
{
    if (position < 1)
        return 0;
    int before = 0;
    for (const auto &r : BlockRanges(f, h)) {
        const int len = r.second - r.first + 1;
        if (position <= before + len)
            return r.first + position - before - 1;
        before += len;
    }
    return 0;
}

// Slots follow the SWC layout, where position and slot are equal. P1 has fewer lines: its first
// five match, while 6 and 7 take slots 7 and 11, the first slot of each SWC group in
// GroupPositions. 0 means there is no such slot.
int SlotOfPosition(THost h, int position)
{
    switch (h) {
    case THost::SWC: return position >= 1 && position <= SlotCount ? position : 0;
    case THost::P1:
        if (position >= 1 && position <= 5)
            return position;
        return position == 6 ? 7 : position == 7 ? 11 : 0;
    case THost::None: break;
    }
    return 0;
}

// Must stay the mirror of SlotOfPosition. On P1, slots such as 6 or 8 have no line and give 0.
int PositionOfSlot(THost h, int slot)
{
    switch (h) {
    case THost::SWC: return slot >= 1 && slot <= SlotCount ? slot : 0;
    case THost::P1:
        if (slot >= 1 && slot <= 5)
            return slot;
        return slot == 7 ? 6 : slot == 11 ? 7 : 0;
    case THost::None: break;
    }
    return 0;
}

// Positions within the block, not line numbers or slots; on P1 each group is a single line.
QList<int> GroupPositions(THost h, bool onTrue)
{
    switch (h) {
    case THost::SWC: return onTrue ? QList<int>{7, 8, 9, 10} : QList<int>{11, 12, 13, 14};
    case THost::P1: return onTrue ? QList<int>{6} : QList<int>{7};
    case THost::None: break;
    }
    return {};
}

// Returns the shared set itself, not a copy: it stays filtered to this block until someone changes
// it, and other users of the same set see that filter too. Callers must check for nullptr, which
// stands for no host, no data module or an exception that was logged here under the caller's name.
trv::DataSet *TLogicLines::Select(TFunction f, THost h, const QString &where)
{
    if (h == THost::None || !DataModuleKVS)
        return nullptr;
    const bool swc = h == THost::SWC;
    trv::DataSet *ds = swc ? DataModuleKVS->cdsSWC : DataModuleKVS->cdsOldLogic;
    try {
        if (!ds->active())
            TOpenDataSets::OpenForScreen(swc ? QStringLiteral("SWC") : QStringLiteral("OldLogic"));
        // The chosen set also becomes the data module's selected one, so code working through
        // SelDataSet acts on these lines.
        DataModuleKVS->SelDataSet = ds;
        ds->setIndexName(swc ? QStringLiteral("cdsSWCIndexAction") : QStringLiteral("cdsOldLogicIndexAction"));
        ds->setFiltered(false);
        ds->setFilter(BlockFilter(f, h));
        ds->setFiltered(true);
        return ds;
    } catch (const std::exception &e) {
        trv::logException((where.isEmpty() ? QStringLiteral("TLogicLines.Select") : where), e);
        return nullptr;
    }
}

// Counts rows of the filtered set, so position n is the nth line of the block only while the index
// keeps line order and no line is missing. When the set has fewer rows the result is false, but
// the cursor has already moved.
bool TLogicLines::Position(trv::DataSet *ds, int position)
{
    if (!ds || !ds->active() || ds->isEmpty() || position < 1)
        return false;
    ds->first();
    // moveBy returns the rows really moved; position 1 asks for 0 and stays on the first row.
    return ds->moveBy(position - 1) == position - 1;
}

void Highlight(QLabel *label, bool current)
{
    if (!label)
        return;
    if (!current) {
        label->setStyleSheet(QString());
        return;
    }
    // The fixed colour serves when there is no main window to take the accent from.
    const QColor accent = TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; text-decoration: underline; font-size: 14pt;")
                             .arg(accent.name()));
}

void ShowTarget(const QString &memberId, bool edit)
{
    TMainNavigation *nav = TMainNavigation::Instance();
    if (!nav || memberId.isEmpty())
        return;
    if (edit)
        nav->LaunchTheEdit(memberId);
    else
        nav->LaunchTheSearch(memberId, false);
}

// The lit lamp gets a half-transparent white glint without outline, so the two states differ in
// more than hue.
QPixmap LampPixmap(bool on)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.5));
    p.setBrush(on ? QColor(0x3C, 0xD0, 0x4A) : QColor(0x9A, 0x9A, 0x9A));
    p.drawEllipse(QRectF(2, 2, 16, 16));
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QRectF(6, 5, 5, 4));
    }
    return pm;
}

// RetForm keeps the key even when there is no navigation to activate the frame.
void ShowEditor(const QString &key)
{
    if (!DataModuleKVS)
        return;
    DataModuleKVS->RetForm = key;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ActivateAFrame();
}

void CancelFlags(std::initializer_list<TAskFlag *> flags)
{
    for (TAskFlag *f : flags)
        if (f)
            f->Cancel();
}

// The minute under way is included in minutes, so one is taken off: 3 minutes and 45 seconds give
// 60 * 2 + 45 = 165, shown as "2:45".
QString MinutesLeftText(int minutes, int seconds)
{
    const int left = 60 * (minutes - 1) + seconds;
    return QString::number(left / 60) + QLatin1Char(':') + QString::number(left % 60);
}

// Works on the current record of the members set. True means the user agreed and the creation ran
// without an exception; no current member, a refusal or a logged exception all give false.
bool CreateHostLines(const QString &where)
{
    try {
        trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        if (!m || !m->active() || m->isEmpty())
            return false;
        if (trv::prompts().question(QStringLiteral("Voor deze module is geen correcte data teruggevonden.\r"
                                                   "Moeten we deze nu aanmaken?\rBij twijfel kan je ons eerst contacteren"),
                                    int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptKind::Warning)
            != trv::PromptButton::Yes)
            return false;
        const QString id = trv::currentText(m, QStringLiteral("MEMBERID"));
        // Every version other than SWC takes the old-logic branch, including those HostOf maps to
        // None.
        if (HostOf(trv::currentText(m, QStringLiteral("VERSION"))) == THost::SWC)
            CreateSWCDataSet(id);
        else
            CreateOldLogicDataSet(id);
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

// The row comes back without a parent, so the caller has to add it to the page's layout; the
// widgets already belong to the page.
TTopBar BuildTopBar(QWidget *page, const QString &header, const QString &createLinesText)
{
    using namespace trv::ui;
    TTopBar t;
    t.row = new QHBoxLayout;
    t.origin = label(page, QStringLiteral("lblOrigin"), header);
    QFont hf = t.origin->font();
    hf.setPointSize(16);
    hf.setBold(true);
    t.origin->setFont(hf);
    t.row->addWidget(t.origin);
    t.row->addStretch(1);
    t.program = button(page, QStringLiteral("btnProgram"), QStringLiteral("\u21E9 Module"), QStringLiteral("Schrijf gegevens naar de module"));
    t.help = button(page, QStringLiteral("btnHelp"), QStringLiteral("?"));
    t.help->setContextMenuPolicy(Qt::CustomContextMenu);
    t.menu = new QMenu(t.help);
    t.menu->setObjectName(QStringLiteral("mnuHelp"));
    t.createLines = t.menu->addAction(createLinesText);
    t.createLines->setObjectName(QStringLiteral("mDataSets"));
    QPushButton *help = t.help;
    QMenu *menu = t.menu;
    // The lambda captures the two pointers, not t, which is a local returned by value. The button
    // is also the connection's context, so the connection ends with it. The event's point is
    // relative to the button and has to be mapped to the screen.
    QObject::connect(help, &QWidget::customContextMenuRequested, help,
                     [help, menu](const QPoint &at) { menu->popup(help->mapToGlobal(at)); });
    t.row->addWidget(t.program);
    t.row->addWidget(t.help);
    return t;
}

THostPage BuildHostPage(QWidget *parent, const QString &title)
{
    using namespace trv::ui;
    THostPage h;
    h.page = named<QWidget>(parent, QStringLiteral("tiSelect"));
    auto *v = new QVBoxLayout(h.page);
    auto *top = new QHBoxLayout;
    h.title = label(h.page, QStringLiteral("lblStep1"), title);
    // The enlarged font is kept in the result, so that it can be handed to BuildStepRow and the
    // later steps get the same heading.
    h.titleFont = h.title->font();
    h.titleFont.setPointSize(14);
    h.titleFont.setBold(true);
    h.title->setFont(h.titleFont);
    h.close = button(h.page, QStringLiteral("btnClose1"), QStringLiteral("\u2715"),
                     QStringLiteral("Het aanmaken van een nieuwe functie afbreken"));
    top->addWidget(h.title, 1);
    top->addWidget(h.close);
    v->addLayout(top);
    auto *body = new QHBoxLayout;
    h.hosts = named<QListWidget>(h.page, QStringLiteral("lvNewFunct"));
    // A view does not take ownership of its delegate; making the list its parent is what frees it.
    h.hosts->setItemDelegate(new TwoLineItemDelegate(40, h.hosts));
    h.hosts->setFixedWidth(260);
    body->addWidget(h.hosts);
    h.note = label(h.page, QStringLiteral("lblSelectNote"),
                   QStringLiteral("Kies een module waarin je een nieuwe logische functie wil zetten.\n\n"
                                  "Houd rekening met het feit dat een module of functie zichzelf niet kan aansturen.\n"
                                  "(bv als je module 2.1 gaat gebruiken, kan je nu niet kiezen voor 2.1)"));
    h.note->setWordWrap(true);
    h.note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->addWidget(h.note, 1);
    v->addLayout(body, 1);
    h.available = label(h.page, QStringLiteral("lblFunctionsAvailable"));
    v->addWidget(h.available);
    return h;
}

TStepRow BuildStepRow(QWidget *page, const QString &backName, const QString &titleName, const QString &title,
                      const QFont &font, const QString &closeName, bool withHelp)
{
    using namespace trv::ui;
    TStepRow r;
    r.row = new QHBoxLayout;
    r.back = button(page, backName, QStringLiteral("Back"), QStringLiteral("Keer een stap terug"));
    r.title = label(page, titleName, title);
    r.title->setFont(font);
    r.row->addWidget(r.back);
    r.row->addWidget(r.title, 1);
    if (withHelp) {
        r.help = button(page, QStringLiteral("btnWizardHelp"), QStringLiteral("?"));
        r.row->addWidget(r.help);
    }
    r.close = button(page, closeName, QStringLiteral("\u2715"), QStringLiteral("Het aanmaken van een nieuwe functie afbreken"));
    r.row->addWidget(r.close);
    return r;
}

// Runs the filters in order and lists each module once, at the first stage that finds it. If stage
// 0 finds A and B and stage 1 finds B and C, the list reads A, B, C and the result is 2, the
// entries from stage 0. The data module must exist, as it is not checked here.
int FillFreeHosts(QListWidget *list, const QStringList &stageFilters)
{
    list->clear();
    int first = 0;
    // A cursor of its own: the shared one keeps its place and filter.
    std::unique_ptr<trv::DataSet> c = DataModuleKVS->cdsMembers->clone(false);
    QStringList listed;
    for (int stage = 0; stage < stageFilters.size(); ++stage) {
        c->setFiltered(false);
        c->setFilter(stageFilters[stage]);
        c->setFiltered(true);
        for (c->first(); !c->eof(); c->next()) {
            const QString id = c->fieldByName(QStringLiteral("MEMBERID")).asString();
            if (listed.contains(id))
                continue;
            listed << id;
            if (stage == 0)
                ++first;
            const QString version = c->fieldByName(QStringLiteral("VERSION")).asString();
            // Passing the list to the constructor appends the item and gives the list ownership.
            auto *item = new QListWidgetItem(c->fieldByName(QStringLiteral("GROUP")).asString() + QLatin1Char('.')
                                                 + c->fieldByName(QStringLiteral("ADDRESS")).asString()
                                                 + QStringLiteral(" _ ") + version,
                                             list);
            // The member's id and version travel with the item, so a choice can be read back
            // without parsing the shown text.
            item->setData(Qt::UserRole, id);
            item->setData(Qt::UserRole + 1, version);
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole, c->fieldByName(QStringLiteral("NAME")).asString());
        }
    }
    return first;
}

// Up to 16 characters show green, 17 to 20 orange, and from 21 crimson with the long note. The
// result is false only for an empty or invalid name.
bool ShowNameLength(const QString &name, QLabel *count, QLabel *longNote)
{
    const int n = int(name.size());
    longNote->hide();
    QString colour = QStringLiteral("green");
    QString text = QString::number(n);
    if (n > 20) {
        colour = QStringLiteral("crimson");
        text += QStringLiteral(" karakters.Deze omschrijving is TE LANG!!");
        longNote->show();
    } else if (n > 16) {
        colour = QStringLiteral("orange");
        text += QStringLiteral(" karakters.Deze omschrijving is lang!");
    }
    // A name the module and the app cannot take is refused; a long one is
    // only warned about.
    const bool valid = ZavCStuff::ValidString(name, QStringLiteral("MemberName"));
    if (!valid) {
        // This replaces the length text and colour, but a long note shown above stays visible.
        colour = QStringLiteral("crimson");
        text = CharWarning;
    }
    count->setText(text);
    count->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return n > 0 && valid;
}

} // namespace logic
