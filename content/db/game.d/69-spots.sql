-- The demo's switch and zoom spots. Their pictures (content/spots) stay hidden until the
-- mouse is over them. A switch spot's tooltip shows the target level's title: the text id
-- in the NormalName column of the level's "_Instance_Levels" row.
BEGIN TRANSACTION;

ALTER TABLE _Instance_Levels ADD COLUMN "NormalName" TEXT;
-- demo_hall's title: "The Hall".
UPDATE _Instance_Levels SET NormalName = '7e570000-0000-4000-8000-000000000002' WHERE Id = 'demo_hall';
-- demo_study's title: "The Study", shown by the rooms' ways back.
UPDATE _Instance_Levels SET NormalName = '7e578600-0000-4000-8000-000000000001' WHERE Id = 'demo_study';

CREATE TABLE '_Instance_SwitchSpot' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"NormalSize" BLOB,"Q2DTargetScreen" TEXT);
CREATE INDEX _Instance_SwitchSpot__Level ON _Instance_SwitchSpot ( _Level );
-- 69000000-0000-4000-8000-000000000002, the study's way back to the hall: an arch at
-- (330, 150) of 120 by 240, depth 20, between the two columns of doors (its tooltip,
-- to the right of the pointer, stays clear of their labels).
INSERT INTO _Instance_SwitchSpot VALUES (X'00000069000000408000000000000002', 'switchspot', 'study_to_hall', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A543000016430000A0410000803F',
  'spots/study_to_hall', 0, 1, X'0000F042000070430000000000000000', X'0000F042000070430000000000000000', 'demo_hall');

-- 69000000-0000-4000-8000-000000000004, the arch itself, always shown under the spot at
-- depth 5 (the spot's own picture only lights over it while the pointer is there).
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'00000069000000408000000000000004', 'background', 'study_arch', 'demo_study', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000A543000016430000A0400000803F',
  'study/study_arch', 1, 0, X'0000F042000070430000000000000000', '', 255, X'0000F042000070430000000000000000', 0);

CREATE TABLE '_Instance_ZoomSpot' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"NormalSize" BLOB,"Q2DTargetScreen" TEXT,"ToContainer" BLOB);
CREATE INDEX _Instance_ZoomSpot__Level ON _Instance_ZoomSpot ( _Level );
-- 69000000-0000-4000-8000-000000000001, the hall's desk: a frame at (362, 284) of 300 by
-- 200, depth 20, where the desk close-up starts; it leads to the close-up's group
-- (63000000-0000-4000-8000-000000000003). Nothing else of the hall lies there.
INSERT INTO _Instance_ZoomSpot VALUES (X'00000069000000408000000000000001', 'zoomspot', 'hall_desk_zoom', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B54300008E430000A0410000803F',
  'spots/hall_desk_zoom', 0, 1, X'00009643000048430000000000000000', X'00009643000048430000000000000000', '',
  X'00000063000000408000000000000003');

-- 69000000-0000-4000-8000-000000000003, the desk close-up's way out: the whole screen at
-- depth 101, over the open close-up (depth 100), with no picture. A member of the close-up
-- group, disabled with it: while the close-up is open it takes every click in the scene, so
-- nothing of the hall under the close-up answers, and a click closes the close-up.
INSERT INTO _Instance_ZoomSpot (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, NormalSize, Q2DTargetScreen, ToContainer) VALUES (X'00000069000000408000000000000003', 'zoomspot', 'hall_closeup_out', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000000000000000000000CA420000803F',
  '', 0, 0, X'00008044000040440000000000000000', X'00008044000040440000000000000000', '', NULL);
UPDATE _Instance_Container
  SET Entities = Entities || '69000000-0000-4000-8000-000000000003;',
      EntityStateVisible = EntityStateVisible || '0;', EntityStateEnabled = EntityStateEnabled || '1;'
  WHERE Name = 'hall_closeup_group';

-- desk_closeup_opens (000069e1-5c00-4000-8000-000000000000) and desk_closeup_closes
-- (000069e2-...), again at every click
INSERT INTO _Instance_Trigger VALUES (X'E1690000005C00408000000000000000', 'desk_closeup_opens', 'demo_hall', '', 1, 0,
  X'10690000005C00408000000000000000', X'11690000005C00408000000000000000', X'20690000005C00408000000000000000', X'21690000005C00408000000000000000', '', '');
INSERT INTO _Instance_Trigger VALUES (X'E2690000005C00408000000000000000', 'desk_closeup_closes', 'demo_hall', '', 1, 0,
  X'30690000005C00408000000000000000', X'31690000005C00408000000000000000', X'40690000005C00408000000000000000', X'41690000005C00408000000000000000', '', '');

COMMIT;
