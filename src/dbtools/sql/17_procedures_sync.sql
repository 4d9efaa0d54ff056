-- Procedures of synchronization accounts, remote folders and categories, synchronization data of items and
-- occurrences, synchronization results, and internet-calendar subscriptions.
-- A body of the form BEGIN END or BEGIN SUSPEND; END is a stub that the code calling the procedure
-- still has to fill in. Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource)
-- takes the files in name order and their statements in file order: this is the order in which a new
-- database is made.
SET TERM ^ ;

-- Sets the synchronization mode.
CREATE PROCEDURE S_S_MODE (
    F_MODE INTEGER)
AS
-- Marks the attachment as a synchronization session (F_MODE 1) or as an ordinary one (0): the mode is
-- kept as the session's context variable SYNC_MODE (RDB$GET_CONTEXT('USER_SESSION', 'SYNC_MODE')) for as
-- long as the attachment lasts; nothing is stored in the database. In mode 2 (an internet calendar written into
-- its folder) the session may write the items of read-only folders, which the internet calendars are.
BEGIN
    RDB$SET_CONTEXT('USER_SESSION', 'SYNC_MODE', COALESCE(F_MODE, 0));
END^

-- Verifies that a user may synchronize with a device type.
CREATE PROCEDURE S_V_PERMISSION (
    UID INTEGER,
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER)
AS
-- Raises INVALID_PERM when an administrator has taken from SZ_USER (NULL or empty: the current user) the right
-- to synchronize with DEVICETYPE (S_U_PERMISSION); a user without a row in S_PERMISSIONS may. UID is not used.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (EXISTS (SELECT 1 FROM S_PERMISSIONS WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE
                AND F_ACCESS = 0)) THEN
        EXCEPTION INVALID_PERM;
END^

-- Whether a user may synchronize with a device type.
CREATE PROCEDURE S_G_PERMISSION (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER)
RETURNS (
    F_ACCESS INTEGER)
AS
-- F_ACCESS 1 when SZ_USER may synchronize with DEVICETYPE: a user without a row in S_PERMISSIONS may (the
-- administrator takes the right away with S_U_PERMISSION); 0 otherwise.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    F_ACCESS = 1;
    SELECT F_ACCESS FROM S_PERMISSIONS WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE INTO :F_ACCESS;
    F_ACCESS = IIF(COALESCE(F_ACCESS, 0) = 0, 0, 1);
END^

-- Sets whether a user may synchronize with a device type.
CREATE PROCEDURE S_U_PERMISSION (
    UID INTEGER,
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    F_ACCESS INTEGER)
AS
-- Stores whether user SZ_USER may synchronize with DEVICETYPE (F_ACCESS 0 no, anything else yes), as
-- S_G_PERMISSION and S_V_PERMISSION read it. Only an administrator sets it (INVALID_PERM); a user who is not
-- registered raises INVALID_DAT. UID is not used.
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS(NULL, 2);
    IF (NOT EXISTS (SELECT 1 FROM USERS WHERE SZ_USER = :SZ_USER)) THEN
        EXCEPTION INVALID_DAT;
    UPDATE OR INSERT INTO S_PERMISSIONS (SZ_USER, DEVICETYPE, F_ACCESS)
    VALUES (:SZ_USER, COALESCE(:DEVICETYPE, 0), IIF(COALESCE(:F_ACCESS, 0) = 0, 0, 1))
    MATCHING (SZ_USER, DEVICETYPE);
END^

-- Inserts or updates a synchronization account or device of a user; returns its UID.
CREATE PROCEDURE S_U_DEVICE (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    SZ_NAME NAME255,
    SZ_ID NAME255,
    DEVICEID VARCHAR(32),
    BDATA BLOBBINARY)
RETURNS (
    UID INTEGER)
AS
-- Stores SZ_USER's (NULL or empty: the current user) account of DEVICETYPE: a user has one per type, and only
-- an administrator stores one for another user (INVALID_PERM). The row keeps its UID while DEVICEID stays the
-- same; another DEVICEID (another account) replaces the row, and the former account's remote folders, groups
-- and their synchronization data go with it (the keys cascade). A DEVICEID that another user's account of the
-- type holds raises INVALID_PERM. Texts not given are stored empty; BDATA NULL keeps the stored blob (a new row
-- gets an empty one). DT_CREATED is the creation time in UTC. UID is the account's row. A user whom an
-- administrator has taken the right to synchronize with DEVICETYPE from stores none (S_V_PERMISSION: INVALID_PERM).
DECLARE VARIABLE STORED_ID VARCHAR(32);
DECLARE VARIABLE CREATED TIMESTAMP;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE S_V_PERMISSION(NULL, SZ_USER, DEVICETYPE);
    DEVICEID = COALESCE(DEVICEID, '');
    IF (EXISTS (SELECT 1 FROM S_DEVICE WHERE DEVICEID = :DEVICEID AND DEVICETYPE = :DEVICETYPE
                AND SZ_USER <> :SZ_USER)) THEN
        EXCEPTION INVALID_PERM;
    UID = NULL;
    SELECT FIRST 1 UID, DEVICEID FROM S_DEVICE WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE ORDER BY UID
    INTO :UID, :STORED_ID;
    IF (UID IS NOT NULL AND STORED_ID <> DEVICEID) THEN
    BEGIN
        DELETE FROM S_DEVICE WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE;
        UID = NULL;
    END
    IF (UID IS NOT NULL) THEN
        UPDATE S_DEVICE SET SZ_NAME = COALESCE(:SZ_NAME, ''), SZ_ID = COALESCE(:SZ_ID, ''),
               BDATA = COALESCE(:BDATA, BDATA)
        WHERE UID = :UID;
    ELSE
    BEGIN
        IF (BDATA IS NULL) THEN
            BDATA = '';
        EXECUTE PROCEDURE G_TIMESTAMP(0) RETURNING_VALUES :CREATED;
        UID = GEN_ID(UIDGEN, 1);
        INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED)
        VALUES (:UID, :SZ_USER, :DEVICETYPE, COALESCE(:SZ_NAME, ''), COALESCE(:SZ_ID, ''), :DEVICEID, :BDATA,
                :CREATED);
    END
END^

-- Whether the current user may see and change the rows of a synchronization account.
CREATE PROCEDURE C_SYNC_ACCOUNT (
    UIDD INTEGER,
    UIDS INTEGER)
RETURNS (
    RESULT INTEGER)
