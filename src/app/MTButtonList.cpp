/*
 * Draws the tiles of the button editors and holds the steps those editors share, such as pressing,
 * dragging, adding, deleting and renumbering buttons. A TMTTile paints and arranges itself and
 * passes mouse events to its callbacks; TMTButtonSide sets these callbacks and, depending on the
 * mode, treats a press as a selection, a live test or the start of a drag. The selection is kept
 * by name in ClickButName, because tiles are replaced when the list is rebuilt; ClickBut is then
 * looked up again from that name.
 */
#include "app/MTButtonList.h"

#include "app/MTExportList.h"
#include "app/frMTMain.h"
#include "app/uImageSelecter.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uFindName.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <cmath>

using trv::DataSet;

// =================================================================== tile

TMTTile::TMTTile(QWidget *parent, TKind kind, const QString &name, int indexer)
    : QWidget(parent), m_kind(kind), m_tag(indexer), m_fill(mtbuttons::kGainsboro)
{
    // The object name is the button's NAME: FindTile looks tiles up by it, and a press passes it
    // on as the button to select.
    setObjectName(name);
    setAttribute(Qt::WA_Hover);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblTile"));
    m_label->setWordWrap(true);
    // Without this the label, which covers much of the tile, would take the presses meant for the
    // tile.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = m_label->palette();
    QColor ink(Qt::black);
    if (kind == TKind::Button || kind == TKind::MonitorButton)
        ink.setAlphaF(0.5);
    p.setColor(QPalette::WindowText, ink);
    m_label->setPalette(p);
    // Only the side that the list does not decide is fixed: the height of page and speed tiles,
    // the width of communication tiles. The other two kinds get no fixed size here.
    if (kind == TKind::Page)
        setFixedHeight(40);
    else if (kind == TKind::SpeedButton)
        setFixedHeight(90);
    else if (kind == TKind::CommButton)
        setFixedWidth(160);
}

void TMTTile::SetGlyph(int glyph)
{
    m_glyph = glyph;
    update();
}

void TMTTile::SetFill(const QColor &fill)
{
    // Hovering and highlighting set the same colour again and again; an unchanged fill causes no
    // repaint.
    if (m_fill == fill)
        return;
    m_fill = fill;
    update();
}

// The area the glyph may use. Only the Button kind follows the scale: at 1.0 it is 48 x 48 at (8,
// 48). A communication button has no glyph, hence the empty rectangle.
QRectF TMTTile::glyphRect() const
{
    switch (m_kind) {
    case TKind::Page: return {2, 2, 50, qreal(height() - 4)};
    case TKind::Button: return {8 * m_scale, 48 * m_scale, 48 * m_scale, 48 * m_scale};
    case TKind::MonitorButton: return {2, 10, qreal(width() - 4), 40};
    case TKind::SpeedButton: return {5, 5, 70, qreal(height() - 10)};
    case TKind::CommButton: return {};
    }
    return {};
}

// Stores the scale and sets the label's font and place from it and from the tile's present size,
// so it must run again when either changes.
void TMTTile::Arrange(double scale)
{
    m_scale = scale;
    QFont f = m_label->font();
    // At scale 1.0 this is 13 * 1.33 = 17.29, so 17 pixels; at 0.3 it would be 5 and is held at 6.
    f.setPixelSize(std::max(6, int(std::lround(13 * 1.33 * scale))));
    m_label->setFont(f);
    switch (m_kind) {
    case TKind::Page:
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Starts one pixel after the glyph area, which ends at 2 + 50. The max keeps the width
        // from going negative on a very narrow tile.
        m_label->setGeometry(2 + 50 + 1, 1, std::max(0, width() - 56), height() - 2);
        break;
    case TKind::Button:
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The label ends at 12 + 36 = 48, where glyphRect begins, so text and glyph do not overlap
        // at any scale beyond rounding.
        m_label->setGeometry(int(8 * scale), int(12 * scale), std::max(0, width() - int(16 * scale)), int(36 * scale));
        break;
    case TKind::MonitorButton:
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setGeometry(1, 53, std::max(0, width() - 2), std::max(0, height() - 54));
        break;
    case TKind::SpeedButton:
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_label->setGeometry(5 + 70 + 5 + 4, 4, std::max(0, width() - 88), std::max(0, height() - 8));
        break;
    case TKind::CommButton:
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setGeometry(4, 4, std::max(0, width() - 8), std::max(0, height() - 8));
        break;
    }
}

