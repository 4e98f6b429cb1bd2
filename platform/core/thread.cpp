// Threads of the runtime: numbered detached threads and holds.
#include "platform/core/thread.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A thread's end is signalled through its record rather than joined, so a program that ends while a
// worker still runs never meets a joinable std::thread (which would abort it).
struct ThreadRecord {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
};

std::mutex gThreadsLock;
std::map<int, std::shared_ptr<ThreadRecord>> gThreads;
int gNextThread = 1;

constexpr int kHolds = 16;
std::mutex gHoldLock;
std::condition_variable gHoldChanged;
std::array<bool, kHolds> gHeld{};

}  // namespace

int StartThread(void (*fn)(int), int param) {
  if (!fn) return 0;
  auto rec = std::make_shared<ThreadRecord>();
  int id;
  {
    std::lock_guard<std::mutex> g(gThreadsLock);
    id = gNextThread++;
    gThreads[id] = rec;
  }
  try {
    std::thread([fn, param, rec] {
      fn(param);
      std::lock_guard<std::mutex> g(rec->lock);
      rec->done = true;
      rec->ended.notify_all();
    }).detach();
  } catch (...) {  // no thread could be made (resources)
    std::lock_guard<std::mutex> g(gThreadsLock);
    gThreads.erase(id);
    return 0;
  }
  return id;
}

int WaitThread(int id, int timeoutMs) {
  std::shared_ptr<ThreadRecord> rec;
  {
    std::lock_guard<std::mutex> g(gThreadsLock);
    auto it = gThreads.find(id);
    if (it == gThreads.end()) return 0;
    rec = it->second;
  }
  std::unique_lock<std::mutex> g(rec->lock);
  if (timeoutMs < 0) {
    rec->ended.wait(g, [&] { return rec->done; });
    return 1;
  }
  return rec->ended.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return rec->done; }) ? 1 : 0;
}

void SetThreadHold(int hold, int on) {
  if (hold < 0 || hold >= kHolds) return;
  std::lock_guard<std::mutex> g(gHoldLock);
  gHeld[static_cast<size_t>(hold)] = on != 0;
  gHoldChanged.notify_all();
}

void WaitWhileHeld(int hold) {
  if (hold < 0 || hold >= kHolds) return;
  std::unique_lock<std::mutex> g(gHoldLock);
  gHoldChanged.wait(g, [&] { return !gHeld[static_cast<size_t>(hold)]; });
}
