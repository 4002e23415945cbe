/*
 * Lets the user run, record, rename and set up the lighting scenes of one group of bus modules.
 * Activation opens the data, collects the groups that hold scene modules and fills the screen from
 * the shared members dataset; choosing another group refills it. Buttons send words straight to
 * the bus, while parameters and new scene lines are stored first and then sent in a series of
 * steps. Choosing a target for a scene line leaves for the member picker, and the next activation
 * finishes that job. The datasets are shared, so a member must be located before its lines are
 * filtered or edited.
 */
#include "integrations/scenes/frSferen.h"

#include "actions/MemberFamily.h"
#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/SharedCursors.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "integrations/rgbw/DMXWSliders.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/ElideLabel.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/EditorRegistry.h"
#include "shell/MainNavigation.h"
#include "shell/uSplashScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;
using trv::ui::lineEdit;
using trv::ui::named;
namespace filters = trv::filters;

const QString TframeSferen::kHelpVideo = QStringLiteral("Sferen");

namespace {

// Groups run from 0 to 15, so a group number added to a function byte such as 0x80 fills just the
// low four bits: group 5 gives 0x85, group 15 gives 0x8F.
constexpr int kGroups = 16;
constexpr int kScenes = 8;
constexpr int kGLW1K = 2, kSferenDMX = 18, kRGBW = 121, kRGBWDMX = 123;
// Group-control addresses: reset, stop, scenes 1..8 at 221..228, record.
constexpr int kGroupReset = 219, kStop = 220, kRecord = 229;
// A group whose count of these members differs from this number has them created while it is being
// filled.
constexpr int kPseudoMembers = 12;
// The dimmer and select functions are sent with the group number added, the data function as it
// stands.
constexpr int kDimmerFn = 0x80, kDataFn = 0xE0, kSelectFn = 0xD0;
constexpr int kDimUp = 62, kDimDown = 63, kWholeGroup = 255;
constexpr int kFirstSceneLine = 8, kLastSceneLine = 9;
constexpr int kSceneSet = 48; // a scene line switches its target with Set
constexpr int kParamWait = 1000; // the module stores its parameters meanwhile
constexpr int kRecordHint = 10000, kHintHeight = 50;
const char *const kSending = "Gegevens worden naar de modules gestuurd";

// The scene-action lines of a member type: GLW1K's for dimmers, RGBW's
// for both RGBW types; none for the others.
trv::DataSet *sceneLinesOf(int type)
{
    if (!DataModuleKVS)
        return nullptr;
    if (type == kGLW1K)
        return DataModuleKVS->cdsGlw1K;
    if (type == kRGBW || type == kRGBWDMX)
        return DataModuleKVS->cdsRGBW;
    return nullptr;
}

// Builds the filter for one group and a set of member types. Group 5 with types 2 and 18 keeps the
// rows whose GROUP is 5 and whose MEMBERTYPE is either of the two.
QString groupFilter(int group, const QList<int> &types)
{
    QVariantList v;
    for (int t : types)
        v << t;
    return filters::allOf({filters::equals(QStringLiteral("GROUP"), group), filters::anyValue(QStringLiteral("MEMBERTYPE"), v)});
}

// Replaces the filter the dataset had and moves it to the first match, so a caller that still
// needs the old filter or position has to save it beforehand.
void setFilter(trv::DataSet *ds, const QString &filter)
{
    ds->setFilter(filter);
    ds->setFiltered(true);
    ds->first();
}

// The lines 8 and 9 of the member the members dataset stands on.
void filterSceneLines(trv::DataSet *lines)
{
    setFilter(lines, filters::between(QStringLiteral("ActionNr"), kFirstSceneLine, kLastSceneLine));
}

// The shared members cursor on a member, whatever the editor's filter.
bool locateMember(const QString &id)
{
    return LocateMemberAnyFilter(id);
}

// The member at an address of the group (a second cursor), or none.
QString memberAt(int group, int address, int *count = nullptr)
{
    trv::DataSet *m = SharedMembers();
    if (count)
        *count = 0;
    // With no open members dataset the answer is an empty id and a count of 0, the same as for an
    // address nobody has.
    if (!m || !m->active())
        return QString();
    auto c = m->clone(true);
    setFilter(c.get(), filters::allOf({filters::equals(QStringLiteral("GROUP"), group), filters::equals(QStringLiteral("ADDRESS"), address)}));
    if (count)
        *count = c->recordCount();
    // When several members share the address, the first one is returned; a caller that needs a
    // unique hit checks the count.
    return c->isEmpty() ? QString() : c->fieldByName(QStringLiteral("MEMBERID")).asString();
}

// Returns the bus connection or logs its absence under the caller's name, so callers only have to
// skip their sending on null.
ZavBusConnection *link(const QString &where)
{
    if (!dmBusConnection)
        trv::logError(where, QStringLiteral("no bus link"));
    return dmBusConnection;
}

} // namespace

TframeSferen::TframeSferen(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeSferen"));
    build();
    tiTimerRecord = new trv::Timer(this);
    tiTimerRecord->setObjectName(QStringLiteral("tiTimerRecord"));
    tiTimerRecord->setSingleShot(true);
    tiTimerRecord->setInterval(kRecordHint);
    tiTimerRecord->onTimeout = [this] { tiTimerRecordTimer(); };
}

TframeSferen::~TframeSferen() = default;

// Reads the firmware number from the last two characters of the version text: one ending in 16
// gives 16. Text that does not end in a number counts as 11, which lies below the 15 that
// addMemberRow asks for the separate up and down buttons.
int TframeSferen::SceneFirmware(const QString &version)
{
    bool ok = false;
    const int n = version.right(2).toInt(&ok);
    return ok ? n : 11;
}

// ---------------------------------------------------------------------------
// Building

