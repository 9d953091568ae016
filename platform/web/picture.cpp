/*
 * Reads format and size straight from the file's bytes, then lets a decoder run only if that size
 * passes. ReadPictureHeader picks PNG or JPEG by signature and reports 0 x 0 when it finds no
 * size. DecodePicture orders its checks from cheap to costly and clears the output on entry and
 * after a failed decode, so a verdict other than Ok leaves no pixels behind.
 */
#include "platform/web/picture.h"

namespace vel::web {

namespace {

// Reads two bytes, high one first, without a bounds check: callers must make sure that at + 1 is
// inside `b`.
uint32_t Big16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8 | static_cast<unsigned char>(b[at + 1]);
}
uint32_t Big32(std::string_view b, size_t at) { return Big16(b, at) << 16 | Big16(b, at + 2); }

// Walks the marker segments up to the first frame header, which holds the size.
bool JpegSize(std::string_view b, uint32_t& w, uint32_t& h) {
  size_t i = 2;  // past SOI
  while (i + 1 < b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
    unsigned char marker = static_cast<unsigned char>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return false;                     // image data before any frame
    if (i + 2 > b.size()) return false;
    uint32_t length = Big16(b, i);
    if (length < 2) return false;
    // C4, C8 and CC lie in the frame range but are not frame headers: they are Huffman tables, a
    // reserved code and arithmetic coding settings.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Length (2 bytes), precision (1), height (2) and width (2) make the 7 bytes read here.
      if (length < 7 || i + 7 > b.size()) return false;
      h = Big16(b, i + 3);
      w = Big16(b, i + 5);
      return true;
    }
    // The length counts its own two bytes, so a length of 16 moves from the length field exactly
    // to the next marker.
    i += length;
  }
  return false;
}

}  // namespace

PictureFormat ReadPictureHeader(std::string_view b, uint32_t& width, uint32_t& height) {
  width = height = 0;
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  if (b.substr(0, 8) == kPng) {
    // The first chunk must be IHDR: length 13, then width and height.
    if (b.size() >= 24 && Big32(b, 8) == 13 && b.substr(12, 4) == "IHDR") {
      width = Big32(b, 16);
      height = Big32(b, 20);
    }
    return PictureFormat::Png;
  }
  if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") {
    if (!JpegSize(b, width, height)) width = height = 0;
    return PictureFormat::Jpeg;
  }
  return PictureFormat::Unknown;
}

PictureVerdict DecodePicture(PictureDecoder* decoder, std::string_view bytes, uint64_t maxPixels, Picture& out,
                             std::string& detail) {
  out = {};
  uint32_t w = 0, h = 0;
  PictureFormat format = ReadPictureHeader(bytes, w, h);
  if (format == PictureFormat::Unknown) {
    detail = "not a PNG or JPEG";
    return PictureVerdict::NotAPicture;
  }
  if (w == 0 || h == 0) {
    detail = "no picture size in the header";
    return PictureVerdict::Undecodable;
  }
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the cap.
  if (static_cast<uint64_t>(w) * h > maxPixels) {
    detail = std::to_string(w) + "x" + std::to_string(h) + " is more than " + std::to_string(maxPixels) + " pixels";
    return PictureVerdict::TooManyPixels;
  }
  if (!decoder) {
    detail = "no picture decoder in this build";
    return PictureVerdict::Undecodable;
  }
  if (!decoder->Decode(bytes, format, out, detail)) {
    out = {};
    return PictureVerdict::Undecodable;
  }
  // A decoder that answers another size than the header stated has read something else.
  if (out.width != static_cast<int>(w) || out.height != static_cast<int>(h) ||
      out.rgba.size() != static_cast<size_t>(w) * h * 4) {
    detail = "decoded size differs from the header's";
    out = {};
    return PictureVerdict::Undecodable;
  }
  return PictureVerdict::Ok;
}

}  // namespace vel::web
