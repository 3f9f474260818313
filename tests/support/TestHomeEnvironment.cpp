#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Every test program runs its tests in a temporary home: whatever the code under test writes
    into the user's folders (factory presets at preparation, user presets, settings) lands there
    and is deleted afterwards, never in the real home of whoever runs the tests. */
class TemporaryHomeEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<TemporaryHome>(); }
    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<TemporaryHome> home;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment());
} // namespace
