#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A reader's fuzz entry point. Built as a libFuzzer program it is LLVMFuzzerTestOneInput; built
// into the test suite it is registered under its name, so kept findings replay through the very
// same code.
namespace dolvek::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, Entry>& targets() {
    static std::map<std::string, Entry> all;
    return all;
}

inline bool registerTarget(const char* name, Entry entry) {
    targets()[name] = entry;
    return true;
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// What an input broke: the replay test fails on each; a fuzzing run stops at the first.
inline std::vector<std::string>& failures() {
    static std::vector<std::string> all;
    return all;
}

inline void check(bool holds, const std::string& what) {
    if (holds) return;
#ifdef DOLVEK_FUZZ_REPLAY
    failures().push_back(what);
#else
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
#endif
}

}  // namespace dolvek::fuzz

#ifdef DOLVEK_FUZZ_REPLAY
#define DOLVEK_FUZZ_TARGET(name)                                                                              \
    static int name##_entry(const std::uint8_t* data, std::size_t size);                                      \
    [[maybe_unused]] static const bool name##_registered = dolvek::fuzz::registerTarget(#name, name##_entry); \
    static int name##_entry(const std::uint8_t* data, std::size_t size)
#else
#define DOLVEK_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif
