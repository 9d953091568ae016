// The hub's analytics: "StartDate" in the 64-bit date form, the retention report,
// the level events with their parameters, and the diagnostic panel's counters.
#include <algorithm>
#include <cstdlib>

#include "game/ads/ad_hub.h"
#include "game/analytics/diagnostic_panel.h"
#include "game/analytics/start_date.h"
#include "game/state/keys.h"
#include "platform/device/wall_clock.h"
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

using analytics::Event;
using analytics::Params;
using analytics::Service;
using namespace dates;

constexpr int64_t kHour = 3600 * kTicksPerSecond;

TEST(StartDate, LocalDatesAreStoredNegativeAndReadBackToTheSameMoment) {
  const int64_t dec2026 = UtcTicks(1798059764);  // 2026-12-23T21:02:44Z
  // The form itself: the UTC ticks with the top bit set.
  EXPECT_EQ(EncodeLocal(dec2026, 0), -8584035471214775808LL);
  // Half past five hours east, the local time is later by the same amount, so the stored value is
  // equal. The offset is taken off before storing.
  EXPECT_EQ(EncodeLocal(dec2026 + 5 * kHour + kHour / 2, 5 * kHour + kHour / 2), EncodeLocal(dec2026, 0));
  struct Case {
    const char* what;
    int64_t local, offset;
  } cases[] = {
      {"UTC", dec2026, 0},
      {"east of Greenwich", dec2026, 5 * kHour + kHour / 2},
      {"west of Greenwich", dec2026, -8 * kHour},
      {"the first hours of year 1, east: the 2^62 rule", 3 * kHour, 5 * kHour},
      {"the first tick, east", 0, 14 * kHour},
      {"the first tick, west", 0, -12 * kHour},
  };
  for (const Case& c : cases) {
    int64_t stored = EncodeLocal(c.local, c.offset);
    EXPECT_LT(stored, 0) << c.what;
    // The offset function ignores the moment it is asked about. The round trip therefore tests the
    // arithmetic alone, not the finding of a time zone's offset.
    EXPECT_EQ(DecodeToLocal(stored, [&](int64_t) { return c.offset; }), c.local) << c.what;
    // The text form is the decimal of the signed value.
    EXPECT_EQ(ParseStored(std::to_string(stored)), stored) << c.what;
  }
  // Moved past the ceiling: bit 62 is set in the ticks, bit 63 marks local.
  EXPECT_EQ(static_cast<uint64_t>(EncodeLocal(3 * kHour, 5 * kHour)), (uint64_t{1} << 63) + kTicksCeiling - 2 * kHour);
  // In turn: empty, a trailing letter, hexadecimal, a number too large for 64 bits, and a leading
  // space. The whole text must be a decimal number.
  for (const char* bad : {"", "12a", "0x10", "99999999999999999999", " 5"}) EXPECT_FALSE(ParseStored(bad)) << bad;
}

TEST(StartDate, DaysAreWrittenAsPlainDecimalText) {
  EXPECT_EQ(DaysText(0.5), "0.5");
  EXPECT_EQ(DaysText(0), "0");
  EXPECT_EQ(DaysText(3), "3");
  // A third is cut at 15 significant digits, while whole numbers have neither a point nor zeros
  // after it.
  EXPECT_EQ(DaysText(1.0 / 3), "0.333333333333333");
}

class HubAnalyticsTest : public testing::GameTest {
 protected:
  std::shared_ptr<device::ManualWallClock> clock = std::make_shared<device::ManualWallClock>(1798059764);
  // SetUp runs after the constructors, so the hub has already woken by the time the fixed clock is
  // provided. Only later reports use it.
  void SetUp() override { engine.Provide<device::WallClock>(clock); }
  AssignAdIds_Vek& hub() { return AssignAdIds_Vek::Instance(); }
  // The newest engine event.
  const Event& last() const {
    auto& all = analyticsSent->events;
    // Searches from the end and passes over events of the other services. At least one engine
    // event must have been sent, and the reference should not be kept while more are sent, because
    // it points into the list.
    auto it = std::find_if(all.rbegin(), all.rend(), [](const Event& e) { return e.service == Service::Engine; });
    EXPECT_NE(it, all.rend());
    return *it;
  }
  std::string RetentionValue() const {
    EXPECT_EQ(last().name, "Self Retention");
    return std::get<std::string>(last().params.at(0).second);
  }
};

