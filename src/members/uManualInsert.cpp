#include "members/uManualInsert.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/TRV_CStuff.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/EditorDispatch.h"
#include "shell/MainNavigation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kNoSense = QStringLiteral("Deze functie heeft hier geen zin");
const QString kProgramRefused = QStringLiteral("Functie Program is not allowed");

} // namespace

TManualInsert::TManualInsert(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ManualInsert"));
    setWindowTitle(QStringLiteral("Manuele ingave (Geavanceerd!)"));
    setModal(true);

    cbeFunction = trv::ui::comboBox(this, QStringLiteral("cbeFunction"));
    // The bus's function names, the same in every language.
    trv::ui::showsData(cbeFunction);
    cbeFunction->setEditable(true);
    cbeFunction->setInsertPolicy(QComboBox::NoInsert);
    cbeFunction->setMaxVisibleItems(15);
    spbGroup = trv::ui::named<QSpinBox>(this, QStringLiteral("spbGroup"));
    spbGroup->setRange(0, 15); // the bus has groups 0 to 15
    spbAddress = trv::ui::named<QSpinBox>(this, QStringLiteral("spbAddress"));
    spbAddress->setRange(0, 255);
    btnInsert = trv::ui::button(this, QStringLiteral("btnInsert"), QStringLiteral("Invoeren"));

    auto *form = new QFormLayout;
    form->addRow(trv::ui::label(this, QStringLiteral("Label1"), QStringLiteral("Functie")), cbeFunction);
    form->addRow(trv::ui::label(this, QStringLiteral("Label2"), QStringLiteral("Groep")), spbGroup);
    form->addRow(trv::ui::label(this, QStringLiteral("Label3"), QStringLiteral("Adres")), spbAddress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnInsert);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addStretch();
    all->addLayout(buttons);
    resize(320, 170);

    FormCreate();
    connect(cbeFunction, &QComboBox::currentIndexChanged, this, [this] { cbeFunctionChange(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
}

void TManualInsert::FormCreate()
{
    cbeFunction->clear();
    cbeFunction->addItems(ZavCStuff::instance().FunctionList);
    cbeFunction->setCurrentIndex(14); // "Data"
}

void TManualInsert::ShowModal()
{
    trv::ModalDialogTime modal;
    exec();
}

int TManualInsert::chosenFunction() const
{
    // The combo is editable: a typed text counts only when it is one of
    // the function names.
    const int i = cbeFunction->findText(cbeFunction->currentText(), Qt::MatchFixedString);
    return i >= 0 && i < 16 ? i : -1;
}

void TManualInsert::cbeFunctionChange()
{
    if (cbeFunction->currentIndex() == kProgramFunction)
        trv::prompts().message(kProgramRefused, trv::PromptKind::Warning);
}

void TManualInsert::btnInsertClick()
{
    const int fct = chosenFunction();
    if (fct < 0)
        return;
    if (fct == kProgramFunction) {
        // Refused: the dialog stays open for another choice.
        trv::prompts().message(kProgramRefused, trv::PromptKind::Warning);
        return;
    }
    if (!EditorLineShown()) {
        // Nothing to write into (the member list or Home is shown): said
        // so, and the dialog stays for another screen or to be closed.
        trv::prompts().message(kNoSense, trv::PromptKind::Warning);
        return;
    }
    bool written = false;
    try {
        trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->SelDataSet : nullptr;
        if (!ds || !ds->active() || ds->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no current line"));
        // writeRow cancels the row when a field is missing or the post
        // fails, so no half-written line stays in edit state.
        trv::writeRow(*ds, trv::RowWrite::Edit, [&] {
            ds->fieldByName(QStringLiteral("DataGr")).setValue(spbGroup->value());
            ds->fieldByName(QStringLiteral("DataAd")).setValue(spbAddress->value());
            ds->fieldByName(QStringLiteral("Function")).setValue(fct * 16);
            ds->fieldByName(QStringLiteral("ActionID")).setValue(QStringLiteral("DATAW"));
            ds->fieldByName(QStringLiteral("DataName")).setValue(QStringLiteral("Manueel ingevoerd"));
            ds->fieldByName(QStringLiteral("On_Off")).setValue(-1);
        });
        written = true;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TManualInsert.btnInsertClick"), e);
    }
    if (!written)
        trv::prompts().message(kNoSense);
    else
        ProgramTheLine();
    closeAndShowEditor();
}

bool TManualInsert::ProgramTheLine()
{
    const QString where = QStringLiteral("TManualInsert.ProgramTheLine");
    try {
        TDataModuleKVS *dm = DataModuleKVS;
        trv::DataSet *ds = dm ? dm->SelDataSet : nullptr;
        const datamod::TableDef *table = dm && ds ? dm->TableOf(ds) : nullptr;
        // Only a line that lives in a module's memory: a line of a member's
        // action table (the app designer's and the bus reactions' lines
        // are the program's own). The tables whose own post programs the
        // module (lighting, air conditioning) have done so already.
        const bool moduleLine = table && table->family == datamod::Family::Modules
            && table->masterDataSet.compare(QLatin1String("cdsMembers"), Qt::CaseInsensitive) == 0
            && table->afterPost == datamod::AfterPost::WriteThrough && ds->findField(QStringLiteral("ACTIONNR"))
            && ds->findField(QStringLiteral("MEMBERID"));
        if (!moduleLine)
            return false;
        const QString owner = trv::currentText(ds, QStringLiteral("MEMBERID"));
        std::unique_ptr<trv::DataSet> m = dm->cdsMembers->clone(true);
        if (owner.isEmpty() || !m->locate(QStringLiteral("MEMBERID"), {owner})) {
            trv::logError(where, QStringLiteral("the line's member %1 is not in the project").arg(owner));
            return false;
        }
        if (!dmBusConnection) {
            trv::logError(where, QStringLiteral("no bus link"));
            return false;
        }
        TBusMember member;
        member.MemberID = owner;
        member.Group = trv::currentInt(m.get(), QStringLiteral("GROUP"));
        member.Address = trv::currentInt(m.get(), QStringLiteral("ADDRESS"));
        member.MemberType = trv::currentInt(m.get(), QStringLiteral("MEMBERTYPE"));
        member.Version = trv::currentText(m.get(), QStringLiteral("VERSION"));
        // As every line is programmed: the member's programming step with
        // the line's data word. Without the network link the link lists the
        // member to be synchronised instead.
        const int line = trv::currentInt(ds, QStringLiteral("ACTIONNR"));
        const int lsb = trv::currentInt(ds, QStringLiteral("DATAAD"));
        const int msb = trv::currentInt(ds, QStringLiteral("DATAGR")) + trv::currentInt(ds, QStringLiteral("FUNCTION"));
        return dmBusConnection->SendProgramStep(member, lsb, msb, line);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

bool TManualInsert::EditorLineShown()
{
    if (!DataModuleKVS)
        return false;
    trv::DataSet *ds = DataModuleKVS->SelDataSet;
    if (!ds || !ds->active() || ds->isEmpty())
        return false;
    for (const char *field : {"ActionID", "DataGr", "DataAd", "Function", "On_Off"})
        if (!ds->findField(QString::fromLatin1(field)))
            return false;
    // The line belongs to the editor the key names, and that editor is on
    // the screen (not an editor left earlier for the member list or Home).
    const TEditorKey *row = FindEditorKey(DataModuleKVS->RetForm);
    TMainNavigation *nav = TMainNavigation::Instance();
    QWidget *page = row && nav ? nav->Dispatcher().page(row->page) : nullptr;
    return page && page->isVisibleTo(page->window());
}

void TManualInsert::closeAndShowEditor()
{
    accept();
    if (TMainNavigation *nav = TMainNavigation::Instance()) {
        try {
            nav->ActivateAFrame();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TManualInsert.btnInsertClick/ActivateAFrame"), e);
        }
    }
}
