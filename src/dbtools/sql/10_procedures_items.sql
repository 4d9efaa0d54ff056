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
-- RESULT 1 when the search text SZ_STR is found in one of the fields that S_MODE chooses (0x1 the subject SZ_S,
-- 0x2 the location SZ_L, 0x4 the notes SZ_N), else 0; an empty text matches (nothing to test). The text is a value,
-- never a pattern: '%' and '_' match themselves. Case and accents do not count (collation UNICODE_CI_AI). UID is
-- not needed.
BEGIN
    RESULT = 1;
    IF (COALESCE(SZ_STR, '') = '') THEN
        EXIT;
    RESULT = 0;
    IF ((BIN_AND(S_MODE, 1) <> 0 AND SZ_S COLLATE UNICODE_CI_AI CONTAINING SZ_STR)
        OR (BIN_AND(S_MODE, 2) <> 0 AND SZ_L COLLATE UNICODE_CI_AI CONTAINING SZ_STR)
        OR (BIN_AND(S_MODE, 4) <> 0 AND SZ_N COLLATE UNICODE_CI_AI CONTAINING SZ_STR)) THEN
        RESULT = 1;
END^

-- Tests whether an item's custom field values match a search text in a search mode.
CREATE PROCEDURE C_CONDSTR_CUSTOM (
    UID INTEGER,
    SZ_STR NAME255,
    S_MODE INTEGER)
RETURNS (
    RESULT INTEGER)
AS
-- RESULT 1 when the search text is found in one of item UID's additional field values of a group that S_MODE
-- chooses (0x40 phone numbers, 0x80 e-mail, 0x100 postal addresses, 0x200 web and messenger addresses), else 0;
-- an empty text matches. Matching as C_CONDSTR.
BEGIN
    RESULT = 1;
    IF (COALESCE(SZ_STR, '') = '') THEN
        EXIT;
    RESULT = 0;
    IF (EXISTS (SELECT 1 FROM CUSTOM_FIELD_VALUE V JOIN CUSTOM_FIELD_DESC D ON D.FID = V.FID
                WHERE V.UID = :UID
                  AND BIN_AND(:S_MODE, DECODE(D.FGROUP, 0, 64, 1, 128, 2, 512, 3, 512, 4, 256, 0)) <> 0
                  AND V.FVALUE COLLATE UNICODE_CI_AI CONTAINING :SZ_STR)) THEN
        RESULT = 1;
END^

-- The stored modification time of an item.
CREATE PROCEDURE G_ITEM_MODIFIED (
    UID INTEGER)
RETURNS (
    DT_MODIFIED TIMESTAMP)
AS
-- One row with item UID's modification time (UTC) when the current user may read the item: it is not private,
-- it is his, or he is an administrator; no row otherwise, as for an item that does not exist. The roles read
-- an item's row only here (read before a save and by the synchronization session).
DECLARE VARIABLE ACCESS_LEVEL INTEGER;
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    ACCESS_LEVEL = NULL;
    SELECT FLAG_ACCESS, SZ_USER_OWNER, DT_MODIFIED FROM BASE WHERE UID = :UID
    INTO :ACCESS_LEVEL, :OWNER, :DT_MODIFIED;
    IF (ACCESS_LEVEL IS NULL) THEN
        EXIT;
    IF (ACCESS_LEVEL = 1 AND OWNER IS DISTINCT FROM CURRENT_USER) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            EXIT;
    END
    SUSPEND;
END^

-- Runs after an item was updated, in the same transaction (the update functions of contacts, events, occurrences,
-- notes and tasks call it).
CREATE PROCEDURE V_UPDATE (
    UID INTEGER)
AS
-- The current user changes item UID without changing its own row (V_PERMISSIONS: INVALID_DAT for a
-- missing item, INVALID_PERM, LOCKED_ITEM, PRIVATE_ITEM): the item is stamped as modified now by him
-- and every other user concerned is told of the change, as a change of the row would tell them.
DECLARE VARIABLE KIND INTEGER;
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    EXECUTE PROCEDURE U_MODIFIED(UID, NULL);
    SELECT OBJ FROM BASE WHERE UID = :UID INTO :KIND;
    EXECUTE PROCEDURE I_NOTIFICATION_EX(UID, KIND, NULL, CURRENT_USER, 0, 'U');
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
-- The writers of one stored item (kinds 3 to 6) first queue on its BASE row, whose lock the engine hands on
-- from one transaction to the next: several writers that waited for one save's lock row would otherwise all
-- insert theirs the moment it ends, each find another's uncommitted key and wait for it, and meet in a deadlock
-- that the engine tells only after its deadlock timeout. A writer that waited is told that the row was changed
-- (an update conflict), which the statement layer tries again, now behind the next writer in the queue.
-- Nobody locks another user's private item (C_PERMISSIONS_UID: PRIVATE_ITEM).
DECLARE VARIABLE HELD INTEGER;
DECLARE VARIABLE REASON INTEGER;
BEGIN
    IF (OBJ BETWEEN 3 AND 6) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 0) RETURNING_VALUES :REASON;
        IF (REASON = 5) THEN
            EXCEPTION PRIVATE_ITEM;
        SELECT UID FROM BASE WHERE UID = :UID WITH LOCK INTO :HELD;
    END
    INSERT INTO LOCKS (UID, OBJ, DT_INSTANCE) VALUES (:UID, :OBJ, :DT_INSTANCE);
    SELECT IIF(SZ_USER_DELETED IS NULL, 0, 1), DT_MODIFIED FROM BASE WHERE UID = :UID
    INTO :FLAG_RBIN, :DT_MODIFIED;
END^

-- Releases the lock of an item.
CREATE PROCEDURE D_LOCK (
    UID INTEGER)
AS
-- Deletes the item's lock row; nothing when there is none. Only the user who wrote the lock or an
-- administrator removes it: another user's lock raises LOCKED_ITEM.
DECLARE VARIABLE HOLDER VARCHAR(31);
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    HOLDER = NULL;
    SELECT SZ_USER_MODIFIED FROM LOCKS WHERE UID = :UID INTO :HOLDER;
    IF (HOLDER IS NULL) THEN
        EXIT;
    IF (HOLDER <> CURRENT_USER) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            EXCEPTION LOCKED_ITEM;
    END
    DELETE FROM LOCKS WHERE UID = :UID;
END^

-- Removes an item from the database for good.
CREATE PROCEDURE X_ITEM (
    UID INTEGER)
