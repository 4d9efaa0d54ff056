/*
 * Runs vCard text through the library's line parser from a memory stream, and turns component
 * trees back into text that tests can compare. ParseOne builds on ParseAll, and the components
 * come back in owning pointers that free them with component_free.
 */
#include "support/vcard/VCardTestSupport.h"

#include "core/text/ICalReadLine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vcardtest {

std::vector<ComponentPtr> ParseAll(const std::string& text)
{
    std::vector<ComponentPtr> components;
    // fmemopen takes a writable buffer and reads from it in place, so the copy has to live until
    // the stream is closed.
    std::string copy = text;
    FILE* stream = fmemopen(copy.data(), copy.size(), "r");
    if (!stream) {
        ADD_FAILURE() << "fmemopen";
        return components;
    }
    vcard::Parser* parser = vcard::parser_new();
    vcard::parser_set_gen_data(parser, stream);
    while (const char* line = vcard::parser_get_line(parser, ICalReadLine))
        if (vcard::Component* component = vcard::parser_add_line(parser, line))
            components.emplace_back(component);
    // A null line tells the parser that the input has ended; a component it hands over only then
    // is kept as well.
    if (vcard::Component* component = vcard::parser_add_line(parser, nullptr))
        components.emplace_back(component);
    // The parser holds the stream as its reading data, so it goes first and the stream after it.
    vcard::parser_free(parser);
    std::fclose(stream);
    return components;
}

// The count is checked with EXPECT, so the function still returns: the first component when there
// are several, null when there is none.
ComponentPtr ParseOne(const std::string& text)
{
    std::vector<ComponentPtr> all = ParseAll(text);
    EXPECT_EQ(all.size(), 1u) << text;
    return all.empty() ? nullptr : std::move(all.front());
}

// Kinds are written as the library's numbers, with the X- name after them if there is one: kind 5
// named X-FOO with value bar would read "5 X-FOO:bar". Properties come before inner components, so
// the dump doesn't show how the two were interleaved.
std::string Dump(vcard::Component* component)
{
    if (!component)
        return "(none)";
    std::string dump = "BEGIN " + std::to_string(vcard::component_isa(component)) + "\n";
    for (vcard::Property* property = vcard::component_get_first_property(component, vcard::kAnyProperty); property;
         property = vcard::component_get_next_property(component, vcard::kAnyProperty)) {
        const char* xName = vcard::property_get_x_name(property);
        dump += std::to_string(vcard::property_isa(property)) + (xName ? std::string(" ") + xName : std::string());
        for (vcard::Parameter* parameter = vcard::property_get_first_parameter(property, vcard::kAnyParameter);
             parameter; parameter = vcard::property_get_next_parameter(property, vcard::kAnyParameter))
            dump += ";" + std::to_string(vcard::parameter_isa(parameter)) + " " + vcard::parameter_get_xname(parameter) +
                    "=" + vcard::parameter_get_xvalue(parameter);
        const char* value = vcard::property_get_value_as_string(property);
        // A missing value is written as "(null)" to keep it apart from an empty one.
        dump += std::string(":") + (value ? value : "(null)") + "\n";
    }
    for (vcard::Component* inner = vcard::component_get_first_component(component, vcard::kAnyComponent); inner;
         inner = vcard::component_get_next_component(component, vcard::kAnyComponent))
        dump += Dump(inner);
    return dump + "END\n";
}

std::string Serialize(vcard::Component* component)
{
    const char* text = vcard::component_as_ical_string(component);
    // A null result becomes an empty string, so tests can compare without a check.
    return text ? text : "";
}

} // namespace vcardtest
