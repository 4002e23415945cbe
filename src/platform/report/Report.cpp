/*
 * Turns a report's data into a text document, paints that document page by page onto a paged
 * device and can save the result as a PDF. writePdf sets up the device and calls paint, which has
 * buildDocument lay out title, subtitle and table and then adds the footer itself, since the
 * footer is not part of the document. The document is one tall strip cut into page heights, so the
 * page size has to be set before pages are counted or drawn.
 */
#include "platform/report/Report.h"

#include "platform/core/Clock.h"
#include "platform/log/Log.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace trv::report {

namespace {
// Font size of the footer in points; paint also derives the height of the footer strip from it.
constexpr double kFooterPt = 8.0;
const QColor kRule(0x90, 0x90, 0x90);
const QColor kHeaderText(0x20, 0x3a, 0x5c);
} // namespace

// 'It''s' gives It's, and two quotes alone give an empty text. A single quote character is too
// short to be a quoted text and stays. Without quotes the expression comes back untrimmed.
QString variableText(const QString &expression)
{
    const QString e = expression.trimmed();
    if (e.size() >= 2 && e.startsWith(QLatin1Char('\'')) && e.endsWith(QLatin1Char('\'')))
        return e.mid(1, e.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return expression;
}

QString expandTitle(const TReport &r)
{
    return expandFields(r, r.title);
}

QString footerDateText(const TReport &r)
{
    // Read once, so that a date and a time both taken from the clock belong to the same moment,
    // even around midnight.
    const QDateTime now = trv::clock().now();
    QString text = (r.date.isValid() ? r.date : now.date()).toString(QStringLiteral("dd-MM-yyyy"));
    if (r.footerTime)
        text += QLatin1Char(' ') + (r.time.isValid() ? r.time : now.time()).toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// Copies the text from left to right and replaces each bracketed name it knows. With X set to 'q',
// "a [X] [Y]" becomes "a q [Y]". Scanning goes on behind the closing bracket, so brackets inside a
// filled-in value are not expanded again and a variable naming itself cannot loop.
QString expandFields(const TReport &r, const QString &t)
{
    QString out;
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype open = t.indexOf(QLatin1Char('['), i);
        const qsizetype close = open < 0 ? -1 : t.indexOf(QLatin1Char(']'), open + 1);
        // An opening bracket without a closing one is plain text: the rest is copied as it is.
        if (open < 0 || close < 0) {
            out += t.mid(i);
            break;
        }
        out += t.mid(i, open - i);
        const QString name = t.mid(open + 1, close - open - 1);
        out += r.variables.contains(name) ? variableText(r.variables.value(name)) : t.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

std::unique_ptr<QTextDocument> buildDocument(const TReport &r)
{
    auto doc = std::make_unique<QTextDocument>();
    // The device's page margins already keep the text off the paper's edge.
    doc->setDocumentMargin(0);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(9);
    doc->setDefaultFont(base);
    QTextCursor c(doc.get());

    QTextCharFormat titleFmt;
    titleFmt.setFontPointSize(16);
    titleFmt.setFontWeight(QFont::Bold);
    titleFmt.setForeground(kHeaderText);
    QTextBlockFormat titleBlock;
    titleBlock.setBottomMargin(10);
    c.setBlockFormat(titleBlock);
    c.insertText(expandTitle(r), titleFmt);
    if (!r.subtitle.isEmpty()) {
        QTextCharFormat subFmt;
        subFmt.setFontPointSize(11);
        subFmt.setForeground(kHeaderText);
        c.insertBlock(titleBlock);
        c.insertText(expandFields(r, r.subtitle), subFmt);
    }

    const int cols = int(r.columns.size());
    // A table needs at least one column; without any, the bands are left out and the document ends
    // after the titles.
    if (cols == 0)
        return doc;
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellPadding(3);
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    // The text layout repeats this row at the top of every page the table runs on to.
    tf.setHeaderRowCount(1);
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // A stretch below 1 counts as 1, which also keeps the divisor above zero. Stretches 1, 1 and 5
    // add up to 7 and give about 14.3, 14.3 and 71.4 percent.
    int total = 0;
    for (const TColumn &col : r.columns)
        total += qMax(1, col.stretch);
    QList<QTextLength> widths;
    for (const TColumn &col : r.columns)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * qMax(1, col.stretch) / total);
    tf.setColumnWidthConstraints(widths);
    c.movePosition(QTextCursor::End);
    // Row 0 holds the captions, so band n sits in table row n + 1.
    QTextTable *table = c.insertTable(int(r.bands.size()) + 1, cols, tf);

    QTextCharFormat headFmt;
    headFmt.setFontWeight(QFont::Bold);
    headFmt.setForeground(kHeaderText);
    for (int i = 0; i < cols; ++i) {
        QTextTableCell cell = table->cellAt(0, i);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.setBottomBorder(1.2);
        cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cf.setBottomBorderBrush(kHeaderText);
        cell.setFormat(cf);
        cell.firstCursorPosition().insertText(r.columns[i].caption, headFmt);
    }
    for (int row = 0; row < r.bands.size(); ++row) {
        const QStringList &band = r.bands[row];
        // A list shorter than the bands is fine: value() gives a default style for the rest.
        const TBandStyle style = r.styles.value(row);
        QTextCharFormat cellFmt;
        if (style.bold)
            cellFmt.setFontWeight(QFont::Bold);
        for (int i = 0; i < cols; ++i) {
            QTextTableCell cell = table->cellAt(row + 1, i);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // The rule above the band: dotted unless the band says otherwise.
            if (style.rule != TBandRule::None) {
                const bool solid = style.rule == TBandRule::Solid;
                cf.setTopBorder(solid ? 1.0 : 0.6);
                cf.setTopBorderStyle(solid ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_Dotted);
                cf.setTopBorderBrush(solid ? kHeaderText : kRule);
            }
            cell.setFormat(cf);
            QTextCursor cc = cell.firstCursorPosition();
            // A band with too few cells gets empty ones, and cells beyond the last column are not
            // shown. Each line break starts a new block in the same cell.
            const QStringList lines = band.value(i).split(QLatin1Char('\n'));
            for (int l = 0; l < lines.size(); ++l) {
                if (l > 0)
                    cc.insertBlock();
                cc.insertText(lines[l], cellFmt);
            }
        }
    }
    return doc;
}

int paint(const TReport &r, QPagedPaintDevice &device)
{
    std::unique_ptr<QTextDocument> doc = buildDocument(r);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    // Makes the layout measure in the device's resolution, so that point sizes come out right on a
    // 300 dpi page as well as on a screen.
    doc->documentLayout()->setPaintDevice(&device);
    const double dpi = device.logicalDpiY();
    // Three times the footer font's size, in device pixels: 24 points at 300 dpi are 100 pixels.
    // The lower bound on the body keeps the page height positive on a very small device.
    const double footer = (kFooterPt * 3.0) * dpi / 72.0;
    const QSizeF body(device.width(), qMax(100.0, device.height() - footer));
    doc->setPageSize(body);
    const int pages = qMax(1, doc->pageCount());
    const QString dateText = footerDateText(r);
    QFont footFont(QStringLiteral("DejaVu Sans"));
    footFont.setPointSizeF(kFooterPt);
    for (int p = 0; p < pages; ++p) {
        // The painter opens the first page itself, so a new one is asked for only between pages.
        if (p > 0)
            device.newPage();
        painter.save();
        // Moves the strip up so that page p starts at the top of the paper. With a body height of
        // 3000, page index 2 shows 6000 to 9000. The clip is in the same shifted coordinates and
        // keeps the next page's rows out of the footer; restore() ends both before the footer is
        // drawn.
        painter.translate(0, -p * body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, p * body.height(), body.width(), body.height());
        painter.setClipRect(ctx.clip);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
        // The page footer.
        painter.setFont(footFont);
        painter.setPen(kRule);
        // The line and the text take the lower 70 percent of the strip; the rest is a gap below
        // the body.
        const double y = device.height() - footer * 0.7;
        painter.drawLine(QPointF(0, y), QPointF(device.width(), y));
        painter.setPen(Qt::black);
        const QRectF foot(0, y, device.width(), footer * 0.7);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, r.pageText.arg(p + 1).arg(pages));
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, dateText);
    }
    painter.end();
    return pages;
}

// On success *error is left untouched, and a null pointer is allowed. A std::exception is logged
// and becomes false, so it does not reach the caller.
bool writePdf(const TReport &r, const QString &path, QString *error)
{
    try {
        // Written beside the target and renamed, so a failed write leaves
        // an older file as it was.
        const QString tmp = path + QStringLiteral(".part");
        int pages = 0;
        {
            // The inner block destroys the writer before the file is checked, so that everything
            // is on its way to disk and the size tested below is the final one.
            QPdfWriter pdf(tmp);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pdf.setResolution(300);
            pdf.setTitle(expandTitle(r));
            pages = paint(r, pdf);
        }
        if (pages == 0 || !QFileInfo(tmp).isFile() || QFileInfo(tmp).size() == 0) {
            QFile::remove(tmp);
            if (error)
                *error = QStringLiteral("could not write ") + path;
            return false;
        }
        QFile::remove(path);
        if (!QFile::rename(tmp, path)) {
            QFile::remove(tmp);
            if (error)
                *error = QStringLiteral("could not write ") + path;
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("trv.report.writePdf"), e);
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace trv::report
