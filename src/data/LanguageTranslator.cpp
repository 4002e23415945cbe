// The translator: the walk over a screen's texts, the look-ups built of
// the table's rows and the translation of screens, controls and texts.
#include "data/TRV_Languages.h"
#include "data/LanguageShared.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <optional>


bool trv::languages::isUntranslatable(const QString &value)
{
    static const QStringList fillers = {QStringLiteral("..."), QStringLiteral("-"), QStringLiteral("+"),
                                        QStringLiteral("Home"), QStringLiteral("lblModuleName")};
    for (const QString &f : fillers)
        if (value.compare(f, Qt::CaseInsensitive) == 0)
            return true;
    bool number = false;
    value.toLongLong(&number);
    if (number)
        return true;
    return value.contains(QLatin1String("sec.")) || value.contains(QLatin1String("min."));
}

namespace {

// The tab widget and index of a tab page, or nullptr.
QTabWidget *tabOfPage(QWidget *w, int *index)
{
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    if (!tabs)
        return nullptr;
    *index = tabs->indexOf(w);
    return *index >= 0 ? tabs : nullptr;
}

// The translatable text of a control, with a setter for it; false for the
// kinds whose text is left alone (images and other controls keep only
// their hint).
struct TextAccess {
    QString text;
    std::function<void(const QString &)> set;
    QString hint;
    std::function<void(const QString &)> setHint;
    QObject *owner = nullptr, *hintOwner = nullptr;
    const char *memory = "trvOwnText";
    const char *hintMemory = "trvOwnHint";
};

// Fills a with the control's text (true) when it is of a kind whose text
// is translated; its tool tip is filled for every kind.
bool accessOf(QWidget *w, TextAccess *a)
{
    a->hint = w->toolTip();
    a->setHint = [w](const QString &t) { w->setToolTip(t); };
    a->owner = a->hintOwner = w;
    if (trv::ui::isShowingData(w))
        return false;
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        // A box whose text stands in a label beside it (a label with this
        // box as its buddy, so that the text can wrap) is translated there.
        if (b->text().isEmpty() && b->parentWidget())
            for (QLabel *l : b->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
                if (l->buddy() == b) {
                    a->text = l->text();
                    a->set = [l](const QString &t) { l->setText(t); };
                    a->owner = l;
                    return true;
                }
        a->text = b->text();
        a->set = [b](const QString &t) { b->setText(t); };
        return true;
    }
    if (auto *l = qobject_cast<QLabel *>(w)) {
        a->text = l->text();
        a->set = [l](const QString &t) { l->setText(t); };
        return true;
    }
    // An explanation the program wrote into a text box that is read only.
    if (auto *e = qobject_cast<QPlainTextEdit *>(w); e && e->isReadOnly()) {
        a->text = e->toPlainText();
        a->set = [e](const QString &t) { e->setPlainText(t); };
        return true;
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        a->text = g->title();
        a->set = [g](const QString &t) { g->setTitle(t); };
        return true;
    }
    int index = -1;
    if (QTabWidget *tabs = tabOfPage(w, &index)) {
        a->text = tabs->tabText(index);
        a->set = [tabs, w](const QString &t) { tabs->setTabText(tabs->indexOf(w), t); };
        a->hint = tabs->tabToolTip(index);
        a->setHint = [tabs, w](const QString &t) { tabs->setTabToolTip(tabs->indexOf(w), t); };
        a->memory = "trvOwnTabText";
        a->hintMemory = "trvOwnTabHint";
        return true;
    }
    return false;
}

ZavLanguages::ScreenNamer &screenNamer()
{
    static ZavLanguages::ScreenNamer namer;
    return namer;
}

// The texts a control shows besides its own caption and hint: its
// actions (a menu's items, a menu bar's menus, a context menu, a button's
// drop-down), the items of a drop-down list, the grey hint inside an input
// box, the tabs of a lone tab bar and the captions of a table's columns.
void visitExtras(QWidget *w, TScreenText t, const std::function<void(const TScreenText &)> &visit)
{
    t.isHint = false;
    if (trv::ui::isShowingData(w))
        return;
    const QString ownName = t.objName;
    const auto each = [&](const QString &objName, const char *objType, const QString &text,
                          std::function<void(const QString &)> set, QObject *owner = nullptr,
                          const char *memory = "trvOwnText") {
        if (text.isEmpty())
            return;
        t.objName = objName;
        t.objType = QString::fromLatin1(objType);
        t.text = text;
        t.set = std::move(set);
        t.owner = owner;
        t.memory = owner ? memory : nullptr;
        visit(t);
    };
    const QList<QAction *> actions = w->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        each(name, "QAction", a->text(), [a](const QString &v) { a->setText(v); }, a);
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        each(ownName, "QComboBox", c->placeholderText(), [c](const QString &v) { c->setPlaceholderText(v); }, c,
             "trvOwnPlaceholder");
        for (int i = 0; i < c->count(); ++i) {
            const QByteArray memory = "trvOwnItem" + QByteArray::number(i);
            each(ownName, "QComboBox", c->itemText(i), [c, i](const QString &v) {
                if (i >= c->count())
                    return;
                c->setItemText(i, v);
                // A box that took its width from its Dutch items when first
                // shown takes it again from the translated ones, so that
                // they read whole ("Every month", not "Every montl").
                if (c->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow) {
                    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                    c->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
                }
            }, c, memory.constData());
        }
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        each(ownName, "QLineEdit", e->placeholderText(), [e](const QString &v) { e->setPlaceholderText(v); }, e,
             "trvOwnPlaceholder");
    } else if (auto *e = qobject_cast<QTextEdit *>(w)) {
        each(ownName, "QTextEdit", e->placeholderText(), [e](const QString &v) { e->setPlaceholderText(v); });
    } else if (auto *e = qobject_cast<QPlainTextEdit *>(w)) {
        each(ownName, "QPlainTextEdit", e->placeholderText(), [e](const QString &v) { e->setPlaceholderText(v); });
    } else if (auto *bar = qobject_cast<QTabBar *>(w); bar && !qobject_cast<QTabWidget *>(w->parentWidget())) {
        // Each tab keeps its own text, so that a switch back to Dutch finds
        // "Toon 1" again behind "Ton 1".
        for (int i = 0; i < bar->count(); ++i) {
            const QByteArray memory = "trvOwnTab" + QByteArray::number(i);
            each(ownName, "QTabBar", bar->tabText(i), [bar, i](const QString &v) {
                if (i < bar->count())
                    bar->setTabText(i, v);
            }, bar, memory.constData());
        }
    } else if (auto *h = qobject_cast<QHeaderView *>(w); h && h->model()) {
        QAbstractItemModel *m = h->model();
        const Qt::Orientation o = h->orientation();
        // Row numbers are no captions; only a table's column captions are.
        if (o == Qt::Horizontal)
            for (int i = 0; i < h->count(); ++i)
                each(ownName, "QHeaderView", m->headerData(i, o).toString(), [h, m, i, o](const QString &v) {
                    m->setHeaderData(i, o, v);
                    // The column was sized for the Dutch caption: a longer
                    // one widens it so that it reads whole.
                    if (h->sectionResizeMode(i) == QHeaderView::Interactive || h->sectionResizeMode(i) == QHeaderView::Fixed)
                        if (h->sectionSize(i) < h->sectionSizeHint(i))
                            h->resizeSection(i, h->sectionSizeHint(i));
                });
    }
}

