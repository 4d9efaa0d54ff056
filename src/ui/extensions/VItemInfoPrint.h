// tagVItemInfoPrint: one item of a print job an item editor hands to the program's print entry (the
// editor's IEditorHost::DoPrint): the item's kind and the item, a copy the editor owns and keeps until
// the call returns.
#pragma once

class CBaseObj;

struct tagVItemInfoPrint {
    int kind = 0;
    CBaseObj* item = nullptr;
};
