/*
 * Tests the request-head parser and the loopback server built on it. HttpRequestHead cases go
 * through fed() in three piece sizes, so each expected state, method and target must hold however
 * the bytes are split. The server tests run an EchoServer, which binds a system-chosen port and
 * runs the server on its own thread until it is destroyed. They drive it with RawHttpClient
 * connections that send partial, stalled or complete heads, to check the head deadline, the
 * connection limit and that each answer closes its connection.
 */
#include "tools/catalogue/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/tools/RawHttpClient.h"
#include "tools/catalogue/HttpRequestHead.h"

namespace {

using State = HttpRequestHead::State;

// The bytes of one request, fed whole and fed a byte at a time.
struct HeadCase {
  std::string bytes;
  // The state expected once every byte is in; method and target stay empty until a request line
  // has been accepted, even for incomplete heads.
  State state;
  std::string method;
  std::string target;
};

// Adds the bytes in order as consecutive slices of at most `piece` bytes, the last one possibly
// shorter: 10 bytes in pieces of 7 arrive as 7 then 3. Empty input adds nothing, and `piece` must
// be above zero or the loop never advances.
HttpRequestHead fed(const std::string& bytes, std::size_t piece) {
  HttpRequestHead head;
  for (std::size_t at = 0; at < bytes.size(); at += piece) head.add(std::string_view(bytes).substr(at, piece));
  return head;
}

// Answers every GET with its target; runs on a thread of its own while it lives.
class EchoServer {
 public:
  // The second server argument is left empty; only the handler and the limits matter to these
  // tests.
  explicit EchoServer(LoopbackHttpLimits limits)
      : server_([](const LoopbackHttpServer::Request& request) { return LoopbackHttpServer::Answer{200, "text/plain", request.target}; },
                {}, limits) {
    // Port 0 asks the system for a free port; a failed bind leaves port_ at 0, and clients then
    // fail to connect.
    port_ = server_.bind(0).value_or(0);
    // run() starts only after bind(), so the thread serves the socket bind() opened.
    thread_ = std::thread([this] { server_.run(); });
  }
  ~EchoServer() {
    // stop() must come before join(), or join() would wait on a run() that never returns.
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }

 private:
  // Declared before thread_, so the server exists before the thread that uses it is started.
  LoopbackHttpServer server_;
  int port_ = 0;
  std::thread thread_;
};

std::string body(const std::string& answer) {
  // The first blank line ends the head, e.g. "HTTP/1.1 200 OK\r\n...\r\n\r\n/probe" gives
  // "/probe"; a closed connection with no answer gives the marker, which equals no target.
  const auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "<no head>" : answer.substr(end + 4);
}

}  // namespace

TEST(HttpRequestHead, ReadsAHeadHoweverItArrives) {
  // The target alone is kLongestRequestLine + 1 bytes ("/" plus that many a's), so the line is too
  // long before it ends.
  const std::string longLine = "GET /" + std::string(HttpRequestHead::kLongestRequestLine, 'a') + " HTTP/1.1\r\n\r\n";
  // Header lines are added until the head passes kLargestHead, while the request line stays valid,
  // so method and target are still read.
  std::string largeHead = "GET /x HTTP/1.1\r\n";
  while (largeHead.size() <= HttpRequestHead::kLargestHead) largeHead += "Field: value\r\n";
  // The third case keeps only the first of two pipelined requests; bare LF endings are accepted; a
  // lower-case method, a leading or doubled space, a target without "/", a tab or DEL in the
  // target, a trailing space and a version other than 1.0 or 1.1 are all malformed. The cut long
  // line is refused as too long before its line end arrives.
  const HeadCase cases[] = {
      {"GET /a?b=c HTTP/1.1\r\nHost: x\r\n\r\n", State::complete, "GET", "/a?b=c"},
      {"GET /a HTTP/1.0\n\n", State::complete, "GET", "/a"},
      {"GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n", State::complete, "GET", "/a"},
      {"GET /%E8%A8%80 HTTP/1.1\r\nA: 1\nB: 2\r\n\r\n", State::complete, "GET", "/%E8%A8%80"},
      {"POST /a HTTP/1.1\r\n\r\n", State::complete, "POST", "/a"},
      {"GET /a HTTP/1.1\r\nHost: x\r\n", State::incomplete, "GET", "/a"},
      {"GET /a HTTP/1.1\r\n\r", State::incomplete, "GET", "/a"},
      {"GET /a HTT", State::incomplete, "", ""},
      {"", State::incomplete, "", ""},
      {"\r\n", State::malformed, "", ""},
      {"GET\r\n", State::malformed, "", ""},
      {"GET /a\r\n", State::malformed, "", ""},
      {"get /a HTTP/1.1\r\n", State::malformed, "", ""},
      {" GET /a HTTP/1.1\r\n", State::malformed, "", ""},
      {"GET  /a HTTP/1.1\r\n", State::malformed, "", ""},
      {"GET a HTTP/1.1\r\n", State::malformed, "", ""},
      {"GET /a\tb HTTP/1.1\r\n", State::malformed, "", ""},
      {"GET /a\x7f HTTP/1.1\r\n", State::malformed, "", ""},
      {"GET /a HTTP/1.1 \r\n", State::malformed, "", ""},
      {"GET /a HTTP/2.0\r\n", State::malformed, "", ""},
      {longLine, State::targetTooLong, "", ""},
      {longLine.substr(0, HttpRequestHead::kLongestRequestLine + 1), State::targetTooLong, "", ""},
      {largeHead, State::headTooLarge, "GET", "/x"},
  };
  for (const auto& c : cases) {
    // Whole (one piece larger than the input), a byte at a time, and in sevens, so a CR split from
    // its LF or a token cut in half must not change the outcome.
    for (std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{7}}) {
      const HttpRequestHead head = fed(c.bytes, piece);
      // Only the first 40 bytes are printed, since some cases run to many kilobytes.
      EXPECT_EQ(head.state(), c.state) << c.bytes.substr(0, 40) << " in pieces of " << piece;
      EXPECT_EQ(head.method(), c.method) << c.bytes.substr(0, 40);
      EXPECT_EQ(head.target(), c.target) << c.bytes.substr(0, 40);
    }
  }
  // The longest request line that may be sent is taken.
  const std::string longest = "GET /" + std::string(HttpRequestHead::kLongestRequestLine - 15, 'a') + " HTTP/1.1\r";
  // "GET /" (5) + (N − 15) a's + " HTTP/1.1\r" (10) is exactly N = kLongestRequestLine bytes; this
  // check guards that sum.
  ASSERT_EQ(longest.size(), HttpRequestHead::kLongestRequestLine);
  // The LF and a blank line complete it, so a line of exactly the limit is accepted, not refused.
  EXPECT_EQ(fed(longest + "\n\r\n", 1000).state(), State::complete);
}

