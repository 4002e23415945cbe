// The translation editor on a small table: the grid and its bisque rows,
// sorting by a header, the memos written back into the selected row, the
// insert questions, filling empty rows from a translated one, the window
// shown in another language and back, the table reaching its file, and the
// table's rows read on a worker while the window waits for them.
#include "data/TRV_Languages.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "shell/ScreenTranslator.h"
#include "shell/uLanguages.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// LangID, FormName, ObjType, ObjName, Text, nl, en, fr, ge, isHint
struct Row {
    int id;
    const char *form, *type, *name, *text, *nl, *en, *fr, *ge;
    bool hint;
};

class Languages : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir.filePath("Languages.xml");
        table = std::make_unique<ZavLanguages>(file);
        ASSERT_TRUE(table->Table().active());
        table->Table().emptyDataSet();
        const Row rows[] = {
            {1, "uLanguages", "TButton", "btnSave", "btnSave", "Opslaan", "Save", "Enregistrer", "Speichern", false},
            {2, "uLanguages", "TButton", "btnReload", "btnReload", "Herladen", "Reload", "Recharger", "Neu laden", false},
            {3, "uMainform", "TButton", "btnOk", "OK", "", "", "", "", false},
            {4, "uMainform", "TButton", "btnStore", "Opslaan", "", "", "", "", false},
            {5, "uLanguages", "TButton", "btnReload", "Laad tabel opnieuw", "Laad tabel opnieuw", "Reload the table",
             "", "", true},
        };
        for (const Row &r : rows)
            add(r);
        window = std::make_unique<TLanguages>();
        window->Languages = table.get();
        window->show();
        window->FormActivate();
    }
    void add(const Row &r)
    {
        trv::DataSet &t = table->Table();
        t.append();
        const std::pair<const char *, QVariant> values[] = {
            {"LangID", r.id}, {"FormName", r.form}, {"ObjType", r.type}, {"ObjName", r.name}, {"Text", r.text},
            {"nl", r.nl},     {"en", r.en},         {"fr", r.fr},        {"ge", r.ge},       {"isHint", r.hint}};
        for (const auto &[name, v] : values)
            t.fieldByName(QLatin1String(name)).setValue(v);
        t.post();
    }
    // Selects the grid row that shows LangID id.
    void select(int id)
    {
        for (int r = 0; r < window->sgLangItems->model()->rowCount(); ++r)
            if (window->Cell(r, 0) == QString::number(id)) {
                QTest::mouseClick(window->sgLangItems->viewport(), Qt::LeftButton, {},
                                  window->sgLangItems->visualRect(window->sgLangItems->model()->index(r, 1)).center());
                ASSERT_EQ(window->SelectedRow(), r);
                return;
            }
        FAIL() << "no row " << id;
    }
    QStringList memos() const
    {
        return {window->memNL->toPlainText(), window->memEN->toPlainText(), window->memFR->toPlainText(),
                window->memGE->toPlainText()};
    }
    QStringList stored(int id)
    {
        trv::DataSet &t = table->Table();
        EXPECT_TRUE(t.locate(QStringLiteral("LangID"), {id}));
        return {t.fieldByName("nl").asString(), t.fieldByName("en").asString(), t.fieldByName("fr").asString(),
                t.fieldByName("ge").asString()};
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<ZavLanguages> table;
    std::unique_ptr<TLanguages> window;
    trv::test::PromptScope prompts;
};

