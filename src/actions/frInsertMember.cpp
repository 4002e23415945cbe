// The action-target picker: its controls, activation, member filters, the
// member list and the click on a member (see frInsertMember.h). The
// function panel is in frInsertMemberFunctions.cpp, the writing of the
// return modes in frInsertMemberWrite.cpp.
#include "actions/frInsertMember.h"

#include "actions/MemberListItems.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

namespace {

// Wide enough for the longest family caption (the French "Détecteurs de
// mouvement (MVD, VSN)") beside its picture.
constexpr int kFamilyWide = 296;
// Serves as the column's minimum in both states, and as the mark eventFilter compares with to see
// whether the column still has to be narrowed.
constexpr int kFamilyNarrow = 56;
// A floor for the right panel while the picker is open: ActivateTheForm widens a narrower panel to
// this, and leaves a wider one as it is.
constexpr int kPanelWidth = 500;

// Indexed by the value of tbSelPermission, so the number and order of the texts must match the
// slider's range 0 to 2.
const char *const kLevelTexts[] = {
    "Standaard selectieniveau",
    "Laat geoefende gebruikers toe om te selecteren wat niet standaard is.",
    "Geeft experts toegang tot alle members. Let op: Je kan fouten maken",
};

// VERSION begins with one of the type codes (case ignored).
QString versionFilter(const QStringList &codes)
{
    // The filters built here go through applyListFilter to the dataset, which tests them row by
    // row; the picker itself never evaluates them.
    return trv::filters::anyPrefix(QStringLiteral("VERSION"), codes);
}

} // namespace

// ------------------------------------------------------------ construction

TframeInsertMember::TframeInsertMember(QWidget *owner) : QWidget(owner)
{
    using trv::ui::button, trv::ui::label;
    // Set before the controls are built, so a call to Instance() made during construction finds
    // this picker instead of asking the navigation to build another.
    s_instance = this;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    // The series bar: shown while a series goes into a step machine.
    rectSeries = trv::ui::named<QFrame>(this, QStringLiteral("rectSeries"));
    rectSeries->setAutoFillBackground(true);
    auto *sl = new QVBoxLayout(rectSeries);
    lblSeries = label(rectSeries, QStringLiteral("lblSeries"));
    lblSeries->setWordWrap(true);
    sl->addWidget(lblSeries);
    auto *srow = new QHBoxLayout;
    cbeSTFunction = trv::ui::comboBox(rectSeries, QStringLiteral("cbeSTFunction"), {}, QStringLiteral("De functie van de reeks"));
    cbeWTTime = trv::ui::comboBox(rectSeries, QStringLiteral("cbeWTTime"), {}, QStringLiteral("Wachttijd"));
    // The item at index i reads i + 1, because the list starts at 1 and has no item for zero.
    for (int i = 1; i <= 254; ++i)
        cbeWTTime->addItem(QString::number(i));
    btnWTSec = button(rectSeries, QStringLiteral("btnWTSec"), QStringLiteral("Sec"), QStringLiteral("Wachttijd in seconden invoegen"));
    btnWTMin = button(rectSeries, QStringLiteral("btnWTMin"), QStringLiteral("Min"), QStringLiteral("Wachttijd in minuten invoegen"));
    srow->addWidget(cbeSTFunction, 1);
    srow->addWidget(cbeWTTime);
    srow->addWidget(btnWTSec);
    srow->addWidget(btnWTMin);
    sl->addLayout(srow);
    outer->addWidget(rectSeries);

    tcMain = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMain"));
    tiMembers = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiMembers"));
    tiFunctions = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiFunctions"));
    tiNewVirtM = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiNewVirtM"));
    tcMain->addWidget(tiMembers);
    tcMain->addWidget(tiFunctions);
    tcMain->addWidget(tiNewVirtM);
    outer->addWidget(tcMain, 1);
    buildMembersTab(tiMembers);
    buildFunctionsTab(tiFunctions);
    buildNewVirtMTab(tiNewVirtM);

    // Index to function value: the three items give 16, 32 and 48. An index of -1, which a cleared
    // box reports, leaves the last value alone. Pick does the reverse sum.
    connect(cbeSTFunction, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            SerieFunctVal = (i + 1) * 16;
    });
    // Both buttons share one writer; its argument is false for seconds and true for minutes.
    connect(btnWTSec, &QPushButton::clicked, this, [this] { writeWaitStep(false); });
    connect(btnWTMin, &QPushButton::clicked, this, [this] { writeWaitStep(true); });
}

// Builds the picker on the first request, if the navigation has been made by then. The result can
// still be null, so callers have to test it.
TframeInsertMember *TframeInsertMember::Instance()
{
    if (!s_instance)
        if (TMainNavigation *nav = TMainNavigation::Made())
            nav->BuildOnFirstUse(QStringLiteral("TframeInsertMember"));
    return s_instance;
}

TframeInsertMember::~TframeInsertMember()
{
    // A newer picker may have taken over s_instance in its constructor; the destruction of an
    // older one must not wipe that.
    if (s_instance == this)
        s_instance = nullptr;
}

// The family pictures wait for the first showing, so a picker that is built but never opened
// doesn't load them.
void TframeInsertMember::showEvent(QShowEvent *event)
{
    loadFamilyPictures();
    QWidget::showEvent(event);
}

void TframeInsertMember::loadFamilyPictures()
{
    if (m_familyPictures)
        return;
    // Set before the loop, so the load is tried once: a picture that is absent now is not looked
    // for again at each later showing.
    m_familyPictures = true;
    ZavPictures &pics = ZavPictures::instance();
    for (QPushButton *b : std::as_const(m_families)) {
        // The lookup key is the "picture" property set in buildMembersTab. A name that isn't in
        // the list gives a negative index, hence a null image, and the button keeps its caption
        // without an icon.
        const int at = pics.ilFamilies.IndexOfExact(b->property("picture").toString());
        const QImage img = at >= 0 ? pics.ilFamilies.Bitmap(at) : QImage();
        if (img.isNull())
            continue;
        // At the size it was drawn for: its code reads there, and it is all
        // a button of the narrowed column shows.
        b->setIcon(QIcon(QPixmap::fromImage(img)));
        b->setIconSize(img.size());
    }
}

