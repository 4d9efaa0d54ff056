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
BEGIN
END^

-- Verifies that a user may synchronize with a device type.
CREATE PROCEDURE S_V_PERMISSION (
    UID INTEGER,
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER)
AS
BEGIN
END^

-- Whether a user may synchronize with a device type.
CREATE PROCEDURE S_G_PERMISSION (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER)
RETURNS (
    F_ACCESS INTEGER)
AS
BEGIN
END^

-- Sets whether a user may synchronize with a device type.
CREATE PROCEDURE S_U_PERMISSION (
    UID INTEGER,
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    F_ACCESS INTEGER)
AS
BEGIN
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
BEGIN
END^

-- Deletes a remote category mapping.
CREATE PROCEDURE S_D_MCATEGORY (
    UIDS INTEGER)
AS
BEGIN
END^

-- Deletes the remote groups of a device.
CREATE PROCEDURE S_D_GROUPS (
    UIDD INTEGER)
AS
BEGIN
END^

-- Deletes a synchronization account or device of a user.
CREATE PROCEDURE S_D_DEVICE (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    UIDD INTEGER)
AS
BEGIN
END^

-- Stores the data blob of a user's account of a device type.
CREATE PROCEDURE S_U_BDATA (
    SZ_USER SYSNAME31,
    DEVICETYPE INTEGER,
    BDATA BLOBBINARY)
AS
BEGIN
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
BEGIN
END^

-- Deletes a remote folder mapping.
CREATE PROCEDURE S_D_FOLDER (
    UIDS INTEGER)
AS
BEGIN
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
BEGIN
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
BEGIN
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
-- The subscription of folder UIDFOLDER; every output is NULL when the folder has none. Times are UTC.
BEGIN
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
BEGIN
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
BEGIN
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
BEGIN
    SUSPEND;
END^

-- The local categories of a folder not yet mapped.
CREATE PROCEDURE S_E_NCATEGORY (
    UIDFOLDER INTEGER)
RETURNS (
    UID_CATEGORY INTEGER,
    SZ_CATEGORY NAME63)
AS
BEGIN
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
BEGIN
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
BEGIN
    SUSPEND;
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
BEGIN
    SUSPEND;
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
BEGIN
    SUSPEND;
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
BEGIN
END^

-- Whether events of a folder changed since the last synchronization.
CREATE PROCEDURE S_G_EVENTS_CHANGED (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER)
RETURNS (
    RESULT INTEGER)
AS
BEGIN
END^

-- Whether tasks of a folder changed since the last synchronization.
CREATE PROCEDURE S_G_TASKS_CHANGED (
    SZ_USER SYSNAME31,
    UIDS INTEGER,
    UIDFOLDER INTEGER)
RETURNS (
    RESULT INTEGER)
AS
BEGIN
END^

-- Two counts of a user's items of a kind for synchronization.
CREATE PROCEDURE S_G_NUMBERS (
    SZ_USER SYSNAME31,
    OBJ INTEGER)
RETURNS (
    NUM INTEGER,
    NUM2 INTEGER)
AS
BEGIN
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
BEGIN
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
BEGIN
END^

-- Deletes the synchronization data of a remote folder.
CREATE PROCEDURE S_D_DATA (
    UIDS INTEGER)
AS
BEGIN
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
BEGIN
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
BEGIN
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
BEGIN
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
    SELECT RESULT, DT_SYNC_HH, DT_SYNC_PC FROM S_RESULT WHERE SZ_USER = :SZ_USER AND DEVICETYPE = :DEVICETYPE
    INTO :RESULT, :DT_SYNC_HH, :DT_SYNC_PC;
END^

SET TERM ; ^
