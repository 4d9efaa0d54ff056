// Helpers of the vCard library's tests: parsing text the way the import reads a file, and a plain
// dump of a parsed tree that two parses can be compared by.
#pragma once

#include "exchange/vcard/VCard.h"

#include <memory>
#include <string>
#include <vector>

namespace vcardtest {

struct ComponentDeleter {
    void operator()(vcard::Component* component) const { vcard::component_free(component); }
};
using ComponentPtr = std::unique_ptr<vcard::Component, ComponentDeleter>;

// Every top-level component of the text, read line by line through ICalReadLine from a memory stream.
std::vector<ComponentPtr> ParseAll(const std::string& text);
// The one component of the text (a test failure when there is not exactly one).
ComponentPtr ParseOne(const std::string& text);
// One line per property, "NAME;PARAM=value...:value", and per BEGIN and END, in tree order.
std::string Dump(vcard::Component* component);
std::string Serialize(vcard::Component* component);

} // namespace vcardtest
