/*
 * Walks a scene once and adds the event reporter to its canvases, its buttons and the objects
 * whose names are listed.
 */
#include "content/analytics/design_tracking.h"

#include <algorithm>

#include "game/analytics/design_events.h"

namespace vel::content {

void TrackDesignEvents(Scene& s, std::initializer_list<std::string_view> panels) {
  // One pass over each object's components: scenes have about 1,500 objects.
  s.Walk([&](GameObject* g) {
    // The reporter is added only after the loop, because adding a component changes the list being
    // read.
    bool tracked = false, panelOrButton = false;
    for (const auto& c : g->components()) {
      if (CastComponent<game::GAEvents>(c.get())) {
        tracked = true;
        break;
      }
      panelOrButton = panelOrButton || CastComponent<Canvas>(c.get()) || CastComponent<Button>(c.get());
    }
    if (tracked) return true;
    if (panelOrButton || std::find(panels.begin(), panels.end(), g->name) != panels.end())
      g->AddComponent<game::GAEvents>();
    return true;
  });
}

}  // namespace vel::content
