#include "registry.h"

#include <algorithm>
#include <cstring>

namespace vel {

namespace detail {
uint64_t registryKeys = 0;  // external: one counter for the program and its modules
}

Registry::Registry() : key_(++detail::registryKeys) {}

namespace {

// The order of a type's operations: by length, then by bytes (most names differ
// in length, so most comparisons read no name).
int CompareNames(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.empty() ? 0 : std::memcmp(a.data(), b.data(), a.size());
}

}  // namespace

const Op* TypeInfo::FindOp(std::string_view op) const {
  auto it = std::lower_bound(ops.begin(), ops.end(), op,
                             [this](const NamedOp& e, std::string_view n) { return CompareNames(OpName(e), n) < 0; });
  return it != ops.end() && OpName(*it) == op ? &it->op : nullptr;
}

void TypeInfo::SortOps() {
  // Of equal names, in the order added (a later name lies further on in opNames).
  auto before = [this](const NamedOp& a, const NamedOp& b) {
    const int c = CompareNames(OpName(a), OpName(b));
    return c != 0 ? c < 0 : a.at < b.at;
  };
  if (!std::is_sorted(ops.begin(), ops.end(), before)) std::sort(ops.begin(), ops.end(), before);
  size_t kept = 0;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (i + 1 < ops.size() && OpName(ops[i + 1]) == OpName(ops[i])) continue;
    ops[kept++] = ops[i];
  }
  ops.resize(kept);
}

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
