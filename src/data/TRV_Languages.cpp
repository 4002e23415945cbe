// The translation table's rows: loading, taking the shipped rows, saving,
// collecting the texts of screens and the look-up of one control's text.
#include "data/TRV_Languages.h"
#include "data/LanguageShared.h"
#include "data/SettingsFileGuard.h"
#include "data/TRV_TheLocations.h"
#include "platform/core/Paths.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QWidget>
#include <optional>

using trv::DataSet;
using trv::FieldDef;

namespace {

ZavLanguages *s_instance = nullptr;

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

} // namespace

std::unique_ptr<DataSet> trv::languages::lookupCursor(const DataSet &table)
{
    if (!table.active())
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("cdsLanguages: the table is not open"));
    auto cur = table.clone(true);
    cur->setIndexFieldNames(trv::languages::kIndex);
    return cur;
}

ZavLanguages::ZavLanguages(const QString &fileName) : cdsLanguages(QStringLiteral("cdsLanguages")), m_fileName(fileName)
{
    s_instance = this;
    // The table ships under version control: a row a line keeps a change to
    // it readable as the rows it changed.
    cdsLanguages.setSaveLinePerRow(true);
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
        cdsLanguages.setIndexFieldNames(trv::languages::kIndex);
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
    std::optional<trv::languages::TTableRead> read = trv::languages::takeReadAhead(m_fileName);
    if (!read)
        read = trv::languages::readTable(m_fileName, shipped);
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
        cdsLanguages.setIndexFieldNames(trv::languages::kIndex);
        if (ownShipped)
            return;
        if (seeded) {
            trv::languages::rememberTaken(m_fileName, read->shippedNow);
        } else if (read->shippedNew) {
            // Only a shipped table other than the one taken last is read.
            const int taken = read->shippedPacket ? takeShipped(shipped, &*read->shippedPacket) : TakeShippedRows(shipped);
            // Kept at once: the next start takes it as the one taken last.
            if (taken == 0 || SaveTable())
                trv::languages::rememberTaken(m_fileName, read->shippedNow);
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
            for (const QString &l : trv::languages::kLanguages)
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
        auto cur = trv::languages::lookupCursor(cdsLanguages);
        // Text rows ignore case; hint rows must match exactly. Either way the
        // whole object name must match: "btnSave" is not "btnSaveToFile".
        const trv::LocateOptions options = hint ? trv::LocateOptions() : trv::LocateOptions(trv::LocateOption::CaseInsensitive);
        if (!cur->locate(trv::languages::kLookupKey, {Form, Object, hint}, options)) {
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

void ZavLanguages::AddStringToXml(const QString &formName, const QString &objType, const QString &objName,
                             const QString &value, bool isHint)
{
    if (trv::languages::isUntranslatable(value))
        return;
    openWaitingRows();
    try {
        cdsLanguages.setFiltered(false);
        // Controls without a name share the empty name: one row per text.
        const bool found = objName.isEmpty()
                               ? cdsLanguages.locate(trv::languages::kLookupKey + QStringLiteral(";Text"), {formName, objName, isHint, value})
                               : cdsLanguages.locate(trv::languages::kLookupKey, {formName, objName, isHint});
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
    trv::languages::walkScreen(form, formName, [&](const TScreenText &t) {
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
        const QVariantList self = cdsLanguages.fieldValues(trv::languages::kLookupKey);
        static const QStringList langs = {QStringLiteral("nl"), QStringLiteral("en"), QStringLiteral("fr"),
                                          QStringLiteral("ge")};
        auto cur = trv::languages::lookupCursor(cdsLanguages);
        for (cur->first(); !cur->eof(); cur->next()) {
            // The row itself may come first in index order; it has nothing to give.
            if (cur->fieldByName(QStringLiteral("Text")).asString() != text || cur->fieldValues(trv::languages::kLookupKey) == self)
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
