-- Static database of the demo game ("export:db/static.db4"): the content the game only
-- reads. Column names are attribute names; column types follow the attribute's value type
-- (int and bool INTEGER, float REAL, string TEXT, float4, matrix44, blob and guid BLOB).
-- Guids are 16-byte blobs in Windows layout (data1 and the two 16-bit fields little-endian),
-- matrices 16 little-endian floats row by row (the translation is the fourth row).

BEGIN TRANSACTION;

-- The entity categories, in the order the game visits them. Each names its template table
-- here and its instance table in the world database ("game.db4").
CREATE TABLE '_Categories' ( "CategoryName" TEXT PRIMARY KEY ON CONFLICT REPLACE,"IsVirtualCategory" INTEGER,"IsSpecialCategory" INTEGER,"CategoryTemplateTable" TEXT,"CategoryInstanceTable" TEXT);
INSERT INTO _Categories VALUES ('Item',       0, 0, '_Template_Item',       '_Instance_Item');
INSERT INTO _Categories VALUES ('Decoration', 0, 0, '_Template_Decoration', '_Instance_Decoration');

-- Templates: prototypes of new instances, identified by Id. An instance made from a
-- template keeps the template's Id.
CREATE TABLE '_Template_Item' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB);
INSERT INTO _Template_Item VALUES ('key',  'Key',  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');
INSERT INTO _Template_Item VALUES ('book', 'Book', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');

CREATE TABLE '_Template_Decoration' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Transform" BLOB);
INSERT INTO _Template_Decoration VALUES ('background', 'Background', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');
INSERT INTO _Template_Decoration VALUES ('door',       'Door',       X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');
INSERT INTO _Template_Decoration VALUES ('clock',      'Clock',      X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');
INSERT INTO _Template_Decoration VALUES ('dust',       'Dust',       X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');

-- Script tables: condition trees and statement blocks, keyed by their block. The demo's
-- scripts come with the script system; the tables exist so that it finds them.
CREATE TABLE '_Scripts_Conditions' ( "ConditionBlockGUID" BLOB,"ConditionGUID" BLOB PRIMARY KEY ON CONFLICT REPLACE,"ConditionType" TEXT,"ConditionContent" TEXT);
CREATE INDEX _Scripts_Conditions_ConditionBlockGUID ON _Scripts_Conditions ( ConditionBlockGUID );
CREATE TABLE '_Scripts_Statements' ( "StatementBlockGUID" BLOB,"StatementGUID" BLOB PRIMARY KEY ON CONFLICT REPLACE,"StatementType" TEXT,"StatementContent" TEXT);
CREATE INDEX _Scripts_Statements_StatementBlockGUID ON _Scripts_Statements ( StatementBlockGUID );

COMMIT;
