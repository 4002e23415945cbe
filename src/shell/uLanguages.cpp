/*
 * Shows the rows of a translation table in a grid and edits the selected row's four language
 * texts. LoadGrid is the centre: it copies the table into the model as plain text, selects the old
 * row number again, moves the table's cursor to that record through locateSelected and fills the
 * memos from it. The actions that change or reorder the table end in LoadGrid, so grid and memos
 * follow the table and not the other way round. FormActivate has to run at each showing, because
 * it fills the list of screens and either shows the rows or starts the wait for them. Two flags
 * guard the window: m_loading stops LoadGrid from calling itself through the selection signal, and
 * m_waiting marks the time before the rows are there.
 */
#include "shell/uLanguages.h"

#include "data/TRV_Languages.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/ScreenTranslator.h"
#include "shell/uMainform.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <vector>

namespace {

// The grid's columns: name, header, and the table field shown (empty: none).
struct Column {
    const char *name;
    const char *header;
    const char *field;
};
// The position in this array is the column number used throughout: 0 is the id that locateSelected
// reads, 4 the source text, 5 the hint flag, and 8 to 11 the languages. Moving an entry means
// changing those numbers, kNL and the widths in the constructor too. A null field leaves the
// column's cells empty.
const std::array<Column, 12> kColumns{{{"LangID", "LangID", "LangID"},
                                       {"FormName", "FormName", "FormName"},
                                       {"ObjType", "ObjType", "ObjType"},
                                       {"ObjName", "ObjName", "ObjName"},
                                       {"Text", "Text", "Text"},
                                       {"isHint", "isHint", "isHint"},
                                       {"MaxLength", "MaxLength", nullptr},
                                       {"Condition", "Condition", nullptr},
                                       {"LangNL", "NL", "nl"},
                                       {"LangEN", "EN", "en"},
                                       {"LangFR", "FR", "fr"},
                                       {"LangGE", "GE", "ge"}}};
// The first language column as well as the Dutch one: the model tests it for an empty text, and
// SortField treats every column from here on as a language.
constexpr int kNL = 8;
const QColor kBisque(0xFF, 0xE4, 0xC4);

// The language of the settings; Dutch while none is set.
QString configuredLanguage()
{
    const QString lang = TKVSXEAppIniSettings::Language();
    return lang.isEmpty() ? QStringLiteral("nl") : lang;
}

} // namespace

// The grid's rows as plain texts, filled in one go by LoadGrid.
class TLanguages::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Each row holds one text per entry of kColumns, in the same order. These are copies, so a
    // change in the table shows only after the next LoadGrid.
    std::vector<std::array<QString, 12>> rows;

    // Replaces all rows at once. The reset makes the view drop its current index, which is why
    // LoadGrid notes the selected row and column beforehand.
    void reset(std::vector<std::array<QString, 12>> &&r)
    {
        beginResetModel();
        rows = std::move(r);
        endResetModel();
    }
    // A valid parent gets 0 because the rows are flat and no cell has children; columnCount
    // follows the same rule.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(kColumns.size()); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // An index can outlive the rows it was made for, so the row is checked against the present
        // size. Cell also depends on this: an invalid index gives an empty value and so an empty
        // string.
        if (!i.isValid() || i.row() >= int(rows.size()))
            return {};
        const auto &r = rows[size_t(i.row())];
        if (role == Qt::DisplayRole)
            return r[size_t(i.column())];
        // A row still without its Dutch text stands out.
        if (role == Qt::BackgroundRole && r[kNL].isEmpty())
            return kBisque;
        // The text colour is fixed together with the bisque background, so these rows do not
        // depend on the text colour of the style in use.
        if (role == Qt::ForegroundRole && r[kNL].isEmpty())
            return QColor(Qt::black);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Row headers and sections outside the twelve columns go to the base class, which keeps
        // the array access below within range.
        if (o != Qt::Horizontal || section < 0 || section >= int(kColumns.size()))
            return QAbstractTableModel::headerData(section, o, role);
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromLatin1(kColumns[size_t(section)].header);
        case Qt::FontRole: {
            QFont f(QStringLiteral("JetBrains Mono NL"));
            f.setPointSize(12);
            return f;
        }
        case Qt::ForegroundRole:
            return QColor(0x00, 0x00, 0xFF);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
};

