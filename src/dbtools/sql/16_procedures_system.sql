-- Procedures of users and access rights, per-user settings, the database information and version,
-- maintenance, the procedures that exist only during creation and upgrade, and registry and file access on
-- the server machine (the clock and the time conversions are among the first procedures).
-- RGETLONG, RGETTEXT, RGETFILE and V_INTEGRITY call the program's function library (QRVNFUNC): they
-- compile only where the engine finds it.
-- Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource) takes the files in
-- name order and their statements in file order: this is the order in which a new database is made.
SET TERM ^ ;

-- Reads an integer registry value on the server machine (root number, key, value name, default).
CREATE PROCEDURE RGETLONG (
    NUM INTEGER,
    SZ_S TEXT1023,
    SZ_E NAME255,
    VAL INTEGER)
RETURNS (
    RET INTEGER)
AS
BEGIN
    RET = FGETLONG(NUM, SZ_S, SZ_E, VAL);
END^

-- Reads a text registry value on the server machine (root number, key, value name, default).
CREATE PROCEDURE RGETTEXT (
    NUM INTEGER,
    SZ_S TEXT1023,
    SZ_E NAME255,
    SZ_D TEXT1023)
RETURNS (
    SZ_R TEXT1023)
AS
BEGIN
    SZ_R = FGETTEXT(NUM, SZ_S, SZ_E, SZ_D);
END^

-- Reads a file on the server machine into a blob.
CREATE PROCEDURE RGETFILE (
    SZ_NAME VARCHAR(260))
RETURNS (
    BDATA BLOB)
AS
BEGIN
    BDATA = FLOADFILE(SZ_NAME);
END^

-- Database statistics as numbered text lines.
CREATE PROCEDURE G_DBSTAT RETURNS (
    NUM INTEGER,
    RESULT TEXT1023)
AS
-- NUM is the number of items; RESULT counts the users, items, attachments, item locks, log entries and
-- notifications in one line of numbered entries.
DECLARE VARIABLE USER_COUNT INTEGER;
DECLARE VARIABLE ATTACHMENT_COUNT INTEGER;
DECLARE VARIABLE LOCK_COUNT INTEGER;
DECLARE VARIABLE LOG_COUNT INTEGER;
DECLARE VARIABLE NOTIFICATION_COUNT INTEGER;
BEGIN
    SELECT COUNT(*) FROM USERS INTO :USER_COUNT;
    SELECT COUNT(*) FROM BASE INTO :NUM;
    SELECT COUNT(*) FROM ATTACHMENTS INTO :ATTACHMENT_COUNT;
    SELECT COUNT(*) FROM LOCKS INTO :LOCK_COUNT;
    SELECT COUNT(*) FROM LOG INTO :LOG_COUNT;
    SELECT COUNT(*) FROM NOTIFICATIONS INTO :NOTIFICATION_COUNT;
    RESULT = '1 users ' || USER_COUNT || '; 2 items ' || NUM || '; 3 attachments ' || ATTACHMENT_COUNT ||
             '; 4 locks ' || LOCK_COUNT || '; 5 log ' || LOG_COUNT || '; 6 notifications ' || NOTIFICATION_COUNT;
END^

-- Splits a list text into identifiers, one row each.
CREATE PROCEDURE LIST_TO_INTS (
    LST TEXTMAX)
RETURNS (
    UID INTEGER)
AS
-- The list holds integers separated by commas, each usually followed by one ("12,15,"); blanks around an
-- entry are ignored and an empty entry gives no row. An entry that is not an integer raises INVALID_ARG.
DECLARE VARIABLE LIST_LENGTH INTEGER;
DECLARE VARIABLE ENTRY_START INTEGER;
DECLARE VARIABLE ENTRY_END INTEGER;
DECLARE VARIABLE ENTRY VARCHAR(8191);
BEGIN
    LIST_LENGTH = COALESCE(CHAR_LENGTH(LST), 0);
    ENTRY_START = 1;
    WHILE (ENTRY_START <= LIST_LENGTH) DO
    BEGIN
        ENTRY_END = POSITION(',', LST, ENTRY_START);
        IF (ENTRY_END = 0) THEN
            ENTRY_END = LIST_LENGTH + 1;
        ENTRY = TRIM(SUBSTRING(LST FROM ENTRY_START FOR ENTRY_END - ENTRY_START));
        IF (ENTRY <> '') THEN
        BEGIN
            BEGIN
                UID = CAST(ENTRY AS INTEGER);
                WHEN ANY DO
                    EXCEPTION INVALID_ARG;
            END
            SUSPEND;
        END
        ENTRY_START = ENTRY_END + 1;
    END
END^

-- The distance of a zone from UTC at a wall-clock time of the zone.
CREATE PROCEDURE G_ZONE_BIAS (
    BIN_TZ BLOBBINARY,
    DT_LOCAL TIMESTAMP)
RETURNS (
    BIAS INTEGER)
