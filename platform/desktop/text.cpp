// Font discovery (fontconfig) and the cache of rendered strings.
#include "platform/desktop/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <future>

namespace vel::desktop {

namespace {
// Pop-in tweens walk through many sizes: faces are resized. One a style (regular,
// bold): each face more held a quarter of a megabyte at the window's peak.
constexpr size_t kMaxOpenFaces = 2;
// Seconds of the engine's real time a string may go undrawn: time, not frames, so a
// run that draws only now and then (a play script's pictures) keeps no more.
constexpr double kEvictAfter = 3;
constexpr double kSweepEvery = 1;
constexpr size_t kMaxEntries = 1024;
constexpr size_t kSpareBytes = 2u << 20;  // a few paragraphs, hundreds of labels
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
  for (TTF_Font* f : measurers_)
    if (f) TTF_CloseFont(f);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::Font(int px, bool bold) {
  auto key = std::make_pair(px, bold);
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
    if (it->first == key) {
      fonts_.splice(fonts_.end(), fonts_, it);
      return it->second;
    }
  // Each open face holds its own copy of the font's tables (a few hundred KB for
  // the CJK face): past the cap, the least used face of the style takes the size.
  if (fonts_.size() >= kMaxOpenFaces)
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->first.second == bold && TTF_SetFontSize(it->second, px) == 0) {
        it->first = key;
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

// ---- fitting ----------------------------------------------------------------------

namespace {
// Bytes of the UTF-8 character that starts at s[i] (1 for a stray byte).
size_t CharLen(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size() - i);
}
// The start of the character before byte `end`.
size_t Back(const std::string& s, size_t end) {
  size_t i = end;
  while (i > 0 && (static_cast<unsigned char>(s[--i]) & 0xC0) == 0x80) {
  }
  return i;
}
// The byte after the first `n` characters from `from`.
size_t Advance(const std::string& s, size_t from, int n) {
  while (n-- > 0 && from < s.size()) from += CharLen(s, from);
  return from;
}
// Chinese, Japanese and full-width text breaks between any two characters.
bool IsWide(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0xE2 || CharLen(s, i) < 3) return false;
  uint32_t cp = c >= 0xF0 ? 0x10000 : (static_cast<uint32_t>(c & 0x0F) << 12) |
                                          (static_cast<uint32_t>(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
  return cp >= 0x2E80;
}
int Width(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}
// The height SDL_ttf's line-broken rendering gives `n` lines: the first a whole
// row (the taller of the face's height and its line spacing), the rest a spacing each.
int LinesHeight(TTF_Font* f, size_t n) {
  const int skip = TTF_FontLineSkip(f);
  return std::max(TTF_FontHeight(f), skip) + static_cast<int>(n - 1) * skip;
}
void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}
// Greedy lines of one paragraph no wider than `boxW`: broken at spaces or between
// wide characters, inside a word only when the word alone is wider.
void BreakLines(TTF_Font* f, const std::string& para, int boxW, std::vector<std::string>& lines) {
  size_t pos = 0;
  if (para.empty()) lines.emplace_back();
  while (pos < para.size()) {
    std::string rest = para.substr(pos);
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(f, rest.c_str(), boxW, &extent, &count) != 0) count = static_cast<int>(rest.size());
    size_t end = Advance(rest, 0, count);
    if (end >= rest.size()) {
      lines.push_back(rest);
      break;
    }
    size_t cut = 0;
    for (size_t i = end; i > 0 && !cut; i = Back(rest, i)) {
      size_t before = Back(rest, i);
      if (rest[i] == ' ' || rest[before] == ' ' || IsWide(rest, before) || IsWide(rest, i)) cut = i;
    }
    if (!cut) cut = std::max(end, CharLen(rest, 0));
    std::string line = rest.substr(0, cut);
    TrimRight(line);
    if (!line.empty()) lines.push_back(line);  // leading spaces alone make no line
    pos += cut;
    while (pos < para.size() && para[pos] == ' ') ++pos;
  }
}
}  // namespace

TTF_Font* TextCache::Measurer(int px, bool bold) {
  TTF_Font*& f = measurers_[bold ? 1 : 0];
  int& at = measurerPx_[bold ? 1 : 0];
  if (!f) {
    f = TTF_OpenFontIndex(fontFile_.c_str(), px, fontIndex_);
    if (!f) return nullptr;
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    at = px;
  }
  if (at != px && TTF_SetFontSize(f, px) == 0) at = px;
  return at == px ? f : nullptr;
}

bool TextCache::LayOut(const std::string& text, int px, const Fit& fit, bool bold, Layout& out) {
  return EnsureFont() && LayOutIn(Measurer(px, bold), text, fit, out);
}

bool TextCache::LayOutIn(TTF_Font* f, const std::string& text, const Fit& fit, Layout& out) {
  out = {};
  if (!f) return false;
  for (size_t start = 0;;) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (fit.wrap && fit.boxW > 0)
      BreakLines(f, para, fit.boxW, out.lines);
    else
      out.lines.push_back(para);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (const std::string& l : out.lines) out.width = std::max(out.width, Width(f, l));
  out.height = LinesHeight(f, out.lines.size());
  return true;
}

int TextCache::Choose(const std::string& text, int px, const Fit& fit, bool bold, Layout& out) {
  auto fits = [&](const Layout& l) {
    return (fit.boxW <= 0 || l.width <= fit.boxW) && (fit.boxH <= 0 || l.height <= fit.boxH);
  };
  // At the asked size (and at the minimum, below) with the face that draws it: its
  // glyphs are then at hand for drawing; the sizes between go through the measurer.
  if (!LayOutIn(Font(px, bold), text, fit, out)) return 0;
  if (fits(out)) return px;
  int lo = std::clamp(fit.minPx, 1, px);
  // A box lower than one line at the minimum still gets its line, smaller.
  auto lineFits = [&](int s) {
    TTF_Font* f = Measurer(s, bold);
    return f && LinesHeight(f, 1) <= fit.boxH;
  };
  if (fit.boxH > 0 && !lineFits(lo)) {
    int a = 1, b = lo;
    while (a < b) {
      int m = (a + b + 1) / 2;
      lineFits(m) ? a = m : b = m - 1;
    }
    lo = a;
  }
  // The largest size that fits whole (a smaller size never needs more room).
  int a = lo - 1, b = px - 1;
  Layout best;
  while (a < b) {
    int m = (a + b + 1) / 2;
    Layout l;
    if (LayOut(text, m, fit, bold, l) && fits(l)) {
      a = m;
      best = std::move(l);
    } else {
      b = m - 1;
    }
  }
  if (a >= lo) {
    out = std::move(best);
    return a;
  }
  // Nothing fits whole: the minimum size, the lines the box holds, and an ellipsis
  // where text was left out.
  TTF_Font* f = Font(lo, bold);
  if (!LayOutIn(f, text, fit, out)) return 0;
  const int skip = std::max(1, TTF_FontLineSkip(f)), lineH = LinesHeight(f, 1);
  size_t keep = out.lines.size();
  if (fit.boxH > 0) keep = std::min(keep, static_cast<size_t>(1 + std::max(0, fit.boxH - lineH) / skip));
  const bool dropped = keep < out.lines.size();
  out.lines.resize(keep);
  const std::string ellipsis = TTF_GlyphIsProvided32(f, 0x2026) ? "\u2026" : "...";
  const int ellipsisW = Width(f, ellipsis);
  for (size_t i = 0; i < out.lines.size(); ++i) {
    std::string& line = out.lines[i];
    bool last = i + 1 == out.lines.size();
    if (!(dropped && last) && (fit.boxW <= 0 || Width(f, line) <= fit.boxW)) continue;
    int extent = 0, count = 0;
    int room = fit.boxW > 0 ? fit.boxW - ellipsisW : 1 << 30;
    if (room <= 0 || TTF_MeasureUTF8(f, line.c_str(), room, &extent, &count) != 0) count = 0;
    line.resize(Advance(line, 0, count));
    TrimRight(line);
    while (!line.empty() && fit.boxW > 0 && Width(f, line + ellipsis) > fit.boxW) {
      line.resize(Back(line, line.size()));
      TrimRight(line);
    }
    line = fit.boxW <= 0 || ellipsisW <= fit.boxW ? line + ellipsis : std::string();
    out.cut = true;
  }
  out.width = 0;
  for (const std::string& l : out.lines) out.width = std::max(out.width, Width(f, l));
  out.height = LinesHeight(f, out.lines.size());
  return lo;
}

// ---- rendering ---------------------------------------------------------------------

const TextCache::Rendered* TextCache::Get(const std::string& text, int px, const Fit& fit, bool bold, Align align,
                                          uint64_t replaces) {
  if (text.empty() || px < 1 || !EnsureFont()) return nullptr;
  px = std::min(px, 512);
  // Every string drawn asks each frame: the key is spelt into one buffer, not a
  // handful of temporaries.
  std::string& key = key_;
  key.assign(text);
  key += '\x1f';
  auto number = [&](int v) {
    char digits[16];
    key.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
  };
  number(px), key += ',', number(fit.boxW), key += 'x', number(fit.boxH), key += ',', number(fit.minPx);
  key += fit.wrap ? 'w' : 'n';
  key += bold ? 'b' : 'r';
  key += static_cast<char>('0' + static_cast<int>(align));
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (replaces && replaces != it->second.serial) Release(replaces);
    if (it->second.lastUsed != frame_) drawnBytes_ += BytesOf(it->second);
    it->second.lastUsed = frame_;
    it->second.lastDrawnAt = now_;
    return &it->second;
  }
  if (replaces) Release(replaces);  // before the new one is made, not beside it
  Layout layout;
  int size = Choose(text, px, fit, bold, layout);
  std::string joined;
  for (size_t i = 0; i < layout.lines.size(); ++i) joined += (i ? "\n" : "") + layout.lines[i];
  if (joined.find_first_not_of('\n') == std::string::npos) return nullptr;
  TTF_Font* f = size > 0 ? Font(size, bold) : nullptr;
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                             : align == Align::Right  ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER);
  // The lines are already broken: SDL_ttf only breaks at the line breaks (0).
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, joined.c_str(), SDL_Color{255, 255, 255, 255}, 0);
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
  r.px = size;
  r.cut = layout.cut;
  r.lastUsed = frame_;
  r.lastDrawnAt = now_;
  r.serial = ++serials_;
  SDL_QueryTexture(t, nullptr, nullptr, &r.width, &r.height);
  bytes_ += BytesOf(r);
  drawnBytes_ += BytesOf(r);
  const Rendered* made = &entries_.emplace(key, r).first->second;
  if (bytes_ - drawnBytes_ > kSpareBytes) KeepWithinBudget();
  return made;
}

