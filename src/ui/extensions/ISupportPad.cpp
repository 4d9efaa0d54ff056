/*
 * Keeps one pad maker per support-pane place; out-of-range parts are ignored or answered with null
 * or false.
 */
#include "ui/extensions/ISupportPad.h"

#include "ui/extensions/ISupportBarManager.h"

#include <array>

namespace {

std::array<SupportPadMaker, supportpart::kCount>& Makers()
{
    // Built on the first call, so registration during static initialisation finds it ready.
    static std::array<SupportPadMaker, supportpart::kCount> makers;
    return makers;
}

} // namespace

void SetSupportPadMaker(int part, SupportPadMaker maker)
{
    if (part >= 0 && part < supportpart::kCount)
        Makers()[size_t(part)] = std::move(maker);
}

std::unique_ptr<ISupportPad> MakeSupportPad(int part)
{
    // Calling an empty std::function would throw, hence the third test.
    if (part < 0 || part >= supportpart::kCount || !Makers()[size_t(part)])
        return nullptr;
    return Makers()[size_t(part)]();
}

bool HasSupportPadMaker(int part)
{
    return part >= 0 && part < supportpart::kCount && Makers()[size_t(part)] != nullptr;
}