AS
-- The account is UIDD, or, when UIDD is NULL, the account of remote folder UIDS. RESULT 1 when it is the current
-- user's or he is an administrator (C_PERMISSIONS_U 0x200), 0 when it is another user's; 2 when there is no such
-- account (nothing of anyone's to protect: a writer goes on and meets the keys as before).
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    OWNER = NULL;
    IF (UIDD IS NULL) THEN
        SELECT V.SZ_USER FROM S_FOLDER S JOIN S_DEVICE V ON V.UID = S.UIDD WHERE S.UIDS = :UIDS INTO :OWNER;
    ELSE
        SELECT SZ_USER FROM S_DEVICE WHERE UID = :UIDD INTO :OWNER;
    IF (OWNER IS NULL) THEN
        RESULT = 2;
    ELSE IF (OWNER = CURRENT_USER) THEN
        RESULT = 1;
    ELSE
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        RESULT = IIF(BIN_AND(RIGHTS, 512) = 0, 0, 1);
    END
END^

-- The synchronization accounts of a user.
CREATE PROCEDURE S_E_DEVICE (
    SZ_USER SYSNAME31)
RETURNS (
    UID INTEGER,
    DEVICETYPE INTEGER,
    SZ_NAME NAME255,
    SZ_ID NAME255,
    DEVICEID VARCHAR(32),
    BDATA BLOBBINARY,
    DT_CREATED TIMESTAMP)
AS
-- The S_DEVICE rows of SZ_USER (through C_ACTING_USER: a user reads his own accounts, an administrator anyone's),
-- in the order of their rows. The roles read the accounts only here: a row holds the account's address and its
-- sealed tokens.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT UID, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED FROM S_DEVICE
        WHERE SZ_USER = :SZ_USER ORDER BY UID
        INTO :UID, :DEVICETYPE, :SZ_NAME, :SZ_ID, :DEVICEID, :BDATA, :DT_CREATED
    DO
        SUSPEND;
END^

-- Stores a contact group's resource name and entity tag.
CREATE PROCEDURE S_U_MCATEGORY_ID (
    UIDS INTEGER,
    SZ_ID NAME255,
    SZ_ETAG NAME255)
AS
-- Writes SZ_ID and SZ_ETAG (NULL stays NULL) into contact group UIDS, when its account is the current user's or
-- he is an administrator (C_SYNC_ACCOUNT; INVALID_PERM otherwise). An unknown UIDS changes nothing.
DECLARE VARIABLE UIDD INTEGER;
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    UIDD = NULL;
    SELECT UIDD FROM S_MCATEGORY WHERE UIDS = :UIDS INTO :UIDD;
    IF (UIDD IS NULL) THEN
        EXIT;
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(UIDD, NULL) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXCEPTION INVALID_PERM;
    UPDATE S_MCATEGORY SET SZ_ID = :SZ_ID, SZ_ETAG = :SZ_ETAG WHERE UIDS = :UIDS;
END^

-- Deletes a remote category mapping.
CREATE PROCEDURE S_D_MCATEGORY (
    UIDS INTEGER)
AS
-- Removes contact group UIDS with its master category and the category's assignments to items (their
-- CATEGORIES rows go by the cascade), unless another group still maps the category. The group's contacts
-- folder stays with its contacts. Only the account's user or an administrator removes a group
-- (INVALID_PERM); an unknown UIDS removes nothing.
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE UIDD INTEGER;
DECLARE VARIABLE CATEGORY INTEGER;
BEGIN
    UIDD = NULL;
    SELECT UIDD, UID_CATEGORY FROM S_MCATEGORY WHERE UIDS = :UIDS INTO :UIDD, :CATEGORY;
    IF (UIDD IS NULL) THEN
        EXIT;
    OWNER = NULL;
    SELECT SZ_USER FROM S_DEVICE WHERE UID = :UIDD INTO :OWNER;
    IF (OWNER IS NULL) THEN
        EXCEPTION INVALID_DAT;
    EXECUTE PROCEDURE C_ACTING_USER(OWNER) RETURNING_VALUES :OWNER;
    DELETE FROM S_MCATEGORY WHERE UIDS = :UIDS;
    IF (CATEGORY IS NOT NULL AND NOT EXISTS (SELECT 1 FROM S_MCATEGORY WHERE UID_CATEGORY = :CATEGORY)) THEN
        DELETE FROM MCATEGORIES WHERE UID = :CATEGORY;
END^

-- Deletes the remote groups of a device.
CREATE PROCEDURE S_D_GROUPS (
    UIDD INTEGER)
AS
-- Removes every contact group of account UIDD as S_D_MCATEGORY removes one.
DECLARE VARIABLE GROUP_UIDS INTEGER;
BEGIN
    FOR SELECT UIDS FROM S_MCATEGORY WHERE UIDD = :UIDD ORDER BY UIDS INTO :GROUP_UIDS
    DO
        EXECUTE PROCEDURE S_D_MCATEGORY(GROUP_UIDS);
END^

-- Deletes a synchronization account or device of a user.
CREATE PROCEDURE S_D_DEVICE (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    UIDD INTEGER)
AS
-- Removes SZ_USER's (NULL or empty: the current user) account UIDD of DEVICETYPE, with its remote folders and
-- groups (the keys cascade) and the user's last result of the type. The local folders the account's folders and
-- groups were paired with move into the user's deleted items (D_FOLDER with FLAGS 16, which also takes them out
-- of their folder groups), so that what was synchronized can still be taken back; folders deleted already stay
-- where they are. Only an administrator removes another user's account (INVALID_PERM). A UIDD that is not the
-- user's account of the type removes no account, but the result row still goes.
DECLARE VARIABLE FOLDER INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (EXISTS (SELECT 1 FROM S_DEVICE WHERE UID = :UIDD AND SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE)) THEN
    BEGIN
        FOR SELECT F.UID FROM FOLDERS F
            WHERE F.SZ_USER_DELETED IS NULL
              AND (F.UID IN (SELECT S.UIDFOLDER FROM S_FOLDER S WHERE S.UIDD = :UIDD)
                   OR F.UID IN (SELECT M.UIDFOLDER FROM S_MCATEGORY M WHERE M.UIDD = :UIDD))
            ORDER BY F.UID DESC
            INTO :FOLDER
        DO
            IF (EXISTS (SELECT 1 FROM FOLDERS WHERE UID = :FOLDER AND SZ_USER_DELETED IS NULL)) THEN
                EXECUTE PROCEDURE D_FOLDER(FOLDER, SZ_USER, 16);
        DELETE FROM S_DEVICE WHERE UID = :UIDD;
    END
    DELETE FROM S_RESULT WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE;
END^

-- Stores the data blob of a user's account of a device type.
CREATE PROCEDURE S_U_BDATA (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    BDATA BLOBBINARY)
AS
-- Stores BDATA (NULL stored as an empty blob) as the data of SZ_USER's (NULL or empty: the current user)
-- account of DEVICETYPE. Only an administrator stores another user's (INVALID_PERM); a user without an
-- account of the type raises INVALID_DAT.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    UPDATE S_DEVICE SET BDATA = COALESCE(:BDATA, '') WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION INVALID_DAT;
END^

-- Inserts or updates a remote folder of a device mapped to a local folder; returns its identifier.
CREATE PROCEDURE S_IU_FOLDER (
    UIDD INTEGER,
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    OBJ BASEOBJTYPE,
    F_READONLY INTEGER,
    SZ_ID NAME255,
    BDATA BLOBBINARY)
RETURNS (
    UID INTEGER)
AS
-- Stores a remote folder of account UIDD (INVALID_DAT when there is none; INVALID_PERM when it is another
-- user's and the current user is no administrator). UIDS names the row to update when it is a row of that
-- account; otherwise the account's row of the same kind and remote identifier is updated, and a new row is made
-- when there is none. UIDFOLDER NULL or 0 leaves the remote folder unpaired; BDATA is stored as given (NULL for
-- the contacts). UID is the row.
DECLARE VARIABLE OWNER VARCHAR(31);
BEGIN
    OWNER = NULL;
    SELECT SZ_USER FROM S_DEVICE WHERE UID = :UIDD INTO :OWNER;
    IF (OWNER IS NULL) THEN
        EXCEPTION INVALID_DAT;
    EXECUTE PROCEDURE C_ACTING_USER(OWNER) RETURNING_VALUES :OWNER;
    IF (UIDFOLDER = 0) THEN
        UIDFOLDER = NULL;
    UID = NULL;
    SELECT UIDS FROM S_FOLDER WHERE UIDS = :UIDS AND UIDD = :UIDD INTO :UID;
    IF (UID IS NULL) THEN
        SELECT FIRST 1 UIDS FROM S_FOLDER WHERE UIDD = :UIDD AND OBJ = :OBJ AND SZ_ID = COALESCE(:SZ_ID, '')
        ORDER BY UIDS INTO :UID;
    IF (UID IS NULL) THEN
    BEGIN
        UID = GEN_ID(UIDGEN, 1);
        INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, F_READONLY, SZ_ID, BDATA)
        VALUES (:UIDD, :UID, :UIDFOLDER, :OBJ, IIF(COALESCE(:F_READONLY, 0) = 0, 0, 1), COALESCE(:SZ_ID, ''), :BDATA);
    END
    ELSE
        UPDATE S_FOLDER SET UIDFOLDER = :UIDFOLDER, OBJ = :OBJ, F_READONLY = IIF(COALESCE(:F_READONLY, 0) = 0, 0, 1),
               SZ_ID = COALESCE(:SZ_ID, ''), BDATA = :BDATA
        WHERE UIDS = :UID;
END^

-- Deletes a remote folder mapping.
CREATE PROCEDURE S_D_FOLDER (
    UIDS INTEGER)
AS
-- Removes remote folder UIDS with its synchronization data (the keys cascade); its local folder stays. Only
-- the account's user or an administrator removes it (INVALID_PERM); an unknown UIDS removes nothing.
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE UIDD INTEGER;
BEGIN
    UIDD = NULL;
    SELECT UIDD FROM S_FOLDER WHERE UIDS = :UIDS INTO :UIDD;
    IF (UIDD IS NULL) THEN
        EXIT;
    OWNER = NULL;
    SELECT SZ_USER FROM S_DEVICE WHERE UID = :UIDD INTO :OWNER;
    IF (OWNER IS NULL) THEN
        EXCEPTION INVALID_DAT;
    EXECUTE PROCEDURE C_ACTING_USER(OWNER) RETURNING_VALUES :OWNER;
    DELETE FROM S_FOLDER WHERE UIDS = :UIDS;
END^

