-- The procedures that exist before the triggers: the clock, the notifications and the change log, and the
-- modification stamps. The trigger bodies call them.
-- Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource) takes the files in
-- name order and their statements in file order: this is the order in which a new database is made.
--
-- Object kinds in LOG and NOTIFICATIONS: 3 to 6 the items (event, contact, note, task); the schema's own
-- bodies add 100 a folder, 101 a folder root, 102 a folder group, 103 a category, 104 a custom field
-- description, 105 a user, 106 a remote category mapping, 107 an internet-calendar subscription; the program
-- uses 1000 (notification) and 2000 (log) for its sign-on record. Readers that skip the bulk of the item rows
-- ask for kinds from 150 on, which leaves only the program's session records.
-- Action letters written by the bodies: 'I' inserted, 'U' updated, 'D' removed for good, 'M' moved,
-- 'Y' moved into the deleted items, 'T' taken back from the deleted items.
SET TERM ^ ;

-- Converts a local time to UTC.
CREATE PROCEDURE LOCAL2UTC_TIME (
    LOCAL_TIME TIMESTAMP)
RETURNS (
    UTC_TIME TIMESTAMP)
AS
-- Applies the server's current distance from UTC (to the minute); a time in the other half of a year with
-- daylight saving time is off by that change. NULL stays NULL.
DECLARE VARIABLE OFFSET_MS BIGINT;
BEGIN
    OFFSET_MS = DATEDIFF(MILLISECOND FROM GETEXACTTIMESTAMP() TO GETEXACTTIMESTAMPUTC());
    UTC_TIME = DATEADD(MINUTE, ROUND(OFFSET_MS / 60000.0), LOCAL_TIME);
END^

-- Converts a UTC time to local time.
CREATE PROCEDURE UTC2LOCAL_TIME (
    UTC_TIME TIMESTAMP)
RETURNS (
    LOCAL_TIME TIMESTAMP)
AS
-- The inverse of LOCAL2UTC_TIME, with the same current distance from UTC.
DECLARE VARIABLE OFFSET_MS BIGINT;
BEGIN
    OFFSET_MS = DATEDIFF(MILLISECOND FROM GETEXACTTIMESTAMPUTC() TO GETEXACTTIMESTAMP());
    LOCAL_TIME = DATEADD(MINUTE, ROUND(OFFSET_MS / 60000.0), UTC_TIME);
END^

-- The server's current time.
CREATE PROCEDURE G_TIMESTAMP (
    NUM INTEGER)
RETURNS (
    DT_CURRENT TIMESTAMP)
AS
-- The current time in UTC, to the millisecond; every creation and modification stamp of the schema comes
-- from here. NUM is not used (callers pass 0). The engine's own clock is local time to the millisecond;
-- the offset to UTC comes from the external function, whose every call costs the engine a round of
-- signal-handler changes (several times the rest of a stamp, and an import stamps thousands of rows).
-- So a transaction keeps the offset with the local time it was taken at and trusts it for one minute of
-- local time: a change of the offset (daylight saving, a new zone) moves the local clock by half an hour
-- or more, out of that minute, and the offset is taken again. The external function's fourth decimal,
-- which the program cannot hold, never reaches a stamp.
DECLARE VARIABLE LOCAL_NOW TIMESTAMP;
DECLARE VARIABLE TAKEN TIMESTAMP;
DECLARE VARIABLE SHIFT INTEGER;
DECLARE VARIABLE UTC_NOW TIMESTAMP;
DECLARE VARIABLE KEPT INTEGER;
BEGIN
    LOCAL_NOW = CAST('NOW' AS TIMESTAMP);
    TAKEN = CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'QRVN_UTC_TAKEN') AS TIMESTAMP);
    SHIFT = CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'QRVN_UTC_SHIFT') AS INTEGER);
    IF (TAKEN IS NULL OR SHIFT IS NULL OR LOCAL_NOW < TAKEN OR DATEDIFF(SECOND FROM TAKEN TO LOCAL_NOW) >= 60) THEN
    BEGIN
        UTC_NOW = GETEXACTTIMESTAMPUTC();
        SHIFT = ROUND(DATEDIFF(SECOND FROM LOCAL_NOW TO UTC_NOW) / 60.0);
        KEPT = RDB$SET_CONTEXT('USER_TRANSACTION', 'QRVN_UTC_TAKEN', LOCAL_NOW);
        KEPT = RDB$SET_CONTEXT('USER_TRANSACTION', 'QRVN_UTC_SHIFT', SHIFT);
    END
    DT_CURRENT = DATEADD(SHIFT MINUTE TO LOCAL_NOW);