// Builds the widgets and connects them, but reads no rows; those come with FormActivate. The order
// counts in two places: the model is set before the selection model is used, and each memo is
// stored in its member before its event filter is installed.
TLanguages::TLanguages(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Languages"));
    setWindowTitle(QStringLiteral("Languages"));
    trv::ui::closeOnEscape(this);
    // It shows itself in the language the user tries out.
    trv::shell::KeepOwnTranslation(this, FormName);
    resize(1180, 720);
    auto *lay = new QVBoxLayout(this);

    // The tools wrap onto a second row on a narrow screen.
    auto *tools = new trv::ui::FlowLayout(nullptr, 6, 4);
    // Makes a button with its object name, caption and hint. The captions are Dutch, the language
    // the window has until showTable translates it.
    auto mk = [this](const char *name, const QString &caption, const QString &hint = QString()) {
        return trv::ui::button(this, QLatin1String(name), caption, hint);
    };
    btnReload = mk("btnReload", QStringLiteral("Herladen"), QStringLiteral("Laad tabel opnieuw"));
    btnSaveToFile = mk("btnSaveToFile", QStringLiteral("Opslaan in bestand"));
    cbForms = trv::ui::named<QComboBox>(this, QStringLiteral("cbForms"), QStringLiteral("Scherm om teksten van op te halen"));
    cbForms->setMinimumWidth(180);
    btnGetData = mk("btnGetData", QStringLiteral("Teksten ophalen"));
    btnInsertToAll = mk("btnInsertToAll", QStringLiteral("Tekst in alle talen"));
    btnInsertToNL = mk("btnInsertToNL", QStringLiteral("Tekst in NL"));
    Button1 = mk("Button1", QStringLiteral("Lege vertalingen aanvullen"));
    cbLangComumns = trv::ui::checkBox(this, QStringLiteral("cbLangComumns"), QStringLiteral("Alle kolommen"));
    for (QWidget *w : std::initializer_list<QWidget *>{btnReload, btnSaveToFile, cbForms, btnGetData, btnInsertToAll,
                                                        btnInsertToNL, Button1, cbLangComumns})
        tools->addWidget(w);
    btnTestNL = mk("btnTestNL", QStringLiteral("Toon in NL"));
    btnTestEN = mk("btnTestEN", QStringLiteral("Toon in EN"));
    btnTestFR = mk("btnTestFR", QStringLiteral("Toon in FR"));
    btnTestGE = mk("btnTestGE", QStringLiteral("Toon in GE"));
    btnBackToLang = mk("btnBackToLang", QStringLiteral("Terug naar mijn taal"));
    for (QWidget *w : {btnTestNL, btnTestEN, btnTestFR, btnTestGE, btnBackToLang})
        tools->addWidget(w);
    lay->addLayout(tools);

    sgLangItems = trv::ui::named<QTableView>(this, QStringLiteral("sgLangItems"));
    m_model = new Model(sgLangItems);
    sgLangItems->setModel(m_model);
    sgLangItems->setAlternatingRowColors(true);
    sgLangItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgLangItems->setSelectionMode(QAbstractItemView::SingleSelection);
    sgLangItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgLangItems->verticalHeader()->setVisible(false);
    sgLangItems->verticalHeader()->setDefaultSectionSize(22);
    sgLangItems->horizontalHeader()->setFixedHeight(28);
    // Dragging a column changes only its place on the screen. The section number sent with a
    // header click stays the logical one, so SortField still finds the right entry.
    sgLangItems->horizontalHeader()->setSectionsMovable(true);
    sgLangItems->horizontalHeader()->setSectionsClickable(true);
    sgLangItems->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The table's own rows, column names and language codes ("EN"): no
    // words to translate.
    trv::ui::showsData(sgLangItems);
    trv::ui::showsData(sgLangItems->horizontalHeader());
    // Starting widths by column number. The 0 stands for the Text column, which is skipped here
    // because sgLangItemsResized gives it the space left over.
    const int widths[12] = {60, 110, 90, 130, 0, 55, 75, 75, 120, 120, 120, 120};
    for (int c = 0; c < 12; ++c)
        if (widths[c])
            sgLangItems->setColumnWidth(c, widths[c]);
    lay->addWidget(sgLangItems, 3);
    // In the grid's place while the table's rows are read.
    lblLoading = trv::ui::label(this, QStringLiteral("lblLoading"), QStringLiteral("Even geduld..."));
    lblLoading->setAlignment(Qt::AlignCenter);
    lblLoading->hide();
    lay->addWidget(lblLoading, 3);

    auto *edit = new QGridLayout;
    // Pointers to the members themselves, so that one loop can create each language's label, memo
    // and two buttons and store them. The four lists must keep the same language order, as they
    // are read with the same index.
    const std::pair<QPlainTextEdit **, const char *> memos[] = {
        {&memNL, "memNL"}, {&memEN, "memEN"}, {&memFR, "memFR"}, {&memGE, "memGE"}};
    const char *langs[] = {"NL", "EN", "FR", "GE"};
    const std::pair<QPushButton **, const char *> copies[] = {
        {&btnCopyNL, "btnCopyNL"}, {&btnCopyEN, "btnCopyEN"}, {&btnCopyFR, "btnCopyFR"}, {&btnCopyGE, "btnCopyGE"}};
    const std::pair<QPushButton **, const char *> pastes[] = {
        {&btnPastNL, "btnPastNL"}, {&btnPastEN, "btnPastEN"}, {&btnPasteFR, "btnPasteFR"}, {&btnPasteGE, "btnPasteGE"}};
    for (int i = 0; i < 4; ++i) {
        QLabel *code = trv::ui::label(this, QStringLiteral("lbl") + QLatin1String(langs[i]), QLatin1String(langs[i]));
        trv::ui::showsData(code);
        edit->addWidget(code, 0, i);
        *memos[i].first = trv::ui::named<QPlainTextEdit>(this, QLatin1String(memos[i].second));
        QPlainTextEdit *memo = *memos[i].first;
        memo->setFixedHeight(70);
        // Key presses reach the memo, mouse events its viewport, so both need the filter.
        // eventFilter asks the memos for their viewports in the order NL, EN, FR, GE and stops at
        // the first match. Creating them in that order keeps it from reaching a memo that is still
        // null.
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        edit->addWidget(memo, 1, i);
        auto *row = new QHBoxLayout;
        *copies[i].first = mk(copies[i].second, QStringLiteral("Kopieer"));
        *pastes[i].first = mk(pastes[i].second, QStringLiteral("Plak"));
        row->addWidget(*copies[i].first);
        row->addWidget(*pastes[i].first);
        edit->addLayout(row, 2, i);
        // The single copy and paste buttons share TempCopy, so a text can go from one language to
        // another or, as the window keeps it, to another row. It is apart from the system
        // clipboard and from the four texts of "copy all".
        connect(*copies[i].first, &QPushButton::clicked, this, [this, memo] { TempCopy = memo->toPlainText(); });
        // Pasting one text only changes the memo. It reaches the table with the next SaveMemos and
        // is lost if another row is selected first, because LoadGrid then refills the memos.
        connect(*pastes[i].first, &QPushButton::clicked, this, [this, memo] { memo->setPlainText(TempCopy); });
    }
    lblTextHint = trv::ui::label(this, QStringLiteral("lblTextHint"), QStringLiteral("Text"));
    btnCopyAll = mk("btnCopyAll", QStringLiteral("Alles kopiëren"));
    btnPasteAll = mk("btnPasteAll", QStringLiteral("Alles plakken"));
    btnSave = mk("btnSave", QStringLiteral("Opslaan"));
    auto *side = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{lblTextHint, btnCopyAll, btnPasteAll, btnSave})
        side->addWidget(w);
    side->addStretch(1);
    edit->addLayout(side, 0, 4, 3, 1);
    lay->addLayout(edit);

    // The pop-up menu, with its shortcuts on the whole window.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Adding the action to the window does two things: it appears in the context menu, and its
    // shortcut works wherever the focus is inside the window. setWaiting reaches the same actions
    // through actions().
    auto action = [this](const char *name, const QString &text, const QKeySequence &key, void (TLanguages::*f)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, f);
        addAction(a);
        return a;
    };
    mbtnSave = action("mbtnSave", QStringLiteral("Opslaan"), QKeySequence(Qt::CTRL | Qt::Key_S), &TLanguages::SaveMemos);
    mCopyAll = action("mCopyAll", QStringLiteral("Alles kopiëren"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
                      &TLanguages::btnCopyAllClick);
    mPasteAll = action("mPasteAll", QStringLiteral("Alles plakken"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V),
                       &TLanguages::btnPasteAllClick);
    mFindPreExisting = action("mFindPreExisting", QStringLiteral("Bestaande vertaling zoeken"),
                              QKeySequence(Qt::CTRL | Qt::Key_F), nullptr);
    // The helper has just connected an empty member pointer, which must not be called, so that
    // connection is removed. This takes away every connection from the signal to this window, so
    // the real handler has to be connected after it.
    disconnect(mFindPreExisting, &QAction::triggered, this, nullptr);
    connect(mFindPreExisting, &QAction::triggered, this, [this] {
        // FindPreExistingString is given no row, so the table's cursor is put on the selected
        // record first. Without a selection nothing is searched.
        if (ZavLanguages *l = languages(); l && locateSelected()) {
            l->FindPreExistingString();
            LoadGrid();
        }
    });

    connect(btnReload, &QPushButton::clicked, this, &TLanguages::LoadGrid);
    // The clicked signal comes from the user only; setting the box from code would neither resize
    // the columns nor reload the grid.
    connect(cbLangComumns, &QCheckBox::clicked, this, [this] {
        sgLangItemsResized();
        LoadGrid();
    });
    // A click on the row that is already current does not change the row, so the signal below
    // stays silent. This one still reloads the memos from the table.
    connect(sgLangItems, &QTableView::clicked, this, [this] { LoadGrid(); });
    // The selection model belongs to the model set above; setting another model on the view would
    // replace it and end this connection. The check is needed because LoadGrid itself sets the
    // current index after each reset.
    connect(sgLangItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_loading)
            LoadGrid();
    });
    connect(sgLangItems->horizontalHeader(), &QHeaderView::sectionClicked, this, &TLanguages::sgLangItemsHeaderClick);
    connect(btnSave, &QPushButton::clicked, this, &TLanguages::SaveMemos);
    connect(btnSaveToFile, &QPushButton::clicked, this, &TLanguages::btnSaveToFileClick);
    connect(btnGetData, &QPushButton::clicked, this, &TLanguages::btnGetDataClick);
    connect(btnInsertToAll, &QPushButton::clicked, this, &TLanguages::btnInsertToAllClick);
    connect(btnInsertToNL, &QPushButton::clicked, this, &TLanguages::btnInsertToNLClick);
    connect(btnCopyAll, &QPushButton::clicked, this, &TLanguages::btnCopyAllClick);
    connect(btnPasteAll, &QPushButton::clicked, this, &TLanguages::btnPasteAllClick);
    connect(Button1, &QPushButton::clicked, this, &TLanguages::Button1Click);
    connect(btnTestNL, &QPushButton::clicked, this, [this] { TestLanguage(QStringLiteral("nl")); });
    connect(btnTestEN, &QPushButton::clicked, this, [this] { TestLanguage(QStringLiteral("en")); });
    connect(btnTestFR, &QPushButton::clicked, this, [this] { TestLanguage(QStringLiteral("fr")); });
    connect(btnTestGE, &QPushButton::clicked, this, [this] { TestLanguage(QStringLiteral("ge")); });
    connect(btnBackToLang, &QPushButton::clicked, this, &TLanguages::btnBackToLangClick);
    FormCreate();
}

