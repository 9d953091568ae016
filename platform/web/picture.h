// Downloaded pictures: PNG or JPEG only (SVG never: its loader can crash on
// malformed input), their size read from the header and held to a pixel cap before
// anything is decoded. The decoder itself sits behind PictureDecoder so that the
// SDL-free libraries stay free of SDL: the program hands in the SDL_image one
// (sdl_picture_decoder.h); without one every picture answers Decode.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vel::web {

constexpr uint64_t kDefaultMaxPixels = 4096ull * 4096ull;  // 16 Mpx

// Pixels ready for a texture: rows top first, 4 bytes a pixel (R, G, B, A; alpha
// not premultiplied).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

enum class PictureFormat { Unknown, Png, Jpeg };

// The format by its signature, and the size its header states (0 x 0 when the
// header is cut short or states none).
PictureFormat ReadPictureHeader(std::string_view bytes, uint32_t& width, uint32_t& height);

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Decodes `bytes` (already checked to be `format` of a size within the cap) into
  // `out`; false with `error` set otherwise. Called on the web worker thread.
  virtual bool Decode(std::string_view bytes, PictureFormat format, Picture& out, std::string& error) = 0;
  // The thread that called Decode is about to end: free what the decoder keeps per thread.
  virtual void ThreadEnding() {}
};

enum class PictureVerdict { Ok, NotAPicture, TooManyPixels, Undecodable };

// The whole check: format, header size against `maxPixels`, decoding, and the
// decoded size matching the header. `decoder` may be null (Undecodable).
PictureVerdict DecodePicture(PictureDecoder* decoder, std::string_view bytes, uint64_t maxPixels, Picture& out,
                             std::string& detail);

class PictureEncoder {
 public:
  virtual ~PictureEncoder() = default;
  // The JPEG file of `p` (quality 1..100) in `out`; false with `error` set otherwise.
  virtual bool EncodeJpeg(const Picture& p, int quality, std::string& out, std::string& error) = 0;
};

// What the game turns downloaded and cached pictures with (a platform facility,
// Service<PictureCodec>()): the program hands in the SDL_image pair; without them
// every picture is Undecodable and nothing is encoded.
struct PictureCodec {
  std::shared_ptr<PictureDecoder> decoder;
  std::shared_ptr<PictureEncoder> encoder;
  uint64_t maxPixels = kDefaultMaxPixels;
  // `pixels` caps below the codec's own cap when given.
  PictureVerdict Decode(std::string_view bytes, Picture& out, std::string& detail, uint64_t pixels = 0) const {
    return DecodePicture(decoder.get(), bytes, pixels && pixels < maxPixels ? pixels : maxPixels, out, detail);
  }
  bool EncodeJpeg(const Picture& p, int quality, std::string& out, std::string& error) const {
    if (!encoder) {
      error = "no picture encoder";
      return false;
    }
    return encoder->EncodeJpeg(p, quality, out, error);
  }
};

}  // namespace vel::web
