#pragma once
// Whether two dataset values are the same value: both null, or equal, with
// NaN equal to NaN and -0.0 told from 0.0 (a round trip must keep both).
// Header-only, so that the fuzz targets can use it without the test library.
#include <QVariant>
#include <cmath>

namespace trv::test {

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) && std::isnan(y);
        return x == y && std::signbit(x) == std::signbit(y);
    }
    return a == b;
}

} // namespace trv::test
