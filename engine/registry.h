// Operations by name: each behaviour type registers its public operations once
// (taking nothing, an int, a float or a string). The same table serves SendMessage,
// Invoke, animation events, scene bindings and the play-script `call`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "name_hash.h"

namespace vel {

class Component;
class Behaviour;

using OpArg = std::variant<std::monostate, int, float, std::string>;

enum class ArgKind { None, Int, Float, String };

struct Op {
  ArgKind kind = ArgKind::None;
  void (*call)(Component*, const OpArg&) = nullptr;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const std::type_info* exact = nullptr;  // the address it was first made for
  // In order once registered (`SortOps`: by length, then bytes), their names one after another in
  // `opNames`: a type has a handful, and a start registers some hundreds (a map's
  // node, hash and string each, or a string moved a sort's every step).
  struct NamedOp {
    uint32_t at, length;  // the name in opNames
    vel::Op op;
  };
  std::vector<NamedOp> ops;
  std::string opNames;
  std::string_view OpName(const NamedOp& o) const { return {opNames.data() + o.at, o.length}; }
  const Op* FindOp(std::string_view op) const;
  void AddOp(std::string_view name, Op op) {
    ops.push_back({static_cast<uint32_t>(opNames.size()), static_cast<uint32_t>(name.size()), op});
    opNames.append(name);
  }
  // Puts the operations added since in order; of a name added twice, the later counts.
  void SortOps();
  // How a component of this exact type converts to the types asked of it
  // (GetComponent): the offset of the base, or kNotA; learnt from one dynamic_cast.
  static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  mutable std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> casts;
};

// Converts a loose argument to what the operation takes; false when it cannot.
bool CoerceArg(ArgKind want, const OpArg& in, OpArg& out);

namespace detail {
template <class M> struct MemberOp;
template <class C> struct MemberOp<void (C::*)()> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::None;
  template <auto M> static void Call(Component* c, const OpArg&) { (static_cast<C*>(c)->*M)(); }
};
template <class C> struct MemberOp<void (C::*)(int)> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::Int;
  template <auto M> static void Call(Component* c, const OpArg& a) {
    (static_cast<C*>(c)->*M)(std::get<int>(a));
  }
};
template <class C> struct MemberOp<void (C::*)(float)> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::Float;
  template <auto M> static void Call(Component* c, const OpArg& a) {
    (static_cast<C*>(c)->*M)(std::get<float>(a));
  }
};
template <class C> struct MemberOp<void (C::*)(const std::string&)> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::String;
  template <auto M> static void Call(Component* c, const OpArg& a) {
    (static_cast<C*>(c)->*M)(std::get<std::string>(a));
  }
};
template <class C> struct MemberOp<void (C::*)(std::string)> : MemberOp<void (C::*)(const std::string&)> {
  template <auto M> static void Call(Component* c, const OpArg& a) {
    (static_cast<C*>(c)->*M)(std::get<std::string>(a));
  }
};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeBuilder(const TypeBuilder&) = delete;
  TypeBuilder& operator=(const TypeBuilder&) = delete;
  // The operations are added in the order written and sorted once, here.
  ~TypeBuilder() { info_.SortOps(); }
  // Registers member M under `name`; M may be declared in a base class of T.
  template <auto M>
  TypeBuilder& Op(std::string_view name) {
    using Traits = detail::MemberOp<decltype(M)>;
    static_assert(std::is_base_of_v<typename Traits::Class, T>, "operation of another type");
    info_.AddOp(name, vel::Op{Traits::kind, &Thunk<M>});
    return *this;
  }

 private:
  template <auto M> static void Thunk(Component* c, const OpArg& a) {
    using Traits = detail::MemberOp<decltype(M)>;
    using C = typename Traits::Class;
    Traits::template Call<M>(static_cast<C*>(static_cast<T*>(c)), a);
  }
  TypeInfo& info_;
};

// A type's info in the registry it was last looked up in (AddComponent, once per
// component made): valid while that registry's key matches, unique per registry.
struct TypeInfoSlot {
  uint64_t registry = 0;
  const TypeInfo* info = nullptr;
};
template <class T> inline TypeInfoSlot gTypeInfoSlot;

class Registry {
 public:
  Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  // Answers from `base` what is not registered here. The base is a finished
  // registry that outlives this one and never changes (the game's types, made once
  // a process rather than once an engine); a type of it registered here again is
  // copied first.
  void Inherit(const Registry& base) { base_ = &base; }
  uint64_t key() const { return key_; }
  // Ensure through a slot kept for one type.
  const TypeInfo& Ensure(const std::type_info& t, TypeInfoSlot& slot) {
    if (slot.registry != key_) slot = {key_, &Ensure(t)};
    return *slot.info;
  }
  // Registers (or extends) type T under its scene-facing name.
  template <class T>
  TypeBuilder<T> Register(const std::string& name) {
    TypeInfo& info = Own(typeid(T), &name);
    if (info.name != name) {
      byName_.erase(info.name);
      info.name = name;
      byName_[name] = &info;
    }
    return TypeBuilder<T>(info);
  }
  // The info of a type, made on first use for unregistered types.
  const TypeInfo& Ensure(const std::type_info& t);
  const TypeInfo* FindByName(std::string_view name) const;

 private:
  // This registry's own info of a type (copied from the base when it has one);
  // one made new is known by `name` when given, else by the type's own name.
  TypeInfo& Own(const std::type_info& t, const std::string* name = nullptr);
  const TypeInfo* Known(const std::type_info& t) const;
  const Registry* base_ = nullptr;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
  // In front of byType_, whose hash reads the type's whole name: one type's
  // type_info is one object here, and another copy of it only misses this.
  std::unordered_map<const std::type_info*, const TypeInfo*> byAddress_;
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
  uint64_t key_;  // a new one whenever an answer given through a slot may change
};

}  // namespace vel
