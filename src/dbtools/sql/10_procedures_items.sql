-- Procedures common to all item kinds: locks, moving, copying, deleting and removing items, attachments,
-- linked items, the deleted items and the search conditions (the modification stamps are among the first
-- procedures).
-- A body of the form BEGIN END or BEGIN SUSPEND; END is a stub that the code calling the procedure
-- still has to fill in. Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource)
-- takes the files in name order and their statements in file order: this is the order in which a new
-- database is made.
SET TERM ^ ;

-- Tests whether an item's subject, location and notes match a search text in a search mode; RESULT non-zero when
-- it matches.
CREATE PROCEDURE C_CONDSTR (
    UID INTEGER,
    SZ_STR NAME255,
    S_MODE INTEGER,
    SZ_S NAME255,
    SZ_L LOCATION250,
    SZ_N BLOBTEXT)
RETURNS (
    RESULT INTEGER)
AS
BEGIN
END^

-- Tests whether an item's custom field values match a search text in a search mode.
CREATE PROCEDURE C_CONDSTR_CUSTOM (
    UID INTEGER,
    SZ_STR NAME255,
    S_MODE INTEGER)
RETURNS (
    RESULT INTEGER)
AS
BEGIN
END^

-- Runs after an item was updated, in the same transaction (the update functions of contacts, events, occurrences,
-- notes and tasks call it).
CREATE PROCEDURE V_UPDATE (
    UID INTEGER)
AS
BEGIN
END^

