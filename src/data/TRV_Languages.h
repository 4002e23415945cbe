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

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QWidget;

// One text or hint of a control as the translator reads and writes it.
struct TScreenText {
    QString formName; // the screen whose rows hold it
    QWidget *control = nullptr;
    QString objName;  // empty for a control without a name
    QString objType;  // its class ("QPushButton")
    QString text;
    bool isHint = false;
    std::function<void(const QString &)> set;
    // Where the translator keeps the program's own text of this place and
    // what it put there instead (a property of the control, of the menu
    // item or of the tab's page), so that a switch of language translates
    // from the program's text and a switch back to Dutch puts it back;
    // none for the places a program text is looked up again (list items).
    QObject *owner = nullptr;
    const char *memory = nullptr;
};

class ZavLanguages {
public:
    // fileName empty: the data folder's "Languages.xml". Loads the table.
    explicit ZavLanguages(const QString &fileName = QString());
    ~ZavLanguages();
    ZavLanguages(const ZavLanguages &) = delete;
    ZavLanguages &operator=(const ZavLanguages &) = delete;

    // Reads the table file (and the shipped table when it is another than
    // the one the table took last; the shipped table itself when there is
    // no table file yet, copied into its place) on a worker, and builds the
    // translator's look-ups there, so that the instance made later only
    // takes them over: the window thread neither waits for the disk nor
    // parses, sorts or indexes. The start calls it as soon as it knows the
    // language is not Dutch; fileName empty: the data folder's table.
    static void ReadAhead(const QString &fileName = QString());
    // Calls done on context's thread once the read set going by ReadAhead
    // is over, so that the instance made then takes what it read without
    // waiting for it; soon (queued) when no read is under way. Nothing when
    // context is gone by then.
    static void WhenReadAhead(QObject *context, std::function<void()> done);

    // The instance created last and still alive, or nullptr.
    static ZavLanguages *Instance();

    // Data folder + "Languages.xml".
    static QString DefaultFileName();
    // The columns of the table, in their order.
    static trv::FieldDefList LanguageFields();

    QString FileName() const { return m_fileName; }

    // The table as rows to browse and edit (the translation editor, the
    // collecting of texts). When the look-ups were taken over from the
    // worker, the rows are opened here, on first use, from what it read.
    trv::DataSet &Table();
    // Whether there are texts to translate with (the table open, or the
    // look-ups built of it taken over, its rows opened when first browsed).
    bool HasTable() const;
    // Whether Table() opens the rows without reading the table file first
    // (false while the look-ups came from beside the table and its rows
    // were not read yet).
    bool RowsInHand() const { return !m_rowsUnread; }
    // Reads the rows of the table file on a worker when they are not in
    // hand (one read however often asked), then calls done on context's
    // thread, with the rows in hand for Table() to open; soon (queued) when
    // they are in hand already. A read that fails is logged; the table then
    // stays closed, is never written over, and the translator keeps the
    // look-ups it has. Nothing is called when context is gone by then.
    void ReadRowsInBackground(QObject *context, std::function<void()> done);

    // Loads the table. A file that is no table is moved aside (told once)
    // and the shipped table takes its place; a table the user has gains the
    // shipped rows it lacks and the translations its rows lack.
    void DataModuleCreate();
    void DataModuleDestroy();
    // Loading reads the shipped table only when it is another than the one
    // the table took last (its size and time are kept beside the table, in
    // "<table>.shipped").
    // Takes the rows of the table file shipped that this table lacks, and
    // the texts its rows with the same Dutch source lack (the user's own
    // texts stay). Returns the rows added or completed.
    int TakeShippedRows(const QString &shipped);

    // Merges pending changes and writes the table to its file (through a
    // temporary file, so a failed write leaves the old file). Logs and
    // returns false on failure or when the table is not open.
    bool SaveTable();

    // Translates the texts and hints of the controls below MyObject, whose
    // rows are stored under the form name MyObjectName, into language Lang.
    // A control gets a translation only while it shows one of its row's
    // texts (the Dutch source or a translation): a text the program set to
    // live data (a name, a count) stays. A control without a name, or whose
    // text its own row does not hold, takes the row of the same text. A text
    // with no translation stays as it is, logged once per run.
    void TranslateMyObject(QObject *MyObject, const QString &MyObjectName, const QString &Lang);

    // The same for one control (its text and hint), stored under the
    // screen it is on (the nearest screen above it, else its window).
    void TranslateControl(QWidget *control, const QString &Lang);

    // What the translator shows in language Lang for a control (or its
    // hint) of form formName named objName that shows text: the row's text
    // of that language; empty when the table has no row for it or the row
    // no text of that language (the control then keeps its text).
    QString Translation(const QString &formName, const QString &objName, const QString &text, bool isHint,
                        const QString &Lang);

    // A text the program shows outside a control's caption (a question, a
    // message, a window's title) in language Lang: the row that holds it,
    // else a pattern row whose fixed parts it has (a row "Wacht %1
    // seconden" gives "Wait 5 seconds" for "Wacht 5 seconden": what was
    // put in stays as it is). Without either, or for Dutch, the text as it
    // is (logged once). Line breaks "\r" and "\r\n" match a row's "\n".
    QString TextIn(const QString &text, const QString &Lang);
    // The same, without an instance, from the table file as it is (the
    // data folder's, fileName empty; the shipped table for what it lacks):
    // for a start that must leave the running program's folders alone.
    // Nothing is made, copied or written, and nothing is kept.
    static QString TextInTableAsItIs(const QString &text, const QString &Lang, const QString &fileName = QString());

