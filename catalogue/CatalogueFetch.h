#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Blocking HTTP GETs of catalogue documents, made on a worker thread. Only
// http and https addresses are fetched (redirects included); a fetch gives up
// after 20 s, so a silent server cannot hold a worker for ever.
namespace catalogue {

struct FetchOutcome {
  bool transferred = false;  // the whole answer arrived
  long status = 0;           // the HTTP status of the final answer
  bool succeeded() const { return transferred && status >= 200 && status < 300; }
};

inline constexpr long kFetchTimeoutSeconds = 20;
// No catalogue document comes near this; a larger answer is refused.
inline constexpr std::size_t kMaximumDocumentBytes = 64u << 20;

bool isFetchableAddress(std::string_view url);

// Hands the body to `onBytes` piece by piece as it arrives; returning false
// from it abandons the fetch.
FetchOutcome fetchStreaming(const std::string& url, const std::function<bool(std::string_view)>& onBytes);

// The whole body of a 2xx answer; nothing for any failure.
std::optional<std::string> fetchBody(const std::string& url);

}  // namespace catalogue
