// Pieces the menu scenes share: click sounds, the coin counter, panels with a
// dimmed backdrop, labelled buttons.
#pragma once
#include <string>
#include <vector>

#include "content/scene_kit.h"

namespace vel::content {

namespace nav {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.36f, 0.09f, 0.3f, 1};
constexpr Color kDim{0, 0, 0, 0.55f};

std::vector<AudioSource*> ClickSounds(SceneKit& kit, GameObject* parent);
// A full-screen background picture.
GameObject* Backdrop(SceneKit& kit, GameObject* canvas, const std::string& sprite);
// The start of every menu scene: the hub's links, a canvas and its background.
GameObject* MenuCanvas(SceneKit& kit, const std::string& backdrop);
// A round button with an icon on it that lets taps through to the button.
GameObject* RoundButton(SceneKit& kit, GameObject* parent, const std::string& name, const std::string& icon, Vec2 pos,
                        float size = 160);
// A button with a text on it.
GameObject* TextButton(SceneKit& kit, GameObject* parent, const std::string& name, const std::string& sprite,
                       Vec2 pos, Vec2 size, const std::string& label, int fontSize = 56);
// The coin counter of the top bar; returns its text.
vel::Text* CoinCounter(SceneKit& kit, GameObject* parent, Vec2 pos);
// A hidden pop-up: a dimmed full-screen backdrop that takes taps, a panel and a title.
// Returns the pop-up root; `body` receives the panel to put content on.
// The "challenge unlocked" announcement (hidden), shown by the hub and the free list.
GameObject* ChallengeUnlockedPanel(SceneKit& kit, GameObject* canvas);
GameObject* Popup(SceneKit& kit, GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                  GameObject** body, bool active = false);
// A close cross at the panel's top-right corner.
GameObject* CloseCross(SceneKit& kit, GameObject* body, const std::string& name, Vec2 panelSize);
// A PanelSwitch for `target` on `host`, for controls that only show or hide it.
Component* Switch(GameObject* host, GameObject* target);
// The object that feeds the ad hub's links from the settings table.
void AddHubSettings(Scene& s);
// A horizontal fill bar; returns the fill image.
vel::Image* FillBar(SceneKit& kit, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                    float fill = 0);

// The game's logo with its name written on the ribbon.
GameObject* Logo(SceneKit& kit, GameObject* parent, Vec2 pos, Vec2 size);
// A gentle looping scale pulse between `low` and 1, `period` seconds a round trip.
void Pulse(GameObject* g, float low = 0.9f, float period = 1.6f);

}  // namespace nav
}  // namespace vel::content
