/*
 * Shows the lines a card reader module acts on after a valid card, at most four, and lets the user
 * read, edit and wipe today's log on the home server. The constructor builds the controls,
 * ActivateTheForm selects the module's lines and RefillTab puts them on screen. Adding a line
 * hands over to a picker, and the next ActivateTheForm takes up its result. The three log buttons
 * share callServer, which finds the connection, runs the request as a remote task and passes the
 * answer to a lambda that writes Memo1. LogText and AdjustedLog convert between the server's bytes
 * and the memo's text.
 */
#include "editors/keypad/frEID.h"

#include "bus/DSClientClassesHGW.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "editors/keypad/BlockLine.h"
#include "editors/keypad/frAQP.h"
#include "members/uCreateModules.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteTask.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/PressFilter.h"
#include "shell/MainNavigation.h"

#include <QBuffer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

// Rows count from 1, so valid lines are 1 to 4. The limit sizes the section, bounds the search for
// a free row and decides when the plus button disappears.
constexpr int kEIDRows = 4;
// Days back of the log the buttons work on: today's.
constexpr int kToday = 0;

// Windows-1252 where it differs from Latin-1 (0x80..0x9F; 0 = unassigned).
constexpr char16_t kCp1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};


} // namespace

TframeEID::TframeEID(QWidget *owner) : QWidget(owner)
{
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("EID kaartlezer"),
                               TEditorHelp{QStringLiteral("EID.html"), QString(), QStringLiteral("Schrijf gegevens naar de module"),
                                           QStringLiteral("DataSet Aanmaken"), [](const QString &id) { CreateEIDDataSet(id); }});
    // Only removing a target reaches the module: no write image.
    header.imgProgSection->hide();
    v->addWidget(header.row);

    auto *gbActions = named<QGroupBox>(this, QStringLiteral("gbActions"));
    gbActions->setTitle(QStringLiteral("Bij geldige aanbieding"));
    auto *al = new QVBoxLayout(gbActions);
    al->setSpacing(0);
    std::vector<TLineSetup> setups;
    for (int n = 1; n <= kEIDRows; ++n) {
        setups.push_back(BlockLine(gbActions, n, QStringLiteral("Verwijder deze Member uit de actie"),
                                   TLinePick{1, TPickRequest::Line, TPickOptions{}, -1}));
        al->addWidget(setups.back().controls.row);
    }
    // This is the only section added here, which is why RefillTab and FirstFreeRow address it as
    // section 0.
    lines.AddSection(1, kEIDRows, setups, TDetailText{true, true});
    lines.Refill = [this] { RefillTab(); };
    // The box changes the database only.
    lines.Writing.programLine = [] {};
    imgInsertStart = EditorImage(gbActions, QStringLiteral("imgInsertStart"), QStringLiteral("+"),
                                 QStringLiteral("Voeg een Member toe aan deze actie"));
    connect(imgInsertStart, &QPushButton::clicked, this, [this] { InsertTarget(FirstFreeRow()); });
    al->addWidget(imgInsertStart, 0, Qt::AlignLeft);
    lblPlusHint = label(gbActions, QStringLiteral("lblPlusHint"), QStringLiteral("Voeg een nieuwe actie toe met de 'Plus'-knop"));
    lblPlusHint->setCursor(Qt::PointingHandCursor);
    trv::ui::onPress(lblPlusHint, [this] { InsertTarget(FirstFreeRow()); });
    al->addWidget(lblPlusHint);
    v->addWidget(gbActions);

    auto *gbLog = named<QGroupBox>(this, QStringLiteral("gbLog"));
    gbLog->setTitle(QStringLiteral("Log gegevens"));
    auto *lv = new QVBoxLayout(gbLog);
    auto *bl = new QHBoxLayout;
    btnGetEIDLog = button(gbLog, QStringLiteral("btnGetEIDLog"), QStringLiteral("Log ophalen"));
    btnDeleteEidLog = button(gbLog, QStringLiteral("btnDeleteEidLog"), QStringLiteral("Log wissen"));
    btnSaveEidLog = button(gbLog, QStringLiteral("btnSaveEidLog"), QStringLiteral("Log aanpassen"));
    connect(btnGetEIDLog, &QPushButton::clicked, this, [this] { btnGetEIDLogClick(); });
    connect(btnDeleteEidLog, &QPushButton::clicked, this, [this] { btnDeleteEidLogClick(); });
    connect(btnSaveEidLog, &QPushButton::clicked, this, [this] { btnSaveEidLogClick(); });
    for (QPushButton *b : {btnGetEIDLog, btnDeleteEidLog, btnSaveEidLog})
        bl->addWidget(b);
    bl->addStretch();
    lv->addLayout(bl);
    Memo1 = named<QPlainTextEdit>(gbLog, QStringLiteral("Memo1"));
    lv->addWidget(Memo1, 1);
    v->addWidget(gbLog, 1);

    // The link is looked up again at each log request, so a connection made or lost after
    // construction counts. While the local connection is up the result is null and callServer
    // starts nothing.
    HomeServerLink = []() -> trv::remote::RemoteConnection * {
        if (ZavDSConnection::instance().LocalConnected())
            return nullptr;
        auto &r = ZavDSConnectionRemote::instance();
        return r.sqlHGW.connected() ? &r.sqlHGW : nullptr;
    };
}

