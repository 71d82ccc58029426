/*
 * Turns HTML or plain text into runs of formatted text, and runs back into a string. The parser
 * makes one pass: characters and decoded entities gather in a pending string, which goes to a
 * Builder before a tag or line break takes effect, so that text keeps the format it was written
 * under. The Builder keeps a stack of formats with the resolved base at the bottom and joins
 * neighbouring stretches of equal format. Malformed markup raises no error: it is dropped or kept
 * as literal text.
 */
#include "platform/canvas/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/codec/Codec.h"

namespace platform::canvas {

namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of UTF-8 text can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void appendUtf8(std::string& out, unsigned long cp) {
    // A NUL or an out-of-range number shows the replacement character.
    const char32_t c = (cp == 0 || cp > 0x10FFFF) ? U'\uFFFD' : static_cast<char32_t>(cp);
    out += codec::utf32ToUtf8(std::u32string(1, c));
}

// Decodes one entity starting at html[i] == '&'; returns the characters consumed (0: not one).
std::size_t entity(const std::string& html, std::size_t i, std::string& out) {
    const std::size_t semi = html.find(';', i);
    // A ';' more than 10 characters away belongs to later text, so the '&' is literal. The limit
    // also keeps a number to 8 digits at most, which unsigned long holds without overflow.
    if (semi == std::string::npos || semi - i > 10) return 0;
    const std::string name = html.substr(i + 1, semi - i - 1);
    static const std::map<std::string, std::string> named = {{"lt", "<"},    {"gt", ">"},   {"amp", "&"},
                                                             {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    // Names match in either case, as the lookup uses the lowered name.
    if (auto it = named.find(lower(name)); it != named.end()) {
        out += it->second;
        return semi - i + 1;
    }
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        // Checked digit by digit because strtoul itself would accept a sign, leading blanks or
        // trailing text. A name of #65 leaves the digits 65 and appends "A"; the return value of 5
        // covers the '&' and the ';' too.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
                return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
            }))
            return 0;
        appendUtf8(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        return semi - i + 1;
    }
    return 0;
}

struct Tag {
    std::string name;
    bool closing = false;
    std::map<std::string, std::string> attrs;
};

// Parses the tag whose '<' is at i; returns the position after '>' (npos when unterminated).
std::size_t readTag(const std::string& s, std::size_t i, Tag& tag) {
    // The first '>' ends the tag, even one inside a quoted value; every later scan stops at this
    // position.
    const std::size_t end = s.find('>', i);
    if (end == std::string::npos) return std::string::npos;
    std::size_t p = i + 1;
    auto skipWs = [&] {
        while (p < end && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    };
    skipWs();
    if (p < end && s[p] == '/') {
        tag.closing = true;
        ++p;
    }
    // The name also ends at a slash, so a self-closed br reads as "br".
    const std::size_t n0 = p;
    while (p < end && !std::isspace(static_cast<unsigned char>(s[p])) && s[p] != '/') ++p;
    tag.name = lower(s.substr(n0, p - n0));
    // Each turn moves p forward, by a key or at least by the '=', so the loop ends. A slash where
    // a key would start ends the attributes.
    while (p < end) {
        skipWs();
        if (p >= end || s[p] == '/') break;
        const std::size_t a0 = p;
        while (p < end && s[p] != '=' && !std::isspace(static_cast<unsigned char>(s[p]))) ++p;
        const std::string key = lower(s.substr(a0, p - a0));
        skipWs();
        std::string value;
        // Blanks may stand on either side of the '='. A key without '=' is stored with an empty
        // value.
        if (p < end && s[p] == '=') {
            ++p;
            skipWs();
            if (p < end && (s[p] == '"' || s[p] == '\'')) {
                const char q = s[p++];
                const std::size_t v0 = p;
                while (p < end && s[p] != q) ++p;
                value = s.substr(v0, p - v0);
                // Steps over the closing quote; a value whose quote is never closed runs to the
                // end of the tag.
                if (p < end) ++p;
            } else {
                const std::size_t v0 = p;
                while (p < end && !std::isspace(static_cast<unsigned char>(s[p]))) ++p;
                value = s.substr(v0, p - v0);
            }
        }
        // A repeated attribute keeps its last value, and a value without a key is dropped.
        if (!key.empty()) tag.attrs[key] = value;
    }
    return end + 1;
}

// Accepts "#RRGGBB", "0xRRGGBB" or bare hex of up to 8 digits. The mask drops the top byte, so
// "FF336699" gives 0x336699; anything else gives no colour.
std::optional<std::uint32_t> parseColor(const std::string& v) {
    std::string digits = v;
    if (!digits.empty() && digits[0] == '#')
        digits = digits.substr(1);
    else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)) & 0xFFFFFF;
}

std::optional<double> parseNumber(const std::string& v) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // Only a missing number fails: strtod stops at the first character it cannot use, so "12px"
    // gives 12.
    if (end == v.c_str()) return std::nullopt;
    return d;
}

// Collects the runs. Each run's text is non-empty, which endsWithBreak() relies on when it reads
// the last character: text() turns empty strings away and the other callers add "\n".
class Builder {
public:
    explicit Builder(const TextFormat& base) { _stack.push_back({"", base.resolved()}); }

