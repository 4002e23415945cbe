#include "shell/BusMonitorList.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

namespace {
// How often a busy monitor shows its new lines: a few times a second reads
// as live, and each showing scrolls and paints the list once.
constexpr int kShowEveryMs = 100;
} // namespace

TBusMonitorList::TBusMonitorList(int keep, QWidget *parent) : QTableView(parent), m_model(new TBusMonitorModel(keep, this))
{
    horizontalHeader()->hide();
    // The one column as wide as the list, with or without its scroll bar.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(lineHeight());
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setModel(m_model);
    m_model->setFlushDelay(kShowEveryMs);
}

void TBusMonitorList::paintEvent(QPaintEvent *e)
{
    {
        QPainter p(viewport());
        p.fillRect(e->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
    }
    QTableView::paintEvent(e);
}

void TBusMonitorList::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        verticalHeader()->setDefaultSectionSize(lineHeight());
    }
}

void TBusMonitorList::addLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_model->addLines(lines);
    // With the model's own showing of these lines (selectLast shows them
    // too, whichever comes first).
    if (!m_selectQueued) {
        m_selectQueued = true;
        QTimer::singleShot(kShowEveryMs, this, &TBusMonitorList::selectLast);
    }
}

void TBusMonitorList::clear()
{
    m_model->clear();
}

void TBusMonitorList::selectLast()
{
    m_selectQueued = false;
    m_model->flush();
    const int n = m_model->rowCount();
    if (n > 0) {
        setCurrentIndex(m_model->index(n - 1));
        scrollToBottom();
    }
}

int TBusMonitorList::lineHeight() const
{
    // As high as a list view's line of this font and style.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("Xg");
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).height();
}

QStringList TBusMonitorList::lines() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << line(i);
    return out;
}