END^

-- Records a change of an item for one recipient user.
CREATE PROCEDURE I_NOTIFICATION (
    SZ_USER SYSNAME31,
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31,
    FLAGS_MODIFIED BIGINT,
    SZ_ACTION CHAR(1),
    SZ_TEXT NAME255)
AS
-- Writes the notification for SZ_USER even when that is the modifying user (the program's sign-on record
-- reaches the other programs of the same user this way). No recipient: every user (I_NOTIFICATION_ALL).
-- A recipient who is not a registered user gets nothing. SZ_USER_MODIFIED NULL means that the program
-- itself records the change (source 'P', modifier the current user); a body passes the modifier (source 'S').
-- A notification that the recipient has not outlived yet for the same item, occurrence, action and modifier
-- is renewed instead of repeated: its change flags are combined and it gets a new number (NOTIFICATIONS_BU),
-- so the recipient reads it once more. Sign-on and shutdown records ('L', 'S') and changes of objects
-- without an identifier (UID 0) are always new rows. The modifier passes C_ACTING_USER (a user records his
-- own changes, or his synchronization's); the name and start of another user's private item never reach a
-- recipient who does not own it (NOTIFICATIONS_BI, NOTIFICATIONS_BU).
DECLARE VARIABLE SOURCE CHAR(1);
DECLARE VARIABLE NUM INTEGER;
BEGIN
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
    BEGIN
        EXECUTE PROCEDURE I_NOTIFICATION_ALL(UID, OBJ, DT_INSTANCE, FLAGS_MODIFIED, SZ_ACTION, SZ_TEXT);
        EXIT;
    END
    IF (NOT EXISTS (SELECT 1 FROM USERS WHERE SZ_USER = :SZ_USER)) THEN
        EXIT;
    SOURCE = 'S';
    IF (SZ_USER_MODIFIED IS NULL OR SZ_USER_MODIFIED = '') THEN
    BEGIN
        SOURCE = 'P';
        SZ_USER_MODIFIED = CURRENT_USER;
    END
    ELSE IF (SZ_USER_MODIFIED IS DISTINCT FROM CURRENT_USER) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    IF (SZ_TEXT = '') THEN
        SZ_TEXT = NULL;
    FLAGS_MODIFIED = COALESCE(FLAGS_MODIFIED, 0);
    NUM = NULL;
    IF (SZ_ACTION NOT IN ('L', 'S') AND UID <> 0) THEN
        SELECT FIRST 1 NUM FROM NOTIFICATIONS
        WHERE SZ_USER = :SZ_USER AND UID = :UID AND OBJ = :OBJ
          AND DT_INSTANCE IS NOT DISTINCT FROM :DT_INSTANCE
          AND SZ_ACTION = :SZ_ACTION AND SZ_USER_MODIFIED = :SZ_USER_MODIFIED
        ORDER BY NUM DESC
        INTO :NUM;
    IF (NUM IS NOT NULL) THEN
        UPDATE NOTIFICATIONS
        SET FLAGS_MODIFIED = BIN_OR(FLAGS_MODIFIED, :FLAGS_MODIFIED),
            SZ_TEXT = COALESCE(:SZ_TEXT, SZ_TEXT),
            SZ_ACTSRC = :SOURCE
        WHERE NUM = :NUM;
    ELSE
        INSERT INTO NOTIFICATIONS (SZ_USER, UID, OBJ, DT_INSTANCE, FLAGS_MODIFIED, SZ_ACTSRC, SZ_ACTION,
                                   SZ_USER_MODIFIED, SZ_TEXT)
        VALUES (:SZ_USER, :UID, :OBJ, :DT_INSTANCE, :FLAGS_MODIFIED, :SOURCE, :SZ_ACTION,
                :SZ_USER_MODIFIED, :SZ_TEXT);
END^

-- Records a change of an item for every user.
CREATE PROCEDURE I_NOTIFICATION_ALL (
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    FLAGS_MODIFIED BIGINT,
    SZ_ACTION CHAR(1),
    SZ_TEXT NAME255)
AS
-- Every registered user except the current user (who made the change) and the pseudo users whose names
-- begin with '$'. The current user is the modifier.
DECLARE VARIABLE RECIPIENT VARCHAR(31);
BEGIN
    FOR SELECT SZ_USER FROM USERS
        WHERE SZ_USER <> CURRENT_USER AND SZ_USER NOT STARTING WITH '$'
        INTO :RECIPIENT
    DO
        EXECUTE PROCEDURE I_NOTIFICATION(RECIPIENT, UID, OBJ, DT_INSTANCE, CURRENT_USER, FLAGS_MODIFIED,
                                         SZ_ACTION, SZ_TEXT);
END^

-- Records a change of an item for one user.
CREATE PROCEDURE I_NOTIFICATION_USER (
    SZ_USER SYSNAME31,
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31,
    FLAGS_MODIFIED BIGINT,
    SZ_ACTION CHAR(1),
    SZ_TEXT NAME255)
AS
-- As I_NOTIFICATION, but a user is not told of his own changes: nothing is written when SZ_USER is empty or
-- is the modifying user (NULL: the current user; any other name passes C_ACTING_USER).
BEGIN
    IF (SZ_USER_MODIFIED IS NULL OR SZ_USER_MODIFIED = '') THEN
        SZ_USER_MODIFIED = CURRENT_USER;
    ELSE IF (SZ_USER_MODIFIED IS DISTINCT FROM CURRENT_USER) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    IF (SZ_USER IS NULL OR SZ_USER = '' OR SZ_USER = SZ_USER_MODIFIED) THEN
        EXIT;
    EXECUTE PROCEDURE I_NOTIFICATION(SZ_USER, UID, OBJ, DT_INSTANCE, SZ_USER_MODIFIED, FLAGS_MODIFIED,
                                     SZ_ACTION, SZ_TEXT);
END^

-- Records a change of an item for the users concerned.
CREATE PROCEDURE I_NOTIFICATION_EX (
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31,
    FLAGS_MODIFIED BIGINT,
    SZ_ACTION CHAR(1))
AS
-- The users concerned by a change of an item: for a private item (FLAG_ACCESS 1) its owner only, for any
-- other item (or one that no longer exists) every registered user but the modifier and the '$' pseudo
-- users. NOTIFICATIONS_BI adds the item's name, start, flags, creator and owner to each row.
DECLARE VARIABLE ACCESS_LEVEL INTEGER;
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE RECIPIENT VARCHAR(31);
BEGIN
    IF (SZ_USER_MODIFIED IS NULL OR SZ_USER_MODIFIED = '') THEN
        SZ_USER_MODIFIED = CURRENT_USER;
    ACCESS_LEVEL = 0;
    SELECT FLAG_ACCESS, SZ_USER_OWNER FROM BASE WHERE UID = :UID INTO :ACCESS_LEVEL, :OWNER;
    IF (ACCESS_LEVEL = 1) THEN
    BEGIN
        EXECUTE PROCEDURE I_NOTIFICATION_USER(OWNER, UID, OBJ, DT_INSTANCE, SZ_USER_MODIFIED, FLAGS_MODIFIED,
                                              SZ_ACTION, NULL);
        EXIT;
    END
    FOR SELECT SZ_USER FROM USERS
        WHERE SZ_USER <> :SZ_USER_MODIFIED AND SZ_USER NOT STARTING WITH '$'
        INTO :RECIPIENT
    DO
        EXECUTE PROCEDURE I_NOTIFICATION(RECIPIENT, UID, OBJ, DT_INSTANCE, SZ_USER_MODIFIED, FLAGS_MODIFIED,
                                         SZ_ACTION, NULL);
END^

-- Adds an entry to the change log.
CREATE PROCEDURE I_LOG2 (
    UID INTEGER,
    OBJ INTEGER,
    EXTRA INTEGER,
    DT_INSTANCE TIMESTAMP,
    SZ_ACTION CHAR(1),
    SZ_TEXT NAME255,
    SZ_USER_MODIFIED SYSNAME31)
AS
-- The modifier defaults to the current user, an empty text to the item's name (the file-as name of a
-- contact). A change of an item (kinds 3 to 6) is also told to the users concerned (I_NOTIFICATION_EX), with
-- EXTRA as the change flags. A folder's entry (kind 100) stands for the items one transaction wrote into the
-- folder (an import: EXTRA is their number, the text defaults to the folder's name); every other user is told
-- once that the folder changed, as a change of each item would tell him. Other kinds (the program's sign-on
-- record) go to the log only. The modifier passes C_ACTING_USER; the name of another user's private item is
-- filled in only for an administrator.
DECLARE VARIABLE ACCESS_LEVEL INTEGER;
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE RIGHTS INTEGER;
DECLARE VARIABLE NAME_HIDDEN INTEGER;
BEGIN
    IF (SZ_USER_MODIFIED IS NULL OR SZ_USER_MODIFIED = '') THEN
        SZ_USER_MODIFIED = CURRENT_USER;
    ELSE IF (SZ_USER_MODIFIED IS DISTINCT FROM CURRENT_USER) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    IF (SZ_TEXT = '') THEN
        SZ_TEXT = NULL;
    NAME_HIDDEN = 0;
    IF (SZ_TEXT IS NULL AND OBJ BETWEEN 3 AND 6) THEN
    BEGIN
        SELECT FLAG_ACCESS, SZ_USER_OWNER FROM BASE WHERE UID = :UID INTO :ACCESS_LEVEL, :OWNER;
        IF (ACCESS_LEVEL = 1 AND OWNER IS DISTINCT FROM CURRENT_USER) THEN
        BEGIN
            EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
            NAME_HIDDEN = IIF(BIN_AND(RIGHTS, 512) = 0, 1, 0);
        END
    END
    IF (SZ_TEXT IS NULL AND NAME_HIDDEN = 0) THEN
    BEGIN
        IF (OBJ = 3) THEN
            SELECT SZ_NAME FROM EVENTS WHERE UID = :UID INTO :SZ_TEXT;
        ELSE IF (OBJ = 4) THEN
            SELECT NAME_FILEAS FROM CONTACTS WHERE UID = :UID INTO :SZ_TEXT;
        ELSE IF (OBJ = 5) THEN
            SELECT SZ_NAME FROM NOTES WHERE UID = :UID INTO :SZ_TEXT;
        ELSE IF (OBJ = 6) THEN
            SELECT SZ_NAME FROM TASKS WHERE UID = :UID INTO :SZ_TEXT;
        ELSE IF (OBJ = 100) THEN
            SELECT SZ_NAME FROM FOLDERS WHERE UID = :UID INTO :SZ_TEXT;
    END
    INSERT INTO LOG (UID, OBJ, EXTRA, DT_INSTANCE, SZ_USER_MODIFIED, SZ_ACTION, SZ_TEXT)
    VALUES (:UID, :OBJ, :EXTRA, :DT_INSTANCE, :SZ_USER_MODIFIED, :SZ_ACTION, :SZ_TEXT);
    IF (OBJ BETWEEN 3 AND 6) THEN
        EXECUTE PROCEDURE I_NOTIFICATION_EX(UID, OBJ, DT_INSTANCE, SZ_USER_MODIFIED, COALESCE(EXTRA, 0),
                                            SZ_ACTION);
    ELSE IF (OBJ = 100) THEN
        EXECUTE PROCEDURE I_NOTIFICATION_ALL(UID, 100, NULL, 0, 'U', SZ_TEXT);
END^

-- Stamps an item as modified by a user.
CREATE PROCEDURE U_MODIFIED (
    UID INTEGER,
    SZ_USER_MODIFIED SYSNAME31)
AS
-- The modification time becomes now (UTC), the modifier the given user (NULL: the current user) as
-- U_MODIFIED2 allows it. An item that does not exist raises INVALID_DAT.
DECLARE VARIABLE DT_MODIFIED TIMESTAMP;
BEGIN
    EXECUTE PROCEDURE U_MODIFIED2(UID, SZ_USER_MODIFIED) RETURNING_VALUES :DT_MODIFIED;
END^

-- Stamps an item as modified by a user and returns the new modification time.
CREATE PROCEDURE U_MODIFIED2 (
    UID INTEGER,
    SZ_USER_MODIFIED SYSNAME31)
RETURNS (
    DT_MODIFIED TIMESTAMP)
AS
-- As U_MODIFIED; returns the stamped time as stored: a stamp equal to the row's last one (two stamps
-- within the same millisecond) is stamped again by the row's trigger, and the caller must hold that one.
-- The modifier passes C_ACTING_USER (the triggers name the row's modifier, which the statement that changed
-- the row has set to its own user or left to the current one). Another user's private item is stamped only
-- for an administrator, whose removal of a folder stamps the items that lose an attachment on the way;
-- anyone else gets PRIVATE_ITEM.
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    -- The triggers stamp every item they see changed through here (an import: every stored occurrence),
    -- nearly always for the connection's own user (NULL, empty or his name), whom C_ACTING_USER gives back
    -- as he is: he is spared the call.
    IF (SZ_USER_MODIFIED > '' AND SZ_USER_MODIFIED IS DISTINCT FROM CURRENT_USER) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    ELSE
        SZ_USER_MODIFIED = CURRENT_USER;
    EXECUTE PROCEDURE G_TIMESTAMP(0) RETURNING_VALUES :DT_MODIFIED;
    UPDATE BASE SET DT_MODIFIED = :DT_MODIFIED, SZ_USER_MODIFIED = :SZ_USER_MODIFIED
    WHERE UID = :UID AND (FLAG_ACCESS IS DISTINCT FROM 1 OR SZ_USER_OWNER = CURRENT_USER)
    RETURNING DT_MODIFIED INTO :DT_MODIFIED;
    IF (ROW_COUNT = 0) THEN
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM BASE WHERE UID = :UID)) THEN
            EXCEPTION INVALID_DAT;
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            EXCEPTION PRIVATE_ITEM;
        UPDATE BASE SET DT_MODIFIED = :DT_MODIFIED, SZ_USER_MODIFIED = :SZ_USER_MODIFIED WHERE UID = :UID
        RETURNING DT_MODIFIED INTO :DT_MODIFIED;
    END