TLanguages::~TLanguages() = default;

// A table set in Languages goes before the program's own. Callers test the result for null and,
// before using its rows, whether the table is active.
ZavLanguages *TLanguages::languages() const
{
    return Languages ? Languages : trv::shell::LanguageTable();
}

QString TLanguages::ColumnName(int column)
{
    return column >= 0 && column < int(kColumns.size()) ? QString::fromLatin1(kColumns[size_t(column)].name) : QString();
}

// For example, column 8 is named "LangNL" but sorts by "nl", while column 5 sorts by "isHint".
// Columns 6 and 7 give their names although they have no field in kColumns, so the caller still
// has to look the field up. A number out of range gives an empty string.
QString TLanguages::SortField(int column)
{
    if (column < 0 || column >= int(kColumns.size()))
        return {};
    // The language columns sort by their language; the others by the field
    // of their own name.
    if (column >= kNL)
        return QString::fromLatin1(kColumns[size_t(column)].field);
    return ColumnName(column);
}

int TLanguages::SelectedRow() const
{
    const QModelIndex i = sgLangItems->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Reads the grid's copy, not the table. A row or column out of range, such as row -1 when nothing
// is selected, gives an empty string.
QString TLanguages::Cell(int row, int column) const
{
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

// Column 0 will do, because the model colours a whole row alike. Other rows and rows out of range
// give an invalid colour, which never equals bisque.
bool TLanguages::RowIsBisque(int row) const
{
    return m_model->data(m_model->index(row, 0), Qt::BackgroundRole).value<QColor>() == kBisque;
}

void TLanguages::FormCreate()
{
    setWindowTitle(QStringLiteral("Korvanel Language: ") + QLocale::system().bcp47Name());
}

// Fills the list of screens anew, then takes one of two ways: rows already in hand are shown at
// once, otherwise the window waits and the callback shows them later.
void TLanguages::FormActivate()
{
    TMainform::TakeStyle(this);
    // The screens whose texts can be collected: the program's open windows.
    cbForms->clear();
    // Entry 0 must stay the file choice, because btnGetDataClick recognises it by its position and
    // not by its text.
    cbForms->addItem(QStringLiteral("Bestand (*.fmx)..."));
    cbForms->addItem(FormName);
    // A menu shown as a window of its own is no screen.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && !qobject_cast<QMenu *>(w) && !w->objectName().isEmpty() && cbForms->findText(w->objectName()) < 0)
            cbForms->addItem(w->objectName());
    // The table made at start (in another language than Dutch) or by an
    // earlier showing; none yet: read now.
    ZavLanguages *l = Languages ? Languages : ZavLanguages::Instance();
    // Ending the wait here also covers a wait that an earlier showing began and whose callback has
    // not run yet.
    if (l && l->RowsInHand()) {
        setWaiting(false);
        showTable();
        return;
    }
    // The rows are read on a worker (once, however often asked), the window
    // waits for them without holding the program.
    setWaiting(true);
    // Handed to whichever read is started below. The wait ends even when the window is hidden, so
    // the controls are usable again at the next showing.
    const auto read = [this] {
        setWaiting(false);
        // Closed meanwhile: the next showing shows them.
        if (isVisible())
            showTable();
    };
    if (l) {
        l->ReadRowsInBackground(this, read);
    } else {
        ZavLanguages::ReadAhead();
        ZavLanguages::WhenReadAhead(this, read);
    }
}

void TLanguages::showTable()
{
    // The program's table takes what the worker read; the rows waiting are
    // opened here.
    ZavLanguages *l = languages();
    // An inactive table skips the translation, but LoadGrid still runs and tells the user that the
    // table is unavailable.
    if (l && l->Table().active())
        l->TranslateMyObject(this, FormName, configuredLanguage());
    LoadGrid();
}

void TLanguages::setWaiting(bool waiting)
{
    m_waiting = waiting;
    if (waiting) {
        // The words of the language shown, when a table to take them from
        // is there already.
        ZavLanguages *l = Languages ? Languages : ZavLanguages::Instance();
        const QString text = QStringLiteral("Even geduld...");
        // The lookup starts from the Dutch text each time, not from the label's present text,
        // which may already be translated. Without a table the Dutch text is shown.
        lblLoading->setText(l && l->HasTable() ? l->TextIn(text, configuredLanguage()) : text);
    }
    lblLoading->setVisible(waiting);
    sgLangItems->setVisible(!waiting);
    // Nothing edits or browses the table before its rows are there.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children that are buttons, memos or combo boxes are switched; the check box
        // counts as a button. Labels are left alone, and the grid is hidden instead.
        if (w == lblLoading || w == sgLangItems || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QPlainTextEdit *>(w)
                                                     || qobject_cast<QComboBox *>(w)))
            continue;
        w->setEnabled(!waiting);
    }
    // Disabled actions do not answer their shortcuts either, so Ctrl+S cannot save before the rows
    // are there.
    for (QAction *a : actions())
        a->setEnabled(!waiting);
}