void TMTTile::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The label's place depends on width() and height(), so each resize lays it out again at the
    // last scale given.
    Arrange(m_scale);
}

void TMTTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moved in by half a pixel so that the outline falls inside the widget and is not cut at its
    // edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(r, 15, 15);
    p.fillPath(path, m_fill);
    if (m_kind != TKind::MonitorButton) {
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.1));
        p.drawPath(path);
    }
    if (m_kind == TKind::CommButton)
        return;
    const QImage img = ZavPictures::instance().ilTouchMob.Bitmap(m_glyph);
    if (!img.isNull()) {
        const QRectF g = glyphRect();
        // Fits the image in the glyph area without stretching it, then centres it: a 96 x 48 image
        // in a 48 x 48 area is drawn 48 x 24, with 12 free above and below.
        const QSizeF s = QSizeF(img.size()).scaled(g.size(), Qt::KeepAspectRatio);
        // The designer's preview shows its glyphs faint; a speed button's is its face.
        p.setOpacity(m_kind == TKind::SpeedButton ? 1.0 : 0.5);
        p.drawImage(QRectF(g.center().x() - s.width() / 2, g.center().y() - s.height() / 2, s.width(), s.height()), img);
    }
}

void TMTTile::mousePressEvent(QMouseEvent *e)
{
    if (OnPress)
        OnPress(this, e);
}

void TMTTile::mouseReleaseEvent(QMouseEvent *e)
{
    if (OnRelease)
        OnRelease(this, e);
}

void TMTTile::enterEvent(QEnterEvent *)
{
    if (OnHover)
        OnHover(this, true);
}

void TMTTile::leaveEvent(QEvent *)
{
    if (OnHover)
        OnHover(this, false);
}

// ============================================================ button side

QList<TMTTile *> TMTButtonSide::ButTiles() const
{
    return mtbuttons::Tiles(fsbButtons);
}

TMTTile *TMTButtonSide::ButTile(const QString &name) const
{
    return mtbuttons::FindTile(fsbButtons, name);
}

// The callbacks capture this and not the present values, so the mode and the selected tile are
// looked up when the event comes.
TMTTile *TMTButtonSide::newButTile(QWidget *parent, TMTTile::TKind kind, const QString &name, int indexer)
{
    auto *t = new TMTTile(parent, kind, name, indexer);
    t->OnPress = [this](TMTTile *tile, QMouseEvent *e) { butTilePressed(tile, e); };
    t->OnRelease = [this](TMTTile *tile, QMouseEvent *e) { butTileReleased(tile, e); };
    t->OnHover = [this](TMTTile *tile, bool entered) { mtbuttons::Hover(tile, entered, m_butMove, ClickBut); };
    return t;
}

// Selects the button and, with the operation switch on, sends its press lines for a left click.
// The details are not filled yet; that happens on release.
void TMTButtonSide::ButtonPressed(const QString &name, Qt::MouseButton button)
{
    TMTTile *t = ButTile(name);
    ClickBut = t;
    ClickButName = name;
    // Another button means other action lines, so the line selection starts again at the first.
    Actions->RetLine = 1;
    mtbuttons::PressFill(ButTiles(), t, button, m_butMove);
    // The action lines are a detail of the button dataset, so this row has to be current before
    // LivePress reads them.
    buttonPage().Guard(QStringLiteral("btnButButtonMouseDown"), [&] { buttonSet()->locate(QStringLiteral("NAME"), {name}); });
    if (cbUse->isChecked() && button == Qt::LeftButton)
        Actions->LivePress(name);
}

