#include <gtest/gtest.h>

#include "sdk/services/UrlOpener.hpp"

namespace {

// The download address comes from the server's manifest: only web addresses may reach the system.
TEST(UrlOpener, OpensOnlyWebAddresses) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"https://example.org/get", true}, {"http://127.0.0.1:8080/x", true},   {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},    {"/usr/bin/xterm", false},            {"ftp://example.org/f", false},
      {"", false},                       {" https://example.org", false},      {"HTTPS://EXAMPLE.ORG", false},
  };
  for (const auto& [url, opened] : cases) {
    sdk::services::UrlOpener opener(true);
    EXPECT_EQ(opener.Open(url), opened) << url;
    EXPECT_EQ(opener.LastOpened(), opened ? url : "") << url;
  }
}

}  // namespace
