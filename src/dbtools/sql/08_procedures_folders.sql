-- Procedures of the folder tree, folder groups, per-user folder settings, default folders and folder contents.
-- A body of the form BEGIN END or BEGIN SUSPEND; END is a stub that the code calling the procedure
-- still has to fill in. Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource)
-- takes the files in name order and their statements in file order: this is the order in which a new
-- database is made.
SET TERM ^ ;

-- The folder tree as the user sees it: one row per root and folder with its parent, category, root and folder
-- type, system, read-only and deleted flags, the user's settings (expanded, default folder, display switches, all-
-- day, duration, colours) and its name.
CREATE PROCEDURE E_FOLDERTREE (
    SZ_USER SYSNAME31)
RETURNS (
    UID INTEGER,
    PARENT INTEGER,
    UID_CATEGORY INTEGER,
    RTYPE INTEGER,
    FTYPE INTEGER,
    F_SYSTEM INTEGER,
    F_READONLY INTEGER,
    F_DELETED BOOL,
    F_EXPAND BOOL,
    F_DEFAULT BOOL,
    F_SRM BOOL,
    F_SDN INTEGER,
    F_SAG BOOL,
    F_STP BOOL,
    F_SAN BOOL,
    F_SAT BOOL,
    ALLDAY BOOL,
    F_DSO BOOL,
    DURATION INTEGER,
    COLOR_BKGR INTEGER,
    COLOR_TEXT INTEGER,
    SZ_NAME NAME255)
AS
-- Every folder the user sees, each parent before its children (the rows come level by level): first the
-- user's own roots (personal folders 100, Google 101, internet calendars 102) in their order, then the
-- personal-folder roots of the other users, each with the folders below it; of another user's tree his
-- own Deleted Items and his calendar notes and tasks entries (folder types 2, 8 and 9) are left out. A
-- root has PARENT 0; a folder carries the root type of its root. F_EXPAND to COLOR_TEXT are the user's
-- own settings (FOLDERU), all NULL when he has none; F_DEFAULT is 1 for his default folder of a type;
-- UID_CATEGORY is the category that a synchronized contact group (folder type 7) stands for, else NULL.
DECLARE VARIABLE SETTINGS_ROW INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR WITH RECURSIVE TREE (UID, PARENT, RTYPE, DEPTH, OTHER_ROOT, ROOT_OWNER, ROOT_NUM) AS (
            SELECT R.UID, CAST(0 AS INTEGER), R.RTYPE, CAST(0 AS INTEGER), IIF(R.SZ_USER_OWNER = :SZ_USER, 0, 1),
                   R.SZ_USER_OWNER, R.NUM
            FROM FOLDEROOTS R
            WHERE R.SZ_USER_OWNER = :SZ_USER OR R.RTYPE = 100
            UNION ALL
            SELECT T.UID, T.PARENT, P.RTYPE, CAST(P.DEPTH + 1 AS INTEGER), P.OTHER_ROOT, P.ROOT_OWNER, P.ROOT_NUM
            FROM TREE P
            JOIN FOLDERTREE T ON T.PARENT = P.UID
            JOIN FOLDERS C ON C.UID = T.UID
            WHERE P.OTHER_ROOT = 0 OR C.FTYPE NOT IN (2, 8, 9))
        SELECT N.UID, N.PARENT, N.RTYPE, F.FTYPE, F.F_SYSTEM, F.F_READONLY,
               IIF(F.SZ_USER_DELETED IS NULL, 0, 1),
               IIF(EXISTS (SELECT 1 FROM FOLDERDEFAULT D WHERE D.SZ_USER = :SZ_USER AND D.UID = N.UID), 1, 0),
               (SELECT FIRST 1 M.UID_CATEGORY FROM S_MCATEGORY M
                WHERE M.UIDFOLDER = N.UID AND M.UID_CATEGORY IS NOT NULL ORDER BY M.UIDS),
               U.UID, U.F_EXPAND, U.F_SRM, U.F_SDN, U.F_SAG, U.F_STP, U.F_SAN, U.F_SAT, U.ALLDAY, U.F_DSO,
               U.DURATION, U.COLOR_BKGR, U.COLOR_TEXT, F.SZ_NAME
        FROM TREE N
        JOIN FOLDERS F ON F.UID = N.UID
        LEFT JOIN FOLDERU U ON U.UID = N.UID AND U.SZ_USER = :SZ_USER
        ORDER BY N.DEPTH, N.OTHER_ROOT, N.ROOT_OWNER, N.ROOT_NUM, N.UID
        INTO :UID, :PARENT, :RTYPE, :FTYPE, :F_SYSTEM, :F_READONLY, :F_DELETED, :F_DEFAULT, :UID_CATEGORY,
             :SETTINGS_ROW, :F_EXPAND, :F_SRM, :F_SDN, :F_SAG, :F_STP, :F_SAN, :F_SAT, :ALLDAY, :F_DSO,
             :DURATION, :COLOR_BKGR, :COLOR_TEXT, :SZ_NAME
    DO
    BEGIN
        -- A settings row always reads with F_EXPAND set: NULL there means "no row" to the caller.
        IF (SETTINGS_ROW IS NOT NULL) THEN
        BEGIN
            F_EXPAND = COALESCE(F_EXPAND, 0);
            F_SRM = COALESCE(F_SRM, 0);
            F_SDN = COALESCE(F_SDN, 0);
            F_SAG = COALESCE(F_SAG, 0);
            F_STP = COALESCE(F_STP, 0);
            F_SAN = COALESCE(F_SAN, 0);
            F_SAT = COALESCE(F_SAT, 0);
            ALLDAY = COALESCE(ALLDAY, 0);
            F_DSO = COALESCE(F_DSO, 0);
        END
        SUSPEND;
    END
END^

-- The user's folder groups and the folders in them: a row with PARENT null is a group, a row with PARENT set a
-- folder of that group; flags, section, types, colours, name and order number.
CREATE PROCEDURE E_FOLDERGROUPS (
    SZ_USER SYSNAME31)
RETURNS (
    UID INTEGER,
    PARENT INTEGER,
    UID_CATEGORY INTEGER,
    F_SYSTEM BOOL,
    F_READONLY BOOL,
    F_DELETED BOOL,
    F_EXPAND BOOL,
    F_HIDDEN BOOL,
    F_SELECT BOOL,
    STYPE INTEGER,
    FTYPE INTEGER,
    RTYPE INTEGER,
    COLOR_BKGR INTEGER,
    COLOR_TEXT INTEGER,
    SZ_NAME NAME255,
    NUM INTEGER)