TEST_F(Languages, GridRowsBisqueAndSorting)
{
    ASSERT_EQ(window->sgLangItems->model()->rowCount(), 5);
    ASSERT_EQ(window->sgLangItems->model()->columnCount(), 12);
    EXPECT_EQ(TLanguages::ColumnName(8), "LangNL");
    EXPECT_EQ(window->sgLangItems->model()->headerData(8, Qt::Horizontal).toString(), "NL");
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(window->RowIsBisque(r), window->Cell(r, 8).isEmpty());
        EXPECT_TRUE(window->Cell(r, 6).isEmpty() && window->Cell(r, 7).isEmpty());
    }
    select(5);
    EXPECT_EQ(window->lblTextHint->text(), "Hint");
    EXPECT_EQ(memos(), (QStringList{"Laad tabel opnieuw", "Reload the table", "", ""}));
    select(1);
    EXPECT_EQ(window->lblTextHint->text(), "Text");

    // A header sorts by its field; a language header by that language.
    for (int column : {3, 9, 4, 0}) {
        SCOPED_TRACE(column);
        QHeaderView *h = window->sgLangItems->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, 10));
        QStringList cells;
        for (int r = 0; r < 5; ++r)
            cells << window->Cell(r, column);
        QStringList sorted = cells;
        if (column == 0)
            std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        else
            std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(cells, sorted);
    }
    EXPECT_EQ(table->Table().indexFieldNames(), "LangID");
    QHeaderView *h = window->sgLangItems->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(10) + 5, 10));
    EXPECT_EQ(table->Table().indexFieldNames(), "fr");
}

TEST_F(Languages, MemosAreSavedIntoTheSelectedRow)
{
    select(2);
    window->memFR->setPlainText(QStringLiteral("Recharger tout"));
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    EXPECT_EQ(stored(2), (QStringList{"Herladen", "Reload", "Recharger tout", "Neu laden"}));
    // Enter in a memo saves too, and copy and paste carry a whole set.
    window->memGE->setPlainText(QStringLiteral("Aktualisieren"));
    QTest::keyClick(window->memGE, Qt::Key_Return);
    EXPECT_EQ(stored(2).at(3), "Aktualisieren");
    window->mCopyAll->trigger();
    select(3);
    window->mPasteAll->trigger();
    EXPECT_EQ(stored(3), (QStringList{"Herladen", "Reload", "Recharger tout", "Aktualisieren"}));
    EXPECT_FALSE(window->RowIsBisque(window->SelectedRow()));
    // One text copied into another language waits for the next save.
    QTest::mouseClick(window->btnCopyEN, Qt::LeftButton);
    QTest::mouseClick(window->btnPasteGE, Qt::LeftButton);
    EXPECT_EQ(window->memGE->toPlainText(), "Reload");
    EXPECT_EQ(stored(3).at(3), "Aktualisieren");
}

