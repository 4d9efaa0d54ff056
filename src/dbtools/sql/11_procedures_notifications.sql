-- Procedures that read and purge the change notifications (the writers of the log and the notifications
-- are among the first procedures).
-- A body of the form BEGIN END or BEGIN SUSPEND; END is a stub that the code calling the procedure
-- still has to fill in. Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource)
-- takes the files in name order and their statements in file order: this is the order in which a new
-- database is made.
SET TERM ^ ;

-- The number of the newest notification.
CREATE PROCEDURE G_NOTIFICATIONS RETURNS (
    NUM INTEGER)
AS
-- The highest number among the notifications of all users, 0 when there are none. A session that signs on
-- takes it as the last number it has seen, so it reads only what comes after.
BEGIN
    SELECT COALESCE(MAX(NUM), 0) FROM NOTIFICATIONS INTO :NUM;
END^

-- Counts the notifications for the user after NUMLAST.
CREATE PROCEDURE G_NOTIFICATIONS_COUNT (
    SZ_USER SYSNAME31,
    NUMLAST INTEGER)
RETURNS (
    NUM INTEGER,
    NUM2 INTEGER)
AS
-- NUM counts the user's notifications after NUMLAST about items (kinds 3 to 6), the ones whose reading the
-- program may ask about when there are many; NUM2 counts all of the user's notifications after NUMLAST, so
-- the program has nothing to read when it is 0.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    SELECT COUNT(IIF(OBJ BETWEEN 3 AND 6, 1, NULL)), COUNT(*) FROM NOTIFICATIONS
    WHERE SZ_USER = :SZ_USER AND NUM > :NUMLAST
    INTO :NUM, :NUM2;
END^

-- The notifications for the user after NUMLAST from item kind OBJ_MIN on, as FLAGS selects.
CREATE PROCEDURE E_NOTIFICATIONS (
    SZ_USER SYSNAME31,
    OBJ_MIN INTEGER,
    NUMLAST INTEGER,
    FLAGS INTEGER)
RETURNS (
    NUM INTEGER,
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    DT_START TIMESTAMP,
    SZ_TEXT NAME255,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_PUBLIC INTEGER,
    FLAGS_MODIFIED BIGINT,
    SZ_ACTSRC CHAR(1),
    SZ_ACTION CHAR(1),
    DT_MODIFIED TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31)
AS
-- The user's notifications numbered after NUMLAST, in the order of their numbers, of the kinds from OBJ_MIN
-- on (1 all of them; 150 leaves the items out). FLAG_OWNER is 1 when the user owns the item. FLAGS is not
-- read (callers pass 0).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT NUM, UID, OBJ, DT_INSTANCE, DT_START, SZ_TEXT, FLAG_LOCKED,
               IIF(SZ_USER_OWNER = :SZ_USER, 1, 0), FLAG_PUBLIC, FLAGS_MODIFIED, SZ_ACTSRC, SZ_ACTION,
               DT_MODIFIED, SZ_USER_MODIFIED
        FROM NOTIFICATIONS
        WHERE SZ_USER = :SZ_USER AND NUM > :NUMLAST AND OBJ >= :OBJ_MIN
        ORDER BY NUM
        INTO :NUM, :UID, :OBJ, :DT_INSTANCE, :DT_START, :SZ_TEXT, :FLAG_LOCKED, :FLAG_OWNER, :FLAG_PUBLIC,
             :FLAGS_MODIFIED, :SZ_ACTSRC, :SZ_ACTION, :DT_MODIFIED, :SZ_USER_MODIFIED
    DO
        SUSPEND;
END^

-- The recent notifications for the user, with public and other users' items as asked.
CREATE PROCEDURE E_NOTIFICATIONSRECENT (
    SZ_USER SYSNAME31,
    GET_PUBLIC INTEGER,
    GET_OTHER INTEGER)