void visitControl(QWidget *w, const QString &form, const std::function<void(const TScreenText &)> &visit)
{
    TextAccess a;
    const bool hasText = accessOf(w, &a);
    TScreenText t;
    t.formName = form;
    t.control = w;
    t.objName = w->objectName();
    t.objType = QString::fromLatin1(w->metaObject()->className());
    if (hasText && !a.text.isEmpty()) {
        t.text = a.text;
        t.isHint = false;
        t.set = a.set;
        t.owner = a.owner;
        t.memory = a.memory;
        visit(t);
    }
    if (!a.hint.isEmpty()) {
        t.text = a.hint;
        t.isHint = true;
        t.set = a.setHint;
        t.owner = a.hintOwner;
        t.memory = a.hintMemory;
        visit(t);
    }
    visitExtras(w, t, visit);
}

void walkTexts(QWidget *parent, const QString &formName, const std::function<void(const TScreenText &)> &visit,
               bool shownOnly)
{
    const QObjectList children = parent->children();
    for (QObject *o : children) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || (shownOnly && !w->isVisible()))
            continue;
        QString form = formName;
        if (const ZavLanguages::ScreenNamer &namer = screenNamer()) {
            const QString nested = namer(w);
            if (!nested.isEmpty())
                form = nested;
        }
        visitControl(w, form, visit);
        walkTexts(w, form, visit, shownOnly);
    }
}
} // namespace

