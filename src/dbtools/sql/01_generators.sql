-- Generators and their start values. Only procedure and trigger bodies draw from them: UIDGEN the
-- identifiers of folders, folder groups, categories, items, attachments and synchronization rows, VIDGEN the
-- identifiers of custom field values, attachment links and item links, LOGNUMGEN the change log and
-- NOTIFYNUMGEN the notifications.
-- Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource) takes the files in
-- name order and their statements in file order: this is the order in which a new database is made.
SET TERM ^ ;

CREATE GENERATOR UIDGEN^
CREATE GENERATOR VIDGEN^
CREATE GENERATOR LOGNUMGEN^
CREATE GENERATOR NOTIFYNUMGEN^
SET GENERATOR UIDGEN TO 0^
SET GENERATOR VIDGEN TO 0^
SET GENERATOR LOGNUMGEN TO 0^
SET GENERATOR NOTIFYNUMGEN TO 0^

SET TERM ; ^
