#include "members/uManualInsert.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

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
    closeAndShowEditor();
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
