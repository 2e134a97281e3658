#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The head of one HTTP/1.x request, read as its bytes arrive. A head that can
// never become a request is refused as soon as that is known: a request line
// that is malformed once it ends, or longer than any address the application
// forms, is refused before the rest arrives. Each byte is looked at a bounded
// number of times, however the head is cut into pieces.
class HttpRequestHead {
 public:
  static constexpr std::size_t kLongestRequestLine = 8192;
  static constexpr std::size_t kLargestHead = 16384;

  enum class State {
    incomplete,     // more bytes may make it a request
    complete,       // method and target are known
    malformed,      // 400
    targetTooLong,  // 414
    headTooLarge,   // 431
  };

  // Takes the next bytes the client sent. Once the head is complete or
  // refused, later bytes change nothing.
  State add(std::string_view bytes);

  State state() const { return state_; }
  // Known once the request line has ended well.
  const std::string& method() const { return method_; }
  // As sent: the path and the query, still percent-escaped.
  const std::string& target() const { return target_; }
  // The status a refused head is answered with; 0 for the others.
  int refusalStatus() const;

 private:
  State readRequestLine();
  State findHeadEnd();

  State state_ = State::incomplete;
  std::string received_;
  std::size_t lineEnd_ = std::string::npos;
  // Bytes before this one need no second look.
  std::size_t scanned_ = 0;
  std::string method_;
  std::string target_;
};
