// Small promotion pieces of the scenes: panels shown in turn, a link button, and
// two placeholders that only hide themselves.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// Each start in the run shows the next of (at least) three panels: 1, 2, 0, 1, ...
class CrossPromotionImages : public Behaviour {
 public:
  std::vector<GameObject*> CPImages;
  static int& num() { return Engine::Current().Service<Counter>().value; }
  void Start() override;
  void ShowNext();

 private:
  struct Counter {
    int value = 0;
  };
};

class CrossPromotionObj : public Behaviour {
 public:
  std::string url;
  void CrossPromtionInvoke();
};

class MoreGamesForCrossPromo_Vek : public Behaviour {
 public:
  void Start() override { gameObject()->SetActive(false); }
};

class LoadScreenWithNativeAd_Vek : public Behaviour {
 public:
  void Start() override { gameObject()->SetActive(false); }
};

void RegisterCrossPromoBehaviours(Registry& r);

}  // namespace vel::game
