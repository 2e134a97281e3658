/*
 * Decides whether to ask the user for a store rating and shows the question. Each noted use resets
 * the stored counts when the version changes and adds one use. If the rules pass and no alert is
 * up, it checks the catalogue host on a background executor and posts ask to the main run loop
 * when the host answers. ask shows an alert, and answered records a decline, a rating (opening the
 * store page) or a reminder date.
 */
#include "components/RatingPrompt.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <limits>

#include "platform/foundation/Config.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace {

constexpr double kDay = 24 * 60 * 60;
constexpr const char* kVersionKey = "ratingPromptVersion";
constexpr const char* kFirstUseKey = "ratingPromptFirstUse";
constexpr const char* kUsesKey = "ratingPromptUses";
constexpr const char* kRatedKey = "ratingPromptRated";
constexpr const char* kDeclinedKey = "ratingPromptDeclined";
constexpr const char* kReminderKey = "ratingPromptReminderDate";

foundation::UserDefaults& store() { return foundation::UserDefaults::standard(); }

double wallClock() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The catalogue's host answers a connection within two seconds.
bool catalogueHostAnswers() {
  const std::string url = foundation::Config::string("catalogueBaseURL", "");
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return false;
  // The authority runs from just after the scheme to the next slash, or to the end of the address
  // when there is none.
  const std::string authority = url.substr(schemeEnd + 3, url.find('/', schemeEnd + 3) - (schemeEnd + 3));
  const auto colon = authority.rfind(':');
  const std::string host = colon == std::string::npos ? authority : authority.substr(0, colon);
  // Without an explicit port, a scheme starting with https gets 443 and any other scheme gets 80.
  const std::string port = colon == std::string::npos ? (url.rfind("https", 0) == 0 ? "443" : "80")
                                                      : authority.substr(colon + 1);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool answered = false;
  // Each resolved address is tried in turn until one answers, so a host with several addresses can
  // take two seconds for each.
  for (addrinfo* a = found; a && !answered; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // A non-blocking connect seldom finishes at once. poll then waits up to 2000 ms for the socket
    // to become writable, and SO_ERROR tells whether the connection succeeded.
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      answered = true;
    } else {
      pollfd p{fd, POLLOUT, 0};
      int error = 0;
      socklen_t length = sizeof error;
      answered = poll(&p, 1, 2000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    close(fd);
  }
  freeaddrinfo(found);
  return answered;
}

}  // namespace

RatingPrompt& RatingPrompt::shared() {
  static auto* prompt = new RatingPrompt();
  return *prompt;
}

RatingPrompt::RatingPrompt() : now(wallClock), isReachable(catalogueHostAnswers) {}

void RatingPrompt::noteLaunch(bool canPrompt) { noteUse(canPrompt); }
void RatingPrompt::noteForeground(bool canPrompt) { noteUse(canPrompt); }

void RatingPrompt::noteUse(bool canPrompt) {
  auto& s = store();
  if (s.getString(kVersionKey) != version) {
    // A new version starts the counts afresh.
    s.set(kVersionKey, version);
    s.set(kFirstUseKey, foundation::Date{now()});
    s.set(kUsesKey, 0);
    s.remove(kRatedKey);
    s.remove(kDeclinedKey);
    s.remove(kReminderKey);
  }
  // A count read from the store may be anything; it stops at its limit.
  const std::int64_t uses = s.integerForKey(kUsesKey);
  // With uses at the largest int64, the count stays there instead of overflowing.
  s.set(kUsesKey, uses < std::numeric_limits<std::int64_t>::max() ? uses + 1 : uses);
  s.synchronize();
  // Checking alert_ means no new check starts while the question is on screen.
  if (!canPrompt || !rulesAllowPrompt() || alert_) return;
  // The question waits for the answer to this check; another use meanwhile
  // must not ask twice.
  // Reachability is asked off the main thread; the question comes back to it.
  auto reachable = isReachable;
  foundation::BackgroundExecutor::shared().submitWaiting([this, reachable] {
    if (reachable && reachable()) foundation::RunLoop::main().post([this] { ask(); });
  });
}

bool RatingPrompt::rulesAllowPrompt() const {
  auto& s = store();
  if (s.boolForKey(kRatedKey) || s.boolForKey(kDeclinedKey)) return false;
  // Uses must exceed 10, so the earliest chance is the eleventh counted use.
  if (s.integerForKey(kUsesKey) <= kUsesUntilPrompt) return false;
  const auto first = s.getDate(kFirstUseKey);
  // 30 days is 2,592,000 seconds since this version's first use; with no stored first use, there
  // is no prompt.
  if (!first || now() - first->secondsSince1970 < kDaysUntilPrompt * kDay) return false;
  // A reminder holds the question back for one day, 86400 seconds.
  if (const auto reminded = s.getDate(kReminderKey); reminded && now() - reminded->secondsSince1970 < kDaysBeforeReminding * kDay) {
    return false;
  }
  return true;
}

void RatingPrompt::ask() {
  // Both are checked again because the reachability check takes time, and several uses may each
  // have posted an ask.
  if (alert_ || !rulesAllowPrompt()) return;
  alert_ = std::make_shared<ui::AlertView>("", kMessage, std::weak_ptr<ui::AlertViewDelegate>(), "不再提示",
                                           std::vector<std::string>{"赏个好评", "下次吧"});
  alert_->onClicked = [this](ui::AlertView&, int index) { answered(index); };
  // Let go of the alert only once it is off the screen and done with its call.
  alert_->onDismissed = [this](ui::AlertView&, int) {
    // alert_ stays set until the posted reset runs, so ask returns early in the meantime.
    foundation::RunLoop::main().post([this] { alert_.reset(); });
  };
  alert_->show();
}

void RatingPrompt::answered(int index) {
  auto& s = store();
  // Index 0 marks the prompt declined, index 1 marks it rated and opens the configured store page,
  // and any other index records the time for a reminder.
  if (index == 0) {
    s.set(kDeclinedKey, true);
  } else if (index == 1) {
    s.set(kRatedKey, true);
    ui::Application::shared().openURL(foundation::Config::string("storePageURL", ""));
  } else {
    s.set(kReminderKey, foundation::Date{now()});
  }
  s.synchronize();
}