// Sends the release lines before SetButtonDetails, so filling the details does not delay the
// release on the bus.
void TMTButtonSide::ButtonReleased(Qt::MouseButton button)
{
    if (ClickBut && cbUse->isChecked() && button == Qt::LeftButton)
        Actions->LiveRelease(ClickButName);
    SetButtonDetails();
}

void TMTButtonSide::butTilePressed(TMTTile *t, QMouseEvent *e)
{
    // In move mode a left press only starts a drag and selects nothing; other presses go on as
    // usual.
    if (!mtbuttons::DragStart(t, e, StartDragBut))
        ButtonPressed(t->objectName(), e->button());
}

void TMTButtonSide::butTileReleased(TMTTile *t, QMouseEvent *e)
{
    // Qt sends the release to the tile that was pressed, even with the mouse over another one, so
    // the target has to be searched by position.
    if (t->DragAuto && e->button() == Qt::LeftButton) {
        // Dropped only on a tile of the same list.
        TMTTile *target = mtbuttons::DropTarget(ButTiles(), t, e, StopDragBut);
        if (target && !StartDragBut.isEmpty())
            btnButButtonDragDrop(StartDragBut.toInt(), target->Tag());
        // Also reached when nothing was hit: a drag that ends nowhere must not count as a click.
        return;
    }
    if (ClickBut)
        ButtonReleased(e->button());
}

void TMTButtonSide::buildModes(QWidget *parent, QBoxLayout *v, const QString &startHint)
{
    auto *modes = new QHBoxLayout;
    cbDragDropBut = trv::ui::checkBox(parent, QStringLiteral("cbDragDropBut"), QStringLiteral("Verplaatsen"));
    cbUse = trv::ui::checkBox(parent, QStringLiteral("cbUse"), QStringLiteral("Bediening"));
    // Modes shown, never clicked: the icons switch them.
    cbDragDropBut->setEnabled(false);
    cbUse->setEnabled(false);
    modes->addWidget(cbDragDropBut);
    modes->addWidget(cbUse);
    lblUse = trv::ui::label(parent, QStringLiteral("lblUse"), mtbuttons::kUseStart);
    lblUse->setWordWrap(true);
    modes->addWidget(lblUse, 1);
    v->addLayout(modes);
    lblBadButton = trv::ui::label(parent, QStringLiteral("lblBadButton"), mtbuttons::kBadButton);
    lblBadButton->setStyleSheet(QStringLiteral("color: #dc143c; font-weight: bold;"));
    v->addWidget(lblBadButton);
    lblButStart = trv::ui::label(parent, QStringLiteral("lblButStart"), startHint);
    lblButStart->setWordWrap(true);
    v->addWidget(lblButStart);
}

// Finds the tile again by name, since the old pointer may belong to a list that has been replaced.
// A name without a tile gives null, and all tiles then turn grey.
void TMTButtonSide::highlightButtons()
{
    ClickBut = ButTile(ClickButName);
    mtbuttons::Highlight(ButTiles(), ClickBut, m_butMove);
}

// Makes the clicked button current and shows its lines and glyph. Returns false, with the details
// hidden, when the list was not drawn or has no buttons.
bool TMTButtonSide::fillDetails(bool listed, TMTGlyph *glyph)
{
    DataSet *but = buttonSet();
    bool exists = false;
    buttonPage().Guard(QStringLiteral("SetButtonDetails"), [&] {
        if (!listed || !but->active() || but->isEmpty())
            return;
        // A button that is gone, for instance just deleted, gives way to the first row, so
        // something is selected as long as there are buttons.
        if (ClickButName.isEmpty() || !but->locate(QStringLiteral("NAME"), {ClickButName})) {
            but->first();
            ClickButName = mtbuttons::Text(but, "NAME");
        }
        exists = true;
    });
    if (!exists) {
        ClickBut = nullptr;
        rectSwitchData->hide();
        return false;
    }
    // While buttons are being moved the details stay hidden, but they are still filled below.
    if (!m_butMove)
        rectSwitchData->show();
    highlightButtons();
    buttonPage().Guard(QStringLiteral("SetButtonDetails/Fill"), [&] {
        // Comes after the locate above, because the action lines shown are those of the current
        // button row.
        Actions->Fill();
        if (glyph)
            glyph->SetGlyphOrNone(but->fieldByName(QStringLiteral("DIM")).asInteger());
    });
    return true;
}