-- The remote folder mapped to a local folder of a device.
CREATE PROCEDURE S_G_FOLDER (
    UIDD INTEGER,
    UIDFOLDER INTEGER)
RETURNS (
    UIDS INTEGER,
    OBJ INTEGER,
    F_READONLY INTEGER,
    SZ_ID NAME255,
    SZ_NAME NAME255,
    BDATA BLOBBINARY)
AS
-- The remote folder of account UIDD that is paired with local folder UIDFOLDER, with the local folder's
-- name as SZ_NAME: one row, or none when the folder is not synchronized with the account (EXECUTE
-- PROCEDURE then answers NULLs).
BEGIN
    UIDS = NULL;
    SELECT FIRST 1 S.UIDS, S.OBJ, S.F_READONLY, S.SZ_ID, F.SZ_NAME, S.BDATA
    FROM S_FOLDER S LEFT JOIN FOLDERS F ON F.UID = S.UIDFOLDER
    WHERE S.UIDD = :UIDD AND S.UIDFOLDER = :UIDFOLDER
    ORDER BY S.UIDS
    INTO :UIDS, :OBJ, :F_READONLY, :SZ_ID, :SZ_NAME, :BDATA;
    IF (UIDS IS NOT NULL) THEN
        SUSPEND;
END^

-- The remote folders of a device.
CREATE PROCEDURE S_E_FOLDER (
    UIDD INTEGER)
RETURNS (
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    OBJ INTEGER,
    F_READONLY INTEGER,
    SZ_ID NAME255,
    BDATA BLOBBINARY)
AS
-- The remote folders of account UIDD in the order they were first stored; UIDFOLDER is NULL for an unpaired
-- one and BDATA NULL for the contacts. Another user's account gives nothing (C_SYNC_ACCOUNT).
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(UIDD, NULL) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXIT;
    FOR SELECT UIDS, UIDFOLDER, OBJ, F_READONLY, SZ_ID, BDATA FROM S_FOLDER WHERE UIDD = :UIDD ORDER BY UIDS
        INTO :UIDS, :UIDFOLDER, :OBJ, :F_READONLY, :SZ_ID, :BDATA
    DO
        SUSPEND;
END^

-- Inserts or updates an internet-calendar subscription; returns its identifier.
CREATE PROCEDURE S_IU_ICAL_FOLDER (
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    SZ_ID TEXT1023,
    SZ_NAME NAME255,
    SZ_DESC NAME255,
    SZ_ETAG NAME255,
    DT_SYNC_HH TIMESTAMP,
    SPAN_UPDATE DOUBLE PRECISION,
    SPAN_DEFAULT DOUBLE PRECISION,
    F_ATTACH INTEGER)
RETURNS (
    UID INTEGER)
