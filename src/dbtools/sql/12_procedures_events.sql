-- Procedures of events, changed or deleted occurrences of recurring events, and reminders.
-- A body of the form BEGIN END or BEGIN SUSPEND; END is a stub that the code calling the procedure
-- still has to fill in. Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource)
-- takes the files in name order and their statements in file order: this is the order in which a new
-- database is made.
SET TERM ^ ;

-- The rows of E_EVENTS_CALENDAR for the folders of a list, in the form a calendar view reads them: each row with its
-- folder, and of the notes only what the view's notes mode uses.
CREATE PROCEDURE E_EVENTS_CALENDAR_VIEW (
    SZ_GROUP TEXTMAX,
    SZ_USER SYSNAME31,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP,
    GET_PRIVATE INTEGER,
    GET_REMINDERS INTEGER,
    GET_CATEGORIES INTEGER,
    GET_USERS INTEGER,
    GET_INSTANCES INTEGER,
    UID_FILTER INTEGER,
    UID_FILTER_TYPE INTEGER,
    GET_NOTES INTEGER)
RETURNS (
    UIDFOLDER INTEGER,
    UID INTEGER,
    UID_CATEGORY INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    FLAG_DELETED INTEGER,
    DIFF INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    SIZEI INTEGER,
    NOTES_RB BLOBTEXT,
    NOTES_TB BLOBTEXT,
    SZ_NOTES_TT NAME255,
    SZ_CATEGORIES TEXT1023,
    SZ_USERS TEXT1023,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    DT_REMINDER_REAL TIMESTAMP,
    FLAG_SNOOZED INTEGER,
    F_READONLY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ATTACH INTEGER,
    FLAG_FOREIGN INTEGER,
    FLAG_ACCESS INTEGER)
AS
-- The events of each folder of SZ_GROUP (decimal identifiers, each followed by a comma), folder by folder in the
-- order of the text; pieces that are not numbers and folders that do not exist give no rows. Within a folder the
-- rows are those of E_EVENTS_CALENDAR: it reads its folder through this procedure. GET_NOTES is the reader's notes
-- mode: SZ_NOTES_TT is filled for 0 and 1, SIZEI for 4; NOTES_RB and NOTES_TB always carry the blobs (the
-- occurrence's own, or the series' where it has none), so a long text is read only by whoever asks for it.
-- A private event (FLAG_ACCESS 1) is its owner's: GET_PRIVATE 0 leaves all out, 1 keeps the user's own, 2 also
-- gives other users' as busy time without texts, categories and reminder. Normal and shared events are seen by all
-- who read the folder. UID_FILTER_TYPE 1 keeps the events of category UID_FILTER, 2 the series alone (with their
-- stored occurrences), 3 the single events alone.
-- Rows: single events overlapping the range (timed ones the UTC range, all-day ones the local range); series with
-- an occurrence in it or a stored occurrence moved into it, then with GET_INSTANCES 1 their stored occurrences
-- near the range by instance date. DIFF: 0x1 name, 0x2 location, 0x4 notes, 0x10 priority, 0x20 status, 0x40
-- show-time-as of the occurrence; the series' value where it has none. A deleted occurrence has no BIN_TZS.
-- Date conditions compare stored columns with bound values so an index can serve them.
-- The rows come from the range indices of EVENTS and EVENTSX alone, whatever the size of the folder: single
-- events by their times (those longer than three days by their length), series by the dates of their pattern, bounded on both sides by the start of the pattern
-- and the end of its last occurrence (EVENTS_IDX5; an occurrence lasts less than a year, which the range test of
-- FCHECKRANGE assumes as well), and series with a stored occurrence moved into the range that their pattern does
-- not reach. The folder, the deleted and private tests and the smallest category come from the event's own row (its
-- NAV_* columns, which repeat FOLDERCONTENT, BASE and CATEGORIES), so that only the rows that pass them join their
-- base row, and the category list is read only for an event that has a category; the outer join keeps the events
-- first (a plan that started from the base rows would read all items). A
-- series' stored occurrences are read through its key alone: the date indices of EVENTSX would make every series
-- pay for all stored occurrences of the range. Within a folder the rows come in no set order.
-- A daily or weekly series whose pattern runs through a stretch of the range at least one period long (with two
-- days of margin for the zones) certainly has an occurrence there; only the others ask FCHECKRANGE.
-- E_EVENTS_DN and E_EVENTS_BUSY choose their rows by the same conditions (a change to them is made there too; tests
-- compare them).
DECLARE VARIABLE REST VARCHAR(8191);
DECLARE VARIABLE PIECE VARCHAR(8191);
DECLARE VARIABLE POS INTEGER;
DECLARE VARIABLE PARENT INTEGER;
DECLARE VARIABLE LO TIMESTAMP;
DECLARE VARIABLE HI TIMESTAMP;
DECLARE VARIABLE SURE_FROM TIMESTAMP;
DECLARE VARIABLE SURE_TO TIMESTAMP;
DECLARE VARIABLE PERIOD INTEGER;
DECLARE VARIABLE SURE INTEGER;
DECLARE VARIABLE SERIES_FROM TIMESTAMP;
DECLARE VARIABLE SERIES_ENDED TIMESTAMP;
DECLARE VARIABLE SERIES_TO TIMESTAMP;
DECLARE VARIABLE LONGEST NUMERIC(18, 9);
DECLARE VARIABLE LONG_SPAN INTEGER;
DECLARE VARIABLE SINGLES_FROM TIMESTAMP;
DECLARE VARIABLE SINGLES_TO TIMESTAMP;
DECLARE VARIABLE MOVED_TO TIMESTAMP;
DECLARE VARIABLE OWNER SYSNAME31;
DECLARE VARIABLE HIDE INTEGER;
DECLARE VARIABLE R_S TIMESTAMP;
DECLARE VARIABLE R_E TIMESTAMP;
DECLARE VARIABLE S_ALLDAY INTEGER;
DECLARE VARIABLE S_START TIMESTAMP;
DECLARE VARIABLE S_END TIMESTAMP;
DECLARE VARIABLE S_TZS BLOB SUB_TYPE 0;
DECLARE VARIABLE S_PRIO INTEGER;
DECLARE VARIABLE S_SHOW INTEGER;
DECLARE VARIABLE S_NAME NAME255;
DECLARE VARIABLE S_LOC LOCATION250;
DECLARE VARIABLE S_RB BLOB SUB_TYPE 1;
DECLARE VARIABLE S_TB BLOB SUB_TYPE 1;
DECLARE VARIABLE X_NAME NAME255;
DECLARE VARIABLE X_LOC LOCATION250;
DECLARE VARIABLE X_PRIO INTEGER;
DECLARE VARIABLE X_SHOW INTEGER;
DECLARE VARIABLE X_RB BLOB SUB_TYPE 1;
DECLARE VARIABLE X_TB BLOB SUB_TYPE 1;
DECLARE VARIABLE CATEGORY INTEGER;
DECLARE VARIABLE SMALLEST INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (DT_R_S_U IS NULL OR DT_R_E_U IS NULL OR DT_R_S_L IS NULL OR DT_R_E_L IS NULL) THEN
        EXIT;
    -- The widest of the two ranges; a pattern's dates are local and may carry a time, so a day more on each side.
    LO = MINVALUE(DT_R_S_U, DT_R_S_L);
    HI = MAXVALUE(DT_R_E_U, DT_R_E_L);
    SERIES_TO = HI + 1;
    SERIES_FROM = LO - 2;
    SERIES_ENDED = LO - 368;
    -- A single event that overlaps the range starts at most as long before it as the longest event of at most
    -- three days lasts (EVENTS_IDX6), and a little more for the rounding of the times. The rare longer ones come
    -- through that index by their length, so that one of them does not widen every read.
    LONG_SPAN = 3;
    LONGEST = 0;
    SELECT FIRST 1 DT_END - DT_START FROM EVENTS WHERE DT_END - DT_START <= :LONG_SPAN
        ORDER BY DT_END - DT_START DESC INTO :LONGEST;
    SINGLES_FROM = LO - LONGEST - 0.001;
    SINGLES_TO = HI;
    MOVED_TO = HI;
    -- The kind of rows not asked for gets bounds that no key passes, so that it costs a few index pages. A bound
    -- left empty would not do: the engine then walks the whole index (a length above NULL reads every event).
    IF (UID_FILTER_TYPE = 2) THEN BEGIN
        SINGLES_TO = SINGLES_FROM;
        LONG_SPAN = 1000000;
    END ELSE IF (UID_FILTER_TYPE = 3) THEN BEGIN
        SERIES_TO = TIMESTAMP '0001-01-01 00:00:00';
        MOVED_TO = SERIES_TO;
    END
    -- The stretch that lies in both ranges, two days in from either end: an occurrence that starts on one of its
    -- days starts in the range whatever the zones.
    SURE_FROM = MAXVALUE(DT_R_S_U, DT_R_S_L) + 2;
    SURE_TO = MINVALUE(DT_R_E_U, DT_R_E_L) - 2;
    REST = COALESCE(SZ_GROUP, '');
    WHILE (REST <> '') DO BEGIN
        POS = POSITION(',' IN REST);
        IF (POS = 0) THEN
            POS = CHAR_LENGTH(REST) + 1;
        PIECE = TRIM(SUBSTRING(REST FROM 1 FOR POS - 1));
        REST = SUBSTRING(REST FROM POS + 1);
        F_READONLY = NULL;
        IF (PIECE SIMILAR TO '[0-9]{1,9}') THEN BEGIN
            PARENT = CAST(PIECE AS INTEGER);
            SELECT F_READONLY FROM FOLDERS WHERE UID = :PARENT INTO :F_READONLY;
        END
        IF (F_READONLY IS NOT NULL) THEN BEGIN
        UIDFOLDER = PARENT;
        FOR SELECT B.UID, B.DT_CREATED, B.DT_MODIFIED, B.GUID, B.FLAG_LOCKED, B.FLAG_ATTACH, B.FLAG_ACCESS,
                   B.SZ_USER_OWNER, E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.PRIORITY, E.STATUS, E.FLAG_SHOWTIMEAS,
                   E.SZ_NAME, E.SZ_LOCATION, E.NOTES_RB, E.NOTES_TB, E.RECUR_FLAGS, E.RECUR_WEEK_START, E.RECUR_SPAN,
                   E.RECUR_DAY, E.RECUR_START, E.RECUR_END_COUNT, E.RECUR_END, E.NAV_CATEGORY
            FROM EVENTS E LEFT JOIN BASE B ON B.UID = E.UID
            WHERE ((E.RECUR_FLAGS = 0
                    AND ((E.DT_START >= :SINGLES_FROM AND E.DT_START < :SINGLES_TO)
                         OR (E.DT_END - E.DT_START > :LONG_SPAN AND E.DT_START + 0 < :SINGLES_FROM))
                    AND (E.DT_END + 0 > :LO OR E.DT_START + 0 >= :LO)
                    AND ((E.ALLDAY = 0 AND (E.DT_END + 0 > :DT_R_S_U OR E.DT_START + 0 >= :DT_R_S_U))
                         OR (E.ALLDAY <> 0 AND (E.DT_END + 0 > :DT_R_S_L OR E.DT_START + 0 >= :DT_R_S_L))))
                   OR (E.RECUR_FLAGS <> 0 AND E.RECUR_START < :SERIES_TO
                       AND (E.RECUR_END IS NULL OR (E.RECUR_END + (E.DT_END - E.DT_START) >= :SERIES_FROM
                                                    AND E.RECUR_END + 0 >= :SERIES_ENDED))))
              AND E.NAV_FOLDER + 0 = :PARENT AND E.NAV_DELETED = 0
              AND (E.NAV_ACCESS <> 1 OR :GET_PRIVATE = 2 OR (:GET_PRIVATE = 1 AND E.NAV_OWNER = :SZ_USER))
              AND ((E.ALLDAY = 0 AND E.DT_START + 0 < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START + 0 < :DT_R_E_L))
              AND (:UID_FILTER_TYPE IS DISTINCT FROM 1
                   OR EXISTS (SELECT 1 FROM CATEGORIES K WHERE K.UID = B.UID AND K.UID_CATEGORY = :UID_FILTER))
            UNION ALL
            SELECT B.UID, B.DT_CREATED, B.DT_MODIFIED, B.GUID, B.FLAG_LOCKED, B.FLAG_ATTACH, B.FLAG_ACCESS,
                   B.SZ_USER_OWNER, E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.PRIORITY, E.STATUS, E.FLAG_SHOWTIMEAS,
                   E.SZ_NAME, E.SZ_LOCATION, E.NOTES_RB, E.NOTES_TB, E.RECUR_FLAGS, E.RECUR_WEEK_START, E.RECUR_SPAN,
                   E.RECUR_DAY, E.RECUR_START, E.RECUR_END_COUNT, E.RECUR_END, E.NAV_CATEGORY
            FROM (SELECT DISTINCT X.UID FROM EVENTSX X
                  WHERE X.DT_START < :MOVED_TO AND X.DT_END > :LO AND X.FLAG_DELETED = 0) M
                 JOIN EVENTS E ON E.UID = M.UID LEFT JOIN BASE B ON B.UID = E.UID
            WHERE E.RECUR_FLAGS <> 0
              AND IIF(E.RECUR_START < :SERIES_TO
                      AND (E.RECUR_END IS NULL OR (E.RECUR_END + (E.DT_END - E.DT_START) >= :SERIES_FROM
                                                   AND E.RECUR_END >= :SERIES_ENDED)), 1, 0) = 0
              AND E.NAV_FOLDER + 0 = :PARENT AND E.NAV_DELETED = 0
              AND (E.NAV_ACCESS <> 1 OR :GET_PRIVATE = 2 OR (:GET_PRIVATE = 1 AND E.NAV_OWNER = :SZ_USER))
              AND ((E.ALLDAY = 0 AND E.DT_START + 0 < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START + 0 < :DT_R_E_L))
              AND (:UID_FILTER_TYPE IS DISTINCT FROM 1
                   OR EXISTS (SELECT 1 FROM CATEGORIES K WHERE K.UID = B.UID AND K.UID_CATEGORY = :UID_FILTER))
            INTO :UID, :DT_CREATED, :DT_MODIFIED, :GUID, :FLAG_LOCKED, :FLAG_ATTACH, :FLAG_ACCESS, :OWNER, :S_ALLDAY,
                 :S_START, :S_END, :S_TZS, :S_PRIO, :STATUS, :S_SHOW, :S_NAME, :S_LOC, :S_RB, :S_TB, :RECUR_FLAGS,
                 :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :SMALLEST
        DO BEGIN
            IF (RECUR_FLAGS <> 0) THEN BEGIN
                -- The period in days within which the pattern surely repeats: every N days (daily, interval form),
                -- or every N weeks on at least one weekday (weekly, interval form); 0 for every other pattern and
                -- for one whose end is a count.
                PERIOD = 0;
                IF (BIN_AND(RECUR_FLAGS, 32512) = 4352) THEN
                    PERIOD = RECUR_SPAN;
                ELSE IF (BIN_AND(RECUR_FLAGS, 32512) = 4608 AND BIN_AND(RECUR_FLAGS, 254) <> 0) THEN
                    PERIOD = 7 * RECUR_SPAN;
                IF (BIN_AND(RECUR_FLAGS, 16777216) <> 0) THEN
                    PERIOD = 0;
                -- The stretch from the day after the first occurrence to the day before the pattern's end date;
                -- a value that is missing leaves the test to FCHECKRANGE.
                SURE = 0;
                IF (PERIOD > 0
                    AND IIF(BIN_AND(RECUR_FLAGS, 33554432) <> 0, MINVALUE(SURE_TO, RECUR_END - 1), SURE_TO)
                        - MAXVALUE(SURE_FROM, S_START + 2) >= PERIOD + 1) THEN
                    SURE = 1;
                IF (SURE = 0) THEN BEGIN
                    R_S = IIF(S_ALLDAY = 0, DT_R_S_U, DT_R_S_L);
                    R_E = IIF(S_ALLDAY = 0, DT_R_E_U, DT_R_E_L);
                    IF (FCHECKRANGE(:R_S, :R_E, :S_START, :S_END, :S_TZS, :S_ALLDAY, :RECUR_FLAGS,
                                    COALESCE(:RECUR_WEEK_START, 2), :RECUR_SPAN, :RECUR_DAY,
                                    COALESCE(:RECUR_END, :S_START)) = 0
                        AND NOT EXISTS (SELECT 1 FROM EVENTSX X WHERE X.UID = :UID AND X.FLAG_DELETED = 0
                                        AND ((X.ALLDAY = 0 AND X.DT_START < :DT_R_E_U AND X.DT_END > :DT_R_S_U)
                                             OR (X.ALLDAY <> 0 AND X.DT_START < :DT_R_E_L AND X.DT_END > :DT_R_S_L))
                                        PLAN (X INDEX (PK_EVENTSX)))) THEN
                        CONTINUE;
                END
            END
            FLAG_OWNER = IIF(OWNER = SZ_USER, 1, 0);
            FLAG_FOREIGN = 1 - FLAG_OWNER;
            HIDE = IIF(FLAG_ACCESS = 1 AND FLAG_FOREIGN = 1, 1, 0);
            UID_CATEGORY = NULL;
            SZ_CATEGORIES = NULL;
            DT_REMINDER_REAL = NULL;
            FLAG_SNOOZED = NULL;
            IF (HIDE = 1) THEN BEGIN
                S_NAME = NULL;
                S_LOC = NULL;
                S_RB = NULL;
                S_TB = NULL;
            END ELSE BEGIN
                -- The event's row names its smallest category (none: it has none); the list in order is read only
                -- for an event that has categories.
                UID_CATEGORY = SMALLEST;
                IF (GET_CATEGORIES <> 0) THEN BEGIN
                    SZ_CATEGORIES = '';
                    IF (SMALLEST IS NOT NULL) THEN
                        FOR SELECT UID_CATEGORY FROM CATEGORIES WHERE UID = :UID ORDER BY 1 INTO :CATEGORY DO
                            SZ_CATEGORIES = SZ_CATEGORIES || CATEGORY || ',';
                END
                IF (GET_REMINDERS <> 0) THEN
                    SELECT DT_REMINDER_REAL, FLAG_SNOOZED FROM REMINDERS WHERE UID = :UID AND SZ_USER = :SZ_USER
                    INTO :DT_REMINDER_REAL, :FLAG_SNOOZED;
            END
            FLAG_SNOOZED = COALESCE(FLAG_SNOOZED, 0);
            SZ_USERS = IIF(GET_USERS <> 0, OWNER || ',', NULL);
            DT_INSTANCE = NULL;
            FLAG_DELETED = 0;
            DIFF = 0;
            ALLDAY = S_ALLDAY;
            DT_START = S_START;
            DT_END = S_END;
            BIN_TZS = S_TZS;
            PRIORITY = S_PRIO;
            FLAG_SHOWTIMEAS = S_SHOW;
            SZ_NAME = S_NAME;
            SZ_LOCATION = S_LOC;
            NOTES_RB = S_RB;
            NOTES_TB = S_TB;
            SIZEI = NULL;
            SZ_NOTES_TT = NULL;
            IF (GET_NOTES <= 1) THEN
                SZ_NOTES_TT = CAST(SUBSTRING(S_TB FROM 1 FOR 255) AS VARCHAR(255));
            ELSE IF (GET_NOTES >= 4) THEN
                SIZEI = OCTET_LENGTH(S_RB);
            SUSPEND;

            IF (GET_INSTANCES = 1 AND RECUR_FLAGS <> 0) THEN BEGIN
                R_S = DT_R_S_L - (S_END - S_START) - 1;
                R_E = DT_R_E_L + 1;
                FOR SELECT DT_INSTANCE, FLAG_DELETED, ALLDAY, DT_START, DT_END, PRIORITY, STATUS, FLAG_SHOWTIMEAS,
                           SZ_NAME, SZ_LOCATION, NOTES_RB, NOTES_TB, FLAG_ATTACH, DT_MODIFIED_X
                    FROM EVENTSX
                    WHERE UID = :UID AND ((DT_INSTANCE >= :R_S AND DT_INSTANCE < :R_E)
                                          OR (ALLDAY = 0 AND DT_START < :DT_R_E_U AND DT_END > :DT_R_S_U)
                                          OR (ALLDAY <> 0 AND DT_START < :DT_R_E_L AND DT_END > :DT_R_S_L))
                    PLAN (EVENTSX ORDER PK_EVENTSX)
                    ORDER BY DT_INSTANCE
                    INTO :DT_INSTANCE, :FLAG_DELETED, :ALLDAY, :DT_START, :DT_END, :X_PRIO, :STATUS, :X_SHOW, :X_NAME,
                         :X_LOC, :X_RB, :X_TB, :FLAG_ATTACH, :DT_MODIFIED
                DO BEGIN
                    IF (HIDE = 1) THEN BEGIN
                        X_NAME = NULL;
                        X_LOC = NULL;
                        X_RB = NULL;
                        X_TB = NULL;
                    END
                    DIFF = IIF(X_NAME IS NULL, 0, 1) + IIF(X_LOC IS NULL, 0, 2)
                         + IIF(X_RB IS NULL AND X_TB IS NULL, 0, 4) + IIF(X_PRIO IS NULL, 0, 16) + 32
                         + IIF(X_SHOW IS NULL, 0, 64);
                    BIN_TZS = IIF(FLAG_DELETED = 0, S_TZS, NULL);
                    PRIORITY = COALESCE(X_PRIO, S_PRIO);
                    FLAG_SHOWTIMEAS = COALESCE(X_SHOW, S_SHOW);
                    SZ_NAME = COALESCE(X_NAME, S_NAME);
                    SZ_LOCATION = COALESCE(X_LOC, S_LOC);
                    IF (X_RB IS NULL AND X_TB IS NULL) THEN BEGIN
                        X_RB = S_RB;
                        X_TB = S_TB;
                    END
                    NOTES_RB = X_RB;
                    NOTES_TB = X_TB;
                    SIZEI = NULL;
                    SZ_NOTES_TT = NULL;
                    IF (GET_NOTES <= 1) THEN
                        SZ_NOTES_TT = CAST(SUBSTRING(X_TB FROM 1 FOR 255) AS VARCHAR(255));
                    ELSE IF (GET_NOTES >= 4) THEN
                        SIZEI = OCTET_LENGTH(X_RB);
                    SUSPEND;
                END
            END
        END
        END
    END
