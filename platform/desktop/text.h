// Text through SDL_ttf with one face for everything: SDL_ttf has no glyph
// fallback and the rank titles are Chinese, so the face is the CJK one fontconfig
// answers for ":lang=zh-cn" (or $VELMIRA_FONT). Rendered strings are cached as
// white textures and tinted when drawn, so colour fades never re-render; entries
// not drawn for a while are evicted.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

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
    uint64_t lastUsed = 0;
  };

  TextCache(SDL_Renderer* renderer, LogBook& log);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  bool hasFont() { return EnsureFont(); }

  // `text` at `px` pixels, wrapped at `wrapPx` pixels (0: only at line breaks), lines
  // aligned by `align`; null when there is nothing to draw or no font.
  const Rendered* Get(const std::string& text, int px, int wrapPx, bool bold, Align align);
  // Ends a frame: evicts strings that were not drawn for a while.
  void EndFrame();
  size_t size() const { return entries_.size(); }

 private:
  TTF_Font* Font(int px, bool bold);
  // Takes the font lookup's answer (waiting for it) the first time; false: no text.
  bool EnsureFont();

  SDL_Renderer* renderer_;
  LogBook& log_;
  std::string fontFile_;
  long fontIndex_ = 0;
  // Open faces by (pixel size, bold), least recently used first.
  std::list<std::pair<std::pair<int, bool>, TTF_Font*>> fonts_;
  std::unordered_map<std::string, Rendered> entries_;
  uint64_t frame_ = 0;
  bool reportedFailure_ = false;
  bool ttfReady_ = false;
  bool fontChecked_ = false;
};

}  // namespace vel::desktop
