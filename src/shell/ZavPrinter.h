#pragma once
// The printer module: shows a report's preview (from which the user prints
// or exports it), prints it on a printer or writes it as a PDF file. The
// reports themselves are built by their screens (rows from their data,
// platform/report/Report.h); the member list and the input-module editor
// print through here. One instance for the program; window thread only.
#include "platform/report/Report.h"

#include <functional>

class QPrinter;
class QWidget;

class ZavPrinter {
public:
    static ZavPrinter &instance();

    // The modal print preview of a report. Tests (and a program without a
    // display) replace it through PreviewHook.
    void ShowPreview(const trv::report::TReport &report, QWidget *parent = nullptr);
    static inline std::function<void(const trv::report::TReport &)> PreviewHook;

    // Prints on a printer set up by the caller; false when nothing printed.
    bool Print(const trv::report::TReport &report, QPrinter &printer);
    // Writes a PDF file; false (logged) when it could not be written.
    bool PrintToPdf(const trv::report::TReport &report, const QString &path);

private:
    ZavPrinter() = default;
};
