/*
 * Builds the audio members' pages from two tables: a row of Pages() gives a page its texts and its
 * column bit, and kButtons gives it the buttons whose mask holds that bit. The constructor makes
 * the controls, CreateTheForm sets the origin text, and ActivateTheForm filters the member list
 * and shows the member's name. A test button sends its code straight to the bus link. On the
 * player page, activation also opens the player and favourites tables first and then fills the
 * titles under the source buttons.
 */
#include "editors/audio/frAudioDevice.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "editors/ModuleEditorSteps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

// The columns of the button table.
enum : unsigned { QAJ24 = 1, QAX = 2, QNV = 4, QAD = 8, NuVoP = 16 };
// The masks are unions of column bits: kInterfaces is 1 + 2 + 4 + 8 = 15, and kAll adds 16 to make
// 31.
constexpr unsigned kInterfaces = QAJ24 | QAX | QNV | QAD;
constexpr unsigned kAll = kInterfaces | NuVoP;

// Every test button: caption, component name, Misc-select code, the pages
// that have it.
struct TAudioButton {
    const char *caption;
    const char *name;
    int code;
    unsigned pages;
};
// The order here is the order on the page, and the sources must stand in rising order because the
// constructor counts them to find their place and their title label. A code does not identify a
// button by itself: 12 is "Mute uit" on the QAD page and "Mute" on the player page.
constexpr TAudioButton kButtons[] = {
    {"Bron 1", "btnBron1", 1, kAll},
    {"Bron 2", "btnBron2", 2, kAll},
    {"Bron 3", "btnBron3", 3, kAll & ~QAJ24},
    {"Bron 4", "btnBron4", 4, kAll & ~QAJ24},
    {"Bron 5", "btnBron5", 5, kAll & ~QAJ24},
    {"Bron 6", "btnBron6", 6, kAll & ~QAJ24},
    {"Bron 7", "btnBron7", 7, kAll & ~QAJ24},
    {"Bron 8", "btnBron8", 8, kAll & ~QAJ24},
    {"Off", "btnOff", 0, kInterfaces},
    {"Stop", "btnStop", 0, NuVoP},
    {"Vol +", "btnVolPlus", 9, kAll},
    {"Vol -", "btnVolMin", 10, kAll},
    {"Mute aan", "btnMuteAan", 11, QAD},
    {"Mute uit", "btnMuteUit", 12, QAD},
    {"Scrol neer", "btnScrolNeer", 14, QAD},
    {"Scrol op", "btnScrolOp", 15, QAD},
    {"Play", "btnPlay", 11, NuVoP},
    {"Mute", "btnMute", 12, NuVoP},
    {"MuteOff", "btnMuteOff", 13, NuVoP},
};

constexpr int kSources = 8;
const QString kNoTitle = QStringLiteral("...");

} // namespace

// The pages and the registered factories hold references and pointers to these rows, so the vector
// must not be changed after it is made.
const std::vector<TAudioPage> &TframeAudioDevice::Pages()
{
    static const std::vector<TAudioPage> pages = {
        {"TframeQNV", "QNV", "Nuvo Multiroom", "QNV.html", QNV, false},
        {"TframeQAX", "QAX", "ArtSound 8.8 Multiroom", "QAX.html", QAX, false},
        {"TframeQAD", "QAD", "Audac Multi-zone audio matrix systeem", "QAD.html", QAD, false},
        {"TframeQaj24", "QAJ24", "ArtSound 2.4 Multiroom", "QAJ24.html", QAJ24, false},
        {"TframeNuVoPlayer", "NuVoP", "Nuvo player", "", NuVoP, true},
    };
    return pages;
}

QString TframeAudioDevice::InterfaceFilter()
{
    return VersionFilter({QStringLiteral("QAX*"), QStringLiteral("QAJ24*"), QStringLiteral("QAD*"), QStringLiteral("QNV*"),
                          QStringLiteral("NuVoP*")});
}

