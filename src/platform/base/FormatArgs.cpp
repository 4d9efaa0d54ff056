// The printf-style formatter behind CStringT::Format, following the original framework's runtime:
// "%s" is a string of the format's own width, "%S" one of the other width; "%#x" writes "0x" only
// for non-zero values (so "%#010x" of 0 is ten zeros); "#" is ignored on decimal conversions;
// "%p" writes the pointer as 16 upper-case hexadecimal digits.
#include "platform/base/FormatArgs.h"

#include "platform/base/CStringT.h"

#include <cstdio>

namespace platform {
namespace {

// One parsed conversion. A width or precision of -1 means that none was given, which differs from
// an explicit 0.
struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    int bits = 0; // 0 = the argument's own size
    char conversion = 0;
    bool wideModifier = false;   // l or w before c/s
    bool narrowModifier = false; // h before c/s
};

// Walks the format once, copying plain text and handing each conversion to ParseConversion and
// then Emit. Arguments are taken strictly left to right through Next, so the order of those calls
// decides which argument a conversion gets. The output string and the argument array are borrowed
// and must outlive the object.
template <typename T>
class Formatter {
public:
    Formatter(std::basic_string<T>& out, const FormatArg* args, size_t count) : m_out(out), m_args(args), m_count(count) {}

    void Run(const T* f)
    {
        if (!f)
            return;
        while (*f) {
            if (*f != '%') {
                m_out.push_back(*f++);
                continue;
            }
            ++f;
            if (*f == '%') {
                m_out.push_back(T('%'));
                ++f;
                continue;
            }
            Conversion conv;
            f = ParseConversion(f, conv);
            // The terminator was reached before a conversion letter, so "abc%5" yields just "abc".
            if (!conv.conversion)
                return; // format ends inside a conversion
            Emit(conv);
        }
    }

private:
    // Returns null once the arguments are used up, so each caller has to handle a missing one.
    const FormatArg* Next()
    {
        return m_next < m_count ? &m_args[m_next++] : nullptr;
    }

    // Serves "*". An argument that is not an integer is still consumed and counts as 0, which
    // keeps the following conversions in step.
    int NextInt()
    {
        const FormatArg* a = Next();
        if (!a)
            return 0;
        if (a->kind == FormatArg::Kind::Signed || a->kind == FormatArg::Kind::Unsigned)
            return static_cast<int>(a->i);
        return 0;
    }

    const T* ParseConversion(const T* f, Conversion& conv)
    {
        while (*f == '-' || *f == '+' || *f == ' ' || *f == '0' || *f == '#')
            conv.flags.push_back(char(*f++));
        if (*f == '*') {
            conv.width = NextInt();
            // As in C, a negative "*" width means left alignment: -8 becomes the flag '-' and
            // width 8.
            if (conv.width < 0) {
                conv.flags.push_back('-');
                conv.width = -conv.width;
            }
            ++f;
        } else if (*f >= '0' && *f <= '9') {
            conv.width = 0;
            while (*f >= '0' && *f <= '9')
                conv.width = conv.width * 10 + (*f++ - '0');
        }
        if (*f == '.') {
            ++f;
            conv.precision = 0;
            if (*f == '*') {
                // A negative value here acts as no precision, because the users of the field test
                // for >= 0.
                conv.precision = NextInt();
                ++f;
            } else {
                while (*f >= '0' && *f <= '9')
                    conv.precision = conv.precision * 10 + (*f++ - '0');
            }
        }
        for (;;) {
            if (*f == 'h') {
                ++f;
                conv.narrowModifier = true;
                // The comma expression also steps over the second 'h', so "hh" gives 8 bits and a
                // single 'h' 16.
                conv.bits = (*f == 'h') ? (++f, 8) : 16;
            } else if (*f == 'l') {
                ++f;
                conv.wideModifier = true;
                conv.bits = (*f == 'l') ? (++f, 64) : 32;
            } else if (*f == 'w') {
                ++f;
                conv.wideModifier = true;
            } else if (*f == 'L' || *f == 'q') {
                ++f;
                conv.bits = 64;
            } else if (*f == 'I') {
                ++f;
                // Looking at f[1] is within the text, since f[0] has already been found not to be
                // the terminator. A bare 'I' means 64 bits.
                if (f[0] == '6' && f[1] == '4') { f += 2; conv.bits = 64; }
                else if (f[0] == '3' && f[1] == '2') { f += 2; conv.bits = 32; }
                else conv.bits = 64;
            } else if (*f == 'z' || *f == 'j' || *f == 't') {
                ++f;
                conv.bits = 64;
            } else {
                break;
            }
        }
        // At the terminator f stays put and the conversion stays 0, which is Run's signal to stop.
        if (*f)
            conv.conversion = char(*f++);
        return f;
    }