void TframeSferen::build()
{
    // Three siblings share this layout: the main screen, the notice for a project without scene
    // modules, and the rename panel. The handlers show one and hide the others, so a new path that
    // shows one must hide the rest.
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);

    loMain = named<QWidget>(this, QStringLiteral("loMain"));
    auto *mv = new QVBoxLayout(loMain);
    mv->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    QLabel *title = label(loMain, QStringLiteral("lblTitle"), QStringLiteral("Sferen"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    top->addWidget(title);
    top->addSpacing(12);
    top->addWidget(label(loMain, QStringLiteral("lblGroup"), QStringLiteral("Groep")));
    cbeGroups = named<QComboBox>(loMain, QStringLiteral("cbeGroups"));
    cbeGroups->setEditable(true);
    cbeGroups->setInsertPolicy(QComboBox::NoInsert);
    // Serves as the remembered group on the first activation, when m_group holds none yet. The
    // change handler is connected further down, so setting it here triggers no fill.
    cbeGroups->setEditText(QStringLiteral("5"));
    cbeGroups->setMinimumWidth(70);
    top->addWidget(cbeGroups);
    top->addWidget(label(loMain, QStringLiteral("lblSfeerName"), QStringLiteral("Omschrijving")));
    SfeerName = lineEdit(loMain, QStringLiteral("SfeerName"), QString(), QStringLiteral("Omschrijving van de groep"));
    SfeerName->setMaxLength(20);
    top->addWidget(SfeerName, 1);
    imgProgSection = button(loMain, QStringLiteral("imgProgSection"), QStringLiteral("\u21E9 Programmeer"),
                            QStringLiteral("Stuur de parameters naar alle modules van de groep"));
    imgDataSheet = button(loMain, QStringLiteral("imgDataSheet"), QString(), QStringLiteral("Datasheet"));
    imgDataSheet->setIcon(ZavPictures::instance().Icon(QStringLiteral("DataSheet")));
    Image1 = button(loMain, QStringLiteral("Image1"), QStringLiteral("\u25B6"), QStringLiteral("Help video"));
    top->addWidget(imgProgSection);
    top->addWidget(imgDataSheet);
    top->addWidget(Image1);
    mv->addLayout(top);

    auto *body = new QHBoxLayout;
    body->addWidget(buildScenes(), 1);
    body->addWidget(buildActions(), 1);
    mv->addLayout(body, 1);
    v->addWidget(loMain, 1);

    rectNoSfeer = label(this, QStringLiteral("rectNoSfeer"),
                        QStringLiteral("In dit project zitten geen modules die met een sfeer kunnen bediend worden.  Hiervoor heb je "
                                       "dimmers of DMX modules nodig."));
    rectNoSfeer->setWordWrap(true);
    rectNoSfeer->setAlignment(Qt::AlignCenter);
    v->addWidget(rectNoSfeer, 1);
    v->addWidget(buildRenamePanel(), 0, Qt::AlignCenter);

    // The templates whose hints the member rows take.
    btnd = button(this, QStringLiteral("btnd"), QString(), QStringLiteral("Standaard dimknop"));
    btndU = button(this, QStringLiteral("btndU"), QString(), QStringLiteral("Enkel op dimmen"));
    btndD = button(this, QStringLiteral("btndD"), QString(), QStringLiteral("Enkel neer dimmen"));
    btnDMX = button(this, QStringLiteral("btnDMX"), QString(), QStringLiteral("Stel DMX in"));
    btnRGBW = button(this, QStringLiteral("btnRGBW"), QString(), QStringLiteral("Stel DMX in"));

    // Fires on each keystroke as well as on a choice from the list, and also when the code refills
    // the box, which is why Loading is tested first.
    connect(cbeGroups, &QComboBox::currentTextChanged, this, [this] {
        if (!Loading)
            cbeGroupsChange();
    });
    // A typed group that is none of 0-15 is dropped when the box is left.
    connect(cbeGroups->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_group >= 0 && cbeGroups->currentText() != QString::number(m_group)) {
            const TLoadingScope loading(Loading);
            cbeGroups->setEditText(QString::number(m_group));
        }
    });
    // textEdited reports typing only, so the setText in loadDescription does not write the
    // description back to the project.
    connect(SfeerName, &QLineEdit::textEdited, this, [this] { SfeerNameTyping(); });
    connect(imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    connect(imgDataSheet, &QPushButton::clicked, this, [] { THelpFiles::ShowDataSheet(QStringLiteral("DS_BaseDim.pdf")); });
    connect(Image1, &QPushButton::clicked, this, [] { THelpFiles::ShowVideo(kHelpVideo); });
}

