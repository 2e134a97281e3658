#pragma once
#include <functional>
#include <string_view>

namespace foundation {

enum class LogLevel { Debug, Info, Warning, Error };

// One line to stderr, prefixed with the level. Thread-safe.
void log(LogLevel level, std::string_view message);
inline void logDebug(std::string_view m) { log(LogLevel::Debug, m); }
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// Replaces the sink (tests capture lines with it); an empty function restores stderr.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void setLogSink(LogSink sink);

}  // namespace foundation
