// What an analytics event costs the frame that sends it: the line written and
// handed to the system, with and without a collector's queue behind it, and the
// body of a full batch.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/engine.h"
#include "platform/analytics/event_json.h"
#include "platform/analytics/recorder.h"
#include "platform/web/fake_web.h"

namespace {

using namespace vel;
using namespace vel::analytics;

std::filesystem::path Folder() {
  auto p = std::filesystem::temp_directory_path() / ("velmira-analytics-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  return p;
}

void BM_SendToFile(benchmark::State& state) {
  Engine engine;
  auto folder = Folder();
  std::shared_ptr<web::FakeWeb> web;
  std::unique_ptr<OtlpExporter> exporter;
  if (state.range(0)) {
    web = std::make_shared<web::FakeWeb>();
    ExportConfig c;
    c.url = "http://127.0.0.1:1/v1/logs";
    exporter = std::make_unique<OtlpExporter>(c, web, engine.log);
  }
  {
    Recorder r(folder, [] { return 1798059764.25; }, engine.log, std::move(exporter));
    for (auto _ : state)
      r.Send(Service::Engine, "FreeMode Complete", {{"Level Name", std::string("FreeMode Complete")}, {"Level Time", 0.0}});
    if (r.exporter()) r.exporter()->TakeUnsent();  // no outbox left behind
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SendToFile)->Arg(0)->Arg(1);

void BM_OtlpBodyOfAFullBatch(benchmark::State& state) {
  std::vector<Event> batch;
  for (int i = 0; i < 50; ++i)
    batch.push_back({Service::Design, "UI: Velmira: Main Scene: Dress_" + std::to_string(i) + "_ButtonClick", {}, 1798059764.0 + i});
  for (auto _ : state) benchmark::DoNotOptimize(OtlpLogsBody(batch, "velmira"));
}
BENCHMARK(BM_OtlpBodyOfAFullBatch);

}  // namespace

BENCHMARK_MAIN();
