// Reading the nine shipped item texts as the room view does at start-up (pixels skipped) and with
// their pixels.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tambrisk/general/IniArray.h"
#include "tambrisk/general/KeyArray.h"
#include "tambrisk/item/ItemBitmap.h"

namespace {

// Returns the key lists of the item sections and sets bytes to the summed size of all the files
// read, whether or not they had such a section. The keys are copied out because ini lasts for one
// file only.
std::vector<tambrisk::general::KeyArray> shippedItems(std::size_t& bytes) {
    std::vector<tambrisk::general::KeyArray> items;
    bytes = 0;
    const auto dir = std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets" / "items";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        bytes += text.str().size();
        tambrisk::general::IniArray ini;
        ini.loadFrom(text.str());
        if (const auto* section = ini.findSection("item")) items.push_back(section->keys);
    }
    // A file without an item section also lowers the count. Stopping here keeps the figures
    // comparable, since they stand for exactly nine items.
    if (items.size() != 9) throw std::runtime_error("expected the nine shipped item texts in assets/items");
    return items;
}

void decode(benchmark::State& state, bool skip) {
    std::size_t bytes = 0;
    // Reading and parsing the files happens before the timed loop, so only loadFrom and the making
    // of the bitmap are measured.
    const auto items = shippedItems(bytes);
    for (auto _ : state) {
        for (const auto& keys : items) {
            tambrisk::item::ItemBitmap item;
            benchmark::DoNotOptimize(item.loadFrom(keys, skip));
        }
    }
    // Counts the whole text in both modes, so the two rates share one base: 100 passes over 9000
    // bytes report 900000, even with the pixels skipped.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_NineItemsSkippingPixels(benchmark::State& state) { decode(state, true); }
void BM_NineItemsWithPixels(benchmark::State& state) { decode(state, false); }

// Texts with a 1 x 1 canvas and very many layers placing a very wide block: each ends refused.
void BM_BadInputItemWithPixels(benchmark::State& state, const char* name) {
    std::ifstream in(std::filesystem::path(DOLVEK_SOURCE_DIR) / "tests/data/bad-input" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    tambrisk::general::IniArray ini;
    ini.loadFrom(text.str());
    const auto* section = ini.findSection("item");
    // Thrown outside the try below, so a text without the section stops the run and doesn't pass
    // for a refused item.
    if (!section) throw std::runtime_error(std::string("no item section in ") + name);
    for (auto _ : state) {
        tambrisk::item::ItemBitmap item;
        // Caught inside the loop so that each pass meets the refusal afresh; the time includes
        // throwing and unwinding.
        try {
            benchmark::DoNotOptimize(item.loadFrom(section->keys, false));
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

BENCHMARK(BM_NineItemsSkippingPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NineItemsWithPixels)->Unit(benchmark::kMicrosecond);
// The second argument becomes the case's name in the results and the third is the file passed as
// name.
BENCHMARK_CAPTURE(BM_BadInputItemWithPixels, small, "item-slow-small.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BadInputItemWithPixels, hang, "item-slow-hang.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BadInputItemWithPixels, timeout, "item-timeout-e9b1c0.txt")->Unit(benchmark::kMillisecond);
