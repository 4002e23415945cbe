/*
 * Turns filter text such as "age > 30 and name like 'A%'" into a condition tree, tests rows
 * against it, and builds such text from names and values. Lexer cuts the text into tokens; Parser
 * resolves field names to indexes and converts literals to suit the field's type; FilterExpr keeps
 * the resulting Node tree. Both matches() overloads run the same eval() through a small row
 * adapter. Rows must follow the field order given to parse(), because the tree stores indexes and
 * no names. The builders in namespace filters write the syntax read here, so quoting, trailing
 * star and ESCAPE must stay in step.
 */
#include "platform/dataset/Filter.h"

#include <QDateTime>
#include <vector>

namespace trv {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

enum class TokKind { Ident, String, Number, LParen, RParen, Oper, End };

struct Token {
    TokKind kind = TokKind::End;
    QString text;
    // Zero-based offset in the text, or -1 - offset for a name in brackets or double quotes. The
    // sign carries the "quoted" mark: offset 0 becomes -1 and offset 4 becomes -5, and
    // Parser::posOf() turns both back into a position.
    int pos = 0;
};

class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Appends the tokens to out and closes the list with an End token, which lets the parser peek
    // without a bounds check. On failure it writes *error, so error must not be null, and out is
    // left without its End.
    bool run(std::vector<Token> &out, QString *error)
    {
        int i = 0;
        const int n = m_s.size();
        while (i < n) {
            const QChar c = m_s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('\'')) {
                QString v;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (m_s[i] == QLatin1Char('\'')) {
                        // A doubled quote stands for one quote, so 'O''Brien' yields O'Brien. This
                        // must be tested before closing, or the text would end at the first quote
                        // of the pair.
                        if (i + 1 < n && m_s[i + 1] == QLatin1Char('\'')) {
                            v += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    v += m_s[i++];
                }
                if (!closed) {
                    *error = QStringLiteral("unterminated text starting at position %1").arg(t.pos + 1);
                    return false;
                }
                t.kind = TokKind::String;
                t.text = v;
            } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
                const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
                // The closing character cannot be escaped, so a name containing ] needs the
                // double-quoted form, and a name containing a double quote needs brackets.
                int j = m_s.indexOf(close, i + 1);
                if (j < 0) {
                    *error = QStringLiteral("unterminated field name starting at position %1").arg(t.pos + 1);
                    return false;
                }
                t.kind = TokKind::Ident;
                t.text = m_s.mid(i + 1, j - i - 1);
                // Quoted names are never keywords.
                t.pos = -1 - i;
                i = j + 1;
            } else if (c == QLatin1Char('(')) {
                t.kind = TokKind::LParen;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.kind = TokKind::RParen;
                ++i;
            } else if (c == QLatin1Char('=') ) {
                t.kind = TokKind::Oper;
                t.text = QStringLiteral("=");
                ++i;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
                t.kind = TokKind::Oper;
                t.text = c;
                ++i;
                // Extends the operator to <=, >=, != or <>. A single < or > is complete by itself,
                // while a single ! is refused below.
                if (i < n && (m_s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && m_s[i] == QLatin1Char('>')))) {
                    t.text += m_s[i];
                    ++i;
                }
                if (t.text == QLatin1String("!")) {
                    *error = QStringLiteral("unexpected '!' at position %1").arg(t.pos + 1);
                    return false;
                }
            } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) && i + 1 < n &&
                                       (m_s[i + 1].isDigit() || m_s[i + 1] == QLatin1Char('.')) && signAllowed(out))) {
                int j = i + 1;
                while (j < n && (m_s[j].isDigit() || m_s[j] == QLatin1Char('.') || m_s[j] == QLatin1Char('e') ||
                                 m_s[j] == QLatin1Char('E')))
                    ++j;
                t.kind = TokKind::Number;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i + 1;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
                    ++j;
                t.kind = TokKind::Ident;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else {
                *error = QStringLiteral("unexpected '%1' at position %2").arg(c).arg(i + 1);
                return false;
            }
            out.push_back(t);
        }
        Token end;
        // Errors at the end of the text point one past the last character: "age >" has five
        // characters and reports position 6.
        end.pos = n;
        out.push_back(end);
        return true;
    }