END^

-- The folded form of a search text, which finds in a folded text what the collation UNICODE_CI_AI finds.
CREATE PROCEDURE C_SEARCH_FOLD (
    T TEXTMAX)
RETURNS (
    F SEARCHTEXT)
AS
-- F is T in lower case with the marks taken off the Latin letters that decompose into an ASCII letter and
-- combining marks (U+00C0 to U+024F); NULL when that leaves a character that is not ASCII or more than 8000
-- characters. Where F is not NULL, folding is what CONTAINING under UNICODE_CI_AI does to each character: F is found
-- by POSITION in a text folded this way (U_SEARCH_TEXT) exactly where that collation finds T in the text.
DECLARE VARIABLE MARKED VARCHAR(122) CHARACTER SET UTF8;
DECLARE VARIABLE PLAIN VARCHAR(122) CHARACTER SET UTF8;
DECLARE VARIABLE PART VARCHAR(8191) CHARACTER SET UTF8;
DECLARE VARIABLE I INTEGER;
BEGIN
    -- The marked letters; PLAIN holds each one's letter in its place.
    MARKED = 'àáâãäåçèéêëìíîïñòóôõöùúûüýÿāăąćĉċčďēĕėęěĝğġģĥĩīĭįĵķĺļľńņňōŏőŕ'
        || 'ŗřśŝşšţťũūŭůűųŵŷźżžơưǎǐǒǔǖǘǚǜǟǡǧǩǫǭǰǵǹǻȁȃȅȇȉȋȍȏȑȓȕȗșțȟȧȩȫȭȯȱȳ';
    PLAIN = 'aaaaaaceeeeiiiinooooouuuuyyaaaccccdeeeeegggghiiiijklllnnnooor'
        || 'rrssssttuuuuuuwyzzzouaiouuuuuaagkoojgnaaaeeiioorruusthaeooooy';
    F = NULL;
    IF (CHAR_LENGTH(T) > 4000) THEN
        EXIT;
    PART = LOWER(T);
    IF (OCTET_LENGTH(PART) > CHAR_LENGTH(PART)) THEN BEGIN
        I = 1;
        WHILE (I <= 122) DO BEGIN
            PART = REPLACE(PART, SUBSTRING(MARKED FROM I FOR 1), SUBSTRING(PLAIN FROM I FOR 1));
            I = I + 1;
        END
    END
    IF (OCTET_LENGTH(PART) = CHAR_LENGTH(PART) AND CHAR_LENGTH(PART) <= 8000) THEN
        F = CAST(PART AS VARCHAR(8000) CHARACTER SET ASCII);