// Builds the family column, the search row, the list and the permission controls, and wires them.
// Nearly all handlers follow one pattern: applyListFilter stores the choice and sets the dataset,
// then FillMembersGrid rebuilds the list from it.
void TframeInsertMember::buildMembersTab(QWidget *pg)
{
    using trv::ui::button, trv::ui::label;
    namespace F = trv::filters;
    auto *tab = new QVBoxLayout(pg);
    tab->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    tab->addLayout(row, 1);

    rectFamilies = trv::ui::named<QFrame>(pg, QStringLiteral("rectFamilies"));
    auto *fl = new QVBoxLayout(rectFamilies);
    fl->setContentsMargins(2, 2, 2, 2);
    fl->setSpacing(2);
    lblFamilies = label(rectFamilies, QStringLiteral("lblFamilies"), QStringLiteral("Kies een moduletype"));
    btnShowFilters = button(rectFamilies, QStringLiteral("btnShowFilters"), QStringLiteral("☰"), QStringLiteral("Toon modulefilters"));
    fl->addWidget(btnShowFilters);
    fl->addWidget(lblFamilies);
    struct Family {
        QPushButton **button;
        const char *name;
        const char *caption;
        const char *picture;
    };
    // Each row holds the address of a button member, so the loop below both creates the button and
    // fills that member. The handlers further down use those members and must therefore be
    // connected after the loop.
    const Family families[] = {
        {&btnSelSWC, "btnSelSWC", "SWC's, schakelcontacten,...", "SWC"},
        {&btnSelDim, "btnSelDim", "Dimmodules", "GLW1K"},
        {&btnSelMood, "btnSelMood", "Sferen", "SDim"},
        {&btnSelVirtM, "btnSelVirtM", "Software Members", "VirtM"},
        {&btnSelRol, "btnSelRol", "Rolluiken", "Rolluik"},
        {&btnSelHeat, "btnSelHeat", "Verwarmen/koelen", "QTH"},
        {&btnSelMusic, "btnSelMusic", "Audio (Sonos, Nuvo, ArtSound,...)", "QPM"},
        {&btnSelMVD, "btnSelMVD", "Bewegingsmelders (MVD, VSN)", "MVD"},
        {&btnSelDMX, "btnSelDMX", "RGBW modules (DMX)", "DMX"},
        {&btnSelLoops, "btnSelLoops", "Stappen Automaten", "VirtM"},
        {&btnSelHQI, "btnSelHQI", "Touchscreen display's (HQI)", "HQI"},
        {&btnSelAllOff, "btnSelAllOff", "Alles voor de Alles uit", "SWC"},
    };
    for (const Family &f : families) {
        QPushButton *b = button(rectFamilies, QString::fromLatin1(f.name), QString::fromUtf8(f.caption),
                                QString::fromUtf8(f.caption));
        // setFamilyColumnWide empties the button's text when the column narrows and takes it back
        // from this property, so a button without it would come back blank.
        b->setProperty("caption", QString::fromUtf8(f.caption));
        b->setProperty("picture", QString::fromLatin1(f.picture));
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 0px 6px;"));
        *f.button = b;
        // Membership of m_families decides which buttons get a picture and take part in the bold
        // marking. The two "new" buttons stay out of it and are handled by name.
        m_families << b;
        fl->addWidget(b);
    }
    btnNewVirtM = button(rectFamilies, QStringLiteral("btnNewVirtM"), QStringLiteral("Nieuwe Software Member"));
    btnNewLoop = button(rectFamilies, QStringLiteral("btnNewLoop"), QStringLiteral("Nieuwe Stappen Automaat"));
    for (QPushButton *b : {btnNewVirtM, btnNewLoop})
        b->setProperty("caption", b->text());
    fl->addWidget(btnNewVirtM);
    fl->addWidget(btnNewLoop);
    fl->addStretch();
    row->addWidget(rectFamilies);

    auto *right = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    // The caption takes index 0, which shifts the groups by one: group g sits at index g + 1, so
    // group 0 is at 1 and group 15 at 16.
    QStringList groups{QStringLiteral("Group")};
    for (int g = 0; g <= 15; ++g)
        groups << QString::number(g);
    cmbSelGroup = trv::ui::comboBox(pg, QStringLiteral("cmbSelGroup"), groups, QStringLiteral("Toon de members van een groep"));
    // Starts with nothing chosen, since adding items makes the first one current.
    cmbSelGroup->setCurrentIndex(-1);
    edFilterName = trv::ui::lineEdit(pg, QStringLiteral("edFilterName"), QString(), QStringLiteral("Zoek op naam"));
    edFilterName->setPlaceholderText(QStringLiteral("Zoek op naam"));
    // Lets eventFilter see a mouse press in the box, which runs the search again on the text
    // already there.
    edFilterName->installEventFilter(this);
    btnClearFilterName = button(pg, QStringLiteral("btnClearFilterName"), QStringLiteral("✕"), QStringLiteral("Wis de filters"));
    cmbSelGroup->setMinimumWidth(72);
    top->addWidget(cmbSelGroup);
    top->addWidget(edFilterName, 1);
    top->addWidget(btnClearFilterName);
    right->addLayout(top);

    lvMembers = trv::ui::named<QListWidget>(pg, QStringLiteral("lvMembers"));
    lvMembers->setIconSize(QSize(32, 32));
    lvMembers->setUniformItemSizes(true);
    lvMembers->setMouseTracking(true);
    // Lets eventFilter narrow the family column as soon as the mouse enters the list.
    lvMembers->installEventFilter(this);
    right->addWidget(lvMembers, 1);

    rectSelPermission = trv::ui::named<QFrame>(pg, QStringLiteral("rectSelPermission"));
    auto *pl = new QVBoxLayout(rectSelPermission);
    tbSelPermission = trv::ui::named<QSlider>(rectSelPermission, QStringLiteral("tbSelPermission"));
    tbSelPermission->setOrientation(Qt::Horizontal);
    tbSelPermission->setRange(0, 2);
    tbSelPermission->setPageStep(1);
    lblSelPermission = label(rectSelPermission, QStringLiteral("lblSelPermission"), QString::fromUtf8(kLevelTexts[0]));
    lblSelPermission->setWordWrap(true);
    pl->addWidget(tbSelPermission);
    pl->addWidget(lblSelPermission);
    right->addWidget(rectSelPermission);

    auto *bottom = new QHBoxLayout;
    auto *hidden = new QHBoxLayout;
    imgShowSelLevel = button(pg, QStringLiteral("imgShowSelLevel"), QStringLiteral("▲"),
                             QStringLiteral("Toon selectie niveeu, alleen voor ERVAREN GEBRUIKERS!"));
    imgHideSelLevel = button(pg, QStringLiteral("imgHideSelLevel"), QStringLiteral("▼"),
                             QStringLiteral("Verberg selectie niveau (standaard)"));
    btnTempSelPermission = button(pg, QStringLiteral("btnTempSelPermission"), QStringLiteral("Toon verborgen Members (geavanceerd)"));
    btnNoFunction = button(pg, QStringLiteral("btnNoFunction"), QStringLiteral("…"));
    btnSelPermissionInfo = button(pg, QStringLiteral("btnSelPermissionInfo"), QStringLiteral("i"),
                                  QStringLiteral("Meer info ivm verborgen Members"));
    imgHelp = button(pg, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    for (QPushButton *b : {imgShowSelLevel, imgHideSelLevel})
        b->setFlat(true);
    hidden->addWidget(btnTempSelPermission, 1);
    hidden->addWidget(btnNoFunction);
    bottom->addWidget(imgShowSelLevel);
    bottom->addWidget(imgHideSelLevel);
    bottom->addStretch();
    bottom->addWidget(btnSelPermissionInfo);
    bottom->addWidget(imgHelp);
    row->addLayout(right, 1);
    tab->addLayout(hidden);
    tab->addLayout(bottom);

    // ---- handlers ----
    auto family = [this](QPushButton *b, const QString &filter, TListKind kind) {
        // The filter text is captured by value: it is built once here and reused unchanged for
        // each click.
        connect(b, &QPushButton::clicked, this, [this, b, filter, kind] { familyClick(b, filter, kind); });
    };
    family(btnSelSWC, F::anyValue(QStringLiteral("MEMBERTYPE"), {1, 32, 20, 323, 321, 322, 228, 229}), TListKind::Filtered);
    // The SDim rows are divided by ADDRESS between this family and the next: address 3 lists here,
    // while address 5 falls in the range 4 to 11 of btnSelMood. The two address sets don't
    // overlap, so keep them apart when adding one.
    family(btnSelDim,
               F::anyOf({versionFilter({QStringLiteral("RGBW"), QStringLiteral("GLW1K")}),
                         F::allOf({F::startsWith(QStringLiteral("VERSION"), QStringLiteral("SDim")),
                                   F::anyValue(QStringLiteral("ADDRESS"), {219, 254, 3, 14, 15, 16, 17, 18, 26})})}),
               TListKind::Filtered);
    family(btnSelMood,
           F::allOf({F::startsWith(QStringLiteral("VERSION"), QStringLiteral("SDim")),
                     F::ranges(QStringLiteral("ADDRESS"), {{2, 2}, {4, 11}, {221, 229}})}),
           TListKind::Filtered);
    family(btnSelVirtM, F::startsWith(QStringLiteral("VERSION"), QStringLiteral("VirtM")), TListKind::Filtered);
    // No filter text, because this kind is decided per row in fillWalkingAll; the same goes for
    // btnSelLoops.
    family(btnSelRol, QString(), TListKind::Shutters);
    family(btnSelHeat, versionFilter({"QTH", "HCQ", "HVQ", "QPT", "td_"}), TListKind::Filtered);
    connect(btnSelMusic, &QPushButton::clicked, this, [this] { btnSelMusicClick(); });
    family(btnSelMVD, versionFilter({"MVD", "VSN"}), TListKind::Filtered);
    family(btnSelDMX, versionFilter({"DMX", "RGBW"}), TListKind::Filtered);
    family(btnSelLoops, QString(), TListKind::Loops);
    family(btnSelHQI, F::startsWith(QStringLiteral("VERSION"), QStringLiteral("HQI")), TListKind::Filtered);

    connect(btnNewLoop, &QPushButton::clicked, this, [this] {
        applyListFilter(F::startsWith(QStringLiteral("VERSION"), QStringLiteral("VirtM")), TListKind::Filtered);
        FillMembersGrid();
    });
    connect(btnNewVirtM, &QPushButton::clicked, this, [this] {
        // The filter is set before the name page opens, so the refill after OK runs on the VirtM
        // rows, and going back shows them too.
        applyListFilter(F::startsWith(QStringLiteral("VERSION"), QStringLiteral("VirtM")), TListKind::Filtered);
        FillMembersGrid();
        tcMain->setCurrentWidget(tiNewVirtM);
        edNewVirtM->setFocus();
    });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so resetting
    // the box in code doesn't refilter the list.
    connect(cmbSelGroup, &QComboBox::activated, this, [this](int i) {
        // The item "Group" names no group: the list is empty.
        FilterString = F::equals(QStringLiteral("GROUP"), i <= 0 ? -1 : i - 1);
        applyListFilter(FilterString, TListKind::Filtered);
        FillMembersGrid();
    });
    connect(edFilterName, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Emptying the box by hand leaves the list as it stood; btnClearFilterName is the way to
        // lift the filter.
        if (t.isEmpty())
            return;
        applyListFilter(F::contains(QStringLiteral("NAME"), t), TListKind::Filtered);
        FillMembersGrid();
    });
    connect(btnClearFilterName, &QPushButton::clicked, this, [this] {
        {
            const QSignalBlocker b(edFilterName);
            edFilterName->clear();
        }
        // An empty text makes applyListFilter switch the dataset's filtering off, so the fill that
        // follows walks all members, still subject to the permission level.
        applyListFilter(QString(), TListKind::Filtered);
        FillMembersGrid();
    });
    connect(lvMembers, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The member travels by its id rather than by its row, so the click doesn't depend on the
        // order of the list.
        if (item)
            lvMembersItemClick(item->data(MemberIDRole).toString());
    });
    // The signal comes only when the value really changes. The handling of tempSelPerRaised in
    // FillMembersGrid relies on that to end its recursion.
    connect(tbSelPermission, &QSlider::valueChanged, this, [this] { tbSelPermissionChange(); });
    connect(imgShowSelLevel, &QPushButton::clicked, this, [this] {
        rectSelPermission->show();
        imgShowSelLevel->hide();
        imgHideSelLevel->show();
    });
    connect(imgHideSelLevel, &QPushButton::clicked, this, [this] {
        rectSelPermission->hide();
        imgHideSelLevel->hide();
        imgShowSelLevel->show();
    });
    connect(btnTempSelPermission, &QPushButton::clicked, this, [this] { btnTempSelPermissionClick(); });
    connect(btnNoFunction, &QPushButton::clicked, this,
            [] { trv::prompts().message(QStringLiteral("Deze knop heeft nog geen functie")); });
    connect(btnSelPermissionInfo, &QPushButton::clicked, this,
            [] { THelpFiles::ShowHelp(QStringLiteral("Keuzebeperkingen.html")); });
    connect(imgHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Datainvoegen.html")); });
    // Works as a toggle: any width below the full one counts as narrow and widens the column.
    connect(btnShowFilters, &QPushButton::clicked, this,
            [this] { setFamilyColumnWide(rectFamilies->width() < kFamilyWide); });
    // Installed last, when the family column and its buttons exist; entering the column with the
    // mouse widens it.
    rectFamilies->installEventFilter(this);
}

