// FormatArgs: type-carrying arguments of the printf-style formatter behind CStringT::Format.
// Each argument remembers what it is (signed or unsigned integer of a given size, floating point,
// wide or narrow text, pointer), so a conversion that does not fit its argument prints something
// harmless instead of reading garbage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/LibraryExport.h"

template <typename T>
class CStringT;

namespace platform {

struct QRVN_PLATFORM_EXPORT FormatArg {
    enum class Kind : uint8_t { None, Signed, Unsigned, Double, Wide, Narrow, Pointer };
    Kind kind = Kind::None;
    uint8_t size = 0; // bytes of an integer argument
    union {
        int64_t i;
        uint64_t u;
        double d;
        const char16_t* ws;
        const char* as;
        const void* p;
    };
    FormatArg() : u(0) {}
    static FormatArg Wide(const char16_t* s) { FormatArg a; a.kind = Kind::Wide; a.ws = s; return a; }
    static FormatArg Narrow(const char* s) { FormatArg a; a.kind = Kind::Narrow; a.as = s; return a; }
};

template <typename V>
FormatArg MakeFormatArg(const V& v)
{
    FormatArg a;
    if constexpr (std::is_enum_v<V>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<V>>(v));
    } else if constexpr (std::is_same_v<V, bool>) {
        a.kind = FormatArg::Kind::Signed; a.size = 4; a.i = v ? 1 : 0;
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
        a.kind = FormatArg::Kind::Signed; a.size = sizeof(V); a.i = v;
    } else if constexpr (std::is_integral_v<V>) {
        a.kind = FormatArg::Kind::Unsigned; a.size = sizeof(V); a.u = v;
    } else if constexpr (std::is_floating_point_v<V>) {
        a.kind = FormatArg::Kind::Double; a.d = static_cast<double>(v);
    } else if constexpr (std::is_same_v<std::decay_t<V>, const char16_t*> || std::is_same_v<std::decay_t<V>, char16_t*>) {
        a.kind = FormatArg::Kind::Wide; a.ws = v;
    } else if constexpr (std::is_same_v<std::decay_t<V>, const char*> || std::is_same_v<std::decay_t<V>, char*>) {
        a.kind = FormatArg::Kind::Narrow; a.as = v;
    } else if constexpr (std::is_same_v<V, std::u16string>) {
        a.kind = FormatArg::Kind::Wide; a.ws = v.c_str();
    } else if constexpr (std::is_same_v<V, std::string>) {
        a.kind = FormatArg::Kind::Narrow; a.as = v.c_str();
    } else if constexpr (std::is_pointer_v<V> || std::is_null_pointer_v<V>) {
        a.kind = FormatArg::Kind::Pointer; a.p = v;
    } else {
        static_assert(sizeof(V) == 0, "this type cannot be formatted");
    }
    return a;
}
// Array arguments (string literals) decay to pointers.
template <size_t N>
FormatArg MakeFormatArg(const char16_t (&v)[N]) { return FormatArg::Wide(v); }
template <size_t N>
FormatArg MakeFormatArg(const char (&v)[N]) { return FormatArg::Narrow(v); }
QRVN_PLATFORM_EXPORT FormatArg MakeFormatArg(const CStringT<char16_t>& s);
QRVN_PLATFORM_EXPORT FormatArg MakeFormatArg(const CStringT<char>& s);

// Appends the formatted text to out. Conversions: d i u o x X c C s S f F e E g G a A p %, flags
// "-+ 0#", width and precision (also "*"), size prefixes hh h l ll L I I32 I64 z j t w.
QRVN_PLATFORM_EXPORT void FormatInto(std::u16string& out, const char16_t* format, const FormatArg* args, size_t count);
QRVN_PLATFORM_EXPORT void FormatInto(std::string& out, const char* format, const FormatArg* args, size_t count);

} // namespace platform
