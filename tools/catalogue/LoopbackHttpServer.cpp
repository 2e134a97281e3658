#include "tools/catalogue/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tools/catalogue/HttpRequestHead.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a lingering close reads and throws away before it gives up on the client.
constexpr std::size_t kMostLingeringBytes = 1u << 20;

const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
  }
}

// Every answer carries Content-Length, even with an empty body, and "Connection: close", since the
// connection ends after one answer.
std::string answerBytes(const LoopbackHttpServer::Answer& answer) {
  std::string bytes = LoopbackHttpServer::statusLine(answer.status);
  if (!answer.contentType.empty()) bytes += "Content-Type: " + answer.contentType + "\r\n";
  bytes += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  bytes += "Connection: close\r\n\r\n";
  bytes += answer.body;
  return bytes;
}

}  // namespace

// One client, from its connection to its close.
class LoopbackHttpServer::Connection {
 public:
  enum class Phase { readingHead, writing, lingering, closed };

  // The head deadline counts from the accept, so a client that trickles bytes still times out on
  // schedule. limits_ refers to the server's Limits, which outlive every Connection the server
  // owns.
  Connection(int socket, Clock::time_point now, const Limits& limits)
      : socket_(socket), limits_(limits), connected_(now), deadline_(now + limits.headDeadline) {}
  ~Connection() { ::close(socket_); }

  int socket() const { return socket_; }
  Phase phase() const { return phase_; }
  Clock::time_point connected() const { return connected_; }
  Clock::time_point deadline() const { return deadline_; }
  // Only the writing phase waits for POLLOUT; reading the head and lingering both wait for input.
  short events() const { return phase_ == Phase::writing ? POLLOUT : POLLIN; }
  const HttpRequestHead& head() const { return head_; }

  // Reads what has arrived; the head, once it is whole or refused, is the
  // server's to answer.
  void readHead() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
      if (got > 0) {
        // Reading stops as soon as the head is decided. Bytes after it stay in the socket and are
        // drained while lingering.
        if (head_.add({buffer, static_cast<std::size_t>(got)}) != HttpRequestHead::State::incomplete) return;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      // A client that leaves before its head is whole is owed nothing.
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) phase_ = Phase::closed;
      return;
    }
  }

  void answer(const Answer& answer, Clock::time_point now) {
    // The head is reset once answered, which drops its buffered bytes. The head deadline is
    // replaced by the write stall limit.
    head_ = HttpRequestHead{};
    out_ = answerBytes(answer);
    phase_ = Phase::writing;
    deadline_ = now + limits_.writeStall;
    write(now);
  }

  void write(Clock::time_point now) {
    while (sent_ < out_.size()) {
      const ssize_t put = ::send(socket_, out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL);
      if (put > 0) {
        sent_ += static_cast<std::size_t>(put);
        // Each partial send moves the deadline, so writeStall limits the time without progress,
        // not the time the whole answer takes.
        deadline_ = now + limits_.writeStall;
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      phase_ = Phase::closed;
      return;
    }
    out_.clear();
    out_.shrink_to_fit();
    ::shutdown(socket_, SHUT_WR);
    // Once everything is sent, the write side is shut so the client sees the end of the answer.
    // The socket stays open for reading, because closing it with received data still unread can
    // make the kernel reset the connection, and the client may then lose the answer.
    phase_ = Phase::lingering;
    deadline_ = now + limits_.linger;
  }

  // Reads and drops what the client still sends until it closes its side.
  void linger() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
      if (got > 0) {
        lingered_ += static_cast<std::size_t>(got);
        // The connection is closed anyway after more than 1 MiB has been read and thrown away, or
        // when the linger deadline passes.
        if (lingered_ > kMostLingeringBytes) phase_ = Phase::closed;
        if (phase_ == Phase::closed) return;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) phase_ = Phase::closed;
      return;
    }
  }

  void close() { phase_ = Phase::closed; }

 private:
  int socket_;
  const Limits& limits_;
  Phase phase_ = Phase::readingHead;
  Clock::time_point connected_;
  Clock::time_point deadline_;
  HttpRequestHead head_;
  std::string out_;
  std::size_t sent_ = 0;
  std::size_t lingered_ = 0;
};

// If eventfd fails, wake_ is negative and run() refuses to start.
LoopbackHttpServer::LoopbackHttpServer(Handler handler, Logger logger, Limits limits)
    : handler_(std::move(handler)), logger_(std::move(logger)), limits_(limits),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Clearing connections first closes every client socket through Connection's destructor, before
  // the listener and the eventfd.
  connections_.clear();
  if (listener_ >= 0) ::close(listener_);
  if (wake_ >= 0) ::close(wake_);
}

std::string LoopbackHttpServer::statusLine(int status) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
}

