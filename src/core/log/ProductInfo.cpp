/*
 * Builds the support address on the first call, then returns the same object.
 */
#include "core/log/ProductInfo.h"

namespace product {
const CString& SupportEmail()
{
    static const CString address(u"support@velmoor.example");
    return address;
}
} // namespace product