// The page for naming a new software member. It is reached from btnNewVirtM and left by the back
// button, or by OK, which creates the member and takes it at once as if it had been clicked in the
// list.
void TframeInsertMember::buildNewVirtMTab(QWidget *pg)
{
    using trv::ui::button, trv::ui::label;
    auto *l = new QVBoxLayout(pg);
    l->addWidget(label(pg, QStringLiteral("lblNewVirtM"), QStringLiteral("Geef omschrijving")));
    edNewVirtM = trv::ui::lineEdit(pg, QStringLiteral("edNewVirtM"));
    btnNewVirtMOK = button(pg, QStringLiteral("btnNewVirtMOK"), QStringLiteral("OK"));
    btnNewVirtMOK->setEnabled(false);
    auto *back = button(pg, QStringLiteral("btnNewVirtMBack"), QStringLiteral("Terug"));
    l->addWidget(edNewVirtM);
    auto *row = new QHBoxLayout;
    row->addWidget(back);
    row->addStretch();
    row->addWidget(btnNewVirtMOK);
    l->addLayout(row);
    l->addStretch();
    connect(edNewVirtM, &QLineEdit::textChanged, this, [this](const QString &t) {
        btnNewVirtMOK->setEnabled(!t.isEmpty());
        btnNewVirtMOK->setDefault(!t.isEmpty());
    });
    // A disabled button ignores click(), so Enter in an empty box does nothing.
    connect(edNewVirtM, &QLineEdit::returnPressed, btnNewVirtMOK, &QPushButton::click);
    connect(back, &QPushButton::clicked, this, [this] { showMembersTab(); });
    connect(btnNewVirtMOK, &QPushButton::clicked, this, [this] {
        const QString name = edNewVirtM->text();
        if (name.isEmpty() || !DataModuleKVS)
            return;
        const QString id = DataModuleKVS->CreateANewVirtM(name, true, 10);
        // The text was copied to name first. Clearing the box also runs the textChanged handler,
        // which disables OK again for the next use.
        edNewVirtM->clear();
        if (id.isEmpty()) { // logged by the data module
            showMembersTab();
            return;
        }
        // The new member is in the list's rows: list it and take it.
        FillMembersGrid();
        // Set after the fill, because the fill's own selectAfterFill may replace TheSelectedMember
        // with the first row's id.
        TheSelectedMember = id;
        selectAfterFill();
        showMembersTab();
        // Takes the local id, since selectAfterFill moves TheSelectedMember to the first row if
        // the new member isn't listed. It comes last because it ends in PanFunctionsShow: a
        // showMembersTab after it would bring the list back in front.
        lvMembersItemClick(id);
    });
}