QWidget *TframeSferen::buildScenes()
{
    auto *col = named<QWidget>(loMain, QStringLiteral("loScenes"));
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    auto *gb = named<QGroupBox>(col, QStringLiteral("gbSferen"));
    gb->setTitle(QStringLiteral("Sferen"));
    auto *g = new QGridLayout(gb);
    g->setVerticalSpacing(3);
    for (int k = 1; k <= kScenes; ++k) {
        const size_t i = size_t(k - 1);
        btnSfeer[i] = button(gb, QStringLiteral("btnSfeer%1").arg(k), QString::number(k), QStringLiteral("Bedien een sfeer"));
        // It shows the name of its scene member, as the user named it.
        trv::ui::showsData(btnSfeer[i]);
        imgChange[i] = button(gb, QStringLiteral("imgChange%1").arg(k), QStringLiteral("\u270E"),
                              QStringLiteral("Wijzig de sfeer omschrijving"));
        imgChange[i]->setFixedWidth(32);
        // Fills two columns of four, each scene taking a button cell and an edit cell. Scene 4
        // lands in row 3, column 0; scene 5 has (5 - 1) / 4 * 2 = 2 and starts again at row 0,
        // column 2.
        const int row = (k - 1) % 4, c = (k - 1) / 4 * 2;
        g->addWidget(btnSfeer[i], row, c);
        g->addWidget(imgChange[i], row, c + 1);
        connect(btnSfeer[i], &QPushButton::clicked, this, [this, k] { btnSfeerClick(k); });
        connect(imgChange[i], &QPushButton::clicked, this, [this, k] { imgChangeClick(k); });
    }
    btnSfeerRec = button(gb, QStringLiteral("btnSfeerRec"), QStringLiteral("\u25CF Record"), QStringLiteral("Neem een sfeer op"));
    g->addWidget(btnSfeerRec, 4, 0, 1, 4);
    connect(btnSfeerRec, &QPushButton::clicked, this, [this] { btnSfeerRecClick(); });
    loTestInfo = label(gb, QStringLiteral("loTestInfo"), QStringLiteral("Klik nu op de sfeer die je wil opnemen"));
    loTestInfo->setAlignment(Qt::AlignCenter);
    loTestInfo->setStyleSheet(QStringLiteral("background-color: #FFF3B0; color: black;"));
    g->addWidget(loTestInfo, 5, 0, 1, 4);
    QLabel *tip = label(gb, QStringLiteral("lblTip"),
                        QStringLiteral("Een sfeer stel je als volgt in:\n1. Zet alle dimmers (lampen) in de stand zoals je ze graag zou "
                                       "hebben voor een welbepaalde sfeer\n2. Klik op de 'Record'-knop\n3. Klik op de gewenste "
                                       "sfeerknop"));
    tip->setWordWrap(true);
    g->addWidget(tip, 6, 0, 1, 4);
    v->addWidget(gb);

    auto *gbTest = named<QGroupBox>(col, QStringLiteral("loTestBtn"));
    gbTest->setTitle(QStringLiteral("Groep"));
    auto *t = new QHBoxLayout(gbTest);
    btnGroupReset = button(gbTest, QStringLiteral("btnGroupReset"), QStringLiteral("Groepsreset"),
                           QStringLiteral("Ganse groep uitschakelen (Groepsreset)"));
    btnDimGrpUp = button(gbTest, QStringLiteral("btnDimGrpUp"), QStringLiteral("+"), QStringLiteral("Alle dimmers in de groep omhoog dimmen"));
    btnDimGrpDn = button(gbTest, QStringLiteral("btnDimGrpDn"), QStringLiteral("-"), QStringLiteral("Alle dimmers in de groep omlaag dimmen"));
    for (QPushButton *b : {btnGroupReset, btnDimGrpUp, btnDimGrpDn})
        t->addWidget(b, 1);
    v->addWidget(gbTest);
    connect(btnGroupReset, &QPushButton::clicked, this, [this] { btnGroupResetClick(); });
    // Dimming lasts as long as the button is held, so press and release are wired separately: the
    // press starts it and the release sends the stop.
    connect(btnDimGrpUp, &QPushButton::pressed, this, [this] { btnDimGrpMouseDown(true); });
    connect(btnDimGrpDn, &QPushButton::pressed, this, [this] { btnDimGrpMouseDown(false); });
    connect(btnDimGrpUp, &QPushButton::released, this, [this] { btnDimGrpMouseUp(); });
    connect(btnDimGrpDn, &QPushButton::released, this, [this] { btnDimGrpMouseUp(); });

    auto *gbParams = named<QGroupBox>(col, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *p = new QVBoxLayout(gbParams);
    cbparameter3 = checkBox(gbParams, QStringLiteral("cbparameter3"));
    cbparameter10 = checkBox(gbParams, QStringLiteral("cbparameter10"));
    p->addWidget(cbparameter3);
    p->addWidget(cbparameter10);
    v->addWidget(gbParams);
    v->addStretch();
    // toggled also fires when code sets the box, so the handlers return while Loading is set;
    // without that, merely showing a group would store and send its parameters.
    connect(cbparameter3, &QCheckBox::toggled, this, [this] { cbparameter3Change(); });
    connect(cbparameter10, &QCheckBox::toggled, this, [this] { cbparameter10Change(); });
    return col;
}

QWidget *TframeSferen::buildActions()
{
    auto *col = named<QWidget>(loMain, QStringLiteral("loMembers"));
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    fsbButtons = named<QScrollArea>(col, QStringLiteral("fsbButtons"));
    fsbButtons->setWidgetResizable(true);
    fsbButtons->setMinimumHeight(150);
    v->addWidget(fsbButtons, 1);

    auto *gb = named<QGroupBox>(col, QStringLiteral("loEdit"));
    gb->setTitle(QStringLiteral("Sfeeracties"));
    auto *e = new QVBoxLayout(gb);
    lvSFActions = named<QTreeWidget>(gb, QStringLiteral("lvSFActions"));
    lvSFActions->setColumnCount(2);
    lvSFActions->setHeaderLabels({QStringLiteral("Member"), QStringLiteral("Adres")});
    lvSFActions->setRootIsDecorated(false);
    lvSFActions->header()->setStretchLastSection(false);
    lvSFActions->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvSFActions->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    e->addWidget(lvSFActions, 1);
    lblSFActionCount = label(gb, QStringLiteral("lblSFActionCount"), QString());
    lblSFActionCount->setWordWrap(true);
    e->addWidget(lblSFActionCount);
    auto *b = new QHBoxLayout;
    btnInsert = button(gb, QStringLiteral("btnInsert"), QStringLiteral("Toevoegen"));
    btnEraseLine = button(gb, QStringLiteral("btnEraseLine"), QStringLiteral("Wissen"));
    b->addWidget(btnInsert, 1);
    b->addWidget(btnEraseLine, 1);
    e->addLayout(b);
    v->addWidget(gb, 1);
    connect(lvSFActions, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { lvSFActionsItemClick(i); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnEraseLine, &QPushButton::clicked, this, [this] { btnEraseLineClick(); });
    return col;
}

QWidget *TframeSferen::buildRenamePanel()
{
    rectChangeSfText = named<QFrame>(this, QStringLiteral("rectChangeSfText"));
    rectChangeSfText->setFrameShape(QFrame::StyledPanel);
    rectChangeSfText->setMinimumWidth(420);
    auto *v = new QVBoxLayout(rectChangeSfText);
    auto *head = new QHBoxLayout;
    lblpanChangeSfText = label(rectChangeSfText, QStringLiteral("lblpanChangeSfText"), QString());
    Image11 = button(rectChangeSfText, QStringLiteral("Image11"), QStringLiteral("\u2715"), QStringLiteral("Sluiten"));
    head->addWidget(lblpanChangeSfText, 1);
    head->addWidget(Image11);
    v->addLayout(head);
    rectWarning = named<QFrame>(rectChangeSfText, QStringLiteral("rectWarning"));
    auto *w = new QVBoxLayout(rectWarning);
    edpanChangeSfText = lineEdit(rectWarning, QStringLiteral("edpanChangeSfText"));
    edpanChangeSfText->setMaxLength(100);
    lblStringWarning = label(rectWarning, QStringLiteral("lblStringWarning"),
                             QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +"));
    lblStringWarning->setWordWrap(true);
    w->addWidget(edpanChangeSfText);
    w->addWidget(lblStringWarning);
    v->addWidget(rectWarning);
    btnpanChangeSfText = button(rectChangeSfText, QStringLiteral("btnpanChangeSfText"), QStringLiteral("Opslaan"));
    v->addWidget(btnpanChangeSfText, 0, Qt::AlignRight);
    // textChanged also reports text set by code, so a name loaded into the box is checked in the
    // same way as a typed one.
    connect(edpanChangeSfText, &QLineEdit::textChanged, this, [this] { edpanChangeSfTextTyping(); });
    connect(edpanChangeSfText, &QLineEdit::returnPressed, this, [this] { btnpanChangeSfTextClick(); });
    connect(btnpanChangeSfText, &QPushButton::clicked, this, [this] { btnpanChangeSfTextClick(); });
    connect(Image11, &QPushButton::clicked, this, [this] { Image11Click(); });
    // Escape takes the same way out as the close button, which brings the main screen back without
    // saving.
    trv::ui::closeOnEscape(rectChangeSfText, [this] { Image11Click(); });
    return rectChangeSfText;
}

// ---------------------------------------------------------------------------
// Life cycle

void TframeSferen::CreateTheForm()
{
    cbparameter3->setText(QStringLiteral("Sfeer enkel aan"));
    cbparameter10->setText(QStringLiteral("Kort drukken = aan/uit"));
    lblStringWarning->hide();
    // The record hint is collapsed to zero height rather than hidden; btnSfeerRecClick opens it by
    // giving it a height again.
    loTestInfo->setFixedHeight(0);
    for (QPushButton *t : {btnd, btndU, btndD, btnDMX, btnRGBW})
        t->hide();
    rectChangeSfText->hide();
    rectNoSfeer->hide();
}

void TframeSferen::ActivateTheForm()
{
    // The group fill needs both line tables open, so activation stops here if that did not
    // succeed. RetForm names this screen as the one to come back to.
    const bool open = page.Guard(QStringLiteral("ActivateTheForm"), [] {
        DataModuleKVS->RetForm = QStringLiteral("Sferen");
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsGlw1K;
        // The fill reads the dimmers' and the RGBW members' lines.
        if (!DataModuleKVS->cdsGlw1K->active())
            TOpenDataSets::GLW1KOpen();
        if (!DataModuleKVS->cdsRGBW->active())
            TOpenDataSets::RGBWOpen();
    });
    if (!open)
        return;
    // Taken before the box is cleared further down. On the first opening it is the text in the
    // box, afterwards the group last shown.
    const QString remembered = m_group >= 0 ? QString::number(m_group) : cbeGroups->currentText();
    // Captures this and the remembered text by value, because after a completed pick it runs only
    // when the bus series has ended, long after this method has returned.
    auto groups = [this, remembered] {
        const TLoadingScope loading(Loading);
        QList<int> found;
        page.Guard(QStringLiteral("ActivateTheForm/groups"), [&] {
            trv::DataSet *m = SharedMembers();
            if (!m->active())
                TOpenDataSets::MembersOpen();
            auto c = m->clone(true);
            // Collecting the groups in a table by number removes duplicates and puts the list in
            // ascending order, whatever order the members come in. Members with a group outside 0
            // to 15 are ignored.
            bool has[kGroups] = {};
            for (c->first(); !c->eof(); c->next()) {
                const int t = c->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
                const int g = c->fieldByName(QStringLiteral("GROUP")).asInteger();
                if (g >= 0 && g < kGroups && (t == kGLW1K || t == kSferenDMX || t == kRGBW || t == kRGBWDMX))
                    has[g] = true;
            }
            for (int g = 0; g < kGroups; ++g)
                if (has[g])
                    found << g;
        });
        cbeGroups->clear();
        for (int g : found)
            cbeGroups->addItem(QString::number(g));
        // Without a scene module there is nothing to operate: the notice replaces the screen, and
        // m_group becomes -1, the value the sending and storing methods test before they act.
        if (found.isEmpty()) {
            loMain->hide();
            rectChangeSfText->hide();
            rectNoSfeer->show();
            m_group = -1;
            return;
        }
        bool ok = false;
        const int wanted = remembered.toInt(&ok);
        // Keeps the remembered group if it still has scene modules, otherwise takes the lowest.
        // With groups 2 and 5 found and 5 remembered, 5 stays; with 2 and 7 found, group 2 is
        // shown.
        m_group = ok && found.contains(wanted) && found.size() > 1 ? wanted : found.first();
        cbeGroups->setCurrentIndex(found.indexOf(m_group));
        rectNoSfeer->hide();
        rectChangeSfText->hide();
        loMain->show();
        fillGroup();
        loadDescription();
    };
    // Set by btnInsertClick before it opens the picker. It is cleared before the pick is handled,
    // so a later activation is an ordinary one again.
    if (DoRefill) {
        DoRefill = false;
        pickReturned(groups);
        return;
    }
    groups();
}

// ---------------------------------------------------------------------------
// The group

void TframeSferen::cbeGroupsChange()
{
    // Typing 12 first shows group 1 and then group 12, as each keystroke arrives here. Typing 16
    // also shows group 1, but the 6 is then refused, and leaving the box puts the 1 back.
    bool ok = false;
    const int g = cbeGroups->currentText().trimmed().toInt(&ok);
    if (!ok || g < 0 || g >= kGroups || g == m_group)
        return; // not a group: the one shown stays
    m_group = g;
    fillGroup();
    loadDescription();
}

// Rebuilds what the screen shows for m_group: member rows, scene lines with their counts,
// parameter boxes and scene names. It moves and refilters the shared members dataset, so a caller
// must not count on its position afterwards. Loading stays set throughout, so filling the controls
// does not store or send anything through their change handlers.
void TframeSferen::fillGroup()
{
    const TLoadingScope loading(Loading);
    lvSFActions->clear();
    SFActionCount = 0;
    SFActionUsed = 0;
    // The pointer refers to a button in the old rows, and those are destroyed when the scroll area
    // gets its new widget.
    ClickBut = nullptr;
    if (m_rows)
        m_rows->deleteLater();
    m_rows = named<QWidget>(fsbButtons, QStringLiteral("loMemberRows"));
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    fsbButtons->setWidget(m_rows);
    const int g = m_group;
    if (g < 0)
        return;

    page.Guard(QStringLiteral("cbeGroupsChange"), [&] {
        trv::DataSet *m = SharedMembers();
        setFilter(m, groupFilter(g, {kGLW1K, kRGBW, kRGBWDMX, kSferenDMX}));
        // The members are copied out first, because the second loop locates members and so moves
        // the cursor this walk depends on.
        std::vector<TSceneMember> shown;
        for (m->first(); !m->eof(); m->next()) {
            TSceneMember s;
            s.id = trv::currentText(m, QStringLiteral("MEMBERID"));
            s.name = trv::currentText(m, QStringLiteral("NAME"));
            s.version = trv::currentText(m, QStringLiteral("VERSION"));
            s.type = trv::currentInt(m, QStringLiteral("MEMBERTYPE"));
            s.address = trv::currentInt(m, QStringLiteral("ADDRESS"));
            s.param3 = trv::currentInt(m, QStringLiteral("PARAM3")) != 0;
            s.param10 = trv::currentInt(m, QStringLiteral("PARAM10")) != 0;
            s.param8 = trv::currentInt(m, QStringLiteral("PARAM8")) != 0;
            shown.push_back(s);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            const TSceneMember &s = shown[i];
            addMemberRow(m_rows, s);
            if (i == 0) {
                // The group's first module reports the group's scene state.
                // Set once: a fill that finds it set (opening again, a
                // pick left, a return) changes nothing. Showing a group
                // sends nothing to a module: the bit reaches it with the
                // member's next programming, and until then the member waits
                // on the to-synchronise list.
                if (!s.param8 && locateMember(s.id)
                    && page.Edit(m, QStringLiteral("cbeGroupsChange/PARAM8"), [m] { m->fieldByName(QStringLiteral("PARAM8")).setAsInteger(-1); }))
                    if (ZavBusConnection *b = dmBusConnection) {
                        TBusMember waiting;
                        waiting.MemberID = s.id;
                        waiting.Group = g;
                        waiting.Address = s.address;
                        b->QueueForSynchronisation(waiting);
                    }
                // The two boxes stand for the whole group but show the values of its first module
                // only; ticking one writes the new value to every member of the types concerned.
                cbparameter3->setChecked(s.param3);
                cbparameter10->setChecked(s.param10);
            }
            readSceneLines(s);
        }
        rows->addStretch();

        // The twelve group-control members the scene names live on.
        auto c = m->clone(true);
        setFilter(c.get(), filters::allOf({filters::equals(QStringLiteral("GROUP"), g), filters::startsWith(QStringLiteral("VERSION"), QStringLiteral("SDim"))}));
        // Any count other than twelve has the group-control members created, and this must come
        // before the captions are read, since those are the names of the members at 221 to 228.
        const int pseudo = c->recordCount();
        // Lets go of the second cursor before members are added to the table it looks at.
        c.reset();
        if (pseudo != kPseudoMembers)
            DataModuleKVS->CreateGlw1KAddMembers(g);
        fillSceneCaptions();
        // Leaves the shared dataset on the dimmers and DMX modules of this group;
        // showStoredParameters ends with the same filter.
        setFilter(SharedMembers(), groupFilter(g, {kGLW1K, kSferenDMX}));
    });
    // Each dimmer or RGBW member brings two lines, a DMX module none. Three dimmers and one DMX
    // module with two lines filled read as 6 usable and 2 in use.
    lblSFActionCount->setText(QStringLiteral("Je kan %1 sfeeracties gebruiken voor deze groep. Op dit moment zijn er %2 in gebruik")
                                  .arg(SFActionCount)
                                  .arg(SFActionUsed));
    btnInsert->setEnabled(SFActionCount != SFActionUsed);
    btnEraseLine->setEnabled(lvSFActions->currentItem() != nullptr);
    // Reading RGBW members goes through another table, so the selected dataset is set to the
    // dimmer lines again for what follows.
    DataModuleKVS->SelDataSet = DataModuleKVS->cdsGlw1K;
}

// Adds one row with the member's name and its buttons. A dimmer gets up, down and dim; the other
// types get a single button that opens the slider window.
void TframeSferen::addMemberRow(QWidget *area, const TSceneMember &m)
{
    QWidget *row = named<QWidget>(area, QStringLiteral("rowMember_") + m.id);
    row->setFixedHeight(35);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(5, 2, 5, 2);
    // A long name ends in "…" (the whole name its tool tip) rather than
    // widen the column past its view.
    auto *name = new trv::ui::ElideLabel(row, QStringLiteral("lblMember_") + m.id);
    name->setText(m.name);
    trv::ui::showsData(name);
    h->addWidget(name, 1);
    auto make = [&](QPushButton *tmpl, const QString &icon, const QString &text) {
        // The hidden template supplies the tool tip and the first part of the object name; adding
        // the member id keeps names apart between rows. The MemberID property is what
        // MemberButtonDown later reads to find the member.
        QPushButton *b = button(row, tmpl->objectName() + QLatin1Char('_') + m.id, QString(), tmpl->toolTip());
        b->setProperty("MemberID", m.id);
        const QIcon i = ZavPictures::instance().Icon(icon);
        if (i.isNull())
            b->setText(text);
        else
            b->setIcon(i);
        b->setProperty("iconName", icon);
        // The width follows the text where no icon was found. With an icon the text is empty, so 0
        // + 20 gives way to the minimum of 44.
        b->setFixedWidth(qMax(44, b->fontMetrics().horizontalAdvance(b->text()) + 20));
        return b;
    };
    // These buttons act while held, so both ends of the press are connected; MemberButtonUp sends
    // the stop.
    auto press = [this](QPushButton *b, TMemberButton kind) {
        connect(b, &QPushButton::pressed, this, [this, b, kind] { MemberButtonDown(b, kind); });
        connect(b, &QPushButton::released, this, [this, kind] { MemberButtonUp(kind); });
    };
    if (m.type == kGLW1K) {
        // Below firmware 15 the up and down buttons are still drawn, with their own icons, but
        // disabled, so that the rows stay aligned.
        const bool upDown = SceneFirmware(m.version) >= 15;
        QPushButton *up = make(btndU, upDown ? QStringLiteral("DimUp") : QStringLiteral("DimUpNo"), QStringLiteral("\u25B2"));
        QPushButton *down = make(btndD, upDown ? QStringLiteral("DimDn") : QStringLiteral("DimDnNo"), QStringLiteral("\u25BC"));
        up->setEnabled(upDown);
        down->setEnabled(upDown);
        press(up, TMemberButton::Up);
        press(down, TMemberButton::Down);
        h->addWidget(up);
        h->addWidget(down);
        QPushButton *dim = make(btnd, QStringLiteral("Dim"), QStringLiteral("Dim"));
        press(dim, TMemberButton::Dim);
        h->addWidget(dim);
    } else {
        const bool dmx = m.type == kSferenDMX;
        QPushButton *b = make(dmx ? btnDMX : btnRGBW, dmx ? QStringLiteral("DMX") : QStringLiteral("RGBW"),
                              dmx ? QStringLiteral("DMX") : QStringLiteral("RGBW"));
        const TMemberButton kind = dmx ? TMemberButton::DMX : TMemberButton::RGBW;
        // Connected to clicked rather than pressed, since it opens a modal window: the mouse
        // button is up again by then, and no stop word has to follow.
        connect(b, &QPushButton::clicked, this, [this, b, kind] { MemberButtonDown(b, kind); });
        h->addWidget(b);
    }
    qobject_cast<QVBoxLayout *>(area->layout())->addWidget(row);
}

// Adds the used scene lines of one member to the list and counts them. Expects the counters and
// the list to have been cleared by fillGroup, as it only adds to them.
void TframeSferen::readSceneLines(const TSceneMember &s)
{
    trv::DataSet *lines = sceneLinesOf(s.type);
    if (!lines)
        return; // a DMX module has no scene-action lines
    SFActionCount += 2;
    if (!locateMember(s.id))
        return;
    filterSceneLines(lines);
    for (lines->first(); !lines->eof(); lines->next()) {
        // A line without a target is free: it counts as usable but not as used, and gets no row in
        // the list.
        const QString target = trv::currentText(lines, QStringLiteral("ACTIONID"));
        if (target.isEmpty())
            continue;
        auto *item = new QTreeWidgetItem(lvSFActions);
        item->setText(0, trv::currentText(lines, QStringLiteral("AName")));
        item->setText(1, QStringLiteral("(%1.%2)").arg(trv::currentText(lines, QStringLiteral("Agr")),
                                                       trv::currentText(lines, QStringLiteral("Aad"))));
        // The row carries the member id, target, line number and member type, in that order.
        // Clicking and erasing use these to find the line again, because the shared cursors will
        // have moved on by then.
        item->setData(0, Qt::UserRole, s.id);
        item->setData(0, Qt::UserRole + 1, target);
        item->setData(0, Qt::UserRole + 2, trv::currentInt(lines, QStringLiteral("ACTIONNR")));
        item->setData(0, Qt::UserRole + 3, s.type);
        ++SFActionUsed;
    }
}

// Puts the name of each scene member on its button, scene 1 from address 221 up to scene 8 from
// 228. Where there is no such member the button shows its number.
void TframeSferen::fillSceneCaptions()
{
    for (int k = 1; k <= kScenes; ++k) {
        const QString id = memberAt(m_group, kStop + k);
        QString caption = QString::number(k);
        if (!id.isEmpty()) {
            // Uses a second cursor so that looking up the name leaves the shared members dataset
            // where it is.
            auto c = SharedMembers()->clone(true);
            if (c->locate(QStringLiteral("MEMBERID"), {id}))
                caption = c->fieldByName(QStringLiteral("NAME")).asString();
        }
        btnSfeer[size_t(k - 1)]->setText(caption);
    }
}

void TframeSferen::loadDescription()
{
    const TLoadingScope loading(Loading);
    page.Guard(QStringLiteral("loadDescription"), [this] {
        trv::DataSet *p = DataModuleKVS->cdsProjS;
        if (!p->active())
            TOpenDataSets::ProjSOpen();
        // Each group has its own field in the project record, SFEERGROEP5 for group 5. With no
        // group, -1 is raised to 0 so that the name still refers to a numbered field.
        SfeerName->setText(trv::currentText(p, QStringLiteral("SFEERGROEP%1").arg(qMax(m_group, 0))));
    });
}

// Stores the description on every keystroke, so there is no separate save; the field follows the
// group shown at that moment.
void TframeSferen::SfeerNameTyping()
{
    if (Loading || m_group < 0)
        return;
    trv::DataSet *p = DataModuleKVS->cdsProjS;
    const QString field = QStringLiteral("SFEERGROEP%1").arg(m_group);
    const QString text = SfeerName->text();
    page.Edit(p, QStringLiteral("SfeerNameTyping"), [p, field, text] { p->fieldByName(field).setAsString(text); });
}

// ---------------------------------------------------------------------------
// Parameters

void TframeSferen::cbparameter3Change()
{
    if (Loading)
        return;
    writeParameter(3, {kGLW1K, kSferenDMX, kRGBWDMX, kRGBW}, cbparameter3->isChecked(), QStringLiteral("cbparameter3Change"));
}

void TframeSferen::cbparameter10Change()
{
    if (Loading)
        return;
    writeParameter(10, {kGLW1K, kSferenDMX}, cbparameter10->isChecked(), QStringLiteral("cbparameter10Change"));
}

// Sends both parameters again as the boxes stand, without needing a change. Dimmers and DMX
// modules belong to both calls and are therefore programmed twice; the RGBW types take part in the
// first only.
void TframeSferen::imgProgSectionClick()
{
    writeParameter(3, {kGLW1K, kSferenDMX, kRGBWDMX, kRGBW}, cbparameter3->isChecked(), QStringLiteral("cbparameter3Change"));
    writeParameter(10, {kGLW1K, kSferenDMX}, cbparameter10->isChecked(), QStringLiteral("cbparameter10Change"));
}

// Stores one parameter for the group's members of the given types, then starts a series that sends
// the parameters to each of them. For number 3 the field is PARAM3, with -1 for on and 0 for off.
void TframeSferen::writeParameter(int nr, const QList<int> &types, bool on, const QString &method)
{
    if (m_group < 0)
        return;
    QStringList ids;
    const QString field = QStringLiteral("PARAM%1").arg(nr);
    // Stored first, every member in one commit: a series cut short loses
    // no setting, and a group the database did not take is not sent.
    const bool stored = page.StoreTogether(method, [&] {
        trv::DataSet *m = SharedMembers();
        setFilter(m, groupFilter(m_group, types));
        // The ids are gathered before the first edit, so the edits cannot disturb this walk; the
        // same list then drives the series.
        for (m->first(); !m->eof(); m->next())
            ids << trv::currentText(m, QStringLiteral("MEMBERID"));
        for (const QString &id : ids)
            if (m->locate(QStringLiteral("MEMBERID"), {id}))
                page.Edit(m, method, [m, field, on] { m->fieldByName(field).setAsInteger(on ? -1 : 0); });
    });
    // The boxes already show the click that was not stored, so they are set back before leaving,
    // and nothing is sent.
    if (!stored) {
        showStoredParameters();
        return;
    }
    if (ids.isEmpty())
        return;
    // The steps go on while the installer may work in another member's
    // editor: each addresses its member as stored (the series' member scope)
    // and leaves the shared members where the installer has them.
    auto *seq = new TBusSequence(page.Where(method), this, nullptr, this);
    for (const QString &id : ids) {
        seq->Program(id, [] { return dmBusConnection && dmBusConnection->SendParameters(); }, QStringLiteral("SendParameters ") + id);
        // The wait follows every member, so a series over four modules holds four waits of 1000.
        seq->Wait(kParamWait);
    }
    startSeries(seq, method);
}

void TframeSferen::showStoredParameters()
{
    // The boxes show what the group's first scene module holds, as showing
    // the group does, not the click the database did not take.
    page.Guard(QStringLiteral("showStoredParameters"), [&] {
        trv::DataSet *m = SharedMembers();
        setFilter(m, groupFilter(m_group, {kGLW1K, kRGBW, kRGBWDMX, kSferenDMX}));
        m->first();
        // An empty group counts as both parameters off.
        const bool any = !m->eof();
        const bool param3 = any && trv::currentInt(m, QStringLiteral("PARAM3")) != 0;
        const bool param10 = any && trv::currentInt(m, QStringLiteral("PARAM10")) != 0;
        setFilter(m, groupFilter(m_group, {kGLW1K, kSferenDMX}));
        // Blocks the toggled signals, since setting the boxes back would otherwise call
        // writeParameter again and try to store once more.
        const QSignalBlocker block3(cbparameter3), block10(cbparameter10);
        cbparameter3->setChecked(param3);
        cbparameter10->setChecked(param10);
    });
}

// Starts a prepared series and keeps the message on screen until the last running one has ended.
// It takes over the sequence, which is released on either outcome, and calls the optional
// follow-up whether or not the series reached every member.
void TframeSferen::startSeries(TBusSequence *seq, const QString &method, const std::function<void()> &then)
{
    // Counted before the start, because several series can be under way, as after
    // imgProgSectionClick. Only the one that brings the count back to 0 hides the message.
    ++m_seriesRunning;
    TSplashScreen::ShowMessage(QString::fromUtf8(kSending));
    const QString where = page.Where(method);
    QPointer<TframeSferen> self(this);
    // A series cut short (the link gone) is in the error log once, and the
    // installer hears how far it came: the members it did not reach wait on
    // the to-synchronise list.
    const bool linkUp = dmBusConnection && dmBusConnection->linkOpen();
    // The state of the link is noted before the start so that the warning can differ: a link that
    // was open broke on the way, and the text says how many parts were heard; otherwise the series
    // never began.
    auto ended = [self, seq, then, linkUp](const TBusSequence::TResult &r) {
        seq->deleteLater();
        // The frame may be gone when the series ends, so the guarded pointer is tested before any
        // member is touched; the follow-up is dropped in that case too.
        if (!self)
            return;
        if (--self->m_seriesRunning == 0)
            TSplashScreen::Hide();
        if (r.linkFailed())
            trv::prompts().message(linkUp ? SeriesBrokenText().arg(r.partsHeard()) : SeriesNotStartedText(),
                                   trv::PromptKind::Warning);
        if (then)
            then();
    };
    if (seq->Start(ended)) {
        // Shown again once the dispatcher that activated the frame is done
        // (it hides the splash at its end).
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->m_seriesRunning > 0)
                    TSplashScreen::ShowMessage(QString::fromUtf8(kSending));
            },
            Qt::QueuedConnection);
    } else {
        // A series that did not start does its own bookkeeping here: count, message, release and
        // follow-up, matching what the end of a started one does.
        trv::logError(where, QStringLiteral("no bus link: nothing sent"));
        --m_seriesRunning;
        if (m_seriesRunning == 0)
            TSplashScreen::Hide();
        seq->deleteLater();
        if (then)
            then();
    }
}

