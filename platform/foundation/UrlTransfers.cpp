/*
 * Runs HTTP GETs on a single worker thread through libcurl's multi interface. start and cancel
 * only queue a Command and wake the thread. run drains the queue in order, calls begin or stop,
 * lets curl_multi_perform advance every transfer, hands the finished ones to collectFinished, and
 * then waits in curl_multi_poll. Each Transfer owns its curl handle and gathers headers and body
 * through curl callbacks. It calls its finished handler once, unless it is stopped or the
 * UrlTransfers is destroyed first. ProgressGauge coalesces progress reports between the worker and
 * whoever reads them.
 */
#include "platform/foundation/UrlTransfers.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace foundation {
namespace {

constexpr long kMaxRedirects = 10;
// The upper bound, in milliseconds, on each wait in curl_multi_poll. A wakeup ends the wait
// sooner.
constexpr int kIdlePollMilliseconds = 1000;

void initialiseCurlOnce() {
  static std::once_flag once;
  // curl_global_init must run once before any handle exists, and call_once keeps concurrent
  // constructors from repeating it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* multiHandle(void* handle) { return static_cast<CURLM*>(handle); }

int errorCodeFor(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return UrlError::kTimedOut;
    case CURLE_UNSUPPORTED_PROTOCOL: return UrlError::kUnsupportedURL;
    case CURLE_URL_MALFORMAT: return UrlError::kBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return UrlError::kCannotFindHost;
    case CURLE_COULDNT_CONNECT: return UrlError::kCannotConnectToHost;
    case CURLE_TOO_MANY_REDIRECTS: return UrlError::kTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED: return UrlError::kDataLengthExceedsMaximum;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return UrlError::kNetworkConnectionLost;
    default: return UrlError::kUnknown;
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

// Always stores the latest figures, but returns true only when no report is pending. So progressed
// is called once per take(), however many chunks arrive in between.
bool ProgressGauge::update(std::int64_t received, std::int64_t expected) {
  std::lock_guard lock(mutex_);
  received_ = received;
  expected_ = expected;
  if (reportPending_) return false;
  reportPending_ = true;
  return true;
}

// Clears the pending flag, so the next update triggers a fresh report.
std::pair<std::int64_t, std::int64_t> ProgressGauge::take() {
  std::lock_guard lock(mutex_);
  reportPending_ = false;
  return {received_, expected_};
}

struct UrlTransfers::Transfer {
  Key key = nullptr;
  UrlRequest request;
  UrlTransferHandlers handlers;
  CURL* easy = nullptr;
  UrlResult result;
  std::int64_t received = 0;
  // Why the body callback stopped the transfer, when it did.
  std::optional<UrlError> refusal;
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<ProgressGauge> gauge = std::make_shared<ProgressGauge>();
  // curl writes its detailed message here on failure, and finish prefers it over
  // curl_easy_strerror.
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  std::int64_t announcedLength() const {
    curl_off_t length = -1;
    // Returns -1 when the server announced no length or the query fails.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return length;
  }

  // Returning less than `length` makes curl end the transfer with a write error.
  static size_t receiveBody(char* bytes, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes);
    transfer->received += static_cast<std::int64_t>(length);
    const std::int64_t cap = transfer->request.maxBytes;
    // The cap is checked against the running total. For example, with maxBytes 100, chunks of 60
    // and 60 reach 120 and the second chunk is refused.
    if (cap > 0 && transfer->received > cap) {
      transfer->refusal = UrlError{UrlError::kDataLengthExceedsMaximum, "the body is longer than allowed"};
      // Returning 0 makes curl end the transfer with a write error. refusal is recorded so that
      // finish reports this reason instead of curl's code.
      return 0;
    }
    if (transfer->handlers.receiveBody) {
      if (!transfer->handlers.receiveBody(data, length)) {
        transfer->refusal = UrlError{UrlError::kCannotWriteToFile, "the body's receiver refused it"};
        return 0;
      }
    } else {
      // The buffer is reserved only before the first chunk, while it is still empty.
      if (transfer->result.data.empty()) transfer->reserveAnnouncedLength();
      transfer->result.data.insert(transfer->result.data.end(), data, data + length);
    }
    transfer->reportProgress(transfer->announcedLength());
    return length;
  }

  // The body kept in memory is sized once from the length announced, as far
  // as the cap allows (the announcement is the server's word, not a promise).
  void reserveAnnouncedLength() {
    constexpr std::int64_t kMostReserved = 64 * 1024 * 1024;
    const std::int64_t announced = announcedLength();
    if (announced <= 0) return;
    std::int64_t bound = request.maxBytes > 0 ? std::min(request.maxBytes, kMostReserved) : kMostReserved;
    // For example, a 200 MB announcement with no cap reserves 64 MiB, and with a 1 MB cap it
    // reserves 1 MB.
    result.data.reserve(static_cast<std::size_t>(std::min(announced, bound)));
  }

  static size_t receiveHeader(char* bytes, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::string_view line(bytes, size * count);
    // A status line opens a new response (after a redirect or a 100 Continue):
    // only the final response's headers are kept.
    if (line.starts_with("HTTP/")) {
      // A line with no colon, such as the blank line that ends the headers, falls through and is
      // ignored.
      transfer->headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      transfer->headers.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
    }
    // Returning the full length tells curl the header was accepted.
    return size * count;
  }

  void reportProgress(std::int64_t expected) {
    // Calls progressed only when the gauge says no report is already waiting.
    if (gauge->update(received, expected) && handlers.progressed) handlers.progressed(gauge);
  }

  void fail(int code, std::string message) {
    result.error = UrlError{code, std::move(message)};
    // Used only from begin, before the handle joins the multi handle. No response or body exists
    // yet.
    if (handlers.finished) handlers.finished(std::move(result));
  }

  void finish(int curlCode) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A status of 0 means no response arrived, so result.response stays absent.
    if (status > 0) {
      UrlResponse response;
      response.statusCode = status;
      const char* finalURL = nullptr;
      if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalURL) == CURLE_OK && finalURL) response.url = finalURL;
      response.expectedLength = announcedLength();
      response.headers = std::move(headers);
      result.response = std::move(response);
    }
    // Error precedence: the callback's refusal, then curl's failure code, then an HTTP status of
    // 400 or more.
    if (refusal) {
      result.error = std::move(refusal);
    } else if (curlCode != CURLE_OK) {
      const auto code = static_cast<CURLcode>(curlCode);
      std::string message = errorText[0] ? errorText : curl_easy_strerror(code);
      result.error = UrlError{errorCodeFor(code), std::move(message)};
    } else if (status >= 400) {
      result.error = UrlError{UrlError::kBadServerResponse, "HTTP status " + std::to_string(status)};
    } else if (result.response && result.response->expectedLength < 0) {
      // No length was announced: the whole body is the length, now that it is known.
      reportProgress(received);
    }
    if (handlers.finished) handlers.finished(std::move(result));
  }
};

