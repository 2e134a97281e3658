#pragma once
#include <string>
#include <string_view>

// Addresses of the catalogue's documents and scripts. Every function reads
// the base URL anew, so a new online parameter takes effect at the next fetch.
namespace catalogue {

// The online parameter that replaces the default base URL.
inline constexpr const char* kBaseURLParameter = "ONLINE_CITY_PRE_URL_V3";

// The online parameter unchanged when there is one, else the configured
// default. It is expected to end in "/"; nothing is added to it.
std::string baseURL();

std::string newestBooksAddress();
std::string allTopicsAddress();
std::string topicBooksAddress(std::string_view zid);
std::string allTagsAddress();
std::string tagBooksAddress(std::string_view tagName);
std::string searchAddress(std::string_view keyword);
std::string hotKeywordsAddress();

// Escapes every byte but the unreserved characters (A-Z a-z 0-9 - . _ ~),
// so that outside text can neither end a query value ("&", "+", "#") nor
// leave its path segment ("/", "?").
std::string percentEscape(std::string_view text);

}  // namespace catalogue
