// Draws the engine's objects into the letterboxed window, in the engine's drawing
// order: images (tint, fills, rotation), raw images, texts, particles, and the
// pressed look of the button under a held pointer. Everything is drawn in window
// pixels (sprites rasterised at that size, text rendered at that size), never
// drawn at design size and scaled.
//
// A frame costs what changed: each frame's draw list is compared with the last
// drawn one (damage.h) and only the rectangles that differ are drawn again, into
// the window's own pixels, which the software renderer keeps between frames; a
// frame where nothing changed draws and presents nothing. Other renderers (whose
// back buffer is undefined after a present) draw a changed frame whole.
#pragma once
#include <SDL_render.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "platform/desktop/damage.h"
#include "platform/desktop/geometry.h"
#include "platform/desktop/sprites.h"
#include "platform/desktop/text.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vel::desktop {

class Renderer {
 public:
  Renderer(Engine& engine, SDL_Renderer* renderer);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  // The renderer of the running window (capture and sprite loading reach it here).
  static Renderer* Active();

  // Draws what changed since the last drawn frame into the back buffer (not shown
  // until Present); nothing at all when nothing changed.
  void DrawFrame();
  // Shows the frame drawn since the last Present, if any.
  void Present();
  // The next frame is drawn whole: the window was resized, exposed or restored.
  void Invalidate() { whole_ = true; }
  // The frame just drawn drawn again whole from the same pieces (the same rasters,
  // nothing stepped), where pixels last between frames: what a frame drawn in
  // part is checked against.
  void RedrawWhole();
  // Every frame drawn whole, changed or not (a reference to compare with).
  bool alwaysWhole = false;
  // What the frames cost, counted since the renderer was made.
  struct Counts {
    uint64_t frames = 0;    // DrawFrame calls
    uint64_t drawn = 0;     // of them, frames that drew anything
    uint64_t whole = 0;     // of those, drawn whole
    uint64_t presents = 0;
    uint64_t draws = 0;     // drawing operations: SDL draw calls, fills and copies into the window's pixels
    uint64_t redone = 0;    // partial frames drawn again whole (a clip would have cut a drawing short)
    double areas = 0;       // the game area's share redrawn, summed over frames
  };
  const Counts& counts() const { return counts_; }
  // What the last DrawFrame redrew, in game-area pixels (empty: nothing).
  const std::vector<Box>& damage() const { return damage_; }
  // Letterbox and camera of the current window size.
  View CurrentView() const;
  View ViewOf(const Camera* camera) const;
  // What the last drawn frame showed: pointer positions are read against it.
  const View& drawnView() const { return view_; }
  // The game area of the frame as RGB rows, top first: the frame drawn and not yet
  // presented, or, when there is none, one drawn now from the current state. The
  // one read-back of the program (screenshots, scripts, the photo feature). With
  // the software renderer it runs the queued drawing: the frame is done here.
  bool ReadFrame(std::vector<uint8_t>& rgb, int& w, int& h);

  // Where a text is drawn with `q` (object units to screen pixels), whatever its
  // colour: its lines fitted to the object's box (made now if new) and their
  // rectangle in the object's units. No `rendered`: it draws nothing.
  struct PlacedText {
    const TextCache::Rendered* rendered = nullptr;
    Quad quad{0, 0, 0, 0};
  };
  // `replaces`: the serial of its rendering at the size it was drawn at before
  // (TextCache::Get).
  PlacedText PlaceText(const Text& t, const Affine2& q, uint64_t replaces = 0);

  // The button drawn pressed (the pointer is held on it), or none.
  void SetPressed(const Button* b) { pressed_ = b; }
  SpriteCache& sprites() { return sprites_; }
  TextCache& texts() { return texts_; }
  SDL_Renderer* sdl() const { return renderer_; }
  // Drawn above the scenes (the toasts, the ads; in the game area with
  // CopyToGameArea) in frames drawn whole. `overlayState` adds to `key` what
  // decides its pixels outside the game area (the banner in its strip) and says
  // whether it draws over the game area: while it does, and in the frame after,
  // frames are drawn whole.
  std::function<void(const View&)> overlay;
  std::function<bool(DrawList& key)> overlayState;
  // Output pixels kept free of the game at the window's top and bottom (the test
  // banner's strip); the game area is letterboxed in what is left.
  int reservedTop = 0, reservedBottom = 0;
  // A whole texture 1:1 with its top-left corner at (x, y) of the game area, faded by
  // `alpha`; into the window's pixels where the software renderer allows.
  void CopyToGameArea(SDL_Texture* texture, int x, int y, float alpha);
  // SDL's two steps for a scaled copy, a strip of rows at a time: `pixels` (w x h
  // ARGB8888) scaled to `whole` as SDL scales (blend::Stretch), then blitted by SDL
  // with `blend` and `mod`, inside `cut`. `bound` is SDL's clip for the copy. All in
  // target pixels. False (nothing drawn) where SDL would draw it otherwise: a side
  // under 2 pixels, or cut by `bound` inside the target.
  // True when SDL scales the whole of a copy to `whole` with clip `bound` (target pixels).
  static bool ScaledWhole(const SDL_Rect& whole, const SDL_Rect& bound, int targetW, int targetH);
  static bool BlitScaled(const uint32_t* pixels, int pitch, int w, int h, const SDL_Rect& whole, const SDL_Rect& bound,
                         const SDL_Rect& cut, SDL_Surface* target, bool blend, SDL_Color mod,
                         std::vector<uint32_t>& scratch);

