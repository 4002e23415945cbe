// The translation editor on a small table: the grid and its bisque rows,
// sorting by a header, the memos written back into the selected row, the
// insert questions, filling empty rows from a translated one, the window
// shown in another language and back, and the table reaching its file.
#include "data/TRV_Languages.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/dataset/DataSet.h"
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
    EXPECT_EQ(w.btnSave->text(), "btnSave");
}

} // namespace
