#pragma once
#include <initializer_list>
#include <string_view>

#include "engine/engine.h"

namespace vel::content {

// Design events for a scene: its canvases and the named panels report opening
// and closing; every button of the scene reports its clicks (under the nearest
// panel that reports). Objects that already carry GAEvents keep theirs.
void TrackDesignEvents(Scene& s, std::initializer_list<std::string_view> panels);

}  // namespace vel::content
