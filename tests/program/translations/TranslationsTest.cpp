// The translation table kept whole: every program text on every screen of
// the program (the walk of the screens test) has a row with its English,
// French and German texts. Two programs run by hand keep it so: one lists
// the texts for the translators, one writes the table from their
// dictionaries.
#include "program/screens/WholeProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <map>

using namespace trv::test;

namespace {

class Translations : public WholeProgram {
protected:
    // Where a text was found, and the narrowest control it stands on.
    struct TFound {
        QString form, obj;
        bool isHint = false;
        int width = 0;
    };
    // Every program text of every screen, by text, in the order found.
    std::map<QString, TFound> CollectTexts(const std::function<void(const QString &what, QWidget *scope)> &also = {})
    {
        std::map<QString, TFound> found;
        VisitEveryScreen([&](const QString &what, QWidget *scope) {
            Settled();
            for (const TShownText &t : ProgramTextsOn(scope)) {
                const int width = t.control->isVisible() ? t.control->width() : 0;
                auto [it, added] = found.try_emplace(t.text, TFound{t.formName, t.objName, t.isHint, width});
                if (!added && width > 0 && (it->second.width == 0 || width < it->second.width))
                    it->second.width = width;
            }
            if (also)
                also(what, scope);
        });
        TOpenForms::DestroyAll();
        return found;
    }
};

QString OneLine(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

} // namespace

// Not a test: the list of texts for the translators, one line per distinct
// text: the text (a line break as "\n"), the form and control it was found
// on first, "text" or "hint", and the width in pixels of the narrowest
// control it stands on (0: never shown). Run by hand:
//   TRAMVELO_TEXTS=/tmp/texts.tsv test_program_translations
//       --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_ListTexts*
TEST_F(Translations, DISABLED_ListTexts)
{
    const QString out = qEnvironmentVariable("TRAMVELO_TEXTS");
    if (out.isEmpty())
        GTEST_SKIP() << "TRAMVELO_TEXTS names no file";
    const std::map<QString, TFound> found = CollectTexts();
    QStringList lines;
    for (const auto &[text, f] : found)
        lines << OneLine(text) + QLatin1Char('\t') + f.form + QLatin1Char('\t') + f.obj + QLatin1Char('\t')
                     + (f.isHint ? QStringLiteral("hint") : QStringLiteral("text")) + QLatin1Char('\t')
                     + QString::number(f.width);
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char('\t'), 1, 1) < b.section(QLatin1Char('\t'), 1, 1);
    });
    QSaveFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    ASSERT_TRUE(f.commit());
    EXPECT_GT(found.size(), 100u);
}
