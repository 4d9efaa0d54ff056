#include "CCardVisualItem.h"

CCardVisualItem::~CCardVisualItem() = default;
