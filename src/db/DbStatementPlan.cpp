#include "db/DbStatementPlan.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

#include <vector>

HRESULT GetStatementPlan(CDbStatement& statement, std::string& plan)
{
    plan.clear();
    const char items[] = {isc_info_sql_get_plan};
    // A plan of a procedure body's selection is a few hundred bytes; the buffer's length is a short.
    std::vector<char> answer(32000);
    statement.m_code = HRESULT(isc_dsql_sql_info(statement.m_status, &statement.m_hStmt, short(sizeof items), items,
                                                 short(answer.size()), answer.data()));
    statement.CheckAndLog(nullptr);
    if (statement.m_code != 0)
        return statement.m_code;
    if (answer[0] != isc_info_sql_get_plan)
        return statement.m_code = QLOG_ERROR(QRVN_E_INTERNAL, u"isc_info_sql_get_plan");
    const int length = int(isc_vax_integer(answer.data() + 1, 2));
    plan.assign(answer.data() + 3, size_t(length));
    return 0;
}
