#include "data/TRV_Languages.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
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

} // namespace

ZavLanguages::ZavLanguages(const QString &fileName) : cdsLanguages(QStringLiteral("cdsLanguages")), m_fileName(fileName)
{
    s_instance = this;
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
        FieldDef::string(QStringLiteral("Text"), 75),
        FieldDef::integer(QStringLiteral("Condition")),
        FieldDef::string(QStringLiteral("nl"), 175),
        FieldDef::string(QStringLiteral("en"), 175),
        FieldDef::string(QStringLiteral("fr"), 175),
        FieldDef::string(QStringLiteral("ge"), 175),
        FieldDef::boolean(QStringLiteral("isHint")),
        FieldDef::integer(QStringLiteral("MaxLength")),
    };
}

void ZavLanguages::DataModuleCreate()
{
    const QString where = QStringLiteral("ZavLanguages.DataModuleCreate");
    if (m_fileName.isEmpty())
        m_fileName = DefaultFileName();
    trv::logInfo(where + QStringLiteral(": ") + m_fileName);
    try {
        cdsLanguages.setFieldDefs(LanguageFields());
        trv::paths::ensureFolder(QFileInfo(m_fileName).absolutePath(), where);
        if (!QFileInfo::exists(m_fileName)) {
            // The table shipped with the program seeds the writable copy.
            const QString shipped = trv::paths::resourceFile(QStringLiteral("Languages.xml"));
            if (QFileInfo::exists(shipped) && !QFile::copy(shipped, m_fileName))
                trv::logError(where, QStringLiteral("cannot copy %1 to %2").arg(shipped, m_fileName));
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
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        TextAccess a;
        if (name.isEmpty() || !accessOf(w, &a))
            continue;
        if (!a.text.isEmpty()) {
            const QString t = GetTranslatedText(MyObjectName, name, Lang);
            if (!t.isEmpty())
                a.set(t);
        }
        if (!a.hint.isEmpty()) {
            const QString h = GetTranslatedHint(MyObjectName, name, Lang);
            if (!h.isEmpty())
                a.setHint(h);
        }
    }
}

void ZavLanguages::addString(const QString &formName, const QString &objType, const QString &objName,
                             const QString &value, bool isHint)
{
    if (isUntranslatable(value))
        return;
    try {
        cdsLanguages.setFiltered(false);
        const bool found = cdsLanguages.locate(kLookupKey, {formName, objName, isHint});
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
                addString(formName, objType, objName, formFileValue(line.mid(at + key.size())), hint);
        }
    }
}

void ZavLanguages::AddStringsToXml(QWidget *form, const QString &formName)
{
    if (!form)
        return;
    if (!QFileInfo::exists(m_fileName) || !cdsLanguages.active()) {
        trv::logInfo(QStringLiteral("ZavLanguages.AddStringsToXml: Languages.xml does not exist"));
        return;
    }
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        TextAccess a;
        if (w->objectName().isEmpty() || !accessOf(w, &a))
            continue;
        const QString type = QString::fromLatin1(w->metaObject()->className());
        if (!a.text.isEmpty())
            addString(formName, type, w->objectName(), a.text, false);
        if (!a.hint.isEmpty())
            addString(formName, type, w->objectName(), a.hint, true);
    }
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
