#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tambrisk/general/Rect.h"
#include "tambrisk/item/RGBQuad.h"

namespace platform::core {
class ByteArray;
}  // namespace platform::core
namespace platform::canvas {
class BitmapData;
class TextField;
}  // namespace platform::canvas

namespace tambrisk::general {

// The static helpers the whole framework shares: texts and rectangles from byte streams, the
// check codes of saved values, text trimming and formatting, local files and the packed-stream
// container.
class Module final {
public:
    Module() = delete;

    // An int32 byte count, then that many CP932 bytes; a count of 0 or less is "" and nothing more
    // is read. A short stream throws its end-of-data error before anything is allocated.
    static std::string readStringFromByteArray(platform::core::ByteArray& bytes);
    static Rect readRectFromByteArray(platform::core::ByteArray& bytes);

    // 32 lower-case hexadecimal digits: MD5 of the UTF-8 value followed by the salt.
    static std::string createHashFromString(std::string_view value, const std::string& salt = DEFHASH());
    // The value when neither it nor the code is empty and the code is the value's own (case
    // counts); else the default. Nothing here throws: a tampered value reads as the default.
    static std::string getValidHashValue(std::string_view value, std::string_view code, std::string defaultValue = "",
                                         const std::string& salt = DEFHASH());
    // The accepted value's leading decimal integer (none gives 0), else the default.
    static std::int32_t getValidHashInt(std::string_view value, std::string_view code, std::int32_t defaultValue = 0,
                                        const std::string& salt = DEFHASH());
    // The accepted value's leading real number (none gives not-a-number), else the default.
    static double getValidHashFloat(std::string_view value, std::string_view code, double defaultValue = 0,
                                    const std::string& salt = DEFHASH());

    // Why the settings cannot give the default salt: a settings file there that cannot be read,
    // or a check_salt missing, empty or not 25 ASCII characters; names the file and the key. Empty
    // when they can. Without it every stored code would be made and checked under another salt.
    static std::string saltProblem();

    // Deletes every LF, CR and tab, then the spaces (only U+0020) at both ends.
    static std::string trimString(std::string_view text);
    // Splits at the first character that is one of the delimiters, which is dropped.
    static std::array<std::string, 2> token(std::string_view text, std::string_view delimiters);
    // Positions and counts are in characters.
    static std::string deleteString(std::string_view text, std::int32_t start, std::int32_t count);
    static std::string insertString(std::string_view insert, std::string_view text, std::int32_t position);
    // Negative numbers keep their sign in front: zeros go after it, spaces before it.
    static std::string intToStr(std::int32_t n, std::int32_t width = 0, bool spaces = false);
    // A negative number is written as its unsigned 32-bit pattern.
    static std::string intToHex(std::int32_t n, std::int32_t width = 0, bool upper = false);
    // "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st" ... "111th".
    static std::string getEnglishRankCaption(std::int32_t n);

    // A multi-line raster text field, auto-sized from the left, without word wrap, not editable;
    // with maxWidth above 0 its text is broken into lines no wider than maxWidth (breakLines with
    // the field's own widths), 0 keeps the text, a negative width leaves the field empty.
    static std::shared_ptr<platform::canvas::TextField> createMultilineText(double maxWidth, std::string_view text,
                                                                            const std::string& font, double size,
                                                                            std::uint32_t color, bool bold, bool italic,
                                                                            double leading, bool embedFonts);

    // The line breaking of multi-line texts: the text cut into units (words of ASCII letters and
    // digits, single other characters, joining punctuation kept with what precedes it), laid into
    // lines no wider than maxWidth by widthOf. A unit wider than a whole line gets a line of its
    // own. maxWidth 0 keeps the text; a negative one gives "".
    static std::string breakLines(double maxWidth, std::string_view text,
                                  const std::function<double(const std::string&)>& widthOf);

    template <class T>
    static std::vector<T> cloneArray(const std::vector<T>& list) {
        return list;
    }
    // The range must lie inside the list; one outside it throws std::out_of_range.
    template <class T>
    static std::vector<T> copyArray(const std::vector<T>& list, std::int32_t start, std::int32_t count) {
        if (start < 0 || count < 0 || static_cast<std::size_t>(start) > list.size() ||
            static_cast<std::size_t>(count) > list.size() - static_cast<std::size_t>(start))
            throw std::out_of_range("Module.copyArray: range outside the list");
        return std::vector<T>(list.begin() + start, list.begin() + start + count);
    }
    template <class Map>
    static std::int32_t countDictionaryKeys(const Map& map) {
        return static_cast<std::int32_t>(map.size());
    }

    // A palette entry from a colour read as 0x00BBGGRR: red in the lowest byte.
    static tambrisk::item::RGBQuad colorToRGB(std::uint32_t color);

    // In place, alpha unchanged: red x 0.9, green x 0.7, blue x 0.4; or the mean of the three.
    static void filterSepiaTone(platform::canvas::BitmapData& picture);
    static void filterGrayscale(platform::canvas::BitmapData& picture);

    // Up to and including the last "/", or "".
    static std::string extractUrlPath(std::string_view url);
    static std::string fixUrl(std::string_view url) { return std::string(url); }

    // Files in the user directory; "tmp/" there is the temporary folder, made when missing.
    static std::string getTempFileName(std::string_view name);
    // Writes UTF-8 text, replacing the file; errors are ignored. Returns the file's path.
    static std::string saveToNativeFile(std::string_view name, std::string_view data, bool tmpfile = false);
    // The whole file as UTF-8, or "" when it is missing or unreadable.
    static std::string loadFromNativeFile(std::string_view name);

    // Unpacks a packed stream: signature, three version digits, CRC-32, masked zlib payload.
    // Returns the version; throws "Invalid data(100)" (signature), "Invalid data(103)" (version),
    // "Invalid data(111)" (CRC) or the inflater's error. The target ends inflated at position 0.
    static std::int32_t extractTambriskStream(std::string_view header, std::int32_t maxVersion, std::int32_t mask,
                                              platform::core::ByteArray& source, platform::core::ByteArray& target);

private:
    // The default salt of the check codes: a setting, not built in.
    static std::string DEFHASH();
};

}  // namespace tambrisk::general
