/*
 * Supplies the path at which a template database is to be attached, and owns the temporary file
 * behind it when the protocol is local. The file lasts until Remove, the next Prepare or the
 * destructor.
 */
#include "dbtools/CTemplateCopy.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/ProgramFolders.h"
#include "db/ConnectionStrings.h"
#include "dbtools/TemplateDatabase.h"
#include "dbtools/TemporaryFiles.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"

CTemplateCopy::~CTemplateCopy() { Remove(); }

HRESULT CTemplateCopy::Prepare(int protocol, const CString& templatePath, CString& attachPath)
{
    // An earlier copy goes first, since m_copy can hold one name.
    Remove();
    attachPath = templatePath;
    if (protocol != kDbProtocolLocal)
        return 0;
    const CString folder = GetTempFolder(CString());
    WCHAR name[MAX_PATH] = {};
    if (folder.IsEmpty() || GetTempFileNameW(folder, u"qtd", 0, name) == 0)
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, u"No temporary file for a copy of " + templatePath);
    // GetTempFileNameW, given 0, has already created an empty file; storing its name before the
    // copy lets Remove delete it when copying fails.
    m_copy = name;
    DWORD error = 0;
    if (!CopyDatabaseFile(templatePath, m_copy, error)) {
        QLOG_ERROR(HRESULT(error), u"Failed to copy file " + templatePath + u" to " + m_copy);
        Remove();
        return QLOG_ERROR(QRVN_E_MODULE_MISSING, templatePath);
    }
    attachPath = m_copy;
    return 0;
}

void CTemplateCopy::Remove()
{
    DeleteFileIfPresent(m_copy);
    m_copy.Empty();
}