AS
-- Stores the subscription of folder UIDFOLDER once C_PERMISSIONS_O lets the current user change the folder
-- (INVALID_DAT for a missing folder, INVALID_PERM for another user's unless he is an administrator). A folder
-- has one subscription: UIDS names it; when UIDS is 0, NULL or unknown the folder's own subscription takes the
-- values, and a folder without one gets a new one. Texts not given are stored empty. UID is the subscription.
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_O(NULL, UIDFOLDER, 1);
    UID = NULL;
    SELECT UIDS FROM S_ICAL_FOLDER WHERE UIDS = :UIDS INTO :UID;
    IF (UID IS NULL) THEN
        SELECT FIRST 1 UIDS FROM S_ICAL_FOLDER WHERE UIDFOLDER = :UIDFOLDER ORDER BY UIDS INTO :UID;
    IF (UID IS NULL) THEN
    BEGIN
        UID = GEN_ID(UIDGEN, 1);
        INSERT INTO S_ICAL_FOLDER (UIDS, UIDFOLDER, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, SPAN_UPDATE,
                                   SPAN_DEFAULT, F_ATTACH)
        VALUES (:UID, :UIDFOLDER, COALESCE(:SZ_ID, ''), COALESCE(:SZ_NAME, ''), COALESCE(:SZ_DESC, ''),
                COALESCE(:SZ_ETAG, ''), COALESCE(:DT_SYNC_HH, CAST('1899-12-30 00:00:00' AS TIMESTAMP)),
                COALESCE(:SPAN_UPDATE, 0), COALESCE(:SPAN_DEFAULT, 0), :F_ATTACH);
    END
    ELSE
        UPDATE S_ICAL_FOLDER SET UIDFOLDER = :UIDFOLDER, SZ_ID = COALESCE(:SZ_ID, ''), SZ_NAME = COALESCE(:SZ_NAME, ''),
               SZ_DESC = COALESCE(:SZ_DESC, ''), SZ_ETAG = COALESCE(:SZ_ETAG, ''),
               DT_SYNC_HH = COALESCE(:DT_SYNC_HH, CAST('1899-12-30 00:00:00' AS TIMESTAMP)),
               SPAN_UPDATE = COALESCE(:SPAN_UPDATE, 0), SPAN_DEFAULT = COALESCE(:SPAN_DEFAULT, 0), F_ATTACH = :F_ATTACH
        WHERE UIDS = :UID;
END^

-- The internet-calendar subscription of a folder.
CREATE PROCEDURE S_G_ICAL_FOLDER (
    UIDFOLDER INTEGER)
RETURNS (
    UIDS INTEGER,
    SZ_ID TEXT1023,
    SZ_NAME NAME255,
    SZ_DESC NAME255,
    SZ_ETAG NAME255,
    DT_SYNC_HH TIMESTAMP,
    SPAN_UPDATE DOUBLE PRECISION,
    SPAN_DEFAULT DOUBLE PRECISION,
    F_ATTACH INTEGER)
AS
-- The subscription of folder UIDFOLDER; every output is NULL when the folder has none. Times are UTC. A
-- subscription belongs to its folder's owner: another user's is answered as none unless the current user is an
-- administrator (the address of a private feed holds its secret).
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    OWNER = NULL;
    SELECT SZ_USER_OWNER FROM FOLDERS WHERE UID = :UIDFOLDER INTO :OWNER;
    IF (OWNER IS DISTINCT FROM CURRENT_USER) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            EXIT;
    END
    SELECT FIRST 1 UIDS, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, SPAN_UPDATE, SPAN_DEFAULT, F_ATTACH
    FROM S_ICAL_FOLDER WHERE UIDFOLDER = :UIDFOLDER ORDER BY UIDS
    INTO :UIDS, :SZ_ID, :SZ_NAME, :SZ_DESC, :SZ_ETAG, :DT_SYNC_HH, :SPAN_UPDATE, :SPAN_DEFAULT, :F_ATTACH;
END^

-- The internet-calendar subscriptions of the user.
CREATE PROCEDURE S_E_ICAL_FOLDER (
    SZ_USER SYSNAME31)
RETURNS (
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    SZ_ID TEXT1023,
    SZ_NAME NAME255,
    SZ_DESC NAME255,
    SZ_ETAG NAME255,
    DT_SYNC_HH TIMESTAMP,
    SPAN_UPDATE DOUBLE PRECISION,
    SPAN_DEFAULT DOUBLE PRECISION,
    F_ATTACH INTEGER)
AS
-- The subscriptions of the folders SZ_USER owns, oldest first. Times are UTC.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT S.UIDS, S.UIDFOLDER, S.SZ_ID, S.SZ_NAME, S.SZ_DESC, S.SZ_ETAG, S.DT_SYNC_HH, S.SPAN_UPDATE,
               S.SPAN_DEFAULT, S.F_ATTACH
        FROM S_ICAL_FOLDER S JOIN FOLDERS F ON F.UID = S.UIDFOLDER
        WHERE F.SZ_USER_OWNER = :SZ_USER
        ORDER BY S.UIDS
        INTO :UIDS, :UIDFOLDER, :SZ_ID, :SZ_NAME, :SZ_DESC, :SZ_ETAG, :DT_SYNC_HH, :SPAN_UPDATE, :SPAN_DEFAULT,
             :F_ATTACH
    DO
        SUSPEND;
END^

-- Inserts a remote category of a device and maps it to a local category; returns the mapping and category.
CREATE PROCEDURE S_I_MCATEGORY (
    SZ_USER SYSNAME31,
    UIDD INTEGER,
    F_SYSTEM BOOL,
    SZ_ID NAME255,
    SZ_NAME NAME255,
    SZ_ETAG NAME255)
RETURNS (
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    UIDR INTEGER,
    SZ_CATEGORY NAME63)
AS
-- Stores contact group SZ_ID of account UIDD for SZ_USER (NULL or empty: the current user; INVALID_DAT without
-- the account, INVALID_PERM when it is another user's and the current user is no administrator). The group is
-- paired with a hidden contact category of its name (cut to 63 characters; one of that name is shared, made
-- when there is none) and, when the account's contacts are paired with a local folder, with a contacts folder
-- of its name below that one (an existing folder of that name there is taken). A group stored before is
-- answered as it is. Returns the group's row, its folder (NULL without one), its category and the category's
-- name. SZ_ETAG is stored empty rather than NULL.
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE CONTACTS INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    OWNER = NULL;
    SELECT SZ_USER FROM S_DEVICE WHERE UID = :UIDD INTO :OWNER;
    IF (OWNER IS NULL) THEN
        EXCEPTION INVALID_DAT;
    EXECUTE PROCEDURE C_ACTING_USER(OWNER) RETURNING_VALUES :OWNER;
    SZ_ID = COALESCE(SZ_ID, '');
    SZ_NAME = COALESCE(SZ_NAME, '');
    UIDS = NULL;
    SELECT FIRST 1 M.UIDS, M.UIDFOLDER, M.UID_CATEGORY, C.SZ_CATEGORY
    FROM S_MCATEGORY M LEFT JOIN MCATEGORIES C ON C.UID = M.UID_CATEGORY
    WHERE M.UIDD = :UIDD AND M.SZ_ID = :SZ_ID ORDER BY M.UIDS
    INTO :UIDS, :UIDFOLDER, :UIDR, :SZ_CATEGORY;
    IF (UIDS IS NOT NULL) THEN
        EXIT;

    SZ_CATEGORY = SUBSTRING(IIF(TRIM(SZ_NAME) = '', SZ_ID, SZ_NAME) FROM 1 FOR 63);
    UIDR = NULL;
    SELECT UID FROM MCATEGORIES WHERE SZ_CATEGORY = :SZ_CATEGORY AND F_HIDDEN = 1 INTO :UIDR;
    IF (UIDR IS NULL) THEN
        INSERT INTO MCATEGORIES (SZ_USER, SZ_CATEGORY, F_HIDDEN, F_CONTACT, F_EVENT, F_NOTE, F_TASK, SZ_USER_OWNER)
        VALUES (:SZ_USER, :SZ_CATEGORY, 1, 1, 0, 0, 0, :SZ_USER)
        RETURNING UID INTO :UIDR;

    UIDFOLDER = NULL;
    CONTACTS = NULL;
    SELECT FIRST 1 UIDFOLDER FROM S_FOLDER WHERE UIDD = :UIDD AND OBJ = 4 AND UIDFOLDER IS NOT NULL ORDER BY UIDS
    INTO :CONTACTS;
    IF (CONTACTS IS NOT NULL) THEN
    BEGIN
        SELECT FIRST 1 T.UID FROM FOLDERTREE T JOIN FOLDERS F ON F.UID = T.UID
        WHERE T.PARENT = :CONTACTS AND UPPER(F.SZ_NAME) = UPPER(:SZ_CATEGORY) ORDER BY T.UID
        INTO :UIDFOLDER;
        IF (UIDFOLDER IS NULL) THEN
            EXECUTE PROCEDURE I_FOLDER(SZ_USER, CONTACTS, 4, 0, SZ_CATEGORY, 0) RETURNING_VALUES :UIDFOLDER;
    END

    UIDS = GEN_ID(UIDGEN, 1);
    INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, UID_CATEGORY, F_SYSTEM, SZ_ID, SZ_NAME, SZ_ETAG)
    VALUES (:UIDD, :UIDS, :UIDFOLDER, :UIDR, IIF(COALESCE(:F_SYSTEM, 0) = 0, 0, 1), :SZ_ID, :SZ_NAME,
            COALESCE(:SZ_ETAG, ''));
END^

-- Updates a remote category mapping; returns the mapping and category.
CREATE PROCEDURE S_U_MCATEGORY (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    SZ_NAME NAME255,
    SZ_ETAG NAME255)
RETURNS (
    UIDD INTEGER,
    UIDFOLDER INTEGER,
    UIDR INTEGER,
    SZ_TEXT NAME63)
AS
-- Renames contact group UIDS and its master category (cut to 63 characters; an empty name keeps the
-- category's) and stores SZ_ETAG (empty rather than NULL). Answers the group's account, folder, category
-- and the category's name. Only the account's user or an administrator changes a group (INVALID_PERM); an
-- unknown UIDS raises INVALID_DAT. A category name another category holds already keeps the old name.
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE NEW_NAME VARCHAR(63);
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    UIDD = NULL;
    SELECT UIDD, UIDFOLDER, UID_CATEGORY FROM S_MCATEGORY WHERE UIDS = :UIDS INTO :UIDD, :UIDFOLDER, :UIDR;
    IF (UIDD IS NULL) THEN
        EXCEPTION INVALID_DAT;
    OWNER = NULL;
    SELECT SZ_USER FROM S_DEVICE WHERE UID = :UIDD INTO :OWNER;
    EXECUTE PROCEDURE C_ACTING_USER(OWNER) RETURNING_VALUES :OWNER;
    UPDATE S_MCATEGORY SET SZ_NAME = COALESCE(:SZ_NAME, SZ_NAME), SZ_ETAG = COALESCE(:SZ_ETAG, '')
    WHERE UIDS = :UIDS;
    NEW_NAME = SUBSTRING(TRIM(COALESCE(SZ_NAME, '')) FROM 1 FOR 63);
    IF (UIDR IS NOT NULL AND NEW_NAME <> '' AND
        NOT EXISTS (SELECT 1 FROM MCATEGORIES WHERE SZ_CATEGORY = :NEW_NAME AND UID <> :UIDR)) THEN
        UPDATE MCATEGORIES SET SZ_CATEGORY = :NEW_NAME WHERE UID = :UIDR;
    SZ_TEXT = NULL;
    SELECT SZ_CATEGORY FROM MCATEGORIES WHERE UID = :UIDR INTO :SZ_TEXT;
END^

-- The remote categories of a device with their local categories.
CREATE PROCEDURE S_E_MCATEGORY (
    UIDD INTEGER)
RETURNS (
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    UID_CATEGORY INTEGER,
    F_SYSTEM BOOL,
    SZ_ID NAME255,
    SZ_ETAG NAME255,
    SZ_NAME NAME255,
    SZ_CATEGORY NAME63,
    DT_MODIFIED TIMESTAMP)
AS
-- The contact groups of account UIDD in the order they were stored, with the name of each one's category (NULL
-- without one) and the category's modification time (UTC; NULL without a category). Another user's account gives
-- nothing (C_SYNC_ACCOUNT).
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(UIDD, NULL) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXIT;
    FOR SELECT M.UIDS, M.UIDFOLDER, M.UID_CATEGORY, M.F_SYSTEM, M.SZ_ID, M.SZ_ETAG, M.SZ_NAME, C.SZ_CATEGORY,
               C.DT_MODIFIED
        FROM S_MCATEGORY M LEFT JOIN MCATEGORIES C ON C.UID = M.UID_CATEGORY
        WHERE M.UIDD = :UIDD
        ORDER BY M.UIDS
        INTO :UIDS, :UIDFOLDER, :UID_CATEGORY, :F_SYSTEM, :SZ_ID, :SZ_ETAG, :SZ_NAME, :SZ_CATEGORY, :DT_MODIFIED
    DO
        SUSPEND;
END^

-- The local categories of a folder not yet mapped.
CREATE PROCEDURE S_E_NCATEGORY (
    UIDFOLDER INTEGER)
RETURNS (
    UID_CATEGORY INTEGER,
    SZ_CATEGORY NAME63)
AS
-- The categories that items of folder UIDFOLDER carry and that no contact group maps, by name.
BEGIN
    FOR SELECT M.UID, M.SZ_CATEGORY FROM MCATEGORIES M
        WHERE EXISTS (SELECT 1 FROM FOLDERCONTENT FC JOIN CATEGORIES C ON C.UID = FC.UID
                      WHERE FC.UIDFOLDER = :UIDFOLDER AND C.UID_CATEGORY = M.UID)
          AND NOT EXISTS (SELECT 1 FROM S_MCATEGORY S WHERE S.UID_CATEGORY = M.UID)
        ORDER BY M.SZ_CATEGORY
        INTO :UID_CATEGORY, :SZ_CATEGORY
    DO
        SUSPEND;
END^

-- Stores the synchronization state of a remote folder; returns the computer-side time.
CREATE PROCEDURE S_U_INFO (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    UIDS INTEGER,
    F_DIRECTION INTEGER,
    F_MODE INTEGER,
    S_ALL INTEGER,
    ETAG NAME255,
    TOKEN NAME255,
    DT_SYNC_HH TIMESTAMP,
    DT_SYNC_DB TIMESTAMP)
RETURNS (
    DT_SYNC_PC TIMESTAMP)
AS
-- Stores the state of remote folder UIDS after a run and answers the local time mark (now, UTC), which
-- is also stored as DT_SYNC_PC. The folder must belong to SZ_USER's account of DEVICETYPE (INVALID_DAT
-- otherwise), so that a run never writes another account's state; nor may a user whom an administrator has
-- taken the right to synchronize with DEVICETYPE from (S_V_PERMISSION: INVALID_PERM).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE S_V_PERMISSION(NULL, SZ_USER, DEVICETYPE);
    IF (NOT EXISTS (SELECT 1 FROM S_FOLDER S JOIN S_DEVICE D ON D.UID = S.UIDD
                    WHERE S.UIDS = :UIDS AND D.SZ_USER = :SZ_USER AND D.DEVICETYPE = :DEVICETYPE)) THEN
        EXCEPTION INVALID_DAT;
    EXECUTE PROCEDURE G_TIMESTAMP(0) RETURNING_VALUES :DT_SYNC_PC;
    UPDATE OR INSERT INTO S_INFO (UIDS, F_DIRECTION, F_MODE, S_ALL, ETAG, TOKEN, DT_SYNC_HH, DT_SYNC_PC, DT_SYNC_DB)
    VALUES (:UIDS, COALESCE(:F_DIRECTION, 0), COALESCE(:F_MODE, 0), COALESCE(:S_ALL, 0), :ETAG, :TOKEN,
            :DT_SYNC_HH, :DT_SYNC_PC, :DT_SYNC_DB)
    MATCHING (UIDS);
