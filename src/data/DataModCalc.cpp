/*
 * Splits the dictionary's "group;address;name" entries and answers the rules' lookups from them,
 * remembering each split entry when the context has a cache. The function and flank texts come
 * from lists the context only points to, so a missing list or a value outside it gives an empty
 * text.
 */
#include "data/DataModCalc.h"

namespace datamod {

TargetInfo splitTarget(const QString &entry)
{
    TargetInfo t;
    const int a = entry.indexOf(QLatin1Char(';'));
    if (a < 0) {
        t.Group = entry;
        return t;
    }
    const int b = entry.indexOf(QLatin1Char(';'), a + 1);
    t.Group = entry.left(a);
    if (b < 0) {
        t.Address = entry.mid(a + 1);
        return t;
    }
    t.Address = entry.mid(a + 1, b - a - 1);
    t.Name = entry.mid(b + 1);
    return t;
}

bool CalcContext::lookup(const QString &id, TargetInfo &out) const
{
    if (!di_ID2GrAdNm || id.isEmpty())
        return false;
    if (split) {
        const auto known = split->constFind(id);
        if (known != split->constEnd()) {
            out = known.value();
            return true;
        }
    }
    const auto it = di_ID2GrAdNm->constFind(id);
    if (it == di_ID2GrAdNm->constEnd())
        return false;
    out = splitTarget(it.value());
    if (split)
        split->insert(id, out);
    return true;
}

QString CalcContext::functionText(int value) const
{
    if (value == 0 || !FunctionList || value < 0)
        return {};
    // The integer division drops the lowest four bits: 35 / 16 gives code 2, the list's third
    // entry.
    const int code = value / 16;
    return code < FunctionList->size() ? FunctionList->at(code) : QString();
}

QString CalcContext::flankText(int value) const
{
    if (!FlankList || value < 0 || value >= FlankList->size())
        return {};
    return FlankList->at(value);
}

} // namespace datamod
