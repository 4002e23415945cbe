/*
 * Lets the user pick a glyph from a list of names and pictures, narrowed by a search text, with an
 * enlarged sample beside it. ShowImages fills the list and stores the glyph number in each item,
 * because rows shift when the search hides names. Neither the constructor nor ShowModal fills the
 * list, so ShowImages has to run before the first showing. A click or Enter ends in Choose, which
 * passes the number to ReturnVal and to the listeners of Chosen.
 */
#include "shell/GlyphPicker.h"

#include "data/TRV_Pictures.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/uMainform.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QPixmap glyphPicture(const TImageList &images, int i, int side)
{
    const QImage img = images.Bitmap(i);
    if (img.isNull())
        return {};
    // Keeps the proportions inside the square: a 100 by 50 picture with side 44 becomes 44 by 22.
    return QPixmap::fromImage(img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TGlyphControl::TGlyphControl(QWidget *parent, int side, const TImageList &images, const QStringList &names)
    : QLabel(parent), m_side(side), m_images(images), m_names(names)
{
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    setPixmap(glyphPicture(m_images, 0, side));
}

int TGlyphControl::Count() const
{
    // Only numbers with both a picture and a name count: 120 pictures with 100 names give 100.
    return std::min(m_images.Count(), int(m_names.size()));
}

void TGlyphControl::SetGlyph(int i)
{
    // The number counts, also where its picture cannot be read.
    if (i < 0 || i >= m_names.size())
        return;
    setPixmap(glyphPicture(m_images, i, m_side));
    if (i == m_glyph)
        return;
    // Stored before Changed runs, so a callback that reads the control finds the new number, and
    // one that sets the same number again does not loop.
    m_glyph = i;
    if (Changed)
        Changed(i);
}

// ---------------------------------------------------------------------------

QWidget *GlyphPickerOwner()
{
    return TMainform::Instance();
}

TGlyphPicker::TGlyphPicker(QWidget *parent, const TImageList &images, const QStringList &names,
                           const QString &objectName, const QString &title, const QString &searchHint)
    : QDialog(parent), m_images(images), m_names(names)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto *v = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    edSearchName = trv::ui::lineEdit(this, QStringLiteral("edSearchName"), QString(), searchHint);
    btnClearSearch = trv::ui::button(this, QStringLiteral("btnClearSearch"), QStringLiteral("\u2715"),
                                     QStringLiteral("Wis de zoektekst"));
    search->addWidget(edSearchName, 1);
    search->addWidget(btnClearSearch);
    v->addLayout(search);
    auto *body = new QHBoxLayout;
    lvSelection = trv::ui::named<QListWidget>(this, QStringLiteral("lvSelection"));
    lvSelection->setIconSize(QSize(44, 44));
    lvSelection->setAlternatingRowColors(true);
    // Without mouse tracking itemEntered would come only while a mouse button is held, and the
    // sample would not follow the pointer.
    lvSelection->setMouseTracking(true);
    body->addWidget(lvSelection, 1);
    gpExample = new TGlyphControl(this, 80, m_images, m_names);
    gpExample->setObjectName(QStringLiteral("gpExample"));
    body->addWidget(gpExample, 0, Qt::AlignCenter);
    v->addLayout(body, 1);

    connect(edSearchName, &QLineEdit::textEdited, this, [this] { ShowImages(0); });
    // textEdited reports typing but not clear(), so the list has to be refilled here explicitly.
    connect(btnClearSearch, &QPushButton::released, this, [this] {
        edSearchName->clear();
        ShowImages(0);
    });
    connect(lvSelection, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { Choose(i); });
    // The glyph under the pointer, enlarged.
    connect(lvSelection, &QListWidget::itemEntered, this, [this](QListWidgetItem *i) { gpExample->SetGlyph(IndexOf(i)); });
    edSearchName->installEventFilter(this);

    resize(325, parent ? parent->height() : 600);
}

TGlyphPicker::~TGlyphPicker() = default;

int TGlyphPicker::IndexOf(const QListWidgetItem *item)
{
    return item ? item->data(IndexRole).toInt() : -1;
}

void TGlyphPicker::ShowImages(int Selected)
{
    lvSelection->setUpdatesEnabled(false);
    lvSelection->clear();
    try {
        const QLocale locale;
        // Matches the start of the name, ignoring case: "la" finds "Lamp" but not "Salad". An
        // empty text matches every name.
        const QString wanted = locale.toLower(edSearchName->text());
        const int count = gpExample->Count();
        for (int i = 0; i < count; ++i) {
            const QString name = m_names.value(i);
            if (locale.toLower(name.left(wanted.size())) != wanted)
                continue;
            auto *item = new QListWidgetItem(QIcon(glyphPicture(m_images, i, 44)), name);
            // With the names Lamp, Lift and Tree, the search "tr" puts Tree in row 0, yet its item
            // holds 2.
            item->setData(IndexRole, i);
            lvSelection->addItem(item);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("T") + objectName() + QStringLiteral(".ShowImages"), e);
    }
    // Also after a failed fill: the sample and the selection.
    const int shown = Selected < -1 ? 0 : Selected;
    gpExample->SetGlyph(shown < 0 ? 0 : shown);
    // A Selected of -1 asks for no current row. Row 3 in a list of two, or row 0 in an empty one,
    // also becomes -1.
    lvSelection->setCurrentRow(shown < lvSelection->count() ? shown : -1);
    if (shown >= lvSelection->count())
        lvSelection->clearSelection();
    // Reached after a caught exception too; otherwise the list would stay frozen on screen.
    lvSelection->setUpdatesEnabled(true);
}

void TGlyphPicker::ShowModal()
{
    if (QWidget *p = parentWidget()) {
        resize(325, p->height());
        // Centres the dialog across its parent, level with the top: for a parent 1200 wide and a
        // dialog of 325 the offset is 437.
        move(p->mapToGlobal(QPoint((p->width() - width()) / 2, 0)));
    }
    // open() returns at once, so the caller gets the choice through ReturnVal or Chosen and not
    // from this call.
    open();
}

void TGlyphPicker::Choose(QListWidgetItem *item)
{
    if (!item)
        return;
    const int nr = IndexOf(item);
    gpExample->SetGlyph(nr);
    if (ReturnVal)
        ReturnVal->SetGlyph(nr);
    // Closed before Chosen is emitted, so a listener may open another window without this one in
    // front.
    close();
    emit Chosen(nr);
}

bool TGlyphPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Handles the keys here so that the focus stays in the search box while the arrows move
    // through the list.
    if (watched == edSearchName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = lvSelection->currentRow();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The dialog's default button must not take it; no item: nothing.
            if (lvSelection->currentItem() && lvSelection->currentItem()->isSelected())
                Choose(lvSelection->currentItem());
            return true;
        case Qt::Key_Up:
            if (row > 0)
                lvSelection->setCurrentRow(row - 1);
            return true;
        case Qt::Key_Down:
            // With no current row, -1, Down goes to row 0 if there is one; on the last row it
            // stays put.
            if (row < lvSelection->count() - 1)
                lvSelection->setCurrentRow(row + 1);
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TGlyphPicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edSearchName->setFocus();
}
