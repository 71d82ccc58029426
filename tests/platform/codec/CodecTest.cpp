/*
 * Checks byte and text codecs against tables of known pairs: Base64, zlib, CRC-32, MD5, CP932,
 * UTF-8, URI escapes and numbered placeholders. Many tests convert in both directions, so an error
 * in one half shows up even where no fixed output is listed. Faults are reported in three ways
 * that callers must tell apart. Base64 and URI decoding return an empty optional, inflating throws
 * CodecError, and the character set conversions put in a replacement character and carry on.
 */
#include "platform/codec/Codec.h"

#include <gtest/gtest.h>

using namespace platform::codec;

namespace {

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(Base64Test, RoundTripsEveryPaddingLength) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(bytesOf(c.plain)), c.encoded);
        const auto back = base64Decode(c.encoded);
        ASSERT_TRUE(back) << c.encoded;
        EXPECT_EQ(textOf(*back), c.plain);
    }
    // Sends all 256 byte values through both directions. Since 256 is 85 groups of three and one
    // byte over, the text also ends in padding.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
    // The original alphabet, not the URL-safe one.
    EXPECT_EQ(base64Encode({0xFB, 0xFF}), "+/8=");
}

TEST(Base64Test, SkipsLineBreaksAndRejectsOtherFaults) {
    // Spaces, tabs, carriage returns and line feeds are skipped wherever they stand, even between
    // two groups of four.
    EXPECT_EQ(textOf(*base64Decode(" Zm9v\r\nYmFy\t")), "foobar");
    // The faults are, in turn, a foreign character, one character left over, missing padding, the
    // URL-safe alphabet, data after the padding, a vertical tab, which is not among the skipped
    // blanks, and a letter after "=".
    for (const char* bad : {"Zm9v!", "Zm9vY", "Zm9vYg", "Zm-_", "Zg==Zg==", "Zm9v\v", "Zg=a"}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
    // The explicit length keeps the zero byte in the input; as a plain literal the text would end
    // after "Zm".
    EXPECT_FALSE(base64Decode(std::string_view("Zm\0v", 4)));
}

TEST(ZlibTest, RoundTripsAndStopsAtTheCap) {
    std::string text;
    // The number starts over after 97 lines, so the text repeats and has to shrink to less than a
    // quarter.
    for (int i = 0; i < 5000; ++i) text += "dig " + std::to_string(i % 97) + "\n";
    const Bytes packed = zlibDeflate(bytesOf(text));
    EXPECT_LT(packed.size(), text.size() / 4);
    EXPECT_EQ(textOf(zlibInflate(packed)), text);
    // Empty data still packs into a complete stream that inflates to nothing, whereas inflating
    // zero bytes is an error, as the next test shows.
    EXPECT_EQ(zlibInflate(zlibDeflate({})), Bytes{});
    // The cap is inclusive: output of exactly that size passes, and one byte more throws instead
    // of returning a shortened result.
    EXPECT_EQ(zlibInflate(packed, text.size()).size(), text.size());
    EXPECT_THROW(zlibInflate(packed, text.size() - 1), CodecError);
}

TEST(ZlibTest, CorruptOrTruncatedStreamsThrow) {
    const Bytes packed = zlibDeflate(bytesOf(std::string(3000, 'x') + "end"));
    // A zlib stream ends in a four-byte checksum, so cutting five bytes also removes part of the
    // compressed data.
    Bytes truncated(packed.begin(), packed.end() - 5);
    EXPECT_THROW(zlibInflate(truncated), CodecError);
    Bytes badHeader = packed;
    badHeader[0] ^= 0xFF;
    EXPECT_THROW(zlibInflate(badHeader), CodecError);
    Bytes badChecksum = packed;
    // The last byte belongs to the checksum, so the data itself inflates and the fault is found
    // only by the comparison at the end.
    badChecksum.back() ^= 0x01;
    EXPECT_THROW(zlibInflate(badChecksum), CodecError);
    EXPECT_THROW(zlibInflate({}), CodecError);
    EXPECT_THROW(zlibInflate(bytesOf("not zlib at all")), CodecError);
}

TEST(Crc32Test, CheckValueAndChaining) {
    EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(Bytes{}), 0u);
    const Bytes all = bytesOf("123456789");
    // A long input can be summed in parts: the CRC of the first 4 bytes is passed in as the start
    // for the other 5 and gives the value of a single pass.
    const std::uint32_t first = crc32(all.data(), 4);
    EXPECT_EQ(crc32(all.data() + 4, 5, first), 0xCBF43926u);
}

