/*
 * Builds the editor page for a relay card and moves values between its widgets, the current row of
 * cdsMembers and the bus. build() makes the header, the parameter boxes, the shutter pairing and
 * the test buttons once; ActivateTheForm() then sets the texts and runs through SetTheTiles() and
 * SelectTheMember() to Refill(), which loads the row. Loading is shared by Refill() and the box
 * wiring, so that boxes ticked from the row can be told from boxes ticked by the user. Parameters
 * and reboot go out through dmBusConnection, and a missing link or a failed send ends as a log
 * entry.
 */
#include "editors/relay/frVintRel.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "editors/relay/ShutterLink.h"
#include "editors/relay/frSWC.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Texts of one box as UTF-8 literals. The position in the table is the link to the data: entry n -
// 1 belongs to PARAMn, so PARAM3 shows kCardParams[2], "Refresh aan". An entry added in the middle
// would shift the texts of the ones after it.
struct TParamText {
    const char *caption;
    const char *hint;
};
// The card's sixteen parameters (member type 228).
constexpr TParamText kCardParams[16] = {
    {"Uit bij opstart", "Vink UIT wanneer de module bij opstart moet inschakelen"},
    {"M/S_S/R", "M/S_S/R"},
    {"Refresh aan", "De module zendt zijn eigen toestand elke 9 minuten wanneer aangevinkt"},
    {"Niet invers", "Wanneer aangevint werkt de module invers"},
    {"M/S_T off", "Wanneer aangevinkt antwoordt de module niet meer op Toggle"},
    {"Reserve", "Reserve"},
    {"GroepsSet", "Vink aan wanneer de module moet reageren op groeps-Set"},
    {"GroepsReset", "Vink aan wanneer de module moet reageren op groeps-Reset"},
    {"And actief", "Aangevinkt = de AND-funtie is actief"},
    {"Or actief", "Aangevinkt =  de OR-functie is actief"},
    {"Inp actief", "Aangevinkt: de Inp aansluiting is actief: ZEKER NIET GEBRUIKEN!!"},
    {"Cyclus actief", "Aangevinkt de Cyclus-functie is actief"},
    {"Klok actief", "Aangevinkt = Klok actief ZEKER NIET GEBRUIKEN!!"},
    {"Verberg klok", "Aangevinkt = Verberg klok NIET GEBRUIKEN!!"},
    {"Input af", "Aangevinkt = Input af DEZE PARAMETER MOET ZEKER AAN STAAN!!!!!!!!!"},
    {"Reserve", "Reserve"},
};

} // namespace

TframeVintRel::TframeVintRel(QWidget *owner) : QWidget(owner)
{
    // All widgets and the shutter link exist once the constructor ends; Refill() and the handlers
    // use these pointers without a null check.
    build();
}

TframeVintRel::~TframeVintRel() = default;

bool TframeVintRel::ParameterTexts(int memberType, int paramNr, QString &caption, QString &hint)
{
    // Checked before the table is used, so that paramNr - 1 stays within 0..15. On a false return
    // caption and hint are left untouched.
    if (paramNr < 1 || paramNr > 16)
        return false;
    if (memberType == 228) {
        caption = QString::fromUtf8(kCardParams[paramNr - 1].caption);
        hint = QString::fromUtf8(kCardParams[paramNr - 1].hint);
        return true;
    }
    if (memberType == 229) {
        caption = hint = QStringLiteral("...");
        return true;
    }
    return false;
}

void TframeVintRel::build()
{
    using namespace trv::ui;
    auto *v = new QVBoxLayout(this);
    header = BuildEditorHeader(this, QStringLiteral("Vintrelais/Relaiskaart"),
                               TEditorHelp{QStringLiteral("Overzicht3.html"), THelpFiles::DataSheetAddress(QStringLiteral("SWC.pdf")),
                                           QStringLiteral("Schrijf gegevens naar de module"), QStringLiteral("DataSet Aanmaken"),
                                           [](const QString &id) { CreateOldLogicDataSet(id); }});
    connect(header.imgProgSection, &QPushButton::clicked, this, [this] { imgProgSectionClick(); });
    v->addWidget(header.row);

    auto *gbParams = named<QGroupBox>(this, QStringLiteral("gbParameters"));
    gbParams->setTitle(QStringLiteral("Parameters"));
    auto *pg = new QGridLayout(gbParams);
    for (int n = 1; n <= 16; ++n) {
        QString caption, hint;
        // The result can be ignored: type 228 with n in 1..16 always has texts.
        // setParameterTexts() replaces them later for the member that is really shown.
        ParameterTexts(228, n, caption, hint);
        QCheckBox *box = checkBox(gbParams, QStringLiteral("cbParameter%1").arg(n), caption, hint);
        cbParameter[size_t(n - 1)] = box;
        // Fills column by column, eight boxes each: box 1 lands at row 0, column 0, box 8 at row
        // 7, column 0, box 9 at row 0, column 1.
        pg->addWidget(box, (n - 1) % 8, (n - 1) / 8);
        // Gets the same Loading member that Refill() raises while it ticks the boxes from the row.
        WireParameterBox(box, n, Loading);
    }
    v->addWidget(gbParams);

    auto *gbRol = named<QGroupBox>(this, QStringLiteral("gbRol"));
    gbRol->setTitle(QStringLiteral("Koppeling"));
    auto *rl = new QVBoxLayout(gbRol);
    // The callback lets the link have the member selected anew, which refills the boxes and the
    // link's own controls as well.
    shutter = new TShutterLink(page, gbRol, QStringLiteral("P_1"), [this] { SelectTheMember(); });
    rl->addWidget(shutter->controls.row);
    v->addWidget(gbRol);

    rectTestButtons = TestButtonRow(this,
                                    {{TTestWord::Reset, QString()},
                                     {TTestWord::Set, QString()},
                                     {TTestWord::Status, TframeSWC::StatusHint()},
                                     {TTestWord::Toggle, TframeSWC::ToggleHint()}},
                                    true);
    btnSendReboot = button(rectTestButtons, QStringLiteral("btnSendReboot"), QStringLiteral("Reboot"),
                           QStringLiteral("Herstart de module"));
    // Position 4 counts from zero, so four layout items come before the reboot button. The cast is
    // unchecked: TestButtonRow() has to keep giving its row a QHBoxLayout.
    static_cast<QHBoxLayout *>(rectTestButtons->layout())->insertWidget(4, btnSendReboot);
    connect(btnSendReboot, &QPushButton::clicked, this, [this] { btnSendRebootClick(); });
    v->addWidget(rectTestButtons);
    v->addStretch();
}

