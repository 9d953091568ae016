// The analytics services: one JSON line per event in the three files, batches
// posted as OTLP/HTTP JSON logs, a bounded queue, retries with back-off, and what
// is unsent at a clean end kept for the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/analytics/event_json.h"
#include "platform/analytics/recorder.h"
#include "platform/analytics/script_commands.h"
#include "platform/web/curl_web.h"
#include "platform/web/fake_web.h"
#include "tests/harness/killed_writer.h"
#include "tests/harness/program.h"
#include "tests/platform/loopback.h"

namespace vel::analytics {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Strict on purpose of use: a line that is not whole JSON throws and fails the test, so files that
// may hold a cut line are read with plain getline instead. A file that does not exist gives an
// empty list.
std::vector<Json> Lines(const fs::path& p) {
  std::vector<Json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

TEST(AnalyticsLines, AnEventIsOneObjectWithItsTimeNameAndParamsOnlyWhenAny) {
  // 2026-12-23T21:02:44.250Z
  Event e{Service::Engine, "FreeMode Start", {{"Level Name", std::string("FreeMode Start")}, {"Level Time", 12.5},
                                              {"n", int64_t{3}}, {"ok", true}}, 1798059764.25};
  EXPECT_EQ(EventLine(e),
            R"({"time":"2026-12-23T21:02:44.250Z","event":"FreeMode Start","params":{"Level Name":"FreeMode Start","Level Time":12.5,"n":3,"ok":true}})");
  EXPECT_EQ(EventLine(Event{Service::Design, "UI: MainMenu: Settings: Opens", {}, 0}),
            R"({"time":"1970-01-01T00:00:00.000Z","event":"UI: MainMenu: Settings: Opens"})");
  // A name with a line feed or broken UTF-8 still makes one line.
  std::string odd = EventLine(Event{Service::Metrics, "a\nb\xff", {}, 0});
  EXPECT_EQ(odd.find('\n'), std::string::npos);
  EXPECT_TRUE(Json::accept(odd));
  // The outbox's form reads back as it was.
  std::optional<Event> back = ParseEventLine(EventLine(e, true));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, e);
  // An empty line, missing fields, text that is not JSON, a time that does not read and an unknown
  // service each give no event instead of an exception.
  for (const char* bad : {"", "{}", "not json", R"({"time":"x","service":"engine","event":"a"})",
                          R"({"time":"2026-12-23T21:02:44.250Z","service":"other","event":"a"})"})
    EXPECT_FALSE(ParseEventLine(bad)) << bad;
}

TEST(AnalyticsLines, TheOtlpBodyHasAScopePerServiceAndEachEventAsARecordWithAttributes) {
  // The services alternate, engine, design, engine, so the body must gather the first and third
  // event under one scope. Scopes come in the order in which their service first appears.
  std::vector<Event> batch = {{Service::Engine, "Selection Start", {{"Level Name", std::string("Selection Start")}}, 10.5},
                              {Service::Design, "UI: MainMenu: Settings: Opens", {}, 11},
                              {Service::Engine, "Self Retention", {{"AssignAdIds", std::string("0.5")}}, 12}};
  Json body = Json::parse(OtlpLogsBody(batch, "velmira"));
  const Json& rl = body["resourceLogs"];
  ASSERT_EQ(rl.size(), 1u);
  EXPECT_EQ(rl[0]["resource"]["attributes"][0], (Json{{"key", "service.name"}, {"value", {{"stringValue", "velmira"}}}}));
  const Json& scopes = rl[0]["scopeLogs"];
  ASSERT_EQ(scopes.size(), 2u);
  EXPECT_EQ(scopes[0]["scope"]["name"], "engine");
  EXPECT_EQ(scopes[1]["scope"]["name"], "design");
  const Json& records = scopes[0]["logRecords"];
  ASSERT_EQ(records.size(), 2u);
  // 10.5 s times 1,000,000,000 nanoseconds.
  EXPECT_EQ(records[0]["timeUnixNano"], "10500000000");  // 64-bit numbers travel as text
  EXPECT_EQ(records[0]["body"]["stringValue"], "Selection Start");
  // The event's name is the first attribute and its params follow, so param number i sits at index
  // i + 1; the typed checks below start at 1 for that reason.
  EXPECT_EQ(records[1]["attributes"],
            (Json::array({{{"key", "event.name"}, {"value", {{"stringValue", "Self Retention"}}}},
                          {{"key", "AssignAdIds"}, {"value", {{"stringValue", "0.5"}}}}})));
  Json typed = Json::parse(OtlpLogsBody({{Service::Metrics, "m", {{"d", 1.5}, {"i", int64_t{7}}, {"b", false}}, 0}}, "v"));
  const Json& attrs = typed["resourceLogs"][0]["scopeLogs"][0]["logRecords"][0]["attributes"];
  EXPECT_EQ(attrs[1]["value"], (Json{{"doubleValue", 1.5}}));
  // Integers are 64-bit and travel as text like the times, while doubles and bools stay plain JSON
  // values.
  EXPECT_EQ(attrs[2]["value"], (Json{{"intValue", "7"}}));
  EXPECT_EQ(attrs[3]["value"], (Json{{"boolValue", false}}));
}

TEST(AnalyticsRecorder, EachServiceWritesItsOwnFileLineByLine) {
  testing::TempFolder dir;
  LogBook log;
  // The recorder's clock reads this variable by reference, so adding 1 below moves the time of the
  // later events to 21:02:45.
  double now = 1798059764;
  {
    Recorder r(dir.path / "analytics", [&] { return now; }, log);
    r.Send(Service::Engine, "Self Retention", {{"AssignAdIds", std::string("0")}});
    r.Send(Service::Design, "UI: MainMenu: Main Scene: PlayBtn_ButtonClick");
    now += 1;
    r.Send(Service::Metrics, "Opened");
    // On disk before the recorder goes: a killed run keeps whole lines.
    EXPECT_EQ(Lines(dir.path / "analytics" / "engine.jsonl").size(), 1u);
    r.Send(Service::Engine, "Selection Start");
  }
  std::vector<Json> engine = Lines(dir.path / "analytics" / "engine.jsonl");
  ASSERT_EQ(engine.size(), 2u);
  EXPECT_EQ(engine[0]["event"], "Self Retention");
  EXPECT_EQ(engine[0]["params"]["AssignAdIds"], "0");
  EXPECT_EQ(engine[1]["time"], "2026-12-23T21:02:45.000Z");
  EXPECT_FALSE(engine[1].contains("params"));
  EXPECT_EQ(Lines(dir.path / "analytics" / "design.jsonl").size(), 1u);
  EXPECT_EQ(Lines(dir.path / "analytics" / "metrics.jsonl")[0]["event"], "Opened");
  // A second run appends.
  Recorder again(dir.path / "analytics", [&] { return now; }, log);
  again.Send(Service::Engine, "Self Retention");
  // Two lines from the first run and one from this.
  EXPECT_EQ(Lines(dir.path / "analytics" / "engine.jsonl").size(), 3u);
  // This recorder was given no exporter, so nothing waits to be sent and no outbox may appear.
  EXPECT_FALSE(fs::exists(dir.path / "analytics" / Recorder::kOutbox));
}

// A run killed while it writes keeps every event it had handed over, whole, and at
// most a part of the line it was writing.
TEST(AnalyticsRecorder, AKilledRunKeepsEveryLineItHandedOver) {
  testing::TempFolder dir;
  // The writer runs in a child process, so it builds its own log and recorder; the two processes
  // share the folder on disk and the pipe that carries the acknowledgements.
  std::vector<int32_t> acks = testing::KillWriterAfter<int32_t>(300, [&](const std::function<void(const int32_t&)>& ack) {
    LogBook log;
    Recorder r(dir.path / "analytics", [] { return 1798059764.0; }, log);
    for (int32_t i = 0;; ++i) {
      // The padding grows from 0 to 699 characters and starts over, so the kill can fall in lines
      // of very different lengths.
      r.Send(Service::Design, "UI: Velmira: Main Scene: Dress_" + std::to_string(i) + "_ButtonClick",
             {{"padding", std::string(static_cast<size_t>(i % 700), 'x')}});
      // Sent after Send has returned, so number i promises that event i is already in the file.
      ack(i);
    }
  });
  ASSERT_FALSE(acks.empty());
  const int32_t acknowledged = acks.back();
  std::ifstream in(dir.path / "analytics" / "design.jsonl");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Numbers start at 0: a last acknowledgement of 299 means at least 300 lines. There may be more,
  // as an event can be written before its acknowledgement goes out.
  ASSERT_GE(lines.size(), static_cast<size_t>(acknowledged) + 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Just the last line may be broken. A broken line further up makes the parse below throw, and
    // since line i must hold event i, a lost or doubled event fails as well.
    if (i + 1 == lines.size() && !Json::accept(lines[i])) break;  // the line being written
    Json j = Json::parse(lines[i]);
    EXPECT_EQ(j["event"], "UI: Velmira: Main Scene: Dress_" + std::to_string(i) + "_ButtonClick");
  }
}

// A line a killed run cut short stays alone: the next run's first line is whole,
// and the readers skip the cut one and say so. Both the event files and the outbox.
TEST(AnalyticsRecorder, ALineCutByAKillDoesNotSwallowTheNextRunsFirstLine) {
  testing::TempFolder dir;
  const std::string whole = EventLine(Event{Service::Engine, "Before", {}, 5}), cut = "{\"time\":\"2026-12-23T21:3";
  // The cut text has no line feed after it, so a plain append would glue the next event onto it
  // and make both unreadable.
  dir.Write("analytics/engine.jsonl", whole + "\n" + cut);
  dir.Write("analytics/outbox.jsonl", EventLine(Event{Service::Design, "Kept", {}, 5}, true) + "\n" + cut);
  std::string url = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/v1/logs";
  {
    Engine engine;
    auto fake = std::make_shared<web::FakeWeb>();
    web::ProvideWeb(engine, fake);
    InstallAnalytics(engine, dir.path, url, fake, [] { return 6.0; });
    // One count for each line of the prepared outbox: "Kept" reads back and is queued, the cut one
    // is skipped.
    EXPECT_TRUE(engine.log.Contains("1 events left unsent last time are queued again (1 unreadable lines skipped)"));
    engine.Service<Analytics>().Send(Service::Engine, "After");
    std::ostringstream out;
    ScriptRunner runner(engine, out);
    for (auto& row : AnalyticsCommands()) runner.Add(row);
    // "Before" comes from the earlier run and "After" from this one, so the search has to step
    // over the cut line between them.
    EXPECT_EQ(runner.RunCommand({"analytics", "expect", "engine", "Before", "After"}), "");
    EXPECT_EQ(runner.RunCommand({"analytics", "expect", "engine", "Missing"}),
              "no \"Missing\" in engine.jsonl (last event: After; 1 unreadable line skipped)");
  }  // never answered: both events stay in the outbox
  std::ifstream in(dir.path / "analytics" / "engine.jsonl");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The event file keeps the cut piece as it was, on a line of its own, and the new event starts
  // on the next.
  EXPECT_EQ(lines, (std::vector<std::string>{whole, cut, EventLine(Event{Service::Engine, "After", {}, 6})}));
  std::ifstream outbox(dir.path / "analytics" / Recorder::kOutbox);
  std::vector<std::string> kept;
  for (std::string line; std::getline(outbox, line);) kept.push_back(line);
  // Unlike the event file, the outbox has lost the cut line: what remains is the old event, then
  // the new one, in the order they were queued.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(ParseEventLine(kept[0])->name, "Kept");
  EXPECT_EQ(ParseEventLine(kept[1])->name, "After");
}

TEST(AnalyticsRecorder, AFolderThatCannotBeWrittenIsLoggedOnceAndTheGameGoesOn) {
  testing::TempFolder dir;
  // With a file of that name in the way the folder cannot be made, so each write for the engine
  // service fails.
  dir.Write("analytics", "a plain file where the folder should be");
  LogBook log;
  Recorder r(dir.path / "analytics", [] { return 0.0; }, log);
  for (int i = 0; i < 3; ++i) r.Send(Service::Engine, "e");
  // Counts the log lines that name the file: three failed sends may leave one, or a long game
  // would fill the log with the same message.
  int lines = 0;
  for (std::string_view l : log.lines())
    if (l.find("engine.jsonl") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

// The exporter on a manual clock with a web double that the test answers.
class ExporterTest : public ::testing::Test {
 protected:
  Engine engine;
  std::shared_ptr<web::FakeWeb> web = std::make_shared<web::FakeWeb>();
  double now = 100;
  ExportConfig config = [] {
    ExportConfig c;
    c.url = "http://127.0.0.1:4318/v1/logs";
    // Above two batches of 50, yet small enough for a test to overflow with 130 events.
    c.maxQueued = 120;
    return c;
  }();
  // Declared last and so destroyed first, while the log and the web double it was given still
  // exist.
  std::unique_ptr<OtlpExporter> exporter;

  void SetUp() override {
    web::ProvideWeb(engine, web);
    // The clock reads the fixture's `now`, so time for the exporter stands still until a test
    // moves it; stepping the engine does not count.
    exporter = std::make_unique<OtlpExporter>(config, web, engine.log, [this] { return now; });
  }
  void Add(int n, const std::string& prefix = "e") {
    for (int i = 0; i < n; ++i) exporter->Add(Event{Service::Engine, prefix + std::to_string(i), {}, now});
  }
  // Pumps, and delivers what was answered.
  void Pump() {
    // The exporter goes first and the engine's step delivers answers after it. An answer given by
    // a test therefore arrives in one Pump, and the post it makes room for leaves in the next.
    exporter->Pump();
    engine.Step();
  }
  // Adds up the records of all scopes, as one post can carry several services.
  size_t RecordsIn(size_t post) const {
    Json body = Json::parse(web->sent().at(post).request.body);
    size_t n = 0;
    for (const Json& s : body["resourceLogs"][0]["scopeLogs"]) n += s["logRecords"].size();
    return n;
  }
};

TEST_F(ExporterTest, ABatchGoesAtFiftyEventsOrFiveSecondsAndOnePostAtATime) {
  // The counts in order: 49 are too few, the 50th sends the batch, and 60 more wait behind it. The
  // second post takes 50 of those, and the last 10 go once five seconds have passed, 110 in all.
  Add(49);
  Pump();
  EXPECT_TRUE(web->sent().empty());
  Add(1);
  Pump();
  ASSERT_EQ(web->sent().size(), 1u);
  EXPECT_EQ(RecordsIn(0), 50u);
  EXPECT_EQ(web->sent()[0].request.method, web::Method::Post);
  EXPECT_EQ(web->sent()[0].request.contentType, "application/json");
  Add(60);
  Pump();
  EXPECT_EQ(web->sent().size(), 1u) << "a second post while the first is on its way";
  web->AnswerText(web->sent()[0].id, "{}");
  // The first Pump delivers the answer, the second sends the next batch.
  Pump();
  Pump();
  ASSERT_EQ(web->sent().size(), 2u);
  EXPECT_EQ(RecordsIn(1), 50u);
  web->AnswerText(web->sent()[1].id, "{}");
  Pump();
  Pump();
  EXPECT_EQ(web->sent().size(), 2u) << "ten left wait for their five seconds";
  now += 5;
  Pump();
  ASSERT_EQ(web->sent().size(), 3u);
  EXPECT_EQ(RecordsIn(2), 10u);
  web->AnswerText(web->sent()[2].id, "{}");
  Pump();
  EXPECT_EQ(exporter->delivered(), 110u);
  EXPECT_EQ(exporter->queued(), 0u);
}

TEST_F(ExporterTest, AFullQueueDropsTheOldestAndSaysHowMany) {
  Add(1, "old");
  now += 5;
  Pump();  // one post on its way: never dropped from under it
  ASSERT_EQ(web->sent().size(), 1u);
  // With the one on its way there are 131 events for 120 places, so 11 go. They are new0 to new10:
  // old0 is older but already in a post, and dropping it would make the answer count for the wrong
  // event.
  Add(130, "new");
  EXPECT_EQ(exporter->queued(), 120u);
  EXPECT_EQ(exporter->dropped(), 11u);
  Pump();
  EXPECT_TRUE(engine.log.Contains("is full; dropped the 11 oldest (11 so far)"));
  // What is on its way comes first, then the queue: old0 and new11 to new129, 1 + 119 = 120.
  std::vector<Event> left = exporter->TakeUnsent();
  ASSERT_EQ(left.size(), 120u);
  EXPECT_EQ(left[0].name, "old0");
  EXPECT_EQ(left[1].name, "new11");
  EXPECT_EQ(left.back().name, "new129");
}

TEST_F(ExporterTest, FailedPostsAreRetriedWithGrowingWaitsAndRefusedOnesDropped) {
  Add(3);
  now += 5;
  Pump();
  ASSERT_EQ(web->sent().size(), 1u);
  // Failures that may pass: no connection, a busy server (503), no answer in time, and too many
  // requests (429).
  const std::pair<web::Failure, int> retried[] = {{web::Failure::Refused, 0}, {web::Failure::HttpStatus, 503},
                                                  {web::Failure::Timeout, 0}, {web::Failure::HttpStatus, 429}};
  double wait = 1;
  for (auto [failure, status] : retried) {
    web->Fail(web->sent().back().id, failure, status);
    Pump();
    size_t posts = web->sent().size();
    // The clock stood still since the failure, so these two moves look at 0.01 s before and 0.01 s
    // after the end of the wait, which runs 1, 2, 4 and 8 s.
    now += wait - 0.01;
    Pump();
    EXPECT_EQ(web->sent().size(), posts) << "too early after " << wait << " s";
    now += 0.02;
    Pump();
    ASSERT_EQ(web->sent().size(), posts + 1) << web::Describe(failure, status);
    // The same three events go again as a whole; a failed post neither loses nor splits its batch.
    EXPECT_EQ(RecordsIn(posts), 3u);
    wait *= 2;
  }
  // A collector that refuses the body for good: dropped, not retried for ever.
  web->Fail(web->sent().back().id, web::Failure::HttpStatus, 400);
  Pump();
  // More than the 16 s that would be next if this answer were treated like the others, so a retry
  // would show. The five posts are the first and its four repeats.
  now += 100;
  Pump();
  EXPECT_EQ(web->sent().size(), 5u);
  EXPECT_EQ(exporter->queued(), 0u);
  EXPECT_TRUE(engine.log.Contains("refused 3 events (HTTP 400)"));
}

TEST_F(ExporterTest, TheWaitBetweenRetriesStopsGrowingAtItsCap) {
  Add(1);
  now += 5;
  Pump();
  // Doubling without a limit would ask for 64 s after the seventh failure, and the 60 s given here
  // would be too short. Ten posts, the first and nine repeats, show that the wait never passes 60
  // s.
  for (int i = 0; i < 9; ++i) {
    web->Fail(web->sent().back().id, web::Failure::Network);
    Pump();
    now += 60;
    Pump();
  }
  EXPECT_EQ(web->sent().size(), 10u);
}

// A collector on loopback: fails the first two posts, then takes them, keeping
// the bodies it parsed.
struct Collector {
  // Guards the two lists, which the server's handler fills on another thread while the test reads
  // them. The post count is atomic and needs no lock.
  std::mutex m;
  std::vector<Json> bodies;
  std::vector<std::string> contentTypes;
  std::atomic<int> posts{0};
  // Declared after the members its handler uses, so they exist before the server starts and until
  // it has stopped.
  testing::LoopbackServer server{[this](httplib::Server& s) {
    s.Post("/v1/logs", [this](const httplib::Request& q, httplib::Response& r) {
      if (++posts <= 2) {
        r.status = 503;
        return;
      }
      std::lock_guard<std::mutex> lock(m);
      // Parsing without exceptions keeps a broken body as a discarded value, so it fails the
      // checks in the test and does not throw on the server's thread.
      bodies.push_back(Json::parse(q.body, nullptr, false));
      contentTypes.push_back(q.get_header_value("Content-Type"));
      r.set_content("{}", "application/json");
    });
  }};
};

TEST(AnalyticsOtlp, ACollectorThatFailsTwiceGetsEveryEventOnceInTheOtlpShapeWithoutSlowFrames) {
  Collector collector;
  Engine engine;
  auto web = std::make_shared<web::CurlWeb>();
  web::ProvideWeb(engine, web);
  testing::TempFolder dir;
  ExportConfig c;
  c.url = collector.server.Url("/v1/logs");
  // Short waits keep the two failures and their retries to a fraction of a second of real time, as
  // this test uses a real connection.
  c.batchSeconds = 0.05;
  c.firstRetrySeconds = 0.05;
  auto exporter = std::make_unique<OtlpExporter>(c, web, engine.log);
  // Taken before the exporter moves into the recorder, which owns it from then on; the pointer is
  // good while the recorder lives, and the frame hook holds a share of that.
  OtlpExporter* ex = exporter.get();
  auto recorder = std::make_shared<Recorder>(dir.path / "analytics", [] { return 1798059764.0; }, engine.log, std::move(exporter));
  engine.AddFrameHook([recorder] { recorder->Pump(); });
  recorder->Send(Service::Engine, "FreeMode Start", {{"Level Name", std::string("FreeMode Start")}});
  recorder->Send(Service::Design, "UI: Velmira: Main Scene: Done_ButtonClick");
  // Returns the longest frame. The limit of 50 ms below shows that the failing posts do not hold
  // up the frame loop; 20 ends the run if delivery never comes.
  double worst = testing::RunFramesUntil(engine, [&] { return ex->delivered() == 2; }, 20);
  EXPECT_EQ(ex->delivered(), 2u);
  EXPECT_EQ(ex->failedPosts(), 2);
  EXPECT_LT(worst, 0.05);
  std::lock_guard<std::mutex> lock(collector.m);
  // Two posts failed and one was kept, so both events travelled together in the third and neither
  // arrived twice.
  ASSERT_EQ(collector.bodies.size(), 1u);
  EXPECT_EQ(collector.contentTypes[0], "application/json");
  const Json& scopes = collector.bodies[0]["resourceLogs"][0]["scopeLogs"];
  ASSERT_EQ(scopes.size(), 2u);
  EXPECT_EQ(scopes[0]["scope"]["name"], "engine");
  EXPECT_EQ(scopes[0]["logRecords"][0]["attributes"][1],
            (Json{{"key", "Level Name"}, {"value", {{"stringValue", "FreeMode Start"}}}}));
  EXPECT_EQ(scopes[1]["logRecords"][0]["body"]["stringValue"], "UI: Velmira: Main Scene: Done_ButtonClick");
}

TEST(AnalyticsOtlp, WhatIsUnsentAtACleanEndIsSentOnTheNextStart) {
  testing::TempFolder dir;
  std::string url = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/v1/logs";
  {
    Engine engine;
    auto fake = std::make_shared<web::FakeWeb>();
    web::ProvideWeb(engine, fake);
    // The engine lives in this block, and leaving the block is the orderly end of the run.
    InstallAnalytics(engine, dir.path, url, fake, [] { return 5.0; });
    for (int i = 0; i < 3; ++i) engine.Service<Analytics>().Send(Service::Engine, "e" + std::to_string(i));
    engine.Service<Analytics>().Send(Service::Design, "d");
    engine.RunFor(6);  // one batch on its way, never answered
  }
  std::vector<Json> kept = Lines(dir.path / "analytics" / Recorder::kOutbox);
  // Three engine events and one design event. The batch without an answer counts as unsent, so it
  // is kept along with anything still waiting.
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[3]["service"], "design");
  EXPECT_EQ(Lines(dir.path / "analytics" / "engine.jsonl").size(), 3u) << "the files hold every event either way";

  Collector collector;
  // The handler raises the count before it compares, so the first post here is number 3 and skips
  // the failures.
  collector.posts = 2;  // this one takes every post
  Engine engine;
  auto web = std::make_shared<web::CurlWeb>();
  web::ProvideWeb(engine, web);
  std::shared_ptr<Recorder> r = InstallAnalytics(engine, dir.path, collector.server.Url("/v1/logs"), web, [] { return 9.0; });
  EXPECT_EQ(Lines(dir.path / "analytics" / Recorder::kOutbox).size(), 4u) << "kept until delivered: a kill now loses none";
  r->Send(Service::Engine, "e3");
  // The four kept events and e3.
  testing::RunFramesUntil(engine, [&] { return r->exporter()->delivered() == 5; }, 20);
  // With nothing left to deliver the outbox goes away, so a later start does not send these events
  // again.
  EXPECT_FALSE(fs::exists(dir.path / "analytics" / Recorder::kOutbox));
  std::lock_guard<std::mutex> lock(collector.m);
  ASSERT_EQ(collector.bodies.size(), 1u);
  const Json& scopes = collector.bodies[0]["resourceLogs"][0]["scopeLogs"];
  // Old and new events share one post: e0 to e2 and e3 under engine, d under design.
  ASSERT_EQ(scopes[0]["logRecords"].size(), 4u);
  // The kept events carry 5 s from the first run, although this run's clock says 9.
  EXPECT_EQ(scopes[0]["logRecords"][0]["timeUnixNano"], "5000000000") << "the time it happened, not when it was sent";
  EXPECT_EQ(scopes[1]["logRecords"][0]["body"]["stringValue"], "d");
}

// A run killed at any moment leaves every event it queued and did not see
// delivered: those left from the run before, the batch on its way, and the rest.
TEST(AnalyticsOtlp, AKilledRunLeavesEveryUndeliveredEventForTheNextStart) {
  testing::TempFolder dir;
  dir.Write("analytics/outbox.jsonl", EventLine(Event{Service::Engine, "old0", {}, 1}, true) + "\n" +
                                          EventLine(Event{Service::Engine, "old1", {}, 2}, true) + "\n");
  // Builds the same recorder for the child that gets killed and for the run after it. Both work on
  // one folder, so what passes between them is what is on disk.
  auto recorderOn = [&](std::shared_ptr<web::FakeWeb> web, LogBook& log) {
    ExportConfig c;
    c.url = "http://127.0.0.1:9/v1/logs";
    return std::make_unique<Recorder>(dir.path / "analytics", [] { return 5.0; }, log,
                                      std::make_unique<OtlpExporter>(c, web, log));
  };
  // Plain integers, because the record goes through the pipe as raw bytes.
  struct Ack {
    int32_t sent, delivered;
  };
  std::vector<Ack> acks = testing::KillWriterAfter<Ack>(300, [&](const std::function<void(const Ack&)>& ack) {
    LogBook log;
    auto web = std::make_shared<web::FakeWeb>();
    std::unique_ptr<Recorder> r = recorderOn(web, log);
    for (int32_t i = 0;; ++i) {
      r->Send(Service::Design, "ev" + std::to_string(i));
      // The batch at i = 0 takes old0, old1 and ev0. Pumps at 20, 40 and 60 find it still on its
      // way and send nothing more; its answer comes at 60, and the batch that follows stays open
      // until the kill.
      if (i % 20 == 0) r->Pump();  // a batch goes; only the first is ever answered
      if (i == 60) {
        web->AnswerText(web->sent().front().id, "{}");
        web->Pump();
      }
      ack({i, static_cast<int32_t>(r->exporter()->delivered())});
    }
  });
  ASSERT_FALSE(acks.empty());
  const int32_t last = acks.back().sent;
  // 300 acknowledgements reach well past i = 60, so the answer has been counted by then.
  ASSERT_EQ(acks.back().delivered, 3) << "the first batch, sent at once: both old events and ev0";

  LogBook log;
  std::unique_ptr<Recorder> next = recorderOn(std::make_shared<web::FakeWeb>(), log);
  std::vector<std::string> names;
  // Read from a new recorder that has sent nothing, so the list is what it found in the outbox, in
  // the order of queueing.
  for (const Event& e : next->exporter()->Unsent()) names.push_back(e.name);
  std::vector<std::string> want;
  // Starts at 1 because ev0 was delivered with the first batch; an event that was delivered must
  // not come back.
  for (int i = 1; i <= last; ++i) want.push_back("ev" + std::to_string(i));
  if (names.size() == want.size() + 1) want.push_back("ev" + std::to_string(last + 1));  // written, not yet acknowledged
  EXPECT_EQ(names, want);
}

// An outbox with lines that do not read (a kill cut one, or the disk damaged it):
// the whole lines are queued, and the file is kept aside, never deleted.
TEST(AnalyticsOtlp, AnOutboxWithUnreadableLinesIsQueuedAndKeptAside) {
  testing::TempFolder dir;
  fs::create_directories(dir.path / "analytics");
  std::string bytes;
  {
    Engine engine;
    auto fake = std::make_shared<web::FakeWeb>();
    web::ProvideWeb(engine, fake);
    // A first run leaves a real outbox with one event, which is then damaged by hand.
    InstallAnalytics(engine, dir.path, "http://127.0.0.1:9/v1/logs", fake, [] { return 5.0; });
    engine.Service<Analytics>().Send(Service::Engine, "kept");
  }
  {
    std::ifstream in(dir.path / "analytics" / Recorder::kOutbox, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(bytes.empty());
  // The exact bytes are kept in memory as well, to compare with the file that is set aside.
  bytes += "{\"service\":\"eng";  // cut
  std::ofstream(dir.path / "analytics" / Recorder::kOutbox, std::ios::binary) << bytes;
  Engine engine;
  auto fake = std::make_shared<web::FakeWeb>();
  web::ProvideWeb(engine, fake);
  std::shared_ptr<Recorder> r = InstallAnalytics(engine, dir.path, "http://127.0.0.1:9/v1/logs", fake, [] { return 9.0; });
  EXPECT_EQ(r->exporter()->queued(), 1u);
  EXPECT_TRUE(engine.log.Contains("1 unreadable lines skipped"));
  // Lines throws on a cut line, so this also shows that the outbox was written anew with just what
  // could be read.
  std::vector<Json> whole = Lines(dir.path / "analytics" / Recorder::kOutbox);
  ASSERT_EQ(whole.size(), 1u) << "the whole line stays until it is delivered";
  EXPECT_EQ(whole[0]["event"], "kept");
  int aside = 0;
  for (auto& e : fs::directory_iterator(dir.path / "analytics")) {
    // The end of the name is left open, so files are matched by their beginning; exactly one may
    // turn up.
    if (e.path().filename().string().rfind(std::string(Recorder::kOutbox) + ".damaged-", 0) != 0) continue;
    ++aside;
    std::ifstream in(e.path(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "every byte kept";
  }
  EXPECT_EQ(aside, 1);
}

TEST(AnalyticsScript, ExpectFindsEventsInOrderAndSaysWhichIsMissing) {
  testing::TempFolder dir;
  Engine engine;
  // No address and no web service: events are written to the files and nothing is exported, which
  // is enough for the script command, as it reads the files.
  InstallAnalytics(engine, dir.path, std::nullopt, nullptr, [] { return 0.0; });
  for (const char* e : {"Self Retention", "Selection Start", "FreeMode Selected"})
    engine.Service<Analytics>().Send(Service::Engine, e);
  std::ostringstream out;
  ScriptRunner runner(engine, out);
  for (auto& row : AnalyticsCommands()) runner.Add(row);
  // The names must come in this order but need not be neighbours: "Selection Start" between them
  // is passed over.
  EXPECT_EQ(runner.RunCommand({"analytics", "expect", "engine", "Self Retention", "FreeMode Selected"}), "");
  // Each search goes on from the last hit. "Selection Start" is in the file, but before "FreeMode
  // Selected", so it counts as missing and the message names the event it was sought after.
  EXPECT_EQ(runner.RunCommand({"analytics", "expect", "engine", "FreeMode Selected", "Selection Start"}),
            "no \"Selection Start\" after \"FreeMode Selected\" in engine.jsonl (last event: FreeMode Selected)");
  EXPECT_EQ(runner.RunCommand({"analytics", "expect", "design", "x"}), "no \"x\" in design.jsonl (last event: (none))");
  // A service that is not known and a call without an event name both answer with the usage text,
  // compared by its beginning alone.
  EXPECT_EQ(runner.RunCommand({"analytics", "expect", "ads", "x"}).rfind("usage: analytics expect", 0), 0u);
  EXPECT_EQ(runner.RunCommand({"analytics", "expect", "engine"}).rfind("usage: ", 0), 0u);
}

}  // namespace
}  // namespace vel::analytics
