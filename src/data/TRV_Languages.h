#pragma once
// The translation table and the form translator.
//
// The program's user texts are Dutch. The table cdsLanguages holds, for each
// text and hint of a screen's controls, the Dutch source text and its
// English, French and German translations, keyed by the form name, the
// control's object name and whether the row is a hint. It is kept in
// "Languages.xml", an XML data packet in the data folder; when that file is
// missing, the copy shipped with the program seeds it, and without either an
// empty table is created and saved at once.
//
// TranslateMyObject walks a live widget tree and puts the texts of one
// language ("nl", "en", "fr" or "ge") into its buttons, labels, tab pages,
// group boxes, check boxes and radio buttons, and their tool tips.
//
// One instance lives from its creation at start until the program ends
// (ZavLanguages::Instance()); it saves the table when it is destroyed.
// GUI thread only.
#include "platform/dataset/DataSet.h"

#include <QString>

class QObject;
class QWidget;

class ZavLanguages {
public:
    // fileName empty: the data folder's "Languages.xml". Loads the table.
    explicit ZavLanguages(const QString &fileName = QString());
    ~ZavLanguages();
    ZavLanguages(const ZavLanguages &) = delete;
    ZavLanguages &operator=(const ZavLanguages &) = delete;

    // The instance created last and still alive, or nullptr.
    static ZavLanguages *Instance();

    // Data folder + "Languages.xml".
    static QString DefaultFileName();
    // The columns of the table, in their order.
    static trv::FieldDefList LanguageFields();

    QString FileName() const { return m_fileName; }

    void DataModuleCreate();
    void DataModuleDestroy();

    // Merges pending changes and writes the table to its file (through a
    // temporary file, so a failed write leaves the old file). Logs and
    // returns false on failure or when the table is not open.
    bool SaveTable();

    // Translates the texts and hints of the controls below MyObject, whose
    // rows are stored under the form name MyObjectName, into language Lang.
    void TranslateMyObject(QObject *MyObject, const QString &MyObjectName, const QString &Lang);

    // The text (hint) of control Object of form Form in language Lang, or
    // empty when the table has none. The object name must match exactly
    // (text rows ignore case); the table's cursor is not moved.
    QString GetTranslatedText(const QString &Form, const QString &Object, const QString &Lang);
    QString GetTranslatedHint(const QString &Form, const QString &Object, const QString &Lang);

    // Adds a row for every text and hint of the controls in a form file in
    // text form, or refreshes the row that exists (translations stay).
    // A file that cannot be read raises trv::Error to the caller.
    void AddStringsToXml(const QString &TheFile);
    // The same for the controls of a live form, stored under formName.
    void AddStringsToXml(QWidget *form, const QString &formName);

    // Copies into the current row the translations of the first other row,
    // in index order, with the same Dutch source text, and posts it.
    // OverWrite is accepted and has no effect.
    void FindPreExistingString(bool OverWrite = false);

    trv::DataSet cdsLanguages;

private:
    QString lookup(const QString &where, const QString &Form, const QString &Object, const QString &Lang, bool hint);
    void addString(const QString &formName, const QString &objType, const QString &objName, const QString &value,
                   bool isHint);

    QString m_fileName;
};
