#pragma once
// Filter expressions of the datasets and helpers that build them.
//
// Grammar (keywords and field names case-insensitive, text compared
// case-insensitively):
//   expr      := term { OR term }
//   term      := factor { AND factor }
//   factor    := NOT factor | '(' expr ')' | comparison
//   comparison:= operand [ (= | <> | != | < | > | <= | >=) operand
//                          | [NOT] LIKE operand [ESCAPE 'c'] | IS [NOT] NULL ]
//   operand   := field | [field name] | "FIELD" | 'text' | number | TRUE | FALSE | NULL
// 'abc*' compared with = or <> is a prefix match; LIKE takes % for any run
// of characters (and nothing else: a * in a LIKE pattern is a *); after
// ESCAPE 'c' the character c makes the one after it literal ('50c%' is
// "50%"). Quoted numbers compare numerically against numeric fields,
// TRUE/FALSE compare as -1/0, a Boolean field matches any non-zero number.
// No blank is needed next to quotes: MemberType='1'or MemberType='32'.
#include "platform/dataset/FieldDefs.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>
#include <QVariant>
#include <memory>

namespace trv {

// A row as a filter reads it, for rows not held as one QVariant per field.
class FilterRow {
public:
    virtual QVariant value(int field) const = 0;
    // The value as a number; false for NULL and for text that is no number.
    virtual bool number(int field, double &out) const = 0;
    virtual bool isNull(int field) const = 0;

protected:
    ~FilterRow() = default;
};

// A value as a filter compares it with a number: booleans as -1/0, text
// parsed; false for NULL and for text that is no number.
bool filterNumber(const QVariant &v, double &out);

class FilterExpr {
public:
    ~FilterExpr();
    FilterExpr(FilterExpr &&) noexcept;
    FilterExpr &operator=(FilterExpr &&) noexcept;

    // Parses text against the fields. Returns nullptr and sets *error (a
    // message naming the position or the field) when it cannot.
    static std::unique_ptr<FilterExpr> parse(const QString &text, const FieldDefList &fields, QString *error);

    // values: one value per field, in the order of the fields parsed against.
    bool matches(const QVariant *values) const;
    bool matches(const FilterRow &row) const;

    const QString &text() const { return m_text; }

    // The one field the expression reads, when it reads no other and only
    // its text or whether it is NULL (comparisons of text, LIKE, IS NULL,
    // joined by AND, OR, NOT): every row with the same text of that field
    // gets the same answer. -1 otherwise.
    int onlyTextOf() const;

    struct Node;

private:
    FilterExpr();
    QString m_text;
    std::unique_ptr<Node> m_root;
};

// Builders for filter texts from values: every text value is quoted with
// its quotes doubled, so no user text ends up as filter syntax, and a value
// is always matched as the literal text it is: a typed % or a trailing *
// is no wildcard. Texts without those characters come out in the plain
// forms the screens show ("Name LIKE '%keu%'", "Version = 'SWC*'").
//
//   filters::allOf({basic, filters::contains("Name", typed)})
//   filters::anyPrefix("VERSION", {"QTH", "HCQ"})          // begins with either
//   filters::anyValue("MEMBERTYPE", {1, 32, 20})            // one of the values
//   filters::ranges("ActionNr", {{14, 19}, {26, 33}})       // in one of the ranges
namespace filters {
QString quoted(const QString &text);
QString quoted(const QVariant &value);
// FIELD = 'value' (a value that ends in * is matched literally, as
// FIELD LIKE 'value')
QString equals(const QString &field, const QVariant &value);
// FIELD <> 'value' (literal, as equals)
QString notEquals(const QString &field, const QVariant &value);
// FIELD = 'text*' (values beginning with text; case-insensitive)
QString startsWith(const QString &field, const QString &text);
// FIELD LIKE '%text%' (case-insensitive); a % in text is matched as a %
// (written with ESCAPE), a * is a * anyway
QString contains(const QString &field, const QString &text);
// FIELD >= low and FIELD <= high
QString between(const QString &field, const QVariant &low, const QVariant &high);
// FIELD <op> value, op one of = <> < > <= >= (= and <> literal, as equals)
QString compare(const QString &field, const QString &op, const QVariant &value);
// (a) and (b) ...; empty parts are left out
QString allOf(const QStringList &parts);
// (a) or (b) ...; empty parts are left out
QString anyOf(const QStringList &parts);
// FIELD begins with one of the prefixes: (FIELD = 'A*') or (FIELD = 'B*').
// No prefix gives "" (no condition); an empty prefix matches every value.
QString anyPrefix(const QString &field, const QStringList &prefixes);
// FIELD equals one of the values: (FIELD = 'a') or (FIELD = 'b'). No value
// gives "" (no condition).
QString anyValue(const QString &field, const QVariantList &values);
// FIELD lies in one of the closed ranges {low, high}: (FIELD >= 'l1' and
// FIELD <= 'h1') or (...). No range gives "" (no condition).
QString ranges(const QString &field, const QList<QPair<int, int>> &lowHigh);
} // namespace filters

} // namespace trv
