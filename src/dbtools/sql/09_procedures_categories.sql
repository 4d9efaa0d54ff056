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
-- Inserts the description of FID, or gives the one stored under FID the new values (a predefined one stays
-- predefined). Missing values take the table's defaults: OBJ and FGROUP -1, VAL 1; FTYPE 1 (text) and an
-- empty name.
BEGIN
    UPDATE OR INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, NAME)
    VALUES (:FID, COALESCE(:OBJ, -1), COALESCE(:FGROUP, -1), COALESCE(:FTYPE, 1), COALESCE(:VAL, 1),
            COALESCE(:NAME, ''))
    MATCHING (FID);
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
-- From now on the description of UIDR is stored under FID with the given values, and the values and field
-- orders of the contacts that used UIDR follow it to FID (the foreign keys cascade the new identifier).
-- When FID has a description already, that one takes the values and UIDR's values and orders, and UIDR's
-- description goes. Without a description of UIDR this is I_FIELDDESC for FID.
BEGIN
    IF (EXISTS (SELECT 1 FROM CUSTOM_FIELD_DESC WHERE FID = :UIDR) AND
        (UIDR = FID OR NOT EXISTS (SELECT 1 FROM CUSTOM_FIELD_DESC WHERE FID = :FID))) THEN
    BEGIN
        UPDATE CUSTOM_FIELD_DESC
        SET FID = :FID, OBJ = COALESCE(:OBJ, -1), FGROUP = COALESCE(:FGROUP, -1), FTYPE = COALESCE(:FTYPE, 1),
            VAL = COALESCE(:VAL, 1), NAME = COALESCE(:NAME, '')
        WHERE FID = :UIDR;
        EXIT;
    END
    UPDATE OR INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, NAME)
    VALUES (:FID, COALESCE(:OBJ, -1), COALESCE(:FGROUP, -1), COALESCE(:FTYPE, 1), COALESCE(:VAL, 1),
            COALESCE(:NAME, ''))
    MATCHING (FID);
    IF (UIDR IS NOT NULL AND UIDR <> FID) THEN
    BEGIN
        UPDATE CUSTOM_FIELD_VALUE SET FID = :FID WHERE FID = :UIDR;
        UPDATE CONTACT_FIELD_ORDER SET FID = :FID WHERE FID = :UIDR;
        DELETE FROM CUSTOM_FIELD_DESC WHERE FID = :UIDR;
    END
END^

-- Deletes or keeps a custom field description; RESULT 1 means kept.
CREATE PROCEDURE D_FIELDDESC (
    FID INTEGER)
RETURNS (
    RESULT INTEGER)
AS
-- RESULT 1: the description is kept, because contacts still hold values of the field (it is then hidden,
-- VAL 0) or because it is a predefined one (left as it is). RESULT 0: it is removed, with the field orders
-- that named it; also 0 when there was no description of FID.
BEGIN
    RESULT = 0;
    IF (EXISTS (SELECT 1 FROM CUSTOM_FIELD_DESC WHERE FID = :FID AND F_SYSTEM = 1)) THEN
        RESULT = 1;
    ELSE IF (EXISTS (SELECT 1 FROM CUSTOM_FIELD_VALUE WHERE FID = :FID)) THEN
    BEGIN
        UPDATE CUSTOM_FIELD_DESC SET VAL = 0 WHERE FID = :FID AND VAL <> 0;
        RESULT = 1;
    END
    ELSE
        DELETE FROM CUSTOM_FIELD_DESC WHERE FID = :FID;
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
-- Every description: the predefined ones (F_SYSTEM 1) first, then the user-defined ones, each part by
-- field group and name.
BEGIN
    FOR SELECT FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME FROM CUSTOM_FIELD_DESC
        ORDER BY F_SYSTEM DESC, FGROUP, NAME, FID
        INTO :FID, :OBJ, :FGROUP, :FTYPE, :VAL, :F_SYSTEM, :NAME
    DO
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
-- Stores one additional value of item UID under field FID (a field description must exist) and returns
-- its new value identifier, which no other value or link has.
-- Only for an item the current user may read (V_PERMISSIONS: PRIVATE_ITEM, INVALID_DAT).
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 0);
    VID = GEN_ID(VIDGEN, 1);
    INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (:VID, :UID, :FID, :FVALUE);
END^

-- Deletes every custom field value of an item.
CREATE PROCEDURE D_FIELDVALUES (
    UID INTEGER)
AS
-- Every additional value of item UID goes; nothing for an item without any.
-- Only for an item the current user may read (V_PERMISSIONS: PRIVATE_ITEM, INVALID_DAT).
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 0);
    DELETE FROM CUSTOM_FIELD_VALUE WHERE UID = :UID;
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
-- The additional values of item UID in the order they were stored. FGROUP is the group the item's field
-- order files the value under, else the group of the field's description (-1 for a field of none).
-- Nothing for another user's private item (C_PERMISSIONS_UID).
DECLARE VARIABLE REASON INTEGER;
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 0) RETURNING_VALUES :REASON;
    IF (REASON = 5) THEN
        EXIT;
    FOR SELECT V.VID, V.FID, V.FVALUE, D.FGROUP
        FROM CUSTOM_FIELD_VALUE V LEFT JOIN CUSTOM_FIELD_DESC D ON D.FID = V.FID
        WHERE V.UID = :UID ORDER BY V.VID
        INTO :VID, :FID, :FVALUE, :FGROUP
    DO BEGIN
        FGROUP = COALESCE((SELECT FIRST 1 O.FGROUP FROM CONTACT_FIELD_ORDER O WHERE O.UID = :UID AND O.VID = :VID),
                          FGROUP);
        SUSPEND;
    END
END^

-- Appends one entry to the field order of a contact.
CREATE PROCEDURE I_CONTACT_FIELDORDER (
    UID INTEGER,
    FGROUP INTEGER,
    FID INTEGER,
    VID INTEGER)
AS
-- Files field FID (with VID an additional value, NULL for the entry in the contact row) as the last entry
-- of group FGROUP of contact UID: its order number follows the group's highest, starting at 0.
-- Only for an item the current user may read (V_PERMISSIONS: PRIVATE_ITEM, INVALID_DAT).
DECLARE VARIABLE ORDERNUM INTEGER;
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 0);
    SELECT COALESCE(MAX(ORDERNUM) + 1, 0) FROM CONTACT_FIELD_ORDER WHERE UID = :UID AND FGROUP = :FGROUP
    INTO :ORDERNUM;
    INSERT INTO CONTACT_FIELD_ORDER (UID, FGROUP, FID, VID, ORDERNUM) VALUES (:UID, :FGROUP, :FID, :VID, :ORDERNUM);
END^

-- Deletes the field order of a contact.
CREATE PROCEDURE D_CONTACT_FIELDORDERS (
    UID INTEGER)
AS
-- Every order row of contact UID goes.
-- Only for an item the current user may read (V_PERMISSIONS: PRIVATE_ITEM, INVALID_DAT).
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 0);
    DELETE FROM CONTACT_FIELD_ORDER WHERE UID = :UID;
END^

-- The field order of a contact, group by group.
CREATE PROCEDURE E_CONTACT_FIELDORDERS (
    UID INTEGER)
RETURNS (
    FGROUP INTEGER,
    FID INTEGER,
    VID INTEGER)
