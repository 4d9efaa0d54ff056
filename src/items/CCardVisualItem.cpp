/*
 * Defines the destructor out of line, with the default behaviour.
 */
#include "items/CCardVisualItem.h"

CCardVisualItem::~CCardVisualItem() = default;
