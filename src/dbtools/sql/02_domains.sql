-- Domains, in creation order.
-- Statements end with '^' (isql: SET TERM ^ ;). The schema reader (CSchemaSource) takes the files in
-- name order and their statements in file order: this is the order in which a new database is made.
SET TERM ^ ;

-- Flag
CREATE DOMAIN BOOL AS INTEGER DEFAULT 0 CHECK (VALUE BETWEEN 0 AND 1)^

-- Item kind: 3 event, 4 contact, 5 note, 6 task
CREATE DOMAIN BASEOBJTYPE AS INTEGER NOT NULL CHECK (VALUE BETWEEN 3 AND 6)^

-- Folder type
CREATE DOMAIN FOLDERTYPE AS INTEGER NOT NULL CHECK (VALUE BETWEEN 0 AND 9)^

-- Section: 2 folders and deleted items, 3 calendar, 4 contacts, 5 notes, 6 tasks
CREATE DOMAIN SECTIONTYPE AS INTEGER NOT NULL CHECK (VALUE BETWEEN 2 AND 6)^

-- Root type of a folder tree root
CREATE DOMAIN FOLDEROOTYPE AS INTEGER NOT NULL CHECK (VALUE BETWEEN 100 AND 102)^

-- Access level of an item: 0 normal, 1 private, 2 shared
CREATE DOMAIN TACCESS AS INTEGER DEFAULT 0 CHECK (VALUE BETWEEN 0 AND 2)^

-- Database user name
CREATE DOMAIN SYSNAME31 AS VARCHAR(31)^

-- Display name of a user
CREATE DOMAIN USERNAME96 AS VARCHAR(96)^

-- Globally unique identifier text
CREATE DOMAIN GUID250 AS VARCHAR(250)^

-- Short name
CREATE DOMAIN NAME63 AS VARCHAR(63) COLLATE UNICODE^

-- Name
CREATE DOMAIN NAME127 AS VARCHAR(127) COLLATE UNICODE^

-- Long name
CREATE DOMAIN NAME255 AS VARCHAR(255) COLLATE UNICODE^

-- Full postal address, custom field value
CREATE DOMAIN NAME639 AS VARCHAR(639) COLLATE UNICODE^

-- Long text
CREATE DOMAIN NAME767 AS VARCHAR(767) COLLATE UNICODE^

-- Location
CREATE DOMAIN LOCATION250 AS VARCHAR(250) COLLATE UNICODE^

-- File name
CREATE DOMAIN FNAME260 AS VARCHAR(260)^

-- Text, lists
CREATE DOMAIN TEXT1023 AS VARCHAR(1023) COLLATE UNICODE^

-- Long lists
CREATE DOMAIN TEXTMAX AS VARCHAR(8191)^

-- Text blob
CREATE DOMAIN BLOBTEXT AS BLOB SUB_TYPE 1^

-- A folded search text (C_SEARCH_FOLD): plain ASCII, compared byte by byte.
CREATE DOMAIN SEARCHTEXT AS VARCHAR(8000) CHARACTER SET ASCII^

-- A search text as written, compared as the search conditions compare.
CREATE DOMAIN SEARCHRAW AS BLOB SUB_TYPE 1 COLLATE UNICODE_CI_AI^

-- Binary blob
CREATE DOMAIN BLOBBINARY AS BLOB SUB_TYPE 0^
SET TERM ; ^
