#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SampleDataSound.h"
#include "platform/audio/SoundTransform.h"
#include "platform/core/EventDispatcher.h"

namespace platform::audio {
class Mp3Sound;
class SampleDataEvent;
class SoundChannel;
}  // namespace platform::audio

namespace tambrisk::game {

// A playable sound of the application's sound set: decoded, cut to its kept part (unless
// notCut), fed to its channel READLEN frames a request, looping seamlessly to the frame, and,
// when preloaded, played from a decoded copy in memory. Whether it may play and how loud is the
// callers' decision; the sound plays whatever it is asked to.
class GameSound : public platform::audio::SampleDataSound {
public:
    static constexpr std::int64_t READLEN = 4096;         // frames fed per request
    static constexpr std::int64_t BLOCK_BYTES = 32768;    // a block of the in-memory copy
    static constexpr std::int64_t MEASURE_CHUNK = 40960;  // frames decoded per step when measuring
    static constexpr std::int64_t CUT_START = 1368;       // encoder delay and lead-in
    static constexpr std::int64_t CUT_END = 1208;         // encoder padding
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* ERROR = "error";

    // The nine sounds that come with the application; no other name loads.
    static const std::array<std::string_view, 9> SOUND_SET;

    // Gives the decoded sound of a name of the sound set, or null (or throws) when it cannot.
    // The default reads the file from the application's data directory; null restores it.
    using SoundLoader = std::function<std::shared_ptr<platform::audio::Mp3Sound>(const std::string& fileName)>;
    static void setSoundLoader(SoundLoader loader);
    // Reads dataDir / fileName and decodes it.
    static SoundLoader directoryLoader(std::filesystem::path dataDir);
    // Starts reading and decoding every file of the sound set in the data directory, each on a
    // thread of its own; a directory loader's first load of a file takes what was found there.
    static void preloadSoundSet();

    GameSound();
    ~GameSound() override;

    // Loads and initialises the sound of that name at once ("loaded" is sent before it
    // returns). Throws "cannot load " + name for a name outside the sound set, or when its data
    // cannot be read or decoded.
    void loadEx(const std::string& fileName);
    // Plays the kept part from its start: loopCount 0 once, n > 0 n more times, negative until
    // stopped. Before initialisation the request waits for it.
    void playEx(double startTime = 0, int loopCount = 0);
    void stopEx();
    [[nodiscard]] double volume() const { return _volume; }
    void setVolume(double value);
    void finalize();

    std::string filename;
    int refCount = 0;
    bool notCut = false;
    bool playing = false;
    bool loading = false;
    bool preloaded = false;

    [[nodiscard]] bool initialised() const { return _startPosition != -1; }
    [[nodiscard]] std::int64_t startPosition() const { return _startPosition; }
    [[nodiscard]] std::int64_t endPosition() const { return _endPosition; }
    [[nodiscard]] std::int64_t readPosition() const { return _readPosition; }
    [[nodiscard]] int loopCount() const { return _loopCount; }
    [[nodiscard]] const std::shared_ptr<platform::audio::SoundChannel>& channel() const { return _channel; }
    // Bytes of the in-memory copy (8 a frame); 0 unless preloaded.
    [[nodiscard]] std::size_t bytesLength() const;

private:
    void initialise();
    void openChannel();
    void onSampleData(platform::audio::SampleDataEvent& e);

    std::shared_ptr<platform::audio::Mp3Sound> _source;
    std::int64_t _startPosition = -1;
    std::int64_t _endPosition = 0;
    std::int64_t _readPosition = 0;
    int _loopCount = 0;
    double _startTime = 0;
    double _volume = 1;
    std::shared_ptr<platform::audio::SoundChannel> _channel;
    std::optional<platform::audio::SoundTransform> _transform;
    std::vector<float> _bytes;     // the in-memory copy of the kept part
    std::int64_t _bytesPoint = 0;  // its read point, in frames
    platform::core::ListenerToken _sampleToken = platform::core::NO_LISTENER;
};

}  // namespace tambrisk::game
