/*
 * Gathers named counts from the engine's stores into one Footprint, prints such a list as JSON,
 * and reads the process's memory use. Engine::Sizes starts the list, hands it to the scheduler,
 * tweens and resources to append their own entries, and runs the registered size sources last, so
 * entries keep the order of these calls. The two memory readers stand apart from the list.
 */
#include "footprint.h"

#include <fstream>
#include <sstream>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine.h"
#include "parse.h"

namespace vel {

// An entry with cap 0 shows under sizes only: a of size 3 and b of size 5 with cap 8 give
// {"sizes": {"a": 3, "b": 5}, "caps": {"b": 8}}.
std::string Footprint::Json() const {
  std::ostringstream j;
  j << "{\"sizes\": {";
  for (size_t i = 0; i < entries.size(); ++i)
    j << (i ? ", " : "") << Quoted(entries[i].name) << ": " << entries[i].size;
  j << "}, \"caps\": {";
  // The index cannot place the commas here, since skipped entries may come first.
  bool first = true;
  for (const Entry& e : entries) {
    if (!e.cap) continue;
    j << (first ? "" : ", ") << Quoted(e.name) << ": " << e.cap;
    first = false;
  }
  j << "}}";
  return j.str();
}

size_t ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // statm counts pages: 2560 resident pages of 4096 bytes make 10240 KiB.
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

HeapUse HeapKiB() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  // mallinfo2 came with glibc 2.33; its size_t fields hold heaps past 2 GiB, where mallinfo's ints
  // wrap.
  const struct mallinfo2 m = ::mallinfo2();
  return {(m.uordblks + m.hblkhd) / 1024, m.fordblks / 1024};
#else
  return {};
#endif
}

void Scheduler::AddSizes(Footprint& f) const {
  f.Add("routines", static_cast<size_t>(live_));
  f.Add("routine records", recs_.size());
  f.Add("routine waits", scaledHeap_.size() + realHeap_.size() + nextFrame_.size() + endOfFrame_.size() + until_.size());
  f.Add("delayed calls", calls_.size());
}

void Tweens::AddSizes(Footprint& f) const {
  f.Add("tweens", live_.size());
  f.Add("tween paths", paths_.size());
}

void Resources::AddSizes(Footprint& f) const {
  f.Add("sprites", sprites_.size());
  f.Add("sounds", clips_.size());
  f.Add("sprite names known", known_.size());
}

Footprint Engine::Sizes() const {
  Footprint f;
  f.Add("objects", static_cast<size_t>(objects.liveCount()));
  f.Add("object slots", objects.slotCount());
  size_t loaded = scenes.loaded().size() + 1;  // the persistent scene
  f.Add("scenes loaded", loaded);
  scheduler.AddSizes(f);
  tweens.AddSizes(f);
  resources.AddSizes(f);
  f.Add("log lines", log.lines().size(), LogBook::kKeptLines);
  f.Add("log listeners", log.listenerCount());
  f.Add("updating behaviours", updates_.size());
  f.Add("behaviours to start", pendingStart_.size());
  f.Add("animators", animators_.size());
  f.Add("particle systems", particles_.size());
  f.Add("audio sources", audioSources_.size());
  f.Add("colliders", colliders_.size() + touching_.size());
  f.Add("services", services_.size());
  f.Add("frame hooks", frameHooks_.size());
  f.Add("text glosses", textGlosses.size());
  f.Add("device records", device->openedUrls.size() + device->shares.size() + device->vibrations.size());
  for (const auto& source : sizeSources_) source(f);
  return f;
}

}  // namespace vel