END^

-- The busy times of the events of the folders of a list: the rows of E_EVENTS_CALENDAR_VIEW with every private
-- event (GET_PRIVATE 2), the stored occurrences (GET_INSTANCES 1) and no category filter, each with only its times,
-- zones, recurrence and how it shows its time; for the conflict search of the event editor.
CREATE PROCEDURE E_EVENTS_BUSY (
    SZ_GROUP TEXTMAX,
    SZ_USER SYSNAME31,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP,
    UID_FILTER_TYPE INTEGER)
RETURNS (
    UIDFOLDER INTEGER,
    UID INTEGER,
    DT_INSTANCE TIMESTAMP,
    FLAG_DELETED INTEGER,
    DIFF INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    FLAG_SHOWTIMEAS INTEGER,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP)
AS
-- The folders, rows and their order are those of E_EVENTS_CALENDAR_VIEW for the same values (UID_FILTER_TYPE 2 the
-- series alone with their stored occurrences, 3 the single events alone, anything else both), by the same
-- conditions on the same indices (a change to them is made there too; a test compares both). A search over a year
-- needs of thousands of rows only when they are busy: names, notes, categories, reminders, users and flags are
-- neither read nor handed on. The folder and the deleted test come from the event's own row (its NAV_* columns, as in
-- E_EVENTS_DN): joining FOLDERCONTENT and BASE for each of the year's series cost a third of the read. DIFF is 0x40
-- where an occurrence shows its time its own way (FLAG_SHOWTIMEAS); a deleted occurrence has no BIN_TZS.
DECLARE VARIABLE REST VARCHAR(8191);
DECLARE VARIABLE PIECE VARCHAR(8191);
DECLARE VARIABLE POS INTEGER;
DECLARE VARIABLE PARENT INTEGER;
DECLARE VARIABLE LO TIMESTAMP;
DECLARE VARIABLE HI TIMESTAMP;
DECLARE VARIABLE SURE_FROM TIMESTAMP;
DECLARE VARIABLE SURE_TO TIMESTAMP;
DECLARE VARIABLE PERIOD INTEGER;
DECLARE VARIABLE SURE INTEGER;
DECLARE VARIABLE SERIES_FROM TIMESTAMP;
DECLARE VARIABLE SERIES_ENDED TIMESTAMP;
DECLARE VARIABLE SERIES_TO TIMESTAMP;
DECLARE VARIABLE LONGEST NUMERIC(18, 9);
DECLARE VARIABLE LONG_SPAN INTEGER;
DECLARE VARIABLE SINGLES_FROM TIMESTAMP;
DECLARE VARIABLE SINGLES_TO TIMESTAMP;
DECLARE VARIABLE MOVED_TO TIMESTAMP;
DECLARE VARIABLE R_S TIMESTAMP;
DECLARE VARIABLE R_E TIMESTAMP;
DECLARE VARIABLE S_ALLDAY INTEGER;
DECLARE VARIABLE S_START TIMESTAMP;
DECLARE VARIABLE S_END TIMESTAMP;
DECLARE VARIABLE S_TZS BLOB SUB_TYPE 0;
DECLARE VARIABLE S_SHOW INTEGER;
DECLARE VARIABLE X_SHOW INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (DT_R_S_U IS NULL OR DT_R_E_U IS NULL OR DT_R_S_L IS NULL OR DT_R_E_L IS NULL) THEN
        EXIT;
    -- The bounds of E_EVENTS_CALENDAR_VIEW, which says why.
    LO = MINVALUE(DT_R_S_U, DT_R_S_L);
    HI = MAXVALUE(DT_R_E_U, DT_R_E_L);
    SERIES_TO = HI + 1;
    SERIES_FROM = LO - 2;
    SERIES_ENDED = LO - 368;
    LONG_SPAN = 3;
    LONGEST = 0;
    SELECT FIRST 1 DT_END - DT_START FROM EVENTS WHERE DT_END - DT_START <= :LONG_SPAN
        ORDER BY DT_END - DT_START DESC INTO :LONGEST;
    SINGLES_FROM = LO - LONGEST - 0.001;
    SINGLES_TO = HI;
    MOVED_TO = HI;
    IF (UID_FILTER_TYPE = 2) THEN BEGIN
        SINGLES_TO = SINGLES_FROM;
        LONG_SPAN = 1000000;
    END ELSE IF (UID_FILTER_TYPE = 3) THEN BEGIN
        SERIES_TO = TIMESTAMP '0001-01-01 00:00:00';
        MOVED_TO = SERIES_TO;
    END
    SURE_FROM = MAXVALUE(DT_R_S_U, DT_R_S_L) + 2;
    SURE_TO = MINVALUE(DT_R_E_U, DT_R_E_L) - 2;
    REST = COALESCE(SZ_GROUP, '');
    WHILE (REST <> '') DO BEGIN
        POS = POSITION(',' IN REST);
        IF (POS = 0) THEN
            POS = CHAR_LENGTH(REST) + 1;
        PIECE = TRIM(SUBSTRING(REST FROM 1 FOR POS - 1));
        REST = SUBSTRING(REST FROM POS + 1);
        PARENT = NULL;
        IF (PIECE SIMILAR TO '[0-9]{1,9}') THEN
            SELECT UID FROM FOLDERS WHERE UID = CAST(:PIECE AS INTEGER) INTO :PARENT;
        UIDFOLDER = PARENT;
        IF (PARENT IS NOT NULL) THEN
        FOR SELECT E.UID, E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.FLAG_SHOWTIMEAS, E.RECUR_FLAGS,
                   E.RECUR_WEEK_START, E.RECUR_SPAN, E.RECUR_DAY, E.RECUR_START, E.RECUR_END_COUNT, E.RECUR_END
            FROM EVENTS E
            WHERE ((E.RECUR_FLAGS = 0
                    AND ((E.DT_START >= :SINGLES_FROM AND E.DT_START < :SINGLES_TO)
                         OR (E.DT_END - E.DT_START > :LONG_SPAN AND E.DT_START + 0 < :SINGLES_FROM))
                    AND (E.DT_END + 0 > :LO OR E.DT_START + 0 >= :LO)
                    AND ((E.ALLDAY = 0 AND (E.DT_END + 0 > :DT_R_S_U OR E.DT_START + 0 >= :DT_R_S_U))
                         OR (E.ALLDAY <> 0 AND (E.DT_END + 0 > :DT_R_S_L OR E.DT_START + 0 >= :DT_R_S_L))))
                   OR (E.RECUR_FLAGS <> 0 AND E.RECUR_START < :SERIES_TO
                       AND (E.RECUR_END IS NULL OR (E.RECUR_END + (E.DT_END - E.DT_START) >= :SERIES_FROM
                                                    AND E.RECUR_END + 0 >= :SERIES_ENDED))))
              AND E.NAV_FOLDER + 0 = :PARENT AND E.NAV_DELETED = 0
              AND ((E.ALLDAY = 0 AND E.DT_START + 0 < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START + 0 < :DT_R_E_L))
            UNION ALL
            SELECT E.UID, E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.FLAG_SHOWTIMEAS, E.RECUR_FLAGS,
                   E.RECUR_WEEK_START, E.RECUR_SPAN, E.RECUR_DAY, E.RECUR_START, E.RECUR_END_COUNT, E.RECUR_END
            FROM (SELECT DISTINCT X.UID FROM EVENTSX X
                  WHERE X.DT_START < :MOVED_TO AND X.DT_END > :LO AND X.FLAG_DELETED = 0) M
                 JOIN EVENTS E ON E.UID = M.UID
            WHERE E.RECUR_FLAGS <> 0
              AND IIF(E.RECUR_START < :SERIES_TO
                      AND (E.RECUR_END IS NULL OR (E.RECUR_END + (E.DT_END - E.DT_START) >= :SERIES_FROM
                                                   AND E.RECUR_END >= :SERIES_ENDED)), 1, 0) = 0
              AND E.NAV_FOLDER + 0 = :PARENT AND E.NAV_DELETED = 0
              AND ((E.ALLDAY = 0 AND E.DT_START + 0 < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START + 0 < :DT_R_E_L))
            INTO :UID, :S_ALLDAY, :S_START, :S_END, :S_TZS, :S_SHOW, :RECUR_FLAGS, :RECUR_WEEK_START, :RECUR_SPAN,
                 :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END
        DO BEGIN
            IF (RECUR_FLAGS <> 0) THEN BEGIN
                -- The series with an occurrence in the range, as E_EVENTS_CALENDAR_VIEW finds them.
                PERIOD = 0;
                IF (BIN_AND(RECUR_FLAGS, 32512) = 4352) THEN
                    PERIOD = RECUR_SPAN;
                ELSE IF (BIN_AND(RECUR_FLAGS, 32512) = 4608 AND BIN_AND(RECUR_FLAGS, 254) <> 0) THEN
                    PERIOD = 7 * RECUR_SPAN;
                IF (BIN_AND(RECUR_FLAGS, 16777216) <> 0) THEN
                    PERIOD = 0;
                SURE = 0;
                IF (PERIOD > 0
                    AND IIF(BIN_AND(RECUR_FLAGS, 33554432) <> 0, MINVALUE(SURE_TO, RECUR_END - 1), SURE_TO)
                        - MAXVALUE(SURE_FROM, S_START + 2) >= PERIOD + 1) THEN
                    SURE = 1;
                IF (SURE = 0) THEN BEGIN
                    R_S = IIF(S_ALLDAY = 0, DT_R_S_U, DT_R_S_L);
                    R_E = IIF(S_ALLDAY = 0, DT_R_E_U, DT_R_E_L);
                    IF (FCHECKRANGE(:R_S, :R_E, :S_START, :S_END, :S_TZS, :S_ALLDAY, :RECUR_FLAGS,
                                    COALESCE(:RECUR_WEEK_START, 2), :RECUR_SPAN, :RECUR_DAY,
                                    COALESCE(:RECUR_END, :S_START)) = 0
                        AND NOT EXISTS (SELECT 1 FROM EVENTSX X WHERE X.UID = :UID AND X.FLAG_DELETED = 0
                                        AND ((X.ALLDAY = 0 AND X.DT_START < :DT_R_E_U AND X.DT_END > :DT_R_S_U)
                                             OR (X.ALLDAY <> 0 AND X.DT_START < :DT_R_E_L AND X.DT_END > :DT_R_S_L))
                                        PLAN (X INDEX (PK_EVENTSX)))) THEN
                        CONTINUE;
                END
            END
            DT_INSTANCE = NULL;
            FLAG_DELETED = 0;
            DIFF = 0;
            ALLDAY = S_ALLDAY;
            DT_START = S_START;
            DT_END = S_END;
            BIN_TZS = S_TZS;
            FLAG_SHOWTIMEAS = S_SHOW;
            SUSPEND;

            IF (RECUR_FLAGS <> 0) THEN BEGIN
                R_S = DT_R_S_L - (S_END - S_START) - 1;
                R_E = DT_R_E_L + 1;
                FOR SELECT DT_INSTANCE, FLAG_DELETED, ALLDAY, DT_START, DT_END, FLAG_SHOWTIMEAS
                    FROM EVENTSX
                    WHERE UID = :UID AND ((DT_INSTANCE >= :R_S AND DT_INSTANCE < :R_E)
                                          OR (ALLDAY = 0 AND DT_START < :DT_R_E_U AND DT_END > :DT_R_S_U)
                                          OR (ALLDAY <> 0 AND DT_START < :DT_R_E_L AND DT_END > :DT_R_S_L))
                    PLAN (EVENTSX ORDER PK_EVENTSX)
                    ORDER BY DT_INSTANCE
                    INTO :DT_INSTANCE, :FLAG_DELETED, :ALLDAY, :DT_START, :DT_END, :X_SHOW
                DO BEGIN
                    DIFF = IIF(X_SHOW IS NULL, 0, 64);
                    BIN_TZS = IIF(FLAG_DELETED = 0, S_TZS, NULL);
                    FLAG_SHOWTIMEAS = COALESCE(X_SHOW, S_SHOW);
                    SUSPEND;
                END
            END
        END
    END
