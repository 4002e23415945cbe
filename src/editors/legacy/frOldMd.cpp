/*
 * Builds an editor that tests a display module and writes short texts into its memory, without
 * storing anything in the project. One table, TextTabs, drives the tabs: its order is the tab
 * order, and ActiveStart uses the current tab's index to find where a text goes. A single text row
 * serves all tabs; showTextOn moves it to the tab in front, and each change of its text goes to
 * the bus at once. The constructor does all the setting up, so creation and activation have
 * nothing left to do.
 */
#include "editors/legacy/frOldMd.h"

#include "bus/TRV_BusConnection.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTextLength = 8;
constexpr int kTextBank = 0;

// The source buttons "1" to "4", stop and the volume: their requests.
constexpr int kSource1 = 5, kStop = 9, kVolumeUp = 10, kVolumeDown = 11;

} // namespace

// The starts lie 5 apart while a text of 8 characters fills 4 positions: "Bron 1" takes 10 to 13
// and "Bron 2" begins at 15. A longer text or closer starts would run into the next function's
// text.
const std::array<TframeOldMd::TTextTab, 7> &TframeOldMd::TextTabs()
{
    static const std::array<TTextTab, 7> tabs{{
        {"tiStop", "Stop", 5, kStop},
        {"tiCh1", "Bron 1", 10, kSource1},
        {"tiCh2", "Bron 2", 15, kSource1 + 1},
        {"tiCh3", "Bron 3", 20, kSource1 + 2},
        {"tiCh4", "Bron 4", 25, kSource1 + 3},
        {"tiVolUp", "Vol+", 30, kVolumeUp},
        {"tiVolDn", "Vol-", 35, kVolumeDown},
    }};
    return tabs;
}

