// ColumnHeaderItems: the program's one table of field names. BuildColumnHeaderItem turns a field id
// into the header item of a column: its display name, default width and whether it shows an image (a
// column 18 pixels wide whose lParam carries the header image index in its high 16 bits) or text (a
// width scaled from 96 DPI). Fields the table does not know are offered to the custom contact fields;
// every caller skips a field that neither knows.
#pragma once

#include "controls/HeaderStyles.h"
#include "platform/base/CStringT.h"
#include "ui/tables/LibraryExport.h"

class CCustomColumnMan;

// The width of an image column (not scaled) and of a custom field's column (at 96 DPI).
constexpr int kImageColumnWidth = 18;
constexpr int kCustomColumnWidth = 130;

// Fills the item for the field at the screen's vertical DPI (see BuildColumnHeaderItemAtDpi).
QRVN_UITABLES_EXPORT bool BuildColumnHeaderItem(UINT fieldId, HDITEMW& item);
// Fills mask, cxy, fmt, lParam, iImage (-1), iOrder (-1) and the text, cut to the caller's buffer of
// cchTextMax characters (a terminator always fits). False for an unknown field: the item then has only
// mask 15, lParam and iImage/iOrder set.
QRVN_UITABLES_EXPORT bool BuildColumnHeaderItemAtDpi(UINT fieldId, HDITEMW& item, int dpi);
// The field's display name, or empty for an unknown field.
QRVN_UITABLES_EXPORT CString GetFieldDisplayName(UINT fieldId);
// The field id of a header item: the low 16 bits of lParam for an image column, else lParam.
QRVN_UITABLES_EXPORT UINT HeaderItemFieldId(const HDITEMW& item);

// The user's custom contact fields of the open database, which name the fields the table does not
// know (null: none). The application sets it when it loads the definitions.
QRVN_UITABLES_EXPORT void SetFieldNameCustomColumns(const CCustomColumnMan* columns);
QRVN_UITABLES_EXPORT const CCustomColumnMan* GetFieldNameCustomColumns();