AS
-- BIAS in minutes, UTC = DT_LOCAL + BIAS, as the platform's 172-byte zone record BIN_TZ gives it: the standard
-- bias, or the daylight bias from the yearly change to daylight time until the change back (each on the nth
-- weekday of its month at a time of day, the fifth standing for the last; a record that names a year gives
-- that year's dates). A wall-clock time in the hour a change skips counts as after it, one in the hour the
-- change back repeats as before it. NULL for a record of another size.
DECLARE VARIABLE R VARCHAR(172) CHARACTER SET OCTETS;
DECLARE VARIABLE SIGNED_LONG BIGINT;
DECLARE VARIABLE STANDARD_BIAS INTEGER;
DECLARE VARIABLE DAYLIGHT_BIAS INTEGER;
DECLARE VARIABLE CHANGE INTEGER;
DECLARE VARIABLE POS INTEGER;
DECLARE VARIABLE BYTE_AT INTEGER;
DECLARE VARIABLE CHANGE_YEAR INTEGER;
DECLARE VARIABLE CHANGE_MONTH INTEGER;
DECLARE VARIABLE DAY_OF_WEEK INTEGER;
DECLARE VARIABLE WEEK_OR_DAY INTEGER;
DECLARE VARIABLE CHANGE_MINUTE INTEGER;
DECLARE VARIABLE MONTH_FIRST DATE;
DECLARE VARIABLE DAY_OF_MONTH INTEGER;
DECLARE VARIABLE LAST_DAY INTEGER;
DECLARE VARIABLE WHEN_CHANGE TIMESTAMP;
DECLARE VARIABLE TO_DAYLIGHT TIMESTAMP;
DECLARE VARIABLE TO_STANDARD TIMESTAMP;
BEGIN
    BIAS = NULL;
    IF (BIN_TZ IS NULL OR DT_LOCAL IS NULL OR OCTET_LENGTH(BIN_TZ) <> 172) THEN
        EXIT;
    R = CAST(BIN_TZ AS VARCHAR(172) CHARACTER SET OCTETS);
    -- The biases: at 0 the zone's, at 84 the standard one, at 168 the daylight one (32 bits with a sign,
    -- little-endian); the changes to standard time at 68 and to daylight time at 152.
    POS = 0;
    WHILE (POS < 3) DO
    BEGIN
        BYTE_AT = DECODE(POS, 0, 0, 1, 84, 168);
        SIGNED_LONG = ASCII_VAL(SUBSTRING(R FROM BYTE_AT + 1 FOR 1)) + 256 * ASCII_VAL(SUBSTRING(R FROM BYTE_AT + 2 FOR 1)) +
                      65536 * ASCII_VAL(SUBSTRING(R FROM BYTE_AT + 3 FOR 1)) +
                      16777216 * CAST(ASCII_VAL(SUBSTRING(R FROM BYTE_AT + 4 FOR 1)) AS BIGINT);
        IF (SIGNED_LONG >= 2147483648) THEN
            SIGNED_LONG = SIGNED_LONG - 4294967296;
        IF (POS = 0) THEN
            BIAS = SIGNED_LONG;
        ELSE IF (POS = 1) THEN
            STANDARD_BIAS = SIGNED_LONG;
        ELSE
            DAYLIGHT_BIAS = SIGNED_LONG;
        POS = POS + 1;
    END
    DAYLIGHT_BIAS = BIAS + DAYLIGHT_BIAS;
    BIAS = BIAS + STANDARD_BIAS;
    -- Each change of the year of DT_LOCAL, from its SYSTEMTIME (year, month, weekday, week or day, hour,
    -- minute); a zone without a change month keeps its standard bias.
    CHANGE = 0;
    WHILE (CHANGE < 2) DO
    BEGIN
        POS = IIF(CHANGE = 0, 152, 68);
        CHANGE_YEAR = ASCII_VAL(SUBSTRING(R FROM POS + 1 FOR 1)) + 256 * ASCII_VAL(SUBSTRING(R FROM POS + 2 FOR 1));
        CHANGE_MONTH = ASCII_VAL(SUBSTRING(R FROM POS + 3 FOR 1)) + 256 * ASCII_VAL(SUBSTRING(R FROM POS + 4 FOR 1));
        DAY_OF_WEEK = ASCII_VAL(SUBSTRING(R FROM POS + 5 FOR 1)) + 256 * ASCII_VAL(SUBSTRING(R FROM POS + 6 FOR 1));
        WEEK_OR_DAY = ASCII_VAL(SUBSTRING(R FROM POS + 7 FOR 1)) + 256 * ASCII_VAL(SUBSTRING(R FROM POS + 8 FOR 1));
        CHANGE_MINUTE = 60 * (ASCII_VAL(SUBSTRING(R FROM POS + 9 FOR 1)) + 256 * ASCII_VAL(SUBSTRING(R FROM POS + 10 FOR 1))) +
                        ASCII_VAL(SUBSTRING(R FROM POS + 11 FOR 1)) + 256 * ASCII_VAL(SUBSTRING(R FROM POS + 12 FOR 1));
        IF (CHANGE_MONTH NOT BETWEEN 1 AND 12 OR (CHANGE_YEAR <> 0 AND CHANGE_YEAR <> EXTRACT(YEAR FROM DT_LOCAL))) THEN
            EXIT;
        MONTH_FIRST = CAST(EXTRACT(YEAR FROM DT_LOCAL) || '-' || CHANGE_MONTH || '-1' AS DATE);
        LAST_DAY = EXTRACT(DAY FROM DATEADD(-1 DAY TO DATEADD(1 MONTH TO MONTH_FIRST)));
        IF (CHANGE_YEAR <> 0) THEN
            DAY_OF_MONTH = WEEK_OR_DAY;
        ELSE
            DAY_OF_MONTH = 1 + MOD(DAY_OF_WEEK - EXTRACT(WEEKDAY FROM MONTH_FIRST) + 7, 7) + (WEEK_OR_DAY - 1) * 7;
        WHILE (DAY_OF_MONTH > LAST_DAY) DO
            DAY_OF_MONTH = DAY_OF_MONTH - 7;
        WHEN_CHANGE = DATEADD(CHANGE_MINUTE MINUTE TO CAST(DATEADD(DAY_OF_MONTH - 1 DAY TO MONTH_FIRST) AS TIMESTAMP));
        IF (CHANGE = 0) THEN
            TO_DAYLIGHT = WHEN_CHANGE;
        ELSE
            TO_STANDARD = WHEN_CHANGE;
        CHANGE = CHANGE + 1;
    END
    IF ((TO_DAYLIGHT < TO_STANDARD AND DT_LOCAL >= TO_DAYLIGHT AND DT_LOCAL < TO_STANDARD) OR
        (TO_DAYLIGHT > TO_STANDARD AND (DT_LOCAL >= TO_DAYLIGHT OR DT_LOCAL < TO_STANDARD))) THEN
        BIAS = DAYLIGHT_BIAS;