TframeOldMd::TframeOldMd(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeOldMd"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    TEditorHelp help;
    help.programHint = QStringLiteral("Schrijf gegevens naar de module");
    header = BuildEditorHeader(this, QStringLiteral("md module"), help);
    header.lblModuleName->setText(QString());
    v->addWidget(header.row); // its programming image does nothing: the texts go out as they are typed

    auto *gbTest = trv::ui::named<QGroupBox>(this, QStringLiteral("gbTest"));
    gbTest->setTitle(QStringLiteral("Test"));
    auto *tl = new QVBoxLayout(gbTest);
    const QString source = QStringLiteral("Stuur de display naar de geselecteerde bron");
    std::vector<TDataSelectTest> tests;
    // n is captured by value because the request is worked out after the loop has moved on; button
    // 3 gives 5 + 3 - 1 = 7, the same request as the "Bron 3" tab's table row.
    for (int n = 1; n <= 4; ++n)
        tests.push_back({QStringLiteral("btnSource%1").arg(n), QString::number(n), source, [n] { return kSource1 + n - 1; }});
    tests.push_back({QStringLiteral("btnStop"), QStringLiteral("Stop"), QString(), [] { return kStop; }});
    tests.push_back({QStringLiteral("btnVolUp"), QStringLiteral("Op"), QStringLiteral("Zend 'volume op' naar de display"),
                     [] { return kVolumeUp; }});
    tests.push_back({QStringLiteral("btnVolDn"), QStringLiteral("Neer"), QStringLiteral("Zend 'volume neer' naar de display"),
                     [] { return kVolumeDown; }});
    rectTestButtons = DataSelectTestRow(gbTest, QStringLiteral("rectTestButtons"), tests, false, page.Where(QStringLiteral("btnTestClick")));
    tl->addWidget(rectTestButtons);
    v->addWidget(gbTest);

    tcMain = trv::ui::named<QTabWidget>(this, QStringLiteral("tcMain"));
    // Seven tabs side by side in the editor's width.
    tcMain->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
    for (const TTextTab &t : TextTabs()) {
        QWidget *tab = trv::ui::named<QWidget>(tcMain, QLatin1String(t.name));
        auto *l = new QVBoxLayout(tab);
        // The stretch stays below the text row, which showTextOn inserts at index 0, and so keeps
        // the row at the top of the tab.
        l->addStretch();
        tcMain->addTab(tab, QLatin1String(t.caption));
    }
    // One text row, shown on the tab in front; the tab says where it goes.
    loText = trv::ui::named<QWidget>(this, QStringLiteral("loText"));
    auto *row = new QHBoxLayout(loText);
    row->addWidget(trv::ui::label(loText, QStringLiteral("lblTextRegel1"), QStringLiteral("Tekst regel 1")));
    edTextRegel1 = trv::ui::lineEdit(loText, QStringLiteral("edTextRegel1"), QString(),
                                     QStringLiteral("Geef een omschrijving van max 8 karakters"));
    edTextRegel1->setMaxLength(kTextLength);
    edTextRegel1->setMaximumWidth(160);
    row->addWidget(edTextRegel1);
    row->addStretch();
    lblNotStored = trv::ui::label(this, QStringLiteral("lblNotStored"),
                                  QStringLiteral("Deze gegevens worden wel naar de module gestuurd, maar NIET opgeslagen"));
    lblNotStored->setWordWrap(true);
    // Done by hand: adding the first tab already made it current, before currentChanged was
    // connected.
    showTextOn(0);
    v->addWidget(tcMain);
    v->addWidget(lblNotStored);
    connect(tcMain, &QTabWidget::currentChanged, this, [this](int tab) { showTextOn(tab); });
    // textChanged also fires when code sets the text, so filling this field from the program would
    // write to the module too.
    connect(edTextRegel1, &QLineEdit::textChanged, this, [this] { edTextRegel1Change(); });

    // The player or amplifier the display drives cannot be chosen here.
    gbPlayer = trv::ui::named<QGroupBox>(this, QStringLiteral("gbPlayer"));
    gbPlayer->setTitle(QStringLiteral("Player / versterker"));
    auto *pl = new QVBoxLayout(gbPlayer);
    const TLineControls line = BuildLine(gbPlayer, {QStringLiteral("cbOnOff1"), QStringLiteral("1")}, QString(), QString());
    pl->addWidget(line.row);
    // Disabling the group box disables the line inside it as well, so its controls need no
    // handling of their own.
    gbPlayer->setEnabled(false);
    v->addWidget(gbPlayer);
    v->addStretch();
}

TframeOldMd::~TframeOldMd() = default;

// Empty, yet RegisterLegacyEditors takes the address of this method and of ActivateTheForm, so
// both have to exist.
void TframeOldMd::CreateTheForm() {}

void TframeOldMd::ActivateTheForm() {}

// With the third tab in front the index is 2 and the start 15. An index outside the table, such as
// -1 for no current tab, falls back to the first row's start, 5.
int TframeOldMd::ActiveStart() const
{
    const int i = tcMain->currentIndex();
    return i >= 0 && i < int(TextTabs().size()) ? TextTabs()[size_t(i)].start : TextTabs()[0].start;
}

// Moves the row only: its text stays and nothing is sent, so the next edit writes the whole text
// at the new tab's start.
void TframeOldMd::showTextOn(int tab)
{
    QWidget *page = tcMain->widget(tab);
    // currentChanged reports -1 when no tab is left, and widget() then gives null.
    if (!page || !page->layout())
        return;
    // The cast relies on the constructor giving every tab a QVBoxLayout. Inserting the row takes
    // it out of the previous tab, as a widget has one parent.
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(0, loText);
    // Qt hides a widget when its parent changes, so the row must be shown again.
    loText->show();
}

// The start is looked up at each change, so the tab in front at that moment decides where the text
// goes: on "Vol+" it is written from position 30 of bank 0.
void TframeOldMd::edTextRegel1Change()
{
    // Written into the module as typed; the project keeps no copy.
    page.Guard(QStringLiteral("edTextRegel1Change"),
               [this] { BusLink().Prog8CharText(edTextRegel1->text(), ActiveStart(), kTextBank); });
}
