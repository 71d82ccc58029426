/*
 * Exercises the static helpers of Module group by group: texts and rectangles read from byte
 * streams, salted check codes, string and number formatting, line breaking, pixels and text
 * fields, the packed stream container, and files in the user directory. Expected values are
 * literals or are built with the codec library, so each helper is compared with something outside
 * itself. The tests of the default salt and of local files change process-wide settings and must
 * put them back before they end.
 */
#include "tambrisk/general/Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/system/Paths.h"
#include "platform/system/Settings.h"
#include "platform/system/TempDir.h"
#include "platform/codec/Codec.h"
#include "platform/core/ByteArray.h"
#include "platform/canvas/BitmapData.h"
#include "platform/canvas/TextField.h"
#include "tambrisk/general/CRC32.h"

using platform::core::ByteArray;
using tambrisk::general::Module;

namespace {
ByteArray littleEndian() {
    ByteArray b;
    b.setEndian(ByteArray::Endian::LITTLE);
    return b;
}
}  // namespace

TEST(Module, TextsFromByteStreams) {
    ByteArray b = littleEndian();
    // The count written before a text is in CP932 bytes, not characters: these five characters
    // take two bytes each, so the count is 10.
    const auto sjis = platform::codec::utf8ToCp932("アイテム①");
    b.writeInt(static_cast<std::int32_t>(sjis.size()));
    b.writeBytes(sjis);
    b.writeInt(-5);
    b.writeInt(0);
    b.writeByte('z');
    b.setPosition(0);
    EXPECT_EQ(Module::readStringFromByteArray(b), "アイテム①");
    const std::size_t before = b.position();
    EXPECT_EQ(Module::readStringFromByteArray(b), "");
    EXPECT_EQ(b.position(), before + 4);  // a negative count reads nothing after itself
    EXPECT_EQ(Module::readStringFromByteArray(b), "");
    // The marker byte comes next only if the zero count took its own four bytes and nothing more.
    EXPECT_EQ(b.readUnsignedByte(), 'z');
}

TEST(Module, TruncatedOrHugeTextCountsThrowEndOfData) {
    // Three bytes follow either count, so 5 runs over by two; the largest int32 must end in the
    // same error.
    for (std::int32_t count : {5, 0x7FFFFFFF}) {
        ByteArray b = littleEndian();
        b.writeInt(count);
        b.writeUTFBytes("abc");
        b.setPosition(0);
        EXPECT_THROW(Module::readStringFromByteArray(b), ByteArray::EndOfData) << count;
    }
    // Two bytes are too few even for the four-byte count.
    ByteArray shortCount({1, 0});
    EXPECT_THROW(Module::readStringFromByteArray(shortCount), ByteArray::EndOfData);
}

TEST(Module, RectanglesFromByteStreams) {
    ByteArray b = littleEndian();
    for (int v : {1, -2, 3, 4, 5}) b.writeInt(v);
    b.setPosition(0);
    const auto r = Module::readRectFromByteArray(b);
    EXPECT_TRUE(r.isEqual(tambrisk::general::Rect(1, -2, 3, 4)));
    // Four of the five numbers went into the first rectangle, so the second runs out after one
    // edge.
    EXPECT_THROW(Module::readRectFromByteArray(b), ByteArray::EndOfData);
}

