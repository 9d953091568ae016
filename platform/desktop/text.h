// Text through SDL_ttf with one face for everything: SDL_ttf has no glyph
// fallback and the rank titles are Chinese, so the face is the CJK one fontconfig
// answers for ":lang=zh-cn" (or $VELMIRA_FONT). Rendered strings are cached as
// white textures and tinted when drawn, so colour fades never re-render; entries
// not drawn for a while are evicted. A string given a box is fitted into it: lines
// broken at the box's width where it wraps, the size shrunk as far as its minimum,
// and what still does not fit cut with an ellipsis, so nothing drawn leaves the box.
// Strings not drawn in the current frame are kept within a budget of bytes: a
// label scaled by a tween renders a new size every frame, and a paragraph at
// each size of a pop-in is megabytes.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace vel::desktop {

// The font file and face index to use; false when nothing is found.
bool FindFont(std::string& file, long& index);
// Starts FindFont on a thread (fontconfig reads its configuration and caches for a
// few milliseconds); the next TextCache takes its answer when it first draws text.
void StartFontLookup();

class TextCache {
 public:
  enum class Align { Left, Center, Right };
  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int px = 0;        // the size drawn (shrunk to fit, or as asked)
    bool cut = false;  // an ellipsis stands for what did not fit
    uint64_t lastUsed = 0;     // the frame it was last drawn in
    double lastDrawnAt = 0;    // and the engine's real time then
    uint64_t serial = 0;       // unique to this rendering
  };
  // The box a string must stay in, in pixels; 0 leaves that side unlimited.
  struct Fit {
    int boxW = 0, boxH = 0;
    int minPx = 0;      // the smallest size it may shrink to (below it: an ellipsis)
    bool wrap = false;  // lines break at the box's width (else only at line breaks)
  };
  // A string laid out in lines at one size.
  struct Layout {
    std::vector<std::string> lines;
    int width = 0, height = 0;
    bool cut = false;
  };

  TextCache(SDL_Renderer* renderer, LogBook& log);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  bool hasFont() { return EnsureFont(); }

  // `text` at `px` pixels fitted by `fit` (the largest size from px down to its
  // minimum that fits whole, else the minimum with an ellipsis), lines aligned by
  // `align`; never larger than the box. Null when there is nothing to draw or no font.
  // `replaces`: the serial of the rendering this one takes over from (the same
  // text drawn at another size now: a pop-in grew past it, and no later frame
  // asks for it again); freed before a new one is rendered, unless drawn in this frame.
  const Rendered* Get(const std::string& text, int px, const Fit& fit, bool bold, Align align,
                      uint64_t replaces = 0);
  // How `text` is laid out at `px` within `fit` without shrinking (false: no font).
  bool LayOut(const std::string& text, int px, const Fit& fit, bool bold, Layout& out);
  // Ends a frame at `now` (the engine's real time, seconds): evicts strings that were
  // not drawn for a while.
  void EndFrame(double now);
  size_t size() const { return entries_.size(); }
  // Strings rendered so far (a size it grew past is freed, so size() cannot tell).
  uint64_t renders() const { return serials_; }
  // The pixels of every string kept, in bytes.
  size_t bytes() const { return bytes_; }
  // Strings not drawn in the current frame stay while they take at most this many bytes.
  static size_t spareBytes();
  // Past this many strings, only those drawn in the last two frames are kept.
  static size_t capacity();
  // Faces open for drawing (one per pixel size and weight, the least used closed past a cap).
  size_t faceCount() const { return fonts_.size(); }
  static size_t faceCapacity();

 private:
  TTF_Font* Font(int px, bool bold);
  // The one face each style keeps for measuring, set to `px` (no reopening per size).
  TTF_Font* Measurer(int px, bool bold);
  // LayOut with a face already at the size.
  // Frees the strings least recently drawn, none of the current frame, until the
  // others take at most spareBytes().
  void KeepWithinBudget();
  void Release(uint64_t serial);
  // Its texture and its bytes, before the entry is erased.
  void Free(const Rendered& r);
  static size_t BytesOf(const Rendered& r) { return static_cast<size_t>(r.width) * r.height * 4; }
  bool LayOutIn(TTF_Font* f, const std::string& text, const Fit& fit, Layout& out);
  // The size and lines `text` is drawn with in `fit`, from `px` down.
  int Choose(const std::string& text, int px, const Fit& fit, bool bold, Layout& out);
  // Takes the font lookup's answer (waiting for it) the first time; false: no text.
  bool EnsureFont();

  SDL_Renderer* renderer_;
  LogBook& log_;
  std::string fontFile_;
  long fontIndex_ = 0;
  // Open faces by (pixel size, bold), least recently used first.
  std::list<std::pair<std::pair<int, bool>, TTF_Font*>> fonts_;
  TTF_Font* measurers_[2] = {nullptr, nullptr};
  int measurerPx_[2] = {0, 0};
  std::unordered_map<std::string, Rendered> entries_;
  std::string key_;  // Get's key, spelt in place
  uint64_t frame_ = 0;
  double now_ = 0, nextSweep_ = 0;
  size_t bytes_ = 0;
  size_t drawnBytes_ = 0;  // of them, the strings drawn in the current frame
  uint64_t serials_ = 0;
  bool reportedFailure_ = false;
  bool ttfReady_ = false;
  bool fontChecked_ = false;
};

}  // namespace vel::desktop
