/*
 * Fills a modal dialog from a fixed table of member types, proposes a group and a free address,
 * and writes the chosen member with everything that belongs to it. Choosing a list entry runs
 * lvNewMemberChange(), which points m_type at its table row; CreateIt() then checks the input,
 * lets write() store the rows inside one TStoreTogether group and proposes the next address. When
 * BusDecoder->Search4QMBR is set, the dialog completes the existing placeholder row ACID instead:
 * AutoFromExternGo() fills the fields, no address is proposed, and the dialog closes after
 * storing. A type must be chosen before CreateIt(), and TryID keeps the id of the main member from
 * write() until the member list is refreshed.
 */
#include "members/uAddMember.h"

#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "members/MemberListLink.h"
#include "members/uAddNewMember.h"
#include "members/uCreateModules.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/EditorPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using createmodules::TRoutine;
using trv::DataSet;

// How choosing a type changes the screen.
enum class TTypeScreen {
    // Neither a second member nor connection buttons; lvNewMemberChange() has hidden both before
    // it looks at the screen kind.
    Plain,
    Refused,        // "Deze module kan je via dit scherm niet aanmaken."
    Shutter,        // a second member, the direction buttons
    InputModule,    // the connections without 8
    ButtonsAndLeds, // a second member, 6 connections
    Opto,           // 4 connections
    OldInput,       // the connections with 8
};

// The members "Toevoegen" writes beside the chosen one.
enum class TExtra { None, Second, Zones, OrtelDim, SoftwareMembers };

using TFields = QList<QPair<QString, int>>;

// One type of the list: what choosing it sets and what creating it writes.
struct TAddMemberType {
    // Compared letter for letter with column 0 of the type list and with the literals in
    // SetStandardGroup() and btnRolAutoClick(), so a change here must be made there too.
    QString code;
    // Written to VERSION; its first characters also go into the member ids that DialogMemberID()
    // and extraId build.
    QString version;
    int memberType = 0;
    // A type the dialog has no values of its own for takes version, type,
    // fields, default rows and group controls from this tile of the tile
    // screen.
    QString tile;
    TTypeScreen screen = TTypeScreen::Plain;
    // Fields, default rows and group controls as the tile screen gives the
    // member type; otherwise the three below.
    bool tileDefaults = false;
    // Written after setCommon(), which zeroes PARAM1 to PARAM16, so a value given here for such a
    // field survives.
    TFields fields;
    // None means the member gets no default rows of its own.
    TRoutine rows = TRoutine::None;
    bool groupControls = false;
    int presets = 0;     // STRVAL1..n := the project's PRESET1..n
    // When false the connection buttons have no say in PINS; PB6X6L, for example, brings PINS = 6
    // in its field lists.
    bool pins = false;   // PINS from the connection buttons
    TExtra extra = TExtra::None;
    // Apart from these fields the second member takes the version, member type and default rows of
    // the first.
    TFields secondFields;   // the second member of a pair
    QString zoneVersion;    // the zones of an audio interface
    // The member type given to each zone: 19 for QNV, QAX and QAD, 23 for QAJ24.
    int zoneType = 19;
};