void trv::languages::walkScreen(QWidget *root, const QString &formName, const std::function<void(const TScreenText &)> &visit,
                                bool shownOnly)
{
    TScreenText t;
    t.formName = formName;
    t.control = root;
    t.objName = root->objectName();
    t.objType = QString::fromLatin1(root->metaObject()->className());
    if (root->isWindow() && !root->windowTitle().isEmpty()) {
        t.text = root->windowTitle();
        t.set = [root](const QString &v) { root->setWindowTitle(v); };
        t.owner = root;
        t.memory = "trvOwnTitle";
        visit(t);
    }
    visitExtras(root, t, visit);
    walkTexts(root, formName, visit, shownOnly);
}

void ZavLanguages::SetScreenNamer(ScreenNamer namer)
{
    screenNamer() = std::move(namer);
}

void ZavLanguages::ForEachText(QWidget *root, const QString &formName,
                               const std::function<void(const TScreenText &)> &visit)
{
    if (root)
        trv::languages::walkScreen(root, formName, visit);
}

void ZavLanguages::ForEachShownText(QWidget *root, const QString &formName,
                                    const std::function<void(const TScreenText &)> &visit)
{
    if (root)
        trv::languages::walkScreen(root, formName, visit, true);
}

bool ZavLanguages::IsUntranslatable(const QString &value)
{
    return trv::languages::isUntranslatable(value);
}

QString ZavLanguages::TRowTexts::in(const QString &lang) const
{
    if (lang == QLatin1String("nl"))
        return nl;
    if (lang == QLatin1String("en"))
        return en;
    if (lang == QLatin1String("fr"))
        return fr;
    if (lang == QLatin1String("ge"))
        return ge;
    return {};
}

bool ZavLanguages::TRowTexts::holds(const QString &shown) const
{
    for (const QString *t : {&text, &nl, &en, &fr, &ge})
        if (!t->isEmpty() && *t == shown)
            return true;
    return false;
}

