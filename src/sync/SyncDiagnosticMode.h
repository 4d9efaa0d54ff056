// SyncDiagnosticMode: whether the module's options ask for the diagnostic mode ("SDM"), in which the
// sync log shows the users' own texts and the sessions ask both sides even when one is unchanged.
#pragma once

bool IsSyncDiagnosticMode();
