#include "catalogue/ZipWriter.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <random>

#include "catalogue/ZipCipher.h"

namespace fs = std::filesystem;

namespace catalogue {
namespace {

constexpr int kVersionMadeByUnix = (3 << 8) | 20;  // host Unix, zip 2.0
constexpr unsigned long kZip64Threshold = 0xffffffffUL;

zipFile handle(void* zip) { return static_cast<zipFile>(zip); }

zip_fileinfo fileInfo(unsigned long externalAttributes) {
  zip_fileinfo info{};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  info.external_fa = externalAttributes;
  return info;
}

std::string deflateRaw(std::string_view bytes, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A random header whose last byte repeats the CRC's high byte, then the data.
std::string encryptEntry(std::string_view body, const std::string& password, uLong crc) {
  static std::mt19937 random(std::random_device{}());
  std::string out(catalogue::ZipCipher::kHeaderSize, '\0');
  for (std::size_t i = 0; i + 1 < out.size(); ++i) out[i] = static_cast<char>(random() & 0xff);
  out.back() = static_cast<char>((crc >> 24) & 0xff);
  out.append(body);
  catalogue::ZipCipher cipher(password);
  cipher.encrypt(reinterpret_cast<unsigned char*>(out.data()), out.size());
  return out;
}

fs::path temporaryBeside(const fs::path& archive) {
  // No ".zip" in the name: the unpacking takes only names ending in it.
  std::string pattern = (archive.parent_path() / ".zipwriter-XXXXXX").string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return {};
  ::close(fd);
  return pattern;
}

}  // namespace

ZipWriter::ZipWriter(fs::path archive, std::string password)
    : archive_(std::move(archive)), temporary_(temporaryBeside(archive_)), password_(std::move(password)) {
  if (!temporary_.empty()) zip_ = zipOpen64(temporary_.c_str(), APPEND_STATUS_CREATE);
  if (!zip_) failed_ = true;
}

ZipWriter::~ZipWriter() {
  if (zip_) zipClose(handle(zip_), nullptr);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ZipWriter::addFile(std::string_view name, std::string_view bytes) {
  return addEntry(name, bytes, static_cast<unsigned long>(S_IFREG | 0644) << 16, compressionLevel > 0);
}

bool ZipWriter::addFolder(std::string_view name) {
  std::string folder(name);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return addEntry(folder, {}, static_cast<unsigned long>(S_IFDIR | 0755) << 16 | 0x10, false);
}

bool ZipWriter::addSymlink(std::string_view name, std::string_view target) {
  return addEntry(name, target, static_cast<unsigned long>(S_IFLNK | 0777) << 16, false);
}

bool ZipWriter::addEntry(std::string_view name, std::string_view bytes, unsigned long externalAttributes,
                         bool compress) {
  if (!zip_ || failed_) return false;
  const std::string entryName(name);
  const zip_fileinfo info = fileInfo(externalAttributes);
  const bool encrypt = !password_.empty();
  const uLong crc = crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  std::string body = compress ? deflateRaw(bytes, compressionLevel) : std::string(bytes);
  if (encrypt) body = encryptEntry(body, password_, crc);
  // Written raw: the system's minizip is built without its password support,
  // so the entry is deflated and encrypted here and flagged as encrypted.
  const int zip64 = bytes.size() >= kZip64Threshold || body.size() >= kZip64Threshold ? 1 : 0;
  int status = zipOpenNewFileInZip4_64(handle(zip_), entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       compress ? Z_DEFLATED : 0, compress ? compressionLevel : 0, 1, -MAX_WBITS,
                                       DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeByUnix,
                                       encrypt ? 1 : 0, zip64);
  if (status == ZIP_OK) {
    std::string_view rest = body;
    while (status == ZIP_OK && !rest.empty()) {
      const auto chunk = static_cast<unsigned>(std::min<std::size_t>(rest.size(), 1u << 30));
      status = zipWriteInFileInZip(handle(zip_), rest.data(), chunk);
      rest.remove_prefix(chunk);
    }
    if (zipCloseFileInZipRaw64(handle(zip_), bytes.size(), crc) != ZIP_OK) status = ZIP_ERRNO;
  }
  if (status != ZIP_OK) failed_ = true;
  return !failed_;
}

bool ZipWriter::close() {
  if (!zip_) return false;
  if (zipClose(handle(zip_), nullptr) != ZIP_OK) failed_ = true;
  zip_ = nullptr;
  if (!failed_) {
    std::error_code ec;
    fs::rename(temporary_, archive_, ec);
    if (ec) failed_ = true;
  }
  if (failed_) ::unlink(temporary_.c_str());
  temporary_.clear();
  return !failed_;
}

}  // namespace catalogue
