-- The 2D scene of the demo's levels: every entity's model (Q2DGraphics), visibility,
-- input state, input rectangle (Q2DInputSize: width and height in x and y, 4 floats) and
-- click mask (a model name; the mask is the alpha of that model's texture rectangle).
-- The desk, the open door, the drawer and the desk close-up are new entities of "demo_hall". The key is hidden and
-- cannot be taken until the door shows it.

BEGIN TRANSACTION;

ALTER TABLE _Instance_Item ADD COLUMN "Q2DGraphics" TEXT;
ALTER TABLE _Instance_Item ADD COLUMN "Q2DVisible" INTEGER;
ALTER TABLE _Instance_Item ADD COLUMN "Q2DEnabled" INTEGER;
ALTER TABLE _Instance_Item ADD COLUMN "Q2DInputSize" BLOB;
ALTER TABLE _Instance_Item ADD COLUMN "Q2DInputClickMask" TEXT;
ALTER TABLE _Instance_Item ADD COLUMN "BaseOpacity" INTEGER;
ALTER TABLE _Instance_Item ADD COLUMN "NormalSize" BLOB;
ALTER TABLE _Instance_Item ADD COLUMN "Draggable" INTEGER;
ALTER TABLE _Instance_Decoration ADD COLUMN "Q2DGraphics" TEXT;
ALTER TABLE _Instance_Decoration ADD COLUMN "Q2DVisible" INTEGER;
ALTER TABLE _Instance_Decoration ADD COLUMN "Q2DEnabled" INTEGER;
ALTER TABLE _Instance_Decoration ADD COLUMN "Q2DInputSize" BLOB;
ALTER TABLE _Instance_Decoration ADD COLUMN "Q2DInputClickMask" TEXT;
ALTER TABLE _Instance_Decoration ADD COLUMN "BaseOpacity" INTEGER;
ALTER TABLE _Instance_Decoration ADD COLUMN "NormalSize" BLOB;
ALTER TABLE _Instance_Decoration ADD COLUMN "Draggable" INTEGER;

UPDATE _Instance_Decoration SET Q2DGraphics = 'scene/menu_background', Q2DVisible = 1, Q2DEnabled = 0, Q2DInputSize = X'00000000000000000000000000000000', Q2DInputClickMask = '', BaseOpacity = 255, NormalSize = X'00000000000000000000000000000000', Draggable = 0 WHERE Name = 'menu_background';
UPDATE _Instance_Decoration SET Q2DGraphics = 'scene/hall_background', Q2DVisible = 1, Q2DEnabled = 0, Q2DInputSize = X'00000000000000000000000000000000', Q2DInputClickMask = '', BaseOpacity = 255, NormalSize = X'00000000000000000000000000000000', Draggable = 0 WHERE Name = 'hall_background';
UPDATE _Instance_Decoration SET Q2DGraphics = 'scene/hall_door', Q2DVisible = 1, Q2DEnabled = 1, Q2DInputSize = X'0000F042000070430000000000000000', Q2DInputClickMask = '', BaseOpacity = 255, NormalSize = X'0000F042000070430000000000000000', Draggable = 0 WHERE Name = 'hall_door';
UPDATE _Instance_Decoration SET Q2DGraphics = 'scene/hall_clock', Q2DVisible = 1, Q2DEnabled = 1, Q2DInputSize = X'0000C0420000C0420000000000000000', Q2DInputClickMask = 'scene/hall_clock', BaseOpacity = 255, NormalSize = X'0000C0420000C0420000000000000000', Draggable = 0 WHERE Name = 'hall_clock';
UPDATE _Instance_Decoration SET Q2DGraphics = '', Q2DVisible = 1, Q2DEnabled = 0, Q2DInputSize = X'00000000000000000000000000000000', Q2DInputClickMask = '', BaseOpacity = 255, NormalSize = X'00000000000000000000000000000000', Draggable = 0 WHERE Name = 'hall_dust';
UPDATE _Instance_Decoration SET Q2DGraphics = 'scene/study_background', Q2DVisible = 1, Q2DEnabled = 0, Q2DInputSize = X'00000000000000000000000000000000', Q2DInputClickMask = '', BaseOpacity = 255, NormalSize = X'00000000000000000000000000000000', Draggable = 0 WHERE Name = 'study_background';
UPDATE _Instance_Item SET Q2DGraphics = 'scene/hall_key', Q2DVisible = 0, Q2DEnabled = 0, Q2DInputSize = X'00008042000000420000000000000000', Q2DInputClickMask = 'scene/hall_key', BaseOpacity = 255, NormalSize = X'00008042000000420000000000000000', Draggable = 0 WHERE Name = 'hall_key';
UPDATE _Instance_Item SET Q2DGraphics = 'scene/study_book', Q2DVisible = 1, Q2DEnabled = 1, Q2DInputSize = X'0000C042000080420000000000000000', Q2DInputClickMask = 'scene/study_book', BaseOpacity = 255, NormalSize = X'0000C042000080420000000000000000', Draggable = 0 WHERE Name = 'study_book';

-- de300000-0000-4000-8000-000000000009, the drawer at (380, 560), depth 6
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'000030DE000000408000000000000009', 'drawer', 'hall_drawer', 'demo_hall', '', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000BE4300000C440000C0400000803F', 'scene/hall_drawer', 1, 1, X'00002043000070420000000000000000', '', 255, X'00002043000070420000000000000000', 0);
-- de300000-0000-4000-8000-00000000000b, the desk at (362, 284) of 300 by 200, depth 2, under
-- the desk's zoom spot: a picture of its own, not part of the background that the desk's
-- close-up zooms. It takes no clicks (no input size).
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'000030DE00000040800000000000000B', 'desk', 'hall_desk', 'demo_hall', '', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F000000000000B54300008E43000000400000803F', 'scene/hall_desk', 1, 0, X'00000000000000000000000000000000', '', 255, X'00009643000048430000000000000000', 0);
-- de300000-0000-4000-8000-00000000000c, the open door over the door (700, 220) of 120 by
-- 240, depth 6, hidden until the key has opened it; it takes no clicks (no input size): the
-- open door's way to the study lies over it.
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'000030DE00000040800000000000000C', 'door_open', 'hall_door_open', 'demo_hall', '', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000002F4400005C430000C0400000803F', 'scene/hall_door_open', 0, 0, X'00000000000000000000000000000000', '', 255, X'0000F042000070430000000000000000', 0);
-- de300000-0000-4000-8000-00000000000a, the desk close-up at (212, 184), depth 100, hidden
INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity, NormalSize, Draggable) VALUES (X'000030DE00000040800000000000000A', 'closeup', 'hall_closeup', 'demo_hall', '', X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000005443000038430000C8420000803F', 'scene/hall_closeup', 0, 0, X'000016440000C8430000000000000000', '', 255, X'000016440000C8430000000000000000', 0);

COMMIT;