std::optional<int> LoopbackHttpServer::bind(int port) {
  // A second bind, or a port outside 0 to 65535, fails without touching any socket.
  if (listener_ >= 0 || port < 0 || port > 65535) return std::nullopt;
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return std::nullopt;
  // A port left in TIME_WAIT by a server that stopped may be taken again; one
  // that another socket listens on may not (no SO_REUSEPORT).
  int yes = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  // getsockname reports the port the kernel chose when port is 0.
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket, SOMAXCONN) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socket);
    return std::nullopt;
  }
  listener_ = socket;
  return ntohs(address.sin_port);
}

void LoopbackHttpServer::stop() {
  const std::uint64_t one = 1;
  // run() never reads the eventfd, so its counter stays nonzero and every later poll sees it
  // readable. This is how a stop before run() makes run() return at once.
  [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
}

bool LoopbackHttpServer::run() {
  if (listener_ < 0 || wake_ < 0) return false;
  std::vector<pollfd> watched;
  for (;;) {
    watched.clear();
    watched.push_back({wake_, POLLIN, 0});
    watched.push_back({listener_, POLLIN, 0});
    auto nearest = Clock::time_point::max();
    for (const auto& connection : connections_) {
      watched.push_back({connection->socket(), connection->events(), 0});
      nearest = std::min(nearest, connection->deadline());
    }
    int timeout = -1;
    if (nearest != Clock::time_point::max()) {
      // The wait is rounded up to whole milliseconds so poll never wakes before the nearest
      // deadline. A deadline already passed gives 0, and the wait is capped at 60 s. With no
      // connections, poll waits only for the listener or the eventfd.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now()).count();
      timeout = static_cast<int>(std::clamp<long long>(wait, 0, 60000));
    }
    if (::poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) return false;
    // A stop takes precedence over anything else that is ready in the same round.
    if (watched[0].revents) return true;
    const auto now = Clock::now();
    // The first ones watched are the connections that were open before this round.
    for (std::size_t i = 0; i + 2 < watched.size(); ++i) {
      Connection& connection = *connections_[i];
      const short ready = watched[i + 2].revents;
      if (ready) {
        if (connection.phase() == Connection::Phase::readingHead) {
          connection.readHead();
          // readHead may have closed the connection. Only a head that is still being read and has
          // now been decided is served.
          if (connection.phase() == Connection::Phase::readingHead &&
              connection.head().state() != HttpRequestHead::State::incomplete)
            serve(connection);
        } else if (connection.phase() == Connection::Phase::writing) {
          connection.write(now);
        } else if (connection.phase() == Connection::Phase::lingering) {
          connection.linger();
        }
      }
      // Deadlines are checked for every connection, ready or not. A connection that was just
      // answered has already had its deadline moved ahead.
      if (connection.phase() != Connection::Phase::closed && now >= connection.deadline()) {
        if (connection.phase() == Connection::Phase::readingHead) {
          const Request request{connection.head().method(), connection.head().target()};
          if (logger_) logger_(request, 408);
          // A head that timed out is answered 408 with whatever method and target were parsed,
          // possibly none, through the same writing path as any answer.
          connection.answer({408, {}, {}}, now);
        } else {
          // A connection that is writing or lingering past its deadline is dropped without
          // anything more being sent.
          connection.close();
        }
      }
    }
    std::erase_if(connections_, [](const auto& c) { return c->phase() == Connection::Phase::closed; });
    if (watched[1].revents) acceptClients();
  }
}

void LoopbackHttpServer::acceptClients() {
  for (;;) {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      // An aborted pending client is skipped, and accepting continues until the queue is empty.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none waiting, or out of descriptors: the next round tries again
    }
    makeRoom();
    // If makeRoom found no connection still reading its head, the new client is closed unanswered.
    if (connections_.size() >= limits_.mostConnections) {
      ::close(socket);
      continue;
    }
    connections_.push_back(std::make_unique<Connection>(socket, Clock::now(), limits_));
  }
}

void LoopbackHttpServer::makeRoom() {
  if (connections_.size() < limits_.mostConnections) return;
  auto waitingLongest = connections_.end();
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    // Only connections still reading their head can be evicted, and the one connected earliest
    // goes; erasing it closes its socket. For example, with a limit of 3 and heads connected at t1
    // and t2 plus one writing, the t1 connection is dropped.
    if ((*it)->phase() != Connection::Phase::readingHead) continue;
    if (waitingLongest == connections_.end() || (*it)->connected() < (*waitingLongest)->connected())
      waitingLongest = it;
  }
  if (waitingLongest != connections_.end()) connections_.erase(waitingLongest);
}

void LoopbackHttpServer::serve(Connection& connection) {
  const HttpRequestHead& head = connection.head();
  const Request request{head.method(), head.target()};
  Answer answer;
  // A refused head gets its own status (400, 414 or 431) before the method is checked. A
  // well-formed request with a method other than GET gets 405.
  if (const int refusal = head.refusalStatus())
    answer.status = refusal;
  else if (head.method() != "GET")
    answer.status = 405;
  else
    answer = handler_(request);
  if (logger_) logger_(request, answer.status);
  connection.answer(answer, Clock::now());
}
