// The body the folder groups' read (E_FOLDERGROUPS) had before it walked up the tree once per folder parent: each
// folder's root type found by its own walk, with two lookups per step. The tests prove the present body gives the
// same rows; the navigation benchmark reads through it for its reference figure. It needs no grants beyond the
// present body's.
#pragma once

namespace dbtest {

inline constexpr const char* kFolderGroupsByLookups = R"(DECLARE VARIABLE GROUP_UID INTEGER;
DECLARE VARIABLE ANCESTOR INTEGER;
DECLARE VARIABLE DEPTH INTEGER;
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
END)";

} // namespace dbtest
