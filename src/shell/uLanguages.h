#pragma once
// The translation editor: every row of the translation table in a grid
// (rows without a Dutch text stand out in bisque), the selected row's Dutch,
// English, French and German texts in four memos, copy and paste between
// rows and languages, the texts of a screen collected into the table, the
// table saved to its file, and this window shown in each language to try
// the translations out.
//
// Table edits live in the table at once; they reach "Languages.xml" through
// "save to file" or when the translation module is destroyed at program end.
// Rows not read yet this run (a Dutch start reads no table; a start in
// another language may take only the translator's look-ups) are read on a
// worker when the window is shown; it says it waits, and edits nothing,
// until they are there.
#include <QString>
#include <QWidget>

class QAbstractTableModel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class ZavLanguages;

class TLanguages : public QWidget {
    Q_OBJECT
public:
    explicit TLanguages(QWidget *parent = nullptr);
    ~TLanguages() override;

    // The table edited; null: the program's translation module.
    ZavLanguages *Languages = nullptr;
    // The form name this window's rows are stored under.
    static inline const QString FormName = QStringLiteral("uLanguages");

    void FormCreate();
    // Shows the window's rows; when the table's rows are not read yet they
    // are read on a worker while the window shows that it waits, and are
    // shown when they come.
    void FormActivate();
    // Whether the window waits for the table's rows.
    bool IsLoading() const { return m_waiting; }
    void LoadGrid();
    void SaveMemos();
    void FillEmptyTranslations(const QString &AText);
    void sgLangItemsHeaderClick(int column);
    void sgLangItemsResized();
    void btnInsertToAllClick();
    void btnInsertToNLClick();
    void btnCopyAllClick();
    void btnPasteAllClick();
    void btnSaveToFileClick();
    void btnGetDataClick();
    void Button1Click();
    void TestLanguage(const QString &lang);
    void btnBackToLangClick();
    // The grid's column name ("LangID" .. "LangGE") and the table field a
    // header click sorts by.
    static QString ColumnName(int column);
    static QString SortField(int column);
    // The row selected in the grid (-1: none) and its cell text.
    int SelectedRow() const;
    QString Cell(int row, int column) const;
    bool RowIsBisque(int row) const;

    QTableView *sgLangItems = nullptr;
    QPlainTextEdit *memNL = nullptr, *memEN = nullptr, *memFR = nullptr, *memGE = nullptr;
    QLabel *lblTextHint = nullptr;
    QLabel *lblLoading = nullptr;
    QCheckBox *cbLangComumns = nullptr;
    QComboBox *cbForms = nullptr;
    QPushButton *btnReload = nullptr, *btnSaveToFile = nullptr, *btnGetData = nullptr, *btnInsertToAll = nullptr,
                *btnInsertToNL = nullptr, *btnTestNL = nullptr, *btnTestEN = nullptr, *btnTestFR = nullptr,
                *btnTestGE = nullptr, *btnBackToLang = nullptr, *btnCopyAll = nullptr, *btnPasteAll = nullptr,
                *btnSave = nullptr, *btnCopyNL = nullptr, *btnPastNL = nullptr, *btnCopyEN = nullptr,
                *btnPastEN = nullptr, *btnCopyFR = nullptr, *btnPasteFR = nullptr, *btnCopyGE = nullptr,
                *btnPasteGE = nullptr, *Button1 = nullptr;
    QAction *mbtnSave = nullptr, *mCopyAll = nullptr, *mPasteAll = nullptr, *mFindPreExisting = nullptr;
    QString CopyNL, CopyEN, CopyFR, CopyGE, TempCopy;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    class Model;
    ZavLanguages *languages() const;
    bool locateSelected();
    void fillMemos(bool all);
    // The table's rows came: the window translated and its grid filled.
    void showTable();
    void setWaiting(bool waiting);
    Model *m_model = nullptr;
    bool m_loading = false;
    bool m_waiting = false;
};
