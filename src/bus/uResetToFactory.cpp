/*
 * Builds the programming words that return a module to its factory settings and sends them over
 * the bus link. Two constant tables, searched by member type, give the settings written before the
 * move and the lines cleared after it. Both reset calls push their words through a Sender, which
 * carries on after a refused word but remembers it for the result. The move is the last word of
 * the first call, so the second addresses group 0 and the factory address. An exception is logged
 * and gives false; words already sent are not taken back.
 */
#include "bus/uResetToFactory.h"

#include "bus/TRV_BusConnection.h"
#include "data/TRV_CStuff.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <initializer_list>

namespace {

using TStep = TResetToFactory::TStep;

// Types with the same settings share a row. An empty steps list still means a known type, unlike a
// type with no row at all.
struct FactoryRow {
    std::initializer_list<int> types;
    std::initializer_list<TStep> steps;
};

// The factory settings per member type, written into the module's first
// lines before it moves.
const FactoryRow kFactory[] = {
    {{1}, {{60, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}, {0, 0, 6}, {0, 0, 7}, {0, 0, 8}, {0, 0, 9}, {0, 0, 10}, {0, 0, 11}}},
    {{2}, {{30, 7, 2}, {5, 0, 3}, {20, 30, 4}, {40, 50, 5}, {60, 70, 6}, {80, 90, 7}, {30, 30, 11}}},
    {{3, 21, 24}, {{3, 3, 2}}},
    {{5, 12, 13, 17}, {{3, 0, 2}}},
    {{6, 10, 11}, {{180, 0, 2}}},
    {{7, 31}, {{1, 120, 2}}},
    {{32, 321, 322, 323}, {{60, 0, 2}, {60, 0, 3}, {60, 0, 4}, {60, 0, 5}}},
    {{62}, {{1, 2, 2}, {3, 4, 3}, {220, 30, 4}, {3, 6, 5}}},
    {{8, 9, 14, 15, 16, 18, 22, 23, 27, 28, 29, 33}, {}},
};

// The access keypad also empties its four code banks.
constexpr int kKeypadType = 62;

struct BodyRow {
    std::initializer_list<int> types;
    int first;
    int last;
};

// The action lines cleared at the factory address, per member type.
const BodyRow kBody[] = {
    {{1}, 12, 127},       {{2}, 12, 15},   {{3}, 3, 127},   {{5}, 3, 15},    {{6}, 3, 127},
    {{7}, 3, 76},         {{8}, 2, 39},    {{9}, 2, 127},   {{10}, 3, 127},  {{11}, 3, 127},
    {{12}, 3, 127},       {{13}, 3, 127},  {{14}, 3, 127},  {{15}, 2, 42},   {{16}, 2, 107},
    {{17}, 3, 16},        {{18}, 3, 127},  {{21}, 3, 127},  {{22}, 2, 42},   {{23}, 2, 10},
    {{24}, 3, 127},       {{27}, 3, 127},  {{28}, 8, 23},   {{29}, 2, 127},  {{31}, 3, 76},
    {{32, 321, 322, 323}, 6, 15},          {{33}, 2, 86},   {{62}, 8, 41},
};

// Serves both tables, as either row type has a types list. A type missing from the table gives
// nullptr, which the callers take as unknown.
template <class Row>
const Row *findRow(const Row *begin, const Row *end, int type)
{
    for (const Row *r = begin; r != end; ++r)
        if (std::find(r->types.begin(), r->types.end(), type) != r->types.end())
            return r;
    return nullptr;
}

// Sends programming steps in order; false when a word did not go out.
// Every step is the reset member's: while the network link is down it is
// that member that waits to be synchronised, never the member that the
// step's group and address would name (at the factory address, another).
class Sender {
public:
    Sender(ZavBusConnection *link, const QString &memberId) : m_link(link), m_memberId(memberId) {}
    void step(int ad, int gr, int lsb, int msb, int line, int bank = 0)
    {
        TBusMember m;
        m.MemberID = m_memberId;
        m.Group = gr;
        m.Address = ad;
        // A null link counts as a refused word. Nothing sets m_ok back to true, so one failure
        // marks the whole run.
        if (!m_link || !m_link->SendProgramStep(m, lsb, msb, line, bank))
            m_ok = false;
    }
    bool ok() const { return m_ok && m_link; }

private:
    ZavBusConnection *m_link;
    QString m_memberId;
    bool m_ok = true;
};

} // namespace