namespace {

const QRegularExpression &holderPattern()
{
    static const QRegularExpression holder(QStringLiteral("%([1-9])"));
    return holder;
}

// The matcher of a row whose text holds place holders: its fixed parts
// must make up at least four letters, so that no row takes any text at all.
struct TMatcher {
    QRegularExpression match;
    QList<int> holders;
    QString head, tail;
};
std::optional<TMatcher> patternOf(const QString &text)
{
    TMatcher p;
    QString re = QStringLiteral("^");
    int at = 0;
    int fixed = 0;
    for (const QRegularExpressionMatch &m : holderPattern().globalMatch(text)) {
        const QString part = text.mid(at, m.capturedStart() - at);
        for (const QChar c : part)
            fixed += c.isLetter() ? 1 : 0;
        re += QRegularExpression::escape(part) + QStringLiteral("(.+?)");
        p.holders << m.captured(1).toInt();
        at = m.capturedEnd();
    }
    const QString tail = text.mid(at);
    for (const QChar c : tail)
        fixed += c.isLetter() ? 1 : 0;
    p.head = text.left(holderPattern().match(text).capturedStart());
    p.tail = tail;
    re += QRegularExpression::escape(tail) + QStringLiteral("$");
    if (p.holders.isEmpty() || fixed < 4)
        return std::nullopt;
    // What is put in stays on its line: "Klant: %1" does not take the
    // lines below the client's name along (they are translated on their own).
    p.match = QRegularExpression(re);
    return p;
}

// The program writes line breaks as "\r" or "\r\n"; rows hold "\n".
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString indexKey(const QString &form, const QString &object, bool hint)
{
    // Text rows are found regardless of case, hint rows exactly.
    const QChar sep(0x1f);
    QString key;
    key.reserve(form.size() + object.size() + 3);
    key.append(form).append(sep).append(object).append(sep).append(hint ? QLatin1Char('1') : QLatin1Char('0'));
    if (hint)
        return key;
    // Names are plain letters as a rule, lowered here; any other letter
    // takes the whole case mapping.
    for (QChar &c : key) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return std::move(key).toLower();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return key;
}
} // namespace

ZavLanguages::TIndex ZavLanguages::BuildIndex(std::vector<TKeyedRow> rows)
{
    TIndexMaker maker(rows.size());
    for (TKeyedRow &r : rows)
        maker.add(r.form, r.obj, r.hint, std::move(r.texts));
    return maker.take();
}

ZavLanguages::TIndexMaker::TIndexMaker(size_t rows)
{
    m_ix.rows.reserve(rows);
    m_ix.byKey.reserve(qsizetype(rows));
    // About two distinct texts a row: its Dutch and one translation shared.
    m_ix.byText.reserve(qsizetype(rows) * 2);
}

void ZavLanguages::TIndexMaker::add(const QString &form, const QString &obj, bool hint, TRowTexts texts)
{
    m_ix.byKey.insert(indexKey(form, obj, hint), int(m_ix.rows.size()));
    m_ix.rows.push_back(std::move(texts));
}

ZavLanguages::TIndex ZavLanguages::TIndexMaker::take()
{
    TIndex ix = std::move(m_ix);
    m_ix = TIndex();
    // A text leads to the first row that holds it as its Dutch source,
    // else to the first that holds it in a language column (a control
    // shown in another language).
    for (int i = 0; i < int(ix.rows.size()); ++i)
        if (!ix.rows[size_t(i)].text.isEmpty() && !ix.byText.contains(ix.rows[size_t(i)].text))
            ix.byText.insert(ix.rows[size_t(i)].text, i);
    for (int i = 0; i < int(ix.rows.size()); ++i) {
        const TRowTexts &r = ix.rows[size_t(i)];
        if (r.text.isEmpty())
            continue;
        for (const QString *t : {&r.nl, &r.en, &r.fr, &r.ge})
            if (!t->isEmpty() && !ix.byText.contains(*t))
                ix.byText.insert(*t, i);
    }
    // A composed text is matched by any of its row's texts, so that one
    // shown in another language follows a change of language too.
    QSet<QString> patternTexts;
    for (int i = 0; i < int(ix.rows.size()); ++i) {
        const TRowTexts &r = ix.rows[size_t(i)];
        if (!r.text.contains(QLatin1Char('%')))
            continue;
        for (const QString *t : {&r.text, &r.nl, &r.en, &r.fr, &r.ge}) {
            if (t->isEmpty() || patternTexts.contains(*t))
                continue;
            if (std::optional<TMatcher> p = patternOf(*t)) {
                patternTexts.insert(*t);
                ix.patterns.push_back(TPattern{std::move(p->match), std::move(p->holders), i, p->head, p->tail});
            }
        }
    }
    return ix;
}

