#pragma once

#include "ArtCanvas.h"

// The shared colours of the game's look: warm earth, lamp-lit gold, dark ink outlines.
namespace art::palette {

inline const Rgb kInk = Rgb::hex(0x24160D);  // every outline
inline const Rgb kEarthDeep = Rgb::hex(0x2B1C12);
inline const Rgb kEarthDark = Rgb::hex(0x45301F);
inline const Rgb kEarth = Rgb::hex(0x6B4A2E);
inline const Rgb kEarthLight = Rgb::hex(0x9A7048);
inline const Rgb kSand = Rgb::hex(0xC9A06A);
inline const Rgb kCream = Rgb::hex(0xF7E8C6);
inline const Rgb kGold = Rgb::hex(0xF4B93A);
inline const Rgb kGoldLight = Rgb::hex(0xFFE9A0);
inline const Rgb kOrange = Rgb::hex(0xE0782C);
inline const Rgb kLamp = Rgb::hex(0xFFD870);
inline const Rgb kIron = Rgb::hex(0x8E959C);
inline const Rgb kIronDark = Rgb::hex(0x545B63);
inline const Rgb kWood = Rgb::hex(0x9C6332);
inline const Rgb kWoodDark = Rgb::hex(0x5E3819);
inline const Rgb kMoss = Rgb::hex(0x5C8A3A);

// The five panel colours; each also carries its own mark so that shape alone tells them apart.
enum class PanelMark { Circle, Triangle, Diamond, Star, Cross };
struct PanelLook {
    Rgb base;
    PanelMark mark;
    const char* name;
};
inline const PanelLook kPanels[5] = {
    {Rgb::hex(0xD8433A), PanelMark::Circle, "ruby"},     {Rgb::hex(0x3B78D8), PanelMark::Triangle, "sapphire"},
    {Rgb::hex(0x45B04C), PanelMark::Diamond, "emerald"}, {Rgb::hex(0xF2C531), PanelMark::Star, "topaz"},
    {Rgb::hex(0x9A57C8), PanelMark::Cross, "amethyst"},
};

}  // namespace art::palette
