// main() of every test executable: a QApplication (offscreen), a private,
// temporary base folder so that no test touches the user's files, and
// scripted prompts, so that a prompt no test expected is answered (and
// named on standard error) instead of waiting for a person.
#include "support/TestSupport.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class UnexpectedPrompts : public trv::test::ScriptedPrompts {
public:
    void message(const QString &text, trv::PromptKind kind) override
    {
        std::fprintf(stderr, "prompt no test answered: %s\n", qPrintable(text));
        ScriptedPrompts::message(text, kind);
    }
    bool confirm(const QString &text) override
    {
        std::fprintf(stderr, "prompt no test answered: %s\n", qPrintable(text));
        return ScriptedPrompts::confirm(text);
    }
};

} // namespace

int main(int argc, char **argv)
{
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tramvelo"));
    trv::setPromptService(std::make_shared<UnexpectedPrompts>());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
