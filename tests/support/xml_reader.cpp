/*
 * Parses a small, strict subset of XML into a tree of elements and offers lookups over that tree.
 * `ParseXml` resets its outputs and runs a recursive-descent reader, whose methods share one
 * cursor into the text and move it past what they accept. The first failure stops the parse and
 * travels up as false, with a message giving the byte position. Processing instructions and CDATA
 * sections are not understood and fail as a bad element name. The lookups walk the finished tree
 * in document order and return pointers into it, which stay valid only while the tree is neither
 * changed nor destroyed.
 */
#include "support/xml_reader.h"

#include <cctype>
#include <cstring>
#include <set>

namespace carlot::test {
namespace {

// "#38" or "#x26".
bool IsNumericEntity(const std::string& entity) {
    // A lone "#" is too short. "#x" passes this test but leaves no digits after the marker is cut
    // off, so the last check refuses it.
    if (entity.size() < 2 || entity[0] != '#') {
        return false;
    }
    const bool hex = entity[1] == 'x';
    const std::string digits = entity.substr(hex ? 2 : 1);
    return !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                                           : "0123456789") == std::string::npos;
}

class Reader {
public:
    explicit Reader(const std::string& text) : _text(text) {}

    bool Document(XmlElement& root, std::string& error) {
        SkipMisc();
        if (Starts("<!DOCTYPE")) {
            const size_t end = _text.find('>', _at);
            if (end == std::string::npos) {
                return Fail("unclosed DOCTYPE", error);
            }
            // The DOCTYPE is skipped up to the first '>' without its content being looked at.
            _at = end + 1;
        }
        SkipMisc();
        if (!Starts("<") || !Element(root, error)) {
            // `Element` sets a message whenever it fails, so an empty `error` means there was no
            // '<' at all. This relies on `error` being empty on entry, which `ParseXml` ensures.
            return error.empty() ? Fail("no root element", error) : false;
        }
        SkipMisc();
        return _at == _text.size() || Fail("content after the root element", error);
    }

private:
    bool Starts(const char* prefix) const {
        // Near the end `compare` just uses the shorter rest, which then differs from the prefix.
        // It throws if `_at` is beyond the size, so the cursor must never pass the end.
        return _text.compare(_at, std::strlen(prefix), prefix) == 0;
    }

    bool Fail(const std::string& what, std::string& error) const {
        error = what + " at byte " + std::to_string(_at);
        return false;
    }

    void SkipSpace() {
        // The cast matters: a negative char, as in UTF-8 bytes where char is signed, is undefined
        // behaviour for std::isspace.
        while (_at < _text.size() && std::isspace(static_cast<unsigned char>(_text[_at]))) {
            ++_at;
        }
    }

