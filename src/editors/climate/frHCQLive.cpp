// The heating and cooling sensor's live report: the Value, Settings and
// System words the module sends while the editor is shown, the refresh,
// and flipping a hibernate condition.
#include "bus/AnswerPlaces.h"
#include "editors/climate/frHCQ.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "editors/ConditionInvert.h"
#include "editors/climate/ClimateBars.h"
#include "editors/climate/ClimateSteps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MemberReports.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kHCQKey = QStringLiteral("HCQ");

QString degrees(int halves)
{
    return climate::HalfDegreeText(halves) + QStringLiteral("°C");
}

} // namespace

QPixmap TframeHCQ::StatePicture(bool on)
{
    return climate::DotPicture(20, on ? QColor(0x20, 0xC0, 0x40) : QColor(0xB0, 0xB0, 0xB0));
}

void TframeHCQ::wireLive()
{
    // The report's words reach this editor while it is the one shown; the
    // air-conditioning interface's editor takes its own. A report counts
    // when its closing System word names the member shown.
    auto shown = [] { return DataModuleKVS && DataModuleKVS->RetForm == kHCQKey; };
    ListenForReports(page, QStringLiteral("HCQShowTemp"), {TAnswerPlaces::Value, TAnswerPlaces::Settings},
                     Routes(shown, HCQValLSB, HCQValMSB, HCQValGR, HCQValAD, [this] { ShowTemp(); }));
}

void TframeHCQ::ClearLiveValues()
{
    for (QLabel *l : {lblMesTemp, lblHeatTemp, lblCoolTemp, lblShowComf})
        l->setText(QStringLiteral("--"));
    imgHeatOut->setPixmap(StatePicture(false));
    imgCoolOut->setPixmap(StatePicture(false));
}

void TframeHCQ::RefreshLiveValues()
{
    ClearLiveValues();
    live->Ask(page, QStringLiteral("RefreshLiveValues"), [] { dmBusConnection->SendStatus(true); });
}

void TframeHCQ::ShowTemp()
{
    page.Guard(QStringLiteral("ShowTemp"), [&] {
        if (!ReportOfMemberShown(HCQValGR, HCQValAD))
            return;
        live->Answered();
        // The three Settings words of one report name the same preset.
        if (!OnePreset())
            return;
        lblMesTemp->setText((HCQValMSB == 12 ? QStringLiteral("-") : QString()) + degrees(HCQValLSB));

        CurrentPreset = ValueOrderMSB1;
        if (CurrentPreset == 0)
            lblShowComf->setText(QStringLiteral("Manueel"));
        else if (CurrentPreset <= 8)
            lblShowComf->setText(trv::currentText(SharedMembers(), QStringLiteral("STRVAL") + QString::number(CurrentPreset)));

        const int difference = climate::MemberInt(QStringLiteral("MODINFO14"));
        lblHeatTemp->setText(ValueOrderLSB2 & 0x80 ? degrees(ValueOrderLSB1) : QStringLiteral("----"));
        lblCoolTemp->setText(ValueOrderLSB2 & 0x40 ? degrees(ValueOrderLSB1 + difference) : QStringLiteral("----"));

        // The module's difference is taken over; the module has it already.
        const int reported = ValueOrderLSB2 & 0x3F;
        if (reported != difference) {
            trv::DataSet *m = SharedMembers();
            // The settings tab, when it is made, shows it from the member.
            if (page.Edit(m, QStringLiteral("ShowTemp/Delta"), [&] { m->fieldByName(QStringLiteral("MODINFO14")).setAsInteger(reported); })
                && barDelta) {
                const TLoadingScope showing(Loading);
                barDelta->Load(reported);
            }
        }

        for (size_t k = 0; k < imgOO.size(); ++k) {
            const bool holds = (ValueOrderLSB3 & (1 << k)) != 0;
            imgOO[k]->setIcon(StatePicture(holds));
            imgOO[k]->setProperty("Tag", holds ? 1 : 0);
        }
        imgAndOut->setPixmap(StatePicture((ValueOrderLSB3 & 0x0F) == 0x0F));
        imgHeatOut->setPixmap(StatePicture((ValueOrderLSB3 & 0x10) != 0));
        imgCoolOut->setPixmap(StatePicture((ValueOrderLSB3 & 0x20) != 0));
    });
}

void TframeHCQ::InvertCondition(int condition)
{
    if (condition < 1 || condition > 4)
        return;
    FilterNr = climate::kConditionFilter;
    SetSectionFilter();
    RetLine = condition;
    if (!lines.FocusTheLine())
        return;
    const bool holds = imgOO[size_t(condition - 1)]->property("Tag").toInt() == 1;
    if (::InvertCondition(DataModuleKVS->SelDataSet, holds, page.Where(QStringLiteral("InvertCondition"))))
        RefreshLiveValues();
}
