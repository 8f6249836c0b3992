// The module loader: why a library cannot be used as a vessel module.
#include "core/module_loader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VesselModuleLoader, SaysWhyAModuleCannotBeUsed) {
  std::string error;
  const std::string missing = "/nonexistent/vantrel" VANTREL_MODULE_SUFFIX;
  EXPECT_EQ(sim::VesselModule::Open(missing, error), nullptr);
  EXPECT_NE(error.find(missing), std::string::npos) << error;

  error.clear();
  EXPECT_EQ(sim::VesselModule::Open(VANTREL_SYSTEM_LIBRARY, error), nullptr);
  EXPECT_EQ(error, VANTREL_SYSTEM_LIBRARY ": the module does not export ovcInit");
}

}  // namespace