END^

-- A contact's part of its search text (U_SEARCH_TEXT): the fields of C_CONDSTR_CONTACT's groups in its order, then
-- its notes, each followed by the character 1, then the character 2; NULL when that is more than 8000 characters.
-- FOUND is 0 when the contact has no row. A procedure of its own: the engine clears every declared variable to its
-- full length at each call, and the contact's fields need room an event's never do.
CREATE PROCEDURE G_SEARCH_TEXT_CONTACT (
    UID INTEGER)
RETURNS (
    R TEXTMAX,
    FOUND SMALLINT)
AS
DECLARE VARIABLE SEP CHAR(1) CHARACTER SET UTF8;
DECLARE VARIABLE A TEXTMAX;
DECLARE VARIABLE B TEXTMAX;
DECLARE VARIABLE C TEXTMAX;
DECLARE VARIABLE NOTES BLOB SUB_TYPE 1;
BEGIN
    SEP = ASCII_CHAR(1);
    R = NULL;
    FOUND = 0;
    A = NULL;
    SELECT COALESCE(NAME_LAST, '') || :SEP || COALESCE(NAME_FIRST, '') || :SEP || COALESCE(NAME_MIDDLE, '') || :SEP ||
           COALESCE(NAME_PREFIX, '') || :SEP || COALESCE(NAME_SUFFIX, '') || :SEP ||
           COALESCE(NAME_FILEAS, '') || :SEP ||
           TRIM(TRAILING FROM COALESCE(NULLIF(NAME_PREFIX, '') || ' ', '') || COALESCE(NULLIF(NAME_FIRST, '') || ' ', '')
               || COALESCE(NULLIF(NAME_MIDDLE, '') || ' ', '') || COALESCE(NULLIF(NAME_LAST, '') || ' ', '')
               || COALESCE(NAME_SUFFIX, '')) || :SEP ||
           COALESCE(COMPANY, '') || :SEP || COALESCE(PHONE_WORK_1, '') || :SEP || COALESCE(PHONE_WORK_2, '') || :SEP ||
           COALESCE(PHONE_WORK_FAX, '') || :SEP || COALESCE(PHONE_HOME_1, '') || :SEP ||
           COALESCE(PHONE_HOME_2, '') || :SEP || COALESCE(PHONE_HOME_FAX, '') || :SEP ||
           COALESCE(PHONE_OTHER_1, '') || :SEP || COALESCE(PHONE_OTHER_2, '') || :SEP ||
           COALESCE(PHONE_OTHER_FAX, '') || :SEP || COALESCE(PHONE_MAIN, '') || :SEP ||
           COALESCE(PHONE_COMPANY, '') || :SEP || COALESCE(PHONE_MOBILE, '') || :SEP ||
           COALESCE(PHONE_PAGER, '') || :SEP || COALESCE(EMAIL_1, '') || :SEP ||
           COALESCE(EMAIL_2, '') || :SEP || COALESCE(EMAIL_3, '') || :SEP ||
           COALESCE(EMAIL_HOME, '') || :SEP || COALESCE(EMAIL_WORK, '') || :SEP,
           COALESCE(ADDR_WORK_FULL, '') || :SEP || COALESCE(ADDR_WORK_STREET, '') || :SEP ||
           COALESCE(ADDR_WORK_CITY, '') || :SEP || COALESCE(ADDR_WORK_STATE, '') || :SEP ||
           COALESCE(ADDR_WORK_ZIP, '') || :SEP || COALESCE(ADDR_WORK_COUNTRY, '') || :SEP ||
           COALESCE(ADDR_HOME_FULL, '') || :SEP || COALESCE(ADDR_HOME_STREET, '') || :SEP ||
           COALESCE(ADDR_HOME_CITY, '') || :SEP || COALESCE(ADDR_HOME_STATE, '') || :SEP ||
           COALESCE(ADDR_HOME_ZIP, '') || :SEP || COALESCE(ADDR_HOME_COUNTRY, '') || :SEP ||
           COALESCE(ADDR_OTHER_FULL, '') || :SEP || COALESCE(ADDR_OTHER_STREET, '') || :SEP ||
           COALESCE(ADDR_OTHER_CITY, '') || :SEP || COALESCE(ADDR_OTHER_STATE, '') || :SEP ||
           COALESCE(ADDR_OTHER_ZIP, '') || :SEP || COALESCE(ADDR_OTHER_COUNTRY, '') || :SEP,
           COALESCE(JOB_TITLE, '') || :SEP || COALESCE(DEPARTMENT, '') || :SEP || COALESCE(OFFICE, '') || :SEP ||
           COALESCE(PROFESSION, '') || :SEP || COALESCE(MANAGER_NAME, '') || :SEP ||
           COALESCE(MANAGER_PHONE, '') || :SEP || COALESCE(ASSISTANT_NAME, '') || :SEP ||
           COALESCE(ASSISTANT_PHONE, '') || :SEP || COALESCE(NICKNAME, '') || :SEP ||
           COALESCE(SPOUSE, '') || :SEP || COALESCE(CHILDREN, '') || :SEP || COALESCE(HOBBIES, '') || :SEP ||
           COALESCE(WEB_1, '') || :SEP || COALESCE(WEB_BLOG, '') || :SEP || COALESCE(WEB_HOME, '') || :SEP ||
           COALESCE(WEB_PROFILE, '') || :SEP || COALESCE(WEB_WORK, '') || :SEP ||
           COALESCE(WEB_FACEBOOK, '') || :SEP || COALESCE(WEB_LINKEDIN, '') || :SEP ||
           COALESCE(WEB_TWITTER, '') || :SEP || COALESCE(IM_GTALK, '') || :SEP ||
           COALESCE(IM_ICQ, '') || :SEP || COALESCE(IM_JABBER, '') || :SEP || COALESCE(IM_QQ, '') || :SEP ||
           COALESCE(IM_SKYPE, '') || :SEP || COALESCE(IM_YAHOO, '') || :SEP,
           NOTES_TB
    FROM CONTACTS WHERE UID = :UID INTO :A, :B, :C, :NOTES;
    IF (A IS NULL) THEN
        EXIT;
    FOUND = 1;
    IF (CHAR_LENGTH(A) + CHAR_LENGTH(B) + CHAR_LENGTH(C) + COALESCE(CHAR_LENGTH(NOTES), 0) + 2 <= 8000) THEN
        R = A || B || C || CAST(COALESCE(NOTES, '') AS VARCHAR(8000)) || :SEP || ASCII_CHAR(2);
