// Fixture controls of the framework's tests: "FixtureButton" (push, default push, check box, radio
// button and group box by the BS_ style), "FixtureEdit" (a one-line field that takes typed
// characters) and "FixtureStatic" (a label). They answer WM_GETDLGCODE, BM_ and EM_ messages and
// notify their parent as the real controls do, and draw themselves flat, so dialog templates can be
// run and looked at before the real controls exist.
#pragma once

#include "platform/window/MessageCore.h"

namespace testsupport {
// Registers the three classes (once per process).
void RegisterFixtureControls();
} // namespace testsupport