// ---------------------------------------------------------------------------
// Scenes

void TframeSferen::sendSceneWord(int address, const QString &method)
{
    // Sends one word to a group-control address. Scene 3 of group 5 goes out as address 223 with
    // function 0x80 + 5 = 0x85.
    if (m_group < 0)
        return;
    if (ZavBusConnection *b = link(page.Where(method)))
        b->SendData(address, kDimmerFn + m_group, true);
}

// Stops the timer as well, so that a scene clicked before the time is up leaves no timeout
// pending.
void TframeSferen::collapseRecordHint()
{
    loTestInfo->setFixedHeight(0);
    tiTimerRecord->stop();
}

// The same word serves for playing and for recording: after Record it makes the module store the
// scene. That is why the hint closes here in either case.
void TframeSferen::btnSfeerClick(int k)
{
    sendSceneWord(kStop + k, QStringLiteral("btnSfeer%1Click").arg(k));
    const QString id = memberAt(m_group, kStop + k);
    if (!id.isEmpty())
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LaunchTheSearch(id, false);
    collapseRecordHint();
}

// Arms recording by sending the word at address 229; the scene is chosen by the next click on a
// scene button, with the hint open until then or until the timer ends it.
void TframeSferen::btnSfeerRecClick()
{
    sendSceneWord(kRecord, QStringLiteral("btnSfeerRecClick"));
    int count = 0;
    const QString id = memberAt(m_group, kRecord, &count);
    // The member is looked up only when exactly one has the record address; with none or several
    // the search is left alone.
    if (count == 1)
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->LaunchTheSearch(id, false);
    // The module records into the next scene word it receives.
    loTestInfo->setFixedHeight(kHintHeight);
    tiTimerRecord->start();
}

