/*
 * Gives every fuzz run a private temporary home and bundle, set up once per process, and removes
 * that home when the process exits normally. Scratch folders are numbered children of that home
 * and are deleted when they go out of scope. Any broken expectation prints its reason and aborts,
 * which libFuzzer records as a finding. sameAfterWrite compares values recursively, allowing for
 * what a write and read-back cannot keep exactly.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace fuzzsupport {

const fs::path& world() {
  // A function-local static, so the lambda runs only on the first call, including when calls come
  // from several threads. The defaults and config are reopened only after the home and bundle are
  // set.
  static const fs::path home = [] {
    std::string pattern = (fs::temp_directory_path() / "novelshelf-fuzz-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a mutable string.
    if (!::mkdtemp(pattern.data())) broken("cannot make a home folder");
    foundation::setHomeDirectory(pattern);
    foundation::setBundleDirectory(NOVELSHELF_FUZZ_BUNDLE);
    foundation::UserDefaults::reopenStandard();
    foundation::Config::reload();
    // The home folder goes when the fuzzer ends normally.
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(foundation::homeDirectory(), ignored);
    });
    return fs::path(pattern);
  }();
  return home;
}

Scratch::Scratch() {
  // The atomic counter gives each Scratch its own name (scratch-0, scratch-1, and so on), even
  // when threads create them at the same time.
  static std::atomic<unsigned> next{0};
  path_ = world() / ("scratch-" + std::to_string(next++));
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  fs::create_directories(path_);
}

Scratch::~Scratch() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void broken(const std::string& what) {
  std::fprintf(stderr, "broken promise: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void writeFile(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) broken("cannot write " + file.string());
}

bool sameAfterWrite(const foundation::Value& written, const foundation::Value& read) {
  if (const auto date = written.asDate()) {
    const auto back = read.asDate();
    // Dates match within one second: 10.4 and 10.0 pass, 10.0 and 11.0 fail.
    return back && std::fabs(date->secondsSince1970 - back->secondsSince1970) < 1;
  }
  // A NaN never compares equal, so == would fail here; any NaN read back counts as the same.
  if (const auto* real = std::get_if<double>(&written.storage()); real && std::isnan(*real)) {
    const auto* back = std::get_if<double>(&read.storage());
    return back && std::isnan(*back);
  }
  if (const auto* array = written.asArray()) {
    const auto* back = read.asArray();
    if (!back || back->size() != array->size()) return false;
    for (std::size_t i = 0; i < array->size(); ++i)
      if (!sameAfterWrite((*array)[i], (*back)[i])) return false;
    return true;
  }
  if (const auto* dictionary = written.asDictionary()) {
    const auto* back = read.asDictionary();
    // The size check plus a lookup of each written key means both sides hold exactly the same
    // keys.
    if (!back || back->size() != dictionary->size()) return false;
    for (const auto& [key, value] : *dictionary) {
      const auto found = back->find(key);
      if (found == back->end() || !sameAfterWrite(value, found->second)) return false;
    }
    return true;
  }
  return written == read;
}

}  // namespace fuzzsupport
