/*
 * Shows a relay card that can only be tested and explained, not set up. The constructor builds the
 * fixed parts once: a header, a row of three test buttons and a read-only memo filled from
 * InfoLines. What depends on the selected member is done in ActivateTheForm, which narrows the
 * member list with MemberFilter and then puts the member's name in the header. The test buttons
 * and memo need no refresh there.
 */
#include "editors/legacy/frP_2.h"

#include "data/DataMod.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TframeP_2::TframeP_2(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeP_2"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    header = BuildEditorHeader(this, QStringLiteral("Relaiskaart P_2"), TEditorHelp());
    // Hidden after BuildEditorHeader has made it, because the header is the shared one and an
    // empty TEditorHelp is all this frame passes to it.
    header.imgProgSection->hide(); // nothing of the card can be programmed
    v->addWidget(header.row);

    auto *gbTest = trv::ui::named<QGroupBox>(this, QStringLiteral("gbTest"));
    gbTest->setTitle(QStringLiteral("Test"));
    auto *tl = new QVBoxLayout(gbTest);
    rectTestButtons = TestButtonRow(gbTest,
                                    {{TTestWord::Reset, QStringLiteral("Zend een Reset naar de module")},
                                     {TTestWord::Set, QStringLiteral("Zend een Set naar de module")},
                                     {TTestWord::Toggle, QStringLiteral("Zend een Toggle naar de module")}},
                                    false);
    tl->addWidget(rectTestButtons);
    v->addWidget(gbTest);

    memInfo = trv::ui::named<QPlainTextEdit>(this, QStringLiteral("memInfo"));
    memInfo->setReadOnly(true);
    // Each list entry becomes one paragraph of the memo, which wraps it to its width; an entry may
    // therefore be long but should hold no line break of its own.
    memInfo->setPlainText(InfoLines().join(QLatin1Char('\n')));
    // The stretch factor of 1 gives the memo the height that the header and test group leave over.
    v->addWidget(memInfo, 1);
}

TframeP_2::~TframeP_2() = default;

// The patterns go by the start of the version: "P_2*" takes in both "P_20/6" and "P_20/6T". A
// relay version with another beginning needs its own pattern here to appear in the list.
QString TframeP_2::MemberFilter()
{
    return VersionFilter({QStringLiteral("SWC*"), QStringLiteral("SWQ*"), QStringLiteral("P_1*"), QStringLiteral("P_2*")});
}

const QStringList &TframeP_2::InfoLines()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. The address ranges in the text follow from the switch count: 8 switches give 256
    // values, 0 to 255, and 6 give 64, 0 to 63.
    static const QStringList lines{
        QStringLiteral("Dit is een module uit het Ortelmax-tijdperk."),
        QStringLiteral("Deze kan niet ingesteld worden."),
        QStringLiteral("Ze worden in principe enkel gebruikt met 'Set', 'Reset' of 'Toggle'."),
        QStringLiteral("De status ervan kan niet opgevraagd worden!!"),
        QStringLiteral("Afhankelijk van de versie zou het kunnen dat je deze met timer kan aanspreken, maar dat kunnen we vanuit de "
                       "software niet bepalen."),
        QStringLiteral("Voor meer informatie moet je op de sticker van de module kijken."),
        QStringLiteral("Als het type eindigt op 'T', kan je de timer gebruiken, anders niet."),
        QStringLiteral("Deze module kan je in de software enkel wijzigen van naam."),
        QStringLiteral("De groep en adreswaarde kan je van hier uit niet aanpassen."),
        QStringLiteral("Dat moet je doen op de module zelf door het aanpassen van de dip-switchen."),
        QStringLiteral("We raden aan om deze zo weinig mogelijk aan te passen."),
        QStringLiteral("Deze modules zijn altijd meer dan 20j oud en stof en corrosie zouden hierbij roet in het eten kunnen gooien."),
        QStringLiteral("De adressering van de switches (binair) is als volgt af te lezen:"),
        QStringLiteral("De eerste 4 swichtes gaan over de groepwaarde"),
        QStringLiteral("De laatste 2 switches bepalen of deze relais meedoet in de groepsset of groepsreset (wordt in principe door "
                       "ons niet meer gebruikt)"),
        QStringLiteral("De swichtes ertussenin bepalen de adreswaarde. Het aantal hangt af van de versie van de module."),
        QStringLiteral("Als er dat 8 zijn, kan je van 0-255 gaan."),
        QStringLiteral("Als er dat 6 zijn, kan je van 0-63 gaan."),
    };
    return lines;
}

// Nothing to create beyond the constructor's work, but the registration takes this method's
// address.
void TframeP_2::CreateTheForm() {}

void TframeP_2::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [this] {
        // The short name, without the "Tframe" that the registered name carries.
        DataModuleKVS->RetForm = QStringLiteral("P_2");
        ShowMemberFamily(MemberFilter());
        // Read last, after the list has been narrowed, so the name comes from the row that is
        // current then.
        header.lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
    });
}
