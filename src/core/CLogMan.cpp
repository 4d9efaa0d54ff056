// Placeholder: the log manager's implementation is being written; until then nothing is written.
#include "CLogMan.h"

// Gives the log class stub bodies: opening reports E_NOTIMPL or FALSE, writing drops its input and
// the formatters return empty strings. LogError still returns the code it was given, so callers
// that log and return in one statement pass their error on.
CLogMan::CLogMan() = default;
CLogMan::~CLogMan() = default;
HRESULT CLogMan::OpenLogFile(const CString&, char, BOOL, int) { return E_NOTIMPL; }
BOOL CLogMan::OpenOrRotate(const CString&, int) { return FALSE; }
HRESULT CLogMan::OpenMirrorFile(const CString&, int) { return E_NOTIMPL; }
void CLogMan::CloseMirrorFile() {}
void CLogMan::OpenOrRotateMirror(const CString&, int) {}
void CLogMan::RotateFiles(const CString&, int) {}
void CLogMan::Flush() {}
void CLogMan::Close() { CFile::Abort(); }
void CLogMan::WriteLine(const CString&, int, const char*, int, BOOL, BOOL) {}
HRESULT CLogMan::LogError(HRESULT code, const CString&, const CString&, int, const char*, int, BOOL, BOOL) { return code; }
void CLogMan::WriteRawLine(const char*) {}
void CLogMan::WriteUtf8(const CString&) {}
void CLogMan::WriteBytes(const char*, BOOL) {}
CString CLogMan::FormatLinePrefix(int) { return CString(); }
CString CLogMan::FormatTimestamp() const { return CString(); }
HRESULT CLogMan::OpenWithRotation(CFile&, const CString&, int, BOOL) { return E_NOTIMPL; }
// The static is built on the first call, exactly once even when several threads arrive together.
CLogMan* GetAppLog() { static CLogMan log; return &log; }