END^

-- The events and occurrences of one folder (PARENT) in a time range, with reminders, categories, users and filters
-- as asked.
CREATE PROCEDURE E_EVENTS_CALENDAR (
    PARENT INTEGER,
    SZ_USER SYSNAME31,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP,
    GET_PRIVATE INTEGER,
    GET_REMINDERS INTEGER,
    GET_CATEGORIES INTEGER,
    GET_USERS INTEGER,
    GET_INSTANCES INTEGER,
    UID_FILTER INTEGER,
    UID_FILTER_TYPE INTEGER,
    STYPE INTEGER,
    F_SELECT INTEGER)
RETURNS (
    UID INTEGER,
    UID_CATEGORY INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    FLAG_DELETED INTEGER,
    DIFF INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    SIZEI INTEGER,
    NOTES_RB BLOBTEXT,
    SZ_NOTES_MAX TEXTMAX,
    SZ_NOTES_TT NAME255,
    SZ_CATEGORIES TEXT1023,
    SZ_USERS TEXT1023,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    DT_REMINDER_REAL TIMESTAMP,
    FLAG_SNOOZED INTEGER,
    F_READONLY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ATTACH INTEGER,
    FLAG_FOREIGN INTEGER,
    FLAG_ACCESS INTEGER)
AS
-- The events of folder PARENT not in the deleted items, as E_EVENTS_CALENDAR_VIEW gives them for the one folder,
-- with the notes in every form: SIZEI and NOTES_RB the rich text, SZ_NOTES_TT and SZ_NOTES_MAX the first 255 and
-- 8191 characters of the plain text. STYPE and F_SELECT choose folders; one folder needs neither.
DECLARE VARIABLE UIDFOLDER INTEGER;
DECLARE VARIABLE NOTES_TB BLOB SUB_TYPE 1;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT UIDFOLDER, UID, UID_CATEGORY, DT_CREATED, DT_MODIFIED, DT_INSTANCE, FLAG_DELETED, DIFF, ALLDAY,
                   DT_START, DT_END, BIN_TZS, PRIORITY, STATUS, FLAG_SHOWTIMEAS, GUID, SZ_NAME, SZ_LOCATION,
                   NOTES_RB, NOTES_TB, SZ_NOTES_TT, SZ_CATEGORIES, SZ_USERS, RECUR_FLAGS, RECUR_WEEK_START,
                   RECUR_SPAN, RECUR_DAY, RECUR_START, RECUR_END_COUNT, RECUR_END, DT_REMINDER_REAL, FLAG_SNOOZED,
                   F_READONLY, FLAG_LOCKED, FLAG_OWNER, FLAG_ATTACH, FLAG_FOREIGN, FLAG_ACCESS
        FROM E_EVENTS_CALENDAR_VIEW(:PARENT || ',', :SZ_USER, :DT_R_S_U, :DT_R_E_U, :DT_R_S_L, :DT_R_E_L,
                                    :GET_PRIVATE, :GET_REMINDERS, :GET_CATEGORIES, :GET_USERS, :GET_INSTANCES,
                                    :UID_FILTER, :UID_FILTER_TYPE, 1)
        INTO :UIDFOLDER, :UID, :UID_CATEGORY, :DT_CREATED, :DT_MODIFIED, :DT_INSTANCE, :FLAG_DELETED, :DIFF, :ALLDAY,
                 :DT_START, :DT_END, :BIN_TZS, :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :GUID, :SZ_NAME, :SZ_LOCATION,
                 :NOTES_RB, :NOTES_TB, :SZ_NOTES_TT, :SZ_CATEGORIES, :SZ_USERS, :RECUR_FLAGS, :RECUR_WEEK_START,
                 :RECUR_SPAN, :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :DT_REMINDER_REAL, :FLAG_SNOOZED,
                 :F_READONLY, :FLAG_LOCKED, :FLAG_OWNER, :FLAG_ATTACH, :FLAG_FOREIGN, :FLAG_ACCESS
    DO BEGIN
        SIZEI = OCTET_LENGTH(NOTES_RB);
        SZ_NOTES_MAX = CAST(SUBSTRING(NOTES_TB FROM 1 FOR 8191) AS VARCHAR(8191));
        SUSPEND;
    END
END^

-- As E_EVENTS_CALENDAR for a list of folders (SZ_GROUP: folder identifiers each followed by a comma), each row
-- with its folder.
CREATE PROCEDURE E_EVENTS_CALENDAR_GROUP (
    SZ_GROUP TEXTMAX,
    SZ_USER SYSNAME31,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP,
    GET_PRIVATE INTEGER,
    GET_REMINDERS INTEGER,
    GET_CATEGORIES INTEGER,
    GET_USERS INTEGER,
    GET_INSTANCES INTEGER,
    UID_FILTER INTEGER,
    UID_FILTER_TYPE INTEGER,
    STYPE INTEGER,
    F_SELECT INTEGER)
RETURNS (
    UIDFOLDER INTEGER,
    UID INTEGER,
    UID_CATEGORY INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    FLAG_DELETED INTEGER,
    DIFF INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    SIZEI INTEGER,
    NOTES_RB BLOBTEXT,
    SZ_NOTES_MAX TEXTMAX,
    SZ_NOTES_TT NAME255,
    SZ_CATEGORIES TEXT1023,
    SZ_USERS TEXT1023,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    DT_REMINDER_REAL TIMESTAMP,
    FLAG_SNOOZED INTEGER,
    F_READONLY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ATTACH INTEGER,
    FLAG_FOREIGN INTEGER,
    FLAG_ACCESS INTEGER)
