/*
 * Checks that resolveAddress resolves a link's href against the page's address. The cases cover
 * absolute and scheme-relative links, root and relative paths with dot segments, query-only links,
 * and surrounding spaces. Fragment-only and empty hrefs give an empty result.
 */
#include <gtest/gtest.h>

#include "platform/ui/web/WebAddress.h"

using ui::web::resolveAddress;

TEST(WebAddressTest, LinksResolveAgainstThePageAddress) {
  const char* base = "http://host:8765/apps/list/index.html?from=reader#top";
  const struct {
    const char* href;
    const char* address;
  } cases[] = {
      {"https://other/x", "https://other/x"},
      {"mailto:a@b", "mailto:a@b"},
      {"//cdn/x.html", "http://cdn/x.html"},
      {"/root.html", "http://host:8765/root.html"},
      {"next.html", "http://host:8765/apps/list/next.html"},
      {"./next.html?a=1#b", "http://host:8765/apps/list/next.html?a=1#b"},
      {"../up.html", "http://host:8765/apps/up.html"},
      {"../../../../top.html", "http://host:8765/top.html"},
      {"sub/", "http://host:8765/apps/list/sub/"},
      {"..", "http://host:8765/apps/"},
      {"?q=2", "http://host:8765/apps/list/index.html?q=2"},
      {"  spaced.html ", "http://host:8765/apps/list/spaced.html"},
      {"#part", ""},
      {"", ""},
  };
  // Dot segments climbing above the root stop at it, as ../../../../ shows.
  for (const auto& c : cases) EXPECT_EQ(resolveAddress(base, c.href), c.address) << c.href;
  // A base with no path gains a root slash before the relative name; an empty base resolves only
  // absolute links.
  EXPECT_EQ(resolveAddress("http://host", "a.html"), "http://host/a.html");
  EXPECT_EQ(resolveAddress("", "a.html"), "");
  EXPECT_EQ(resolveAddress("", "http://h/a.html"), "http://h/a.html");
}