AS
-- The user's own folder groups, section by section (STYPE) in their order (NUM), each followed by its
-- folders in their order within the group. A group row: PARENT NULL, the group's system flag, section,
-- folder type, root type, name and order number, the user's expanded and hidden state of it (1 and 0
-- without a FOLDERGROUPU row), F_SELECT 0 and no colours. A folder row: PARENT the group, the folder's
-- flags, category (as E_FOLDERTREE gives it), folder type, name and the root type of its root, the
-- user's colours of the folder (NULL without a FOLDERU row), F_SELECT its checked state in the group, NUM
-- its place in the group and STYPE the group's section. A hidden group is delivered too (F_HIDDEN 1).
-- A folder's root type is that of the nearest folder above it, itself first, that is a root (NULL when the walk up
-- the tree finds none within 1,000 steps: a tree whose parents run in a circle has no root). Each folder comes with
-- its parent and, when it is a root itself, its root type; the walk runs from the parent, and only when the parent
-- differs from the previous folder's (the folders of a group mostly share theirs), so a reload costs about one walk
-- per group rather than two lookups per step of every folder. The groups and their folders are read in the order of
-- their indices: one statement for all, sorted, or a recursive walk for all the folders at once cost the engine more.
DECLARE VARIABLE GROUP_UID INTEGER;
DECLARE VARIABLE OWN_RTYPE INTEGER;
DECLARE VARIABLE FOLDER_PARENT INTEGER;
DECLARE VARIABLE LAST_PARENT INTEGER;
DECLARE VARIABLE LAST_RTYPE INTEGER;
DECLARE VARIABLE ANCESTOR INTEGER;
DECLARE VARIABLE STEPS INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT G.UID, G.F_SYSTEM, G.STYPE, G.FTYPE, G.RTYPE, G.SZ_NAME, G.NUM,
               COALESCE(GU.F_EXPAND, 1), COALESCE(GU.F_HIDDEN, 0)
        FROM FOLDERGROUPS G
        LEFT JOIN FOLDERGROUPU GU ON GU.UID = G.UID AND GU.SZ_USER = :SZ_USER
        WHERE G.SZ_USER_OWNER = :SZ_USER
        ORDER BY G.STYPE, G.NUM, G.UID
        INTO :GROUP_UID, :F_SYSTEM, :STYPE, :FTYPE, :RTYPE, :SZ_NAME, :NUM, :F_EXPAND, :F_HIDDEN
    DO
    BEGIN
        UID = GROUP_UID;
        PARENT = NULL;
        UID_CATEGORY = NULL;
        F_READONLY = 0;
        F_DELETED = 0;
        F_SELECT = 0;
        COLOR_BKGR = NULL;
        COLOR_TEXT = NULL;
        SUSPEND;

        FOR SELECT C.UID, C.NUM, COALESCE(C.F_SELECT, 0), F.F_SYSTEM, F.F_READONLY,
                   IIF(F.SZ_USER_DELETED IS NULL, 0, 1), F.FTYPE, F.SZ_NAME,
                   (SELECT FIRST 1 M.UID_CATEGORY FROM S_MCATEGORY M
                    WHERE M.UIDFOLDER = C.UID AND M.UID_CATEGORY IS NOT NULL ORDER BY M.UIDS),
                   U.F_EXPAND, U.COLOR_BKGR, U.COLOR_TEXT, R.RTYPE, T.PARENT
            FROM FOLDERGROUPCONTENT C
            JOIN FOLDERS F ON F.UID = C.UID
            LEFT JOIN FOLDERU U ON U.UID = C.UID AND U.SZ_USER = :SZ_USER
            LEFT JOIN FOLDEROOTS R ON R.UID = C.UID
            LEFT JOIN FOLDERTREE T ON T.UID = C.UID
            WHERE C.PARENT = :GROUP_UID
            ORDER BY C.NUM, C.UID
            INTO :UID, :NUM, :F_SELECT, :F_SYSTEM, :F_READONLY, :F_DELETED, :FTYPE, :SZ_NAME, :UID_CATEGORY,
                 :F_EXPAND, :COLOR_BKGR, :COLOR_TEXT, :OWN_RTYPE, :FOLDER_PARENT
        DO
        BEGIN
            PARENT = GROUP_UID;
            F_HIDDEN = 0;
            RTYPE = OWN_RTYPE;
            IF (RTYPE IS NULL AND FOLDER_PARENT IS NOT NULL) THEN
            BEGIN
                IF (FOLDER_PARENT IS DISTINCT FROM LAST_PARENT) THEN
                BEGIN
                    -- The folder itself was step 0; its parent is step 1.
                    LAST_RTYPE = NULL;
                    ANCESTOR = FOLDER_PARENT;
                    STEPS = 1;
                    WHILE (LAST_RTYPE IS NULL AND ANCESTOR IS NOT NULL AND STEPS < 1000) DO
                    BEGIN
                        LAST_RTYPE = (SELECT R.RTYPE FROM FOLDEROOTS R WHERE R.UID = :ANCESTOR);
                        ANCESTOR = (SELECT T.PARENT FROM FOLDERTREE T WHERE T.UID = :ANCESTOR);
                        STEPS = STEPS + 1;
                    END
                    LAST_PARENT = FOLDER_PARENT;
                END
                RTYPE = LAST_RTYPE;
            END
            SUSPEND;
        END
    END
END^

-- Sets the selected state of a folder or group in the navigation pane of a section.
CREATE PROCEDURE U_FOLDERCHECK (
    STYPE INTEGER,
    UID INTEGER,
    F_SELECT INTEGER)
AS
-- Stores whether a folder is checked (F_SELECT other than 0) in the current user's folder groups of the
-- section STYPE: every group of the section that holds the folder takes the state. A UID that is one of
-- those groups itself gives the state to all of its folders. A folder that no such group holds keeps
-- nothing.
DECLARE VARIABLE CHECKED INTEGER;
BEGIN
    CHECKED = IIF(COALESCE(F_SELECT, 0) <> 0, 1, 0);
    UPDATE FOLDERGROUPCONTENT SET F_SELECT = :CHECKED
    WHERE (UID = :UID OR PARENT = :UID)
      AND PARENT IN (SELECT G.UID FROM FOLDERGROUPS G WHERE G.STYPE = :STYPE AND G.SZ_USER_OWNER = CURRENT_USER)
      AND F_SELECT IS DISTINCT FROM :CHECKED;
END^

-- Clears selected states of a section as F_FLAGS says.
CREATE PROCEDURE D_FOLDERCHECK (
    STYPE INTEGER,
    F_FLAGS INTEGER)
AS
-- Unchecks every folder of the current user's folder groups of the section STYPE. With bit 0x1 of F_FLAGS
-- his default folder of the section's folder type keeps its check mark.
DECLARE VARIABLE KEPT INTEGER;
BEGIN
    KEPT = NULL;
    IF (BIN_AND(COALESCE(F_FLAGS, 0), 1) <> 0) THEN
        SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = CURRENT_USER AND FTYPE = :STYPE INTO :KEPT;
    UPDATE FOLDERGROUPCONTENT SET F_SELECT = 0
    WHERE PARENT IN (SELECT G.UID FROM FOLDERGROUPS G WHERE G.STYPE = :STYPE AND G.SZ_USER_OWNER = CURRENT_USER)
      AND UID IS DISTINCT FROM :KEPT
      AND F_SELECT <> 0;
END^

-- Creates a folder group of the user in a section and returns its UID.
CREATE PROCEDURE I_FOLDERGROUP (
    SZ_USER SYSNAME31,
    STYPE SECTIONTYPE,
    SZ_NAME NAME255)
RETURNS (
    UID INTEGER)
AS
-- Creates a folder group of SZ_USER (NULL or empty: the current user) in the section STYPE, after his other
-- groups of the section, and returns its UID. The name is taken (DUPLICATE_NAME) when one of his groups of
-- the section has it, compared without case; an empty name raises INVALID_ARG. The group gathers folders of
-- the section's folder type (the section's own number; 0 for the folders section 2) below the personal
-- folders (root type 100).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    IF (SZ_NAME IS NULL OR TRIM(SZ_NAME) = '') THEN
        EXCEPTION INVALID_ARG;
    IF (EXISTS (SELECT 1 FROM FOLDERGROUPS G
                WHERE G.SZ_USER_OWNER = :SZ_USER AND G.STYPE = :STYPE AND UPPER(G.SZ_NAME) = UPPER(:SZ_NAME))) THEN
        EXCEPTION DUPLICATE_NAME;
    INSERT INTO FOLDERGROUPS (F_SYSTEM, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER)
    VALUES (0, :STYPE, IIF(:STYPE = 2, 0, :STYPE), 100, :SZ_NAME, :SZ_USER)
    RETURNING UID INTO :UID;
