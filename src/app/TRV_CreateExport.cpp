/*
 * Builds the files of one export for the phone app and the touch panel and packs the phone files
 * into an archive. CreateQRExport takes one request at a time and queues the others; start then
 * runs PrepareDataSets, SaveDataSets and ZipExportFiles in that order. The steps hand over through
 * storage: the first updates the database rows, the second reads them again through a private data
 * module and writes XML, the third packs the folder. Failures are mostly logged and passed over,
 * so a build can finish with parts left as they were. The archive may be completed later, when a
 * home server answers or times out, and finish then starts the next request.
 */
#include "app/TRV_CreateExport.h"

#include "app/ExportLayouts.h"
#include "bus/DSClientClassesHGW.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/RowAccess.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteTask.h"
#include "platform/zip/ZipWriter.h"
#include "shell/StructureData.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <numeric>
#include <utility>
#include <optional>

using trv::DataSet;
using trv::FieldType;

namespace {

const QString kClass = QStringLiteral("ZavCreateExport");

QString where(const QString &method) { return kClass + QLatin1Char('.') + method; }

// Paths are made by appending directly, as in mobile/ plus the name, so the project folder has to
// end with a separator. An empty result is treated as no open project.
QString projectFolder() { return ZavTheLocations::instance().ProjDir; }

// Opens a table of a private instance without its master-detail link, in
// the order its query returned the rows (no index), so that editing a row
// never moves it while a loop walks the rows.
void openTable(DataSet *ds)
{
    structure::Open(ds, structure::Links::Off);
    ds->setIndexName(QString());
}

// Opens the table and shows only the rows of the export.
void openExportRows(DataSet *ds, int exportId)
{
    openTable(ds);
    ds->setFilter(trv::filters::equals(QStringLiteral("MTEXPORTID"), exportId));
    ds->setFiltered(true);
}

// The value as the field would store it (text cut to its width ...).
QVariant stored(DataSet &ds, trv::Field &f, const QVariant &v)
{
    // A value that cannot be converted comes back unchanged; the comparison in updateRow then
    // works with the raw value.
    QVariant out;
    return trv::coerceValue(ds.fieldDefs()[f.index()], v, out) ? out : v;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // An invalid value differs from a valid empty text, so changing one into the other counts as a
    // change. Two valid values are compared as text, which makes the number 5 equal to the text 5.
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || a.toString() == b.toString();
}

// Gives the current row these values and posts it, only when one of them
// differs from what the row holds: a build that changes nothing writes
// nothing.
void updateRow(DataSet &ds, const QList<QPair<QString, QVariant>> &values)
{
    // The comparison uses the value as the field would hold it. A 40 character name in a 30
    // character column would otherwise differ from its stored form at each build and be written
    // again each time.
    bool differs = false;
    for (const auto &[name, v] : values) {
        trv::Field &f = ds.fieldByName(name);
        if (!sameValue(f.value(), stored(ds, f, v)))
            differs = true;
    }
    if (!differs)
        return;
    // When one value differs the complete set is written, in a single edit and post.
    trv::writeRow(ds, trv::RowWrite::Edit, [&] {
        for (const auto &[name, v] : values)
            ds.fieldByName(name).setValue(v);
    });
}

// Holds back a table's write-through while the preparation walks its rows
// and applies what was posted and deleted in one go when it ends: one
// transaction for the table instead of one per row. A row the database
// refuses is logged (and stays unchanged there); the others are stored.
class BatchedWrites {
public:
    // The exchange takes both handlers away at once, so posts and deletes made during the walk are
    // not written through. The dataset must outlive this object, which holds a reference to it.
    BatchedWrites(DataSet &ds, QString at)
        : m_ds(ds), m_at(std::move(at)), m_post(std::exchange(ds.afterPost, nullptr)),
          m_delete(std::exchange(ds.afterDelete, nullptr))
    {
    }
    ~BatchedWrites()
    {
        // The handlers go back before anything that can return early or throw, so the dataset has
        // its normal write-through again in each case.
        m_ds.afterPost = m_post;
        m_ds.afterDelete = m_delete;
        // The destructor may run while another exception is on its way; one escaping from here
        // would end the program.
        try {
            if (m_ds.changeCount() == 0)
                return;
            const int refused = TDataModuleKVS::ApplyUpdates(m_ds);
            if (refused > 0)
                trv::logError(m_at, QStringLiteral("EDatabaseError: the database refused %1 change(s) of %2")
                                        .arg(refused)
                                        .arg(m_ds.name()));
        } catch (const std::exception &e) {
            trv::logException(m_at, e);
        }
    }
    // A second copy would restore the handlers and apply the changes twice.
    BatchedWrites(const BatchedWrites &) = delete;
    BatchedWrites &operator=(const BatchedWrites &) = delete;

private:
    DataSet &m_ds;
    QString m_at;
    DataSet::Handler m_post, m_delete;
};

// Runs one task of a step; a failure is logged under `at` and the step
// goes on with its next task.
template <class F> void guarded(const QString &at, F &&f)
{
    // Catches exceptions derived from std::exception; others pass through to the caller.
    try {
        f();
    } catch (const std::exception &e) {
        trv::logException(at, e);
    }
}

// Deletes the rows whose `field` holds none of the values in keep, each
// told by `say` before it goes. A row whose delete fails is logged under
// `at` and passed.
void deleteRowsNotIn(DataSet &ds, const QString &field, const QSet<QString> &keep, const QString &at,
                     const std::function<void(const QString &)> &say)
{
    // An empty keep set deletes each row of the filtered table.
    ds.first();
    while (!ds.eof()) {
        const QString value = ds.fieldByName(field).asString();
        if (keep.contains(value)) {
            ds.next();
            continue;
        }
        say(value);
        // After a successful delete the following row is current, so the loop must not step on. An
        // unchanged count shows that the delete failed; only then is the row passed, without which
        // the loop would try it forever.
        const int before = ds.recordCount();
        guarded(at, [&] { ds.remove(); });
        if (ds.recordCount() == before)
            ds.next();
    }
}

void ensureFolder(const QString &folder)
{
    // mkpath creates missing parent folders too and succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw trv::Error(QStringLiteral("EInOutError"), QStringLiteral("cannot create the folder ") + folder);
}

// Empties an output dataset for a new file.
void resetOutput(DataSet &out)
{
    // saveOutput closes the dataset after each file, so it normally has to be created again here
    // before it can be emptied.
    if (!out.active())
        out.createDataSet();
    out.setFiltered(false);
    out.setFilter(QString());
    out.emptyDataSet();
}

// Writes the output's rows as an XML data packet (beside the file, then
// renamed over it) and closes it. A failure is logged; the earlier file
// stays as it was.
void saveOutput(DataSet &out, const QString &file, const QString &at)
{
    try {
        out.mergeChangeLog();
        out.saveToFile(file);
    } catch (const std::exception &e) {
        trv::logException(at, e);
    }
    // Closes after a failure as well, so that the same output can be reset and used for the next
    // file.
    out.close();
}

// One output column filled from a source value: Booleans from non-zero,
// text cut to the column's width.
void copyValue(trv::Field &to, trv::Field &from)
{
    // The column keeps the empty state that append gave it, instead of turning a null into 0 or an
    // empty text.
    if (from.isNull())
        return;
    switch (to.dataType()) {
    case FieldType::Boolean: to.setAsBoolean(from.asLargeInt() != 0); break;
    // Cut in advance: a text of 50 characters for a column of 30 is written as its first 30
    // characters and raises no width error.
    case FieldType::String: to.setAsString(from.asString().left(to.size())); break;
    case FieldType::Blob: to.setAsBytes(from.asBytes()); break;
    default: to.setValue(from.value()); break;
    }
}

// Appends an output row filled from the source's current row: column i
// from source column from[i] (-1: left empty). A value that does not fit
// is logged and left empty.
void appendCopy(DataSet &out, DataSet &src, const std::vector<int> &from, const QString &at)
{
    // One bad value costs one column, because it is caught inside the loop. An exception from
    // append or post does leave this function, and the caller then cancels a row still in insert
    // state.
    out.append();
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i] < 0)
            continue;
        try {
            copyValue(out.field(int(i)), src.field(from[i]));
        } catch (const std::exception &e) {
            // The column name is added to the log position, since one row can fail in several
            // columns.
            trv::logException(at + QLatin1Char('/') + out.field(int(i)).fieldName(), e);
        }
    }
    out.post();
}

