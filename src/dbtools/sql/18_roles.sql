-- The roles: READER may run the enumerations and readers, STANDARD also every procedure that writes.
-- Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource) takes the files in
-- name order and their statements in file order: this is the order in which a new database is made.
SET TERM ^ ;

CREATE ROLE READER^
CREATE ROLE STANDARD^

SET TERM ; ^