    void text(const std::string& t) {
        if (t.empty()) return;
        flushBreak();
        add(t);
    }
    void lineBreak() {
        flushBreak();
        add("\n");
    }
    void openParagraph(const std::string& align) {
        // The break is added in the enclosing format, before the paragraph's own is pushed. It
        // also stands in for one still pending from the previous paragraph, so two paragraphs "a"
        // and "b" give "a\nb".
        if (!endsWithBreak() && !empty()) add("\n");
        _pendingBreak = false;
        TextFormat f = top();
        if (!align.empty()) f.align = lower(align);
        _stack.push_back({"p", f});
    }
    void closeParagraph() {
        pop("p");
        // The break waits until more content arrives, so the last paragraph leaves no trailing
        // line break.
        _pendingBreak = true;
    }
    void push(const std::string& name, const TextFormat& f) {
        TextFormat g = top();
        g.merge(f);
        _stack.push_back({name, g});
    }
    void pop(const std::string& name) {
        // Searches from the innermost entry down and stops above index 0, so the base format stays
        // and top() has something to return. Closing bold in a stack of base, bold, italic cuts it
        // to the base: formats left open inside go too.
        for (std::size_t i = _stack.size(); i-- > 1;) {
            if (_stack[i].first == name) {
                _stack.resize(i);
                return;
            }
        }
    }
    [[nodiscard]] const TextFormat& top() const { return _stack.back().second; }
    std::vector<TextRun> take() { return std::move(_runs); }

private:
    void flushBreak() {
        // No second break is added where the text already ends in one, as after a br just before
        // the paragraph's end.
        if (_pendingBreak && !endsWithBreak() && !empty()) add("\n");
        _pendingBreak = false;
    }
    [[nodiscard]] bool empty() const { return _runs.empty(); }
    [[nodiscard]] bool endsWithBreak() const { return !_runs.empty() && _runs.back().text.back() == '\n'; }
    void add(const std::string& t) {
        if (!_runs.empty() && _runs.back().format == top())
            _runs.back().text += t;
        else
            _runs.push_back({t, top()});
    }

    std::vector<std::pair<std::string, TextFormat>> _stack;
    std::vector<TextRun> _runs;
    bool _pendingBreak = false;
};

}  // namespace

std::vector<TextRun> HtmlText::parse(const std::string& html, const TextFormat& base) {
    Builder b(base);
    std::string pending;
    auto flush = [&] {
        b.text(pending);
        pending.clear();
    };
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            Tag tag;
            const std::size_t next = readTag(html, i, tag);
            // Text gathered before the broken tag is still pending and goes out in the flush after
            // the loop.
            if (next == std::string::npos) {
                // An unterminated tag is dropped with the rest of the text.
                break;
            }
            flush();
            i = next;
            if (tag.name == "br") {
                b.lineBreak();
            } else if (tag.name == "p") {
                if (tag.closing)
                    b.closeParagraph();
                else
                    b.openParagraph(tag.attrs.count("align") ? tag.attrs["align"] : "");
            } else if (tag.name == "font" || tag.name == "b" || tag.name == "strong" || tag.name == "i" ||
                       tag.name == "em" || tag.name == "u" || tag.name == "textformat") {
                // Synonyms share one key, so that strong can be closed by b and em by i.
                const std::string key = tag.name == "strong" ? "b" : tag.name == "em" ? "i" : tag.name;
                if (tag.closing) {
                    b.pop(key);
                    continue;
                }
                TextFormat f;
                if (key == "b") f.bold = true;
                if (key == "i") f.italic = true;
                if (key == "u") f.underline = true;
                if (key == "font") {
                    if (auto it = tag.attrs.find("face"); it != tag.attrs.end()) f.font = it->second;
                    // A colour that does not parse leaves the field unset in f.
                    if (auto it = tag.attrs.find("color"); it != tag.attrs.end()) f.color = parseColor(it->second);
                    if (auto it = tag.attrs.find("size"); it != tag.attrs.end()) {
                        if (auto n = parseNumber(it->second)) {
                            // A sign makes the size relative to the enclosing format, which is
                            // still on top here: within size 12, "+2" gives 14 and "-2" gives 10.
                            // The result is at least 1.
                            const bool relative = !it->second.empty() && (it->second[0] == '+' || it->second[0] == '-');
                            f.size = std::max(1.0, relative ? *b.top().size + *n : *n);
                        }
                    }
                    if (auto it = tag.attrs.find("letterspacing"); it != tag.attrs.end())
                        f.letterSpacing = parseNumber(it->second);
                }
                if (key == "textformat")
                    if (auto it = tag.attrs.find("leading"); it != tag.attrs.end()) f.leading = parseNumber(it->second);
                b.push(key, f);
            }
            continue;
        }
        if (c == '&') {
            std::string decoded;
            const std::size_t used = entity(html, i, decoded);
            // When nothing was decoded, the '&' falls through and is kept as an ordinary
            // character.
            if (used > 0) {
                pending += decoded;
                i += used;
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            flush();
            b.lineBreak();
            // "\r\n" counts as one break, so both characters are consumed together.
            i += (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        pending += c;
        ++i;
    }
    flush();
    return b.take();
}

std::vector<TextRun> HtmlText::plain(const std::string& text, const TextFormat& base) {
    std::string t;
    t.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            t += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            t += text[i];
        }
    }
    // Empty text gives no runs rather than one empty run.
    if (t.empty()) return {};
    return {TextRun{t, base.resolved()}};
}

std::string HtmlText::textOf(const std::vector<TextRun>& runs) {
    std::string out;
    for (const auto& r : runs)
        for (char c : r.text) out += c == '\n' ? '\r' : c;
    return out;
}

// One pass over the input, so the '&' of an inserted entity is not escaped again. Quotes stay as
// they are: the result suits text between tags, not attribute values.
std::string HtmlText::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

}  // namespace platform::canvas
