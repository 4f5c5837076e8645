-- Template of every player's world ("export:db/game.db4"): each new game copies this file
-- to the profile's "world.db4". The world carries the build stamp in "_Version_", which
-- the game writes into the copy; this template has no such table (a row here would make
-- every world look like one of another build).
-- Encodings as in static.sql: guids are 16-byte blobs in Windows layout, Transform is 16
-- little-endian floats row by row with the translation (x, y, depth) in the fourth row.

BEGIN TRANSACTION;

-- One row per level. _Layers names the layers active in the level (";"-separated); an
-- instance whose own _Layers is empty is always present, one with layers only when one of
-- them is active. "menu_final" holds the main menu and is loaded at every start.
CREATE TABLE '_Instance_Levels' ( "Id" TEXT PRIMARY KEY ON CONFLICT REPLACE,"_Layers" TEXT);
INSERT INTO _Instance_Levels VALUES ('menu_final', '');
INSERT INTO _Instance_Levels VALUES ('demo_hall',  'day');
INSERT INTO _Instance_Levels VALUES ('demo_study', '');
-- "credits": the level under the scrolling credits.
INSERT INTO _Instance_Levels VALUES ('credits', '');

-- Instances of the category "Item": one row per entity of the saved world.
CREATE TABLE '_Instance_Item' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB);
CREATE INDEX _Instance_Item__Level ON _Instance_Item ( _Level );
-- de300000-0000-4000-8000-000000000004, at (612, 540), depth 10
INSERT INTO _Instance_Item VALUES (X'000030DE000000408000000000000004', 'key', 'hall_key', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000194400000744000020410000803F');
-- de300000-0000-4000-8000-000000000008, at (300, 450), depth 10
INSERT INTO _Instance_Item VALUES (X'000030DE000000408000000000000008', 'book', 'study_book', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F00000000000096430000E143000020410000803F');

-- Instances of the category "Decoration".
CREATE TABLE '_Instance_Decoration' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB);
CREATE INDEX _Instance_Decoration__Level ON _Instance_Decoration ( _Level );
-- de300000-0000-4000-8000-000000000001, at the origin, depth 0
INSERT INTO _Instance_Decoration VALUES (X'000030DE000000408000000000000001', 'background', 'menu_background', 'menu_final', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');
-- de300000-0000-4000-8000-0000000000c1, at the origin, depth 0: behind the credits
INSERT INTO _Instance_Decoration VALUES (X'000030DE0000004080000000000000C1', 'background', 'credits_background', 'credits', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');
-- de300000-0000-4000-8000-000000000002, at the origin, depth 0
INSERT INTO _Instance_Decoration VALUES (X'000030DE000000408000000000000002', 'background', 'hall_background', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');
-- de300000-0000-4000-8000-000000000003, at (700, 220), depth 5
INSERT INTO _Instance_Decoration VALUES (X'000030DE000000408000000000000003', 'door', 'hall_door', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000002F4400005C430000A0400000803F');
-- de300000-0000-4000-8000-000000000005, at (512, 300), depth 20: layer "night", which
-- demo_hall does not activate, so it never becomes an entity there.
INSERT INTO _Instance_Decoration VALUES (X'000030DE000000408000000000000005', 'dust', 'hall_dust', 'demo_hall', 'night',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000000044000096430000A0410000803F');
-- de300000-0000-4000-8000-000000000006, at (120, 180), depth 5: layer "day", active.
INSERT INTO _Instance_Decoration VALUES (X'000030DE000000408000000000000006', 'clock', 'hall_clock', 'demo_hall', 'day',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000F042000034430000A0400000803F');
-- de300000-0000-4000-8000-000000000007, at the origin, depth 0
INSERT INTO _Instance_Decoration VALUES (X'000030DE000000408000000000000007', 'background', 'study_background', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F');

-- Saved times of the time sources, keyed by the source's class name; filled when the
-- world is saved.
CREATE TABLE 'TimeSources' ( "TimeSourceId" TEXT PRIMARY KEY ON CONFLICT REPLACE,"TimeSourceTime" REAL);

-- Story state: triggers, tasks and counters of the levels. The demo's story comes with
-- the script system; the tables are here because the game reads them at every start.
CREATE TABLE '_Instance_Trigger' ( "TaskGUID" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"_Level" TEXT,"TriggerCategory" TEXT,"Repeat" INTEGER,"AlwaysRunning" INTEGER,"ConditionBlock" BLOB,"ConditionRef" BLOB,"StatementBlock" BLOB,"StatementRef" BLOB,"State" TEXT,"CurrentAction" TEXT);
CREATE INDEX _Instance_Trigger__Level ON _Instance_Trigger ( _Level );
CREATE TABLE '_Instance_Task' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Text" TEXT,"EasyText" TEXT,"Children" TEXT,"State" TEXT);
CREATE TABLE '_Instance_Counters' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Name" TEXT,"Value" INTEGER,"Maximum" INTEGER);

COMMIT;