AS
-- Removes item UID for good once V_PERMISSIONS allows the current user to change it (INVALID_DAT for a
-- missing item): its BASE row goes, and with it, through the keys, every row that names the item (its
-- folder entry, its row of its kind, stored occurrences, categories, attachment links, links from and to
-- it, reminders, reminder spans, custom values); BASE_BD logs the removal and takes the attachments no
-- other item holds, BASE_AD the item's lock.
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    DELETE FROM BASE WHERE UID = :UID;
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
-- Deletes item UID for user SZ_USER (NULL: the current user) and returns the folder it was in: an item
-- outside the deleted items moves into the user's Deleted Items folder (his default folder of type 2)
-- and is marked deleted by SZ_USER_MODIFIED (NULL: the current user); an item that is in the deleted
-- items already is removed for good (X_ITEM). A missing item raises INVALID_DAT, an OBJ that is not the
-- item's kind or a user without a Deleted Items folder INVALID_ARG; the rights are V_PERMISSIONS'.
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE DELETED_BY VARCHAR(31);
DECLARE VARIABLE DELETED_ITEMS INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    IF (SZ_USER_MODIFIED IS NULL OR SZ_USER_MODIFIED = '') THEN
        SZ_USER_MODIFIED = CURRENT_USER;
    KIND = NULL;
    SELECT B.OBJ, B.SZ_USER_DELETED, C.UIDFOLDER FROM BASE B LEFT JOIN FOLDERCONTENT C ON C.UID = B.UID
    WHERE B.UID = :UID INTO :KIND, :DELETED_BY, :UIDFOLDER;
    IF (KIND IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (KIND <> OBJ) THEN
        EXCEPTION INVALID_ARG;
    IF (DELETED_BY IS NOT NULL) THEN
    BEGIN
        EXECUTE PROCEDURE X_ITEM(UID);
        EXIT;
    END
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    DELETED_ITEMS = NULL;
    SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = :SZ_USER AND FTYPE = 2 INTO :DELETED_ITEMS;
    IF (DELETED_ITEMS IS NULL) THEN
        EXCEPTION INVALID_ARG;
    UPDATE FOLDERCONTENT SET UIDFOLDER = :DELETED_ITEMS WHERE UID = :UID;
    UPDATE BASE SET SZ_USER_DELETED = :SZ_USER_MODIFIED, SZ_USER_MODIFIED = :SZ_USER_MODIFIED WHERE UID = :UID;
    EXECUTE PROCEDURE I_LOG2(UID, KIND, NULL, NULL, 'Y', NULL, SZ_USER_MODIFIED);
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
-- Moves item UID (kind OBJ) into folder UIDFOLDER and answers in HRESULT:
--   0 moved; DT_MODIFIED is the item's new modification time (UTC);
--   1 the item does not exist;
--   2 the item lies in the deleted items while the caller moves it from a folder outside them;
--   3 the item was changed after DT_FROM (the modification time the caller knows, UTC; NULL: not
--     checked; times within the same second count as unchanged);
--   4 OBJ is not the item's kind, or UID_CATEGORY names no category;
--   5 with bit 0x1 of FLAGS: the item is no longer in folder UIDFSRC (someone moved it);
--   6 the target folder does not exist or holds another kind of item;
--   7 the current user may not change the item or write into the target folder.
-- A move into a Deleted Items folder (type 2) marks the item deleted by the current user, a move out of
-- one clears the mark; both are logged ('Y' and 'T', other moves 'M'). UID_CATEGORY, when not 0,
-- becomes one of the item's categories.
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE DELETED_BY VARCHAR(31);
DECLARE VARIABLE CURRENT_FOLDER INTEGER;
DECLARE VARIABLE STORED TIMESTAMP;
DECLARE VARIABLE TARGET_TYPE INTEGER;
DECLARE VARIABLE TARGET_READ_ONLY INTEGER;
DECLARE VARIABLE SOURCE_TYPE INTEGER;
DECLARE VARIABLE SOURCE_DELETED VARCHAR(31);
DECLARE VARIABLE REASON INTEGER;
DECLARE VARIABLE RIGHTS INTEGER;
DECLARE VARIABLE ACTION CHAR(1);
BEGIN
    DT_MODIFIED = NULL;
    KIND = NULL;
    SELECT B.OBJ, B.SZ_USER_DELETED, B.DT_MODIFIED, C.UIDFOLDER FROM BASE B LEFT JOIN FOLDERCONTENT C ON C.UID = B.UID
    WHERE B.UID = :UID INTO :KIND, :DELETED_BY, :STORED, :CURRENT_FOLDER;
    IF (KIND IS NULL) THEN
    BEGIN
        HRESULT = 1;
        EXIT;
    END
    IF (KIND <> OBJ OR (COALESCE(UID_CATEGORY, 0) <> 0
                        AND NOT EXISTS (SELECT 1 FROM MCATEGORIES WHERE UID = :UID_CATEGORY))) THEN
    BEGIN
        HRESULT = 4;
        EXIT;
    END
    SOURCE_TYPE = NULL;
    SOURCE_DELETED = NULL;
    SELECT FTYPE, SZ_USER_DELETED FROM FOLDERS WHERE UID = :UIDFSRC INTO :SOURCE_TYPE, :SOURCE_DELETED;
    -- A folder moved into the deleted items keeps its type: its items are in the deleted items as well.
    IF (DELETED_BY IS NOT NULL AND COALESCE(UIDFSRC, 0) <> 0 AND SOURCE_TYPE IS DISTINCT FROM 2
        AND SOURCE_DELETED IS NULL) THEN
    BEGIN
        HRESULT = 2;
        EXIT;
    END
    IF (BIN_AND(COALESCE(FLAGS, 0), 1) <> 0 AND CURRENT_FOLDER IS DISTINCT FROM UIDFSRC) THEN
    BEGIN
        HRESULT = 5;
        EXIT;
    END
    IF (DT_FROM IS NOT NULL AND STORED >= DATEADD(1 SECOND TO DT_FROM)) THEN
    BEGIN
        HRESULT = 3;
        EXIT;
    END
    TARGET_TYPE = NULL;
    SELECT FTYPE, F_READONLY FROM FOLDERS WHERE UID = :UIDFOLDER INTO :TARGET_TYPE, :TARGET_READ_ONLY;
    IF (TARGET_TYPE IS NULL OR (TARGET_TYPE <> OBJ AND TARGET_TYPE <> 2)) THEN
    BEGIN
        HRESULT = 6;
        EXIT;
    END
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 1) RETURNING_VALUES :REASON;
    EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
    IF (REASON <> 0 OR TARGET_READ_ONLY = 1 OR BIN_AND(RIGHTS, 16) <> 0) THEN
    BEGIN
        HRESULT = IIF(REASON = 2, 1, 7);
        EXIT;
    END
    IF (CURRENT_FOLDER IS DISTINCT FROM UIDFOLDER) THEN
        UPDATE FOLDERCONTENT SET UIDFOLDER = :UIDFOLDER WHERE UID = :UID;
    ACTION = 'M';
    IF (TARGET_TYPE = 2) THEN
    BEGIN
        ACTION = 'Y';
        UPDATE BASE SET SZ_USER_DELETED = CURRENT_USER, SZ_USER_MODIFIED = CURRENT_USER WHERE UID = :UID;
    END
    ELSE
    BEGIN
        IF (DELETED_BY IS NOT NULL) THEN
            ACTION = 'T';
        UPDATE BASE SET SZ_USER_DELETED = NULL, SZ_USER_MODIFIED = CURRENT_USER WHERE UID = :UID;
    END
    IF (COALESCE(UID_CATEGORY, 0) <> 0
        AND NOT EXISTS (SELECT 1 FROM CATEGORIES WHERE UID = :UID AND UID_CATEGORY = :UID_CATEGORY)) THEN
        INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (:UID, :UID_CATEGORY);
    EXECUTE PROCEDURE I_LOG2(UID, KIND, NULL, NULL, ACTION, NULL, NULL);
    SELECT DT_MODIFIED FROM BASE WHERE UID = :UID INTO :DT_MODIFIED;
    HRESULT = 0;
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
-- Copies item UID (kind OBJ) whole into folder UIDFOLDER as UIDR with the GUID (what it takes: schema README).
-- HRESULT 0 done; 1 no such item; 4 wrong kind, folder, category or a GUID taken; 5 no right to read or write.
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE ACCESS_LEVEL INTEGER;
DECLARE VARIABLE TARGET_TYPE INTEGER;
DECLARE VARIABLE TARGET_READ_ONLY INTEGER;
DECLARE VARIABLE REASON INTEGER;
DECLARE VARIABLE RIGHTS INTEGER;
DECLARE VARIABLE OLD_VID INTEGER;
DECLARE VARIABLE NEW_VID INTEGER;
DECLARE VARIABLE VALUE_FIELD INTEGER;
DECLARE VARIABLE VALUE_TEXT NAME639;
BEGIN
    UIDR = NULL;
    DT_MODIFIED = NULL;
    KIND = NULL;
    SELECT OBJ, FLAG_ACCESS FROM BASE WHERE UID = :UID INTO :KIND, :ACCESS_LEVEL;
    HRESULT = 1;
    IF (KIND IS NULL) THEN
        EXIT;
    SELECT FTYPE, F_READONLY FROM FOLDERS WHERE UID = :UIDFOLDER INTO :TARGET_TYPE, :TARGET_READ_ONLY;
    HRESULT = 4;
    IF (KIND <> OBJ OR TARGET_TYPE IS DISTINCT FROM OBJ OR EXISTS (SELECT 1 FROM BASE WHERE GUID = :GUID)
        OR (COALESCE(UID_CATEGORY, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM MCATEGORIES WHERE UID = :UID_CATEGORY))) THEN
        EXIT;
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 0) RETURNING_VALUES :REASON;
    EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
    HRESULT = IIF(REASON = 2, 1, 5);
    IF (REASON <> 0 OR TARGET_READ_ONLY = 1 OR BIN_AND(RIGHTS, 16) <> 0) THEN
        EXIT;

    UIDR = GEN_ID(UIDGEN, 1);
    INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, SZ_USER_CREATED, SZ_USER_MODIFIED, GUID)
    VALUES (:UIDR, :OBJ, 0, :ACCESS_LEVEL, CURRENT_USER, CURRENT_USER, CURRENT_USER, :GUID);
    INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (:UIDFOLDER, :UIDR);
    IF (OBJ = 3) THEN
    BEGIN
        INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS,
        RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, RECUR_END_COUNT, RECUR_START, RECUR_END, SZ_TZIDS,
        SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS, BIN_TZE, NOTES_RB, NOTES_TB)
        SELECT :UIDR, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS, RECUR_FLAGS,
        RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, RECUR_END_COUNT, RECUR_START, RECUR_END, SZ_TZIDS, SZ_TZIDE,
        SZ_TZS, SZ_TZE, BIN_TZS, BIN_TZE, NOTES_RB, NOTES_TB
        FROM EVENTS WHERE UID = :UID;
        INSERT INTO EVENTSX (UID, DT_INSTANCE, FLAG_DELETED, DT_INST_START, DT_INST_END, ALLDAY, DT_START, DT_END,
        SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS, SZ_TZIDS, SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS,
        BIN_TZE, NOTES_RB, NOTES_TB)
        SELECT :UIDR, DT_INSTANCE, FLAG_DELETED, DT_INST_START, DT_INST_END, ALLDAY, DT_START, DT_END, SZ_NAME,
        SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS, SZ_TZIDS, SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS, BIN_TZE,
        NOTES_RB, NOTES_TB
        FROM EVENTSX WHERE UID = :UID;
        INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN)
        SELECT :UIDR, SZ_USER, REMINDER_SPAN FROM EVENT_REMINDER_VALUES WHERE UID = :UID;
    END
    ELSE IF (OBJ = 4) THEN
    BEGIN
        INSERT INTO CONTACTS (UID,
        NAME_LAST, NAME_FIRST, NAME_MIDDLE, NAME_PREFIX, NAME_SUFFIX, NAME_FILEAS, COMPANY, JOB_TITLE,
        EMAIL_1, EMAIL_2, EMAIL_3, EMAIL_HOME, EMAIL_WORK, WEB_1, WEB_BLOG, WEB_HOME, WEB_PROFILE,
        WEB_WORK, WEB_FACEBOOK, WEB_LINKEDIN, WEB_TWITTER, IM_GTALK, IM_ICQ, IM_JABBER, IM_QQ, IM_SKYPE,
        IM_YAHOO, PHONE_WORK_1, PHONE_WORK_2, PHONE_WORK_FAX, PHONE_HOME_1, PHONE_HOME_2, PHONE_HOME_FAX,
        PHONE_OTHER_1, PHONE_OTHER_2, PHONE_OTHER_FAX, PHONE_MAIN, PHONE_COMPANY, PHONE_MOBILE,
        PHONE_PAGER, ADDR_WORK_COUNTRY, ADDR_WORK_ZIP, ADDR_WORK_STATE, ADDR_WORK_CITY, ADDR_WORK_STREET,
        ADDR_WORK_FULL, ADDR_HOME_COUNTRY, ADDR_HOME_ZIP, ADDR_HOME_STATE, ADDR_HOME_CITY,
        ADDR_HOME_STREET, ADDR_HOME_FULL, ADDR_OTHER_COUNTRY, ADDR_OTHER_ZIP, ADDR_OTHER_STATE,
        ADDR_OTHER_CITY, ADDR_OTHER_STREET, ADDR_OTHER_FULL, DEPARTMENT, OFFICE, PROFESSION, MANAGER_NAME,
        MANAGER_PHONE, ASSISTANT_NAME, ASSISTANT_PHONE, NICKNAME, SPOUSE, CHILDREN, HOBBIES, BIRTHDAY,
        ANNIVERSARY, GENDER, NOTES_RB, NOTES_TB, PICTURE_DT, PICTURE_BB, PICTURE_BB1, PICTURE_BB2,
        PICTURE_COLOR)
        SELECT :UIDR,
        NAME_LAST, NAME_FIRST, NAME_MIDDLE, NAME_PREFIX, NAME_SUFFIX, NAME_FILEAS, COMPANY, JOB_TITLE,
        EMAIL_1, EMAIL_2, EMAIL_3, EMAIL_HOME, EMAIL_WORK, WEB_1, WEB_BLOG, WEB_HOME, WEB_PROFILE,
        WEB_WORK, WEB_FACEBOOK, WEB_LINKEDIN, WEB_TWITTER, IM_GTALK, IM_ICQ, IM_JABBER, IM_QQ, IM_SKYPE,
        IM_YAHOO, PHONE_WORK_1, PHONE_WORK_2, PHONE_WORK_FAX, PHONE_HOME_1, PHONE_HOME_2, PHONE_HOME_FAX,
        PHONE_OTHER_1, PHONE_OTHER_2, PHONE_OTHER_FAX, PHONE_MAIN, PHONE_COMPANY, PHONE_MOBILE,
        PHONE_PAGER, ADDR_WORK_COUNTRY, ADDR_WORK_ZIP, ADDR_WORK_STATE, ADDR_WORK_CITY, ADDR_WORK_STREET,
        ADDR_WORK_FULL, ADDR_HOME_COUNTRY, ADDR_HOME_ZIP, ADDR_HOME_STATE, ADDR_HOME_CITY,
        ADDR_HOME_STREET, ADDR_HOME_FULL, ADDR_OTHER_COUNTRY, ADDR_OTHER_ZIP, ADDR_OTHER_STATE,
        ADDR_OTHER_CITY, ADDR_OTHER_STREET, ADDR_OTHER_FULL, DEPARTMENT, OFFICE, PROFESSION, MANAGER_NAME,
        MANAGER_PHONE, ASSISTANT_NAME, ASSISTANT_PHONE, NICKNAME, SPOUSE, CHILDREN, HOBBIES, BIRTHDAY,
        ANNIVERSARY, GENDER, NOTES_RB, NOTES_TB, PICTURE_DT, PICTURE_BB, PICTURE_BB1, PICTURE_BB2,
        PICTURE_COLOR
        FROM CONTACTS WHERE UID = :UID;
        -- The contact's further values under new value ids, and its field order pointing at them.
        INSERT INTO CONTACT_FIELD_ORDER (UID, FGROUP, FID, VID, ORDERNUM)
        SELECT :UIDR, FGROUP, FID, VID, ORDERNUM FROM CONTACT_FIELD_ORDER WHERE UID = :UID;
        FOR SELECT VID, FID, FVALUE FROM CUSTOM_FIELD_VALUE WHERE UID = :UID
            INTO :OLD_VID, :VALUE_FIELD, :VALUE_TEXT
        DO BEGIN
            NEW_VID = GEN_ID(VIDGEN, 1);
            INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (:NEW_VID, :UIDR, :VALUE_FIELD, :VALUE_TEXT);
            UPDATE CONTACT_FIELD_ORDER SET VID = :NEW_VID WHERE UID = :UIDR AND VID = :OLD_VID;
        END
    END
    ELSE IF (OBJ = 5) THEN
        INSERT INTO NOTES (UID, SZ_NAME, NOTES_RB, NOTES_TB, DT_START)
        SELECT :UIDR, SZ_NAME, NOTES_RB, NOTES_TB, DT_START FROM NOTES WHERE UID = :UID;
    ELSE IF (OBJ = 6) THEN
        INSERT INTO TASKS (UID, DT_START, DT_DUE, DT_COMPLETED, SZ_USER_COMPLETED, SZ_NAME, SZ_LOCATION, PRIORITY,
        STATUS, PERCENTAGE, FLAG_DELETE_COMPLETED, FLAG_RECUREXCEPTION, RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN,
        RECUR_DAY, RECUR_END_COUNT, RECUR_START, RECUR_END, NOTES_RB, NOTES_TB)
        SELECT :UIDR, DT_START, DT_DUE, DT_COMPLETED, SZ_USER_COMPLETED, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS,
        PERCENTAGE, FLAG_DELETE_COMPLETED, FLAG_RECUREXCEPTION, RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY,
        RECUR_END_COUNT, RECUR_START, RECUR_END, NOTES_RB, NOTES_TB
        FROM TASKS WHERE UID = :UID;

    -- An event's reminder waits for the repair pass to compute its time.
    INSERT INTO REMINDERS (UID, SZ_USER, OBJ, FLAG_DONT_SHOW_IF_OVER, FLAG_SNOOZED, SNOOZE_SPAN, DT_REMINDER_REAL,
        DT_INSTANCE, DT_INSTANCE_START, DT_REMINDER_LATEST)
    SELECT :UIDR, SZ_USER, OBJ, FLAG_DONT_SHOW_IF_OVER, 0, SNOOZE_SPAN,
        IIF(:OBJ = 3, CAST('1899-12-30 00:00:00' AS TIMESTAMP), DT_INSTANCE_START),
        IIF(:OBJ = 3, CAST('1899-12-30 00:00:00' AS TIMESTAMP), DT_INSTANCE),
        IIF(:OBJ = 3, CAST('1899-12-30 00:00:00' AS TIMESTAMP), DT_INSTANCE_START), NULL
    FROM REMINDERS WHERE UID = :UID AND SZ_USER = CURRENT_USER;
    INSERT INTO CATEGORIES (UID, UID_CATEGORY) SELECT :UIDR, UID_CATEGORY FROM CATEGORIES WHERE UID = :UID;
    IF (COALESCE(UID_CATEGORY, 0) <> 0
        AND NOT EXISTS (SELECT 1 FROM CATEGORIES WHERE UID = :UIDR AND UID_CATEGORY = :UID_CATEGORY)) THEN
        INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (:UIDR, :UID_CATEGORY);
    INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED)
    SELECT GEN_ID(UIDGEN, 1), :UIDR, DT_INSTANCE, UID_ATTACH, FLAG_DELETED FROM ATTACHMENTCONTENT WHERE UID = :UID;
    INSERT INTO LINKEDITEMS (ID, UID, DT_INSTANCE, UIDR, FLAG_DELETED)
    SELECT GEN_ID(UIDGEN, 1), :UIDR, DT_INSTANCE, UIDR, FLAG_DELETED FROM LINKEDITEMS WHERE UID = :UID;

    EXECUTE PROCEDURE I_LOG2(UIDR, OBJ, NULL, NULL, 'I', NULL, NULL);
    SELECT DT_MODIFIED FROM BASE WHERE UID = :UIDR INTO :DT_MODIFIED;
    HRESULT = 0;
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
-- C_ITEM, and with DT_INSTANCE the copy of a recurring event as that one occurrence, a single event: the
-- stored occurrence's times and values where it has them, else the series' moved by the whole days from
-- its first occurrence, in the series' zone (BIN_TZS), so that a timed occurrence keeps its wall-clock time
-- across a change to or from daylight time; its attachments and links as the occurrence shows them.
-- HRESULT 1 also for a deleted occurrence.
DECLARE VARIABLE DELETED_FLAG INTEGER;
DECLARE VARIABLE DAYS INTEGER;
DECLARE VARIABLE ALL_DAY INTEGER;
DECLARE VARIABLE FIRST_START TIMESTAMP;
DECLARE VARIABLE SERIES_ZONE BLOB SUB_TYPE 0;
DECLARE VARIABLE FIRST_BIAS INTEGER;
DECLARE VARIABLE BIAS INTEGER;
DECLARE VARIABLE SHIFT INTEGER;
BEGIN
    IF (DT_INSTANCE IS NULL OR OBJ <> 3
        OR NOT EXISTS (SELECT 1 FROM EVENTS WHERE UID = :UID AND RECUR_FLAGS <> 0)) THEN
    BEGIN
        EXECUTE PROCEDURE C_ITEM(UIDFOLDER, UID_CATEGORY, UID, OBJ, GUID) RETURNING_VALUES :HRESULT, :UIDR, :DT_MODIFIED;
        EXIT;
    END
    DELETED_FLAG = NULL;
    SELECT FLAG_DELETED FROM EVENTSX WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE INTO :DELETED_FLAG;
    IF (DELETED_FLAG = 1) THEN
    BEGIN
        HRESULT = 1;
        EXIT;
    END
    EXECUTE PROCEDURE C_ITEM(UIDFOLDER, UID_CATEGORY, UID, OBJ, GUID) RETURNING_VALUES :HRESULT, :UIDR, :DT_MODIFIED;
    IF (HRESULT <> 0) THEN
        EXIT;

    DELETE FROM EVENTS WHERE UID = :UIDR;
    IF (DELETED_FLAG IS NOT NULL) THEN
        INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS,
            SZ_TZIDS, SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS, BIN_TZE, NOTES_RB, NOTES_TB)
        SELECT :UIDR, X.ALLDAY, X.DT_START, X.DT_END, COALESCE(X.SZ_NAME, E.SZ_NAME),
            COALESCE(X.SZ_LOCATION, E.SZ_LOCATION), COALESCE(X.PRIORITY, E.PRIORITY), X.STATUS,
            COALESCE(X.FLAG_SHOWTIMEAS, E.FLAG_SHOWTIMEAS), X.SZ_TZIDS, X.SZ_TZIDE, X.SZ_TZS, X.SZ_TZE, X.BIN_TZS,
            X.BIN_TZE, IIF(X.NOTES_RB IS NULL AND X.NOTES_TB IS NULL, E.NOTES_RB, X.NOTES_RB),
            IIF(X.NOTES_RB IS NULL AND X.NOTES_TB IS NULL, E.NOTES_TB, X.NOTES_TB)
        FROM EVENTSX X JOIN EVENTS E ON E.UID = X.UID
        WHERE X.UID = :UID AND X.DT_INSTANCE = :DT_INSTANCE;
    ELSE
    BEGIN
        SELECT DATEDIFF(DAY FROM CAST(RECUR_START AS DATE) TO CAST(:DT_INSTANCE AS DATE)), ALLDAY, DT_START, BIN_TZS
        FROM EVENTS WHERE UID = :UID INTO :DAYS, :ALL_DAY, :FIRST_START, :SERIES_ZONE;
        DAYS = COALESCE(DAYS, 0);
        -- A timed series stores UTC: the first occurrence's wall-clock time (the zone's distance found at the
        -- UTC time, then again at the wall-clock time that gives) moves by the days, and the distance at the
        -- moved time gives its UTC. An all-day series stores its local days.
        SHIFT = 0;
        IF (ALL_DAY = 0) THEN
        BEGIN
            EXECUTE PROCEDURE G_ZONE_BIAS(SERIES_ZONE, FIRST_START) RETURNING_VALUES :FIRST_BIAS;
            EXECUTE PROCEDURE G_ZONE_BIAS(SERIES_ZONE, DATEADD(-FIRST_BIAS MINUTE TO FIRST_START)) RETURNING_VALUES :FIRST_BIAS;
            EXECUTE PROCEDURE G_ZONE_BIAS(SERIES_ZONE, DATEADD(DAYS DAY TO DATEADD(-FIRST_BIAS MINUTE TO FIRST_START)))
                RETURNING_VALUES :BIAS;
            SHIFT = COALESCE(BIAS - FIRST_BIAS, 0);
        END
        INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS,
            SZ_TZIDS, SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS, BIN_TZE, NOTES_RB, NOTES_TB)
        SELECT :UIDR, ALLDAY, DATEADD(:SHIFT MINUTE TO DATEADD(:DAYS DAY TO DT_START)),
            DATEADD(:SHIFT MINUTE TO DATEADD(:DAYS DAY TO DT_END)),
            SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS, SZ_TZIDS, SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS,
            BIN_TZE, NOTES_RB, NOTES_TB
        FROM EVENTS WHERE UID = :UID;
    END

    -- What the occurrence shows: a series entry it hides or has its own of goes; its own entries (not the
    -- hiding marks) become the copy's; the other occurrences' go.
    DELETE FROM ATTACHMENTCONTENT A WHERE A.UID = :UIDR AND A.DT_INSTANCE IS NULL AND EXISTS (
        SELECT 1 FROM ATTACHMENTCONTENT H WHERE H.UID = :UIDR AND H.DT_INSTANCE = :DT_INSTANCE
        AND H.UID_ATTACH = A.UID_ATTACH);
    DELETE FROM ATTACHMENTCONTENT WHERE UID = :UIDR AND (DT_INSTANCE <> :DT_INSTANCE OR FLAG_DELETED = 1);
    UPDATE ATTACHMENTCONTENT SET DT_INSTANCE = NULL WHERE UID = :UIDR AND DT_INSTANCE IS NOT NULL;
    DELETE FROM LINKEDITEMS L WHERE L.UID = :UIDR AND L.DT_INSTANCE IS NULL AND EXISTS (
        SELECT 1 FROM LINKEDITEMS H WHERE H.UID = :UIDR AND H.DT_INSTANCE = :DT_INSTANCE AND H.UIDR = L.UIDR);
    DELETE FROM LINKEDITEMS WHERE UID = :UIDR AND (DT_INSTANCE <> :DT_INSTANCE OR FLAG_DELETED = 1);
    UPDATE LINKEDITEMS SET DT_INSTANCE = NULL WHERE UID = :UIDR AND DT_INSTANCE IS NOT NULL;
    DELETE FROM EVENTSX WHERE UID = :UIDR;
    SELECT DT_MODIFIED FROM BASE WHERE UID = :UIDR INTO :DT_MODIFIED;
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
-- Stores a new attachment of item UID (of its occurrence DT_INSTANCE, when given) once V_PERMISSIONS lets
-- the current user change the item (INVALID_DAT, INVALID_PERM, LOCKED_ITEM, PRIVATE_ITEM). NAME may be the
-- path of the file: its folder is dropped ("/" and "\" both separate). ATYPE 0 stores no data. UID_ATTACH is
-- the new attachment, DT_MODIFIED its creation time (UTC), which is also its modification time.
DECLARE VARIABLE SLASH INTEGER;
DECLARE VARIABLE BACKSLASH INTEGER;
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    SLASH = POSITION('/' IN REVERSE(NAME));
    BACKSLASH = POSITION('\' IN REVERSE(NAME));
    IF (SLASH = 0 OR (BACKSLASH > 0 AND BACKSLASH < SLASH)) THEN
        SLASH = BACKSLASH;
    IF (SLASH > 0) THEN
        NAME = RIGHT(NAME, SLASH - 1);
    ATYPE = COALESCE(ATYPE, 1);
    IF (ATYPE = 0) THEN
        BDATA = NULL;
    EXECUTE PROCEDURE G_TIMESTAMP(0) RETURNING_VALUES :DT_MODIFIED;
    UID_ATTACH = GEN_ID(UIDGEN, 1);
    INSERT INTO ATTACHMENTS (UID, ATYPE, NAME, SIZEI, BDATA, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, SZ_USER_MODIFIED)
    VALUES (:UID_ATTACH, :ATYPE, :NAME, :SIZEI, :BDATA, :DT_MODIFIED, :DT_MODIFIED, CURRENT_USER, CURRENT_USER);
    INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED)
    VALUES (GEN_ID(UIDGEN, 1), :UID, :DT_INSTANCE, :UID_ATTACH, 0);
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
-- Replaces the data and size of attachment UID_ATTACH as item UID holds it (its occurrence's own attachment
-- with DT_INSTANCE, the item's or series' without). When the item or occurrence no longer holds it nothing
-- changes and both outputs are NULL; otherwise V_PERMISSIONS must let the current user change the item. An
-- attachment that another item or occurrence holds too keeps its data for them: this holder moves to a new
-- attachment with the new data (and the marks that hide a series attachment in the item's occurrences move
-- with the series). UIDD is the attachment that holds the data now, DT_MODIFIED its modification time (UTC).
DECLARE VARIABLE LINK INTEGER;
BEGIN
    LINK = NULL;
    SELECT FIRST 1 ID FROM ATTACHMENTCONTENT
    WHERE UID = :UID AND DT_INSTANCE IS NOT DISTINCT FROM :DT_INSTANCE AND UID_ATTACH = :UID_ATTACH
      AND FLAG_DELETED IS DISTINCT FROM 1
    INTO :LINK;
    IF (LINK IS NULL) THEN
        EXIT;
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    EXECUTE PROCEDURE G_TIMESTAMP(0) RETURNING_VALUES :DT_MODIFIED;
    IF (EXISTS (SELECT 1 FROM ATTACHMENTCONTENT WHERE UID_ATTACH = :UID_ATTACH AND ID <> :LINK
                AND FLAG_DELETED IS DISTINCT FROM 1)) THEN
    BEGIN
        UIDD = GEN_ID(UIDGEN, 1);
        INSERT INTO ATTACHMENTS (UID, ATYPE, NAME, SIZEI, BDATA, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED,
                                 SZ_USER_MODIFIED)
        SELECT :UIDD, 1, NAME, :SIZEI, :BDATA, :DT_MODIFIED, :DT_MODIFIED, CURRENT_USER, CURRENT_USER
        FROM ATTACHMENTS WHERE UID = :UID_ATTACH;
        UPDATE ATTACHMENTCONTENT SET UID_ATTACH = :UIDD
        WHERE ID = :LINK
           OR (:DT_INSTANCE IS NULL AND UID = :UID AND UID_ATTACH = :UID_ATTACH AND FLAG_DELETED = 1);
        EXECUTE PROCEDURE U_MODIFIED(UID, NULL);
    END
    ELSE
    BEGIN
        UIDD = UID_ATTACH;
        UPDATE ATTACHMENTS SET ATYPE = 1, SIZEI = :SIZEI, BDATA = :BDATA, DT_MODIFIED = :DT_MODIFIED,
                               SZ_USER_MODIFIED = CURRENT_USER
        WHERE UID = :UID_ATTACH;
    END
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
-- Gives item UID (its occurrence DT_INSTANCE, when given) the stored attachment UIDD once V_PERMISSIONS lets
-- the current user change the item. FLAGS 1 and 3 (a copy for a new item of another kind or of the same)
-- share the stored attachment, which goes when nothing holds it any more; FLAGS 2, for an occurrence, keeps
-- the mark that hides series attachment UIDD in it. Any other FLAGS raises INVALID_ARG. UID_ATTACH is the
-- attachment the item holds now (UIDD) and DT_MODIFIED its modification time (UTC); both are NULL when UIDD
-- no longer exists, and for FLAGS 2 without an occurrence.
BEGIN
    IF (FLAGS IS NULL OR FLAGS NOT IN (1, 2, 3)) THEN
        EXCEPTION INVALID_ARG;
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    SELECT DT_MODIFIED FROM ATTACHMENTS WHERE UID = :UIDD INTO :DT_MODIFIED;
    IF (DT_MODIFIED IS NULL OR (FLAGS = 2 AND DT_INSTANCE IS NULL)) THEN
    BEGIN
        DT_MODIFIED = NULL;
        EXIT;
    END
    IF (NOT EXISTS (SELECT 1 FROM ATTACHMENTCONTENT
                    WHERE UID = :UID AND DT_INSTANCE IS NOT DISTINCT FROM :DT_INSTANCE AND UID_ATTACH = :UIDD)) THEN
        INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED)
        VALUES (GEN_ID(UIDGEN, 1), :UID, :DT_INSTANCE, :UIDD, IIF(:FLAGS = 2, 1, 0));
    UID_ATTACH = UIDD;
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
-- Takes attachment UID_ATTACH from item UID once V_PERMISSIONS lets the current user change it. Without
-- DT_INSTANCE from the item or series, with the marks that hid it in occurrences; with DT_INSTANCE the
-- occurrence's own attachment goes, while a series attachment stays with the series and a mark hides it in
-- the occurrence (FLAGS 1). FLAGS is 0 otherwise, also when the item did not hold it. The attachment itself
-- goes when nothing but hiding marks holds it any more.
BEGIN
    FLAGS = 0;
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    IF (DT_INSTANCE IS NULL) THEN
        DELETE FROM ATTACHMENTCONTENT
        WHERE UID = :UID AND UID_ATTACH = :UID_ATTACH AND (DT_INSTANCE IS NULL OR FLAG_DELETED = 1);
    ELSE IF (EXISTS (SELECT 1 FROM ATTACHMENTCONTENT WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE
                     AND UID_ATTACH = :UID_ATTACH AND FLAG_DELETED IS DISTINCT FROM 1)) THEN
        DELETE FROM ATTACHMENTCONTENT WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE AND UID_ATTACH = :UID_ATTACH;
    ELSE IF (EXISTS (SELECT 1 FROM ATTACHMENTCONTENT WHERE UID = :UID AND DT_INSTANCE IS NULL
                     AND UID_ATTACH = :UID_ATTACH)) THEN
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM ATTACHMENTCONTENT WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE
                        AND UID_ATTACH = :UID_ATTACH)) THEN
            INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED)
            VALUES (GEN_ID(UIDGEN, 1), :UID, :DT_INSTANCE, :UID_ATTACH, 1);
        FLAGS = 1;
    END
    DELETE FROM ATTACHMENTS
    WHERE UID = :UID_ATTACH AND NOT EXISTS (SELECT 1 FROM ATTACHMENTCONTENT WHERE UID_ATTACH = :UID_ATTACH
                                            AND FLAG_DELETED IS DISTINCT FROM 1);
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
-- Whether an opened copy of attachment UID_ATTACH of item UID (of its occurrence DT_INSTANCE, when given)
-- can be saved back: RESULT 0 with the attachment's modification time (UTC) and modifier; 1 the item no
-- longer exists; 2 it lies in the deleted items; 3 the item or occurrence no longer holds the attachment;
-- 4 the attachment no longer exists. Reads only.
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE DELETER VARCHAR(31);
BEGIN
    KIND = NULL;
    SELECT OBJ, SZ_USER_DELETED FROM BASE WHERE UID = :UID INTO :KIND, :DELETER;
    IF (KIND IS NULL) THEN
        RESULT = 1;
    ELSE IF (DELETER IS NOT NULL) THEN
        RESULT = 2;
    ELSE IF (NOT EXISTS (SELECT 1 FROM ATTACHMENTS WHERE UID = :UID_ATTACH)) THEN
        RESULT = 4;
    ELSE IF (NOT EXISTS (SELECT 1 FROM ATTACHMENTCONTENT
                         WHERE UID = :UID AND DT_INSTANCE IS NOT DISTINCT FROM :DT_INSTANCE
                           AND UID_ATTACH = :UID_ATTACH AND FLAG_DELETED IS DISTINCT FROM 1)) THEN
        RESULT = 3;
    ELSE
    BEGIN
        RESULT = 0;
        SELECT DT_MODIFIED, SZ_USER_MODIFIED FROM ATTACHMENTS WHERE UID = :UID_ATTACH
        INTO :DT_MODIFIED, :SZ_USER_MODIFIED;
    END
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
-- Nothing for another user's private item (C_PERMISSIONS_UID).
DECLARE VARIABLE REASON INTEGER;
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 0) RETURNING_VALUES :REASON;
    IF (REASON = 5) THEN
        EXIT;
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

