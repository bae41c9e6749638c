// Fuzz target: any bytes as the store's database file (and, when the first byte is odd, a hot
// rollback journal next to it), opened and used. Open must never crash; a store that logged no
// error must read back what it was given, and keep it across a reopen when it runs on its file.
//
// With VEK_FUZZ_SEEDS=DIR set, the target writes its seed corpus (real store files) to DIR and exits.
#include "engine/store/store.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using vek::engine::KeyValueStore;
using vek::engine::Log;
using vek::engine::LogCapture;
using vek::engine::LogLevel;

const fs::path& Dir() {
    // tmpfs where there is one: the store syncs every write, which a disk makes slow.
    static const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path dir = base / ("vek-fuzz-store-" + std::to_string(::getpid()));
    return dir;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteSeeds(const fs::path& out) {
    fs::create_directories(out);
    const fs::path file = Dir() / "seed.db";
    Log log;
    {
        auto store = KeyValueStore::Open(file, log);
        store->Set("阶段", 2);
        store->Set("是否从主菜单开始", 1);
        store->Set("cd1", 1);
        store->Set("", -7);
    }
    std::ofstream(out / "keys", std::ios::binary) << '\0' << ReadFile(file);
    {
        auto store = KeyValueStore::Open(file, log);
        store->Delete("cd1");
        for (int i = 0; i < 200; ++i) store->Set("key" + std::to_string(i), i);  // more than one page
    }
    std::ofstream(out / "pages", std::ios::binary) << '\0' << ReadFile(file);
    fs::remove_all(Dir());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("VEK_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fs::remove_all(Dir());
    fs::create_directories(Dir());
    const fs::path file = Dir() / "keys.db";
    // Odd first byte: the last quarter of the rest is a hot journal left by a killed writer.
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t journal = (data[0] & 1) ? bytes.size() / 4 : 0;
    std::ofstream(file, std::ios::binary) << bytes.substr(0, bytes.size() - journal);
    if (journal) std::ofstream(fs::path(file) += "-journal", std::ios::binary) << bytes.substr(bytes.size() - journal);

    Log log;
    LogCapture capture(log);
    bool onFile = false;
    {
        auto store = KeyValueStore::Open(file, log);
        const int errorsAtOpen = capture.Count(LogLevel::Error);
        (void)store->Get("阶段");
        (void)store->Has("cd1");
        store->Set("fuzz", 7);
        store->Delete("fuzz");
        const bool deleted = !store->Has("fuzz");
        store->Set("fuzz", 9);
        const bool clean = capture.Count(LogLevel::Error) == errorsAtOpen;
        if (clean && (!deleted || store->Get("fuzz") != 9)) std::abort();
        onFile = clean && !store->InMemory();
    }
    if (onFile) {
        auto store = KeyValueStore::Open(file, log);
        if (!store->InMemory() && store->Get("fuzz") != 9) std::abort();
    }
    fs::remove_all(Dir());
    return 0;
}
