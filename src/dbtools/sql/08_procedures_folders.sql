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
DECLARE VARIABLE GROUP_UID INTEGER;
DECLARE VARIABLE ANCESTOR INTEGER;
DECLARE VARIABLE DEPTH INTEGER;
BEGIN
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
                   U.F_EXPAND, U.COLOR_BKGR, U.COLOR_TEXT
            FROM FOLDERGROUPCONTENT C
            JOIN FOLDERS F ON F.UID = C.UID
            LEFT JOIN FOLDERU U ON U.UID = C.UID AND U.SZ_USER = :SZ_USER
            WHERE C.PARENT = :GROUP_UID
            ORDER BY C.NUM, C.UID
            INTO :UID, :NUM, :F_SELECT, :F_SYSTEM, :F_READONLY, :F_DELETED, :FTYPE, :SZ_NAME, :UID_CATEGORY,
                 :F_EXPAND, :COLOR_BKGR, :COLOR_TEXT
        DO
        BEGIN
            PARENT = GROUP_UID;
            F_HIDDEN = 0;
            -- The root above the folder: up the tree until a folder that is a root.
            RTYPE = NULL;
            ANCESTOR = UID;
            DEPTH = 0;
            WHILE (RTYPE IS NULL AND ANCESTOR IS NOT NULL AND DEPTH < 1000) DO
            BEGIN
                RTYPE = (SELECT R.RTYPE FROM FOLDEROOTS R WHERE R.UID = :ANCESTOR);
                ANCESTOR = (SELECT T.PARENT FROM FOLDERTREE T WHERE T.UID = :ANCESTOR);
                DEPTH = DEPTH + 1;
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
BEGIN
END^

-- Creates a folder group of the user in a section and returns its UID.
CREATE PROCEDURE I_FOLDERGROUP (
    SZ_USER SYSNAME31,
    STYPE SECTIONTYPE,
    SZ_NAME NAME255)
RETURNS (
    UID INTEGER)
AS
BEGIN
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
BEGIN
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
BEGIN
END^

-- Renames a folder group.
CREATE PROCEDURE U_FOLDERGROUP (
    UID INTEGER,
    SZ_NAME NAME255)
AS
BEGIN
END^

-- Stores the expanded state of a folder group for the current user.
CREATE PROCEDURE IU_FOLDERGROUPU_EXPAND (
    UID INTEGER,
    F_EXPAND BOOL)
AS
BEGIN
END^

-- Moves a folder group of the user to the position given by PARENT.
CREATE PROCEDURE M_FOLDERGROUP (
    PARENT INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
BEGIN
END^

-- Moves a folder (UIDFOLDER) into or within a folder group (PARENT) at the position given by UID.
CREATE PROCEDURE M_FOLDER2GROUP (
    PARENT INTEGER,
    UIDFOLDER INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
BEGIN
END^

-- Deletes a folder group of the user.
CREATE PROCEDURE D_FOLDERGROUP (
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
BEGIN
END^

-- Renames a folder.
CREATE PROCEDURE U_FOLDER (
    UID INTEGER,
    SZ_NAME NAME255)
AS
BEGIN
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
BEGIN
END^

-- Stores the expanded state of a folder for the current user.
CREATE PROCEDURE IU_FOLDERU_EXPAND (
    UID INTEGER,
    F_EXPAND BOOL)
AS
BEGIN
END^

-- Makes a folder the user's default folder of a folder type.
CREATE PROCEDURE IU_FOLDERDEFAULT (
    SZ_USER SYSNAME31,
    FTYPE FOLDERTYPE,
    UID INTEGER)
AS
BEGIN
END^

-- Marks a folder and its subtree as deleted by the user.
CREATE PROCEDURE PROCESS_BRANCH_DELETED (
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
BEGIN
END^

-- Restores a deleted folder and its subtree for a folder type.
CREATE PROCEDURE PROCESS_BRANCH_RESTORED (
    FTYPE INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
BEGIN
END^

-- Moves a folder under a new parent.
CREATE PROCEDURE M_FOLDER (
    PARENT INTEGER,
    UID INTEGER,
    SZ_USER SYSNAME31)
AS
BEGIN
END^

-- Deletes a folder (into the deleted items or for good, as FLAGS says).
CREATE PROCEDURE D_FOLDER (
    UID INTEGER,
    SZ_USER SYSNAME31,
    FLAGS INTEGER)
AS
BEGIN
END^

-- Deletes the items of a folder (as FLAGS says).
CREATE PROCEDURE D_FOLDERCONTENT (
    UIDFOLDER INTEGER,
    SZ_USER SYSNAME31,
    FLAGS INTEGER)
AS
BEGIN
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
    FOR SELECT C.UID FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID
        WHERE C.UIDFOLDER = :UIDFOLDER AND B.OBJ = :OBJ AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        ORDER BY C.UID
        INTO :UID
    DO
        SUSPEND;
END^

SET TERM ; ^