void TMTButtonSide::showUseLabel()
{
    lblUse->setText(cbUse->isChecked() ? mtbuttons::kUseOn : mtbuttons::kUseOff);
}

void TMTButtonSide::imgUseButtonClick()
{
    cbUse->setChecked(!cbUse->isChecked());
    showUseLabel();
}

// Finds the clicked button again before editing, since the dataset may stand on another row. If it
// is not found, nothing is written and the tiles are not redrawn.
void TMTButtonSide::editClickedButton(const QString &method, const std::function<void(DataSet *)> &fill)
{
    DataSet *but = buttonSet();
    bool found = false;
    buttonPage().Guard(method, [&] { found = but->locate(QStringLiteral("NAME"), {ClickButName}); });
    if (!found)
        return;
    buttonPage().Edit(but, method, [&] { fill(but); });
    SetButtons();
}

// Loading keeps a glyph that is merely being shown from being written back to the button.
void TMTButtonSide::storeButtonGlyph(int glyph)
{
    if (!Loading)
        editClickedButton(QStringLiteral("gpButImageChange"),
                          [glyph](DataSet *but) { but->fieldByName(QStringLiteral("DIM")).setAsInteger(glyph); });
}

// The tiles are redrawn whatever the user answers. After a deletion ClickButName still holds the
// old name, and fillDetails then moves on to the first button.
void TMTButtonSide::imgDeleteButClick()
{
    mtbuttons::DeleteButton(buttonPage(), Actions->Actions(), buttonSet(), ClickButName);
    SetButtons();
}

void TMTButtonSide::imgEditButClick()
{
    // isHidden looks at the widget's own state and not at its parents, so the toggle also works
    // while the editor itself is not on screen.
    rectSwitchData->setVisible(rectSwitchData->isHidden());
}

// Expects ClickButName to be the new button already. A previous glyph of 0 becomes 1; any other is
// carried over to the new button.
void TMTButtonSide::newButtonShown(TMTGlyph *glyph, int shownBefore)
{
    if (glyph)
        glyph->SetGlyphOrNone(shownBefore == 0 ? 1 : shownBefore);
    // The name is copied now, because another button may be the clicked one by the time a
    // cancelled pick calls this.
    Actions->NewAction([this, made = ClickButName] { return dropNewButton(made); });
}

bool TMTButtonSide::dropNewButton(const QString &name)
{
    trv::DataSet *act = Actions->Actions();
    trv::DataSet *but = buttonSet();
    if (!act || !but || name.isEmpty())
        return false;
    const bool gone = buttonPage().StoreTogether(QStringLiteral("ActivateTheForm/cancelled"),
                                                 [&] { ZavCStuff::DeleteButtonNActions(*act, *but, name); });
    // The name is cleared only if the removed button is still the selected one; a later selection
    // stays.
    if (gone && ClickButName == name)
        ClickButName.clear();
    return gone;
}

// Entering move mode makes each tile draggable, turns it grey and hides the details. Leaving it
// brings back the operation text and redraws the tiles, highlight included.
void TMTButtonSide::switchButMove()
{
    m_butMove = !m_butMove;
    cbDragDropBut->setChecked(m_butMove);
    for (TMTTile *t : ButTiles()) {
        t->DragAuto = m_butMove;
        if (m_butMove)
            t->SetFill(mtbuttons::kGainsboro);
    }
    if (m_butMove) {
        rectSwitchData->hide();
        lblUse->setText(mtbuttons::kMoveBut);
        return;
    }
    showUseLabel();
    SetButtons();
}

// ================================================================== steps