void TframeSferen::tiTimerRecordTimer()
{
    collapseRecordHint();
}

void TframeSferen::btnGroupResetClick()
{
    sendSceneWord(kGroupReset, QStringLiteral("btnGroupResetClick"));
}

// Starts dimming the whole group with two words: 62 for up or 63 for down with function 0xE0, then
// 255 with 0xD0 plus the group, which is 0xD5 for group 5. The order matters, since
// MemberButtonDown names its target second in the same way.
void TframeSferen::btnDimGrpMouseDown(bool up)
{
    ZavBusConnection *b = link(page.Where(QStringLiteral("btnDimGrpUpMouseDown")));
    if (!b || m_group < 0)
        return;
    b->SendData(up ? kDimUp : kDimDown, kDataFn, true);
    b->SendData(kWholeGroup, kSelectFn + m_group, false);
    // Set only once the words have gone out, so a release after a press that sent nothing sends no
    // stop either.
    m_pressed = true;
}

void TframeSferen::btnDimGrpMouseUp()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    sendSceneWord(kStop, QStringLiteral("btnDimGrpUpMouseUp"));
}

// ---------------------------------------------------------------------------
// Member buttons

void TframeSferen::MemberButtonDown(QPushButton *button, TMemberButton kind)
{
    // Handles the press on a member's button: it finds the member through the button's property,
    // makes it current, and then opens the sliders or starts dimming. The matching stop comes from
    // MemberButtonUp.
    const QString where = page.Where(QStringLiteral("btndMouseDown"));
    const QString id = button ? button->property("MemberID").toString() : QString();
    ClickBut = button;
    // Cleared first, so that each early return below leaves the release with nothing to stop.
    m_pressed = false;
    if (!locateMember(id)) {
        trv::logError(where, QStringLiteral("member %1 is no longer in the project").arg(id));
        return;
    }
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LaunchTheSearch(id, false);
    locateMember(id); // the search may have moved the members cursor
    if (kind == TMemberButton::DMX || kind == TMemberButton::RGBW) {
        TDMXWSliders::Instance()->ShowModal();
        return;
    }
    ZavBusConnection *b = link(where);
    if (!b || m_group < 0)
        return;
    // Address and group are read from the current member, which is why it had to be located again
    // after the search.
    const int address = trv::currentInt(SharedMembers(), QStringLiteral("ADDRESS"));
    const int group = trv::currentInt(SharedMembers(), QStringLiteral("GROUP"));
    if (kind == TMemberButton::Dim) {
        b->SendDimmer(true);
    } else {
        // For a member at address 12 in group 5, up is sent as 62 with 0xE0 and then 12 with 0xD5;
        // the dim button leaves the words to SendDimmer, which works without an address from here.
        b->SendData(kind == TMemberButton::Up ? kDimUp : kDimDown, kDataFn, true);
        b->SendData(address, kSelectFn + group, false);
    }
    m_pressed = true;
}