void TframeVintRel::CreateTheForm()
{
    header.lblOrigin->setText(QStringLiteral("Vintrelais/Relaiskaart"));
}

void TframeVintRel::ActivateTheForm()
{
    DataModuleKVS->RetForm = QStringLiteral("P_1");
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        if (!DataModuleKVS->cdsOldLogic->active())
            TOpenDataSets::OldLogicOpen();
        // Set before SetTheTiles() runs, because SelectTheMember() takes the filter off whatever
        // dataset SelDataSet points at.
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsOldLogic;
    });
    setParameterTexts();
    SetTheTiles();
}

void TframeVintRel::setParameterTexts()
{
    const int type = trv::currentInt(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERTYPE"));
    for (int n = 1; n <= 16; ++n) {
        QString caption, hint;
        // Within 1..16 the answer depends on the type alone, so a refusal comes at n = 1 and no
        // box is left with a new text beside boxes with old ones.
        if (!ParameterTexts(type, n, caption, hint))
            return; // other types keep the texts they have
        cbParameter[size_t(n - 1)]->setText(caption);
        cbParameter[size_t(n - 1)]->setToolTip(hint);
    }
}

void TframeVintRel::SetTheTiles()
{
    // A failure while listing or selecting members is logged with its class and message and goes
    // no further, so activation still ends normally.
    try {
        ShowMemberFamily(TframeSWC::MemberFilter());
        SelectTheMember();
    } catch (const std::exception &e) {
        trv::logError(QStringLiteral("VintRel.SetTheTiles"),
                      QStringLiteral("\n") + trv::exceptionClassName(e) + QStringLiteral(", ") + QString::fromUtf8(e.what()));
    }
}

void TframeVintRel::SelectTheMember()
{
    HideVersionIndicator();
    // SelDataSet may be null; then there is no filter to take off and the refill goes on.
    if (trv::DataSet *sel = DataModuleKVS->SelDataSet)
        sel->setFiltered(false);
    Refill();
}

void TframeVintRel::Refill()
{
    // Has to stand before the first setChecked(): Qt emits toggled for each box whose state
    // changes, also when code changes it.
    const TLoadingScope loading(Loading);
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    for (int n = 1; n <= 16; ++n)
        cbParameter[size_t(n - 1)]->setChecked(trv::currentInt(m, QStringLiteral("PARAM%1").arg(n)) != 0);
    header.lblModuleName->setText(trv::currentText(m, QStringLiteral("NAME")));
    shutter->Show();
}

void TframeVintRel::imgProgSectionClick()
{
    // The test short-circuits, so a null link is never called; no link and a failed send give the
    // same log entry.
    if (!dmBusConnection || !dmBusConnection->SendParameters())
        trv::logError(page.Where(QStringLiteral("imgProgSectionClick")), QStringLiteral("the parameters were not sent"));
}

void TframeVintRel::mCreateDataSetClick()
{
    // Uses the same per-member function as the header's "DataSet Aanmaken" entry, so both ways
    // create the same kind of rows.
    CreateMissingRows([](const QString &id) { CreateOldLogicDataSet(id); }, page.Where(QStringLiteral("mCreateDataSetClick")));
}

void TframeVintRel::RemoveRolLink()
{
    shutter->RemoveRolLink();
}

void TframeVintRel::btnSendRebootClick()
{
    if (!dmBusConnection || !dmBusConnection->SendReboot(true))
        trv::logError(page.Where(QStringLiteral("btnSendRebootClick")), QStringLiteral("the reboot was not sent"));
}
