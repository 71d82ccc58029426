/*
 * Splits INI text into sections and answers typed lookups from them. loadFrom opens a section at
 * each header line and passes the lines below it, one at a time, to that section's KeyArray. The
 * readers go through findSection and then the key list's indexOf, so the first section of a name
 * hides later ones, even for keys it lacks.
 */
#include "tambrisk/general/IniArray.h"

#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"

namespace tambrisk::general {

using platform::codec::asciiLower;

namespace {
// "[" + at least one character + "]" with nothing around; a line break inside cannot occur after
// the split except a carriage return, which must not count.
bool isSectionLine(std::string_view line) {
    // "[]" is too short to open a section, while "[a=b]" does open one, because this test runs
    // before any search for "=".
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
    return line.substr(1, line.size() - 2).find('\r') == std::string_view::npos;
}
}  // namespace

void IniArray::loadFrom(std::string_view text) {
    Section* current = nullptr;
    KeyArray::forEachLine(text, [&](std::string_view line) {
        if (isSectionLine(line)) {
            sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            // Adding a section may move the earlier ones, so the pointer is taken again after each
            // push. Until the first header it is null, and lines are dropped.
            current = &sections.back();
        } else if (current) {
            current->keys.loadFrom(line);
        }
    });
}

const IniArray::Section* IniArray::findSection(std::string_view name) const {
    const std::string wanted = asciiLower(name);
    for (const auto& s : sections)
        if (asciiLower(s.name) == wanted) return &s;
    return nullptr;
}

IniArray::Section* IniArray::findSection(std::string_view name) {
    return const_cast<Section*>(static_cast<const IniArray*>(this)->findSection(name));
}

const std::string* IniArray::find(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const std::int32_t i = s->keys.indexOf(key);
    return i < 0 ? nullptr : &s->keys.data[static_cast<std::size_t>(i)].value;
}

std::string IniArray::readString(std::string_view section, std::string_view key, std::string defaultValue) const {
    const std::string* v = find(section, key);
    return v ? *v : defaultValue;
}

std::int32_t IniArray::readInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const {
    const std::string* v = find(section, key);
    return v ? platform::codec::toInt32(platform::codec::parseWholeNumber(*v)) : defaultValue;
}

double IniArray::readNumber(std::string_view section, std::string_view key, double defaultValue) const {
    const std::string* v = find(section, key);
    return v ? platform::codec::parseWholeNumber(*v) : defaultValue;
}

bool IniArray::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const Section* s = findSection(section);
    // Presence is tested first because getBool, called without a default, would answer false for a
    // missing key.
    if (!s || s->keys.indexOf(key) < 0) return defaultValue;
    return s->keys.getBool(key);
}

bool IniArray::valueExists(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

}  // namespace tambrisk::general
