// JSON text read as a stream of events, without building a document: for the
// files every start reads (the art and sound manifests), where a parser that
// builds nothing and goes through the text once is most of the cost.
//
// The grammar is strict JSON as nlohmann's parser takes it: one value, optionally
// behind a UTF-8 byte-order mark, nothing after it but white space (up to the end
// or a 0 byte, which ends the text there as for nlohmann); strings of
// valid UTF-8 with JSON's escapes (surrogate pairs whole); numbers in JSON's form.
// Nesting is kept on a heap stack, so no input reaches the call stack.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vel {

class JsonEvents {
 public:
  enum class Scalar { Number, Other };  // Other: a string, true, false or null
  virtual ~JsonEvents() = default;
  virtual void Open(bool object) = 0;
  virtual void Close() = 0;
  // A member's name (unescaped), before its value.
  virtual void Key(std::string& name) = 0;
  // `number` is the value of a Number, 0 otherwise.
  virtual void Value(Scalar kind, double number) = 0;
};

// False when `text` is not one JSON value; the events up to the fault were sent.
bool ReadJsonEvents(std::string_view text, JsonEvents& events);

// The same reading for a handler known when compiled, its calls made directly:
// Open(bool), Close(), Key(std::string_view) (valid until the next event: a view
// of `text` itself unless the name had escapes), Value(JsonEvents::Scalar, double).
template <class Handler>
bool ReadJsonEventsTo(std::string_view text, Handler& events);

namespace json_detail {

struct ByteSet {
  bool at[256] = {};
};
// Bytes a string holds as they are: no quote, backslash, control or non-ASCII byte.
inline constexpr ByteSet kPlain = [] {
  ByteSet t;
  for (int c = 0x20; c < 0x80; ++c) t.at[c] = c != '"' && c != '\\';
  return t;
}();
// JSON's white space; a manifest is half indentation.
inline constexpr ByteSet kSpace = [] {
  ByteSet t;
  for (char c : {' ', '\n', '\r', '\t'}) t.at[static_cast<unsigned char>(c)] = true;
  return t;
}();

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  void SkipByteOrderMark() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }
  // Most runs are one byte (after a colon) or an indentation (after a line's end).
  void SkipSpace() {
    if (p_ == end_ || !kSpace.at[static_cast<unsigned char>(*p_)]) return;
    ++p_;
#if defined(__SSE2__)
    while (end_ - p_ >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
      const __m128i space = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(space)) & 0xFFFFu;
      if (other) {
        p_ += __builtin_ctz(other);
        return;
      }
      p_ += 16;
    }
