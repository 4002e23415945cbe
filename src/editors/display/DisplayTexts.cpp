/*
 * Finds single action rows of the member shown and reads or writes the text they hold, and looks
 * up the names another member gives its presets or sources. Work on rows goes through filtered
 * clones, so the cursor and filter an editor has on the same table do not move. Reading falls back
 * to empty or default texts and logs the error. Writing runs in a fixed order: edit the row, save
 * the table, then program the module.
 */
#include "editors/display/DisplayTexts.h"

#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/ModuleEditorSteps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"

namespace display {

namespace {

// Opens the table on first need and then checks again, because a null or still closed table must
// end in an exception. Callers catch it, in a try block or in the page's Guard.
trv::DataSet *table(const QString &name)
{
    trv::DataSet *ds = DataModuleKVS ? DataModuleKVS->DataSetByName(name) : nullptr;
    if (ds && !ds->active())
        TOpenDataSets::Open(name);
    if (!ds || !ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("table %1 is not open").arg(name));
    return ds;
}

QString shownMember()
{
    return trv::currentText(DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr, QStringLiteral("MEMBERID"));
}

// A cursor of its own on the one row actionNr of the member shown.
std::unique_ptr<trv::DataSet> rowOf(const QString &name, int actionNr)
{
    auto c = table(name)->clone(true);
    c->setFilter(trv::filters::allOf({trv::filters::equals(QStringLiteral("MemberID"), shownMember()),
                                      trv::filters::equals(QStringLiteral("ActionNr"), actionNr)}));
    c->setFiltered(true);
    c->first();
    return c;
}

} // namespace

QStringList TargetCaptions(const QString &memberId, const QStringList &defaults)
{
    QStringList captions = defaults;
    trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (memberId.isEmpty() || !members || !members->active())
        return captions;
    try {
        // Among all members: the editor's own list shows displays only.
        auto all = members->clone(true);
        if (!all->locate(QStringLiteral("MEMBERID"), {memberId}))
            return captions;
        for (int n = 1; n <= captions.size(); ++n) {
            const QString name = all->fieldByName(QStringLiteral("STRVAL") + QString::number(n)).asString();
            if (!name.isEmpty())
                captions[n - 1] = name;
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TargetCaptions"), e);
        // Gives the plain defaults, not captions, which may already hold some of the names when a
        // later field fails.
        return defaults;
    }
    return captions;
}

// An empty result can mean an empty text, a missing row or a logged error; the caller cannot tell
// them apart.
QString StoredText(const QString &name, int actionNr)
{
    try {
        auto row = rowOf(name, actionNr);
        return row->isEmpty() ? QString() : row->fieldByName(QStringLiteral("DATANAME")).asString();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("StoredText"), e);
        return QString();
    }
}

bool WriteText(const TEditorPage &page, const QString &name, int actionNr, const QString &text, int position)
{
    // Stays false when the lambda throws, so a missing row or failed edit ends here before
    // anything is saved or sent.
    bool stored = false;
    page.Guard(QStringLiteral("WriteText"), [&] {
        auto row = rowOf(name, actionNr);
        if (row->isEmpty())
            throw trv::Error(QStringLiteral("EDatabaseError"),
                             QStringLiteral("member %1 has no row %2: its text is not stored").arg(shownMember()).arg(actionNr));
        stored = page.Edit(row.get(), QStringLiteral("WriteText"), [&] {
            row->fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("DATAW"));
            row->fieldByName(QStringLiteral("DATANAME")).setAsString(text);
        });
    });
    if (!stored)
        return false;
    // A second cursor posts without the table's own write-through: applied
    // here, without reading the table again (that would move the editor's
    // cursor).
    TOpenDataSets::Save(name, false);
    // The text is already saved at this point, so false from a failed send does not mean that the
    // row is unchanged.
    return page.Guard(QStringLiteral("WriteText"), [&] { BusLink().Prog8CharText(text, position, 0); });
}

} // namespace display
