/*
 * Runs UrlLoader and UrlTransfers against a LoopbackServer. The tests cover a body loaded and
 * reported once on the main loop, failures mapped to UrlError codes, cancels and a released loader
 * that must keep the callback from running, and a caller's receiver that takes the body on the
 * transfer thread. The fixture's TestWorld turns the main loop so that posted results reach the
 * callbacks.
 */
#include "platform/foundation/UrlLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlTransfers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using foundation::UrlError;
using foundation::UrlRequest;
using foundation::UrlResult;

namespace {

// Counting completions lets a second report show up; errorCode reads 0 when no error is set.
struct Outcome {
  int completions = 0;
  UrlResult result;
  int errorCode() const { return result.error ? result.error->code : 0; }
  std::string body() const { return std::string(result.data.begin(), result.data.end()); }
};

class UrlLoaderTest : public ::testing::Test {
 protected:
  std::shared_ptr<foundation::UrlLoad> load(UrlRequest request, Outcome& outcome) {
    // The callback holds outcome by reference, so each Outcome must outlive its load's report; it
    // also checks that it runs on the main thread.
    return loader->load(std::move(request), [&outcome](const UrlResult& result) {
      EXPECT_TRUE(foundation::RunLoop::main().isMainThread());
      ++outcome.completions;
      outcome.result = result;
    });
  }
  UrlRequest request(const std::string& pathAndQuery, std::int64_t maxBytes = 0) {
    UrlRequest r;
    r.url = server.url(pathAndQuery);
    r.maxBytes = maxBytes;
    return r;
  }

  testsupport::TestWorld world;
  LoopbackServer server;
  // Declared last, so it is destroyed before the server and the world.
  std::shared_ptr<foundation::UrlLoader> loader = foundation::UrlLoader::make();
};

}  // namespace

TEST_F(UrlLoaderTest, LoadsTheBodyAndReportsOnTheMainLoopOnce) {
  Outcome outcome;
  auto started = load(request("/bytes?n=10000"), outcome);
  // The load counts as pending until its result is delivered; the idle 0.2-second run afterwards
  // checks that no second report arrives.
  EXPECT_EQ(loader->pendingCount(), 1);
  ASSERT_TRUE(world.runUntil([&] { return outcome.completions > 0; }));
  EXPECT_EQ(outcome.errorCode(), 0);
  ASSERT_TRUE(outcome.result.response);
  EXPECT_EQ(outcome.result.response->statusCode, 200);
  EXPECT_EQ(outcome.result.response->expectedLength, 10000);
  EXPECT_EQ(outcome.body().size(), 10000u);
  EXPECT_EQ(outcome.body().substr(0, 3), "abc");
  EXPECT_TRUE(started->isFinished());
  EXPECT_EQ(loader->pendingCount(), 0);
  world.runUntil([] { return false; }, 0.2);
  EXPECT_EQ(outcome.completions, 1);
}

// Each failure is told apart by its code, and the body of an error page is kept.
TEST_F(UrlLoaderTest, FailuresCarryThePlatformCodes) {
  struct Case {
    std::string url;
    std::int64_t maxBytes;
    int code;
  };
  const std::vector<Case> cases = {
      {server.url("/status?code=404"), 0, UrlError::kBadServerResponse},
      {"file:///etc/passwd", 0, UrlError::kUnsupportedURL},
      {"ftp://127.0.0.1/x", 0, UrlError::kUnsupportedURL},
      {server.url("/loop"), 0, UrlError::kTooManyRedirects},
      {server.url("/bytes?n=5000"), 4999, UrlError::kDataLengthExceedsMaximum},    // announced past the cap
      {server.url("/chunked?n=5000"), 4999, UrlError::kDataLengthExceedsMaximum},  // no length announced
      {server.url("/bytes?n=5000"), 5000, 0},                                      // exactly the cap
  };
  for (const auto& c : cases) {
    Outcome outcome;
    UrlRequest r;
    r.url = c.url;
    r.maxBytes = c.maxBytes;
    load(r, outcome);
    ASSERT_TRUE(world.runUntil([&] { return outcome.completions > 0; })) << c.url;
    EXPECT_EQ(outcome.errorCode(), c.code) << c.url << " cap " << c.maxBytes;
    if (c.code == UrlError::kBadServerResponse) {
      EXPECT_EQ(outcome.body(), "status 404");
    }
    if (c.code == UrlError::kDataLengthExceedsMaximum) {
      EXPECT_LE(outcome.result.data.size(), 4999u);
    }
  }
}