TEST(HttpRequestHead, RefusalsNameTheirStatus) {
  EXPECT_EQ(fed("BAD\r\n", 100).refusalStatus(), 400);
  // 9000 a's and no line end still exceed the limit, so the 414 comes before any CRLF is seen.
  EXPECT_EQ(fed("GET /" + std::string(9000, 'a'), 100).refusalStatus(), 414);
  EXPECT_EQ(fed("GET /a HTTP/1.1\r\n" + std::string(20000, 'a'), 100).refusalStatus(), 431);
  // Zero means no refusal: a complete head and a still incomplete one both give 0.
  EXPECT_EQ(fed("GET /a HTTP/1.1\r\n\r\n", 100).refusalStatus(), 0);
  EXPECT_EQ(fed("GET /a", 100).refusalStatus(), 0);
}

// A client whose head does not arrive in time is told so and let go.
TEST(LoopbackHttpServer, AHeadThatMissesItsDeadlineIsAnsweredWithATimeOut) {
  LoopbackHttpLimits limits;
  limits.headDeadline = std::chrono::milliseconds(50);
  EchoServer server(limits);
  // This client sends a request line and one header but never the blank line, so its head stays
  // incomplete past the 50 ms deadline.
  RawHttpClient late(server.port());
  ASSERT_TRUE(late.send("GET /late HTTP/1.1\r\nHost: x\r\n"));
  EXPECT_EQ(late.status(), 408);
  // A client that sends nothing at all is timed out the same way.
  RawHttpClient silent(server.port());
  EXPECT_EQ(silent.status(), 408);
}

// With every connection taken, the client that has waited longest for its
// own head makes room for a new one.
TEST(LoopbackHttpServer, AFullServerLetsTheLongestWaitingClientGo) {
  LoopbackHttpLimits limits;
  limits.mostConnections = 3;
  EchoServer server(limits);
  std::vector<std::unique_ptr<RawHttpClient>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(std::make_unique<RawHttpClient>(server.port()));
    // A request line with no blank line after it keeps this client's head incomplete, so it holds
    // one of the three connections.
    waiting.back()->send("GET /waiting HTTP/1.1\r\n");
    // The server has taken this one before the next connects.
    RawHttpClient probe(server.port());
    probe.send("GET /probe HTTP/1.1\r\n\r\n");
    ASSERT_EQ(body(probe.readToEnd()), "/probe");
  }
  RawHttpClient next(server.port());
  ASSERT_TRUE(next.send("GET /next HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(body(next.readToEnd()), "/next");
  // The first pending client is the one let go, with nothing written to it, while the two later
  // ones stay open.
  EXPECT_EQ(waiting[0]->readToEnd(), "") << "closed without an answer";
  EXPECT_TRUE(waiting[1]->isWaiting());
  EXPECT_TRUE(waiting[2]->isWaiting());
}

TEST(LoopbackHttpServer, AnswersCloseTheirConnectionAndAStopBeforeRunEndsIt) {
  EchoServer server{LoopbackHttpLimits{}};
  RawHttpClient client(server.port());
  ASSERT_TRUE(client.send("GET /a%20b?c=d HTTP/1.1\r\nHost: x\r\n\r\n"));
  // Content-Length 10 is the length of "/a%20b?c=d": the echoed target keeps its escapes, and
  // readToEnd() returns only because the server closes after answering.
  EXPECT_EQ(client.readToEnd(),
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\nConnection: close\r\n\r\n/a%20b?c=d");

  // This server's handler is never reached; it only needs a socket to stop on.
  LoopbackHttpServer stopped([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Answer{}; });
  ASSERT_TRUE(stopped.bind(0));
  stopped.stop();
  // A stop() made before run() is not lost: run() returns at once, and returns true.
  EXPECT_TRUE(stopped.run());
}
