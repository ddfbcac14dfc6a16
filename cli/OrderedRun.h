#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace cli {

// Runs work(0) ... work(count - 1) on up to `jobs` threads at once and hands each result to
// `deliver` on the calling thread in index order, each as soon as it and all before it are
// done: what is told is the same whatever the number of jobs. `finished` is called on the
// calling thread with the number of items done so far, after each one finishes. With one job
// everything runs on the calling thread, in index order. With more, the items are started in
// `startOrder` (a permutation of the indices; empty: index order), so that the longest can go
// first and the threads end together. `work` must not throw.
template <typename Result>
void runInOrder(int count, int jobs, const std::function<Result(int index)>& work,
                const std::function<void(int index, Result&& result)>& deliver,
                const std::function<void(int done)>& finished,
                const std::vector<int>& startOrder = {}) {
    const int threads = std::min(std::max(jobs, 1), count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) {
            Result result = work(i);
            finished(i + 1);
            deliver(i, std::move(result));
        }
        return;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Result>> results(static_cast<std::size_t>(count));
    int nextToStart = 0;
    int done = 0;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (;;) {
                int index = 0;
                {
                    const std::lock_guard lock(mutex);
                    if (nextToStart >= count)
                        return;
                    index = startOrder.empty() ? nextToStart
                                               : startOrder[static_cast<std::size_t>(nextToStart)];
                    ++nextToStart;
                }
                Result result = work(index);
                {
                    const std::lock_guard lock(mutex);
                    results[static_cast<std::size_t>(index)] = std::move(result);
                    ++done;
                }
                changed.notify_one();
            }
        });
    }

    int nextToDeliver = 0;
    int doneTold = 0;
    while (nextToDeliver < count) {
        std::optional<Result> ready;
        int doneNow = 0;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                return done > doneTold ||
                       results[static_cast<std::size_t>(nextToDeliver)].has_value();
            });
            doneNow = done;
            auto& slot = results[static_cast<std::size_t>(nextToDeliver)];
            if (slot) {
                ready = std::move(slot);
                slot.reset();
            }
        }
        if (doneNow > doneTold) {
            doneTold = doneNow;
            finished(doneNow);
        }
        if (ready)
            deliver(nextToDeliver++, std::move(*ready));
    }
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace cli