END^

-- Checks the current user.
CREATE PROCEDURE C_USER
AS
-- A current user who is not registered in USERS raises INVALID_PERM.
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM USERS WHERE SZ_USER = CURRENT_USER)) THEN
        EXCEPTION INVALID_PERM;
END^

-- The user a procedure acts for.
CREATE PROCEDURE C_ACTING_USER (
    SZ_USER SYSNAME31)
RETURNS (
    SZ_USER_ACTING SYSNAME31)
AS
-- The one rule of privacy between users: whoever is not an administrator (C_PERMISSIONS_U 0x200: SYSDBA,
-- the database owner or a holder of RDB$ADMIN) acts only as himself. Every procedure a role runs passes each user name it is
-- given that says who acts (reader, owner, creator, modifier) through here first and works with what comes
-- back: the connection's user (CURRENT_USER) for his own name in any case, for NULL or an empty name; his own
-- synchronization's name ("#" and his name, which the synchronization writes as the modifier) as it is; any other
-- name as it is when the caller is an administrator, else it raises INVALID_PERM.
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    IF (SZ_USER IS NULL OR SZ_USER = '' OR SZ_USER = CURRENT_USER OR UPPER(SZ_USER) = CURRENT_USER) THEN
        SZ_USER_ACTING = CURRENT_USER;
    ELSE IF (SZ_USER = '#' || CURRENT_USER) THEN
        SZ_USER_ACTING = SZ_USER;
    ELSE
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            EXCEPTION INVALID_PERM;
        SZ_USER_ACTING = SZ_USER;
    END
END^

-- Checks the user's access rights against a required level.
CREATE PROCEDURE C_PERMISSIONS (
    SZ_USER SYSNAME31,
    F_ACCESS_C INTEGER)
AS
-- F_ACCESS_C is the level needed: 0 reading, 1 changing, 2 administration. A read-only user who wants to
-- change, or a user who is no administrator and wants to administer, raises INVALID_PERM (rights as
-- C_PERMISSIONS_U gives them; NULL user: the current user).
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    -- C_PERMISSIONS_F and I_EVENT hold copies of this rule (they spare every new item a call).
    EXECUTE PROCEDURE C_PERMISSIONS_U(SZ_USER) RETURNING_VALUES :RIGHTS;
    IF (F_ACCESS_C >= 2 AND BIN_AND(RIGHTS, 512) = 0) THEN
        EXCEPTION INVALID_PERM;
    IF (F_ACCESS_C >= 1 AND BIN_AND(RIGHTS, 16) <> 0) THEN
        EXCEPTION INVALID_PERM;
END^

-- Checks the user's access rights to a folder.
CREATE PROCEDURE C_PERMISSIONS_F (
    SZ_USER SYSNAME31,
    UIDFOLDER INTEGER,
    F_ACCESS_C INTEGER)
AS
-- A missing folder raises INVALID_DAT; changing (F_ACCESS_C 1 or more) a read-only folder raises
-- INVALID_PERM, except while an internet calendar is written (S_S_MODE 2) into the folder that mirrors it; then the user's own rights are checked as C_PERMISSIONS does. I_EVENT runs this check for a
-- change itself (one call less for every event an import writes).
DECLARE VARIABLE READ_ONLY INTEGER;
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    READ_ONLY = NULL;
    SELECT F_READONLY FROM FOLDERS WHERE UID = :UIDFOLDER INTO :READ_ONLY;
    IF (READ_ONLY IS NULL) THEN
        EXCEPTION INVALID_DAT;
    -- A read-only folder is changed only by the internet-calendar update that mirrors it (S_S_MODE 2).
    IF (F_ACCESS_C >= 1 AND READ_ONLY = 1 AND COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'SYNC_MODE'), '0') <> '2') THEN
        EXCEPTION INVALID_PERM;
    -- C_PERMISSIONS' rule, written out again: every new item (an import: every event) passes through here,
    -- and a procedure call costs the engine more than the rule it would run. A change of it changes both.
    EXECUTE PROCEDURE C_PERMISSIONS_U(SZ_USER) RETURNING_VALUES :RIGHTS;
    IF (F_ACCESS_C >= 2 AND BIN_AND(RIGHTS, 512) = 0) THEN
        EXCEPTION INVALID_PERM;
    IF (F_ACCESS_C >= 1 AND BIN_AND(RIGHTS, 16) <> 0) THEN
        EXCEPTION INVALID_PERM;
END^

-- Checks the user's ownership rights to a folder.
CREATE PROCEDURE C_PERMISSIONS_O (
    SZ_USER SYSNAME31,
    UIDFOLDER INTEGER,
    F_ACCESS_C INTEGER)
AS
-- A missing folder raises INVALID_DAT; changing (F_ACCESS_C 1 or more) a folder of another owner raises
-- INVALID_PERM unless the user is an administrator (NULL user: the current user).
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    OWNER = NULL;
    SELECT SZ_USER_OWNER FROM FOLDERS WHERE UID = :UIDFOLDER INTO :OWNER;
    IF (OWNER IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (F_ACCESS_C >= 1 AND OWNER <> SZ_USER) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(SZ_USER) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            EXCEPTION INVALID_PERM;
    END
END^

-- The access rights of a user.
CREATE PROCEDURE C_PERMISSIONS_U (
    SZ_USER SYSNAME31)
RETURNS (
    RESULT INTEGER)
AS
-- The rights flags as the program keeps them: 0x200 an administrator (the database owner, SYSDBA, or a user
-- who holds the engine's role RDB$ADMIN in this database, with which he may attach as its administrator at
-- any time), 0x10 a read-only user (one who holds the role READER but not STANDARD), otherwise 0. NULL: the
-- current user.
BEGIN
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    RESULT = 0;
    IF (SZ_USER = 'SYSDBA' OR EXISTS (SELECT 1 FROM MON$DATABASE WHERE MON$OWNER = :SZ_USER) OR
        (SZ_USER = CURRENT_USER AND CURRENT_ROLE = 'RDB$ADMIN') OR
        EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES
                WHERE RDB$USER = :SZ_USER AND RDB$USER_TYPE = 8 AND RDB$RELATION_NAME = 'RDB$ADMIN' AND
                      RDB$PRIVILEGE = 'M')) THEN
        RESULT = 512;
    ELSE IF (EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES
                     WHERE RDB$USER = :SZ_USER AND RDB$RELATION_NAME = 'READER' AND RDB$PRIVILEGE = 'M') AND
             NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES
                         WHERE RDB$USER = :SZ_USER AND RDB$RELATION_NAME = 'STANDARD' AND RDB$PRIVILEGE = 'M')) THEN
        RESULT = 16;
