// Mesa's GL driver leaves some memory behind and is unloaded when the last
// context goes, before the leak checker looks; its leaks then show up with
// no library name and cannot be told apart from ours. Keeping the driver's
// libraries loaded for the whole test process lets lsan.supp name them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/desktop/gl_context.h"

namespace {

class PinGlDriver : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::SdlVideo video("offscreen");
    platform::GlWindow window(platform::GlWindow::Settings{"pin", 16, 16, false, true, false});
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
      const auto slash = line.find('/');
      if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
        libraries.insert(line.substr(slash));
    }
    for (const auto& path : libraries) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
};

const auto* const kPinned = ::testing::AddGlobalTestEnvironment(new PinGlDriver);

}  // namespace
