// Pictures decoded ahead on worker threads, taken by the load call that brings the same bytes.
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/screen/image.h"
#include "platform/internal.h"
#include "platform/screen/screen_state.h"

using screen_pixels::Pixels;

namespace {

struct Job {
  std::vector<unsigned char> bytes;
  size_t hash = 0;
  enum State { Queued, Running, Done } state = Queued;
  Pixels pic;
  bool hasAlpha = false;
  bool ok = false;
};

size_t HashOf(const void* data, size_t size) {
  return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
}

// A few workers: the sounds decode on other cores at the same time.
unsigned WorkerLimit() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores <= 2 ? 1 : std::min(4u, cores - 1);
}

class Pool {
 public:
  ~Pool() { Stop(); }

  void Add(const void* data, size_t size) {
    auto job = std::make_shared<Job>();
    job->bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    job->hash = HashOf(data, size);
    std::lock_guard<std::mutex> hold(lock_);
    if (threads_.size() < WorkerLimit()) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // No thread to be had: without a worker the load call decodes the picture itself.
        if (threads_.empty()) return;
      }
    }
    jobs_.push_back(job);
    queue_.push_back(job);
    wake_.notify_one();
  }

  // The job of exactly these bytes, finished (decoded here when no worker had started it); false
  // when there is none.
  bool Take(const void* data, size_t size, Pixels& out, bool& hasAlpha, bool& ok) {
    const size_t hash = HashOf(data, size);
    std::unique_lock<std::mutex> hold(lock_);
    std::shared_ptr<Job> job;
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
      const Job& j = **it;
      if (j.hash == hash && j.bytes.size() == size && std::memcmp(j.bytes.data(), data, size) == 0) {
        job = *it;
        jobs_.erase(it);
        break;
      }
    }
    if (!job) return false;
    if (job->state == Job::Queued) {
      for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (*it == job) {
          queue_.erase(it);
          break;
        }
      hold.unlock();
      ok = screen_pixels::DecodePng(job->bytes.data(), job->bytes.size(), out, hasAlpha);
      return true;
    }
    finished_.wait(hold, [&] { return job->state == Job::Done; });
    ok = job->ok;
    hasAlpha = job->hasAlpha;
    if (ok) out = std::move(job->pic);
    return true;
  }

  // Runs feed on a thread of its own (here, when none can be had); it hands its pictures to Add.
  void Feed(std::function<void()> feed) {
    JoinFeeder();
    try {
      std::lock_guard<std::mutex> hold(feederLock_);
      feeder_ = std::thread(feed);
      return;
    } catch (const std::system_error&) {
    }
    feed();
  }

  void Stop() {
    // The feeder first: what it adds after this would outlive the stop.
    JoinFeeder();
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      queue_.clear();
      threads.swap(threads_);
      wake_.notify_all();
    }
    for (std::thread& t : threads) t.join();
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.clear();
    stopping_ = false;
  }

 private:
  void JoinFeeder() {
    std::lock_guard<std::mutex> hold(feederLock_);
    if (feeder_.joinable()) feeder_.join();
  }

  void Work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      std::shared_ptr<Job> job = queue_.front();
      queue_.pop_front();
      job->state = Job::Running;
      hold.unlock();
      Pixels pic;
      bool hasAlpha = false;
      bool ok = screen_pixels::DecodePng(job->bytes.data(), job->bytes.size(), pic, hasAlpha);
      hold.lock();
      job->pic = std::move(pic);
      job->hasAlpha = hasAlpha;
      job->ok = ok;
      job->state = Job::Done;
      finished_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;      // work for the workers, or the stop
  std::condition_variable finished_;  // a job is done
  std::list<std::shared_ptr<Job>> jobs_;    // not yet taken, in the order given
  std::deque<std::shared_ptr<Job>> queue_;  // not yet started
  std::vector<std::thread> threads_;
  bool stopping_ = false;
  std::mutex feederLock_;  // held by the calls that start or join the feeder, never by the feeder
  std::thread feeder_;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

void DecodePictureAhead(const void* data, int size) {
  if (!data || size <= 0) return;
  ThePool().Add(data, size_t(size));
}

void FeedPicturesAhead(std::function<void()> feed) {
  if (feed && !platform_internal::SpeedDeviceOff("ahead")) ThePool().Feed(std::move(feed));
}

void ForgetPicturesAhead() { ThePool().Stop(); }

namespace screen_state {

bool DecodePicture(const void* data, size_t size, Pixels& out, bool& hasAlpha) {
  bool ok = false;
  if (ThePool().Take(data, size, out, hasAlpha, ok)) return ok;
  return screen_pixels::DecodePng(data, size, out, hasAlpha);
}

}  // namespace screen_state