const ZavLanguages::TIndex &ZavLanguages::index()
{
    if (!m_indexStale)
        return m_index;
    m_index = TIndex();
    m_indexStale = false;
    try {
        auto cur = trv::languages::lookupCursor(cdsLanguages);
        const auto value = [&cur](const char *name) { return cur->fieldByName(QLatin1String(name)).asString(); };
        std::vector<TKeyedRow> rows;
        rows.reserve(size_t(cur->recordCount()));
        for (cur->first(); !cur->eof(); cur->next())
            rows.push_back({value("FormName"), value("ObjName"), cur->fieldByName(QStringLiteral("isHint")).asBoolean(),
                            TRowTexts{value("Text"), value("nl"), value("en"), value("fr"), value("ge")}});
        m_index = BuildIndex(std::move(rows));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavLanguages.TranslateMyObject"), e);
        m_indexStale = true;
    }
    return m_index;
}

const ZavLanguages::TRowTexts *ZavLanguages::rowFor(const QString &formName, const QString &objName,
                                                    const QString &text, bool isHint)
{
    const TIndex &ix = index();
    const TRowTexts *row = nullptr;
    // The control's own row, while it shows one of that row's texts.
    const auto own = ix.byKey.constFind(indexKey(formName, objName, isHint));
    if (!objName.isEmpty() && own != ix.byKey.constEnd() && ix.rows[size_t(*own)].holds(text))
        row = &ix.rows[size_t(*own)];
    // Else the row of the same text (a control without a name, a text the
    // program put in after the form was made).
    if (!row) {
        const auto same = ix.byText.constFind(text);
        if (same != ix.byText.constEnd())
            row = &ix.rows[size_t(*same)];
    }
    return row && !row->text.isEmpty() ? row : nullptr;
}

namespace {

// The text of a pattern row of ix that text matches, in lang; empty for
// none. What it gives is kept in ix.
QString composedFrom(ZavLanguages::TIndex &ix, const QString &text, const QString &lang)
{
    using TPattern = ZavLanguages::TPattern;
    using TRowTexts = ZavLanguages::TRowTexts;
    if (ix.patterns.empty() || text.size() < 4)
        return {};
    const QString key = lang + QChar(0x1f) + text;
    if (const auto known = ix.composed.constFind(key); known != ix.composed.constEnd())
        return *known;
    // Live values (a temperature, a time) each leave an answer: kept within
    // bounds.
    if (ix.composed.size() > 20000)
        ix.composed.clear();
    QString result;
    for (const TPattern &p : ix.patterns) {
        // Most texts fail on the fixed ends, before the expression runs.
        if (text.size() <= p.head.size() + p.tail.size() || !text.startsWith(p.head) || !text.endsWith(p.tail))
            continue;
        const QRegularExpressionMatch m = p.match.match(text);
        if (!m.hasMatch())
            continue;
        const TRowTexts &row = ix.rows[size_t(p.row)];
        // Dutch is the row's own text when its column is empty.
        const QString target = row.in(lang).isEmpty() && lang == QLatin1String("nl") ? row.text : row.in(lang);
        if (target.isEmpty())
            break;
        // What was put in goes where the translation has its place holder.
        QHash<int, QString> put;
        for (int i = 0; i < p.holders.size(); ++i)
            put.insert(p.holders[i], m.captured(i + 1));
        int at = 0;
        for (const QRegularExpressionMatch &h : holderPattern().globalMatch(target)) {
            result += target.mid(at, h.capturedStart() - at);
            result += put.value(h.captured(1).toInt(), h.captured(0));
            at = h.capturedEnd();
        }
        result += target.mid(at);
        break;
    }
    // A text of several lines put together from texts of their own ("Klant:
    // %1" over "Aantal modules: %1"): each line as the table has it, a line
    // it has not (a name) as it is.
    if (result.isEmpty() && text.contains(QLatin1Char('\n'))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        bool changed = false;
        for (QString &line : lines) {
            if (line.isEmpty())
                continue;
            QString shown;
            if (const auto same = ix.byText.constFind(line); same != ix.byText.constEnd()) {
                const TRowTexts &row = ix.rows[size_t(*same)];
                shown = row.in(lang).isEmpty() && lang == QLatin1String("nl") ? row.text : row.in(lang);
            } else {
                shown = composedFrom(ix, line, lang);
            }
            if (!shown.isEmpty() && shown != line) {
                line = shown;
                changed = true;
            }
        }
        if (changed)
            result = lines.join(QLatin1Char('\n'));
    }
    ix.composed.insert(key, result);
    return result;
}

// A text outside a control in Lang as ix has it: its own row, else a
// pattern row; empty for neither.
QString textFrom(ZavLanguages::TIndex &ix, const QString &text, const QString &Lang)
{
    for (const QString &t : {text, withLineFeeds(text)}) {
        if (const auto same = ix.byText.constFind(t); same != ix.byText.constEnd()) {
            const QString shown = ix.rows[size_t(*same)].in(Lang);
            if (!shown.isEmpty())
                return shown;
        }
        const QString composed = composedFrom(ix, t, Lang);
        if (!composed.isEmpty())
            return composed;
    }
    return {};
}

} // namespace