END^

-- Checks the current user's access to an item.
CREATE PROCEDURE C_PERMISSIONS_UID (
    UID INTEGER,
    F_ACCESS_C INTEGER)
RETURNS (
    RESULT INTEGER)
AS
-- RESULT is 0 when the current user may read (F_ACCESS_C 0) or change (1 or more) the item, otherwise the
-- number of the exception that stands for the reason: 2 the item does not exist, 5 it is a private item of
-- another user, and, for a change only, 4 another user holds its lock, 3 its folder or the user is read-only.
DECLARE VARIABLE ACCESS_LEVEL INTEGER;
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE READ_ONLY INTEGER;
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    ACCESS_LEVEL = NULL;
    -- A change (every write of an import) reads the item's folder with its row: one statement, not two.
    IF (F_ACCESS_C < 1) THEN
        SELECT FLAG_ACCESS, SZ_USER_OWNER FROM BASE WHERE UID = :UID INTO :ACCESS_LEVEL, :OWNER;
    ELSE
        SELECT B.FLAG_ACCESS, B.SZ_USER_OWNER, F.F_READONLY
        FROM BASE B LEFT JOIN FOLDERCONTENT C ON C.UID = B.UID LEFT JOIN FOLDERS F ON F.UID = C.UIDFOLDER
        WHERE B.UID = :UID
        INTO :ACCESS_LEVEL, :OWNER, :READ_ONLY;
    IF (ACCESS_LEVEL IS NULL) THEN
        RESULT = 2;
    ELSE IF (ACCESS_LEVEL = 1 AND OWNER <> CURRENT_USER) THEN
        RESULT = 5;
    ELSE IF (F_ACCESS_C < 1) THEN
        RESULT = 0;
    ELSE IF (EXISTS (SELECT 1 FROM LOCKS WHERE UID = :UID AND SZ_USER_MODIFIED <> CURRENT_USER)) THEN
        RESULT = 4;
    ELSE IF (READ_ONLY = 1 AND COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'SYNC_MODE'), '0') <> '2') THEN
        RESULT = 3;
    ELSE
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        RESULT = IIF(BIN_AND(RIGHTS, 16) <> 0, 3, 0);
    END
END^

-- The database information: a return code, the version, the owner, the creation date, the linked event, and the
-- information record texts DATA1 and DATA2.
CREATE PROCEDURE V_INTEGRITY (
    UID INTEGER)
RETURNS (
    RETCODE INTEGER,
    VER INTEGER,
    SZ_OWNER SYSNAME31,
    DT_DATE TIMESTAMP,
    UIDD INTEGER,
    DATA1 TEXT1023,
    DATA2 TEXT1023)
AS
-- UID names the caller's check: 1 the program's check at every connection, 0x2FFFF the check of a template
-- or of a copy that creation or the upgrade makes; both read the information row with UID 1. RETCODE is 0
-- when that row exists with an information text, 1 when it is missing, 2 when its text is empty; the texts
-- and the linked event are NULL then. VER is the version of the function library, SZ_OWNER the creator of
-- the database and DT_DATE the creation time of its file, both as the engine keeps them.
BEGIN
    VER = FGETLIBVERSION();
    SELECT TRIM(MON$OWNER), MON$CREATION_DATE FROM MON$DATABASE INTO :SZ_OWNER, :DT_DATE;
    RETCODE = 1;
    SELECT UIDD, DATA1, DATA2, IIF(COALESCE(DATA1, '') = '', 2, 0) FROM DBINFO WHERE UID = 1
    INTO :UIDD, :DATA1, :DATA2, :RETCODE;
    IF (RETCODE <> 0) THEN
    BEGIN
        UIDD = NULL;
        DATA1 = NULL;
        DATA2 = NULL;
    END
END^

-- Verifies that the current user may perform an action on an item.
CREATE PROCEDURE V_PERMISSIONS (
    UID INTEGER,
    V_ACTION INTEGER)
AS
-- V_ACTION 0 reads the item, any other value changes, moves or removes it. Raises the exception whose number
-- C_PERMISSIONS_UID gives: INVALID_DAT (missing item), INVALID_PERM (read-only folder or user),
-- LOCKED_ITEM (locked by another user) or PRIVATE_ITEM (private item of another user). I_EVENTX raises them
-- itself, the same way (one call less for every occurrence an import stores).
DECLARE VARIABLE REASON INTEGER;
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, IIF(V_ACTION = 0, 0, 1)) RETURNING_VALUES :REASON;
    IF (REASON = 2) THEN
        EXCEPTION INVALID_DAT;
    IF (REASON = 3) THEN
        EXCEPTION INVALID_PERM;
    IF (REASON = 4) THEN
        EXCEPTION LOCKED_ITEM;
    IF (REASON = 5) THEN
        EXCEPTION PRIVATE_ITEM;
END^

-- Registers a database user (identifier, name, display name); it exists only while a database is being created and
-- is dropped at the end of creation.
CREATE PROCEDURE I_USER (
    UID INTEGER,
    SZ_USER SYSNAME31,
    SZ_NAME USERNAME96)