UrlTransfers::UrlTransfers() {
  initialiseCurlOnce();
  multi_ = curl_multi_init();
  // The thread starts last because run uses multi_ from its first iteration.
  thread_ = std::thread([this] { run(); });
}

UrlTransfers::~UrlTransfers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The wakeup ends the poll so that run sees stopping_ and returns.
  curl_multi_wakeup(multiHandle(multi_));
  thread_.join();
  // Transfers still running are destroyed without their finished handler being called.
  for (auto& transfer : transfers_) curl_multi_remove_handle(multiHandle(multi_), transfer->easy);
  transfers_.clear();
  curl_multi_cleanup(multiHandle(multi_));
}

void UrlTransfers::start(Key key, UrlRequest request, UrlTransferHandlers handlers) {
  send({true, key, std::move(request), std::move(handlers)});
}

void UrlTransfers::cancel(Key key) { send({false, key, {}, {}}); }

void UrlTransfers::send(Command command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  // The wakeup lets a poll that is waiting pick up the command at once rather than after the idle
  // interval.
  curl_multi_wakeup(multiHandle(multi_));
}

void UrlTransfers::run() {
  for (;;) {
    std::deque<Command> commands;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      commands.swap(commands_);
    }
    // In arrival order: a cancel that follows its start in one batch finds the transfer.
    for (auto& command : commands) {
      if (command.start) {
        begin(command);
      } else {
        stop(command.key);
      }
    }
    int running = 0;
    curl_multi_perform(multiHandle(multi_), &running);
    collectFinished();
    // Returns on socket activity, on a wakeup from send or the destructor, or after the idle
    // interval.
    curl_multi_poll(multiHandle(multi_), nullptr, 0, kIdlePollMilliseconds, nullptr);
  }
}

