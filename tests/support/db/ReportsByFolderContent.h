// The bodies the contact and event report reads had before the search texts knew their item's folder: the folder's
// content led and each item's search text was looked up by its key. The search tests prove the present bodies find
// the same items. They need no grants beyond the present bodies'.
#pragma once

namespace dbtest {

// A contact found by the folded search is returned without C_CONDSTR_CONTACT only if its HIT is 1
// (the text starts no later than the first character 2 of TX) and S_MODE has all bits of 1012.
// SZ_GROUP, S_CATEGORIES and S_EXTRA need a comma after each number, the last too: ',15,' is found
// in ',12,15,' but not in ',12,15'. Each extra field is written as eight hex digits of FID, eight
// of the value's length, then the value: FID -1 with 'abcde' gives FFFFFFFF00000005abcde. Over
// 8191 characters the whole goes to EXTRA_TB, SZ_EXTRA is empty and SIZEI holds its bytes.
inline constexpr const char* kContactsReportByFolderContent = R"(DECLARE VARIABLE TEXT INTEGER;
DECLARE VARIABLE OK INTEGER;
DECLARE VARIABLE TB BLOB SUB_TYPE 1;
DECLARE VARIABLE X BLOB SUB_TYPE 1;
DECLARE VARIABLE CATEGORY INTEGER;
DECLARE VARIABLE FID INTEGER;
DECLARE VARIABLE FVALUE NAME639;
DECLARE VARIABLE V BIGINT;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE H VARCHAR(16);
DECLARE VARIABLE HEXED VARCHAR(16);
DECLARE VARIABLE FOLDED SEARCHTEXT;
DECLARE VARIABLE FAST INTEGER;
DECLARE VARIABLE HIT INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    TEXT = IIF(COALESCE(SZ_STR, '') <> '' AND COALESCE(S_MODE, 0) <> 0, 1, 0);
    -- A text with a folded form is looked for in the search texts first (U_SEARCH_TEXT keeps one for every
    -- contact): a contact whose search text lacks it cannot match; one whose folded fields have it matches
    -- outright when every group is searched; the others are tested field by field.
    FAST = 0;
    IF (TEXT = 1 AND POSITION(ASCII_CHAR(1) IN SZ_STR) = 0 AND POSITION(ASCII_CHAR(2) IN SZ_STR) = 0) THEN BEGIN
        EXECUTE PROCEDURE C_SEARCH_FOLD(SZ_STR) RETURNING_VALUES :FOLDED;
        FAST = IIF(FOLDED IS NULL, 0, 1);
    END
    FOR SELECT B.UID, B.FLAG_LOCKED, B.FLAG_ACCESS, B.DT_CREATED, B.DT_MODIFIED, B.SZ_USER_OWNER, B.GUID,
               B.FLAG_ATTACH, K.BIRTHDAY, K.ANNIVERSARY, K.GENDER, K.NOTES_TB,
               K.NAME_LAST, K.NAME_FIRST, K.NAME_MIDDLE, K.NAME_PREFIX, K.NAME_SUFFIX, K.NAME_FILEAS, K.COMPANY,
                   K.JOB_TITLE, K.EMAIL_1, K.EMAIL_2, K.EMAIL_3, K.EMAIL_HOME, K.EMAIL_WORK, K.WEB_1,
                   K.WEB_BLOG, K.WEB_HOME, K.WEB_PROFILE, K.WEB_WORK, K.WEB_FACEBOOK, K.WEB_LINKEDIN,
                   K.WEB_TWITTER, K.IM_GTALK, K.IM_ICQ, K.IM_JABBER, K.IM_QQ, K.IM_SKYPE, K.IM_YAHOO,
                   K.PHONE_WORK_1, K.PHONE_WORK_2, K.PHONE_WORK_FAX, K.PHONE_HOME_1, K.PHONE_HOME_2,
                   K.PHONE_HOME_FAX, K.PHONE_OTHER_1, K.PHONE_OTHER_2, K.PHONE_OTHER_FAX, K.PHONE_MAIN,
                   K.PHONE_COMPANY, K.PHONE_MOBILE, K.PHONE_PAGER, K.ADDR_WORK_COUNTRY, K.ADDR_WORK_ZIP,
                   K.ADDR_WORK_STATE, K.ADDR_WORK_CITY, K.ADDR_WORK_STREET, K.ADDR_WORK_FULL,
                   K.ADDR_HOME_COUNTRY, K.ADDR_HOME_ZIP, K.ADDR_HOME_STATE, K.ADDR_HOME_CITY,
                   K.ADDR_HOME_STREET, K.ADDR_HOME_FULL, K.ADDR_OTHER_COUNTRY, K.ADDR_OTHER_ZIP,
                   K.ADDR_OTHER_STATE, K.ADDR_OTHER_CITY, K.ADDR_OTHER_STREET, K.ADDR_OTHER_FULL, K.DEPARTMENT,
                   K.OFFICE, K.PROFESSION, K.MANAGER_NAME, K.MANAGER_PHONE, K.ASSISTANT_NAME, K.ASSISTANT_PHONE,
                   K.NICKNAME, K.SPOUSE, K.CHILDREN, K.HOBBIES,
               IIF(:FAST = 1, COALESCE((SELECT IIF(POSITION(:FOLDED IN S.TX) BETWEEN 1 AND POSITION(ASCII_CHAR(2) IN S.TX),
                                                   1, 0)
                                        FROM SEARCH_TEXTS S WHERE S.UID = C.UID), 0), 0)
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID JOIN CONTACTS K ON K.UID = C.UID
        -- The folder leads, not the index of every item not deleted, so the search texts are read first.
        WHERE C.UIDFOLDER = :PARENT AND B.SZ_USER_DELETED || '' IS NULL
          AND (:FAST = 0 OR EXISTS (SELECT 1 FROM SEARCH_TEXTS S WHERE S.UID = C.UID
                                    AND (POSITION(:FOLDED IN S.TX) > 0 OR S.RX CONTAINING :SZ_STR
                                         OR (S.TX IS NULL AND S.RX IS NULL))))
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
        INTO :UID, :FLAG_LOCKED, :FLAG_ACCESS, :DT_CREATED, :DT_MODIFIED, :SZ_USER_OWNER, :GUID, :FLAG_ATTACH,
             :BIRTHDAY, :ANNIVERSARY, :GENDER, :TB,
             :NAME_LAST, :NAME_FIRST, :NAME_MIDDLE, :NAME_PREFIX, :NAME_SUFFIX, :NAME_FILEAS, :COMPANY,
                 :JOB_TITLE, :EMAIL_1, :EMAIL_2, :EMAIL_3, :EMAIL_HOME, :EMAIL_WORK, :WEB_1, :WEB_BLOG,
                 :WEB_HOME, :WEB_PROFILE, :WEB_WORK, :WEB_FACEBOOK, :WEB_LINKEDIN, :WEB_TWITTER, :IM_GTALK,
                 :IM_ICQ, :IM_JABBER, :IM_QQ, :IM_SKYPE, :IM_YAHOO, :PHONE_WORK_1, :PHONE_WORK_2,
                 :PHONE_WORK_FAX, :PHONE_HOME_1, :PHONE_HOME_2, :PHONE_HOME_FAX, :PHONE_OTHER_1, :PHONE_OTHER_2,
                 :PHONE_OTHER_FAX, :PHONE_MAIN, :PHONE_COMPANY, :PHONE_MOBILE, :PHONE_PAGER, :ADDR_WORK_COUNTRY,
                 :ADDR_WORK_ZIP, :ADDR_WORK_STATE, :ADDR_WORK_CITY, :ADDR_WORK_STREET, :ADDR_WORK_FULL,
                 :ADDR_HOME_COUNTRY, :ADDR_HOME_ZIP, :ADDR_HOME_STATE, :ADDR_HOME_CITY, :ADDR_HOME_STREET,
                 :ADDR_HOME_FULL, :ADDR_OTHER_COUNTRY, :ADDR_OTHER_ZIP, :ADDR_OTHER_STATE, :ADDR_OTHER_CITY,
                 :ADDR_OTHER_STREET, :ADDR_OTHER_FULL, :DEPARTMENT, :OFFICE, :PROFESSION, :MANAGER_NAME,
                 :MANAGER_PHONE, :ASSISTANT_NAME, :ASSISTANT_PHONE, :NICKNAME, :SPOUSE, :CHILDREN, :HOBBIES, :HIT
    DO BEGIN
        FLAG_OWNER = IIF(SZ_USER_OWNER = SZ_USER, 1, 0);
        IF (TEXT = 1 AND NOT (HIT = 1 AND BIN_AND(S_MODE, 1012) = 1012)) THEN BEGIN
            EXECUTE PROCEDURE C_CONDSTR_CONTACT(:UID, :SZ_STR, :S_MODE,
                                               :NAME_LAST, :NAME_FIRST, :NAME_MIDDLE, :NAME_PREFIX,
                                                   :NAME_SUFFIX, :NAME_FILEAS, :COMPANY, :JOB_TITLE, :EMAIL_1,
                                                   :EMAIL_2, :EMAIL_3, :EMAIL_HOME, :EMAIL_WORK, :WEB_1,
                                                   :WEB_BLOG, :WEB_HOME, :WEB_PROFILE, :WEB_WORK, :WEB_FACEBOOK,
                                                   :WEB_LINKEDIN, :WEB_TWITTER, :IM_GTALK, :IM_ICQ, :IM_JABBER,
                                                   :IM_QQ, :IM_SKYPE, :IM_YAHOO, :PHONE_WORK_1, :PHONE_WORK_2,
                                                   :PHONE_WORK_FAX, :PHONE_HOME_1, :PHONE_HOME_2,
                                                   :PHONE_HOME_FAX, :PHONE_OTHER_1, :PHONE_OTHER_2,
                                                   :PHONE_OTHER_FAX, :PHONE_MAIN, :PHONE_COMPANY, :PHONE_MOBILE,
                                                   :PHONE_PAGER, :ADDR_WORK_COUNTRY, :ADDR_WORK_ZIP,
                                                   :ADDR_WORK_STATE, :ADDR_WORK_CITY, :ADDR_WORK_STREET,
                                                   :ADDR_WORK_FULL, :ADDR_HOME_COUNTRY, :ADDR_HOME_ZIP,
                                                   :ADDR_HOME_STATE, :ADDR_HOME_CITY, :ADDR_HOME_STREET,
                                                   :ADDR_HOME_FULL, :ADDR_OTHER_COUNTRY, :ADDR_OTHER_ZIP,
                                                   :ADDR_OTHER_STATE, :ADDR_OTHER_CITY, :ADDR_OTHER_STREET,
                                                   :ADDR_OTHER_FULL, :DEPARTMENT, :OFFICE, :PROFESSION,
                                                   :MANAGER_NAME, :MANAGER_PHONE, :ASSISTANT_NAME,
                                                   :ASSISTANT_PHONE, :NICKNAME, :SPOUSE, :CHILDREN, :HOBBIES, :TB)
                RETURNING_VALUES :OK;
            IF (OK = 0) THEN
                CONTINUE;
        END
        NAME_FULL = TRIM(TRAILING FROM COALESCE(NULLIF(NAME_PREFIX, '') || ' ', '')
                || COALESCE(NULLIF(NAME_FIRST, '') || ' ', '') || COALESCE(NULLIF(NAME_MIDDLE, '') || ' ', '')
                || COALESCE(NULLIF(NAME_LAST, '') || ' ', '') || COALESCE(NAME_SUFFIX, ''));
        UID_CATEGORY = NULL;
        SZ_CATEGORIES = NULL;
        SZ_EXTRA = NULL;
        EXTRA_TB = NULL;
        SIZEI = NULL;
        BEGIN
            SELECT MIN(UID_CATEGORY) FROM CATEGORIES WHERE UID = :UID INTO :UID_CATEGORY;
            IF (GET_CATEGORIES <> 0) THEN BEGIN
                SZ_CATEGORIES = '';
                FOR SELECT UID_CATEGORY FROM CATEGORIES WHERE UID = :UID ORDER BY 1 INTO :CATEGORY DO
                    SZ_CATEGORIES = SZ_CATEGORIES || CATEGORY || ',';
            END
            IF (COALESCE(S_EXTRA, '') <> '') THEN BEGIN
                X = '';
                FOR SELECT FID, FVALUE FROM CUSTOM_FIELD_VALUE
                    WHERE UID = :UID AND POSITION(',' || FID || ',' IN ',' || :S_EXTRA) > 0
                    ORDER BY VID
                    INTO :FID, :FVALUE
                DO BEGIN
                    HEXED = '';
                    V = FID;
                    IF (V < 0) THEN
                        V = V + 4294967296;
                    H = '';
                    N = 0;
                WHILE (N < 8) DO BEGIN
                    H = H || SUBSTRING('0123456789ABCDEF' FROM BIN_AND(BIN_SHR(V, 28 - 4 * N), 15) + 1 FOR 1);
                    N = N + 1;
                END
                    HEXED = H;
                    V = CHAR_LENGTH(FVALUE);
                    H = '';
                    N = 0;
                WHILE (N < 8) DO BEGIN
                    H = H || SUBSTRING('0123456789ABCDEF' FROM BIN_AND(BIN_SHR(V, 28 - 4 * N), 15) + 1 FOR 1);
                    N = N + 1;
                END
                    X = X || HEXED || H || FVALUE;
                END
                IF (CHAR_LENGTH(X) <= 8191) THEN
                    SZ_EXTRA = CAST(X AS VARCHAR(8191));
                ELSE BEGIN
                    SZ_EXTRA = '';
                    EXTRA_TB = X;
                    SIZEI = OCTET_LENGTH(X);
                END
            END
        END
        NOTES_TT = CAST(SUBSTRING(TB FROM 1 FOR 255) AS VARCHAR(255));
        F_NOTES = IIF(COALESCE(OCTET_LENGTH(TB), 0) > 0, 1, 0);
        SUSPEND;
    END
END)";

