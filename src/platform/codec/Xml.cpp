/*
 * Parses UTF-8 XML with pugixml, answers queries on the resulting tree and writes escaped markup.
 * Xml::parse puts the tree on the heap behind a shared pointer; root() and the child queries copy
 * that pointer into each handle, so node pointers stay good while a handle or the XmlDocument
 * lives. Names, values and text are returned as copies. The white space switch is the only state
 * shared between separate documents.
 */
#include "platform/codec/Xml.h"

#include <pugixml.hpp>

#include <atomic>

namespace platform::codec {

namespace {

// Atomic, so one thread may change it while others parse. Trees already built are not affected.
std::atomic<bool> gKeepWhiteSpace{false};

// Wraps the raw pointer again for each query. xml_node owns nothing; the shared pointer beside it
// in XmlElement keeps the memory alive.
pugi::xml_node nodeOf(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

bool isText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

}  // namespace

// ---------------------------------------------------------------- XmlElement

std::string XmlElement::name() const { return valid() ? nodeOf(_node).name() : std::string(); }

bool XmlElement::hasAttribute(std::string_view name) const { return attribute(name).has_value(); }

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    if (!valid()) return std::nullopt;
    for (const pugi::xml_attribute& a : nodeOf(_node).attributes()) {
        // An attribute with an empty value gives "", which differs from the nullopt of a missing
        // one. If a name occurs twice, the first wins.
        if (name == a.name()) return std::string(a.value());
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!valid()) return out;
    for (const pugi::xml_attribute& a : nodeOf(_node).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

XmlElement XmlElement::child(std::string_view name) const {
    if (!valid()) return {};
    for (pugi::xml_node c : nodeOf(_node).children()) {
        // The new handle shares ownership of the document, so it may outlive both its parent
        // handle and the XmlDocument.
        if (c.type() == pugi::node_element && name == c.name()) return {_doc, c.internal_object()};
    }
    return {};
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (pugi::xml_node c : nodeOf(_node).children()) {
        if (c.type() == pugi::node_element && name == c.name()) out.push_back({_doc, c.internal_object()});
    }
    return out;
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    if (!valid()) return out;
    for (pugi::xml_node c : nodeOf(_node).children()) {
        if (c.type() == pugi::node_element) out.push_back({_doc, c.internal_object()});
    }
    return out;
}

std::string XmlElement::text() const {
    std::string out;
    if (!valid()) return out;
    for (pugi::xml_node c : nodeOf(_node).children()) {
        if (isText(c)) out += c.value();
    }
    return out;
}

// ---------------------------------------------------------------- XmlDocument

XmlElement XmlDocument::root() const {
    // Xml::parse accepts only documents with one top-level element, so the first one found is the
    // root.
    for (pugi::xml_node c : _doc->children()) {
        if (c.type() == pugi::node_element) return {_doc, c.internal_object()};
    }
    return {};
}

// ---------------------------------------------------------------- Xml

void Xml::setKeepWhiteSpace(bool keep) { gKeepWhiteSpace = keep; }
bool Xml::keepWhiteSpace() { return gKeepWhiteSpace; }

XmlDocument Xml::parse(std::string_view text) {
    // The switch is read once per call, so a change made during parsing has no effect on that
    // document.
    return parse(text, keepWhiteSpace() ? WhiteSpace::Keep : WhiteSpace::Trim);
}

XmlDocument Xml::parse(std::string_view text, WhiteSpace mode) {
    auto doc = std::make_shared<pugi::xml_document>();
    // By default pugixml drops text nodes of white space only and leaves other text untrimmed. One
    // flag keeps those nodes, the other also trims the ends of the rest.
    const unsigned options = pugi::parse_default |
                             (mode == WhiteSpace::Keep ? pugi::parse_ws_pcdata : pugi::parse_trim_pcdata);
    // load_buffer works on its own copy, so the caller's text may go away afterwards. Naming the
    // encoding turns off its detection.
    const pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!result) {
        throw XmlError(std::string("XML: ") + result.description() + " at offset " + std::to_string(result.offset));
    }
    // pugixml itself accepts several top-level elements, so they are counted here.
    int roots = 0;
    for (pugi::xml_node c : doc->children()) {
        if (c.type() == pugi::node_element) ++roots;
    }
    if (roots != 1) throw XmlError("XML: the document must have exactly one root element");
    return XmlDocument(std::move(doc));
}

std::optional<XmlDocument> Xml::tryParse(std::string_view text) {
    try {
        return parse(text);
    } catch (const XmlError&) {
        return std::nullopt;
    }
}

std::string Xml::escape(std::string_view text) {
    // Cleaning first lets the loop work byte by byte: the bytes of longer UTF-8 characters are all
    // 0x80 or above and reach the default branch unchanged.
    const std::string clean = sanitizeUtf8(text);
    std::string out;
    out.reserve(clean.size() + 16);
    for (char ch : clean) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case 0: break;
            default:
                // Line ends would be normalised and attribute white space folded by the reader.
                if (c < 0x20 || c == 0x7F) {
                    // A line feed becomes "&#10;", which the parser turns back into the character.
                    out += "&#" + std::to_string(c) + ";";
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

// Only values and text are escaped. Names are written as given, so the caller must pass valid XML
// names. Empty text still gives a start and an end tag.
std::string Xml::element(std::string_view name, std::string_view text,
                         const std::vector<std::pair<std::string, std::string>>& attributes) {
    std::string out = "<";
    out += name;
    for (const auto& [key, value] : attributes) {
        out += ' ';
        out += key;
        out += "=\"";
        out += escape(value);
        out += '"';
    }
    out += '>';
    out += escape(text);
    out += "</";
    out += name;
    out += '>';
    return out;
}

}  // namespace platform::codec
