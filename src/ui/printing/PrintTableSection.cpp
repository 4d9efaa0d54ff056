/*
 * Finds the settings section of a printed list in two steps, from source kind to list kind and
 * from list kind to name, and joins the name to the style's key.
 */
#include "ui/printing/PrintTableSection.h"

#include "ui/views/CPrintingSettings.h"

// Several sources share a list kind and so share its settings: sources 1, 3, 4 and 11 all give 63.
int PrintTableKindOfSource(int sourceKind)
{
    switch (sourceKind) {
    case 1:
    case 3:
    case 4:
    case 11: return 63;
    case 5: return 61;
    case 6: return 62;
    case 7: return 60;
    case 8:
    case 9:
    case 12: return 52;
    case 10: return 59;
    case 13: return 67;
    case 14: return 75;
    default: return 107;
    }
}

// These names become part of the settings section, so a renamed kind would no longer find what was
// stored under its old name.
CString PrintTableKindName(int tableKind)
{
    switch (tableKind) {
    case 52: return u"Notes";
    case 59: return u"Contacts\\List";
    case 60: return u"Contacts\\Phone";
    case 61: return u"Contacts\\BCard";
    case 62: return u"Contacts\\Simple";
    case 63: return u"Events";
    case 67: return u"Tasks";
    case 75: return u"DeletedItems";
    default: return u"Unknown";
    }
}

CString GetPrintTableSection(int style, int tableKind)
{
    return GetPrintStyleProfileKey(style) + u"\\" + PrintTableKindName(tableKind);
}