// Only resets state and the title; the rows are filled later by ActivateTheForm, once the module
// is selected.
void TframeEID::CreateTheForm()
{
    DoRefill = false;
    header.lblOrigin->setText(QStringLiteral("EID kaartlezer"));
    Loading = false;
}

void TframeEID::ActivateTheForm()
{
    if (!lines.OpenLines())
        return;
    // This must come before the selection below: a return from the picker only refills, so RetLine
    // is not set back to 1 and the row that was worked on stays in view.
    switch (lines.PickerReturned()) {
    case TPickerReturn::Chosen:
    case TPickerReturn::Cancelled:
        // Back from the picker: the row it filled (or left) in view.
        RefillTab();
        return;
    case TPickerReturn::None: break;
    }
    // RetLine is reset only after both calls succeed. An exception in either leaves the method
    // before the refill, with RetLine as it was.
    try {
        ShowMemberFamily(TframeAQP::MemberFilter());
        BeginSelectTheMember(page, lines.Lines());
        RetLine = 1;
    } catch (const std::exception &e) {
        // The frame keeps what it showed.
        trv::logException(QStringLiteral("EID.SetTheTiles"), e);
        return;
    }
    // A search result overrides the default first line, but only within 1 to 4; a value of 0 or 5
    // leaves RetLine at 1.
    if (frameSearchReturn.RFSearch && frameSearchReturn.ReturnValue >= 1 && frameSearchReturn.ReturnValue <= kEIDRows)
        RetLine = frameSearchReturn.ReturnValue;
    RefillTab();
}

// Redraws the rows from the selected lines. A row counts as filled when its detail label has text,
// so FillSection has to run before the loop. With two filled rows those two show, the plus button
// stays and the hint is hidden; with four the plus button goes too; with none both the button and
// the hint show.
void TframeEID::RefillTab()
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("RefillTab"), [&] {
        lblPlusHint->hide();
        lines.FillSection(0);
        int filled = 0;
        for (int n = 1; n <= kEIDRows; ++n) {
            const bool has = !Row(n).lblDetail->text().isEmpty();
            Row(n).row->setVisible(has);
            filled += has ? 1 : 0;
        }
        imgInsertStart->setVisible(filled < kEIDRows);
        lblPlusHint->setVisible(filled == 0);
        header.lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
        lines.FocusTheLine();
        DataModuleKVS->IsDataSetComplete();
    });
}

int TframeEID::FirstFreeRow()
{
    return lines.FirstFreeLine(0, kEIDRows);
}

void TframeEID::InsertTarget(int line)
{
    // Without a free row (line < 1) only the incomplete-rows message can show.
    lines.InsertALine(line, TLinePick{1, TPickRequest::Line, TPickOptions{}, -1});
}

// ---- the home server's log ----------------------------------------------------

