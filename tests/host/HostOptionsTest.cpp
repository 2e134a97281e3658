/*
 * parseHostOptions turns command-line arguments into either HostOptions or an OptionsError
 * carrying a message. These tests cover every flag with its value, and the defaults when no flag
 * is given: not headless, on the phone device. They also cover refusals: a missing or empty value,
 * an unknown device or option, and flags that only work together.
 */
#include "platform/host/HostOptions.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(HostOptions, ReadsEveryOption) {
  auto parsed = host::parseHostOptions({"--headless", "--device", "tablet", "--script", "a.script", "--screenshots",
                                        "shots", "--home", "h", "--bundle", "b"});
  ASSERT_TRUE(std::holds_alternative<host::HostOptions>(parsed));
  const auto& options = std::get<host::HostOptions>(parsed);
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.device, "tablet");
  EXPECT_EQ(options.script, "a.script");
  EXPECT_EQ(options.screenshots, "shots");
  EXPECT_EQ(options.home, "h");
  EXPECT_EQ(options.bundle, "b");

  auto plain = host::parseHostOptions({});
  ASSERT_TRUE(std::holds_alternative<host::HostOptions>(plain));
  EXPECT_FALSE(std::get<host::HostOptions>(plain).headless);
  EXPECT_EQ(std::get<host::HostOptions>(plain).device, "phone");
}

TEST(HostOptions, RefusesWhatItCannotRun) {
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "a.script"}, "--script and --screenshots go with --headless"},
      {{"--device", "watch"}, "unknown device \"watch\" (phone, phone568 or tablet)"},
      {{"--device"}, "--device needs a value"},
      {{"--home", ""}, "--home needs a value"},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
  };
  // Each case must come back as an error rather than options, with its message matched exactly;
  // --script without --headless is refused too.
  for (const auto& [arguments, message] : cases) {
    auto parsed = host::parseHostOptions(arguments);
    ASSERT_TRUE(std::holds_alternative<host::OptionsError>(parsed)) << message;
    EXPECT_EQ(std::get<host::OptionsError>(parsed).message, message);
  }
}
