/*
 * Keeps one shared count of loads of the linked vCard library and offers two helpers that work on
 * parsed cards. A user loads, tests that the library is loaded, does its work and releases once
 * for that load. Both helpers walk the tree with the first/next cursor that each owner holds, so
 * calling them in the middle of a caller's own walk over the same component moves that walk's
 * position.
 */
#include "exchange/vcard/VCardLibrary.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "core/text/StringConversions.h"

namespace {

// Built on the first call, which is also when the linked parser's version is read; the load
// functions below all work on this one object.
CLinkedLibraryBinding& Binding()
{
    static CLinkedLibraryBinding binding({u"vCard library", u"libqrvn_vcard", DWORD(vcard::kParserVersion),
                                          DWORD(vcard::parser_version()), QRVN_E_VCARD_LIBRARY_MISSING,
                                          QRVN_E_VCARD_LIBRARY_VERSION});
    return binding;
}

bool IsKeptErrorType(int type)
{
    return type == vcard::kValueParseError;
}

} // namespace

void LoadVCardLibrary()
{
    Binding().Load();
}

int ReleaseVCardLibrary()
{
    return Binding().Release() ? 1 : 0;
}

bool IsVCardLibraryLoaded()
{
    return Binding().IsLoaded();
}

int GetVCardLoadCount()
{
    return Binding().GetLoadCount();
}

DWORD GetVCardLoadStatus()
{
    return Binding().GetLoadStatus();
}

void SetVCardLoadFaultForTest(LibraryLoadFault fault, DWORD reportedVersion)
{
    Binding().SetFaultForTest(fault, reportedVersion);
}

void RemoveVCardParseErrors(vcard::Component* component)
{
    if (!component)
        return;
    vcard::Property* error = vcard::component_get_first_property(component, vcard::kErrorProperty);
    while (error) {
        // Fetched before the removal below: taking out the item under the cursor already moves the
        // cursor on, so asking for the next one afterwards would skip a property.
        vcard::Property* next = vcard::component_get_next_property(component, vcard::kErrorProperty);
        vcard::Parameter* type = vcard::property_get_first_parameter(error, vcard::kErrorTypeParameter);
        const int errorType = type ? vcard::parameter_get_xlicerrortype(type) : 0;
        if (type && IsKeptErrorType(errorType)) {
            const char* text = vcard::property_get_xlicerror(error);
            QLOG_ERROR(HRESULT(errorType), Utf8ToWide(text ? text : ""));
        } else {
            vcard::component_remove_property(component, error);
        }
        error = next;
    }
    // Inner components have cursors of their own, so the recursion does not disturb this loop.
    for (vcard::Component* inner = vcard::component_get_first_component(component, vcard::kAnyComponent); inner;
         inner = vcard::component_get_next_component(component, vcard::kAnyComponent))
        RemoveVCardParseErrors(inner);
}

std::string GetVCardCategories(vcard::Component* component)
{
    if (!component) {
        vcard::set_errno(vcard::kBadArgument);
        return {};
    }
    vcard::Component* card = vcard::component_get_inner(component);
    if (!card) {
        vcard::set_errno(vcard::kMalformedData);
        return {};
    }
    std::string categories;
    for (vcard::Property* property = vcard::component_get_first_property(card, vcard::kCategoriesProperty); property;
         property = vcard::component_get_next_property(card, vcard::kCategoriesProperty)) {
        const char* text = vcard::property_get_categories(property);
        if (!text)
            continue;
        // Separates only from text already there: "Work" and "Home" give "Work,Home", and an empty
        // first text leaves no leading comma.
        if (!categories.empty())
            categories += ',';
        categories += text;
    }
    return categories;
}