namespace {
// Declared ahead because Renumber calls it, while its body uses helpers that come later.
void renumber(DataSet &but, DataSet &act, const QString &key, const std::function<bool(DataSet &)> &keepsName);
} // namespace

namespace mtbuttons {

QColor Accent()
{
    // The fixed colour serves when there is no main form to ask.
    return TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D);
}

void PaintPopup(QFrame *popup)
{
    const QColor accent = Accent();
    // The selector names the popup itself, so frames inside it, such as labels and lists, do not
    // get the border. The object name must therefore be set before this call.
    popup->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                             .arg(popup->objectName(), accent.name(), accent.darker(140).name()));
}

QString Text(DataSet *ds, const char *field)
{
    return ds->fieldByName(QLatin1String(field)).asString();
}

int RandomNumber()
{
    // The upper bound is not included: the result lies in 0 to 2147483646.
    return QRandomGenerator::global()->bounded(2147483647);
}

// Cuts a value to the size of its column; a size of 0 counts as no limit. With size 10,
// "bt_31234567890" becomes "bt_3123456".
QString Fitted(DataSet *ds, const char *field, const QString &value)
{
    const int size = ds->fieldByName(QLatin1String(field)).size();
    return size > 0 ? value.left(size) : value;
}

// Collects the keys before anything is changed, as changing INDEXER during a walk through the rows
// could make the walk skip or repeat some. Leaves ds at its end.
QList<QVariant> RowKeys(DataSet *ds, const QString &key)
{
    QList<QVariant> out;
    for (ds->first(); !ds->eof(); ds->next())
        out << ds->fieldByName(key).value();
    return out;
}

// Tiles are found by object name, so an empty or repeated name would leave a button that cannot be
// told apart. Both raise an error, which stops the drawing.
void CheckTileName(QSet<QString> &seen, const QString &name)
{
    if (name.isEmpty())
        throw trv::Error(QStringLiteral("EComponentError"), QStringLiteral("A component named '' is not allowed"));
    if (seen.contains(name))
        throw trv::Error(QStringLiteral("EComponentError"),
                         QStringLiteral("A component named %1 already exists").arg(name));
    seen.insert(name);
}

void Renumber(const TEditorPage &page, const QString &where, DataSet &but, DataSet &act, const QString &key,
              const std::function<bool(DataSet &)> &keepsName)
{
    // Every changed row in one commit.
    page.StoreTogether(where, [&] {
        try {
            renumber(but, act, key, keepsName);
        } catch (...) {
            // Drops an edit that was begun but not posted, then passes the error on so that
            // StoreTogether learns of the failure.
            but.cancel();
            throw;
        }
    });
}

// Makes one tile for each row, in dataset order. An exception ends the drawing at that row: it is
// logged, the tiles made so far stay and the result is false. Without a list layout, placing the
// tiles is left to make and fill.
bool DrawTiles(const TEditorPage &page, const QString &where, DataSet *ds, QBoxLayout *list,
               const std::function<TMTTile *(const QString &, int)> &make, const std::function<void(TMTTile *)> &fill,
               QPointer<TMTTile> &first, bool dragAuto)
{
    QSet<QString> seen;
    bool whole = true;
    try {
        for (ds->first(); !ds->eof(); ds->next()) {
            const QString name = Text(ds, "NAME");
            CheckTileName(seen, name);
            TMTTile *t = make(name, ds->fieldByName(QStringLiteral("INDEXER")).asInteger());
            t->DragAuto = dragAuto;
            if (list) {
                list->addWidget(t);
                t->show();
            }
            // fill comes before Arrange, so the tile has its contents when its label is laid out.
            fill(t);
            if (list)
                t->Arrange(1.0);
            // Set only while empty, so it ends up as the first tile drawn; a caller must clear it
            // before drawing again.
            if (!first)
                first = t;
        }
    } catch (const std::exception &e) {
        trv::logException(page.Where(where), e);
        whole = false;
    }
    if (list)
        list->addStretch();
    return whole;
}

} // namespace mtbuttons

