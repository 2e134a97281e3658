// The key-value store opened on any file: no input stops the process, a file
// that is no settings list is set aside whole, and what was read survives a
// change and a write.
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foundation;
  const fuzzsupport::Scratch scratch;
  const fs::path file = scratch.path() / "Preferences" / "settings.plist";
  const std::string_view bytes = fuzzsupport::bytesOf(data, size);
  fuzzsupport::writeFile(file, bytes);

  const auto read = parsePropertyList(bytes);
  const bool usable = read && read->isDictionary();
  {
    UserDefaults store(file);
    if (!usable) {
      fuzzsupport::expect(!fileExists(file), "an unusable store is moved aside");
      const auto names = listFolder(file.parent_path());
      fuzzsupport::expect(names && names->size() == 1 && readFile(file.parent_path() / names->front()) == bytes,
                          "the unusable store is kept whole beside");
      return 0;
    }
    store.set("fuzz-written", Value(1));
    fuzzsupport::expect(store.flush(), "the store writes");
  }
  UserDefaults reread(file);
  for (const auto& [key, value] : *read->asDictionary()) {
    if (key == "fuzz-written") continue;
    const auto back = reread.object(key);
    fuzzsupport::expect(back && fuzzsupport::sameAfterWrite(value, *back), "every value read survives a write");
  }
  fuzzsupport::expect(reread.getInteger("fuzz-written") == 1, "the change was written");
  return 0;
}
