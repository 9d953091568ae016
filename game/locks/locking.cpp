#include "game/locks/locking.h"

#include <utility>

#include "game/dressup/dress_up.h"
#include "game/state/keys.h"

namespace vel::game {

namespace {

using C = LockCategory;

// Which events hold each category, as a bit per event (bit n for event n).
constexpr unsigned Events(std::initializer_list<int> list) {
  unsigned m = 0;
  for (int e : list) m |= 1u << e;
  return m;
}
constexpr unsigned kAll = Events({1, 2, 3, 4, 5, 6, 7, 8});

struct Row {
  C category;
  unsigned events;
  LockCategoryInfo (*name)(int event);
};

LockCategoryInfo Fixed(C c, const char* restore, const char* items, const char* locks) {
  return {c, restore, items, locks};
}

const Row kRows[] = {
    {C::Dresses, kAll, [](int) { return Fixed(C::Dresses, "UnlockDressUpItemPurchased", "AllLockedDress", "AllDressLockedimages"); }},
    {C::Skirts, kAll & ~Events({6}), [](int) { return Fixed(C::Skirts, "AllSkirtsUnlocked", "AllLockedSkirts", "AllLockedSkirtImage"); }},
    {C::Tops, kAll & ~Events({4}), [](int) { return Fixed(C::Tops, "AllTopsUnlock", "AllLockedTops", "AllLockedTopImage"); }},
    {C::Shoes, kAll, [](int) { return Fixed(C::Shoes, "AllShoesUnlocked", "AllLockedShoes", "AllLockedShoesImage"); }},
    {C::Necklaces, kAll, [](int) { return Fixed(C::Necklaces, "UnlockNeclaces", "AllLockedNeclace", "AllLockedNeclaceImage"); }},
    {C::Earrings, kAll, [](int) { return Fixed(C::Earrings, "UnlockEarings", "AllLockedEaring", "AllLockedEaringImage"); }},
    {C::Bracelets, kAll, [](int) { return Fixed(C::Bracelets, "UnlockBraclets", "AllLockedBraclet", "AllLockedBracletImage"); }},
    {C::SkinTones, kAll, [](int) { return Fixed(C::SkinTones, "UnlockSkintone", "AllSkinTone", "AllLockedSkinTone"); }},
    {C::Blushes, kAll, [](int) { return Fixed(C::Blushes, "UnlockBlushes", "AllLockedBlush", "AllLockedBlushImages"); }},
    {C::EyeShades, kAll, [](int) { return Fixed(C::EyeShades, "UnlockEyeShades", "AllEyeShade", "AllShadeLockedimage"); }},
    {C::Lipsticks, kAll, [](int) { return Fixed(C::Lipsticks, "UnlockLipsStick", "AllLipsStick", "AllLockedLipsstick"); }},
    {C::Wigs, kAll, [](int) { return Fixed(C::Wigs, "UnlockWigs", "AllLockedWigs", "AllLockedWigsImage"); }},
    {C::Glasses, Events({1, 2, 4, 6, 7, 8}), [](int e) {
       return Fixed(C::Glasses, e <= 2 ? "AllGlassesUnlocked" : "UnlockGlasses", "Allglasses", "AllLockedGlasses");
     }},
    {C::Crowns, kAll & ~Events({2}), [](int) { return Fixed(C::Crowns, "AllCrownUnlocked", "AllCrowns", "AllLockedCrowns"); }},
    {C::Jeans, Events({1, 2, 7}), [](int e) {
       return e == 1   ? Fixed(C::Jeans, "AllJeansUnlocked", "AllJeansbtn", "AllLockedjean")
              : e == 2 ? Fixed(C::Jeans, "AllJeansUnlocked", "AllJeansShort", "AllLockedJeans")
                       : Fixed(C::Jeans, "AllJeanUnlocked", "AllJeans", "AllLockedJeans");
     }},
    {C::Jackets, kAll & ~Events({1}), [](int e) {
       return Fixed(C::Jackets, e == 6 || e == 7 ? "UnlockJacketPurchased" : "AllJacketsUnlocked", "AllJackets",
                    "AllLockedJackets");
     }},
    {C::Bags, kAll & ~Events({1}), [](int) { return Fixed(C::Bags, "AllBagsUnlocked", "AllBags", "AllLockedBags"); }},
    {C::Sticks, Events({3, 5, 6, 7, 8}), [](int) { return Fixed(C::Sticks, "AllSticksUnlocked", "AllSticks", "AllLockedSticks"); }},
    {C::Veils, Events({5}), [](int) { return Fixed(C::Veils, "UnlockVeil", "AllVeil", "AllLockedVeil"); }},
};

std::array<std::vector<LockCategoryInfo>, 9> BuildTable() {
  std::array<std::vector<LockCategoryInfo>, 9> t;
  for (int e = 1; e <= 8; ++e)
    for (const Row& r : kRows)
      if (r.events & (1u << e)) t[static_cast<size_t>(e)].push_back(r.name(e));
  return t;
}

// Events 5 and 7 differ from the rest in these two points only.
bool PlaysClickOnTap(int event) { return event != 5; }
bool TapClosesPanels(int event) { return event == 7; }

void Hide(GameObject* g) {
  if (g) g->SetActive(false);
}

void ClickSound() {
  if (DressUp* d = DressUp::instance()) d->SoundsPlay();
}
void ItemSound() {
  if (DressUp* d = DressUp::instance()) d->TaskPlay();
}

}  // namespace

const std::vector<LockCategoryInfo>& LockedCategoriesOf(int event) {
  static const auto table = BuildTable();
  return table[static_cast<size_t>(event >= 1 && event <= 8 ? event : 0)];
}

const LockCategoryInfo* FindLockCategory(int event, LockCategory c) {
  for (const LockCategoryInfo& i : LockedCategoriesOf(event))
    if (i.category == c) return &i;
  return nullptr;
}

void Locking::Start() {
  for (const LockCategoryInfo& i : LockedCategoriesOf(event_)) Restore(i.category);
}

void Locking::Restore(LockCategory c) {
  Arrays& a = Category(c);
  for (size_t i = 0; i < a.locks.size(); ++i) {
    GameObject* lock = a.locks[i];
    if (!lock || PlayerPrefs::GetInt(lock->name) != 1) continue;
    if (i < a.items.size() && a.items[i])
      if (auto* b = a.items[i]->GetComponent<Button>()) b->SetEnabled(true);
    lock->SetActive(false);
  }
}

void Locking::LockedItems(int price) {
  Obj = Engine::Current().selectedObject;
  Objbtn = Obj ? Obj->GetComponent<Button>() : nullptr;
  ObjName = Obj ? Obj->name : std::string();
  Debug::Log("selected obj is" + ObjName);
  count1 = price;
  BuyItems();
  if (PlaysClickOnTap(event_)) ClickSound();
  if (TapClosesPanels(event_)) HidePanels();
}

void Locking::BuyItems() {
  int balance = PlayerPrefs::GetInt(keys::TotalCoins);
  if (balance < count1) {
    Debug::Log("Not enough coins");
    if (NeedMoreCoinsPanel) NeedMoreCoinsPanel->SetActive(true);
    Engine::Current().device->Vibrate(50);
    return;
  }
  // Without a tapped overlay there is nothing to open, so nothing is charged.
  if (!Obj) {
    Debug::LogWarning("Locking" + std::to_string(event_) + ": no overlay selected");
    return;
  }
  PlayerPrefs::SetInt(keys::TotalCoins, PlayerPrefs::GetInt(keys::TotalCoins) - count1);
  Debug::Log("PlayerPref coins wala = " + std::to_string(PlayerPrefs::GetInt(keys::TotalCoins)));
  if (GameObject* item = Obj->parent())
    if (auto* b = item->GetComponent<Button>()) b->SetEnabled(true);
  PlayerPrefs::SetInt(ObjName, 1);
  Debug::Log("Item Purchased by Coin");
  Obj->SetActive(false);
  HidePanels();
  ItemSound();
}

void Locking::HidePanels() {
  Hide(UnlockPanel);
  if (unlockAccess && unlockAccess->parent()) Hide(unlockAccess->parent()->parent());
  Hide(UnlockMakeUpPanel);
}

void popupopen::OnEnable() {
  if (gameObject()->name != "UnlcokpanelDressItems") Time::SetTimeScale(0);
}

namespace {

template <class T, size_t... I>
void RegisterRestores(TypeBuilder<T>& t, int event, std::index_sequence<I...>) {
  auto one = [&]<size_t K>() {
    constexpr LockCategory c = static_cast<LockCategory>(K);
    if (const LockCategoryInfo* info = FindLockCategory(event, c)) t.template Op<&Locking::RestoreOp<c>>(info->restore);
  };
  (one.template operator()<I>(), ...);
}

template <class T>
void RegisterLocking(Registry& r, const std::string& name, int event) {
  auto t = r.Register<T>(name);
  t.template Op<&Locking::LockedItems>("LockedItems").template Op<&Locking::BuyItems>("BuyItems");
  RegisterRestores(t, event, std::make_index_sequence<kLockCategories>{});
}

}  // namespace

Locking* AddLockingController(GameObject* obj, int event) {
  switch (event) {
    case 1: return obj->AddComponent<Locking1>();
    case 2: return obj->AddComponent<Locking2>();
    case 3: return obj->AddComponent<Locking3>();
    case 4: return obj->AddComponent<Locking4>();
    case 5: return obj->AddComponent<Locking5>();
    case 6: return obj->AddComponent<Locking6>();
    case 7: return obj->AddComponent<Locking7>();
    case 8: return obj->AddComponent<Locking8>();
    default: return nullptr;
  }
}

void RegisterLockBehaviours(Registry& r) {
  RegisterLocking<Locking1>(r, "Locking1", 1);
  RegisterLocking<Locking2>(r, "Locking2", 2);
  RegisterLocking<Locking3>(r, "Locking3", 3);
  RegisterLocking<Locking4>(r, "Locking4", 4);
  RegisterLocking<Locking5>(r, "Locking5", 5);
  RegisterLocking<Locking6>(r, "Locking6", 6);
  RegisterLocking<Locking7>(r, "Locking7", 7);
  RegisterLocking<Locking8>(r, "Locking8", 8);
  r.Register<popupopen>("popupopen").Op<&popupopen::DisablePop>("DisablePop").Op<&popupopen::TimeStop>("TimeStop");
  r.Register<UnlockPanelOpen>("UnlockPanelOpen").Op<&UnlockPanelOpen::TimeStop>("TimeStop");
  r.Register<PanelReward>("PanelReward").Op<&PanelReward::OffPanel>("OffPanel");
}

}  // namespace vel::game
