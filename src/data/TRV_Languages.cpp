#include "data/TRV_Languages.h"
#include "data/SettingsFileGuard.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QtEndian>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QStringDecoder>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>
#include <cstdlib>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

using trv::DataSet;
using trv::FieldDef;

namespace {

ZavLanguages *s_instance = nullptr;

const QString kLookupKey = QStringLiteral("FormName;ObjName;isHint");
const QString kIndex = QStringLiteral("FormName;ObjName");

// A cursor of its own on the table, so that lookups neither move the
// editor's current row nor depend on its filter.
std::unique_ptr<DataSet> lookupCursor(const DataSet &table)
{
    if (!table.active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("cdsLanguages: the table is not open"));
    auto cur = table.clone(true);
    cur->setIndexFieldNames(kIndex);
    return cur;
}

// Texts that are no words to translate: fillers, numbers and times.
bool isUntranslatable(const QString &value)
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

// A string literal of a form file: quoted parts ('' for a quote) and #nnn
// character codes, such as 'Caf'#233' of ''t huis'. Returns false when the
// text is not such a literal.
bool decodeLiteral(const QString &s, QString *out)
{
    QString r;
    int i = 0;
    bool any = false;
    while (i < s.size()) {
        if (s[i] == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i >= s.size())
                    return false;
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
                        r += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                r += s[i++];
            }
            any = true;
        } else if (s[i] == QLatin1Char('#')) {
            const int start = ++i;
            while (i < s.size() && s[i].isDigit())
                ++i;
            bool ok = false;
            const uint code = s.mid(start, i - start).toUInt(&ok);
            if (!ok || code > 0xFFFF)
                return false;
            r += QChar(char16_t(code));
            any = true;
        } else {
            return false;
        }
    }
    *out = r;
    return any;
}

QString formFileValue(const QString &rest)
{
    const QString v = rest.trimmed();
    QString decoded;
    if (decodeLiteral(v, &decoded))
        return decoded;
    return v.size() >= 2 ? v.mid(1, v.size() - 2) : QString();
}

QString decodeFileText(QByteArray data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? cp1252.decode(data) : QString::fromLatin1(data);
}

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
};

// Fills a with the control's text (true) when it is of a kind whose text
// is translated; its tool tip is filled for every kind.
bool accessOf(QWidget *w, TextAccess *a)
{
    a->hint = w->toolTip();
    a->setHint = [w](const QString &t) { w->setToolTip(t); };
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        // A box whose text stands in a label beside it (a label with this
        // box as its buddy, so that the text can wrap) is translated there.
        if (b->text().isEmpty() && b->parentWidget())
            for (QLabel *l : b->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
                if (l->buddy() == b) {
                    a->text = l->text();
                    a->set = [l](const QString &t) { l->setText(t); };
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
    const QString ownName = t.objName;
    const auto each = [&](const QString &objName, const char *objType, const QString &text,
                          std::function<void(const QString &)> set) {
        if (text.isEmpty())
            return;
        t.objName = objName;
        t.objType = QString::fromLatin1(objType);
        t.text = text;
        t.set = std::move(set);
        visit(t);
    };
    const QList<QAction *> actions = w->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        each(name, "QAction", a->text(), [a](const QString &v) { a->setText(v); });
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        each(ownName, "QComboBox", c->placeholderText(), [c](const QString &v) { c->setPlaceholderText(v); });
        for (int i = 0; i < c->count(); ++i)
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
            });
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        each(ownName, "QLineEdit", e->placeholderText(), [e](const QString &v) { e->setPlaceholderText(v); });
    } else if (auto *e = qobject_cast<QTextEdit *>(w)) {
        each(ownName, "QTextEdit", e->placeholderText(), [e](const QString &v) { e->setPlaceholderText(v); });
    } else if (auto *e = qobject_cast<QPlainTextEdit *>(w)) {
        each(ownName, "QPlainTextEdit", e->placeholderText(), [e](const QString &v) { e->setPlaceholderText(v); });
    } else if (auto *bar = qobject_cast<QTabBar *>(w); bar && !qobject_cast<QTabWidget *>(w->parentWidget())) {
        for (int i = 0; i < bar->count(); ++i)
            each(ownName, "QTabBar", bar->tabText(i), [bar, i](const QString &v) {
                if (i < bar->count())
                    bar->setTabText(i, v);
            });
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
        visit(t);
    }
    if (!a.hint.isEmpty()) {
        t.text = a.hint;
        t.isHint = true;
        t.set = a.setHint;
        visit(t);
    }
    visitExtras(w, t, visit);
}

void walkTexts(QWidget *parent, const QString &formName, const std::function<void(const TScreenText &)> &visit)
{
    const QObjectList children = parent->children();
    for (QObject *o : children) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        QString form = formName;
        if (const ZavLanguages::ScreenNamer &namer = screenNamer()) {
            const QString nested = namer(w);
            if (!nested.isEmpty())
                form = nested;
        }
        visitControl(w, form, visit);
        walkTexts(w, form, visit);
    }
}

// A screen's own texts (a window's title, a menu's items) and those of
// every control below it.
void walkScreen(QWidget *root, const QString &formName, const std::function<void(const TScreenText &)> &visit)
{
    TScreenText t;
    t.formName = formName;
    t.control = root;
    t.objName = root->objectName();
    t.objType = QString::fromLatin1(root->metaObject()->className());
    if (root->isWindow() && !root->windowTitle().isEmpty()) {
        t.text = root->windowTitle();
        t.set = [root](const QString &v) { root->setWindowTitle(v); };
        visit(t);
    }
    visitExtras(root, t, visit);
    walkTexts(root, formName, visit);
}

} // namespace

