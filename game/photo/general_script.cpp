#include "game/photo/general_script.h"

namespace vel::game {

void GeneralScript::Awake() {
  auto& slot = Engine::Current().InstanceSlot<GeneralScript>();
  if (!slot) slot = this;  // a second instance stays unregistered
}

void GeneralScript::OnDestroy() {
  auto& slot = Engine::Current().InstanceSlot<GeneralScript>();
  if (slot == this) slot = nullptr;
}

void GeneralScript::Record(std::string call) {
  Debug::Log("Photo: " + call);
  calls.push_back(std::move(call));
}

static std::string Objects(GameObject* hide, GameObject* show) {
  std::string s;
  if (hide) s += " hide " + hide->name;
  if (show) s += " show " + show->name;
  return s;
}

void GeneralScript::TakeScreenShot(GameObject* hide, GameObject* show) {
  Record("TakeScreenShot" + Objects(hide, show));
}
void GeneralScript::TakeAutoScreenShot(GameObject* hide, GameObject* show) {
  Record("TakeAutoScreenShot" + Objects(hide, show));
}
void GeneralScript::ShareAutoImage() { Record("ShareAutoImage"); }

void RegisterPhotoBehaviours(Registry& r) {
  r.Register<GeneralScript>("GeneralScript").Op<&GeneralScript::ShareAutoImage>("ShareAutoImage");
}

}  // namespace vel::game
