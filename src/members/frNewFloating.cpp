/*
 * Signs on a bus module that still answers at its factory address: it asks the version, works out
 * the type and gives the module the group and address of an existing or newly made member. A
 * sign-on is a chain of questions; answers come in through route handlers, and a timer acts when
 * none comes. Linking and creating meet in SendAsNewModule, which takes its target from
 * ZavCStuff's SelectedMember. ResetSearch4NewFloating is the common way out and also clears the
 * state before a new start. CreateTheForm has to run before the first sign-on, because it
 * registers the answer handlers.
 */
#include "members/frNewFloating.h"

#include "bus/AnswerPlaces.h"
#include "bus/BusDecoder.h"
#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "members/MemberQuestions.h"
#include "members/uAddNewMember.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/MainNavigation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString kNotRecognised = QStringLiteral("Deze module wordt niet correct herkend");
const QString kSignOnFailed = QStringLiteral("Aanmelden mislukt");
const QString kTimeOut = QStringLiteral("Het antwoord is niet tijdig binnen. Het automatisch aanmelden wordt afgebroken");
const QString kAddressBusy =
    QStringLiteral("Voor de gekozen module is er al een toestel voorzien. Kies een andere module");
const QString kNoLinkItem = QStringLiteral("Geen link beschikbaar. Maak nieuwe module");
const QString kNoBusLink = QStringLiteral("Zonder busverbinding heeft deze knop geen zin");
const QString kNoTile = QStringLiteral("Een module van dit type kan hier niet aangemaakt worden. Koppel ze aan een "
                                       "bestaande member, of maak de member aan in het aanmaakscherm.");
const QString kTwoModules = QStringLiteral("Er antwoorden meerdere modules op hetzelfde fabrieksadres. "
                                           "Meld de modules een voor een aan.");
const QString kNoLedMember = QStringLiteral("De leds van deze module hebben geen member. Kies een andere module");
const QString kLedsWithoutAddress = QStringLiteral("De busverbinding viel weg: de knoppen van deze module kregen hun "
                                                   "adres, de leds niet. Meld de leds opnieuw aan.");
const QString kNameWarning = QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +");

// The picture of "Geen link beschikbaar" in the module pictures.
constexpr int kNoLinkPicture = 44;
// The type codes of the sign-on's own pairs.
constexpr int kPB6X6LType = 21;
constexpr int kPQNType = 3;
constexpr int kSWQType = 32;

// The tile and the names of a new member, per member type.
struct TSignOnTile {
    int type;
    const char *tile; // an input module's tile goes by its connections
    // For type 3 this is a stem: TileOf adds the connection count, so imgPQN with 4 connections
    // becomes imgPQN4. CreateFoundMember receives the code beside it for the BoxDesc field.
    const char *code;
};
// A type without a row here can still be linked to an existing member, but not created: tileRow
// gives null, TileOf an empty name, and ShowCreateChoice then hides the button. A new creatable
// type needs its row here.
const TSignOnTile kTileRows[] = {
    {3, "imgPQN", "PQN"},     {5, "imgMVD", "MVD"},     {6, "imgAKQ", "AKQ"},     {7, "imgQTH", "QTH"},
    {8, "imgQPT", "QPT"},     {9, "imgQPM", "QPM"},     {10, "imgXKP", "XKP"},    {11, "imgPHQ", "PHQ"},
    {13, "imgANQ", "ANQ"},    {15, "imgQNV", "QNV"},    {16, "imgQAX", "QAX"},    {21, "imgPB6X6L", "PB6X6L"},
    {22, "imgQAD", "QAD"},    {23, "imgQAJ24", "QAJ24"}, {28, "imgCJ8", "CJ8"},   {29, "imgHQI", "HQI"},
    {31, "imgHCQ", "HCQ"},    {32, "imgSWQ", "SWQ"},    {34, "imgHVQ", "HVQ"},    {62, "imgAQP", "AQP"},
    {321, "imgPW2", "PW2"},   {322, "imgPW4", "PW4"},
};

const TSignOnTile *tileRow(int type)
{
    // The result points into the static table, so it stays valid; an unknown type gives null and
    // callers have to test for it.
    for (const TSignOnTile &r : kTileRows)
        if (r.type == type)
            return &r;
    return nullptr;
}

QPixmap floatingPicture(const QString &name)
{
    // A name without a picture gives a null pixmap. The callers scale and set it all the same,
    // which leaves the label empty.
    ZavPictures &p = ZavPictures::instance();
    const QImage img = p.ilModules.Bitmap(p.FindModuleBitmap(name));
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

} // namespace

// ---------------------------------------------------------------------------
// What the module is

std::optional<TframeNewFloating::TFoundType> TframeNewFloating::Recognise(int factoryAddress, int versionNr)
{
    // Two independent clues name the module: the factory address it answers at and the version
    // number it reports. Equal type texts settle it at once; the pairs known to disagree follow,
    // and last comes a search through the catalogue. An empty text for either clue means not
    // recognised, before any of the exceptions are tried.
    const ZavCStuff &c = ZavCStuff::instance();
    const QString factoryCode = c.FindFactoryMemberText(factoryAddress);
    const QString versionCode = c.FindMemberTypeTextTypeByMemberVersionNr(versionNr);
    if (factoryCode.isEmpty() || versionCode.isEmpty())
        return std::nullopt;
    const int byVersion = c.FindMemberTypeTypeByMemberVersionNr(versionNr);
    if (factoryCode == versionCode)
        return TFoundType{factoryCode, byVersion};
    // Here the factory address outranks the version number. The type is fixed at 21 and not taken
    // from the number, because GotNewFoundVersion refuses a two-address sign-on that ends in
    // another type.
    if (factoryCode == QLatin1String("PB6X6L") && versionCode == QLatin1String("PQN"))
        return TFoundType{factoryCode, kPB6X6LType};
    // The code comes from the address and the type from the number, so the two can differ: the
    // link list then filters on the QAJ24 text, while the tile for a new member follows the type
    // id.
    if (factoryCode == QLatin1String("QAJ24") && versionCode == QLatin1String("QAX"))
        return TFoundType{factoryCode, byVersion};
    // The reverse of the pairs above: the version number wins for both code and type, although the
    // address says QTH.
    if (factoryCode == QLatin1String("QTH") && versionCode == QLatin1String("HCQ"))
        return TFoundType{versionCode, byVersion};
    // Types that share their numbers with another type, or their factory
    // address with another type: the type that has both this factory
    // address and this number among its versions. The catalogue's type ids
    // all lie below 400.
    for (int type = 1; type < 400; ++type) {
        // The lowest matching type id wins when several share both the address and the number, so
        // the upward order of the loop is part of the result.
        if (c.FactoryAddressByMemberType(type) != factoryAddress)
            continue;
        const QString code = c.FindMemberTypeTextBymemberTypeType(type);
        if (code.isEmpty())
            continue;
        // The catalogue keeps versions as text while the bus reports a number; each text is
        // converted before the comparison.
        for (const QString &v : c.VersionsListByMemberType(type))
            if (ZavCStuff::VersionNrFromText(v) == versionNr)
                return TFoundType{code, type};
    }
    return std::nullopt;
}

