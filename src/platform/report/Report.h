#pragma once
// A small band report, the stand-in of a report designer's list reports:
// a title (with [Variable] fields filled from the report's variables), a
// header row of column captions repeated on every page, one band per data
// row under a dotted rule, and a page footer with the page number and the
// date. The rows come from the caller (a pure function of its data); this
// piece only lays them out as a QTextDocument and paints the pages onto any
// paged device: a PDF writer here, a printer or a print preview through
// the printer module (shell/ZavPrinter.h).
//
//   trv::report::TReport r;
//   r.title = "Members lijst [RepName]";
//   r.variables["RepName"] = "'Huis'";          // a quoted text, as set from code
//   r.columns = {{"Gr", 1}, {"Ad", 1}, {"Omschrijving", 5}};
//   r.bands = {{"2", "17", "Relais keuken"}};
//   trv::report::writePdf(r, "/tmp/list.pdf", &error);
//
// Window thread (it paints with QPainter and lays out text).
#include <QDate>
#include <QTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace trv::report {

struct TColumn {
    QString caption;
    int stretch = 1; // share of the page width
};

// The rule above a band, and whether its cells are bold (a master row over
// its detail rows).
enum class TBandRule { Dotted, Solid, None };
struct TBandStyle {
    TBandRule rule = TBandRule::Dotted;
    bool bold = false;
    bool operator==(const TBandStyle &) const = default;
};

struct TReport {
    QString title;                    // may hold [Name] fields
    QString subtitle;                 // a line under the title, may hold [Name] fields; empty: none
    QMap<QString, QString> variables; // Name -> value expression (a quoted text or plain)
    QList<TColumn> columns;
    QList<QStringList> bands;         // one per data row; a cell may hold line breaks
    QList<TBandStyle> styles;         // per band; a band without one: dotted rule, plain
    QDate date;                       // printed in the footer (default: today)
    bool footerTime = false;          // the footer shows the time after the date
    QTime time;                       // that time (default: now)
    QString pageText = QStringLiteral("Pagina %1 van %2");
};

// The value of a variable expression: a text in single quotes (quotes
// inside doubled) gives the text, anything else is shown as it stands.
QString variableText(const QString &expression);
// A text with its [Name] fields filled; an unknown name stays as written.
QString expandFields(const TReport &r, const QString &text);
// The title with its fields filled.
QString expandTitle(const TReport &r);
// The footer's right-hand text: the date, and the time when asked for.
QString footerDateText(const TReport &r);

// The report's body (title, header, bands) as a document.
std::unique_ptr<QTextDocument> buildDocument(const TReport &r);

// Paints every page onto the device (which must not have a painter yet)
// and returns the number of pages; 0 when nothing could be painted.
int paint(const TReport &r, QPagedPaintDevice &device);

// Writes the report as an A4 PDF file. False with *error set when the file
// could not be written.
bool writePdf(const TReport &r, const QString &path, QString *error = nullptr);

} // namespace trv::report