END^

-- The root above a folder: its UID, root type and system flag.
CREATE PROCEDURE G_FOLDERROOT (
    SZ_USER SYSNAME31,
    UIDFOLDER INTEGER)
RETURNS (
    UIDROOT INTEGER,
    RTYPE INTEGER,
    F_SYSTEM INTEGER)
AS
-- The root that folder UIDFOLDER lies below (the folder itself when it is a root), found up the tree; all
-- three NULL for a folder without one. SZ_USER is not used: roots are the same for every user.
DECLARE VARIABLE ANCESTOR INTEGER;
DECLARE VARIABLE DEPTH INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    UIDROOT = NULL;
    RTYPE = NULL;
    F_SYSTEM = NULL;
    ANCESTOR = UIDFOLDER;
    DEPTH = 0;
    WHILE (ANCESTOR IS NOT NULL AND UIDROOT IS NULL AND DEPTH < 1000) DO
    BEGIN
        SELECT R.UID, R.RTYPE, R.F_SYSTEM FROM FOLDEROOTS R WHERE R.UID = :ANCESTOR INTO :UIDROOT, :RTYPE, :F_SYSTEM;
        ANCESTOR = (SELECT T.PARENT FROM FOLDERTREE T WHERE T.UID = :ANCESTOR);
        DEPTH = DEPTH + 1;
    END
END^

-- The user's internet-calendar group of the calendar section, made on first need.
CREATE PROCEDURE G_ICAL_FOLDERGROUP (
    SZ_USER SYSNAME31)
RETURNS (
    UID INTEGER)
AS
-- The first of SZ_USER's (NULL or empty: the current user's) groups of the calendar section (3) with root type
-- 102; when he has none, a system group "Internet Calendars" of that section and root type is made after his
-- other groups of the section. UID is the group.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    UID = NULL;
    SELECT FIRST 1 G.UID FROM FOLDERGROUPS G
    WHERE G.SZ_USER_OWNER = :SZ_USER AND G.STYPE = 3 AND G.RTYPE = 102 ORDER BY G.NUM, G.UID
    INTO :UID;
    IF (UID IS NULL) THEN
        INSERT INTO FOLDERGROUPS (F_SYSTEM, STYPE, FTYPE, RTYPE, SZ_NAME, SZ_USER_OWNER)
        VALUES (1, 3, 3, 102, 'Internet Calendars', :SZ_USER)
        RETURNING UID INTO :UID;
END^

-- Creates a folder under PARENT with folder type, read-only flag, name and flags, owned by the user, and returns
-- its UID.
CREATE PROCEDURE I_FOLDER (
    SZ_USER SYSNAME31,
    PARENT INTEGER,
    FTYPE FOLDERTYPE,
    F_READONLY INTEGER,
    SZ_NAME NAME255,
    FLAGS INTEGER)
RETURNS (
    UID INTEGER)
AS
-- Creates folder SZ_NAME of type FTYPE for SZ_USER (NULL or empty: the current user) below PARENT (NULL or 0:
-- his personal-folders root) and returns its UID, never 0 or NULL. The name is taken (DUPLICATE_NAME) when a
-- folder with the same parent has it, compared without case; the caller may try another. An empty name, the
-- root type 0 and a parent that does not exist raise INVALID_ARG. The user gets his settings row with the
-- defaults. In the deleted items the new folder is deleted by the user too; elsewhere a folder of the
-- types 3 to 6 joins the user's system group of its section (shown again when he had hidden it), checked
-- when FLAGS has 16 (a folder that mirrors a remote calendar, whose items are to be seen at once). A
-- calendar below the internet-calendars root (root type 102) joins his internet-calendar group of the
-- calendar section instead (G_ICAL_FOLDERGROUP), made with his first such calendar and removed by D_FOLDER
-- with his last.
DECLARE VARIABLE DELETED_BY VARCHAR(31);
DECLARE VARIABLE GRP INTEGER;
DECLARE VARIABLE ROOT_UID INTEGER;
DECLARE VARIABLE ROOT_TYPE INTEGER;
DECLARE VARIABLE ROOT_SYSTEM INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    IF (SZ_NAME IS NULL OR TRIM(SZ_NAME) = '' OR FTYPE = 0) THEN
        EXCEPTION INVALID_ARG;
    IF (COALESCE(PARENT, 0) = 0) THEN
    BEGIN
        PARENT = NULL;
        SELECT FIRST 1 R.UID FROM FOLDEROOTS R WHERE R.SZ_USER_OWNER = :SZ_USER AND R.RTYPE = 100 ORDER BY R.NUM
        INTO :PARENT;
    END
    IF (NOT EXISTS (SELECT 1 FROM FOLDERS WHERE UID = :PARENT)) THEN
        EXCEPTION INVALID_ARG;
    SELECT IIF(FTYPE = 2, :SZ_USER, SZ_USER_DELETED) FROM FOLDERS WHERE UID = :PARENT INTO :DELETED_BY;
    IF (EXISTS (SELECT 1 FROM FOLDERTREE T JOIN FOLDERS F ON F.UID = T.UID
                WHERE T.PARENT = :PARENT AND UPPER(F.SZ_NAME) = UPPER(:SZ_NAME))) THEN
        EXCEPTION DUPLICATE_NAME;
    INSERT INTO FOLDERS (F_SYSTEM, F_READONLY, FTYPE, SZ_NAME, SZ_USER_OWNER, SZ_USER_CREATED, SZ_USER_MODIFIED,
                         SZ_USER_DELETED)
    VALUES (0, IIF(COALESCE(:F_READONLY, 0) = 0, 0, 1), :FTYPE, :SZ_NAME, :SZ_USER, :SZ_USER, :SZ_USER, :DELETED_BY)
    RETURNING UID INTO :UID;
    INSERT INTO FOLDERTREE (UID, PARENT) VALUES (:UID, :PARENT);
    INSERT INTO FOLDERU (UID, SZ_USER) VALUES (:UID, :SZ_USER);
    ROOT_TYPE = NULL;
    EXECUTE PROCEDURE G_FOLDERROOT(NULL, :PARENT) RETURNING_VALUES :ROOT_UID, :ROOT_TYPE, :ROOT_SYSTEM;
    IF (DELETED_BY IS NULL AND FTYPE = 3 AND ROOT_TYPE = 102) THEN
    BEGIN
        EXECUTE PROCEDURE G_ICAL_FOLDERGROUP(:SZ_USER) RETURNING_VALUES :GRP;
        INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT)
        VALUES (:UID, :GRP, IIF(BIN_AND(COALESCE(:FLAGS, 0), 16) <> 0, 1, 0));
        UPDATE FOLDERGROUPU SET F_HIDDEN = 0 WHERE UID = :GRP AND SZ_USER = :SZ_USER AND F_HIDDEN <> 0;
    END
    ELSE IF (DELETED_BY IS NULL AND FTYPE BETWEEN 3 AND 6) THEN
        FOR SELECT G.UID FROM FOLDERGROUPS G
            WHERE G.SZ_USER_OWNER = :SZ_USER AND G.STYPE = :FTYPE AND G.F_SYSTEM = 1 AND G.RTYPE <> 102
            INTO :GRP
        DO
        BEGIN
            INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT)
            VALUES (:UID, :GRP, IIF(BIN_AND(COALESCE(:FLAGS, 0), 16) <> 0, 1, 0));
            UPDATE FOLDERGROUPU SET F_HIDDEN = 0 WHERE UID = :GRP AND SZ_USER = :SZ_USER AND F_HIDDEN <> 0;
        END
