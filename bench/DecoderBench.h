#pragma once
// What the benchmarks of the receive decoder share: a day's traffic of bus
// words, a view that keeps the monitor lines as a list, the data module's
// part (200 named members, the day file as an in-memory dataset) and the
// hand-over of words in the link's batches.
#include "bus/BusDecoder.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DayFiles.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <memory>
#include <random>
#include <vector>

namespace decoderbench {

struct Word {
    std::uint8_t lsb, msb;
};

// A mix as a busy installation sends it: switching telegrams from inputs,
// value reports, answers and the occasional question.
inline std::vector<Word> traffic(int n, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    const int fcts[] = {1, 2, 3, 3, 5, 7, 7, 7, 8, 11, 11, 12, 13, 14};
    std::vector<Word> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const int fct = fcts[rng() % std::size(fcts)];
        const int group = int(rng() % 15);
        out.push_back({std::uint8_t(1 + rng() % 200), std::uint8_t(fct * 16 + group)});
    }
    return out;
}

class ListView : public IBusDecoderView {
public:
    QStringList lines;
    void AddBusMonitorLines(const QStringList &l) override { lines += l; }
    void ClearBusMonitor() override { lines.clear(); }
    void ScrollBusMonitorToEnd() override {}
    bool AutoErase() const override { return true; }
    void SetLedVersion(bool) override {}
    void ShowLedInfo(bool) override {}
    void ShowNewModulePanel() override {}
    void ShowLedDataSet(bool) override {}
    void ShowConnected(bool) override {}
    void ShowDisconnected() override {}
    void ClearAutoRetry() override {}
    void SetStayDisconnected(bool) override {}
    void EnableBusMonitorSave() override {}
    MainTab CurrentMainTab() const override { return MainTab::Other; }
    void LocateTheMember() override {}
    void UpdateNavigation() override {}
    void ShowMain() override {}
    void SetConnectedLabel(const QString &) override {}
};

// 200 members for the name lookup; the day's bus-monitor rows in an
// in-memory dataset with the day file's fields.
class BenchData : public IBusDecoderData {
public:
    QHash<int, std::pair<QString, QString>> members;
    std::unique_ptr<trv::DataSet> day = std::make_unique<trv::DataSet>();
    bool logging = false;

    BenchData()
    {
        for (int g = 0; g < 15; ++g)
            for (int a = 1; a <= 200; a += 15)
                members.insert(g * 256 + a, {QStringLiteral("Member %1.%2").arg(g).arg(a), QString::number(g * 1000 + a)});
        day->setFieldDefs(trv::busMonitorFieldDefs());
        day->createDataSet();
        day->setLogChanges(false);
    }
    bool ProjectOpen() override { return true; }
    bool LocalConnected() override { return logging; }
    bool HGWConnected() override { return false; }
    std::optional<std::pair<QString, QString>> Incoming(int group, int address) override
    {
        auto it = members.constFind(group * 256 + address);
        if (it == members.constEnd())
            return std::nullopt;
        return *it;
    }
    std::optional<TAskedMember> CurrentMember() override { return TAskedMember{QStringLiteral("1"), QStringLiteral("SWC_4")}; }
    void SetMemberVersion(const QString &, const QString &) override {}
    bool AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &now) override
    {
        const int nr = day->recordCount() + 1;
        day->append();
        day->fieldByName(QStringLiteral("Nr")).setAsInteger(nr);
        day->fieldByName(QStringLiteral("AFct")).setAsString(fct);
        day->fieldByName(QStringLiteral("Aad")).setAsInteger(lsb);
        day->fieldByName(QStringLiteral("Agr")).setAsInteger(group);
        day->fieldByName(QStringLiteral("Time")).setAsString(now.toString(QStringLiteral("hh:mm:ss")));
        day->fieldByName(QStringLiteral("Date")).setAsString(now.toString(QStringLiteral("yyyy/MM/dd")));
        day->post();
        return true;
    }
    void AppendReadOutByte(int) override {}
    QString RetForm() override { return QStringLiteral("SWC"); }
};

inline void feed(TBusDecoder &d, const std::vector<Word> &words)
{
    int n = 0;
    for (const Word &w : words) {
        d.TranslateData(w.lsb, w.msb);
        if (++n % 256 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

} // namespace decoderbench
