-- The hall's talking character and its desk close-up. The close-up, a plain decoration
-- until now, becomes a close-up entity under the same Guid; the hall's background takes the
-- name "background", by which a close-up finds the scene it zooms.
BEGIN TRANSACTION;

CREATE TABLE '_Instance_Character' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"VideoNames" TEXT,"VideoFiles" TEXT,"VideoTiming" TEXT,"DefaultVideo" TEXT,"DefaultColor" BLOB,"NormalSize" BLOB,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB);
CREATE INDEX _Instance_Character__Level ON _Instance_Character ( _Level );
-- de640000-0000-4000-8000-000000000001, the talker at (120, 340), 256 by 256, depth 10,
-- standing on the floor left of the desk, clear of the bars (the desk's zoom spot, depth 20,
-- keeps the clicks where the two overlap, right of him): idle loops (running time 0), talk
-- runs 2 s
INSERT INTO _Instance_Character VALUES (X'000064DE000000408000000000000001', 'talker', 'hall_talker', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000F0420000AA43000020410000803F',
  'idle;talk', 'talker\idle.ogv;talker\talker.ogv', '0;2', 'idle', X'0000803F0000803F0000803F0000803F',
  X'00008043000080430000000000000000', 1, 1, X'00008043000080430000000000000000');

CREATE TABLE '_Instance_Closeup' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"TransformEnd" BLOB,"Q2DGraphics" TEXT,"NormalSize" BLOB,"Q2DVisible" INTEGER);
CREATE INDEX _Instance_Closeup__Level ON _Instance_Closeup ( _Level );
-- de300000-0000-4000-8000-00000000000a, the desk close-up: from (362, 284) of 300 by 200 in
-- the middle of the hall to (212, 184) of 600 by 400, depth 100, closed
DELETE FROM _Instance_Decoration WHERE Guid = X'000030DE00000040800000000000000A';
INSERT INTO _Instance_Closeup VALUES (X'000030DE00000040800000000000000A', 'closeup', 'hall_closeup', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B54300008E430000C8420000803F',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000005443000038430000C8420000803F',
  'scene/hall_closeup', X'0000964300004843000016440000C843', 0);

UPDATE _Instance_Decoration SET Name = 'background' WHERE Name = 'hall_background';

-- talker_talks (000064e1-5c00-4000-8000-000000000000), again at every click
INSERT INTO _Instance_Trigger VALUES (X'E1640000005C00408000000000000000', 'talker_talks', 'demo_hall', '', 1, 0,
  X'10640000005C00408000000000000000', X'11640000005C00408000000000000000', X'20640000005C00408000000000000000', X'21640000005C00408000000000000000', '', '');

COMMIT;
