// CategoryRows: a category's row as the category procedures answer it (G_MCATEGORY for one category,
// E_MCATEGORIES for the user's list), and the parts of it that every reader takes the same way. Which
// parts a reader takes, and when, is the reader's own: a reload takes the colours whatever F_SDN holds,
// the list only where the user has settings of his own.
#pragma once

#include "db/CSQLDataGetter.h"

class CCategoryObj;

// Declares the columns both procedures answer: the item-kind flags and orders, the name, the
// modification time and the display settings (a caller that wants UID declares it first).
void DeclareCategoryColumns(CSQLDataGetter& row);
// The item kinds the category applies to (F_CONTACT .. F_TASK) and its order among each kind's
// categories (ORDN_*).
void ReadCategoryKinds(const CSQLDataGetter& row, CCategoryObj& category);
// F_CC, the text and background colours and the shades made from the background, so that a category
// read again never keeps the shades of its old colour.
void ReadCategoryColors(const CSQLDataGetter& row, CCategoryObj& category);
// The user's show-default flag (F_SDN), sound flags and sound pause (seconds in the row).
void ReadCategorySound(const CSQLDataGetter& row, CCategoryObj& category);
// The sound pause as SOUND_PAUSE stores it: minutes and seconds in seconds.
int CategorySoundPauseSeconds(const CCategoryObj& category);
// The owner, hidden (both hidden bits) and default flags.
void ReadCategoryMarks(const CSQLDataGetter& row, CCategoryObj& category);
