#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "tambrisk/general/IntPoint.h"
#include "tambrisk/general/Rect.h"
#include "tambrisk/item/RGBQuads.h"
#include "tambrisk/item/iconMaterial.h"
#include "tambrisk/item/frame/ItemFrames.h"
#include "tambrisk/item/objframe/ObjFrameCollection.h"

namespace tambrisk::general {
class KeyArray;
class SimpleStream;
}  // namespace tambrisk::general
namespace tambrisk::game {
class TextureRegionList;
}
namespace platform::canvas {
class BitmapData;
}
namespace platform::core {
class ByteArray;
}
namespace platform::scene {
class Texture;
}

namespace tambrisk::item {

class PixelBudget;

// One item picture: texts, canvas, palettes (colour variations), indexed materials, the four
// state scripts, object animations, and the 32-bit bitmaps built from them.
class ItemBitmap {
public:
    using Bitmap = std::shared_ptr<platform::core::Image>;

    static constexpr int ICON_WHEN_NORMAL = 0;
    static constexpr int ICON_WHEN_ACTION = 1;
    static constexpr int ICON_WHEN_BACK = 2;
    static constexpr int ICON_WHEN_BACKACTION = 3;
    static constexpr int ICON_TYPE_NORMAL = 0;
    static constexpr int ICON_TYPE_HIGHGRADE = 1;
    static constexpr int ICON_TYPE_TV = 2;
    static constexpr int ICON_TYPE_PICT = 3;
    static constexpr int ICON_TYPE_WALL = 4;
    static constexpr int ICON_TYPE_FLOOR = 5;
    static constexpr int ICON_TYPE_CHARA = 6;
    static constexpr int ICON_TYPE_MAHJONG = 7;
    static constexpr int ICON_TYPE_PCARD = 8;
    static constexpr int CHARA_ACTION_COND_DIR_TR = 1;
    static constexpr int CHARA_ACTION_COND_DIR_BR = 2;
    static constexpr int CHARA_ACTION_COND_DIR_TL = 4;
    static constexpr int CHARA_ACTION_COND_DIR_BL = 8;
    static constexpr int CHARA_ACTION_COND_OBJDIR_BOTH = 0;
    static constexpr int CHARA_ACTION_COND_OBJDIR_SAME = 1;
    static constexpr int CHARA_ACTION_COND_OBJDIR_FLIP = 2;

    // The packed format.
    static constexpr const char* signature = "TambriskIcon";
    static constexpr std::uint8_t scramble = 0x5A;
    static constexpr std::uint32_t ICON_LINECOLOR1 = 0x00FFA0A0;
    static constexpr std::uint32_t ICON_LINECOLOR2 = 0x00C38888;
    static constexpr std::uint32_t ICON_BGCOLOR = 0x00BDBD3C;
    static constexpr int kMinVersion = 200;
    static constexpr int kMaxVersion = 203;
    // Limits of what a read takes from data: the inflated body and the number of palettes.
    static constexpr std::size_t kMaxBody = std::size_t{16} << 20;
    static constexpr std::int32_t kMaxPalettes = 4096;

    std::string author;
    std::string authorName;
    std::string authorScreenName;
    std::string name;
    std::string note;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<RGBQuads> colors;
    std::int32_t iconType = 0;
    std::int32_t itemType = 0;
    bool justSize = false;
    std::int32_t leftSpace = 0;
    std::int32_t rightSpace = 0;
    std::int32_t bottomSpace = 0;
    std::int32_t basePos = 0;
    std::int32_t tall = 0;
    general::IntPoint charaBasePos;
    std::vector<std::int32_t> indexOnLayout;
    std::vector<iconMaterial> dibMaterials;
    std::string group;
    bool skipOnFirst = false;
    bool flipDisabled = false;
    std::array<std::shared_ptr<frame::ItemFrames>, 4> frames;
    std::int32_t charaCond = 0;
    std::string charaCondTag;
    std::int32_t charaCondDirs = 0;
    std::int32_t charaCondObjDir = 0;
    std::string lastError;
    std::int32_t trimLeft = 0;
    std::int32_t trimRight = 0;
    std::int32_t trimTop = 0;
    std::int32_t trimBottom = 0;
    std::shared_ptr<objframe::ObjFrameCollection> objFrames;
    // The atlas list that holds the picture's textures, once prepareTextures has run.
    std::shared_ptr<game::TextureRegionList> textureRegions;
    std::string textureName;
    std::vector<bool> pixelEmpty;
    std::function<void(ItemBitmap&)> onLoaded;

    ItemBitmap();
    ItemBitmap(const ItemBitmap&) = delete;
    ItemBitmap& operator=(const ItemBitmap&) = delete;

    // Reads one item's wrapper section into this fresh item. False with lastError on the five
    // answered failures; every other failure throws.
    bool loadFrom(const general::KeyArray& src, bool skipbmp = false);

