#pragma once
// The eID card reader's editor (key "EID", member type 122): the four
// actions sent when a valid card is presented (table EID, rows 1 to 4) and,
// when the project is the home server's, the reader's log that the home
// server keeps: fetched into the memo, written back with a note of when it
// was adjusted, or cleared. The home-server calls run off the window thread
// (runRemote); a failed call is logged and leaves the memo as it was.
//
// Only removing a target reaches the module from here: the on/off box
// changes the database alone and there is no write image. Window thread
// only; made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace trv::remote {
class RemoteConnection;
}

class TframeEID : public QWidget, public TEditorState {
public:
    explicit TframeEID(QWidget *owner);

    void CreateTheForm();
    void ActivateTheForm();
    void RefillTab();
    // The first of rows 1 to 4 without a target; -1 when all have one.
    int FirstFreeRow();
    void InsertTarget(int line);

    void btnGetEIDLogClick();
    void btnSaveEidLogClick();
    void btnDeleteEidLogClick();
    // The text SaveEIDLog gets: the memo, CR, "Log manually adjusted: " and
    // the clock's time "dd/mm/yyyy hh:nn:ss".
    QString AdjustedLog() const;
    // A log stream as memo text: UTF-8, else Windows-1252.
    static QString LogText(const QByteArray &bytes);

    // The home server's connection while the project is the home server's
    // (none while a local database is open). Tests point it at a fake.
    std::function<trv::remote::RemoteConnection *()> HomeServerLink;
    // Called when a home-server call has ended (its outcome shown or logged).
    std::function<void()> OnLogCallEnded;
    // Calls under way.
    int LogCallsRunning() const { return m_running; }

    // ---- controls (component names) ----
    TEditorHeader header;
    QPushButton *imgInsertStart = nullptr;
    QLabel *lblPlusHint = nullptr;
    QPushButton *btnGetEIDLog = nullptr, *btnDeleteEidLog = nullptr, *btnSaveEidLog = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    const TLineControls &Row(int n) const { return lines.Line(n); }

private:
    // What a log call brought back: the log's text or the call's result;
    // none when the server had no log.
    using TLogAnswer = std::optional<QString>;
    // Runs call on the home server off the window thread; shown gets its
    // answer back on the window thread, a failure is logged. False
    // (nothing asked) without a home server.
    bool callServer(const QString &method, std::function<TLogAnswer(trv::remote::RemoteConnection &)> call,
                    std::function<void(const TLogAnswer &)> shown);

    TEditorPage page{this, QStringLiteral("TframeEID")};
    TEditorLines lines{page, *this, QStringLiteral("EID"), QStringLiteral("EID")};
    int m_running = 0;
};