// An index past the end gives an empty text, so a short list still produces a line for each
// settings key.
QString at(const QStringList &l, int i) { return i < l.size() ? l[i] : QString(); }

// The home server's answers for the settings text.
struct ServerAnswers {
    QString ip, publicIp, busPort;
};

} // namespace

// ---------------------------------------------------------------------------

ZavCreateExport &ZavCreateExport::Instance()
{
    // Created at the first call and kept until the process ends. The server request and its timer
    // use this object as their context.
    static ZavCreateExport *instance = new ZavCreateExport();
    return *instance;
}

ZavCreateExport::ZavCreateExport(QObject *parent) : QObject(parent)
{
    setObjectName(kClass);
    // m_outputs owns the datasets and the members assigned below are plain pointers into it, valid
    // as long as this object lives.
    auto make = [this](const QString &name, appexport::Layout layout) {
        auto ds = std::make_unique<DataSet>(name);
        ds->setFieldDefs(appexport::LayoutFields(layout));
        // The outputs are rebuilt for each file and never applied to a database, so no change log
        // is needed.
        ds->setLogChanges(false);
        DataSet *p = ds.get();
        m_outputs.push_back(std::move(ds));
        return p;
    };
    using appexport::Layout;
    cdsOldNav = make(QStringLiteral("cdsOldNav"), Layout::Page);
    cdsOldBut = make(QStringLiteral("cdsOldBut"), Layout::Button);
    cdsOldSpeedBut = make(QStringLiteral("cdsOldSpeedBut"), Layout::Button);
    cdsOldCommBut = make(QStringLiteral("cdsOldCommBut"), Layout::Button);
    cdsOldAct = make(QStringLiteral("cdsOldAct"), Layout::Action);
    cdsOldSpeedAct = make(QStringLiteral("cdsOldSpeedAct"), Layout::Action);
    cdsOldCommAct = make(QStringLiteral("cdsOldCommAct"), Layout::Action);
    cdsOldRTC = make(QStringLiteral("cdsOldRTC"), Layout::Clock);
    cdsOldAddMembers = make(QStringLiteral("cdsOldAddMembers"), Layout::Member);
    cdsOldMembers = make(QStringLiteral("cdsOldMembers"), Layout::Member);
    cdsMTSettings = make(QStringLiteral("cdsMTSettings"), Layout::Settings);
}

QString ZavCreateExport::InvertText(const QString &AText)
{
    QString out(AText.size(), Qt::Uninitialized);
    // Flips all 16 bits of each UTF-16 unit: A, U+0041, becomes U+FFBE. Applying it twice gives
    // the original text back. Units from U+2000 to U+27FF land in the surrogate range D800 to
    // DFFF, which UTF-8 cannot carry, so ExportSettingsText replaces them beforehand.
    for (qsizetype i = 0; i < AText.size(); ++i)
        out[i] = QChar(char16_t(~AText[i].unicode()));
    return out;
}

QString ZavCreateExport::ArchivePath(const QString &AName)
{
    const QString dir = projectFolder();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("MobExports/") + AName + QStringLiteral(".zip");
}

