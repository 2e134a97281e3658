/*
 * Writes log lines one at a time under a single mutex. An installed sink receives every line,
 * debug lines included. Without a sink, lines go to stderr prefixed with their level name, and
 * debug lines appear only when the debug environment variable is set.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace foundation {
namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}

LogSink& sink() {
  static LogSink s;
  return s;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

bool debugEnabled() {
  // The variable is read once, on first use, and later changes to the environment are not seen.
  static const bool enabled = std::getenv("NOVELSHELF_DEBUG") != nullptr;
  return enabled;
}

}  // namespace

void log(LogLevel level, std::string_view message) {
  std::lock_guard lock(logMutex());
  if (sink()) {
    sink()(level, message);
    return;
  }
  if (level == LogLevel::Debug && !debugEnabled()) return;
  std::fprintf(stderr, "novelshelf %s: %.*s\n", levelName(level), static_cast<int>(message.size()),
               message.data());
}

void setLogSink(LogSink s) {
  std::lock_guard lock(logMutex());
  sink() = std::move(s);
}

}  // namespace foundation
