/*
 * Runs HTTP and HTTPS fetches on one background thread through a libcurl multi handle. start() and
 * cancel() queue commands under mutex_ and wake the thread. In run(), the thread drains the queue,
 * lets curl advance every transfer, hands finished ones to finish(), then waits up to a second.
 * Each Transfer owns its easy handle and gathers the body, the final response's headers and
 * progress; onFinish_ and onProgress_ are called on the worker thread.
 */
#include "components/CurlWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

constexpr long kMaxRedirects = 10;
constexpr int kIdlePollMilliseconds = 1000;

void initialiseCurlOnce() {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so it runs once however many workers are made.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* multiHandle(void* handle) { return static_cast<CURLM*>(handle); }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Only web addresses are fetched: curl would otherwise guess a scheme for a
// bare host name or read file:// and other protocols.
bool isWebAddress(std::string_view url) {
  return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://");
}

// Maps libcurl result codes onto FetchError codes; every code not listed becomes kUnknown.
int errorCodeFor(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return FetchError::kTimedOut;
    case CURLE_UNSUPPORTED_PROTOCOL: return FetchError::kUnsupportedURL;
    case CURLE_URL_MALFORMAT: return FetchError::kBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return FetchError::kCannotFindHost;
    case CURLE_COULDNT_CONNECT: return FetchError::kCannotConnectToHost;
    case CURLE_TOO_MANY_REDIRECTS: return FetchError::kTooManyRedirects;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return FetchError::kNetworkConnectionLost;
    default: return FetchError::kUnknown;
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

bool ProgressGauge::update(std::int64_t received, std::int64_t expected) {
  std::lock_guard lock(mutex_);
  received_ = received;
  expected_ = expected;
  // The latest values are always stored, but only the first update since the last take() returns
  // true. A burst of chunks therefore triggers one onProgress_ call, and the reader gets the
  // newest counts.
  if (reportPending_) return false;
  reportPending_ = true;
  return true;
}

std::pair<std::int64_t, std::int64_t> ProgressGauge::take() {
  std::lock_guard lock(mutex_);
  reportPending_ = false;
  return {received_, expected_};
}

struct CurlWorker::Transfer {
  CurlWorker* worker = nullptr;
  std::shared_ptr<FetchOperation> operation;
  CURL* easy = nullptr;
  FetchResult result;
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<ProgressGauge> gauge = std::make_shared<ProgressGauge>();
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  // Returns -1 when the server announced no length or the query fails.
  std::int64_t announcedLength() const {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return length;
  }

  static size_t receiveBody(char* bytes, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    auto& body = transfer->result.data;
    body.insert(body.end(), reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
    transfer->reportProgress(transfer->announcedLength());
    // Returning the full length tells curl every byte was taken; any other count would abort the
    // transfer.
    return length;
  }

  static size_t receiveHeader(char* bytes, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::string_view line(bytes, size * count);
    // A status line opens a new response (after a redirect or a 100 Continue):
    // only the final response's headers are kept.
    if (line.starts_with("HTTP/")) {
      transfer->headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      // Lines without a colon, such as the blank line ending the headers, are skipped; trimming
      // removes the CRLF, so "Content-Type: text/html\r\n" becomes ("Content-Type", "text/html").
      transfer->headers.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
    }
    return size * count;
  }

  void reportProgress(std::int64_t expected) {
    // expected is the announced length, or -1 while it is unknown.
    if (gauge->update(static_cast<std::int64_t>(result.data.size()), expected)) worker->onProgress_(operation, gauge);
  }
};

CurlWorker::CurlWorker(FinishHandler onFinish, ProgressHandler onProgress)
    : onFinish_(std::move(onFinish)), onProgress_(std::move(onProgress)) {
  initialiseCurlOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(multiHandle(multi_));
  thread_.join();
  // Each handle is detached before clear() destroys its Transfer and frees the easy handle, all
  // before the multi handle is cleaned up; unfinished operations get no onFinish_ call.
  for (auto& transfer : transfers_) curl_multi_remove_handle(multiHandle(multi_), transfer->easy);
  transfers_.clear();
  curl_multi_cleanup(multiHandle(multi_));
}

void CurlWorker::start(std::shared_ptr<FetchOperation> operation) { send({true, std::move(operation)}); }

void CurlWorker::cancel(std::shared_ptr<FetchOperation> operation) { send({false, std::move(operation)}); }

void CurlWorker::send(Command command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  curl_multi_wakeup(multiHandle(multi_));
}

void CurlWorker::run() {
  for (;;) {
    std::deque<Command> commands;
    {
      std::lock_guard lock(mutex_);
      // stopping_ is checked before the queue is drained, so commands still queued at destruction
      // are never run.
      if (stopping_) return;
      commands.swap(commands_);
    }
    // In arrival order: a cancel that follows its start in one batch finds the transfer.
    for (auto& command : commands) {
      if (command.start) {
        begin(command.operation);
      } else {
        stop(command.operation.get());
      }
    }
    int running = 0;
    curl_multi_perform(multiHandle(multi_), &running);
    collectFinished();
    // Waits until a transfer's socket is ready, a wakeup from send() or the destructor arrives, or
    // a second passes.
    curl_multi_poll(multiHandle(multi_), nullptr, 0, kIdlePollMilliseconds, nullptr);
  }
}

void CurlWorker::begin(const std::shared_ptr<FetchOperation>& operation) {
  auto transfer = std::make_unique<Transfer>();
  transfer->worker = this;
  transfer->operation = operation;
  const FetchRequest& request = operation->request();
  // Other schemes finish at once with kUnsupportedURL and never reach curl.
  if (!isWebAddress(request.url)) {
    transfer->result.error = FetchError{FetchError::kUnsupportedURL, "only http and https addresses are fetched"};
    onFinish_(operation, std::move(transfer->result));
    return;
  }
  transfer->easy = curl_easy_init();
  CURL* easy = transfer->easy;
  if (!easy) {
    transfer->result.error = FetchError{FetchError::kUnknown, "could not make a transfer"};
    onFinish_(operation, std::move(transfer->result));
    return;
  }
  // The timeout is clamped to at least 1 ms: 30 seconds gives 30000 ms and a 30-second stall
  // limit, while 0.5 seconds gives 500 ms and a 1-second stall limit.
  const auto timeoutMs = static_cast<long>(std::max(request.timeout, 0.001) * 1000);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  // No signals are used for time-outs, as libcurl needs when it runs on a thread of its own.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Stalled: less than one byte a second for the whole time-out.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, (timeoutMs + 999) / 1000));
  if (request.totalTimeout > 0) {
    // The whole-transfer limit is never shorter than the per-request timeout: totalTimeout 10 with
    // timeout 30 gives 30000 ms.
    const double total = std::max(request.totalTimeout, request.timeout);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(total * 1000));
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::receiveBody);
  // The Transfer's address stays valid after the unique_ptr is moved into transfers_, since only
  // the pointer moves.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::receiveHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  if (curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK) {
    transfer->result.error = FetchError{FetchError::kBadURL, "the address cannot be used"};
    onFinish_(operation, std::move(transfer->result));
    return;
  }
  if (curl_multi_add_handle(multiHandle(multi_), easy) != CURLM_OK) {
    transfer->result.error = FetchError{FetchError::kUnknown, "could not start the transfer"};
    onFinish_(operation, std::move(transfer->result));
    return;
  }
  transfers_.push_back(std::move(transfer));
}

void CurlWorker::stop(const FetchOperation* operation) {
  auto found = std::find_if(transfers_.begin(), transfers_.end(),
                            [&](const auto& transfer) { return transfer->operation.get() == operation; });
  // An operation that already finished or never started is ignored; a cancelled one gets no
  // onFinish_ call, and erasing it frees its easy handle.
  if (found == transfers_.end()) return;
  curl_multi_remove_handle(multiHandle(multi_), (*found)->easy);
  transfers_.erase(found);
}

void CurlWorker::collectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multiHandle(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const int code = message->data.result;
    auto found = std::find_if(transfers_.begin(), transfers_.end(),
                              [&](const auto& transfer) { return transfer->easy == easy; });
    if (found == transfers_.end()) continue;
    // Taken out of transfers_ and detached first, the transfer is destroyed at the end of this
    // iteration, after finish() has queried its handle.
    std::unique_ptr<Transfer> transfer = std::move(*found);
    transfers_.erase(found);
    curl_multi_remove_handle(multiHandle(multi_), easy);
    finish(*transfer, code);
  }
}