private:
    // A sign or a leading dot starts a number only where an operand can begin. In x = -5 the minus
    // follows an operator and gives the number -5; in x -5 it follows a field name and is refused
    // as unexpected. A quoted name such as [and] has a negative pos and does not count as the
    // word.
    static bool signAllowed(const std::vector<Token> &out)
    {
        if (out.empty())
            return true;
        const TokKind k = out.back().kind;
        return k == TokKind::Oper || k == TokKind::LParen ||
               (k == TokKind::Ident && out.back().pos >= 0 &&
                (out.back().text.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0 ||
                 out.back().text.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0 ||
                 out.back().text.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0 ||
                 out.back().text.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0));
    }
    // Held by reference, so the string must outlive the Lexer.
    const QString &m_s;
};

// Ignores letter case. The pos test is what lets a field named like be written as [like].
bool isKeyword(const Token &t, const char *kw)
{
    return t.kind == TokKind::Ident && t.pos >= 0 && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

inline bool numericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::AutoInc || t == FieldType::Float;
}

// Returns false when the value is null or has no numeric reading; for a null, out is left
// untouched. The common types are read straight from the variant's storage, which avoids a general
// conversion for each row.
inline bool valueAsDouble(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::Int: out = *static_cast<const int *>(v.constData()); return true;
    case QMetaType::Double: out = *static_cast<const double *>(v.constData()); return true;
    // True is -1, the same number that parseComparison() gives the literal true on a numeric field
    // and filters::quoted() writes for a boolean. Changing one alone would stop them matching.
    case QMetaType::Bool: out = *static_cast<const bool *>(v.constData()) ? -1 : 0; return true;
    case QMetaType::UnknownType: return false;
    default: {
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    }
}

inline QString valueAsText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    // Null reads as empty text, so a null field equals '' in a text comparison. Only IS NULL tells
    // the two apart.
    if (!v.isValid())
        return QString();
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3. filters::quoted()
    // uses the same format, so a double gives the same text on both sides.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Walks the parts from left to right, with pos marking the end of the text already used. Letter
// case is ignored throughout.
bool likeMatch(const QString &text, const QStringList &parts, bool anchoredStart, bool anchoredEnd)
{
    // parts: the pattern split on '%'; parts.first() must match at the start
    // when anchoredStart, parts.last() at the end when anchoredEnd.
    int pos = 0;
    const int n = parts.size();
    for (int i = 0; i < n; ++i) {
        const QString &p = parts[i];
        // Empty parts come from a % at either end or from two in a row, and they ask nothing of
        // the text.
        if (p.isEmpty())
            continue;
        if (i == 0 && anchoredStart) {
            if (!text.startsWith(p, Qt::CaseInsensitive))
                return false;
            pos = p.size();
            continue;
        }
        if (i == n - 1 && anchoredEnd) {
            // Keeps the tail from reusing characters that earlier parts matched. For 'a%a' on "a",
            // pos is 1 and 1 - 1 = 0 is smaller, so the match fails.
            if (text.size() - p.size() < pos)
                return false;
            return text.endsWith(p, Qt::CaseInsensitive);
        }
        // The leftmost hit is enough, because it leaves the most text for the parts that follow.
        int f = text.indexOf(p, pos, Qt::CaseInsensitive);
        if (f < 0)
            return false;
        pos = f + p.size();
    }
    // With a single part the loop has proved only a prefix: 'ab' on "abc" leaves pos at 2 against
    // a size of 3, so it fails. An empty pattern leaves pos at 0 and matches only empty text.
    if (anchoredEnd && n == 1)
        return text.size() == pos; // no '%': the whole text must equal the pattern
    return true;
}

} // namespace

// One node of the condition tree. kind decides which members count: And and Or use a and b, Not
// uses a alone, and the leaves use field plus the literal that the parser has already converted.
// Nodes own their children, and eval() changes nothing.
struct FilterExpr::Node {
    enum Kind { And, Or, Not, CmpNum, CmpText, CmpBool, CmpDate, CmpTime, CmpFields, Like, IsNull, Truth, Const };
    Kind kind = Const;
    std::unique_ptr<Node> a, b;
    int field = -1;
    int field2 = -1;
    Op op = Op::Eq;
    double num = 0;
    QString str;
    // Set for a literal that ended in a star; str then holds the text before the star.
    bool prefix = false;
    bool flag = false; // Const value, Bool literal, negation for LIKE / IS NULL
    QDateTime dt;
    QTime tm;
    QStringList likeParts;
    bool likeStart = true, likeEnd = true;

    // c is a three-way result like that of QString::compare(), and only its sign counts.
    static bool cmpResult(int c, Op op)
    {
        switch (op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        }
        return false;
    }