 private:
  // What a component is to the walk that lists a frame, learnt once per registered
  // type: typeid's comparison spells out type names across the module boundary,
  // six times for every component of every object, each frame.
  enum class DrawnKind : uint8_t { None, Image, Text, Raw, Particles, Mask, Button };
  DrawnKind KindOf(const Component& c);
  std::array<std::pair<const TypeInfo*, DrawnKind>, 64> kinds_{};  // by the info's address
  // What one object draws, placed: `q` maps its units to screen pixels.
  struct Item {
    GameObject* object;
    Affine2 q;
    Color tint;
    const Image* image;
    const RawImage* raw;
    const Text* text;
    const ParticleSystem* particles;
    int clip;  // index into clips_, -1 when nothing clips it
    bool masked;  // its picture lies wholly outside that clip: not drawn
  };
  // The main camera, looked up again (a walk of every scene) only when the one
  // found last is gone, inactive or untagged or the scenes loaded changed.
  const Camera* FrameCamera();
  Ref<Camera> camera_;
  std::vector<Scene*> cameraScenes_;
  // The rectangle an image fills in its object's units (preserveAspect applied).
  static bool ImageRect(const Image& img, float& w, float& h);
  // The objects to draw, placed, in drawing order (items_, clips_).
  void Collect(const Affine2& toScreen);
  // This frame's draw list (next_) from items_: boxes and keys.
  void ListItems(const Affine2& toScreen);
  // Draws the part `d` of the game area (all of it when `whole`) from items_ and
  // their `list`. True when an item that must be drawn whole was cut by `d`.
  bool DrawArea(const Box& d, bool whole, DrawList& list);
  // The black bars around the game area, into the window's pixels.
  void DrawBars();
  // A drawing operation: counted; one SDL draws marks the item as drawn whole only.
  void Drew(bool sdl) {
    ++counts_.draws;
    if (sdl) sdlQueued_ = sdlDrawn_ = true;
  }
  std::vector<SDL_Rect> clips_;      // screen rectangles of the masks met this frame
  std::vector<int> clipAtDepth_;     // the clip in force at each depth of the walk
  // A texture and the part of its picture it holds: sprite rasters keep only their
  // visible pixels, so `part` is a rectangle of the fullW x fullH picture.
  struct Tex {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // copied without blending when drawn at full alpha
    int fullW = 0, fullH = 0;
    SDL_Rect part{0, 0, 0, 0};
    bool opaqueInside = false;  // opaque but maybe the last column and row
    bool cropped() const { return part.w > 0 && (part.w != fullW || part.h != fullH); }
  };
  static Tex TexOf(const SpriteTexture& st);
  void DrawImage(const Image& img, const Affine2& q, Color tint);
  void DrawRawImage(const RawImage& img, const Affine2& q, Color tint);
  static bool TextShows(const Text& t, Color tint);
  // PlaceText for a frame drawn: while a text's scale changes from frame to frame
  // it keeps the rendering of the scale it last held.
  PlacedText PlaceDrawnText(const Text& t, const Affine2& q);
  struct TextScale {
    uint64_t frame = 0;           // the last frame it was placed in
    float lastX = 0, lastY = 0;   // its scale then
    float madeX = 0, madeY = 0;   // the scale of the rendering it is drawn from
    uint64_t rendered = 0;        // and that rendering's serial
  };
  std::unordered_map<const Text*, TextScale> textScales_;
  void DrawText(const Text& t, const PlacedText& placed, const Affine2& q, Color tint);
  void DrawParticles(const ParticleSystem& p, const Affine2& q, Color tint);
  // A textured part of an object's rectangle (`q` maps its units to screen pixels).
  // Axis-aligned quads of whole textures go through RenderCopy (filtered, fast); the
  // rest through RenderGeometry. `snap` puts pixel-exact textures (text) on whole pixels.
  void DrawQuad(const Tex& t, const Affine2& q, Quad quad, Color c, bool snap = false);
  // Narrows `quad` (its picture coordinates) to what a cropped texture holds, in that
  // texture's coordinates; false when it holds none of it.
  static bool ClipToPart(Quad& quad, const Tex& t);
  void DrawFan(const Tex& t, const Affine2& q, float w, float h, float amount, Color c);