void CurlWorker::finish(Transfer& transfer, int curlCode) {
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  FetchResult& result = transfer.result;
  // A positive status means a response arrived, so it is kept even when the transfer later failed
  // or was refused.
  if (status > 0) {
    FetchResponse response;
    response.statusCode = status;
    const char* finalURL = nullptr;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &finalURL) == CURLE_OK && finalURL) response.url = finalURL;
    response.expectedLength = transfer.announcedLength();
    response.headers = std::move(transfer.headers);
    result.response = std::move(response);
  }
  // Errors rank curl's result first, then an HTTP status of 400 or more: 404 gives
  // kBadServerResponse "HTTP status 404" with the response still attached.
  if (curlCode != CURLE_OK) {
    const auto code = static_cast<CURLcode>(curlCode);
    // curl's detailed error buffer is preferred over its generic text for the code.
    std::string message = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    result.error = FetchError{errorCodeFor(code), std::move(message)};
  } else if (status >= 400) {
    result.error = FetchError{FetchError::kBadServerResponse, "HTTP status " + std::to_string(status)};
  } else if (result.response && result.response->expectedLength < 0) {
    // No length was announced: the whole body is the length, now that it is known.
    transfer.reportProgress(static_cast<std::int64_t>(result.data.size()));
  }
  onFinish_(transfer.operation, std::move(result));
}