bool ZavCreateExport::UsableName(const QString &AName)
{
    // The name becomes a folder under mobile and touch; a dot or two dots would mean the folder
    // itself or its parent.
    if (AName.isEmpty() || AName == QLatin1String(".") || AName == QLatin1String(".."))
        return false;
    // Separators would make one name into several path levels. Control characters below U+0020 and
    // U+007F are refused too, while a space is allowed.
    for (QChar c : AName)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// The build

void ZavCreateExport::CreateQRExport(int AExportID, Done done)
{
    // Builds share the output datasets and may still be waiting for a server, so a second one must
    // not start in between. Waiting requests run in the order they came.
    if (m_building) {
        trv::logInfo(where(QStringLiteral("CreateQRExport(%1)")).arg(AExportID)
                     + QStringLiteral(": waits for the build before it"));
        m_waiting.push_back({AExportID, std::move(done)});
        return;
    }
    start({AExportID, std::move(done)});
}

void ZavCreateExport::start(Request r)
{
    // From here each way out has to pass through finish; a plain return would leave m_building set
    // and later requests would wait forever.
    m_building = true;
    const int id = r.id;
    trv::logInfo(where(QStringLiteral("CreateQRExport(%1)").arg(id)));
    TExportResult result;
    result.ExportID = id;
    const QString dir = projectFolder();
    if (dir.isEmpty()) {
        trv::logError(where(QStringLiteral("CreateQRExport")), QStringLiteral("no project is open"));
        finish(result, r.done);
        return;
    }
    // A failure here does not stop the build: writeFolder tries again to create the complete path
    // for each destination.
    guarded(where(QStringLiteral("CreateQRExport/Folders")), [&] {
        ensureFolder(dir + QStringLiteral("mobile"));
        ensureFolder(dir + QStringLiteral("touch"));
    });
    QString name;
    try {
        // The private module lives only inside this try block; the name is copied out of it, and
        // the later steps open modules of their own.
        std::unique_ptr<TDataModuleKVS> p = structure::PrivateModule();
        openTable(p->cdsMTExport);
        // Checked before any file is touched, so an unknown id ends the build with a result that
        // carries just the ExportID.
        if (!p->cdsMTExport->locate(QStringLiteral("MTEXPORTID"), {id})) {
            trv::logError(where(QStringLiteral("CreateQRExport")), QStringLiteral("Locate fail from ExportID") + QString::number(id));
            finish(result, r.done);
            return;
        }
        name = p->cdsMTExport->fieldByName(QStringLiteral("NAAM")).asString();
    } catch (const std::exception &e) {
        trv::logException(where(QStringLiteral("CreateQRExport")), e);
        finish(result, r.done);
        return;
    }
    // Tested before the paths are formed, since the name is inserted into them unchanged.
    if (!UsableName(name)) {
        trv::logError(where(QStringLiteral("CreateQRExport")),
                      QStringLiteral("the export name '%1' cannot name a folder; nothing is written").arg(name));
        finish(result, r.done);
        return;
    }
    result.Name = name;
    result.AppFolder = dir + QStringLiteral("mobile/") + name + QLatin1Char('/');
    result.TouchFolder = dir + QStringLiteral("touch/") + name + QLatin1Char('/');
    result.Archive = ArchivePath(name);
    trv::logInfo(QStringLiteral("CreateQRExport: ") + name);
    // The order matters: SaveDataSets reads the rows this step has stored in the database, and the
    // archive is filled from the mobile folder that SaveDataSets writes.
    PrepareDataSets(name, id);
    SaveDataSets(name, id);
    // The callback can run before this call returns, or later from the event loop in home-server
    // mode. It therefore holds copies of the result and of done, and m_building stays set until it
    // runs.
    ZipExportFiles(name, [this, result, done = r.done](bool written) mutable {
        result.ArchiveWritten = written;
        finish(result, done);
    });
}

void ZavCreateExport::finish(const TExportResult &result, const Done &done)
{
    // Cleared before done is called, so that a handler asking for another export gets it started
    // at once and not queued.
    m_building = false;
    if (done) {
        try {
            done(result);
        } catch (const std::exception &e) {
            trv::logException(where(QStringLiteral("CreateQRExport/Done")), e);
        }
    }
    // Tested again because done may have begun a new build; the queue then waits for the finish of
    // that one.
    if (!m_building && !m_waiting.empty()) {
        // Moved out and removed from the queue before start, which can reach finish again within
        // the same call and look at the front of the queue.
        Request next = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(std::move(next));
    }
}

// ---------------------------------------------------------------------------
// Preparation: the export's rows in step with the members they point to

void ZavCreateExport::PrepareDataSets(const QString &AName, int AExportID)
{
    // The steps depend on each other: the pages supply the set of screens, the buttons are checked
    // against it and supply the set of button names, and the action lines are checked against
    // that. Each step is guarded, so a failure is logged and the next step still runs.
    const QString w = where(QStringLiteral("PrepareDataSets"));
    trv::logInfo(QStringLiteral("PrepareDataSets: %1, %2").arg(AExportID).arg(AName));
    // Runs on the shared module, and before the private one is opened to read the preset texts for
    // the settings row.
    guarded(w + QStringLiteral("/CheckPresetTexts"), [] {
        if (DataModuleKVS)
            DataModuleKVS->CheckPresetTexts();
    });
    std::unique_ptr<TDataModuleKVS> p;
    try {
        p = structure::PrivateModule();
        openTable(p->cdsMembers);
        p->CreateDictionaries();
        openTable(p->cdsMTExport);
        openTable(p->cdsProjS);
        // Leaving here changes no rows; start still goes on to write the files from what is
        // stored.
        if (!p->cdsMTExport->locate(QStringLiteral("MTEXPORTID"), {AExportID})) {
            trv::logError(w, QStringLiteral("Locate fail from ExportID%1, %2").arg(AExportID).arg(AName));
            return;
        }
    } catch (const std::exception &e) {
        trv::logException(w, e);
        return;
    }
    DataSet &members = *p->cdsMembers;
    // Success leaves the members dataset on the row found, and the steps below read NAME, GROUP
    // and ADDRESS from there. Its fields may be used only directly after a true result. An empty
    // id is refused without a search.
    auto findMember = [&](const QString &id) {
        return !id.isEmpty() && members.locate(QStringLiteral("MEMBERID"), {id});
    };

    // The settings row of iPhoneSettings.xml: client name and preset names.
    guarded(w + QStringLiteral("/Settings"), [&] {
        // This dataset belongs to the object and not to the private module, so the row filled here
        // is still there when SaveDataSets writes it to a file.
        DataSet &s = *cdsMTSettings;
        if (!s.active())
            s.createDataSet();
        DataSet &proj = *p->cdsProjS;
        proj.first();
        trv::writeRow(s, trv::RowWrite::Edit, [&] {
            s.fieldByName(QStringLiteral("ProjectName")).setAsString(trv::currentText(&proj, QStringLiteral("UNAAM")));
            // PRESET1 to PRESET8 of the project go to Comfort1 to Comfort8.
            for (int i = 1; i <= 8; ++i)
                s.fieldByName(QStringLiteral("Comfort%1").arg(i))
                    .setAsString(trv::currentText(&proj, QStringLiteral("PRESET%1").arg(i)));
        });
    });

    // Extra members: name, group and address as the member has them now.
    guarded(w + QStringLiteral("/MTAddMembers"), [&] {
        DataSet &a = *p->cdsMTAddMembers;
        openExportRows(&a, AExportID);
        // Declared after the table is opened and before the walk, so that its destructor applies
        // the changes when this step ends, by exception too.
        BatchedWrites batch(a, w + QStringLiteral("/MTAddMembers"));
        for (a.first(); !a.eof(); a.next()) {
            const QString id = a.fieldByName(QStringLiteral("MEMBERID")).asString();
            // The row stays as it is and the build goes on; ExportAddMembersToOld later leaves
            // such a member out of the file.
            if (!findMember(id)) {
                trv::logError(w, QStringLiteral("MTAddMembers Locate fail of: ") + id);
                continue;
            }
            guarded(w + QStringLiteral("/MTAddMembers"), [&] {
                updateRow(a, {{QStringLiteral("NAME"), members.fieldValue(QStringLiteral("NAME"))},
                              {QStringLiteral("ADDRESS"), members.fieldValue(QStringLiteral("ADDRESS"))},
                              {QStringLiteral("GROUP"), members.fieldValue(QStringLiteral("GROUP"))}});
            });
        }
    });

    // Clock lines: an empty ACTIONINFO gets the target's name.
    guarded(w + QStringLiteral("/RTC"), [&] {
        DataSet &r = *p->cdsRTC;
        // Opened without the export filter the other tables get, so clock lines are completed
        // whatever export is being built.
        openTable(&r);
        BatchedWrites batch(r, w + QStringLiteral("/RTC"));
        for (r.first(); !r.eof(); r.next()) {
            // A text that is already there is kept, even when the target has since been renamed.
            if (!r.fieldByName(QStringLiteral("ACTIONINFO")).asString().isEmpty())
                continue;
            const bool hasTarget = !r.fieldByName(QStringLiteral("ACTIONID")).asString().isEmpty();
            const QString info = hasTarget ? r.fieldByName(QStringLiteral("AName")).asString() : QString();
            guarded(w + QStringLiteral("/RTC"), [&] { updateRow(r, {{QStringLiteral("ACTIONINFO"), info}}); });
        }
    });

    // Pages: an empty IMAGE becomes "0".
    QSet<QString> screens;
    guarded(w + QStringLiteral("/MTNav"), [&] {
        DataSet &n = *p->cdsMTNav;
        openExportRows(&n, AExportID);
        BatchedWrites batch(n, w + QStringLiteral("/MTNav"));
        for (n.first(); !n.eof(); n.next()) {
            // Collected before the image is updated, so a page whose update fails still counts as
            // existing and keeps its buttons.
            screens.insert(n.fieldByName(QStringLiteral("SCREEN")).asString());
            if (n.fieldByName(QStringLiteral("IMAGE")).asString().isEmpty())
                guarded(w + QStringLiteral("/MTNav"), [&] { updateRow(n, {{QStringLiteral("IMAGE"), QStringLiteral("0")}}); });
        }
    });

    // Buttons: those of pages the export does not have are deleted; the
    // others take the name, group and address of their member.
    QSet<QString> buttons;
    guarded(w + QStringLiteral("/MTBut"), [&] {
        DataSet &b = *p->cdsMTBut;
        openExportRows(&b, AExportID);
        BatchedWrites batch(b, w + QStringLiteral("/MTBut"));
        // Deleting comes before the walk, so that names of removed buttons do not enter the set
        // that keeps action lines alive.
        deleteRowsNotIn(b, QStringLiteral("SCREEN"), screens, w + QStringLiteral("/MTBut"), [](const QString &screen) {
            trv::logInfo(QStringLiteral("dmCreateExport.PrepareDataSets/Delete unexisting button ") + screen);
        });
        for (b.first(); !b.eof(); b.next()) {
            // Taken in before the member is looked up: a button whose member is missing stays in
            // the table, and so do its lines.
            buttons.insert(b.fieldByName(QStringLiteral("NAME")).asString());
            const QString target = b.fieldByName(QStringLiteral("ACTIONID")).asString();
            if (!findMember(target)) {
                trv::logError(w, QStringLiteral("Locate fail cdsMembersID from ") + target);
                continue;
            }
            // An own caption wins over the member's name for BTNNAME, while group and address come
            // from the member in both cases.
            const QString caption = b.fieldByName(QStringLiteral("BUTCAP")).asString();
            guarded(w + QStringLiteral("/MTBut"), [&] {
                updateRow(b, {{QStringLiteral("BTNNAME"),
                               caption.isEmpty() ? members.fieldValue(QStringLiteral("NAME")) : QVariant(caption)},
                              {QStringLiteral("GROUP"), members.fieldValue(QStringLiteral("GROUP"))},
                              {QStringLiteral("ADDRESS"), members.fieldValue(QStringLiteral("ADDRESS"))}});
            });
        }
    });

    // Action lines: those of buttons that are gone are deleted; the others
    // get their flank (0 when empty or negative) and the bus word the app
    // sends: LSB the target's address, MSB function code * 16 + group.
    guarded(w + QStringLiteral("/MTAct"), [&] {
        DataSet &a = *p->cdsMTAct;
        openExportRows(&a, AExportID);
        BatchedWrites batch(a, w + QStringLiteral("/MTAct"));
        deleteRowsNotIn(a, QStringLiteral("BUTTON"), buttons, w + QStringLiteral("/MTAct"), [&w](const QString &button) {
            trv::logInfo(w + QStringLiteral("/MTAct: Knop bestaat niet: ") + button);
        });
        for (a.first(); !a.eof(); a.next()) {
            // A stored flank of -1 becomes 0; 1 and 2 stay as they are.
            const int flank = std::max(0, a.fieldByName(QStringLiteral("FLANK")).asInteger());
            const int lsb = a.fieldByName(QStringLiteral("Aad")).asInteger();
            // FUNCTION is added without a multiplication, so it has to hold the function code
            // already times 16: FUNCTION 48 with group 3 gives 51.
            const int msb = a.fieldByName(QStringLiteral("Agr")).asInteger() + a.fieldByName(QStringLiteral("FUNCTION")).asInteger();
            guarded(w + QStringLiteral("/MTAct"), [&] {
                updateRow(a, {{QStringLiteral("FLANK"), flank}, {QStringLiteral("LSB"), lsb}, {QStringLiteral("MSB"), msb}});
            });
        }
    });

    // Speed and communication buttons: their caption, or their member's
    // name, and the member's group and address.
    for (DataSet *ds : {p->cdsMTSpeedBut, p->cdsMTCommBut}) {
        // These buttons have no page, so nothing is deleted here. Name, group and address are read
        // from the row's own ActionCapt, IndGr and IndAd fields, and findMember is not needed.
        guarded(w + QLatin1Char('/') + ds->name(), [&] {
            DataSet &b = *ds;
            openExportRows(&b, AExportID);
            BatchedWrites batch(b, w + QLatin1Char('/') + ds->name());
            for (b.first(); !b.eof(); b.next()) {
                const QString caption = b.fieldByName(QStringLiteral("BUTCAP")).asString();
                const QString name = caption.isEmpty() ? b.fieldByName(QStringLiteral("ActionCapt")).asString() : caption;
                guarded(w + QLatin1Char('/') + ds->name(), [&] {
                    updateRow(b, {{QStringLiteral("BTNNAME"), name},
                                  {QStringLiteral("GROUP"), b.fieldByName(QStringLiteral("IndGr")).asInteger()},
                                  {QStringLiteral("ADDRESS"), b.fieldByName(QStringLiteral("IndAd")).asInteger()}});
                });
            }
        });
    }
}

// ---------------------------------------------------------------------------
// Writing the files

void ZavCreateExport::ExportDataSetToOld(DataSet &TheOldDataSet, DataSet &ADataSet, const QString &AFileName,
                                         int AExportID, const QString &order)
{
    const QString w = QStringLiteral("ZavCreateExport.Old AddMembersDataset: ") + AFileName
                      + QStringLiteral(" ADataset: ") + ADataSet.name();
    trv::logInfo(QStringLiteral("TheOldDataSet.FileName: ") + AFileName);
    try {
        // The same source can be written to both folders; it is opened at the first use and stays
        // open for the second.
        if (!ADataSet.active())
            structure::Open(&ADataSet, structure::Links::Off);
        // The clone has its own position and sort order, so the walk leaves the source dataset as
        // it was for the next file.
        std::unique_ptr<DataSet> src = ADataSet.clone(true);
        if (!order.isEmpty())
            src->setIndexFieldNames(order);
        resetOutput(TheOldDataSet);
        // Each output column's source column, by name; a column the source
        // does not have stays empty.
        std::vector<int> from;
        // Source columns are matched by name once, before the rows are walked. If an output has
        // three columns and the source holds the first at 0 and the third at 4, the list becomes
        // 0, -1, 4.
        for (int i = 0; i < TheOldDataSet.fieldCount(); ++i) {
            const QString name = TheOldDataSet.field(i).fieldName();
            trv::Field *f = src->findField(name);
            from.push_back(f ? f->index() : -1);
            // RTCModuleID and ActionCapt may be absent from the source without a log line; their
            // columns are just left empty.
            if (!f && name != QLatin1String("RTCModuleID") && name != QLatin1String("ActionCapt"))
                trv::logError(w, QStringLiteral("EDatabaseError: Field '%1' not found").arg(name));
        }
        // A source without an MTEXPORTID column has no rows of one export to choose from and is
        // written whole.
        trv::Field *exportField = src->findField(QStringLiteral("MTEXPORTID"));
        for (src->first(); !src->eof(); src->next()) {
            if (exportField && exportField->asInteger() != AExportID)
                continue;
            appendCopy(TheOldDataSet, *src, from, w);
        }
    } catch (const std::exception &e) {
        // Drops the unfinished row, since the dataset is still saved below; the rows posted before
        // the failure go into the file.
        if (TheOldDataSet.state() == trv::DataSetState::Insert)
            TheOldDataSet.cancel();
        trv::logException(w, e);
    }
    saveOutput(TheOldDataSet, AFileName, w);
}

void ZavCreateExport::ExportAddMembersToOld(DataSet &TheOldDataSet, const QString &AFileName, int AExportID)
{
    const QString w = where(QStringLiteral("ExportAddMembersToOld"));
    try {
        // Reset before the export is looked for, so an unknown export still produces a file, with
        // no rows in it.
        resetOutput(TheOldDataSet);
        std::unique_ptr<TDataModuleKVS> p = structure::PrivateModule();
        openTable(p->cdsMembers);
        openTable(p->cdsMTExport);
        if (!p->cdsMTExport->locate(QStringLiteral("MTEXPORTID"), {AExportID})) {
            trv::logError(w, QStringLiteral("Locate fail from ExportID%1").arg(AExportID));
        } else {
            DataSet &members = *p->cdsMembers;
            DataSet &add = *p->cdsMTAddMembers;
            openExportRows(&add, AExportID);
            // The member layout is the members table's first columns in the
            // same order: column i is copied from column i.
            std::vector<int> from(size_t(std::min(TheOldDataSet.fieldCount(), members.fieldCount())));
            std::iota(from.begin(), from.end(), 0);
            for (add.first(); !add.eof(); add.next()) {
                const QString id = add.fieldByName(QStringLiteral("MEMBERID")).asString();
                // The search moves the members dataset to the row that appendCopy then reads. Ids
                // that are empty or have no member add nothing.
                if (!id.isEmpty() && members.locate(QStringLiteral("MEMBERID"), {id}))
                    appendCopy(TheOldDataSet, members, from, w);
            }
        }
    } catch (const std::exception &e) {
        if (TheOldDataSet.state() == trv::DataSetState::Insert)
            TheOldDataSet.cancel();
        trv::logException(w, e);
    }
    saveOutput(TheOldDataSet, AFileName, w);
}

void ZavCreateExport::SaveDataSets(const QString &AName, int AExportID)
{
    const QString w = where(QStringLiteral("SaveDataSets"));
    trv::logInfo(QStringLiteral("ZavCreateExport.SaveDataSets %1, %2").arg(AExportID).arg(AName));
    std::unique_ptr<TDataModuleKVS> p;
    try {
        // A new private module, so that the rows come fresh from the database with the changes
        // PrepareDataSets has applied.
        p = structure::PrivateModule();
        openTable(p->cdsMembers);
        p->CreateDictionaries();
        // Opened together before anything is written, so that both folders are filled from the
        // same reading of the tables.
        for (DataSet *ds : {p->cdsMTNav, p->cdsMTBut, p->cdsMTAct, p->cdsRTC, p->cdsMTSpeedBut, p->cdsMTSpeedAct,
                            p->cdsMTCommBut, p->cdsMTCommAct})
            openTable(ds);
    } catch (const std::exception &e) {
        trv::logException(w, e);
        return;
    }
    const QString dir = projectFolder();

    // One file: its name, the output dataset (its layout) and the source
    // table; without a source, the members the export's MTADDMEMBERS name.
    struct File {
        const char *name;
        DataSet *out;
        DataSet *source;
        // The rows' order where the table keeps none of its own: the
        // database may hand back a changed row elsewhere, and the panel's
        // files must not change with it.
        const char *order = "";
    };
    // A folder that cannot be created skips the files of that folder alone; the other destination
    // is still tried. Errors of a single file are handled inside the two export functions.
    auto writeFolder = [&](const QString &folder, const QString &step, std::initializer_list<File> files) {
        try {
            ensureFolder(folder);
            for (const File &f : files) {
                const QString path = folder + QLatin1String(f.name);
                if (f.source)
                    ExportDataSetToOld(*f.out, *f.source, path, AExportID, QLatin1String(f.order));
                else
                    ExportAddMembersToOld(*f.out, path, AExportID);
            }
        } catch (const std::exception &e) {
            trv::logException(w + step, e);
        }
    };

    const QString mobile = dir + QStringLiteral("mobile/") + AName + QLatin1Char('/');
    trv::logInfo(QStringLiteral("Mobile destination: ") + mobile);
    writeFolder(mobile, QStringLiteral("/Mobile"),
                {{"iPhoneNav.xml", cdsOldNav, p->cdsMTNav},
                 {"iPhoneBut.xml", cdsOldBut, p->cdsMTBut},
                 {"iPhoneAct.xml", cdsOldAct, p->cdsMTAct},
                 {"RTC.xml", cdsOldRTC, p->cdsRTC},
                 {"Members.xml", cdsOldAddMembers, nullptr}});
    trv::logInfo(QStringLiteral("Exporting iPhoneSettings.xml"));
    try {
        // PrepareDataSets normally left this dataset open with its row. If that step failed before
        // creating it, the dataset is created here so that a file can still be written.
        if (!cdsMTSettings->active())
            cdsMTSettings->createDataSet();
        cdsMTSettings->mergeChangeLog();
        cdsMTSettings->saveToFile(mobile + QStringLiteral("iPhoneSettings.xml"));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("Exception S_iPhoneSettings_xml/Mobile"), e);
    }

    // The touch panel's names: the action lines go under iPhoneNav.xml and
    // the communication buttons under MTCommActS.xml.
    const QString touch = dir + QStringLiteral("touch/") + AName + QLatin1Char('/');
    trv::logInfo(QStringLiteral("HGW destination: ") + touch);
    // Members.xml differs between the folders: here it holds the complete members table in
    // MEMBERKEY order, in the mobile folder just the extra members of the export, which the panel
    // gets as MTAddMembers.xml. The output datasets of the first folder are used again, which
    // works because each file is closed before the next is reset.
    writeFolder(touch, QStringLiteral("/Touch"),
                {{"MTNav.xml", cdsOldNav, p->cdsMTNav},
                 {"MTBut.xml", cdsOldBut, p->cdsMTBut},
                 {"iPhoneNav.xml", cdsOldAct, p->cdsMTAct},
                 {"RTC.xml", cdsOldRTC, p->cdsRTC},
                 {"MTAddMembers.xml", cdsOldAddMembers, nullptr},
                 {"Members.xml", cdsOldMembers, p->cdsMembers, "MEMBERKEY"},
                 {"MTSpeedBut.xml", cdsOldSpeedBut, p->cdsMTSpeedBut},
                 {"MTSpeedAct.xml", cdsOldSpeedAct, p->cdsMTSpeedAct},
                 {"MTCommActS.xml", cdsOldCommBut, p->cdsMTCommBut}});
}

