// The generic pool: reuse before creation, the kept limit, the double-release check.
#include "engine/core/object_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::engine {
namespace {

/// A pool of numbered items that records every callback as "<callback><item>".
struct Recorded {
    std::vector<std::string> calls;
    // Number of the next item to create. It runs on across pools made from the same Recorded, so a
    // second pool does not start at 0 again.
    int next = 0;
    Log log;

    // The callbacks capture this and the pool gets a pointer to log, so the Recorded must stay
    // where it is and outlive its pools. Each test declares it first for that reason.
    ObjectPool<int> Make(PoolSettings settings) {
        return ObjectPool<int>("sparks",
                               {.create =
                                    [this] {
                                        calls.push_back("create" + std::to_string(next));
                                        return next++;
                                    },
                                .onGet = [this](int& i) { calls.push_back("get" + std::to_string(i)); },
                                .onRelease = [this](int& i) { calls.push_back("release" + std::to_string(i)); },
                                .onDestroy = [this](int& i) { calls.push_back("destroy" + std::to_string(i)); }},
                               settings, &log);
    }
};

// Kept items come back last in, first out: 0 then 1 are released, so 1 then 0 are handed out, and
// only the third Get creates item 2. The get callback also runs for a freshly created item.
TEST(ObjectPool, ReusesTheLastReleasedItemBeforeCreating) {
    Recorded r;
    ObjectPool<int> pool = r.Make({});
    const int a = pool.Get();
    const int b = pool.Get();
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(b));
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Get(), 2);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"create0", "get0", "create1", "get1", "release0", "release1", "get1",
                                                 "get0", "create2", "get2"}));
    EXPECT_EQ(pool.CountAll(), 3u);
    EXPECT_EQ(pool.CountActive(), 3u);
}

TEST(ObjectPool, DestroysWhatItCannotKeepAndOnClearWhatItKeeps) {
    Recorded r;
    {
        ObjectPool<int> pool = r.Make({.maxSize = 1});
        const int a = pool.Get();
        const int b = pool.Get();
        pool.Release(a);
        pool.Release(b);  // the pool keeps one already
        EXPECT_EQ(pool.CountInactive(), 1u);
        EXPECT_EQ(pool.CountAll(), 1u);
        EXPECT_EQ(r.calls.back(), "destroy1");
        pool.Clear();
        EXPECT_EQ(r.calls.back(), "destroy0");
        EXPECT_EQ(pool.CountAll(), 0u);
        // Clear emptied the pool, so this Get creates item 2, and the release leaves it kept when
        // the pool goes out of scope. A destroy2 entry would show that the destructor had touched
        // it.
        pool.Release(pool.Get());
    }
    EXPECT_EQ(r.calls.back(), "release2") << "the destructor leaves the kept items alone";
}

TEST(ObjectPool, ASecondReleaseIsRejectedWithAnError) {
    Recorded r;
    LogCapture capture(r.log);
    ObjectPool<int> pool = r.Make({});
    const int a = pool.Get();
    ASSERT_TRUE(pool.Release(a));
    // Taken after the valid release, so that any callback run by the rejected one would change the
    // count.
    const size_t calls = r.calls.size();
    EXPECT_FALSE(pool.Release(a));
    EXPECT_EQ(r.calls.size(), calls) << "a rejected release runs no callback";
    EXPECT_EQ(pool.CountInactive(), 1u);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture.Lines()[0].message.find("'sparks'"), std::string::npos);

    // The pool above was made with default settings, so the check is on unless it is switched off
    // as here.
    ObjectPool<int> unchecked = r.Make({.collectionCheck = false});
    const int b = unchecked.Get();
    unchecked.Release(b);
    EXPECT_TRUE(unchecked.Release(b)) << "without the check the pool trusts its caller";
}

}  // namespace
}  // namespace vek::engine
