/*
 * Finds and calls the handler for a command in a target's chain of message maps. OnCmdMsg splits
 * nCode into a message and a code, walks the maps towards the base class and passes the first
 * matching entry to AfxDispatchCmdMsg, which casts the stored pointer back to the entry's
 * signature before the call. The entry's signature must therefore fit its handler's real type.
 */
#include "framework/CCmdTarget.h"

#include "framework/CCmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The chain ends here: the only entry is the terminator, so a search finds nothing, and the
    // null base getter stops the walk in OnCmdMsg.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* entry, UINT message, UINT code, UINT id)
{
    // A table carries no length, so it must end with AfxSig_end. Both ends of an id range match:
    // nID 100 with nLastID 105 takes 105 but not 106.
    for (; entry->nSig != AfxSig_end; ++entry) {
        if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID)
            return entry;
    }
    return nullptr;
}

BOOL AfxDispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A lookup returns before pExtra is read, so pExtra may be null here whatever the handler
    // expects.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = target;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    switch (nSig) {
    case AfxSig_vv:
        (target->*pfn)();
        return TRUE;
    case AfxSig_bw:
        return (target->*AfxPmsgAs<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSig_vw:
        (target->*AfxPmsgAs<void (CCmdTarget::*)(UINT)>(pfn))(nID);
        return TRUE;
    case AfxSig_cmdui: {
        auto* cmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call because one CCmdUI may serve several elements in turn; a TRUE
        // left from the last one would make this element look unhandled.
        cmdUI->m_bContinueRouting = FALSE;
        (target->*AfxPmsgAs<void (CCmdTarget::*)(CCmdUI*)>(pfn))(cmdUI);
        // An update handler that asks for routing to go on did not handle the element.
        return !cmdUI->m_bContinueRouting;
    }
    case AfxSig_vNMHDRpl: {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        (target->*AfxPmsgAs<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(notify->pNMHDR, notify->pResult);
        return TRUE;
    }
    case AfxSig_bNMHDRpl: {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        return (target->*AfxPmsgAs<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(notify->pNMHDR,
                                                                                        notify->pResult);
    }
    case AfxSig_vwNMHDRpl: {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        (target->*AfxPmsgAs<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, notify->pNMHDR,
                                                                                      notify->pResult);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // WM_NOTIFY commands carry the message in the high word of the code.
    UINT message = WM_COMMAND;
    UINT code = UINT(nCode);
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(UINT(nCode)) == WM_NOTIFY) {
        message = WM_NOTIFY;
        // For NM_CLICK (-2) nCode is 0x004EFFFE: the low word 0xFFFE widens to 0xFFFFFFFE, which
        // equals the code as a UINT.
        code = LOWORD(UINT(nCode));
        // Notification codes are negative 16-bit values widened to 32 bits.
        code = UINT(int(int16_t(code)));
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The first match ends the search even when its handler returns FALSE; base class entries
        // for the same id are not tried after it.
        if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(map->lpEntries, message, code, nID))
            return AfxDispatchCmdMsg(this, nID, nCode, entry->pfn, pExtra, entry->nSig, pHandlerInfo);
        if (!map->pfnGetBaseMap)
            break;
    }
    return FALSE;
}