QString TframeAudioDevice::PlayerFilter()
{
    // The players themselves are listed too: the page shows and addresses
    // the player chosen, not an interface module the list happens to stand on.
    return VersionFilterInBrackets({QStringLiteral("QNV*"), QStringLiteral("QAJ*"), QStringLiteral("QAX*"), QStringLiteral("QAD*"),
                                    QStringLiteral("NuVoP*")});
}

// The row is held by reference in m_row and must outlive the page; a row of Pages() does.
TframeAudioDevice::TframeAudioDevice(QWidget *owner, const TAudioPage &row)
    : QWidget(owner), m_row(row), page(this, QString::fromLatin1(row.editorClass))
{
    auto *v = new QVBoxLayout(this);
    TEditorHelp help;
    help.helpPage = QString::fromLatin1(row.helpPage);
    TEditorHeader h = BuildEditorHeader(this, QString::fromLatin1(row.origin), help);
    h.imgProgSection->hide(); // nothing to program
    h.imgHelp->setVisible(!help.helpPage.isEmpty());
    lblOrigin = h.lblOrigin;
    lblModuleName = h.lblModuleName;
    imgHelp = h.imgHelp;
    v->addWidget(h.row);
    if (!row.player) {
        lblNoSettings = label(this, QStringLiteral("lblNoSettings"), QStringLiteral("Deze module heeft geen instellingen"));
        v->addWidget(lblNoSettings);
    }

    auto *test = named<QGroupBox>(this, QStringLiteral("rectTest"));
    test->setTitle(QStringLiteral("Test"));
    auto *grid = new QGridLayout(test);
    int sources = 0, others = 0;
    for (const TAudioButton &b : kButtons) {
        // On the QAJ24 page the column is 1, and kAll & ~QAJ24 is 30, so 30 & 1 is 0 and "Bron 3"
        // to "Bron 8" are skipped. That page keeps two sources.
        if (!(b.pages & row.column))
            continue;
        QPushButton *btn = button(test, QString::fromLatin1(b.name), QString::fromLatin1(b.caption));
        const int code = b.code;
        connect(btn, &QPushButton::clicked, this, [this, code] {
            page.Guard(QStringLiteral("btnClick"), [code] {
                // The link is looked up at the click, so a page can be built before there is one.
                if (!dmBusConnection)
                    throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no bus link"));
                dmBusConnection->SendMiscSelect(code, true);
            });
        });
        buttons.push_back(btn);
        // "Off" and "Stop" have code 0 and so go to the other branch, with the volume, mute,
        // scroll and play buttons.
        if (b.code >= 1 && b.code <= kSources && QByteArray(b.name).startsWith("btnBron")) {
            // The sources in two rows of four (room for longer captions),
            // on the player page each over its title.
            const int sourceRow = (sources / 4) * 2;
            grid->addWidget(btn, sourceRow, sources % 4);
            if (row.player) {
                // These labels exist on the player page only; elsewhere the lblSource entries stay
                // null. All eight sources carry the player's bit, so on that page the array is
                // filled completely.
                lblSource[size_t(sources)] = label(test, QStringLiteral("lblSource") + QString::number(sources + 1), kNoTitle);
                lblSource[size_t(sources)]->setWordWrap(true);
                lblSource[size_t(sources)]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                grid->addWidget(lblSource[size_t(sources)], sourceRow + 1, sources % 4);
            }
            ++sources;
        } else {
            // The other buttons start at row 4, below both source rows and their titles, again
            // four to a row. On the QAD page the fifth of them, "Mute uit", comes to row 5, column
            // 0.
            grid->addWidget(btn, 4 + others / 4, others % 4);
            ++others;
        }
    }
    v->addWidget(test);
    if (row.player) {
        btnSettings = button(this, QStringLiteral("btnSettings"), QStringLiteral("Nuvo instellingen"));
        connect(btnSettings, &QPushButton::clicked, this, [this] { btnSettingsClick(); });
        auto *l = new QHBoxLayout;
        l->addWidget(btnSettings);
        l->addStretch();
        v->addLayout(l);
    }
    v->addStretch();
}

