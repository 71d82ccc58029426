#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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

}  // namespace dolvek::fuzz

#ifdef DOLVEK_FUZZ_REPLAY
#define DOLVEK_FUZZ_TARGET(name)                                                                      \
    static int name##_entry(const std::uint8_t* data, std::size_t size);                              \
    [[maybe_unused]] static const bool name##_registered = dolvek::fuzz::registerTarget(#name, name##_entry); \
    static int name##_entry(const std::uint8_t* data, std::size_t size)
#else
#define DOLVEK_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif
