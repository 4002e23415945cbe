/*
 * Adds, changes and deletes fuse boxes, fuses and fuse types, kept in the data sets cdsFuseBox,
 * cdsFuse and cdsFuseType. A call takes a data module from structure::PrivateModule, opens the
 * sets it needs and, for an existing row, puts the cursor on it by its id; edits and deletes act
 * on the current row, so they may follow only a successful locate. The result is a status text, OK
 * or a description of the failure. Opened with its link, cdsFuse shows the fuses of the current
 * box; with Links::Off it does not follow the box.
 */
#include "shell/uPowerSett.h"

#include "data/DataMod.h"
#include "data/uFuseSett.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/StructureData.h"

using structure::Links;

namespace {

// The success status. Failure texts share no fixed beginning (some start with "Error", some with
// "Exception", some with the method's name), so only a comparison with this whole text tells
// success from failure.
const QString kOK = QStringLiteral("OK");
const QString kFuseBoxId = QStringLiteral("FUSEBOXID");
const QString kFuseId = QStringLiteral("FUSEID");
const QString kFuseTypeId = QStringLiteral("FUSETYPEID");

// Reads the exception's bytes as UTF-8, so accented letters in a message survive only if the
// thrower wrote UTF-8.
QString message(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// A failure text that goes to the log as well.
QString logged(const QString &status)
{
    trv::logInfo(status);
    return status;
}

// An exception's status text; the exception is logged under where.
QString caught(const QString &where, const std::exception &e, const QString &status)
{
    trv::logException(where, e);
    return status;
}

// Works on the caller's module and lets exceptions through. So AddFuseBox can wrap it in its own
// checks and status text, while CreateTestFuseBox adds all its boxes through one module.
QString addFuseBox(TDataModuleKVS &p, const QString &name)
{
    trv::DataSet &box = *p.cdsFuseBox;
    structure::Open(&box, Links::Off);
    structure::AppendRow(box, [&] { box.fieldByName(QStringLiteral("FUSEBOX")).setAsString(name); });
    return kOK;
}

QString addFuse(TDataModuleKVS &p, const QString &name, const QString &boxId)
{
    structure::Open(p.cdsFuseBox, Links::Off);
    structure::Open(p.cdsFuse, Links::Off);
    // A false result is reported as a box that could not be found, with the id in the text; no
    // fuse is reported as added then.
    if (!structure::AppendChild(*p.cdsFuseBox, *p.cdsFuse, kFuseBoxId, boxId, QStringLiteral("FUSE"), name))
        return logged(QStringLiteral("Error: TPowerSett.AddFuse/Locate fail: ") + boxId);
    return kOK;
}

} // namespace

QString TPowerSett::AddFuseBox(const QString &AFuseBox)
{
    // Trimmed before the test, so a name of blanks is refused and "  Bord 1 " is stored as "Bord
    // 1".
    const QString name = AFuseBox.trimmed();
    if (name.isEmpty())
        return logged(QStringLiteral("Error: TPowerSett.AddFuseBox/No FuseBoxID"));
    try {
        auto p = structure::PrivateModule();
        return addFuseBox(*p, name);
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.AddFuseBox"), e,
                      QStringLiteral("Exception: TPowerSett.AddFuseBox ") + name + QLatin1Char(';') + message(e));
    }
}

QString TPowerSett::AddFuse(const QString &AFuse, const QString &AFuseBoxID)
{
    // The box id is tested first, so with both arguments blank the status speaks of the box.
    // Trimming serves this test only; the id itself is passed on as given.
    if (AFuseBoxID.trimmed().isEmpty())
        return logged(QStringLiteral("Error: TPowerSett.AddFuse/No FuseBoxID"));
    const QString name = AFuse.trimmed();
    if (name.isEmpty())
        return logged(QStringLiteral("Error: TPowerSett.AddFuse/No FuseName"));
    try {
        auto p = structure::PrivateModule();
        return addFuse(*p, name, AFuseBoxID);
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.AddFuse"), e, QStringLiteral("Exception: TPowerSett.AddFuse ;") + message(e));
    }
}