TEST_F(Languages, InsertQuestions)
{
    using trv::PromptButton;
    struct Case {
        const char *name;
        QPushButton *TLanguages::*button;
        QStringList before;            // memos before the click
        std::deque<PromptButton> answer;
        bool asked;
        QStringList after;             // the row afterwards
    };
    const Case cases[] = {
        {"all empty", &TLanguages::btnInsertToAll, {"", "", "", ""}, {}, false, {"OK", "OK", "OK", "OK"}},
        {"EN filled, yes", &TLanguages::btnInsertToAll, {"", "x", "", ""}, {PromptButton::Yes}, true,
         {"OK", "OK", "OK", "OK"}},
        {"EN filled, no: kept and still saved", &TLanguages::btnInsertToAll, {"", "x", "", ""}, {PromptButton::No}, true,
         {"", "x", "", ""}},
        {"NL only, EN filled: no question", &TLanguages::btnInsertToNL, {"", "x", "", ""}, {}, false,
         {"OK", "x", "", ""}},
        {"NL only, NL filled, no", &TLanguages::btnInsertToNL, {"y", "x", "", ""}, {PromptButton::No}, true,
         {"y", "x", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(3);
        QPlainTextEdit *m[4] = {window->memNL, window->memEN, window->memFR, window->memGE};
        for (int i = 0; i < 4; ++i)
            m[i]->setPlainText(c.before.at(i));
        prompts->shown.clear();
        prompts->buttonAnswers = c.answer;
        QTest::mouseClick(window.get()->*c.button, Qt::LeftButton);
        EXPECT_EQ(prompts->shown.contains("Memo not empty\nDo you want to overwrite?"), c.asked);
        EXPECT_EQ(stored(3), c.after);
    }
}

TEST_F(Languages, EmptyRowsTakeTheTranslationsOfTheFirstMatchingRow)
{
    add({6, "uMainform", "TButton", "btnSave2", "Opslaan", "Opslaan", "Store", "Stocker", "Sichern", false});
    window->LoadGrid();
    select(1);
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    // Both rows without Dutch get the texts of row 1, the first with "Opslaan".
    for (int id : {3, 4})
        EXPECT_EQ(stored(id), (QStringList{"Opslaan", "Save", "Enregistrer", "Speichern"})) << id;
    EXPECT_EQ(stored(6), (QStringList{"Opslaan", "Store", "Stocker", "Sichern"}));
    for (int r = 0; r < window->sgLangItems->model()->rowCount(); ++r)
        EXPECT_FALSE(window->RowIsBisque(r));
}

TEST_F(Languages, TestLanguageAndBack)
{
    EXPECT_EQ(window->btnSave->text(), "Opslaan");
    QTest::mouseClick(window->btnTestFR, Qt::LeftButton);
    EXPECT_EQ(window->btnSave->text(), "Enregistrer");
    EXPECT_EQ(window->btnReload->text(), "Recharger");
    QTest::mouseClick(window->btnTestEN, Qt::LeftButton);
    EXPECT_EQ(window->btnReload->toolTip(), "Reload the table");
    QTest::mouseClick(window->btnBackToLang, Qt::LeftButton);
    EXPECT_EQ(window->btnSave->text(), "Opslaan");
    EXPECT_EQ(window->btnReload->text(), "Herladen");
}

TEST_F(Languages, CollectingAScreenAndSavingTheFile)
{
    // This window's own texts: its rows exist, so only new controls add rows.
    const int before = table->Table().recordCount();
    window->cbForms->setCurrentText(TLanguages::FormName);
    QTest::mouseClick(window->btnGetData, Qt::LeftButton);
    EXPECT_GT(table->Table().recordCount(), before);
    EXPECT_EQ(window->sgLangItems->model()->rowCount(), table->Table().recordCount());
    // A form file that cannot be read: a message, the table as it was.
    const int collected = table->Table().recordCount();
    window->cbForms->setCurrentIndex(0);
    prompts->fileAnswers = {dir.filePath("weg.fmx")};
    QTest::mouseClick(window->btnGetData, Qt::LeftButton);
    ASSERT_EQ(prompts->shown.size(), 2) << prompts->shown.join('|').toStdString();
    EXPECT_EQ(prompts->shown.first(), "Select a file");
    EXPECT_TRUE(prompts->shown.last().contains("weg.fmx"));
    EXPECT_EQ(table->Table().recordCount(), collected);

    select(2);
    window->memNL->setPlainText(QStringLiteral("Opnieuw laden"));
    window->SaveMemos();
    QTest::mouseClick(window->btnSaveToFile, Qt::LeftButton);
    EXPECT_TRUE(trv::test::readFile(file).contains("Opnieuw laden"));
    // An edit not saved by hand reaches the file when the module goes.
    select(1);
    window->memEN->setPlainText(QStringLiteral("Store it"));
    window->SaveMemos();
    window.reset();
    table.reset();
    EXPECT_TRUE(trv::test::readFile(file).contains("Store it"));
}

// A table whose rows are not in hand: its look-ups came from beside the
// table file at start, as a start in another language than Dutch takes
// them. The window reads the rows on a worker and shows them when they
// come; what the installer edits then reaches the file as before.
class LanguagesReadLater : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("Languages.xml");
        {
            ZavLanguages first(file);
            first.Table().emptyDataSet();
            const char *names[] = {"btnSave", "btnReload", "btnCopyAll"};
            for (int i = 0; i < 3; ++i) {
                trv::DataSet &t = first.Table();
                t.append();
                t.fieldByName("LangID").setValue(i + 1);
                t.fieldByName("FormName").setValue(QStringLiteral("uLanguages"));
                t.fieldByName("ObjName").setValue(QString::fromLatin1(names[i]));
                t.fieldByName("Text").setValue(QString::fromLatin1(names[i]));
                t.fieldByName("nl").setValue(QStringLiteral("Tekst %1").arg(i + 1));
                t.fieldByName("en").setValue(QStringLiteral("Text %1").arg(i + 1));
                t.fieldByName("isHint").setValue(false);
                t.post();
            }
        }
        // The first read keeps the look-ups beside the table; the next
        // takes them and leaves the rows unread.
        ZavLanguages::ReadAhead(file);
        { ZavLanguages keep(file); }
        ZavLanguages::ReadAhead(file);
        table = std::make_unique<ZavLanguages>(file);
        ASSERT_FALSE(table->RowsInHand());
        window = std::make_unique<TLanguages>();
        window->Languages = table.get();
        window->show();
    }
    int gridRows() const { return window->sgLangItems->model()->rowCount(); }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<ZavLanguages> table;
    std::unique_ptr<TLanguages> window;
    trv::test::PromptScope prompts;
};