END^

-- Renames a folder group.
CREATE PROCEDURE U_FOLDERGROUP (
    UID INTEGER,
    SZ_NAME NAME255)
AS
-- Renames group UID. The name is taken (DUPLICATE_NAME) when another group of the owner's in the same section
-- has it, compared without case; an empty name raises INVALID_ARG, a missing group INVALID_DAT.
DECLARE VARIABLE SECTION_TYPE INTEGER;
DECLARE VARIABLE OWNER VARCHAR(31);
BEGIN
    SECTION_TYPE = NULL;
    SELECT STYPE, SZ_USER_OWNER FROM FOLDERGROUPS WHERE UID = :UID INTO :SECTION_TYPE, :OWNER;
    IF (SECTION_TYPE IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (SZ_NAME IS NULL OR TRIM(SZ_NAME) = '') THEN
        EXCEPTION INVALID_ARG;
    IF (EXISTS (SELECT 1 FROM FOLDERGROUPS G
                WHERE G.SZ_USER_OWNER = :OWNER AND G.STYPE = :SECTION_TYPE AND G.UID <> :UID
                  AND UPPER(G.SZ_NAME) = UPPER(:SZ_NAME))) THEN
        EXCEPTION DUPLICATE_NAME;
    UPDATE FOLDERGROUPS SET SZ_NAME = :SZ_NAME WHERE UID = :UID AND SZ_NAME IS DISTINCT FROM :SZ_NAME;
END^

-- Stores the expanded state of a folder group for the current user.
CREATE PROCEDURE IU_FOLDERGROUPU_EXPAND (
    UID INTEGER,
    F_EXPAND BOOL)
AS
-- The current user's expanded state of group UID (any value other than 0 counts as 1); his row is made on
-- first use. A missing group raises INVALID_DAT.
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM FOLDERGROUPS WHERE UID = :UID)) THEN
        EXCEPTION INVALID_DAT;
    UPDATE OR INSERT INTO FOLDERGROUPU (UID, SZ_USER, F_EXPAND)
    VALUES (:UID, CURRENT_USER, IIF(COALESCE(:F_EXPAND, 0) = 0, 0, 1))
    MATCHING (UID, SZ_USER);
END^