AS
-- The rows of E_EVENTS_CALENDAR for each folder of SZ_GROUP (decimal identifiers, each followed by a comma), folder
-- by folder in the order of the text, each row with its folder; pieces that are not numbers name no folder.
DECLARE VARIABLE NOTES_TB BLOB SUB_TYPE 1;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT UIDFOLDER, UID, UID_CATEGORY, DT_CREATED, DT_MODIFIED, DT_INSTANCE, FLAG_DELETED, DIFF, ALLDAY,
                   DT_START, DT_END, BIN_TZS, PRIORITY, STATUS, FLAG_SHOWTIMEAS, GUID, SZ_NAME, SZ_LOCATION,
                   NOTES_RB, NOTES_TB, SZ_NOTES_TT, SZ_CATEGORIES, SZ_USERS, RECUR_FLAGS, RECUR_WEEK_START,
                   RECUR_SPAN, RECUR_DAY, RECUR_START, RECUR_END_COUNT, RECUR_END, DT_REMINDER_REAL, FLAG_SNOOZED,
                   F_READONLY, FLAG_LOCKED, FLAG_OWNER, FLAG_ATTACH, FLAG_FOREIGN, FLAG_ACCESS
        FROM E_EVENTS_CALENDAR_VIEW(:SZ_GROUP, :SZ_USER, :DT_R_S_U, :DT_R_E_U, :DT_R_S_L, :DT_R_E_L, :GET_PRIVATE,
                                    :GET_REMINDERS, :GET_CATEGORIES, :GET_USERS, :GET_INSTANCES, :UID_FILTER,
                                    :UID_FILTER_TYPE, 1)
        INTO :UIDFOLDER, :UID, :UID_CATEGORY, :DT_CREATED, :DT_MODIFIED, :DT_INSTANCE, :FLAG_DELETED, :DIFF, :ALLDAY,
                 :DT_START, :DT_END, :BIN_TZS, :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :GUID, :SZ_NAME, :SZ_LOCATION,
                 :NOTES_RB, :NOTES_TB, :SZ_NOTES_TT, :SZ_CATEGORIES, :SZ_USERS, :RECUR_FLAGS, :RECUR_WEEK_START,
                 :RECUR_SPAN, :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :DT_REMINDER_REAL, :FLAG_SNOOZED,
                 :F_READONLY, :FLAG_LOCKED, :FLAG_OWNER, :FLAG_ATTACH, :FLAG_FOREIGN, :FLAG_ACCESS
    DO BEGIN
        SIZEI = OCTET_LENGTH(NOTES_RB);
        SZ_NOTES_MAX = CAST(SUBSTRING(NOTES_TB FROM 1 FOR 8191) AS VARCHAR(8191));
        SUSPEND;
    END
END^

-- The events and occurrences of all folders of a section in a time range for the agenda.
CREATE PROCEDURE E_EVENTS_AGENDA (
    SZ_USER SYSNAME31,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP,
    GET_PRIVATE INTEGER,
    GET_REMINDERS INTEGER,
    GET_CATEGORIES INTEGER,
    GET_USERS INTEGER,
    GET_INSTANCES INTEGER,
    UID_FILTER INTEGER,
    UID_FILTER_TYPE INTEGER,
    STYPE INTEGER,
    F_SELECT INTEGER)
RETURNS (
    UIDFOLDER INTEGER,
    UID INTEGER,
    UID_CATEGORY INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    FLAG_DELETED INTEGER,
    DIFF INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    SIZEI INTEGER,
    NOTES_RB BLOBTEXT,
    SZ_NOTES_MAX TEXTMAX,
    SZ_NOTES_TT NAME255,
    SZ_CATEGORIES TEXT1023,
    SZ_USERS TEXT1023,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    DT_REMINDER_REAL TIMESTAMP,
    FLAG_SNOOZED INTEGER,
    F_READONLY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ATTACH INTEGER,
    FLAG_FOREIGN INTEGER,
    FLAG_ACCESS INTEGER)
