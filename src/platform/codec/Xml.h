#pragma once

// XML documents over pugixml. Comments, processing instructions and the
// declaration are dropped; element and attribute names match exactly (case counts).
//
// The parser trims white space at both ends of every text node, and a text node of white
// space only vanishes, until the program throws the process-wide switch Xml::setKeepWhiteSpace(true);
// documents parsed after it keep their text exactly as written.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codec/Codec.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace platform::codec {

// Text that is not a well-formed document with exactly one root element.
struct XmlError : CodecError {
    using CodecError::CodecError;
};

class XmlDocument;

// A handle to an element; it keeps its document alive. A missing element is an empty handle:
// every query on it answers "nothing" (no name, no attributes, no children, empty text).
class XmlElement {
public:
    XmlElement() = default;

    [[nodiscard]] bool valid() const { return _node != nullptr; }
    explicit operator bool() const { return valid(); }

    [[nodiscard]] std::string name() const;

    [[nodiscard]] bool hasAttribute(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> attribute(std::string_view name) const;
    // The attributes in document order.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> attributes() const;

    // The first child element of that name, or an empty handle.
    [[nodiscard]] XmlElement child(std::string_view name) const;
    [[nodiscard]] bool hasChild(std::string_view name) const { return child(name).valid(); }
    // Child elements of that name, or all child elements, in document order.
    [[nodiscard]] std::vector<XmlElement> children(std::string_view name) const;
    [[nodiscard]] std::vector<XmlElement> children() const;

    // The element's own text: its text and CDATA children joined in order (a comment between
    // two pieces of text joins them); text inside child elements is not included.
    [[nodiscard]] std::string text() const;
    // The text of the first child element of that name; "" when there is none.
    [[nodiscard]] std::string childText(std::string_view name) const { return child(name).text(); }

private:
    friend class XmlDocument;
    XmlElement(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node_struct* node)
        : _doc(std::move(doc)), _node(node) {}

    std::shared_ptr<const pugi::xml_document> _doc;
    pugi::xml_node_struct* _node = nullptr;
};

class XmlDocument {
public:
    [[nodiscard]] XmlElement root() const;

private:
    friend class Xml;
    explicit XmlDocument(std::shared_ptr<const pugi::xml_document> doc) : _doc(std::move(doc)) {}
    std::shared_ptr<const pugi::xml_document> _doc;
};

class Xml {
public:
    enum class WhiteSpace { Trim, Keep };

    // The process-wide switch; off (Trim) at start.
    static void setKeepWhiteSpace(bool keep);
    static bool keepWhiteSpace();

    // Parses UTF-8 text with the current switch, or with the mode given. Throws XmlError.
    static XmlDocument parse(std::string_view text);
    static XmlDocument parse(std::string_view text, WhiteSpace mode);
    // The same, giving nothing instead of an error.
    static std::optional<XmlDocument> tryParse(std::string_view text);

    // Escaping for writing documents. Text keeps "<", "&", ">" and quotes as entities and every
    // control character (tab, line feed and carriage return too) as a character reference, so it
    // reads back exactly in the keep-white-space mode. Invalid UTF-8 is replaced by U+FFFD; NUL,
    // which XML cannot carry, is dropped.
    static std::string escape(std::string_view text);
    // <name a="v" ...>text</name>, all escaped.
    static std::string element(std::string_view name, std::string_view text,
                               const std::vector<std::pair<std::string, std::string>>& attributes = {});
};

}  // namespace platform::codec