TEST(Module, CheckCodes) {
    const std::string salt = "abcdefghijklmnopqrstuvwxy";
    const std::string code = Module::createHashFromString("1234", salt);
    // The salt goes after the value; the other order would give another digest and break every
    // stored code.
    EXPECT_EQ(code, platform::codec::md5Hex("1234" + salt));
    EXPECT_EQ(code.size(), 32u);
    EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The value's UTF-8 bytes are hashed.
    EXPECT_EQ(Module::createHashFromString("ア", salt), platform::codec::md5Hex("\xE3\x82\xA2" + salt));

    std::string upper = code;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Module::getValidHashInt("1234", code, 0, salt), 1234);
    // Codes are compared with regard to case, so the same digest in capitals is refused and the
    // default comes back.
    EXPECT_EQ(Module::getValidHashInt("1234", upper, 0, salt), 0);
    EXPECT_EQ(Module::getValidHashInt("1234", "", -1, salt), -1);
    EXPECT_EQ(Module::getValidHashInt("1235", code, 0, salt), 0);  // a tampered value
    EXPECT_EQ(Module::getValidHashInt("1234", code, 0, "another salt"), 0);
    // An empty value gives the default even when its code matches.
    EXPECT_EQ(Module::getValidHashInt("", Module::createHashFromString("", salt), 7, salt), 7);
    EXPECT_EQ(Module::getValidHashValue("x", Module::createHashFromString("x", salt), "d", salt), "x");
    EXPECT_EQ(Module::getValidHashValue("x", "0", "d", salt), "d");

    struct Case {
        const char* value;
        std::int32_t asInt;
        double asFloat;
    };
    // The integer reader takes leading digits only, so "1e3" is 1 while the float reader sees
    // 1000. 4294967297 wraps to 1 as an integer. Both stop at the "x" of "0x10" and give 0, unlike
    // the INI readers, which accept hex.
    const Case cases[] = {
        {"12.75", 12, 12.75}, {"-3.5", -3, -3.5}, {" 42abc", 42, 42}, {"1e3", 1, 1000}, {"4294967297", 1, 4294967297.0},
        {".5", 0, 0.5},       {"0x10", 0, 0},
    };
    for (const auto& c : cases) {
        const std::string h = Module::createHashFromString(c.value, salt);
        EXPECT_EQ(Module::getValidHashInt(c.value, h, 99, salt), c.asInt) << c.value;
        EXPECT_DOUBLE_EQ(Module::getValidHashFloat(c.value, h, 99, salt), c.asFloat) << c.value;
    }
    const std::string word = Module::createHashFromString("abc", salt);
    // The code matches here, so the default 5 is not used: text without a number becomes 0 as an
    // integer and NaN as a float.
    EXPECT_EQ(Module::getValidHashInt("abc", word, 5, salt), 0);
    EXPECT_TRUE(std::isnan(Module::getValidHashFloat("abc", word, 5, salt)));
    EXPECT_EQ(Module::getValidHashFloat("abc", "bad", 5, salt), 5);
}

TEST(Module, TrimAndToken) {
    // Tabs and line ends vanish even inside the text, which joins a, b and c; spaces go only at
    // the two ends.
    EXPECT_EQ(Module::trimString("  a\tb\r\nc  d \t "), "abc  d");
    EXPECT_EQ(Module::trimString("\f x \f"), "\f x \f");
    EXPECT_EQ(Module::trimString("   "), "");

    using Pair = std::array<std::string, 2>;
    EXPECT_EQ(Module::token(",rest,more", ","), (Pair{"", "rest,more"}));
    // The second argument is a set of characters, not a sequence: the split falls at whichever
    // comes first in the text, and that one character is dropped.
    EXPECT_EQ(Module::token("a;b,c", ",;"), (Pair{"a", "b,c"}));
    EXPECT_EQ(Module::token("a,b;c", ";,"), (Pair{"a", "b;c"}));
    EXPECT_EQ(Module::token("whole", ","), (Pair{"whole", ""}));
    EXPECT_EQ(Module::token("whole", ""), (Pair{"whole", ""}));
    EXPECT_EQ(Module::token("", ","), (Pair{"", ""}));
    // The delimiter is three bytes long in UTF-8 and must be matched as one character; splitting
    // at its first byte would leave two stray bytes at the head of the rest.
    EXPECT_EQ(Module::token("日本、語", "、"), (Pair{"日本", "語"}));
}

TEST(Module, DeleteAndInsertCountCharacters) {
    EXPECT_EQ(Module::deleteString("abcdef", 1, 2), "adef");
    EXPECT_EQ(Module::deleteString("日本語", 1, 1), "日語");
    EXPECT_EQ(Module::deleteString("abc", 2, 100), "ab");
    EXPECT_EQ(Module::deleteString("abc", 5, 1), "abc");
    // A negative start is moved to 0 before the count is applied, so one character still goes.
    EXPECT_EQ(Module::deleteString("abc", -1, 1), "bc");
    EXPECT_EQ(Module::insertString("XY", "abc", 1), "aXYbc");
    EXPECT_EQ(Module::insertString("語", "日本", 2), "日本語");
    // A position past the end appends.
    EXPECT_EQ(Module::insertString("!", "ab", 9), "ab!");
}

