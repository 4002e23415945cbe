#include "shell/BusMonitorList.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <algorithm>

namespace {
// How often a busy monitor shows its new lines: a few times a second reads
// as live, and each showing scrolls and paints the list once.
constexpr int kShowEveryMs = 100;
} // namespace

TBusMonitorList::TBusMonitorList(int keep, QWidget *parent) : QTableView(parent), m_model(new TBusMonitorModel(keep, this))
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(lineHeight());
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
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
        m_widest = m_longest = 0;
        for (int i = 0; i < count(); ++i)
            widen(line(i));
        fitColumn();
    }
}

void TBusMonitorList::addLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const int widest = m_widest;
    for (const QString &l : lines)
        widen(l);
    m_model->addLines(lines);
    if (m_widest != widest)
        fitColumn();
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
    m_widest = m_longest = 0;
    fitColumn();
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

int TBusMonitorList::textWidth(const QString &line) const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(line) + 2 * margin;
}

void TBusMonitorList::widen(const QString &line)
{
    // Measuring a line shapes its text, which costs more than everything
    // else about showing it: only a line with more characters than any
    // before is measured. The column keeps a few characters to spare for
    // lines as long whose letters are wider.
    if (line.size() <= m_longest)
        return;
    m_longest = int(line.size());
    m_widest = std::max(m_widest, textWidth(line));
}

void TBusMonitorList::fitColumn()
{
    const int spare = m_widest > 0 ? 4 * fontMetrics().averageCharWidth() : 0;
    setColumnWidth(0, std::max(m_widest + spare, viewport()->width()));
}

void TBusMonitorList::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    fitColumn();
}

QStringList TBusMonitorList::lines() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << line(i);
    return out;
}