QString TPowerSett::AddFuseType(const QString &AFuseType)
{
    const QString name = AFuseType.trimmed();
    if (name.isEmpty())
        return logged(QStringLiteral("Error: TPowerSett.AddFuseType/No FuseTypeName"));
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &types = *p->cdsFuseType;
        structure::Open(&types);
        structure::AppendRow(types, [&] {
            // One name fills all four columns, so a new type has a text in each of them until it
            // is changed.
            for (const char *column : {"FUSETYPENL", "FUSETYPEFR", "FUSETYPEEN", "FUSETYPEGE"})
                types.fieldByName(QLatin1String(column)).setAsString(name);
        });
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.AddFuseType"), e,
                      QStringLiteral("Exception: TPowerSett.AddFuseType/") + name + QStringLiteral("; ") + message(e));
    }
}

QString TPowerSett::DeleteFuseBox(const QString &AFuseBoxID)
{
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &box = *p->cdsFuseBox;
        trv::DataSet &fuse = *p->cdsFuse;
        structure::Open(&box);
        structure::Open(&fuse); // with its link: the fuses of the located box
        // Must come before the loop below: the linked fuse set follows the box's cursor, and on
        // another row the loop would delete that box's fuses.
        if (!structure::LocateId(box, kFuseBoxId, AFuseBoxID))
            return logged(QStringLiteral("Error: TPowerSett.DeleteFuseBox/Locate fail ") + AFuseBoxID);
        // Each pass deletes the first fuse left, so the set shrinks until it is empty: three fuses
        // take three passes. A refused delete has to throw to end the loop; the catch then returns
        // the failure and the box is not reached.
        while (!fuse.isEmpty()) {
            fuse.first();
            structure::DeleteCurrent(fuse);
        }
        // The box goes last. Deleting it first would move the cursor, and with it the link, away
        // from the fuses that belong to it.
        structure::DeleteCurrent(box);
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.DeleteFuseBox"), e,
                      QStringLiteral("Exception: TPowerSett.DeleteFuseBox/ ") + AFuseBoxID + QStringLiteral("; ") + message(e));
    }
}

QString TPowerSett::DeleteFuse(const QString &AFuseID)
{
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &fuse = *p->cdsFuse;
        // Without the link the fuse can be found by its id alone, whichever box it is in; the
        // caller does not have to name the box.
        structure::Open(&fuse, Links::Off);
        if (!structure::LocateId(fuse, kFuseId, AFuseID))
            return logged(QStringLiteral("Error: TPowerSett.DeleteFuse/Locate fail: ") + AFuseID);
        structure::DeleteCurrent(fuse);
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.DeleteFuse"), e,
                      QStringLiteral("Exception TPowerSett.DeleteFuse/") + AFuseID + message(e));
    }
}

QString TPowerSett::DeleteFuseType(const QString &AFuseTypeID)
{
    // A blank id is an error with its own status, unlike an id that is filled in but not found,
    // which is treated below as already done.
    if (AFuseTypeID.trimmed().isEmpty())
        return logged(QStringLiteral("Error: TPowerSett.DeleteFuseType/No AFuseTypeID: "));
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &types = *p->cdsFuseType;
        structure::Open(&types);
        if (!structure::LocateId(types, kFuseTypeId, AFuseTypeID)) {
            // Only logged: the status stays "OK".
            trv::logInfo(QStringLiteral("Error: TPowerSett.DeleteFuseType/Locate fail: ") + AFuseTypeID);
            return kOK;
        }
        structure::DeleteCurrent(types);
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.DeleteFuseType"), e,
                      QStringLiteral("Exception: DeleteFuseType/ ") + AFuseTypeID + QStringLiteral("; ") + message(e));
    }
}

