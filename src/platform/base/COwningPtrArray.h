// COwningPtrArray: the framework's typed pointer array for lists that own what they point to (the item
// model's field arrays, named-text lists, category records and stored exceptions; the database
// manager's user groups). A slot may be null. Every element that leaves the array by removal,
// replacement or shrinking is deleted; Detach hands one out instead. An index outside the array
// throws CInvalidArgException* (as the framework's arrays do).
#pragma once

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
class COwningPtrArray {
public:
    COwningPtrArray() = default;
    virtual ~COwningPtrArray() { DeleteAll(); }
    COwningPtrArray(const COwningPtrArray&) = delete; // two owners of the same elements
    COwningPtrArray& operator=(const COwningPtrArray&) = delete;

    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }

    T* GetAt(int index) const { return m_items[Check(index)]; }
    T* operator[](int index) const { return GetAt(index); }

    // Takes ownership; the element that was there is deleted.
    void SetAt(int index, T* item)
    {
        T*& slot = m_items[Check(index)];
        if (slot != item) {
            delete slot;
            slot = item;
        }
    }
    // Takes ownership. Returns the new index.
    int Add(T* item)
    {
        m_items.push_back(item);
        return GetSize() - 1;
    }
    // Takes ownership; an index at the end appends.
    void InsertAt(int index, T* item)
    {
        if (index < 0 || index > GetSize())
            AfxThrowInvalidArgException();
        m_items.insert(m_items.begin() + index, item);
    }
    // Deletes the element and closes the gap.
    void RemoveAt(int index)
    {
        delete m_items[Check(index)];
        m_items.erase(m_items.begin() + index);
    }
    // Hands the element to the caller and leaves the slot null.
    T* DetachAt(int index)
    {
        T*& slot = m_items[Check(index)];
        T* item = slot;
        slot = nullptr;
        return item;
    }
    // Growing adds null slots; shrinking deletes the elements cut off.
    void SetSize(int size)
    {
        size_t wanted = size > 0 ? size_t(size) : 0;
        for (size_t i = wanted; i < m_items.size(); ++i)
            delete m_items[i];
        m_items.resize(wanted, nullptr);
    }
    // Deletes every element and empties the array.
    void DeleteAll()
    {
        for (T* item : m_items)
            delete item;
        m_items.clear();
    }
    // Deletes every element, then holds in each slot a clone (T::Clone) of the other array's element
    // (null stays null; so does a clone that could not be allocated). Nothing when the other array is
    // this one.
    void CopyClonesFrom(const COwningPtrArray& other)
    {
        if (&other == this)
            return;
        DeleteAll();
        m_items.resize(other.m_items.size(), nullptr);
        for (size_t i = 0; i < other.m_items.size(); ++i) {
            if (other.m_items[i])
                m_items[i] = other.m_items[i]->Clone();
        }
    }
    // Appends every non-null element of the other array from index first on and leaves null in its
    // slot there (the other array keeps its size). Moving from itself does nothing.
    void MoveFrom(COwningPtrArray& other, int first)
    {
        if (&other == this)
            return;
        for (size_t i = size_t(std::max(first, 0)); i < other.m_items.size(); ++i) {
            if (other.m_items[i]) {
                m_items.push_back(other.m_items[i]);
                other.m_items[i] = nullptr;
            }
        }
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    size_t Check(int index) const
    {
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return size_t(index);
    }

    std::vector<T*> m_items;
};