QString TframeNewFloating::TileOf(int memberType, int pins)
{
    // An empty name means that no tile can make this module, and CanCreate uses it as its test.
    // Type 3 with 6 connections gives imgPQN6, type 3 with 0 gives nothing, and type 62 gives
    // imgAQP whatever the count.
    const TSignOnTile *r = tileRow(memberType);
    if (!r)
        return QString();
    if (memberType == kPQNType) {
        // Until the connection answer has come the count is 0, so an input module cannot be
        // created before that.
        if (pins != 2 && pins != 4 && pins != 6)
            return QString();
        return QLatin1String(r->tile) + QString::number(pins);
    }
    return QLatin1String(r->tile);
}

// ---------------------------------------------------------------------------
// The frame

TframeNewFloating::TframeNewFloating(QWidget *owner) : QWidget(owner)
{
    // Builds the widgets, timers and signal connections, and sends nothing to the bus. The widgets
    // have Qt parents and are deleted with the frame; the route handlers and the navigation's
    // callback are left to CreateTheForm.
    setObjectName(QStringLiteral("frameNewFloating"));
    using namespace trv::ui;

    bmpFound = label(this, QStringLiteral("bmpFound"));
    bmpFound->setFixedSize(96, 96);
    bmpFound->setAlignment(Qt::AlignCenter);
    lblNewFoundType = label(this, QStringLiteral("lblNewFoundType"), QStringLiteral("--"));
    lblNewFoundType->setWordWrap(true);
    QFont big = lblNewFoundType->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    lblNewFoundType->setFont(big);
    btnCancelNewNav = button(this, QStringLiteral("btnCancelNewNav"), QStringLiteral("Annuleren"));

    tcMain = named<QStackedWidget>(this, QStringLiteral("tcMain"));
    auto addPage = [this](const char *name) {
        auto *w = new QWidget(tcMain);
        w->setObjectName(QLatin1String(name));
        tcMain->addWidget(w);
        return w;
    };
    tiMain = addPage("tiMain");
    tiChoise = addPage("tiChoise");
    tiLink = addPage("tiLink");
    tiAsNew = addPage("tiAsNew");

    // tiMain: the logo only.
    {
        auto *l = new QVBoxLayout(tiMain);
        auto *logo = label(tiMain, QStringLiteral("imgLogo"));
        logo->setAlignment(Qt::AlignCenter);
        const QImage img = ZavPictures::instance().ilLogo.Bitmap(0);
        if (!img.isNull())
            logo->setPixmap(QPixmap::fromImage(img).scaledToHeight(64, Qt::SmoothTransformation));
        l->addStretch();
        l->addWidget(logo);
        l->addStretch();
    }
    // tiChoise: the members to link to, or a new one.
    {
        auto *l = new QVBoxLayout(tiChoise);
        auto *head = label(tiChoise, QStringLiteral("Label1"), QStringLiteral("Toekennen aan reeds aangemaakte member"));
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        lblLinkInfo = label(tiChoise, QStringLiteral("lblLinkInfo"), QStringLiteral("Selecteer de module in de lijst hieronder:"));
        lblLinkInfo->setWordWrap(true);
        lvSelect = named<QListWidget>(tiChoise, QStringLiteral("lvSelect"));
        // setItemDelegate does not take ownership, so the list is passed as the delegate's parent
        // to have it deleted along with the list.
        auto *delegate = new trv::ui::TwoLineItemDelegate(52, lvSelect);
        delegate->setIconSide(40);
        lvSelect->setItemDelegate(delegate);
        lvSelect->setIconSize(QSize(40, 40));
        auto *orRow = new QHBoxLayout;
        lblOr = label(tiChoise, QStringLiteral("Label2"), QStringLiteral("OF: "));
        orRow->addWidget(lblOr);
        btnLinkAsNew = button(tiChoise, QStringLiteral("btnLinkAsNew"), QStringLiteral("Maak nieuwe module aan"));
        orRow->addWidget(btnLinkAsNew);
        orRow->addStretch();
        l->addWidget(head);
        l->addWidget(lblLinkInfo);
        l->addWidget(lvSelect, 1);
        l->addLayout(orRow);
    }
    // tiLink: the confirmation.
    {
        auto *l = new QVBoxLayout(tiLink);
        l->addWidget(label(tiLink, QStringLiteral("Label3"), QStringLiteral("De module kan gelinkt worden aan:")));
        lblLinkTo2 = label(tiLink, QStringLiteral("lblLinkTo2"));
        QFont bold = lblLinkTo2->font();
        bold.setBold(true);
        lblLinkTo2->setFont(bold);
        l->addWidget(lblLinkTo2);
        auto *row = new QHBoxLayout;
        btnLinkit = button(tiLink, QStringLiteral("btnLinkit"), QStringLiteral("Doorgaan"));
        btnLinkItBack = button(tiLink, QStringLiteral("btnLinkItBack"), QStringLiteral("Annuleren"));
        row->addWidget(btnLinkit);
        row->addWidget(btnLinkItBack);
        row->addStretch();
        l->addLayout(row);
        l->addStretch();
    }
    // tiAsNew: the name of a new member.
    {
        auto *l = new QVBoxLayout(tiAsNew);
        l->addWidget(label(tiAsNew, QStringLiteral("Label4"), QStringLiteral("Geef een omschrijving voor de gevonden module:")));
        edNewMemberName = lineEdit(tiAsNew, QStringLiteral("edNewMemberName"));
        l->addWidget(edNewMemberName);
        lblStringWarning = label(tiAsNew, QStringLiteral("lblStringWarning"), kNameWarning);
        lblStringWarning->setWordWrap(true);
        lblStringWarning->setStyleSheet(QStringLiteral("color: crimson;"));
        l->addWidget(lblStringWarning);
        auto *row = new QHBoxLayout;
        btnCreateNewModule = button(tiAsNew, QStringLiteral("btnCreateNewModule"), QStringLiteral("Doorgaan"));
        Button4 = button(tiAsNew, QStringLiteral("Button4"), QStringLiteral("Terug"));
        row->addWidget(btnCreateNewModule);
        row->addWidget(Button4);
        row->addStretch();
        l->addLayout(row);
        l->addStretch();
    }

    auto *top = new QHBoxLayout;
    top->addWidget(bmpFound);
    top->addWidget(lblNewFoundType, 1);
    top->addWidget(btnCancelNewNav, 0, Qt::AlignTop);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(tcMain, 1);
    setMinimumWidth(520);

    // The waiting panel lies over the frame, centred.
    auto *pan = new QFrame(this);
    // The panel is in no layout, since it has to cover the pages and not push them aside.
    // resizeEvent and showPatience therefore place it by hand.
    pan->setObjectName(QStringLiteral("panPatience"));
    pan->setFrameShape(QFrame::StyledPanel);
    // Without a filled background the page underneath would show through the waiting text.
    pan->setAutoFillBackground(true);
    auto *pl = new QVBoxLayout(pan);
    pl->addWidget(label(pan, QStringLiteral("lblPatience"), QStringLiteral("Even geduld ...")));
    pan->adjustSize();
    panPatience = pan;

    // Makes a one-shot timer whose handler runs under page.Guard with the timer's own name. The
    // timer is stopped before the handler is called, so a handler that starts it again is not
    // undone afterwards.
    auto timer = [this](const char *name, int ms, void (TframeNewFloating::*fired)()) {
        auto *t = new trv::Timer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        t->setSingleShot(true);
        t->onTimeout = [this, t, fired] {
            t->stop();
            page.Guard(t->objectName(), [&] { (this->*fired)(); });
        };
        return t;
    };
    tiNewFoundVersion = timer("tiNewFoundVersion", NewFoundVersionMs, &TframeNewFloating::tiNewFoundVersionTimer);
    tiTrialVersion = timer("tiTrialVersion", TrialVersionMs, &TframeNewFloating::tiTrialVersionTimer);
    tiFinalVersion = timer("tiFinalVersion", FinalVersionMs, &TframeNewFloating::tiFinalVersionTimer);

    connect(btnCancelNewNav, &QPushButton::clicked, this, [this] { btnCancelNewNavClick(); });
    connect(lvSelect, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { lvSelectItemClick(i); });
    // Covers keyboard movement through the list, which gives no itemClicked. A mouse click on a
    // new row raises both signals; the second one finds m_probing already equal to the row's id
    // and does nothing. A click on the row that is already current raises itemClicked alone, so
    // the same member can be tried again.
    connect(lvSelect, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *i) {
        if (i)
            lvSelectItemClick(i);
    });
    connect(btnLinkAsNew, &QPushButton::clicked, this, [this] { btnLinkAsNewClick(); });
    connect(btnLinkit, &QPushButton::clicked, this, [this] { btnLinkitClick(); });
    connect(btnLinkItBack, &QPushButton::clicked, this, [this] { btnLinkItBackClick(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(btnCreateNewModule, &QPushButton::clicked, this, [this] { btnCreateNewModuleClick(); });
    connect(edNewMemberName, &QLineEdit::textChanged, this, [this](const QString &t) { edNewMemberNameChange(t); });
    // Enter counts as the button only while edNewMemberNameChange shows it, thus with a valid
    // name.
    connect(edNewMemberName, &QLineEdit::returnPressed, this, [this] {
        if (!btnCreateNewModule->isHidden())
            btnCreateNewModuleClick();
    });
}

TframeNewFloating::~TframeNewFloating()
{
    // The callback holds a pointer to this frame, so it has to go before the frame does. The
    // decoder outlives the frame too, and its flags would leave it waiting for answers nobody
    // handles.
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->Links.ResetSearch4NewFloating = nullptr;
    if (BusDecoder) {
        BusDecoder->AskTrialVersion = false;
        BusDecoder->ZoekNieuweFloating = false;
        BusDecoder->ZoekNieuweFloatingPins = false;
    }
}

void TframeNewFloating::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    panPatience->move((width() - panPatience->width()) / 2, (height() - panPatience->height()) / 2);
}

void TframeNewFloating::CreateTheForm()
{
    // The handlers run under page.Guard because the work behind them can throw: GotNewFoundVersion
    // reaches FillLinkList, which throws when the members dataset is absent or refuses the filter.
    lblStringWarning->hide();
    panPatience->hide();
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->Links.ResetSearch4NewFloating = [this](bool close) { ResetSearch4NewFloating(close); };
    page.Handle(TRoute::NewFloating_GotTrialVersion, [this](const TRouteArgs &) {
        page.Guard(QStringLiteral("GotTrialVersion"), [this] { GotTrialVersion(); });
    });
    page.Handle(TRoute::NewFloating_GotNewFoundVersion, [this](const TRouteArgs &) {
        page.Guard(QStringLiteral("GotNewFoundVersion"), [this] { GotNewFoundVersion(); });
    });
    page.Handle(TRoute::NewFloating_GotNewFoundVersionPins, [this](const TRouteArgs &) {
        page.Guard(QStringLiteral("GotNewFoundVersionPins"), [this] { GotNewFoundVersionPins(); });
    });
    // Every System word after the decoder's own routing: a second answer
    // to the version question at the factory address.
    page.Listen(TAnswerPlaces::AfterSystem, QStringLiteral("SecondModule"),
                [this](const TAnswerWord &w) { versionWords(w.group, w.lsb); });
    ResetSearch4NewFloating(false);
}

void TframeNewFloating::showPatience(bool shown)
{
    // Centres again at each showing and raises the panel above its sibling widgets, so it covers
    // whichever page is current.
    if (shown) {
        panPatience->adjustSize();
        panPatience->move((width() - panPatience->width()) / 2, (height() - panPatience->height()) / 2);
        panPatience->raise();
    }
    panPatience->setVisible(shown);
}

void TframeNewFloating::showPage(QWidget *p)
{
    tcMain->setCurrentWidget(p);
}

void TframeNewFloating::ResetSearch4NewFloating(bool CloseScreen)
{
    // Brings the sign-on back to rest. A start passes false and keeps the frame open; the endings
    // pass true and go on to the navigation. tiFinalVersion and m_signedOn are left alone, so a
    // module that has already taken its place still gets its version check.
    showPage(tiMain);
    bmpFound->clear();
    NFAantalPins = 0;
    if (BusDecoder) {
        // With the three flags down, an answer that comes in late is no longer taken as part of
        // this sign-on.
        BusDecoder->AskTrialVersion = false;
        BusDecoder->ZoekNieuweFloating = false;
        BusDecoder->ZoekNieuweFloatingPins = false;
    }
    PB6X6L = false;
    showPatience(false);
    tiNewFoundVersion->stop();
    tiTrialVersion->stop();
    // Together with PB6X6L this describes the two-address module. ActivateTheForm sets both again,
    // which is why it has to do so after its reset.
    SecondNewFloatingAd = 0;
    // Minus one means that no version question is open; versionWords then ignores what it hears.
    m_versionAskedAt = -1;
    m_versionAnswers = 0;
    m_probing.clear();
    restoreFilters();
    if (!CloseScreen)
        return;
    TMainNavigation *nav = TMainNavigation::Instance();
    if (!nav)
        return;
    if (nav->rectNewModule)
        nav->rectNewModule->hide();
    // Back to the navigation when the sign-on is the page shown.
    QWidget *pg = parentWidget();
    // The frame's parent is taken to be a page of a stacked widget. Hosted in any other way the
    // cast gives null and the navigation is not refreshed; the same goes when another page is in
    // front.
    auto *control = pg ? qobject_cast<QStackedWidget *>(pg->parentWidget()) : nullptr;
    if (control && control->currentWidget() == pg)
        page.Guard(QStringLiteral("ResetSearch4NewFloating"), [nav] { nav->RefreshAfterAddDelChange(); });
}

void TframeNewFloating::restoreFilters()
{
    // Undoes the filters FillLinkList set. The mark falls before the work starts, so a second
    // reset cannot put the old filters back twice, and a reset before the list was filled has
    // nothing to undo.
    if (!m_filterSaved)
        return;
    m_filterSaved = false;
    page.Guard(QStringLiteral("ResetSearch4NewFloating/Filter"), [this] {
        // The earlier filters come back only where the sign-on's candidate
        // filter still stands: a list or an editor the installer opened
        // meanwhile set its own, and the member it shows stays in view.
        if (ExchangeSelectionFilter) {
            // The exchange both sets the old filter and tells which one stood there. If the
            // candidate filter stood, the old one stays. If an editor's filter E stood, now is E
            // and the second exchange puts it back.
            const QString now = ExchangeSelectionFilter(m_oldSelectionFilter);
            if (now != m_candidateFilter)
                ExchangeSelectionFilter(now);
        }
        trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
        // The same test for the dataset: a filter other than the candidate one belongs to someone
        // else and is kept.
        if (!m || m->filter() != m_candidateFilter)
            return;
        if (!m->filtered()) {
            // Switched off by an editor: the view stays as it is.
            m->setFilter(m_oldFilter);
            return;
        }
        // The old text goes in while filtering is off, and the earlier on or off state comes last,
        // since the view may have been unfiltered before the sign-on.
        m->setFiltered(false);
        m->setFilter(m_oldFilter);
        m->setFiltered(m_wasFiltered);
    });
}

void TframeNewFloating::Fail(const QString &label, const QString &message)
{
    // The reset clears the picture but not this label, so the text remains after the sign-on has
    // ended.
    lblNewFoundType->setText(label);
    trv::prompts().message(message);
    ResetSearch4NewFloating(true);
}

// ---------------------------------------------------------------------------
// 1. Start: the version question to the factory address

void TframeNewFloating::ActivateTheForm()
{
    // A press while a sign-on runs starts it again.
    ResetSearch4NewFloating(false);
    // The reset leaves this timer running. A version check still due from the previous sign-on
    // would otherwise fire during the new one and end it with its own reset.
    tiFinalVersion->stop();
    m_signedOn.clear();
    m_linkTo.clear();
    if (TMainNavigation *nav = TMainNavigation::Instance(); nav && nav->rectNewModule)
        nav->rectNewModule->hide();
    showPage(tiMain);
    lblNewFoundType->setText(QStringLiteral("--"));
    // FoundPins holds accepted counts of 2, 4 or 6, while NFAantalPins, cleared in the reset,
    // holds the count as answered.
    FoundPins = 0;
    GevondenMemberType = 0;
    GevondenVersieNr = 0;
    GevondenVersieNrAlsType.clear();
    SecondID.clear();
    edNewMemberName->clear();
    lvSelect->clear();

    // The address is the frame's own from here: another module announcing
    // itself meanwhile changes the decoder's, not the one this sign-on
    // programs.
    NewFoundAd = BusDecoder ? BusDecoder->NewFoundAd : 0;
    // The text serves here as a check that the address belongs to a known type. GotNewFoundVersion
    // replaces it by the code Recognise finds.
    GevondenMemberTypeText = ZavCStuff::instance().FindFactoryMemberText(NewFoundAd);
    if (NewFoundAd == 46 || NewFoundAd == 47) {
        // The two-address module always signs on through 46 first.
        NewFoundAd = 46;
        // Whichever half announced itself, the result is the same: 47 from the decoder becomes
        // NewFoundAd 46 with SecondNewFloatingAd 47. Later programming takes the buttons through
        // the first address and the leds through the second.
        SecondNewFloatingAd = 47;
        PB6X6L = true;
    }
    if (GevondenMemberTypeText.isEmpty() || !BusDecoder) {
        trv::logError(page.Where(QStringLiteral("ActivateTheForm")),
                      QStringLiteral("no module type for factory address %1").arg(NewFoundAd));
        Fail(kSignOnFailed, kNotRecognised);
        return;
    }
    ZavBusConnection *link = dmBusConnection;
    // The timer runs before anything is sent, so the waiting panel comes down after
    // NewFoundVersionMs at the latest when no answer arrives.
    tiNewFoundVersion->start();
    showPatience(true);
    if (!link)
        return; // the answer's time-out ends it
    // Opens the window in which versionWords counts answers. It has to open before the question
    // goes out, or the first answer could be missed and a second module pass for the first.
    m_versionAskedAt = trv::clock().elapsedMs();
    m_versionAnswers = 0;
    link->SendData(15, 224, false);
    BusDecoder->ZoekNieuweFloating = true; // before the Select word: no answer arrives unawaited
    link->SendData(NewFoundAd, 208, false);
}

void TframeNewFloating::versionWords(int group, int lsb)
{
    (void)lsb;
    // Counts the answers to the version question, on top of the decoder's own handling of them.
    // With one module the count stays at 1 and nothing happens; a second answer brings it to 2 and
    // ends the sign-on. Words of groups other than 0, 11 and 12 do not count.
    if (m_versionAskedAt < 0 || (group != 0 && group != 11 && group != 12))
        return;
    // After NewFoundVersionMs the window closes for good, so later traffic is not mistaken for a
    // second module. Choosing a member or a new one closes it earlier.
    if (trv::clock().elapsedMs() - m_versionAskedAt > NewFoundVersionMs) {
        m_versionAskedAt = -1;
        return;
    }
    if (++m_versionAnswers < 2)
        return;
    // Two modules in factory state at one address would both take the
    // member's address.
    trv::logError(page.Where(QStringLiteral("GotNewFoundVersion")),
                  QStringLiteral("a second answer at factory address %1").arg(NewFoundAd));
    Fail(kSignOnFailed, kTwoModules);
}

// ---------------------------------------------------------------------------
// 2. The version answer

void TframeNewFloating::GotNewFoundVersion()
{
    // The flag and the timer go down first, so neither a further answer nor the time-out can
    // interfere with what follows.
    if (BusDecoder)
        BusDecoder->ZoekNieuweFloating = false;
    tiNewFoundVersion->stop();
    GevondenVersieNr = BusDecoder ? BusDecoder->GevondenVersieNr : 0;
    GevondenVersieNrAlsType = ZavCStuff::instance().FindMemberTypeTextTypeByMemberVersionNr(GevondenVersieNr);
    const std::optional<TFoundType> found = Recognise(NewFoundAd, GevondenVersieNr);
    // A sign-on that began at address 46 or 47 will program two addresses, so any type other than
    // 21 is refused even when it was recognised.
    if (!found || (PB6X6L && found->memberType != kPB6X6LType)) {
        trv::logInfo(page.Where(QStringLiteral("GotNewFoundVersion"))
                     + QStringLiteral(": address %1 answered version %2 (%3)")
                           .arg(NewFoundAd)
                           .arg(GevondenVersieNr)
                           .arg(GevondenVersieNrAlsType));
        Fail(kSignOnFailed, kNotRecognised);
        return;
    }
    GevondenMemberTypeText = found->code;
    GevondenMemberType = found->memberType;
    SetMemberFound();
}

// 3. Module found

void TframeNewFloating::SetMemberFound()
{
    // Shows what was found and prepares the choice between linking and creating. The connection
    // question has to go out before FillLinkList runs, because that method reads
    // ZoekNieuweFloatingPins to decide whether the time-out may stop.
    bmpFound->setPixmap(floatingPicture(GevondenMemberTypeText).scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblNewFoundType->setText(QStringLiteral("De gevonden module is een ")
                             + TMainNavigation::GetTileNote(GevondenMemberTypeText));
    const bool askPins = GevondenMemberTypeText == QLatin1String("PQN");
    if (askPins) {
        // The flag only while its question waits, so it never stays set.
        BusDecoder->ZoekNieuweFloatingPins = true;
        // The version timer is used a second time here; without a connection answer
        // tiNewFoundVersionTimer ends the whole sign-on.
        tiNewFoundVersion->start();
        if (ZavBusConnection *link = dmBusConnection) {
            link->SendData(23, 224, false);
            link->SendData(NewFoundAd, 208, false);
        }
    }
    FillLinkList();
    ShowCreateChoice();
    // An input module's list waits for its connections: a choice meanwhile
    // would take their answer for a busy address.
    showPatience(askPins);
    // One row with an empty id is the placeholder from FillLinkList, so there is nothing to select
    // and the prompt is cleared. A single real member has an id and keeps its prompt.
    if (lvSelect->count() == 1 && lvSelect->item(0)->data(MemberIDRole).toString().isEmpty())
        lblLinkInfo->clear();
    else if (PB6X6L)
        lblLinkInfo->setText(QStringLiteral("Selecteer de module die je voor de drukknoppen voorziet"));
    else
        lblLinkInfo->setText(QStringLiteral("Selecteer de module"));
    showPage(tiChoise);
}

// 4. The link list

void TframeNewFloating::FillLinkList()
{
    namespace F = trv::filters;
    // Filling the list changes its current row, and without the blocker that signal would start a
    // probe of a member the installer never chose.
    const QSignalBlocker block(lvSelect);
    lvSelect->clear();
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!m)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no members dataset"));
    if (!m->active())
        TOpenDataSets::MembersOpen();
    // Candidates are the members whose Version begins with the found code. For an SWQ, which is
    // made as four members, just the one with BoxNr 1 is offered, because the module's place is
    // that of the first.
    QString filter = F::startsWith(QStringLiteral("Version"), GevondenMemberTypeText);
    if (GevondenMemberTypeText == QLatin1String("SWQ"))
        filter = F::allOf({filter, F::equals(QStringLiteral("BoxNr"), QStringLiteral("1"))});
    // The earlier filters are saved once per sign-on. Saving again on a second filling would store
    // the candidate filter as the old one, and the installer's view could not be brought back.
    const bool firstFilter = !m_filterSaved;
    if (firstFilter) {
        m_wasFiltered = m->filtered();
        m_oldFilter = m->filter();
        m_oldSelectionFilter.clear();
        m_filterSaved = true;
    }
    if (!m->setFilter(filter))
        throw trv::Error(QStringLiteral("EDatabaseError"), m->filterError());
    m->setFiltered(true);
    // Read back from the dataset and not taken from the local text, because restoreFilters later
    // compares it with what the dataset reports.
    m_candidateFilter = m->filter();
    if (ExchangeSelectionFilter) {
        const QString old = ExchangeSelectionFilter(filter);
        if (firstFilter)
            m_oldSelectionFilter = old;
    }
    // Walking a clone leaves the current record of cdsMembers where it is, so other views on the
    // dataset do not jump along.
    std::unique_ptr<trv::DataSet> walk = m->clone(false);
    ZavPictures &pics = ZavPictures::instance();
    for (walk->first(); !walk->eof(); walk->next()) {
        if (PB6X6L && walk->fieldByName(QStringLiteral("MODINFO3")).asInteger() != 1)
            continue; // the led member of each pair
        auto *item = new QListWidgetItem(walk->fieldByName(QStringLiteral("NAME")).asString(), lvSelect);
        item->setData(MemberIDRole, walk->fieldByName(QStringLiteral("MEMBERID")).asString());
        // A member in group 3 at address 12 shows the detail 3.12, followed by its version in
        // brackets.
        item->setData(trv::ui::TwoLineItemDelegate::DetailRole,
                      walk->fieldByName(QStringLiteral("GROUP")).asString() + QLatin1Char('.')
                          + walk->fieldByName(QStringLiteral("ADDRESS")).asString() + QStringLiteral(" (")
                          + walk->fieldByName(QStringLiteral("VERSION")).asString() + QLatin1Char(')'));
        const QImage img = pics.ilModules.Bitmap(pics.FindModuleBitmap(
            ZavPictures::GetImage(walk->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger(), walk.get())));
        if (!img.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(img)));
    }
    // The placeholder keeps the list from being blank. Its empty id is the mark by which
    // lvSelectItemClick ignores it and SetMemberFound recognises it.
    if (lvSelect->count() == 0) {
        showPage(tiChoise);
        // The timer is shared with the connection question; while that one is open it has to keep
        // running, or a missing answer would leave the panel up.
        if (!BusDecoder || !BusDecoder->ZoekNieuweFloatingPins)
            tiNewFoundVersion->stop();
        showPatience(false);
        auto *item = new QListWidgetItem(kNoLinkItem, lvSelect);
        item->setData(MemberIDRole, QString());
        const QImage img = pics.ilModules.Bitmap(kNoLinkPicture);
        if (!img.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(img)));
    }
    // No row starts as the current one, so the installer's first choice, also by keyboard, counts
    // as a change and starts the probe.
    lvSelect->setCurrentItem(nullptr);
    lvSelect->clearSelection();
}