    void Emit(const Conversion& conv)
    {
        switch (conv.conversion) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
            EmitInteger(conv);
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            EmitDouble(conv);
            break;
        case 'c': case 'C':
            EmitChar(conv);
            break;
        case 's': case 'S': case 'Z':
            EmitString(conv);
            break;
        case 'p':
            EmitPointer(conv);
            break;
        case 'n':
            // The argument is still consumed, so that later conversions get their own.
            Next(); // never writes through an argument
            break;
        default:
            break; // unknown conversions print nothing
        }
    }

    // Rebuilds the start of a printf format from the parsed parts. "*" has already become a number
    // here, and size prefixes are left out because the callers append the one that matches the
    // value they pass.
    std::string NarrowFormat(const Conversion& conv, bool keepHash) const
    {
        std::string s = "%";
        for (char c : conv.flags)
            if (c != '#' || keepHash)
                s.push_back(c);
        if (conv.width >= 0)
            s += std::to_string(conv.width);
        if (conv.precision >= 0)
            s += "." + std::to_string(conv.precision);
        return s;
    }

    void AppendAscii(const char* p, int n)
    {
        for (int i = 0; i < n; ++i)
            m_out.push_back(T(static_cast<unsigned char>(p[i])));
    }

    // fmt must end in a conversion that fits the type of value, as snprintf cannot check it.
    void AppendPrintf(const std::string& fmt, auto value)
    {
        char buffer[512];
        int n = std::snprintf(buffer, sizeof buffer, fmt.c_str(), value);
        if (n < 0)
            return;
        // snprintf returns the full length even when it truncates. Up to 511 characters fit beside
        // the terminator; "%600d" returns 600 and is printed again into 601 bytes.
        if (n < int(sizeof buffer)) {
            AppendAscii(buffer, n);
            return;
        }
        std::string big(size_t(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), fmt.c_str(), value);
        AppendAscii(big.data(), n);
    }

    void EmitInteger(const Conversion& conv)
    {
        const FormatArg* a = Next();
        if (!a)
            return;
        uint64_t raw = 0;
        int bits = 32;
        if (a && (a->kind == FormatArg::Kind::Signed || a->kind == FormatArg::Kind::Unsigned)) {
            raw = a->u;
            // Without a prefix, arguments smaller than 8 bytes count as 32 bits, like C's
            // promotion to int: a signed char of -1 under "%x" prints ffffffff.
            bits = conv.bits ? conv.bits : (a->size == 8 ? 64 : 32);
        } else if (a && a->kind == FormatArg::Kind::Double) {
            // Converting through int64_t drops the fraction, so 3.9 under "%d" prints 3.
            raw = static_cast<uint64_t>(static_cast<int64_t>(a->d));
            bits = conv.bits ? conv.bits : 64;
        } else if (a && a->kind == FormatArg::Kind::Pointer) {
            raw = reinterpret_cast<uintptr_t>(a->p);
            bits = conv.bits ? conv.bits : 64;
        }
        // 64 bits are handled apart because shifting a 64-bit value by 64 is undefined.
        uint64_t mask = bits >= 64 ? ~0ull : ((1ull << bits) - 1);
        uint64_t value = raw & mask;
        bool decimal = conv.conversion == 'd' || conv.conversion == 'i';
        std::string fmt = NarrowFormat(conv, !decimal && conv.conversion != 'u');
        if (decimal) {
            // Restores the sign after masking. For "%hd" of 65535 the value is 0xFFFF and bit 15
            // is set, so the upper bits are filled with ones and -1 is printed.
            int64_t signedValue = (bits < 64 && (value >> (bits - 1)) & 1) ? int64_t(value | ~mask) : int64_t(value);
            AppendPrintf(fmt + "lld", static_cast<long long>(signedValue));
        } else {
            // The size prefix was already applied by the mask, so "ll" matches the 64-bit value
            // passed, whatever the format said.
            AppendPrintf(fmt + "ll" + conv.conversion, static_cast<unsigned long long>(value));
        }
    }

    void EmitDouble(const Conversion& conv)
    {
        const FormatArg* a = Next();
        // Unlike EmitInteger, a missing argument still prints here, as zero; so does text or a
        // pointer. Integers are converted.
        double v = 0;
        if (a && a->kind == FormatArg::Kind::Double)
            v = a->d;
        else if (a && a->kind == FormatArg::Kind::Signed)
            v = double(a->i);
        else if (a && a->kind == FormatArg::Kind::Unsigned)
            v = double(a->u);
        AppendPrintf(NarrowFormat(conv, true) + conv.conversion, v);
    }