    // R is a row adapter offering value(), number() and isNull(). The result is plain true or
    // false, with no SQL-style unknown, so NOT (x = 5) is true when x is null.
    template <class R>
    bool eval(const R &v) const
    {
        switch (kind) {
        case And: return a->eval(v) && b->eval(v);
        case Or: return a->eval(v) || b->eval(v);
        case Not: return !a->eval(v);
        case Const: return flag;
        case CmpNum: {
            double d;
            // A null or non-numeric value differs from every number, so <> holds and the other
            // operators, including < and >, do not.
            if (!v.number(field, d))
                return op == Op::Ne;
            return cmpResult(d < num ? -1 : (d > num ? 1 : 0), op);
        }
        case CmpText: {
            // decltype(auto) keeps the reference that ArrayRow returns, which saves a copy, and
            // holds the value itself when OtherRow returns one.
            decltype(auto) x = v.value(field);
            const QString s = valueAsText(x);
            if (prefix) {
                const bool m = s.startsWith(str, Qt::CaseInsensitive);
                // The parser sets prefix only for = and <>, so anything other than Eq is Ne here.
                return op == Op::Eq ? m : !m;
            }
            return cmpResult(QString::compare(s, str, Qt::CaseInsensitive), op);
        }
        case CmpBool: {
            decltype(auto) x = v.value(field);
            if (!x.isValid())
                return op == Op::Ne;
            double d = 0;
            // The result is ignored on purpose of the flow below: a value that does not convert
            // leaves d at 0 and reads as false.
            valueAsDouble(x, d);
            const bool val = d != 0;
            return op == Op::Eq ? val == flag : val != flag;
        }
        case CmpDate: {
            decltype(auto) x = v.value(field);
            if (!x.isValid())
                return op == Op::Ne;
            // A plain date is lifted to the start of its day so that it can be compared with dt,
            // which carries a time.
            const QDateTime d = x.typeId() == QMetaType::QDate ? x.toDate().startOfDay() : x.toDateTime();
            return cmpResult(d < dt ? -1 : (d > dt ? 1 : 0), op);
        }
        case CmpTime: {
            decltype(auto) x = v.value(field);
            if (!x.isValid())
                return op == Op::Ne;
            const QTime t = x.toTime();
            return cmpResult(t < tm ? -1 : (t > tm ? 1 : 0), op);
        }
        case CmpFields: {
            decltype(auto) x = v.value(field);
            decltype(auto) y = v.value(field2);
            double dx, dy;
            // Numbers are compared only if both values convert and neither is stored as text.
            // Otherwise the text decides, so the strings "10" and "9" order as "10" before "9",
            // and two nulls are equal as empty texts.
            if (valueAsDouble(x, dx) && valueAsDouble(y, dy) && x.typeId() != QMetaType::QString &&
                y.typeId() != QMetaType::QString)
                return cmpResult(dx < dy ? -1 : (dx > dy ? 1 : 0), op);
            return cmpResult(QString::compare(valueAsText(x), valueAsText(y), Qt::CaseInsensitive), op);
        }
        case Like: {
            const bool m = likeMatch(valueAsText(v.value(field)), likeParts, likeStart, likeEnd);
            return flag ? !m : m;
        }
        case IsNull: {
            const bool isNull = v.isNull(field);
            return flag ? !isNull : isNull;
        }
        case Truth: {
            double d;
            // A null is not true, and therefore NOT field holds for it.
            if (!v.number(field, d))
                return false;
            return d != 0;
        }
        }
        return false;
    }
};

namespace {

// One side of a comparison. text holds the literal or name without its quotes and stays empty for
// null, true and false, which are carried by the flags.
struct Operand {
    bool isField = false;
    int field = -1;
    bool isNull = false;
    bool isBool = false;
    bool boolValue = false;
    bool quoted = false;
    bool isNumber = false;
    QString text;
};

// Recursive descent with one method per level, from loosest to tightest: or, and, not, comparison.
// A null result means that an error has been recorded, and each level passes it straight up.
class Parser {
public:
    Parser(std::vector<Token> toks, const FieldDefList &fields) : m_t(std::move(toks)), m_f(fields) {}

    std::unique_ptr<FilterExpr::Node> parseAll()
    {
        auto n = parseOr();
        if (!n)
            return nullptr;
        // A complete condition followed by more tokens is an error; without this test the rest of
        // "a = 1 b = 2" would be silently dropped.
        if (peek().kind != TokKind::End)
            return fail(QStringLiteral("unexpected '%1' at position %2").arg(describe(peek())).arg(posOf(peek())));
        return n;
    }

