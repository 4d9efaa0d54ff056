// The body the contact list procedure (E_CONTACTS_LIST) had before the contacts kept list rows: each listed
// contact's folder, base row, own row and categories looked up one by one. The tests prove the present body gives
// the same rows; the list benchmark reads through it for its reference figure. The procedure needs SELECT on
// CONTACTS, BASE and FOLDERCONTENT for it (kContactListByLookupsGrants).
#pragma once

namespace dbtest {

inline constexpr const char* kContactListByLookups = R"(DECLARE VARIABLE CATEGORY INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT B.UID, B.FLAG_LOCKED, B.FLAG_ACCESS, B.DT_CREATED, B.DT_MODIFIED, B.SZ_USER_OWNER, B.FLAG_ATTACH,
               K.NAME_LAST, K.NAME_FIRST, K.NAME_MIDDLE, K.NAME_PREFIX, K.NAME_SUFFIX, K.NAME_FILEAS, K.COMPANY,
               K.JOB_TITLE, K.EMAIL_1, K.PHONE_WORK_1, K.PHONE_WORK_FAX, K.PHONE_HOME_1, K.PHONE_OTHER_1,
               K.PHONE_MOBILE, IIF(COALESCE(OCTET_LENGTH(K.NOTES_TB), 0) > 0, 1, 0)
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID JOIN CONTACTS K ON K.UID = C.UID
        WHERE C.UIDFOLDER = :PARENT AND B.SZ_USER_DELETED || '' IS NULL
          AND (B.FLAG_ACCESS <> 1 OR (:GET_PRIVATE IN (1, 2) AND B.SZ_USER_OWNER = :SZ_USER))
          AND (COALESCE(:SZ_GROUP, '') = ''
               OR EXISTS (SELECT 1 FROM CATEGORIES G WHERE G.UID = B.UID
                          AND POSITION(',' || G.UID_CATEGORY || ',' IN ',' || :SZ_GROUP) > 0))
          AND (:UID_FILTER_TYPE IS DISTINCT FROM 1
               OR EXISTS (SELECT 1 FROM CATEGORIES G WHERE G.UID = B.UID AND G.UID_CATEGORY = :UID_FILTER))
          AND (COALESCE(:S_CATEGORIES, '') = ''
               OR EXISTS (SELECT 1 FROM CATEGORIES G WHERE G.UID = B.UID
                          AND POSITION(',' || G.UID_CATEGORY || ',' IN ',' || :S_CATEGORIES) > 0))
          AND (COALESCE(:S_COND, 0) = 0 OR COALESCE(:S_TIME, 0) = 0
               OR (:S_TIME = 1 AND B.DT_CREATED >= :S_DT_S_U AND B.DT_CREATED < :S_DT_E_U)
               OR (:S_TIME = 2 AND B.DT_MODIFIED >= :S_DT_S_U AND B.DT_MODIFIED < :S_DT_E_U))
        INTO :UID, :FLAG_LOCKED, :FLAG_ACCESS, :DT_CREATED, :DT_MODIFIED, :SZ_USER_OWNER, :FLAG_ATTACH,
             :NAME_LAST, :NAME_FIRST, :NAME_MIDDLE, :NAME_PREFIX, :NAME_SUFFIX, :NAME_FILEAS, :COMPANY,
             :JOB_TITLE, :EMAIL_1, :PHONE_WORK_1, :PHONE_WORK_FAX, :PHONE_HOME_1, :PHONE_OTHER_1,
             :PHONE_MOBILE, :F_NOTES
    DO BEGIN
        FLAG_OWNER = IIF(SZ_USER_OWNER = SZ_USER, 1, 0);
        UID_CATEGORY = NULL;
        SZ_CATEGORIES = NULL;
        -- One pass over the categories gives the list and, as its first, the smallest.
        IF (GET_CATEGORIES <> 0) THEN BEGIN
            SZ_CATEGORIES = '';
            FOR SELECT UID_CATEGORY FROM CATEGORIES WHERE UID = :UID ORDER BY 1 INTO :CATEGORY DO BEGIN
                UID_CATEGORY = COALESCE(UID_CATEGORY, CATEGORY);
                SZ_CATEGORIES = SZ_CATEGORIES || CATEGORY || ',';
            END
        END ELSE
            SELECT MIN(UID_CATEGORY) FROM CATEGORIES WHERE UID = :UID INTO :UID_CATEGORY;
        SUSPEND;
    END
END)";

inline constexpr const char* kContactListByLookupsGrants[] = {
    "GRANT SELECT ON CONTACTS TO PROCEDURE E_CONTACTS_LIST", "GRANT SELECT ON BASE TO PROCEDURE E_CONTACTS_LIST",
    "GRANT SELECT ON FOLDERCONTENT TO PROCEDURE E_CONTACTS_LIST"};

} // namespace dbtest