    [[nodiscard]] const std::vector<std::optional<std::vector<Bitmap>>>& materials() const { return _materials; }
    [[nodiscard]] int length() const { return static_cast<int>(dibMaterials.size()); }
    [[nodiscard]] iconMaterial& getItem(int index) { return dibMaterials.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] Bitmap getMaterial(int palette, int material, bool fit = false);
    void retouch(const std::function<void(iconMaterial&)>& operation);
    void stretch(double factor);
    void trimIn(const general::Rect& rect);
    void merge(std::int32_t x, std::int32_t y, const ItemBitmap& source, const general::Rect& sourceRect);
    [[nodiscard]] std::shared_ptr<ItemBitmap> cloneIn(const general::Rect& rect) const;
    [[nodiscard]] std::shared_ptr<ItemBitmap> clone() const;
    [[nodiscard]] bool equals(const ItemBitmap& other) const;
    void listUsedColors(std::vector<int>& list) const;
    [[nodiscard]] int numUsedColors() const;
    [[nodiscard]] bool isPixelEmpty(int material) const;

    // state -1 to 3.
    [[nodiscard]] general::Rect getFitRect(int state) const;
    bool trim();
    [[nodiscard]] int getLayoutIndex(bool back) const;

    static std::array<general::IntPoint, 4> getIconGroundPos(int type, std::int32_t w, std::int32_t h,
                                                             std::int32_t leftSpace, std::int32_t rightSpace,
                                                             std::int32_t bottomSpace, std::int32_t basePos,
                                                             const general::IntPoint& anchor, bool mirror);
    static general::IntPoint getIconGenBasePos(int type, std::int32_t w, std::int32_t h, std::int32_t leftSpace,
                                               std::int32_t rightSpace, std::int32_t bottomSpace, std::int32_t basePos,
                                               const general::IntPoint& anchor, bool mirror);
    [[nodiscard]] std::array<general::IntPoint, 4> getGroundPos(bool mirror) const;
    [[nodiscard]] general::IntPoint getGenBasePos(bool mirror) const;

    // A picture of one material and one palette made from a 32-bit bitmap.
    void loadFromBitmapData(const platform::core::Image& bitmap);
    // Loads a picture file (PNG) and makes the picture from it; onLoaded is called when it has
    // arrived. A file that cannot be loaded leaves loadError "can not load a picture".
    void loadFromFile(const std::string& url);
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] const std::string& loadError() const { return _loadError; }

    // A copy of a bitmap drawn flipped left to right.
    static platform::core::Image mirroredImage(const platform::core::Image& source);

    // The texture name of (palette, material, variant) under a prefix: "Item20287_0_1_0".
    static std::string textureNameOf(const std::string& prefix, int palette, int material, bool mirrored);

    // Textures: a step of its own, once the atlas list exists. Registers the palette's bitmaps
    // (and their mirrored copies) as regions under the texture names; with pixels skipped nothing
    // is registered and the regions of the prebuilt atlas answer under the same names.
    void prepareTextures(const std::shared_ptr<game::TextureRegionList>& regions, const std::string& prefix,
                         int palette, bool mirroredVariants = true);
    [[nodiscard]] std::shared_ptr<platform::scene::Texture> getTexture(int palette, int material, bool mirrored) const;
    [[nodiscard]] std::shared_ptr<platform::canvas::BitmapData> getTextureBitmapData(int palette, int material,
                                                                                     bool mirrored) const;
    [[nodiscard]] std::shared_ptr<platform::canvas::BitmapData> getBitmapDataFromTexture(
        const std::shared_ptr<platform::scene::Texture>& texture) const;

private:
    bool isUsedMaterial(int material) const;
    bool isUsedMaterialInObjAnime(int material) const;
    bool hasFlip() const;
    void rebuildFull();
    void readSettings(const std::string& text, std::int32_t& materials, std::int32_t& colours,
                      std::int32_t& otherColours, std::int32_t& lastWhen);

    // The steps of loadFrom. The checks of the wrapper and of the settings text's length answer
    // with lastError and none; the other steps throw.
    struct WrapperCounts {
        std::int32_t materials = 0, colours = 0, otherColours = 0, lastWhen = 0;
    };
    static platform::core::ByteArray decodeWrapper(const std::string& data);
    std::optional<std::vector<std::uint8_t>> checkWrapper(platform::core::ByteArray& head, const std::string& data,
                                                          int& version);
    static platform::core::ByteArray unpackBody(std::vector<std::uint8_t> payload);
    std::optional<std::vector<std::uint8_t>> takeSettingsText(platform::core::ByteArray& body);
    WrapperCounts readCounts(const std::vector<std::uint8_t>& text, const platform::core::ByteArray& body);
    void readPalettes(platform::core::ByteArray& body, const WrapperCounts& counts);
    void readMaterials(platform::core::ByteArray& body, int version, const WrapperCounts& counts, bool skipbmp,
                       PixelBudget& budget);
    void readScripts(platform::core::ByteArray& body, int version, const WrapperCounts& counts);
    void markObjAnimeMaterials();
    void buildBitmaps(const PixelBudget& budget);

    std::vector<std::optional<std::vector<Bitmap>>> _materials;
    std::shared_ptr<general::SimpleStream> _loader;
    bool _loading = false;
    std::string _loadError;
};

}  // namespace tambrisk::item