    QString error;

private:
    using NodeP = std::unique_ptr<FilterExpr::Node>;

    const Token &peek() const { return m_t[m_i]; }
    // The reference stays valid after the step forward because m_t does not change during parsing.
    // parseComparison() relies on this when it reads the operator from t after take().
    const Token &take() { return m_t[m_i++]; }
    static int posOf(const Token &t) { return (t.pos >= 0 ? t.pos : -1 - t.pos) + 1; }
    static QString describe(const Token &t)
    {
        switch (t.kind) {
        case TokKind::End: return QStringLiteral("end of text");
        case TokKind::LParen: return QStringLiteral("(");
        case TokKind::RParen: return QStringLiteral(")");
        case TokKind::String: return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        default: return t.text;
        }
    }

    // Keeps the first message, which comes from the place closest to the problem. Returning a null
    // node lets callers write return fail(...).
    NodeP fail(const QString &msg)
    {
        if (error.isEmpty())
            error = msg;
        return nullptr;
    }

    static NodeP binary(FilterExpr::Node::Kind k, NodeP a, NodeP b)
    {
        auto n = std::make_unique<FilterExpr::Node>();
        n->kind = k;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    // Operands come from parseAnd(), so and binds tighter: a or b and c becomes Or(a, And(b, c)).
    // The loop nests to the left, which keeps evaluation in written order.
    NodeP parseOr()
    {
        NodeP left = parseAnd();
        if (!left)
            return nullptr;
        while (isKeyword(peek(), "or")) {
            take();
            NodeP right = parseAnd();
            if (!right)
                return nullptr;
            left = binary(FilterExpr::Node::Or, std::move(left), std::move(right));
        }
        return left;
    }

    NodeP parseAnd()
    {
        NodeP left = parseNot();
        if (!left)
            return nullptr;
        while (isKeyword(peek(), "and")) {
            take();
            NodeP right = parseNot();
            if (!right)
                return nullptr;
            left = binary(FilterExpr::Node::And, std::move(left), std::move(right));
        }
        return left;
    }

    // Applies to one condition only: not a = 1 and b = 2 means (not a = 1) and b = 2. The
    // recursion accepts a repeated not. Parentheses group whole conditions and cannot wrap one
    // operand of a comparison.
    NodeP parseNot()
    {
        if (isKeyword(peek(), "not")) {
            take();
            NodeP inner = parseNot();
            if (!inner)
                return nullptr;
            auto n = std::make_unique<FilterExpr::Node>();
            n->kind = FilterExpr::Node::Not;
            n->a = std::move(inner);
            return n;
        }
        if (peek().kind == TokKind::LParen) {
            take();
            NodeP inner = parseOr();
            if (!inner)
                return nullptr;
            if (peek().kind != TokKind::RParen)
                return fail(QStringLiteral("')' expected at position %1").arg(posOf(peek())));
            take();
            return inner;
        }
        return parseComparison();
    }

    // Consumes exactly one token on success. On failure it records the error and leaves the token
    // in place.
    bool parseOperand(Operand &o)
    {
        const Token &t = peek();
        switch (t.kind) {
        case TokKind::String:
            o.quoted = true;
            o.text = t.text;
            take();
            return true;
        case TokKind::Number:
            o.isNumber = true;
            o.text = t.text;
            take();
            return true;
        case TokKind::Ident: {
            if (isKeyword(t, "null")) {
                o.isNull = true;
                take();
                return true;
            }
            if (isKeyword(t, "true") || isKeyword(t, "false")) {
                o.isBool = true;
                o.boolValue = isKeyword(t, "true");
                take();
                return true;
            }
            // Fields with these names have to be quoted. escape is not reserved, since it is
            // looked for only after a LIKE pattern, so a field of that name can be written
            // plainly.
            if (isKeyword(t, "and") || isKeyword(t, "or") || isKeyword(t, "not") || isKeyword(t, "like") ||
                isKeyword(t, "is")) {
                fail(QStringLiteral("a field or value expected at position %1, found '%2'").arg(posOf(t)).arg(t.text));
                return false;
            }
            int f = indexOfField(m_f, t.text);
            if (f < 0) {
                fail(QStringLiteral("unknown field '%1'").arg(t.text));
                return false;
            }
            o.isField = true;
            o.field = f;
            o.text = t.text;
            take();
            return true;
        }
        default:
            fail(QStringLiteral("a field or value expected at position %1, found '%2'").arg(posOf(t)).arg(describe(t)));
            return false;
        }
    }

    // Gives the operator for swapped sides: 5 < x becomes x > 5. = and <> read the same both ways.
    static Op mirror(Op op)
    {
        switch (op) {
        case Op::Lt: return Op::Gt;
        case Op::Gt: return Op::Lt;
        case Op::Le: return Op::Ge;
        case Op::Ge: return Op::Le;
        default: return op;
        }
    }

    NodeP parseComparison()
    {
        Operand left;
        if (!parseOperand(left))
            return nullptr;
        const Token &t = peek();
        if (isKeyword(t, "is")) {
            take();
            bool negate = false;
            if (isKeyword(peek(), "not")) {
                take();
                negate = true;
            }
            if (!isKeyword(peek(), "null"))
                return fail(QStringLiteral("NULL expected at position %1").arg(posOf(peek())));
            take();
            if (!left.isField)
                return fail(QStringLiteral("IS NULL needs a field"));
            auto n = std::make_unique<FilterExpr::Node>();
            n->kind = FilterExpr::Node::IsNull;
            n->field = left.field;
            n->flag = negate;
            return n;
        }
        bool notLike = false;
        // Here not belongs to the comparison only if like follows. The index m_i + 1 is in range
        // because t is an identifier and End is still to come.
        if (isKeyword(t, "not") && isKeyword(m_t[m_i + 1], "like")) {
            take();
            notLike = true;
        }
        if (isKeyword(peek(), "like")) {
            take();
            Operand right;
            if (!parseOperand(right))
                return nullptr;
            // An unquoted number is accepted as a pattern and used as its text, so LIKE 12 matches
            // just "12".
            if (!left.isField || right.isField || right.isNull)
                return fail(QStringLiteral("LIKE needs a field on the left and a text on the right"));
            QChar escape;
            if (isKeyword(peek(), "escape")) {
                take();
                if (peek().kind != TokKind::String || peek().text.size() != 1)
                    return fail(QStringLiteral("one quoted character expected after ESCAPE at position %1")
                                    .arg(posOf(peek())));
                escape = take().text.at(0);
            }
            auto n = std::make_unique<FilterExpr::Node>();
            n->kind = FilterExpr::Node::Like;
            n->field = left.field;
            n->flag = notLike;
            // The pattern split on its wildcards; an escaped character is
            // part of the text around it.
            QStringList parts{QString()};
            bool wildStart = false, wildEnd = false;
            const QString &pat = right.text;
            for (int i = 0; i < pat.size(); ++i) {
                const QChar c = pat.at(i);
                if (!escape.isNull() && c == escape) {
                    if (i + 1 >= pat.size())
                        return fail(QStringLiteral("the LIKE pattern ends in its escape character"));
                    parts.last() += pat.at(++i);
                    wildEnd = false;
                } else if (c == QLatin1Char('%')) {
                    // A leading % leaves an empty first part and frees the start: '%x' gives ""
                    // and "x", anchored only at the end.
                    if (i == 0)
                        wildStart = true;
                    parts << QString();
                    wildEnd = true;
                } else {
                    parts.last() += c;
                    wildEnd = false;
                }
            }
            n->likeParts = parts;
            n->likeStart = !wildStart;
            n->likeEnd = !wildEnd;
            return n;
        }
        if (t.kind != TokKind::Oper) {
            // A bare operand: a field's truth or a constant.
            auto n = std::make_unique<FilterExpr::Node>();
            if (left.isField) {
                const FieldType ft = m_f[left.field].type;
                if (!(numericType(ft) || ft == FieldType::Boolean))
                    return fail(QStringLiteral("field '%1' is not a condition").arg(m_f[left.field].name));
                n->kind = FilterExpr::Node::Truth;
                n->field = left.field;
                return n;
            }
            if (left.isBool) {
                n->kind = FilterExpr::Node::Const;
                n->flag = left.boolValue;
                return n;
            }
            return fail(QStringLiteral("an operator expected at position %1, found '%2'").arg(posOf(t)).arg(describe(t)));
        }
        take();
        Op op;
        if (t.text == QLatin1String("="))
            op = Op::Eq;
        else if (t.text == QLatin1String("<>") || t.text == QLatin1String("!="))
            op = Op::Ne;
        else if (t.text == QLatin1String("<"))
            op = Op::Lt;
        else if (t.text == QLatin1String(">"))
            op = Op::Gt;
        else if (t.text == QLatin1String("<="))
            op = Op::Le;
        else if (t.text == QLatin1String(">="))
            op = Op::Ge;
        else
            return fail(QStringLiteral("unknown operator '%1'").arg(t.text));
        Operand right;
        if (!parseOperand(right))
            return nullptr;
        // Puts the field on the left so the code below handles one layout. The operator has to
        // turn with it, or 5 < x would be read as x < 5.
        if (!left.isField && right.isField) {
            std::swap(left, right);
            op = mirror(op);
        }
        auto n = std::make_unique<FilterExpr::Node>();
        n->op = op;
        if (!left.isField) {
            // Two constants: compare as text.
            n->kind = FilterExpr::Node::Const;
            // Worked out once at parse time, so a condition like 1 = 1 costs no field access per
            // row.
            n->flag = FilterExpr::Node::cmpResult(QString::compare(left.text, right.text, Qt::CaseInsensitive), op);
            return n;
        }
        n->field = left.field;
        const FieldDef &fd = m_f[left.field];
        // No type check is made here; eval() chooses between numbers and text from the two values
        // in each row.
        if (right.isField) {
            n->kind = FilterExpr::Node::CmpFields;
            n->field2 = right.field;
            return n;
        }
        if (right.isNull) {
            // = null and <> null become IS NULL and IS NOT NULL, unlike SQL, where comparing with
            // null is never true. An order against null has no meaning and is refused.
            if (op != Op::Eq && op != Op::Ne)
                return fail(QStringLiteral("NULL can only be compared with = or <>"));
            n->kind = FilterExpr::Node::IsNull;
            n->flag = op == Op::Ne;
            return n;
        }
        // A trailing star means "starts with", but only in quoted text and only for = and <>. With
        // < or > it remains an ordinary character.
        const bool star = right.quoted && right.text.endsWith(QLatin1Char('*')) && (op == Op::Eq || op == Op::Ne);
        switch (fd.type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::Float: {
            if (star) {
                // A prefix on a number works on its text: '12*' matches 12, 120 and 12.5.
                n->kind = FilterExpr::Node::CmpText;
                n->prefix = true;
                n->str = right.text.left(right.text.size() - 1);
                return n;
            }
            if (right.isBool) {
                n->kind = FilterExpr::Node::CmpNum;
                n->num = right.boolValue ? -1 : 0;
                return n;
            }
            bool ok = false;
            double d = right.text.trimmed().toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("'%1' is not a number for field '%2'").arg(right.text, fd.name));
            n->kind = FilterExpr::Node::CmpNum;
            n->num = d;
            return n;
        }
        case FieldType::Boolean: {
            if (op != Op::Eq && op != Op::Ne)
                return fail(QStringLiteral("boolean field '%1' can only be compared with = or <>").arg(fd.name));
            n->kind = FilterExpr::Node::CmpBool;
            if (right.isBool) {
                n->flag = right.boolValue;
                return n;
            }
            const QString s = right.text.trimmed().toLower();
            bool ok = false;
            // Any non-zero number counts as true, so the '-1' that filters::quoted() writes for
            // true is read back correctly.
            double d = s.toDouble(&ok);
            if (ok)
                n->flag = d != 0;
            else if (s == QLatin1String("true") || s == QLatin1String("false"))
                n->flag = s == QLatin1String("true");
            else
                return fail(QStringLiteral("'%1' is not a boolean for field '%2'").arg(right.text, fd.name));
            return n;
        }
        case FieldType::String: {
            n->kind = FilterExpr::Node::CmpText;
            if (right.isBool)
                n->str = right.boolValue ? QStringLiteral("True") : QStringLiteral("False");
            else
                n->str = right.text;
            if (star) {
                n->prefix = true;
                n->str.chop(1);
            }
            return n;
        }
        case FieldType::DateTime:
        case FieldType::Date: {
            QVariant out;
            FieldDef asDt = fd;
            // The literal is read as a DateTime even for a Date field, because CmpDate compares
            // full QDateTime values for both types.
            asDt.type = FieldType::DateTime;
            if (!coerceValue(asDt, right.text, out) || !out.isValid())
                return fail(QStringLiteral("'%1' is not a date for field '%2'").arg(right.text, fd.name));
            n->kind = FilterExpr::Node::CmpDate;
            n->dt = out.toDateTime();
            return n;
        }
        case FieldType::Time: {
            QVariant out;
            if (!coerceValue(fd, right.text, out) || !out.isValid())
                return fail(QStringLiteral("'%1' is not a time for field '%2'").arg(right.text, fd.name));
            n->kind = FilterExpr::Node::CmpTime;
            n->tm = out.toTime();
            return n;
        }
        // Blobs accept no literal, but = null, <> null and a comparison with another field have
        // already returned above.
        case FieldType::Blob:
            break;
        }
        return fail(QStringLiteral("field '%1' cannot be compared").arg(fd.name));
    }