AS
-- The order rows of contact UID, group by group, each group in its order.
-- Nothing for another user's private item (C_PERMISSIONS_UID).
DECLARE VARIABLE REASON INTEGER;
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 0) RETURNING_VALUES :REASON;
    IF (REASON = 5) THEN
        EXIT;
    FOR SELECT FGROUP, FID, VID FROM CONTACT_FIELD_ORDER WHERE UID = :UID ORDER BY FGROUP, ORDERNUM
        INTO :FGROUP, :FID, :VID
    DO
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
-- UID 0 (or NULL) inserts a new category owned by SZ_USER (NULL or empty: the current user), which gets the
-- next order number of every item kind; any other UID updates that category's name and item kinds, and
-- raises INVALID_ARG when the category no longer exists. Then SZ_USER's own display settings of the
-- category (F_CC to SOUND_PAUSE) are stored. A name that another category of the same hidden state has
-- raises DUPLICATE_NAME, and only such a name does: a user who inserts while another user's new category
-- holds the next order numbers waits for that transaction and, once it committed, takes the numbers after
-- it. Returns the category's UID, its four order numbers and its modification time (UTC). UIDD and
-- FLAG_PUBLIC are not used: every category is shared by all users.
DECLARE VARIABLE ATTEMPTS INTEGER;
DECLARE VARIABLE CHANGED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    IF (COALESCE(UID, 0) = 0) THEN
    BEGIN
        -- The insert trigger numbers the orders MAX + 1 as this transaction sees them. A concurrent insert
        -- that took the same numbers makes the unique keys wait for it; after its commit the row is seen
        -- (read committed) and the next attempt numbers past it. A snapshot transaction never sees it, so
        -- the attempts are bounded and the last violation is raised as it came.
        ATTEMPTS = 0;
        UIDR = NULL;
        WHILE (UIDR IS NULL) DO
        BEGIN
            INSERT INTO MCATEGORIES (SZ_USER, SZ_CATEGORY, F_HIDDEN, F_CONTACT, F_EVENT, F_NOTE, F_TASK,
                                     SZ_USER_OWNER)
            VALUES (:SZ_USER, COALESCE(:SZ_CATEGORY, ''), 0, COALESCE(:F_CONTACT, 1), COALESCE(:F_EVENT, 1),
                    COALESCE(:F_NOTE, 1), COALESCE(:F_TASK, 1), :SZ_USER)
            RETURNING UID INTO :UIDR;
            WHEN GDSCODE UNIQUE_KEY_VIOLATION DO
            BEGIN
                UIDR = NULL;
                IF (EXISTS (SELECT 1 FROM MCATEGORIES
                            WHERE SZ_CATEGORY = COALESCE(:SZ_CATEGORY, '') AND F_HIDDEN = 0)) THEN
                    EXCEPTION DUPLICATE_NAME;
                ATTEMPTS = ATTEMPTS + 1;
                IF (ATTEMPTS >= 20) THEN
                    EXCEPTION;
            END
        END
    END
    ELSE
    BEGIN
        BEGIN
            UPDATE MCATEGORIES
            SET SZ_CATEGORY = COALESCE(:SZ_CATEGORY, ''), F_CONTACT = COALESCE(:F_CONTACT, 1),
                F_EVENT = COALESCE(:F_EVENT, 1), F_NOTE = COALESCE(:F_NOTE, 1), F_TASK = COALESCE(:F_TASK, 1)
            WHERE UID = :UID;
            CHANGED = ROW_COUNT;
            WHEN GDSCODE UNIQUE_KEY_VIOLATION DO
            BEGIN
                IF (EXISTS (SELECT 1 FROM MCATEGORIES M
                            WHERE M.SZ_CATEGORY = COALESCE(:SZ_CATEGORY, '') AND M.UID <> :UID
                              AND M.F_HIDDEN = (SELECT F_HIDDEN FROM MCATEGORIES WHERE UID = :UID))) THEN
                    EXCEPTION DUPLICATE_NAME;
                EXCEPTION;
            END
        END
        IF (CHANGED = 0) THEN
            EXCEPTION INVALID_ARG;
        UIDR = UID;
    END

    UPDATE MCATEGORIESU
    SET F_CC = COALESCE(:F_CC, 0), COLOR_TEXT = COALESCE(:COLOR_TEXT, -16777216),
        COLOR_BKGR = COALESCE(:COLOR_BKGR, -16777216), F_SDN = IIF(COALESCE(:F_SDN, 0) <> 0, 1, 0),
        SOUND_FLAGS = COALESCE(:SOUND_FLAGS, 0), SOUND_PAUSE = COALESCE(:SOUND_PAUSE, 0)
    WHERE UID = :UIDR AND SZ_USER = :SZ_USER;
    IF (ROW_COUNT = 0) THEN
        INSERT INTO MCATEGORIESU (UID, SZ_USER, F_CC, COLOR_TEXT, COLOR_BKGR, F_SDN, SOUND_FLAGS, SOUND_PAUSE)
        VALUES (:UIDR, :SZ_USER, COALESCE(:F_CC, 0), COALESCE(:COLOR_TEXT, -16777216),
                COALESCE(:COLOR_BKGR, -16777216), IIF(COALESCE(:F_SDN, 0) <> 0, 1, 0), COALESCE(:SOUND_FLAGS, 0),
                COALESCE(:SOUND_PAUSE, 0));

    SELECT ORDN_CONTACT, ORDN_EVENT, ORDN_NOTE, ORDN_TASK, DT_MODIFIED FROM MCATEGORIES WHERE UID = :UIDR
    INTO :ORDN_CONTACT, :ORDN_EVENT, :ORDN_NOTE, :ORDN_TASK, :DT_MODIFIED;