    // Whitespace and comments between elements.
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (!Starts("<!--")) {
                return;
            }
            const size_t end = _text.find("-->", _at + 4);
            _at = end == std::string::npos ? _text.size() : end + 3;
        }
    }

    bool Name(std::string& name) {
        const size_t start = _at;
        auto nameChar = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' ||
                   c == '-' || c == '.';
        };
        // Digits, '-' and '.' are allowed later in a name but not first. On failure neither the
        // cursor nor `name` has changed.
        if (_at >= _text.size() || !(std::isalpha(static_cast<unsigned char>(_text[_at])) ||
                                     _text[_at] == '_' || _text[_at] == ':')) {
            return false;
        }
        while (_at < _text.size() && nameChar(_text[_at])) {
            ++_at;
        }
        name = _text.substr(start, _at - start);
        return true;
    }

    // Character data up to `stop`, entities resolved.
    bool Chars(char stop, std::string& out, std::string& error) {
        // Leaves `stop` unconsumed and also returns true when the text runs out, so callers must
        // check for the end themselves. Output is appended, never cleared.
        while (_at < _text.size() && _text[_at] != stop) {
            const char c = _text[_at];
            // Can only happen in attribute values; for element content '<' is the stop character
            // and ends the loop first.
            if (c == '<') {
                return Fail("'<' inside a value", error);
            }
            if (c != '&') {
                out += c;
                ++_at;
                continue;
            }
            const size_t end = _text.find(';', _at);
            // At most nine characters may stand between '&' and ';', so a stray '&' is not paired
            // with a distant semicolon. "&#x10FFFF;" has a distance of 9 and passes.
            if (end == std::string::npos || end - _at > 10) {
                return Fail("bare '&'", error);
            }
            const std::string entity = _text.substr(_at + 1, end - _at - 1);
            if (entity == "amp") {
                out += '&';
            } else if (entity == "lt") {
                out += '<';
            } else if (entity == "gt") {
                out += '>';
            } else if (entity == "quot") {
                out += '"';
            } else if (entity == "apos") {
                out += '\'';
            } else if (IsNumericEntity(entity)) {
                out += '?';  // the character itself does not matter to the checks
            } else {
                return Fail("unknown entity '&" + entity + ";'", error);
            }
            _at = end + 1;
        }
        return true;
    }

    // Must be called with the cursor on '<'. On success the cursor is just past the element's end,
    // whether that is "/>" or the closing tag. Each nesting level is one recursive call.
    bool Element(XmlElement& element, std::string& error) {
        ++_at;  // '<'
        if (!Name(element.name)) {
            return Fail("bad element name", error);
        }
        std::set<std::string> seen;
        for (;;) {
            SkipSpace();
            if (Starts("/>")) {
                _at += 2;
                return true;
            }
            if (Starts(">")) {
                ++_at;
                break;
            }
            std::string attribute;
            if (!Name(attribute)) {
                return Fail("bad attribute in <" + element.name + ">", error);
            }
            if (!seen.insert(attribute).second) {
                return Fail("attribute '" + attribute + "' repeated", error);
            }
            SkipSpace();
            if (!Starts("=")) {
                return Fail("attribute '" + attribute + "' without a value", error);
            }
            ++_at;
            SkipSpace();
            if (_at >= _text.size() || (_text[_at] != '"' && _text[_at] != '\'')) {
                return Fail("attribute '" + attribute + "' not quoted", error);
            }
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside.
            const char quote = _text[_at++];
            std::string value;
            if (!Chars(quote, value, error)) {
                return false;
            }
            if (_at >= _text.size()) {
                return Fail("unclosed attribute value", error);
            }
            ++_at;
            element.attributes.emplace_back(attribute, value);
        }
        // Content: text, comments and child elements, up to the closing tag.
        for (;;) {
            // Runs once per stretch between tags and keeps appending, so text on both sides of a
            // comment or child is joined.
            if (!Chars('<', element.text, error)) {
                return false;
            }
            if (_at >= _text.size()) {
                return Fail("<" + element.name + "> is never closed", error);
            }
            // Comments and closing tags also begin with '<', so both must be ruled out before a
            // child element is tried.
            if (Starts("<!--")) {
                const size_t end = _text.find("-->", _at + 4);
                if (end == std::string::npos) {
                    return Fail("unclosed comment", error);
                }
                _at = end + 3;
            } else if (Starts("</")) {
                _at += 2;
                std::string name;
                if (!Name(name) || name != element.name) {
                    return Fail("</" + name + "> closes <" + element.name + ">", error);
                }
                SkipSpace();
                if (!Starts(">")) {
                    return Fail("bad closing tag", error);
                }
                ++_at;
                return true;
            } else {
                XmlElement child;
                if (!Element(child, error)) {
                    return false;
                }
                // An element's text includes that of its descendants in reading order:
                // <p>a<b>c</b>d</p> gives "acd" for p and "c" for b. The text has to be copied
                // before the child is moved away.
                element.text += child.text;
                element.children.push_back(std::move(child));
            }
        }
    }

    // Only a reference, so the text must outlive the reader.
    const std::string& _text;
    size_t _at = 0;
};

// Adds a parent before its children, which gives document order.
void Collect(const XmlElement& element, std::vector<const XmlElement*>& out) {
    out.push_back(&element);
    for (const XmlElement& child : element.children) {
        Collect(child, out);
    }
}

}  // namespace

std::string XmlElement::Attribute(const std::string& attribute) const {
    for (const auto& [name, value] : attributes) {
        if (name == attribute) {
            return value;
        }
    }
    // A missing attribute and one with an empty value look the same to the caller.
    return {};
}

std::vector<const XmlElement*> XmlElement::All() const {
    std::vector<const XmlElement*> out;
    Collect(*this, out);
    return out;
}

// The first match in document order wins, this element included. Each call collects the whole
// subtree again.
const XmlElement* XmlElement::ById(const std::string& id) const {
    for (const XmlElement* element : All()) {
        if (element->Attribute("id") == id) {
            return element;
        }
    }
    return nullptr;
}

// After a failure `root` may hold the part that was read before the error.
bool ParseXml(const std::string& text, XmlElement& root, std::string& error) {
    root = XmlElement();
    error.clear();
    return Reader(text).Document(root, error);
}

}  // namespace carlot::test