AS
-- UID is the number of ordinary users the database may hold (the program passes 1); SYSDBA, the '$' pseudo
-- users and the '#' synchronization accounts do not count. Registering a further ordinary user raises
-- INVALID_DAT, which the program reports as "Access Denied: Too many users." A name that is registered
-- already fails on the primary key, which the program takes as success. UID NULL or below 1: no limit.
DECLARE VARIABLE ORDINARY_COUNT INTEGER;
BEGIN
    IF (UID >= 1 AND SZ_USER <> 'SYSDBA' AND SZ_USER NOT STARTING WITH '$' AND SZ_USER NOT STARTING WITH '#' AND
        NOT EXISTS (SELECT 1 FROM USERS WHERE SZ_USER = :SZ_USER)) THEN
    BEGIN
        SELECT COUNT(*) FROM USERS
        WHERE SZ_USER <> 'SYSDBA' AND SZ_USER NOT STARTING WITH '$' AND SZ_USER NOT STARTING WITH '#'
        INTO :ORDINARY_COUNT;
        IF (ORDINARY_COUNT >= UID) THEN
            EXCEPTION INVALID_DAT;
    END
    INSERT INTO USERS (SZ_USER, SZ_NAME) VALUES (:SZ_USER, NULLIF(:SZ_NAME, ''));
END^

-- Creates the settings row of a user.
CREATE PROCEDURE I_SETTINGSU (
    SZ_USER SYSNAME31)
AS
-- Nothing to do when the user has the row already (NULL: the current user).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    IF (NOT EXISTS (SELECT 1 FROM SETTINGS WHERE SZ_USER = :SZ_USER)) THEN
        INSERT INTO SETTINGS (SZ_USER) VALUES (:SZ_USER);
END^

-- Stores one settings blob of a user (BTYPE selects general or print settings).
CREATE PROCEDURE U_SETTINGSU (
    SZ_USER SYSNAME31,
    BTYPE INTEGER,
    BDATA BLOB SUB_TYPE 0 SEGMENT SIZE 1)
AS
-- BTYPE 1 writes the general settings, 2 the print settings; another value raises INVALID_ARG. The user's
-- row is made first when it is missing (NULL user: the current user).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    IF (BTYPE NOT IN (1, 2) OR BTYPE IS NULL) THEN
        EXCEPTION INVALID_ARG;
    EXECUTE PROCEDURE I_SETTINGSU(SZ_USER);
    IF (BTYPE = 1) THEN
        UPDATE SETTINGS SET BB_GENERAL = :BDATA WHERE SZ_USER = :SZ_USER;
    ELSE
        UPDATE SETTINGS SET BB_PRINT = :BDATA WHERE SZ_USER = :SZ_USER;
END^

-- Reads the settings row of a user.
CREATE PROCEDURE G_SETTINGSU (
    SZ_USER SYSNAME31)
RETURNS (
    F_NOTIFY INTEGER,
    BB_GENERAL BLOB SUB_TYPE 0 SEGMENT SIZE 1,
    BB_PRINT BLOB SUB_TYPE 0 SEGMENT SIZE 1)
AS
-- One row with the user's notification options and settings blobs, none when he has no row (NULL: the current
-- user). The only way a user reads the settings: the print settings hold the texts he writes into his
-- headers and footers, so another user's row is an administrator's alone (C_ACTING_USER).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT F_NOTIFY, BB_GENERAL, BB_PRINT FROM SETTINGS WHERE SZ_USER = :SZ_USER
        INTO :F_NOTIFY, :BB_GENERAL, :BB_PRINT
    DO
        SUSPEND;
END^

-- Database maintenance run after an upgrade, a restore or an import, as F_FLAGS says.
CREATE PROCEDURE V_OPTIMIZE (
    F_FLAGS INTEGER)
