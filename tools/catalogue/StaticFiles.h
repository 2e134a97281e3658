#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The file a request path names under a served folder, or nullopt when it
// names nothing servable: a component that is ".", "..", holds a backslash or
// a control character; a folder; or a link that leads outside the folder.
// `root` must be canonical; `requestPath` is the already-decoded path.
std::optional<std::filesystem::path> resolveStaticFile(const std::filesystem::path& root,
                                                       std::string_view requestPath);

// Whether `file` is `folder` or lies below it; both canonical.
bool liesWithin(const std::filesystem::path& folder, const std::filesystem::path& file);

std::string contentTypeFor(const std::filesystem::path& file);