-- Moves a folder group of the user to the position given by PARENT.
CREATE PROCEDURE M_FOLDERGROUP (
    PARENT INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
-- Places group UID of SZ_USER (NULL or empty: the current user) right after his group PARENT of the same
-- section, or first when PARENT is 0 or NULL; the section's groups are then numbered 1, 2, 3 ... in their
-- new order. A missing group raises INVALID_DAT, another user's group INVALID_PERM, a PARENT that is not
-- one of his groups of the section INVALID_ARG.
DECLARE VARIABLE SECTION_TYPE INTEGER;
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE GRP INTEGER;
DECLARE VARIABLE POS INTEGER;
DECLARE VARIABLE SHIFT INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    PARENT = COALESCE(PARENT, 0);
    SECTION_TYPE = NULL;
    SELECT STYPE, SZ_USER_OWNER FROM FOLDERGROUPS WHERE UID = :UID INTO :SECTION_TYPE, :OWNER;
    IF (SECTION_TYPE IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (OWNER <> SZ_USER) THEN
        EXCEPTION INVALID_PERM;
    IF (PARENT = UID) THEN
        EXIT;
    IF (PARENT <> 0 AND NOT EXISTS (SELECT 1 FROM FOLDERGROUPS
                                    WHERE UID = :PARENT AND STYPE = :SECTION_TYPE AND SZ_USER_OWNER = :SZ_USER)) THEN
        EXCEPTION INVALID_ARG;
    -- The order numbers are unique at every row: first lift them all above both the present and the new ones.
    SELECT ABS(MAX(NUM)) + ABS(MIN(NUM)) + COUNT(*) + 1 FROM FOLDERGROUPS
    WHERE STYPE = :SECTION_TYPE AND SZ_USER_OWNER = :SZ_USER INTO :SHIFT;
    UPDATE FOLDERGROUPS SET NUM = NUM + :SHIFT WHERE STYPE = :SECTION_TYPE AND SZ_USER_OWNER = :SZ_USER;
    POS = 0;
    IF (PARENT = 0) THEN
    BEGIN
        POS = 1;
        UPDATE FOLDERGROUPS SET NUM = :POS WHERE UID = :UID;
    END
    FOR SELECT UID FROM FOLDERGROUPS
        WHERE STYPE = :SECTION_TYPE AND SZ_USER_OWNER = :SZ_USER AND UID <> :UID
        ORDER BY NUM, UID
        INTO :GRP
    DO
    BEGIN
        POS = POS + 1;
        UPDATE FOLDERGROUPS SET NUM = :POS WHERE UID = :GRP;
        IF (GRP = PARENT) THEN
        BEGIN
            POS = POS + 1;
            UPDATE FOLDERGROUPS SET NUM = :POS WHERE UID = :UID;
        END
    END
END^

-- Moves a folder into or within a folder group (PARENT): the moved folder UID goes right after the folder
-- UIDFOLDER of the group.
CREATE PROCEDURE M_FOLDER2GROUP (
    PARENT INTEGER,
    UIDFOLDER INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
-- Places folder UID in group PARENT of SZ_USER (NULL or empty: the current user) right after the group's
-- folder UIDFOLDER, or first when UIDFOLDER is 0 or NULL. The group's folders are then numbered 1, 2, 3 ... in
-- their new order. A folder that the group does not hold is moved there out of the group it is dragged from,
-- keeping its check mark, and that group's folders are numbered again: the group is the one the transaction's
-- context variable QRVN_FOLDER_FROM_GROUP names (set by the caller, read once and cleared), else the one other
-- group of the user's in the section that holds the folder. A folder that he keeps in two other groups of the
-- section stays in both when the caller names neither; a named group that is not his, of another section or
-- without the folder is left alone. A folder that no group of his in the section gives up joins the group,
-- unchecked. Groups of other users are never touched. A missing group or folder raises INVALID_DAT, another
-- user's group INVALID_PERM, a folder in the deleted items or a UIDFOLDER that the group does not hold
-- INVALID_ARG.
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE SECTION_TYPE INTEGER;
DECLARE VARIABLE DELETED_BY VARCHAR(31);
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE NAMED VARCHAR(255);
DECLARE VARIABLE SOURCE INTEGER;
DECLARE VARIABLE HOLDERS INTEGER;
DECLARE VARIABLE KEPT INTEGER;
DECLARE VARIABLE MEMBER INTEGER;
DECLARE VARIABLE POS INTEGER;
DECLARE VARIABLE SHIFT INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    -- The named group counts for this call only, whatever happens below.
    NAMED = RDB$GET_CONTEXT('USER_TRANSACTION', 'QRVN_FOLDER_FROM_GROUP');
    KEPT = RDB$SET_CONTEXT('USER_TRANSACTION', 'QRVN_FOLDER_FROM_GROUP', NULL);
    UIDFOLDER = COALESCE(UIDFOLDER, 0);
    OWNER = NULL;
    SELECT SZ_USER_OWNER, STYPE FROM FOLDERGROUPS WHERE UID = :PARENT INTO :OWNER, :SECTION_TYPE;
    KIND = NULL;
    SELECT FTYPE, SZ_USER_DELETED FROM FOLDERS WHERE UID = :UID INTO :KIND, :DELETED_BY;
    IF (OWNER IS NULL OR KIND IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (OWNER <> SZ_USER) THEN
        EXCEPTION INVALID_PERM;
    IF (DELETED_BY IS NOT NULL OR KIND = 2) THEN
        EXCEPTION INVALID_ARG;
    IF (UIDFOLDER = UID) THEN
        EXIT;
    IF (UIDFOLDER <> 0 AND NOT EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT WHERE PARENT = :PARENT AND UID = :UIDFOLDER)) THEN
        EXCEPTION INVALID_ARG;
    -- The order numbers are unique at every row: first lift them all above both the present and the new ones.
    SELECT ABS(MAX(NUM)) + ABS(MIN(NUM)) + COUNT(*) + 1 FROM FOLDERGROUPCONTENT WHERE PARENT = :PARENT INTO :SHIFT;
    UPDATE FOLDERGROUPCONTENT SET NUM = NUM + :SHIFT WHERE PARENT = :PARENT AND NUM IS NOT NULL;
    SOURCE = NULL;
    IF (NOT EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT WHERE PARENT = :PARENT AND UID = :UID)) THEN
    BEGIN
        IF (NAMED SIMILAR TO '[0-9]{1,9}') THEN
            SELECT G.UID FROM FOLDERGROUPS G JOIN FOLDERGROUPCONTENT C ON C.PARENT = G.UID AND C.UID = :UID
            WHERE G.UID = CAST(:NAMED AS INTEGER) AND G.UID <> :PARENT AND G.SZ_USER_OWNER = :SZ_USER
              AND G.STYPE = :SECTION_TYPE
            INTO :SOURCE;
        ELSE IF (NAMED IS NULL) THEN
        BEGIN
            SELECT COUNT(*), MIN(G.UID) FROM FOLDERGROUPS G JOIN FOLDERGROUPCONTENT C ON C.PARENT = G.UID AND C.UID = :UID
            WHERE G.SZ_USER_OWNER = :SZ_USER AND G.STYPE = :SECTION_TYPE AND G.UID <> :PARENT
            INTO :HOLDERS, :SOURCE;
            IF (HOLDERS <> 1) THEN
                SOURCE = NULL;
        END
        IF (SOURCE IS NULL) THEN
            INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT) VALUES (:UID, :PARENT, 0);
        ELSE
            UPDATE FOLDERGROUPCONTENT SET PARENT = :PARENT, NUM = NULL WHERE UID = :UID AND PARENT = :SOURCE;
    END
    POS = 0;
    IF (UIDFOLDER = 0) THEN
    BEGIN
        POS = 1;
        UPDATE FOLDERGROUPCONTENT SET NUM = :POS WHERE PARENT = :PARENT AND UID = :UID;
    END
    FOR SELECT UID FROM FOLDERGROUPCONTENT
        WHERE PARENT = :PARENT AND UID <> :UID
        ORDER BY NUM, UID
        INTO :MEMBER
    DO
    BEGIN
        POS = POS + 1;
        UPDATE FOLDERGROUPCONTENT SET NUM = :POS WHERE PARENT = :PARENT AND UID = :MEMBER;
        IF (MEMBER = UIDFOLDER) THEN
        BEGIN
            POS = POS + 1;
            UPDATE FOLDERGROUPCONTENT SET NUM = :POS WHERE PARENT = :PARENT AND UID = :UID;
        END
    END
    IF (SOURCE IS NOT NULL) THEN
    BEGIN
        -- The numbers left behind only shrink, in their order, so no two meet.
        POS = 0;
        FOR SELECT UID FROM FOLDERGROUPCONTENT WHERE PARENT = :SOURCE ORDER BY NUM, UID INTO :MEMBER
        DO
        BEGIN
            POS = POS + 1;
            UPDATE FOLDERGROUPCONTENT SET NUM = :POS WHERE PARENT = :SOURCE AND UID = :MEMBER AND NUM IS DISTINCT FROM :POS;
        END
        -- A group left empty changed too.
        EXECUTE PROCEDURE I_NOTIFICATION_USER(SZ_USER, SOURCE, 102, NULL, NULL, 0, 'U', NULL);
    END
END^

-- Deletes a folder group of the user.
CREATE PROCEDURE D_FOLDERGROUP (
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
-- Removes group UID of SZ_USER (NULL or empty: the current user) and puts away what it holds, in the group's
-- order: a system folder goes back to the end of the section's system group with its check mark (a folder
-- that group holds already just leaves); a folder in the deleted items just leaves; any other folder goes
-- into the user's Deleted Items folder through D_FOLDER (its branch marked deleted by him, out of every group
-- and default), where of the folder and its ancestors that the group holds the topmost that is no system
-- folder goes, taking the others with it. A folder of another owner that the user may not delete
-- (no administrator) only leaves the group. The keys take the memberships left and the users' states of the
-- group. The system group of a section and another user's group raise INVALID_PERM, a missing group
-- INVALID_DAT, a folder to put away while the user has no Deleted Items folder INVALID_ARG (nothing changes).
DECLARE VARIABLE OWNER VARCHAR(31);
DECLARE VARIABLE SYS INTEGER;
DECLARE VARIABLE SECTION_TYPE INTEGER;
DECLARE VARIABLE SYSTEM_GROUP INTEGER;
DECLARE VARIABLE RIGHTS INTEGER;
DECLARE VARIABLE MEMBER INTEGER;
DECLARE VARIABLE MEMBER_SYSTEM INTEGER;
DECLARE VARIABLE TOP INTEGER;
DECLARE VARIABLE ANCESTOR INTEGER;
DECLARE VARIABLE STEPS INTEGER;
DECLARE VARIABLE TOP_OWNER VARCHAR(31);
DECLARE VARIABLE TOP_DELETED VARCHAR(31);
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    OWNER = NULL;
    SELECT SZ_USER_OWNER, F_SYSTEM, STYPE FROM FOLDERGROUPS WHERE UID = :UID INTO :OWNER, :SYS, :SECTION_TYPE;
    IF (OWNER IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (OWNER <> SZ_USER OR SYS = 1) THEN
        EXCEPTION INVALID_PERM;
    SYSTEM_GROUP = NULL;
    SELECT FIRST 1 G.UID FROM FOLDERGROUPS G
    WHERE G.SZ_USER_OWNER = :SZ_USER AND G.STYPE = :SECTION_TYPE AND G.F_SYSTEM = 1 AND G.RTYPE <> 102
    ORDER BY G.NUM, G.UID
    INTO :SYSTEM_GROUP;
    RIGHTS = NULL;
    FOR SELECT C.UID, F.F_SYSTEM FROM FOLDERGROUPCONTENT C JOIN FOLDERS F ON F.UID = C.UID
        WHERE C.PARENT = :UID AND F.SZ_USER_DELETED IS NULL
        ORDER BY C.NUM, C.UID
        INTO :MEMBER, :MEMBER_SYSTEM
    DO
    BEGIN
        -- A branch put away before took this folder out of the group already.
        IF (EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT WHERE PARENT = :UID AND UID = :MEMBER)) THEN
        BEGIN
            IF (MEMBER_SYSTEM = 1) THEN
            BEGIN
                IF (SYSTEM_GROUP IS NOT NULL AND NOT EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT
                                                             WHERE PARENT = :SYSTEM_GROUP AND UID = :MEMBER)) THEN
                    UPDATE FOLDERGROUPCONTENT
                    SET PARENT = :SYSTEM_GROUP,
                        NUM = (SELECT COALESCE(MAX(S.NUM), 0) + 1 FROM FOLDERGROUPCONTENT S WHERE S.PARENT = :SYSTEM_GROUP)
                    WHERE PARENT = :UID AND UID = :MEMBER;
            END
            ELSE
            BEGIN
                TOP = MEMBER;
                ANCESTOR = (SELECT T.PARENT FROM FOLDERTREE T WHERE T.UID = :MEMBER);
                STEPS = 0;
                WHILE (ANCESTOR IS NOT NULL AND STEPS < 1000) DO
                BEGIN
                    IF (EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT C JOIN FOLDERS F ON F.UID = C.UID
                                WHERE C.PARENT = :UID AND C.UID = :ANCESTOR AND F.F_SYSTEM = 0)) THEN
                        TOP = ANCESTOR;
                    ANCESTOR = (SELECT T.PARENT FROM FOLDERTREE T WHERE T.UID = :ANCESTOR);
                    STEPS = STEPS + 1;
                END
                SELECT SZ_USER_OWNER, SZ_USER_DELETED FROM FOLDERS WHERE UID = :TOP INTO :TOP_OWNER, :TOP_DELETED;
                IF (TOP_DELETED IS NULL AND TOP_OWNER <> SZ_USER AND RIGHTS IS NULL) THEN
                    EXECUTE PROCEDURE C_PERMISSIONS_U(SZ_USER) RETURNING_VALUES :RIGHTS;
                IF (TOP_DELETED IS NULL AND (TOP_OWNER = SZ_USER OR BIN_AND(COALESCE(RIGHTS, 0), 512) <> 0)) THEN
                    EXECUTE PROCEDURE D_FOLDER(TOP, SZ_USER, 0);
            END
        END
    END
    DELETE FROM FOLDERGROUPS WHERE UID = :UID;