QString ZavLanguages::composedIn(const QString &text, const QString &lang)
{
    index();
    return composedFrom(m_index, text, lang);
}

QString ZavLanguages::TextIn(const QString &text, const QString &Lang)
{
    if (text.isEmpty() || !HasTable() || Lang == QLatin1String("nl") || !trv::languages::kLanguages.contains(Lang))
        return text;
    index();
    if (const QString shown = textFrom(m_index, text, Lang); !shown.isEmpty())
        return shown;
    if (!trv::languages::isUntranslatable(text) && !m_missingLogged.contains(text)) {
        m_missingLogged.insert(text);
        trv::logInfo(QStringLiteral("ZavLanguages.TextIn: no \"%1\" text --> ").arg(Lang) + text);
    }
    return text;
}

QString ZavLanguages::Translation(const QString &formName, const QString &objName, const QString &text, bool isHint,
                                  const QString &Lang)
{
    const TRowTexts *row = rowFor(formName, objName, text, isHint);
    return row ? row->in(Lang) : composedIn(text, Lang);
}

void ZavLanguages::translateText(const TScreenText &t, const QString &lang)
{
    // The program's own text of this place, while it shows what the
    // translator put there: the text to translate from, and the one Dutch
    // shows again (the table's Dutch may be older than the program's).
    QString source = t.text;
    if (t.owner && t.memory) {
        const QStringList kept = t.owner->property(t.memory).toStringList();
        if (kept.size() == 2 && kept.at(1) == t.text)
            source = kept.at(0);
    }
    const auto show = [&](const QString &shown) {
        if (t.owner && t.memory && (source != t.text || shown != t.text)) {
            const QStringList keep{source, shown};
            if (t.owner->property(t.memory).toStringList() != keep)
                t.owner->setProperty(t.memory, keep);
        }
        if (shown != t.text)
            t.set(shown);
    };
    const TRowTexts *row = rowFor(t.formName, t.objName, source, t.isHint);
    // Dutch: the program's own wording when it is the row's Dutch source.
    if (lang == QLatin1String("nl") && row && (row->text == source || row->nl == source)) {
        show(source);
        return;
    }
    if (!row && trv::languages::kLanguages.contains(lang)) {
        // A text put together from a fixed part and a number or a name.
        const QString composed = composedIn(source, lang);
        if (!composed.isEmpty()) {
            show(composed);
            return;
        }
    }
    if (!row) {
        // Nothing known of it: what the program put there.
        if (source != t.text)
            show(source);
        if (lang != QLatin1String("nl") && !trv::languages::isUntranslatable(t.text) && !m_missingLogged.contains(t.text)) {
            m_missingLogged.insert(t.text);
            trv::logInfo(QStringLiteral("ZavLanguages.TranslateMyObject: Not Found --> ") + t.formName
                         + QStringLiteral(", ") + t.objName + QStringLiteral(": ") + t.text);
        }
        return;
    }
    QString shown = row->in(lang);
    if (shown.isEmpty()) {
        // No translation: the Dutch text, never an empty caption.
        if (lang != QLatin1String("nl") && !m_missingLogged.contains(row->text)) {
            m_missingLogged.insert(row->text);
            trv::logInfo(QStringLiteral("ZavLanguages.TranslateMyObject: no \"%1\" text --> ").arg(lang)
                         + t.formName + QStringLiteral(", ") + t.objName + QStringLiteral(": ") + row->text);
        }
        shown = lang == QLatin1String("nl") || source == t.text ? (row->nl.isEmpty() ? row->text : row->nl) : source;
    }
    show(shown);
}