namespace {

void renumber(DataSet &but, DataSet &act, const QString &key, const std::function<bool(DataSet &)> &keepsName)
{
    using namespace mtbuttons;
    const QList<QVariant> keys = RowKeys(&but, key);
    for (int i = 0; i < keys.size(); ++i) {
        // Looked up by key each time, since the rows may change place as INDEXER is rewritten.
        if (!but.locate(key, {keys[i]}))
            continue;
        const trv::Field &idx = but.fieldByName(QStringLiteral("INDEXER"));
        const bool keeps = keepsName && keepsName(but);
        QString name = Text(&but, "BTNNAME"), actionId = Text(&but, "ACTIONID");
        if (!keeps) {
            // The button's action lines follow the locate above; first() lets GiveAName start at
            // the first of them. FoundActionID is read straight after that call, before another
            // one can change it.
            act.first();
            name = Fitted(&but, "BTNNAME", TFindName::GiveAName(act, true));
            actionId = FoundActionID;
        }
        // Rows that are already right are not written: INDEXER 0, 2, 3 becomes 0, 1, 2 with two
        // posts, if the names still match. A null INDEXER counts as changed, even at position 0.
        if (!idx.isNull() && idx.asInteger() == i && Text(&but, "BTNNAME") == name && Text(&but, "ACTIONID") == actionId)
            continue;
        but.edit();
        but.fieldByName(QStringLiteral("INDEXER")).setAsInteger(i);
        // A button that keeps its name gets a new place only; BTNNAME and ACTIONID stay as they
        // are.
        if (!keeps) {
            but.fieldByName(QStringLiteral("BTNNAME")).setAsString(name);
            but.fieldByName(QStringLiteral("ACTIONID")).setAsString(actionId);
        }
        but.post();
    }
}

} // namespace

