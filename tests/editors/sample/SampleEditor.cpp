/*
 * Shows one member's name, parameter box and line count, writes the box back to the members table
 * and asks the module for a value. The constructor builds the widgets, the set-up routes the
 * answer once, and each activation refills the page from the current member. Loading is what the
 * fill and the box's handler share: it tells a fill from a user's click. A question runs as a
 * series that ends by its answer, by its time limit or without a link.
 */
#include "SampleEditor.h"

#include "bus/AnswerPlaces.h"
#include "bus/AskFlag.h"
#include "bus/BusSequence.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "shell/EditorRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::checkBox;
using trv::ui::label;

TframeSample::TframeSample(QWidget *owner) : QWidget(owner)
{
    auto *l = new QVBoxLayout(this);
    lblName = label(this, QStringLiteral("lblName"));
    cbParam1 = checkBox(this, QStringLiteral("cbParam1"), QStringLiteral("Parameter 1"), QStringLiteral("Eerste parameter"));
    lblLines = label(this, QStringLiteral("lblLines"));
    btnAsk = button(this, QStringLiteral("btnAsk"), QStringLiteral("Vraag"), QStringLiteral("Vraag de waarde aan de module"));
    lblAnswer = label(this, QStringLiteral("lblAnswer"));
    l->addWidget(lblName);
    l->addWidget(cbParam1);
    l->addWidget(lblLines);
    l->addWidget(btnAsk);
    l->addWidget(lblAnswer);
    connect(btnAsk, &QPushButton::clicked, this, [this] { btnAskClick(); });
    l->addStretch();
    // Bound once; it also fires when the fill sets the box.
    connect(cbParam1, &QCheckBox::toggled, this, [this] { cbParam1Change(); });
}

// Runs once per frame, however often it is shown again; a second run would add a second route for
// the same answer.
void TframeSample::CreateTheFrame()
{
    ++SetUps;
    // A frame lives as long as the main window: its answer is routed from
    // now until it closes or goes.
    page.Answer(TAnswerPlace{11, TAskFlag::Group(15), TAnswerPlaces::AfterSystem.rank}, QStringLiteral("SampleAsk"),
                SampleAsk, [this](const TAnswerWord &w) {
                    ++Answers;
                    lblAnswer->setText(QString::number(w.lsb));
                    // Ends the series' wait; without it the question would run into its time limit
                    // although the answer came.
                    seq.Answered();
                });
}

void TframeSample::btnAskClick()
{
    seq.Call(
           [this] {
               // Set before sending, so the flag already stands when the answer arrives.
               SampleAsk = true;
               // With no connection the step returns false and nothing is sent.
               return dmBusConnection && dmBusConnection->SendDS(20, true, 0);
           },
           QStringLiteral("question"))
        .AwaitAnswer(TAskFlag::AnswerWindowMs, QStringLiteral("answer"))
        .Start([this](const TBusSequence::TResult &r) {
            switch (r.end) {
            case TBusSequence::TEnd::Completed: Series << QStringLiteral("answered"); break;
            case TBusSequence::TEnd::TimedOut:
                Series << QStringLiteral("no answer");
                // Only a timeout replaces the shown value; the other ends leave the label alone.
                lblAnswer->setText(QStringLiteral("Geen antwoord"));
                break;
            case TBusSequence::TEnd::LinkFailed: Series << QStringLiteral("no link"); break;
            default: Series << QStringLiteral("stopped"); break;
            }
        });
}

void TframeSample::ActivateTheFrame()
{
    ++Activations;
    // Must stand before the box is set below, or the fill would be posted as a user's edit.
    const TLoadingScope loading(Loading);
    DataModuleKVS->RetForm = QStringLiteral("Sample");
    TOpenDataSets::SWCOpen();
    DataModuleKVS->SelDataSet = DataModuleKVS->cdsSWC;
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    lblName->setText(trv::currentText(m, QStringLiteral("NAME")));
    // Qt emits toggled only when the state really changes, so going from a ticked member to an
    // unticked one calls the handler, and equal values do not.
    cbParam1->setChecked(trv::currentBool(m, QStringLiteral("PARAM1")));
    // The action table follows the members' cursor: this member's lines.
    lblLines->setText(QString::number(DataModuleKVS->cdsSWC->recordCount()));
}

void TframeSample::cbParam1Change()
{
    if (Loading) {
        Changes << QStringLiteral("while loading");
        return;
    }
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    const bool on = cbParam1->isChecked();
    // A ticked box is stored as -1, a cleared one as 0. When the edit fails, as with a closed
    // table, the result is false and the change is noted as refused.
    if (page.Edit(m, QStringLiteral("cbParam1Change"),
                  [&] { m->fieldByName(QStringLiteral("PARAM1")).setAsInteger(on ? -1 : 0); }))
        Changes << QStringLiteral("posted");
    else
        Changes << QStringLiteral("refused");
}

void RegisterSampleEditors()
{
    TEditorKey row;
    row.keys = QStringList{QStringLiteral("Sample")};
    row.editorClass = QStringLiteral("TframeSample");
    row.place = TEditorPlace::Module;
    row.page = QStringLiteral("tiModSample");
    TEditorRegistry::Register(row, TEditorRegistry::Frame<TframeSample>(&TframeSample::CreateTheFrame,
                                                                        &TframeSample::ActivateTheFrame));
}