void TextCache::KeepWithinBudget() {
  std::vector<std::pair<uint64_t, const std::string*>> idle;
  for (const auto& [key, r] : entries_)
    if (r.lastUsed != frame_) idle.emplace_back(r.lastUsed, &key);
  std::sort(idle.begin(), idle.end());
  for (const auto& [used, key] : idle) {
    if (bytes_ - drawnBytes_ <= kSpareBytes) break;
    auto it = entries_.find(*key);
    Free(it->second);
    entries_.erase(it);
  }
}

void TextCache::Free(const Rendered& r) {
  bytes_ -= BytesOf(r);
  SDL_DestroyTexture(r.texture);
}

void TextCache::Release(uint64_t serial) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& kv) { return kv.second.serial == serial; });
  if (it == entries_.end() || it->second.lastUsed == frame_) return;
  Free(it->second);
  entries_.erase(it);
}

size_t TextCache::capacity() { return kMaxEntries; }
size_t TextCache::spareBytes() { return kSpareBytes; }
size_t TextCache::faceCapacity() { return kMaxOpenFaces; }

void TextCache::EndFrame(double now) {
  ++frame_;
  now_ = now;
  drawnBytes_ = 0;
  const bool over = entries_.size() > kMaxEntries;
  if (now < nextSweep_ && !over) return;
  nextSweep_ = now + kSweepEvery;
  // Over the cap, keep only what was drawn this frame or the last.
  const uint64_t keepFrame = over && frame_ >= 2 ? frame_ - 2 : 0;
  std::erase_if(entries_, [&](auto& kv) {
    if (kv.second.lastUsed >= keepFrame && kv.second.lastDrawnAt >= now - kEvictAfter) return false;
    Free(kv.second);
    return true;
  });
}

}  // namespace vel::desktop