AS
-- The rows of E_EVENTS_CALENDAR, each with its folder, for every event folder the user sees in his folder tree
-- (his own and those under the other users' personal folders, as E_FOLDERTREE gives them) that is not deleted;
-- with F_SELECT 1 only those checked in his folder groups of section STYPE. Folder by folder in identifier order.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR WITH RECURSIVE TREE (UID, OTHER_ROOT) AS (
            SELECT R.UID, IIF(R.SZ_USER_OWNER = :SZ_USER, 0, 1)
            FROM FOLDEROOTS R
            WHERE R.SZ_USER_OWNER = :SZ_USER OR R.RTYPE = 100
            UNION ALL
            SELECT T.UID, P.OTHER_ROOT
            FROM TREE P
            JOIN FOLDERTREE T ON T.PARENT = P.UID
            JOIN FOLDERS C ON C.UID = T.UID
            WHERE P.OTHER_ROOT = 0 OR C.FTYPE NOT IN (2, 8, 9))
        SELECT F.UID FROM TREE N JOIN FOLDERS F ON F.UID = N.UID
        WHERE F.FTYPE = 3 AND F.SZ_USER_DELETED IS NULL
          AND (:F_SELECT IS DISTINCT FROM 1
               OR EXISTS (SELECT 1 FROM FOLDERGROUPCONTENT G JOIN FOLDERGROUPS P ON P.UID = G.PARENT
                          WHERE G.UID = F.UID AND G.F_SELECT = 1 AND P.SZ_USER_OWNER = :SZ_USER
                            AND P.STYPE = :STYPE))
        ORDER BY F.UID
        INTO :UIDFOLDER
    DO
            FOR SELECT UID, UID_CATEGORY, DT_CREATED, DT_MODIFIED, DT_INSTANCE, FLAG_DELETED, DIFF, ALLDAY,
                       DT_START, DT_END, BIN_TZS, PRIORITY, STATUS, FLAG_SHOWTIMEAS, GUID, SZ_NAME, SZ_LOCATION,
                       SIZEI, NOTES_RB, SZ_NOTES_MAX, SZ_NOTES_TT, SZ_CATEGORIES, SZ_USERS, RECUR_FLAGS,
                       RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, RECUR_START, RECUR_END_COUNT, RECUR_END,
                       DT_REMINDER_REAL, FLAG_SNOOZED, F_READONLY, FLAG_LOCKED, FLAG_OWNER, FLAG_ATTACH,
                       FLAG_FOREIGN, FLAG_ACCESS
                FROM E_EVENTS_CALENDAR(:UIDFOLDER, :SZ_USER, :DT_R_S_U, :DT_R_E_U, :DT_R_S_L, :DT_R_E_L,
                                           :GET_PRIVATE, :GET_REMINDERS, :GET_CATEGORIES, :GET_USERS,
                                           :GET_INSTANCES, :UID_FILTER, :UID_FILTER_TYPE, :STYPE, :F_SELECT)
                INTO :UID, :UID_CATEGORY, :DT_CREATED, :DT_MODIFIED, :DT_INSTANCE, :FLAG_DELETED, :DIFF, :ALLDAY,
                 :DT_START, :DT_END, :BIN_TZS, :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :GUID, :SZ_NAME, :SZ_LOCATION,
                 :SIZEI, :NOTES_RB, :SZ_NOTES_MAX, :SZ_NOTES_TT, :SZ_CATEGORIES, :SZ_USERS, :RECUR_FLAGS,
                 :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END,
                 :DT_REMINDER_REAL, :FLAG_SNOOZED, :F_READONLY, :FLAG_LOCKED, :FLAG_OWNER, :FLAG_ATTACH,
                 :FLAG_FOREIGN, :FLAG_ACCESS
            DO
                SUSPEND;
END^

-- The events of one folder for the report list, with search text, time and condition filters and categories.
CREATE PROCEDURE E_EVENTS_REPORT (
    PARENT INTEGER,
    SZ_USER SYSNAME31,
    SZ_STR NAME255,
    S_MODE INTEGER,
    S_TIME INTEGER,
    S_COND INTEGER,
    S_CATEGORIES TEXTMAX,
    S_DT_S_U TIMESTAMP,
    S_DT_E_U TIMESTAMP,
    S_DT_S_L TIMESTAMP,
    S_DT_E_L TIMESTAMP,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP,
    GET_PRIVATE INTEGER,
    GET_CATEGORIES INTEGER,
    UID_FILTER INTEGER,
    UID_FILTER_TYPE INTEGER,
    STYPE INTEGER,
    F_SELECT INTEGER)
RETURNS (
    UID INTEGER,
    UID_CATEGORY INTEGER,
    F_READONLY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ACCESS INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    SZ_USER_OWNER SYSNAME31,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    DT_REMINDER_REAL TIMESTAMP,
    FLAG_SNOOZED INTEGER,
    NOTES_TT NAME255,
    SZ_CATEGORIES TEXT1023,
    FLAG_ATTACH INTEGER,
    F_NOTES INTEGER)
AS
-- The events of folder PARENT not in the deleted items for the report lists, one row per event (a series is one
-- row). The report range keeps the single events that overlap it (timed ones by the UTC pair DT_R_S_U, DT_R_E_U,
-- all-day ones by the local pair) and the series that start before its end and whose recurrence does not end
-- before its start.
-- Rows a user may see: a private item (FLAG_ACCESS 1) is its owner's; GET_PRIVATE 0 leaves all private items out, 1
-- keeps the user's own, 2 also gives other users' without their texts, categories and reminder, and such a row never
-- matches a search text or category text. UID_FILTER_TYPE 1 keeps the items of category UID_FILTER. One folder needs
-- neither STYPE nor F_SELECT.
-- Search values, all holding together: SZ_STR in the fields that S_MODE chooses (C_CONDSTR, which ignores case and
-- accents and reads the text as it is); S_CATEGORIES, category identifiers each followed by a comma, keeps the items
-- with one of them; S_COND not 0 with S_TIME not 0 keeps the items whose date of S_TIME lies from the search range's
-- start up to, not including, its end, the UTC pair S_DT_S_U, S_DT_E_U for times stored in UTC and the local pair
-- for local dates; a date field that the kind does not have keeps nothing.
-- Event dates for S_TIME: 1 created, 2 modified, 3 start, 4 end (an all-day event's start and end are local).
-- DT_START and DT_END as stored (UTC, or the local day of an all-day event); F_READONLY the folder's; NOTES_TT the
-- first 255 characters of the plain-text notes and F_NOTES 1 when there are any; SZ_CATEGORIES (GET_CATEGORIES 1)
-- the category identifiers each followed by a comma, UID_CATEGORY the smallest; DT_REMINDER_REAL and FLAG_SNOOZED
-- from the user's reminder row.
DECLARE VARIABLE HIDE INTEGER;
DECLARE VARIABLE TEXT INTEGER;
DECLARE VARIABLE DATED INTEGER;
DECLARE VARIABLE OK INTEGER;
DECLARE VARIABLE D TIMESTAMP;
DECLARE VARIABLE TB BLOB SUB_TYPE 1;
DECLARE VARIABLE CATEGORY INTEGER;
DECLARE VARIABLE FOLDED SEARCHTEXT;
DECLARE VARIABLE FAST INTEGER;
DECLARE VARIABLE HIT INTEGER;
DECLARE VARIABLE SEARCHCATS INTEGER;
BEGIN
    -- Whether categories are searched, decided once: testing the long text parameter in the row filter copies it
    -- for every row.
    SEARCHCATS = IIF(COALESCE(S_CATEGORIES, '') <> '', 1, 0);
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    F_READONLY = NULL;
    SELECT F_READONLY FROM FOLDERS WHERE UID = :PARENT INTO :F_READONLY;
    IF (F_READONLY IS NULL) THEN
        EXIT;
    TEXT = IIF(COALESCE(SZ_STR, '') <> '' AND COALESCE(S_MODE, 0) <> 0, 1, 0);
    -- A text with a folded form is looked for in the search texts first (U_SEARCH_TEXT keeps one for every
    -- event, with its folder): an event whose search text lacks it cannot match; one whose folded fields have it
    -- matches outright when all three fields are searched; the others are tested field by field. The candidates
    -- come from the folder's search texts then, else from its content (as in E_CONTACTS_REPORT).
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
               C.HIT
        FROM (SELECT F.UID, 0 AS HIT FROM FOLDERCONTENT F WHERE F.UIDFOLDER = IIF(:FAST = 0, :PARENT, NULL)
              UNION ALL
              SELECT S.UID, IIF(POSITION(:FOLDED IN S.TX) BETWEEN 1 AND POSITION(ASCII_CHAR(2) IN S.TX), 1, 0)
              FROM SEARCH_TEXTS S
              WHERE S.UIDFOLDER = IIF(:FAST = 1, :PARENT, NULL)
                AND (POSITION(:FOLDED IN S.TX) > 0 OR (S.TX IS NULL AND (S.RX IS NULL OR S.RX CONTAINING :SZ_STR)))) C
             JOIN BASE B ON B.UID = C.UID JOIN EVENTS E ON E.UID = C.UID
        -- The candidates lead, not the index of every item not deleted.
        WHERE B.SZ_USER_DELETED || '' IS NULL
          AND (B.FLAG_ACCESS <> 1 OR :GET_PRIVATE = 2 OR (:GET_PRIVATE = 1 AND B.SZ_USER_OWNER = :SZ_USER))
          AND ((E.ALLDAY = 0 AND E.DT_START < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START < :DT_R_E_L))
          AND ((E.RECUR_FLAGS <> 0 AND (E.RECUR_END IS NULL OR E.RECUR_END >= :DT_R_S_L))
               OR (E.ALLDAY = 0 AND (E.DT_END > :DT_R_S_U OR E.DT_START >= :DT_R_S_U))
               OR (E.ALLDAY <> 0 AND (E.DT_END > :DT_R_S_L OR E.DT_START >= :DT_R_S_L)))
          AND (:UID_FILTER_TYPE IS DISTINCT FROM 1
               OR EXISTS (SELECT 1 FROM CATEGORIES K WHERE K.UID = B.UID AND K.UID_CATEGORY = :UID_FILTER))
          AND (:SEARCHCATS = 0
               OR EXISTS (SELECT 1 FROM CATEGORIES K WHERE K.UID = B.UID
                          AND POSITION(',' || K.UID_CATEGORY || ',' IN ',' || :S_CATEGORIES) > 0))
        INTO :UID, :FLAG_LOCKED, :FLAG_ACCESS, :DT_CREATED, :DT_MODIFIED, :SZ_USER_OWNER, :GUID, :FLAG_ATTACH,
             :SZ_NAME, :SZ_LOCATION, :ALLDAY, :DT_START, :DT_END, :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :RECUR_FLAGS,
             :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :TB, :HIT
    DO BEGIN
        FLAG_OWNER = IIF(SZ_USER_OWNER = SZ_USER, 1, 0);
        HIDE = IIF(FLAG_ACCESS = 1 AND FLAG_OWNER = 0, 1, 0);
        IF (HIDE = 1 AND (TEXT = 1 OR SEARCHCATS = 1)) THEN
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
END^

-- As E_EVENTS_REPORT for a list of folders (SZ_GROUP).
CREATE PROCEDURE E_EVENTS_REPORT_GROUP (
    SZ_GROUP TEXTMAX,
    SZ_USER SYSNAME31,
    SZ_STR NAME255,
    S_MODE INTEGER,
    S_TIME INTEGER,
    S_COND INTEGER,
    S_CATEGORIES TEXTMAX,
    S_DT_S_U TIMESTAMP,
    S_DT_E_U TIMESTAMP,
    S_DT_S_L TIMESTAMP,
    S_DT_E_L TIMESTAMP,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP,
    GET_PRIVATE INTEGER,
    GET_CATEGORIES INTEGER,
    UID_FILTER INTEGER,
    UID_FILTER_TYPE INTEGER,
    STYPE INTEGER,
    F_SELECT INTEGER)
RETURNS (
    UIDFOLDER INTEGER,
    UID INTEGER,
    UID_CATEGORY INTEGER,
    F_READONLY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ACCESS INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    SZ_USER_OWNER SYSNAME31,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    DT_REMINDER_REAL TIMESTAMP,
    FLAG_SNOOZED INTEGER,
    NOTES_TT NAME255,
    SZ_CATEGORIES TEXT1023,
    FLAG_ATTACH INTEGER,
    F_NOTES INTEGER)
AS
-- The rows of E_EVENTS_REPORT for each folder of SZ_GROUP (decimal identifiers, each followed by a comma), folder by
-- folder in the order of the text, each row with its folder; pieces that are not numbers name no folder.
DECLARE VARIABLE REST VARCHAR(8191);
DECLARE VARIABLE PIECE VARCHAR(8191);
DECLARE VARIABLE POS INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    REST = COALESCE(SZ_GROUP, '');
    WHILE (REST <> '') DO BEGIN
        POS = POSITION(',' IN REST);
        IF (POS = 0) THEN
            POS = CHAR_LENGTH(REST) + 1;
        PIECE = TRIM(SUBSTRING(REST FROM 1 FOR POS - 1));
        REST = SUBSTRING(REST FROM POS + 1);
        IF (PIECE SIMILAR TO '[0-9]{1,9}') THEN BEGIN
            UIDFOLDER = CAST(PIECE AS INTEGER);
            FOR SELECT UID, UID_CATEGORY, F_READONLY, FLAG_LOCKED, FLAG_OWNER, FLAG_ACCESS, DT_CREATED, DT_MODIFIED,
                       SZ_USER_OWNER, GUID, SZ_NAME, SZ_LOCATION, ALLDAY, DT_START, DT_END, PRIORITY, STATUS,
                       FLAG_SHOWTIMEAS, RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, RECUR_START,
                       RECUR_END_COUNT, RECUR_END, DT_REMINDER_REAL, FLAG_SNOOZED, NOTES_TT, SZ_CATEGORIES,
                       FLAG_ATTACH, F_NOTES
                FROM E_EVENTS_REPORT(:UIDFOLDER, :SZ_USER, :SZ_STR, :S_MODE, :S_TIME, :S_COND, :S_CATEGORIES, :S_DT_S_U, :S_DT_E_U,
                   :S_DT_S_L, :S_DT_E_L, :DT_R_S_U, :DT_R_E_U, :DT_R_S_L, :DT_R_E_L, :GET_PRIVATE, :GET_CATEGORIES,
                   :UID_FILTER, :UID_FILTER_TYPE, :STYPE, :F_SELECT)
                INTO :UID, :UID_CATEGORY, :F_READONLY, :FLAG_LOCKED, :FLAG_OWNER, :FLAG_ACCESS, :DT_CREATED,
                     :DT_MODIFIED, :SZ_USER_OWNER, :GUID, :SZ_NAME, :SZ_LOCATION, :ALLDAY, :DT_START, :DT_END,
                     :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :RECUR_FLAGS, :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY,
                     :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :DT_REMINDER_REAL, :FLAG_SNOOZED, :NOTES_TT,
                     :SZ_CATEGORIES, :FLAG_ATTACH, :F_NOTES
            DO
                SUSPEND;
        END
    END
END^

-- The events and occurrences of a folder in a time range for the date navigator (times and recurrence only).
CREATE PROCEDURE E_EVENTS_DN (
    PARENT INTEGER,
    SZ_USER SYSNAME31,
    DT_R_S_U TIMESTAMP,
    DT_R_E_U TIMESTAMP,
    DT_R_S_L TIMESTAMP,
    DT_R_E_L TIMESTAMP)
RETURNS (
    UID INTEGER,
    UIDFOLDER INTEGER,
    UID_CATEGORY INTEGER,
    DT_INSTANCE TIMESTAMP,
    FLAG_DELETED INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP)
AS
-- The times and recurrence of the rows that E_EVENTS_AGENDA gives (PARENT null: every event folder the user sees)
-- or that E_EVENTS_CALENDAR gives for the folder PARENT, with the stored occurrences and the user's own private
-- events; for the dates on which the date navigator marks events. The folders are those E_EVENTS_AGENDA reads, in
-- the same order, and within each the rows are those of E_EVENTS_CALENDAR_VIEW for it (private mode 1, stored
-- occurrences, no filter), by the same conditions on the same indices: the marks need only the times, the folder
-- and the smallest category, and the view's procedure would read and hand on names, notes and flags of every row.
-- The folder, the deleted and private tests and the smallest category come from the event's own row (its NAV_*
-- columns repeat those of FOLDERCONTENT, BASE and CATEGORIES): joining the three for every event of the range cost
-- more than the rest of the reading. BIN_TZS is that of a series and of its stored occurrences; a single event has
-- none here (its times are the marks, and its zone would be one more read for every event of the range).
DECLARE VARIABLE LO TIMESTAMP;
DECLARE VARIABLE HI TIMESTAMP;
DECLARE VARIABLE SURE_FROM TIMESTAMP;
DECLARE VARIABLE SURE_TO TIMESTAMP;
DECLARE VARIABLE PERIOD INTEGER;
DECLARE VARIABLE SURE INTEGER;
DECLARE VARIABLE SERIES_FROM TIMESTAMP;
DECLARE VARIABLE SERIES_ENDED TIMESTAMP;
DECLARE VARIABLE SERIES_TO TIMESTAMP;
DECLARE VARIABLE LONGEST NUMERIC(18, 9);
DECLARE VARIABLE LONG_SPAN INTEGER;
DECLARE VARIABLE SINGLES_FROM TIMESTAMP;
DECLARE VARIABLE R_S TIMESTAMP;
DECLARE VARIABLE R_E TIMESTAMP;
DECLARE VARIABLE S_ALLDAY INTEGER;
DECLARE VARIABLE S_START TIMESTAMP;
DECLARE VARIABLE S_END TIMESTAMP;
DECLARE VARIABLE S_TZS BLOB SUB_TYPE 0;
DECLARE VARIABLE S_CATEGORY INTEGER;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    IF (DT_R_S_U IS NULL OR DT_R_E_U IS NULL OR DT_R_S_L IS NULL OR DT_R_E_L IS NULL) THEN
        EXIT;
    -- The bounds of E_EVENTS_CALENDAR_VIEW, which says why.
    LO = MINVALUE(DT_R_S_U, DT_R_S_L);
    HI = MAXVALUE(DT_R_E_U, DT_R_E_L);
    SERIES_TO = HI + 1;
    SERIES_FROM = LO - 2;
    SERIES_ENDED = LO - 368;
    LONG_SPAN = 3;
    LONGEST = 0;
    SELECT FIRST 1 DT_END - DT_START FROM EVENTS WHERE DT_END - DT_START <= :LONG_SPAN
        ORDER BY DT_END - DT_START DESC INTO :LONGEST;
    SINGLES_FROM = LO - LONGEST - 0.001;
    SURE_FROM = MAXVALUE(DT_R_S_U, DT_R_S_L) + 2;
    SURE_TO = MINVALUE(DT_R_E_U, DT_R_E_L) - 2;
    FOR WITH RECURSIVE TREE (UID, OTHER_ROOT) AS (
            SELECT R.UID, IIF(R.SZ_USER_OWNER = :SZ_USER, 0, 1)
            FROM FOLDEROOTS R
            WHERE :PARENT IS NULL AND (R.SZ_USER_OWNER = :SZ_USER OR R.RTYPE = 100)
            UNION ALL
            SELECT T.UID, P.OTHER_ROOT
            FROM TREE P
            JOIN FOLDERTREE T ON T.PARENT = P.UID
            JOIN FOLDERS C ON C.UID = T.UID
            WHERE P.OTHER_ROOT = 0 OR C.FTYPE NOT IN (2, 8, 9))
        SELECT F.UID FROM TREE N JOIN FOLDERS F ON F.UID = N.UID
        WHERE F.FTYPE = 3 AND F.SZ_USER_DELETED IS NULL
        UNION ALL
        SELECT F.UID FROM FOLDERS F WHERE :PARENT IS NOT NULL AND F.UID = :PARENT
        ORDER BY 1
        INTO :UIDFOLDER
    DO
        FOR SELECT E.UID, E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.RECUR_FLAGS, E.RECUR_WEEK_START, E.RECUR_SPAN,
                   E.RECUR_DAY, E.RECUR_START, E.RECUR_END_COUNT, E.RECUR_END,
                   E.NAV_CATEGORY
            FROM EVENTS E
            WHERE ((E.RECUR_FLAGS = 0
                    AND ((E.DT_START >= :SINGLES_FROM AND E.DT_START < :HI)
                         OR (E.DT_END - E.DT_START > :LONG_SPAN AND E.DT_START + 0 < :SINGLES_FROM))
                    AND (E.DT_END + 0 > :LO OR E.DT_START + 0 >= :LO)
                    AND ((E.ALLDAY = 0 AND (E.DT_END + 0 > :DT_R_S_U OR E.DT_START + 0 >= :DT_R_S_U))
                         OR (E.ALLDAY <> 0 AND (E.DT_END + 0 > :DT_R_S_L OR E.DT_START + 0 >= :DT_R_S_L))))
                   OR (E.RECUR_FLAGS <> 0 AND E.RECUR_START < :SERIES_TO
                       AND (E.RECUR_END IS NULL OR (E.RECUR_END + (E.DT_END - E.DT_START) >= :SERIES_FROM
                                                    AND E.RECUR_END + 0 >= :SERIES_ENDED))))
              AND E.NAV_FOLDER + 0 = :UIDFOLDER AND E.NAV_DELETED = 0
              AND (E.NAV_ACCESS <> 1 OR E.NAV_OWNER = :SZ_USER)
              AND ((E.ALLDAY = 0 AND E.DT_START + 0 < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START + 0 < :DT_R_E_L))
            UNION ALL
            SELECT E.UID, E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.RECUR_FLAGS, E.RECUR_WEEK_START, E.RECUR_SPAN,
                   E.RECUR_DAY, E.RECUR_START, E.RECUR_END_COUNT, E.RECUR_END,
                   E.NAV_CATEGORY
            FROM (SELECT DISTINCT X.UID FROM EVENTSX X
                  WHERE X.DT_START < :HI AND X.DT_END > :LO AND X.FLAG_DELETED = 0) M
                 JOIN EVENTS E ON E.UID = M.UID
            WHERE E.RECUR_FLAGS <> 0
              AND IIF(E.RECUR_START < :SERIES_TO
                      AND (E.RECUR_END IS NULL OR (E.RECUR_END + (E.DT_END - E.DT_START) >= :SERIES_FROM
                                                   AND E.RECUR_END >= :SERIES_ENDED)), 1, 0) = 0
              AND E.NAV_FOLDER + 0 = :UIDFOLDER AND E.NAV_DELETED = 0
              AND (E.NAV_ACCESS <> 1 OR E.NAV_OWNER = :SZ_USER)
              AND ((E.ALLDAY = 0 AND E.DT_START + 0 < :DT_R_E_U) OR (E.ALLDAY <> 0 AND E.DT_START + 0 < :DT_R_E_L))
            INTO :UID, :S_ALLDAY, :S_START, :S_END, :S_TZS, :RECUR_FLAGS, :RECUR_WEEK_START, :RECUR_SPAN, :RECUR_DAY,
                 :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :S_CATEGORY
        DO BEGIN
            IF (RECUR_FLAGS <> 0) THEN BEGIN
                -- A series with no occurrence in the range is left out, as E_EVENTS_CALENDAR_VIEW leaves it.
                PERIOD = 0;
                IF (BIN_AND(RECUR_FLAGS, 32512) = 4352) THEN
                    PERIOD = RECUR_SPAN;
                ELSE IF (BIN_AND(RECUR_FLAGS, 32512) = 4608 AND BIN_AND(RECUR_FLAGS, 254) <> 0) THEN
                    PERIOD = 7 * RECUR_SPAN;
                IF (BIN_AND(RECUR_FLAGS, 16777216) <> 0) THEN
                    PERIOD = 0;
                SURE = 0;
                IF (PERIOD > 0
                    AND IIF(BIN_AND(RECUR_FLAGS, 33554432) <> 0, MINVALUE(SURE_TO, RECUR_END - 1), SURE_TO)
                        - MAXVALUE(SURE_FROM, S_START + 2) >= PERIOD + 1) THEN
                    SURE = 1;
                IF (SURE = 0) THEN BEGIN
                    R_S = IIF(S_ALLDAY = 0, DT_R_S_U, DT_R_S_L);
                    R_E = IIF(S_ALLDAY = 0, DT_R_E_U, DT_R_E_L);
                    IF (FCHECKRANGE(:R_S, :R_E, :S_START, :S_END, :S_TZS, :S_ALLDAY, :RECUR_FLAGS,
                                    COALESCE(:RECUR_WEEK_START, 2), :RECUR_SPAN, :RECUR_DAY,
                                    COALESCE(:RECUR_END, :S_START)) = 0
                        AND NOT EXISTS (SELECT 1 FROM EVENTSX X WHERE X.UID = :UID AND X.FLAG_DELETED = 0
                                        AND ((X.ALLDAY = 0 AND X.DT_START < :DT_R_E_U AND X.DT_END > :DT_R_S_U)
                                             OR (X.ALLDAY <> 0 AND X.DT_START < :DT_R_E_L AND X.DT_END > :DT_R_S_L))
                                        PLAN (X INDEX (PK_EVENTSX)))) THEN
                        CONTINUE;
                END
            END
            UID_CATEGORY = S_CATEGORY;
            DT_INSTANCE = NULL;
            FLAG_DELETED = 0;
            ALLDAY = S_ALLDAY;
            DT_START = S_START;
            DT_END = S_END;
            -- Only a series needs its zone (its pattern runs in it): a single event's record is left unread.
            BIN_TZS = IIF(RECUR_FLAGS = 0, NULL, S_TZS);
            SUSPEND;
            IF (RECUR_FLAGS <> 0) THEN BEGIN
                R_S = DT_R_S_L - (S_END - S_START) - 1;
                R_E = DT_R_E_L + 1;
                FOR SELECT DT_INSTANCE, FLAG_DELETED, ALLDAY, DT_START, DT_END
                    FROM EVENTSX
                    WHERE UID = :UID AND ((DT_INSTANCE >= :R_S AND DT_INSTANCE < :R_E)
                                          OR (ALLDAY = 0 AND DT_START < :DT_R_E_U AND DT_END > :DT_R_S_U)
                                          OR (ALLDAY <> 0 AND DT_START < :DT_R_E_L AND DT_END > :DT_R_S_L))
                    PLAN (EVENTSX ORDER PK_EVENTSX)
                    ORDER BY DT_INSTANCE
                    INTO :DT_INSTANCE, :FLAG_DELETED, :ALLDAY, :DT_START, :DT_END
                DO BEGIN
                    BIN_TZS = IIF(FLAG_DELETED = 0, S_TZS, NULL);
                    SUSPEND;
                END
            END
        END
END^

-- The values of an event's NAV_* columns (EVENTS says what they repeat) as its other tables give them now: its
-- folder, whether it is deleted (1) or not (0), its access flag and owner, and its smallest category.
CREATE PROCEDURE G_EVENT_MARKS (
    UID INTEGER)
RETURNS (
    NAV_FOLDER INTEGER,
    NAV_DELETED INTEGER,
    NAV_ACCESS INTEGER,
    NAV_OWNER SYSNAME31,
    NAV_CATEGORY INTEGER)
AS
BEGIN
    SELECT C.UIDFOLDER FROM FOLDERCONTENT C WHERE C.UID = :UID INTO :NAV_FOLDER;
    SELECT IIF(B.SZ_USER_DELETED IS NULL, 0, 1), B.FLAG_ACCESS, B.SZ_USER_OWNER FROM BASE B WHERE B.UID = :UID
    INTO :NAV_DELETED, :NAV_ACCESS, :NAV_OWNER;
    SELECT MIN(K.UID_CATEGORY) FROM CATEGORIES K WHERE K.UID = :UID INTO :NAV_CATEGORY;
END^

-- Writes an event's NAV_* columns again after a change of the rows they come from. The row is written only when
-- one of them changes, and then only they change, which is how the triggers of EVENTS tell this write from a
-- change of the event. An item that is no event writes nothing.
CREATE PROCEDURE U_EVENT_MARKS (
    UID INTEGER)
AS
DECLARE VARIABLE FOLDER INTEGER;
DECLARE VARIABLE DELETED INTEGER;
DECLARE VARIABLE ACCESS INTEGER;
DECLARE VARIABLE OWNER SYSNAME31;
DECLARE VARIABLE CATEGORY INTEGER;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM EVENTS WHERE UID = :UID)) THEN
        EXIT;
    EXECUTE PROCEDURE G_EVENT_MARKS(:UID) RETURNING_VALUES :FOLDER, :DELETED, :ACCESS, :OWNER, :CATEGORY;
    UPDATE EVENTS SET NAV_FOLDER = :FOLDER, NAV_DELETED = :DELETED, NAV_ACCESS = :ACCESS, NAV_OWNER = :OWNER,
        NAV_CATEGORY = :CATEGORY
    WHERE UID = :UID AND (NAV_FOLDER IS DISTINCT FROM :FOLDER OR NAV_DELETED IS DISTINCT FROM :DELETED
                          OR NAV_ACCESS IS DISTINCT FROM :ACCESS OR NAV_OWNER IS DISTINCT FROM :OWNER
                          OR NAV_CATEGORY IS DISTINCT FROM :CATEGORY);
