// Opens a console for the whole test program, so that fatal errors and warnings are
// reported with their arguments filled in (without one, Error shows its bare format text).
// Include it in exactly one file of a test program.
#pragma once

#include <gtest/gtest.h>

#include "foundation/console/console.h"

namespace TestSupport {

class ConsoleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        console_ = IO::Console::Create();
        console_->Open();
    }
    void TearDown() override { console_ = nullptr; }

private:
    RefPtr<IO::Console> console_;
};

inline const auto* const kConsoleEnvironment = ::testing::AddGlobalTestEnvironment(new ConsoleEnvironment);

}  // namespace TestSupport
