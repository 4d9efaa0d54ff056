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
BEGIN
    SUSPEND;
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
BEGIN
    SUSPEND;
END^

-- Sets the selected state of a folder or group in the navigation pane of a section.
CREATE PROCEDURE U_FOLDERCHECK (
    STYPE INTEGER,
    UID INTEGER,
    F_SELECT INTEGER)
AS
BEGIN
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
BEGIN
END^

-- The identifiers of the items of one kind in a folder as seen by the user.
CREATE PROCEDURE E_FOLDERCONTENT (
    SZ_USER SYSNAME31,
    UIDFOLDER INTEGER,
    OBJ INTEGER)
RETURNS (
    UID INTEGER)
AS
BEGIN
    SUSPEND;
END^

SET TERM ; ^