// Compares with the text now on the button, not with its component name, and returns the first
// match.
QPushButton *TframeAudioDevice::Button(const QString &caption) const
{
    for (QPushButton *b : buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TframeAudioDevice::CreateTheForm()
{
    lblOrigin->setText(QString::fromLatin1(m_row.origin));
}

// Sets RetForm to the page's key for both kinds of page, then splits: an interface page only
// filters the list and shows the name, while the player page also needs its two tables and makes
// the players table the selected data set.
void TframeAudioDevice::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        DataModuleKVS->RetForm = QString::fromLatin1(m_row.key);
        if (!m_row.player) {
            // No table of their own: SelDataSet stays as it is.
            ShowMemberFamily(InterfaceFilter());
            lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
            return;
        }
        // The tables belong to the shared data module and may already be open, so each is opened
        // only when it is not active.
        if (!DataModuleKVS->cdsNuvoPlayers->active())
            TOpenDataSets::NuvoPlayersOpen();
        if (!DataModuleKVS->cdsNuvoFavorites->active())
            TOpenDataSets::NuvoFavoritesOpen();
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsNuvoPlayers;
        ShowMemberFamily(PlayerFilter());
        lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
    });
    // Runs after the step above because ShowFavourites clones the two tables opened there.
    if (m_row.player)
        ShowFavourites();
}

// The titles of the player's favourites, one per source, from the first
// favourite row on; a source without a row (or a member without a player
// row) shows "...", never the titles of the player shown before.
void TframeAudioDevice::ShowFavourites()
{
    // All titles are reset first, since the code below may return early or fill only some of them.
    // This needs the labels to exist, so the method is for the player page only.
    for (QLabel *l : lblSource)
        l->setText(kNoTitle);
    page.Guard(QStringLiteral("ActivateTheForm/Favourites"), [&] {
        // The search and the filter below work on clones, so the cursor and filter of the shared
        // tables are not used for them.
        std::unique_ptr<trv::DataSet> players = DataModuleKVS->cdsNuvoPlayers->clone(true);
        if (!players->locate(QStringLiteral("MEMBERID"), {ZavCStuff::instance().SelectedMember}))
            return;
        // The MAC links the two tables: the player row is found by member, its favourites by this
        // value.
        const QString mac = trv::currentText(players.get(), QStringLiteral("MAC"));
        std::unique_ptr<trv::DataSet> favourites = DataModuleKVS->cdsNuvoFavorites->clone(true);
        favourites->setFilter(trv::filters::equals(QStringLiteral("MAC"), mac));
        favourites->setFiltered(true);
        favourites->first();
        // Stops after eight rows or at the end of the favourites. With three rows, sources 1 to 3
        // get their TITLE1 and sources 4 to 8 keep "...".
        for (int n = 0; n < kSources && !favourites->eof() && !favourites->isEmpty(); ++n, favourites->next())
            lblSource[size_t(n)]->setText(trv::currentText(favourites.get(), QStringLiteral("TITLE1")));
    });
}

// Leaves this page for the Nuvo settings: RetForm is set before the main window is asked to
// activate a frame.
void TframeAudioDevice::btnSettingsClick()
{
    page.Guard(QStringLiteral("btnSettingsClick"), [&] {
        DataModuleKVS->RetForm = QStringLiteral("IOT_NOVU");
        TMainNavigation *nav = TMainNavigation::Instance();
        if (!nav)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("no main window"));
        // The panel is optional, so it is hidden only when the main window has one.
        if (nav->rectIOT)
            nav->rectIOT->hide();
        nav->ActivateAFrame();
    });
}
