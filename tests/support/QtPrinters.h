/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stay in the global
 * namespace beside QString and QVariant.
 */
#pragma once
// Readable Qt strings in test failure messages.
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid())
        *os << "NULL";
    else
        *os << v.typeName() << ' ' << v.toString().toStdString();
}
