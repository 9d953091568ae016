// Operations by name and the loose arguments that scene bindings, animation events
// and play scripts hand them.
#include "tests/harness/harness.h"

namespace vel {
namespace {

// Checks how the registry turns a type name and an operation name into a call on a component. The
// tests register member functions through chained `Op` calls, then reach them by `engine.Call`,
// `SendMessage` or `FindOp`, while `CoerceArg` fits a loose argument to the kind the operation
// wants. Target keeps what its members received, so a test can tell which member ran and with what
// value. Further tests cover a registry that inherits from another, and `GetComponent` lookups
// across base classes.
class Target : public Behaviour {
 public:
  int hits = 0, number = 0;
  float amount = 0;
  std::string word;
  void Hit() { ++hits; }
  void Number(int v) { number = v; }
  void Amount(float v) { amount = v; }
  void Word(const std::string& v) { word = v; }
};
class Derived : public Target {};

// A conversion either keeps the value or is refused. The whole string has to parse, so "12x" and
// "1.5" are no Int, 99999999999 exceeds a 32-bit int, and 2.5f is not cut to 2. An operation
// without a parameter accepts 5 and drops it, leaving `std::monostate`.
TEST(ArgumentCoercion, LooseArgumentsFitWhatTheOperationTakes) {
  struct Case {
    ArgKind want;
    OpArg in;
    bool fits;
    OpArg out;
  } cases[] = {
      {ArgKind::None, 5, true, std::monostate{}},
      {ArgKind::Int, 7, true, 7},
      {ArgKind::Int, std::string("-12"), true, -12},
      {ArgKind::Int, std::string("1.5"), false, {}},
      {ArgKind::Int, std::string("12x"), false, {}},
      {ArgKind::Int, std::string("99999999999"), false, {}},
      {ArgKind::Int, 2.5f, false, {}},
      {ArgKind::Int, std::monostate{}, false, {}},
      {ArgKind::Float, 3, true, 3.f},
      {ArgKind::Float, std::string("0.25"), true, 0.25f},
      {ArgKind::Float, std::string("nan"), false, {}},
      {ArgKind::String, std::string("hi"), true, std::string("hi")},
      {ArgKind::String, 42, true, std::string("42")},
      {ArgKind::String, 1.5f, false, {}},
  };
  for (const Case& c : cases) {
    OpArg out;
    bool fits = CoerceArg(c.want, c.in, out);
    EXPECT_EQ(fits, c.fits) << "case index " << (&c - cases);
    if (fits && c.fits) {
      EXPECT_EQ(out, c.out) << "case index " << (&c - cases);
    }
  }
}

class RegistryTest : public testing::EngineTest {};

TEST_F(RegistryTest, OperationsAreFoundByTypeNameAndRunOnTheComponent) {
  engine.registry.Register<Target>("Target")
      .Op<&Target::Hit>("Hit")
      .Op<&Target::Number>("Number")
      .Op<&Target::Amount>("Amount")
      .Op<&Target::Word>("Word");
  engine.registry.Register<Derived>("Derived").Op<&Target::Hit>("Hit");  // a base-class member
  AddScene("S", [](Scene& s) { s.CreateObject("G"); });
  Load("S");
  GameObject* g = Find("G");
  auto* t = g->AddComponent<Target>();
  auto* d = g->AddComponent<Derived>();
  // Each argument differs in type from the parameter: "4" becomes the int 4, the int 2 becomes
  // 2.0f and the int 9 becomes "9".
  EXPECT_TRUE(engine.Call(t, "Number", std::string("4")));
  EXPECT_TRUE(engine.Call(t, "Amount", 2));
  EXPECT_TRUE(engine.Call(t, "Word", 9));
  EXPECT_EQ(t->number, 4);
  EXPECT_FLOAT_EQ(t->amount, 2);
  EXPECT_EQ(t->word, "9");
  EXPECT_FALSE(engine.Call(t, "Number", std::string("four")));
  EXPECT_TRUE(engine.log.Contains("Call: Target.Number does not take that argument"));
  EXPECT_FALSE(engine.Call(t, "Missing"));
  EXPECT_EQ(SendMessage(g, "Hit"), 2) << "both components answer";
  EXPECT_EQ(t->hits, 1);
  EXPECT_EQ(d->hits, 1);
  ASSERT_NE(engine.registry.FindByName("Derived"), nullptr);
  EXPECT_EQ(engine.registry.FindByName("Derived")->FindOp("Number"), nullptr)
      << "a derived type has only what it registered";
  EXPECT_EQ(engine.registry.FindByName("Nobody"), nullptr);
}

TEST(RegistryOperations, ANameRegisteredAgainRunsTheLaterMemberAndNamesNeverMix) {
  Registry r;
  // Written out of order, one name twice in a chain and once more in a later one.
  r.Register<Target>("Target")
      .Op<&Target::Word>("Word")
      .Op<&Target::Hit>("Hits")
      .Op<&Target::Number>("Hit")
      .Op<&Target::Amount>("Amount")
      .Op<&Target::Hit>("Hit");
  // `Register` for a known type extends its entry: "Amount" moves from the float member to the
  // string one, and "A" is new. Seven operations are written in all, with Hit and Amount twice,
  // which leaves five.
  r.Register<Target>("Target").Op<&Target::Word>("Amount").Op<&Target::Hit>("A");
  const TypeInfo* t = r.FindByName("Target");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ops.size(), 5u) << "each name once";
  // The kind shows which registration won: Hit would be Int if Number still held it. The absent
  // names probe near misses: a prefix (Hi), a longer name (Hitss), the empty name and one that
  // sorts after the rest (Zz).
  struct Case {
    const char* name;
    ArgKind kind;  // ArgKind::None with found false: not there
    bool found;
  } cases[] = {{"Hit", ArgKind::None, true},     {"Hits", ArgKind::None, true}, {"Amount", ArgKind::String, true},
               {"Word", ArgKind::String, true},  {"A", ArgKind::None, true},    {"Hi", ArgKind::None, false},
               {"Hitss", ArgKind::None, false}, {"", ArgKind::None, false},    {"Zz", ArgKind::None, false}};
  for (const Case& c : cases) {
    const Op* o = t->FindOp(c.name);
    EXPECT_EQ(o != nullptr, c.found) << c.name;
    if (o && c.found) {
      EXPECT_EQ(o->kind, c.kind) << c.name;
    }
  }
  Target target;
  t->FindOp("Hit")->call(&target, {});
  EXPECT_EQ(target.hits, 1) << "the later Hit, not Number";
  EXPECT_EQ(target.number, 0);
}

TEST(RegistryInheritance, AnEngineReadsTheSharedTypesAndChangesOnlyItsOwnCopy) {
  Registry base;
  base.Register<Target>("Target").Op<&Target::Hit>("Hit");
  base.Register<Derived>("Derived");
  Registry mine;
  mine.Inherit(base);
  EXPECT_EQ(&mine.Ensure(typeid(Target)), base.FindByName("Target")) << "read, not copied";
  EXPECT_EQ(mine.FindByName("Target"), base.FindByName("Target"));
  // Registering a type that so far comes from the base makes a copy in `mine` first, so the
  // pointer changes and Number lands only in the copy.
  mine.Register<Target>("Target").Op<&Target::Number>("Number");
  const TypeInfo* own = mine.FindByName("Target");
  ASSERT_NE(own, base.FindByName("Target"));
  EXPECT_EQ(&mine.Ensure(typeid(Target)), own);
  EXPECT_NE(own->FindOp("Hit"), nullptr) << "the copy keeps what the base registered";
  EXPECT_NE(own->FindOp("Number"), nullptr);
  EXPECT_EQ(base.FindByName("Target")->FindOp("Number"), nullptr) << "the base never changes";
  mine.Register<Derived>("Renamed");
  EXPECT_EQ(mine.FindByName("Derived"), nullptr) << "a type renamed here answers to its new name only";
  EXPECT_EQ(mine.FindByName("Renamed")->type, std::type_index(typeid(Derived)));
  EXPECT_NE(base.FindByName("Derived"), nullptr);
  EXPECT_EQ(mine.Ensure(typeid(int)).name, typeid(int).name()) << "unknown types are made here";
  EXPECT_EQ(base.FindByName(typeid(int).name()), nullptr);
  // A slot filled from the base follows the type once it is copied here.
  Registry other;
  other.Inherit(base);
  // The slot first remembers the base's entry. Registering Target in `other`, even without
  // operations, must make that remembered entry give way, or the caller would keep reading the
  // base's operations.
  TypeInfoSlot slot;
  EXPECT_EQ(&other.Ensure(typeid(Target), slot), base.FindByName("Target"));
  other.Register<Target>("Target");
  EXPECT_EQ(&other.Ensure(typeid(Target), slot), other.FindByName("Target"));
}

struct Extra {
  virtual ~Extra() = default;
  int tag = 7;
};
class WithExtra : public Target, public Extra {};  // Extra lies at an offset
// Each N makes a distinct component type that no object here carries, a cheap supply of lookups
// that must answer null.
template <int N> class Unrelated : public Component {};

template <int N> void ExpectNoUnrelated(GameObject* g) { EXPECT_EQ(g->GetComponent<Unrelated<N>>(), nullptr) << N; }
template <int... N> void AskUnrelated(GameObject* g, std::integer_sequence<int, N...>) {
  (ExpectNoUnrelated<N>(g), ...);
}

// The answers learnt per type must stay right as one type is asked for many others.
TEST_F(RegistryTest, GetComponentStaysRightAsATypeIsAskedForManyTypes) {
  GameObject* g = GameObject::Create("Both");
  auto* w = g->AddComponent<WithExtra>();
  auto* img = g->AddComponent<Image>();
  for (int round = 0; round < 2; ++round) {  // learnt, then answered from what was learnt
    AskUnrelated(g, std::make_integer_sequence<int, 24>{});
    EXPECT_EQ(g->GetComponent<WithExtra>(), w);
    EXPECT_EQ(g->GetComponent<Target>(), w);
    EXPECT_EQ(g->GetComponent<Behaviour>(), w);
    // The pointer to Extra differs from the one to the whole component, so a remembered answer has
    // to include the offset; without it `tag` would be read from the wrong place. The assert stops
    // a null from being dereferenced next.
    ASSERT_EQ(g->GetComponent<Extra>(), static_cast<Extra*>(w));
    EXPECT_EQ(g->GetComponent<Extra>()->tag, 7);
    EXPECT_EQ(g->GetComponent<Image>(), img);
    EXPECT_EQ(g->GetComponent<Text>(), nullptr);
    // Derived and WithExtra share the base Target, but neither is the other.
    EXPECT_EQ(g->GetComponent<Derived>(), nullptr);
  }
}

}  // namespace
}  // namespace vel
