#include "registry.h"

namespace vel {

namespace detail {
uint64_t registryKeys = 0;  // external: one counter for the program and its modules
}

Registry::Registry() : key_(++detail::registryKeys) {}

TypeInfo& Registry::Ensure(const std::type_info& t) {
  if (auto at = byAddress_.find(&t); at != byAddress_.end()) return *at->second;
  auto it = byType_.find(t);
  if (it == byType_.end()) {
    auto info = std::make_unique<TypeInfo>();
    info->type = t;
    info->exact = &t;
    info->name = t.name();  // replaced by Register for scene-facing types
    it = byType_.emplace(t, std::move(info)).first;
  }
  byAddress_.emplace(&t, it->second.get());
  return *it->second;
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
