#pragma once
// The read-out layout of the air-conditioning interface: three fixed
// values and seven condition lines, each found by its ACTIONNR and written
// only when the module holds something else than the row.
//
// Window thread, on the shared data module; TDataModuleKVS::ReadingOut is
// held for the whole operation (also after an error), so that the table's
// after-post hook neither applies nor programs the module meanwhile.
#include <QByteArray>
#include <QString>

class TMod2Soft_HVQ {
public:
    // image: the read-out image (byte 0 the first parameter byte).
    // MemberID and KeepData are not used further; Result stays empty.
    static void Process_HVQ(const QByteArray &image, const QString &MemberID, bool KeepData, QString &Result);
};
