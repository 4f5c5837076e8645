-- The hall's drawer becomes a movable: closed at (380, 560), pulled out 40 pixels down to
-- (380, 600) when open. The hall's counter of found items (000000f1) is shown at the top
-- right, de670000-0000-4000-8000-000000000001.
BEGIN TRANSACTION;

CREATE TABLE '_Instance_Movable' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DGraphics" TEXT,"Q2DVisible" INTEGER,"Q2DEnabled" INTEGER,"Q2DInputSize" BLOB,"Q2DInputClickMask" TEXT,"BaseOpacity" INTEGER,"NormalSize" BLOB,"Draggable" INTEGER,"PositionStart" INTEGER,"Q2DMovableStartPosition" BLOB,"Q2DMovableEndPosition" BLOB,"Q2DGraphicsEnd" TEXT);
INSERT INTO _Instance_Movable
  SELECT Guid, Id, Name, _Level, _Layers, Transform, Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize,
         Q2DInputClickMask, BaseOpacity, NormalSize, Draggable, 1,
         X'0000BE4300000C440000000000000000', X'0000BE43000016440000000000000000', ''
  FROM _Instance_Decoration WHERE Name = 'hall_drawer';
DELETE FROM _Instance_Decoration WHERE Name = 'hall_drawer';

CREATE TABLE '_Instance_CounterView' ( "Guid" BLOB PRIMARY KEY ON CONFLICT REPLACE,"Id" TEXT,"Name" TEXT,"_Level" TEXT,"_Layers" TEXT,"Transform" BLOB,"Q2DVisible" INTEGER,"Counter" BLOB,"Font" TEXT);
INSERT INTO _Instance_CounterView VALUES (X'000067DE000000408000000000000001', 'counter_view', 'hall_found_counter', 'demo_hall', '',
  X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F0000000000006144000000420000C8420000803F',
  1, X'F1000000005C00408000000000000000', 'demo_sans_16');

-- The hall's counter reads "Found:" (7e570000-0000-4000-8000-000000000004).
ALTER TABLE _Instance_CounterView ADD COLUMN "CounterText" TEXT;
UPDATE _Instance_CounterView SET CounterText = '7e570000-0000-4000-8000-000000000004' WHERE Name = 'hall_found_counter';

COMMIT;
