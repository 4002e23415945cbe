#pragma once
// The printer module: shows a report's preview (from which the user prints
// or exports it), prints it on a printer or writes it as a PDF file. The
// reports themselves are built by their screens (rows from their data,
// platform/report/Report.h); the member list and the input-module editor
// print through here. One instance for the program; window thread only.
// The preview and the list of printers come from the program's print part
// (shell/loadable), opened the first time either is needed.
#include "platform/report/Report.h"

#include <QString>
#include <functional>

class QWidget;

class ZavPrinter {
public:
    static ZavPrinter &instance();

    // The modal print preview of a report. Tests (and a program without a
    // display) replace it through PreviewHook. Should the print part not
    // open, the user is told why (PreviewFailedText and the reason).
    void ShowPreview(const trv::report::TReport &report, QWidget *parent = nullptr);
    static inline std::function<void(const trv::report::TReport &)> PreviewHook;

    // Whether a printer is installed; tests replace the check.
    static inline std::function<bool()> PrinterAvailable;
    // False, with the reason logged, also when the print part cannot be
    // opened: the report can then still be saved as a PDF file.
    static bool HasPrinter();
    // The preview when a printer is installed. Without one the user is told
    // so and may save the report as a PDF file (offered as fileName in
    // folder); a file that cannot be written is reported. False when
    // nothing was shown or written.
    bool ShowPreviewOrPdf(const trv::report::TReport &report, QWidget *parent, const QString &folder,
                          const QString &fileName);
    static inline const QString NoPrinterText =
        QStringLiteral("Er is geen printer geïnstalleerd. Je kan het overzicht wel als PDF-bestand bewaren.");
    static inline const QString PdfFailedText = QStringLiteral("Het PDF-bestand kon niet geschreven worden: ");
    static inline const QString PreviewFailedText = QStringLiteral("Het afdrukvoorbeeld kan niet getoond worden: ");

    // Writes a PDF file; false (logged) when it could not be written.
    bool PrintToPdf(const trv::report::TReport &report, const QString &path);

private:
    ZavPrinter() = default;
};