-- Locks an item (or occurrence) for editing by the current user; returns whether the item is in the deleted items
-- (FLAG_RBIN) and its modification time.
CREATE PROCEDURE I_LOCK (
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP)
RETURNS (
    FLAG_RBIN INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
-- Writes the item's lock row for the current user (the whole item: DT_INSTANCE NULL). A lock row of the
-- item, committed or not, stands on the row's key: the insert fails with a unique-key violation, or waits
-- for the other transaction in a waiting one. FLAG_RBIN is 1 when the item is in the deleted items, and
-- DT_MODIFIED its modification time (UTC); both are NULL when the item does not exist, and the lock row
-- is written all the same (the caller releases it).
BEGIN
    INSERT INTO LOCKS (UID, OBJ, DT_INSTANCE) VALUES (:UID, :OBJ, :DT_INSTANCE);
    SELECT IIF(SZ_USER_DELETED IS NULL, 0, 1), DT_MODIFIED FROM BASE WHERE UID = :UID
    INTO :FLAG_RBIN, :DT_MODIFIED;
END^

-- Releases the lock of an item.
CREATE PROCEDURE D_LOCK (
    UID INTEGER)
AS
-- Deletes the item's lock row, whoever wrote it; nothing when there is none.
BEGIN
    DELETE FROM LOCKS WHERE UID = :UID;
END^

-- Removes an item from the database for good.
CREATE PROCEDURE X_ITEM (
    UID INTEGER)
AS
BEGIN
END^

-- Deletes an item of a kind for a user and returns the folder it was in.
CREATE PROCEDURE D_ITEM (
    SZ_USER SYSNAME31,
    SZ_USER_MODIFIED SYSNAME31,
    UID INTEGER,
    OBJ INTEGER)
RETURNS (
    UIDFOLDER INTEGER)
AS
BEGIN
END^

-- Moves an item from folder UIDFSRC to folder UIDFOLDER (with a category and flags, occurrences from DT_FROM);
-- returns a result code and the modification time.
CREATE PROCEDURE M_ITEM (
    UIDFSRC INTEGER,
    UIDFOLDER INTEGER,
    UID_CATEGORY INTEGER,
    UID INTEGER,
    OBJ INTEGER,
    FLAGS INTEGER,
    DT_FROM TIMESTAMP)
RETURNS (
    HRESULT INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- Copies an item into a folder with a category and a new unique identifier; returns a result code, the new UID and
-- the modification time.
CREATE PROCEDURE C_ITEM (
    UIDFOLDER INTEGER,
    UID_CATEGORY INTEGER,
    UID INTEGER,
    OBJ INTEGER,
    GUID GUID250)
RETURNS (
    HRESULT INTEGER,
    UIDR INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- As C_ITEM, for an item or one occurrence of it (DT_INSTANCE).
CREATE PROCEDURE C_ITEM2 (
    UIDFOLDER INTEGER,
    UID_CATEGORY INTEGER,
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    GUID GUID250)
RETURNS (
    HRESULT INTEGER,
    UIDR INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- Adds an attachment (type, file name, size, data) to an item or occurrence; returns its identifier and the
-- modification time.
CREATE PROCEDURE I_ATTACHMENT (
    UID INTEGER,
    DT_INSTANCE TIMESTAMP,
    ATYPE INTEGER,
    NAME FNAME260,
    SIZEI INTEGER,
    BDATA BLOBBINARY)
RETURNS (
    UID_ATTACH INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- Replaces the size and data of an attachment; returns an identifier and the modification time.
CREATE PROCEDURE U_ATTACHMENT (
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    UID_ATTACH INTEGER,
    SIZEI INTEGER,
    BDATA BLOBBINARY)
RETURNS (
    UIDD INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- Copies an attachment (UIDD) to an item or occurrence; returns the new attachment identifier and the modification
-- time.
CREATE PROCEDURE C_ATTACHMENT (
    UID INTEGER,
    DT_INSTANCE TIMESTAMP,
    UIDD INTEGER,
    FLAGS INTEGER)
RETURNS (
    UID_ATTACH INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- Removes an attachment from an item or occurrence; returns flags.
CREATE PROCEDURE D_ATTACHMENT (
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    UID_ATTACH INTEGER)
RETURNS (
    FLAGS INTEGER)
AS
BEGIN
END^

-- Checks that an attachment of an item or occurrence is current; returns a result and its modification time and
-- user.
CREATE PROCEDURE V_ATTACHMENT (
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    UID_ATTACH INTEGER)
RETURNS (
    RESULT INTEGER,
    DT_MODIFIED TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31)
AS
BEGIN
END^

-- The attachments of an item or occurrence without their data.
CREATE PROCEDURE E_ATTACHMENTS (
    UID INTEGER,
    DT_INSTANCE TIMESTAMP)
RETURNS (
    UID_ATTACH INTEGER,
    ATYPE INTEGER,
    NAME FNAME260,
    SIZEI INTEGER,
    FLAGS INTEGER,
    DT_MODIFIED TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31)
AS
-- The attachments of item UID without their data. DT_INSTANCE null: the item's own (FLAGS 0). An occurrence's
-- date: first the series' attachments (FLAGS 0), then the occurrence's own (FLAGS 1), then the marks that hide
-- a series attachment in the occurrence (FLAGS 3), each group in row order.
BEGIN
    FOR SELECT A.UID, A.ATYPE, A.NAME, A.SIZEI, A.DT_MODIFIED, A.SZ_USER_MODIFIED,
               IIF(C.DT_INSTANCE IS NULL, 0, IIF(C.FLAG_DELETED = 1, 3, 1))
        FROM ATTACHMENTCONTENT C JOIN ATTACHMENTS A ON A.UID = C.UID_ATTACH
        WHERE C.UID = :UID AND (C.DT_INSTANCE IS NULL OR C.DT_INSTANCE = :DT_INSTANCE)
          AND (C.DT_INSTANCE IS NOT NULL OR C.FLAG_DELETED IS DISTINCT FROM 1)
        ORDER BY 7, C.ID
        INTO :UID_ATTACH, :ATYPE, :NAME, :SIZEI, :DT_MODIFIED, :SZ_USER_MODIFIED, :FLAGS
    DO
        SUSPEND;
END^

-- Links another item (UIDR) to an item or occurrence; returns the link identifier.
CREATE PROCEDURE I_LINKEDITEM (
    UID INTEGER,
    DT_INSTANCE TIMESTAMP,
    UIDR INTEGER)
RETURNS (
    ID INTEGER)
AS
BEGIN
END^

-- Removes a link; returns flags.
CREATE PROCEDURE D_LINKEDITEM (
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    UIDR INTEGER)
RETURNS (
    FLAGS INTEGER)
AS
BEGIN
END^

-- The items linked to an item or occurrence, with their kind, deleted state and flags.
CREATE PROCEDURE E_LINKEDITEMS (
    UID INTEGER,
    DT_INSTANCE TIMESTAMP)
RETURNS (
    UIDR INTEGER,
    OBJ INTEGER,
    F_DELETED INTEGER,
    FLAGS INTEGER)
AS
-- The links of item UID, as E_ATTACHMENTS gives attachments: DT_INSTANCE null the item's own (FLAGS 0); an
-- occurrence's date the series' links (FLAGS 0), the occurrence's own (FLAGS 1) and its hiding marks (FLAGS 3).
-- OBJ is the linked item's kind, F_DELETED 1 when it lies in the deleted items.
BEGIN
    FOR SELECT L.UIDR, B.OBJ, IIF(B.SZ_USER_DELETED IS NULL, 0, 1),
               IIF(L.DT_INSTANCE IS NULL, 0, IIF(L.FLAG_DELETED = 1, 3, 1))
        FROM LINKEDITEMS L JOIN BASE B ON B.UID = L.UIDR
        WHERE L.UID = :UID AND (L.DT_INSTANCE IS NULL OR L.DT_INSTANCE = :DT_INSTANCE)
          AND (L.DT_INSTANCE IS NOT NULL OR L.FLAG_DELETED IS DISTINCT FROM 1)
        ORDER BY 4, L.ID
        INTO :UIDR, :OBJ, :F_DELETED, :FLAGS
    DO
        SUSPEND;
END^

-- The items in the deleted items (under PARENT) for the report list, with search text, categories, private-item
-- and filter options.
CREATE PROCEDURE E_DELETEDITEMS_REPORT (
    PARENT INTEGER,
    SZ_USER SYSNAME31,
    SZ_STR NAME255,
    S_MODE INTEGER,
    S_CATEGORIES TEXTMAX,
    GET_PRIVATE INTEGER,
    GET_CATEGORIES INTEGER,
    UID_FILTER INTEGER,
    UID_FILTER_TYPE INTEGER)
RETURNS (
    UID INTEGER,
    F_DELETED INTEGER,
    OBJ INTEGER,
    UID_CATEGORY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ACCESS INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    SZ_USER_DELETED SYSNAME31,
    SZ_USER_OWNER SYSNAME31,
    GUID GUID250,
    SZ_NAME NAME255,
    NOTES_TT NAME255,
    SZ_CATEGORIES TEXT1023,
    FLAG_ATTACH INTEGER,
    F_NOTES INTEGER,
    FLAG_COMPLETED INTEGER)
AS
BEGIN
    SUSPEND;
END^

-- Empties the user's deleted items.
CREATE PROCEDURE D_DELETEDITEMS (
    SZ_USER SYSNAME31)
AS
BEGIN
END^

SET TERM ; ^