// Reads the whole table again and then brings selection, table cursor and memos in line. Texts
// typed in the memos but not saved are replaced when a row is selected.
void TLanguages::LoadGrid()
{
    ZavLanguages *l = languages();
    if (!l || !l->Table().active()) {
        trv::prompts().message(QStringLiteral("Language dataset seems unavailable"), trv::PromptKind::Warning);
        return;
    }
    if (m_loading)
        return;
    m_loading = true;
    // The row number is kept, not the LangID. After a sort, row 5 is still selected although
    // another record may stand there, and the memos then show that record.
    const int selected = SelectedRow();
    const int selectedColumn = std::max(0, sgLangItems->currentIndex().column());
    trv::DataSet &t = l->Table();
    try {
        std::array<trv::Field *, 12> fields{};
        // The fields are looked up once before the walk. A column without a field stays null here,
        // and its cells stay empty.
        for (size_t c = 0; c < kColumns.size(); ++c)
            fields[c] = kColumns[c].field ? t.findField(QLatin1String(kColumns[c].field)) : nullptr;
        std::vector<std::array<QString, 12>> rows;
        rows.reserve(size_t(t.recordCount()));
        // The walk leaves the cursor at the end of the table, so its place is noted and put back.
        // If a row is selected, locateSelected moves it once more.
        const int keep = t.recNo();
        for (t.first(); !t.eof(); t.next()) {
            std::array<QString, 12> r;
            // Booleans become "True" or "False", and a null one becomes empty. The hint label
            // below depends on this: "True" in column 5 gives "Hint", anything else gives "Text".
            for (size_t c = 0; c < kColumns.size(); ++c)
                if (fields[c])
                    r[c] = fields[c]->dataType() == trv::FieldType::Boolean
                        ? (fields[c]->isNull() ? QString() : (fields[c]->asBoolean() ? QStringLiteral("True") : QStringLiteral("False")))
                        : fields[c]->asString();
            rows.push_back(std::move(r));
        }
        if (keep > 0)
            t.setRecNo(keep);
        // The model is replaced only after all rows were read, so an exception during the walk
        // leaves the old rows in the grid.
        m_model->reset(std::move(rows));
        // With fewer rows than before the old number may no longer exist. Then nothing is selected
        // and the memos keep what they hold.
        if (selected >= 0 && selected < m_model->rowCount())
            sgLangItems->setCurrentIndex(m_model->index(selected, selectedColumn));
        if (locateSelected()) {
            memNL->setPlainText(t.fieldByName(QStringLiteral("nl")).asString());
            memEN->setPlainText(t.fieldByName(QStringLiteral("en")).asString());
            memFR->setPlainText(t.fieldByName(QStringLiteral("fr")).asString());
            memGE->setPlainText(t.fieldByName(QStringLiteral("ge")).asString());
            lblTextHint->setText(Cell(SelectedRow(), 5).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("Hint")
                                     : QStringLiteral("Text"));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TLanguages.LoadGrid"), e);
    }
    // Reached after a logged exception as well; if the flag stayed set, every later LoadGrid would
    // return without reading.
    m_loading = false;
}

// Moves the table's cursor to the record of the selected row, going by its id, since grid and
// table may be at different places. A cell "17" in column 0 looks for LangID 17. No selection, an
// inactive table or an id that is no number gives false, and callers must then not edit.
bool TLanguages::locateSelected()
{
    ZavLanguages *l = languages();
    const int row = SelectedRow();
    if (!l || !l->Table().active() || row < 0)
        return false;
    bool ok = false;
    const int id = Cell(row, 0).toInt(&ok);
    return ok && l->Table().locate(QStringLiteral("LangID"), {id});
}

// Writes all four memos to the selected record, also those that did not change. With no row
// selected nothing is written and only the reload follows.
void TLanguages::SaveMemos()
{
    ZavLanguages *l = languages();
    if (!l || !l->Table().active()) {
        LoadGrid();
        return;
    }
    try {
        if (locateSelected()) {
            trv::DataSet &t = l->Table();
            t.edit();
            t.fieldByName(QStringLiteral("nl")).setAsString(memNL->toPlainText());
            t.fieldByName(QStringLiteral("en")).setAsString(memEN->toPlainText());
            t.fieldByName(QStringLiteral("fr")).setAsString(memFR->toPlainText());
            t.fieldByName(QStringLiteral("ge")).setAsString(memGE->toPlainText());
            t.post();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TLanguages.SaveMemos"), e);
        try {
            // Takes the record out of edit mode after a failed write, so that the LoadGrid below
            // can walk the table. A second failure is swallowed because the first is already
            // logged.
            l->Table().cancel();
        } catch (const std::exception &) {
        }
    }
    LoadGrid();
}

// Looks for the first record whose Dutch text equals AText and copies its four texts to every
// record without a Dutch text. If "Opslaan" is stored with "Save", each record with an empty Dutch
// text gets both, whatever stood in its other languages. If no record matches, nothing changes.
void TLanguages::FillEmptyTranslations(const QString &AText)
{
    ZavLanguages *l = languages();
    if (!l || !l->Table().active())
        return;
    trv::DataSet &t = l->Table();
    try {
        // The search runs on a clone, so the table's own cursor does not move unless a match is
        // found.
        auto source = t.clone(true);
        bool found = false;
        for (source->first(); !source->eof(); source->next())
            if (source->fieldByName(QStringLiteral("nl")).asString() == AText) {
                found = true;
                break;
            }
        if (!found)
            return;
        // The texts are taken out before the loop, so the writing does not depend on the source
        // record any more.
        const QString texts[4] = {source->fieldByName(QStringLiteral("nl")).asString(),
                                  source->fieldByName(QStringLiteral("en")).asString(),
                                  source->fieldByName(QStringLiteral("fr")).asString(),
                                  source->fieldByName(QStringLiteral("ge")).asString()};
        const char *names[4] = {"nl", "en", "fr", "ge"};
        for (t.first(); !t.eof(); t.next()) {
            if (!t.fieldByName(QStringLiteral("nl")).asString().isEmpty())
                continue;
            t.edit();
            for (int i = 0; i < 4; ++i)
                t.fieldByName(QLatin1String(names[i])).setAsString(texts[i]);
            t.post();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TLanguages.FillEmptyTranslations"), e);
    }
}

void TLanguages::Button1Click()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    FillEmptyTranslations(Cell(row, kNL));
    LoadGrid();
}

void TLanguages::sgLangItemsHeaderClick(int column)
{
    ZavLanguages *l = languages();
    if (!l || !l->Table().active())
        return;
    const QString field = SortField(column);
    try {
        // The field has to exist before it is used as an index. For columns 6 and 7 this decides
        // whether the click sorts at all.
        if (!field.isEmpty() && l->Table().findField(field))
            l->Table().setIndexFieldNames(field);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TLanguages.sgLangItemsHeaderClick"), e);
    }
    LoadGrid();
}

// Needs the widths of the other columns first, so those are raised to their titles before they are
// added up.
void TLanguages::sgLangItemsResized()
{
    // Every other column at least as wide as its title in the header's own
    // font and padding (its style sheet's, not the table's); the Text
    // column takes what the others leave.
    QHeaderView *header = sgLangItems->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (c != 4 && !header->isSectionHidden(c) && sgLangItems->columnWidth(c) < header->sectionSizeHint(c))
            sgLangItems->setColumnWidth(c, header->sectionSizeHint(c));
    int others = 0;
    // The box hides no column; it decides what must fit beside the text. At the starting widths
    // the first eight columns take 595 without Text, so a grid 1158 wide leaves 1158 - 595 - 30 =
    // 533. With all twelve counted, 1075 are taken, 53 would be left, and the minimum of 80
    // applies; the grid then scrolls sideways.
    const int counted = cbLangComumns->isChecked() ? 12 : 8;
    for (int c = 0; c < counted; ++c)
        if (c != 4)
            others += sgLangItems->columnWidth(c);
    sgLangItems->setColumnWidth(4, std::max(80, sgLangItems->width() - others - 30));
}

void TLanguages::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    sgLangItemsResized();
}

// Puts the row's source text into the Dutch memo, or into all four. The question comes once if at
// least one of the memos concerned holds text. SaveMemos runs whatever the answer is, so after
// "No" it stores the memos as they stand.
void TLanguages::fillMemos(bool all)
{
    QPlainTextEdit *targets[4] = {memNL, memEN, memFR, memGE};
    bool filled = false;
    for (int i = 0; i < (all ? 4 : 1); ++i)
        filled = filled || !targets[i]->toPlainText().isEmpty();
    bool go = true;
    if (filled)
        go = trv::prompts().question(QStringLiteral("Memo not empty\nDo you want to overwrite?"),
                                     int(trv::PromptButton::Yes) | int(trv::PromptButton::No),
                                     trv::PromptKind::Confirmation)
            == trv::PromptButton::Yes;
    const int row = SelectedRow();
    if (go && row >= 0)
        for (int i = 0; i < (all ? 4 : 1); ++i)
            targets[i]->setPlainText(Cell(row, 4));
    SaveMemos();
}

void TLanguages::btnInsertToAllClick()
{
    fillMemos(true);
}

void TLanguages::btnInsertToNLClick()
{
    fillMemos(false);
}

void TLanguages::btnCopyAllClick()
{
    CopyNL = memNL->toPlainText();
    CopyEN = memEN->toPlainText();
    CopyFR = memFR->toPlainText();
    CopyGE = memGE->toPlainText();
}

// Unlike the single paste buttons this saves at once. To carry a whole row over, copy all, select
// the other row and paste all; the copies stay in the window for further rows.
void TLanguages::btnPasteAllClick()
{
    memNL->setPlainText(CopyNL);
    memEN->setPlainText(CopyEN);
    memFR->setPlainText(CopyFR);
    memGE->setPlainText(CopyGE);
    SaveMemos();
}

// Writes out what the table holds, so memo texts that were not saved yet are not included. A
// missing table gives the same message as a failed save.
void TLanguages::btnSaveToFileClick()
{
    ZavLanguages *l = languages();
    if (!l || !l->SaveTable())
        trv::prompts().message(QStringLiteral("De vertalingen konden niet bewaard worden."), trv::PromptKind::Error);
}

void TLanguages::btnGetDataClick()
{
    ZavLanguages *l = languages();
    if (!l || !l->Table().active()) {
        LoadGrid();
        return;
    }
    // An empty name means the file choice at entry 0. The other entries are the object names of
    // windows, apart from FormName, which stands for this window.
    const QString form = cbForms->currentIndex() > 0 ? cbForms->currentText() : QString();
    try {
        if (form == FormName) {
            l->AddStringsToXml(this, FormName);
        } else if (!form.isEmpty()) {
            // The list was filled when the window was shown, so the chosen window is looked up
            // again and may be closed by now; then nothing is collected. If several windows share
            // the name, the last one found is used.
            QWidget *live = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == form)
                    live = w;
            if (live)
                l->AddStringsToXml(live, form);
        } else {
            const QString file = trv::prompts().openFile(QStringLiteral("Select a file"), QString(), QStringLiteral("*.fmx"));
            // An empty name means the dialog was cancelled, and the table stays as it is.
            if (!file.isEmpty())
                l->AddStringsToXml(file);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TLanguages.btnGetDataClick"), e);
        trv::prompts().message(trv::exceptionMessage(e), trv::PromptKind::Error);
    }
    LoadGrid();
}

// Translates this window only and leaves the language of the settings alone, so btnBackToLangClick
// can return to it by reading the setting again.
void TLanguages::TestLanguage(const QString &lang)
{
    if (ZavLanguages *l = languages(); l && l->Table().active())
        l->TranslateMyObject(this, FormName, lang);
}

void TLanguages::btnBackToLangClick()
{
    TestLanguage(configuredLanguage());
}

bool TLanguages::eventFilter(QObject *o, QEvent *e)
{
    const bool memo = o == memNL || o == memEN || o == memFR || o == memGE;
    const bool viewport = !memo && (o == memNL->viewport() || o == memEN->viewport() || o == memFR->viewport()
                                    || o == memGE->viewport());
    // Releasing the mouse in a memo saves all four texts and reloads them, so a click from one
    // memo into the next stores what was typed in the first.
    if (viewport && e->type() == QEvent::MouseButtonRelease) {
        SaveMemos();
    } else if (memo && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Return saves, and the event stops here, so pressing it puts no line break into the text.
        // A text with several lines can still come in by pasting.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SaveMemos();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