TEST_F(LanguagesReadLater, TheWindowWaitsForTheRowsAndShowsThemWhenRead)
{
    window->FormActivate();
    // Not read on the window thread: the window says it waits, and nothing
    // edits the table meanwhile.
    EXPECT_TRUE(window->IsLoading());
    EXPECT_TRUE(window->lblLoading->isVisible());
    EXPECT_FALSE(window->sgLangItems->isVisible());
    for (QWidget *w : std::initializer_list<QWidget *>{window->memNL, window->memGE, window->cbForms, window->cbLangComumns})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QPushButton *b : window->findChildren<QPushButton *>())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(window->mbtnSave->isEnabled());
    EXPECT_EQ(gridRows(), 0);

    ASSERT_TRUE(trv::test::waitFor([&] { return !window->IsLoading(); }));
    EXPECT_TRUE(table->RowsInHand());
    EXPECT_FALSE(window->lblLoading->isVisible());
    EXPECT_TRUE(window->sgLangItems->isVisible());
    EXPECT_TRUE(window->btnSave->isEnabled() && window->memNL->isEnabled() && window->mbtnSave->isEnabled());
    ASSERT_EQ(gridRows(), 3);
    EXPECT_EQ(window->Cell(1, 8), "Tekst 2");
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();

    // An edit made now reaches the file.
    QTest::mouseClick(window->sgLangItems->viewport(), Qt::LeftButton, {},
                      window->sgLangItems->visualRect(window->sgLangItems->model()->index(1, 1)).center());
    ASSERT_EQ(window->SelectedRow(), 1);
    window->memFR->setPlainText(QStringLiteral("Texte deux"));
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    QTest::mouseClick(window->btnSaveToFile, Qt::LeftButton);
    EXPECT_TRUE(trv::test::readFile(file).contains("Texte deux"));

    // Shown again with nothing changed: the rows in hand, not read again
    // (the file is gone and nothing says so).
    window->hide();
    ASSERT_TRUE(QFile::rename(file, file + ".weg"));
    trv::test::LogCapture log;
    window->show();
    window->FormActivate();
    EXPECT_FALSE(window->IsLoading());
    EXPECT_EQ(gridRows(), 3);
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join('|').toStdString();
}

