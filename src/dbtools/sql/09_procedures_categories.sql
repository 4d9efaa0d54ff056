-- Procedures of categories and their per-user settings, the categories of items, custom field descriptions
-- and values, and the field order of contacts.
-- A body of the form BEGIN END or BEGIN SUSPEND; END is a stub that the code calling the procedure
-- still has to fill in. Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource)
-- takes the files in name order and their statements in file order: this is the order in which a new
-- database is made.
SET TERM ^ ;

-- Adds a custom field description.
CREATE PROCEDURE I_FIELDDESC (
    FID INTEGER,
    OBJ INTEGER,
    FGROUP INTEGER,
    FTYPE INTEGER,
    VAL INTEGER,
    NAME NAME63)
AS
BEGIN
END^

-- Renames a user-defined custom field description: UIDR is its identifier before, FID the new one.
CREATE PROCEDURE R_FIELDDESC (
    UIDR INTEGER,
    FID INTEGER,
    OBJ INTEGER,
    FGROUP INTEGER,
    FTYPE INTEGER,
    VAL INTEGER,
    NAME NAME63)
AS
BEGIN
END^

-- Deletes or keeps a custom field description; RESULT 1 means kept.
CREATE PROCEDURE D_FIELDDESC (
    FID INTEGER)
RETURNS (
    RESULT INTEGER)
AS
BEGIN
END^

-- All custom field descriptions, predefined and user-defined.
CREATE PROCEDURE E_FIELDDESC RETURNS (
    FID INTEGER,
    OBJ INTEGER,
    FGROUP INTEGER,
    FTYPE INTEGER,
    VAL INTEGER,
    F_SYSTEM INTEGER,
    NAME NAME63)
AS
BEGIN
    SUSPEND;
END^

-- Adds a custom field value to an item and returns its value identifier.
CREATE PROCEDURE I_FIELDVALUE (
    UID INTEGER,
    FID INTEGER,
    FVALUE NAME639)
RETURNS (
    VID INTEGER)
AS
BEGIN
END^

-- Deletes every custom field value of an item.
CREATE PROCEDURE D_FIELDVALUES (
    UID INTEGER)
AS
BEGIN
END^

-- The custom field values of an item with their group and field.
CREATE PROCEDURE E_FIELDVALUES (
    UID INTEGER)
RETURNS (
    FGROUP INTEGER,
    FID INTEGER,
    VID INTEGER,
    FVALUE NAME639)
AS
BEGIN
    SUSPEND;
END^

-- Appends one entry to the field order of a contact.
CREATE PROCEDURE I_CONTACT_FIELDORDER (
    UID INTEGER,
    FGROUP INTEGER,
    FID INTEGER,
    VID INTEGER)
AS
BEGIN
END^

-- Deletes the field order of a contact.
CREATE PROCEDURE D_CONTACT_FIELDORDERS (
    UID INTEGER)
AS
BEGIN
END^

-- The field order of a contact, group by group.
CREATE PROCEDURE E_CONTACT_FIELDORDERS (
    UID INTEGER)
RETURNS (
    FGROUP INTEGER,
    FID INTEGER,
    VID INTEGER)
AS
BEGIN
    SUSPEND;
END^

-- Inserts (UID 0) or updates a category with its per-user display settings; returns its UID, its order number in
-- each of the four item kinds and its modification time.
CREATE PROCEDURE IU_MCATEGORY (
    SZ_USER SYSNAME31,
    UID INTEGER,
    UIDD INTEGER,
    SZ_CATEGORY NAME63,
    FLAG_PUBLIC INTEGER,
    F_CONTACT BOOL,
    F_EVENT BOOL,
    F_NOTE BOOL,
    F_TASK BOOL,
    F_CC INTEGER,
    COLOR_TEXT INTEGER,
    COLOR_BKGR INTEGER,
    F_SDN INTEGER,
    SOUND_FLAGS INTEGER,
    SOUND_PAUSE INTEGER)
