-- Exceptions. The engine numbers them in creation order (1 to 6) and the program turns a raised exception n
-- into the code 0x80040600 + n, so their order must never change. Each message is the exception's name.
-- Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource) takes the files in
-- name order and their statements in file order: this is the order in which a new database is made.
SET TERM ^ ;

CREATE EXCEPTION INVALID_ARG 'INVALID_ARG'^
CREATE EXCEPTION INVALID_DAT 'INVALID_DAT'^
CREATE EXCEPTION INVALID_PERM 'INVALID_PERM'^
CREATE EXCEPTION LOCKED_ITEM 'LOCKED_ITEM'^
CREATE EXCEPTION PRIVATE_ITEM 'PRIVATE_ITEM'^
CREATE EXCEPTION DUPLICATE_NAME 'DUPLICATE_NAME'^

SET TERM ; ^