TEST_F(HubAnalyticsTest, TheHubReportsRetentionWhenItWakesAndCountsDaysFromTheFirstStart) {
  // The hub of the set-up woke on the system's clock: a first start.
  ASSERT_FALSE(analyticsSent->events.empty());
  EXPECT_EQ(analyticsSent->events[0].params.at(0).first, "AssignAdIds");
  // A tolerance of a thousandth of a day, about 86 s, because this first report ran on a clock
  // that moves.
  EXPECT_LT(std::abs(std::stod(std::get<std::string>(analyticsSent->events[0].params.at(0).second))), 1e-3);
  int64_t stored = *ParseStored(PlayerPrefs::GetString(keys::StartDate));
  EXPECT_LT(stored, 0);

  // Removes the date stored from the system's clock, so the next report is a first start on the
  // fixed clock and the days after it are exact.
  PlayerPrefs::DeleteKey(keys::StartDate);
  hub().SendRetentionAnalytics();
  EXPECT_EQ(RetentionValue(), "0");
  std::string first = PlayerPrefs::GetString(keys::StartDate);
  clock->now += 12 * 3600;
  hub().SendRetentionAnalytics();
  EXPECT_EQ(RetentionValue(), "0.5");
  // 12 h and 36 h make 48 h since the first start, so the report says 2 and not 1.5: days are
  // counted from the stored date, not from the last report.
  clock->now += 36 * 3600;
  hub().SendRetentionAnalytics();
  EXPECT_EQ(RetentionValue(), "2");
  EXPECT_EQ(PlayerPrefs::GetString(keys::StartDate), first) << "written once";
  EXPECT_EQ(hub().currentDate - hub().oldDate, 48 * kHour);
}

TEST_F(HubAnalyticsTest, AStartDateThatIsNotADateIsLoggedAndCountedFromNow) {
  PlayerPrefs::SetString(keys::StartDate, "yesterday");
  hub().SendRetentionAnalytics();
  EXPECT_EQ(RetentionValue(), "0");
  EXPECT_TRUE(Logged("StartDate \"yesterday\" is not a date"));
  // The unreadable text has been replaced by a valid date, so the next report counts from this
  // moment.
  EXPECT_TRUE(ParseStored(PlayerPrefs::GetString(keys::StartDate)));
}