void TframeInsertMember::setFamilyColumnWide(bool wide)
{
    // Widened, the column takes its room from the member list beside it, as
    // far as that goes: the picker's own minimum stays that of the narrow
    // column, so the main window never has to grow for it.
    rectFamilies->setMinimumWidth(kFamilyNarrow);
    // Only the maximum and the size policy differ between the two states. Narrow, minimum and
    // maximum are equal and fix the column at 56; wide, it may grow to 296.
    rectFamilies->setMaximumWidth(wide ? kFamilyWide : kFamilyNarrow);
    rectFamilies->setSizePolicy(wide ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Preferred);
    lblFamilies->setVisible(wide);
    // A narrowed button keeps the caption it showed, as the screen's
    // language made it, for when the column widens again.
    const auto show = [wide](QPushButton *b, const QString &narrow) {
        // The test keeps a second narrowing from storing the short text as the caption: a button
        // already at "+" is left alone, so its property still holds the full text.
        if (!wide && b->text() != narrow)
            b->setProperty("caption", b->text());
        b->setText(wide ? b->property("caption").toString() : narrow);
    };
    // Family buttons narrow to no text and show just their icon; the two "new" buttons have no
    // picture and narrow to a plus sign.
    for (QPushButton *b : m_families)
        show(b, QString());
    show(btnNewVirtM, QStringLiteral("+"));
    show(btnNewLoop, QStringLiteral("+"));
}

