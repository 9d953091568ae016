// Draws the engine's objects into the letterboxed window, in the engine's drawing
// order: images (tint, fills, rotation), raw images, texts, particles, and the
// pressed look of the button under a held pointer. Everything is drawn in window
// pixels (sprites rasterised at that size, text rendered at that size), never
// drawn at design size and scaled.
#pragma once
#include <SDL_render.h>

#include <cstdint>
#include <vector>

#include "engine/engine.h"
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

  // Draws the whole frame into the back buffer (not shown until Present).
  void DrawFrame();
  void Present();
  // Letterbox and camera of the current window size.
  View CurrentView() const;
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
  PlacedText PlaceText(const Text& t, const Affine2& q);

  // The button drawn pressed (the pointer is held on it), or none.
  void SetPressed(const Button* b) { pressed_ = b; }
  SpriteCache& sprites() { return sprites_; }
  TextCache& texts() { return texts_; }
  SDL_Renderer* sdl() const { return renderer_; }
  // Drawn above the scenes each frame, in the game area (the toasts), with CopyToGameArea.
  std::function<void(const View&)> overlay;
  // Output pixels kept free of the game at the window's top and bottom (the test
  // banner's strip); the game area is letterboxed in what is left.
  int reservedTop = 0, reservedBottom = 0;
  // A whole texture 1:1 with its top-left corner at (x, y) of the game area, faded by
  // `alpha`; into the window's pixels where the software renderer allows.
  void CopyToGameArea(SDL_Texture* texture, int x, int y, float alpha);

 private:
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
  };
  // The rectangle an image fills in its object's units (preserveAspect applied).
  static bool ImageRect(const Image& img, float& w, float& h);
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
  void DrawText(const Text& t, const Affine2& q, Color tint);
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
  // Cuts a rectangle of the game area to the clip in force; false when nothing is left.
  bool ClipToFrame(SDL_Rect& r) const;
  void DirectFill(SDL_Rect r, SDL_Color c);
  // The keyboard focus ring around a button.
  void DrawFocusRing(const GameObject& g, const Affine2& toScreen);
  // A texture copied 1:1 with its top-left corner at (x, y) of the game area; false
  // when it cannot be done here (SDL draws it).
  bool DirectCopy(const Tex& t, int x, int y, SDL_Color c);

  Engine& engine_;
  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextCache texts_;
  View view_;
  const Button* pressed_ = nullptr;  // compared, never followed
  bool framePending_ = false;  // between DrawFrame and Present: the back buffer holds a frame
  bool software_ = false;
  SDL_Surface* frame_ = nullptr;  // the window's pixels while a frame is drawn directly
  bool sdlQueued_ = false;        // SDL draws queued since the last flush
  bool clipOn_ = false;
  SDL_Rect clip_{0, 0, 0, 0};
  std::vector<Affine2> stack_;  // world matrices by depth of the walk
  std::vector<Item> items_;
  std::vector<SpriteCache::Want> wants_;
  std::vector<SDL_Vertex> fanVerts_;  // kept between frames: no allocation per fill
  std::vector<int> fanIndices_;
  std::vector<Vec2> fanPoly_, fanNext_;
};

}  // namespace vel::desktop
