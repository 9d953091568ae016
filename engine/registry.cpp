#include "registry.h"

namespace vel {

TypeInfo& Registry::Ensure(std::type_index t) {
  auto it = byType_.find(t);
  if (it != byType_.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->type = t;
  info->name = t.name();  // replaced by Register for scene-facing types
  TypeInfo& ref = *info;
  byType_.emplace(t, std::move(info));
  return ref;
}

const TypeInfo* Registry::FindByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace vel

#include "engine.h"

namespace vel {

void RegisterEngineTypes(Registry& r) {
  r.Register<Image>("Image");
  r.Register<RawImage>("RawImage");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<ScrollView>("ScrollView");
  r.Register<RectMask>("RectMask");
  r.Register<Camera>("Camera");
  r.Register<Canvas>("Canvas");
  r.Register<Animator>("Animator");
  r.Register<ParticleSystem>("ParticleSystem");
  r.Register<AudioSource>("AudioSource");
  r.Register<Collider2D>("Collider2D");
}

}  // namespace vel