ZavLanguages::ZavLanguages(const QString &fileName) : cdsLanguages(QStringLiteral("cdsLanguages")), m_fileName(fileName)
{
    s_instance = this;
    // Any change of the table (the editor, a reload, collected rows) is
    // seen by the next translation.
    const auto stale = [this] { m_indexStale = true; };
    QObject::connect(&cdsLanguages, &DataSet::viewReset, &cdsLanguages, stale);
    QObject::connect(&cdsLanguages, &DataSet::rowChanged, &cdsLanguages, stale);
    QObject::connect(&cdsLanguages, &DataSet::rowsInserted, &cdsLanguages, stale);
    QObject::connect(&cdsLanguages, &DataSet::rowsRemoved, &cdsLanguages, stale);
    DataModuleCreate();
}

ZavLanguages::~ZavLanguages()
{
    DataModuleDestroy();
    if (s_instance == this)
        s_instance = nullptr;
}

ZavLanguages *ZavLanguages::Instance()
{
    return s_instance;
}

QString ZavLanguages::DefaultFileName()
{
    QString folder = ZavTheLocations::instance().TheDataFolder;
    if (folder.isEmpty())
        folder = trv::paths::withDelimiter(trv::paths::baseFolder()) + QStringLiteral("Korvanel/");
    return trv::paths::withDelimiter(folder) + QStringLiteral("Languages.xml");
}

// Room for a question or a message of several lines, not only a caption.
constexpr int kTextWidth = 400;

trv::FieldDefList ZavLanguages::LanguageFields()
{
    return {
        FieldDef::integer(QStringLiteral("LangID")).asRequired(),
        FieldDef::string(QStringLiteral("FormName"), 50),
        FieldDef::string(QStringLiteral("ObjType"), 20),
        FieldDef::string(QStringLiteral("ObjName"), 50),
        FieldDef::string(QStringLiteral("Text"), kTextWidth),
        FieldDef::integer(QStringLiteral("Condition")),
        FieldDef::string(QStringLiteral("nl"), kTextWidth),
        FieldDef::string(QStringLiteral("en"), kTextWidth),
        FieldDef::string(QStringLiteral("fr"), kTextWidth),
        FieldDef::string(QStringLiteral("ge"), kTextWidth),
        FieldDef::boolean(QStringLiteral("isHint")),
        FieldDef::integer(QStringLiteral("MaxLength")),
    };
}