AS
-- Recomputes the selectivity of every index of the schema (only for a user who may alter the tables; for
-- others this step is skipped), puts right the attachment flags of items and stored occurrences (an item
-- whose flag was wrong gets a new modification stamp), and with F_FLAGS bit 0x1 removes every item lock
-- (after a restore or an upgrade no program can hold one); for a user who is no administrator only his own,
-- as D_LOCK does. With bit 0x2 it is the end of a bulk write (an import) in the writing transaction: only the
-- indices of the tables this transaction changed by at least a tenth of the rows they held when their
-- selectivity was last computed are recomputed (a table that was empty then, or never computed: any
-- change), since the plans of the others would not change; and the attachment flags stay as the triggers of
-- ATTACHMENTCONTENT kept them for every item written (the pass over every item and occurrence is for a file
-- that comes from elsewhere). Both passes of bit 0x2 cost what the transaction wrote, not what the database
-- holds.
DECLARE VARIABLE INDEX_NAME VARCHAR(63);
DECLARE VARIABLE TABLE_NAME VARCHAR(63);
DECLARE VARIABLE CHANGED BIGINT;
DECLARE VARIABLE TRANSACTION_ID BIGINT;
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    IF (BIN_AND(COALESCE(F_FLAGS, 0), 2) = 0) THEN
    BEGIN
        FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :INDEX_NAME DO
        BEGIN
            EXECUTE STATEMENT 'SET STATISTICS INDEX "' || INDEX_NAME || '"';
            WHEN ANY DO
                INDEX_NAME = NULL;
        END
        UPDATE BASE B
        SET FLAG_ATTACH = IIF(EXISTS (SELECT 1 FROM ATTACHMENTCONTENT C
                                      WHERE C.UID = B.UID AND C.DT_INSTANCE IS NULL AND COALESCE(C.FLAG_DELETED, 0) = 0),
                              1, 0)
        WHERE FLAG_ATTACH <> IIF(EXISTS (SELECT 1 FROM ATTACHMENTCONTENT C
                                         WHERE C.UID = B.UID AND C.DT_INSTANCE IS NULL
                                           AND COALESCE(C.FLAG_DELETED, 0) = 0), 1, 0);
        UPDATE EVENTSX X
        SET FLAG_ATTACH = IIF(EXISTS (SELECT 1 FROM ATTACHMENTCONTENT C
                                      WHERE C.UID = X.UID AND C.DT_INSTANCE = X.DT_INSTANCE
                                        AND COALESCE(C.FLAG_DELETED, 0) = 0), 1, 0)
        WHERE FLAG_ATTACH <> IIF(EXISTS (SELECT 1 FROM ATTACHMENTCONTENT C
                                         WHERE C.UID = X.UID AND C.DT_INSTANCE = X.DT_INSTANCE
                                           AND COALESCE(C.FLAG_DELETED, 0) = 0), 1, 0);
    END
    ELSE
    BEGIN
        -- The rows this transaction inserted, updated and deleted per table. The monitoring tables show one
        -- snapshot per transaction, taken at their first read, which in this one may be long past (the rights
        -- checks read MON$DATABASE): a transaction of its own reads them as they are now.
        TRANSACTION_ID = CURRENT_TRANSACTION;
        FOR EXECUTE STATEMENT ('SELECT TRIM(S.MON$TABLE_NAME), '
                || 'R.MON$RECORD_INSERTS + R.MON$RECORD_UPDATES + R.MON$RECORD_DELETES '
                || 'FROM MON$TRANSACTIONS T JOIN MON$TABLE_STATS S ON S.MON$STAT_ID = T.MON$STAT_ID '
                || 'JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = S.MON$RECORD_STAT_ID '
                || 'WHERE T.MON$TRANSACTION_ID = ?') (TRANSACTION_ID)
            WITH AUTONOMOUS TRANSACTION
            INTO :TABLE_NAME, :CHANGED
        DO
        BEGIN
            -- The rows of the table when its selectivity was computed: the keys its most selective index had
            -- then (a unique index: every row; the engine keeps the selectivity as the inverse of their count).
            IF (CHANGED > 0 AND CHANGED * 10 >= (SELECT COALESCE(MAX(IIF(I.RDB$STATISTICS > 0,
                                                                        CAST(1e0 / I.RDB$STATISTICS AS BIGINT), 0)), 0)
                                                 FROM RDB$INDICES I
                                                 WHERE I.RDB$RELATION_NAME = :TABLE_NAME
                                                   AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0)) THEN
                FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES
                    WHERE RDB$RELATION_NAME = :TABLE_NAME AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0
                    INTO :INDEX_NAME
                DO
                BEGIN
                    EXECUTE STATEMENT 'SET STATISTICS INDEX "' || INDEX_NAME || '"';
                    WHEN ANY DO
                        INDEX_NAME = NULL;
                END
        END
    END
    IF (BIN_AND(COALESCE(F_FLAGS, 0), 1) <> 0) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        DELETE FROM LOCKS WHERE BIN_AND(:RIGHTS, 512) <> 0 OR SZ_USER_MODIFIED = CURRENT_USER;
    END
END^

-- Creates the initial data of a new database; it is dropped at the end of creation.
CREATE PROCEDURE GENERATE_DATA (
    F_FLAGS INTEGER)
AS
-- The initial folders of every registered user who has none yet, except SYSDBA, the '$' pseudo users and
-- the '#' synchronization accounts: the three folder roots (100 personal folders, 101 Google, 102 internet
-- calendars; FOLDEROOTS_AI makes their folder rows); below the personal root the system folders Calendar (3),
-- Contacts (4), Notes (5), Tasks (6) and Deleted Items (2), and the single notes (8) and tasks (9) entries
-- of the calendar views; the default folder of each of the types 2 to 6; and one system folder group for
-- each of the sections 3 to 6 holding that section's folders, its main folder selected. F_FLAGS is not
-- used (creation passes 0).
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE ROOT INTEGER;
DECLARE VARIABLE CALENDAR INTEGER;
DECLARE VARIABLE CONTACTS INTEGER;
DECLARE VARIABLE NOTES INTEGER;
DECLARE VARIABLE TASKS INTEGER;
DECLARE VARIABLE DELETED_ITEMS INTEGER;
DECLARE VARIABLE CALENDAR_NOTES INTEGER;
DECLARE VARIABLE CALENDAR_TASKS INTEGER;
DECLARE VARIABLE GRP INTEGER;
BEGIN
    FOR SELECT U.SZ_USER FROM USERS U
        WHERE U.SZ_USER <> 'SYSDBA' AND U.SZ_USER NOT STARTING WITH '$' AND U.SZ_USER NOT STARTING WITH '#'
          AND NOT EXISTS (SELECT 1 FROM FOLDEROOTS R WHERE R.SZ_USER_OWNER = U.SZ_USER)
        INTO :OWNER
    DO
    BEGIN
        INSERT INTO FOLDEROOTS (SZ_USER_OWNER, F_SYSTEM, RTYPE, NUM) VALUES (:OWNER, 1, 100, 1)
        RETURNING UID INTO :ROOT;
        INSERT INTO FOLDEROOTS (SZ_USER_OWNER, F_SYSTEM, RTYPE, NUM) VALUES (:OWNER, 1, 101, 2);
        INSERT INTO FOLDEROOTS (SZ_USER_OWNER, F_SYSTEM, RTYPE, NUM) VALUES (:OWNER, 1, 102, 3);

        INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 0, 3, 'Calendar', :OWNER) RETURNING UID INTO :CALENDAR;
        INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 0, 4, 'Contacts', :OWNER) RETURNING UID INTO :CONTACTS;
        INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 0, 5, 'Notes', :OWNER) RETURNING UID INTO :NOTES;
        INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 0, 6, 'Tasks', :OWNER) RETURNING UID INTO :TASKS;
        INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 0, 2, 'Deleted Items', :OWNER) RETURNING UID INTO :DELETED_ITEMS;
        INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 0, 8, 'Notes in Calendar', :OWNER) RETURNING UID INTO :CALENDAR_NOTES;
        INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 0, 9, 'Tasks in Calendar', :OWNER) RETURNING UID INTO :CALENDAR_TASKS;
        INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:CALENDAR, :ROOT);
        INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:CONTACTS, :ROOT);
        INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:NOTES, :ROOT);
        INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:TASKS, :ROOT);
        INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:DELETED_ITEMS, :ROOT);
        INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:CALENDAR_NOTES, :ROOT);
        INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:CALENDAR_TASKS, :ROOT);

        INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES (:OWNER, 2, :DELETED_ITEMS);
        INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES (:OWNER, 3, :CALENDAR);
        INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES (:OWNER, 4, :CONTACTS);
        INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES (:OWNER, 5, :NOTES);
        INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES (:OWNER, 6, :TASKS);

        INSERT INTO FOLDERGROUPS (F_SYSTEM, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 3, 3, 100, 'My Calendars', :OWNER) RETURNING UID INTO :GRP;
        INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:CALENDAR, :GRP, 1);
        INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:CALENDAR_NOTES, :GRP, 0);
        INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:CALENDAR_TASKS, :GRP, 0);
        INSERT INTO FOLDERGROUPS (F_SYSTEM, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 4, 4, 100, 'My Contacts', :OWNER) RETURNING UID INTO :GRP;
        INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:CONTACTS, :GRP, 1);
        INSERT INTO FOLDERGROUPS (F_SYSTEM, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 5, 5, 100, 'My Notes', :OWNER) RETURNING UID INTO :GRP;
        INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:NOTES, :GRP, 1);
        INSERT INTO FOLDERGROUPS (F_SYSTEM, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 6, 6, 100, 'My Tasks', :OWNER) RETURNING UID INTO :GRP;
        INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:TASKS, :GRP, 1);
    END