TEST(Md5Test, Rfc1321Vectors) {
    const struct {
        const char* in;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The text and the byte overloads have to agree. The 62-character input leaves no room for
    // MD5's padding and length in its 64-byte block, and the 80-character one spans two blocks by
    // itself.
    for (const auto& c : cases) {
        EXPECT_EQ(md5Hex(std::string_view(c.in)), c.hex) << c.in;
        EXPECT_EQ(md5Hex(bytesOf(c.in)), c.hex) << c.in;
    }
}

TEST(Cp932Test, DecodesTheTable) {
    const struct {
        Bytes in;
        const char* utf8;
    } cases[] = {
        {{0x93, 0xFA, 0x96, 0x7B}, "日本"},
        {{0x81, 0x60}, "\uFF5E"},                        // wave dash as the fullwidth tilde
        {{0x87, 0x40, 0x87, 0x54, 0x87, 0x8A}, "①Ⅰ㈱"},  // NEC row 13
        {{0xB1, 0xDE, 0xDF}, "ｱﾞﾟ"},                     // half-width katakana
        {{'a', 0x5C, '~'}, "a\\~"},
        {{0xED, 0x40, 0xFA, 0x40}, "纊ⅰ"},  // NEC-selected and IBM extensions
        {{'a', 0x93}, "a\uFFFD"},           // truncated lead byte
        {{0x93, ' ', 'b'}, "\uFFFD b"},     // invalid trail keeps the ASCII
        {{0x93, '\n'}, "\uFFFD\n"},
        {{0x85, 0x40, 'x'}, "\uFFFDx"},  // unmapped pair skipped whole
        {{0x80, 0xA0, 0xFD, 'z'}, "\uFFFD\uFFFD\uFFFDz"},
        {{}, ""},
    };
    // Decoding has no failure result. The stray bytes 0x80, 0xA0 and 0xFD give one U+FFFD apiece
    // and the "z" after them still comes through.
    for (const auto& c : cases) EXPECT_EQ(cp932ToUtf8(c.in), c.utf8);
}

TEST(Cp932Test, EncodesAndRoundTripsJapanese) {
    const std::string text = "ドルベク：穴掘りパズル～①ｱｲｳ abc";
    // This holds because CP932 has a code for each of these characters. The tilde is the fullwidth
    // one, the form to which 0x81 0x60 decodes.
    EXPECT_EQ(cp932ToUtf8(utf8ToCp932(text)), text);
    EXPECT_EQ(utf8ToCp932("日本"), (Bytes{0x93, 0xFA, 0x96, 0x7B}));
    // Characters CP932 lacks, and broken UTF-8, become "?".
    EXPECT_EQ(utf8ToCp932("a\U0001F600b"), (Bytes{'a', '?', 'b'}));
    // One "?" stands for a whole character, whether it takes two bytes in UTF-8, as U+00E9 does,
    // or three, as U+20AC does.
    EXPECT_EQ(utf8ToCp932("a\u00E9b\u20ACc"), (Bytes{'a', '?', 'b', '?', 'c'}));
    EXPECT_EQ(utf8ToCp932("a\xFF"), (Bytes{'a', '?'}));
}

TEST(Utf8Test, ValidatesAndReplacesFaults) {
    EXPECT_TRUE(isValidUtf8("añ日😀"));
    const struct {
        const char* in;
        const char* out;
    } bad[] = {
        {"a\x80z", "a\uFFFDz"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong
        {"\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},            // overlong in three bytes
        {"\xF0\x80\x80\xAF", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // and in four
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xE6\x97", "\uFFFD"},  // truncated
        {"\xE6\x97z", "\uFFFDz"},
    };
    // The number of replacements depends on how far a sequence was valid. E6 97 is a good start
    // cut short and gives one, while E0 80 is wrong from its second byte, so its bytes are
    // replaced singly.
    for (const auto& c : bad) {
        EXPECT_FALSE(isValidUtf8(c.in)) << c.in;
        EXPECT_EQ(sanitizeUtf8(c.in), c.out);
    }
    EXPECT_EQ(utf8ToUtf32("a日😀"), U"a日😀");
    EXPECT_EQ(utf32ToUtf8(U"a日😀"), "a日😀");
    // A lone surrogate and a value above 0x10FFFF are not characters, so each becomes U+FFFD.
    EXPECT_EQ(utf32ToUtf8(std::u32string{0xD800, 0x110000}), "\uFFFD\uFFFD");
    // Only the letters A to Z change case; accented ones keep theirs, in both directions.
    EXPECT_EQ(asciiLower("TitLE_É"), "title_É");
    EXPECT_EQ(asciiUpper("TitLE_é"), "TITLE_é");
}

TEST(UriTest, EncodesBothForms) {
    const struct {
        const char* in;
        const char* uri;
        const char* component;
    } cases[] = {
        {"http://a.b/c?d=e&f=g#h", "http://a.b/c?d=e&f=g#h", "http%3A%2F%2Fa.b%2Fc%3Fd%3De%26f%3Dg%23h"},
        {"-_.!~*'()", "-_.!~*'()", "-_.!~*'()"},
        {";/?:@&=+$,", ";/?:@&=+$,", "%3B%2F%3F%3A%40%26%3D%2B%24%2C"},
        {"a b%", "a%20b%25", "a%20b%25"},
        {"日本", "%E6%97%A5%E6%9C%AC", "%E6%97%A5%E6%9C%AC"},
        {"[x]\"<>", "%5Bx%5D%22%3C%3E", "%5Bx%5D%22%3C%3E"},
    };
    // encodeURI leaves the characters that structure an address, such as ":" and "&", while the
    // component form escapes them. Both escape "%", so decoding the component form gives back the
    // exact input.
    for (const auto& c : cases) {
        EXPECT_EQ(encodeURI(c.in), c.uri);
        EXPECT_EQ(encodeURIComponent(c.in), c.component);
        EXPECT_EQ(decodeURIComponent(c.component), c.in);
    }
}

TEST(UriTest, DecodeRejectsMalformedEscapes) {
    // A plus stays a plus and is not read as a space; hex digits may be in lower case.
    EXPECT_EQ(decodeURIComponent("a+b%2b"), "a+b+");
    // The last three are well-formed escapes, but their bytes are a truncated, an invalid and an
    // overlong UTF-8 sequence, so the decoded bytes are checked as well.
    for (const char* bad : {"%", "%4", "%zz", "a%E6%97", "%FF", "%C0%AF"}) {
        EXPECT_FALSE(decodeURIComponent(bad)) << bad;
    }
}

TEST(FormatTextTest, ReplacesNumberedPlaceholders) {
    const std::vector<std::string> args{"http://s/", "42", "en"};
    const struct {
        const char* pattern;
        const char* out;
    } cases[] = {
        {"{0}gamerank.php?game={1}&lang={2}", "http://s/gamerank.php?game=42&lang=en"},
        {"{1}{1}{0}", "4242http://s/"},
        {"{3} {x} {} {1", "{3} {x} {} {1"},
        {"{{1}}", "{42}"},
        {"{99999999999999999999999}", "{99999999999999999999999}"},
        {"", ""},
    };
    // What is not a placeholder with a matching argument is copied as it stands, such as {3} with
    // three arguments or a number too large to hold. In "{{1}}" the outer braces are plain text
    // around {1}, which gives {42}.
    for (const auto& c : cases) EXPECT_EQ(formatText(c.pattern, args), c.out) << c.pattern;
    // An argument that looks like a placeholder is not replaced again.
    EXPECT_EQ(formatText("{0}-{1}", {"{1}", "b"}), "{1}-b");
}
