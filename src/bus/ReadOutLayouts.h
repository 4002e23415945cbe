#pragma once
// Where each member type keeps its settings in the module's memory image:
// one layout per type stores fixed bytes in the member's ModInfo fields and
// walks the member's action rows, decoding each line with TReadOutLines.
//
// Rows are taken by position (the member's k-th row in ACTIONNR order); the
// layouts add or delete no row and rely on the type's default rows. Bytes
// are taken by their position in the image (byte 0 is the first parameter
// byte, byte 4 the first of the layout). A line, text, code or field that
// lies wholly or partly beyond the image is not decoded: its row or field
// keeps its value, and the walk counts the image as used up (an input
// module's remaining rows are then emptied).
//
//   TReadOutLines lines;            // Members, KeepData, Version set
//   TReadOutLayouts layout(*DataModuleKVS, lines, image);
//   layout.StepBack = [&] { pbBusy->setValue(pbBusy->value() - 1); };
//   layout.Process(memberType);     // false: no layout for the type
//
// Window thread, on the shared data module: cdsMembers stands on the
// member; the layout makes its table SelDataSet with the filter off, and
// puts the filter back afterwards. Failures are logged per row or field.
#include "bus/ReadOutLines.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

class TDataModuleKVS;
namespace trv {
class DataSet;
}

class TReadOutLayouts {
public:
    TReadOutLayouts(TDataModuleKVS &dm, TReadOutLines &lines, const QByteArray &image);

    // One step back of the progress bar per fixed byte stored in the member.
    std::function<void()> StepBack;

    // Runs the layout of the member type; false when the type has none
    // (nothing is decoded).
    bool Process(int memberType);
    static bool HasLayout(int memberType);

    void ProcessSWC();
    void ProcessGLW1K();
    void ProcessPQN();
    void ProcessMVD();
    void ProcessAKQ();
    void ProcessQTH();
    void ProcessQPT();
    void ProcessQPM();
    void ProcessPHQ(trv::DataSet *table, const QString &shortName);
    void ProcessRTC();
    void ProcessANQ();
    void ProcessVSN();
    void ProcessDMX();
    void ProcessCJ8();
    void ProcessHQI();
    void ProcessHCQ();
    void ProcessAQP();
    void ProcessHVQ();

    // The image was used up (a read reached past its end).
    bool Ended() const { return m_ended; }

private:
    // Opens the table when closed, makes it SelDataSet and the lines'
    // action dataset, filter off (its filter is put back by Finish).
    trv::DataSet *table(trv::DataSet *ds, const QString &shortName);
    void finish();
    // Whether bytes n .. n + count - 1 lie in the image; when not, the
    // image counts as used up.
    bool has(int n, int count);
    int at(int n) const { return uchar(m_image.at(n)); }
    // Moves to the member's k-th row (from 0); false when there is none.
    bool row(int k);
    // Moves to the member's row numbered nr; false when there is none.
    bool rowNr(int nr);
    // Stores byte n (plus add, never below 0) in a member field.
    void store(int n, const QString &field, int add = 0);
    void storeModInfo(int n, int nr) { store(n, QStringLiteral("MODINFO%1").arg(nr)); }
    void line(int n);
    void input(int n, bool pulse);
    void text(int n);
    // Lines at n, n + 2 ... into rows from k to the member's last row.
    void linesToEnd(int k, int n);
    // When the image is used up (or cursor lies beyond it): empties row k
    // and every row after it; true when it emptied rows.
    bool clearRemaining(int k, int cursor);
    void writePair(int n, bool actionId);

    TDataModuleKVS &m_dm;
    TReadOutLines &m_lines;
    QByteArray m_image;
    bool m_ended = false;
    QMap<QString, int> m_stores; // member fields, written together at the end
    QStringList m_storeOrder;
    struct Saved {
        trv::DataSet *ds;
        QString filter;
        bool filtered;
    };
    std::vector<Saved> m_saved;
};
