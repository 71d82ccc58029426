// Reading item texts as the room view does at start-up (pixels skipped) and with their pixels.
// The item is of the shipped kind: a character of 64 x 64 pixels with eight colour variations,
// twelve materials, four state scripts and two object animations.

#include <benchmark/benchmark.h>

#include "ItemWriter.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/frame/ItemFrameImage.h"

namespace {

using tambrisk::item::frame::ItemFrameImage;
using tambrisk::item::frame::ItemFrames;

std::string makeText() {
    static ItemFrames states[4];
    static tambrisk::item::objframe::ObjFrameCollection objs;
    tools::ItemWriter::Item item;
    item.id = 20287;
    item.author = "tambrisk_jimu";
    item.version = 203;
    item.set("Type", 6);
    item.set("Width", 64);
    item.set("Height", 64);
    item.set("Colors", 64);
    item.set("OtherColors", 7);
    item.set("Materials", 12);
    item.set("LastWhen", 3);
    item.colorCount = 64;
    item.palettes.resize(8);
    for (std::size_t p = 0; p < 8; ++p)
        for (int i = 0; i < 64; ++i) {
            auto& q = item.palettes[p].data[static_cast<std::size_t>(i)];
            q = tambrisk::item::RGBQuad(static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(p * 30), 90);
            q.rgbReserved = 255;
        }
    for (int m = 0; m < 12; ++m) {
        tambrisk::item::DIB d;
        d.setSize(48, 56);
        for (std::size_t i = 0; i < d.pixels.size(); ++i)
            d.pixels[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(m)) % 64);
        item.bank.push_back(d);
        item.materials.push_back({{{"", true, m, 8, 4}}});
    }
    for (int s = 0; s < 4; ++s)
        for (int f = 0; f < 20; ++f) {
            auto* img = static_cast<ItemFrameImage*>(states[s].add(ItemFrames::FRAMETYPE_IMAGE).get());
            img->enabled = true;
            img->fMaterialIndex = f % 12;
            img->fDelay = 100;
        }
    for (int a = 0; a < 2; ++a) {
        auto anim = objs.add();
        anim->name = std::string(1, 'o') + std::to_string(a);
        for (int f = 0; f < 5; ++f) static_cast<ItemFrameImage*>(anim->frames->add(0).get())->fMaterialIndex = f;
    }
    item.states = {&states[0], &states[1], &states[2], &states[3]};
    item.objFrames = &objs;
    return tools::ItemWriter::itemText(item);
}

void decode(benchmark::State& state, bool skip) {
    const std::string text = makeText();
    tambrisk::general::IniArray ini;
    ini.loadFrom(text);
    const auto keys = ini.findSection("item")->keys;
    for (auto _ : state) {
        tambrisk::item::ItemBitmap item;
        benchmark::DoNotOptimize(item.loadFrom(keys, skip));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ItemDecodeSkippingPixels(benchmark::State& state) { decode(state, true); }
void BM_ItemDecodeWithPixels(benchmark::State& state) { decode(state, false); }

}  // namespace

BENCHMARK(BM_ItemDecodeSkippingPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemDecodeWithPixels)->Unit(benchmark::kMicrosecond);
