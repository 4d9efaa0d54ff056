// CDbUserGroupStorage: the list of user groups the database manager reads; it owns copies of the
// groups it is given.
#pragma once

#include "procs/CDbUserGroupObj.h"
#include "procs/LibraryExport.h"

#include <memory>
#include <vector>

class QRVN_PROCS_EXPORT CDbUserGroupStorage {
public:
    CDbUserGroupStorage() = default;
    virtual ~CDbUserGroupStorage() = default;
    CDbUserGroupStorage(const CDbUserGroupStorage&) = delete;
    CDbUserGroupStorage& operator=(const CDbUserGroupStorage&) = delete;

    // Adds a copy; its index, or -1 for a null group.
    int Add(const CDbUserGroupObj* group);
    // Clears, then adds a copy of each of the other's groups.
    void Assign(const CDbUserGroupStorage& other);
    // True when the counts differ or a pair at the same index differs.
    bool Differs(const CDbUserGroupStorage& other) const;
    void RemoveAll() { m_groups.clear(); }

    int GetCount() const { return int(m_groups.size()); }
    CDbUserGroupObj* GetAt(int index) const { return m_groups[size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<CDbUserGroupObj>> m_groups;
};
