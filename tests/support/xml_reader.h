#pragma once

#include <string>
#include <utility>
#include <vector>

namespace carlot::test {

/* One element of a parsed XML document, with its attributes in document order, its child
   elements and its text (entities resolved, the text of its children included). */
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    std::string text;

    /* The value of an attribute; empty when absent. */
    std::string Attribute(const std::string& attribute) const;
    /* Every element below this one (itself included), depth first, in document order. */
    std::vector<const XmlElement*> All() const;
    /* The first element below this one with that id attribute; nullptr when none. */
    const XmlElement* ById(const std::string& id) const;
};

/* Parses `text` as a well-formed XML document (an HTML page written as XHTML may start with
   `<!DOCTYPE html>`): one root element, every element closed, attributes quoted and not
   repeated, only the five named entities and numeric ones. False with `error` (and its byte
   offset) at the first fault. */
bool ParseXml(const std::string& text, XmlElement& root, std::string& error);

}  // namespace carlot::test
