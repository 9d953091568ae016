// The menu screens loaded through the whole game, with the hub's controller at hand.
#pragma once
#include <string>

#include "game/navigation/main_selection.h"
#include "tests/harness/harness.h"

namespace vel::game {

class HubTest : public testing::GameTest {
 protected:
  MainSelection* Hub() { return MainSelection::Instance(); }
};

class EventListTest : public HubTest {};

}  // namespace vel::game