END^

-- The contacts of a folder with their synchronization data and the source and action on each side.
CREATE PROCEDURE S_E_CONTACTS (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    FLAGS INTEGER)
RETURNS (
    UID INTEGER,
    FLAG_ACCESS INTEGER,
    UIDR INTEGER,
    GUIDR GUID250,
    GUID GUID250,
    ETAG GUID250,
    STAMP2 INTEGER,
    DT_MODIFIED1 TIMESTAMP,
    DT_MODIFIED2 TIMESTAMP,
    CREC INTEGER,
    CNOT INTEGER,
    URL_PHOTO NAME255,
    F_EXTRA INTEGER,
    F_SOURCE_PC INTEGER,
    F_SOURCE_HH INTEGER,
    F_ACTION_PC INTEGER,
    F_ACTION_HH INTEGER)
AS
-- The local change detection of the synchronization. Rows, items first (by UID), then bindings:
--  * every item of kind 4 in folder UIDFOLDER that SZ_USER may see (not in the deleted items; another
--    user's private item is left out), joined to its binding row of S_DATA (UIDS, UID);
--    F_SOURCE_PC 1 new: no binding row; 2 changed: BASE.DT_MODIFIED a millisecond or more later than the
--    binding's DT_MODIFIED1 (the library keeps times to the millisecond);
--    4 unchanged otherwise;
--  * every binding row of UIDS whose item is no longer in the folder (removed, moved away or into the
--    deleted items): F_SOURCE_PC 3, UID 0, the binding's own DT_MODIFIED1.
-- FLAGS 1 gives every row; FLAGS 0 and 2 leave out the unchanged ones (4). DT_MODIFIED1 is the item's
-- current modification time (UTC), the value the library writes back into the binding. F_SOURCE_HH and
-- F_ACTION_PC start at 0; F_ACTION_HH is 13 for a binding marked deleted on the remote side (F_EXTRA bit
-- 0x10000000), else 0. The matching S_G_*_CHANGED answers 1 exactly when FLAGS 0 would give a row.
DECLARE VARIABLE BOUND INTEGER;
DECLARE VARIABLE BOUND_MODIFIED TIMESTAMP;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    F_SOURCE_HH = 0;
    F_ACTION_PC = 0;
    FOR SELECT B.UID, B.FLAG_ACCESS, B.GUID, B.DT_MODIFIED, D.UIDR, D.GUIDR, D.STAMP2, D.DT_MODIFIED1,
               D.DT_MODIFIED2, D.ETAG, D.CREC, D.CNOT, D.URL_PHOTO, D.F_EXTRA
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
        LEFT JOIN S_DATA D ON D.UIDS = :UIDS AND D.UID = B.UID
        WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = 4 AND B.SZ_USER_DELETED IS NULL
          AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        ORDER BY B.UID
        INTO :UID, :FLAG_ACCESS, :GUID, :DT_MODIFIED1, :BOUND, :GUIDR, :STAMP2, :BOUND_MODIFIED,
             :DT_MODIFIED2, :ETAG, :CREC, :CNOT, :URL_PHOTO, :F_EXTRA
    DO
    BEGIN
        IF (BOUND IS NULL) THEN
        BEGIN
            F_SOURCE_PC = 1;
            UIDR = 0;
            GUIDR = '';
            STAMP2 = 0;
            DT_MODIFIED2 = NULL;
            ETAG = NULL;
            CREC = 0;
            CNOT = 0;
            URL_PHOTO = NULL;
            F_EXTRA = 0;
        END
        ELSE
        BEGIN
            UIDR = BOUND;
            F_SOURCE_PC = IIF(DATEDIFF(MILLISECOND FROM BOUND_MODIFIED TO DT_MODIFIED1) > 0, 2, 4);
        END
        F_ACTION_HH = IIF(BIN_AND(COALESCE(F_EXTRA, 0), 268435456) <> 0, 13, 0);
        IF (F_SOURCE_PC <> 4 OR FLAGS = 1) THEN
            SUSPEND;
    END

    FOR SELECT D.UIDR, D.GUIDR, D.GUID, D.STAMP2, D.DT_MODIFIED1, D.DT_MODIFIED2, D.ETAG, D.CREC, D.CNOT, D.URL_PHOTO, D.F_EXTRA
        FROM S_DATA D
        WHERE D.UIDS = :UIDS
          AND NOT EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                          WHERE C.UID = D.UID AND C.UIDFOLDER = :UIDFOLDER AND B.SZ_USER_DELETED IS NULL)
        ORDER BY D.UIDR
        INTO :UIDR, :GUIDR, :GUID, :STAMP2, :DT_MODIFIED1, :DT_MODIFIED2, :ETAG, :CREC, :CNOT, :URL_PHOTO, :F_EXTRA
    DO
    BEGIN
        UID = 0;
        FLAG_ACCESS = 0;
        F_SOURCE_PC = 3;
        F_ACTION_HH = IIF(BIN_AND(COALESCE(F_EXTRA, 0), 268435456) <> 0, 13, 0);
        SUSPEND;
    END
END^

-- The events of a folder with their synchronization data and the source and action on each side.
CREATE PROCEDURE S_E_EVENTS (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    FLAGS INTEGER)
RETURNS (
    UID INTEGER,
    FLAG_ACCESS INTEGER,
    UIDR INTEGER,
    GUIDR GUID250,
    GUID GUID250,
    ETAG GUID250,
    STAMP2 INTEGER,
    DT_MODIFIED1 TIMESTAMP,
    DT_MODIFIED2 TIMESTAMP,
    CRIT INTEGER,
    CREC INTEGER,
    CREM INTEGER,
    CNOT INTEGER,
    F_EXTRA INTEGER,
    SEQNUM INTEGER,
    COLOR_ID INTEGER,
    F_SOURCE_PC INTEGER,
    F_SOURCE_HH INTEGER,
    F_ACTION_PC INTEGER,
    F_ACTION_HH INTEGER)
