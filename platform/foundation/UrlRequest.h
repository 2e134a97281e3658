#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace foundation {

// One HTTP GET. Two requests are equal when every field is equal.
struct UrlRequest {
  // The platform's "reload ignoring local and remote cache data". Nothing is
  // cached here; the value is carried so that equality sees it.
  static constexpr int kReloadIgnoringLocalAndRemoteCacheData = 4;

  std::string url;
  // Seconds allowed for connecting and for any stretch without a received
  // byte; a stalled server fails with UrlError::kTimedOut.
  double timeout = 15.0;
  // Seconds allowed for the whole transfer, so a trickling server cannot hold
  // a transfer for ever. 0 means no bound beyond `timeout`.
  double totalTimeout = 600.0;
  int cachePolicy = kReloadIgnoringLocalAndRemoteCacheData;
  // A body longer than this fails with UrlError::kDataLengthExceedsMaximum,
  // whatever length the server announced. 0 means no bound.
  std::int64_t maxBytes = 0;

  friend bool operator==(const UrlRequest&, const UrlRequest&) = default;
};

// The final response, after redirects.
struct UrlResponse {
  long statusCode = 0;
  std::string url;                   // the final address
  std::int64_t expectedLength = -1;  // the announced length; -1 when none was announced
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order

  // The first header of that name, compared without regard to case.
  std::optional<std::string> header(std::string_view name) const;
};

struct UrlError {
  // The platform's error codes, so callers can tell a cancel from a failure.
  static constexpr int kCancelled = -999;
  static constexpr int kUnknown = -1;
  static constexpr int kBadURL = -1000;
  static constexpr int kTimedOut = -1001;
  static constexpr int kUnsupportedURL = -1002;
  static constexpr int kCannotFindHost = -1003;
  static constexpr int kCannotConnectToHost = -1004;
  static constexpr int kNetworkConnectionLost = -1005;
  static constexpr int kTooManyRedirects = -1007;
  static constexpr int kBadServerResponse = -1011;  // an HTTP status of 400 or more
  static constexpr int kDataLengthExceedsMaximum = -1103;
  // The body's receiver would take no more (a full disk, a document it gave up on).
  static constexpr int kCannotWriteToFile = -3003;

  int code = kUnknown;
  std::string message;
};

// What one transfer ended with. The response is absent when none arrived
// (connection failure, cancel); the data holds the whole body received, also
// for an HTTP error page, unless the body went to a receiver of the caller's.
// The error is absent exactly when the transfer succeeded.
struct UrlResult {
  std::optional<UrlResponse> response;
  Data data;
  std::optional<UrlError> error;
};

// Only web addresses are fetched: curl would otherwise guess a scheme for a
// bare host name or read file:// and other protocols.
bool isWebAddress(std::string_view url);

}  // namespace foundation
