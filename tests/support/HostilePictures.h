#pragma once
#include <string>
#include <string_view>

// Pictures a hostile server could send, made small enough for a test.
namespace testsupport {

// A progressive JPEG of one grey, `width` x `height`, whose last scan is sent
// `extraScans` more times. Every extra scan costs a decoder a pass over all
// the picture's blocks while it adds a few bytes to the file.
std::string progressiveJpeg(int width, int height, int extraScans);

// The number of scans (start-of-scan markers) in a JPEG's marker stream.
int jpegScanCount(std::string_view jpeg);

// The same JPEG claiming another size in its frame header; the scans stay as
// they were, so a decoder that trusts the header finds them short.
std::string withFrameSize(std::string jpeg, int width, int height);

// A PNG of one colour, `width` x `height`, grey with alpha.
std::string flatPng(int width, int height);

}  // namespace testsupport
