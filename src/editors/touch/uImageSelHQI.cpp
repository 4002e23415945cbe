#include "editors/touch/uImageSelHQI.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/uMainform.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::named;

namespace {

QPixmap glyphPicture(int i, int side)
{
    const QImage img = ZavPictures::instance().ilHQI.Bitmap(i);
    if (img.isNull())
        return {};
    return QPixmap::fromImage(img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPointer<TImageSelHQI> g_picker;

} // namespace

TGlyphView::TGlyphView(QWidget *parent, int side) : QLabel(parent), m_side(side)
{
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    setPixmap(glyphPicture(0, side));
}

void TGlyphView::SetGlyph(int i)
{
    // The number counts, also where its picture cannot be read.
    if (i < 0 || i >= ZavCStuff::instance().imgHQIList.size())
        return;
    setPixmap(glyphPicture(i, m_side));
    if (i == m_glyph)
        return;
    m_glyph = i;
    if (Changed)
        Changed(i);
}

// ---------------------------------------------------------------------------

TImageSelHQI *TImageSelHQI::Instance()
{
    if (!g_picker) {
        QWidget *owner = TMainform::Instance() ? static_cast<QWidget *>(TMainform::Instance()) : nullptr;
        g_picker = new TImageSelHQI(owner);
    }
    return g_picker;
}

TImageSelHQI::TImageSelHQI(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImageSelHQI"));
    setWindowTitle(QStringLiteral("Slecteer een tekening"));
    setWindowModality(Qt::WindowModal);
    auto *v = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    edSearchName = trv::ui::lineEdit(this, QStringLiteral("edSearchName"), QString(), QStringLiteral("Zoek een tekening op naam"));
    btnClearSearch = button(this, QStringLiteral("btnClearSearch"), QStringLiteral("\u2715"), QStringLiteral("Wis de zoektekst"));
    search->addWidget(edSearchName, 1);
    search->addWidget(btnClearSearch);
    v->addLayout(search);
    auto *body = new QHBoxLayout;
    lvSelection = named<QListWidget>(this, QStringLiteral("lvSelection"));
    lvSelection->setIconSize(QSize(44, 44));
    lvSelection->setAlternatingRowColors(true);
    lvSelection->setMouseTracking(true);
    body->addWidget(lvSelection, 1);
    gpExample = new TGlyphView(this, 80);
    gpExample->setObjectName(QStringLiteral("gpExample"));
    body->addWidget(gpExample, 0, Qt::AlignCenter);
    v->addLayout(body, 1);

    connect(edSearchName, &QLineEdit::textEdited, this, [this] { ShowImages(0); });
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

TImageSelHQI::~TImageSelHQI() = default;

int TImageSelHQI::IndexOf(const QListWidgetItem *item)
{
    return item ? item->data(IndexRole).toInt() : -1;
}

void TImageSelHQI::ShowImages(int Selected)
{
    lvSelection->setUpdatesEnabled(false);
    lvSelection->clear();
    try {
        const ZavPictures &pics = ZavPictures::instance();
        const QStringList &names = ZavCStuff::instance().imgHQIList;
        const QLocale locale;
        const QString wanted = locale.toLower(edSearchName->text());
        for (int i = 0; i < pics.ilHQI.Count(); ++i) {
            const QString name = names.value(i);
            if (locale.toLower(name.left(wanted.size())) != wanted)
                continue;
            auto *item = new QListWidgetItem(QIcon(glyphPicture(i, 44)), name);
            item->setData(IndexRole, i);
            lvSelection->addItem(item);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TImageSelHQI.ShowImages"), e);
    }
    // Also after a failed fill: the sample and the selection.
    const int shown = Selected < -1 ? 0 : Selected;
    gpExample->SetGlyph(shown < 0 ? 0 : shown);
    lvSelection->setCurrentRow(shown < lvSelection->count() ? shown : -1);
    if (shown >= lvSelection->count())
        lvSelection->clearSelection();
    lvSelection->setUpdatesEnabled(true);
}

void TImageSelHQI::ShowModal()
{
    if (QWidget *p = parentWidget()) {
        resize(325, p->height());
        move(p->mapToGlobal(QPoint((p->width() - width()) / 2, 0)));
    }
    open();
}

void TImageSelHQI::Choose(QListWidgetItem *item)
{
    if (!item)
        return;
    const int nr = IndexOf(item);
    gpExample->SetGlyph(nr);
    if (ReturnVal)
        ReturnVal->SetGlyph(nr);
    close();
    emit Chosen(nr);
}

bool TImageSelHQI::eventFilter(QObject *watched, QEvent *event)
{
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
            if (row < lvSelection->count() - 1)
                lvSelection->setCurrentRow(row + 1);
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TImageSelHQI::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edSearchName->setFocus();
}