TEST_F(LanguagesReadLater, ClosedAndShownAgainWhileReadingShowsTheRowsOfOneRead)
{
    window->FormActivate();
    ASSERT_TRUE(window->IsLoading());
    window->hide();
    window->show();
    window->FormActivate();
    ASSERT_TRUE(trv::test::waitFor([&] { return !window->IsLoading(); }));
    EXPECT_EQ(gridRows(), 3);
    // The rows the read brought are the table's: an edit made now is not
    // undone by a read of the second showing arriving later.
    table->Table().first();
    table->Table().edit();
    table->Table().fieldByName("ge").setAsString(QStringLiteral("Speichern"));
    table->Table().post();
    trv::test::quiet();
    table->Table().first();
    EXPECT_EQ(table->Table().fieldByName("ge").asString(), "Speichern");
}

TEST_F(LanguagesReadLater, ARowsReadThatFailsIsLoggedAndLeavesTheWindowUsable)
{
    // The file spoiled after its look-ups were taken.
    const QByteArray spoiled("not a table at all");
    ASSERT_TRUE(trv::test::writeFile(file, spoiled));
    trv::test::LogCapture log;
    window->FormActivate();
    ASSERT_TRUE(window->IsLoading());
    ASSERT_TRUE(trv::test::waitFor([&] { return !window->IsLoading(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("ZavLanguages.ReadRowsInBackground"))) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.contains(file));
    EXPECT_EQ(prompts->shown, QStringList{"Language dataset seems unavailable"});
    EXPECT_TRUE(window->btnReload->isEnabled());
    EXPECT_FALSE(window->lblLoading->isVisible());
    // The translator keeps what it took; nothing is written over the file.
    EXPECT_EQ(table->TextIn(QStringLiteral("Tekst 1"), QStringLiteral("en")), "Text 1");
    QTest::mouseClick(window->btnReload, Qt::LeftButton);
    window.reset();
    table.reset();
    EXPECT_EQ(trv::test::readFile(file), spoiled);
}

// Without a table made yet this run (Dutch), the window reads the
// program's table on a worker; the table made of that read is the one the
// program translates with afterwards.
TEST(LanguagesOfTheProgram, TheFirstShowingReadsTheTableOnAWorker)
{
    ASSERT_EQ(ZavLanguages::Instance(), nullptr);
    trv::test::PromptScope prompts;
    const QString file = ZavLanguages::DefaultFileName();
    QFile::remove(file);
    TLanguages w;
    w.show();
    w.FormActivate();
    EXPECT_TRUE(w.IsLoading());
    EXPECT_EQ(ZavLanguages::Instance(), nullptr);
    ASSERT_TRUE(trv::test::waitFor([&] { return !w.IsLoading(); }));
    ASSERT_NE(ZavLanguages::Instance(), nullptr);
    EXPECT_EQ(ZavLanguages::Instance(), trv::shell::LanguageTable());
    // The shipped table seeded the user's.
    const int rows = ZavLanguages::Instance()->Table().recordCount();
    EXPECT_GT(rows, 100);
    EXPECT_EQ(w.sgLangItems->model()->rowCount(), rows);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();
    // Its first row edited reaches the file when the program ends.
    w.sgLangItems->setCurrentIndex(w.sgLangItems->model()->index(0, 1));
    w.memGE->setPlainText(QStringLiteral("Eine Probe"));
    w.SaveMemos();
    trv::shell::ReleaseLanguageTable();
    EXPECT_EQ(ZavLanguages::Instance(), nullptr);
    EXPECT_TRUE(trv::test::readFile(file).contains("Eine Probe"));
}

TEST(LanguagesWithoutTable, SaysTheTableIsUnavailable)
{
    trv::test::PromptScope prompts;
    QTemporaryDir dir;
    ZavLanguages table(dir.filePath("Languages.xml"));
    // A table that could not be loaded (a damaged file that could not be
    // moved aside is left closed).
    table.Table().close();
    TLanguages w;
    w.Languages = &table;
    w.FormActivate();
    EXPECT_EQ(prompts->shown, QStringList{"Language dataset seems unavailable"});
    // Without a table the window still reads in Dutch.
    EXPECT_EQ(w.btnSave->text(), "Opslaan");
}

} // namespace
