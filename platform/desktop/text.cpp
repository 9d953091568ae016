// Font discovery (fontconfig) and the cache of rendered strings.
#include "platform/desktop/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <future>

namespace vel::desktop {

namespace {
constexpr size_t kMaxOpenFaces = 24;     // pop-in tweens walk through many sizes
constexpr uint64_t kEvictAfter = 180;     // frames a string may go undrawn
constexpr size_t kMaxEntries = 1024;
}  // namespace

namespace {
struct FontChoice {
  bool found = false;
  std::string file;
  long index = 0;
};
std::future<FontChoice> gLookup;  // started by StartFontLookup, taken by the next TextCache
}  // namespace

void StartFontLookup() {
  if (gLookup.valid()) return;
  gLookup = std::async(std::launch::async, [] {
    FontChoice c;
    c.found = FindFont(c.file, c.index);
    return c;
  });
}

bool FindFont(std::string& file, long& index) {
  if (const char* env = std::getenv("VELMIRA_FONT"); env && *env) {
    file = env;
    index = 0;
    return true;
  }
  if (!FcInit()) return false;
  bool found = false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
  if (pat) {
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* path = nullptr;
    int idx = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
      file = reinterpret_cast<const char*>(path);
      index = idx;
      found = true;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
  }
  // Nothing else here uses fontconfig: drop its configuration and caches (a few MB).
  FcFini();
  return found;
}

TextCache::TextCache(SDL_Renderer* renderer, LogBook& log) : renderer_(renderer), log_(log) {
  if (TTF_Init() != 0) {  // counted: pairs with the TTF_Quit of the destructor
    log_.Write(std::string("Desktop: text disabled, SDL_ttf failed: ") + TTF_GetError(), LogLevel::Error);
    fontChecked_ = true;
    return;
  }
  ttfReady_ = true;
  StartFontLookup();  // answered by the first string drawn
}

bool TextCache::EnsureFont() {
  if (fontChecked_) return !fontFile_.empty();
  fontChecked_ = true;
  FontChoice c = gLookup.get();
  fontFile_ = c.file;
  fontIndex_ = c.index;
  if (!c.found) {
    log_.Write("Desktop: text disabled, fontconfig found no font for :lang=zh-cn", LogLevel::Error);
    fontFile_.clear();
    return false;
  }
  if (!Font(40, false)) {
    log_.Write("Desktop: text disabled, cannot open " + fontFile_ + ": " + TTF_GetError(), LogLevel::Error);
    fontFile_.clear();
    return false;
  }
  log_.Write("Desktop: font " + fontFile_ + " #" + std::to_string(fontIndex_));
  return true;
}

TextCache::~TextCache() {
  for (auto& [key, r] : entries_) SDL_DestroyTexture(r.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::Font(int px, bool bold) {
  auto key = std::make_pair(px, bold);
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
    if (it->first == key) {
      fonts_.splice(fonts_.end(), fonts_, it);
      return it->second;
    }
  TTF_Font* f = TTF_OpenFontIndex(fontFile_.c_str(), px, fontIndex_);
  if (!f) return nullptr;
  if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  fonts_.emplace_back(key, f);
  if (fonts_.size() > kMaxOpenFaces) {
    TTF_CloseFont(fonts_.front().second);
    fonts_.pop_front();
  }
  return f;
}

const TextCache::Rendered* TextCache::Get(const std::string& text, int px, int wrapPx, bool bold, Align align) {
  if (text.empty() || px < 1 || !EnsureFont()) return nullptr;
  px = std::min(px, 512);
  wrapPx = std::max(wrapPx, 0);
  std::string key = text;
  key += '\x1f';
  key += std::to_string(px) + ',' + std::to_string(wrapPx) + ',' + (bold ? 'b' : 'r') +
         static_cast<char>('0' + static_cast<int>(align));
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = Font(px, bold);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                             : align == Align::Right  ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrapPx));
  // Streaming ARGB, as the sprites: the software renderer reads its pixels in place.
  SDL_Texture* t = nullptr;
  if (s && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
  } else if (s) {
    t = SDL_CreateTextureFromSurface(renderer_, s);
  }
  if (s) SDL_FreeSurface(s);
  if (!t) {
    if (!reportedFailure_) {
      reportedFailure_ = true;
      log_.Write(std::string("Desktop: cannot render text: ") + SDL_GetError(), LogLevel::Error);
    }
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  Rendered r;
  r.texture = t;
  r.lastUsed = frame_;
  SDL_QueryTexture(t, nullptr, nullptr, &r.width, &r.height);
  return &entries_.emplace(std::move(key), r).first->second;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0 && entries_.size() <= kMaxEntries) return;
  uint64_t keepAfter = frame_ > kEvictAfter ? frame_ - kEvictAfter : 0;
  // Over the cap, keep only what was drawn this frame or the last.
  if (entries_.size() > kMaxEntries) keepAfter = std::max<uint64_t>(keepAfter, frame_ >= 2 ? frame_ - 2 : 0);
  std::erase_if(entries_, [&](auto& kv) {
    if (kv.second.lastUsed >= keepAfter) return false;
    SDL_DestroyTexture(kv.second.texture);
    return true;
  });
}

}  // namespace vel::desktop