    std::vector<Token> m_t;
    size_t m_i = 0;
    // Held by reference, so the field list must outlive the parser. The finished tree does not
    // need it.
    const FieldDefList &m_f;
};

} // namespace

// These are defined here, after Node, because destroying the tree needs the complete type.
FilterExpr::FilterExpr() = default;
FilterExpr::~FilterExpr() = default;
FilterExpr::FilterExpr(FilterExpr &&) noexcept = default;
FilterExpr &FilterExpr::operator=(FilterExpr &&) noexcept = default;

// Returns null on failure and explains why in *error; error may be null, and on success it is not
// written. The result keeps a copy of the text.
std::unique_ptr<FilterExpr> FilterExpr::parse(const QString &text, const FieldDefList &fields, QString *error)
{
    QString err;
    std::vector<Token> toks;
    Lexer lex(text);
    if (!lex.run(toks, &err)) {
        if (error)
            *error = QStringLiteral("cannot parse filter \"%1\": %2").arg(text, err);
        return nullptr;
    }
    // Only the End token was produced, so the text was empty or blank. The builders return such
    // text for an empty list, and callers must handle that case before parsing.
    if (toks.size() == 1) {
        if (error)
            *error = QStringLiteral("empty filter");
        return nullptr;
    }
    Parser p(std::move(toks), fields);
    auto root = p.parseAll();
    if (!root) {
        if (error)
            *error = QStringLiteral("cannot parse filter \"%1\": %2").arg(text, p.error);
        return nullptr;
    }
    std::unique_ptr<FilterExpr> e(new FilterExpr);
    e->m_text = text;
    e->m_root = std::move(root);
    return e;
}