// Ends the dimming with the group's stop word, address 220, whichever button was held; the kind is
// therefore not needed.
void TframeSferen::MemberButtonUp(TMemberButton)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (ZavBusConnection *b = link(page.Where(QStringLiteral("btndMouseUp"))); b && m_group >= 0)
        b->SendData(kStop, kDimmerFn + m_group, false);
}

// ---------------------------------------------------------------------------
// Renaming a scene

void TframeSferen::imgChangeClick(int k)
{
    // Opens the rename panel for scene k. SelSf keeps the choice as text, and the save takes the
    // number back out of it, so its five-letter start must not change in length.
    SelSf = QStringLiteral("Sfeer%1").arg(k);
    const QString id = memberAt(m_group, kStop + k);
    if (id.isEmpty()) {
        trv::prompts().message(QStringLiteral("Je dataset kent geen gegevens voor sferen in deze groep"));
        return;
    }
    // A second cursor reads the name, so the shared members dataset keeps its place while the
    // panel is open.
    auto c = SharedMembers()->clone(true);
    c->locate(QStringLiteral("MEMBERID"), {id});
    lblpanChangeSfText->setText(QStringLiteral("Omschrijving voor ") + SelSf);
    edpanChangeSfText->setText(c->fieldByName(QStringLiteral("NAME")).asString());
    // Called explicitly because setText raises no signal when the text is unchanged, for instance
    // when the same scene is opened twice.
    edpanChangeSfTextTyping();
    loMain->hide();
    rectChangeSfText->show();
    rectChangeSfText->raise();
    edpanChangeSfText->setFocus();
}

