/*
 * Drives FetchQueue against a loopback server whose /gate requests stay open until the test
 * releases their id, which lets tests hold transfers in flight. Each fetch records into an Outcome
 * what its completion and progress callbacks report on the main loop, and TestWorld's runUntil
 * turns the loop until a condition holds. The tests pin down the limit of two concurrent
 * transfers, cancellation by an equal request, abortAll, and error codes for HTTP statuses,
 * schemes, redirects and time-outs. They also check that callbacks are released once a fetch ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/FetchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// What one fetch reported, in the order it arrived on the main loop.
struct Outcome {
  // done catches a second completion. pendingAtCompletion stays -1 until the completion runs and
  // then holds the queue size it saw.
  bool done = false;
  std::optional<FetchResponse> response;
  foundation::Data data;
  std::optional<FetchError> error;
  int pendingAtCompletion = -1;
  std::vector<float> fractions;
  std::vector<std::int64_t> received;
  std::vector<std::int64_t> expected;
  // Set when progress arrives after the completion, which the progress tests require never to
  // happen.
  bool progressAfterCompletion = false;

  std::string body() const { return std::string(data.begin(), data.end()); }
  int errorCode() const { return error ? error->code : 0; }
};

class FetchQueueTest : public ::testing::Test {
 protected:
  // outcome is captured by reference, so it must outlive the fetch; each test waits for the
  // completion before its Outcome leaves scope.
  std::shared_ptr<FetchOperation> fetch(const std::string& url, Outcome& outcome, double timeout = 15.0) {
    FetchRequest request;
    request.url = url;
    request.timeout = timeout;
    return queue.enqueue(
        request,
        [this, &outcome](const std::optional<FetchResponse>& response, const foundation::Data& data,
                         const std::optional<FetchError>& error) {
          EXPECT_TRUE(foundation::RunLoop::main().isMainThread());
          EXPECT_FALSE(outcome.done) << "completion ran twice";
          outcome.done = true;
          outcome.response = response;
          outcome.data = data;
          outcome.error = error;
          // Read inside the completion, this shows whether the operation had left the queue before
          // its callback ran.
          outcome.pendingAtCompletion = queue.pendingCount();
        },
        [&outcome](float fraction, std::int64_t received, std::int64_t expected) {
          EXPECT_TRUE(foundation::RunLoop::main().isMainThread());
          if (outcome.done) outcome.progressAfterCompletion = true;
          outcome.fractions.push_back(fraction);
          outcome.received.push_back(received);
          outcome.expected.push_back(expected);
        });
  }

  bool waitFor(const Outcome& outcome) {
    return world.runUntil([&] { return outcome.done; });
  }

  // Members are destroyed in reverse order, so the queue goes before the server it talks to and
  // the world that runs the loop.
  testsupport::TestWorld world;
  LoopbackServer server;
  FetchQueue queue;
};

TEST_F(FetchQueueTest, RunsAtMostTwoAtATimeInArrivalOrder) {
  Outcome outcomes[4];
  // pendingCount counts waiting and running fetches alike, so it is 4 before any has reached the
  // server.
  for (int i = 0; i < 4; ++i) fetch(server.url("/gate?id=" + std::to_string(i)), outcomes[i]);
  EXPECT_EQ(queue.pendingCount(), 4);
  // Only two ids arrive while all four are held, which shows the limit of two. Their order
  // relative to each other is not fixed, hence the set.
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 2; }));
  auto arrivals = server.arrivals();
  EXPECT_EQ(std::set<std::string>(arrivals.begin(), arrivals.end()), (std::set<std::string>{"0", "1"}));

  server.release("0");
  ASSERT_TRUE(waitFor(outcomes[0]));
  EXPECT_EQ(outcomes[0].body(), "gate 0");
  EXPECT_EQ(outcomes[0].pendingAtCompletion, 3) << "the operation has left the queue when its completion runs";
  // Finishing 0 frees a slot, and the third arrival is 2, next in enqueue order.
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 3; }));
  EXPECT_EQ(server.arrivals()[2], "2");

  server.release("1");
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 4; }));
  EXPECT_EQ(server.arrivals()[3], "3");
  server.release("2");
  server.release("3");
  for (auto& outcome : outcomes) ASSERT_TRUE(waitFor(outcome));
  EXPECT_EQ(server.maxInFlight(), 2);
  EXPECT_EQ(queue.pendingCount(), 0);
  for (auto& outcome : outcomes) EXPECT_FALSE(outcome.error);
}

TEST_F(FetchQueueTest, AnEqualRequestCancelsTheQueuedOne) {
  Outcome older, waitingOlder, newer;
  const std::string url = server.url("/gate?id=same");
  fetch(url, older);
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 1; }));
  // The newer fetch equals one already running, which is cancelled with no response or data. The 1
  // pending at its completion is the newer fetch alone.
  fetch(url, newer);
  ASSERT_TRUE(waitFor(older));
  EXPECT_EQ(older.errorCode(), FetchError::kCancelled);
  EXPECT_FALSE(older.response);
  EXPECT_TRUE(older.data.empty());
  EXPECT_EQ(older.pendingAtCompletion, 1);

  // Another request (a different time-out) is not equal and stays.
  fetch(url, waitingOlder, 30.0);
  EXPECT_EQ(queue.pendingCount(), 2);
  // One release of the shared id lets both remaining requests finish: the newer one and the one
  // with the 30-second time-out.
  server.release("same");
  ASSERT_TRUE(waitFor(newer));
  ASSERT_TRUE(waitFor(waitingOlder));
  EXPECT_FALSE(newer.error);
  EXPECT_EQ(newer.body(), "gate same");
  EXPECT_FALSE(waitingOlder.error);
}

TEST_F(FetchQueueTest, CancellingFreesTheSlotAndSilencesTheOperation) {
  Outcome first, second, third;
  auto running = fetch(server.url("/gate?id=a"), first);
  fetch(server.url("/gate?id=b"), second);
  fetch(server.url("/gate?id=c"), third);
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 2; }));
  // Cancelling a running fetch drops pendingCount from 3 to 2 at once and lets c start in the
  // freed slot.
  running->cancel();
  EXPECT_EQ(queue.pendingCount(), 2);
  ASSERT_TRUE(waitFor(first));
  EXPECT_EQ(first.errorCode(), FetchError::kCancelled);
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 3; }));
  EXPECT_EQ(server.arrivals()[2], "c");

  server.release("a");  // the cancelled transfer's answer never reaches its completion
  server.release("b");
  server.release("c");
  ASSERT_TRUE(waitFor(second));
  ASSERT_TRUE(waitFor(third));
  running->cancel();  // after the end: nothing
  EXPECT_TRUE(running->isCancelled());
  EXPECT_EQ(first.body(), "");
}

TEST_F(FetchQueueTest, AbortAllEmptiesTheQueueBeforeTheCompletionsRun) {
  Outcome outcomes[3];
  for (int i = 0; i < 3; ++i) fetch(server.url("/gate?id=x" + std::to_string(i)), outcomes[i]);
  ASSERT_TRUE(world.runUntil([&] { return server.arrivals().size() == 2; }));
  // abortAll clears the queue synchronously; every completion, run later on the main loop, sees 0
  // pending.
  queue.abortAll();
  EXPECT_EQ(queue.pendingCount(), 0);
  for (auto& outcome : outcomes) {
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome.errorCode(), FetchError::kCancelled);
    EXPECT_EQ(outcome.pendingAtCompletion, 0);
  }
  // Releasing the held ids lets the server end the abandoned requests.
  for (int i = 0; i < 3; ++i) server.release("x" + std::to_string(i));
  // The queue still works afterwards.
  Outcome later;
  fetch(server.url("/bytes?n=10"), later);
  ASSERT_TRUE(waitFor(later));
  EXPECT_FALSE(later.error);
  EXPECT_EQ(later.data.size(), 10u);
}

TEST_F(FetchQueueTest, HttpErrorStatusesFailWithTheResponseAndBody) {
  for (int code : {404, 500}) {
    SCOPED_TRACE(code);
    Outcome outcome;
    fetch(server.url("/status?code=" + std::to_string(code)), outcome);
    ASSERT_TRUE(waitFor(outcome));
    ASSERT_TRUE(outcome.error);
    // A 404 or 500 still yields the response and body, flagged as kBadServerResponse.
    EXPECT_EQ(outcome.errorCode(), FetchError::kBadServerResponse);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, code);
    EXPECT_EQ(outcome.body(), "status " + std::to_string(code));
  }
  Outcome fine;
  fetch(server.url("/status?code=200"), fine);
  ASSERT_TRUE(waitFor(fine));
  EXPECT_FALSE(fine.error);
  EXPECT_EQ(fine.response->header("content-type"), "text/plain");
}

TEST_F(FetchQueueTest, ProgressRisesToOneBeforeTheCompletion) {
  Outcome outcome;
  const int length = 300000;
  fetch(server.url("/bytes?n=" + std::to_string(length)), outcome);
  ASSERT_TRUE(waitFor(outcome));
  ASSERT_FALSE(outcome.error);
  ASSERT_EQ(outcome.data.size(), static_cast<std::size_t>(length));
  EXPECT_EQ(outcome.data[0], 'a');
  // The body cycles through the letters from a. For 300000 bytes the last index, 299999, is 11
  // past a multiple of 26, so that byte should be l.
  EXPECT_EQ(outcome.data[length - 1], static_cast<std::uint8_t>('a' + (length - 1) % 26));
  EXPECT_EQ(outcome.response->expectedLength, length);
  ASSERT_FALSE(outcome.fractions.empty());
  for (std::size_t i = 1; i < outcome.fractions.size(); ++i) {
    EXPECT_LE(outcome.fractions[i - 1], outcome.fractions[i]);
    EXPECT_LE(outcome.received[i - 1], outcome.received[i]);
  }
  EXPECT_EQ(outcome.fractions.back(), 1.0f);
  EXPECT_EQ(outcome.received.back(), length);
  EXPECT_EQ(outcome.expected.back(), length);
  EXPECT_FALSE(outcome.progressAfterCompletion);
}

TEST_F(FetchQueueTest, UnknownLengthGivesASaneFraction) {
  Outcome outcome;
  fetch(server.url("/chunked?n=50000"), outcome);
  ASSERT_TRUE(waitFor(outcome));
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(outcome.data.size(), 50000u);
  // A chunked reply has no known length, reported as -1, yet each fraction must stay finite and
  // within 0 to 1.
  EXPECT_EQ(outcome.response->expectedLength, -1);
  ASSERT_FALSE(outcome.fractions.empty());
  for (float fraction : outcome.fractions) {
    EXPECT_TRUE(std::isfinite(fraction));
    EXPECT_GE(fraction, 0.0f);
    EXPECT_LE(fraction, 1.0f);
  }
  EXPECT_EQ(outcome.fractions.back(), 1.0f) << "a finished fetch of unknown length is whole";
  EXPECT_FALSE(outcome.progressAfterCompletion);
}

TEST_F(FetchQueueTest, OnlyWebAddressesAreFetched) {
  struct Case {
    std::string url;
    int code;
  };
  const Case cases[] = {
      {"ftp://127.0.0.1/file", FetchError::kUnsupportedURL},
      {"file:///etc/passwd", FetchError::kUnsupportedURL},
      {"127.0.0.1:" + std::to_string(server.port()) + "/bytes?n=1", FetchError::kUnsupportedURL},  // no scheme
      {"", FetchError::kUnsupportedURL},
      {server.url("/redirect?to=file:///etc/passwd"), FetchError::kUnsupportedURL},
      {"http://127.0.0.1:1/", FetchError::kCannotConnectToHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Outcome outcome;
    fetch(c.url, outcome);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome.errorCode(), c.code);
    EXPECT_TRUE(outcome.data.empty());
  }
  EXPECT_EQ(queue.pendingCount(), 0);
}

TEST_F(FetchQueueTest, RedirectsAreFollowedWithinABound) {
  Outcome outcome;
  const std::string target = server.url("/bytes?n=3");
  // The target's ? and = are percent-encoded so they stay inside the to parameter rather than the
  // outer query; response->url must report the final address.
  fetch(server.url("/redirect?to=" + server.url("/bytes%3Fn%3D3")), outcome);
  ASSERT_TRUE(waitFor(outcome));
  ASSERT_FALSE(outcome.error) << outcome.error->message;
  EXPECT_EQ(outcome.body(), "abc");
  EXPECT_EQ(outcome.response->url, target);
  EXPECT_EQ(outcome.response->statusCode, 200);

  Outcome loop;
  fetch(server.url("/loop"), loop);
  ASSERT_TRUE(waitFor(loop));
  EXPECT_EQ(loop.errorCode(), FetchError::kTooManyRedirects);
}

TEST_F(FetchQueueTest, AServerThatDoesNotAnswerTimesOut) {
  Outcome outcome;
  // A 1-second time-out against a gate that is never released must end in kTimedOut and leave the
  // queue empty.
  fetch(server.url("/gate?id=never"), outcome, 1.0);
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_EQ(outcome.errorCode(), FetchError::kTimedOut);
  EXPECT_EQ(queue.pendingCount(), 0);
}

TEST_F(FetchQueueTest, CallbacksAreReleasedOnceFinished) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  bool done = false;
  FetchRequest request;
  request.url = server.url("/bytes?n=5");
  // Both callbacks capture held, so after the local reset only the operation keeps it alive.
  queue.enqueue(
      request, [held, &done](const auto&, const auto&, const auto&) { done = true; },
      [held](float, std::int64_t, std::int64_t) {});
  held.reset();
  EXPECT_FALSE(watch.expired()) << "the fetch keeps what its callbacks hold until it has finished";
  ASSERT_TRUE(world.runUntil([&] { return done; }));
  // settle lets the loop finish the work left after the completion, by which point the callbacks
  // must have been dropped.
  world.settle();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