// Exposes the conversion that ArrayRow uses, so other row sources can read numbers by the same
// rules.
bool filterNumber(const QVariant &v, double &out) { return valueAsDouble(v, out); }

namespace {

// Wraps a bare array without copying it. The array needs an entry for each field index used in the
// expression, and an invalid QVariant is a null.
struct ArrayRow {
    const QVariant *v;
    const QVariant &value(int f) const { return v[f]; }
    bool number(int f, double &out) const { return valueAsDouble(v[f], out); }
    bool isNull(int f) const { return !v[f].isValid(); }
};

// Forwards to a FilterRow. value() returns by value here, where ArrayRow returns a reference.
struct OtherRow {
    const FilterRow &r;
    QVariant value(int f) const { return r.value(f); }
    bool number(int f, double &out) const { return r.number(f, out); }
    bool isNull(int f) const { return r.isNull(f); }
};

} // namespace

// Needs an expression obtained from parse(), since the root is used without a null test.
bool FilterExpr::matches(const QVariant *values) const
{
    return m_root->eval(ArrayRow{values});
}

bool FilterExpr::matches(const FilterRow &row) const
{
    return m_root->eval(OtherRow{row});
}

namespace {
// The field every leaf under n reads as text (or -2 for none yet), -1 when
// a leaf reads anything else.
int textLeafField(const FilterExpr::Node &n, int field)
{
    using N = FilterExpr::Node;
    switch (n.kind) {
    case N::And:
    case N::Or:
        field = textLeafField(*n.a, field);
        return field == -1 ? -1 : textLeafField(*n.b, field);
    case N::Not: return textLeafField(*n.a, field);
    // A constant reads no field and leaves the answer as it was.
    case N::Const: return field;
    case N::CmpText:
    case N::Like:
    // The first leaf sets the field, and later ones must name the same one.
    case N::IsNull: return field == -2 || field == n.field ? n.field : -1;
    default: return -1;
    }
}
} // namespace