namespace mtbuttons {

// A DIM outside the image list gives 0, so the result can be used as an index as long as the list
// is not empty.
int GlyphOf(DataSet *but)
{
    const int dim = but->fieldByName(QStringLiteral("DIM")).asInteger();
    return dim >= 0 && dim < ZavCStuff::instance().imgToucMobList.size() ? dim : 0;
}

// The first that applies wins: no target gives kNoData even when a caption was typed, then the
// user's BUTCAP, then BTNNAME, then ActionCapt.
QString TileCaption(DataSet *but)
{
    if (Text(but, "ACTIONID").isEmpty())
        return kNoData;
    if (const QString cap = Text(but, "BUTCAP"); !cap.isEmpty())
        return cap;
    if (const QString name = Text(but, "BTNNAME"); !name.isEmpty())
        return name;
    return Text(but, "ActionCapt");
}

QString NewButton(const TEditorPage &page, DataSet *but, DataSet *act, const QString &screen, const QString &butTable,
                  const QString &actTable)
{
    QString made;
    // The button and its four lines in one commit.
    const bool stored = page.StoreTogether(QStringLiteral("imgNewButtonClick"), [&] {
        // Off before counting, so that n includes rows the filter would hide.
        but->setFiltered(false);
        const int n = but->recordCount();
        // With three rows the name starts with "bt_4", followed by the random number, which keeps
        // names apart when buttons were deleted and the count comes round again.
        const QString name = Fitted(but, "NAME", QStringLiteral("bt_") + QString::number(n + 1) + QString::number(RandomNumber()));
        if (!page.Append(but, QStringLiteral("imgNewButtonClick"), [&] {
                but->fieldByName(QStringLiteral("NAME")).setAsString(name);
                but->fieldByName(QStringLiteral("SCREEN")).setAsString(screen);
                but->fieldByName(QStringLiteral("INDEXER")).setAsInteger(n + 1);
            }))
            return;
        TOpenDataSets::Save(butTable);
        but->locate(QStringLiteral("NAME"), {name}); // its action rows follow
        for (int reg = 1; reg <= 4; ++reg)
            page.Append(act, QStringLiteral("imgNewButtonClick/Action"), [&] {
                act->fieldByName(QStringLiteral("REGISTER")).setAsInteger(reg);
                act->fieldByName(QStringLiteral("SCREEN")).setAsString(screen);
                act->fieldByName(QStringLiteral("BUTTON")).setAsString(name);
                // The screen and the button together may pass the column's
                // size; nothing reads the name, so it is kept cut.
                act->fieldByName(QStringLiteral("NAME")).setAsString(Fitted(act, "NAME", screen + name));
            });
        TOpenDataSets::Save(actTable);
        // Set as the last step, so an early return leaves it empty and the caller sees that no
        // button was made.
        made = name;
    });
    return stored ? made : QString();
}

// Asks first; any answer but Yes leaves both datasets untouched. The button and its actions go in
// one commit.
void DeleteButton(const TEditorPage &page, DataSet *act, DataSet *but, const QString &name)
{
    if (trv::prompts().ask(kDeleteButton, int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptButton::Yes)
        == trv::PromptButton::Yes)
        page.StoreTogether(QStringLiteral("imgDeleteButClick"), [&] { ZavCStuff::DeleteButtonNActions(*act, *but, name); });
}

// Looks upwards from the parent of from, then asks the dispatcher for its editor. The result is
// null when neither gives a TframeMTMain, so callers have to check it.
TframeMTMain *MTMain(const QWidget *from)
{
    for (const QWidget *w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *m = dynamic_cast<TframeMTMain *>(const_cast<QWidget *>(w)))
            return m;
    if (TMainNavigation *n = TMainNavigation::Instance())
        return dynamic_cast<TframeMTMain *>(n->Dispatcher().editor(QStringLiteral("TframeMTMain")));
    return nullptr;
}

void MakeCurrentExport(TframeMTMain *m)
{
    if (!m)
        return;
    // By its key: another export may show the same name.
    if (!mtexports::LocateExport(m->ExportNr))
        mtexports::LocateExport(mtexports::FindExport(m->ActiveExport, Qt::CaseSensitive));
}

bool EnterFromSearch(const TEditorPage &page, TframeMTMain *m, QString &screen, QString &button)
{
    // Cleared before anything can fail, so a search result is used once and not tried again at the
    // next activation.
    frameSearchReturn.RFSearch = false;
    bool found = false;
    page.Guard(QStringLiteral("ActivateTheForm/Search"), [&] {
        bool ok = false;
        const int id = frameSearchReturn.RFMTExport.toInt(&ok);
        // A text that is no number, or an export that does not exist, returns here: screen and
        // button keep their values and the result is false.
        if (!ok || !mtexports::LocateExport(id))
            return;
        if (m) {
            m->GetExports();
            m->ShowExport(id);
        }
        screen = frameSearchReturn.RFMTScreen;
        button = frameSearchReturn.RFMTButton;
        found = true;
    });
    return found;
}

QScrollArea *NewScrollBox(QWidget *holder, const char *name, QScrollArea *old)
{
    if (old) {
        // The box may hold the tile whose press or drop brought us here: it
        // goes when that event is over.
        old->hide();
        // The new box gets the same object name, so the old one gives it up, or a lookup by name
        // could find the box that is waiting for deletion.
        old->setObjectName(QString());
        old->setParent(nullptr);
        old->deleteLater();
    }
    auto *box = new QScrollArea(holder);
    box->setObjectName(QLatin1String(name));
    box->setFrameShape(QFrame::NoFrame);
    // The content is not sized by the box, so whoever fills it has to give it a size.
    box->setWidgetResizable(false);
    box->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setAutoFillBackground(false);
    box->setWidget(content);
    // The background behind the box shows through it.
    QPalette clear = box->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    box->setPalette(clear);
    box->viewport()->setPalette(clear);
    content->setPalette(clear);
    if (holder->layout())
        holder->layout()->addWidget(box);
    box->show();
    return box;
}

// Only direct children of the content widget count, in the order they were made. Without a box the
// list is empty.
QList<TMTTile *> Tiles(QScrollArea *box)
{
    return box ? box->widget()->findChildren<TMTTile *>(QString(), Qt::FindDirectChildrenOnly) : QList<TMTTile *>{};
}

TMTTile *FindTile(QScrollArea *box, const QString &name)
{
    for (TMTTile *t : Tiles(box))
        if (t->objectName() == name)
            return t;
    return nullptr;
}

// Passing null for selected turns every tile grey. In move mode the fills are left alone.
void Highlight(const QList<TMTTile *> &tiles, TMTTile *selected, bool moveMode)
{
    if (!moveMode)
        for (TMTTile *t : tiles)
            t->SetFill(t == selected ? Accent() : kGainsboro);
}

// Greys the other tiles for any mouse button, but only a left press gives the pressed tile the
// accent colour.
void PressFill(const QList<TMTTile *> &tiles, TMTTile *pressed, Qt::MouseButton button, bool moveMode)
{
    if (!moveMode)
        for (TMTTile *o : tiles)
            if (o != pressed)
                o->SetFill(kGainsboro);
    if (pressed && button == Qt::LeftButton)
        pressed->SetFill(Accent());
}

void Hover(TMTTile *t, bool entered, bool moveMode, TMTTile *selected)
{
    // The selected tile keeps its accent colour under the mouse, and in move mode hovering changes
    // nothing.
    if (moveMode || t == selected)
        return;
    t->SetFill(entered ? kDimGrey : kGainsboro);
}

// Returns true only when a drag has begun: the tile's index is then in start and the cursor stays
// a closed hand until DropTarget resets it.
bool DragStart(TMTTile *t, QMouseEvent *e, QString &start)
{
    if (!t->DragAuto || e->button() != Qt::LeftButton)
        return false;
    start = t->TagString();
    t->setCursor(Qt::ClosedHandCursor);
    return true;
}

TMTTile *DropTarget(const QList<TMTTile *> &tiles, TMTTile *from, QMouseEvent *e, QString &stop)
{
    // Reset first, so the closed hand also goes when the drop hits no tile.
    from->unsetCursor();
    const QPoint at = e->globalPosition().toPoint();
    // The position is global because each tile has its own coordinates. The tile being dragged is
    // among the candidates, so a drop on its starting place returns that tile. stop is left
    // unchanged when nothing is hit.
    for (TMTTile *t : tiles)
        if (t->isVisible() && t->rect().contains(t->mapFromGlobal(at))) {
            stop = t->TagString();
            return t;
        }
    return nullptr;
}

QPushButton *Icon(QWidget *parent, QBoxLayout *l, const char *name, const QString &glyph, const QString &hint)
{
    QPushButton *b = trv::ui::button(parent, QLatin1String(name), glyph, hint);
    b->setFixedSize(30, 30);
    l->addWidget(b);
    return b;
}

QLabel *BoldLabel(QWidget *parent, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 1);
    l->setFont(f);
    return l;
}

TMTGlyph *GlyphRow(QWidget *parent, QBoxLayout *into, const char *glyphName, const char *buttonName, QPushButton *&button)
{
    auto *row = new QHBoxLayout;
    auto *glyph = new TMTGlyph(parent, 44);
    glyph->setObjectName(QLatin1String(glyphName));
    button = trv::ui::button(parent, QLatin1String(buttonName), QStringLiteral("Kies..."), QStringLiteral("Kies een afbeelding"));
    row->addWidget(glyph);
    row->addWidget(button);
    row->addStretch();
    into->addLayout(row);
    // glyph is the context object of the connection, so the click handler goes with it and cannot
    // run on a deleted glyph.
    QObject::connect(button, &QPushButton::clicked, glyph, [glyph] { OpenGlyphPicker(glyph); });
    return glyph;
}

void OpenGlyphPicker(TMTGlyph *glyph)
{
    TImageSelecter *picker = TImageSelecter::Instance();
    // The picker is one shared instance, so the receiving glyph and the image shown as current are
    // set at each opening, before the dialog appears.
    picker->ReturnVal = glyph;
    picker->ShowImages(glyph->Glyph());
    picker->ShowModal();
}

} // namespace mtbuttons