// 5. The connection count

void TframeNewFloating::GotNewFoundVersionPins()
{
    // Lowering the flag also opens the list again, since lvSelectItemClick refuses choices as long
    // as it is up.
    if (BusDecoder)
        BusDecoder->ZoekNieuweFloatingPins = false;
    tiNewFoundVersion->stop();
    NFAantalPins = BusDecoder ? BusDecoder->NFAantalPins : 0;
    // A count of 5, say, leaves FoundPins at 0 and the general picture in place. NFAantalPins
    // stays 5, TileOf finds no tile for it and the create button stays hidden, while linking
    // remains possible.
    if (NFAantalPins == 2 || NFAantalPins == 4 || NFAantalPins == 6) {
        FoundPins = NFAantalPins;
        bmpFound->setPixmap(floatingPicture(GevondenMemberTypeText + QString::number(FoundPins))
                                .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    lblNewFoundType->setText(lblNewFoundType->text() + QStringLiteral(" met ") + QString::number(FoundPins)
                             + QStringLiteral(" aansluitingen"));
    // The first call, from SetMemberFound, hid the button for an input module because the count
    // was still 0; with a valid count it appears now.
    ShowCreateChoice();
    showPatience(false);
}

bool TframeNewFloating::CanCreate() const
{
    // Judges by the same type and count as btnCreateNewModuleClick, so the button's visibility and
    // the later check agree.
    return !TileOf(PB6X6L ? kPB6X6LType : GevondenMemberType, NFAantalPins).isEmpty();
}

void TframeNewFloating::ShowCreateChoice()
{
    // "Maak nieuwe module aan" only for a module the tiles can make (an
    // input module once its connections are known): no offer that is
    // refused after a name was typed.
    const bool can = CanCreate();
    btnLinkAsNew->setVisible(can);
    lblOr->setVisible(can);
}

void TframeNewFloating::tiNewFoundVersionTimer()
{
    // Serves both the version and the connection question, and ends the sign-on in either case.
    trv::logInfo(page.Where(QStringLiteral("tiNewFoundVersionTimer")) + QStringLiteral(": no answer from %1").arg(NewFoundAd));
    trv::prompts().message(kTimeOut);
    ResetSearch4NewFloating(true);
}

// ---------------------------------------------------------------------------
// 6. Linking to an existing member

std::optional<TframeNewFloating::TMemberPlace> TframeNewFloating::placeOf(const QString &memberId) const
{
    // Returns a copy of the member's place, read through a clone so that the current record does
    // not move. The result is empty for a closed or absent dataset, an empty id or a member that
    // no longer exists, so callers have to test it.
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!m || !m->active() || memberId.isEmpty())
        return std::nullopt;
    std::unique_ptr<trv::DataSet> all = m->clone(true);
    if (!all->locate(QStringLiteral("MEMBERID"), {memberId}))
        return std::nullopt;
    TMemberPlace p;
    p.name = all->fieldByName(QStringLiteral("NAME")).asString();
    p.version = all->fieldByName(QStringLiteral("VERSION")).asString();
    p.screenId = all->fieldByName(QStringLiteral("SCREENID")).asString();
    p.group = all->fieldByName(QStringLiteral("GROUP")).asInteger();
    p.address = all->fieldByName(QStringLiteral("ADDRESS")).asInteger();
    return p;
}

void TframeNewFloating::lvSelectItemClick(QListWidgetItem *item)
{
    // Probes whether a module already lives at the chosen member's place. An answer is the bad
    // outcome: GotTrialVersion then reports the address as busy. Silence until tiTrialVersion
    // fires means the place is free, and the confirmation page follows.
    if (!item || !BusDecoder)
        return;
    const QString id = item->data(MemberIDRole).toString();
    if (id.isEmpty())
        return; // "Geen link beschikbaar": the new member is the way
    // The connection count still waits, or this member is being probed.
    if (BusDecoder->ZoekNieuweFloatingPins || (BusDecoder->AskTrialVersion && m_probing == id))
        return;
    // A click on another member during a probe gets this far, and the probe moves on to that one.
    const std::optional<TMemberPlace> p = placeOf(id);
    if (!p) {
        trv::logError(page.Where(QStringLiteral("lvSelectItemClick")), QStringLiteral("member %1 is gone").arg(id));
        return;
    }
    m_versionAskedAt = -1; // the installer answered the sign-on
    // m_probing lasts as long as the probe and blocks a repeat on the same row; m_linkTo stays
    // afterwards, because the time-out and the confirmation page still need to know the member.
    m_probing = id;
    m_linkTo = id;
    BusDecoder->AskTrialVersion = true;
    showPatience(true);
    ZavCStuff::instance().SelectedMember = id;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
    // The button member's SCREENID serves as the id of its led member; SendAsNewModule looks up
    // the second place with it.
    if (PB6X6L)
        SecondID = p->screenId;
    tiTrialVersion->start();
    if (ZavBusConnection *link = dmBusConnection) {
        // The probe uses the same first word as the question to the factory address, followed by
        // the member's place: 3.12 gives 12 and 211, that is 208 plus the group.
        link->SendData(15, 224, false);
        link->SendData(p->address, 208 + p->group, false);
    }
}

void TframeNewFloating::GotTrialVersion()
{
    // The decoder took AskTrialVersion.
    tiTrialVersion->stop();
    // Frees the row, so the same member can be probed again, for instance after the other module
    // was taken off the bus.
    m_probing.clear();
    showPage(tiChoise);
    trv::prompts().message(kAddressBusy);
    showPatience(false);
}

void TframeNewFloating::tiTrialVersionTimer()
{
    // No answer came, so the place is free. The flag goes down first, so that an answer arriving
    // late no longer counts as a busy address.
    if (BusDecoder)
        BusDecoder->AskTrialVersion = false;
    m_probing.clear();
    showPatience(false);
    // The member probed, found without moving the member the installer may
    // have gone on to meanwhile.
    const std::optional<TMemberPlace> p = placeOf(m_linkTo);
    // The member can have been deleted while the probe ran; the installer then returns to the list
    // instead of confirming something that is gone.
    if (!p) {
        showPage(tiChoise);
        return;
    }
    lblLinkTo2->setText(QString::number(p->group) + QLatin1Char('.') + QString::number(p->address) + QLatin1Char(' ')
                        + p->name);
    showPage(tiLink);
}

void TframeNewFloating::btnLinkitClick()
{
    // The member probed and named on this page, also when the installer
    // chose another one elsewhere after the probe.
    if (!m_linkTo.isEmpty())
        ZavCStuff::instance().SelectedMember = m_linkTo;
    // SendAsNewModule knows its target from SelectedMember alone, so the probed member has to be
    // set there before this call.
    SendAsNewModule();
}

void TframeNewFloating::btnLinkItBackClick()
{
    showPage(tiChoise);
}

// ---------------------------------------------------------------------------
// 7. A new member

void TframeNewFloating::btnLinkAsNewClick()
{
    // Closes the window of versionWords, so a late second answer cannot end the sign-on while a
    // name is being typed.
    m_versionAskedAt = -1;
    showPage(tiAsNew);
    // Called by hand because opening the page changes no text: an empty field has to show the
    // warning and hide the button from the start.
    edNewMemberNameChange(edNewMemberName->text());
    edNewMemberName->setFocus();
}

void TframeNewFloating::Button4Click()
{
    showPage(tiChoise);
}

void TframeNewFloating::edNewMemberNameChange(const QString &text)
{
    // Button and warning are each other's opposite, so one of them explains why the other is
    // absent.
    const bool ok = !text.isEmpty() && ZavCStuff::ValidString(text, QStringLiteral("MemberName"));
    lblStringWarning->setVisible(!ok);
    btnCreateNewModule->setVisible(ok);
}

void TframeNewFloating::btnCreateNewModuleClick()
{
    // The name is tested again because this method does the creating itself and does not rely on
    // the button having been hidden. An invalid name ends here without a message; the page already
    // shows the warning.
    const QString name = edNewMemberName->text();
    if (name.isEmpty() || !ZavCStuff::ValidString(name, QStringLiteral("MemberName")))
        return;
    // The link is tested before anything is created, as the new members would otherwise exist
    // without a module.
    if (!dmBusConnection || !dmBusConnection->linkOpen()) {
        // A member whose module never gets its address would be half made.
        trv::prompts().message(kNoBusLink);
        ResetSearch4NewFloating(true);
        return;
    }
    // A two-address sign-on always creates type 21; other modules use the type Recognise found.
    const int type = PB6X6L ? kPB6X6LType : GevondenMemberType;
    const QString tile = TileOf(type, NFAantalPins);
    const TSignOnTile *row = tileRow(type);
    if (tile.isEmpty() || !row) {
        trv::logInfo(page.Where(QStringLiteral("btnCreateNewModuleClick"))
                     + QStringLiteral(": no tile for type %1 (%2 connections)").arg(type).arg(NFAantalPins));
        trv::prompts().message(kNoTile);
        showPage(tiChoise); // linking stays possible
        return;
    }
    // The connection count is handed over before the click on the tile, so it is in place when
    // TileClick starts.
    TAddNewMember &tiles = TAddNewMember::Instance();
    if (type == kPQNType)
        tiles.InputCount = NFAantalPins;
    if (!tiles.TileClick(tile)) {
        Fail(kSignOnFailed, kNotRecognised);
        return;
    }
    const QString code = QLatin1String(row->code);
    // Type 21 and type 32 become several members with one base name. Hal gives bt_Hal and ld_Hal
    // for the first, and Rel1_Hal to Rel4_Hal for the second. Rows counts from 0, so Rel2_ goes to
    // Rows[1]; CreateFoundMember fills Rows[0] with the first name.
    QString first = name;
    if (type == kPB6X6LType) {
        first = QStringLiteral("bt_") + name;
        tiles.Rows[1].Name = QStringLiteral("ld_") + name;
    } else if (type == kSWQType) {
        first = QStringLiteral("Rel1_") + name;
        for (int i = 2; i <= 4; ++i)
            tiles.Rows[size_t(i - 1)].Name = QStringLiteral("Rel%1_").arg(i) + name;
    }
    CreateFoundMember(type, first, code);
}

// 8. Creating through the tiles

void TframeNewFloating::CreateFoundMember(int memberType, const QString &firstName, const QString &code)
{
    // Completes the entries in cdsToCreate, lets the tiles make the members and then goes on to
    // the bus. A failure at either step stops before anything is sent.
    TAddNewMember &tiles = TAddNewMember::Instance();
    tiles.Rows[0].Name = firstName;
    trv::DataSet &list = *tiles.cdsToCreate;
    // The number of entries has to match the names given in btnCreateNewModuleClick: two for
    // buttons and leds, four for the relays, one otherwise.
    const int rows = memberType == kPB6X6LType ? 2 : memberType == kSWQType ? 4 : 1;
    QString firstId;
    bool ok = page.Guard(QStringLiteral("CreateFoundMember"), [&] {
        for (int n = 1; n <= rows; ++n) {
            // Reading the record number back shows whether the entry exists. If it does not, the
            // throw makes Guard return false and nothing is created.
            list.setRecNo(n);
            if (list.recNo() != n)
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no entry %1 to create").arg(n));
            list.edit();
            list.fieldByName(QStringLiteral("BoxDesc")).setAsString(code);
            list.fieldByName(QStringLiteral("MemberType")).setAsInteger(memberType);
            list.post();
            // The ids are kept during the walk: the first one becomes the target of the sign-on,
            // and the second one of a type 21 becomes SecondID, which SendAsNewModule needs for
            // the leds.
            const QString id = list.fieldByName(QStringLiteral("MemberID")).asString();
            if (n == 1)
                firstId = id;
            else if (n == 2 && memberType == kPB6X6LType)
                SecondID = id;
        }
        list.first();
    });
    if (ok) {
        ZavCStuff::instance().SelectedMember = firstId;
        ok = tiles.CreateTheMembers();
    }
    // A throw between edit and post leaves the list in an editing state; cancelling gives it back
    // in Browse for the next use.
    if (!ok) {
        // Refused (its own messages): nothing goes to the bus.
        if (list.active() && list.state() != trv::DataSetState::Browse)
            list.cancel();
        ResetSearch4NewFloating(true);
        return;
    }
    // The creation selects the box's last member; the module goes to the first.
    ZavCStuff::instance().SelectedMember = firstId;
    // From here a new member is treated exactly as a linked one.
    SendAsNewModule();
}

// ---------------------------------------------------------------------------
// 9. The bus place

bool TframeNewFloating::programPlace(int factoryAddress, const TMemberPlace &place)
{
    // Sends three words in a fixed order and stops at the first one that is refused, so the result
    // is true only when all three went out. Moving a module from 46 to 3.12 sends 46 with 240, 12
    // with 179, then 1 with 0.
    ZavBusConnection *link = dmBusConnection;
    if (!link)
        return false;
    // The module at its factory address in group 0 is selected for
    // programming and takes the member's group and address.
    return link->SendData(factoryAddress, 240, false) && link->SendData(place.address, 176 + place.group, true)
           && link->SendData(1, 0, false);
}

void TframeNewFloating::SendAsNewModule()
{
    // Gives the module its place. SelectedMember has to hold the target beforehand, and SecondID
    // the led member for a two-address module. Both places are looked up before the first word
    // goes out, so a missing member is found while the module is still unchanged.
    showPatience(true);
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->LocateTheMember();
    const std::optional<TMemberPlace> first = placeOf(ZavCStuff::instance().SelectedMember);
    std::optional<TMemberPlace> second;
    if (PB6X6L)
        second = placeOf(SecondID);
    if (!first) {
        trv::logError(page.Where(QStringLiteral("SendAsNewModule")),
                      QStringLiteral("member %1 not found").arg(ZavCStuff::instance().SelectedMember));
        Fail(kSignOnFailed, kNotRecognised);
        return;
    }
    // This returns to the list without a reset, so the sign-on goes on and another member can be
    // chosen.
    if (PB6X6L && !second) {
        // Half a module would stay at its factory address.
        showPatience(false);
        trv::prompts().message(kNoLedMember);
        showPage(tiChoise);
        return;
    }
    // The linking path has not tested the link yet, and it can also have dropped since
    // btnCreateNewModuleClick did.
    if (!dmBusConnection || !dmBusConnection->linkOpen()) {
        trv::prompts().message(kNoBusLink);
        ResetSearch4NewFloating(true);
        return;
    }
    // An earlier sequence is removed first, so its remaining steps cannot mix with the new ones.
    delete m_sequence;
    m_signedOn.clear();
    auto *seq = new TBusSequence(page.Where(QStringLiteral("SendAsNewModule")), this, nullptr, this);
    m_sequence = seq;
    const QString id = ZavCStuff::instance().SelectedMember;
    // Places and addresses are copied into the steps. They run later, and a reset in between sets
    // SecondNewFloatingAd to 0, which must not reach the programming.
    const TMemberPlace a = *first;
    const int ad = NewFoundAd;
    seq->Call([this, ad, a] { return programPlace(ad, a); }, QStringLiteral("first"));
    if (PB6X6L) {
        const TMemberPlace b = *second;
        const int ad2 = SecondNewFloatingAd;
        // The leds follow after SecondModuleWaitMs, through their own factory address and to their
        // own member's place.
        seq->Wait(SecondModuleWaitMs);
        seq->Call([this, ad2, b] { return programPlace(ad2, b); }, QStringLiteral("second"));
    }
    // The step names given to Call come back in r.step, and the failure message depends on the
    // text second, so the two have to stay equal. The sequence is deleted through deleteLater
    // because this callback is still being called by it.
    seq->Start([this, seq, id](const TBusSequence::TResult &r) {
        seq->deleteLater();
        if (r.end == TBusSequence::TEnd::Completed) {
            // Set on completion alone, so tiFinalVersionTimer asks no version of a member whose
            // module did not get its place.
            m_signedOn = id;
            tiFinalVersion->start();
            return;
        }
        trv::logError(page.Where(QStringLiteral("SendAsNewModule")), QStringLiteral("ended at ") + r.step);
        // These words give a module in factory state its place; they cannot
        // wait on the to-synchronise list, which reaches a member at the
        // place the module has not taken. When the buttons took theirs and
        // the leds' words were kept back, the installer is told which half
        // still waits in factory state.
        trv::prompts().message(r.step == QLatin1String("second") ? kLedsWithoutAddress : kNoBusLink);
        ResetSearch4NewFloating(true);
    });
}

void TframeNewFloating::tiFinalVersionTimer()
{
    // The version check at the new address goes to the member the module
    // was given, also when the installer has opened another member's editor
    // meanwhile; the navigation's selection is not touched.
    const QString id = std::exchange(m_signedOn, QString());
    // The exchange has already emptied m_signedOn, so the question goes out once per completed
    // sign-on. With an empty id just the reset below remains.
    if (!id.isEmpty())
        AskVersionOf(id, true, page.Where(QStringLiteral("tiFinalVersionTimer")));
    // The successful sign-on ends here too: filters return, the panel goes and the navigation is
    // refreshed if this page is still in front.
    ResetSearch4NewFloating(true);
}

void TframeNewFloating::btnCancelNewNavClick()
{
    // Cancelling takes the same way out as a failure, without a message. Members already created
    // stay, since the reset removes none.
    ResetSearch4NewFloating(true);
}