// Returns the index of the single field on which the whole expression depends as text, or -1. name
// = 'a' or name like 'b%' gives the index of name; adding and age > 3 for a numeric age gives -1.
// An expression made only of constants ends at -2 and also returns -1.
int FilterExpr::onlyTextOf() const
{
    const int f = m_root ? textLeafField(*m_root, -2) : -1;
    return f < 0 ? -1 : f;
}

namespace filters {

// Doubles each inner quote, which Lexer::run() undoes: O'Brien becomes 'O''Brien'.
QString quoted(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString quoted(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return quoted(value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
    if (value.typeId() == QMetaType::Double)
        return quoted(QString::number(value.toDouble(), 'g', 15));
    return quoted(value.toString());
}

namespace {

constexpr QChar kEscape = QLatin1Char('\\');

// A LIKE pattern that matches text literally: % (and the escape character)
// escaped, with the ESCAPE clause only when one was needed.
QString literalLike(const QString &field, bool negate, const QString &before, const QString &text,
                    const QString &after)
{
    QString body = text;
    const bool escaped = body.contains(QLatin1Char('%'));
    if (escaped) {
        // The escape character must be doubled first; doing it after the next line would also
        // double the backslashes added for %. For the text 50% with a % on each side, the result
        // is LIKE '%50\%%' ESCAPE '\'. Without a % in the text no ESCAPE is written, and
        // backslashes stay single.
        body.replace(kEscape, QString(kEscape) + kEscape);
        body.replace(QLatin1Char('%'), QString(kEscape) + QLatin1Char('%'));
    }
    QString out = field + (negate ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "))
        + quoted(before + body + after);
    if (escaped)
        out += QStringLiteral(" ESCAPE ") + quoted(QString(kEscape));
    return out;
}

bool endsInStar(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString().endsWith(QLatin1Char('*'));
}

} // namespace

// field and op are inserted unchanged, so a name with spaces must arrive already bracketed.
QString compare(const QString &field, const QString &op, const QVariant &value)
{
    // 'abc*' would be a prefix match on = and <>: compare the whole text.
    if ((op == QLatin1String("=") || op == QLatin1String("<>")) && endsInStar(value))
        return literalLike(field, op == QLatin1String("<>"), QString(), value.toString(), QString());
    return field + QLatin1Char(' ') + op + QLatin1Char(' ') + quoted(value);
}

QString equals(const QString &field, const QVariant &value) { return compare(field, QStringLiteral("="), value); }

QString notEquals(const QString &field, const QVariant &value) { return compare(field, QStringLiteral("<>"), value); }

// The parser removes just one star, so a star that ends the text itself survives: ab* is written
// as 'ab**' and searched as the prefix ab*.
QString startsWith(const QString &field, const QString &text)
{
    return field + QStringLiteral(" = ") + quoted(text + QLatin1Char('*'));
}

QString contains(const QString &field, const QString &text)
{
    return literalLike(field, false, QStringLiteral("%"), text, QStringLiteral("%"));
}

// Both ends are included. The result has no parentheses of its own, so a NOT put in front would
// cover only the lower bound; join() adds them when it combines several parts.
QString between(const QString &field, const QVariant &low, const QVariant &high)
{
    return compare(field, QStringLiteral(">="), low) + QStringLiteral(" and ") + compare(field, QStringLiteral("<="), high);
}

// Drops blank parts and wraps the others in parentheses, so an or inside a part cannot be torn
// apart by an and outside. A single part is returned bare, and no parts give empty text.
static QString join(const QStringList &parts, const char *op)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p;
    if (kept.size() == 1)
        return kept.first();
    QString out;
    for (const QString &p : kept) {
        if (!out.isEmpty())
            out += QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ');
        out += QLatin1Char('(') + p + QLatin1Char(')');
    }
    return out;
}

QString allOf(const QStringList &parts) { return join(parts, "and"); }
QString anyOf(const QStringList &parts) { return join(parts, "or"); }

QString anyPrefix(const QString &field, const QStringList &prefixes)
{
    QStringList parts;
    for (const QString &p : prefixes)
        parts << startsWith(field, p);
    return anyOf(parts);
}

// An empty list gives empty text, not a condition that rejects every row. Going through equals()
// keeps values that end in a star literal.
QString anyValue(const QString &field, const QVariantList &values)
{
    QStringList parts;
    for (const QVariant &v : values)
        parts << equals(field, v);
    return anyOf(parts);
}

// {1, 5} and {8, 9} give (f >= '1' and f <= '5') or (f >= '8' and f <= '9').
QString ranges(const QString &field, const QList<QPair<int, int>> &lowHigh)
{
    QStringList parts;
    for (const auto &r : lowHigh)
        parts << between(field, r.first, r.second);
    return anyOf(parts);
}

} // namespace filters

} // namespace trv
