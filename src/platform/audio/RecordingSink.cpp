/*
 * Accumulates what a mixer reports, per channel and for the mix, so that it can be read back
 * later. Queries return copies for a channel, and zero or empty for one that never played.
 */
#include "platform/audio/RecordingSink.h"

#include <cmath>

namespace platform::audio {

void RecordingSink::played(int channel, const float* samples, std::size_t frames, double volume) {
    if (frames == 0) return;
    Channel& c = _channels[channel];
    // NaN never equals itself, so without the second test every block at a NaN volume would start
    // a run of its own. Blocks of 512 and 256 frames at one volume form a single run of 768.
    const bool same = !c.runs.empty() &&
                      (c.runs.back().volume == volume || (std::isnan(c.runs.back().volume) && std::isnan(volume)));
    if (same)
        c.runs.back().frames += static_cast<std::int64_t>(frames);
    else
        c.runs.push_back({volume, static_cast<std::int64_t>(frames)});
    c.frames += static_cast<std::int64_t>(frames);
    c.samples.insert(c.samples.end(), samples, samples + frames * 2);
}

void RecordingSink::mixed(const float* out, std::size_t frames) {
    _output.insert(_output.end(), out, out + frames * 2);
}

std::int64_t RecordingSink::framesOf(int channel) const {
    auto it = _channels.find(channel);
    return it == _channels.end() ? 0 : it->second.frames;
}

std::vector<RecordingSink::Run> RecordingSink::runsOf(int channel) const {
    auto it = _channels.find(channel);
    return it == _channels.end() ? std::vector<Run>{} : it->second.runs;
}

std::vector<float> RecordingSink::samplesOf(int channel) const {
    auto it = _channels.find(channel);
    return it == _channels.end() ? std::vector<float>{} : it->second.samples;
}

void RecordingSink::clear() {
    _channels.clear();
    _output.clear();
}

}  // namespace platform::audio