END^

-- Deletes a category.
CREATE PROCEDURE D_MCATEGORY (
    UID INTEGER)
AS
-- Removes the category for everyone: the items lose it (their CATEGORIES rows go by the cascade) and the
-- remote categories mapped to it are unmapped. A category that is gone already changes nothing.
BEGIN
    DELETE FROM MCATEGORIES WHERE UID = :UID;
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
-- Every category, the hidden ones (F_HIDDEN 1) too, in the order of events. F_CC to SOUND_PAUSE are
-- SZ_USER's own display settings of the category, all NULL when he has none (F_SDN NULL tells the caller
-- so). F_GROUP 1: a synchronized account maps a remote group or label to the category; F_DEFAULT 1: a
-- remote system group is mapped to it; FLAG_OWNER 1: SZ_USER owns it; FLAG_PUBLIC is always 1, since every
-- category is shared by all users.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT M.UID, M.F_CONTACT, M.F_EVENT, M.F_NOTE, M.F_TASK, M.ORDN_CONTACT, M.ORDN_EVENT, M.ORDN_NOTE,
               M.ORDN_TASK, M.SZ_CATEGORY, M.DT_MODIFIED, M.F_HIDDEN, IIF(M.SZ_USER_OWNER = :SZ_USER, 1, 0),
               IIF(EXISTS (SELECT 1 FROM S_MCATEGORY S WHERE S.UID_CATEGORY = M.UID), 1, 0),
               IIF(EXISTS (SELECT 1 FROM S_MCATEGORY S WHERE S.UID_CATEGORY = M.UID AND S.F_SYSTEM = 1), 1, 0)
        FROM MCATEGORIES M
        ORDER BY M.ORDN_EVENT, M.UID
        INTO :UID, :F_CONTACT, :F_EVENT, :F_NOTE, :F_TASK, :ORDN_CONTACT, :ORDN_EVENT, :ORDN_NOTE, :ORDN_TASK,
             :SZ_CATEGORY, :DT_MODIFIED, :F_HIDDEN, :FLAG_OWNER, :F_GROUP, :F_DEFAULT
    DO
    BEGIN
        F_CC = NULL;
        COLOR_TEXT = NULL;
        COLOR_BKGR = NULL;
        F_SDN = NULL;
        SOUND_FLAGS = NULL;
        SOUND_PAUSE = NULL;
        SELECT FIRST 1 F_CC, COLOR_TEXT, COLOR_BKGR, F_SDN, SOUND_FLAGS, SOUND_PAUSE FROM MCATEGORIESU
        WHERE UID = :UID AND SZ_USER = :SZ_USER
        INTO :F_CC, :COLOR_TEXT, :COLOR_BKGR, :F_SDN, :SOUND_FLAGS, :SOUND_PAUSE;
        FLAG_PUBLIC = 1;
        SUSPEND;
    END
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
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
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
-- Moves category UIDR in the order of item kind OBJ (3 events, 4 contacts, 5 notes, 6 tasks) to the place
-- just before category UIDD; UIDD NULL, 0 or unknown moves it behind the last category. The categories
-- between the old and the new place shift by one place: they pass their order numbers on, so the set of
-- numbers stays the same and each stays unique. Returns the category's new order number and its
-- modification time (UTC). Another kind, or a category that does not exist, changes nothing: ORDERNUM is
-- then NULL (and so is DT_MODIFIED for a category that does not exist). Every category whose number
-- changes is stamped as modified.
DECLARE VARIABLE OLD_ORDER INTEGER;
DECLARE VARIABLE TARGET_ORDER INTEGER;
DECLARE VARIABLE LAST_ORDER INTEGER;
DECLARE VARIABLE FREE_ORDER INTEGER;
DECLARE VARIABLE OTHER_UID INTEGER;
DECLARE VARIABLE OTHER_ORDER INTEGER;
BEGIN
    ORDERNUM = NULL;
    DT_MODIFIED = NULL;
    OLD_ORDER = NULL;
    SELECT DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK), DT_MODIFIED
    FROM MCATEGORIES WHERE UID = :UIDR
    INTO :OLD_ORDER, :DT_MODIFIED;
    IF (OLD_ORDER IS NULL) THEN
        EXIT;

    TARGET_ORDER = NULL;
    IF (UIDD IS NOT NULL AND UIDD <> 0) THEN
        SELECT DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)
        FROM MCATEGORIES WHERE UID = :UIDD
        INTO :TARGET_ORDER;
    SELECT MAX(DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)) FROM MCATEGORIES
    INTO :LAST_ORDER;

    -- The category is parked above every number while the others pass theirs on.
    UPDATE MCATEGORIES
    SET ORDN_EVENT = IIF(:OBJ = 3, :LAST_ORDER + 1, ORDN_EVENT),
        ORDN_CONTACT = IIF(:OBJ = 4, :LAST_ORDER + 1, ORDN_CONTACT),
        ORDN_NOTE = IIF(:OBJ = 5, :LAST_ORDER + 1, ORDN_NOTE),
        ORDN_TASK = IIF(:OBJ = 6, :LAST_ORDER + 1, ORDN_TASK)
    WHERE UID = :UIDR;

    FREE_ORDER = OLD_ORDER;
    IF (TARGET_ORDER IS NOT NULL AND TARGET_ORDER < OLD_ORDER) THEN
        -- Up: the categories from UIDD on move one place down, the last of them into the freed number.
        FOR SELECT UID, DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)
            FROM MCATEGORIES
            WHERE DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)
                  BETWEEN :TARGET_ORDER AND :OLD_ORDER - 1
            ORDER BY 2 DESC
            INTO :OTHER_UID, :OTHER_ORDER
        DO
        BEGIN
            UPDATE MCATEGORIES
            SET ORDN_EVENT = IIF(:OBJ = 3, :FREE_ORDER, ORDN_EVENT),
                ORDN_CONTACT = IIF(:OBJ = 4, :FREE_ORDER, ORDN_CONTACT),
                ORDN_NOTE = IIF(:OBJ = 5, :FREE_ORDER, ORDN_NOTE),
                ORDN_TASK = IIF(:OBJ = 6, :FREE_ORDER, ORDN_TASK)
            WHERE UID = :OTHER_UID;
            FREE_ORDER = OTHER_ORDER;
        END
    ELSE IF (TARGET_ORDER IS NULL OR TARGET_ORDER > OLD_ORDER) THEN
        -- Down: the categories after it and before UIDD (or up to the last) move one place up.
        FOR SELECT UID, DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)
            FROM MCATEGORIES
            WHERE DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK) > :OLD_ORDER
              AND DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)
                  < COALESCE(:TARGET_ORDER, :LAST_ORDER + 1)
            ORDER BY 2
            INTO :OTHER_UID, :OTHER_ORDER
        DO
        BEGIN
            UPDATE MCATEGORIES
            SET ORDN_EVENT = IIF(:OBJ = 3, :FREE_ORDER, ORDN_EVENT),
                ORDN_CONTACT = IIF(:OBJ = 4, :FREE_ORDER, ORDN_CONTACT),
                ORDN_NOTE = IIF(:OBJ = 5, :FREE_ORDER, ORDN_NOTE),
                ORDN_TASK = IIF(:OBJ = 6, :FREE_ORDER, ORDN_TASK)
            WHERE UID = :OTHER_UID;
            FREE_ORDER = OTHER_ORDER;
        END

    UPDATE MCATEGORIES
    SET ORDN_EVENT = IIF(:OBJ = 3, :FREE_ORDER, ORDN_EVENT),
        ORDN_CONTACT = IIF(:OBJ = 4, :FREE_ORDER, ORDN_CONTACT),
        ORDN_NOTE = IIF(:OBJ = 5, :FREE_ORDER, ORDN_NOTE),
        ORDN_TASK = IIF(:OBJ = 6, :FREE_ORDER, ORDN_TASK)
    WHERE UID = :UIDR;
    ORDERNUM = FREE_ORDER;
    SELECT DT_MODIFIED FROM MCATEGORIES WHERE UID = :UIDR INTO :DT_MODIFIED;