TEST(Module, NumberTexts) {
    EXPECT_EQ(Module::intToStr(7, 3), "007");
    EXPECT_EQ(Module::intToStr(7, 3, true), "  7");
    EXPECT_EQ(Module::intToStr(12345, 3), "12345");
    // The sign counts toward the width and stands before the zeros, whereas with spaces it stays
    // next to the digits.
    EXPECT_EQ(Module::intToStr(-5, 3), "-05");
    EXPECT_EQ(Module::intToStr(-5, 4, true), "  -5");
    // The smallest int32 has no positive counterpart, so taking its sign off in 32 bits would
    // overflow.
    EXPECT_EQ(Module::intToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(Module::intToHex(255, 4), "00ff");
    // The flag selects capitals here; in intToStr the same position selects padding with spaces.
    EXPECT_EQ(Module::intToHex(255, 4, true), "00FF");
    EXPECT_EQ(Module::intToHex(0), "0");
    EXPECT_EQ(Module::intToHex(-1), "ffffffff");
}

TEST(Module, EnglishOrdinals) {
    // 11, 12 and 13 take "th", also as the last two digits of a larger number such as 1012, which
    // a test of the last digit alone would get wrong. Zero and the negative numbers take "th" too,
    // so -21 does not follow 21.
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "1st"},       {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {11, "11th"},   {12, "12th"},
        {13, "13th"},     {20, "20th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},   {24, "24th"},
        {100, "100th"},   {101, "101st"}, {111, "111th"}, {112, "112th"}, {113, "113th"}, {121, "121st"},
        {1012, "1012th"}, {0, "0th"},     {-3, "-3th"},   {-21, "-21th"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(Module::getEnglishRankCaption(n), text) << n;
}

TEST(Module, LineBreaking) {
    // One unit of width per character.
    auto width = [](const std::string& s) { return static_cast<double>(platform::codec::utf8ToUtf32(s).size()); };
    // Width 0 means no limit and returns the text unchanged; a negative width returns nothing.
    EXPECT_EQ(Module::breakLines(0, "keep as is", width), "keep as is");
    EXPECT_EQ(Module::breakLines(-1, "gone", width), "");
    // Words of letters and digits stay whole; spaces and "!" join what precedes them.
    EXPECT_EQ(Module::breakLines(6, "ab cd ef! gh", width), "ab cd \nef! gh");
    // A unit wider than a line stands alone instead of looping.
    EXPECT_EQ(Module::breakLines(3, "abcdefg hi", width), "abcdefg \nhi");
    // Japanese text breaks per character, with its punctuation kept on the line before.
    EXPECT_EQ(Module::breakLines(4, "日本語、テスト。", width), "日本語、\nテスト。");
    EXPECT_EQ(Module::breakLines(5, "", width), "");
}

TEST(Module, ColourToPaletteEntry) {
    // The lowest byte is red, the next green, the next blue. The top byte, 0xAA, is dropped and
    // the reserved field stays 0.
    const auto q = Module::colorToRGB(0xAA112233u);
    EXPECT_EQ(q.rgbRed, 0x33);
    EXPECT_EQ(q.rgbGreen, 0x22);
    EXPECT_EQ(q.rgbBlue, 0x11);
    EXPECT_EQ(q.rgbReserved, 0);
}

TEST(Module, PictureFilters) {
    platform::canvas::BitmapData pic(2, 1);
    pic.setPixel32(0, 0, 0x80C8A064u);
    pic.setPixel32(1, 0, 0xFF0A1420u);
    // Both filters change the picture in place, so the sepia one works on a copy and leaves the
    // original pixels for the grayscale check. Alpha passes through both: 0x80 stays 0x80.
    auto sepia = pic.clone();
    Module::filterSepiaTone(*sepia);
    EXPECT_EQ(sepia->getPixel32(0, 0), 0x80B47028u);  // 200 x 0.9, 160 x 0.7, 100 x 0.4
    Module::filterGrayscale(pic);
    EXPECT_EQ(pic.getPixel32(0, 0), 0x80999999u);  // (200 + 160 + 100) / 3
    EXPECT_EQ(pic.getPixel32(1, 0), 0xFF141414u);  // (10 + 20 + 32) / 3, cut
}

TEST(Module, MultilineTextFieldBreaksByItsOwnWidth) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    // Width 0 keeps the text unbroken, and the size 12.7 is cut to 12.
    auto wide = Module::createMultilineText(0, text, "Verdana", 12.7, 0x336699, true, false, 2, false);
    EXPECT_EQ(wide->text(), text);
    EXPECT_TRUE(wide->multiline());
    EXPECT_FALSE(wide->wordWrap());
    EXPECT_EQ(wide->autoSize(), platform::canvas::TextFieldAutoSize::LEFT);
    EXPECT_EQ(wide->type(), platform::canvas::TextFieldType::DYNAMIC);
    EXPECT_EQ(wide->defaultTextFormat().size, 12);
    EXPECT_EQ(wide->defaultTextFormat().leading, 2);
    EXPECT_EQ(wide->defaultTextFormat().color, 0x336699u);

    auto narrow = Module::createMultilineText(120, text, "Verdana", 12, 0, false, false, 0, false);
    const std::string lines = narrow->text();
    EXPECT_GT(narrow->numLines(), 1);
    EXPECT_LE(narrow->width(), 120);
    // Only breaks were added: removing them gives the text back, and no word was cut.
    std::string joined;
    for (char c : lines)
        if (c != '\n' && c != '\r') joined += c;
    EXPECT_EQ(joined, text);
    // The space that ends a word stays before the break, so a break with any other character ahead
    // of it would have split a word.
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1))
        EXPECT_EQ(lines[at - 1], ' ') << lines;

    EXPECT_EQ(Module::createMultilineText(-1, text, "Verdana", 12, 0, false, false, 0, false)->text(), "");
}