namespace {

// Both ends are inclusive; SearchNextAddress() and addressesFree() use the same pair, so a
// proposal cannot lie outside what the check accepts.
constexpr int kFirstAddress = 1;
constexpr int kLastAddress = TDataModuleKVS::LastMemberAddress; // 252
const QString kAddMemberCrimson = QStringLiteral("#DC143C");
// Shared by the tip under the name and the confirmation in the bottom bar: both go away after six
// seconds.
constexpr int kNoteMs = 6000;

// Used for the first name and for the second name of a pair.
const QString kNoName = QStringLiteral(
    "Er is geen naam ingevoerd voor de Member!Geef een omschrijving voor de Member. Het aanmaken wordt afgebroken.");
const QString kBlocked = QStringLiteral(
    "Dit is een geblokkeerd adres. Je kan dit niet gebruiken!Maak een nieuwe selectie. Het aanmaken wordt afgebroken.");
// A question, not a refusal: checksPass() asks it for a first address from 219 to 229.
const QString kDimmerAddress = QStringLiteral("Dit adres wordt gebruikt door dimmers\nJe mag dit adres gebruiken, maar "
                                              "dit is te vermijden.\nWil je dit adres gebruiken?.");
// Asked for group 0 with an address up to 100, for either member of a pair.
const QString kFactoryAddress = QStringLiteral("Dit adres wordt gebruikt als fabrieksadres\nJe mag dit adres gebruiken, "
                                               "maar dit is te vermijden.\nWil je dit adres gebruiken?.");
// Serves the main address in checksPass() and the further addresses in addressesFree(), where it
// also covers one that falls outside 1 to 252.
const QString kExists = QStringLiteral("Deze combinatie van groep en adres bestaat reeds!\nWijzig deze combinatie.Tip: "
                                       "je kan de knop 'Zoek vrij adres' gebruiken.");
const QString kSamePair =
    QStringLiteral("De 2 members hebben dezelfde combinatie!Pas deze aan voor je doorgaat.");
const QString kStringWarning =
    QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +");

// Goes through the builder of TTypeDefaults, so the numbered field names are made in one place for
// this table and the tile defaults.
TFields modInfo(std::initializer_list<int> values)
{
    return TTypeDefaults::ModInfo(values);
}

QPair<QString, int> fld(const char *name, int value)
{
    return qMakePair(QString::fromLatin1(name), value);
}

// Leaves fields, rows and extras at their defaults: a type made with this alone gets just the
// common fields of setCommon().
TAddMemberType plain(const char *code, const char *version, int type)
{
    TAddMemberType t;
    t.code = QString::fromLatin1(code);
    t.version = QString::fromLatin1(version);
    t.memberType = type;
    return t;
}

// Version, type, fields and rows as the tile screen makes the member.
TAddMemberType asTile(const char *code, const char *version, int type, TTypeScreen screen = TTypeScreen::Plain)
{
    // Sets no fields or rows here. write() looks them up by member type through
    // TAddNewMember::DefaultsOf(), so a change to the tile defaults reaches this dialog without an
    // edit of the table.
    TAddMemberType t = plain(code, version, type);
    t.tileDefaults = true;
    t.screen = screen;
    return t;
}

// For types whose values differ from the tile screen's; tileDefaults stays false, which is also
// what makes OwnDefaultRows() find the entry.
TAddMemberType own(const char *code, const char *version, int type, TFields fields, TRoutine rows)
{
    TAddMemberType t = plain(code, version, type);
    t.fields = std::move(fields);
    t.rows = rows;
    return t;
}

TAddMemberType fromTile(const char *code, const char *tile)
{
    TAddMemberType t;
    t.code = QString::fromLatin1(code);
    t.tile = QString::fromLatin1(tile);
    t.tileDefaults = true;
    // A tile name that is not found leaves the version empty and the member type 0; the entry
    // stays in the table all the same.
    if (const TTileDef *d = TAddNewMember::FindTile(t.tile)) {
        t.version = d->Version;
        t.memberType = d->MemberType;
    }
    return t;
}

TAddMemberType audio(const char *code, const char *version, int type, const char *zoneVersion, int zoneType)
{
    // The four audio interfaces share these values and differ in version, member type and zones;
    // each one writes seven zone members after itself.
    TAddMemberType t = own(code, version, type, modInfo({1, 2, 3, 4, 3, 0}), TRoutine::None);
    t.extra = TExtra::Zones;
    t.zoneVersion = QString::fromLatin1(zoneVersion);
    t.zoneType = zoneType;
    return t;
}

const QList<TAddMemberType> &typeTable()
{
    // Built once, on the first call, and not changed afterwards. That is what lets findType() hand
    // out pointers into it and m_type keep one for as long as the dialog lives.
    static const QList<TAddMemberType> table = [] {
        // Shared by PQN and OPT4, which also have the same version and row routine; they differ in
        // member type (3 and 24) and in the screen they show.
        const TFields inputModule{fld("MODINFO1", 3), fld("MODINFO2", 3), fld("MODINFO5", 5)};
        QList<TAddMemberType> l;
        TAddMemberType swq = plain("SWQ", "", 0);
        // The entry exists so that choosing SWQ gives the user a message; without it the choice
        // would end as a "no type" line in the log.
        swq.screen = TTypeScreen::Refused;
        l << swq;
        l << asTile("SWC", "SWC_4", 1);
        TAddMemberType rol = own("Rolluik", "SWC_4", 20, {fld("MODINFO1", 3), fld("PARAM4", -1)}, TRoutine::SWC);
        rol.screen = TTypeScreen::Shutter;
        rol.extra = TExtra::Second;
        // Both directions of a shutter are set up alike; which one is up and which is down shows
        // in their names only.
        rol.secondFields = rol.fields;
        l << rol;
        l << asTile("GLW1K", "GLW1K_16", 2);
        TAddMemberType pqn = own("PQN", "PQN_24", 3, inputModule, TRoutine::PQN);
        pqn.screen = TTypeScreen::InputModule;
        pqn.pins = true;
        l << pqn;
        l << plain("VirtM", "VirtM", 4) << plain("NuVoP", "NuVoP", 26);
        l << asTile("MVD", "MVD_32", 5);
        l << own("HQI", "HQI_131", 29, {fld("MODINFO1", 120), fld("MODINFO2", 1), fld("MODINFO7", 100)}, TRoutine::HQI);
        l << asTile("CJ8", "CJ8_101", 28) << asTile("AKQ", "AKQ_42", 6) << asTile("XKP", "XKP_42", 10);
        TAddMemberType qth = own("QTH", "QTH_52", 7, modInfo({34, 44, 20, 10, 20, 240, 0, 200, 0, 0}), TRoutine::QTH);
        // STRVAL1 to STRVAL4 take the project's PRESET1 to PRESET4; HCQ below does the same with
        // eight.
        qth.presets = 4;
        l << qth;
        TAddMemberType hcq =
            own("HCQ", "HCQ_55", 31, modInfo({34, 44, 30, 20, 38, 36, 38, 20, 1, 20, 0, 0, 10, 3}), TRoutine::HCQ);
        hcq.presets = 8;
        // Uses the first two of the eight presets: write() makes one software member for each of
        // them.
        hcq.extra = TExtra::SoftwareMembers;
        l << hcq;
        l << asTile("QPT", "QPT_61", 8) << asTile("QPM", "QPM_71", 9) << asTile("PHQ", "PHQ_93", 11)
          << asTile("RTC", "RTC_83", 12);
        l << own("ANQ", "ANQ_112", 13, {fld("MODINFO1", 24), fld("MODINFO2", 30), fld("MODINFO5", 1)}, TRoutine::ANQ);
        l << plain("HGQ", "HGQ_1", 14);
        l << audio("QNV", "QNV_151", 15, "QNV", 19) << audio("QAX", "QAX_171", 16, "QAX", 19);
        l << asTile("VSN", "VSN_191", 17) << asTile("DMX", "DMX_200", 18);
        l << audio("QAD", "QAD_161", 22, "QAD", 19) << audio("QAJ24", "QAJ24_181", 23, "QAJ", 23);
        TAddMemberType pb = own("PB6X6L", "PB6X6L_24", 21,
                                {fld("MODINFO1", 3), fld("MODINFO2", 3), fld("MODINFO3", 1), fld("MODINFO4", 0),
                                 fld("MODINFO5", 5), fld("PINS", 6)},
                                TRoutine::PQN);
        pb.screen = TTypeScreen::ButtonsAndLeds;
        pb.extra = TExtra::Second;
        // The mirror of the first member's list: the button half has MODINFO3 = 1 and MODINFO4 =
        // 0, the led half 0 and 1. The other values are equal.
        pb.secondFields = {fld("MODINFO1", 3), fld("MODINFO2", 3), fld("MODINFO3", 0), fld("MODINFO4", 1),
                           fld("MODINFO5", 5), fld("PINS", 6)};
        l << pb;
        TAddMemberType opt = own("OPT4", "PQN_24", 24, inputModule, TRoutine::PQN);
        opt.screen = TTypeScreen::Opto;
        opt.pins = true;
        l << opt;
        l << asTile("QSX", "QSX_121", 27);
        TAddMemberType ana = own("ana_", "ana_163", 219, {}, TRoutine::OldDim);
        // With the OrtelDim extra these controls are made last, after the dimmers; write() leaves
        // them out of its earlier step for that reason.
        ana.groupControls = true;
        ana.extra = TExtra::OrtelDim;
        l << ana;
        l << asTile("in_", "in_27", 222, TTypeScreen::OldInput) << asTile("ir_", "ir_224", 223)
          << asTile("P_1", "P_133", 228) << plain("P_2", "P_20/6T", 229);
        // The types the list offers without values of their own.
        l << fromTile("AN10V", "imgAN10V") << fromTile("AQP", "imgAQP") << fromTile("PW4", "imgPW4")
          << fromTile("SonosP", "imgSonosPlayer");
        return l;
    }();
    return table;
}

// Null for an unknown code; callers must test for it, since the type list comes from ZavCStuff and
// not from this table.
const TAddMemberType *findType(const QString &code)
{
    for (const TAddMemberType &t : typeTable())
        if (t.code == code)
            return &t;
    return nullptr;
}

// The characters refused at the key in a description.
bool refusedCharacter(const QString &text)
{
    // Read as UTF-8 because the last five characters take two bytes each there; as Latin-1 each
    // would turn into two other characters and the real ones would pass.
    static const QString refused = QString::fromUtf8("#$%{}~µçèéù");
    for (QChar c : text)
        if (refused.contains(c))
            return true;
    return false;
}

// Whether a word stands in the text after its first character (the first
// place the text holds it).
bool holdsLater(const QString &lower, const char *word)
{
    // "badkamer boven" gives position 0 and so false, "spots badkamer" gives 6 and so true. An
    // absent word gives -1, which is false as well.
    return lower.indexOf(QLatin1String(word)) > 0;
}

QString projectPreset(TDataModuleKVS &dm, int n)
{
    // Works on the shared project dataset: it is opened when needed and left on its first row. A
    // project that cannot be opened or has no row gives an empty text, so a caller writes an empty
    // preset instead of failing.
    DataSet &p = *dm.cdsProjS;
    if (!p.active())
        TOpenDataSets::ProjSOpen();
    if (!p.active() || p.isEmpty())
        return {};
    p.first();
    return p.fieldByName(QStringLiteral("PRESET%1").arg(n)).asString();
}

// The row must already be in edit or insert state, which trv::writeRow() sees to before it runs
// the fill function. A later list overwrites what an earlier one set for the same field.
void setFields(DataSet &m, const TFields &fields)
{
    for (const auto &f : fields)
        m.fieldByName(f.first).setValue(f.second);
}

// Comes first in every fill function, because it resets the parameters. A shutter shows why:
// PARAM4 becomes 0 here and then -1 from the type's field list; the other way round the -1 would
// be lost.
void setCommon(DataSet &m, const QString &id, const QString &name, int group, int address, const QString &version,
               int type, const QString &info, const QString &power)
{
    auto set = [&](const char *f, const QVariant &v) { m.fieldByName(QString::fromLatin1(f)).setValue(v); };
    set("MEMBERID", id);
    set("NAME", name);
    set("ADDRESS", address);
    set("GROUP", group);
    set("VERSION", version);
    set("ADDITIONALINFO", info);
    set("MEMBERTYPE", type);
    set("POWERINFO", power);
    for (int i = 1; i <= 16; ++i)
        m.fieldByName(QStringLiteral("PARAM%1").arg(i)).setValue(0);
    set("ON_OFF", 0);
}

// Appends a member through a second cursor of the members: it reaches the
// database with the next save of the members, all extra members at once.
void appendExtra(TDataModuleKVS &dm, const std::function<void(DataSet &)> &fill)
{
    // The main cursor keeps its row this way. The insert handler is hung on the clone by hand so
    // that rows added here pass through the same cdsAfterInsert() of the data module.
    auto c = dm.cdsMembers->clone(true);
    c->afterInsert = [&dm](DataSet &x) { dm.cdsAfterInsert(x); };
    trv::writeRow(*c, trv::RowWrite::Append, [&] { fill(*c); });
}

// The module picture of a type code; a code the pictures do not name (PQN)
// shows the picture of its member type.
QIcon modulePicture(const QString &code)
{
    ZavPictures &p = ZavPictures::instance();
    QString name = code;
    // PQN, for instance, falls back to the picture name of member type 3. A type without a number
    // (0) keeps its code as the name to look for.
    if (p.ilModules.IndexOfExact(name) < 0)
        if (const TAddMemberType *t = findType(code); t && t->memberType)
            name = ZavPictures::GetImage(t->memberType, nullptr);
    const QImage img = p.ilModules.Bitmap(p.FindModuleBitmap(name));
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

QPointer<TAddMember> &theDialog()
{
    // A QPointer turns null by itself when the dialog is destroyed with its owner, so
    // OpenAddMember() then builds a new one instead of returning a dead pointer.
    static QPointer<TAddMember> d;
    return d;
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up

TAddMember::TAddMember(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AddMember"));
    setWindowTitle(QStringLiteral("Toevoegen Member"));
    resize(940, 640);
    ticoPanel = new trv::Timer(this);
    ticoPanel->setInterval(kNoteMs);
    // Single shot: each change of the name that brings up a tip starts the six seconds anew.
    ticoPanel->setSingleShot(true);
    ticoPanel->onTimeout = [this] { coPanel->hide(); };
    timerCreated = new trv::Timer(this);
    timerCreated->setInterval(kNoteMs);
    timerCreated->setSingleShot(true);
    timerCreated->onTimeout = [this] {
        lblCreated->clear();
        rectBottom->setStyleSheet(QString());
    };

    auto *root = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);

    // The type list.
    auto *left = new QVBoxLayout;
    auto *heading = trv::ui::label(this, QStringLiteral("lblSelect"), QStringLiteral("Selecteer een member"));
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    lvNewMember = trv::ui::named<QTreeWidget>(this, QStringLiteral("lvNewMember"),
                                              QStringLiteral("Selecteer hier het type member dat je wil aanmaken."));
    lvNewMember->setColumnCount(2);
    lvNewMember->setHeaderHidden(true);
    lvNewMember->setRootIsDecorated(false);
    lvNewMember->setIconSize(QSize(32, 32));
    lvNewMember->setFixedWidth(340);
    lvNewMember->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    const ZavCStuff &cs = ZavCStuff::instance();
    // Column 0 is read back as the type code by lvNewMemberChange() and ChooseType(), so it must
    // stay untranslated. Column 1 is display text, and CreateIt() shows it again in its
    // confirmation.
    for (int i = 0; i < cs.CreateModuleList.size(); ++i) {
        // The type code as it is, its description in the language of the screens.
        auto *item = new QTreeWidgetItem(lvNewMember, {cs.CreateModuleList.at(i), trv::promptText(cs.CreateModuleListDescNL.value(i))});
        item->setIcon(0, modulePicture(cs.CreateModuleList.at(i)));
        item->setData(0, trv::ui::kShowsDataRole, true);
    }
    left->addWidget(heading);
    left->addWidget(lvNewMember, 1);
    body->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *chosen = new QHBoxLayout;
    imgMember = trv::ui::label(this, QStringLiteral("imgMember"));
    imgMember->setFixedSize(96, 96);
    lblMemberDescr = trv::ui::label(this, QStringLiteral("lblMemberDescr"));
    lblMemberDescr->setFont(hf);
    chosen->addWidget(imgMember);
    chosen->addWidget(lblMemberDescr, 1);
    right->addLayout(chosen);

    // The member.
    panMember = trv::ui::named<QGroupBox>(this, QStringLiteral("panMember"));
    panMember->setTitle(QStringLiteral("Member details"));
    auto *pm = new QVBoxLayout(panMember);
    rectWarning = trv::ui::named<QFrame>(panMember, QStringLiteral("rectWarning"));
    auto *rw = new QHBoxLayout(rectWarning);
    rw->setContentsMargins(3, 3, 3, 3);
    edMemberName = trv::ui::lineEdit(rectWarning, QStringLiteral("edMemberName"));
    edMemberName->setPlaceholderText(QStringLiteral("Geef een korte omschrijving"));
    // Both name fields send their key presses through eventFilter(), which drops refused
    // characters before they reach the text.
    edMemberName->installEventFilter(this);
    rw->addWidget(edMemberName);
    pm->addWidget(rectWarning);
    lblStringWarning = trv::ui::label(panMember, QStringLiteral("lblStringWarning"), kStringWarning);
    lblStringWarning->setStyleSheet(QStringLiteral("color: %1;").arg(kAddMemberCrimson));
    pm->addWidget(lblStringWarning);
    coPanel = trv::ui::named<QFrame>(panMember, QStringLiteral("coPanel"));
    coPanel->setFrameShape(QFrame::StyledPanel);
    auto *cp = new QVBoxLayout(coPanel);
    lblTip = trv::ui::label(coPanel, QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    cp->addWidget(lblTip);
    pm->addWidget(coPanel);
    // A row of group and address (collapsed at start). The caption names
    // the addresses a member can take (253 and 254 are the group controls');
    // the whole address byte can be typed, and the check refuses 0 and 253
    // and up with its own message.
    auto gaRow = [](QWidget *parent, const QString &prefix, QSpinBox *&group, QSpinBox *&address) {
        // The prefix makes the widget names unique ("edMemberGroup", "edRolMemberGroup"), and the
        // two spin boxes come back through the reference parameters, straight into the dialog's
        // fields.
        auto *row = trv::ui::named<QWidget>(parent, QStringLiteral("row%1GA").arg(prefix));
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        group = trv::ui::named<QSpinBox>(row, QStringLiteral("ed%1Group").arg(prefix));
        group->setRange(0, 15);
        address = trv::ui::named<QSpinBox>(row, QStringLiteral("ed%1Address").arg(prefix));
        address->setRange(0, 255);
        l->addWidget(trv::ui::label(row, QStringLiteral("lbl%1Group").arg(prefix), QStringLiteral("Groep (0-15)")));
        l->addWidget(group);
        l->addWidget(trv::ui::label(row, QStringLiteral("lbl%1Address").arg(prefix), QStringLiteral("Adres (1-252)")));
        l->addWidget(address);
        return row;
    };
    rowMemberGA = gaRow(panMember, QStringLiteral("Member"), edMemberGroup, edMemberAddress);
    mNextAddress = trv::ui::button(rowMemberGA, QStringLiteral("mNextAddress"), QStringLiteral("!"),
                                   QStringLiteral("Zoek eerste vrij adres. (Deze knop wordt standaard niet gbruikt)"));
    mNextAddress->setFixedWidth(32);
    rowMemberGA->layout()->addWidget(mNextAddress);
    static_cast<QHBoxLayout *>(rowMemberGA->layout())->addStretch(1);
    pm->addWidget(rowMemberGA);
    gbHardConn = trv::ui::named<QGroupBox>(panMember, QStringLiteral("gbHardConn"));
    gbHardConn->setTitle(QStringLiteral("Geef het aantal aansluitingen"));
    auto *hc = new QHBoxLayout(gbHardConn);
    ch2 = trv::ui::withText<QRadioButton>(gbHardConn, QStringLiteral("ch2"), QStringLiteral("2"));
    ch4 = trv::ui::withText<QRadioButton>(gbHardConn, QStringLiteral("ch4"), QStringLiteral("4"));
    ch6 = trv::ui::withText<QRadioButton>(gbHardConn, QStringLiteral("ch6"), QStringLiteral("6"));
    ch8 = trv::ui::withText<QRadioButton>(gbHardConn, QStringLiteral("ch8"), QStringLiteral("8"));
    // Makes the four exclusive. Their state counts even while the box around them is hidden: for
    // OPT4 write() reads the 4 that lvNewMemberChange() checked out of sight.
    auto *conn = new QButtonGroup(gbHardConn);
    for (QRadioButton *b : {ch2, ch4, ch6, ch8}) {
        conn->addButton(b);
        hc->addWidget(b);
    }
    hc->addStretch(1);
    pm->addWidget(gbHardConn);
    right->addWidget(panMember);

    // The second member of a pair.
    panRolMember = trv::ui::named<QGroupBox>(this, QStringLiteral("panRolMember"));
    panRolMember->setTitle(QStringLiteral("2e member"));
    auto *pr = new QVBoxLayout(panRolMember);
    edRolMemberName = trv::ui::lineEdit(panRolMember, QStringLiteral("edRolMemberName"));
    edRolMemberName->setPlaceholderText(QStringLiteral("Geef een korte omschrijving"));
    edRolMemberName->installEventFilter(this);
    pr->addWidget(edRolMemberName);
    rowRolMemberGA = gaRow(panRolMember, QStringLiteral("RolMember"), edRolMemberGroup, edRolMemberAddress);
    static_cast<QHBoxLayout *>(rowRolMemberGA->layout())->addStretch(1);
    pr->addWidget(rowRolMemberGA);
    lblRolAuto = trv::ui::label(panRolMember, QStringLiteral("lblRolAuto"),
                                QStringLiteral("<a href=\"#\">Teksten automatiseren...</a>"));
    pr->addWidget(lblRolAuto);
    gbRolAuto = trv::ui::named<QGroupBox>(panRolMember, QStringLiteral("gbRolAuto"));
    gbRolAuto->setTitle(QStringLiteral("Namen automatiseren"));
    auto *ra = new QHBoxLayout(gbRolAuto);
    btnRolAuto = trv::ui::button(gbRolAuto, QStringLiteral("btnRolAuto"), QStringLiteral("Maak teksten"));
    rbRol1 = trv::ui::withText<QRadioButton>(gbRolAuto, QStringLiteral("rbRol1"), QStringLiteral("1=op   2=neer"));
    rbRol2 = trv::ui::withText<QRadioButton>(gbRolAuto, QStringLiteral("rbRol2"), QStringLiteral("1=neer 2=op"));
    // Set before the toggled signal is connected below, so it does not run the caption handler
    // while no type is chosen yet.
    rbRol1->setChecked(true);
    ra->addWidget(btnRolAuto);
    ra->addWidget(rbRol1);
    ra->addWidget(rbRol2);
    ra->addStretch(1);
    pr->addWidget(gbRolAuto);
    right->addWidget(panRolMember);

    auto *gaButtons = new QHBoxLayout;
    imgShowGA = trv::ui::button(this, QStringLiteral("imgShowGA"), QStringLiteral("Groep en adres"),
                                QStringLiteral("Toon groep en adres details: GEAVANCEERD"));
    imgHideGA = trv::ui::button(this, QStringLiteral("imgHideGA"), QStringLiteral("Groep en adres verbergen"),
                                QStringLiteral("Verberg groep en adres details"));
    // Ticked means the group is left as typed, the second address no longer follows the first, and
    // SearchNextAddress() counts on without looking for a free one.
    cbAutoAdd = trv::ui::checkBox(this, QStringLiteral("cbAutoAdd"), QStringLiteral("Geen autom nummering"));
    gaButtons->addWidget(imgShowGA);
    gaButtons->addWidget(imgHideGA);
    gaButtons->addStretch(1);
    gaButtons->addWidget(cbAutoAdd);
    right->addLayout(gaButtons);

    auto *info = new QFormLayout;
    edAdditionalInfo = trv::ui::lineEdit(this, QStringLiteral("edAdditionalInfo"));
    // The limits of 100 and 30 are repeated in the two captions below; change them together. The
    // line edit also cuts pasted text to this length.
    edAdditionalInfo->setMaxLength(100);
    edPowerInfo = trv::ui::lineEdit(this, QStringLiteral("edPowerInfo"));
    edPowerInfo->setMaxLength(30);
    auto *infoLabel = trv::ui::label(
        this, QStringLiteral("lblAdditionalInfo"),
        QStringLiteral("Algemeen (bv extra info over de locatie van de module - max 100 karakters)"));
    auto *powerLabel = trv::ui::label(
        this, QStringLiteral("lblPowerInfo"),
        QStringLiteral("PowerInfo (bv info over de zekering die de voeding beveiligt - max 30 karakters)"));
    info->setRowWrapPolicy(QFormLayout::WrapAllRows);
    info->addRow(infoLabel, edAdditionalInfo);
    info->addRow(powerLabel, edPowerInfo);
    right->addLayout(info);
    right->addStretch(1);
    body->addLayout(right, 1);

    // The bottom bar.
    rectBottom = trv::ui::named<QFrame>(this, QStringLiteral("rectBottom"));
    auto *bottom = new QHBoxLayout(rectBottom);
    lblCreated = trv::ui::label(rectBottom, QStringLiteral("lblCreated"));
    btnCreateNNext = trv::ui::button(rectBottom, QStringLiteral("btnCreateNNext"), QStringLiteral("Toevoegen"),
                                     QStringLiteral("Maak de member aan"));
    btnCreateNNext->setMinimumSize(140, 36);
    bottom->addWidget(lblCreated, 1);
    bottom->addWidget(btnCreateNNext);
    root->addWidget(rectBottom);

    // Start state.
    setGroupAddressRows(false);
    panRolMember->hide();
    gbRolAuto->hide();
    coPanel->hide();
    lblStringWarning->hide();
    // The direction choice means something for a shutter only; lvNewMemberChange() enables the two
    // buttons for that type and disables them for the rest.
    rbRol1->setEnabled(false);
    rbRol2->setEnabled(false);

    connect(lvNewMember, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { lvNewMemberChange(item); });
    connect(edMemberName, &QLineEdit::textChanged, this, [this](const QString &t) { edMemberNameChange(t); });
    // Runs the check with the first name again, since the button depends on both names: correcting
    // the second one must be able to enable it.
    connect(edRolMemberName, &QLineEdit::textChanged, this, [this] { edMemberNameChange(edMemberName->text()); });
    // Keeps the second member right behind the first while the user types: 20 gives 21.
    // SearchNextAddress() sets off this handler too and then puts its own second address in place.
    connect(edMemberAddress, &QSpinBox::valueChanged, this, [this](int a) {
        if (!Loading && !cbAutoAdd->isChecked())
            edRolMemberAddress->setValue(a + 1);
    });
    // Addresses are counted per group, so after a change of group the next search must begin at 1
    // and not at the address reached in the old group.
    connect(edMemberGroup, &QSpinBox::valueChanged, this, [this] { AutoIncrement = true; });
    // Setting the flag makes the button look from address 1 upwards, as its hint promises; without
    // it the search would go on from the address shown.
    connect(mNextAddress, &QPushButton::clicked, this, [this] {
        AutoIncrement = true;
        SearchNextAddress();
    });
    connect(imgShowGA, &QPushButton::clicked, this, [this] { setGroupAddressRows(true); });
    connect(imgHideGA, &QPushButton::clicked, this, [this] { setGroupAddressRows(false); });
    connect(lblRolAuto, &QLabel::linkActivated, this, [this] {
        lblRolAuto->hide();
        gbRolAuto->show();
    });
    connect(btnRolAuto, &QPushButton::clicked, this, [this] { btnRolAutoClick(); });
    // Only the captions change here. The names stay as they are until the user presses the button
    // that makes them.
    auto captions = [this] {
        if (CreatingMember != QLatin1String("Rolluik"))
            return;
        const bool up = rbRol1->isChecked();
        panMember->setTitle(up ? QStringLiteral("Rolluik/gordijn richting op")
                               : QStringLiteral("Rolluik/gordijn richting neer"));
        panRolMember->setTitle(up ? QStringLiteral("Rolluik/gordijn richting neer")
                                  : QStringLiteral("Rolluik/gordijn richting op"));
    };
    // One signal is enough for both buttons: they exclude each other, so checking rbRol2 unchecks
    // rbRol1 and toggles it.
    connect(rbRol1, &QRadioButton::toggled, this, captions);
    connect(btnCreateNNext, &QPushButton::clicked, this, [this] { CreateIt(); });
    // finished comes for accept, reject and the window's close button alike, so closed() runs
    // however the dialog ends.
    connect(this, &QDialog::finished, this, [this] { closed(); });
}

TAddMember::~TAddMember() = default;

// One dialog at a time: while it exists the owner passed in is ignored and the dialog comes back
// with the state it had, including the chosen type and the typed names.
TAddMember *TAddMember::OpenAddMember(QWidget *owner)
{
    QPointer<TAddMember> &d = theDialog();
    if (!d)
        d = new TAddMember(owner);
    return d;
}

void TAddMember::ShowModal()
{
    // The object lives exactly as long as exec() runs, so its destructor ends the modal period
    // also when exec() is left by an exception.
    trv::ModalDialogTime modal;
    exec();
}

// Both rows move together, also when the second member's panel is hidden, so a later choice of a
// pair shows them in the same state. The values keep counting while the rows are collapsed.
void TAddMember::setGroupAddressRows(bool shown)
{
    for (QWidget *row : {rowMemberGA, rowRolMemberGA}) {
        row->setFixedHeight(shown ? 39 : 0);
        row->setVisible(shown);
    }
    imgShowGA->setVisible(!shown);
    imgHideGA->setVisible(shown);
}

void TAddMember::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On the first showing only: a dialog shown again keeps its type and the place the user gave
    // it. Selecting the first entry runs lvNewMemberChange(), which fills the proposals.
    if (First) {
        First = false;
        if (lvNewMember->topLevelItemCount() > 0)
            lvNewMember->setCurrentItem(lvNewMember->topLevelItem(0));
        placeOverMain();
    }
    // After the first selection above, so that the values handed in from outside replace the
    // default type and its proposals. The flag is cleared first: one request fills the dialog
    // once.
    if (AutoFromExtern) {
        AutoFromExtern = false;
        AutoFromExternGo();
    }
}

void TAddMember::placeOverMain()
{
    if (!memberlist::Exists() || !parentWidget())
        return;
    const QRect g = parentWidget()->window()->geometry();
    // The width hook can be empty; the dialog then covers the full width of the window.
    const int w = MemberListLeftWidth ? MemberListLeftWidth() : 0;
    int left = g.left() + w;
    int width = g.width() - w;
    // A window too narrow for the dialog beside the list: it keeps its
    // least width and stays inside the window, over part of the list.
    const int least = std::min(minimumSizeHint().width(), g.width());
    // With a window 1000 wide at position 0, a list of 340 and a least width of 700, the 660 that
    // remain are too few: the dialog becomes 700 wide and starts at 300, over the last 40 of the
    // list.
    if (width < least) {
        width = least;
        left = g.left() + g.width() - width;
    }
    setGeometry(left, g.top(), width, g.height());
}

bool TAddMember::eventFilter(QObject *watched, QEvent *event)
{
    // This stops keys only. Pasted or programmatically set text does not pass here and is judged
    // in edMemberNameChange(), which runs on each change of the text.
    if ((watched == edMemberName || watched == edRolMemberName) && event->type() == QEvent::KeyPress)
        if (refusedCharacter(static_cast<QKeyEvent *>(event)->text()))
            return true;
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Choosing a type

bool TAddMember::OwnDefaultRows(int memberType, TRoutine &rows)
{
    // Types that follow the tile screen are skipped, so for member type 1 the answer is false and
    // rows stays untouched. True with TRoutine::None is a real answer: member type 4 is known here
    // and has no default rows.
    for (const TAddMemberType &t : typeTable())
        if (t.memberType == memberType && !t.tileDefaults && t.tile.isEmpty()) {
            rows = t.rows;
            return true;
        }
    return false;
}

bool TAddMember::ChooseType(const QString &code)
{
    for (int i = 0; i < lvNewMember->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvNewMember->topLevelItem(i);
        if (item->text(0) != code)
            continue;
        // Making the current item current again emits no signal, so the handler is called
        // directly; otherwise a repeated choice would not renew the proposals.
        if (lvNewMember->currentItem() == item)
            lvNewMemberChange(item); // chosen again, as a click does
        else
            lvNewMember->setCurrentItem(item);
        // True means the code stands in the list. A refused type gives true as well, although its
        // choice closes the dialog.
        return true;
    }
    return false;
}

void TAddMember::lvNewMemberChange(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Everything a previous type may have changed is put back before the new type is looked at, so
    // each case below needs to name its own differences only.
    panRolMember->hide();
    gbHardConn->hide();
    rbRol1->setEnabled(false);
    rbRol2->setEnabled(false);
    panMember->setTitle(QStringLiteral("Member details"));
    panRolMember->setTitle(QStringLiteral("Member details"));
    CreatingMember = item->text(0);
    CreatingDescr = item->text(1);
    lblMemberDescr->setText(CreatingDescr);
    const QIcon pic = item->icon(0);
    imgMember->setPixmap(pic.isNull() ? QPixmap() : pic.pixmap(96, 96));
    // Null for a code without a table entry; CreateIt() tests for this and writes nothing.
    m_type = findType(CreatingMember);
    if (!m_type) {
        trv::logError(QStringLiteral("TAddMember.lvNewMemberChange"), QStringLiteral("no type ") + CreatingMember);
        return;
    }
    // Left before version and member type are taken over. m_type does point at the refused entry,
    // and CreateIt() turns that down too.
    if (m_type->screen == TTypeScreen::Refused) {
        trv::prompts().message(QStringLiteral("Deze module kan je via dit scherm niet aanmaken."));
        reject();
        return;
    }
    CreatingVersion = m_type->version;
    CreatingMemberInteger = m_type->memberType;
    switch (m_type->screen) {
    case TTypeScreen::Shutter:
        rbRol1->setEnabled(true);
        rbRol2->setEnabled(true);
        panMember->setTitle(rbRol1->isChecked() ? QStringLiteral("Rolluik/gordijn richting op")
                                                : QStringLiteral("Rolluik/gordijn richting neer"));
        panRolMember->setTitle(rbRol1->isChecked() ? QStringLiteral("Rolluik/gordijn richting neer")
                                                   : QStringLiteral("Rolluik/gordijn richting op"));
        panRolMember->show();
        break;
    case TTypeScreen::InputModule:
        gbHardConn->show();
        ch8->hide();
        // A choice of 8 left by an earlier type would be hidden now, with nothing checked on
        // screen. Moving it to 2 shows what write() would store, as it knows 6 and 4 and takes 2
        // for the rest.
        if (ch8->isChecked())
            ch2->setChecked(true);
        break;
    case TTypeScreen::ButtonsAndLeds:
        panMember->setTitle(QStringLiteral("Drukknop aansluitingen"));
        panRolMember->setTitle(QStringLiteral("Led aansluitingen"));
        panRolMember->show();
        ch6->setChecked(true);
        break;
    case TTypeScreen::Opto:
        // The box with the buttons stays hidden: the number is fixed at 4, and write() reads it
        // from this button for PINS.
        ch4->setChecked(true);
        break;
    case TTypeScreen::OldInput:
        gbHardConn->show();
        ch8->show();
        break;
    case TTypeScreen::Plain:
    case TTypeScreen::Refused:
        break;
    }
    // A placeholder already has its group and address on the bus, filled in by AutoFromExternGo();
    // a proposal would overwrite them. The group is set before the search because the search looks
    // for free addresses in that group.
    if (!(BusDecoder && BusDecoder->Search4QMBR)) {
        SetStandardGroup();
        SearchNextAddress();
    }
    edMemberName->setFocus();
}

// Two separate things happen here: a tip, which is advice and blocks nothing, and the validity of
// the names, which decides whether the create button works.
void TAddMember::edMemberNameChange(const QString &text)
{
    if (text.isEmpty()) {
        coPanel->hide();
    } else {
        const QString lower = text.toLower();
        bool tip = false;
        for (const char *w : {"badkamer", "buitenverlichting", "verdieping", "gelijkvloers", "bewegingsmelder",
                              "stopcontact", "stopkontakt"})
            tip = tip || holdsLater(lower, w);
        if (tip) {
            lblTip->setText(QStringLiteral(
                "Tip: hou de omschrijving kort. Woorden als verlichting, slaapkamer, buitenverlichting, badkamer, "
                "verdieping, gelijkvloers,... kunnen afgekort worden indien nodig. Deze tekst zal later ook in je app "
                "verschijnen. Te lange omschrijvingen worden onleesbaar."));
            coPanel->show();
            // The general tip wins over the one about lighting: "hal verdieping licht" shows the
            // first. Text that is exactly "licht" is tested apart because holdsLater() does not
            // count a word at the start.
            ticoPanel->start();
        } else if (holdsLater(lower, "licht") || lower == QLatin1String("licht")) {
            lblTip->setText(QStringLiteral("De kans dat het in dit systeem over verlichting gaat, is groot\nProbeer "
                                           "alleen essentiele informatie op te nemen. Hou de omschrijving zo kort "
                                           "mogelijk"));
            coPanel->show();
            ticoPanel->start();
        }
    }
    // The second name of a pair is written as well: it must pass too.
    const bool valid = ZavCStuff::ValidString(text, QStringLiteral("MemberName"))
                       && (panRolMember->isHidden()
                           || ZavCStuff::ValidString(edRolMemberName->text(), QStringLiteral("MemberName")));
    // Long is allowed: 17 characters give an orange border and 16 none, while the button stays
    // enabled. An invalid name shows the red background instead, whatever its length.
    const bool longText = text.size() > 16;
    btnCreateNNext->setEnabled(valid);
    // Makes Enter create the member once the name is acceptable.
    if (valid)
        btnCreateNNext->setDefault(true);
    lblStringWarning->setVisible(!valid);
    rectWarning->setStyleSheet(!valid ? QStringLiteral("#rectWarning { background: %1; }").arg(kAddMemberCrimson)
                               : longText ? QStringLiteral("#rectWarning { border: 2px solid #FFA500; }")
                                          : QString());
}

void TAddMember::btnRolAutoClick()
{
    // Taken before the fields change, so both names start from the same text: "Living" becomes
    // "Living Op" and "Living Neer" with the first direction checked. For PB6X6L "Bureau" becomes
    // "BT Bureau" and "LD Bureau".
    const QString d = edMemberName->text();
    if (CreatingMember == QLatin1String("Rolluik")) {
        const bool upFirst = rbRol1->isChecked();
        edRolMemberName->setText(d + (upFirst ? QStringLiteral(" Neer") : QStringLiteral(" Op")));
        edMemberName->setText(d + (upFirst ? QStringLiteral(" Op") : QStringLiteral(" Neer")));
    } else if (CreatingMember == QLatin1String("PB6X6L")) {
        edRolMemberName->setText(QStringLiteral("LD ") + d);
        edMemberName->setText(QStringLiteral("BT ") + d);
    }
}

// ---------------------------------------------------------------------------
// Proposals

void TAddMember::SearchNextAddress()
{
    // isHidden() tells whether the panel was switched off for this type; isVisible() would also be
    // false while the dialog itself is not on screen.
    const bool second = !panRolMember->isHidden();
    // No table is read in this mode, so the values may already be in use; the checks in CreateIt()
    // catch that when the user creates the member.
    if (cbAutoAdd->isChecked()) {
        edMemberAddress->setValue(edMemberAddress->value() + 1);
        if (second)
            edRolMemberAddress->setValue(edRolMemberAddress->value() + 2);
        return;
    }
    // Both starts are read before anything is set, because setting the first address changes the
    // second through its signal. The search includes the start itself: after a member was made at
    // 5, 5 is taken and the next free address above it is proposed.
    int start = edMemberAddress->value();
    int start2 = edRolMemberAddress->value();
    if (AutoIncrement) {
        AutoIncrement = false;
        start = start2 = kFirstAddress;
    }
    setEnabled(false);
    try {
        QSet<int> used;
        if (DataModuleKVS && DataModuleKVS->cdsMembers->active()) {
            // A filtered clone, so the shared members dataset keeps its filter and position while
            // the list and other screens use it.
            auto c = DataModuleKVS->cdsMembers->clone(true);
            c->setFilter(trv::filters::equals(QStringLiteral("Group"), edMemberGroup->value()));
            c->setFiltered(true);
            trv::Field &adr = c->fieldByName(QStringLiteral("ADDRESS"));
            for (c->first(); !c->eof(); c->next())
                if (!adr.isNull())
                    used.insert(adr.asInteger());
        }
        // Members are made at 1 to 252 only: 253 and 254 belong to group control.
        int chosen = 0;
        for (int a = qMax(kFirstAddress, start); a <= kLastAddress && !chosen; ++a)
            if (!used.contains(a))
                chosen = a;
        // With no free address up to the last one, chosen stays 0 and the field keeps its value;
        // checksPass() then refuses it if it is in use.
        if (chosen)
            edMemberAddress->setValue(chosen);
        // With 1, 2 and 4 in use and both starts at 1, the first member gets 3. The second skips 1
        // and 2 as used, 3 as the first member's and 4 as used, and ends at 5.
        const int first = edMemberAddress->value();
        for (int a = qMax(kFirstAddress, start2); a <= kLastAddress; ++a)
            if (!used.contains(a) && a != first) {
                edRolMemberAddress->setValue(a);
                break;
            }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAddMember.SearchNextAddress"), e);
    }
    // Reached after a failure too, because the exception is logged above and goes no further;
    // otherwise the dialog would stay disabled.
    setEnabled(true);
}

void TAddMember::SetStandardGroup()
{
    // With automatic numbering off, the groups the user typed stay.
    if (cbAutoAdd->isChecked())
        return;
    const QString c = CreatingMember;
    // Going through 1 has a side effect: for a type with another standard group the group changes
    // at least once, so AutoIncrement is set and the search starts at address 1. For a type in
    // group 1 that was already in group 1, it goes on from the current address.
    edMemberGroup->setValue(1);
    edRolMemberGroup->setValue(1);
    if (c == QLatin1String("SWC") || c == QLatin1String("P_1")) {
        edMemberGroup->setValue(2);
        edRolMemberGroup->setValue(2);
    } else if (c == QLatin1String("Rolluik")) {
        edMemberGroup->setValue(3);
        edRolMemberGroup->setValue(3);
    } else if (QStringList{"QNV", "QAX", "QAJ24", "QAD", "NuVoP"}.contains(c)) {
        // Types from here on write no second member through the second panel, so its group can
        // stay at 1.
        edMemberGroup->setValue(4);
    } else if (QStringList{"GLW1K", "DMX", "ana_"}.contains(c)) {
        edMemberGroup->setValue(5);
    } else if (c == QLatin1String("VirtM")) {
        edMemberGroup->setValue(10);
    }
}

void TAddMember::AutoFromExternGo()
{
    // Fields first, type last: choosing the type leaves name, group and address alone while
    // Search4QMBR is set, but sets the version and type code anew from the table when it finds the
    // type.
    edMemberName->setText(ACName);
    edMemberGroup->setValue(ACGr.toInt());
    edMemberAddress->setValue(ACAd.toInt());
    CreatingVersion = ACVersion;
    CreatingMember = ACMemberType;
    switch (ACPins) {
    case 2: ch2->setChecked(true); break;
    case 4: ch4->setChecked(true); break;
    case 6: ch6->setChecked(true); break;
    case 8: ch8->setChecked(true); break;
    default: break;
    }
    // An answer without a version in group 10 is taken to be a software member.
    if (ACVersion.isEmpty() && ACGr == QLatin1String("10"))
        ACVersion = QStringLiteral("VirtM");
    ChooseType(ACVersion);
}

// ---------------------------------------------------------------------------
// Creating

QString TAddMember::DialogMemberID(int group, int address, const QString &description) const
{
    const QTime t = trv::clock().now().time();
    // Group 2, address 15, "Keuken" and version SWC_4 at 5 minutes, 3 seconds and 120 ms give
    // "201553120KeSW". The numbers are not padded, so 1:11 and 11:01 both give "111"; write()
    // therefore tests the id before using it.
    return QString::number(group * 1000 + address) + QString::number(t.minute()) + QString::number(t.second())
           + QString::number(t.msec()) + description.left(2) + CreatingVersion.left(2);
}

bool TAddMember::idTaken(const QString &id) const
{
    // Ids handed out in this run may not be in the dataset yet, so they are kept apart and tested
    // first.
    if (m_runIds.contains(id))
        return true;
    if (!DataModuleKVS || !DataModuleKVS->cdsMembers->active())
        return false;
    // A clone, because locate() on the shared dataset would move the row that the rest of the
    // program stands on. Without an open dataset only the ids of the run count.
    auto c = DataModuleKVS->cdsMembers->clone(true);
    return c->locate(QStringLiteral("MEMBERID"), {id});
}

// An id of this run that no member and no other id of the run has: the id
// itself, else one of the member-id generator.
QString TAddMember::freeId(const QString &id)
{
    QString out = id;
    if (idTaken(out))
        out = DataModuleKVS ? DataModuleKVS->GenerateMemberID() : QString();
    // Remembered at once, so the next id of the same run cannot come out equal although no row is
    // written yet.
    m_runIds.insert(out);
    return out;
}

// Must name exactly the addresses write() uses for the same extra: the loops here and there have
// the same bounds, and a change in one must be made in the other.
QList<QPair<int, int>> TAddMember::extraAddresses() const
{
    QList<QPair<int, int>> out;
    const int g = edMemberGroup->value();
    const int a = edMemberAddress->value();
    switch (m_type->extra) {
    case TExtra::Second:
        out << qMakePair(edRolMemberGroup->value(), edRolMemberAddress->value());
        break;
    case TExtra::Zones:
        // Seven zones right after the interface: an interface at 10 takes 11 to 17.
        for (int k = 0; k <= 6; ++k)
            out << qMakePair(g, a + k + 1);
        break;
    case TExtra::OrtelDim:
        // Fixed addresses, whatever the main member has. A main address from 2 to 31 in the same
        // group therefore makes addressesFree() refuse the whole creation.
        for (int x = 2; x <= 31; ++x)
            out << qMakePair(g, x);
        break;
    case TExtra::None:
    case TExtra::SoftwareMembers: // they take free addresses of their own
        break;
    }
    return out;
}

// Runs from cheap and certain to what needs the user or the data, and stops at the first failure,
// so one message or question shows at a time. Answering no to a question ends the creation without
// a further message.
bool TAddMember::checksPass()
{
    const QString name = edMemberName->text();
    const int g = edMemberGroup->value();
    const int a = edMemberAddress->value();
    const bool pair = m_type->extra == TExtra::Second;
    const int a2 = edRolMemberAddress->value();
    if (name.isEmpty()) {
        trv::prompts().message(kNoName);
        return false;
    }
    // The second address counts only when a second member is written: a
    // single member at 252 is not refused for the 253 beside it.
    auto blocked = [](int x) { return x == 0 || x >= 253; };
    if (blocked(a) || (pair && blocked(a2))) {
        trv::prompts().message(kBlocked);
        return false;
    }
    // Reached with an address that is allowed as such; the user may take it after a warning.
    if (a >= 219 && a <= 229 && !trv::prompts().confirm(kDimmerAddress))
        return false;
    if (g == 0 && ((a >= 0 && a <= 100) || (pair && a2 >= 0 && a2 <= 100)) && !trv::prompts().confirm(kFactoryAddress))
        return false;
    if (TAddNewMember::Instance().GroupAddressExists(g, a)) {
        trv::prompts().message(kExists);
        return false;
    }
    if (pair) {
        if (edRolMemberName->text().isEmpty()) {
            trv::prompts().message(kNoName);
            return false;
        }
        // Compares the two with each other only. Whether the second address is used by another
        // member is tested afterwards in addressesFree().
        if (edRolMemberGroup->value() == g && a2 == a) {
            trv::prompts().message(kSamePair);
            return false;
        }
    }
    return true;
}

// Every further address this "Toevoegen" writes must lie in 1-252 and be
// free, and none twice: else two modules would answer at one address.
bool TAddMember::addressesFree(bool placeholder)
{
    QSet<QPair<int, int>> run;
    if (!placeholder)
        run.insert(qMakePair(edMemberGroup->value(), edMemberAddress->value()));
    TAddNewMember &core = TAddNewMember::Instance();
    for (const auto &ga : extraAddresses()) {
        // An audio interface at 245 just fits, with zones at 246 to 252. At 246 the seventh zone
        // would need 253, and nothing is written.
        if (ga.second < kFirstAddress || ga.second > kLastAddress || run.contains(ga)
            || core.GroupAddressExists(ga.first, ga.second)) {
            trv::prompts().message(kExists);
            return false;
        }
        // Added as it goes, so the next address is also compared with the ones this same run will
        // write.
        run.insert(ga);
    }
    return true;
}

bool TAddMember::CreateIt()
{
    if (!m_type || m_type->screen == TTypeScreen::Refused) {
        trv::logError(QStringLiteral("TAddMember.CreateIt"), QStringLiteral("no type chosen"));
        return false;
    }
    if (!DataModuleKVS) {
        trv::logError(QStringLiteral("TAddMember.CreateIt"), QStringLiteral("no data module"));
        return false;
    }
    // Read once before writing and used to the end of this method. The placeholder's row is
    // expected in the members already, so the test for an existing address in checksPass() would
    // stop it.
    const bool placeholder = BusDecoder && BusDecoder->Search4QMBR;
    if (!placeholder && !checksPass())
        return false;
    if (!addressesFree(placeholder))
        return false;
    bool written = false;
    {
        // The member, its software members, the members beside it, their
        // rows and their group's controls reach the disk in one commit: a
        // row the database refuses, a step that throws or a full disk
        // stores nothing of them.
        TStoreTogether together(*DataModuleKVS);
        try {
            written = write();
        } catch (const std::exception &e) {
            together.Fail();
            DataSet &m = *DataModuleKVS->cdsMembers;
            // An exception can leave the shared dataset in the middle of an edit or insert.
            // Cancelling throws the half-filled row away, so a later save does not pick it up.
            if (m.active() && m.state() != trv::DataSetState::Browse)
                m.cancel();
            trv::logException(QStringLiteral("TAddMember.CreateIt"), e);
        }
        if (!written)
            together.Fail();
        // Commit() stands on the left so that it runs after a failure as well; the result is true
        // only when both the writing and the commit succeeded.
        written = together.Commit() && written;
    }
    // The ids were reserved for this one attempt; after it the members themselves tell what is
    // taken.
    m_runIds.clear();
    if (!written)
        return false;
    // Read again once stored, as a save of the members with its query.
    TOpenDataSets::MembersSave(true);

    if (placeholder) {
        // Cleared only after the member is stored: when storing fails the flag stays set, and a
        // second try still completes the placeholder instead of adding a new member.
        BusDecoder->Search4QMBR = false;
        DataModuleKVS->cdsMembers->locate(QStringLiteral("MEMBERID"), {TryID});
        accept();
    } else {
        // The dialog stays open for the next member, with the address moved on from the one just
        // used and the cursor in the name.
        SearchNextAddress();
        edMemberName->setFocus();
    }
    if (memberlist::Exists()) {
        // TryID is the main member, also when a second member, zones or dimmers were written after
        // it, so the list ends on the member the user asked for.
        ZavCStuff::instance().SelectedMember = TryID;
        memberlist::LocateTheMember();
        memberlist::FillMembersGrid();
    }
    showCreated();
    return true;
}

bool TAddMember::write()
{
    // Inside the caller's group: the members are applied, not read again
    // (the caller reads them once the group is stored).
    TDataModuleKVS &dm = *DataModuleKVS;
    DataSet &m = *dm.cdsMembers;
    const bool placeholder = BusDecoder && BusDecoder->Search4QMBR;
    const TAddMemberType &t = *m_type;
    // Null for types with values of their own and when the tile screen has no defaults for this
    // member type. The table's own fields and rows are used then, which for a tile type means
    // none.
    const TTypeDefaults *tileDefaults = t.tileDefaults ? TAddNewMember::DefaultsOf(CreatingMemberInteger) : nullptr;
    const QString name = edMemberName->text();
    const QString info = edAdditionalInfo->text();
    const QString power = edPowerInfo->text();
    const int g = edMemberGroup->value();
    const int a = edMemberAddress->value();

    // The ids, all before anything is written.
    m_runIds.clear();
    if (placeholder) {
        // The placeholder keeps its id; it is edited in place.
        TryID = ACID;
        m_runIds.insert(TryID);
    } else {
        TryID = DialogMemberID(g, a, name);
        // On a clash the leading number moves up by 1 to 1000 and the rest of the text stays:
        // "2015..." with a draw of 250 becomes "2265...". If that is taken as well, freeId() asks
        // the generator.
        if (idTaken(TryID)) {
            const QString rest = TryID.mid(QString::number(g * 1000 + a).size());
            TryID = QString::number(g * 1000 + int(QRandomGenerator::global()->bounded(1, 1001)) + a) + rest;
        }
        TryID = freeId(TryID);
    }
    // Needed before the first row is written, because the two members of a pair refer to each
    // other: each gets the id of the other in SCREENID.
    QString secondId;
    if (t.extra == TExtra::Second) {
        const int g2 = edRolMemberGroup->value();
        const int a2 = edRolMemberAddress->value();
        secondId = DialogMemberID(g2, a2, edRolMemberName->text());
        if (idTaken(secondId)) {
            const QString rest = secondId.mid(QString::number(g2 * 1000 + a2).size());
            secondId = QString::number(g2 * 1000 + int(QRandomGenerator::global()->bounded(1, 1001)) + a2) + rest;
        }
        secondId = freeId(secondId);
    }
    // No clock in these ids: group 4, address 10, offset 5, "Woonkamer" and QNV_151 give
    // "4015WoonkaQNV_15". The offset keeps the ids of one run apart, and freeId() replaces one
    // that an earlier member already has.
    auto extraId = [&](int n) {
        return freeId(QString::number(g * 1000 + a + n) + name.left(6) + CreatingVersion.left(6));
    };

    // A placeholder taken in keeps the firmware its module answered
    // ("SWC_7"), when the type chosen is the one that answer gave; the
    // type's usual version would make the version check fail.
    const QString version = placeholder && ACMemberType.startsWith(CreatingMember + QLatin1Char('_'))
                                && ZavCStuff::VersionNrFromText(ACMemberType) != ZavCStuff::NoVersionNr
                            ? ACMemberType
                            : CreatingVersion;

    // The member itself.
    auto fill = [&] {
        // The order matters: common values and zeroes first, then the tile defaults, then the
        // type's own fields, each allowed to overwrite the one before.
        setCommon(m, TryID, name, g, a, version, CreatingMemberInteger, info, power);
        if (tileDefaults)
            setFields(m, tileDefaults->fields);
        setFields(m, t.fields);
        for (int n = 1; n <= t.presets; ++n)
            m.fieldByName(QStringLiteral("STRVAL%1").arg(n)).setValue(projectPreset(dm, n));
        // With no button checked the member gets 2.
        if (t.pins)
            m.fieldByName(QStringLiteral("PINS")).setValue(ch6->isChecked() ? 6 : ch4->isChecked() ? 4 : 2);
        if (!secondId.isEmpty())
            m.fieldByName(QStringLiteral("SCREENID")).setValue(secondId);
    };
    if (placeholder) {
        // Brings the cursor to the placeholder's row. MEMBERID is written with the same value, so
        // the row stays inside the filter during the edit.
        m.setFilter(trv::filters::equals(QStringLiteral("MemberID"), ACID));
        m.setFiltered(true);
        const bool found = !m.isEmpty();
        try {
            trv::writeRow(m, found ? trv::RowWrite::Edit : trv::RowWrite::Append, fill);
        } catch (...) {
            // The filter must come off on this path as well, or the shared dataset would keep
            // showing one row; the exception then goes on to CreateIt(), which undoes the group.
            m.setFiltered(false);
            throw;
        }
        m.setFiltered(false);
        // The member was appended under the placeholder's id in that case, so nothing the user
        // typed is lost; the log tells that the expected row was missing.
        if (!found)
            trv::logError(QStringLiteral("TAddMember.CreateIt"), QStringLiteral("placeholder not found: ") + ACID);
    } else {
        m.setFiltered(false);
        trv::writeRow(m, trv::RowWrite::Append, fill);
    }
    // The member goes to the database before the rows that name its id are made.
    TOpenDataSets::MembersSave(false);
    // Follows the last member written in this method; the info texts at the end go to that one.
    QString lastOwn = TryID;

    if (m.locate(QStringLiteral("MEMBERID"), {TryID})) {
        if (t.extra == TExtra::SoftwareMembers) {
            // Two software members for the first two presets, each pointing
            // at the sensor, saved with it.
            for (int n = 1; n <= 2; ++n) {
                // A preset "Dag" and a sensor "Gang" give "Dag - Gang". An empty id means no
                // member was made; the loop then goes on with the other preset.
                const QString id = dm.CreateANewVirtM(projectPreset(dm, n) + QStringLiteral(" - ") + name, false, 10);
                if (id.isEmpty())
                    continue;
                auto c = m.clone(true);
                if (c->locate(QStringLiteral("MEMBERID"), {id}))
                    trv::writeRow(*c, trv::RowWrite::Edit,
                                  [&] { c->fieldByName(QStringLiteral("SCREENID")).setValue(TryID); });
            }
            TOpenDataSets::MembersSave(false);
            // Puts the cursor back on the sensor after the software members were made and saved,
            // before its default rows are created.
            m.locate(QStringLiteral("MEMBERID"), {TryID});
        }
        const TRoutine rows = tileDefaults ? tileDefaults->rows : t.rows;
        if (rows != TRoutine::None)
            createmodules::CreateDefaultRows(rows, TryID);
        // For ana_ this is put off until its dimmers exist; see the OrtelDim case below.
        if (tileDefaults ? tileDefaults->groupControls : (t.groupControls && t.extra != TExtra::OrtelDim))
            dm.CreateGlw1KAddMembers(g);
    } else {
        trv::logError(QStringLiteral("TAddMember.CreateIt"),
                      QStringLiteral("Deze memberdetails worden niet aangemaakt: ") + TryID);
    }

    // The members written beside it.
    switch (t.extra) {
    case TExtra::Second: {
        // Its info texts stay empty here; as the last member written it receives them in the final
        // step.
        appendExtra(dm, [&](DataSet &c) {
            setCommon(c, secondId, edRolMemberName->text(), edRolMemberGroup->value(), edRolMemberAddress->value(),
                      CreatingVersion, CreatingMemberInteger, QString(), QString());
            setFields(c, t.secondFields);
            c.fieldByName(QStringLiteral("SCREENID")).setValue(TryID);
        });
        TOpenDataSets::MembersSave(false);
        // Default rows are made only when the second member can be found after the save.
        if (m.locate(QStringLiteral("MEMBERID"), {secondId}) && t.rows != TRoutine::None)
            createmodules::CreateDefaultRows(t.rows, secondId);
        lastOwn = secondId;
        break;
    }
    case TExtra::Zones:
        for (int k = 0; k <= 6; ++k) {
            // The offset runs 5, 7, 9 up to 17 and equals the fifth value set below. For k = 0 the
            // zone is "Zone 2" at address a + 1 with values 5 and 1; for k = 6 it is "Zone 8" at a
            // + 7 with 17 and 7.
            const QString id = extraId(5 + 2 * k);
            appendExtra(dm, [&](DataSet &c) {
                setCommon(c, id, name + QStringLiteral(" Zone ") + QString::number(k + 2), g, a + k + 1,
                          t.zoneVersion, t.zoneType, info, power);
                setFields(c, modInfo({1, 2, 3, 4, 5 + 2 * k, k + 1}));
            });
            lastOwn = id;
        }
        // One save for all seven zones, which appendExtra() has collected until here.
        TOpenDataSets::MembersSave(false);
        break;
    case TExtra::OrtelDim:
        // Thirty dimmers, at addresses 2 to 31, each named after its address by OrtelDimName().
        for (int x = 2; x <= 31; ++x) {
            const QString id = extraId(x);
            appendExtra(dm, [&](DataSet &c) {
                setCommon(c, id, TDataModuleKVS::OrtelDimName(x), g, x, QStringLiteral("SDim"), 19, info, power);
            });
            lastOwn = id;
        }
        TOpenDataSets::MembersSave(false);
        // After the save, so the dimmers of the group are stored before its controls are made.
        dm.CreateGlw1KAddMembers(g);
        break;
    case TExtra::None:
    case TExtra::SoftwareMembers:
        break;
    }

    // The info texts go to the last member this dialog wrote, not to a
    // group control made after it.
    if (m.locate(QStringLiteral("MEMBERID"), {lastOwn}))
        trv::writeRow(m, trv::RowWrite::Edit, [&] {
            m.fieldByName(QStringLiteral("ADDITIONALINFO")).setValue(info);
            m.fieldByName(QStringLiteral("POWERINFO")).setValue(power);
        });
    // Leaves the shared members dataset on this index and unfiltered for whoever uses it next,
    // whichever way was taken above.
    m.setIndexName(QStringLiteral("cdsMembersIndexGA"));
    m.setFiltered(false);
    TOpenDataSets::MembersSave(false);
    return true;
}

void TAddMember::showCreated()
{
    rectBottom->setStyleSheet(QStringLiteral("#rectBottom { background: #7FFF00; }"));
    // Uses the description from the type list, not the name the user typed. timerCreated wipes
    // both text and colour again.
    lblCreated->setText(QStringLiteral("Een ") + CreatingDescr + QStringLiteral(" is aangemaakt."));
    timerCreated->start();
}

void TAddMember::closed()
{
    memberlist::AddScreenClosed(QStringLiteral("TAddMember.FormClose"));
}