// Handles the hover on the column and the list and the press in the search box. The events are
// passed on to the base class, so the widgets still get them.
bool TframeInsertMember::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rectFamilies && event->type() == QEvent::Enter)
        setFamilyColumnWide(true);
    else if (watched == lvMembers && event->type() == QEvent::Enter && rectFamilies->width() > kFamilyNarrow)
        setFamilyColumnWide(false);
    else if (watched == edFilterName && event->type() == QEvent::MouseButtonPress && !edFilterName->text().isEmpty()) {
        // A family or group choice may have replaced the name filter while the text stayed in the
        // box. A press there brings the search back without retyping, which textChanged could not
        // do.
        applyListFilter(trv::filters::contains(QStringLiteral("NAME"), edFilterName->text()), TListKind::Filtered);
        FillMembersGrid();
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------ life cycle

void TframeInsertMember::CreateTheForm()
{
    // Matches the hidden permission panel: just the arrow that opens it may show. The handlers of
    // the two arrows swap them from here on.
    imgHideSelLevel->hide();
    rectSelPermission->hide();
    btnSelAllOff->setEnabled(false);
    setFamilyColumnWide(true);
    rectSeries->hide();
    btnNewVirtM->hide();
    btnNewLoop->hide();
    {
        // Without the blocker, adding the first item would make it current and run the handler,
        // which would set SerieFunctVal to 16 with nothing chosen.
        const QSignalBlocker b(cbeSTFunction);
        cbeSTFunction->clear();
        const QStringList &fl = ZavCStuff::instance().FunctionList;
        // Entry 0 of FunctionList is skipped, so entry 1 lands at index 0 and stands for the value
        // 16. A list that is too short gives empty items rather than a failure.
        for (int i = 1; i <= 3; ++i)
            cbeSTFunction->addItem(fl.value(i));
    }
    RolSerie.clear();
    HideAllFunctions();
    tcMain->setCurrentWidget(tiMembers);
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->Links.CloseInsertMember = [this] { CloseTheForm(); };
}

// The entry for callers: it settles what the previous choice left, resets the request state, sets
// the flag of the new request and opens the picker. ActivateTheForm reads those flags, so it has
// to come last.
void TframeInsertMember::Pick(TPickRequest request, int selPermission, const TPickOptions &options)
{
    // Nothing of an earlier choice may land on the new caller's line.
    m_pending.insert(m_pending.begin(), std::make_move_iterator(m_held.begin()), std::make_move_iterator(m_held.end()));
    // The held lines were moved to the front of m_pending and so go ahead of those already
    // waiting, in their own order. The vector still holds the moved-from elements until it is
    // cleared.
    m_held.clear();
    postLines();
    // The flags are members that outlive a pick, so all are dropped before one is set; two of them
    // true at once would mix two requests.
    SelectSet = SelectSetReset = SelectOnlyLed = SelectOldLogicIN = false;
    GotoRetVal13 = GotoRetVal20 = GotoRetVal22 = StepperSeries = StepperSeriesRol = SetFollowing = false;
    RetVal = 0;
    SelectOneLine = options.SelectOneLine;
    RolInAutomation = options.RolInAutomation;
    // Pairs the option with its request: it has no effect for a request other than GotoRetVal13.
    m_unpairFirst = request == TPickRequest::GotoRetVal13 && options.unpairFirst;
    // Checks the range first, then turns the value back into an index: 32 / 16 - 1 gives 1, the
    // second item. Values outside 16 to 48 leave the earlier choice standing.
    if (options.SerieFunctVal >= 16 && options.SerieFunctVal <= 48) {
        cbeSTFunction->setCurrentIndex(options.SerieFunctVal / 16 - 1);
        // Assigned as well as selected, because the box sends no signal when that index was
        // already current. It comes second so the caller's exact value wins over the one the
        // handler derives from the index.
        SerieFunctVal = options.SerieFunctVal;
    }
    // Line sets no flag: it is the plain request that the others deviate from.
    switch (request) {
    case TPickRequest::Line: break;
    case TPickRequest::SelectSet: SelectSet = true; break;
    case TPickRequest::SelectSetReset: SelectSetReset = true; break;
    case TPickRequest::SelectOnlyLed: SelectOnlyLed = true; break;
    case TPickRequest::SelectOldLogicIN: SelectOldLogicIN = true; break;
    case TPickRequest::GotoRetVal13: GotoRetVal13 = true; break;
    case TPickRequest::GotoRetVal20: GotoRetVal20 = true; break;
    case TPickRequest::GotoRetVal22: GotoRetVal22 = true; break;
    case TPickRequest::StepperSeries: StepperSeries = true; break;
    case TPickRequest::StepperSeriesRol: StepperSeriesRol = true; break;
    }
    // Shared state that FillMembersGrid compares with each row's SELECTABLE. It must be set before
    // ActivateTheForm, which refills the list when it differs from the last one used.
    ZavCStuff::instance().SelPermission = selPermission;
    if (!options.preset.isEmpty())
        presetLine(options.preset);
    ActivateTheForm();
}

// Brings the picker into view and refreshes the list where needed. It runs for a new pick but also
// from refuse while the picker is already open, so each step has to bear being repeated.
void TframeInsertMember::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        TMainNavigation *nav = TMainNavigation::Instance();
        // A series of shutters opens on the shutter family. familyClick also marks the button, so
        // the default family further down is then skipped.
        if (StepperSeriesRol)
            familyClick(btnSelRol, QString(), TListKind::Shutters);

        const QColor accent = TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D);
        // The selector names the frame, so the accent colour stays off the label and the buttons
        // inside it.
        rectSeries->setStyleSheet(QStringLiteral("QFrame#rectSeries { background: %1; }").arg(accent.name()));
        if (nav && nav->tcRight() && nav->tiInsertMember) {
            // A caller on another page of the window (the app designer)
            // sees the picker only on the main page.
            nav->ShowPickerPage();
            // Opened again while shown (a refusal, a follow-up choice): the
            // width to restore stays the one from before the picker.
            if (nav->tcRight()->currentWidget() != nav->tiInsertMember)
                nav->RetrectRight = nav->RightPanelWidth();
            nav->tcRight()->setCurrentWidget(nav->tiInsertMember);
            nav->ShowBlurrInsert(true);
            // Comes after RetrectRight was taken, otherwise the width to restore would be the
            // picker's own.
            if (nav->RightPanelWidth() < kPanelWidth)
                nav->SetRightPanelWidth(kPanelWidth);
        }
        show();
        ReturnToForm = true;

        // Runs until a family has been marked. Later openings keep the family chosen last, with
        // its filter.
        if (!SelSpeedButton) {
            markFamily(btnSelSWC);
            FilterString = versionFilter({"SWC", "P_"});
            applyListFilter(FilterString, TListKind::Filtered);
            FillMembersGrid();
            // Recorded here, so the permission check below doesn't take this first list for an
            // outdated one.
            PreviousSelPermission = ZavCStuff::instance().SelPermission;
        }
        btnNewLoop->setEnabled(true);

        // Called before the test below because it may set m_listRemade itself, when it meets a
        // dataset it hasn't handled yet.
        trv::DataSet *ds = listData();
        const int p = ZavCStuff::instance().SelPermission;
        const bool updated = DataModuleKVS && DataModuleKVS->MembersUpdated;
        // A refill walks the whole dataset, so it is done for a reason: no filter is on (which
        // includes the shutter and loop lists), a permission above 100, a permission other than
        // that of the last fill, updated members or a new dataset. Otherwise the items stay as
        // they are.
        if ((ds && !ds->filtered()) || p > 100 || p != PreviousSelPermission || updated || m_listRemade) {
            if (DataModuleKVS)
                DataModuleKVS->MembersUpdated = false;
            m_listRemade = false;
            FillMembersGrid();
            PreviousSelPermission = p;
        }

        if (StepperSeries) {
            lblSeries->setText(QStringLiteral("Je voegt een serie van adressen in de stappenautomaat in!"));
            rectSeries->show();
        } else if (StepperSeriesRol) {
            lblSeries->setText(QStringLiteral("Je voegt een serie van rolluiken in de stappenautomaat in! Kies de functie."));
            rectSeries->show();
        } else {
            rectSeries->hide();
        }
        // Two of the caller's keys fix the return mode. For other keys RetVal keeps its value,
        // which is 0 after Pick.
        const QString key = DataModuleKVS ? DataModuleKVS->RetForm : QString();
        if (key == QLatin1String("IOT_NOVU"))
            RetVal = 25;
        else if (key == QLatin1String("IOT_SONOS"))
            RetVal = 26;
        showMembersTab();
    });
}