END^

-- Re-sorts the categories of one item kind (hidden ones as F_HIDDEN says).
CREATE PROCEDURE ST_MCATEGORIES (
    OBJ INTEGER,
    F_HIDDEN BOOL)
AS
-- Numbers the categories 1, 2, ... in the order of item kind OBJ (3 events, 4 contacts, 5 notes, 6 tasks)
-- alphabetically by name. F_HIDDEN 0 (or NULL) sorts the visible categories and puts the hidden ones behind
-- them in their present order; F_HIDDEN 1 sorts hidden and visible ones together. Another kind changes
-- nothing. Only the categories whose number changes are written; every number stays unique on the way: they
-- first move to the negative numbers, which no new category takes (MCATEGORIES_BI numbers a new one after the
-- highest), so that a category another user adds meanwhile keeps its number and the sort its own. The final
-- numbers 1 to the count of categories the sort sees all lie at or below the highest it sees.
DECLARE VARIABLE NEW_ORDER INTEGER;
DECLARE VARIABLE CATEGORY_UID INTEGER;
DECLARE VARIABLE PRESENT_ORDER INTEGER;
BEGIN
    IF (OBJ IS NULL OR OBJ < 3 OR OBJ > 6) THEN
        EXIT;
    NEW_ORDER = 0;
    FOR SELECT UID, DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)
        FROM MCATEGORIES
        ORDER BY IIF(COALESCE(:F_HIDDEN, 0) = 1, 0, F_HIDDEN),
                 IIF(COALESCE(:F_HIDDEN, 0) = 1 OR F_HIDDEN = 0, 0,
                     DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK)),
                 SZ_CATEGORY, UID
        INTO :CATEGORY_UID, :PRESENT_ORDER
    DO
    BEGIN
        NEW_ORDER = NEW_ORDER + 1;
        IF (PRESENT_ORDER IS DISTINCT FROM NEW_ORDER) THEN
            UPDATE MCATEGORIES
            SET ORDN_EVENT = IIF(:OBJ = 3, -:NEW_ORDER, ORDN_EVENT),
                ORDN_CONTACT = IIF(:OBJ = 4, -:NEW_ORDER, ORDN_CONTACT),
                ORDN_NOTE = IIF(:OBJ = 5, -:NEW_ORDER, ORDN_NOTE),
                ORDN_TASK = IIF(:OBJ = 6, -:NEW_ORDER, ORDN_TASK)
            WHERE UID = :CATEGORY_UID;
    END

    UPDATE MCATEGORIES
    SET ORDN_EVENT = IIF(:OBJ = 3, -ORDN_EVENT, ORDN_EVENT),
        ORDN_CONTACT = IIF(:OBJ = 4, -ORDN_CONTACT, ORDN_CONTACT),
        ORDN_NOTE = IIF(:OBJ = 5, -ORDN_NOTE, ORDN_NOTE),
        ORDN_TASK = IIF(:OBJ = 6, -ORDN_TASK, ORDN_TASK)
    WHERE DECODE(:OBJ, 3, ORDN_EVENT, 4, ORDN_CONTACT, 5, ORDN_NOTE, 6, ORDN_TASK) < 0;