std::vector<TStep> TResetToFactory::FactorySteps(int MemberType, bool *known)
{
    const FactoryRow *r = findRow(std::begin(kFactory), std::end(kFactory), MemberType);
    if (known)
        *known = r != nullptr;
    return r ? std::vector<TStep>(r->steps) : std::vector<TStep>{};
}

// Each output may be null. On false none of them is written, so the caller's own values stay.
bool TResetToFactory::BodyRange(int MemberType, int *factoryAddress, int *firstLine, int *lastLine)
{
    const BodyRow *r = findRow(std::begin(kBody), std::end(kBody), MemberType);
    if (!r)
        return false;
    if (factoryAddress)
        *factoryAddress = ZavCStuff::instance().FactoryAddressByMemberType(MemberType);
    if (firstLine)
        *firstLine = r->first;
    if (lastLine)
        *lastLine = r->last;
    return true;
}

bool TResetToFactory::ResetToFactoryAddress(const QString &MemberVersion, int MemberType, int MemberGr, int MemberAd,
                                            int FactoryAd, const QString &MemberID)
{
    try {
        Sender s(dmBusConnection, MemberID);
        // 1. The parameters, closed as the module's firmware wants it.
        const bool closing126 = MemberVersion.startsWith(QLatin1String("SWC_3")) || MemberVersion.endsWith(QLatin1String("192"));
        s.step(MemberAd, MemberGr, closing126 ? 126 : 0, 0, 0);
        if (FactoryAd <= 0) {
            trv::logError(QStringLiteral("TResetToFactory.ResetToFactoryAddress"),
                          QStringLiteral("member type %1 has no factory address: %2.%3 keeps its address")
                              .arg(MemberType)
                              .arg(MemberGr)
                              .arg(MemberAd));
            return false;
        }
        // 2. The factory settings at the present address.
        bool known = false;
        for (const TStep &st : FactorySteps(MemberType, &known))
            s.step(MemberAd, MemberGr, st.Lsb, st.Msb, st.Line);
        // Lines go up in twos from 0 to 254, which makes 128 words a bank and 512 for the four.
        // They must go out before the move, while the module still listens at its present address.
        if (MemberType == kKeypadType)
            for (int bank = 1; bank <= 4; ++bank)
                for (int line = 0; line <= 254; line += 2)
                    s.step(MemberAd, MemberGr, 0, 0, line, bank);
        // 3. The move: the module takes FactoryAd in group 0.
        s.step(MemberAd, MemberGr, FactoryAd, 176, 1);
        trv::logInfo(QStringLiteral("Current %1.%2 to 0. %3").arg(MemberGr).arg(MemberAd).arg(FactoryAd));
        if (!s.ok())
            trv::logError(QStringLiteral("TResetToFactory.ResetToFactoryAddress"),
                          QStringLiteral("no bus link: the words for %1.%2 did not go out").arg(MemberGr).arg(MemberAd));
        return known && s.ok();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TResetToFactory.ResetToFactoryAddress"), e);
        return false;
    }
}

bool TResetToFactory::ResetToFactoryBody(int MemberType, const QString &MemberID)
{
    try {
        int address = 0, first = 0, last = -1;
        if (!BodyRange(MemberType, &address, &first, &last))
            return false;
        Sender s(dmBusConnection, MemberID);
        for (int n = first; n <= last; ++n)
            s.step(address, 0, 0, 0, n);
        if (!s.ok())
            trv::logError(QStringLiteral("TResetToFactory.ResetToFactoryBody"),
                          QStringLiteral("no bus link: the lines at 0.%1 were not cleared").arg(address));
        return s.ok();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TResetToFactory.ResetToFactoryBody"), e);
        return false;
    }
}
