/*
 * Searches and edits an ordered vector of pairs by linear scan. Lookups by name go through
 * indexOf, whose -1 sends the readers to their defaults, setValue to an append and deleteKey to no
 * action. loadFrom appends without looking for an existing name, so a repeated key stays in the
 * list behind the first.
 */
#include "tambrisk/general/KeyArray.h"

#include <stdexcept>

#include "platform/codec/Codec.h"
#include "platform/codec/Numbers.h"
#include "tambrisk/general/Module.h"

namespace tambrisk::general {

using platform::codec::asciiLower;

const std::string& KeyArray::getKey(std::int32_t index) const {
    if (index < 0 || index >= count()) throw std::out_of_range("KeyArray.getKey: index out of range");
    return data[static_cast<std::size_t>(index)].name;
}

std::int32_t KeyArray::indexOf(std::string_view name) const {
    const std::string key = asciiLower(name);
    for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i].name == key) return static_cast<std::int32_t>(i);
    return -1;
}

std::string KeyArray::getValue(std::string_view name, std::optional<std::string> defaultValue) const {
    const std::int32_t i = indexOf(name);
    if (i >= 0) return data[static_cast<std::size_t>(i)].value;
    return defaultValue ? std::move(*defaultValue) : std::string();
}

void KeyArray::setValue(std::string_view name, std::string value) {
    const std::int32_t i = indexOf(name);
    if (i >= 0)
        data[static_cast<std::size_t>(i)].value = std::move(value);
    else
        data.push_back({std::string(name), std::move(value)});
}

double KeyArray::getInt(std::string_view name, std::optional<double> defaultValue) const {
    const std::int32_t i = indexOf(name);
    // The default covers a missing key only; a value that is present but not numeric gives the
    // parser's result.
    if (i >= 0) return platform::codec::parseWholeNumber(data[static_cast<std::size_t>(i)].value);
    return defaultValue.value_or(0);
}

bool KeyArray::getBool(std::string_view name, std::optional<bool> defaultValue) const {
    const std::int32_t i = indexOf(name);
    // Not-a-number is not 0: an empty or non-numeric value reads as true.
    if (i >= 0) return platform::codec::parseLeadingInteger(data[static_cast<std::size_t>(i)].value) != 0;
    return defaultValue.value_or(false);
}

void KeyArray::deleteKey(std::string_view name) {
    const std::int32_t i = indexOf(name);
    // Only the first match goes, so a later pair of the same name becomes the one that lookups
    // find.
    if (i >= 0) data.erase(data.begin() + i);
}

void KeyArray::loadFrom(std::string_view text) {
    forEachLine(text, [this](std::string_view line) {
        // The first "=" splits the line: "A=b=c" gives the name "a" and the value "b=c". The name
        // is not trimmed, so "a =1" is stored under "a ", with its space.
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos)
            data.push_back({asciiLower(line.substr(0, eq)), Module::trimString(line.substr(eq + 1))});
    });
}

}  // namespace tambrisk::general
