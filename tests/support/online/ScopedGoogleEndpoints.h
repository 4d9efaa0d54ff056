// ScopedGoogleEndpoints: points the endpoint table of the online services at a fake server for the
// lifetime of the object (every host at the same server) and restores Google's hosts afterwards.
// Only the header: the test programs that use it link the online library.
#pragma once

#include "online/GoogleEndpoints.h"
#include "support/online/FakeGoogleServer.h"

namespace testsupport {

class ScopedGoogleEndpoints {
public:
    explicit ScopedGoogleEndpoints(const FakeGoogleServer& server) : m_saved(GetGoogleEndpoints())
    {
        const CStringA base(server.BaseUrl().c_str());
        SetGoogleEndpoints(GoogleEndpoints{base, base, base, base});
    }
    ~ScopedGoogleEndpoints() { SetGoogleEndpoints(m_saved); }
    ScopedGoogleEndpoints(const ScopedGoogleEndpoints&) = delete;
    ScopedGoogleEndpoints& operator=(const ScopedGoogleEndpoints&) = delete;

private:
    GoogleEndpoints m_saved;
};

} // namespace testsupport