void UrlTransfers::begin(Command& command) {
  auto transfer = std::make_unique<Transfer>();
  transfer->key = command.key;
  transfer->request = std::move(command.request);
  transfer->handlers = std::move(command.handlers);
  const UrlRequest& request = transfer->request;
  // A failure here calls finished directly on the worker thread. The transfer is then destroyed
  // because it never reaches transfers_.
  if (!isWebAddress(request.url)) return transfer->fail(UrlError::kUnsupportedURL, "only http and https addresses are fetched");
  transfer->easy = curl_easy_init();
  CURL* easy = transfer->easy;
  if (!easy) return transfer->fail(UrlError::kUnknown, "could not make a transfer");
  // Floored at 1 ms. For example, a timeout of 15 becomes 15000 ms.
  const auto timeoutMs = static_cast<long>(std::max(request.timeout, 0.001) * 1000);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  // Keeps curl from using signals, such as those for name-lookup time-outs, on this worker thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Restricts both the first request and every redirect to http and https.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Stalled: less than one byte a second for the whole time-out.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Rounds up to whole seconds, with a floor of one second. For example, 500 ms becomes 1 s and
  // 15000 ms becomes 15 s.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, (timeoutMs + 999) / 1000));
  if (request.totalTimeout > 0) {
    // The whole-transfer bound is never shorter than the stall time-out.
    const double total = std::max(request.totalTimeout, request.timeout);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(total * 1000));
  }
  // An announced length past the cap is refused before any byte is taken.
  if (request.maxBytes > 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::receiveBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::receiveHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  if (curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK) {
    return transfer->fail(UrlError::kBadURL, "the address cannot be used");
  }
  if (curl_multi_add_handle(multiHandle(multi_), easy) != CURLM_OK) {
    return transfer->fail(UrlError::kUnknown, "could not start the transfer");
  }
  // The transfer is kept only once curl has accepted the handle. Otherwise it was already failed
  // and is freed here.
  transfers_.push_back(std::move(transfer));
}

void UrlTransfers::stop(Key key) {
  auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& transfer) { return transfer->key == key; });
  if (found == transfers_.end()) return;
  // Erasing the entry destroys the Transfer, its curl handle and its handlers, so finished is
  // never called for a cancelled load.
  curl_multi_remove_handle(multiHandle(multi_), (*found)->easy);
  transfers_.erase(found);
}

void UrlTransfers::collectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multiHandle(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const int code = message->data.result;
    auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& transfer) { return transfer->easy == easy; });
    // A transfer stopped in this same pass is no longer listed, so its message is skipped.
    if (found == transfers_.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(*found);
    transfers_.erase(found);
    // The transfer is unlisted and its handle detached before finish, so the handler never sees a
    // transfer that is still registered.
    curl_multi_remove_handle(multiHandle(multi_), easy);
    transfer->finish(code);
  }
}

}  // namespace foundation
