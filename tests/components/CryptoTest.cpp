/*
 * Checks AES256EncryptWithKey and AES256DecryptWithKey against known ciphertexts, and
 * Base64Codec's encoding and lenient decoding. The vectors tie the two together: each plain text
 * is encrypted, encoded and compared, then the expected base64 is decoded and decrypted back.
 */
#include <gtest/gtest.h>

#include <string>

#include "components/Aes256.h"
#include "components/Base64Codec.h"

namespace {

// Expected values come from `openssl enc -aes-256-cbc -K <key hex> -iv 00..00 | base64`.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

std::string text(const foundation::Data& data) { return std::string(data.begin(), data.end()); }

foundation::Data bytes(std::string_view s) { return foundation::Data(s.begin(), s.end()); }

struct AesVector {
  const char* plain;
  const char* key;
  const char* cipherBase64;
};

TEST(Aes256, MatchesOpenSslCommandLine) {
  // The long-key vector shares its first 32 characters with kKey and so expects the same
  // ciphertext as the first vector.
  const AesVector vectors[] = {
      {"hello", kKey, "pZwJZBLuy3mDACEQT4YTBw=="},
      {"", kKey, "iqNiQf3o3wVNwyXGxpW4ng=="},                                      // padding block only
      {"0123456789abcdef", kKey, "+DyaYNwM25ghn3nW1dsWNRhWclz0EUq0zBE9AaMduUs="},  // whole block + padding block
      {"斗破苍穹", kKey, "txnqIaBK1F5IGwYq1D6MaQ=="},                               // UTF-8 bytes
      {"hello", "abc", "3eluXfuqSzAFACIFlRm0EQ=="},                                 // short key, zero-padded
      {"hello", "0123456789abcdef0123456789abcdefEXTRA", "pZwJZBLuy3mDACEQT4YTBw=="},  // long key, cut to 32
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.plain);
    auto encrypted = AES256EncryptWithKey(std::string_view(v.plain), v.key);
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(Base64Codec::encodeBase64(*encrypted), v.cipherBase64);

    auto decrypted = AES256DecryptWithKey(Base64Codec::decodeBase64Text(v.cipherBase64), v.key);
    ASSERT_TRUE(decrypted);
    EXPECT_EQ(text(*decrypted), v.plain);
  }
}

TEST(Aes256, RejectsInputTheCipherCannotUndo) {
  const auto good = Base64Codec::decodeBase64Text("pZwJZBLuy3mDACEQT4YTBw==");
  // Another key leaves a padding that does not verify (checked with openssl enc -d).
  EXPECT_FALSE(AES256DecryptWithKey(good, "abc"));
  // Empty input, input one byte short of a block and input one byte past a block must all fail to
  // decrypt.
  EXPECT_FALSE(AES256DecryptWithKey(foundation::Data{}, kKey));
  foundation::Data ragged(good.begin(), good.end() - 1);
  EXPECT_FALSE(AES256DecryptWithKey(ragged, kKey));
  foundation::Data longer = good;
  longer.push_back(0);
  EXPECT_FALSE(AES256DecryptWithKey(longer, kKey));
}

TEST(Aes256, RoundTripsBinaryAndLargeInput) {
  foundation::Data data(100000);
  // i * 7 + 3 wraps modulo 256, and because 7 is odd, every run of 256 bytes holds each byte value
  // once.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  auto encrypted = AES256EncryptWithKey(data, kKey);
  ASSERT_TRUE(encrypted);
  // Padding always adds to a whole block: 100000 is a multiple of 16, so the ciphertext is 100016
  // bytes, a full padding block.
  EXPECT_EQ(encrypted->size(), data.size() + 16 - data.size() % 16);
  auto decrypted = AES256DecryptWithKey(*encrypted, kKey);
  ASSERT_TRUE(decrypted);
  EXPECT_EQ(*decrypted, data);
}

TEST(Base64Codec, DecodesAndSkipsCharactersOutsideTheAlphabet) {
  struct Case {
    const char* input;
    std::string expected;
  };
  // YWJjZA is 36 bits: four whole bytes, with the 4 bits left over dropped.
  const Case cases[] = {
      {"aGVsbG8=", "hello"},
      {"aGVsbG8", "hello"},                 // padding missing
      {"aGVs\r\nbG8=\n", "hello"},          // line breaks
      {" a G V s b G 8 = ", "hello"},       // spaces
      {"YWI=", "ab"},
      {"YWI", "ab"},
      {"/wAQ", std::string("\xff\x00\x10", 3)},
      {"", ""},
      {"!!!@@@", ""},                       // nothing of the alphabet
      {"YWJjZA", "abcd"},
      {"YWJjZ", "abc"},                     // a lone trailing character carries no whole byte
      {"\xe4\xb8\xad" "YWI=", "ab"},        // non-ASCII bytes skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(text(Base64Codec::decodeBase64Text(c.input)), c.expected);
  }
}

TEST(Base64Codec, EncodesWithPaddingAndRoundTripsEveryLength) {
  EXPECT_EQ(Base64Codec::encodeBase64(std::string_view("hello")), "aGVsbG8=");
  EXPECT_EQ(Base64Codec::encodeBase64(std::string_view("ab")), "YWI=");
  EXPECT_EQ(Base64Codec::encodeBase64(std::string_view("abc")), "YWJj");
  EXPECT_EQ(Base64Codec::encodeBase64(std::string_view("")), "");
  foundation::Data data;
  // Lengths 0 to 69 cover each remainder modulo 3, so every padding form round-trips.
  for (int length = 0; length < 70; ++length) {
    EXPECT_EQ(Base64Codec::decodeBase64Text(Base64Codec::encodeBase64(data)), data) << length;
    data.push_back(static_cast<std::uint8_t>(255 - length * 13));
  }
  EXPECT_EQ(Base64Codec::encodeBase64(bytes("\xff\xfe")), "//4=");
}

}  // namespace