TEST_F(HubAnalyticsTest, LevelEventsGoToTheEngineServiceUnderTheirLevelNamesWithTheirParameters) {
  hub().LevelStart("FreeMode Start");
  hub().LevelStart("Gameplay", "4");
  // 12.5 is exact in both float and double, so the widened value can be compared for equality.
  hub().LevelComplete("FreeMode Complete", 12.5f);
  // The arguments are name, reason and number, but the event lists the number before the reason.
  // The comparison is sensitive to that order.
  hub().LevelFail("Gameplay", "Time out", "2");
  hub().SendAnalytics("Rewarded Video", "Coins", "DressUp");
  hub().SendAnalytics("Bare");
  std::vector<Event> want = {
      {Service::Engine, "FreeMode Start", {{"Level Name", std::string("FreeMode Start")}}, 0},
      {Service::Engine, "Gameplay", {{"Level Name", std::string("Gameplay")}, {"Level Number", std::string("4")}}, 0},
      {Service::Engine, "FreeMode Complete", {{"Level Name", std::string("FreeMode Complete")}, {"Level Time", 12.5}}, 0},
      {Service::Engine, "Gameplay",
       {{"Level Name", std::string("Gameplay")}, {"Level Number", std::string("2")}, {"Reason", std::string("Time out")}},
       0},
      {Service::Engine, "Rewarded Video", {{"Coins", std::string("DressUp")}}, 0},
      {Service::Engine, "Bare", {}, 0},
  };
  // Takes as many events from the end as are expected, which leaves out the retention report sent
  // when the hub woke.
  std::vector<Event> got(analyticsSent->events.end() - static_cast<long>(want.size()), analyticsSent->events.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(hub().calls.back(), "SendAnalytics Bare");
}

TEST_F(HubAnalyticsTest, TheDiagnosticPanelCountsItsNumberedEventsUntilReset) {
  GameObject* g = engine.scenes.persistentScene()->CreateObject("TestPanel");
  test* panel = g->AddComponent<test>();
  size_t before = analyticsSent->events.size();
  panel->LevelStart();
  panel->LevelStartByNumber();
  panel->LevelStartByNumber();
  panel->LevelCompleteByNumber();
  panel->LevelFail();
  panel->LevelFailByNumber();
  panel->ResetNum();
  panel->LevelStartByNumber();
  std::vector<std::string> got;
  for (size_t i = before; i < analyticsSent->events.size(); ++i) {
    const Event& e = analyticsSent->events[i];
    std::string line = e.name;
    // The level time is skipped because it is a double and changes from run to run; reading it as
    // text would throw. The level name is the same throughout and would only add noise.
    for (const auto& [k, v] : e.params)
      if (k != "Level Name" && k != "Level Time") line += " " + k + "=" + std::get<std::string>(v);
    got.push_back(line);
  }
  // Starts, completions and failures are counted apart: after two numbered starts (0 and 1) the
  // first completion is still 0. Calls without a number don't move a count, and ResetNum() brings
  // the starts back to 0.
  EXPECT_EQ(got, (std::vector<std::string>{"Gameplay", "Gameplay Level Number=0", "Gameplay Level Number=1",
                                           "Gameplay Level Number=0", "Gameplay Reason=Out of fuel",
                                           "Gameplay Level Number=0 Reason=Time out", "Gameplay Level Number=0"}));
  // The fourth event is the completion, and its third parameter is the level time. It varies, so
  // only its form is checked: a whole number from 0 to 199.
  double t = std::get<double>(analyticsSent->events[before + 3].params.at(2).second);
  EXPECT_TRUE(t >= 0 && t <= 199 && t == static_cast<int>(t));
}

}  // namespace
}  // namespace vel::game

namespace vel::game {
namespace {

TEST_F(HubAnalyticsTest, SevenQuickTapsOnTheSettingsVersionLineOpenTheDiagnosticPanel) {
  Load("MainMenu");
  Frames(2);
  if (Shown("AcceptPrivacy")) Tap("AcceptPrivacy");
  Tap("SettingsBtn");
  Frames(1);
  for (int i = 0; i < 6; ++i) Tap("VersionLine");
  Wait(2);  // too slow: the count starts again
  // If the count had survived the pause, the first of these taps would have been the seventh. The
  // panel stays closed until seven come in quick succession.
  for (int i = 0; i < 6; ++i) Tap("VersionLine");
  EXPECT_FALSE(Shown("DiagnosticPanel"));
  Tap("VersionLine");
  ASSERT_TRUE(Shown("DiagnosticPanel"));
  Tap("DiagLevelStartNum");
  Tap("DiagLevelStartNum");
  // The second numbered start carries 1, since the count begins at 0.
  EXPECT_EQ(last().params, (Params{{"Level Name", std::string("Gameplay")}, {"Level Number", std::string("1")}}));
  Tap("DiagAdCaller");
  EXPECT_FALSE(Find("DiagnosticAdCaller")->activeSelf());
  Tap("DiagnosticClose");
  EXPECT_FALSE(Shown("DiagnosticPanel"));
}

}  // namespace
}  // namespace vel::game
