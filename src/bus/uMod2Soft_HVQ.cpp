/*
 * Copies a read-out image into the rows of cdsHVQ. The fixed bytes are compared with DATAAD and
 * posted here; the condition pairs are compared with Aad and, when different, passed to
 * TMod2Soft_ProcessStandardLines::Process, which locates the row again and does its own edit and
 * post. Bytes beyond the end of the image are skipped, so a short image leaves the later rows as
 * they were. The log marks an equal value with RO and a different one with ROC.
 */
#include "bus/uMod2Soft_HVQ.h"

#include "bus/ReadOutLines.h"
#include "bus/uMod2Soft_ProcessStandardLines.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <optional>

using trv::DataSet;

void TMod2Soft_HVQ::Process_HVQ(const QByteArray &image, const QString &, bool, QString &)
{
    const QString where = QStringLiteral("TMod2Soft_HVQ.Process_HVQ");
    TDataModuleKVS *dm = DataModuleKVS;
    if (!dm)
        return;
    // Declared outside the try block, so the flag is still up while the catch block logs and drops
    // on the way out.
    struct Hold {
        TDataModuleKVS *dm;
        explicit Hold(TDataModuleKVS *d) : dm(d) { dm->ReadingOut = true; }
        ~Hold() { dm->ReadingOut = false; }
    } hold(dm);
    // The image's record number of byte n, for the log.
    auto rec = [](int n) { return QString::number(n + 1); };
    auto byteAt = [&](int n) -> std::optional<int> {
        if (n < 0 || n >= image.size())
            return std::nullopt;
        // The uchar step keeps a byte such as 200 from turning into -56 where char is signed.
        return int(uchar(image.at(n)));
    };
    try {
        for (DataSet *ds : {dm->cdsHVQ, dm->cdsHVQSETT, dm->cdsHVQPRESET})
            if (ds && !ds->active())
                TOpenDataSets::Open(ds->name());
        DataSet *hvq = dm->cdsHVQ;
        if (!hvq || !hvq->active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("cdsHVQ is not open"));
        dm->SelDataSet = hvq;
        hvq->setFiltered(false);

        struct Fixed {
            int byte;
            int nr;
            const char *name;
        };
        for (const Fixed &f : {Fixed{4, 2, "F-Founter"}, Fixed{12, 6, "Preset On Reset"}, Fixed{14, 7, "Preset On Set"}}) {
            const std::optional<int> v = byteAt(f.byte);
            if (!v)
                continue;
            if (!TReadOutLines::LocateActionNr(*hvq, f.nr)) {
                trv::logError(where + QStringLiteral("/Locate Fail %1").arg(f.nr), QStringLiteral("no row"));
                continue;
            }
            const QString head = rec(f.byte) + QLatin1Char('-') + QString::number(f.nr) + QStringLiteral(": ")
                                 + QLatin1String(f.name);
            trv::Field &ad = hvq->fieldByName(QStringLiteral("DATAAD"));
            // A null DATAAD counts as different, so a module value of 0 still gets written into an
            // empty row.
            if (!ad.isNull() && ad.asInteger() == *v) {
                trv::logInfo(QStringLiteral("RO: ") + head);
                continue;
            }
            trv::logInfo(QStringLiteral("ROC: ") + head + QLatin1Char(' ') + QString::number(*v) + QStringLiteral("->"));
            try {
                hvq->edit();
                hvq->fieldByName(QStringLiteral("DATANAME")).setValue(QStringLiteral("DATAW"));
                hvq->fieldByName(QStringLiteral("DATAAD")).setValue(*v);
                hvq->post();
            } catch (const std::exception &e) {
                // A failed post can leave the row in edit; it is cancelled before the loop goes on
                // to the next value.
                if (hvq->state() != trv::DataSetState::Browse)
                    hvq->cancel();
                trv::logException(where + QStringLiteral("/%1").arg(f.nr), e);
            }
        }
        int lastNr = 0;
        for (int i = 1; i <= 7; ++i) {
            // i = 1 gives bytes 16 and 17 for row 9, i = 7 gives bytes 28 and 29 for row 15.
            const int n = 16 + 2 * (i - 1), nr = 8 + i;
            const std::optional<int> A = byteAt(n), B = byteAt(n + 1);
            if (!A || !B)
                continue;
            lastNr = nr;
            const QString head = rec(n) + QLatin1Char('-') + QString::number(nr) + QStringLiteral(": Condition")
                                 + QString::number(i);
            // A missing row is logged by the line decoder.
            trv::Field *aad = TReadOutLines::LocateActionNr(*hvq, nr) ? hvq->findField(QStringLiteral("Aad")) : nullptr;
            if (aad && !aad->isNull() && aad->asInteger() == *A) {
                trv::logInfo(QStringLiteral("RO: ") + head);
                continue;
            }
            trv::logInfo(QStringLiteral("ROC: ") + head + QStringLiteral("->") + QString::number(*B) + QLatin1Char(' ')
                         + QString::number(*A));
            // Both flags are false, so an empty pair clears its line, whatever KeepData the caller
            // passed.
            TMod2Soft_ProcessStandardLines::Process(*A, *B, nr, hvq, false, false);
        }
        // A 20-byte image holds two full pairs and logs 20-10; from 30 bytes on it is 30-15.
        trv::logInfo(QStringLiteral("RO Finisch DataModuleKVS.cdsReadOut.Recno: %1-%2").arg(std::min<int>(30, image.size())).arg(lastNr));
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}