void TframeInsertMember::showMembersTab()
{
    tcMain->setCurrentWidget(tiMembers);
}

// Warns and opens the picker again for the same request: the flags set by Pick are not touched, so
// the user can choose another member.
void TframeInsertMember::refuse(const QString &message)
{
    trv::prompts().message(message, trv::PromptKind::Warning);
    ActivateTheForm();
}

// ------------------------------------------------------------ filters

trv::DataSet *TframeInsertMember::listData()
{
    // Gives null while there is no data module or its list isn't open; the callers test for that
    // and leave the list empty or unchanged.
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->cdsInsertData : nullptr;
    if (!ds || !ds->active())
        return nullptr;
    // The data module makes the list dataset anew when the members are
    // stored or opened again: the picker's filter goes onto the new one.
    if (!ds->property("trvPickerList").toBool()) {
        // The mark sits on the dataset itself, so a newly made one lacks it and is recognised
        // without comparing pointers.
        ds->setProperty("trvPickerList", true);
        if (m_listFiltered && !m_listFilter.isEmpty() && ds->setFilter(m_listFilter))
            ds->setFiltered(true);
        // Tells ActivateTheForm that the items shown were built from an earlier dataset. It is
        // also set at the first meeting.
        m_listRemade = true;
    }
    return ds;
}

// Stores the choice and puts it on the dataset, but doesn't rebuild the list: callers follow it
// with FillMembersGrid. The members are set before listData() is called, since that may apply them
// itself to a new dataset. Without a dataset they wait there for a later one.
void TframeInsertMember::applyListFilter(const QString &filter, TListKind kind)
{
    m_listKind = kind;
    // The walking kinds drop the text, as they test each row in code and need all rows.
    m_listFilter = kind == TListKind::Filtered ? filter : QString();
    m_listFiltered = !m_listFilter.isEmpty();
    trv::DataSet *ds = listData();
    if (!ds)
        return;
    if (m_listFiltered && ds->setFilter(m_listFilter)) {
        ds->setFiltered(true);
    } else {
        // Reached with no filter or when the dataset refuses the text. The list then shows
        // unfiltered rows, and m_listFiltered keeps listData from putting the filter on a later
        // dataset.
        m_listFiltered = false;
        ds->setFiltered(false);
    }
}

// Marks the chosen family and unmarks the others in one pass. SelSpeedButton also tells
// ActivateTheForm that a family has been chosen.
void TframeInsertMember::markFamily(QPushButton *b)
{
    for (QPushButton *f : m_families) {
        QFont font = f->font();
        font.setBold(f == b);
        font.setUnderline(f == b);
        f->setFont(font);
    }
    SelSpeedButton = b;
}

void TframeInsertMember::familyClick(QPushButton *b, const QString &filter, TListKind kind)
{
    markFamily(b);
    // Each "new" button belongs to one family and is hidden again by a click on any other.
    btnNewVirtM->setVisible(b == btnSelVirtM);
    btnNewLoop->setVisible(b == btnSelLoops);
    FilterString = filter;
    applyListFilter(filter, kind);
    FillMembersGrid();
}

void TframeInsertMember::btnSelMusicClick()
{
    familyClick(btnSelMusic, versionFilter({"QPM", "QAX", "QNV", "QAJ", "QAD", "Sonos"}), TListKind::Filtered);
}

