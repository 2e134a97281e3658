#include "tools/catalogue/HttpRequestHead.h"

namespace {

bool isMethodCharacter(char c) { return c >= 'A' && c <= 'Z'; }

// Spaces and control characters end a target; anything else may stand in it
// (the application escapes what a URL may not hold, other clients may not).
bool isTargetCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte != 0x7f;
}

bool isVersion(std::string_view text) { return text == "HTTP/1.1" || text == "HTTP/1.0"; }

}  // namespace

HttpRequestHead::State HttpRequestHead::add(std::string_view bytes) {
  if (state_ != State::incomplete) return state_;
  // Past the largest head nothing more is needed to decide.
  received_.append(bytes.substr(0, kLargestHead + 1 - std::min(received_.size(), kLargestHead + 1)));
  if (lineEnd_ == std::string::npos) state_ = readRequestLine();
  if (state_ == State::incomplete && lineEnd_ != std::string::npos) state_ = findHeadEnd();
  return state_;
}

// "METHOD /target HTTP/1.x", ended by "\r\n" or "\n".
HttpRequestHead::State HttpRequestHead::readRequestLine() {
  const std::size_t end = received_.find('\n', scanned_);
  if (end == std::string::npos) {
    scanned_ = received_.size();
    return received_.size() > kLongestRequestLine ? State::targetTooLong : State::incomplete;
  }
  if (end > kLongestRequestLine) return State::targetTooLong;
  lineEnd_ = end;
  scanned_ = end;
  std::string_view line(received_.data(), end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t firstSpace = line.find(' ');
  const std::size_t secondSpace = line.find(' ', firstSpace == std::string_view::npos ? 0 : firstSpace + 1);
  if (firstSpace == 0 || secondSpace == std::string_view::npos) return State::malformed;
  const std::string_view method = line.substr(0, firstSpace);
  const std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  for (char c : method)
    if (!isMethodCharacter(c)) return State::malformed;
  for (char c : target)
    if (!isTargetCharacter(c)) return State::malformed;
  if (target.empty() || target.front() != '/' || !isVersion(line.substr(secondSpace + 1))) return State::malformed;
  method_ = method;
  target_ = target;
  return State::incomplete;
}

// The head ends with its first empty line, however its lines end. The
// header fields themselves are read past, not kept: nothing the server
// answers depends on them, and the connection closes after the answer.
HttpRequestHead::State HttpRequestHead::findHeadEnd() {
  std::size_t at = received_.find('\n', scanned_);
  for (; at != std::string::npos; at = received_.find('\n', at + 1)) {
    std::size_t end = std::string::npos;
    if (at + 1 < received_.size() && received_[at + 1] == '\n') end = at + 2;
    if (at + 2 < received_.size() && received_[at + 1] == '\r' && received_[at + 2] == '\n') end = at + 3;
    if (end != std::string::npos) return end <= kLargestHead ? State::complete : State::headTooLarge;
    // A line end that the next bytes may still make the last one.
    if (at + 2 >= received_.size()) break;
  }
  scanned_ = at == std::string::npos ? received_.size() : at;
  return received_.size() > kLargestHead ? State::headTooLarge : State::incomplete;
}

int HttpRequestHead::refusalStatus() const {
  switch (state_) {
    case State::malformed: return 400;
    case State::targetTooLong: return 414;
    case State::headTooLarge: return 431;
    default: return 0;
  }
}
