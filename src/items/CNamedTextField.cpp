/*
 * Clones a text together with its identifier and second value.
 */
#include "items/CNamedTextField.h"

#include <new>

CNamedTextField::~CNamedTextField() = default;

CNamedTextField* CNamedTextField::Clone() const { return new (std::nothrow) CNamedTextField(*this); }
