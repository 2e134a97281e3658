// Parsing a 2,000-book list with its attributes decrypted, against expat
// alone walking the same document; prints the ratio of their CPU times
// (steadier than wall time on a busy machine). Target: at most 2.0.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/TimesReporter.h"
#include "catalogue/CatalogueDocumentParser.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "platform/foundation/Config.h"

namespace {

constexpr int kBooks = 2000;

// Encrypts with the key, then Base64-encodes, which is the form the catalogue's attributes take.
std::string encrypted(const std::string& text, const std::string& key) {
  return Base64Codec::encodeBase64(*AES256EncryptWithKey(text, key));
}

// A list as the catalogue serves it: Chinese titles and authors, covers and
// archive addresses, descriptions of some 150 characters.
const std::string& bookListDocument() {
  // Built once, on first use, so generating and encrypting the document is never timed; each
  // benchmark and the reporter share it.
  static const std::string document = [] {
    // Both the document and the parser take the key from the configuration, with an empty default
    // when it is missing.
    const std::string key = foundation::Config::string("catalogueKey", "");
    std::string description;
    for (int i = 0; i < 15; ++i) description += "少年踏上江湖路，一剑一马走天涯。";
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n";
    for (int i = 0; i < kBooks; ++i) {
      const std::string n = std::to_string(i);
      // Only id is plain; author, image, url, des and name are each encrypted separately.
      doc += "<item id=\"" + n + "\" author=\"" + encrypted("作者" + n, key) + "\" image=\"" +
             encrypted("http://127.0.0.1:8765/tovrelle/covers/" + n + ".jpg", key) + "\" url=\"" +
             encrypted("http://127.0.0.1:8765/tovrelle/books/" + n + ".zip", key) + "\" des=\"" +
             encrypted(description + n, key) + "\" name=\"" + encrypted("第" + n + "本书", key) + "\"/>\n";
    }
    return doc + "</book>\n";
  }();
  return document;
}

void parseAndDecrypt(benchmark::State& state) {
  const std::string& doc = bookListDocument();
  // The parse context is taken once, outside the timed loop.
  const auto context = catalogue::ParseContext::current();
  for (auto _ : state) {
    auto books = BookListParser::parse(doc, context);
    // Each iteration checks that all 2,000 books came out, so a silently failing parse cannot look
    // fast.
    if (!books || books->size() != kBooks) state.SkipWithError("the list did not parse");
    benchmark::DoNotOptimize(books);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

void expatAlone(benchmark::State& state) {
  const std::string& doc = bookListDocument();
  for (auto _ : state) {
    int items = 0;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &items);
    // A lambda without captures converts to the plain function pointer expat requires, and it
    // counts only item elements.
    XML_SetStartElementHandler(parser, [](void* user, const XML_Char* name, const XML_Char**) {
      if (std::strcmp(name, "item") == 0) ++*static_cast<int*>(user);
    });
    // The whole document is passed as one final chunk.
    XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), XML_TRUE);
    XML_ParserFree(parser);
    if (items != kBooks) state.SkipWithError("expat missed items");
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

class RatioReporter : public bench::TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    // These names must match the names registered in main. time() gives 0 for a benchmark that did
    // not run, and then no ratio is printed.
    const double full = time("parse_and_decrypt"), floor = time("expat_alone");
    if (full <= 0 || floor <= 0) return;
    // For example, 30 ms for the full parse and 15 ms for expat alone prints a ratio of 2.00.
    std::printf("\n%d books, %zu bytes\ncatalogue_parse_and_decrypt_over_expat ratio = %.2f\n", kBooks,
                bookListDocument().size(), full / floor);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("parse_and_decrypt", parseAndDecrypt)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("expat_alone", expatAlone)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
