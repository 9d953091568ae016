// Template members of GameObject (included by object.h).
#pragma once
#include <type_traits>
#include <typeinfo>

#include "registry.h"

namespace vel {

class Behaviour;

namespace detail {
// Update is only called on behaviours that declare their own.
template <class T, class = void> struct OwnUpdate : std::false_type {};
// An Update inherited from Behaviour keeps the type void (Behaviour::*)(), so it yields false; one
// declared in T, or in a class between the two, names that class and yields true. If &T::Update is
// ill-formed, as when it is private or overloaded, the primary template answers false.
template <class T>
struct OwnUpdate<T, std::void_t<decltype(&T::Update)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>> {};
void MarkWantsUpdate(Component* c, bool on);
}  // namespace detail

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  // The lambda captures nothing but has T compiled in, so a copy made through a Component
  // reference still has the full type.
  if constexpr (std::is_copy_constructible_v<T>) {
    static_cast<Component*>(raw)->clone_ = [](const Component& o) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(o));
    };
  }
  if constexpr (std::is_base_of_v<Behaviour, T>) detail::MarkWantsUpdate(raw, detail::OwnUpdate<T>::value);
  // Ownership moves here, which is why raw was taken earlier; clone_ and the update mark are
  // already set when Attach runs.
  Attach(std::move(c), typeid(T), gTypeInfoSlot<T>);
  return raw;
}

// dynamic_cast<T*>(c), remembered per exact type of c: a failing dynamic_cast walks
// the class tree comparing type names, and scenes ask for components in bulk.
template <class T>
T* CastComponent(Component* c) {
  const TypeInfo* info = c->type();
  if (!info) return dynamic_cast<T*>(c);
  const std::type_info* want = &typeid(T);
  if constexpr (std::is_base_of_v<Component, T>)
    if (info->exact == want) return static_cast<T*>(c);  // asked for its own type
  // Objects of one exact type share a layout, so an offset learnt from one fits all: a base found
  // 16 bytes in is c + 16 every time. Offset 0 is a valid hit, hence the separate kNotA for
  // remembered failures.
  for (const auto& [type, offset] : info->casts)
    if (type == want)
      return offset == TypeInfo::kNotA ? nullptr
                                       : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  T* t = dynamic_cast<T*>(c);
  info->casts.emplace_back(want, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : TypeInfo::kNotA);
  return t;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = CastComponent<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (auto* t = CastComponent<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object hides its whole subtree, not just itself.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  // Appends without clearing, so the recursion gathers parents before their children.
  GetComponents(out);
  for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
}

}  // namespace vel
