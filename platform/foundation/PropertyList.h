#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace foundation {

// Reads an XML or binary property list. Anything that is not a whole, valid
// property list gives nullopt (and a log line saying why, for files).
std::optional<Value> parsePropertyList(std::string_view bytes);
std::optional<Value> readPropertyListFile(const std::filesystem::path& path);

std::string propertyListToXml(const Value& value);
std::string propertyListToBinary(const Value& value);
// Writes XML atomically (temporary file, flush, rename). False on failure.
bool writePropertyListFile(const std::filesystem::path& path, const Value& value);

}  // namespace foundation
