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

int parser_version();
Parser* parser_new();
void parser_free(Parser* parser);
// The data handed to the line reader.
void parser_set_gen_data(Parser* parser, void* data);
// The next logical line (unfolded) without its line break; null at the end of the input.
const char* parser_get_line(Parser* parser, LineReader reader);
// A finished component, which the caller owns, when the line completes one; else null. A null line
// ends the input and returns a component still open, marked with an error property.
Component* parser_add_line(Parser* parser, const char* line);

Component* component_new(int kind);
void component_free(Component* component);
// The text with its BEGIN and END lines.
const char* component_as_ical_string(Component* component);
int component_isa(const Component* component);
void component_add_property(Component* component, Property* property);
// Takes the property out and frees it.
void component_remove_property(Component* component, Property* property);
int component_count_properties(const Component* component, int kind);
// One cursor per component: the next property may be fetched before the current one is removed.
Property* component_get_first_property(Component* component, int kind);
Property* component_get_next_property(Component* component, int kind);
// The vCard itself, or the first inner component of any other component.
Component* component_get_inner(Component* component);
void component_add_component(Component* parent, Component* child);
Component* component_get_first_component(Component* component, int kind);
Component* component_get_next_component(Component* component, int kind);
Component* component_get_parent(const Component* component);
// Error properties in the component and all components inside it.
int component_count_errors(const Component* component);

Property* property_new(int kind);
void property_free(Property* property);
int property_isa(const Property* property);
Property* property_new_from_kind(int kind, const char* value);
Property* property_new_note(const char* text);
Property* property_new_version(const char* version);
void property_set_version(Property* property, const char* version);
const char* property_get_version(const Property* property);
Property* property_new_prodid(const char* prodId);
void property_set_prodid(Property* property, const char* prodId);
const char* property_get_prodid(const Property* property);
Property* property_new_categories(const char* categories);
void property_set_categories(Property* property, const char* categories);
const char* property_get_categories(const Property* property);
Property* property_new_class(int classValue);
void property_set_class(Property* property, int classValue);
int property_get_class(const Property* property);
Property* property_new_x(const char* value);
void property_set_x(Property* property, const char* value);
const char* property_get_x(const Property* property);
// The name of an extension property as written, group included ("item1.TEL").
void property_set_x_name(Property* property, const char* name);
const char* property_get_x_name(const Property* property);
// The error text of an error property.
const char* property_get_xlicerror(const Property* property);
const Value* property_get_value(const Property* property);
const char* property_get_value_as_string(const Property* property);
const char* value_get_text(const Value* value);
const char* value_as_ical_string(const Value* value);

Parameter* parameter_new_from_string(const char* name, const char* value);
void parameter_free(Parameter* parameter);
int parameter_isa(const Parameter* parameter);
// The property owns the parameter from then on.
void property_add_parameter(Property* property, Parameter* parameter);
// Replaces the parameter of the same kind (of the same name for extension parameters).
void property_set_parameter(Property* property, Parameter* parameter);
void property_set_parameter_from_string(Property* property, const char* name, const char* value);
Parameter* property_get_first_parameter(Property* property, int kind);
Parameter* property_get_next_parameter(Property* property, int kind);
// The value text, also of a bare 2.1 type word.
const char* parameter_get_xvalue(const Parameter* parameter);
const char* parameter_get_xname(const Parameter* parameter);
const char* parameter_get_language(const Parameter* parameter);
// kEncodingBase64 and the other EncodingValue values; kNoEncoding for a text the library has none for.
int parameter_get_encoding(const Parameter* parameter);
int parameter_get_xlicerrortype(const Parameter* parameter);
const char* parameter_as_ical_string(Parameter* parameter);

// The library's error number, per thread (ErrorNumber).
void set_errno(int number);
int get_errno();

} // namespace vcard
