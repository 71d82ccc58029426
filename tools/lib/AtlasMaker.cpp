/*
 * Turns a folder of PNGs and its manifests into one texture sheet and a region list. packAtlas
 * merges the manifests, sorts the entries, checks them against the folder in both directions, then
 * feeds the bitmaps one by one to a TextureRegionList. writeAtlas takes that filled list and
 * derives both the sheet and the XML from it. Problems detected here are thrown through fail as
 * std::runtime_error, and packing is over before the output folder is touched.
 */
#include "AtlasMaker.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "platform/system/Files.h"
#include "platform/canvas/BitmapData.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/core/Image.h"

namespace tools {

namespace fs = std::filesystem;
using tambrisk::game::TextureRegionList;

namespace {

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::string trimmed(const std::string& s) {
    // The carriage return is in the set because getline removes only the line feed, so a line
    // ending in CR LF still carries it.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string attr(const std::string& name, const std::string& value) {
    return " " + name + "='" + platform::codec::Xml::escape(value) + "'";
}

// The numbers are written whole; std::to_string on the double itself would give six decimals, such
// as 12.000000.
std::string intText(double v) { return std::to_string(platform::codec::toInt32(v)); }

// Writes beside the target and renames, so a failed run leaves the old file whole.
void writeReplacing(const fs::path& file, const std::string& bytes) {
    const fs::path tmp = file.string() + ".tmp";
    {
        // The inner block destroys the stream, which flushes and closes it, before the rename
        // below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) fail("cannot write " + tmp.string());
    }
    fs::rename(tmp, file);
}

}  // namespace

std::vector<AtlasPicture> parseAtlasManifest(const std::string& text) {
    std::vector<AtlasPicture> out;
    std::set<std::string> names;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before comments and blanks are skipped, so messages give the line's real place
        // in the text, starting at 1.
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        AtlasPicture p;
        std::string enlarged, rest;
        // Exactly four fields pass: the read of a fifth must fail. For "a 10 20.5 1" the height
        // stops at 20, the flag becomes ".5" and "1" is left over, so the line is refused.
        if (!(fields >> p.name >> p.width >> p.height >> enlarged) || (fields >> rest) || p.width < 1 || p.height < 1 ||
            (enlarged != "0" && enlarged != "1"))
            fail("manifest line " + std::to_string(number) + ": expected \"name width height 0|1\": " + line);
        p.enlarged = enlarged == "1";
        if (!names.insert(p.name).second)
            fail("manifest line " + std::to_string(number) + ": " + p.name + " listed twice");
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<AtlasPicture> readAtlasManifest(const fs::path& file) {
    const auto text = platform::system::Files::readText(file);
    if (!text) fail("cannot read " + file.string());
    return parseAtlasManifest(*text);
}

std::vector<AtlasPicture> readAtlasManifests(const fs::path& artDir) {
    std::vector<fs::path> files{artDir / "manifest.txt"};
    std::vector<fs::path> more;
    std::error_code ec;
    // With ec passed, a folder that cannot be opened gives an end iterator instead of an
    // exception; the loop then runs zero times and the test after it reports the error.
    for (const auto& entry : fs::directory_iterator(artDir, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 is a prefix test. It does not match manifest.txt, which is already
        // first in the list and would otherwise be read twice.
        if (name.rfind("manifest_", 0) == 0 && entry.path().extension() == ".txt") more.push_back(entry.path());
    }
    if (ec) fail("cannot list " + artDir.string());
    // Directory order is unspecified, so it is sorted to make the result repeatable.
    std::sort(more.begin(), more.end());
    files.insert(files.end(), more.begin(), more.end());
    std::vector<AtlasPicture> out;
    std::set<std::string> names;
    for (const auto& file : files)
        for (auto& p : readAtlasManifest(file)) {
            if (!names.insert(p.name).second) fail(file.string() + ": " + p.name + " is listed in another manifest");
            out.push_back(std::move(p));
        }
    return out;
}

std::vector<AtlasPicture> packingOrder(std::vector<AtlasPicture> pictures) {
    std::sort(pictures.begin(), pictures.end(), [](const AtlasPicture& a, const AtlasPicture& b) {
        // Negating the sizes makes an ascending sort run from large to small: heights 64 and 32
        // compare as -64 and -32. Names are unique after readAtlasManifests, so no two entries tie
        // and the unstable sort has one possible result.
        return std::tuple(-a.height, -a.width, a.name) < std::tuple(-b.height, -b.width, b.name);
    });
    return pictures;
}

std::shared_ptr<TextureRegionList> packAtlas(const fs::path& artDir) {
    const auto pictures = packingOrder(readAtlasManifests(artDir));
    std::set<std::string> listed;
    for (const auto& p : pictures) listed.insert(p.name);
    std::error_code ec;
    // Finds PNGs without an entry; the opposite case, an entry without its PNG, shows up when
    // readPng fails below.
    for (const auto& entry : fs::directory_iterator(artDir, ec))
        if (entry.path().extension() == ".png" && !listed.count(entry.path().stem().string()))
            fail(entry.path().string() + " is not in the manifest");
    if (ec) fail("cannot list " + artDir.string());

    auto list = std::make_shared<TextureRegionList>();
    for (const auto& p : pictures) {
        const fs::path file = artDir / (p.name + ".png");
        platform::core::Image image;
        if (!platform::core::readPng(file.string(), image)) fail("cannot read " + file.string());
        if (image.width != p.width || image.height != p.height)
            fail(file.string() + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 ", the manifest says " + std::to_string(p.width) + " x " + std::to_string(p.height));
        // The size comparison has to come before this line, since the image is moved into the
        // bitmap here.
        auto bitmap = std::make_shared<platform::canvas::BitmapData>(std::move(image));
        if (!list->addBitmapData(bitmap, p.name, p.enlarged))
            fail(p.name + " does not fit on a " + std::to_string(TextureRegionList::MAX_SIZE) + " sheet");
    }
    return list;
}

std::string atlasListText(const TextureRegionList& list) {
    std::string out = "<?xml version='1.0' encoding='utf-8'?>\n<data>\n";
    out += "  <version>1.0</version>\n";
    out += "  <size>" + std::to_string(list.curSize()) + "</size>\n";
    out += "  <count>" + std::to_string(list.regions().size()) + "</count>\n";
    for (const auto& r : list.regions()) {
        out += "  <region" + attr("name", r->name) + attr("x", intText(r->rect.x)) + attr("y", intText(r->rect.y)) +
               attr("width", intText(r->rect.width)) + attr("height", intText(r->rect.height)) +
               attr("enlarged", r->enlarged ? "true" : "false") + "/>\n";
    }
    out += "</data>\n";
    return out;
}

void writeAtlas(const TextureRegionList& list, const fs::path& outDir) {
    fs::create_directories(outDir);
    const fs::path png = outDir / TextureRegionList::TEXTURE_PNG;
    const fs::path pngTmp = png.string() + ".tmp";
    // A sheet that cannot be written is reported while the previous PNG is still in place.
    if (!platform::core::writePng(pngTmp.string(), list.composeSheet())) fail("cannot write " + pngTmp.string());
    fs::rename(pngTmp, png);
    writeReplacing(outDir / TextureRegionList::TEXTURE_XML, atlasListText(list));
}

}  // namespace tools