QString TPowerSett::ChangeFuseBox(const QString &AFuseBoxID, const QString &AFuseBox)
{
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &box = *p->cdsFuseBox;
        structure::Open(&box);
        if (!structure::LocateId(box, kFuseBoxId, AFuseBoxID))
            return QStringLiteral("Error TframeFuseBox.btnChangeFuseBoxClick/Fail locate ") + AFuseBoxID; // not logged
        // The new name is trimmed as in AddFuseBox, but an empty one is not refused: blanks store
        // an empty text.
        structure::EditRow(box, [&] { box.fieldByName(QStringLiteral("FUSEBOX")).setAsString(AFuseBox.trimmed()); });
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.ChangeFuseBox"), e,
                      QStringLiteral("TPowerSett.ChangeFuseBox/ ") + AFuseBoxID + QStringLiteral("; ") + message(e));
    }
}

QString TPowerSett::ChangeFuse(const QString &AFuseID, const QString &AFuse)
{
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &fuse = *p->cdsFuse;
        // As in DeleteFuse, the link stays off so that the id is enough to find the fuse in any
        // box.
        structure::Open(&fuse, Links::Off);
        if (!structure::LocateId(fuse, kFuseId, AFuseID))
            return logged(QStringLiteral("Error: TframeBuilding.btnChangeFuseClick/Locate fail ") + AFuseID);
        structure::EditRow(fuse, [&] { fuse.fieldByName(QStringLiteral("FUSE")).setAsString(AFuse.trimmed()); });
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.ChangeFuse"), e,
                      QStringLiteral("Exception: TPowerSett.ChangeFuse/ ") + AFuseID + QLatin1Char('/') + AFuse
                          + QStringLiteral("; ") + message(e));
    }
}

QString TPowerSett::ChangeFuseType(const QString &AFuseTypeID, const QString &AFuseType)
{
    if (AFuseTypeID.trimmed().isEmpty())
        return logged(QStringLiteral("Error: TPowerSett.ChangeFuseType/No AFuseTypeID"));
    auto p = structure::PrivateModule();
    trv::DataSet &types = *p->cdsFuseType;
    structure::Open(&types);
    if (!structure::LocateId(types, kFuseTypeId, AFuseTypeID))
        return logged(QStringLiteral("Error: TPowerSett.ChangeFuseType/Locate fail ") + AFuseTypeID + QLatin1Char('/')
                      + AFuseType);
    // Only FUSETYPENL changes; the other three name columns that AddFuseType filled keep their
    // text.
    structure::EditRow(types, [&] { types.fieldByName(QStringLiteral("FUSETYPENL")).setAsString(AFuseType.trimmed()); });
    return kOK;
}

QString TPowerSett::ChangeFuseBoxRowColum(const QString &AFuseBoxID, int ARows, int AModsRow)
{
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &box = *p->cdsFuseBox;
        structure::Open(&box);
        if (!structure::LocateId(box, kFuseBoxId, AFuseBoxID))
            return QStringLiteral("Error TPowerSett.ChangeFuseBoxRowColum/Fail locate ") + AFuseBoxID; // not logged
        // Both numbers are stored as given, in one edit of the row. Their range is for the caller
        // to settle.
        structure::EditRow(box, [&] {
            box.fieldByName(QStringLiteral("NOF_ROWS")).setAsInteger(ARows);
            box.fieldByName(QStringLiteral("MODS_ROW")).setAsInteger(AModsRow);
        });
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.ChangeFuseBoxRowColum"), e,
                      QStringLiteral("TPowerSett.ChangeFuseBoxRowColum/ ") + AFuseBoxID + QStringLiteral("; ") + message(e));
    }
}

