/*
 * Puts a flat list of functions over the parser, the component trees and the serializer. Most
 * functions check their pointers, then read or change the object directly; calls refused for a bad
 * argument record kBadArgument in a per-thread error number. Adding an object moves it into its
 * owner's list as a unique_ptr, and the parent pointers of components and properties show that
 * they are owned. Walks go through First and Next of those lists, so the state of a walk lies in
 * the owning object and not with the caller.
 */
#include "exchange/vcard/VCard.h"

#include "exchange/vcard/VCardModel.h"
#include "exchange/vcard/VCardParser.h"
#include "exchange/vcard/VCardSerializer.h"

namespace vcard {

namespace {

// One number per thread, so a failure on one thread does not show on another.
thread_local int t_errno = kNoError;

// Tells a missing value (null) from an empty one (""). The pointer is into the value's own string.
const char* TextOrNull(const Value& value)
{
    return value.present ? value.text.c_str() : nullptr;
}

// The typed getters go through this, so asking a NOTE for its version gives null and not the
// note's text.
const char* ValueOfKind(const Property* property, int kind)
{
    return property && property->kind == kind ? TextOrNull(property->value) : nullptr;
}

// Null stores an empty text marked as absent, while "" stores a present one. The kind is not
// checked, so a typed setter writes to whatever property it is given.
void SetText(Property* property, const char* text)
{
    if (!property)
        return;
    property->value = {text ? text : "", text != nullptr};
}

// Passes on the null of property_new for an unknown kind, with the error number already set there.
Property* NewProperty(int kind, const char* value)
{
    Property* property = property_new(kind);
    if (property)
        SetText(property, value);
    return property;
}

// Extension parameters all share one kind, so they are told apart by name, without regard to case.
bool SameParameter(const Parameter& a, const Parameter& b)
{
    return a.kind == b.kind && (a.kind != kXParameter || EqualsIgnoringCase(a.name, b.name));
}

} // namespace

int parser_version()
{
    return kParserVersion;
}

Parser* parser_new()
{
    return new Parser;
}

void parser_free(Parser* parser)
{
    delete parser;
}

void parser_set_gen_data(Parser* parser, void* data)
{
    if (parser)
        parser->SetReaderData(data);
}

// A null parser gives null as well, which a reading loop cannot tell from the end of the input.
const char* parser_get_line(Parser* parser, LineReader reader)
{
    return parser ? parser->ReadLogicalLine(reader) : nullptr;
}

size_t parser_get_line_length(const Parser* parser)
{
    return parser ? parser->LastLineLength() : 0;
}

Component* parser_add_line(Parser* parser, const char* line)
{
    return parser ? parser->AddLine(line) : nullptr;
}

// Only a vCard can be made this way; any other kind is refused.
Component* component_new(int kind)
{
    if (kind != kVCardComponent) {
        set_errno(kBadArgument);
        return nullptr;
    }
    return new Component;
}

void component_free(Component* component)
{
    if (!component)
        return;
    if (component->parent)
        component->parent->components.Remove(component).release();
    delete component;
}

// The text is kept in the component, so the next call on the same component replaces it and ends
// the life of the pointer returned before.
const char* component_as_ical_string(Component* component)
{
    if (!component)
        return nullptr;
    component->text = SerializeComponent(*component);
    return component->text.c_str();
}

int component_isa(const Component* component)
{
    return component ? component->kind : kNoComponent;
}

// Takes ownership only on success. A property that already has a parent is refused, as two owners
// would both delete it; after a refusal a property without a parent is still the caller's to free.
void component_add_property(Component* component, Property* property)
{
    if (!component || !property || property->parent) {
        set_errno(kBadArgument);
        return;
    }
    property->parent = component;
    component->properties.Add(std::unique_ptr<Property>(property));
}

void component_remove_property(Component* component, Property* property)
{
    if (component && property)
        component->properties.Remove(property);
}

int component_count_properties(const Component* component, int kind)
{
    return component ? component->properties.Count(kind) : 0;
}

Property* component_get_first_property(Component* component, int kind)
{
    return component ? component->properties.First(kind) : nullptr;
}

// The kind argument is ignored: the walk goes on with the kind given to
// component_get_first_property.
Property* component_get_next_property(Component* component, int)
{
    return component ? component->properties.Next() : nullptr;
}

Component* component_get_inner(Component* component)
{
    if (!component)
        return nullptr;
    if (component->kind == kVCardComponent)
        return component;
    // Uses the same list cursor as component_get_first_component, so a walk over the inner
    // components should not be continued after this call.
    return component->components.First(kAnyComponent);
}

// The same transfer as for properties. A component cannot be added to itself, nor to a second
// parent.
void component_add_component(Component* parent, Component* child)
{
    if (!parent || !child || child->parent || parent == child) {
        set_errno(kBadArgument);
        return;
    }
    child->parent = parent;
    parent->components.Add(std::unique_ptr<Component>(child));
}

Component* component_get_first_component(Component* component, int kind)
{
    return component ? component->components.First(kind) : nullptr;
}

Component* component_get_next_component(Component* component, int)
{
    return component ? component->components.Next() : nullptr;
}

Component* component_get_parent(const Component* component)
{
    return component ? component->parent : nullptr;
}

int component_count_errors(const Component* component)
{
    if (!component)
        return 0;
    // Adds the component's own errors to those of each inner one at any depth: one here and two in
    // an inner card give 3. It goes over Items() and not through First and Next.
    int count = component->properties.Count(kErrorProperty);
    for (const auto& inner : component->components.Items())
        count += component_count_errors(inner.get());
    return count;
}

bool component_was_cut(const Component* component)
{
    return component && component->cut;
}

Property* property_new(int kind)
{
    const std::string_view name = PropertyNameOfKind(kind);
    // An extension kind may have no name in the table; property_set_x_name gives it one
    // afterwards.
    if (name.empty() && kind != kXProperty) {
        set_errno(kBadArgument);
        return nullptr;
    }
    auto* property = new Property;
    property->kind = PropertyKind(kind);
    property->name = name;
    return property;
}

// Does nothing for a property that a component owns; that one goes with its component or through
// component_remove_property.
void property_free(Property* property)
{
    if (property && !property->parent)
        delete property;
}

int property_isa(const Property* property)
{
    return property ? property->kind : kNoProperty;
}

Property* property_new_from_kind(int kind, const char* value)
{
    return NewProperty(kind, value);
}

Property* property_new_note(const char* text)
{
    return NewProperty(kNoteProperty, text);
}

Property* property_new_version(const char* version)
{
    return NewProperty(kVersionProperty, version);
}

void property_set_version(Property* property, const char* version)
{
    SetText(property, version);
}

const char* property_get_version(const Property* property)
{
    return ValueOfKind(property, kVersionProperty);
}

Property* property_new_prodid(const char* prodId)
{
    return NewProperty(kProdIdProperty, prodId);
}

void property_set_prodid(Property* property, const char* prodId)
{
    SetText(property, prodId);
}

const char* property_get_prodid(const Property* property)
{
    return ValueOfKind(property, kProdIdProperty);
}

Property* property_new_categories(const char* categories)
{
    return NewProperty(kCategoriesProperty, categories);
}

void property_set_categories(Property* property, const char* categories)
{
    SetText(property, categories);
}

const char* property_get_categories(const Property* property)
{
    return ValueOfKind(property, kCategoriesProperty);
}

// A class value without a text sets the error number, but the property is still returned.
Property* property_new_class(int classValue)
{
    Property* property = property_new(kClassProperty);
    property_set_class(property, classValue);
    return property;
}

void property_set_class(Property* property, int classValue)
{
    const std::string_view text = ClassText(classValue);
    if (text.empty()) {
        set_errno(kBadArgument);
        return;
    }
    // A string_view need not end in a zero, so the text goes through a temporary string that lives
    // until the call is over.
    SetText(property, std::string(text).c_str());
}

// kClassNone stands for a null property, another kind and a missing value alike.
int property_get_class(const Property* property)
{
    const char* text = ValueOfKind(property, kClassProperty);
    return text ? ClassOfText(text) : kClassNone;
}

Property* property_new_x(const char* value)
{
    return NewProperty(kXProperty, value);
}

void property_set_x(Property* property, const char* value)
{
    SetText(property, value);
}

const char* property_get_x(const Property* property)
{
    return ValueOfKind(property, kXProperty);
}

// Ignored for properties of a known kind, whose name comes from the table and has to match the
// kind.
void property_set_x_name(Property* property, const char* name)
{
    if (property && property->kind == kXProperty)
        property->name = name ? name : "";
}

const char* property_get_x_name(const Property* property)
{
    return property && property->kind == kXProperty ? property->name.c_str() : nullptr;
}

const char* property_get_xlicerror(const Property* property)
{
    return ValueOfKind(property, kErrorProperty);
}

// Points into the property itself, so the value must not be used after the property is freed.
const Value* property_get_value(const Property* property)
{
    return property && property->value.present ? &property->value : nullptr;
}

const char* property_get_value_as_string(const Property* property)
{
    return property ? TextOrNull(property->value) : nullptr;
}

const char* value_get_text(const Value* value)
{
    return value ? TextOrNull(*value) : nullptr;
}

// Gives the stored text unchanged; nothing is escaped here.
const char* value_as_ical_string(const Value* value)
{
    return value_get_text(value);
}

Parameter* parameter_new_from_string(const char* name, const char* value)
{
    if (!name || !*name) {
        set_errno(kBadArgument);
        return nullptr;
    }
    auto* parameter = new Parameter;
    parameter->kind = ParameterKindOfName(name);
    // An extension parameter keeps its name as written, while a known one takes the table's
    // spelling.
    parameter->name = parameter->kind == kXParameter ? std::string(name) : std::string(ParameterNameOfKind(parameter->kind));
    // Unlike a property's value, a parameter's has no absent state: null becomes "".
    parameter->value = value ? value : "";
    return parameter;
}

// Makes no check for an owner, as property_free does, so it must not be called for a parameter
// already added to a property.
void parameter_free(Parameter* parameter)
{
    delete parameter;
}

int parameter_isa(const Parameter* parameter)
{
    return parameter ? parameter->kind : kNoParameter;
}

// Adds without looking for one of the same kind, so a property can carry several, such as two TYPE
// parameters. On refusal the caller keeps the parameter.
void property_add_parameter(Property* property, Parameter* parameter)
{
    if (!property || !parameter) {
        set_errno(kBadArgument);
        return;
    }
    property->parameters.Add(std::unique_ptr<Parameter>(parameter));
}

void property_set_parameter(Property* property, Parameter* parameter)
{
    if (!property || !parameter) {
        set_errno(kBadArgument);
        return;
    }
    // Removes every match, not just the first. The next one is fetched before the removal because
    // the removed parameter is gone afterwards. The new parameter must not already be in this
    // property, or it would match itself. The loop uses the property's own cursor and so disturbs
    // a walk in progress.
    for (Parameter* old = property->parameters.First(kAnyParameter); old;) {
        Parameter* next = property->parameters.Next();
        if (SameParameter(*old, *parameter))
            property->parameters.Remove(old);
        old = next;
    }
    property->parameters.Add(std::unique_ptr<Parameter>(parameter));
}

void property_set_parameter_from_string(Property* property, const char* name, const char* value)
{
    Parameter* parameter = parameter_new_from_string(name, value);
    // A null or empty name has set the error number by now, and the property keeps its parameters.
    if (parameter)
        property_set_parameter(property, parameter);
}

Parameter* property_get_first_parameter(Property* property, int kind)
{
    return property ? property->parameters.First(kind) : nullptr;
}

Parameter* property_get_next_parameter(Property* property, int)
{
    return property ? property->parameters.Next() : nullptr;
}

// Works for parameters of every kind, unlike the language, encoding and error type getters below,
// which check theirs.
const char* parameter_get_xvalue(const Parameter* parameter)
{
    return parameter ? parameter->value.c_str() : nullptr;
}

const char* parameter_get_xname(const Parameter* parameter)
{
    return parameter ? parameter->name.c_str() : nullptr;
}

const char* parameter_get_language(const Parameter* parameter)
{
    return parameter && parameter->kind == kLanguageParameter ? parameter->value.c_str() : nullptr;
}

int parameter_get_encoding(const Parameter* parameter)
{
    return parameter && parameter->kind == kEncodingParameter ? EncodingOfText(parameter->value) : kNoEncoding;
}

// Returns 0 for null and for a parameter of another kind.
int parameter_get_xlicerrortype(const Parameter* parameter)
{
    return parameter && parameter->kind == kErrorTypeParameter ? ErrorTypeOfText(parameter->value) : 0;
}

const char* parameter_as_ical_string(Parameter* parameter)
{
    if (!parameter)
        return nullptr;
    // Kept in the parameter for the same reason as a component's text: the returned pointer holds
    // until the next call on it.
    parameter->text = SerializeParameter(*parameter);
    return parameter->text.c_str();
}

void set_errno(int number)
{
    t_errno = number;
}

// The functions here set the number when they refuse and do not clear it when they succeed, so a
// caller who wants to test one call sets kNoError before it.
int get_errno()
{
    return t_errno;
}

} // namespace vcard
