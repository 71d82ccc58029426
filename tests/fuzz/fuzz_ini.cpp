// An INI text (the game text, the settings): sections and their values read every way, then
// written out and read back.
#include <string>

#include "FuzzTarget.h"
#include "platform/codec/Codec.h"
#include "tambrisk/general/IniArray.h"

namespace {

using dolvek::fuzz::check;
using tambrisk::general::IniArray;

// The text of the sections, or nothing when a pair cannot be written so that it reads back as a
// pair (its line would read as a section).
bool write(const IniArray& ini, std::string& out) {
    for (const auto& section : ini.sections) {
        out += "[" + section.name + "]\n";
        for (const auto& pair : section.keys.data) {
            const std::string line = pair.name + "=" + pair.value;
            if (line.size() >= 3 && line.front() == '[' && line.back() == ']') return false;
            out += line + "\n";
        }
    }
    return true;
}

}  // namespace

DOLVEK_FUZZ_TARGET(ini) {
    IniArray ini;
    ini.loadFrom(dolvek::fuzz::text(data, size));
    using platform::codec::asciiLower;
    using platform::codec::asciiUpper;
    for (const auto& section : ini.sections) {
        // Names match ignoring case and the first of equal names wins.
        const IniArray::Section* first = nullptr;
        for (const auto& s : ini.sections)
            if (!first && asciiLower(s.name) == asciiLower(section.name)) first = &s;
        check(ini.findSection(asciiUpper(section.name)) == first,
              "section " + section.name + " is the first of its name");
        for (const auto& pair : section.keys.data) {
            (void)ini.readInteger(section.name, pair.name, 0);
            (void)ini.readNumber(section.name, pair.name, 0);
            (void)ini.readBool(section.name, pair.name, false);
            (void)section.keys.getInt(pair.name);
            if (first != &section) continue;
            const std::string* value = nullptr;
            for (const auto& p : section.keys.data)
                if (!value && p.name == pair.name) value = &p.value;
            check(ini.readString(asciiUpper(section.name), asciiUpper(pair.name), "\x01") == *value,
                  "the value of " + pair.name + " in " + section.name);
        }
    }
    std::string text;
    if (!write(ini, text)) return 0;
    IniArray again;
    again.loadFrom(text);
    check(again.sections.size() == ini.sections.size(), "as many sections read back");
    for (std::size_t i = 0; i < ini.sections.size() && i < again.sections.size(); ++i) {
        const auto& a = ini.sections[i];
        const auto& b = again.sections[i];
        check(a.name == b.name, "section name " + a.name + " read back");
        check(a.keys.data.size() == b.keys.data.size(), "as many pairs in " + a.name + " read back");
        for (std::size_t k = 0; k < a.keys.data.size() && k < b.keys.data.size(); ++k)
            check(a.keys.data[k].name == b.keys.data[k].name && a.keys.data[k].value == b.keys.data[k].value,
                  "pair " + a.keys.data[k].name + " in " + a.name + " read back");
    }
    return 0;
}