RETURNS (
    NUM INTEGER,
    UID INTEGER,
    OBJ INTEGER,
    DT_INSTANCE TIMESTAMP,
    DT_START TIMESTAMP,
    SZ_TEXT NAME255,
    FLAG_LOCKED INTEGER,
    SZ_USER_OWNER SYSNAME31,
    FLAG_PUBLIC INTEGER,
    FLAGS_MODIFIED BIGINT,
    SZ_ACTSRC CHAR(1),
    SZ_ACTION CHAR(1),
    DT_MODIFIED TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31)
AS
-- The notifications waiting for user SZ_USER (NULL: the current user), newest first; GET_PUBLIC 1 adds
-- those of the public pseudo user ('$PUBLIC'), GET_OTHER 1 those waiting for every other user, which only an
-- administrator may ask for (INVALID_PERM). The owner is the item's (or the one the notification recorded when
-- the item is gone).
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    IF (GET_OTHER = 1) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            EXCEPTION INVALID_PERM;
    END
    FOR SELECT N.NUM, N.UID, N.OBJ, N.DT_INSTANCE, N.DT_START, N.SZ_TEXT, N.FLAG_LOCKED,
               COALESCE(B.SZ_USER_OWNER, N.SZ_USER_OWNER), N.FLAG_PUBLIC, N.FLAGS_MODIFIED, N.SZ_ACTSRC, N.SZ_ACTION,
               N.DT_MODIFIED, N.SZ_USER_MODIFIED
        FROM NOTIFICATIONS N LEFT JOIN BASE B ON B.UID = N.UID AND N.OBJ BETWEEN 3 AND 6
        WHERE N.SZ_USER = :SZ_USER
           OR (:GET_PUBLIC = 1 AND N.SZ_USER = '$PUBLIC')
           OR (:GET_OTHER = 1 AND N.SZ_USER <> '$PUBLIC')
        ORDER BY N.NUM DESC
        INTO :NUM, :UID, :OBJ, :DT_INSTANCE, :DT_START, :SZ_TEXT, :FLAG_LOCKED, :SZ_USER_OWNER, :FLAG_PUBLIC,
             :FLAGS_MODIFIED, :SZ_ACTSRC, :SZ_ACTION, :DT_MODIFIED, :SZ_USER_MODIFIED
    DO
        SUSPEND;
END^

-- Deletes notifications selected by number and item.
CREATE PROCEDURE D_NOTIFICATIONSBYUID (
    NUM INTEGER,
    UID INTEGER)
AS
-- Deletes the current user's notifications of item UID numbered up to NUM (NULL or 0: all of them), once
-- he has taken them in.
BEGIN
    DELETE FROM NOTIFICATIONS
    WHERE SZ_USER = CURRENT_USER AND UID = :UID AND (COALESCE(:NUM, 0) = 0 OR NUM <= :NUM);
END^

-- Deletes notifications older than a time (public and other users' as asked) and returns a number.
CREATE PROCEDURE D_NOTIFICATIONSPAST (
    DT_MODIFIED TIMESTAMP,
    GET_PUBLIC INTEGER,
    GET_OTHER INTEGER)
RETURNS (
    NUM INTEGER)
AS
-- Deletes the current user's notifications changed before DT_MODIFIED; GET_PUBLIC 1 deletes those of the
-- public pseudo user ('$PUBLIC') as well, GET_OTHER 1 those of every other user, which is an administrator's
-- (C_PERMISSIONS_U 0x200) to do: for anyone else it is taken as 0, so that a user's purge option, whoever set
-- it, never removes what another user has still to read. NUM is the number of the current user's
-- notifications that remain.
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    IF (GET_OTHER = 1) THEN
    BEGIN
        EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
        IF (BIN_AND(RIGHTS, 512) = 0) THEN
            GET_OTHER = 0;
    END
    DELETE FROM NOTIFICATIONS
    WHERE DT_MODIFIED < :DT_MODIFIED
      AND (SZ_USER = CURRENT_USER
           OR (:GET_PUBLIC = 1 AND SZ_USER = '$PUBLIC')
           OR (:GET_OTHER = 1 AND SZ_USER <> '$PUBLIC'));
    SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = CURRENT_USER INTO :NUM;
END^

SET TERM ; ^
