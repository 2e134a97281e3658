/*
 * Drives the Device queries through ScopedDevice, which swaps in a named preset, and optionally a
 * system version, for one scope; the nested blocks end each preset before the next one begins.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "tests/support/TestEnvironment.h"

using foundation::Device;

TEST(Device, PresetsAndFamily) {
  {
    testsupport::ScopedDevice d("tablet");
    EXPECT_TRUE(Device::isTablet());
    EXPECT_EQ(Device::current().screenWidth, 768);
  }
  {
    testsupport::ScopedDevice d("phone568");
    EXPECT_FALSE(Device::isTablet());
    EXPECT_TRUE(Device::isPhone568());
  }
  testsupport::ScopedDevice d("phone");
  EXPECT_FALSE(Device::isPhone568());
  foundation::DeviceInfo none;
  EXPECT_FALSE(Device::presetNamed("watch", none));
}

TEST(Device, SystemVersionComparesNumerically) {
  struct Case {
    std::string version;
    int vs7;
    double number;
  };
  // "7.0.1" compares above "7.0", yet its number reads 7.0, so the comparison counts the third
  // component while the number drops it.
  for (const Case& c : {Case{"6.1", -1, 6.1}, Case{"7.0", 0, 7.0}, Case{"7", 0, 7.0}, Case{"10.3", 1, 10.3},
                        Case{"7.0.1", 1, 7.0}}) {
    testsupport::ScopedDevice d("phone", c.version);
    EXPECT_EQ(Device::compareSystemVersion("7.0"), c.vs7) << c.version;
    EXPECT_DOUBLE_EQ(Device::systemVersionNumber(), c.number) << c.version;
  }
}
