#pragma once
// What a screen needs to take answers from the receive decoder: the word
// offered to a route, where a route stands in the decoder's order of
// routing, the arguments of a TRoute processing method, and the handle
// that keeps a registration for as long as it lives. The places of the
// routes are in bus/AnswerPlaces.h, the TRoute methods in
// bus/DecoderRoutes.h, the decoder itself in bus/BusDecoder.h.
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

class TBusDecoder;
enum class TRoute;

struct TRouteArgs {
    int lsb = 0;
    int group = 0;
    int value2 = 0;
    QString text;
};
using TBusHandler = std::function<void(const TRouteArgs &)>;

// A decoded word offered to an answer route.
struct TAnswerWord {
    int fct = 0;
    int group = 0;
    int lsb = 0;
};
using TAnswerHandler = std::function<void(const TAnswerWord &)>;

// Where a route stands: the function code and the groups of the words it is
// offered (a mask, bit g: group g, as TAskFlag::Group), and its rank in the
// decoder's order of routing.
struct TAnswerPlace {
    int fct = 11;
    std::uint16_t groups = std::uint16_t(1u << 15); // group 15
    int rank = 0;
};

// A registration with the decoder (an answer route, or a TRoute handler)
// for as long as the handle lives (move-only); safe to keep beyond the
// decoder.
class TAnswerRoute {
public:
    TAnswerRoute() = default;
    TAnswerRoute(TAnswerRoute &&o) noexcept;
    TAnswerRoute &operator=(TAnswerRoute &&o) noexcept;
    TAnswerRoute(const TAnswerRoute &) = delete;
    TAnswerRoute &operator=(const TAnswerRoute &) = delete;
    ~TAnswerRoute() { Release(); }
    // Removes the registration. A route's flag is cancelled (its answer,
    // when its question went out, is skipped); a TRoute handler is only
    // unregistered when no other took the route since.
    void Release();
    bool Active() const;

private:
    friend class TBusDecoder;
    QPointer<TBusDecoder> m_decoder;
    quint64 m_id = 0;
};
using TRouteHandle = TAnswerRoute;
