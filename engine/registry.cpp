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

// Every type is registered once a process: the type's name is hashed once here.
TypeInfo& Registry::Own(const std::type_info& t, const std::string* name) {
  auto [it, made] = byType_.try_emplace(t);
  if (made) {
    const TypeInfo* inherited = base_ ? base_->Known(t) : nullptr;
    it->second = inherited ? std::make_unique<TypeInfo>(*inherited) : std::make_unique<TypeInfo>();
    TypeInfo& info = *it->second;
    if (!inherited) {
      info.type = t;
      info.exact = &t;
      if (name) {
        info.name = *name;
        byName_[info.name] = &info;
      } else {
        info.name = t.name();  // an unregistered type's log name
      }
    } else {
      byName_[info.name] = &info;
      key_ = ++detail::registryKeys;  // slots may hold the base's info of it
    }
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