void ZavLanguages::TranslateControl(QWidget *control, const QString &Lang)
{
    if (!control || !HasTable() || !trv::languages::kLanguages.contains(Lang))
        return;
    QString form;
    for (QWidget *p = control->parentWidget(); p && form.isEmpty(); p = p->parentWidget()) {
        if (const ScreenNamer &namer = screenNamer())
            form = namer(p);
        if (form.isEmpty() && p->isWindow())
            form = p->objectName();
        if (p->isWindow())
            break;
    }
    TextAccess a;
    TScreenText t;
    t.formName = form;
    t.control = control;
    t.objName = control->objectName();
    if (accessOf(control, &a) && !a.text.isEmpty()) {
        t.text = a.text;
        t.set = a.set;
        t.owner = a.owner;
        t.memory = a.memory;
        translateText(t, Lang);
    }
    if (!a.hint.isEmpty()) {
        t.text = a.hint;
        t.isHint = true;
        t.set = a.setHint;
        t.owner = a.hintOwner;
        t.memory = a.hintMemory;
        translateText(t, Lang);
    }
    visitExtras(control, t, [&](const TScreenText &x) { translateText(x, Lang); });
}

void ZavLanguages::TranslateMyObject(QObject *MyObject, const QString &MyObjectName, const QString &Lang)
{
    trv::logInfo((MyObject ? MyObject->objectName() : QStringLiteral("nil")) + QStringLiteral(", ") + MyObjectName);
    auto *root = qobject_cast<QWidget *>(MyObject);
    if (!root)
        return;
    if (!HasTable()) {
        trv::logInfo(QStringLiteral("No LanguageFile present"));
        return;
    }
    static const QStringList known = {QStringLiteral("nl"), QStringLiteral("en"), QStringLiteral("fr"),
                                      QStringLiteral("ge")};
    if (!known.contains(Lang)) {
        trv::logError(QStringLiteral("ZavLanguages.TranslateMyObject"), QStringLiteral("no language \"%1\"").arg(Lang));
        return;
    }
    trv::languages::walkScreen(root, MyObjectName, [&](const TScreenText &t) { translateText(t, Lang); });
}

QString ZavLanguages::TextInTableAsItIs(const QString &text, const QString &Lang, const QString &fileName)
{
    if (text.isEmpty() || Lang == QLatin1String("nl") || !trv::languages::kLanguages.contains(Lang))
        return text;
    // The user's table first (its own texts), then the shipped one for
    // what that lacks (a table the running program has not yet brought up
    // to the shipped one).
    const QString file = fileName.isEmpty() ? DefaultFileName() : fileName;
    for (const QString &table : {file, trv::paths::resourceFile(QStringLiteral("Languages.xml"))}) {
        std::optional<TIndex> ix = trv::languages::readIndexAsItIs(table);
        if (!ix)
            continue;
        if (const QString shown = textFrom(*ix, text, Lang); !shown.isEmpty())
            return shown;
    }
    return text;
}