-- The content of an attachment.
CREATE PROCEDURE G_ATTACHMENT (
    UID_ATTACH INTEGER)
RETURNS (
    BDATA BLOBBINARY)
AS
-- One row with the content of attachment UID_ATTACH, the only way a user reads it: an attachment is shared by
-- the items that hold it (copies included), so it is handed out when one of them is an item the current user
-- may read (C_PERMISSIONS_UID). PRIVATE_ITEM when only other users' private items hold it, INVALID_DAT when
-- nothing holds it or it does not exist.
DECLARE VARIABLE HOLDER INTEGER;
DECLARE VARIABLE REASON INTEGER;
BEGIN
    REASON = 2;
    FOR SELECT DISTINCT UID FROM ATTACHMENTCONTENT WHERE UID_ATTACH = :UID_ATTACH INTO :HOLDER
    DO BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_UID(HOLDER, 0) RETURNING_VALUES :REASON;
        IF (REASON = 0) THEN
            LEAVE;
    END
    IF (REASON = 5) THEN
        EXCEPTION PRIVATE_ITEM;
    IF (REASON <> 0) THEN
        EXCEPTION INVALID_DAT;
    SELECT BDATA FROM ATTACHMENTS WHERE UID = :UID_ATTACH INTO :BDATA;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION INVALID_DAT;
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
-- Links item UIDR to item UID (to its occurrence DT_INSTANCE, when given) once V_PERMISSIONS lets the
-- current user change UID. A link that exists already stays as it is; linking an occurrence to an item whose
-- series link is hidden in it takes the hiding mark away, so the series link shows again. ID is the row of
-- the link that now stands.
DECLARE VARIABLE HIDDEN INTEGER;
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    ID = NULL;
    SELECT FIRST 1 ID, FLAG_DELETED FROM LINKEDITEMS
    WHERE UID = :UID AND DT_INSTANCE IS NOT DISTINCT FROM :DT_INSTANCE AND UIDR = :UIDR
    INTO :ID, :HIDDEN;
    IF (ID IS NULL) THEN
    BEGIN
        ID = GEN_ID(UIDGEN, 1);
        INSERT INTO LINKEDITEMS (ID, UID, DT_INSTANCE, UIDR, FLAG_DELETED) VALUES (:ID, :UID, :DT_INSTANCE, :UIDR, 0);
    END
    ELSE IF (HIDDEN = 1) THEN
    BEGIN
        DELETE FROM LINKEDITEMS WHERE ID = :ID;
        ID = NULL;
        SELECT FIRST 1 ID FROM LINKEDITEMS WHERE UID = :UID AND DT_INSTANCE IS NULL AND UIDR = :UIDR INTO :ID;
    END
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
-- Takes the link to item UIDR from item UID once V_PERMISSIONS lets the current user change it. Without
-- DT_INSTANCE from the item or series, with the marks that hid it in occurrences; with DT_INSTANCE the
-- occurrence's own link goes, while a series link stays with the series and a mark hides it in the
-- occurrence (FLAGS 1). FLAGS is 0 otherwise, also when there was no such link.
BEGIN
    FLAGS = 0;
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    IF (DT_INSTANCE IS NULL) THEN
        DELETE FROM LINKEDITEMS WHERE UID = :UID AND UIDR = :UIDR AND (DT_INSTANCE IS NULL OR FLAG_DELETED = 1);
    ELSE IF (EXISTS (SELECT 1 FROM LINKEDITEMS WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE AND UIDR = :UIDR
                     AND FLAG_DELETED IS DISTINCT FROM 1)) THEN
        DELETE FROM LINKEDITEMS WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE AND UIDR = :UIDR;
    ELSE IF (EXISTS (SELECT 1 FROM LINKEDITEMS WHERE UID = :UID AND DT_INSTANCE IS NULL AND UIDR = :UIDR)) THEN
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM LINKEDITEMS WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE AND UIDR = :UIDR)) THEN
            INSERT INTO LINKEDITEMS (ID, UID, DT_INSTANCE, UIDR, FLAG_DELETED)
            VALUES (GEN_ID(UIDGEN, 1), :UID, :DT_INSTANCE, :UIDR, 1);
        FLAGS = 1;
    END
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
-- The items in the deleted-items folder PARENT for the report list, of every kind (OBJ), each with F_DELETED 1 when
-- it carries the user who deleted it. Private items as the report lists see them (E_EVENTS_REPORT); UID_FILTER_TYPE 1
-- keeps the items of category UID_FILTER; S_CATEGORIES (identifiers each followed by a comma) keeps the items with
-- one of them; SZ_STR in the fields that S_MODE chooses: the subject, location and notes of events and tasks, the
-- title and text of notes (C_CONDSTR), the contact fields and notes of contacts (C_CONDSTR_CONTACT).
-- SZ_NAME is a contact's full name (else its file-as name, else its company); NOTES_TT the first 255 characters of
-- the plain-text notes, F_NOTES 1 when there are any; FLAG_COMPLETED 1 for a completed task; categories as
-- E_EVENTS_REPORT gives them.
DECLARE VARIABLE HIDE INTEGER;
DECLARE VARIABLE TEXT INTEGER;
DECLARE VARIABLE OK INTEGER;
DECLARE VARIABLE TB BLOB SUB_TYPE 1;
DECLARE VARIABLE LOC LOCATION250;
DECLARE VARIABLE CATEGORY INTEGER;
DECLARE VARIABLE NAME_LAST NAME127;
DECLARE VARIABLE NAME_FIRST NAME127;
DECLARE VARIABLE NAME_MIDDLE NAME127;
DECLARE VARIABLE NAME_PREFIX NAME127;
DECLARE VARIABLE NAME_SUFFIX NAME127;
DECLARE VARIABLE NAME_FILEAS NAME255;
DECLARE VARIABLE COMPANY NAME127;
DECLARE VARIABLE JOB_TITLE NAME127;
DECLARE VARIABLE EMAIL_1 NAME127;
DECLARE VARIABLE EMAIL_2 NAME127;
DECLARE VARIABLE EMAIL_3 NAME127;
DECLARE VARIABLE EMAIL_HOME NAME127;
DECLARE VARIABLE EMAIL_WORK NAME127;
DECLARE VARIABLE WEB_1 NAME255;
DECLARE VARIABLE WEB_BLOG NAME255;
DECLARE VARIABLE WEB_HOME NAME255;
DECLARE VARIABLE WEB_PROFILE NAME255;
DECLARE VARIABLE WEB_WORK NAME255;
DECLARE VARIABLE WEB_FACEBOOK NAME255;
DECLARE VARIABLE WEB_LINKEDIN NAME255;
DECLARE VARIABLE WEB_TWITTER NAME255;
DECLARE VARIABLE IM_GTALK NAME127;
DECLARE VARIABLE IM_ICQ NAME127;
DECLARE VARIABLE IM_JABBER NAME127;
DECLARE VARIABLE IM_QQ NAME127;
DECLARE VARIABLE IM_SKYPE NAME127;
DECLARE VARIABLE IM_YAHOO NAME127;
DECLARE VARIABLE PHONE_WORK_1 NAME127;
DECLARE VARIABLE PHONE_WORK_2 NAME127;
DECLARE VARIABLE PHONE_WORK_FAX NAME127;
DECLARE VARIABLE PHONE_HOME_1 NAME127;
DECLARE VARIABLE PHONE_HOME_2 NAME127;
DECLARE VARIABLE PHONE_HOME_FAX NAME127;
DECLARE VARIABLE PHONE_OTHER_1 NAME127;
DECLARE VARIABLE PHONE_OTHER_2 NAME127;
DECLARE VARIABLE PHONE_OTHER_FAX NAME127;
DECLARE VARIABLE PHONE_MAIN NAME127;
DECLARE VARIABLE PHONE_COMPANY NAME127;
DECLARE VARIABLE PHONE_MOBILE NAME127;
DECLARE VARIABLE PHONE_PAGER NAME127;
DECLARE VARIABLE ADDR_WORK_COUNTRY NAME127;
DECLARE VARIABLE ADDR_WORK_ZIP NAME127;
DECLARE VARIABLE ADDR_WORK_STATE NAME127;
DECLARE VARIABLE ADDR_WORK_CITY NAME127;
DECLARE VARIABLE ADDR_WORK_STREET NAME127;
DECLARE VARIABLE ADDR_WORK_FULL NAME639;
DECLARE VARIABLE ADDR_HOME_COUNTRY NAME127;
DECLARE VARIABLE ADDR_HOME_ZIP NAME127;
DECLARE VARIABLE ADDR_HOME_STATE NAME127;
DECLARE VARIABLE ADDR_HOME_CITY NAME127;
DECLARE VARIABLE ADDR_HOME_STREET NAME127;
DECLARE VARIABLE ADDR_HOME_FULL NAME639;
DECLARE VARIABLE ADDR_OTHER_COUNTRY NAME127;
DECLARE VARIABLE ADDR_OTHER_ZIP NAME127;
DECLARE VARIABLE ADDR_OTHER_STATE NAME127;
DECLARE VARIABLE ADDR_OTHER_CITY NAME127;
DECLARE VARIABLE ADDR_OTHER_STREET NAME127;
DECLARE VARIABLE ADDR_OTHER_FULL NAME639;
DECLARE VARIABLE DEPARTMENT NAME127;
DECLARE VARIABLE OFFICE NAME127;
DECLARE VARIABLE PROFESSION NAME127;
DECLARE VARIABLE MANAGER_NAME NAME127;
DECLARE VARIABLE MANAGER_PHONE NAME127;
DECLARE VARIABLE ASSISTANT_NAME NAME127;
DECLARE VARIABLE ASSISTANT_PHONE NAME127;
DECLARE VARIABLE NICKNAME NAME127;
DECLARE VARIABLE SPOUSE NAME127;
DECLARE VARIABLE CHILDREN NAME255;
DECLARE VARIABLE HOBBIES NAME255;
DECLARE VARIABLE SEARCHCATS INTEGER;
BEGIN
    -- Whether categories are searched, decided once: testing the long text parameter in the row filter copies it
    -- for every row.
    SEARCHCATS = IIF(COALESCE(S_CATEGORIES, '') <> '', 1, 0);
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    TEXT = IIF(COALESCE(SZ_STR, '') <> '' AND COALESCE(S_MODE, 0) <> 0, 1, 0);
    FOR SELECT B.UID, B.OBJ, B.FLAG_LOCKED, B.FLAG_ACCESS, B.DT_CREATED, B.DT_MODIFIED, B.SZ_USER_DELETED,
               B.SZ_USER_OWNER, B.GUID, B.FLAG_ATTACH,
               COALESCE(E.SZ_NAME, N.SZ_NAME, T.SZ_NAME), COALESCE(E.SZ_LOCATION, T.SZ_LOCATION),
               COALESCE(E.NOTES_TB, N.NOTES_TB, T.NOTES_TB, K.NOTES_TB), IIF(T.DT_COMPLETED IS NULL, 0, 1),
               K.NAME_LAST, K.NAME_FIRST, K.NAME_MIDDLE, K.NAME_PREFIX, K.NAME_SUFFIX, K.NAME_FILEAS, K.COMPANY,
                   K.JOB_TITLE, K.EMAIL_1, K.EMAIL_2, K.EMAIL_3, K.EMAIL_HOME, K.EMAIL_WORK, K.WEB_1,
                   K.WEB_BLOG, K.WEB_HOME, K.WEB_PROFILE, K.WEB_WORK, K.WEB_FACEBOOK, K.WEB_LINKEDIN,
                   K.WEB_TWITTER, K.IM_GTALK, K.IM_ICQ, K.IM_JABBER, K.IM_QQ, K.IM_SKYPE, K.IM_YAHOO,
                   K.PHONE_WORK_1, K.PHONE_WORK_2, K.PHONE_WORK_FAX, K.PHONE_HOME_1, K.PHONE_HOME_2,
                   K.PHONE_HOME_FAX, K.PHONE_OTHER_1, K.PHONE_OTHER_2, K.PHONE_OTHER_FAX, K.PHONE_MAIN,
                   K.PHONE_COMPANY, K.PHONE_MOBILE, K.PHONE_PAGER, K.ADDR_WORK_COUNTRY, K.ADDR_WORK_ZIP,
                   K.ADDR_WORK_STATE, K.ADDR_WORK_CITY, K.ADDR_WORK_STREET, K.ADDR_WORK_FULL,
                   K.ADDR_HOME_COUNTRY, K.ADDR_HOME_ZIP, K.ADDR_HOME_STATE, K.ADDR_HOME_CITY,
                   K.ADDR_HOME_STREET, K.ADDR_HOME_FULL, K.ADDR_OTHER_COUNTRY, K.ADDR_OTHER_ZIP,
                   K.ADDR_OTHER_STATE, K.ADDR_OTHER_CITY, K.ADDR_OTHER_STREET, K.ADDR_OTHER_FULL, K.DEPARTMENT,
                   K.OFFICE, K.PROFESSION, K.MANAGER_NAME, K.MANAGER_PHONE, K.ASSISTANT_NAME, K.ASSISTANT_PHONE,
                   K.NICKNAME, K.SPOUSE, K.CHILDREN, K.HOBBIES
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
        LEFT JOIN EVENTS E ON E.UID = B.UID AND B.OBJ = 3
        LEFT JOIN CONTACTS K ON K.UID = B.UID AND B.OBJ = 4
        LEFT JOIN NOTES N ON N.UID = B.UID AND B.OBJ = 5
        LEFT JOIN TASKS T ON T.UID = B.UID AND B.OBJ = 6
        WHERE C.UIDFOLDER = :PARENT
          AND (B.FLAG_ACCESS <> 1 OR :GET_PRIVATE = 2 OR (:GET_PRIVATE = 1 AND B.SZ_USER_OWNER = :SZ_USER))
          AND (:UID_FILTER_TYPE IS DISTINCT FROM 1
               OR EXISTS (SELECT 1 FROM CATEGORIES G WHERE G.UID = B.UID AND G.UID_CATEGORY = :UID_FILTER))
          AND (:SEARCHCATS = 0
               OR EXISTS (SELECT 1 FROM CATEGORIES G WHERE G.UID = B.UID
                          AND POSITION(',' || G.UID_CATEGORY || ',' IN ',' || :S_CATEGORIES) > 0))
        INTO :UID, :OBJ, :FLAG_LOCKED, :FLAG_ACCESS, :DT_CREATED, :DT_MODIFIED, :SZ_USER_DELETED, :SZ_USER_OWNER,
             :GUID, :FLAG_ATTACH, :SZ_NAME, :LOC, :TB, :FLAG_COMPLETED,
             :NAME_LAST, :NAME_FIRST, :NAME_MIDDLE, :NAME_PREFIX, :NAME_SUFFIX, :NAME_FILEAS, :COMPANY,
                 :JOB_TITLE, :EMAIL_1, :EMAIL_2, :EMAIL_3, :EMAIL_HOME, :EMAIL_WORK, :WEB_1, :WEB_BLOG,
                 :WEB_HOME, :WEB_PROFILE, :WEB_WORK, :WEB_FACEBOOK, :WEB_LINKEDIN, :WEB_TWITTER, :IM_GTALK,
                 :IM_ICQ, :IM_JABBER, :IM_QQ, :IM_SKYPE, :IM_YAHOO, :PHONE_WORK_1, :PHONE_WORK_2,
                 :PHONE_WORK_FAX, :PHONE_HOME_1, :PHONE_HOME_2, :PHONE_HOME_FAX, :PHONE_OTHER_1, :PHONE_OTHER_2,
                 :PHONE_OTHER_FAX, :PHONE_MAIN, :PHONE_COMPANY, :PHONE_MOBILE, :PHONE_PAGER, :ADDR_WORK_COUNTRY,
                 :ADDR_WORK_ZIP, :ADDR_WORK_STATE, :ADDR_WORK_CITY, :ADDR_WORK_STREET, :ADDR_WORK_FULL,
                 :ADDR_HOME_COUNTRY, :ADDR_HOME_ZIP, :ADDR_HOME_STATE, :ADDR_HOME_CITY, :ADDR_HOME_STREET,
                 :ADDR_HOME_FULL, :ADDR_OTHER_COUNTRY, :ADDR_OTHER_ZIP, :ADDR_OTHER_STATE, :ADDR_OTHER_CITY,
                 :ADDR_OTHER_STREET, :ADDR_OTHER_FULL, :DEPARTMENT, :OFFICE, :PROFESSION, :MANAGER_NAME,
                 :MANAGER_PHONE, :ASSISTANT_NAME, :ASSISTANT_PHONE, :NICKNAME, :SPOUSE, :CHILDREN, :HOBBIES
    DO BEGIN
        FLAG_OWNER = IIF(SZ_USER_OWNER = SZ_USER, 1, 0);
        HIDE = IIF(FLAG_ACCESS = 1 AND FLAG_OWNER = 0, 1, 0);
        IF (HIDE = 1 AND (TEXT = 1 OR SEARCHCATS = 1)) THEN
            CONTINUE;
        IF (TEXT = 1) THEN BEGIN
            IF (OBJ = 4) THEN
                EXECUTE PROCEDURE C_CONDSTR_CONTACT(:UID, :SZ_STR, :S_MODE,
                                               :NAME_LAST, :NAME_FIRST, :NAME_MIDDLE, :NAME_PREFIX,
                                                   :NAME_SUFFIX, :NAME_FILEAS, :COMPANY, :JOB_TITLE, :EMAIL_1,
                                                   :EMAIL_2, :EMAIL_3, :EMAIL_HOME, :EMAIL_WORK, :WEB_1,
                                                   :WEB_BLOG, :WEB_HOME, :WEB_PROFILE, :WEB_WORK, :WEB_FACEBOOK,
                                                   :WEB_LINKEDIN, :WEB_TWITTER, :IM_GTALK, :IM_ICQ, :IM_JABBER,
                                                   :IM_QQ, :IM_SKYPE, :IM_YAHOO, :PHONE_WORK_1, :PHONE_WORK_2,
                                                   :PHONE_WORK_FAX, :PHONE_HOME_1, :PHONE_HOME_2,
                                                   :PHONE_HOME_FAX, :PHONE_OTHER_1, :PHONE_OTHER_2,
                                                   :PHONE_OTHER_FAX, :PHONE_MAIN, :PHONE_COMPANY, :PHONE_MOBILE,
                                                   :PHONE_PAGER, :ADDR_WORK_COUNTRY, :ADDR_WORK_ZIP,
                                                   :ADDR_WORK_STATE, :ADDR_WORK_CITY, :ADDR_WORK_STREET,
                                                   :ADDR_WORK_FULL, :ADDR_HOME_COUNTRY, :ADDR_HOME_ZIP,
                                                   :ADDR_HOME_STATE, :ADDR_HOME_CITY, :ADDR_HOME_STREET,
                                                   :ADDR_HOME_FULL, :ADDR_OTHER_COUNTRY, :ADDR_OTHER_ZIP,
                                                   :ADDR_OTHER_STATE, :ADDR_OTHER_CITY, :ADDR_OTHER_STREET,
                                                   :ADDR_OTHER_FULL, :DEPARTMENT, :OFFICE, :PROFESSION,
                                                   :MANAGER_NAME, :MANAGER_PHONE, :ASSISTANT_NAME,
                                                   :ASSISTANT_PHONE, :NICKNAME, :SPOUSE, :CHILDREN, :HOBBIES, :TB)
                    RETURNING_VALUES :OK;
            ELSE
                EXECUTE PROCEDURE C_CONDSTR(UID, SZ_STR, S_MODE, SZ_NAME, LOC, TB) RETURNING_VALUES :OK;
            IF (OK = 0) THEN
                CONTINUE;
        END
        IF (OBJ = 4) THEN
            SZ_NAME = COALESCE(NULLIF(TRIM(TRAILING FROM COALESCE(NULLIF(NAME_PREFIX, '') || ' ', '')
                                  || COALESCE(NULLIF(NAME_FIRST, '') || ' ', '') || COALESCE(NULLIF(NAME_MIDDLE, '') || ' ', '')
                                  || COALESCE(NULLIF(NAME_LAST, '') || ' ', '') || COALESCE(NAME_SUFFIX, '')), ''),
                               NULLIF(NAME_FILEAS, ''), COMPANY);
        F_DELETED = IIF(SZ_USER_DELETED IS NULL, 0, 1);
        UID_CATEGORY = NULL;
        SZ_CATEGORIES = NULL;
        IF (HIDE = 1) THEN BEGIN
            SZ_NAME = NULL;
            TB = NULL;
        END ELSE BEGIN
            SELECT MIN(UID_CATEGORY) FROM CATEGORIES WHERE UID = :UID INTO :UID_CATEGORY;
            IF (GET_CATEGORIES <> 0) THEN BEGIN
                SZ_CATEGORIES = '';
                FOR SELECT UID_CATEGORY FROM CATEGORIES WHERE UID = :UID ORDER BY 1 INTO :CATEGORY DO
                    SZ_CATEGORIES = SZ_CATEGORIES || CATEGORY || ',';
            END
        END
        NOTES_TT = CAST(SUBSTRING(TB FROM 1 FOR 255) AS VARCHAR(255));
        F_NOTES = IIF(COALESCE(OCTET_LENGTH(TB), 0) > 0, 1, 0);
        SUSPEND;
    END
END^

-- Empties the user's deleted items.
CREATE PROCEDURE D_DELETEDITEMS (
    SZ_USER SYSNAME31)
AS
-- Empties the Deleted Items folder of SZ_USER (NULL or empty: the current user) for good: the folders below
-- it go with their sub-folders and items (FOLDERS_BD), the items in it with everything that hangs on them
-- (the keys of BASE). The folder itself stays; a user without one has nothing to empty.
DECLARE VARIABLE DELETED_ITEMS INTEGER;
DECLARE VARIABLE MEMBER INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    DELETED_ITEMS = NULL;
    SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = :SZ_USER AND FTYPE = 2 INTO :DELETED_ITEMS;
    IF (DELETED_ITEMS IS NULL) THEN
        EXIT;
    FOR SELECT UID FROM FOLDERTREE WHERE PARENT = :DELETED_ITEMS INTO :MEMBER DO
        DELETE FROM FOLDERS WHERE UID = :MEMBER;
    DELETE FROM BASE WHERE UID IN (SELECT C.UID FROM FOLDERCONTENT C WHERE C.UIDFOLDER = :DELETED_ITEMS);
END^

SET TERM ; ^