  // The software renderer draws into the window's pixels, which SDL's C blitters
  // blend slowly: whole-pixel copies of textures and plain fills are done here
  // (blend.h) instead, SDL's queue flushed first so the order holds.
  // The opaque part (in game-area pixels) of a first item that is an opaque picture
  // drawn 1:1: the background fill can leave it out.
  bool OpaqueCover(SDL_Rect& r);
  uint32_t* FramePixel(int x, int y) const;
  int FrameStride() const;
  // Cuts a rectangle of the game area to the part being drawn and the clip in
  // force; false when nothing is left.
  bool ClipToFrame(SDL_Rect& r) const;
  void DirectFill(SDL_Rect r, SDL_Color c);
  // The keyboard focus ring around a button: its four edges.
  void FocusRing(const GameObject& g, const Affine2& toScreen, SDL_Rect edges[4]) const;
  void DrawFocusRing(const GameObject& g, const Affine2& toScreen);
  // A texture copied 1:1 with its top-left corner at (x, y) of the game area; false
  // when it cannot be done here (SDL draws it).
  bool DirectCopy(const Tex& t, int x, int y, SDL_Color c);
  // Cuts `r` (game-area pixels) to the frame and locks `texture` to be drawn there
  // directly, SDL's queue flushed first.
  enum class Direct { Hidden, Failed, Locked };
  Direct LockDirect(SDL_Texture* texture, SDL_Rect& r, void*& pixels, int& pitch);
  // A whole texture scaled into `to` (game-area pixels, upright) as SDL's software
  // renderer draws it, without the scratch surface of the drawn size SDL makes
  // for every scaled copy (6 MB for a full-window background, each frame); false
  // when it cannot be done here.
  bool DirectScaled(const Tex& t, const SDL_FRect& to, SDL_Color c);
  std::vector<uint32_t> scaledRows_;  // a strip of a scaled copy


  Engine& engine_;
  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextCache texts_;
  View view_;
  SDL_Rect rasterArea_{0, 0, 0, 0};  // the game area the rasters were last made for
  SDL_Rect lastArea_{0, 0, 0, 0}, areaBefore_{0, 0, 0, 0};  // the last frame's, the one's before
  const Button* pressed_ = nullptr;  // compared, never followed
  bool framePending_ = false;  // between DrawFrame and Present: the back buffer holds a frame
  bool software_ = false;
  SDL_Surface* frame_ = nullptr;  // the window's pixels while a frame is drawn directly
  bool sdlQueued_ = false;        // SDL draws queued since the last flush
  bool clipOn_ = false;
  SDL_Rect clip_{0, 0, 0, 0};
  SDL_Rect area_{0, 0, 0, 0};  // the part of the game area being drawn
  uint32_t back_ = 0;          // the camera's colour, 0xAARRGGBB
  Box cover_;                  // the opaque first picture's pixels: no background under them
  Affine2 toScreen_;
  bool sdlDrawn_ = false;      // the item being drawn went through SDL
  // The last drawn frame's list and this one's; their frame-wide keys (view,
  // background, window pixels).
  DrawList drawn_, next_, drawnFrame_, nextFrame_;
  std::vector<Box> damage_;
  bool whole_ = true;  // the next frame is drawn whole
  bool overlayShown_ = false;
  bool direct_ = false;  // the last frame drew into the window's pixels, which last between frames
  // Drawn since the last present: all of it, or these rectangles.
  bool unshownWhole_ = false;
  std::vector<Box> unshown_;
  std::vector<SDL_Rect> presentRects_;
  Counts counts_;
  std::vector<Affine2> stack_;  // world matrices by depth of the walk
  std::vector<Item> items_;
  std::vector<PlacedText> placed_;  // the texts of items_, where they are drawn
  std::vector<SpriteCache::Want> wants_;
  std::vector<SDL_Vertex> fanVerts_;  // kept between frames: no allocation per fill
  std::vector<int> fanIndices_;
  std::vector<Vec2> fanPoly_, fanNext_;
};

}  // namespace vel::desktop