// ---------------------------------------------------------------------------
// The archive and its settings file

QString ExportSettingsText(const TExportSettings &s, QStringList *replaced)
{
    QString out;
    QString section;
    auto line = [&](const QString &l) {
        out += l;
        out += QStringLiteral("\r\n");
    };
    // Remembers the section so that a replaced value can be reported with its full place, such as
    // [Client] naam.
    auto head = [&](const QString &name) {
        section = name;
        line(QLatin1Char('[') + name + QLatin1Char(']'));
    };
    auto value = [&](const QString &key, QString v) {
        bool any = false;
        for (QChar &c : v) {
            // Inverting these units would give lone surrogates: U+2000 becomes DFFF and U+27FF
            // becomes D800, so a typographic dash, U+2013, is written as a question mark.
            // Characters outside the range are kept, among them real surrogate pairs, which invert
            // to ordinary units.
            if (c.unicode() >= 0x2000 && c.unicode() <= 0x27FF) {
                c = QLatin1Char('?');
                any = true;
            }
        }
        if (any && replaced)
            *replaced << QLatin1Char('[') + section + QStringLiteral("] ") + key;
        line(key + QStringLiteral("= ") + v);
    };
    // Keys and values are paired by position, and a missing value gives a key with nothing after
    // it, so the set of keys in the file stays the same.
    auto values = [&](const QStringList &keys, const QStringList &vals) {
        for (int i = 0; i < keys.size(); ++i)
            value(keys[i], at(vals, i));
    };
    head(QStringLiteral("Project"));
    value(QStringLiteral("Guid"), s.Guid);
    head(QStringLiteral("Client"));
    // The order has to match the field list in readSettings: naam takes UNAAM and land takes
    // ULAND.
    values({"naam", "straat", "nr", "pc", "gemeente", "tel", "gsm", "email", "land"}, s.Client);
    head(QStringLiteral("Inst"));
    values({"naam", "straat", "nr", "pc", "gemeente", "tel", "email"}, s.Inst);
    head(QStringLiteral("hgw"));
    line(s.ServerActive ? QStringLiteral("ServerActive= 1") : QStringLiteral("ServerActive= 0"));
    head(QStringLiteral("Com"));
    values({"lanhost", "lanport", "wanhost", "wanport"}, s.Com);
    head(QStringLiteral("Comforts"));
    QStringList presetKeys;
    for (int i = 1; i <= 8; ++i)
        presetKeys << QStringLiteral("preset%1").arg(i);
    values(presetKeys, s.Presets);
    return out;
}

