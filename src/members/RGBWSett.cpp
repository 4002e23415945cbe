/*
 * Fills a member's RGBW tables with default or random values and turns a stored colour into one
 * number for showing it. The generators differ only in table, row limit and a small lambda;
 * generate() does the shared work of opening the table, locating the member, editing row by row
 * and saving. They work through the shared data module, so the member must be found in cdsMembers
 * before rows are touched. Reading a colour takes another path: TPalette supplies a
 * member-filtered cursor, LoadExampleColor checks the parts it finds there, and ExampleColor packs
 * them.
 */
#include "members/RGBWSett.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"

#include <QRandomGenerator>

using trv::DataSet;

namespace {

struct Color {
    int r, g, b, w;
};

// The factory palette, by colour number.
constexpr Color kPalette[36] = {
    {255, 0, 0, 0},     {0, 255, 0, 0},     {0, 0, 255, 0},     {0, 0, 0, 255},     {115, 117, 53, 0},
    {16, 48, 45, 0},    {190, 190, 224, 0}, {58, 124, 122, 0},  {185, 239, 67, 0},  {34, 48, 11, 0},
    {84, 53, 42, 0},    {191, 242, 199, 0}, {165, 206, 209, 0}, {96, 60, 39, 0},    {153, 33, 153, 0},
    {214, 158, 152, 0}, {76, 75, 79, 0},    {82, 106, 140, 0},  {70, 81, 56, 0},    {4, 4, 250, 48},
    {196, 162, 121, 0}, {11, 56, 56, 0},    {43, 132, 48, 0},   {52, 112, 52, 0},   {130, 125, 132, 0},
    {49, 51, 49, 0},    {29, 229, 36, 0},   {201, 201, 175, 0}, {196, 188, 195, 0}, {18, 145, 168, 0},
    {10, 31, 168, 0},   {132, 35, 170, 0},  {81, 149, 181, 0},  {234, 199, 168, 0}, {90, 158, 95, 0},
    {145, 29, 71, 0},
};

// The RandomPart hook replaces the generator when it is set. Without it the bound is exclusive, so
// parts run from 0 to 254 and 255 is not drawn.
int randomPart()
{
    return TRGBWSett::RandomPart ? TRGBWSett::RandomPart() : int(QRandomGenerator::global()->bounded(255));
}

// Writes the four colour parts only; the row must already be in edit, and name or intensity are
// left to the calling lambda.
void setColor(DataSet &ds, const Color &c)
{
    ds.fieldByName(QStringLiteral("RED")).setValue(c.r);
    ds.fieldByName(QStringLiteral("GREEN")).setValue(c.g);
    ds.fieldByName(QStringLiteral("BLUE")).setValue(c.b);
    ds.fieldByName(QStringLiteral("WHITE")).setValue(c.w);
}

Color randomColor()
{
    // Separate initialised variables fix the drawing order as red, green, blue, then white, so a
    // RandomPart hook that returns a set sequence gives a predictable colour.
    const int r = randomPart(), g = randomPart(), b = randomPart();
    return {r, g, b, randomPart()};
}

enum class AfterEdit {
    Save,       // apply the changes
    SaveReopen, // apply, close and open again
};

// The frame of every generator: open the table, locate the member (the
// table then shows its rows), hand each of its rows from position `skip`
// up to maxRows to edit() inside edit/post, and save. logNotFound: a
// missing member is logged. edit(row, position, row count) returns false
// to leave the rows from there unchanged.
template<typename Edit>
void generate(const char *method, const QString &memberId, const char *table, bool logNotFound, int maxRows,
              Edit edit, AfterEdit after = AfterEdit::Save, int skip = 0)
{
    const QString where = QStringLiteral("TRGBWSett.") + QLatin1String(method);
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm) {
        trv::logError(where, QStringLiteral("no data module"));
        return;
    }
    DataSet *ds = dm->DataSetByName(QLatin1String(table));
    if (!ds)
        return;
    try {
        if (!ds->active())
            TOpenDataSets::OpenADataSet(ds);
        DataSet &members = *dm->cdsMembers;
        // Locating moves the shared members cursor, and it is not moved back afterwards. A member
        // that is not found returns from here, before the save at the end.
        if (!members.active() || !members.locate(QStringLiteral("MEMBERID"), {memberId})) {
            if (logNotFound)
                trv::logError(where + QStringLiteral("/did not locate"), memberId);
            return;
        }
        // Taken after the locate, so it counts the rows shown for this member, and before the
        // loop, so each edit() call gets the same number.
        const int count = ds->recordCount();
        trv::logInfo(QStringLiteral("RecordCount: %1").arg(count));
        ds->first();
        for (int i = 0; i < skip && !ds->eof(); ++i)
            ds->next();
        // The position i starts at skip, not at 0, so edit() sees the real row position. A table
        // with fewer rows than maxRows ends the loop early; no rows are added.
        for (int i = skip; i < maxRows && !ds->eof(); ++i) {
            ds->edit();
            try {
                if (!edit(*ds, i, count)) {
                    // Takes only the current row out of edit; rows posted before it keep their new
                    // values and are still saved below.
                    ds->cancel();
                    break;
                }
                ds->post();
            } catch (...) {
                // A row left in edit would stay open on the shared dataset, so it is cancelled
                // before the exception goes on to the outer handler. The state test skips the
                // cancel when the row is no longer being edited.
                if (ds->state() != trv::DataSetState::Browse)
                    ds->cancel();
                throw;
            }
            ds->next();
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
    // Also reached after an exception was logged above, so rows posted before the failure are
    // saved.
    TOpenDataSets::SaveADataSet(ds, after == AfterEdit::SaveReopen);
}

// Gives the same values to each of the member's rows, four at most, ignoring their position. A
// missing member is passed over without a log line.
template<typename Set>
void settingsRow(const char *method, const QString &memberId, const char *table, Set set)
{
    generate(method, memberId, table, false, 4, [&](DataSet &ds, int, int) {
        set(ds);
        return true;
    });
}

void setAll(DataSet &ds, std::initializer_list<std::pair<const char *, int>> values)
{
    for (const auto &v : values)
        ds.fieldByName(QLatin1String(v.first)).setValue(v.second);
}

} // namespace

void TRGBWSett::GenerateDefaultColors(const QString &RGBWModule)
{
    trv::logInfo(QStringLiteral("Creating Default Colors for: ") + RGBWModule);
    generate("GenerateDefaultColors", RGBWModule, "cdsRGBWC", true, 36, [](DataSet &ds, int i, int count) {
        // A palette that is not complete is left as it is.
        if (count != 36)
            return false;
        // The row limit of 36 equals the palette size, which keeps i a valid index.
        setColor(ds, kPalette[i]);
        ds.fieldByName(QStringLiteral("COLORNAME")).setValue(QStringLiteral("Color %1").arg(i));
        return true;
    });
}

void TRGBWSett::GenerateRandomColors(const QString &RGBWModule)
{
    // Unlike the default colours this has no row count check: a member with 10 rows gets 10 random
    // colours, named Color 0 to Color 9.
    generate("GenerateRandomColors", RGBWModule, "cdsRGBWC", true, 36, [](DataSet &ds, int i, int) {
        setColor(ds, randomColor());
        ds.fieldByName(QStringLiteral("COLORNAME")).setValue(QStringLiteral("Color %1").arg(i));
        return true;
    }, AfterEdit::SaveReopen);
}

void TRGBWSett::GenerateDefaultSferen(const QString &RGBWModule)
{
    // Scene 0 keeps its values; scenes 1-8 take palette colours 0-7.
    generate("GenerateDefaultSferen", RGBWModule, "cdsRGBWS", true, 9, [](DataSet &ds, int i, int) {
        // Relies on the skip of 1 passed below: with i = 0 the index would be -1. Row 1 takes
        // palette colour 0 and intensity 20, row 8 takes colour 7 and intensity 90.
        setColor(ds, kPalette[i - 1]);
        ds.fieldByName(QStringLiteral("INTENSITY")).setValue(10 * i + 10);
        return true;
    }, AfterEdit::Save, 1);
}

void TRGBWSett::GenerateRandomSferen(const QString &RGBWModule)
{
    generate("GenerateRandomSferen", RGBWModule, "cdsRGBWS", true, 9, [](DataSet &ds, int i, int) {
        setColor(ds, randomColor());
        // No row is skipped here, so scene 0 is overwritten too. Intensity runs from 20 in row 0
        // to 100 in row 8.
        ds.fieldByName(QStringLiteral("INTENSITY")).setValue(10 * (i + 1) + 10);
        return true;
    });
}

void TRGBWSett::GenerateDefaultFlashes(const QString &RGBWModule)
{
    // Flash k alternates the palette colours 2k + 26 and 2k + 27: pairs of
    // the last eight.
    generate("GenerateDefaultFlashes", RGBWModule, "cdsRGBWF", false, 4, [](DataSet &ds, int i, int) {
        // Rows count from 0 but k from 1: row 0 gives colours 28 and 29, row 3 gives 34 and 35,
        // the end of the palette.
        const int k = i + 1;
        setAll(ds, {{"COLOR1", 2 * k + 26}, {"COLOR2", 2 * k + 27}, {"ONTIME", 1}, {"OFFTIME", 1},
                    {"FLASHES1", 1}, {"FLASHES2", 1}, {"INTENSITY1", 100}, {"INTENSITY2", 100}});
        return true;
    });
}

void TRGBWSett::GenerateDefaultCameleon(const QString &RGBWModule)
{
    settingsRow("GenerateDefaultCameleon", RGBWModule, "cdsRGBWCameleon", [](DataSet &ds) {
        setAll(ds, {{"OVERFLOW", 10}, {"LEVELTIME", 10}, {"INTENSITY", 80}, {"RANDOM", 0}});
    });
}

void TRGBWSett::GenerateDefaultSurprise(const QString &RGBWModule)
{
    settingsRow("GenerateDefaultSurprise", RGBWModule, "cdsRGBWSurprise", [](DataSet &ds) {
        setAll(ds, {{"INTENSITY", 80}, {"WHITEFLOWING", 3}, {"MINTIME", 5}, {"MAXTIME", 10}});
    });
}

void TRGBWSett::GenerateDefaultConfig(const QString &RGBWModule)
{
    settingsRow("GenerateDefaultConfig", RGBWModule, "cdsRGBWConfig", [](DataSet &ds) {
        setAll(ds, {{"STARTCOLOR", 0}, {"STARTINTENSITY", 0}, {"NIGHTINTENSITY", 20}, {"MAXCOLOR", 35}});
    });
}

void TRGBWSett::GenerateDefaultDMX(const QString &RGBWModule)
{
    settingsRow("GenerateDefaultDMX", RGBWModule, "cdsRGBWDMX", [](DataSet &ds) {
        setAll(ds, {{"RED", 1}, {"GREEN", 2}, {"BLUE", 3}, {"WHITE", 4}, {"EXTRACHANNEL", 5}, {"EXTRAVALUE", 255}});
    });
}

// Returns the packed colour, or -1 after logging when the palette cannot be opened, the colour
// number is missing or a part is out of range. The palette is built inside the try because its
// constructor can throw.
qint64 TRGBWSett::LoadExampleColor(const QString &AMemberID, int AColorNr)
{
    try {
        const TPalette palette(AMemberID);
        DataSet &c = palette.Rows();
        if (!c.locate(QStringLiteral("COLORNR"), {AColorNr}))
            throw trv::Error(QStringLiteral("EDatabaseError"),
                             QStringLiteral("colour %1 of member %2 not found").arg(AColorNr).arg(AMemberID));
        // Checks each part by name before packing, so the log tells which field of which colour is
        // wrong; ExampleColor alone would only return -1.
        auto part = [&](const char *name) {
            const int v = c.fieldByName(QLatin1String(name)).asInteger();
            if (v < 0 || v > 255)
                throw trv::Error(QStringLiteral("ERangeError"),
                                 QStringLiteral("%1 %2 of colour %3 lies outside 0-255").arg(QLatin1String(name)).arg(v).arg(AColorNr));
            return qint64(v);
        };
        const qint64 w = part("WHITE"), r = part("RED"), g = part("GREEN"), b = part("BLUE");
        return ExampleColor(int(r), int(g), int(b), int(w));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TRGBWSett.LoadExampleColor"), e);
        return -1;
    }
}

TRGBWSett::TPalette::TPalette(const QString &AMemberID)
{
    // The master link is dropped so that the filter alone decides which rows are seen, whichever
    // member is current elsewhere.
    const auto onlyMember = [&AMemberID](DataSet &c) {
        c.clearMasterSource();
        c.setFilter(trv::filters::equals(QStringLiteral("MemberID"), AMemberID));
        c.setFiltered(true);
    };
    if (DataModuleKVS && DataModuleKVS->cdsRGBWC && DataModuleKVS->cdsRGBWC->active()) {
        // Filtering a clone leaves the filter and position of the shared table as they are for its
        // other users.
        m_cursor = DataModuleKVS->cdsRGBWC->clone(true);
        onlyMember(*m_cursor);
        m_rows = m_cursor.get();
        return;
    }
    // Used when the shared table is absent or not open. The private module is kept in a member
    // because m_rows points into it and must not outlive it.
    m_private = TDataModuleKVS::CreatePrivate();
    if (!m_private)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no data module"));
    DataSet &c = *m_private->cdsRGBWC;
    c.clearMasterSource();
    c.open();
    onlyMember(c);
    m_rows = &c;
}

TRGBWSett::TPalette::~TPalette()
{
    // The cursor on the shared table goes before anything it reads from.
    m_cursor.reset();
    m_private.reset();
}

// Packs the parts as four bytes, with inverted white on top, then red, green and blue. Pure red
// without white gives 255, 255, 0, 0, or 0xFFFF0000; full white makes the top byte 0.
qint64 TRGBWSett::ExampleColor(int red, int green, int blue, int white)
{
    for (int part : {red, green, blue, white})
        if (part < 0 || part > 255)
            return -1;
    // Widening to 64 bits before the shift matters: 255 << 24 does not fit a signed 32-bit int.
    // Valid results therefore stay non-negative and cannot be mistaken for the -1 above.
    return (qint64(255 - white) << 24) | (qint64(red) << 16) | (qint64(green) << 8) | qint64(blue);
}
