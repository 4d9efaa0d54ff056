// VCard: the vCard library's function list: a parser of vCard 2.1, 3.0 and 4.0 text into component
// trees, the trees themselves, and their text. The names and meanings follow the component model
// the program's vCard code was written against, in a namespace of their own beside the linked
// libical.
//
// Ownership: a component owns the properties and components added to it and frees them with itself;
// a property or parameter not yet added is its creator's (property_free, parameter_free). Texts
// returned as const char* belong to the object they came from and stay valid until it changes or is
// freed; null means "none". Values are 8-bit text exactly as they stand in the card: resolving escapes,
// character sets and encodings is the reader's work.
#pragma once

#include "exchange/vcard/LibraryExport.h"
#include "exchange/vcard/VCardKinds.h"

#include <cstddef>

namespace vcard {

class Parser;
struct Component;
struct Property;
struct Parameter;
struct Value;

// Reads at most size - 1 bytes up to and including a line feed into buffer, zero-terminated; null at
// the end (fgets' contract; ICalReadLine is one).
using LineReader = char* (*)(char* buffer, size_t size, void* data);

QRVN_VCARD_EXPORT int parser_version();
QRVN_VCARD_EXPORT Parser* parser_new();
QRVN_VCARD_EXPORT void parser_free(Parser* parser);
// The data handed to the line reader.
QRVN_VCARD_EXPORT void parser_set_gen_data(Parser* parser, void* data);
// The bounds of what one card may cost. A logical line is kept up to kMaxLineBytes (and one byte more,
// so its caller can tell it ran over); the rest of it is read and dropped. A card that runs past
// kMaxCardBytes of lines or kMaxCardLines lines keeps what it had, is marked cut
// (component_was_cut) and its further lines are read and dropped up to its END.
constexpr size_t kMaxLineBytes = size_t(4) << 20;
constexpr size_t kMaxCardBytes = size_t(16) << 20;
constexpr size_t kMaxCardLines = 10000;

// The next logical line (unfolded) without its line break; null at the end of the input.
QRVN_VCARD_EXPORT const char* parser_get_line(Parser* parser, LineReader reader);
// The whole length of the line parser_get_line returned last, with what it dropped beyond kMaxLineBytes.
QRVN_VCARD_EXPORT size_t parser_get_line_length(const Parser* parser);
// A finished component, which the caller owns, when the line completes one; else null. A null line
// ends the input and returns a component still open, marked with an error property.
QRVN_VCARD_EXPORT Component* parser_add_line(Parser* parser, const char* line);

QRVN_VCARD_EXPORT Component* component_new(int kind);
QRVN_VCARD_EXPORT void component_free(Component* component);
// The text with its BEGIN and END lines.
QRVN_VCARD_EXPORT const char* component_as_ical_string(Component* component);
QRVN_VCARD_EXPORT int component_isa(const Component* component);
QRVN_VCARD_EXPORT void component_add_property(Component* component, Property* property);
// Takes the property out and frees it.
QRVN_VCARD_EXPORT void component_remove_property(Component* component, Property* property);
QRVN_VCARD_EXPORT int component_count_properties(const Component* component, int kind);
// One cursor per component: the next property may be fetched before the current one is removed.
QRVN_VCARD_EXPORT Property* component_get_first_property(Component* component, int kind);
QRVN_VCARD_EXPORT Property* component_get_next_property(Component* component, int kind);
// The vCard itself, or the first inner component of any other component.
QRVN_VCARD_EXPORT Component* component_get_inner(Component* component);
QRVN_VCARD_EXPORT void component_add_component(Component* parent, Component* child);
QRVN_VCARD_EXPORT Component* component_get_first_component(Component* component, int kind);
QRVN_VCARD_EXPORT Component* component_get_next_component(Component* component, int kind);
QRVN_VCARD_EXPORT Component* component_get_parent(const Component* component);
// Error properties in the component and all components inside it.
QRVN_VCARD_EXPORT int component_count_errors(const Component* component);
// Whether the parser cut the card at kMaxCardBytes or kMaxCardLines.
QRVN_VCARD_EXPORT bool component_was_cut(const Component* component);

QRVN_VCARD_EXPORT Property* property_new(int kind);
QRVN_VCARD_EXPORT void property_free(Property* property);
QRVN_VCARD_EXPORT int property_isa(const Property* property);
QRVN_VCARD_EXPORT Property* property_new_from_kind(int kind, const char* value);
QRVN_VCARD_EXPORT Property* property_new_note(const char* text);
QRVN_VCARD_EXPORT Property* property_new_version(const char* version);
QRVN_VCARD_EXPORT void property_set_version(Property* property, const char* version);
QRVN_VCARD_EXPORT const char* property_get_version(const Property* property);
QRVN_VCARD_EXPORT Property* property_new_prodid(const char* prodId);
QRVN_VCARD_EXPORT void property_set_prodid(Property* property, const char* prodId);
QRVN_VCARD_EXPORT const char* property_get_prodid(const Property* property);
QRVN_VCARD_EXPORT Property* property_new_categories(const char* categories);
QRVN_VCARD_EXPORT void property_set_categories(Property* property, const char* categories);
QRVN_VCARD_EXPORT const char* property_get_categories(const Property* property);
QRVN_VCARD_EXPORT Property* property_new_class(int classValue);
QRVN_VCARD_EXPORT void property_set_class(Property* property, int classValue);
QRVN_VCARD_EXPORT int property_get_class(const Property* property);
QRVN_VCARD_EXPORT Property* property_new_x(const char* value);
QRVN_VCARD_EXPORT void property_set_x(Property* property, const char* value);
QRVN_VCARD_EXPORT const char* property_get_x(const Property* property);
// The name of an extension property as written, group included ("item1.TEL").
QRVN_VCARD_EXPORT void property_set_x_name(Property* property, const char* name);
QRVN_VCARD_EXPORT const char* property_get_x_name(const Property* property);
// The error text of an error property.
QRVN_VCARD_EXPORT const char* property_get_xlicerror(const Property* property);
QRVN_VCARD_EXPORT const Value* property_get_value(const Property* property);
QRVN_VCARD_EXPORT const char* property_get_value_as_string(const Property* property);
QRVN_VCARD_EXPORT const char* value_get_text(const Value* value);
QRVN_VCARD_EXPORT const char* value_as_ical_string(const Value* value);

QRVN_VCARD_EXPORT Parameter* parameter_new_from_string(const char* name, const char* value);
QRVN_VCARD_EXPORT void parameter_free(Parameter* parameter);
QRVN_VCARD_EXPORT int parameter_isa(const Parameter* parameter);
// The property owns the parameter from then on.
QRVN_VCARD_EXPORT void property_add_parameter(Property* property, Parameter* parameter);
// Replaces the parameter of the same kind (of the same name for extension parameters).
QRVN_VCARD_EXPORT void property_set_parameter(Property* property, Parameter* parameter);
QRVN_VCARD_EXPORT void property_set_parameter_from_string(Property* property, const char* name, const char* value);
QRVN_VCARD_EXPORT Parameter* property_get_first_parameter(Property* property, int kind);
QRVN_VCARD_EXPORT Parameter* property_get_next_parameter(Property* property, int kind);
// The value text, also of a bare 2.1 type word.
QRVN_VCARD_EXPORT const char* parameter_get_xvalue(const Parameter* parameter);
QRVN_VCARD_EXPORT const char* parameter_get_xname(const Parameter* parameter);
QRVN_VCARD_EXPORT const char* parameter_get_language(const Parameter* parameter);
// kEncodingBase64 and the other EncodingValue values; kNoEncoding for a text the library has none for.
QRVN_VCARD_EXPORT int parameter_get_encoding(const Parameter* parameter);
QRVN_VCARD_EXPORT int parameter_get_xlicerrortype(const Parameter* parameter);
QRVN_VCARD_EXPORT const char* parameter_as_ical_string(Parameter* parameter);

// The library's error number, per thread (ErrorNumber).
QRVN_VCARD_EXPORT void set_errno(int number);
QRVN_VCARD_EXPORT int get_errno();

} // namespace vcard