AS
-- The local change detection of the synchronization. Rows, items first (by UID), then bindings:
--  * every item of kind 3 in folder UIDFOLDER that SZ_USER may see (not in the deleted items; another
--    user's private item is left out), joined to its binding row of S_DATA (UIDS, UID);
--    F_SOURCE_PC 1 new: no binding row; 2 changed: BASE.DT_MODIFIED a millisecond or more later than the
--    binding's DT_MODIFIED1 (the library keeps times to the millisecond);
--    4 unchanged otherwise;
--  * every binding row of UIDS whose item is no longer in the folder (removed, moved away or into the
--    deleted items): F_SOURCE_PC 3, UID 0, the binding's own DT_MODIFIED1.
-- FLAGS 1 gives every row; FLAGS 0 and 2 leave out the unchanged ones (4). DT_MODIFIED1 is the item's
-- current modification time (UTC), the value the library writes back into the binding. F_SOURCE_HH and
-- F_ACTION_PC start at 0; F_ACTION_HH is 13 for a binding marked deleted on the remote side (F_EXTRA bit
-- 0x10000000), else 0. The matching S_G_*_CHANGED answers 1 exactly when FLAGS 0 would give a row.
DECLARE VARIABLE BOUND INTEGER;
DECLARE VARIABLE BOUND_MODIFIED TIMESTAMP;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    F_SOURCE_HH = 0;
    F_ACTION_PC = 0;
    FOR SELECT B.UID, B.FLAG_ACCESS, B.GUID, B.DT_MODIFIED, D.UIDR, D.GUIDR, D.STAMP2, D.DT_MODIFIED1,
               D.DT_MODIFIED2, D.ETAG, D.CRIT, D.CREC, D.CREM, D.CNOT, D.F_EXTRA, D.SEQNUM, D.COLOR_ID
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
        LEFT JOIN S_DATA D ON D.UIDS = :UIDS AND D.UID = B.UID
        WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = 3 AND B.SZ_USER_DELETED IS NULL
          AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        ORDER BY B.UID
        INTO :UID, :FLAG_ACCESS, :GUID, :DT_MODIFIED1, :BOUND, :GUIDR, :STAMP2, :BOUND_MODIFIED,
             :DT_MODIFIED2, :ETAG, :CRIT, :CREC, :CREM, :CNOT, :F_EXTRA, :SEQNUM, :COLOR_ID
    DO
    BEGIN
        IF (BOUND IS NULL) THEN
        BEGIN
            F_SOURCE_PC = 1;
            UIDR = 0;
            GUIDR = '';
            STAMP2 = 0;
            DT_MODIFIED2 = NULL;
            ETAG = NULL;
            CRIT = 0;
            CREC = 0;
            CREM = 0;
            CNOT = 0;
            F_EXTRA = 0;
            SEQNUM = 0;
            COLOR_ID = 0;
        END
        ELSE
        BEGIN
            UIDR = BOUND;
            F_SOURCE_PC = IIF(DATEDIFF(MILLISECOND FROM BOUND_MODIFIED TO DT_MODIFIED1) > 0, 2, 4);
        END
        F_ACTION_HH = IIF(BIN_AND(COALESCE(F_EXTRA, 0), 268435456) <> 0, 13, 0);
        IF (F_SOURCE_PC <> 4 OR FLAGS = 1) THEN
            SUSPEND;
    END

    FOR SELECT D.UIDR, D.GUIDR, D.GUID, D.STAMP2, D.DT_MODIFIED1, D.DT_MODIFIED2, D.ETAG, D.CRIT, D.CREC, D.CREM, D.CNOT, D.F_EXTRA, D.SEQNUM, D.COLOR_ID
        FROM S_DATA D
        WHERE D.UIDS = :UIDS
          AND NOT EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                          WHERE C.UID = D.UID AND C.UIDFOLDER = :UIDFOLDER AND B.SZ_USER_DELETED IS NULL)
        ORDER BY D.UIDR
        INTO :UIDR, :GUIDR, :GUID, :STAMP2, :DT_MODIFIED1, :DT_MODIFIED2, :ETAG, :CRIT, :CREC, :CREM, :CNOT, :F_EXTRA, :SEQNUM, :COLOR_ID
    DO
    BEGIN
        UID = 0;
        FLAG_ACCESS = 0;
        F_SOURCE_PC = 3;
        F_ACTION_HH = IIF(BIN_AND(COALESCE(F_EXTRA, 0), 268435456) <> 0, 13, 0);
        SUSPEND;
    END
END^

-- The tasks of a folder with their synchronization data and the source and action on each side.
CREATE PROCEDURE S_E_TASKS (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    FLAGS INTEGER)
RETURNS (
    UID INTEGER,
    FLAG_ACCESS INTEGER,
    UIDR INTEGER,
    GUIDR GUID250,
    GUID GUID250,
    STAMP2 INTEGER,
    DT_MODIFIED1 TIMESTAMP,
    DT_MODIFIED2 TIMESTAMP,
    CRIT INTEGER,
    CNOT INTEGER,
    F_EXTRA INTEGER,
    F_SOURCE_PC INTEGER,
    F_SOURCE_HH INTEGER,
    F_ACTION_PC INTEGER,
    F_ACTION_HH INTEGER)
AS
-- The local change detection of the synchronization. Rows, items first (by UID), then bindings:
--  * every item of kind 6 in folder UIDFOLDER that SZ_USER may see (not in the deleted items; another
--    user's private item is left out), joined to its binding row of S_DATA (UIDS, UID);
--    F_SOURCE_PC 1 new: no binding row; 2 changed: BASE.DT_MODIFIED a millisecond or more later than the
--    binding's DT_MODIFIED1 (the library keeps times to the millisecond);
--    4 unchanged otherwise;
--  * every binding row of UIDS whose item is no longer in the folder (removed, moved away or into the
--    deleted items): F_SOURCE_PC 3, UID 0, the binding's own DT_MODIFIED1.
-- FLAGS 1 gives every row; FLAGS 0 and 2 leave out the unchanged ones (4). DT_MODIFIED1 is the item's
-- current modification time (UTC), the value the library writes back into the binding. F_SOURCE_HH and
-- F_ACTION_PC start at 0; F_ACTION_HH is 13 for a binding marked deleted on the remote side (F_EXTRA bit
-- 0x10000000), else 0. The matching S_G_*_CHANGED answers 1 exactly when FLAGS 0 would give a row.
DECLARE VARIABLE BOUND INTEGER;
DECLARE VARIABLE BOUND_MODIFIED TIMESTAMP;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    F_SOURCE_HH = 0;
    F_ACTION_PC = 0;
    FOR SELECT B.UID, B.FLAG_ACCESS, B.GUID, B.DT_MODIFIED, D.UIDR, D.GUIDR, D.STAMP2, D.DT_MODIFIED1,
               D.DT_MODIFIED2, D.CRIT, D.CNOT, D.F_EXTRA
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
        LEFT JOIN S_DATA D ON D.UIDS = :UIDS AND D.UID = B.UID
        WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = 6 AND B.SZ_USER_DELETED IS NULL
          AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        ORDER BY B.UID
        INTO :UID, :FLAG_ACCESS, :GUID, :DT_MODIFIED1, :BOUND, :GUIDR, :STAMP2, :BOUND_MODIFIED,
             :DT_MODIFIED2, :CRIT, :CNOT, :F_EXTRA
    DO
    BEGIN
        IF (BOUND IS NULL) THEN
        BEGIN
            F_SOURCE_PC = 1;
            UIDR = 0;
            GUIDR = '';
            STAMP2 = 0;
            DT_MODIFIED2 = NULL;
            CRIT = 0;
            CNOT = 0;
            F_EXTRA = 0;
        END
        ELSE
        BEGIN
            UIDR = BOUND;
            F_SOURCE_PC = IIF(DATEDIFF(MILLISECOND FROM BOUND_MODIFIED TO DT_MODIFIED1) > 0, 2, 4);
        END
        F_ACTION_HH = IIF(BIN_AND(COALESCE(F_EXTRA, 0), 268435456) <> 0, 13, 0);
        IF (F_SOURCE_PC <> 4 OR FLAGS = 1) THEN
            SUSPEND;
    END

    FOR SELECT D.UIDR, D.GUIDR, D.GUID, D.STAMP2, D.DT_MODIFIED1, D.DT_MODIFIED2, D.CRIT, D.CNOT, D.F_EXTRA
        FROM S_DATA D
        WHERE D.UIDS = :UIDS
          AND NOT EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                          WHERE C.UID = D.UID AND C.UIDFOLDER = :UIDFOLDER AND B.SZ_USER_DELETED IS NULL)
        ORDER BY D.UIDR
        INTO :UIDR, :GUIDR, :GUID, :STAMP2, :DT_MODIFIED1, :DT_MODIFIED2, :CRIT, :CNOT, :F_EXTRA
    DO
    BEGIN
        UID = 0;
        FLAG_ACCESS = 0;
        F_SOURCE_PC = 3;
        F_ACTION_HH = IIF(BIN_AND(COALESCE(F_EXTRA, 0), 268435456) <> 0, 13, 0);
        SUSPEND;
    END
END^

-- The reminders of the events of a subscribed internet calendar.
CREATE PROCEDURE S_E_ICAL_REMINDERS (
    SZ_USER SYSNAME31,
    UIDFOLDER INTEGER)
