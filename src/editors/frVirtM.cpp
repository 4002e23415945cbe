/*
 * Builds a page of fixed content and refreshes a small part of it on each activation. The
 * constructor stacks the header, a read-only explanation and a row of test buttons in one vertical
 * layout, keeping pointers to the parts used later. Activation works on the shared DataModuleKVS:
 * it records the page key, shows the member family and copies the current member's name into the
 * header. That name is read here only at activation, so a later change of current row does not
 * reach the label by itself.
 */
#include "editors/frVirtM.h"

#include "data/DataMod.h"
#include "platform/dataset/RowAccess.h"
#include "platform/ui/NamedWidgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TframeVirtM::TframeVirtM(QWidget *owner) : QWidget(owner)
{
    using namespace trv::ui;
    auto *v = new QVBoxLayout(this);
    // The page's header has no programming or QR image and its help image
    // no action.
    TEditorHeader h = BuildEditorHeader(this, QStringLiteral("Software Member"), TEditorHelp{});
    h.imgProgSection->hide();
    // h is a local set of pointers; the widgets outlive it because adding h.row to the layout
    // makes this page their owner. The members kept here are therefore never deleted by hand.
    lblOrigin = h.lblOrigin;
    lblModuleName = h.lblModuleName;
    imgHelp = h.imgHelp;
    v->addWidget(h.row);
    memInfo = named<QPlainTextEdit>(this, QStringLiteral("memInfo"));
    memInfo->setReadOnly(true);
    // Each empty entry becomes a blank line: "a", "", "b" joins to a, an empty line, then b.
    memInfo->setPlainText(InfoLines().join(QLatin1Char('\n')));
    memInfo->setMinimumHeight(220);
    v->addWidget(memInfo);
    // One word each, to the member, without clearing the bus monitor.
    rectTestButtons = TestButtonRow(
        this,
        {{TTestWord::Reset, QStringLiteral("Stuur de SoftwareMember aan met Reset")},
         {TTestWord::Set, QStringLiteral("Stuur de SoftwareMember aan met Set")},
         {TTestWord::Status, QString()},
         {TTestWord::Timer, QStringLiteral("Stuur de SoftwareMember aan met Timer. Of deze test al dan niet werkt, hangt af "
                                           "van hoe het gebruik van deze SoftwareMember voorzien is. -> Virtuele sturing")},
         {TTestWord::Toggle, QStringLiteral("Stuur de SoftwareMember aan met Toggle. Of deze test al dan niet werkt, hangt "
                                            "af van hoe het gebruik van deze SoftwareMember voorzien is.")}},
        false);
    v->addWidget(rectTestButtons);
    v->addStretch();
}

const QStringList &TframeVirtM::InfoLines()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid after
    // the function ends.
    static const QStringList lines = {
        QStringLiteral("Een SoftwareMember is geen echte module."),
        QStringLiteral("Het is een geheugenplaats waar je in kan bewaren wat je wil."),
        QString(),
        QStringLiteral("Stel dat je, via een Lichtsensor, wil aangeven dan het donker wordt, dan kan je in die Lichtsensor "
                       "een SoftwareMember voorzien die je 'Donker' noemt."),
        QStringLiteral("Als het dan echt donkerder wordt dan de lichtsterkte die je voorzien hebt, zet de Lichtsensor "
                       "'Donker' op de bus."),
        QStringLiteral("Alle andere modules die met die voorwaarde willen werken, weten dan dat het 'Donker' geworden is, "
                       "en kunnen daarmee aan de slag."),
        QString(),
        QStringLiteral("SoftwareMembers maak je aan zoveel je wil, ze worden in principe enkel gebruikt met 'Set' (waar) of "
                       "'Reset' (niet waar)."),
        QStringLiteral("Bij gevorderde programmering kan je ze ook met Toggle, Status of Timer bedienen;"),
    };
    return lines;
}

// Nothing is left to do here, as the constructor has already made the controls.
void TframeVirtM::CreateTheForm() {}

void TframeVirtM::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        DataModuleKVS->RetForm = QStringLiteral("VirtM");
        // The list of software members; the selection list's own name
        // search does not build on it, and the version indicator stays.
        ShowMemberFamily(VersionFilterInBrackets({QStringLiteral("VirtM*")}), false);
        // Read last, so the label follows the row that is current once the family list is shown.
        // If an earlier step throws, the label keeps its previous text.
        lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("NAME")));
    });
}