END^

-- Renames a folder.
CREATE PROCEDURE U_FOLDER (
    UID INTEGER,
    SZ_NAME NAME255)
AS
-- Renames folder UID. The name is taken (DUPLICATE_NAME) when another folder with the same parent has it,
-- compared without case. An empty name raises INVALID_ARG, a system folder (a root, or one made with the
-- database) INVALID_PERM, a missing folder INVALID_DAT; so does another user's folder unless the current user
-- is an administrator (C_PERMISSIONS_O).
DECLARE VARIABLE SYS INTEGER;
DECLARE VARIABLE PARENT INTEGER;
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_O(NULL, UID, 1);
    SYS = NULL;
    SELECT F_SYSTEM FROM FOLDERS WHERE UID = :UID INTO :SYS;
    IF (SYS IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (SZ_NAME IS NULL OR TRIM(SZ_NAME) = '') THEN
        EXCEPTION INVALID_ARG;
    IF (SYS = 1) THEN
        EXCEPTION INVALID_PERM;
    PARENT = NULL;
    SELECT PARENT FROM FOLDERTREE WHERE UID = :UID INTO :PARENT;
    IF (EXISTS (SELECT 1 FROM FOLDERTREE T JOIN FOLDERS F ON F.UID = T.UID
                WHERE T.PARENT = :PARENT AND T.UID <> :UID AND UPPER(F.SZ_NAME) = UPPER(:SZ_NAME))) THEN
        EXCEPTION DUPLICATE_NAME;
    UPDATE FOLDERS SET SZ_NAME = :SZ_NAME WHERE UID = :UID AND SZ_NAME IS DISTINCT FROM :SZ_NAME;
END^

-- Inserts or updates the current user's settings of a folder; SZ_STR carries the folder's default reminder spans
-- as a list.
CREATE PROCEDURE IU_FOLDERU (
    UID INTEGER,
    F_EXPAND BOOL,
    F_SRM BOOL,
    F_SDN INTEGER,
    F_SAG BOOL,
    F_STP BOOL,
    F_SAN BOOL,
    F_SAT BOOL,
    ALLDAY BOOL,
    F_DSO BOOL,
    DURATION INTEGER,
    COLOR_BKGR INTEGER,
    COLOR_TEXT INTEGER,
    SZ_STR TEXTMAX)
AS
-- Stores the current user's settings of folder UID (his row is made on first use; the switches count any
-- value other than 0 as 1, F_SDN, DURATION in minutes and the colours are kept as given, NULL included).
-- SZ_STR, whole minutes joined by "," ("15,1440"; empty: none), replaces the folder's default reminder spans,
-- which are kept in days under the user name DBA for every user, where the folder-tree reader looks; a span
-- given twice is kept once. A missing folder raises INVALID_DAT, an entry that is not a whole number
-- INVALID_ARG.
DECLARE VARIABLE MINUTES INTEGER;
DECLARE VARIABLE SPAN DOUBLE PRECISION;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM FOLDERS WHERE UID = :UID)) THEN
        EXCEPTION INVALID_DAT;
    UPDATE OR INSERT INTO FOLDERU (UID, SZ_USER, F_EXPAND, F_SRM, F_SDN, F_SAG, F_STP, F_SAN, F_SAT, ALLDAY, F_DSO,
                                   DURATION, COLOR_BKGR, COLOR_TEXT)
    VALUES (:UID, CURRENT_USER, IIF(COALESCE(:F_EXPAND, 0) = 0, 0, 1), IIF(COALESCE(:F_SRM, 0) = 0, 0, 1), :F_SDN,
            IIF(COALESCE(:F_SAG, 0) = 0, 0, 1), IIF(COALESCE(:F_STP, 0) = 0, 0, 1), IIF(COALESCE(:F_SAN, 0) = 0, 0, 1),
            IIF(COALESCE(:F_SAT, 0) = 0, 0, 1), IIF(COALESCE(:ALLDAY, 0) = 0, 0, 1),
            IIF(COALESCE(:F_DSO, 0) = 0, 0, 1), :DURATION, :COLOR_BKGR, :COLOR_TEXT)
    MATCHING (UID, SZ_USER);
    IF (NOT EXISTS (SELECT 1 FROM USERS WHERE SZ_USER = 'DBA')) THEN
        EXIT;
    DELETE FROM FOLDER_REMINDER_VALUES WHERE UID = :UID AND SZ_USER = 'DBA';
    FOR SELECT L.UID FROM LIST_TO_INTS(:SZ_STR) L INTO :MINUTES DO
    BEGIN
        SPAN = CAST(MINUTES AS DOUBLE PRECISION) / 1440;
        IF (NOT EXISTS (SELECT 1 FROM FOLDER_REMINDER_VALUES
                        WHERE UID = :UID AND SZ_USER = 'DBA' AND REMINDER_SPAN = :SPAN)) THEN
            INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (:UID, 'DBA', :SPAN);
    END
END^

-- Stores the expanded state of a folder for the current user.
CREATE PROCEDURE IU_FOLDERU_EXPAND (
    UID INTEGER,
    F_EXPAND BOOL)
