/*
 * Sends the keypad's programming over the bus and derives the names and pictures shown for its
 * outputs. SoftToMod walks the action rows and then the member's settings fields, sending each
 * result under its line number. The methods share the data module's SelDataSet pointer and the
 * filter on cdsAQP: keypadLines sets the pointer, and SetOutputFilter filters whatever it points
 * at, so keypadLines must come first.
 */
#include "members/AQPSett.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uFindName.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

using trv::DataSet;

namespace {

constexpr int kFirstActionLine = 8;
constexpr int kFirstUnsentLine = 42;

int intOf(DataSet &ds, const QString &name)
{
    return ds.fieldByName(name).asInteger();
}

// The keypad's action lines, open and unfiltered, as SelDataSet.
DataSet &keypadLines(TDataModuleKVS &dm)
{
    DataSet &lines = *dm.cdsAQP;
    dm.SelDataSet = &lines;
    if (!lines.active())
        TOpenDataSets::AQPOpen();
    return lines;
}

} // namespace

void TAQPSett::SoftToMod()
{
    const QString where = QStringLiteral("TAQPSett.SoftToMod");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm || !dmBusConnection) {
        trv::logError(where, dm ? QStringLiteral("no bus link") : QStringLiteral("no data module"));
        return;
    }
    ZavBusConnection &bus = *dmBusConnection;
    try {
        DataSet &lines = keypadLines(*dm);
        // A filter left by SetOutputFilter would hide all but one output's lines, and the rest
        // would never be sent.
        lines.setFiltered(false);
        // From the first line numbered 8 or more, whichever of the lines
        // 2 to 7 the member has.
        lines.first();
        // This skip and the break at kFirstUnsentLine rely on rows in ascending ACTIONNR: a high
        // number in front would cut off the rows behind it.
        while (!lines.eof() && intOf(lines, QStringLiteral("ACTIONNR")) < kFirstActionLine)
            lines.next();
        while (!lines.eof()) {
            const int nr = intOf(lines, QStringLiteral("ACTIONNR"));
            if (nr >= kFirstUnsentLine)
                break;
            // A line switched off goes into the module empty.
            if (intOf(lines, QStringLiteral("ON_OFF")) == -1)
                bus.SendDataSetDetailACT(intOf(lines, QStringLiteral("Aad")),
                                         intOf(lines, QStringLiteral("Agr")) + intOf(lines, QStringLiteral("FUNCTION")), nr);
            else
                bus.SendDataSetDetailACT(0, 0, nr);
            lines.next();
        }
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/lines"), e);
    }
    // A try of its own, so that a failure among the action lines still lets the settings go out.
    try {
        DataSet &m = *dm->cdsMembers;
        for (int line = 2; line <= 5; ++line) {
            const int lo = 2 * (line - 2) + 1;
            bus.SendDataSetDetailACT(intOf(m, QStringLiteral("MODINFO%1").arg(lo)),
                                     intOf(m, QStringLiteral("MODINFO%1").arg(lo + 1)), line);
        }
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/settings"), e);
    }
}

void TAQPSett::SetOutputFilter(int SelOutput)
{
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm || !dm->SelDataSet)
        return;
    DataSet &ds = *dm->SelDataSet;
    try {
        if (SelOutput >= 1 && SelOutput <= 8) {
            const int first = 4 * SelOutput + 4;
            ds.setFilter(trv::filters::between(QStringLiteral("ActionNr"), first, first + 3));
        }
        ds.setFiltered(true);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAQPSett.SetOutputFilter"), e);
    }
}

TOutputName TAQPSett::LoadOutputNames()
{
    TOutputName names;
    TDataModuleKVS *dm = DataModuleKVS;
    // Without a data module the names stay empty; the defaults are not filled in either.
    if (!dm)
        return names;
    QString *out[5] = {&names.Out1, &names.Out2, &names.Out3, &names.Out4, &names.Out5};
    static const char *const defaults[5] = {"Uitgang 1 ", "Uitgang 2 ", "Uitgang 3 ", "Uitgang 4 ", "Belknop: "};
    // keypadLines redirects SelDataSet, so the caller's choice is kept here and put back at the
    // end, also after a caught exception.
    DataSet *saved = dm->SelDataSet;
    try {
        DataSet &lines = keypadLines(*dm);
        for (int k = 1; k <= 5; ++k) {
            SetOutputFilter(k);
            lines.first();
            // "**" is what the name finder gives for lines that switch nothing.
            const QString name = TFindName::GiveAName(false);
            *out[k - 1] = name.isEmpty() || name == QLatin1String("**") ? QString::fromLatin1(defaults[k - 1]) : name;
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TAQPSett.LoadOutputNames"), e);
    }
    // Fills the outputs that an exception left without a name.
    for (int k = 0; k < 5; ++k)
        if (out[k]->isEmpty())
            *out[k] = QString::fromLatin1(defaults[k]);
    dm->SelDataSet = saved;
    return names;
}

TOutImage TAQPSett::GetOutImages()
{
    TOutImage img;
    int *out[4] = {&img.OutImg1, &img.OutImg2, &img.OutImg3, &img.OutImg4};
    TDataModuleKVS *dm = DataModuleKVS;
    for (int k = 1; k <= 4; ++k) {
        // Stays 0 when there is no member row or the read fails, so output k then gets picture k.
        // One failing field does not affect the others.
        int v = 0;
        try {
            if (dm && dm->cdsMembers->active() && !dm->cdsMembers->isEmpty())
                v = intOf(*dm->cdsMembers, QStringLiteral("MODINFO%1").arg(k));
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TAQPSett.GetOutImages"), e);
        }
        *out[k - 1] = v == 0 ? k : v;
    }
    return img;
}