namespace {

const QStringList kLanguages = {QStringLiteral("nl"), QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("ge")};

// Why content is no translation table, or empty when it is one.
QString tableProblem(const QString &, const QByteArray &content)
{
    try {
        DataSet probe(QStringLiteral("cdsLanguagesProbe"));
        probe.setFieldDefs(ZavLanguages::LanguageFields());
        probe.loadFromXml(content);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// The key of a row: form, object and hint flag, and for a control without
// a name its text as well.
QString rowKey(DataSet &ds)
{
    const QString obj = ds.fieldByName(QStringLiteral("ObjName")).asString();
    QString key = ds.fieldByName(QStringLiteral("FormName")).asString() + QChar(0x1f) + obj + QChar(0x1f)
                  + (ds.fieldByName(QStringLiteral("isHint")).asBoolean() ? QLatin1Char('1') : QLatin1Char('0'));
    if (obj.isEmpty())
        key += QChar(0x1f) + ds.fieldByName(QStringLiteral("Text")).asString();
    return key;
}

} // namespace

namespace {

// A file's size and time, empty when it is missing. The shipped table's,
// as last taken into a table, is kept beside the table, so that a start
// reads the shipped table only when it is another than the one taken last.
QString fileStamp(const QString &file)
{
    const QFileInfo fi(file);
    return fi.exists() ? QStringLiteral("%1 %2").arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch()) : QString();
}

QString stampFile(const QString &table)
{
    return table + QStringLiteral(".shipped");
}

QString takenStamp(const QString &table)
{
    QFile f(stampFile(table));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void rememberTaken(const QString &table, const QString &stamp)
{
    QSaveFile f(stampFile(table));
    if (!f.open(QIODevice::WriteOnly) || f.write(stamp.toUtf8()) < 0 || !f.commit())
        trv::logError(QStringLiteral("ZavLanguages.DataModuleCreate/stamp"),
                      QStringLiteral("%1: %2").arg(stampFile(table), f.errorString()));
}

// What a start reads of the table files, on a worker or at first use.
struct TTableRead {
    QString file, shipped;
    bool ok = false;               // the table file read whole (packet, or its rows' look-ups)
    bool rowsUnread = false;       // ok from the look-ups kept beside it; packet is empty
    bool seeded = false;           // the shipped table was copied into its place
    trv::DataPacket packet;
    QString shippedNow;            // the shipped table's stamp now
    bool shippedNew = false;       // not the one the table took last
    std::optional<trv::DataPacket> shippedPacket; // read when new and readable
    // The translator's look-ups, when nothing is to be taken and the rows
    // fit the table's columns: the table is then used as read.
    std::optional<ZavLanguages::TIndex> index;
    QStringList problems; // what could not be read, logged by the window thread
};

// A packet's rows as the translator keys them, in the table's index order
// (form, then object).
std::vector<ZavLanguages::TKeyedRow> keyedRows(const trv::DataPacket &p)
{
    const auto column = [&p](const char *name) {
        for (int i = 0; i < int(p.fields.size()); ++i)
            if (p.fields[size_t(i)].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int form = column("FormName"), obj = column("ObjName"), hint = column("isHint"), text = column("Text"),
              nl = column("nl"), en = column("en"), fr = column("fr"), ge = column("ge");
    const auto at = [](const std::vector<QVariant> &row, int i) { return i >= 0 ? row[size_t(i)].toString() : QString(); };
    std::vector<ZavLanguages::TKeyedRow> rows;
    rows.reserve(p.rows.size());
    for (const std::vector<QVariant> &r : p.rows)
        rows.push_back({at(r, form), at(r, obj), hint >= 0 && r[size_t(hint)].toBool(),
                        {at(r, text), at(r, nl), at(r, en), at(r, fr), at(r, ge)}});
    std::stable_sort(rows.begin(), rows.end(), [](const ZavLanguages::TKeyedRow &a, const ZavLanguages::TKeyedRow &b) {
        const int byForm = QString::compare(a.form, b.form);
        return byForm != 0 ? byForm < 0 : QString::compare(a.obj, b.obj) < 0;
    });
    return rows;
}

// The table's rows as the translator keys them are kept beside it
// ("<table>.index"), stamped with the table file's size and time: a start
// that finds them in step with the table builds its look-ups from them and
// leaves the table's XML unread until the table is browsed or edited.
// Written by whoever read the table; a file out of step or damaged is
// passed over (and written anew).
//
// Each distinct text is kept once and the rows name theirs by number: the
// same form, object and translation stand on many rows, and a start that
// made a string of each would spend most of its read on making them (the
// worker that reads them is what a start in another language waits for).
constexpr quint32 kKeyedRowsMagic = 0x54524C49; // "TRLI"
constexpr quint32 kKeyedRowsVersion = 2;

QString keyedRowsFile(const QString &table)
{
    return table + QStringLiteral(".index");
}

// Takes the kept look-ups apart as QDataStream wrote them (little-endian):
// a number is four bytes, a text its length in bytes (all ones for a null
// text) and its UTF-16 units, a flag one byte. Read straight from the
// bytes, each text in one copy: the stream's own reading costs more per
// number than the numbers are worth.
class TKeptBytes {
public:
    TKeptBytes(const char *bytes, qint64 size) : m_at(bytes), m_end(bytes + size) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_end; }
    // Whether n items of at least size bytes each can still follow (a
    // count read from a damaged file asks for no room it cannot fill).
    bool roomFor(quint32 n, quint32 size) const { return quint64(n) * size <= quint64(m_end - m_at); }
    quint32 number()
    {
        if (!take(4))
            return 0;
        return qFromLittleEndian<quint32>(m_at - 4);
    }
    bool flag()
    {
        return take(1) && m_at[-1] != 0;
    }
    QString text()
    {
        const quint32 bytes = number();
        if (bytes == 0xffffffffu || !m_ok)
            return QString();
        if (bytes % 2 != 0 || !take(bytes)) {
            m_ok = false;
            return QString();
        }
        QString t(qsizetype(bytes / 2), Qt::Uninitialized);
        qFromLittleEndian<char16_t>(m_at - bytes, qsizetype(bytes / 2), t.data());
        return t;
    }

private:
    bool take(quint32 n)
    {
        if (!m_ok || quint64(m_end - m_at) < n) {
            m_ok = false;
            return false;
        }
        m_at += n;
        return true;
    }
    const char *m_at, *m_end;
    bool m_ok = true;
};

// The translator's look-ups built from those kept beside the table, or
// nothing when they are missing, out of step (stamp) or damaged.
std::optional<ZavLanguages::TIndex> readKeptIndex(const QString &table, const QString &stamp)
{
    QFile f(keyedRowsFile(table));
    if (stamp.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Mapped rather than copied: the file's pages come from the page cache
    // as they are read, and no buffer of its size is filled first. The file
    // is only ever replaced whole (written aside and renamed), never cut in
    // place, so the pages mapped stay whole while they are read. Where the
    // file cannot be mapped it is read.
    const qint64 size = f.size();
    QByteArray copy;
    const char *bytes = size > 0 ? reinterpret_cast<const char *>(f.map(0, size)) : nullptr;
    if (!bytes && size > 0) {
        copy = f.readAll();
        if (copy.size() != size)
            return std::nullopt;
        bytes = copy.constData();
    }
    TKeptBytes in(bytes, bytes ? size : 0);
    const quint32 magic = in.number(), version = in.number();
    if (!in.ok() || magic != kKeyedRowsMagic || version != kKeyedRowsVersion || in.text() != stamp)
        return std::nullopt;
    const quint32 textCount = in.number();
    if (!in.ok() || !in.roomFor(textCount, 4))
        return std::nullopt;
    std::vector<QString> texts(textCount);
    for (QString &t : texts)
        t = in.text();
    // A row: its flag and seven numbers.
    const quint32 count = in.number();
    if (!in.ok() || !in.roomFor(count, 29))
        return std::nullopt;
    ZavLanguages::TIndexMaker maker(count);
    bool inRange = true;
    const auto text = [&]() -> const QString & {
        static const QString none;
        const quint32 i = in.number();
        if (i < texts.size())
            return texts[i];
        inRange = false;
        return none;
    };
    for (quint32 row = 0; row < count && inRange && in.ok(); ++row) {
        const bool hint = in.flag();
        const QString &form = text();
        const QString &obj = text();
        ZavLanguages::TRowTexts r;
        r.text = text();
        r.nl = text();
        r.en = text();
        r.fr = text();
        r.ge = text();
        maker.add(form, obj, hint, std::move(r));
    }
    if (!inRange || !in.ok() || !in.atEnd())
        return std::nullopt;
    return maker.take();
}

void writeKeyedRows(const QString &table, const QString &stamp, const std::vector<ZavLanguages::TKeyedRow> &rows,
                    QStringList *problems)
{
    QSaveFile f(keyedRowsFile(table));
    if (stamp.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        *problems << keyedRowsFile(table) + QStringLiteral(": ") + f.errorString();
        return;
    }
    QHash<QString, quint32> numbers;
    std::vector<const QString *> texts;
    const auto number = [&](const QString &t) {
        if (const auto at = numbers.constFind(t); at != numbers.cend())
            return *at;
        const auto n = quint32(texts.size());
        numbers.insert(t, n);
        texts.push_back(&t);
        return n;
    };
    std::vector<std::array<quint32, 7>> numbered;
    numbered.reserve(rows.size());
    for (const ZavLanguages::TKeyedRow &r : rows)
        numbered.push_back({number(r.form), number(r.obj), number(r.texts.text), number(r.texts.nl), number(r.texts.en),
                            number(r.texts.fr), number(r.texts.ge)});
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_4);
    out.setByteOrder(QDataStream::LittleEndian);
    out << kKeyedRowsMagic << kKeyedRowsVersion << stamp << quint32(texts.size());
    for (const QString *t : texts)
        out << *t;
    out << quint32(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        out << rows[i].hint;
        for (const quint32 n : numbered[i])
            out << n;
    }
    if (out.status() != QDataStream::Ok || !f.commit())
        *problems << keyedRowsFile(table) + QStringLiteral(": ") + f.errorString();
}

// Whether a packet's columns are all the table's own (a table of other
// columns is looked at by the window thread, which tells the user).
bool fitsTable(const trv::DataPacket &p)
{
    const trv::FieldDefList defs = ZavLanguages::LanguageFields();
    for (const trv::FieldDef &f : p.fields)
        if (std::none_of(defs.begin(), defs.end(), [&f](const trv::FieldDef &d) { return d.name.compare(f.name, Qt::CaseInsensitive) == 0; }))
            return false;
    return true;
}

// Room on a worker's heap for the look-ups, made at once. glibc gives a
// worker thread a heap of its own that grows a page at a time as it
// fills: each step a call into the kernel that holds the process's memory
// map against the window thread's page faults, and each new page faulted
// in alone when first written. The look-ups are some megabytes in many
// small pieces, so their room is taken in one go, in blocks small enough
// to come from that heap (not from mappings of their own), its pages made
// present in one call where the kernel can, and the blocks freed again
// into one free stretch that the look-ups' pieces are then cut from. The
// last block stays taken while the room lives, so that the heap does not
// hand the freed stretch back to the system at once.
class TWorkerHeapRoom {
public:
    explicit TWorkerHeapRoom(qint64 bytes)
    {
        constexpr size_t block = 112 * 1024;
        std::vector<char *> blocks;
        blocks.reserve(size_t(std::max<qint64>(bytes, 0)) / block + 1);
        for (qint64 taken = 0; taken < bytes; taken += qint64(block)) {
            auto *b = static_cast<char *>(std::malloc(block));
            if (!b)
                break;
            blocks.push_back(b);
        }
        if (blocks.empty())
            return;
        // The highest block, next to the heap's end, is the one held.
        std::sort(blocks.begin(), blocks.end());
        makePresent(blocks, block);
        m_held = blocks.back();
        blocks.pop_back();
        for (char *b : blocks)
            std::free(b);
    }
    ~TWorkerHeapRoom() { std::free(m_held); }
    TWorkerHeapRoom(const TWorkerHeapRoom &) = delete;
    TWorkerHeapRoom &operator=(const TWorkerHeapRoom &) = delete;

private:
    // The pages of each run of neighbouring blocks (sorted; a block's
    // bookkeeping lies between it and the next) written present in one
    // call; nothing where the kernel has no such call (the pages then
    // fault in as used).
    static void makePresent(const std::vector<char *> &blocks, size_t block)
    {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
        const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
        if (page == 0 || page == uintptr_t(-1))
            return;
        const auto present = [page](const char *from, const char *to) {
            const uintptr_t start = (uintptr_t(from) + page - 1) & ~(page - 1);
            const uintptr_t end = uintptr_t(to) & ~(page - 1);
            if (end > start && madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE) != 0)
                return false;
            return true;
        };
        const char *runStart = blocks.front();
        for (size_t i = 1; i <= blocks.size(); ++i) {
            if (i < blocks.size() && size_t(blocks[i] - blocks[i - 1]) <= block + 64)
                continue;
            if (!present(runStart, blocks[i - 1] + block))
                return; // the kernel has no such call: no other run fares better
            if (i < blocks.size())
                runStart = blocks[i];
        }
#else
        Q_UNUSED(blocks);
        Q_UNUSED(block);
#endif
    }

    char *m_held = nullptr;
};

TTableRead readTable(const QString &file, const QString &shipped)
{
    TTableRead r;
    r.file = file;
    r.shipped = shipped;
    r.shippedNow = fileStamp(shipped);
    const bool ownShipped = QFileInfo(shipped).absoluteFilePath() == QFileInfo(file).absoluteFilePath();
    // The shipped table used as the table itself has nothing to take.
    r.shippedNew = !ownShipped && !r.shippedNow.isEmpty() && r.shippedNow != takenStamp(file);
    QFileInfo fi(file);
    if (!fi.exists() && r.shippedNew && QFileInfo(fi.absolutePath()).isDir()) {
        // No table yet: the shipped one seeds it, and is then the one taken.
        if (QFile::copy(shipped, file)) {
            r.seeded = true;
            r.shippedNew = false;
            rememberTaken(file, r.shippedNow);
            fi.refresh();
        } else {
            r.problems << QStringLiteral("cannot copy %1 to %2").arg(shipped, file);
        }
    }
    // The table as its look-ups kept beside it, when they are in step.
    const QString stamp = fileStamp(file);
    if (!r.shippedNew) {
        if (std::optional<ZavLanguages::TIndex> kept = readKeptIndex(file, stamp)) {
            r.ok = true;
            r.rowsUnread = true;
            r.index = std::move(kept);
            return r;
        }
    }
    if (fi.isFile() && fi.size() > 0 && fi.size() <= 64 * 1024 * 1024) {
        try {
            r.packet = trv::datapacket::loadFile(file);
            r.ok = r.packet.complete;
        } catch (const std::exception &e) {
            // The start looks at it again and tells what is wrong.
            r.problems << file + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    if (r.ok && !r.shippedNew && fitsTable(r.packet)) {
        std::vector<ZavLanguages::TKeyedRow> rows = keyedRows(r.packet);
        writeKeyedRows(file, stamp, rows, &r.problems);
        r.index = ZavLanguages::BuildIndex(std::move(rows));
    }
    if (r.ok && r.shippedNew) {
        try {
            r.shippedPacket = trv::datapacket::loadFile(shipped);
        } catch (const std::exception &e) {
            r.problems << shipped + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return r;
}

QFuture<TTableRead> &readAhead()
{
    static QFuture<TTableRead> ahead;
    return ahead;
}

// What the worker read for file, when it was asked to read that file.
std::optional<TTableRead> takeReadAhead(const QString &file)
{
    QFuture<TTableRead> &ahead = readAhead();
    if (!ahead.isValid())
        return std::nullopt;
    TTableRead r = ahead.takeResult();
    ahead = QFuture<TTableRead>();
    if (QFileInfo(r.file).absoluteFilePath() != QFileInfo(file).absoluteFilePath())
        return std::nullopt;
    return r;
}

} // namespace

void ZavLanguages::ReadAhead(const QString &fileName)
{
    const QString file = fileName.isEmpty() ? DefaultFileName() : fileName;
    const QString shipped = trv::paths::resourceFile(QStringLiteral("Languages.xml"));
    if (!readAhead().isValid())
        readAhead() = QtConcurrent::run([file, shipped] {
            // About four bytes of look-ups for each byte kept beside the
            // table (the table's XML, read when they are out of step, takes
            // more; the room is only where it starts).
            const TWorkerHeapRoom room(QFileInfo(keyedRowsFile(file)).size() * 4);
            return readTable(file, shipped);
        });
}

void ZavLanguages::WhenReadAhead(QObject *context, std::function<void()> done)
{
    if (!context || !done)
        return;
    QFuture<TTableRead> &ahead = readAhead();
    if (!ahead.isValid()) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    // A future already over reports it as soon as it is watched.
    auto *watch = new QFutureWatcher<TTableRead>(context);
    QObject::connect(watch, &QFutureWatcherBase::finished, context, [watch, done = std::move(done)] {
        watch->deleteLater();
        done();
    });
    watch->setFuture(ahead);
}

// The rows of the table file as a worker read them, or why it could not.
struct ZavLanguages::TRowsRead {
    struct TResult {
        std::shared_ptr<trv::DataPacket> packet;
        QString error;
    };
    QFuture<TResult> future;
    // Who waits for them: called once the rows are in hand.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

void ZavLanguages::ReadRowsInBackground(QObject *context, std::function<void()> done)
{
    if (!context || !done)
        return;
    if (!m_rowsUnread) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    if (!m_rowsRead) {
        auto read = std::make_shared<TRowsRead>();
        const QString file = m_fileName;
        read->future = QtConcurrent::run([file] {
            TRowsRead::TResult r;
            try {
                r.packet = std::make_shared<trv::DataPacket>(trv::datapacket::loadFile(file));
            } catch (const std::exception &e) {
                r.error = QString::fromUtf8(e.what());
            }
            return r;
        });
        // Watched by the table itself: the rows are taken when they come,
        // whoever asked for them, and not at all once the table is gone.
        auto *watch = new QFutureWatcher<TRowsRead::TResult>(&cdsLanguages);
        QObject::connect(watch, &QFutureWatcherBase::finished, &cdsLanguages, [this, watch] {
            watch->deleteLater();
            takeRowsRead();
        });
        m_rowsRead = read;
        watch->setFuture(read->future);
    }
    m_rowsRead->waiting.emplace_back(QPointer<QObject>(context), std::move(done));
}

void ZavLanguages::takeRowsRead()
{
    const std::shared_ptr<TRowsRead> read = std::move(m_rowsRead);
    if (!read)
        return;
    TRowsRead::TResult r = read->future.result();
    // Rows opened meanwhile (read on the spot by someone who needed them
    // at once) stay as they are.
    if (m_rowsUnread) {
        m_rowsUnread = false;
        if (r.packet) {
            m_waitingRows = std::make_unique<trv::DataPacket>(std::move(*r.packet));
            m_rowsReadLater = true;
        } else {
            trv::logError(QStringLiteral("ZavLanguages.ReadRowsInBackground"),
                          QStringLiteral("%1: %2").arg(m_fileName, r.error));
        }
    }
    for (auto &[context, done] : read->waiting)
        if (context)
            done();
}

trv::DataSet &ZavLanguages::Table()
{
    openWaitingRows();
    return cdsLanguages;
}

bool ZavLanguages::HasTable() const
{
    return m_lookupsTaken || cdsLanguages.active();
}

void ZavLanguages::openWaitingRows()
{
    if (!m_waitingRows && !m_rowsUnread)
        return;
    std::unique_ptr<trv::DataPacket> rows = std::move(m_waitingRows);
    const bool unread = std::exchange(m_rowsUnread, false);
    try {
        if (unread)
            rows = std::make_unique<trv::DataPacket>(trv::datapacket::loadFile(m_fileName));
        cdsLanguages.openPacket(std::move(*rows), m_fileName);
        cdsLanguages.setLogChanges(false);
        cdsLanguages.setIndexFieldNames(kIndex);
        // The look-ups in hand were built of these very rows (of the file
        // read only now, when they came from beside it: built anew).
        m_indexStale = unread || std::exchange(m_rowsReadLater, false);
    } catch (const std::exception &e) {
        // The translator keeps the look-ups it took; the table stays closed
        // and is not written over.
        trv::logException(QStringLiteral("ZavLanguages.Table"), e);
    }
}

void ZavLanguages::DataModuleCreate()
{
    const QString where = QStringLiteral("ZavLanguages.DataModuleCreate");
    if (m_fileName.isEmpty())
        m_fileName = DefaultFileName();
    trv::logInfo(where + QStringLiteral(": ") + m_fileName);
    const QString shipped = trv::paths::resourceFile(QStringLiteral("Languages.xml"));
    const bool ownShipped = QFileInfo(shipped).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
    // The table file read once: by the worker the start set going, else now.
    std::optional<TTableRead> read = takeReadAhead(m_fileName);
    if (!read)
        read = readTable(m_fileName, shipped);
    for (const QString &problem : std::as_const(read->problems))
        trv::logInfo(where + QStringLiteral("/read: ") + problem);
    if (read->seeded)
        trv::logInfo(where + QStringLiteral(": seeded from ") + shipped);
    try {
        cdsLanguages.setFieldDefs(LanguageFields());
        // A table to use as read: the translator takes the look-ups built
        // with it over, and its rows wait until the table is browsed or
        // edited (most runs never do).
        if (read->index) {
            m_index = std::move(*read->index);
            m_indexStale = false;
            m_lookupsTaken = true;
            if (read->rowsUnread)
                m_rowsUnread = true;
            else
                m_waitingRows = std::make_unique<trv::DataPacket>(std::move(read->packet));
            return;
        }
        bool opened = false;
        if (read->ok) {
            try {
                cdsLanguages.openPacket(std::move(read->packet), m_fileName);
                opened = true;
            } catch (const std::exception &e) {
                // A table of other columns: looked at again below.
                trv::logException(where + QStringLiteral("/open"), e);
            }
        }
        bool seeded = false;
        if (!opened) {
            trv::paths::ensureFolder(QFileInfo(m_fileName).absolutePath(), where);
            // A file that is no table is moved aside as the settings files
            // are and told once; one that can't be moved is left alone, never
            // written, and the screens stay Dutch.
            trv::settings::FileKind kind;
            kind.what = QStringLiteral("Het vertaalbestand");
            kind.fallback = QFileInfo::exists(shipped) && !ownShipped
                                ? QStringLiteral("De vertalingen die met het programma meekomen worden gebruikt")
                                : QStringLiteral("De teksten blijven in het Nederlands");
            kind.maxBytes = 64 * 1024 * 1024;
            const trv::settings::FileState state = trv::settings::CheckSettingsFile(m_fileName, tableProblem, where, kind);
            if (state == trv::settings::FileState::LeftAlone)
                return;
            if (state != trv::settings::FileState::Usable && !ownShipped) {
                // The table shipped with the program seeds the writable copy.
                QFile::remove(m_fileName); // an empty file
                if (QFileInfo::exists(shipped)) {
                    if (QFile::copy(shipped, m_fileName))
                        seeded = true;
                    else
                        trv::logError(where, QStringLiteral("cannot copy %1 to %2").arg(shipped, m_fileName));
                }
            }
            if (QFileInfo::exists(m_fileName)) {
                cdsLanguages.loadFromFile(m_fileName);
                if (!cdsLanguages.active())
                    cdsLanguages.open();
            } else {
                cdsLanguages.createDataSet();
                cdsLanguages.saveToFile(m_fileName);
            }
        }
        cdsLanguages.setLogChanges(false);
        cdsLanguages.setIndexFieldNames(kIndex);
        if (ownShipped)
            return;
        if (seeded) {
            rememberTaken(m_fileName, read->shippedNow);
        } else if (read->shippedNew) {
            // Only a shipped table other than the one taken last is read.
            const int taken = read->shippedPacket ? takeShipped(shipped, &*read->shippedPacket) : TakeShippedRows(shipped);
            // Kept at once: the next start takes it as the one taken last.
            if (taken == 0 || SaveTable())
                rememberTaken(m_fileName, read->shippedNow);
        }
    } catch (const std::exception &e) {
        // The file stays as it is; the translator leaves the Dutch texts.
        trv::logException(where, e);
        try {
            cdsLanguages.close();
        } catch (const std::exception &e2) {
            trv::logException(where + QStringLiteral("/close"), e2);
        }
    }
}

int ZavLanguages::TakeShippedRows(const QString &shipped)
{
    return takeShipped(shipped, nullptr);
}

int ZavLanguages::takeShipped(const QString &shipped, trv::DataPacket *read)
{
    const QString where = QStringLiteral("ZavLanguages.TakeShippedRows");
    openWaitingRows();
    if (!cdsLanguages.active() || (!read && !QFileInfo::exists(shipped)))
        return 0;
    DataSet ship(QStringLiteral("cdsShippedLanguages"));
    try {
        ship.setFieldDefs(LanguageFields());
        if (read)
            ship.openPacket(std::move(*read), shipped);
        else
            ship.loadFromFile(shipped);
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/") + shipped, e);
        return 0;
    }
    int changed = 0;
    try {
        QHash<QString, int> shippedRows;
        for (ship.first(); !ship.eof(); ship.next())
            shippedRows.insert(rowKey(ship), ship.recNo());
        QSet<QString> present;
        // A row the user has keeps every text it holds; what it lacks comes
        // from the shipped row with the same Dutch source text.
        cdsLanguages.setFiltered(false);
        for (cdsLanguages.first(); !cdsLanguages.eof(); cdsLanguages.next()) {
            const QString key = rowKey(cdsLanguages);
            present.insert(key);
            const auto it = shippedRows.constFind(key);
            if (it == shippedRows.constEnd())
                continue;
            ship.setRecNo(*it);
            const QString text = cdsLanguages.fieldByName(QStringLiteral("Text")).asString();
            if (ship.fieldByName(QStringLiteral("Text")).asString() != text)
                continue;
            QStringList fill;
            for (const QString &l : kLanguages)
                if (cdsLanguages.fieldByName(l).asString().isEmpty() && !ship.fieldByName(l).asString().isEmpty())
                    fill << l;
            if (fill.isEmpty())
                continue;
            cdsLanguages.edit();
            for (const QString &l : fill)
                cdsLanguages.fieldByName(l).setAsString(ship.fieldByName(l).asString());
            cdsLanguages.post();
            ++changed;
        }
        // The shipped rows it lacks (new screens, a copy made from an older
        // program), in the shipped order.
        for (ship.first(); !ship.eof(); ship.next()) {
            if (present.contains(rowKey(ship)))
                continue;
            QVariantList values;
            for (int i = 0; i < ship.fieldCount(); ++i)
                values << ship.field(i).value();
            values[0] = cdsLanguages.recordCount() + 1;
            cdsLanguages.appendRecord(values);
            ++changed;
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
        try {
            cdsLanguages.cancel();
        } catch (const std::exception &) {
        }
    }
    if (changed > 0)
        trv::logInfo(where + QStringLiteral(": %1 rows from %2").arg(changed).arg(shipped));
    return changed;
}

bool ZavLanguages::SaveTable()
{
    const QString where = QStringLiteral("ZavLanguages.SaveTable");
    // Rows never opened are as the file holds them.
    if (m_waitingRows || m_rowsUnread)
        return true;
    if (!cdsLanguages.active()) {
        trv::logError(where, QStringLiteral("the table is not open; nothing saved"));
        return false;
    }
    try {
        if (cdsLanguages.state() == trv::DataSetState::Edit || cdsLanguages.state() == trv::DataSetState::Insert)
            cdsLanguages.post();
        cdsLanguages.mergeChangeLog();
        cdsLanguages.saveToFile(m_fileName);
        return true;
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
}

void ZavLanguages::DataModuleDestroy()
{
    m_rowsRead.reset();
    m_waitingRows.reset();
    m_rowsUnread = false;
    m_lookupsTaken = false;
    if (!cdsLanguages.active())
        return;
    if (!SaveTable())
        trv::logError(QStringLiteral("ZavLanguages.DataModuleDestroy"), QStringLiteral("%1 not saved").arg(m_fileName));
    try {
        cdsLanguages.close();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavLanguages.DataModuleDestroy"), e);
    }
}

QString ZavLanguages::lookup(const QString &where, const QString &Form, const QString &Object, const QString &Lang,
                             bool hint)
{
    openWaitingRows();
    try {
        auto cur = lookupCursor(cdsLanguages);
        // Text rows ignore case; hint rows must match exactly. Either way the
        // whole object name must match: "btnSave" is not "btnSaveToFile".
        const trv::LocateOptions options = hint ? trv::LocateOptions() : trv::LocateOptions(trv::LocateOption::CaseInsensitive);
        if (!cur->locate(kLookupKey, {Form, Object, hint}, options)) {
            if (!hint)
                trv::logInfo(where + QStringLiteral(": Not Found --> ") + Form + QStringLiteral(", ") + Object);
            return {};
        }
        const QString text = cur->fieldByName(QStringLiteral("Text")).asString();
        if (!hint && text.isEmpty())
            return {};
        const QString translated = cur->fieldByName(Lang).asString();
        return translated.isEmpty() ? text : translated;
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral(": ") + Form + QStringLiteral(", ") + Object, e);
        return {};
    }
}

QString ZavLanguages::GetTranslatedText(const QString &Form, const QString &Object, const QString &Lang)
{
    return lookup(QStringLiteral("ZavLanguages.GetTranslatedText"), Form, Object, Lang, false);
}

QString ZavLanguages::GetTranslatedHint(const QString &Form, const QString &Object, const QString &Lang)
{
    return lookup(QStringLiteral("ZavLanguages.GetTranslatedHint"), Form, Object, Lang, true);
}

void ZavLanguages::SetScreenNamer(ScreenNamer namer)
{
    screenNamer() = std::move(namer);
}

void ZavLanguages::ForEachText(QWidget *root, const QString &formName,
                               const std::function<void(const TScreenText &)> &visit)
{
    if (root)
        walkScreen(root, formName, visit);
}

bool ZavLanguages::IsUntranslatable(const QString &value)
{
    return isUntranslatable(value);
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
    p.match = QRegularExpression(re, QRegularExpression::DotMatchesEverythingOption);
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
        auto cur = lookupCursor(cdsLanguages);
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

QString ZavLanguages::composedIn(const QString &text, const QString &lang)
{
    index();
    TIndex &ix = m_index;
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
    ix.composed.insert(key, result);
    return result;
}

QString ZavLanguages::TextIn(const QString &text, const QString &Lang)
{
    if (text.isEmpty() || !HasTable() || Lang == QLatin1String("nl") || !kLanguages.contains(Lang))
        return text;
    const TIndex &ix = index();
    for (const QString &t : {text, withLineFeeds(text)}) {
        if (const auto same = ix.byText.constFind(t); same != ix.byText.constEnd()) {
            const QString shown = ix.rows[size_t(*same)].in(Lang);
            if (!shown.isEmpty())
                return shown;
        }
        const QString composed = composedIn(t, Lang);
        if (!composed.isEmpty())
            return composed;
    }
    if (!isUntranslatable(text) && !m_missingLogged.contains(text)) {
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
    const TRowTexts *row = rowFor(t.formName, t.objName, t.text, t.isHint);
    if (!row && kLanguages.contains(lang)) {
        // A text put together from a fixed part and a number or a name.
        const QString composed = composedIn(t.text, lang);
        if (!composed.isEmpty()) {
            if (composed != t.text)
                t.set(composed);
            return;
        }
    }
    if (!row) {
        if (lang != QLatin1String("nl") && !isUntranslatable(t.text) && !m_missingLogged.contains(t.text)) {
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
        shown = row->nl.isEmpty() ? row->text : row->nl;
    }
    if (shown != t.text)
        t.set(shown);
}

void ZavLanguages::TranslateControl(QWidget *control, const QString &Lang)
{
    if (!control || !HasTable() || !kLanguages.contains(Lang))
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
        translateText(t, Lang);
    }
    if (!a.hint.isEmpty()) {
        t.text = a.hint;
        t.isHint = true;
        t.set = a.setHint;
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
    walkScreen(root, MyObjectName, [&](const TScreenText &t) { translateText(t, Lang); });
}

void ZavLanguages::AddStringToXml(const QString &formName, const QString &objType, const QString &objName,
                             const QString &value, bool isHint)
{
    if (isUntranslatable(value))
        return;
    openWaitingRows();
    try {
        cdsLanguages.setFiltered(false);
        // Controls without a name share the empty name: one row per text.
        const bool found = objName.isEmpty()
                               ? cdsLanguages.locate(kLookupKey + QStringLiteral(";Text"), {formName, objName, isHint, value})
                               : cdsLanguages.locate(kLookupKey, {formName, objName, isHint});
        int langId = 0;
        if (found) {
            cdsLanguages.edit();
            langId = cdsLanguages.fieldByName(QStringLiteral("LangID")).asInteger();
        } else {
            langId = cdsLanguages.recordCount() + 1;
            cdsLanguages.append();
            cdsLanguages.fieldByName(QStringLiteral("LangID")).setAsInteger(langId);
        }
        cdsLanguages.fieldByName(QStringLiteral("FormName")).setAsString(formName);
        cdsLanguages.fieldByName(QStringLiteral("ObjType")).setAsString(objType);
        cdsLanguages.fieldByName(QStringLiteral("ObjName")).setAsString(objName);
        cdsLanguages.fieldByName(QStringLiteral("Text")).setAsString(value);
        cdsLanguages.fieldByName(QStringLiteral("isHint")).setAsBoolean(isHint);
        trv::logInfo((found ? QStringLiteral("ZavLanguages.AddStringsToXml.Edit: ")
                            : QStringLiteral("ZavLanguages.AddStringsToXml.Append:"))
                     + QString::number(langId));
        cdsLanguages.post();
        if (!found)
            FindPreExistingString(false);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavLanguages.AddStringsToXml: ") + formName + QStringLiteral(", ") + objName, e);
        try {
            cdsLanguages.cancel();
        } catch (const std::exception &) {
        }
    }
}

void ZavLanguages::AddStringsToXml(const QString &TheFile)
{
    openWaitingRows();
    if (!QFileInfo::exists(m_fileName) || !cdsLanguages.active()) {
        trv::logInfo(QStringLiteral("ZavLanguages.AddStringsToXml: Languages.xml does not exist"));
        return;
    }
    QFile f(TheFile);
    if (!f.open(QIODevice::ReadOnly))
        throw trv::Error(QStringLiteral("EFOpenError"),
                         QStringLiteral("Cannot open file \"%1\". %2").arg(TheFile, f.errorString()));
    const QString formName = QFileInfo(TheFile).completeBaseName();
    const QString text = decodeFileText(f.readAll());
    const QString objectKey = QStringLiteral(" object ");
    QString objName, objType;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int obj = line.indexOf(objectKey);
        if (obj >= 0) {
            // "  object btnSave: TButton"
            const int colon = line.indexOf(QLatin1String(": "), 1);
            if (colon < 0)
                continue;
            const int nameStart = obj + objectKey.size();
            objName = line.mid(nameStart, colon - nameStart).trimmed();
            objType = line.mid(colon + 2).trimmed();
            continue;
        }
        for (const bool hint : {false, true}) {
            const QString key = hint ? QStringLiteral(" Hint = ") : QStringLiteral(" Text = ");
            const int at = line.indexOf(key);
            if (at >= 0)
                AddStringToXml(formName, objType, objName, formFileValue(line.mid(at + key.size())), hint);
        }
    }
}

void ZavLanguages::AddStringsToXml(QWidget *form, const QString &formName,
                                   const std::function<bool(const TScreenText &)> &keep)
{
    if (!form)
        return;
    openWaitingRows();
    if (!QFileInfo::exists(m_fileName) || !cdsLanguages.active()) {
        trv::logInfo(QStringLiteral("ZavLanguages.AddStringsToXml: Languages.xml does not exist"));
        return;
    }
    walkScreen(form, formName, [&](const TScreenText &t) {
        if (!keep || keep(t))
            AddStringToXml(t.formName, t.objType, t.objName, t.text, t.isHint);
    });
}

void ZavLanguages::FindPreExistingString(bool)
{
    const QString where = QStringLiteral("ZavLanguages.FindPreExistingString");
    openWaitingRows();
    try {
        if (!cdsLanguages.active() || cdsLanguages.isEmpty())
            return;
        const QString text = cdsLanguages.fieldByName(QStringLiteral("Text")).asString();
        const QVariantList self = cdsLanguages.fieldValues(kLookupKey);
        static const QStringList langs = {QStringLiteral("nl"), QStringLiteral("en"), QStringLiteral("fr"),
                                          QStringLiteral("ge")};
        auto cur = lookupCursor(cdsLanguages);
        for (cur->first(); !cur->eof(); cur->next()) {
            // The row itself may come first in index order; it has nothing to give.
            if (cur->fieldByName(QStringLiteral("Text")).asString() != text || cur->fieldValues(kLookupKey) == self)
                continue;
            cdsLanguages.edit();
            for (const QString &l : langs)
                cdsLanguages.fieldByName(l).setValue(cur->fieldByName(l).value());
            cdsLanguages.post();
            return;
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
        try {
            cdsLanguages.cancel();
        } catch (const std::exception &) {
        }
    }
}
