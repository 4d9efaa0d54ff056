// ItemSaveSnapshot: an item object as it was before a save, kept so that a failed save gives the object
// back exactly as it was. The database manager completes an item it writes (owner, users, a new GUID,
// the new identifier, the stored creation and modification times, load flags) and moves attachment and
// linked-item entries to their stored states as it writes them; when the transaction then rolls back,
// none of that exists in the database, and a retry (or a later save) from such an object would update
// a row that is not there, skip entries never stored or take a modification time the database never
// had for the one it loaded.
#pragma once

#include <memory>

class CBaseObj;

class ItemSaveSnapshot {
public:
    // Keeps a whole copy of the item (an event with its exceptions). A null item keeps nothing.
    explicit ItemSaveSnapshot(CBaseObj* item);
    ~ItemSaveSnapshot();
    // Puts the kept copy back into the item.
    void Restore() const;

private:
    CBaseObj* m_item;
    std::unique_ptr<CBaseObj> m_kept;
};