END^

-- Writes an item's search text after the item's row or its additional field values changed.
CREATE PROCEDURE U_SEARCH_TEXT (
    UID INTEGER)
AS
-- For an event: its subject, location and notes (the fields of C_CONDSTR); for a contact: the fields of
-- C_CONDSTR_CONTACT's groups in its order, then its notes (G_SEARCH_TEXT_CONTACT); each field followed by the
-- character 1; then the character 2 and the item's additional field values, each followed by the character 1. The
-- text goes folded into TX when it has a folded form (C_SEARCH_FOLD; lower case for plain ASCII), else as it is into
-- RX; a text of more than 8000 characters into neither; UIDFOLDER is the item's folder as FOLDERCONTENT holds it now
-- (its triggers keep it after a move). An item that is gone loses its row; other kinds have none. The triggers
-- EVENTS_AU and CONTACTS_AU call it only when one of the fields read here changes: they list the same fields.
-- Every item written pays for the variables declared here at their full length: an event's text is built straight
-- into R, and the values are read from their cursor.
DECLARE VARIABLE SEP CHAR(1) CHARACTER SET UTF8;
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE FOUND SMALLINT;
DECLARE VARIABLE R VARCHAR(8000) CHARACTER SET UTF8;
DECLARE VARIABLE TX SEARCHTEXT;
DECLARE VARIABLE FOLDER INTEGER;
BEGIN
    SEP = ASCII_CHAR(1);
    KIND = NULL;
    SELECT OBJ FROM BASE WHERE UID = :UID INTO :KIND;
    FOUND = 0;
    R = NULL;
    IF (KIND = 3) THEN
        SELECT 1, IIF(CHAR_LENGTH(COALESCE(SZ_NAME, '')) + CHAR_LENGTH(COALESCE(SZ_LOCATION, ''))
                      + COALESCE(CHAR_LENGTH(NOTES_TB), 0) + 4 <= 8000,
                      COALESCE(SZ_NAME, '') || :SEP || COALESCE(SZ_LOCATION, '') || :SEP
                      || CAST(COALESCE(NOTES_TB, '') AS VARCHAR(8000)) || :SEP || ASCII_CHAR(2), NULL)
        FROM EVENTS WHERE UID = :UID INTO :FOUND, :R;
    ELSE IF (KIND = 4) THEN
        EXECUTE PROCEDURE G_SEARCH_TEXT_CONTACT(:UID) RETURNING_VALUES :R, :FOUND;
    ELSE IF (KIND IS NOT NULL) THEN
        EXIT;
    IF (FOUND = 0) THEN BEGIN
        DELETE FROM SEARCH_TEXTS WHERE UID = :UID;
        EXIT;
    END
    FOR SELECT FVALUE FROM CUSTOM_FIELD_VALUE WHERE UID = :UID ORDER BY VID AS CURSOR VALS DO
        R = IIF(CHAR_LENGTH(R) + CHAR_LENGTH(VALS.FVALUE) + 1 <= 8000, R || VALS.FVALUE || :SEP, NULL);
    TX = NULL;
    IF (OCTET_LENGTH(R) = CHAR_LENGTH(R)) THEN
        TX = CAST(LOWER(R) AS VARCHAR(8000) CHARACTER SET ASCII);
    ELSE
        -- A marked text folded as the search's text is: its hits match outright, not field by field.
        EXECUTE PROCEDURE C_SEARCH_FOLD(R) RETURNING_VALUES :TX;
    IF (TX IS NOT NULL) THEN
        R = NULL;
    FOLDER = NULL;
    SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = :UID INTO :FOLDER;
    -- A text as it stands is not written again: a new version of the row costs more than the comparison.
    UPDATE SEARCH_TEXTS SET TX = :TX, RX = :R, UIDFOLDER = :FOLDER
    WHERE UID = :UID AND (TX IS DISTINCT FROM :TX OR RX IS DISTINCT FROM :R OR UIDFOLDER IS DISTINCT FROM :FOLDER);
    IF (ROW_COUNT = 0 AND NOT EXISTS (SELECT 1 FROM SEARCH_TEXTS WHERE UID = :UID)) THEN
        INSERT INTO SEARCH_TEXTS (UID, TX, RX, UIDFOLDER) VALUES (:UID, :TX, :R, :FOLDER);
END^

SET TERM ; ^