END^

-- Inserts an event; returns its UID and modification times.
CREATE PROCEDURE I_EVENT (
    UIDFOLDER INTEGER,
    SZ_USER_OWNER SYSNAME31,
    SZ_USER_CREATED SYSNAME31,
    SZ_USER_DELETED SYSNAME31,
    FLAG_ACCESS INTEGER,
    FLAG_LOCKED INTEGER,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    BIN_TZE BLOBBINARY,
    SZ_TZIDS NAME255,
    SZ_TZIDE NAME255,
    SZ_TZS NAME255,
    SZ_TZE NAME255,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    NOTES_RB BLOBTEXT,
    NOTES_TB BLOBTEXT)
RETURNS (
    UID INTEGER,
    DT_MODIFIED_E TIMESTAMP,
    DT_MODIFIED TIMESTAMP)
AS
-- Writes a new event: its BASE row (owner, creator and modifier default to the current user; FLAG_ACCESS
-- 0 normal, 1 private, 2 shared; SZ_USER_DELETED marks an event that is born in the deleted items), its
-- entry in folder UIDFOLDER and its EVENTS row with the times as given (UTC for a timed event, local
-- time for an all-day one). The folder must exist and the current user may write into it
-- (C_PERMISSIONS_F: INVALID_DAT, INVALID_PERM). UID is the new event, DT_MODIFIED and DT_MODIFIED_E its
-- modification times (UTC), the same moment for a new event.
DECLARE VARIABLE READ_ONLY INTEGER;
DECLARE VARIABLE RIGHTS INTEGER;
BEGIN
    -- The connection's own name comes back from C_ACTING_USER as it is: a bulk write (an import) passes it
    -- for every event, and is spared the calls.
    IF (SZ_USER_OWNER IS DISTINCT FROM CURRENT_USER) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_OWNER) RETURNING_VALUES :SZ_USER_OWNER;
    IF (SZ_USER_CREATED IS DISTINCT FROM CURRENT_USER) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_CREATED) RETURNING_VALUES :SZ_USER_CREATED;
    IF (SZ_USER_DELETED > '') THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_DELETED) RETURNING_VALUES :SZ_USER_DELETED;
    -- C_PERMISSIONS_F(NULL, UIDFOLDER, 1) written out (its folder rule and C_PERMISSIONS' rule for a change):
    -- an import writes every event through here, and the call costs the engine more than the check. A change
    -- of either rule changes this too.
    READ_ONLY = NULL;
    SELECT F_READONLY FROM FOLDERS WHERE UID = :UIDFOLDER INTO :READ_ONLY;
    IF (READ_ONLY IS NULL) THEN
        EXCEPTION INVALID_DAT;
    -- A read-only folder takes events only from the internet-calendar update that mirrors it (S_S_MODE 2).
    IF (READ_ONLY = 1 AND COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'SYNC_MODE'), '0') <> '2') THEN
        EXCEPTION INVALID_PERM;
    EXECUTE PROCEDURE C_PERMISSIONS_U(NULL) RETURNING_VALUES :RIGHTS;
    IF (BIN_AND(RIGHTS, 16) <> 0) THEN
        EXCEPTION INVALID_PERM;
    UID = GEN_ID(UIDGEN, 1);
    INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, SZ_USER_CREATED, SZ_USER_MODIFIED,
                      SZ_USER_DELETED, GUID)
    VALUES (:UID, 3, IIF(COALESCE(:FLAG_LOCKED, 0) = 0, 0, 1), COALESCE(:FLAG_ACCESS, 0), :SZ_USER_OWNER,
            :SZ_USER_CREATED, :SZ_USER_CREATED, :SZ_USER_DELETED, :GUID)
    RETURNING DT_MODIFIED INTO :DT_MODIFIED;
    INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (:UIDFOLDER, :UID);
    INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS,
                        RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, RECUR_END_COUNT, RECUR_START, RECUR_END,
                        DT_MODIFIED_E, SZ_TZIDS, SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS, BIN_TZE, NOTES_RB, NOTES_TB)
    VALUES (:UID, IIF(COALESCE(:ALLDAY, 0) = 0, 0, 1), :DT_START, :DT_END, :SZ_NAME, :SZ_LOCATION, :PRIORITY,
            COALESCE(:STATUS, 0), COALESCE(:FLAG_SHOWTIMEAS, 3), COALESCE(:RECUR_FLAGS, 0), :RECUR_WEEK_START,
            COALESCE(:RECUR_SPAN, 0), COALESCE(:RECUR_DAY, 0), COALESCE(:RECUR_END_COUNT, 0), :RECUR_START,
            :RECUR_END, :DT_MODIFIED, :SZ_TZIDS, :SZ_TZIDE, :SZ_TZS, :SZ_TZE, :BIN_TZS, :BIN_TZE, :NOTES_RB,
            :NOTES_TB);
    DT_MODIFIED_E = DT_MODIFIED;
END^

-- Updates an event; F_NOTES says whether the description is written; returns the modification times.
CREATE PROCEDURE U_EVENT (
    UID INTEGER,
    UIDFOLDER INTEGER,
    SZ_USER_OWNER SYSNAME31,
    SZ_USER_MODIFIED SYSNAME31,
    FLAG_ACCESS INTEGER,
    FLAG_LOCKED INTEGER,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    BIN_TZE BLOBBINARY,
    SZ_TZIDS NAME255,
    SZ_TZIDE NAME255,
    SZ_TZS NAME255,
    SZ_TZE NAME255,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    NOTES_RB BLOBTEXT,
    NOTES_TB BLOBTEXT,
    F_NOTES INTEGER)
RETURNS (
    DT_MODIFIED_E TIMESTAMP,
    DT_MODIFIED TIMESTAMP)
AS
-- Rewrites event UID once V_PERMISSIONS allows the current user to change it (INVALID_DAT for a missing
-- event, INVALID_PERM, LOCKED_ITEM, PRIVATE_ITEM): its EVENTS row (the description only with F_NOTES 1),
-- its owner (an empty one stays), access level and lock flag, and its folder. The modifier is
-- SZ_USER_MODIFIED, NULL for the current user. The stored occurrences are left as they are. Returns
-- the event's own and the item's modification times (UTC).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    IF (SZ_USER_OWNER > '' AND SZ_USER_OWNER IS DISTINCT FROM (SELECT SZ_USER_OWNER FROM BASE WHERE UID = :UID)) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_OWNER) RETURNING_VALUES :SZ_USER_OWNER;
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    IF (SZ_USER_MODIFIED IS NULL OR SZ_USER_MODIFIED = '') THEN
        SZ_USER_MODIFIED = CURRENT_USER;
    UPDATE BASE SET FLAG_ACCESS = COALESCE(:FLAG_ACCESS, FLAG_ACCESS),
                    FLAG_LOCKED = IIF(COALESCE(:FLAG_LOCKED, 0) = 0, 0, 1),
                    SZ_USER_OWNER = COALESCE(NULLIF(:SZ_USER_OWNER, ''), SZ_USER_OWNER),
                    SZ_USER_MODIFIED = :SZ_USER_MODIFIED
    WHERE UID = :UID;
    IF (UIDFOLDER IS NOT NULL) THEN
        UPDATE FOLDERCONTENT SET UIDFOLDER = :UIDFOLDER WHERE UID = :UID AND UIDFOLDER <> :UIDFOLDER;
    UPDATE EVENTS SET ALLDAY = IIF(COALESCE(:ALLDAY, 0) = 0, 0, 1), DT_START = :DT_START, DT_END = :DT_END,
                      SZ_NAME = :SZ_NAME, SZ_LOCATION = :SZ_LOCATION, PRIORITY = :PRIORITY,
                      STATUS = COALESCE(:STATUS, 0), FLAG_SHOWTIMEAS = COALESCE(:FLAG_SHOWTIMEAS, 3),
                      RECUR_FLAGS = COALESCE(:RECUR_FLAGS, 0), RECUR_WEEK_START = :RECUR_WEEK_START,
                      RECUR_SPAN = COALESCE(:RECUR_SPAN, 0), RECUR_DAY = COALESCE(:RECUR_DAY, 0),
                      RECUR_END_COUNT = COALESCE(:RECUR_END_COUNT, 0), RECUR_START = :RECUR_START,
                      RECUR_END = :RECUR_END, SZ_TZIDS = :SZ_TZIDS, SZ_TZIDE = :SZ_TZIDE, SZ_TZS = :SZ_TZS,
                      SZ_TZE = :SZ_TZE, BIN_TZS = :BIN_TZS, BIN_TZE = :BIN_TZE,
                      NOTES_RB = IIF(:F_NOTES = 1, :NOTES_RB, NOTES_RB),
                      NOTES_TB = IIF(:F_NOTES = 1, :NOTES_TB, NOTES_TB),
                      SZ_USER_MODIFIED = :SZ_USER_MODIFIED
    WHERE UID = :UID;
    SELECT E.DT_MODIFIED_E, B.DT_MODIFIED FROM EVENTS E JOIN BASE B ON B.UID = E.UID WHERE E.UID = :UID
    INTO :DT_MODIFIED_E, :DT_MODIFIED;