namespace {

// The settings of the open project as the private instance reads them; the
// home server's addresses are filled in later in home-server mode.
TExportSettings readSettings()
{
    TExportSettings s;
    std::unique_ptr<TDataModuleKVS> p = structure::PrivateModule();
    openTable(p->cdsProjS);
    p->cdsProjS->first();
    // Called on this private instance before its PRESET fields are read further down.
    p->CheckPresetTexts();
    DataSet *proj = p->cdsProjS;
    auto text = [proj](const char *f) { return trv::currentText(proj, QLatin1String(f)); };
    s.Guid = text("GUID");
    // These nine fields fill Client in the order in which ExportSettingsText writes its keys;
    // reordering one list means reordering the other.
    for (const char *f : {"UNAAM", "USTRAAT", "UNR", "UPC", "UGEMEENTE", "UTEL", "UGSM", "UEMAIL", "ULAND"})
        s.Client << text(f);
    for (const char *f : {"INAAM", "ISTRAAT", "INR", "IPC", "IGEMEENTE", "ITEL", "IEMAIL"})
        s.Inst << text(f);
    // Home-server mode is assumed when the private module has no open local database. Com then
    // stays empty until ZipExportFiles has the server's answer.
    s.ServerActive = !(p->fdcLocal() && p->fdcLocal()->isOpen());
    if (!s.ServerActive)
        for (const char *f : {"LANHOST", "LANPORT", "WANHOST", "WANPORT"})
            s.Com << text(f);
    for (int i = 1; i <= 8; ++i)
        s.Presets << trv::currentText(proj, QStringLiteral("PRESET%1").arg(i));
    return s;
}

// Adds the scrambled settings file as the archive's last entry and writes
// the archive; false (logged) when it could not be written.
bool closeArchive(trv::ZipWriter &zip, const QString &name, const std::optional<TExportSettings> &settings)
{
    const QString w = where(QStringLiteral("ZipExportFiles"));
    // Without settings the archive is still written, just without this entry; a failure while
    // adding it is logged and has the same effect.
    if (settings) {
        try {
            QStringList replaced;
            const QString text = ExportSettingsText(*settings, &replaced);
            for (const QString &key : replaced)
                trv::logError(w + QStringLiteral("/Adding PrjSett.Ini"),
                              QStringLiteral("%1 holds characters from U+2000 to U+27FF, which the settings file cannot "
                                             "carry scrambled; written as '?'").arg(key));
            trv::logInfo(QStringLiteral("The StringList is build: ") + text);
            // Only the settings text is inverted. The three bytes in front are the UTF-8 byte
            // order mark, and the closing line break is added as plain bytes too.
            const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + ZavCreateExport::InvertText(text).toUtf8() + "\r\n";
            if (!zip.addData(name + QStringLiteral(".ProjSett.ini"), bytes))
                trv::logError(w + QStringLiteral("/Adding PrjSett.Ini"), zip.errorString());
        } catch (const std::exception &e) {
            trv::logException(w + QStringLiteral("/Adding PrjSett.Ini"), e);
        }
    }
    // Nothing replaces an earlier archive before this call, so the files and the settings entry
    // have to be added first.
    if (zip.commit(trv::ZipWriter::Existing::Replace))
        return true;
    trv::logError(w, QStringLiteral("EInOutError: ") + zip.errorString());
    return false;
}

} // namespace

