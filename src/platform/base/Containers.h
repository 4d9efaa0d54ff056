// Containers: the framework's arrays, thin over std::vector. Indexes are ints; an index out of range
// throws CInvalidArgException by pointer, as the original does, instead of corrupting memory.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/Exceptions.h"

#include <vector>

// Wraps one std::vector behind int sizes and indexes. GetAt, SetAt and operator[] go through
// Check, which throws before the vector is touched, whereas GetData, the iterators and Std() hand
// out the storage without that test. SetAtGrow and InsertAt lengthen the array through SetSize
// when the index lies past the end. Growth may reallocate, so references, pointers and iterators
// taken earlier must not be used after it.
template <typename T, typename ARG = const T&>
class CArray {
public:
    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // growBy has no effect, as the vector chooses its own growth. A negative size empties the
    // array.
    void SetSize(int size, int growBy = -1) { m_items.resize(size > 0 ? size_t(size) : 0); }
    void RemoveAll() { m_items.clear(); }
    int Add(ARG item) { m_items.push_back(item); return GetSize() - 1; }
    int Append(const CArray& other) { int first = GetSize(); m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); return first; }
    void Copy(const CArray& other) { if (this != &other) m_items = other.m_items; }
    const T& GetAt(int i) const { return m_items[Check(i)]; }
    T& GetAt(int i) { return m_items[Check(i)]; }
    void SetAt(int i, ARG item) { m_items[Check(i)] = item; }
    // Writing index 5 into an array of 2 first resizes it to 6. A negative index skips the growth
    // and is refused by Check.
    void SetAtGrow(int i, ARG item) { if (i >= GetSize()) SetSize(i + 1); m_items[Check(i)] = item; }
    const T& operator[](int i) const { return GetAt(i); }
    T& operator[](int i) { return GetAt(i); }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }
    void InsertAt(int i, ARG item, int count = 1)
    {
        if (i < 0) AfxThrowInvalidArgException();
        // The gap is filled first because begin() + i must not pass end(): inserting at 5 into 3
        // elements adds two default ones, then the item.
        if (i > GetSize()) SetSize(i);
        m_items.insert(m_items.begin() + i, size_t(count > 0 ? count : 0), item);
    }
    void RemoveAt(int i, int count = 1)
    {
        if (i < 0 || count < 0 || i + count > GetSize()) AfxThrowInvalidArgException();
        m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    std::vector<T>& Std() { return m_items; }
    const std::vector<T>& Std() const { return m_items; }

private:
    size_t Check(int i) const
    {
        if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
        return size_t(i);
    }
    std::vector<T> m_items;
};

using CStringArray = CArray<CString, const CString&>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CByteArray = CArray<BYTE, BYTE>;
