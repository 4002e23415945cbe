#pragma once
// Filter expressions of the datasets and helpers that build them.
//
// Grammar (keywords and field names case-insensitive, text compared
// case-insensitively):
//   expr      := term { OR term }
//   term      := factor { AND factor }
//   factor    := NOT factor | '(' expr ')' | comparison
//   comparison:= operand [ (= | <> | != | < | > | <= | >=) operand
//                          | [NOT] LIKE operand | IS [NOT] NULL ]
//   operand   := field | [field name] | "FIELD" | 'text' | number | TRUE | FALSE | NULL
// 'abc*' compared with = or <> is a prefix match; LIKE takes % for any run
// of characters. Quoted numbers compare numerically against numeric fields,
// TRUE/FALSE compare as -1/0, a Boolean field matches any non-zero number.
// No blank is needed next to quotes: MemberType='1'or MemberType='32'.
#include "platform/dataset/FieldDefs.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace trv {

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

    const QString &text() const { return m_text; }

    struct Node;

private:
    FilterExpr();
    QString m_text;
    std::unique_ptr<Node> m_root;
};

// Builders for filter texts from values: every text value is quoted with
// its quotes doubled, so no user text ends up as filter syntax.
namespace filters {
QString quoted(const QString &text);
QString quoted(const QVariant &value);
// FIELD = 'value'
QString equals(const QString &field, const QVariant &value);
// FIELD <> 'value'
QString notEquals(const QString &field, const QVariant &value);
// FIELD = 'text*' (values beginning with text)
QString startsWith(const QString &field, const QString &text);
// FIELD LIKE '%text%' (case-insensitive); % and * in text are taken literally
// only as far as the grammar allows, a % still matches any run
QString contains(const QString &field, const QString &text);
// FIELD >= low and FIELD <= high
QString between(const QString &field, const QVariant &low, const QVariant &high);
// FIELD <op> value, op one of = <> < > <= >=
QString compare(const QString &field, const QString &op, const QVariant &value);
// (a) and (b) ...; empty parts are left out
QString allOf(const QStringList &parts);
// (a) or (b) ...; empty parts are left out
QString anyOf(const QStringList &parts);
} // namespace filters

} // namespace trv
