#include "items/views/CCardVisualItem.h"

CCardVisualItem::~CCardVisualItem() = default;