// No rows come back when the folder's F_READONLY is null or the folder is absent. All-day events
// are compared with the _L bounds, others with the _U bounds; the test on DT_START keeps an event
// that starts and ends exactly at the range's start. With GET_PRIVATE 2, other users' private
// events come without name, location, notes, categories or reminder, and are dropped from text and
// category searches, so a match cannot reveal what is hidden. The reminder fields are cleared for
// each row because a SELECT INTO that finds nothing leaves the previous row's values.
inline constexpr const char* kEventsReportByFolderContent = R"(DECLARE VARIABLE HIDE INTEGER;
DECLARE VARIABLE TEXT INTEGER;
DECLARE VARIABLE DATED INTEGER;
DECLARE VARIABLE OK INTEGER;
DECLARE VARIABLE D TIMESTAMP;
DECLARE VARIABLE TB BLOB SUB_TYPE 1;
DECLARE VARIABLE CATEGORY INTEGER;
DECLARE VARIABLE FOLDED SEARCHTEXT;
DECLARE VARIABLE FAST INTEGER;
DECLARE VARIABLE HIT INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    F_READONLY = NULL;
    SELECT F_READONLY FROM FOLDERS WHERE UID = :PARENT INTO :F_READONLY;
    IF (F_READONLY IS NULL) THEN
        EXIT;
    TEXT = IIF(COALESCE(SZ_STR, '') <> '' AND COALESCE(S_MODE, 0) <> 0, 1, 0);
    -- A text with a folded form is looked for in the search texts first (U_SEARCH_TEXT keeps one for every
    -- event): an event whose search text lacks it cannot match; one whose folded fields have it matches outright
    -- when all three fields are searched; the others are tested field by field.
    FAST = 0;
    IF (TEXT = 1 AND POSITION(ASCII_CHAR(1) IN SZ_STR) = 0 AND POSITION(ASCII_CHAR(2) IN SZ_STR) = 0) THEN BEGIN
        EXECUTE PROCEDURE C_SEARCH_FOLD(SZ_STR) RETURNING_VALUES :FOLDED;
        FAST = IIF(FOLDED IS NULL, 0, 1);
    END
    DATED = IIF(COALESCE(S_COND, 0) <> 0 AND COALESCE(S_TIME, 0) <> 0, 1, 0);
    FOR SELECT B.UID, B.FLAG_LOCKED, B.FLAG_ACCESS, B.DT_CREATED, B.DT_MODIFIED, B.SZ_USER_OWNER, B.GUID,
               B.FLAG_ATTACH, E.SZ_NAME, E.SZ_LOCATION, E.ALLDAY, E.DT_START, E.DT_END, E.PRIORITY, E.STATUS,
               E.FLAG_SHOWTIMEAS, E.RECUR_FLAGS, E.RECUR_WEEK_START, E.RECUR_SPAN, E.RECUR_DAY, E.RECUR_START,
               E.RECUR_END_COUNT, E.RECUR_END, E.NOTES_TB,
               IIF(:FAST = 1, COALESCE((SELECT IIF(POSITION(:FOLDED IN S.TX) BETWEEN 1 AND POSITION(ASCII_CHAR(2) IN S.TX),
                                                   1, 0)
                                        FROM SEARCH_TEXTS S WHERE S.UID = C.UID), 0), 0)
        FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID JOIN EVENTS E ON E.UID = C.UID
        -- The folder leads, not the index of every item not deleted, so the search texts are read first.
        WHERE C.UIDFOLDER = :PARENT AND B.SZ_USER_DELETED || '' IS NULL
          AND (:FAST = 0 OR EXISTS (SELECT 1 FROM SEARCH_TEXTS S WHERE S.UID = C.UID
                                    AND (POSITION(:FOLDED IN S.TX) > 0 OR S.RX CONTAINING :SZ_STR
                                         OR (S.TX IS NULL AND S.RX IS NULL))))
          AND (B.FLAG_ACCESS <> 1 OR :GET_PRIVATE = 2 OR (:GET_PRIVATE = 1 AND B.SZ_USER_OWNER = :SZ_USER))
          AND ((E.ALLDAY = 0 AND E.DT_START < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START < :DT_R_E_L))
          AND ((E.RECUR_FLAGS <> 0 AND (E.RECUR_END IS NULL OR E.RECUR_END >= :DT_R_S_L))
               OR (E.ALLDAY = 0 AND (E.DT_END > :DT_R_S_U OR E.DT_START >= :DT_R_S_U))
               OR (E.ALLDAY <> 0 AND (E.DT_END > :DT_R_S_L OR E.DT_START >= :DT_R_S_L)))
          AND (:UID_FILTER_TYPE IS DISTINCT FROM 1
               OR EXISTS (SELECT 1 FROM CATEGORIES K WHERE K.UID = B.UID AND K.UID_CATEGORY = :UID_FILTER))
          AND (COALESCE(:S_CATEGORIES, '') = ''
               OR EXISTS (SELECT 1 FROM CATEGORIES K WHERE K.UID = B.UID
                          AND POSITION(',' || K.UID_CATEGORY || ',' IN ',' || :S_CATEGORIES) > 0))
        INTO :UID, :FLAG_LOCKED, :FLAG_ACCESS, :DT_CREATED, :DT_MODIFIED, :SZ_USER_OWNER, :GUID, :FLAG_ATTACH,
             :SZ_NAME, :SZ_LOCATION, :ALLDAY, :DT_START, :DT_END, :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :RECUR_FLAGS,
             :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :TB, :HIT
    DO BEGIN
        FLAG_OWNER = IIF(SZ_USER_OWNER = SZ_USER, 1, 0);
        HIDE = IIF(FLAG_ACCESS = 1 AND FLAG_OWNER = 0, 1, 0);
        IF (HIDE = 1 AND (TEXT = 1 OR COALESCE(S_CATEGORIES, '') <> '')) THEN
            CONTINUE;
        IF (TEXT = 1 AND NOT (HIT = 1 AND BIN_AND(S_MODE, 7) = 7)) THEN BEGIN
            EXECUTE PROCEDURE C_CONDSTR(UID, SZ_STR, S_MODE, SZ_NAME, SZ_LOCATION, TB) RETURNING_VALUES :OK;
            IF (OK = 0) THEN
                CONTINUE;
        END
        IF (DATED = 1) THEN BEGIN
            D = DECODE(S_TIME, 1, DT_CREATED, 2, DT_MODIFIED, 3, DT_START, 4, DT_END);
            IF (S_TIME IN (3, 4) AND ALLDAY <> 0) THEN
                OK = IIF(D >= S_DT_S_L AND D < S_DT_E_L, 1, 0);
            ELSE
                OK = IIF(D >= S_DT_S_U AND D < S_DT_E_U, 1, 0);
            IF (OK = 0) THEN
                CONTINUE;
        END
        UID_CATEGORY = NULL;
        SZ_CATEGORIES = NULL;
        DT_REMINDER_REAL = NULL;
        FLAG_SNOOZED = NULL;
        IF (HIDE = 1) THEN BEGIN
            SZ_NAME = NULL;
            SZ_LOCATION = NULL;
            TB = NULL;
        END ELSE BEGIN
            -- One pass over the categories gives the list and, as its first, the smallest.
            IF (GET_CATEGORIES <> 0) THEN BEGIN
                SZ_CATEGORIES = '';
                FOR SELECT UID_CATEGORY FROM CATEGORIES WHERE UID = :UID ORDER BY 1 INTO :CATEGORY DO BEGIN
                    UID_CATEGORY = COALESCE(UID_CATEGORY, CATEGORY);
                    SZ_CATEGORIES = SZ_CATEGORIES || CATEGORY || ',';
                END
            END ELSE
                SELECT MIN(UID_CATEGORY) FROM CATEGORIES WHERE UID = :UID INTO :UID_CATEGORY;
            SELECT DT_REMINDER_REAL, FLAG_SNOOZED FROM REMINDERS WHERE UID = :UID AND SZ_USER = :SZ_USER
            INTO :DT_REMINDER_REAL, :FLAG_SNOOZED;
        END
        FLAG_SNOOZED = COALESCE(FLAG_SNOOZED, 0);
        NOTES_TT = CAST(SUBSTRING(TB FROM 1 FOR 255) AS VARCHAR(255));
        F_NOTES = IIF(COALESCE(OCTET_LENGTH(TB), 0) > 0, 1, 0);
        SUSPEND;
    END
END)";

} // namespace dbtest