AS
-- The current user's expanded state of folder UID (any value other than 0 counts as 1); his settings row is
-- made on first use. A missing folder raises INVALID_DAT.
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM FOLDERS WHERE UID = :UID)) THEN
        EXCEPTION INVALID_DAT;
    UPDATE OR INSERT INTO FOLDERU (UID, SZ_USER, F_EXPAND)
    VALUES (:UID, CURRENT_USER, IIF(COALESCE(:F_EXPAND, 0) = 0, 0, 1))
    MATCHING (UID, SZ_USER);
END^

-- Makes a folder the user's default folder of a folder type.
CREATE PROCEDURE IU_FOLDERDEFAULT (
    SZ_USER SYSNAME31,
    FTYPE FOLDERTYPE,
    UID INTEGER)
AS
-- Folder UID becomes the default folder of type FTYPE of SZ_USER (NULL or empty: the current user), in place
-- of the one before. A missing folder raises INVALID_DAT, a folder of another type or one in the deleted
-- items INVALID_ARG.
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE DELETED_BY VARCHAR(31);
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    KIND = NULL;
    SELECT FTYPE, SZ_USER_DELETED FROM FOLDERS WHERE UID = :UID INTO :KIND, :DELETED_BY;
    IF (KIND IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (KIND <> FTYPE OR DELETED_BY IS NOT NULL) THEN
        EXCEPTION INVALID_ARG;
    UPDATE OR INSERT INTO FOLDERDEFAULT (SZ_USER, FTYPE, UID) VALUES (:SZ_USER, :FTYPE, :UID)
    MATCHING (SZ_USER, FTYPE);
END^

-- Marks a folder and its subtree as deleted by the user.
CREATE PROCEDURE PROCESS_BRANCH_DELETED (
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
-- Marks folder UID, every folder below it and the items in them deleted by SZ_USER (NULL or empty: the
-- current user), and takes those folders out of every folder group and out of every user's default
-- folders, so that new items never go into the deleted items. A folder or item that is marked already
-- keeps its mark.
DECLARE VARIABLE MEMBER INTEGER;
BEGIN
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    FOR WITH RECURSIVE BRANCH (UID, DEPTH) AS (
            SELECT CAST(:UID AS INTEGER), CAST(0 AS INTEGER) FROM RDB$DATABASE
            UNION ALL
            SELECT T.UID, CAST(B.DEPTH + 1 AS INTEGER) FROM BRANCH B JOIN FOLDERTREE T ON T.PARENT = B.UID
            WHERE B.DEPTH < 1000)
        SELECT UID FROM BRANCH
        INTO :MEMBER
    DO
    BEGIN
        UPDATE FOLDERS SET SZ_USER_DELETED = :SZ_USER, SZ_USER_MODIFIED = :SZ_USER
        WHERE UID = :MEMBER AND SZ_USER_DELETED IS NULL;
        UPDATE BASE SET SZ_USER_DELETED = :SZ_USER, SZ_USER_MODIFIED = :SZ_USER
        WHERE UID IN (SELECT C.UID FROM FOLDERCONTENT C WHERE C.UIDFOLDER = :MEMBER) AND SZ_USER_DELETED IS NULL;
        DELETE FROM FOLDERGROUPCONTENT WHERE UID = :MEMBER;
        DELETE FROM FOLDERDEFAULT WHERE UID = :MEMBER;
    END
END^

-- Restores a deleted folder and its subtree for a folder type.
CREATE PROCEDURE PROCESS_BRANCH_RESTORED (
    FTYPE INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
-- Takes back the deleted marks of folder UID, the folders below it and the items in them. Each of those
-- folders of type FTYPE (0 or NULL: of the types 3 to 6) returns to the system group of its section of
-- SZ_USER (NULL or empty: the current user), unchecked, unless the group holds it already.
DECLARE VARIABLE MEMBER INTEGER;
DECLARE VARIABLE KIND INTEGER;
BEGIN
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    FOR WITH RECURSIVE BRANCH (UID, DEPTH) AS (
            SELECT CAST(:UID AS INTEGER), CAST(0 AS INTEGER) FROM RDB$DATABASE
            UNION ALL
            SELECT T.UID, CAST(B.DEPTH + 1 AS INTEGER) FROM BRANCH B JOIN FOLDERTREE T ON T.PARENT = B.UID
            WHERE B.DEPTH < 1000)
        SELECT B.UID, F.FTYPE FROM BRANCH B JOIN FOLDERS F ON F.UID = B.UID
        INTO :MEMBER, :KIND
    DO
    BEGIN
        UPDATE FOLDERS SET SZ_USER_DELETED = NULL WHERE UID = :MEMBER AND SZ_USER_DELETED IS NOT NULL;
        UPDATE BASE SET SZ_USER_DELETED = NULL
        WHERE UID IN (SELECT C.UID FROM FOLDERCONTENT C WHERE C.UIDFOLDER = :MEMBER) AND SZ_USER_DELETED IS NOT NULL;
        IF (KIND BETWEEN 3 AND 6 AND (COALESCE(FTYPE, 0) = 0 OR KIND = FTYPE)) THEN
            INSERT INTO FOLDERGROUPCONTENT (UID, PARENT, F_SELECT)
            SELECT :MEMBER, G.UID, 0 FROM FOLDERGROUPS G
            WHERE G.SZ_USER_OWNER = :SZ_USER AND G.STYPE = :KIND AND G.F_SYSTEM = 1 AND G.RTYPE <> 102
              AND NOT EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT C WHERE C.UID = :MEMBER AND C.PARENT = G.UID);
    END
END^

-- Moves a folder under a new parent.
CREATE PROCEDURE M_FOLDER (
    PARENT INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
-- Moves folder UID below PARENT (NULL or 0: the personal-folders root of SZ_USER; NULL or empty SZ_USER: the
-- current user). A move into the deleted items (below the Deleted Items folder, type 2, or a folder there)
-- marks the folder's branch deleted by the user (PROCESS_BRANCH_DELETED); a move out of them takes the marks
-- back and returns the folders to their sections' system groups (PROCESS_BRANCH_RESTORED). A missing folder
-- raises INVALID_DAT; a system folder, a parent that does not exist or lies below the folder itself
-- INVALID_ARG; a name that a folder of the new parent has, compared without case, DUPLICATE_NAME (the
-- deleted items may hold a name twice). Only the folder's owner or an administrator moves it (C_PERMISSIONS_O:
-- INVALID_PERM).
DECLARE VARIABLE SYS INTEGER;
DECLARE VARIABLE WAS_DELETED VARCHAR(31);
DECLARE VARIABLE FOLDER_NAME VARCHAR(255);
DECLARE VARIABLE TARGET_TYPE INTEGER;
DECLARE VARIABLE TARGET_DELETED VARCHAR(31);
DECLARE VARIABLE INTO_DELETED INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE C_PERMISSIONS_O(SZ_USER, UID, 1);
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    SYS = NULL;
    SELECT F_SYSTEM, SZ_USER_DELETED, SZ_NAME FROM FOLDERS WHERE UID = :UID INTO :SYS, :WAS_DELETED, :FOLDER_NAME;
    IF (SYS IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (SYS = 1) THEN
        EXCEPTION INVALID_ARG;
    IF (COALESCE(PARENT, 0) = 0) THEN
    BEGIN
        PARENT = NULL;
        SELECT FIRST 1 R.UID FROM FOLDEROOTS R WHERE R.SZ_USER_OWNER = :SZ_USER AND R.RTYPE = 100 ORDER BY R.NUM
        INTO :PARENT;
    END
    TARGET_TYPE = NULL;
    SELECT FTYPE, SZ_USER_DELETED FROM FOLDERS WHERE UID = :PARENT INTO :TARGET_TYPE, :TARGET_DELETED;
    IF (TARGET_TYPE IS NULL) THEN
        EXCEPTION INVALID_ARG;
    INTO_DELETED = IIF(TARGET_TYPE = 2 OR TARGET_DELETED IS NOT NULL, 1, 0);
    IF (INTO_DELETED = 0 AND EXISTS (SELECT 1 FROM FOLDERTREE T JOIN FOLDERS F ON F.UID = T.UID
                                     WHERE T.PARENT = :PARENT AND T.UID <> :UID
                                       AND UPPER(F.SZ_NAME) = UPPER(:FOLDER_NAME))) THEN
        EXCEPTION DUPLICATE_NAME;
    UPDATE FOLDERTREE SET PARENT = :PARENT WHERE UID = :UID AND PARENT IS DISTINCT FROM :PARENT;
    IF (INTO_DELETED = 1 AND WAS_DELETED IS NULL) THEN
        EXECUTE PROCEDURE PROCESS_BRANCH_DELETED(UID, SZ_USER);
    ELSE IF (INTO_DELETED = 0 AND WAS_DELETED IS NOT NULL) THEN
        EXECUTE PROCEDURE PROCESS_BRANCH_RESTORED(0, UID, SZ_USER);
END^

-- Deletes a folder (into the deleted items or for good, as FLAGS says).
CREATE PROCEDURE D_FOLDER (
    UID INTEGER,
    SZ_USER SYSNAME31,
    FLAGS INTEGER)
AS
-- Deletes folder UID for SZ_USER (NULL or empty: the current user). With bit 0x1 of FLAGS, and for a folder
-- in the deleted items already, the folder is removed for good: its sub-folders and the items of all of them
-- go with it (FOLDERS_BD), and the keys take everything that hangs on them (settings, reminder spans, tree
-- and group entries, default-folder entries, the items' rows, occurrences, reminders, categories, links).
-- Otherwise it moves below the user's Deleted Items folder (his default folder of type 2) with its branch
-- marked deleted by him (PROCESS_BRANCH_DELETED); a user without one raises INVALID_ARG. A root and the
-- Deleted Items folder are never deleted, the other system folders only with bit 0x10 (the synchronization
-- set-up gives up a folder): INVALID_PERM. A missing folder raises INVALID_DAT. Only the folder's owner or an
-- administrator deletes it (C_PERMISSIONS_O: INVALID_PERM). When the folder was the last one below an
-- internet-calendars root (root type 102), the root's owner loses his internet-calendar groups with it; the
-- root stays for the next subscription.
DECLARE VARIABLE KIND INTEGER;
DECLARE VARIABLE SYS INTEGER;
DECLARE VARIABLE DELETED_BY VARCHAR(31);
DECLARE VARIABLE DELETED_ITEMS INTEGER;
DECLARE VARIABLE ROOT_UID INTEGER;
DECLARE VARIABLE ROOT_TYPE INTEGER;
DECLARE VARIABLE ROOT_SYSTEM INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE C_PERMISSIONS_O(SZ_USER, UID, 1);
    IF (SZ_USER IS NULL OR SZ_USER = '') THEN
        SZ_USER = CURRENT_USER;
    FLAGS = COALESCE(FLAGS, 0);
    KIND = NULL;
    SELECT FTYPE, F_SYSTEM, SZ_USER_DELETED FROM FOLDERS WHERE UID = :UID INTO :KIND, :SYS, :DELETED_BY;
    IF (KIND IS NULL) THEN
        EXCEPTION INVALID_DAT;
    IF (KIND IN (0, 2) OR EXISTS (SELECT 1 FROM FOLDEROOTS WHERE UID = :UID)
        OR (SYS = 1 AND BIN_AND(FLAGS, 16) = 0)) THEN
        EXCEPTION INVALID_PERM;
    ROOT_TYPE = NULL;
    EXECUTE PROCEDURE G_FOLDERROOT(NULL, :UID) RETURNING_VALUES :ROOT_UID, :ROOT_TYPE, :ROOT_SYSTEM;
    IF (BIN_AND(FLAGS, 1) <> 0 OR DELETED_BY IS NOT NULL) THEN
        DELETE FROM FOLDERS WHERE UID = :UID;
    ELSE
    BEGIN
        DELETED_ITEMS = NULL;
        SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = :SZ_USER AND FTYPE = 2 INTO :DELETED_ITEMS;
        IF (DELETED_ITEMS IS NULL) THEN
            EXCEPTION INVALID_ARG;
        UPDATE FOLDERTREE SET PARENT = :DELETED_ITEMS WHERE UID = :UID;
        EXECUTE PROCEDURE PROCESS_BRANCH_DELETED(UID, SZ_USER);
    END
    IF (ROOT_TYPE = 102 AND NOT EXISTS (SELECT 1 FROM FOLDERTREE T WHERE T.PARENT = :ROOT_UID)) THEN
        DELETE FROM FOLDERGROUPS G
        WHERE G.RTYPE = 102 AND G.STYPE = 3
          AND G.SZ_USER_OWNER = (SELECT R.SZ_USER_OWNER FROM FOLDEROOTS R WHERE R.UID = :ROOT_UID);
END^

-- Deletes the items of a folder (as FLAGS says).
CREATE PROCEDURE D_FOLDERCONTENT (
    UIDFOLDER INTEGER,
    SZ_USER SYSNAME31,
    FLAGS INTEGER)
AS
-- Removes every item of folder UIDFOLDER for good (an item taken out of FOLDERCONTENT goes, FOLDERCONTENT_AD);
-- the folder and its sub-folders stay. FLAGS tells why (16 an internet calendar is loaded again, 256 a
-- synchronized folder is cleared) and changes nothing here. Only the folder's owner (SZ_USER, NULL or empty: the
-- current user) or an administrator empties it (C_PERMISSIONS_O: INVALID_PERM); a missing folder raises
-- INVALID_DAT.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE C_PERMISSIONS_O(SZ_USER, UIDFOLDER, 1);
    DELETE FROM FOLDERCONTENT WHERE UIDFOLDER = :UIDFOLDER;
END^

-- Counts the items of one kind in a folder as seen by the user.
CREATE PROCEDURE G_FOLDERCONTENT_COUNT (
    SZ_USER SYSNAME31,
    UIDFOLDER INTEGER,
    OBJ INTEGER)
RETURNS (
    NUM INTEGER)
AS
-- The number of rows that E_FOLDERCONTENT gives for the same arguments in the same snapshot: the items of
-- kind OBJ in the folder, without the private items (FLAG_ACCESS 1) of other users than SZ_USER.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    SELECT COUNT(*) FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
    WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = :OBJ AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
    INTO :NUM;
END^

-- The identifiers of the items of one kind in a folder as seen by the user.
CREATE PROCEDURE E_FOLDERCONTENT (
    SZ_USER SYSNAME31,
    UIDFOLDER INTEGER,
    OBJ INTEGER)
RETURNS (
    UID INTEGER)
AS
-- The identifiers of the items that G_FOLDERCONTENT_COUNT counts, in the order of their identifiers.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT C.UID FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
        WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = :OBJ AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        ORDER BY C.UID
        INTO :UID
    DO
        SUSPEND;
END^

SET TERM ; ^