QString TPowerSett::ChangeFuseBoxFuseType(const QString &AFuseID, int APosition)
{
    // Built ahead of the try block because both the refusal and the exception text use it; fuse 12
    // with position 3 reads "12/3".
    const QString where = AFuseID + QLatin1Char('/') + QString::number(APosition);
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &fuse = *p->cdsFuse;
        trv::DataSet &types = *p->cdsFuseType;
        structure::Open(&fuse, Links::Off);
        structure::Open(&types);
        // APosition counts rows in the order of FUSETYPEID, so this order must be set before the
        // row is picked. A caller that takes the position from a list has to show the types in the
        // same order.
        types.setIndexFieldNames(kFuseTypeId);
        // Positions run from 0 to recordCount() - 1: with five types 4 is the last one accepted
        // and 5 is refused. An empty type table refuses every position. An unknown fuse and a bad
        // position give the same status text.
        if (!structure::LocateId(fuse, kFuseId, AFuseID) || APosition < 0 || APosition >= types.recordCount())
            return logged(QStringLiteral("Error TPowerSett.ChangeFuseBoxFuseType/Fail locate  in cdsFuseType ") + where);
        // Record numbers start at 1, positions at 0: position 0 picks record 1, position 4 record
        // 5.
        types.setRecNo(APosition + 1);
        const QVariant typeId = types.fieldByName(kFuseTypeId).value();
        structure::EditRow(fuse, [&] { fuse.fieldByName(QStringLiteral("FUSETYPE")).setValue(typeId); });
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.ChangeFuseBoxFuseType"), e,
                      QStringLiteral("TPowerSett.ChangeFuseBoxFuseType/ ") + where + QStringLiteral("; ") + message(e));
    }
}

// Replaces the contents of all three tables, not just earlier test rows, by three boxes with three
// fuses each and the default fuse types. The nine fuses then all get the same type.
QString TPowerSett::CreateTestFuseBox()
{
    try {
        auto p = structure::PrivateModule();
        trv::DataSet &box = *p->cdsFuseBox;
        trv::DataSet &fuse = *p->cdsFuse;
        trv::DataSet &types = *p->cdsFuseType;
        structure::Open(&box, Links::Off);
        structure::Open(&fuse, Links::Off);
        structure::Open(&types);
        // Fuses first: a refusal on the way leaves no fuse without its box.
        for (trv::DataSet *ds : {&fuse, &box, &types})
            while (!ds->isEmpty()) {
                // Back to the first row each time, since a delete changes which row is current;
                // the loop ends when the set is empty.
                ds->first();
                structure::DeleteCurrent(*ds);
            }
        for (int i = 1; i <= 3; ++i)
            addFuseBox(*p, QStringLiteral("Bord %1").arg(i));
        // Read again after the additions, so that the count and the ids below are those of the
        // stored rows.
        box.refresh();
        const int boxes = box.recordCount();
        box.first();
        for (int i = 1; i <= boxes; ++i, box.next()) {
            // Taken once per box, before addFuse is called, because addFuse works with this same
            // box data set.
            const QString id = structure::IdText(box, kFuseBoxId);
            // Box row 2, for example, gets "Aut. 2.1", "Aut. 2.2" and "Aut. 2.3". The first number
            // is the row's place in the refreshed set.
            for (int j = 1; j <= 3; ++j)
                addFuse(*p, QStringLiteral("Aut. %1.%2").arg(i).arg(j), id);
        }
        TFuseSett::MakeDefaultFuses(types);
        types.refresh();
        fuse.refresh();
        types.setIndexFieldNames(kFuseTypeId);
        // With fewer than three types there is no third one to hand out. The boxes and fuses stay,
        // their type is not set here, and the status is still OK.
        if (types.recordCount() < 3)
            return kOK;
        // The third type in the order of FUSETYPEID, which the index set above decides; record
        // numbers start at 1.
        types.setRecNo(3);
        const QVariant third = types.fieldByName(kFuseTypeId).value();
        // The fuse set was opened without its link, so this pass covers the fuses of all the boxes
        // and not just those of the current one.
        for (fuse.first(); !fuse.eof(); fuse.next())
            structure::EditRow(fuse, [&] { fuse.fieldByName(QStringLiteral("FUSETYPE")).setValue(third); });
        return kOK;
    } catch (const std::exception &e) {
        return caught(QStringLiteral("TPowerSett.CreateTestFuseBox"), e,
                      QStringLiteral("Exception: TPowerSett.CreateTestFuseBox") + message(e));
    }
}