END^

-- Inserts or replaces a changed or deleted occurrence of a recurring event; returns the modification times.
CREATE PROCEDURE I_EVENTX (
    UID INTEGER,
    DT_INSTANCE TIMESTAMP,
    DT_INST_START TIMESTAMP,
    DT_INST_END TIMESTAMP,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    FLAG_DELETED INTEGER,
    SZ_USER_MODIFIED SYSNAME31,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    BIN_TZE BLOBBINARY,
    SZ_TZIDS NAME255,
    SZ_TZIDE NAME255,
    SZ_TZS NAME255,
    SZ_TZE NAME255,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    NOTES_RB BLOBTEXT,
    NOTES_TB BLOBTEXT,
    F_NOTES INTEGER)
RETURNS (
    DT_MODIFIED_X TIMESTAMP,
    DT_MODIFIED TIMESTAMP)
AS
-- Stores the occurrence DT_INSTANCE (the series' own time of the occurrence, as the pattern gives it) of
-- event UID as changed or, with FLAG_DELETED 1, as deleted, replacing a stored one, once V_PERMISSIONS
-- allows the current user to change the event. DT_INST_START and DT_INST_END are where the occurrence
-- lies in the series (UTC), DT_START and DT_END where it lies now. A value that is NULL follows the
-- series. The description is written only with F_NOTES 1; otherwise a stored occurrence keeps its own
-- and a new one has none. Returns the occurrence's and the event's modification times (UTC).
DECLARE VARIABLE REASON INTEGER;
BEGIN
    -- C_ACTING_USER gives the connection's own user for NULL, an empty name or his name: an import passes
    -- NULL for every occurrence and is spared the call.
    IF (SZ_USER_MODIFIED > '' AND SZ_USER_MODIFIED IS DISTINCT FROM CURRENT_USER) THEN
        EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    ELSE
        SZ_USER_MODIFIED = CURRENT_USER;
    -- V_PERMISSIONS(UID, 1) written out: its reasons raised as it raises them, one procedure call less for
    -- every occurrence an import stores. A change of V_PERMISSIONS changes this too.
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 1) RETURNING_VALUES :REASON;
    IF (REASON = 2) THEN
        EXCEPTION INVALID_DAT;
    IF (REASON = 3) THEN
        EXCEPTION INVALID_PERM;
    IF (REASON = 4) THEN
        EXCEPTION LOCKED_ITEM;
    IF (REASON = 5) THEN
        EXCEPTION PRIVATE_ITEM;
    IF (EXISTS (SELECT 1 FROM EVENTSX WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE)) THEN
        UPDATE EVENTSX SET FLAG_DELETED = IIF(COALESCE(:FLAG_DELETED, 0) = 0, 0, 1), DT_INST_START = :DT_INST_START,
                           DT_INST_END = :DT_INST_END, ALLDAY = IIF(COALESCE(:ALLDAY, 0) = 0, 0, 1),
                           DT_START = :DT_START, DT_END = :DT_END, SZ_NAME = :SZ_NAME, SZ_LOCATION = :SZ_LOCATION,
                           PRIORITY = :PRIORITY, STATUS = COALESCE(:STATUS, 0), FLAG_SHOWTIMEAS = :FLAG_SHOWTIMEAS,
                           SZ_TZIDS = :SZ_TZIDS, SZ_TZIDE = :SZ_TZIDE, SZ_TZS = :SZ_TZS, SZ_TZE = :SZ_TZE,
                           BIN_TZS = :BIN_TZS, BIN_TZE = :BIN_TZE,
                           NOTES_RB = IIF(:F_NOTES = 1, :NOTES_RB, NOTES_RB),
                           NOTES_TB = IIF(:F_NOTES = 1, :NOTES_TB, NOTES_TB),
                           SZ_USER_MODIFIED = :SZ_USER_MODIFIED
        WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE
        RETURNING DT_MODIFIED_X INTO :DT_MODIFIED_X;
    ELSE
        INSERT INTO EVENTSX (UID, DT_INSTANCE, FLAG_DELETED, DT_INST_START, DT_INST_END, ALLDAY, DT_START, DT_END,
                             SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS, SZ_USER_MODIFIED, SZ_TZIDS,
                             SZ_TZIDE, SZ_TZS, SZ_TZE, BIN_TZS, BIN_TZE, NOTES_RB, NOTES_TB)
        VALUES (:UID, :DT_INSTANCE, IIF(COALESCE(:FLAG_DELETED, 0) = 0, 0, 1), :DT_INST_START, :DT_INST_END,
                IIF(COALESCE(:ALLDAY, 0) = 0, 0, 1), :DT_START, :DT_END, :SZ_NAME, :SZ_LOCATION, :PRIORITY,
                COALESCE(:STATUS, 0), :FLAG_SHOWTIMEAS, :SZ_USER_MODIFIED, :SZ_TZIDS, :SZ_TZIDE, :SZ_TZS, :SZ_TZE,
                :BIN_TZS, :BIN_TZE, IIF(:F_NOTES = 1, :NOTES_RB, NULL), IIF(:F_NOTES = 1, :NOTES_TB, NULL))
        RETURNING DT_MODIFIED_X INTO :DT_MODIFIED_X;
    -- The occurrence's stamp as its row took it; the event's as the occurrence's triggers left it.
    SELECT DT_MODIFIED FROM BASE WHERE UID = :UID INTO :DT_MODIFIED;
END^

-- Removes the exception of one occurrence; returns the modification time.
CREATE PROCEDURE D_EVENTX (
    UID INTEGER,
    DT_INSTANCE TIMESTAMP,
    SZ_USER_MODIFIED SYSNAME31)
RETURNS (
    DT_MODIFIED TIMESTAMP)
AS
-- Removes the stored occurrence DT_INSTANCE of event UID (its attachment links go with it, EVENTSX_BD, and
-- so do its own links) once V_PERMISSIONS allows the current user to change the event; nothing stored
-- is no error. The event is stamped as modified by SZ_USER_MODIFIED (NULL: the current user); returns
-- its modification time (UTC).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER_MODIFIED) RETURNING_VALUES :SZ_USER_MODIFIED;
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    DELETE FROM EVENTSX WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE;
    DELETE FROM LINKEDITEMS WHERE UID = :UID AND DT_INSTANCE = :DT_INSTANCE;
    EXECUTE PROCEDURE U_MODIFIED2(UID, SZ_USER_MODIFIED) RETURNING_VALUES :DT_MODIFIED;
END^

-- Removes the exceptions of an event as FLAGS says; returns the modification time.
CREATE PROCEDURE D_EVENTXS (
    UID INTEGER,
    FLAGS INTEGER)
RETURNS (
    DT_MODIFIED TIMESTAMP)
AS
-- Removes stored occurrences of event UID once V_PERMISSIONS allows the current user to change it:
-- FLAGS 1 every one (the pattern changed: no stored occurrence fits any more), FLAGS 0 the changed
-- ones only, so that the occurrences the user deleted stay deleted. Their own links go with them. The
-- event is stamped as modified; returns its modification time (UTC).
BEGIN
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 1);
    DELETE FROM LINKEDITEMS L
    WHERE L.UID = :UID AND L.DT_INSTANCE IS NOT NULL
      AND (:FLAGS = 1 OR NOT EXISTS (SELECT 1 FROM EVENTSX X
                                     WHERE X.UID = L.UID AND X.DT_INSTANCE = L.DT_INSTANCE AND X.FLAG_DELETED = 1));
    DELETE FROM EVENTSX WHERE UID = :UID AND (:FLAGS = 1 OR FLAG_DELETED = 0);
    EXECUTE PROCEDURE U_MODIFIED2(UID, NULL) RETURNING_VALUES :DT_MODIFIED;
END^

-- One event with everything the editor needs, including the user's reminder.
CREATE PROCEDURE G_EVENT4EDIT (
    SZ_USER SYSNAME31,
    UID INTEGER)
RETURNS (
    UIDFOLDER INTEGER,
    F_READONLY INTEGER,
    FLAG_LOCKED INTEGER,
    FLAG_OWNER INTEGER,
    FLAG_ACCESS INTEGER,
    DT_CREATED TIMESTAMP,
    DT_MODIFIED TIMESTAMP,
    DT_MODIFIED_E TIMESTAMP,
    SZ_USER_OWNER SYSNAME31,
    SZ_USER_CREATED SYSNAME31,
    SZ_USER_MODIFIED SYSNAME31,
    SZ_USER_DELETED SYSNAME31,
    GUID GUID250,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    SIZEI INTEGER,
    NOTES_RB BLOBTEXT,
    NOTES_MAX TEXTMAX,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    BIN_TZE BLOBBINARY,
    SZ_TZIDS NAME255,
    SZ_TZIDE NAME255,
    SZ_TZS NAME255,
    SZ_TZE NAME255,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    RECUR_FLAGS INTEGER,
    RECUR_WEEK_START INTEGER,
    RECUR_SPAN INTEGER,
    RECUR_DAY INTEGER,
    RECUR_START TIMESTAMP,
    RECUR_END_COUNT INTEGER,
    RECUR_END TIMESTAMP,
    DT_REMINDER_REAL TIMESTAMP,
    DT_REMINDER_LATEST TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    DT_INSTANCE_START TIMESTAMP,
    FLAG_DONT_SHOW_IF_OVER INTEGER,
    FLAG_SNOOZED INTEGER,
    SNOOZE_SPAN DOUBLE PRECISION)
AS
-- Event UID as SZ_USER may see it, with his reminder: no row when it does not exist or is another user's private
-- event. SZ_USER_DELETED is set while the event lies in the deleted items; the reminder columns are null without
-- a reminder of the user. Times as stored: timed start and end in UTC, all-day dates and recurrence dates local.
DECLARE VARIABLE TB BLOB SUB_TYPE 1;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT C.UIDFOLDER, COALESCE(F.F_READONLY, 0), B.FLAG_LOCKED, IIF(B.SZ_USER_OWNER = :SZ_USER, 1, 0),
               B.FLAG_ACCESS, B.DT_CREATED, B.DT_MODIFIED, E.DT_MODIFIED_E, B.SZ_USER_OWNER, B.SZ_USER_CREATED,
               B.SZ_USER_MODIFIED, B.SZ_USER_DELETED, B.GUID, E.SZ_NAME, E.SZ_LOCATION, E.NOTES_RB, E.NOTES_TB,
               E.ALLDAY, E.DT_START, E.DT_END, E.BIN_TZS, E.BIN_TZE, E.SZ_TZIDS, E.SZ_TZIDE, E.SZ_TZS, E.SZ_TZE,
               E.PRIORITY, E.STATUS, E.FLAG_SHOWTIMEAS, E.RECUR_FLAGS, E.RECUR_WEEK_START, E.RECUR_SPAN, E.RECUR_DAY,
               E.RECUR_START, E.RECUR_END_COUNT, E.RECUR_END, R.DT_REMINDER_REAL, R.DT_REMINDER_LATEST, R.DT_INSTANCE,
               R.DT_INSTANCE_START, R.FLAG_DONT_SHOW_IF_OVER, R.FLAG_SNOOZED, R.SNOOZE_SPAN
        FROM BASE B JOIN EVENTS E ON E.UID = B.UID LEFT JOIN FOLDERCONTENT C ON C.UID = B.UID
        LEFT JOIN FOLDERS F ON F.UID = C.UIDFOLDER
        LEFT JOIN REMINDERS R ON R.UID = B.UID AND R.SZ_USER = :SZ_USER
        WHERE B.UID = :UID AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        INTO :UIDFOLDER, :F_READONLY, :FLAG_LOCKED, :FLAG_OWNER, :FLAG_ACCESS, :DT_CREATED, :DT_MODIFIED,
             :DT_MODIFIED_E, :SZ_USER_OWNER, :SZ_USER_CREATED, :SZ_USER_MODIFIED, :SZ_USER_DELETED, :GUID, :SZ_NAME,
             :SZ_LOCATION, :NOTES_RB, :TB, :ALLDAY, :DT_START, :DT_END, :BIN_TZS, :BIN_TZE, :SZ_TZIDS, :SZ_TZIDE,
             :SZ_TZS, :SZ_TZE, :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :RECUR_FLAGS, :RECUR_WEEK_START, :RECUR_SPAN,
             :RECUR_DAY, :RECUR_START, :RECUR_END_COUNT, :RECUR_END, :DT_REMINDER_REAL, :DT_REMINDER_LATEST,
             :DT_INSTANCE, :DT_INSTANCE_START, :FLAG_DONT_SHOW_IF_OVER, :FLAG_SNOOZED, :SNOOZE_SPAN
    DO BEGIN
        SIZEI = OCTET_LENGTH(NOTES_RB);
        NOTES_MAX = CAST(SUBSTRING(TB FROM 1 FOR 8191) AS VARCHAR(8191));
        SUSPEND;
    END
END^

-- The changed and deleted occurrences of an event for the editor.
CREATE PROCEDURE E_INSTANCES4EDIT (
    UID INTEGER)
