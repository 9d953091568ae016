// libFuzzer over the play-script runner: any text, run against the whole game in a
// fresh engine (memory preferences, no window), must fail cleanly or pass; never
// crash, leak or touch undefined behaviour. A failure's message names its line in
// printable text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "content/build_list.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "tests/fuzz/fuzz_check.h"

using vel::fuzz::Check;

// Every input builds a game: a tenth of its time went to recording 30 frames of
// stack for each allocation. Five still name the allocating code in a report;
// what AddressSanitizer detects is the same.
extern "C" const char* __asan_default_options() { return "malloc_context_size=5"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;  // long inputs only slow the search down
  vel::EngineConfig cfg;
  cfg.fixedStep = 1.0 / 10;  // coarse steps reach the timed parts of a game sooner
  vel::Engine engine(std::move(cfg));
  vel::content::SetUpGame(engine);
  std::ostringstream out;
  vel::ScriptRunner runner(engine, out);
  runner.frameBudget = 3000;
  runner.realTimeAwaits = false;
  vel::ScriptResult r = runner.RunText(std::string(reinterpret_cast<const char*>(data), size));
  // A failure names its line and says what is wrong in text a terminal shows as it is.
  if (!r.ok) Check(r.line >= 0 && r.line <= static_cast<int>(size) + 1 && vel::fuzz::ShownAsIs(r.message));
  return 0;
}