TEST(Module, ListsMapsAndUrls) {
    const std::vector<int> list{1, 2, 3, 4};
    EXPECT_EQ(Module::cloneArray(list), list);
    // The arguments are a start and a count. Start 4 with count 0 is the empty range at the end,
    // while 3 + 2 passes the four items and throws.
    EXPECT_EQ(Module::copyArray(list, 1, 2), (std::vector<int>{2, 3}));
    EXPECT_EQ(Module::copyArray(list, 4, 0), std::vector<int>{});
    EXPECT_THROW(Module::copyArray(list, 3, 2), std::out_of_range);
    EXPECT_THROW(Module::copyArray(list, -1, 1), std::out_of_range);
    EXPECT_EQ(Module::countDictionaryKeys(std::map<std::string, int>{{"a", 1}, {"b", 2}}), 2);
    EXPECT_EQ(Module::extractUrlPath("http://host/dir/file.png"), "http://host/dir/");
    EXPECT_EQ(Module::extractUrlPath("file.png"), "");
    EXPECT_EQ(Module::fixUrl("a/b c"), "a/b c");
}

namespace {
// A container as the packer writes it: signature + version digits, CRC, masked zlib payload.
ByteArray makeContainer(const std::string& head, const std::string& payload, std::uint8_t mask, bool little = true) {
    std::vector<std::uint8_t> stored = platform::codec::zlibDeflate({payload.begin(), payload.end()});
    // Masking comes before the CRC is taken, so the checksum covers the bytes as stored and can be
    // checked without the mask.
    for (auto& b : stored) b ^= mask;
    ByteArray out;
    out.setEndian(little ? ByteArray::Endian::LITTLE : ByteArray::Endian::BIG);
    out.writeUTFBytes(head);
    out.writeUnsignedInt(tambrisk::general::CRC32::check(stored.data(), stored.size()));
    out.writeBytes(stored);
    out.setPosition(0);
    return out;
}

// Turns the outcome of an extraction into text to compare: empty for success, "inflater" for a
// codec error, otherwise the exception's message. The codec handler has to stand first, because
// the first handler that matches wins. Only the low byte of the default mask, 0x5A, matters, since
// the containers are masked byte by byte.
std::string errorOf(ByteArray& source, ByteArray& target, int mask = 0x15A) {
    try {
        Module::extractTambriskStream("PACK001", 5, mask, source, target);
    } catch (const platform::codec::CodecError&) {
        return "inflater";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::string errorOf(ByteArray& source) {
    ByteArray target;
    return errorOf(source, target);
}
}  // namespace

TEST(Module, PackedStreamContainer) {
    // The CRC is written in either byte order and must be read in the source's own; the target
    // ends up little-endian both times.
    for (bool little : {true, false}) {
        ByteArray source = makeContainer("PACK003", "payload text", 0x5A, little);
        ByteArray target;
        // The digits of the given signature do not have to match: "PACK001" accepts a container
        // marked 003 and 3 is returned. The 5 is the highest version accepted, so 006 fails in the
        // next test, as does 000.
        EXPECT_EQ(Module::extractTambriskStream("PACK001", 5, 0x15A, source, target), 3);
        EXPECT_EQ(target.position(), 0u);
        EXPECT_EQ(target.endian(), ByteArray::Endian::LITTLE);
        EXPECT_EQ(target.readUTFBytes(target.length()), "payload text");
    }
}

TEST(Module, PackedStreamContainerErrors) {
    ByteArray wrongSignature = makeContainer("PICK003", "x", 0x5A);
    EXPECT_EQ(errorOf(wrongSignature), "Invalid data(100)");
    ByteArray zero = makeContainer("PACK000", "x", 0x5A);
    EXPECT_EQ(errorOf(zero), "Invalid data(103)");
    ByteArray tooNew = makeContainer("PACK006", "x", 0x5A);
    EXPECT_EQ(errorOf(tooNew), "Invalid data(103)");
    ByteArray notDigits = makeContainer("PACKabc", "x", 0x5A);
    EXPECT_EQ(errorOf(notDigits), "Invalid data(103)");

    // A changed payload byte fails the CRC before anything is unmasked.
    ByteArray changed = makeContainer("PACK001", "some payload", 0x5A);
    // The last byte belongs to the payload, so the head and the stored CRC stay intact.
    changed.data().back() ^= 1;
    ByteArray target;
    EXPECT_EQ(errorOf(changed, target), "Invalid data(111)");
    // The payload starts at 11: seven bytes of signature and digits, then four of CRC. It is
    // already in the target, still masked, when the error is thrown, so a filled target does not
    // mean success.
    EXPECT_EQ(target.data(), std::vector<std::uint8_t>(changed.data().begin() + 11, changed.data().end()));

    // The right CRC under the wrong mask: the inflater's error.
    ByteArray wrongMask = makeContainer("PACK001", "some payload", 0x33);
    EXPECT_EQ(errorOf(wrongMask), "inflater");

    // Streams that end early give the end-of-data error.
    ByteArray truncated({'P', 'A', 'C'});
    EXPECT_EQ(errorOf(truncated), ByteArray::EndOfData().what());
    // Seven head bytes and one byte of the CRC: the stream ends inside the checksum.
    ByteArray noCrc({'P', 'A', 'C', 'K', '0', '0', '1', 0});
    EXPECT_EQ(errorOf(noCrc), ByteArray::EndOfData().what());
}

TEST(Module, DefaultSaltIsTheCheckSaltSetting) {
    auto& settings = platform::system::Settings::current();
    // The settings are shared by the whole process, so the old salt is kept here and put back at
    // the end for later tests.
    const std::string saved = settings.get("check_salt");
    settings.set("check_salt", "QwErTyUiOpAsDfGhJkLzXcVbN");
    const std::string code = Module::createHashFromString("250");
    EXPECT_EQ(code, platform::codec::md5Hex(std::string("250QwErTyUiOpAsDfGhJkLzXcVbN")));
    EXPECT_EQ(Module::getValidHashInt("250", code), 250);
    settings.set("check_salt", "another salt entirely....");
    // The salt is looked up at each call, so a code made under the old setting no longer matches.
    EXPECT_EQ(Module::getValidHashInt("250", code), 0);
    settings.set("check_salt", saved);
}

TEST(Module, LocalFilesInTheUserDirectory) {
    TempDir dir;
    platform::system::Paths::setUserDir(dir.path());
    // The last argument puts the file under tmp, and loading it back needs that folder in the
    // name.
    const std::string page = Module::saveToNativeFile("gmcm.html", "<p>日本</p>", true);
    EXPECT_EQ(page, (dir / "tmp/gmcm.html").string());
    EXPECT_EQ(Module::loadFromNativeFile("tmp/gmcm.html"), "<p>日本</p>");
    EXPECT_EQ(Module::getTempFileName("x.png"), (dir / "tmp/x.png").string());
    Module::saveToNativeFile("note.txt", "one");
    Module::saveToNativeFile("note.txt", "two");
    EXPECT_EQ(Module::loadFromNativeFile("note.txt"), "two");
    EXPECT_EQ(Module::loadFromNativeFile("missing.txt"), "");
    // Names that would leave the user directory go nowhere.
    EXPECT_EQ(Module::saveToNativeFile("../escape.txt", "x"), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));
    EXPECT_EQ(Module::loadFromNativeFile("/etc/hostname"), "");
    // A write that fails (a folder stands where the file would be) is ignored.
    std::filesystem::create_directories(dir / "blocked");
    // The path comes back although nothing was written, so only an empty result tells a caller
    // something, namely that the name was refused.
    EXPECT_EQ(Module::saveToNativeFile("blocked", "x"), (dir / "blocked").string());
    // Clears the process-wide directory, which would otherwise still point into this test's
    // temporary folder.
    platform::system::Paths::setUserDir({});
}
