// ImportInterface: the import library's export and the two callbacks of the program's import
// thread. Handles and pointers are pointer-sized; the record handed over lives only during the call.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <cstdint>

struct tagIMPORT_RECORD {
    int32_t kind; // 1 event, 2 task
    int32_t size;
    const BYTE* data;
};

// Non-zero accepts the item.
using ImportItemProc = int (*)(const tagIMPORT_RECORD* record, void* context);
// (name, flag 0x80, word, byte 1, byte 2, text, value B, value A, context); 0 stops the import.
using ImportItemTypeProc = int (*)(const char16_t* name, int flag, DWORD word, DWORD byte1, DWORD byte2,
                                   const char16_t* text, int valueB, int valueA, void* context);

extern "C" HRESULT DoImpPVRA2QRVN(void* reserved, DWORD interfaceVersion, ImportItemProc itemProc,
                                  ImportItemTypeProc typeProc, void* context, const char16_t* sourcePath,
                                  intptr_t logHandle, int threadLetter);
