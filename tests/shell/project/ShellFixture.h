#pragma once
// The shell tests' name for the main-window fixture of tests/support.
#include "support/MainWindowFixture.h"

namespace shelltest {
using ShellFixture = trv::test::MainWindowFixture;
using trv::test::kGuidA;
using trv::test::kGuidB;
} // namespace shelltest