RETURNS (
    UIDR INTEGER,
    ORDN_CONTACT INTEGER,
    ORDN_EVENT INTEGER,
    ORDN_NOTE INTEGER,
    ORDN_TASK INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- Deletes a category.
CREATE PROCEDURE D_MCATEGORY (
    UID INTEGER)
AS
BEGIN
END^

-- All categories visible to the user with the user's display settings and the group, default, hidden, owner and
-- public flags.
CREATE PROCEDURE E_MCATEGORIES (
    SZ_USER SYSNAME31)
RETURNS (
    UID INTEGER,
    F_CONTACT BOOL,
    F_EVENT BOOL,
    F_NOTE BOOL,
    F_TASK BOOL,
    ORDN_CONTACT INTEGER,
    ORDN_EVENT INTEGER,
    ORDN_NOTE INTEGER,
    ORDN_TASK INTEGER,
    SZ_CATEGORY NAME63,
    DT_MODIFIED TIMESTAMP,
    F_CC INTEGER,
    COLOR_TEXT INTEGER,
    COLOR_BKGR INTEGER,
    F_SDN INTEGER,
    SOUND_FLAGS INTEGER,
    SOUND_PAUSE INTEGER,
    F_GROUP INTEGER,
    F_DEFAULT INTEGER,
    F_HIDDEN INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_PUBLIC INTEGER)
AS
BEGIN
    SUSPEND;
END^

-- One category as E_MCATEGORIES returns it.
CREATE PROCEDURE G_MCATEGORY (
    SZ_USER SYSNAME31,
    UID INTEGER)
RETURNS (
    F_CONTACT BOOL,
    F_EVENT BOOL,
    F_NOTE BOOL,
    F_TASK BOOL,
    ORDN_CONTACT INTEGER,
    ORDN_EVENT INTEGER,
    ORDN_NOTE INTEGER,
    ORDN_TASK INTEGER,
    SZ_CATEGORY NAME63,
    DT_MODIFIED TIMESTAMP,
    F_CC INTEGER,
    COLOR_TEXT INTEGER,
    COLOR_BKGR INTEGER,
    F_SDN INTEGER,
    SOUND_FLAGS INTEGER,
    SOUND_PAUSE INTEGER,
    F_GROUP INTEGER,
    F_DEFAULT INTEGER,
    F_HIDDEN INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_PUBLIC INTEGER)
AS
-- The row of E_MCATEGORIES for the category, so one category reads exactly as the list does; no row when
-- the category is gone.
BEGIN
    FOR SELECT F_CONTACT, F_EVENT, F_NOTE, F_TASK, ORDN_CONTACT, ORDN_EVENT, ORDN_NOTE, ORDN_TASK, SZ_CATEGORY,
               DT_MODIFIED, F_CC, COLOR_TEXT, COLOR_BKGR, F_SDN, SOUND_FLAGS, SOUND_PAUSE, F_GROUP, F_DEFAULT,
               F_HIDDEN, FLAG_OWNER, FLAG_PUBLIC
        FROM E_MCATEGORIES(:SZ_USER) WHERE UID = :UID
        INTO :F_CONTACT, :F_EVENT, :F_NOTE, :F_TASK, :ORDN_CONTACT, :ORDN_EVENT, :ORDN_NOTE, :ORDN_TASK,
             :SZ_CATEGORY, :DT_MODIFIED, :F_CC, :COLOR_TEXT, :COLOR_BKGR, :F_SDN, :SOUND_FLAGS, :SOUND_PAUSE,
             :F_GROUP, :F_DEFAULT, :F_HIDDEN, :FLAG_OWNER, :FLAG_PUBLIC
    DO
        SUSPEND;
END^

-- Moves a category (UIDR) next to another (UIDD) in the order of an item kind; returns its new order number and
-- modification time.
CREATE PROCEDURE M_MCATEGORY (
    OBJ INTEGER,
    UIDR INTEGER,
    UIDD INTEGER)
RETURNS (
    ORDERNUM INTEGER,
    DT_MODIFIED TIMESTAMP)
AS
BEGIN
END^

-- Re-sorts the categories of one item kind (hidden ones as F_HIDDEN says).
CREATE PROCEDURE ST_MCATEGORIES (
    OBJ INTEGER,
    F_HIDDEN BOOL)
AS
BEGIN
END^

-- Assigns a category to an item.
CREATE PROCEDURE I_CATEGORY (
    UID INTEGER,
    UID_CATEGORY INTEGER)
AS
BEGIN
END^

-- Removes every category from an item.
CREATE PROCEDURE D_CATEGORIES (
    UID INTEGER)
AS
BEGIN
END^

-- The categories of an item of a kind.
CREATE PROCEDURE E_CATEGORIES (
    OBJ INTEGER,
    UID INTEGER)
RETURNS (
    UID_CATEGORY INTEGER)
AS
BEGIN
    SUSPEND;
END^

SET TERM ; ^
