/*
 * Encodes and decodes PNG files, with zlib doing the compression and checksums. WritePng builds
 * the whole file in memory and then puts it in place through a temporary one. ReadPng gathers the
 * compressed chunks, inflates them in one go and undoes the row filters, each row needing the
 * finished row above it. PngSize looks only at the first 24 bytes, so its success says nothing
 * about the pixel data.
 */
#include "platform/capture/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vel::capture {

namespace {

// PNG stores numbers with the high byte first: 540 becomes 00 00 02 1c.
void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// The length counts the data alone, while the CRC covers the type and the data, which is why the
// two are joined in body first.
void Chunk(std::string& out, const char type[4], const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

bool WritePng(const std::string& path, const Picture& p) {
  // The size check keeps the row copies below inside rgb.
  if (p.empty() || p.rgb.size() < static_cast<size_t>(p.width) * p.height * 3) return false;
  // Each row starts with its filter byte (0: none); zlib's default level is quick
  // enough for a screen and several times smaller than storing.
  const size_t row = static_cast<size_t>(p.width) * 3;
  std::string raw;
  raw.reserve((row + 1) * p.height);
  for (int y = 0; y < p.height; ++y) {
    raw.push_back(0);
    raw.append(reinterpret_cast<const char*>(p.rgb.data()) + y * row, row);
  }
  // compressBound gives the worst case, so the buffer is large enough; compress2 then sets
  // packedSize to the length used, and the string is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::string file(kSignature.begin(), kSignature.end());
  std::string header;
  Put32(header, static_cast<uint32_t>(p.width));
  Put32(header, static_cast<uint32_t>(p.height));
  header += std::string{8, 2, 0, 0, 0};  // 8 bits, truecolour, deflate, no filter method, no interlace
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", packed);
  Chunk(file, "IEND", {});

  // The temporary file lies in the target's own folder, so the rename does not have to cross file
  // systems.
  std::filesystem::path target(path), tmp = target;
  tmp += ".part";
  std::error_code ec;
  {
    // The stream lives in its own block so that the file is closed before it is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(file.data(), static_cast<std::streamsize>(file.size())) || !out.flush()) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

namespace {
uint32_t Get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
// Picks the neighbour closest to a + b - c, ties going to a, then b. For a=50, b=60, c=52 the
// estimate is 58, the distances are 8, 2 and 6, and b is taken.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}
}  // namespace

bool ReadPng(const std::string& path, Picture& out) {
  std::ifstream in(path, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), {});
  const auto* d = reinterpret_cast<const unsigned char*>(file.data());
  if (file.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), d)) return false;
  uint32_t w = 0, h = 0;
  int channels = 0;
  std::string packed;
  // A chunk takes 12 bytes besides its data: length, type and CRC. The loop condition keeps the
  // subtraction in the length check from wrapping below zero, and that check keeps body inside the
  // file.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t len = Get32(d + at);
    if (len > file.size() - at - 12) return false;
    const std::string type(file, at + 4, 4);
    const unsigned char* body = d + at + 8;
    if (type == "IHDR" && len >= 13) {
      w = Get32(body), h = Get32(body + 4);
      // Bytes 8, 9 and 12 are the bit depth, the colour type (2 is RGB, 6 is RGBA) and the
      // interlace method.
      if (body[8] != 8 || body[12] != 0 || (body[9] != 2 && body[9] != 6)) return false;
      channels = body[9] == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      packed.append(reinterpret_cast<const char*>(body), len);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  // The cap limits what a header can make the code allocate: 8192 x 8192 in RGBA is about 268 MB
  // of raw rows.
  if (w == 0 || h == 0 || w > 8192 || h > 8192 || channels == 0) return false;
  const size_t stride = static_cast<size_t>(w) * channels;
  std::vector<unsigned char> raw((stride + 1) * h);
  // Goes in as the room available and comes out as the bytes written; data for fewer or more rows
  // than the header promises is refused.
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())) !=
          Z_OK ||
      rawSize != raw.size())
    return false;
  std::vector<unsigned char> prev(stride, 0), cur(stride);
  // The output is filled from here on, so an unknown filter further down returns false with a
  // partly written picture.
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgb.resize(static_cast<size_t>(w) * h * 3);
  for (uint32_t y = 0; y < h; ++y) {
    const unsigned char* src = raw.data() + y * (stride + 1);
    const int filter = src[0];
    for (size_t i = 0; i < stride; ++i) {
      // a is the same channel one pixel to the left, b the byte above, c the one above and to the
      // left. Outside the picture they count as 0, which is why prev starts zeroed.
      const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0, b = prev[i],
                c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int v = src[1 + i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: return false;
      }
      // Filter sums wrap at 256: 200 + 100 gives 44.
      cur[i] = static_cast<unsigned char>(v);
    }
    // Copies three channels whatever the source has, which drops alpha.
    for (uint32_t x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) out.rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = cur[x * channels + k];
    // The finished row becomes the one above; the old buffer is fully overwritten by the next row.
    std::swap(prev, cur);
  }
  return true;
}

bool PngSize(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return false;
  if (std::string(reinterpret_cast<const char*>(head.data()) + 12, 4) != "IHDR") return false;
  auto get = [&](int at) {
    return static_cast<uint32_t>(head[at]) << 24 | static_cast<uint32_t>(head[at + 1]) << 16 |
           static_cast<uint32_t>(head[at + 2]) << 8 | head[at + 3];
  };
  uint32_t w = get(16), h = get(20);
  // The limit is wider than ReadPng's 8192, so a size accepted here may still be refused there.
  // The outputs are left alone on failure.
  if (w == 0 || h == 0 || w > (1u << 16) || h > (1u << 16)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace vel::capture