RETURNS (
    UID INTEGER,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    NOTES_MAX TEXTMAX,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    BIN_TZE BLOBBINARY,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    FLAG_DONT_SHOW_IF_OVER BOOL,
    FLAG_SNOOZED BOOL,
    SNOOZE_SPAN DOUBLE PRECISION,
    DT_REMINDER_REAL TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    DT_INSTANCE_START TIMESTAMP,
    DT_REMINDER_LATEST TIMESTAMP)
AS
-- The events of folder UIDFOLDER with what tells their content apart (name, location, notes as text, times,
-- zones, pattern) and SZ_USER's reminder of each (the reminder columns NULL without one), so that a re-import
-- can give every event its former reminder. Other users' private events are left out. Times as stored:
-- timed start and end in UTC, all-day dates, recurrence dates and reminder times local.
DECLARE VARIABLE TB BLOB SUB_TYPE 1;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT E.UID, E.SZ_NAME, E.SZ_LOCATION, E.NOTES_TB, E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.BIN_TZE,
               E.RECUR_FLAGS, E.RECUR_WEEK_START, E.RECUR_SPAN, E.RECUR_DAY, E.RECUR_START, E.RECUR_END_COUNT,
               E.RECUR_END, R.FLAG_DONT_SHOW_IF_OVER, R.FLAG_SNOOZED, R.SNOOZE_SPAN, R.DT_REMINDER_REAL,
               R.DT_INSTANCE, R.DT_INSTANCE_START, R.DT_REMINDER_LATEST
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID JOIN EVENTS E ON E.UID = C.UID
        LEFT JOIN REMINDERS R ON R.UID = C.UID AND R.SZ_USER = :SZ_USER
        WHERE C.UIDFOLDER = :UIDFOLDER AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        ORDER BY C.UID
        INTO :UID, :SZ_NAME, :SZ_LOCATION, :TB, :ALLDAY, :DT_START, :DT_END, :BIN_TZS, :BIN_TZE, :RECUR_FLAGS,
             :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END,
             :FLAG_DONT_SHOW_IF_OVER, :FLAG_SNOOZED, :SNOOZE_SPAN, :DT_REMINDER_REAL, :DT_INSTANCE,
             :DT_INSTANCE_START, :DT_REMINDER_LATEST
    DO
    BEGIN
        NOTES_MAX = CAST(SUBSTRING(TB FROM 1 FOR 8191) AS VARCHAR(8191));
        SUSPEND;
    END
END^

-- Whether contacts of a folder changed since the last synchronization.
CREATE PROCEDURE S_G_CONTACTS_CHANGED (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER)
RETURNS (
    RESULT INTEGER)
AS
-- RESULT 1 exactly when S_E_CONTACTS with FLAGS 0 would give a row for the folder (the rules are written
-- there), else 0.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    RESULT = 0;
    IF (EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                LEFT JOIN S_DATA D ON D.UIDS = :UIDS AND D.UID = B.UID
                WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = 4 AND B.SZ_USER_DELETED IS NULL
                  AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
                  AND (D.UIDR IS NULL OR DATEDIFF(MILLISECOND FROM D.DT_MODIFIED1 TO B.DT_MODIFIED) > 0))
        OR EXISTS (SELECT 1 FROM S_DATA D WHERE D.UIDS = :UIDS
                   AND NOT EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                                   WHERE C.UID = D.UID AND C.UIDFOLDER = :UIDFOLDER
                                     AND B.SZ_USER_DELETED IS NULL))) THEN
        RESULT = 1;
END^

-- Whether events of a folder changed since the last synchronization.
CREATE PROCEDURE S_G_EVENTS_CHANGED (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER)
RETURNS (
    RESULT INTEGER)
AS
-- RESULT 1 exactly when S_E_EVENTS with FLAGS 0 would give a row for the folder (the rules are written
-- there), else 0.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    RESULT = 0;
    IF (EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                LEFT JOIN S_DATA D ON D.UIDS = :UIDS AND D.UID = B.UID
                WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = 3 AND B.SZ_USER_DELETED IS NULL
                  AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
                  AND (D.UIDR IS NULL OR DATEDIFF(MILLISECOND FROM D.DT_MODIFIED1 TO B.DT_MODIFIED) > 0))
        OR EXISTS (SELECT 1 FROM S_DATA D WHERE D.UIDS = :UIDS
                   AND NOT EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                                   WHERE C.UID = D.UID AND C.UIDFOLDER = :UIDFOLDER
                                     AND B.SZ_USER_DELETED IS NULL))) THEN
        RESULT = 1;
END^

-- Whether tasks of a folder changed since the last synchronization.
CREATE PROCEDURE S_G_TASKS_CHANGED (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER)
RETURNS (
    RESULT INTEGER)
AS
-- RESULT 1 exactly when S_E_TASKS with FLAGS 0 would give a row for the folder (the rules are written
-- there), else 0.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    RESULT = 0;
    IF (EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                LEFT JOIN S_DATA D ON D.UIDS = :UIDS AND D.UID = B.UID
                WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = 6 AND B.SZ_USER_DELETED IS NULL
                  AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
                  AND (D.UIDR IS NULL OR DATEDIFF(MILLISECOND FROM D.DT_MODIFIED1 TO B.DT_MODIFIED) > 0))
        OR EXISTS (SELECT 1 FROM S_DATA D WHERE D.UIDS = :UIDS
                   AND NOT EXISTS (SELECT 1 FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
                                   WHERE C.UID = D.UID AND C.UIDFOLDER = :UIDFOLDER
                                     AND B.SZ_USER_DELETED IS NULL))) THEN
        RESULT = 1;
END^

-- Two counts of a user's items of a kind for synchronization.
CREATE PROCEDURE S_G_NUMBERS (
    SZ_USER SYSNAME31,
    OBJ INTEGER)
RETURNS (
    NUM INTEGER,
    NUM2 INTEGER)
AS
-- NUM: SZ_USER's items of kind OBJ that are not in the deleted items; NUM2: how many of them a binding row
-- of one of the user's accounts holds.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    SELECT COUNT(*) FROM BASE B WHERE B.SZ_USER_OWNER = :SZ_USER AND B.OBJ = :OBJ AND B.SZ_USER_DELETED IS NULL
    INTO :NUM;
    SELECT COUNT(DISTINCT D.UID) FROM S_DATA D JOIN S_FOLDER S ON S.UIDS = D.UIDS JOIN S_DEVICE V ON V.UID = S.UIDD
        JOIN BASE B ON B.UID = D.UID
    WHERE V.SZ_USER = :SZ_USER AND B.OBJ = :OBJ AND B.SZ_USER_DELETED IS NULL
    INTO :NUM2;
END^

-- The synchronization data of one remote item.
CREATE PROCEDURE S_G_DATA (
    UIDS INTEGER,
    UIDR INTEGER,
    UID INTEGER)
RETURNS (
    DT_MODIFIED1 TIMESTAMP,
    DT_MODIFIED2 TIMESTAMP,
    CRIT INTEGER,
    CNOT INTEGER,
    ETAG GUID250,
    URL_PHOTO NAME255,
    F_EXTRA INTEGER,
    F_IGNORE INTEGER,
    SEQNUM INTEGER,
    COLOR_ID INTEGER)
AS
-- The binding row (UIDS, UIDR) when it binds item UID (UID NULL or 0: whichever item); every output NULL
-- when there is none, and for a remote folder of another user's account unless the caller is an administrator
-- (C_SYNC_ACCOUNT): the rows of an account are its user's.
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(NULL, UIDS) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXIT;
    SELECT DT_MODIFIED1, DT_MODIFIED2, CRIT, CNOT, ETAG, URL_PHOTO, F_EXTRA, F_IGNORE, SEQNUM, COLOR_ID
    FROM S_DATA WHERE UIDS = :UIDS AND UIDR = :UIDR AND (COALESCE(:UID, 0) = 0 OR UID = :UID)
    INTO :DT_MODIFIED1, :DT_MODIFIED2, :CRIT, :CNOT, :ETAG, :URL_PHOTO, :F_EXTRA, :F_IGNORE, :SEQNUM, :COLOR_ID;
END^