    // Names the screen a widget is the root of (a window, an editor), empty
    // for a plain control. The shell registers it at start; without it a
    // form's controls are all stored under the form's own name.
    using ScreenNamer = std::function<QString(const QWidget *)>;
    static void SetScreenNamer(ScreenNamer namer);
    // Every text and hint of the controls below root that the translator
    // reaches: buttons, labels, tab pages, group boxes, check boxes, radio
    // buttons with their text, and any control's tool tip. The controls of
    // a screen inside root come under that screen's name.
    static void ForEachText(QWidget *root, const QString &formName, const std::function<void(const TScreenText &)> &visit);
    // The same for the controls shown: a hidden control, and everything
    // below it (a window too), is left out.
    static void ForEachShownText(QWidget *root, const QString &formName,
                                 const std::function<void(const TScreenText &)> &visit);
    // Whether a text is no word to translate (fillers, numbers, times).
    static bool IsUntranslatable(const QString &value);

    // The text (hint) of control Object of form Form in language Lang, or
    // empty when the table has none. The object name must match exactly
    // (text rows ignore case); the table's cursor is not moved.
    QString GetTranslatedText(const QString &Form, const QString &Object, const QString &Lang);
    QString GetTranslatedHint(const QString &Form, const QString &Object, const QString &Lang);

    // Adds a row for every text and hint of the controls in a form file in
    // text form, or refreshes the row that exists (translations stay).
    // A file that cannot be read raises trv::Error to the caller.
    void AddStringsToXml(const QString &TheFile);
    // The same for the controls of a live form, stored under formName
    // (the controls of a screen inside it under that screen's name); keep,
    // when given, chooses the texts that get a row. A control without a
    // name gets one row per distinct text of its form.
    void AddStringsToXml(QWidget *form, const QString &formName,
                         const std::function<bool(const TScreenText &)> &keep = {});

    // Adds a row for one text or hint of a control of form formName, or
    // refreshes the row that exists (a control without a name: the row of
    // its form with that text); a new row takes the translations of an
    // earlier row with the same Dutch text. Fillers, numbers and times get
    // no row.
    void AddStringToXml(const QString &formName, const QString &objType, const QString &objName,
                        const QString &value, bool isHint);

    // Copies into the current row the translations of the first other row,
    // in index order, with the same Dutch source text, and posts it.
    // OverWrite is accepted and has no effect.
    void FindPreExistingString(bool OverWrite = false);

    // The table's look-up tables as the translator uses them. Built from
    // the table's rows in its index order, on the window thread after the
    // table changed, or on the worker that read the table at start.
    struct TRowTexts {
        QString text, nl, en, fr, ge;
        QString in(const QString &lang) const;
        bool holds(const QString &shown) const;
    };
    // A row whose Dutch text holds place holders (%1..%9): the fixed parts
    // to match and the order in which the place holders stand.
    struct TPattern {
        QRegularExpression match;
        QList<int> holders;
        int row = 0;
        QString head, tail; // the fixed text before the first and after the last place holder
    };
    struct TIndex {
        std::vector<TRowTexts> rows;
        QHash<QString, int> byKey;  // form, object, hint flag
        QHash<QString, int> byText; // any of a row's texts: its first row
        std::vector<TPattern> patterns;
        QHash<QString, QString> composed; // language + text: what the patterns gave (empty: none)
    };
    // One row of the table: its key and its texts.
    struct TKeyedRow {
        QString form, obj;
        bool hint = false;
        TRowTexts texts;
    };
    static TIndex BuildIndex(std::vector<TKeyedRow> rows);
    // The same, row by row in the table's index order: rows read from the
    // look-ups kept beside the table go straight in, with no list of
    // their own first.
    class TIndexMaker {
    public:
        explicit TIndexMaker(size_t rows);
        void add(const QString &form, const QString &obj, bool hint, TRowTexts texts);
        TIndex take();

    private:
        TIndex m_ix;
    };

private:
    // Opens the rows the worker read, when the look-ups were taken over
    // without them; nothing otherwise.
    void openWaitingRows();
    // Takes the rows read by ReadRowsInBackground and calls who waits.
    void takeRowsRead();
    const TIndex &index();
    int takeShipped(const QString &shipped, trv::DataPacket *read);
    const TRowTexts *rowFor(const QString &formName, const QString &objName, const QString &text, bool isHint);
    void translateText(const TScreenText &t, const QString &lang);
    // The text of a pattern row that text matches, in lang; empty for none.
    QString composedIn(const QString &text, const QString &lang);

    QString lookup(const QString &where, const QString &Form, const QString &Object, const QString &Lang, bool hint);

    trv::DataSet cdsLanguages;
    QString m_fileName;
    // The rows the worker read, kept until the table is first browsed or
    // edited; the translator works from the look-ups built of them.
    std::unique_ptr<trv::DataPacket> m_waitingRows;
    // The look-ups came from beside the table: its rows are read from the
    // file when first browsed or edited.
    bool m_rowsUnread = false;
    // m_waitingRows were read from the file after the look-ups were taken
    // from beside it: the look-ups are built anew of them when opened.
    bool m_rowsReadLater = false;
    // The read of the rows on a worker (ReadRowsInBackground), under way or
    // done and not yet taken.
    struct TRowsRead;
    std::shared_ptr<TRowsRead> m_rowsRead;
    // The look-ups were taken over from the table as read: they translate
    // also should its rows fail to open later.
    bool m_lookupsTaken = false;
    TIndex m_index;
    bool m_indexStale = true;
    QSet<QString> m_missingLogged;
};