RETURNS (
    DT_MODIFIED_X TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    FLAG_DELETED INTEGER,
    FLAG_ATTACH INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    BIN_TZE BLOBBINARY,
    SZ_TZIDS NAME255,
    SZ_TZIDE NAME255,
    SZ_TZS NAME255,
    SZ_TZE NAME255)
AS
-- Every stored occurrence of event UID by instance date, with its times (timed ones in UTC) and zones.
-- Nothing for another user's private item (C_PERMISSIONS_UID).
DECLARE VARIABLE REASON INTEGER;
BEGIN
    EXECUTE PROCEDURE C_PERMISSIONS_UID(UID, 0) RETURNING_VALUES :REASON;
    IF (REASON = 5) THEN
        EXIT;
    FOR SELECT DT_MODIFIED_X, DT_INSTANCE, FLAG_DELETED, FLAG_ATTACH, ALLDAY, DT_START, DT_END, BIN_TZS, BIN_TZE,
               SZ_TZIDS, SZ_TZIDE, SZ_TZS, SZ_TZE
        FROM EVENTSX WHERE UID = :UID ORDER BY DT_INSTANCE
        INTO :DT_MODIFIED_X, :DT_INSTANCE, :FLAG_DELETED, :FLAG_ATTACH, :ALLDAY, :DT_START, :DT_END, :BIN_TZS,
             :BIN_TZE, :SZ_TZIDS, :SZ_TZIDE, :SZ_TZS, :SZ_TZE
    DO
        SUSPEND;
END^

-- One occurrence of an event for the editor.
CREATE PROCEDURE G_INSTANCE4EDIT (
    SZ_USER SYSNAME31,
    UID INTEGER,
    DT_INSTANCE TIMESTAMP)
RETURNS (
    FLAG_DELETED INTEGER,
    ALLDAY BOOL,
    DT_START TIMESTAMP,
    DT_END TIMESTAMP,
    BIN_TZS BLOBBINARY,
    BIN_TZE BLOBBINARY,
    SZ_TZIDS NAME255,
    SZ_TZIDE NAME255,
    SZ_TZS NAME255,
    SZ_TZE NAME255,
    PRIORITY INTEGER,
    STATUS INTEGER,
    FLAG_SHOWTIMEAS INTEGER,
    SZ_NAME NAME255,
    SZ_LOCATION LOCATION250,
    SIZEI INTEGER,
    NOTES_RB BLOBTEXT,
    NOTES_MAX TEXTMAX)
AS
-- The stored occurrence of event UID at exactly DT_INSTANCE, or no row; none either when the event is another
-- user's private event. A value the occurrence does not change is null (it follows the series); NOTES_RB is
-- null unless the occurrence has notes of its own.
DECLARE VARIABLE TB BLOB SUB_TYPE 1;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    FOR SELECT X.FLAG_DELETED, X.ALLDAY, X.DT_START, X.DT_END, X.BIN_TZS, X.BIN_TZE, X.SZ_TZIDS, X.SZ_TZIDE,
               X.SZ_TZS, X.SZ_TZE, X.PRIORITY, X.STATUS, X.FLAG_SHOWTIMEAS, X.SZ_NAME, X.SZ_LOCATION, X.NOTES_RB,
               X.NOTES_TB
        FROM EVENTSX X JOIN BASE B ON B.UID = X.UID
        WHERE X.UID = :UID AND X.DT_INSTANCE = :DT_INSTANCE
          AND (B.FLAG_ACCESS <> 1 OR B.SZ_USER_OWNER = :SZ_USER)
        INTO :FLAG_DELETED, :ALLDAY, :DT_START, :DT_END, :BIN_TZS, :BIN_TZE, :SZ_TZIDS, :SZ_TZIDE, :SZ_TZS, :SZ_TZE,
             :PRIORITY, :STATUS, :FLAG_SHOWTIMEAS, :SZ_NAME, :SZ_LOCATION, :NOTES_RB, :TB
    DO BEGIN
        IF (NOTES_RB IS NULL AND TB IS NOT NULL) THEN
            NOTES_RB = TB;
        SIZEI = OCTET_LENGTH(NOTES_RB);
        NOTES_MAX = CAST(SUBSTRING(TB FROM 1 FOR 8191) AS VARCHAR(8191));
        SUSPEND;
    END
END^

-- Inserts the user's reminder of an item; SZ_STR carries the reminder spans as a list.
CREATE PROCEDURE I_REMINDER (
    SZ_USER SYSNAME31,
    UID INTEGER,
    OBJ INTEGER,
    FLAG_DONT_SHOW_IF_OVER INTEGER,
    FLAG_SNOOZED INTEGER,
    SNOOZE_SPAN DOUBLE PRECISION,
    DT_REMINDER_REAL TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    DT_INSTANCE_START TIMESTAMP,
    DT_REMINDER_LATEST TIMESTAMP,
    SZ_STR TEXTMAX)
AS
-- Stores user SZ_USER's reminder of item UID (NULL user: the current user), replacing the one stored.
-- The times are local and kept as given; DT_REMINDER_LATEST NULL means no reminder has been handled. For
-- an event (OBJ 3) SZ_STR lists its reminder spans in whole minutes joined by commas ("15,60,1440"); they
-- replace the event's spans, which are kept in days under the user name DBA for every user, as the
-- readers read them (nothing is kept when there is no such user). A user sets only his own reminders
-- unless he is an administrator (C_ACTING_USER: INVALID_PERM), and only on an item the current user may read:
-- a missing item raises INVALID_DAT, another user's private item PRIVATE_ITEM (V_PERMISSIONS).
DECLARE VARIABLE REST VARCHAR(8191);
DECLARE VARIABLE PART VARCHAR(8191);
DECLARE VARIABLE COMMA INTEGER;
DECLARE VARIABLE SPAN DOUBLE PRECISION;
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE V_PERMISSIONS(UID, 0);
    UPDATE OR INSERT INTO REMINDERS (UID, SZ_USER, OBJ, FLAG_DONT_SHOW_IF_OVER, FLAG_SNOOZED, SNOOZE_SPAN,
                                     DT_REMINDER_REAL, DT_INSTANCE, DT_INSTANCE_START, DT_REMINDER_LATEST)
    VALUES (:UID, :SZ_USER, :OBJ, IIF(COALESCE(:FLAG_DONT_SHOW_IF_OVER, 0) = 0, 0, 1),
            IIF(COALESCE(:FLAG_SNOOZED, 0) = 0, 0, 1), :SNOOZE_SPAN, :DT_REMINDER_REAL, :DT_INSTANCE,
            :DT_INSTANCE_START, :DT_REMINDER_LATEST)
    MATCHING (UID, SZ_USER);
    IF (OBJ <> 3 OR NOT EXISTS (SELECT 1 FROM USERS WHERE SZ_USER = 'DBA')) THEN
        EXIT;
    DELETE FROM EVENT_REMINDER_VALUES WHERE UID = :UID AND SZ_USER = 'DBA';
    REST = COALESCE(SZ_STR, '');
    WHILE (REST <> '') DO
    BEGIN
        COMMA = POSITION(',' IN REST);
        IF (COMMA = 0) THEN
        BEGIN
            PART = TRIM(REST);
            REST = '';
        END
        ELSE
        BEGIN
            PART = TRIM(SUBSTRING(REST FROM 1 FOR COMMA - 1));
            REST = SUBSTRING(REST FROM COMMA + 1);
        END
        IF (PART <> '') THEN
        BEGIN
            SPAN = CAST(PART AS DOUBLE PRECISION) / 1440;
            IF (NOT EXISTS (SELECT 1 FROM EVENT_REMINDER_VALUES
                            WHERE UID = :UID AND SZ_USER = 'DBA' AND REMINDER_SPAN = :SPAN)) THEN
                INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (:UID, 'DBA', :SPAN);
        END
    END
END^

-- Updates the user's reminder of an item (NEXT_OK: move on to the next occurrence); SZ_STR carries the reminder
-- spans.
CREATE PROCEDURE U_REMINDER (
    SZ_USER SYSNAME31,
    UID INTEGER,
    OBJ INTEGER,
    NEXT_OK INTEGER,
    FLAG_DONT_SHOW_IF_OVER INTEGER,
    FLAG_SNOOZED INTEGER,
    SNOOZE_SPAN DOUBLE PRECISION,
    DT_REMINDER_REAL TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    DT_INSTANCE_START TIMESTAMP,
    DT_REMINDER_LATEST TIMESTAMP,
    SZ_STR TEXTMAX)
AS
-- As I_REMINDER, for a stored item. NEXT_OK 1: the reminder stands at the values given; NEXT_OK 0: the
-- item has no reminder left for the user, his row goes (the event's spans are stored all the same).
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    EXECUTE PROCEDURE I_REMINDER(SZ_USER, UID, OBJ, FLAG_DONT_SHOW_IF_OVER, FLAG_SNOOZED, SNOOZE_SPAN,
                                 DT_REMINDER_REAL, DT_INSTANCE, DT_INSTANCE_START, DT_REMINDER_LATEST, SZ_STR);
    IF (COALESCE(NEXT_OK, 0) = 0) THEN
        DELETE FROM REMINDERS WHERE UID = :UID AND SZ_USER = COALESCE(NULLIF(:SZ_USER, ''), CURRENT_USER);
END^

-- The next reminder time of an event for the user from an occurrence on.
CREATE PROCEDURE G_EVENTREMINDERTIMEFROM (
    SZ_USER SYSNAME31,
    UID INTEGER,
    DT_INSTANCE_START TIMESTAMP,
    DT_REMINDER_LATEST TIMESTAMP)
RETURNS (
    DT_REMINDER_REAL TIMESTAMP)
AS
-- The earliest reminder of event UID for the occurrence starting at DT_INSTANCE_START that comes after the last
-- reminder already shown (DT_REMINDER_LATEST; null: none shown): the start less each of the event's reminder
-- spans (kept under the user name DBA for every user). Null when none is left. SZ_USER names the user asking.
BEGIN
    EXECUTE PROCEDURE C_ACTING_USER(SZ_USER) RETURNING_VALUES :SZ_USER;
    DT_REMINDER_REAL = NULL;
    SELECT MIN(:DT_INSTANCE_START - V.REMINDER_SPAN) FROM EVENT_REMINDER_VALUES V
    WHERE V.UID = :UID AND V.SZ_USER = 'DBA'
      AND (:DT_REMINDER_LATEST IS NULL OR :DT_INSTANCE_START - V.REMINDER_SPAN > :DT_REMINDER_LATEST)
    INTO :DT_REMINDER_REAL;
END^

-- The reminders due up to a time, with item kind, folder, category, occurrence and name.
CREATE PROCEDURE E_REMINDERS (
    DT_UPTO TIMESTAMP)
RETURNS (
    UID INTEGER,
    OBJ INTEGER,
    UIDFOLDER INTEGER,
    UID_CATEGORY INTEGER,
    DT_REMINDER_REAL TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    SZ_NAME NAME255)
AS
-- The reminders of the connection's user (CURRENT_USER) that fall due at or before DT_UPTO, earliest first, of
-- events and tasks not in the deleted items; the index on DT_REMINDER_REAL serves the range. A snoozed reminder
-- is due at its snoozed time. An event occurrence's name is the occurrence's own when it has one. A reminder row
-- with the zero date (30 December 1899) as its time has no time stored: the repair pass asks for those.
BEGIN
    FOR SELECT R.UID, R.OBJ, C.UIDFOLDER, R.DT_REMINDER_REAL, R.DT_INSTANCE,
               COALESCE(X.SZ_NAME, E.SZ_NAME, T.SZ_NAME)
        FROM REMINDERS R JOIN BASE B ON B.UID = R.UID
        LEFT JOIN FOLDERCONTENT C ON C.UID = R.UID
        LEFT JOIN EVENTS E ON E.UID = R.UID
        LEFT JOIN EVENTSX X ON X.UID = R.UID AND X.DT_INSTANCE = R.DT_INSTANCE
        LEFT JOIN TASKS T ON T.UID = R.UID
        WHERE R.DT_REMINDER_REAL <= :DT_UPTO AND R.SZ_USER = CURRENT_USER AND B.SZ_USER_DELETED IS NULL
        ORDER BY R.DT_REMINDER_REAL
        INTO :UID, :OBJ, :UIDFOLDER, :DT_REMINDER_REAL, :DT_INSTANCE, :SZ_NAME
    DO BEGIN
        UID_CATEGORY = NULL;
        SELECT MIN(UID_CATEGORY) FROM CATEGORIES WHERE UID = :UID INTO :UID_CATEGORY;
        SUSPEND;
    END
END^

-- The reminder of one item due up to a time.
CREATE PROCEDURE G_REMINDER (
    UID INTEGER,
    DT_UPTO TIMESTAMP)
RETURNS (
    OBJ INTEGER,
    UIDFOLDER INTEGER,
    DT_REMINDER_REAL TIMESTAMP,
    DT_INSTANCE TIMESTAMP,
    SZ_NAME NAME255)
AS
-- The row of E_REMINDERS for item UID, when its reminder is due at or before DT_UPTO.
DECLARE VARIABLE ITEM INTEGER;
DECLARE VARIABLE CATEGORY INTEGER;
BEGIN
    FOR SELECT UID, OBJ, UIDFOLDER, UID_CATEGORY, DT_REMINDER_REAL, DT_INSTANCE, SZ_NAME FROM E_REMINDERS(:DT_UPTO)
        WHERE UID = :UID
        INTO :ITEM, :OBJ, :UIDFOLDER, :CATEGORY, :DT_REMINDER_REAL, :DT_INSTANCE, :SZ_NAME
    DO
        SUSPEND;
END^

SET TERM ; ^
