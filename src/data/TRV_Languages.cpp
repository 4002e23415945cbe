#include "data/TRV_Languages.h"
#include "data/SettingsFileGuard.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTabWidget>
#include <QWidget>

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
        walkTexts(w, form, visit);
    }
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

trv::FieldDefList ZavLanguages::LanguageFields()
{
    return {
        FieldDef::integer(QStringLiteral("LangID")).asRequired(),
        FieldDef::string(QStringLiteral("FormName"), 50),
        FieldDef::string(QStringLiteral("ObjType"), 20),
        FieldDef::string(QStringLiteral("ObjName"), 50),
        FieldDef::string(QStringLiteral("Text"), 175),
        FieldDef::integer(QStringLiteral("Condition")),
        FieldDef::string(QStringLiteral("nl"), 175),
        FieldDef::string(QStringLiteral("en"), 175),
        FieldDef::string(QStringLiteral("fr"), 175),
        FieldDef::string(QStringLiteral("ge"), 175),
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

void ZavLanguages::DataModuleCreate()
{
    const QString where = QStringLiteral("ZavLanguages.DataModuleCreate");
    if (m_fileName.isEmpty())
        m_fileName = DefaultFileName();
    trv::logInfo(where + QStringLiteral(": ") + m_fileName);
    const QString shipped = trv::paths::resourceFile(QStringLiteral("Languages.xml"));
    const bool ownShipped = QFileInfo(shipped).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
    try {
        cdsLanguages.setFieldDefs(LanguageFields());
        trv::paths::ensureFolder(QFileInfo(m_fileName).absolutePath(), where);
        // A file that is no table is moved aside as the settings files are
        // and told once; one that can't be moved is left alone, never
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
        bool seeded = false;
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
        cdsLanguages.setLogChanges(false);
        cdsLanguages.setIndexFieldNames(kIndex);
        if (!seeded && !ownShipped)
            TakeShippedRows(shipped);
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
    const QString where = QStringLiteral("ZavLanguages.TakeShippedRows");
    if (!cdsLanguages.active() || !QFileInfo::exists(shipped))
        return 0;
    DataSet ship(QStringLiteral("cdsShippedLanguages"));
    try {
        ship.setFieldDefs(LanguageFields());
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
        walkTexts(root, formName, visit);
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
QString indexKey(const QString &form, const QString &object, bool hint)
{
    // Text rows are found regardless of case, hint rows exactly.
    const QChar sep(0x1f);
    return hint ? form + sep + object + sep + QLatin1Char('1')
                : form.toLower() + sep + object.toLower() + sep + QLatin1Char('0');
}
} // namespace

const ZavLanguages::TIndex &ZavLanguages::index()
{
    if (!m_indexStale)
        return m_index;
    m_index = TIndex();
    m_indexStale = false;
    try {
        auto cur = lookupCursor(cdsLanguages);
        const auto value = [&cur](const char *name) { return cur->fieldByName(QLatin1String(name)).asString(); };
        for (cur->first(); !cur->eof(); cur->next()) {
            TRowTexts r{value("Text"), value("nl"), value("en"), value("fr"), value("ge")};
            const int at = int(m_index.rows.size());
            m_index.byKey.insert(indexKey(value("FormName"), value("ObjName"),
                                          cur->fieldByName(QStringLiteral("isHint")).asBoolean()),
                                 at);
            m_index.rows.push_back(std::move(r));
        }
        // A text leads to the first row that holds it as its Dutch source,
        // else to the first that holds it in a language column (a control
        // shown in another language).
        for (int i = 0; i < int(m_index.rows.size()); ++i)
            if (!m_index.rows[size_t(i)].text.isEmpty() && !m_index.byText.contains(m_index.rows[size_t(i)].text))
                m_index.byText.insert(m_index.rows[size_t(i)].text, i);
        for (int i = 0; i < int(m_index.rows.size()); ++i) {
            const TRowTexts &r = m_index.rows[size_t(i)];
            if (r.text.isEmpty())
                continue;
            for (const QString *t : {&r.nl, &r.en, &r.fr, &r.ge})
                if (!t->isEmpty() && !m_index.byText.contains(*t))
                    m_index.byText.insert(*t, i);
        }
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

QString ZavLanguages::Translation(const QString &formName, const QString &objName, const QString &text, bool isHint,
                                  const QString &Lang)
{
    const TRowTexts *row = rowFor(formName, objName, text, isHint);
    return row ? row->in(Lang) : QString();
}

void ZavLanguages::translateText(const TScreenText &t, const QString &lang)
{
    const TRowTexts *row = rowFor(t.formName, t.objName, t.text, t.isHint);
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
    if (!control || !cdsLanguages.active() || !kLanguages.contains(Lang))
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
}

void ZavLanguages::TranslateMyObject(QObject *MyObject, const QString &MyObjectName, const QString &Lang)
{
    trv::logInfo((MyObject ? MyObject->objectName() : QStringLiteral("nil")) + QStringLiteral(", ") + MyObjectName);
    auto *root = qobject_cast<QWidget *>(MyObject);
    if (!root)
        return;
    if (!cdsLanguages.active()) {
        trv::logInfo(QStringLiteral("No LanguageFile present"));
        return;
    }
    static const QStringList known = {QStringLiteral("nl"), QStringLiteral("en"), QStringLiteral("fr"),
                                      QStringLiteral("ge")};
    if (!known.contains(Lang)) {
        trv::logError(QStringLiteral("ZavLanguages.TranslateMyObject"), QStringLiteral("no language \"%1\"").arg(Lang));
        return;
    }
    walkTexts(root, MyObjectName, [&](const TScreenText &t) { translateText(t, Lang); });
}

void ZavLanguages::AddStringToXml(const QString &formName, const QString &objType, const QString &objName,
                             const QString &value, bool isHint)
{
    if (isUntranslatable(value))
        return;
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
    if (!QFileInfo::exists(m_fileName) || !cdsLanguages.active()) {
        trv::logInfo(QStringLiteral("ZavLanguages.AddStringsToXml: Languages.xml does not exist"));
        return;
    }
    walkTexts(form, formName, [&](const TScreenText &t) {
        if (!keep || keep(t))
            AddStringToXml(t.formName, t.objType, t.objName, t.text, t.isHint);
    });
}

void ZavLanguages::FindPreExistingString(bool)
{
    const QString where = QStringLiteral("ZavLanguages.FindPreExistingString");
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
