// The benchmark binary runs and reports allocations per steady frame for each benchmark. The
// counts are read by people, not asserted: speed and memory are measured, not tested.
#include "e2e/run_process.h"

#include <gtest/gtest.h>

namespace vek::e2e {
namespace {

TEST(VekBench, RunsEveryBenchmarkAndReportsAllocationsPerFrame) {
    ProcessResult run = RunProcess(VEK_BENCH_BINARY, {"--benchmark_min_time=0.01", "--benchmark_format=json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"BM_Frame1000Objects3Components", "BM_Frame10000RoutineResumes"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
    EXPECT_NE(run.out.find("\"allocs_per_frame\""), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vek::e2e