END^

-- The schema version of the database (one byte each for major, minor, build and revision, from the most
-- significant byte down).
CREATE PROCEDURE G_VERSION RETURNS (
    VER INTEGER)
AS
-- 0x04000013: 4.0.0.19.
BEGIN
    VER = 67108883;
END^

-- Converts the data of a database of an older version (VER) during an upgrade; the upgrade drops it, creates it
-- anew, runs it and drops it; a newly created database keeps it.
CREATE PROCEDURE UPDATE_DB (
    VER INTEGER,
    NUM INTEGER)
AS
-- Brings what older versions kept elsewhere to where the current schema keeps it; the upgrade steps gave every
-- other new column its default, which is the meaning the current schema gives it. Before 0.9.9 (0x00090900) a
-- category had one order number, ORDERNUM, which becomes its number in each of the four ORDN_* orders (a
-- category without one goes after the others). Before 2.5 (0x02050000) an event's reminder span stood in
-- REMINDERS.REMINDER_SPAN (days) and a folder's default span in FOLDERU.REMINDER_SPAN (minutes); they become
-- rows of EVENT_REMINDER_VALUES (under DBA, where the spans of every user are kept) and FOLDER_REMINDER_VALUES
-- (days). A column the file never had is skipped, so the old columns are read through EXECUTE STATEMENT. Before
-- 4.0.0.1 (0x04000001) there were no search texts: every event and contact gets its own (U_SEARCH_TEXT); before
-- 4.0.0.2 a text with marked letters was kept as written: it is folded now where it can be. Before 4.0.0.7 there
-- were no contact list rows: every contact gets its own; before 4.0.0.8 they held the contact's own columns alone:
-- each gets its folder, base row columns and categories (U_CONTACT_LIST_ITEM). Before 4.0.0.10 the search texts did
-- not know their item's folder: each learns it from FOLDERCONTENT. Before 4.0.0.11 the events did not carry what the
-- date navigator reads of their other rows: each gets its NAV_* columns (U_EVENT_MARKS). Before 4.0.0.17 the
-- internet calendars sat in their owner's system calendar group: each owner with one gets his internet-calendar
-- group (G_ICAL_FOLDERGROUP) and his calendars move there with their check marks. NUM is not used (the
-- upgrade passes 0).
DECLARE VARIABLE ITEM_UID INTEGER;
DECLARE VARIABLE ITEM_USER VARCHAR(31);
DECLARE VARIABLE SPAN DOUBLE PRECISION;
DECLARE VARIABLE NEXT_NUMBER INTEGER;
DECLARE VARIABLE ROOT_UID INTEGER;
DECLARE VARIABLE GRP INTEGER;
DECLARE VARIABLE CHECKED INTEGER;
BEGIN
    IF (VER < 592128 AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                                 WHERE RDB$RELATION_NAME = 'MCATEGORIES' AND RDB$FIELD_NAME = 'ORDERNUM')) THEN
    BEGIN
        EXECUTE STATEMENT 'UPDATE MCATEGORIES SET ORDN_CONTACT = ORDERNUM, ORDN_EVENT = ORDERNUM, '
            || 'ORDN_NOTE = ORDERNUM, ORDN_TASK = ORDERNUM WHERE ORDERNUM IS NOT NULL';
        SELECT COALESCE(MAX(MAXN), 0) + 1 FROM (
            SELECT MAX(ORDN_CONTACT) AS MAXN FROM MCATEGORIES UNION ALL SELECT MAX(ORDN_EVENT) FROM MCATEGORIES
            UNION ALL SELECT MAX(ORDN_NOTE) FROM MCATEGORIES UNION ALL SELECT MAX(ORDN_TASK) FROM MCATEGORIES)
        INTO :NEXT_NUMBER;
        FOR EXECUTE STATEMENT 'SELECT UID FROM MCATEGORIES WHERE ORDERNUM IS NULL ORDER BY UID' INTO :ITEM_UID DO
        BEGIN
            UPDATE MCATEGORIES SET ORDN_CONTACT = :NEXT_NUMBER, ORDN_EVENT = :NEXT_NUMBER, ORDN_NOTE = :NEXT_NUMBER,
                ORDN_TASK = :NEXT_NUMBER WHERE UID = :ITEM_UID;
            NEXT_NUMBER = NEXT_NUMBER + 1;
        END
    END
    IF (VER < 33882112 AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                                   WHERE RDB$RELATION_NAME = 'REMINDERS' AND RDB$FIELD_NAME = 'REMINDER_SPAN')) THEN
        FOR EXECUTE STATEMENT 'SELECT DISTINCT UID, REMINDER_SPAN FROM REMINDERS WHERE REMINDER_SPAN >= 0'
            INTO :ITEM_UID, :SPAN DO
            UPDATE OR INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (:ITEM_UID, 'DBA', :SPAN)
            MATCHING (UID, SZ_USER, REMINDER_SPAN);
    IF (VER < 33882112 AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                                   WHERE RDB$RELATION_NAME = 'FOLDERU' AND RDB$FIELD_NAME = 'REMINDER_SPAN')) THEN
        FOR EXECUTE STATEMENT 'SELECT UID, SZ_USER, REMINDER_SPAN FROM FOLDERU WHERE REMINDER_SPAN >= 0'
            INTO :ITEM_UID, :ITEM_USER, :SPAN DO
            UPDATE OR INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN)
            VALUES (:ITEM_UID, :ITEM_USER, :SPAN / 1440e0) MATCHING (UID, SZ_USER, REMINDER_SPAN);
    IF (VER < 67108865) THEN
        FOR SELECT UID FROM BASE WHERE OBJ IN (3, 4) INTO :ITEM_UID DO
            EXECUTE PROCEDURE U_SEARCH_TEXT(:ITEM_UID);
    ELSE IF (VER < 67108866) THEN
        FOR SELECT UID FROM SEARCH_TEXTS WHERE RX IS NOT NULL INTO :ITEM_UID DO
            EXECUTE PROCEDURE U_SEARCH_TEXT(:ITEM_UID);
    IF (VER < 67108871) THEN
        INSERT INTO CONTACT_LIST_ROWS (UID, NAME_LAST, NAME_FIRST, NAME_MIDDLE, NAME_PREFIX, NAME_SUFFIX, NAME_FILEAS,
            COMPANY, JOB_TITLE, EMAIL_1, PHONE_WORK_1, PHONE_WORK_FAX, PHONE_HOME_1, PHONE_OTHER_1, PHONE_MOBILE,
            F_NOTES)
        SELECT K.UID, K.NAME_LAST, K.NAME_FIRST, K.NAME_MIDDLE, K.NAME_PREFIX, K.NAME_SUFFIX, K.NAME_FILEAS,
            K.COMPANY, K.JOB_TITLE, K.EMAIL_1, K.PHONE_WORK_1, K.PHONE_WORK_FAX, K.PHONE_HOME_1, K.PHONE_OTHER_1,
            K.PHONE_MOBILE, IIF(COALESCE(OCTET_LENGTH(K.NOTES_TB), 0) > 0, 1, 0)
        FROM CONTACTS K
        WHERE NOT EXISTS (SELECT 1 FROM CONTACT_LIST_ROWS R WHERE R.UID = K.UID);
    IF (VER < 67108872) THEN
        FOR SELECT UID FROM CONTACT_LIST_ROWS INTO :ITEM_UID DO
            EXECUTE PROCEDURE U_CONTACT_LIST_ITEM(:ITEM_UID);
    IF (VER < 67108874) THEN
        UPDATE SEARCH_TEXTS S SET S.UIDFOLDER = (SELECT C.UIDFOLDER FROM FOLDERCONTENT C WHERE C.UID = S.UID)
        WHERE S.UIDFOLDER IS DISTINCT FROM (SELECT C.UIDFOLDER FROM FOLDERCONTENT C WHERE C.UID = S.UID);
    IF (VER < 67108875) THEN
        FOR SELECT UID FROM EVENTS INTO :ITEM_UID DO
            EXECUTE PROCEDURE U_EVENT_MARKS(:ITEM_UID);
    IF (VER < 67108881) THEN
        FOR SELECT R.UID, R.SZ_USER_OWNER FROM FOLDEROOTS R
            WHERE R.RTYPE = 102 AND EXISTS (SELECT 1 FROM FOLDERTREE T WHERE T.PARENT = R.UID)
            INTO :ROOT_UID, :ITEM_USER
        DO
        BEGIN
            EXECUTE PROCEDURE G_ICAL_FOLDERGROUP(:ITEM_USER) RETURNING_VALUES :GRP;
            FOR SELECT T.UID FROM FOLDERTREE T JOIN FOLDERS F ON F.UID = T.UID
                WHERE T.PARENT = :ROOT_UID AND F.FTYPE = 3 AND F.SZ_USER_DELETED IS NULL
                INTO :ITEM_UID
            DO
            BEGIN
                CHECKED = NULL;
                SELECT MAX(IIF(C.F_SELECT = 1, 1, 0)) FROM FOLDERGROUPCONTENT C JOIN FOLDERGROUPS G ON G.UID = C.PARENT
                WHERE C.UID = :ITEM_UID AND G.SZ_USER_OWNER = :ITEM_USER AND G.STYPE = 3 AND G.F_SYSTEM = 1
                  AND G.RTYPE <> 102
                INTO :CHECKED;
                IF (NOT EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT C WHERE C.UID = :ITEM_UID AND C.PARENT = :GRP)) THEN
                    INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:ITEM_UID, :GRP, COALESCE(:CHECKED, 0));
                DELETE FROM FOLDERGROUPCONTENT C
                WHERE C.UID = :ITEM_UID AND C.PARENT IN (SELECT G.UID FROM FOLDERGROUPS G
                                                         WHERE G.SZ_USER_OWNER = :ITEM_USER AND G.STYPE = 3
                                                           AND G.F_SYSTEM = 1 AND G.RTYPE <> 102);
            END
        END
END^

SET TERM ; ^
