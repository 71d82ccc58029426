#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The committed fixtures of tools/make_sound_fixtures.sh.
inline std::vector<std::uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(DOLVEK_SOURCE_DIR) + "/tests/data/audio/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Interleaved stereo frames whose values tell every frame apart: frame i holds (i, -i) scaled.
inline std::vector<float> rampFrames(std::int64_t frames) {
    std::vector<float> v;
    v.reserve(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        v.push_back(static_cast<float>(i) / 1048576.0f);
        v.push_back(-static_cast<float>(i) / 1048576.0f);
    }
    return v;
}