    // Called before and after the text with the same length; only one of the two calls can pad.
    // For "abc", "%5s" adds two spaces in the first call and "%-5s" in the second. Zeros fill only
    // on the left, so '-' overrides '0'.
    void Pad(size_t length, const Conversion& conv, bool before)
    {
        bool left = conv.flags.find('-') != std::string::npos;
        if (conv.width > int(length) && left != before) {
            T fill = (!left && conv.flags.find('0') != std::string::npos) ? T('0') : T(' ');
            m_out.append(size_t(conv.width) - length, fill);
        }
    }

    void EmitChar(const Conversion& conv)
    {
        const FormatArg* a = Next();
        char32_t c = 0;
        // One UTF-16 unit is the limit, so higher bits are dropped.
        if (a && (a->kind == FormatArg::Kind::Signed || a->kind == FormatArg::Kind::Unsigned))
            c = char32_t(a->u & 0xFFFF);
        std::basic_string<T> text;
        if constexpr (std::is_same_v<T, char16_t>) {
            text.push_back(char16_t(c));
        } else {
            text = c < 0x80 ? std::string(1, char(c)) : Utf16ToUtf8(std::u16string(1, char16_t(c)));
        }
        // The width counts one character, even where its UTF-8 form takes several bytes.
        Pad(1, conv, true);
        m_out += text;
        Pad(1, conv, false);
    }

    // The argument's kind decides whether the text is converted, not the letter or a prefix. A
    // non-zero number or pointer is not followed as an address and gives empty text.
    void EmitString(const Conversion& conv)
    {
        const FormatArg* a = Next();
        std::basic_string<T> text;
        if (!a || a->kind == FormatArg::Kind::None) {
        } else if (a->kind == FormatArg::Kind::Wide) {
            if (!a->ws) text = Null();
            else if constexpr (std::is_same_v<T, char16_t>) text = a->ws;
            else text = Utf16ToUtf8(a->ws);
        } else if (a->kind == FormatArg::Kind::Narrow) {
            if (!a->as) text = Null();
            else if constexpr (std::is_same_v<T, char>) text = a->as;
            else text = Utf8ToUtf16(a->as);
        } else if ((a->kind == FormatArg::Kind::Pointer && !a->p) ||
                   ((a->kind == FormatArg::Kind::Signed || a->kind == FormatArg::Kind::Unsigned) && a->u == 0)) {
            // A null passed as a plain 0 or an untyped pointer prints like a null string.
            text = Null();
        }
        // Cutting comes before padding so that the width counts what is left: "%5.3s" of "hello"
        // gives two spaces and "hel". "(null)" is cut in the same way.
        if (conv.precision >= 0 && text.size() > size_t(conv.precision))
            text.resize(size_t(conv.precision));
        Pad(text.size(), conv, true);
        m_out += text;
        Pad(text.size(), conv, false);
    }

    void EmitPointer(const Conversion& conv)
    {
        const FormatArg* a = Next();
        uint64_t v = 0;
        if (a && a->kind == FormatArg::Kind::Pointer)
            v = reinterpret_cast<uintptr_t>(a->p);
        else if (a && a->kind != FormatArg::Kind::Double)
            v = a->u;
        Conversion hex = conv;
        // Replaces the format's own flags, width and precision, so "%-20p" prints the same as
        // "%p".
        hex.flags = "0";
        hex.width = 16;
        hex.precision = -1;
        AppendPrintf(NarrowFormat(hex, false) + "llX", static_cast<unsigned long long>(v));
    }

    static std::basic_string<T> Null()
    {
        const char* n = "(null)";
        return std::basic_string<T>(n, n + 6);
    }

    std::basic_string<T>& m_out;
    const FormatArg* m_args;
    size_t m_count;
    // Shared by values and "*" fields: "%*d" takes two arguments, the width first.
    size_t m_next = 0;
};

} // namespace

// Only the pointer is stored, so the string must stay alive and unchanged until FormatInto
// returns.
FormatArg MakeFormatArg(const CStringT<char16_t>& s) { return FormatArg::Wide(s.GetString()); }
FormatArg MakeFormatArg(const CStringT<char>& s) { return FormatArg::Narrow(s.GetString()); }

// A new Formatter for each call starts again at the first argument; text already in out is kept.
void FormatInto(std::u16string& out, const char16_t* format, const FormatArg* args, size_t count)
{
    Formatter<char16_t>(out, args, count).Run(format);
}

void FormatInto(std::string& out, const char* format, const FormatArg* args, size_t count)
{
    Formatter<char>(out, args, count).Run(format);
}

} // namespace platform
