-- The hall's walk through the message windows and the bars: the speaker mask that darkens
-- the hall around the talker while a line shows, the table of hint places, and the moon
-- amulet, a composite item of three parts lying about the hall whose pictograms wait in
-- the hall's parts bar; each part found covers its pictogram, the last completes it. The hall key
-- becomes an item of the inventory bar (items whose names end in "_complete" go there).

BEGIN TRANSACTION;

UPDATE _Instance_Item SET Name = 'hall_key_complete' WHERE Name = 'hall_key';

-- de300000-0000-4000-8000-000000000020, the speaker mask over the talker (120, 340), 256 by
-- 256, depth 12: black with a clear oval where the talker stands; hidden until a line shows.
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable, Container) VALUES (X'000030DE000000408000000000000020', 'mask', 'character_mask', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000F0420000AA43000040410000803F',
  'scene/character_mask', 0, 0, X'00000000000000000000000000000000', '', 255, X'00008043000080430000000000000000', 0,
  X'00000000000000000000000000000000');

-- The hall's hint places (the category "Hint"; their rows and the story that turns them on
-- and off are in db/game.d/88-hints.sql and db/static.d/88-hints.sql).
CREATE TABLE '_Instance_Hint' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"NormalSize" BLOB,"Q2DEnabled" INTEGER);
CREATE INDEX _Instance_Hint__Level ON _Instance_Hint ( _Level );

-- The moon amulet's parts, 16 by 48 strips of a round amulet, depth 10:
-- de300000-...-000000000021 amulet_1 at (470, 640) below the drawer, ...022 amulet_2 at
-- (92, 420) by the left wall, ...023 amulet_3 at (650, 680) on the floor right of the drawer;
-- ...024 amulet_complete, hidden. All in the hall: the bar shows only its level's pictograms
-- and completes an item only when the whole item is in that level too.
INSERT INTO _Instance_Item (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable, Q2DItemPictoGraphics, Q2DItemBigGraphics, Q2DItemGlowGraphics, NormalName, NameInMiniGame, GlowOffset, HintMsg) VALUES
  (X'000030DE000000408000000000000021', 'amulet', 'amulet_1', 'demo_hall', '',
   X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000EB4300002044000020410000803F',
   'scene/amulet_1', 1, 1, X'00008041000040420000000000000000', 'scene/amulet_1', 255, X'00008041000040420000000000000000', 0,
   'scene/amulet_1', 'scene/amulet_1', '', '7e570105-0000-4000-8000-000000000006', '', X'00000000000000000000000000000000', ''),
  (X'000030DE000000408000000000000022', 'amulet', 'amulet_2', 'demo_hall', '',
   X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B8420000D243000020410000803F',
   'scene/amulet_2', 1, 1, X'00008041000040420000000000000000', 'scene/amulet_2', 255, X'00008041000040420000000000000000', 0,
   'scene/amulet_2', 'scene/amulet_2', '', '7e570105-0000-4000-8000-000000000006', '', X'00000000000000000000000000000000', ''),
  (X'000030DE000000408000000000000023', 'amulet', 'amulet_3', 'demo_hall', '',
   X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000080224400002A44000020410000803F',
   'scene/amulet_3', 1, 1, X'00008041000040420000000000000000', 'scene/amulet_3', 255, X'00008041000040420000000000000000', 0,
   'scene/amulet_3', 'scene/amulet_3', '', '7e570105-0000-4000-8000-000000000006', '', X'00000000000000000000000000000000', ''),
  (X'000030DE000000408000000000000024', 'amulet', 'amulet_complete', 'demo_hall', '',
   X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000F04300009643000020410000803F',
   'scene/amulet', 0, 0, X'00004042000040420000000000000000', '', 255, X'00004042000040420000000000000000', 0,
   'scene/amulet', 'scene/amulet', '', '7e570105-0000-4000-8000-000000000007', '', X'00000000000000000000000000000000', '');

-- The hall's parts bar: the amulet's three pictograms side by side in its first slot (8, 4)
-- to (88, 64), on the bar's first ring (55, 34), named like the parts; found parts cover them.
CREATE TABLE '_Instance_Picto' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DGraphicsEnd" TEXT,"Q2DVisible" INTEGER);
CREATE INDEX _Instance_Picto__Level ON _Instance_Picto ( _Level );
INSERT INTO _Instance_Picto VALUES
  (X'00001069000000408000000000000001', 'picto', 'amulet_1', 'demo_hall', '',
   X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000F84100002041000000000000803F',
   'scene/amulet_1_picto', '', 1),
  (X'00001069000000408000000000000002', 'picto', 'amulet_2', 'demo_hall', '',
   X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000003C4200002041000000000000803F',
   'scene/amulet_2_picto', '', 1),
  (X'00001069000000408000000000000003', 'picto', 'amulet_3', 'demo_hall', '',
   X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000007C4200002041000000000000803F',
   'scene/amulet_3_picto', '', 1);

COMMIT;
