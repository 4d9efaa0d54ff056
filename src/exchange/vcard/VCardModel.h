// VCardModel: the component tree the vCard parser builds and the serializer writes: components own
// their properties and inner components, properties own their parameters, each kept in the order it
// was added. Callers reach the model only through the function list of VCard.h.
#pragma once

#include "exchange/vcard/VCardKinds.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace vcard {

// Items of one owner in adding order, with the one first/next cursor per owner that the function list
// offers: the next item may be fetched before the current one is removed.
template <class T, int AnyKind>
class KindList {
public:
    T* Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    // Takes the item out (null when it is not here). The cursor moves on when it stood on the item.
    std::unique_ptr<T> Remove(const T* item)
    {
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (it->get() != item)
                continue;
            if (m_cursor == it)
                m_cursor = std::next(it);
            std::unique_ptr<T> taken = std::move(*it);
            m_items.erase(it);
            return taken;
        }
        return nullptr;
    }
    T* First(int kind)
    {
        m_kind = kind;
        m_cursor = m_items.begin();
        return Seek();
    }
    T* Next()
    {
        if (m_cursor == m_items.end())
            return nullptr;
        ++m_cursor;
        return Seek();
    }
    int Count(int kind) const
    {
        int count = 0;
        for (const auto& item : m_items)
            count += Matches(*item, kind) ? 1 : 0;
        return count;
    }
    const std::list<std::unique_ptr<T>>& Items() const { return m_items; }

private:
    static bool Matches(const T& item, int kind) { return kind == AnyKind || item.kind == kind; }
    T* Seek()
    {
        while (m_cursor != m_items.end() && !Matches(**m_cursor, m_kind))
            ++m_cursor;
        return m_cursor == m_items.end() ? nullptr : m_cursor->get();
    }

    std::list<std::unique_ptr<T>> m_items;
    typename std::list<std::unique_ptr<T>>::iterator m_cursor = m_items.end();
    int m_kind = AnyKind;
};

struct Parameter {
    ParameterKind kind = kXParameter;
    std::string name;    // the upper-case name of a known kind; an X parameter's name as written
    std::string value;   // quotes removed; a 2.1 bare word is the value of a TYPE or ENCODING parameter
    std::string text;    // what parameter_as_string last returned
};

struct Component;

struct Value {
    std::string text;    // as it stood in the line: escapes and encodings are the reader's to resolve
    bool present = false;
};

struct Property {
    PropertyKind kind = kXProperty;
    std::string name;    // the upper-case name of a known kind; an X property's full name as written
    Value value;
    KindList<Parameter, kAnyParameter> parameters;
    Component* parent = nullptr;
};

struct Component {
    ComponentKind kind = kVCardComponent;
    std::string name = "VCARD";
    KindList<Property, kAnyProperty> properties;
    KindList<Component, kAnyComponent> components;
    Component* parent = nullptr;
    std::string text;    // what component_as_string last returned
    bool cut = false;    // the parser dropped lines past the card's bounds
};

// Known names are matched without regard to case. A grouped name ("item1.TEL") and every name the
// library does not know give kXProperty.
PropertyKind PropertyKindOfName(std::string_view name);
// The upper-case name of a known kind; empty for kXProperty and unknown kinds.
std::string_view PropertyNameOfKind(int kind);
ParameterKind ParameterKindOfName(std::string_view name);
std::string_view ParameterNameOfKind(int kind);
// "B" and "BASE64" give kEncodingBase64; texts the library has no value for give kNoEncoding.
EncodingValue EncodingOfText(std::string_view text);
// The encoding the property's first ENCODING parameter names; kNoEncoding without one.
EncodingValue EncodingOfProperty(const Property& property);
ClassValue ClassOfText(std::string_view text);
std::string_view ClassText(int value);
std::string_view ErrorTypeText(int type);
int ErrorTypeOfText(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
std::string ToUpperAscii(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

} // namespace vcard