// Checks the name and sets the panel to match: an empty or refused name disables the save button,
// draws the red border and shows the permitted characters.
void TframeSferen::edpanChangeSfTextTyping()
{
    const QString text = edpanChangeSfText->text();
    const bool valid = !text.isEmpty() && ZavCStuff::ValidString(text, QStringLiteral("MemberName"));
    btnpanChangeSfText->setEnabled(valid);
    btnpanChangeSfText->setDefault(valid);
    rectWarning->setStyleSheet(valid ? QString() : QStringLiteral("QFrame#rectWarning { border: 2px solid #DC143C; }"));
    lblStringWarning->setVisible(!valid);
}

void TframeSferen::btnpanChangeSfTextClick()
{
    // Return in the edit box arrives here without passing the button, so the button's state is
    // tested as the record of whether the name is valid.
    if (!btnpanChangeSfText->isEnabled())
        return; // the name holds characters a member name may not have
    bool ok = false;
    // Skips the five letters of Sfeer, so Sfeer3 gives 3; anything that is not 1 to 8 ends the
    // save before the button array is indexed.
    const int k = SelSf.mid(5).toInt(&ok);
    if (!ok || k < 1 || k > kScenes)
        return;
    const QString text = edpanChangeSfText->text();
    btnSfeer[size_t(k - 1)]->setText(text);
    const QString id = memberAt(m_group, kStop + k);
    if (!id.isEmpty()) {
        trv::DataSet *m = SharedMembers();
        // Locating the member may change the filter on the shared dataset, so text and state of
        // the filter are kept and put back after the edit.
        const QString filter = m->filter();
        const bool filtered = m->filtered();
        if (locateMember(id))
            page.Edit(m, QStringLiteral("btnpanChangeSfTextClick"), [m, text] { m->fieldByName(QStringLiteral("NAME")).setAsString(text); });
        m->setFilter(filter);
        m->setFiltered(filtered);
    }
    Image11Click();
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
}

void TframeSferen::Image11Click()
{
    rectChangeSfText->hide();
    loMain->show();
}

// ---------------------------------------------------------------------------
// Scene-action lines