QString TframeEID::LogText(const QByteArray &bytes)
{
    // Stateless makes a multi-byte character cut off at the end of the data count as an error
    // instead of being held for a next call. The result must go into a QString, because the
    // decoder converts only on that assignment and hasError means nothing before it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // One bad sequence makes the whole log be read again as single bytes, not just the bad part.
    // Byte 0x80 takes table entry 0 and becomes the euro sign, 0x81 finds a 0 there and becomes
    // U+FFFD, and 0xE9 lies outside the table and maps straight to U+00E9.
    if (utf8.hasError()) {
        text.clear();
        text.reserve(bytes.size());
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            const char16_t high = u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(0);
            text += u >= 0x80 && u < 0xA0 ? QChar(high ? high : 0xFFFD) : QChar(u);
        }
    }
    // A stream that is no text shows its control characters as marks.
    for (QChar &c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t'))
            c = QChar(0xFFFD);
    // The pairs go first, otherwise each would turn into two line breaks. "a\r\nb\r" becomes
    // "a\nb\n", and then loses its one trailing break to give "a\nb"; further blank lines at the
    // end are kept.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Turns the memo's line breaks into CR LF and appends a time stamp after a single CR: "a\nb" gives
// "a\r\nb\rLog manually adjusted: ...". LogText reads that lone CR as a line break too. The memo
// itself is not changed.
QString TframeEID::AdjustedLog() const
{
    QString memo = Memo1->toPlainText();
    memo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return memo + QLatin1Char('\r') + QStringLiteral("Log manually adjusted: ")
           + trv::clock().now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Starts one request and returns true, or returns false without calling either function when there
// is no link. The call argument should work only on the connection and its own captured values,
// and leave the widgets to shown, which runs only on success.
bool TframeEID::callServer(const QString &method, std::function<TLogAnswer(trv::remote::RemoteConnection &)> call,
                           std::function<void(const TLogAnswer &)> shown)
{
    trv::remote::RemoteConnection *conn = HomeServerLink ? HomeServerLink() : nullptr;
    if (!conn)
        return false;
    ++m_running;
    const QString where = page.Where(method);
    trv::remote::runRemote<TLogAnswer>(
        this, [conn, call] { return call(*conn); },
        [this, where, shown](const trv::remote::Outcome<TLogAnswer> &r) {
            // The count drops on success and failure alike, and before OnLogCallEnded, so that
            // callback sees the number of calls still running.
            --m_running;
            if (r.ok())
                shown(*r.value);
            else
                trv::logError(where, r.errorClass + QStringLiteral(": ") + r.errorMessage);
            if (OnLogCallEnded)
                OnLogCallEnded();
        });
    return true;
}

void TframeEID::btnGetEIDLogClick()
{
    // Clearing happens before the link is checked, so without a link, or after a failed call, the
    // memo stays empty.
    Memo1->clear();
    callServer(
        QStringLiteral("btnGetEIDLogClick"),
        [](trv::remote::RemoteConnection &conn) {
            TServerMethodsHGWClient c(conn, false);
            const trv::remote::Stream s = c.GetEIDLog(kToday);
            return s ? TLogAnswer(LogText(*s)) : std::nullopt;
        },
        [this](const TLogAnswer &text) { Memo1->setPlainText(text ? *text : QStringLiteral("Geen data beschibkaar")); });
}

void TframeEID::btnSaveEidLogClick()
{
    // The text is taken from the memo before the request starts and captured by value, so later
    // typing does not alter what is sent.
    const QByteArray text = AdjustedLog().toUtf8();
    callServer(
        QStringLiteral("btnSaveEidLogClick"),
        [text](trv::remote::RemoteConnection &conn) {
            TServerMethodsHGWClient c(conn, false);
            QBuffer stream;
            // The data has to be set before opening, since QBuffer ignores setData while it is
            // open.
            stream.setData(text);
            stream.open(QIODevice::ReadOnly);
            return TLogAnswer(c.SaveEIDLog(&stream, kToday));
        },
        [this](const TLogAnswer &result) {
            // An empty answer never equals "OK", so it leaves the memo with the user's text, as
            // does any other reply.
            if (result == QStringLiteral("OK"))
                Memo1->setPlainText(QStringLiteral("Log gewijzigd"));
        });
}

// The memo keeps its text until the server answers "OK"; only then does the message replace it.
void TframeEID::btnDeleteEidLogClick()
{
    callServer(
        QStringLiteral("btnDeleteEidLogClick"),
        [](trv::remote::RemoteConnection &conn) {
            TServerMethodsHGWClient c(conn, false);
            return TLogAnswer(c.DeleteEIDLog(kToday));
        },
        [this](const TLogAnswer &result) {
            if (result == QStringLiteral("OK"))
                Memo1->setPlainText(QStringLiteral("Log gewist"));
        });
}