-- Inserts or updates the synchronization data of one remote item (FLAGS say which columns).
CREATE PROCEDURE S_U_DATA (
    UIDR INTEGER,
    GUIDR GUID250,
    GUID GUID250,
    ETAG GUID250,
    STAMP2 INTEGER,
    DT_MODIFIED1 TIMESTAMP,
    DT_MODIFIED2 TIMESTAMP,
    UIDS INTEGER,
    UIDFOLDER INTEGER,
    UID INTEGER,
    CRIT INTEGER,
    CREC INTEGER,
    CREM INTEGER,
    CNOT INTEGER,
    URL_PHOTO NAME255,
    F_EXTRA INTEGER,
    F_IGNORE INTEGER,
    SEQNUM INTEGER,
    COLOR_ID INTEGER,
    FLAGS INTEGER,
    SRC BLOBTEXT)
AS
-- UID other than 0 inserts or replaces the binding row (UIDS, UIDR) with the values given and removes the
-- binding's S_DATAX rows (the library inserts the current ones with S_I_DATAX next). UID 0 or NULL removes
-- the binding row and its S_DATAX rows. FLAGS bit 1 (deleted on the remote side) is kept as F_EXTRA bit
-- 0x10000000; bit 16 (an event written with its item) needs nothing here. Times not given are stored as
-- the zero date, texts not given as empty (ETAG, URL_PHOTO and SRC stay NULL). A UID or UIDFOLDER that does
-- not exist fails with the foreign key, which the library tolerates per record. Only the account's user or an
-- administrator writes its rows (C_SYNC_ACCOUNT: INVALID_PERM).
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(NULL, UIDS) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXCEPTION INVALID_PERM;
    DELETE FROM S_DATAX WHERE UIDS = :UIDS AND UIDR = :UIDR;
    IF (COALESCE(UID, 0) = 0) THEN
    BEGIN
        DELETE FROM S_DATA WHERE UIDS = :UIDS AND UIDR = :UIDR;
        EXIT;
    END
    F_EXTRA = COALESCE(F_EXTRA, 0);
    IF (BIN_AND(COALESCE(FLAGS, 0), 1) <> 0) THEN
        F_EXTRA = BIN_OR(F_EXTRA, 268435456);
    IF (UIDFOLDER = 0) THEN
        UIDFOLDER = NULL;
    UPDATE OR INSERT INTO S_DATA (UIDS, UIDR, DT_MODIFIED1, DT_MODIFIED2, STAMP2, UIDFOLDER, UID, GUIDR, GUID, CRIT,
                                  CREC, CREM, CNOT, ETAG, URL_PHOTO, F_EXTRA, F_IGNORE, SEQNUM, COLOR_ID, SRC)
    VALUES (:UIDS, :UIDR, COALESCE(:DT_MODIFIED1, CAST('1899-12-30 00:00:00' AS TIMESTAMP)),
            COALESCE(:DT_MODIFIED2, CAST('1899-12-30 00:00:00' AS TIMESTAMP)), COALESCE(:STAMP2, 0), :UIDFOLDER,
            :UID, COALESCE(:GUIDR, ''), COALESCE(:GUID, ''), COALESCE(:CRIT, 0), COALESCE(:CREC, 0),
            COALESCE(:CREM, 0), COALESCE(:CNOT, 0), :ETAG, :URL_PHOTO, :F_EXTRA, COALESCE(:F_IGNORE, 0),
            COALESCE(:SEQNUM, 0), COALESCE(:COLOR_ID, 0), :SRC)
    MATCHING (UIDS, UIDR);
END^

-- Deletes the synchronization data of a remote folder.
CREATE PROCEDURE S_D_DATA (
    UIDS INTEGER)
AS
-- Empties remote folder UIDS: its binding rows and its state row go, so that the next run starts afresh. Only
-- the account's user or an administrator empties it (C_SYNC_ACCOUNT: INVALID_PERM).
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(NULL, UIDS) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXCEPTION INVALID_PERM;
    DELETE FROM S_DATA WHERE UIDS = :UIDS;
    DELETE FROM S_INFO WHERE UIDS = :UIDS;
END^

-- Inserts the synchronization data of one occurrence.
CREATE PROCEDURE S_I_DATAX (
    UIDS INTEGER,
    UIDR INTEGER,
    UID INTEGER,
    DT_INSTANCE TIMESTAMP,
    DT_MODIFIED1 TIMESTAMP,
    DT_MODIFIED2 TIMESTAMP,
    CRIT INTEGER,
    CNOT INTEGER,
    F_EXTRA INTEGER,
    F_IGNORE INTEGER,
    SEQNUM INTEGER,
    COLOR_ID INTEGER)
AS
-- Inserts one exception row; times not given are stored as the zero date. A row of the same occurrence
-- fails with the primary key (S_U_DATA removes a binding's rows before they are written again). Only the
-- account's user or an administrator writes its rows (C_SYNC_ACCOUNT: INVALID_PERM).
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(NULL, UIDS) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXCEPTION INVALID_PERM;
    INSERT INTO S_DATAX (UIDS, UIDR, UID, DT_INSTANCE, DT_MODIFIED1, DT_MODIFIED2, CRIT, CNOT, F_EXTRA, F_IGNORE,
                         SEQNUM, COLOR_ID)
    VALUES (:UIDS, :UIDR, :UID, :DT_INSTANCE, COALESCE(:DT_MODIFIED1, CAST('1899-12-30 00:00:00' AS TIMESTAMP)),
            COALESCE(:DT_MODIFIED2, CAST('1899-12-30 00:00:00' AS TIMESTAMP)), COALESCE(:CRIT, 0), COALESCE(:CNOT, 0),
            COALESCE(:F_EXTRA, 0), COALESCE(:F_IGNORE, 0), COALESCE(:SEQNUM, 0), COALESCE(:COLOR_ID, 0));
END^

-- The synchronization data of the occurrences of a remote item.
CREATE PROCEDURE S_E_DATAX (
    UIDS INTEGER,
    UIDR INTEGER,
    UID INTEGER)
RETURNS (
    DT_MODIFIED1 TIMESTAMP,
    DT_MODIFIED2 TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    CRIT INTEGER,
    CNOT INTEGER,
    F_EXTRA INTEGER,
    F_IGNORE INTEGER,
    SEQNUM INTEGER,
    COLOR_ID INTEGER)
AS
-- The exception rows of binding (UIDS, UIDR) for item UID, by occurrence; none for a remote folder of another
-- user's account unless the caller is an administrator (C_SYNC_ACCOUNT).
DECLARE VARIABLE ALLOWED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_SYNC_ACCOUNT(NULL, UIDS) RETURNING_VALUES :ALLOWED;
    IF (ALLOWED = 0) THEN
        EXIT;
    FOR SELECT DT_MODIFIED1, DT_MODIFIED2, DT_INSTANCE, CRIT, CNOT, F_EXTRA, F_IGNORE, SEQNUM, COLOR_ID
        FROM S_DATAX WHERE UIDS = :UIDS AND UIDR = :UIDR AND UID = :UID
        ORDER BY DT_INSTANCE
        INTO :DT_MODIFIED1, :DT_MODIFIED2, :DT_INSTANCE, :CRIT, :CNOT, :F_EXTRA, :F_IGNORE, :SEQNUM, :COLOR_ID
    DO
        SUSPEND;
END^

-- Stores the result of a synchronization run.
CREATE PROCEDURE S_U_RESULT (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    RESULT INTEGER,
    DT_SYNC_HH TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31,
    FLAGS_MODIFIED BIGINT)
AS
-- Stores SZ_USER's last result of DEVICETYPE with the remote time DT_SYNC_HH as given and the local time
-- (now, UTC) as DT_SYNC_PC. SZ_USER_MODIFIED and FLAGS_MODIFIED describe what the run changed for the
-- program that started it; the table keeps no column for them.
DECLARE VARIABLE NOW TIMESTAMP;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE G_TIMESTAMP(0) RETURNING_VALUES :NOW;
    UPDATE OR INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT, DT_SYNC_HH, DT_SYNC_PC)
    VALUES (:SZ_USER, COALESCE(:DEVICETYPE, 0), COALESCE(:RESULT, 0), :DT_SYNC_HH, :NOW)
    MATCHING (SZ_USER, DEVICETYPE);
END^

-- The result and times of the last synchronization run.
CREATE PROCEDURE S_G_RESULT (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER)
RETURNS (
    RESULT INTEGER,
    DT_SYNC_HH TIMESTAMP,
    DT_SYNC_PC TIMESTAMP)
AS
-- The user's last synchronization result for the device type and its two times (UTC); all NULL when there
-- is none.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    SELECT RESULT, DT_SYNC_HH, DT_SYNC_PC FROM S_RESULT WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE
    INTO :RESULT, :DT_SYNC_HH, :DT_SYNC_PC;
END^

SET TERM ; ^