END^

-- Assigns a category to an item.
CREATE PROCEDURE I_CATEGORY (
    UID INTEGER,
    UID_CATEGORY INTEGER)
AS
-- Links item UID to category UID_CATEGORY. A link that exists already is refused by the table's key (the
-- writer that runs this per category takes that refusal as done); a missing item or category by the keys
-- to BASE and MCATEGORIES.
-- Only for an item the current user may read (V_PERMISSIONS: PRIVATE_ITEM, INVALID_DAT).
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 0);
    INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (:UID, :UID_CATEGORY);
END^

-- Removes every category from an item.
CREATE PROCEDURE D_CATEGORIES (
    UID INTEGER)
AS
-- Removes every category link of item UID once V_PERMISSIONS allows the current user to change it
-- (INVALID_DAT for a missing item, INVALID_PERM, LOCKED_ITEM, PRIVATE_ITEM).
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    DELETE FROM CATEGORIES WHERE UID = :UID;
END^

-- The categories of an item of a kind.
CREATE PROCEDURE E_CATEGORIES (
    OBJ INTEGER,
    UID INTEGER)
RETURNS (
    UID_CATEGORY INTEGER)
AS
-- The categories of item UID in identifier order. OBJ is the caller's kind of the item (an occurrence object asks
-- with its own kind), so it does not narrow the rows.
-- Nothing for another user's private item (C_PERMISSIONS_UID).
DECLARE VARIABLE REASON INTEGER;
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 0) RETURNING_VALUES :REASON;
    IF (REASON = 5) THEN
        EXIT;
    FOR SELECT UID_CATEGORY FROM CATEGORIES WHERE UID = :UID ORDER BY UID_CATEGORY INTO :UID_CATEGORY
    DO
        SUSPEND;
END^

SET TERM ; ^