TEST_F(UrlLoaderTest, ALoadCancelledWhileRunningNeverReportsAndStopsCounting) {
  Outcome held;
  auto waiting = load(request("/gate?id=a"), held);
  // Waiting until the server has seen the request means the cancel hits a transfer in flight; the
  // server answers after release, but no report may come.
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 1; }));
  waiting->cancel();
  EXPECT_EQ(loader->pendingCount(), 0);
  server.release("a");
  world.runUntil([] { return false; }, 0.3);
  EXPECT_EQ(held.completions, 0);
}

// The result is already posted to the main loop when the cancel comes: the
// cancel still wins.
TEST_F(UrlLoaderTest, ALoadCancelledWithItsResultOnTheWayNeverReports) {
  Outcome late;
  auto finishing = load(request("/bytes?n=10"), late);
  // waitForPostedTask returns once the result has been posted, so the cancel lands between that
  // post and its run on the main loop.
  ASSERT_TRUE(foundation::RunLoop::main().waitForPostedTask(10.0));
  finishing->cancel();
  EXPECT_EQ(loader->pendingCount(), 0);
  world.runUntil([] { return false; }, 0.2);
  EXPECT_EQ(late.completions, 0);
}

TEST_F(UrlLoaderTest, ALoaderThatIsGoneReportsNothing) {
  Outcome outcome;
  load(request("/gate?id=b"), outcome);
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 1; }));
  // The loader is released while the server holds the request; the answer that follows must not
  // reach the callback.
  loader.reset();
  server.release("b");
  world.runUntil([] { return false; }, 0.2);
  EXPECT_EQ(outcome.completions, 0);
}

// A receiver of the caller's takes the body piece by piece on the transfer
// thread; refusing a piece ends the transfer with its own code.
TEST(UrlTransfers, ABodyReceiverTakesTheBodyAndMayRefuseIt) {
  LoopbackServer server;
  foundation::UrlTransfers transfers;
  struct Run {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<UrlResult> result;
    std::size_t taken = 0;
  };
  auto start = [&](Run& run, std::size_t refuseAfter) {
    foundation::UrlTransferHandlers handlers;
    handlers.receiveBody = [&run, refuseAfter](const std::uint8_t*, std::size_t length) {
      std::lock_guard lock(run.mutex);
      run.taken += length;
      // taken grows before the check, so with refuseAfter 50000 the refusing piece leaves taken
      // above 50000 but below 100000, and the result carries kCannotWriteToFile. SIZE_MAX never
      // refuses.
      return run.taken <= refuseAfter;
    };
    handlers.finished = [&run](UrlResult result) {
      std::lock_guard lock(run.mutex);
      run.result = std::move(result);
      run.ended.notify_all();
    };
    UrlRequest request;
    request.url = server.url("/bytes?n=100000");
    transfers.start(&run, request, std::move(handlers));
  };
  auto wait = [](Run& run) {
    std::unique_lock lock(run.mutex);
    // The predicate form returns false after ten seconds without a result, and the ASSERTs turn
    // that into a failure instead of a hang.
    return run.ended.wait_for(lock, std::chrono::seconds(10), [&] { return run.result.has_value(); });
  };
  Run whole, refused;
  start(whole, SIZE_MAX);
  start(refused, 50000);
  ASSERT_TRUE(wait(whole));
  ASSERT_TRUE(wait(refused));
  EXPECT_FALSE(whole.result->error);
  EXPECT_EQ(whole.taken, 100000u);
  EXPECT_TRUE(whole.result->data.empty());  // the body went to the receiver, not into memory
  ASSERT_TRUE(refused.result->error);
  EXPECT_EQ(refused.result->error->code, UrlError::kCannotWriteToFile);
  EXPECT_LT(refused.taken, 100000u);
}