// ------------------------------------------------------------ the list

bool TframeInsertMember::ownMemberAllowed(trv::DataSet &row) const
{
    // Only a step machine on a relay host may switch its own host, on its
    // step lines (after the start line 42), from firmware 4 on.
    if (!StepEditor || !StepEditor->DoRefill() || !DataModuleKVS)
        return false;
    // Read from the row the list's walk stands on, so this must be called during the walk and not
    // after it.
    const int type = trv::currentInt(&row, QStringLiteral("MEMBERTYPE"));
    if (type != 1 && type != 20)
        return false;
    if (ZavCStuff::VersionNrFromText(trv::currentText(&row, QStringLiteral("VERSION"))) < 4)
        return false;
    trv::DataSet *swc = DataModuleKVS->cdsSWC;
    // Looks at the current row of cdsSWC, the line being edited: action number 42 itself is
    // refused, 43 is the first to pass.
    return swc && swc->active() && !swc->isEmpty() && trv::currentInt(swc, QStringLiteral("ACTIONNR")) > 42;
}

// The list widget owns the item from here on; the returned pointer is dead after the next clear().
QListWidgetItem *TframeInsertMember::addItem(trv::DataSet &row, bool permissionColours)
{
    QListWidgetItem *item =
        MemberListItems::Make(row, permissionColours, QStringLiteral("TframeInsertMember.FillMembersGrid/Picture"), m_icons);
    lvMembers->addItem(item);
    return item;
}

// Rebuilds the list from the current choice. Shutters and loops branch off to fillWalkingAll; the
// rest walks the filtered dataset, checks each row against the permission level, and then restores
// the selection.
void TframeInsertMember::FillMembersGrid()
{
    if (m_listKind != TListKind::Filtered) {
        fillWalkingAll(m_listKind);
        return;
    }
    // Stops repainting for each added row. The returns inside the guarded lambda leave just the
    // lambda, so the updates are switched on again below.
    lvMembers->setUpdatesEnabled(false);
    lvMembers->clear();
    page.Guard(QStringLiteral("FillMembersGrid"), [&] {
        trv::DataSet *ds = listData();
        if (!ds)
            return;
        ZavCStuff &cs = ZavCStuff::instance();
        const int level = tbSelPermission->value();
        const int p = cs.SelPermission;
        const QString key = DataModuleKVS->RetForm;
        TMainNavigation *nav = TMainNavigation::Instance();
        // In these cases the permission test and the exclusion of the own member are both skipped.
        const bool everyone = (GotoRetVal20 && nav && nav->Links.StartSearch) || key == QLatin1String("QSX");
        const bool qsxLines = DataModuleKVS->SelDataSet && DataModuleKVS->SelDataSet == DataModuleKVS->cdsQSX;
        // Taken once before the walk: the field follows the dataset's current row, which saves a
        // lookup by name for each member.
        trv::Field &id = ds->fieldByName(QStringLiteral("MEMBERID"));
        trv::Field &sel = ds->fieldByName(QStringLiteral("SELECTABLE"));
        ds->disableControls();
        try {
            for (ds->first(); !ds->eof(); ds->next()) {
                bool listed = everyone;
                if (!everyone) {
                    const int s = sel.asInteger();
                    // s is the row's SELECTABLE, p the caller's permission. With p = 5 and s = 60,
                    // level 0 refuses the row, level 1 takes it as 60 is at most 98, and level 2
                    // takes everything. With p = 1 the same row is listed at level 0 already,
                    // through the range 51 to 99.
                    if (level >= 2)
                        listed = true;
                    else if (level == 1)
                        listed = s == p || s <= 98;
                    else
                        listed = s == p || s == 0 || s == 103 || (s >= 51 && s <= 99 && p == 1) || qsxLines;
                    // Holds at each level, the highest included: the member being edited isn't
                    // offered as its own target unless ownMemberAllowed agrees.
                    if (listed && id.asString() == cs.SelectedMember && !ownMemberAllowed(*ds))
                        listed = false;
                }
                if (listed)
                    addItem(*ds, true);
            }
        } catch (...) {
            // The controls must be enabled again on failure too, or views bound to the dataset
            // would stay frozen; the exception then goes on to the guard.
            ds->enableControls();
            throw;
        }
        ds->enableControls();
    });
    lvMembers->setUpdatesEnabled(true);
    selectAfterFill();
    if (tempSelPerRaised) {
        // The raised level served this one list.
        tbSelPermission->setValue(0);
        tempSelPerRaised = false;
    }
}

// Lists the kinds that no filter text describes. The permission level plays no part here, and
// neither the selection nor a temporarily raised level is touched.
void TframeInsertMember::fillWalkingAll(TListKind kind)
{
    lvMembers->setUpdatesEnabled(false);
    lvMembers->clear();
    page.Guard(QStringLiteral("FillMembersGrid"), [&] {
        trv::DataSet *ds = listData();
        if (!ds)
            return;
        // An earlier family's filter would hide rows from the walk. It stays off afterwards, which
        // makes ActivateTheForm refill the list at the next opening.
        ds->setFiltered(false);
        QSet<QString> loops;
        if (kind == TListKind::Loops) {
            trv::DataSet *l = DataModuleKVS->cdsLoopList;
            // The loops are searched on first need; the list is tested again afterwards, and if it
            // still isn't open the set stays empty and no member is listed.
            if (l && !l->active())
                DataModuleKVS->FindLoops();
            if (l && l->active()) {
                // The walk moves the clone's cursor and leaves that of cdsLoopList where it was.
                // The ids go into a set, so each member below costs one lookup instead of a
                // search.
                auto c = l->clone(true);
                for (c->first(); !c->eof(); c->next())
                    loops.insert(c->fieldByName(QStringLiteral("ActionID")).asString());
            }
        }
        const QString self = ZavCStuff::instance().SelectedMember;
        ds->disableControls();
        for (ds->first(); !ds->eof(); ds->next()) {
            const QString id = trv::currentText(ds, QStringLiteral("MEMBERID"));
            bool meets;
            if (kind == TListKind::Shutters) {
                const QString v = trv::currentText(ds, QStringLiteral("VERSION"));
                // A shutter needs a SCREENID, which the click later hands on as ChoosenRolMember,
                // and a version starting with SWC or P_1 in either case.
                meets = !trv::currentText(ds, QStringLiteral("SCREENID")).isEmpty()
                    && (v.startsWith(QLatin1String("SWC"), Qt::CaseInsensitive)
                        || v.startsWith(QLatin1String("P_1"), Qt::CaseInsensitive));
            } else {
                meets = loops.contains(id);
            }
            // The same rule for the own member as in FillMembersGrid.
            if (meets && (id != self || ownMemberAllowed(*ds)))
                addItem(*ds, true);
        }
        ds->enableControls();
    });
    lvMembers->setUpdatesEnabled(true);
}

