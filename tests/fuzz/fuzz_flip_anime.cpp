// A standalone flip-animation file ("AnimeFrame" and its version, then frames).
#include <exception>
#include <vector>

#include "FuzzTarget.h"
#include "platform/core/ByteArray.h"
#include "tambrisk/anime/AnimeFrameList.h"

DOLVEK_FUZZ_TARGET(flip_anime) {
    platform::core::ByteArray bytes(std::vector<std::uint8_t>(data, data + size));
    try {
        tambrisk::anime::AnimeFrameList list;
        list.loadFromStream(bytes);
    } catch (const std::exception&) {
    }
    return 0;
}