void ZavCreateExport::ZipExportFiles(const QString &AName, std::function<void(bool)> finished)
{
    const QString w = where(QStringLiteral("ZipExportFiles"));
    trv::logInfo(QStringLiteral("Generating zip files for:  ") + AName);
    const QString dir = projectFolder();
    std::shared_ptr<trv::ZipWriter> zip;
    try {
        // The archive is made from the mobile folder alone; the touch folder is not packed.
        const QString source = dir + QStringLiteral("mobile/") + AName + QLatin1Char('/');
        ensureFolder(dir + QStringLiteral("MobExports"));
        zip = std::make_shared<trv::ZipWriter>(ArchivePath(AName));
        // Takes files directly in the folder, hidden ones included, and no subfolders. Sorting by
        // name without regard to case keeps the order of the entries the same from build to build.
        const QFileInfoList files = QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                              QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &f : files)
            if (!zip->addFile(f.filePath()))
                trv::logError(w, zip->errorString());
    } catch (const std::exception &e) {
        trv::logException(w, e);
        // The callback has to be called on this way out as well, because it leads to finish and
        // releases the next build.
        finished(false);
        return;
    }
    std::optional<TExportSettings> settings;
    try {
        settings = readSettings();
    } catch (const std::exception &e) {
        trv::logException(w + QStringLiteral("/Adding PrjSett.Ini"), e);
    }
    // Nothing needs to be asked when the settings could not be read or when the project is local,
    // so the archive is closed at once and finished runs before this function returns.
    if (!settings || !settings->ServerActive) {
        finished(closeArchive(*zip, AName, settings));
        return;
    }

    // Home-server mode: the server's LAN address, bus port and public
    // address, asked on a pool thread on a connection of its own. Whichever
    // comes first, the answers or the time-out, closes the archive.
    struct Pending {
        bool settled = false;
        std::shared_ptr<trv::ZipWriter> zip;
        QString name;
        TExportSettings settings;
        std::function<void(bool)> finished;
        void settle(const std::optional<ServerAnswers> &a)
        {
            // Both the timer and the answer end up here and the first one wins. The flag is a
            // plain bool without a lock, so the two handlers must run on the same thread.
            if (settled)
                return;
            settled = true;
            // The order is lanhost, lanport, wanhost, wanport, which is why the bus port appears
            // twice.
            if (a)
                settings.Com = {a->ip, a->busPort, a->publicIp, a->busPort};
            else
                settings.Com = {QString(), QString(), QString(), QString()};
            finished(closeArchive(*zip, name, settings));
        }
    };
    // Shared by the timer and the answer handler, so the open archive and the callback live until
    // the later of the two is gone.
    auto pending = std::make_shared<Pending>();
    pending->zip = zip;
    pending->name = AName;
    pending->settings = *settings;
    pending->finished = std::move(finished);

    QList<QPair<QString, QString>> params;
    // The parameters are copied here, before the task starts, so that the pool thread works with
    // its own list and not with the shared connection.
    const trv::remote::RemoteConnection &hgw = ZavDSConnectionRemote::instance().sqlHGW;
    for (const QString &n : hgw.paramNames())
        params.append({n, hgw.param(n)});
    const int timeout = ServerAnswerTimeoutMs;
    trv::singleShot(timeout, this, [pending, w, timeout] {
        // The timer is not stopped by an answer and fires in that case too; the test keeps it from
        // logging a time-out that did not happen.
        if (!pending->settled)
            trv::logError(w + QStringLiteral("/HGW"),
                          QStringLiteral("ETimeout: the home server did not answer within %1 ms; its addresses are left empty")
                              .arg(timeout));
        pending->settle(std::nullopt);
    });
    trv::remote::runRemote<ServerAnswers>(
        this,
        [params, timeout]() {
            trv::remote::RemoteConnection c;
            for (const auto &p : params)
                c.setParam(p.first, p.second);
            // Set after the copied parameters, so that these limits replace the connection's own
            // and the task does not wait on its usual ones.
            c.setParam(QStringLiteral("ConnectTimeOut"), QString::number(timeout));
            c.setParam(QStringLiteral("CommunicationTimeout"), QString::number(timeout));
            c.open();
            TServerMethodsHGWClient server(c, false);
            ServerAnswers a;
            a.ip = server.GetServerIP();
            a.busPort = QString::number(server.GetServerBusPort());
            a.publicIp = server.GetServerPublicIP();
            c.close();
            return a;
        },
        [pending, w](const trv::remote::Outcome<ServerAnswers> &o) {
            // An answer or error that arrives after the time-out is dropped without a log line,
            // since the archive has been closed with empty addresses.
            if (pending->settled)
                return;
            if (!o.ok()) {
                trv::logError(w + QStringLiteral("/HGW"), o.errorClass + QStringLiteral(": ") + o.errorMessage
                                                               + QStringLiteral("; the server's addresses are left empty"));
                // A failed request does not cost the archive: it is closed right away, without
                // waiting for the timer, and its address lines stay empty.
                pending->settle(std::nullopt);
                return;
            }
            pending->settle(*o.value);
        });
}
