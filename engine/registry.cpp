#include "registry.h"

namespace vel {

namespace detail {
uint64_t registryKeys = 0;  // external: one counter for the program and its modules
}

Registry::Registry() : key_(++detail::registryKeys) {}

const TypeInfo* Registry::Known(const std::type_info& t) const {
  if (auto at = byAddress_.find(&t); at != byAddress_.end()) return at->second;
  if (auto it = byType_.find(t); it != byType_.end()) return it->second.get();
  return base_ ? base_->Known(t) : nullptr;
}

const TypeInfo& Registry::Ensure(const std::type_info& t) {
  if (auto at = byAddress_.find(&t); at != byAddress_.end()) return *at->second;
  const TypeInfo* info = Known(t);
  if (!info) info = &Own(t);
  byAddress_.emplace(&t, info);
  return *info;
}

TypeInfo& Registry::Own(const std::type_info& t) {
  auto it = byType_.find(t);
  if (it == byType_.end()) {
    const TypeInfo* inherited = base_ ? base_->Known(t) : nullptr;
    auto info = inherited ? std::make_unique<TypeInfo>(*inherited) : std::make_unique<TypeInfo>();
    if (!inherited) {
      info->type = t;
      info->exact = &t;
      info->name = t.name();  // replaced by Register for scene-facing types
    } else {
      byName_[info->name] = info.get();
      key_ = ++detail::registryKeys;  // slots may hold the base's info of it
    }
    it = byType_.emplace(t, std::move(info)).first;
  }
  byAddress_[&t] = it->second.get();
  return *it->second;
}

const TypeInfo* Registry::FindByName(std::string_view name) const {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  if (!base_) return nullptr;
  const TypeInfo* info = base_->FindByName(name);
  // A type registered here again answers to its name here only.
  return info && byType_.count(info->type) ? nullptr : info;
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