#endif
    while (p_ < end_ && kSpace.at[static_cast<unsigned char>(*p_)]) ++p_;
  }
  // Past the bytes a string holds as they are (see kPlain), sixteen at a time.
  void SkipPlain() {
#if defined(__SSE2__)
    while (end_ - p_ >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
      // As signed bytes, below 0x20 takes the control bytes and every non-ASCII one.
      const __m128i stop = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
          _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
      if (const unsigned at = static_cast<unsigned>(_mm_movemask_epi8(stop))) {
        p_ += __builtin_ctz(at);
        return;
      }
      p_ += 16;
    }
#endif
    while (p_ < end_ && kPlain.at[static_cast<unsigned char>(*p_)]) ++p_;
  }
  // A 0 byte ends the text as its end does (nlohmann's reading, which the
  // manifests were always read with).
  bool AtEnd() const { return Peek() == '\0'; }
  // The next byte, or 0 at the end (a 0 byte in the text is no JSON either).
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  bool Take(char c) {
    if (Peek() != c || p_ == end_) return false;
    ++p_;
    return true;
  }
  template <size_t N>
  bool Word(const char (&w)[N]) {
    constexpr size_t n = N - 1;
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
    p_ += n;
    return true;
  }

  // A string at the opening quote: `view` is its text, unescaped into
  // `scratch` only when it has escapes or non-ASCII characters.
  bool String(std::string& scratch, std::string_view& view) {
    if (!Take('"')) return false;
    const char* run = p_;
    SkipPlain();
    if (p_ < end_ && *p_ == '"') {
      view = std::string_view(run, static_cast<size_t>(p_ - run));
      ++p_;
      return true;
    }
    scratch.assign(run, p_);
    for (;;) {
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        view = scratch;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!Escape(scratch)) return false;
      } else if (!Utf8(scratch)) {
        return false;
      }
      run = p_;
      SkipPlain();
      scratch.append(run, p_);
    }
  }

  // A number in JSON's form, the nearest double; one too large for a double is
  // refused, one too small reads as (nearly) 0, a whole -0 as 0.
  bool Number(double& v) {
    const char* start = p_;
    const bool minus = Take('-');
    if (Take('0')) {
    } else if (Peek() >= '1' && Peek() <= '9') {
      Digits();
    } else {
      return false;
    }
    const char* digitsEnd = p_;
    bool whole = true;
    if (Take('.')) {
      if (!Digits()) return false;
      whole = false;
    }
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
      whole = false;
    }
    // Most numbers of the manifests are whole and short: exact as an integer.
    const char* digits = start + (minus ? 1 : 0);
    if (whole && digitsEnd - digits <= 15) {
      long long n = 0;
      for (const char* d = digits; d < digitsEnd; ++d) n = n * 10 + (*d - '0');
      v = minus ? -double(n) : double(n);
      if (v == 0) v = 0;
      return true;
    }
    auto [end, ec] = std::from_chars(start, p_, v);
    if (ec != std::errc() || end != p_) {
      const std::string copy(start, p_);  // out of range: strtod says which way
      v = std::strtod(copy.c_str(), nullptr);
    }
    if (whole && v == 0) v = 0;
    return std::isfinite(v);
  }

 private:
  bool Digits() {
    const char* start = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != start;
  }

  bool Hex4(unsigned& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      unsigned d = c >= '0' && c <= '9' ? unsigned(c - '0')
                   : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                   : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                          : 16u;
      if (d == 16) return false;
      out = out << 4 | d;
    }
    return true;
  }

  // At a backslash.
  bool Escape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a second half alone
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      unsigned low = 0;
      if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
  }

  // One character of two to four bytes, well formed (no overlong forms, no
  // surrogates, nothing past U+10FFFF).
  bool Utf8(std::string& out) {
    const auto* u = reinterpret_cast<const unsigned char*>(p_);
    const size_t left = static_cast<size_t>(end_ - p_);
    auto in = [&](size_t i, unsigned lo, unsigned hi) { return i < left && u[i] >= lo && u[i] <= hi; };
    size_t n = 0;
    if (u[0] >= 0xC2 && u[0] <= 0xDF) n = in(1, 0x80, 0xBF) ? 2 : 0;
    else if (u[0] == 0xE0) n = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if ((u[0] >= 0xE1 && u[0] <= 0xEC) || u[0] == 0xEE || u[0] == 0xEF) n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (u[0] == 0xED) n = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    else if (u[0] == 0xF0) n = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (u[0] >= 0xF1 && u[0] <= 0xF3) n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    else if (u[0] == 0xF4) n = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (!n) return false;
    out.append(p_, n);
    p_ += n;
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace json_detail

template <class Handler>
bool ReadJsonEventsTo(std::string_view text, Handler& events) {
  json_detail::Reader r(text);
  r.SkipByteOrderMark();
  std::string open;  // the containers around the next value, innermost last: '{' or '['
  std::string scratch;
  std::string_view view;
  // A member's name and its colon, at the name's quote.
  auto key = [&] {
    r.SkipSpace();
    if (!r.String(scratch, view)) return false;
    r.SkipSpace();
    if (!r.Take(':')) return false;
    events.Key(view);
    return true;
  };
  for (;;) {
    r.SkipSpace();
    const char c = r.Peek();
    if (c == '{' || c == '[') {
      r.Take(c);
      const bool object = c == '{';
      events.Open(object);
      r.SkipSpace();
      if (r.Take(object ? '}' : ']')) {
        events.Close();
      } else {
        open.push_back(c);
        if (object && !key()) return false;
        continue;  // the first member's value
      }
    } else if (c == '"') {
      if (!r.String(scratch, view)) return false;
      events.Value(JsonEvents::Scalar::Other, 0);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      double v = 0;
      if (!r.Number(v)) return false;
      events.Value(JsonEvents::Scalar::Number, v);
    } else if (r.Word("true") || r.Word("false") || r.Word("null")) {
      events.Value(JsonEvents::Scalar::Other, 0);
    } else {
      return false;
    }
    // After a value: the next member, or the ends of the containers it closes.
    for (;;) {
      r.SkipSpace();
      if (open.empty()) return r.AtEnd();
      const bool object = open.back() == '{';
      if (r.Take(',')) {
        if (object && !key()) return false;
        break;
      }
      if (!r.Take(object ? '}' : ']')) return false;
      open.pop_back();
      events.Close();
    }
  }
}

}  // namespace vel
