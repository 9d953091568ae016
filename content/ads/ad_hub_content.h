// The ad hub of the run and what sits with it, with the values a designer sets:
// the ad ids, the banner place, the excluded device models, the cross-promotion
// panel. The game's set-up makes it once, in the persistent scene.
#pragma once

namespace vel::content {

// Makes the hub (AssignAdIds_Vek::Create) with its adapters, initialiser, checks,
// request services and the cross-promotion panel. Call as the current engine.
void MakeAdHub();

}  // namespace vel::content