void TframeSferen::btnInsertClick()
{
    // Looks for the first empty scene line in the group, notes which member and line it is, and
    // opens the picker. The choice is handled in pickReturned when this screen is activated again.
    if (m_group < 0)
        return;
    trv::DataSet *m = SharedMembers();
    trv::DataSet *lines = DataModuleKVS->cdsGlw1K;
    // The ids are collected first because locating each dimmer afterwards moves the same cursor
    // and may change its filter.
    QStringList dimmers;
    page.Guard(QStringLiteral("btnInsertClick"), [&] {
        setFilter(m, groupFilter(m_group, {kGLW1K}));
        for (m->first(); !m->eof(); m->next())
            dimmers << trv::currentText(m, QStringLiteral("MEMBERID"));
    });
    // The first free line of the group's dimmers, 8 before 9. RGBW members
    // get no lines from here.
    for (const QString &id : dimmers) {
        if (!locateMember(id))
            continue;
        DataModuleKVS->SelDataSet = lines;
        if (!DataModuleKVS->IsDataSetComplete()) {
            trv::prompts().message(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen."));
            return;
        }
        filterSceneLines(lines);
        for (lines->first(); !lines->eof(); lines->next()) {
            if (!trv::currentText(lines, QStringLiteral("ACTIONID")).isEmpty())
                continue;
            DataModuleKVS->RetForm = QStringLiteral("Sferen");
            // A pick closed without a choice puts the line back as it is now.
            m_pick.Remember({"ACTIONID", "FUNCTION", "ON_OFF"});
            // Member and line number are kept in fields, since the shared cursors may stand
            // anywhere by the time the picker returns.
            m_pickMember = id;
            m_pickLine = trv::currentInt(lines, QStringLiteral("ACTIONNR"));
            // Must be set before the picker opens, as it is what tells the next activation to
            // finish the pick instead of just refilling.
            DoRefill = true;
            // The line's preset is posted with the choice, not before the pick.
            TPickOptions options;
            options.preset = {{QStringLiteral("ON_OFF"), -1}, {QStringLiteral("FUNCTION"), kSceneSet}};
            if (TframeInsertMember *p = TframeInsertMember::Instance())
                p->Pick(TPickRequest::GotoRetVal22, 4, options);
            return;
        }
    }
}

// Finishes a pick after the picker has returned. A cancelled one restores the line; a completed
// one marks the member, then programs the line and sends the parameters. The given refill runs in
// every case, after the series if there is one.
void TframeSferen::pickReturned(const std::function<void()> &then)
{
    const QString where = page.Where(QStringLiteral("ActivateTheForm/refill"));
    if (m_pick.Cancelled()) {
        // No choice: the line is empty again and nothing goes to the module.
        // Its member's lines are the ones in view for that.
        if (locateMember(m_pickMember))
            filterSceneLines(DataModuleKVS->cdsGlw1K);
        m_pick.Restore(where);
        then();
        return;
    }
    // The choice stands, so the remembered values of the line are dropped and cannot be put back
    // later.
    m_pick.Forget();
    // Copied out of the fields because the steps run later, when another pick may already have
    // overwritten them.
    const QString id = m_pickMember;
    const int nr = m_pickLine;
    trv::DataSet *lines = DataModuleKVS->cdsGlw1K;
    trv::DataSet *m = SharedMembers();
    // The line's own member, whatever member the picker left current.
    auto onTheLine = [id, nr, lines] {
        if (!locateMember(id))
            return false;
        DataModuleKVS->SelDataSet = lines;
        filterSceneLines(lines);
        return lines->locate(QStringLiteral("ACTIONNR"), {nr});
    };
    if (!onTheLine()) {
        trv::logError(where, QStringLiteral("line %1 of member %2 is not there").arg(nr).arg(id));
        then();
        return;
    }
    // Records on the member that it has a scene line in use; btnEraseLineClick sets the value back
    // to 0 when the last one goes. The edit lands on the right member because onTheLine has just
    // located it.
    page.Edit(m, QStringLiteral("ActivateTheForm/PARAM6"), [m] { m->fieldByName(QStringLiteral("PARAM6")).setAsInteger(-1); });
    // A step that runs later (behind another series of the screen) finds
    // the installer maybe in another member's editor: the line is reached
    // through the shared cursors, which are put back as they were found.
    auto *seq = new TBusSequence(where, this, nullptr, this);
    // The line goes first, the parameters with the new PARAM6 after it. A step whose member or
    // line can no longer be found returns false instead of programming another line.
    seq->Program(
           id,
           [onTheLine] {
               const TKeepSharedCursors keep;
               return dmBusConnection && onTheLine() && dmBusConnection->ProgramALine(false);
           },
           QStringLiteral("ProgramALine"))
        .Program(id, [] { return dmBusConnection && dmBusConnection->SendParameters(); }, QStringLiteral("SendParameters"))
        .Wait(kParamWait);
    // The refill is handed on as the follow-up, so the list is rebuilt after the sending rather
    // than while the steps are moving the shared cursors.
    startSeries(seq, QStringLiteral("ActivateTheForm/refill"), then);
}

void TframeSferen::lvSFActionsItemClick(QTreeWidgetItem *item)
{
    btnEraseLine->setEnabled(item != nullptr);
    if (!item)
        return;
    // The row's own data decides which member, line and table are meant; the list does not follow
    // the dataset cursor.
    const QString id = item->data(0, Qt::UserRole).toString();
    const int nr = item->data(0, Qt::UserRole + 2).toInt();
    trv::DataSet *lines = sceneLinesOf(item->data(0, Qt::UserRole + 3).toInt());
    if (!lines || !locateMember(id))
        return; // the member has gone
    filterSceneLines(lines);
    if (nr == kFirstSceneLine)
        lines->first();
    else
        lines->last();
    const QString target = trv::currentText(lines, QStringLiteral("ACTIONID"));
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LaunchTheSearch(target, false);
}

// Empties the chosen line in the module's table, clears the member's scene mark if that was its
// last one, and refills the screen. It works on the current member and line, so both are located
// before anything is cleared.
void TframeSferen::btnEraseLineClick()
{
    QTreeWidgetItem *item = lvSFActions->currentItem();
    if (!item)
        return; // only a line the installer chose is erased
    const QString where = page.Where(QStringLiteral("btnEraseLineClick"));
    // Read out before the refill, which clears the list and destroys this item.
    const QString id = item->data(0, Qt::UserRole).toString();
    const int nr = item->data(0, Qt::UserRole + 2).toInt();
    const int type = item->data(0, Qt::UserRole + 3).toInt();
    trv::DataSet *lines = sceneLinesOf(type);
    trv::DataSet *m = SharedMembers();
    if (!lines || !locateMember(id)) {
        trv::logError(where, QStringLiteral("member %1 is no longer in the project").arg(id));
        fillGroup();
        return;
    }
    filterSceneLines(lines);
    if (!lines->locate(QStringLiteral("ACTIONNR"), {nr})) {
        trv::logError(where, QStringLiteral("line %1 of member %2 is not there").arg(nr).arg(id));
        return;
    }
    // Has to point at the table of this member's type before the clearing, as ClearSmartDataLine
    // is not told which table to work on.
    DataModuleKVS->SelDataSet = lines;
    if (type == kGLW1K) {
        if (ZavBusConnection *b = link(where))
            b->ClearADataLine(false, true, false);
    } else {
        // The RGBW table's writer programs the emptied line.
        DataModuleKVS->ClearSmartDataLine();
    }
    // Filtered anew so that the check covers both lines, wherever the clearing left the table.
    filterSceneLines(lines);
    bool inUse = false;
    for (lines->first(); !lines->eof(); lines->next())
        inUse = inUse || !trv::currentText(lines, QStringLiteral("ACTIONID")).isEmpty();
    if (!inUse && page.Edit(m, QStringLiteral("btnEraseLineClick/PARAM6"), [m] { m->fieldByName(QStringLiteral("PARAM6")).setAsInteger(0); }))
        if (ZavBusConnection *b = link(where))
            b->SendParameters();
    // An RGBW line may have switched the selected dataset, and the rest of the screen expects the
    // dimmer lines.
    DataModuleKVS->SelDataSet = DataModuleKVS->cdsGlw1K;
    fillGroup();
}

// Makes the frame known to the editor registry under its class name, with its setup and activation
// methods as the two entry points.
void RegisterSceneEditor()
{
    TEditorRegistry::Register(QStringLiteral("TframeSferen"),
                              TEditorRegistry::Frame<TframeSferen>(&TframeSferen::CreateTheForm, &TframeSferen::ActivateTheForm));
}
