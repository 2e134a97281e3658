/*
 * Makes picture files for decoder tests. segmentsOf walks a JPEG's marker stream into extents.
 * progressiveJpeg uses them to cut the last scan out of a picture TurboJPEG encoded and append it
 * again before a new EOI. jpegScanCount uses them to count scans, and withFrameSize uses them to
 * find the frame header it rewrites. flatPng writes a PNG directly: an IHDR, one IDAT of
 * zlib-compressed rows and an IEND, each chunk with its CRC.
 */
#include "tests/support/HostilePictures.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

struct Segment {
  std::size_t start = 0;  // at its 0xFF
  std::size_t end = 0;    // past its entropy-coded data, for a scan
  unsigned char marker = 0;
};

// The markers of a JPEG in order, each with its extent, up to and with EOI.
std::vector<Segment> segmentsOf(std::string_view jpeg) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
  std::vector<Segment> segments;
  // Starts after the two SOI bytes. A stream that ends before an EOI returns the segments found so
  // far, without one.
  std::size_t at = 2;  // past SOI
  while (at + 1 < jpeg.size()) {
    if (byte(at) != 0xFF) throw std::runtime_error("no marker where one belongs");
    while (at + 1 < jpeg.size() && byte(at + 1) == 0xFF) ++at;  // fill bytes
    Segment segment{at, at + 2, byte(at + 1)};
    if (segment.marker == 0xD9) {
      segments.push_back(segment);
      break;
    }
    if (at + 3 >= jpeg.size()) throw std::runtime_error("segment length cut off");
    // The stored length counts its own two bytes but not the marker, so a length of 0x000C at
    // offset 20 ends the segment at 34.
    segment.end = at + 2 + (std::size_t(byte(at + 2)) << 8 | byte(at + 3));
    if (segment.marker == 0xDA) {
      // Entropy-coded data runs to the next marker that is neither a stuffed
      // zero nor a restart.
      while (segment.end + 1 < jpeg.size() &&
             !(byte(segment.end) == 0xFF && byte(segment.end + 1) != 0 &&
               (byte(segment.end + 1) < 0xD0 || byte(segment.end + 1) > 0xD7)))
        ++segment.end;
    }
    segments.push_back(segment);
    at = segment.end;
  }
  return segments;
}

void put16(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>((value >> 8) & 0xFF);
  bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// The length is big-endian, and the CRC covers the type and the data but not the length.
void appendChunk(std::string& png, const char* type, std::string_view data) {
  const auto length = static_cast<std::uint32_t>(data.size());
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((length >> shift) & 0xFF);
  const std::string body = std::string(type, 4) + std::string(data);
  png += body;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((crc >> shift) & 0xFF);
}

}  // namespace

std::string progressiveJpeg(int width, int height, int extraScans) {
  const std::vector<unsigned char> grey(std::size_t(width) * std::size_t(height), 0x80);
  tjhandle encoder = tjInitCompress();
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  // The buffer holds one byte per pixel for TJPF_GRAY. A pitch of 0 makes the row width times the
  // pixel size.
  const int failed = tjCompress2(encoder, grey.data(), width, 0, height, TJPF_GRAY, &encoded, &size, TJSAMP_GRAY, 75,
                                 TJFLAG_PROGRESSIVE);
  tjDestroy(encoder);
  if (failed) throw std::runtime_error("progressive JPEG not encoded");
  // The bytes are copied into the string before tjFree releases the buffer TurboJPEG allocated.
  const std::string jpeg(reinterpret_cast<const char*>(encoded), size);
  tjFree(encoded);

  const auto segments = segmentsOf(jpeg);
  const Segment* last = nullptr;
  for (const auto& segment : segments)
    if (segment.marker == 0xDA) last = &segment;
  // last is set only when segments holds a scan, so segments.back() is never reached on an empty
  // list.
  if (!last || segments.back().marker != 0xD9) throw std::runtime_error("no scan to repeat");
  const std::string scan = jpeg.substr(last->start, last->end - last->start);
  // Everything before EOI is kept, the repeated scans follow, and a new EOI closes the stream. The
  // result has the encoder's scan count plus extraScans.
  std::string hostile = jpeg.substr(0, segments.back().start);
  for (int i = 0; i < extraScans; ++i) hostile += scan;
  hostile += "\xFF\xD9";
  return hostile;
}

int jpegScanCount(std::string_view jpeg) {
  int scans = 0;
  for (const auto& segment : segmentsOf(jpeg)) scans += segment.marker == 0xDA;
  return scans;
}

std::string withFrameSize(std::string jpeg, int width, int height) {
  for (const auto& segment : segmentsOf(jpeg)) {
    // Only SOF0 to SOF2 are matched, and only the first frame header found is changed.
    if (segment.marker < 0xC0 || segment.marker > 0xC2) continue;
    // Length, precision, then height and width.
    put16(jpeg, segment.start + 5, height);
    put16(jpeg, segment.start + 7, width);
    return jpeg;
  }
  throw std::runtime_error("no frame header");
}

std::string flatPng(int width, int height) {
  std::string header;
  for (std::uint32_t value : {std::uint32_t(width), std::uint32_t(height)})
    for (int shift : {24, 16, 8, 0}) header += static_cast<char>((value >> shift) & 0xFF);
  header += std::string("\x08\x04\x00\x00\x00", 5);  // 8 bits, grey with alpha, no interlace
  // Each row: filter byte 0, then grey 0x80 and opaque alpha for every pixel.
  std::string row(1 + std::size_t(width) * 2, '\0');
  // For width 3 a row is 00 80 FF 80 FF 80 FF, seven bytes.
  for (std::size_t i = 1; i < row.size(); i += 2) row[i] = '\x80', row[i + 1] = '\xFF';
  std::string raw;
  raw.reserve(row.size() * std::size_t(height));
  for (int y = 0; y < height; ++y) raw += row;
  // compressBound gives the largest size compress2 can need. compress2 then sets packedSize to the
  // bytes it wrote, and the string is cut to that.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("PNG data not compressed");
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", "");
  return png;
}

}  // namespace testsupport
