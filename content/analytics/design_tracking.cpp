#include "content/analytics/design_tracking.h"

#include <algorithm>

#include "game/analytics/design_events.h"

namespace vel::content {

void TrackDesignEvents(Scene& s, std::initializer_list<std::string_view> panels) {
  s.Walk([&](GameObject* g) {
    bool panel = g->GetComponent<Canvas>() || std::find(panels.begin(), panels.end(), g->name) != panels.end();
    if ((panel || g->GetComponent<Button>()) && !g->GetComponent<game::GAEvents>()) g->AddComponent<game::GAEvents>();
    return true;
  });
}

}  // namespace vel::content