// Finds the remembered member among the new items, or falls back to the first one. Setting the
// current item in code sends no itemClicked, so nothing is chosen by it.
void TframeInsertMember::selectAfterFill()
{
    const int n = lvMembers->count();
    QListWidgetItem *hit = nullptr;
    for (int i = 0; i < n && !hit; ++i)
        if (lvMembers->item(i)->data(MemberIDRole).toString() == TheSelectedMember)
            hit = lvMembers->item(i);
    // A list of one row takes the other branch, which selects that row anyway.
    if (hit && n != 1) {
        // Up to seven items below it in view.
        lvMembers->scrollToItem(lvMembers->item(std::min(n - 1, lvMembers->row(hit) + 7)));
        // Scrolling first to the later row and then to the hit leaves room below it. In a list of
        // 12 with the hit at row 10, the first target is min(11, 17) = 11, the last row.
        lvMembers->scrollToItem(hit);
        lvMembers->setCurrentItem(hit);
    } else if (n > 0) {
        lvMembers->setCurrentRow(0);
        lvMembers->scrollToTop();
        // The remembered member was not listed, so the first row replaces it. An empty list
        // doesn't come here and keeps the old id for a later fill.
        TheSelectedMember = lvMembers->item(0)->data(MemberIDRole).toString();
    }
}

// Runs for each change of the slider, by the user or from code, so whoever sets its value gets a
// refill along with it.
void TframeInsertMember::tbSelPermissionChange()
{
    lblSelPermission->setText(QString::fromUtf8(kLevelTexts[std::clamp(tbSelPermission->value(), 0, 2)]));
    FillMembersGrid();
}

// Switches between the raised level and the standard one. In both directions the slider's own
// signal does the refill, which is why the order of flag and value matters.
void TframeInsertMember::btnTempSelPermissionClick()
{
    if (tempSelPerRaised) {
        // Cleared first, so the fill started by the next line doesn't handle the raised level a
        // second time.
        tempSelPerRaised = false;
        tbSelPermission->setValue(0);
    } else {
        tbSelPermission->setValue(1);
        // Set after the slider: the fill that setValue starts must still see false, or it would
        // drop back to level 0 at once and the hidden members would never show.
        tempSelPerRaised = true;
    }
}

// ------------------------------------------------------------ a click

void TframeInsertMember::lvMembersItemClick(const QString &memberId)
{
    // Remembered before the lookup, so the next fill can select this member again.
    TheSelectedMember = memberId;
    trv::DataSet *ds = listData();
    bool found = false;
    try {
        // On success the dataset stands on the member's row, and all the reads below depend on
        // that position.
        found = ds && !memberId.isEmpty() && ds->locate(QStringLiteral("MEMBERID"), {memberId});
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TframeInsertMember.lvMembersItemClick"), e);
    }
    // A failed or throwing lookup ends here: m_target and the ChoosenMember fields keep the
    // previous member, and the function panel isn't opened for this one.
    if (!found) {
        trv::logError(QStringLiteral("TframeInsertMember.lvMembersItemClick"),
                      QStringLiteral("member ") + memberId + QStringLiteral(" is not in the list's members"));
        return;
    }
    // The values are copied out of the row, because a refill or another walk moves the cursor
    // while the user is still choosing a function.
    TTarget t;
    t.id = trv::currentText(ds, QStringLiteral("MEMBERID"));
    t.type = trv::currentInt(ds, QStringLiteral("MEMBERTYPE"));
    t.screenId = trv::currentText(ds, QStringLiteral("SCREENID"));
    t.version = trv::currentText(ds, QStringLiteral("VERSION"));
    t.group = trv::currentInt(ds, QStringLiteral("GROUP"));
    t.address = trv::currentInt(ds, QStringLiteral("ADDRESS"));
    t.boxNr = trv::currentInt(ds, QStringLiteral("BOXNR"));
    t.param1 = ds->fieldByName(QStringLiteral("PARAM1")).asInteger() != 0;
    t.param4 = ds->fieldByName(QStringLiteral("PARAM4")).asInteger() != 0;
    // Which field holds the shutter bit depends on the member's type and box number, so both must
    // be read before this line.
    t.shutterBit = ds->fieldByName(TDataModuleKVS::ShutterParamName(t.type, t.boxNr)).asInteger() != 0;
    t.strVal1 = trv::currentText(ds, QStringLiteral("STRVAL1"));
    t.strVal2 = trv::currentText(ds, QStringLiteral("STRVAL2"));
    m_target = t;
    ChoosenMember = t.id;
    ChoosenMemberType = t.type;
    ChoosenRolMember = t.screenId;
    ChoosenVersion = t.version;
    ChoosenAddress = QString::number(t.address);
    lblTarget->setText(QStringLiteral("%1  (%2.%3, %4)")
                           .arg(trv::currentText(ds, QStringLiteral("NAME")))
                           .arg(t.group)
                           .arg(t.address)
                           .arg(t.version));
    // Last, once the target, the separate fields and the label all describe the new member.
    PanFunctionsShow();
}
