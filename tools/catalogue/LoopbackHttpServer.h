#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How long a client of the server below may take, and how many it keeps.
struct LoopbackHttpLimits {
  // From connecting to the end of the request head.
  std::chrono::milliseconds headDeadline{5000};
  // The longest an answer may wait for the client to take more of it.
  std::chrono::milliseconds writeStall{30000};
  // How long, after the answer, the client's further bytes are read and dropped.
  std::chrono::milliseconds linger{2000};
  std::size_t mostConnections = 256;
};

// A small HTTP/1.1 server on 127.0.0.1 for answers computed at once (files
// and lookups): one thread and non-blocking sockets, so that no client, however
// slow, holds up another.
//
// Each client gets deadlines: its request head must arrive whole within
// `headDeadline` of connecting (else 408), and an answer being written must
// keep moving. A head that can never be a request is refused at once (400,
// 414, 431). Every answer closes its connection; the server then reads what
// the client still sends for a moment before closing, so that the client
// reads the answer rather than a reset. When all connections are in use, the
// one that has waited longest for its head makes room for a new client.
class LoopbackHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // as sent, percent-escaped
  };
  struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
  };
  using Handler = std::function<Answer(const Request&)>;
  // Told of every answer: the request (what was read of a refused one) and
  // its status.
  using Logger = std::function<void(const Request&, int status)>;

  using Limits = LoopbackHttpLimits;

  explicit LoopbackHttpServer(Handler handler, Logger logger = {}, Limits limits = Limits{});
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Listens on 127.0.0.1:port (0 picks a free port); a port another socket
  // listens on is refused. The port, or nullopt.
  std::optional<int> bind(int port);
  // Answers until stop(); false when not bound or the loop failed.
  bool run();
  // Ends run() from any thread; a stop before run() makes it return at once.
  void stop();

  static std::string statusLine(int status);

 private:
  class Connection;
  void acceptClients();
  void makeRoom();
  void serve(Connection& connection);

  Handler handler_;
  Logger logger_;
  Limits limits_;
  int listener_ = -1;
  int wake_ = -1;
  std::vector<std::unique_ptr<Connection>> connections_;
};
