/*
 * Runs blocking curl transfers that stream the body to a caller's callback, limited to http and
 * https, five redirects, a timeout and a size cap. curl is initialised globally once, on the first
 * fetch; each fetch has its own easy handle, released by unique_ptr on every return path.
 * fetchBody builds on fetchStreaming by collecting the pieces into one string and keeping it only
 * for a 2xx answer.
 */
#include "catalogue/CatalogueFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace catalogue {
namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Handed to curl as write data; the callback it points at outlives the transfer because
// fetchStreaming blocks until curl returns.
struct Transfer {
  const std::function<bool(std::string_view)>* onBytes;
  std::size_t received = 0;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // The total counts this piece before the check, so a body is refused as soon as it passes the
  // cap, at 64 MiB plus one byte.
  transfer->received += bytes;
  if (transfer->received > kMaximumDocumentBytes) return 0;  // curl aborts the transfer
  if (!(*transfer->onBytes)(std::string_view(data, bytes))) return 0;
  return bytes;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only ASCII letters are lowered, so the prefix must be given in lower case, as both callers
    // here give it.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isFetchableAddress(std::string_view url) {
  return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

FetchOutcome fetchStreaming(const std::string& url, const std::function<bool(std::string_view)>& onBytes) {
  // A default outcome: not transferred, status 0, so succeeded() is false.
  if (!isFetchableAddress(url)) return {};
  initialiseCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return {};
  Transfer transfer{&onBytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Restricting redirect protocols as well keeps a redirect from leaving http and https.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kFetchTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kFetchTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs must not raise signals in a worker
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

  FetchOutcome outcome;
  // A transfer aborted by writeBody returning 0 counts as not transferred.
  outcome.transferred = curl_easy_perform(c) == CURLE_OK;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &outcome.status);
  return outcome;
}

std::optional<std::string> fetchBody(const std::string& url) {
  std::string body;
  std::function<bool(std::string_view)> append = [&body](std::string_view bytes) {
    body.append(bytes);
    return true;
  };
  // On failure the partly filled body is dropped, never returned.
  if (!fetchStreaming(url, append).succeeded()) return std::nullopt;
  return body;
}

}  // namespace catalogue
