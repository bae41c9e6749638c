// Linked into every executable (the game, the benchmarks, each test binary) of a sanitizer build
// only: a report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer exits with code
// 86, which no other outcome of `vek` uses, so a memory or undefined-behaviour fault never passes
// for invalid content (1) or bad arguments (2). ASAN_OPTIONS and UBSAN_OPTIONS still override it.

extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() { return "exitcode=86"; }

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "exitcode=86:print_stacktrace=1";
}

}  // extern "C"
